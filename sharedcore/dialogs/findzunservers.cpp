#include "sharedcore/dialogs/findzunservers.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>

#include "corevalues/values/qorvaluesimplearray.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/socket/sockmessageids.h"
#include "netlink/socket/wsamanager.h"
#include "platform/timeutil.h"
#include "platform/uiservice.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/serverlink/netmessages.h"

namespace {

constexpr DWORD kLogDebug = 0x8;
constexpr wchar_t kSeparator2 = 0x00BA;

void LogThroughSockets(const wchar_t* function, const CString& text)
{
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->LogDirect(function, kLogDebug, text);
}

bool ParseDotted(const CString& text, int (&parts)[4])
{
    const std::string narrow = CStringA(text).GetString();
    char tail = 0;
    return std::sscanf(narrow.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) == 4;
}

const CArray<int>* IntArray(CSockMessage* message, int id)
{
    return dynamic_cast<const CQorValueIntArray*>(message->GetPropertyValue(id));
}

}  // namespace

CString T_IPRange::Dotted(const int (&parts)[4])
{
    CString text;
    text.Format(L"%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

// ------------------------------------------------------------ CFindServerSocket

CFindServerSocket::CFindServerSocket(CFindZunServers* owner) : CZunBroadcast(0), m_pOwner(owner)
{
}

CFindServerSocket::~CFindServerSocket()
{
    Close();
}

void CFindServerSocket::Close()
{
    {
        CSingleLock lock(&m_csOwner, TRUE);
        m_pOwner = nullptr;
    }
    CZunBroadcast::Close();
}

BOOL CFindServerSocket::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() == WM_SOCK_RECEIVECOMPLETE_MESSAGE) {
        auto* message = dynamic_cast<CSockMessage*>(command->GetCommandData());
        if (message != nullptr && message->GetMsgID() == static_cast<UINT>(BCAST_SERVER_DESCRIPTION)) {
            InterpretMessage(message);
            return TRUE;
        }
    }
    return CZunBroadcast::ProcessCommand(command);
}

void CFindServerSocket::OnServerDescription(CSockMessage* message)
{
    if (message == nullptr)
        return;
    LogThroughSockets(L"CFindServerSocket::OnServerDescription",
                      L"Recv from:" + (message->HasAddrFrom() ? message->GetAddrFrom().GetIP() : CString()));
    // The finder stays alive while it is being told.
    boost::intrusive_ptr<CFindZunServers> owner;
    {
        CSingleLock lock(&m_csOwner, TRUE);
        owner = m_pOwner;
    }
    if (owner)
        owner->OnServerDescription(message);
}

// ------------------------------------------------------------ CFindZunServers

CFindZunServers::CFindZunServers(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
    : m_pProcessor(processor)
{
    SetCommandProcessor(processor);
}

CFindZunServers::~CFindZunServers()
{
    StopDetection();
}

bool CFindZunServers::MakeRange(const CString& address, const CString& mask, T_IPRange& range)
{
    in_addr ip{}, netmask{};
    if (::inet_pton(AF_INET, CStringA(address).GetString(), &ip) != 1 ||
        ::inet_pton(AF_INET, CStringA(mask).GetString(), &netmask) != 1)
        return false;
    const std::uint32_t host = ntohl(ip.s_addr);
    if (host == INADDR_ANY || (host >> 24) == 127)
        return false;
    const std::uint32_t m = ntohl(netmask.s_addr);
    auto dotted = [](std::uint32_t v) {
        CString text;
        text.Format(L"%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        return text;
    };
    T_IPRange made;
    if (!ParseDotted(dotted((host & m) | ~m), made.Broadcast) || !ParseDotted(dotted(host & m), made.Network) ||
        !ParseDotted(address, made.Address))
        return false;
    range = made;
    return true;
}

void CFindZunServers::ReportNoInterface()
{
    AfxMessageBox(LoadSharedCoreString(IDS_ZUN_NO_LOCAL_INTERFACE, L"Cannot find any local network interface!"),
                  MB_OK | MB_ICONERROR);
}

int CFindZunServers::FillIPsRange()
{
    m_ranges.clear();
    CIPAddressArray interfaces;
    CWSAManager::GetAvailableInterfaces(interfaces, nullptr);
    if (interfaces.GetSize() == 0) {
        ReportNoInterface();
        return 0;
    }
    for (INT_PTR i = interfaces.GetSize() - 1; i >= 0; --i) {
        T_IPRange range;
        if (MakeRange(interfaces[i].m_strAddress, interfaces[i].m_strMask, range))
            m_ranges.insert(m_ranges.begin(), range);
    }
    return m_ranges.empty() ? 0 : 1;
}

int CFindZunServers::InitSockets()
{
    auto open = [this](int type, unsigned short port, const CString& address, const CString& local) {
        boost::intrusive_ptr<CFindServerSocket> socket(new CFindServerSocket(this));
        if (socket->Init(type, port, address, local, m_pProcessor))
            m_sockets.push_back(socket);
        else
            socket->Close();
    };
    for (const T_IPRange& range : m_ranges) {
        const CString broadcast = T_IPRange::Dotted(range.Broadcast);
        const CString own = T_IPRange::Dotted(range.Address);
        for (unsigned short port : ZUN_DISCOVERY_PORTS) {
            open(0, port, broadcast, broadcast);
            open(0, port, broadcast, own);
        }
        for (const CString& group : DEFAULT_MULTICAST_GROUP)
            for (unsigned short port : ZUN_DISCOVERY_PORTS)
                open(1, port, group, own);
    }
    return m_sockets.empty() ? 0 : 1;
}

int CFindZunServers::StartDetection(DWORD periodMs)
{
    if (!FillIPsRange() || !InitSockets())
        return 0;
    if (periodMs > 0 && StartQorTimer(m_pTimer, periodMs, periodMs, this, 0).IsFailed())
        return 0;
    return 1;
}

void CFindZunServers::StopDetection()
{
    StopQorTimer(m_pTimer, true);
    for (auto& socket : m_sockets)
        socket->Close();
    m_sockets.clear();
}

void CFindZunServers::GetDiscoveredServers(std::vector<T_ZunServer>& servers) const
{
    CSingleLock lock(&m_cs, TRUE);
    servers = m_servers;
}

void CFindZunServers::OnServerDescription(CSockMessage* message)
{
    if (message == nullptr || message->GetPropertyValue(1) == nullptr)
        return;
    for (int id = 2; id <= 8; ++id)
        if (message->GetPropertyValue(id) == nullptr)
            return;
    CStringArray ips, groups;
    const CArray<int>* ports = IntArray(message, 3);
    const CArray<int>* broadcastPorts = IntArray(message, 5);
    const CArray<int>* types = IntArray(message, 6);
    const CArray<int>* lasts = IntArray(message, 7);
    if (!message->GetStringArrayValue(2, ips) || !message->GetStringArrayValue(4, groups) || !ports ||
        !broadcastPorts || !types || !lasts)
        return;
    const INT_PTR count = ips.GetSize();
    if (count == 0 || groups.GetSize() != count || ports->GetSize() != count || broadcastPorts->GetSize() != count ||
        types->GetSize() != count || lasts->GetSize() != count)
        return;

    const CString nameAndCluster = message->GetPropertyValue(1)->GetStringValue();
    T_ZunServer server;
    const int separator = nameAndCluster.Find(kSeparator2);
    if (separator < 0) {
        server.m_desc.m_name = nameAndCluster;
    } else {
        server.m_desc.m_name = nameAndCluster.Left(separator);
        server.m_cluster = nameAndCluster.Mid(separator + 1);
    }
    for (INT_PTR i = 0; i < count; ++i) {
        T_NetInterf netInterface;
        netInterface.Active = 1;
        netInterface.Data.IP = ips[i];
        netInterface.Data.Port = static_cast<WORD>((*ports)[i]);
        netInterface.Data.MulticastAddress = groups[i];
        netInterface.Data.BroadcastPort = static_cast<WORD>((*broadcastPorts)[i]);
        netInterface.Data.Type = static_cast<NET_INTERFACE_TYPE>((*types)[i]);
        netInterface.Data.TTL = (*lasts)[i];
        server.m_desc.m_interfaces.push_back(netInterface);
    }
    server.m_failoverState = message->GetPropertyValue(8)->GetIntValue();
    AddServer(server);
}

void CFindZunServers::AddServer(const T_ZunServer& server)
{
    CSingleLock lock(&m_cs, TRUE);
    const DWORD now = ::GetTickCount();
    T_ZunServer* match = nullptr;
    for (T_ZunServer& known : m_servers)
        if (known.m_desc == server.m_desc) {
            known.m_desc = server.m_desc;
            match = &known;
            break;
        }
    if (match == nullptr)
        for (T_ZunServer& known : m_servers)
            if (known.m_desc.m_name == server.m_desc.m_name) {
                known.m_desc.AddConfig(server.m_desc.m_interfaces);
                match = &known;
                break;
            }
    if (match != nullptr) {
        match->m_failoverState = server.m_failoverState;
        match->m_cluster = server.m_cluster;
        match->m_lastHeard = now;
        return;
    }
    LogThroughSockets(L"CFindZunServers::AddServer", L"Found server::" + server.m_desc.m_name);
    T_ZunServer added = server;
    added.m_lastHeard = now;
    m_servers.push_back(added);
}

void CFindZunServers::RemoveExpired(DWORD now)
{
    CSingleLock lock(&m_cs, TRUE);
    for (size_t i = m_servers.size(); i-- > 0;)
        if (static_cast<DWORD>(now - m_servers[i].m_lastHeard) > ZUN_DISCOVERY_EXPIRY_MS)
            m_servers.erase(m_servers.begin() + static_cast<std::ptrdiff_t>(i));
}

BOOL CFindZunServers::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != MMID_TIMER_ELLAPSED)
        return FALSE;
    if (!m_pTimer || command->GetCommandData() != static_cast<CGenericData*>(m_pTimer.get()))
        return TRUE;
    RemoveExpired(::GetTickCount());
    return TRUE;
}
