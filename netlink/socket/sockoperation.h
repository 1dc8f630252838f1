#pragma once
// The overlapped operations through which a socket's bytes move on the
// Winsock manager's thread: one CRecvOperation per message received (it
// reads the 4-byte length prefix, then the body, in calls of at most 1 MiB;
// a large body's opening bytes go to the cache at once and the rest
// straight into the cache's memory, a large buffer value's bytes into the
// buffer the value will own) and one CSendOperation per queued message
// (prefix and body in one gathered call, whose buffer then serves the next
// message written). Their completion routines run on that thread as APCs and
// call TransferNext, which issues the next piece or hands the result on.
//
// Wire form on a socket that uses packet size: a 4-byte length that counts
// itself (little-endian, big-endian with network order), then the body.
// Without packet size, and on connections carrying HTTP, no prefix.
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "netlink/socket/sockbase.h"
#include "platform/net/winsock.h"

// A receive never asks for more than this per call.
inline constexpr int SOCK_RECV_MAX_CHUNK = 0x100000;
// Granularity of body and header buffers.
inline constexpr int SOCK_BUFFER_GRANULARITY = 4096;

struct Sock_OVERLAPPED {
    WSAOVERLAPPED overlapped;
    CSocketOperation* pOperation;
};

class CSocketOperation : public CGenericData
{
public:
    enum Kind : int { KindSend = 0, KindRecv = 1 };

    CSocketOperation(int kind, CSockBase* socket);
    ~CSocketOperation() override;
    CSocketOperation(const CSocketOperation&) = delete;
    CSocketOperation& operator=(const CSocketOperation&) = delete;

    // Body bytes still to move.
    virtual int GetBytesLeft();
    // Starts the next call; the base marks the operation active.
    virtual CQorError Activate() = 0;
    // A call completed.
    virtual void TransferNext(DWORD error, DWORD bytes) = 0;

    BOOL IsActive() const { return m_bActive; }
    int GetLastError() const { return m_nLastError; }
    int GetTransferred() const { return m_nTransferred; }
    CSmartBuffer* GetBody() const { return m_pBody.get(); }
    CSockBase* GetSocket() const { return m_pSocket.get(); }
    // Where a datagram receive stores its sender (WSARecvFrom's from).
    sockaddr* GetSender() { return &m_Sender; }
    // The operation a call's overlapped block belongs to.
    static CSocketOperation* FromOverlapped(Sock_OVERLAPPED* overlapped)
    {
        return overlapped ? overlapped->pOperation : nullptr;
    }

    // The completion routine passed with every call.
    static void CompletionRoutine(DWORD error, DWORD transferred, LPWSAOVERLAPPED overlapped, DWORD flags);

protected:
    // Takes the call's reference and resets the overlapped block.
    void PrepareCall();
    // Drops the call's reference after a call that did not start.
    void CallFailed(int error);

    int m_nKind;
    boost::intrusive_ptr<CSockBase> m_pSocket;
    int m_nTransferred = 0;
    BOOL m_bFirst = TRUE;
    boost::intrusive_ptr<CSmartBuffer> m_pBody;
    int m_nTotal = 0;
    Sock_OVERLAPPED m_Overlapped{};
    WSABUF m_Buffers[2]{};
    int m_nLastError = WSAENETDOWN;
    sockaddr m_Sender{};
    BOOL m_bActive = FALSE;
};

class CRecvOperation : public CSocketOperation
{
public:
    // `header` continues an undecided HTTP probe; else none.
    CRecvOperation(CSockBase* socket, CSmartBuffer* header);
    ~CRecvOperation() override;

    int GetBytesLeft() override;
    CQorError Activate() override;
    void TransferNext(DWORD error, DWORD bytes) override;
    // Hands the body to the socket (unless the header is kept for the next
    // receive) and starts the next receive.
    virtual void NotifyAndTriggerNext(sockaddr* sender, BOOL keepHeader);

    CSmartBuffer* GetHeader() const { return m_pHeader.get(); }
    // WSARecvFrom's from-length for GetSender(); reset before each call.
    int* GetSenderLength() { return &m_nSenderLength; }

protected:
    int m_nSenderLength = sizeof(sockaddr);
    boost::intrusive_ptr<CSmartBuffer> m_pHeader;
    DWORD m_dwFlags = 0;

private:
    // Re-issues this operation; on failure the socket disconnects.
    void Continue();
    // Reads the length prefix held in the header buffer and moves the bytes
    // behind it into the body. FALSE (and logged) for a refused length.
    BOOL ParsePrefix();

    // The body length the prefix announced (-1 before it is known); the
    // body buffer grows towards it as bytes arrive.
    int m_nBodyLength = -1;
    // Whether the call in flight reads into the header buffer.
    BOOL m_bIntoHeader = FALSE;
    // Bytes read past the end of this message while probing the opening
    // bytes: the start of the next message.
    boost::intrusive_ptr<CSmartBuffer> m_pLeftover;
    // Whether this frame's body goes to the cache as it comes (a large
    // frame on a socket that takes that): the opening bytes were handed
    // over, later ones are received into the cache's memory.
    bool HandsOverAsItComes() const;
    BOOL m_bHandedOver = FALSE;
    // The body offset of the first byte not yet in the cache (the body
    // buffer holds the bytes from there), and whether the call in flight
    // writes into the cache's memory.
    int m_nBodyBase = 0;
    BOOL m_bIntoCache = FALSE;
};

class CSendOperation : public CSocketOperation
{
public:
    explicit CSendOperation(CSockBase* socket);
    ~CSendOperation() override;

    CQorError Activate() override;
    void TransferNext(DWORD error, DWORD bytes) override;

    // Set by InternalSend: the body, how many write requests it completes and
    // the value of the length prefix (body size + 4).
    void SetBody(CSmartBuffer* body) { m_pBody = body; }
    void SetRequestCount(int count) { m_nRequestCount = count; }
    int GetRequestCount() const { return m_nRequestCount; }
    void SetTotal(int total) { m_nTotal = total; }
    int GetTotal() const { return m_nTotal; }
    // Counts the operation among the socket's writes on their way.
    void Count(std::shared_ptr<CSockSendGate> gate) { m_Ticket.Take(std::move(gate)); }

protected:
    int m_nRequestCount = 1;
    // Whether the call in flight carries the length prefix.
    BOOL m_bPrefixInCall = FALSE;
    DWORD m_dwPrefix = 0;
    CSockSendTicket m_Ticket;
};

// A wait for room in a stream socket whose frame queue the writers left
// (CSockBase::WaitForQueueRoom): a zero-byte send that completes when the
// socket can take bytes again. It is no write of its own: writers hand
// their bytes to the socket meanwhile.
class CSendRoomOperation : public CSocketOperation
{
public:
    explicit CSendRoomOperation(CSockBase* socket);
    ~CSendRoomOperation() override;

    CQorError Activate() override;
    void TransferNext(DWORD error, DWORD bytes) override;
};
