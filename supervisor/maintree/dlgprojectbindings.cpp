#include "supervisor/maintree/dlgprojectbindings.h"

#include <algorithm>

#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/entitymenus.h"

CDlgProjectBindings::CDlgProjectBindings(const T_BindingEntity& entity) : CDlgEntityBindingsT(entity) {}

CDlgProjectBindings::~CDlgProjectBindings() = default;

bool CDlgProjectBindings::CanEditBindings() const
{
    return HasSupervisorRight(&CSupervisorRights::CanManageAgents);
}

BOOL CDlgProjectBindings::OnInitDialog()
{
    CDlgBindingsBase::OnInitDialog();
    const bool project = m_Entity.GetEntityBindType() == BIND_ENTITY_PROJECT;
    const wchar_t* heading = project ? L"Agents/Groups" : L"Projects";
    for (CListCtrl* list : {&m_PreviewListElemsBindedCtrl, &m_ListElemsToBindCtrl})
        list->InsertColumn(1, heading, LVCFMT_LEFT, 130);
    if (m_Entity.GetEntityBindType() == BIND_ENTITY_AGENT)
        m_PreviewListElemsBindedCtrl.InsertColumn(2, L"via Group", LVCFMT_LEFT, 90);
    CString caption;
    caption.Format(L"Project Bindings: %s", EntityName(m_Entity).GetString());
    SetWindowText(caption);
    SetDlgItemText(IDC_BINDINGS_CAPTION, project ? L"Agents and groups" : L"Projects");
    SetDlgItemText(IDC_ELEMS_CAPTION, project ? L"Agents and groups to bind" : L"Projects to bind");
    GetDlgItem(IDC_BIND_APPLY_ALL)->ShowWindow(SW_HIDE);

    if (const auto& cached = CDataManager::GetInstance().m_arrProjects.GetBindings()) {
        m_pDataCFG->CopyAllBindings(*cached);
        m_pDataLoaded->CopyAllBindings(*cached);
    }
    FillBindings();
    FillElems();
    UpdateApplyState();
    return TRUE;
}

void CDlgProjectBindings::FillBindings()
{
    m_arrBindingsShown.clear();
    qorBindings::GetBindingsWithGroups(*m_pDataCFG, CDataManager::GetInstance().m_groups, m_Entity, m_arrBindingsShown);
    const EN_BIND_ENTITY_TYPE own = m_Entity.GetEntityBindType();
    auto shownEnd = [own](const CProjectBindingsContainer::BindingPtr& b) {
        return own == BIND_ENTITY_PROJECT ? b->getOtherEntity(BIND_ENTITY_PROJECT) : b->getEntity(BIND_ENTITY_PROJECT);
    };
    std::stable_sort(m_arrBindingsShown.begin(), m_arrBindingsShown.end(), [&](const auto& a, const auto& b) {
        const T_BindingEntity ea = shownEnd(a), eb = shownEnd(b);
        if (ea.GetEntityBindType() != eb.GetEntityBindType())
            return ea.GetEntityBindType() > eb.GetEntityBindType();
        return EntityName(ea).CompareNoCase(EntityName(eb)) < 0;
    });
    CListCtrl& list = m_PreviewListElemsBindedCtrl;
    list.DeleteAllItems();
    for (size_t i = 0; i < m_arrBindingsShown.size(); ++i) {
        const auto& binding = m_arrBindingsShown[i];
        const T_BindingEntity end = shownEnd(binding);
        const int row = list.InsertItem(static_cast<int>(i), BindEntityTypeName(end.GetEntityBindType()));
        list.SetItemText(row, 1, EntityName(end));
        // An agent's row that comes with one of its groups.
        const T_BindingEntity member = binding->getOtherEntity(BIND_ENTITY_PROJECT);
        if (own == BIND_ENTITY_AGENT && member != m_Entity)
            list.SetItemText(row, 2, EntityName(member));
    }
}

void CDlgProjectBindings::FillElems()
{
    std::vector<T_BindingEntity> elems;
    CDataManager& cache = CDataManager::GetInstance();
    if (m_Entity.GetEntityBindType() == BIND_ENTITY_PROJECT) {
        cache.GetAgents().ForEach([&](const CAgentPtr& agent) {
            if (!agent->IsDeleted())
                elems.emplace_back(agent->GetID(), BIND_ENTITY_AGENT);
        });
        for (int id : cache.m_groups.GetGroupIDs()) {
            const auto group = cache.m_groups.find_copy(id);
            if (group && group->IsActive() && group->GetProjectID() == -1)
                elems.emplace_back(id, BIND_ENTITY_GROUP);
        }
    } else {
        cache.m_arrProjects.for_each([&](int id, const CQorProject& project) {
            if (!project.IsDeleted())
                elems.emplace_back(id, BIND_ENTITY_PROJECT);
        });
    }
    ShowElems(std::move(elems));
}

void CDlgProjectBindings::Relay(const CProjectBindingsOperations& operations, bool fromSave)
{
    if (!operations.IsEmpty())
        CDlgNewProjectBindingsContainer::GetInstance().Relay(operations, fromSave);
}

void CDlgProjectBindings::AddSelectedElements()
{
    if (!CheckCanEdit())
        return;
    CProjectBindingsOperations operations;
    for (const auto& [project, member] : SelectedToBind(BIND_ENTITY_PROJECT)) {
        if (qorBindings::GetBinding(*m_pDataCFG, project, member))
            continue;
        operations.AddInserted(CQorProjectBinding(project, member, CProjectsBindingsProps()));
    }
    Relay(operations, false);
}

void CDlgProjectBindings::RemoveSelectedBindings()
{
    if (!CheckCanEdit())
        return;
    CProjectBindingsOperations operations;
    for (int row : SelectedListRows(m_PreviewListElemsBindedCtrl)) {
        if (row < 0 || row >= static_cast<int>(m_arrBindingsShown.size()))
            continue;
        const auto& binding = m_arrBindingsShown[static_cast<size_t>(row)];
        // A binding the entity has through one of its groups is the group's.
        if (binding->getEntity(m_Entity.GetEntityBindType()) == m_Entity)
            operations.AddDeleted(*binding);
    }
    Relay(operations, false);
}

bool CDlgProjectBindings::SaveBindings()
{
    if (!m_bModified)
        return true;
    const CProjectBindingsOperations operations = PendingOperations();
    if (operations.IsEmpty())
        return true;
    // Sent first; the edits count as saved only once the server took them.
    if (!CDataManager::GetInstance().SaveProjectBindingOperations(operations, GetSafeHwnd(), nullptr)) {
        UpdateApplyState();
        return false;
    }
    Relay(operations, true);
    SetModified(false);
    return true;
}

void CDlgProjectBindings::PostNcDestroy()
{
    CDlgNewProjectBindingsContainer::GetInstance().Forget(this);
    delete this;
}

// ------------------------------------------------------------ host

CDlgNewProjectBindingsContainer& CDlgNewProjectBindingsContainer::GetInstance()
{
    static CDlgNewProjectBindingsContainer host;
    return host;
}

int CDlgNewProjectBindingsContainer::ShowBindingsDlg(const T_BindingEntity& entity)
{
    const EN_BIND_ENTITY_TYPE type = entity.GetEntityBindType();
    if (type != BIND_ENTITY_AGENT && type != BIND_ENTITY_GROUP && type != BIND_ENTITY_PROJECT)
        return 0;
    if (entity.GetEntityID() == -1 && type != BIND_ENTITY_GROUP)
        return 0;
    if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents)) {
        ShowPermissionDenied();
        return 0;
    }
    return ShowEditor(entity, [&] { return new CDlgProjectBindings(entity); });
}
