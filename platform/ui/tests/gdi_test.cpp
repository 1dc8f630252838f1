// GDI's rules probed pixel by pixel on memory DCs: exclusive right and
// bottom edges, LineTo without its end pixel, COLORREF byte order, selected
// objects and saved states, raster operations, blits and text measuring.
#include <string>
#include <vector>

#include "uitest.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 40 x 30 white memory DC.
class Canvas {
public:
    Canvas(int w = 40, int h = 30)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    ~Canvas() { dc.SelectObject(old); }
    // The pixels of row y from x0 to x1 inclusive, 'x' for `ink`, '.' otherwise.
    std::string Row(int y, int x0, int x1, COLORREF ink) const
    {
        std::string s;
        for (int x = x0; x <= x1; ++x)
            s += dc.GetPixel(x, y) == ink ? 'x' : '.';
        return s;
    }
    std::string Column(int x, int y0, int y1, COLORREF ink) const
    {
        std::string s;
        for (int y = y0; y <= y1; ++y)
            s += dc.GetPixel(x, y) == ink ? 'x' : '.';
        return s;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

using GdiTest = UiTest;

TEST_F(GdiTest, ColorRefIsBlueGreenRed)
{
    Canvas c;
    c.dc.SetPixel(1, 1, RGB(10, 20, 30));
    COLORREF px = c.dc.GetPixel(1, 1);
    EXPECT_EQ(px, 0x001E140Au);
    EXPECT_EQ(GetRValue(px), 10);
    EXPECT_EQ(GetBValue(px), 30);
}

TEST_F(GdiTest, FilledAreasExcludeTheirRightAndBottomEdges)
{
    struct Case {
        const char* what;
        void (*draw)(CDC&);
        int row;                 // probed at this y from x 0 to 8
        std::string expected;    // 'x' where red
        int column;              // and at this x from y 0 to 8
        std::string expectedColumn;
    };
    const Case cases[] = {
        {"FillRect", [](CDC& dc) {
             CBrush red(kRed);
             CRect r(2, 2, 6, 5);
             dc.FillRect(&r, &red);
         }, 3, "..xxxx...", 3, "..xxx...."},
        {"FillSolidRect", [](CDC& dc) { dc.FillSolidRect(2, 2, 4, 3, kRed); }, 3, "..xxxx...", 3, "..xxx...."},
        {"Rectangle with a pen and a brush", [](CDC& dc) {
             CPen pen(PS_SOLID, 1, kRed);
             CBrush brush(kRed);
             CPen* p = dc.SelectObject(&pen);
             CBrush* b = dc.SelectObject(&brush);
             dc.Rectangle(2, 2, 7, 6);
             dc.SelectObject(p);
             dc.SelectObject(b);
         }, 3, "..xxxxx..", 3, "..xxxx..."},
        {"Rectangle without a pen is one pixel smaller", [](CDC& dc) {
             CBrush brush(kRed);
             CBrush* b = dc.SelectObject(&brush);
             CGdiObject* p = dc.SelectStockObject(NULL_PEN);
             dc.Rectangle(2, 2, 7, 6);
             dc.SelectObject(b);
             dc.SelectObject(static_cast<CPen*>(p));
         }, 3, "..xxxx...", 3, "..xxx...."},
        {"FrameRect", [](CDC& dc) {
             CBrush red(kRed);
             CRect r(2, 2, 7, 6);
             dc.FrameRect(&r, &red);
         }, 2, "..xxxxx..", 2, "..xxxx..."},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        c.draw(canvas.dc);
        EXPECT_EQ(canvas.Row(c.row, 0, 8, kRed), c.expected) << c.what;
        EXPECT_EQ(canvas.Column(c.column, 0, 8, kRed), c.expectedColumn) << c.what;
    }
    // The outline of a hollow rectangle: left and right columns at 2 and 6.
    Canvas outline;
    CPen pen(PS_SOLID, 1, kRed);
    outline.dc.SelectObject(&pen);
    outline.dc.SelectStockObject(NULL_BRUSH);
    outline.dc.Rectangle(2, 2, 7, 6);
    EXPECT_EQ(outline.Row(3, 0, 8, kRed), "..x...x..");
    EXPECT_EQ(outline.Row(5, 0, 8, kRed), "..xxxxx..");
    outline.dc.SelectStockObject(BLACK_PEN);
}

TEST_F(GdiTest, LineToLeavesOutItsEndPixel)
{
    struct Case {
        POINT from, to;
        std::vector<POINT> on, off;
    };
    const Case cases[] = {
        {{2, 5}, {8, 5}, {{2, 5}, {7, 5}}, {{8, 5}, {1, 5}}},
        {{8, 5}, {2, 5}, {{8, 5}, {3, 5}}, {{2, 5}}},
        {{4, 1}, {4, 6}, {{4, 1}, {4, 5}}, {{4, 6}}},
        {{1, 1}, {6, 6}, {{1, 1}, {3, 3}, {5, 5}}, {{6, 6}}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        CPen pen(PS_SOLID, 0, kBlue);
        CPen* old = canvas.dc.SelectObject(&pen);
        canvas.dc.MoveTo(c.from);
        canvas.dc.LineTo(c.to);
        EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(c.to));
        for (POINT p : c.on)
            EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), kBlue) << p.x << "," << p.y;
        for (POINT p : c.off)
            EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), kWhite) << p.x << "," << p.y;
        canvas.dc.SelectObject(old);
    }
}

TEST_F(GdiTest, AnAlternatePenSetsEveryOtherPixel)
{
    const LOGBRUSH solid{BS_SOLID, kRed, 0};
    struct Case {
        POINT from, to;
        bool vertical;
        std::string pixels;
    };
    const Case cases[] = {
        {{2, 4}, {12, 4}, false, "x.x.x.x.x."},
        {{5, 1}, {5, 9}, true, "x.x.x.x."},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        CPen pen;
        ASSERT_TRUE(pen.CreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &solid));
        CPen* old = canvas.dc.SelectObject(&pen);
        canvas.dc.MoveTo(c.from);
        canvas.dc.LineTo(c.to);
        canvas.dc.SelectObject(old);
        std::string drawn = c.vertical ? canvas.Column(c.from.x, c.from.y, c.to.y - 1, kRed)
                                       : canvas.Row(c.from.y, c.from.x, c.to.x - 1, kRed);
        EXPECT_EQ(drawn, c.pixels);
        EXPECT_EQ(canvas.dc.GetPixel(c.to.x, c.to.y), kWhite) << "the end pixel stays out";
    }
    const LOGBRUSH hatched{BS_HATCHED, kRed, HS_HORIZONTAL};
    EXPECT_EQ(::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &hatched, 0, nullptr), nullptr);
    EXPECT_EQ(::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, nullptr, 0, nullptr), nullptr);
}

TEST_F(GdiTest, SelectingReturnsThePreviousObjectAndRestoreDcUndoesEverything)
{
    Canvas c;
    CPen red(PS_SOLID, 1, kRed);
    CPen* original = c.dc.SelectObject(&red);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->m_hObject, ::GetStockObject(BLACK_PEN));
    CPen blue(PS_SOLID, 1, kBlue);
    EXPECT_EQ(c.dc.SelectObject(&blue), &red);

    int saved = c.dc.SaveDC();
    c.dc.SetTextColor(kRed);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SelectObject(&red);
    c.dc.SetViewportOrg(5, 5);
    EXPECT_TRUE(c.dc.RestoreDC(saved));
    EXPECT_EQ(c.dc.GetTextColor(), kBlack);
    EXPECT_EQ(c.dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(c.dc.GetCurrentPen(), &blue);
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_FALSE(c.dc.RestoreDC(saved)) << "a level is restored once";
    c.dc.SelectObject(original);
}

TEST_F(GdiTest, OriginsShiftDrawing)
{
    Canvas c;
    c.dc.SetWindowOrg(-3, -2);
    c.dc.SetPixel(0, 0, kRed);
    c.dc.SetWindowOrg(0, 0);
    EXPECT_EQ(c.dc.GetPixel(3, 2), kRed);
    c.dc.SetViewportOrg(10, 10);
    c.dc.SetPixel(1, 1, kBlue);
    c.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(c.dc.GetPixel(11, 11), kBlue);
}

TEST_F(GdiTest, XorDrawingTwiceRestoresTheImage)
{
    Canvas c;
    c.dc.FillSolidRect(0, 0, 20, 20, RGB(10, 200, 30));
    CPen pen(PS_SOLID, 1, kWhite);
    CPen* old = c.dc.SelectObject(&pen);
    c.dc.SetROP2(R2_XORPEN);
    for (int i = 0; i < 2; ++i) {
        c.dc.MoveTo(0, 5);
        c.dc.LineTo(15, 5);
        if (i == 0) {
            EXPECT_EQ(c.dc.GetPixel(4, 5), RGB(245, 55, 225));
        }
    }
    EXPECT_EQ(c.dc.GetPixel(4, 5), RGB(10, 200, 30));
    CRect focus(2, 8, 12, 14);
    c.dc.DrawFocusRect(&focus);
    EXPECT_NE(c.dc.GetPixel(2, 8), RGB(10, 200, 30));
    c.dc.DrawFocusRect(&focus);
    EXPECT_EQ(c.dc.GetPixel(2, 8), RGB(10, 200, 30));
    c.dc.SelectObject(old);
}

TEST_F(GdiTest, BlitsCopyAndCombinePixels)
{
    Canvas source(10, 10);
    source.dc.FillSolidRect(0, 0, 5, 10, kRed);
    struct Case {
        DWORD rop;
        COLORREF before;
        COLORREF expectRed;    // where the source is red
        COLORREF expectWhite;  // where the source is white
    };
    const Case cases[] = {
        {SRCCOPY, kBlue, kRed, kWhite},
        {SRCAND, RGB(0, 255, 255), RGB(0, 0, 0), RGB(0, 255, 255)},
        {SRCPAINT, kBlue, RGB(255, 0, 255), kWhite},
        {SRCINVERT, kBlue, RGB(255, 0, 255), RGB(255, 255, 0)},
        {NOTSRCCOPY, kBlue, RGB(0, 255, 255), kBlack},
    };
    for (const Case& c : cases) {
        Canvas target;
        target.dc.FillSolidRect(0, 0, 40, 30, c.before);
        target.dc.BitBlt(20, 10, 10, 10, &source.dc, 0, 0, c.rop);
        EXPECT_EQ(target.dc.GetPixel(21, 11), c.expectRed) << std::hex << c.rop;
        EXPECT_EQ(target.dc.GetPixel(28, 11), c.expectWhite) << std::hex << c.rop;
        EXPECT_EQ(target.dc.GetPixel(19, 11), c.before) << "outside";
        EXPECT_EQ(target.dc.GetPixel(30, 11), c.before) << "right edge excluded";
    }
    // A monochrome source paints its 0 bits in the text colour and its 1
    // bits in the background colour of the destination.
    BYTE bits[2] = {0xF0, 0x00};  // one row: 4 white pixels then 4 black (16-bit padded)
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(8, 1, 1, 1, bits));
    CDC monoDc;
    monoDc.CreateCompatibleDC(nullptr);
    CBitmap* oldMono = monoDc.SelectObject(&mono);
    Canvas target;
    target.dc.SetTextColor(kRed);
    target.dc.SetBkColor(kBlue);
    target.dc.BitBlt(0, 0, 8, 1, &monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(target.dc.GetPixel(1, 0), kBlue);
    EXPECT_EQ(target.dc.GetPixel(6, 0), kRed);
    monoDc.SelectObject(oldMono);
}

TEST_F(GdiTest, ClippingLimitsDrawing)
{
    Canvas c;
    c.dc.IntersectClipRect(5, 5, 10, 10);
    CRect box;
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    c.dc.FillSolidRect(0, 0, 40, 30, kRed);
    EXPECT_EQ(c.dc.GetPixel(4, 7), kWhite);
    EXPECT_EQ(c.dc.GetPixel(5, 7), kRed);
    EXPECT_EQ(c.dc.GetPixel(10, 7), kWhite);
    c.dc.SelectClipRgn(nullptr);
    c.dc.ExcludeClipRect(0, 0, 20, 30);
    c.dc.FillSolidRect(0, 0, 40, 30, kBlue);
    EXPECT_EQ(c.dc.GetPixel(19, 1), kWhite);
    EXPECT_EQ(c.dc.GetPixel(20, 1), kBlue);
}

TEST_F(GdiTest, TextIsMeasuredWithTheSelectedFont)
{
    Canvas c(200, 60);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, L"MS Shell Dlg"));
    CFont* old = c.dc.SelectObject(&font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    CSize extent = c.dc.GetTextExtent(L"Logon");
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(extent.cy, tm.tmHeight);
    EXPECT_EQ(c.dc.GetTextExtent(L"LogonLogon").cx, 2 * extent.cx);

    CRect calc(0, 0, 0, 0);
    int height = c.dc.DrawText(L"&Logon", &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(calc.Width(), extent.cx) << "the mnemonic marker takes no room";
    CRect noPrefix(0, 0, 0, 0);
    c.dc.DrawText(L"&Logon", &noPrefix, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_GT(noPrefix.Width(), extent.cx);

    CRect wrapped(0, 0, extent.cx + 5, 0);
    int twoLines = c.dc.DrawText(L"Logon Logon", &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(twoLines, 2 * tm.tmHeight);

    // Centred text is drawn in the middle: ink on both sides of the centre,
    // none near the rectangle's edges.
    c.dc.SetTextColor(kBlack);
    c.dc.SetBkMode(TRANSPARENT);
    CRect box(0, 0, 200, 20);
    c.dc.DrawText(L"ii", &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    bool inkLeftEdge = false, inkMiddle = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            inkLeftEdge |= c.dc.GetPixel(x, y) != kWhite;
        for (int x = 90; x < 110; ++x)
            inkMiddle |= c.dc.GetPixel(x, y) != kWhite;
    }
    EXPECT_FALSE(inkLeftEdge);
    EXPECT_TRUE(inkMiddle);

    CString ellipsis = L"A rather long caption for a small field";
    CRect small(0, 0, 60, 20);
    std::wstring buffer(ellipsis.GetString());
    buffer.resize(buffer.size() + 8);
    c.dc.DrawText(buffer.data(), -1, &small, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_NE(std::wstring(buffer.c_str()).find(L"..."), std::wstring::npos);
    EXPECT_LE(c.dc.GetTextExtent(buffer.c_str()).cx, 60);
    c.dc.SelectObject(old);
}

TEST_F(GdiTest, DeletedObjectsAreRefusedNotDereferenced)
{
    HBRUSH brush = ::CreateSolidBrush(kRed);
    EXPECT_EQ(::GetObjectType(brush), OBJ_BRUSH);
    EXPECT_TRUE(::DeleteObject(brush));
    EXPECT_FALSE(::DeleteObject(brush));
    EXPECT_EQ(::GetObjectType(brush), 0u);
    Canvas c;
    RECT r{0, 0, 5, 5};
    EXPECT_EQ(::FillRect(c.dc.m_hDC, &r, brush), 0);
    EXPECT_EQ(c.dc.GetPixel(1, 1), kWhite);
    // A system colour index + 1 is accepted as a brush.
    EXPECT_EQ(::FillRect(c.dc.m_hDC, &r, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_HIGHLIGHT + 1))), 1);
    EXPECT_EQ(c.dc.GetPixel(1, 1), ::GetSysColor(COLOR_HIGHLIGHT));
    // Stock objects survive deletion.
    EXPECT_TRUE(::DeleteObject(::GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(::GetObjectType(::GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
}

TEST_F(GdiTest, SystemColoursAndMetricsComeFromFixedTables)
{
    EXPECT_EQ(::GetSysColor(COLOR_3DFACE), RGB(240, 240, 240));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215));
    EXPECT_EQ(::GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(::GetSystemMetrics(SM_CYCAPTION), 23);
    LOGFONT lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"MS Shell Dlg");
}

}  // namespace
