#include "baselib/security/qorservice.h"

#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <iterator>
#include <string>
#include <thread>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/timechangewatcher.h"
#include "baselib/security/qorscmservice.h"
#include "baselib/sysinfo/utils.h"
#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/uiservice.h"
#include "platform/winerror.h"

namespace {

const wchar_t kSource[] = L"QorService";
const wchar_t kProcessorSource[] = L"CQorServiceProcessor";
constexpr DWORD kInvalidState = QorScm::ERROR_INVALID_STATE;

CString OwnExecutable()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return CString();
    return CString(platform::Utf8ToWide(std::string(path, static_cast<size_t>(length))).c_str());
}

const wchar_t* ControlName(DWORD control)
{
    static const wchar_t* const names[] = {L"STOP",          L"PAUSE",         L"CONTINUE",
                                           L"INTERROGATE",   L"SHUTDOWN",      L"PARAMCHANGE",
                                           L"NETBINDADD",    L"NETBINDREMOVE", L"NETBINDENABLE",
                                           L"NETBINDDISABLE", L"DEVICEEVENT",  L"HARDWAREPROFILECHANGE",
                                           L"POWEREVENT",    L"SESSIONCHANGE"};
    return (control >= 1 && control <= 14) ? names[control - 1] : L"<Unknown>";
}

}  // namespace

// ---- the processor thread: follows clock and zone changes for logging ----

class CQorServiceProcessor : public CLogWriter
{
public:
    CQorServiceProcessor() = default;
    ~CQorServiceProcessor() override { Join(); }
    CQorServiceProcessor(const CQorServiceProcessor&) = delete;
    CQorServiceProcessor& operator=(const CQorServiceProcessor&) = delete;

    bool Start()
    {
        m_thread = std::thread([this] { Main(); });
        // The thread id is known once its queue exists.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_threadId != 0; });
        return true;
    }
    void PostQuit()
    {
        if (m_threadId != 0)
            ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    }
    void Join()
    {
        if (m_thread.joinable()) {
            PostQuit();
            m_thread.join();
        }
    }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM, LPARAM)
    {
        if (message == WM_TIMECHANGE) {
            auto* self = reinterpret_cast<CQorServiceProcessor*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
            On_WM_TIMECHANGE(self != nullptr ? self->GetWriterLog() : nullptr);
            return 0;
        }
        return 0;
    }

    void Main()
    {
        LogDirect(kProcessorSource, L"CQorServiceProcessor::InitInstance", LOG_LEVEL_DEBUG,
                  L"creating service processor");
        MSG msg{};
        ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        LogDirect(kProcessorSource, L"CQorServiceProcessor::CreateServiceWnd", LOG_LEVEL_DEBUG,
                  L"creating service message window");
        HWND window = platform::CreateMessageWindow(&CQorServiceProcessor::WindowProc,
                                                    reinterpret_cast<LONG_PTR>(this));
        std::unique_ptr<CTimeChangeWatcher> watcher;
        if (window == nullptr) {
            LogDirect(kProcessorSource, L"CQorServiceProcessor::CreateServiceWnd", LOG_LEVEL_ERROR,
                      L"Fail to create service message window");
        } else {
            watcher = std::make_unique<CTimeChangeWatcher>(window);
            watcher->Start();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_threadId = ::GetCurrentThreadId();
        }
        m_ready.notify_all();
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
        LogDirect(kProcessorSource, L"CQorServiceProcessor::DestroyServiceWnd", LOG_LEVEL_DEBUG,
                  L"destroying service message window");
        watcher.reset();
        if (window != nullptr)
            ::DestroyWindow(window);
        LogDirect(kProcessorSource, L"CQorServiceProcessor::ExitInstance", LOG_LEVEL_DEBUG,
                  L"destroying service processor");
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    DWORD m_threadId = 0;
};

// ---- command line ----

CQorServiceCommandLineInfo::~CQorServiceCommandLineInfo() = default;

void CQorServiceCommandLineInfo::ParseParam(const wchar_t* param, BOOL isSwitch, BOOL /*isLast*/)
{
    const CString text(param != nullptr ? param : L"");
    m_arguments.Add(isSwitch ? CString(L"/") + text : text);
    if (!isSwitch)
        return;
    static const struct {
        const wchar_t* name;
        int command;  // -1: silent
    } switches[] = {
        {L"Install", CMD_INSTALL},     {L"Service", CMD_INSTALL},      {L"RegService", CMD_INSTALL},
        {L"i", CMD_INSTALL},           {L"Uninstall", CMD_UNINSTALL},  {L"Remove", CMD_UNINSTALL},
        {L"UnregService", CMD_UNINSTALL}, {L"u", CMD_UNINSTALL},       {L"Debug", CMD_DEBUG},
        {L"d", CMD_DEBUG},             {L"Help", CMD_HELP},            {L"?", CMD_HELP},
        {L"Run", CMD_RUN},             {L"Start", CMD_START},          {L"StartService", CMD_START},
        {L"Stop", CMD_STOP},           {L"StopService", CMD_STOP},     {L"Config", CMD_CONFIGURE},
        {L"Configure", CMD_CONFIGURE}, {L"c", CMD_CONFIGURE},          {L"Silent", -1},
        {L"s", -1},
    };
    for (const auto& row : switches) {
        if (text.CompareNoCase(row.name) != 0)
            continue;
        if (row.command < 0)
            m_bSilent = TRUE;
        else
            m_nShellCommand = row.command;
        return;
    }
}

CString CQorServiceCommandLineInfo::GetCommandLineW() const
{
    return CUtils::FormatCommandline(m_arguments, false);
}

// ---- the service ----

CQorService* CQorService::sm_lpService = nullptr;

CQorService::CQorService(const CString& serviceName, const CString& displayName)
    : CQorEventLogSourceWriter(displayName.IsEmpty() ? serviceName : displayName),
      m_strServiceName(serviceName),
      m_strDisplayName(displayName.IsEmpty() ? serviceName : displayName)
{
    SetLogWriterName(serviceName);
    CSingleLock lock(&m_csInstance, TRUE);
    sm_lpService = this;
}

CQorService::~CQorService()
{
    {
        CSingleLock lock(&m_csInstance, TRUE);
        if (sm_lpService == this)
            sm_lpService = nullptr;
    }
    m_pProcessorThread.reset();
    m_pEndedProcessor.reset();
}

void CQorService::Log(const wchar_t* function, DWORD level, const CString& message) const
{
    LogDirect(kSource, CString(L"CQorService::") + function, level, message);
}

void CQorService::LogError(const wchar_t* function, DWORD level, const CString& message, const CQorError& error) const
{
    LogQorError(kSource, CString(L"CQorService::") + function, level, message, error);
}

void CQorService::WriteEvent(WORD type, DWORD eventId, const CString& text)
{
    ReportEventW(type, 1, eventId, L"%s", text.GetString());
}

CQorError CQorService::ReportStatusToSCM(DWORD state, DWORD win32ExitCode, DWORD specificExitCode, DWORD checkPoint,
                                         DWORD waitHint)
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_hServiceStatus == nullptr)
        return CQorError(kInvalidState);
    m_dwCurrentState = state;
    SERVICE_STATUS status{};
    status.dwServiceType = m_dwServiceType;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_START_PENDING ? 0 : m_dwControlsAccepted;
    status.dwWin32ExitCode = win32ExitCode;
    status.dwServiceSpecificExitCode = specificExitCode;
    status.dwCheckPoint = checkPoint;
    status.dwWaitHint = waitHint;
    if (!::SetServiceStatus(m_hServiceStatus, &status)) {
        const CQorError error(::GetLastError());
        LogError(L"ReportStatusToSCM", LOG_LEVEL_WARNING, L"SetServiceStatus failed -", error);
        return error;
    }
    return CQorErrorOKClass();
}

CQorError CQorService::RegisterCtrlHandler()
{
    CSingleLock lock(&m_csInstance, TRUE);
    m_hServiceStatus = ::RegisterServiceCtrlHandlerW(m_strServiceName.GetString(), &CQorService::_ServiceCtrlHandler);
    if (m_hServiceStatus == nullptr) {
        const CQorError error(::GetLastError());
        LogError(L"RegisterCtrlHandler", LOG_LEVEL_ERROR, L"RegisterServiceCtrlHandler failed -", error);
        return error;
    }
    return CQorErrorOKClass();
}

void CQorService::_ServiceMain(DWORD argc, LPWSTR* argv)
{
    if (sm_lpService != nullptr)
        sm_lpService->ServiceMain(argc, argv);
}

void CQorService::_ServiceCtrlHandler(DWORD control)
{
    if (sm_lpService != nullptr)
        sm_lpService->ServiceCtrlHandler(control);
}

CQorError CQorService::Run()
{
    wchar_t name[260] = {};
    wcsncpy(name, m_strServiceName.GetString(), 259);
    const SERVICE_TABLE_ENTRYW table[] = {{name, &CQorService::_ServiceMain}, {nullptr, nullptr}};
    if (!::StartServiceCtrlDispatcherW(table)) {
        const CQorError error(::GetLastError());
        LogError(L"Run", LOG_LEVEL_ERROR, L"StartServiceCtrlDispatcher failed -", error);
        return error;
    }
    return CQorErrorOKClass();
}

void CQorService::Debug()
{
    m_bDebugMode = TRUE;
    ServiceMain(0, nullptr);
}

void CQorService::ServiceMain(DWORD, LPWSTR*)
{
    CString text;
    if (!m_bDebugMode && RegisterCtrlHandler().IsFailed()) {
        Log(L"ServiceMain", LOG_LEVEL_ERROR, L"RegisterCtrlHandler failed!");
        return;
    }
    ReportStatusToSCM(SERVICE_START_PENDING, 0, 0, 1, 0);
    text.Format(L"Starting service: '%s'", m_strServiceName.GetString());
    Log(L"ServiceMain", LOG_LEVEL_INFO, text);
    if (!InitializeService()) {
        Log(L"ServiceMain", LOG_LEVEL_ERROR, L"InitializeService failed!");
        ReportStatusToSCM(SERVICE_STOPPED, QorScm::ERROR_SERVICE_SPECIFIC_ERROR, 22, 1, 0);
        return;
    }
    {
        auto processor = std::make_unique<CQorServiceProcessor>();
        processor->SetWriterLog(GetWriterLog());
        if (processor->Start())
            m_pProcessorThread = std::move(processor);
    }
    if (m_bDebugMode) {
        text.Format(L"Running debug mode for service: '%s'", m_strServiceName.GetString());
        Log(L"ServiceMain", LOG_LEVEL_INFO, text);
        RunDebugService();
        FinalizeService();
        return;
    }
    if (!RunNormalService()) {
        ReportStatusToSCM(SERVICE_STOPPED, QorScm::ERROR_SERVICE_SPECIFIC_ERROR, 0, 1, 0);
        Log(L"ServiceMain", LOG_LEVEL_ERROR, L"RunNormalService failed!");
        return;
    }
    ReportStatusToSCM(SERVICE_RUNNING, 0, 0, 1, 0);
    text.Format(L"Running service: '%s'", m_strServiceName.GetString());
    Log(L"ServiceMain", LOG_LEVEL_INFO, text);
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_STARTED, m_strDisplayName);

    // What the manager was last told: running. A pause that arrived while
    // the start was being reported is then still seen as a change.
    BOOL wasPaused = FALSE;
    while (!m_bStopRequested.load()) {
        ::Sleep(1000);
        const BOOL paused = m_bPaused.load();
        if (paused != wasPaused) {
            wasPaused = paused;
            if (paused) {
                text.Format(L"Pausing service: '%s'", m_strServiceName.GetString());
                Log(L"ServiceMain", LOG_LEVEL_INFO, text);
                ReportStatusToSCM(SERVICE_PAUSED, 0, 0, 1, 0);
                WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_PAUSED, m_strDisplayName);
            } else {
                text.Format(L"Resuming service: '%s'", m_strServiceName.GetString());
                Log(L"ServiceMain", LOG_LEVEL_INFO, text);
                ReportStatusToSCM(SERVICE_RUNNING, 0, 0, 1, 0);
                WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_CONTINUED, m_strDisplayName);
            }
        }
        ServiceLoop();
    }
    text.Format(L"Stopping service: '%s'", m_strServiceName.GetString());
    Log(L"ServiceMain", LOG_LEVEL_INFO, text);
    ReportStatusToSCM(SERVICE_STOP_PENDING, 0, 0, 1, 0);
    if (m_pProcessorThread) {
        m_pProcessorThread->PostQuit();
        m_pEndedProcessor = std::move(m_pProcessorThread);
    }
    FinalizeService();
    text.Format(L"Stopped service: '%s'", m_strServiceName.GetString());
    Log(L"ServiceMain", LOG_LEVEL_INFO, text);
    ReportStatusToSCM(SERVICE_STOPPED, 0, 0, 1, 0);
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_STOPPED, m_strDisplayName);
}

void CQorService::ServiceCtrlHandler(DWORD control)
{
    CString text;
    text.Format(L"SCM event: %s (%d)", ControlName(control), static_cast<int>(control));
    Log(L"ServiceCtrlHandler", LOG_LEVEL_INFO, text);
    CSingleLock lock(&m_csInstance, TRUE);
    switch (control) {
    case SERVICE_CONTROL_STOP: OnStop(); break;
    case SERVICE_CONTROL_PAUSE: OnPause(); break;
    case SERVICE_CONTROL_CONTINUE: OnContinue(); break;
    case SERVICE_CONTROL_INTERROGATE: OnInterrogate(); break;
    case SERVICE_CONTROL_SHUTDOWN: OnShutdown(); break;
    default: OnUserDefinedRequest(control); break;
    }
    ReportStatusToSCM(m_dwCurrentState, 0, 0, 0, 0);
}

void CQorService::OnStop()
{
    m_dwCurrentState = SERVICE_STOP_PENDING;
    m_bStopRequested = TRUE;
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_STOPPED, m_strDisplayName);
}

void CQorService::OnPause()
{
    m_dwCurrentState = SERVICE_PAUSE_PENDING;
    m_bPaused = TRUE;
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_PAUSED, m_strDisplayName);
}

void CQorService::OnContinue()
{
    m_dwCurrentState = SERVICE_CONTINUE_PENDING;
    m_bPaused = FALSE;
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_CONTINUED, m_strDisplayName);
}

void CQorService::OnInterrogate()
{
    ReportStatusToSCM();
}

void CQorService::OnShutdown()
{
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_SHUTDOWN, m_strDisplayName);
    OnStop();
}

void CQorService::OnUserDefinedRequest(DWORD control)
{
    CString text;
    text.Format(L"User defined request: %d", static_cast<int>(control));
    Log(L"OnUserDefinedRequest", LOG_LEVEL_INFO, text);
}

BOOL CQorService::InitializeService()
{
    Log(L"InitializeService", LOG_LEVEL_WARNING, L"Attempting to initialize an empty service!");
    return TRUE;
}

BOOL CQorService::FinalizeService()
{
    Log(L"FinalizeService", LOG_LEVEL_WARNING, L"Attempting to finalize an empty service!");
    return TRUE;
}

BOOL CQorService::RunNormalService()
{
    Log(L"RunNormalService", LOG_LEVEL_WARNING, L"Attempting to run an empty service!");
    return TRUE;
}

void CQorService::RunDebugService()
{
    Log(L"RunDebugService", LOG_LEVEL_WARNING, L"Attempting to debug an empty service!");
}

// ---- command line and installation ----

void CQorService::ParseCommandLine(CQorServiceCommandLineInfo& info)
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        std::wstring text = platform::Utf8ToWide(args[i]);
        const BOOL isSwitch = !text.empty() && (text[0] == L'-' || text[0] == L'/');
        if (isSwitch)
            text.erase(0, 1);
        info.ParseParam(text.c_str(), isSwitch, i + 1 == args.size());
    }
}

CQorError CQorService::ProcessShellCommand(CQorServiceCommandLineInfo& info)
{
    m_bSilent = info.m_bSilent;
    switch (info.m_nShellCommand) {
    case CQorServiceCommandLineInfo::CMD_RUN: return Run();
    case CQorServiceCommandLineInfo::CMD_INSTALL: ShowOutcome(L"Install", Install(), info); break;
    case CQorServiceCommandLineInfo::CMD_UNINSTALL: ShowOutcome(L"Uninstall", Uninstall(), info); break;
    case CQorServiceCommandLineInfo::CMD_START: ShowOutcome(L"Start", StartServiceW(), info); break;
    case CQorServiceCommandLineInfo::CMD_STOP: ShowOutcome(L"Stop", StopService(), info); break;
    case CQorServiceCommandLineInfo::CMD_DEBUG: Debug(); break;
    case CQorServiceCommandLineInfo::CMD_HELP: ShowHelp(); break;
    case CQorServiceCommandLineInfo::CMD_CONFIGURE: ConfigureService(); break;
    default: return CQorError(static_cast<LONG>(E_NOTIMPL));
    }
    return CQorErrorOKClass();
}

void CQorService::ShowOutcome(const wchar_t* verb, const CQorError& outcome, CQorServiceCommandLineInfo&)
{
    // No elevation here: a refusal for lack of rights is shown like any
    // other failure.
    if (m_bSilent)
        return;
    CString text;
    if (outcome.IsSuccess()) {
        text.Format(L"Service '%s' was successfully %s!", m_strServiceName.GetString(), verb);
        ::AfxMessageBox(text, MB_ICONINFORMATION);
    } else {
        text.Format(L"Failed to %s service '%s'!\n%s", verb, m_strServiceName.GetString(),
                    outcome.GetDisplayName().GetString());
        ::AfxMessageBox(text, MB_ICONERROR);
    }
}

CQorError CQorService::Install()
{
    CString text;
    text.Format(L"Installing service: '%s'", m_strServiceName.GetString());
    Log(L"Install", LOG_LEVEL_INFO, text);
    CString path = L"\"" + OwnExecutable() + L"\"";
    if (!m_strArguments.IsEmpty())
        path += L" " + m_strArguments;

    CQorServiceControlManager manager;
    manager.SetWriterLog(GetWriterLog());
    CQorError result = manager.Open(nullptr, SC_MANAGER_CREATE_SERVICE);
    if (result.IsFailed()) {
        LogError(L"Install", LOG_LEVEL_ERROR, L"Open SCM failed -", result);
        return result;
    }
    CQorScmService service;
    service.SetWriterLog(GetWriterLog());
    result = service.Create(manager, m_strServiceName.GetString(), m_strDisplayName.GetString(), SERVICE_START,
                            m_dwServiceType, m_dwStartType, SERVICE_ERROR_IGNORE, path.GetString(), nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    if (result.IsFailed()) {
        LogError(L"Install", LOG_LEVEL_ERROR, L"CreateService failed -", result);
        return result;
    }
    result = InstallEventSource(TRUE);
    if (result.IsFailed()) {
        LogError(L"Install", LOG_LEVEL_ERROR, L"Install event log source failed -", result);
        return result;
    }
    if (!m_strDescription.IsEmpty()) {
        // The description lives in the unit file here.
        SERVICE_DESCRIPTIONW description{const_cast<LPWSTR>(m_strDescription.GetString())};
        CQorScmService config;
        config.SetWriterLog(GetWriterLog());
        CQorError written = manager.OpenServiceW(m_strServiceName.GetString(), SERVICE_CHANGE_CONFIG, config);
        if (written.IsSuccess() && !::ChangeServiceConfig2W(config, SERVICE_CONFIG_DESCRIPTION, &description))
            written = CQorError(::GetLastError());
        if (written.IsFailed())
            LogError(L"Install", LOG_LEVEL_WARNING, L"Registering service description failed -", written);
    }
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_INSTALLED, m_strDisplayName);
    text.Format(L"Service '%s' was succesfully installed!", m_strServiceName.GetString());
    Log(L"Install", LOG_LEVEL_INFO, text);
    return CQorErrorOKClass();
}

namespace {
void WriteErrorEvent(CQorService& service, DWORD eventId, const CQorError& error)
{
    if (error.IsWin32())
        service.ReportEventW(EVENTLOG_ERROR_TYPE, 1, eventId, L"%s", error.GetDisplayName().GetString());
}
}  // namespace

CQorError CQorService::Uninstall()
{
    CString text;
    text.Format(L"Uninstalling service: '%s'", m_strServiceName.GetString());
    Log(L"Uninstall", LOG_LEVEL_INFO, text);
    CQorServiceControlManager manager;
    manager.SetWriterLog(GetWriterLog());
    CQorError result = manager.Open(nullptr, SC_MANAGER_CONNECT);
    if (result.IsFailed()) {
        LogError(L"Uninstall", LOG_LEVEL_ERROR, L"Open SCM failed:", result);
        WriteErrorEvent(*this, QOR_EVENT_SCM_CONNECT_FAILED, result);
        return result;
    }
    CQorScmService service;
    service.SetWriterLog(GetWriterLog());
    result = manager.OpenServiceW(m_strServiceName.GetString(), SERVICE_DELETE_ACCESS | SERVICE_STOP |
                                  SERVICE_QUERY_STATUS, service);
    if (result.IsFailed()) {
        LogError(L"Uninstall", LOG_LEVEL_ERROR, L"OpenService failed -", result);
        WriteErrorEvent(*this, QOR_EVENT_SERVICE_OPEN_FAILED, result);
        return IsWin32Error(result, ERROR_SERVICE_DOES_NOT_EXIST) ? CQorError(CQorErrorOKClass()) : result;
    }
    result = service.Delete();
    if (result.IsFailed()) {
        WriteErrorEvent(*this, QOR_EVENT_SERVICE_DELETE_FAILED, result);
        LogError(L"Uninstall", LOG_LEVEL_ERROR, L"DeleteService failed -", result);
        return result;
    }
    WriteEvent(EVENTLOG_INFORMATION_TYPE, QOR_EVENT_SERVICE_UNINSTALLED, m_strDisplayName);
    result = UnInstallEventSource(TRUE);
    if (result.IsFailed()) {
        LogError(L"Uninstall", LOG_LEVEL_WARNING, L"Event log source uninstall failed -", result);
        return result;
    }
    text.Format(L"Service '%s' was successfully uninstalled!", m_strServiceName.GetString());
    Log(L"Uninstall", LOG_LEVEL_INFO, text);
    return CQorErrorOKClass();
}

namespace {
// Start and stop: the same steps around one operation.
CQorError StartOrStop(CQorService& self, bool start)
{
    const wchar_t* function = start ? L"StartServiceW" : L"StopService";
    CString text;
    text.Format(start ? L"Starting service: '%s'" : L"Stopping service: '%s'", self.GetServiceName().GetString());
    self.LogDirect(kSource, CString(L"CQorService::") + function, LOG_LEVEL_INFO, text);
    auto logError = [&](const wchar_t* message, const CQorError& error) {
        self.LogQorError(kSource, CString(L"CQorService::") + function, LOG_LEVEL_ERROR, message, error);
    };
    CQorServiceControlManager manager;
    manager.SetWriterLog(self.GetWriterLog());
    CQorError result = manager.Open(nullptr, SC_MANAGER_CONNECT | SC_MANAGER_LOCK);
    if (result.IsFailed()) {
        logError(L"Open SCM failed:", result);
        WriteErrorEvent(self, QOR_EVENT_SCM_CONNECT_FAILED, result);
        return result;
    }
    CQorScmService service;
    service.SetWriterLog(self.GetWriterLog());
    result = manager.OpenServiceW(self.GetServiceName().GetString(),
                                  (start ? SERVICE_START : SERVICE_STOP) | SERVICE_QUERY_STATUS, service);
    if (result.IsFailed()) {
        logError(L"OpenService failed -", result);
        WriteErrorEvent(self, QOR_EVENT_SERVICE_OPEN_FAILED, result);
        return result;
    }
    result = start ? service.Start(0, nullptr) : service.Stop();
    if (result.IsFailed()) {
        WriteErrorEvent(self, QOR_EVENT_SERVICE_DELETE_FAILED, result);
        logError(start ? L"StartService failed -" : L"StoptService failed -", result);
        return result;
    }
    text.Format(start ? L"Service '%s' was successfully Started!" : L"Service '%s' was successfully Stopped!",
                self.GetServiceName().GetString());
    self.LogDirect(kSource, CString(L"CQorService::") + function, LOG_LEVEL_INFO, text);
    return CQorErrorOKClass();
}
}  // namespace

CQorError CQorService::StartServiceW()
{
    return StartOrStop(*this, true);
}

CQorError CQorService::StopService()
{
    return StartOrStop(*this, false);
}

CQorError CQorService::ConfigureService()
{
    return CQorError(static_cast<LONG>(E_NOTIMPL));
}

CString CQorService::GetHelpString()
{
    CString text;
    text.Format(L"Service: '%s' usage:\r\n"
                L"\r\n"
                L"- Register service:   \t [-i | -Install | -Service | -RegService]\r\n"
                L"- Unregister service: \t [-u | -Uninstall | -Remove | -UnregService]\r\n"
                L"- Silent Mode (reg/unreg): \t [-s | -Silent]\r\n"
                L"- Display this information:  \t [-? | -Help]",
                m_strServiceName.GetString());
    return text;
}

void CQorService::ShowHelp()
{
    const CString text = GetHelpString();
    if (!text.IsEmpty())
        ::AfxMessageBox(text, MB_ICONINFORMATION);
}
