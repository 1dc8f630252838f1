// The main window on its own (no server): its tool bars with their buttons,
// pictures and tips, where they dock on a first start, the View menu that
// shows and hides them, the layout kept between runs (and not written in
// report mode), and the coloured status panes.
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baselib/sysinfo/appversion.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "platform/ui/testing.h"
#include "sharedcore/dialogs/zuntracewnd.h"
#include "netlink/protocol/sockmessage.h"
#include "sharedcore/serverlink/agentserverconnect.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/serverviewers.h"
#include "supervisor/shell/supphonebook.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supervisorcommands.h"
#include "supervisor/shell/supstatusbar.h"
#include "uiframe/frame/qorframewnd.h"
#include "uiparts/look/qorcmdmanager.h"

namespace t = platform::ui::testing;
using namespace supcmd;

namespace {

std::string OutputPng(const char* name)
{
    std::filesystem::create_directories(SUPERVISOR_TEST_OUTPUT_DIR);
    return std::string(SUPERVISOR_TEST_OUTPUT_DIR) + "/" + name + ".png";
}

class SupervisorMainFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCurrentAppVersion::GetInstance().InitUserINI();
        ForgetSavedLayout();
    }
    void TearDown() override
    {
        Close();
        ForgetSavedLayout();
    }
    // The registry place of the window's saved bars and placement.
    static CString LayoutKey()
    {
        CString key = uiframe::detail::BarStateCompanyKey() + L"\\Supervisor";
        const CString profile = CQorCmdManager::GetInstance().GetSectionNameProfile();
        if (!profile.IsEmpty())
            key += L"\\" + profile;
        return key + L"\\ControlBars";
    }
    static bool HasSavedLayout()
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, LayoutKey(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }
    static void ForgetSavedLayout()
    {
        ::RegDeleteKey(HKEY_CURRENT_USER, LayoutKey());
        const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
        ::WritePrivateProfileString(L"VOIPINFO", L"AUDIO_VISIBLE", nullptr, ini.GetString());
        ::WritePrivateProfileString(L"WORKFORCE", L"WFMNOTIFICATIONSVISIBLE", nullptr, ini.GetString());
    }

    CMainFrame* Open()
    {
        m_frame = new CMainFrame;
        if (!m_frame->CreateMainWindow()) {
            delete m_frame;
            m_frame = nullptr;
            return nullptr;
        }
        m_window = m_frame->GetSafeHwnd();
        if (m_app.m_nMode & SUP_MODE_INTERACTIVE)
            m_frame->ActivateFrame(SW_SHOW);
        t::ProcessEvents(30);
        return m_frame;
    }
    // Closing the window saves its layout; the window deletes its object.
    void Close()
    {
        if (m_frame != nullptr && ::IsWindow(m_window))
            m_frame->DestroyWindow();
        m_frame = nullptr;
        m_window = nullptr;
    }
    static std::vector<UINT> Buttons(CExtToolControlBar& bar)
    {
        std::vector<UINT> ids;
        for (int i = 0; i < bar.GetButtonsCount(); ++i)
            ids.push_back(bar.GetButtonID(i));
        return ids;
    }
    static POINT ButtonCentre(CExtToolControlBar& bar, int index)
    {
        RECT rect{};
        bar.GetButtonRect(index, &rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Chooses a command of a top-level menu of the menu bar, as the user does.
    void ChooseFromMenu(int topLevel, UINT command)
    {
        CExtToolControlBar* menuBar = m_frame->GetMenuBar();
        t::ChooseInNextPopupMenu(command);
        t::Click(menuBar->GetSafeHwnd(), ButtonCentre(*menuBar, topLevel));
        t::ProcessEvents(30);
        EXPECT_EQ(t::PendingPopupMenuChoices(), 0u);
    }

    CSuperApp m_app;
    CMainFrame* m_frame = nullptr;
    HWND m_window = nullptr;
};

TEST_F(SupervisorMainFrame, AFirstStartShowsTheThreeToolBarsWhereTheyBelong)
{
    ASSERT_NE(Open(), nullptr);
    CExtToolControlBar& builtIn = m_frame->GetBuiltInToolBar();
    CExtToolControlBar& server = m_frame->GetServerToolBar();
    CExtToolControlBar& projects = m_frame->GetProjectsToolBar();
    EXPECT_EQ(Buttons(builtIn), (std::vector<UINT>{ID_REPORT_GENERATOR, ID_TREE_CALLCODE_REPORTS, ID_SEPARATOR,
                                                   ID_AGENTS_STATUS, ID_QUEUES_STATUS, ID_SEPARATOR, ID_MESSAGES}));
    EXPECT_EQ(Buttons(server),
              (std::vector<UINT>{ID_ENABLE_PREDICTIVE, ID_COURTESY_DOWN, ID_BRUTAL_STOP, ID_SEPARATOR, ID_VIEW_LINES,
                                 ID_VIEW_EXTENSIONS, ID_VIEW_CONNECTIONS, ID_SEPARATOR, ID_VIEW_RECORDED_PATHS}));
    EXPECT_EQ(Buttons(projects), (std::vector<UINT>{ID_PROJECT_FILTER}));
    for (CExtToolControlBar* bar : {&builtIn, &server, &projects})
        EXPECT_TRUE(bar->IsVisible()) << bar->GetDlgCtrlID();

    // The built-in bar lies along the top, the server bar down the left side.
    EXPECT_TRUE(builtIn.IsDockedHorizontally());
    EXPECT_FALSE(server.IsDockedHorizontally());
    CRect top, left;
    builtIn.GetWindowRect(&top);
    server.GetWindowRect(&left);
    EXPECT_GE(left.top, top.bottom - 1) << "the left bar starts under the top bars";

    // Every command button has its picture and its tip.
    for (CExtToolControlBar* bar : {&builtIn, &server})
        for (int i = 0; i < bar->GetButtonsCount(); ++i) {
            if (bar->GetButtonID(i) == ID_SEPARATOR)
                continue;
            const CExtCmdIcon* icon = g_CmdManager->WndCmdGetIconPtr(bar->GetSafeHwnd(), bar->GetButtonID(i));
            EXPECT_TRUE(icon != nullptr && !icon->IsEmpty()) << bar->GetButtonID(i);
        }
    EXPECT_EQ(t::ToolTipAt(builtIn.GetSafeHwnd(), ButtonCentre(builtIn, 3)), L"Agents Status");
    // The projects bar holds the project filter bar in its button's place.
    CDlgFilter& filter = m_frame->GetProjectFilter();
    ASSERT_TRUE(::IsWindow(filter.GetSafeHwnd()));
    EXPECT_TRUE(filter.IsWindowVisible());
    EXPECT_EQ(projects.GetButtonCtrl(0), &filter);
    CRect filterRect, projectsRect;
    filter.GetWindowRect(&filterRect);
    projects.GetWindowRect(&projectsRect);
    EXPECT_GT(filterRect.Width(), 100) << "the text and the drop-down button";
    EXPECT_TRUE(CRect().IntersectRect(&filterRect, &projectsRect)) << "inside the bar";
    EXPECT_TRUE(t::SavePng(m_frame->GetSafeHwnd(), OutputPng("supervisor-bars")));
}

TEST_F(SupervisorMainFrame, TheViewMenuHidesAndShowsEachBar)
{
    ASSERT_NE(Open(), nullptr);
    struct Case {
        UINT command;
        CControlBar* bar;
    };
    const Case cases[] = {{ID_VIEW_TOOLBAR, &m_frame->GetBuiltInToolBar()},
                          {ID_VIEW_SERVER_TOOLBAR, &m_frame->GetServerToolBar()},
                          {ID_VIEW_PROJECTS_TOOLBAR, &m_frame->GetProjectsToolBar()},
                          {ID_VIEW_STATUS_BAR, m_frame->GetStatusBar()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ChooseFromMenu(1, c.command);
        EXPECT_FALSE(c.bar->IsVisible());
        ChooseFromMenu(1, c.command);
        EXPECT_TRUE(c.bar->IsVisible());
    }
}

TEST_F(SupervisorMainFrame, TheViewMenuShowsTheLogAndNarrowsTheListsToLoggedInAgents)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(m_frame->GetTraceWindow(), nullptr) << "an interactive run has its log view";
    EXPECT_FALSE(m_frame->GetTraceWindow()->IsWindowVisible());
    ChooseFromMenu(1, ID_LIST_LOG);
    EXPECT_TRUE(m_frame->GetTraceWindow()->IsWindowVisible());
    ChooseFromMenu(1, ID_LIST_LOG);
    EXPECT_FALSE(m_frame->GetTraceWindow()->IsWindowVisible());

    const bool before = m_app.m_bHideUnknownAgents;
    ChooseFromMenu(1, ID_SHOW_ONLY_LOGGED);
    EXPECT_NE(m_app.m_bHideUnknownAgents, before);
    EXPECT_EQ(CSuperApp::GetIniInt(L"Local", L"ShowUnknAgents", -1), m_app.m_bHideUnknownAgents ? 0 : 1)
        << "kept for the next start";
    ChooseFromMenu(1, ID_SHOW_ONLY_LOGGED);
    EXPECT_EQ(m_app.m_bHideUnknownAgents, before);
}

TEST_F(SupervisorMainFrame, TheLayoutComesBackAtTheNextStart)
{
    ASSERT_NE(Open(), nullptr);
    ChooseFromMenu(1, ID_VIEW_SERVER_TOOLBAR);
    ASSERT_FALSE(m_frame->GetServerToolBar().IsVisible());
    m_frame->MoveWindow(20, 30, 640, 420);
    WINDOWPLACEMENT before{};
    before.length = sizeof before;
    m_frame->GetWindowPlacement(&before);
    Close();
    EXPECT_TRUE(HasSavedLayout());
    EXPECT_EQ(CSuperApp::GetIniInt(L"VOIPINFO", L"AUDIO_VISIBLE", -1), 1);
    EXPECT_EQ(CSuperApp::GetIniInt(L"WORKFORCE", L"WFMNOTIFICATIONSVISIBLE", -1), 1);

    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(m_frame->GetServerToolBar().IsVisible());
    EXPECT_TRUE(m_frame->GetBuiltInToolBar().IsVisible());
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    m_frame->GetWindowPlacement(&wp);
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(before.rcNormalPosition));
}

TEST_F(SupervisorMainFrame, ReportModeStaysHiddenAndWritesNoLayout)
{
    m_app.m_nMode = SUP_MODE_REPORT;
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(m_frame->IsWindowVisible());
    Close();
    EXPECT_FALSE(HasSavedLayout());
    EXPECT_EQ(CSuperApp::GetIniInt(L"VOIPINFO", L"AUDIO_VISIBLE", -1), -1);
}

TEST_F(SupervisorMainFrame, StatusPanesShowTheConnectionDatabaseAndJobInTheirColours)
{
    ASSERT_NE(Open(), nullptr);
    CModifyCJStatusBar* bar = m_frame->GetSupStatusBar();
    ASSERT_NE(bar, nullptr);
    using Look = CModifyCJStatusBar::PaneLook;
    struct Case {
        const char* what;
        CModifyCJStatusBar::Inputs in;
        int pane;
        bool changes;
        Look look;
    };
    const Case cases[] = {
        {"connected", {true, 4, false}, 1, true, {L"Connected", RGB(0, 255, 0), RGB(0, 0, 0)}},
        {"not connected", {false, 4, false}, 1, true, {L"Not connected", RGB(255, 100, 100), RGB(255, 200, 200)}},
        {"database connected", {true, 4, false}, 2, true, {L"DB Connected", RGB(0, 255, 0), RGB(0, 0, 0)}},
        {"database down", {true, 8, false}, 2, true, {L"DB Disconnected", RGB(255, 255, 100), RGB(0, 0, 0)}},
        {"database unknown", {true, 2, false}, 2, true, {L"DB Status Unknown", RGB(255, 100, 100), RGB(255, 200, 200)}},
        {"no server, database unknown", {false, 4, false}, 2, true,
         {L"DB Status Unknown", RGB(255, 100, 100), RGB(255, 200, 200)}},
        {"another database state", {true, 16, false}, 2, false, {}},
        {"no job", {true, 4, false}, 3, true, {L"No job", RGB(0, 255, 0), RGB(0, 0, 0)}},
        {"a job", {true, 4, true}, 3, true, {L"Have job", RGB(255, 100, 100), RGB(255, 200, 200)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Look look;
        EXPECT_EQ(bar->ComputeLook(c.pane, c.in, look), c.changes);
        if (c.changes) {
            EXPECT_TRUE(look == c.look) << CStringA(look.text).GetString();
        }
    }

    // Through the bar's messages: the state moves the panes, a state the
    // bar does not know leaves the database pane as it was.
    CModifyCJStatusBar::Inputs state{true, 8, false};
    bar->SetInputs([&] { return state; });
    bar->SendMessage(WMS_STATUSBAR_UPDATE, 0, 0);
    EXPECT_STREQ(m_frame->GetStatusPaneText(ID_INDICATOR_DATABASE).GetString(), L"DB Disconnected");
    state.databaseState = 16;
    bar->SendMessage(WMS_STATUSBAR_UPDATE, 0, 0);
    EXPECT_STREQ(m_frame->GetStatusPaneText(ID_INDICATOR_DATABASE).GetString(), L"DB Disconnected");
    state.jobRunning = true;
    m_frame->SendMessage(WMS_JOB_STATUS, 0, 0);
    EXPECT_STREQ(m_frame->GetStatusPaneText(ID_INDICATOR_JOB).GetString(), L"Have job");
    state.connected = false;
    bar->SendMessage(WMS_STATUSBAR_DB, 9, 0);
    EXPECT_STREQ(m_frame->GetStatusPaneText(ID_INDICATOR_SERVER).GetString(), L"Not connected");
    EXPECT_STREQ(m_frame->GetStatusPaneText(ID_INDICATOR_DATABASE).GetString(), L"DB Status Unknown");
    EXPECT_EQ(bar->GetPaneLook(1).back, RGB(255, 100, 100));
}

TEST(SupervisorMainFrameText, TheEndOfASessionIsDescribedByItsFlags)
{
    EXPECT_STREQ(CMainFrame::DescribeEndSession(0).GetString(), L"Restart or Shutdown!");
    EXPECT_STREQ(CMainFrame::DescribeEndSession(0x80000001).GetString(), L"ENDSESSION_CLOSEAPP,ENDSESSION_LOGOFF,");
    EXPECT_STREQ(CMainFrame::DescribeEndSession(0xC0000001).GetString(),
                 L"ENDSESSION_CLOSEAPP,ENDSESSION_CRITICAL,ENDSESSION_LOGOFF,");
}

TEST(SupervisorMainFrameText, ASavedPlacementIsPulledBackOntoTheScreen)
{
    const RECT screen{0, 0, 1920, 1080};
    struct Case {
        const char* what;
        RECT saved;
        RECT placed;
    };
    const Case cases[] = {
        {"on the screen stays", {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"on a screen to the right that is gone", {2000, 100, 2800, 700}, {1120, 100, 1920, 700}},
        {"above and left", {-500, -300, 300, 300}, {0, 0, 800, 600}},
        {"larger than the screen", {-10, -10, 3000, 2000}, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CRect(CMainFrame::PullOntoScreen(c.saved, screen)), CRect(c.placed));
    }
}

// What a command's update handler says: enabled, and the check mark (-1 for
// none set).
struct CommandState {
    bool enabled = false;
    int check = -1;
};

CommandState StateOf(CMainFrame& frame, UINT id)
{
    class Recorder : public CCmdUI
    {
    public:
        void Enable(BOOL on) override { m_state.enabled = on != FALSE; }
        void SetCheck(int check) override { m_state.check = check; }
        CommandState m_state;
    } recorder;
    recorder.m_nID = id;
    frame.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &recorder, nullptr);
    return recorder.m_state;
}

TEST_F(SupervisorMainFrame, WithoutALogOnTheServerWindowsStayShutAndStationsOpen)
{
    ASSERT_NE(Open(), nullptr);
    for (UINT id : {ID_VIEW_LINES, ID_VIEW_EXTENSIONS, ID_VIEW_CONNECTIONS, ID_MESSAGES, ID_CHANGE_PASSWORD}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(StateOf(*m_frame, id).enabled);
        m_frame->SendMessage(WM_COMMAND, id, 0);
    }
    EXPECT_FALSE(CServerViewers::GetInstance().IsVisible(CServerViewers::CONNECTIONS));
    EXPECT_EQ(m_app.GetMessagesWindow(), nullptr);

    // The stations window needs nobody logged on.
    EXPECT_TRUE(StateOf(*m_frame, ID_STATIONS_DETAILS).enabled);
    bool shown = false;
    t::OnNextModal([&](CWnd* dialog) {
        shown = dialog->GetDlgCtrlID() >= 0;
        static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
    });
    m_frame->SendMessage(WM_COMMAND, ID_STATIONS_DETAILS, 0);
    EXPECT_TRUE(shown);
}

TEST_F(SupervisorMainFrame, NoChildOfTheLeftPaneShowsWithoutItsPage)
{
    ASSERT_NE(Open(), nullptr);
    CQorPageContainer& pages = m_frame->GetPageContainer();
    EXPECT_EQ(m_frame->GetPageNumbers(), (std::vector<int>{SUP_PAGE_STATUS, SUP_PAGE_MONITORING}))
        << "nobody logged on: no administrative page";
    int children = 0;
    for (CWnd* child = pages.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        ++children;
        if (child->IsWindowVisible()) {
            EXPECT_GE(pages.PageFind(child->GetSafeHwnd()), 0) << "a list without a page lies over the pages";
        }
    }
    EXPECT_GE(children, 3);

    // Every shortcut of the open Status page can be seen and clicked.
    CWnd* status = CWnd::FromHandle(pages.PageGetInfo(0)->GetSafePageHwnd());
    auto* shortcuts = dynamic_cast<CExtShortcutListWnd*>(status);
    ASSERT_NE(shortcuts, nullptr);
    ASSERT_EQ(shortcuts->ItemGetCount(), 5);
    CRect client;
    shortcuts->GetClientRect(&client);
    for (LONG item = 0; item < shortcuts->ItemGetCount(); ++item) {
        const CRect rect = shortcuts->ItemGetRect(item);
        EXPECT_TRUE(client.PtInRect(rect.CenterPoint())) << "shortcut " << item;
        EXPECT_EQ(shortcuts->ItemHitTest(rect.CenterPoint()), item);
    }
}

TEST_F(SupervisorMainFrame, LineAndExtensionBroadcastsReachTheOpenViewersUntilTheLinkDrops)
{
    ASSERT_NE(Open(), nullptr);
    CServerViewers& viewers = CServerViewers::GetInstance();
    std::vector<std::pair<int, std::wstring>> sent;
    viewers.SetSender([&](ENUM_NETWORK_MESSAGES message, const CString& body) {
        sent.emplace_back(message, body.GetString());
        return true;
    });
    // Broadcasts come relayed over the link, one reference handed over.
    auto relay = [&](const CSockMessagePtr& message) {
        CSockMessagePtr copy(message);
        m_frame->SendMessage(WMS_RELAYED_BROADCAST, 0, reinterpret_cast<LPARAM>(copy.detach()));
    };
    for (int line : {7, 3}) {
        CLineInputStateBase state;
        state.m_nLineNumber = line;
        state.m_strLineName.Format(L"L%d", line);
        relay(state.FormatMessage());
    }
    CLineInputStateBase changed;
    changed.m_nLineNumber = 7;
    changed.m_strLineName = L"L7";
    changed.m_strScriptCommand = L"PlayFile";
    relay(changed.FormatMessage());
    CExtensionStateBase extension(2001, 1, L"L3", 4, L"", 0, L"AG01", 0);
    relay(CExtensionStateBase::FormatExtensionState(extension, 0));
    ASSERT_EQ(viewers.GetLineStates().GetSize(), 2) << "one state per line, the latest kept";
    EXPECT_EQ(viewers.GetLineStates()[1]->m_strScriptCommand, CString(L"PlayFile"));
    EXPECT_EQ(viewers.GetExtensionStates().GetSize(), 1);

    // Opened later, the lines view shows what is kept; later states go to it.
    ASSERT_TRUE(viewers.Show(CServerViewers::LINES, m_frame));
    CDlgViewLines* lines = viewers.GetLinesView();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetList().GetItemCount(), 2);
    CLineInputStateBase added;
    added.m_nLineNumber = 5;
    relay(added.FormatMessage());
    EXPECT_EQ(lines->GetList().GetItemCount(), 3);

    // Row commands name the line; a reset takes every selected line.
    lines->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    lines->GetList().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    lines->OnPopupCommand(ZUN_LINE_CMD_BLOCK_BOARD, 0);
    lines->OnPopupCommand(ZUN_LINE_CMD_RESET, 0);
    lines->OnPopupCommand(ZUN_LINE_CMD_FORCE_CLOSE, 2);
    const std::wstring s1(1, NETMSG_SEPARATOR1);
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::wstring>>{{NETMSG_USER_BLOCK_LINE, L"3" + s1 + L"1"},
                                                                {NETMSG_USER_DEBUG_RESET_CHANNEL, L"3" + s1 + L"7"},
                                                                {NETMSG_USER_FORCE_CLOSE_CHANNEL, L"7"}}));

    // The link drops: the views and the kept states empty.
    viewers.OnConnectionDown();
    EXPECT_EQ(lines->GetList().GetItemCount(), 0);
    EXPECT_EQ(viewers.GetLineStates().GetSize(), 0);
    EXPECT_EQ(viewers.GetExtensionStates().GetSize(), 0);
    viewers.SetSender({});
    viewers.DestroyAll();
}

TEST(SupervisorProjectFilter, TheBarNamesTheChosenProjectsOrAllOfThem)
{
    const std::vector<CQorProject> three{CQorProject(1, L"Care"), CQorProject(2, L"Collections"),
                                         CQorProject(3, L"Sales")};
    struct Case {
        const char* what;
        std::vector<CQorProject> offered;
        std::map<int, bool> filter;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"every one chosen", three, {{1, true}, {2, true}, {3, true}}, L"<<All Projects>>"},
        {"two chosen, in name order", three, {{3, true}, {1, true}, {2, false}}, L"Care;Sales"},
        {"an empty filter names nothing", three, {}, L""},
        {"nothing offered", {}, {{1, true}}, L"<<All Projects>>"},
        {"a chosen project not offered is not named", {three[0]}, {{1, false}, {9, true}}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(CDlgFilter::ProjectsText(c.offered, c.filter).GetString(), c.text);
    }
}

TEST(SupervisorPhonebook, AnswersGiveTheEntriesOfThreePartsAndTheLockHolder)
{
    const CString s1(NETMSG_SEPARATOR1), s2(NETMSG_SEPARATOR2);
    struct Case {
        const char* what;
        CString body;
        bool read;
        std::vector<std::pair<CString, int>> entries;  // name, owner
        int lockHolder;
    };
    const Case cases[] = {
        {"empty body", L"", false, {}, -1},
        {"a single field is the lock holder", L"7", true, {}, 7},
        {"entries then the holder", L"Ann" + s2 + L"555" + s2 + L"12" + s1 + L"Bob" + s2 + L"556" + s2 + L"-1" + s1 + L"-1",
         true, {{L"Ann", 12}, {L"Bob", -1}}, -1},
        {"two parts skipped, an owner that is no number reads 0",
         L"Ann" + s2 + L"555" + s1 + L"Cy" + s2 + L"557" + s2 + L"x" + s1 + L"3", true, {{L"Cy", 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAgendaNameArray entries;
        int holder = -1;
        EXPECT_EQ(CSupPhonebook::ParsePhonebook(c.body, entries, holder), c.read);
        ASSERT_EQ(static_cast<size_t>(entries.GetSize()), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(entries[static_cast<INT_PTR>(i)].GetName(), c.entries[i].first);
            EXPECT_EQ(entries[static_cast<INT_PTR>(i)].GetAgentID(), c.entries[i].second);
        }
        EXPECT_EQ(holder, c.lockHolder);
    }
}

TEST(SupervisorServerViewers, AKillRequestNamesTheChosenConnectionsButNeverTheSupervisorsOwn)
{
    auto state = [](int id, int type, const wchar_t* name) {
        CSocketStatePtr s(new CSocketState);
        s->m_nConnectionID = id;
        s->m_nConnectionType = type;
        s->m_strName = name;
        return s;
    };
    const CString s1(NETMSG_SEPARATOR1), s2(NETMSG_SEPARATOR2);
    struct Case {
        const char* what;
        std::vector<CSocketStatePtr> chosen;
        CString body;
    };
    const Case cases[] = {
        {"agents", {state(11, 1, L"AG01"), state(12, 1, L"AG02")}, L"4" + s1 + L"11" + s2 + L"12"},
        {"own supervisor link left out", {state(11, 1, L"SUP1"), state(13, 2, L"SUP1"), state(14, 2, L"SUP2")},
         L"4" + s1 + L"11" + s2 + L"14"},
        {"only the own link: nothing to send", {state(13, 2, L"SUP1")}, L""},
        {"nothing chosen", {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSocketStateArraySorted chosen;
        for (const CSocketStatePtr& s : c.chosen)
            chosen.Add(s);
        EXPECT_STREQ(CDlgSocketState::FormatKillBody(4, L"SUP1", chosen).GetString(), c.body.GetString());
    }
}

TEST_F(SupervisorMainFrame, ClosingWithARunningImportJobAsksAndStopsTheJobOnYes)
{
    ASSERT_NE(Open(), nullptr);
    std::vector<std::wstring> questions;
    int answer = IDNO;
    t::SetMessageBoxHandler([&](const t::MessageBoxRequest& request) {
        questions.push_back(request.text);
        return answer;
    });
    m_app.SetImportJobRunning(true);
    m_frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], L"You have an active job. Are you sure you want to close the application?");
    EXPECT_TRUE(::IsWindow(m_window)) << "No keeps the program";
    EXPECT_FALSE(m_app.IsImportJobStopRequested()) << "and the job untouched";

    // Yes: the job is asked to stop and the window closes once it has.
    std::thread worker([this] {
        while (!m_app.IsImportJobStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_app.SetImportJobRunning(false);
    });
    answer = IDYES;
    m_frame->SendMessage(WM_CLOSE);
    worker.join();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(::IsWindow(m_window));
    EXPECT_FALSE(m_app.IsImportJobRunning());
    t::SetMessageBoxHandler({});
    m_frame = nullptr;
}

TEST_F(SupervisorMainFrame, AnEndingSessionClosesTheWindowAndACancelledOneDoesNot)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(m_frame->SendMessage(WM_QUERYENDSESSION, 0, 0x80000000), 1) << "the session may end";
    m_frame->SendMessage(WM_ENDSESSION, 0, 0);
    EXPECT_TRUE(::IsWindow(m_window)) << "the session goes on";
    m_frame->SendMessage(WM_ENDSESSION, 1, 0x80000000);
    EXPECT_FALSE(::IsWindow(m_window));
}

}  // namespace
