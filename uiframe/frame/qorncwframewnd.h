#pragma once
// The suite's themed frame window: the kit's non-client frame over the
// framework's frame, a background painted in the installed theme, and the
// re-layout a theme change asks for (WM_QOR_THEME_RELAYOUT, sent to the main
// window after a paint-manager change).
#include "platform/ui/bars.h"
#include "platform/ui/extwrappers.h"
#include "platform/ui/frame.h"

// After a theme change: lay the frame out again and repaint it.
inline constexpr UINT WM_QOR_THEME_RELAYOUT = 0x968;

class CQorNCWFrameWnd : public CExtNCW<CFrameWnd> {
    DECLARE_DYNCREATE(CQorNCWFrameWnd)
public:
    CQorNCWFrameWnd() = default;
    ~CQorNCWFrameWnd() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Tells the window that lays out after theme changes (the main window,
    // else `fallback`) that the theme changed.
    static void NotifyThemeChanged(CWnd* fallback);

protected:
    // The frame and its bars measured and placed again, then repainted with
    // their children.
    virtual void OnThemeChangedRelayout();

private:
    static void InvalidateTree(HWND window);
};
