#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "supervisor/maintree/entitymenus.h"

namespace {

void LoadPauseBindings(CEventBindingsContainer& out)
{
    if (const auto& cached = CDataManager::GetInstance().m_pauses.GetBindings())
        out.CopyAllBindings(*cached);
}

}  // namespace

CDlgPauseBindings::CDlgPauseBindings(const T_BindingEntity& entity) : CDlgEntityBindingsT(entity) {}

CDlgPauseBindings::~CDlgPauseBindings() = default;

bool CDlgPauseBindings::CanEditBindings() const { return HasSupervisorRight(&CSupervisorRights::CanManagePauses); }

BOOL CDlgPauseBindings::OnInitDialog()
{
    CDlgBindingsBase::OnInitDialog();
    const bool pause = m_Entity.GetEntityBindType() == BIND_ENTITY_PAUSE;
    for (CListCtrl* list : {&m_PreviewListElemsBindedCtrl, &m_ListElemsToBindCtrl})
        list->InsertColumn(1, pause ? L"Agents/Groups" : L"Pauses", LVCFMT_LEFT, 130);
    if (m_Entity.GetEntityBindType() != BIND_ENTITY_GROUP)
        m_PreviewListElemsBindedCtrl.InsertColumn(2, L"via Group", LVCFMT_LEFT, 90);
    CString caption;
    caption.Format(L"Pause Bindings: %s", EntityName(m_Entity).GetString());
    SetWindowText(caption);
    SetDlgItemText(IDC_BINDINGS_CAPTION, pause ? L"Agents and groups" : L"Pauses");
    SetDlgItemText(IDC_ELEMS_CAPTION, pause ? L"Agents and groups to bind" : L"Pauses to bind");
    GetDlgItem(IDC_BIND_APPLY_ALL)->ShowWindow(SW_HIDE);
    StartFollowingCache();
    FillElems();
    UpdateApplyState();
    return TRUE;
}

void CDlgPauseBindings::LoadFromCache(CEventBindingsContainer& into) const { LoadPauseBindings(into); }

std::uint32_t CDlgPauseBindings::GetCacheStamp() const
{
    return CDataManager::GetInstance().m_pauses.GetChangeCounter();
}

void CDlgPauseBindings::FillElems()
{
    std::vector<T_BindingEntity> elems;
    CDataManager& cache = CDataManager::GetInstance();
    if (m_Entity.GetEntityBindType() == BIND_ENTITY_PAUSE) {
        cache.GetAgents().ForEach([&](const CAgentPtr& agent) {
            if (!agent->IsDeleted())
                elems.emplace_back(agent->GetID(), BIND_ENTITY_AGENT);
        });
        for (int id : cache.m_groups.GetGroupIDs())
            if (IsBindableEntity(T_BindingEntity(id, BIND_ENTITY_GROUP)))
                elems.emplace_back(id, BIND_ENTITY_GROUP);
    } else {
        cache.m_pauses.for_each([&](int id, const CEventType& pause) {
            if (!pause.IsEventTypeDeleted())
                elems.emplace_back(id, BIND_ENTITY_PAUSE);
        });
    }
    ShowElems(std::move(elems));
}

void CDlgPauseBindings::Relay(const CEventBindingsOperations& operations, bool fromSave)
{
    if (!operations.IsEmpty())
        CDlgNewPauseBindingsContainer::GetInstance().Relay(operations, fromSave);
}

void CDlgPauseBindings::PostNcDestroy()
{
    CDlgNewPauseBindingsContainer::GetInstance().Forget(this);
    delete this;
}

CDlgNewPauseBindingsContainer& CDlgNewPauseBindingsContainer::GetInstance()
{
    static CDlgNewPauseBindingsContainer host;
    return host;
}

int CDlgNewPauseBindingsContainer::ShowBindingsDlg(const T_BindingEntity& entity)
{
    const EN_BIND_ENTITY_TYPE type = entity.GetEntityBindType();
    if (type != BIND_ENTITY_AGENT && type != BIND_ENTITY_GROUP && type != BIND_ENTITY_PAUSE)
        return 0;
    if (entity.GetEntityID() == -1 && type != BIND_ENTITY_GROUP)
        return 0;
    if (!HasSupervisorRight(&CSupervisorRights::CanManagePauses)) {
        ShowPermissionDenied();
        return 0;
    }
    return ShowEditor(entity, [&] { return new CDlgPauseBindings(entity); });
}
