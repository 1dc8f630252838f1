// CScrollView: the total size kept in device pixels, the window's scroll
// bars shown where it does not fit, and the viewport moved by the position.
#include "platform/ui/scrollview.h"

#include <algorithm>

#include "platform/ui/msgmap.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

// Logical units of a mapping mode to device pixels of the screen.
CSize ToDevice(int mapMode, SIZE logical)
{
    CSize size(logical);
    if (mapMode == MM_TEXT)
        return size;
    CWindowDC dc(nullptr);
    dc.SetMapMode(mapMode);
    dc.LPtoDP(&size);
    size.cx = std::abs(size.cx);
    size.cy = std::abs(size.cy);
    return size;
}

CPoint ToLogical(int mapMode, POINT device)
{
    CPoint pt(device);
    if (mapMode == MM_TEXT)
        return pt;
    CWindowDC dc(nullptr);
    dc.SetMapMode(mapMode);
    dc.DPtoLP(&pt);
    return pt;
}

}  // namespace

CScrollView::CScrollView() = default;
CScrollView::~CScrollView() = default;

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode > 0 ? nMapMode : MM_TEXT;
    m_totalLog = CSize(std::max<LONG>(sizeTotal.cx, 0), std::max<LONG>(sizeTotal.cy, 0));
    m_totalDev = ToDevice(m_nMapMode, m_totalLog);
    m_pageDev = ToDevice(m_nMapMode, sizePage);
    m_lineDev = ToDevice(m_nMapMode, sizeLine);
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const { return ToLogical(m_nMapMode, GetDeviceScrollPosition()); }

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    // The y axis of the metric and English modes runs upwards, so their
    // positions below the top are negative.
    CSize dev = ToDevice(m_nMapMode, CSize(pt.x, pt.y));
    ScrollToDevicePosition(CPoint(dev.cx, dev.cy));
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    CPoint old = GetDeviceScrollPosition();
    SetScrollPos(SB_HORZ, ptDev.x);
    SetScrollPos(SB_VERT, ptDev.y);
    CPoint now = GetDeviceScrollPosition();
    if (now != old)
        ScrollWindow(old.x - now.x, old.y - now.y);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    if (!pDC || !pBrush)
        return;
    CRect client;
    GetClientRect(&client);
    // The client area in the view's own coordinates, from the scroll position.
    CPoint pos = GetDeviceScrollPosition();
    client.OffsetRect(pos);
    CRect right(m_totalDev.cx, client.top, std::max<LONG>(client.right, m_totalDev.cx), client.bottom);
    CRect below(client.left, m_totalDev.cy, client.right, std::max<LONG>(client.bottom, m_totalDev.cy));
    int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(-pos.x, -pos.y);
    if (!right.IsRectEmpty())
        pDC->FillRect(&right, pBrush);
    if (!below.IsRectEmpty())
        pDC->FillRect(&below, pBrush);
    pDC->RestoreDC(saved);
}

void CScrollView::OnPrepareDC(CDC* pDC, void* pInfo)
{
    if (pDC) {
        pDC->SetMapMode(m_nMapMode > 0 ? m_nMapMode : MM_TEXT);
        CPoint origin(0, 0);
        if (!pDC->IsPrinting())
            origin = -GetDeviceScrollPosition();
        pDC->SetViewportOrg(origin);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

CSize CScrollView::TrueClientSize() const
{
    CRect client;
    GetClientRect(&client);
    CSize size = client.Size();
    DWORD style = GetStyle();
    if (style & WS_VSCROLL)
        size.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        size.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    return size;
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar resizes the client area, which comes back here.
    if (m_bInsideUpdate || !m_hWnd || m_nMapMode == 0)
        return;
    m_bInsideUpdate = TRUE;
    CSize full = TrueClientSize();
    int sbw = ::GetSystemMetrics(SM_CXVSCROLL);
    int sbh = ::GetSystemMetrics(SM_CYHSCROLL);
    bool needV = m_totalDev.cy > full.cy;
    bool needH = m_totalDev.cx > full.cx - (needV ? sbw : 0);
    if (needH && !needV)
        needV = m_totalDev.cy > full.cy - sbh;
    CSize client(full.cx - (needV ? sbw : 0), full.cy - (needH ? sbh : 0));
    client.cx = std::max<LONG>(client.cx, 0);
    client.cy = std::max<LONG>(client.cy, 0);

    CPoint old = GetDeviceScrollPosition();
    CPoint pos(needH ? std::clamp<LONG>(old.x, 0, m_totalDev.cx - client.cx) : 0,
               needV ? std::clamp<LONG>(old.y, 0, m_totalDev.cy - client.cy) : 0);

    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    si.nMax = std::max<LONG>(m_totalDev.cx - 1, 0);
    si.nPage = needH ? static_cast<UINT>(client.cx) : static_cast<UINT>(si.nMax + 1);
    si.nPos = pos.x;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = std::max<LONG>(m_totalDev.cy - 1, 0);
    si.nPage = needV ? static_cast<UINT>(client.cy) : static_cast<UINT>(si.nMax + 1);
    si.nPos = pos.y;
    SetScrollInfo(SB_VERT, &si, TRUE);
    ShowScrollBar(SB_HORZ, needH);
    ShowScrollBar(SB_VERT, needV);
    m_bInsideUpdate = FALSE;
    if (pos != old)
        ScrollWindow(old.x - pos.x, old.y - pos.y);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // The low byte is the horizontal bar's code, the high byte the vertical's
    // (0xFF: none), as MFC packs them.
    CPoint pos = GetDeviceScrollPosition();
    CSize by(0, 0);
    auto step = [&](UINT code, int bar, LONG page, LONG line, LONG& delta) {
        int track = static_cast<int>(nPos);
        if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
            // 32-bit positions come from the bar, not the 16-bit message.
            SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
            if (::GetScrollInfo(m_hWnd, bar, &si))
                track = si.nTrackPos;
        }
        LONG cur = bar == SB_HORZ ? pos.x : pos.y;
        switch (code) {
        case SB_TOP: delta = -cur; break;
        case SB_BOTTOM: delta = (bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy) - cur; break;
        case SB_LINEUP: delta = -line; break;
        case SB_LINEDOWN: delta = line; break;
        case SB_PAGEUP: delta = -page; break;
        case SB_PAGEDOWN: delta = page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: delta = track - cur; break;
        default: break;
        }
    };
    step(LOBYTE(nScrollCode), SB_HORZ, m_pageDev.cx, m_lineDev.cx, by.cx);
    step(HIBYTE(nScrollCode), SB_VERT, m_pageDev.cy, m_lineDev.cy, by.cy);
    return OnScrollBy(by, bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    DWORD style = GetStyle();
    CPoint old = GetDeviceScrollPosition();
    CPoint want(old.x + sizeScroll.cx, old.y + sizeScroll.cy);
    SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    SCROLLINFO v{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(SB_HORZ, &h);
    GetScrollInfo(SB_VERT, &v);
    auto limit = [](const SCROLLINFO& si) { return std::max(si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0), 0); };
    CPoint now((style & WS_HSCROLL) ? std::clamp<LONG>(want.x, 0, limit(h)) : old.x,
               (style & WS_VSCROLL) ? std::clamp<LONG>(want.y, 0, limit(v)) : old.y);
    if (now == old)
        return FALSE;
    if (bDoScroll) {
        SetScrollPos(SB_HORZ, now.x);
        SetScrollPos(SB_VERT, now.y);
        ScrollWindow(old.x - now.x, old.y - now.y);
    }
    return TRUE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar)
        return CView::OnHScroll(nSBCode, nPos, pScrollBar);
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar)
        return CView::OnVScroll(nSBCode, nPos, pScrollBar);
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    DWORD style = GetStyle();
    if (!(style & (WS_VSCROLL | WS_HSCROLL)) || (nFlags & (MK_CONTROL | MK_SHIFT)))
        return CView::OnMouseWheel(nFlags, zDelta, pt);
    // Three lines a notch, on the vertical bar when there is one.
    int lines = -zDelta * 3 / WHEEL_DELTA;
    CSize by = (style & WS_VSCROLL) ? CSize(0, lines * std::max<LONG>(m_lineDev.cy, 1))
                                     : CSize(lines * std::max<LONG>(m_lineDev.cx, 1), 0);
    return OnScrollBy(by, TRUE);
}

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()
