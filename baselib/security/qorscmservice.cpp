#include "baselib/security/qorscmservice.h"

#include <memory>
#include <vector>

#include "baselib/runtime/basiclogline.h"
#include "platform/lasterror.h"
#include "platform/winerror.h"

namespace {

const wchar_t kServiceSource[] = L"QorService";

CQorError LastError()
{
    const DWORD code = ::GetLastError();
    return CQorError(code != 0 ? code : static_cast<DWORD>(ERROR_GEN_FAILURE));
}

// The two-call pattern: ask for the size, then fill a new[] buffer that goes
// to the caller (kept by the caller also when the second call fails).
template <class Query>
CQorError TwoCallQuery(BYTE*& buffer, Query query)
{
    DWORD needed = 0;
    if (query(nullptr, 0, &needed))
        return CQorErrorOKClass();
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return LastError();
    buffer = new BYTE[needed];
    if (!query(buffer, needed, &needed))
        return LastError();
    return CQorErrorOKClass();
}

// One enumeration: a first call without a buffer, and on ERROR_MORE_DATA one
// more with a buffer of the size asked for. Every entry goes to the callback.
template <class EnumCall>
CQorError Enumerate(DWORD userValue, const QorEnumServicesCallback& callback, EnumCall call)
{
    DWORD needed = 0;
    DWORD returned = 0;
    if (call(nullptr, 0, &needed, &returned))
        return CQorErrorOKClass();
    if (::GetLastError() != ERROR_MORE_DATA)
        return LastError();
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
    auto* entries = reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.get());
    if (!call(entries, needed, &needed, &returned))
        return LastError();
    for (DWORD i = 0; i < returned; ++i)
        if (callback)
            callback(userValue, entries[i]);
    return CQorErrorOKClass();
}

}  // namespace

bool IsWin32Error(const CQorError& error, DWORD code)
{
    return error.IsWin32() && (static_cast<DWORD>(error.GetCode()) & 0xFFFFu) == code;
}

// ---- the manager ----

CQorServiceControlManager::CQorServiceControlManager()
{
    SetLogWriterName(L"CQorServiceControlManager");
}

CQorServiceControlManager::~CQorServiceControlManager()
{
    Unlock();
    Close();
}

CQorError CQorServiceControlManager::Failed(const wchar_t* operation, const wchar_t* message)
{
    const CQorError error = LastError();
    LogQorError(GetLogWriterName(), CString(L"CQorServiceControlManager::") + operation, LOG_LEVEL_ERROR, message,
                error);
    return error;
}

CQorError CQorServiceControlManager::Open(const wchar_t* machineName, DWORD desiredAccess)
{
    Close();
    m_hSCM = ::OpenSCManagerW(machineName, L"ServicesActive", desiredAccess);
    if (m_hSCM == nullptr)
        return Failed(L"Open", L"OpenSCManager failed -");
    return CQorErrorOKClass();
}

CQorError CQorServiceControlManager::Close()
{
    if (m_hSCM == nullptr)
        return CQorErrorOKClass();
    const BOOL closed = ::CloseServiceHandle(m_hSCM);
    m_hSCM = nullptr;
    return closed ? CQorError(CQorErrorOKClass()) : LastError();
}

BOOL CQorServiceControlManager::Attach(SC_HANDLE handle)
{
    if (m_hSCM != handle)
        Close();
    m_hSCM = handle;
    return TRUE;
}

SC_HANDLE CQorServiceControlManager::Detach()
{
    SC_HANDLE handle = m_hSCM;
    m_hSCM = nullptr;
    return handle;
}

CQorError CQorServiceControlManager::Lock()
{
    m_hLock = ::LockServiceDatabase(m_hSCM);
    if (m_hLock == nullptr)
        return Failed(L"Lock", L"LockServiceDatabase failed -");
    return CQorErrorOKClass();
}

CQorError CQorServiceControlManager::Unlock()
{
    if (m_hLock == nullptr)
        return CQorErrorOKClass();
    if (!::UnlockServiceDatabase(m_hLock))
        return Failed(L"Unlock", L"UnlockServiceDatabase failed -");
    m_hLock = nullptr;
    return CQorErrorOKClass();
}

CQorError CQorServiceControlManager::QueryLockStatus(QUERY_SERVICE_LOCK_STATUSW*& status)
{
    BYTE* buffer = nullptr;
    const CQorError result = TwoCallQuery(buffer, [this](BYTE* b, DWORD size, DWORD* needed) {
        return ::QueryServiceLockStatusW(m_hSCM, reinterpret_cast<QUERY_SERVICE_LOCK_STATUSW*>(b), size, needed);
    });
    if (buffer != nullptr)
        status = reinterpret_cast<QUERY_SERVICE_LOCK_STATUSW*>(buffer);
    if (result.IsFailed())
        LogQorError(GetLogWriterName(), L"CQorServiceControlManager::QueryLockStatus", LOG_LEVEL_ERROR,
                    L"QueryServiceLockStatus failed -", result);
    return result;
}

CQorError CQorServiceControlManager::EnumServices(DWORD serviceType, DWORD serviceState, DWORD userValue,
                                                  const QorEnumServicesCallback& callback)
{
    DWORD resume = 0;
    const CQorError result =
        Enumerate(userValue, callback, [&](ENUM_SERVICE_STATUSW* entries, DWORD size, DWORD* needed, DWORD* count) {
            return ::EnumServicesStatusW(m_hSCM, serviceType, serviceState, entries, size, needed, count, &resume);
        });
    if (result.IsFailed())
        LogQorError(GetLogWriterName(), L"CQorServiceControlManager::EnumServices", LOG_LEVEL_ERROR,
                    L"EnumServicesStatus failed -", result);
    return result;
}

CQorError CQorServiceControlManager::OpenServiceW(const wchar_t* serviceName, DWORD desiredAccess,
                                                  CQorScmService& service)
{
    SC_HANDLE handle = ::OpenServiceW(m_hSCM, serviceName, desiredAccess);
    if (handle == nullptr)
        return Failed(L"OpenServiceW", L"OpenService failed -");
    service.Attach(handle);
    return CQorErrorOKClass();
}

// ---- one service ----

CQorScmService::CQorScmService()
{
    SetLogWriterName(L"CQorScmService");
}

CQorScmService::~CQorScmService()
{
    Close();
}

CQorError CQorScmService::Failed(const wchar_t* operation, const wchar_t* message)
{
    const CQorError error = LastError();
    LogQorError(kServiceSource, CString(L"CQorScmService::") + operation, LOG_LEVEL_ERROR, message, error);
    return error;
}

CQorError CQorScmService::ChangeConfig(DWORD serviceType, DWORD startType, DWORD errorControl,
                                       const wchar_t* binaryPathName, const wchar_t* loadOrderGroup, DWORD* tagId,
                                       const wchar_t* dependencies, const wchar_t* serviceStartName,
                                       const wchar_t* password, const wchar_t* displayName)
{
    if (!::ChangeServiceConfigW(m_hService, serviceType, startType, errorControl, binaryPathName, loadOrderGroup,
                                tagId, dependencies, serviceStartName, password, displayName))
        return Failed(L"ChangeConfig", L"ChangeServiceConfig failed -");
    return CQorErrorOKClass();
}

CQorError CQorScmService::Control(DWORD control)
{
    SERVICE_STATUS status{};
    if (!::ControlService(m_hService, control, &status))
        return Failed(L"Control", L"ControlService failed -");
    return CQorErrorOKClass();
}

CQorError CQorScmService::Stop()
{
    SERVICE_STATUS status{};
    if (::ControlService(m_hService, SERVICE_CONTROL_STOP, &status))
        return CQorErrorOKClass();
    if (::GetLastError() == QorScm::ERROR_SERVICE_NOT_ACTIVE)
        return CQorErrorOKClass();
    return Failed(L"Stop", L"ControlService failed -");
}

CQorError CQorScmService::Pause()
{
    return Control(SERVICE_CONTROL_PAUSE);
}

CQorError CQorScmService::Continue()
{
    return Control(SERVICE_CONTROL_CONTINUE);
}

CQorError CQorScmService::Interrogate()
{
    return Control(SERVICE_CONTROL_INTERROGATE);
}

CQorError CQorScmService::Start(DWORD argc, const wchar_t** argv)
{
    if (::StartServiceW(m_hService, argc, argv))
        return CQorErrorOKClass();
    if (::GetLastError() == QorScm::ERROR_SERVICE_ALREADY_RUNNING)
        return CQorErrorOKClass();
    return Failed(L"Start", L"StartService failed -");
}

CQorError CQorScmService::QueryStatus(SERVICE_STATUS* status)
{
    if (!::QueryServiceStatus(m_hService, status))
        return Failed(L"QueryStatus", L"QueryServiceStatus failed -");
    return CQorErrorOKClass();
}

CQorError CQorScmService::Accepts(DWORD bit, const wchar_t* operation, int& accepts)
{
    SERVICE_STATUS status{};
    const CQorError result = QueryStatus(&status);
    if (result.IsFailed()) {
        LogQorError(kServiceSource, CString(L"CQorScmService::") + operation, LOG_LEVEL_ERROR, L"QueryStatus failed -",
                    result);
        return result;
    }
    accepts = (status.dwControlsAccepted & bit) != 0 ? 1 : 0;
    return CQorErrorOKClass();
}

CQorError CQorScmService::AcceptStop(int& accepts)
{
    return Accepts(SERVICE_ACCEPT_STOP, L"AcceptStop", accepts);
}

CQorError CQorScmService::AcceptPauseContinue(int& accepts)
{
    return Accepts(SERVICE_ACCEPT_PAUSE_CONTINUE, L"AcceptPauseContinue", accepts);
}

CQorError CQorScmService::AcceptShutdown(int& accepts)
{
    return Accepts(SERVICE_ACCEPT_SHUTDOWN, L"AcceptShutdown", accepts);
}

CQorError CQorScmService::QueryConfig(QUERY_SERVICE_CONFIGW*& config)
{
    BYTE* buffer = nullptr;
    const CQorError result = TwoCallQuery(buffer, [this](BYTE* b, DWORD size, DWORD* needed) {
        return ::QueryServiceConfigW(m_hService, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(b), size, needed);
    });
    if (buffer != nullptr)
        config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer);
    if (result.IsFailed())
        LogQorError(kServiceSource, L"CQorScmService::QueryConfig", LOG_LEVEL_ERROR, L"QueryServiceConfig failed -",
                    result);
    return result;
}

CQorError CQorScmService::QueryConfigDescription(CString& description)
{
    BYTE* buffer = nullptr;
    const CQorError result = TwoCallQuery(buffer, [this](BYTE* b, DWORD size, DWORD* needed) {
        return ::QueryServiceConfig2W(m_hService, SERVICE_CONFIG_DESCRIPTION, b, size, needed);
    });
    std::unique_ptr<BYTE[]> owned(buffer);
    if (result.IsFailed()) {
        LogQorError(kServiceSource, L"CQorScmService::QueryConfigDescription", LOG_LEVEL_ERROR,
                    L"QueryServiceConfig2 failed -", result);
        return result;
    }
    const auto* info = reinterpret_cast<const SERVICE_DESCRIPTIONW*>(buffer);
    description = (info != nullptr && info->lpDescription != nullptr) ? CString(info->lpDescription) : CString();
    return CQorErrorOKClass();
}

CQorError CQorScmService::Create(CQorServiceControlManager& manager, const wchar_t* serviceName,
                                 const wchar_t* displayName, DWORD desiredAccess, DWORD serviceType, DWORD startType,
                                 DWORD errorControl, const wchar_t* binaryPathName, const wchar_t* loadOrderGroup,
                                 DWORD* tagId, const wchar_t* dependencies, const wchar_t* serviceStartName,
                                 const wchar_t* password)
{
    Close();
    m_hService = ::CreateServiceW(manager, serviceName, displayName, desiredAccess, serviceType, startType,
                                  errorControl, binaryPathName, loadOrderGroup, tagId, dependencies, serviceStartName,
                                  password);
    if (m_hService != nullptr)
        return CQorErrorOKClass();
    if (::GetLastError() != QorScm::ERROR_SERVICE_EXISTS)
        return Failed(L"Create", L"CreateService failed -");
    LogDirect(kServiceSource, L"CQorScmService::Create", LOG_LEVEL_INFO,
              L"Attempt to create an existing service, try to open it!");
    m_hService = ::OpenServiceW(manager, serviceName, desiredAccess);
    if (m_hService == nullptr)
        return Failed(L"Create", L"OpenService failed -");
    return CQorErrorOKClass();
}

CQorError CQorScmService::OpenServiceW(CQorServiceControlManager& manager, const wchar_t* serviceName,
                                       DWORD desiredAccess)
{
    Close();
    m_hService = ::OpenServiceW(manager, serviceName, desiredAccess);
    if (m_hService == nullptr)
        return Failed(L"OpenServiceW", L"OpenService failed -");
    return CQorErrorOKClass();
}

CQorError CQorScmService::Delete()
{
    if (!::DeleteService(m_hService))
        return Failed(L"Delete", L"DeleteService failed -");
    return CQorErrorOKClass();
}

CQorError CQorScmService::SetObjectSecurity(DWORD securityInformation, void* securityDescriptor)
{
    if (!::SetServiceObjectSecurity(m_hService, securityInformation, securityDescriptor))
        return Failed(L"SetObjectSecurity", L"SetServiceObjectSecurity failed -");
    return CQorErrorOKClass();
}

CQorError CQorScmService::QueryObjectSecurity(DWORD securityInformation, void*& securityDescriptor)
{
    BYTE* buffer = nullptr;
    const CQorError result = TwoCallQuery(buffer, [&](BYTE* b, DWORD size, DWORD* needed) {
        return ::QueryServiceObjectSecurity(m_hService, securityInformation, b, size, needed);
    });
    if (buffer != nullptr)
        securityDescriptor = buffer;
    if (result.IsFailed())
        LogQorError(kServiceSource, L"CQorScmService::QueryObjectSecurity", LOG_LEVEL_ERROR,
                    L"QueryServiceObjectSecurity failed -", result);
    return result;
}

CQorError CQorScmService::EnumDependents(DWORD serviceState, DWORD userValue, const QorEnumServicesCallback& callback)
{
    const CQorError result =
        Enumerate(userValue, callback, [&](ENUM_SERVICE_STATUSW* entries, DWORD size, DWORD* needed, DWORD* count) {
            return ::EnumDependentServicesW(m_hService, serviceState, entries, size, needed, count);
        });
    if (result.IsFailed())
        LogQorError(kServiceSource, L"CQorScmService::EnumDependents", LOG_LEVEL_ERROR,
                    L"EnumDependentServices failed -", result);
    return result;
}

void CQorScmService::Close()
{
    if (m_hService != nullptr) {
        ::CloseServiceHandle(m_hService);
        m_hService = nullptr;
    }
}

BOOL CQorScmService::Attach(SC_HANDLE handle)
{
    if (m_hService != handle)
        Close();
    m_hService = handle;
    return TRUE;
}

SC_HANDLE CQorScmService::Detach()
{
    SC_HANDLE handle = m_hService;
    m_hService = nullptr;
    return handle;
}
