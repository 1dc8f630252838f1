#pragma once
// CScrollView: a view larger than its window, scrolled with the window's own
// scroll bars, as MFC keeps it.
//
// The view holds a total size (in logical units of its mapping mode), a page
// and a line step; the scroll bars appear only where the total does not fit
// the client area, and OnPrepareDC moves the viewport origin by the scroll
// position so OnDraw always draws the whole picture in its own coordinates.
#include "platform/ui/docview.h"
#include "platform/ui/gdi.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    // Page and line step chosen by the view: a tenth of the total and a
    // tenth of a page.
    static const SIZE sizeDefault;

    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // Logical units of the mapping mode.
    CPoint GetScrollPosition() const;
    CSize GetTotalSize() const { return m_totalLog; }
    // Device pixels.
    CPoint GetDeviceScrollPosition() const;
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    void ScrollToPosition(POINT pt);
    // Fills the client area the total size does not cover (right of it and
    // below it) with the brush.
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);

    // MM_TEXT and the other mapping modes, with the viewport moved by the
    // scroll position (not when printing).
    void OnPrepareDC(CDC* pDC, void* pInfo = nullptr) override;
    // A scroll-bar action (SB_* with the thumb position); with bDoScroll
    // FALSE only whether it would scroll.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    // Scrolls by device pixels, within the total size.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

protected:
    // Shows the scroll bars the total size needs, sets their ranges and
    // keeps the position inside them.
    void UpdateBars();
    // The client size the view would have without scroll bars.
    CSize TrueClientSize() const;
    void ScrollToDevicePosition(POINT ptDev);

    int m_nMapMode = 0;  // 0 until SetScrollSizes
    CSize m_totalLog{0, 0};
    CSize m_totalDev{0, 0};
    CSize m_pageDev{0, 0};
    CSize m_lineDev{0, 0};
    BOOL m_bCenter = FALSE;
    BOOL m_bInsideUpdate = FALSE;

    DECLARE_MESSAGE_MAP()
};
