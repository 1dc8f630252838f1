#include "autoupdate/client/updater.h"

#include <mutex>

#include "autoupdate/client/qorappupdatemng.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/sysinfo/appversion.h"
#include "corevalues/services/qorlog.h"
#include "netlink/socket/wsamanager.h"

int CUpdater::m_bInit = 0;

namespace {

constexpr DWORD kWaitMs = 20000;

// The processor the entry made for the client (empty when the program gave
// one).
boost::intrusive_ptr<CCommandProcessorBase>& OwnProcessor()
{
    static boost::intrusive_ptr<CCommandProcessorBase> processor;
    return processor;
}

}  // namespace

int CUpdater::InitInstance(int logSetting1, int logSetting2, const boost::intrusive_ptr<CQorLog>& givenLog,
                           const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    if (m_bInit)
        return 1;
    m_bInit = 1;
    boost::intrusive_ptr<CQorLog> log = givenLog;
    if (!log) {
        log = new CQorLog(logSetting1, 0, logSetting2, false);
        CCurrentAppVersion& version = CCurrentAppVersion::GetInstance();
        CString folder = version.GetCurrentUserSettingsPath();
        if (!folder.IsEmpty() && folder.Right(1) != L"/" && folder.Right(1) != L"\\")
            folder += L"/";
        folder += L"LOGS";
        log->LogInit(folder, version.GetModuleName(), 1, 7, 0xFFFFFFFF);
    }
    if (!CWSAManager::IsCreated()) {
        CWSAManager& manager = CWSAManager::GetInstance();
        manager.SetWriterLog(log.get());
        CQorError started;
        if (!manager.IsUp())
            started = manager.StartProcessor(kWaitMs);
        log->LogDirect(CString(L"QorUpdater"), CString(L"CUpdater::InitInstance"), started.IsFailed() ? 4 : 1,
                       CString(started.IsFailed() ? L"Failed to start WSAManager" : L"WSAManager started"));
    }
    {
        std::lock_guard<std::recursive_mutex> guard(CQorAppUpdateMng::InstanceLock());
        const bool existed = CQorAppUpdateMng::IsCreated() != 0;
        CQorAppUpdateMng& client = CQorAppUpdateMng::GetInstance();
        // A client left by an earlier ExitInstance has no processor and no
        // log any more: it is wired again like a new one.
        if (!existed || client.GetCommandProcessor() == nullptr) {
            client.SetWriterLog(log.get());
            client.InitInstance();
            boost::intrusive_ptr<CCommandProcessorBase> target = processor;
            if (!target) {
                boost::intrusive_ptr<CCommandProcessor> own(new CCommandProcessor(0, L"QorUpdateClient"));
                if (own->StartProcessor(kWaitMs).IsFailed())
                    log->LogDirect(CString(L"QorUpdater"), CString(L"CUpdater::InitInstance"), 4,
                                   CString(L"Failed to start the update client's processor"));
                OwnProcessor() = own;
                target = own;
            }
            client.SetCommandProcessor(target);
        }
    }
    return 1;
}

int CUpdater::ExitInstance()
{
    if (!m_bInit)
        return 0;
    m_bInit = 0;
    const bool client = CQorAppUpdateMng::IsCreated() != 0;
    if (client)
        CQorAppUpdateMng::GetInstance().ExitInstance();
    if (boost::intrusive_ptr<CCommandProcessorBase> own = std::move(OwnProcessor())) {
        OwnProcessor() = nullptr;
        own->StopProcessor(kWaitMs);
    }
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated()) {
        manager->StopProcessor(kWaitMs);
        manager->SetWriterLog(nullptr);
    }
    if (client) {
        CQorAppUpdateMng& instance = CQorAppUpdateMng::GetInstance();
        instance.SetCommandProcessor(nullptr);
        instance.SetWriterLog(nullptr);
    }
    return 1;
}
