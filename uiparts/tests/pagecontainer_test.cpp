// The flat page containers: caption sizes, the chevron that follows the
// page's state as the user clicks, left-icon tinting, narrow captions and
// the scroll-position thumb.
#include <QImage>

#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/controls/qorpagecontainer.h"
#include "uiparts/look/qorcolors.h"

namespace {

namespace t = platform::ui::testing;

class PageContainerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 220, 300), nullptr, 0);
    }
    void TearDown() override
    {
        if (container.GetSafeHwnd())
            container.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    HWND MakePage()
    {
        auto* page = new CWnd;
        page->CreateEx(0, AfxRegisterWndClass(0), L"page", WS_CHILD, CRect(0, 0, 100, 60), &host, 0);
        pages.emplace_back(page);
        return page->GetSafeHwnd();
    }
    void Create(int width)
    {
        ASSERT_TRUE(container.Create(&host, CRect(0, 0, width, 300)));
    }

    // The grey pixels of the chevron in the square at the caption's right end.
    struct Chevron {
        int count = 0;
        int middleTop = -1;  // topmost grey row in the middle column
        int edgeTop = -1;    // topmost grey row in the leftmost grey column
    };
    Chevron FindChevron(const QImage& image, const CRect& caption)
    {
        Chevron c;
        const int square = caption.Height();
        const int x0 = caption.right - square;
        int leftmost = 1 << 30;
        for (int y = caption.top; y < caption.bottom; ++y)
            for (int x = std::max(0, x0); x < caption.right; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0x808080) {
                    ++c.count;
                    leftmost = std::min(leftmost, x);
                }
        if (!c.count)
            return c;
        const int middle = leftmost + 4;  // the strokes meet four columns right of their start
        for (int y = caption.top; y < caption.bottom && (c.middleTop < 0 || c.edgeTop < 0); ++y) {
            if (c.middleTop < 0 && (image.pixel(middle, y) & 0xFFFFFF) == 0x808080)
                c.middleTop = y;
            if (c.edgeTop < 0 && (image.pixel(leftmost, y) & 0xFFFFFF) == 0x808080)
                c.edgeTop = y;
        }
        return c;
    }

    CWnd host;
    CQorPageContainer container;
    std::vector<std::unique_ptr<CWnd>> pages;
};

TEST_F(PageContainerTest, CaptionsAreThirtyHighAndTheChevronFollowsClicks)
{
    Create(220);
    auto* first = container.PageInsert(MakePage(), L"");  // no text: still a full caption
    auto* second = container.PageInsert(MakePage(), L"Second");
    ASSERT_TRUE(first && second);
    container.UpdatePageContainerWnd();
    EXPECT_EQ(first->CaptionRectGet().Height(), CCustomDrawnPageContainer::kMinCaptionHeight);
    EXPECT_EQ(second->CaptionRectGet().Height(), CCustomDrawnPageContainer::kMinCaptionHeight);
    EXPECT_EQ(second->CaptionRectGet().top, 30) << "pages have no border or gap";

    QImage image = t::Grab(container.GetSafeHwnd());
    Chevron c = FindChevron(image, first->CaptionRectGet());
    ASSERT_GT(c.count, 0) << "a collapsed page shows its chevron";
    EXPECT_GT(c.middleTop, c.edgeTop) << "collapsed: the chevron points down";

    t::Click(container.GetSafeHwnd(), CPoint(40, 15));
    ASSERT_TRUE(first->IsExpanded());
    EXPECT_TRUE(::IsWindowVisible(first->GetSafePageHwnd()));
    image = t::Grab(container.GetSafeHwnd());
    c = FindChevron(image, first->CaptionRectGet());
    ASSERT_GT(c.count, 0);
    EXPECT_LT(c.middleTop, c.edgeTop) << "expanded: the chevron points up";
    EXPECT_EQ(second->CaptionRectGet().top, first->ItemRectGet().bottom);

    // A background pixel below the last page is the theme's face colour.
    const QRgb below = image.pixel(100, 290);
    const COLORREF face = QorGetSysColor(QPC_CAPTION_BACKGROUND);
    EXPECT_EQ(qRed(below), GetRValue(face));
    EXPECT_EQ(qBlue(below), GetBValue(face));

    EXPECT_EQ(container.OnPageContainerQueryTextColor(nullptr), RGB(255, 255, 255));
    EXPECT_EQ(container.OnPageContainerQueryTextColor(first), QorGetSysColor(QPC_CAPTION_TEXT_HIGHLIGHT));
    EXPECT_EQ(container.OnPageContainerQueryTextColor(second), QorGetSysColor(QPC_CAPTION_TEXT));
}

TEST_F(PageContainerTest, NarrowCaptionHasNoChevron)
{
    Create(29);  // narrower than the 30-pixel square
    auto* page = container.PageInsert(MakePage(), L"Text");
    container.UpdatePageContainerWnd();
    EXPECT_EQ(FindChevron(t::Grab(container.GetSafeHwnd()), page->CaptionRectGet()).count, 0);
}

TEST_F(PageContainerTest, LeftIconIsTintedWhileCollapsed)
{
    Create(220);
    auto* page = container.PageInsert(MakePage(), L"Icon");
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(10042));  // the green rising-trend arrow, 32 x 32
    page->IconGetRef().AssignFromHBITMAP(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    container.UpdatePageContainerWnd();
    auto greens = [&] {
        const QImage image = t::Grab(container.GetSafeHwnd());
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == 0x00A000;
        return n;
    };
    EXPECT_EQ(greens(), 0) << "collapsed: painted in the caption colour";
    container.PageExpand(0, true);
    EXPECT_GT(greens(), 20) << "expanded: painted in its own colours";
}

TEST_F(PageContainerTest, ScrollThumbGeometry)
{
    Create(220);
    const CRect area(0, 0, 8, 100);
    struct Case {
        LONG pos, range;
        CRect expected;
    } cases[] = {
        {0, 0, CRect(1, 1, 7, 99)},       // nothing to scroll: the whole inner strip
        {0, 1000, CRect(1, 1, 7, 11)},    // a huge range: the 10-pixel minimum at the start
        {1000, 1000, CRect(1, 91, 7, 99)},  // at the end: held inside the strip
        {50, 100, CRect(1, 26, 7, 76)},   // half a page more than the strip: half as long, halfway
    };
    for (const Case& c : cases)
        EXPECT_EQ(container.ScrollPosThumbRect(area, c.pos, c.range), c.expected) << c.pos << "/" << c.range;

    // Laid out horizontally the thumb runs along the width.
    container.ModifyPageContainerStyle(0, __EPCWS_HORIZONTAL);
    EXPECT_EQ(container.ScrollPosThumbRect(CRect(0, 0, 100, 8), 0, 1000), CRect(1, 1, 11, 7));
}

}  // namespace
