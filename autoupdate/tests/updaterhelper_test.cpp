// The updater helper's command line: what the manager writes into it, how
// the helper reads it back as separate arguments, and the values both
// refuse; the helper program itself refusing bad values before it connects.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "autoupdate/common/qorupdater.h"
#include "autoupdate/common/updaterhelperargs.h"
#include "autoupdate/tests/autoupdate_test_util.h"
#include "baselib/sysinfo/utils.h"

extern char** environ;

namespace {

std::vector<std::string> Split(const CString& commandLine)
{
    CArray<CString> items;
    CUtils::SplitCommandline(commandLine, items);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        out.push_back(updtest::Narrow(items[i]));
    return out;
}

// Runs the helper program with these arguments; its exit code, or -1.
int RunHelper(const std::vector<std::string>& arguments)
{
    std::vector<std::string> items{QOR_UPDATER_HELPER_PATH};
    items.insert(items.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& item : items)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, items[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(UpdaterHelperCommandLine, ManagerWritesValidatedValues)
{
    CString line;
    ASSERT_TRUE(QorFormatUpdaterHelperCommandLine(L"Supervisor:10.0.0.5:11212", L"10.0.0.7", 11212, false, line)
                    .IsSuccess());
    EXPECT_EQ(line, CString(L" /UPDATERAPPNAME=Supervisor:10.0.0.5:11212 /UPDATERIP=10.0.0.7 /UPDATERPORT=11212"));
    ASSERT_TRUE(QorFormatUpdaterHelperCommandLine(L"Supervisor:10.0.0.5:11212", L"upd-host.example", 11212, true,
                                                  line)
                    .IsSuccess());
    EXPECT_EQ(line, CString(L" /UPDATERAPPNAME=Supervisor:10.0.0.5:11212 /UPDATERIP=upd-host.example "
                            L"/UPDATERPORT=11212 /UPDATERFIXBUGRUNPROCESS"));

    const struct {
        const wchar_t* name;
        const wchar_t* ip;
        int port;
    } refused[] = {
        {L"Super visor:1.2.3.4:1", L"1.2.3.4", 1},
        {L"App:1.2.3.4 /UPDATERIP=6.6.6.6:1", L"1.2.3.4", 1},
        {L"App\"x:1.2.3.4:1", L"1.2.3.4", 1},
        {L"../App:1.2.3.4:1", L"1.2.3.4", 1},
        {L"-App:1.2.3.4:1", L"1.2.3.4", 1},
        {L"", L"1.2.3.4", 1},
        {L"App:1:1", L"1.2.3.4;reboot", 1},
        {L"App:1:1", L"-x", 1},
        {L"App:1:1", L"", 1},
        {L"App:1:1", L"1.2.3.4", 0},
        {L"App:1:1", L"1.2.3.4", 70000},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(updtest::Narrow(CString(r.name)) + " " + updtest::Narrow(CString(r.ip)));
        line = L"left";
        const CQorError result = QorFormatUpdaterHelperCommandLine(r.name, r.ip, r.port, false, line);
        EXPECT_TRUE(result.IsFailed());
        EXPECT_TRUE(line.IsEmpty());
    }
}

TEST(UpdaterHelperCommandLine, HelperReadsSeparateArguments)
{
    for (const bool fix : {false, true}) {
        CString line;
        ASSERT_TRUE(
            QorFormatUpdaterHelperCommandLine(L"Supervisor:192.168.1.20:11212", L"192.168.1.2", 11212, fix, line)
                .IsSuccess());
        // The client splits the line into one argument per switch.
        const std::vector<std::string> arguments = Split(line);
        ASSERT_EQ(arguments.size(), fix ? 4u : 3u);
        CUpdaterHelperArgs args;
        ASSERT_TRUE(QorParseUpdaterHelperArgs(arguments, args).IsSuccess());
        EXPECT_EQ(args.m_strAppName, CString(L"Supervisor:192.168.1.20:11212"));
        EXPECT_EQ(args.m_strIP, CString(L"192.168.1.2"));
        EXPECT_EQ(args.m_nPort, 11212);
        EXPECT_EQ(args.m_bFixBugRunProcess, fix);
    }
    // Keys in any letter case, switches without values.
    CUpdaterHelperArgs args;
    ASSERT_TRUE(QorParseUpdaterHelperArgs({"/updaterport=80", "/UpdaterIP=h", "/UPDATERAPPNAME=a", "/UPDATERDEBUG"},
                                          args)
                    .IsSuccess());
    EXPECT_EQ(args.m_nPort, 80);
    EXPECT_TRUE(args.m_bDebug);
}

TEST(UpdaterHelperCommandLine, HelperRefusesBadArguments)
{
    const std::string name = "/UPDATERAPPNAME=App:1.2.3.4:5";
    const std::string ip = "/UPDATERIP=1.2.3.4";
    const std::string port = "/UPDATERPORT=5";
    const std::vector<std::vector<std::string>> refused = {
        {},
        {name, ip},
        {name, ip, port, "extra"},
        {name, ip, port, "/UPDATERSHELL=sh"},
        {name, name, ip, port},
        {name, ip, port, "/UPDATERDEBUG=1"},
        {"/UPDATERAPPNAME=App 1", ip, port},
        {"/UPDATERAPPNAME=App/../x", ip, port},
        {"/UPDATERAPPNAME=", ip, port},
        {name, "/UPDATERIP=1.2.3.4 -x", port},
        {name, "/UPDATERIP=$(id)", port},
        {name, ip, "/UPDATERPORT=12ab"},
        {name, ip, "/UPDATERPORT=65536"},
        {name, ip, "/UPDATERPORT"},
        // The whole command line as one argument is not split again.
        {" /UPDATERAPPNAME=App /UPDATERIP=1.2.3.4 /UPDATERPORT=5"},
    };
    for (const auto& arguments : refused) {
        std::string shown;
        for (const std::string& a : arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        CUpdaterHelperArgs args;
        const CQorError result = QorParseUpdaterHelperArgs(arguments, args);
        EXPECT_TRUE(result.IsFailed());
        EXPECT_FALSE(result.GetDisplayName().IsEmpty());
        EXPECT_TRUE(args.m_strAppName.IsEmpty());
        EXPECT_EQ(args.m_nPort, 0);
    }
}

TEST(UpdaterHelperCommandLine, HelperProgramStopsAtBadValuesBeforeConnecting)
{
    // A manager address that would be listening: nothing may arrive there.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = "/UPDATERPORT=" + std::to_string(ntohs(address.sin_port));

    EXPECT_EQ(RunHelper({"/UPDATERAPPNAME=App name", "/UPDATERIP=127.0.0.1", port}), 2);
    EXPECT_EQ(RunHelper({"/UPDATERAPPNAME=App", "/UPDATERIP=127.0.0.1;x", port}), 2);
    EXPECT_EQ(RunHelper({"/UPDATERAPPNAME=App", "/UPDATERIP=127.0.0.1", port, "/UNKNOWN"}), 2);
    // The switch that only reports that the helper can run.
    EXPECT_EQ(RunHelper({"/UPDATERTESTGETEXITCODEPROCESS"}), 0);
    EXPECT_LT(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC), 0);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    ::close(listener);
}
