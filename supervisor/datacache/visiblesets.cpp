// What the supervisor sees: the full refresh of the allowed and selected
// projects with the groups, agents and queues that belong to them, the
// stored project filter, and the questions views ask about projects,
// bindings and entities.
#include <algorithm>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "platform/ini.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/savers.h"

namespace {

constexpr const wchar_t* kFilterSection = L"FILTER";
constexpr int kRightManageGlobalGroups = 54;

void LogLine(const wchar_t* source, int level, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(CString(source), level, text);
}

}  // namespace

void CDataManager::SetSession(int agentId, const CString& agentName, const CString& serverAddress, int serverPort)
{
    m_ownAgentId = agentId;
    m_ownAgentName = agentName;
    m_serverAddress = serverAddress;
    m_serverPort = serverPort;
}

// ------------------------------------------------------------ the filter

bool CDataManager::IsProjectSelected(int id) const
{
    auto it = m_mapSelectedProjects.find(id);
    return it != m_mapSelectedProjects.end() && it->second;
}

CString CDataManager::GetProjectFilterKey() const
{
    CString key;
    if (m_ownAgentName.IsEmpty() || m_serverAddress.IsEmpty() || m_serverPort == 0)
        return key;
    key.Format(L"SELECTED_PROJECTS_%s_%s:%d", m_ownAgentName.GetString(), m_serverAddress.GetString(), m_serverPort);
    return key;
}

void CDataManager::LoadProjectFilter()
{
    const CString key = GetProjectFilterKey();
    if (key.IsEmpty())
        return;
    m_mapSelectedProjects.clear();
    const CString& ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    std::vector<wchar_t> buffer(32768);
    const DWORD length = ::GetPrivateProfileString(kFilterSection, key.GetString(), L"", buffer.data(),
                                                   static_cast<DWORD>(buffer.size()), ini.GetString());
    const CString value(buffer.data(), static_cast<int>(length));
    if (value.IsEmpty())
        return;
    CStringArray pieces;
    CUtils::SplitString(value, CString(L","), pieces);
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        if (pieces[i].IsEmpty())
            continue;
        // As the C run time reads a number: what is not one selects 0.
        m_mapSelectedProjects[static_cast<int>(std::wcstol(pieces[i].GetString(), nullptr, 10))] = true;
    }
}

void CDataManager::SaveProjectFilter() const
{
    const CString key = GetProjectFilterKey();
    if (key.IsEmpty())
        return;
    CString value;
    for (const auto& [id, selected] : m_mapSelectedProjects) {
        if (!selected)
            continue;
        CString piece;
        piece.Format(L"%d,", id);
        value += piece;
    }
    value.TrimRight(L',');
    ::WritePrivateProfileString(kFilterSection, key.GetString(), value.GetString(),
                                CCurrentAppVersion::GetInstance().GetIniFullPath().GetString());
}

// ------------------------------------------------------------ full refresh

void CDataManager::RefreshProjects()
{
    if (m_arrProjects.empty()) {
        m_arrAllowedProjects.clear();
        m_arrSelectedProjects.clear();
        m_arrInAllowedProjects.Clear();
        m_arrInSelectedProjects.Clear();
        m_arrInSelectedProjectsByGroup.Clear();
        m_pProjectBindings.reset();
        m_visibleGroups.clear();
        m_arrVisibleQueues.RemoveAll();
        m_arrVisibleQueues.Touch();
        return;
    }
    bool failed = true;
    boost::intrusive_ptr<CProjectBindingsContainer> own = GenRTBindings(T_BindingEntity(m_ownAgentId, BIND_ENTITY_AGENT), failed);
    if (failed || !own) {
        // A lost answer keeps the projects the supervisor saw so far rather
        // than taking every project away from him.
        LogLine(L"CDataManager::PostRefresh", 4,
                CString(L"The supervisor's projects could not be fetched; the allowed projects stay as they were"));
    } else {
        std::set<int> allowed;
        for (const auto& [project, agents] : own->OwnerAgents())
            if (!agents.empty())
                allowed.insert(project);
        m_arrAllowedProjects.clear();
        m_arrSelectedProjects.clear();
        std::erase_if(m_mapSelectedProjects, [&](const auto& entry) { return allowed.count(entry.first) == 0; });
        const auto& master = *m_arrProjects.GetBindings();
        auto copyBindings = [&](CProjectsArray& into, int project) {
            into.GetBindings()->CopyEntityBindings(master, BIND_ENTITY_PROJECT, project);
        };
        for (int id : allowed) {
            auto project = m_arrProjects.find_copy(id);
            if (!project)
                continue;
            const bool selected = IsProjectSelected(id);
            m_arrAllowedProjects.insert(*project);
            copyBindings(m_arrAllowedProjects, id);
            if (selected) {
                m_arrSelectedProjects.insert(*project);
                copyBindings(m_arrSelectedProjects, id);
            }
        }
        if (m_mapSelectedProjects.empty()) {
            auto hold = m_arrAllowedProjects.CreateLock();
            m_arrAllowedProjects.for_each([&](int id, const CQorProject& project) {
                m_arrSelectedProjects.insert(project);
                copyBindings(m_arrSelectedProjects, id);
                m_mapSelectedProjects[id] = true;
            });
        }
    }
    RefreshGroups(m_visibleGroups);
    RefreshAgents();
    RefreshVisibleQueues();
}

void CDataManager::RefreshGroups(CAgentsGroupsContainerSup& visible)
{
    visible.clear();
    m_groups.for_each([&](int, const CAgentsGroup& group) {
        if (group.GetProjectID() != -1 && IsProjectSelected(group.GetProjectID()))
            visible.insert(group);
    });
    for (const auto& [project, groups] : m_arrProjects.GetBindings()->OwnerGroups()) {
        if (!IsProjectSelected(project))
            continue;
        for (const auto& [groupId, binding] : groups)
            if (auto group = m_groups.find_copy(groupId))
                visible.insert(*group);
    }
    auto hold = visible.CreateLock();
    for (int group : visible.GetGroupIDs())
        for (int agent : m_groups.GetGroupAgents(group))
            visible.AddBinding(group, agent);
    visible.Touch();
}

// ------------------------------------------------------------ projects

bool CDataManager::IsProjectInactive(int id) const
{
    auto project = m_arrProjects.find_copy(id);
    return !project || project->IsDeleted();
}

CString CDataManager::GetProjectName(int id) const
{
    auto project = m_arrProjects.find_copy(id);
    return project ? project->GetName() : CString();
}

bool CDataManager::ToggleProjectDeleted(int id, HWND parent)
{
    auto cached = m_arrProjects.find(id);
    if (!cached)
        return false;
    CQorProject copy = *cached;
    copy.SetIsDeleted(!copy.IsDeleted());
    return qorCache::SaveProject(copy, *cached, parent);
}

void CDataManager::GetRefreshedProjectAgentIDs(int project, std::set<int>& ids) const
{
    if (project == -1 || !m_pProjectBindings)
        return;
    m_pProjectBindings->ForEntity(BIND_ENTITY_PROJECT, project, [&](const auto& binding) {
        if (binding->GetBindEntity().GetEntityBindType() == BIND_ENTITY_PROJECT)
            ids.insert(binding->GetBindedEntity().GetEntityID());
    });
}

void CDataManager::GetEntityProjectIDs(const T_BindingEntity& entity, std::set<int>& ids)
{
    const auto& master = *m_arrProjects.GetBindings();
    const int id = entity.GetEntityID();
    auto addOwners = [&](EN_BIND_ENTITY_TYPE type, int member) {
        master.ForEntity(type, member, [&](const auto& binding) {
            if (binding->GetBindEntity().GetEntityBindType() == BIND_ENTITY_PROJECT)
                ids.insert(binding->GetBindEntity().GetEntityID());
        });
    };
    if (entity.GetEntityBindType() == BIND_ENTITY_AGENT) {
        // The agent's run-time projects: its own bindings and those of every
        // group it belongs to.
        addOwners(BIND_ENTITY_AGENT, id);
        std::vector<int> groups;
        m_groups.GetWorkforceGroupsIDs(id, groups);
        for (int group : groups)
            addOwners(BIND_ENTITY_GROUP, group);
    } else if (entity.GetEntityBindType() == BIND_ENTITY_GROUP) {
        addOwners(BIND_ENTITY_GROUP, id);
    }
}

void CDataManager::GetEntityGroupsInProject(const CAgentsGroupsContainer& groups, const T_BindingEntity& entity,
                                            int project, std::vector<int>& ids) const
{
    std::vector<int> memberOf;
    if (entity.GetEntityBindType() == BIND_ENTITY_AGENT)
        groups.GetWorkforceGroupsIDs(entity.GetEntityID(), memberOf);
    else if (entity.GetEntityBindType() == BIND_ENTITY_GROUP && groups.exists(entity.GetEntityID()))
        memberOf.push_back(entity.GetEntityID());
    for (int group : memberOf) {
        auto cached = m_groups.find_copy(group);
        if (cached && cached->GetProjectID() == project)
            ids.push_back(group);
    }
}

void CDataManager::GetProjectEntityIDs(int project, int kind, std::vector<int>& ids) const
{
    if (kind == 2) {
        m_arrQueues.ForEach([&](const CQueuePtr& queue) {
            if (queue->GetProjectID() == project)
                ids.push_back(queue->GetID());
        });
    } else if (kind == 3) {
        m_groups.for_each([&](int id, const CAgentsGroup& group) {
            if (group.GetProjectID() == project)
                ids.push_back(id);
        });
    }
}

std::set<T_BindingEntity> CDataManager::GetEntityWithGroups(const T_BindingEntity& entity) const
{
    std::set<T_BindingEntity> entities = {entity};
    if (entity.GetEntityBindType() == BIND_ENTITY_AGENT) {
        std::vector<int> groups;
        m_groups.GetWorkforceGroupsIDs(entity.GetEntityID(), groups);
        for (int group : groups)
            entities.insert(T_BindingEntity(group, BIND_ENTITY_GROUP));
    }
    return entities;
}

// ------------------------------------------------------------ bindings and entities

namespace {

template <class Container>
void CollectOwners(const Container& bindings, EN_BIND_ENTITY_TYPE ownerType, const T_BindingEntity& entity,
                   CDataManager::BindingPairs& pairs)
{
    for (const auto* outer : {&bindings.OwnerAgents(), &bindings.OwnerGroups()})
        for (const auto& [owner, inner] : *outer)
            for (const auto& [other, binding] : inner)
                if (binding->getOtherEntity(ownerType) == entity)
                    pairs.emplace_back(binding->getEntity(ownerType), entity);
}

}  // namespace

void CDataManager::SelectProjectForOwnBindings(int project, const std::set<T_BindingEntity>& inserted)
{
    if (m_ownAgentId == -1)
        return;
    for (const T_BindingEntity& entity : inserted) {
        const bool own = (entity.GetEntityBindType() == BIND_ENTITY_AGENT && entity.GetEntityID() == m_ownAgentId) ||
                         (entity.GetEntityBindType() == BIND_ENTITY_GROUP &&
                          m_groups.ExistBinding(entity.GetEntityID(), m_ownAgentId));
        if (own) {
            m_mapSelectedProjects.try_emplace(project, true);
            return;
        }
    }
}

std::set<T_BindingEntity> CDataManager::GetProjectMembers(int project) const
{
    std::set<T_BindingEntity> members;
    if (const auto bindings = m_arrProjects.GetBindings())
        bindings->ForEntity(BIND_ENTITY_PROJECT, project, [&](const auto& binding) {
            members.insert(binding->getOtherEntity(BIND_ENTITY_PROJECT));
        });
    return members;
}

void CDataManager::CollectProjectBindings(const CProjectBindingsContainer& bindings, const T_BindingEntity& entity,
                                          BindingPairs& pairs) const
{
    CollectOwners(bindings, BIND_ENTITY_PROJECT, entity, pairs);
}

void CDataManager::CollectPauseBindings(const CEventBindingsContainer& bindings, const T_BindingEntity& entity,
                                        BindingPairs& pairs) const
{
    CollectOwners(bindings, BIND_ENTITY_PAUSE, entity, pairs);
}

bool CDataManager::IsEntityDeleted(const T_BindingEntity& entity) const
{
    const int id = entity.GetEntityID();
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE: {
        // "All queues" and "no queue" stand for no queue of their own.
        if (id == -200 || id == -100)
            return false;
        CQueuePtr queue = m_arrQueues.GetItemByID(id);
        return !queue || queue->CQorSharedQueue::IsDeleted();
    }
    case BIND_ENTITY_AGENT: {
        CAgentPtr agent = m_arrAgents.GetItemByID(id);
        return !agent || agent->IsDeleted();
    }
    case BIND_ENTITY_GROUP: {
        if (id == -1)
            return false;
        auto group = m_groups.find_copy(id);
        return !group || group->_IsDeleted();
    }
    case BIND_ENTITY_PROJECT: {
        auto project = m_arrProjects.find_copy(id);
        return !project || project->IsDeleted();
    }
    case BIND_ENTITY_PAUSE: {
        auto pause = m_pauses.find_copy(id);
        return pause && pause->IsEventTypeDeleted();
    }
    default:
        return false;
    }
}

CString CDataManager::GetPauseName(int id) const
{
    return m_pauses.GetEventName(id);
}

bool CDataManager::RestorePause(int id, HWND parent)
{
    auto cached = m_pauses.find_copy(id);
    if (!cached)
        return false;
    CEventType restored = *cached;
    restored.SetEventTypeDeleted(false);
    if (!qorCache::SavePauseType(restored, *cached, parent))
        return false;
    m_pauses.updateEvent(restored);
    return true;
}

bool CDataManager::IsAgentInAllowedProjects(int agentId) const
{
    return m_arrInAllowedProjects.GetItemByID(agentId) != nullptr;
}

std::set<int>& CDataManager::GetProjectAgentIDs(std::set<int>& ids, int project)
{
    ids.clear();
    bool failed = true;
    auto bindings = GenRTBindings(T_BindingEntity(project, BIND_ENTITY_PROJECT), failed);
    if (bindings)
        for (const auto& [owner, agents] : bindings->OwnerAgents())
            for (const auto& [agent, binding] : agents)
                ids.insert(agent);
    return ids;
}

std::set<int>& CDataManager::GetAgentProjectIDs(std::set<int>& ids, int agentId)
{
    ids.clear();
    bool failed = true;
    auto bindings = GenRTBindings(T_BindingEntity(agentId, BIND_ENTITY_AGENT), failed);
    if (bindings)
        for (const auto& [owner, agents] : bindings->OwnerAgents())
            ids.insert(owner);
    return ids;
}

int CDataManager::GetOwnRightsValue(int right) const
{
    CAgentPtr own = m_arrAgents.GetItemByID(m_ownAgentId);
    if (!own)
        return 0;
    auto rights = m_supervisorRights.find_copy(own->GetSupervisorRightsID());
    return rights ? rights->GetValue(right) : 0;
}

bool CDataManager::IsProtectedGlobalGroup(const T_BindingEntity& entity) const
{
    if (entity.GetEntityBindType() != BIND_ENTITY_GROUP)
        return false;
    if (GetOwnRightsValue(kRightManageGlobalGroups) != 0)
        return false;
    auto group = m_groups.find_copy(entity.GetEntityID());
    return group && group->GetProjectID() == -1;
}

// ------------------------------------------------------------ whole collections

namespace {

// One PATCH of the change set; each refusal text logged. True when there
// was nothing to send or the server accepted.
template <class T>
bool SendChangeSet(const CEntityChangeSet<T>& changes, const wchar_t* path, const wchar_t* source, const wchar_t* format,
                   HWND parent)
{
    if (changes.IsEmpty())
        return true;
    JSONVALUE body;
    if (!changes.WriteJson(body))
        return false;
    CStringArray errors;
    if (qorCache::SaveEntityJson(Json::ToString<std::string>(body), CString(path), parent, &errors, "PATCH"))
        return true;
    for (INT_PTR i = 0; i < errors.GetSize(); ++i) {
        CString line;
        line.Format(format, errors[i].GetString());
        LogLine(source, 4, line);
    }
    return false;
}

}  // namespace

bool CDataManager::SaveAgRightsClasses(const CAgentRightsSup& edited)
{
    if (edited.empty() && m_agentRights.empty())
        return true;
    CEntityChangeSet<CAgentRights> changes;
    changes.Compare(m_agentRights, edited, [](int) { return true; });
    return SendChangeSet(changes, L"v1/agentrights/", L"CDataManager::SaveAgRightsClasses",
                         L"Agent Rights Rest Exception: %s", m_mainWindow);
}

int CDataManager::RemoveAgRightsClass(int id)
{
    m_agentRights.erase(id);
    return DATA_REFRESH_NOTHING_TO_DO;
}

bool CDataManager::SaveSupervisorRightsClasses(const CSupervisorRightsSup& edited)
{
    if (edited.empty() && m_supervisorRights.empty())
        return true;
    CEntityChangeSet<CSupervisorRights> changes;
    changes.Compare(m_supervisorRights, edited, [](int) { return true; });
    return SendChangeSet(changes, L"v1/supervisorrights/", L"CDataManager::SaveSupervisorRightsClasses",
                         L"Supervisor Rights Rest Exception: %s", m_mainWindow);
}

void CDataManager::SaveSharedEmailAccounts(const CSharedEmailAccountsSup& edited)
{
    CEntityChangeSet<CQorEmailAccount> changes;
    changes.Compare(m_sharedEmailAccounts, edited, [](int) { return true; });
    SendChangeSet(changes, L"v1/sharedemailaccounts/", L"CDataManager::SaveSharedEmailAccounts",
                  L"Shared Email Accounts Rest Exception: %s", m_mainWindow);
}

void CDataManager::SaveScheduledTasks(const CScheduledTasksSup& edited, const std::set<int>& marked)
{
    CEntityChangeSet<CQorScheduledTask> changes;
    changes.Compare(m_scheduledTasks, edited, [&](int id) { return marked.count(id) != 0; });
    SendChangeSet(changes, L"v1/scheduledtasks/", L"CDataManager::SaveScheduledTasks",
                  L"Scheduled Tasks Rest Exception: %s", m_mainWindow);
}
