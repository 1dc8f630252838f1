#pragma once
// Shows an existing child window for a while in a popup dialog of its own:
// the child is moved in, laid out above optional OK and Close buttons, and
// given back to its previous parent when the popup goes. The previous parent
// hears of OK (and may keep the popup open) and of the close.
#include "platform/ui/extwrappers.h"
#include "uiparts/dialogs/listtoolbardlg.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uilists/widgets/captionbuttons.h"

inline constexpr UINT WM_POPUP_WINDOW_HOLDER_OK = WM_USER + 1130;
inline constexpr UINT WM_POPUP_WINDOW_HOLDER_CLOSED = WM_USER + 1131;
inline constexpr UINT QOR_IDD_POPUP_HOLDER = 15005;
inline constexpr UINT QOR_IDD_POPUP_HOLDER_CHILD = 15002;
inline constexpr UINT QOR_IDS_CLOSE = 15008;

inline constexpr DWORD PWH_SIZABLE = 0x1;
inline constexpr DWORD PWH_OK = 0x2;
inline constexpr DWORD PWH_CLOSE = 0x4;
inline constexpr DWORD PWH_PIN = 0x8;

class CPopupWindowHolder : public CQorResizableDialog
{
public:
    CPopupWindowHolder();
    CPopupWindowHolder(int sizable, int ok, int close, UINT templateId);
    CPopupWindowHolder(DWORD flags, UINT templateId);
    ~CPopupWindowHolder() override;

    static UINT SGetID() { return QOR_IDD_POPUP_HOLDER; }
    static UINT SGetChildID() { return QOR_IDD_POPUP_HOLDER_CHILD; }

    virtual BOOL Create(const CRect& rect, CWnd* parent, CWnd* child, int show);
    using CQorResizableDialog::Create;
    virtual void PositionComponents();
    virtual void PrepareToDisplay();
    void SetCaption(const CString& caption);
    CWnd* GetChildWindow() const { return m_pChild; }
    CWnd* GetPreviousParent() const { return m_pPreviousParent; }
    BOOL IsFlagSet(DWORD mask) const { return (m_dwFlags & mask) == mask ? TRUE : FALSE; }

protected:
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void TellPreviousParent(UINT message);

    CWnd* m_pChild = nullptr;
    CWnd* m_pPreviousParent = nullptr;
    CString m_strCaption;
    DWORD m_dwFlags;
    UINT m_nTemplate;
};

// The holder that closes itself once the focus leaves it.
using CFocusClosePopupWindowHolder = CFocusCloseWnd<CExtNCW<CPopupWindowHolder>>;

// The focus-closing holder with buttons in its caption: close always, a pin
// that switches the closing on focus loss (PWH_PIN), and a maximise button
// when one is added.
class CPopupWindowHolderCB : public CQorCaptionButtonContainer<CFocusClosePopupWindowHolder>
{
    using Base = CQorCaptionButtonContainer<CFocusClosePopupWindowHolder>;

public:
    explicit CPopupWindowHolderCB(int sizable = TRUE, int ok = TRUE, int close = FALSE,
                                  UINT templateId = QOR_IDD_POPUP_HOLDER);
    CPopupWindowHolderCB(DWORD flags, UINT templateId);

    void PrepareToDisplay() override;
    // With PWH_PIN only: the closing on focus loss, and the pin showing it.
    BOOL StartAutoClose() override;
    void StopAutoClose() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnBnClickedButtonPin();
    void OnBnClickedButtonMaximize();
};
