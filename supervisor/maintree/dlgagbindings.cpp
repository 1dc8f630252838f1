#include "supervisor/maintree/dlgagbindings.h"

#include <algorithm>
#include <chrono>
#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/resources.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/bindings/dlgbindalreadybound.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/entitylists.h"
#include "supervisor/maintree/entitymenus.h"
#include "uiparts/controls/dlgstringfilter.h"

namespace {

constexpr int kDefaultSkill = 5;
constexpr UINT_PTR kCacheRepaintTimer = 125;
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

std::vector<int> SelectedListRows(const CListCtrl& list)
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

bool IsEntityLocked(const T_BindingEntity& entity)
{
    if (entity.GetEntityBindType() != BIND_ENTITY_GROUP || entity.GetEntityID() == -1)
        return false;
    const auto group = CDataManager::GetInstance().m_groups.find_copy(entity.GetEntityID());
    constexpr int kChangeGlobalGroups = 54;
    return group && group->GetProjectID() == -1 && !HasSupervisorRightValue(kChangeGlobalGroups);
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
    CreateBindEntityImages(m_images);
    for (CListCtrl* list : {static_cast<CListCtrl*>(&m_PreviewListElemsBindedCtrl),
                            static_cast<CListCtrl*>(&m_ListElemsToBindCtrl)}) {
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        list->SetImageList(&m_images, LVSIL_SMALL);
        list->InsertColumn(0, L"Type", LVCFMT_LEFT, 70);
    }
    const CDataManager& cache = CDataManager::GetInstance();
    for (int kind = DATA_STAMP_AGENTS; kind <= DATA_STAMP_GROUPS; ++kind)
        m_cacheStamps[kind] = cache.GetChangeStamp(kind);
    SetTimer(kCacheRepaintTimer, 1000, nullptr);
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
    for (int row : UnlockedSelection(m_ListElemsToBindCtrl)) {
        const T_BindingEntity& other = m_arrElemsShown[static_cast<size_t>(row)];
        if (IsBindableEntity(other))
            pairs.emplace_back(ownerSide ? m_Entity : other, ownerSide ? other : m_Entity);
    }
    return pairs;
}

std::vector<int> CDlgBindingsBase::UnlockedSelection(CBindingNotifyListCtrl& list) const
{
    const std::vector<CBindListRow>& rows = &list == &m_ListElemsToBindCtrl ? m_elemRows : m_bindingRows;
    std::vector<int> unlocked;
    for (int row : SelectedListRows(list))
        if (row >= 0 && row < static_cast<int>(rows.size()) && !IsEntityLocked(rows[static_cast<size_t>(row)].entity))
            unlocked.push_back(row);
    if (unlocked.empty())
        ShowPermissionDenied();
    return unlocked;
}

std::vector<T_BindingEntity> CDlgBindingsBase::SelectedEntities(CBindingNotifyListCtrl& list,
                                                                const std::vector<CBindListRow>& rows)
{
    std::vector<T_BindingEntity> selected;
    if (!list.GetSafeHwnd())
        return selected;
    for (int row : SelectedListRows(list))
        if (row >= 0 && row < static_cast<int>(rows.size()))
            selected.push_back(rows[static_cast<size_t>(row)].entity);
    return selected;
}

void CDlgBindingsBase::FillListRows(CBindingNotifyListCtrl& list, const std::vector<CBindListRow>& rows,
                                    const std::vector<T_BindingEntity>& keepSelected)
{
    if (!list.GetSafeHwnd())
        return;
    list.SetRedraw(FALSE);
    list.DeleteAllItems();
    int last = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CBindListRow& row = rows[i];
        const int item = list.InsertItem(static_cast<int>(i), row.cells.empty() ? L"" : row.cells[0].GetString(),
                                         row.image);
        for (size_t cell = 1; cell < row.cells.size(); ++cell)
            list.SetItemText(item, static_cast<int>(cell), row.cells[cell]);
        if (std::find(keepSelected.begin(), keepSelected.end(), row.entity) != keepSelected.end()) {
            list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            last = item;
        }
    }
    list.SetRedraw(TRUE);
    if (last >= 0)
        list.EnsureVisible(last, FALSE);
    list.Invalidate();
}

void CDlgBindingsBase::ShowElems(std::vector<T_BindingEntity> elems)
{
    m_arrElems = std::move(elems);
    const CDataManager& cache = CDataManager::GetInstance();
    std::vector<CBindListRow> rows;
    rows.reserve(m_arrElems.size());
    for (const T_BindingEntity& entity : m_arrElems) {
        CBindListRow row;
        row.entity = entity;
        row.cells = {BindEntityTypeName(entity.GetEntityBindType()), EntityName(entity)};
        row.image = BindEntityImage(entity, !(entity.GetEntityBindType() == BIND_ENTITY_GROUP && entity.GetEntityID() == -1) &&
                                                cache.IsEntityDeleted(entity));
        rows.push_back(std::move(row));
    }
    const std::vector<T_BindingEntity> selected = SelectedEntities(m_ListElemsToBindCtrl, m_elemRows);
    const std::vector<size_t> order = ArrangeBindRows(rows, m_strElemsFilter, m_ListElemsToBindCtrl.m_nSortColumn,
                                                      m_ListElemsToBindCtrl.m_bSortAscending != 0);
    m_elemRows = PickInOrder(rows, order);
    m_arrElemsShown.clear();
    for (const CBindListRow& row : m_elemRows)
        m_arrElemsShown.push_back(row.entity);
    FillListRows(m_ListElemsToBindCtrl, m_elemRows, selected);
}

CBindListRow CDlgBindingsBase::MakeBindingRow(const T_BindingEntity& other, bool direct) const
{
    const CDataManager& cache = CDataManager::GetInstance();
    CBindListRow row;
    row.entity = other;
    row.direct = direct;
    row.cells = {BindEntityTypeName(other.GetEntityBindType()), EntityName(other)};
    const bool allAgents = other.GetEntityBindType() == BIND_ENTITY_GROUP && other.GetEntityID() == -1;
    const bool deleted = !allAgents && cache.IsEntityDeleted(other);
    row.image = BindEntityImage(other, deleted);
    const auto& showDeleted = MListCtrl::GetEnvironment().showDeleted;
    row.hidden = deleted && !(showDeleted && showDeleted());
    const int type = other.GetEntityBindType();
    const bool known = allAgents || type == BIND_ENTITY_PROJECT || type == BIND_ENTITY_PAUSE ||
                       !CString(cache.GetEntityName(other).c_str()).IsEmpty();
    if (IsEntityLocked(other) || type < BIND_ENTITY_QUEUE || type > BIND_ENTITY_PAUSE || !known)
        row.colour = BINDROW_GREY;
    else
        row.colour = direct ? BINDROW_DIRECT : BINDROW_VIA_GROUP;
    return row;
}

std::vector<size_t> CDlgBindingsBase::ShowBindingRows(const std::vector<CBindListRow>& rows)
{
    m_mapEntityStates.clear();
    for (const CBindListRow& row : rows) {
        int& state = m_mapEntityStates[row.entity];
        if (row.direct || state != 1)
            state = row.direct ? 1 : 2;
    }
    const std::vector<T_BindingEntity> selected = SelectedEntities(m_PreviewListElemsBindedCtrl, m_bindingRows);
    const std::vector<size_t> order =
        ArrangeBindRows(rows, m_strBindingsFilter, m_PreviewListElemsBindedCtrl.m_nSortColumn,
                        m_PreviewListElemsBindedCtrl.m_bSortAscending != 0);
    m_bindingRows = PickInOrder(rows, order);
    FillListRows(m_PreviewListElemsBindedCtrl, m_bindingRows, selected);
    if (m_ListElemsToBindCtrl.GetSafeHwnd())
        m_ListElemsToBindCtrl.Invalidate();
    return order;
}

int CDlgBindingsBase::GetEntityBindState(const T_BindingEntity& entity) const
{
    const auto found = m_mapEntityStates.find(entity);
    return found == m_mapEntityStates.end() ? 0 : found->second;
}

COLORREF CDlgBindingsBase::GetRowColour(const CListCtrl& list, int row) const
{
    if (&list == &m_PreviewListElemsBindedCtrl)
        return row >= 0 && row < static_cast<int>(m_bindingRows.size()) ? m_bindingRows[static_cast<size_t>(row)].colour
                                                                         : BINDROW_GREY;
    if (row < 0 || row >= static_cast<int>(m_elemRows.size()))
        return BINDROW_GREY;
    switch (GetEntityBindState(m_elemRows[static_cast<size_t>(row)].entity)) {
    case 0:
    case 2: return ELEMROW_FREE;
    case 1: return ELEMROW_BOUND;
    default: return RGB(255, 0, 0);
    }
}

bool CDlgBindingsBase::CustomDraw(NMLVCUSTOMDRAW& draw, LRESULT* result) const
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return true;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const CListCtrl& list =
            draw.nmcd.hdr.idFrom == IDC_BINDINGS_LIST ? static_cast<const CListCtrl&>(m_PreviewListElemsBindedCtrl)
                                                      : static_cast<const CListCtrl&>(m_ListElemsToBindCtrl);
        draw.clrText = GetRowColour(list, static_cast<int>(draw.nmcd.dwItemSpec));
        *result = CDRF_NEWFONT;
        return true;
    }
    default: *result = CDRF_DODEFAULT; return true;
    }
}

void CDlgBindingsBase::SortList(int listId, int column)
{
    CBindingNotifyListCtrl& list = listId == IDC_ELEMS_LIST ? m_ListElemsToBindCtrl : m_PreviewListElemsBindedCtrl;
    // A new column starts ascending; the same column again reverses.
    list.m_bSortAscending = column != list.m_nSortColumn || !list.m_bSortAscending ? 1 : 0;
    list.m_nSortColumn = column;
    for (int row : SelectedListRows(list))
        list.SetItemState(row, 0, LVIS_SELECTED);
    if (listId == IDC_ELEMS_LIST)
        ShowElems(m_arrElems);
    else
        FillBindings();
}

void CDlgBindingsBase::ApplyFilter(const CString& text, int listId)
{
    if (listId == IDC_ELEMS_LIST) {
        m_strElemsFilter = text;
        ShowElems(m_arrElems);
    } else {
        m_strBindingsFilter = text;
        FillBindings();
    }
}

void CDlgBindingsBase::ToggleGroupsExpansion()
{
    if (!CanExpandGroups())
        return;
    for (int row : SelectedListRows(m_PreviewListElemsBindedCtrl))
        m_PreviewListElemsBindedCtrl.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_bExpandGroups = !m_bExpandGroups;
    FillBindings();
}

void CDlgBindingsBase::RepaintOnCacheChange()
{
    const CDataManager& cache = CDataManager::GetInstance();
    bool changed = false;
    for (int kind = DATA_STAMP_AGENTS; kind <= DATA_STAMP_GROUPS; ++kind) {
        const std::uint32_t stamp = cache.GetChangeStamp(kind);
        changed = changed || stamp != m_cacheStamps[kind];
        m_cacheStamps[kind] = stamp;
    }
    if (!changed)
        return;
    FillBindings();
    ShowElems(m_arrElems);
}

void CDlgBindingsBase::ShowGenerationTime(unsigned long milliseconds)
{
    if (!GetSafeHwnd())
        return;
    CString title;
    title.Format(CUtils::LoadStringFromResource(6094, L"%s - generate RT in %d ms"), m_strTitle.GetString(),
                 static_cast<int>(milliseconds));
    SetWindowText(title);
}

void CDlgBindingsBase::ShowBindingsMenu(int row, CPoint screen)
{
    m_entityToOpen = T_BindingEntity();
    const bool onRow = row >= 0 && row < static_cast<int>(m_bindingRows.size());
    bool notDirect = !onRow, deleted = false;
    const CDataManager& cache = CDataManager::GetInstance();
    const std::vector<int> selected = SelectedListRows(m_PreviewListElemsBindedCtrl);
    for (int index : selected) {
        if (index < 0 || index >= static_cast<int>(m_bindingRows.size()))
            continue;
        const CBindListRow& shown = m_bindingRows[static_cast<size_t>(index)];
        notDirect = notDirect || !shown.direct;
        deleted = deleted || cache.IsEntityDeleted(shown.entity);
    }
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    auto item = [&](UINT id, UINT text, const wchar_t* fallback, bool grey) {
        ::AppendMenuW(menu, MF_STRING | (grey ? MF_GRAYED : MF_ENABLED), id, CUtils::LoadStringFromResource(text, fallback));
    };
    if (HasBindingProperties())
        item(ID_BINDING_PROPERTIES, 6095, L"Properties", deleted || notDirect);
    item(ID_BINDING_REMOVE, 6096, L"Remove Binding", notDirect);
    if (HasSelectedOutbound(0))
        item(ID_BINDING_SET_OUTBOUND, 6099, L"Set as Outbound", notDirect || deleted);
    if (HasSelectedOutbound(1))
        item(ID_BINDING_REMOVE_OUTBOUND, 6100, L"Remove Outbound", notDirect || deleted);
    if (CanExpandGroups()) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING | (HasGroupBindings() ? MF_ENABLED : MF_GRAYED), ID_BINDING_TOGGLE_GROUPS,
                      m_bExpandGroups ? CUtils::LoadStringFromResource(6118, L"Collapse groups")
                                      : CUtils::LoadStringFromResource(6119, L"Expand groups"));
    }
    if (onRow) {
        m_entityToOpen = m_bindingRows[static_cast<size_t>(row)].entity;
        CString text;
        text.Format(CUtils::LoadStringFromResource(6101, L"Open Bindings for %s:'%s'"),
                    BindEntityTypeName(m_entityToOpen.GetEntityBindType()), EntityName(m_entityToOpen).GetString());
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING | (!CanEditBindings() || selected.size() > 1 ? MF_GRAYED : MF_ENABLED),
                      ID_BINDING_OPEN, text);
    }
    const UINT command = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                            screen.x, screen.y, 0, GetSafeHwnd(), nullptr));
    ::DestroyMenu(menu);
    if (command != 0)
        SendMessage(WM_COMMAND, command, 0);
}

void CDlgBindingsBase::ShowElemsMenu(int row, CPoint screen)
{
    if (row < 0 || row >= static_cast<int>(m_arrElemsShown.size()))
        return;
    const T_BindingEntity entity = m_arrElemsShown[static_cast<size_t>(row)];
    if (!entity.IsEntityValid())
        return;
    bool canAdd = false;
    for (int index : SelectedListRows(m_ListElemsToBindCtrl))
        if (index >= 0 && index < static_cast<int>(m_arrElemsShown.size())) {
            const T_BindingEntity& selected = m_arrElemsShown[static_cast<size_t>(index)];
            canAdd = canAdd || (GetEntityBindState(selected) != 1 && IsBindableEntity(selected));
        }
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    ::AppendMenuW(menu, MF_STRING | (canAdd ? MF_ENABLED : MF_GRAYED), 1,
                  CUtils::LoadStringFromResource(6097, L"Add Binding"));
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    CString text;
    text.Format(CUtils::LoadStringFromResource(6098, L"Open Bindings for '%s'"), EntityName(entity).GetString());
    const bool grey = m_ListElemsToBindCtrl.GetSelectedCount() > 1 ||
                      (!(entity.GetEntityBindType() == BIND_ENTITY_GROUP && entity.GetEntityID() == -1) &&
                       CDataManager::GetInstance().IsEntityDeleted(entity));
    ::AppendMenuW(menu, MF_STRING | (grey ? MF_GRAYED : MF_ENABLED), 2, text);
    const int command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                         GetSafeHwnd(), nullptr);
    ::DestroyMenu(menu);
    if (command == 1)
        AddSelectedElements();
    else if (command == 2)
        OpenEntityBindings(entity);
}

BOOL CDlgBindingsBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_BIND_ADD: AddSelectedElements(); return TRUE;
    case IDC_BIND_REMOVE:
    case ID_BINDING_REMOVE: RemoveSelectedBindings(); return TRUE;
    case IDC_BIND_APPLY: SaveBindings(); return TRUE;
    case ID_BINDING_TOGGLE_GROUPS: ToggleGroupsExpansion(); return TRUE;
    case ID_BINDING_OPEN:
        if (m_entityToOpen.IsEntityValid())
            OpenEntityBindings(m_entityToOpen);
        return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDlgBindingsBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || (hdr->idFrom != IDC_ELEMS_LIST && hdr->idFrom != IDC_BINDINGS_LIST))
        return CDialog::OnNotify(wParam, lParam, pResult);
    CBindingNotifyListCtrl& list =
        hdr->idFrom == IDC_ELEMS_LIST ? m_ListElemsToBindCtrl : m_PreviewListElemsBindedCtrl;
    switch (hdr->code) {
    case NM_CUSTOMDRAW: return CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), pResult) ? TRUE : FALSE;
    case LVN_COLUMNCLICK: {
        const auto* view = reinterpret_cast<const NMLISTVIEW*>(lParam);
        SendMessage(WM_BINDLIST_SORT, MAKEWPARAM(hdr->idFrom, view->iSubItem), 0);
        return TRUE;
    }
    case NM_RCLICK: {
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        CPoint at = item->ptAction;
        list.ClientToScreen(&at);
        if (hdr->idFrom == IDC_ELEMS_LIST)
            ShowElemsMenu(item->iItem, at);
        else
            ShowBindingsMenu(item->iItem, at);
        return TRUE;
    }
    case NM_DBLCLK:
        if (hdr->idFrom == IDC_ELEMS_LIST) {
            AddSelectedElements();
            return TRUE;
        }
        break;
    default: break;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CDlgBindingsBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CDlgStringFilter::WM_FILTER) {
        if (const auto* text = reinterpret_cast<const CString*>(lParam))
            ApplyFilter(*text, static_cast<int>(wParam));
        return 1;
    }
    if (message == WM_TIMER && wParam == kCacheRepaintTimer) {
        RepaintOnCacheChange();
        return 0;
    }
    if (message == WM_BINDLIST_SORT) {
        SortList(LOWORD(wParam), HIWORD(wParam));
        return 1;
    }
    return CDialog::WindowProc(message, wParam, lParam);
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
    m_strTitle = caption;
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
    std::vector<CQueueBindingPtr> bindings;
    qorBindings::BindingArray<CQueueBindingsContainer> direct;
    qorBindings::GetBindings(*m_pDataCFG, m_Entity, direct);
    std::set<T_BindingEntity> shown;
    const EN_BIND_ENTITY_TYPE own = m_Entity.GetEntityBindType();
    for (const auto& binding : direct) {
        bindings.push_back(binding);
        shown.insert(binding->getOtherEntity(own));
    }
    // Run-time rows: what reaches the entity through a group, rebuilt for
    // this entity alone.
    if (own == BIND_ENTITY_AGENT || (own == BIND_ENTITY_QUEUE && m_bExpandGroups)) {
        const auto started = std::chrono::steady_clock::now();
        const auto runTime =
            qorBindings::GenRTBindings_ForEntity(*m_pDataCFG, CDataManager::GetInstance().m_groups, m_Entity, false);
        qorBindings::BindingArray<CQueueBindingsContainer> derived;
        qorBindings::GetBindings(*runTime, m_Entity, derived);
        for (const auto& binding : derived)
            if (!binding->IsDirectBinding() && !shown.count(binding->getOtherEntity(own)))
                bindings.push_back(binding);
        if (m_bTimed)
            ShowGenerationTime(static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                              std::chrono::steady_clock::now() - started)
                                                              .count()));
    }
    std::vector<CBindListRow> rows;
    rows.reserve(bindings.size());
    for (const auto& binding : bindings) {
        CBindListRow row = MakeBindingRow(binding->getOtherEntity(own), binding->IsDirectBinding());
        row.cells.push_back(binding->IsDirectBinding()
                                ? CString()
                                : EntityName(T_BindingEntity(binding->GetRefBindingGroupID(), BIND_ENTITY_GROUP)));
        CString skill;
        skill.Format(L"%d", binding->GetSkill());
        row.cells.push_back(skill);
        row.cells.push_back(binding->GetIsManualOutgoing() ? L"Yes" : L"");
        rows.push_back(std::move(row));
    }
    m_arrBindingsShown = PickInOrder(bindings, ShowBindingRows(rows));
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
    bool applied = false, viaGroup = false;
    const CDataManager& cache = CDataManager::GetInstance();
    for (const CQueueBindingOperation& operation : operations) {
        const bool own = operation.getEntity(m_Entity.GetEntityBindType()) == m_Entity;
        // An agent's run-time rows follow the edits of its groups' bindings.
        bool ofGroup = false;
        if (!own && m_Entity.GetEntityBindType() == BIND_ENTITY_AGENT) {
            const T_BindingEntity group = operation.getEntity(BIND_ENTITY_GROUP);
            ofGroup = group.GetEntityBindType() == BIND_ENTITY_GROUP &&
                      cache.m_groups.ExistBinding(group.GetEntityID(), m_Entity.GetEntityID());
        }
        if (!own && !ofGroup)
            continue;
        qorBindings::ApplyOperation(*m_pDataCFG, operation.GetOpcode(), static_cast<const CQueueBinding&>(operation));
        applied = true;
        viaGroup = viaGroup || ofGroup;
    }
    if (!applied)
        return false;
    m_bTimed = true;
    // Nothing left to send once the edits cancel out.
    CAgentBindingOperationsT pending;
    if (const auto server = CBindingsManager::GetInstance().GetBindingsContainer())
        pending.Diff(*m_pDataCFG, *server, m_Entity);
    SetModified(!pending.IsEmpty() || viaGroup || m_bModified);
    return true;
}

void CDlgAgBindings::AddSelectedElements()
{
    if (!CheckCanEdit())
        return;
    CQueueBindingOperations operations;
    // Asked at most once per add: whether agents that serve other queues
    // already get this one too.
    int answer = -1;
    for (const auto& [queue, member] : SelectedToBind(BIND_ENTITY_QUEUE)) {
        const auto held = qorBindings::GetBinding(*m_pDataCFG, queue, member);
        if (held && held->IsDirectBinding())
            continue;
        if (member.GetEntityBindType() == BIND_ENTITY_AGENT && CDlgBindAlreadyBoundAgs::ShowQuestion() &&
            CountAgentBindings(member.GetEntityID()) > 0) {
            const bool single = m_Entity.GetEntityBindType() == BIND_ENTITY_AGENT;
            if (answer == -1) {
                CDlgBindAlreadyBoundAgs question(single ? 1 : 0);
                answer = static_cast<int>(question.DoModal());
            }
            // One agent goes on only with "Multiple queues"; of several,
            // "Single queue" leaves out those already bound.
            if (single ? answer != CDlgBindAlreadyBoundAgs::MULTIPLE_QUEUES
                       : answer == CDlgBindAlreadyBoundAgs::SINGLE_QUEUE)
                continue;
        }
        operations.emplace_back(CQueueBinding(queue, member, CQueueBindingsProps(DefaultSkill(member), 0)),
                                BIND_OPCODE_ADD);
    }
    SendOperations(operations);
}

int CDlgAgBindings::DefaultSkill(const T_BindingEntity& member)
{
    if (member.GetEntityBindType() != BIND_ENTITY_AGENT)
        return kDefaultSkill;
    const CAgentPtr agent = CDataManager::GetInstance().GetAgents().GetItemByID(member.GetEntityID());
    return agent ? std::clamp(agent->GetSkill(), 1, 10) : kDefaultSkill;
}

int CDlgAgBindings::CountAgentBindings(int agentId) const
{
    qorBindings::BindingArray<CQueueBindingsContainer> held;
    qorBindings::GetBindings(*m_pDataCFG, T_BindingEntity(agentId, BIND_ENTITY_AGENT), held);
    return static_cast<int>(held.size());
}

std::vector<CQueueBindingPtr> CDlgAgBindings::SelectedBindings() const
{
    std::vector<CQueueBindingPtr> out;
    for (int row : SelectedListRows(m_PreviewListElemsBindedCtrl))
        if (row >= 0 && row < static_cast<int>(m_arrBindingsShown.size()))
            out.push_back(m_arrBindingsShown[static_cast<size_t>(row)]);
    return out;
}

void CDlgAgBindings::RemoveSelectedBindings()
{
    if (!CheckCanEdit())
        return;
    CQueueBindingOperations operations;
    for (int row : UnlockedSelection(m_PreviewListElemsBindedCtrl)) {
        const CQueueBindingPtr& binding = m_arrBindingsShown[static_cast<size_t>(row)];
        if (binding->IsDirectBinding())
            operations.emplace_back(*binding, BIND_OPCODE_REMOVE);
    }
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

bool CDlgAgBindings::HasGroupBindings() const
{
    qorBindings::BindingArray<CQueueBindingsContainer> direct;
    qorBindings::GetBindings(*m_pDataCFG, m_Entity, direct);
    return std::any_of(direct.begin(), direct.end(), [&](const auto& binding) {
        return binding->getOtherEntity(m_Entity.GetEntityBindType()).GetEntityBindType() == BIND_ENTITY_GROUP;
    });
}

bool CDlgAgBindings::HasSelectedOutbound(int manual) const
{
    for (const auto& binding : SelectedBindings())
        if (binding->IsDirectBinding() && binding->GetIsManualOutgoing() == manual)
            return true;
    return false;
}

BOOL CDlgAgBindings::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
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
