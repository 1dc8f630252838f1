#pragma once
// Helpers of the socket-layer tests: the running Winsock manager, a target
// that records what it is posted (on a processor of its own), raw POSIX
// peers on 127.0.0.1 (testsupport/rawpeers.h), and small sockets built on CSockBase the way the
// stream client and server build theirs (connect through FD_CONNECT, accept
// through FD_ACCEPT) that record the bodies they receive.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logger.h"
#include "netlink/socket/sockbase.h"
#include "netlink/socket/wsamanager.h"
#include "platform/thread.h"
#include "testsupport/rawpeers.h"

namespace socktest {

template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// With NETLINK_TEST_LOG set, the library's log lines go to stderr (for
// looking into a failure; nothing is asserted on them here).
class StderrLog : public CLOGGER
{
public:
    CQorError LogInit(CString const&) override { return CQorErrorOKClass(); }
    CQorError LogInit(CString const&, CString const&, int, int, DWORD) override { return CQorErrorOKClass(); }
    CQorError Flush() override { return CQorErrorOKClass(); }
    BOOL IsInitLog() override { return TRUE; }
    void SetForceFlush(BOOL) override {}
    void MakeSync(DWORD) override {}
    CQorError MakeAsync() override { return CQorErrorOKClass(); }
    BOOL SetArchiveSettings(int, int) override { return FALSE; }

protected:
    void LogInternal(CBasicLogLine&& line) override
    {
        const CString text = line.GetLogWriter() + L" | " + line.GetLogSource() + L" | " + line.GetFormattedMessage();
        std::fprintf(stderr, "[%u] %ls\n", line.GetThreadID(), text.GetString());
    }
};

// Starts the process's Winsock manager once; later calls find it up.
inline CWSAManager& Manager()
{
    CWSAManager& manager = CWSAManager::GetInstance();
    if (!manager.IsUp()) {
        if (std::getenv("NETLINK_TEST_LOG"))
            manager.SetWriterLog(new StderrLog);
        EXPECT_TRUE(manager.StartProcessor(60000).IsSuccess());
    }
    return manager;
}

// Runs `f` on the manager thread and waits for it.
template <class F>
void OnManager(F f)
{
    std::atomic<bool> done{false};
    ExecuteOnProcessor(&Manager(), [&] {
        f();
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
}

struct Posted {
    UINT id;
    CGenericData* data;
};

class RecordingTarget : public CCommandTarget
{
public:
    RecordingTarget()
    {
        m_processor = new CCommandProcessor(TRUE, CString(L"SockTestTarget"));
        m_processor->StartProcessor(10000);
        SetCommandProcessor(m_processor);
    }
    ~RecordingTarget() override = default;

    void Stop()
    {
        SetCommandProcessor(nullptr);
        m_processor->StopProcessor(10000);
    }

    int Count(UINT id) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const Posted& p : m_posted)
            n += p.id == id ? 1 : 0;
        return n;
    }
    bool WaitFor(UINT id, int count = 1)
    {
        return WaitUntil([&] { return Count(id) >= count; });
    }
    std::vector<UINT> Ids() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<UINT> ids;
        for (const Posted& p : m_posted)
            ids.push_back(p.id);
        return ids;
    }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back({command->GetCommandID(), command->GetCommandData()});
        return TRUE;
    }

private:
    boost::intrusive_ptr<CCommandProcessor> m_processor;
    mutable std::mutex m_mutex;
    std::vector<Posted> m_posted;
};

inline Bytes Frame(const Bytes& body, bool networkOrder = false)
{
    const std::uint32_t total = static_cast<std::uint32_t>(body.size() + 4);
    Bytes out(4);
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<std::uint8_t>(networkOrder ? (total >> (24 - 8 * i)) : (total >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// --- sockets on CSockBase ---

// Records what the socket hands to its data path, and where.
class RecordingSocket : public CSockBase
{
public:
    using CSockBase::CSockBase;

    void CacheReceived(CSmartBuffer* buffer, sockaddr*) override
    {
        std::lock_guard lock(m_mutex);
        m_bodies.emplace_back(buffer->GetReadBuffer(0), buffer->GetReadBuffer(0) + buffer->GetUsedSize());
        m_threads.push_back(::GetCurrentThreadId());
    }
    // What is recorded is every body whole.
    BOOL CachesBodiesAsTheyCome() const override { return FALSE; }
    std::vector<Bytes> Bodies() const
    {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }
    std::vector<DWORD> Threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }
    size_t BodyCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_bodies.size();
    }
    void CheckHttp() { m_nHttpState = SOCK_HTTP_CHECK; }
    UINT StateID() const { return GetCurrentStateID(); }

    // Queues one message on the manager thread.
    CQorError SendBody(const Bytes& body)
    {
        CQorError result;
        OnManager([&] {
            boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
            if (!body.empty())
                buffer->Write(body.data(), static_cast<int>(body.size()));
            result = InternalSend(buffer.get());
        });
        return result;
    }

    // Hands the first `alreadySent` frame bytes to the socket and leaves
    // the rest in the frame queue, as a writer does whose frame the socket
    // took only in part; nobody writes after it.
    CQorError SendBodyAfter(const Bytes& frame, int alreadySent)
    {
        std::lock_guard gate(m_pSendGate->m_lock);
        WSABUF head{static_cast<ULONG>(alreadySent), reinterpret_cast<char*>(const_cast<std::uint8_t*>(frame.data()))};
        DWORD sent = 0;
        if (alreadySent > 0 && (::WSASendNow(m_hSocket, &head, 1, &sent) != 0 || sent != head.len))
            return CQorError(static_cast<LONG>(WSAENOBUFS));
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
        if (frame.size() > 4)
            buffer->Write(frame.data() + 4, static_cast<int>(frame.size() - 4));
        QueueFrame(std::move(buffer), alreadySent, nullptr);
        return CQorErrorOKClass();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_bodies;
    std::vector<DWORD> m_threads;
};

// Connects through FD_CONNECT, like the stream client.
class TestClient : public RecordingSocket
{
public:
    explicit TestClient(BOOL packetSize = TRUE, BOOL networkOrder = FALSE)
        : RecordingSocket(SOCK_TYPE_STREAM_CLIENT, networkOrder, packetSize)
    {
    }

    CQorError InternalInit(CSockAddr* address) override
    {
        m_hSocket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        if (m_hSocket == INVALID_SOCKET)
            return CQorError(static_cast<LONG>(WSAGetLastError()));
        void* event = nullptr;
        CWSAManager::GetInstance().AddSocket(this, event);
        if (!event)
            return CQorError(EC_InitFailed);
        ::WSAEventSelect(m_hSocket, event, FD_CONNECT);
        m_PeerAddr = address->GetAddr();
        m_strAddress = static_cast<CString>(*address);
        if (::connect(m_hSocket, &m_PeerAddr, sizeof(sockaddr_in)) == 0) {
            CWSAManager::GetInstance().MoveSocket(this);
            return JumpStateSync(SOCK_STATE_INIT, nullptr);
        }
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return CQorError(static_cast<LONG>(WSAGetLastError()));
        return JumpStateSync(SOCK_STATE_WAITCONNECT, nullptr);
    }

    CQorError HandleSocketEvent() override
    {
        WSANETWORKEVENTS events{};
        if (::WSAEnumNetworkEvents(m_hSocket, nullptr, &events) != 0)
            return CQorError(static_cast<LONG>(WSAGetLastError()));
        if (events.lNetworkEvents & FD_CONNECT)
            PostCommand(WM_SOCK_CONNECTED,
                        new CGenericDataT<unsigned int>(static_cast<unsigned int>(events.iErrorCode[FD_CONNECT_BIT])));
        return CQorErrorOKClass();
    }

protected:
    void InternalConnect(int error) override
    {
        if (error) {
            RequestDisconnect(FALSE, error);
            return;
        }
        CWSAManager::GetInstance().MoveSocket(this);
        JumpStateSync(SOCK_STATE_INIT, nullptr);
    }
};

// Takes over a socket handle accepted elsewhere, like an accepted server
// client.
class TestAccepted : public RecordingSocket
{
public:
    TestAccepted(SOCKET handle, BOOL packetSize = TRUE)
        : RecordingSocket(SOCK_TYPE_STREAM_SERVER_CLIENT, FALSE, packetSize)
    {
        m_hSocket = handle;
        m_strAddress = L"accepted";
    }
    CQorError InternalInit(CSockAddr*) override
    {
        CWSAManager::GetInstance().AddSocket(this);
        return JumpStateSync(SOCK_STATE_INIT, nullptr);
    }
};

// Listens through FD_ACCEPT, like the stream server; accepted connections
// become TestAccepted sockets (HTTP check on when asked).
class TestListener : public RecordingSocket
{
public:
    explicit TestListener(bool checkHttp = false)
        : RecordingSocket(SOCK_TYPE_STREAM_SERVER, FALSE, TRUE), m_checkHttp(checkHttp)
    {
    }

    // A handle made before the start and bound only when the listener
    // starts, like the stream server's between making and binding it.
    void AdoptHandle(SOCKET handle) { m_hSocket = handle; }

    CQorError InternalInit(CSockAddr* address) override
    {
        if (m_hSocket == INVALID_SOCKET)
            m_hSocket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        sockaddr where = address->GetAddr();
        if (::bind(m_hSocket, &where, sizeof(sockaddr_in)) != 0 || ::listen(m_hSocket, 16) != 0)
            return CQorError(static_cast<LONG>(WSAGetLastError()));
        sockaddr_in bound{};
        int length = sizeof(bound);
        ::getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&bound), &length);
        m_port = ntohs(bound.sin_port);
        void* event = nullptr;
        CWSAManager::GetInstance().AddSocket(this, event);
        if (!event)
            return CQorError(EC_InitFailed);
        ::WSAEventSelect(m_hSocket, event, FD_ACCEPT);
        return JumpStateSync(SOCK_STATE_CONNECTED, nullptr);
    }

    CQorError HandleSocketEvent() override
    {
        WSANETWORKEVENTS events{};
        ::WSAEnumNetworkEvents(m_hSocket, nullptr, &events);
        if (events.lNetworkEvents & FD_ACCEPT)
            PostCommand(WM_SOCK_ACCEPT,
                        new CGenericDataT<unsigned int>(static_cast<unsigned int>(events.iErrorCode[FD_ACCEPT_BIT])));
        return CQorErrorOKClass();
    }

    unsigned short Port() const { return m_port; }
    std::vector<boost::intrusive_ptr<TestAccepted>> Accepted() const
    {
        std::lock_guard lock(m_acceptedLock);
        return m_accepted;
    }

protected:
    void InternalAccept(int error) override
    {
        if (error)
            return;
        SOCKET handle = ::accept(m_hSocket, nullptr, nullptr);
        if (handle == INVALID_SOCKET)
            return;
        boost::intrusive_ptr<TestAccepted> accepted(new TestAccepted(handle));
        if (m_checkHttp)
            accepted->CheckHttp();
        {
            std::lock_guard lock(m_acceptedLock);
            m_accepted.push_back(accepted);
        }
        accepted->Init(CSockAddr(), nullptr, SOCK_ASYNC, 0);
    }

private:
    bool m_checkHttp;
    unsigned short m_port = 0;
    mutable std::mutex m_acceptedLock;
    std::vector<boost::intrusive_ptr<TestAccepted>> m_accepted;
};

}  // namespace socktest
