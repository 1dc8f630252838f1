#include "uiframe/frame/qorncwframewnd.h"

#include "platform/ui/profuis.h"
#include "uiframe/frame/qorbackground.h"

IMPLEMENT_DYNCREATE(CQorNCWFrameWnd, CFrameWnd)

CQorNCWFrameWnd::~CQorNCWFrameWnd() = default;

LRESULT CQorNCWFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QOR_THEME_RELAYOUT:
        OnThemeChangedRelayout();
        return 0;
    case WM_ERASEBKGND:
        if (_QorProfUIs_PaintBackground(this, CDC::FromHandle(reinterpret_cast<HDC>(wParam)), nullptr))
            return 1;
        break;
    default:
        break;
    }
    return CExtNCW<CFrameWnd>::WindowProc(message, wParam, lParam);
}

void CQorNCWFrameWnd::NotifyThemeChanged(CWnd* fallback)
{
    CWnd* main = AfxGetMainWnd();
    CWnd* target = main && main->GetSafeHwnd() ? main : fallback;
    if (target && target->GetSafeHwnd())
        target->SendMessage(WM_QOR_THEME_RELAYOUT, 0, 0);
}

void CQorNCWFrameWnd::OnThemeChangedRelayout()
{
    if (!GetSafeHwnd())
        return;
    // Bars measure their buttons with the theme's metrics.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<CExtControlBar*>(CWnd::FromHandlePermanent(child)))
            bar->RecalcLayout();
    RecalcLayout();
    // Every window of the frame erases again, in the new theme.
    InvalidateTree(m_hWnd);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CQorNCWFrameWnd::InvalidateTree(HWND window)
{
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::InvalidateRect(child, nullptr, TRUE);
        InvalidateTree(child);
    }
}
