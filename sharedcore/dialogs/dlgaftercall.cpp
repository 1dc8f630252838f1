#include "sharedcore/dialogs/dlgaftercall.h"

#include "platform/ui/msgmap.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunruntimeparams.h"

BEGIN_MESSAGE_MAP(CDlgAfterCall, CExtNCW<CQorResizableDialog>)
    ON_BN_CLICKED(IDC_ZUN_AFTER_CALL_SEND, &CDlgAfterCall::OnBnClickedButtonRequest)
    ON_BN_CLICKED(IDC_ZUN_AFTER_CALL_ABORT, &CDlgAfterCall::OnBnClickedButtonAbort)
    ON_MESSAGE(WMU_AFTER_CALL_RESOURCE_ALLOCATED, &CDlgAfterCall::OnResourceAllocated)
END_MESSAGE_MAP()

CDlgAfterCall::CDlgAfterCall(UINT id, CWnd* parent) : CExtNCW<CQorResizableDialog>(id, parent)
{
}

int CDlgAfterCall::Display(const CString& label, const CString& extra)
{
    m_strLabel = label;
    m_strExtra = extra;
    return static_cast<int>(DoModal());
}

void CDlgAfterCall::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_AFTER_CALL_LABELS, m_list);
}

BOOL CDlgAfterCall::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    m_list.InsertColumn(0, LoadSharedCoreString(IDS_ZUN_LABEL_COLUMN, L"Label"), LVCFMT_LEFT, 150);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    Refresh();
    if (CWnd* abort = GetDlgItem(IDC_ZUN_AFTER_CALL_ABORT))
        abort->EnableWindow(FALSE);
    if (!m_strLabel.IsEmpty()) {
        // The given label is selected now (when free); it is requested as
        // soon as the dialog runs.
        m_strLabel.Empty();
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUN_AFTER_CALL_SEND, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(IDC_ZUN_AFTER_CALL_SEND)->GetSafeHwnd()));
    }
    return TRUE;
}

void CDlgAfterCall::Refresh()
{
    m_list.DeleteAllItems();
    CStringArray labels;
    CLabelMap::GetInstance().GetNewLabels(labels);
    for (INT_PTR i = 0; i < labels.GetSize(); ++i)
        m_list.InsertItem(static_cast<int>(i), labels[i]);
    CExtListCtrlDataSortOrder order;
    order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(0, true));
    m_list.SortItems(order);
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, 0) == m_strLabel)
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetDlgItemText(IDC_ZUN_AFTER_CALL_EXTRA, m_strExtra);
}

void CDlgAfterCall::OnBnClickedButtonRequest()
{
    bool released = false;
    if (!m_strLabel.IsEmpty()) {
        CLabelMap::GetInstance().FreeLabel(m_strLabel);
        m_strLabel.Empty();
        released = true;
    }
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        if (released)
            Refresh();
        return;
    }
    m_strLabel = m_list.GetItemText(row, 0);
    GetDlgItemText(IDC_ZUN_AFTER_CALL_EXTRA, m_strExtra);
    CLabelMap::GetInstance().UseLabel(m_strLabel, m_strExtra);
    if (CWnd* abort = GetDlgItem(IDC_ZUN_AFTER_CALL_ABORT))
        abort->EnableWindow(TRUE);
    Refresh();
}

void CDlgAfterCall::AbortRequest()
{
    if (m_strLabel.IsEmpty())
        return;
    CLabelMap::GetInstance().FreeLabel(m_strLabel);
    m_strLabel.Empty();
    m_strExtra.Empty();
}

void CDlgAfterCall::OnBnClickedButtonAbort()
{
    AbortRequest();
    Refresh();
}

LRESULT CDlgAfterCall::OnResourceAllocated(WPARAM, LPARAM)
{
    m_strLabel.Empty();
    m_strExtra.Empty();
    m_list.DeleteAllItems();
    EndDialog(IDOK);
    return 0;
}

void CDlgAfterCall::OnCancel()
{
    AbortRequest();
    CExtNCW<CQorResizableDialog>::OnCancel();
}
