// The list-view and header controls: which notifications the code's and the
// user's changes raise, sorting with the caller's compare function, owner
// data asked while painting, owner-drawn rows and custom-draw stages, and
// the header's column order and refusals.
#include <QColor>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

// A parent that records list and header notifications and can refuse
// changes or answer custom draw.
class ListParent : public CWnd {
public:
    struct Change {
        UINT code;
        int item;
        UINT newState;
        UINT oldState;
        UINT changed;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;   // LVN_ITEMCHANGING / LVN_ITEMCHANGED
    std::vector<UINT> codes;       // every other notification code
    std::vector<std::pair<int, int>> dispInfo;  // (item, sub-item) asked
    std::vector<DWORD> drawStages;
    std::vector<int> drawnItems;   // WM_DRAWITEM
    bool refuseChanging = false;
    bool refuseHeaderChanging = false;
    LRESULT prepaintAnswer = CDRF_DODEFAULT;
    LRESULT itemAnswer = CDRF_DODEFAULT;
    int paintRowRed = -1;          // custom draw: this row gets a red text background
    int paintSubItemBlue = -1;     // and this sub-item a blue one
    std::vector<int> subItems;     // sub-items of the CDDS_SUBITEM stages
    std::vector<std::pair<int, std::wstring>> finds;  // LVN_ODFINDITEM: start and text
    int findAnswer = -1;
    struct TipAsk {
        int item;
        DWORD flags;
        std::wstring given;  // the buffer's text when asked
        LPARAM lParam;
        bool operator==(const TipAsk&) const = default;
    };
    std::vector<TipAsk> tipAsks;   // LVN_GETINFOTIP
    std::wstring tipAddition;      // appended to the buffer's text

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        switch (hdr->code) {
        case LVN_ITEMCHANGING:
        case LVN_ITEMCHANGED: {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
            changes.push_back({hdr->code, nm->iItem, nm->uNewState, nm->uOldState, nm->uChanged});
            *pResult = hdr->code == LVN_ITEMCHANGING && refuseChanging;
            return TRUE;
        }
        case LVN_GETDISPINFO: {
            auto* nm = reinterpret_cast<NMLVDISPINFO*>(lParam);
            dispInfo.emplace_back(nm->item.iItem, nm->item.iSubItem);
            if (nm->item.mask & LVIF_TEXT) {
                std::wstring s = L"row " + std::to_wstring(nm->item.iItem) + L"." + std::to_wstring(nm->item.iSubItem);
                wcsncpy(nm->item.pszText, s.c_str(), static_cast<std::size_t>(nm->item.cchTextMax));
            }
            return TRUE;
        }
        case NM_CUSTOMDRAW: {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            drawStages.push_back(cd->nmcd.dwDrawStage);
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
                *pResult = prepaintAnswer;
            else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                if (static_cast<int>(cd->nmcd.dwItemSpec) == paintRowRed)
                    cd->clrTextBk = RGB(255, 0, 0);
                *pResult = itemAnswer;
            } else if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
                subItems.push_back(cd->iSubItem);
                if (cd->iSubItem == paintSubItemBlue)
                    cd->clrTextBk = RGB(0, 0, 255);
            }
            return TRUE;
        }
        case LVN_ODFINDITEM: {
            auto* nm = reinterpret_cast<NMLVFINDITEM*>(lParam);
            finds.emplace_back(nm->iStart, nm->lvfi.psz ? nm->lvfi.psz : L"");
            *pResult = findAnswer;
            return TRUE;
        }
        case LVN_GETINFOTIP: {
            auto* nm = reinterpret_cast<NMLVGETINFOTIP*>(lParam);
            tipAsks.push_back({nm->iItem, nm->dwFlags, nm->pszText, nm->lParam});
            std::wstring tip = nm->pszText + tipAddition;
            wcsncpy(nm->pszText, tip.c_str(), static_cast<std::size_t>(nm->cchTextMax));
            return TRUE;
        }
        case HDN_ITEMCHANGING:
            codes.push_back(hdr->code);
            *pResult = refuseHeaderChanging;
            return TRUE;
        default: codes.push_back(hdr->code); return CWnd::OnNotify(wParam, lParam, pResult);
        }
    }
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis)
    {
        drawnItems.push_back(static_cast<int>(dis->itemID));
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, dis->itemID == 2 ? RGB(0, 0, 255) : RGB(0, 255, 0));
    }
    void Clear()
    {
        changes.clear();
        codes.clear();
        dispInfo.clear();
        drawStages.clear();
        drawnItems.clear();
    }
    bool Has(UINT code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListParent, CWnd)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

using Change = ListParent::Change;

class ListCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Lists", WS_POPUP | WS_VISIBLE, CRect(20, 20, 520, 420),
                                    nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    void MakeList(CListCtrl& list, DWORD style, int rows)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(10, 10, 410, 310), &parent, 50));
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, L"State", LVCFMT_LEFT, 100);
        for (int i = 0; i < rows && !(style & LVS_OWNERDATA); ++i) {
            list.InsertItem(i, (L"Agent " + std::to_wstring(i)).c_str());
            list.SetItemText(i, 1, i % 2 ? L"Ready" : L"Busy");
            list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        t::ProcessEvents();
        parent.Clear();
    }
    // The client point of the middle of a row's label.
    POINT RowPoint(CListCtrl& list, int item)
    {
        CRect r;
        list.GetItemRect(item, &r, LVIR_LABEL);
        return POINT{r.left + 10, r.CenterPoint().y};
    }
    std::vector<int> Selected(CListCtrl& list)
    {
        std::vector<int> out;
        POSITION pos = list.GetFirstSelectedItemPosition();
        while (pos)
            out.push_back(list.GetNextSelectedItem(pos));
        return out;
    }
    ListParent parent;
};

TEST_F(ListCtrlTest, ProgrammaticChangesNotifyLikeWindows)
{
    CListCtrl list;
    MakeList(list, 0, 4);

    struct Case {
        const char* what;
        std::function<void(CListCtrl&)> act;
        std::vector<Change> expected;
    };
    const UINT SF = LVIS_SELECTED | LVIS_FOCUSED;
    std::vector<Case> cases = {
        {"select and focus one item",
         [&](CListCtrl& l) { l.SetItemState(1, SF, SF); },
         {{LVN_ITEMCHANGING, 1, SF, 0, LVIF_STATE}, {LVN_ITEMCHANGED, 1, SF, 0, LVIF_STATE}}},
        {"setting the same state again says nothing",
         [&](CListCtrl& l) { l.SetItemState(1, SF, SF); },
         {}},
        {"focus moves: the old item loses it first",
         [&](CListCtrl& l) { l.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED); },
         {{LVN_ITEMCHANGING, 2, LVIS_FOCUSED, 0, LVIF_STATE},
          {LVN_ITEMCHANGING, 1, LVIS_SELECTED, SF, LVIF_STATE},
          {LVN_ITEMCHANGED, 1, LVIS_SELECTED, SF, LVIF_STATE},
          {LVN_ITEMCHANGED, 2, LVIS_FOCUSED, 0, LVIF_STATE}}},
        {"the item text changes",
         [&](CListCtrl& l) { l.SetItemText(0, 0, L"Renamed"); },
         {{LVN_ITEMCHANGING, 0, 0, 0, LVIF_TEXT}, {LVN_ITEMCHANGED, 0, 0, 0, LVIF_TEXT}}},
        {"a sub-item text says nothing",
         [&](CListCtrl& l) { l.SetItemText(0, 1, L"Away"); },
         {}},
        {"the item data changes",
         [&](CListCtrl& l) { l.SetItemData(3, 7); },
         {{LVN_ITEMCHANGING, 3, 0, 0, LVIF_PARAM}, {LVN_ITEMCHANGED, 3, 0, 0, LVIF_PARAM}}},
        {"deselect all (-1) reports each item that changes",
         [&](CListCtrl& l) { l.SetItemState(-1, 0, LVIS_SELECTED); },
         {{LVN_ITEMCHANGING, 1, 0, LVIS_SELECTED, LVIF_STATE}, {LVN_ITEMCHANGED, 1, 0, LVIS_SELECTED, LVIF_STATE}}},
    };
    for (const Case& c : cases) {
        parent.Clear();
        c.act(list);
        EXPECT_EQ(parent.changes, c.expected) << c.what;
    }
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"Renamed"));
    EXPECT_EQ(list.GetItemText(0, 1), CString(L"Away"));
    EXPECT_EQ(list.GetItemData(3), 7u);

    // A nonzero answer to LVN_ITEMCHANGING refuses the change.
    parent.refuseChanging = true;
    parent.Clear();
    EXPECT_FALSE(list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_FALSE(list.SetItemText(0, 0, L"Refused"));
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"Renamed"));
    EXPECT_EQ(parent.changes.size(), 2u);
    EXPECT_EQ(parent.changes[0].code, LVN_ITEMCHANGING);
    parent.refuseChanging = false;
}

TEST_F(ListCtrlTest, SingleSelectionKeepsOneSelectedItem)
{
    CListCtrl list;
    MakeList(list, LVS_SINGLESEL, 3);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Selected(list), std::vector<int>{2});
    EXPECT_EQ(list.GetSelectedCount(), 1u);
}

TEST_F(ListCtrlTest, MouseAndKeysSelectByWindowsRules)
{
    CListCtrl list;
    MakeList(list, LVS_SHOWSELALWAYS, 6);

    t::Click(list.m_hWnd, RowPoint(list, 1));
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    EXPECT_TRUE(parent.Has(NM_CLICK));
    EXPECT_EQ(::GetFocus(), list.m_hWnd);

    t::Click(list.m_hWnd, RowPoint(list, 3), false, true);  // Ctrl adds
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
    t::Click(list.m_hWnd, RowPoint(list, 3), false, true);  // and takes away
    EXPECT_EQ(Selected(list), std::vector<int>{1});

    // Shift: the range from the anchor, the item clicked last (with Ctrl too).
    t::Click(list.m_hWnd, RowPoint(list, 4), true, false);
    EXPECT_EQ(Selected(list), (std::vector<int>{3, 4}));
    t::Click(list.m_hWnd, RowPoint(list, 1), true, false);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);

    t::Key(VK_DOWN);
    EXPECT_EQ(Selected(list), std::vector<int>{2});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_TRUE(parent.Has(LVN_KEYDOWN));

    parent.Clear();
    t::DoubleClick(list.m_hWnd, RowPoint(list, 0));
    EXPECT_TRUE(parent.Has(NM_DBLCLK));
    EXPECT_TRUE(parent.Has(LVN_ITEMACTIVATE));
    EXPECT_EQ(Selected(list), std::vector<int>{0});
}

TEST_F(ListCtrlTest, CheckBoxesAreStateImagesWithNotifications)
{
    CListCtrl list;
    MakeList(list, 0, 3);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(list.GetItemState(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    parent.Clear();
    ASSERT_TRUE(list.SetCheck(1));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(parent.changes.back(),
              (Change{LVN_ITEMCHANGED, 1, INDEXTOSTATEIMAGEMASK(2), INDEXTOSTATEIMAGEMASK(1), LVIF_STATE}));

    // A click on the box toggles it without selecting the row.
    CRect bounds;
    list.GetItemRect(2, &bounds, LVIR_BOUNDS);
    LVHITTESTINFO ht{};
    ht.pt = POINT{bounds.left + 6, bounds.CenterPoint().y};
    ASSERT_EQ(list.HitTest(&ht), 2);
    EXPECT_EQ(ht.flags, LVHT_ONITEMSTATEICON);
    t::Click(list.m_hWnd, ht.pt);
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_TRUE(Selected(list).empty());
}

TEST_F(ListCtrlTest, OwnerDataRangesAreReportedAsOneChange)
{
    CListCtrl list;
    MakeList(list, LVS_OWNERDATA, 0);
    list.SetItemCountEx(50);
    t::Click(list.m_hWnd, RowPoint(list, 2));
    parent.Clear();
    t::Click(list.m_hWnd, RowPoint(list, 6), true, false);
    EXPECT_TRUE(parent.Has(LVN_ODSTATECHANGED));
    EXPECT_EQ(list.GetSelectedCount(), 5u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 6);
}

TEST_F(ListCtrlTest, DraggingAnItemBeginsADragInsteadOfAClick)
{
    CListCtrl list;
    MakeList(list, 0, 4);
    POINT from = RowPoint(list, 1);
    t::Drag(list.m_hWnd, from, POINT{from.x + 30, from.y + 40});
    EXPECT_TRUE(parent.Has(LVN_BEGINDRAG));
    EXPECT_FALSE(parent.Has(NM_CLICK));
    EXPECT_EQ(Selected(list), std::vector<int>{1}) << "the pressed item is selected first";
}

TEST_F(ListCtrlTest, TypingSearchesTheItems)
{
    CListCtrl list;
    MakeList(list, 0, 6);
    list.SetItemText(4, 0, L"Backup queue");
    list.SetFocus();
    t::TypeText(L"ba");
    EXPECT_EQ(Selected(list), std::vector<int>{4});
    t::TypeText(L"gent 2");  // "bagent 2" matches nothing: the selection stays
    EXPECT_EQ(Selected(list), std::vector<int>{4});

    CListCtrl data;
    ASSERT_TRUE(data.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(10, 10, 300, 200), &parent, 52));
    data.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
    data.SetItemCountEx(100);
    data.SetFocus();
    parent.findAnswer = 42;
    t::TypeText(L"ab");
    ASSERT_EQ(parent.finds.size(), 2u);
    EXPECT_EQ(parent.finds[0], (std::pair<int, std::wstring>{0, L"a"}));
    EXPECT_EQ(parent.finds[1], (std::pair<int, std::wstring>{42, L"ab"})) << "a longer search starts at the found item";
    EXPECT_EQ(Selected(data), std::vector<int>{42});
}

int ByDataDescending(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }

int ByStateText(LPARAM a, LPARAM b, LPARAM sortParam)
{
    // SortItemsEx hands indexes, so the callback may ask the list itself.
    auto* list = reinterpret_cast<CListCtrl*>(sortParam);
    return list->GetItemText(static_cast<int>(a), 1).Compare(list->GetItemText(static_cast<int>(b), 1));
}

TEST_F(ListCtrlTest, SortingReordersRowsWithTheirStates)
{
    CListCtrl list;
    MakeList(list, 0, 5);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    ASSERT_TRUE(list.SortItems(&ByDataDescending, 0));
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetItemCount(); ++i)
        names.emplace_back(list.GetItemText(i, 0).GetString());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Agent 4", L"Agent 3", L"Agent 2", L"Agent 1", L"Agent 0"}));
    EXPECT_EQ(Selected(list), std::vector<int>{3});  // the selected row moved with its state
    EXPECT_EQ(list.GetItemData(3), 101u);

    // Stable by index: the "Busy" rows first, each group in its order.
    ASSERT_TRUE(list.SortItemsEx(&ByStateText, reinterpret_cast<DWORD_PTR>(&list)));
    names.clear();
    for (int i = 0; i < list.GetItemCount(); ++i)
        names.emplace_back(list.GetItemText(i, 0).GetString());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Agent 4", L"Agent 2", L"Agent 0", L"Agent 3", L"Agent 1"}));

    // Sorted-style lists insert in place.
    CListCtrl sorted;
    ASSERT_TRUE(sorted.Create(WS_CHILD | LVS_REPORT | LVS_SORTASCENDING, CRect(0, 0, 100, 100), &parent, 51));
    sorted.InsertColumn(0, L"Name");
    for (const wchar_t* s : {L"delta", L"Alpha", L"charlie", L"Bravo"})
        sorted.InsertItem(0, s);
    names.clear();
    for (int i = 0; i < sorted.GetItemCount(); ++i)
        names.emplace_back(sorted.GetItemText(i, 0).GetString());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"Bravo", L"charlie", L"delta"}));
}

TEST_F(ListCtrlTest, OwnerDataAsksOnlyForWhatIsShown)
{
    CListCtrl list;
    MakeList(list, LVS_OWNERDATA, 0);
    list.SetItemCountEx(100000);
    EXPECT_EQ(list.GetItemCount(), 100000);
    parent.Clear();
    EXPECT_EQ(list.GetItemText(70000, 1), CString(L"row 70000.1"));
    EXPECT_EQ(parent.dispInfo, (std::vector<std::pair<int, int>>{{70000, 1}}));

    parent.Clear();
    (void)t::Grab(list.m_hWnd);
    ASSERT_FALSE(parent.dispInfo.empty());
    for (auto [item, sub] : parent.dispInfo)
        EXPECT_LT(item, 40) << "only the visible rows are asked for";

    // Selecting all of them reports the whole list once.
    parent.Clear();
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(parent.changes.size(), 2u);
    EXPECT_EQ(parent.changes[1], (Change{LVN_ITEMCHANGED, -1, LVIS_SELECTED, 0, LVIF_STATE}));
    EXPECT_EQ(list.GetSelectedCount(), 100000u);
}

TEST_F(ListCtrlTest, CustomDrawStagesAndColours)
{
    CListCtrl list;
    MakeList(list, 0, 3);
    parent.prepaintAnswer = CDRF_NOTIFYITEMDRAW;
    parent.paintRowRed = 1;
    QImage image = t::Grab(list.m_hWnd);
    ASSERT_FALSE(parent.drawStages.empty());
    EXPECT_EQ(parent.drawStages.front(), CDDS_PREPAINT);
    EXPECT_EQ(std::count(parent.drawStages.begin(), parent.drawStages.end(), CDDS_ITEMPREPAINT), 3);

    CRect r;
    list.GetItemRect(1, &r, LVIR_LABEL);
    QColor probe = image.pixelColor(r.right - 5, r.CenterPoint().y);
    EXPECT_EQ(probe, QColor(255, 0, 0));
    list.GetItemRect(0, &r, LVIR_LABEL);
    EXPECT_NE(image.pixelColor(r.right - 5, r.CenterPoint().y), QColor(255, 0, 0));

    // Asked per cell, a cell takes its own colours.
    parent.Clear();
    parent.paintRowRed = -1;
    parent.itemAnswer = CDRF_NOTIFYSUBITEMDRAW;
    parent.paintSubItemBlue = 1;
    image = t::Grab(list.m_hWnd);
    EXPECT_EQ(parent.subItems, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    CRect cell;
    list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    EXPECT_EQ(image.pixelColor(cell.right - 5, cell.CenterPoint().y), QColor(0, 0, 255));
    list.GetItemRect(0, &r, LVIR_LABEL);
    EXPECT_NE(image.pixelColor(r.right - 5, r.CenterPoint().y), QColor(0, 0, 255));
    parent.itemAnswer = CDRF_DODEFAULT;

    // Without CDRF_NOTIFYITEMDRAW no item stage follows.
    parent.Clear();
    parent.prepaintAnswer = CDRF_DODEFAULT;
    (void)t::Grab(list.m_hWnd);
    EXPECT_EQ(parent.drawStages, std::vector<DWORD>{CDDS_PREPAINT});
}

TEST_F(ListCtrlTest, OwnerDrawnRowsGoThroughDrawItem)
{
    CListCtrl list;
    MakeList(list, LVS_OWNERDRAWFIXED, 3);
    QImage image = t::Grab(list.m_hWnd);
    EXPECT_EQ(parent.drawnItems, (std::vector<int>{0, 1, 2}));
    CRect r;
    list.GetItemRect(2, &r, LVIR_BOUNDS);
    EXPECT_EQ(image.pixelColor(r.left + 5, r.CenterPoint().y), QColor(0, 0, 255));
    list.GetItemRect(0, &r, LVIR_BOUNDS);
    EXPECT_EQ(image.pixelColor(r.left + 5, r.CenterPoint().y), QColor(0, 255, 0));
}

TEST_F(ListCtrlTest, HeaderColumnsOrderAndRefusals)
{
    CListCtrl list;
    MakeList(list, 0, 2);
    list.InsertColumn(2, L"Site", LVCFMT_RIGHT, 80);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 3);

    int order[3] = {2, 0, 1};
    ASSERT_TRUE(list.SetColumnOrderArray(3, order));
    int back[3] = {};
    ASSERT_TRUE(list.GetColumnOrderArray(back, 3));
    EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(header->OrderToIndex(0), 2);
    CRect site, name;
    header->GetItemRect(2, &site);
    header->GetItemRect(0, &name);
    EXPECT_EQ(site.left, 0);
    EXPECT_EQ(name.left, 80);
    int bad[3] = {0, 0, 1};
    EXPECT_FALSE(list.SetColumnOrderArray(3, bad));

    // A width change from code is reported and may be refused.
    parent.Clear();
    EXPECT_TRUE(list.SetColumnWidth(1, 150));
    EXPECT_EQ(list.GetColumnWidth(1), 150);
    EXPECT_TRUE(parent.Has(HDN_ITEMCHANGED));
    parent.refuseHeaderChanging = true;
    EXPECT_FALSE(list.SetColumnWidth(1, 40));
    EXPECT_EQ(list.GetColumnWidth(1), 150);
    parent.refuseHeaderChanging = false;

    // A click on a column heading: the header's click, then the list's.
    parent.Clear();
    header->GetItemRect(0, &name);
    t::Click(header->m_hWnd, name.CenterPoint());
    auto click = std::find(parent.codes.begin(), parent.codes.end(), HDN_ITEMCLICK);
    auto column = std::find(parent.codes.begin(), parent.codes.end(), LVN_COLUMNCLICK);
    ASSERT_NE(click, parent.codes.end());
    ASSERT_NE(column, parent.codes.end());
    EXPECT_LT(click, column);

    // Deleting a column keeps the later sub-items with their columns.
    list.SetItemText(0, 2, L"North");
    ASSERT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetItemText(0, 1), CString(L"North"));
}

TEST_F(ListCtrlTest, UserResizesAColumnWithTrackingNotifications)
{
    CListCtrl list;
    MakeList(list, 0, 2);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    CRect name;
    header->GetItemRect(0, &name);
    parent.Clear();
    t::Drag(header->m_hWnd, POINT{name.right, name.CenterPoint().y}, POINT{name.right + 40, name.CenterPoint().y});
    EXPECT_EQ(list.GetColumnWidth(0), 160);
    auto begin = std::find(parent.codes.begin(), parent.codes.end(), HDN_BEGINTRACK);
    auto changed = std::find(parent.codes.begin(), parent.codes.end(), HDN_ITEMCHANGED);
    auto end = std::find(parent.codes.begin(), parent.codes.end(), HDN_ENDTRACK);
    ASSERT_NE(begin, parent.codes.end());
    ASSERT_NE(changed, parent.codes.end());
    ASSERT_NE(end, parent.codes.end());
    EXPECT_LT(begin, changed);
    EXPECT_LT(changed, end);

    // A refused width change leaves the column as it was.
    parent.refuseHeaderChanging = true;
    header->GetItemRect(0, &name);
    t::Drag(header->m_hWnd, POINT{name.right, name.CenterPoint().y}, POINT{name.right - 60, name.CenterPoint().y});
    EXPECT_EQ(list.GetColumnWidth(0), 160);
    CRect state;
    header->GetItemRect(1, &state);
    EXPECT_EQ(state.left, 160) << "the header shows the refused width too";
    parent.refuseHeaderChanging = false;
}

// A click or a drag on a list's header leaves the focus where it is (an edit
// box over a cell keeps it, and never hears WM_KILLFOCUS); a click on a row
// gives it to the list.
TEST_F(ListCtrlTest, TheHeaderTakesNoFocus)
{
    class Editor : public CEdit {
    public:
        int killed = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_KILLFOCUS)
                ++killed;
            return CEdit::WindowProc(message, wParam, lParam);
        }
    };
    CListCtrl list;
    MakeList(list, 0, 3);
    Editor editor;
    CRect cell;
    list.GetItemRect(0, &cell, LVIR_BOUNDS);
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, cell.top, 110, cell.bottom), &list, 77));
    editor.SetFocus();
    t::ProcessEvents();
    ASSERT_EQ(::GetFocus(), editor.m_hWnd);

    CHeaderCtrl* header = list.GetHeaderCtrl();
    CRect name;
    header->GetItemRect(1, &name);
    t::Click(header->m_hWnd, name.CenterPoint());
    EXPECT_TRUE(std::find(parent.codes.begin(), parent.codes.end(), LVN_COLUMNCLICK) != parent.codes.end());
    header->GetItemRect(0, &name);
    t::Drag(header->m_hWnd, POINT{name.right, name.CenterPoint().y}, POINT{name.right + 30, name.CenterPoint().y});
    EXPECT_EQ(list.GetColumnWidth(0), 150);
    t::ProcessEvents();
    EXPECT_EQ(::GetFocus(), editor.m_hWnd);
    EXPECT_EQ(editor.killed, 0);

    t::Click(list.m_hWnd, RowPoint(list, 2));
    EXPECT_EQ(::GetFocus(), list.m_hWnd);
    EXPECT_EQ(editor.killed, 1);
}

TEST_F(ListCtrlTest, InfoTipsAskTheParentForTheText)
{
    CListCtrl list;
    MakeList(list, 0, 3);
    parent.tipAddition = L"Logged on since 8:00";
    EXPECT_EQ(t::ToolTipAt(list.m_hWnd, RowPoint(list, 1)), L"") << "no tips without the extended style";
    EXPECT_TRUE(parent.tipAsks.empty());

    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_INFOTIP);
    using Ask = ListParent::TipAsk;
    EXPECT_EQ(t::ToolTipAt(list.m_hWnd, RowPoint(list, 1)), L"Logged on since 8:00");
    EXPECT_EQ(parent.tipAsks, (std::vector<Ask>{{1, LVGIT_UNFOLDED, L"", 101}})) << "a whole label is not offered";

    // A label cut off by its column comes in the buffer, for the parent to add to.
    list.SetColumnWidth(0, 30);
    parent.tipAsks.clear();
    parent.tipAddition = L": ready";
    EXPECT_EQ(t::ToolTipAt(list.m_hWnd, RowPoint(list, 2)), L"Agent 2: ready");
    EXPECT_EQ(parent.tipAsks, (std::vector<Ask>{{2, 0, L"Agent 2", 102}}));

    // No tip when the parent leaves the buffer empty, and none asked off the rows.
    list.SetColumnWidth(0, 120);
    parent.tipAsks.clear();
    parent.tipAddition.clear();
    EXPECT_EQ(t::ToolTipAt(list.m_hWnd, RowPoint(list, 0)), L"");
    EXPECT_EQ(parent.tipAsks.size(), 1u);
    CRect last;
    list.GetItemRect(2, &last, LVIR_BOUNDS);
    EXPECT_EQ(t::ToolTipAt(list.m_hWnd, POINT{last.left + 10, last.bottom + 40}), L"");
    EXPECT_EQ(parent.tipAsks.size(), 1u);
}

// A header whose items draw themselves.
class PaintedHeader : public CHeaderCtrl {
public:
    std::vector<UINT> drawn;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        drawn.push_back(dis->itemID);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 128, 0));
    }
};

TEST_F(ListCtrlTest, OwnerDrawnHeaderItemsPaintThroughDrawItem)
{
    CListCtrl list;
    MakeList(list, 0, 1);
    PaintedHeader header;
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
    HDITEM hdi{};
    hdi.mask = HDI_FORMAT;
    hdi.fmt = HDF_OWNERDRAW;
    ASSERT_TRUE(header.SetItem(1, &hdi));
    QImage image = t::Grab(header.m_hWnd);
    EXPECT_EQ(header.drawn, std::vector<UINT>{1});
    CRect r;
    header.GetItemRect(1, &r);
    EXPECT_EQ(image.pixelColor(r.CenterPoint().x, r.CenterPoint().y), QColor(0, 128, 0));
    header.UnsubclassWindow();
}

}  // namespace
