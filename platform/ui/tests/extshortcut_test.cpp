// The kit's shortcut list: items placed one under the other, a press of an
// item as the item-pressed event (given up when released elsewhere),
// marked items drawn highlighted, and the wheel scrolling a long list,
// also when a frame offers it the wheel before anyone else.
#include <QColor>
#include <QImage>

#include <utility>
#include <vector>

#include "uitest.h"
#include "platform/ui/profuis.h"

namespace {

namespace t = platform::ui::testing;

class Shortcuts : public CExtShortcutListWnd {
public:
    std::vector<std::pair<LONG, bool>> presses;
    std::vector<bool> trackingDuringEvent;
    void OnShortcutListItemPressed(LONG nItem, bool bPressed) override
    {
        CExtShortcutListWnd::OnShortcutListItemPressed(nItem, bPressed);
        presses.emplace_back(nItem, bPressed);
        trackingDuringEvent.push_back(IsTracking());
    }
};

class ExtShortcutTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Pane", WS_POPUP | WS_VISIBLE, CRect(20, 20, 320, 420),
                                  nullptr, 0));
        ASSERT_TRUE(list.Create(&host, CRect(0, 0, 150, 150), 0, WS_CHILD | WS_VISIBLE | WS_BORDER, 0x2A));
        for (const wchar_t* text : {L"Queuing", L"Agents", L"Queues", L"Groups", L"Projects"})
            list.ItemInsert(-1, text, nullptr, true, 0);
        t::ProcessEvents();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    POINT Middle(LONG item) const
    {
        CRect rc = list.ItemGetRect(item);
        return POINT{rc.CenterPoint().x, rc.CenterPoint().y};
    }
    CWnd host;
    Shortcuts list;
};

TEST_F(ExtShortcutTest, ItemsStandOneUnderTheOther)
{
    EXPECT_EQ(list.GetShortcutListStyle(), 0x2Au);
    ASSERT_EQ(list.ItemGetCount(), 5);
    CRect first = list.ItemGetRect(0), second = list.ItemGetRect(1);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_GE(first.Height(), 32 + 12);
    for (LONG i = 0; i < 2; ++i)
        EXPECT_EQ(list.ItemHitTest(Middle(i)), i);
    EXPECT_TRUE(list.ItemGetRect(9).IsRectEmpty());

    // Inserting in front moves the others down; data finds its item.
    list.ItemInsert(0, L"Monitor Folder", nullptr, true, 146);
    EXPECT_EQ(list.ItemGet(1)->TextGet(), CString(L"Queuing"));
    EXPECT_EQ(list.ItemFindByLParam(146), 0);
    EXPECT_EQ(list.ItemRemove(4, 10), 2);
    EXPECT_EQ(list.ItemGetCount(), 4);
    EXPECT_EQ(list.ItemRemove(-1), 0);
    EXPECT_EQ(list.ItemGet(4), nullptr);
}

TEST_F(ExtShortcutTest, PressingAnItem)
{
    struct Case {
        const char* what;
        LONG from;
        POINT to;  // {-1,-1}: the same item
        std::vector<std::pair<LONG, bool>> presses;
    };
    const Case cases[] = {
        {"a click is a press", 1, {-1, -1}, {{1, true}}},
        {"released over another item: given up", 0, {75, 100}, {{0, false}}},
        {"released outside the list: given up", 1, {75, 300}, {{1, false}}},
    };
    for (const Case& c : cases) {
        list.presses.clear();
        list.trackingDuringEvent.clear();
        POINT from = Middle(c.from);
        POINT to = c.to.x < 0 ? from : c.to;
        if (c.to.x < 0)
            t::Click(list.GetSafeHwnd(), from);
        else
            t::Drag(list.GetSafeHwnd(), from, to);
        EXPECT_EQ(list.presses, c.presses) << c.what;
        EXPECT_EQ(list.trackingDuringEvent, std::vector<bool>(c.presses.size(), false)) << c.what;
        EXPECT_FALSE(list.IsTracking()) << c.what;
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.what;
    }
    // A press on no item is nothing.
    list.ItemRemoveAll();
    list.presses.clear();
    t::Click(list.GetSafeHwnd(), POINT{75, 20});
    EXPECT_TRUE(list.presses.empty());
}

TEST_F(ExtShortcutTest, MarkedItemsAreHighlighted)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    QColor highlight(GetRValue(pm->GetColor(COLOR_HIGHLIGHT)), GetGValue(pm->GetColor(COLOR_HIGHLIGHT)),
                     GetBValue(pm->GetColor(COLOR_HIGHLIGHT)));
    auto probe = [&](LONG item) {
        QImage image = t::Grab(list.GetSafeHwnd());
        CRect rc = list.ItemGetRect(item);
        return image.pixelColor(rc.left + 4, rc.top + 3);
    };
    EXPECT_NE(probe(1), highlight);
    list.ItemGet(1)->ModifyState(CExtShortcutListWnd::__ESLW_ITEM_STATE_SELECTED);
    list.Invalidate();
    EXPECT_EQ(probe(1), highlight);
    EXPECT_NE(probe(0), highlight);
    list.ItemGet(1)->ModifyState(0, CExtShortcutListWnd::__ESLW_ITEM_STATE_SELECTED);
    list.Invalidate();
    EXPECT_NE(probe(1), highlight);
}

TEST_F(ExtShortcutTest, TheWheelScrollsALongList)
{
    const int extent = list.ItemGetRect(0).Height();
    ASSERT_GT(list.ScrollLimitGet(), 0);
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(list.ScrollLimitGet(), 5 * extent - client.Height());
    struct Case {
        short delta;
        LONG pos;
    };
    const Case cases[] = {{-WHEEL_DELTA, extent}, {-WHEEL_DELTA, 2 * extent}, {-WHEEL_DELTA, list.ScrollLimitGet()},
                          {WHEEL_DELTA, list.ScrollLimitGet() - extent}, {2 * WHEEL_DELTA, 0}};
    for (const Case& c : cases) {
        // As a frame offers the wheel to the list under the mouse.
        CRect rc;
        list.GetWindowRect(&rc);
        MSG msg{};
        msg.hwnd = host.GetSafeHwnd();
        msg.message = WM_MOUSEWHEEL;
        msg.wParam = MAKEWPARAM(0, static_cast<WORD>(c.delta));
        msg.lParam = MAKELPARAM(rc.left + 20, rc.top + 20);
        EXPECT_TRUE(list.PreTranslateMessage(&msg));
        EXPECT_EQ(list.ScrollPosGet(), c.pos) << c.delta;
    }
    EXPECT_EQ(list.ItemHitTest(POINT{75, 5}), 0);
    list.ItemEnsureVisible(4);
    EXPECT_EQ(list.ItemHitTest(POINT{75, list.ItemGetRect(4).CenterPoint().y}), 4);
    EXPECT_EQ(list.ItemGetRect(4).bottom, client.bottom);

    // Elsewhere the wheel is not the list's.
    MSG away{};
    away.message = WM_MOUSEWHEEL;
    away.wParam = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));
    away.lParam = MAKELPARAM(5000, 5000);
    EXPECT_FALSE(list.PreTranslateMessage(&away));
}

}  // namespace
