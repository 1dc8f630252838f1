// Broadcast and multicast sockets on the loopback interface. The suites run
// in the test process's own network namespace and once more inside a private
// one (unshare -rn) when the machine allows it; nothing leaves the machine
// either way.
#include <net/if.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "connect_test_util.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/connect/broadcastsocket.h"
#include "netlink/socket/sockrwdata.h"

extern char** environ;

using namespace conntest;
using socktest::Manager;
using socktest::OnManager;

namespace {

constexpr const char* kInNamespace = "NETLINK_TEST_IN_NETNS";

// Inside the private namespace the loopback interface starts down.
void BringLoopbackUp()
{
    static bool done = false;
    if (done || !std::getenv(kInNamespace))
        return;
    done = true;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_MULTICAST);
        ::ioctl(fd, SIOCSIFFLAGS, &request);
    }
    ::close(fd);
}

int RawUdp(unsigned short& port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t length = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

unsigned short FreeUdpPort()
{
    unsigned short port = 0;
    ::close(RawUdp(port));
    return port;
}

// The next datagram's bytes; empty when none comes in time.
Bytes RecvDatagram(int fd, int timeoutMs = 30000)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return {};
    Bytes out(70000);
    const ssize_t n = ::recv(fd, out.data(), out.size(), 0);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

void SendDatagram(int fd, unsigned short port, const Bytes& bytes)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

// A packet whose body takes exactly `size` bytes (a buffer value: 4-byte
// count and the bytes).
boost::intrusive_ptr<CSocketPacket> PacketOfSize(int size, std::uint8_t fill)
{
    boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer(4096));
    Bytes content(static_cast<size_t>(size - 4), fill);
    bytes->Write(content.data(), static_cast<int>(content.size()));
    boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    packet->AddValue(new CSmartBufferValue(bytes));
    return packet;
}

// Queues the packets in one turn of the socket thread.
void WriteAtOnce(CSockBase* socket, std::initializer_list<boost::intrusive_ptr<CSocketPacket>> packets)
{
    OnManager([&] {
        for (const auto& packet : packets) {
            boost::intrusive_ptr<CSockWriteData> request(new CSockWriteData(SOCK_ASYNC, nullptr));
            request->m_pBag = packet;
            socket->AddNewWrite(request.get());
        }
    });
}

int IntOption(SOCKET s, int level, int name)
{
    int value = -1;
    int length = sizeof(value);
    ::getsockopt(s, level, name, reinterpret_cast<char*>(&value), &length);
    return value;
}

class BroadcastSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringLoopbackUp();
        Manager();
        ASSERT_TRUE(m_target->Start());
    }
    void TearDown() override { m_target->Stop(); }

    boost::intrusive_ptr<prototest::RecordingTarget> m_target{new prototest::RecordingTarget};
};

TEST_F(BroadcastSocketTest, MessagesWrittenTogetherShareADatagramBelow1300Bytes)
{
    unsigned short peerPort = 0;
    const int peer = RawUdp(peerPort);
    boost::intrusive_ptr<CBroadcastSocket> socket(new CBroadcastSocket(L"127.0.0.1", FreeUdpPort(), FALSE, FALSE));
    ASSERT_TRUE(socket->Init(peerPort, L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsSuccess());
    EXPECT_TRUE(socket->IsConnected());

    struct Case {
        int first;
        int second;
        std::vector<size_t> datagrams;
    };
    const Case cases[] = {
        {200, 200, {400}},
        {650, 649, {1299}},
        {650, 650, {650, 650}},
    };
    for (const Case& c : cases) {
        WriteAtOnce(socket.get(), {PacketOfSize(c.first, 1), PacketOfSize(c.second, 2)});
        for (size_t expected : c.datagrams)
            EXPECT_EQ(RecvDatagram(peer).size(), expected) << c.first << "+" << c.second;
    }
    // Written after the datagram left, a message starts a new one; the two
    // bodies sit back to back, without prefixes.
    WriteAtOnce(socket.get(), {PacketOfSize(8, 7)});
    const Bytes lone = RecvDatagram(peer);
    EXPECT_EQ(lone, (Bytes{4, 0, 0, 0, 7, 7, 7, 7}));
    socket->Close(SOCK_SYNC, 30000);
    ::close(peer);
}

TEST_F(BroadcastSocketTest, EveryWholeMessageOfADatagramArrivesWithItsSender)
{
    auto protocol = MakeProtocol(m_target.get());
    const unsigned short port = FreeUdpPort();
    boost::intrusive_ptr<CBroadcastSocket> socket(new CBroadcastSocket(L"127.0.0.1", port, FALSE, FALSE));
    socket->SetProtocol(protocol);
    ASSERT_TRUE(socket->Init(FreeUdpPort(), L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsSuccess());

    unsigned short senderPort = 0;
    const int sender = RawUdp(senderPort);
    Bytes two = Body(kMsgValue, {1});
    const Bytes second = Body(kMsgValue, {2});
    two.insert(two.end(), second.begin(), second.end());
    // The tail of an unfinished message is dropped with its datagram.
    two.insert(two.end(), {100, 0, 0});
    SendDatagram(sender, port, two);
    SendDatagram(sender, port, Body(kMsgValue, {3}));

    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE, 3));
    auto received = m_target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE);
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* message = dynamic_cast<CSockMessage*>(received[static_cast<size_t>(i)].data.get());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetPropertyValue(1)->GetIntValue(), i + 1);
        ASSERT_TRUE(message->HasAddrFrom());
        EXPECT_EQ(message->GetAddrFrom().GetPort(), senderPort);
    }
    socket->Close(SOCK_SYNC, 30000);
    ::close(sender);
}

TEST_F(BroadcastSocketTest, OptionsAreTakenOnlyBeforeInit)
{
    boost::intrusive_ptr<CBroadcastSocket> socket(new CBroadcastSocket(L"127.0.0.1", FreeUdpPort(), FALSE, FALSE));
    EXPECT_TRUE(socket->SetTTL(1));
    EXPECT_TRUE(socket->EnableLoop(FALSE));
    ASSERT_TRUE(socket->Init(FreeUdpPort(), L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsSuccess());
    EXPECT_EQ(IntOption(socket->GetSocket(), IPPROTO_IP, IP_MULTICAST_TTL), 1);
    EXPECT_EQ(IntOption(socket->GetSocket(), IPPROTO_IP, IP_MULTICAST_LOOP), 0);
    EXPECT_EQ(IntOption(socket->GetSocket(), SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_FALSE(socket->SetTTL(9));
    EXPECT_EQ(socket->GetTTL(), 1);
    EXPECT_FALSE(socket->StartKeepAlive(1000, 1000));
    CSockBase* base = socket.get();
    boost::intrusive_ptr<CQorPropertyBag> bag(new CSocketPacket());
    EXPECT_FALSE(base->Read(bag.get(), nullptr, m_target.get(), SOCK_ASYNC, 0));
    // The port is bound on every address, so broadcasts reach it.
    sockaddr_in local{};
    int length = sizeof(local);
    ::getsockname(socket->GetSocket(), reinterpret_cast<sockaddr*>(&local), &length);
    EXPECT_EQ(local.sin_addr.s_addr, htonl(INADDR_ANY));

    // Its interface going away changes nothing for it.
    CWSAManager& manager = CWSAManager::GetInstance();
    const SOCKET handle = socket->GetSocket();
    manager.SetInterfaceSource([](CIPAddressArray& interfaces) {
        interfaces.RemoveAll();
        return TRUE;
    });
    OnManager([&] { manager.CheckInterfacesNow(); });
    manager.SetInterfaceSource(nullptr);
    OnManager([&] { manager.CheckInterfacesNow(); });
    EXPECT_EQ(socket->GetSocket(), handle);
    EXPECT_TRUE(socket->IsConnected());
    socket->Close(SOCK_SYNC, 30000);
}

class MulticastSocketTest : public BroadcastSocketTest
{
};

TEST_F(MulticastSocketTest, MembersOfAGroupHearEachOther)
{
    const unsigned short port = FreeUdpPort();
    const wchar_t* group = L"239.255.42.99";
    auto protocol = MakeProtocol(m_target.get());
    boost::intrusive_ptr<CMultiCastSocket> listener(new CMultiCastSocket(L"127.0.0.1", port, group, FALSE, FALSE));
    listener->SetProtocol(protocol);
    const CQorError joined = listener->Init(port, group, nullptr, SOCK_SYNC, 30000);
    if (joined.IsFailed())
        GTEST_SKIP() << "no multicast on the loopback interface here: "
                     << CStringA(joined.GetDisplayName()).GetString();
    EXPECT_EQ(listener->GetCurrentStateID(), SOCK_STATE_CONNECTED);
    boost::intrusive_ptr<CMultiCastSocket> speaker(new CMultiCastSocket(L"127.0.0.1", port, group, FALSE, FALSE));
    speaker->SetProtocol(MakeProtocol(nullptr));
    ASSERT_TRUE(speaker->Init(port, group, nullptr, SOCK_SYNC, 30000).IsSuccess());

    // Joined sockets wait in the socket list, not the event table.
    const int events = CWSAManager::GetInstance().GetEventTableCount();
    EXPECT_LT(events, WSAMANAGER_MAX_EVENT_SOCKETS);
    EXPECT_TRUE(speaker->Write(ValueMessage(21).get(), nullptr, SOCK_SYNC, 30000));
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE));
    auto* message =
        dynamic_cast<CSockMessage*>(m_target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE)[0].data.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetPropertyValue(1)->GetIntValue(), 21);
    EXPECT_EQ(message->GetAddrFrom().GetPort(), port);

    speaker->Close(SOCK_SYNC, 30000);
    listener->Close(SOCK_SYNC, 30000);
}

TEST_F(MulticastSocketTest, AnEmptyGroupAddressIsRefused)
{
    prototest::ManagerLog log;
    boost::intrusive_ptr<CMultiCastSocket> socket(new CMultiCastSocket(L"127.0.0.1", FreeUdpPort(), nullptr, FALSE, FALSE));
    EXPECT_TRUE(socket->Init(FreeUdpPort(), L"239.255.42.98", m_target.get(), SOCK_SYNC, 30000).IsFailed());
    EXPECT_TRUE(log.Sink().Contains(L"MulticastAddress is empty!"));
    EXPECT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    // It never had a handle, so nothing closed it: the target it was told
    // (which now holds it) is let go here.
    socket->SetCommandTarget(nullptr);
}

// The suites above once more, alone in a private network namespace.
TEST(DatagramNamespace, TheDatagramSuitesPassInAPrivateNetworkNamespace)
{
    if (std::getenv(kInNamespace))
        GTEST_SKIP() << "already inside the private namespace";
    const char* probe[] = {"unshare", "-rn", "true", nullptr};
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawnp(&pid, "unshare", nullptr, nullptr, const_cast<char**>(probe), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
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
    std::string filter = "--gtest_filter=BroadcastSocketTest.*:MulticastSocketTest.*";
    const char* argv[] = {"unshare", "-rn", self.c_str(), filter.c_str(), nullptr};
    ASSERT_EQ(::posix_spawnp(&pid, "unshare", nullptr, nullptr, const_cast<char**>(argv), envp.data()), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
