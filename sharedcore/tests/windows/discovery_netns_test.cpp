// Discovery over a real network: inside a private network namespace
// (unshare -rn) with one bridge interface of its own, the server double's
// beacon broadcasts its description to the discovery ports, and the progress
// dialog finds it and ends with it as the choice.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "netlink/socket/wsamanager.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgfindserver.h"

extern char** environ;

namespace {

namespace t = platform::ui::testing;
constexpr const char* kInNamespace = "QOR_DISCOVERY_IN_NETNS";

pid_t Start(const std::vector<std::string>& args, char** envp = environ)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp) == 0 ? pid : -1;
}

int RunProgram(const std::vector<std::string>& args, char** envp = environ)
{
    const pid_t pid = Start(args, envp);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string Self()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

class QuickFindServer : public CDlgFindServer
{
public:
    explicit QuickFindServer(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
        : CDlgFindServer(processor, nullptr)
    {
        m_nTickMs = 30;
    }
};

class DiscoveryNamespaceTest : public UiTest {};

TEST_F(DiscoveryNamespaceTest, TheDoublesBeaconIsFoundOnTheDiscoveryPorts)
{
    if (!std::getenv(kInNamespace)) {
        if (RunProgram({"unshare", "-rn", "true"}) != 0 || RunProgram({"ip", "-V"}) != 0)
            GTEST_SKIP() << "no private network namespace (unshare -rn) or no ip tool here";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.emplace_back(std::string(kInNamespace) + "=1");
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        EXPECT_EQ(RunProgram({"unshare", "-rn", Self(), "--gtest_filter=DiscoveryNamespaceTest.*"}, envp.data()), 0);
        return;
    }
    // Inside: one interface of our own that carries broadcasts.
    ASSERT_EQ(RunProgram({"ip", "link", "set", "lo", "up"}), 0);
    if (RunProgram({"ip", "link", "add", "qdisc0", "type", "bridge"}) != 0)
        GTEST_SKIP() << "no bridge interface can be made here";
    ASSERT_EQ(RunProgram({"ip", "addr", "add", "10.77.0.1/24", "brd", "+", "dev", "qdisc0"}), 0);
    ASSERT_EQ(RunProgram({"ip", "link", "set", "qdisc0", "up"}), 0);

    CWSAManager& manager = CWSAManager::GetInstance();
    if (!manager.IsUp()) {
        ASSERT_TRUE(manager.StartProcessor(60000).IsSuccess());
    }
    boost::intrusive_ptr<CCommandProcessorBase> processor(new CCommandProcessor(1, CString(L"discovery")));
    ASSERT_TRUE(processor->StartProcessor(10000).IsSuccess());

    const std::string beacon = (std::filesystem::path(Self()).parent_path() / "ccbeacon").string();
    const pid_t pid = Start({beacon, "--to", "10.77.0.255", "--name", "CCNS", "--cluster", "Lab", "--interface",
                             "10.77.0.1:11211", "--interface", "10.77.1.1:11212", "--period-ms", "50"});
    ASSERT_GT(pid, 0);
    {
        QuickFindServer dialog(processor);
        t::OnNextModal([](CWnd*) {});  // it ends by itself
        EXPECT_EQ(dialog.DoModal(), IDOK);
        const T_ZunServer& found = dialog.GetServerDesc();
        EXPECT_STREQ(found.m_desc.m_name.GetString(), L"CCNS");
        EXPECT_STREQ(found.m_cluster.GetString(), L"Lab");
        ASSERT_EQ(found.m_desc.m_interfaces.size(), 2u);
        EXPECT_STREQ(found.m_desc.m_interfaces[1].Data.IP.GetString(), L"10.77.1.1");
        EXPECT_EQ(found.m_desc.m_interfaces[1].Data.Port, 11212);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    processor->StopProcessor(10000);
}

}  // namespace
