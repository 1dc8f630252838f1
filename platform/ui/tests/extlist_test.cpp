// The kit's report list and header: a list shaped like the suite's
// `CExtNCSB<CExtListCtrl>` lists set up on creation (or left for later),
// header clicks that sort (with arrows, Ctrl for more columns, a right
// click handed to the list), divider drags within the column's extents, a
// divider double click sizing the column, column drag and drop, a header of
// the list's own class, and custom draw still reaching the list.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "uitest.h"
#include "platform/ui/profuis.h"
#include "platform/ui/resources.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT ID_LIST = 60;

// The parent records the notifications the list passes on.
class ListHost : public CWnd {
public:
    std::vector<UINT> codes;
    bool refuseBeginDrag = false;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_TRACKW || hdr->code == HDN_ENDTRACKW ||
            hdr->code == HDN_BEGINDRAG || hdr->code == HDN_DIVIDERDBLCLICKW) {
            codes.push_back(hdr->code);
            if (hdr->code == HDN_BEGINDRAG && refuseBeginDrag) {
                *pResult = 1;
                return TRUE;
            }
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// A header of a list's own class that paints its items on red.
class RedHeader : public CExtHeaderCtrl {
public:
    void OnPaintHeaderItem(CDC& dc, const HD_ITEM& item, INT nColNo, const CRect& rcItem, bool bPressed) override
    {
        dc.FillSolidRect(&rcItem, RGB(255, 0, 0));
        CExtHeaderCtrl::OnPaintHeaderItem(dc, item, nColNo, rcItem, bPressed);
    }
};

// Shaped like the suite's lists on `CExtNCSB<CExtListCtrl>`: the two
// wrapper flags, its own header-click handler that calls the kit's, custom
// draw reflected to itself, and optionally a header object of its own.
class SuiteList : public CExtNCSB<CExtListCtrl> {
public:
    SuiteList(bool bDelayedInit, bool bSecond, bool bOwnHeader = false)
        : CExtNCSB<CExtListCtrl>(bDelayedInit, bSecond), m_ownHeader(bOwnHeader)
    {
    }
    using CExtListCtrl::m_wndHeaderCtrl;

    CExtHeaderCtrl& _OnQueryHeaderCtrl() override
    {
        if (!m_ownHeader)
            return CExtListCtrl::_OnQueryHeaderCtrl();
        _Init();
        return m_redHeader;
    }
    bool _Init() override
    {
        if (!m_ownHeader)
            return CExtListCtrl::_Init();
        if (!m_redHeader.GetSafeHwnd())
            if (CHeaderCtrl* h = GetHeaderCtrl())
                m_redHeader.SubclassWindow(h->GetSafeHwnd());
        return m_redHeader.GetSafeHwnd() != nullptr;
    }
    bool SortItems(const CExtListCtrlDataSortOrder& order, LONG first, LONG last) override
    {
        ++sortCalls;
        return !refuseSort && CExtListCtrl::SortItems(order, first, last);
    }
    void OnNotifyHdnTrack(CExtHeaderCtrl&, NMHEADERW& nm) override { trackedWidths.push_back(nm.pitem->cxy); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == HDN_ENDDRAG)
            endDrags.push_back(reinterpret_cast<NMHEADERW*>(lParam)->iItem);
        return CExtNCSB<CExtListCtrl>::OnNotify(wParam, lParam, pResult);
    }

    std::vector<int> headerButtons;
    std::vector<DWORD> drawStages;
    std::vector<int> trackedWidths;
    std::vector<int> endDrags;
    int sortCalls = 0;
    bool refuseSort = false;
    RedHeader m_redHeader;

protected:
    void OnHeaderItemClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        headerButtons.push_back(reinterpret_cast<NMHEADERW*>(pNMHDR)->iButton);
        CExtListCtrl::OnHeaderItemClick(pNMHDR, pResult);
    }
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
        drawStages.push_back(cd->nmcd.dwDrawStage);
        *pResult = cd->nmcd.dwDrawStage == CDDS_PREPAINT       ? CDRF_NOTIFYITEMDRAW
                   : cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT ? CDRF_NOTIFYSUBITEMDRAW
                                                               : CDRF_DODEFAULT;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_ownHeader;
};

BEGIN_MESSAGE_MAP(SuiteList, CExtNCSB<CExtListCtrl>)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, &SuiteList::OnHeaderItemClick)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &SuiteList::OnCustomDraw)
END_MESSAGE_MAP()

struct Row {
    const wchar_t* name;
    const wchar_t* city;
    const wchar_t* code;
};
const Row kRows[] = {{L"beta", L"Oslo", L"2"}, {L"alpha", L"Bern", L"10"}, {L"Gamma", L"Athens", L"1"},
                     {L"alpha", L"Rome", L"3"}};

class ExtListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Lists", WS_POPUP | WS_VISIBLE, CRect(20, 20, 520, 420),
                                  nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    void Make(SuiteList& list, DWORD exStyle = 0)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 410, 210), &host, ID_LIST));
        list.SetExtendedStyle(exStyle);
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, L"City", LVCFMT_LEFT, 100);
        list.InsertColumn(2, L"Code", LVCFMT_LEFT, 80);
        for (int i = 0; i < 4; ++i) {
            list.InsertItem(i, kRows[i].name);
            list.SetItemText(i, 1, kRows[i].city);
            list.SetItemText(i, 2, kRows[i].code);
            list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        t::ProcessEvents();
        host.codes.clear();
    }
    static HWND Header(CListCtrl& list) { return list.GetHeaderCtrl()->GetSafeHwnd(); }
    static int MidY(HWND header)
    {
        CRect rc;
        ::GetClientRect(header, &rc);
        return rc.Height() / 2;
    }
    static POINT ItemPoint(CListCtrl& list, int col)
    {
        CRect rc;
        list.GetHeaderCtrl()->GetItemRect(col, &rc);
        return POINT{rc.left + 20, rc.CenterPoint().y};
    }
    static std::wstring Column(CListCtrl& list, int col)
    {
        std::wstring out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out += std::wstring(list.GetItemText(i, col)) + L" ";
        return out;
    }
    static std::vector<std::pair<LONG, bool>> RulesOf(const CExtListCtrlDataSortOrder& order)
    {
        std::vector<std::pair<LONG, bool>> out;
        for (INT_PTR i = 0; i < order.m_arrItems.GetSize(); ++i)
            out.emplace_back(order.m_arrItems[i].m_nColNo, order.m_arrItems[i].m_bAscending);
        return out;
    }
    ListHost host;
};

using Rules = std::vector<std::pair<LONG, bool>>;

TEST(ExtListSortOrder, ColumnClicksChangeTheOrder)
{
    struct Case {
        Rules before;
        LONG column;
        bool add;
        Rules after;
    };
    const Case cases[] = {
        {{}, 1, false, {{1, true}}},
        {{{1, true}}, 1, false, {{1, false}}},
        {{{1, false}}, 1, false, {{1, true}}},
        {{{1, true}, {2, true}}, 1, false, {{1, true}}},
        {{{2, false}}, 1, false, {{1, true}}},
        {{{0, true}}, 1, true, {{0, true}, {1, true}}},
        {{{0, true}, {1, true}}, 1, true, {{0, true}, {1, false}}},
        {{}, 3, true, {{3, true}}},
    };
    for (const Case& c : cases) {
        CExtListCtrlDataSortOrder order;
        for (auto [col, asc] : c.before)
            order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(col, asc));
        order.ApplyColumnClick(c.column, c.add);
        Rules got;
        for (INT_PTR i = 0; i < order.m_arrItems.GetSize(); ++i)
            got.emplace_back(order.m_arrItems[i].m_nColNo, order.m_arrItems[i].m_bAscending);
        EXPECT_EQ(got, c.after) << "column " << c.column << " add " << c.add;
    }
}

TEST_F(ExtListTest, WrapperFlagsAndDelayedSetUp)
{
    struct Case {
        bool delay;
        bool second;
        BYTE flags;
        bool attachedOnCreate;
    };
    const Case cases[] = {{false, false, 0x00, true}, {true, false, 0x08, false}, {false, true, 0x02, true},
                          {true, true, 0x0A, false}};
    for (const Case& c : cases) {
        SuiteList list(c.delay, c.second);
        Make(list);
        EXPECT_EQ(list.m_nNcsbFlags, c.flags);
        EXPECT_EQ(list.NcsbIsDelayedInitialization(), c.delay);
        EXPECT_EQ(list.m_wndHeaderCtrl.GetSafeHwnd() != nullptr, c.attachedOnCreate) << "delay " << c.delay;
        // Asking for the header attaches it in any case.
        EXPECT_EQ(list._OnQueryHeaderCtrl().GetSafeHwnd(), Header(list));
        EXPECT_EQ(CWnd::FromHandlePermanent(Header(list)), &list.m_wndHeaderCtrl);
        list.DestroyWindow();
    }
}

TEST_F(ExtListTest, HeaderClicksSortTheRows)
{
    struct Click {
        int column;
        bool control;
    };
    struct Case {
        const char* what;
        bool multiple;
        std::vector<Click> clicks;
        std::wstring cities;
        Rules rules;
    };
    const Case cases[] = {
        {"one click sorts ascending, without case, equal names keep their order",
         false,
         {{0, false}},
         L"Bern Rome Oslo Athens ",
         {{0, true}}},
        {"a second click turns the order round", false, {{0, false}, {0, false}}, L"Athens Oslo Bern Rome ", {{0, false}}},
        {"texts compare as texts", false, {{2, false}}, L"Athens Bern Oslo Rome ", {{2, true}}},
        {"Ctrl adds a column when several are allowed",
         true,
         {{0, false}, {1, true}, {1, true}},
         L"Rome Bern Oslo Athens ",
         {{0, true}, {1, false}}},
        {"Ctrl does nothing more when only one is allowed",
         false,
         {{0, false}, {1, true}},
         L"Athens Bern Oslo Rome ",
         {{1, true}}},
    };
    for (const Case& c : cases) {
        SuiteList list(false, false);
        Make(list);
        list.SortEnabledMultipleSet(c.multiple);
        for (const Click& k : c.clicks)
            t::Click(Header(list), ItemPoint(list, k.column), false, k.control);
        t::ProcessEvents();
        EXPECT_EQ(Column(list, 1), c.cities) << c.what;
        EXPECT_EQ(RulesOf(list._OnQueryHeaderCtrl().SortRulesGet()), c.rules) << c.what;
        EXPECT_EQ(list.headerButtons, std::vector<int>(c.clicks.size(), 0)) << c.what;
        list.DestroyWindow();
    }
}

TEST_F(ExtListTest, SortingMovesDataAndSelectionWithTheRows)
{
    SuiteList list(false, false);
    Make(list);
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // "beta", Oslo
    t::Click(Header(list), ItemPoint(list, 1));
    EXPECT_EQ(Column(list, 1), L"Athens Bern Oslo Rome ");
    EXPECT_EQ(Column(list, 0), L"Gamma alpha beta alpha ");
    const DWORD_PTR data[] = {102, 101, 100, 103};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.GetItemData(i), data[i]) << i;
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
}

TEST_F(ExtListTest, ClicksThatDoNotSort)
{
    struct Case {
        const char* what;
        std::function<void(SuiteList&)> setUp;
        bool rightButton;
        std::vector<int> buttons;
        int sortCalls;
    };
    const Case cases[] = {
        {"a right click reaches the list as button 1 and sorts nothing", [](SuiteList&) {}, true, {1}, 0},
        {"sorting switched off", [](SuiteList& l) { l.SortEnabledSet(false); }, false, {0}, 0},
        {"a sort that refuses keeps the previous order", [](SuiteList& l) { l.refuseSort = true; }, false, {0}, 1},
    };
    for (const Case& c : cases) {
        SuiteList list(false, false);
        Make(list);
        c.setUp(list);
        if (c.rightButton)
            t::RightClick(Header(list), ItemPoint(list, 1));
        else
            t::Click(Header(list), ItemPoint(list, 1));
        EXPECT_EQ(list.headerButtons, c.buttons) << c.what;
        EXPECT_EQ(list.sortCalls, c.sortCalls) << c.what;
        EXPECT_TRUE(list._OnQueryHeaderCtrl().SortRulesGet().IsEmpty()) << c.what;
        EXPECT_EQ(Column(list, 1), L"Oslo Bern Athens Rome ") << c.what;
        list.DestroyWindow();
    }
}

// The dark rows of the sort arrow's rectangle: their widths from top to bottom.
std::vector<int> ArrowRows(CExtHeaderCtrl& header, int col)
{
    CRect item, rcItem, rcIcon, rcText, rcSort, rcButton, rcButtonIcon;
    header.GetItemRect(col, &item);
    header.OnCalcHeaderItemLayout(col, item, rcItem, rcIcon, rcText, rcSort, rcButton, rcButtonIcon);
    QImage image = t::Grab(header.GetSafeHwnd());
    std::vector<int> widths;
    for (int y = item.top; y < item.bottom; ++y) {
        int dark = 0;
        for (int x = item.right - 24; x < item.right - 2; ++x)
            if (qGray(image.pixel(x, y)) < 64)
                ++dark;
        if (dark)
            widths.push_back(dark);
    }
    return widths;
}

TEST_F(ExtListTest, SortArrowShowsTheDirection)
{
    struct Case {
        int clicks;
        bool ascending;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SuiteList list(false, false);
        Make(list);
        EXPECT_TRUE(ArrowRows(list._OnQueryHeaderCtrl(), 0).empty());
        for (int i = 0; i < c.clicks; ++i)
            t::Click(Header(list), ItemPoint(list, 0));
        std::vector<int> rows = ArrowRows(list._OnQueryHeaderCtrl(), 0);
        ASSERT_GE(rows.size(), 2u) << c.clicks;
        if (c.ascending)
            EXPECT_LT(rows.front(), rows.back());
        else
            EXPECT_GT(rows.front(), rows.back());
        // The other columns show none.
        EXPECT_TRUE(ArrowRows(list._OnQueryHeaderCtrl(), 1).empty());
        list.DestroyWindow();
    }
}

TEST_F(ExtListTest, DividerDragStaysWithinTheExtents)
{
    struct Case {
        INT minExtent;
        INT maxExtent;
        int dx;
        int width;
        bool tracked;
    };
    const Case cases[] = {{30, 32767, 40, 140, true},
                          {30, 120, 40, 120, true},
                          {30, 32767, -80, 30, true},
                          // A column that cannot be resized has no divider: the press is a click.
                          {100, 100, 40, 100, false}};
    for (const Case& c : cases) {
        SuiteList list(false, false);
        Make(list);
        CExtHeaderCtrl& header = list._OnQueryHeaderCtrl();
        header.ExtendedItemDataGet(0).m_nExtentMin = c.minExtent;
        header.ExtendedItemDataGet(0).m_nExtentMax = c.maxExtent;
        int y = MidY(Header(list));
        t::Drag(Header(list), POINT{100, y}, POINT{100 + c.dx, y});
        t::ProcessEvents();
        EXPECT_EQ(list.GetColumnWidth(0), c.width) << c.maxExtent << " " << c.dx;
        if (!c.tracked) {
            EXPECT_TRUE(host.codes.empty());
            EXPECT_TRUE(list.trackedWidths.empty());
        } else {
            ASSERT_GE(host.codes.size(), 3u);
            EXPECT_EQ(host.codes.front(), HDN_BEGINTRACKW);
            EXPECT_EQ(host.codes[1], HDN_TRACKW);
            EXPECT_EQ(host.codes.back(), HDN_ENDTRACKW);
            ASSERT_FALSE(list.trackedWidths.empty());
            EXPECT_EQ(list.trackedWidths.back(), c.width);
        }
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        list.DestroyWindow();
    }
}

TEST_F(ExtListTest, DividerDoubleClickSizesTheColumn)
{
    SuiteList list(false, false);
    Make(list);
    list.SetItemText(2, 1, L"A much longer city name than the others");
    int expected = list.GetStringWidth(L"A much longer city name than the others") + 12;
    int y = MidY(Header(list));
    t::DoubleClick(Header(list), POINT{200, y});
    EXPECT_EQ(list.GetColumnWidth(1), expected);
    EXPECT_NE(std::find(host.codes.begin(), host.codes.end(), HDN_DIVIDERDBLCLICKW), host.codes.end());

    // The header text counts too, and the extents hold.
    list.SetColumnWidth(2, 5);
    list.ColumnAutoSize(2);
    EXPECT_EQ(list.GetColumnWidth(2), list.GetStringWidth(L"Code") + 12);
    list._OnQueryHeaderCtrl().ExtendedItemDataGet(1).m_nExtentMax = 90;
    list.ColumnAutoSize(1);
    EXPECT_EQ(list.GetColumnWidth(1), 90);
}

TEST_F(ExtListTest, HitTestAndDropTargets)
{
    SuiteList list(false, false);
    Make(list);
    list.SetColumnWidth(1, 0);  // columns: [0,100) [100,100) [100,180)
    list.SetColumnWidth(2, 80);
    CExtHeaderCtrl& header = list._OnQueryHeaderCtrl();
    int y = MidY(Header(list));
    struct Hit {
        int x;
        bool skipZeroWidth;
        INT col;
        bool onDivider;
    };
    const Hit hits[] = {{50, true, 0, false},  {99, true, 1, true},    {99, false, 0, true}, {140, true, 2, false},
                        {179, true, 2, true},  {300, true, -1, false}, {-3, true, -1, false}};
    for (const Hit& h : hits) {
        bool onButton = true, onDivider = !h.onDivider;
        EXPECT_EQ(header.HitTestHeaderItem(POINT{h.x, y}, &onButton, &onDivider, h.skipZeroWidth), h.col) << h.x;
        EXPECT_EQ(onDivider, h.onDivider) << h.x;
        EXPECT_FALSE(onButton) << h.x;
    }
    EXPECT_EQ(header.HitTestHeaderItem(POINT{50, -2}), -1);

    list.SetColumnWidth(1, 100);  // [0,100) [100,200) [200,280)
    struct Drop {
        POINT pt;
        INT target;
    };
    const Drop drops[] = {{{10, y}, 0},  {{90, y}, 1},  {{150, y}, 1}, {{190, y}, 2},
                          {{275, y}, 3}, {{350, y}, 3}, {{350, -5}, -1}};
    for (const Drop& d : drops)
        EXPECT_EQ(header._DndCalcOuterDropTarget(d.pt), d.target) << d.pt.x << "," << d.pt.y;
}

TEST_F(ExtListTest, ColumnsAreDraggedToANewPlace)
{
    struct Case {
        const char* what;
        DWORD exStyle;
        bool refuse;
        int toX;
        std::vector<int> order;
        std::vector<UINT> codes;
        std::vector<int> endDrags;
    };
    const Case cases[] = {
        {"dropped after the last column", LVS_EX_HEADERDRAGDROP, false, 275, {1, 2, 0}, {HDN_BEGINDRAG}, {0}},
        {"dropped before the third", LVS_EX_HEADERDRAGDROP, false, 205, {1, 0, 2}, {HDN_BEGINDRAG}, {0}},
        {"dropped on its own place", LVS_EX_HEADERDRAGDROP, false, 60, {0, 1, 2}, {HDN_BEGINDRAG}, {0}},
        {"the parent refuses", LVS_EX_HEADERDRAGDROP, true, 275, {0, 1, 2}, {HDN_BEGINDRAG}, {}},
        {"no drag without the style", 0, false, 275, {0, 1, 2}, {}, {}},
    };
    for (const Case& c : cases) {
        SuiteList list(false, false);
        Make(list, c.exStyle);
        host.refuseBeginDrag = c.refuse;
        int y = MidY(Header(list));
        t::Drag(Header(list), POINT{30, y}, POINT{c.toX, y});
        t::ProcessEvents();
        std::vector<int> order(3);
        list.GetHeaderCtrl()->GetOrderArray(order.data(), 3);
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(host.codes, c.codes) << c.what;
        EXPECT_EQ(list.endDrags, c.endDrags) << c.what;
        EXPECT_FALSE(list._OnQueryHeaderCtrl()._DndIsActive()) << c.what;
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.what;
        list.DestroyWindow();
    }
}

int VisibleTopLevels()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->inherits("QTipLabel"))
            ++n;
    return n;
}

TEST_F(ExtListTest, DragStartedByCodeEndsWithTheHeader)
{
    struct Case {
        const char* what;
        bool destroy;  // the list goes while the column is dragged
        std::vector<int> order;
        std::vector<int> endDrags;
    };
    const Case cases[] = {{"dropped with the button", false, {1, 2, 0}, {0}},
                          {"the list is destroyed meanwhile", true, {}, {}}};
    for (const Case& c : cases) {
        SuiteList list(false, false);
        Make(list, LVS_EX_HEADERDRAGDROP);
        CExtHeaderCtrl& header = list._OnQueryHeaderCtrl();
        int y = MidY(Header(list));
        const int windowsBefore = VisibleTopLevels();
        header._DndDo(0, CPoint(30, y), true);
        EXPECT_TRUE(header._DndIsActive()) << c.what;
        EXPECT_EQ(CWnd::GetCapture(), &header) << c.what;
        header.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, y));
        // The dragged item and the insertion marker float over the header.
        EXPECT_EQ(VisibleTopLevels(), windowsBefore + 2) << c.what;
        if (c.destroy) {
            list.DestroyWindow();
            EXPECT_FALSE(header._DndIsActive()) << c.what;
        } else {
            header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(275, y));
            std::vector<int> order(3);
            list.GetHeaderCtrl()->GetOrderArray(order.data(), 3);
            EXPECT_EQ(order, c.order) << c.what;
        }
        EXPECT_EQ(list.endDrags, c.endDrags) << c.what;
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.what;
        EXPECT_EQ(VisibleTopLevels(), windowsBefore) << c.what;
        list.DestroyWindow();
    }
}

// A dialog whose template holds a list that DDX_Control binds to a suite list.
constexpr UINT kListDialogId = 22600;
constexpr int kListDialogListId = 1035;

void RegisterListDialog(HINSTANCE module)
{
    platform::ui::DialogTemplate d;
    d.id = kListDialogId;
    d.caption = L"Columns";
    d.cx = 220;
    d.cy = 140;
    d.items = {
        {.className = L"SysListView32", .id = kListDialogListId, .style = LVS_REPORT | WS_BORDER | WS_TABSTOP, .x = 7, .y = 7, .cx = 206, .cy = 100},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 163, .y = 119, .cx = 50, .cy = 14},
    };
    platform::ui::RegisterDialog(module, d);
}
const platform::ui::ResourceRegistrar g_listDialogResources("platformui_tests_extlist", &RegisterListDialog);

class ListDialog : public CDialog {
public:
    explicit ListDialog(bool bDelayedInit) : CDialog(kListDialogId), m_list(bDelayedInit, false) {}
    SuiteList m_list;
    bool headerAttachedAtBinding = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kListDialogListId, m_list);
        headerAttachedAtBinding = m_list.m_wndHeaderCtrl.GetSafeHwnd() != nullptr;
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_list.InsertColumn(0, L"Column", LVCFMT_LEFT, 150);
        for (const wchar_t* text : {L"Queue", L"Agent", L"Call"})
            m_list.InsertItem(m_list.GetItemCount(), text);
        return TRUE;
    }
};

TEST_F(ExtListTest, ListBoundInADialog)
{
    for (bool delayed : {false, true}) {
        ListDialog dlg(delayed);
        ASSERT_TRUE(dlg.Create(kListDialogId, &host));
        t::ProcessEvents();
        EXPECT_EQ(dlg.headerAttachedAtBinding, !delayed) << delayed;
        // A list left for later is set up by its owner.
        if (delayed) {
            EXPECT_TRUE(dlg.m_list._Init());
        }
        EXPECT_EQ(CWnd::FromHandlePermanent(Header(dlg.m_list)), &dlg.m_list.m_wndHeaderCtrl) << delayed;
        t::Click(Header(dlg.m_list), ItemPoint(dlg.m_list, 0));
        EXPECT_EQ(Column(dlg.m_list, 0), L"Agent Call Queue ") << delayed;
        t::Click(Header(dlg.m_list), ItemPoint(dlg.m_list, 0));
        EXPECT_EQ(Column(dlg.m_list, 0), L"Queue Call Agent ") << delayed;
        EXPECT_EQ(dlg.m_list.headerButtons, (std::vector<int>{0, 0})) << delayed;
        dlg.DestroyWindow();
    }
}

TEST_F(ExtListTest, ColumnDataMovesWithItsColumn)
{
    SuiteList list(false, false);
    Make(list);
    CExtHeaderCtrl& header = list._OnQueryHeaderCtrl();
    header.ExtendedItemDataGet(1).m_strTipText = L"The city";
    header.ExtendedItemDataGet(1).m_nExtentMax = 150;
    list.InsertColumn(0, L"First", LVCFMT_LEFT, 50);
    EXPECT_EQ(std::as_const(header).ExtendedItemDataGet(2).m_strTipText, CString(L"The city"));
    EXPECT_EQ(std::as_const(header).ExtendedItemDataGet(1).m_strTipText, CString(L""));
    list.DeleteColumn(0);
    list.DeleteColumn(0);
    EXPECT_EQ(std::as_const(header).ExtendedItemDataGet(0).m_strTipText, CString(L"The city"));
    EXPECT_EQ(std::as_const(header).ExtendedItemDataGet(0).m_nExtentMax, 150);
    // Wild column numbers get a record of no column.
    header.ExtendedItemDataGet(-1).m_strTipText = L"nowhere";
    EXPECT_EQ(std::as_const(header).ExtendedItemDataGet(-1).m_strTipText, CString(L""));
    EXPECT_EQ(std::as_const(header).ExtendedItemDataGet(1000000).m_nExtentMax, 32767);
}

TEST_F(ExtListTest, HeaderItemsShowTheirTips)
{
    SuiteList list(false, false);
    Make(list);
    CExtHeaderCtrl& header = list._OnQueryHeaderCtrl();
    header.ExtendedItemDataGet(1).m_strTipText = L"Where the agent sits";
    struct Case {
        int column;
        std::wstring tip;
    };
    for (const Case& c : {Case{1, L"Where the agent sits"}, Case{0, L""}, Case{1, L"Where the agent sits"}}) {
        POINT pt = ItemPoint(list, c.column);
        header.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(t::ToolTipAt(Header(list), pt), c.tip) << c.column;
    }
}

TEST_F(ExtListTest, ListWithAHeaderOfItsOwnClass)
{
    SuiteList list(false, false, true);
    Make(list);
    EXPECT_EQ(CWnd::FromHandlePermanent(Header(list)), &list.m_redHeader);
    EXPECT_EQ(list.m_wndHeaderCtrl.GetSafeHwnd(), nullptr);
    QImage image = t::Grab(Header(list));
    EXPECT_EQ(image.pixelColor(50, MidY(Header(list))), QColor(255, 0, 0));
    t::Click(Header(list), ItemPoint(list, 1));
    EXPECT_EQ(RulesOf(list.m_redHeader.SortRulesGet()), (Rules{{1, true}}));
    EXPECT_EQ(Column(list, 1), L"Athens Bern Oslo Rome ");
}

TEST_F(ExtListTest, CustomDrawStillReachesTheList)
{
    SuiteList list(false, false);
    Make(list);
    list.drawStages.clear();
    (void)t::Grab(list.GetSafeHwnd());
    auto has = [&](DWORD stage) {
        return std::find(list.drawStages.begin(), list.drawStages.end(), stage) != list.drawStages.end();
    };
    EXPECT_TRUE(has(CDDS_PREPAINT));
    EXPECT_TRUE(has(CDDS_ITEMPREPAINT));
    EXPECT_TRUE(has(CDDS_ITEMPREPAINT | CDDS_SUBITEM));
}

// A window that paints the content a floating window asks for in one colour.
class ContentSource : public CWnd {
public:
    COLORREF colour = RGB(0, 128, 255);
    CRect askedSource;

protected:
    LRESULT OnPaintContent(WPARAM, LPARAM lParam)
    {
        auto* data = reinterpret_cast<CExtContentExpandWnd::PAINT_ITEM_CONTENT_DATA*>(lParam);
        askedSource = data->m_rcSource;
        data->m_dc.FillSolidRect(&data->m_rcItem, colour);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ContentSource, CWnd)
    ON_REGISTERED_MESSAGE(CExtContentExpandWnd::g_nMsgPaintItemContent, &ContentSource::OnPaintContent)
END_MESSAGE_MAP()

TEST_F(ExtListTest, FloatingWindowShowsWhatItsSourcePaints)
{
    ContentSource source;
    ASSERT_TRUE(source.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 110), &host, 61));
    CExtContentExpandWnd floating;
    ASSERT_TRUE(floating.Activate(CRect(20, 10, 120, 40), &source));
    t::ProcessEvents();
    EXPECT_TRUE(floating.IsActivated());
    CRect rc;
    floating.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(100, 30));
    QImage image = t::Grab(floating.GetSafeHwnd());
    EXPECT_EQ(image.pixelColor(50, 15), QColor(0, 128, 255));
    EXPECT_EQ(source.askedSource, CRect(20, 10, 120, 40));

    ASSERT_TRUE(floating.Activate(CRect(20, 0, 29, 40), &source, CExtContentExpandWnd::__ECWAF_DRAW_RED_ARROWS));
    image = t::Grab(floating.GetSafeHwnd());
    EXPECT_EQ(image.pixelColor(4, 20), QColor(255, 0, 0));
    floating.Deactivate();
    EXPECT_FALSE(floating.IsActivated());
    EXPECT_FALSE(floating.Activate(CRect(0, 0, 0, 0), &source));
}

}  // namespace
