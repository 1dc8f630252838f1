// The kit's scroll window (extscrollwnd.h).
#include "platform/ui/extscrollwnd.h"

#include <algorithm>

#include "platform/ui/msgmap.h"

IMPLEMENT_DYNCREATE(CExtScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CExtScrollWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CExtScrollWnd::CExtScrollWnd() { PmBridge_Install(); }

CExtScrollWnd::~CExtScrollWnd() = default;

CSize CExtScrollWnd::OnSwGetTotalSize() const { return CSize(0, 0); }

CSize CExtScrollWnd::OnSwGetPageSize(int) const { return OnSwGetClientRect().Size(); }

CSize CExtScrollWnd::OnSwGetLineSize(int nDirection) const
{
    CSize page = OnSwGetPageSize(nDirection);
    return CSize(std::max(1, static_cast<int>(page.cx) / 10), std::max(1, static_cast<int>(page.cy) / 10));
}

CRect CExtScrollWnd::OnSwGetClientRect() const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    return rc;
}

LONG CExtScrollWnd::ScrollLimit32Get(int nBar) const
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return 0;
    CSize total = OnSwGetTotalSize();
    CSize page = OnSwGetPageSize(nBar);
    LONG extent = nBar == SB_HORZ ? total.cx : total.cy;
    LONG visible = nBar == SB_HORZ ? page.cx : page.cy;
    if (visible <= 0) {
        // A page of 0 stands for "no page": the client area is shown.
        CSize client = OnSwGetClientRect().Size();
        visible = nBar == SB_HORZ ? client.cx : client.cy;
    }
    return std::max<LONG>(0, extent - visible);
}

LONG CExtScrollWnd::ScrollPos32Get(int nBar, bool bTrackPos) const
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return 0;
    if (bTrackPos && m_bUseScrollBars && GetSafeHwnd()) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        if (::GetScrollInfo(m_hWnd, nBar, &si))
            return si.nTrackPos;
    }
    return m_pos[nBar];
}

void CExtScrollWnd::ScrollPos32Set(int nBar, LONG nPos, bool bRedraw)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return;
    LONG pos = std::clamp<LONG>(nPos, 0, ScrollLimit32Get(nBar));
    if (pos == m_pos[nBar])
        return;
    m_pos[nBar] = pos;
    if (m_bUseScrollBars && GetSafeHwnd()) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_POS;
        si.nPos = pos;
        ::SetScrollInfo(m_hWnd, nBar, &si, bRedraw);
    }
    if (bRedraw)
        OnSwDoRedraw();
}

void CExtScrollWnd::OnSwUpdateScrollBars()
{
    if (!GetSafeHwnd() || m_updating)
        return;
    // Showing a bar changes the client size and comes back here.
    m_updating = true;
    CSize total = OnSwGetTotalSize();
    for (int bar : {SB_HORZ, SB_VERT}) {
        LONG limit = ScrollLimit32Get(bar);
        m_pos[bar] = std::clamp<LONG>(m_pos[bar], 0, limit);
        if (!m_bUseScrollBars)
            continue;
        CSize page = OnSwGetPageSize(bar);
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = std::max<LONG>(0, (bar == SB_HORZ ? total.cx : total.cy) - 1);
        si.nPage = static_cast<UINT>(std::max<LONG>(0, bar == SB_HORZ ? page.cx : page.cy));
        si.nPos = m_pos[bar];
        ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
        ::ShowScrollBar(m_hWnd, bar, limit > 0);
    }
    m_updating = false;
}

bool CExtScrollWnd::OnSwDoScrollBy(CSize sizeScroll, bool bDoScroll)
{
    LONG x = std::clamp<LONG>(m_pos[SB_HORZ] + sizeScroll.cx, 0, ScrollLimit32Get(SB_HORZ));
    LONG y = std::clamp<LONG>(m_pos[SB_VERT] + sizeScroll.cy, 0, ScrollLimit32Get(SB_VERT));
    LONG dx = x - m_pos[SB_HORZ], dy = y - m_pos[SB_VERT];
    if (dx == 0 && dy == 0)
        return false;
    if (!bDoScroll)
        return true;
    ScrollPos32Set(SB_HORZ, x, false);
    ScrollPos32Set(SB_VERT, y, false);
    if (m_bScrollPhysical && GetSafeHwnd())
        ScrollWindow(-dx, -dy);
    OnSwDoRedraw();
    return true;
}

void CExtScrollWnd::OnSwDoRedraw()
{
    if (!GetSafeHwnd())
        return;
    if (m_bRedrawInvalidate)
        Invalidate(m_bRedrawErase ? TRUE : FALSE);
    if (m_bRedrawUpdateWindow)
        UpdateWindow();
}

bool CExtScrollWnd::OnSwDoMouseWheel(UINT, short zDelta, CPoint)
{
    bool vertical = ScrollLimit32Get(SB_VERT) > 0;
    if (!vertical && ScrollLimit32Get(SB_HORZ) == 0)
        return false;
    int bar = vertical ? SB_VERT : SB_HORZ;
    CSize line = OnSwGetLineSize(bar);
    LONG step = 3 * (vertical ? line.cy : line.cx);
    LONG notches = zDelta / WHEEL_DELTA;
    if (notches == 0)
        notches = zDelta > 0 ? 1 : -1;
    LONG by = -notches * step;
    OnSwDoScrollBy(vertical ? CSize(0, by) : CSize(by, 0));
    return true;
}

void CExtScrollWnd::OnSwPaintAreaBackground(CDC& dc, const POINT&)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    CRect rc = OnSwGetClientRect();
    dc.FillSolidRect(&rc, pm ? pm->GetColor(COLOR_WINDOW) : ::GetSysColor(COLOR_WINDOW));
}

void CExtScrollWnd::OnSwPaint(CDC&) {}

void CExtScrollWnd::OnSwPaintPopOverItems(CDC&) {}

void CExtScrollWnd::OnPaint()
{
    CPaintDC dcPaint(this);
    CRect client = OnSwGetClientRect();
    auto paint = [&](CDC& dc) {
        OnSwPaintAreaBackground(dc, OnSwGetScrollPos());
        OnSwPaint(dc);
        OnSwPaintPopOverItems(dc);
    };
    if (m_bBufferedPainting) {
        CExtMemoryDC dc(&dcPaint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY);
        paint(dc);
    } else {
        paint(dcPaint);
    }
}

BOOL CExtScrollWnd::OnEraseBkgnd(CDC* pDC) { return m_bEatErasing ? TRUE : CWnd::OnEraseBkgnd(pDC); }

void CExtScrollWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    OnSwUpdateScrollBars();
    OnSwDoRedraw();
}

void CExtScrollWnd::Scroll(int nBar, UINT nSBCode)
{
    CSize line = OnSwGetLineSize(nBar), page = OnSwGetPageSize(nBar);
    LONG lineStep = nBar == SB_HORZ ? line.cx : line.cy;
    LONG pageStep = nBar == SB_HORZ ? page.cx : page.cy;
    LONG pos = m_pos[nBar];
    switch (nSBCode) {
    case SB_LINEUP: pos -= lineStep; break;
    case SB_LINEDOWN: pos += lineStep; break;
    case SB_PAGEUP: pos -= pageStep; break;
    case SB_PAGEDOWN: pos += pageStep; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = ScrollLimit32Get(nBar); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = ScrollPos32Get(nBar, true); break;
    default: return;
    }
    LONG delta = pos - m_pos[nBar];
    OnSwDoScrollBy(nBar == SB_HORZ ? CSize(delta, 0) : CSize(0, delta));
}

void CExtScrollWnd::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (!pScrollBar)
        Scroll(SB_HORZ, nSBCode);
}

void CExtScrollWnd::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (!pScrollBar)
        Scroll(SB_VERT, nSBCode);
}

BOOL CExtScrollWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    return OnSwDoMouseWheel(nFlags, zDelta, pt) ? TRUE : CWnd::OnMouseWheel(nFlags, zDelta, pt);
}
