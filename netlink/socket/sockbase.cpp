#include "netlink/socket/sockbase.h"

#include <cstring>
#include <mutex>

#include "netlink/protocol/sockcacher.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/socket/sockoperation.h"
#include "netlink/socket/wsamanager.h"
#include "platform/thread.h"
#include "platform/timeutil.h"

namespace {

constexpr DWORD kInfo = 1;
constexpr DWORD kWarning = 2;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

constexpr DWORD kErrorAlreadyInitialized = 1247;  // 0x800704DF
constexpr DWORD kErrorTimeout = 1460;             // 0x800705B4

unsigned int PayloadValue(CGenericData* data, unsigned int fallback)
{
    if (auto* value = dynamic_cast<CGenericDataT<unsigned int>*>(data))
        return value->m_data;
    return fallback;
}

// The payload of WM_SOCK_CONNECTIONDOWN_INTERNAL: whether the owner asked
// (the unsigned int) and the Winsock error of the disconnection.
class CSockDisconnectData : public CGenericDataT<unsigned int>
{
public:
    CSockDisconnectData(unsigned int user, int error) : CGenericDataT<unsigned int>(user), m_nError(error) {}
    int m_nError;
};

// A handle of our own to an event another thread may close meanwhile.
HANDLE DuplicateEvent(HANDLE event)
{
    if (!event)
        return nullptr;
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), event, ::GetCurrentProcess(), &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

}  // namespace

// ---------------------------------------------------------------------------
// CSockStatistics

CSockStatistics::CSockStatistics() : m_dwLastTick(::GetTickCount()) {}

CSockStatistics::CSockStatistics(const CSockStatistics& other)
    : m_lBytes(InterlockedCompareExchange(const_cast<volatile LONG*>(&other.m_lBytes), 0, 0)),
      m_dwLastTick(other.m_dwLastTick)
{
}

CSockStatistics& CSockStatistics::operator=(const CSockStatistics& other)
{
    if (this != &other) {
        InterlockedExchange(&m_lBytes, InterlockedCompareExchange(const_cast<volatile LONG*>(&other.m_lBytes), 0, 0));
        m_dwLastTick = other.m_dwLastTick;
    }
    return *this;
}

CSockStatistics::~CSockStatistics() = default;

void CSockStatistics::AddSockStatistics(long bytes) { InterlockedExchangeAdd(&m_lBytes, static_cast<LONG>(bytes)); }

long CSockStatistics::ResetStatisticsSize() { return InterlockedExchange(&m_lBytes, 0); }

void CSockStatistics::GetStatistics(float& kbPerSecond)
{
    const LONG bytes = InterlockedExchange(&m_lBytes, 0);
    const DWORD now = ::GetTickCount();
    const DWORD elapsed = now - m_dwLastTick;
    m_dwLastTick = now;
    if (elapsed >= 100)
        kbPerSecond = (static_cast<float>(bytes) / 1024.0f) / (static_cast<float>(elapsed) / 1000.0f);
    else
        kbPerSecond = 0.0f;
}

// ---------------------------------------------------------------------------
// CSockInitData

CSockInitData::CSockInitData(CSockAddr* address, HANDLE event) : m_pAddr(address), m_hEvent(event) {}

CSockInitData::~CSockInitData()
{
    // The command never reached the Null state: the synchronous caller is
    // told so instead of waiting for its time-out.
    if (m_hEvent)
        ::SetEvent(m_hEvent);
}

HANDLE CSockInitData::TakeEvent()
{
    HANDLE event = m_hEvent;
    m_hEvent = nullptr;
    return event;
}

// ---------------------------------------------------------------------------
// CSockBase: construction

CSockBase::CSockBase(SOCK_TYPE type, BOOL networkOrder, BOOL packetSize)
    : m_nType(type), m_bNetworkOrder(networkOrder), m_bPacketSize(packetSize)
{
    m_PeerAddr.sa_family = AF_INET;
    m_processor.Set(boost::intrusive_ptr<CCommandProcessorBase>(&CWSAManager::GetInstance()));
    InitStates(5);
    AddState(SOCK_STATE_NULL, &CSockStateNull::Create);
    AddState(SOCK_STATE_WAITCONNECT, &CSockStateWaitConnect::Create);
    AddState(SOCK_STATE_INIT, &CSockStateInit::Create);
    AddState(SOCK_STATE_CONNECTED, &CSockStateConnected::Create);
    AddState(SOCK_STATE_DISCONNECTING, &CSockStateDisconnecting::Create);
    m_pCacher = new CSockCacher;
    JumpStateSync(SOCK_STATE_NULL, nullptr);
}

CSockBase::~CSockBase()
{
    boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated();
    if (manager) {
        CString message;
        message.Format(L"SOCKET %d", SocketNumber(m_hSocket));
        manager->LogAs(m_strAddress, CString(L"CSockBase::~CSockBase"), kDebug, message);
    }
    StopKeepAliveTimers();
    ReleaseReceiveMemory();
    if (m_hSocket != INVALID_SOCKET) {
        ::shutdown(m_hSocket, SD_BOTH);
        ::closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
    {
        CSingleLock lock(&m_csShared, TRUE);
        if (m_hWaitEvent) {
            ::CloseHandle(m_hWaitEvent);
            m_hWaitEvent = nullptr;
        }
    }
    if (manager)
        manager->RemoveSocket(this);
    ExitStateMachine();
}

void CSockBase::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    m_processor.Set(processor);
}

// The Winsock manager, which this returns, outlives its sockets.
CCommandProcessorBase* CSockBase::GetCommandProcessor() const { return m_processor.Get().get(); }

BOOL CSockBase::PostCommand(UINT commandId, CGenericData* data) { return m_processor.Post(*this, commandId, data); }

bool CSockBase::IsManagerThread()
{
    boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated();
    return manager && manager->IsProcessorThread();
}

void CSockBase::Log(const wchar_t* source, DWORD level, const CString& message) const
{
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->LogAs(m_strAddress, CString(source), level, message);
}

// ---------------------------------------------------------------------------
// fields

void CSockBase::SetCommandTarget(CCommandTarget* target) { m_pCommandTarget = target; }

BOOL CSockBase::IsConnected() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_lConnected), 0, 0) != 0 ? TRUE : FALSE;
}

void CSockBase::SetConnected(BOOL connected) { InterlockedExchange(&m_lConnected, connected ? 1 : 0); }

void CSockBase::SetHttpParams(std::shared_ptr<CSockHttpParams> params, BOOL allowRequests)
{
    const bool check = params && allowRequests;
    m_pHttpParams = std::move(params);
    m_nHttpState = check ? SOCK_HTTP_CHECK : SOCK_HTTP_NO;
}

boost::intrusive_ptr<CSockProtocol> CSockBase::GetProtocolPtr() const
{
    CSingleLock lock(&m_csShared, TRUE);
    return m_pProtocol;
}

void CSockBase::SetProtocol(const boost::intrusive_ptr<CSockProtocol>& protocol)
{
    boost::intrusive_ptr<CSockProtocol> old;
    {
        CSingleLock lock(&m_csShared, TRUE);
        old = std::move(m_pProtocol);
        m_pProtocol = protocol;
    }
    if (protocol)
        PostCommand(WM_SOCK_NEW_PROTOCOL, nullptr);
}

boost::intrusive_ptr<CCommandTarget> CSockBase::GetProtocolTargetIfOther() const
{
    boost::intrusive_ptr<CSockProtocol> protocol = GetProtocolPtr();
    if (!protocol)
        return {};
    CCommandTarget* target = protocol->GetCommandTarget();
    if (!target || target == m_pCommandTarget.get())
        return {};
    return boost::intrusive_ptr<CCommandTarget>(target);
}

// ---------------------------------------------------------------------------
// addresses

BOOL CSockBase::GetRemoteAddress(CSockAddr& address)
{
    address.SetAddr(m_PeerAddr);
    return TRUE;
}

CString CSockBase::GetRemoteAddress() { return m_strAddress; }

CSockAddr CSockBase::GetSockAddr()
{
    CSockAddr address;
    address.SetAddr(m_PeerAddr);
    return address;
}

BOOL CSockBase::GetLocalAddress(CSockAddr& address)
{
    // Owners ask from their own threads, also while the socket starts: a
    // listener's handle exists a moment before it is bound, and reads
    // 0.0.0.0:0 then. Only an address read while connected is kept: the
    // handle is bound by then and stays so.
    CSingleLock lock(&m_csShared, TRUE);
    const BOOL connected = IsConnected();
    if (m_bLocalAddrCached && connected) {
        address = m_LocalAddr;
        return TRUE;
    }
    sockaddr_in local{};
    int length = sizeof(local);
    if (::getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return FALSE;
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &local.sin_addr, ip, sizeof(ip));
    address.SetAddr(ip, ntohs(local.sin_port));
    if (connected) {
        m_LocalAddr = address;
        m_bLocalAddrCached = 1;
    }
    return TRUE;
}

void CSockBase::HandleIPDisappearence(const CString&) {}

void CSockBase::HandleIPAppearence(const CString&) {}

CQorError CSockBase::HandleSocketEvent() { return CQorError(static_cast<LONG>(E_NOTIMPL)); }

void CSockBase::InternalConnect(int) {}

void CSockBase::InternalAccept(int) {}

// ---------------------------------------------------------------------------
// Init

CQorError CSockBase::MakeWaitEvent()
{
    CSingleLock lock(&m_csShared, TRUE);
    if (!m_hWaitEvent) {
        m_hWaitEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!m_hWaitEvent)
            return CQorError(static_cast<DWORD>(::GetLastError()));
    }
    return CQorErrorOKClass();
}

void CSockBase::SignalBlockingOperation()
{
    CSingleLock lock(&m_csShared, TRUE);
    if (m_hWaitEvent)
        ::SetEvent(m_hWaitEvent);
}

CQorError CSockBase::Init(const CSockAddr& address, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout)
{
    if (GetCurrentStateID() != SOCK_STATE_NULL)
        return CQorError(kErrorAlreadyInitialized);
    SetCommandTarget(target);

    HANDLE waitOn = nullptr;
    HANDLE payloadEvent = nullptr;
    {
        CSingleLock lock(&m_csShared, TRUE);
        if (sync == SOCK_SYNC) {
            CQorError made = MakeWaitEvent();
            if (made.IsFailed())
                return made;
            payloadEvent = m_hWaitEvent;
            waitOn = DuplicateEvent(m_hWaitEvent);
        }
        if (m_hWaitEvent)
            ::ResetEvent(m_hWaitEvent);
    }
    boost::intrusive_ptr<CSockInitData> data(new CSockInitData(new CSockAddr(address), payloadEvent));
    DropLeftovers(L"CSockBase::Init");

    if (!PostCommand(WM_SOCK_INIT, data.get())) {
        data->TakeEvent();
        if (waitOn)
            ::CloseHandle(waitOn);
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    }
    data.reset();
    if (sync == SOCK_ASYNC)
        return CQorErrorOKClass();

    const DWORD r = waitOn ? ::WaitForSingleObject(waitOn, timeout) : WAIT_FAILED;
    if (waitOn)
        ::CloseHandle(waitOn);
    if (r == WAIT_TIMEOUT)
        return CQorError(kErrorTimeout);
    if (IsConnected())
        return CQorErrorOKClass();
    if (m_nLastError != 0)
        return CQorError(static_cast<LONG>(m_nLastError));
    return CQorError(EC_NotInit);
}

CQorError CSockBase::Init(unsigned short port, const wchar_t* address, CCommandTarget* target, T_SOCKSYNC sync,
                          DWORD timeout)
{
    if (GetCurrentStateID() != SOCK_STATE_NULL)
        return CQorError(kErrorAlreadyInitialized);
    const CStringA narrow(address ? address : L"");
    CSockAddr where(narrow.GetString(), port);
    return Init(where, target, sync, timeout);
}

// ---------------------------------------------------------------------------
// command dispatch

BOOL CSockBase::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (CheckStateMachineBaseMessage(command))
        return TRUE;
    const UINT id = command->GetCommandID();
    if (id == MMID_TIMER_ELLAPSED) {
        CGenericData* data = command->GetCommandData();
        boost::intrusive_ptr<CTimer> keepAlive;
        boost::intrusive_ptr<CTimer> timeout;
        {
            CSingleLock lock(&m_csShared, TRUE);
            keepAlive = m_pKeepAliveTimer;
            timeout = m_pKeepAliveTimeoutTimer;
        }
        if (keepAlive && data == static_cast<CGenericData*>(keepAlive.get())) {
            StopKeepAliveTimer();
            if (IsConnected())
                SendPing();
            return TRUE;
        }
        boost::intrusive_ptr<CTimer> progress;
        {
            CSingleLock lock(&m_csShared, TRUE);
            progress = m_pProgressTimer;
        }
        if (progress && data == static_cast<CGenericData*>(progress.get())) {
            CheckProgressDeadlines();
            return TRUE;
        }
        if (timeout && data == static_cast<CGenericData*>(timeout.get())) {
            StopKeepAliveTimers();
            CString message;
            message.Format(L"sock %d, keepalive timer expired", SocketNumber(m_hSocket));
            Log(L"CSockBase::ProcessCommand", kError, message);
            RequestDisconnect(FALSE, WSAETIMEDOUT);
            return TRUE;
        }
        return FALSE;
    }
    if (id == WM_SOCK_CONNECTIONDOWN_INTERNAL) {
        HandleDisconnect(command);
        return TRUE;
    }
    if (CallStateFunction(command))
        return TRUE;
    if (id == WM_SOCK_SEND || id == WM_SOCK_RECV) {
        FailRequestCommand(command);
        return TRUE;
    }
    if (id == WM_SOCK_NEW_PROTOCOL && m_hSocket == INVALID_SOCKET)
        return FALSE;
    CString message;
    message.Format(L"CallStateFunction FAILED, SOCKET %d, StateDesc: %s, CommandID: %d", SocketNumber(m_hSocket),
                   GetCurrentStateDescription().GetString(), static_cast<int>(id));
    Log(L"CSockBase::ProcessCommand", kWarning, message);
    return FALSE;
}

void CSockBase::FailRequestCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (auto* request = dynamic_cast<CSockRWData*>(command->GetCommandData()))
        request->Complete(0, nullptr, this);
}

void CSockBase::EmptySendQueue()
{
    m_aSendOperations.RemoveAll();
    m_dwPendingSendBytes = 0;
    DropQueuedFrames();
}

void CSockBase::DropLeftovers(const wchar_t* source)
{
    struct Queue {
        INT_PTR count;
        const wchar_t* format;
    };
    DropQueuedFrames();
    const Queue queues[] = {
        {m_aSendOperations.GetCount(), L"m_aSendOperations.GetCount() = %d"},
        {m_aRequestedReads.GetCount(), L"m_aRequestedReads.GetCount() = %d"},
        {m_aRequestedWrites.GetCount(), L"m_aRequestedWrites.GetCount() = %d"},
    };
    for (const Queue& q : queues) {
        if (q.count == 0)
            continue;
        CString message;
        message.Format(q.format, static_cast<int>(q.count));
        Log(source, kError, message);
    }
    if (!m_aSendOperations.IsEmpty())
        EmptySendQueue();
    // Released without a notification, but a synchronous caller holds its
    // own reference and would wait out its time-out: it wakes now, failed.
    for (auto* requests : {&m_aRequestedReads, &m_aRequestedWrites})
        for (INT_PTR i = 0; i < requests->GetCount(); ++i)
            (*requests)[i]->Abandon();
    m_aRequestedReads.RemoveAll();
    m_aRequestedWrites.RemoveAll();
}

// ---------------------------------------------------------------------------
// disconnection and closing

int CSockBase::RequestDisconnect(int bUser, int nError)
{
    CString message;
    message.Format(L"socket %d - RequestDisconnect: USER=%d, nError=%d", SocketNumber(m_hSocket), bUser, nError);
    Log(L"CSockBase::RequestDisconnect", kDebug, message);
    StopKeepAliveTimers();
    // The error is taken on the manager thread (HandleDisconnect).
    boost::intrusive_ptr<CGenericData> payload(new CSockDisconnectData(static_cast<unsigned int>(bUser), nError));
    if (IsManagerThread()) {
        boost::intrusive_ptr<CQorCommand> command(new CQorCommand(WM_SOCK_CONNECTIONDOWN_INTERNAL, payload.get(), this));
        HandleDisconnect(command);
        return 1;
    }
    // The send queue belongs to the manager thread: HandleDisconnect empties
    // it there.
    return PostCommand(WM_SOCK_CONNECTIONDOWN_INTERNAL, payload.get());
}

void CSockBase::HandleDisconnect(boost::intrusive_ptr<CQorCommand> command)
{
    // The error that ended the connection stays: what a disconnection sets
    // off later (the aborted transfers, 995) does not replace it.
    if (auto* data = dynamic_cast<CSockDisconnectData*>(command->GetCommandData())) {
        if (GetCurrentStateID() != SOCK_STATE_DISCONNECTING || m_nLastError == 0)
            m_nLastError = data->m_nError;
    }
    StopKeepAliveTimers();
    EmptySendQueue();
    if (CallStateFunction(command))
        return;
    if (PayloadValue(command->GetCommandData(), 0) != 1)
        OnConnectionDown();
    JumpStateSync(SOCK_STATE_DISCONNECTING, command->GetCommandData());
}

void CSockBase::OnConnectionDown()
{
    StopKeepAliveTimers();
    SetConnected(FALSE);
    // Frames the writers left fail with the other writes.
    DropQueuedFrames();
    SignalBlockingOperation();
    // Failed in queue order; they stay queued until the socket is closed.
    for (INT_PTR i = 0; i < m_aRequestedReads.GetCount(); ++i) {
        boost::intrusive_ptr<CSockRWData> request = m_aRequestedReads[i];
        request->Complete(0, nullptr, this);
    }
    for (INT_PTR i = 0; i < m_aRequestedWrites.GetCount(); ++i) {
        boost::intrusive_ptr<CSockRWData> request = m_aRequestedWrites[i];
        request->Complete(0, nullptr, this);
    }
    EmptySendQueue();
    if (m_pCommandTarget)
        m_pCommandTarget->PostCommand(WM_SOCK_CONNECTIONDOWN, this);
    if (boost::intrusive_ptr<CCommandTarget> protocolTarget = GetProtocolTargetIfOther())
        protocolTarget->PostCommand(WM_SOCK_CONNECTIONDOWN, this);
}

void CSockBase::OnConnectionUP()
{
    {
        // Writers wait for the protocol version, which goes first.
        std::lock_guard gate(m_pSendGate->m_lock);
        SetConnected(TRUE);
        OnNewProtocol();
    }
    SignalBlockingOperation();
    if (m_pCommandTarget)
        m_pCommandTarget->PostCommand(WM_SOCK_CONNECTED, this);
    StartKeepAliveTimer();
}

void CSockBase::Close(T_SOCKSYNC sync, DWORD timeout)
{
    // The manager's thread may close the handle meanwhile: read once.
    const SOCKET handle = m_hSocket;
    if (handle == INVALID_SOCKET)
        return;
    StopKeepAliveTimers();
    bool wait = sync == SOCK_SYNC;
    // The manager thread would only wait for its own time-out.
    if (wait && IsManagerThread())
        wait = false;
    HANDLE waitOn = nullptr;
    if (wait) {
        CSingleLock lock(&m_csShared, TRUE);
        if (MakeWaitEvent().IsSuccess()) {
            // A connection loss signalled the event before; the wait is for
            // the close itself.
            ::ResetEvent(m_hWaitEvent);
            waitOn = DuplicateEvent(m_hWaitEvent);
        }
    }
    CString message;
    message.Format(L"RequestDisconnect - sock %d, closing", SocketNumber(handle));
    Log(L"CSockBase::Close", kInfo, message);
    RequestDisconnect(TRUE, WSAENETDOWN);
    if (waitOn) {
        ::WaitForSingleObject(waitOn, timeout);
        ::CloseHandle(waitOn);
    }
}

BOOL CSockBase::ShutDown()
{
    StopKeepAliveTimers();
    SetProtocol(boost::intrusive_ptr<CSockProtocol>());
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    CString message;
    message.Format(L"SOCKET %d", SocketNumber(m_hSocket));
    Log(L"CSockBase::ShutDown", kDebug, message);
    const int result = ::shutdown(m_hSocket, SD_BOTH);
    // The pending receive of this thread ends as aborted (995).
    ::CancelIo(m_hSocket);
    return result == 0 ? TRUE : FALSE;
}

void CSockBase::CloseInternal(BOOL leaveRegistry)
{
    // Whoever called keeps us alive through the registry's release below.
    boost::intrusive_ptr<CSockBase> self(GetRefCount() > 0 ? this : nullptr);
    DropLeftovers(L"CSockBase::CloseInternal");
    ReleaseReceiveMemory();
    m_pSpareReceiveBuffer.reset();
    m_aLentValueBuffers.clear();
    DropSpareSendBuffers();
    m_processor.Set(nullptr);
    StopKeepAliveTimers();
    if (m_hSocket == INVALID_SOCKET)
        return;
    CString message;
    message.Format(L"SOCKET %d", SocketNumber(m_hSocket));
    Log(L"CSockBase::CloseInternal", kDebug, message);
    std::deque<CSockQueuedFrame> unsent;
    {
        // Not under a writer handing bytes to the socket (CSockBase::Write);
        // what a writer queued since the leftovers went is let go too.
        std::lock_guard gate(m_pSendGate->m_lock);
        ::closesocket(m_hSocket);
        SetConnected(FALSE);
        unsent.swap(m_aQueuedFrames);
        m_llQueuedBytes = 0;
    }
    for (CSockQueuedFrame& frame : unsent)
        if (frame.request)
            frame.request->Abandon();
    // Null before the handle reads as closed, so that whoever sees it closed
    // also finds the socket in Null.
    JumpStateSync(SOCK_STATE_NULL, nullptr);
    m_hSocket = INVALID_SOCKET;
    if (leaveRegistry)
        RemoveFromManager();
    m_pCommandTarget.reset();
    CSingleLock lock(&m_csShared, TRUE);
    if (m_hWaitEvent) {
        ::SetEvent(m_hWaitEvent);
        ::CloseHandle(m_hWaitEvent);
        m_hWaitEvent = nullptr;
    }
}

void CSockBase::ForceClose()
{
    ShutDown();
    CloseInternal(FALSE);
}

void CSockBase::RemoveFromManager()
{
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->RemoveSocket(this);
}

BOOL CSockBase::PostActivateRead() { return PostCommand(WM_SOCK_ACTIVATE, nullptr); }

void CSockBase::CancelEventSelect()
{
    if (m_hSocket != INVALID_SOCKET)
        ::WSAEventSelect(m_hSocket, nullptr, 0);
}

// ---------------------------------------------------------------------------
// protocol

void CSockBase::OnNewProtocol()
{
    if (!GetProtocolPtr())
        return;
    TryToReadFromCache();
    SendProtocolVersion();
}

void CSockBase::SendProtocolVersion()
{
    boost::intrusive_ptr<CSockProtocol> protocol = GetProtocolPtr();
    if (!protocol || m_bVersionSent)
        return;
    m_bVersionSent = TRUE;
    boost::intrusive_ptr<CSockMessage> message(protocol->GetVersionMessage());
    if (message)
        Write(message.get(), nullptr, SOCK_ASYNC, INFINITE);
}

// ---------------------------------------------------------------------------
// keep-alive

void CSockBase::SetKeepAliveInterval(long interval) { InterlockedExchange(&m_lKeepAliveInterval, static_cast<LONG>(interval)); }

long CSockBase::GetKeepAliveInterval() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_lKeepAliveInterval), 0, 0);
}

void CSockBase::SetKeepAliveTimeout(long timeout) { InterlockedExchange(&m_lKeepAliveTimeout, static_cast<LONG>(timeout)); }

long CSockBase::GetKeepAliveTimeout() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_lKeepAliveTimeout), 0, 0);
}

BOOL CSockBase::StartKeepAlive(DWORD interval, DWORD timeout)
{
    if (m_nType == SOCK_TYPE_STREAM_SERVER || m_nType == SOCK_TYPE_DATAGRAM)
        return FALSE;
    SetKeepAliveInterval(static_cast<long>(interval));
    SetKeepAliveTimeout(static_cast<long>(timeout));
    if (interval == 0 || !IsConnected())
        return TRUE;
    if (!GetProtocolPtr())
        return FALSE;
    return PostCommand(WM_SOCK_START_KEEPALIVE, nullptr);
}

BOOL CSockBase::StartKeepAliveTimer()
{
    StopKeepAliveTimer();
    const long interval = GetKeepAliveInterval();
    if (interval <= 0 || m_nType == SOCK_TYPE_STREAM_SERVER)
        return TRUE;
    CSingleLock lock(&m_csShared, TRUE);
    return StartQorTimer(m_pKeepAliveTimer, static_cast<DWORD>(interval), 0, this, 0).IsSuccess() ? TRUE : FALSE;
}

BOOL CSockBase::StartKeepAliveTimeout()
{
    StopKeepAliveTimeout();
    const long timeout = GetKeepAliveTimeout();
    const DWORD due = timeout > 0 ? static_cast<DWORD>(timeout) : SOCK_KEEPALIVE_DEFAULT_TIMEOUT;
    CSingleLock lock(&m_csShared, TRUE);
    return StartQorTimer(m_pKeepAliveTimeoutTimer, due, 0, this, 0).IsSuccess() ? TRUE : FALSE;
}

void CSockBase::StopKeepAliveTimer()
{
    boost::intrusive_ptr<CTimer> timer;
    {
        CSingleLock lock(&m_csShared, TRUE);
        timer = std::move(m_pKeepAliveTimer);
    }
    // Stopped outside the lock: a tick being posted right now is waited for.
    StopQorTimer(timer, true);
}

void CSockBase::StopKeepAliveTimeout()
{
    boost::intrusive_ptr<CTimer> timer;
    {
        CSingleLock lock(&m_csShared, TRUE);
        timer = std::move(m_pKeepAliveTimeoutTimer);
    }
    StopQorTimer(timer, true);
}

void CSockBase::StopKeepAliveTimers()
{
    StopKeepAliveTimer();
    StopKeepAliveTimeout();
    StopProgressTimer();
}

// ---------------------------------------------------------------------------
// deadlines of an accepted connection: a peer that connects and stays silent,
// or trickles a message byte by byte, would otherwise hold one of the
// server's connections for good.

void CSockBase::StartProgressDeadlines(DWORD firstMessage, DWORD idle)
{
    m_dwFirstMessageDeadline = firstMessage;
    m_dwIdleDeadline = idle;
    m_dwProgressStart = GetTickCount();
    CheckProgressDeadlines();
}

void CSockBase::NoteMessageProgress()
{
    m_dwLastProgress.store(GetTickCount(), std::memory_order_relaxed);
    m_bHadMessage.store(true, std::memory_order_relaxed);
}

void CSockBase::CheckProgressDeadlines()
{
    StopProgressTimer();
    if (m_hSocket == INVALID_SOCKET)
        return;
    const bool hadMessage = m_bHadMessage.load(std::memory_order_relaxed);
    // Keep-alive watches a connection that is past its first message.
    const DWORD limit = !hadMessage ? m_dwFirstMessageDeadline : (GetKeepAliveInterval() > 0 ? 0 : m_dwIdleDeadline);
    if (limit == 0)
        return;
    const DWORD since = hadMessage ? m_dwLastProgress.load(std::memory_order_relaxed) : m_dwProgressStart;
    const DWORD elapsed = GetTickCount() - since;
    if (elapsed >= limit) {
        CString message;
        message.Format(hadMessage ? L"sock %d, no message for %u ms, closing" : L"sock %d, no whole message within %u ms, closing",
                       SocketNumber(m_hSocket), static_cast<unsigned>(limit));
        Log(L"CSockBase::CheckProgressDeadlines", kWarning, message);
        RequestDisconnect(FALSE, WSAETIMEDOUT);
        return;
    }
    CSingleLock lock(&m_csShared, TRUE);
    StartQorTimer(m_pProgressTimer, limit - elapsed, 0, this, 0);
}

void CSockBase::StopProgressTimer()
{
    boost::intrusive_ptr<CTimer> timer;
    {
        CSingleLock lock(&m_csShared, TRUE);
        timer = std::move(m_pProgressTimer);
    }
    StopQorTimer(timer, true);
}

BOOL CSockBase::SendPing()
{
    boost::intrusive_ptr<CSockProtocol> protocol = GetProtocolPtr();
    if (!protocol)
        return FALSE;
    ++m_nPingCounter;
    boost::intrusive_ptr<CSockMessage> ping(protocol->CreatePingMessage(static_cast<DWORD>(m_nPingCounter)));
    if (!ping || !Write(ping.get(), nullptr, SOCK_ASYNC, INFINITE))
        return FALSE;
    StartKeepAliveTimeout();
    return TRUE;
}

// ---------------------------------------------------------------------------
// statistics

void CSockBase::AddSockStatistics(long bytes)
{
    if (EnableStatisticsGet())
        CSockStatistics::AddSockStatistics(bytes);
}

void CSockBase::EnableStatisticsSet(long enable) { InterlockedExchange(&m_lStatisticsEnabled, static_cast<LONG>(enable)); }

long CSockBase::EnableStatisticsGet() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_lStatisticsEnabled), 0, 0);
}

// ---------------------------------------------------------------------------
// the states

CSockBase* CSockStateBase::GetSocket() const { return static_cast<CSockBase*>(GetParentStateMachine()); }

CSockStateNull::CSockStateNull(UINT id, CStateMachine* parent)
    : CSockStateBase(id, parent, CString(L"Socket StateNull"))
{
}

CStateBase* CSockStateNull::Create(UINT id, CStateMachine* parent) { return new CSockStateNull(id, parent); }

BOOL CSockStateNull::ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != WM_SOCK_INIT)
        return FALSE;
    auto* data = dynamic_cast<CSockInitData*>(command->GetCommandData());
    if (!data)
        return FALSE;
    // The caller's wait ends with the outcome, not with this payload.
    data->TakeEvent();
    CSockBase* socket = GetSocket();
    if (socket->InternalInit(data->m_pAddr.get()).IsFailed())
        socket->RequestDisconnect(FALSE, WSAENETDOWN);
    return TRUE;
}

CSockStateWaitConnect::CSockStateWaitConnect(UINT id, CStateMachine* parent)
    : CSockStateBase(id, parent, CString(L"Socket WaitConnect"))
{
}

CStateBase* CSockStateWaitConnect::Create(UINT id, CStateMachine* parent)
{
    return new CSockStateWaitConnect(id, parent);
}

BOOL CSockStateWaitConnect::ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != WM_SOCK_CONNECTED)
        return FALSE;
    auto* result = dynamic_cast<CGenericDataT<unsigned int>*>(command->GetCommandData());
    if (!result)
        return FALSE;
    GetSocket()->InternalConnect(static_cast<int>(result->m_data));
    return TRUE;
}

CSockStateInit::CSockStateInit(UINT id, CStateMachine* parent) : CSockStateBase(id, parent, CString(L"Socket Init"))
{
}

CStateBase* CSockStateInit::Create(UINT id, CStateMachine* parent) { return new CSockStateInit(id, parent); }

CQorError CSockStateInit::InitState(CGenericData* data)
{
    CSockStateBase::InitState(data);
    StartFirstReceive();
    return CQorErrorOKClass();
}

void CSockStateInit::StartFirstReceive()
{
    CSockBase* socket = GetSocket();
    if (socket->ActivateNewRead(nullptr).IsSuccess())
        socket->JumpStateSync(SOCK_STATE_CONNECTED, nullptr);
    else
        socket->RequestDisconnect(FALSE, WSAENETDOWN);
}

BOOL CSockStateInit::ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != WM_SOCK_ACTIVATE)
        return FALSE;
    StartFirstReceive();
    return TRUE;
}

CSockStateConnected::CSockStateConnected(UINT id, CStateMachine* parent)
    : CSockStateBase(id, parent, CString(L"Socket Connected"))
{
}

CStateBase* CSockStateConnected::Create(UINT id, CStateMachine* parent)
{
    return new CSockStateConnected(id, parent);
}

CQorError CSockStateConnected::InitState(CGenericData* data)
{
    CSockStateBase::InitState(data);
    GetSocket()->OnConnectionUP();
    return CQorErrorOKClass();
}

void CSockStateConnected::ExitState() { GetSocket()->SetConnected(FALSE); }

BOOL CSockStateConnected::ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    CSockBase* socket = GetSocket();
    switch (command->GetCommandID()) {
    case WM_SOCK_SEND:
        if (auto* request = dynamic_cast<CSockWriteData*>(command->GetCommandData()))
            socket->AddNewWrite(request);
        else
            socket->FailRequestCommand(command);
        return TRUE;
    case WM_SOCK_RECV:
        if (auto* request = dynamic_cast<CSockReadData*>(command->GetCommandData()))
            socket->AddNewRead(request);
        else
            socket->FailRequestCommand(command);
        return TRUE;
    case WM_SOCK_ACCEPT:
        socket->InternalAccept(static_cast<int>(PayloadValue(command->GetCommandData(), 0)));
        return TRUE;
    case WM_SOCK_NEW_PROTOCOL: socket->OnNewProtocol(); return TRUE;
    case WM_SOCK_START_KEEPALIVE: socket->StartKeepAliveTimer(); return TRUE;
    default: return FALSE;
    }
}

CSockStateDisconnecting::CSockStateDisconnecting(UINT id, CStateMachine* parent)
    : CSockStateBase(id, parent, CString(L"Socket Disconnecting"))
{
}

CStateBase* CSockStateDisconnecting::Create(UINT id, CStateMachine* parent)
{
    return new CSockStateDisconnecting(id, parent);
}

CQorError CSockStateDisconnecting::InitState(CGenericData* data)
{
    CSockStateBase::InitState(data);
    m_bOwnerClose = PayloadValue(data, 0) == 1 ? TRUE : FALSE;
    CSockBase* socket = GetSocket();
    // A handle that never connected, or one already reset, cannot be shut
    // down: it is closed at once.
    if (socket->GetSocket() != INVALID_SOCKET && !socket->ShutDown())
        socket->CloseInternal(TRUE);
    return CQorErrorOKClass();
}

void CSockStateDisconnecting::ExitState() { m_bOwnerClose = FALSE; }

BOOL CSockStateDisconnecting::ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != WM_SOCK_CONNECTIONDOWN_INTERNAL)
        return FALSE;
    if (PayloadValue(command->GetCommandData(), 0) == 1)
        m_bOwnerClose = TRUE;
    if (m_bOwnerClose)
        GetSocket()->CloseInternal(TRUE);
    return TRUE;
}
