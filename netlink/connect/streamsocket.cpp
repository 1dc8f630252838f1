#include "netlink/connect/streamsocket.h"

#include <algorithm>

#include "netlink/protocol/sockprotocol.h"
#include "netlink/protocol/socklog.h"
#include "netlink/socket/wsamanager.h"

namespace {

constexpr DWORD kInfo = 1;
constexpr DWORD kWarning = 2;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

// TCP keep-alive of every stream connection: first probe after a minute of
// silence, then every two seconds.
constexpr int kKeepAliveInterval = 2000;
constexpr int kKeepAliveTime = 60000;

CString ErrorText(int error)
{
    return CQorError(static_cast<LONG>(error)).GetDisplayName();
}

// The Win32 error of the calling thread as a result.
CQorError LastError()
{
    const int error = WSAGetLastError();
    return CQorError(static_cast<LONG>(error != 0 ? error : WSAENETDOWN));
}

}  // namespace

// ===========================================================================
// CStreamClient

CStreamClient::CStreamClient(BOOL bNetworkOrder, BOOL bPacketSize)
    : CSockBase(SOCK_TYPE_STREAM_CLIENT, bNetworkOrder, bPacketSize)
{
}

CStreamClient::~CStreamClient() = default;

CQorError CStreamClient::InternalInit(CSockAddr* address)
{
    static const wchar_t* const kSource = L"CStreamClient::InternalInit";
    if (!address)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    CString message;
    message.Format(L"SOCKET %d, WSASocket()", SocketNumber(m_hSocket));
    Log(kSource, kDebug, message);

    m_hSocket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (m_hSocket == INVALID_SOCKET)
        return CQorError(EC_NotInit);

    CQorError keepAlive = SetSocketKeepalive(m_hSocket, kKeepAliveInterval, kKeepAliveTime);
    if (keepAlive.IsFailed()) {
        message.Format(L"SetSocketKeepalive(%d, 2000, 60000) failed with error %s", SocketNumber(m_hSocket),
                       keepAlive.GetDisplayName().GetString());
        Log(kSource, kWarning, message);
    }

    address->IsValid();
    if (!address->IsResolved()) {
        message.Format(L"InvalidAddress '%s'", address->GetIP().GetString());
        Log(kSource, kError, message);
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    }
    m_strAddress = static_cast<CString>(*address);
    m_PeerAddr = address->GetAddr();

    void* event = nullptr;
    CWSAManager::GetInstance().AddSocket(this, event);
    if (!event) {
        Log(kSource, kError, CString(L"CWSAManager::GetInstance().AddStreamClient failed!"));
        return CQorError(EC_InitFailed);
    }
    m_hEvent = event;

    if (::WSAEventSelect(m_hSocket, m_hEvent, FD_CONNECT) != 0) {
        CQorError error = LastError();
        message.Format(L"WSAEventSelect failed with error %s", error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }

    if (::WSAConnect(m_hSocket, &m_PeerAddr, sizeof(sockaddr_in), nullptr, nullptr, nullptr, nullptr) == 0) {
        CWSAManager::GetInstance().MoveSocket(this);
        m_hEvent = nullptr;
        return JumpStateSync(SOCK_STATE_INIT, nullptr);
    }
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) {
        message.Format(L"SOCKET %d, m_sAddress='%s'", SocketNumber(m_hSocket), m_strAddress.GetString());
        Log(kSource, kDebug, message);
        return JumpStateSync(SOCK_STATE_WAITCONNECT, nullptr);
    }
    message.Format(L"WSAConnect failed with error %s", ErrorText(error).GetString());
    Log(kSource, kError, message);
    return CQorError(static_cast<LONG>(error));
}

CQorError CStreamClient::HandleSocketEvent()
{
    if (::WSAEnumNetworkEvents(m_hSocket, m_hEvent, &m_NetworkEvents) != 0) {
        m_nLastError = WSAGetLastError();
        CString message;
        message.Format(L"WSAEnumNetworkEvents failed with error %s", ErrorText(m_nLastError).GetString());
        Log(L"CStreamClient::HandleSocketEvent", kError, message);
        RequestDisconnect(FALSE, m_nLastError);
        return CQorErrorOKClass();
    }
    if (m_NetworkEvents.lNetworkEvents & FD_CONNECT) {
        m_nLastError = m_NetworkEvents.iErrorCode[FD_CONNECT_BIT];
        PostCommand(WM_SOCK_CONNECTED, new CGenericDataT<unsigned int>(static_cast<unsigned int>(m_nLastError)));
        return CQorErrorOKClass();
    }
    return CQorError(static_cast<LONG>(E_NOTIMPL));
}

void CStreamClient::InternalConnect(int error)
{
    CString message;
    if (error != 0) {
        message.Format(L"sock %d -> %s, failed with error %s", SocketNumber(m_hSocket), m_strAddress.GetString(),
                       ErrorText(error).GetString());
        QorSockLog(CString(), L"CStreamClient::InternalConnect", kError, message);
        RequestDisconnect(FALSE, error);
        return;
    }
    message.Format(L"SOCKET %d", SocketNumber(m_hSocket));
    Log(L"CStreamClient::InternalConnect", kDebug, message);
    CWSAManager::GetInstance().MoveSocket(this);
    m_hEvent = nullptr;
    JumpStateSync(SOCK_STATE_INIT, nullptr);
}

// ===========================================================================
// CSockPeerCounts

bool CSockPeerCounts::TryAdd(std::uint32_t address, int maximum)
{
    std::lock_guard lock(m_lock);
    int& count = m_counts[address];
    if (count >= maximum)
        return false;
    ++count;
    return true;
}

void CSockPeerCounts::Remove(std::uint32_t address)
{
    std::lock_guard lock(m_lock);
    const auto found = m_counts.find(address);
    if (found == m_counts.end())
        return;
    if (--found->second <= 0)
        m_counts.erase(found);
}

int CSockPeerCounts::Count(std::uint32_t address) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_counts.find(address);
    return found == m_counts.end() ? 0 : found->second;
}

// ===========================================================================
// CStreamServer

CStreamServer::CStreamServer(BOOL bNetworkOrder, BOOL bPacketSize)
    : CSockBase(SOCK_TYPE_STREAM_SERVER, bNetworkOrder, bPacketSize),
      m_pPeerCounts(std::make_shared<CSockPeerCounts>()),
      m_pLiveClients(std::make_shared<std::atomic<int>>(0))
{
}

CStreamServer::~CStreamServer() = default;

BOOL CStreamServer::StartKeepAlive(DWORD interval, DWORD timeout)
{
    m_lClientKeepAliveInterval.store(static_cast<long>(interval));
    m_lClientKeepAliveTimeout.store(static_cast<long>(timeout));
    return TRUE;
}

void CStreamServer::SetMaxAcceptedConnections(int maximum) { m_nMaxAccepted.store(std::max(maximum, 1)); }

CQorError CStreamServer::ActivateNewRead(CSmartBuffer*) { return CQorErrorOKClass(); }

void CStreamServer::OnNewProtocol() {}

CQorError CStreamServer::Send(int, unsigned char*, int) { return CQorError(static_cast<LONG>(E_NOTIMPL)); }

CQorError CStreamServer::InternalInit(CSockAddr* address)
{
    static const wchar_t* const kSource = L"CStreamServer::InternalInit";
    if (!address)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    m_hSocket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (m_hSocket == INVALID_SOCKET)
        return CQorError(EC_NotInit);
    address->IsValid();
    if (!address->IsResolved())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    m_strAddress = static_cast<CString>(*address);
    m_PeerAddr = address->GetAddr();

    // A restarted server may take its port back while old connections linger
    // in TIME_WAIT; Linux still refuses a second listener on the same port.
    int reuse = 1;
    ::setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof(reuse));

    CString message;
    if (::bind(m_hSocket, &m_PeerAddr, sizeof(sockaddr_in)) != 0) {
        CQorError error = LastError();
        message.Format(L"bind failed with error %s", error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }
    void* event = nullptr;
    CWSAManager::GetInstance().AddSocket(this, event);
    if (!event) {
        Log(kSource, kError, CString(L"CWSAManager::GetInstance().AddStreamServer failed!"));
        return CQorError(EC_InitFailed);
    }
    m_hEvent = event;
    if (::WSAEventSelect(m_hSocket, m_hEvent, FD_ACCEPT) != 0) {
        CQorError error = LastError();
        message.Format(L"WSAEventSelect failed with error %s", error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }
    if (::listen(m_hSocket, SOMAXCONN) != 0) {
        CQorError error = LastError();
        message.Format(L"listen failed with error %s", error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }
    return JumpStateSync(SOCK_STATE_CONNECTED, nullptr);
}

CQorError CStreamServer::HandleSocketEvent()
{
    if (::WSAEnumNetworkEvents(m_hSocket, m_hEvent, &m_NetworkEvents) != 0) {
        m_nLastError = WSAGetLastError();
        CString message;
        message.Format(L"WSAEnumNetworkEvents failed with error %d", m_nLastError);
        Log(L"CStreamServer::HandleSocketEvent", kError, message);
        RequestDisconnect(FALSE, m_nLastError);
        return CQorErrorOKClass();
    }
    if (m_NetworkEvents.lNetworkEvents & FD_ACCEPT) {
        m_nLastError = m_NetworkEvents.iErrorCode[FD_ACCEPT_BIT];
        PostCommand(WM_SOCK_ACCEPT, new CGenericDataT<unsigned int>(static_cast<unsigned int>(m_nLastError)));
        return CQorErrorOKClass();
    }
    return CQorError(static_cast<LONG>(E_NOTIMPL));
}

void CStreamServer::InternalAccept(int error)
{
    static const wchar_t* const kSource = L"CStreamServer::InternalAccept";
    CString message;
    if (error != 0) {
        message.Format(L"sock %d, failed with error %s", SocketNumber(m_hSocket), ErrorText(error).GetString());
        QorSockLog(CString(), kSource, kError, message);
        RequestDisconnect(FALSE, error);
        return;
    }
    sockaddr_in peer{};
    int length = sizeof(peer);
    SOCKET accepted = ::WSAAccept(m_hSocket, reinterpret_cast<sockaddr*>(&peer), &length, nullptr, 0);
    if (accepted == INVALID_SOCKET) {
        m_nLastError = WSAGetLastError();
        message.Format(L"WSAAccept failed with error %d", m_nLastError);
        Log(kSource, kError, message);
        return;
    }
    const int limit = GetMaxAcceptedConnections();
    if (m_pLiveClients->load() >= limit) {
        message.Format(L"SOCKET %d, %d connections already accepted, new connection refused",
                       SocketNumber(m_hSocket), limit);
        Log(kSource, kWarning, message);
        ::closesocket(accepted);
        return;
    }
    const std::uint32_t peerKey = peer.sin_addr.s_addr;
    if (!m_pPeerCounts->TryAdd(peerKey, GetMaxConnectionsPerAddress())) {
        message.Format(L"SOCKET %d, %d connections already accepted from that address, new connection refused",
                       SocketNumber(m_hSocket), GetMaxConnectionsPerAddress());
        Log(kSource, kWarning, message);
        ::closesocket(accepted);
        return;
    }

    boost::intrusive_ptr<CStreamServerClient> client(
        new CStreamServerClient(accepted, m_bNetworkOrder, m_bPacketSize, nullptr));
    client->m_pLiveCount = m_pLiveClients;
    client->m_pPeerCounts = m_pPeerCounts;
    client->m_nPeerKey = peerKey;
    m_pLiveClients->fetch_add(1);
    client->m_bCounted.store(true);
    client->SetCommandTarget(m_pCommandTarget.get());
    client->GetOtherParty().SetAddr(*reinterpret_cast<const sockaddr*>(&peer));
    if (client->InternalInit(this).IsFailed()) {
        client->RequestDisconnect(FALSE, WSAENETDOWN);
        return;
    }
    client->SetProtocol(GetProtocolPtr());
    // The server's parameters were judged when they were given to it.
    client->SetHttpParams(GetHttpParams(), GetHttpState() == SOCK_HTTP_CHECK);
    client->OnNewConnection(TRUE);
    client->StartKeepAlive(static_cast<DWORD>(GetClientKeepAliveInterval()),
                           static_cast<DWORD>(GetClientKeepAliveTimeout()));
    client->StartProgressDeadlines(m_dwFirstMessageDeadline.load(), m_dwIdleDeadline.load());
}

BOOL CStreamServer::ShutDown()
{
    const BOOL result = CSockBase::ShutDown();
    CloseInternal(TRUE);
    return result;
}

void CStreamServer::StoreAccepted(boost::intrusive_ptr<CStreamServerClient> client)
{
    CSingleLock lock(&m_csAccepted, TRUE);
    m_aAccepted.Add(std::move(client));
}

void CStreamServer::RemoveAccepted(boost::intrusive_ptr<CStreamServerClient> client)
{
    CArray<boost::intrusive_ptr<CStreamServerClient>> dropped;
    CSingleLock lock(&m_csAccepted, TRUE);
    for (INT_PTR i = m_aAccepted.GetCount() - 1; i >= 0; --i) {
        if (m_aAccepted[i] == client) {
            // Released after the lock: the last reference may be this one.
            dropped.Add(m_aAccepted[i]);
            m_aAccepted.RemoveAt(i);
        }
    }
    lock.Unlock();
}

CArray<boost::intrusive_ptr<CStreamServerClient>> CStreamServer::GetAcceptedClients() const
{
    CArray<boost::intrusive_ptr<CStreamServerClient>> copy;
    CSingleLock lock(&m_csAccepted, TRUE);
    copy.Copy(m_aAccepted);
    return copy;
}

// ===========================================================================
// CStreamServerClient

CStreamServerClient::CStreamServerClient(SOCKET socket, BOOL bNetworkOrder, BOOL bPacketSize,
                                         CCommandTarget* target)
    : CSockBase(SOCK_TYPE_STREAM_SERVER_CLIENT, bNetworkOrder, bPacketSize)
{
    m_hSocket = socket;
    SetCommandTarget(target);
}

CStreamServerClient::~CStreamServerClient() { CountOut(); }

void CStreamServerClient::CountOut()
{
    if (!m_bCounted.exchange(false))
        return;
    if (m_pLiveCount)
        m_pLiveCount->fetch_sub(1);
    if (m_pPeerCounts)
        m_pPeerCounts->Remove(m_nPeerKey);
}

CQorError CStreamServerClient::Init(unsigned short, const wchar_t*, CCommandTarget*, T_SOCKSYNC, DWORD)
{
    return CQorError(static_cast<LONG>(E_NOTIMPL));
}

void CStreamServerClient::SendProtocolVersion() {}

CQorError CStreamServerClient::InternalInit(CSockAddr*) { return CQorErrorOKClass(); }

CQorError CStreamServerClient::InternalInit(CStreamServer* server)
{
    static const wchar_t* const kSource = L"CStreamServerClient::InternalInit";
    if (!server)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    {
        std::lock_guard lock(m_serverLock);
        m_pServer = server;
    }
    if (m_hSocket == INVALID_SOCKET)
        return CQorError(EC_NotInit);
    CString message;
    CQorError keepAlive = SetSocketKeepalive(m_hSocket, kKeepAliveInterval, kKeepAliveTime);
    if (keepAlive.IsFailed()) {
        message.Format(L"SetSocketKeepalive(%d, 2000, 60000) failed with error %s", SocketNumber(m_hSocket),
                       keepAlive.GetDisplayName().GetString());
        Log(kSource, kWarning, message);
    }
    CWSAManager::GetInstance().AddSocket(this);
    int length = sizeof(sockaddr_in);
    if (::getpeername(m_hSocket, &m_PeerAddr, &length) != 0) {
        CQorError error = LastError();
        message.Format(L"getpeername failed with error %s", error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }
    CSockAddr peer;
    peer.SetAddr(m_PeerAddr);
    m_strAddress = static_cast<CString>(peer);
    message.Format(L"SOCKET %d, m_sAddress='%s'", SocketNumber(m_hSocket), m_strAddress.GetString());
    Log(kSource, kDebug, message);
    // Posted: whoever accepted the connection configures it before its
    // first receive starts.
    return JumpStateAsync(SOCK_STATE_INIT, nullptr);
}

void CStreamServerClient::Close(T_SOCKSYNC sync, DWORD timeout)
{
    CSockBase::Close(sync, timeout);
    boost::intrusive_ptr<CStreamServer> server;
    {
        std::lock_guard lock(m_serverLock);
        server = std::move(m_pServer);
    }
    if (server)
        server->RemoveAccepted(boost::intrusive_ptr<CStreamServerClient>(this));
    CountOut();
}

boost::intrusive_ptr<CStreamServer> CStreamServerClient::GetServer() const
{
    std::lock_guard lock(m_serverLock);
    return m_pServer;
}

BOOL CStreamServerClient::OnNewConnection(BOOL bStore)
{
    if (GetCommandTarget())
        return TRUE;
    boost::intrusive_ptr<CStreamServer> server = GetServer();
    if (server && bStore)
        server->StoreAccepted(boost::intrusive_ptr<CStreamServerClient>(this));
    return FALSE;
}
