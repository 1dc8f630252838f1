// The kit's list, header, sort order and drag window (extlist.h).
#include "platform/ui/extlist.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "platform/ui/msgmap.h"

namespace {

// Past this column number the header keeps no data: a wild index must not
// make it allocate.
constexpr INT kMaxColumns = 32768;

COLORREF PmColor(int index)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    return pm ? pm->GetColor(index) : ::GetSysColor(index);
}

HCURSOR CursorOr(HCURSOR cursor, LPCWSTR fallback) { return cursor ? cursor : ::LoadCursorW(nullptr, fallback); }

}  // namespace

// --- sort order
LONG CExtListCtrlDataSortOrder::GetColPos(LONG nColNo) const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i].m_nColNo == nColNo)
            return static_cast<LONG>(i);
    return -1;
}

void CExtListCtrlDataSortOrder::ApplyColumnClick(LONG nColNo, bool bAddToOrder)
{
    LONG pos = GetColPos(nColNo);
    if (bAddToOrder) {
        if (pos >= 0)
            m_arrItems[pos].m_bAscending = !m_arrItems[pos].m_bAscending;
        else
            m_arrItems.Add(COLUMN_INFO(nColNo, true));
        return;
    }
    bool ascending = !(pos == 0 && m_arrItems.GetSize() == 1 && m_arrItems[0].m_bAscending);
    m_arrItems.RemoveAll();
    m_arrItems.Add(COLUMN_INFO(nColNo, ascending));
}

bool CExtListCtrlDataSortOrder::operator==(const CExtListCtrlDataSortOrder& other) const
{
    if (m_arrItems.GetSize() != other.m_arrItems.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (!(m_arrItems[i] == other.m_arrItems[i]))
            return false;
    return true;
}

// --- the floating drag window
IMPLEMENT_DYNAMIC(CExtContentExpandWnd, CWnd)

const UINT CExtContentExpandWnd::g_nMsgPaintItemContent =
    ::RegisterWindowMessageW(L"CExtContentExpandWnd::g_nMsgPaintItemContent");

BEGIN_MESSAGE_MAP(CExtContentExpandWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExtContentExpandWnd::~CExtContentExpandWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CExtContentExpandWnd::Activate(const CRect& rcItem, CWnd* pWndNotify, DWORD dwActivateFlags)
{
    if (!pWndNotify || !pWndNotify->GetSafeHwnd() || rcItem.IsRectEmpty())
        return false;
    m_rcItem = rcItem;
    m_hWndNotify = pWndNotify->GetSafeHwnd();
    m_dwFlags = dwActivateFlags;
    CRect rcScreen = rcItem;
    pWndNotify->ClientToScreen(&rcScreen);
    if (!GetSafeHwnd()) {
        CWnd* top = pWndNotify->GetTopLevelParent();
        if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, AfxRegisterWndClass(0), L"", WS_POPUP, rcScreen.left,
                      rcScreen.top, rcScreen.Width(), rcScreen.Height(), top ? top->GetSafeHwnd() : nullptr,
                      nullptr))
            return false;
    }
    SetWindowPos(nullptr, rcScreen.left, rcScreen.top, rcScreen.Width(), rcScreen.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
    return true;
}

void CExtContentExpandWnd::Deactivate()
{
    if (GetSafeHwnd())
        DestroyWindow();
    m_hWndNotify = nullptr;
}

bool CExtContentExpandWnd::IsActivated() const { return GetSafeHwnd() && IsWindowVisible(); }

void CExtContentExpandWnd::MoveTo(const POINT& ptScreen)
{
    if (GetSafeHwnd())
        SetWindowPos(nullptr, ptScreen.x, ptScreen.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL CExtContentExpandWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtContentExpandWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (m_dwFlags & __ECWAF_DRAW_RED_ARROWS) {
        // A vertical line with an arrow pointing at it from each end.
        dc.FillSolidRect(&rc, PmColor(COLOR_WINDOW));
        int mid = rc.left + rc.Width() / 2;
        const COLORREF red = RGB(255, 0, 0);
        dc.FillSolidRect(mid - 1, rc.top, 2, rc.Height(), red);
        int half = std::max(1, rc.Width() / 2);
        for (int k = 0; k < half; ++k) {
            dc.FillSolidRect(mid - half + k, rc.top + k, 2 * (half - k), 1, red);
            dc.FillSolidRect(mid - half + k, rc.bottom - 1 - k, 2 * (half - k), 1, red);
        }
        return;
    }
    bool painted = false;
    if ((m_dwFlags & __ECWAF_DRAW_ITEM) && ::IsWindow(m_hWndNotify)) {
        PAINT_ITEM_CONTENT_DATA data{dc, rc, m_rcItem, this};
        painted = ::SendMessageW(m_hWndNotify, g_nMsgPaintItemContent, 0, reinterpret_cast<LPARAM>(&data)) != 0;
    }
    if (!painted)
        dc.FillSolidRect(&rc, PmColor(COLOR_3DFACE));
    if (m_dwFlags & __ECWAF_DRAW_BORDER) {
        CBrush frame(PmColor(COLOR_3DDKSHADOW));
        dc.FrameRect(&rc, &frame);
    }
}

// --- header
IMPLEMENT_DYNCREATE(CExtHeaderCtrl, CHeaderCtrl)

bool CExtHeaderCtrl::g_bEnableOnIdleCalls = false;

BEGIN_MESSAGE_MAP(CExtHeaderCtrl, CHeaderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETCURSOR()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(CExtContentExpandWnd::g_nMsgPaintItemContent, &CExtHeaderCtrl::OnPaintItemContent)
END_MESSAGE_MAP()

CExtHeaderCtrl::CExtHeaderCtrl()
{
    m_hCursorDefault = ::LoadCursorW(nullptr, IDC_ARROW);
    m_hCursorResizingH1 = ::LoadCursorW(nullptr, IDC_SIZEWE);
    m_hCursorResizingH2 = ::LoadCursorW(nullptr, IDC_SIZEWE);
    m_hCursorOuterDragOK = ::LoadCursorW(nullptr, IDC_ARROW);
    m_hCursorOuterDragCancel = ::LoadCursorW(nullptr, IDC_NO);
    PmBridge_Install();
}

CExtHeaderCtrl::~CExtHeaderCtrl() = default;

CExtHeaderCtrl::EXTENDED_ITEM_DATA& CExtHeaderCtrl::ExtendedItemDataGet(INT nColNo)
{
    if (nColNo < 0 || nColNo >= kMaxColumns) {
        m_scratch = EXTENDED_ITEM_DATA();
        return m_scratch;
    }
    if (static_cast<std::size_t>(nColNo) >= m_itemData.size())
        m_itemData.resize(static_cast<std::size_t>(nColNo) + 1);
    return m_itemData[static_cast<std::size_t>(nColNo)];
}

const CExtHeaderCtrl::EXTENDED_ITEM_DATA& CExtHeaderCtrl::ExtendedItemDataGet(INT nColNo) const
{
    static const EXTENDED_ITEM_DATA none;
    if (nColNo < 0 || static_cast<std::size_t>(nColNo) >= m_itemData.size())
        return none;
    return m_itemData[static_cast<std::size_t>(nColNo)];
}

void CExtHeaderCtrl::SortRulesSet(const CExtListCtrlDataSortOrder& order, bool bRedraw)
{
    m_sortOrder = order;
    if (bRedraw && GetSafeHwnd())
        Invalidate();
}

INT CExtHeaderCtrl::ColNo2VisualIndex(INT nColNo) const
{
    if (!GetSafeHwnd() || nColNo < 0 || nColNo >= GetItemCount())
        return -1;
    HDITEMW hdi{};
    hdi.mask = HDI_ORDER;
    return GetItem(nColNo, &hdi) ? hdi.iOrder : -1;
}

INT CExtHeaderCtrl::VisualIndex2ColNo(INT nVisualIndex) const
{
    if (!GetSafeHwnd() || nVisualIndex < 0 || nVisualIndex >= GetItemCount())
        return -1;
    return OrderToIndex(nVisualIndex);
}

INT CExtHeaderCtrl::HeaderItemExtentGet(INT nColNo) const
{
    if (!GetSafeHwnd() || nColNo < 0 || nColNo >= GetItemCount())
        return -1;
    HDITEMW hdi{};
    hdi.mask = HDI_WIDTH;
    return GetItem(nColNo, &hdi) ? hdi.cxy : -1;
}

void CExtHeaderCtrl::HeaderItemExtentSet(INT nColNo, INT nExtent, bool bRedraw)
{
    if (!GetSafeHwnd() || nColNo < 0 || nColNo >= GetItemCount())
        return;
    nExtent = std::as_const(*this).ExtendedItemDataGet(nColNo).ClampExtent(nExtent);
    if (nExtent == HeaderItemExtentGet(nColNo))
        return;
    HDITEMW hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = nExtent;
    SetItem(nColNo, &hdi);
    if (bRedraw && GetSafeHwnd())
        Invalidate();
}

void CExtHeaderCtrl::OnHeaderItemDividerAtRightDoubleClick(INT nColNo)
{
    if (CExtListCtrl* list = GetListCtrl())
        list->ColumnAutoSize(nColNo);
}

CExtListCtrl* CExtHeaderCtrl::GetListCtrl() const
{
    if (!GetSafeHwnd())
        return nullptr;
    return dynamic_cast<CExtListCtrl*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

INT CExtHeaderCtrl::HitTestHeaderItem(const POINT& ptClient, bool* pbOnButton, bool* pbOnDividerAtRight,
                                      bool bComputeZeroWidthItem) const
{
    if (pbOnButton)
        *pbOnButton = false;
    if (pbOnDividerAtRight)
        *pbOnDividerAtRight = false;
    if (!GetSafeHwnd())
        return -1;
    CRect client;
    GetClientRect(&client);
    if (ptClient.y < client.top || ptClient.y >= client.bottom)
        return -1;
    const int count = GetItemCount();
    const int w = std::max(1, static_cast<int>(m_nDividerWidth));
    auto rectOf = [this](int col) {
        CRect rc;
        if (!GetItemRect(col, &rc))
            rc.SetRectEmpty();
        return rc;
    };
    // A divider first: the zone round the right edge of a column that can
    // be resized; then the column under the point.
    for (int v = 0; v < count; ++v) {
        int col = VisualIndex2ColNo(v);
        CRect rc = rectOf(col);
        if (!ExtendedItemDataGet(col).CanBeResized())
            continue;
        if (ptClient.x >= rc.right - w && ptClient.x < rc.right + w) {
            while (bComputeZeroWidthItem && v + 1 < count) {
                int next = VisualIndex2ColNo(v + 1);
                if (rectOf(next).Width() != 0)
                    break;
                ++v;
                col = next;
            }
            if (pbOnDividerAtRight)
                *pbOnDividerAtRight = true;
            return col;
        }
    }
    for (int v = 0; v < count; ++v) {
        int col = VisualIndex2ColNo(v);
        CRect rc = rectOf(col);
        if (ptClient.x >= rc.left && ptClient.x < rc.right) {
            if (pbOnButton) {
                CRect rcItem, rcIcon, rcText, rcSort, rcButton, rcButtonIcon;
                OnCalcHeaderItemLayout(col, rc, rcItem, rcIcon, rcText, rcSort, rcButton, rcButtonIcon);
                *pbOnButton = rcButton.PtInRect(ptClient) != FALSE;
            }
            return col;
        }
    }
    return -1;
}

void CExtHeaderCtrl::OnCalcHeaderItemLayout(INT nColNo, const CRect& rcItemEntire, CRect& rcItem, CRect& rcIcon,
                                            CRect& rcText, CRect& rcSortArrow, CRect& rcButton, CRect& rcButtonIcon,
                                            bool* pbSorted, bool* pbSortedAscending) const
{
    const EXTENDED_ITEM_DATA& data = ExtendedItemDataGet(nColNo);
    LONG pos = m_sortOrder.GetColPos(nColNo);
    bool sorted = pos >= 0;
    if (pbSorted)
        *pbSorted = sorted;
    if (pbSortedAscending)
        *pbSortedAscending = sorted && m_sortOrder.m_arrItems[pos].m_bAscending;
    rcItem = rcItemEntire;
    rcItem.DeflateRect(1, 1);
    rcIcon.SetRectEmpty();
    rcSortArrow.SetRectEmpty();
    rcButton.SetRectEmpty();
    rcButtonIcon.SetRectEmpty();
    constexpr int gap = 4;
    int left = rcItem.left + gap;
    int right = rcItem.right - gap;
    const int midY = rcItem.top + rcItem.Height() / 2;
    if (!data.m_iconButton.IsEmpty()) {
        CSize sz = data.m_iconButton.GetSize();
        rcButton.SetRect(right - sz.cx - 4, rcItem.top, right, rcItem.bottom);
        rcButtonIcon.SetRect(rcButton.left + 2, midY - sz.cy / 2, rcButton.left + 2 + sz.cx, midY - sz.cy / 2 + sz.cy);
        right = rcButton.left - 2;
    }
    if (sorted) {
        constexpr int arrow = 8;
        rcSortArrow.SetRect(right - arrow, midY - arrow / 2, right, midY + arrow / 2);
        right = rcSortArrow.left - gap;
    }
    if (!data.m_iconItem.IsEmpty()) {
        CSize sz = data.m_iconItem.GetSize();
        rcIcon.SetRect(left, midY - sz.cy / 2, left + sz.cx, midY - sz.cy / 2 + sz.cy);
        left = rcIcon.right + 3;
    }
    rcText.SetRect(left, rcItem.top, std::max(left, right), rcItem.bottom);
}

void CExtHeaderCtrl::OnEraseHeaderBackground(CDC& dc, const CRect& rcClient)
{
    dc.FillSolidRect(&rcClient, PmColor(COLOR_3DFACE));
    dc.FillSolidRect(rcClient.left, rcClient.bottom - 1, rcClient.Width(), 1, PmColor(COLOR_3DSHADOW));
}

void CExtHeaderCtrl::OnPaintHeaderItem(CDC& dc, const HD_ITEM& _item, INT nColNo, const CRect& rcItem, bool bPressed)
{
    CRect rcInner, rcIcon, rcText, rcSort, rcButton, rcButtonIcon;
    bool sorted = false, ascending = false;
    OnCalcHeaderItemLayout(nColNo, rcItem, rcInner, rcIcon, rcText, rcSort, rcButton, rcButtonIcon, &sorted,
                           &ascending);
    // The item's own background is what is under it (the header's, or a
    // colour a derived header filled first); pressing darkens it.
    if (bPressed)
        dc.FillSolidRect(&rcItem, PmColor(COLOR_3DSHADOW));
    dc.FillSolidRect(rcItem.right - 1, rcItem.top + 2, 1, std::max(0, rcItem.Height() - 4), PmColor(COLOR_3DSHADOW));
    const EXTENDED_ITEM_DATA& data = std::as_const(*this).ExtendedItemDataGet(nColNo);
    if (!rcIcon.IsRectEmpty())
        data.m_iconItem.Paint(g_PaintManager.GetPM(), dc.GetSafeHdc(), rcIcon);
    if (!rcButtonIcon.IsRectEmpty())
        data.m_iconButton.Paint(g_PaintManager.GetPM(), dc.GetSafeHdc(), rcButtonIcon);
    if ((_item.mask & HDI_TEXT) && _item.pszText && _item.pszText != LPSTR_TEXTCALLBACKW && *_item.pszText &&
        !rcText.IsRectEmpty()) {
        CFont* font = GetFont();
        CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
        int oldMode = dc.SetBkMode(TRANSPARENT);
        COLORREF oldColor = dc.SetTextColor(PmColor(bPressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        int justify = (_item.mask & HDI_FORMAT) ? (_item.fmt & HDF_JUSTIFYMASK) : HDF_LEFT;
        format |= justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
        CRect rc = rcText;
        dc.DrawText(_item.pszText, -1, &rc, format);
        dc.SetTextColor(oldColor);
        dc.SetBkMode(oldMode);
        if (oldFont)
            dc.SelectObject(oldFont);
    }
    if (sorted && !rcSort.IsRectEmpty()) {
        // A triangle pointing up for ascending, down for descending.
        const COLORREF clr = PmColor(COLOR_BTNTEXT);
        const int h = rcSort.Height() / 2;
        for (int k = 0; k < h; ++k) {
            int y = ascending ? rcSort.top + h / 2 + k : rcSort.top + h / 2 + (h - 1 - k);
            int half = k;
            int mid = rcSort.left + rcSort.Width() / 2;
            dc.FillSolidRect(mid - half - 1, y, 2 * half + 2, 1, clr);
        }
    }
}

bool CExtHeaderCtrl::GetItemForPaint(INT nColNo, HD_ITEM& item, wchar_t* textBuffer, int textMax) const
{
    item = HD_ITEM{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE | HDI_ORDER | HDI_STATE;
    textBuffer[0] = 0;
    item.pszText = textBuffer;
    item.cchTextMax = textMax;
    return GetItem(nColNo, &item) != FALSE;
}

BOOL CExtHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtHeaderCtrl::OnPaint()
{
    CPaintDC dcPaint(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Everything is painted here: the memory DC need not start with the
    // surface (reading it back would paint the header again).
    CExtMemoryDC dc(&dcPaint, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY);
    OnEraseHeaderBackground(dc, rcClient);
    const int count = GetItemCount();
    for (int v = 0; v < count; ++v) {
        int col = VisualIndex2ColNo(v);
        CRect rc;
        if (col < 0 || !GetItemRect(col, &rc) || rc.Width() <= 0 || !dc.RectVisible(&rc))
            continue;
        HD_ITEM item;
        wchar_t text[1024];
        if (!GetItemForPaint(col, item, text, 1024))
            continue;
        bool pressed = col == m_nPressingColNo && m_nPressingButton == 0 && col == m_nHoverColNo;
        OnPaintHeaderItem(dc, item, col, rc, pressed);
    }
}

LRESULT CExtHeaderCtrl::OnPaintItemContent(WPARAM, LPARAM lParam)
{
    auto* data = reinterpret_cast<CExtContentExpandWnd::PAINT_ITEM_CONTENT_DATA*>(lParam);
    if (!data || data->m_pWnd != &m_wndDndItem || m_nDndColNo < 0)
        return 0;
    HD_ITEM item;
    wchar_t text[1024];
    if (!GetItemForPaint(m_nDndColNo, item, text, 1024))
        return 0;
    OnEraseHeaderBackground(data->m_dc, data->m_rcItem);
    OnPaintHeaderItem(data->m_dc, item, m_nDndColNo, data->m_rcItem, false);
    return 1;
}

LRESULT CExtHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case HDM_INSERTITEMW: {
        LRESULT r = CHeaderCtrl::WindowProc(message, wParam, lParam);
        if (r >= 0 && static_cast<std::size_t>(r) < m_itemData.size())
            m_itemData.insert(m_itemData.begin() + r, EXTENDED_ITEM_DATA());
        return r;
    }
    case HDM_DELETEITEM: {
        LRESULT r = CHeaderCtrl::WindowProc(message, wParam, lParam);
        if (r && wParam < m_itemData.size())
            m_itemData.erase(m_itemData.begin() + static_cast<std::ptrdiff_t>(wParam));
        return r;
    }
    default: return CHeaderCtrl::WindowProc(message, wParam, lParam);
    }
}

LRESULT CExtHeaderCtrl::NotifyParent(UINT nCode, INT nColNo, INT nButton, HDITEMW* pItem)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return 0;
    NMHEADERW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = nCode;
    nm.iItem = nColNo;
    nm.iButton = nButton;
    nm.pitem = pItem;
    return ::SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void CExtHeaderCtrl::ShowTipFor(INT nColNo)
{
    const EXTENDED_ITEM_DATA& data = std::as_const(*this).ExtendedItemDataGet(nColNo);
    LPCWSTR text = nColNo >= 0 ? static_cast<LPCWSTR>(data.m_strTipText) : L"";
    if (!m_wndToolTip.GetSafeHwnd()) {
        if (!*text || !m_wndToolTip.Create(this))
            return;
        m_wndToolTip.AddTool(this, L"");
        m_wndToolTip.Activate(TRUE);
    }
    m_wndToolTip.UpdateTipText(text, this);
}

// --- the mouse
void CExtHeaderCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (_DndIsActive() || _IsTrackingDivider())
        return;
    bool onButton = false, onDivider = false;
    INT col = HitTestHeaderItem(point, &onButton, &onDivider, true);
    if (col < 0)
        return;
    if (onDivider) {
        HDITEMW hdi{};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = HeaderItemExtentGet(col);
        if (NotifyParent(HDN_BEGINTRACKW, col, 0, &hdi) || !::IsWindow(m_hWnd))
            return;
        m_nTrackingColNo = col;
        m_nTrackingStartX = point.x;
        m_nTrackingStartExtent = HeaderItemExtentGet(col);
        SetCapture();
        return;
    }
    m_nPressingColNo = col;
    m_nPressingButton = 0;
    m_nHoverColNo = col;
    m_ptPress = point;
    SetCapture();
    Invalidate();
}

void CExtHeaderCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    bool onDivider = false;
    INT col = HitTestHeaderItem(point, nullptr, &onDivider, true);
    if (col >= 0 && onDivider) {
        NotifyParent(HDN_DIVIDERDBLCLICKW, col);
        if (::IsWindow(m_hWnd))
            OnHeaderItemDividerAtRightDoubleClick(col);
        return;
    }
    OnLButtonDown(nFlags, point);
}

void CExtHeaderCtrl::OnRButtonDown(UINT, CPoint point)
{
    if (_DndIsActive() || _IsTrackingDivider())
        return;
    INT col = HitTestHeaderItem(point, nullptr, nullptr, false);
    if (col < 0)
        return;
    m_nPressingColNo = col;
    m_nPressingButton = 1;
    m_ptPress = point;
    SetCapture();
}

void CExtHeaderCtrl::OnRButtonDblClk(UINT nFlags, CPoint point) { OnRButtonDown(nFlags, point); }

void CExtHeaderCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (_DndIsActive()) {
        DndEnd(point, true);
        return;
    }
    if (_IsTrackingDivider()) {
        TrackEnd();
        return;
    }
    if (m_nPressingButton != 0)
        return;
    INT col = m_nPressingColNo;
    m_nPressingColNo = m_nPressingButton = -1;
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate();
    if (col >= 0 && HitTestHeaderItem(point, nullptr, nullptr, false) == col)
        NotifyParent(HDN_ITEMCLICKW, col, 0);
}

void CExtHeaderCtrl::OnRButtonUp(UINT, CPoint point)
{
    if (m_nPressingButton != 1)
        return;
    INT col = m_nPressingColNo;
    m_nPressingColNo = m_nPressingButton = -1;
    if (GetCapture() == this)
        ReleaseCapture();
    if (col >= 0 && HitTestHeaderItem(point, nullptr, nullptr, false) == col)
        NotifyParent(HDN_ITEMCLICKW, col, 1);
}

void CExtHeaderCtrl::OnMouseMove(UINT, CPoint point)
{
    if (_DndIsActive()) {
        DndMove(point);
        _DoSetCursor(point);
        return;
    }
    if (_IsTrackingDivider()) {
        TrackMove(point);
        _DoSetCursor(point);
        return;
    }
    if (m_nPressingButton == 0 && m_nPressingColNo >= 0) {
        int dx = std::abs(point.x - m_ptPress.x), dy = std::abs(point.y - m_ptPress.y);
        if ((dx > ::GetSystemMetrics(SM_CXDRAG) || dy > ::GetSystemMetrics(SM_CYDRAG)) &&
            _DndIsAllowed(m_nPressingColNo)) {
            INT col = m_nPressingColNo;
            m_nPressingColNo = m_nPressingButton = -1;
            _DndDo(col, m_ptPress, true);
            return;
        }
    }
    INT hover = HitTestHeaderItem(point, nullptr, nullptr, false);
    if (hover != m_nHoverColNo) {
        if (m_nHoverColNo < 0) {
            TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
        m_nHoverColNo = hover;
        if (m_nPressingColNo < 0)
            ShowTipFor(hover);
        Invalidate();
    }
    _DoSetCursor(point);
}

void CExtHeaderCtrl::OnMouseLeave()
{
    if (m_nHoverColNo < 0 || _DndIsActive() || _IsTrackingDivider())
        return;
    m_nHoverColNo = -1;
    ShowTipFor(-1);
    Invalidate();
}

BOOL CExtHeaderCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && _DoSetCursor())
        return TRUE;
    return CHeaderCtrl::OnSetCursor(pWnd, nHitTest, message);
}

void CExtHeaderCtrl::OnCancelMode()
{
    _CancelActions();
    CHeaderCtrl::OnCancelMode();
}

void CExtHeaderCtrl::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this && !m_bCancelling)
        _CancelActions();
}

void CExtHeaderCtrl::OnDestroy()
{
    // The drag windows float outside the header: they go with it.
    _CancelActions();
    CHeaderCtrl::OnDestroy();
}

void CExtHeaderCtrl::_CancelActions()
{
    m_bCancelling = true;
    if (_DndIsActive())
        DndEnd(CPoint(0, 0), false);
    if (_IsTrackingDivider())
        TrackEnd();
    if (m_nPressingColNo >= 0) {
        m_nPressingColNo = m_nPressingButton = -1;
        if (GetSafeHwnd())
            Invalidate();
    }
    if (GetSafeHwnd() && GetCapture() == this)
        ReleaseCapture();
    m_bCancelling = false;
}

bool CExtHeaderCtrl::_DoSetCursor(const POINT ptCursor)
{
    if (!GetSafeHwnd())
        return false;
    CPoint pt = ptCursor;
    if (pt.x == -32767 && pt.y == -32767) {
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
    }
    HCURSOR cursor = nullptr;
    if (_DndIsActive()) {
        cursor = m_nDndTarget >= 0 ? CursorOr(m_hCursorOuterDragOK, IDC_ARROW)
                                   : CursorOr(m_hCursorOuterDragCancel, IDC_ARROW);
    } else if (_IsTrackingDivider()) {
        cursor = CursorOr(m_hCursorResizingH1, IDC_SIZEWE);
    } else {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(pt))
            return false;
        bool onDivider = false;
        INT col = HitTestHeaderItem(pt, nullptr, &onDivider, true);
        if (col >= 0 && onDivider)
            cursor = HeaderItemExtentGet(col) == 0 ? CursorOr(m_hCursorResizingH2, IDC_SIZEWE)
                                                   : CursorOr(m_hCursorResizingH1, IDC_SIZEWE);
        else
            cursor = CursorOr(m_hCursorDefault, IDC_ARROW);
    }
    ::SetCursor(cursor);
    return true;
}

// --- divider tracking
void CExtHeaderCtrl::TrackMove(CPoint point)
{
    INT col = m_nTrackingColNo;
    INT extent = std::as_const(*this).ExtendedItemDataGet(col).ClampExtent(m_nTrackingStartExtent +
                                                                          (point.x - m_nTrackingStartX));
    if (extent == HeaderItemExtentGet(col))
        return;
    HDITEMW hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = extent;
    if (NotifyParent(HDN_TRACKW, col, 0, &hdi) || !::IsWindow(m_hWnd) || m_nTrackingColNo != col)
        return;
    if (CExtListCtrl* list = GetListCtrl()) {
        NMHEADERW nm{};
        nm.hdr.hwndFrom = m_hWnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        nm.hdr.code = HDN_TRACKW;
        nm.iItem = col;
        nm.pitem = &hdi;
        list->OnNotifyHdnTrack(*this, nm);
        if (!::IsWindow(m_hWnd) || m_nTrackingColNo != col)
            return;
    }
    HeaderItemExtentSet(col, hdi.cxy);
}

void CExtHeaderCtrl::TrackEnd()
{
    INT col = m_nTrackingColNo;
    m_nTrackingColNo = -1;
    if (GetCapture() == this)
        ReleaseCapture();
    if (col < 0 || !::IsWindow(m_hWnd))
        return;
    HDITEMW hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = HeaderItemExtentGet(col);
    NotifyParent(HDN_ENDTRACKW, col, 0, &hdi);
}

// --- column drag and drop
bool CExtHeaderCtrl::_DndIsAllowed(INT nColNo) const
{
    if (!GetSafeHwnd())
        return false;
    bool allowed = (GetStyle() & HDS_DRAGDROP) != 0;
    if (!allowed) {
        if (CExtListCtrl* list = GetListCtrl())
            allowed = (list->GetExtendedStyle() & LVS_EX_HEADERDRAGDROP) != 0;
    }
    return allowed && (nColNo < 0 || !ExtendedItemDataGet(nColNo).m_bDisableDnd);
}

void CExtHeaderCtrl::_DndDo(INT nColNo, CPoint ptStartDrag, bool bNotifyParent)
{
    if (!GetSafeHwnd() || nColNo < 0 || nColNo >= GetItemCount() || _DndIsActive())
        return;
    if (bNotifyParent) {
        HDITEMW hdi{};
        hdi.mask = HDI_ORDER;
        hdi.iOrder = ColNo2VisualIndex(nColNo);
        if (NotifyParent(HDN_BEGINDRAG, nColNo, 0, &hdi) || !::IsWindow(m_hWnd)) {
            if (::IsWindow(m_hWnd) && GetCapture() == this)
                ReleaseCapture();
            if (::IsWindow(m_hWnd))
                Invalidate();
            return;
        }
    }
    CRect rc;
    GetItemRect(nColNo, &rc);
    m_nDndColNo = nColNo;
    m_nDndTarget = -1;
    m_bDndNotify = bNotifyParent;
    m_ptDndOffset = ptStartDrag - rc.TopLeft();
    ShowTipFor(-1);
    m_wndDndItem.Activate(rc, this);
    if (GetCapture() != this)
        SetCapture();
    DndMove(ptStartDrag);
    Invalidate();
}

void CExtHeaderCtrl::DndMove(CPoint point)
{
    CPoint topLeft = point - m_ptDndOffset;
    ClientToScreen(&topLeft);
    m_wndDndItem.MoveTo(topLeft);
    m_nDndTarget = _DndCalcOuterDropTarget(point);
    if (m_nDndTarget < 0) {
        m_wndDndMarker.Deactivate();
        return;
    }
    const int count = GetItemCount();
    CRect rc;
    int x = 0;
    if (m_nDndTarget < count && GetItemRect(m_nDndTarget, &rc))
        x = rc.left;
    else if (count > 0 && GetItemRect(VisualIndex2ColNo(count - 1), &rc))
        x = rc.right;
    CRect client;
    GetClientRect(&client);
    m_wndDndMarker.Activate(CRect(x - 4, client.top, x + 5, client.bottom), this,
                            CExtContentExpandWnd::__ECWAF_DRAW_RED_ARROWS);
}

void CExtHeaderCtrl::DndEnd(CPoint point, bool bDrop)
{
    INT col = m_nDndColNo;
    INT target = bDrop ? _DndCalcOuterDropTarget(point) : -1;
    bool notify = m_bDndNotify;
    m_nDndColNo = m_nDndTarget = -1;
    m_wndDndItem.Deactivate();
    m_wndDndMarker.Deactivate();
    if (GetCapture() == this)
        ReleaseCapture();
    if (col < 0 || !::IsWindow(m_hWnd))
        return;
    if (target >= 0)
        _DndSwap(col, target);
    if (bDrop && notify && ::IsWindow(m_hWnd)) {
        HDITEMW hdi{};
        hdi.mask = HDI_ORDER;
        hdi.iOrder = ColNo2VisualIndex(col);
        NotifyParent(HDN_ENDDRAG, col, 0, &hdi);
    }
    if (::IsWindow(m_hWnd))
        Invalidate();
}

INT CExtHeaderCtrl::_DndCalcOuterDropTarget(CPoint point)
{
    if (!GetSafeHwnd())
        return -1;
    const int count = GetItemCount();
    if (count == 0)
        return -1;
    CRect client;
    GetClientRect(&client);
    INT col = HitTestHeaderItem(point, nullptr, nullptr, false);
    if (col < 0) {
        CRect last;
        if (point.y >= client.top && point.y < client.bottom && GetItemRect(VisualIndex2ColNo(count - 1), &last) &&
            point.x >= last.right)
            return count;
        return -1;
    }
    CRect rc;
    GetItemRect(col, &rc);
    if (point.x - rc.left <= rc.right - point.x)
        return col;
    INT v = ColNo2VisualIndex(col);
    return v + 1 < count ? VisualIndex2ColNo(v + 1) : count;
}

void CExtHeaderCtrl::_DndSwap(INT nColNo, INT nDropTarget)
{
    const int count = GetItemCount();
    if (nColNo < 0 || nColNo >= count || nDropTarget < 0 || nDropTarget > count || nDropTarget == nColNo)
        return;
    std::vector<int> order(static_cast<std::size_t>(count));
    if (!GetOrderArray(order.data(), count))
        return;
    std::vector<int> before = order;
    order.erase(std::find(order.begin(), order.end(), nColNo));
    auto at = nDropTarget == count ? order.end() : std::find(order.begin(), order.end(), nDropTarget);
    order.insert(at, nColNo);
    if (order != before)
        SetOrderArray(count, order.data());
}

// --- list
IMPLEMENT_DYNCREATE(CExtListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CExtListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_NOTIFY(HDN_ITEMCLICKW, 0, &CExtListCtrl::OnHeaderItemClick)
    ON_NOTIFY(HDN_ITEMCLICKA, 0, &CExtListCtrl::OnHeaderItemClick)
    ON_NOTIFY(HDN_ENDDRAG, 0, &CExtListCtrl::OnEndDrag)
END_MESSAGE_MAP()

CExtListCtrl::CExtListCtrl() { PmBridge_Install(); }

CExtListCtrl::~CExtListCtrl() = default;

HWND CExtListCtrl::HeaderWindow() const
{
    return GetSafeHwnd() ? reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0)) : nullptr;
}

bool CExtListCtrl::_Init()
{
    if (!m_wndHeaderCtrl.GetSafeHwnd()) {
        if (HWND h = HeaderWindow())
            m_wndHeaderCtrl.SubclassWindow(h);
    }
    return m_wndHeaderCtrl.GetSafeHwnd() != nullptr;
}

CExtHeaderCtrl& CExtListCtrl::_OnQueryHeaderCtrl()
{
    if (m_wndHeaderCtrl.GetSafeHwnd())
        return m_wndHeaderCtrl;
    if (HWND h = HeaderWindow()) {
        // Another kit header may already sit on the window (a derived
        // list's own); the list works with that one.
        if (auto* other = dynamic_cast<CExtHeaderCtrl*>(CWnd::FromHandlePermanent(h)))
            return *other;
        m_wndHeaderCtrl.SubclassWindow(h);
    }
    return m_wndHeaderCtrl;
}

void CExtListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    if (!m_bDelayedInit)
        _Init();
}

int CExtListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_bDelayedInit)
        _Init();
    return 0;
}

void CExtListCtrl::OnDestroy() { CListCtrl::OnDestroy(); }

void CExtListCtrl::OnHeaderItemClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* nm = reinterpret_cast<NMHEADERW*>(pNMHDR);
    if (!nm || nm->iButton != 0 || nm->iItem < 0 || !m_bSortEnabled)
        return;
    CExtHeaderCtrl& header = _OnQueryHeaderCtrl();
    const CExtListCtrlDataSortOrder previous = header.SortRulesGet();
    CExtListCtrlDataSortOrder order = previous;
    order.ApplyColumnClick(nm->iItem, m_bSortEnabledMultiple && ::GetKeyState(VK_CONTROL) < 0);
    // The header shows the new order while the rows are sorted by it; a
    // sort that refuses puts the previous order back.
    header.SortRulesSet(order);
    if (!SortItems(order) && ::IsWindow(m_hWnd))
        _OnQueryHeaderCtrl().SortRulesSet(previous);
}

void CExtListCtrl::OnEndDrag(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    Invalidate();
}

bool CExtListCtrl::SortItems(const CExtListCtrlDataSortOrder& _sortOrder, LONG nItemIndexFirst, LONG nItemIndexLast)
{
    if (_sortOrder.IsEmpty() || !GetSafeHwnd())
        return false;
    const LONG count = GetItemCount();
    if (nItemIndexLast < 0 || nItemIndexLast >= count)
        nItemIndexLast = count - 1;
    nItemIndexFirst = std::max<LONG>(0, nItemIndexFirst);
    if (nItemIndexFirst >= nItemIndexLast)
        return true;
    // A stable merge sort of the row indexes, comparing rows where they are
    // now; bounded whatever the comparison answers.
    std::vector<LONG> rows(static_cast<std::size_t>(nItemIndexLast - nItemIndexFirst + 1));
    std::iota(rows.begin(), rows.end(), nItemIndexFirst);
    std::vector<LONG> buffer(rows.size());
    for (std::size_t width = 1; width < rows.size(); width *= 2) {
        for (std::size_t lo = 0; lo < rows.size(); lo += 2 * width) {
            std::size_t mid = std::min(lo + width, rows.size()), hi = std::min(lo + 2 * width, rows.size());
            std::size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi)
                buffer[out++] = CompareItems(_sortOrder, rows[b], rows[a]) < 0 ? rows[b++] : rows[a++];
            while (a < mid)
                buffer[out++] = rows[a++];
            while (b < hi)
                buffer[out++] = rows[b++];
        }
        rows.swap(buffer);
    }
    // Move the rows into place with at most one swap per position.
    std::vector<LONG> at(rows.size()), where(rows.size());
    std::iota(at.begin(), at.end(), 0);
    std::iota(where.begin(), where.end(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto wanted = static_cast<std::size_t>(rows[k] - nItemIndexFirst);
        std::size_t from = static_cast<std::size_t>(where[wanted]);
        if (from == k)
            continue;
        SwapItems(nItemIndexFirst + static_cast<LONG>(k), nItemIndexFirst + static_cast<LONG>(from));
        if (!::IsWindow(m_hWnd))
            return false;
        std::size_t displaced = static_cast<std::size_t>(at[k]);
        std::swap(at[k], at[from]);
        where[wanted] = static_cast<LONG>(k);
        where[displaced] = static_cast<LONG>(from);
    }
    Invalidate();
    return true;
}

int CExtListCtrl::CompareItems(const CExtListCtrlDataSortOrder& _sortOrder, LONG nItemIndex1, LONG nItemIndex2) const
{
    if (nItemIndex1 == nItemIndex2)
        return 0;
    for (INT_PTR i = 0; i < _sortOrder.m_arrItems.GetSize(); ++i) {
        const auto& rule = _sortOrder.m_arrItems[i];
        if (rule.m_nColNo < 0)
            continue;
        int r = GetItemText(nItemIndex1, rule.m_nColNo).CompareNoCase(GetItemText(nItemIndex2, rule.m_nColNo));
        if (r != 0)
            return rule.m_bAscending ? r : -r;
    }
    return 0;
}

void CExtListCtrl::SwapItems(LONG nItemIndex1, LONG nItemIndex2)
{
    const LONG count = GetSafeHwnd() ? GetItemCount() : 0;
    if (nItemIndex1 == nItemIndex2 || nItemIndex1 < 0 || nItemIndex2 < 0 || nItemIndex1 >= count ||
        nItemIndex2 >= count)
        return;
    constexpr UINT stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED | LVIS_OVERLAYMASK |
                               LVIS_STATEIMAGEMASK;
    if (GetStyle() & LVS_OWNERDATA) {
        UINT s1 = GetItemState(nItemIndex1, LVIS_SELECTED | LVIS_FOCUSED);
        UINT s2 = GetItemState(nItemIndex2, LVIS_SELECTED | LVIS_FOCUSED);
        SetItemState(nItemIndex1, s2, LVIS_SELECTED | LVIS_FOCUSED);
        SetItemState(nItemIndex2, s1, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = std::max(1, header ? header->GetItemCount() : 1);
    for (int sub = 0; sub < columns; ++sub) {
        CString t1 = GetItemText(nItemIndex1, sub), t2 = GetItemText(nItemIndex2, sub);
        if (t1 != t2) {
            SetItemText(nItemIndex1, sub, t2);
            SetItemText(nItemIndex2, sub, t1);
        }
    }
    LVITEMW a{}, b{};
    a.mask = b.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT | LVIF_STATE;
    a.stateMask = b.stateMask = stateMask;
    a.iItem = nItemIndex1;
    b.iItem = nItemIndex2;
    if (!GetItem(&a) || !GetItem(&b))
        return;
    std::swap(a.iItem, b.iItem);
    a.stateMask = b.stateMask = stateMask;
    SetItem(&a);
    SetItem(&b);
}

void CExtListCtrl::ColumnAutoSize(LONG nColNo, bool bCanShrink, bool bUseHeaderText)
{
    if (!GetSafeHwnd())
        return;
    CHeaderCtrl* plain = GetHeaderCtrl();
    const int columns = plain ? plain->GetItemCount() : 0;
    if (nColNo < 0) {
        for (LONG c = 0; c < columns; ++c)
            ColumnAutoSize(c, bCanShrink, bUseHeaderText);
        return;
    }
    if (nColNo >= columns)
        return;
    constexpr int cellMargin = 12;
    int width = 0;
    const int rows = GetItemCount();
    for (int r = 0; r < rows; ++r)
        width = std::max(width, GetStringWidth(GetItemText(r, nColNo)) + cellMargin);
    CExtHeaderCtrl& header = _OnQueryHeaderCtrl();
    if (bUseHeaderText) {
        wchar_t text[1024] = {};
        HDITEMW hdi{};
        hdi.mask = HDI_TEXT;
        hdi.pszText = text;
        hdi.cchTextMax = 1024;
        plain->GetItem(nColNo, &hdi);
        int extra = cellMargin;
        if (header.SortRulesGet().GetColPos(nColNo) >= 0)
            extra += 12;
        const CExtHeaderCtrl::EXTENDED_ITEM_DATA& data = std::as_const(header).ExtendedItemDataGet(nColNo);
        if (!data.m_iconItem.IsEmpty())
            extra += data.m_iconItem.GetSize().cx + 3;
        width = std::max(width, GetStringWidth(text) + extra);
    }
    if (!bCanShrink)
        width = std::max(width, GetColumnWidth(nColNo));
    if (header.GetSafeHwnd())
        header.HeaderItemExtentSet(nColNo, width);
    else
        SetColumnWidth(nColNo, width);
}

void CExtListCtrl::OnNotifyHdnTrack(CExtHeaderCtrl&, NMHEADERW&) {}
