#include "supervisor/maintree/dlgcolumnsorder.h"

#include <algorithm>

#include "platform/ui/resources.h"
#include "supervisor/maintree/entitylists.h"

namespace {

void RegisterColumnsTemplate()
{
    static const bool done = [] {
        HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
        platform::ui::DialogTemplate dialog;
        dialog.id = IDD_COLUMNS_ORDER;
        dialog.caption = L"Columns";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
        dialog.cx = 230;
        dialog.cy = 200;
        dialog.items = {
            {.className = L"SysListView32", .id = IDC_COLUMNS_LIST,
             .style = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
             .x = 7, .y = 7, .cx = 160, .cy = 186},
            {.className = L"Button", .text = L"Move Up", .id = IDC_COLUMN_UP, .style = WS_TABSTOP, .x = 173, .y = 7,
             .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Move Down", .id = IDC_COLUMN_DOWN, .style = WS_TABSTOP, .x = 173,
             .y = 25, .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 173,
             .y = 161, .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 173, .y = 179,
             .cx = 50, .cy = 14},
        };
        platform::ui::RegisterDialog(module, dialog);
        return true;
    }();
    (void)done;
}

}  // namespace

CDlgColumnsOrder::CDlgColumnsOrder(std::vector<int>& visible, const std::vector<int>& available, CWnd* parent)
    : CDialog(IDD_COLUMNS_ORDER, parent), m_visible(visible), m_available(available)
{
    RegisterColumnsTemplate();
}

void CDlgColumnsOrder::InsertRow(int at, int id, bool ticked)
{
    const CMListColumnInfo* info = FindListColumn(id);
    if (!info)
        return;
    const int item = m_list.InsertItem(at, info->m_strCaption);
    CString width;
    width.Format(L"%d", info->m_nWidth);
    m_list.SetItemText(item, 1, width);
    m_list.SetItemData(item, static_cast<DWORD_PTR>(id));
    m_list.SetCheck(item, ticked ? TRUE : FALSE);
}

BOOL CDlgColumnsOrder::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_COLUMNS_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"Column", LVCFMT_LEFT, 170);
    m_list.InsertColumn(1, L"Width", LVCFMT_RIGHT, 60);
    for (int id : m_visible)
        if (std::find(m_available.begin(), m_available.end(), id) != m_available.end())
            InsertRow(m_list.GetItemCount(), id, true);
    for (int id : m_available)
        if (std::find(m_visible.begin(), m_visible.end(), id) == m_visible.end())
            InsertRow(m_list.GetItemCount(), id, false);
    return TRUE;
}

std::vector<int> CDlgColumnsOrder::GetOrder() const
{
    std::vector<int> order;
    for (int item = 0; item < m_list.GetItemCount(); ++item)
        order.push_back(static_cast<int>(m_list.GetItemData(item)));
    return order;
}

void CDlgColumnsOrder::Move(int by)
{
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    const int target = item + by;
    if (item < 0 || target < 0 || target >= m_list.GetItemCount())
        return;
    const int id = static_cast<int>(m_list.GetItemData(item));
    const bool ticked = m_list.GetCheck(item) != FALSE;
    m_list.DeleteItem(item);
    InsertRow(target, id, ticked);
    m_list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(target, FALSE);
}

BOOL CDlgColumnsOrder::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_COLUMN_UP: Move(-1); return TRUE;
    case IDC_COLUMN_DOWN: Move(1); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CDlgColumnsOrder::OnOK()
{
    std::vector<int> visible;
    for (int item = 0; item < m_list.GetItemCount(); ++item)
        if (m_list.GetCheck(item))
            visible.push_back(static_cast<int>(m_list.GetItemData(item)));
    // A list always keeps one column: its first one.
    if (visible.empty())
        visible.push_back(m_available.empty() ? 0 : m_available.front());
    m_visible = visible;
    CDialog::OnOK();
}
