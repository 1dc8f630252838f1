// Prof-UIS's image classes (bitmaps with alpha, command icons and their
// looks, memory DCs) probed pixel by pixel, and the number edit's rules.
#include "platform/ui/profuis.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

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

using ExtImageTest = UiTest;

TEST_F(ExtImageTest, AFramedColourBoxFromColorAndColorRect)
{
    // The suite's colour box: black, then the colour inside a 1-pixel frame.
    CExtBitmap box;
    ASSERT_TRUE(box.FromColor(kBlack, CSize(16, 16)));
    box.ColorRect(kRed, CRect(1, 1, 15, 15));
    EXPECT_EQ(box.GetSize(), CSize(16, 16));
    EXPECT_EQ(box.GetPixel(0, 0), kBlack);
    EXPECT_EQ(box.GetPixel(15, 8), kBlack);
    EXPECT_EQ(box.GetPixel(1, 1), kRed);
    EXPECT_EQ(box.GetPixel(14, 14), kRed);
    EXPECT_EQ(box.GetPixel(16, 0), CLR_INVALID);

    // Through an icon and back it is the same picture.
    HICON icon = box.CreateHICON();
    ASSERT_NE(icon, nullptr);
    CExtCmdIcon cmd;
    cmd.AssignFromHICON(icon, false);  // taken over
    EXPECT_EQ(cmd.GetSize(), CSize(16, 16));
    Canvas out(20, 20);
    cmd.Paint(nullptr, out.dc, 2, 2, -1, -1);
    EXPECT_EQ(out.dc.GetPixel(2, 2), kBlack);
    EXPECT_EQ(out.dc.GetPixel(10, 10), kRed);
    EXPECT_EQ(out.dc.GetPixel(18, 18), kWhite);
}

TEST_F(ExtImageTest, AlphaBlendsOverWhatIsThere)
{
    CExtBitmap half;
    ASSERT_TRUE(half.FromColor(kBlue, CSize(4, 4), 128));
    half.ColorRect(kRed, CRect(0, 0, 2, 4), 0);  // left half fully transparent
    Canvas out(10, 10);
    half.AlphaBlend(out.dc, CRect(0, 0, 4, 4));
    EXPECT_EQ(out.dc.GetPixel(0, 0), kWhite);
    COLORREF mixed = out.dc.GetPixel(3, 0);
    EXPECT_NEAR(GetRValue(mixed), 127, 2);
    EXPECT_NEAR(GetBValue(mixed), 255, 1);
    // Draw ignores alpha.
    half.Draw(out.dc, CRect(5, 5, 9, 9));
    EXPECT_EQ(out.dc.GetPixel(8, 8), kBlue);
}

TEST_F(ExtImageTest, IconsFromBitmapsWithATransparentColour)
{
    Canvas strip(8, 8, kRed);
    strip.dc.FillSolidRect(0, 0, 8, 2, RGB(0, 255, 255));  // the transparent colour on top
    strip.dc.SelectObject(strip.old);
    CExtCmdIcon icon;
    CRect part(0, 0, 8, 8);
    icon.AssignFromHBITMAP(strip.bitmap, RGB(0, 255, 255), &part, true);
    strip.dc.SelectObject(&strip.bitmap);
    ASSERT_FALSE(icon.IsEmpty());

    Canvas out(20, 20);
    icon.Paint(nullptr, out.dc, CRect(0, 0, 8, 8));
    EXPECT_EQ(out.dc.GetPixel(3, 0), kWhite);
    EXPECT_EQ(out.dc.GetPixel(3, 5), kRed);

    // The disabled look is grey; the hover look is the normal one.
    icon.Paint(nullptr, out.dc, 10, 10, -1, -1, CExtCmdIcon::__PAINT_DISABLED);
    COLORREF grey = out.dc.GetPixel(13, 15);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_EQ(&icon.GetBitmap(CExtCmdIcon::__PAINT_HOVER), &icon.m_bmpNormal);

    // A scaled copy has the new size; the original keeps its own.
    CExtCmdIcon big;
    ASSERT_TRUE(big.CreateScaledCopy(icon, CSize(32, 32)));
    EXPECT_EQ(big.GetSize(), CSize(32, 32));
    EXPECT_EQ(icon.GetSize(), CSize(8, 8));
    HICON extracted = big.ExtractHICON();
    ASSERT_NE(extracted, nullptr);
    ::DestroyIcon(extracted);
    big.Empty();
    EXPECT_TRUE(big.IsEmpty());
}

TEST_F(ExtImageTest, MemoryDcsShowTheirDrawingWhenDone)
{
    Canvas target(40, 30);
    {
        CExtMemoryDC mem(&target.dc, CRect(10, 10, 30, 20));
        EXPECT_TRUE(mem.__IsMemDC());
        // What the target showed is there to draw over.
        EXPECT_EQ(mem.GetPixel(15, 15), kWhite);
        mem.FillSolidRect(10, 10, 5, 5, kBlue);
        EXPECT_EQ(target.dc.GetPixel(12, 12), kWhite);  // not yet
    }
    EXPECT_EQ(target.dc.GetPixel(12, 12), kBlue);
    EXPECT_EQ(target.dc.GetPixel(16, 16), kWhite);
}

class NumberTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Numbers", WS_POPUP | WS_VISIBLE,
                                  CRect(10, 10, 300, 100), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(5, 5, 200, 27), &host, 1001));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 40, 200, 62), &host, 1002));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CString Text() const
    {
        CString s;
        edit.GetWindowText(s);
        return s;
    }
    void Type(const wchar_t* text)
    {
        edit.SetWindowText(L"");
        edit.SetFocus();
        t::TypeText(text);
    }
    CWnd host;
    CExtEditSystemNumber edit;
    CEdit other;
};

TEST_F(NumberTest, TypingKeepsToTheDigitsAndSigns)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        bool negative;
    };
    const Case cases[] = {
        {L"12.345", L"12.34", false},     // two fraction digits
        {L"1.2.3", L"1.23", false},        // one decimal point
        {L"-5", L"5", false},              // no negatives unless allowed
        {L"-5", L"-5", true},
        {L"5-", L"5", true},               // the sign only first
        {L"abc7", L"7", false},
        {L"1234567890123", L"123456789", false},  // nine whole digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        edit.AllowNegativeSet(c.negative);
        Type(c.typed);
        EXPECT_EQ(Text(), c.shown);
    }
}

TEST_F(NumberTest, LeavingTheFieldPullsTheValueIntoTheRange)
{
    edit.SetRange(-10, 10);
    EXPECT_TRUE(edit.AllowNegativeGet());
    Type(L"25");
    other.SetFocus();
    EXPECT_EQ(Text(), L"10");
    Type(L"-30");
    other.SetFocus();
    EXPECT_EQ(Text(), L"-10");
    Type(L"3.5");
    other.SetFocus();
    EXPECT_EQ(Text(), L"3.5");
    EXPECT_DOUBLE_EQ(edit.DoubleGet(), 3.5);

    edit.SetRange(0, 100);
    EXPECT_FALSE(edit.AllowNegativeGet());
    edit.LongDoubleSet(7.25L);
    EXPECT_EQ(Text(), L"7.25");
    edit.LongDoubleSet(7.0L, true);
    EXPECT_EQ(Text(), L"7");
    EXPECT_EQ(edit._GetDoubleText(-0.001L), L"0.00");
    EXPECT_EQ(edit._GetNumericText(L"x-12.5.3"), L"-12.53");
}

// Paints through a memory DC that starts from what the window shows, as a
// kit header's OnPaint does.
class SurfacePaintWnd : public CWnd {
public:
    int paints = 0;
    COLORREF seen = CLR_INVALID;
    void OnPaint()
    {
        ++paints;
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CExtMemoryDC mem(&dc, &client, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        seen = mem.GetPixel(client.right - 1, client.bottom - 1);
        mem.FillSolidRect(0, 0, 10, 10, kBlue);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SurfacePaintWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(ExtImageTest, AMemoryDcFilledFromTheWindowItPaintsDoesNotPaintItAgain)
{
    SurfacePaintWnd w;
    HBRUSH red = ::CreateSolidBrush(kRed);
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0, nullptr, red), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30),
                           nullptr, 0));
    QImage shown = t::Grab(w.m_hWnd);
    EXPECT_EQ(w.paints, 1);       // painted once, not again from inside itself
    EXPECT_EQ(w.seen, kRed);      // the erased background is what it started from
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(0, 0, 255));
    w.DestroyWindow();
    ::DeleteObject(red);
}

}  // namespace
