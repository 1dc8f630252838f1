// Theme backgrounds, and the themed frame's re-layout and repaint after a
// theme change.
#include <QImage>

#include "platform/ui/profuis.h"
#include "platform/ui/tests/uitest.h"
#include "uiframe/frame/qorbackground.h"
#include "uiframe/frame/qorncwframewnd.h"
#include "uiparts/look/qorthemes.h"

namespace t = platform::ui::testing;

namespace {

class BackgroundTest : public UiTest {
protected:
    void TearDown() override
    {
        g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000));
        UiTest::TearDown();
    }
};

// A child that erases through the theme background, with a rectangle or none.
class ErasingChild : public CWnd {
public:
    bool withRect = false;
    int erased = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND) {
            ++erased;
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            CRect half;
            GetClientRect(&half);
            half.bottom /= 2;
            if (_QorProfUIs_PaintBackground(this, dc, withRect ? &half : nullptr))
                return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST_F(BackgroundTest, ANullRectanglePaintsTheClientAreaInTheThemeColours)
{
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000)));
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, L"AfxWnd", L"Host", WS_POPUP | WS_VISIBLE, 10, 10, 200, 120, nullptr, nullptr));
    ErasingChild child;
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 120), &host, 1));
    child.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    t::ProcessEvents();
    ASSERT_GT(child.erased, 0);
    COLORREF top = 0, bottom = 0;
    uiframe::ThemeBackgroundColors(top, bottom);
    EXPECT_EQ(top, bottom) << "the native theme is flat";
    QImage img = t::Grab(child.m_hWnd);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(5, 5), ToQColor(bottom));
    EXPECT_EQ(img.pixelColor(195, 115), ToQColor(bottom)) << "the whole client area";

    // An Office 2007 theme runs lighter at the top; a rectangle limits the paint.
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_LunaBlue)));
    uiframe::ThemeBackgroundColors(top, bottom);
    EXPECT_NE(top, bottom);
    child.withRect = true;
    child.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    t::ProcessEvents();
    img = t::Grab(child.m_hWnd);
    const QColor high = img.pixelColor(100, 1), low = img.pixelColor(100, 58);
    EXPECT_GT(high.lightness(), low.lightness());
    EXPECT_NE(img.pixelColor(100, 100), low) << "below the rectangle nothing of the theme was painted";
    child.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(BackgroundTest, BadArgumentsPaintNothing)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, L"AfxWnd", L"Host", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CClientDC dc(&host);
    CRect empty(5, 5, 5, 20);
    EXPECT_FALSE(_QorProfUIs_PaintBackground(nullptr, &dc, nullptr));
    EXPECT_FALSE(_QorProfUIs_PaintBackground(&host, nullptr, nullptr));
    EXPECT_FALSE(_QorProfUIs_PaintThemeBackground(&host, &dc, nullptr));
    EXPECT_FALSE(_QorProfUIs_PaintThemeBackground(&host, &dc, &empty));
    EXPECT_TRUE(_QorProfUIs_PaintBackground(&host, &dc, nullptr));
    host.DestroyWindow();
}

}  // namespace
