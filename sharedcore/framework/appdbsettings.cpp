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
    return CZunUtils::GetCommandLineServerConnection(info, m_commandLineServers);
}
