// Drop-target handlers and rendering an image-list image into a bitmap.
#include <gtest/gtest.h>

#include "platform/ui/richedit.h"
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

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    const COLORREF c = dc.GetPixel(x, y);
    ::SelectObject(dc.GetSafeHdc(), old);
    return c;
}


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

    HBITMAP magenta = GetImage(list, 0, RGB(255, 0, 255));
    ASSERT_NE(magenta, nullptr);
    EXPECT_EQ(PixelOf(magenta, 2, 2), RGB(255, 0, 255));
    EXPECT_EQ(PixelOf(magenta, 12, 2), RGB(0, 0, 255));
    HBITMAP window = GetImage(list, 0, static_cast<DWORD>(-1));
    EXPECT_EQ(PixelOf(window, 2, 2), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetImage(list, 5, 0), nullptr);
    ::DeleteObject(magenta);
    ::DeleteObject(window);
}

// A w x h bitmap of one colour.
HBITMAP SolidBitmap(int w, int h, COLORREF colour)
{
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen.GetSafeHdc(), w, h);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), bitmap);
    mem.FillSolidRect(0, 0, w, h, colour);
    ::SelectObject(mem.GetSafeHdc(), old);
    ::ReleaseDC(nullptr, screen.Detach());
    return bitmap;
}

TEST_F(DragDropTest, ImageDataObjectHandsOutIndependentCopies)
{
    HBITMAP original = SolidBitmap(6, 4, RGB(200, 30, 40));
    IDataObject* data = nullptr;
    ASSERT_EQ((new CQorImageDataObject)->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    IUnknown* other = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    FORMATETC format;
    format.cfFormat = CF_BITMAP;
    format.tymed = TYMED_GDI;
    STGMEDIUM medium;
    medium.tymed = TYMED_GDI;
    medium.hBitmap = original;
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
    STGMEDIUM copy;
    ASSERT_EQ(data->GetData(&format, &copy), S_OK);
    EXPECT_EQ(copy.tymed, TYMED_GDI);
    EXPECT_NE(copy.hBitmap, original);
    ::DeleteObject(original);
    EXPECT_EQ(PixelOf(copy.hBitmap, 5, 3), RGB(200, 30, 40)) << "the copy outlives the bitmap it was made from";
    ::ReleaseStgMedium(&copy);
    EXPECT_EQ(data->QueryGetData(&format), E_NOTIMPL);
    EXPECT_EQ(data->Release(), 0u);
}

TEST_F(DragDropTest, InsertBitmapPutsAPictureAtTheSelection)
{
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &host, 5));
    edit.SetWindowText(L"abc");
    IRichEditOle* ole = edit.GetIRichEditOle();
    ASSERT_NE(ole, nullptr);
    HBITMAP bitmap = SolidBitmap(8, 6, RGB(10, 120, 230));

    CQorImageDataObject::InsertBitmap(nullptr, bitmap);
    CQorImageDataObject::InsertBitmap(ole, nullptr);
    EXPECT_EQ(ole->GetObjectCount(), 0) << "a null argument changes nothing";

    edit.SetSel(2, 2);
    CQorImageDataObject::InsertBitmap(ole, bitmap);
    EXPECT_EQ(ole->GetObjectCount(), 1);
    EXPECT_EQ(edit.GetTextLength(), 4) << "a picture is one character";
    CString text;
    edit.GetTextRange(0, 4, text);
    EXPECT_EQ(text.Left(2), CString(L"ab"));
    EXPECT_EQ(text.Right(1), CString(L"c"));
    EXPECT_EQ(text[2], wchar_t(0xFFFC));

    ::DeleteObject(bitmap);  // the caller's; the picture is the control's own copy
    HBITMAP shown = ole->GetPicture(0);
    ASSERT_NE(shown, nullptr);
    BITMAP info{};
    ::GetObjectW(shown, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 6);
    EXPECT_EQ(PixelOf(shown, 3, 3), RGB(10, 120, 230));
    ::DeleteObject(shown);
    EXPECT_EQ(ole->GetPicture(1), nullptr);
    ole->Release();
    edit.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
