#pragma once
// The suite's docking bars: a flag word that hides caption buttons and the
// content-expand chevron, a panel bar that hosts one resizable dialog, the
// main menu bar (icons scaled to one size, one command turned into a menu
// of the frame's panels) and the large-button tool bar (icon over text, all
// buttons as large as the largest, drop-downs that the main window fills).
#include "platform/ui/extbars.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/extcmdicon.h"
#include "platform/ui/extpopup.h"
#include "platform/ui/profuis.h"

// Bits of CQorCustomizedBarT::SetBarFlags.
inline constexpr DWORD QOR_BAR_OWN_BUTTONS = 0x01;      // the derived bar makes its own button class
inline constexpr DWORD QOR_BAR_NO_CLOSE = 0x02;         // no close button in the caption
inline constexpr DWORD QOR_BAR_NO_AUTOHIDE = 0x04;      // no auto-hide button in the caption
inline constexpr DWORD QOR_BAR_NO_MENU = 0x08;          // no options-menu button in the caption
inline constexpr DWORD QOR_BAR_NO_EXPAND = 0x10;        // no content-expand chevron at the end
inline constexpr DWORD QOR_BAR_KEEP_BUTTON_TEXT = 0x20; // tool bar: own buttons keep the command text

// Sent to the main window: a tool-bar drop-down is about to show (wParam =
// the button's command, lParam = the CQorToolControlBarMenuWnd to fill), and
// one has closed (wParam = the command of the button whose menu was open,
// lParam = the closed notification's lParam).
inline constexpr UINT WM_QOR_TOOLBAR_MENU_INIT = 0x874;
inline constexpr UINT WM_QOR_TOOLBAR_MENU_CLOSED = 0x875;

// The caption of the panels sub-menu when no string 30009 is registered.
inline constexpr UINT IDS_QOR_SHOW_HIDE_PANELS = 30009;

template <class Base>
class CQorCustomizedBarT : public Base {
public:
    CQorCustomizedBarT() = default;
    ~CQorCustomizedBarT() override = default;

    // Takes effect for caption buttons made afterwards: set before Create.
    void SetBarFlags(DWORD dwFlags) { m_dwBarFlags = dwFlags; }
    DWORD GetBarFlags() const { return m_dwBarFlags; }

    void OnNcAreaButtonsReinitialize() override
    {
        if (this->NcButtons_GetCount() > 0)
            return;
        if (!(m_dwBarFlags & QOR_BAR_NO_CLOSE))
            this->NcButtons_Add(new CExtBarNcAreaButtonClose(this));
        if (!(m_dwBarFlags & QOR_BAR_NO_AUTOHIDE))
            this->NcButtons_Add(new CExtBarNcAreaButtonAutoHide(this));
        if (!(m_dwBarFlags & QOR_BAR_NO_MENU))
            this->NcButtons_Add(new CExtBarNcAreaButtonMenu(this));
    }

    CExtBarContentExpandButton* OnCreateBarRightBtn() override
    {
        return (m_dwBarFlags & QOR_BAR_NO_EXPAND) ? nullptr : Base::OnCreateBarRightBtn();
    }

protected:
    DWORD m_dwBarFlags = 0;
};

// A panel bar that hosts one resizable dialog: the bar makes the dialog's
// window as its child, takes its size, routes command-state updates into
// it and destroys it with itself.
template <class TDialog>
class CQorContainerControlBarT : public CQorCustomizedBarT<CExtPanelControlBar> {
public:
    explicit CQorContainerControlBarT(TDialog* pDialog = nullptr, UINT nDialogID = 0, BOOL bUpdateDialogControls = TRUE)
        : m_nInnerDlgID(nDialogID), m_pInnerDlg(pDialog), m_bUpdateDialogControls(bUpdateDialogControls)
    {
    }
    ~CQorContainerControlBarT() override { DeleteInner(); }

    BOOL Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID = 0xE806,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                CBRS_SIZE_DYNAMIC) override
    {
        if (!CExtPanelControlBar::Create(lpszWindowName, pParentWnd, nID, dwStyle))
            return FALSE;
        if (!CreateInnerWnd() || !m_pInnerDlg || !m_pInnerDlg->GetSafeHwnd())
            return FALSE;
        m_pInnerDlg->ShowWindow(SW_SHOW);
        SizeToContents(CSize(-1, -1));
        return TRUE;
    }

    // Takes ownership of the dialog; a different one hosted before is
    // destroyed. The new dialog's window is made by Create.
    void SetInnerWnd(TDialog* pDialog, UINT nDialogID)
    {
        if (pDialog != m_pInnerDlg)
            DeleteInner();
        m_pInnerDlg = pDialog;
        m_nInnerDlgID = nDialogID;
    }
    // Hands the dialog back without destroying it; the caller owns it.
    TDialog* DetachInnerWnd() { return std::exchange(m_pInnerDlg, nullptr); }
    TDialog* GetInnerWnd() const { return m_pInnerDlg; }
    HWND GetInnerHWND() const { return m_pInnerDlg ? m_pInnerDlg->GetSafeHwnd() : nullptr; }
    UINT GetInnerDlgID() const { return m_nInnerDlgID; }

    // The child size from the dialog: its own size for a side given as 0 or
    // less, else the size given less the bar's margins on that side.
    void SizeToContents(const CSize& size)
    {
        if (!GetInnerHWND())
            return;
        const CSize desired = GetInnerWndDesiredSize(1);
        m_sizeChild.cx = size.cx <= 0 ? desired.cx : size.cx - m_rcMargins.left - m_rcMargins.right;
        m_sizeChild.cy = size.cy <= 0 ? desired.cy : size.cy - m_rcMargins.top - m_rcMargins.bottom;
        if (GetSafeHwnd())
            RecalcLayout();
    }

    CSize _GetChildSize() const override { return m_sizeChild; }

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override
    {
        CExtToolControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        if (m_bUpdateDialogControls && GetInnerHWND())
            m_pInnerDlg->UpdateDialogControls(pTarget, bDisableIfNoHndler);
    }

    // The dialog window's outer size (0 by 0 without a window).
    virtual CSize GetInnerWndDesiredSize(int)
    {
        CRect rc(0, 0, 0, 0);
        if (GetInnerHWND())
            m_pInnerDlg->GetWindowRect(&rc);
        return rc.Size();
    }
    // Makes the dialog's window as a child of the bar; 0 on failure.
    virtual int CreateInnerWnd() = 0;

protected:
    CSize m_sizeChild{100, 20};
    UINT m_nInnerDlgID;
    TDialog* m_pInnerDlg;
    BOOL m_bUpdateDialogControls;

private:
    void DeleteInner()
    {
        if (!m_pInnerDlg)
            return;
        if (m_pInnerDlg->GetSafeHwnd())
            m_pInnerDlg->DestroyWindow();
        delete std::exchange(m_pInnerDlg, nullptr);
    }
};

class CQorContainerControlBar : public CQorContainerControlBarT<CExtResizableDialog> {
public:
    explicit CQorContainerControlBar(CExtResizableDialog* pDialog = nullptr, UINT nDialogID = 0,
                                     BOOL bUpdateDialogControls = TRUE);
    ~CQorContainerControlBar() override;
    int CreateInnerWnd() override;
};

// --- the main menu bar
class CQorMenuControlBar : public CQorCustomizedBarT<CExtMenuControlBar> {
public:
    CQorMenuControlBar();
    ~CQorMenuControlBar() override;
    // Both apply to buttons made afterwards. (0, 0): icons keep their size;
    // command 0: no panels sub-menu.
    void SetIconSize(const CSize& size) { m_sizeIcon = size; }
    void SetCmdIDShowToolbars(UINT nCmdID) { m_nCmdIDShowToolbars = nCmdID; }
    CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle = 0) override;

protected:
    CSize m_sizeIcon{0, 0};
    UINT m_nCmdIDShowToolbars = 0;
};

class CQorMenuControlBarButton : public CExtBarButton {
    DECLARE_DYNAMIC(CQorMenuControlBarButton)
public:
    CQorMenuControlBarButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle);
    CExtPopupMenuWnd* OnCreatePopupMenuWnd() override;

    CSize m_sizeIcon{0, 0};
    UINT m_nCmdIDShowToolbars = 0;
};

class CQorMenuControlBarMenuWnd : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CQorMenuControlBarMenuWnd)
public:
    CQorMenuControlBarMenuWnd() = default;
    void _SyncItems() override;

    CSize m_sizeIcon{0, 0};
    UINT m_nCmdIDShowToolbars = 0;
    CExtToolControlBar* m_pMenuBar = nullptr;

private:
    void ScaleIcons();
    void InsertPanelsMenus();
};

// --- the large-button tool bar
class CQorToolControlBar : public CQorCustomizedBarT<CExtToolControlBar> {
public:
    CQorToolControlBar();
    ~CQorToolControlBar() override;

    CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle = 0) override;
    // An empty drop-down that the main window fills when it opens (0 when
    // no button has the command).
    int AddButtonMenu(UINT nCmdID, BOOL bFlag);
    // The menu resource as the button's drop-down.
    int SetButtonMenu(UINT nCmdID, UINT nMenuResourceID, BOOL bFlag);
    using CExtToolControlBar::SetButtonMenu;
    LRESULT OnButtonMenuClosed(WPARAM wParam, LPARAM lParam);
    // The largest size any of the bar's own buttons measured.
    CSize GetUniformButtonSize() const { return m_sizeUniform; }

protected:
    CSize m_sizeUniform{0, 0};
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CQorToolControlBarButton : public CExtBarButton {
    DECLARE_DYNAMIC(CQorToolControlBarButton)
public:
    CQorToolControlBarButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle, CSize* pUniformSize);
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, BOOL bHorz) override;
    void PaintCompound(CDC& dc, bool bPaintParentChain = false, bool bPaintChildren = true,
                       bool bPaintOneNearestChildrenLevelOnly = false) override;
    bool IsHorzBarOrientation() const override;
    CExtPopupMenuWnd* OnCreatePopupMenuWnd() override;
    INT OnQueryAlignmentText() const override { return __ALIGN_HORIZ_CENTER | __ALIGN_VERT_BOTTOM; }
    INT OnQueryAlignmentIcon() const override { return __ALIGN_HORIZ_CENTER | __ALIGN_VERT_CENTER; }

private:
    CSize* m_pUniformSize;
    BOOL m_bPainting = FALSE;
};

class CQorToolControlBarMenuWnd : public CExtPopupMenuWnd {
    DECLARE_DYNCREATE(CQorToolControlBarMenuWnd)
public:
    CQorToolControlBarMenuWnd() = default;
    UINT m_nCmdID = 0;

protected:
    void _Init() override;
};
