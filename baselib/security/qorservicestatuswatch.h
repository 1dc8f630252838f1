#pragma once
// A process-wide watcher that tells windows when a service changes state.
// A caller names a service and a window; the watcher opens the service and,
// whenever its state differs from the last one seen, posts the registered
// message "WM_SERVICE_STATUS_CHANGE_MSG" to that window with wParam 0 and a
// CQorScmServiceDescription* as lParam that carries one reference owned by
// the message: the receiver reads the name and the state and releases it
// (DecRefCount) exactly once.
//
// Here the manager offers no status-change call-back, so the watcher polls
// every watched service (every 5 seconds). The message number comes from
// GetServiceStatusChangeMessage (qorconstants.h). All bookkeeping runs on the
// watcher's own command-processor thread.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/runtime/referencecount.h"
#include "baselib/runtime/timer.h"
#include "baselib/security/qorscmservice.h"
#include "platform/msgqueue.h"
#include "platform/sync.h"

class CQorScmServiceDescription : public CReferenceCount, public CLogWriter
{
public:
    CQorScmServiceDescription(const CString& serviceName, HWND notify);
    ~CQorScmServiceDescription() override;

    const CString& GetServiceName() const { return m_strServiceName; }
    HWND GetHWndNotify() const { return m_hWndNotify; }
    SC_HANDLE GetSC_HANDLE() const { return m_service; }
    SERVICE_NOTIFY_2W* GetSERVICE_NOTIFY() { return &m_notify; }
    DWORD GetCurrentState() const { return m_notify.ServiceStatus.dwCurrentState; }
    void SetCurrentState(DWORD state) { m_notify.ServiceStatus.dwCurrentState = state; }

    // Opens the service for status queries.
    CQorError InitNotifyServiceStatusChange();
    // The current state; 0 when it cannot be read.
    DWORD QueryServiceStatusEx();

private:
    CString m_strServiceName;
    HWND m_hWndNotify;
    CQorScmService m_service;
    SERVICE_NOTIFY_2W m_notify{};
};

class CQorNotifyServiceStatusChange : public CCommandTarget, public CLogWriter
{
public:
    static constexpr UINT CMD_NOTIFY = 2000001;

    static CQorNotifyServiceStatusChange& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    // Starts the processor thread; TRUE when it runs.
    BOOL InitInstance();
    // Stops the processor and forgets every watch.
    void ExitIstance();
    // From any thread: with a window, watch the service for it; with a null
    // window, end the watch of that service.
    void NotifyServiceStatusChange2(const CString& serviceName, HWND window);

    // How often the watched services are polled (5000 ms).
    void SetPollInterval(DWORD milliseconds) { m_dwPollMs = milliseconds; }
    // The number of watches (for diagnostics; read on the processor thread
    // or after it has stopped).
    size_t GetWatchCount() const;

    ~CQorNotifyServiceStatusChange() override;

protected:
    CQorNotifyServiceStatusChange();
    void NotifyServiceStatusChangeW(const boost::intrusive_ptr<CQorScmServiceDescription>& description);
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    void OnPoolTimerElapsed();
    void StartPoolTimer();
    void StopPoolTimer();
    void Post(CQorScmServiceDescription* description);

private:
    boost::intrusive_ptr<CTimer> m_poolTimer;
    std::map<CString, boost::intrusive_ptr<CQorScmServiceDescription>> m_watches;
    mutable CCriticalSection m_csWatches;
    DWORD m_dwPollMs = 5000;

    static CQorNotifyServiceStatusChange* m_pInstance;
    static CCriticalSection m_csInstance;
};
