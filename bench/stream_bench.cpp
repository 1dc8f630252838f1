// Stream throughput on loopback: messages of 64-byte, 1-KiB and 1-MiB bodies
// written through a CStreamClient and received by the connection a
// CStreamServer accepted (framing, send queue, overlapped I/O on the Winsock
// manager's thread, message reading and delivery to a command target),
// against a plain blocking send/recv loop of identical frames between two
// threads of the same process, in the same run.
//
// Reported per body size: messages per second and MB/s of both, and
// ours / plain as "ratio" (1 means as fast as the plain loop), printed at the
// end as the pairs "stream-64", "stream-1k" and "stream-1m".
//
// Both ends of the stream pair live in this one process. A write hands its
// frame to the socket on the writing thread, after what earlier writes left
// queued, so the sending is mostly this benchmark's thread's and the
// receiving the Winsock manager's, as with the plain loop's two threads;
// the manager sends only what is still queued when the socket has room
// again before the next write comes. A third anchor shows what one thread
// serving both ends of a TCP pair allows (the same plain frames,
// non-blocking sockets and poll), as "plain_1thread_*" and "ratio_1thread".
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ratios.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/connect/streamsocket.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/socket/wsamanager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kBenchMessage = 4242;

// Blocks (no spinning: the machine may have two cores) until the counter
// reaches the value.
void WaitFor(const std::atomic<std::uint64_t>& counter, std::uint64_t value)
{
    for (std::uint64_t seen = counter.load(std::memory_order_acquire); seen < value;
         seen = counter.load(std::memory_order_acquire))
        counter.wait(seen, std::memory_order_acquire);
}

void Count(std::atomic<std::uint64_t>& counter)
{
    counter.fetch_add(1, std::memory_order_release);
    counter.notify_all();
}

// Message 4242: one buffer value.
class BenchProtocol : public CSockProtocol
{
public:
    explicit BenchProtocol(CCommandTarget* target) : CSockProtocol(target) { RegisterMessage(kBenchMessage); }
    CSockMessage* CreateProtocolMessage(UINT id) override
    {
        if (id != kBenchMessage)
            return nullptr;
        auto* message = new CSockMessage(id);
        message->AddValue(new CSmartBufferValue(boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer(4096))));
        return message;
    }
};

class CountingTarget : public CCommandTarget
{
public:
    std::atomic<std::uint64_t> m_received{0};

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (command->GetCommandID() == WM_SOCK_RECEIVECOMPLETE_MESSAGE)
            Count(m_received);
        return TRUE;
    }
};

// A message whose body is `bodySize` bytes (id, count, bytes).
boost::intrusive_ptr<CSockMessage> MakeMessage(int bodySize)
{
    boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer(4096));
    std::vector<unsigned char> fill(static_cast<size_t>(bodySize - 8), 0x5A);
    bytes->Write(fill.data(), static_cast<int>(fill.size()));
    boost::intrusive_ptr<CSockMessage> message(new CSockMessage(kBenchMessage));
    message->AddValue(new CSmartBufferValue(bytes));
    return message;
}

// The same message as the stream client puts it on the wire.
std::vector<unsigned char> MakeFrame(CSockMessage* message)
{
    CPacketCacher writer;
    writer.WriteBag(message);
    const int body = writer.GetSize();
    std::vector<unsigned char> frame(4 + static_cast<size_t>(body));
    const std::uint32_t total = static_cast<std::uint32_t>(body + 4);
    for (int i = 0; i < 4; ++i)
        frame[static_cast<size_t>(i)] = static_cast<unsigned char>(total >> (8 * i));
    std::copy(writer.GetBuffer()->GetReadBuffer(0), writer.GetBuffer()->GetReadBuffer(0) + body, frame.begin() + 4);
    return frame;
}

// The client and the accepted connection of one benchmark.
struct StreamPair {
    boost::intrusive_ptr<CCommandProcessor> processor;
    boost::intrusive_ptr<CountingTarget> target;
    boost::intrusive_ptr<CStreamServer> server;
    boost::intrusive_ptr<CStreamClient> client;

    bool Open()
    {
        CWSAManager& manager = CWSAManager::GetInstance();
        if (!manager.IsUp() && manager.StartProcessor(60000).IsFailed())
            return false;
        processor = new CCommandProcessor(TRUE, CString(L"StreamBench"));
        if (processor->StartProcessor(10000).IsFailed())
            return false;
        target = new CountingTarget;
        target->SetCommandProcessor(processor);
        server = new CStreamServer();
        server->SetProtocol(boost::intrusive_ptr<CSockProtocol>(new BenchProtocol(target.get())));
        if (server->Init(0, L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsFailed())
            return false;
        CSockAddr listening;
        if (!server->GetLocalAddress(listening))
            return false;
        client = new CStreamClient();
        client->SetProtocol(boost::intrusive_ptr<CSockProtocol>(new BenchProtocol(nullptr)));
        if (client->Init(listening.GetPort(), L"127.0.0.1", nullptr, SOCK_SYNC, 30000).IsFailed())
            return false;
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (server->GetAcceptedClients().GetCount() == 0 || !server->GetAcceptedClients()[0]->IsConnected()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    void Close()
    {
        if (client)
            client->Close(SOCK_SYNC, 30000);
        if (server) {
            auto accepted = server->GetAcceptedClients();
            for (INT_PTR i = 0; i < accepted.GetCount(); ++i)
                accepted[i]->Close(SOCK_SYNC, 30000);
            server->Close(SOCK_SYNC, 30000);
        }
        if (target)
            target->SetCommandProcessor(nullptr);
        if (processor)
            processor->StopProcessor(10000);
    }
};

// Seconds for `count` messages through the stream sockets, at most `window`
// of them written and not yet received (as a sender that keeps up with its
// peer would).
double RunOurs(StreamPair& pair, CSockMessage* message, int count, int window)
{
    const std::uint64_t base = pair.target->m_received.load();
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (i >= window)
            WaitFor(pair.target->m_received, base + static_cast<std::uint64_t>(i - window + 1));
        pair.client->Write(message, nullptr, SOCK_ASYNC, INFINITE);
    }
    WaitFor(pair.target->m_received, base + static_cast<std::uint64_t>(count));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool ReadExactly(int fd, unsigned char* target, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::recv(fd, target + done, length - done, 0);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::uint32_t FrameTotal(const unsigned char* prefix)
{
    return static_cast<std::uint32_t>(prefix[0]) | (static_cast<std::uint32_t>(prefix[1]) << 8) |
           (static_cast<std::uint32_t>(prefix[2]) << 16) | (static_cast<std::uint32_t>(prefix[3]) << 24);
}

// A connected plain TCP pair on 127.0.0.1; false (nothing open) when it
// cannot be made.
bool OpenPlainPair(int& sender, int& receiver)
{
    sender = receiver = -1;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return false;
    }
    sender = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(sender);
        ::close(listener);
        sender = -1;
        return false;
    }
    receiver = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    if (receiver < 0) {
        ::close(sender);
        sender = -1;
        return false;
    }
    return true;
}

// Seconds for `count` identical frames over a plain blocking TCP pair.
double RunPlain(const std::vector<unsigned char>& frame, int count)
{
    int sender = -1;
    int receiver = -1;
    if (!OpenPlainPair(sender, receiver))
        return 0;

    std::atomic<std::uint64_t> received{0};
    std::thread reader([&] {
        std::vector<unsigned char> body;
        unsigned char prefix[4];
        while (ReadExactly(receiver, prefix, 4)) {
            body.resize(FrameTotal(prefix) - 4);
            if (!ReadExactly(receiver, body.data(), body.size()))
                break;
            Count(received);
        }
    });
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        size_t sent = 0;
        while (sent < frame.size()) {
            const ssize_t n = ::send(sender, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
    }
    WaitFor(received, static_cast<std::uint64_t>(count));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::shutdown(sender, SHUT_RDWR);
    ::close(sender);
    reader.join();
    ::close(receiver);
    return seconds;
}

// Seconds for `count` identical frames over a plain TCP pair whose both ends
// this one thread serves: it sends while the socket takes bytes, reads
// while bytes are there, and waits in poll only when neither moves.
double RunPlainOneThread(const std::vector<unsigned char>& frame, int count)
{
    int sender = -1;
    int receiver = -1;
    if (!OpenPlainPair(sender, receiver))
        return 0;
    ::fcntl(sender, F_SETFL, ::fcntl(sender, F_GETFL) | O_NONBLOCK);
    ::fcntl(receiver, F_SETFL, ::fcntl(receiver, F_GETFL) | O_NONBLOCK);
    int sent = 0;
    size_t sentOfFrame = 0;
    int received = 0;
    unsigned char prefix[4];
    size_t prefixHeld = 0;
    std::vector<unsigned char> body;
    size_t bodyHeld = 0;
    bool failed = false;
    const auto start = Clock::now();
    while (received < count && !failed) {
        bool moved = false;
        while (sent < count) {
            const ssize_t n = ::send(sender, frame.data() + sentOfFrame, frame.size() - sentOfFrame, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            moved = true;
            sentOfFrame += static_cast<size_t>(n);
            if (sentOfFrame == frame.size()) {
                ++sent;
                sentOfFrame = 0;
            }
        }
        for (;;) {
            const bool inPrefix = prefixHeld < 4;
            unsigned char* into = inPrefix ? prefix + prefixHeld : body.data() + bodyHeld;
            const size_t want = inPrefix ? 4 - prefixHeld : body.size() - bodyHeld;
            const ssize_t n = ::recv(receiver, into, want, 0);
            if (n == 0) {
                failed = true;
                break;
            }
            if (n < 0)
                break;
            moved = true;
            if (inPrefix) {
                prefixHeld += static_cast<size_t>(n);
                if (prefixHeld == 4) {
                    body.resize(FrameTotal(prefix) - 4);
                    bodyHeld = 0;
                }
            } else {
                bodyHeld += static_cast<size_t>(n);
            }
            if (prefixHeld == 4 && bodyHeld == body.size()) {
                ++received;
                prefixHeld = 0;
            }
        }
        if (!moved && received < count) {
            pollfd waits[2] = {{receiver, POLLIN, 0}, {sender, static_cast<short>(sent < count ? POLLOUT : 0), 0}};
            if (::poll(waits, 2, 10000) <= 0)
                failed = true;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(sender);
    ::close(receiver);
    return failed ? 0 : seconds;
}

void Compare(benchmark::State& state)
{
    const int bodySize = static_cast<int>(state.range(0));
    qorbench::RatioPair ratio(bodySize >= 1048576 ? "stream-1m" : (bodySize >= 1024 ? "stream-1k" : "stream-64"));
    const int count = bodySize >= 1048576 ? 256 : (bodySize >= 1024 ? 20000 : 50000);
    const int window = bodySize >= 1048576 ? 8 : 256;
    StreamPair pair;
    if (!pair.Open()) {
        pair.Close();
        state.SkipWithError("the stream pair could not be opened");
        return;
    }
    boost::intrusive_ptr<CSockMessage> message = MakeMessage(bodySize);
    const std::vector<unsigned char> frame = MakeFrame(message.get());
    double ours = 0;
    double plain = 0;
    double plainOneThread = 0;
    for (auto _ : state) {
        const double o = RunOurs(pair, message.get(), count, window);
        const double p = RunPlain(frame, count);
        const double q = RunPlainOneThread(frame, count);
        ours += o;
        plain += p;
        plainOneThread += q;
        ratio.Add(o, p);
        state.SetIterationTime(o);
    }
    pair.Close();
    const double messages = static_cast<double>(count) * static_cast<double>(state.iterations());
    const double megabytes = messages * static_cast<double>(frame.size()) / 1e6;
    state.counters["ours_msgs_per_s"] = ours > 0 ? messages / ours : 0;
    state.counters["plain_msgs_per_s"] = plain > 0 ? messages / plain : 0;
    state.counters["ours_MB_per_s"] = ours > 0 ? megabytes / ours : 0;
    state.counters["plain_MB_per_s"] = plain > 0 ? megabytes / plain : 0;
    state.counters["plain_1thread_MB_per_s"] = plainOneThread > 0 ? megabytes / plainOneThread : 0;
    state.counters["ratio"] = ours > 0 ? plain / ours : 0;
    state.counters["ratio_1thread"] = ours > 0 ? plainOneThread / ours : 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
    state.SetBytesProcessed(static_cast<std::int64_t>(messages * static_cast<double>(frame.size())));
}

void BM_StreamClientServer_vs_PlainSendRecv(benchmark::State& state) { Compare(state); }
BENCHMARK(BM_StreamClientServer_vs_PlainSendRecv)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(1048576)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
