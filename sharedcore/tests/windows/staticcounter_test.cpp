// The seven-segment counter: float mode from the format, padding, the bar's
// height floor and its switch-off by the time displays, clicks stepping and
// drags sliding within the range, and the lit segments of a digit.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/staticcounter.h"

namespace {

namespace t = platform::ui::testing;

class CounterTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120), nullptr, 0));
        ASSERT_TRUE(counter.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 300, 100), &host, 5));
    }
    void TearDown() override
    {
        counter.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd host;
    CStaticCounter counter;
};

TEST_F(CounterTest, FormatsPaddingAndTheBar)
{
    counter.SetFormatString(L"%.2f");
    EXPECT_TRUE(counter.IsFloatingPoint());
    counter.SetFormatString(L"f%d");
    EXPECT_FALSE(counter.IsFloatingPoint()) << "an f in first place is no float format";
    counter.SetBarHeight(3);
    EXPECT_EQ(counter.GetBarHeight(), 6);
    counter.Display(L"42");
    counter.SetBlankPadding(5);
    EXPECT_EQ(counter.PaddedText(), CString(L"   42"));
    counter.DisplayTime(5, 4, 3, 1, L"%D %H:%M:%S");
    EXPECT_EQ(counter.GetText(), CString(L"1 03:04:05"));
    EXPECT_FALSE(counter.GetDraw3DBar());
    EXPECT_EQ(CStaticCounter::SegmentMask(L'1'), 0x60);
    EXPECT_EQ(CStaticCounter::SegmentMask(L'x'), 0);
}

TEST_F(CounterTest, ClicksStepAndDragsSlideWithinTheRange)
{
    counter.SetFormatString(L"%d");
    counter.SetPos(50, true, 0, 100);
    t::Click(counter.m_hWnd, POINT{100, 40});
    EXPECT_EQ(counter.GetPos(), 49.0f);
    EXPECT_EQ(counter.GetText(), CString(L"49"));
    t::Drag(counter.m_hWnd, POINT{100, 40}, POINT{190, 40});
    EXPECT_EQ(counter.GetPos(), 100.0f) << "stops at the maximum";
    EXPECT_EQ(counter.GetText(), CString(L"100"));
    counter.SetFormatString(L"%.2f");
    counter.SetPos(1.5f, true, 0, 2);
    t::RightClick(counter.m_hWnd, POINT{100, 40});
    EXPECT_NEAR(counter.GetPos(), 1.51f, 1e-4);
}

TEST_F(CounterTest, ADigitLightsOnlyItsSegments)
{
    counter.SetDraw3DBar(false);
    counter.SetDrawFaded(false);
    counter.Display(L"1");
    const QImage image = t::Grab(counter.m_hWnd);
    // h = 100: s = 6, L = 35. The upper right segment runs at x = L + s.
    const QColor lit = image.pixelColor(35 + 6, 30);
    const QColor top = image.pixelColor(20, 6);
    EXPECT_EQ(lit.rgb() & 0xFFFFFF, 0x64FF64u);
    EXPECT_EQ(top.rgb() & 0xFFFFFF, 0x000000u) << "the top segment of 1 stays dark";
}

}  // namespace
