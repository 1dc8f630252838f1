// The Winsock manager: one instance, its registry with the 63-entry event
// table, the interface check, the memory check hand-off and the purge at
// stop.
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/thread.h"
#include "proto_test_util.h"
#include "socket_test_util.h"

namespace {

using socktest::Manager;
using socktest::WaitUntil;

// A socket with no handle that records what the manager tells it.
class IdleSocket : public CSockBase
{
public:
    IdleSocket() : CSockBase(SOCK_TYPE_DATAGRAM, FALSE, FALSE) {}
    CQorError InternalInit(CSockAddr*) override { return CQorError(EC_InitFailed); }
    void HandleIPDisappearence(const CString& address) override
    {
        std::lock_guard lock(m_mutex);
        m_gone.push_back(address);
    }
    void HandleIPAppearence(const CString& address) override
    {
        std::lock_guard lock(m_mutex);
        m_new.push_back(address);
    }
    CQorError HandleSocketEvent() override
    {
        m_events.fetch_add(1);
        m_eventThread = ::GetCurrentThreadId();
        return CQorErrorOKClass();
    }

    std::vector<CString> Gone()
    {
        std::lock_guard lock(m_mutex);
        return m_gone;
    }
    std::vector<CString> New()
    {
        std::lock_guard lock(m_mutex);
        return m_new;
    }

    std::atomic<int> m_events{0};
    std::atomic<DWORD> m_eventThread{0};

private:
    std::mutex m_mutex;
    std::vector<CString> m_gone;
    std::vector<CString> m_new;
};

TEST(WSAManager, OneInstanceFromManyThreads)
{
    std::vector<std::thread> threads;
    std::vector<CWSAManager*> seen(8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &CWSAManager::GetInstance(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(1u, std::set<CWSAManager*>(seen.begin(), seen.end()).size());
    EXPECT_TRUE(CWSAManager::IsCreated());
}

TEST(WSAManager, SecondStartIsASuccess)
{
    CWSAManager& manager = Manager();
    EXPECT_TRUE(manager.IsUp());
    EXPECT_TRUE(manager.StartProcessor(60000).IsSuccess());
    EXPECT_EQ(CString(L"WSAManager"), manager.GetThreadName());
    EXPECT_TRUE(manager.IsTcpPresent());
    EXPECT_TRUE(manager.IsBroadcastPresent());
    EXPECT_TRUE(manager.IsMulticastPresent());
}

TEST(WSAManager, TheEventTableHoldsAtMost63Sockets)
{
    CWSAManager& manager = Manager();
    const int already = manager.GetEventTableCount();
    std::vector<boost::intrusive_ptr<IdleSocket>> sockets;
    std::vector<void*> events;
    for (int i = already; i < WSAMANAGER_MAX_EVENT_SOCKETS; ++i) {
        boost::intrusive_ptr<IdleSocket> socket(new IdleSocket);
        void* event = nullptr;
        manager.AddSocket(socket.get(), event);
        ASSERT_NE(nullptr, event) << "entry " << i;
        sockets.push_back(socket);
        events.push_back(event);
    }
    EXPECT_EQ(WSAMANAGER_MAX_EVENT_SOCKETS, manager.GetEventTableCount());

    boost::intrusive_ptr<IdleSocket> extra(new IdleSocket);
    void* event = reinterpret_cast<void*>(1);
    manager.AddSocket(extra.get(), event);
    EXPECT_EQ(nullptr, event);

    // A signalled event reaches its socket on the manager thread.
    ASSERT_FALSE(sockets.empty());
    ::SetEvent(events.back());
    EXPECT_TRUE(WaitUntil([&] { return sockets.back()->m_events.load() == 1; }));
    EXPECT_EQ(manager.GetThreadID(), sockets.back()->m_eventThread.load());

    // Moving one to the socket list frees an entry.
    const int listed = manager.GetSocketListCount();
    manager.MoveSocket(sockets.front().get());
    EXPECT_EQ(listed + 1, manager.GetSocketListCount());
    manager.AddSocket(extra.get(), event);
    EXPECT_NE(nullptr, event);
    // Removing one frees another.
    manager.RemoveSocket(sockets.back().get());
    void* again = nullptr;
    boost::intrusive_ptr<IdleSocket> another(new IdleSocket);
    manager.AddSocket(another.get(), again);
    EXPECT_NE(nullptr, again);

    for (auto& socket : sockets)
        manager.RemoveSocket(socket.get());
    manager.RemoveSocket(extra.get());
    manager.RemoveSocket(another.get());
    EXPECT_EQ(already, manager.GetEventTableCount());
    EXPECT_EQ(listed, manager.GetSocketListCount());
}

TEST(WSAManager, InterfaceChangesAreHandedToTheSocketsOnce)
{
    CWSAManager& manager = Manager();
    std::vector<CIPAddress> current = {{L"10.0.0.5", L"255.0.0.0"}, {L"192.168.7.1", L"255.255.255.0"}};
    std::mutex lock;
    manager.SetInterfaceSource([&](CIPAddressArray& out) {
        std::lock_guard guard(lock);
        out.RemoveAll();
        for (const CIPAddress& a : current)
            out.Add(a);
        return TRUE;
    });
    boost::intrusive_ptr<IdleSocket> socket(new IdleSocket);
    manager.CheckInterfacesNow();  // the baseline
    manager.AddSocket(socket.get());

    {
        std::lock_guard guard(lock);
        current = {{L"10.0.0.5", L"255.255.0.0"}};  // a mask change alone is nothing
    }
    manager.CheckInterfacesNow();
    EXPECT_EQ(std::vector<CString>{CString(L"192.168.7.1")}, socket->Gone());
    EXPECT_TRUE(socket->New().empty());
    {
        std::lock_guard guard(lock);
        current = {{L"10.0.0.5", L"255.255.0.0"}, {L"192.168.7.1", L"255.255.255.0"}};
    }
    manager.CheckInterfacesNow();
    manager.CheckInterfacesNow();
    EXPECT_EQ(std::vector<CString>{CString(L"192.168.7.1")}, socket->New());
    EXPECT_EQ(1u, socket->Gone().size());

    CIPAddressArray last;
    manager.GetLastAvailableInterfaces(last);
    ASSERT_EQ(2, last.GetCount());
    EXPECT_EQ(CString(L"255.255.0.0"), last[0].m_strMask);

    manager.RemoveSocket(socket.get());
    manager.SetInterfaceSource(nullptr);
    manager.CheckInterfacesNow();
}

// A sink that holds its caller inside a line until released, and remembers
// whether it was destroyed while a line was being written.
class HeldSink : public prototest::LogLines
{
public:
    HeldSink(CEvent& entered, CEvent& release, std::atomic<bool>& destroyedInUse)
        : m_entered(entered), m_release(release), m_destroyedInUse(destroyedInUse)
    {
    }
    ~HeldSink() override { m_destroyedInUse = m_writing.load(); }

protected:
    void LogInternal(CBasicLogLine&& line) override
    {
        m_writing = true;
        m_entered.SetEvent();
        m_release.Lock(10000);
        prototest::LogLines::LogInternal(std::move(line));
        m_writing = false;
    }

private:
    CEvent& m_entered;
    CEvent& m_release;
    std::atomic<bool>& m_destroyedInUse;
    std::atomic<bool> m_writing{false};
};

TEST(WSAManager, ASinkReplacedWhileTheManagerWritesToItLivesUntilTheLineIsDone)
{
    CWSAManager& manager = Manager();
    CEvent entered(FALSE, TRUE);
    CEvent release(FALSE, TRUE);
    std::atomic<bool> destroyedInUse{false};
    manager.SetWriterLog(new HeldSink(entered, release, destroyedInUse));
    std::thread writer([&manager] {
        manager.LogAs(CString(L"127.0.0.1:1"), CString(L"Test"), LOG_LEVEL_ERROR, CString(L"line"));
    });
    ASSERT_TRUE(entered.Lock(10000));
    manager.SetWriterLog(nullptr);  // the manager's reference goes while the line is being written
    release.SetEvent();
    writer.join();
    EXPECT_FALSE(destroyedInUse);
}

TEST(WSAManager, TheMachineListHasLoopback)
{
    CIPAddressArray interfaces;
    ASSERT_TRUE(CWSAManager::GetAvailableInterfaces(interfaces, nullptr));
    bool loopback = false;
    for (INT_PTR i = 0; i < interfaces.GetCount(); ++i)
        loopback = loopback || (interfaces[i].m_strAddress == CString(L"127.0.0.1") &&
                                interfaces[i].m_strMask == CString(L"255.0.0.0"));
    EXPECT_TRUE(loopback);
}

TEST(WSAManager, AWinsockCodeAsAnErrorIs0x8007PlusTheCode)
{
    EXPECT_EQ(static_cast<LONG>(0x8007274Du), CQorError(static_cast<LONG>(WSAECONNREFUSED)).GetCode());
}

// Stops the process's manager: runs last in its own suite, and a later
// test gets a new manager from Manager().
TEST(WSAManagerStop, PurgeWakesWaitersAndClosesListedSockets)
{
    Manager();
    // A socket of the event table that never connects: a synchronous Init
    // on it waits until the purge wakes it.
    class Stuck : public socktest::RecordingSocket
    {
    public:
        Stuck() : RecordingSocket(SOCK_TYPE_STREAM_CLIENT, FALSE, TRUE) {}
        CQorError InternalInit(CSockAddr*) override
        {
            void* event = nullptr;
            CWSAManager::GetInstance().AddSocket(this, event);
            return event ? CQorError(CQorErrorOKClass()) : CQorError(EC_InitFailed);
        }
    };
    boost::intrusive_ptr<Stuck> stuck(new Stuck);
    std::atomic<bool> returned{false};
    CQorError initResult;
    std::thread waiter([&] {
        initResult = stuck->Init(CSockAddr(L"127.0.0.1", 9), nullptr, SOCK_SYNC, 60000);
        returned = true;
    });

    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    boost::intrusive_ptr<socktest::TestClient> client(new socktest::TestClient);
    ASSERT_TRUE(client->Init(CSockAddr(L"127.0.0.1", port), nullptr, SOCK_SYNC, 30000).IsSuccess());
    const int peer = socktest::RawAccept(listener);
    ASSERT_TRUE(WaitUntil([&] { return CWSAManager::GetInstance().GetEventTableCount() >= 1; }));

    ASSERT_TRUE(CWSAManager::GetInstance().StopProcessor(15000).IsSuccess());
    EXPECT_FALSE(CWSAManager::GetInstance().IsUp());
    // A second stop is a success too.
    EXPECT_TRUE(CWSAManager::GetInstance().StopProcessor(15000).IsSuccess());
    waiter.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(static_cast<LONG>(EC_NotInit), initResult.GetCode());
    EXPECT_EQ(INVALID_SOCKET, client->GetSocket());
    EXPECT_TRUE(socktest::RawSeesClose(peer));
    EXPECT_EQ(0, CWSAManager::GetInstance().GetEventTableCount());
    EXPECT_EQ(0, CWSAManager::GetInstance().GetSocketListCount());
    ::close(peer);
    ::close(listener);

    CWSAManager::DestroySingleton();
    EXPECT_FALSE(CWSAManager::IsCreated());
    EXPECT_TRUE(Manager().IsUp());
}

}  // namespace
