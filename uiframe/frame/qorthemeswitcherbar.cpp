#include "uiframe/frame/qorthemeswitcherbar.h"

#include "platform/ui/extcmd.h"
#include "uiframe/frame/qorthemecommands.h"
#include "uiframe/uiframeres.h"

namespace {

// A theme button goes to its bar, not to the frame's command routing: the
// bar switches the theme itself.
class ThemeButton : public CExtBarButton {
public:
    ThemeButton(CQorThemeSwitcherToolControlBar* bar, UINT nCmdID, UINT nStyle)
        : CExtBarButton(bar, nCmdID, nStyle), m_bar(bar)
    {
    }
    void OnDeliverCmd() override
    {
        if (IsDisabled() || IsSeparator())
            return;
        m_bar->OnThemeCommand(GetCmdID(false));
    }

private:
    CQorThemeSwitcherToolControlBar* m_bar;
};

}  // namespace

IMPLEMENT_DYNAMIC(CQorThemeSwitcherToolControlBar, CExtToolControlBar)

CQorThemeSwitcherToolControlBar::CQorThemeSwitcherToolControlBar() = default;
CQorThemeSwitcherToolControlBar::~CQorThemeSwitcherToolControlBar() = default;

CExtBarButton* CQorThemeSwitcherToolControlBar::OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle)
{
    if (QorThemeCommandClass(nCmdID))
        return new ThemeButton(this, nCmdID, nStyle);
    return CExtToolControlBar::OnCreateBarCommandBtn(nCmdID, nStyle);
}

BOOL CQorThemeSwitcherToolControlBar::ThemeSwitcherInit()
{
    if (!GetSafeHwnd())
        return FALSE;
    // The swatches of the themes join the command profile of the bar's window.
    if (LPCWSTR profile = g_CmdManager->ProfileNameFromWnd(m_hWnd))
        g_CmdManager->UpdateFromToolBar(profile, IDR_QOR_THEME_SWITCHER_TOOLBAR);
    RemoveAllButtons();
    for (const QorThemeCommand& theme : QorThemeCommands()) {
        if (!InsertButton(-1, theme.nCmdID, FALSE))
            return FALSE;
        CExtBarButton* button = GetButton(GetButtonsCount() - 1);
        button->SetText(theme.name);
    }
    SyncCheckedTheme();
    RecalcLayout();
    return TRUE;
}

bool CQorThemeSwitcherToolControlBar::OnThemeCommand(UINT nCmdID)
{
    CRuntimeClass* theme = QorThemeCommandClass(nCmdID);
    if (!theme || CommandToIndex(nCmdID) < 0)
        return false;
    CWnd* frame = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
    const bool changed = QorSwitchTheme(theme, frame);
    SyncCheckedTheme();
    return changed;
}

void CQorThemeSwitcherToolControlBar::SyncCheckedTheme()
{
    bool changed = false;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* button = GetButton(i);
        CRuntimeClass* theme = QorThemeCommandClass(button->GetCmdID(false));
        if (!theme)
            continue;
        const bool on = QorIsThemeInstalled(theme);
        if (on != button->IsPressed()) {
            button->ModifyStyle(on ? TBBS_CHECKED : 0, on ? 0 : TBBS_CHECKED);
            changed = true;
        }
    }
    if (changed && GetSafeHwnd())
        Invalidate();
}

void CQorThemeSwitcherToolControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // The bar alone knows its commands: the frame has no handlers for them.
    SyncCheckedTheme();
}
