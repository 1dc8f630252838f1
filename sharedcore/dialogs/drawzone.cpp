#include "sharedcore/dialogs/drawzone.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/gdi.h"
#include "platform/ui/msgmap.h"

BEGIN_MESSAGE_MAP(CDrawZone, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CDrawZone::CtrlHeld()
{
    return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}

void CDrawZone::Repaint()
{
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CDrawZone::SelectDay(int day)
{
    if (!CtrlHeld())
        m_selection.SetAll(FALSE);
    for (int half = 0; half < 48; ++half)
        m_selection.SetBit(day, half / 2.0);
    Repaint();
}

void CDrawZone::SelectHour(int hour)
{
    if (!CtrlHeld())
        m_selection.SetAll(FALSE);
    for (int day = 0; day < 7; ++day) {
        m_selection.SetBit(day, hour);
        m_selection.SetBit(day, hour + 0.5);
    }
    Repaint();
}

void CDrawZone::SelectAll()
{
    m_selection.SetAll(TRUE);
    Repaint();
}

void CDrawZone::AllowSelection()
{
    for (int day = 0; day < 7; ++day)
        for (int half = 0; half < 48; ++half)
            if (m_selection.IsAllowed(day, half / 2.0))
                m_allowed.SetBit(day, half / 2.0);
    m_selection.SetAll(FALSE);
    Repaint();
}

void CDrawZone::DenySelection()
{
    for (int day = 0; day < 7; ++day)
        for (int half = 0; half < 48; ++half)
            if (m_selection.IsAllowed(day, half / 2.0))
                m_allowed.ResetBit(day, half / 2.0);
    m_selection.SetAll(FALSE);
    Repaint();
}

void CDrawZone::HitTest(CPoint point, int& day, double& hour) const
{
    CRect client;
    GetClientRect(&client);
    const double rowHeight = client.Height() / 7.0;
    const double hourWidth = client.Width() / 24.0;
    day = rowHeight > 0 ? static_cast<int>(point.y / rowHeight) : 0;
    const double p = hourWidth > 0 ? point.x / hourWidth : 0;
    const double whole = std::floor(p);
    hour = p - whole > 0.5 ? whole + 0.5 : whole;
}

void CDrawZone::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    m_bDragging = true;
    HitTest(point, m_nStartDay, m_dStartHour);
    m_nCurrentDay = m_nStartDay;
    m_dCurrentHour = m_dStartHour;
    SetCapture();
    Repaint();
}

void CDrawZone::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (!m_bDragging)
        return;
    int day = 0;
    double hour = 0;
    HitTest(point, day, hour);
    if (day == m_nCurrentDay && hour == m_dCurrentHour)
        return;
    m_nCurrentDay = day;
    m_dCurrentHour = hour;
    Repaint();
}

void CDrawZone::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)point;
    const bool ctrl = (nFlags & MK_CONTROL) != 0 || CtrlHeld();
    if (!ctrl)
        m_selection.SetAll(FALSE);
    if (m_bDragging) {
        m_bDragging = false;
        ::ReleaseCapture();
        const int fromDay = std::min(m_nStartDay, m_nCurrentDay), toDay = std::max(m_nStartDay, m_nCurrentDay);
        const double fromHour = std::min(m_dStartHour, m_dCurrentHour);
        const double toHour = std::max(m_dStartHour, m_dCurrentHour);
        for (int day = fromDay; day <= toDay; ++day)
            for (double hour = fromHour; hour <= toHour; hour += 0.5)
                m_selection.SetBit(day, hour);
    }
    m_nStartDay = m_nCurrentDay = -1;
    m_dStartHour = m_dCurrentHour = -1;
    Repaint();
}

BOOL CDrawZone::OnEraseBkgnd(CDC* pDC)
{
    (void)pDC;
    return TRUE;
}

void CDrawZone::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, RGB(255, 220, 220));

    const int width = client.Width();
    const int rowHeight = client.Height() / 7;
    auto columnX = [width](double hour) { return static_cast<int>(hour * 2 * width / 48); };
    CPen grid(PS_DOT, 1, RGB(180, 180, 180));
    CPen* oldPen = memory.SelectObject(&grid);
    for (int i = 0; i <= 48; ++i) {
        memory.MoveTo(i * width / 48, 0);
        memory.LineTo(i * width / 48, client.Height());
    }
    for (int j = 0; j <= 6; ++j) {
        memory.MoveTo(0, j * rowHeight);
        memory.LineTo(width, j * rowHeight);
    }
    if (m_bDragging) {
        CPen drag(PS_SOLID, 2, RGB(255, 10, 10));
        memory.SelectObject(&drag);
        const int top = std::min(m_nStartDay, m_nCurrentDay) * rowHeight;
        const int bottom = (std::max(m_nStartDay, m_nCurrentDay) + 1) * rowHeight;
        const int left = columnX(std::min(m_dStartHour, m_dCurrentHour));
        const int right = columnX(std::max(m_dStartHour, m_dCurrentHour) + 0.5);
        memory.SelectStockObject(NULL_BRUSH);
        memory.Rectangle(left, top, right, bottom);
        memory.SelectObject(&grid);
    }
    memory.SelectObject(oldPen);
    for (int day = 0; day < 7; ++day)
        for (int half = 0; half < 48; ++half) {
            const double hour = half / 2.0;
            COLORREF color = 0;
            if (m_selection.IsAllowed(day, hour))
                color = RGB(0, 190, 0);
            else if (m_allowed.IsAllowed(day, hour))
                color = RGB(0, 0, 190);
            else
                continue;
            const CRect cell(columnX(hour) + 1, day * rowHeight + 1, columnX(hour + 0.5) - 1, (day + 1) * rowHeight - 1);
            memory.FillSolidRect(&cell, color);
        }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
