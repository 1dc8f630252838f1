#pragma once
// Read and write requests of a socket: what Read and Write post to the
// socket's thread, and how such a request ends. A synchronous request has an
// auto-reset event that its caller waits on; a request that is destroyed
// while it still has the event signals it first, so no caller waits forever.
#include <atomic>
#include <memory>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/commandtarget.h"
#include "corevalues/values/qorpropertybag.h"
#include "netlink/socket/sockaddr.h"
#include "netlink/socket/sockmessageids.h"

class CSockBase;

// 0: the caller waits for the outcome; 1: the call returns at once.
enum T_SOCKSYNC : int {
    SOCK_SYNC = 0,
    SOCK_ASYNC = 1,
};

// A socket's writes still on their way through its thread: while any is, a
// new write queues behind them there; while none is, the writing thread
// hands its bytes to the socket itself, and what the socket does not take
// waits in the socket's frame queue (CSockQueuedFrame) for the next writer
// or for room. The lock orders the writers, guards that queue and keeps the
// handle open under such a hand-over (CSockBase::Write).
class CSockSendGate
{
public:
    std::recursive_mutex m_lock;
    // Write requests and send operations alive.
    std::atomic<int> m_nOutstanding{0};
};

// A write counted at its socket's gate for as long as it lives.
class CSockSendTicket
{
public:
    CSockSendTicket() = default;
    ~CSockSendTicket()
    {
        if (m_pGate)
            m_pGate->m_nOutstanding.fetch_sub(1, std::memory_order_release);
    }
    CSockSendTicket(const CSockSendTicket&) = delete;
    CSockSendTicket& operator=(const CSockSendTicket&) = delete;

    // Counts the holder at `gate`, once.
    void Take(std::shared_ptr<CSockSendGate> gate)
    {
        if (m_pGate || !gate)
            return;
        m_pGate = std::move(gate);
        m_pGate->m_nOutstanding.fetch_add(1, std::memory_order_relaxed);
    }

private:
    std::shared_ptr<CSockSendGate> m_pGate;
};

class CSockRWData : public CGenericData
{
public:
    // A synchronous request gets its event (auto-reset, not signalled).
    CSockRWData(T_SOCKSYNC sync, CSockAddr* address);
    ~CSockRWData() override;
    CSockRWData(const CSockRWData&) = delete;
    CSockRWData& operator=(const CSockRWData&) = delete;

    // The command the target is sent when the request succeeds; 0: none.
    virtual UINT GetCommandID() const { return 0; }

    // Ends the request: the address becomes `from` (cleared when null), the
    // result is set, the event signalled; the target is posted
    // GetCommandID() with the bag (when not 0) and, for a failure, also
    // WM_SOCK_CONNECTIONDOWN with the socket.
    void Complete(LONG result, const sockaddr* from, CSockBase* socket);
    // Ends the request as failed when its socket is closed under it: a
    // synchronous caller wakes at once; nobody is posted anything.
    void Abandon();

    LONG GetResult() const;
    HANDLE GetEvent() const { return m_hEvent; }

    boost::intrusive_ptr<CCommandTarget> m_pTarget;
    boost::intrusive_ptr<CQorPropertyBag> m_pBag;
    HANDLE m_hEvent = nullptr;
    volatile LONG m_nResult = 0;
    boost::intrusive_ptr<CSockAddr> m_pAddress;
};

class CSockReadData : public CSockRWData
{
public:
    using CSockRWData::CSockRWData;
    UINT GetCommandID() const override { return WM_SOCK_RECEIVECOMPLETE; }
};

class CSockWriteData : public CSockRWData
{
public:
    using CSockRWData::CSockRWData;

    // Counts the request among the socket's writes still on their way.
    void Count(std::shared_ptr<CSockSendGate> gate) { m_Ticket.Take(std::move(gate)); }
    // The bag's bytes as they go on the wire, made by the writing thread
    // while the bag is its own; null: the socket makes them from the bag.
    // Let go once they are sent, so that their memory can serve the next
    // message.
    boost::intrusive_ptr<CSmartBuffer> m_pBytes;

private:
    CSockSendTicket m_Ticket;
};

// A frame the socket did not take whole at its writer's call: the length
// prefix, the body (a copy: what goes out is the bag as it was at that
// call), how many of the frame's bytes are out, and the write it ends.
struct CSockQueuedFrame {
    unsigned char prefix[4]{};
    boost::intrusive_ptr<CSmartBuffer> body;
    int total = 0;
    int done = 0;
    boost::intrusive_ptr<CSockWriteData> request;
};
