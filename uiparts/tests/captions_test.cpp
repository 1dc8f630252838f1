// Off-screen painted buttons, the caption strip and window-less caption
// buttons.
#include <QDir>
#include <QImage>

#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/controls/captionctrls.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/look/qorthemes.h"

namespace {

namespace t = platform::ui::testing;

class Host : public CWnd {
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == reinterpret_cast<LPARAM>(m_hWnd))
            commands.push_back(LOWORD(wParam));
        if (message == WM_NCPAINT)
            ++ncPaints;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    int ncPaints = 0;
};

// Counts its paints and paints one colour.
class CountingButton : public CQorBitmapButton {
public:
    void Draw(CDC* pDC, const CRect& rect) override
    {
        ++fullDraws;
        pDC->FillSolidRect(CRect(rect.left, rect.top, rect.left + 5, rect.top + 5), RGB(1, 2, 3));
    }
    void Draw(CDC*, const CArray<CRect>& rects) override { partDraws += static_cast<int>(rects.GetSize()); }
    int fullDraws = 0;
    int partDraws = 0;
};

class CaptionsTest : public UiTest {
protected:
    void TearDown() override
    {
        g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003));
        UiTest::TearDown();
    }
};

TEST_F(CaptionsTest, OffScreenFaceFollowsSizeRedrawSwitchAndTheme)
{
    Host host;
    CountingButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), &host, 5));
    button.Redraw(TRUE);
    EXPECT_EQ(button.GetOffScreenBitmap(), nullptr) << "no size: no bitmap";

    button.SetWindowPos(nullptr, 0, 0, 40, 20, SWP_NOZORDER);
    ASSERT_TRUE(button.GetOffScreenBitmap());
    EXPECT_EQ(button.GetOffScreenSize(), CSize(41, 21));
    const int full = button.fullDraws;

    // Right after a resize a partial redraw falls back to a full one.
    CArray<CRect> parts;
    parts.Add(CRect(1, 1, 4, 4));
    button.EnableRedraw(FALSE);
    button.SetWindowPos(nullptr, 0, 0, 60, 20, SWP_NOZORDER);
    EXPECT_EQ(button.GetOffScreenSize(), CSize(41, 21)) << "redraw off: the bitmap stays";
    button.EnableRedraw(TRUE);
    button.Redraw(parts, FALSE);
    EXPECT_EQ(button.GetOffScreenSize(), CSize(61, 21));
    EXPECT_EQ(button.fullDraws, full + 1);
    button.Redraw(parts, FALSE);
    EXPECT_EQ(button.partDraws, 1);

    // The face reaches the screen through the owner-draw copy (the partial
    // redraw cleared (1, 1)-(4, 4) to the background).
    const QImage image = t::Grab(button.GetSafeHwnd());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(1, 2, 3));
    EXPECT_EQ(image.pixelColor(30, 10).rgb() & 0xFFFFFF,
              QColor(GetRValue(button.GetBackgroundColor()), GetGValue(button.GetBackgroundColor()),
                     GetBValue(button.GetBackgroundColor()))
                      .rgb() &
                  0xFFFFFF);

    // Another theme: the background is read again through its index.
    button.SetBackgroundColorIdx(QPC_TAB_BACKGROUND, FALSE);
    g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Obsidian));
    EXPECT_EQ(button.GetBackgroundColor(), COLORREF(0xC0C0C0));
    button.DestroyWindow();
}

TEST_F(CaptionsTest, CaptionStripPaintsFrameGradientTitleAndIcon)
{
    Host host;
    CQorCaptionWnd caption;
    EXPECT_EQ(caption.SetText(L"early", TRUE), 0) << "no window yet";
    ASSERT_TRUE(caption.CreateCaption(&host, L"Agents", 77));
    caption.SetWindowPos(nullptr, 0, 0, 240, 24, SWP_NOZORDER);
    caption.SetBorderColorIdx(COLOR_WINDOWTEXT, FALSE);
    caption.SetGradientColorsIdx(COLOR_HIGHLIGHT, COLOR_WINDOW, FALSE);
    caption.SetTextColorIdx(COLOR_HIGHLIGHTTEXT, FALSE);
    EXPECT_EQ(caption.SetText(L"Agents in state", TRUE), 1);
    caption.SetFontParams(10, 0, 1);
    LOGFONT lf{};
    caption.GetTitleFont().GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_FALSE(lf.lfItalic);
    EXPECT_EQ(caption.SetRightIcon(31999u, TRUE), 1);
    EXPECT_TRUE(caption.GetRightIcon().IsEmpty()) << "no such icon: emptied";

    const QImage image = t::Grab(caption.GetSafeHwnd());
    const COLORREF border = ::GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(GetRValue(border), GetGValue(border), GetBValue(border)));
    const COLORREF left = ::GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_NEAR(image.pixelColor(1, 22).red(), GetRValue(left), 16) << "the gradient starts with the first colour";
    EXPECT_NEAR(image.pixelColor(1, 22).blue(), GetBValue(left), 16);
    QDir().mkpath(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR));
    image.save(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR "/caption-strip.png"));
    caption.DestroyWindow();
}

TEST_F(CaptionsTest, CaptionButtonsToggleAndPostTheirCommands)
{
    Host host;
    CQorCaptionButton pin(&host), close(&host);
    EXPECT_FALSE(pin.CreateButton(static_cast<QOR_CAPTION_BUTTON_TYPE>(5)));
    EXPECT_EQ(pin.GetButtonType(), QOR_CAPTION_BUTTON_NONE);
    ASSERT_TRUE(pin.CreateButton(QOR_CAPTION_BUTTON_PIN));
    ASSERT_TRUE(close.CreateButton(QOR_CAPTION_BUTTON_CLOSE));
    EXPECT_TRUE(pin.GetCheckBox());
    EXPECT_EQ(close.GetCommandID(), UINT(IDCANCEL));

    // Placed from the right: the second 3 pixels left of the first.
    for (int height : {20, 30}) {
        const CRect area(0, 0, 200, height);
        close.PositionButton(area, nullptr);
        pin.PositionButton(area, &close);
        EXPECT_EQ(close.GetRect().left - pin.GetRect().right, 3) << height;
        EXPECT_EQ(close.GetRect().Width(), height - 10);
    }

    // Hover is reported once when it ends.
    BOOL changed = FALSE;
    EXPECT_EQ(pin.HitTest(pin.GetRect().CenterPoint(), changed), UINT(HTCAPTION));
    EXPECT_TRUE(changed);
    EXPECT_EQ(pin.HitTest(CPoint(0, 0), changed), UINT(HTCLIENT));
    EXPECT_TRUE(changed);
    pin.HitTest(CPoint(0, 0), changed);
    EXPECT_FALSE(changed);

    // A click toggles the pin before its command arrives.
    EXPECT_TRUE(pin.HandleMouseClicked(pin.GetRect().CenterPoint()));
    EXPECT_TRUE(pin.GetChecked());
    EXPECT_FALSE(pin.HandleMouseClicked(CPoint(0, 0)));
    EXPECT_TRUE(t::WaitFor([&] { return !host.commands.empty(); }));
    EXPECT_EQ(host.commands.front(), ID_QOR_CAPTION_PIN);

    // A checked maximise button turned into a close button loses both marks.
    CQorCaptionButton max(&host);
    max.CreateButton(QOR_CAPTION_BUTTON_MAXIMIZE);
    max.SetChecked(TRUE);
    max.CreateButton(QOR_CAPTION_BUTTON_CLOSE);
    EXPECT_FALSE(max.GetChecked());
    EXPECT_FALSE(max.GetCheckBox());

    // Drawn through the paint manager; an untyped button draws its placeholder.
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, 220, 40);
    CBitmap* old = dc.SelectObject(&bitmap);
    EXPECT_TRUE(close.DrawDefault(dc, nullptr));
    CQorCaptionButton plain(&host);
    plain.PositionButton(CRect(0, 0, 40, 20), nullptr);
    plain.Draw(dc, nullptr);
    EXPECT_EQ(dc.GetPixel(plain.GetRect().CenterPoint()), COLORREF(0x8080FF));
    dc.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
}

}  // namespace
