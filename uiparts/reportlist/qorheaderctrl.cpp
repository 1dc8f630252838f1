#include "uiparts/reportlist/qorheaderctrl.h"

#include <algorithm>

#include "platform/ui/extcmdicon.h"
#include "uiparts/look/qorcolors.h"

CQorHeaderCtrl::CQorHeaderCtrl(CQorHeaderCtrlHelper* owner) : m_pOwner(owner)
{
    LOGFONT lf{};
    if (MessageFont(lf))
        m_fontText.CreateFontIndirect(&lf);
}

CQorHeaderCtrl::~CQorHeaderCtrl() = default;

bool CQorHeaderCtrl::MessageFont(LOGFONT& lf)
{
    CFont* font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    return font && font->GetLogFont(&lf) != 0;
}

int CQorHeaderCtrl::SetHeightRatio(double ratio)
{
    if (!m_hWnd)
        return 0;
    m_dHeightRatio = ratio;
    if (m_fontHeader.GetSafeHandle())
        m_fontHeader.DeleteObject();
    LOGFONT lf{};
    MessageFont(lf);
    lf.lfHeight = static_cast<LONG>(lf.lfHeight * ratio + 0.5);
    m_fontHeader.CreateFontIndirect(&lf);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontHeader.GetSafeHandle()), TRUE);
    return 1;
}

int CQorHeaderCtrl::GetItemRect(int item, RECT* rect) const
{
    if (!rect || !SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)))
        return 0;
    if (m_nFixedColumns <= 0)
        return 1;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return 1;
    const int scroll = ::GetScrollPos(parent, SB_HORZ);
    if (item < m_nFixedColumns) {
        ::OffsetRect(rect, scroll, 0);
        return 1;
    }
    RECT lastFixed{};
    SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(m_nFixedColumns - 1), reinterpret_cast<LPARAM>(&lastFixed));
    const int boundary = scroll + lastFixed.right;
    const LONG right = rect->right;
    rect->left = std::max<LONG>(rect->left, boundary);
    rect->right = std::max<LONG>(rect->right, boundary);
    return boundary < right ? 1 : 0;
}

void CQorHeaderCtrl::OnPaintHeaderItem(CDC& dc, const HD_ITEM& item, INT nColNo, const CRect& rcItem, bool bPressed)
{
    COLORREF text = COLORREF(-1), background = COLORREF(-1);
    const bool coloured = m_pOwner && m_pOwner->GetHeaderItemColors(nColNo, text, background);
    if (coloured)
        dc.FillSolidRect(&rcItem, background);

    // The kit paints the item without its text; the text is ours.
    HD_ITEM plain = item;
    const CString title = (item.mask & HDI_TEXT) && item.pszText ? CString(item.pszText) : CString();
    wchar_t empty[1] = {L'\0'};
    plain.pszText = empty;
    plain.cchTextMax = 0;
    CExtHeaderCtrl::OnPaintHeaderItem(dc, plain, nColNo, rcItem, bPressed);

    CRect rcInner, rcIcon, rcText, rcSortArrow, rcButton, rcButtonIcon;
    OnCalcHeaderItemLayout(nColNo, rcItem, rcInner, rcIcon, rcText, rcSortArrow, rcButton, rcButtonIcon);
    if (nColNo + 1 == m_nFixedColumns)
        dc.FillSolidRect(rcItem.right - m_nDividerWidth - 1, rcItem.top, m_nDividerWidth, rcItem.Height() - 1,
                         QorGetSysColor(COLOR_BTNHIGHLIGHT));
    if (title.IsEmpty())
        return;
    CFont* oldFont = dc.SelectObject(m_fontText.GetSafeHandle() ? &m_fontText : GetFont());
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(coloured ? text : QorGetSysColor(COLOR_BTNTEXT));
    CRect measure = rcText;
    dc.DrawText(title, &measure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (measure.Width() > rcText.Width()) {
        CRect wrapped = rcText;
        dc.DrawText(title, &wrapped, DT_CALCRECT | DT_WORDBREAK);
        if (wrapped.Height() <= rcText.Height())
            format = DT_WORDBREAK | DT_END_ELLIPSIS;
    }
    CRect draw = rcText;
    dc.DrawText(title, &draw, format);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

int CQorHeaderCtrl::ItemWidth(int item) const
{
    CRect rc;
    return GetItemRect(item, &rc) ? rc.Width() : -1;
}

LRESULT CQorHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == HDM_HITTEST) {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        return info ? HitTestMessage(*info) : -1;
    }
    if (message == WM_PAINT) {
        PaintItems();
        return 0;
    }
    return CExtHeaderCtrl::WindowProc(message, wParam, lParam);
}

void CQorHeaderCtrl::PaintItems()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC dc(&paint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY);
    OnEraseHeaderBackground(dc, client);
    for (int item = GetItemCount() - 1; item >= 0; --item) {
        CRect rc;
        if (!GetItemRect(item, &rc) || !dc.RectVisible(&rc))
            continue;
        HD_ITEM data;
        wchar_t text[1024];
        if (!GetItemForPaint(item, data, text, 1024))
            continue;
        OnPaintHeaderItem(dc, data, item, rc, false);
    }
}

int CQorHeaderCtrl::HitTestMessage(HDHITTESTINFO& info) const
{
    info.iItem = -1;
    info.flags = HHT_NOWHERE;
    CRect client;
    GetClientRect(&client);
    if (info.pt.y < client.top) {
        info.flags = HHT_ABOVE;
        return -1;
    }
    if (info.pt.y >= client.bottom) {
        info.flags = HHT_BELOW;
        return -1;
    }
    const int w = m_nDividerWidth;
    const int count = GetItemCount();
    for (int item = 0; item < count; ++item) {
        CRect rc;
        if (!GetItemRect(item, &rc))
            continue;
        if (item + 1 == m_nFixedColumns)
            rc.right += w;
        if (!rc.PtInRect(info.pt))
            continue;
        info.iItem = item;
        info.flags = 0;
        const int v = ColNo2VisualIndex(item);
        int neighbour = -1;
        if (info.pt.x < rc.left + w) {
            info.flags |= HHT_ONDIVIDER;
            neighbour = v > 0 ? VisualIndex2ColNo(v - 1) : -1;
        } else if (info.pt.x >= rc.right - w) {
            info.flags |= HHT_ONDIVIDER;
            neighbour = v + 1 < count ? VisualIndex2ColNo(v + 1) : -1;
        }
        if (neighbour >= 0 && ItemWidth(neighbour) == 0)
            info.flags |= HHT_ONDIVOPEN;
        return item;
    }
    return -1;
}

INT CQorHeaderCtrl::HitTestHeaderItem(const POINT& ptClient, bool* pbOnButton, bool* pbOnDividerAtRight,
                                      bool bComputeZeroWidthItem) const
{
    if (pbOnButton)
        *pbOnButton = false;
    if (pbOnDividerAtRight)
        *pbOnDividerAtRight = false;
    if (!GetSafeHwnd())
        return -1;
    HDHITTESTINFO info{};
    info.pt = ptClient;
    const int item = HitTestMessage(info);
    CRect rc;
    if (item < 0 || !GetItemRect(item, &rc))
        return -1;
    CRect rcInner, rcIcon, rcText, rcSortArrow, rcButton, rcButtonIcon;
    OnCalcHeaderItemLayout(item, rc, rcInner, rcIcon, rcText, rcSortArrow, rcButton, rcButtonIcon);
    bool onButton = rcButton.PtInRect(ptClient) != FALSE;
    bool onDivider = false;
    const int w = m_nDividerWidth;
    const int count = GetItemCount();
    const int v = ColNo2VisualIndex(item);
    const int x = ptClient.x;

    // Whose divider the point is on, if any.
    int divider = -1;
    if (x >= rc.right - w && x < rc.right) {
        divider = item;
    } else if (v > 0 && x >= rc.left && x < rc.left + w) {
        divider = VisualIndex2ColNo(v - 1);
    } else if (v + 1 < count) {
        CRect next;
        if (GetItemRect(VisualIndex2ColNo(v + 1), &next) && x >= next.left && x < next.left + w)
            divider = item;
    } else if (x >= rc.right && x < rc.right + w) {
        divider = item;
    }
    // Zero-width columns after a column: the last of them is the one meant.
    auto skipZeroWidth = [&](int col, bool& passed) {
        for (int vv = ColNo2VisualIndex(col); col != 0 && vv + 1 < count; ++vv) {
            const int next = VisualIndex2ColNo(vv + 1);
            if (ItemWidth(next) != 0)
                break;
            col = next;
            passed = true;
        }
        return col;
    };
    int result = item;
    if (divider >= 0 && ExtendedItemDataGet(divider).CanBeResized()) {
        onButton = false;
        onDivider = true;
        result = divider;
        if (bComputeZeroWidthItem) {
            bool passed = false;
            result = skipZeroWidth(divider, passed);
        }
    } else if (bComputeZeroWidthItem && rc.Width() == 0) {
        bool passed = false;
        result = skipZeroWidth(item, passed);
        if (passed) {
            onDivider = true;
            onButton = false;
        }
    }
    if (pbOnButton)
        *pbOnButton = onButton;
    if (pbOnDividerAtRight)
        *pbOnDividerAtRight = onDivider;
    return result;
}

INT CQorHeaderCtrl::_DndCalcOuterDropTarget(CPoint point)
{
    m_ptLastDrag = point;
    const int count = GetItemCount();
    if (count <= 0)
        return -1;
    const int item = HitTestHeaderItem(point, nullptr, nullptr, false);
    if (m_nFixedColumns > 0 && (item < 0 || item < m_nFixedColumns))
        return -1;
    if (item < 0) {
        CRect client;
        GetClientRect(&client);
        CRect last;
        if (point.y < client.top || point.y >= client.bottom ||
            !GetItemRect(VisualIndex2ColNo(count - 1), &last) || point.x < last.right)
            return -1;
        return count;
    }
    CRect rc;
    if (!GetItemRect(item, &rc))
        return -1;
    if (point.x - rc.left <= rc.right - point.x)
        return item;
    const int v = ColNo2VisualIndex(item);
    return v + 1 < count ? VisualIndex2ColNo(v + 1) : count;
}

bool CQorHeaderCtrl::_DoSetCursor(const POINT ptCursor)
{
    if (!GetSafeHwnd())
        return false;
    CPoint pt = ptCursor;
    if (pt.x == -32767 && pt.y == -32767) {
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
    }
    // Only over the header itself (not a window covering it); the kit's
    // choice of cursor then works from this header's own hit test.
    CPoint screen = pt;
    ClientToScreen(&screen);
    if (::WindowFromPoint(screen) != m_hWnd)
        return false;
    return CExtHeaderCtrl::_DoSetCursor(pt);
}
