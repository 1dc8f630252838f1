#include "supervisor/maintree/dlgagbindings.h"

#include <algorithm>
#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/resources.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/entitymenus.h"

namespace {

constexpr int kDefaultSkill = 5;
constexpr DWORD kReportList = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;

}  // namespace

void RegisterBindingEditorTemplates()
{
    static const bool done = [] {
        HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
        platform::ui::DialogTemplate editor;
        editor.id = IDD_BINDINGS_EDITOR;
        editor.caption = L"New Agent Group Queue Bindings";
        editor.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
        editor.cx = 352;
        editor.cy = 310;
        editor.items = {
            {.className = L"Static", .text = L"Bindings", .id = IDC_BINDINGS_CAPTION, .x = 7, .y = 7, .cx = 160, .cy = 8},
            {.className = L"SysListView32", .id = IDC_BINDINGS_LIST, .style = kReportList, .x = 7, .y = 18, .cx = 160,
             .cy = 262},
            {.className = L"Button", .text = L"<< Add", .id = IDC_BIND_ADD, .style = WS_TABSTOP, .x = 172, .y = 120,
             .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Remove>>", .id = IDC_BIND_REMOVE, .style = WS_TABSTOP, .x = 172, .y = 140,
             .cx = 50, .cy = 14},
            {.className = L"Static", .text = L"To bind", .id = IDC_ELEMS_CAPTION, .x = 227, .y = 7, .cx = 118, .cy = 8},
            {.className = L"SysListView32", .id = IDC_ELEMS_LIST, .style = kReportList, .x = 227, .y = 18, .cx = 118,
             .cy = 262},
            {.className = L"Button", .text = L"Apply", .id = IDC_BIND_APPLY, .style = WS_TABSTOP, .x = 129, .y = 288,
             .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Apply All", .id = IDC_BIND_APPLY_ALL, .style = WS_TABSTOP, .x = 184,
             .y = 288, .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 240, .y = 288,
             .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 295, .y = 288, .cx = 50,
             .cy = 14},
        };
        platform::ui::RegisterDialog(module, editor);

        platform::ui::DialogTemplate props;
        props.id = IDD_QUEUE_BINDING_PROPS;
        props.caption = L"Binding Properties";
        props.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
        props.cx = 200;
        props.cy = 80;
        props.items = {
            {.className = L"Static", .text = L"Skill (1-10):", .x = 7, .y = 10, .cx = 60, .cy = 8},
            {.className = L"Edit", .id = IDC_BIND_SKILL, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 70,
             .y = 8, .cx = 40, .cy = 12},
            {.className = L"Button", .text = L"Select for manual calls", .id = IDC_BIND_MANUAL,
             .style = BS_AUTO3STATE | WS_TABSTOP, .x = 7, .y = 28, .cx = 150, .cy = 10},
            {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 88, .y = 58,
             .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 143, .y = 58, .cx = 50,
             .cy = 14},
        };
        platform::ui::RegisterDialog(module, props);
        return true;
    }();
    (void)done;
}

const wchar_t* BindEntityTypeName(EN_BIND_ENTITY_TYPE type)
{
    switch (type) {
    case BIND_ENTITY_QUEUE: return L"Queue";
    case BIND_ENTITY_AGENT: return L"Agent";
    case BIND_ENTITY_GROUP: return L"Group";
    case BIND_ENTITY_PROJECT: return L"Project";
    case BIND_ENTITY_PAUSE: return L"Pause";
    default: return L"";
    }
}

std::vector<int> SelectedListRows(CListCtrl& list)
{
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1; row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

bool IsBindableEntity(const T_BindingEntity& entity)
{
    const CDataManager& cache = CDataManager::GetInstance();
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE: {
        const CQueuePtr queue = cache.m_arrQueues.GetItemByID(entity.GetEntityID());
        return queue && !queue->IsDeleted();
    }
    case BIND_ENTITY_AGENT: {
        const CAgentPtr agent = CDataManager::GetInstance().GetAgents().GetItemByID(entity.GetEntityID());
        return agent && !agent->IsDeleted();
    }
    case BIND_ENTITY_GROUP: {
        if (entity.GetEntityID() == -1)
            return true;
        const auto group = cache.m_groups.find_copy(entity.GetEntityID());
        return group && group->IsActive();
    }
    case BIND_ENTITY_PROJECT: {
        const auto project = cache.m_arrProjects.find_copy(entity.GetEntityID());
        return project && !project->IsDeleted();
    }
    case BIND_ENTITY_PAUSE: {
        const auto pause = cache.m_pauses.find_copy(entity.GetEntityID());
        return pause && !pause->IsEventTypeDeleted();
    }
    default: return false;
    }
}

// ------------------------------------------------------------ properties

CDlgNewQBindProps::CDlgNewQBindProps(const CString& skill, int manual, const CString& caption, CWnd* parent)
    : CDialog(IDD_QUEUE_BINDING_PROPS, parent), m_strSkill(skill), m_nManual(manual), m_strCaption(caption)
{
    RegisterBindingEditorTemplates();
}

BOOL CDlgNewQBindProps::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    SetDlgItemText(IDC_BIND_SKILL, m_strSkill);
    CheckDlgButton(IDC_BIND_MANUAL, static_cast<UINT>(m_nManual));
    return TRUE;
}

void CDlgNewQBindProps::OnOK()
{
    CString skill;
    GetDlgItemText(IDC_BIND_SKILL, skill);
    skill.Trim();
    if (!skill.IsEmpty()) {
        wchar_t* end = nullptr;
        const long value = std::wcstol(skill.GetString(), &end, 10);
        if (*end != 0 || value < 1 || value > 10) {
            EntityMessageBox(L"The skill must be a number from 1 to 10.", MB_OK | MB_ICONERROR);
            return;
        }
    }
    m_strSkill = skill;
    m_nManual = static_cast<int>(IsDlgButtonChecked(IDC_BIND_MANUAL));
    CDialog::OnOK();
}

// ------------------------------------------------------------ editor base

CDlgBindingsBase::CDlgBindingsBase(const T_BindingEntity& entity) : CDialog(IDD_BINDINGS_EDITOR), m_Entity(entity)
{
    RegisterBindingEditorTemplates();
}

CDlgBindingsBase::~CDlgBindingsBase() = default;

CString CDlgBindingsBase::EntityName(const T_BindingEntity& entity)
{
    if (entity.GetEntityBindType() == BIND_ENTITY_GROUP && entity.GetEntityID() == -1)
        return L"All Agents";
    return CString(CDataManager::GetInstance().GetEntityName(entity).c_str());
}

BOOL CDlgBindingsBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_PreviewListElemsBindedCtrl.SubclassDlgItem(IDC_BINDINGS_LIST, this);
    m_ListElemsToBindCtrl.SubclassDlgItem(IDC_ELEMS_LIST, this);
    for (CListCtrl* list : {&m_PreviewListElemsBindedCtrl, &m_ListElemsToBindCtrl}) {
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, L"Type", LVCFMT_LEFT, 50);
    }
    return TRUE;
}

bool CDlgBindingsBase::CheckCanEdit() const
{
    if (CanEditBindings())
        return true;
    ShowPermissionDenied();
    return false;
}

void CDlgBindingsBase::UpdateApplyState()
{
    if (CWnd* apply = GetDlgItem(IDC_BIND_APPLY))
        apply->EnableWindow(m_bModified ? TRUE : FALSE);
}

void CDlgBindingsBase::SetModified(bool modified)
{
    m_bModified = modified;
    if (GetSafeHwnd()) {
        FillBindings();
        UpdateApplyState();
    }
}

std::vector<std::pair<T_BindingEntity, T_BindingEntity>> CDlgBindingsBase::SelectedToBind(EN_BIND_ENTITY_TYPE ownerType)
{
    std::vector<std::pair<T_BindingEntity, T_BindingEntity>> pairs;
    const bool ownerSide = m_Entity.GetEntityBindType() == ownerType;
    for (int row : SelectedListRows(m_ListElemsToBindCtrl)) {
        if (row < 0 || row >= static_cast<int>(m_arrElemsShown.size()))
            continue;
        const T_BindingEntity& other = m_arrElemsShown[static_cast<size_t>(row)];
        if (IsBindableEntity(other))
            pairs.emplace_back(ownerSide ? m_Entity : other, ownerSide ? other : m_Entity);
    }
    return pairs;
}

void CDlgBindingsBase::ShowElems(std::vector<T_BindingEntity> elems)
{
    // Groups before agents, then by name.
    std::stable_sort(elems.begin(), elems.end(), [](const T_BindingEntity& a, const T_BindingEntity& b) {
        if (a.GetEntityBindType() != b.GetEntityBindType())
            return a.GetEntityBindType() > b.GetEntityBindType();
        return EntityName(a).CompareNoCase(EntityName(b)) < 0;
    });
    m_arrElemsShown = std::move(elems);
    CListCtrl& list = m_ListElemsToBindCtrl;
    list.DeleteAllItems();
    for (size_t i = 0; i < m_arrElemsShown.size(); ++i) {
        const int row = list.InsertItem(static_cast<int>(i), BindEntityTypeName(m_arrElemsShown[i].GetEntityBindType()));
        list.SetItemText(row, 1, EntityName(m_arrElemsShown[i]));
    }
}

BOOL CDlgBindingsBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_BIND_ADD: AddSelectedElements(); return TRUE;
    case IDC_BIND_REMOVE: RemoveSelectedBindings(); return TRUE;
    case IDC_BIND_APPLY: SaveBindings(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDlgBindingsBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_ELEMS_LIST && hdr->code == NM_DBLCLK) {
        AddSelectedElements();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgBindingsBase::OnOK()
{
    if (SaveBindings())
        DestroyWindow();
}

void CDlgBindingsBase::OnCancel() { DestroyWindow(); }

// ------------------------------------------------------------ editor

CDlgAgBindings::CDlgAgBindings(const T_BindingEntity& entity) : CDlgBindingsBase(entity) {}

CDlgAgBindings::~CDlgAgBindings() = default;

BOOL CDlgAgBindings::OnInitDialog()
{
    CDlgBindingsBase::OnInitDialog();
    m_PreviewListElemsBindedCtrl.InsertColumn(1, L"Name", LVCFMT_LEFT, 110);
    m_PreviewListElemsBindedCtrl.InsertColumn(2, L"Via Group", LVCFMT_LEFT, 80);
    m_PreviewListElemsBindedCtrl.InsertColumn(3, L"Skill", LVCFMT_LEFT, 40);
    m_PreviewListElemsBindedCtrl.InsertColumn(4, L"Outbound", LVCFMT_LEFT, 60);
    m_ListElemsToBindCtrl.InsertColumn(1, L"Name", LVCFMT_LEFT, 120);

    const CString name = EntityName(m_Entity);
    CString caption;
    switch (m_Entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE: caption.Format(L"Queue Bindings: %s", name.GetString()); break;
    case BIND_ENTITY_AGENT: caption.Format(L"Agent Queue Bindings: %s", name.GetString()); break;
    default: caption.Format(L"Agent Group Queue Bindings: %s", name.GetString()); break;
    }
    SetWindowText(caption);
    SetDlgItemText(IDC_BINDINGS_CAPTION, m_Entity.GetEntityBindType() == BIND_ENTITY_QUEUE ? L"Agents and groups"
                                                                                           : L"Queues");
    SetDlgItemText(IDC_ELEMS_CAPTION, m_Entity.GetEntityBindType() == BIND_ENTITY_QUEUE ? L"Agents and groups to bind"
                                                                                        : L"Queues to bind");

    m_pDataCFG = new CQueueBindingsContainer();
    if (const auto server = CBindingsManager::GetInstance().GetBindingsContainer())
        m_pDataCFG->CopyAllBindings(*server);
    FillBindings();
    FillElems();
    UpdateApplyState();
    return TRUE;
}

void CDlgAgBindings::FillBindings()
{
    m_arrBindingsShown.clear();
    qorBindings::BindingArray<CQueueBindingsContainer> direct;
    qorBindings::GetBindings(*m_pDataCFG, m_Entity, direct);
    std::set<T_BindingEntity> shown;
    for (const auto& binding : direct) {
        m_arrBindingsShown.push_back(binding);
        shown.insert(binding->getOtherEntity(m_Entity.GetEntityBindType()));
    }
    // Run-time rows: what reaches the entity through a group.
    if (m_Entity.GetEntityBindType() != BIND_ENTITY_GROUP) {
        const auto runTime =
            qorBindings::GenRTBindings_ForEntity(*m_pDataCFG, CDataManager::GetInstance().m_groups, m_Entity, false);
        qorBindings::BindingArray<CQueueBindingsContainer> derived;
        qorBindings::GetBindings(*runTime, m_Entity, derived);
        for (const auto& binding : derived)
            if (!binding->IsDirectBinding() && !shown.count(binding->getOtherEntity(m_Entity.GetEntityBindType())))
                m_arrBindingsShown.push_back(binding);
    }
    const EN_BIND_ENTITY_TYPE own = m_Entity.GetEntityBindType();
    std::stable_sort(m_arrBindingsShown.begin(), m_arrBindingsShown.end(), [&](const auto& a, const auto& b) {
        const T_BindingEntity ea = a->getOtherEntity(own), eb = b->getOtherEntity(own);
        if (ea.GetEntityBindType() != eb.GetEntityBindType())
            return ea.GetEntityBindType() < eb.GetEntityBindType();
        return EntityName(ea).CompareNoCase(EntityName(eb)) < 0;
    });

    CListCtrl& list = m_PreviewListElemsBindedCtrl;
    list.DeleteAllItems();
    for (size_t i = 0; i < m_arrBindingsShown.size(); ++i) {
        const auto& binding = m_arrBindingsShown[i];
        const T_BindingEntity other = binding->getOtherEntity(own);
        const int row = list.InsertItem(static_cast<int>(i), BindEntityTypeName(other.GetEntityBindType()));
        list.SetItemText(row, 1, EntityName(other));
        if (!binding->IsDirectBinding())
            list.SetItemText(row, 2, EntityName(T_BindingEntity(binding->GetRefBindingGroupID(), BIND_ENTITY_GROUP)));
        CString skill;
        skill.Format(L"%d", binding->GetSkill());
        list.SetItemText(row, 3, skill);
        list.SetItemText(row, 4, binding->GetIsManualOutgoing() ? L"Yes" : L"");
    }
}

void CDlgAgBindings::FillElems()
{
    std::vector<T_BindingEntity> elems;
    CDataManager& cache = CDataManager::GetInstance();
    if (m_Entity.GetEntityBindType() == BIND_ENTITY_QUEUE) {
        cache.GetAgents().ForEach([&](const CAgentPtr& agent) {
            if (!agent->IsDeleted())
                elems.emplace_back(agent->GetID(), BIND_ENTITY_AGENT);
        });
        for (int id : cache.m_groups.GetGroupIDs())
            if (IsBindableEntity(T_BindingEntity(id, BIND_ENTITY_GROUP)))
                elems.emplace_back(id, BIND_ENTITY_GROUP);
    } else {
        cache.m_arrQueues.ForEach([&](const CQueuePtr& queue) {
            if (!queue->IsDeleted())
                elems.emplace_back(queue->GetID(), BIND_ENTITY_QUEUE);
        });
    }
    ShowElems(std::move(elems));
}

bool CDlgAgBindings::CanEditBindings() const
{
    const auto& hook = CDlgNewAgBindingsContainer::GetInstance().m_canManageAgentBindings;
    return hook ? hook() : HasSupervisorRight(&CSupervisorRights::CanManageAgentBindings);
}

void CDlgAgBindings::SendOperations(const CQueueBindingOperations& operations)
{
    if (operations.empty())
        return;
    CDlgNewAgBindingsContainer& host = CDlgNewAgBindingsContainer::GetInstance();
    if (host.FindEditor(m_Entity) == this)
        host.SendMessage(WM_BINDDLG_OPERATIONS, 0, reinterpret_cast<LPARAM>(&operations));
    else
        ApplyOperations(operations);
}

bool CDlgAgBindings::ApplyOperations(const CQueueBindingOperations& operations)
{
    bool applied = false;
    for (const CQueueBindingOperation& operation : operations) {
        if (operation.getEntity(m_Entity.GetEntityBindType()) != m_Entity)
            continue;
        qorBindings::ApplyOperation(*m_pDataCFG, operation.GetOpcode(), static_cast<const CQueueBinding&>(operation));
        applied = true;
    }
    if (!applied)
        return false;
    // Nothing left to send once the edits cancel out.
    CAgentBindingOperationsT pending;
    if (const auto server = CBindingsManager::GetInstance().GetBindingsContainer())
        pending.Diff(*m_pDataCFG, *server, m_Entity);
    SetModified(!pending.IsEmpty());
    return true;
}

void CDlgAgBindings::AddSelectedElements()
{
    if (!CheckCanEdit())
        return;
    CQueueBindingOperations operations;
    for (const auto& [queue, member] : SelectedToBind(BIND_ENTITY_QUEUE)) {
        const auto held = qorBindings::GetBinding(*m_pDataCFG, queue, member);
        if (held && held->IsDirectBinding())
            continue;
        operations.emplace_back(CQueueBinding(queue, member, CQueueBindingsProps(kDefaultSkill, 0)), BIND_OPCODE_ADD);
    }
    SendOperations(operations);
}

std::vector<CQueueBindingPtr> CDlgAgBindings::SelectedBindings() const
{
    std::vector<CQueueBindingPtr> out;
    for (int row : SelectedListRows(const_cast<CListCtrl&>(m_PreviewListElemsBindedCtrl)))
        if (row >= 0 && row < static_cast<int>(m_arrBindingsShown.size()))
            out.push_back(m_arrBindingsShown[static_cast<size_t>(row)]);
    return out;
}

void CDlgAgBindings::RemoveSelectedBindings()
{
    if (!CheckCanEdit())
        return;
    CQueueBindingOperations operations;
    for (const auto& binding : SelectedBindings())
        if (binding->IsDirectBinding())
            operations.emplace_back(*binding, BIND_OPCODE_REMOVE);
    SendOperations(operations);
}

void CDlgAgBindings::SetBindPropsToSelected(int skill, int manual)
{
    if (!CheckCanEdit())
        return;
    CQueueBindingOperations operations;
    for (const auto& binding : SelectedBindings()) {
        if (!binding->IsDirectBinding())
            continue;
        CQueueBinding changed(*binding);
        if (skill != -1)
            changed.getProps().SetSkill(skill, true);
        if (manual != 2)
            changed.getProps().SetIsManualOutgoing(manual);
        operations.emplace_back(changed, BIND_OPCODE_UPDATE);
    }
    SendOperations(operations);
}

void CDlgAgBindings::ShowBindingProperties()
{
    const auto selected = SelectedBindings();
    if (selected.empty())
        return;
    CString skill;
    int manual = -1;
    for (const auto& binding : selected) {
        // A binding through a group has the group's properties.
        if (!binding->IsDirectBinding())
            return;
        CString text;
        text.Format(L"%d", binding->GetSkill());
        if (manual == -1) {
            skill = text;
            manual = binding->GetIsManualOutgoing();
        } else {
            if (skill != text)
                skill.Empty();
            if (manual != binding->GetIsManualOutgoing())
                manual = 2;
        }
    }
    CString caption = L"Binding Properties for entities.";
    if (selected.size() == 1) {
        const T_BindingEntity other = selected[0]->getOtherEntity(m_Entity.GetEntityBindType());
        caption.Format(L"Binding Properties for %s: %s ", BindEntityTypeName(other.GetEntityBindType()),
                       EntityName(other).GetString());
    }
    CDlgNewQBindProps dialog(skill, manual, caption, this);
    if (dialog.DoModal() != IDOK)
        return;
    const int newSkill =
        dialog.m_strSkill != skill && !dialog.m_strSkill.IsEmpty() ? static_cast<int>(std::wcstol(dialog.m_strSkill, nullptr, 10)) : -1;
    SetBindPropsToSelected(newSkill, dialog.m_nManual);
}

bool CDlgAgBindings::SaveBindings()
{
    if (!m_bModified)
        return true;
    CBindingsManager& manager = CBindingsManager::GetInstance();
    const auto server = manager.GetBindingsContainer();
    CAgentBindingOperationsT operations;
    if (server)
        operations.Diff(*m_pDataCFG, *server, m_Entity);
    if (operations.IsEmpty()) {
        m_bModified = false;
        UpdateApplyState();
        return true;
    }
    const int buttons[] = {IDOK, IDCANCEL, IDC_BIND_APPLY, IDC_BIND_APPLY_ALL};
    std::vector<std::pair<CWnd*, BOOL>> enabled;
    for (int id : buttons)
        if (CWnd* button = GetDlgItem(id)) {
            enabled.emplace_back(button, button->IsWindowEnabled());
            button->EnableWindow(FALSE);
        }
    const bool saved = manager.SaveMemberOperations(m_Entity, operations) != 0;
    for (const auto& [button, was] : enabled)
        button->EnableWindow(was);
    if (!saved) {
        EntityMessageBox(L"The bindings could not be saved. Nothing was changed.", MB_OK | MB_ICONERROR);
        UpdateApplyState();
        return false;
    }
    m_bModified = false;
    FillBindings();
    UpdateApplyState();
    if (const auto& saved = CDlgNewAgBindingsContainer::GetInstance().m_saved)
        saved();
    return true;
}

void CDlgAgBindings::ShowBindingsMenu(CPoint screen)
{
    const auto selected = SelectedBindings();
    if (selected.empty())
        return;
    const bool direct = std::all_of(selected.begin(), selected.end(), [](const auto& b) { return b->IsDirectBinding(); });
    HMENU menu = ::CreatePopupMenu();
    const UINT state = direct ? MF_ENABLED : MF_GRAYED;
    ::AppendMenuW(menu, MF_STRING | state, ID_BINDING_PROPERTIES, L"Properties");
    ::AppendMenuW(menu, MF_STRING | state, ID_BINDING_REMOVE, L"Remove Binding");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING | state, ID_BINDING_SET_OUTBOUND, L"Set as Outbound");
    ::AppendMenuW(menu, MF_STRING | state, ID_BINDING_REMOVE_OUTBOUND, L"Remove Outbound");
    const UINT command = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                            screen.x, screen.y, 0, GetSafeHwnd(), nullptr));
    ::DestroyMenu(menu);
    if (command != 0)
        SendMessage(WM_COMMAND, command, 0);
}

BOOL CDlgAgBindings::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_BINDING_REMOVE: RemoveSelectedBindings(); return TRUE;
    case IDC_BIND_APPLY_ALL: CDlgNewAgBindingsContainer::GetInstance().SendMessage(WM_BINDDLG_APPLY_ALL, 0, 0); return TRUE;
    case ID_BINDING_PROPERTIES: ShowBindingProperties(); return TRUE;
    case ID_BINDING_SET_OUTBOUND: SetBindPropsToSelected(-1, 1); return TRUE;
    case ID_BINDING_REMOVE_OUTBOUND: SetBindPropsToSelected(-1, 0); return TRUE;
    default: return CDlgBindingsBase::OnCommand(wParam, lParam);
    }
}

BOOL CDlgAgBindings::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_BINDINGS_LIST && hdr->code == NM_DBLCLK) {
        ShowBindingProperties();
        return TRUE;
    }
    if (hdr && hdr->idFrom == IDC_BINDINGS_LIST && hdr->code == NM_RCLICK) {
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        CPoint at = item->ptAction;
        m_PreviewListElemsBindedCtrl.ClientToScreen(&at);
        ShowBindingsMenu(at);
        return TRUE;
    }
    return CDlgBindingsBase::OnNotify(wParam, lParam, pResult);
}

void CDlgAgBindings::PostNcDestroy()
{
    CDlgNewAgBindingsContainer::GetInstance().SendMessage(WM_BINDDLG_CLOSE_CHILD, 0, reinterpret_cast<LPARAM>(this));
    delete this;
}

// ------------------------------------------------------------ host

CDlgNewAgBindingsContainer& CDlgNewAgBindingsContainer::GetInstance()
{
    static CDlgNewAgBindingsContainer* host = new CDlgNewAgBindingsContainer();
    return *host;
}

void CDlgNewAgBindingsContainer::Close()
{
    CDlgNewAgBindingsContainer& host = GetInstance();
    host.CloseEditors();
    if (host.GetSafeHwnd())
        host.DestroyWindow();
}

bool CDlgNewAgBindingsContainer::EnsureWindow()
{
    if (GetSafeHwnd())
        return true;
    return CreateEx(0, AfxRegisterWndClass(0), L"Queue bindings", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0) != FALSE;
}

int CDlgNewAgBindingsContainer::ShowBindingsDlg(const T_BindingEntity& entity)
{
    const EN_BIND_ENTITY_TYPE type = entity.GetEntityBindType();
    if (type != BIND_ENTITY_QUEUE && type != BIND_ENTITY_AGENT && type != BIND_ENTITY_GROUP)
        return 0;
    if (entity.GetEntityID() == -1 && type != BIND_ENTITY_GROUP)
        return 0;
    const bool allowed = m_canManageAgentBindings ? m_canManageAgentBindings()
                                                  : HasSupervisorRight(&CSupervisorRights::CanManageAgentBindings);
    if (!allowed) {
        ShowPermissionDenied();
        return 0;
    }
    if (!EnsureWindow())
        return 0;
    return ShowEditor(entity, [&]() -> CDlgAgBindings* {
        if (type == BIND_ENTITY_QUEUE)
            return new CDlgNewQAgGrBindings(entity.GetEntityID());
        if (type == BIND_ENTITY_AGENT)
            return new CDlgNewAgQBindings(entity.GetEntityID());
        return new CDlgNewGrQBindings(entity.GetEntityID());
    });
}

LRESULT CDlgNewAgBindingsContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_BINDDLG_OPERATIONS:
        if (const auto* operations = reinterpret_cast<const CQueueBindingOperations*>(lParam))
            ForEachEditor([&](CDlgAgBindings& editor) { editor.ApplyOperations(*operations); });
        return 0;
    case WM_BINDDLG_APPLY_ALL: ForEachEditor([](CDlgAgBindings& editor) { editor.SaveBindings(); }); return 0;
    case WM_BINDDLG_CLOSE_CHILD: Forget(reinterpret_cast<CDlgAgBindings*>(lParam)); return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
