#include "baselib/security/qorservicestatuswatch.h"

#include <cstdlib>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qormessageids.h"
#include "platform/lasterror.h"

// ---- one watched service ----

CQorScmServiceDescription::CQorScmServiceDescription(const CString& serviceName, HWND notify)
    : m_strServiceName(serviceName), m_hWndNotify(notify)
{
}

CQorScmServiceDescription::~CQorScmServiceDescription() = default;

CQorError CQorScmServiceDescription::InitNotifyServiceStatusChange()
{
    CQorServiceControlManager manager;
    manager.SetWriterLog(GetWriterLog());
    m_service.SetWriterLog(GetWriterLog());
    CQorError result = manager.Open(nullptr, SC_MANAGER_CONNECT | SC_MANAGER_LOCK);
    if (result.IsSuccess())
        result = m_service.OpenServiceW(manager, m_strServiceName.GetString(), SERVICE_QUERY_STATUS);
    m_notify = SERVICE_NOTIFY_2W{};
    m_notify.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
    m_notify.pContext = this;
    return result;
}

DWORD CQorScmServiceDescription::QueryServiceStatusEx()
{
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!::QueryServiceStatusEx(m_service, SC_STATUS_PROCESS_INFO, reinterpret_cast<LPBYTE>(&status), sizeof status,
                                &needed)) {
        CString text;
        text.Format(L"QueryServiceStatusEx failed (%d)", static_cast<int>(::GetLastError()));
        LogDirect(L"", L"CQorScmServiceDescription::QueryServiceStatusEx", LOG_LEVEL_ERROR, text);
        return 0;
    }
    return status.dwCurrentState;
}

// ---- the watcher ----

CQorNotifyServiceStatusChange* CQorNotifyServiceStatusChange::m_pInstance = nullptr;
CCriticalSection CQorNotifyServiceStatusChange::m_csInstance;

CQorNotifyServiceStatusChange::CQorNotifyServiceStatusChange() = default;

CQorNotifyServiceStatusChange::~CQorNotifyServiceStatusChange()
{
    StopPoolTimer();
    CSingleLock lock(&m_csWatches, TRUE);
    m_watches.clear();
}

CQorNotifyServiceStatusChange& CQorNotifyServiceStatusChange::GetInstance()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance == nullptr) {
        m_pInstance = new CQorNotifyServiceStatusChange;
        m_pInstance->IncRefCount();
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit(&CQorNotifyServiceStatusChange::DestroySingleton);
        }
    }
    return *m_pInstance;
}

BOOL CQorNotifyServiceStatusChange::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? TRUE : FALSE;
}

void CQorNotifyServiceStatusChange::DestroySingleton()
{
    CQorNotifyServiceStatusChange* instance = nullptr;
    {
        CSingleLock lock(&m_csInstance, TRUE);
        instance = m_pInstance;
        m_pInstance = nullptr;
    }
    if (instance != nullptr) {
        instance->ExitIstance();
        instance->DecRefCount();
    }
}

BOOL CQorNotifyServiceStatusChange::InitInstance()
{
    boost::intrusive_ptr<CCommandProcessorBase> processor(
        new CCommandProcessor(TRUE, L"CQorNotifyServiceStatusChange DataProcessor", INFINITE, TRUE));
    const CQorError started = processor->StartProcessor(2000);
    if (started.IsFailed()) {
        CString text;
        text.Format(L"StartProcessor failed: %s!", started.GetDisplayName().GetString());
        LogDirect(L"", L"CQorNotifyServiceStatusChange::InitInstance", LOG_LEVEL_ERROR, text);
        return FALSE;
    }
    SetCommandProcessor(processor);
    return TRUE;
}

void CQorNotifyServiceStatusChange::ExitIstance()
{
    if (CCommandProcessorBase* processor = GetCommandProcessor()) {
        const CQorError stopped = processor->StopProcessor(2000);
        if (stopped.IsFailed()) {
            CString text;
            text.Format(L"StopProcessor failed: %s!", stopped.GetDisplayName().GetString());
            LogDirect(L"", L"CQorNotifyServiceStatusChange::ExitIstance", LOG_LEVEL_ERROR, text);
        }
    }
    SetCommandProcessor(nullptr);
    StopPoolTimer();
    CSingleLock lock(&m_csWatches, TRUE);
    m_watches.clear();
}

size_t CQorNotifyServiceStatusChange::GetWatchCount() const
{
    CSingleLock lock(&m_csWatches, TRUE);
    return m_watches.size();
}

void CQorNotifyServiceStatusChange::NotifyServiceStatusChange2(const CString& serviceName, HWND window)
{
    boost::intrusive_ptr<CQorScmServiceDescription> description(new CQorScmServiceDescription(serviceName, window));
    description->SetWriterLog(GetWriterLog());
    // A payload of count 0 belongs to the command, also when the post fails.
    PostCommand(CMD_NOTIFY, new CGenericDataT<boost::intrusive_ptr<CQorScmServiceDescription>>(description));
}

BOOL CQorNotifyServiceStatusChange::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() == MMID_TIMER_ELLAPSED) {
        if (m_poolTimer && command->GetCommandData() == m_poolTimer.get())
            OnPoolTimerElapsed();
    } else if (command->GetCommandID() == CMD_NOTIFY) {
        auto* payload =
            dynamic_cast<CGenericDataT<boost::intrusive_ptr<CQorScmServiceDescription>>*>(command->GetCommandData());
        if (payload != nullptr)
            NotifyServiceStatusChangeW(payload->m_data);
    }
    return FALSE;
}

void CQorNotifyServiceStatusChange::NotifyServiceStatusChangeW(
    const boost::intrusive_ptr<CQorScmServiceDescription>& description)
{
    if (!description)
        return;
    CSingleLock lock(&m_csWatches, TRUE);
    if (description->GetHWndNotify() == nullptr) {
        m_watches.erase(description->GetServiceName());
        return;
    }
    if (description->InitNotifyServiceStatusChange().IsFailed())
        return;
    const auto existing = m_watches.find(description->GetServiceName());
    if (existing != m_watches.end() && existing->second->GetHWndNotify() == description->GetHWndNotify())
        return;
    // No call-back here: poll.
    const DWORD state = description->QueryServiceStatusEx();
    if (state == 0)
        return;
    description->SetCurrentState(state);
    m_watches[description->GetServiceName()] = description;
    StartPoolTimer();
}

void CQorNotifyServiceStatusChange::Post(CQorScmServiceDescription* description)
{
    description->IncRefCount();
    if (!::PostMessageW(description->GetHWndNotify(), GetServiceStatusChangeMessage(), 0,
                        reinterpret_cast<LPARAM>(description)))
        description->DecRefCount();
}

void CQorNotifyServiceStatusChange::OnPoolTimerElapsed()
{
    StopPoolTimer();
    {
        CSingleLock lock(&m_csWatches, TRUE);
        for (auto& [name, description] : m_watches) {
            const DWORD state = description->QueryServiceStatusEx();
            if (state != description->GetCurrentState()) {
                description->SetCurrentState(state);
                Post(description.get());
            }
        }
    }
    StartPoolTimer();
}

void CQorNotifyServiceStatusChange::StartPoolTimer()
{
    if (StartQorTimer(m_poolTimer, m_dwPollMs, 0, this, 0).IsFailed())
        LogDirect(L"CQorNotifyServiceStatusChange", L"CQorNotifyServiceStatusChange::StartPoolTimer",
                  LOG_LEVEL_ERROR, L"Failed to start pool timer!!!");
}

void CQorNotifyServiceStatusChange::StopPoolTimer()
{
    StopQorTimer(m_poolTimer, true);
}
