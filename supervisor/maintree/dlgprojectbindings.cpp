#include "supervisor/maintree/dlgprojectbindings.h"

#include <algorithm>

#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/dlgagbindings.h"
#include "supervisor/maintree/entitymenus.h"
#include "supervisor/maintree/groupremoval.h"

CString OwnerBindingsPath(const T_BindingEntity& owner)
{
    const wchar_t* format = L"";
    switch (owner.GetEntityBindType()) {
    case BIND_ENTITY_PROJECT: format = L"v1/projects/%d/bindings"; break;
    case BIND_ENTITY_PAUSE: format = L"v1/pauses/%d/bindings"; break;
    case BIND_ENTITY_GROUP: format = L"v1/agents/groups/%d/bindings"; break;
    default: return CString();
    }
    CString path;
    path.Format(format, owner.GetEntityID());
    return path;
}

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
    if (m_Entity.GetEntityBindType() != BIND_ENTITY_GROUP)
        m_PreviewListElemsBindedCtrl.InsertColumn(2, L"via Group", LVCFMT_LEFT, 90);
    CString caption;
    caption.Format(L"Project Bindings: %s", EntityName(m_Entity).GetString());
    SetWindowText(caption);
    SetDlgItemText(IDC_BINDINGS_CAPTION, project ? L"Agents and groups" : L"Projects");
    SetDlgItemText(IDC_ELEMS_CAPTION, project ? L"Agents and groups to bind" : L"Projects to bind");
    GetDlgItem(IDC_BIND_APPLY_ALL)->ShowWindow(SW_HIDE);

    StartFollowingCache();
    FillElems();
    UpdateApplyState();
    return TRUE;
}

void CDlgProjectBindings::FillBindings() { ShowBindings(true); }

void CDlgProjectBindings::RemoveSelectedBindings()
{
    if (!CheckCanEdit())
        return;
    const CProjectBindingsOperations removed = SelectedOwnBindings();
    if (removed.IsEmpty())
        return;
    CProjectBindingsContainer after;
    after.CopyAllBindings(*m_pDataCFG);
    for (const auto& binding : removed.m_arrDeleted)
        qorBindings::ApplyOperation(after, BIND_OPCODE_REMOVE, binding);
    CString message = GroupRemovalText(GROUP_REMOVAL_TEXT_IMPLICIT_INTRO);
    if (FormatImplicitRemovals(after, message)) {
        message += GroupRemovalText(GROUP_REMOVAL_TEXT_IMPLICIT_QUESTION);
        if (EntityMessageBox(message, MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    Relay(removed, false);
}

void CDlgProjectBindings::LoadFromCache(CProjectBindingsContainer& into) const
{
    if (const auto& cached = CDataManager::GetInstance().m_arrProjects.GetBindings())
        into.CopyAllBindings(*cached);
}

std::uint32_t CDlgProjectBindings::GetCacheStamp() const
{
    return CDataManager::GetInstance().m_arrProjects.GetChangeCounter();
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

int OpenEntityBindings(const T_BindingEntity& entity)
{
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE:
    case BIND_ENTITY_AGENT:
    case BIND_ENTITY_GROUP: return CDlgNewAgBindingsContainer::GetInstance().ShowBindingsDlg(entity);
    case BIND_ENTITY_PROJECT: return CDlgNewProjectBindingsContainer::GetInstance().ShowBindingsDlg(entity);
    case BIND_ENTITY_PAUSE: return CDlgNewPauseBindingsContainer::GetInstance().ShowBindingsDlg(entity);
    default: return 0;
    }
}
