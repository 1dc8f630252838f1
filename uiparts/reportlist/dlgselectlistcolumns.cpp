#include "uiparts/reportlist/dlgselectlistcolumns.h"

#include <vector>

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/msgmap.h"
#include "uiparts/uipartsres.h"

BEGIN_MESSAGE_MAP(CDlgSelectListColumns, CExtNCW<CQorResizableDialog>)
    ON_BN_CLICKED(RES_T_IDC_SELCOL_AHEAD, &CDlgSelectListColumns::OnAhead)
    ON_BN_CLICKED(RES_T_IDC_SELCOL_BACK, &CDlgSelectListColumns::OnBack)
    ON_BN_CLICKED(RES_T_IDC_SELCOL_SHOW, &CDlgSelectListColumns::OnShow)
    ON_BN_CLICKED(RES_T_IDC_SELCOL_HIDE, &CDlgSelectListColumns::OnHide)
    ON_NOTIFY(LVN_ITEMCHANGED, RES_T_IDC_SELCOL_LIST, &CDlgSelectListColumns::OnListItemChanged)
END_MESSAGE_MAP()

CDlgSelectListColumns::CDlgSelectListColumns() : CExtNCW<CQorResizableDialog>(RES_T_IDD_SELECT_LIST_COLUMNS, nullptr, true)
{
}

void CDlgSelectListColumns::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, RES_T_IDC_SELCOL_LIST, m_list);
    DDX_Control(pDX, RES_T_IDC_SELCOL_AHEAD, m_btnAhead);
    DDX_Control(pDX, RES_T_IDC_SELCOL_BACK, m_btnBack);
    DDX_Control(pDX, RES_T_IDC_SELCOL_SHOW, m_btnShow);
    DDX_Control(pDX, RES_T_IDC_SELCOL_HIDE, m_btnHide);
}

BOOL CDlgSelectListColumns::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    AddAnchor(RES_T_IDC_SELCOL_LIST, __RDA_LT, __RDA_RB);
    for (UINT id : {RES_T_IDC_SELCOL_AHEAD, RES_T_IDC_SELCOL_BACK, RES_T_IDC_SELCOL_SHOW, RES_T_IDC_SELCOL_HIDE})
        AddAnchor(id, CSize(100, 0), CSize(100, 0));
    AddAnchor(IDOK, __RDA_RB);
    AddAnchor(IDCANCEL, __RDA_RB);
    const struct {
        CExtButton* button;
        UINT icon;
        UINT tip;
        const wchar_t* text;
    } buttons[] = {
        {&m_btnAhead, 10033, 10024, L"Move selected column one position ahead"},
        {&m_btnBack, 10032, 10025, L"Move selected column one position back"},
        {&m_btnShow, 10025, 10026, L"Show all selected columns"},
        {&m_btnHide, 10024, 10027, L"Hide all selected columns"},
    };
    for (const auto& b : buttons) {
        if (HICON icon = QorLoadIcon(b.icon, 0, 0, FALSE))
            b.button->SetIcon(icon);
        b.button->SetTooltipText(QorUipartsText(b.tip, b.text));
    }
    m_list.InitSingleColumn(QorUipartsText(10023, L"List Column"), TRUE);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);

    m_byId.RemoveAll();
    std::vector<UINT> visible;
    m_list.SetRedraw(FALSE);
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        const CQorReportListColumnDesc& desc = m_columns[i];
        m_byId.SetAt(desc.m_nColumnID, desc);
        if (desc.m_nVisible)
            visible.push_back(desc.m_nColumnID);
        LVFINDINFOW find{};
        find.flags = LVFI_PARAM;
        find.lParam = static_cast<LPARAM>(desc.m_nColumnID);
        const int row = static_cast<int>(m_list.SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                                            reinterpret_cast<LPARAM>(&find)));
        if (row < 0) {
            const int added = m_list.InsertItem(m_list.GetItemCount(), desc.m_strCaption);
            m_list.SetItemData(added, desc.m_nColumnID);
        } else {
            m_list.SetItemText(row, 0, desc.m_strCaption);
        }
    }
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (std::find(visible.begin(), visible.end(), static_cast<UINT>(m_list.GetItemData(row))) != visible.end())
            m_list.CheckItem(row);
    m_list.SetRedraw(TRUE);
    UpdateButtons();
    EnableSaveRestore(L"CDlgSelectListColumns");
    return TRUE;
}

int CDlgSelectListColumns::SingleSelectedRow() const
{
    return m_list.GetSelectedCount() == 1 ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CDlgSelectListColumns::UpdateButtons()
{
    const int row = SingleSelectedRow();
    const int last = m_list.GetItemCount() - 1;
    if (row >= 0) {
        const BOOL checked = m_list.GetItemCheck(row);
        m_btnShow.EnableWindow(!checked);
        m_btnHide.EnableWindow(checked);
        m_btnAhead.EnableWindow(!(row == 0 || (row == 1 && m_nFirstColumnPinned)));
        m_btnBack.EnableWindow(!(row == last || (row == 0 && m_nFirstColumnPinned)));
        return;
    }
    const BOOL any = m_list.GetSelectedCount() > 0;
    m_btnShow.EnableWindow(any);
    m_btnHide.EnableWindow(any);
    m_btnAhead.EnableWindow(FALSE);
    m_btnBack.EnableWindow(FALSE);
}

void CDlgSelectListColumns::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    if (!(change->uChanged & LVIF_STATE))
        return;
    const bool selection = ((change->uOldState | change->uNewState) & LVIS_SELECTED) != 0;
    const UINT oldImage = change->uOldState & 0xF000, newImage = change->uNewState & 0xF000;
    if (selection || (oldImage && newImage && oldImage != newImage))
        UpdateButtons();
}

void CDlgSelectListColumns::MoveRow(int delta)
{
    const int row = SingleSelectedRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= m_list.GetItemCount())
        return;
    if (m_nFirstColumnPinned && (row == 0 || target == 0))
        return;
    const CString text = m_list.GetItemText(row, 0), otherText = m_list.GetItemText(target, 0);
    const DWORD_PTR data = m_list.GetItemData(row), otherData = m_list.GetItemData(target);
    const BOOL checked = m_list.GetItemCheck(row), otherChecked = m_list.GetItemCheck(target);
    m_list.SetItemText(row, 0, otherText);
    m_list.SetItemData(row, otherData);
    m_list.SetCheck(row, otherChecked);
    m_list.SetItemText(target, 0, text);
    m_list.SetItemData(target, data);
    m_list.SetCheck(target, checked);
    m_list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateButtons();
}

void CDlgSelectListColumns::OnAhead() { MoveRow(-1); }
void CDlgSelectListColumns::OnBack() { MoveRow(1); }

void CDlgSelectListColumns::OnShow()
{
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        m_list.CheckItem(row);
    UpdateButtons();
}

void CDlgSelectListColumns::OnHide()
{
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        if (!(row == 0 && m_nFirstColumnPinned))
            m_list.UncheckItem(row);
    UpdateButtons();
}

void CDlgSelectListColumns::OnOK()
{
    m_columns.RemoveAll();
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        CQorReportListColumnDesc desc;
        if (!m_byId.Lookup(static_cast<UINT>(m_list.GetItemData(row)), desc))
            continue;
        desc.m_nVisible = m_list.GetItemCheck(row) ? 1 : 0;
        m_columns.Add(desc);
    }
    EndDialog(IDOK);
}
