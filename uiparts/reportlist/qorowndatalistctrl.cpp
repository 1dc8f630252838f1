#include "uiparts/reportlist/qorowndatalistctrl.h"

#include <algorithm>

#include "platform/ui/msgmap.h"

namespace {
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshPeriodMs = 1000;
}  // namespace

BEGIN_MESSAGE_MAP(CQorOwnDataListCtrl, CQorReportListCtrl)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, &CQorOwnDataListCtrl::OnLvnGetdispinfo)
    ON_NOTIFY_REFLECT(LVN_ODFINDITEMW, &CQorOwnDataListCtrl::OnLvnOdfinditem)
    ON_NOTIFY_REFLECT(LVN_ODSTATECHANGED, &CQorOwnDataListCtrl::OnLvnOdstatechanged)
END_MESSAGE_MAP()

CQorOwnDataListCtrl::CQorOwnDataListCtrl() : CQorReportListCtrl(false, false) {}
CQorOwnDataListCtrl::~CQorOwnDataListCtrl() = default;

int CQorOwnDataListCtrl::CompareItems(UINT columnId, int rowA, int rowB) const
{
    return GetCellText(columnId, rowA).Compare(GetCellText(columnId, rowB));
}

int CQorOwnDataListCtrl::CompareItems(const CExtListCtrlDataSortOrder& order, LONG rowA, LONG rowB) const
{
    if (rowA == rowB)
        return 0;
    for (LONG i = 0; i < order.GetCount(); ++i) {
        const UINT id = GetColumnID(order.m_arrItems[i].m_nColNo);
        if (id == static_cast<UINT>(-1))
            continue;
        const int result = CompareItems(id, rowA, rowB);
        if (result != 0)
            return order.m_arrItems[i].m_bAscending ? result : -result;
    }
    return 0;
}

void CQorOwnDataListCtrl::KillRefreshTimer()
{
    if (m_nRefreshTimer && m_hWnd)
        KillTimer(m_nRefreshTimer);
    m_nRefreshTimer = 0;
}

void CQorOwnDataListCtrl::PostRefresh()
{
    KillRefreshTimer();
    m_nRefreshPending = 1;
    if (m_hWnd)
        m_nRefreshTimer = SetTimer(kRefreshTimer, kRefreshPeriodMs, nullptr);
}

void CQorOwnDataListCtrl::SendRefresh(int forceSort)
{
    m_nRefreshPending = 1;
    KillRefreshTimer();
    const int saved = m_nAutoSort;
    if (forceSort)
        m_nAutoSort = 1;
    UpdateData(-1, -1);
    m_nAutoSort = saved;
}

void CQorOwnDataListCtrl::SetAutoSort(int autoSort, int refreshNow)
{
    const bool changed = autoSort != m_nAutoSort;
    m_nAutoSort = autoSort;
    if (refreshNow && changed && m_hWnd) {
        m_nRefreshPending = 1;
        KillRefreshTimer();
        UpdateData(-1, -1);
    }
}

void CQorOwnDataListCtrl::UpdateData(int firstRow, int lastRow)
{
    if (!m_nRefreshPending || !m_hWnd)
        return;
    m_nRefreshPending = 0;
    const int n = GetItemsCount();
    const int top = GetTopIndex(), page = GetCountPerPage();
    const bool plain = n < top + page;
    SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(n), plain ? 0 : (LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL));
    if (n <= 0) {
        Invalidate();
        UpdateWindow();
        return;
    }
    UpdateInitialSelection();
    bool sorted = false;
    if (m_nAutoSort) {
        CQorHeaderCtrl* header = QorGetHeaderCtrl();
        if (header && header->GetSafeHwnd() && !header->SortRulesGet().IsEmpty()) {
            const CExtListCtrlDataSortOrder order = header->SortRulesGet();
            SortItems(order, 0, -1);
            sorted = true;
        }
    }
    if (plain)
        return;
    const int first = firstRow < 0 ? top : firstRow;
    if (first >= top && first <= top + page) {
        int last = std::min(n - 1, first + page);
        if (lastRow >= 0 && lastRow < last)
            last = lastRow;
        SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
    } else if (!sorted) {
        return;
    }
    UpdateWindow();
}

void CQorOwnDataListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRefreshTimer) {
        UpdateData(-1, -1);
        return;
    }
    CQorReportListCtrl::OnTimer(nIDEvent);
}

void CQorOwnDataListCtrl::OnDestroy()
{
    KillRefreshTimer();
    CQorReportListCtrl::OnDestroy();
}

void CQorOwnDataListCtrl::OnLvnGetdispinfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    LVITEMW& item = info->item;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const CString text = GetCellText(GetColumnID(item.iSubItem), item.iItem);
        const int count = std::min(text.GetLength(), item.cchTextMax - 1);
        std::copy(text.GetString(), text.GetString() + count, item.pszText);
        item.pszText[count] = L'\0';
    }
    if (item.mask & LVIF_IMAGE) {
        int indent = 0;
        item.iImage = GetOwnItemImageIdx(item.iItem, indent);
    }
    *pResult = 0;
}

int CQorOwnDataListCtrl::FindItem(NMLVFINDITEM* request)
{
    if (!request || m_nSearchColumn == static_cast<UINT>(-1))
        return -1;
    UINT column = m_nSearchColumn;
    if (GetColumnItem(column) < 0) {
        column = GetColumnIDFromOrder(0);
        if (column == static_cast<UINT>(-1))
            return -1;
    }
    const CString wanted = request->lvfi.psz ? CString(request->lvfi.psz) : CString();
    const int n = GetItemsCount();
    auto matches = [&](int row) { return GetCellText(column, row).Left(wanted.GetLength()).CompareNoCase(wanted) == 0; };
    const int start = std::max(0, request->iStart);
    for (int row = start; row < n; ++row)
        if (matches(row))
            return row;
    for (int row = 0; row < std::min(start, n); ++row)
        if (matches(row))
            return row;
    return -1;
}

void CQorOwnDataListCtrl::OnLvnOdfinditem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = FindItem(reinterpret_cast<NMLVFINDITEM*>(pNMHDR));
}

void CQorOwnDataListCtrl::OnLvnOdstatechanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnItemStateChanged(reinterpret_cast<NMLVODSTATECHANGE*>(pNMHDR));
    *pResult = 0;
}

CString CQorOwnDataListCtrl::GetDrawSubItemText(int item, UINT columnId)
{
    return GetCellText(columnId, item);
}
