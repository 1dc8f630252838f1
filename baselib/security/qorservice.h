#pragma once
// CQorService: the base from which a program becomes a system service. A
// derived class supplies the work through hooks (initialise, run, run in
// debug mode, finalise, a once-a-second loop step, reactions to controls);
// the base registers the control handler, reports the status at every step,
// runs a one-second supervision loop that notices stop, pause and resume,
// writes event-log entries and runs a processor thread that follows clock
// and time-zone changes for logging. One service object exists per process.
//
// Here the service manager is systemd (scmapi.h): Run hands the process to
// the dispatcher of a Type=notify unit, Install writes the unit file. There
// is no elevation: a command refused for lack of rights answers "access
// denied" like any other failure.
//
// CQorServiceCommandLineInfo: what the program's switches ask this run to do.
#include <atomic>
#include <memory>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qoreventlogsource.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/security/scmapi.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/wintypes.h"

class CQorServiceProcessor;

class CQorServiceCommandLineInfo
{
public:
    enum Command {
        CMD_RUN = 0,
        CMD_INSTALL = 1,
        CMD_UNINSTALL = 2,
        CMD_DEBUG = 3,
        CMD_HELP = 4,
        CMD_START = 5,
        CMD_STOP = 6,
        CMD_CONFIGURE = 7,
    };

    CQorServiceCommandLineInfo() = default;
    virtual ~CQorServiceCommandLineInfo();

    // Records the parameter (a switch as "/" + text) and applies the switch.
    virtual void ParseParam(const wchar_t* param, BOOL isSwitch, BOOL isLast);
    // The recorded arguments joined as one command line.
    CString GetCommandLineW() const;

    int m_nShellCommand = CMD_RUN;
    BOOL m_bSilent = FALSE;
    CArray<CString> m_arguments;
};

class CQorService : public CLogWriter, public CQorEventLogSourceWriter
{
public:
    CQorService(const CString& serviceName, const CString& displayName);
    // Does not stop a running service; ends the processor thread.
    ~CQorService() override;
    CQorService(const CQorService&) = delete;
    CQorService& operator=(const CQorService&) = delete;

    CQorError ReportStatusToSCM(DWORD state, DWORD win32ExitCode, DWORD specificExitCode, DWORD checkPoint,
                                DWORD waitHint);
    CQorError ReportStatusToSCM() { return ReportStatusToSCM(m_dwCurrentState, 0, 0, 0, 0); }
    CQorError RegisterCtrlHandler();

    static void _ServiceMain(DWORD argc, LPWSTR* argv);
    static void _ServiceCtrlHandler(DWORD control);

    // The process's arguments after the program name, switch by switch.
    virtual void ParseCommandLine(CQorServiceCommandLineInfo& info);
    virtual CQorError ProcessShellCommand(CQorServiceCommandLineInfo& info);
    virtual void ServiceCtrlHandler(DWORD control);
    virtual void ServiceMain(DWORD argc, LPWSTR* argv);
    virtual void ServiceLoop() {}
    virtual void OnStop();
    virtual void OnPause();
    virtual void OnContinue();
    virtual void OnInterrogate();
    virtual void OnShutdown();
    virtual void OnUserDefinedRequest(DWORD control);
    virtual CQorError Run();
    virtual CQorError Install();
    virtual CQorError StartServiceW();
    virtual CQorError StopService();
    virtual CQorError ConfigureService();
    virtual CQorError Uninstall();
    virtual void Debug();
    virtual void ShowHelp();
    virtual CString GetHelpString();
    virtual BOOL InitializeService();
    virtual BOOL FinalizeService();
    virtual void RunDebugService();
    virtual BOOL RunNormalService();

    const CString& GetServiceName() const { return m_strServiceName; }
    const CString& GetDisplayName() const { return m_strDisplayName; }
    const CString& GetDescription() const { return m_strDescription; }
    DWORD GetControlsAccepted() const { return m_dwControlsAccepted; }
    DWORD GetCurrentState() const { return m_dwCurrentState; }
    BOOL IsStopRequested() const { return m_bStopRequested.load(); }
    BOOL IsPaused() const { return m_bPaused.load(); }

    // The service of this process (the last one constructed).
    static CQorService* sm_lpService;

protected:
    // Logs at the level with this class's source and "CQorService::" + function.
    void Log(const wchar_t* function, DWORD level, const CString& message) const;
    void LogError(const wchar_t* function, DWORD level, const CString& message, const CQorError& error) const;
    void WriteEvent(WORD type, DWORD eventId, const CString& text);
    // Message box or nothing, after an installation command.
    void ShowOutcome(const wchar_t* verb, const CQorError& outcome, CQorServiceCommandLineInfo& info);

    SERVICE_STATUS_HANDLE m_hServiceStatus = nullptr;
    DWORD m_dwControlsAccepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
    DWORD m_dwCurrentState = SERVICE_STOPPED;
    CString m_strServiceName;
    CString m_strDisplayName;
    CString m_strArguments;
    CString m_strDescription;
    DWORD m_dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    DWORD m_dwStartType = SERVICE_DEMAND_START;
    CCriticalSection m_csInstance;
    std::atomic<BOOL> m_bStopRequested{FALSE};
    std::atomic<BOOL> m_bPaused{FALSE};
    BOOL m_bDebugMode = FALSE;
    BOOL m_bSilent = FALSE;
    std::unique_ptr<CQorServiceProcessor> m_pProcessorThread;
    // A processor told to quit, joined when the service goes.
    std::unique_ptr<CQorServiceProcessor> m_pEndedProcessor;
};

// Event ids of the service's event-log entries.
inline constexpr DWORD QOR_EVENT_SERVICE_STARTED = 0x400203E9;
inline constexpr DWORD QOR_EVENT_SERVICE_INSTALLED = 0x400203EA;
inline constexpr DWORD QOR_EVENT_SERVICE_UNINSTALLED = 0x400203EB;
inline constexpr DWORD QOR_EVENT_SERVICE_STOPPED = 0x400203EC;
inline constexpr DWORD QOR_EVENT_SERVICE_PAUSED = 0x400203ED;
inline constexpr DWORD QOR_EVENT_SERVICE_CONTINUED = 0x400203EE;
inline constexpr DWORD QOR_EVENT_SERVICE_SHUTDOWN = 0x400203F3;
inline constexpr DWORD QOR_EVENT_SCM_CONNECT_FAILED = 0xC00203EF;
inline constexpr DWORD QOR_EVENT_SERVICE_OPEN_FAILED = 0xC00203F0;
inline constexpr DWORD QOR_EVENT_SERVICE_DELETE_FAILED = 0xC00203F1;
