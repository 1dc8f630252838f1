// Source-space geometry and the display context's zoom, scroll and
// mapping rules.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "uiparts/drawing/displaycontext.h"
#include "uiparts/tests/printers.h"

namespace {

TEST(DoubleRect, IntersectUnionContainsAndRounding)
{
    CDoubleRect r(1, 2, 3, 4);
    EXPECT_EQ(r.IntersectRect(CDoubleRect(0, 0, 10, 10), CDoubleRect(10, 5, 20, 20)), 1);
    EXPECT_EQ(CRect(r), CRect(10, 5, 10, 10));
    const CDoubleRect before = r;
    EXPECT_EQ(r.IntersectRect(CDoubleRect(0, 0, 10, 10), CDoubleRect(11, 0, 20, 10)), 0);
    EXPECT_EQ(CRect(r), CRect(before));
    EXPECT_EQ(r.UnionRect(CDoubleRect(5, 5, 0, 0), CDoubleRect(7, 1, 8, 2)), 1);
    EXPECT_EQ(CRect(r), CRect(0, 0, 8, 5));
    EXPECT_EQ(CDoubleRect(10, 10, 0, 0).PtInRect(CDoublePoint(10, 0)), 1);
    EXPECT_EQ(CDoubleRect(0, 0, 10, 10).PtInRect(CDoublePoint(10.01, 0)), 0);
    EXPECT_EQ(CRect(CDoubleRect(-0.7, 0.49, 2.5, 3.5)), CRect(0, 0, 3, 4));
}

TEST(DisplayContext, AutoAdjustedBaseAndViewPosition)
{
    CDisplayContext c;
    c.SetAutoScrollX(0);
    c.SetSourceSize(100, 50);
    c.SetViewSize(200, 100);
    EXPECT_NEAR(c.GetZoomFactorBaseY(), 100.0 / 1.2 / 50.0, 1e-9);
    EXPECT_DOUBLE_EQ(c.GetPatternSizeX(), 100);
    EXPECT_NEAR(c.GetPatternSizeY(), 83.333, 0.001);
    EXPECT_EQ(c.GetViewPosition().x, -99);
    c.SetStickLeft(1);
    c.SetViewSize(200, 100);
    EXPECT_EQ(c.GetViewPosition().x, 0);
}

TEST(DisplayContext, ZoomLimitsAndSteps)
{
    CDisplayContext c;
    EXPECT_EQ(c.SetZoomFactorX(100), 1);
    EXPECT_DOUBLE_EQ(c.GetZoomFactorX(), 50);
    c.SetZoomFactorX(0.001);
    EXPECT_DOUBLE_EQ(c.GetZoomFactorX(), 0.02);
    c.SetZoomFactorX(50);
    EXPECT_EQ(c.IncrementZoom(DISPCTX_ZOOM_HORZ), 1);
    EXPECT_DOUBLE_EQ(c.GetZoomFactorX(), 50);
    EXPECT_EQ(c.IncrementZoom(0), 0);
    c.SetZoomFactorY(1);
    c.IncrementZoom(DISPCTX_ZOOM_VERT);
    EXPECT_DOUBLE_EQ(c.GetZoomFactorY(), 1.2);
    c.DecrementZoom(DISPCTX_ZOOM_VERT);
    EXPECT_DOUBLE_EQ(c.GetZoomFactorY(), 1.0);

    CDisplayContext b;
    b.SetZoomFactorBaseX(1.00001);
    EXPECT_DOUBLE_EQ(b.GetZoomFactorBaseX(), 1.0);
    b.SetZoomFactorBaseX(1.00002);
    EXPECT_DOUBLE_EQ(b.GetZoomFactorBaseX(), 1.0);
    b.SetZoomFactorBaseX(1.00003);
    EXPECT_DOUBLE_EQ(b.GetZoomFactorBaseX(), 1.00003);
}

TEST(DisplayContext, OrientationsAndTransforms)
{
    CDisplayContext up;
    up.SetAutoAdjustZoomY(0);
    up.SetZoomFactorY(2);
    up.SetViewSize(100, 10);
    up.SetSourceSize(10, 100);
    const int y0 = up.GetViewPosition().y;
    CDisplayContext probe(up);
    // Growth of 10 at scale 2 moves the position by 20 before the adjustment.
    probe.SetViewPosition(CPoint(probe.GetViewPosition().x, 50));
    probe.SetSourceSize(10, 110);
    EXPECT_EQ(probe.GetViewPosition().y, 70);
    (void)y0;

    CDisplayContextTB tb;
    tb.SetAutoAdjustZoomY(0);
    tb.SetZoomFactorY(2);
    tb.SetViewSize(100, 10);
    tb.SetSourceSize(10, 100);
    tb.SetViewPosition(CPoint(tb.GetViewPosition().x, 50));
    tb.SetSourceSize(10, 110);
    EXPECT_EQ(tb.GetViewPosition().y, 50);
    EXPECT_DOUBLE_EQ(tb.SourceToViewY(30), 30 * 2 - 50);
    EXPECT_DOUBLE_EQ(tb.ViewToSourceY(10), (50 + 10) / 2.0);

    CDisplayContext zero;
    zero.SetZoomFactorBaseX(0.0001);
    zero.SetZoomFactorX(0.02);
    CDisplayContext flat(zero);
    EXPECT_NEAR(flat.ViewToSourceSizeX(5), 5 / (0.0001 * 0.02), 1e-3);

    CDisplayContext c;
    c.SetAutoScrollX(0);
    c.SetSourceOffset(100, 0);
    c.SetViewSize(50, 50);
    EXPECT_DOUBLE_EQ(c.SourceToViewX(110), 10 - c.GetViewPosition().x);
    EXPECT_DOUBLE_EQ(c.ViewToSourceX(c.SourceToViewX(123.5)), 123.5);
}

TEST(DisplayContext, SettingsRoundTrip)
{
    CDisplayContext c;
    c.SetAutoAdjustZoomY(0);
    c.SetZoomFactorBaseY(3);
    c.SetZoomFactorX(2.5);
    c.SetAutoScrollX(0);
    boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(0, L"View"));
    c.SaveSettings(bag);
    EXPECT_EQ(bag->GetNrProperties(), 7);
    CDisplayContext d;
    d.LoadSettings(bag);
    EXPECT_DOUBLE_EQ(d.GetZoomFactorX(), 2.5);
    EXPECT_DOUBLE_EQ(d.GetZoomFactorBaseY(), 3);
    EXPECT_DOUBLE_EQ(d.GetScaleY(), 3);
    EXPECT_EQ(d.GetAutoAdjustZoomY(), 0);
    EXPECT_EQ(d.GetAutoScrollX(), 0);
}

}  // namespace
