// Stream client, stream server and accepted connections on 127.0.0.1, with
// raw POSIX peers on the other side.
#include <unistd.h>

#include <gtest/gtest.h>

#include "connect_test_util.h"
#include "netlink/connect/streamsocket.h"

using namespace conntest;
using socktest::Manager;
using socktest::RawAccept;
using socktest::RawConnect;
using socktest::RawListen;
using socktest::RawRecv;
using socktest::RawSeesClose;
using socktest::RawSend;

namespace {

class StreamSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Manager();
        ASSERT_TRUE(m_target->Start());
    }
    void TearDown() override { m_target->Stop(); }

    // The sockets the target was told about with WM_SOCK_CONNECTED.
    std::vector<boost::intrusive_ptr<CSockBase>> Connected() const
    {
        std::vector<boost::intrusive_ptr<CSockBase>> out;
        for (const prototest::Posted& p : m_target->CommandsWithId(WM_SOCK_CONNECTED))
            if (auto* socket = dynamic_cast<CSockBase*>(p.data.get()))
                out.emplace_back(socket);
        return out;
    }
    boost::intrusive_ptr<CStreamServerClient> AcceptedAt(size_t index) const
    {
        std::vector<boost::intrusive_ptr<CSockBase>> sockets = Connected();
        std::vector<boost::intrusive_ptr<CStreamServerClient>> accepted;
        for (auto& s : sockets)
            if (auto* c = dynamic_cast<CStreamServerClient*>(s.get()))
                accepted.emplace_back(c);
        return index < accepted.size() ? accepted[index] : nullptr;
    }

    boost::intrusive_ptr<prototest::RecordingTarget> m_target{new prototest::RecordingTarget};
};

TEST_F(StreamSocketTest, ClientSendsItsVersionAndReceivesFrames)
{
    unsigned short port = 0;
    const int listener = RawListen(port);
    auto protocol = MakeProtocol(m_target.get());
    boost::intrusive_ptr<CStreamClient> client(new CStreamClient());
    client->SetProtocol(protocol);

    ASSERT_TRUE(client->Init(port, L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000).IsSuccess());
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(client->GetCurrentStateID(), SOCK_STATE_CONNECTED);
    const int peer = RawAccept(listener);
    ASSERT_GE(peer, 0);
    // TCP keep-alive: first probe after a minute, then every 2 s, ten probes.
    struct Option {
        int level;
        int name;
        int value;
    };
    for (const Option& o : {Option{SOL_SOCKET, SO_KEEPALIVE, 1}, Option{IPPROTO_TCP, TCP_KEEPIDLE, 60},
                            Option{IPPROTO_TCP, TCP_KEEPINTVL, 2}, Option{IPPROTO_TCP, TCP_KEEPCNT, 10}}) {
        int value = -1;
        int length = sizeof(value);
        ASSERT_EQ(::getsockopt(client->GetSocket(), o.level, o.name, reinterpret_cast<char*>(&value), &length), 0);
        EXPECT_EQ(value, o.value) << o.name;
    }

    // The connecting side announces its protocol version first.
    EXPECT_EQ(RawRecvFrame(peer), Body(PROTOCOL_MSG_VERSION, {protocol->GetVersion()}));

    // A frame split at every byte still arrives as one message.
    const Bytes frame = socktest::Frame(Body(kMsgValue, {77}));
    for (std::uint8_t byte : frame)
        ASSERT_TRUE(RawSend(peer, Bytes{byte}));
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE));
    auto* message = dynamic_cast<CSockMessage*>(m_target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE)[0].data.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetMsgID(), kMsgValue);
    EXPECT_EQ(message->GetPropertyValue(1)->GetIntValue(), 77);

    // The peer going away is a connection-down with no error of its own.
    ::close(peer);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    EXPECT_EQ(client->GetSockLastError(), 0);
    client->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(client->GetSocket(), INVALID_SOCKET);
    ::close(listener);
}

TEST_F(StreamSocketTest, RefusedConnectReportsTheWinsockCode)
{
    prototest::ManagerLog log;
    boost::intrusive_ptr<CStreamClient> client(new CStreamClient());
    const CQorError result = client->Init(FreePort(), L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000);

    EXPECT_EQ(static_cast<DWORD>(result.GetCode()), 0x8007274Du);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    EXPECT_EQ(client->GetSockLastError(), WSAECONNREFUSED);
    EXPECT_TRUE(log.Sink().Contains(L"failed with error"));
    // A handle that never connected cannot be shut down: it is closed and
    // leaves the manager.
    EXPECT_TRUE(WaitUntil([&] { return client->GetCurrentStateID() == SOCK_STATE_NULL; }));
    EXPECT_EQ(client->GetSocket(), INVALID_SOCKET);
}

TEST_F(StreamSocketTest, ServerWithTargetHandsEachConnectionToIt)
{
    auto protocol = MakeProtocol(m_target.get());
    boost::intrusive_ptr<CStreamServer> server(new CStreamServer());
    server->SetProtocol(protocol);
    EXPECT_TRUE(server->StartKeepAlive(5000, 0));
    const unsigned short port = FreePort();
    ASSERT_TRUE(server->Init(port, L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000).IsSuccess());
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED));
    EXPECT_EQ(Connected()[0].get(), server.get());
    // Starting keep-alive on the listener started nothing on it.
    EXPECT_EQ(server->GetKeepAliveInterval(), 0);

    const int peer = RawConnect(port);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 2));
    boost::intrusive_ptr<CStreamServerClient> accepted = AcceptedAt(0);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->GetServer().get(), server.get());
    EXPECT_EQ(accepted->GetKeepAliveInterval(), 5000);
    EXPECT_EQ(accepted->GetProtocolPtr().get(), protocol.get());
    EXPECT_EQ(server->GetAcceptedClients().GetCount(), 0);
    EXPECT_EQ(accepted->GetAddress().Find(L"127.0.0.1:"), 0);

    // An accepted connection does not announce a version of its own: the
    // first frame the peer sees is the one written.
    ASSERT_TRUE(accepted->Write(ValueMessage(5).get(), nullptr, SOCK_SYNC, 30000));
    EXPECT_EQ(RawRecvFrame(peer), Body(kMsgValue, {5}));

    accepted->Close(SOCK_SYNC, 30000);
    EXPECT_FALSE(accepted->GetServer());
    EXPECT_TRUE(RawSeesClose(peer));
    ::close(peer);
    server->Close(SOCK_SYNC, 30000);
    EXPECT_TRUE(WaitUntil([&] { return server->GetCurrentStateID() == SOCK_STATE_NULL; }));
}

TEST_F(StreamSocketTest, ServerWithoutTargetKeepsItsConnectionsUntilTheyClose)
{
    boost::intrusive_ptr<CStreamServer> server(new CStreamServer());
    const unsigned short port = FreePort();
    ASSERT_TRUE(server->Init(port, L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsSuccess());
    const int first = RawConnect(port);
    const int second = RawConnect(port);
    ASSERT_TRUE(WaitUntil([&] { return server->GetAcceptedClients().GetCount() == 2; }));
    auto clients = server->GetAcceptedClients();
    ASSERT_TRUE(WaitUntil([&] { return clients[0]->IsConnected() && clients[1]->IsConnected(); }));

    clients[0]->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(server->GetAcceptedClients().GetCount(), 1);
    EXPECT_EQ(server->GetAcceptedClients()[0].get(), clients[1].get());
    EXPECT_EQ(server->GetLiveAcceptedConnections(), 1);

    // Closing the listener leaves the accepted connection working.
    server->Close(SOCK_SYNC, 30000);
    EXPECT_TRUE(WaitUntil([&] { return server->GetCurrentStateID() == SOCK_STATE_NULL; }));
    EXPECT_TRUE(clients[1]->IsConnected());
    EXPECT_EQ(RawConnect(port), -1);
    clients[1]->Close(SOCK_SYNC, 30000);
    EXPECT_TRUE(RawSeesClose(second));
    ::close(first);
    ::close(second);
}

TEST_F(StreamSocketTest, ConnectionsBeyondTheCapAreRefused)
{
    boost::intrusive_ptr<CStreamServer> server(new CStreamServer());
    server->SetMaxAcceptedConnections(1);
    const unsigned short port = FreePort();
    ASSERT_TRUE(server->Init(port, L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000).IsSuccess());
    const int first = RawConnect(port);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 2));
    const int second = RawConnect(port);
    EXPECT_TRUE(RawSeesClose(second));
    EXPECT_EQ(server->GetLiveAcceptedConnections(), 1);

    // Once the first is closed there is room again.
    AcceptedAt(0)->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(server->GetLiveAcceptedConnections(), 0);
    const int third = RawConnect(port);
    EXPECT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 3));
    AcceptedAt(1)->Close(SOCK_SYNC, 30000);
    server->Close(SOCK_SYNC, 30000);
    for (int fd : {first, second, third})
        ::close(fd);
}

// Peers that connect and stay silent, send part of a frame, or stop sending
// after a message would hold the server's places for good: each is dropped
// at its deadline, while one that goes on sending stays.
TEST_F(StreamSocketTest, SilentTrickledAndIdleConnectionsAreDroppedAtTheirDeadlines)
{
    auto protocol = MakeProtocol(m_target.get());
    boost::intrusive_ptr<CStreamServer> server(new CStreamServer());
    server->SetProtocol(protocol);
    server->SetClientDeadlines(300, 1500);
    // The listening socket itself is reported connected first.
    const unsigned short port = FreePort();
    ASSERT_TRUE(server->Init(port, L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000).IsSuccess());
    auto isDown = [&](const boost::intrusive_ptr<CStreamServerClient>& socket) {
        for (const prototest::Posted& p : m_target->CommandsWithId(WM_SOCK_CONNECTIONDOWN))
            if (p.data.get() == static_cast<CGenericData*>(socket.get()))
                return true;
        return false;
    };

    const int talking = RawConnect(port);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 2));
    boost::intrusive_ptr<CStreamServerClient> talker = AcceptedAt(0);
    ASSERT_TRUE(RawSend(talking, socktest::Frame(Body(kMsgValue, {1}))));
    const int silent = RawConnect(port);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 3));
    const int partial = RawConnect(port);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 4));
    ASSERT_TRUE(RawSend(partial, Bytes{0x10, 0x00}));

    EXPECT_TRUE(RawSeesClose(silent));
    EXPECT_TRUE(RawSeesClose(partial));
    // Read once the owner heard of it, as owners do.
    ASSERT_TRUE(WaitUntil([&] { return isDown(AcceptedAt(1)) && isDown(AcceptedAt(2)); }));
    EXPECT_EQ(AcceptedAt(1)->GetSockLastError(), WSAETIMEDOUT);
    EXPECT_EQ(AcceptedAt(2)->GetSockLastError(), WSAETIMEDOUT);
    // Past the first deadline, the one that sent a whole message is still up.
    EXPECT_FALSE(isDown(talker));
    ASSERT_TRUE(RawSend(talking, socktest::Frame(Body(kMsgValue, {2}))));
    // Once it stops, the idle deadline ends it.
    EXPECT_TRUE(RawSeesClose(talking));
    ASSERT_TRUE(WaitUntil([&] { return isDown(talker); }));
    EXPECT_EQ(talker->GetSockLastError(), WSAETIMEDOUT);
    // Their owner closes them, as on any connection loss.
    for (size_t i = 0; i < 3; ++i)
        AcceptedAt(i)->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(server->GetLiveAcceptedConnections(), 0);
    server->Close(SOCK_SYNC, 30000);
    for (int fd : {talking, silent, partial})
        ::close(fd);
}

// One address cannot take every place: beyond its share its connections are
// refused, while another address still gets in.
TEST_F(StreamSocketTest, ConnectionsBeyondTheShareOfOneAddressAreRefused)
{
    boost::intrusive_ptr<CStreamServer> server(new CStreamServer());
    server->SetMaxConnectionsPerAddress(2);
    const unsigned short port = FreePort();
    ASSERT_TRUE(server->Init(port, L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000).IsSuccess());
    const int first = RawConnect(port);
    const int second = RawConnect(port);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 3));
    const int third = RawConnect(port);
    EXPECT_TRUE(RawSeesClose(third));

    // From 127.0.0.2.
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F000002);
    ASSERT_EQ(0, ::bind(other, reinterpret_cast<sockaddr*>(&from), sizeof(from)));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ASSERT_EQ(0, ::connect(other, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
    EXPECT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 4));

    // A closed connection gives its address's place back.
    AcceptedAt(0)->Close(SOCK_SYNC, 30000);
    const int fourth = RawConnect(port);
    EXPECT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 5));
    for (size_t i = 1; i < 4; ++i)
        AcceptedAt(i)->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(server->GetLiveAcceptedConnections(), 0);
    server->Close(SOCK_SYNC, 30000);
    for (int fd : {first, second, third, other, fourth})
        ::close(fd);
}

TEST_F(StreamSocketTest, KeepAlivePingsAndEndsASilentConnection)
{
    auto protocol = MakeProtocol(m_target.get());
    boost::intrusive_ptr<CStreamServer> server(new CStreamServer());
    server->SetProtocol(protocol);
    server->StartKeepAlive(100, 300);
    const unsigned short port = FreePort();
    ASSERT_TRUE(server->Init(port, L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000).IsSuccess());

    // A peer that answers keeps the connection: each pong brings the next
    // ping.
    const int answering = RawConnect(port);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 2));
    boost::intrusive_ptr<CStreamServerClient> kept = AcceptedAt(0);
    for (std::uint32_t n = 1; n <= 3; ++n) {
        const Bytes ping = RawRecvFrame(answering);
        ASSERT_EQ(ping, Body(PROTOCOL_MSG_PING, {n}));
        ASSERT_TRUE(RawSend(answering, socktest::Frame(Body(PROTOCOL_MSG_PONG, {n}))));
    }
    // Still pinging after the pongs: the connection lives on.
    EXPECT_EQ(RawRecvFrame(answering), Body(PROTOCOL_MSG_PING, {4}));

    // A silent one is ended with WSAETIMEDOUT.
    const int silent = RawConnect(port);
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED, 3));
    boost::intrusive_ptr<CStreamServerClient> dropped = AcceptedAt(1);
    EXPECT_EQ(RawRecvFrame(silent), Body(PROTOCOL_MSG_PING, {1}));
    EXPECT_TRUE(WaitUntil([&] {
        for (const prototest::Posted& p : m_target->CommandsWithId(WM_SOCK_CONNECTIONDOWN))
            if (p.data.get() == static_cast<CGenericData*>(dropped.get()))
                return true;
        return false;
    }));
    EXPECT_EQ(dropped->GetSockLastError(), WSAETIMEDOUT);

    kept->Close(SOCK_SYNC, 30000);
    dropped->Close(SOCK_SYNC, 30000);
    server->Close(SOCK_SYNC, 30000);
    ::close(answering);
    ::close(silent);
}

TEST_F(StreamSocketTest, TheEventTableHoldsAtMost63WaitingSockets)
{
    std::vector<boost::intrusive_ptr<CStreamServer>> servers;
    while (CWSAManager::GetInstance().GetEventTableCount() < WSAMANAGER_MAX_EVENT_SOCKETS) {
        boost::intrusive_ptr<CStreamServer> server(new CStreamServer());
        ASSERT_TRUE(server->Init(0, L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsSuccess());
        servers.push_back(server);
        ASSERT_LE(servers.size(), 64u);
    }
    prototest::ManagerLog log;
    boost::intrusive_ptr<CStreamClient> client(new CStreamClient());
    EXPECT_TRUE(client->Init(FreePort(), L"127.0.0.1", m_target.get(), SOCK_SYNC, 30000).IsFailed());
    EXPECT_TRUE(log.Sink().Contains(L"CWSAManager::GetInstance().AddStreamClient failed!"));
    boost::intrusive_ptr<CStreamServer> extra(new CStreamServer());
    EXPECT_TRUE(extra->Init(0, L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsFailed());
    EXPECT_TRUE(log.Sink().Contains(L"CWSAManager::GetInstance().AddStreamServer failed!"));
    EXPECT_EQ(CWSAManager::GetInstance().GetEventTableCount(), WSAMANAGER_MAX_EVENT_SOCKETS);

    for (auto& server : servers)
        server->Close(SOCK_SYNC, 30000);
    EXPECT_TRUE(WaitUntil([&] { return CWSAManager::GetInstance().GetEventTableCount() < 63; }));
}

}  // namespace
