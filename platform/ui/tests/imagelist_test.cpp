// Image lists: images split from strips, transparency from a mask colour or
// a mask bitmap, what drawing styles do, image info and removal.
#include "uitest.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

class Canvas {
public:
    Canvas(int w, int h, COLORREF fill = kWhite)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~Canvas() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// A strip of two 4 x 4 images: red with a magenta top-left pixel, then blue.
void PaintStrip(Canvas& c)
{
    c.dc.FillSolidRect(0, 0, 4, 4, kRed);
    c.dc.SetPixel(0, 0, kMagenta);
    c.dc.FillSolidRect(4, 0, 4, 4, kBlue);
}

using ImageListTest = UiTest;

TEST_F(ImageListTest, AMaskColourMakesPixelsTransparent)
{
    Canvas strip(8, 4);
    PaintStrip(strip);
    strip.dc.SelectObject(strip.old);  // a bitmap is added while no DC holds it

    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
    EXPECT_EQ(list.GetBkColor(), CLR_NONE);
    EXPECT_EQ(list.Add(&strip.bitmap, kMagenta), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    strip.dc.SelectObject(&strip.bitmap);

    Canvas out(20, 10);
    ASSERT_TRUE(list.Draw(&out.dc, 0, CPoint(2, 2), ILD_NORMAL));
    ASSERT_TRUE(list.Draw(&out.dc, 1, CPoint(10, 2), ILD_NORMAL));
    EXPECT_EQ(out.dc.GetPixel(2, 2), kWhite);  // the masked pixel shows what was there
    EXPECT_EQ(out.dc.GetPixel(3, 2), kRed);
    EXPECT_EQ(out.dc.GetPixel(5, 5), kRed);
    EXPECT_EQ(out.dc.GetPixel(6, 6), kWhite);  // outside the image
    EXPECT_EQ(out.dc.GetPixel(10, 2), kBlue);

    // ILD_MASK draws the mask: black where the image is, white where it is not.
    ASSERT_TRUE(list.Draw(&out.dc, 0, CPoint(14, 2), ILD_MASK));
    EXPECT_EQ(out.dc.GetPixel(14, 2), kWhite);
    EXPECT_EQ(out.dc.GetPixel(15, 2), kBlack);

    // A background colour fills under transparent pixels unless ILD_TRANSPARENT.
    EXPECT_EQ(list.SetBkColor(kGreen), CLR_NONE);
    Canvas again(10, 10);
    list.Draw(&again.dc, 0, CPoint(0, 0), ILD_NORMAL);
    list.Draw(&again.dc, 0, CPoint(5, 5), ILD_TRANSPARENT);
    EXPECT_EQ(again.dc.GetPixel(0, 0), kGreen);
    EXPECT_EQ(again.dc.GetPixel(5, 5), kWhite);

    // Drawing a missing image fails and draws nothing.
    EXPECT_FALSE(list.Draw(&again.dc, 2, CPoint(0, 0), ILD_NORMAL));
}

TEST_F(ImageListTest, AMaskBitmapHidesItsSetBits)
{
    Canvas strip(8, 4);
    PaintStrip(strip);
    CBitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(8, 4, 1, 1, nullptr));
    {
        CDC mdc;
        mdc.CreateCompatibleDC(nullptr);
        CBitmap* old = mdc.SelectObject(&mask);
        mdc.FillSolidRect(0, 0, 8, 4, kBlack);
        mdc.FillSolidRect(4, 0, 2, 4, kWhite);  // the left half of image 1 is hidden
        mdc.SelectObject(old);
    }
    strip.dc.SelectObject(strip.old);
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 0));
    EXPECT_EQ(list.Add(&strip.bitmap, &mask), 0);
    strip.dc.SelectObject(&strip.bitmap);

    Canvas out(10, 10);
    list.Draw(&out.dc, 1, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(out.dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(out.dc.GetPixel(1, 3), kWhite);
    EXPECT_EQ(out.dc.GetPixel(2, 0), kBlue);
    EXPECT_EQ(out.dc.GetPixel(3, 3), kBlue);
}

TEST_F(ImageListTest, ImageInfoRemovalAndIcons)
{
    Canvas strip(8, 4);
    PaintStrip(strip);
    strip.dc.SelectObject(strip.old);
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
    list.Add(&strip.bitmap, kMagenta);

    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(1, &info));
    EXPECT_EQ(info.rcImage.left, 4);
    EXPECT_EQ(info.rcImage.right, 8);
    EXPECT_EQ(info.rcImage.bottom, 4);
    EXPECT_NE(info.hbmImage, nullptr);
    EXPECT_NE(info.hbmMask, nullptr);
    EXPECT_FALSE(list.GetImageInfo(2, &info));

    // An icon taken out and added back is the same picture.
    HICON icon = list.ExtractIcon(0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(list.Add(icon), 2);
    ::DestroyIcon(icon);

    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 2);
    Canvas out(10, 10);
    list.Draw(&out.dc, 0, CPoint(0, 0), ILD_NORMAL);  // image 1 moved up
    EXPECT_EQ(out.dc.GetPixel(0, 0), kBlue);
    list.Draw(&out.dc, 1, CPoint(5, 5), ILD_NORMAL);  // the icon kept its transparency
    EXPECT_EQ(out.dc.GetPixel(5, 5), kWhite);
    EXPECT_EQ(out.dc.GetPixel(6, 5), kRed);

    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_FALSE(list.Remove(0));
}

TEST_F(ImageListTest, BitmapResourcesLoadSplitWithTheirCornerAsMask)
{
    // 8 x 2: image 0 is grey with a green corner pixel; image 1 is all red.
    const DWORD g = 0xFF00FF00, k = 0xFF808080, r = 0xFFFF0000;
    static const DWORD pixels[] = {g, k, k, k, r, r, r, r,  //
                                   k, k, k, k, r, r, r, r};
    HINSTANCE module = platform::ui::RegisterResourceModule("imagelist-test");
    platform::ui::RegisterBitmap(module, platform::ui::BitmapResource{4711, 8, 2, pixels});

    CImageList list;
    ASSERT_TRUE(list.Create(4711, 4, 0, CLR_DEFAULT));
    EXPECT_EQ(list.GetImageCount(), 2);
    Canvas out(10, 4);
    list.Draw(&out.dc, 0, CPoint(0, 0), ILD_NORMAL);
    list.Draw(&out.dc, 1, CPoint(5, 0), ILD_NORMAL);
    EXPECT_EQ(out.dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(out.dc.GetPixel(1, 0), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(out.dc.GetPixel(5, 0), kRed);
    EXPECT_FALSE(CImageList().Create(4712, 4, 0, CLR_DEFAULT));
}

}  // namespace
