#pragma once
// CSockBase: the base of every socket of the library (stream server, the
// connections it accepts, stream client, datagram sockets). One Winsock
// handle and a machine of five states (Null, WaitConnect, Init, Connected,
// Disconnecting) whose every step runs on the Winsock manager's thread, the
// socket's command processor. Callers on any thread start it (Init), read and
// write (Read/Write) and close it (Close), synchronously (waiting on an event
// with a time-out) or asynchronously (the outcome comes as a command to a
// target). The socket tells its command target WM_SOCK_CONNECTED and
// WM_SOCK_CONNECTIONDOWN, pings its peer through its protocol and counts the
// bytes it moves.
//
// Where the pieces live:
// - netlink/socket: construction, Init, command dispatch, states,
//   disconnection and closing, keep-alive, addresses, statistics; the
//   overlapped operations (sockoperation.h) and the send queue (InternalSend,
//   ActivateFirstSendOperation, RemoveSendOperationTriggerNext, the bytes in
//   the driver, ProcessMemoryIncrease); the requests (sockrwdata.h).
// - Writes: the writing thread encodes the bag and hands the frame to the
//   socket itself (large buffer values straight from their memory), after
//   the frames earlier writers left; what the socket does not take waits,
//   as a copy, in the frame queue, which the next writer continues and the
//   manager's thread finishes when room comes and no writer did
//   (CSockSendGate, CSockQueuedFrame).
// - netlink/protocol: Read, the three Write forms, AddNewRead, AddNewWrite,
//   WriteBag, CacheReceived, the receive into the cache's memory
//   (CachesBodiesAsTheyCome, GetCacheReceiveTarget, CacheReceivedInPlace),
//   TryToReadFromCache, HandleInternalMsg, the spare buffers, and
//   CSockCacher with its two intrusive_ptr hooks declared below.
// - The protocol and the cacher are held through the intrusive_ptr hooks
//   declared below (defined with their classes), so this header needs
//   neither definition.
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/timer.h"
#include "corevalues/services/statemachine.h"
#include "netlink/socket/guardedprocessor.h"
#include "netlink/socket/sockaddr.h"
#include "netlink/socket/sockmessageids.h"
#include "netlink/socket/sockrwdata.h"
#include "platform/net/winsock.h"
#include "platform/collections.h"

class CQorPropertyBag;
class CSmartBuffer;
class CSockMessage;
class CSockProtocol;
class CSockCacher;
class CSockHttpParams;
class CQorHttpResponse;
class CSendOperation;
class CSocketOperation;
struct Sock_OVERLAPPED;
struct CPacketReference;

void intrusive_ptr_add_ref(const CSockProtocol* p);
void intrusive_ptr_release(const CSockProtocol* p);
void intrusive_ptr_add_ref(const CSockCacher* p);
void intrusive_ptr_release(const CSockCacher* p);
void intrusive_ptr_add_ref(const CSendOperation* p);
void intrusive_ptr_release(const CSendOperation* p);

enum SOCK_TYPE : int {
    SOCK_TYPE_STREAM_SERVER = 0,
    SOCK_TYPE_STREAM_SERVER_CLIENT = 1,
    SOCK_TYPE_STREAM_CLIENT = 2,
    SOCK_TYPE_DATAGRAM = 3,
};

// HTTP state of a connection.
inline constexpr int SOCK_HTTP_CHECK = 0;  // examine the first bytes
inline constexpr int SOCK_HTTP_YES = 1;    // the connection carries HTTP
inline constexpr int SOCK_HTTP_NO = 2;     // it does not

// State ids.
inline constexpr UINT SOCK_STATE_NULL = 0;
inline constexpr UINT SOCK_STATE_WAITCONNECT = 1;
inline constexpr UINT SOCK_STATE_INIT = 2;
inline constexpr UINT SOCK_STATE_CONNECTED = 3;
inline constexpr UINT SOCK_STATE_DISCONNECTING = 4;

// The first keep-alive ping waits this long for its pong when no time-out is
// set.
inline constexpr DWORD SOCK_KEEPALIVE_DEFAULT_TIMEOUT = 15000;

class CSockStatistics
{
public:
    CSockStatistics();
    CSockStatistics(const CSockStatistics& other);
    CSockStatistics& operator=(const CSockStatistics& other);
    virtual ~CSockStatistics();

    virtual void AddSockStatistics(long bytes);
    // The counter, set to 0 in the same step.
    long ResetStatisticsSize();
    // KiB per second since the last reading (0 when under 100 ms passed);
    // starts a new period.
    void GetStatistics(float& kbPerSecond);

protected:
    volatile LONG m_lBytes = 0;
    DWORD m_dwLastTick;
};

// The payload of WM_SOCK_INIT.
class CSockInitData : public CGenericData
{
public:
    CSockInitData(CSockAddr* address, HANDLE event);
    // Signals the event when it still holds it.
    ~CSockInitData() override;

    // Takes the event out, so the destructor leaves it alone.
    HANDLE TakeEvent();

    boost::intrusive_ptr<CSockAddr> m_pAddr;
    HANDLE m_hEvent;
};

// The socket's queues (sends, read and write requests): first in, first
// out, with the array calls the socket code uses. Taking the head costs the
// same however long the queue is.
template <class T>
class CSockQueue
{
public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_items.empty() ? TRUE : FALSE; }
    INT_PTR Add(const T& item)
    {
        m_items.push_back(item);
        return GetCount() - 1;
    }
    void RemoveAt(INT_PTR index) { m_items.erase(m_items.begin() + index); }
    void RemoveAll()
    {
        // Released after the queue is empty: a release may reach the queue.
        std::deque<T> gone;
        gone.swap(m_items);
    }
    T& operator[](INT_PTR index) { return m_items[static_cast<size_t>(index)]; }
    const T& operator[](INT_PTR index) const { return m_items[static_cast<size_t>(index)]; }

private:
    std::deque<T> m_items;
};

class CSockBase : public CStateMachine, public CSockStatistics
{
public:
    // Owners and tests watch the connection's progress from their own
    // threads; the id is atomic in the machine.
    using CStateMachine::GetCurrentStateID;

    CSockBase(SOCK_TYPE type, BOOL networkOrder, BOOL packetSize);
    ~CSockBase() override;
    CSockBase(const CSockBase&) = delete;
    CSockBase& operator=(const CSockBase&) = delete;

    // Every socket runs on the Winsock manager; a close drops it while other
    // threads post, so it is kept in a CGuardedProcessor.
    void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor) override;
    CCommandProcessorBase* GetCommandProcessor() const override;
    using CStateMachine::PostCommand;
    BOOL PostCommand(UINT commandId, CGenericData* data) override;

    // --- virtual operations ---
    virtual BOOL GetRemoteAddress(CSockAddr& address);
    virtual CString GetRemoteAddress();
    virtual BOOL GetLocalAddress(CSockAddr& address);
    virtual BOOL Read(CQorPropertyBag* bag, CSockAddr* from, CCommandTarget* target, T_SOCKSYNC sync,
                      DWORD timeout);
    virtual BOOL Write(std::shared_ptr<CQorHttpResponse> response, CCommandTarget* target, T_SOCKSYNC sync,
                       DWORD timeout);
    virtual BOOL Write(CSockMessage* message, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout);
    virtual BOOL Write(CQorPropertyBag* bag, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout);
    virtual BOOL StartKeepAlive(DWORD interval, DWORD timeout);
    // E_NOTIMPL here; the sockets that wait for network events supply it.
    virtual CQorError HandleSocketEvent();
    virtual void Close(T_SOCKSYNC sync, DWORD timeout);
    virtual BOOL ShutDown();
    virtual void HandleIPDisappearence(const CString& address);
    virtual void HandleIPAppearence(const CString& address);
    // Makes a CRecvOperation continuing `header` (or none) and activates it.
    virtual CQorError ActivateNewRead(CSmartBuffer* header);
    virtual CQorError Init(const CSockAddr& address, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout);
    virtual CQorError Init(unsigned short port, const wchar_t* address, CCommandTarget* target, T_SOCKSYNC sync,
                           DWORD timeout);
    virtual void SendProtocolVersion();
    // A received body (or, where CachesBodiesAsTheyCome, the opening part
    // of a large one) for the cache; the socket does not touch it again.
    virtual void CacheReceived(CSmartBuffer* buffer, sockaddr* from);
    // Whether a large framed body may reach the cache as it comes: its
    // opening bytes through CacheReceived, the rest received straight into
    // the cache's memory (GetCacheReceiveTarget, CacheReceivedInPlace). A
    // framed stream speaking the binary protocol does; a socket that needs
    // whole bodies in CacheReceived says no.
    virtual BOOL CachesBodiesAsTheyCome() const;
    // Where the next received bytes of the stream go in the cache (see
    // CPacketCacher::GetReceiveTarget); null: the receive keeps them itself.
    unsigned char* GetCacheReceiveTarget(int want, int allowance, int& granted);
    // `count` bytes were received at that target (0: the receive failed);
    // reads what they complete.
    void CacheReceivedInPlace(int count, BOOL frameEnd);
    // Counts what the connection holds for its frames against the process's
    // receive budget; a connection holding a large frame past the budget is
    // dropped (WSAENOBUFS).
    void AccountReceiveMemory();
    void ReleaseReceiveMemory();
    // The subclass creates the handle and binds, then connects, listens or
    // joins; a failure makes the socket disconnect.
    virtual CQorError InternalInit(CSockAddr* address) = 0;
    virtual CQorError InternalSend(CSmartBuffer* buffer);
    virtual void OnNewProtocol();
    virtual void RemoveFromManager();
    virtual int Recv(WSABUF* buffers, DWORD count, DWORD* received, DWORD* flags, Sock_OVERLAPPED* overlapped,
                     LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
    virtual int Send(WSABUF* buffers, DWORD count, DWORD* sent, DWORD flags, Sock_OVERLAPPED* overlapped,
                     LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
    virtual CQorError ActivateFirstSendOperation();

    // Counts only while statistics are switched on.
    void AddSockStatistics(long bytes) override;

    // --- fields and flags ---
    void SetCommandTarget(CCommandTarget* target);
    CCommandTarget* GetCommandTarget() const { return m_pCommandTarget.get(); }
    SOCKET GetSocket() const { return m_hSocket; }
    SOCK_TYPE GetType() const { return m_nType; }
    int GetMaxDatagramSize() const { return m_nMaxDatagramSize; }
    const CString& GetAddress() const { return m_strAddress; }
    BOOL IsConnected() const;
    void SetConnected(BOOL connected);
    int GetSockLastError() const { return m_nLastError; }
    BOOL UsesNetworkOrder() const { return m_bNetworkOrder; }
    BOOL UsesPacketSize() const { return m_bPacketSize; }

    // --- HTTP state ---
    BOOL MustCheckHttpRequest() const { return m_nHttpState == SOCK_HTTP_CHECK; }
    BOOL IsHttpRequest() const { return m_nHttpState == SOCK_HTTP_YES; }
    void SetHttpRequest(BOOL http) { m_nHttpState = http ? SOCK_HTTP_YES : SOCK_HTTP_NO; }
    // Parameters that let HTTP requests in make the socket examine the first
    // bytes; anything else speaks only the binary protocol. The one-argument
    // form asks the parameters themselves (defined with them).
    void SetHttpParams(std::shared_ptr<CSockHttpParams> params);
    void SetHttpParams(std::shared_ptr<CSockHttpParams> params, BOOL allowRequests);
    std::shared_ptr<CSockHttpParams> GetHttpParams() const { return m_pHttpParams; }
    int GetHttpState() const { return m_nHttpState; }

    // --- protocol ---
    boost::intrusive_ptr<CSockProtocol> GetProtocolPtr() const;
    // Posts WM_SOCK_NEW_PROTOCOL when the new protocol is not none.
    void SetProtocol(const boost::intrusive_ptr<CSockProtocol>& protocol);

    // --- addresses ---
    CSockAddr GetSockAddr();
    CSockAddr& GetOtherParty() { return m_OtherParty; }

    // --- connection ---
    // Asks for the connection to end (at once on the manager thread, else
    // posted); nError becomes the last error.
    int RequestDisconnect(int bUser, int nError);
    void HandleDisconnect(boost::intrusive_ptr<CQorCommand> command);
    void OnConnectionDown();
    void OnConnectionUP();
    // Manager thread: closes at once; leaveRegistry also takes the socket out
    // of the manager's registry.
    void CloseInternal(BOOL leaveRegistry);
    void ForceClose();
    BOOL PostActivateRead();
    void CancelEventSelect();
    void SignalBlockingOperation();

    // --- keep-alive ---
    void SetKeepAliveInterval(long interval);
    long GetKeepAliveInterval() const;
    void SetKeepAliveTimeout(long timeout);
    long GetKeepAliveTimeout() const;
    BOOL SendPing();
    BOOL StartKeepAliveTimer();
    BOOL StartKeepAliveTimeout();
    void StopKeepAliveTimer();
    void StopKeepAliveTimeout();
    void StopKeepAliveTimers();

    // --- deadlines of an accepted connection (manager thread) ---
    // The peer must complete its first message within `firstMessage` ms of
    // the call, and, while keep-alive is off, a further message within
    // `idle` ms of the last one; else the connection is dropped (0: no such
    // deadline).
    void StartProgressDeadlines(DWORD firstMessage, DWORD idle);
    // A whole message (frame or HTTP request) arrived.
    void NoteMessageProgress();
    void CheckProgressDeadlines();
    void StopProgressTimer();

    // --- statistics switch ---
    void EnableStatisticsSet(long enable);
    long EnableStatisticsGet() const;

    // --- requests, send queue, receive dispatch (manager thread) ---
    BOOL AddNewRead(CSockReadData* request);
    BOOL AddNewWrite(CSockWriteData* request);
    CQorError WriteBag(CQorPropertyBag* bag, int& length);
    void RemoveSendOperationTriggerNext(CSendOperation* operation);
    void IncrementDataSentDriver(DWORD bytes);
    bool DecrementDataSentDriver(DWORD bytes);
    void ProcessMemoryIncrease(UINT maxOperations, UINT maxMegabytes);
    void TryToReadFromCache();
    BOOL HandleInternalMsg(CSockMessage* message);
    // The kept receive buffer, emptied, or null; the socket no longer keeps it.
    boost::intrusive_ptr<CSmartBuffer> TakeSpareReceiveBuffer();
    // The bytes of a sent message that nobody else holds, kept (a few, up
    // to 4 MiB together) for the next messages written; taken by the
    // writing thread, which encodes into it, the last kept first. Any
    // thread.
    void KeepSpareSendBuffer(boost::intrusive_ptr<CSmartBuffer> buffer);
    boost::intrusive_ptr<CSmartBuffer> TakeSpareSendBuffer();
    void DropSpareSendBuffers();

    // Whether a writing thread may hand a frame to the socket itself (a
    // connected stream with the length prefix, not carrying HTTP), while no
    // earlier write is still on its way; asked under the send gate.
    BOOL SendsAtTheCall() const;

    // Pending sends and requests (manager thread).
    int GetSendOperationCount() const { return static_cast<int>(m_aSendOperations.GetCount()); }
    DWORD GetPendingSendBytes() const { return m_dwPendingSendBytes; }
    DWORD GetBytesInDriver() const { return m_dwBytesInDriver; }
    // Whether the calling thread is the Winsock manager's.
    static bool IsManagerThread();

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    // Used by the states.
    friend class CSockStateNull;
    friend class CSockStateWaitConnect;
    friend class CSockStateInit;
    friend class CSockStateConnected;
    friend class CSockStateDisconnecting;
    friend class CSendRoomOperation;
    // A request that reaches a socket that cannot take it fails.
    void FailRequestCommand(const boost::intrusive_ptr<CQorCommand>& command);
    // Empties the send queue and the request queues, logging what was left
    // ("CSockBase::Init" or "CSockBase::CloseInternal").
    void DropLeftovers(const wchar_t* source);
    void EmptySendQueue();
    // The protocol's command target when there is one and it differs from
    // ours.
    boost::intrusive_ptr<CCommandTarget> GetProtocolTargetIfOther() const;
    // The WaitConnect state hands the connect's outcome (a Winsock error, 0 =
    // connected) to the stream client; the Connected state hands an accept
    // notice (its Winsock error) to the stream server. The base ignores both.
    virtual void InternalConnect(int error);
    virtual void InternalAccept(int error);
    CQorError MakeWaitEvent();
    // With the send gate held and nothing on its way: hands the frame of
    // `bytes` (with the noted values' bytes at their places) to the socket
    // as far as it takes it without waiting; the bytes it took (prefix
    // included), of FrameSize.
    int SendFrameNow(const CSmartBuffer& bytes, const std::vector<CPacketReference>& references);
    static long long FrameSize(const CSmartBuffer& bytes, const std::vector<CPacketReference>& references);
    // The frame queue, all with the send gate held. Queues the rest of a
    // frame whose first `done` bytes are out, for `request`.
    void QueueFrame(boost::intrusive_ptr<CSmartBuffer> body, int done, boost::intrusive_ptr<CSockWriteData> request);
    // Hands the queued frames to the socket in order, as far as it takes
    // them, completing the writes of those that are out: 0, or the socket's
    // error (the frames stay).
    int SendQueuedFrames();
    // Makes sure the manager's thread waits for room while frames are
    // queued (any thread).
    void WatchQueuedFrames();
    // Manager thread: waits for room; then, with `error` from that wait,
    // sends and waits again while frames are left.
    void WaitForQueueRoom();
    void OnQueueRoom(DWORD error);
    // Manager thread: the queued frames' writes join the requested ones
    // (which a connection loss fails and a close lets go), their bytes are
    // dropped.
    void DropQueuedFrames();
    void Log(const wchar_t* source, DWORD level, const CString& message) const;

    sockaddr m_PeerAddr{};
    volatile LONG m_lConnected = 0;
    SOCK_TYPE m_nType;
    // Owners read the handle from their threads (addresses, logs) while the
    // manager's thread makes and closes it.
    std::atomic<SOCKET> m_hSocket = INVALID_SOCKET;
    CGuardedProcessor m_processor;
    int m_nMaxDatagramSize = 0;
    WSANETWORKEVENTS m_NetworkEvents{};
    CString m_strAddress;
    int m_nLastError = 0;
    BOOL m_bNetworkOrder;
    BOOL m_bPacketSize;
    CSockQueue<boost::intrusive_ptr<CSendOperation>> m_aSendOperations;
    DWORD m_dwPendingSendBytes = 0;
    CSockQueue<boost::intrusive_ptr<CSockRWData>> m_aRequestedReads;
    CSockQueue<boost::intrusive_ptr<CSockRWData>> m_aRequestedWrites;
    boost::intrusive_ptr<CSockCacher> m_pCacher;
    // A receive buffer whose bytes have all been read, kept for the next
    // message's body so that its memory is not taken anew for every message
    // (manager thread).
    boost::intrusive_ptr<CSmartBuffer> m_pSpareReceiveBuffer;
    // What AccountReceiveMemory counted for this socket.
    long long m_llReceiveHeld = 0;
    // The same for the bytes of written messages, and the memory they hold
    // together (under m_csShared).
    std::vector<boost::intrusive_ptr<CSmartBuffer>> m_aSpareSendBuffers;
    long long m_llSpareSendBytes = 0;
    // How many are kept, readable without the lock.
    std::atomic<int> m_nSpareSendBuffers{0};
    // The buffers of large values received in place, whose memory serves
    // later values once their messages are let go (CLentBuffers; manager
    // thread).
    std::vector<boost::intrusive_ptr<CSmartBuffer>> m_aLentValueBuffers;
    boost::intrusive_ptr<CCommandTarget> m_pCommandTarget;
    HANDLE m_hWaitEvent = nullptr;
    CSockAddr m_OtherParty;
    boost::intrusive_ptr<CSockProtocol> m_pProtocol;
    BOOL m_bVersionSent = FALSE;
    std::shared_ptr<CSockHttpParams> m_pHttpParams;
    // Read by writing threads too (see SendsAtTheCall).
    std::atomic<int> m_nHttpState{SOCK_HTTP_NO};
    volatile LONG m_lKeepAliveInterval = 0;
    volatile LONG m_lKeepAliveTimeout = 0;
    boost::intrusive_ptr<CTimer> m_pKeepAliveTimer;
    boost::intrusive_ptr<CTimer> m_pKeepAliveTimeoutTimer;
    boost::intrusive_ptr<CTimer> m_pProgressTimer;
    DWORD m_dwFirstMessageDeadline = 0;
    DWORD m_dwIdleDeadline = 0;
    DWORD m_dwProgressStart = 0;
    std::atomic<DWORD> m_dwLastProgress{0};
    std::atomic<bool> m_bHadMessage{false};
    int m_nPingCounter = 0;
    volatile LONG m_lStatisticsEnabled = 0;
    CSockAddr m_LocalAddr;
    BYTE m_bLocalAddrCached = 0;
    DWORD m_dwBytesInDriver = 0;
    // Orders the writers, and counts the writes still on their way.
    std::shared_ptr<CSockSendGate> m_pSendGate = std::make_shared<CSockSendGate>();
    // Frames the socket did not take at their writers' calls, their bytes
    // not yet out, and whether the manager's thread waits for room for them
    // (under the send gate).
    std::deque<CSockQueuedFrame> m_aQueuedFrames;
    long long m_llQueuedBytes = 0;
    bool m_bQueueWatched = false;
    // Guards what other threads touch too: the wait event, the two timers,
    // the protocol pointer, the spare send buffers, the kept local address.
    mutable CCriticalSection m_csShared;
};

// The states. Their descriptions: "Socket StateNull", "Socket WaitConnect",
// "Socket Init", "Socket Connected", "Socket Disconnecting".
class CSockStateBase : public CStateBase
{
public:
    using CStateBase::CStateBase;
    BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>&) override { return FALSE; }

protected:
    // The states act in InitState, where the jump's payload is at hand.
    void OnInitState() override {}
    CSockBase* GetSocket() const;
};

class CSockStateNull : public CSockStateBase
{
public:
    CSockStateNull(UINT id, CStateMachine* parent);
    BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    static CStateBase* Create(UINT id, CStateMachine* parent);
};

class CSockStateWaitConnect : public CSockStateBase
{
public:
    CSockStateWaitConnect(UINT id, CStateMachine* parent);
    BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    static CStateBase* Create(UINT id, CStateMachine* parent);
};

class CSockStateInit : public CSockStateBase
{
public:
    CSockStateInit(UINT id, CStateMachine* parent);
    CQorError InitState(CGenericData* data) override;
    BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    static CStateBase* Create(UINT id, CStateMachine* parent);

private:
    void StartFirstReceive();
};

class CSockStateConnected : public CSockStateBase
{
public:
    CSockStateConnected(UINT id, CStateMachine* parent);
    CQorError InitState(CGenericData* data) override;
    void ExitState() override;
    BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    static CStateBase* Create(UINT id, CStateMachine* parent);
};

class CSockStateDisconnecting : public CSockStateBase
{
public:
    CSockStateDisconnecting(UINT id, CStateMachine* parent);
    CQorError InitState(CGenericData* data) override;
    void ExitState() override;
    BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    static CStateBase* Create(UINT id, CStateMachine* parent);

private:
    BOOL m_bOwnerClose = FALSE;
};
