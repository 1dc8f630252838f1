// The data path of a socket on real TCP over 127.0.0.1, against a raw peer
// of the test's own: frames split anywhere, refused frame lengths, unknown
// ids, the version exchange, keep-alive, and reads and writes without a
// protocol.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <memory>

#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/sockcacher.h"
#include "netlink/protocol/sockframe.h"
#include "netlink/protocol/sockhttphooks.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/protocol/socksettings.h"
#include "netlink/socket/sockbase.h"
#include "netlink/socket/wsamanager.h"
#include "proto_test_util.h"

using prototest::BodyOf;
using prototest::Bytes;
using prototest::Hex;
using prototest::RecordingTarget;
using prototest::TestProtocol;

namespace {

constexpr int kPeerWaitMs = 30000;

// A socket of the tests: connects to the given address at once.
class LoopSocket : public CSockBase
{
public:
    // checkHttp: the connection is a message port's, whose first bytes
    // decide between HTTP and framed messages.
    explicit LoopSocket(bool checkHttp = false)
        : CSockBase(SOCK_TYPE_STREAM_CLIENT, FALSE, TRUE), m_checkHttp(checkHttp)
    {
    }

    CQorError InternalInit(CSockAddr* address) override
    {
        SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        if (s == INVALID_SOCKET)
            return CQorError(static_cast<LONG>(::WSAGetLastError()));
        const sockaddr peer = address->GetAddr();
        if (::connect(s, &peer, sizeof(peer)) != 0) {
            const int error = ::WSAGetLastError();
            ::closesocket(s);
            return CQorError(static_cast<LONG>(error));
        }
        m_hSocket = s;
        m_PeerAddr = peer;
        m_strAddress = static_cast<CString>(*address);
        if (m_checkHttp)
            m_nHttpState = SOCK_HTTP_CHECK;
        CWSAManager::GetInstance().AddSocket(this);
        return JumpStateSync(SOCK_STATE_INIT, nullptr);
    }

private:
    bool m_checkHttp;
};

// The raw peer: plain blocking POSIX sockets.
class Peer
{
public:
    ~Peer() { Reset(); }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void Adopt(int fd)
    {
        Reset();
        m_fd = fd;
    }
    int Fd() const { return m_fd; }

    void Send(const Bytes& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            sent += static_cast<std::size_t>(n);
        }
    }
    // Exactly n bytes; false on end of stream or when nothing comes.
    bool Receive(std::size_t n, Bytes& out)
    {
        out.resize(n);
        std::size_t got = 0;
        while (got < n) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, kPeerWaitMs) <= 0)
                return false;
            const ssize_t r = ::recv(m_fd, out.data() + got, n - got, 0);
            if (r <= 0)
                return false;
            got += static_cast<std::size_t>(r);
        }
        return true;
    }
    // The body of the next little-endian frame.
    bool ReceiveFrame(Bytes& body)
    {
        Bytes prefix;
        if (!Receive(4, prefix))
            return false;
        const int length = QorDecodeFramePrefix(prefix.data(), FALSE, 0);
        return length > 0 && Receive(static_cast<std::size_t>(length), body);
    }
    // The connection ends (end of stream or reset) before any byte comes.
    bool SeesEnd()
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kPeerWaitMs) <= 0)
            return false;
        char c;
        return ::recv(m_fd, &c, 1, 0) <= 0;
    }
    // Nothing arrives within a short look (used only where nothing may
    // come).
    bool Quiet(int ms = 100)
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 0;
    }

private:
    int m_fd = -1;
};

Bytes Frame(const Bytes& body)
{
    BYTE prefix[4];
    QorEncodeFramePrefix(static_cast<DWORD>(body.size() + 4), FALSE, prefix);
    Bytes out(prefix, prefix + 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes FrameOf(CQorPropertyBag* bag)
{
    return Frame(BodyOf(bag));
}

CSockMessage* MakeData(UINT id)
{
    auto* message = new CSockMessage(id);
    message->AddInt(0);
    message->AddStringW(1, 0);
    message->AddValue(new CSmartBufferValue());
    return message;
}

CSockMessage* MakeDataFilled(int number, const CString& text, int bufferSize)
{
    auto* message = new CSockMessage(100);
    message->AddValue(number);
    message->AddValue(text, 1);
    boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
    for (int i = 0; i < bufferSize; ++i) {
        const BYTE b = static_cast<BYTE>(i * 7);
        bytes->Write(&b, 1);
    }
    message->AddValue(new CSmartBufferValue(bytes));
    return message;
}

CSockMessage* MessageOf(const prototest::Posted& posted)
{
    return dynamic_cast<CSockMessage*>(posted.data.get());
}

class SockDataPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWSAManager& manager = CWSAManager::GetInstance();
        if (!manager.IsUp()) {
            ASSERT_TRUE(manager.StartProcessor(60000).IsSuccess());
        }
        target = new RecordingTarget();
        ASSERT_TRUE(target->Start());

        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(m_listen, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
        ASSERT_EQ(::listen(m_listen, 4), 0);
        socklen_t length = sizeof(any);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&any), &length);
        m_port = ntohs(any.sin_port);
    }

    void TearDown() override
    {
        if (socket)
            socket->Close(SOCK_SYNC, 10000);
        socket.reset();
        target->Stop();
        ::close(m_listen);
        QorSetSockMaxFrameSize(0);
    }

    // Connects a new socket (with the protocol, when given) and accepts
    // its peer; with a protocol the peer first takes the version frame.
    void Connect(TestProtocol* protocolToUse, bool checkHttp = false)
    {
        protocol = protocolToUse;
        socket = new LoopSocket(checkHttp);
        if (protocol)
            socket->SetProtocol(protocol);
        const CSockAddr where("127.0.0.1", m_port);
        ASSERT_TRUE(socket->Init(where, target.get(), SOCK_SYNC, 10000).IsSuccess());
        const int fd = ::accept(m_listen, nullptr, nullptr);
        ASSERT_GE(fd, 0);
        peer.Adopt(fd);
        if (protocol) {
            Bytes version;
            ASSERT_TRUE(peer.ReceiveFrame(version));
            versionBody = version;
        }
    }

    boost::intrusive_ptr<TestProtocol> NewProtocol()
    {
        boost::intrusive_ptr<TestProtocol> made(new TestProtocol(target.get()));
        made->Declare(100, MakeData);
        return made;
    }

    boost::intrusive_ptr<RecordingTarget> target;
    boost::intrusive_ptr<TestProtocol> protocol;
    boost::intrusive_ptr<LoopSocket> socket;
    Peer peer;
    Bytes versionBody;

private:
    int m_listen = -1;
    unsigned short m_port = 0;
};

}  // namespace

TEST_F(SockDataPath, MessagesArriveWholeWhereverTheStreamIsSplit)
{
    Connect(NewProtocol().get());
    const CString text(L"\u00E9t\u00E9 \U0001F600");
    boost::intrusive_ptr<CSockMessage> sample(MakeDataFilled(1, text, 300));
    const Bytes frame = FrameOf(sample.get());
    ::setsockopt(peer.Fd(), IPPROTO_TCP, TCP_NODELAY, "\1\0\0\0", 4);
    for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
        peer.Send(Bytes(frame.begin(), frame.begin() + cut));
        // Give the first piece a chance to arrive on its own.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        peer.Send(Bytes(frame.begin() + cut, frame.end()));
    }
    ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE, frame.size() + 1));
    const auto delivered = target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE);
    ASSERT_EQ(delivered.size(), frame.size() + 1);
    for (const auto& posted : delivered) {
        CSockMessage* message = MessageOf(posted);
        ASSERT_NE(message, nullptr);
        EXPECT_FALSE(message->HasAddrFrom());
        EXPECT_EQ(message->GetPropertyValue(1)->GetIntValue(), 1);
        EXPECT_EQ(message->GetPropertyValue(2)->GetStringValue(), text);
        EXPECT_EQ(static_cast<CBufferValueBase*>(message->GetPropertyValue(3))->GetSize(), 300u);
    }
}

TEST_F(SockDataPath, LargeBodiesTravelBothWays)
{
    Connect(NewProtocol().get());
    boost::intrusive_ptr<CSockMessage> big(MakeDataFilled(2, CString(L"big"), 3 * 1024 * 1024 + 5));
    const Bytes frame = FrameOf(big.get());
    std::thread sender([&] { peer.Send(frame); });
    ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE));
    sender.join();
    CSockMessage* received = MessageOf(target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE)[0]);
    ASSERT_NE(received, nullptr);
    auto* bytes = static_cast<CBufferValueBase*>(received->GetPropertyValue(3));
    ASSERT_EQ(bytes->GetSize(), 3u * 1024 * 1024 + 5);
    EXPECT_EQ(*bytes->GetBuffer()->GetReadBuffer(1000), static_cast<BYTE>(7000 * 1));

    ASSERT_TRUE(socket->Write(big.get(), nullptr, SOCK_ASYNC, INFINITE));
    Bytes body;
    ASSERT_TRUE(peer.ReceiveFrame(body));
    EXPECT_EQ(body, BodyOf(big.get()));
}

// Receive memory is reused from message to message: every message keeps
// its own bytes, whatever the sizes that follow it (small, large, larger
// than what is kept for reuse), sent at once or frame by frame.
TEST_F(SockDataPath, EveryMessageKeepsItsOwnBytesWhateverFollows)
{
    Connect(NewProtocol().get());
    const int sizes[] = {3 * 1024 * 1024 + 5, 10, 700000, 5 * 1024 * 1024 + 1, 0, 1, 65536, 2 * 1024 * 1024};
    auto pattern = [](int index, int size) {
        Bytes bytes(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + index * 13);
        return bytes;
    };
    Bytes all;
    for (int index = 0; index < static_cast<int>(std::size(sizes)); ++index) {
        const Bytes fill = pattern(index, sizes[index]);
        boost::intrusive_ptr<CSockMessage> message(new CSockMessage(100));
        message->AddValue(index);
        message->AddValue(CString(L"m"), 1);
        message->AddValue(new CSmartBufferValue(
            boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer(1, const_cast<std::uint8_t*>(fill.data()),
                                                                static_cast<int>(fill.size())))));
        const Bytes frame = FrameOf(message.get());
        all.insert(all.end(), frame.begin(), frame.end());
    }
    std::thread sender([&] { peer.Send(all); });
    ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE, std::size(sizes)));
    sender.join();
    const auto delivered = target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE);
    ASSERT_EQ(delivered.size(), std::size(sizes));
    for (int index = 0; index < static_cast<int>(std::size(sizes)); ++index) {
        CSockMessage* message = MessageOf(delivered[static_cast<std::size_t>(index)]);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetPropertyValue(1)->GetIntValue(), index);
        auto* value = static_cast<CBufferValueBase*>(message->GetPropertyValue(3));
        ASSERT_EQ(value->GetSize(), static_cast<DWORD>(sizes[index])) << index;
        if (sizes[index] == 0)
            continue;
        const CSmartBuffer* buffer = value->GetBuffer();
        const Bytes got(buffer->GetReadBuffer(0), buffer->GetReadBuffer(0) + buffer->GetUsedSize());
        EXPECT_TRUE(got == pattern(index, sizes[index])) << index;
    }
}

// What goes on the wire is the bag as it was when Write was called, also
// when the caller changes it at once afterwards.
TEST_F(SockDataPath, AWriteSendsTheBagAsItWasAtTheCall)
{
    Connect(NewProtocol().get());
    boost::intrusive_ptr<CSockMessage> message(MakeDataFilled(5, CString(L"before"), 100000));
    const Bytes expected = BodyOf(message.get());
    ASSERT_TRUE(socket->Write(message.get(), nullptr, SOCK_ASYNC, INFINITE));
    auto* value = static_cast<CBufferValueBase*>(message->GetPropertyValue(3));
    std::memset(value->GetBuffer()->GetAt(0), 0xFF, value->GetSize());
    value->GetBuffer()->SetUsedSize(10);
    dynamic_cast<CQorValueSimple*>(message->GetPropertyValue(1))->SetIntValue(6);
    Bytes body;
    ASSERT_TRUE(peer.ReceiveFrame(body));
    EXPECT_TRUE(body == expected);
}

// A large value is received straight into its own buffer once its count
// has come; wherever the stream is cut (in the prefix, in the opening
// bytes, at the count, in the value), and when the value runs on into the
// next frames, every message holds exactly its bytes.
TEST_F(SockDataPath, LargeValuesArriveWholeWhereverTheirBytesAreCut)
{
    Connect(NewProtocol().get());
    ::setsockopt(peer.Fd(), IPPROTO_TCP, TCP_NODELAY, "\1\0\0\0", 4);
    constexpr int kSize = 600000;
    boost::intrusive_ptr<CSockMessage> big(MakeDataFilled(4, CString(L"large"), kSize));
    boost::intrusive_ptr<CSockMessage> small(MakeDataFilled(5, CString(L"s"), 3));
    const Bytes body = BodyOf(big.get());
    const Bytes frame = Frame(body);
    const Bytes tail = FrameOf(small.get());
    const int payloadAt = 4 + 4 + 4 + 4 + 10 + 4;  // prefix, id, int, string (count, units), count
    const int cuts[] = {2, 4, 5, payloadAt - 2, payloadAt, payloadAt + 1, 16384 + 3, 16384 + 4, 16384 + 5,
                        300000, static_cast<int>(frame.size()) - 1};
    int expected = 0;
    for (int cut : cuts) {
        peer.Send(Bytes(frame.begin(), frame.begin() + cut));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Bytes rest(frame.begin() + cut, frame.end());
        rest.insert(rest.end(), tail.begin(), tail.end());
        peer.Send(rest);
        expected += 2;
    }
    // The body cut into frames of its own: the value runs across them.
    const std::vector<std::vector<int>> pieces = {{300000}, {20, 300020}, {16, 500000}, {100, 200, 300000}};
    for (const std::vector<int>& ends : pieces) {
        Bytes frames;
        std::size_t from = 0;
        for (std::size_t i = 0; i <= ends.size(); ++i) {
            const std::size_t to = i < ends.size() ? static_cast<std::size_t>(ends[i]) : body.size();
            const Bytes part = Frame(Bytes(body.begin() + static_cast<std::ptrdiff_t>(from),
                                           body.begin() + static_cast<std::ptrdiff_t>(to)));
            frames.insert(frames.end(), part.begin(), part.end());
            from = to;
        }
        frames.insert(frames.end(), tail.begin(), tail.end());
        peer.Send(frames);
        expected += 2;
    }
    ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE, expected));
    const auto delivered = target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE);
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(expected));
    ASSERT_EQ(body.size(), static_cast<std::size_t>(payloadAt - 4 + kSize));
    const Bytes payload(body.begin() + payloadAt - 4, body.end());
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        CSockMessage* message = MessageOf(delivered[i]);
        ASSERT_NE(message, nullptr);
        const bool large = i % 2 == 0;
        EXPECT_EQ(message->GetPropertyValue(1)->GetIntValue(), large ? 4 : 5) << i;
        auto* value = static_cast<CBufferValueBase*>(message->GetPropertyValue(3));
        ASSERT_EQ(value->GetSize(), static_cast<DWORD>(large ? kSize : 3)) << i;
        if (large) {
            const CSmartBuffer* buffer = value->GetBuffer();
            EXPECT_TRUE(Bytes(buffer->GetReadBuffer(0), buffer->GetReadBuffer(0) + kSize) == payload) << i;
        }
    }
}

// Written messages of changing sizes, one after the other: the memory of a
// sent message serves the next one written, and every frame carries
// exactly its own message.
TEST_F(SockDataPath, EveryWrittenMessageCarriesItsOwnBytesWhateverWentBefore)
{
    Connect(NewProtocol().get());
    const int sizes[] = {700000, 10, 2 * 1024 * 1024, 0, 5000, 5 * 1024 * 1024 + 1, 64, 1000000};
    std::vector<Bytes> received;
    std::thread reader([&] {
        Bytes body;
        while (received.size() < std::size(sizes) && peer.ReceiveFrame(body))
            received.push_back(body);
    });
    std::vector<Bytes> bodies;
    for (int index = 0; index < static_cast<int>(std::size(sizes)); ++index) {
        boost::intrusive_ptr<CSockMessage> message(MakeDataFilled(index, CString(L"w"), sizes[index]));
        bodies.push_back(BodyOf(message.get()));
        EXPECT_TRUE(socket->Write(message.get(), nullptr, index % 2 ? SOCK_SYNC : SOCK_ASYNC, 30000)) << index;
    }
    reader.join();
    ASSERT_EQ(received.size(), bodies.size());
    for (std::size_t index = 0; index < bodies.size(); ++index)
        EXPECT_TRUE(received[index] == bodies[index]) << index;
}

// Writers on several threads while the peer reads nothing yet: frames the
// socket takes only in part at the call are finished before any other
// write's bytes, so every frame arrives whole, each writer's in its order.
TEST_F(SockDataPath, WritersOnSeveralThreadsNeverCutIntoEachOthersFrames)
{
    Connect(NewProtocol().get());
    constexpr int kWriters = 3;
    const int sizes[] = {400000, 10, 150000, 1000000, 0, 70000};
    std::vector<Bytes> bodies[kWriters];
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i) {
            boost::intrusive_ptr<CSockMessage> message(MakeDataFilled(w * 100 + i, CString(L"t"), sizes[i]));
            bodies[w].push_back(BodyOf(message.get()));
        }
        writers.emplace_back([&, w] {
            for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i) {
                boost::intrusive_ptr<CSockMessage> message(MakeDataFilled(w * 100 + i, CString(L"t"), sizes[i]));
                EXPECT_TRUE(socket->Write(message.get(), nullptr, SOCK_ASYNC, INFINITE));
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    std::size_t next[kWriters] = {};
    for (std::size_t n = 0; n < kWriters * std::size(sizes); ++n) {
        Bytes body;
        ASSERT_TRUE(peer.ReceiveFrame(body)) << n;
        ASSERT_GE(body.size(), 8u);
        int number = 0;
        std::memcpy(&number, body.data() + 4, 4);
        const int w = number / 100;
        ASSERT_TRUE(w >= 0 && w < kWriters) << number;
        ASSERT_LT(next[w], std::size(sizes));
        EXPECT_TRUE(body == bodies[w][next[w]]) << number;
        EXPECT_EQ(number % 100, static_cast<int>(next[w]));
        ++next[w];
    }
}

// A write larger than the socket takes, with no later writer to carry it
// on: the socket's thread sends the rest as the peer reads, a synchronous
// writer returns once its frame is out, and the next write follows it.
TEST_F(SockDataPath, AFrameTheSocketTakesInPartGoesOutWithoutALaterWriter)
{
    Connect(NewProtocol().get());
    for (const T_SOCKSYNC sync : {SOCK_SYNC, SOCK_ASYNC}) {
        boost::intrusive_ptr<CSockMessage> large(MakeDataFilled(1, CString(L"l"), 24 * 1024 * 1024));
        boost::intrusive_ptr<CSockMessage> small(MakeDataFilled(2, CString(L"s"), 10));
        const Bytes largeBody = BodyOf(large.get());
        Bytes first;
        Bytes second;
        std::thread reader([&] {
            if (peer.ReceiveFrame(first))
                peer.ReceiveFrame(second);
        });
        EXPECT_TRUE(socket->Write(large.get(), nullptr, sync, 30000)) << sync;
        EXPECT_TRUE(socket->Write(small.get(), nullptr, sync, 30000)) << sync;
        reader.join();
        EXPECT_TRUE(first == largeBody) << sync;
        EXPECT_TRUE(second == BodyOf(small.get())) << sync;
    }
}

// Frames the socket has not taken when the connection ends (the peer
// resets it, or the owner closes the socket) are not sent later: their
// writes fail, a synchronous writer returns at once whatever its time-out,
// and closing is safe.
TEST_F(SockDataPath, QueuedFramesFailWithTheConnection)
{
    for (const DWORD timeout : {DWORD{30000}, DWORD{INFINITE}}) {
        for (const bool ownerCloses : {false, true}) {
            SCOPED_TRACE(testing::Message() << "timeout " << timeout << (ownerCloses ? ", owner closes" : ", reset"));
            Connect(NewProtocol().get());
            boost::intrusive_ptr<CSockMessage> large(MakeDataFilled(1, CString(L"l"), 24 * 1024 * 1024));
            // Shared with the writer, which a hang would leave behind.
            auto written = std::make_shared<std::promise<BOOL>>();
            std::future<BOOL> result = written->get_future();
            std::thread writer([written, large, writing = socket, timeout] {
                written->set_value(writing->Write(large.get(), nullptr, SOCK_SYNC, timeout));
            });
            // Once the writer's frame waits (the peer reads nothing), the
            // connection ends.
            pollfd arrived{peer.Fd(), POLLIN, 0};
            ASSERT_EQ(1, ::poll(&arrived, 1, 30000));
            if (ownerCloses) {
                socket->Close(SOCK_SYNC, 10000);
            } else {
                linger reset{1, 0};
                ::setsockopt(peer.Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                peer.Reset();
            }
            // Far below the finite time-out.
            if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                writer.detach();
                FAIL() << "the writer still waits after the connection ended";
            }
            writer.join();
            EXPECT_FALSE(result.get());
            EXPECT_TRUE(prototest::WaitUntil([&] { return !socket->IsConnected(); }));
            socket->Close(SOCK_SYNC, 10000);
            peer.Reset();
        }
    }
}

// Peers announcing large frames and sending part of them cannot make the
// process hold more than its receive budget: the connection that would take
// it past is dropped, small frames still pass, and a closed connection gives
// its memory back.
TEST_F(SockDataPath, LargeFramesBeyondTheReceiveBudgetDropTheLink)
{
    const long long before = QorGetSockReceiveMemoryHeld();
    QorSetSockReceiveBudget(static_cast<unsigned long long>(before) + 3 * 1024 * 1024);
    Connect(NewProtocol().get());
    // Within the budget: a 2 MiB frame arrives whole.
    boost::intrusive_ptr<CSockMessage> fits(MakeDataFilled(5, CString(), 2 * 1024 * 1024));
    peer.Send(FrameOf(fits.get()));
    ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE));

    // A frame announced as 64 MiB of which 8 MiB come goes past it.
    Bytes partial;
    BYTE prefix[4];
    QorEncodeFramePrefix(64u * 1024 * 1024, FALSE, prefix);
    partial.assign(prefix, prefix + 4);
    boost::intrusive_ptr<CSockMessage> large(MakeDataFilled(5, CString(), 9 * 1024 * 1024));
    const Bytes head = FrameOf(large.get());
    partial.insert(partial.end(), head.begin() + 4, head.begin() + 4 + 8 * 1024 * 1024);
    // The link may be dropped before the peer is done sending.
    for (std::size_t sent = 0; sent < partial.size();) {
        const ssize_t n = ::send(peer.Fd(), partial.data() + sent, partial.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    ASSERT_TRUE(target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    EXPECT_EQ(socket->GetSockLastError(), WSAENOBUFS);
    socket->Close(SOCK_SYNC, 10000);
    socket.reset();
    EXPECT_TRUE(prototest::WaitUntil([&] { return QorGetSockReceiveMemoryHeld() <= before; }));
    QorSetSockReceiveBudget(0);
}

TEST_F(SockDataPath, FrameTotalsOutsideTheLimitsDropTheLink)
{
    struct Case {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"empty body", "04000000"},
        {"shorter than its own prefix", "02000000"},
        {"above the configured largest frame", "e9030000"},
        {"beyond any body length", "04000080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QorSetSockMaxFrameSize(1000);
        Connect(NewProtocol().get());
        // A total right at the limit is taken.
        boost::intrusive_ptr<CSockMessage> atLimit(MakeDataFilled(5, CString(), 980));
        const Bytes frame = FrameOf(atLimit.get());
        ASSERT_EQ(frame.size(), 1000u);
        peer.Send(frame);
        ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE));
        peer.Send(Hex(c.bytes));
        ASSERT_TRUE(target->WaitFor(WM_SOCK_CONNECTIONDOWN));
        EXPECT_EQ(socket->GetSockLastError(), WSAENETDOWN);
        EXPECT_TRUE(peer.SeesEnd());
        EXPECT_EQ(target->CountOf(WM_SOCK_CONNECTIONDOWN), 1u);
        socket->Close(SOCK_SYNC, 10000);
        socket.reset();
        target->Stop();
        target = new RecordingTarget();
        ASSERT_TRUE(target->Start());
        peer.Reset();
    }
}

TEST_F(SockDataPath, UnknownIdIsReportedAndTheLinkIsClosedByItsOwner)
{
    prototest::ManagerLog log;
    Connect(NewProtocol().get());
    // The owner closes a connection whose protocol check failed, as the
    // connection managers do.
    boost::intrusive_ptr<LoopSocket> owned = socket;
    target->SetHandler([owned](UINT id, CGenericData* data) {
        auto* check = dynamic_cast<CProtocolCheckData*>(data);
        if (id == WM_SOCK_PROTOCOL_CHECK && check && !check->m_data.accepted)
            owned->Close(SOCK_ASYNC, 0);
    });
    boost::intrusive_ptr<CSockMessage> unknown(new CSockMessage(555));
    unknown->AddValue(1);
    boost::intrusive_ptr<CSockMessage> good(MakeDataFilled(3, CString(L"after"), 1));
    Bytes stream = FrameOf(unknown.get());
    const Bytes after = FrameOf(good.get());
    stream.insert(stream.end(), after.begin(), after.end());
    peer.Send(stream);

    ASSERT_TRUE(target->WaitFor(WM_SOCK_PROTOCOL_CHECK));
    auto* check = dynamic_cast<CProtocolCheckData*>(target->CommandsWithId(WM_SOCK_PROTOCOL_CHECK)[0].data.get());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->m_data.accepted, 0);
    EXPECT_EQ(check->m_data.remoteVersion, PROTOCOL_REMOTE_VERSION_UNKNOWN);
    EXPECT_EQ(check->m_data.localVersion, protocol->GetVersion());
    EXPECT_TRUE(peer.SeesEnd());
    EXPECT_TRUE(log.Sink().Contains(L"Protocol ERROR unknown msgid:555"));
    EXPECT_FALSE(log.Sink().Contains(L"msgid:555 from")) << "a stream names no sender";
    EXPECT_TRUE(log.Sink().Contains(L"Protocol ERROR socket:"));
    // Nothing after the unknown id is taken for a message.
    EXPECT_EQ(target->CountOf(WM_SOCK_RECEIVECOMPLETE_MESSAGE), 0u);
    target->SetHandler({});
}

TEST_F(SockDataPath, VersionsAreExchangedAndChecked)
{
    Connect(NewProtocol().get());
    BYTE expected[4];
    QorEncodeFramePrefix(protocol->GetVersion(), FALSE, expected);
    Bytes golden = Hex("00f30200");
    golden.insert(golden.end(), expected, expected + 4);
    EXPECT_EQ(versionBody, golden);

    boost::intrusive_ptr<CSockMessage> other(new CSockMessage(PROTOCOL_MSG_VERSION));
    other->AddProperty(new CSockDataProperty(0, new CQorValueSimple(0x00020001)), 0x7FFFFFFF);
    boost::intrusive_ptr<CSockMessage> same(protocol->GetVersionMessage());
    peer.Send(FrameOf(other.get()));
    peer.Send(FrameOf(same.get()));
    ASSERT_TRUE(target->WaitFor(WM_SOCK_PROTOCOL_CHECK, 2));
    const auto checks = target->CommandsWithId(WM_SOCK_PROTOCOL_CHECK);
    auto* first = dynamic_cast<CProtocolCheckData*>(checks[0].data.get());
    auto* second = dynamic_cast<CProtocolCheckData*>(checks[1].data.get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_data.accepted, 0);
    EXPECT_EQ(first->m_data.remoteVersion, 0x00020001u);
    EXPECT_EQ(second->m_data.accepted, 1);
    EXPECT_EQ(second->m_data.remoteVersion, protocol->GetVersion());
}

TEST_F(SockDataPath, KeepAlivePingsAreAnsweredOrTheLinkEnds)
{
    Connect(NewProtocol().get());
    ASSERT_TRUE(socket->StartKeepAlive(30, 300));
    for (DWORD expected = 1; expected <= 3; ++expected) {
        Bytes ping;
        ASSERT_TRUE(peer.ReceiveFrame(ping));
        ASSERT_EQ(Bytes(ping.begin(), ping.begin() + 4), Hex("01f30200"));
        DWORD counter = 0;
        std::memcpy(&counter, ping.data() + 4, 4);
        EXPECT_EQ(counter, expected);
        boost::intrusive_ptr<CSockMessage> pong(protocol->CreatePongMessage(counter));
        peer.Send(FrameOf(pong.get()));
    }
    // Pings 2 and 3 came only because the pongs were taken: an unanswered
    // ping stops them. Now the peer falls silent.
    ASSERT_TRUE(target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    EXPECT_EQ(socket->GetSockLastError(), WSAETIMEDOUT);
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_EQ(target->CountOf(WM_SOCK_CONNECTIONDOWN), 1u);
    EXPECT_EQ(target->CountOf(WM_SOCK_RECEIVECOMPLETE_MESSAGE), 0u) << "pongs never reach the target";
}

TEST_F(SockDataPath, EveryPingInOneReceiveIsAnswered)
{
    Connect(NewProtocol().get());
    Bytes pings;
    for (DWORD counter : {7u, 8u, 9u}) {
        boost::intrusive_ptr<CSockMessage> ping(protocol->CreatePingMessage(counter));
        const Bytes frame = FrameOf(ping.get());
        pings.insert(pings.end(), frame.begin(), frame.end());
    }
    peer.Send(pings);
    for (DWORD counter : {7u, 8u, 9u}) {
        Bytes pong;
        ASSERT_TRUE(peer.ReceiveFrame(pong));
        Bytes expected = Hex("02f30200");
        const BYTE* c = reinterpret_cast<const BYTE*>(&counter);
        expected.insert(expected.end(), c, c + 4);
        EXPECT_EQ(pong, expected);
    }
}

TEST_F(SockDataPath, UnregisteredMessageIsRefusedBeforeAnythingIsQueued)
{
    prototest::ManagerLog log;
    Connect(NewProtocol().get());
    boost::intrusive_ptr<CSockMessage> stranger(new CSockMessage(300));
    EXPECT_FALSE(socket->Write(stranger.get(), nullptr, SOCK_SYNC, 10000));
    EXPECT_TRUE(log.Sink().Contains(L"Trying to send unregistered protocol message. id=300"));
    boost::intrusive_ptr<CSockMessage> known(MakeDataFilled(4, CString(L"k"), 2));
    EXPECT_TRUE(socket->Write(known.get(), nullptr, SOCK_SYNC, 10000));
    Bytes body;
    ASSERT_TRUE(peer.ReceiveFrame(body));
    EXPECT_EQ(body, BodyOf(known.get()));
}

// A bag with a value that cannot be written is refused at the call and
// nothing of it goes out: the peer's next frame is the next message, and
// the connection stays.
TEST_F(SockDataPath, ABagWithAValueThatCannotBeWrittenSendsNothing)
{
    prototest::ManagerLog log;
    Connect(NewProtocol().get());
    for (const prototest::FailingValueCase& c : prototest::FailingValues()) {
        boost::intrusive_ptr<CSockMessage> bad(MakeDataFilled(3, CString(L"bad"), 100000));
        bad->AddValue(c.make());
        EXPECT_FALSE(socket->Write(bad.get(), nullptr, SOCK_SYNC, 10000)) << c.name;
        boost::intrusive_ptr<CSockMessage> good(MakeDataFilled(4, CString(L"good"), 70000));
        EXPECT_TRUE(socket->Write(good.get(), nullptr, SOCK_SYNC, 10000)) << c.name;
        Bytes body;
        ASSERT_TRUE(peer.ReceiveFrame(body)) << c.name;
        EXPECT_TRUE(body == BodyOf(good.get())) << c.name;
    }
    EXPECT_TRUE(log.Sink().Contains(L"MessageID 100 has a value that cannot be written"));
    EXPECT_TRUE(socket->IsConnected());
}

TEST_F(SockDataPath, WithoutAProtocolBytesFillTheReadRequests)
{
    Connect(nullptr);
    // Writes leave in order; a synchronous writer wakes once its message
    // is out.
    boost::intrusive_ptr<CSocketPacket> first(new CSocketPacket());
    first->AddValue(1);
    boost::intrusive_ptr<CSocketPacket> second(new CSocketPacket());
    second->AddValue(CStringA("two"), 0);
    ASSERT_TRUE(socket->Write(first.get(), nullptr, SOCK_ASYNC, INFINITE));
    ASSERT_TRUE(socket->Write(second.get(), nullptr, SOCK_SYNC, 10000));
    Bytes body;
    ASSERT_TRUE(peer.ReceiveFrame(body));
    EXPECT_EQ(body, Hex("01000000"));
    ASSERT_TRUE(peer.ReceiveFrame(body));
    EXPECT_EQ(body, Hex("74776f00"));

    // A synchronous read with nothing to read times out and stays queued;
    // the first bytes fill it later.
    boost::intrusive_ptr<CSocketPacket> late(new CSocketPacket());
    late->AddInt(0);
    EXPECT_FALSE(socket->Read(late.get(), nullptr, nullptr, SOCK_SYNC, 20));
    boost::intrusive_ptr<CSocketPacket> queued(new CSocketPacket());
    queued->AddInt(0);
    queued->AddStringA(1, 0);
    ASSERT_TRUE(socket->Read(queued.get(), nullptr, target.get(), SOCK_ASYNC, INFINITE));
    peer.Send(Frame(Hex("2a000000")));
    peer.Send(Frame(Hex("07000000 02000000 6f6b")));
    ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE));
    EXPECT_EQ(late->GetPropertyValue(1)->GetIntValue(), 42);
    EXPECT_EQ(target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE)[0].data.get(), queued.get());
    EXPECT_EQ(queued->GetPropertyValue(1)->GetIntValue(), 7);
    EXPECT_EQ(queued->GetPropertyValue(2)->GetStringValueA(), CStringA("ok"));

    EXPECT_FALSE(socket->Read(nullptr, nullptr, target.get(), SOCK_ASYNC, INFINITE));
    EXPECT_FALSE(socket->Read(queued.get(), nullptr, nullptr, SOCK_ASYNC, INFINITE));
    EXPECT_FALSE(socket->Write(static_cast<CQorPropertyBag*>(nullptr), nullptr, SOCK_ASYNC, INFINITE));
}

namespace {

// Runs a synchronous write on the manager thread when posted.
class ManagerThreadCaller : public CCommandTarget
{
public:
    explicit ManagerThreadCaller(CSockBase* socket) : m_socket(socket) {}
    std::atomic<int> result{-1};

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>&) override
    {
        boost::intrusive_ptr<CSocketPacket> bag(new CSocketPacket());
        bag->AddValue(1);
        const BOOL wrote = m_socket->Write(bag.get(), nullptr, SOCK_SYNC, 1000);
        const BOOL read = m_socket->Read(bag.get(), nullptr, nullptr, SOCK_SYNC, 1000);
        result = (wrote ? 1 : 0) + (read ? 2 : 0);
        return TRUE;
    }

private:
    boost::intrusive_ptr<CSockBase> m_socket;
};

}  // namespace

TEST_F(SockDataPath, SynchronousCallsOnTheManagerThreadAreRefused)
{
    prototest::ManagerLog log;
    Connect(nullptr);
    boost::intrusive_ptr<ManagerThreadCaller> caller(new ManagerThreadCaller(socket.get()));
    caller->SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(&CWSAManager::GetInstance()));
    ASSERT_TRUE(caller->PostCommand(1, nullptr));
    ASSERT_TRUE(prototest::WaitUntil([&] { return caller->result >= 0; }));
    EXPECT_EQ(caller->result, 0);
    EXPECT_TRUE(log.Sink().Contains(L"Trying to write syncronous from WSAManager thread!"));
    EXPECT_TRUE(log.Sink().Contains(L"Trying to read syncronous from WSAManager thread!"));
    caller->SetCommandProcessor({});
    EXPECT_TRUE(peer.Quiet());
}

namespace {

std::mutex g_httpLock;
std::string g_httpBytes;

// Takes whatever the connection cached as request text.
int RecordHttp(CSockBase&, CPacketData& data)
{
    CPacketCacher& cacher = *data.GetCacher();
    const int n = cacher.GetUnreadSize();
    std::lock_guard<std::mutex> lock(g_httpLock);
    g_httpBytes.append(reinterpret_cast<const char*>(cacher.GetBuffer()->GetReadBuffer(cacher.GetReadPosition())),
                       static_cast<std::size_t>(n));
    return cacher.Consume(n);
}

std::string HttpBytes()
{
    std::lock_guard<std::mutex> lock(g_httpLock);
    return g_httpBytes;
}

}  // namespace

TEST_F(SockDataPath, MessagePortTellsHttpFromMessagesByTheFirstBytes)
{
    {
        std::lock_guard<std::mutex> lock(g_httpLock);
        g_httpBytes.clear();
    }
    QorSetSockHttpHandlers(RecordHttp, nullptr);
    const std::string request = "GET /status HTTP/1.1\r\nHost: x\r\n\r\n";
    Connect(NewProtocol().get(), true);
    ::setsockopt(peer.Fd(), IPPROTO_TCP, TCP_NODELAY, "\1\0\0\0", 4);
    // The verb arrives in two pieces; no length prefix travels.
    peer.Send(Bytes(request.begin(), request.begin() + 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    peer.Send(Bytes(request.begin() + 2, request.end()));
    EXPECT_TRUE(prototest::WaitUntil([&] { return HttpBytes() == request; })) << HttpBytes();
    EXPECT_TRUE(socket->IsHttpRequest());
    EXPECT_EQ(target->CountOf(WM_SOCK_PROTOCOL_CHECK), 0u);
    socket->Close(SOCK_SYNC, 10000);

    // The same port with a framed message: answered as the protocol says.
    Connect(NewProtocol().get(), true);
    boost::intrusive_ptr<CSockMessage> ping(protocol->CreatePingMessage(5));
    peer.Send(FrameOf(ping.get()));
    Bytes pong;
    ASSERT_TRUE(peer.ReceiveFrame(pong));
    EXPECT_EQ(pong, Hex("02f30200 05000000"));
    EXPECT_FALSE(socket->IsHttpRequest());
    EXPECT_FALSE(socket->MustCheckHttpRequest());
    QorSetSockHttpHandlers(nullptr, nullptr);
}

TEST_F(SockDataPath, HttpWithoutAReaderDropsTheLink)
{
    QorSetSockHttpHandlers(nullptr, nullptr);
    Connect(nullptr, true);
    const std::string request = "POST / HTTP/1.1\r\n\r\n";
    peer.Send(Bytes(request.begin(), request.end()));
    ASSERT_TRUE(target->WaitFor(WM_SOCK_CONNECTIONDOWN));
    EXPECT_TRUE(peer.SeesEnd());
    EXPECT_FALSE(socket->Write(std::shared_ptr<CQorHttpResponse>(), nullptr, SOCK_ASYNC, INFINITE));
}
