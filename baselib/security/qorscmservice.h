#pragma once
// CQorServiceControlManager and CQorScmService: thin owners of a connection
// to the service manager (and its database lock) and of one service handle.
// Each operation makes one call of scmapi.h, turns a failure into a
// CQorError from the thread's last error, logs it through the object's own
// log writer and returns it. Answers that mean "already in the wanted state"
// count as success.
#include <functional>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/security/scmapi.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorScmService;

// Called once per entry of an enumeration; the result is not looked at.
using QorEnumServicesCallback = std::function<BOOL(DWORD userValue, ENUM_SERVICE_STATUSW& entry)>;

class CQorServiceControlManager : public CLogWriter
{
public:
    CQorServiceControlManager();
    // Unlocks, then closes; results dropped.
    ~CQorServiceControlManager() override;
    CQorServiceControlManager(const CQorServiceControlManager&) = delete;
    CQorServiceControlManager& operator=(const CQorServiceControlManager&) = delete;

    operator SC_HANDLE() const { return m_hSCM; }

    CQorError Open(const wchar_t* machineName, DWORD desiredAccess);
    // Forgets the handle even when closing it fails; the failure is returned.
    CQorError Close();
    BOOL Attach(SC_HANDLE handle);
    SC_HANDLE Detach();
    CQorError Lock();
    CQorError Unlock();
    // The buffer is allocated with new[]; the caller frees it with delete[].
    CQorError QueryLockStatus(QUERY_SERVICE_LOCK_STATUSW*& status);
    CQorError EnumServices(DWORD serviceType, DWORD serviceState, DWORD userValue,
                           const QorEnumServicesCallback& callback);
    CQorError OpenServiceW(const wchar_t* serviceName, DWORD desiredAccess, CQorScmService& service);

    SC_LOCK GetLock() const { return m_hLock; }

private:
    CQorError Failed(const wchar_t* operation, const wchar_t* message);

    SC_HANDLE m_hSCM = nullptr;
    SC_LOCK m_hLock = nullptr;
};

class CQorScmService : public CLogWriter
{
public:
    CQorScmService();
    ~CQorScmService() override;
    CQorScmService(const CQorScmService&) = delete;
    CQorScmService& operator=(const CQorScmService&) = delete;

    operator SC_HANDLE() const { return m_hService; }

    CQorError ChangeConfig(DWORD serviceType, DWORD startType, DWORD errorControl, const wchar_t* binaryPathName,
                           const wchar_t* loadOrderGroup, DWORD* tagId, const wchar_t* dependencies,
                           const wchar_t* serviceStartName, const wchar_t* password, const wchar_t* displayName);
    CQorError Control(DWORD control);
    // A service that is not running counts as stopped.
    CQorError Stop();
    CQorError Pause();
    CQorError Continue();
    CQorError Interrogate();
    // A running service counts as started.
    CQorError Start(DWORD argc, const wchar_t** argv);
    CQorError QueryStatus(SERVICE_STATUS* status);
    CQorError AcceptStop(int& accepts);
    CQorError AcceptPauseContinue(int& accepts);
    CQorError AcceptShutdown(int& accepts);
    // The buffer is allocated with new[]; the caller frees it with delete[].
    CQorError QueryConfig(QUERY_SERVICE_CONFIGW*& config);
    CQorError QueryConfigDescription(CString& description);
    // An existing service is opened instead and counts as success.
    CQorError Create(CQorServiceControlManager& manager, const wchar_t* serviceName, const wchar_t* displayName,
                     DWORD desiredAccess, DWORD serviceType, DWORD startType, DWORD errorControl,
                     const wchar_t* binaryPathName, const wchar_t* loadOrderGroup, DWORD* tagId,
                     const wchar_t* dependencies, const wchar_t* serviceStartName, const wchar_t* password);
    CQorError OpenServiceW(CQorServiceControlManager& manager, const wchar_t* serviceName, DWORD desiredAccess);
    CQorError Delete();
    CQorError SetObjectSecurity(DWORD securityInformation, void* securityDescriptor);
    CQorError QueryObjectSecurity(DWORD securityInformation, void*& securityDescriptor);
    CQorError EnumDependents(DWORD serviceState, DWORD userValue, const QorEnumServicesCallback& callback);
    void Close();
    BOOL Attach(SC_HANDLE handle);
    SC_HANDLE Detach();

private:
    CQorError Failed(const wchar_t* operation, const wchar_t* message);
    CQorError Accepts(DWORD bit, const wchar_t* operation, int& accepts);

    SC_HANDLE m_hService = nullptr;
};

// Whether a failure is the Win32 error `code`.
bool IsWin32Error(const CQorError& error, DWORD code);
