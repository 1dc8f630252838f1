// Turning bitmaps: a quarter turn clockwise is exact (the top row becomes the
// right-hand column), a half turn swaps corners, and at 45 degrees the
// corners of the larger result stay white.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/tests/uitest.h"
#include "uiparts/splitters/rotatebitmap.h"

namespace {

HBITMAP Make(int w, int h, const std::vector<DWORD>& pixels) { return ::CreateBitmap(w, h, 1, 32, pixels.data()); }

std::vector<DWORD> Read(HBITMAP bitmap, int& w, int& h)
{
    BITMAP bm{};
    ::GetObject(bitmap, sizeof bm, &bm);
    w = bm.bmWidth;
    h = bm.bmHeight;
    std::vector<DWORD> out(static_cast<size_t>(w) * h);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::GetDIBits(dc, bitmap, 0, h, out.data(), &info, DIB_RGB_COLORS);
    ::DeleteDC(dc);
    for (DWORD& p : out)
        p &= 0xFFFFFF;
    return out;
}

TEST(RotateBitmap, QuarterAndHalfTurnsAreExact)
{
    // 3 x 2:  A B C
    //         D E F
    const DWORD A = 0x100000, B = 0x200000, C = 0x300000, D = 0x000010, E = 0x000020, F = 0x000030;
    HBITMAP source = Make(3, 2, {A, B, C, D, E, F});
    HBITMAP turned = RotateBitmap(source, -90);
    int w = 0, h = 0;
    EXPECT_EQ(Read(turned, w, h), (std::vector<DWORD>{D, A, E, B, F, C}));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    HBITMAP half = RotateBitmap(source, 180);
    EXPECT_EQ(Read(half, w, h), (std::vector<DWORD>{F, E, D, C, B, A}));
    HBITMAP left = RotateBitmap(source, 90);
    EXPECT_EQ(Read(left, w, h), (std::vector<DWORD>{C, F, B, E, A, D}));
    ::DeleteObject(turned);
    ::DeleteObject(half);
    ::DeleteObject(left);
    ::DeleteObject(source);
}

TEST(RotateBitmap, FortyFiveDegreesGrowsAndLeavesTheCornersWhite)
{
    std::vector<DWORD> black(16, 0);
    HBITMAP source = Make(4, 4, black);
    HBITMAP turned = RotateBitmap(source, 45);
    int w = 0, h = 0;
    const std::vector<DWORD> pixels = Read(turned, w, h);
    EXPECT_EQ(w, 6);  // 4 * sqrt(2) = 5.66 -> 6
    EXPECT_EQ(h, 6);
    EXPECT_EQ(pixels[0], 0xFFFFFFu) << "a corner nothing covers";
    EXPECT_EQ(pixels[static_cast<size_t>(3) * w + 3], 0u) << "the middle is fully covered";
    const DWORD edge = pixels[static_cast<size_t>(3) * w + 0] & 0xFF;
    EXPECT_GT(edge, 0u) << "a partly covered pixel is blended with white";
    EXPECT_LT(edge, 255u);
    ::DeleteObject(turned);
    ::DeleteObject(source);
    EXPECT_EQ(RotateBitmap(nullptr, 10), nullptr);
}

}  // namespace
