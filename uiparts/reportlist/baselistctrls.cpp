#include "uiparts/reportlist/baselistctrls.h"

#include <cstring>

#include "uiparts/look/qorcolors.h"

// ------------------------------------------------------------ base list

IMPLEMENT_DYNCREATE(CExtBaseListCtrl, CExtListCtrl)

BEGIN_MESSAGE_MAP(CExtBaseListCtrl, CExtListCtrl)
    ON_WM_CREATE()
    ON_NOTIFY(HDN_BEGINTRACKW, 0, &CExtBaseListCtrl::OnHdnBegintrackList)
    ON_NOTIFY(HDN_ENDTRACKW, 0, &CExtBaseListCtrl::OnHdnEndtrackList)
END_MESSAGE_MAP()

CExtBaseListCtrl::CExtBaseListCtrl(bool delayInit, bool kitFlag) : CExtNCSB<CExtListCtrl>(delayInit, kitFlag) {}

void CExtBaseListCtrl::PreSubclassWindow()
{
    CExtNCSB<CExtListCtrl>::PreSubclassWindow();
    if (!NcsbIsDelayedInitialization())
        _Init();
}

int CExtBaseListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CExtListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!NcsbIsDelayedInitialization())
        _Init();
    return 0;
}

LRESULT CExtBaseListCtrl::ForwardToParent(const NMHDR& notice)
{
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    NMHEADERW copy{};
    std::memcpy(&copy, &notice, sizeof(NMHEADERW));
    copy.hdr.hwndFrom = m_hWnd;
    copy.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&copy));
}

void CExtBaseListCtrl::OnHdnBegintrackList(NMHDR* pNMHDR, LRESULT* pResult) { *pResult = ForwardToParent(*pNMHDR); }
void CExtBaseListCtrl::OnHdnEndtrackList(NMHDR* pNMHDR, LRESULT* pResult) { *pResult = ForwardToParent(*pNMHDR); }

void CExtBaseListCtrl::OnNotifyHdnTrack(CExtHeaderCtrl& header, NMHEADERW& data)
{
    CExtNCSB<CExtListCtrl>::OnNotifyHdnTrack(header, data);
    ForwardToParent(data.hdr);
}

// ----------------------------------------------------- coloured list

IMPLEMENT_DYNCREATE(CExtBkListCtrl, CExtListCtrl)

CExtBkListCtrl::CExtBkListCtrl(bool delayInit, bool kitFlag)
    : CCustomDraw<CExtBaseListCtrl>(delayInit, kitFlag), m_nColorIdx(QPC_LISTVIEW_BACKGROUND)
{
}

void CExtBkListCtrl::ApplyColor()
{
    if (m_hWnd && m_nColorIdx >= 0)
        SetBkColor(QorGetSysColor(m_nColorIdx));
}

void CExtBkListCtrl::PreSubclassWindow()
{
    CCustomDraw<CExtBaseListCtrl>::PreSubclassWindow();
    ApplyColor();
}

LRESULT CExtBkListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CCustomDraw<CExtBaseListCtrl>::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && result != -1)
        ApplyColor();
    return result;
}

void CExtBkListCtrl::SetDrawColorIdx(int index)
{
    if (index == m_nColorIdx)
        return;
    m_nColorIdx = index;
    if (!m_hWnd)
        return;
    ApplyColor();
    Invalidate(TRUE);
}

void CExtBkListCtrl::PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM)
{
    ApplyColor();
    CCustomDraw<CExtBaseListCtrl>::PmBridge_OnPaintManagerChanged(pGlobalPM);
}

void CExtBkListCtrl::OnSubItemPrePaint(NMCUSTOMDRAW* draw, LRESULT* result)
{
    reinterpret_cast<NMLVCUSTOMDRAW*>(draw)->clrTextBk = QorGetSysColor(QPC_LISTVIEW_BACKGROUND);
    *result = CDRF_DODEFAULT;
}

// ------------------------------------------------- sortable owner data

IMPLEMENT_DYNCREATE(CODSortableListCtrl, CExtListCtrl)

BEGIN_MESSAGE_MAP(CODSortableListCtrl, CExtBaseListCtrl)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, &CODSortableListCtrl::OnSortHeaderItemClick)
END_MESSAGE_MAP()

CODSortableListCtrl::CODSortableListCtrl() : CExtBaseListCtrl(false, false) {}

CODSortableListCtrl::CODSortableListCtrl(UINT sortMessage, bool delayInit, bool kitFlag)
    : CExtBaseListCtrl(delayInit, kitFlag), m_nSortMessage(sortMessage)
{
}

void CODSortableListCtrl::OnSortHeaderItemClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CExtListCtrl::OnHeaderItemClick(pNMHDR, pResult);
    auto* click = reinterpret_cast<NMHEADERW*>(pNMHDR);
    if (click->iButton == 0)
        if (CWnd* parent = GetParent())
            parent->PostMessage(m_nSortMessage, MAKEWPARAM(GetDlgCtrlID(), click->iItem), 0);
}
