// The context menu of the main tree's nodes: built from the entity menus,
// adapted to the node, the supervisor's rights and the data cache, and
// carried out here, mostly through the shared entity actions.
#include <thread>

#include "corevalues/services/zunlogger.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/savers.h"
#include "supervisor/maintree/entityactions.h"
#include "supervisor/maintree/entitymenus.h"
#include "supervisor/maintree/mtreectrl.h"
#include "supervisor/maintree/mtreelisthandler.h"

namespace {

bool g_handlingContextMenu = false;

struct MenuResourceOfType {
    int type;
    UINT menu;
    EN_BIND_ENTITY_TYPE bindType;
};
constexpr MenuResourceOfType kMenus[] = {
    {MTREE_AGENTS_FOLDER, IDR_MENU_AGENT, BIND_ENTITY_AGENT},
    {MTREE_QUEUES_FOLDER, IDR_MENU_QUEUE, BIND_ENTITY_QUEUE},
    {MTREE_AGENT, IDR_MENU_AGENT, BIND_ENTITY_AGENT},
    {MTREE_QUEUE, IDR_MENU_QUEUE, BIND_ENTITY_QUEUE},
    {MTREE_QUEUE_AGENT, IDR_MENU_AGENT, BIND_ENTITY_AGENT},
    {MTREE_GROUP, IDR_MENU_GROUP, BIND_ENTITY_GROUP},
    {MTREE_GROUPS_ROOT, IDR_MENU_GROUP, BIND_ENTITY_GROUP},
    {MTREE_PROJECTS_ROOT, IDR_MENU_PROJECT, BIND_ENTITY_PROJECT},
    {MTREE_PROJECT, IDR_MENU_PROJECT, BIND_ENTITY_PROJECT},
    {MTREE_PROJECT_QUEUES, IDR_MENU_QUEUE, BIND_ENTITY_QUEUE},
    {MTREE_PROJECT_AGENTS, IDR_MENU_PROJECT_AGENTS, BIND_ENTITY_AGENT},
};

const MenuResourceOfType* MenuOfType(int type)
{
    for (const auto& m : kMenus)
        if (m.type == type)
            return &m;
    return nullptr;
}

void GreyAll(HMENU menu, std::initializer_list<UINT> commands)
{
    for (UINT command : commands)
        GreyMenuItem(menu, command);
}

// The supervisor's own agent is one of the agents of the selected projects.
bool OwnAgentInFilteredAgents()
{
    const CDataManager& cache = CDataManager::GetInstance();
    const int own = cache.GetOwnAgentID();
    return own != -1 && (cache.m_arrInSelectedProjects.GetItemByID(own) ||
                         cache.m_arrInSelectedProjectsByGroup.GetItemByID(own));
}

bool AskYesNo(UINT id, const wchar_t* english, const CString& argument1 = CString(), const CString& argument2 = CString())
{
    CString text = CUtils::LoadStringFromResource(id, CString(english));
    if (!argument1.IsEmpty() || !argument2.IsEmpty()) {
        CString formatted;
        formatted.Format(text.GetString(), argument1.GetString(), argument2.GetString());
        text = formatted;
    }
    return EntityMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowText(UINT id, const wchar_t* english, UINT type, const CString& argument = CString())
{
    CString text = CUtils::LoadStringFromResource(id, CString(english));
    if (!argument.IsEmpty()) {
        CString formatted;
        formatted.Format(text.GetString(), argument.GetString());
        text = formatted;
    }
    EntityMessageBox(text, type);
}

void LogNoContainer()
{
    CZunLogger::GetInstance().LogDirect(CString(L"CMTreeCtrl::OnContextMenu"), 4,
                                        CString(L"CMTreeCtrl:OnRButtonDown->(*App.GetBindings()) is NULL."));
}

}  // namespace

struct CMTreeCtrl::MenuNode {
    HTREEITEM item = nullptr;
    HTREEITEM parent = nullptr;
    HTREEITEM grandparent = nullptr;
    CString texts[3];  // grandparent, parent, node
    int type = -1;
    int id = -1;
    T_BindingEntity entity;
    int queueId = -1;
    CString agentExtension;
    CString ownExtension;
    CPoint screen;
    CMTreeSelection record;
};

bool CMTreeCtrl::IsHandlingContextMenu() { return g_handlingContextMenu; }

void CMTreeCtrl::OpenQueueProperties(int queueId)
{
    if (const auto& hook = EntityCommandServices().queueProperties)
        hook(queueId, 0);
    RefillTree(MTREE_QUEUE, queueId, -1, -1);
}

void CMTreeCtrl::OnContextMenu(CWnd* wnd, CPoint point)
{
    (void)wnd;
    if (g_handlingContextMenu)
        return;
    g_handlingContextMenu = true;
    struct Clear {
        ~Clear() { g_handlingContextMenu = false; }
    } clear;

    if (point.x == -1 && point.y == -1) {
        const DWORD pos = ::GetMessagePos();
        point = CPoint(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
    }
    MenuNode node;
    node.screen = point;
    CPoint client = point;
    ScreenToClient(&client);
    UINT hit = 0;
    node.item = HitTest(client, &hit);
    if (!node.item || !(hit & TVHT_ONITEM))
        node.item = nullptr;
    const HTREEITEM firstRoot = GetRootItem();
    auto textOf = [&](HTREEITEM item) { return item && item != firstRoot ? GetItemText(item) : CString(); };
    if (node.item) {
        node.parent = GetParentItem(node.item);
        node.grandparent = node.parent ? GetParentItem(node.parent) : nullptr;
        node.texts[0] = textOf(node.grandparent);
        node.texts[1] = textOf(node.parent);
        node.texts[2] = GetItemText(node.item);
        node.type = GetItemType(node.item);
        node.id = GetItemID(node.item);
    }
    const MenuResourceOfType* kind = MenuOfType(node.type);
    if (!kind)
        return;
    node.entity = T_BindingEntity(node.id, kind->bindType);
    HMENU menu = BuildNodeMenu(node);
    if (!menu)
        return;
    const UINT command = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, 0,
                         GetSafeHwnd(), nullptr));
    ::DestroyMenu(menu);
    if (node.type == MTREE_QUEUE) {
        const CQueuePtr queue = CDataManager::GetInstance().m_arrQueues.GetItemByID(node.id);
        node.queueId = queue ? queue->GetID() : -1;
    }
    if (command != 0)
        RunNodeCommand(command, node);
}

HMENU CMTreeCtrl::BuildNodeMenu(MenuNode& node)
{
    const MenuResourceOfType* kind = MenuOfType(node.type);
    HMENU menu = LoadEntityMenu(kind->menu);
    if (!menu)
        return nullptr;
    CDataManager& cache = CDataManager::GetInstance();
    const CEntityCommandServices& services = EntityCommandServices();
    const auto ownExtension = [&] { return services.ownExtension ? services.ownExtension() : CString(); };
    auto cutAgentMenu = [&] {
        // "Project Bindings" by its command: its position differs between
        // the languages of the menu.
        for (UINT command : {ID_PROJECT_BINDINGS, ID_AGENT_QUEUE_BINDINGS, ID_AGENT_AUTO_RECORD_BINDINGS, ID_AGENT_CHAT})
            RemoveMenuItem(menu, command);
        const int count = ::GetMenuItemCount(menu);
        if (count > 0 && ::GetMenuItemID(menu, count - 1) == 0)
            ::DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
    };

    switch (node.type) {
    case MTREE_AGENTS_FOLDER:
        GreyAll(menu, {ID_AGENT_PROPERTIES, ID_ENTITY_REMOVE, ID_AGENT_COPY, ID_AGENT_AUTO_RECORD_BINDINGS});
        break;
    case MTREE_QUEUES_FOLDER:
    case MTREE_PROJECT_QUEUES:
        GreyAll(menu, {ID_QUEUE_PROPERTIES, ID_QUEUE_DELETE, ID_QUEUE_QUERY_CLIENTS, ID_QUEUE_COPY, ID_QUEUE_BINDINGS,
                       ID_QUEUE_AUTO_RECORD_BINDINGS});
        break;
    case MTREE_QUEUE: {
        const CQueuePtr queue = cache.m_arrQueues.GetItemByID(node.id);
        const int state = node.parent && GetItemType(node.parent) == MTREE_PROJECT_QUEUES ? LIST_STATE_PROJECT_QUEUES
                                                                                          : LIST_STATE_QUEUES;
        AddQueueMenuItems(queue.get(), menu, state);
        break;
    }
    case MTREE_AGENT:
        if (!OwnAgentInFilteredAgents()) {
            cutAgentMenu();
            break;
        }
        if (const CAgentPtr agent = cache.GetAgents().GetItemByID(node.id)) {
            if (agent->IsDeleted())
                GreyMenuItem(menu, ID_ENTITY_REMOVE);
            if (cache.GetAgents().GetItemByID(cache.GetOwnAgentID())) {
                if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents))
                    GreyMenuItem(menu, ID_ENTITY_REMOVE);
                node.agentExtension = agent->GetLoginExtension();
                node.ownExtension = ownExtension();
                if (services.addSupervisionItems)
                    services.addSupervisionItems(*agent, menu);
            }
        }
        break;
    case MTREE_QUEUE_AGENT:
        if (!OwnAgentInFilteredAgents()) {
            cutAgentMenu();
            break;
        }
        if (node.parent) {
            const CQueuePtr queue = cache.m_arrQueues.GetItemByID(GetItemID(node.parent));
            const CAgentPtr agent = cache.GetAgents().GetItemByID(node.id);
            if (queue && agent) {
                node.agentExtension = agent->GetLoginExtension();
                node.ownExtension = ownExtension();
                if (services.addSupervisionItems) {
                    // The binding's own "Remove" gives way to the supervision items.
                    RemoveMenuItem(menu, ID_ENTITY_REMOVE);
                    services.addSupervisionItems(*agent, menu);
                }
            }
        }
        break;
    case MTREE_GROUP:
        if (!node.parent)
            GreyAll(menu, {ID_GROUP_QUEUE_BINDINGS, ID_GROUP_AUTO_RECORD_BINDINGS, ID_PAUSE_BINDINGS});
        break;
    case MTREE_GROUPS_ROOT:
        GreyAll(menu, {ID_GROUP_COPY, ID_GROUP_DELETE, ID_GROUP_QUEUE_BINDINGS, ID_GROUP_AUTO_RECORD_BINDINGS,
                       ID_GROUP_PROPERTIES, ID_PAUSE_BINDINGS});
        break;
    case MTREE_PROJECTS_ROOT:
        EnableProjectMenuItems(menu, LIST_STATE_PROJECTS, -1);
        break;
    case MTREE_PROJECT:
        EnableProjectMenuItems(menu, LIST_STATE_PROJECT, node.id);
        break;
    case MTREE_PROJECT_AGENTS:
        EnableProjectMenuItems(menu, LIST_STATE_PROJECT_AGENTS, -1);
        GreyMenuItem(menu, ID_AGENT_QUEUE_BINDINGS);
        GreyAll(menu, {ID_AGENT_PROPERTIES, ID_ENTITY_REMOVE, ID_AGENT_COPY, ID_AGENT_AUTO_RECORD_BINDINGS});
        break;
    default:
        break;
    }

    EnableMenuItemsByRights(menu);
    const bool manageAgents = HasSupervisorRight(&CSupervisorRights::CanManageAgents);
    if (!manageAgents)
        RemoveMenuItem(menu, ID_PROJECT_BINDINGS);
    if (!HasSupervisorRightValue(SUP_RIGHT_MANAGE_PROJECTS))
        GreyMenuItem(menu, ID_QUEUES_MIGRATION);
    if (!manageAgents)
        GreyAll(menu, {ID_GROUP_NEW, ID_GROUP_COPY, ID_GROUP_DELETE, ID_GROUP_PROPERTIES, ID_GROUP_BINDINGS});
    if (node.entity.GetEntityBindType() == BIND_ENTITY_GROUP) {
        const auto group = cache.m_groups.find_copy(node.id);
        if (!group || group->GetProjectID() != -1)
            RemoveMenuItem(menu, ID_PROJECT_BINDINGS);
    }
    return menu;
}

void CMTreeCtrl::SiblingRecord(const MenuNode& node, CMTreeSelection& record, bool withParent) const
{
    HTREEITEM sibling = GetNextSiblingItem(node.item);
    if (!sibling)
        sibling = GetPrevSiblingItem(node.item);
    if (!sibling)
        return;
    record.m_nType = GetItemType(sibling);
    record.m_nID = GetItemID(sibling);
    if (withParent && node.parent) {
        record.m_nParentType = GetItemType(node.parent);
        record.m_nParentID = GetItemID(node.parent);
    }
}

void CMTreeCtrl::CloseNodeCommand(const MenuNode& node)
{
    if (!CBindingsManager::GetInstance().GetBindingsContainer()) {
        LogNoContainer();
        return;
    }
    CDataManager& cache = CDataManager::GetInstance();
    const std::uint32_t agents = cache.GetChangeStamp(DATA_STAMP_AGENTS);
    const std::uint32_t queues = cache.GetChangeStamp(DATA_STAMP_QUEUES);
    if (agents == m_stamps[DATA_STAMP_AGENTS] && queues == m_stamps[DATA_STAMP_QUEUES])
        return;
    RefillTree();
    m_stamps[DATA_STAMP_AGENTS] = agents;
    m_stamps[DATA_STAMP_QUEUES] = queues;
    if (HTREEITEM root = GetRootItem())
        SelectItemByPath(root, node.texts[0], node.texts[1], node.texts[2]);
}

void CMTreeCtrl::RunNodeCommand(UINT command, MenuNode& node)
{
    CDataManager& cache = CDataManager::GetInstance();
    const CEntityCommandServices& services = EntityCommandServices();
    CMTreeSelection& record = node.record;
    auto refill = [&] { RefillTree(record.m_nType, record.m_nID, record.m_nParentType, record.m_nParentID); };
    auto queueAt = [&](int id) { return cache.m_arrQueues.GetItemByID(id); };

    switch (command) {
    case ID_SUP_LISTEN_ONLY:
    case ID_SUP_COACHING:
    case ID_SUP_CONFERENCE:
    case ID_SUP_AUDIO_RECORD:
    case ID_SUP_LIGHT_LISTEN:
    case ID_SUP_LIGHT_LISTEN_CONNECTION:
        if (node.ownExtension.IsEmpty())
            ShowText(6606, L"Your extension as supervisor has not been introduced yet.", MB_OK);
        else if (node.ownExtension == node.agentExtension)
            ShowText(6605, L"You cannot listen to yourself.", MB_OK);
        else if (node.agentExtension.IsEmpty())
            ShowText(5703, L"Agent extension not detected.", MB_OK);
        else if (HasServerLink() && services.sendSupervision)
            services.sendSupervision(command, node.ownExtension, node.agentExtension);
        return;
    case ID_SUP_VIEW_SCREEN:
    case ID_SUP_SAVE_LOGS:
        if (cache.GetAgents().GetItemByID(node.id) && services.openWindow)
            services.openWindow(command, T_BindingEntity(node.id, BIND_ENTITY_AGENT));
        CloseNodeCommand(node);
        return;
    case ID_SUP_STOP_MONITORING:
        if (HasServerLink() && services.sendSupervision)
            services.sendSupervision(command, node.ownExtension, CString());
        CloseNodeCommand(node);
        return;
    case ID_QUEUE_RESET_STATISTICS:
        if (HasServerLink() && services.sendQueueRequest && queueAt(node.id))
            services.sendQueueRequest(command, node.id, CString());
        return;
    case ID_QUEUE_ENABLE_PREDICTIVE:
    case ID_QUEUE_DISABLE_PREDICTIVE: {
        const int id = command == ID_QUEUE_ENABLE_PREDICTIVE ? node.id : node.queueId;
        TogglePredictive(id, GetSafeHwnd(), command == ID_QUEUE_ENABLE_PREDICTIVE);
        Invalidate();
        return;
    }
    case ID_AGENT_NEW: {
        int newAgent = -1;
        const int result = AddNewAgent(newAgent);
        if (HWND main = m_env.refreshTarget)
            ::PostMessageW(main, WM_REFRESH_ENTITY_LIST, 0, 0);
        if (result != IDCANCEL) {
            record = CMTreeSelection{MTREE_AGENT, newAgent, -1, -1};
            refill();
        }
        return;
    }
    case ID_AGENT_PROPERTIES:
    case ID_AGENT_COPY: {
        const CAgentPtr before = cache.GetAgents().GetItemByID(node.id);
        const CString oldName = before ? before->GetDisplayName(ZUN_AGENT_DISPLAY_AD_NAME) : CString();
        const int oldSupervisor = before ? before->GetSupervisorID() : -1;
        int agentId = node.id;
        bool changed = false;
        if (EditAgentProperties(command == ID_AGENT_COPY ? 2 : 0, agentId, changed) == IDCANCEL)
            return;
        const CAgentPtr after = cache.GetAgents().GetItemByID(agentId);
        const CString newName = after ? after->GetDisplayName(ZUN_AGENT_DISPLAY_AD_NAME) : CString();
        const int newSupervisor = after ? after->GetSupervisorID() : -1;
        if (newName == oldName && newSupervisor == oldSupervisor)
            return;
        record = CMTreeSelection{node.type, agentId, -1, -1};
        const HTREEITEM root = GetRootItem();
        if (newSupervisor == oldSupervisor || (root && GetItemType(root) != MTREE_AGENTS_FOLDER)) {
            if (node.parent) {
                record.m_nParentType = GetItemType(node.parent);
                record.m_nParentID = GetItemID(node.parent);
            }
        } else if (newSupervisor != -1) {
            record.m_nParentType = MTREE_AGENT;
            record.m_nParentID = newSupervisor;
        }
        refill();
        return;
    }
    case ID_ENTITY_REMOVE:
        if (node.type == MTREE_AGENT) {
            const CAgentPtr own = cache.GetAgents().GetItemByID(cache.GetOwnAgentID());
            if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents) || !own || !own->IsSupervisor()) {
                ShowPermissionDenied();
                return;
            }
            if (AskYesNo(6627, L"This operation will delete the selected agent.\nDo you wish to continue?"))
                cache.ToggleAgentDeleted(node.id, GetSafeHwnd());
            SiblingRecord(node, record, true);
            refill();
        } else if (node.type == MTREE_QUEUE_AGENT) {
            if (!HasSupervisorRight(&CSupervisorRights::CanManageAgentBindings)) {
                ShowPermissionDenied();
                return;
            }
            const int queueId = node.parent ? GetItemID(node.parent) : -1;
            const CQueuePtr queue = queueAt(queueId);
            const CAgentPtr agent = cache.GetAgents().GetItemByID(node.id);
            if (!queue || !agent)
                return;
            if (!AskYesNo(6629, L"Are you sure you want to delete Agent \"%s\" from Queue \"%s\"?",
                     agent->GetDisplayName(m_env.displayType), queue->GetName()))
                return;
            CBindingsManager& manager = CBindingsManager::GetInstance();
            if (!manager.GetBindingsContainer()) {
                LogNoContainer();
                return;
            }
            const CQueueBindingPtr binding = manager.GetBinding(node.id, queueId);
            if (binding && binding->IsDirectBinding() && manager.RemoveBinding(binding)) {
                SiblingRecord(node, record, true);
                refill();
            }
        }
        return;
    case ID_QUEUE_PROPERTIES:
        if (node.type == MTREE_QUEUE)
            OpenQueueProperties(node.id);
        return;
    case ID_QUEUE_NEW:
    case ID_QUEUE_COPY: {
        if (!HasSupervisorRight(&CSupervisorRights::CanManageQueuesAdd)) {
            ShowPermissionDenied();
            CloseNodeCommand(node);
            return;
        }
        const bool copy = command == ID_QUEUE_COPY;
        const int source = copy ? node.queueId : -1;
        int project = -1;
        if (copy || node.type == MTREE_QUEUE) {
            if (const CQueuePtr queue = cache.m_arrQueues.GetItemByID(copy ? source : node.id))
                project = queue->GetProjectID();
        } else if (node.type == MTREE_PROJECT_QUEUES && node.parent && GetItemType(node.parent) == MTREE_PROJECT) {
            project = GetItemID(node.parent);
        }
        CString name;
        if (AskQueueName(name, project, copy ? ADD_ENTITY_COPY_QUEUE : ADD_ENTITY_NEW_QUEUE) != IDOK)
            return;
        const CQueuePtr created = cache.CreateQueue(name, project, source);
        if (!created) {
            ShowText(6271, L"Failed to add queue: '%s'!", MB_OK | MB_ICONERROR, name);
            return;
        }
        if (copy)
            cache.CopyQueueBindings(source, created->GetID(), GetSafeHwnd());
        OpenQueueProperties(created->GetID());
        if (HasServerLink() && services.sendQueueRequest)
            services.sendQueueRequest(ID_QUEUE_NEW, created->GetID(), created->GetName());
        return;
    }
    case ID_QUEUE_DELETE: {
        if (!HasSupervisorRight(&CSupervisorRights::CanManageQueuesRemove)) {
            ShowPermissionDenied();
            CloseNodeCommand(node);
            return;
        }
        const CQueuePtr queue = queueAt(node.id);
        if (queue && queue->IsDeleted()) {
            ShowText(6623, L"This queue is already deleted.", MB_OK | MB_ICONERROR);
            return;
        }
        if (AskYesNo(6621, L"This operation will delete the selected queue and may result in database "
                      L"inconsistency.\nDo you wish to continue?"))
            cache.ToggleQueueDeleted(node.id, GetSafeHwnd());
        SiblingRecord(node, record, false);
        if (record.m_nID != -1)
            record.m_nType = MTREE_QUEUE;
        refill();
        return;
    }
    case ID_GROUP_BINDINGS:
    case ID_QUEUE_BINDINGS:
    case ID_AGENT_QUEUE_BINDINGS:
    case ID_GROUP_QUEUE_BINDINGS:
    case ID_QUEUE_AUTO_RECORD_BINDINGS:
    case ID_AGENT_AUTO_RECORD_BINDINGS:
    case ID_GROUP_AUTO_RECORD_BINDINGS:
    case ID_PAUSE_BINDINGS:
        ShowEntityBindings(node.entity, command);
        CloseNodeCommand(node);
        return;
    case ID_QUEUE_QUERY_CLIENTS:
        if (node.type == MTREE_QUEUE && queueAt(node.id) && HasServerLink() && services.sendQueueRequest)
            services.sendQueueRequest(command, node.id, CString());
        return;
    case ID_QUEUE_IMPORT_CLIENTS:
        RunImportClientsWizard(node.queueId);
        CloseNodeCommand(node);
        return;
    case ID_QUEUE_RETAKE_CLIENTS:
        RunRetakeClientsWizard(node.queueId);
        CloseNodeCommand(node);
        return;
    case ID_QUEUE_REMOVE_CLIENTS:
        RunRemoveClientsWizard(node.queueId);
        CloseNodeCommand(node);
        return;
    case ID_QUEUE_DEPERSONALIZE_CLIENTS:
        ShowDepersonalizeClients();
        CloseNodeCommand(node);
        return;
    case ID_AGENT_IDENTITIES:
        // A folder's id is no agent (a project's "Agents" folder holds the
        // project's): the identities of every agent.
        ShowQueueIdentities(-1, node.type == MTREE_AGENT || node.type == MTREE_QUEUE_AGENT ? node.id : -1);
        CloseNodeCommand(node);
        return;
    case ID_QUEUE_IDENTITIES:
        ShowQueueIdentities(node.queueId, -1);
        CloseNodeCommand(node);
        return;
    case ID_GROUP_PROPERTIES:
    case ID_GROUP_NEW:
    case ID_GROUP_COPY:
    case ID_GROUP_DELETE:
        MTreeListHandler(this, nullptr).HandleGroupCommand(node.id, command);
        return;
    case ID_AGENT_CHAT:
        if (services.chat) {
            // A folder's id is no agent (a project's "Agents" folder holds
            // the project's): the chat goes to everybody.
            const CAgentPtr agent = node.type == MTREE_AGENT || node.type == MTREE_QUEUE_AGENT
                                        ? cache.GetAgents().GetItemByID(node.id)
                                        : nullptr;
            services.chat(command, agent ? node.id : -1, agent && agent->IsSupervisor());
        }
        CloseNodeCommand(node);
        return;
    case ID_QUEUE_CHAT:
        if (services.chat)
            services.chat(command, node.queueId, false);
        CloseNodeCommand(node);
        return;
    case ID_PROJECT_PROPERTIES: {
        const auto project = cache.m_arrProjects.find_copy(node.id);
        if (project && EditProjectName(*project, GetSafeHwnd())) {
            record = CMTreeSelection{MTREE_PROJECT, node.id, -1, -1};
            refill();
        }
        return;
    }
    case ID_PROJECT_NEW: {
        CQorProject created;
        if (const auto source = cache.m_arrProjects.find_copy(node.id))
            created = *source;
        created.SetID(-1);
        CString name;
        int project = node.id;
        if (AskEntityName(name, project, ADD_ENTITY_NEW_PROJECT) != IDOK)
            return;
        created.SetName(std::wstring(name.GetString()));
        CQorProject empty;
        empty.SetID(-1);
        empty.SetName(std::wstring());
        qorCache::SaveProject(created, empty, GetSafeHwnd());
        return;
    }
    case ID_PROJECT_DELETE:
        if (AskYesNo(7093, L"This operation will delete the selected project and may result in database "
                      L"inconsistency.\nDo you wish to continue?") &&
            cache.ToggleProjectDeleted(node.id, GetSafeHwnd())) {
            SiblingRecord(node, record, false);
            if (record.m_nID != -1)
                record.m_nType = MTREE_PROJECT;
        }
        refill();
        return;
    case ID_PROJECT_BINDINGS: {
        T_BindingEntity entity = node.entity;
        if (node.type == MTREE_PROJECT_AGENTS)
            entity = T_BindingEntity(node.parent ? GetItemID(node.parent) : -1, BIND_ENTITY_PROJECT);
        else if (node.type == MTREE_AGENTS_FOLDER)
            entity = T_BindingEntity(node.parent ? GetItemID(node.parent) : -1, BIND_ENTITY_GROUP);
        ShowEntityBindings(entity, command);
        CloseNodeCommand(node);
        return;
    }
    case ID_QUEUES_MIGRATION: {
        int project = -1;
        int queue = -1;
        if (node.type == MTREE_QUEUE) {
            const CQueuePtr cached = cache.m_arrQueues.GetItemByID(node.id);
            project = cached ? cached->GetProjectID() : -1;
            queue = node.id;
        } else if (node.type == MTREE_PROJECT) {
            project = node.id;
        } else if (node.type == MTREE_PROJECT_QUEUES) {
            project = node.parent ? GetItemID(node.parent) : -1;
        }
        ShowQueueMigration(GetSafeHwnd(), project, queue);
        CloseNodeCommand(node);
        return;
    }
    default:
        return;
    }
}
