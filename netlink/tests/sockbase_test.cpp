// Sockets on CSockBase over TCP on 127.0.0.1 against raw peers of the test's
// own: connecting and accepting, the states, closing by the owner and by the
// peer, the framing of received and sent messages, the HTTP probe, and the
// thread everything runs on.
#include <atomic>
#include <cstring>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "netlink/protocol/socksettings.h"
#include "netlink/socket/sockoperation.h"
#include "platform/thread.h"
#include "socket_test_util.h"

namespace {

using socktest::Bytes;
using socktest::Frame;
using socktest::Manager;
using socktest::RecordingTarget;
using socktest::TestAccepted;
using socktest::TestClient;
using socktest::TestListener;
using socktest::WaitUntil;

CSockAddr LoopbackAddr(unsigned short port) { return CSockAddr(L"127.0.0.1", port); }

class SockBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Manager();
        m_listener = socktest::RawListen(m_port);
        m_target = new RecordingTarget;
    }
    void TearDown() override
    {
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_listener);
        m_target->Stop();
    }

    // A client connected to the raw peer (packet size unless asked).
    boost::intrusive_ptr<TestClient> Connect(BOOL packetSize = TRUE, BOOL networkOrder = FALSE)
    {
        boost::intrusive_ptr<TestClient> client(new TestClient(packetSize, networkOrder));
        EXPECT_TRUE(client->Init(LoopbackAddr(m_port), m_target.get(), SOCK_SYNC, 30000).IsSuccess());
        m_peer = socktest::RawAccept(m_listener);
        EXPECT_GE(m_peer, 0);
        return client;
    }

    unsigned short m_port = 0;
    int m_listener = -1;
    int m_peer = -1;
    boost::intrusive_ptr<RecordingTarget> m_target;
};

TEST_F(SockBaseTest, ConnectsAndTellsTheOwner)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(SOCK_STATE_CONNECTED, client->StateID());
    EXPECT_EQ(CString(L"Socket Connected"), client->GetCurrentStateDescription());
    EXPECT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED));
    EXPECT_NE(INVALID_SOCKET, client->GetSocket());

    CSockAddr local;
    ASSERT_TRUE(client->GetLocalAddress(local));
    EXPECT_TRUE(local.IsLocalHost());
    EXPECT_NE(0, local.GetPort());
    CSockAddr remote;
    ASSERT_TRUE(client->GetRemoteAddress(remote));
    EXPECT_EQ(m_port, remote.GetPort());
    EXPECT_TRUE(client->GetSockAddr() == remote);

    // A second Init changes nothing.
    EXPECT_EQ(static_cast<LONG>(0x800704DFu), client->Init(LoopbackAddr(m_port), nullptr, SOCK_SYNC, 1000).GetCode());
    EXPECT_TRUE(client->IsConnected());
    client->Close(SOCK_SYNC, 30000);
}

TEST_F(SockBaseTest, RefusedConnectReturnsTheWinsockCodeAndEndsInNull)
{
    boost::intrusive_ptr<TestClient> client(new TestClient);
    const CQorError result = client->Init(LoopbackAddr(socktest::ClosedPort()), m_target.get(), SOCK_SYNC, 30000);
    EXPECT_EQ(static_cast<LONG>(0x8007274Du), result.GetCode());
    EXPECT_EQ(WSAECONNREFUSED, client->GetSockLastError());
    EXPECT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    // The shutdown of a handle that never connected fails: closed at once.
    EXPECT_TRUE(WaitUntil([&] { return client->GetSocket() == INVALID_SOCKET; }));
    EXPECT_EQ(SOCK_STATE_NULL, client->StateID());
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(0, m_target->Count(WM_SOCK_CONNECTED));
}

TEST_F(SockBaseTest, OwnerCloseClosesWithoutConnectionDown)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED));
    client->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(INVALID_SOCKET, client->GetSocket());
    EXPECT_EQ(SOCK_STATE_NULL, client->StateID());
    EXPECT_TRUE(socktest::RawSeesClose(m_peer));
    // Nothing more is posted to the owner; a command to the closed socket
    // is refused.
    EXPECT_FALSE(client->PostActivateRead());
    EXPECT_EQ(0, m_target->Count(WM_SOCK_CONNECTIONDOWN));
    // Closing again is nothing.
    client->Close(SOCK_SYNC, 1000);
}

TEST_F(SockBaseTest, PeerCloseReportsConnectionDownWithError0)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTED));
    ::close(m_peer);
    m_peer = -1;
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    EXPECT_EQ(0, client->GetSockLastError());
    EXPECT_FALSE(client->IsConnected());
    // Shut down, waiting in Disconnecting until the owner closes.
    EXPECT_TRUE(WaitUntil([&] { return client->StateID() == SOCK_STATE_DISCONNECTING; }));
    EXPECT_NE(INVALID_SOCKET, client->GetSocket());
    client->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(INVALID_SOCKET, client->GetSocket());
    EXPECT_EQ(SOCK_STATE_NULL, client->StateID());
    EXPECT_EQ(1, m_target->Count(WM_SOCK_CONNECTIONDOWN));
}

TEST_F(SockBaseTest, ReceivedMessagesArriveWholeOnTheManagerThread)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    const Bytes body{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    const Bytes framed = Frame(body);
    // The prefix in two pieces (2 and 2), the body in three.
    const size_t cuts[] = {2, 4, 6, 8, framed.size()};
    size_t from = 0;
    for (size_t to : cuts) {
        ASSERT_TRUE(socktest::RawSend(m_peer, Bytes(framed.begin() + static_cast<long>(from),
                                                    framed.begin() + static_cast<long>(to))));
        from = to;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Two more messages in one piece.
    Bytes two = Frame(Bytes{1, 2, 3, 4});
    const Bytes second = Frame(Bytes{9, 8, 7, 6, 5});
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(socktest::RawSend(m_peer, two));

    ASSERT_TRUE(WaitUntil([&] { return client->BodyCount() == 3; }));
    const std::vector<Bytes> bodies = client->Bodies();
    EXPECT_EQ(body, bodies[0]);
    EXPECT_EQ((Bytes{1, 2, 3, 4}), bodies[1]);
    EXPECT_EQ((Bytes{9, 8, 7, 6, 5}), bodies[2]);
    const DWORD managerThread = Manager().GetThreadID();
    for (DWORD thread : client->Threads())
        EXPECT_EQ(managerThread, thread);
    client->Close(SOCK_SYNC, 30000);
}

TEST_F(SockBaseTest, ALargeMessageArrivesWhole)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    Bytes body(2u << 20);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i % 251);
    std::thread sender([&] { socktest::RawSend(m_peer, Frame(body)); });
    ASSERT_TRUE(WaitUntil([&] { return client->BodyCount() == 1; }));
    sender.join();
    EXPECT_TRUE(client->Bodies()[0] == body);
    client->Close(SOCK_SYNC, 30000);
}

TEST_F(SockBaseTest, NetworkOrderPrefixesAreBigEndian)
{
    boost::intrusive_ptr<TestClient> client = Connect(TRUE, TRUE);
    ASSERT_TRUE(socktest::RawSend(m_peer, Frame(Bytes(12, 0xAB), true)));
    ASSERT_TRUE(WaitUntil([&] { return client->BodyCount() == 1; }));
    EXPECT_EQ(Bytes(12, 0xAB), client->Bodies()[0]);

    ASSERT_TRUE(client->SendBody(Bytes(12, 0xCD)).IsSuccess());
    EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x10}), socktest::RawRecv(m_peer, 4));
    EXPECT_EQ(Bytes(12, 0xCD), socktest::RawRecv(m_peer, 12));
    client->Close(SOCK_SYNC, 30000);
}

TEST_F(SockBaseTest, SentMessagesLeaveInOrderBehindLittleEndianPrefixes)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    ASSERT_TRUE(client->SendBody(Bytes{1, 2, 3}).IsSuccess());
    ASSERT_TRUE(client->SendBody(Bytes(300, 0x5A)).IsSuccess());
    EXPECT_EQ((Bytes{7, 0, 0, 0, 1, 2, 3}), socktest::RawRecv(m_peer, 7));
    EXPECT_EQ((Bytes{0x30, 0x01, 0, 0}), socktest::RawRecv(m_peer, 4));
    EXPECT_EQ(Bytes(300, 0x5A), socktest::RawRecv(m_peer, 300));
    // Everything handed to the driver has been reported sent.
    EXPECT_TRUE(WaitUntil([&] {
        DWORD inDriver = 1;
        int queued = 1;
        socktest::OnManager([&] {
            inDriver = client->GetBytesInDriver();
            queued = client->GetSendOperationCount();
        });
        return inDriver == 0 && queued == 0;
    }));
    client->Close(SOCK_SYNC, 30000);
}

// A frame whose opening bytes a writer already handed to the socket is
// finished by the socket's thread from where that left off, also inside
// the length prefix.
TEST_F(SockBaseTest, AFrameBegunAtTheCallIsFinishedFromWhereItStopped)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    Bytes body(70000);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 11 + 3);
    const Bytes frame = Frame(body);
    for (int already : {0, 1, 3, 4, 5, 40000, static_cast<int>(frame.size()) - 1}) {
        ASSERT_TRUE(client->SendBodyAfter(frame, already).IsSuccess()) << already;
        EXPECT_TRUE(socktest::RawRecv(m_peer, frame.size()) == frame) << already;
    }
    client->Close(SOCK_SYNC, 30000);
}

struct RefusedPrefix {
    Bytes prefix;
};

void PrintTo(const RefusedPrefix& c, std::ostream* os)
{
    for (std::uint8_t b : c.prefix)
        *os << std::hex << static_cast<int>(b) << ' ';
}

class SockBaseRefusedFrame : public SockBaseTest, public ::testing::WithParamInterface<RefusedPrefix>
{
};

TEST_P(SockBaseRefusedFrame, EndsTheConnectionWith10050)
{
    QorSetSockMaxFrameSize(4096);
    boost::intrusive_ptr<TestClient> client = Connect();
    ASSERT_TRUE(socktest::RawSend(m_peer, GetParam().prefix));
    ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    EXPECT_EQ(WSAENETDOWN, client->GetSockLastError());
    EXPECT_EQ(0u, client->BodyCount());
    EXPECT_TRUE(socktest::RawSeesClose(m_peer));
    client->Close(SOCK_SYNC, 30000);
    QorSetSockMaxFrameSize(0);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, SockBaseRefusedFrame,
                         ::testing::Values(RefusedPrefix{{4, 0, 0, 0}},               // empty body
                                           RefusedPrefix{{0, 0, 0, 0}},               // below the prefix
                                           RefusedPrefix{{0x01, 0x10, 0, 0}},         // 4097: above the limit
                                           RefusedPrefix{{0xFF, 0xFF, 0xFF, 0xFF}}));  // negative body

TEST_F(SockBaseTest, AFrameAtTheLimitIsTaken)
{
    QorSetSockMaxFrameSize(4096);
    boost::intrusive_ptr<TestClient> client = Connect();
    ASSERT_TRUE(socktest::RawSend(m_peer, Frame(Bytes(4092, 0x42))));
    ASSERT_TRUE(WaitUntil([&] { return client->BodyCount() == 1; }));
    EXPECT_EQ(4092u, client->Bodies()[0].size());
    client->Close(SOCK_SYNC, 30000);
    QorSetSockMaxFrameSize(0);
}

TEST_F(SockBaseTest, WithoutPacketSizeEachReceiveIsHandedOverAsItCame)
{
    boost::intrusive_ptr<TestClient> client = Connect(FALSE);
    ASSERT_TRUE(socktest::RawSend(m_peer, Bytes{'a', 'b', 'c'}));
    ASSERT_TRUE(WaitUntil([&] { return client->BodyCount() == 1; }));
    EXPECT_EQ((Bytes{'a', 'b', 'c'}), client->Bodies()[0]);
    ASSERT_TRUE(client->SendBody(Bytes{'x', 'y'}).IsSuccess());
    EXPECT_EQ((Bytes{'x', 'y'}), socktest::RawRecv(m_peer, 2));
    client->Close(SOCK_SYNC, 30000);
}

TEST_F(SockBaseTest, StatisticsCountOnlyWhenSwitchedOn)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    ASSERT_TRUE(socktest::RawSend(m_peer, Frame(Bytes(10, 1))));
    ASSERT_TRUE(WaitUntil([&] { return client->BodyCount() == 1; }));
    EXPECT_EQ(0, client->ResetStatisticsSize());
    client->EnableStatisticsSet(1);
    ASSERT_TRUE(socktest::RawSend(m_peer, Frame(Bytes(10, 2))));
    ASSERT_TRUE(WaitUntil([&] { return client->BodyCount() == 2; }));
    EXPECT_EQ(14, client->ResetStatisticsSize());
    EXPECT_EQ(0, client->ResetStatisticsSize());
    client->Close(SOCK_SYNC, 30000);
}

TEST_F(SockBaseTest, KeepAliveRules)
{
    boost::intrusive_ptr<TestClient> client = Connect();
    // Interval 0 starts nothing; without a protocol no ping can be sent.
    EXPECT_TRUE(client->StartKeepAlive(0, 0));
    EXPECT_FALSE(client->StartKeepAlive(5000, 0));
    EXPECT_EQ(5000, client->GetKeepAliveInterval());
    EXPECT_FALSE(client->SendPing());

    boost::intrusive_ptr<TestListener> server(new TestListener);
    EXPECT_FALSE(server->StartKeepAlive(5000, 1000));
    EXPECT_EQ(0, server->GetKeepAliveInterval());
    client->Close(SOCK_SYNC, 30000);
}

// Whether the bytes wait among the socket thread's sends or in the frame
// queue a writer left, they count against the limits.
TEST_F(SockBaseTest, MemoryCheckDisconnectsASocketOverItsLimits)
{
    int downs = 0;
    for (const bool leftByWriter : {false, true}) {
        boost::intrusive_ptr<TestClient> client = Connect();
        // Idle: nothing over (0, 0).
        socktest::OnManager([&] { client->ProcessMemoryIncrease(0, 0); });
        EXPECT_TRUE(client->IsConnected());
        // A body the peer does not read stays queued.
        const Bytes body(32u << 20, 0x77);
        if (leftByWriter)
            ASSERT_TRUE(client->SendBodyAfter(Frame(body), 0).IsSuccess());
        else
            ASSERT_TRUE(client->SendBody(body).IsSuccess());
        // Asked from another thread, the manager runs the check on its own.
        Manager().ProcessMemoryIncrease(0, 0);
        ASSERT_TRUE(m_target->WaitFor(WM_SOCK_CONNECTIONDOWN, ++downs)) << leftByWriter;
        EXPECT_EQ(WSAENOBUFS, client->GetSockLastError()) << leftByWriter;
        client->Close(SOCK_SYNC, 30000);
        ::close(m_peer);
        m_peer = -1;
    }
}

// --- server side ---

class SockServerTest : public ::testing::Test
{
protected:
    void SetUp() override { Manager(); }

    boost::intrusive_ptr<TestListener> Listen(bool checkHttp)
    {
        boost::intrusive_ptr<TestListener> listener(new TestListener(checkHttp));
        EXPECT_TRUE(listener->Init(CSockAddr(L"127.0.0.1", 0), nullptr, SOCK_SYNC, 30000).IsSuccess());
        EXPECT_NE(0, listener->Port());
        return listener;
    }
};

TEST_F(SockServerTest, AcceptsThroughTheEventTableAndReceives)
{
    boost::intrusive_ptr<TestListener> listener = Listen(false);
    const int peer = socktest::RawConnect(listener->Port());
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(WaitUntil([&] { return listener->Accepted().size() == 1; }));
    boost::intrusive_ptr<TestAccepted> accepted = listener->Accepted()[0];
    ASSERT_TRUE(WaitUntil([&] { return accepted->IsConnected() != FALSE; }));
    ASSERT_TRUE(socktest::RawSend(peer, Frame(Bytes{'A', 1, 2, 3})));
    ASSERT_TRUE(WaitUntil([&] { return accepted->BodyCount() == 1; }));
    EXPECT_EQ((Bytes{'A', 1, 2, 3}), accepted->Bodies()[0]);
    EXPECT_FALSE(accepted->IsHttpRequest());
    accepted->Close(SOCK_SYNC, 30000);
    listener->Close(SOCK_SYNC, 30000);
    EXPECT_EQ(INVALID_SOCKET, listener->GetSocket());
    ::close(peer);
}

TEST_F(SockServerTest, AnHttpRequestLineIsReadWithoutAPrefix)
{
    boost::intrusive_ptr<TestListener> listener = Listen(true);
    const int peer = socktest::RawConnect(listener->Port());
    ASSERT_TRUE(WaitUntil([&] { return listener->Accepted().size() == 1; }));
    boost::intrusive_ptr<TestAccepted> accepted = listener->Accepted()[0];
    const std::string request = "GET /status HTTP/1.1\r\nHost: x\r\n\r\n";
    // The verb in two pieces: "GE" can still become one, "T /..." decides.
    ASSERT_TRUE(socktest::RawSend(peer, Bytes(request.begin(), request.begin() + 2)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(socktest::RawSend(peer, Bytes(request.begin() + 2, request.end())));
    Bytes got;
    ASSERT_TRUE(WaitUntil([&] {
        got.clear();
        for (const Bytes& b : accepted->Bodies())
            got.insert(got.end(), b.begin(), b.end());
        return got.size() >= request.size();
    }));
    EXPECT_EQ(request, std::string(got.begin(), got.end()));
    EXPECT_TRUE(accepted->IsHttpRequest());
    // The response goes out without a prefix.
    ASSERT_TRUE(accepted->SendBody(Bytes{'H', 'T', 'T', 'P'}).IsSuccess());
    EXPECT_EQ((Bytes{'H', 'T', 'T', 'P'}), socktest::RawRecv(peer, 4));
    accepted->Close(SOCK_SYNC, 30000);
    listener->Close(SOCK_SYNC, 30000);
    ::close(peer);
}

TEST_F(SockServerTest, AFramedMessageIsNotTakenForHttp)
{
    boost::intrusive_ptr<TestListener> listener = Listen(true);
    const int peer = socktest::RawConnect(listener->Port());
    ASSERT_TRUE(WaitUntil([&] { return listener->Accepted().size() == 1; }));
    boost::intrusive_ptr<TestAccepted> accepted = listener->Accepted()[0];
    // Two short messages in one piece: the probe reads past the first.
    Bytes both = Frame(Bytes{1, 2, 3, 4});
    const Bytes second = Frame(Bytes{5, 6, 7, 8, 9});
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(socktest::RawSend(peer, both));
    ASSERT_TRUE(WaitUntil([&] { return accepted->BodyCount() == 2; }));
    EXPECT_EQ((Bytes{1, 2, 3, 4}), accepted->Bodies()[0]);
    EXPECT_EQ((Bytes{5, 6, 7, 8, 9}), accepted->Bodies()[1]);
    EXPECT_FALSE(accepted->IsHttpRequest());
    EXPECT_FALSE(accepted->MustCheckHttpRequest());
    accepted->Close(SOCK_SYNC, 30000);
    listener->Close(SOCK_SYNC, 30000);
    ::close(peer);
}

// Owners poll a listener's address from their own threads while it starts.
// A reading taken after its handle is made but before it is bound (0.0.0.0:0)
// must not stand for the listener once it listens.
TEST_F(SockServerTest, LocalAddressReadWhileStartingDoesNotHideTheListeningPort)
{
    boost::intrusive_ptr<TestListener> listener(new TestListener);
    listener->AdoptHandle(::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED));
    ASSERT_NE(INVALID_SOCKET, listener->GetSocket());
    CSockAddr local;
    ASSERT_TRUE(listener->GetLocalAddress(local));
    EXPECT_EQ(0, local.GetPort());

    ASSERT_TRUE(listener->Init(CSockAddr(L"127.0.0.1", 0), nullptr, SOCK_SYNC, 30000).IsSuccess());
    ASSERT_NE(0, listener->Port());
    // Read twice: once from the handle, once from what the listening socket
    // keeps.
    for (int reading = 0; reading < 2; ++reading) {
        ASSERT_TRUE(listener->GetLocalAddress(local));
        EXPECT_EQ(listener->Port(), local.GetPort());
        EXPECT_TRUE(local.IsLocalHost());
    }
    const int peer = socktest::RawConnect(local.GetPort());
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(WaitUntil([&] { return listener->Accepted().size() == 1; }));
    ::close(peer);
    listener->Accepted()[0]->Close(SOCK_SYNC, 30000);
    listener->Close(SOCK_SYNC, 30000);
}

TEST(SockKeepalive, SocketKeepaliveUsesLinuxForms)
{
    SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    ASSERT_TRUE(SetSocketKeepalive(s, 2000, 60000).IsSuccess());
    auto option = [&](int level, int name) {
        int value = 0;
        socklen_t length = sizeof(value);
        ::getsockopt(SocketNumber(s), level, name, &value, &length);
        return value;
    };
    EXPECT_EQ(1, option(SOL_SOCKET, SO_KEEPALIVE));
    EXPECT_EQ(60, option(IPPROTO_TCP, TCP_KEEPIDLE));
    EXPECT_EQ(2, option(IPPROTO_TCP, TCP_KEEPINTVL));
    EXPECT_EQ(10, option(IPPROTO_TCP, TCP_KEEPCNT));
    ::closesocket(s);
    EXPECT_TRUE(SetSocketKeepalive(s, 2000, 60000).IsFailed());
}

}  // namespace
