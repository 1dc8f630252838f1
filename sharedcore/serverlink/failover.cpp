#include "sharedcore/serverlink/failover.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "baselib/sysinfo/appversion.h"
#include "platform/ini.h"
#include "platform/textconv.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunutils.h"

CString ToString(FAILOVER_STATE state)
{
    switch (state) {
    case FAILOVER_STATE_DISABLED: return L"Disabled";
    case FAILOVER_STATE_ACTIVE: return L"Active";
    case FAILOVER_STATE_BACKUP: return L"Backup";
    case FAILOVER_STATE_ACTIVATING: return L"Activating";
    }
    return L"Unknown";
}

// ------------------------------------------------------------ CFailOverServers

void CFailOverServers::AddServers(const std::vector<T_ZunServer>& servers)
{
    for (const T_ZunServer& server : servers)
        AddServer(server);
}

void CFailOverServers::AddServer(const T_ZunServer& server)
{
    std::lock_guard lock(m_lock);
    for (T_ZunServer& known : m_servers) {
        if (known.m_desc.m_name == server.m_desc.m_name) {
            known = server;
            return;
        }
    }
    m_servers.push_back(server);
}

void CFailOverServers::GetServers(std::vector<T_ZunServer>& servers) const
{
    std::lock_guard lock(m_lock);
    servers = m_servers;
}

bool CFailOverServers::operator==(const std::vector<T_ZunServer>& saved) const
{
    std::lock_guard lock(m_lock);
    return saved == m_servers;
}

// ------------------------------------------------------------ probing

bool QorProbeInterface(const T_NetInterfData& data, DWORD waitMs, const std::atomic<bool>& cancel)
{
    if (!data.IsAddrValid())
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(data.Port);
    const std::string ip = platform::WideToUtf8(std::wstring_view(data.IP.GetString(), data.IP.GetLength()));
    if (::inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool connected = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!cancel.load() && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0) {
                int error = 0;
                socklen_t length = sizeof(error);
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                connected = error == 0;
                break;
            }
        }
    }
    ::close(fd);
    return connected && !cancel.load();
}

// ------------------------------------------------------------ CFailOverReconnect

CFailOverReconnect& CFailOverReconnect::GetInstance()
{
    static CFailOverReconnect instance;
    return instance;
}

CFailOverReconnect::~CFailOverReconnect()
{
    ExitFailOver();
}

void CFailOverReconnect::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    std::lock_guard lock(m_lock);
    m_pProcessor = processor;
}

void CFailOverReconnect::SetAppInterface(CZunAppInterface* app)
{
    std::lock_guard lock(m_lock);
    m_pApp = app;
}

CZunAppInterface* CFailOverReconnect::App() const
{
    return m_pApp != nullptr ? m_pApp : CZunUtils::GetAppInterface();
}

int CFailOverReconnect::CreateUI(CWnd* mainWindow)
{
    (void)mainWindow;
    return 0;
}

int CFailOverReconnect::LoadServersFromFile(const CString& name)
{
    CString folder = CCurrentAppVersion::GetInstance().GetIniFullPath();
    const int slash = folder.ReverseFind(L'/');
    folder = slash >= 0 ? folder.Left(slash) : CString(L".");
    CString path = name.IsEmpty() ? CString(L"Cluster.ini") : name;
    if (path.Left(1) != L"/")
        path = folder + L"/" + path;
    int loaded = 0;
    for (int i = 1; i <= 64; ++i) {
        CString key;
        key.Format(L"Server%d", i);
        std::vector<wchar_t> buffer(8192);
        const DWORD n = ::GetPrivateProfileString(L"Servers", key.GetString(), L"", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), path.GetString());
        if (n == 0)
            continue;
        T_ZunServer server;
        if (server.ParseFromString(CString(buffer.data(), static_cast<int>(n)))) {
            m_servers.AddServer(server);
            ++loaded;
        }
    }
    return loaded;
}

int CFailOverReconnect::Start()
{
    m_bCancel = false;
    return 1;
}

int CFailOverReconnect::StartConnect(void* target, int startMessage, const T_ZunServer& server, int showUI, int flag,
                                     DWORD waitMs)
{
    (void)target;
    (void)showUI;
    (void)flag;
    std::lock_guard lock(m_lock);
    if (m_bRunning.load())
        return 0;
    bool any = false;
    for (const T_NetInterf& iface : server.m_desc.m_interfaces)
        any = any || iface.Data.IsAddrValid();
    if (!any)
        return 0;
    // The previous probe has ended (or is ending in the report that called
    // us, on its own thread, which cannot wait for itself).
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    m_nStartMessage = startMessage;
    m_bCancel = false;
    m_bRunning = true;
    m_thread = std::thread([this, server, waitMs] { Probe(server, waitMs); });
    return 1;
}

void CFailOverReconnect::Probe(T_ZunServer server, DWORD waitMs)
{
    // Active interfaces first, in their order; without any active one, every
    // interface with an address.
    std::vector<T_NetInterf> order;
    for (const T_NetInterf& iface : server.m_desc.m_interfaces)
        if (iface.Active && iface.Data.IsAddrValid())
            order.push_back(iface);
    if (order.empty())
        for (const T_NetInterf& iface : server.m_desc.m_interfaces)
            if (iface.Data.IsAddrValid())
                order.push_back(iface);
    for (const T_NetInterf& iface : order) {
        if (m_bCancel.load())
            break;
        if (QorProbeInterface(iface.Data, waitMs, m_bCancel)) {
            T_ZunServerNIC found;
            found.m_name = server.m_desc.m_name;
            found.m_interfaces.push_back(iface);
            m_bRunning = false;
            if (CZunAppInterface* app = App())
                app->FailOver_OnConnect(found);
            return;
        }
    }
    const int reason = m_bCancel.load() ? FAILOVER_CANCEL_BY_USER : FAILOVER_CANCEL_NO_SERVER;
    m_bRunning = false;
    if (CZunAppInterface* app = App())
        app->FailOver_OnCancel(reason);
}

void CFailOverReconnect::StopFailOver()
{
    m_bCancel = true;
}

void CFailOverReconnect::CancelFailOver()
{
    m_bCancel = true;
}

void CFailOverReconnect::ExitFailOver()
{
    m_bCancel = true;
    std::thread finished;
    {
        std::lock_guard lock(m_lock);
        finished = std::move(m_thread);
    }
    if (finished.joinable() && finished.get_id() != std::this_thread::get_id())
        finished.join();
    else if (finished.joinable())
        finished.detach();
}
