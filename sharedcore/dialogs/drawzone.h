#pragma once
// A week as 7 rows (days) by 48 columns (half hours): allowed cells blue,
// selected cells green. Cells are selected by dragging a rectangle, or by
// whole days, hours or everything; the selection is then marked allowed or
// not allowed. Ctrl held adds to the selection instead of replacing it.
#include "platform/ui/wnd.h"
#include "sharedcore/framework/zunhelpers.h"

class CDrawZone : public CWnd
{
public:
    CDrawZone() = default;

    void SelectDay(int day);
    void SelectHour(int hour);
    void SelectAll();
    void AllowSelection();
    void DenySelection();

    CBitsTimming& GetAllowed() { return m_allowed; }
    const CBitsTimming& GetSelection() const { return m_selection; }
    bool IsDragging() const { return m_bDragging; }

    // The day and half hour (0, 0.5 .. 23.5) under a client point.
    void HitTest(CPoint point, int& day, double& hour) const;

protected:
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    static bool CtrlHeld();
    void Repaint();

    bool m_bDragging = false;
    CBitsTimming m_selection;
    CBitsTimming m_allowed;
    int m_nStartDay = -1;
    int m_nCurrentDay = -1;
    double m_dCurrentHour = -1;
    double m_dStartHour = -1;
};
