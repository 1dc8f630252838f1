// Scales follow the display context of the drawing they describe: major
// spacing never below 20 pixels, rulers and grids drawn where the rules
// say, nothing without a followed context.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "platform/ui/tests/uitest.h"
#include "uiparts/drawing/drawobjectscale.h"
#include "uiparts/tests/printers.h"

namespace {

// A memory picture to draw a scale into.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h)
    {
        dc.CreateCompatibleDC(nullptr);
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        bitmap.CreateCompatibleBitmap(&screen, w, h);
        ::ReleaseDC(nullptr, screen.Detach());
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    ~Canvas() { dc.SelectObject(old); }
    int Inked(int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                n += dc.GetPixel(x, y) != RGB(255, 255, 255);
        return n;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int width, height;
};

boost::intrusive_ptr<CDisplayContextTB> Followed(double scaleX)
{
    boost::intrusive_ptr<CDisplayContextTB> c(new CDisplayContextTB());
    c->SetAutoScrollX(0);
    c->SetAutoAdjustZoomY(0);
    c->SetZoomFactorBaseX(scaleX);
    c->SetSourceSize(1000, 100);
    c->SetViewSize(400, 100);
    c->SetViewPosition(CPoint(0, 0));
    return c;
}

class DrawScaleTest : public UiTest {};

TEST_F(DrawScaleTest, MajorSpacingNeverBelowTwentyPixels)
{
    CDrawObjectScale ruler(DRAWOBJ_SCALE_HORZ);
    ruler.GetDisplayContext()->SetZoomFactorBaseX(0.5);
    EXPECT_DOUBLE_EQ(ruler.GetSourceUnitSizeX(), 40);
    ruler.GetDisplayContext()->SetZoomFactorBaseX(100);
    EXPECT_DOUBLE_EQ(ruler.GetSourceUnitSizeX(), 1);
    ruler.SetUnitSourceSize(15, 1);
    EXPECT_DOUBLE_EQ(ruler.GetSourceUnitSizeX(), 15);
}

TEST_F(DrawScaleTest, RulerAndGridsDrawWhereTheRulesSay)
{
    CDrawObjectScale ruler(DRAWOBJ_SCALE_HORZ);
    Canvas blank(400, 30);
    ruler.Draw(&blank.dc);  // no followed context: nothing
    EXPECT_EQ(blank.Inked(0, 0, 400, 30), 0);

    ruler.SetScaleDisplayContext(Followed(2.0));
    ruler.GetDisplayContext()->SetViewSize(400, 30);
    Canvas top(400, 30);
    ruler.Draw(&top.dc);
    EXPECT_EQ(top.Inked(0, 0, 400, 1), 400);   // the border lines
    EXPECT_GT(top.Inked(0, 4, 400, 10), 20);   // ticks
    EXPECT_EQ(ruler.GetDisplayContext()->GetViewSize(), CSize(400, 30));  // its own size kept

    CDrawObjectScale lines(DRAWOBJ_SCALE_GRID_HORZ_LINES);
    lines.SetScaleDisplayContext(Followed(2.0));
    Canvas grid3(400, 100);
    lines.Draw(&grid3.dc);
    EXPECT_GT(grid3.Inked(0, 0, 400, 100), 0);
    // No line runs down: a column between two horizontal lines stays clean.
    int columnInk = 0;
    for (int y = 0; y < 100; ++y)
        columnInk += grid3.Inked(7, y, 8, y + 1);
    CDrawObjectScale both(DRAWOBJ_SCALE_GRID);
    both.SetScaleDisplayContext(Followed(2.0));
    Canvas grid2(400, 100);
    both.Draw(&grid2.dc);
    EXPECT_GT(grid2.Inked(0, 0, 400, 100), grid3.Inked(0, 0, 400, 100));
    EXPECT_LT(columnInk, 100);
    EXPECT_GT(both.GetTextFromViewPoint(CPoint(40, 10)).Find(L", "), 0);
    EXPECT_EQ(ruler.GetTextFromViewPoint(CPoint(40, 10)), CString(L"20.00"));  // 40 px at 2 px per unit
}

}  // namespace
