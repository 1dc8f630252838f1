// The server double's scenario mode as the program meets it: agent and
// queue broadcasts arrive by UDP at the broadcast listener (from the
// server's own address) and by relay over the link after the log-on, and a
// seed makes a run repeat.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "netlink/socket/wsamanager.h"
#include "serverlinktestclient.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/zunbroadcast.h"

namespace {

using namespace linktest;

class RecordingBroadcast : public CZunBroadcast
{
public:
    RecordingBroadcast() : CZunBroadcast(1) {}
    int InterpretMessage(CSockMessage* message) override
    {
        std::lock_guard lock(m_lock);
        CAgentInfoMsg info;
        if (info.InitFromSockMessage(message))
            m_agents.emplace_back(info.m_nAgentID, info.m_nStatus);
        else if (message->GetMsgID() == 214)
            ++m_queues;
        return CZunBroadcast::InterpretMessage(message);
    }
    std::vector<std::pair<int, int>> Agents()
    {
        std::lock_guard lock(m_lock);
        return m_agents;
    }
    int Queues()
    {
        std::lock_guard lock(m_lock);
        return m_queues;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<int, int>> m_agents;
    int m_queues = 0;
};

unsigned short FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t length = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The first `count` agent changes of a seeded run, heard over UDP.
std::vector<std::pair<int, int>> RunScenario(unsigned seed, size_t count, int& queues)
{
    boost::intrusive_ptr<RecordingBroadcast> listener(new RecordingBroadcast);
    const unsigned short port = FreeUdpPort();
    EXPECT_TRUE(listener->Init(0, port, L"127.0.0.1", L"127.0.0.1", nullptr));
    listener->SetSourceFilter(L"127.0.0.1");
    qortest::CcServer server;
    std::string failure;
    EXPECT_TRUE(server.Start({"--scenario", "--seed", std::to_string(seed), "--tick-ms", "30", "--udp-target",
                              "127.0.0.1:" + std::to_string(port)},
                             failure))
        << failure;
    EXPECT_TRUE(WaitUntil([&] { return listener->Agents().size() >= count && listener->Queues() >= 10; }));
    server.Stop();
    listener->Close();
    queues = listener->Queues();
    std::vector<std::pair<int, int>> agents = listener->Agents();
    agents.resize(std::min(agents.size(), count));
    return agents;
}

TEST(Scenario, UdpBroadcastsFromTheServerRepeatWithTheSeed)
{
    CWSAManager& sockets = CWSAManager::GetInstance();
    if (!sockets.IsUp()) {
        ASSERT_TRUE(sockets.StartProcessor(60000).IsSuccess());
    }
    int queues = 0;
    const auto first = RunScenario(7, 30, queues);
    ASSERT_EQ(first.size(), 30u);
    EXPECT_GE(queues, 10);
    for (const auto& [agent, status] : first) {
        EXPECT_GT(agent, 1000);
        EXPECT_GE(status, 2);
    }
    EXPECT_EQ(RunScenario(7, 30, queues), first);
    EXPECT_NE(RunScenario(8, 30, queues), first);
}

TEST(Scenario, RelaysReachAProgramThatLoggedOn)
{
    CWSAManager& sockets = CWSAManager::GetInstance();
    if (!sockets.IsUp()) {
        ASSERT_TRUE(sockets.StartProcessor(60000).IsSuccess());
    }
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--scenario", "--tick-ms", "30", "--no-relay"}, failure)) << failure;
    boost::intrusive_ptr<TestCreator> creator(new TestCreator("2.0.0"));
    boost::intrusive_ptr<CMultiSockConnectManager> client(new CMultiSockConnectManager(creator.get(), 0, 0));
    ASSERT_TRUE(client->StartClientsManager());
    ASSERT_GE(client->ConnectToServer(CSockAddr("127.0.0.1", static_cast<unsigned short>(server.Port())), nullptr,
                                      FALSE, TRUE),
              0);
    auto relays = [&](UINT id) {
        int n = 0;
        if (creator->m_last)
            for (const Received& r : creator->m_last->Messages())
                n += r.relayedID == id ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(WaitUntil([&] { return relays(200) >= 5 && relays(214) >= 10; })) << server.Transcript();
    client->StopManager();
    client->CloseAllConnections();
    client->Clear();
}

TEST(Scenario, ABroadcastCheckIsAnsweredByDatagram)
{
    CWSAManager& sockets = CWSAManager::GetInstance();
    if (!sockets.IsUp()) {
        ASSERT_TRUE(sockets.StartProcessor(60000).IsSuccess());
    }
    boost::intrusive_ptr<RecordingBroadcast> listener(new RecordingBroadcast);
    const unsigned short port = FreeUdpPort();
    ASSERT_TRUE(listener->Init(0, port, L"127.0.0.1", L"127.0.0.1", nullptr));
    listener->SetSourceFilter(L"127.0.0.1");
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--no-relay", "--udp-target", "127.0.0.1:" + std::to_string(port)}, failure)) << failure;
    boost::intrusive_ptr<TestCreator> creator(new TestCreator("2.0.0"));
    boost::intrusive_ptr<CMultiSockConnectManager> client(new CMultiSockConnectManager(creator.get(), 0, 0));
    ASSERT_TRUE(client->StartClientsManager());
    ASSERT_GE(client->ConnectToServer(CSockAddr("127.0.0.1", static_cast<unsigned short>(server.Port())), nullptr,
                                      FALSE, TRUE),
              0);
    ASSERT_TRUE(WaitUntil([&] { return creator->m_last && creator->m_last->Has(NETMSG_SUP_LOGIN_DATA); }));
    creator->m_last->SendString(NETMSG_CHECK_BROADCAST, CString(L"1"));
    ASSERT_TRUE(WaitUntil([&] { return !listener->Agents().empty(); })) << server.Transcript();
    EXPECT_EQ(listener->Agents()[0].first, 1);
    client->StopManager();
    client->CloseAllConnections();
    client->Clear();
    listener->Close();
}

}  // namespace
