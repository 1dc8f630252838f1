// Fail-over: the state texts and the server list, the probe that walks a server's interfaces in order (the first dead, the
// second the server double) and reports through the application interface,
// and message 317 arriving over the link interface.
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "netlink/socket/wsamanager.h"
#include "serverlinktestclient.h"
#include "sharedcore/framework/zunappinterface.h"
#include "platform/ini.h"
#include "sharedcore/serverlink/failover.h"

namespace {

using namespace linktest;

T_NetInterf Interface(int active, const wchar_t* ip, int port)
{
    T_NetInterf n;
    n.Active = active;
    n.Data.IP = ip;
    n.Data.Port = static_cast<WORD>(port);
    n.Data.MulticastAddress = L"239.120.120.120";
    n.Data.BroadcastPort = 11556;
    return n;
}

TEST(FailOverStates, Texts)
{
    EXPECT_STREQ(ToString(FAILOVER_STATE_DISABLED).GetString(), L"Disabled");
    EXPECT_STREQ(ToString(FAILOVER_STATE_ACTIVATING).GetString(), L"Activating");
    EXPECT_STREQ(ToString(static_cast<FAILOVER_STATE>(9)).GetString(), L"Unknown");
    CFailOverServers servers;
    T_ZunServer a;
    a.m_desc.m_name = L"A";
    T_ZunServer b = a;
    b.m_cluster = L"X";
    servers.AddServers({a, b});  // the same name: replaced
    std::vector<T_ZunServer> known;
    servers.GetServers(known);
    ASSERT_EQ(known.size(), 1u);
    EXPECT_TRUE(servers == std::vector<T_ZunServer>{b});
}

// The application's side of fail-over.
class TestApp : public CZunAppInterface
{
public:
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
    int GetAgentID() override { return 1; }
    void FailOver_OnConnect(const T_ZunServerNIC& found) override
    {
        std::lock_guard lock(m_lock);
        m_found = found;
        m_connected = true;
        m_done.notify_all();
    }
    void FailOver_OnCancel(int reason) override
    {
        std::lock_guard lock(m_lock);
        m_reason = reason;
        m_done.notify_all();
    }
    bool Wait()
    {
        std::unique_lock lock(m_lock);
        return m_done.wait_for(lock, std::chrono::seconds(20), [&] { return m_connected || m_reason >= 0; });
    }
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_connected = false;
    int m_reason = -1;
    T_ZunServerNIC m_found;
};

class FailOverProbe : public ::testing::Test
{
protected:
    void SetUp() override { CFailOverReconnect::GetInstance().SetAppInterface(&m_app); }
    void TearDown() override
    {
        CFailOverReconnect::GetInstance().ExitFailOver();
        CFailOverReconnect::GetInstance().SetAppInterface(nullptr);
    }
    TestApp m_app;
};

TEST_F(FailOverProbe, TheFirstAddressDeadTheSecondAnswersAndTheLinkLogsOn)
{
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({}, failure)) << failure;
    T_ZunServer description;
    description.m_desc.m_name = L"CC1";
    // Two loopback addresses: nothing listens on the first.
    description.m_desc.m_interfaces.push_back(Interface(1, L"127.0.0.2", server.Port()));
    description.m_desc.m_interfaces.push_back(Interface(0, L"127.0.0.1", 9));  // inactive: never tried first
    description.m_desc.m_interfaces.push_back(Interface(1, L"127.0.0.1", server.Port()));
    ASSERT_TRUE(CFailOverReconnect::GetInstance().StartConnect(nullptr, NETMSG_SUPREQUESTDBCONNSTR, description, 0, 1,
                                                               3000));
    ASSERT_TRUE(m_app.Wait());
    ASSERT_TRUE(m_app.m_connected);
    ASSERT_EQ(m_app.m_found.m_interfaces.size(), 1u);
    EXPECT_EQ(m_app.m_found.m_interfaces[0].Data.Port, server.Port());
    EXPECT_STREQ(m_app.m_found.m_interfaces[0].Data.IP.GetString(), L"127.0.0.1");
    EXPECT_STREQ(m_app.m_found.m_name.GetString(), L"CC1");
    EXPECT_EQ(CFailOverReconnect::GetInstance().GetStartMessage(), NETMSG_SUPREQUESTDBCONNSTR);

    // The program connects where the probe pointed and the log-on starts.
    CWSAManager& sockets = CWSAManager::GetInstance();
    if (!sockets.IsUp()) {
        ASSERT_TRUE(sockets.StartProcessor(60000).IsSuccess());
    }
    boost::intrusive_ptr<TestCreator> creator(new TestCreator("2.0.0"));
    boost::intrusive_ptr<CMultiSockConnectManager> client(new CMultiSockConnectManager(creator.get(), 0, 0));
    ASSERT_TRUE(client->StartClientsManager());
    const T_NetInterfData& where = m_app.m_found.m_interfaces[0].Data;
    ASSERT_GE(client->ConnectToServer(CSockAddr(where.IP.GetString(), where.Port), nullptr, FALSE, TRUE), 0);
    ASSERT_TRUE(WaitUntil([&] { return creator->m_last && creator->m_last->Has(NETMSG_SUPER_LOGIN_ACK); }))
        << server.Transcript();
    client->StopManager();
    client->CloseAllConnections();
    client->Clear();
}

// An application that probes again from its cancel report.
class RetryingApp : public TestApp
{
public:
    void FailOver_OnCancel(int reason) override
    {
        if (m_retries++ == 0) {
            m_restarted = CFailOverReconnect::GetInstance().StartConnect(nullptr, 157, m_server, 0, 1, 500) != 0;
            return;
        }
        TestApp::FailOver_OnCancel(reason);
    }
    T_ZunServer m_server;
    int m_retries = 0;
    bool m_restarted = false;
};

TEST_F(FailOverProbe, AReportMayStartTheNextProbe)
{
    RetryingApp app;
    app.m_server.m_desc.m_name = L"CC1";
    app.m_server.m_desc.m_interfaces.push_back(Interface(1, L"127.0.0.1", qortest::FreeLoopbackPort()));
    CFailOverReconnect::GetInstance().SetAppInterface(&app);
    ASSERT_TRUE(CFailOverReconnect::GetInstance().StartConnect(nullptr, 157, app.m_server, 0, 1, 500));
    ASSERT_TRUE(app.Wait());
    EXPECT_TRUE(app.m_restarted);
    EXPECT_EQ(app.m_retries, 2);
    EXPECT_EQ(app.m_reason, FAILOVER_CANCEL_NO_SERVER);
    CFailOverReconnect::GetInstance().ExitFailOver();
    CFailOverReconnect::GetInstance().SetAppInterface(&m_app);
}

TEST_F(FailOverProbe, NoServerAnsweringIsReportedAsACancel)
{
    T_ZunServer description;
    description.m_desc.m_name = L"CC1";
    description.m_desc.m_interfaces.push_back(Interface(1, L"127.0.0.1", qortest::FreeLoopbackPort()));
    ASSERT_TRUE(CFailOverReconnect::GetInstance().StartConnect(nullptr, NETMSG_SUPREQUESTDBCONNSTR, description, 0, 1,
                                                               1000));
    ASSERT_TRUE(m_app.Wait());
    EXPECT_FALSE(m_app.m_connected);
    EXPECT_EQ(m_app.m_reason, FAILOVER_CANCEL_NO_SERVER);
    // A description without any address starts nothing.
    T_ZunServer empty;
    EXPECT_FALSE(CFailOverReconnect::GetInstance().StartConnect(nullptr, 157, empty, 0, 1, 1000));
}

TEST(FailOverFile, ClusterFileServersJoinTheList)
{
    const std::string folder = qortest::MakePrivateTempFolder("qor-cluster-");
    ASSERT_FALSE(folder.empty());
    const CString path = CString(folder.c_str()) + L"/Cluster.ini";
    T_ZunServer a;
    a.m_desc.m_name = L"FILE-A";
    a.m_cluster = L"DEMO";
    a.m_desc.AddConfig(Interface(1, L"127.0.0.1", 11211));
    T_ZunServer b = a;
    b.m_desc.m_name = L"FILE-B";
    ::WritePrivateProfileString(L"Servers", L"Server1", a.FormatAsString().GetString(), path.GetString());
    ::WritePrivateProfileString(L"Servers", L"Server2", L"not a server", path.GetString());
    ::WritePrivateProfileString(L"Servers", L"Server3", b.FormatAsString().GetString(), path.GetString());
    EXPECT_EQ(CFailOverReconnect::GetInstance().LoadServersFromFile(path), 2);
    std::vector<T_ZunServer> known;
    CFailOverReconnect::GetInstance().GetServers().GetServers(known);
    int found = 0;
    for (const T_ZunServer& k : known)
        found += (k == a || k == b) ? 1 : 0;
    EXPECT_EQ(found, 2);
    EXPECT_EQ(CFailOverReconnect::GetInstance().LoadServersFromFile(CString(folder.c_str()) + L"/none.ini"), 0);
}

class FailOverListener : public CConnectSocketBase
{
public:
    FailOverListener() : CConnectSocketBase(nullptr, nullptr) {}
    void OnReceiveFailOverServers(const T_ZunServer& server) override { m_names.push_back(server.m_desc.m_name); }
    std::vector<CString> m_names;
};

TEST(FailOverMessage, ServerDescriptionsArriveInMessage317)
{
    T_ZunServer server;
    server.m_desc.m_name = L"CC-317";
    server.m_desc.AddConfig(Interface(1, L"127.0.0.1", 11211));
    boost::intrusive_ptr<FailOverListener> link(new FailOverListener);
    EXPECT_EQ(link->InterpretMessage(NETMSG_FAILOVER_SERVERS, server.FormatAsString()),
              CConnectSocketBase::MSG_RET_HANDLED);
    EXPECT_EQ(link->InterpretMessage(NETMSG_FAILOVER_SERVERS, L"garbage"), CConnectSocketBase::MSG_RET_HANDLED);
    ASSERT_EQ(link->m_names.size(), 1u);
    EXPECT_STREQ(link->m_names[0].GetString(), L"CC-317");
    std::vector<T_ZunServer> known;
    CFailOverReconnect::GetInstance().GetServers().GetServers(known);
    bool listed = false;
    for (const T_ZunServer& k : known)
        listed = listed || k == server;
    EXPECT_TRUE(listed);
    EXPECT_EQ(link->InterpretMessage(NETMSG_SEND_MESSAGE, L"x"), CConnectSocketBase::MSG_RET_NOT_HANDLED);
}

}  // namespace

namespace {

// A handler that receives a message while it still interprets one (as a
// handler that pumps messages does).
class ReentrantLink : public CConnectSocketBase
{
public:
    ReentrantLink() : CConnectSocketBase(nullptr, nullptr) {}
    MSG_RET InterpretMessage(int id, const CString& body) override
    {
        m_order.push_back(id * 10);
        if (id == 1) {
            CServerLinkPayload nested;
            nested.id = 2;
            nested.text = L"second";
            InterpretServerMessage(nested);
            CServerLinkPayload binary;
            binary.id = NETMSG_FROM_BROADCAST_BINARY;
            binary.flags = LINK_FLAG_BINARY;
            binary.bytes = {200, 0, 0, 0, 1};
            InterpretServerMessage(binary);
        }
        m_order.push_back(id * 10 + 1);
        (void)body;
        return MSG_RET_HANDLED;
    }
    void OnRelayedBroadcast(UINT id, const unsigned char*, int length) override
    {
        m_order.push_back(static_cast<int>(id) * 100 + length);
    }
    std::vector<int> m_order;
};

TEST(LinkInterpretation, MessagesArrivingDuringAHandlerWaitTheirTurn)
{
    boost::intrusive_ptr<ReentrantLink> link(new ReentrantLink);
    CServerLinkPayload first;
    first.id = 1;
    first.text = L"first";
    link->InterpretServerMessage(first);
    EXPECT_EQ(link->m_order, (std::vector<int>{10, 11, 20, 21, 20001}));
}

}  // namespace
