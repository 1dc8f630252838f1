// The kit's bars in a frame, driven by real clicks: tool buttons that send
// commands or drop menus, a control standing in a tool bar, the menu bar,
// status panes with tooltips and a panel bar's caption buttons.
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>

#include <string>
#include <vector>

#include "uitest.h"
#include "platform/ui/profuis.h"
#include "../src/framework.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT IDR_EXTBARS_MENU = 22100;
constexpr UINT ID_EB_OPEN = 22101;
constexpr UINT ID_EB_SAVE = 22102;
constexpr UINT ID_EB_PRINT = 22103;
constexpr UINT ID_EB_CHOICE_A = 22104;
constexpr UINT ID_EB_CHOICE_B = 22105;
constexpr UINT ID_EB_SEARCH = 22106;
constexpr UINT ID_EB_PANE_SERVER = 22107;
constexpr UINT ID_EB_TOOLBAR = 0xE800;
constexpr UINT ID_EB_PANEL = 0xE830;
constexpr UINT ID_EB_MENUBAR = 0xE810;
constexpr UINT ID_EB_EDIT = 22110;

void RegisterExtBarResources(HINSTANCE module)
{
    platform::ui::RegisterStrings(module, platform::ui::kLangEnglish,
                                  {{ID_EB_OPEN, L"Opens a file\nOpen"},
                                   {ID_EB_SAVE, L"Saves the file\nSave"},
                                   {ID_EB_PRINT, L"Prints\nPrint"},
                                   {ID_EB_SEARCH, L"Search\nSearch"},
                                   {ID_EB_PANE_SERVER, L"Server"}});
    using platform::ui::MenuItemTemplate;
    platform::ui::RegisterMenu(
        module,
        platform::ui::MenuTemplate{IDR_EXTBARS_MENU,
                                   {MenuItemTemplate{L"&File",
                                                     0,
                                                     MF_POPUP,
                                                     {MenuItemTemplate{L"&Open", ID_EB_OPEN},
                                                      MenuItemTemplate{L"&Save", ID_EB_SAVE}}},
                                    MenuItemTemplate{L"&Choose",
                                                     0,
                                                     MF_POPUP,
                                                     {MenuItemTemplate{L"Choice &A", ID_EB_CHOICE_A},
                                                      MenuItemTemplate{L"Choice &B", ID_EB_CHOICE_B}}}}});
}
const platform::ui::ResourceRegistrar g_extBarResources("platformui_tests_extbars", &RegisterExtBarResources);

// A panel bar without the options-menu button.
class TwoButtonPanel : public CExtPanelControlBar {
public:
    void OnNcAreaButtonsReinitialize() override
    {
        if (NcButtons_GetCount() > 0)
            return;
        NcButtons_Add(new CExtBarNcAreaButtonClose(this));
        NcButtons_Add(new CExtBarNcAreaButtonAutoHide(this));
    }
};

class ExtFrame : public CFrameWnd {
public:
    CExtToolControlBar m_tools;
    TwoButtonPanel m_panel;
    CEdit m_panelEdit;
    CExtStatusControlBar m_status;
    std::vector<UINT> commands;
    bool printEnabled = true;

    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT buttons[] = {ID_EB_OPEN, ID_SEPARATOR, ID_EB_SAVE, ID_EB_PRINT};
        static const UINT panes[] = {ID_SEPARATOR, ID_EB_PANE_SERVER};
        if (!m_tools.Create(L"Tools", this, ID_EB_TOOLBAR) || !m_tools.SetButtons(buttons, 4))
            return -1;
        if (!m_panel.Create(L"Panel", this, ID_EB_PANEL, WS_CHILD | WS_VISIBLE | CBRS_LEFT))
            return -1;
        if (!m_panelEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 60), &m_panel, ID_EB_EDIT))
            return -1;
        if (!m_status.Create(this) || !m_status.SetIndicators(panes, 2))
            return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_panel, AFX_IDW_DOCKBAR_LEFT);
        return 0;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        UINT id = LOWORD(wParam);
        if (id >= ID_EB_OPEN && id <= ID_EB_SEARCH && id != ID_EB_CHOICE_A && id != ID_EB_CHOICE_B) {
            commands.push_back(id);
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    // The choices have a handler, so their menu items are enabled.
    void OnChoice(UINT id) { commands.push_back(id); }
    void OnUpdatePrint(CCmdUI* ui) { ui->Enable(printEnabled); }
    void OnUpdateOpen(CCmdUI* ui) { ui->Enable(TRUE); }
    void OnUpdateSave(CCmdUI* ui) { ui->Enable(TRUE); }
    void OnPanelToggle() { CExtControlBar::DoFrameBarCheckCmd(this, ID_EB_PANEL); }
    void OnUpdatePanelToggle(CCmdUI* ui) { CExtControlBar::DoFrameBarCheckUpdate(this, ui); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ExtFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_EB_CHOICE_A, ID_EB_CHOICE_B, &ExtFrame::OnChoice)
    ON_UPDATE_COMMAND_UI(ID_EB_PRINT, &ExtFrame::OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_EB_OPEN, &ExtFrame::OnUpdateOpen)
    ON_UPDATE_COMMAND_UI(ID_EB_SAVE, &ExtFrame::OnUpdateSave)
    ON_COMMAND(ID_EB_PANEL, &ExtFrame::OnPanelToggle)
    ON_UPDATE_COMMAND_UI(ID_EB_PANEL, &ExtFrame::OnUpdatePanelToggle)
END_MESSAGE_MAP()

// Records the state a CCmdUI update leaves.
class CheckState : public CCmdUI {
public:
    void Enable(BOOL bOn) override { enabled = bOn; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    BOOL enabled = -1;
    int checked = -1;
};

class ExtBarsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        frame = new ExtFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"Bars", WS_OVERLAPPEDWINDOW, CRect(40, 40, 700, 500)));
        hwnd = frame->m_hWnd;
        frame->ShowWindow(SW_SHOW);
        t::ProcessEvents(20);
    }
    void TearDown() override
    {
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
        UiTest::TearDown();
    }
    static POINT Center(const CRect& r) { return POINT{r.left + r.Width() / 2, r.top + r.Height() / 2}; }
    POINT ButtonCenter(CExtToolControlBar& bar, int index)
    {
        CRect r;
        bar.GetButtonRect(index, &r);
        return Center(r);
    }
    // A menu with one pop-up holding the two choices.
    static HMENU ChoiceMenu()
    {
        HMENU menu = ::CreateMenu();
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuW(popup, MF_STRING, ID_EB_CHOICE_A, L"A");
        ::AppendMenuW(popup, MF_STRING, ID_EB_CHOICE_B, L"B");
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"POPUP");
        return menu;
    }
    ExtFrame* frame = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(ExtBarsTest, ToolButtonsLieInARowAndAClickSendsTheCommandToTheFrame)
{
    CExtToolControlBar& bar = frame->m_tools;
    ASSERT_EQ(bar.GetButtonsCount(), 4);
    EXPECT_EQ(bar.CommandToIndex(ID_EB_SAVE), 2);
    EXPECT_TRUE(bar.GetButton(1)->IsSeparator());
    EXPECT_EQ(bar.GetButton(0)->GetText(), CString(L"Open"));
    CRect r0, r2, r3;
    bar.GetButtonRect(0, &r0);
    bar.GetButtonRect(2, &r2);
    bar.GetButtonRect(3, &r3);
    EXPECT_GT(r0.Width(), 0);
    EXPECT_LT(r0.right, r2.left);  // the separator lies between them
    EXPECT_EQ(r2.right, r3.left);
    EXPECT_EQ(r2.top, r3.top);

    // Each button tells its command's tip.
    EXPECT_EQ(t::ToolTipAt(bar.m_hWnd, ButtonCenter(bar, 2)), L"Save");
    EXPECT_EQ(t::ToolTipAt(bar.m_hWnd, ButtonCenter(bar, 3)), L"Print");
    EXPECT_EQ(t::ToolTipAt(bar.m_hWnd, ButtonCenter(bar, 1)), L"");

    t::Click(bar.m_hWnd, ButtonCenter(bar, 2));
    t::Click(bar.m_hWnd, ButtonCenter(bar, 0));
    // A click on the separator does nothing.
    t::Click(bar.m_hWnd, ButtonCenter(bar, 1));
    EXPECT_EQ(frame->commands, (std::vector<UINT>{ID_EB_SAVE, ID_EB_OPEN}));
}

TEST_F(ExtBarsTest, AButtonDisabledByItsUpdateHandlerIgnoresClicks)
{
    CExtToolControlBar& bar = frame->m_tools;
    frame->printEnabled = false;
    bar.OnUpdateCmdUI(frame, TRUE);
    EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);
    t::Click(bar.m_hWnd, ButtonCenter(bar, 3));
    EXPECT_TRUE(frame->commands.empty());

    frame->printEnabled = true;
    bar.OnUpdateCmdUI(frame, TRUE);
    EXPECT_FALSE(bar.GetButtonStyle(3) & TBBS_DISABLED);
    t::Click(bar.m_hWnd, ButtonCenter(bar, 3));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EB_PRINT});
}

TEST_F(ExtBarsTest, AButtonWithAMenuDropsItAndTheChoiceGoesToTheFrame)
{
    CExtToolControlBar& bar = frame->m_tools;
    CRect before;
    bar.GetButtonRect(0, &before);
    ASSERT_TRUE(bar.SetButtonMenu(0, ChoiceMenu()));
    CRect after;
    bar.GetButtonRect(0, &after);
    EXPECT_EQ(after.Width(), before.Width() + CExtBarButton::DropDownArrowWidth());
    EXPECT_TRUE(bar.GetButton(0)->IsAbleToTrackMenu());

    t::ChooseInNextPopupMenu(ID_EB_CHOICE_B);
    t::Click(bar.m_hWnd, ButtonCenter(bar, 0));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EB_CHOICE_B});
    EXPECT_EQ(bar.GetMenuTrackingButton(), -1);
}

TEST_F(ExtBarsTest, ASeparatedDropDownOpensOnlyFromItsArrow)
{
    CExtToolControlBar& bar = frame->m_tools;
    ASSERT_TRUE(bar.SetButtonMenu(2, ChoiceMenu(), TRUE, TRUE));
    bar.GetButton(2)->SetSeparatedDropDown(true);
    CRect r;
    bar.GetButtonRect(2, &r);
    // The main part sends the button's own command...
    t::Click(bar.m_hWnd, POINT{r.left + 4, r.top + r.Height() / 2});
    // ...the arrow drops the menu.
    t::ChooseInNextPopupMenu(ID_EB_CHOICE_A);
    t::Click(bar.m_hWnd, Center(bar.GetButton(2)->DropDownRect()));
    EXPECT_EQ(frame->commands, (std::vector<UINT>{ID_EB_SAVE, ID_EB_CHOICE_A}));
}

TEST_F(ExtBarsTest, SetButtonMenuRefusesWhatCannotDropDown)
{
    CExtToolControlBar& bar = frame->m_tools;
    HMENU flat = ::CreateMenu();  // no pop-up in it
    ::AppendMenuW(flat, MF_STRING, ID_EB_CHOICE_A, L"A");
    EXPECT_FALSE(bar.SetButtonMenu(0, flat, TRUE, FALSE));
    EXPECT_FALSE(bar.SetButtonMenu(1, ChoiceMenu()));  // a separator
    EXPECT_FALSE(bar.SetButtonMenu(9, ChoiceMenu()));  // no such button
    EXPECT_TRUE(bar.SetButtonMenu(0, flat, FALSE, TRUE));  // the menu itself drops
    EXPECT_EQ(bar.GetButtonMenu(0), flat);
}

TEST_F(ExtBarsTest, AControlStandsInItsButtonsPlaceAndTakesInput)
{
    CExtToolControlBar& bar = frame->m_tools;
    CEdit search;
    ASSERT_TRUE(search.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 120, 16), &bar, ID_EB_SEARCH));
    ASSERT_TRUE(bar.InsertButton(1, ID_SEPARATOR, FALSE));
    ASSERT_TRUE(bar.InsertButton(2, ID_EB_SEARCH, FALSE));
    ASSERT_TRUE(bar.InsertButton(3, ID_SEPARATOR));
    ASSERT_TRUE(bar.SetButtonCtrl(2, &search));
    EXPECT_EQ(bar.GetButtonCtrl(2), &search);

    CRect button, edit;
    bar.GetButtonRect(2, &button);
    search.GetWindowRect(&edit);
    bar.ScreenToClient(&edit);
    EXPECT_EQ(edit, button);
    EXPECT_EQ(edit.Width(), 120);
    CRect next;
    bar.GetButtonRect(4, &next);
    EXPECT_GT(next.left, edit.right);

    t::Click(search.m_hWnd);
    t::TypeText(L"ann");
    CString text;
    search.GetWindowText(text);
    EXPECT_EQ(text, CString(L"ann"));
    // The click went to the control, not to a button.
    EXPECT_TRUE(frame->commands.empty());

    // A control of another window cannot stand in the bar.
    CEdit stranger;
    ASSERT_TRUE(stranger.Create(WS_CHILD, CRect(0, 0, 50, 16), frame, 22199));
    EXPECT_FALSE(bar.SetButtonCtrl(0, &stranger));
    EXPECT_FALSE(bar.SetButtonCtrl(1, &search));  // a separator

    // Removing the button hides the control it carried and closes the gap.
    ASSERT_TRUE(bar.RemoveButton(2, TRUE));
    EXPECT_FALSE(search.IsWindowVisible());
    EXPECT_EQ(bar.GetButtonsCount(), 6);
    EXPECT_EQ(bar.CommandToIndex(ID_EB_SEARCH), -1);
}

TEST_F(ExtBarsTest, AControlThatGoesFirstLeavesTheBarWorking)
{
    CExtToolControlBar& bar = frame->m_tools;
    {
        CEdit box;
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 16), &bar, ID_EB_SEARCH));
        ASSERT_TRUE(bar.InsertButton(0, ID_EB_SEARCH));
        ASSERT_TRUE(bar.SetButtonCtrl(0, &box, true));
    }
    // The box's window went with its object; its button measures as a plain one.
    bar.RecalcLayout();
    bar.OnUpdateCmdUI(frame, TRUE);
    t::Click(bar.m_hWnd, ButtonCenter(bar, 3));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EB_SAVE});
    EXPECT_TRUE(bar.RemoveButton(0));
}

TEST_F(ExtBarsTest, AHiddenButtonGivesUpItsPlace)
{
    CExtToolControlBar& bar = frame->m_tools;
    CRect save, print;
    bar.GetButtonRect(2, &save);
    bar.SetButtonStyle(2, bar.GetButtonStyle(2) | TBBS_HIDDEN);
    bar.GetButtonRect(3, &print);
    EXPECT_EQ(print.left, save.left);
    t::Click(bar.m_hWnd, Center(print));
    bar.SetButtonStyle(2, bar.GetButtonStyle(2) & ~TBBS_HIDDEN);
    t::Click(bar.m_hWnd, ButtonCenter(bar, 2));
    EXPECT_EQ(frame->commands, (std::vector<UINT>{ID_EB_PRINT, ID_EB_SAVE}));
}

TEST_F(ExtBarsTest, ABarDockedAtTheSideStacksItsButtons)
{
    CExtToolControlBar& bar = frame->m_tools;
    EXPECT_TRUE(bar.IsDockedHorizontally());
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    t::ProcessEvents(10);
    EXPECT_FALSE(bar.IsDockedHorizontally());
    CRect r0, r2, r3;
    bar.GetButtonRect(0, &r0);
    bar.GetButtonRect(2, &r2);
    bar.GetButtonRect(3, &r3);
    EXPECT_EQ(r3.top, r2.bottom);
    EXPECT_EQ(r3.left, r2.left);
    EXPECT_EQ(r3.Width(), r2.Width());  // the column's width
    EXPECT_LT(r0.bottom, r2.top);
    CSize size = bar.CalcFixedLayout(FALSE, FALSE);
    EXPECT_GT(size.cy, size.cx);
    t::Click(bar.m_hWnd, Center(r3));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EB_PRINT});

    // Back in a row.
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    t::ProcessEvents(10);
    bar.GetButtonRect(3, &r3);
    bar.GetButtonRect(2, &r2);
    EXPECT_EQ(r3.left, r2.right);
}

TEST_F(ExtBarsTest, RemoveButtonShiftsTheRestAndRefusesBadIndexes)
{
    CExtToolControlBar& bar = frame->m_tools;
    EXPECT_FALSE(bar.RemoveButton(-1, FALSE));
    EXPECT_FALSE(bar.RemoveButton(4, FALSE));
    ASSERT_TRUE(bar.RemoveButton(0, FALSE));
    ASSERT_TRUE(bar.RemoveButton(0, TRUE));
    EXPECT_EQ(bar.GetButtonsCount(), 2);
    EXPECT_EQ(bar.CommandToIndex(ID_EB_SAVE), 0);
    t::Click(bar.m_hWnd, ButtonCenter(bar, 0));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EB_SAVE});
}

TEST_F(ExtBarsTest, StatusPanesShowTheirTextsAndTips)
{
    CExtStatusControlBar& status = frame->m_status;
    ASSERT_EQ(status.GetCount(), 2);
    EXPECT_EQ(status.GetPaneText(1), CString(L"Server"));
    status.SetPaneText(1, L"Connected");
    status.SetTipText(1, L"The server connection.");
    EXPECT_EQ(status.GetTipText(1), CString(L"The server connection."));
    EXPECT_EQ(status.GetTipText(5), CString());
    QStatusBar* sb = platform::ui::detail::StatusBarWidget(status.m_hWnd);
    ASSERT_NE(sb, nullptr);
    bool shown = false;
    for (QLabel* label : sb->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Connected"))
            shown = label->toolTip() == QStringLiteral("The server connection.");
    EXPECT_TRUE(shown);
}

TEST_F(ExtBarsTest, APanelHostsItsChildUnderTheCaptionWithinItsMargins)
{
    TwoButtonPanel& panel = frame->m_panel;
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_EQ(panel.NcButtons_GetCount(), 2);
    panel.OnNcAreaButtonsReinitialize();  // buttons are made once
    EXPECT_EQ(panel.NcButtons_GetCount(), 2);
    CRect client, child;
    panel.GetClientRect(&client);
    frame->m_panelEdit.GetWindowRect(&child);
    panel.ScreenToClient(&child);
    EXPECT_EQ(child.top, panel.GetCaptionHeight() + panel.m_rcMargins.top);
    EXPECT_EQ(child.left, panel.m_rcMargins.left);
    EXPECT_EQ(child.right, client.right - panel.m_rcMargins.right);
    EXPECT_EQ(child.bottom, client.bottom - panel.m_rcMargins.bottom);
}

TEST_F(ExtBarsTest, ThePanelsCloseButtonHidesItAndTheFrameCommandShowsItAgain)
{
    TwoButtonPanel& panel = frame->m_panel;
    CheckState state;
    state.m_nID = ID_EB_PANEL;
    state.DoUpdate(frame, FALSE);
    EXPECT_EQ(state.checked, 1);

    // The auto-hide button only switches the mode.
    t::Click(panel.m_hWnd, Center(panel.NcButtons_GetAt(1)->m_rc));
    EXPECT_TRUE(panel.AutoHideModeGet());
    EXPECT_TRUE(panel.IsVisible());

    t::Click(panel.m_hWnd, Center(panel.NcButtons_GetAt(0)->m_rc));
    t::ProcessEvents();
    EXPECT_FALSE(panel.IsVisible());
    state.DoUpdate(frame, FALSE);
    EXPECT_EQ(state.checked, 0);

    frame->SendMessage(WM_COMMAND, ID_EB_PANEL);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_FALSE(CExtControlBar::DoFrameBarCheckCmd(frame, 0xE8FF));
}

TEST_F(ExtBarsTest, TheCaptionsMenuButtonShowsAndHidesTheFramesBars)
{
    CExtPanelControlBar second;
    ASSERT_TRUE(second.Create(L"Second", frame, 0xE831, WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    frame->DockControlBar(&second, AFX_IDW_DOCKBAR_RIGHT);
    ASSERT_EQ(second.NcButtons_GetCount(), 3);
    // The frame's captioned bars are listed with their ids as commands;
    // choosing the panel hides it.
    t::ChooseInNextPopupMenu(ID_EB_PANEL);
    t::Click(second.m_hWnd, Center(second.NcButtons_GetAt(2)->m_rc));
    t::ProcessEvents();
    EXPECT_FALSE(frame->m_panel.IsVisible());
    EXPECT_TRUE(second.IsVisible());
    second.DestroyWindow();
}

// A panel that must stay where it was put.
class FixedPanel : public CExtPanelControlBar {
public:
    bool OnConstructDockSiteControlBarPopupMenu(CExtPopupMenuWnd*) const override { return false; }
    bool _DraggingIsEnabled() const override { return false; }
    bool _CanDockLTRB() const override { return false; }
    bool _FloatStateChangingIsEnabled() const override { return false; }
    bool _NcMenuButtonIsEnabled() const override { return false; }
    bool _ClosingIsEnabled() const override { return false; }
    bool _AutoHidingIsEnabled() const override { return false; }
};

TEST_F(ExtBarsTest, ABarThatAnswersNoToTheDockingQuestionsCannotBeMovedClosedOrFloated)
{
    FixedPanel fixed;
    CExtPanelControlBar free;
    ASSERT_TRUE(fixed.Create(L"Fixed", frame, 0xE832, WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    ASSERT_TRUE(free.Create(L"Free", frame, 0xE833, WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    frame->DockControlBar(&fixed, AFX_IDW_DOCKBAR_RIGHT);
    frame->DockControlBar(&free, AFX_IDW_DOCKBAR_RIGHT);
    t::ProcessEvents();
    auto* fixedDock = qobject_cast<QDockWidget*>(platform::ui::detail::State(fixed.m_hWnd)->widget);
    auto* freeDock = qobject_cast<QDockWidget*>(platform::ui::detail::State(free.m_hWnd)->widget);
    ASSERT_TRUE(fixedDock && freeDock);
    EXPECT_FALSE(fixedDock->features() & QDockWidget::DockWidgetMovable);
    EXPECT_FALSE(fixedDock->features() & QDockWidget::DockWidgetFloatable);
    EXPECT_EQ(fixedDock->allowedAreas(), Qt::RightDockWidgetArea) << "its own side only";
    EXPECT_EQ(fixed.NcButtons_GetCount(), 0) << "no close, auto-hide or menu button";
    EXPECT_TRUE(freeDock->features() & QDockWidget::DockWidgetMovable);
    EXPECT_EQ(freeDock->allowedAreas(), Qt::AllDockWidgetAreas);
    EXPECT_EQ(free.NcButtons_GetCount(), 3);
    fixed.DestroyWindow();
    free.DestroyWindow();
}

TEST_F(ExtBarsTest, TheMenuBarDropsTheMenusPopUps)
{
    CExtMenuControlBar menuBar;
    ASSERT_TRUE(menuBar.Create(L"Menu", frame, ID_EB_MENUBAR));
    ASSERT_TRUE(menuBar.LoadMenuBar(IDR_EXTBARS_MENU));
    t::ProcessEvents(10);
    ASSERT_EQ(menuBar.GetButtonsCount(), 2);
    EXPECT_EQ(menuBar.GetButton(0)->GetText(), CString(L"File"));
    EXPECT_EQ(menuBar.GetButton(1)->GetText(), CString(L"Choose"));
    EXPECT_EQ(platform::ui::detail::FrameMenuBar(frame->m_hWnd), nullptr);

    t::ChooseInNextPopupMenu(ID_EB_CHOICE_A);
    t::Click(menuBar.m_hWnd, ButtonCenter(menuBar, 1));
    t::ChooseInNextPopupMenu(ID_EB_SAVE);
    t::Click(menuBar.m_hWnd, ButtonCenter(menuBar, 0));
    EXPECT_EQ(frame->commands, (std::vector<UINT>{ID_EB_CHOICE_A, ID_EB_SAVE}));
    EXPECT_FALSE(menuBar.LoadMenuBar(22199));  // no such menu: the bar keeps its buttons
    EXPECT_EQ(menuBar.GetButtonsCount(), 2);
    menuBar.DestroyWindow();
}

// Records the commands that reach a plain window.
class CommandRecorder : public CWnd {
public:
    std::vector<UINT> got;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        got.push_back(LOWORD(wParam));
        return TRUE;
    }
};

TEST_F(ExtBarsTest, AToolBarOutsideAFrameSendsItsCommandsToItsParent)
{
    CommandRecorder host;
    ASSERT_TRUE(host.CreateEx(0, L"AfxWnd", L"Host", WS_POPUP | WS_VISIBLE, 10, 10, 400, 200, nullptr, nullptr));
    CExtToolControlBar bar;
    ASSERT_TRUE(bar.Create(L"Inner", &host, 1001, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
    static const UINT ids[] = {ID_EB_OPEN, ID_EB_SAVE};
    ASSERT_TRUE(bar.SetButtons(ids, 2));
    // The owner places the bar at the size it asks for.
    CSize want = bar.CalcFixedLayout(FALSE, TRUE);
    bar.SetWindowPos(nullptr, 0, 0, want.cx, want.cy, SWP_NOZORDER);
    t::ProcessEvents();
    CRect r;
    bar.GetButtonRect(1, &r);
    EXPECT_LE(r.right, want.cx);
    EXPECT_LE(r.bottom, want.cy);
    t::Click(bar.m_hWnd, ButtonCenter(bar, 1));
    EXPECT_EQ(host.got, std::vector<UINT>{ID_EB_SAVE});
    bar.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ExtBarsTest, TheBarStateIsSavedAndLoadedBack)
{
    LPCWSTR company = L"Software\\QorTests", product = L"ExtBars", profile = L"Main";
    ASSERT_TRUE(CExtControlBar::ProfileBarStateSave(frame, company, product, profile));
    frame->ShowControlBar(&frame->m_panel, FALSE, FALSE);
    frame->ShowControlBar(&frame->m_tools, FALSE, FALSE);
    ASSERT_FALSE(frame->m_panel.IsVisible());

    WINDOWPLACEMENT saved{}, wp{};
    ASSERT_TRUE(frame->GetWindowPlacement(&saved));
    ASSERT_TRUE(CExtControlBar::ProfileBarStateLoad(frame, company, product, profile, &wp));
    EXPECT_TRUE(frame->m_panel.IsVisible());
    EXPECT_TRUE(frame->m_tools.IsVisible());
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(saved.rcNormalPosition));

    // Only the kinds of bars asked for are restored.
    frame->ShowControlBar(&frame->m_panel, FALSE, FALSE);
    frame->ShowControlBar(&frame->m_tools, FALSE, FALSE);
    ASSERT_TRUE(CExtControlBar::ProfileBarStateLoad(frame, company, product, profile, nullptr, true, false));
    EXPECT_TRUE(frame->m_tools.IsVisible());
    EXPECT_FALSE(frame->m_panel.IsVisible());

    // Nothing saved, or a placement that does not read back: nothing applied.
    EXPECT_FALSE(CExtControlBar::ProfileBarStateLoad(frame, company, product, L"Other"));
    CString key = CString(company) + L"\\" + product + L"\\" + profile + L"\\ControlBars";
    HKEY h = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    const wchar_t bad[] = L"10,20,x";
    ::RegSetValueExW(h, L"FramePlacement", 0, REG_SZ, reinterpret_cast<const BYTE*>(bad), sizeof bad);
    ::RegCloseKey(h);
    EXPECT_FALSE(CExtControlBar::ProfileBarStateLoad(frame, company, product, profile));
    EXPECT_FALSE(frame->m_panel.IsVisible());
}

}  // namespace

namespace {

constexpr UINT kInnerBarDialog = 22150;
constexpr int kInnerBarId = 1020;

void RegisterInnerBarDialog(HINSTANCE module)
{
    platform::ui::DialogTemplate d;
    d.id = kInnerBarDialog;
    d.caption = L"Inner bar";
    d.cx = 200;
    d.cy = 80;
    d.items = {
        {.className = L"ProfUIS-ControlBar", .id = kInnerBarId, .x = 0, .y = 0, .cx = 200, .cy = 16},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 143, .y = 59, .cx = 50, .cy = 14},
    };
    platform::ui::RegisterDialog(module, d);
}
const platform::ui::ResourceRegistrar g_innerBarResources("platformui_tests_innerbar", &RegisterInnerBarDialog);

class InnerBarDialog : public CDialog {
public:
    InnerBarDialog() : CDialog(kInnerBarDialog, nullptr) {}
    CExtToolControlBar m_bar;
    std::vector<UINT> commands;
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kInnerBarId, m_bar);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_EB_OPEN || LOWORD(wParam) == ID_EB_SAVE) {
            commands.push_back(LOWORD(wParam));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

TEST_F(ExtBarsTest, AToolBarInADialogTemplateIsBoundByDataExchange)
{
    InnerBarDialog dlg;
    ASSERT_TRUE(dlg.Create(kInnerBarDialog, nullptr));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(kInnerBarId)->m_hWnd), &dlg.m_bar);
    ASSERT_TRUE(dlg.m_bar.InsertButton(-1, ID_EB_OPEN));
    ASSERT_TRUE(dlg.m_bar.InsertButton(-1, ID_EB_SAVE));
    t::ProcessEvents();
    CRect r;
    dlg.m_bar.GetButtonRect(1, &r);
    t::Click(dlg.m_bar.m_hWnd, Center(r));
    EXPECT_EQ(dlg.commands, std::vector<UINT>{ID_EB_SAVE});
    dlg.DestroyWindow();
}

}  // namespace

TEST_F(ExtBarsTest, TheMenuBarKeepsARowOfItsOwnAboveWideToolBars)
{
    // Six top-level menus and a tool bar wider than the frame: the tool bars
    // must not take the menu bar's width and push menus behind its chevron.
    HMENU menu = ::CreateMenu();
    for (LPCWSTR title : {L"&File", L"&Edit", L"&View", L"&Reports", L"&Database", L"&Help"}) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuW(popup, MF_STRING, ID_EB_CHOICE_A, L"A");
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    CExtMenuControlBar menuBar;
    ASSERT_TRUE(menuBar.Create(L"Menu", frame, ID_EB_MENUBAR));
    ASSERT_TRUE(menuBar.SetMenuHandle(menu));
    std::vector<UINT> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(i % 3 == 2 ? ID_EB_PRINT : ID_EB_SAVE);
    CExtToolControlBar wide;
    ASSERT_TRUE(wide.Create(L"Wide", frame, ID_EB_TOOLBAR + 1));
    ASSERT_TRUE(wide.SetButtons(many.data(), static_cast<int>(many.size())));
    frame->DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&wide, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    t::ProcessEvents(20);

    CRect menuRect, wideRect, toolsRect, client;
    menuBar.GetWindowRect(&menuRect);
    wide.GetWindowRect(&wideRect);
    frame->m_tools.GetWindowRect(&toolsRect);
    EXPECT_LE(menuRect.bottom, wideRect.top);
    EXPECT_LE(menuRect.bottom, toolsRect.top);
    menuBar.GetClientRect(&client);
    ASSERT_EQ(menuBar.GetButtonsCount(), 6);
    for (int i = 0; i < 6; ++i) {
        CRect r;
        menuBar.GetButtonRect(i, &r);
        SCOPED_TRACE(i);
        EXPECT_FALSE(r.IsRectEmpty());
        EXPECT_LE(r.right, client.right);
    }
    // The last menu still drops its pop-up from a real click.
    t::ChooseInNextPopupMenu(ID_EB_CHOICE_A);
    t::Click(menuBar.m_hWnd, ButtonCenter(menuBar, 5));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_EB_CHOICE_A});

    // A place below the tool bars' row starts a row of its own.
    CRect below(wideRect.left, wideRect.bottom + 2, wideRect.left + 100, wideRect.bottom + 30);
    frame->DockControlBar(&frame->m_tools, AFX_IDW_DOCKBAR_TOP, &below);
    frame->RecalcLayout();
    t::ProcessEvents(20);
    wide.GetWindowRect(&wideRect);
    frame->m_tools.GetWindowRect(&toolsRect);
    EXPECT_GE(toolsRect.top, wideRect.bottom);
    EXPECT_TRUE(frame->m_tools.IsVisible());

    wide.DestroyWindow();
    menuBar.DestroyWindow();
    ::DestroyMenu(menu);
}
