// Tab controls and page containers driven by real clicks and keys: the tab
// control's notifications and veto, the kit's tab strip with its selection
// and click hooks, the tab page containers that show one page at a time, and
// the page container whose captions expand and collapse their pages.
#include <QColor>
#include <QImage>
#include <QTabBar>

#include <memory>
#include <string>
#include <vector>

#include "uitest.h"
#include "platform/ui/exttabs.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/tabs.h"
#include "../src/internal.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT IDC_TABS = 40;

POINT CenterOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A parent that records the tab control's notifications with the selection
// the control reports while each is handled.
class TabHost : public CWnd {
public:
    CTabCtrl* tabs = nullptr;
    std::vector<std::string> events;
    bool veto = false;

    void OnSelChanging(NMHDR* hdr, LRESULT* result)
    {
        events.push_back("changing:" + std::to_string(tabs->GetCurSel()));
        EXPECT_EQ(hdr->hwndFrom, tabs->m_hWnd);
        *result = veto ? TRUE : FALSE;
    }
    void OnSelChange(NMHDR*, LRESULT* result)
    {
        events.push_back("change:" + std::to_string(tabs->GetCurSel()));
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TabHost, CWnd)
    ON_NOTIFY(TCN_SELCHANGING, IDC_TABS, &TabHost::OnSelChanging)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, &TabHost::OnSelChange)
END_MESSAGE_MAP()

class TabsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Tabs", WS_POPUP | WS_VISIBLE, CRect(40, 40, 520, 400),
                                  nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    void MakeTabs(CTabCtrl& tabs, std::initializer_list<const wchar_t*> texts)
    {
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 460, 300), &host, IDC_TABS));
        host.tabs = &tabs;
        int i = 0;
        for (const wchar_t* text : texts) {
            EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, i, text, -1, 100 + i), i);
            ++i;
        }
        t::ProcessEvents();
    }
    POINT TabCenter(const CTabCtrl& tabs, int index)
    {
        RECT r{};
        EXPECT_TRUE(tabs.GetItemRect(index, &r));
        return CenterOf(r);
    }
    TabHost host;
};

// --- the tab control
TEST_F(TabsTest, UserChoicesNotifyAndTheParentMayVetoWhileTheProgramSelectsSilently)
{
    struct Case {
        const char* name;
        int start;
        bool veto;
        enum { Click, Right, SetCurSel } action;
        int target;
        std::vector<std::string> events;
        int selected;
    } cases[] = {
        {"click on another tab", 0, false, Case::Click, 2, {"changing:0", "change:2"}, 2},
        {"click vetoed by the parent", 0, true, Case::Click, 1, {"changing:0"}, 0},
        {"click on the selected tab", 1, false, Case::Click, 1, {}, 1},
        {"right arrow key", 0, false, Case::Right, 1, {"changing:0", "change:1"}, 1},
        {"right arrow key on the last tab", 2, false, Case::Right, 2, {}, 2},
        {"set by the program", 0, false, Case::SetCurSel, 2, {}, 2},
        {"set by the program while the parent would veto", 0, true, Case::SetCurSel, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTabCtrl tabs;
        MakeTabs(tabs, {L"General", L"Distributions", L"Overflow"});
        tabs.SetCurSel(c.start);
        host.events.clear();
        host.veto = c.veto;
        switch (c.action) {
        case Case::Click:
            t::Click(tabs.m_hWnd, TabCenter(tabs, c.target));
            EXPECT_EQ(::GetFocus(), tabs.m_hWnd) << "a click takes the focus";
            break;
        case Case::Right:
            tabs.SetFocus();
            t::ProcessEvents();
            t::Key(VK_RIGHT);
            break;
        case Case::SetCurSel: EXPECT_EQ(tabs.SetCurSel(c.target), c.start); break;
        }
        t::ProcessEvents();
        EXPECT_EQ(host.events, c.events);
        EXPECT_EQ(tabs.GetCurSel(), c.selected);
        tabs.DestroyWindow();
    }
}

TEST_F(TabsTest, ItemsKeepTheirDataAndTheSelectionFollowsInsertionsAndDeletions)
{
    CTabCtrl tabs;
    MakeTabs(tabs, {L"Reports", L"Report Generator", L"Tree Creation"});
    ASSERT_EQ(tabs.GetItemCount(), 3);

    wchar_t buffer[5];
    TCITEMW item{TCIF_TEXT | TCIF_PARAM, 0, 0, buffer, 5, 0, 0};
    ASSERT_TRUE(tabs.GetItem(1, &item));
    // The text is cut to the buffer and stays terminated.
    EXPECT_STREQ(buffer, L"Repo");
    EXPECT_EQ(item.lParam, 101);
    EXPECT_FALSE(tabs.GetItem(3, &item));

    item = TCITEMW{TCIF_PARAM, 0, 0, nullptr, 0, 0, 7};
    ASSERT_TRUE(tabs.SetItem(2, &item));
    item.lParam = 0;
    ASSERT_TRUE(tabs.GetItem(2, &item));
    EXPECT_EQ(item.lParam, 7);

    struct Step {
        const char* name;
        enum { Insert, Delete } op;
        int index;
        int selectedAfter;
        int countAfter;
    } steps[] = {
        {"insert before the selection", Step::Insert, 0, 2, 4},
        {"insert after the selection", Step::Insert, 4, 2, 5},
        {"delete before the selection", Step::Delete, 0, 1, 4},
        {"delete the selection", Step::Delete, 1, -1, 3},
        {"delete outside the items", Step::Delete, 9, -1, 3},
    };
    tabs.SetCurSel(1);
    host.events.clear();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.op == Step::Insert)
            tabs.InsertItem(s.index, L"New");
        else
            tabs.DeleteItem(s.index);
        EXPECT_EQ(tabs.GetCurSel(), s.selectedAfter);
        EXPECT_EQ(tabs.GetItemCount(), s.countAfter);
    }
    EXPECT_TRUE(host.events.empty()) << "changes by the program notify no one";
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(tabs.GetItemCount(), 0);
    EXPECT_EQ(tabs.GetCurSel(), -1);
}

TEST_F(TabsTest, HitTestItemRectanglesAndTheDisplayAreaAgree)
{
    CTabCtrl tabs;
    MakeTabs(tabs, {L"Import from DSN", L"Import from Excel"});
    tabs.SetMinTabWidth(150);
    RECT first{}, second{};
    ASSERT_TRUE(tabs.GetItemRect(0, &first));
    ASSERT_TRUE(tabs.GetItemRect(1, &second));
    EXPECT_GE(first.right - first.left, 150);
    EXPECT_EQ(second.left, first.right);

    TCHITTESTINFO hit{CenterOf(second), 0};
    EXPECT_EQ(tabs.HitTest(&hit), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    hit = TCHITTESTINFO{POINT{second.right + 40, second.top + 2}, 0};
    EXPECT_EQ(tabs.HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);

    // Tabs are as high as their images need.
    CImageList images;
    ASSERT_TRUE(images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1));
    tabs.SetImageList(&images);
    EXPECT_EQ(tabs.GetImageList()->GetSafeHandle(), images.GetSafeHandle());
    ASSERT_TRUE(tabs.GetItemRect(0, &first));
    EXPECT_GE(first.bottom - first.top, 32);

    // The display area lies under the tabs, and the larger form gives the window back.
    CRect client;
    tabs.GetClientRect(&client);
    CRect display(client);
    tabs.AdjustRect(FALSE, &display);
    EXPECT_GE(display.top, first.bottom);
    EXPECT_LT(display.Width(), client.Width());
    tabs.AdjustRect(TRUE, &display);
    EXPECT_EQ(display, client);
}

// A tab control that keeps its own pages, told through the reflected notification.
class ReflectingTabs : public CExtThemedTabCtrl {
public:
    std::vector<int> shown;
    void OnSelchange(NMHDR*, LRESULT* result)
    {
        shown.push_back(GetCurSel());
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingTabs, CExtThemedTabCtrl)
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, &ReflectingTabs::OnSelchange)
END_MESSAGE_MAP()

TEST_F(TabsTest, TheSelectionChangeReachesTheControlItselfFirst)
{
    ReflectingTabs tabs;
    MakeTabs(tabs, {L"Import from DSN", L"Import from Excel"});
    tabs.SetCurSel(0);
    t::Click(tabs.m_hWnd, TabCenter(tabs, 1));
    EXPECT_EQ(tabs.shown, std::vector<int>{1});
    // A reflected notification that the control handled does not reach the parent.
    EXPECT_EQ(host.events, std::vector<std::string>{"changing:0"});
}

// Mouse selection routed through the parent's veto by the control itself,
// as the queue sheet's tab control does it.
class VetoRoutingTabs : public CExtThemedTabCtrl {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_LBUTTONDOWN)
            return CExtThemedTabCtrl::WindowProc(message, wParam, lParam);
        TCHITTESTINFO hit{POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, 0};
        int index = HitTest(&hit);
        if (index < 0 || index == GetCurSel())
            return 0;
        HWND self = m_hWnd;
        NMHDR nm{self, static_cast<UINT_PTR>(GetDlgCtrlID()), TCN_SELCHANGING};
        if (GetParent()->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm)) || !::IsWindow(self))
            return 0;
        SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index));
        nm.code = TCN_SELCHANGE;
        GetParent()->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
        return 0;
    }
};

TEST_F(TabsTest, ADerivedControlCanTakeOverTheClickAndStillNotifyOnce)
{
    for (bool veto : {false, true}) {
        SCOPED_TRACE(veto ? "vetoed" : "allowed");
        VetoRoutingTabs tabs;
        MakeTabs(tabs, {L"General", L"Predictive", L"Overflow"});
        tabs.SetCurSel(0);
        host.events.clear();
        host.veto = veto;
        t::Click(tabs.m_hWnd, TabCenter(tabs, 2));
        std::vector<std::string> expected{"changing:0"};
        if (!veto)
            expected.push_back("change:2");
        EXPECT_EQ(host.events, expected);
        EXPECT_EQ(tabs.GetCurSel(), veto ? 0 : 2);
        tabs.DestroyWindow();
    }
}

TEST_F(TabsTest, AWindowOfTheTabControlClassGetsATabControlObject)
{
    HWND h = ::CreateWindowExW(0, WC_TABCONTROL, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(41)), nullptr, nullptr);
    ASSERT_TRUE(h);
    auto* object = dynamic_cast<CTabCtrl*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->InsertItem(0, L"One"), 0);
    EXPECT_EQ(object->GetItemCount(), 1);
    ::DestroyWindow(h);
}

// --- the kit's tab strip
class RecordingStrip : public CExtTabWnd {
public:
    std::vector<std::string> events;
    LONG refuse = -2;  // the index whose selection the pre-test refuses
    std::vector<LONG> drawn;
    std::vector<LONG> closed;

    bool OnTabWndSelectionChange(LONG nOld, LONG nNew, bool bPre) override
    {
        events.push_back(std::string(bPre ? "pre:" : "sel:") + std::to_string(nOld) + ">" + std::to_string(nNew));
        if (bPre && nNew == refuse)
            return false;
        return CExtTabWnd::OnTabWndSelectionChange(nOld, nNew, bPre);
    }
    bool OnTabWndClickedItem(LONG nItemIndex, bool bPressed, INT nMouseButton, UINT nFlags) override
    {
        events.push_back(std::string(bPressed ? "press:" : "release:") + std::to_string(nItemIndex) + ":" +
                         std::to_string(nMouseButton));
        return CExtTabWnd::OnTabWndClickedItem(nItemIndex, bPressed, nMouseButton, nFlags);
    }
    bool OnTabWndClickedItemCloseButton(LONG nItemIndex) override
    {
        closed.push_back(nItemIndex);
        return true;
    }
    void OnTabWndDrawItem(CDC& dc, CRect& rcTabItemsArea, LONG nItemIndex, TAB_ITEM_INFO* pTii, bool bTopLeft,
                          bool bHorz, bool bSelected, bool bCenteredText, bool bGroupedMode, bool bInGroupActive,
                          bool bInvertedVerticalMode, const CRect& rcEntireItem, CSize sizeTextMeasured,
                          CFont* pFont, const CString& sText, CExtCmdIcon* pIcon) override
    {
        drawn.push_back(bSelected ? -nItemIndex - 100 : nItemIndex);
        CExtTabWnd::OnTabWndDrawItem(dc, rcTabItemsArea, nItemIndex, pTii, bTopLeft, bHorz, bSelected,
                                     bCenteredText, bGroupedMode, bInGroupActive, bInvertedVerticalMode, rcEntireItem,
                                     sizeTextMeasured, pFont, sText, pIcon);
    }
};

class ExtTabsTest : public TabsTest {
protected:
    void MakeStrip(CExtTabWnd& strip, std::initializer_list<const wchar_t*> texts, DWORD style = __ETWS_DEFAULT)
    {
        ASSERT_TRUE(strip.Create(&host, CRect(10, 10, 460, 40), 50, WS_CHILD | WS_VISIBLE, style));
        LPARAM data = 0;
        for (const wchar_t* text : texts)
            ASSERT_NE(strip.ItemInsert(text, nullptr, true, 0, -1, data++), nullptr);
        strip.UpdateTabWnd();
        t::ProcessEvents();
    }
    static POINT ItemCenter(CExtTabWnd& strip, LONG index) { return CenterOf(strip.ItemGet(index)->ItemRectGet()); }
};

TEST_F(ExtTabsTest, SelectionChangesAskThePreTestFirstWhetherByClickOrByTheProgram)
{
    struct Case {
        const char* name;
        bool byClick;
        LONG target;
        LONG refuse;
        std::vector<std::string> events;
        LONG selected;
    } cases[] = {
        {"click", true, 2, -2, {"press:2:1", "pre:0>2", "sel:0>2", "release:2:1"}, 2},
        {"click refused", true, 1, 1, {"press:1:1", "pre:0>1", "release:1:1"}, 0},
        {"program", false, 1, -2, {"pre:0>1", "sel:0>1"}, 1},
        {"program refused", false, 2, 2, {"pre:0>2"}, 0},
        {"program, same item again", false, 0, -2, {"pre:0>0", "sel:0>0"}, 0},
        {"program, outside the items", false, 7, -2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingStrip strip;
        MakeStrip(strip, {L"Queues", L"Domains", L"Agents"});
        strip.SelectionSet(0);
        strip.events.clear();
        strip.refuse = c.refuse;
        if (c.byClick)
            t::Click(strip.m_hWnd, ItemCenter(strip, c.target));
        else
            strip.SelectionSet(c.target, true, true);
        t::ProcessEvents();
        EXPECT_EQ(strip.events, c.events);
        EXPECT_EQ(strip.SelectionGet(), c.selected);
        strip.DestroyWindow();
    }
}

TEST_F(ExtTabsTest, ARightClickReachesTheClickHookWithoutSelecting)
{
    RecordingStrip strip;
    MakeStrip(strip, {L"Queues", L"Domains"});
    strip.SelectionSet(0);
    strip.events.clear();
    t::RightClick(strip.m_hWnd, ItemCenter(strip, 1));
    EXPECT_EQ(strip.events, (std::vector<std::string>{"press:1:2", "release:1:2"}));
    EXPECT_EQ(strip.SelectionGet(), 0);

    // The strip of a page container selects the page under a right press.
    CExtTabPageContainerWnd box;
    ASSERT_TRUE(box.Create(&host, CRect(10, 60, 410, 310), 64));
    CWnd first, second;
    for (CWnd* page : {&first, &second})
        ASSERT_TRUE(page->CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 50, 50), &host, 0));
    box.PageInsert(first.m_hWnd, L"First", nullptr, true, -1, true);
    box.PageInsert(second.m_hWnd, L"Second");
    t::RightClick(box.GetSafeTabWindow()->m_hWnd, ItemCenter(*box.GetSafeTabWindow(), 1));
    EXPECT_EQ(box.PageSelectionGet(), 1);
    EXPECT_TRUE(second.IsWindowVisible());
}

TEST_F(ExtTabsTest, CloseButtonsCloseTheirItemOrTheSelectedOne)
{
    RecordingStrip strip;
    MakeStrip(strip, {L"Queues", L"Domains", L"Agents"}, __ETWS_DEFAULT | __ETWS_SHOW_BTN_CLOSE);
    strip.ModifyTabWndStyleEx(0, __ETWS_EX_CLOSE_ON_TABS, true);
    t::ProcessEvents();
    strip.SelectionSet(1);

    EXPECT_EQ(strip.ItemHitTest(CenterOf(strip.m_rcBtnClose)), __ETWH_BUTTON_CLOSE);
    t::Click(strip.m_hWnd, CenterOf(strip.m_rcBtnClose));
    // The item's own box: its right end.
    const CRect& third = strip.ItemGet(2)->ItemRectGet();
    t::Click(strip.m_hWnd, POINT{third.right - 10, (third.top + third.bottom) / 2});
    EXPECT_EQ(strip.closed, (std::vector<LONG>{1, 2}));
    EXPECT_EQ(strip.SelectionGet(), 1) << "a close box does not select";
}

TEST_F(ExtTabsTest, TheTabListButtonOffersTheVisibleItems)
{
    RecordingStrip strip;
    MakeStrip(strip, {L"Queues", L"Domains", L"Agents"}, __ETWS_DEFAULT | __ETWS_SHOW_BTN_TAB_LIST);
    strip.ItemVisibleSet(1, false, true);
    strip.SelectionSet(0);
    strip.events.clear();
    // The menu lists "Queues" (1) and "Agents" (3); the command is the index plus one.
    t::ChooseInNextPopupMenu(3);
    t::Click(strip.m_hWnd, CenterOf(strip.m_rcBtnTabList));
    EXPECT_EQ(strip.SelectionGet(), 2);
    EXPECT_EQ(strip.events, (std::vector<std::string>{"pre:0>2", "sel:0>2"}));
    // Closing the menu without a choice changes nothing.
    t::ChooseInNextPopupMenu(0);
    t::Click(strip.m_hWnd, CenterOf(strip.m_rcBtnTabList));
    EXPECT_EQ(strip.SelectionGet(), 2);
}

TEST_F(ExtTabsTest, RemovingAndMovingItemsKeepsTheSelectionOnItsItem)
{
    RecordingStrip strip;
    MakeStrip(strip, {L"A", L"B", L"C", L"D"});
    strip.SelectionSet(2);  // "C"
    strip.events.clear();
    struct Step {
        const char* name;
        enum { Remove, Move } op;
        LONG a, b;
        CString selectedText;  // empty: none selected
    } steps[] = {
        {"move the selected item first", Step::Move, 2, 0, L"C"},
        {"move another item over it", Step::Move, 3, 0, L"C"},
        {"remove an item before it", Step::Remove, 0, 1, L"C"},
        {"remove it with its neighbour", Step::Remove, 0, 2, L""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.op == Step::Move)
            EXPECT_TRUE(strip.ItemMove(s.a, s.b));
        else
            EXPECT_EQ(strip.ItemRemove(s.a, s.b), s.b);
        EXPECT_EQ(strip.ItemTextGet(strip.SelectionGet()), s.selectedText);
    }
    EXPECT_TRUE(strip.events.empty()) << "moving and removing select nothing";
    EXPECT_FALSE(strip.ItemMove(0, 5));
    EXPECT_EQ(strip.ItemRemove(3), 0);
}

TEST_F(ExtTabsTest, HiddenItemsTakeNoPlaceAndEachVisibleItemIsDrawnThroughTheHook)
{
    RecordingStrip strip;
    MakeStrip(strip, {L"Benefits", L"Preferences", L"Rankings"});
    strip.SelectionSet(2);
    ASSERT_TRUE(strip.ItemVisibleSet(1, false, true));
    EXPECT_TRUE(strip.ItemGet(1)->ItemRectGet().IsRectEmpty());
    EXPECT_EQ(strip.ItemGet(2)->ItemRectGet().left, strip.ItemGet(0)->ItemRectGet().right);
    EXPECT_EQ(strip.ItemHitTest(ItemCenter(strip, 2)), 2);
    EXPECT_EQ(strip.ItemGetVisibleCount(), 2);

    strip.drawn.clear();
    t::Grab(strip.m_hWnd);
    EXPECT_EQ(strip.drawn, (std::vector<LONG>{0, -102}));
}

TEST_F(ExtTabsTest, ALeftStripStacksItsItemsDownwards)
{
    CExtTabFlatWnd strip;
    ASSERT_TRUE(strip.Create(&host, CRect(10, 10, 120, 300), 51, WS_CHILD | WS_VISIBLE, __ETWS_DEFAULT));
    strip.OrientationSet(__ETWS_ORIENT_LEFT, true);
    for (const wchar_t* text : {L"Queues", L"Domains", L"Agents", L"Groups"})
        strip.ItemInsert(text);
    strip.UpdateTabWnd();
    t::ProcessEvents();
    for (LONG i = 1; i < 4; ++i) {
        EXPECT_EQ(strip.ItemGet(i)->ItemRectGet().top, strip.ItemGet(i - 1)->ItemRectGet().bottom);
        EXPECT_EQ(strip.ItemGet(i)->ItemRectGet().left, strip.ItemGet(0)->ItemRectGet().left);
    }
    t::Click(strip.m_hWnd, ItemCenter(strip, 3));
    EXPECT_EQ(strip.SelectionGet(), 3);
}

TEST_F(ExtTabsTest, AnItemShowsItsToolTip)
{
    CExtTabWnd strip;
    MakeStrip(strip, {L"Queues", L"Domains"});
    strip.ItemTooltipTextSet(1, L"The domains of the centre");
    EXPECT_EQ(t::ToolTipAt(strip.m_hWnd, ItemCenter(strip, 1)), L"The domains of the centre");
    EXPECT_EQ(t::ToolTipAt(strip.m_hWnd, ItemCenter(strip, 0)), L"");
    // The tip follows its item when the items move.
    ASSERT_TRUE(strip.ItemMove(1, 0, true));
    EXPECT_EQ(t::ToolTipAt(strip.m_hWnd, ItemCenter(strip, 0)), L"The domains of the centre");
}

TEST_F(ExtTabsTest, ItemsThatDoNotFitAreScrolledIntoView)
{
    RecordingStrip strip;
    ASSERT_TRUE(strip.Create(&host, CRect(10, 10, 200, 40), 52, WS_CHILD | WS_VISIBLE, __ETWS_DEFAULT));
    for (const wchar_t* text : {L"Agents", L"Queues", L"Call Backs", L"CRM", L"Scheduler"})
        strip.ItemInsert(text);
    strip.UpdateTabWnd();
    t::ProcessEvents();
    ASSERT_GT(strip.ScrollMaxGet(), 0);
    ASSERT_FALSE(strip.m_rcBtnDown.IsRectEmpty());
    const CRect& area = strip.GetRectTabItemsArea();
    EXPECT_GT(strip.ItemGet(4)->ItemRectGet().right, area.right);
    // Where the last item would lie beyond the area, the scroll buttons are hit.
    EXPECT_EQ(strip.ItemHitTest(CenterOf(strip.m_rcBtnDown)), __ETWH_BUTTON_RIGHTDOWN);

    // Each press scrolls, also the quick second one of a double click.
    LONG before = strip.ScrollPosGet();
    t::Click(strip.m_hWnd, CenterOf(strip.m_rcBtnDown));
    LONG step = strip.ScrollPosGet() - before;
    ASSERT_GT(step, 0);
    t::Click(strip.m_hWnd, CenterOf(strip.m_rcBtnDown));
    EXPECT_EQ(strip.ScrollPosGet(), std::min(before + 2 * step, strip.ScrollMaxGet()));
    for (int i = 0; i < 20 && strip.ScrollPosGet() < strip.ScrollMaxGet(); ++i)
        t::Click(strip.m_hWnd, CenterOf(strip.m_rcBtnDown));
    EXPECT_EQ(strip.ScrollPosGet(), strip.ScrollMaxGet());
    EXPECT_LE(strip.ItemGet(4)->ItemRectGet().right, area.right);
    t::Click(strip.m_hWnd, ItemCenter(strip, 4));
    EXPECT_EQ(strip.SelectionGet(), 4);

    // Selecting with the item brought into view scrolls back.
    strip.SelectionSet(0, true, true);
    EXPECT_EQ(strip.ScrollPosGet(), 0);
    EXPECT_GE(strip.ItemGet(0)->ItemRectGet().left, area.left);

    // Few enough items: no scroll buttons.
    strip.ItemRemove(1, 4, true);
    EXPECT_TRUE(strip.m_rcBtnDown.IsRectEmpty());
    EXPECT_EQ(strip.ScrollMaxGet(), 0);
}

// A strip that puts its last item at the right end and has a button of its
// own left of it.
class RightAlignedStrip : public CExtTabWnd {
public:
    CRect custom;
    std::vector<std::string> clicks;

protected:
    bool _RecalcLayoutImpl() override
    {
        if (!CExtTabWnd::_RecalcLayoutImpl() || ItemGetCount() == 0)
            return false;
        TAB_ITEM_INFO* last = ItemGet(ItemGetCount() - 1);
        CRect r = last->ItemRectGet();
        const CRect& area = GetRectTabItemsArea();
        last->ItemRectSet(CRect(area.right - r.Width(), r.top, area.right, r.bottom));
        custom.SetRect(area.right - r.Width() - 20, r.top, area.right - r.Width() - 4, r.bottom);
        return true;
    }

public:
    LONG ItemHitTest(const POINT& pt) const override { return custom.PtInRect(pt) ? -100 : CExtTabWnd::ItemHitTest(pt); }
    bool OnTabWndClickedButton(LONG nHitTest, bool bPressed, INT nMouseButton, UINT nFlags) override
    {
        clicks.push_back(std::to_string(nHitTest) + (bPressed ? ":down" : ":up"));
        return CExtTabWnd::OnTabWndClickedButton(nHitTest, bPressed, nMouseButton, nFlags);
    }
};

TEST_F(ExtTabsTest, ADerivedStripPlacesItsItemsAndButtonsItself)
{
    RightAlignedStrip strip;
    MakeStrip(strip, {L"Agents", L"Queues", L"CRM"});
    EXPECT_EQ(strip.ItemGet(2)->ItemRectGet().right, strip.GetRectTabItemsArea().right);
    t::Click(strip.m_hWnd, ItemCenter(strip, 2));
    EXPECT_EQ(strip.SelectionGet(), 2);
    t::Click(strip.m_hWnd, CenterOf(strip.custom));
    EXPECT_EQ(strip.clicks, (std::vector<std::string>{"-100:down", "-100:up"}));
    EXPECT_EQ(strip.SelectionGet(), 2);
}

constexpr UINT kTabDialog = 22400;
constexpr int kTabWindowId = 1407;
constexpr int kTabControlId = 1309;

void RegisterTabDialog(HINSTANCE module)
{
    platform::ui::DialogTemplate d;
    d.id = kTabDialog;
    d.caption = L"Settings";
    d.cx = 240;
    d.cy = 120;
    d.items = {
        {.className = L"ProfUIS-TabWindow", .id = kTabWindowId, .x = 0, .y = 0, .cx = 240, .cy = 16},
        {.className = L"SysTabControl32", .id = kTabControlId, .style = WS_TABSTOP, .x = 0, .y = 20, .cx = 240, .cy = 70},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 183, .y = 99, .cx = 50, .cy = 14},
    };
    platform::ui::RegisterDialog(module, d);
}
const platform::ui::ResourceRegistrar g_tabResources("platformui_tests_tabs", &RegisterTabDialog);

// A manager dialog whose strip, bound by data exchange, posts the kinds of
// the tabs left and chosen to the dialog.
class KindTabs : public CExtTabWnd {
public:
    bool OnTabWndSelectionChange(LONG nOld, LONG nNew, bool bPre) override
    {
        if (!CExtTabWnd::OnTabWndSelectionChange(nOld, nNew, bPre))
            return false;
        if (!bPre && nOld != nNew && nOld >= 0 && nNew >= 0)
            GetParent()->PostMessage(WM_APP + 22, ItemLParamGet(nOld), ItemLParamGet(nNew));
        return true;
    }
};

class TabDialog : public CDialog {
public:
    TabDialog() : CDialog(kTabDialog, nullptr) {}
    KindTabs m_tabs;
    ReflectingTabs m_control;
    std::vector<std::pair<int, int>> changes;
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kTabWindowId, m_tabs);
        DDX_Control(pDX, kTabControlId, m_control);
    }
    LRESULT OnKindChanged(WPARAM wParam, LPARAM lParam)
    {
        changes.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TabDialog, CDialog)
    ON_MESSAGE(WM_APP + 22, &TabDialog::OnKindChanged)
END_MESSAGE_MAP()

TEST_F(ExtTabsTest, AStripInADialogTemplateIsBoundByDataExchange)
{
    TabDialog dlg;
    ASSERT_TRUE(dlg.Create(kTabDialog, nullptr));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(kTabWindowId)->m_hWnd), &dlg.m_tabs);
    for (int kind = 0; kind < 3; ++kind)
        dlg.m_tabs.ItemInsert(L"Settings kind", nullptr, true, 0, -1, 10 + kind);
    dlg.m_tabs.SelectionSet(0, true, true);
    t::ProcessEvents();
    t::Click(dlg.m_tabs.m_hWnd, ItemCenter(dlg.m_tabs, 2));
    t::ProcessEvents();
    EXPECT_EQ(dlg.changes, (std::vector<std::pair<int, int>>{{10, 12}}));

    // The tab control of the template, bound the same way, reflects its own change.
    ASSERT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(kTabControlId)->m_hWnd), &dlg.m_control);
    dlg.m_control.InsertItem(0, L"Help");
    dlg.m_control.InsertItem(1, L"Script errors");
    dlg.m_control.SetCurSel(0);
    RECT r{};
    ASSERT_TRUE(dlg.m_control.GetItemRect(1, &r));
    t::Click(dlg.m_control.m_hWnd, CenterOf(r));
    EXPECT_EQ(dlg.m_control.shown, std::vector<int>{1});
    dlg.DestroyWindow();
}

// --- the tab page containers
class RecordingContainer : public CExtTabPageContainerWnd {
public:
    std::vector<std::string> events;
    bool OnTabWndSelectionChange(LONG nOld, LONG nNew, bool bPre) override
    {
        events.push_back(std::string(bPre ? "pre:" : "sel:") + std::to_string(nOld) + ">" + std::to_string(nNew));
        return CExtTabPageContainerWnd::OnTabWndSelectionChange(nOld, nNew, bPre);
    }
    // A strip that refuses to leave tab 0 while told to.
    class Strip : public CExtTabWnd {
    public:
        bool keep = false;
        bool OnTabWndSelectionChange(LONG nOld, LONG nNew, bool bPre) override
        {
            return !(bPre && keep && nOld == 0 && nNew != 0);
        }
    };
    CExtTabWnd* OnTabWndGetTabImpl() override { return new CExtTWPC<Strip>; }
    Strip* GetStrip() { return dynamic_cast<Strip*>(GetSafeTabWindow()); }
};

class PageContainerTest : public ExtTabsTest {
protected:
    void MakePages(CWnd& parent, int count)
    {
        pages.clear();
        for (int i = 0; i < count; ++i) {
            pages.push_back(std::make_unique<CWnd>());
            ASSERT_TRUE(pages.back()->CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 100, 60), &parent,
                                               static_cast<UINT>(300 + i)));
        }
    }
    std::vector<std::unique_ptr<CWnd>> pages;
};

TEST_F(PageContainerTest, ClickingATabShowsItsPageAfterTheStripAndTheContainerAgreed)
{
    RecordingContainer box;
    ASSERT_TRUE(box.Create(&host, CRect(10, 10, 410, 310), 60));
    MakePages(host, 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(box.PageInsert(pages[i]->m_hWnd, i == 0 ? L"Individual" : L"Broadcast", nullptr, true, -1, i == 0));
    EXPECT_FALSE(box.PageInsert(pages[0]->m_hWnd)) << "a page is inserted once";
    t::ProcessEvents();
    EXPECT_EQ(::GetParent(pages[1]->m_hWnd), box.m_hWnd);
    EXPECT_EQ(box.PageSelectionGet(), 0);
    EXPECT_TRUE(pages[0]->IsWindowVisible());
    EXPECT_FALSE(pages[1]->IsWindowVisible());

    CExtTabWnd* strip = box.GetSafeTabWindow();
    ASSERT_NE(strip, nullptr);
    box.events.clear();
    t::Click(strip->m_hWnd, CenterOf(strip->ItemGet(1)->ItemRectGet()));
    EXPECT_EQ(box.events, (std::vector<std::string>{"pre:0>1", "sel:0>1"}));
    EXPECT_FALSE(pages[0]->IsWindowVisible());
    EXPECT_TRUE(pages[1]->IsWindowVisible());
    // The page fills the area under the strip.
    CRect page, client, stripRect;
    pages[1]->GetWindowRect(&page);
    box.ScreenToClient(&page);
    box.GetClientRect(&client);
    strip->GetWindowRect(&stripRect);
    box.ScreenToClient(&stripRect);
    EXPECT_EQ(page.top, stripRect.bottom);
    EXPECT_EQ(page.bottom, client.bottom);

    // The strip's refusal never reaches the container.
    box.GetStrip()->keep = true;
    ASSERT_TRUE(box.PageSelectionSet(0));
    box.events.clear();
    t::Click(strip->m_hWnd, CenterOf(strip->ItemGet(2)->ItemRectGet()));
    EXPECT_TRUE(box.events.empty());
    EXPECT_EQ(box.PageSelectionGet(), 0);
    EXPECT_FALSE(box.PageSelectionSet(2));
}

TEST_F(PageContainerTest, RemovingMovingAndHidingPages)
{
    CExtTabPageContainerFlatWnd box;
    ASSERT_TRUE(box.Create(&host, CRect(10, 10, 410, 310), 61));
    EXPECT_NE(dynamic_cast<CExtTabFlatWnd*>(box.GetSafeTabWindow()), nullptr);
    MakePages(host, 4);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(box.PageInsert(pages[i]->m_hWnd, L"Page"));
    ASSERT_TRUE(box.PageSelectionSet(1));

    // Moving keeps the selected page selected wherever it goes.
    ASSERT_TRUE(box.PageMove(1, 3));
    EXPECT_EQ(box.PageSelectionGet(), 3);
    EXPECT_EQ(box.PageHwndGetSafe(3), pages[1]->m_hWnd);
    EXPECT_FALSE(box.PageMove(0, 4));

    // A page removed without destroying its window is hidden and kept.
    EXPECT_EQ(box.PageRemove(0, 1, false), 1);
    EXPECT_TRUE(::IsWindow(pages[0]->m_hWnd));
    EXPECT_FALSE(pages[0]->IsWindowVisible());
    EXPECT_EQ(box.PageSelectionGet(), 2);
    // Removing the selected page destroys its window and leaves none selected.
    HWND selected = box.PageHwndGetSafe(2);
    EXPECT_EQ(box.PageRemove(2, 5, true), 1);
    EXPECT_FALSE(::IsWindow(selected));
    EXPECT_EQ(box.PageSelectionGet(), -1);
    EXPECT_EQ(box.PageGetCount(), 2);

    // A hidden tab takes no place in the strip.
    ASSERT_TRUE(box.PageVisibleSet(0, false));
    EXPECT_FALSE(box.PageVisibleGet(0));
    EXPECT_TRUE(box.GetSafeTabWindow()->ItemGet(0)->ItemRectGet().IsRectEmpty());
}

TEST_F(PageContainerTest, ATabWhosePageIsDisabledIsDrawnDisabled)
{
    CExtTabPageContainerWnd box;
    ASSERT_TRUE(box.Create(&host, CRect(10, 10, 410, 310), 62));
    MakePages(host, 2);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(box.PageInsert(pages[i]->m_hWnd, L"Page"));
    pages[1]->EnableWindow(FALSE);
    CExtTabWnd* strip = box.GetSafeTabWindow();
    EXPECT_TRUE(strip->OnTabWndQueryItemEnabled(strip->ItemGet(0)));
    EXPECT_FALSE(strip->OnTabWndQueryItemEnabled(strip->ItemGet(1)));
    EXPECT_FALSE(box.PageEnabledGet(1));
}

TEST_F(PageContainerTest, TheTabsCanStandAtEachSideOfThePages)
{
    CExtTabPageContainerWnd box;
    ASSERT_TRUE(box.Create(&host, CRect(10, 10, 410, 310), 63));
    MakePages(host, 1);
    ASSERT_TRUE(box.PageInsert(pages[0]->m_hWnd, L"Page", nullptr, true, -1, true));
    struct Case {
        DWORD orientation;
        const char* name;
    } cases[] = {{__ETWS_ORIENT_TOP, "top"},
                 {__ETWS_ORIENT_BOTTOM, "bottom"},
                 {__ETWS_ORIENT_LEFT, "left"},
                 {__ETWS_ORIENT_RIGHT, "right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.OrientationSet(c.orientation);
        CRect strip, page;
        box.GetSafeTabWindow()->GetWindowRect(&strip);
        pages[0]->GetWindowRect(&page);
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&strip, &page)) << "the strip and the page do not overlap";
        switch (c.orientation) {
        case __ETWS_ORIENT_TOP: EXPECT_EQ(page.top, strip.bottom); break;
        case __ETWS_ORIENT_BOTTOM: EXPECT_EQ(page.bottom, strip.top); break;
        case __ETWS_ORIENT_LEFT: EXPECT_EQ(page.left, strip.right); break;
        default: EXPECT_EQ(page.right, strip.left); break;
        }
    }
}

// --- the expandable page container
class RecordingStack : public CExtPageContainerWnd {
public:
    std::vector<std::string> events;
    LONG refuse = -1;
    bool OnPageContainerItemExpanding(LONG nPos, bool bExpanding) override
    {
        events.push_back(std::string(bExpanding ? "expanding:" : "collapsing:") + std::to_string(nPos));
        return nPos != refuse;
    }
    void OnPageContainerItemExpanded(LONG nPos, bool bExpanded) override
    {
        events.push_back(std::string(bExpanded ? "expanded:" : "collapsed:") + std::to_string(nPos));
    }
};

TEST_F(PageContainerTest, ClickingACaptionExpandsOrCollapsesItsPageUnlessRefused)
{
    RecordingStack stack;
    ASSERT_TRUE(stack.Create(&host, CRect(10, 10, 210, 340), 70));
    MakePages(host, 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(stack.PageInsert(pages[i]->m_hWnd, L"Status", nullptr, true, -1, false, true), nullptr);
    stack.UpdatePageContainerWnd();
    t::ProcessEvents();

    struct Case {
        const char* name;
        LONG page;
        LONG refuse;
        std::vector<std::string> events;
        bool expandedAfter;
    } cases[] = {
        {"expand", 1, -1, {"expanding:1", "expanded:1"}, true},
        {"collapse again", 1, -1, {"collapsing:1", "collapsed:1"}, false},
        {"refused", 2, 2, {"expanding:2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stack.events.clear();
        stack.refuse = c.refuse;
        t::Click(stack.m_hWnd, CenterOf(stack.PageGetInfo(c.page)->CaptionRectGet()));
        EXPECT_EQ(stack.events, c.events);
        EXPECT_EQ(stack.PageGetInfo(c.page)->IsExpanded(), c.expandedAfter);
        EXPECT_EQ(pages[c.page]->IsWindowVisible() != FALSE, c.expandedAfter);
    }

    // An expanded page lies between its caption and the next caption.
    ASSERT_TRUE(stack.PageExpand(0));
    auto* first = stack.PageGetInfo(0);
    EXPECT_EQ(first->ItemRectGet().top, first->CaptionRectGet().bottom);
    EXPECT_EQ(stack.PageGetInfo(1)->CaptionRectGet().top, first->ItemRectGet().bottom);
    EXPECT_EQ(first->ItemRectGet().Height(), 60) << "the page keeps the height it was made with";
    EXPECT_FALSE(stack.PageExpand(3));
}

TEST_F(PageContainerTest, WithOnePageOpenAtATimeExpandingOneCollapsesTheOthers)
{
    RecordingStack stack;
    ASSERT_TRUE(stack.Create(&host, CRect(10, 10, 210, 340), 71, __EPCWS_STYLES_DEFAULT | __EPCWS_SINGLE_EXPANDED));
    MakePages(host, 3);
    for (int i = 0; i < 3; ++i)
        stack.PageInsert(pages[i]->m_hWnd, L"Page", nullptr, true, -1, i == 0);
    stack.events.clear();
    ASSERT_TRUE(stack.PageExpand(2));
    EXPECT_EQ(stack.events, (std::vector<std::string>{"expanding:2", "expanded:2", "collapsed:0"}));
    // Collapsing the open page opens the first one instead.
    stack.events.clear();
    ASSERT_TRUE(stack.PageExpand(2, false));
    EXPECT_EQ(stack.events, (std::vector<std::string>{"collapsing:2", "collapsed:2", "expanded:0"}));
    EXPECT_TRUE(stack.PageGetInfo(0)->IsExpanded());
}

TEST_F(PageContainerTest, ATallStackScrollsWithinItsRange)
{
    RecordingStack stack;
    ASSERT_TRUE(stack.Create(&host, CRect(10, 10, 210, 110), 72));
    MakePages(host, 3);
    for (int i = 0; i < 3; ++i)
        stack.PageInsert(pages[i]->m_hWnd, L"Page", nullptr, true, -1, true);
    stack.UpdatePageContainerWnd();
    LONG range = stack.ScrollRangeGet();
    ASSERT_GT(range, 0);
    LONG firstCaption = stack.PageGetInfo(0)->CaptionRectGet().top;
    struct Case {
        LONG asked, got;
    } cases[] = {{20, 20}, {-5, 0}, {range + 50, range}};
    for (const Case& c : cases) {
        stack.ScrollPosAdjust(c.asked);
        EXPECT_EQ(stack.ScrollPosGet(), c.got);
        EXPECT_EQ(stack.PageGetInfo(0)->CaptionRectGet().top, firstCaption - c.got);
    }
    // The wheel over the container scrolls it; elsewhere it is not taken.
    stack.ScrollPosAdjust(0);
    CRect window;
    stack.GetWindowRect(&window);
    MSG wheel{};
    wheel.hwnd = host.m_hWnd;
    wheel.message = WM_MOUSEWHEEL;
    wheel.wParam = MAKEWPARAM(0, static_cast<WORD>(-120));
    wheel.pt = CenterOf(window);
    EXPECT_TRUE(stack.PreTranslateMessage(&wheel));
    EXPECT_GT(stack.ScrollPosGet(), 0);
    wheel.pt = POINT{window.right + 20, window.top};
    EXPECT_FALSE(stack.PreTranslateMessage(&wheel));

    stack.PageRemoveAll();
    EXPECT_EQ(stack.PageGetCount(), 0);
    EXPECT_FALSE(::IsWindow(pages[0]->m_hWnd));
}

// --- the property sheet's tabs
constexpr UINT kSheetPageA = 22410;
constexpr UINT kSheetPageB = 22411;

void RegisterSheetPages(HINSTANCE module)
{
    for (auto [id, caption] : {std::pair{kSheetPageA, L"General"}, std::pair{kSheetPageB, L"Overflow"}}) {
        platform::ui::DialogTemplate d;
        d.id = id;
        d.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
        d.caption = caption;
        d.cx = 160;
        d.cy = 60;
        d.items = {{.className = L"Static", .text = caption, .id = -1, .x = 10, .y = 10, .cx = 100, .cy = 10}};
        platform::ui::RegisterDialog(module, d);
    }
}
const platform::ui::ResourceRegistrar g_sheetPages("platformui_tests_tabsheet", &RegisterSheetPages);

class GuardedPage : public CPropertyPage {
public:
    explicit GuardedPage(UINT id) : CPropertyPage(id) {}
    bool keep = false;
    BOOL OnKillActive() override { return keep ? FALSE : CPropertyPage::OnKillActive(); }
};

TEST_F(TabsTest, ASheetsPagesAreReachedByClickingItsTabs)
{
    GuardedPage general(kSheetPageA), overflow(kSheetPageB);
    CPropertySheet sheet(L"Queue properties");
    sheet.AddPage(&general);
    sheet.AddPage(&overflow);
    t::OnNextModal([&](CWnd*) {
        auto* s = platform::ui::detail::State(sheet.m_hWnd);
        auto* bar = s->widget->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        auto clickTab = [&](int index) {
            QPoint p = bar->mapTo(s->widget, bar->tabRect(index).center()) -
                       platform::ui::detail::ClientOrigin(*s);
            t::Click(sheet.m_hWnd, POINT{p.x(), p.y()});
        };
        clickTab(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(overflow.IsWindowVisible());
        EXPECT_FALSE(general.IsWindowVisible());
        // A page that refuses to be left keeps its tab.
        overflow.keep = true;
        clickTab(0);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(bar->currentIndex(), 1);
        overflow.keep = false;
        clickTab(0);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// Derived windows paint through the kit's steps: a strip that erases its
// own background, a page container that colours its captions.
class PaintedStrip : public CExtTabWnd {
public:
    void OnTabWndEraseClientArea(CDC& dc, CRect& rcClient, CRect&, CRect&, DWORD, bool) override
    {
        dc.FillSolidRect(&rcClient, RGB(0, 128, 0));
    }
};

class PaintedStack : public CExtPageContainerWnd {
public:
    void OnPageContainerEraseCaption(CDC& dc, PAGE_ITEM_INFO*, CRect rc) override
    {
        dc.FillSolidRect(&rc, RGB(200, 0, 0));
    }
    void OnPageContainerDrawCaption(CDC& dc, PAGE_ITEM_INFO* page, CRect rc) override
    {
        OnPageContainerEraseCaption(dc, page, rc);
    }
};

TEST_F(PageContainerTest, DerivedWindowsPaintThroughTheirOverrides)
{
    PaintedStrip strip;
    MakeStrip(strip, {L"Tools"});
    CRect client;
    strip.GetClientRect(&client);
    QImage image = t::Grab(strip.m_hWnd);
    EXPECT_EQ(QColor(image.pixel(client.right - 3, 3)), QColor(0, 128, 0));

    PaintedStack stack;
    ASSERT_TRUE(stack.Create(&host, CRect(10, 60, 210, 340), 73));
    MakePages(host, 2);
    for (int i = 0; i < 2; ++i)
        stack.PageInsert(pages[i]->m_hWnd, L"Page");
    stack.UpdatePageContainerWnd();
    image = t::Grab(stack.m_hWnd);
    POINT caption = CenterOf(stack.PageGetInfo(1)->CaptionRectGet());
    EXPECT_EQ(QColor(image.pixel(caption.x, caption.y)), QColor(200, 0, 0));
    // Below the last caption: the container's own background.
    LONG below = stack.PageGetInfo(1)->CaptionRectGet().bottom + 10;
    EXPECT_EQ(QColor(image.pixel(20, below)), QColor(platform::ui::detail::SysQColor(COLOR_3DFACE)));
}

}  // namespace
