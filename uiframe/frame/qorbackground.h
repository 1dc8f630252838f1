#pragma once
// Window backgrounds in the installed theme. The suite's windows paint their
// erase step through these so that a theme change repaints them in the new
// theme's colours.
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

// Paints the window's background in the installed theme; a null rectangle
// stands for the whole client area. Non-zero when it painted.
BOOL _QorProfUIs_PaintBackground(CWnd* pWnd, CDC* pDC, LPCRECT pRect = nullptr);
// Paints the installed theme's background into the rectangle (client
// coordinates of the window): a top-to-bottom gradient over the window's
// client height for the Office 2007 themes, the theme's face colour for the
// others. Non-zero when it painted.
BOOL _QorProfUIs_PaintThemeBackground(CWnd* pWnd, CDC* pDC, LPCRECT pRect);

namespace uiframe {
// The colours the background of the installed theme runs between (equal for
// a flat theme).
void ThemeBackgroundColors(COLORREF& top, COLORREF& bottom);
}  // namespace uiframe
