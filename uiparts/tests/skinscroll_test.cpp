// Kit scroll bars in place of a list's own: the wrapping, bars that follow
// the list's range, thumb drags through the mouse, a left scroll bar.
#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/reportlist/qorskinscroll.h"

namespace {

namespace t = platform::ui::testing;

class SkinScrollTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr, 0);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    static void Fill(CListCtrl& list, int rows)
    {
        if (list.GetHeaderCtrl() == nullptr || list.GetHeaderCtrl()->GetItemCount() == 0)
            list.InsertColumn(0, L"Name", LVCFMT_LEFT, 700);  // wider than the list
        for (int i = list.GetItemCount(); i < rows; ++i) {
            CString text;
            text.Format(L"Row %d", i);
            list.InsertItem(i, text);
        }
    }
    static CRect RectIn(CWnd& wnd, CWnd& parent)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        parent.ScreenToClient(&rc);
        return rc;
    }
    CWnd host;
};

TEST_F(SkinScrollTest, WrapsTheListAndItsBarsFollowTheRange)
{
    CQorSkinListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(10, 10, 310, 230), &host, 77));
    CQorSkinScrollWnd* frame = list.GetSkinFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetDlgCtrlID(), 77);
    EXPECT_EQ(frame->GetParent()->GetSafeHwnd(), host.GetSafeHwnd());
    EXPECT_EQ(RectIn(*frame, host), CRect(10, 10, 310, 230)) << "the frame takes the list's place";
    EXPECT_TRUE(frame->GetStyle() & WS_BORDER) << "the border moves to the frame";
    EXPECT_FALSE(list.GetStyle() & WS_BORDER);
    EXPECT_EQ(::GetParent(list.GetSafeHwnd()), frame->LimitWnd().GetSafeHwnd());
    EXPECT_EQ(frame->WrappedHwnd(), list.GetSafeHwnd());
    EXPECT_EQ(::GetWindowLongPtrW(list.GetSafeHwnd(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(frame));

    // Rows inserted later: the kit bars follow within the timer's period.
    Fill(list, 300);
    ASSERT_TRUE(t::WaitFor([&] { return frame->VertBar().IsWindowVisible() && frame->HorzBar().IsWindowVisible(); },
                           3000));
    SCROLLINFO native{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, own = native;
    ASSERT_TRUE(t::WaitFor([&] {
        list.GetScrollInfo(SB_VERT, &native);
        frame->VertBar().GetScrollInfo(&own);
        return native.nMax == own.nMax && native.nPage == own.nPage;
    }, 3000));
    EXPECT_TRUE(frame->VertBar().IsWindowEnabled());

    // The kit bars lie over the list's own, which the clipping window cuts off.
    t::ProcessEvents(20);
    CRect client;
    frame->GetClientRect(&client);
    const int b = frame->BarWidth();
    EXPECT_EQ(RectIn(frame->VertBar(), *frame).right, client.right);
    EXPECT_EQ(RectIn(frame->VertBar(), *frame).Width(), b);
    EXPECT_EQ(RectIn(frame->HorzBar(), *frame).bottom, client.bottom);
    EXPECT_EQ(RectIn(frame->LimitWnd(), *frame), CRect(0, 0, client.right - b, client.bottom - b));
    EXPECT_EQ(RectIn(list, frame->LimitWnd()), client) << "the list as large as the frame";

    // Destroying the list's parent takes the frame along.
    const HWND frameHwnd = frame->GetSafeHwnd();
    host.DestroyWindow();
    EXPECT_FALSE(::IsWindow(frameHwnd));
    EXPECT_FALSE(::IsWindow(list.GetSafeHwnd()));
    EXPECT_EQ(list.GetSkinFrame(), nullptr);
}

TEST_F(SkinScrollTest, DraggingTheKitThumbScrollsOnlyThatDirection)
{
    CQorSkinListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 240), &host, 78));
    Fill(list, 300);
    CQorSkinScrollWnd* frame = list.GetSkinFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(t::WaitFor([&] { return frame->VertBar().IsWindowVisible(); }, 3000));
    list.Scroll(CSize(60, 0));
    const int horizontal = list.GetScrollPos(SB_HORZ);
    ASSERT_GT(horizontal, 0);
    ASSERT_EQ(list.GetTopIndex(), 0);

    CRect bar;
    frame->VertBar().GetClientRect(&bar);
    const int b = frame->BarWidth();
    t::Drag(frame->VertBar().GetSafeHwnd(), CPoint(b / 2, b + 4), CPoint(b / 2, bar.Height() / 2));
    EXPECT_GT(list.GetTopIndex(), 50) << "the thumb moved about half way";
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), horizontal) << "the other direction keeps its place";
    SCROLLINFO own{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    frame->VertBar().GetScrollInfo(&own);
    EXPECT_EQ(own.nPos, list.GetScrollPos(SB_VERT)) << "after the drag the bar shows the list's place";
}

TEST_F(SkinScrollTest, LeftScrollBarSitsAtTheLeft)
{
    CQorSkinListCtrlBase list;
    ASSERT_TRUE(list.CreateEx(WS_EX_LEFTSCROLLBAR, WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 240), &host, 79));
    Fill(list, 300);
    CQorSkinScrollWnd* frame = SkinWndScroll(&list);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(t::WaitFor([&] { return frame->VertBar().IsWindowVisible(); }, 3000));
    t::ProcessEvents(20);
    const int b = frame->BarWidth();
    EXPECT_EQ(RectIn(frame->VertBar(), *frame).left, 0);
    EXPECT_EQ(RectIn(frame->LimitWnd(), *frame).left, b);
    EXPECT_EQ(RectIn(list, frame->LimitWnd()).left, -b) << "the list's own bar is cut off at the left";

    // Rows removed: the bar goes with the list's own.
    list.DeleteAllItems();
    Fill(list, 2);
    EXPECT_TRUE(t::WaitFor([&] { return !frame->VertBar().IsWindowVisible(); }, 3000));
}

TEST_F(SkinScrollTest, AlwaysShownBarWithARangeThatFitsIsDisabled)
{
    CQorSkinListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT, CRect(0, 0, 300, 240), &host, 80));
    Fill(list, 2);
    t::ProcessEvents(50);  // the list lays its rows out
    ::SendMessageW(list.GetSafeHwnd(), WM_ERASEBKGND, 0, 0);
    CQorSkinScrollWnd* frame = list.GetSkinFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->VertBar().IsWindowVisible());
    EXPECT_FALSE(frame->VertBar().IsWindowEnabled());
}

}  // namespace
