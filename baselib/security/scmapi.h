#pragma once
// The service control manager calls the service classes are written
// against, on systemd.
//
// Client side (OpenSCManagerW ... QueryServiceLockStatusW): a service named
// "Foo" is the unit "Foo.service". Runtime calls (start, stop, status, lists)
// go to systemd's manager over the system bus; installing, changing and
// deleting a service writes unit files in the unit folder (default
// /etc/systemd/system, QOR_SYSTEMD_UNIT_DIR or SetServiceUnitFolder replace
// it) and asks the manager to reload. Only unit files written here are ever
// changed or removed. Controls reach a service as signals: stop through the
// manager, pause SIGUSR1, continue SIGUSR2, user-defined code c (128..255)
// SIGRTMIN + (c - 128) as far as there are real-time signals.
//
// Service side (StartServiceCtrlDispatcherW, RegisterServiceCtrlHandlerW,
// SetServiceStatus): the unit is Type=notify; status reports go to the
// manager with sd_notify and the signals above come back as control codes.
//
// Every call sets the thread's last error as Windows does: 0 on success,
// else a Win32 code (no bus: RPC_S_SERVER_UNAVAILABLE; another computer or a
// password for the account: ERROR_NOT_SUPPORTED).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

struct SC_HANDLE__;
using SC_HANDLE = SC_HANDLE__*;
using SC_LOCK = void*;
struct SERVICE_STATUS_HANDLE__;
using SERVICE_STATUS_HANDLE = SERVICE_STATUS_HANDLE__*;

// Win32 codes of the service manager (kept apart so that they never clash
// with the platform's table).
namespace QorScm {
inline constexpr DWORD ERROR_INVALID_LEVEL = 124;
inline constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;
inline constexpr DWORD ERROR_SERVICE_DATABASE_LOCKED = 1055;
inline constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
inline constexpr DWORD ERROR_SERVICE_DISABLED = 1058;
inline constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr DWORD ERROR_FAILED_SERVICE_CONTROLLER_CONNECT = 1063;
inline constexpr DWORD ERROR_SERVICE_SPECIFIC_ERROR = 1066;
inline constexpr DWORD ERROR_INVALID_SERVICE_LOCK = 1071;
inline constexpr DWORD ERROR_SERVICE_EXISTS = 1073;
inline constexpr DWORD ERROR_SERVICE_NOT_IN_EXE = 1083;
inline constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;
inline constexpr DWORD ERROR_INVALID_STATE = 5023;
}  // namespace QorScm

// Access rights.
inline constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
inline constexpr DWORD SC_MANAGER_CREATE_SERVICE = 0x0002;
inline constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
inline constexpr DWORD SC_MANAGER_LOCK = 0x0008;
inline constexpr DWORD SC_MANAGER_QUERY_LOCK_STATUS = 0x0010;
inline constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
inline constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
inline constexpr DWORD SERVICE_CHANGE_CONFIG = 0x0002;
inline constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
inline constexpr DWORD SERVICE_ENUMERATE_DEPENDENTS = 0x0008;
inline constexpr DWORD SERVICE_START = 0x0010;
inline constexpr DWORD SERVICE_STOP = 0x0020;
inline constexpr DWORD SERVICE_PAUSE_CONTINUE = 0x0040;
inline constexpr DWORD SERVICE_INTERROGATE = 0x0080;
inline constexpr DWORD SERVICE_USER_DEFINED_CONTROL = 0x0100;
inline constexpr DWORD SERVICE_DELETE_ACCESS = 0x10000;  // DELETE
inline constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

// Types, start types, error control.
inline constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
inline constexpr DWORD SERVICE_WIN32_SHARE_PROCESS = 0x20;
inline constexpr DWORD SERVICE_WIN32 = 0x30;
inline constexpr DWORD SERVICE_AUTO_START = 2;
inline constexpr DWORD SERVICE_DEMAND_START = 3;
inline constexpr DWORD SERVICE_DISABLED = 4;
inline constexpr DWORD SERVICE_ERROR_IGNORE = 0;
inline constexpr DWORD SERVICE_ERROR_NORMAL = 1;
inline constexpr DWORD SERVICE_NO_CHANGE = 0xFFFFFFFF;

// States and enumeration filters.
inline constexpr DWORD SERVICE_STOPPED = 1;
inline constexpr DWORD SERVICE_START_PENDING = 2;
inline constexpr DWORD SERVICE_STOP_PENDING = 3;
inline constexpr DWORD SERVICE_RUNNING = 4;
inline constexpr DWORD SERVICE_CONTINUE_PENDING = 5;
inline constexpr DWORD SERVICE_PAUSE_PENDING = 6;
inline constexpr DWORD SERVICE_PAUSED = 7;
inline constexpr DWORD SERVICE_ACTIVE = 1;
inline constexpr DWORD SERVICE_INACTIVE = 2;
inline constexpr DWORD SERVICE_STATE_ALL = 3;

// Controls and what a service accepts.
inline constexpr DWORD SERVICE_CONTROL_STOP = 1;
inline constexpr DWORD SERVICE_CONTROL_PAUSE = 2;
inline constexpr DWORD SERVICE_CONTROL_CONTINUE = 3;
inline constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;
inline constexpr DWORD SERVICE_CONTROL_SHUTDOWN = 5;
inline constexpr DWORD SERVICE_ACCEPT_STOP = 1;
inline constexpr DWORD SERVICE_ACCEPT_PAUSE_CONTINUE = 2;
inline constexpr DWORD SERVICE_ACCEPT_SHUTDOWN = 4;

inline constexpr DWORD SERVICE_CONFIG_DESCRIPTION = 1;
inline constexpr int SC_STATUS_PROCESS_INFO = 0;
inline constexpr DWORD SERVICE_NOTIFY_STATUS_CHANGE = 2;
inline constexpr DWORD SERVICE_NOTIFY_STOPPED = 1;
inline constexpr DWORD SERVICE_NOTIFY_STOP_PENDING = 4;

struct SERVICE_STATUS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
};
using LPSERVICE_STATUS = SERVICE_STATUS*;

struct SERVICE_STATUS_PROCESS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
    DWORD dwProcessId;
    DWORD dwServiceFlags;
};

struct ENUM_SERVICE_STATUSW {
    LPWSTR lpServiceName;
    LPWSTR lpDisplayName;
    SERVICE_STATUS ServiceStatus;
};

struct QUERY_SERVICE_CONFIGW {
    DWORD dwServiceType;
    DWORD dwStartType;
    DWORD dwErrorControl;
    LPWSTR lpBinaryPathName;
    LPWSTR lpLoadOrderGroup;
    DWORD dwTagId;
    LPWSTR lpDependencies;
    LPWSTR lpServiceStartName;
    LPWSTR lpDisplayName;
};

struct SERVICE_DESCRIPTIONW {
    LPWSTR lpDescription;
};

struct QUERY_SERVICE_LOCK_STATUSW {
    DWORD fIsLocked;
    LPWSTR lpLockOwner;
    DWORD dwLockDuration;
};

using PFN_SC_NOTIFY_CALLBACK = void (*)(void* notifyRecord);
struct SERVICE_NOTIFY_2W {
    DWORD dwVersion;
    PFN_SC_NOTIFY_CALLBACK pfnNotifyCallback;
    void* pContext;
    DWORD dwNotificationStatus;
    SERVICE_STATUS_PROCESS ServiceStatus;
    DWORD dwNotificationTriggered;
    LPWSTR pszServiceNames;
};

using LPSERVICE_MAIN_FUNCTIONW = void (*)(DWORD argc, LPWSTR* argv);
using LPHANDLER_FUNCTION = void (*)(DWORD control);
struct SERVICE_TABLE_ENTRYW {
    LPWSTR lpServiceName;
    LPSERVICE_MAIN_FUNCTIONW lpServiceProc;
};

// ---- what the manager is reached through --------------------------------

// One unit as the manager describes it.
struct QorUnitInfo {
    std::string loadState;    // "loaded", "not-found", "masked", ...
    std::string activeState;  // "active", "inactive", "activating", ...
    std::string subState;
    std::string description;
    std::string fragmentPath;
    std::string unitFileState;  // "enabled", "disabled", "static", ...
    std::string statusText;     // the service's own STATUS= text
    DWORD mainPid = 0;
};

struct QorUnitListEntry {
    std::string name;
    std::string description;
    std::string activeState;
};

// The manager's bus interface. Every call answers a Win32 code (0 = done).
class IQorServiceBus
{
public:
    virtual ~IQorServiceBus();
    virtual DWORD LoadUnit(const std::string& unit, QorUnitInfo& info) = 0;
    virtual DWORD StartUnit(const std::string& unit) = 0;
    virtual DWORD StopUnit(const std::string& unit) = 0;
    virtual DWORD KillUnit(const std::string& unit, int signal) = 0;
    virtual DWORD ListUnits(std::vector<QorUnitListEntry>& units) = 0;
    virtual DWORD ListRequiredBy(const std::string& unit, std::vector<std::string>& units) = 0;
    virtual DWORD Reload() = 0;
    virtual DWORD EnableUnit(const std::string& unit, bool enable) = 0;
};

// Makes the bus connection of one manager handle; answers a Win32 code.
using QorServiceBusFactory = std::function<DWORD(std::shared_ptr<IQorServiceBus>& bus)>;
// Replaces the process-wide factory (an empty one restores the system bus)
// and returns the previous one.
QorServiceBusFactory SetServiceBusFactory(QorServiceBusFactory factory);
// The system bus through sd-bus.
DWORD OpenSystemdServiceBus(std::shared_ptr<IQorServiceBus>& bus);
// Maps an sd-bus error name or a negative errno to a Win32 code.
DWORD ServiceBusErrorToWin32(const char* errorName, int negativeErrno);

// The folder unit files are written to; an empty text restores the default.
void SetServiceUnitFolder(const CString& folder);
CString GetServiceUnitFolder();

// The unit's name for a service name; empty when the name cannot be a unit
// (only letters, digits and ":_.@-" are allowed, at most 200 characters).
std::string ServiceNameToUnit(const CString& serviceName);
// A Windows-form command line as systemd's ExecStart value: every argument
// double-quoted with '\\' and '"' escaped, '%' doubled to "%%" and '$' to
// "$$". False for an empty line, a relative program or a line break.
bool CommandLineToExecStart(const CString& commandLine, std::string& execStart);
// The inverse: the arguments of an ExecStart value joined as a Windows
// command line.
CString ExecStartToCommandLine(const std::string& execStart);

// The state, the controls accepted and the exit codes a service host reports
// in its status text; false for any other text.
bool ParseServiceStatusText(const std::string& text, SERVICE_STATUS& status);
std::string FormatServiceStatusText(const SERVICE_STATUS& status);

// ---- client calls ------------------------------------------------------
SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD desiredAccess);
BOOL CloseServiceHandle(SC_HANDLE handle);
SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD desiredAccess);
SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR serviceName, LPCWSTR displayName, DWORD desiredAccess,
                         DWORD serviceType, DWORD startType, DWORD errorControl, LPCWSTR binaryPathName,
                         LPCWSTR loadOrderGroup, LPDWORD tagId, LPCWSTR dependencies, LPCWSTR serviceStartName,
                         LPCWSTR password);
BOOL DeleteService(SC_HANDLE service);
BOOL StartServiceW(SC_HANDLE service, DWORD argc, LPCWSTR* argv);
BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status);
BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status);
BOOL QueryServiceStatusEx(SC_HANDLE service, int infoLevel, LPBYTE buffer, DWORD bufferSize, LPDWORD bytesNeeded);
BOOL QueryServiceConfigW(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config, DWORD bufferSize, LPDWORD bytesNeeded);
BOOL QueryServiceConfig2W(SC_HANDLE service, DWORD infoLevel, LPBYTE buffer, DWORD bufferSize, LPDWORD bytesNeeded);
BOOL ChangeServiceConfigW(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                          LPCWSTR binaryPathName, LPCWSTR loadOrderGroup, LPDWORD tagId, LPCWSTR dependencies,
                          LPCWSTR serviceStartName, LPCWSTR password, LPCWSTR displayName);
BOOL ChangeServiceConfig2W(SC_HANDLE service, DWORD infoLevel, LPVOID info);
BOOL EnumServicesStatusW(SC_HANDLE manager, DWORD serviceType, DWORD serviceState, ENUM_SERVICE_STATUSW* services,
                         DWORD bufferSize, LPDWORD bytesNeeded, LPDWORD servicesReturned, LPDWORD resumeHandle);
BOOL EnumDependentServicesW(SC_HANDLE service, DWORD serviceState, ENUM_SERVICE_STATUSW* services, DWORD bufferSize,
                            LPDWORD bytesNeeded, LPDWORD servicesReturned);
SC_LOCK LockServiceDatabase(SC_HANDLE manager);
BOOL UnlockServiceDatabase(SC_LOCK lock);
BOOL QueryServiceLockStatusW(SC_HANDLE manager, QUERY_SERVICE_LOCK_STATUSW* lockStatus, DWORD bufferSize,
                             LPDWORD bytesNeeded);
// Service security descriptors do not exist here: ERROR_NOT_SUPPORTED.
BOOL SetServiceObjectSecurity(SC_HANDLE service, DWORD securityInformation, void* securityDescriptor);
BOOL QueryServiceObjectSecurity(SC_HANDLE service, DWORD securityInformation, void* securityDescriptor,
                                DWORD bufferSize, LPDWORD bytesNeeded);

// ---- service side ------------------------------------------------------
// Runs the first entry's main function on a thread of its own and serves
// controls on the calling thread until that function has returned. Fails
// with ERROR_FAILED_SERVICE_CONTROLLER_CONNECT outside a notify unit (no
// NOTIFY_SOCKET), ERROR_SERVICE_ALREADY_RUNNING when a dispatcher runs.
BOOL StartServiceCtrlDispatcherW(const SERVICE_TABLE_ENTRYW* table);
// Only while the dispatcher runs and for its service's name, else
// ERROR_SERVICE_NOT_IN_EXE.
SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerW(LPCWSTR serviceName, LPHANDLER_FUNCTION handler);
BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, LPSERVICE_STATUS status);
// Hands a control code to the running dispatcher as a signal would (FALSE
// when none runs).
BOOL QorServicePostControl(DWORD control);
