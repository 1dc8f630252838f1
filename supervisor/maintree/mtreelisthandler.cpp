#include "supervisor/maintree/mtreelisthandler.h"

#include <chrono>
#include <set>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/maintree/entityactions.h"
#include "supervisor/maintree/entitymenus.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/maintree/entitylists.h"
#include "supervisor/maintree/mtreectrl.h"

MTreeListHandler::MTreeListHandler(CMTreeCtrl* tree, MListCtrl* list) : m_pTree(tree), m_pList(list) {}

void MTreeListHandler::PostRefreshViews() const
{
    if (m_pTree && m_pTree->GetSafeHwnd())
        m_pTree->OnDataRefresh();
}

void MTreeListHandler::RefillTreeOnGroup(int groupId) const
{
    if (m_pTree && m_pTree->GetSafeHwnd())
        m_pTree->RefillTree(MTREE_GROUP, groupId, -1, -1);
}

int MTreeListHandler::HandleGroupCommand(int groupId, UINT command)
{
    if (!m_pTree || groupId == NO_AGENTS_GROUP_ID)
        return 0;
    CDataManager& cache = CDataManager::GetInstance();
    switch (command) {
    case ID_GROUP_BINDINGS:
    case ID_GROUP_QUEUE_BINDINGS:
    case ID_GROUP_AUTO_RECORD_BINDINGS:
    case ID_PAUSE_BINDINGS:
        if (ShowEntityBindings(T_BindingEntity(groupId, BIND_ENTITY_GROUP), command) == 0)
            return 1;
        RefillTreeOnGroup(groupId);
        return 1;
    case ID_GROUP_PROPERTIES:
        EditGroupSettings(groupId);
        RefillTreeOnGroup(groupId);
        return 1;
    case ID_PROJECT_BINDINGS:
        ShowEntityBindings(T_BindingEntity(groupId, BIND_ENTITY_GROUP), command);
        RefillTreeOnGroup(groupId);
        return 1;
    case ID_GROUP_NEW:
    case ID_GROUP_COPY: {
        if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents)) {
            ShowPermissionDenied();
            RefillTreeOnGroup(groupId);
            return 1;
        }
        const bool copy = command == ID_GROUP_COPY;
        const auto source = cache.m_groups.find_copy(groupId);
        if (copy && (!source || !source->IsActive())) {
            EntityMessageBox(L"Copy operation not allowed for this group!", MB_OK);
            RefillTreeOnGroup(groupId);
            return 1;
        }
        int project = source ? source->GetProjectID() : -1;
        CString name;
        const int kind = copy ? ADD_ENTITY_COPY_GROUP : ADD_ENTITY_NEW_GROUP;
        if (AskEntityName(name, project, kind) != IDOK)
            return 0;
        int created = NO_AGENTS_GROUP_ID;
        if (!cache.AddGroup(created, name, project, kind, groupId) || created == NO_AGENTS_GROUP_ID) {
            CString text;
            text.Format(CUtils::LoadStringFromResource(6275, L"Failed to add qroup: '%s'!").GetString(),
                        name.GetString());
            EntityMessageBox(text, MB_OK | MB_ICONERROR);
            return 0;
        }
        CDataManager::BindingPairs pairs;
        const T_BindingEntity group(created, BIND_ENTITY_GROUP);
        if (project != -1 &&
            !qorBindings::GetBinding(*cache.m_arrProjects.GetBindings(), T_BindingEntity(project, BIND_ENTITY_PROJECT),
                                     group))
            pairs.emplace_back(T_BindingEntity(project, BIND_ENTITY_PROJECT), group);
        if (!pairs.empty()) {
            // The server announces the new group before it takes bindings
            // of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            cache.AddBinding(pairs, m_pTree->GetSafeHwnd());
        }
        EditGroupSettings(created);
        RefillTreeOnGroup(groupId);
        return 1;
    }
    case ID_GROUP_DELETE: {
        if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents)) {
            ShowPermissionDenied();
            return 0;
        }
        if (groupId == -1) {
            CString text;
            text.Format(CUtils::LoadStringFromResource(6589, L"You are not allowed to delete '%s' group!").GetString(),
                        GROUP_NAME_ALL_AGENT.GetString());
            EntityMessageBox(text, MB_OK);
            return 0;
        }
        const auto group = cache.m_groups.find_copy(groupId);
        if (!group || group->IsActive()) {
            CString question = CUtils::LoadStringFromResource(
                6593, L"This operation will delete the selected group and may result in database inconsistency.\nDo "
                      L"you wish to continue?");
            if (EntityMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
                cache.ToggleGroupDeleted(groupId, m_pTree->GetSafeHwnd());
        } else {
            EntityMessageBox(CUtils::LoadStringFromResource(6592, L"This group is already deleted."),
                             MB_OK | MB_ICONERROR);
        }
        return 0;
    }
    default:
        return 0;
    }
}

namespace {

bool IsQueueState(int state)
{
    return state == LIST_STATE_QUEUES || state == LIST_STATE_QUEUE || state == LIST_STATE_PROJECT_QUEUES;
}

bool IsAgentRowState(int state)
{
    return state == LIST_STATE_AGENT_QUEUES || state == LIST_STATE_AGENTS || state == LIST_STATE_QUEUE_AGENTS ||
           state == LIST_STATE_GROUP_AGENTS || state == LIST_STATE_PROJECT_AGENTS || state == LIST_STATE_ALL_AGENTS;
}

CString OwnExtension()
{
    const auto& hook = EntityCommandServices().ownExtension;
    return hook ? hook() : CString();
}

bool Ask(const CString& text) { return EntityMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES; }

CString Formatted(UINT id, const wchar_t* english, const CString& a, const CString& b = CString())
{
    CString text;
    text.Format(CUtils::LoadStringFromResource(id, CString(english)).GetString(), a.GetString(), b.GetString());
    return text;
}

ZUN_AGENT_DISPLAY_TYPE DisplayType()
{
    const auto& hook = MListCtrl::GetEnvironment().displayType;
    return hook ? hook() : ZUN_AGENT_DISPLAY_AD_NAME;
}

void Supervise(UINT command, const CAgent& agent)
{
    const CEntityCommandServices& services = EntityCommandServices();
    if (HasServerLink() && services.sendSupervision)
        services.sendSupervision(command, OwnExtension(), agent.GetLoginExtension());
}

}  // namespace

void MTreeListHandler::HandleListCommand(UINT command, int row)
{
    if (!m_pList)
        return;
    const int state = m_pList->GetListState();
    CDataManager& cache = CDataManager::GetInstance();
    const CEntityCommandServices& services = EntityCommandServices();
    const CAgentPtr agent = m_pList->GetAgent(row);
    const CQueuePtr queue = m_pList->GetQueue(row);
    const HWND parent = m_pList->GetSafeHwnd();

    switch (command) {
    case ID_SUP_LISTEN_ONLY:
    case ID_SUP_COACHING:
    case ID_SUP_CONFERENCE:
    case ID_SUP_AUDIO_RECORD:
        if (agent)
            Supervise(command, *agent);
        return;
    case ID_AGENT_QUERY:
        if (agent && HasServerLink() && services.sendSupervision) {
            CString id;
            id.Format(L"%d", agent->GetID());
            services.sendSupervision(command, CString(), id);
        }
        return;
    case ID_SUP_LIGHT_LISTEN:
    case ID_SUP_LIGHT_LISTEN_CONNECTION:
        if (OwnExtension().IsEmpty()) {
            EntityMessageBox(CUtils::LoadStringFromResource(
                                 5702, L"Your extension as supervisor has not been introduced yet."),
                             MB_OK);
            return;
        }
        if (agent)
            Supervise(command, *agent);
        return;
    case ID_SUP_VIEW_SCREEN:
    case ID_SUP_SAVE_LOGS:
        if (agent && services.openWindow)
            services.openWindow(command, T_BindingEntity(agent->GetID(), BIND_ENTITY_AGENT));
        return;
    case ID_SUP_STOP_MONITORING:
        if (HasServerLink() && services.sendSupervision)
            services.sendSupervision(command, OwnExtension(), CString());
        PostRefreshViews();
        return;
    case ID_QUEUE_RESET_STATISTICS:
    case ID_QUEUE_QUERY_CLIENTS:
        if (queue && HasServerLink() && services.sendQueueRequest)
            services.sendQueueRequest(command, queue->GetID(), CString());
        return;
    case ID_QUEUE_ENABLE_PREDICTIVE:
    case ID_QUEUE_DISABLE_PREDICTIVE:
        if (queue) {
            TogglePredictive(queue->GetID(), parent);
            m_pList->Invalidate(FALSE);
            if (m_pTree)
                m_pTree->Invalidate(FALSE);
        }
        return;
    case ID_AGENT_NEW: {
        int created = -1;
        if (AddNewAgent(created) == IDCANCEL)
            return;
        m_pList->RememberSelection(created);
        PostRefreshViews();
        return;
    }
    case ID_AGENT_PROPERTIES:
    case ID_AGENT_COPY: {
        if (!agent)
            return;
        int id = agent->GetID();
        bool changed = false;
        if (EditAgentProperties(command == ID_AGENT_COPY ? 2 : 0, id, changed) == IDCANCEL)
            return;
        if (!changed) {
            PostRefreshViews();
            return;
        }
        CMTreeSelection record;
        if (command == ID_AGENT_COPY) {
            m_pList->RememberSelection(id);
            std::vector<CMTreeSelection> selection;
            if (m_pTree)
                m_pTree->GetSelection(selection);
            const int type = selection.empty() ? -1 : selection.front().m_nType;
            record = CMTreeSelection{type == MTREE_AGENTS_FOLDER ? MTREE_AGENT : type, id, -1, -1};
        }
        if (m_pTree)
            m_pTree->RefillTree(record.m_nType, record.m_nID, record.m_nParentType, record.m_nParentID);
        return;
    }
    case ID_ENTITY_REMOVE:
        if (!agent) {
            EntityMessageBox(CUtils::LoadStringFromResource(5162, L"Error removing agent."), MB_OK | MB_ICONERROR);
            return;
        }
        if (state == LIST_STATE_AGENT_QUEUES || state == LIST_STATE_QUEUE_AGENTS) {
            if (!HasSupervisorRight(&CSupervisorRights::CanManageAgentBindings)) {
                ShowPermissionDenied();
                return;
            }
            if (!queue)
                return;
            if (!Ask(Formatted(6629, L"Are you sure you want to delete Agent \"%s\" from Queue \"%s\"?",
                               agent->GetDisplayName(DisplayType()), queue->GetName())))
                return;
            CBindingsManager& manager = CBindingsManager::GetInstance();
            const auto binding = manager.GetBinding(agent->GetID(), queue->GetID());
            if (binding && manager.RemoveBinding(binding) && m_pTree)
                m_pTree->RefillTree();
        } else if (state == LIST_STATE_GROUP_AGENTS) {
            if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents)) {
                ShowPermissionDenied();
                return;
            }
            const int group = m_pList->GetEntityID();
            const auto cached = cache.m_groups.find_copy(group);
            const CString name = cached ? cached->GetGroupName() : CString(L"<<not found>>");
            if (name.IsEmpty() || group == -1)
                return;
            if (Ask(Formatted(5074, L"Are you sure you want to remove agent '%s' from group '%s'?",
                              agent->GetDisplayName(DisplayType()), name)) &&
                cache.RemoveAgentFromGroup(group, agent->GetID()))
                m_pList->ShowEntity(group);
        } else {
            const CAgentPtr own = cache.GetAgents().GetItemByID(cache.GetOwnAgentID());
            if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents) || !own || !own->IsSupervisor()) {
                ShowPermissionDenied();
                return;
            }
            if (Ask(CUtils::LoadStringFromResource(
                    6627, L"This operation will delete the selected agent.\nDo you wish to continue?")) &&
                cache.ToggleAgentDeleted(agent->GetID(), parent))
                m_pList->ShowEntity(-1);
        }
        return;
    case ID_QUEUE_PROPERTIES:
        if (queue && services.queueProperties)
            services.queueProperties(queue->GetID(), 0);
        PostRefreshViews();
        return;
    case ID_QUEUE_NEW:
    case ID_QUEUE_COPY: {
        if (!HasSupervisorRight(&CSupervisorRights::CanManageQueuesAdd)) {
            ShowPermissionDenied();
            return;
        }
        int project = queue ? queue->GetProjectID() : -1;
        const int source = command == ID_QUEUE_COPY && queue ? queue->GetID() : -1;
        CString name;
        if (AskQueueName(name, project, command == ID_QUEUE_COPY ? ADD_ENTITY_COPY_QUEUE : ADD_ENTITY_NEW_QUEUE) !=
            IDOK)
            return;
        const CQueuePtr created = cache.CreateQueue(name, project, source);
        if (!created) {
            CString text;
            text.Format(L"Failed to add queue: '%s'!", name.GetString());
            EntityMessageBox(text, MB_OK | MB_ICONERROR);
            return;
        }
        if (source != -1)
            cache.CopyQueueBindings(source, created->GetID(), parent);
        m_pList->RememberSelection(created->GetID());
        if (services.queueProperties)
            services.queueProperties(created->GetID(), 0);
        if (m_pTree) {
            std::vector<CMTreeSelection> selection;
            m_pTree->GetSelection(selection);
            if (!selection.empty() && selection.front().m_nType == MTREE_QUEUE)
                m_pTree->RefillTree(MTREE_QUEUE, created->GetID(), -1, -1);
            else
                m_pTree->RefillTree();
        }
        return;
    }
    case ID_QUEUE_DELETE:
        if (!HasSupervisorRight(&CSupervisorRights::CanManageQueuesRemove)) {
            ShowPermissionDenied();
            return;
        }
        if (!queue)
            return;
        if (queue->IsDeleted()) {
            EntityMessageBox(CUtils::LoadStringFromResource(6623, L"This queue is already deleted."),
                             MB_OK | MB_ICONERROR);
            return;
        }
        if (Ask(CUtils::LoadStringFromResource(6621, L"This operation will delete the selected queue and may result "
                                                     L"in database inconsistency.\nDo you wish to continue?")) &&
            cache.ToggleQueueDeleted(queue->GetID(), m_pTree ? m_pTree->GetSafeHwnd() : parent))
            PostRefreshViews();
        return;
    case ID_GROUP_BINDINGS:
    case ID_PAUSE_BINDINGS:
        if (agent && (state == LIST_STATE_AGENT_QUEUES || state == LIST_STATE_AGENTS || state == LIST_STATE_GROUPS ||
                      state == LIST_STATE_GROUP_AGENTS || state == LIST_STATE_PROJECT_AGENTS ||
                      state == LIST_STATE_ALL_AGENTS))
            ShowEntityBindings(T_BindingEntity(agent->GetID(), BIND_ENTITY_AGENT), command);
        return;
    case ID_QUEUE_IMPORT_CLIENTS: RunImportClientsWizard(queue ? queue->GetID() : -1); return;
    case ID_QUEUE_RETAKE_CLIENTS: RunRetakeClientsWizard(queue ? queue->GetID() : -1); return;
    case ID_QUEUE_REMOVE_CLIENTS: RunRemoveClientsWizard(queue ? queue->GetID() : -1); return;
    case ID_QUEUE_DEPERSONALIZE_CLIENTS: ShowDepersonalizeClients(); return;
    case ID_AGENT_IDENTITIES:
    case ID_QUEUE_IDENTITIES:
        ShowQueueIdentities(queue ? queue->GetID() : -1, agent ? agent->GetID() : -1);
        return;
    case ID_QUEUE_BINDINGS:
    case ID_AGENT_QUEUE_BINDINGS:
    case ID_QUEUE_AUTO_RECORD_BINDINGS:
    case ID_AGENT_AUTO_RECORD_BINDINGS: {
        T_BindingEntity entity;
        if (state == LIST_STATE_QUEUES || state == LIST_STATE_QUEUE || state == LIST_STATE_PROJECT_QUEUES) {
            if (!queue)
                return;
            entity = T_BindingEntity(queue->GetID(), BIND_ENTITY_QUEUE);
        } else if (state == LIST_STATE_PROJECTS || state == LIST_STATE_PROJECT || state == LIST_STATE_GROUPS ||
                   state == LIST_STATE_AGENT_ITEM) {
            return;
        } else {
            if (!agent)
                return;
            entity = T_BindingEntity(agent->GetID(), BIND_ENTITY_AGENT);
        }
        ShowEntityBindings(entity, command);
        return;
    }
    case ID_AGENT_CHAT:
        if (agent && services.chat)
            services.chat(command, agent->GetID(), agent->IsSupervisor());
        PostRefreshViews();
        return;
    case ID_QUEUE_CHAT:
        if (queue && services.chat)
            services.chat(command, queue->GetID(), false);
        PostRefreshViews();
        return;
    case ID_PROJECT_BINDINGS: {
        T_BindingEntity entity;
        if (IsAgentRowState(state) && agent)
            entity = T_BindingEntity(agent->GetID(), BIND_ENTITY_AGENT);
        else if (state == LIST_STATE_PROJECTS || state == LIST_STATE_PROJECT)
            entity = T_BindingEntity(m_pList->GetItemID(row), BIND_ENTITY_PROJECT);
        if (entity.GetEntityID() != -1)
            ShowEntityBindings(entity, command);
        PostRefreshViews();
        return;
    }
    case ID_QUEUES_MIGRATION: {
        int project = -1;
        int queueId = -1;
        if (IsQueueState(state)) {
            queueId = m_pList->GetItemID(row);
            const CQueuePtr cached = cache.m_arrQueues.GetItemByID(queueId);
            project = cached ? cached->GetProjectID() : -1;
        } else if (state == LIST_STATE_PROJECTS || state == LIST_STATE_PROJECT) {
            project = m_pList->GetItemID(row);
        }
        ShowQueueMigration(parent, project, queueId);
        PostRefreshViews();
        return;
    }
    default:
        return;
    }
}

bool MTreeListHandler::HandleAgentCommand(int agentId, UINT command)
{
    if (!m_pTree || agentId == -1)
        return false;
    const CAgentPtr agent = CDataManager::GetInstance().GetAgents().GetItemByID(agentId);
    if (!agent)
        return false;
    const T_BindingEntity entity(agentId, BIND_ENTITY_AGENT);
    switch (command) {
    case ID_SUP_LISTEN_ONLY:
    case ID_SUP_COACHING:
    case ID_SUP_CONFERENCE:
    case ID_SUP_AUDIO_RECORD:
    case ID_SUP_LIGHT_LISTEN:
    case ID_SUP_LIGHT_LISTEN_CONNECTION: Supervise(command, *agent); return true;
    case ID_AGENT_PROPERTIES: {
        int id = agentId;
        bool changed = false;
        if (EditAgentProperties(0, id, changed) != IDCANCEL && changed)
            PostRefreshViews();
        return true;
    }
    case ID_GROUP_BINDINGS:
    case ID_PROJECT_BINDINGS: ShowEntityBindings(entity, command); return true;
    case ID_AGENT_IDENTITIES: ShowQueueIdentities(-1, agentId); return true;
    case ID_AGENT_QUEUE_BINDINGS:
    case ID_AGENT_AUTO_RECORD_BINDINGS:
        if (ShowEntityBindings(entity, command) != 0)
            PostRefreshViews();
        return true;
    case ID_AGENT_CHAT:
        if (const auto& chat = EntityCommandServices().chat)
            chat(command, agentId, agent->IsSupervisor());
        return true;
    default: return false;
    }
}

bool MTreeListHandler::HandleQueueCommand(int queueId, UINT command)
{
    if (!m_pTree || queueId == -1 || !CDataManager::GetInstance().m_arrVisibleQueues.GetItemByID(queueId))
        return false;
    const CEntityCommandServices& services = EntityCommandServices();
    const T_BindingEntity entity(queueId, BIND_ENTITY_QUEUE);
    switch (command) {
    case ID_QUEUE_RESET_STATISTICS:
    case ID_QUEUE_QUERY_CLIENTS:
        if (HasServerLink() && services.sendQueueRequest)
            services.sendQueueRequest(command, queueId, CString());
        return true;
    case ID_QUEUE_ENABLE_PREDICTIVE:
    case ID_QUEUE_DISABLE_PREDICTIVE: TogglePredictive(queueId, m_pTree->GetSafeHwnd()); return true;
    case ID_QUEUE_PROPERTIES:
        if (services.queueProperties)
            services.queueProperties(queueId, 0);
        PostRefreshViews();
        return true;
    case ID_QUEUE_IMPORT_CLIENTS: RunImportClientsWizard(queueId); return true;
    case ID_QUEUE_RETAKE_CLIENTS: RunRetakeClientsWizard(queueId); return true;
    case ID_QUEUE_REMOVE_CLIENTS: RunRemoveClientsWizard(queueId); return true;
    case ID_QUEUE_DEPERSONALIZE_CLIENTS: ShowDepersonalizeClients(); return true;
    case ID_QUEUE_BINDINGS:
    case ID_QUEUE_AUTO_RECORD_BINDINGS:
        if (ShowEntityBindings(entity, command) != 0)
            PostRefreshViews();
        return true;
    case ID_QUEUE_IDENTITIES: ShowQueueIdentities(queueId, -1); return true;
    case ID_QUEUE_CHAT:
        if (services.chat)
            services.chat(command, queueId, false);
        return true;
    default: return false;
    }
}
