// The service host and its command line: debug mode on the caller's thread,
// a real run under the dispatcher with the manager's notification socket
// played by the test, and the installation commands against the manager
// double.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <boost/intrusive_ptr.hpp>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "baselib/security/qorscmservice.h"
#include "baselib/security/qorservice.h"
#include "testsupport/recordingsink.h"
#include "baselib/tests/service_test_bus.h"
#include "platform/thread.h"
#include "platform/uiservice.h"
#include "platform/winerror.h"

namespace {

using Clock = std::chrono::steady_clock;

class TestService : public CQorService
{
public:
    explicit TestService(const wchar_t* name = L"qor-test") : CQorService(name, L"Test service") {}

    BOOL initializeResult = TRUE;
    BOOL runResult = TRUE;
    std::atomic<DWORD> debugThread{0};
    std::atomic<int> loops{0};

    BOOL InitializeService() override { return initializeResult ? CQorService::InitializeService() : FALSE; }
    BOOL RunNormalService() override { return runResult ? CQorService::RunNormalService() : FALSE; }
    void RunDebugService() override
    {
        debugThread = ::GetCurrentThreadId();
        CQorService::RunDebugService();
    }
    void ServiceLoop() override { ++loops; }

    void SetDescription(const CString& text) { m_strDescription = text; }
};

bool HasLine(const qortest::RecordingSink& sink, const wchar_t* text, DWORD level = 0)
{
    for (const auto& line : sink.Lines())
        if (line.GetFormattedMessage().Find(text) != -1 && (level == 0 || line.GetLogLevel() == level))
            return true;
    return false;
}

// The manager's end of the notification socket.
class NotifySocket
{
public:
    NotifySocket()
    {
        m_path = m_folder.Path() / "notify";
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_path.c_str());
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::setenv("NOTIFY_SOCKET", m_path.c_str(), 1);
    }
    ~NotifySocket()
    {
        ::unsetenv("NOTIFY_SOCKET");
        ::close(m_fd);
    }
    bool Bound() const { return m_bound; }

    // Reads messages until one contains `text`; false after the time-out.
    bool WaitFor(const std::string& text, int timeoutMs = 10000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const std::string& message : m_messages)
                if (message.find(text) != std::string::npos)
                    return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0)
                m_messages.emplace_back(buffer, static_cast<size_t>(n));
        }
    }
    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    qortest::TempFolder m_folder;
    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_bound = false;
    std::vector<std::string> m_messages;
};

// Message boxes go to a list instead of the terminal.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        platform::SetUiMessageSink([this](std::wstring_view, std::wstring_view text) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_texts.emplace_back(text);
        });
    }
    ~MessageBoxes() { platform::SetUiMessageSink({}); }
    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts;
    }

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_texts;
};

}  // namespace

TEST(QorService, DebugModeRunsOnTheCallersThreadWithoutReports)
{
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
    TestService service;
    service.SetWriterLog(sink.get());
    EXPECT_EQ(CQorService::sm_lpService, &service);
    EXPECT_EQ(service.ReportStatusToSCM(SERVICE_RUNNING, 0, 0, 0, 0), CQorError(static_cast<DWORD>(0x8007139F)));
    EXPECT_EQ(service.GetCurrentState(), SERVICE_STOPPED);
    service.Debug();
    EXPECT_EQ(service.debugThread.load(), ::GetCurrentThreadId());
    EXPECT_TRUE(HasLine(*sink, L"Attempting to initialize an empty service!", LOG_LEVEL_WARNING));
    EXPECT_TRUE(HasLine(*sink, L"Attempting to debug an empty service!", LOG_LEVEL_WARNING));
    EXPECT_TRUE(HasLine(*sink, L"Attempting to finalize an empty service!", LOG_LEVEL_WARNING));
    EXPECT_TRUE(HasLine(*sink, L"Running debug mode for service: 'qor-test'"));
    EXPECT_FALSE(HasLine(*sink, L"RegisterCtrlHandler failed!"));
}

TEST(QorService, RunsUnderTheDispatcherAndFollowsControls)
{
    NotifySocket manager;
    ASSERT_TRUE(manager.Bound());
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
    TestService service;
    service.SetWriterLog(sink.get());
    CQorError result;
    std::thread dispatcher([&] { result = service.Run(); });

    ASSERT_TRUE(manager.WaitFor("READY=1"));
    EXPECT_TRUE(manager.WaitFor("STATUS=Running (state 4, accepts 0x3"));
    // While starting, nothing is accepted.
    EXPECT_TRUE(manager.WaitFor("STATUS=Starting (state 2, accepts 0x0"));
    EXPECT_TRUE(HasLine(*sink, L"Attempting to run an empty service!", LOG_LEVEL_WARNING));

    ASSERT_TRUE(QorServicePostControl(128));
    ASSERT_TRUE(QorServicePostControl(SERVICE_CONTROL_PAUSE));
    EXPECT_TRUE(manager.WaitFor("STATUS=Paused (state 7"));
    EXPECT_TRUE(HasLine(*sink, L"User defined request: 128"));
    EXPECT_TRUE(HasLine(*sink, L"SCM event: PAUSE (2)"));
    ASSERT_TRUE(QorServicePostControl(SERVICE_CONTROL_CONTINUE));
    EXPECT_TRUE(manager.WaitFor("STATUS=Continuing (state 5"));
    ASSERT_TRUE(QorServicePostControl(SERVICE_CONTROL_STOP));
    dispatcher.join();
    EXPECT_TRUE(result.IsSuccess()) << CStringA(result.GetDisplayName()).GetString();
    EXPECT_TRUE(manager.WaitFor("STOPPING=1"));
    EXPECT_TRUE(manager.WaitFor("STATUS=Stopped (state 1, accepts 0x3, exit 0/0)"));
    EXPECT_TRUE(HasLine(*sink, L"Stopped service: 'qor-test'"));
    EXPECT_GT(service.loops.load(), 0);
    // The dispatcher is free again.
    EXPECT_FALSE(QorServicePostControl(SERVICE_CONTROL_STOP));
}

TEST(QorService, FailedStartsReportTheirExitCodes)
{
    struct {
        BOOL initialize;
        BOOL run;
        const char* status;
        const wchar_t* line;
    } const cases[] = {
        {FALSE, TRUE, "STATUS=Stopped (state 1, accepts 0x3, exit 1066/22)", L"InitializeService failed!"},
        {TRUE, FALSE, "STATUS=Stopped (state 1, accepts 0x3, exit 1066/0)", L"RunNormalService failed!"},
    };
    for (const auto& c : cases) {
        NotifySocket manager;
        ASSERT_TRUE(manager.Bound());
        boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
        TestService service;
        service.SetWriterLog(sink.get());
        service.initializeResult = c.initialize;
        service.runResult = c.run;
        EXPECT_TRUE(service.Run().IsSuccess());
        EXPECT_TRUE(manager.WaitFor(c.status)) << c.status;
        EXPECT_TRUE(HasLine(*sink, c.line, LOG_LEVEL_ERROR));
    }
}

TEST(QorService, RunOutsideTheManagerFails)
{
    ::unsetenv("NOTIFY_SOCKET");
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
    TestService service;
    service.SetWriterLog(sink.get());
    const CQorError result = service.Run();
    EXPECT_TRUE(result.IsFailed());
    EXPECT_TRUE(HasLine(*sink, L"StartServiceCtrlDispatcher failed -", LOG_LEVEL_ERROR));
}

TEST(QorServiceCommandLine, SwitchesSelectTheCommand)
{
    struct {
        std::vector<const wchar_t*> switches;
        int command;
        BOOL silent;
    } const cases[] = {
        {{}, CQorServiceCommandLineInfo::CMD_RUN, FALSE},
        {{L"INSTALL"}, CQorServiceCommandLineInfo::CMD_INSTALL, FALSE},
        {{L"install"}, CQorServiceCommandLineInfo::CMD_INSTALL, FALSE},
        {{L"i"}, CQorServiceCommandLineInfo::CMD_INSTALL, FALSE},
        {{L"s", L"i"}, CQorServiceCommandLineInfo::CMD_INSTALL, TRUE},
        {{L"i", L"S"}, CQorServiceCommandLineInfo::CMD_INSTALL, TRUE},
        {{L"i", L"u"}, CQorServiceCommandLineInfo::CMD_UNINSTALL, FALSE},
        {{L"x"}, CQorServiceCommandLineInfo::CMD_RUN, FALSE},
        {{L"?"}, CQorServiceCommandLineInfo::CMD_HELP, FALSE},
        {{L"StopService"}, CQorServiceCommandLineInfo::CMD_STOP, FALSE},
        {{L"start"}, CQorServiceCommandLineInfo::CMD_START, FALSE},
        {{L"d"}, CQorServiceCommandLineInfo::CMD_DEBUG, FALSE},
        {{L"Configure"}, CQorServiceCommandLineInfo::CMD_CONFIGURE, FALSE},
    };
    for (const auto& c : cases) {
        CQorServiceCommandLineInfo info;
        for (size_t i = 0; i < c.switches.size(); ++i)
            info.ParseParam(c.switches[i], TRUE, i + 1 == c.switches.size());
        EXPECT_EQ(info.m_nShellCommand, c.command) << (c.switches.empty() ? "" : CStringA(c.switches[0]).GetString());
        EXPECT_EQ(info.m_bSilent, c.silent);
    }
    CQorServiceCommandLineInfo info;
    info.ParseParam(L"i", TRUE, FALSE);
    info.ParseParam(L"a value", FALSE, TRUE);
    EXPECT_EQ(info.GetCommandLineW(), CString(L"/i \"a value\""));
}

TEST(QorServiceCommandLine, HelpText)
{
    TestService service(L"Svc");
    EXPECT_EQ(service.GetHelpString(),
              CString(L"Service: 'Svc' usage:\r\n\r\n"
                      L"- Register service:   \t [-i | -Install | -Service | -RegService]\r\n"
                      L"- Unregister service: \t [-u | -Uninstall | -Remove | -UnregService]\r\n"
                      L"- Silent Mode (reg/unreg): \t [-s | -Silent]\r\n"
                      L"- Display this information:  \t [-? | -Help]"));
    CQorServiceCommandLineInfo info;
    info.ParseParam(L"Config", TRUE, TRUE);
    EXPECT_TRUE(service.ProcessShellCommand(info).IsSuccess());
    EXPECT_EQ(service.ConfigureService(), CQorError(static_cast<LONG>(E_NOTIMPL)));
}

class ServiceInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("QOR_REGISTRY_DIR", (registry.Path() / "reg").c_str(), 1);
        service.SetWriterLog(sink.get());
    }
    void TearDown() override { ::unsetenv("QOR_REGISTRY_DIR"); }

    CQorError Command(const wchar_t* name, bool silent = false)
    {
        CQorServiceCommandLineInfo info;
        if (silent)
            info.ParseParam(L"s", TRUE, FALSE);
        info.ParseParam(name, TRUE, TRUE);
        return service.ProcessShellCommand(info);
    }

    qortest::TempFolder registry;
    qortest::ServiceBusScope scope;
    MessageBoxes boxes;
    boost::intrusive_ptr<qortest::RecordingSink> sink{new qortest::RecordingSink};
    TestService service;
};

TEST_F(ServiceInstallTest, InstallStartStopUninstall)
{
    service.SetDescription(L"Watches the queues");
    EXPECT_TRUE(Command(L"Install").IsSuccess());
    const std::string unit = scope.UnitFile("qor-test.service");
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_NE(unit.find(std::string("ExecStart=\"") + self + "\""), std::string::npos) << unit;
    EXPECT_NE(unit.find("Watches the queues"), std::string::npos) << unit;
    EXPECT_TRUE(HasLine(*sink, L"Service 'qor-test' was succesfully installed!"));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], L"Service 'qor-test' was successfully Install!");

    EXPECT_TRUE(Command(L"Start").IsSuccess());
    EXPECT_TRUE(HasLine(*sink, L"Service 'qor-test' was successfully Started!"));
    EXPECT_TRUE(Command(L"Stop").IsSuccess());
    // Stopping a stopped service is a success too.
    EXPECT_TRUE(Command(L"Stop").IsSuccess());
    EXPECT_EQ(boxes.Texts().back(), L"Service 'qor-test' was successfully Stop!");

    EXPECT_TRUE(Command(L"Uninstall", true).IsSuccess());
    EXPECT_FALSE(std::filesystem::exists(scope.folder.Path() / "qor-test.service"));
    EXPECT_TRUE(HasLine(*sink, L"Service 'qor-test' was successfully uninstalled!"));
    EXPECT_EQ(boxes.Texts().size(), 4u);  // silent: no box for the uninstall
}

TEST_F(ServiceInstallTest, UninstallOfAMissingServiceEndsWithSuccess)
{
    EXPECT_TRUE(service.Uninstall().IsSuccess());
    EXPECT_TRUE(HasLine(*sink, L"OpenService failed -", LOG_LEVEL_ERROR));
    EXPECT_TRUE(Command(L"u").IsSuccess());
    EXPECT_EQ(boxes.Texts().back(), L"Service 'qor-test' was successfully Uninstall!");
}

TEST_F(ServiceInstallTest, RefusedCommandsAreShownAsFailures)
{
    EXPECT_TRUE(service.Install().IsSuccess());
    scope.bus->DenyRuntimeCalls(true);
    EXPECT_TRUE(Command(L"Start").IsSuccess());  // the outcome is shown, not returned
    EXPECT_TRUE(HasLine(*sink, L"StartService failed -", LOG_LEVEL_ERROR));
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back().rfind(L"Failed to Start service 'qor-test'!\n", 0), 0u);
    EXPECT_TRUE(IsWin32Error(service.StartServiceW(), ERROR_ACCESS_DENIED));
}
