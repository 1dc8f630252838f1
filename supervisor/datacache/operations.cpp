// The cache's operations that change the centre: bindings added and
// removed, copies of an entity's bindings, and the creation, renaming,
// deletion and moving of groups, queues and agents. Every change is a REST
// request; the cache learns the result from the server's notifications
// unless a step says otherwise.
#include <algorithm>

#include "corevalues/services/zunlogger.h"
#include "dbaccess/core/qordbvariant.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/serverlink/netmessages.h"
#include "supervisor/datacache/cachedb.h"
#include "sharedcore/settings/zunsystemsettings.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/savers.h"

namespace {

constexpr int kGroupCopyMode = 9;
constexpr int kAgentCopyMode = 2;
constexpr int kNewQueueDialRule = 111111111;

CString OwnerPath(const T_BindingEntity& owner)
{
    CString path;
    switch (owner.GetEntityBindType()) {
    case BIND_ENTITY_PROJECT:
        path.Format(L"v1/projects/%d/bindings", owner.GetEntityID());
        break;
    case BIND_ENTITY_PAUSE:
        path.Format(L"v1/pauses/%d/bindings", owner.GetEntityID());
        break;
    case BIND_ENTITY_GROUP:
        path.Format(L"v1/agents/groups/%d/bindings", owner.GetEntityID());
        break;
    default:
        break;
    }
    return path;
}

// Sends one body per owner, in ascending owner id; each result is ANDed in.
// A failed PUT is sent once more when `retry` says so.
template <class Operations>
bool PutPerOwner(const Operations& operations, EN_BIND_ENTITY_TYPE ownerType, HWND parent, CStringArray* errors,
                 bool retry, bool stopAtFirstFailure)
{
    if (operations.IsEmpty())
        return true;
    std::map<int, JSONVALUE> bodies;
    if (!operations.SplitByEntity(bodies, ownerType))
        return false;
    bool all = true;
    for (const auto& [owner, body] : bodies) {
        const CString path = OwnerPath(T_BindingEntity(owner, ownerType));
        bool ok = qorCache::RestPut(body, path, parent, errors);
        if (!ok && retry)
            ok = qorCache::RestPut(body, path, parent, errors);
        all = ok && all;
        if (!ok && stopAtFirstFailure)
            return false;
    }
    return all;
}

// Sends a set of changes, when it holds any, as one PUT to the path made
// from the format and the id; the outcome is the PUT's (false: nothing sent
// or refused).
template <class Operations>
bool PutOperations(const Operations& operations, EN_BIND_ENTITY_TYPE ownerType, const wchar_t* format, int id, HWND parent)
{
    if (operations.IsEmpty())
        return false;
    JSONVALUE body;
    if (!operations.ToJson(body, ownerType))
        return false;
    CString path;
    path.Format(format, id);
    return qorCache::RestPut(body, path, parent, nullptr);
}

// The queue bindings the cache holds (the bindings manager's).
CQueueBindingsContainer& QueueBindings()
{
    return *CBindingsManager::GetInstance().GetBindingsContainer();
}

}  // namespace

// ------------------------------------------------------------ bindings

bool CDataManager::AddBinding(const BindingPairs& requests, HWND parent)
{
    CProjectBindingsOperations projects;
    CEventBindingsOperations pauses;
    CAgentsGroupBindingsOperations groups;
    for (const auto& [owner, other] : requests) {
        if (IsEntityDeleted(other))
            continue;
        switch (owner.GetEntityBindType()) {
        case BIND_ENTITY_GROUP:
            groups.AddInserted(CAgentsGroupBinding(owner, other, CAgentsGroupBindingsProps()));
            break;
        case BIND_ENTITY_PROJECT: {
            CQorProjectBinding binding(owner, other, CProjectsBindingsProps());
            binding.SetBindID(-1);
            projects.AddInserted(binding);
            break;
        }
        case BIND_ENTITY_PAUSE: {
            CQorEventBinding binding(owner, other, CEventBindingsProps());
            binding.SetBindID(-1);
            pauses.AddInserted(binding);
            break;
        }
        default:
            break;
        }
    }
    CStringArray errors;
    bool result = PutPerOwner(projects, BIND_ENTITY_PROJECT, parent, &errors, false, false);
    result = PutPerOwner(pauses, BIND_ENTITY_PAUSE, parent, &errors, false, false) && result;
    result = PutPerOwner(groups, BIND_ENTITY_GROUP, parent, &errors, true, false) && result;
    for (INT_PTR i = 0; i < errors.GetSize(); ++i) {
        CString line;
        line.Format(L"Rest Exception: %s", errors[i].GetString());
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::AddBinding"), 4, line);
    }
    return result;
}

namespace {

// The body that removes one cached binding (none cached: nothing to send,
// `found` false); bind ids of owned bindings go as -1.
template <class Container>
bool RemovalBody(const boost::intrusive_ptr<Container>& bindings, const T_BindingEntity& owner,
                 const T_BindingEntity& other, JSONVALUE& body, bool& found)
{
    auto cached = bindings ? bindings->FindBinding(owner, other) : nullptr;
    found = cached != nullptr;
    if (!found)
        return true;
    CBindingsOperationsBase<Container> operations;
    auto binding = *cached;
    if constexpr (requires { binding.SetBindID(-1); })
        binding.SetBindID(-1);
    operations.AddDeleted(binding);
    return operations.ToJson(body, Container::kOwner);
}

}  // namespace

bool CDataManager::RemoveBinding(const T_BindingEntity& owner, const T_BindingEntity& other, HWND parent)
{
    JSONVALUE body;
    bool found = false;
    bool written = false;
    switch (owner.GetEntityBindType()) {
    case BIND_ENTITY_GROUP: {
        auto cached = m_groups.GetBinding(owner.GetEntityID(), other.GetEntityID());
        found = cached.has_value() && other.GetEntityBindType() == BIND_ENTITY_AGENT;
        if (found) {
            CAgentsGroupBindingsOperations operations;
            operations.AddDeleted(*cached);
            written = operations.ToJson(body, BIND_ENTITY_GROUP);
        }
        break;
    }
    case BIND_ENTITY_PROJECT:
        written = RemovalBody(m_arrProjects.GetBindings(), owner, other, body, found);
        break;
    case BIND_ENTITY_PAUSE:
        written = RemovalBody(m_pauses.GetBindings(), owner, other, body, found);
        break;
    default:
        return false;
    }
    if (!found)
        return true;
    return written && qorCache::RestPut(body, OwnerPath(owner), parent, nullptr);
}

// ------------------------------------------------------------ copies

bool CDataManager::CopyEntityBindings(const T_BindingEntity& source, const T_BindingEntity& target, HWND parent)
{
    BindingPairs found;
    CollectProjectBindings(*m_arrProjects.GetBindings(), source, found);
    if (m_pauses.GetBindings())
        CollectPauseBindings(*m_pauses.GetBindings(), source, found);
    if (source.GetEntityBindType() == BIND_ENTITY_AGENT) {
        std::vector<int> groups;
        m_groups.GetWorkforceGroupsIDs(source.GetEntityID(), groups);
        for (int group : groups)
            found.emplace_back(T_BindingEntity(group, BIND_ENTITY_GROUP), source);
    }
    BindingPairs requests;
    requests.reserve(found.size());
    for (const auto& [owner, entity] : found)
        requests.emplace_back(owner, target);
    return AddBinding(requests, parent);
}

void CDataManager::CopyGroupBindings(int sourceGroup, int targetGroup)
{
    CopyEntityBindings(T_BindingEntity(sourceGroup, BIND_ENTITY_GROUP), T_BindingEntity(targetGroup, BIND_ENTITY_GROUP),
                       nullptr);
}

bool CDataManager::CopyAgentQueueBindings(int sourceAgent, int targetAgent, HWND parent)
{
    CAgentPtr target = m_arrAgents.GetItemByID(targetAgent);
    if (!target)
        return false;
    CAgentBindingOperationsT operations;
    QueueBindings().ForEntity(BIND_ENTITY_AGENT, sourceAgent, [&](const auto& binding) {
        operations.AddInserted(CQueueBinding(T_BindingEntity(targetAgent, BIND_ENTITY_AGENT),
                                             T_BindingEntity(binding->GetQID(), BIND_ENTITY_QUEUE), binding->getProps()));
    });
    PutOperations(operations, BIND_ENTITY_AGENT, L"v1/agents/%d/bindings", targetAgent, parent);
    return target->CopyAllBindSettingsFromAgent(sourceAgent);
}

bool CDataManager::CopyQueueBindings(int sourceQueue, int targetQueue, HWND parent)
{
    CQueuePtr target = m_arrQueues.GetItemByID(targetQueue);
    if (!target)
        return false;
    CAgentBindingOperationsT operations;
    QueueBindings().ForEntity(BIND_ENTITY_QUEUE, sourceQueue, [&](const auto& binding) {
        CQueueBinding copy = *binding;
        if (copy.SetNewQID(targetQueue))
            operations.AddInserted(copy);
    });
    PutOperations(operations, BIND_ENTITY_QUEUE, L"v1/queues/%d/bindings", targetQueue, parent);
    return target->CopyAllBindSettingsFromQueue(sourceQueue) != 0;
}

// ------------------------------------------------------------ groups

bool CDataManager::AddGroup(int& id, const CString& name, int project, int mode, int sourceGroup)
{
    if (id != NO_AGENTS_GROUP_ID && m_groups.ExistGroup(id, true)) {
        CString line;
        line.Format(L"Trying to add an existing group ID: (%d)", id);
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::AddGroup"), 1, line);
        return true;
    }
    CAgentsGroup created(id, name, project);
    const CAgentsGroup old(NO_AGENTS_GROUP_ID, L"Invalid", -1);
    if (!qorCache::SaveGroup(created, old, m_mainWindow))
        return false;
    id = created.GetID();
    m_groups.insert(created);
    if (mode == kGroupCopyMode) {
        auto source = m_groups.find_copy(sourceGroup);
        if (!source)
            return false;
        const bool sourceGlobal = source->GetProjectID() == -1;
        const bool targetGlobal = created.GetProjectID() == -1;
        if (sourceGlobal && targetGlobal) {
            CopyGroupBindings(sourceGroup, id);
            CopyGroupQueuesAndMembers(sourceGroup, id);
        } else if (!targetGlobal) {
            CopyGroupQueuesAndMembers(sourceGroup, id);
        } else {
            // From a project's group into a global one: the source's own
            // bindings, as pairs of the new group and their other end.
            BindingPairs requests;
            for (int agent : m_groups.GetGroupAgents(sourceGroup))
                requests.emplace_back(T_BindingEntity(id, BIND_ENTITY_GROUP), T_BindingEntity(agent, BIND_ENTITY_AGENT));
            AddBinding(requests, nullptr);
        }
    }
    PostRefresh(DATA_REFRESH_GROUPS);
    return true;
}

bool CDataManager::CopyGroupQueuesAndMembers(int source, int target)
{
    auto targetGroup = m_groups.find_copy(target);
    if (!m_groups.exists(source) || !targetGroup)
        return false;
    const int targetProject = targetGroup->GetProjectID();
    CAgentBindingOperationsT queueOperations;
    std::vector<CQueueBinding> copies;
    QueueBindings().ForEntity(BIND_ENTITY_GROUP, source, [&](const auto& binding) {
        CQueuePtr queue = m_arrQueues.GetItemByID(binding->GetQID());
        if (!queue || (targetProject != -1 && queue->GetProjectID() != targetProject))
            return;
        CQueueBinding copy(T_BindingEntity(target, BIND_ENTITY_GROUP), T_BindingEntity(binding->GetQID(), BIND_ENTITY_QUEUE),
                           binding->getProps());
        copies.push_back(copy);
        queueOperations.AddInserted(copy);
    });
    qorBindings::BindingArray<CQueueBindingsContainer> replaced;
    for (const CQueueBinding& copy : copies)
        replaced.push_back(new CQueueBinding(copy));
    qorBindings::SetBindings(QueueBindings(), T_BindingEntity(target, BIND_ENTITY_GROUP), replaced);
    PutOperations(queueOperations, BIND_ENTITY_GROUP, L"v1/Agents/Groups/%d/queues", target, m_mainWindow);
    CAgentsGroupBindingsOperations members;
    for (int agent : m_groups.GetGroupAgents(source))
        if (m_arrAgents.GetItemByID(agent))
            members.AddInserted(CAgentsGroupBinding(target, agent, CAgentsGroupBindingsProps()));
    PutOperations(members, BIND_ENTITY_GROUP, L"v1/agents/groups/%d/bindings", target, m_mainWindow);
    return true;
}

void CDataManager::RenameGroup(int id, const CString& name, int project)
{
    auto cached = m_groups.find_copy(id);
    if (!cached)
        return;
    CAgentsGroup renamed = *cached;
    renamed.SetProjectID(project);
    renamed.SetGroupName(name);
    qorCache::SaveGroup(renamed, *cached, m_mainWindow);
}

bool CDataManager::ToggleGroupDeleted(int id, HWND parent)
{
    auto cached = m_groups.find(id);
    if (!cached)
        return false;
    CAgentsGroup toggled = *cached;
    toggled.SetIsDeleted(!toggled._IsDeleted());
    return qorCache::SaveGroup(toggled, *cached, parent);
}

bool CDataManager::RemoveAgentFromGroup(int group, int agent)
{
    return RemoveBinding(T_BindingEntity(group, BIND_ENTITY_GROUP), T_BindingEntity(agent, BIND_ENTITY_AGENT), m_mainWindow);
}

int CDataManager::GetGroupProjectID(int id) const
{
    auto group = m_groups.find_copy(id);
    return group ? group->GetProjectID() : -1;
}

// ------------------------------------------------------------ queues

CQueuePtr CDataManager::CreateQueue(const CString& name, int project, int sourceQueue)
{
    CQueuePtr created(new CQueue());
    if (CQueuePtr source = m_arrQueues.GetItemByID(sourceQueue)) {
        static_cast<CQorSharedQueue&>(*created) = *source;
    } else {
        created->SetProjectID(project);
        created->SetDialRuleID(kNewQueueDialRule);
        created->SetQPPMaxPredictiveVolume(m_systemSettings ? m_systemSettings->GetServerSettings().m_nPredictiveVolumeMax
                                                            : CSystemSettingsServer().m_nPredictiveVolumeMax);
    }
    created->SetName(name);
    created->SetID(-1);
    const CQueue old;
    if (!qorCache::SaveQueue(*created, old, m_mainWindow))
        return nullptr;
    if (!m_arrQueues.GetItemByID(created->GetID())) {
        m_arrQueues.AddQueue(created);
        PostRefresh(DATA_REFRESH_QUEUES);
    }
    return m_arrQueues.GetItemByID(created->GetID());
}

bool CDataManager::ToggleQueueDeleted(int id, HWND parent)
{
    CQueuePtr cached = m_arrQueues.GetItemByID(id);
    if (!cached)
        return false;
    const CQorSharedQueue old = *cached;
    cached->SetIsDeleted(old.CQorSharedQueue::IsDeleted() ? 0 : 1);
    const bool saved = qorCache::SaveQueue(*cached, old, parent);
    if (!saved)
        cached->SetIsDeleted(old.CQorSharedQueue::IsDeleted() ? 1 : 0);
    return saved;
}

bool CDataManager::SaveQueue(int id, int project, int unused, CStringArray* errors)
{
    (void)unused;
    CQueuePtr cached = m_arrQueues.GetItemByID(id);
    if (!cached)
        return true;
    const CQorSharedQueue before = *cached;
    CQorSharedQueue after = *cached;
    if (project != -1)
        after.SetProjectID(project);
    JSONVALUE body;
    if (!CQorQueueSerializator::g_Serializator.JsonFromDifferences(after, &before, body))
        return false;
    if (body.IsNull() || (body.IsObject() && body.MemberCount() == 0))
        return true;
    CString path;
    path.Format(L"v1/Queues/%d", id);
    std::shared_ptr<CQorRestResponse> response;
    try {
        response = qorCache::WaitForRest(qorCache::RestSend("PUT", path, Json::ToString<std::string>(body)));
    } catch (const std::exception& e) {
        CString line;
        line.Format(L"Exception: %S", e.what());
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::SaveQueue"), 4, line);
        response = std::make_shared<CQorRestResponse>();
    }
    if (response && response->IsSuccess())
        return true;
    const CString message = qorCache::RestFailureText(response.get());
    if (errors != nullptr)
        errors->Add(message);
    else
        qorCache::ShowMessage(message);
    return false;
}

bool CDataManager::PrepareQueueMigration(int oldProject, const std::vector<int>& queues, int newProject,
                                         CProjectBindingsOperations& operations)
{
    operations = CProjectBindingsOperations();
    if (oldProject == newProject)
        return true;
    const T_BindingEntity project(newProject, BIND_ENTITY_PROJECT);
    const auto& master = *m_arrProjects.GetBindings();
    for (int queue : queues) {
        std::set<int> projectGroups;
        master.ForEntity(BIND_ENTITY_PROJECT, newProject, [&](const auto& binding) {
            const T_BindingEntity other = binding->getOtherEntity(BIND_ENTITY_PROJECT);
            if (other.GetEntityBindType() == BIND_ENTITY_GROUP)
                projectGroups.insert(other.GetEntityID());
        });
        std::set<int> projectAgents;
        if (auto runtime = qorBindings::GenRTBindings_ForEntity(master, m_groups, project, false))
            runtime->ForEntity(BIND_ENTITY_PROJECT, newProject, [&](const auto& binding) {
                const T_BindingEntity other = binding->getOtherEntity(BIND_ENTITY_PROJECT);
                if (other.GetEntityBindType() == BIND_ENTITY_AGENT)
                    projectAgents.insert(other.GetEntityID());
            });
        auto bind = [&](const T_BindingEntity& member) {
            operations.AddInserted(CQorProjectBinding(project, member, CProjectsBindingsProps()));
        };
        QueueBindings().ForEntity(BIND_ENTITY_QUEUE, queue, [&](const auto& binding) {
            const T_BindingEntity member = binding->getOtherEntity(BIND_ENTITY_QUEUE);
            if (member.GetEntityBindType() == BIND_ENTITY_AGENT) {
                if (!projectAgents.count(member.GetEntityID()))
                    bind(member);
                return;
            }
            if (member.GetEntityBindType() != BIND_ENTITY_GROUP)
                return;
            auto group = m_groups.find_copy(member.GetEntityID());
            if (!group)
                return;
            if (group->GetProjectID() == -1) {
                if (!projectGroups.count(member.GetEntityID()))
                    bind(member);
                return;
            }
            for (int agent : m_groups.GetGroupAgents(member.GetEntityID()))
                if (!projectAgents.count(agent))
                    bind(T_BindingEntity(agent, BIND_ENTITY_AGENT));
        });
    }
    return true;
}

bool CDataManager::SaveProjectBindingOperations(const CProjectBindingsOperations& operations, HWND parent,
                                                CStringArray* errors)
{
    return PutPerOwner(operations, BIND_ENTITY_PROJECT, parent, errors, false, true);
}

bool CDataManager::SaveQueueMigration(const CProjectBindingsOperations& operations, const std::vector<int>& queues,
                                      int newProject, HWND parent, CStringArray* errors)
{
    if (!operations.IsEmpty() && !SaveProjectBindingOperations(operations, parent, errors))
        return false;
    for (int queue : queues)
        if (!SaveQueue(queue, newProject, 0, errors))
            return false;
    return true;
}

void CDataManager::GetQueueGroupsWithProject(const CQueueBindingsContainer& bindings, const T_BindingEntity& queue,
                                             std::vector<int>& ids) const
{
    bindings.ForEntity(BIND_ENTITY_QUEUE, queue.GetEntityID(), [&](const auto& binding) {
        const T_BindingEntity member = binding->getOtherEntity(BIND_ENTITY_QUEUE);
        if (member.GetEntityBindType() != BIND_ENTITY_GROUP)
            return;
        auto group = m_groups.find_copy(member.GetEntityID());
        if (group && group->GetProjectID() != -1)
            ids.push_back(member.GetEntityID());
    });
}

void CDataManager::GetQueuesOverflowingTo(int queue, std::vector<int>& ids) const
{
    m_arrQueues.ForEach([&](const CQueuePtr& q) {
        if (q->GetID() == queue)
            return;
        const std::vector<int> overflow = q->GetOverflowSrc().GetQueues();
        if (std::find(overflow.begin(), overflow.end(), queue) != overflow.end() &&
            std::find(ids.begin(), ids.end(), q->GetID()) == ids.end())
            ids.push_back(q->GetID());
    });
}

// ------------------------------------------------------------ agents

CAgentPtr CDataManager::CreateAgent(const CAgentPtr& agent, int mode, int sourceAgent, HWND parent)
{
    if (!agent)
        return nullptr;
    const CAgent blank(-1, CString());
    if (!qorCache::SaveAgent(*agent, blank, parent))
        return nullptr;
    m_arrAgents.AddItem(agent);
    if (mode == kAgentCopyMode) {
        CopyEntityBindings(T_BindingEntity(sourceAgent, BIND_ENTITY_AGENT), T_BindingEntity(agent->GetID(), BIND_ENTITY_AGENT),
                           parent);
        CopyAgentQueueBindings(sourceAgent, agent->GetID(), parent);
        if (m_recordingRulesCopied)
            m_recordingRulesCopied(agent->GetID());
        agent->GetSettings().ClearPasswordHistory();
    }
    PostRefresh(DATA_REFRESH_AGENTS);
    return agent;
}

bool CDataManager::ToggleAgentDeleted(int id, HWND parent)
{
    CAgentPtr cached = m_arrAgents.GetItemByID(id);
    if (!cached)
        return false;
    CAgent old(-1, CString());
    old.CopySettingsFrom(cached->GetSettings(), 0);
    const bool wasDeleted = cached->IsDeleted();
    cached->SetIsDeleted(wasDeleted ? 0 : 1);
    const bool saved = qorCache::SaveAgent(*cached, old, parent);
    if (!saved)
        cached->SetIsDeleted(wasDeleted ? 1 : 0);
    return saved;
}

// ------------------------------------------------------------ bind settings

namespace {

void LogCopy(const wchar_t* source, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(CString(source), 4, text);
}

}  // namespace

namespace {

bool CopyRecordingBindings(const T_BindingEntity& from, const T_BindingEntity& to)
{
    return qorCache::CopyRecordingBindings(from, to, &CDataManager::GetInstance().m_groups);
}

int IntColumn(CQorDBRecordset& rs, short column)
{
    CQorDBVariant value;
    rs.GetFieldValue(column, value);
    return static_cast<int>(CDBVariant2longDef(value, -1));
}

CString TextColumn(CQorDBRecordset& rs, short column)
{
    CQorDBVariant value;
    rs.GetFieldValue(column, value);
    return CDBVariant2StringDef(value, CString());
}

}  // namespace

bool CAgent::CopyAllBindSettingsFromAgent(int sourceAgent)
{
    const wchar_t* source = L"CAgent::CopyAllBindSettingsFromAgent";
    if (!CopyRecordingBindings(T_BindingEntity(sourceAgent, BIND_ENTITY_AGENT), T_BindingEntity(GetID(), BIND_ENTITY_AGENT))) {
        CString line;
        line.Format(L" Could not copy auto record rules bindings from agent to agent: %d because (*App.m_pCFGArrBind) is null",
                    sourceAgent);
        LogCopy(source, line);
    }
    CDatabase* db = qorCache::GetDatabase();
    int next = -1;
    if (!qorCache::NextIdFromTable(db, L"TBLCRMAGENTS", L"BINDID", next, source)) {
        // Never a row without a valid key.
        LogCopy(source, CString(L"Could not read the next BINDID of TBLCRMAGENTS. CRM settings will not be copied."));
        return false;
    }
    struct Row {
        int crm;
        CString ip;
        int port;
        CString command;
    };
    std::vector<Row> rows;
    if (!qorCache::ReadBound(db,
                             qorCache::CBoundStatement(L"SELECT CRMID,CRMIP,CRMPORT,CRMCOMMAND FROM TBLCRMAGENTS WHERE AGENTID=?")
                                 .Int(sourceAgent),
                             source, [&](CQorDBRecordset& rs) {
                                 rows.push_back({IntColumn(rs, 0), TextColumn(rs, 1), IntColumn(rs, 2), TextColumn(rs, 3)});
                             }))
        return false;
    bool copied = true;
    for (const Row& row : rows) {
        const qorCache::CBoundStatement insert =
            qorCache::CBoundStatement(
                L"INSERT INTO TBLCRMAGENTS(BINDID,CRMID,AGENTID,CRMIP,CRMPORT,CRMCOMMAND) VALUES(?,?,?,?,?,?)")
                .Int(next++)
                .Int(row.crm)
                .Int(GetID())
                .Text(row.ip)
                .Int(row.port)
                .Text(row.command);
        if (!qorCache::ExecuteAudited(db, insert, source, 0, L"TBLCRMAGENTS"))
            copied = false;
    }
    qorCache::SendServerMessage(NETMSG_CRM_RECACHE, CString());
    return copied;
}

int CQueue::CopyAllBindSettingsFromQueue(int sourceQueue)
{
    const wchar_t* source = L"CQueue::CopyAllBindSettingsFromQueue";
    if (GetID() == -1) {
        LogCopy(source, CString(L"Current QueueID is INVALID_QUEUE_ID."));
        return 0;
    }
    CDataManager& cache = CDataManager::GetInstance();
    if (!cache.m_arrQueues.GetItemByID(GetID())) {
        LogCopy(source, CString(L"pQ is NULL."));
        return 0;
    }
    int result = 1;
    if (!CopyRecordingBindings(T_BindingEntity(sourceQueue, BIND_ENTITY_QUEUE), T_BindingEntity(GetID(), BIND_ENTITY_QUEUE))) {
        CString line;
        line.Format(L" Could not copy auto record rules bindings from queue to queue: %d because (*App.m_pCFGArrBind) is null",
                    sourceQueue);
        LogCopy(source, line);
    }
    // The source's call codes and trees, those the target lacks, go to the
    // server like any other new binding: a copy kept in the cache alone would
    // be gone at the next load and never reach the agents.
    std::vector<CQorSharedCallCodeBinding> copies;
    cache.m_callCodeBindings.LockArray();
    std::vector<CQorSharedCallCodeBinding> bindings;
    cache.m_callCodeBindings.GetBindings(CCallCodeBindKey(-1, sourceQueue, CALLCODE_BINDING_NONE), bindings);
    for (const CQorSharedCallCodeBinding& binding : bindings)
        if (!cache.m_callCodeBindings.GetBinding(binding.GetCodeID(), GetID(), binding.GetBindingType()))
            copies.emplace_back(GetID(), binding.GetCodeID(), binding.GetBindingType());
    cache.m_callCodeBindings.UnlockArray();
    if (!copies.empty() && !cache.AddCallCodeBindings(copies, nullptr))
        result = 0;

    CDatabase* db = qorCache::GetDatabase();
    int next = -1;
    if (!qorCache::NextIdFromTable(db, L"TBLCRMQUEUES", L"BINDID", next, source)) {
        // Never a row without a valid key.
        LogCopy(source, CString(L"Could not read the next BINDID of TBLCRMQUEUES. CRM settings will not be copied."));
        return 0;
    }
    std::vector<std::pair<int, int>> rows;
    if (!qorCache::ReadBound(db,
                             qorCache::CBoundStatement(L"SELECT CRMID,CALLMOMENT FROM TBLCRMQUEUES WHERE QUEUEID=?").Int(sourceQueue),
                             source, [&](CQorDBRecordset& rs) { rows.emplace_back(IntColumn(rs, 0), IntColumn(rs, 1)); }))
        return 0;
    for (const auto& [crm, moment] : rows) {
        if (crm == -1 || moment == -1)
            continue;
        const qorCache::CBoundStatement insert =
            qorCache::CBoundStatement(L"INSERT INTO TBLCRMQUEUES(BINDID,QUEUEID,CRMID,CALLMOMENT) VALUES(?,?,?,?)")
                .Int(next++)
                .Int(GetID())
                .Int(crm)
                .Int(moment);
        if (!qorCache::ExecuteAudited(db, insert, source, 0, L"TBLCRMQUEUES"))
            result = 0;
    }
    qorCache::SendServerMessage(NETMSG_CRM_RECACHE, CString());
    return result;
}
