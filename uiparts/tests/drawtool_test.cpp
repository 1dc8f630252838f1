// The draw-object button with the selection tool: clicks select, drags move
// the selection (in source units at the view's scale), a drag from empty
// space draws a rubber band, Escape cancels a drag and arrow keys nudge.
#include <gtest/gtest.h>

#include <vector>

#include <QColor>
#include <QImage>

#include <boost/intrusive_ptr.hpp>

#include "platform/ui/tests/uitest.h"
#include "uiparts/drawing/drawtool.h"
#include "uiparts/tests/printers.h"

namespace {

namespace t = platform::ui::testing;

class Box : public CDrawObject
{
public:
    Box(const boost::intrusive_ptr<CDisplayContext>& c, CDoubleRect r) : CDrawObject(c), rect(r) {}
    void Draw(CDC* dc) override
    {
        CRect v = GetObjectViewRect();
        dc->FillSolidRect(&v, selected ? RGB(200, 0, 0) : RGB(0, 0, 200));
    }
    CDoubleRect GetObjectRect() const override { return rect; }
    int SetSelected(int s) override
    {
        const int changed = s != selected;
        selected = s;
        return changed;
    }
    int IsSelected() override { return selected; }
    int AllowSelect() const override { return allow; }
    using CDrawObject::SetSelected;
    int MoveBy(double dx, double dy) override
    {
        if (dx == 0 && dy == 0)
            return 0;
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
        return 1;
    }
    CDoubleRect rect;
    int selected = 0;
    int allow = 1;
};

// The root: a white page holding the boxes.
class Scene : public CDrawObject
{
public:
    explicit Scene(const boost::intrusive_ptr<CDisplayContext>& c) : CDrawObject(c) {}
    void Draw(CDC* dc) override
    {
        dc->FillSolidRect(CRect(0, 0, 400, 300), RGB(255, 255, 255));
        for (auto& b : boxes)
            b->Draw(dc);
    }
    CDrawObjectPtr GetObjFromViewPoint(CPoint point, int) override
    {
        const CDoublePoint p(ViewToSourceX(point.x), ViewToSourceY(point.y));
        for (auto& b : boxes)
            if (b->GetObjectRect().PtInRect(p))
                return b;
        return nullptr;
    }
    int GetListObjFromSourceRect(CDoubleRect r, CDrawObjectArray& out) override
    {
        int n = 0;
        for (auto& b : boxes)
            n += b->GetListObjFromSourceRect(r, out);
        return n;
    }
    CDoubleRect GetObjectRect() const override { return CDoubleRect(0, 0, 200, 150); }
    std::vector<boost::intrusive_ptr<Box>> boxes;
};

// Key-down reaches the tool through ProcessKeyEvent, which the owner calls
// from its key handling; this button does it for itself.
class KeyedButton : public CDrawObjectButton
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN) {
            int flag = 0;
            if (ProcessKeyEvent(static_cast<int>(wParam), flag))
                return 0;
        }
        return CDrawObjectButton::WindowProc(message, wParam, lParam);
    }
};

// Records the scroll requests it gets.
class Scroller : public CWnd
{
public:
    Scroller() { CreateEx(0, AfxRegisterWndClass(0), L"scroller", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
    ~Scroller() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL)
            vertical.push_back(LOWORD(wParam));
        if (message == WM_HSCROLL)
            horizontal.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> vertical, horizontal;
};

class Host : public CWnd
{
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
};

class DrawToolTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        context = new CDisplayContextTB;  // y grows downwards, as on the screen
        context->SetZoomFactorBaseX(1);
        context->SetZoomFactorBaseY(1);
        context->SetZoomFactorX(2);
        context->SetZoomFactorY(2);
        scene = new Scene(context);
        scene->boxes.push_back(new Box(context, CDoubleRect(10, 10, 30, 30)));   // view 20..60
        scene->boxes.push_back(new Box(context, CDoubleRect(60, 10, 80, 30)));   // view 120..160
        scene->boxes.push_back(new Box(context, CDoubleRect(10, 60, 30, 80)));   // view 20..60, 120..160
        ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 400, 300), &host, 5));
        button.SetDrawObject(scene, FALSE);
        tool = new CDrawToolSelection;
        tool->SetDrawObject(scene);
        button.SetDrawTool(tool);
        t::ProcessEvents();
    }
    void TearDown() override
    {
        button.DestroyWindow();
        UiTest::TearDown();
    }
    CPoint ViewOf(double x, double y) const
    {
        return CPoint(static_cast<int>(context->SourceToViewX(x)), static_cast<int>(context->SourceToViewY(y)));
    }

    Host host;
    KeyedButton button;
    boost::intrusive_ptr<CDisplayContext> context;
    boost::intrusive_ptr<Scene> scene;
    boost::intrusive_ptr<CDrawToolSelection> tool;
};

TEST_F(DrawToolTest, ClickSelectsShiftClickAddsDragMovesInSourceUnits)
{
    ASSERT_DOUBLE_EQ(context->GetScaleX(), 2);
    const HWND w = button.GetSafeHwnd();
    t::Click(w, ViewOf(20, 20));
    EXPECT_EQ(tool->GetSelectionCount(), 1);
    EXPECT_EQ(scene->boxes[0]->selected, 1);
    EXPECT_FALSE(tool->HasCapture()) << "the click let go of the mouse";

    t::Click(w, ViewOf(70, 20), true);
    EXPECT_EQ(tool->GetSelectionCount(), 2);
    EXPECT_EQ(scene->boxes[1]->selected, 1);

    // 25 pixels at scale 2 are 12.5 source units; both selected boxes move.
    const CPoint from = ViewOf(20, 20);
    t::Drag(w, from, CPoint(from.x + 25, from.y + 25));
    EXPECT_DOUBLE_EQ(scene->boxes[0]->rect.left, 22.5);
    EXPECT_DOUBLE_EQ(scene->boxes[0]->rect.top, 22.5);
    EXPECT_DOUBLE_EQ(scene->boxes[1]->rect.left, 72.5);
    EXPECT_DOUBLE_EQ(scene->boxes[2]->rect.left, 10) << "not selected: stays";
    EXPECT_EQ(tool->GetOperation(), CDrawToolSelection::OP_NONE);
    EXPECT_EQ(tool->GetSelectionCount(), 2);

    // A click on empty space clears the selection.
    t::Click(w, CPoint(380, 280));
    EXPECT_EQ(tool->GetSelectionCount(), 0);
    EXPECT_EQ(scene->boxes[0]->selected, 0);

    t::SavePng(w, UIPARTS_TEST_OUTPUT_DIR "/drawtool-moved.png");
}

TEST_F(DrawToolTest, RubberBandSelectsWhatItTouches)
{
    const HWND w = button.GetSafeHwnd();
    // From empty space over the two left boxes (source 5..35, 5..85).
    t::Drag(w, ViewOf(5, 5), ViewOf(35, 85));
    EXPECT_EQ(tool->GetSelectionCount(), 2);
    EXPECT_EQ(scene->boxes[0]->selected, 1);
    EXPECT_EQ(scene->boxes[1]->selected, 0);
    EXPECT_EQ(scene->boxes[2]->selected, 1);
    EXPECT_DOUBLE_EQ(scene->boxes[0]->rect.left, 10) << "a band moves nothing";
}

TEST_F(DrawToolTest, EscapeCancelsADragAndArrowKeysNudge)
{
    const HWND w = button.GetSafeHwnd();
    t::Click(w, ViewOf(20, 20));
    ASSERT_EQ(tool->GetSelectionCount(), 1);

    // Press and move without letting go, then Escape.
    const CPoint from = ViewOf(20, 20);
    ::SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 10, from.y));
    ::SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 40, from.y));
    EXPECT_EQ(tool->GetOperation(), CDrawToolSelection::OP_MOVE);
    EXPECT_EQ(::GetFocus(), w);
    t::Key(VK_ESCAPE);
    EXPECT_EQ(tool->GetOperation(), CDrawToolSelection::OP_NONE);
    EXPECT_FALSE(tool->HasCapture());
    ::SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(from.x + 40, from.y));
    EXPECT_DOUBLE_EQ(scene->boxes[0]->rect.left, 10) << "cancelled: nothing moved";

    // Arrow keys move the selection by one pixel (half a source unit).
    t::Key(VK_RIGHT);
    t::Key(VK_DOWN);
    EXPECT_DOUBLE_EQ(scene->boxes[0]->rect.left, 10.5);
    EXPECT_DOUBLE_EQ(scene->boxes[0]->rect.top, 10.5);
    EXPECT_DOUBLE_EQ(scene->boxes[1]->rect.left, 60);
}

TEST_F(DrawToolTest, AutoScrollNearTheEdgesOnlyWithAHolderAndUnselectableObjectsStayOut)
{
    const HWND w = button.GetSafeHwnd();
    scene->boxes[2]->allow = 0;
    t::Drag(w, ViewOf(5, 5), ViewOf(35, 85));
    EXPECT_EQ(tool->GetSelectionCount(), 1) << "the band leaves out what refuses selection";
    EXPECT_EQ(scene->boxes[2]->selected, 0);
    t::Click(w, ViewOf(20, 70));
    EXPECT_EQ(tool->GetSelectionCount(), 0) << "a click neither";

    // No holder: nothing scrolls. With one: one step per move near an edge.
    Scroller scroller;
    t::Click(w, ViewOf(20, 20));
    const CPoint from = ViewOf(20, 20);
    ::SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, 3));
    ::SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, 4));
    EXPECT_TRUE(scroller.vertical.empty());
    tool->SetScrollersHolderWindow(&scroller);
    ::SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, 5));
    ::SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, 5));  // same point: nothing
    ::SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(395, 295));
    EXPECT_EQ(scroller.vertical, (std::vector<UINT>{SB_LINEUP, SB_LINEDOWN}));
    EXPECT_EQ(scroller.horizontal, (std::vector<UINT>{SB_LINERIGHT}));
    ::SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(395, 295));
    tool->SetScrollersHolderWindow(nullptr);
}

TEST_F(DrawToolTest, ButtonSizesTheContextsAndAnEmptyButtonShowsOnlyItsBackground)
{
    button.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER);
    EXPECT_EQ(context->GetViewSize(), CSize(300, 200));
    EXPECT_EQ(button.GetBtnDisplayContext(0), context);

    t::Click(button.GetSafeHwnd(), ViewOf(20, 20));
    button.SetDrawObject(nullptr, TRUE);
    EXPECT_EQ(button.GetDrawObjects().GetSize(), 0);
    EXPECT_EQ(button.GetBtnDisplayContext(0), nullptr);
    t::ProcessEvents();
    const QImage image = t::Grab(button.GetSafeHwnd());
    const COLORREF bk = button.GetBackgroundColor();
    EXPECT_EQ(image.pixelColor(40, 40).rgb() & 0xFFFFFF,
              QColor(GetRValue(bk), GetGValue(bk), GetBValue(bk)).rgb() & 0xFFFFFF)
        << "no boxes and no tracker";
}

}  // namespace
