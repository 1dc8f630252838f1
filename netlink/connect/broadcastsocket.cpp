#include "netlink/connect/broadcastsocket.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>

#include "netlink/protocol/sockcacher.h"
#include "netlink/protocol/socklog.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/socket/sockoperation.h"
#include "netlink/socket/wsamanager.h"
#include "platform/textconv.h"

namespace {

constexpr DWORD kWarning = 2;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

// What a datagram may carry when the system does not say.
constexpr int kDefaultMaxDatagram = 65507;

CString ErrorText(int error) { return CQorError(static_cast<LONG>(error)).GetDisplayName(); }

CQorError LastError()
{
    const int error = WSAGetLastError();
    return CQorError(static_cast<LONG>(error != 0 ? error : WSAENETDOWN));
}

DWORD HostOrder(const sockaddr& address)
{
    return ntohl(reinterpret_cast<const sockaddr_in*>(&address)->sin_addr.s_addr);
}

// The interface that holds the address: its name and mask (host order).
bool FindInterface(DWORD address, CStringA& name, DWORD& mask)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        if (HostOrder(*a->ifa_addr) != address)
            continue;
        name = a->ifa_name;
        mask = a->ifa_netmask ? HostOrder(*a->ifa_netmask) : 0xFFFFFFFFu;
        found = true;
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace

// ===========================================================================
// CBroadcastSocket

CBroadcastSocket::CBroadcastSocket(CSockAddr& bindAddr, BOOL bNetworkOrder, BOOL bPacketSize)
    : CSockBase(SOCK_TYPE_DATAGRAM, bNetworkOrder, bPacketSize), m_BindAddr(bindAddr)
{
}

CBroadcastSocket::CBroadcastSocket(const wchar_t* bindIP, unsigned short port, BOOL bNetworkOrder, BOOL bPacketSize)
    : CSockBase(SOCK_TYPE_DATAGRAM, bNetworkOrder, bPacketSize),
      m_BindAddr(CStringA(bindIP ? bindIP : L"").GetString(), port)
{
}

CBroadcastSocket::~CBroadcastSocket() { StopSendCacheTimer(); }

BOOL CBroadcastSocket::SetTTL(int ttl)
{
    if (m_hSocket != INVALID_SOCKET)
        return FALSE;
    m_nTTL = ttl;
    return TRUE;
}

BOOL CBroadcastSocket::EnableLoop(int loop)
{
    if (m_hSocket != INVALID_SOCKET)
        return FALSE;
    m_bLoop = loop;
    return TRUE;
}

BOOL CBroadcastSocket::Read(CQorPropertyBag*, CSockAddr*, CCommandTarget*, T_SOCKSYNC, DWORD) { return FALSE; }

BOOL CBroadcastSocket::Write(CSockMessage* message, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout)
{
    return CSockBase::Write(message, target, sync, timeout);
}

BOOL CBroadcastSocket::Write(CQorPropertyBag* bag, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout)
{
    return CSockBase::Write(bag, target, sync, timeout);
}

BOOL CBroadcastSocket::StartKeepAlive(DWORD, DWORD) { return FALSE; }

void CBroadcastSocket::HandleIPDisappearence(const CString&) {}

void CBroadcastSocket::HandleIPAppearence(const CString&) {}

BOOL CBroadcastSocket::ShutDown()
{
    StopSendCacheTimer();
    const BOOL result = CSockBase::ShutDown();
    CloseInternal(TRUE);
    return result;
}

void CBroadcastSocket::RestrictToInterface()
{
    m_bBoundToDevice = FALSE;
    m_dwFilterNetwork = 0;
    m_dwFilterMask = 0;
    const DWORD address = HostOrder(m_BindAddr.GetAddr());
    if (address == INADDR_ANY)
        return;
    CStringA device;
    DWORD mask = 0;
    if (!FindInterface(address, device, mask))
        return;
    if (::setsockopt(m_hSocket, SOL_SOCKET, SO_BINDTODEVICE, device.GetString(), device.GetLength()) == 0) {
        m_bBoundToDevice = TRUE;
        return;
    }
    // Without the right to tie the socket to the device, datagrams from
    // other networks are dropped on arrival.
    m_dwFilterMask = mask;
    m_dwFilterNetwork = address & mask;
}

BOOL CBroadcastSocket::AcceptsSender(const sockaddr* from) const
{
    if (m_dwFilterMask == 0 || !from || from->sa_family != AF_INET)
        return TRUE;
    return (HostOrder(*from) & m_dwFilterMask) == m_dwFilterNetwork ? TRUE : FALSE;
}

CQorError CBroadcastSocket::CreateUDPSocket(CSockAddr* destination)
{
    static const wchar_t* const kSource = L"CBroadcastSocket::CreateUDPSocket";
    if (!destination)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    m_strAddress = static_cast<CString>(*destination);
    m_hSocket = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, GetWSASockFlags() | WSA_FLAG_OVERLAPPED);
    if (m_hSocket == INVALID_SOCKET)
        return CQorError(EC_NotInit);
    CString message;
    int on = 1;
    if (::setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof(on)) != 0) {
        CQorError error = LastError();
        message.Format(L"setsockopt(SO_REUSEADDR) failed with error %s", error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }
    int loop = m_bLoop ? 1 : 0;
    if (::setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_LOOP, reinterpret_cast<const char*>(&loop), sizeof(loop)) !=
        0) {
        CQorError error = LastError();
        message.Format(L"setsockopt(IP_MULTICAST_LOOP) failed with error %s", error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }
    int ttl = m_nTTL;
    if (::setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl), sizeof(ttl)) != 0) {
        message.Format(L"ERROR :  on setsockopt IP_MULTICAST_TTL (%d)", WSAGetLastError());
        Log(kSource, kError, message);
    }
    if (!m_BindAddr.IsValid()) {
        message.Format(L"Invalid bindaddr - failed with error %d", WSAGetLastError());
        Log(kSource, kError, message);
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    }
    // Broadcast and multicast datagrams reach only sockets bound to the
    // wildcard address: the port is bound there, the interface kept apart.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(m_BindAddr.GetPort());
    if (::bind(m_hSocket, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0) {
        CQorError error = LastError();
        message.Format(L"bind(%s) failed with error %s", static_cast<CString>(m_BindAddr).GetString(),
                       error.GetDisplayName().GetString());
        Log(kSource, kError, message);
        return error;
    }
    RestrictToInterface();
    // Linux has no per-socket message limit to ask for: a UDP payload ends
    // at 65507 bytes.
    m_nMaxDatagramSize = kDefaultMaxDatagram;
    destination->IsValid();
    if (destination->IsResolved()) {
        m_PeerAddr = destination->GetAddr();
        message.Format(L"SOCKET %d, m_sAddress='%s', m_BindAddr='%s'", SocketNumber(m_hSocket),
                       m_strAddress.GetString(), static_cast<CString>(m_BindAddr).GetString());
        Log(kSource, kDebug, message);
        return CQorErrorOKClass();
    }
    message.Format(L"InvalidAddr- failed with error %d", WSAGetLastError());
    Log(kSource, kError, message);
    return CQorError(static_cast<LONG>(E_INVALIDARG));
}

CQorError CBroadcastSocket::InternalInit(CSockAddr* destination)
{
    if (!destination)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    CQorError created = CreateUDPSocket(destination);
    if (created.IsFailed())
        return created;
    int on = 1;
    if (::setsockopt(m_hSocket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof(on)) != 0) {
        CQorError error = LastError();
        CString message;
        message.Format(L"setsockopt(SO_BROADCAST) failed with error %s", error.GetDisplayName().GetString());
        Log(L"CBroadcastSocket::InternalInit", kError, message);
        return error;
    }
    CWSAManager::GetInstance().AddSocket(this);
    return JumpStateSync(SOCK_STATE_INIT, nullptr);
}

void CBroadcastSocket::OnNewProtocol()
{
    if (GetProtocolPtr())
        TryToReadFromCache();
}

void CBroadcastSocket::CacheReceived(CSmartBuffer* buffer, sockaddr* from)
{
    if (!buffer || !AcceptsSender(from))
        return;
    CSockBase::CacheReceived(buffer, from);
    // A datagram stands alone: its leftovers never join the next one.
    if (m_pCacher)
        m_pCacher->Reset();
}

int CBroadcastSocket::Recv(WSABUF* buffers, DWORD count, DWORD* received, DWORD* flags, Sock_OVERLAPPED* overlapped,
                           LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    auto* operation = overlapped ? dynamic_cast<CRecvOperation*>(CSocketOperation::FromOverlapped(overlapped)) : nullptr;
    if (!operation)
        return -1;
    return ::WSARecvFrom(m_hSocket, buffers, count, received, flags, operation->GetSender(),
                         operation->GetSenderLength(), &overlapped->overlapped, routine);
}

int CBroadcastSocket::Send(WSABUF* buffers, DWORD count, DWORD* sent, DWORD flags, Sock_OVERLAPPED* overlapped,
                           LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    return ::WSASendTo(m_hSocket, buffers, count, sent, flags, &m_PeerAddr, sizeof(sockaddr_in),
                       overlapped ? &overlapped->overlapped : nullptr, routine);
}

CQorError CBroadcastSocket::InternalSend(CSmartBuffer* buffer)
{
    boost::intrusive_ptr<CSendOperation> last =
        m_aSendOperations.IsEmpty() ? nullptr : m_aSendOperations[m_aSendOperations.GetCount() - 1];
    if (!last || last->IsActive())
        return CSockBase::InternalSend(buffer);
    CSmartBuffer* body = last->GetBody();
    if (buffer && body && body->GetUsedSize() + buffer->GetUsedSize() < SOCK_BROADCAST_BATCH_LIMIT) {
        if (body->Append(*buffer)) {
            last->SetRequestCount(last->GetRequestCount() + 1);
            last->SetTotal(body->GetUsedSize() + 4);
        }
        m_dwPendingSendBytes += static_cast<DWORD>(buffer->GetUsedSize());
        return CQorErrorOKClass();
    }
    // The pending datagram is full: it leaves now, the message starts the
    // next one.
    CSockBase::ActivateFirstSendOperation();
    return CSockBase::InternalSend(buffer);
}

CQorError CBroadcastSocket::ActivateFirstSendOperation()
{
    StartSendCacheTimer();
    if (m_aSendOperations.GetCount() < 2)
        return CQorErrorOKClass();
    boost::intrusive_ptr<CSendOperation> first = m_aSendOperations[0];
    if (first->IsActive())
        return CQorErrorOKClass();
    CQorError activated = first->Activate();
    if (activated.IsFailed()) {
        const DWORD size = first->GetBody() ? static_cast<DWORD>(first->GetBody()->GetUsedSize()) : 0;
        m_aSendOperations.RemoveAt(0);
        m_dwPendingSendBytes = m_dwPendingSendBytes > size ? m_dwPendingSendBytes - size : 0;
        RequestDisconnect(FALSE, first->GetLastError());
    }
    return activated;
}

void CBroadcastSocket::StartSendCacheTimer()
{
    if (m_pSendCacheTimer)
        return;
    if (StartQorTimer(m_pSendCacheTimer, SOCK_BROADCAST_BATCH_DELAY_MS, 0, this, 0).IsFailed())
        StopSendCacheTimer();
}

void CBroadcastSocket::StopSendCacheTimer() { StopQorTimer(m_pSendCacheTimer, true); }

BOOL CBroadcastSocket::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() == MMID_TIMER_ELLAPSED) {
        CGenericData* data = command->GetCommandData();
        if (!dynamic_cast<CTimer*>(data))
            return FALSE;
        if (m_pSendCacheTimer && data == static_cast<CGenericData*>(m_pSendCacheTimer.get())) {
            StopSendCacheTimer();
            CSockBase::ActivateFirstSendOperation();
            return TRUE;
        }
    }
    return CSockBase::ProcessCommand(command);
}

// ===========================================================================
// CBroadcastClientSocket

CBroadcastClientSocket::~CBroadcastClientSocket() = default;

CQorError CBroadcastClientSocket::InternalInit(CSockAddr* group)
{
    static const wchar_t* const kSource = L"CBroadcastClientSocket::InternalInit";
    if (!group)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    m_hSocket = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0x15);
    if (m_hSocket == INVALID_SOCKET)
        return CQorError(EC_NotInit);
    CString message;
    int on = 1;
    if (::setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof(on)) != 0) {
        message.Format(L"ERROR : CBroadcastClientSocket on setsockopt SO_REUSEADDR  (%d)", WSAGetLastError());
        QorSockLog(CString(), kSource, kError, message);
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(group->GetPort());
    if (::bind(m_hSocket, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0) {
        message.Format(L"ERROR : bind failed (%d)", WSAGetLastError());
        QorSockLog(CString(), kSource, kError, message);
    }
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = ::inet_addr(CStringA(group->GetIP()).GetString());
    membership.imr_interface.s_addr = htonl(INADDR_ANY);
    if (::setsockopt(m_hSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&membership),
                     sizeof(membership)) != 0) {
        message.Format(L"ERROR : IP_ADD_MEMBERSHIP (%d)", WSAGetLastError());
        QorSockLog(CString(), kSource, kError, message);
    }
    // Only the group joined here, not every group some other program of the
    // machine joined.
    int off = 0;
    ::setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_ALL, reinterpret_cast<const char*>(&off), sizeof(off));
    int ttl = m_nTTL;
    if (::setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl), sizeof(ttl)) != 0) {
        message.Format(L"ERROR :  on setsockopt IP_MULTICAST_TTL (%d)", WSAGetLastError());
        QorSockLog(CString(), kSource, kError, message);
    }
    m_nMaxDatagramSize = kDefaultMaxDatagram;
    m_strAddress = static_cast<CString>(*group);
    m_PeerAddr = group->GetAddr();
    CWSAManager::GetInstance().AddSocket(this);
    message.Format(L"SOCKET %d, m_sAddress='%s', m_BindAddr='%s'", SocketNumber(m_hSocket), m_strAddress.GetString(),
                   static_cast<CString>(m_BindAddr).GetString());
    Log(kSource, kDebug, message);
    return JumpStateSync(SOCK_STATE_INIT, nullptr);
}

// ===========================================================================
// CMultiCastSocket

CMultiCastSocket::CMultiCastSocket(CSockAddr& bindAddr, const wchar_t* multicastAddress, BOOL bNetworkOrder,
                                   BOOL bPacketSize)
    : CBroadcastSocket(bindAddr, bNetworkOrder, bPacketSize),
      m_strMulticastAddress(multicastAddress ? CStringA(platform::WideToCodePage(multicastAddress, platform::GetAnsiCodePage()).c_str()) : CStringA())
{
}

CMultiCastSocket::CMultiCastSocket(const wchar_t* bindIP, unsigned short port, const wchar_t* multicastAddress,
                                   BOOL bNetworkOrder, BOOL bPacketSize)
    : CBroadcastSocket(bindIP, port, bNetworkOrder, bPacketSize),
      m_strMulticastAddress(multicastAddress ? CStringA(platform::WideToCodePage(multicastAddress, platform::GetAnsiCodePage()).c_str()) : CStringA())
{
}

CMultiCastSocket::~CMultiCastSocket() = default;

CQorError CMultiCastSocket::InternalInit(CSockAddr* group)
{
    static const wchar_t* const kSource = L"CMultiCastSocket::InternalInit";
    if (!group)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    if (m_strMulticastAddress.IsEmpty()) {
        Log(kSource, kError, CString(L"MulticastAddress is empty!"));
        return CQorError(EC_InitFailed);
    }
    CQorError created = CreateUDPSocket(group);
    if (created.IsFailed())
        return created;
    void* event = nullptr;
    CWSAManager::GetInstance().AddSocket(this, event);
    if (!event) {
        Log(kSource, kError, CString(L"CWSAManager::GetInstance().AddSocket failed!"));
        return CQorError(EC_InitFailed);
    }
    m_hEvent = event;
    CQorError joined = _AddMembership(m_strMulticastAddress.GetString());
    if (joined.IsFailed())
        return joined;
    CString message;
    message.Format(L"m_sAddress='%s', m_BindAddr='%s'", m_strAddress.GetString(),
                   static_cast<CString>(m_BindAddr).GetString());
    Log(kSource, kDebug, message);
    // The join is done at once here; its completion still comes through the
    // event, as a pending join's would.
    ::SetEvent(m_hEvent);
    return CQorErrorOKClass();
}

CQorError CMultiCastSocket::_AddMembership(const char* group)
{
    if (m_hSocket == INVALID_SOCKET)
        return CQorError(EC_NotInit);
    in_addr groupAddress{};
    CString message;
    if (!group || ::inet_pton(AF_INET, group, &groupAddress) != 1) {
        const int error = WSAEINVAL;
        message.Format(L"socket %d WSAStringToAddress failed with error %s", SocketNumber(m_hSocket),
                       ErrorText(error).GetString());
        QorSockLog(CString(), L"CMultiCastSocket::_AddMembership", kError, message);
        RequestDisconnect(FALSE, error);
        return CQorError(static_cast<LONG>(error));
    }
    const sockaddr bind = m_BindAddr.GetAddr();
    const in_addr local = reinterpret_cast<const sockaddr_in*>(&bind)->sin_addr;
    ip_mreq membership{};
    membership.imr_multiaddr = groupAddress;
    membership.imr_interface = local;
    int off = 0;
    if (::setsockopt(m_hSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&membership),
                     sizeof(membership)) != 0 ||
        ::setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&local), sizeof(local)) !=
            0 ||
        ::setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_ALL, reinterpret_cast<const char*>(&off), sizeof(off)) != 0) {
        const int error = WSAGetLastError() != 0 ? WSAGetLastError() : WSAEINVAL;
        message.Format(L"socket %d setsockopt(IP_ADD_MEMBERSHIP) failed with error %s", SocketNumber(m_hSocket),
                       ErrorText(error).GetString());
        Log(L"CMultiCastSocket::_AddMembership", kError, message);
        RequestDisconnect(FALSE, error);
        return CQorError(static_cast<LONG>(error));
    }
    m_bJoined = TRUE;
    return CQorErrorOKClass();
}

CQorError CMultiCastSocket::HandleSocketEvent()
{
    if (!m_bJoined)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    m_bJoined = FALSE;
    if (GetCurrentStateID() != SOCK_STATE_NULL)
        return CQorErrorOKClass();
    JumpStateSync(SOCK_STATE_INIT, nullptr);
    CWSAManager::GetInstance().MoveSocket(this);
    m_hEvent = nullptr;
    return CQorErrorOKClass();
}
