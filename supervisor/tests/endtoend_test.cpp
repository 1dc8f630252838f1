// The Supervisor started as a user starts it, against the server double
// (tools/ccserver, scenario mode) and a private centre database: the log-on
// messages in order, the caption, the status panes, the pages the rights
// allow, live agent states in the entity list, and a clean stop. A PNG of
// the main window is saved for a person to look at.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/odbc/database.h"
#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "sharedcore/serverlink/restclient.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "supervisor/maintree/entitylists.h"
#include "supervisor/shell/connectsocket.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/serverviewers.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supervisorcommands.h"
#include "supervisor/shell/supphonebook.h"
#include "supervisor/shell/supsystemsettings.h"
#include "supervisor/shell/suptrunks.h"
#include "testsupport/ccserver.h"
#include "testsupport/centredatabase.h"

namespace t = platform::ui::testing;

namespace {

std::string OutputPng(const char* name)
{
    std::filesystem::create_directories(SUPERVISOR_TEST_OUTPUT_DIR);
    return std::string(SUPERVISOR_TEST_OUTPUT_DIR) + "/" + name + ".png";
}

std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetString());
}

// The server double over the centre database, in scenario mode.
bool StartServer(qortest::CcServer& server, const CString& connect, std::vector<std::string> extra, std::string& failure)
{
    std::vector<std::string> args = {"--db",   Narrow(connect), "--scenario", "--seed", "7", "--tick-ms", "150",
                                     "--inject-notifications"};
    args.insert(args.end(), extra.begin(), extra.end());
    return server.Start(args, failure);
}

// Positions of the received messages in the transcript, in the given order;
// the failing step when one is missing or out of order.
std::string CheckOrder(const std::string& transcript, const std::vector<std::string>& steps)
{
    size_t at = 0;
    for (const std::string& step : steps) {
        const size_t found = transcript.find(step, at);
        if (found == std::string::npos)
            return step;
        at = found;
    }
    return {};
}

class SupervisorEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t::SetMessageBoxHandler([this](const t::MessageBoxRequest& request) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_boxes.push_back(request.text);
            return (request.type & 0xF) == MB_YESNO ? IDYES : IDOK;
        });
    }
    void TearDown() override { t::SetMessageBoxHandler({}); }

    std::vector<std::wstring> Boxes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_boxes;
    }
    bool HasBox(const wchar_t* text)
    {
        for (const std::wstring& box : Boxes())
            if (box.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    static CString Caption(CMainFrame* frame)
    {
        CString caption;
        if (frame != nullptr && frame->GetSafeHwnd())
            frame->GetWindowText(caption);
        return caption;
    }
    // Starts the program against the server with the credentials given.
    static bool Start(CSuperApp& app, const qortest::CcServer& server, const wchar_t* name, const wchar_t* password)
    {
        const std::wstring zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(server.Port());
        const std::wstring user = std::wstring(L"/U") + name;
        const std::wstring pass = std::wstring(L"/P") + password;
        const wchar_t* argv[] = {L"Supervisor", user.c_str(), pass.c_str(), zunip.c_str()};
        app.SetCommandLine(4, argv);
        return app.InitInstance() != FALSE;
    }
    static void Close(CSuperApp& app)
    {
        if (CMainFrame* frame = app.GetMainFrame())
            frame->SendMessage(WM_CLOSE);
        app.ExitInstance();
    }

    std::mutex m_lock;
    std::vector<std::wstring> m_boxes;
};

TEST_F(SupervisorEndToEnd, StartsLogsOnAndShowsTheLiveCentre)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(StartServer(server, connect, {}, failure)) << failure;

    CSuperApp app;
    const std::wstring zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(server.Port());
    const wchar_t* argv[] = {L"Supervisor", L"/USUP1", L"/Psecret", zunip.c_str()};
    app.SetCommandLine(4, argv);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    // Logged on: the caption names the supervisor.
    ASSERT_TRUE(t::WaitFor(
        [&] {
            CString caption;
            frame->GetWindowText(caption);
            return caption.Find(L"Login: SUP1") >= 0;
        },
        20000))
        << server.Transcript();
    CString caption;
    frame->GetWindowText(caption);
    const CString expected = CMainFrame::ComposeCaption(app.m_strVersion, 1, L"SUP1", app.GetExtension());
    EXPECT_STREQ(caption.GetString(), expected.GetString());
    EXPECT_EQ(caption.Find(L"Supervisor Application 1."), 0) << Narrow(caption);

    // The relayed agent states of the scenario fill the entity list.
    auto rows = [&] { return frame->GetEntityList() != nullptr ? frame->GetEntityList()->GetRowCount() : -1; };
    ASSERT_TRUE(t::WaitFor([&] { return rows() >= 3; }, 20000))
        << "rows " << rows() << " list state "
        << (frame->GetEntityList() != nullptr ? frame->GetEntityList()->GetListState() : -1) << " tree nodes "
        << frame->GetTree().GetCount() << "\n"
        << server.Transcript();
    ASSERT_TRUE(t::WaitFor([&] { return server.Transcript().find("recv 301") != std::string::npos; }, 5000));

    const std::string transcript = server.Transcript();
    const std::string missing =
        CheckOrder(transcript, {"recv 157 NETMSG_SUPREQUESTDBCONNSTR 60", "recv 39 NETMSG_SUPER_LOGIN_REQ  |60|SUP1|0|",
                                "recv 306 NETMSG_REQUEST_BROADCAST 1", "recv 309", "recv 167", "recv 246 "
                                "NETMSG_USER_REQUEST_DATA 1",
                                "recv 301"});
    EXPECT_TRUE(missing.empty()) << "missing or out of order: " << missing << "\n" << transcript;
    EXPECT_EQ(transcript.find("secret"), std::string::npos) << "no password on the link";

    // Panes and pages.
    EXPECT_STREQ(frame->GetStatusPaneText(ID_INDICATOR_SERVER).GetString(), L"Connected");
    EXPECT_TRUE(t::WaitFor([&] { return frame->GetStatusPaneText(ID_INDICATOR_DATABASE) == L"DB Connected"; }, 5000))
        << Narrow(frame->GetStatusPaneText(ID_INDICATOR_DATABASE));
    EXPECT_STREQ(frame->GetStatusPaneText(ID_INDICATOR_JOB).GetString(), L"No job");
    EXPECT_GE(frame->GetStatusPaneText(ID_SEPARATOR).Find(L"Success connecting to 127.0.0.1"), 0);
    EXPECT_EQ(frame->GetPageNumbers(), (std::vector<int>{SUP_PAGE_STATUS, SUP_PAGE_ADMIN, SUP_PAGE_MONITORING}))
        << "the full-rights supervisor gets the administrative page";

    // The entity list holds the centre's agents (the data cache's re-load).
    const int seeded = qortest::QueryInt(connect, L"SELECT COUNT(*) FROM Agents WHERE IsDeleted = 0");
    // The first look is the agents folder of the queuing layout.
    ASSERT_NE(frame->GetEntityList(), nullptr);
    EXPECT_EQ(frame->GetEntityList()->GetListState(), LIST_STATE_AGENTS);
    EXPECT_TRUE(t::WaitFor([&] { return rows() == seeded; }, 10000)) << rows() << " rows, " << seeded << " agents";

    // The scenario's queue broadcasts reach the cached queues.
    EXPECT_TRUE(t::WaitFor([&] { return CDataManager::GetInstance().GetQueueStatusStamp() > 0; }, 10000))
        << "no queue broadcast was applied";
    {
        // ... and the lists' counters read them.
        const auto& queueStatus = MListCtrl::GetEnvironment().queueStatus;
        ASSERT_TRUE(queueStatus);
        int shown = 0;
        CDataManager::GetInstance().m_arrVisibleQueues.ForEach([&](const CQueuePtr& queue) {
            CQueueStatusForBroadcast status;
            shown += queueStatus(queue->GetID(), status) ? 1 : 0;
        });
        EXPECT_GT(shown, 0);
    }

    // SUP1 may see the three projects and never chose a filter: all three
    // are selected.
    EXPECT_EQ(CDataManager::GetInstance().m_arrAllowedProjects.size(), 3u);
    EXPECT_EQ(CDataManager::GetInstance().m_arrSelectedProjects.size(), 3u);
    // The cache's own writes go over the program's open connection, and
    // its audit rows name the supervisor.
    ASSERT_NE(qorCache::GetDatabase(), nullptr);
    EXPECT_TRUE(qorCache::GetDatabase()->IsOpen());
    EXPECT_EQ(qorCache::GetSupervisorName(), CString(L"SUP1"));

    // The settings read at log-on take their fail-over part from the server
    // once the REST connection is known.
    EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find("rest GET v1/failovers 200") != std::string::npos; },
                           10000));

    // The filter bar says so; its drop-down lists the three, ticked. A tick
    // taken off a project takes it out of the selection and the bar's text.
    CDlgFilter& filter = frame->GetProjectFilter();
    EXPECT_TRUE(t::WaitFor([&] { return filter.GetText() == L"<<All Projects>>"; }, 5000)) << Narrow(filter.GetText());
    ASSERT_EQ(filter.GetOfferedProjects().size(), 3u);
    filter.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILTER_DROPDOWN, BN_CLICKED), 0);
    ASSERT_NE(filter.GetPopup(), nullptr);
    CListCtrl& ticks = filter.GetPopup()->GetList();
    ASSERT_EQ(ticks.GetItemCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(ticks.GetCheck(row)) << row;
    ticks.SetCheck(0, FALSE);
    EXPECT_FALSE(CDataManager::GetInstance().IsProjectSelected(filter.GetOfferedProjects()[0].GetID()));
    EXPECT_TRUE(t::WaitFor([&] { return CDataManager::GetInstance().m_arrSelectedProjects.size() == 2u; }, 10000));
    const CString rest = CString(filter.GetOfferedProjects()[1].GetName().c_str()) + L";" +
                         filter.GetOfferedProjects()[2].GetName().c_str();
    EXPECT_STREQ(filter.GetText().GetString(), rest.GetString());
    ticks.SetCheck(0, TRUE);
    EXPECT_TRUE(t::WaitFor([&] { return CDataManager::GetInstance().m_arrSelectedProjects.size() == 3u; }, 10000));
    EXPECT_STREQ(filter.GetText().GetString(), L"<<All Projects>>");
    filter.ClosePopup();

    // The folder tree beside the list shows the queuing layout: the centre's
    // queues with the agents serving them.
    CMTreeCtrl& tree = frame->GetTree();
    EXPECT_EQ(tree.GetLayout(), MTREE_LAYOUT_QUEUING);
    EXPECT_TRUE(t::WaitFor([&] { return tree.GetCount() > 2; }, 10000))
        << tree.GetCount() << " nodes";
    EXPECT_TRUE(tree.IsWindowVisible());

    // A state changes live: some row shows a logged-in state, its state cell
    // in the centre's colours for that state.
    MListCtrl* list = frame->GetEntityList();
    bool stateColoured = false;
    for (int i = 0; i < list->GetRowCount() && !stateColoured; ++i) {
        const CAgentPtr agent = list->GetAgent(i);
        if (!agent || agent->GetAgentStatus() <= 2)
            continue;
        EXPECT_FALSE(list->GetCellText(i, 1002).IsEmpty());
        DWORD stateText = 0, stateBack = 0;
        ASSERT_TRUE(CSupervisorSystemSettings::GetInstance().GetAgentStatusColors(agent->GetAgentStatus(), stateText,
                                                                                  stateBack));
        COLORREF text = 1, back = 1;
        ASSERT_TRUE(MListCtrl::GetEnvironment().statusColors(agent->GetAgentStatus(), text, back));
        EXPECT_EQ(text, stateText);
        EXPECT_EQ(back, stateBack);
        stateColoured = true;
    }
    EXPECT_TRUE(stateColoured) << "no logged-in agent in the list";
    COLORREF untouched = 7, untouchedBack = 7;
    EXPECT_FALSE(MListCtrl::GetEnvironment().statusColors(0, untouched, untouchedBack)) << "not logged in: no colours";
    EXPECT_TRUE(Boxes().empty()) << Narrow(CString(Boxes().front().c_str()));

    // The agents status window, from its tool bar button: the agents that
    // are not supervisors, a logged-in agent's state in the settings' colours.
    CExtToolControlBar& tools = frame->GetBuiltInToolBar();
    const int statusButton = tools.CommandToIndex(supcmd::ID_AGENTS_STATUS);
    ASSERT_GE(statusButton, 0);
    CRect button;
    tools.GetButtonRect(statusButton, &button);
    t::Click(tools.GetSafeHwnd(), button.CenterPoint());
    ASSERT_TRUE(t::WaitFor([&] { return frame->GetAgentsStatus().IsVisible(); }, 5000));
    CAgentListCtrl& statusList = frame->GetAgentsStatus().GetWindow()->GetList();
    const int supervisors = qortest::QueryInt(connect, L"SELECT COUNT(*) FROM Agents WHERE IsDeleted = 0 AND SupervisorRights >= 0");
    EXPECT_TRUE(t::WaitFor([&] { return statusList.GetItemCount() == seeded - supervisors; }, 5000))
        << statusList.GetItemCount() << " rows";
    bool coloured = false;
    for (int row = 0; row < statusList.GetItemCount() && !coloured; ++row) {
        CAgentListCtrl::ItemPtr agent;
        if (!statusList.GetListItem(row, agent) || agent->GetAgentStatus() <= 2)
            continue;
        DWORD text = 1, back = 1;
        ASSERT_TRUE(CSupervisorSystemSettings::GetInstance().GetAgentStatusColors(static_cast<int>(agent->GetAgentStatus()), text, back));
        COLORREF cellText = 0, cellBack = 0;
        ASSERT_TRUE(statusList.OnGetSubItemDataColors(agent, AGENT_STATUS_COLUMN_STATUS, cellText, cellBack));
        EXPECT_EQ(cellText, text);
        EXPECT_EQ(cellBack, back);
        coloured = true;
    }
    EXPECT_TRUE(coloured) << "no logged-in agent in the status window";
    t::ProcessEvents(50);
    EXPECT_TRUE(t::SavePng(frame->GetAgentsStatus().GetWindow()->GetSafeHwnd(), OutputPng("supervisor-agents-status")));
    t::Click(tools.GetSafeHwnd(), button.CenterPoint());
    EXPECT_FALSE(frame->GetAgentsStatus().IsVisible()) << "the button hides it again";

    // The server tool bar's stop, confirmed, reaches the server.
    CExtToolControlBar& serverBar = frame->GetServerToolBar();
    serverBar.GetButtonRect(serverBar.CommandToIndex(supcmd::ID_BRUTAL_STOP), &button);
    t::Click(serverBar.GetSafeHwnd(), button.CenterPoint());
    EXPECT_TRUE(HasBox(L"For sure you want to stop the engine ?"));
    EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find("recv 256 NETMSG_SERVER_STOP_DIALOGIC 1") !=
                                        std::string::npos; }, 5000))
        << server.Transcript();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_boxes.clear();
    }

    // "Admin Tools", "System Settings...": the centre's settings, read fresh,
    // in their window (closed here without saving).
    bool settingsShown = false;
    t::OnNextModal([&](CWnd* dialog) {
        settingsShown = true;
        static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
    });
    CExtToolControlBar* menuBar = frame->GetMenuBar();
    menuBar->GetButtonRect(4, &button);
    t::ChooseInNextPopupMenu(32924);
    t::Click(menuBar->GetSafeHwnd(), button.CenterPoint());
    EXPECT_TRUE(t::WaitFor([&] { return settingsShown; }, 10000));
    EXPECT_TRUE(Boxes().empty());

    // The chat window was made at log-on, hidden; the Messages command shows
    // it, it asks the server whom the supervisor may write to, and the answer
    // reaches it.
    CDlgMessages* chat = app.GetMessagesWindow();
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, supcmd::ID_MESSAGES, 0);
    EXPECT_TRUE(chat->IsWindowVisible());
    EXPECT_TRUE(t::WaitFor([&] { return chat->GetOwnSupervisorID() != -1; }, 5000)) << server.Transcript();
    EXPECT_NE(server.Transcript().find("recv 173"), std::string::npos);
    frame->SendMessage(WM_COMMAND, supcmd::ID_MESSAGES, 0);
    EXPECT_FALSE(chat->IsWindowVisible());

    // The server tool bar's viewers open, each once, on the live link.
    for (UINT id : {supcmd::ID_VIEW_CONNECTIONS, supcmd::ID_VIEW_LINES, supcmd::ID_VIEW_EXTENSIONS}) {
        SCOPED_TRACE(id);
        frame->SendMessage(WM_COMMAND, id, 0);
        EXPECT_TRUE(CServerViewers::GetInstance().IsVisible(CMainFrame::ViewerOfCommand(id)));
    }
    EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find("recv 309") != server.Transcript().rfind("recv 309"); },
                           5000))
        << "the viewers' broadcast interests go to the server";
    EXPECT_TRUE(t::SavePng(CServerViewers::GetInstance().GetConnectionsView()->GetSafeHwnd(),
                           OutputPng("supervisor-connections")));

    // "Routes...": the centre's routing rules, read at log-on, in their window;
    // the command again hides it.
    frame->SendMessage(WM_COMMAND, supcmd::ID_ROUTES, 0);
    CDlgTrunks* routes = CSupTrunks::GetInstance().GetWindow();
    ASSERT_NE(routes, nullptr);
    EXPECT_TRUE(routes->IsWindowVisible());
    const int rules = qortest::QueryInt(connect, L"SELECT COUNT(*) FROM Trunks");
    EXPECT_EQ(app.GetTrunks().GetSize(), rules);
    EXPECT_EQ(routes->GetList().GetItemCount(), rules);
    t::ProcessEvents(30);
    EXPECT_TRUE(t::SavePng(routes->GetSafeHwnd(), OutputPng("supervisor-routes")));
    frame->SendMessage(WM_COMMAND, supcmd::ID_ROUTES, 0);
    EXPECT_FALSE(routes->IsWindowVisible());

    // "Queues Bindings..." and "Pause Bindings..." open the editors of the
    // entity worked on: with a folder selected, the group of all agents when
    // the centre has it, else the supervisor's own agent.
    T_BindingEntity worked;
    ASSERT_TRUE(frame->GetSelectedBindingEntity(worked));
    EXPECT_TRUE(worked == T_BindingEntity(-1, BIND_ENTITY_GROUP) || worked == T_BindingEntity(1, BIND_ENTITY_AGENT));
    frame->SendMessage(WM_COMMAND, supcmd::ID_QUEUES_BINDINGS, 0);
    EXPECT_NE(CDlgNewAgBindingsContainer::GetInstance().FindEditor(worked), nullptr);
    frame->SendMessage(WM_COMMAND, supcmd::ID_PAUSES_BINDINGS, 0);
    EXPECT_NE(CDlgNewPauseBindingsContainer::GetInstance().FindEditor(T_BindingEntity(1, BIND_ENTITY_AGENT)), nullptr);
    EXPECT_TRUE(Boxes().empty());

    // "Global Phonebook...": the shared phone book, known to the link's
    // answers while it is open.
    bool phonebookShown = false;
    t::OnNextModal([&](CWnd* dialog) {
        phonebookShown = CSupPhonebook::GetWindow() == dialog;
        static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, supcmd::ID_GLOBAL_PHONEBOOK, 0);
    EXPECT_TRUE(phonebookShown);
    EXPECT_EQ(CSupPhonebook::GetWindow(), nullptr);

    // A change on the server reaches the program through the long poll.
    CString endpoint;
    endpoint.Format(L"127.0.0.1:%d", server.Port());
    qorRestFullShare::CRestRequestData note("POST", L"v1/notifications",
                                            R"({"Type":"Update","Data":{"ID":7,"URL":"v1/queues/7","Type":"Queue"}})");
    ASSERT_EQ(qorRestFullShare::RestFullRequest(
                  note, qorRestFullShare::CRestAppData(endpoint, false, CString(), CString(), "c3VwOnJlc3Q="))
                  .get()
                  ->GetHttpCode(),
              201);
    EXPECT_TRUE(t::WaitFor([&] { return frame->GetNotificationCount() >= 1; }, 10000)) << server.Transcript();

    t::ProcessEvents(50);
    EXPECT_TRUE(t::SavePng(frame->GetSafeHwnd(), OutputPng("supervisor-main")));

    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    app.ExitInstance();
    EXPECT_FALSE(app.GetConnection());
}

struct RefusalCase {
    const char* what;
    std::vector<std::string> serverArgs;
    const wchar_t* name;
    const wchar_t* password;
    const wchar_t* box;          // the message the user is shown
    const char* lastMessage;     // the last message the server received
    const char* neverReceived;   // nothing of this kind reaches the server
};

TEST_F(SupervisorEndToEnd, RefusedLogOnsTellTheUserAndGoNoFurther)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const RefusalCase cases[] = {
        {"wrong password", {}, L"SUP1", L"wrong", L"Wrong name or passwd", "recv 157", "recv 39"},
        {"agent without the supervising right", {}, L"AG01", L"agent", L"You do not have permission", "recv 157",
         "recv 39"},
        {"database settings refused (235)", {"--reject-db"}, L"SUP1", L"secret", L"The database is not available",
         "send 235", "recv 39"},
        {"log-on refused (41)", {"--min-version", "99.0.0"}, L"SUP1", L"secret", L"99.0.0 or later is required",
         "send 41", "recv 246"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_boxes.clear();
        }
        qortest::CcServer server;
        std::string failure;
        ASSERT_TRUE(StartServer(server, connect, c.serverArgs, failure)) << failure;
        CSuperApp app;
        ASSERT_TRUE(Start(app, server, c.name, c.password));
        EXPECT_TRUE(t::WaitFor([&] { return HasBox(c.box); }, 20000)) << server.Transcript();
        EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find(c.lastMessage) != std::string::npos; }, 5000));
        EXPECT_EQ(server.Transcript().find(c.neverReceived), std::string::npos) << server.Transcript();
        EXPECT_LT(Caption(app.GetMainFrame()).Find(L"Login:"), 0) << Narrow(Caption(app.GetMainFrame()));
        Close(app);
    }
}

TEST_F(SupervisorEndToEnd, ADroppedLinkIsConnectedAgainAndLogsOnSilently)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(StartServer(server, connect, {"--drop-after", "301"}, failure)) << failure;
    CSuperApp app;
    ASSERT_TRUE(Start(app, server, L"SUP1", L"secret"));
    // The server drops the link at the end of the first log-on; the program
    // connects again on its own and logs on without asking.
    auto count = [&](const std::string& what) {
        const std::string transcript = server.Transcript();
        size_t n = 0;
        for (size_t at = transcript.find(what); at != std::string::npos; at = transcript.find(what, at + 1))
            ++n;
        return n;
    };
    ASSERT_TRUE(t::WaitFor([&] { return count("recv 301") >= 2; }, 30000)) << server.Transcript();
    EXPECT_GE(count("recv 157"), 2u);
    EXPECT_GE(count("recv 39 "), 2u);
    EXPECT_TRUE(Boxes().empty());
    Close(app);
}

// The program itself: the switches it takes, and what it says about them.
TEST(SupervisorProgram, HelpAndUnknownSwitchesPrintTheSwitches)
{
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Supervisor";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    struct Case {
        const char* arg;
        int exitCode;
    };
    for (const Case c : {Case{"--help", 0}, Case{"/Bogus", 2}}) {
        const std::string command = program.string() + " " + c.arg + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.arg;
        EXPECT_NE(out.find("/ZUNIP="), std::string::npos) << out;
        EXPECT_NE(out.find("/U<name>"), std::string::npos) << out;
    }
}

}  // namespace
