// A dialog scrolled by scroll-bar controls of its own: the bars follow what
// the dialog reports, keys and the wheel move them, zoom keys refresh them.
#include "platform/ui/extcontrols.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/dialogs/qorscrollwnd.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT kScrollDlg = 33301;
constexpr int kHBar = 101, kVBar = 102, kEdit = 103;

const platform::ui::ResourceRegistrar g_resources("uiparts_tests_scrollwnd", [](HINSTANCE m) {
    platform::ui::DialogTemplate d;
    d.id = kScrollDlg;
    d.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    d.cx = 200;
    d.cy = 120;
    d.items = {
        {.className = L"ScrollBar", .id = kHBar, .style = SBS_HORZ, .x = 0, .y = 110, .cx = 190, .cy = 10},
        {.className = L"ScrollBar", .id = kVBar, .style = SBS_VERT, .x = 190, .y = 0, .cx = 10, .cy = 110},
        {.className = L"Edit", .id = kEdit, .style = WS_TABSTOP, .x = 10, .y = 10, .cx = 80, .cy = 14},
    };
    platform::ui::RegisterDialog(m, d);
});

using ScrollBase = CQorScrollWndBase<CQorResizableDialog, CExtScrollBar>;
class ChartDialog : public ScrollBase {
public:
    ChartDialog() : ScrollBase(kScrollDlg, nullptr, true) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        ScrollBase::DoDataExchange(pDX);
        DDX_Control(pDX, kHBar, m_wndHScroll);
        DDX_Control(pDX, kVBar, m_wndVScroll);
    }
    void GetHScrollInfo(int& range, int& page, int& position) override
    {
        range = hRange;
        page = 10;
        position = 0;
    }
    void GetVScrollInfo(int& range, int& page, int& position) override
    {
        range = 100;
        page = 20;
        position = 50;
    }
    void OnScrollPosChanged(int direction) override { changes.push_back(direction); }
    int ZoomIn() override
    {
        hRange += 50;
        return 1;
    }
    int hRange = 0;
    std::vector<int> changes;
};

class ScrollWndTest : public UiTest {};

TEST_F(ScrollWndTest, BarsFollowTheReportedRangesAndTheInput)
{
    ChartDialog dlg;
    ASSERT_TRUE(dlg.Create(kScrollDlg));
    dlg.ShowWindow(SW_SHOW);
    dlg.RefreshScrollView();
    EXPECT_FALSE(dlg.m_wndHScroll.IsWindowEnabled()) << "no horizontal range";
    EXPECT_TRUE(dlg.m_wndVScroll.IsWindowEnabled());
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    dlg.m_wndVScroll.GetScrollInfo(&si, SIF_ALL);
    EXPECT_EQ(si.nMax, 100 + 20 - 1);
    EXPECT_EQ(si.nPos, 50);
    EXPECT_EQ(dlg.GetScrollBarCtrl(SB_VERT), &dlg.m_wndVScroll);

    // Keys go to the dialog first.
    dlg.GetDlgItem(kEdit)->SetFocus();
    t::Key(VK_DOWN);
    EXPECT_EQ(dlg.m_wndVScroll.GetScrollPos(), 51);
    t::Key(VK_NEXT);
    EXPECT_EQ(dlg.m_wndVScroll.GetScrollPos(), 71);
    t::Key(VK_HOME, false, true);
    EXPECT_EQ(dlg.m_wndVScroll.GetScrollPos(), 0);
    EXPECT_EQ(dlg.changes, (std::vector<int>{1, 1, 1}));

    // A wheel notch moves two lines; the zoom key refreshes the bars.
    dlg.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(dlg.m_wndVScroll.GetScrollPos(), 2);
    // (The numeric-pad plus, posted: the test keyboard has no such key.)
    ::PostMessage(dlg.GetDlgItem(kEdit)->GetSafeHwnd(), WM_KEYDOWN, VK_ADD, 1);
    t::ProcessEvents();
    EXPECT_TRUE(dlg.m_wndHScroll.IsWindowEnabled()) << "zoomed in: a horizontal range now";
    t::Key(VK_RIGHT);
    EXPECT_EQ(dlg.m_wndHScroll.GetScrollPos(), 1);
    EXPECT_EQ(dlg.changes.back(), 0);
    dlg.DestroyWindow();
}

}  // namespace
