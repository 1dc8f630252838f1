#include "supervisor/datacache/datamanager.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <cstdlib>
#include <mutex>

#include "corevalues/services/zunlogger.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "corevalues/services/qortaskprogress.h"
#include "platform/timeutil.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "supervisor/datacache/agentinfo.h"
#include "sharedcore/framework/jsonconversion.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/retryingload.h"
#include "supervisor/datacache/cacherest.h"

namespace {

std::mutex g_instanceLock;
std::atomic<CDataManager*> g_instance{nullptr};

void ReleaseInstance()
{
    std::lock_guard hold(g_instanceLock);
    if (CDataManager* instance = g_instance.exchange(nullptr))
        instance->DecRefCount();
}

}  // namespace

CDataItem::CDataItem()
{
    CDataManager::GetInstance().AddDataItem(this);
}

CDataItem::~CDataItem()
{
    if (CDataManager* instance = g_instance.load())
        instance->RemoveDataItem(this);
}

CDataManager& CDataManager::GetInstance()
{
    if (CDataManager* instance = g_instance.load())
        return *instance;
    std::lock_guard hold(g_instanceLock);
    if (g_instance.load() == nullptr) {
        auto* instance = new CDataManager();
        instance->IncRefCount();
        g_instance.store(instance);
        std::atexit(ReleaseInstance);
    }
    return *g_instance.load();
}

CDataManager::CDataManager()
{
    // The queue bindings expand groups through this cache's groups and
    // count only agents it holds that are not deleted.
    CBindingsManager& bindings = CBindingsManager::GetInstance();
    bindings.SetGroups(&m_groups);
    bindings.SetAgentUsable([this](int agentId) {
        CAgentPtr agent = m_arrAgents.GetItemByID(agentId);
        return agent && !agent->IsDeleted();
    });
}

namespace {

void RemoveQueueBindingsOf(const T_BindingEntity& entity)
{
    if (auto container = CBindingsManager::GetInstance().GetBindingsContainer())
        container->RemoveAllBindings(entity);
}

}  // namespace

CDataManager::~CDataManager()
{
    if (m_receiver != nullptr && ::IsWindow(m_receiver))
        ::SetWindowLongPtr(m_receiver, GWLP_USERDATA, 0);
}

std::uint32_t CDataManager::GetChangeStamp(int kind) const
{
    if (kind < DATA_STAMP_AGENTS || kind > DATA_STAMP_CALLCODEBINDINGS)
        return 0;
    return m_stamps[kind].load();
}

void CDataManager::Touch(int kind)
{
    if (kind < DATA_STAMP_AGENTS || kind > DATA_STAMP_CALLCODEBINDINGS)
        return;
    if (kind >= DATA_STAMP_CALLCODES) {
        // Tick counts of the last change; never the same value twice in a row.
        std::uint32_t now = ::GetTickCount();
        std::uint32_t last = m_stamps[kind].load();
        m_stamps[kind].store(now == last ? now + 1 : now);
        return;
    }
    ++m_stamps[kind];
}

void CDataManager::PostRefresh(int kind)
{
    if (qorCache::GetUiProcessor() && !qorCache::IsUiThread()) {
        boost::intrusive_ptr<CDataManager> self(this);
        qorCache::RunOnUiThread([self, kind] { self->PostRefresh(kind); });
        return;
    }
    RunRefresh(kind);
}

void CDataManager::RunRefresh(int kind)
{
    switch (kind) {
    case DATA_REFRESH_ALL:
        ++m_fullRefreshes;
        RefreshProjects();
        Touch(DATA_STAMP_AGENTS);
        Touch(DATA_STAMP_QUEUES);
        Touch(DATA_STAMP_GROUPS);
        Touch(DATA_STAMP_PROJECTS);
        EnsureReceiverWindow();
        if (m_receiver != nullptr)
            ::PostMessage(m_receiver, WMU_DATAMANAGER_REFRESH, 0, 0);
        break;
    case DATA_REFRESH_AGENTS:
        RefreshAgents();
        Touch(DATA_STAMP_AGENTS);
        break;
    case DATA_REFRESH_QUEUES:
        RefreshVisibleQueues();
        Touch(DATA_STAMP_QUEUES);
        break;
    case DATA_REFRESH_GROUPS:
        RefreshGroups(m_visibleGroups);
        Touch(DATA_STAMP_GROUPS);
        break;
    default:
        break;
    }
}

void CDataManager::RefreshVisibleQueues()
{
    m_arrQueues.CopyVisibleTo(m_arrVisibleQueues, [this](int project) { return m_arrSelectedProjects.exists(project); });
}

void CDataManager::EnsureReceiverWindow()
{
    if (m_receiver != nullptr || m_receiverFailed)
        return;
    if (m_mainWindow != nullptr && ::IsWindow(m_mainWindow)) {
        platform::WindowInit init;
        init.className = L"CDataManagerWnd";
        init.proc = &CDataManager::ReceiverProc;
        init.parent = m_mainWindow;
        init.controlId = DATAMANAGER_RECEIVER_ID;
        init.style = 0x40000000;  // WS_CHILD, hidden
        init.userData = reinterpret_cast<LONG_PTR>(this);
        m_receiver = platform::CreateWindowEntry(init);
    } else {
        m_receiver = platform::CreateMessageWindow(&CDataManager::ReceiverProc, reinterpret_cast<LONG_PTR>(this));
    }
    if (m_receiver == nullptr) {
        m_receiverFailed = true;
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::PostRefresh"), 4,
                                            CString(L"Fail to create receiver wnd"));
    }
}

LRESULT CDataManager::ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WMU_DATAMANAGER_REFRESH) {
        if (auto* self = reinterpret_cast<CDataManager*>(::GetWindowLongPtr(window, GWLP_USERDATA)))
            self->NotifyDataItems();
        return 1;
    }
    (void)wParam;
    (void)lParam;
    return 0;
}

void CDataManager::AddDataItem(CDataItem* item)
{
    m_vecDataItems.push_back(item);
}

void CDataManager::RemoveDataItem(CDataItem* item)
{
    auto it = std::find(m_vecDataItems.begin(), m_vecDataItems.end(), item);
    if (it != m_vecDataItems.end())
        m_vecDataItems.erase(it);
}

void CDataManager::NotifyDataItems()
{
    // The list as it stands when the walk begins; an item that goes away
    // during the walk is skipped, one that comes is told next time.
    const std::vector<CDataItem*> items = m_vecDataItems;
    for (CDataItem* item : items)
        if (std::find(m_vecDataItems.begin(), m_vecDataItems.end(), item) != m_vecDataItems.end())
            item->OnDataRefresh();
}

bool CDataManager::LoadAgentsFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    if (!m_arrAgents.LoadAgents(progress))
        return false;
    for (const auto& info : TakeParkedAgentInfos())
        qorCache::ApplyAgentInfo(info);
    return true;
}

bool CDataManager::CacheAgentsPersonalNumbers(CQorDBConnection* db)
{
    if (m_arrAgents.IsEmpty())
        return true;
    if (db == nullptr)
        return false;
    boost::intrusive_ptr<CQorDBRead> read =
        db->CreateDBRead(CString(L"SELECT AgentID, PhoneNumber FROM PersonalNumbers ORDER BY AgentID"), CString(), 0);
    if (!read)
        return false;
    std::unordered_map<int, std::vector<CString>> numbers;
    CQorError e = read->Execute(nullptr, INT_MAX, 0);
    while (e.IsSuccess() && !read->IsEndOfData()) {
        CString id;
        CString number;
        int null = 0;
        e = read->GetFieldValue(0, id, null);
        if (e.IsSuccess())
            e = read->GetFieldValue(1, number, null);
        const int agentId = static_cast<int>(std::wcstol(id.GetString(), nullptr, 10));
        if (e.IsSuccess() && !null && agentId > 0 && !number.IsEmpty())
            numbers[agentId].push_back(number);
        if (e.IsSuccess())
            e = read->MoveNextNoEOF();
    }
    read->Close();
    if (e.IsFailed())
        return false;
    m_arrAgents.ForEach([&](const CAgentPtr& agent) {
        auto it = numbers.find(agent->GetID());
        agent->SetPersonalNumberList(it != numbers.end() ? it->second : std::vector<CString>());
    });
    return true;
}


void CDataManager::ParkAgentInfo(const boost::intrusive_ptr<CAgentInfoMsg>& info)
{
    if (info)
        m_mapPendingAgentInfo[info->m_nAgentID] = info;
}

std::vector<boost::intrusive_ptr<CAgentInfoMsg>> CDataManager::TakeParkedAgentInfos()
{
    std::vector<boost::intrusive_ptr<CAgentInfoMsg>> infos;
    infos.reserve(m_mapPendingAgentInfo.size());
    for (auto& [id, info] : m_mapPendingAgentInfo)
        infos.push_back(std::move(info));
    m_mapPendingAgentInfo.clear();
    return infos;
}

namespace {

void LogLoadFailure(const wchar_t* source, const wchar_t* format, const CString& url)
{
    CString text;
    text.Format(format, url.GetString());
    CZunLogger::GetInstance().LogDirect(CString(source), 4, text);
}

// What `after` holds that `before` did not.
std::set<T_BindingEntity> NewMembers(const std::set<T_BindingEntity>& before, const std::set<T_BindingEntity>& after)
{
    std::set<T_BindingEntity> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(added, added.end()));
    return added;
}

}  // namespace

int CDataManager::LoadProjects(const qorCache::CNotificationUpdate& update, const JSONVALUE& body)
{
    if (!body.IsArray()) {
        if (!m_arrProjects.LoadObject(body)) {
            LogLoadFailure(L"CDataManager::LoadProjects", L"Failed loading project from: %s", update.m_url);
            return -2;
        }
        return -1;
    }
    CProjectsArray loaded;
    if (!loaded.LoadObjectArray(body)) {
        LogLoadFailure(L"CDataManager::LoadProjects", L"Failed loading projects from: %s", update.m_url);
        return -2;
    }
    bool changed = false;
    if (update.m_id == -1) {
        std::vector<int> gone;
        m_arrProjects.for_each([&](int id, const CQorProject&) {
            if (!loaded.exists(id))
                gone.push_back(id);
        });
        for (int id : gone)
            RemoveProject(id);
        changed = !gone.empty();
    }
    loaded.for_each([&](int id, const CQorProject& project) {
        auto cached = m_arrProjects.find_copy(id);
        if (!cached) {
            // A new project comes with its bindings or not at all.
            const std::set<T_BindingEntity> before = GetProjectMembers(id);
            if (!m_arrProjects.LoadBindingsFromServer(id, nullptr))
                return;
            m_arrProjects.insert_or_assign(id, project);
            SelectProjectForOwnBindings(id, NewMembers(before, GetProjectMembers(id)));
            changed = true;
        } else if (*cached != project) {
            m_arrProjects.insert_or_assign(id, project);
            changed = true;
        }
    });
    if (changed)
        m_arrProjects.Touch();
    return changed ? -1 : -2;
}

int CDataManager::LoadAgents(const qorCache::CNotificationUpdate& update, const JSONVALUE& body)
{
    bool changed = false;
    if (body.IsArray()) {
        // One agent that does not read leaves the cache as it was.
        CAgentArrayEx loaded;
        for (const JSONVALUE& element : body.GetArray()) {
            if (!loaded.LoadAgent(element)) {
                LogLoadFailure(L"CDataManager::LoadAgents", L"Failed loading agents from: %s", update.m_url);
                return -2;
            }
        }
        std::vector<int> seen;
        for (const JSONVALUE& element : body.GetArray()) {
            m_arrAgents.LoadAgent(element);
            if (element.IsObject() && element.HasMember("ID") && element["ID"].IsInt())
                seen.push_back(element["ID"].GetInt());
            changed = true;
        }
        if (update.m_id == -1) {
            CArray<int> ids;
            m_arrAgents.GetAllIDs(ids, true);
            for (INT_PTR i = 0; i < ids.GetSize(); ++i)
                if (std::find(seen.begin(), seen.end(), ids[i]) == seen.end())
                    RemoveAgent(ids[i]);
        }
    } else {
        if (!m_arrAgents.LoadAgent(body)) {
            LogLoadFailure(L"CDataManager::LoadAgents", L"Failed loading agent from: %s", update.m_url);
            return -2;
        }
        changed = true;
    }
    if (changed) {
        // An agent that arrived may have broadcasts waiting for it.
        for (const auto& info : TakeParkedAgentInfos())
            qorCache::ApplyAgentInfo(info);
    }
    return changed ? -1 : -2;
}

int CDataManager::LoadQueues(const qorCache::CNotificationUpdate& update, const JSONVALUE& body)
{
    if (!body.IsArray()) {
        if (!m_arrQueues.LoadQueue(body)) {
            LogLoadFailure(L"CDataManager::LoadQueues", L"Failed loading queue from: %s", update.m_url);
            return -2;
        }
        return -1;
    }
    // One queue that does not read leaves the cache as it was.
    CQueueArrayEx loaded;
    for (const JSONVALUE& element : body.GetArray()) {
        if (!loaded.LoadQueue(element)) {
            LogLoadFailure(L"CDataManager::LoadQueues", L"Failed loading queues from: %s", update.m_url);
            return -2;
        }
    }
    std::vector<int> seen;
    for (const JSONVALUE& element : body.GetArray()) {
        const int id = element.IsObject() && element.HasMember("ID") && element["ID"].IsInt() ? element["ID"].GetInt() : -1;
        seen.push_back(id);
        // A new queue comes with who serves it, or not at all.
        if (!m_arrQueues.GetItemByID(id) && !CBindingsManager::GetInstance().LoadQueueFromServer(id))
            continue;
        m_arrQueues.LoadQueue(element);
    }
    if (update.m_id == -1) {
        std::vector<int> ids;
        m_arrQueues.GetAllIDs(ids, true);
        for (int id : ids)
            if (std::find(seen.begin(), seen.end(), id) == seen.end())
                RemoveQueue(id);
    }
    return -1;
}

bool CDataManager::ApplyQueueBroadcast(int queueId, const CQueueStatusForBroadcast& status, bool predictiveRunning)
{
    CQueuePtr queue = m_arrVisibleQueues.GetItemByID(queueId);
    if (!queue)
        return false;
    queue->SetStatus(status);
    if (predictiveRunning && !queue->IsPredictiveActive())
        queue->SetPredictiveActive(1);
    ++m_queueStatusChanges;
    return true;
}

int CDataManager::LoadAgentsGroups(const qorCache::CNotificationUpdate& update, const JSONVALUE& body)
{
    if (!body.IsArray()) {
        auto before = m_groups.find_copy(update.m_id);
        if (!m_groups.LoadObject(body)) {
            LogLoadFailure(L"CDataManager::LoadAgentsGroups", L"Failed loading AgentsGroup from: %s", update.m_url);
            return -2;
        }
        auto after = m_groups.find_copy(update.m_id);
        return !before || !after || *before != *after ? 3 : -2;
    }
    CAgentsGroupsContainerSup loaded;
    for (const JSONVALUE& element : body.GetArray()) {
        if (!loaded.LoadObject(element)) {
            LogLoadFailure(L"CDataManager::LoadAgentsGroups", L"Failed loading AgentsGroups from: %s", update.m_url);
            return -2;
        }
    }
    bool changed = false;
    if (update.m_id == NO_AGENTS_GROUP_ID) {
        for (int id : m_groups.GetGroupIDs()) {
            if (!loaded.exists(id)) {
                RemoveGroup(id);
                changed = true;
            }
        }
    }
    loaded.for_each([&](int id, const CAgentsGroup& group) {
        auto cached = m_groups.find_copy(id);
        if (!cached) {
            // A new group comes with its members and bindings, or not at all.
            CString path;
            path.Format(L"v1/agents/groups/%d/bindings", id);
            qorCache::CRetryingRestLoad bindings(
                path, [&](const JSONVALUE& read) { return m_groups.LoadBindings(id, read); }, nullptr);
            if (bindings.Run() != qorCache::RetryOutcome::Loaded)
                return;
            m_groups.insert(group);
            changed = true;
        } else if (*cached != group) {
            m_groups.insert(group);
            changed = true;
        }
    });
    return changed ? 3 : -2;
}

int CDataManager::RemoveGroup(int id)
{
    const T_BindingEntity group(id, BIND_ENTITY_GROUP);
    m_groups.RemoveGroup(id);
    m_groups.RemoveAllBindings(group);
    if (m_pauses.GetBindings())
        m_pauses.GetBindings()->RemoveAllBindings(group);
    m_arrProjects.GetBindings()->RemoveAllBindings(group);
    RemoveQueueBindingsOf(group);
    m_groups.Touch();
    return -1;
}

int CDataManager::RemoveProject(int id)
{
    std::vector<int> groups;
    m_groups.for_each([&](int group, const CAgentsGroup& g) {
        if (g.GetProjectID() == id)
            groups.push_back(group);
    });
    for (int group : groups)
        RemoveGroup(group);
    m_arrProjects.erase(id);
    m_arrProjects.GetBindings()->RemoveAllBindings(T_BindingEntity(id, BIND_ENTITY_PROJECT));
    std::vector<int> queues;
    m_arrQueues.ForEach([&](const CQueuePtr& q) {
        if (q->GetProjectID() == id)
            queues.push_back(q->GetID());
    });
    for (int queue : queues)
        RemoveQueue(queue);
    m_arrProjects.Touch();
    return -1;
}

int CDataManager::RemoveQueue(int id)
{
    m_arrQueues.RemoveItemByID(id);
    RemoveQueueBindingsOf(T_BindingEntity(id, BIND_ENTITY_QUEUE));
    m_arrQueues.Touch();
    return 2;
}

int CDataManager::RemoveAgent(int id)
{
    m_arrAgents.RemoveItemByID(id);
    const T_BindingEntity agent(id, BIND_ENTITY_AGENT);
    m_groups.RemoveAllBindings(agent);
    m_arrProjects.GetBindings()->RemoveAllBindings(agent);
    if (m_pauses.GetBindings())
        m_pauses.GetBindings()->RemoveAllBindings(agent);
    RemoveQueueBindingsOf(agent);
    return -1;
}

int CDataManager::RemovePause(int id)
{
    if (m_pauses.GetBindings())
        m_pauses.GetBindings()->RemoveAllBindings(T_BindingEntity(id, BIND_ENTITY_PAUSE));
    m_pauses.erase(id);
    return -2;
}

namespace {

// The re-sync of a kind kept whole by id: the body (a list, or the one
// entity a notification of a single id fetches) is read into a temporary,
// all or nothing; what the server no longer has goes when a list answers
// for the whole collection; each element read is assigned to the cached
// one or inserted. A delete erases the one element.
template <class Cache>
qorCache::CResyncKind EntityCacheKind(const char* type, const wchar_t* reloader, const wchar_t* failure, Cache& cached)
{
    using qorCache::CNotificationUpdate;
    return {type, reloader,
            [reloader, failure, &cached](const CNotificationUpdate& u, const JSONVALUE& b) {
                Cache loaded;
                if (b.IsArray() || b.IsObject()) {
                    if (!loaded.LoadObject(b)) {
                        LogLoadFailure(reloader, failure, u.m_url);
                        return -2;
                    }
                    if (b.IsArray() && u.m_id == -1) {
                        bool changed = false;
                        cached.RemoveMissing(loaded, changed);
                    }
                }
                cached.MergeFrom(loaded);
                return -2;
            },
            {}, {},
            [&cached](const CNotificationUpdate& u) {
                cached.erase(u.m_id);
                return -2;
            }};
}

}  // namespace

std::vector<qorCache::CResyncKind> CDataManager::ResyncKinds()
{
    using qorCache::CNotificationUpdate;
    std::vector<qorCache::CResyncKind> kinds;
    kinds.push_back({"project", L"RestUpdatePrj",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) { return LoadProjects(u, b); },
                     [this](const CNotificationUpdate& u) { return RemoveProject(u.m_id); }, {},
                     [this](const CNotificationUpdate& u) { return RemoveProject(u.m_id); }});
    kinds.push_back({"ProjectBindings", L"RestUpdatePrjBindings",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) {
                         const std::set<T_BindingEntity> before = GetProjectMembers(u.m_id);
                         if (!m_arrProjects.LoadBindings(u.m_id, b))
                             return -2;
                         SelectProjectForOwnBindings(u.m_id, NewMembers(before, GetProjectMembers(u.m_id)));
                         return -1;
                     },
                     {}, {}, {}});
    kinds.push_back({"pause", L"RestUpdatePause",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) {
                         if (!b.IsArray()) {
                             if (!m_pauses.LoadObject(b))
                                 LogLoadFailure(L"RestUpdatePause", L"Failed loading pause from: %s", u.m_url);
                             return -2;
                         }
                         CEventTypeArraySup loaded;
                         if (!loaded.LoadObjectArray(b)) {
                             LogLoadFailure(L"RestUpdatePause", L"Failed loading pauses from: %s", u.m_url);
                             return -2;
                         }
                         if (u.m_id == -1)
                             m_pauses.RemoveMissing(loaded);
                         auto hold = loaded.CreateLock();
                         loaded.for_each([&](int id, const CEventType& pause) {
                             auto cached = m_pauses.find_copy(id);
                             if (!cached) {
                                 // A new pause comes with its bindings or not at all.
                                 if (!loaded.LoadBindingsFromServer(id, nullptr))
                                     return;
                                 loaded.GetBindings()->ForEntity(BIND_ENTITY_PAUSE, id, [&](const auto& binding) {
                                     m_pauses.GetBindings()->AddBinding(*binding);
                                 });
                                 m_pauses.insertEvent(pause);
                             } else if (*cached != pause) {
                                 m_pauses.updateEvent(pause);
                             }
                         });
                         return -2;
                     },
                     [this](const CNotificationUpdate& u) { return RemovePause(u.m_id); }, {},
                     [this](const CNotificationUpdate& u) { return RemovePause(u.m_id); }});
    kinds.push_back({"PauseBindings", L"RestUpdatePauseBindings",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) {
                         m_pauses.LoadBindings(u.m_id, b);
                         return -2;
                     },
                     {}, {}, {}});
    kinds.push_back({"AgentsGroup", L"RestUpdateAgentsGroup",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) { return LoadAgentsGroups(u, b); },
                     [this](const CNotificationUpdate& u) { return RemoveGroup(u.m_id); }, {},
                     [this](const CNotificationUpdate& u) { return RemoveGroup(u.m_id); }});
    kinds.push_back({"AgentsGroupBindings", L"RestUpdateAgentsGroupBindings",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) {
                         return m_groups.LoadBindings(u.m_id, b) ? -1 : -2;
                     },
                     {}, {}, {}});
    kinds.push_back({"Queue", L"RestUpdateQueues",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) { return LoadQueues(u, b); },
                     [this](const CNotificationUpdate& u) { return RemoveQueue(u.m_id); }, {},
                     [this](const CNotificationUpdate& u) { return RemoveQueue(u.m_id); }});
    kinds.push_back({"QueueBindings", L"RestUpdateQueueBindings",
                     [](const CNotificationUpdate& u, const JSONVALUE& b) {
                         return CBindingsManager::GetInstance().LoadFromJson(b, u.m_id) ? -1 : -2;
                     },
                     {}, {}, {}});
    kinds.push_back({"Agent", L"RestUpdateAgents",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) { return LoadAgents(u, b); },
                     [this](const CNotificationUpdate& u) { return RemoveAgent(u.m_id); }, {},
                     [this](const CNotificationUpdate& u) { return RemoveAgent(u.m_id); }});
    kinds.push_back(EntityCacheKind("ScheduledTasks", L"RestUpdateScheduledTasks",
                                    L"Failed loading scheduled tasks from: %s", m_scheduledTasks));
    qorCache::CResyncKind agentRights = EntityCacheKind("AgRightsClass", L"RestUpdateAgRightsClasses",
                                                        L"Failed loading agent rights class from: %s", m_agentRights);
    agentRights.onGone = [this](const CNotificationUpdate& u) { return RemoveAgRightsClass(u.m_id); };
    agentRights.onDelete = agentRights.onGone;
    kinds.push_back(std::move(agentRights));
    qorCache::CResyncKind rights = EntityCacheKind("SupervisorRightsClass", L"RestUpdateSupervisorRightsClasses",
                                                   L"Failed loading supervisor rights class from: %s", m_supervisorRights);
    // Whatever the answer, the supervisor's own rights are read again.
    rights.onAnswered = [this](const CNotificationUpdate&) {
        if (m_rightsChanged)
            m_rightsChanged();
    };
    kinds.push_back(std::move(rights));
    kinds.push_back({"CallCode", L"RestUpdateCallCodes",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) { return UpdateCallCodes(u, b); },
                     [this](const CNotificationUpdate& u) { return RemoveCallCodes({u.m_id}); }, {},
                     [this](const CNotificationUpdate& u) {
                         boost::intrusive_ptr<CDataManager> self(this);
                         const int id = u.m_id;
                         qorCache::RunOnUiThread([self, id] { self->RemoveCallCodes({id}); });
                         return -2;
                     }});
    kinds.push_back({"TreeCallCode", L"RestUpdateTreeCallCodes",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) { return UpdateTreeCallCodes(u, b); },
                     [this](const CNotificationUpdate& u) {
                         m_treeCallCodes.DeleteTreeCallCodes(u.m_id, 0);
                         return -2;
                     },
                     {}, {}});
    kinds.push_back({"CallCodeBindings", L"RestUpdateCallCodesBindings",
                     [this](const CNotificationUpdate& u, const JSONVALUE& b) { return UpdateCallCodesBindings(u, b); },
                     {}, {}, {}});
    // Fetched and dropped: the cache keeps no queue call-code bindings of
    // its own.
    kinds.push_back({"QueueCallCodeBindings", L"RestUpdateQueueCallCodesBindings",
                     [](const CNotificationUpdate&, const JSONVALUE&) { return -2; }, {}, {}, {}});
    kinds.push_back(EntityCacheKind("SharedEmailAccounts", L"RestUpdateSharedEmailAccount",
                                    L"Failed loading email shared account from: %s", m_sharedEmailAccounts));
    return kinds;
}

void CDataManager::HandleRestNotifications(const JSONVALUE& notifications)
{
    qorCache::CRestNotificationHandler handler(ResyncKinds());
    handler.Handle(notifications, [this](int kind) { PostRefresh(kind); });
}

namespace qorCache {

void OnRestNotifications(CCommandProcessorBase* processor, JSONVALUE&& notifications)
{
    if (processor == nullptr) {
        notifications.SetNull();
        return;
    }
    auto taken = std::make_shared<JSONVALUE>(std::move(notifications));
    ExecuteOnProcessor(processor, [taken] { CDataManager::GetInstance().HandleRestNotifications(*taken); });
}

}  // namespace qorCache

bool CDataManager::EntityExists(const T_BindingEntity& entity) const
{
    const int id = entity.GetEntityID();
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE:
        return m_arrQueues.GetItemByID(id) != nullptr;
    case BIND_ENTITY_AGENT:
        return m_arrAgents.GetItemByID(id) != nullptr;
    case BIND_ENTITY_GROUP:
        // Group -1 stands for every agent.
        return id == -1 || m_groups.exists(id);
    case BIND_ENTITY_PROJECT:
        return m_arrProjects.exists(id);
    case BIND_ENTITY_PAUSE:
        return m_pauses.exists(id);
    default:
        return false;
    }
}

std::wstring CDataManager::GetEntityName(const T_BindingEntity& entity) const
{
    const int id = entity.GetEntityID();
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE:
        if (CQueuePtr queue = m_arrQueues.GetItemByID(id))
            return queue->GetName().GetString();
        break;
    case BIND_ENTITY_AGENT:
        if (CAgentPtr agent = m_arrAgents.GetItemByID(id))
            return agent->GetName(1).GetString();
        break;
    case BIND_ENTITY_GROUP:
        if (auto group = m_groups.find_copy(id))
            return group->GetGroupName().GetString();
        break;
    case BIND_ENTITY_PROJECT:
        return m_arrProjects.GetProjectName(id);
    default:
        break;
    }
    return std::wstring();
}

std::wstring CDataManager::DescribeEntity(const T_BindingEntity& entity) const
{
    std::wstring text = ToStringW(entity.GetEntityBindType()).GetString();
    const std::wstring name = GetEntityName(entity);
    if (!name.empty())
        text += L"'" + name + L"'";
    return text + L" ID:" + std::to_wstring(entity.GetEntityID());
}

void CDataManager::FindInconsistencies(RemovalMap& removals)
{
    auto add = [&](const T_BindingEntity& owner, const T_BindingEntity& entity) { removals[owner].insert(entity); };
    // A group of a project is bound to no other project (its binding to its
    // own project is what gives its agents that project).
    for (int group : m_groups.GetGroupIDs()) {
        auto g = m_groups.find_copy(group);
        if (!g || g->GetProjectID() == -1)
            continue;
        m_arrProjects.GetBindings()->ForEntity(BIND_ENTITY_GROUP, group, [&](const auto& binding) {
            const T_BindingEntity project = binding->getEntity(BIND_ENTITY_PROJECT);
            if (project.GetEntityID() != g->GetProjectID())
                add(project, T_BindingEntity(group, BIND_ENTITY_GROUP));
        });
    }
    // Memberships of agents that are not cached.
    for (int group : m_groups.GetGroupIDs())
        for (int agent : m_groups.GetGroupAgents(group))
            if (!EntityExists(T_BindingEntity(agent, BIND_ENTITY_AGENT)))
                add(T_BindingEntity(group, BIND_ENTITY_GROUP), T_BindingEntity(agent, BIND_ENTITY_AGENT));
    // Project and pause bindings whose other side is not cached.
    auto walk = [&](const auto& bindings, EN_BIND_ENTITY_TYPE ownerType) {
        for (const auto* outer : {&bindings.OwnerAgents(), &bindings.OwnerGroups()})
            for (const auto& [owner, inner] : *outer)
                for (const auto& [other, binding] : inner) {
                    const T_BindingEntity side = binding->getOtherEntity(ownerType);
                    if (!EntityExists(side))
                        add(T_BindingEntity(owner, ownerType), side);
                }
    };
    walk(*m_arrProjects.GetBindings(), BIND_ENTITY_PROJECT);
    if (m_pauses.GetBindings())
        walk(*m_pauses.GetBindings(), BIND_ENTITY_PAUSE);
}

void CDataManager::inconsistencyRemoveBind(const T_BindingEntity& owner, const T_BindingEntity& entity, int depth)
{
    CString text;
    text.Format(L"Removing %s from %s", DescribeEntity(entity).c_str(), DescribeEntity(owner).c_str());
    CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::inconsistencyRemoveBind"), 4, text);
    const bool side = entity.GetEntityBindType() == BIND_ENTITY_AGENT || entity.GetEntityBindType() == BIND_ENTITY_GROUP;
    switch (owner.GetEntityBindType()) {
    case BIND_ENTITY_GROUP:
        if (entity.GetEntityBindType() == BIND_ENTITY_AGENT) {
            m_groups.RemoveBinding(owner.GetEntityID(), entity.GetEntityID());
            return;
        }
        break;
    case BIND_ENTITY_PROJECT:
        if (side) {
            auto& bindings = *m_arrProjects.GetBindings();
            if (entity.GetEntityBindType() == BIND_ENTITY_AGENT)
                bindings.RemoveAgentBinding(entity.GetEntityID(), owner.GetEntityID());
            else
                bindings.RemoveGroupBinding(entity.GetEntityID(), owner.GetEntityID());
        }
        return;
    case BIND_ENTITY_PAUSE:
        if (side && m_pauses.GetBindings()) {
            auto& bindings = *m_pauses.GetBindings();
            if (entity.GetEntityBindType() == BIND_ENTITY_AGENT)
                bindings.RemoveAgentBinding(entity.GetEntityID(), owner.GetEntityID());
            else
                bindings.RemoveGroupBinding(entity.GetEntityID(), owner.GetEntityID());
        }
        return;
    case BIND_ENTITY_AGENT:
        break;
    default:
        return;
    }
    // An agent (or a group over a non-agent) as owner: the other way round.
    if (depth + 1 > 3)
        return;
    inconsistencyRemoveBind(entity, owner, depth + 1);
}

bool CDataManager::FixDataInconsistency()
{
    RemovalMap removals;
    FindInconsistencies(removals);
    if (removals.empty())
        return true;
    CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::FixDataInconsistency"), 8,
                                        CString(L"Fixing inconsistency - Start"));
    for (const auto& [owner, entities] : removals)
        for (const T_BindingEntity& entity : entities)
            inconsistencyRemoveBind(owner, entity, 0);
    return false;
}

boost::intrusive_ptr<CProjectBindingsContainer> CDataManager::GenRTBindings(const T_BindingEntity& entity, bool& failed)
{
    failed = true;
    CString path;
    if (entity.GetEntityBindType() == BIND_ENTITY_AGENT)
        path.Format(L"v1/agents/%d/projects", entity.GetEntityID());
    else if (entity.GetEntityBindType() == BIND_ENTITY_PROJECT)
        path.Format(L"v1/projects/%d/agents", entity.GetEntityID());
    else
        path = L"v1/projects/-1/agents";
    std::shared_ptr<CQorRestResponse> response = qorCache::WaitForRest(qorCache::RestGet(path));
    boost::intrusive_ptr<CProjectBindingsContainer> result(new CProjectBindingsContainer());
    if (!response || !response->IsSuccess() || !response->GetBody().IsArray())
        return nullptr;
    auto logFailure = [] {
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::GenRTBindings"), 4, CString(L"Failed getting data json"));
    };
    static const JSONVALUE kNull;
    for (const JSONVALUE& element : response->GetBody().GetArray()) {
        T_BindingEntity owner;
        const JSONVALUE& ownerJson = element.IsObject() && element.HasMember("Entity") ? element["Entity"] : kNull;
        if (!_json_conversion_type<T_BindingEntity>::JsonToValue(ownerJson, owner))
            return nullptr;
        const T_BindingEntity project(owner.GetEntityID(), BIND_ENTITY_PROJECT);
        if (element.IsObject() && element.HasMember("Bindings")) {
            if (!element["Bindings"].IsArray())
                continue;
            for (const JSONVALUE& item : element["Bindings"].GetArray()) {
                CQorProjectBinding binding;
                if (!JsonToValue(item, binding, project)) {
                    logFailure();
                    return nullptr;
                }
                binding.setProjectID(owner.GetEntityID());
                result->AddBinding(binding);
            }
        } else if (entity.GetEntityBindType() == BIND_ENTITY_AGENT) {
            result->AddAgentBinding(entity.GetEntityID(), owner.GetEntityID(), {}, {});
        } else if (entity.GetEntityBindType() == BIND_ENTITY_PROJECT || entity.GetEntityBindType() == BIND_ENTITY_NONE) {
            CQorProjectBinding binding;
            if (!JsonToValue(element, binding, project)) {
                logFailure();
                return nullptr;
            }
            result->AddBinding(binding);
        }
    }
    failed = false;
    return result;
}

bool CDataManager::RefreshAgents()
{
    bool failed = true;
    boost::intrusive_ptr<CProjectBindingsContainer> bindings = GenRTBindings(T_BindingEntity(-1, BIND_ENTITY_PROJECT), failed);
    if (failed || !bindings) {
        // The previous sets stay: a lost answer must not empty every list.
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::RefreshAgents"), 4,
                                            CString(L"The run-time project bindings could not be fetched; the agent "
                                                    L"views keep their previous contents"));
        return false;
    }
    m_visibleAgents.SetProjectBindings(bindings);
    // The agents that reach a selected project through one of its groups,
    // from the allowed projects' own bindings.
    CProjectBindingsContainer throughGroups;
    for (const auto& [project, groups] : m_arrAllowedProjects.GetBindings()->OwnerGroups()) {
        for (const auto& [groupId, binding] : groups) {
            auto group = m_groups.find_copy(groupId);
            if (!group || !group->IsActive())
                continue;
            for (int agentId : m_groups.GetGroupAgents(groupId))
                throughGroups.AddAgentBinding(agentId, project, CProjectsBindingsProps(), nullptr);
        }
    }
    m_arrInSelectedProjectsByGroup.RemoveAll();
    m_visibleAgents.AddRuntimeProjectBindings(throughGroups);
    ++m_arrInSelectedProjectsByGroup.m_nChangeCount;
    ++m_arrInAllowedProjects.m_nChangeCount;
    ++m_arrInSelectedProjects.m_nChangeCount;
    return true;
}
