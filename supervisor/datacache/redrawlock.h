#pragma once
// Nested code that fills a window in several steps suspends its drawing
// with scoped redraw locks; only the outermost lock switches drawing off
// and on again, so the locks count their depth per window here. Window
// thread only.
#include <map>

#include "platform/wintypes.h"
#include "platform/msgqueue.h"

class CRedrawLockRegistry
{
public:
    using Map = std::map<HWND, int>;
    static Map::iterator FindRedrawLock(HWND window);
    static Map::iterator End();
    // The window's depth, entered with 0 when absent.
    static int& RedrawLockDepth(HWND window);
    static void Erase(Map::iterator position);
    static void Clear();
};

class CQorRedrawLock
{
public:
    explicit CQorRedrawLock(HWND window);
    ~CQorRedrawLock() { Release(); }
    CQorRedrawLock(const CQorRedrawLock&) = delete;
    CQorRedrawLock& operator=(const CQorRedrawLock&) = delete;
    // The last release of a window turns drawing on and repaints it.
    void Release();

private:
    HWND m_window;
};
