#include "sharedcore/dialogs/dlgsocketstate.h"

#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialogsres.h"

namespace {

constexpr UINT kRemovalDelayMs = 500;
const wchar_t* const kCaptions[] = {L"Name", L"Ext", L"Type", L"IP", L"Version", L"RealTime", L"RTC Version",
                                    L"Browser Version"};

}  // namespace

int GetColumnType(int column)
{
    return column >= 0 && column <= SOCK_STATE_ATTR_BROWSER_VERSION ? column : -1;
}

// ------------------------------------------------------------ list

using CSocketStateListBase = CQorArrayListCtrl<CSocketState, CSocketStateArraySorted>;

BEGIN_MESSAGE_MAP(CSocketStateListCtrl, CSocketStateListBase)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CSocketStateListCtrl::Initialize()
{
    if (!m_hWnd)
        return;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CQorReportListColumnDescArray columns;
    for (UINT id = 0; id < std::size(kCaptions); ++id)
        columns.Add(CQorReportListColumnDesc(id, kCaptions[id]));
    SetItemsHeightRatio(2.0);
    CQorReportListCtrl::Initialize(columns, L"SocketStateListCtrl_v2", 4);
    CExtHeaderCtrl& header = GetExtHeaderCtrl();
    if (header.SortRulesGet().IsEmpty()) {
        CExtListCtrlDataSortOrder order;
        order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(0, true));
        header.SortRulesSet(order, false);
    }
}

E_SOCK_STATE_ATTR CSocketStateListCtrl::SortAttribute() const
{
    if (!m_hWnd)
        return SOCK_STATE_ATTR_NAME;
    const CExtListCtrlDataSortOrder& order = const_cast<CSocketStateListCtrl*>(this)->GetExtHeaderCtrl().SortRulesGet();
    const int column = order.IsEmpty() ? 0 : static_cast<int>(order.m_arrItems[0].m_nColNo);
    const int attribute = GetColumnType(column);
    return static_cast<E_SOCK_STATE_ATTR>(attribute < 0 ? 0 : attribute);
}

void CSocketStateListCtrl::Add(const CSocketStatePtr& state)
{
    if (!state)
        return;
    const E_SOCK_STATE_ATTR attribute = SortAttribute();
    if (CSocketStateArraySorted::Find(attribute, state, GetItems()) >= 0)
        return;
    CSocketStateArraySorted copy;
    GetListItems(copy);
    copy.AddSorted(attribute, state);
    SetListItems(copy, 1, 0);
}

void CSocketStateListCtrl::Update(const CSocketStatePtr& state)
{
    if (!state)
        return;
    const int index = CSocketStateArraySorted::Find(SortAttribute(), state, GetItems());
    if (index < 0) {
        Add(state);
        return;
    }
    {
        std::lock_guard lock(GetLock());
        GetItems()[index] = state;
    }
    PostRefresh();
}

void CSocketStateListCtrl::Remove(const CSocketStatePtr& state)
{
    if (!state)
        return;
    m_pending[state->m_nConnectionID] = state;
    if (m_nRemovalTimer != 0) {
        Remove();
        return;
    }
    m_nRemovalTimer = m_hWnd ? SetTimer(kRemovalTimer, kRemovalDelayMs, nullptr) : 0;
    if (m_nRemovalTimer == 0)
        Remove();
}

void CSocketStateListCtrl::Remove()
{
    if (m_pending.empty())
        return;
    CSocketStateArraySorted copy;
    GetListItems(copy);
    for (INT_PTR i = copy.GetSize() - 1; i >= 0; --i)
        if (copy[i] && m_pending.count(copy[i]->m_nConnectionID) != 0)
            copy.RemoveAt(i);
    SetListItems(copy, 1, 0);
    m_pending.clear();
}

void CSocketStateListCtrl::OnTimer(UINT_PTR id)
{
    if (id != kRemovalTimer || m_nRemovalTimer == 0) {
        CSocketStateListBase::OnTimer(id);
        return;
    }
    Remove();
    KillTimer(m_nRemovalTimer);
    m_nRemovalTimer = 0;
}

void CSocketStateListCtrl::OnDestroy()
{
    if (m_nRemovalTimer != 0) {
        KillTimer(m_nRemovalTimer);
        m_nRemovalTimer = 0;
    }
    CSocketStateListBase::OnDestroy();
}

void CSocketStateListCtrl::GetListItems(CSocketStateArraySorted& out) const
{
    out.Copy(GetItems());
}

CString CSocketStateListCtrl::GetCellDataText(UINT columnId, const ItemPtr& item) const
{
    if (!item)
        return CString();
    switch (columnId) {
    case SOCK_STATE_ATTR_NAME:
        return item->m_strName;
    case SOCK_STATE_ATTR_EXTENSION:
        return item->m_strExtension;
    case SOCK_STATE_ATTR_TYPE:
        return CSocketState::GetConnectionTypeText(item->m_nConnectionType);
    case SOCK_STATE_ATTR_IP:
        return item->m_strIP;
    case SOCK_STATE_ATTR_VERSION:
        return item->m_strVersion;
    case SOCK_STATE_ATTR_REALTIME:
        return item->m_strRealTime;
    case SOCK_STATE_ATTR_RTC_VERSION:
        return item->m_strRTCVersion;
    case SOCK_STATE_ATTR_BROWSER_VERSION:
        return item->m_strBrowserVersion;
    default:
        return CString();
    }
}

int CSocketStateListCtrl::CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return a->compare(static_cast<E_SOCK_STATE_ATTR>(GetColumnType(static_cast<int>(columnId))), *b);
}

// ------------------------------------------------------------ dialog

BEGIN_MESSAGE_MAP(CDlgSocketStateBase, CQorResizableDialog)
    ON_BN_CLICKED(IDC_ZUN_SOCKETS_KILL, &CDlgSocketStateBase::OnButtonKill)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_ZUN_SOCKETS_LIST, &CDlgSocketStateBase::OnItemchangedList)
END_MESSAGE_MAP()

CDlgSocketStateBase::CDlgSocketStateBase(UINT id, CWnd* parent) : CQorResizableDialog(id, parent, true) {}

UINT CDlgSocketStateBase::SGetID(int child)
{
    return child ? IDD_ZUN_SOCKETS_CHILD : IDD_ZUN_SOCKETS_POPUP;
}

void CDlgSocketStateBase::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    if (!m_list.GetSafeHwnd()) {
        DDX_Control(pDX, IDC_ZUN_SOCKETS_LIST, m_list);
        DDX_Control(pDX, IDC_ZUN_SOCKETS_KILL, m_btnKill);
    }
    DDX_Text(pDX, IDC_ZUN_SOCKETS_TOTAL, m_strTotal);
    DDX_Text(pDX, IDC_ZUN_SOCKETS_SECOND, m_strSecond);
}

BOOL CDlgSocketStateBase::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    m_list.Initialize();
    AddAnchor(IDC_ZUN_SOCKETS_LIST, CSize(0, 0), CSize(100, 100));
    AddAnchor(IDC_ZUN_SOCKETS_SECOND, CSize(0, 0), CSize(100, 0));
    AddAnchor(IDC_ZUN_SOCKETS_KILL, CSize(100, 0), CSize(100, 0));
    if (!CanManageSockets()) {
        for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            child->EnableWindow(FALSE);
        m_list.EnableWindow(TRUE);
        for (CWnd* child = m_list.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            child->EnableWindow(TRUE);
    }
    return TRUE;
}

void CDlgSocketStateBase::SetTotalEdit()
{
    m_strTotal.Format(L"%d", m_list.GetItemCount());
    UpdateData(FALSE);
}

void CDlgSocketStateBase::Add(const CSocketStatePtr& state)
{
    m_list.Add(state);
    SetTotalEdit();
}

void CDlgSocketStateBase::Update(const CSocketStatePtr& state)
{
    m_list.Update(state);
    SetTotalEdit();
}

void CDlgSocketStateBase::Remove(const CSocketStatePtr& state)
{
    m_list.Remove(state);
    SetTotalEdit();
}

void CDlgSocketStateBase::RemoveAll()
{
    m_list.RemoveAllItems(1);
    SetTotalEdit();
}

void CDlgSocketStateBase::OnButtonKill()
{
    CSocketStateArraySorted selected;
    m_list.GetSelectedItemsData(selected);
    KillSockets(selected);
}

void CDlgSocketStateBase::OnItemchangedList(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    m_btnKill.EnableWindow(CanManageSockets() && change->iItem >= 0 ? TRUE : FALSE);
    *pResult = 0;
}
