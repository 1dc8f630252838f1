// Owner-data report lists over an array of shared items: debounced
// refreshes, sorting by the header's rules, prefix search, the selection
// kept across a replacement of the items.
#include <QDir>
#include <QImage>

#include <vector>

#include "baselib/runtime/referencecount.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

namespace {

namespace t = platform::ui::testing;

struct Agent : CReferenceCount {
    Agent(const wchar_t* n, int c) : name(n), calls(c) {}
    CString name;
    int calls;
};
using AgentPtr = boost::intrusive_ptr<Agent>;
using AgentArray = std::vector<AgentPtr>;

constexpr UINT kName = 1, kCalls = 2;

class AgentArrayList : public CQorArrayListCtrl<Agent, AgentArray> {
public:
    CString GetCellDataText(UINT column, const AgentPtr& agent) const override
    {
        if (column == kName)
            return agent->name;
        CString text;
        text.Format(L"%d", agent->calls);
        return text;
    }
    int CompareItemsData(UINT column, const AgentPtr& a, const AgentPtr& b) const override
    {
        if (column == kCalls)
            return a->calls < b->calls ? -1 : a->calls > b->calls ? 1 : 0;
        return CQorArrayListCtrl::CompareItemsData(column, a, b);
    }
    int GetItemsCount() override
    {
        ++countCalls;
        return CQorArrayListCtrl::GetItemsCount();
    }
    int countCalls = 0;
};

class Host : public CWnd {
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
};

AgentArray Agents(std::initializer_list<std::pair<const wchar_t*, int>> rows)
{
    AgentArray out;
    for (const auto& [name, calls] : rows)
        out.push_back(AgentPtr(new Agent(name, calls)));
    return out;
}

class OwnerDataTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 380, 280), &host, 7));
        CQorReportListColumnDescArray columns;
        columns.Add(CQorReportListColumnDesc(kName, L"Name"));
        columns.Add(CQorReportListColumnDesc(kCalls, L"Calls"));
        list.Initialize(columns, L"", QRLF_SORT);
        list.SetListItems(Agents({{L"Carol", 5}, {L"alan", 9}, {L"Bea", 1}, {L"Abel", 3}}), FALSE, TRUE);
    }
    void TearDown() override
    {
        list.DestroyWindow();
        UiTest::TearDown();
    }
    CString Name(int row) { return list.GetItemText(row, 0); }
    Host host;
    AgentArrayList list;
};

TEST_F(OwnerDataTest, RowsComeFromTheItemsAndOutOfRangeIsEmpty)
{
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(Name(1), CString(L"alan"));
    EXPECT_EQ(list.GetItemText(1, 1), CString(L"9"));
    EXPECT_EQ(list.GetCellText(kName, 99), CString());
    AgentPtr item;
    EXPECT_TRUE(list.GetListItem(2, item));
    EXPECT_EQ(item->name, CString(L"Bea"));
    EXPECT_FALSE(list.GetListItem(4, item));
}

TEST_F(OwnerDataTest, BurstsOfRefreshRequestsGiveOneRefresh)
{
    list.countCalls = 0;
    for (int i = 0; i < 10; ++i)
        list.PostRefresh();
    EXPECT_EQ(list.countCalls, 0);
    EXPECT_TRUE(t::WaitFor([&] { return list.countCalls > 0; }, 3000));
    EXPECT_EQ(list.countCalls, 1);
    t::ProcessEvents(1100);
    EXPECT_EQ(list.countCalls, 1) << "ticks without a pending refresh do nothing";
}

TEST_F(OwnerDataTest, ForcedRefreshSortsOnceByTheHeaderRules)
{
    // The user clicks the Calls header: descending after a second click.
    CQorHeaderCtrl* header = list.QorGetHeaderCtrl();
    ASSERT_TRUE(header && header->GetSafeHwnd());
    CRect calls;
    header->GetItemRect(1, &calls);
    t::Click(header->GetSafeHwnd(), calls.CenterPoint());
    ASSERT_EQ(header->SortRulesGet().GetCount(), 1);
    list.SendRefresh(1);
    EXPECT_EQ(Name(0), CString(L"Bea"));
    EXPECT_EQ(Name(3), CString(L"alan"));
    EXPECT_EQ(list.GetAutoSort(), 0) << "forcing sorts this once";

    // New items arrive unsorted; without auto-sort they stay so.
    list.SetListItems(Agents({{L"Zed", 0}, {L"Amy", 7}}), FALSE, TRUE);
    EXPECT_EQ(Name(0), CString(L"Zed"));
    list.SetAutoSort(1, 1);
    EXPECT_EQ(Name(0), CString(L"Zed")) << "ascending by calls: 0 first";
    EXPECT_EQ(Name(1), CString(L"Amy"));
}

TEST_F(OwnerDataTest, PrefixSearchIgnoresCaseAndWraps)
{
    NMLVFINDITEM request{};
    request.lvfi.flags = LVFI_STRING;
    request.lvfi.psz = L"ab";
    request.iStart = 0;
    EXPECT_EQ(list.FindItem(&request), -1) << "no search column";
    list.SetSearchColumnID(kName);
    EXPECT_EQ(list.FindItem(&request), 3);
    request.lvfi.psz = L"AL";
    request.iStart = 2;
    EXPECT_EQ(list.FindItem(&request), 1) << "wraps to the start";
    request.lvfi.psz = L"xy";
    EXPECT_EQ(list.FindItem(&request), -1);

    // Typing in the list jumps to the row.
    list.SetFocus();
    list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    t::TypeText(L"b");
    EXPECT_TRUE(t::WaitFor([&] { return list.GetNextItem(-1, LVNI_FOCUSED) == 2; }, 2000));
}

TEST_F(OwnerDataTest, SelectionFollowsItsItemsAcrossAReplacement)
{
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // alan
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);                                 // Abel
    AgentArray reordered = list.GetItems();
    std::reverse(reordered.begin(), reordered.end());
    list.SetListItems(reordered, TRUE, TRUE);
    AgentArray selected;
    CArray<int> rows;
    list.GetSelectedItemsData(selected, &rows);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0]->name, CString(L"Abel"));
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(selected[1]->name, CString(L"alan"));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);

    // Without keeping it, the selection goes.
    list.SetListItems(reordered, FALSE, TRUE);
    EXPECT_EQ(list.GetSelectedCount(), 0u);

    // Removing a row keeps the selection of later rows on their items.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);  // Carol
    list.RemoveListItem(1, TRUE);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_TRUE(list.GetItemState(2, LVIS_SELECTED));
    EXPECT_EQ(Name(2), CString(L"Carol"));
    list.RemoveAllItems(TRUE);
    EXPECT_EQ(list.GetItemCount(), 0);
}

}  // namespace

namespace {

// Owner-drawn rows on the library's list template: cells painted from the items.
TEST_F(OwnerDataTest, OwnerDrawnRowsPaintTheirCells)
{
    AgentArrayList drawn;
    ASSERT_TRUE(drawn.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED,
                             CRect(0, 0, 380, 280), &host, 8));
    CQorReportListColumnDescArray columns;
    columns.Add(CQorReportListColumnDesc(kName, L"Name"));
    columns.Add(CQorReportListColumnDesc(kCalls, L"Calls"));
    drawn.Initialize(columns, L"", QRLF_OWNERDRAW);
    drawn.SetListItems(Agents({{L"Carol", 5}}), FALSE, TRUE);
    const QImage image = t::Grab(drawn.GetSafeHwnd());
    CRect row, name, calls;
    drawn.GetItemRect(0, &row, LVIR_BOUNDS);
    CQorHeaderCtrl* header = drawn.QorGetHeaderCtrl();
    header->GetItemRect(0, &name);
    header->GetItemRect(1, &calls);
    auto inked = [&](int from, int to) {
        int dark = 0;
        for (int x = from; x < to; ++x)
            for (int y = row.top; y < row.bottom; ++y)
                dark += image.pixelColor(x, y).value() < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(inked(name.left, name.right), 0) << "the name is drawn in its cell";
    EXPECT_GT(inked(calls.left, calls.right), 0) << "the calls in theirs";
    QDir().mkpath(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR));
    image.save(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR "/owner-drawn-list.png"));
    drawn.DestroyWindow();
}

// Cell hooks: a hatched (disabled) name cell and a framed calls cell.
class HookedList : public AgentArrayList {
public:
    BOOL OnGetSubItemColors(int, UINT column, COLORREF& text, COLORREF& background) const override
    {
        text = column == kName ? RGB(200, 0, 0) : RGB(0, 0, 255);
        background = column == kName ? RGB(0, 170, 0) : RGB(255, 255, 0);
        return TRUE;
    }
    bool OnGetDrawSubItemDisabled(int, UINT column) const override { return column == kName; }
    bool OnGetDrawSubItemBorder(int, UINT column) const override { return column == kCalls; }
    int GetSubItemTrend(int, UINT column) override { return column == kCalls ? 1 : -1; }
};

TEST_F(OwnerDataTest, DisabledCellsAreHatchedAndBorderedCellsFramed)
{
    HookedList drawn;
    ASSERT_TRUE(drawn.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED,
                             CRect(0, 0, 380, 280), &host, 9));
    CQorReportListColumnDescArray columns;
    columns.Add(CQorReportListColumnDesc(kName, L"Name"));
    columns.Add(CQorReportListColumnDesc(kCalls, L"Calls"));
    drawn.Initialize(columns, L"", QRLF_OWNERDRAW);
    drawn.SetListItems(Agents({{L"Carol", 5}}), FALSE, TRUE);
    const QImage image = t::Grab(drawn.GetSafeHwnd());
    CRect row, name, calls;
    drawn.GetItemRect(0, &row, LVIR_BOUNDS);
    CQorHeaderCtrl* header = drawn.QorGetHeaderCtrl();
    header->GetItemRect(0, &name);
    header->GetItemRect(1, &calls);
    auto colour = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return RGB(c.red(), c.green(), c.blue());
    };
    int green = 0, other = 0;
    for (int x = name.left + 1; x < name.right - 1; ++x)
        for (int y = row.top + 1; y < row.bottom - 1; ++y)
            (colour(x, y) == RGB(0, 170, 0) ? green : other) += 1;
    EXPECT_GT(green, 0) << "hatch lines in the background colour";
    EXPECT_GT(other, green / 4) << "with gaps between them: not a solid fill";
    const int mid = row.CenterPoint().y;
    EXPECT_EQ(colour(calls.left + 1, mid), RGB(0, 0, 255)) << "the frame in the text colour";
    int rising = 0;
    for (int x = calls.left; x < calls.right; ++x)
        for (int y = row.top; y < row.bottom; ++y)
            rising += colour(x, y) == RGB(0, 160, 0) ? 1 : 0;
    EXPECT_GT(rising, 10) << "the rising trend's green arrow";
    EXPECT_EQ(colour(calls.CenterPoint().x, mid), RGB(255, 255, 0)) << "filled inside";
    QDir().mkpath(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR));
    image.save(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR "/owner-drawn-hooks.png"));
    drawn.DestroyWindow();
}

}  // namespace
