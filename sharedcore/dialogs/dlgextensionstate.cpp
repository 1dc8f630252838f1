#include "sharedcore/dialogs/dlgextensionstate.h"

#include <vector>

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"
#include "sharedcore/framework/zunenums.h"

namespace {

constexpr UINT kColumnName = 0, kColumnType = 1, kColumnState = 2;

// An icon that is not among the resources keeps its place with a plain square.
void AddIcon(CImageList& images, UINT id, int size)
{
    HICON icon = QorLoadIcon(id, size, size, TRUE);
    if (!icon)
        icon = platform::ui::LoadIconResource(id, size, size);
    if (icon) {
        images.Add(icon);
        return;
    }
    std::vector<DWORD> pixels(static_cast<size_t>(size) * size, 0xFF808080u);
    CBitmap bitmap;
    bitmap.CreateBitmap(size, size, 1, 32, pixels.data());
    images.Add(&bitmap, static_cast<COLORREF>(0xFF00FF));
}

bool IsRTC(const CExtensionStateBase& state)
{
    return state.GetType() == 4 || state.GetType() == 7;
}

}  // namespace

// ------------------------------------------------------------ CViewExtensionListCtrl

using CViewExtensionListBase = CQorArrayListCtrl<CExtensionStateBase, CExtensionStateBaseArraySorted>;

BEGIN_MESSAGE_MAP(CViewExtensionListCtrl, CViewExtensionListBase)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CViewExtensionListCtrl::InitializeList()
{
    CRect client;
    GetClientRect(&client);
    const int width = client.Width() / 3 - 1;
    CQorReportListColumnDescArray columns;
    const wchar_t* captions[] = {L"Name", L"Type", L"State"};
    for (UINT id = kColumnName; id <= kColumnState; ++id) {
        CQorReportListColumnDesc column(id, captions[id]);
        column.m_nWidth = width;
        columns.Add(column);
    }
    Initialize(columns, L"ListExtensions_v1", 4);
}

CString CViewExtensionListCtrl::GetCellDataText(UINT columnId, const ItemPtr& item) const
{
    if (!item)
        return CString();
    switch (columnId) {
    case kColumnName:
        return item->GetExtension();
    case kColumnType:
        return GetExtensionTypeString(item->GetType());
    case kColumnState:
        return item->IsOffHook() ? L"Off Hook" : L"On Hook";
    default:
        return CString();
    }
}

int CViewExtensionListCtrl::CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const
{
    const int result = GetCellDataText(columnId, a).Compare(GetCellDataText(columnId, b));
    if (result != 0 || columnId == kColumnName)
        return result;
    return GetCellDataText(kColumnName, a).Compare(GetCellDataText(kColumnName, b));
}

int CViewExtensionListCtrl::ImageIndex(const CExtensionStateBase* state)
{
    if (state == nullptr)
        return 0;
    const bool rtc = IsRTC(*state);
    const bool offHook = state->IsOffHook() != 0;
    const bool talking = state->IsTalking() != 0;
    const bool autoAnswer = state->IsIPAutoAnswer() != 0;
    int index = 0;
    if (!state->GetAgentName().IsEmpty()) {
        if (!rtc)
            index = !offHook ? 5 : talking ? 7 : 6;
        else
            index = (!offHook ? 8 : talking ? 10 : 9) + (autoAnswer ? 3 : 0);
    } else if (rtc) {
        index = !offHook ? 2 : autoAnswer ? 4 : 3;
    } else {
        index = offHook ? 1 : 0;
    }
    return state->IsExpired() ? index + 14 : index;
}

int CViewExtensionListCtrl::GetItemDataImageIdx(const ItemPtr& item) const
{
    return ImageIndex(item.get());
}

void CViewExtensionListCtrl::OnDestroy()
{
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    CQorArrayListCtrl::OnDestroy();
}

// ------------------------------------------------------------ CDlgExtensionStateBase

BEGIN_MESSAGE_MAP(CDlgExtensionStateBase, CQorResizableDialog)
    ON_NOTIFY(NM_RCLICK, IDC_ZUN_EXTENSION_LIST, &CDlgExtensionStateBase::OnNMRclickListExtensions)
END_MESSAGE_MAP()

CDlgExtensionStateBase::CDlgExtensionStateBase(UINT id, CWnd* parent) : CQorResizableDialog(id, parent)
{
}

CDlgExtensionStateBase::~CDlgExtensionStateBase() = default;

void CDlgExtensionStateBase::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_EXTENSION_LIST, m_list);
}

void CDlgExtensionStateBase::SetViewStyle(DWORD viewStyle)
{
    m_list.ModifyStyle(LVS_TYPEMASK, (viewStyle & LVS_TYPEMASK) | LVS_AUTOARRANGE);
}

BOOL CDlgExtensionStateBase::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    SetViewStyle(LVS_REPORT);
    m_imagesLarge.Create(32, 32, ILC_COLOR32 | ILC_MASK, 10, 1);
    m_imagesSmall.Create(16, 16, ILC_COLOR32 | ILC_MASK, 10, 1);
    for (UINT id : IDI_ZUN_EXTENSION_ICONS) {
        AddIcon(m_imagesLarge, id, 32);
        AddIcon(m_imagesSmall, id, 16);
    }
    m_list.SetImageList(&m_imagesLarge, LVSIL_NORMAL);
    m_list.SetImageList(&m_imagesSmall, LVSIL_SMALL);
    m_list.InitializeList();
    if (!CanManageExtensions()) {
        for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            child->EnableWindow(FALSE);
        m_list.EnableWindow(TRUE);
        for (CWnd* child = m_list.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            child->EnableWindow(TRUE);
    }
    AddAnchor(IDC_ZUN_EXTENSION_LIST, __RDA_LT, __RDA_RB);
    m_list.SetColumnWidth(kColumnState, LVSCW_AUTOSIZE_USEHEADER);
    SetViewStyle(LVS_REPORT);
    return TRUE;
}

void CDlgExtensionStateBase::RefreshData(const CExtensionStateBaseArraySorted& states, int replaceAll)
{
    if (!m_list.GetSafeHwnd())
        return;
    if (replaceAll) {
        const int autoSort = m_list.GetAutoSort();
        m_list.SetAutoSort(1, 0);
        m_list.SetListItems(states, TRUE, FALSE);
        m_list.SetAutoSort(autoSort, 0);
        m_list.Invalidate();
        return;
    }
    CArray<INT_PTR> rows;
    {
        std::lock_guard lock(m_list.GetLock());
        m_list.GetItems().UpdateExtensionState(states, rows);
    }
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        m_list.RedrawItems(static_cast<int>(rows[i]), static_cast<int>(rows[i]));
}

void CDlgExtensionStateBase::UpdateExtensionState(const CExtensionStateBasePtr& state)
{
    if (!m_list.GetSafeHwnd() || !state || state->GetExtensionID() < 0)
        return;
    CExtensionStateBaseArraySorted& items = m_list.GetItems();
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i] && items[i]->GetExtensionID() == state->GetExtensionID()) {
            {
                std::lock_guard lock(m_list.GetLock());
                items[i] = state;
            }
            m_list.RedrawItems(static_cast<int>(i), static_cast<int>(i));
            m_list.UpdateWindow();
            return;
        }
    CExtensionStateBaseArraySorted sorted;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        sorted.Add(items[i]);
    sorted.Add(state);
    RefreshData(sorted, 1);
}

void CDlgExtensionStateBase::RemoveAll()
{
    m_list.RemoveAllItems(TRUE);
}

void CDlgExtensionStateBase::BuildPopupMenu(CMenu& menu, int row)
{
    menu.CreatePopupMenu();
    const DWORD view = m_list.GetStyle() & LVS_TYPEMASK;
    const struct {
        UINT command;
        const wchar_t* text;
        DWORD view;
    } views[] = {{ZUN_EXT_CMD_LARGE_ICONS, L"Large Icons", LVS_ICON},
                 {ZUN_EXT_CMD_SMALL_ICONS, L"Small Icons", LVS_SMALLICON},
                 {ZUN_EXT_CMD_LIST, L"List", LVS_LIST},
                 {ZUN_EXT_CMD_DETAILS, L"Details", LVS_REPORT}};
    for (const auto& v : views)
        menu.AppendMenu(MF_STRING | (v.view == view ? MF_CHECKED : 0), v.command, v.text);
    CExtensionStateBasePtr state;
    if (row < 0 || !CanManageExtensions() || !m_list.GetListItem(row, state) || !state)
        return;
    menu.AppendMenu(MF_SEPARATOR);
    CString text;
    text.Format(L"Ring %s", state->GetExtension().GetString());
    menu.AppendMenu(MF_STRING, ZUN_EXT_CMD_RING, text);
    text.Format(L"Reset %s", state->GetExtension().GetString());
    menu.AppendMenu(MF_STRING, ZUN_EXT_CMD_RESET, text);
    if (state->GetType() == 102 && state->IsExpired()) {
        text.Format(L"Unregister %s", state->GetExtension().GetString());
        menu.AppendMenu(MF_STRING, ZUN_EXT_CMD_UNREGISTER, text);
    }
}

void CDlgExtensionStateBase::OnNMRclickListExtensions(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    const int row = item != nullptr && item->iItem < m_list.GetItemCount() ? item->iItem : -1;
    CMenu menu;
    BuildPopupMenu(menu, row);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    const int command =
        static_cast<int>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, cursor.x, cursor.y, this, nullptr));
    if (command > 0)
        OnPopupCommand(command, row);
}

void CDlgExtensionStateBase::OnPopupCommand(int command, int row)
{
    (void)row;
    switch (command) {
    case ZUN_EXT_CMD_LARGE_ICONS:
        SetViewStyle(LVS_ICON);
        break;
    case ZUN_EXT_CMD_SMALL_ICONS:
        SetViewStyle(LVS_SMALLICON);
        break;
    case ZUN_EXT_CMD_LIST:
        SetViewStyle(LVS_LIST);
        break;
    case ZUN_EXT_CMD_DETAILS:
        SetViewStyle(LVS_REPORT);
        m_list.SetColumnWidth(kColumnState, LVSCW_AUTOSIZE_USEHEADER);
        break;
    case ZUN_EXT_CMD_ARRANGE:
        m_list.Arrange(LVA_SNAPTOGRID);
        break;
    default:
        break;
    }
}
