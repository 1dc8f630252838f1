#pragma once
// The frame template of the suite's top-level windows: over a themed frame
// base it adds the standard bars (theme tool bar, colorize bar, menu bar,
// status bar), the command profile, theme switching by command, and the bar
// state and window placement kept per profile.
//
// Creation runs, after the framework's own, three steps in order and stops
// at the first that fails (the window is then not created):
//   InitCommandProfile  - icons, command profile and its commands;
//   CreateControlBars   - theme bar, colorize bar, menu bar, status bar;
//   SetupDocking        - docking, basic commands, saved bar state.
// Every step is virtual; a derived frame overrides the ones it does
// differently. The older step names (PreCreateFrame, CreateSpecificControlBars,
// PostCreateFrame, CreateToolBarUiLook, CreateBarColorize, AllocStatusBar,
// LoadControlBarsState, DockControlBars, SaveControlBarsState) are the
// places the template calls; each forwards to the step above, so either
// name may be overridden.
//
// Destroying the frame saves the bar state and placement first; the next
// frame of the same profile loads them and applies the placement once, at
// its first activation.
#include "baselib/sysinfo/utils.h"
#include "platform/collections.h"
#include "platform/ui/app.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/profuis.h"
#include "uiframe/frame/dlgthemecolorize.h"
#include "uiframe/frame/qorframemenucontrolbar.h"
#include "uiframe/frame/qorncwframewnd.h"
#include "uiframe/frame/qorthemecommands.h"
#include "uiframe/frame/qorthemeswitcherbar.h"
#include "uiframe/uiframeres.h"
#include "uiparts/look/qorcmdmanager.h"

// Window styles the frame's bars are created with.
inline constexpr DWORD QOR_FRAME_BAR_STYLE = 0x5640283C;
inline constexpr DWORD QOR_FRAME_MENUBAR_FLAT_STYLE = 0x5600281C;
inline constexpr DWORD QOR_FRAME_STATUSBAR_STYLE = 0x50008208;

namespace uiframe::detail {
// Where a profile's bar state lives: "Software\<application key, else
// Brantis Data>\<application name>".
CString BarStateCompanyKey();
}  // namespace uiframe::detail

template <class Base = CQorNCWFrameWnd>
class CQorFrameWnd : public Base {
public:
    CQorFrameWnd()
    {
        m_wpSaved.length = sizeof(WINDOWPLACEMENT);
    }
    ~CQorFrameWnd() override
    {
        delete m_pStatusBar;
        for (HICON icon : {m_hChildIcon, m_hIconLarge, m_hIconSmall})
            if (icon)
                ::DestroyIcon(icon);
    }

    // --- accessors
    UINT GetResourceID() const { return m_nResourceID; }
    UINT GetChildResourceID() const { return m_nChildResourceID; }
    HICON GetChildIcon() const { return m_hChildIcon; }
    void SetProfileName(LPCWSTR name) { m_strProfileName = name ? name : L""; }
    const CString& GetProfileName() const { return m_strProfileName; }
    CQorFrameMenuControlBar* GetMenuBar() { return &m_wndMenuBar; }
    CExtStatusControlBar* GetStatusBar() const { return m_pStatusBar; }
    CQorThemeSwitcherToolControlBar* GetThemeBar() { return &m_wndThemeBar; }
    CExtControlBar* GetColorizeBar() { return &m_wndColorizeBar; }
    CDlgThemeColorize* GetColorizeDialog() { return &m_dlgColorize; }

    // Locks (or frees) the bars where they are, and lays them out again.
    void LockAllBars(bool bLock)
    {
        m_bBarsLocked = bLock;
        if (this->GetSafeHwnd())
            this->RecalcLayout();
    }
    bool AreBarsLocked() const { return m_bBarsLocked; }
    // A "show/hide bar" command: the bar with the command's id.
    BOOL OnViewBarCheck(UINT nID) { return CExtControlBar::DoFrameBarCheckCmd(this, nID) ? TRUE : FALSE; }
    void OnUpdateViewControlBarMenu(CCmdUI* pCmdUI) { CExtControlBar::DoFrameBarCheckUpdate(this, pCmdUI); }

    // --- creation steps
    virtual BOOL InitCommandProfile()
    {
        if (m_nResourceID) {
            if (HICON large = platform::ui::LoadIconResource(m_nResourceID, 32, 32)) {
                ReplaceIcon(m_hIconLarge, large);
                this->SetIcon(large, TRUE);
            }
            if (HICON small = platform::ui::LoadIconResource(m_nResourceID, 16, 16)) {
                ReplaceIcon(m_hIconSmall, small);
                this->SetIcon(small, FALSE);
            }
        }
        if (m_nChildResourceID) {
            HICON child = platform::ui::LoadIconResource(m_nChildResourceID, 16, 16);
            if (!child)
                return FALSE;
            ReplaceIcon(m_hChildIcon, child);
        }
        if (!m_strProfileName.IsEmpty()) {
            if (!g_CmdManager->ProfileSetup(m_strProfileName, this->m_hWnd))
                return FALSE;
            UpdateCommandsFromMenus();
            UpdateCommandsFromThemeBar();
        }
        return TRUE;
    }
    virtual BOOL CreateControlBars()
    {
        return CreateToolBarUiLook() && CreateBarColorize() && CreateMenuBar() && CreateStatusBar();
    }
    virtual BOOL CreateMenuBar()
    {
        if (!m_nResourceID)
            return FALSE;
        if (!m_nMenuBarID)
            return TRUE;
        if (!m_wndMenuBar.Create(L"Standard menu", this, m_nMenuBarID,
                                 m_bMenuBarFlatStyle ? QOR_FRAME_MENUBAR_FLAT_STYLE : QOR_FRAME_BAR_STYLE))
            return FALSE;
        m_wndMenuBar.SetWindowText(L"");
        return m_wndMenuBar.LoadMenuBar(m_nResourceID);
    }
    virtual BOOL CreateThemeSwitcherBar()
    {
        if (m_nThemeToolBarResID)
            return m_wndThemeBar.Create(L"Themes", this, m_nThemeToolBarResID, QOR_FRAME_BAR_STYLE) &&
                   m_wndThemeBar.ThemeSwitcherInit();
        if (m_bHandleThemeCommands)
            BuildThemeCommandMap();
        return TRUE;
    }
    virtual void BuildThemeCommandMap()
    {
        for (const QorThemeCommand& theme : QorThemeCommands())
            m_mapThemeCommands.SetAt(theme.nCmdID, QorThemeCommandClass(theme.nCmdID));
    }
    virtual BOOL CreateColorizeBar()
    {
        if (!m_nColorizeBarID)
            return TRUE;
        if (!m_wndColorizeBar.Create(L"Colorize", this, m_nColorizeBarID, QOR_FRAME_BAR_STYLE))
            return FALSE;
        if (!m_dlgColorize.Create(&m_wndColorizeBar))
            return FALSE;
        m_dlgColorize.ShowWindow(SW_SHOW);
        return TRUE;
    }
    virtual BOOL SetupDocking()
    {
        EnableBarDocking();
        if (!m_strProfileName.IsEmpty())
            if (const UINT* basic = GetBasicCommands())
                g_CmdManager->SetBasicCommands(m_strProfileName, basic);
        if (!LoadControlBarsState())
            DockControlBars();
        return TRUE;
    }
    virtual BOOL UpdateCommandsFromMenus()
    {
        bool ok = true;
        for (UINT id : {m_nResourceID, m_nChildResourceID})
            if (id && !g_CmdManager->UpdateFromMenu(m_strProfileName, id))
                ok = false;
        return ok ? TRUE : FALSE;
    }
    virtual BOOL UpdateCommandsFromThemeBar()
    {
        if (!m_bHandleThemeCommands)
            return TRUE;
        return g_CmdManager->UpdateFromToolBar(m_strProfileName, IDR_QOR_THEME_SWITCHER_TOOLBAR, nullptr, nullptr, false,
                                               true, RGB(192, 192, 192))
                   ? TRUE
                   : FALSE;
    }
    // A new status bar object; the frame owns it.
    virtual CExtStatusControlBar* CreateStatusBarObject() { return new CExtStatusControlBar; }
    virtual BOOL CreateStatusBar()
    {
        delete m_pStatusBar;
        m_pStatusBar = AllocStatusBar();
        if (!m_pStatusBar)
            return FALSE;
        if (!m_pStatusBar->Create(this, QOR_FRAME_STATUSBAR_STYLE, m_nStatusBarID))
            return FALSE;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        return m_pStatusBar->SetIndicators(indicators, 4);
    }
    virtual void EnableBarDocking()
    {
        if (m_wndMenuBar.GetSafeHwnd())
            m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
        if (m_wndThemeBar.GetSafeHwnd())
            m_wndThemeBar.EnableDocking(CBRS_ALIGN_ANY);
        if (m_wndColorizeBar.GetSafeHwnd())
            m_wndColorizeBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        this->EnableDocking(CBRS_ALIGN_ANY);
    }
    virtual void DockBarsDefault()
    {
        if (m_wndMenuBar.GetSafeHwnd())
            this->DockControlBar(&m_wndMenuBar);
        if (m_wndThemeBar.GetSafeHwnd())
            this->DockControlBar(&m_wndThemeBar, AFX_IDW_DOCKBAR_RIGHT);
        if (m_wndColorizeBar.GetSafeHwnd())
            this->DockControlBar(&m_wndColorizeBar, AFX_IDW_DOCKBAR_TOP);
    }
    // True when a saved state was applied; its placement waits for the
    // first activation.
    virtual bool LoadBarState()
    {
        if (m_strProfileName.IsEmpty())
            return false;
        // A saved state shows and hides docked bars: the frame's own bars
        // are docked first where they have no place yet.
        DockOwnBarsWhereUndocked();
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        const CString company = uiframe::detail::BarStateCompanyKey();
        if (!CExtControlBar::ProfileBarStateLoad(this, company, m_strProfileName, SectionNameProfile(), &wp))
            return false;
        m_wpSaved = wp;
        m_nPendingShowCmd = wp.showCmd != 0 && wp.showCmd != SW_HIDE ? static_cast<int>(wp.showCmd) : SW_SHOWNORMAL;
        return true;
    }
    virtual bool SaveBarState()
    {
        if (m_strProfileName.IsEmpty() || !this->GetSafeHwnd())
            return false;
        const CString company = uiframe::detail::BarStateCompanyKey();
        const bool saved = CExtControlBar::ProfileBarStateSave(this, company, m_strProfileName, SectionNameProfile());
        g_CmdManager->ProfileWndRemove(this->m_hWnd);
        return saved;
    }
    // Zero-terminated list of the profile's basic commands; null for none.
    virtual const UINT* GetBasicCommands() { return nullptr; }

    // 0, or -1 when a step failed.
    virtual int OnCreateFrame()
    {
        if (!PreCreateFrame() || !CreateSpecificControlBars() || !PostCreateFrame())
            return -1;
        return 0;
    }
    virtual void OnDestroyFrame() { SaveControlBarsState(); }

    // --- the older step names
    virtual BOOL PreCreateFrame() { return InitCommandProfile(); }
    virtual BOOL CreateSpecificControlBars() { return CreateControlBars(); }
    virtual BOOL PostCreateFrame() { return SetupDocking(); }
    virtual BOOL CreateToolBarUiLook() { return CreateThemeSwitcherBar(); }
    virtual BOOL CreateBarColorize() { return CreateColorizeBar(); }
    virtual CExtStatusControlBar* AllocStatusBar() { return CreateStatusBarObject(); }
    virtual bool LoadControlBarsState() { return LoadBarState(); }
    virtual void DockControlBars() { DockBarsDefault(); }
    virtual bool SaveControlBarsState() { return SaveBarState(); }

    // --- framework overrides
    BOOL DestroyWindow() override
    {
        if (this->GetSafeHwnd() && !m_bFrameDestroyed) {
            m_bFrameDestroyed = true;
            OnDestroyFrame();
        }
        return Base::DestroyWindow();
    }
    void ActivateFrame(int nCmdShow = -1) override
    {
        if (!m_nPendingShowCmd) {
            Base::ActivateFrame(nCmdShow);
            return;
        }
        const int show = m_nPendingShowCmd;
        m_nPendingShowCmd = 0;
        WINDOWPLACEMENT wp = m_wpSaved;
        wp.showCmd = static_cast<UINT>(show);
        this->SetWindowPlacement(&wp);
        Base::ActivateFrame(show);
        this->UpdateWindow();
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (m_wndThemeBar.GetSafeHwnd() && m_wndThemeBar.PreTranslateMessage(pMsg))
            return TRUE;
        if (m_wndMenuBar.GetSafeHwnd() && m_wndMenuBar.PreTranslateMessage(pMsg))
            return TRUE;
        return Base::PreTranslateMessage(pMsg);
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        CRuntimeClass* theme = nullptr;
        if (m_bHandleThemeCommands && m_mapThemeCommands.Lookup(nID, theme)) {
            if (nCode == CN_UPDATE_COMMAND_UI) {
                if (auto* cmdUI = static_cast<CCmdUI*>(pExtra)) {
                    cmdUI->Enable(TRUE);
                    cmdUI->SetCheck(QorIsThemeInstalled(theme) ? 1 : 0);
                }
                return TRUE;
            }
            if (nCode == CN_COMMAND) {
                if (!pHandlerInfo)
                    QorSwitchTheme(theme, this);
                return TRUE;
            }
        }
        return Base::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_CREATE)
            return Base::WindowProc(message, wParam, lParam);
        if (Base::WindowProc(message, wParam, lParam) == -1)
            return -1;
        return CreateFrameOnce();
    }
    // For a derived frame's own WM_CREATE handler that calls its base: the
    // framework's creation, then the frame's steps (run once either way).
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (Base::OnCreate(lpcs) == -1)
            return -1;
        return CreateFrameOnce();
    }

protected:
    static CString SectionNameProfile() { return CQorCmdManager::GetInstance().GetSectionNameProfile(); }
    static void ReplaceIcon(HICON& slot, HICON icon)
    {
        if (slot && slot != icon)
            ::DestroyIcon(slot);
        slot = icon;
    }

    CString m_strProfileName;
    UINT m_nResourceID = 0;
    UINT m_nChildResourceID = 0;
    UINT m_nMenuBarID = 0xE810;
    BOOL m_bMenuBarFlatStyle = FALSE;
    CQorFrameMenuControlBar m_wndMenuBar;
    WINDOWPLACEMENT m_wpSaved{};
    int m_nPendingShowCmd = 0;
    CExtStatusControlBar* m_pStatusBar = nullptr;
    UINT m_nStatusBarID = AFX_IDW_STATUS_BAR;
    UINT m_nThemeToolBarResID = 0;
    CQorThemeSwitcherToolControlBar m_wndThemeBar;
    UINT m_nColorizeBarID = 0;
    CExtControlBar m_wndColorizeBar;
    CDlgThemeColorize m_dlgColorize;
    BOOL m_bHandleThemeCommands = FALSE;
    CMap<UINT, UINT, CRuntimeClass*, CRuntimeClass*> m_mapThemeCommands;
    HICON m_hChildIcon = nullptr;

private:
    int CreateFrameOnce()
    {
        if (m_bFrameCreateRan)
            return m_nFrameCreateResult;
        m_bFrameCreateRan = true;
        m_nFrameCreateResult = OnCreateFrame();
        // A frame that is not created leaves no window behind in its profile.
        if (m_nFrameCreateResult == -1 && !m_strProfileName.IsEmpty())
            g_CmdManager->ProfileWndRemove(this->m_hWnd);
        return m_nFrameCreateResult;
    }
    void DockOwnBarsWhereUndocked()
    {
        if (m_wndMenuBar.GetSafeHwnd() && !m_wndMenuBar.m_pDockSite)
            this->DockControlBar(&m_wndMenuBar);
        if (m_wndThemeBar.GetSafeHwnd() && !m_wndThemeBar.m_pDockSite)
            this->DockControlBar(&m_wndThemeBar, AFX_IDW_DOCKBAR_RIGHT);
        if (m_wndColorizeBar.GetSafeHwnd() && !m_wndColorizeBar.m_pDockSite)
            this->DockControlBar(&m_wndColorizeBar, AFX_IDW_DOCKBAR_TOP);
        this->RecalcLayout();
    }

    HICON m_hIconLarge = nullptr;
    HICON m_hIconSmall = nullptr;
    bool m_bBarsLocked = false;
    bool m_bFrameDestroyed = false;
    bool m_bFrameCreateRan = false;
    int m_nFrameCreateResult = 0;
};
