#pragma once
// The small search field a list shows on top of itself: typing sends the
// text as a filter after a short pause, clearing sends an empty filter and
// closes the box. The box owns itself and goes with its window.
#include "platform/ui/profuis.h"
#include "uiparts/dialogs/qorresizabledialog.h"

inline constexpr UINT RES_T_IDD_STRING_FILTER = 10046;
inline constexpr UINT RES_T_IDC_STRING_FILTER_EDIT = 1037;
inline constexpr UINT RES_T_IDC_STRING_FILTER_CLEAR = 1038;
inline constexpr UINT RES_T_IDI_STRING_FILTER_CLEAR = 10048;

class CDlgStringFilter : public CQorResizableDialog {
    DECLARE_DYNCREATE(CDlgStringFilter)
public:
    explicit CDlgStringFilter(CWnd* parent = nullptr);

    // The filter message: wParam the box's control id, lParam a CString*
    // valid during the call.
    static const UINT WM_FILTER;

    void SetTargetWnd(HWND target);
    void SetFocusWnd(HWND focus);
    CString GetFilterString() const;
    void SetFilterString(const CString& text);
    UINT GetDelay() const { return m_nDelay; }

protected:
    void InitCtrl();
    void SendChangeNotification();
    void StartTimer();
    void StopTimer();
    void OnEnChange();
    void OnTimer(UINT_PTR nIDEvent);
    void OnClear();
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy();
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

    HWND m_hTarget = nullptr;
    HWND m_hFocus = nullptr;
    UINT m_nMessage;
    UINT_PTR m_nTimer = 0;
    UINT m_nDelay = 400;
    CExtEdit m_edit;
    CExtButton m_clear;
    CString m_strFilter;
    bool m_bInitialised = false;
};
