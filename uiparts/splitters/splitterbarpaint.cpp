#include "uiparts/splitters/splitterbarpaint.h"

#include "platform/ui/extcmdicon.h"
#include "platform/ui/profuis.h"
#include "platform/ui/resources.h"

namespace {

HCURSOR g_cursorWE = nullptr;
HCURSOR g_cursorNS = nullptr;

HCURSOR LoadModuleCursor(UINT id, LPCWSTR fallback)
{
    HCURSOR cursor = ::LoadCursor(platform::ui::FindResourceModule("uiparts"), MAKEINTRESOURCEW(id));
    return cursor ? cursor : ::LoadCursor(nullptr, fallback);
}

}  // namespace

void InitSplitterCursors()
{
    if (g_cursorWE == nullptr)
        g_cursorWE = LoadModuleCursor(IDC_QOR_SPLITTER_WE, IDC_SIZEWE);
    if (g_cursorNS == nullptr)
        g_cursorNS = LoadModuleCursor(IDC_QOR_SPLITTER_NS, IDC_SIZENS);
}

HCURSOR GetSplitterCursorWE() { return g_cursorWE; }
HCURSOR GetSplitterCursorNS() { return g_cursorNS; }

BOOL PaintSplitterBar(CWnd* bar, CDC* dc, BOOL horizontal, BOOL minimized)
{
    if (dc == nullptr || bar == nullptr || !::IsWindow(bar->GetSafeHwnd()))
        return FALSE;
    CRect r;
    bar->GetClientRect(&r);
    CExtPaintManager::stat_ExcludeChildAreas(dc->GetSafeHdc(), bar->GetSafeHwnd());
    const COLORREF face = g_PaintManager->GetColor(COLOR_BTNFACE, bar);
    const COLORREF line = g_PaintManager->GetColor(COLOR_BTNHIGHLIGHT, bar);
    {
        CExtMemoryDC mem(dc, &r);
        mem.FillSolidRect(&r, face);
        LOGBRUSH brush{BS_SOLID, line, 0};
        CPen pen;
        pen.Attach(::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr));
        CPen* old = mem.SelectObject(&pen);
        if (horizontal) {
            const int y = r.top + (minimized ? r.Height() / 4 : r.Height() / 2);
            mem.MoveTo(r.left + 3, y);
            mem.LineTo(r.right - 3, y);
        } else {
            const int x = r.left + (minimized ? r.Width() / 4 : r.Width() / 2);
            mem.MoveTo(x, r.top + 3);
            mem.LineTo(x, r.bottom - 3);
        }
        mem.SelectObject(old);
    }
    if (minimized) {
        CRect knob(r);
        if (horizontal)
            knob.top = knob.bottom - r.Height() / 2;
        else
            knob.left = knob.right - r.Width() / 2;
        CExtMemoryDC mem(dc, &knob);
        mem.FillSolidRect(&knob, face);
        CBrush faceBrush(face);
        CPen framePen(PS_INSIDEFRAME, 1, line);
        CBrush* oldBrush = mem.SelectObject(&faceBrush);
        CPen* oldPen = mem.SelectObject(&framePen);
        mem.RoundRect(knob.left, knob.top, knob.right, knob.bottom, 6, 6);
        mem.SelectObject(oldPen);
        mem.SelectObject(oldBrush);
        CRgn round;
        CRgn rect;
        round.CreateRoundRectRgn(knob.left + 1, knob.top + 1, knob.right, knob.bottom, 6, 6);
        rect.CreateRectRgn(knob.left, knob.top, knob.right, knob.bottom);
        const int kind = rect.CombineRgn(&rect, &round, RGN_AND);
        if (kind != RGN_ERROR && kind != NULLREGION && mem.SelectClipRgn(&rect) != RGN_ERROR) {
            CExtPaintManager::stat_PaintGradientRect(mem, knob, face, line, horizontal ? true : false, 256);
            mem.SelectClipRgn(nullptr);
        } else {
            mem.Draw3dRect(&knob, line, line);
        }
    }
    g_PaintManager->OnPaintSessionComplete(bar);
    return TRUE;
}

void ComputeSplitterFraction(int mode, BOOL vertical, const CRect& pane, const CRect& client, double* result)
{
    if (result == nullptr || (mode != 0 && mode != 1))
        return;
    const int whole = vertical ? client.right : client.bottom;
    if (whole == 0)
        return;
    *result = static_cast<double>(vertical ? pane.right : pane.bottom) / static_cast<double>(whole);
}

void InvertSplitterDragRect(const CRect& screenRect)
{
    HDC dc = ::GetDCEx(nullptr, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!dc)
        return;
    HBRUSH brush = ::CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::PatBlt(dc, screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height(), PATINVERT);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
    ::ReleaseDC(nullptr, dc);
}
