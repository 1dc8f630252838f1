// The kit's scroll window: bars only where the area does not fit, scrolling
// kept within the area by code, bar messages and the wheel, and painting
// in the order background, content, items over it.
#include <QColor>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include "uitest.h"
#include "platform/ui/extscrollwnd.h"

namespace {

namespace t = platform::ui::testing;

// An area of 1000 x 800 with a red square at (500, 400) and a blue frame
// painted over everything.
class Area : public CExtScrollWnd {
public:
    CSize total{1000, 800};
    std::vector<std::string> painted;
    CSize OnSwGetTotalSize() const override { return total; }
    CSize OnSwGetLineSize(int) const override { return CSize(7, 9); }
    void OnSwPaintAreaBackground(CDC& dc, const POINT& offset) override
    {
        painted.push_back("background");
        CExtScrollWnd::OnSwPaintAreaBackground(dc, offset);
    }
    void OnSwPaint(CDC& dc) override
    {
        painted.push_back("content");
        CPoint pos = OnSwGetScrollPos();
        dc.FillSolidRect(500 - pos.x, 400 - pos.y, 10, 10, RGB(255, 0, 0));
    }
    void OnSwPaintPopOverItems(CDC& dc) override
    {
        painted.push_back("over");
        dc.FillSolidRect(0, 0, 3, 3, RGB(0, 0, 255));
    }
};

class ExtScrollWndTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Viewer", WS_POPUP | WS_VISIBLE, CRect(20, 20, 420, 420),
                                  nullptr, 0));
        ASSERT_TRUE(area.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 160), &host, 70));
        area.OnSwUpdateScrollBars();
        t::ProcessEvents();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CSize Client() const
    {
        CRect rc;
        area.GetClientRect(&rc);
        return rc.Size();
    }
    CWnd host;
    Area area;
};

TEST_F(ExtScrollWndTest, BarsShowWhereTheAreaDoesNotFit)
{
    EXPECT_TRUE(area.GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(area.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(area.ScrollLimit32Get(SB_HORZ), 1000 - Client().cx);
    EXPECT_EQ(area.ScrollLimit32Get(SB_VERT), 800 - Client().cy);

    area.total = CSize(100, 2000);
    area.OnSwUpdateScrollBars();
    EXPECT_FALSE(area.GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(area.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(area.ScrollLimit32Get(SB_HORZ), 0);
}

TEST_F(ExtScrollWndTest, ScrollingStaysWithinTheArea)
{
    const LONG maxX = area.ScrollLimit32Get(SB_HORZ), maxY = area.ScrollLimit32Get(SB_VERT);
    struct Case {
        const char* what;
        std::function<bool()> act;
        bool moved;
        CPoint pos;
    };
    const Case cases[] = {
        {"by code", [&] { return area.OnSwDoScrollBy(CSize(30, 40)); }, true, CPoint(30, 40)},
        {"asking only moves nothing", [&] { return area.OnSwDoScrollBy(CSize(5, 5), false); }, true, CPoint(30, 40)},
        {"past the end stops there", [&] { return area.OnSwDoScrollBy(CSize(5000, 5000)); }, true, CPoint(maxX, maxY)},
        {"at the end nothing moves", [&] { return area.OnSwDoScrollBy(CSize(1, 1)); }, false, CPoint(maxX, maxY)},
        {"a line up",
         [&] {
             area.SendMessage(WM_VSCROLL, SB_LINEUP);
             return true;
         },
         true,
         CPoint(maxX, maxY - 9)},
        {"the top",
         [&] {
             area.SendMessage(WM_VSCROLL, SB_TOP);
             area.SendMessage(WM_HSCROLL, SB_TOP);
             return true;
         },
         true,
         CPoint(0, 0)},
        {"a page right",
         [&] {
             area.SendMessage(WM_HSCROLL, SB_PAGEDOWN);
             return true;
         },
         true,
         CPoint(Client().cx, 0)},
        {"the wheel turned toward the user: three lines down",
         [&] { return area.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA))) != 0; },
         true,
         CPoint(Client().cx, 27)},
        {"before the start stops there", [&] { return area.OnSwDoScrollBy(CSize(-5000, -5000)); }, true, CPoint(0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.act(), c.moved) << c.what;
        EXPECT_EQ(area.OnSwGetScrollPos(), c.pos) << c.what;
        EXPECT_EQ(area.GetScrollPos(SB_HORZ), c.pos.x) << c.what;
        EXPECT_EQ(area.GetScrollPos(SB_VERT), c.pos.y) << c.what;
    }
}

TEST_F(ExtScrollWndTest, PaintsTheVisiblePartInOrder)
{
    area.painted.clear();
    QImage image = t::Grab(area.GetSafeHwnd());
    EXPECT_EQ(area.painted, (std::vector<std::string>{"background", "content", "over"}));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 0, 255));
    area.OnSwDoScrollBy(CSize(450, 350));
    image = t::Grab(area.GetSafeHwnd());
    EXPECT_EQ(image.pixelColor(55, 55), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(45, 45), QColor(255, 0, 0));
}

}  // namespace
