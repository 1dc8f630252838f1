#pragma once
// The kit's control bars over the frame's bars.
//
// CExtControlBar is a docking bar that paints itself: a caption strip with
// buttons (close, auto-hide, options menu) above its client part, which its
// single child window fills. CExtToolControlBar lays out, paints and
// hit-tests its own buttons (CExtBarButton objects) in a row, or in a column
// when docked at a side; a button can carry a control window in its place
// or a drop-down menu. In a dialog template the class "ProfUIS-ControlBar"
// makes a tool bar that DDX_Control binds. The panel bar
// hosts one child under a caption with margins, the menu bar shows the
// top-level items of a menu as buttons that drop their pop-ups, and the
// status bar and splitter are the frame's own with the kit's names.
#include <memory>
#include <vector>

#include "platform/ui/bars.h"
#include "platform/registry.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/menu.h"

class CExtControlBar;
class CExtToolControlBar;
class CExtCmdIcon;
class CExtCmdItem;
class CExtPopupMenuWnd;

// --- caption buttons
class CExtBarNcAreaButton : public CObject {
    DECLARE_DYNAMIC(CExtBarNcAreaButton)
public:
    explicit CExtBarNcAreaButton(CExtControlBar* pBar);
    ~CExtBarNcAreaButton() override;
    CExtControlBar* GetBar() const { return m_pBar; }
    // What a click on the button does.
    virtual void OnNcAreaClicked(CPoint point);
    virtual void OnNcAreaDraw(CDC& dc, const CRect& rc);

    CRect m_rc;  // in the bar's client coordinates, set by the bar's layout

protected:
    // The button's glyph, one character drawn in its middle.
    virtual const wchar_t* Glyph() const { return L""; }
    CExtControlBar* m_pBar;
};

// Hides the bar.
class CExtBarNcAreaButtonClose : public CExtBarNcAreaButton {
    DECLARE_DYNAMIC(CExtBarNcAreaButtonClose)
public:
    using CExtBarNcAreaButton::CExtBarNcAreaButton;
    void OnNcAreaClicked(CPoint point) override;

protected:
    const wchar_t* Glyph() const override { return L"\u00d7"; }
};

// Switches the bar's auto-hide mode (the toolkit docks without sliding
// panes, so the mode is only kept for the caller).
class CExtBarNcAreaButtonAutoHide : public CExtBarNcAreaButton {
    DECLARE_DYNAMIC(CExtBarNcAreaButtonAutoHide)
public:
    using CExtBarNcAreaButton::CExtBarNcAreaButton;
    void OnNcAreaClicked(CPoint point) override;

protected:
    const wchar_t* Glyph() const override { return L"\u25aa"; }
};

// Drops a menu of the docking frame's bars; choosing one shows or hides it.
class CExtBarNcAreaButtonMenu : public CExtBarNcAreaButton {
    DECLARE_DYNAMIC(CExtBarNcAreaButtonMenu)
public:
    using CExtBarNcAreaButton::CExtBarNcAreaButton;
    void OnNcAreaClicked(CPoint point) override;

protected:
    const wchar_t* Glyph() const override { return L"\u25be"; }
};

// --- the docking bar
class CExtControlBar : public CControlBar {
    DECLARE_DYNAMIC(CExtControlBar)
public:
    CExtControlBar();
    ~CExtControlBar() override;

    virtual BOOL Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID = 0xE805,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                        CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_HIDE_INPLACE);

    // Caption buttons: created once by OnNcAreaButtonsReinitialize when the
    // bar is made; the bar owns them.
    virtual void OnNcAreaButtonsReinitialize();
    void NcButtons_Add(CExtBarNcAreaButton* pNcAreaButton);
    void NcButtons_RemoveAll();
    int NcButtons_GetCount() const { return static_cast<int>(m_ncButtons.size()); }
    CExtBarNcAreaButton* NcButtons_GetAt(int nIndex) const;

    // Whether the bar shows a caption strip; its height in pixels (0 without one).
    virtual bool IsBarWithCaption() const { return true; }
    int GetCaptionHeight() const;
    // The part of the client area under the caption.
    CRect GetContentRect() const;

    // The bar's docking questions, each answered yes here. A bar that must
    // stay where it was put answers no: it then cannot be dragged or floated
    // (its dock widget loses those features), docks only on its own side,
    // and gets no close, auto-hide or menu caption button and no dock-site
    // menu. Row resizing and tabbed docking are answered for callers; the
    // toolkit's docking has neither.
    virtual bool OnConstructDockSiteControlBarPopupMenu(CExtPopupMenuWnd* pPopup) const;
    virtual bool _RowResizingIsEnabled() const { return true; }
    virtual bool _RowRecalcingIsEnabled() const { return true; }
    virtual bool _DraggingIsEnabled() const { return true; }
    virtual bool _CanDockToTabbedContainers() const { return true; }
    virtual bool _CanDockLTRB() const { return true; }
    virtual bool _FloatStateChangingIsEnabled() const { return true; }
    virtual bool _NcMenuButtonIsEnabled() const { return true; }
    virtual bool _ClosingIsEnabled() const { return true; }
    virtual bool _AutoHidingIsEnabled() const { return true; }

    bool AutoHideModeGet() const { return m_autoHide; }
    void AutoHideModeSet(bool bAutoHide);

    // Whether the bar lies in a row (top or bottom, or so aligned when
    // not docked in a frame) rather than in a column.
    bool IsDockedHorizontally() const;
    // Measures and places the content again.
    virtual void RecalcLayout();

    // Paints the bar's background (the face colour).
    virtual void DoEraseBk(CDC* pDC);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The size the bar asks of the frame's layout.
    virtual CSize CalcDesiredSize();

    // A frame's "show/hide bar" command: shows the bar with that id when
    // hidden and hides it when shown (false when there is no such bar).
    static bool DoFrameBarCheckCmd(CFrameWnd* pFrame, UINT nBarID, bool bResizableCheckmarks = false);
    // Checks the command's item while the bar with the command's id is visible.
    static void DoFrameBarCheckUpdate(CFrameWnd* pFrame, CCmdUI* pCmdUI, bool bResizableCheckmarks = false);

    // Which of the frame's bars are shown, and the frame's placement, kept
    // under <company>\<product>\<profile>\ControlBars. Save takes the frame's
    // placement when pFrameWp is null. Load shows and hides the bars it
    // finds, fills pFrameWp when given, and answers whether a saved state
    // was there.
    static bool ProfileBarStateSave(CFrameWnd* pFrame, LPCWSTR sSectionNameCompany, LPCWSTR sSectionNameProduct,
                                    LPCWSTR sSectionNameProfile, LPWINDOWPLACEMENT pFrameWp = nullptr,
                                    bool bSerializeFixedBarsState = true, bool bSerializeResizableBarsState = true,
                                    HKEY hKeyRoot = HKEY_CURRENT_USER);
    static bool ProfileBarStateLoad(CFrameWnd* pFrame, LPCWSTR sSectionNameCompany, LPCWSTR sSectionNameProduct,
                                    LPCWSTR sSectionNameProfile, LPWINDOWPLACEMENT pFrameWp = nullptr,
                                    bool bSerializeFixedBarsState = true, bool bSerializeResizableBarsState = true,
                                    HKEY hKeyRoot = HKEY_CURRENT_USER);

protected:
    BOOL CreateExtBar(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle);
    // Places the content (children, buttons) after a change of size.
    virtual void OnRecalcLayout();
    // Tells the frame's layout the bar's new desired size.
    void UpdateDesiredSize();
    // The smallest size the frame's layout may give the bar (the desired one).
    virtual CSize CalcMinimumSize() { return CalcDesiredSize(); }
    // The window commands of the bar go to: its owner, else its parent.
    HWND CommandTarget() const;

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    // A child window made later (a panel's content) is laid out at once.
    void OnParentNotify(UINT message, LPARAM lParam);
    virtual void OnClientLButtonDown(CPoint) {}
    virtual void OnClientLButtonUp(CPoint) {}
    virtual void PaintClient(CDC&) {}
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<CExtBarNcAreaButton>> m_ncButtons;
    CExtBarNcAreaButton* m_pressedNc = nullptr;
    bool m_autoHide = false;
    void LayoutNcButtons();
};

// --- the tool bar and its buttons
inline constexpr UINT TBBS_HIDDEN = 0x00080000;

// Alignment of a button's text and icon.
inline constexpr INT __ALIGN_HORIZ_LEFT = 0x00;
inline constexpr INT __ALIGN_HORIZ_CENTER = 0x01;
inline constexpr INT __ALIGN_HORIZ_RIGHT = 0x02;
inline constexpr INT __ALIGN_HORIZ_MASK = 0x03;
inline constexpr INT __ALIGN_VERT_TOP = 0x00;
inline constexpr INT __ALIGN_VERT_CENTER = 0x04;
inline constexpr INT __ALIGN_VERT_BOTTOM = 0x10;
inline constexpr INT __ALIGN_VERT_MASK = 0x1C;

class CExtBarButton : public CObject {
    DECLARE_DYNAMIC(CExtBarButton)
public:
    explicit CExtBarButton(CExtToolControlBar* pBar = nullptr, UINT nCmdID = ID_SEPARATOR, UINT nStyle = 0);
    ~CExtBarButton() override;

    CExtToolControlBar* GetBar() const { return m_pBar; }
    UINT GetCmdID(bool bEffective = true) const;
    void SetCmdID(UINT nCmdID) { m_nCmdID = nCmdID; }
    UINT GetStyle() const { return m_nStyle; }
    void SetStyle(UINT nStyle) { m_nStyle = nStyle; }
    void ModifyStyle(UINT nAdd, UINT nRemove = 0) { m_nStyle = (m_nStyle & ~nRemove) | nAdd; }
    bool IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }
    bool IsVisible() const { return (m_nStyle & TBBS_HIDDEN) == 0; }
    bool IsDisabled() const { return (m_nStyle & TBBS_DISABLED) != 0; }
    bool IsPressed() const { return (m_nStyle & TBBS_CHECKED) != 0; }

    // The text shown: the button's own; else, for a command of the bar's
    // command profile, its tool-bar text; else the command string's tip part.
    virtual CString GetText() const;
    void SetText(LPCWSTR lpszText) { m_text = lpszText ? lpszText : L""; }
    // The command's entry in the bar's command profile; null when none.
    CExtCmdItem* GetCmdItem() const;
    // The button's icon: the command's icon in the bar's command profile.
    virtual CExtCmdIcon* GetIconPtr();
    // How the text and the icon sit in the button (__ALIGN_ flags). By
    // default the icon sits at the left and the text, centred, beside it; a
    // text aligned to the bottom goes under the icon.
    virtual INT OnQueryAlignmentText() const { return __ALIGN_HORIZ_CENTER | __ALIGN_VERT_CENTER; }
    virtual INT OnQueryAlignmentIcon() const { return __ALIGN_HORIZ_LEFT | __ALIGN_VERT_CENTER; }

    // The size the button wants in a horizontal (or vertical) bar; stored
    // as its active size.
    virtual CSize CalculateLayout(CDC& dc, CSize sizePreCalc, BOOL bHorz);
    virtual void PaintCompound(CDC& dc, bool bPaintParentChain = false, bool bPaintChildren = true,
                               bool bPaintOneNearestChildrenLevelOnly = false);
    virtual bool IsHorzBarOrientation() const { return true; }
    CRect Rect() const { return m_rc; }
    void SetRect(const CRect& rc);
    CSize m_ActiveSize;

    // A control shown in the button's place. The bar works on its window
    // handle, so a control object that goes first leaves nothing dangling.
    CWnd* CtrlGet() const { return m_pCtrl; }
    HWND CtrlHwnd() const { return m_hCtrl && ::IsWindow(m_hCtrl) ? m_hCtrl : nullptr; }
    void CtrlSet(CWnd* pCtrl, bool bCtrlAutoDestroyed);

    // The drop-down: a menu whose first pop-up (bPopupMenu) or which itself
    // is shown under the button.
    HMENU GetMenu() const { return m_hMenu; }
    // The menu that drops down: the menu's first pop-up or the menu itself.
    HMENU GetDropMenu() const;
    void SetMenu(HMENU hMenu, bool bPopupMenu, bool bAutoDestroyMenu);
    bool IsAbleToTrackMenu(bool bCustomizeMode = false) const;
    // With a separated drop-down only the arrow part opens the menu; the
    // rest sends the command.
    void SetSeparatedDropDown(bool bSet = true) { m_separatedDropDown = bSet; }
    bool GetSeparatedDropDown() const { return m_separatedDropDown; }
    void SetNoRotateVerticalLayout(bool bSet = true) { m_noRotate = bSet; }
    bool GetNoRotateVerticalLayout() const { return m_noRotate; }
    // The width of the drop-down arrow part.
    static int DropDownArrowWidth();
    // The part of the button that opens the menu (empty without a menu).
    CRect DropDownRect() const;

    // The pop-up that shows the drop-down, made for the bar's window (which
    // gets its closed notification) with this button as its creator; the
    // caller owns it. Derived buttons return pop-ups of their own classes.
    virtual CExtPopupMenuWnd* OnCreatePopupMenuWnd();
    // Shows the drop-down under the button; the chosen command goes to the bar's owner.
    virtual void OnTrackPopup();
    // A click released over the button: the command goes to the bar's owner.
    virtual void OnDeliverCmd();

private:
    friend class CExtToolControlBar;
    CExtToolControlBar* m_pBar;
    UINT m_nCmdID;
    UINT m_nStyle;
    CString m_text;
    CRect m_rc;
    CWnd* m_pCtrl = nullptr;
    HWND m_hCtrl = nullptr;
    bool m_ctrlAutoDestroyed = false;
    HMENU m_hMenu = nullptr;
    bool m_popupMenu = true;
    bool m_autoDestroyMenu = false;
    bool m_separatedDropDown = false;
    bool m_noRotate = false;
    void ReleaseMenu();
    bool TextUnderIcon() const;
};

// The chevron at a tool bar's end while buttons do not fit: it drops a menu
// of the buttons it stands for.
class CExtBarContentExpandButton : public CExtBarButton {
    DECLARE_DYNAMIC(CExtBarContentExpandButton)
public:
    explicit CExtBarContentExpandButton(CExtToolControlBar* pBar = nullptr);
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, BOOL bHorz) override;
    void PaintCompound(CDC& dc, bool bPaintParentChain = false, bool bPaintChildren = true,
                       bool bPaintOneNearestChildrenLevelOnly = false) override;
    // Drops the menu of the hidden buttons; the chosen command goes to the
    // bar's owner.
    void OnTrackPopup() override;
    void OnDeliverCmd() override {}
    // The buttons that do not fit, in bar order (set by the bar's layout).
    const std::vector<CExtBarButton*>& GetHiddenButtons() const { return m_hidden; }

private:
    friend class CExtToolControlBar;
    std::vector<CExtBarButton*> m_hidden;
};

class CExtToolControlBar : public CExtControlBar {
    DECLARE_DYNAMIC(CExtToolControlBar)
public:
    CExtToolControlBar();
    ~CExtToolControlBar() override;

    BOOL Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID = AFX_IDW_TOOLBAR,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY |
                                CBRS_SIZE_DYNAMIC) override;
    bool IsBarWithCaption() const override { return false; }

    // The buttons: command ids, ID_SEPARATOR for a separator.
    BOOL SetButtons(const UINT* lpIDArray = nullptr, int nIDCount = 0);
    // A registered tool bar resource.
    BOOL LoadToolBar(UINT nIDResource);
    // nPos -1: at the end.
    BOOL InsertButton(int nPos = -1, UINT nCmdID = ID_SEPARATOR, BOOL bDoRecalcLayout = TRUE);
    BOOL RemoveButton(int nPos, BOOL bDoRecalcLayout = TRUE);
    void RemoveAllButtons();
    int GetButtonsCount() const { return static_cast<int>(m_buttons.size()); }
    CExtBarButton* GetButton(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetButtonID(int nIndex) const;
    void GetButtonRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);

    // Puts the control in the button's place (null takes it away); the bar
    // moves it with the button and, with bCtrlAutoDestroyed, destroys it.
    BOOL SetButtonCtrl(int nIndex, CWnd* pCtrl = nullptr, bool bCtrlAutoDestroyed = false);
    CWnd* GetButtonCtrl(int nIndex) const;
    // Gives the button a drop-down menu. bPopupMenu: the menu's first pop-up
    // is what drops down; bAutoDestroyMenu: the bar destroys the menu.
    BOOL SetButtonMenu(int nIndex, HMENU hMenu, BOOL bPopupMenu = TRUE, BOOL bAutoDestroyMenu = TRUE,
                       BOOL bDoRecalcLayout = TRUE);
    HMENU GetButtonMenu(int nIndex) const;
    // The button whose menu is open now; -1 when none.
    int GetMenuTrackingButton() const { return m_trackingButton; }

    // Lays the buttons out again.
    void RecalcLayout() override;

    // Makes the button object for a command (the bar owns it).
    virtual CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle = 0);
    // The content-expand button at the bar's end, asked for once when the
    // bar first lays out; the bar owns it. Null: buttons that do not fit
    // stay cut off.
    virtual CExtBarContentExpandButton* OnCreateBarRightBtn();
    // The content-expand button (null when the bar has none); it shows
    // only while buttons do not fit.
    CExtBarContentExpandButton* GetRightButton() const { return m_pRightBtn.get(); }

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcDesiredSize() override;

protected:
    // Places the buttons left to right (top to bottom in a column) from
    // their active sizes.
    virtual void _RecalcPositionsImpl();
    void OnRecalcLayout() override;
    // With a content-expand button: room for the first button and the chevron.
    CSize CalcMinimumSize() override;
    void PaintClient(CDC& dc) override;
    void OnClientLButtonDown(CPoint point) override;
    void OnClientLButtonUp(CPoint point) override;
    int HitTest(CPoint point) const;

private:
    friend class CExtBarButton;
    friend class CExtBarContentExpandButton;
    std::vector<CExtBarButton*> m_buttons;
    int m_pressedButton = -1;
    int m_trackingButton = -1;
    std::unique_ptr<CExtBarContentExpandButton> m_pRightBtn;
    bool m_rightBtnAsked = false;
    // Moves the buttons past the bar's end behind the content-expand button.
    void FitIntoBar();
    bool IsHiddenByOverflow(const CExtBarButton* b) const;
    // With CBRS_TOOLTIPS: one tool per button that has a tip.
    CToolTipCtrl m_tips;
    int m_tipTools = 0;
    void MeasureButtons();
    void PlaceControls();
    void UpdateToolTips();
};

// A docking panel that hosts one child window under its caption.
class CExtPanelControlBar : public CExtToolControlBar {
    DECLARE_DYNAMIC(CExtPanelControlBar)
public:
    CExtPanelControlBar();
    BOOL Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID = 0xE806,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                CBRS_SIZE_DYNAMIC) override;
    bool IsBarWithCaption() const override { return true; }
    // The size of the hosted child; the bar is that plus margins and caption.
    virtual CSize _GetChildSize() const;
    CSize CalcDesiredSize() override;

    // Space kept free around the child.
    CRect m_rcMargins;

protected:
    void OnRecalcLayout() override;
};

// The frame's menu as a bar of buttons, each dropping its pop-up.
class CExtMenuControlBar : public CExtToolControlBar {
    DECLARE_DYNAMIC(CExtMenuControlBar)
public:
    CExtMenuControlBar();
    ~CExtMenuControlBar() override;
    BOOL Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID = 0xE810,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY |
                                CBRS_SIZE_DYNAMIC) override;
    // Shows the menu resource as the bar's buttons; the frame's own menu
    // bar goes away.
    BOOL LoadMenuBar(UINT nResourceID);
    // The same from a menu the bar does not own.
    BOOL SetMenuHandle(HMENU hMenu);
    HMENU GetMenu() const { return m_hMenu; }
    // Rebuilds the buttons from the menu.
    BOOL UpdateMenuBar(BOOL bDoRecalcLayout = TRUE);

private:
    HMENU m_hMenu = nullptr;
    bool m_ownsMenu = false;
    void ReleaseMenu();
};

// A group of ribbon buttons; the paint manager's Ribbon_ queries size it.
class CExtRibbonButtonGroup : public CExtBarButton {
    DECLARE_DYNAMIC(CExtRibbonButtonGroup)
public:
    using CExtBarButton::CExtBarButton;
};

// --- the dock site
class CExtDockBar : public CControlBar {
    DECLARE_DYNAMIC(CExtDockBar)
public:
    // Fills the pop-up with one item per captioned control bar of the frame:
    // the bar's caption, its id as the command, checked while the bar is
    // shown. Choosing one runs the frame's handler for that id when it has
    // one; otherwise the bar is shown or hidden. The notification type, event
    // source, message and source object tell why the menu is built; the
    // items are the same for all. False without a frame or pop-up, or when
    // the frame has no captioned bar.
    static bool _ConstructDockSiteControlBarPopupMenu(CFrameWnd* pFrame, CExtPopupMenuWnd* pPopup,
                                                      SHORT nHelperNotificationType, CWnd* pWndEventSrc,
                                                      UINT nMsgID = WM_NULL, CObject* pObjectSrc = nullptr);
};

// --- the status bar and the splitter
class CExtStatusControlBar : public CStatusBar {
    DECLARE_DYNAMIC(CExtStatusControlBar)
public:
    // The tooltip of a pane.
    void SetTipText(int nIndex, LPCWSTR lpszText);
    CString GetTipText(int nIndex) const;
};

class CExtSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CExtSplitterWnd)
};
