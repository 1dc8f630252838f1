// The lines of a report list from real-time data bags: levels, sections,
// expansion, sorting and the automatic lines.
#include <gtest/gtest.h>

#include "baselib/runtime/logger.h"
#include "uilists/reportlist/reportlistdata.h"
#include "uilists/uilistsres.h"
#include "uilists/tests/reportdatagen.h"

namespace {

struct CListFixture {
    explicit CListFixture(const CQorPropertyBagPtr& bag, DWORD autoFlags = 0) : data(bag)
    {
        settings->GetHeaderDesc().UpdateFromData(bag, nullptr);
        list->SetListSettings(settings);
        list->SetAutoLines(autoFlags, 1);
        list->SetData(bag, nullptr);
    }
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (int i = 0; i < list->GetNbLines(); ++i)
            types.push_back(list->GetLineType(i));
        return types;
    }
    int Column(const wchar_t* name) const
    {
        CArray<CListColumnDescPtr, const CListColumnDescPtr&> visible;
        settings->GetHeaderDesc().GetVisibleColumns(visible);
        for (INT_PTR i = 0; i < visible.GetSize(); ++i)
            if (visible[i]->m_strColumnName == name)
                return static_cast<int>(i);
        return -1;
    }
    int IntAt(int line, const wchar_t* name) const
    {
        const auto& cell = list->GetCellInfo(line, Column(name));
        return cell.m_value ? cell.m_value->GetIntValue() : -999;
    }

    CQorPropertyBagPtr data;
    CCustomReportListSettingsPtr settings{new CCustomReportListSettings(FALSE)};
    CCustomReportListDataPtr list{new CCustomReportListData()};
};

CQorPropertyBagPtr Shape(std::vector<int> sections, int rows, bool levelDesc = true)
{
    CReportDataShape shape;
    shape.m_sections = std::move(sections);
    shape.m_rows = rows;
    shape.m_params = 3;
    shape.m_levelDesc = levelDesc;
    return CReportDataGen(shape).Make();
}

TEST(ReportListDataTest, LinesPerNumberOfLevels)
{
    CListFixture none(Shape({}, 3, false));
    EXPECT_EQ(none.list->GetNbLevels(), 0);
    EXPECT_EQ(none.Types(), (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(none.list->GetNbChunks(), 1);
    EXPECT_EQ(none.list->GetChunk(0)->m_nFirst, 0);
    EXPECT_EQ(none.list->GetChunk(0)->m_nLast, 2);

    CListFixture one(Shape({}, 3), REPORTLIST_AUTO_TOTAL);
    EXPECT_EQ(one.list->GetNbLevels(), 1);
    EXPECT_EQ(one.Types(), (std::vector<int>{0, 0, 0, 4, 6}));
    EXPECT_EQ(one.list->GetLineInfo(4).m_nLevel, 1);
    // A row without own value shows its name.
    EXPECT_EQ(one.list->GetLineData(0)->GetStringValueDef(L""), one.list->GetLineData(0)->GetPropName());

    CListFixture two(Shape({2}, 3), REPORTLIST_AUTO_TOTAL | REPORTLIST_AUTO_MAXIMUM);
    EXPECT_EQ(two.Types(), (std::vector<int>{1, 4, 3, 6, 1, 4, 3, 6, 4, 3, 6}));
    EXPECT_EQ(two.list->GetLineInfo(10).m_nLevel, 0);
    EXPECT_TRUE(two.list->GetLineInfo(0).IsCollapsed());
    // The top-level sections keep an empty own value.
    EXPECT_EQ(two.list->GetLineData(0)->GetPropValue(), nullptr);
}

TEST(ReportListDataTest, ExpandCollapseKeepSectionsConsistent)
{
    CListFixture f(Shape({2, 2}, 2), REPORTLIST_AUTO_TOTAL);
    EXPECT_EQ(f.Types(), (std::vector<int>{1, 4, 6, 1, 4, 6, 4, 6}));
    EXPECT_EQ(f.list->ToggleExpandLine(0), 1);
    EXPECT_EQ(f.Types(), (std::vector<int>{1, 1, 4, 6, 1, 4, 6, 4, 6, 1, 4, 6, 4, 6}));
    EXPECT_EQ(f.list->GetLineInfo(1).m_nLevel, 2);
    EXPECT_EQ(f.list->ExpandLine(1), 1);
    EXPECT_EQ(f.Types(), (std::vector<int>{1, 1, 0, 0, 4, 6, 1, 4, 6, 4, 6, 1, 4, 6, 4, 6}));
    EXPECT_EQ(f.list->GetParentLineIdx(3), 1);
    EXPECT_EQ(f.list->GetParentLineIdx(1), 0);
    EXPECT_EQ(f.list->GetLastChildLineIdx(2), 5);
    EXPECT_EQ(f.list->ExpandLine(2), 0);

    // The nested section stays flagged and reopens with its parent.
    EXPECT_EQ(f.list->CollapseLine(0), 1);
    EXPECT_EQ(f.Types(), (std::vector<int>{1, 4, 6, 1, 4, 6, 4, 6}));
    EXPECT_EQ(f.list->GetNbChunks(), 3);
    EXPECT_EQ(f.list->ExpandLine(0), 1);
    EXPECT_EQ(f.list->GetNbLines(), 16);

    // The expanded tree carries the same sections into a new bag.
    CQorPropertyBagPtr tree = f.list->GetExpandedLines();
    CQorPropertyBagPtr next = Shape({2, 2}, 2);
    f.list->SetData(next, tree);
    EXPECT_EQ(f.list->GetNbLines(), 16);
    EXPECT_EQ(f.list->GetLineData(2)->GetParentSection()->GetParentSection(), next->GetSubsectionByIdx(1));

    EXPECT_EQ(f.list->CollapseAll(), 1);
    EXPECT_EQ(f.list->GetNbLines(), 8);
    EXPECT_EQ(f.list->ExpandAll(), 1);
    EXPECT_EQ(f.list->GetNbLines(), 2 * (1 + 2 * (1 + 2 + 2) + 2) + 2);
    EXPECT_EQ(f.list->ExpandToLevel(1), 1);
    EXPECT_EQ(f.list->GetNbLines(), 2 * (1 + 2 * 3 + 2) + 2);
}

TEST(ReportListDataTest, SectionOfOnlyLevelDescriptorsExpandsToNothing)
{
    CQorPropertyBagPtr data = Shape({1}, 0);
    data->GetSubsectionByIdx(1)->AddSubSection(new CQorPropertyBag(-200, L""), 0);
    CListFixture f(data);
    EXPECT_EQ(f.list->ExpandLine(0), 1);
    EXPECT_EQ(f.list->GetNbLines(), 3);
    EXPECT_EQ(f.list->CollapseLine(0), 0);
    EXPECT_TRUE(f.list->GetLineData(0)->IsFlagSet(REPORTLIST_FLAG_EXPANDED));
}

TEST(ReportListDataTest, SortIsStableWithEmptyValuesAtTheRightEnd)
{
    CQorPropertyBagPtr data = Shape({}, 5);
    const int values[] = {3, 1, -1, 3, 2};  // -1: no value
    for (int i = 0; i < 5; ++i) {
        CQorProperty* p = data->GetSubsectionByIdx(i + 1)->FindProperty(CString(L"P0"));
        p->SetPropValue(values[i] < 0 ? nullptr : new CQorValueSimple(values[i]));
    }
    CListFixture f(data);
    auto rowsOrder = [&] {
        std::vector<CString> names;
        for (int i = 0; i < 5; ++i)
            names.push_back(f.list->GetLineData(i)->GetPropName());
        return names;
    };
    f.list->SetSortParams(CCustomReportListSortParams(L"P0", 1));
    EXPECT_EQ(rowsOrder(), (std::vector<CString>{L"Row 3", L"Row 2", L"Row 5", L"Row 1", L"Row 4"}));
    f.list->SetSortParams(CCustomReportListSortParams(L"P0", 2));
    EXPECT_EQ(rowsOrder(), (std::vector<CString>{L"Row 1", L"Row 4", L"Row 5", L"Row 2", L"Row 3"}));
    f.list->SetSortParams(CCustomReportListSortParams(L"Agent", 2));
    EXPECT_EQ(rowsOrder(), (std::vector<CString>{L"Row 5", L"Row 4", L"Row 3", L"Row 2", L"Row 1"}));
    // Cells travel with their rows.
    EXPECT_EQ(f.IntAt(0, L"P0"), 2);
}

TEST(ReportListDataTest, SectionExpandedLaterComesSorted)
{
    CListFixture f(Shape({2}, 6));
    f.list->SetSortParams(CCustomReportListSortParams(L"P1", 1));
    ASSERT_EQ(f.list->ExpandLine(0), 1);
    for (int i = 2; i <= 6; ++i)
        EXPECT_LE(f.IntAt(i - 1, L"P1"), f.IntAt(i, L"P1")) << i;
}

// Mode 2 (not-zero records): 0, 5 and a missing value give total 5,
// count 1, average 5; mode 0 with default 0 counts all three.
TEST(ReportListDataTest, AggregatesFollowTheAverageMode)
{
    for (const auto& mode : {std::make_tuple(2, 5, 1, 5.0), std::make_tuple(0, 5, 3, 5.0 / 3)}) {
        CQorPropertyBagPtr data = Shape({}, 3);
        const int values[] = {0, 5, -1};
        for (int i = 0; i < 3; ++i) {
            CQorProperty* p = data->GetSubsectionByIdx(i + 1)->FindProperty(CString(L"P0"));
            p->SetPropValue(values[i] < 0 ? nullptr : new CQorValueSimple(values[i]));
        }
        CQorPropertyBagPtr doubles(new CQorPropertyBag(0, L"x"));
        CListFixture f(data);
        f.settings->GetHeaderDesc().GetParamDesc(L"P0")->m_paramDesc.m_nAverageMode = std::get<0>(mode);
        f.settings->GetHeaderDesc().GetParamDesc(L"P0")->m_paramDesc.SetParameterType(
            CQorValueType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_DOUBLE));
        f.list->SetAutoLines(REPORTLIST_AUTO_ALL, 1);
        EXPECT_EQ(f.Types(), (std::vector<int>{0, 0, 0, 4, 5, 2, 3, 6}));
        EXPECT_EQ(f.IntAt(3, L"P0"), std::get<1>(mode));
        const auto& chunk = *f.list->GetChunk(0);
        EXPECT_EQ(chunk.m_pCounter->FindProperty(CString(L"P0"))->GetIntValueDef(-1), std::get<2>(mode));
        EXPECT_DOUBLE_EQ(f.list->GetCellInfo(4, f.Column(L"P0")).m_value->GetDoubleValue(), std::get<3>(mode));
        EXPECT_EQ(f.IntAt(5, L"P0"), 0);
        EXPECT_EQ(f.IntAt(6, L"P0"), 5);
        EXPECT_EQ(f.list->GetSumValueForParameter(L"P0")->GetIntValue(), 5);
    }
    CCustomReportListData empty;
    EXPECT_FALSE(empty.GetSumValueForParameter(L"P0"));
}

TEST(ReportListDataTest, SectionTotalsMatchWhetherExpandedOrNot)
{
    CListFixture f(Shape({2, 3}, 4), REPORTLIST_AUTO_TOTAL);
    const int collapsed = f.IntAt(1, L"P2");
    ASSERT_EQ(f.list->ExpandLine(0), 1);
    const int separator = f.list->GetLastChildLineIdx(0);
    EXPECT_EQ(f.list->GetLineType(separator - 1), REPORTLIST_LINE_TOTAL);
    EXPECT_EQ(f.IntAt(separator - 1, L"P2"), collapsed);
    int sum = 0;
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 4; ++r)
            sum += f.data->GetSubsectionByIdx(1)->GetSubsectionByIdx(i)->GetSubsectionByIdx(r)->FindProperty(
                CString(L"P2"))->GetIntValueDef(0);
    EXPECT_EQ(collapsed, sum);
}

TEST(ReportListDataTest, RefreshReadsChangedValuesAndChecksStayOnBags)
{
    CReportDataShape shape;
    shape.m_rows = 200;
    CReportDataGen gen(shape);
    CListFixture f(gen.Make());
    f.list->SetLineChecked(4, 1);
    EXPECT_EQ(f.list->IsLineChecked(4), 1);
    EXPECT_EQ(f.list->IsLineChecked(5), 0);
    for (int i = 0; i < f.list->GetNbLines(); ++i)
        f.list->GetLineInfo(i);
    // The first refresh empties the key column's cells (its text is the
    // row's name); after that only changed values count.
    EXPECT_EQ(f.list->UpdateAllCells(), 200);
    EXPECT_EQ(f.list->UpdateAllCells(), 0);
    const int changed = gen.Change(f.data.get(), 0.05);
    std::vector<int> lines;
    EXPECT_EQ(f.list->UpdateAllCells(&lines), changed);
    EXPECT_FALSE(lines.empty());
    for (int line : lines)
        for (int p = 0; p < 8; ++p) {
            const CString name = CReportDataGen::ParamName(p);
            EXPECT_EQ(f.IntAt(line, name), f.list->GetLineData(line)->FindProperty(name)->GetIntValueDef(-1));
        }
    EXPECT_EQ(f.list->GetDataLineIdx(f.data->GetSubsectionByIdx(5)), 4);
}

}  // namespace

namespace {

// A timeline list: a section's lines are its parameters, their cells the
// values of each time slot.
struct CTimelineFixture {
    CTimelineFixture()
    {
        auto* level = new CQorPropertyBag(-200, L"");
        data->AddSubSection(level, 0);
        auto* last = new CQorPropertyBag(-200, L"");
        level->AddSubSection(last, 0);
        last->AddProperty(new CQorProperty(-500, new CQorValueSimple(0), L"Calls"), 0);
        last->AddProperty(new CQorProperty(-500, new CQorValueSimple(0), L"Waiting"), 1);
        auto* sales = new CQorPropertyBag(7, L"Sales");
        data->AddSubSection(sales, 1);
        for (int slot = 0; slot < 2; ++slot) {
            auto* s = new CQorPropertyBag(slot, L"");
            s->AddProperty(new CQorProperty(0, new CQorValueSimple(10 + slot), L"Calls"), 0);
            if (slot == 0)
                s->AddProperty(new CQorProperty(1, new CQorValueSimple(30), L"Waiting"), 1);
            sales->AddSubSection(s, slot);
        }
        const CQorTime start(2026, 3, 2, 10, 0, 0);
        settings->GetHeaderDesc().SetTimelineInterval(
            CCustomReportTimelineData(start, CQorTime(start.GetTime() + 1800), CTimeSpan(1800)), L"%H:%M");
        settings->GetHeaderDesc().UpdateFromData(data, nullptr);
    }
    void Show(CCustomReportListData& list) const
    {
        list.SetListSettings(settings);
        list.SetData(data, nullptr);
    }
    CString SlotColumn(int slot) const { return settings->GetHeaderDesc().GetColumnDesc(slot + 1)->m_strColumnName; }

    CQorPropertyBagPtr data{new CQorPropertyBag(1, L"Queue")};
    CCustomReportListSettingsPtr settings{new CCustomReportListSettings(TRUE)};
};

TEST(ReportListDataTest, TimelineSectionsShowOneLinePerParameter)
{
    CTimelineFixture f;
    ASSERT_EQ(f.settings->GetHeaderDesc().GetNrColumns(), 3);
    CCustomReportListDataPtr list(new CCustomReportListData());
    f.Show(*list);
    ASSERT_EQ(list->ExpandLine(0), 1);
    ASSERT_EQ(list->GetLineType(1), REPORTLIST_LINE_DATA);
    ASSERT_EQ(list->GetLineType(2), REPORTLIST_LINE_DATA);
    EXPECT_EQ(list->GetLineData(1)->GetPropName(), L"Calls");
    EXPECT_EQ(list->GetCellInfo(1, 1).m_value->GetIntValue(), 10);
    EXPECT_EQ(list->GetCellInfo(1, 2).m_value->GetIntValue(), 11);
    EXPECT_EQ(list->GetCellInfo(2, 1).m_value->GetIntValue(), 30);
    // No value in a slot: the parameter's default value.
    EXPECT_EQ(list->GetCellInfo(2, 2).m_value->GetIntValue(), 0);
}

// Sorting a timeline by a time slot orders a section's parameter lines by
// their values in that slot (a missing value counts as none).
TEST(ReportListDataTest, TimelineLinesSortByTheValuesOfATimeSlot)
{
    const struct {
        int slot;
        int mode;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {0, 1, L"Calls", L"Waiting"},  // 10 < 30
        {0, 2, L"Waiting", L"Calls"},
        {1, 1, L"Waiting", L"Calls"},  // none first when ascending
        {1, 2, L"Calls", L"Waiting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " mode " << c.mode);
        CTimelineFixture f;  // the sections keep whether they are open
        CCustomReportListDataPtr list(new CCustomReportListData());
        f.Show(*list);
        list->SetSortParams(CCustomReportListSortParams(f.SlotColumn(c.slot), c.mode));
        ASSERT_EQ(list->ExpandLine(0), 1);
        ASSERT_EQ(list->GetLineType(1), REPORTLIST_LINE_DATA);
        ASSERT_EQ(list->GetLineType(2), REPORTLIST_LINE_DATA);
        EXPECT_EQ(list->GetLineData(1)->GetPropName(), c.first);
        EXPECT_EQ(list->GetLineData(2)->GetPropName(), c.second);
    }
}

// A slot whose leading property has no value shows the first value it
// holds; a slot with none shows the parameter's default.
TEST(ReportListDataTest, ATimelineSlotShowsItsFirstValue)
{
    struct CProbe : CCustomReportListData {
        using CCustomReportListData::GetValueForProperty;
    };
    CTimelineFixture f;
    boost::intrusive_ptr<CProbe> held(new CProbe);
    CProbe& probe = *held;
    f.Show(probe);
    CQorPropertyBagPtr line(new CQorPropertyBag(7, L"Calls"));
    auto* slot = new CQorPropertyBag(0, L"");
    slot->AddProperty(new CQorProperty(0, nullptr, L"Calls"), 0);
    slot->AddProperty(new CQorProperty(1, new CQorValueSimple(42), L"Calls"), 1);
    line->AddSubSection(slot, 0);
    auto* empty = new CQorPropertyBag(1, L"");
    empty->AddProperty(new CQorProperty(0, nullptr, L"Calls"), 0);
    line->AddSubSection(empty, 1);

    const CQorValue* first = probe.GetValueForProperty(line.get(), L"Calls", 0, 1, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetIntValue(), 42);
    const CQorValue* fallback = probe.GetValueForProperty(line.get(), L"Calls", 0, 2, nullptr, nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetIntValue(), 0);
    EXPECT_EQ(probe.GetValueForProperty(line.get(), L"Calls", 1, 2, nullptr, nullptr), nullptr);
}

// Sections whose ids repeat along different paths share one key, and so
// their alarms: the list logs such a pair once, however often it is fed.
TEST(ReportListDataTest, SectionsSharingAKeyAreLoggedOnce)
{
    class CRecordingSink : public CLOGGER
    {
    public:
        CQorError LogInit(CString const&) override { return CQorErrorOKClass(); }
        CQorError LogInit(CString const&, CString const&, int, int, DWORD) override { return CQorErrorOKClass(); }
        CQorError Flush() override { return CQorErrorOKClass(); }
        BOOL IsInitLog() override { return TRUE; }
        void SetForceFlush(BOOL) override {}
        void MakeSync(DWORD) override {}
        CQorError MakeAsync() override { return CQorErrorOKClass(); }
        BOOL SetArchiveSettings(int, int) override { return FALSE; }
        std::vector<CString> messages;

    protected:
        void LogInternal(CBasicLogLine&& line) override { messages.push_back(line.GetFormattedMessage()); }
    };
    const auto make = [](int northId, int southId) {
        CQorPropertyBagPtr data(new CQorPropertyBag(1, L"Queue"));
        auto* d1 = new CQorPropertyBag(-200, L"");
        data->AddSubSection(d1, 0);
        auto* d2 = new CQorPropertyBag(-200, L"");
        d1->AddSubSection(d2, 0);
        auto* d3 = new CQorPropertyBag(-200, L"");
        d2->AddSubSection(d3, 0);
        d3->AddProperty(new CQorProperty(-500, new CQorValueSimple(0), L"Calls"), 0);
        const struct {
            int id;
            const wchar_t* name;
        } regions[] = {{northId, L"North"}, {southId, L"South"}};
        for (const auto& region : regions) {
            auto* r = new CQorPropertyBag(region.id, region.name);
            data->AddSubSection(r, data->GetNrSubsections());
            auto* sales = new CQorPropertyBag(5, L"Sales");
            r->AddSubSection(sales, 0);
            auto* row = new CQorPropertyBag(0, L"Ann");
            row->AddProperty(new CQorProperty(0, new CQorValueSimple(3), L"Calls"), 0);
            sales->AddSubSection(row, 0);
        }
        return data;
    };
    boost::intrusive_ptr<CRecordingSink> sink(new CRecordingSink);
    CLOGGER* before = GetUIListsLog().GetWriterLog();
    CLOGGERPtr held(before);
    GetUIListsLog().SetWriterLog(sink.get());
    for (int feed = 0; feed < 2; ++feed) {
        CListFixture distinct(make(2, 3));
        CListFixture shared(make(2, 2));
    }
    GetUIListsLog().SetWriterLog(before);
    ASSERT_EQ(sink->messages.size(), 1u);
    EXPECT_NE(sink->messages[0].Find(L"North - Sales"), -1) << CStringA(sink->messages[0]).GetString();
    EXPECT_NE(sink->messages[0].Find(L"South - Sales"), -1);
}

}  // namespace
