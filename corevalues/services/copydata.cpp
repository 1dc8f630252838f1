#include "corevalues/services/copydata.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/textconv.h"

namespace {

constexpr uint32_t kMagic = 0x44504351u;  // "QCPD"
constexpr uint32_t kDiscover = 1;
constexpr uint32_t kAnswer = 2;
constexpr uint32_t kData = 3;
constexpr uint32_t kResult = 4;
constexpr size_t kDataHeaderSize = 4 + 4 + 8 + 8 + 4;
// How long a receiver waits for the parts of a request once connected.
constexpr int kReceiverReadTimeoutMs = 5000;
const char kSocketSuffix[] = ".sock";

using Clock = std::chrono::steady_clock;

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t GetU64(const unsigned char* p) { return GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32); }

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 0x7FFFFFFF));
}

// Waits for `events` on fd until the deadline; false on time-out or error.
bool WaitFd(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, RemainingMs(deadline));
        if (r > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

bool WriteAll(int fd, const void* data, size_t size, Clock::time_point deadline)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFd(fd, POLLOUT, deadline))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size, Clock::time_point deadline)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n > 0) {
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            return false;  // the peer closed
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFd(fd, POLLIN, deadline))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool PeerAllowed(int fd)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    return CWMCopyData::IsPeerUidAllowed(cred.uid) != FALSE;
}

bool IsFolder(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An owner-only folder of ours: created when missing; refused when it is a
// link, not a folder, someone else's, or open to others.
bool EnsurePrivateFolder(const std::string& path, bool create)
{
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

std::string RuntimeFolder(bool create)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && IsFolder(runtime))
        return runtime;
    const std::string run = "/run/user/" + std::to_string(::geteuid());
    if (IsFolder(run) && ::access(run.c_str(), W_OK) == 0)
        return run;
    const std::string fallback = "/tmp/qor-runtime-" + std::to_string(::geteuid());
    if (EnsurePrivateFolder(fallback, create))
        return fallback;
    return std::string();
}

std::string EndpointFolder(bool create)
{
    const std::string runtime = RuntimeFolder(create);
    if (runtime.empty())
        return std::string();
    std::string folder = runtime;
    if (folder.back() != '/')
        folder += '/';
    folder += "qorcopydata";
    if (!EnsurePrivateFolder(folder, create))
        return std::string();
    return folder;
}

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

struct Endpoint {
    std::string path;
    long long created;  // nanoseconds of the socket file's change time
};

// The receivers' sockets of this user, oldest first: the order of creation
// stands in for the order in which Windows enumerates its windows.
std::vector<Endpoint> ListEndpoints(const std::string& folder)
{
    std::vector<Endpoint> endpoints;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return endpoints;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!EndsWith(name, kSocketSuffix))
            continue;
        const std::string path = folder + "/" + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        endpoints.push_back({path, static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec});
    }
    ::closedir(dir);
    std::sort(endpoints.begin(), endpoints.end(), [](const Endpoint& a, const Endpoint& b) {
        return a.created != b.created ? a.created < b.created : a.path < b.path;
    });
    return endpoints;
}

// Removes socket files of our user whose process no longer runs.
void RemoveStaleEndpoints(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!EndsWith(name, kSocketSuffix))
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str(), &end, 10);
        if (pid <= 0 || !end || *end != '-')
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Connects without blocking longer than the deadline; -1 on failure.
int ConnectTo(const std::string& path, Clock::time_point deadline)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t length = sizeof error;
            if (WaitFd(fd, POLLOUT, deadline) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                error == 0)
                return fd;
        } else if (errno == EAGAIN && RemainingMs(deadline) > 0) {
            // A full backlog: the receiver is busy; try again until the deadline.
            ::poll(nullptr, 0, std::min(RemainingMs(deadline), 10));
            continue;
        }
        ::close(fd);
        return -1;
    }
}

// One receiver: discovery, and the block when it answers. True when it
// answered the discovery message.
bool OfferTo(const std::string& path, UINT discoveryMessage, HWND sender, ULONG tag, const BYTE* data, ULONG size,
             DWORD discoveryTimeoutMs, DWORD deliveryTimeoutMs)
{
    const auto discoveryDeadline = Clock::now() + std::chrono::milliseconds(discoveryTimeoutMs);
    const int fd = ConnectTo(path, discoveryDeadline);
    if (fd < 0)
        return false;
    bool receiver = false;
    if (PeerAllowed(fd)) {
        std::string request;
        PutU32(request, kMagic);
        PutU32(request, kDiscover);
        PutU32(request, discoveryMessage);
        unsigned char answer[16];
        if (WriteAll(fd, request.data(), request.size(), discoveryDeadline) &&
            ReadAll(fd, answer, sizeof answer, discoveryDeadline) && GetU32(answer) == kMagic &&
            GetU32(answer + 4) == kAnswer && GetU64(answer + 8) == static_cast<uint64_t>(discoveryMessage)) {
            receiver = true;
            const auto deliveryDeadline = Clock::now() + std::chrono::milliseconds(deliveryTimeoutMs);
            std::string header;
            PutU32(header, kMagic);
            PutU32(header, kData);
            PutU64(header, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sender)));
            PutU64(header, tag);
            PutU32(header, size);
            unsigned char result[16];
            // The result is read so that receivers are served one after the
            // other, as the window messages were; its value is the receiver's.
            if (WriteAll(fd, header.data(), header.size(), deliveryDeadline) &&
                (size == 0 || WriteAll(fd, data, size, deliveryDeadline)))
                ReadAll(fd, result, sizeof result, deliveryDeadline);
        }
    }
    ::close(fd);
    return receiver;
}

}  // namespace

// ---------------------------------------------------------------------------

BOOL CWMCopyData::IsPeerUidAllowed(uid_t peerUid) { return peerUid == ::geteuid() ? TRUE : FALSE; }

CString CWMCopyData::GetEndpointFolder(bool create)
{
    return CString(platform::Utf8ToWide(EndpointFolder(create)));
}

BOOL CWMCopyData::SendCopyData(UINT discoveryMessage, HWND sender, ULONG tag, BYTE* data, ULONG size)
{
    return SendCopyDataEx(discoveryMessage, sender, tag, data, size, DISCOVERY_TIMEOUT_MS, DELIVERY_TIMEOUT_MS);
}

BOOL CWMCopyData::SendCopyDataEx(UINT discoveryMessage, HWND sender, ULONG tag, const BYTE* data, ULONG size,
                                 DWORD discoveryTimeoutMs, DWORD deliveryTimeoutMs)
{
    if (!data && size != 0)
        return FALSE;
    const std::string folder = EndpointFolder(false);
    if (folder.empty())
        return FALSE;
    int receivers = 0;
    for (const Endpoint& endpoint : ListEndpoints(folder)) {
        if (receivers >= MAX_RECEIVERS)
            break;
        if (OfferTo(endpoint.path, discoveryMessage, sender, tag, data, size, discoveryTimeoutMs, deliveryTimeoutMs))
            ++receivers;
    }
    return receivers > 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------

CWMCopyDataReceiver::CWMCopyDataReceiver() = default;

CWMCopyDataReceiver::~CWMCopyDataReceiver() { Stop(); }

CQorError CWMCopyDataReceiver::Start(UINT discoveryMessage, DataHandler handler)
{
    if (discoveryMessage == 0 || !handler)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    return StartImpl(
        [discoveryMessage](UINT asked) -> LRESULT { return asked == discoveryMessage ? asked : 0; },
        std::move(handler));
}

CQorError CWMCopyDataReceiver::Start(HWND window)
{
    if (!::IsWindow(window))
        return CQorError(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    return StartImpl(
        [window](UINT asked) -> LRESULT {
            DWORD_PTR answer = 0;
            if (!::SendMessageTimeoutW(window, asked, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                                       CWMCopyData::DISCOVERY_TIMEOUT_MS, &answer))
                return 0;
            return static_cast<LRESULT>(answer);
        },
        [window](HWND sender, const COPYDATASTRUCT& data) -> LRESULT {
            COPYDATASTRUCT copy = data;
            return ::SendMessageW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                                  reinterpret_cast<LPARAM>(&copy));
        });
}

CQorError CWMCopyDataReceiver::StartImpl(DiscoveryHandler discovery, DataHandler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running.load())
        return CQorError(static_cast<DWORD>(1247));  // ERROR_ALREADY_INITIALIZED
    const std::string folder = EndpointFolder(true);
    if (folder.empty())
        return CQorError(CString(L"No private runtime folder for copy-data sockets"));
    RemoveStaleEndpoints(folder);

    static std::atomic<unsigned> sequence{0};
    const std::string path =
        folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(++sequence) + kSocketSuffix;
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return CQorError(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return CQorError(CString(L"socket() failed for the copy-data receiver"));
    ::unlink(path.c_str());
    // The folder is owner-only; the socket itself is too.
    const mode_t oldMask = ::umask(0077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(oldMask);
    if (bound != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return CQorError(CString(L"Cannot listen for copy-data blocks"));
    }
    const int stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return CQorError(CString(L"eventfd() failed for the copy-data receiver"));
    }
    m_discovery = std::move(discovery);
    m_handler = std::move(handler);
    m_listenFd = fd;
    m_stopFd = stopFd;
    m_path = path;
    m_running.store(true);
    m_thread = std::thread([this] { Run(); });
    return CQorErrorOKClass();
}

void CWMCopyDataReceiver::Stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_running.load())
        return;
    // Removing the file first means no new sender finds us.
    ::unlink(m_path.c_str());
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stopFd, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listenFd);
    ::close(m_stopFd);
    m_listenFd = m_stopFd = -1;
    m_path.clear();
    m_discovery = nullptr;
    m_handler = nullptr;
    m_running.store(false);
}

CString CWMCopyDataReceiver::GetSocketPath() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return CString(platform::Utf8ToWide(m_path));
}

void CWMCopyDataReceiver::Run()
{
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (PeerAllowed(connection))
            Serve(connection);
        ::close(connection);
    }
}

void CWMCopyDataReceiver::Serve(int connection)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(kReceiverReadTimeoutMs);
    unsigned char request[12];
    if (!ReadAll(connection, request, sizeof request, deadline) || GetU32(request) != kMagic ||
        GetU32(request + 4) != kDiscover)
        return;
    const UINT asked = GetU32(request + 8);
    const LRESULT answer = m_discovery(asked);
    std::string reply;
    PutU32(reply, kMagic);
    PutU32(reply, kAnswer);
    PutU64(reply, static_cast<uint64_t>(answer));
    if (!WriteAll(connection, reply.data(), reply.size(), deadline))
        return;
    if (answer != static_cast<LRESULT>(asked))
        return;

    // The sender goes on at once when it likes the answer.
    deadline = Clock::now() + std::chrono::milliseconds(kReceiverReadTimeoutMs);
    unsigned char header[kDataHeaderSize];
    if (!ReadAll(connection, header, sizeof header, deadline) || GetU32(header) != kMagic ||
        GetU32(header + 4) != kData)
        return;
    const uint64_t senderId = GetU64(header + 8);
    const uint64_t tag = GetU64(header + 16);
    const uint32_t size = GetU32(header + 24);
    if (size > CWMCopyData::MAX_DATA_SIZE)
        return;
    std::vector<BYTE> data(size);
    if (size != 0 && !ReadAll(connection, data.data(), size, Clock::now() + std::chrono::milliseconds(
                                                                               CWMCopyData::DELIVERY_TIMEOUT_MS)))
        return;
    COPYDATASTRUCT block{};
    block.dwData = static_cast<ULONG_PTR>(tag);
    block.cbData = size;
    block.lpData = size != 0 ? data.data() : nullptr;
    const LRESULT result = m_handler(reinterpret_cast<HWND>(static_cast<uintptr_t>(senderId)), block);
    std::string done;
    PutU32(done, kMagic);
    PutU32(done, kResult);
    PutU64(done, static_cast<uint64_t>(result));
    WriteAll(connection, done.data(), done.size(), Clock::now() + std::chrono::milliseconds(kReceiverReadTimeoutMs));
}
