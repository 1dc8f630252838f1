// The list view's icon, small-icon and list views beside the report view:
// where the items lie, what a click, double click or right click on them
// reports, how the arrow keys move on the grid, scrolling, switching views
// at run time and the icons being drawn.
#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

constexpr COLORREF kLarge = RGB(200, 0, 0);  // every image of the normal list
constexpr COLORREF kSmall = RGB(0, 0, 200);  // and of the small list

// A parent recording the notifications with the item they name.
class ModesParent : public CWnd {
public:
    struct Note {
        UINT code;
        int item;
        UINT detail;  // the new state, or the key
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> notes;
    int redItem = -1;  // custom draw gives this item's label a red background

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        switch (hdr->code) {
        case LVN_ITEMCHANGING:
        case LVN_ITEMCHANGED: {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
            notes.push_back({hdr->code, nm->iItem, nm->uNewState});
            *pResult = 0;
            return TRUE;
        }
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK: {
            auto* nm = reinterpret_cast<NMITEMACTIVATE*>(lParam);
            notes.push_back({hdr->code, nm->iItem, 0});
            *pResult = 0;
            return TRUE;
        }
        case NM_CUSTOMDRAW: {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            *pResult = CDRF_DODEFAULT;
            if (redItem >= 0 && cd->nmcd.dwDrawStage == CDDS_PREPAINT)
                *pResult = CDRF_NOTIFYITEMDRAW;
            if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && static_cast<int>(cd->nmcd.dwItemSpec) == redItem)
                cd->clrTextBk = RGB(255, 0, 0);
            return TRUE;
        }
        case LVN_KEYDOWN: {
            auto* nm = reinterpret_cast<NMLVKEYDOWN*>(lParam);
            notes.push_back({hdr->code, -1, nm->wVKey});
            *pResult = 0;
            return TRUE;
        }
        default: return CWnd::OnNotify(wParam, lParam, pResult);
        }
    }
    std::vector<Note> Only(UINT code) const
    {
        std::vector<Note> out;
        for (const Note& n : notes)
            if (n.code == code)
                out.push_back(n);
        return out;
    }
};

// An image list of `count` images of one colour.
void FillImages(CImageList& images, int size, COLORREF colour, int count)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, size * count, size);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, size * count, size, colour);
    dc.SelectObject(old);
    ASSERT_TRUE(images.Create(size, size, ILC_COLOR24, count, 1));
    ASSERT_EQ(images.Add(&bitmap, CLR_NONE), 0);
}

struct View {
    const char* name;
    DWORD style;
};
const View kViews[] = {
    {"icon", LVS_ICON},
    {"small icon", LVS_SMALLICON},
    {"list", LVS_LIST},
    {"report", LVS_REPORT},
};

class ListModesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Views", WS_POPUP | WS_VISIBLE, CRect(20, 20, 520, 420),
                                    nullptr, 0));
        FillImages(large, 32, kLarge, 2);
        FillImages(small, 16, kSmall, 2);
        t::ProcessEvents();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    void MakeList(CListCtrl& list, DWORD view, int count, CRect where = CRect(10, 10, 410, 310))
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | view, where, &parent, 60));
        list.SetImageList(&large, LVSIL_NORMAL);
        list.SetImageList(&small, LVSIL_SMALL);
        list.InsertColumn(0, L"Monitor", LVCFMT_LEFT, 160);
        for (int i = 0; i < count; ++i)
            list.InsertItem(i, (L"Monitor " + std::to_wstring(i)).c_str(), i % 2);
        list.Arrange(LVA_ALIGNTOP);
        t::ProcessEvents();
        parent.notes.clear();
    }
    static CRect Rect(CListCtrl& list, int i, UINT code = LVIR_BOUNDS)
    {
        CRect r;
        EXPECT_TRUE(list.GetItemRect(i, &r, code));
        return r;
    }
    std::vector<int> Selected(CListCtrl& list)
    {
        std::vector<int> out;
        POSITION pos = list.GetFirstSelectedItemPosition();
        while (pos)
            out.push_back(list.GetNextSelectedItem(pos));
        return out;
    }
    // How many items share the first item's line (its row, or its column
    // in the list view).
    static int PerLine(CListCtrl& list, DWORD view)
    {
        int n = list.GetItemCount(), k = 1;
        CRect first = Rect(list, 0);
        while (k < n && (view == LVS_LIST ? Rect(list, k).left == first.left : Rect(list, k).top == first.top))
            ++k;
        return k;
    }

    ModesParent parent;
    CImageList large, small;
};

// Items lie on the grid in the view's order, never on each other.
TEST_F(ListModesTest, ItemsFollowTheViewsFlowWithoutOverlapping)
{
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        CListCtrl list;
        MakeList(list, v.style, 20);
        const wchar_t* longName = L"Saved monitor with a long name";
        list.SetItemText(7, 0, longName);
        const int n = list.GetItemCount();
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                CRect overlap;
                EXPECT_FALSE(overlap.IntersectRect(Rect(list, i), Rect(list, j))) << i << " and " << j;
            }
        CRect a = Rect(list, 0), b = Rect(list, 1);
        int across = PerLine(list, v.style);
        if (v.style == LVS_REPORT) {
            EXPECT_EQ(b.left, a.left);  // one row under the other
            EXPECT_EQ(b.top, a.bottom);
        } else {
            // rows left to right and then down, or columns top to bottom
            // and then right in the list view
            bool columns = v.style == LVS_LIST;
            auto lineOf = [&](const CRect& r) { return columns ? r.left : r.top; };
            auto placeOnLine = [&](const CRect& r) { return columns ? r.top : r.left; };
            EXPECT_EQ(lineOf(b), lineOf(a));
            EXPECT_GT(placeOnLine(b), placeOnLine(a));
            ASSERT_GT(across, 1);
            ASSERT_LT(across, n);
            EXPECT_GT(lineOf(Rect(list, across)), lineOf(a));
            EXPECT_EQ(placeOnLine(Rect(list, across, LVIR_ICON)), placeOnLine(Rect(list, 0, LVIR_ICON)));
        }
        // The large icon stands above its label, the small one beside it.
        CRect icon = Rect(list, 0, LVIR_ICON), label = Rect(list, 0, LVIR_LABEL);
        if (v.style == LVS_ICON) {
            EXPECT_EQ(icon.Size(), CSize(32, 32));
            EXPECT_GE(label.top, icon.bottom);
            EXPECT_EQ(icon.CenterPoint().x, label.CenterPoint().x);
            // a long label wraps onto two lines at most, within its cell
            CRect longLabel = Rect(list, 7, LVIR_LABEL);
            EXPECT_GT(longLabel.Height(), label.Height());
            EXPECT_LT(longLabel.Height(), 3 * label.Height());
            EXPECT_LE(longLabel.Width(), Rect(list, 8).left - Rect(list, 7).left);
        } else if (v.style != LVS_REPORT) {
            // the cells widen to the longest label
            EXPECT_GE(Rect(list, 7, LVIR_LABEL).Width(), list.GetStringWidth(longName));
            EXPECT_GE(label.left, icon.right);
        } else {
            EXPECT_EQ(icon.Height() >= 16, true);
            EXPECT_GE(label.left, icon.right);
        }
        CPoint position;
        EXPECT_TRUE(list.GetItemPosition(3, &position));
        EXPECT_EQ(position, Rect(list, 3).TopLeft());
        list.DestroyWindow();
    }
}

// A click selects the item under it, a double or right click names it, and
// the hit test tells the icon from the label and from empty space.
TEST_F(ListModesTest, MouseSelectsAndReportsTheItemUnderIt)
{
    const UINT SF = LVIS_SELECTED | LVIS_FOCUSED;
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        CListCtrl list;
        MakeList(list, v.style, 8);

        UINT flags = 0;
        EXPECT_EQ(list.HitTest(Rect(list, 5, LVIR_ICON).CenterPoint(), &flags), 5);
        EXPECT_EQ(flags, LVHT_ONITEMICON);
        CRect label = Rect(list, 6, LVIR_LABEL);
        EXPECT_EQ(list.HitTest(CPoint(label.left + 3, label.CenterPoint().y), &flags), 6);
        EXPECT_EQ(flags, LVHT_ONITEMLABEL);
        CRect client;
        list.GetClientRect(&client);
        CPoint empty(client.right - 3, client.bottom - 3);
        EXPECT_EQ(list.HitTest(empty, &flags), -1);
        EXPECT_EQ(flags, LVHT_NOWHERE);

        t::Click(list.m_hWnd, Rect(list, 5, LVIR_ICON).CenterPoint());
        EXPECT_EQ(Selected(list), std::vector<int>{5});
        EXPECT_EQ(parent.Only(LVN_ITEMCHANGED), (std::vector<ModesParent::Note>{{LVN_ITEMCHANGED, 5, SF}}));
        EXPECT_EQ(parent.Only(NM_CLICK), (std::vector<ModesParent::Note>{{NM_CLICK, 5, 0}}));

        parent.notes.clear();
        t::DoubleClick(list.m_hWnd, Rect(list, 3, LVIR_LABEL).CenterPoint());
        EXPECT_EQ(parent.Only(NM_DBLCLK), (std::vector<ModesParent::Note>{{NM_DBLCLK, 3, 0}}));
        EXPECT_EQ(Selected(list), std::vector<int>{3});

        parent.notes.clear();
        t::RightClick(list.m_hWnd, Rect(list, 2, LVIR_ICON).CenterPoint());
        EXPECT_EQ(parent.Only(NM_RCLICK), (std::vector<ModesParent::Note>{{NM_RCLICK, 2, 0}}));

        parent.notes.clear();
        t::Click(list.m_hWnd, empty);  // empty space clears the selection
        EXPECT_TRUE(Selected(list).empty());
        EXPECT_EQ(parent.Only(NM_CLICK), (std::vector<ModesParent::Note>{{NM_CLICK, -1, 0}}));
        list.DestroyWindow();
    }
}

// The arrows move the focus on the grid; other keys reach the parent.
TEST_F(ListModesTest, ArrowKeysMoveOnTheGrid)
{
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        CListCtrl list;
        MakeList(list, v.style, 20);
        const int across = v.style == LVS_REPORT ? 1 : PerLine(list, v.style);
        const bool list_ = v.style == LVS_LIST, report = v.style == LVS_REPORT;
        // the key that goes along a line and the one that goes to the next
        const UINT along = list_ || report ? VK_DOWN : VK_RIGHT;
        const UINT back = list_ || report ? VK_UP : VK_LEFT;
        const UINT next = list_ ? VK_RIGHT : VK_DOWN;
        const UINT previous = list_ ? VK_LEFT : VK_UP;
        struct Step {
            UINT key;
            int expected;
        };
        std::vector<Step> steps = {
            {along, 1}, {back, 0}, {back, 0}, {next, across}, {previous, 0}, {VK_END, 19}, {VK_HOME, 0},
        };
        if (!report)
            steps.push_back({previous, 0});  // off the grid: the focus stays
        t::Click(list.m_hWnd, Rect(list, 0, LVIR_ICON).CenterPoint());
        for (const Step& s : steps) {
            t::Key(s.key);
            EXPECT_EQ(Selected(list), std::vector<int>{s.expected}) << "key " << s.key;
            EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), s.expected) << "key " << s.key;
        }
        parent.notes.clear();
        for (UINT key : {UINT(VK_RETURN), UINT(VK_DELETE), UINT(VK_F2)})
            t::Key(key);
        std::vector<ModesParent::Note> keys = parent.Only(LVN_KEYDOWN);
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_EQ(keys[1].detail, UINT(VK_DELETE));
        EXPECT_EQ(keys[2].detail, UINT(VK_F2));
        list.DestroyWindow();
    }
}

// The list view's right arrow reaches the last item of a shorter last
// column; below the last row of the icon view the focus stays.
TEST_F(ListModesTest, ArrowsAtTheEndOfTheGrid)
{
    for (DWORD view : {LVS_LIST, LVS_ICON}) {
        CListCtrl list;
        MakeList(list, view, 6, CRect(10, 10, 410, 110));
        int across = PerLine(list, view);
        ASSERT_GT(across, 1);
        ASSERT_LT(across, 6);
        int lastOfFirstLine = across - 1;
        t::Click(list.m_hWnd, Rect(list, lastOfFirstLine, LVIR_ICON).CenterPoint());
        t::Key(view == LVS_LIST ? VK_RIGHT : VK_DOWN);
        int expected = lastOfFirstLine + across < 6 ? lastOfFirstLine + across : (view == LVS_LIST ? 5 : lastOfFirstLine);
        EXPECT_EQ(Selected(list), std::vector<int>{expected}) << view;
        list.DestroyWindow();
    }
}

// Items that do not fit scroll into view, and stay clickable there.
TEST_F(ListModesTest, ItemsOutOfViewScrollIntoIt)
{
    for (DWORD view : {LVS_ICON, LVS_SMALLICON, LVS_LIST}) {
        CListCtrl list;
        MakeList(list, view, 150);
        CRect client;
        list.GetClientRect(&client);
        CRect last = Rect(list, 149);
        EXPECT_FALSE(client.PtInRect(last.CenterPoint())) << view;
        ASSERT_TRUE(list.EnsureVisible(149, FALSE));
        t::ProcessEvents();
        last = Rect(list, 149);
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(client, last) && inside == last) << view;
        EXPECT_FALSE(client.PtInRect(Rect(list, 0).CenterPoint())) << view;
        // the view rectangle holds every item and moved with the origin
        CRect all, both, joined;
        ASSERT_TRUE(list.GetViewRect(&all));
        both.UnionRect(Rect(list, 0), Rect(list, 149));
        joined.UnionRect(all, both);
        EXPECT_EQ(joined, all) << view;
        CPoint origin;
        list.GetOrigin(&origin);
        int scrolled = view == LVS_LIST ? origin.x : origin.y;
        EXPECT_GT(scrolled, 0) << view;
        EXPECT_EQ(scrolled, view == LVS_LIST ? -all.left : -all.top) << view;
        t::Click(list.m_hWnd, last.CenterPoint());
        EXPECT_EQ(Selected(list), std::vector<int>{149}) << view;
        // the arrows scroll the focused item back into view
        t::Key(VK_HOME);
        EXPECT_TRUE(client.PtInRect(Rect(list, 0, LVIR_ICON).CenterPoint())) << view;
        list.DestroyWindow();
    }
}

// Switching the view at run time lays the items out again; the report view
// comes back as it was, with its header.
TEST_F(ListModesTest, ChangingTheViewLaysTheItemsOutAgain)
{
    CListCtrl report;
    MakeList(report, LVS_REPORT, 10);
    std::vector<CRect> asReport;
    for (int i = 0; i < 10; ++i)
        asReport.push_back(Rect(report, i));
    report.DestroyWindow();

    CListCtrl list;
    MakeList(list, LVS_ICON, 10);
    std::vector<CRect> asIcons;
    for (int i = 0; i < 10; ++i)
        asIcons.push_back(Rect(list, i));
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);

    list.ModifyStyle(LVS_TYPEMASK, LVS_LIST);
    t::ProcessEvents();
    EXPECT_EQ(Rect(list, 1).left, Rect(list, 0).left);
    EXPECT_GT(Rect(list, 1).top, Rect(list, 0).top);

    list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    t::ProcessEvents();
    EXPECT_TRUE(header->IsWindowVisible());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Rect(list, i), asReport[static_cast<std::size_t>(i)]) << i;

    list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
    t::ProcessEvents();
    EXPECT_FALSE(header->IsWindowVisible());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Rect(list, i), asIcons[static_cast<std::size_t>(i)]) << i;
    t::Click(list.m_hWnd, Rect(list, 4, LVIR_ICON).CenterPoint());
    EXPECT_EQ(Selected(list), std::vector<int>{4});
}

// Each view draws its items' images from its own image list, a selected
// label on the highlight and an item's custom-draw colours.
TEST_F(ListModesTest, IconsAndSelectionAreDrawn)
{
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        CListCtrl list;
        MakeList(list, v.style, 4);
        t::Click(list.m_hWnd, Rect(list, 2, LVIR_ICON).CenterPoint());
        QImage image = t::Grab(list.m_hWnd);
        COLORREF expected = v.style == LVS_ICON ? kLarge : kSmall;
        CPoint icon = Rect(list, 1, LVIR_ICON).CenterPoint();
        EXPECT_EQ(image.pixelColor(icon.x, icon.y), QColor(GetRValue(expected), GetGValue(expected), GetBValue(expected)));
        CRect label = Rect(list, 2, LVIR_LABEL);
        QColor back = image.pixelColor(label.left + 1, label.top + 1);
        COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), inactive = ::GetSysColor(COLOR_3DFACE);
        EXPECT_TRUE(back == QColor(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)) ||
                    back == QColor(GetRValue(inactive), GetGValue(inactive), GetBValue(inactive)))
            << back.name().toStdString();
        CRect unselected = Rect(list, 3, LVIR_LABEL);
        COLORREF window = ::GetSysColor(COLOR_WINDOW);
        EXPECT_EQ(image.pixelColor(unselected.left + 1, unselected.top + 1),
                  QColor(GetRValue(window), GetGValue(window), GetBValue(window)));
        // custom draw colours an item's label
        parent.redItem = 3;
        image = t::Grab(list.m_hWnd);
        parent.redItem = -1;
        EXPECT_EQ(image.pixelColor(unselected.left + 1, unselected.top + 1), QColor(255, 0, 0));
        list.DestroyWindow();
    }
}

}  // namespace
