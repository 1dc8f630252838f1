#include "supervisor/datacache/recache.h"

#include <mutex>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/retryingload.h"

namespace qorCache {

namespace {

std::mutex g_hooksLock;
std::function<void()> g_exit;
std::function<void()> g_completed;

}  // namespace

void CRestRecache::SetExitFunction(std::function<void()> exit)
{
    std::lock_guard hold(g_hooksLock);
    g_exit = std::move(exit);
}

void CRestRecache::SetCompletedFunction(std::function<void()> completed)
{
    std::lock_guard hold(g_hooksLock);
    g_completed = std::move(completed);
}

std::vector<CRecacheStep> CRestRecache::Steps(CDataManager& cache, CQorDBConnection* db)
{
    using Progress = boost::intrusive_ptr<CQorTaskProgress>;
    return {
        {7103, L"Loading Projects", [&cache](const Progress& p) { return cache.m_arrProjects.LoadFromServer(p); },
         L"Failed loading projects"},
        {6006, L"Loading Agents", [&cache](const Progress& p) { return cache.LoadAgentsFromServer(p); },
         L"Failed loading agents"},
        {0, nullptr, [&cache, db](const Progress&) { return cache.CacheAgentsPersonalNumbers(db); }, nullptr},
        {5289, L"Loading Groups of Agents", [&cache](const Progress& p) { return cache.m_groups.LoadFromServer(p); },
         L"Failed loading Groups of Agents"},
        {7104, L"Loading Pauses", [&cache](const Progress& p) { return cache.m_pauses.LoadFromServer(p); },
         L"Failed loading Pauses"},
        {6008, L"Loading Queues", [&cache](const Progress& p) { return cache.m_arrQueues.LoadFromServer(p); },
         L"Failed loading Queues"},
        {0, L"Loading Queue Bindings",
         [&cache](const Progress& p) {
             // Who serves which queue: the tree, the lists and the binding
             // editors expand group bindings through the cached groups.
             CBindingsManager& bindings = CBindingsManager::GetInstance();
             bindings.SetGroups(&cache.m_groups);
             qorCache::CRetryingRestLoad load(L"v1/queues/-1/bindings",
                                              [&bindings](const JSONVALUE& body) { return bindings.LoadFromJson(body, -1); }, p);
             return load.Run() == qorCache::RetryOutcome::Loaded;
         },
         L"Failed loading Queue Bindings"},
        {0, L"Loading Agents Rights", [&cache](const Progress& p) { return cache.m_agentRights.LoadFromServer(p); },
         L"Failed loading agent rights"},
        {0, L"Loading Call Codes", [&cache](const Progress& p) { return cache.LoadAllCallCodes(p); },
         L"Failed loading Call Codes"},
        {0, L"Loading Tree Call Codes", [&cache](const Progress& p) { return cache.LoadAllTreeCallCodes(p); },
         L"Failed loading Tree Call Codes"},
        {0, L"Loading Call Codes Binding", [&cache](const Progress& p) { return cache.LoadAllCallCodeBindings(p); },
         L"Failed loading Call Codes Binding"},
        {0, L"Loading Shared Email Accounts",
         [&cache](const Progress& p) { return cache.m_sharedEmailAccounts.LoadObjects(p); },
         L"Failed loading shared email accounts"},
        {0, L"Loading Scheduled Tasks", [&cache](const Progress& p) { return cache.m_scheduledTasks.LoadObjects(p); },
         L"Failed loading scheduled tasks"},

    };
}

bool CRestRecache::Run(const std::vector<CRecacheStep>& steps, const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    const bool interactive = progress != nullptr;
    for (const CRecacheStep& step : steps) {
        if (interactive && step.name != nullptr) {
            const CString name = step.nameId != 0 ? CUtils::LoadStringFromResource(step.nameId, step.name) : CString(step.name);
            progress->OnPrepareTask(name, CString());
            progress->OnTaskStarted(100, 1);
        }
        if (step.load(progress))
            continue;
        if (interactive && step.failure == nullptr) {
            CZunLogger::GetInstance().LogDirect(CString(L"CSuperApp::RestRecache"), 4,
                                                CString(L"Failed on caching table \"PersonalNumbers\""));
            continue;
        }
        if (interactive && !progress->IsCancelled())
            ShowMessage(CString(step.failure), true);
        std::function<void()> exit;
        {
            std::lock_guard hold(g_hooksLock);
            exit = g_exit;
        }
        if (exit)
            exit();
        return false;
    }
    CDataManager::GetInstance().PostRefresh(-1);
    CDataManager::GetInstance().FixDataInconsistency();
    std::function<void()> completed;
    {
        std::lock_guard hold(g_hooksLock);
        completed = g_completed;
    }
    if (completed)
        completed();
    return true;
}

}  // namespace qorCache
