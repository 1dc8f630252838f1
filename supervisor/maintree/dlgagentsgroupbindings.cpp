#include <set>

#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "supervisor/maintree/entitymenus.h"
#include "supervisor/maintree/groupremoval.h"

namespace {

// The memberships the data cache holds, as a bindings container.
void LoadMemberships(CAgentsGroupBindingsContainer& out)
{
    const CAgentsGroupsContainer& groups = CDataManager::GetInstance().m_groups;
    for (int group : groups.GetGroupIDs())
        for (int agent : groups.GetGroupAgents(group))
            out.AddBinding(CAgentsGroupBinding(group, agent, CAgentsGroupBindingsProps()));
}

}  // namespace

CDlgAgentsGroupBindings::CDlgAgentsGroupBindings(const T_BindingEntity& entity) : CDlgEntityBindingsT(entity) {}

CDlgAgentsGroupBindings::~CDlgAgentsGroupBindings() = default;

bool CDlgAgentsGroupBindings::CanEditBindings() const
{
    return HasSupervisorRight(&CSupervisorRights::CanManageAgents);
}

BOOL CDlgAgentsGroupBindings::OnInitDialog()
{
    CDlgBindingsBase::OnInitDialog();
    const bool group = m_Entity.GetEntityBindType() == BIND_ENTITY_GROUP;
    for (CListCtrl* list : {&m_PreviewListElemsBindedCtrl, &m_ListElemsToBindCtrl})
        list->InsertColumn(1, group ? L"Agents" : L"Groups", LVCFMT_LEFT, 130);
    CString caption;
    caption.Format(L"Group Bindings: %s", EntityName(m_Entity).GetString());
    SetWindowText(caption);
    SetDlgItemText(IDC_BINDINGS_CAPTION, group ? L"Agents" : L"Groups");
    SetDlgItemText(IDC_ELEMS_CAPTION, group ? L"Agents to bind" : L"Groups to bind");
    GetDlgItem(IDC_BIND_APPLY_ALL)->ShowWindow(SW_HIDE);
    StartFollowingCache();
    FillElems();
    UpdateApplyState();
    return TRUE;
}


void CDlgAgentsGroupBindings::LoadFromCache(CAgentsGroupBindingsContainer& into) const { LoadMemberships(into); }

std::uint32_t CDlgAgentsGroupBindings::GetCacheStamp() const
{
    return CDataManager::GetInstance().m_groups.GetChangeCounter();
}

void CDlgAgentsGroupBindings::FillElems()
{
    std::vector<T_BindingEntity> elems;
    CDataManager& cache = CDataManager::GetInstance();
    if (m_Entity.GetEntityBindType() == BIND_ENTITY_GROUP) {
        const int project = cache.GetGroupProjectID(m_Entity.GetEntityID());
        std::set<int> inProject;
        if (project != -1) {
            // A project's group takes only the agents of its project.
            const auto runTime = qorBindings::GenRTBindings_ForEntity(
                *cache.m_arrProjects.GetBindings(), cache.m_groups, T_BindingEntity(project, BIND_ENTITY_PROJECT), false);
            qorBindings::BindingArray<CProjectBindingsContainer> bindings;
            qorBindings::GetBindings(*runTime, T_BindingEntity(project, BIND_ENTITY_PROJECT), bindings);
            for (const auto& binding : bindings)
                inProject.insert(binding->getOtherEntity(BIND_ENTITY_PROJECT).GetEntityID());
        }
        cache.GetAgents().ForEach([&](const CAgentPtr& agent) {
            if (!agent->IsDeleted() && (project == -1 || inProject.count(agent->GetID())))
                elems.emplace_back(agent->GetID(), BIND_ENTITY_AGENT);
        });
    } else {
        std::set<int> projects;
        cache.GetEntityProjectIDs(m_Entity, projects);
        const bool globalGroups = HasSupervisorRightValue(SUP_RIGHT_MANAGE_PROJECTS);
        for (int id : cache.m_groups.GetGroupIDs()) {
            const auto group = cache.m_groups.find_copy(id);
            if (!group || id == -1)
                continue;
            if (group->GetProjectID() == -1 ? globalGroups && group->IsActive() : projects.count(group->GetProjectID()) > 0)
                elems.emplace_back(id, BIND_ENTITY_GROUP);
        }
    }
    ShowElems(std::move(elems));
}

void CDlgAgentsGroupBindings::Relay(const CAgentsGroupBindingsOperations& operations, bool fromSave)
{
    if (!operations.IsEmpty())
        CDlgNewAgentsGroupBindingsContainer::GetInstance().Relay(operations, fromSave);
}

void CDlgAgentsGroupBindings::RemoveSelectedBindings()
{
    if (!CheckCanEdit())
        return;
    const CAgentsGroupBindingsOperations operations = SelectedOwnBindings();
    CString lines;
    int found = 0;
    int count = 0;
    for (const CAgentsGroupBinding& binding : operations.m_arrDeleted)
        if (count <= 5)
            FormatMsgRemoveAgFromGroup(binding.getGroupID(), binding.getAgentID(), lines, found, count);
    if (found) {
        EntityMessageBox(GroupRemovalText(GROUP_REMOVAL_TEXT_INTRO) + lines + GroupRemovalText(GROUP_REMOVAL_TEXT_OUTRO),
                         MB_OK | MB_ICONERROR);
        return;
    }
    Relay(operations, false);
}

void CDlgAgentsGroupBindings::PostNcDestroy()
{
    CDlgNewAgentsGroupBindingsContainer::GetInstance().Forget(this);
    delete this;
}

CDlgNewAgentsGroupBindingsContainer& CDlgNewAgentsGroupBindingsContainer::GetInstance()
{
    static CDlgNewAgentsGroupBindingsContainer host;
    return host;
}

int CDlgNewAgentsGroupBindingsContainer::ShowBindingsDlg(const T_BindingEntity& entity)
{
    const EN_BIND_ENTITY_TYPE type = entity.GetEntityBindType();
    if ((type != BIND_ENTITY_AGENT && type != BIND_ENTITY_GROUP) || entity.GetEntityID() == -1)
        return 0;
    if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents)) {
        ShowPermissionDenied();
        return 0;
    }
    return ShowEditor(entity, [&] { return new CDlgAgentsGroupBindings(entity); });
}
