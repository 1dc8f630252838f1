#include "uiframe/frame/qorbackground.h"

#include <algorithm>

#include "platform/ui/profuis.h"

namespace uiframe {

void ThemeBackgroundColors(COLORREF& top, COLORREF& bottom)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    const COLORREF face = pm ? pm->GetColor(COLOR_3DFACE_OUT) : ::GetSysColor(COLOR_BTNFACE);
    top = bottom = face;
    if (pm && pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)))
        top = CExtPaintManager::stat_HLS_Adjust(face, 0.0, 40.0, 0.0);
}

}  // namespace uiframe

BOOL _QorProfUIs_PaintThemeBackground(CWnd* pWnd, CDC* pDC, LPCRECT pRect)
{
    if (!pWnd || !pWnd->GetSafeHwnd() || !pDC || !pDC->GetSafeHdc() || !pRect)
        return FALSE;
    CRect area(pRect);
    if (area.IsRectEmpty())
        return FALSE;
    COLORREF top = 0, bottom = 0;
    uiframe::ThemeBackgroundColors(top, bottom);
    if (top == bottom) {
        pDC->FillSolidRect(area, bottom);
        return TRUE;
    }
    // The gradient spans the whole client height, so that painting a part
    // gives the same pixels as painting everything.
    CRect client;
    pWnd->GetClientRect(&client);
    client.left = area.left;
    client.right = area.right;
    client.top = std::min(client.top, area.top);
    client.bottom = std::max(client.bottom, area.bottom);
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(area);
    CExtPaintManager::stat_PaintGradientRect(*pDC, client, bottom, top, true);
    pDC->RestoreDC(saved);
    return TRUE;
}

BOOL _QorProfUIs_PaintBackground(CWnd* pWnd, CDC* pDC, LPCRECT pRect)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    CRect area;
    if (pRect)
        area = *pRect;
    else
        pWnd->GetClientRect(&area);
    return _QorProfUIs_PaintThemeBackground(pWnd, pDC, area);
}
