// Drop-target handlers and rendering an image-list image into a bitmap.
#include <gtest/gtest.h>

#include "platform/ui/tests/uitest.h"
#include "uiparts/drawing/qordragdrop.h"

namespace {

class DropOnly : public CQorDragDrop
{
public:
    BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint point) override
    {
        dropped = point;
        return TRUE;
    }
    CPoint dropped{-1, -1};
};

class DragDropTest : public UiTest {};

TEST_F(DragDropTest, AHandlerThatOverridesOnlyOnDropGetsTheDrop)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"Target", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    DropOnly handler;
    EXPECT_FALSE(handler.IsRegistered());
    ASSERT_TRUE(handler.Register(&window));
    EXPECT_TRUE(handler.IsRegistered());
    // The framework's order: OnDropEx first; -1 sends it to OnDrop.
    EXPECT_EQ(handler.OnDragEnter(nullptr, 0, CPoint(1, 1)), DROPEFFECT_NONE);
    EXPECT_EQ(handler.OnDropEx(nullptr, DROPEFFECT_COPY, DROPEFFECT_COPY, CPoint(3, 4)), static_cast<DROPEFFECT>(-1));
    EXPECT_TRUE(handler.OnDrop(nullptr, DROPEFFECT_COPY, CPoint(3, 4)));
    EXPECT_EQ(handler.dropped, CPoint(3, 4));
    handler.Revoke();
    EXPECT_TRUE(handler.IsRegistered());  // the handler stays set
    window.DestroyWindow();
}

TEST_F(DragDropTest, GetImageFillsTransparentPixelsWithTheBackground)
{
    // A 16 x 16 image whose left half is the mask colour (transparent).
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CBitmap picture;
    picture.CreateCompatibleBitmap(&screen, 16, 16);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* old = mem.SelectObject(&picture);
    mem.FillSolidRect(0, 0, 8, 16, RGB(0, 255, 0));
    mem.FillSolidRect(8, 0, 8, 16, RGB(0, 0, 255));
    mem.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    ASSERT_EQ(list.Add(&picture, RGB(0, 255, 0)), 0);

    auto pixelOf = [](HBITMAP bitmap, int x, int y) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), bitmap);
        const COLORREF c = dc.GetPixel(x, y);
        ::SelectObject(dc.GetSafeHdc(), previous);
        return c;
    };
    HBITMAP magenta = GetImage(list, 0, RGB(255, 0, 255));
    ASSERT_NE(magenta, nullptr);
    EXPECT_EQ(pixelOf(magenta, 2, 2), RGB(255, 0, 255));
    EXPECT_EQ(pixelOf(magenta, 12, 2), RGB(0, 0, 255));
    HBITMAP window = GetImage(list, 0, static_cast<DWORD>(-1));
    EXPECT_EQ(pixelOf(window, 2, 2), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetImage(list, 5, 0), nullptr);
    ::DeleteObject(magenta);
    ::DeleteObject(window);
}

}  // namespace
