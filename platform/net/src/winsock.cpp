#include "platform/net/winsock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/lasterror.h"
#include "platform/sync.h"
#include "platform/textconv.h"
#include "platform/thread.h"

// ---------------------------------------------------------------------------
// errors

int WSAGetLastError() { return static_cast<int>(::GetLastError()); }

void WSASetLastError(int error) { ::SetLastError(static_cast<DWORD>(error)); }

int WSAErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;  // a non-blocking connect under way
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case EPIPE: return WSAECONNRESET;  // the peer is gone (or our side shut)
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

int WSAErrorFromGai(int gaiError)
{
    switch (gaiError) {
    case 0: return 0;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_BADFLAGS: return WSAEINVAL;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_MEMORY: return WSA_NOT_ENOUGH_MEMORY;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return WSAHOST_NOT_FOUND;
#endif
    case EAI_SERVICE: return WSATYPE_NOT_FOUND;
    case EAI_SOCKTYPE: return WSAESOCKTNOSUPPORT;
    case EAI_OVERFLOW: return WSAEFAULT;
    case EAI_SYSTEM: return WSAErrorFromErrno(errno);
    default: return WSANO_RECOVERY;
    }
}

CString WSAErrorText(int error)
{
    struct Text {
        int code;
        const wchar_t* text;
    };
    static const Text kTexts[] = {
        {WSA_OPERATION_ABORTED, L"The I/O operation has been aborted because of either a thread exit or an application request."},
        {WSA_IO_PENDING, L"Overlapped I/O operation is in progress."},
        {WSAEINTR, L"A blocking operation was interrupted by a call to WSACancelBlockingCall."},
        {WSAEACCES, L"An attempt was made to access a socket in a way forbidden by its access permissions."},
        {WSAEFAULT, L"The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
        {WSAEINVAL, L"An invalid argument was supplied."},
        {WSAEMFILE, L"Too many open sockets."},
        {WSAEWOULDBLOCK, L"A non-blocking socket operation could not be completed immediately."},
        {WSAEINPROGRESS, L"A blocking operation is currently executing."},
        {WSAEALREADY, L"An operation was attempted on a non-blocking socket that already had an operation in progress."},
        {WSAENOTSOCK, L"An operation was attempted on something that is not a socket."},
        {WSAEMSGSIZE, L"A message sent on a datagram socket was larger than the internal message buffer or some other network limit, or the buffer used to receive a datagram into was smaller than the datagram itself."},
        {WSAENOPROTOOPT, L"An unknown, invalid, or unsupported option or level was specified in a getsockopt or setsockopt call."},
        {WSAEPROTONOSUPPORT, L"The requested protocol has not been configured into the system, or no implementation for it exists."},
        {WSAEOPNOTSUPP, L"The attempted operation is not supported for the type of object referenced."},
        {WSAEAFNOSUPPORT, L"An address incompatible with the requested protocol was used."},
        {WSAEADDRINUSE, L"Only one usage of each socket address (protocol/network address/port) is normally permitted."},
        {WSAEADDRNOTAVAIL, L"The requested address is not valid in its context."},
        {WSAENETDOWN, L"A socket operation encountered a dead network."},
        {WSAENETUNREACH, L"A socket operation was attempted to an unreachable network."},
        {WSAENETRESET, L"The connection has been broken due to keep-alive activity detecting a failure while the operation was in progress."},
        {WSAECONNABORTED, L"An established connection was aborted by the software in your host machine."},
        {WSAECONNRESET, L"An existing connection was forcibly closed by the remote host."},
        {WSAENOBUFS, L"An operation on a socket could not be performed because the system lacked sufficient buffer space or because a queue was full."},
        {WSAEISCONN, L"A connect request was made on an already connected socket."},
        {WSAENOTCONN, L"A request to send or receive data was disallowed because the socket is not connected and (when sending on a datagram socket using a sendto call) no address was supplied."},
        {WSAESHUTDOWN, L"A request to send or receive data was disallowed because the socket had already been shut down in that direction with a previous shutdown call."},
        {WSAETIMEDOUT, L"A connection attempt failed because the connected party did not properly respond after a period of time, or established connection failed because connected host has failed to respond."},
        {WSAECONNREFUSED, L"No connection could be made because the target machine actively refused it."},
        {WSAEHOSTDOWN, L"A socket operation failed because the destination host was down."},
        {WSAEHOSTUNREACH, L"A socket operation was attempted to an unreachable host."},
        {WSAVERNOTSUPPORTED, L"The Windows Sockets version requested is not supported."},
        {WSANOTINITIALISED, L"Either the application has not called WSAStartup, or WSAStartup failed."},
        {WSATYPE_NOT_FOUND, L"The specified class was not found."},
        {WSAHOST_NOT_FOUND, L"No such host is known."},
        {WSATRY_AGAIN, L"This is usually a temporary error during hostname resolution and means that the local server did not receive a response from an authoritative server."},
        {WSANO_RECOVERY, L"A non-recoverable error occurred during a database lookup."},
        {WSANO_DATA, L"The requested name is valid, but no data of the requested type was found."},
    };
    for (const Text& t : kTexts)
        if (t.code == error)
            return CString(t.text);
    return CString(platform::Win32ErrorText(static_cast<DWORD>(error)).c_str());
}

// ---------------------------------------------------------------------------
// socket table and reactors

namespace {

struct PendingOp {
    bool recv = false;
    bool datagram = false;
    std::vector<WSABUF> buffers;
    DWORD total = 0;
    DWORD done = 0;
    LPWSAOVERLAPPED overlapped = nullptr;
    LPWSAOVERLAPPED_COMPLETION_ROUTINE routine = nullptr;
    DWORD threadId = 0;
    sockaddr* from = nullptr;
    int* fromLength = nullptr;
    sockaddr_storage to{};
    socklen_t toLength = 0;
    bool hasTo = false;
};

using OpPtr = std::shared_ptr<PendingOp>;

struct Completion {
    OpPtr op;
    DWORD error;
    DWORD bytes;
};

struct SockState {
    std::mutex lock;
    int fd = -1;
    std::uint32_t generation = 0;
    int type = SOCK_STREAM;
    bool nonBlocking = false;
    bool listening = false;
    bool connecting = false;
    bool closed = false;
    std::deque<OpPtr> recvs;
    std::deque<OpPtr> sends;
    std::vector<DWORD> reactorThreads;  // reactors the descriptor is registered in
    // event selection
    WSAEVENT selectEvent = nullptr;
    LONG selectMask = 0;
    LONG recorded = 0;
    int errors[FD_MAX_EVENTS]{};
    bool closeRecorded = false;
};

using StatePtr = std::shared_ptr<SockState>;

std::mutex& TableLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::unordered_map<int, StatePtr>& Table()
{
    static auto* table = new std::unordered_map<int, StatePtr>;
    return *table;
}

std::atomic<std::uint32_t> g_generation{1};

StatePtr Lookup(SOCKET s)
{
    const auto value = static_cast<UINT_PTR>(s);
    if (value > static_cast<UINT_PTR>(INT32_MAX))
        return {};
    std::lock_guard lock(TableLock());
    auto it = Table().find(static_cast<int>(value));
    return it == Table().end() ? StatePtr() : it->second;
}

StatePtr LookupOrFail(SOCKET s)
{
    StatePtr state = Lookup(s);
    if (!state)
        WSASetLastError(WSAENOTSOCK);
    return state;
}

SOCKET Adopt(int fd, int type)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    auto state = std::make_shared<SockState>();
    state->fd = fd;
    state->type = type;
    state->generation = g_generation.fetch_add(1);
    std::lock_guard lock(TableLock());
    Table()[fd] = state;
    return static_cast<SOCKET>(static_cast<UINT_PTR>(fd));
}

std::uint64_t EpollKey(const SockState& state)
{
    return (static_cast<std::uint64_t>(state.generation) << 32) | static_cast<std::uint32_t>(state.fd);
}

int Fail(int error)
{
    WSASetLastError(error);
    return SOCKET_ERROR;
}

int FailErrno() { return Fail(WSAErrorFromErrno(errno)); }

// Delivers one completion: as an APC on the issuing thread when there is a
// routine, else through the overlapped block and its event.
void Deliver(const Completion& c)
{
    LPWSAOVERLAPPED overlapped = c.op->overlapped;
    overlapped->Internal = c.error;
    overlapped->InternalHigh = c.bytes;
    if (LPWSAOVERLAPPED_COMPLETION_ROUTINE routine = c.op->routine) {
        const DWORD error = c.error;
        const DWORD bytes = c.bytes;
        // A thread that has ended takes no completions; the transfer is lost
        // with it, as on Windows.
        platform::QueueApc(c.op->threadId, [routine, overlapped, error, bytes] {
            routine(error, bytes, overlapped, 0);
        });
    } else if (overlapped->hEvent) {
        ::SetEvent(overlapped->hEvent);
    }
}

void DeliverAll(const std::vector<Completion>& completions)
{
    for (const Completion& c : completions)
        Deliver(c);
}

enum class Attempt { Done, WouldBlock };

std::vector<iovec> IoVectors(const PendingOp& op, DWORD skip)
{
    std::vector<iovec> vectors;
    vectors.reserve(op.buffers.size());
    for (const WSABUF& b : op.buffers) {
        if (skip >= b.len) {
            skip -= b.len;
            continue;
        }
        vectors.push_back({b.buf + skip, static_cast<size_t>(b.len - skip)});
        skip = 0;
    }
    return vectors;
}

// A zero-byte transfer on a stream: done, with nothing moved, once the
// socket is ready for `events` (or reports a failure).
Attempt WhenReady(SockState& state, short events, DWORD& error, DWORD& bytes)
{
    pollfd p{state.fd, events, 0};
    if (::poll(&p, 1, 0) <= 0)
        return Attempt::WouldBlock;
    error = 0;
    bytes = 0;
    return Attempt::Done;
}

// One try at a receive; with the state locked.
Attempt TryRecv(SockState& state, PendingOp& op, DWORD& error, DWORD& bytes)
{
    // A zero-byte receive completes when data can be read.
    if (op.total == 0 && !op.datagram)
        return WhenReady(state, POLLIN, error, bytes);
    std::vector<iovec> vectors = IoVectors(op, 0);
    msghdr message{};
    sockaddr_storage from{};
    message.msg_iov = vectors.data();
    message.msg_iovlen = vectors.size();
    if (op.datagram && op.from) {
        message.msg_name = &from;
        message.msg_namelen = sizeof(from);
    }
    ssize_t n;
    do {
        n = ::recvmsg(state.fd, &message, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Attempt::WouldBlock;
        error = static_cast<DWORD>(WSAErrorFromErrno(errno));
        bytes = 0;
        return Attempt::Done;
    }
    if (op.datagram && op.from) {
        int room = op.fromLength ? *op.fromLength : static_cast<int>(sizeof(sockaddr_in));
        int length = static_cast<int>(std::min<socklen_t>(message.msg_namelen, static_cast<socklen_t>(room)));
        std::memcpy(op.from, &from, static_cast<size_t>(std::max(length, 0)));
        if (op.fromLength)
            *op.fromLength = static_cast<int>(message.msg_namelen);
    }
    error = (message.msg_flags & MSG_TRUNC) ? WSAEMSGSIZE : 0;
    bytes = static_cast<DWORD>(n);
    return Attempt::Done;
}

// Sends until the whole operation is out or the socket is full; with the
// state locked.
Attempt TrySend(SockState& state, PendingOp& op, DWORD& error, DWORD& bytes)
{
    // A zero-byte send on a stream completes when the socket can take
    // bytes again (or has failed: the next send finds out how).
    if (op.total == 0 && !op.datagram)
        return WhenReady(state, POLLOUT, error, bytes);
    for (;;) {
        std::vector<iovec> vectors = IoVectors(op, op.done);
        msghdr message{};
        message.msg_iov = vectors.data();
        message.msg_iovlen = vectors.size();
        if (op.hasTo) {
            message.msg_name = &op.to;
            message.msg_namelen = op.toLength;
        }
        ssize_t n;
        do {
            n = ::sendmsg(state.fd, &message, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return Attempt::WouldBlock;
            error = static_cast<DWORD>(WSAErrorFromErrno(errno));
            bytes = op.done;
            return Attempt::Done;
        }
        op.done += static_cast<DWORD>(n);
        if (op.datagram || op.done >= op.total) {
            error = 0;
            bytes = op.datagram ? static_cast<DWORD>(n) : op.done;
            return Attempt::Done;
        }
    }
}

// Moves the queues of a socket as far as they go; with the state locked.
void ProgressQueues(SockState& state, std::vector<Completion>& completions)
{
    while (!state.recvs.empty()) {
        OpPtr op = state.recvs.front();
        DWORD error = 0, bytes = 0;
        if (TryRecv(state, *op, error, bytes) == Attempt::WouldBlock)
            break;
        state.recvs.pop_front();
        completions.push_back({op, error, bytes});
    }
    while (!state.sends.empty()) {
        OpPtr op = state.sends.front();
        DWORD error = 0, bytes = 0;
        if (TrySend(state, *op, error, bytes) == Attempt::WouldBlock)
            break;
        state.sends.pop_front();
        completions.push_back({op, error, bytes});
    }
}

int SocketError(int fd)
{
    int value = 0;
    socklen_t length = sizeof(value);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &value, &length) != 0)
        return errno;
    return value;
}

// Records network events from epoll readiness; with the state locked.
// Returns the event to set, or null.
WSAEVENT RecordEvents(SockState& state, std::uint32_t ready)
{
    if (state.connecting && (ready & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        state.connecting = false;
        const int err = SocketError(state.fd);
        if (state.selectMask & FD_CONNECT) {
            state.recorded |= FD_CONNECT;
            state.errors[FD_CONNECT_BIT] = err ? WSAErrorFromErrno(err) : 0;
            if (!err && (ready & EPOLLOUT) && (state.selectMask & FD_WRITE))
                state.recorded |= FD_WRITE;
            return state.selectEvent;
        }
        return nullptr;
    }
    if (!state.selectEvent || !state.selectMask || state.connecting)
        return nullptr;
    const LONG before = state.recorded;
    if (state.listening) {
        if ((ready & EPOLLIN) && (state.selectMask & FD_ACCEPT)) {
            state.recorded |= FD_ACCEPT;
            state.errors[FD_ACCEPT_BIT] = 0;
        }
    } else {
        if ((ready & EPOLLIN) && (state.selectMask & FD_READ)) {
            state.recorded |= FD_READ;
            state.errors[FD_READ_BIT] = 0;
        }
        if ((ready & EPOLLOUT) && (state.selectMask & FD_WRITE)) {
            state.recorded |= FD_WRITE;
            state.errors[FD_WRITE_BIT] = 0;
        }
        if (state.type == SOCK_STREAM && (ready & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) &&
            (state.selectMask & FD_CLOSE) && !state.closeRecorded) {
            state.closeRecorded = true;
            state.recorded |= FD_CLOSE;
            const int err = (ready & EPOLLERR) ? SocketError(state.fd) : 0;
            state.errors[FD_CLOSE_BIT] = err ? WSAErrorFromErrno(err) : 0;
        }
    }
    return state.recorded != before ? state.selectEvent : nullptr;
}

// After a plain receive or accept: Windows records FD_READ / FD_ACCEPT again
// when more is waiting.
void ReEnable(const StatePtr& state, LONG event)
{
    WSAEVENT toSet = nullptr;
    {
        std::lock_guard lock(state->lock);
        if (state->closed || !state->selectEvent || !(state->selectMask & event))
            return;
        pollfd p{state->fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            state->recorded |= event;
            toSet = state->selectEvent;
        }
    }
    if (toSet)
        ::SetEvent(toSet);
}

class Reactor
{
public:
    Reactor() : m_threadId(::GetCurrentThreadId())
    {
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        if (m_epoll >= 0)
            m_sourceId = platform::AddAlertableSource(m_epoll, POLLIN, [this](short) { return OnReady(); });
    }
    ~Reactor()
    {
        if (m_sourceId)
            platform::RemoveAlertableSource(m_sourceId);
        if (m_epoll >= 0)
            ::close(m_epoll);
    }
    Reactor(const Reactor&) = delete;
    Reactor& operator=(const Reactor&) = delete;

    bool IsValid() const { return m_epoll >= 0 && m_sourceId != 0; }
    DWORD GetThreadId() const { return m_threadId; }

    // With the state locked.
    bool Register(SockState& state)
    {
        if (std::find(state.reactorThreads.begin(), state.reactorThreads.end(), m_threadId) !=
            state.reactorThreads.end())
            return true;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        ev.data.u64 = EpollKey(state);
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, state.fd, &ev) != 0 && errno != EEXIST)
            return false;
        state.reactorThreads.push_back(m_threadId);
        return true;
    }

private:
    bool OnReady()
    {
        bool completed = false;
        epoll_event events[64];
        for (;;) {
            int n = ::epoll_wait(m_epoll, events, 64, 0);
            if (n <= 0)
                break;
            for (int i = 0; i < n; ++i)
                completed = Process(events[i]) || completed;
            if (n < 64)
                break;
        }
        return completed;
    }

    static bool Process(const epoll_event& ev)
    {
        const int fd = static_cast<int>(ev.data.u64 & 0xFFFFFFFFu);
        const auto generation = static_cast<std::uint32_t>(ev.data.u64 >> 32);
        StatePtr state = Lookup(static_cast<SOCKET>(static_cast<UINT_PTR>(fd)));
        if (!state)
            return false;
        std::vector<Completion> completions;
        WSAEVENT toSet = nullptr;
        {
            std::lock_guard lock(state->lock);
            if (state->closed || state->generation != generation)
                return false;
            toSet = RecordEvents(*state, ev.events);
            ProgressQueues(*state, completions);
        }
        DeliverAll(completions);
        if (toSet)
            ::SetEvent(toSet);
        return !completions.empty();
    }

    DWORD m_threadId;
    int m_epoll = -1;
    int m_sourceId = 0;
};

thread_local std::unique_ptr<Reactor> t_reactor;

Reactor* CurrentReactor()
{
    if (!t_reactor) {
        auto reactor = std::make_unique<Reactor>();
        if (!reactor->IsValid())
            return nullptr;
        t_reactor = std::move(reactor);
    }
    return t_reactor.get();
}

// Waits (blocking-mode emulation) until the descriptor is ready or the
// socket is closed; false when closed.
bool WaitReady(const StatePtr& state, short events)
{
    for (;;) {
        {
            std::lock_guard lock(state->lock);
            if (state->closed)
                return false;
        }
        pollfd p{state->fd, events, 0};
        int r = ::poll(&p, 1, 200);
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return true;  // let the call itself report the error
    }
}

bool IsNonBlocking(const StatePtr& state)
{
    std::lock_guard lock(state->lock);
    return state->nonBlocking;
}

int CheckBuffers(LPWSABUF buffers, DWORD count, DWORD& total)
{
    total = 0;
    if (count && !buffers)
        return WSAEFAULT;
    for (DWORD i = 0; i < count; ++i) {
        if (buffers[i].len && !buffers[i].buf)
            return WSAEFAULT;
        total += buffers[i].len;
    }
    return 0;
}

// Issues an overlapped transfer.
int IssueOverlapped(SOCKET s, const OpPtr& op, LPDWORD transferred)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    Reactor* reactor = CurrentReactor();
    if (!reactor)
        return Fail(WSAENOBUFS);
    op->threadId = ::GetCurrentThreadId();
    op->overlapped->Internal = WSA_IO_PENDING;
    op->overlapped->InternalHigh = 0;
    std::deque<OpPtr>& queue = op->recv ? state->recvs : state->sends;
    std::unique_lock lock(state->lock);
    if (state->closed)
        return Fail(WSAENOTSOCK);
    if (queue.empty()) {
        DWORD error = 0, bytes = 0;
        Attempt attempt = op->recv ? TryRecv(*state, *op, error, bytes) : TrySend(*state, *op, error, bytes);
        if (attempt == Attempt::Done) {
            lock.unlock();
            if (error && error != static_cast<DWORD>(WSAEMSGSIZE))
                return Fail(static_cast<int>(error));
            if (transferred)
                *transferred = bytes;
            // Finished at once: the routine still runs later, as an APC.
            Deliver({op, error, bytes});
            if (error)
                return Fail(static_cast<int>(error));
            WSASetLastError(0);
            return 0;
        }
    }
    if (!reactor->Register(*state))
        return FailErrno();
    queue.push_back(op);
    return Fail(WSA_IO_PENDING);
}

}  // namespace

namespace netlink {

void EnsureSocketReactor() { CurrentReactor(); }

}  // namespace netlink

// ---------------------------------------------------------------------------
// start-up and providers

namespace {
std::atomic<int> g_startups{0};
}

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (!data)
        return WSAEFAULT;
    const BYTE major = LOBYTE(versionRequested);
    const BYTE minor = HIBYTE(versionRequested);
    std::memset(data, 0, sizeof(*data));
    data->wHighVersion = MAKEWORD(2, 2);
    if (major < 2) {
        data->wVersion = MAKEWORD(2, 2);
        return WSAVERNOTSUPPORTED;
    }
    data->wVersion = (major == 2 && minor < 2) ? versionRequested : MAKEWORD(2, 2);
    std::strncpy(data->szDescription, "WinSock 2.0", sizeof(data->szDescription) - 1);
    std::strncpy(data->szSystemStatus, "Running", sizeof(data->szSystemStatus) - 1);
    g_startups.fetch_add(1);
    return 0;
}

int WSACleanup()
{
    int count = g_startups.load();
    while (count > 0 && !g_startups.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0)
        return Fail(WSANOTINITIALISED);
    return 0;
}

int WSAEnumProtocolsW(const int* protocols, LPWSAPROTOCOL_INFOW buffer, LPDWORD length)
{
    if (!length)
        return Fail(WSAEFAULT);
    struct Candidate {
        int type;
        int protocol;
        DWORD flags;
        const wchar_t* name;
    };
    static const Candidate kCandidates[] = {
        {SOCK_STREAM, IPPROTO_TCP, XP1_GUARANTEED_DELIVERY | XP1_GUARANTEED_ORDER, L"MSAFD Tcpip [TCP/IP]"},
        {SOCK_DGRAM, IPPROTO_UDP, XP1_CONNECTIONLESS | XP1_SUPPORT_BROADCAST | XP1_SUPPORT_MULTIPOINT,
         L"MSAFD Tcpip [UDP/IP]"},
    };
    std::vector<WSAPROTOCOL_INFOW> found;
    for (const Candidate& c : kCandidates) {
        if (protocols) {
            bool wanted = false;
            for (const int* p = protocols; *p; ++p)
                wanted = wanted || *p == c.protocol;
            if (!wanted)
                continue;
        }
        // The kernel offers the protocol when a socket of it can be made.
        int fd = ::socket(AF_INET, c.type | SOCK_CLOEXEC, c.protocol);
        if (fd < 0)
            continue;
        ::close(fd);
        WSAPROTOCOL_INFOW info{};
        info.dwServiceFlags1 = c.flags;
        info.iAddressFamily = AF_INET;
        info.iSocketType = c.type;
        info.iProtocol = c.protocol;
        std::wcsncpy(info.szProtocol, c.name, 255);
        found.push_back(info);
    }
    const DWORD needed = static_cast<DWORD>(found.size() * sizeof(WSAPROTOCOL_INFOW));
    if (!buffer || *length < needed) {
        *length = needed;
        return Fail(WSAENOBUFS);
    }
    std::copy(found.begin(), found.end(), buffer);
    *length = needed;
    return static_cast<int>(found.size());
}

// ---------------------------------------------------------------------------
// sockets

SOCKET WSASocketW(int af, int type, int protocol, LPWSAPROTOCOL_INFOW info, unsigned, DWORD)
{
    if (info) {
        af = info->iAddressFamily;
        type = info->iSocketType;
        protocol = info->iProtocol;
    }
    int fd = ::socket(af, type | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
    if (fd < 0) {
        FailErrno();
        return INVALID_SOCKET;
    }
    return Adopt(fd, type);
}

int closesocket(SOCKET s)
{
    StatePtr state;
    {
        std::lock_guard lock(TableLock());
        const auto value = static_cast<UINT_PTR>(s);
        auto it = value <= static_cast<UINT_PTR>(INT32_MAX) ? Table().find(static_cast<int>(value)) : Table().end();
        if (it == Table().end())
            return Fail(WSAENOTSOCK);
        state = it->second;
        Table().erase(it);
    }
    std::vector<Completion> completions;
    {
        std::lock_guard lock(state->lock);
        state->closed = true;
        for (OpPtr& op : state->recvs)
            completions.push_back({op, WSA_OPERATION_ABORTED, 0});
        for (OpPtr& op : state->sends)
            completions.push_back({op, WSA_OPERATION_ABORTED, op->done});
        state->recvs.clear();
        state->sends.clear();
        state->selectEvent = nullptr;
        state->selectMask = 0;
        // Closing the descriptor takes it out of every epoll set.
        ::close(state->fd);
    }
    DeliverAll(completions);
    return 0;
}

int ioctlsocket(SOCKET s, long command, ULONG* argument)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (command != static_cast<long>(FIONBIO) || !argument)
        return Fail(WSAEINVAL);
    std::lock_guard lock(state->lock);
    if (!*argument && state->selectMask)
        return Fail(WSAEINVAL);  // an event-selected socket stays non-blocking
    state->nonBlocking = *argument != 0;
    return 0;
}

int bind(SOCKET s, const sockaddr* name, int length)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (!name || length < 0)
        return Fail(WSAEFAULT);
    return ::bind(state->fd, name, static_cast<socklen_t>(length)) == 0 ? 0 : FailErrno();
}

int listen(SOCKET s, int backlog)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (backlog < 0 || backlog > SOMAXCONN)
        backlog = SOMAXCONN;
    if (::listen(state->fd, backlog) != 0)
        return FailErrno();
    std::lock_guard lock(state->lock);
    state->listening = true;
    return 0;
}

int connect(SOCKET s, const sockaddr* name, int length)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (!name || length < 0)
        return Fail(WSAEFAULT);
    int r;
    do {
        r = ::connect(state->fd, name, static_cast<socklen_t>(length));
    } while (r != 0 && errno == EINTR);
    const int err = r == 0 ? 0 : errno;
    if (r == 0 || err != EINPROGRESS) {
        // Winsock reports the outcome of a non-blocking connect of an
        // event-selected socket only through FD_CONNECT.
        WSAEVENT toSet = nullptr;
        {
            std::lock_guard lock(state->lock);
            const bool outcome = err == 0 || err == ECONNREFUSED || err == ETIMEDOUT || err == ENETUNREACH ||
                                 err == EHOSTUNREACH || err == ECONNRESET;
            if (state->nonBlocking && state->selectEvent && (state->selectMask & FD_CONNECT) && outcome) {
                state->recorded |= FD_CONNECT;
                state->errors[FD_CONNECT_BIT] = WSAErrorFromErrno(err);
                if (err == 0 && (state->selectMask & FD_WRITE))
                    state->recorded |= FD_WRITE;
                toSet = state->selectEvent;
            }
        }
        if (toSet) {
            ::SetEvent(toSet);
            return Fail(WSAEWOULDBLOCK);
        }
        return r == 0 ? 0 : Fail(WSAErrorFromErrno(err));
    }
    {
        std::lock_guard lock(state->lock);
        state->connecting = true;
        state->closeRecorded = false;
        if (state->nonBlocking)
            return Fail(WSAEWOULDBLOCK);
    }
    // A blocking socket waits for the outcome.
    if (!WaitReady(state, POLLOUT))
        return Fail(WSAENOTSOCK);
    const int outcome = SocketError(state->fd);
    std::lock_guard lock(state->lock);
    state->connecting = false;
    return outcome ? Fail(WSAErrorFromErrno(outcome)) : 0;
}

int WSAConnect(SOCKET s, const sockaddr* name, int length, void*, void*, void*, void*)
{
    return connect(s, name, length);
}

SOCKET accept(SOCKET s, sockaddr* address, int* length)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return INVALID_SOCKET;
    for (;;) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof(peer);
        int fd = ::accept4(state->fd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (address && length) {
                const int room = std::max(*length, 0);
                std::memcpy(address, &peer, std::min<size_t>(static_cast<size_t>(room), peerLength));
                *length = static_cast<int>(peerLength);
            }
            SOCKET accepted = Adopt(fd, state->type);
            ReEnable(state, FD_ACCEPT);
            WSASetLastError(0);
            return accepted;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && !IsNonBlocking(state)) {
            if (!WaitReady(state, POLLIN)) {
                Fail(WSAEINTR);
                return INVALID_SOCKET;
            }
            continue;
        }
        FailErrno();
        return INVALID_SOCKET;
    }
}

SOCKET WSAAccept(SOCKET s, sockaddr* address, LPINT length, LPCONDITIONPROC condition, DWORD_PTR)
{
    if (condition) {
        Fail(WSAEOPNOTSUPP);
        return INVALID_SOCKET;
    }
    return accept(s, address, length);
}

int shutdown(SOCKET s, int how)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    int mode = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : how == SD_BOTH ? SHUT_RDWR : -1;
    if (mode < 0)
        return Fail(WSAEINVAL);
    {
        // Winsock refuses to shut down a listening socket.
        std::lock_guard lock(state->lock);
        if (state->listening)
            return Fail(WSAENOTCONN);
    }
    return ::shutdown(state->fd, mode) == 0 ? 0 : FailErrno();
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (length < 0 || (length && !value))
        return Fail(WSAEFAULT);
    return ::setsockopt(state->fd, level, name, value, static_cast<socklen_t>(length)) == 0 ? 0 : FailErrno();
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (!value || !length || *length < 0)
        return Fail(WSAEFAULT);
    socklen_t l = static_cast<socklen_t>(*length);
    if (::getsockopt(state->fd, level, name, value, &l) != 0)
        return FailErrno();
    *length = static_cast<int>(l);
    return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* length)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (!name || !length || *length < 0)
        return Fail(WSAEFAULT);
    socklen_t l = static_cast<socklen_t>(*length);
    if (::getsockname(state->fd, name, &l) != 0)
        return FailErrno();
    *length = static_cast<int>(l);
    return 0;
}

int getpeername(SOCKET s, sockaddr* name, int* length)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (!name || !length || *length < 0)
        return Fail(WSAEFAULT);
    socklen_t l = static_cast<socklen_t>(*length);
    if (::getpeername(state->fd, name, &l) != 0)
        return FailErrno();
    *length = static_cast<int>(l);
    return 0;
}

namespace {

// A plain transfer on a socket that may be blocking.
template <class Call>
int PlainTransfer(const StatePtr& state, short events, Call call)
{
    for (;;) {
        ssize_t n = call();
        if (n >= 0) {
            WSASetLastError(0);
            return static_cast<int>(n);
        }
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && !IsNonBlocking(state)) {
            if (!WaitReady(state, events))
                return Fail(WSAEINTR);
            continue;
        }
        return FailErrno();
    }
}

}  // namespace

int send(SOCKET s, const char* buffer, int length, int flags)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (length < 0 || (length && !buffer))
        return Fail(WSAEFAULT);
    return PlainTransfer(state, POLLOUT, [&] {
        return ::send(state->fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    });
}

int recv(SOCKET s, char* buffer, int length, int flags)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (length < 0 || (length && !buffer))
        return Fail(WSAEFAULT);
    int n = PlainTransfer(state, POLLIN, [&] { return ::recv(state->fd, buffer, static_cast<size_t>(length), flags); });
    if (n > 0)
        ReEnable(state, FD_READ);
    return n;
}

int sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to, int toLength)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (length < 0 || (length && !buffer) || toLength < 0)
        return Fail(WSAEFAULT);
    return PlainTransfer(state, POLLOUT, [&] {
        return ::sendto(state->fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL, to,
                        static_cast<socklen_t>(toLength));
    });
}

int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (length < 0 || (length && !buffer) || (from && (!fromLength || *fromLength < 0)))
        return Fail(WSAEFAULT);
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof(peer);
    int n = PlainTransfer(state, POLLIN, [&] {
        peerLength = sizeof(peer);
        return ::recvfrom(state->fd, buffer, static_cast<size_t>(length), flags | MSG_TRUNC,
                          reinterpret_cast<sockaddr*>(&peer), &peerLength);
    });
    if (n == SOCKET_ERROR)
        return n;
    if (from) {
        std::memcpy(from, &peer, std::min<size_t>(static_cast<size_t>(*fromLength), peerLength));
        *fromLength = static_cast<int>(peerLength);
    }
    ReEnable(state, FD_READ);
    if (state->type == SOCK_DGRAM && n > length)
        return Fail(WSAEMSGSIZE);
    return n;
}

// ---------------------------------------------------------------------------
// overlapped transfers

namespace {

// The state of the socket a transfer of `buffers` (their total in `total`)
// goes through; null, with the error set, for bad buffers or an unknown
// socket.
StatePtr TransferState(SOCKET s, LPWSABUF buffers, DWORD count, DWORD& total)
{
    if (int error = CheckBuffers(buffers, count, total)) {
        WSASetLastError(error);
        return {};
    }
    return LookupOrFail(s);
}

int IssueTransfer(SOCKET s, bool receive, LPWSABUF buffers, DWORD count, LPDWORD transferred,
                  LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine, sockaddr* from,
                  LPINT fromLength, const sockaddr* to, int toLength)
{
    DWORD total = 0;
    StatePtr state = TransferState(s, buffers, count, total);
    if (!state)
        return SOCKET_ERROR;
    if (!overlapped) {
        // A plain transfer, scattered or gathered.
        std::vector<iovec> vectors;
        for (DWORD i = 0; i < count; ++i)
            vectors.push_back({buffers[i].buf, buffers[i].len});
        sockaddr_storage peer{};
        msghdr message{};
        message.msg_iov = vectors.data();
        message.msg_iovlen = vectors.size();
        if (receive && from) {
            message.msg_name = &peer;
            message.msg_namelen = sizeof(peer);
        } else if (!receive && to) {
            message.msg_name = const_cast<sockaddr*>(to);
            message.msg_namelen = static_cast<socklen_t>(toLength);
        }
        int n = PlainTransfer(state, receive ? POLLIN : POLLOUT, [&] {
            return receive ? ::recvmsg(state->fd, &message, 0) : ::sendmsg(state->fd, &message, MSG_NOSIGNAL);
        });
        if (n == SOCKET_ERROR)
            return n;
        if (receive && from && fromLength) {
            std::memcpy(from, &peer, std::min<size_t>(static_cast<size_t>(std::max(*fromLength, 0)),
                                                      message.msg_namelen));
            *fromLength = static_cast<int>(message.msg_namelen);
        }
        if (transferred)
            *transferred = static_cast<DWORD>(n);
        if (receive)
            ReEnable(state, FD_READ);
        return 0;
    }
    auto op = std::make_shared<PendingOp>();
    op->recv = receive;
    op->datagram = state->type == SOCK_DGRAM;
    op->buffers.assign(buffers, buffers + count);
    op->total = total;
    op->overlapped = overlapped;
    op->routine = routine;
    op->from = from;
    op->fromLength = fromLength;
    if (to) {
        if (toLength < 0 || static_cast<size_t>(toLength) > sizeof(op->to))
            return Fail(WSAEFAULT);
        std::memcpy(&op->to, to, static_cast<size_t>(toLength));
        op->toLength = static_cast<socklen_t>(toLength);
        op->hasTo = true;
    }
    return IssueOverlapped(s, op, transferred);
}

}  // namespace

int WSARecv(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD received, LPDWORD flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    if (flags)
        *flags = 0;
    return IssueTransfer(s, true, buffers, count, received, overlapped, routine, nullptr, nullptr, nullptr, 0);
}

int WSASend(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent, DWORD, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    return IssueTransfer(s, false, buffers, count, sent, overlapped, routine, nullptr, nullptr, nullptr, 0);
}

int WSASendNow(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent)
{
    if (sent)
        *sent = 0;
    DWORD total = 0;
    StatePtr state = TransferState(s, buffers, count, total);
    if (!state)
        return SOCKET_ERROR;
    int fd = -1;
    {
        std::lock_guard lock(state->lock);
        if (state->closed)
            return Fail(WSAENOTSOCK);
        // Bytes still queued would be overtaken; a zero-byte send only
        // waits for room.
        for (const OpPtr& queued : state->sends)
            if (queued->total > 0)
                return Fail(WSAEWOULDBLOCK);
        fd = state->fd;
    }
    // Not under the state's lock: the receives of the socket go on meanwhile.
    PendingOp op;
    op.buffers.assign(buffers, buffers + count);
    op.total = total;
    while (op.done < total) {
        std::vector<iovec> vectors = IoVectors(op, op.done);
        msghdr message{};
        message.msg_iov = vectors.data();
        message.msg_iovlen = vectors.size();
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK || op.done > 0)
                break;
            return FailErrno();
        }
        op.done += static_cast<DWORD>(n);
    }
    if (op.done == 0 && total > 0)
        return Fail(WSAEWOULDBLOCK);
    if (sent)
        *sent = op.done;
    WSASetLastError(0);
    return 0;
}

int WSARecvFrom(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD received, LPDWORD flags, sockaddr* from,
                LPINT fromLength, LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    if (flags)
        *flags = 0;
    if (from && (!fromLength || *fromLength < 0))
        return Fail(WSAEFAULT);
    return IssueTransfer(s, true, buffers, count, received, overlapped, routine, from, fromLength, nullptr, 0);
}

int WSASendTo(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent, DWORD, const sockaddr* to, int toLength,
              LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    return IssueTransfer(s, false, buffers, count, sent, overlapped, routine, nullptr, nullptr, to, toLength);
}

namespace {

// Takes out the transfers that `match` picks and completes them as aborted.
template <class Match>
int CancelWhere(const StatePtr& state, Match match)
{
    std::vector<Completion> completions;
    {
        std::lock_guard lock(state->lock);
        for (std::deque<OpPtr>* queue : {&state->recvs, &state->sends}) {
            for (auto it = queue->begin(); it != queue->end();) {
                if (match(**it)) {
                    completions.push_back({*it, WSA_OPERATION_ABORTED, (*it)->recv ? 0 : (*it)->done});
                    it = queue->erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    DeliverAll(completions);
    return static_cast<int>(completions.size());
}

}  // namespace

BOOL CancelIo(SOCKET s)
{
    StatePtr state = Lookup(s);
    if (!state) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const DWORD self = ::GetCurrentThreadId();
    CancelWhere(state, [self](const PendingOp& op) { return op.threadId == self; });
    return TRUE;
}

BOOL CancelIoEx(SOCKET s, LPWSAOVERLAPPED overlapped)
{
    StatePtr state = Lookup(s);
    if (!state) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int cancelled =
        CancelWhere(state, [overlapped](const PendingOp& op) { return !overlapped || op.overlapped == overlapped; });
    if (!cancelled) {
        ::SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

int WSAPendingTransfers(SOCKET s)
{
    StatePtr state = Lookup(s);
    if (!state)
        return 0;
    std::lock_guard lock(state->lock);
    return static_cast<int>(state->recvs.size() + state->sends.size());
}

// ---------------------------------------------------------------------------
// network events

int WSAEventSelect(SOCKET s, WSAEVENT event, LONG networkEvents)
{
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    if (!event || !networkEvents) {
        std::lock_guard lock(state->lock);
        state->selectEvent = nullptr;
        state->selectMask = 0;
        state->recorded = 0;
        return 0;
    }
    Reactor* reactor = CurrentReactor();
    if (!reactor)
        return Fail(WSAENOBUFS);
    WSAEVENT toSet = nullptr;
    {
        std::lock_guard lock(state->lock);
        state->selectEvent = event;
        state->selectMask = networkEvents;
        state->recorded = 0;
        state->nonBlocking = true;
        if (!reactor->Register(*state))
            return FailErrno();
        // Conditions that already hold are recorded at once.
        if (!state->connecting) {
            pollfd p{state->fd, POLLIN | POLLOUT | POLLRDHUP, 0};
            if (::poll(&p, 1, 0) > 0) {
                std::uint32_t ready = 0;
                if (p.revents & POLLIN)
                    ready |= EPOLLIN;
                // A socket that is neither connected nor listening is not
                // writable in Winsock's sense.
                sockaddr_storage peer{};
                socklen_t peerLength = sizeof(peer);
                if ((p.revents & POLLOUT) &&
                    (state->type != SOCK_STREAM ||
                     ::getpeername(state->fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0))
                    ready |= EPOLLOUT;
                if (state->type == SOCK_STREAM && (p.revents & POLLRDHUP))
                    ready |= EPOLLRDHUP;
                if (p.revents & POLLHUP && state->type == SOCK_STREAM && !state->listening) {
                    // A fresh, unconnected stream socket reports POLLHUP.
                    if (::getpeername(state->fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
                        ready |= EPOLLHUP;
                }
                toSet = RecordEvents(*state, ready);
            }
        }
    }
    if (toSet)
        ::SetEvent(toSet);
    return 0;
}

int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS networkEvents)
{
    if (!networkEvents)
        return Fail(WSAEFAULT);
    StatePtr state = LookupOrFail(s);
    if (!state)
        return SOCKET_ERROR;
    std::lock_guard lock(state->lock);
    networkEvents->lNetworkEvents = state->recorded;
    std::copy(std::begin(state->errors), std::end(state->errors), networkEvents->iErrorCode);
    state->recorded = 0;
    std::fill(std::begin(state->errors), std::end(state->errors), 0);
    if (event)
        ::ResetEvent(event);
    return 0;
}

// ---------------------------------------------------------------------------
// addresses

int WSAStringToAddressW(LPWSTR text, int family, LPWSAPROTOCOL_INFOW, sockaddr* address, LPINT length)
{
    if (!text || !address || !length)
        return Fail(WSAEFAULT);
    if (family != AF_INET)
        return Fail(WSAEINVAL);
    if (*length < static_cast<int>(sizeof(sockaddr_in))) {
        *length = sizeof(sockaddr_in);
        return Fail(WSAEFAULT);
    }
    std::wstring wide(text);
    std::wstring host = wide;
    unsigned long port = 0;
    const size_t colon = wide.find(L':');
    if (colon != std::wstring::npos) {
        host = wide.substr(0, colon);
        std::wstring digits = wide.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            return Fail(WSAEINVAL);
        port = std::wcstoul(digits.c_str(), nullptr, 10);
        if (port > 65535)
            return Fail(WSAEINVAL);
    }
    // The forms inet_addr takes (also "10.1" and hexadecimal parts), and
    // nothing behind them.
    if (host.empty() || host.size() > 64 || !std::all_of(host.begin(), host.end(), [](wchar_t c) {
            return (c >= L'0' && c <= L'9') || c == L'.' || c == L'x' || c == L'X' || (c >= L'a' && c <= L'f') ||
                   (c >= L'A' && c <= L'F');
        }))
        return Fail(WSAEINVAL);
    const std::string narrow(host.begin(), host.end());
    in_addr in{};
    if (::inet_aton(narrow.c_str(), &in) == 0)
        return Fail(WSAEINVAL);
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<uint16_t>(port));
    result.sin_addr = in;
    std::memcpy(address, &result, sizeof(result));
    *length = sizeof(sockaddr_in);
    return 0;
}

int WSAAddressToStringW(sockaddr* address, DWORD addressLength, LPWSAPROTOCOL_INFOW, LPWSTR text, LPDWORD length)
{
    if (!address || !length)
        return Fail(WSAEFAULT);
    if (addressLength < sizeof(sockaddr_in) || address->sa_family != AF_INET)
        return Fail(WSAEINVAL);
    sockaddr_in in{};
    std::memcpy(&in, address, sizeof(in));
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in.sin_addr, dotted, sizeof(dotted));
    std::string result = dotted;
    if (in.sin_port != 0)
        result += ":" + std::to_string(ntohs(in.sin_port));
    const DWORD needed = static_cast<DWORD>(result.size() + 1);
    if (!text || *length < needed) {
        *length = needed;
        return Fail(WSAEFAULT);
    }
    for (size_t i = 0; i < result.size(); ++i)
        text[i] = static_cast<wchar_t>(result[i]);
    text[result.size()] = L'\0';
    *length = needed;
    return 0;
}

int GetAddrInfoW(const wchar_t* node, const wchar_t* service, const ADDRINFOW* hints, PADDRINFOW* result)
{
    if (!result)
        return WSAEFAULT;
    *result = nullptr;
    std::string nodeText;
    std::string serviceText;
    if (node)
        nodeText = platform::WideToUtf8(node);
    if (service)
        serviceText = platform::WideToUtf8(service);
    addrinfo narrowHints{};
    if (hints) {
        narrowHints.ai_flags = hints->ai_flags;
        narrowHints.ai_family = hints->ai_family;
        narrowHints.ai_socktype = hints->ai_socktype;
        narrowHints.ai_protocol = hints->ai_protocol;
    }
    addrinfo* found = nullptr;
    int r = ::getaddrinfo(node ? nodeText.c_str() : nullptr, serviceText.empty() ? nullptr : serviceText.c_str(),
                          hints ? &narrowHints : nullptr, &found);
    if (r != 0) {
        int error = WSAErrorFromGai(r);
        WSASetLastError(error);
        return error;
    }
    ADDRINFOW* head = nullptr;
    ADDRINFOW** tail = &head;
    for (addrinfo* a = found; a; a = a->ai_next) {
        auto* w = new ADDRINFOW{};
        w->ai_flags = a->ai_flags;
        w->ai_family = a->ai_family;
        w->ai_socktype = a->ai_socktype;
        w->ai_protocol = a->ai_protocol;
        w->ai_addrlen = a->ai_addrlen;
        if (a->ai_addr && a->ai_addrlen) {
            auto* copy = static_cast<sockaddr*>(::operator new(a->ai_addrlen));
            std::memcpy(copy, a->ai_addr, a->ai_addrlen);
            w->ai_addr = copy;
        }
        if (a->ai_canonname) {
            std::wstring canon = platform::Utf8ToWide(a->ai_canonname);
            w->ai_canonname = new wchar_t[canon.size() + 1];
            std::wcscpy(w->ai_canonname, canon.c_str());
        }
        *tail = w;
        tail = &w->ai_next;
    }
    ::freeaddrinfo(found);
    *result = head;
    return 0;
}

void FreeAddrInfoW(PADDRINFOW info)
{
    while (info) {
        ADDRINFOW* next = info->ai_next;
        ::operator delete(info->ai_addr);
        delete[] info->ai_canonname;
        delete info;
        info = next;
    }
}
