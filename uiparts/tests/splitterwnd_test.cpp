// The splitter over two sibling controls: its place, pane widths and ids,
// notifications under the controls' own ids, hiding a column and the looks
// of its bars.
#include <QImage>

#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/look/qorthemes.h"
#include "uiparts/splitters/panecontainer.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT kLeftEdit = 801, kRightEdit = 802, kSplitter = 900;

class Host : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> commands;  // (id, code)
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SplitterWndTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 840, 260), nullptr, 0);
        left.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 310, 200), &host, kLeftEdit);
        right.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(310, 10, 810, 200), &host, kRightEdit);
    }
    void TearDown() override
    {
        g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003));
        host.DestroyWindow();
        UiTest::TearDown();
    }
    COLORREF PixelAt(CWnd& wnd, int x, int y)
    {
        const QRgb p = t::Grab(wnd.GetSafeHwnd()).pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // The left edge of the bar between the two panes.
    int BarLeft() const { return splitter.m_pColInfo[0].nCurSize; }

    Host host;
    CEdit left, right;
    CQorSplitterWnd splitter;
};

TEST_F(SplitterWndTest, TakesThePlaceOfTwoControlsAndPassesTheirNotificationsOn)
{
    ASSERT_TRUE(splitter.Create(left, right, host, true, WS_CHILD | WS_VISIBLE, kSplitter));
    EXPECT_FALSE(splitter.Create(left, right, host, true, WS_CHILD | WS_VISIBLE, kSplitter)) << "made once";
    CRect rc;
    splitter.GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(10, 10, 810, 200)) << "the union of both controls";
    EXPECT_EQ(splitter.m_pColInfo[0].nIdealSize, 300);
    EXPECT_EQ(splitter.m_pColInfo[1].nIdealSize, 400) << "at most half the union";
    EXPECT_EQ(left.GetParent()->GetSafeHwnd(), splitter.GetSafeHwnd());
    EXPECT_EQ(left.GetDlgCtrlID(), splitter.IdFromRowCol(0, 0));
    EXPECT_EQ(right.GetDlgCtrlID(), splitter.IdFromRowCol(0, 1));

    // Typing into each edit reaches the parent under the edit's own id.
    left.SetFocus();
    t::TypeText(L"a");
    right.SetFocus();
    t::TypeText(L"b");
    auto got = [&](UINT id) {
        for (auto [cid, code] : host.commands)
            if (cid == id && code == EN_CHANGE)
                return true;
        return false;
    };
    EXPECT_TRUE(got(kLeftEdit));
    EXPECT_TRUE(got(kRightEdit));
}

TEST_F(SplitterWndTest, HidingAColumnAndShowingItAgain)
{
    ASSERT_TRUE(splitter.Create(left, right, host, true, WS_CHILD | WS_VISIBLE, kSplitter));
    const int leftWidth = splitter.m_pColInfo[0].nCurSize;
    ASSERT_GT(leftWidth, 0);
    ASSERT_TRUE(splitter.HideColumn(0));
    EXPECT_TRUE(splitter.HideColumn(0)) << "already hidden";
    EXPECT_FALSE(splitter.HideColumn(1)) << "never the last shown column";
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_FALSE(left.IsWindowVisible());
    EXPECT_EQ(left.GetDlgCtrlID(), splitter.IdFromRowCol(0, 2));
    EXPECT_EQ(right.GetDlgCtrlID(), splitter.IdFromRowCol(0, 0));
    CRect r;
    right.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 800) << "the shown pane takes the whole splitter";

    ASSERT_TRUE(splitter.ShowHiddenColumn());
    EXPECT_EQ(splitter.GetHiddenColumn(), -1);
    EXPECT_TRUE(left.IsWindowVisible());
    EXPECT_EQ(left.GetDlgCtrlID(), splitter.IdFromRowCol(0, 0));
    EXPECT_EQ(right.GetDlgCtrlID(), splitter.IdFromRowCol(0, 1));
    EXPECT_EQ(splitter.m_pColInfo[0].nCurSize, leftWidth) << "back at its width";
    EXPECT_TRUE(splitter.ShowHiddenColumn()) << "nothing hidden";
}

TEST_F(SplitterWndTest, BarLooks)
{
    ASSERT_TRUE(splitter.Create(left, right, host, true, WS_CHILD | WS_VISIBLE, kSplitter));
    const int bar = BarLeft();
    ASSERT_GE(splitter.m_cxSplitterGap, 4);

    splitter.SetDrawingType(CQorSplitterWndBase::DRAW_SOLID);
    splitter.SetDrawColor(RGB(200, 10, 10));
    EXPECT_EQ(PixelAt(splitter, bar + 1, 50), RGB(200, 10, 10));

    splitter.SetDrawingType(CQorSplitterWndBase::DRAW_GRIP);
    EXPECT_EQ(PixelAt(splitter, bar, 50), g_PaintManager->GetColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(splitter, bar + 1, 50), g_PaintManager->GetColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(splitter, bar + 3, 50), g_PaintManager->GetColor(COLOR_BTNSHADOW));

    // The page-navigator look lies across a vertical bar: its gradient runs
    // from one side of the bar to the other, the same all the way down.
    splitter.SetDrawingType(CQorSplitterWndBase::DRAW_PAGE_NAVIGATOR);
    const int last = bar + splitter.m_cxSplitterGap - 1;
    EXPECT_NE(PixelAt(splitter, bar, 20), PixelAt(splitter, last, 20));
    EXPECT_EQ(PixelAt(splitter, bar, 20), PixelAt(splitter, bar, 160));

    // A colour by index follows the theme.
    splitter.SetDrawingType(CQorSplitterWndBase::DRAW_SOLID);
    splitter.SetDrawColorIdx(QPC_TAB_BORDER);
    g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Obsidian));
    EXPECT_EQ(splitter.GetDrawColor(), QorGetSysColor(QPC_TAB_BORDER));
    EXPECT_EQ(PixelAt(splitter, bar + 1, 50), QorGetSysColor(QPC_TAB_BORDER));
}

}  // namespace
