// The report run: the task queue waits for every start-up stage, runs its
// tasks one after another and abandons one that overruns its time; the run's
// four tasks reach the main window in order and end with the window closed,
// also when the monitor file cannot be opened; and the program itself, run
// with /R against the server double, logs on, runs them and closes alone.
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baselib/runtime/commandprocessor.h"
#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "supervisor/shell/backtasks.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"
#include "testsupport/ccserver.h"
#include "testsupport/centredatabase.h"

namespace t = platform::ui::testing;

namespace {

// A task that records its start and stays running until told.
class ScriptedTask : public CZunBackTask
{
public:
    ScriptedTask(std::vector<std::string>& started, const char* name, BOOL starts)
        : m_started(started), m_name(name), m_starts(starts)
    {
    }
    BOOL StartTask() override
    {
        CZunBackTask::StartTask();
        m_started.push_back(m_name);
        return m_starts;
    }
    BOOL IsRunning() override { return m_running ? TRUE : FALSE; }
    // As if the task had started that long ago.
    void Age(DWORD ms) { m_dwStartTick -= ms; }
    bool m_running = true;

private:
    std::vector<std::string>& m_started;
    std::string m_name;
    BOOL m_starts;
};

void Add(CZunBackTaskProcessor& queue, const boost::intrusive_ptr<CZunBackTask>& task)
{
    queue.SendCommand(CMD_BACKTASK_ADD, task.get());
}

TEST(SupervisorBackTasks, NoTaskStartsWhileAnyStartUpStageIsOutstanding)
{
    for (DWORD done : {0x0u, 0x1u, 0x3u, 0x7u, 0xBu, 0xEu}) {
        SCOPED_TRACE(done);
        boost::intrusive_ptr<CZunBackTaskProcessor> queue(new CZunBackTaskProcessor);
        std::vector<std::string> started;
        Add(*queue, new ScriptedTask(started, "first", TRUE));
        queue->ClearNotReady(done);
        for (int tick = 0; tick < 3; ++tick)
            queue->CheckRunTasks();
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(queue->GetWaitingCount(), 1u);
        queue->ClearNotReady(0xF);
        queue->CheckRunTasks();
        EXPECT_EQ(started, std::vector<std::string>{"first"});
    }
}

TEST(SupervisorBackTasks, TasksRunInTurnAndOneThatOverrunsIsAbandoned)
{
    boost::intrusive_ptr<CZunBackTaskProcessor> queue(new CZunBackTaskProcessor);
    queue->ClearNotReady(0xF);
    queue->SetTimeout(5000);
    std::vector<std::string> started;
    boost::intrusive_ptr<ScriptedTask> slow(new ScriptedTask(started, "slow", TRUE));
    boost::intrusive_ptr<ScriptedTask> refused(new ScriptedTask(started, "refused", FALSE));
    boost::intrusive_ptr<ScriptedTask> last(new ScriptedTask(started, "last", TRUE));
    Add(*queue, slow);
    Add(*queue, refused);
    Add(*queue, last);
    // The first starts as it is added; the others wait behind it.
    EXPECT_EQ(started, std::vector<std::string>{"slow"});
    queue->CheckRunTasks();
    EXPECT_EQ(queue->GetRunningTask(), slow);
    // Past its time it is given up; a task that does not start is passed
    // over in the same turn.
    slow->Age(6000);
    queue->CheckRunTasks();
    EXPECT_EQ(started, (std::vector<std::string>{"slow", "refused", "last"}));
    EXPECT_EQ(queue->GetRunningTask(), last);
    EXPECT_EQ(queue->GetWaitingCount(), 0u);
    // A task that ended is let go at the next turn.
    last->m_running = false;
    queue->CheckRunTasks();
    EXPECT_FALSE(queue->GetRunningTask());
}

TEST(SupervisorBackTasks, WithoutATimeLimitARunningTaskIsWaitedFor)
{
    boost::intrusive_ptr<CZunBackTaskProcessor> queue(new CZunBackTaskProcessor);
    queue->ClearNotReady(0xF);
    std::vector<std::string> started;
    boost::intrusive_ptr<ScriptedTask> stuck(new ScriptedTask(started, "stuck", TRUE));
    Add(*queue, stuck);
    Add(*queue, new ScriptedTask(started, "next", TRUE));
    stuck->Age(3600000);
    queue->CheckRunTasks();
    EXPECT_EQ(started, std::vector<std::string>{"stuck"});
}

// A stand-in for the main window: it answers the tasks' requests as the
// frame does and notes what reached it.
class TaskWindow : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WMS_CONTROL_MONITORS || message == WMS_LOAD_EXPORTED_MONITOR) {
            CString seen;
            seen.Format(L"%X:%d", message, message == WMS_CONTROL_MONITORS ? static_cast<int>(lParam) : -1);
            m_seen.push_back(seen);
        }
        if (message == WM_CLOSE) {
            m_seen.push_back(L"close");
            return 0;
        }
        if (HandleBackTaskMessage(GetSafeHwnd(), message, wParam, lParam))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<CString> m_seen;
};

TEST(SupervisorBackTasks, AReportRunWhoseMonitorCannotOpenStillEndsWithTheWindowClosed)
{
    TaskWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"tasks", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CZunBackTask::SetTargetWindow(window.GetSafeHwnd());
    boost::intrusive_ptr<CCommandProcessor> thread(new CCommandProcessor(0, CString(L"tasks"), INFINITE, FALSE));
    ASSERT_FALSE(thread->StartProcessor(2000).IsFailed());

    ASSERT_TRUE(QueueReportTasks(thread.get(), 5000, L"/nonexistent/report.qmon", L"/tmp/report-out.csv"));
    // Nothing goes to the window before the program is up.
    t::ProcessEvents(1500);
    EXPECT_TRUE(window.m_seen.empty());
    BackTaskStageDone(BACKTASK_WAIT_CONNECTION | BACKTASK_WAIT_LOGIN | BACKTASK_WAIT_DATABASE_CACHE);
    t::ProcessEvents(1200);
    EXPECT_TRUE(window.m_seen.empty());
    BackTaskStageDone(BACKTASK_WAIT_REST_ENTITIES);

    EXPECT_TRUE(t::WaitFor([&] { return !window.m_seen.empty() && window.m_seen.back() == L"close"; }, 20000));
    const std::vector<CString> expected = {L"817D:1", L"817B:-1", L"817D:2", L"817D:0", L"close"};
    EXPECT_EQ(window.m_seen, expected);

    CZunBackTaskProcessor::ReleaseInstance();
    CZunBackTask::SetTargetWindow(nullptr);
    thread->StopProcessor(2000);
    window.DestroyWindow();
}

TEST(SupervisorReportRun, TheProgramLogsOnRunsItsTasksAndClosesByItself)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", platform::WideToUtf8(connect.GetString()), "--scenario", "--seed", "7"},
                             failure))
        << failure;
    std::vector<std::wstring> boxes;
    t::SetMessageBoxHandler([&](const t::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    });
    CSuperApp app;
    const std::wstring zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(server.Port());
    const wchar_t* argv[] = {L"Supervisor", L"/R", L"/USUP1", L"/Psecret", zunip.c_str(), L"/T20",
                             L"/O/tmp/supervisor-report.csv", L"missing-report.qmon"};
    app.SetCommandLine(static_cast<int>(std::size(argv)), argv);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    HWND frame = app.GetMainFrame()->GetSafeHwnd();
    // No user: the window never shows.
    EXPECT_FALSE(::IsWindowVisible(frame));
    EXPECT_TRUE(t::WaitFor([&] { return !::IsWindow(frame); }, 60000)) << server.Transcript();
    // The tasks waited for the whole log-on.
    EXPECT_NE(server.Transcript().find("recv 301"), std::string::npos) << server.Transcript();
    app.ExitInstance();
    t::SetMessageBoxHandler({});
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
