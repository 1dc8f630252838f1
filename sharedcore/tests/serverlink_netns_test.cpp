// The broadcast suites once more inside a private network namespace
// (unshare -rn) when the machine allows one: there the listener and the
// server double are alone on their loopback interface, and a datagram from
// any other sender can only be the forged one the suite sends itself.
#include <net/if.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

constexpr const char* kInNamespace = "QOR_SERVERLINK_IN_NETNS";

// Inside the private namespace the loopback interface starts down.
class LoopbackUp : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!std::getenv(kInNamespace))
            return;
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        if (::ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
            request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
            ::ioctl(fd, SIOCSIFFLAGS, &request);
        }
        ::close(fd);
    }
};
[[maybe_unused]] ::testing::Environment* const g_loopback = ::testing::AddGlobalTestEnvironment(new LoopbackUp);

int Spawn(const std::vector<std::string>& args, char** envp)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp) != 0 || ::waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ServerLinkNamespace, TheBroadcastSuitesPassInAPrivateNetworkNamespace)
{
    if (std::getenv(kInNamespace))
        GTEST_SKIP() << "already inside the private namespace";
    if (Spawn({"unshare", "-rn", "true"}, environ) != 0)
        GTEST_SKIP() << "unshare -rn is not allowed here";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.emplace_back(std::string(kInNamespace) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(n, 0);
    self.resize(static_cast<size_t>(n));
    EXPECT_EQ(Spawn({"unshare", "-rn", self, "--gtest_filter=ZunBroadcast.*:Scenario.*"}, envp.data()), 0);
}

}  // namespace
