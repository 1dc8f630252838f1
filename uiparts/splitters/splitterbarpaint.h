#pragma once
// What the splitter bars share: the two resize cursors, the grip look of a
// bar, and the bar's place as a fraction of its parent.
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

// Cursor resources of the module (the system sizing cursors stand in when
// they are missing).
inline constexpr UINT IDC_QOR_SPLITTER_NS = 10035;
inline constexpr UINT IDC_QOR_SPLITTER_WE = 10036;

// Loads the two cursors once per process.
void InitSplitterCursors();
HCURSOR GetSplitterCursorWE();
HCURSOR GetSplitterCursorNS();

// Paints the grip look over the bar's client rectangle: face colour, a
// dotted line along the bar (at a quarter while minimised) and, while
// minimised, a rounded knob over the second half. FALSE for a null DC or a
// bar without a window.
BOOL PaintSplitterBar(CWnd* bar, CDC* dc, BOOL horizontal, BOOL minimized);
inline BOOL DrawSplitterGrip(CWnd* bar, CDC* dc, BOOL horizontal, BOOL minimized)
{
    return PaintSplitterBar(bar, dc, horizontal, minimized);
}

// For mode 0 or 1: pane.right / client.right (vertical) or pane.bottom /
// client.bottom; another mode, or an empty client, leaves *result alone.
// Inverts a rectangle (screen coordinates) over the screen with a mid-grey
// pattern: the drag feedback of splitters. Inverting it again takes it away.
void InvertSplitterDragRect(const CRect& screenRect);

void ComputeSplitterFraction(int mode, BOOL vertical, const CRect& pane, const CRect& client, double* result);
