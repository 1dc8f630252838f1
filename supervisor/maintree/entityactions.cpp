#include "supervisor/maintree/entityactions.h"

#include "baselib/sysinfo/utils.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/namedlg.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/savers.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/dlgagentbindingswiz.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "supervisor/maintree/entitymenus.h"

namespace {

int OpenWindow(UINT command, const T_BindingEntity& entity)
{
    const auto& hook = EntityCommandServices().openWindow;
    return hook ? hook(command, entity) : 0;
}

// The right, else the permission message.
bool Allowed(bool (CSupervisorRights::*right)() const)
{
    if (HasSupervisorRight(right))
        return true;
    ShowPermissionDenied();
    return false;
}

int RunWizard(UINT command, int queueId)
{
    if (!Allowed(&CSupervisorRights::CanManageLeads))
        return IDCANCEL;
    int result = IDCANCEL;
    do
        result = OpenWindow(command, T_BindingEntity(queueId, BIND_ENTITY_QUEUE));
    while (result == ENTITY_WIZARD_AGAIN);
    return result;
}

}  // namespace

int ShowQueueIdentities(int queueId, int agentId)
{
    if (!Allowed(&CSupervisorRights::CanManageQueueIdentities))
        return IDCANCEL;
    return queueId != -1 ? OpenWindow(ID_QUEUE_IDENTITIES, T_BindingEntity(queueId, BIND_ENTITY_QUEUE))
                         : OpenWindow(ID_AGENT_IDENTITIES, T_BindingEntity(agentId, BIND_ENTITY_AGENT));
}

int RunRetakeClientsWizard(int queueId) { return RunWizard(ID_QUEUE_RETAKE_CLIENTS, queueId); }
int RunImportClientsWizard(int queueId) { return RunWizard(ID_QUEUE_IMPORT_CLIENTS, queueId); }
int RunRemoveClientsWizard(int queueId) { return RunWizard(ID_QUEUE_REMOVE_CLIENTS, queueId); }

int ShowDepersonalizeClients()
{
    if (!Allowed(&CSupervisorRights::CanManageLeads))
        return IDCANCEL;
    return OpenWindow(ID_QUEUE_DEPERSONALIZE_CLIENTS, T_BindingEntity());
}

int EditAgentProperties(int mode, int& agentId, bool& changed)
{
    changed = false;
    if (agentId == -1)
        return IDCANCEL;
    const auto& hook = EntityCommandServices().agentProperties;
    if (!hook)
        return IDCANCEL;
    int id = agentId;
    bool edited = false;
    const int result = hook(mode, id, NO_AGENTS_GROUP_ID, edited);
    if (result != IDCANCEL) {
        agentId = id;
        changed = edited;
    }
    return result;
}

int AskEntityName(CString& name, int& projectId, int kind, const CString& initial)
{
    (void)projectId;
    (void)kind;
    CNameDlg dialog;
    dialog.m_strName = initial;
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    name = dialog.m_strName;
    name.Trim();
    return name.IsEmpty() ? IDCANCEL : IDOK;
}

int AskQueueName(CString& name, int& projectId, int kind) { return AskEntityName(name, projectId, kind); }

int AddNewAgent(int& newAgentId)
{
    const auto& hook = EntityCommandServices().agentProperties;
    if (!hook)
        return IDCANCEL;
    CAgentBindingsData choice;
    CDlgAgentBindingsWiz wizard(choice, AfxGetMainWnd());
    if (wizard.DoModal() != IDOK || (choice.m_projects.empty() && choice.m_groups.empty()))
        return IDCANCEL;
    int id = -1;
    bool changed = false;
    const int result = hook(1, id, NO_AGENTS_GROUP_ID, changed);
    if (result == IDCANCEL || id < 0)
        return IDCANCEL;
    newAgentId = id;
    // The new agent joins the chosen projects (unless "All Agents" already
    // serves one) and groups once it exists on the server.
    CDataManager& cache = CDataManager::GetInstance();
    const auto projectBindings = cache.m_arrProjects.GetBindings();
    const T_BindingEntity agent(id, BIND_ENTITY_AGENT), allAgents(-1, BIND_ENTITY_GROUP);
    CDataManager::BindingPairs pairs;
    for (int project : choice.m_projects) {
        const T_BindingEntity owner(project, BIND_ENTITY_PROJECT);
        if (!projectBindings || !qorBindings::GetBinding(*projectBindings, owner, allAgents))
            pairs.emplace_back(owner, agent);
    }
    for (int group : choice.m_groups)
        pairs.emplace_back(T_BindingEntity(group, BIND_ENTITY_GROUP), agent);
    if (!pairs.empty())
        cache.AddBinding(pairs, AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr);
    return result;
}

void AskPredictiveScript(const CQueue& queue)
{
    EntityMessageBox(CUtils::LoadStringFromResource(6724, L"Please select the predictive script"),
                     MB_OK | MB_ICONERROR);
    if (const auto& hook = EntityCommandServices().queueProperties)
        hook(queue.GetID(), 2);
}

int ShowEntityBindings(const T_BindingEntity& entity, UINT command)
{
    switch (command) {
    case ID_GROUP_BINDINGS:
        CDlgNewAgentsGroupBindingsContainer::GetInstance().ShowBindingsDlg(entity);
        return 0;
    case ID_AGENT_QUEUE_BINDINGS:
    case ID_QUEUE_BINDINGS:
    case ID_GROUP_QUEUE_BINDINGS: {
        T_BindingEntity target = entity;
        if (command == ID_AGENT_QUEUE_BINDINGS && entity.GetEntityID() == -1)
            target = T_BindingEntity(-1, BIND_ENTITY_GROUP);
        const EN_BIND_ENTITY_TYPE type = target.GetEntityBindType();
        bool (CSupervisorRights::*right)() const = &CSupervisorRights::CanManageAgentBindings;
        if (type == BIND_ENTITY_PROJECT)
            right = &CSupervisorRights::CanManageAgents;
        else if (type == BIND_ENTITY_PAUSE)
            right = &CSupervisorRights::CanManagePauses;
        if (!Allowed(right))
            return 0;
        if (type == BIND_ENTITY_QUEUE || type == BIND_ENTITY_AGENT || type == BIND_ENTITY_GROUP)
            return CDlgNewAgBindingsContainer::GetInstance().ShowBindingsDlg(target);
        return OpenWindow(command, target);
    }
    case ID_QUEUE_AUTO_RECORD_BINDINGS:
    case ID_AGENT_AUTO_RECORD_BINDINGS:
    case ID_GROUP_AUTO_RECORD_BINDINGS:
        if (!Allowed(&CSupervisorRights::CanEditAutoRecordRulesBindings))
            return 0;
        return OpenWindow(command, entity);
    case ID_PROJECT_BINDINGS:
        return CDlgNewProjectBindingsContainer::GetInstance().ShowBindingsDlg(entity);
    case ID_PAUSE_BINDINGS:
        CDlgNewPauseBindingsContainer::GetInstance().ShowBindingsDlg(
            entity.GetEntityID() == -1 ? T_BindingEntity(-1, BIND_ENTITY_GROUP) : entity);
        return 0;
    default:
        return 0;
    }
}

int EditGroupSettings(int groupId)
{
    if (const auto& hook = EntityCommandServices().agentProperties) {
        int agent = -1;
        bool changed = false;
        hook(7, agent, groupId, changed);
    }
    return 1;
}

bool EditProjectName(const CQorProject& project, HWND parent)
{
    const CQorProject unedited = project;
    CString name;
    int projectId = project.GetID();
    if (AskEntityName(name, projectId, ADD_ENTITY_RENAME_PROJECT, CString(project.GetName().c_str())) != IDOK)
        return false;
    CQorProject renamed = project;
    renamed.SetName(std::wstring(name.GetString()));
    if (!qorCache::SaveProject(renamed, unedited, parent))
        return false;
    CDataManager& cache = CDataManager::GetInstance();
    if (!cache.m_arrProjects.UpdateProjectName(renamed))
        return false;
    cache.m_arrAllowedProjects.UpdateProjectName(renamed);
    cache.m_arrSelectedProjects.UpdateProjectName(renamed);
    return true;
}

void ShowQueueMigration(HWND parent, int projectId, int queueId)
{
    (void)parent;
    std::vector<int> queues;
    const CQueuePtr queue = CDataManager::GetInstance().m_arrQueues.GetItemByID(queueId);
    if (queue && queue->GetProjectID() == projectId)
        queues.push_back(queueId);
    if (const auto& hook = EntityCommandServices().queueMigration)
        hook(projectId, queues);
}

void TogglePredictive(int queueId, HWND parent, bool requireScript)
{
    if (!Allowed(&CSupervisorRights::CanEditQueuePropPredictive))
        return;
    const CQueuePtr queue = CDataManager::GetInstance().m_arrQueues.GetItemByID(queueId);
    if (!queue)
        return;
    const CEntityCommandServices& services = EntityCommandServices();
    const bool knownScript = services.isPredictiveScript && services.isPredictiveScript(queue->GetPredictiveScript());
    if (requireScript && !knownScript && !queue->IsPredictiveActive()) {
        AskPredictiveScript(*queue);
        return;
    }
    // Only the active flag changes; every other predictive value is sent
    // as it stands, so the save carries the one difference.
    const CQorSharedQueue backup = *queue;
    queue->SetPredictiveActive(backup.IsPredictiveActive() ? 0 : 1);
    if (!qorCache::SaveQueue(*queue, backup, parent)) {
        static_cast<CQorSharedQueue&>(*queue) = backup;
        return;
    }
    if (requireScript && queue->IsPredictiveActive() && services.predictiveEnabled)
        services.predictiveEnabled(queueId);
}
