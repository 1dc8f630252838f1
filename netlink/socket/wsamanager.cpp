#include "netlink/socket/wsamanager.h"

#include <ifaddrs.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "netlink/socket/sockbase.h"
#include "platform/lasterror.h"
#include "platform/thread.h"

namespace {

constexpr DWORD kInfo = 1;
constexpr DWORD kWarning = 2;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

CString Text(const wchar_t* text) { return CString(text); }

CString InetText(const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET)
        return CString(L"0.0.0.0");
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
    return CString(text);
}

bool Contains(const CIPAddressArray& list, const CString& address)
{
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        if (list[i].m_strAddress == address)
            return true;
    return false;
}

}  // namespace

CWSAManager* CWSAManager::m_pInstance = nullptr;

CCriticalSection& CWSAManager::InstanceLock()
{
    // Never destroyed: a socket's destructor may run during process exit.
    static CCriticalSection* lock = new CCriticalSection;
    return *lock;
}

CWSAManager::CWSAManager() : CCommandProcessor(TRUE, Text(L"WSAManager"), INFINITE, TRUE)
{
    SetLogWriterName(Text(L"CWSAManager"));
}

CWSAManager::~CWSAManager() = default;

CWSAManager& CWSAManager::GetInstance()
{
    {
        CSingleLock lock(&InstanceLock(), TRUE);
        if (m_pInstance)
            return *m_pInstance;
        m_pInstance = new CWSAManager;
        m_pInstance->IncRefCount();
    }
    static bool registered = [] {
        std::atexit(&CWSAManager::DestroySingletonAtExit);
        return true;
    }();
    (void)registered;
    return *m_pInstance;
}

BOOL CWSAManager::IsCreated()
{
    CSingleLock lock(&InstanceLock(), TRUE);
    return m_pInstance ? TRUE : FALSE;
}

boost::intrusive_ptr<CWSAManager> CWSAManager::GetInstanceIfCreated()
{
    CSingleLock lock(&InstanceLock(), TRUE);
    return boost::intrusive_ptr<CWSAManager>(m_pInstance);
}

void CWSAManager::DestroySingletonAtExit()
{
    // A program that did not stop the thread: it must not run on while the
    // library's static objects are destroyed.
    if (boost::intrusive_ptr<CWSAManager> manager = GetInstanceIfCreated()) {
        if (manager->IsUp())
            manager->CCommandProcessor::StopProcessor(15000);
    }
    DestroySingleton();
}

void CWSAManager::DestroySingleton()
{
    CWSAManager* instance;
    {
        CSingleLock lock(&InstanceLock(), TRUE);
        instance = m_pInstance;
        m_pInstance = nullptr;
    }
    if (instance)
        instance->DecRefCount();
}

BOOL CWSAManager::WSAStartup(CLogWriter* writer)
{
    if (writer)
        writer->LogDirect(Text(L"CWSAManager::WSAStartup"), CString(), kInfo, Text(L"CWSAManager::InitInstance()"));
    WSADATA data{};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        if (writer)
            writer->LogDirect(Text(L"CWSAManager::WSAStartup"), CString(), kError, Text(L"WSAStartup failed!"));
        return FALSE;
    }
    if (LOBYTE(data.wVersion) != 2 || HIBYTE(data.wVersion) != 2) {
        if (writer)
            writer->LogDirect(Text(L"CWSAManager::WSAStartup"), CString(), kError, Text(L"WSAStartup failed!"));
        ::WSACleanup();
        return FALSE;
    }
    return TRUE;
}

BOOL CWSAManager::GetAvailableInterfaces(CIPAddressArray& interfaces, CLogWriter* writer)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        const int error = WSAErrorFromErrno(errno);
        if (writer) {
            CString message;
            message.Format(L"GetIpAddrTable failed: %s", WSAErrorText(error).GetString());
            writer->LogDirect(Text(L"CWSAManager::GetAvailableInterfaces"), CString(), kError, message);
        }
        return FALSE;
    }
    interfaces.RemoveAll();
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        interfaces.Add(CIPAddress(InetText(a->ifa_addr), InetText(a->ifa_netmask)));
    }
    ::freeifaddrs(list);
    return TRUE;
}

// --- thread ---

CQorError CWSAManager::StartProcessor(DWORD timeoutMs)
{
    if (IsUp()) {
        LogDirect(Text(L"CWSAManager::StartProcessor"), CString(), kWarning, Text(L"WSAManager already started!"));
        return CQorErrorOKClass();
    }
    LogDirect(Text(L"CWSAManager::StartProcessor"), CString(), kInfo, Text(L"CThread::Start(INFINITE)"));
    CQorError result = CCommandProcessor::StartProcessor(timeoutMs);
    if (result.IsSuccess()) {
        CString message;
        message.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u", GetThreadName().GetString(),
                       GetThreadID());
        LogDirect(Text(L"CWSAManager::StartProcessor"), CString(), kDebug, message);
    }
    return result;
}

CQorError CWSAManager::StopProcessor(DWORD timeoutMs)
{
    if (!IsUp()) {
        LogDirect(Text(L"CWSAManager::StopProcessor"), CString(), kWarning, Text(L"CWSAManager already stopped!"));
        return CQorErrorOKClass();
    }
    ::Sleep(200);
    CQorError result = CCommandProcessor::StopProcessor(timeoutMs);
    LogDirect(Text(L"CWSAManager::StopProcessor"), CString(), kInfo, CString());
    SetWriterLog(nullptr);
    return result;
}

BOOL CWSAManager::InitInstance()
{
    if (!CCommandProcessor::InitInstance())
        return FALSE;
    CCommandTarget::SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(this));
    // The thread's alertable waits poll the socket reactor from now on.
    netlink::EnsureSocketReactor();
    if (!WSAStartup(this))
        return FALSE;

    DWORD length = 1;
    std::vector<BYTE> probe(1);
    int count = ::WSAEnumProtocolsW(nullptr, reinterpret_cast<LPWSAPROTOCOL_INFOW>(probe.data()), &length);
    std::vector<WSAPROTOCOL_INFOW> providers;
    if (count == SOCKET_ERROR) {
        if (WSAGetLastError() != WSAENOBUFS) {
            LogDirect(Text(L"CWSAManager::InitInstance"), CString(), kError, Text(L"WSAEnumProtocols failed!"));
            return FALSE;
        }
        providers.resize(length / sizeof(WSAPROTOCOL_INFOW) + 1);
        count = ::WSAEnumProtocolsW(nullptr, providers.data(), &length);
        if (count == SOCKET_ERROR) {
            LogDirect(Text(L"CWSAManager::InitInstance"), CString(), kError, Text(L"WSAEnumProtocols failed!"));
            return FALSE;
        }
    }
    for (int i = 0; i < count; ++i) {
        const WSAPROTOCOL_INFOW& p = providers[static_cast<size_t>(i)];
        if (p.iAddressFamily != AF_INET)
            continue;
        if (p.iProtocol == IPPROTO_TCP && p.iSocketType == SOCK_STREAM)
            m_bTcpPresent = TRUE;
        if (p.iProtocol == IPPROTO_UDP && p.iSocketType == SOCK_DGRAM) {
            if (p.dwServiceFlags1 & XP1_SUPPORT_BROADCAST)
                m_bBroadcastPresent = TRUE;
            if (p.dwServiceFlags1 & XP1_SUPPORT_MULTIPOINT)
                m_bMulticastPresent = TRUE;
        }
    }
    if (!m_bTcpPresent || !m_bBroadcastPresent || !m_bMulticastPresent) {
        LogDirect(Text(L"CWSAManager::InitInstance"), CString(), kError,
                  Text(L"No acceptable TCP/IP protocol was found!"));
        return FALSE;
    }

    ProcessAvailableInterfaces();

    if (StartQorTimer(m_pTimerCheckInterfaces, WSAMANAGER_INTERFACE_CHECK_MS, WSAMANAGER_INTERFACE_CHECK_MS, this, 0)
            .IsFailed()) {
        LogDirect(Text(L"CWSAManager::InitInstance"), CString(), kError,
                  Text(L"Cannot initialize m_pTimerCheckInterfaces!"));
        return FALSE;
    }
    return TRUE;
}

void CWSAManager::ExitInstance()
{
    CCommandTarget::SetCommandProcessor(nullptr);
    Purge();
    // The purge aborted the sockets' transfers: their completion routines
    // are queued to this thread and must run before it ends, or the
    // operations (and their sockets) would never be released.
    while (::SleepEx(0, TRUE) == WAIT_IO_COMPLETION) {
    }
    StopQorTimer(m_pTimerCheckInterfaces, true);
    ::WSACleanup();
    CCommandProcessor::ExitInstance();
}

void CWSAManager::Purge()
{
    std::vector<EventEntry> events;
    CArray<boost::intrusive_ptr<CSockBase>> sockets;
    {
        CSingleLock lock(&m_csRegistry, TRUE);
        for (INT_PTR i = 0; i < m_aEventTable.GetCount(); ++i)
            events.push_back(m_aEventTable[i]);
        m_aEventTable.RemoveAll();
        sockets = std::move(m_aSockets);
        m_aSockets.RemoveAll();
    }
    for (EventEntry& entry : events) {
        // Wakes a thread blocked in a synchronous call on the socket.
        entry.socket->SignalBlockingOperation();
        entry.socket->CancelEventSelect();
        RemoveWaitEvent(entry.event);
        ::CloseHandle(entry.event);
    }
    for (INT_PTR i = 0; i < sockets.GetCount(); ++i) {
        sockets[i]->ShutDown();
        sockets[i]->CloseInternal(FALSE);
    }
}

void CWSAManager::EventProcedure(HANDLE event)
{
    boost::intrusive_ptr<CSockBase> socket;
    CSingleLock lock(&m_csRegistry, TRUE);
    for (INT_PTR i = 0; i < m_aEventTable.GetCount(); ++i) {
        if (m_aEventTable[i].event == event) {
            socket = m_aEventTable[i].socket;
            break;
        }
    }
    if (socket)
        socket->HandleSocketEvent();
}

// --- registry ---

CWSAManager::EventEntry* CWSAManager::FindEventEntry(CSockBase* socket)
{
    for (INT_PTR i = 0; i < m_aEventTable.GetCount(); ++i)
        if (m_aEventTable[i].socket.get() == socket)
            return &m_aEventTable[i];
    return nullptr;
}

void CWSAManager::AddSocket(CSockBase* socket)
{
    CSingleLock lock(&m_csRegistry, TRUE);
    m_aSockets.Add(boost::intrusive_ptr<CSockBase>(socket));
}

void CWSAManager::AddSocket(CSockBase* socket, void*& event)
{
    event = nullptr;
    {
        CSingleLock lock(&m_csRegistry, TRUE);
        if (m_aEventTable.GetCount() >= WSAMANAGER_MAX_EVENT_SOCKETS)
            return;
        HANDLE made = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!made)
            return;
        m_aEventTable.Add(EventEntry{made, boost::intrusive_ptr<CSockBase>(socket)});
        if (AddWaitEvent(made).IsFailed()) {
            RemoveSocketEvent(socket);
            return;
        }
        event = made;
    }
    // The thread takes a new wait set at its next wake-up; another thread
    // wakes it so that the event counts at once.
    if (!IsProcessorThread() && IsUp())
        ExecuteOnProcessor(this, [] {});
}

BOOL CWSAManager::RemoveSocketEvent(CSockBase* socket)
{
    CSingleLock lock(&m_csRegistry, TRUE);
    for (INT_PTR i = 0; i < m_aEventTable.GetCount(); ++i) {
        if (m_aEventTable[i].socket.get() != socket)
            continue;
        EventEntry entry = m_aEventTable[i];
        socket->CancelEventSelect();
        m_aEventTable.RemoveAt(i);
        RemoveWaitEvent(entry.event);
        CloseEventHandle(entry.event);
        return TRUE;
    }
    return FALSE;
}

void CWSAManager::CloseEventHandle(HANDLE event)
{
    // The manager thread may be about to wait on the handle it copied into
    // its wait set: closed under it, that wait would fail and end the
    // thread. The thread closes it itself, between two waits, the next of
    // which no longer holds it.
    if (IsProcessorThread() || !IsUp()) {
        ::CloseHandle(event);
        return;
    }
    auto close = [event] { ::CloseHandle(event); };
    boost::intrusive_ptr<CQorCommand> command(new CQorCommandT<decltype(close)>(this, close));
    if (!AddCommandToQueue(command))
        ::CloseHandle(event);
}

void CWSAManager::MoveSocket(CSockBase* socket)
{
    CSingleLock lock(&m_csRegistry, TRUE);
    RemoveSocketEvent(socket);
    for (INT_PTR i = 0; i < m_aSockets.GetCount(); ++i)
        if (m_aSockets[i].get() == socket)
            return;
    m_aSockets.Add(boost::intrusive_ptr<CSockBase>(socket));
}

void CWSAManager::RemoveSocket(CSockBase* socket)
{
    // The registry's own reference may be the last one: the socket stays
    // alive until this call is done with it.
    boost::intrusive_ptr<CSockBase> keep;
    CSingleLock lock(&m_csRegistry, TRUE);
    socket->SignalBlockingOperation();
    if (EventEntry* entry = FindEventEntry(socket))
        keep = entry->socket;
    if (RemoveSocketEvent(socket))
        return;
    for (INT_PTR i = 0; i < m_aSockets.GetCount(); ++i) {
        if (m_aSockets[i].get() == socket) {
            keep = m_aSockets[i];
            m_aSockets.RemoveAt(i);
            return;
        }
    }
}

int CWSAManager::GetSocketListCount() const
{
    CSingleLock lock(&m_csRegistry, TRUE);
    return static_cast<int>(m_aSockets.GetCount());
}

int CWSAManager::GetEventTableCount() const
{
    CSingleLock lock(&m_csRegistry, TRUE);
    return static_cast<int>(m_aEventTable.GetCount());
}

// --- interfaces ---

void CWSAManager::GetLastAvailableInterfaces(CIPAddressArray& interfaces) const
{
    CSingleLock lock(&m_csInterfaces, TRUE);
    interfaces.Copy(m_aLastInterfaces);
}

void CWSAManager::SetInterfaceSource(std::function<BOOL(CIPAddressArray&)> source)
{
    CSingleLock lock(&m_csInterfaceSource, TRUE);
    m_interfaceSource = std::move(source);
}

void CWSAManager::ProcessAvailableInterfaces()
{
    CIPAddressArray current;
    {
        CSingleLock lock(&m_csInterfaceSource, TRUE);
        if (m_interfaceSource) {
            if (!m_interfaceSource(current))
                current.RemoveAll();
        } else if (!GetAvailableInterfaces(current, this)) {
            current.RemoveAll();
        }
    }
    CIPAddressArray last;
    GetLastAvailableInterfaces(last);

    for (INT_PTR i = 0; i < last.GetCount(); ++i) {
        if (Contains(current, last[i].m_strAddress))
            continue;
        CString message;
        message.Format(L"IPAddress '%s' is no longer available!", last[i].m_strAddress.GetString());
        LogDirect(Text(L"CWSAManager::ProcessAvailableInterfaces"), CString(), kWarning, message);
        HandleIPDisappearence(last[i].m_strAddress);
    }
    for (INT_PTR i = 0; i < current.GetCount(); ++i) {
        if (Contains(last, current[i].m_strAddress))
            continue;
        CString message;
        message.Format(L"IPAddress '%s' is newly available!", current[i].m_strAddress.GetString());
        LogDirect(Text(L"CWSAManager::ProcessAvailableInterfaces"), CString(), kWarning, message);
        HandleIPAppearence(current[i].m_strAddress);
    }
    {
        CSingleLock lock(&m_csInterfaces, TRUE);
        m_aLastInterfaces.Copy(current);
    }

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    if (m_nLastDumpDay == -1 || m_nLastDumpDay != local.tm_mday) {
        m_nLastDumpDay = local.tm_mday;
        LogDirect(Text(L"CWSAManager::ProcessAvailableInterfaces"), CString(), kDebug, Text(L"Available IP Addresses:"));
        for (INT_PTR i = 0; i < current.GetCount(); ++i) {
            CString message;
            message.Format(L"Available IPAddress '%s'", current[i].m_strAddress.GetString());
            LogDirect(Text(L"CWSAManager::ProcessAvailableInterfaces"), CString(), kDebug, message);
        }
    }
}

void CWSAManager::HandleIPDisappearence(const CString& address)
{
    CSingleLock lock(&m_csRegistry, TRUE);
    for (INT_PTR i = 0; i < m_aEventTable.GetCount(); ++i)
        m_aEventTable[i].socket->HandleIPDisappearence(address);
    for (INT_PTR i = 0; i < m_aSockets.GetCount(); ++i)
        m_aSockets[i]->HandleIPDisappearence(address);
}

void CWSAManager::HandleIPAppearence(const CString& address)
{
    CSingleLock lock(&m_csRegistry, TRUE);
    for (INT_PTR i = 0; i < m_aEventTable.GetCount(); ++i)
        m_aEventTable[i].socket->HandleIPAppearence(address);
    for (INT_PTR i = 0; i < m_aSockets.GetCount(); ++i)
        m_aSockets[i]->HandleIPAppearence(address);
}

BOOL CWSAManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() == MMID_TIMER_ELLAPSED && m_pTimerCheckInterfaces &&
        command->GetCommandData() == static_cast<CGenericData*>(m_pTimerCheckInterfaces.get())) {
        ProcessAvailableInterfaces();
        return TRUE;
    }
    return FALSE;
}

// --- memory check ---

void CWSAManager::ProcessMemoryIncrease(UINT maxOperations, UINT maxMegabytes)
{
    if (!IsProcessorThread()) {
        boost::intrusive_ptr<CWSAManager> self(this);
        ExecuteOnProcessor(this, [self, maxOperations, maxMegabytes] {
            self->ProcessMemoryIncreaseOnThread(maxOperations, maxMegabytes);
        });
        return;
    }
    ProcessMemoryIncreaseOnThread(maxOperations, maxMegabytes);
}

void CWSAManager::ProcessMemoryIncreaseOnThread(UINT maxOperations, UINT maxMegabytes)
{
    // A copy: the check can close sockets, which leave the registry.
    CArray<boost::intrusive_ptr<CSockBase>> sockets;
    {
        CSingleLock lock(&m_csRegistry, TRUE);
        sockets.Copy(m_aSockets);
    }
    for (INT_PTR i = 0; i < sockets.GetCount(); ++i)
        sockets[i]->ProcessMemoryIncrease(maxOperations, maxMegabytes);
}

// --- logging ---

void CWSAManager::LogAs(const CString& writerName, const CString& source, DWORD level, const CString& message) const
{
    // Held for the call: another thread may replace the manager's sink meanwhile.
    if (const boost::intrusive_ptr<CLOGGER> sink = Sink())
        sink->LogDirect(writerName, source, CString(), level, message);
}

// --- keep-alive ---

CQorError SetSocketKeepalive(SOCKET s, int interval, int time)
{
    int on = 1;
    if (::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof(on)) != 0)
        return CQorError(static_cast<LONG>(WSAGetLastError()));
    // Linux counts in whole seconds; Windows sends ten probes.
    const int idle = std::max(1, time / 1000);
    const int step = std::max(1, interval / 1000);
    const int count = 10;
    if (::setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, reinterpret_cast<const char*>(&idle), sizeof(idle)) != 0 ||
        ::setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, reinterpret_cast<const char*>(&step), sizeof(step)) != 0 ||
        ::setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, reinterpret_cast<const char*>(&count), sizeof(count)) != 0)
        return CQorError(static_cast<LONG>(WSAGetLastError()));
    return CQorErrorOKClass();
}
