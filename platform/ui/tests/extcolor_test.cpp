// The kit's colour button: the pop-up it opens, what a choice in it does to
// the button and tells the owner, hover tracking on the face, the custom
// colour through the chooser, and the pop-up's keys.
#include <vector>

#include "platform/ui/extcolor.h"
#include "platform/ui/msgmap.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

// A parent that records the colour notifications.
class ColorHost : public CWnd {
public:
    struct Note {
        UINT message;
        COLORREF colour;
        LPARAM cookie;
    };
    std::vector<Note> notes;
    LRESULT OnChanged(WPARAM w, LPARAM l) { return Record(CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged, w, l); }
    LRESULT OnFinally(WPARAM w, LPARAM l) { return Record(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, w, l); }
    LRESULT Record(UINT message, WPARAM w, LPARAM l)
    {
        notes.push_back({message, static_cast<COLORREF>(w), l});
        return 0;
    }
    std::vector<COLORREF> Finals() const
    {
        std::vector<COLORREF> out;
        for (const Note& n : notes)
            if (n.message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally)
                out.push_back(n.colour);
        return out;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColorHost, CWnd)
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged, &ColorHost::OnChanged)
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, &ColorHost::OnFinally)
END_MESSAGE_MAP()

// A button as the suite derives it: its own face, and a record of the
// colours the face was built with.
class TestColorButton : public CExtColorButton {
public:
    std::vector<COLORREF> faces;
    void OnGenerateColorBtnIcon(CExtCmdIcon& icon) override
    {
        CExtColorButton::OnGenerateColorBtnIcon(icon);
        faces.push_back(icon.GetBitmap().GetPixel(8, 8));
    }
};

class ColorButtonTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Colours", WS_POPUP | WS_VISIBLE,
                                  CRect(50, 50, 450, 350), nullptr, 0));
        ASSERT_TRUE(button.Create(L"Color", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(10, 10, 110, 34),
                                  &host, 1017));
        button.m_lParamCookie = 1014;
        button.m_clrDefault = RGB(0, 0, 0);
        button.m_clrSelected = RGB(255, 255, 255);
        button.UpdateColorIcon();
        t::ProcessEvents();
    }
    void TearDown() override
    {
        button.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    // Opens the pop-up with a click and runs `inside` while it is open.
    void WithPopup(std::function<void(CExtPopupColorMenuWnd&)> inside)
    {
        t::OnNextModal([inside](CWnd* wnd) {
            auto* popup = dynamic_cast<CExtPopupColorMenuWnd*>(wnd);
            ASSERT_NE(popup, nullptr);
            inside(*popup);
            // A pop-up the action left open would wait for ever.
            if (popup->IsTracking()) {
                ADD_FAILURE() << "the pop-up is still open";
                popup->CancelTracking();
            }
        });
        t::Click(button.m_hWnd);
    }

    ColorHost host;
    TestColorButton button;
};

TEST_F(ColorButtonTest, AChoiceInThePopupSetsTheColourAndIsReported)
{
    struct Case {
        const char* name;
        int item;  // a grid index or an entry
        COLORREF reported;
        COLORREF selected, current;
    };
    const Case cases[] = {
        {"a grid colour", 13, RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255)},
        {"the default entry", CExtPopupColorMenuWnd::HT_DEFAULT, RGB(0, 0, 0), EXT_COLOR_NOT_SELECTED, RGB(0, 0, 0)},
        {"the last grid colour", 39, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.notes.clear();
        WithPopup([&](CExtPopupColorMenuWnd& popup) {
            EXPECT_EQ(button.GetTrackedPopup(), &popup);
            t::Click(popup.m_hWnd, popup.GetItemRect(c.item).CenterPoint());
        });
        EXPECT_EQ(host.Finals(), std::vector<COLORREF>{c.reported});
        EXPECT_EQ(host.notes.back().cookie, 1014);
        EXPECT_EQ(button.m_clrSelected, c.selected);
        EXPECT_EQ(button.GetCurrentColor(), c.current);
        EXPECT_EQ(button.faces.back(), c.current);  // the face shows it
        EXPECT_EQ(button.GetTrackedPopup(), nullptr);
    }
}

TEST_F(ColorButtonTest, ThePopupClosesWithoutAChoice)
{
    struct Case {
        const char* name;
        std::function<void(CExtPopupColorMenuWnd&)> close;
    };
    const Case cases[] = {
        {"escape", [](CExtPopupColorMenuWnd&) { t::Key(VK_ESCAPE); }},
        // Outside clicks reach the pop-up through its capture.
        {"click outside", [](CExtPopupColorMenuWnd& p) { p.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-20, -20)); }},
        {"click on the frame, then escape", [](CExtPopupColorMenuWnd& p) {
             t::Click(p.m_hWnd, POINT{1, 1});
             EXPECT_TRUE(p.IsTracking());
             t::Key(VK_ESCAPE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.notes.clear();
        WithPopup(c.close);
        EXPECT_TRUE(host.Finals().empty());
        EXPECT_EQ(button.m_clrSelected, RGB(255, 255, 255));
        EXPECT_EQ(button.GetTrackedPopup(), nullptr);
    }
}

TEST_F(ColorButtonTest, TheFaceFollowsTheHoveredColourWhenAskedTo)
{
    for (bool tracking : {false, true}) {
        SCOPED_TRACE(tracking);
        button.m_bTrackColorPickerSelection = tracking;
        host.notes.clear();
        button.faces.clear();
        WithPopup([&](CExtPopupColorMenuWnd& popup) {
            CPoint red = popup.GetItemRect(16).CenterPoint();
            popup.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(red.x, red.y));
            EXPECT_EQ(button.m_clrLastHover, RGB(255, 0, 0));
            EXPECT_EQ(button.faces.empty() ? COLORREF(-1) : button.faces.back(),
                      tracking ? RGB(255, 0, 0) : COLORREF(-1));
            popup.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));  // off the colours
            EXPECT_EQ(button.m_clrLastHover, COLORREF(-1));
            // Keys reach the pop-up through the button: arrows move, Enter takes.
            t::Key(VK_RIGHT);
            t::Key(VK_DOWN);
            t::Key(VK_RETURN);
        });
        ASSERT_GE(host.notes.size(), 3u);
        EXPECT_EQ(host.notes[0].message, CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged);
        EXPECT_EQ(host.notes[0].colour, RGB(255, 0, 0));
        EXPECT_EQ(host.notes[1].colour, COLORREF(-1));
        EXPECT_EQ(host.Finals(), std::vector<COLORREF>{CExtPopupColorMenuWnd::stat_GetStandardColor(8)});
        EXPECT_EQ(button.faces.back(), RGB(128, 0, 0));
    }
}

TEST_F(ColorButtonTest, MoreColorsAsksTheChooser)
{
    struct Case {
        const char* name;
        std::optional<COLORREF> answer;
        COLORREF selected;
        std::vector<COLORREF> finals;
    };
    const Case cases[] = {
        {"chosen", RGB(1, 2, 3), RGB(1, 2, 3), {RGB(1, 2, 3)}},
        {"cancelled", std::nullopt, RGB(1, 2, 3), {}},
    };
    std::vector<COLORREF> offered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.notes.clear();
        t::SetColorPickerHandler([&](COLORREF initial) {
            offered.push_back(initial);
            return c.answer;
        });
        WithPopup([](CExtPopupColorMenuWnd& popup) {
            t::Click(popup.m_hWnd, popup.GetItemRect(CExtPopupColorMenuWnd::HT_CUSTOM).CenterPoint());
        });
        t::SetColorPickerHandler(nullptr);
        EXPECT_EQ(button.m_clrSelected, c.selected);
        EXPECT_EQ(host.Finals(), c.finals);
    }
    EXPECT_EQ(offered, (std::vector<COLORREF>{RGB(255, 255, 255), RGB(1, 2, 3)}));
}

TEST_F(ColorButtonTest, EntriesCanBeLeftOut)
{
    CExtPopupColorMenuWnd popup;
    CSize full = popup.CalcSize();
    popup.m_bEnableBtnColorDefault = false;
    popup.m_bEnableBtnColorCustom = false;
    CSize bare = popup.CalcSize();
    EXPECT_EQ(bare.cx, full.cx);
    EXPECT_LT(bare.cy, full.cy);
    EXPECT_TRUE(popup.GetItemRect(CExtPopupColorMenuWnd::HT_DEFAULT).IsRectEmpty());
    EXPECT_EQ(popup.HitTest(popup.GetItemRect(0).CenterPoint()), 0);
    EXPECT_EQ(popup.HitTest(CPoint(bare.cx - 5, bare.cy - 5)), 39);
    EXPECT_EQ(popup.HitTest(CPoint(1, 1)), CExtPopupColorMenuWnd::HT_NOWHERE);
}

// --- recolouring a bitmap
TEST(ExtBitmapTest, ProcessBitmapHSLRecoloursVisiblePixels)
{
    struct Case {
        const char* name;
        INT mode;
        double h, s, l, maxValue, minValue, maxAlpha, minAlpha;
        COLORREF in;
        BYTE alphaIn;
        COLORREF out;
        BYTE alphaOut;
    };
    const Case cases[] = {
        // The dimmed tab icons: grey (no saturation) and alpha 150.
        {"dimmed", 1, 10, 0, 0, 255, 0, 150, 150, RGB(255, 0, 0), 255, RGB(128, 128, 128), 150},
        {"dimmed keeps transparency", 1, 10, 0, 0, 255, 0, 150, 150, RGB(255, 0, 0), 0, RGB(255, 0, 0), 0},
        {"hue moved a third", 0, 120, 0, 0, 255, 0, 255, 0, RGB(255, 0, 0), 255, RGB(0, 255, 0), 255},
        {"hue set, lightness capped", 1, 240, 100, 0, 64, 0, 255, 0, RGB(255, 0, 0), 255, RGB(0, 0, 128), 255},
        {"lightness raised", 0, 0, 0, 50, 255, 0, 255, 0, RGB(0, 0, 0), 200, RGB(128, 128, 128), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExtBitmap bmp;
        ASSERT_TRUE(bmp.FromColor(c.in, CSize(4, 4), c.alphaIn));
        CRect part(0, 0, 2, 4);
        ASSERT_TRUE(bmp.ProcessBitmapHSL(c.mode, c.h, c.s, c.l, c.maxValue, c.minValue, c.maxAlpha, c.minAlpha, 0.0,
                                         &part));
        BYTE alpha = 0;
        COLORREF got = bmp.GetPixel(1, 1, &alpha);
        EXPECT_NEAR(GetRValue(got), GetRValue(c.out), 1);
        EXPECT_NEAR(GetGValue(got), GetGValue(c.out), 1);
        EXPECT_NEAR(GetBValue(got), GetBValue(c.out), 1);
        EXPECT_EQ(alpha, c.alphaOut);
        // Outside the rectangle nothing changes.
        EXPECT_EQ(bmp.GetPixel(3, 1, &alpha), c.in);
        EXPECT_EQ(alpha, c.alphaIn);
    }
    CExtBitmap empty;
    EXPECT_FALSE(empty.ProcessBitmapHSL(1, 10, 0, 0, 255, 0, 150, 150));
    CExtBitmap one;
    one.FromColor(RGB(1, 2, 3), CSize(1, 1));
    EXPECT_FALSE(one.ProcessBitmapHSL(7, 10, 0, 0, 255, 0, 150, 150));
}

}  // namespace
