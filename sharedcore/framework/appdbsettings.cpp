#include "sharedcore/framework/appdbsettings.h"

#include <chrono>
#include <thread>

#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/sync.h"
#include "platform/winerror.h"
#include "sharedcore/framework/zunutils.h"

CZunAppClosingImpl::~CZunAppClosingImpl() = default;

CAppDBSettings::CAppDBSettings(LPCWSTR appName) : CWinApp(appName)
{
    m_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CAppDBSettings::~CAppDBSettings()
{
    if (m_event != nullptr)
        ::CloseHandle(m_event);
}

BOOL CAppDBSettings::PostMainWndMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* main = m_pMainWnd;
    if (main == nullptr)
        return FALSE;
    const HWND window = main->GetSafeHwnd();
    return window != nullptr && ::PostMessageW(window, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL CAppDBSettings::ForcePostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (;;) {
        if (::PostThreadMessageW(m_nThreadID, message, wParam, lParam))
            return TRUE;
        if (::GetLastError() != ERROR_NOT_ENOUGH_QUOTA || IsAppClosing())
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CAppDBSettings::GetAgentRightOptions(int, CString& text)
{
    text.Empty();
}

void CAppDBSettings::RequestUDPMessages(const std::vector<int>&) {}

BOOL CAppDBSettings::IsUDPDetectionAllowed()
{
    return FALSE;
}

CQorAppCommon::CQorAppCommon(LPCWSTR appName) : CAppDBSettings(appName) {}

CQorAppCommon::~CQorAppCommon() = default;

CString CQorAppCommon::GetAgentName()
{
    std::lock_guard<std::mutex> lock(m_userLock);
    return m_agentName;
}

void CQorAppCommon::SetAgentName(const CString& name)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_agentName = name;
}

CString CQorAppCommon::GetExtension()
{
    std::lock_guard<std::mutex> lock(m_userLock);
    return m_extension;
}

void CQorAppCommon::SetExtension(const CString& extension)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_extension = extension;
}

BOOL CQorAppCommon::LoadIniSettings()
{
    return TRUE;
}

BOOL CQorAppCommon::SaveIniSettings()
{
    return TRUE;
}

BOOL CQorAppCommon::ProcessAppCommandLine(const CQorGenericCommandLineInfo& info)
{
    if (!CZunUtils::GetCommandLineServerConnection(info, m_commandLineServers))
        return FALSE;
    T_ZunServer server;
    CZunUtils::ServersToDescription(m_commandLineServers, server);
    SetServerDescription(server);
    return TRUE;
}

T_ZunServer CQorAppCommon::GetServerDescription()
{
    std::lock_guard<std::mutex> lock(m_userLock);
    return m_server;
}

void CQorAppCommon::SetServerDescription(const T_ZunServer& server)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_server = server;
}

BOOL CQorAppCommon::LoadServerConnection()
{
    const CString text = GetProfileString(L"Server", L"Connection", L"");
    T_ZunServer server;
    if (text.IsEmpty() || !server.ParseFromString(text))
        return FALSE;
    SetServerDescription(server);
    return TRUE;
}

BOOL CQorAppCommon::SaveServerConnection()
{
    return WriteProfileString(L"Server", L"Connection", GetServerDescription().FormatAsString().GetString());
}

void CQorAppCommon::SetFailOverStatus(const FAILOVER_STATUS& status)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_failoverStatus = status;
}

FAILOVER_STATUS CQorAppCommon::GetFailOverStatus()
{
    std::lock_guard<std::mutex> lock(m_userLock);
    return m_failoverStatus;
}

void CQorAppCommon::OnReceiveFailoverServers(const T_ZunServer& server)
{
    std::lock_guard<std::mutex> lock(m_userLock);
    m_server.m_desc.AddConfig(server.m_desc.m_interfaces);
    if (!server.m_cluster.IsEmpty())
        m_server.m_cluster = server.m_cluster;
    m_server.m_failoverState = server.m_failoverState;
}
