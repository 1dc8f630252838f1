// The frame template: creation steps, saved bar state and placement, theme
// commands and the standard bars.
#include <QImage>

#include "platform/ui/menu.h"
#include "uiframe/frame/qorbackground.h"
#include "uiframe/tests/frametest.h"
#include "uiparts/look/qorthemes.h"

namespace t = platform::ui::testing;
using namespace frametest;

namespace {

using Steps = std::vector<std::string>;

struct StepCase {
    const char* failAt;
    Steps expected;
};

TEST_F(FrameTest, CreationRunsTheStepsInOrderAndStopsAtTheFirstFailure)
{
    const Steps all = {"InitCommandProfile", "CreateThemeSwitcherBar", "CreateColorizeBar", "CreateMenuBar",
                       "CreateStatusBar",    "SetupDocking",           "LoadBarState:none", "DockBarsDefault"};
    const StepCase cases[] = {
        {"", all},
        {"InitCommandProfile", Steps(all.begin(), all.begin() + 1)},
        {"CreateThemeSwitcherBar", Steps(all.begin(), all.begin() + 2)},
        {"CreateColorizeBar", Steps(all.begin(), all.begin() + 3)},
        {"CreateMenuBar", Steps(all.begin(), all.begin() + 4)},
        {"CreateStatusBar", Steps(all.begin(), all.begin() + 5)},
        {"SetupDocking", Steps(all.begin(), all.begin() + 6)},
    };
    for (const StepCase& c : cases) {
        Steps log;
        auto* frame = new TestFrame(&log);
        frame->failAt = c.failAt;
        const CString profile = UniqueProfile("steps");
        const BOOL created = frame->Open(profile);
        if (!created) {
            CExtCmdProfile* cmdProfile = g_CmdManager->ProfileGetPtr(profile);
            EXPECT_TRUE(!cmdProfile || cmdProfile->Windows().empty()) << "a failed frame left its profile";
        }
        EXPECT_EQ(created, c.failAt[0] == '\0') << c.failAt;
        EXPECT_EQ(log, c.expected) << "failing at " << c.failAt;
        if (created) {
            EXPECT_TRUE(frame->GetMenuBar()->GetSafeHwnd());
            ASSERT_TRUE(frame->GetStatusBar());
            EXPECT_EQ(frame->GetStatusBar()->GetCount(), 4);
            EXPECT_EQ(frame->GetStatusBar()->GetPaneText(1), CString(L"CAP"));
            EXPECT_EQ(frame->GetMenuBar()->GetButtonsCount(), 3) << "File, View, Help";
            EXPECT_TRUE(frame->GetIcon(TRUE));
            frame->DestroyWindow();
        }
        // A failed frame is gone with its window (no save on the way out).
        EXPECT_EQ(std::count(log.begin(), log.end(), "OnDestroyFrame"), created ? 1 : 0);
        t::ProcessEvents();
    }
}

// A frame whose own WM_CREATE handler calls the template's, as derived frames do.
class HandlerFrame : public TestFrame {
public:
    using TestFrame::TestFrame;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        ownHandler = true;
        return TestFrame::OnCreate(lpcs);
    }
    bool ownHandler = false;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HandlerFrame, TestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(FrameTest, AnOwnCreateHandlerRunsTheStepsOnce)
{
    Steps log;
    auto* frame = new HandlerFrame(&log);
    ASSERT_TRUE(frame->Open(UniqueProfile("handler")));
    EXPECT_TRUE(frame->ownHandler);
    EXPECT_EQ(std::count(log.begin(), log.end(), "InitCommandProfile"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetupDocking"), 1);
    EXPECT_EQ(CQorNCWFrameWnd::GetThisClass(), RUNTIME_CLASS(CQorNCWFrameWnd));
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    frame->DestroyWindow();
}

TEST_F(FrameTest, MissingResourcesMakeCreationFail)
{
    // No menu resource: no menu bar.
    Steps log;
    auto* noMenu = new TestFrame(&log);
    noMenu->m_nResourceID = 0;
    EXPECT_FALSE(noMenu->Open(UniqueProfile("nomenu")));
    EXPECT_EQ(log.back(), "CreateMenuBar");

    // A child resource without an icon.
    log.clear();
    auto* noIcon = new TestFrame(&log);
    noIcon->m_nChildResourceID = kMissingIcon;
    EXPECT_FALSE(noIcon->Open(UniqueProfile("noicon")));
    EXPECT_EQ(log, Steps{"InitCommandProfile"});

    auto* withIcon = new TestFrame;
    withIcon->m_nChildResourceID = kChildIcon;
    ASSERT_TRUE(withIcon->Open(UniqueProfile("icon")));
    EXPECT_TRUE(withIcon->GetChildIcon());
    withIcon->DestroyWindow();
}

TEST_F(FrameTest, BarStateAndPlacementAreSavedOnDestroyAndAppliedOnceAtTheNextCreate)
{
    const CString profile = UniqueProfile("state");
    Steps log;
    auto* first = new TestFrame(&log);
    first->m_nColorizeBarID = 0xE820;
    ASSERT_TRUE(first->Open(profile));
    first->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    ASSERT_TRUE(first->GetColorizeBar()->IsVisible());
    first->ShowControlBar(first->GetColorizeBar(), FALSE, FALSE);
    first->MoveWindow(60, 70, 520, 360);
    t::ProcessEvents();
    WINDOWPLACEMENT was{};
    was.length = sizeof(was);
    ASSERT_TRUE(first->GetWindowPlacement(&was));
    CExtCmdProfile* cmdProfile = g_CmdManager->ProfileGetPtr(profile);
    ASSERT_TRUE(cmdProfile);
    const HWND firstHwnd = first->m_hWnd;
    EXPECT_NE(std::find(cmdProfile->Windows().begin(), cmdProfile->Windows().end(), firstHwnd),
              cmdProfile->Windows().end());
    first->DestroyWindow();
    EXPECT_EQ(log.back(), "OnDestroyFrame");
    if ((cmdProfile = g_CmdManager->ProfileGetPtr(profile))) {
        EXPECT_EQ(std::find(cmdProfile->Windows().begin(), cmdProfile->Windows().end(), firstHwnd),
                  cmdProfile->Windows().end())
            << "the frame left its command profile";
    }
    t::ProcessEvents();

    log.clear();
    auto* second = new TestFrame(&log);
    second->m_nColorizeBarID = 0xE820;
    ASSERT_TRUE(second->Open(profile, CRect(200, 220, 900, 700)));
    EXPECT_EQ(std::count(log.begin(), log.end(), "LoadBarState:loaded"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "DockBarsDefault"), 0) << "a saved layout replaces the default";

    second->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    EXPECT_FALSE(second->GetColorizeBar()->IsVisible());
    EXPECT_TRUE(second->GetMenuBar()->IsVisible());
    WINDOWPLACEMENT now{};
    now.length = sizeof(now);
    ASSERT_TRUE(second->GetWindowPlacement(&now));
    EXPECT_EQ(CRect(now.rcNormalPosition), CRect(was.rcNormalPosition)) << "placement applied at first activation";

    // Only once: a later activation leaves the window where it is.
    second->MoveWindow(30, 40, 500, 400);
    second->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    ASSERT_TRUE(second->GetWindowPlacement(&now));
    EXPECT_EQ(CRect(now.rcNormalPosition), CRect(30, 40, 530, 440));
    second->DestroyWindow();
}

TEST_F(FrameTest, AFrameWithoutAProfileKeepsNoState)
{
    Steps log;
    auto* frame = new TestFrame(&log);
    ASSERT_TRUE(frame->Open(L""));
    EXPECT_EQ(std::count(log.begin(), log.end(), "DockBarsDefault"), 1);
    EXPECT_FALSE(frame->SaveBarState());
    frame->DestroyWindow();
}

// Records what a command update sets.
class RecordingCmdUI : public CCmdUI {
public:
    int checked = -1;
    int enabled = -1;
    void Enable(BOOL bOn = TRUE) override { enabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck = 1) override { checked = nCheck; }
};

TEST_F(FrameTest, ThemeCommandsSwitchTheThemeAndTheFrameRepaintsInIt)
{
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000)));
    auto* frame = new TestFrame;
    frame->m_bHandleThemeCommands = TRUE;
    ASSERT_TRUE(frame->Open(UniqueProfile("themes")));
    frame->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    // The theme commands joined the profile from the theme tool bar resource.
    EXPECT_TRUE(g_CmdManager->CmdIsRegistered(frame->GetProfileName(), QOR_THEME_OBSIDIAN));

    RecordingCmdUI ui;
    ui.m_nID = QOR_THEME_LUNABLUE;
    EXPECT_TRUE(frame->OnCmdMsg(QOR_THEME_LUNABLUE, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.checked, 0);

    const int erasedBefore = frame->view.erased;
    frame->SendMessage(WM_COMMAND, QOR_THEME_LUNABLUE, 0);
    t::ProcessEvents();
    EXPECT_EQ(QorInstalledThemeId(), QOR_THEME_LUNABLUE);
    EXPECT_EQ(frame->relayouts, 1);
    EXPECT_GT(frame->view.erased, erasedBefore) << "repainted through the theme background";
    COLORREF top = 0, bottom = 0;
    uiframe::ThemeBackgroundColors(top, bottom);
    QImage img = t::Grab(frame->view.m_hWnd);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() - 1).rgb() & 0xFFFFFF, QColor(GetRValue(bottom), GetGValue(bottom), GetBValue(bottom)).rgb() & 0xFFFFFF);
    EXPECT_TRUE(t::SavePng(frame->m_hWnd, OutputPng("frame-lunablue")));

    ui.checked = -1;
    EXPECT_TRUE(frame->OnCmdMsg(QOR_THEME_LUNABLUE, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.checked, 1);

    // The current theme again installs nothing.
    CExtPaintManager* installed = g_PaintManager.GetPM();
    frame->SendMessage(WM_COMMAND, QOR_THEME_LUNABLUE, 0);
    EXPECT_EQ(g_PaintManager.GetPM(), installed);
    EXPECT_EQ(frame->relayouts, 1);

    // Other commands take the framework's way.
    EXPECT_FALSE(frame->OnCmdMsg(ID_FT_HELP, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    frame->DestroyWindow();
}

TEST_F(FrameTest, TheThemeToolBarSwitchesThemesByClick)
{
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000)));
    auto* frame = new TestFrame;
    frame->m_nThemeToolBarResID = IDR_QOR_THEME_SWITCHER_TOOLBAR;
    frame->m_nColorizeBarID = 0xE820;
    ASSERT_TRUE(frame->Open(UniqueProfile("themebar")));
    frame->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    CQorThemeSwitcherToolControlBar* bar = frame->GetThemeBar();
    ASSERT_EQ(bar->GetButtonsCount(), 4);
    EXPECT_TRUE(bar->GetButton(0)->IsPressed()) << "the installed theme is checked";
    const int obsidian = bar->CommandToIndex(QOR_THEME_OBSIDIAN);
    ASSERT_GE(obsidian, 0);
    EXPECT_EQ(bar->GetButton(obsidian)->GetText(), CString(L"Office 2007 R2 Obsidian"));
    EXPECT_TRUE(bar->GetButton(obsidian)->GetIconPtr()) << "the theme's swatch";
    CRect r;
    bar->GetButtonRect(obsidian, &r);
    t::Click(bar->m_hWnd, r.CenterPoint());
    t::ProcessEvents();
    EXPECT_EQ(QorInstalledThemeId(), QOR_THEME_OBSIDIAN);
    EXPECT_TRUE(bar->GetButton(obsidian)->IsPressed());
    EXPECT_FALSE(bar->GetButton(0)->IsPressed());
    EXPECT_EQ(frame->relayouts, 1);
    EXPECT_TRUE(t::SavePng(frame->m_hWnd, OutputPng("frame-obsidian-themebar")));
    frame->DestroyWindow();
}

TEST_F(FrameTest, TheColorizeDialogColourisesTheThemeFromItsSliders)
{
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Silver)));
    auto* frame = new TestFrame;
    frame->m_nColorizeBarID = 0xE820;
    ASSERT_TRUE(frame->Open(UniqueProfile("colorize")));
    frame->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    CDlgThemeColorize* dlg = frame->GetColorizeDialog();
    ASSERT_TRUE(dlg->GetSafeHwnd());
    EXPECT_EQ(dlg->GetParent(), frame->GetColorizeBar());
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(CDlgThemeColorize::SGetID(), IDD_QOR_THEME_COLORIZE);
    CWnd* value = dlg->GetDlgItem(IDC_QOR_COLORIZE_VALUE);
    ASSERT_TRUE(value);
    CRect vr;
    value->GetClientRect(&vr);
    // The thumb sits in the middle (factor 0.5); dragged to the right end.
    t::Drag(value->m_hWnd, vr.CenterPoint(), CPoint(vr.right + 20, vr.CenterPoint().y));
    t::ProcessEvents();
    double h = 0, s = 0, v = 0;
    g_PaintManager->GetHSVFactors(h, s, v);
    EXPECT_DOUBLE_EQ(v, 1.0) << "the thumb at the right end: full value";
    EXPECT_GT(frame->relayouts, 0) << "the frame repainted in the new colours";
    EXPECT_DOUBLE_EQ(h, 0.5);

    CWnd* reset = dlg->GetDlgItem(IDC_QOR_COLORIZE_RESET);
    ASSERT_TRUE(reset);
    t::Click(reset->m_hWnd);
    t::ProcessEvents();
    g_PaintManager->GetHSVFactors(h, s, v);
    EXPECT_DOUBLE_EQ(v, 0.5);
    frame->DestroyWindow();
}

TEST_F(FrameTest, BarCommandsShowAndHideBarsAndLockingKeepsThemLaidOut)
{
    auto* frame = new TestFrame;
    frame->m_nColorizeBarID = 0xE820;
    ASSERT_TRUE(frame->Open(UniqueProfile("barcheck")));
    frame->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    RecordingCmdUI ui;
    ui.m_nID = 0xE820;
    frame->OnUpdateViewControlBarMenu(&ui);
    EXPECT_EQ(ui.checked, 1);
    EXPECT_TRUE(frame->OnViewBarCheck(0xE820));
    EXPECT_FALSE(frame->GetColorizeBar()->IsVisible());
    frame->OnUpdateViewControlBarMenu(&ui);
    EXPECT_EQ(ui.checked, 0);
    EXPECT_TRUE(frame->OnViewBarCheck(0xE820));
    EXPECT_TRUE(frame->GetColorizeBar()->IsVisible());
    EXPECT_FALSE(frame->OnViewBarCheck(0xE8FE)) << "no such bar";

    frame->LockAllBars(true);
    EXPECT_TRUE(frame->AreBarsLocked());
    EXPECT_TRUE(frame->GetMenuBar()->IsVisible());
    frame->LockAllBars(false);
    EXPECT_FALSE(frame->AreBarsLocked());
    frame->DestroyWindow();
}

TEST_F(FrameTest, MenuBarItemsTakeCommandsAndCommandsLeaveTheMenu)
{
    auto* frame = new TestFrame;
    ASSERT_TRUE(frame->Open(UniqueProfile("menubar")));
    frame->ActivateFrame(SW_SHOW);
    t::ProcessEvents();
    CQorFrameMenuControlBar* bar = frame->GetMenuBar();
    HMENU menu = bar->GetMenu();
    ASSERT_TRUE(menu);

    // A top-level pop-up given a command shows that command's icon and still drops its menu.
    EXPECT_FALSE(bar->SetMenuItemCmd(7, ID_FT_NEW));
    ASSERT_TRUE(bar->SetMenuItemCmd(0, ID_FT_NEW));
    EXPECT_EQ(bar->GetButton(0)->GetCmdID(false), ID_FT_NEW);
    EXPECT_TRUE(bar->GetButton(0)->IsAbleToTrackMenu());
    HICON icon = platform::ui::LoadIconResource(kChildIcon, 16, 16);
    ASSERT_TRUE(g_CmdManager->CmdSetIcon(frame->GetProfileName(), ID_FT_NEW, icon, false));
    EXPECT_TRUE(bar->GetButton(0)->GetIconPtr());
    bar->OnUpdateCmdUI(frame, TRUE);
    EXPECT_FALSE(bar->GetButton(0)->IsDisabled()) << "a drop-down stays usable";

    // Items at any depth leave the menu; the bar keeps its item commands.
    EXPECT_TRUE(bar->RemoveItemCmd(ID_FT_REMOVABLE));
    EXPECT_EQ(::GetMenuState(menu, ID_FT_REMOVABLE, MF_BYCOMMAND), UINT(-1));
    EXPECT_FALSE(bar->RemoveItemCmd(ID_FT_REMOVABLE)) << "already gone";
    EXPECT_TRUE(bar->RemoveItemCmd(ID_FT_DEEP, FALSE));
    EXPECT_EQ(::GetMenuState(menu, ID_FT_DEEP, MF_BYCOMMAND), UINT(-1));
    EXPECT_NE(::GetMenuState(menu, ID_FT_NEW, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(bar->GetButton(0)->GetCmdID(false), ID_FT_NEW);
    EXPECT_FALSE(bar->RemoveItemCmd(0));

    // A top-level command item takes its button with it.
    ASSERT_EQ(bar->GetButtonsCount(), 3);
    EXPECT_TRUE(bar->RemoveItemCmd(ID_FT_HELP));
    EXPECT_EQ(bar->GetButtonsCount(), 2);
    EXPECT_TRUE(t::SavePng(frame->m_hWnd, OutputPng("frame-menubar")));
    frame->DestroyWindow();
}

}  // namespace
