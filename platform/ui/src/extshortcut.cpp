// The kit's shortcut list (extshortcut.h).
#include "platform/ui/extshortcut.h"

#include <algorithm>

#include "platform/ui/msgmap.h"

namespace {

constexpr int kMargin = 6;
constexpr int kTextGap = 4;
constexpr int kRowExtent = 72;  // the width of an item in a row

COLORREF PmColor(int index)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    return pm ? pm->GetColor(index) : ::GetSysColor(index);
}

}  // namespace

IMPLEMENT_DYNCREATE(CExtShortcutListWnd, CWnd)

BEGIN_MESSAGE_MAP(CExtShortcutListWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_CAPTURECHANGED()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CExtShortcutListWnd::CExtShortcutListWnd() { PmBridge_Install(); }

CExtShortcutListWnd::~CExtShortcutListWnd() = default;

BOOL CExtShortcutListWnd::Create(CWnd* pParentWnd, const RECT& rcWnd, UINT nDlgCtrlID, DWORD dwWindowStyle,
                                 DWORD dwShortcutListStyle)
{
    if (!pParentWnd || !pParentWnd->GetSafeHwnd())
        return FALSE;
    m_dwListStyle = dwShortcutListStyle;
    return CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                        dwWindowStyle | WS_CHILD, rcWnd, pParentWnd, nDlgCtrlID);
}

DWORD CExtShortcutListWnd::ModifyShortcutListStyle(DWORD dwAdd, DWORD dwRemove, bool bRedraw)
{
    DWORD old = m_dwListStyle;
    m_dwListStyle = (m_dwListStyle & ~dwRemove) | dwAdd;
    ScrollPosSet(m_nScrollPos, false);
    if (bRedraw && GetSafeHwnd())
        Invalidate();
    return old;
}

CExtShortcutListWnd::CExtShortcutListItem* CExtShortcutListWnd::ItemInsert(LONG nPos, LPCWSTR sText, HICON hIcon,
                                                                            bool bCopyIcon, LPARAM lParam)
{
    CExtCmdIcon icon;
    if (hIcon)
        icon.AssignFromHICON(hIcon, bCopyIcon);
    return ItemInsert(nPos, sText, icon, lParam);
}

CExtShortcutListWnd::CExtShortcutListItem* CExtShortcutListWnd::ItemInsert(LONG nPos, LPCWSTR sText,
                                                                            const CExtCmdIcon& icon, LPARAM lParam)
{
    auto item = std::make_unique<CExtShortcutListItem>();
    item->TextSet(sText);
    item->IconGetRef() = icon;
    item->LParamSet(lParam);
    if (nPos < 0 || nPos > ItemGetCount())
        nPos = ItemGetCount();
    CExtShortcutListItem* result = item.get();
    m_items.insert(m_items.begin() + nPos, std::move(item));
    // The hover and press follow their item.
    if (m_nHover >= nPos)
        ++m_nHover;
    if (m_nPressed >= nPos)
        ++m_nPressed;
    if (GetSafeHwnd())
        Invalidate();
    return result;
}

CExtShortcutListWnd::CExtShortcutListItem* CExtShortcutListWnd::ItemGet(LONG nPos)
{
    return nPos >= 0 && nPos < ItemGetCount() ? m_items[static_cast<std::size_t>(nPos)].get() : nullptr;
}

const CExtShortcutListWnd::CExtShortcutListItem* CExtShortcutListWnd::ItemGet(LONG nPos) const
{
    return nPos >= 0 && nPos < ItemGetCount() ? m_items[static_cast<std::size_t>(nPos)].get() : nullptr;
}

LONG CExtShortcutListWnd::ItemRemove(LONG nPos, LONG nCount)
{
    if (nPos < 0 || nPos >= ItemGetCount() || nCount <= 0)
        return 0;
    nCount = std::min(nCount, ItemGetCount() - nPos);
    if (m_nPressed >= nPos) {
        // A press on a removed or moved item is given up.
        m_nPressed = -1;
        if (GetSafeHwnd() && GetCapture() == this)
            ReleaseCapture();
    }
    m_items.erase(m_items.begin() + nPos, m_items.begin() + nPos + nCount);
    m_nHover = -1;
    ScrollPosSet(m_nScrollPos, false);
    if (GetSafeHwnd())
        Invalidate();
    return nCount;
}

void CExtShortcutListWnd::ItemRemoveAll() { ItemRemove(0, ItemGetCount()); }

LONG CExtShortcutListWnd::ItemFindByLParam(LPARAM lParam) const
{
    for (LONG i = 0; i < ItemGetCount(); ++i)
        if (m_items[static_cast<std::size_t>(i)]->LParamGet() == lParam)
            return i;
    return -1;
}

int CExtShortcutListWnd::ItemExtent() const
{
    if (m_dwListStyle & __ESLW_HORIZONTAL)
        return kRowExtent;
    int icon = (m_dwListStyle & __ESLW_SMALL_ICONS) ? 16 : 32;
    int text = 0;
    if ((m_dwListStyle & __ESLW_SHOW_TEXT) && GetSafeHwnd()) {
        CClientDC dc(const_cast<CExtShortcutListWnd*>(this));
        CFont* font = GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        text = kTextGap + dc.GetTextExtent(L"Ag", 2).cy;
        if (old)
            dc.SelectObject(old);
    }
    return kMargin + icon + text + kMargin;
}

int CExtShortcutListWnd::ContentExtent() const { return ItemExtent() * ItemGetCount(); }

LONG CExtShortcutListWnd::ScrollLimitGet() const
{
    if (!GetSafeHwnd())
        return 0;
    CRect client;
    GetClientRect(&client);
    int visible = (m_dwListStyle & __ESLW_HORIZONTAL) ? client.Width() : client.Height();
    return std::max(0, ContentExtent() - visible);
}

void CExtShortcutListWnd::ScrollPosSet(LONG nPos, bool bRedraw)
{
    LONG pos = std::clamp<LONG>(nPos, 0, ScrollLimitGet());
    if (pos == m_nScrollPos)
        return;
    m_nScrollPos = pos;
    if (bRedraw && GetSafeHwnd())
        Invalidate();
}

CRect CExtShortcutListWnd::ItemGetRect(LONG nPos) const
{
    CRect rc(0, 0, 0, 0);
    if (!GetSafeHwnd() || nPos < 0 || nPos >= ItemGetCount())
        return rc;
    CRect client;
    GetClientRect(&client);
    int extent = ItemExtent();
    int start = static_cast<int>(nPos) * extent - m_nScrollPos;
    if (m_dwListStyle & __ESLW_HORIZONTAL)
        rc.SetRect(client.left + start, client.top, client.left + start + extent, client.bottom);
    else
        rc.SetRect(client.left, client.top + start, client.right, client.top + start + extent);
    return rc;
}

LONG CExtShortcutListWnd::ItemHitTest(const POINT& ptClient) const
{
    if (!GetSafeHwnd())
        return -1;
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(ptClient))
        return -1;
    for (LONG i = 0; i < ItemGetCount(); ++i)
        if (ItemGetRect(i).PtInRect(ptClient))
            return i;
    return -1;
}

void CExtShortcutListWnd::ItemEnsureVisible(LONG nPos)
{
    if (!GetSafeHwnd() || nPos < 0 || nPos >= ItemGetCount())
        return;
    CRect client;
    GetClientRect(&client);
    bool row = (m_dwListStyle & __ESLW_HORIZONTAL) != 0;
    int visible = row ? client.Width() : client.Height();
    int extent = ItemExtent();
    int start = static_cast<int>(nPos) * extent;
    if (start < m_nScrollPos)
        ScrollPosSet(start);
    else if (start + extent > m_nScrollPos + visible)
        ScrollPosSet(start + extent - visible);
}

void CExtShortcutListWnd::OnShortcutListItemPressed(LONG, bool) {}

void CExtShortcutListWnd::OnShortcutListEraseBackground(CDC& dc, const CRect& rcClient)
{
    dc.FillSolidRect(&rcClient, PmColor(COLOR_3DFACE));
}

void CExtShortcutListWnd::OnShortcutListDrawItem(CDC& dc, LONG nItem, const CRect& rcItem)
{
    const CExtShortcutListItem* item = ItemGet(nItem);
    if (!item)
        return;
    CRect rc = rcItem;
    rc.DeflateRect(2, 1);
    bool marked = (item->GetState() & __ESLW_ITEM_STATE_HIGHLIGHT_MASK) != 0;
    bool pressed = (m_dwListStyle & __ESLW_TRACK_PRESSED) && nItem == m_nPressed && nItem == m_nHover;
    bool hover = (m_dwListStyle & __ESLW_HOVER_EFFECTS) && nItem == m_nHover;
    if (pressed)
        dc.FillSolidRect(&rc, PmColor(COLOR_3DSHADOW));
    else if (marked)
        dc.FillSolidRect(&rc, PmColor(COLOR_HIGHLIGHT));
    if (hover || pressed) {
        CBrush frame(PmColor(pressed ? COLOR_3DDKSHADOW : COLOR_3DSHADOW));
        dc.FrameRect(&rc, &frame);
    }
    int icon = (m_dwListStyle & __ESLW_SMALL_ICONS) ? 16 : 32;
    int x = rc.left + (rc.Width() - icon) / 2;
    int y = rcItem.top + kMargin;
    if (!item->IconGetRef().IsEmpty())
        item->IconGetRef().Paint(g_PaintManager.GetPM(), dc.GetSafeHdc(), x, y, icon, icon);
    if ((m_dwListStyle & __ESLW_SHOW_TEXT) && !item->TextGet().IsEmpty()) {
        CRect rcText(rc.left + 2, y + icon + kTextGap, rc.right - 2, rcItem.bottom - kMargin + 2);
        CFont* font = GetFont();
        CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
        int oldMode = dc.SetBkMode(TRANSPARENT);
        COLORREF oldColor = dc.SetTextColor(PmColor(marked && !pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        dc.DrawText(item->TextGet(), &rcText, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        dc.SetTextColor(oldColor);
        dc.SetBkMode(oldMode);
        if (oldFont)
            dc.SelectObject(oldFont);
    }
}

BOOL CExtShortcutListWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtShortcutListWnd::OnPaint()
{
    CPaintDC dcPaint(this);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC dc(&dcPaint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY);
    OnShortcutListEraseBackground(dc, client);
    for (LONG i = 0; i < ItemGetCount(); ++i) {
        CRect rc = ItemGetRect(i);
        CRect visible;
        if (visible.IntersectRect(&rc, &client))
            OnShortcutListDrawItem(dc, i, rc);
    }
}

void CExtShortcutListWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    ScrollPosSet(m_nScrollPos, false);
    Invalidate();
}

void CExtShortcutListWnd::OnLButtonDown(UINT, CPoint point)
{
    LONG item = ItemHitTest(point);
    if (item < 0)
        return;
    m_nPressed = item;
    m_nHover = item;
    SetCapture();
    Invalidate();
}

void CExtShortcutListWnd::EndPress(bool bPressed)
{
    LONG item = m_nPressed;
    m_nPressed = -1;
    if (GetSafeHwnd() && GetCapture() == this)
        ReleaseCapture();
    if (GetSafeHwnd())
        Invalidate();
    if (item >= 0)
        OnShortcutListItemPressed(item, bPressed);
}

void CExtShortcutListWnd::OnLButtonUp(UINT, CPoint point)
{
    if (m_nPressed < 0)
        return;
    EndPress(ItemHitTest(point) == m_nPressed);
}

void CExtShortcutListWnd::OnMouseMove(UINT, CPoint point)
{
    LONG hover = ItemHitTest(point);
    if (hover == m_nHover)
        return;
    if (m_nHover < 0) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    m_nHover = hover;
    const CExtShortcutListItem* item = ItemGet(hover);
    platform::ui::SetWindowToolTip(m_hWnd, item ? static_cast<LPCWSTR>(item->TooltipTextGet()) : L"");
    Invalidate();
}

void CExtShortcutListWnd::OnMouseLeave()
{
    if (m_nHover >= 0 && m_nPressed < 0) {
        m_nHover = -1;
        Invalidate();
    }
}

BOOL CExtShortcutListWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!(m_dwListStyle & __ESLW_SCROLL_BY_WHEEL) || ScrollLimitGet() == 0)
        return FALSE;
    // One item per notch, towards the start when the wheel turns away.
    LONG notches = zDelta / WHEEL_DELTA;
    if (notches == 0)
        notches = zDelta > 0 ? 1 : -1;
    ScrollPosSet(m_nScrollPos - notches * ItemExtent());
    return TRUE;
}

void CExtShortcutListWnd::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this && m_nPressed >= 0)
        EndPress(false);
}

BOOL CExtShortcutListWnd::PreTranslateMessage(MSG* pMsg)
{
    // The wheel scrolls the list under the mouse, whichever window has the
    // focus.
    if (pMsg && pMsg->message == WM_MOUSEWHEEL && GetSafeHwnd() && IsWindowVisible()) {
        CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        CRect rc;
        GetWindowRect(&rc);
        if (rc.PtInRect(pt)) {
            ScreenToClient(&pt);
            return OnMouseWheel(LOWORD(pMsg->wParam), GET_WHEEL_DELTA_WPARAM(pMsg->wParam), pt);
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}
