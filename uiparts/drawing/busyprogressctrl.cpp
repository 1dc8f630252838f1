#include "uiparts/drawing/busyprogressctrl.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/ui/extcmdicon.h"

namespace {

// Posted by the worker: take one animation step.
constexpr UINT kWorkerStep = WM_USER + 100;

}  // namespace

CRwBusyProgressCtrl::CRwBusyProgressCtrl(int steps, int position)
    : m_nSteps(steps), m_nPos(position), m_nSubSteps(steps * 5), m_clrBkg(::GetSysColor(COLOR_BTNFACE))
{
}

CRwBusyProgressCtrl::~CRwBusyProgressCtrl()
{
    End();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRwBusyProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CCreateContext*)
{
    if (!CExtLabel::Create(L"BusyProgressCtrl", style, rect, parent, id))
        return FALSE;
    Recalc();
    return TRUE;
}

void CRwBusyProgressCtrl::PreSubclassWindow()
{
    CExtLabel::PreSubclassWindow();
    Recalc();
}

void CRwBusyProgressCtrl::Recalc()
{
    if (m_rcDraw.IsRectEmpty() && GetSafeHwnd())
        GetClientRect(&m_rcDraw);
    const int steps = m_nSteps > 0 ? m_nSteps : 1;
    m_dBlockWidth = static_cast<double>(m_rcDraw.right - steps * m_nPadding - m_rcDraw.left) / steps;
    m_dBlockHeight = static_cast<double>(m_rcDraw.bottom - m_rcDraw.top);
}

void CRwBusyProgressCtrl::SetNumSteps(int steps)
{
    m_nSteps = steps;
    Recalc();
}

void CRwBusyProgressCtrl::SetCurPos(int position)
{
    m_nPos = position;
    if (GetSafeHwnd())
        Invalidate();
}

void CRwBusyProgressCtrl::SetInterBlockPadding(int padding)
{
    m_nPadding = padding;
    Recalc();
}

void CRwBusyProgressCtrl::SetMode(int mode)
{
    End();
    if (m_nMode != MODE_BUSY && m_nMode != MODE_PROGRESS)
        return;
    m_nMode = mode;
    if (mode == MODE_PROGRESS)
        m_nDirection = 1;
}

void CRwBusyProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
}

void CRwBusyProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_nLower;
    upper = m_nUpper;
}

void CRwBusyProgressCtrl::SetBusyType(int type)
{
    m_nBusyType = type;
    if (m_nMode == MODE_BUSY) {
        if (type == BUSY_WRAP_FORWARD)
            m_nDirection = 1;
        else if (type == BUSY_WRAP_BACKWARD)
            m_nDirection = -1;
    }
}

void CRwBusyProgressCtrl::SetBusyFill(int fill)
{
    if (m_nMode != MODE_BUSY)
        return;
    m_nBusyFill = fill;
    Reset();
    if (fill == FILL_RUN)
        m_nSubSteps = m_nGranularity * m_nSteps;
}

void CRwBusyProgressCtrl::SetGranularity(int granularity)
{
    m_nGranularity = granularity;
    if (m_nMode != MODE_BUSY)
        return;
    Reset();
    if (m_nBusyFill == FILL_RUN)
        m_nSubSteps = m_nGranularity * m_nSteps;
}

int CRwBusyProgressCtrl::BusyBound() const
{
    return m_nBusyFill == FILL_SINGLE ? m_nSteps : m_nBusyFill == FILL_RUN ? m_nSubSteps : 0;
}

void CRwBusyProgressCtrl::Advance()
{
    if (m_nMode == MODE_BUSY) {
        const int n = BusyBound();
        switch (m_nBusyType) {
        case BUSY_BOUNCE:
            if (m_nPos >= n - 1)
                m_nDirection = -1;
            if (m_nPos <= 0)
                m_nDirection = 1;
            break;
        case BUSY_WRAP_FORWARD:
            if (m_nPos + 1 == n)
                m_nPos = -1;
            break;
        case BUSY_WRAP_BACKWARD:
            if (m_nPos == 0)
                m_nPos = n;
            break;
        default: break;
        }
    }
    m_nPos += m_nDirection;
    if (GetSafeHwnd())
        Invalidate();
}

void CRwBusyProgressCtrl::StepIt() { Advance(); }

void CRwBusyProgressCtrl::Reset()
{
    if (m_nMode == MODE_BUSY && m_nBusyType == BUSY_WRAP_BACKWARD) {
        m_nPos = m_nBusyFill == FILL_RUN ? m_nSteps * m_nGranularity : m_nSteps;
        m_nDirection = -1;
    } else {
        m_nPos = 0;
        m_nDirection = 1;
    }
}

void CRwBusyProgressCtrl::Start()
{
    if ((m_nMode & MODE_BUSY) == 0)
        return;
    End();
    m_run = true;
    m_stepPending = false;
    m_worker = std::thread(&CRwBusyProgressCtrl::Worker, this);
}

void CRwBusyProgressCtrl::End()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_run = false;
    }
    m_wake.notify_all();
    // The worker only posts and waits, so it ends at once: a join, never a kill.
    if (m_worker.joinable())
        m_worker.join();
    m_stepPending = false;
}

void CRwBusyProgressCtrl::Worker()
{
    const HWND window = GetSafeHwnd();
    std::unique_lock<std::mutex> lock(m_wakeLock);
    while (m_run) {
        if (window != nullptr && !m_stepPending.exchange(true))
            ::PostMessage(window, kWorkerStep, 0, 0);
        const int speed = std::max(1, m_nSpeed.load());
        m_wake.wait_for(lock, std::chrono::milliseconds(speed), [this] { return !m_run.load(); });
    }
}

int CRwBusyProgressCtrl::BlockLook(int i, int* partial) const
{
    if (partial)
        *partial = 0;
    auto run = [&](double o) {
        const int k = static_cast<int>(std::trunc(o));
        if (i < k)
            return 1;
        if (i == k) {
            const int p = static_cast<int>(std::trunc(m_dBlockWidth * (o - k)));
            if (partial)
                *partial = p;
            return p != 0 ? 2 : 0;
        }
        return 0;
    };
    if (m_nMode == MODE_BUSY) {
        if (m_nBusyFill == FILL_SINGLE)
            return i == m_nPos ? 1 : 0;
        if (m_nBusyFill == FILL_RUN && m_nSubSteps != 0)
            return run(m_nSteps * (static_cast<double>(m_nPos) / m_nSubSteps));
        return -1;
    }
    const int span = m_nUpper - m_nLower;
    if (span == 0)
        return 0;
    return run(static_cast<double>(m_nPos) / span * m_nSteps);
}

void CRwBusyProgressCtrl::DrawBackground(CDC& dc, CRect& rect)
{
    dc.FillSolidRect(&rect, g_PaintManager->GetColor(COLOR_BTNFACE, this));
}

void CRwBusyProgressCtrl::DrawBlock(CDC& dc, CRect& rect) { dc.Rectangle(&rect); }

void CRwBusyProgressCtrl::DrawHiliteBlock(CDC& dc, CRect& rect)
{
    CPen pen(PS_SOLID, 0, m_clrEdgeHi);
    CBrush brush(m_clrFaceHi);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&rect);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CRwBusyProgressCtrl::DrawPartialBlock(CDC& dc, CRect& rect, int width)
{
    CRect r(rect);
    r.DeflateRect(1, 1);
    r.right = std::min<LONG>(r.left + width, rect.right - 1);
    dc.FillSolidRect(&r, m_clrFaceHi);
}

void CRwBusyProgressCtrl::DrawBlocks(CDC& dc, CRect&)
{
    CPen pen(PS_SOLID, 0, m_clrEdge);
    CBrush brush(m_clrFace);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    for (int i = 0; i < m_nSteps; ++i) {
        const double x = i * (m_dBlockWidth + m_nPadding);
        CRect block(static_cast<int>(std::trunc(x)), 0, static_cast<int>(std::trunc(x + m_dBlockWidth)),
                    static_cast<int>(std::trunc(m_dBlockHeight)));
        int partial = 0;
        switch (BlockLook(i, &partial)) {
        case 1: DrawHiliteBlock(dc, block); break;
        case 2:
            DrawBlock(dc, block);
            DrawPartialBlock(dc, block, partial);
            break;
        case 0: DrawBlock(dc, block); break;
        default: break;
        }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CRwBusyProgressCtrl::OnPaintBlocks()
{
    CPaintDC paint(this);
    CExtMemoryDC dc(&paint, &m_rcDraw);
    DrawBackground(dc, m_rcDraw);
    DrawBlocks(dc, m_rcDraw);
}

LRESULT CRwBusyProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int w = static_cast<int>(wParam);
    auto redraw = [this] {
        if (GetSafeHwnd())
            Invalidate();
    };
    switch (message) {
    case kWorkerStep:
        m_stepPending = false;
        if (m_run)
            Advance();
        return 0;
    case BPM_SETNUMSTEPS: SetNumSteps(w); redraw(); return 0;
    case BPM_SETCURPOS: SetCurPos(w); return 0;
    case BPM_SETIBPAD: SetInterBlockPadding(w); redraw(); return 0;
    case BPM_SETSPEED: SetSpeed(w); return 0;
    case BPM_SETRANGE: SetRange(w, static_cast<int>(lParam)); return 0;
    case BPM_SETMODE: SetMode(w); return 0;
    case BPM_STARTBUSY: Start(); return 0;
    case BPM_ENDBUSY: End(); return 0;
    case BPM_STEPIT: StepIt(); redraw(); return 0;
    case BPM_SETBUSYTYPE: SetBusyType(w); return 0;
    case BPM_SETBUSYFILL: SetBusyFill(w); return 0;
    case BPM_SETGRANULARITY: SetGranularity(w); return 0;
    case BPM_SETCOLBKG: m_clrBkg = static_cast<COLORREF>(wParam); redraw(); return 0;
    case BPM_SETCOLBFACE: m_clrFace = static_cast<COLORREF>(wParam); redraw(); return 0;
    case BPM_SETCOLBEDGE: m_clrEdge = static_cast<COLORREF>(wParam); redraw(); return 0;
    case BPM_SETCOLBFACEHI: m_clrFaceHi = static_cast<COLORREF>(wParam); redraw(); return 0;
    case BPM_SETCOLBEDGEHI: m_clrEdgeHi = static_cast<COLORREF>(wParam); redraw(); return 0;
    case BPM_RECALC: Recalc(); return 0;
    case BPM_RESET: Reset(); return 0;
    case BPM_USESYSCOL: UseSysColBkg(wParam != 0); return 0;
    case WM_PAINT: OnPaintBlocks(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_SIZE: {
        const LRESULT r = CExtLabel::WindowProc(message, wParam, lParam);
        GetClientRect(&m_rcDraw);
        Recalc();
        return r;
    }
    case WM_DESTROY:
        // The animation ends with its window.
        End();
        break;
    case WM_SYSCOLORCHANGE: {
        const LRESULT r = CExtLabel::WindowProc(message, wParam, lParam);
        if (m_bUseSysBkg) {
            m_clrBkg = ::GetSysColor(COLOR_BTNFACE);
            redraw();
        }
        return r;
    }
    default: break;
    }
    return CExtLabel::WindowProc(message, wParam, lParam);
}
