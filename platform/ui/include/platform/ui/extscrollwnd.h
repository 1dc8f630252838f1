#pragma once
// The kit's scroll window: a window showing an area larger than itself,
// scrolled with its own scroll bars, the wheel and code. A derived window
// tells its total size, page and line steps and paints; the scroll window
// keeps the positions, the bars (shown only where the area does not fit)
// and the painting order: background, content, then the items over it.
#include "platform/ui/exttabs.h"
#include "platform/ui/profuis.h"

class CExtScrollWnd : public CWnd, public CExtMouseCaptureSink, public CExtPmBridge {
    DECLARE_DYNCREATE(CExtScrollWnd)
public:
    CExtScrollWnd();
    ~CExtScrollWnd() override;

    // Options.
    bool m_bScrollPhysical = false;      // scrolling moves the pixels, then the uncovered part is painted
    bool m_bEatErasing = true;           // WM_ERASEBKGND does nothing (painting covers everything)
    bool m_bBufferedPainting = true;     // painting goes through a memory DC
    bool m_bRedrawInvalidate = true;     // OnSwDoRedraw invalidates the window...
    bool m_bRedrawErase = false;         // ...with erasing...
    bool m_bRedrawUpdateWindow = false;  // ...and paints it at once
    bool m_bUseScrollBars = true;        // the window's own bars show the position

    // The size of the whole area, a page and a line (pixels); the page is
    // the client size by default, a line a tenth of a page.
    virtual CSize OnSwGetTotalSize() const;
    virtual CSize OnSwGetPageSize(int nDirection) const;
    virtual CSize OnSwGetLineSize(int nDirection) const;
    virtual CRect OnSwGetClientRect() const;

    // Sets the bars' ranges from the sizes (hiding a bar whose direction
    // fits) and keeps the positions within them.
    virtual void OnSwUpdateScrollBars();
    // Scrolls by a distance, kept within the area; false when nothing
    // would move. Without bDoScroll it only answers.
    virtual bool OnSwDoScrollBy(CSize sizeScroll, bool bDoScroll = true);
    virtual void OnSwDoRedraw();
    // The wheel: three lines a notch, vertically (horizontally when only
    // that bar exists); true when it was used.
    virtual bool OnSwDoMouseWheel(UINT fFlags, short zDelta, CPoint point);

    virtual void OnSwPaintAreaBackground(CDC& dc, const POINT& ptClientOffset);
    virtual void OnSwPaint(CDC& dc);
    // Painted last, over everything, in client coordinates.
    virtual void OnSwPaintPopOverItems(CDC& dc);

    // Positions by bar (SB_HORZ, SB_VERT); with bTrackPos the thumb's while
    // it is dragged.
    LONG ScrollPos32Get(int nBar, bool bTrackPos = false) const;
    void ScrollPos32Set(int nBar, LONG nPos, bool bRedraw = true);
    LONG ScrollLimit32Get(int nBar) const;
    CPoint OnSwGetScrollPos() const { return CPoint(ScrollPos32Get(SB_HORZ), ScrollPos32Get(SB_VERT)); }

    HWND PmBridge_GetSafeHwnd() const override { return GetSafeHwnd(); }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    void Scroll(int nBar, UINT nSBCode);
    LONG m_pos[2] = {0, 0};
    bool m_updating = false;
};
