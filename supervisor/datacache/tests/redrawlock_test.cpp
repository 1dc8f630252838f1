// Nested redraw locks: drawing goes off with the first lock of a window and
// on with the release of the last one; windows keep their own depths.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/winuser.h"
#include "supervisor/datacache/redrawlock.h"

namespace {

std::map<HWND, std::vector<WPARAM>> g_redraws;

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_SETREDRAW)
        g_redraws[window].push_back(wParam);
    return 0;
}

TEST(RedrawLock, OnlyTheOutermostLockSwitchesDrawing)
{
    g_redraws.clear();
    HWND list = platform::CreateMessageWindow(&Record);
    HWND tree = platform::CreateMessageWindow(&Record);
    {
        CQorRedrawLock outer(list);
        {
            CQorRedrawLock middle(list);
            CQorRedrawLock other(tree);
            CQorRedrawLock inner(list);
            EXPECT_EQ(CRedrawLockRegistry::RedrawLockDepth(list), 3);
        }
        EXPECT_EQ(g_redraws[list], std::vector<WPARAM>{FALSE});
        EXPECT_EQ(g_redraws[tree], (std::vector<WPARAM>{FALSE, TRUE}));
        outer.Release();
        outer.Release();  // once only
        EXPECT_EQ(g_redraws[list], (std::vector<WPARAM>{FALSE, TRUE}));
    }
    EXPECT_EQ(CRedrawLockRegistry::FindRedrawLock(list), CRedrawLockRegistry::End());
    ::DestroyWindow(list);
    ::DestroyWindow(tree);
}

}  // namespace
