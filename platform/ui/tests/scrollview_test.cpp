// A scroll view in a host window: which scroll bars the total size needs,
// scrolling by real clicks on them, and drawing that follows the position.
#include <QColor>
#include <QImage>

#include "uitest.h"
#include "platform/ui/scrollview.h"

namespace t = platform::ui::testing;

namespace {

// Bands 50 pixels high, alternately red and blue, over its whole total
// size, in the view's own coordinates.
class BandView : public CScrollView {
public:
    int draws = 0;
    void OnDraw(CDC* pDC) override
    {
        ++draws;
        CSize total = GetTotalSize();
        for (int y = 0; y < total.cy; y += 50)
            pDC->FillSolidRect(0, y, total.cx, 50, (y / 50) % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0));
    }
};

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Charts", WS_POPUP | WS_VISIBLE, CRect(20, 20, 220, 170),
                                  nullptr, 0));
        view = new BandView;  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &host, 1));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    bool HasBar(DWORD bit) const { return (view->GetStyle() & bit) != 0; }
    // The colour the view shows at a client point.
    QColor At(int x, int y)
    {
        view->UpdateWindow();
        QImage image = t::Grab(view->m_hWnd);
        return image.pixelColor(x, y);
    }
    CWnd host;
    BandView* view = nullptr;
};

TEST_F(ScrollViewTest, ScrollBarsAppearWhereTheTotalDoesNotFit)
{
    const int sbw = ::GetSystemMetrics(SM_CXVSCROLL);
    const int sbh = ::GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        SIZE total;
        bool horizontal, vertical;
    } cases[] = {
        {{200, 150}, false, false},              // fits exactly
        {{100, 400}, false, true},               // taller
        {{400, 100}, true, false},               // wider
        {{200 - sbw + 1, 400}, true, true},      // the vertical bar leaves too little width
        {{400, 150 - sbh + 1}, true, true},      // the horizontal bar leaves too little height
        {{199, 149}, false, false},
    };
    for (const Case& c : cases) {
        view->SetScrollSizes(MM_TEXT, c.total);
        EXPECT_EQ(HasBar(WS_HSCROLL), c.horizontal) << c.total.cx << "x" << c.total.cy;
        EXPECT_EQ(HasBar(WS_VSCROLL), c.vertical) << c.total.cx << "x" << c.total.cy;
        EXPECT_EQ(view->GetTotalSize(), CSize(c.total));
        EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    }
}

TEST_F(ScrollViewTest, ClicksOnTheBarScrollByLineAndPageAndTheDrawingFollows)
{
    view->SetScrollSizes(MM_TEXT, CSize(180, 1000), CSize(100, 120), CSize(10, 25));
    ASSERT_TRUE(HasBar(WS_VSCROLL));
    ASSERT_FALSE(HasBar(WS_HSCROLL));
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200 - ::GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(At(5, 5), QColor(255, 0, 0));

    // The arrow at the bottom of the bar: one line down.
    POINT downArrow{client.right + 4, client.bottom - 4};
    t::Click(view->m_hWnd, downArrow);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 25));
    t::Click(view->m_hWnd, downArrow);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 50));
    // Logical y 50 is the second (blue) band, now at the top of the window.
    EXPECT_EQ(At(5, 2), QColor(0, 0, 255));

    // The trough below the thumb: one page down.
    t::Click(view->m_hWnd, POINT{client.right + 4, client.bottom - 24});
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 170));
    EXPECT_EQ(At(5, 2), QColor(0, 0, 255));   // y 170: band 3 (150..200)
    EXPECT_EQ(At(5, 35), QColor(255, 0, 0));  // y 205: band 4

    // The arrow at the top: one line back.
    t::Click(view->m_hWnd, POINT{client.right + 4, 4});
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 145));
}

TEST_F(ScrollViewTest, ThePositionStaysInsideTheTotal)
{
    view->SetScrollSizes(MM_TEXT, CSize(180, 1000));
    CRect client;
    view->GetClientRect(&client);
    struct Case {
        POINT to;
        CPoint expected;
    } cases[] = {
        {{0, 400}, {0, 400}},
        {{0, 5000}, {0, 1000 - client.Height()}},  // no further than the last page
        {{0, -20}, {0, 0}},
        {{50, 10}, {0, 10}},  // no horizontal bar, no horizontal scrolling
    };
    for (const Case& c : cases) {
        view->ScrollToPosition(c.to);
        EXPECT_EQ(view->GetScrollPosition(), c.expected) << c.to.x << "," << c.to.y;
    }
    // A smaller total moves the position back so that no empty space shows.
    view->ScrollToPosition(CPoint(0, 800));
    view->SetScrollSizes(MM_TEXT, CSize(180, 300));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 300 - client.Height()));
    // A total that fits scrolls back to the start and drops the bar.
    view->SetScrollSizes(MM_TEXT, CSize(180, 100));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    EXPECT_FALSE(HasBar(WS_VSCROLL));
}

TEST_F(ScrollViewTest, GrowingTheWindowDropsTheBarItNoLongerNeeds)
{
    view->SetScrollSizes(MM_TEXT, CSize(180, 300));
    view->ScrollToPosition(CPoint(0, 150));
    ASSERT_TRUE(HasBar(WS_VSCROLL));
    host.MoveWindow(20, 20, 200, 320);
    view->MoveWindow(0, 0, 200, 320);
    EXPECT_FALSE(HasBar(WS_VSCROLL));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    EXPECT_EQ(At(5, 5), QColor(255, 0, 0));
}

TEST_F(ScrollViewTest, OutsideTheTotalIsFilledWithTheBrush)
{
    class OutsideView : public BandView {
    public:
        void OnDraw(CDC* pDC) override
        {
            BandView::OnDraw(pDC);
            CBrush green(RGB(0, 255, 0));
            FillOutsideRect(pDC, &green);
        }
    };
    view->DestroyWindow();
    view = new OutsideView;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &host, 1));
    view->SetScrollSizes(MM_TEXT, CSize(120, 80));
    EXPECT_EQ(At(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(At(150, 10), QColor(0, 255, 0));  // right of the total
    EXPECT_EQ(At(10, 120), QColor(0, 255, 0));  // below it
}

}  // namespace

namespace {

TEST_F(ScrollViewTest, SizesInHundredthsOfAnInchScrollInPixels)
{
    // 96 pixels an inch: 1000 hundredths of an inch are 960 pixels.
    view->SetScrollSizes(MM_LOENGLISH, CSize(100, 1000));
    int mapMode = 0;
    SIZE total{}, page{}, line{};
    view->GetDeviceScrollSizes(mapMode, total, page, line);
    EXPECT_EQ(mapMode, MM_LOENGLISH);
    EXPECT_EQ(CSize(total), CSize(96, 960));
    EXPECT_EQ(CSize(page), CSize(9, 96));
    EXPECT_TRUE(HasBar(WS_VSCROLL));
    // The y axis runs upwards: a place below the top is negative.
    view->ScrollToPosition(CPoint(0, -200));
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 192));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, -200));
}

}  // namespace
