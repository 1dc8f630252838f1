// The report vocabulary, keyed containers, header description, display
// section and list settings.
#include <gtest/gtest.h>

#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/winuser.h"
#include "uilists/reportlist/listsettings.h"
#include "uilists/reportlist/reportlistdata.h"

namespace {

struct CCounted : public virtual CReferenceCount {
    explicit CCounted(int v = 0) : m_v(v) {}
    CCounted(const CCounted& o) : CReferenceCount(), m_v(o.m_v) {}
    int m_v;
};

TEST(ReportVocabularyTest, AutoComputedLinesAndSectionKeys)
{
    const struct {
        int type;
        int expected;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IsReportAutoComputedLine(static_cast<REPORTLIST_LINE_TYPE>(c.type)), c.expected) << c.type;

    CQorPropertyBagPtr root(new CQorPropertyBag(7, L"Root"));
    auto* section = new CQorPropertyBag(3, L"Queue A");
    root->AddSubSection(section, 0);
    auto* line = new CQorPropertyBag(11, L"Agent 1");
    section->AddSubSection(line, 0);
    CString desc = L"stale";
    EXPECT_DOUBLE_EQ(RTMonGetDataSectionNbKey(line, REPORTLIST_LINE_TOTAL, &desc), 4 + 3 * 100.07 + 7 * 101.80);
    EXPECT_EQ(desc, L"Queue A");
    EXPECT_DOUBLE_EQ(RTMonGetDataSectionNbKey(root.get(), REPORTLIST_LINE_TITLE, nullptr), 1.0);
    EXPECT_DOUBLE_EQ(RTMonGetDataSectionNbKey(nullptr, REPORTLIST_LINE_TITLE, nullptr), 0.0);
    EXPECT_EQ(RTMonGetDataSectionDesc(line), L"Queue A - Agent 1");
    EXPECT_EQ(RTMonGetDataSectionDesc(section), L"Queue A");
    EXPECT_EQ(RTMonGetDataSectionDesc(root.get()), L"");

    CCustomReportTimelineData timeline;
    EXPECT_EQ(timeline.m_startTime, GetINVALID_TIME());
    EXPECT_EQ(timeline.m_endTime, GetINVALID_TIME());
    EXPECT_EQ(timeline.m_interval.GetTotalSeconds(), 1800);
}

TEST(KeyedContainersTest, LockedContainerKeysCopiesAndValidation)
{
    CStringKeyContainer<CCounted> c;
    c.SetElementAt(L"", new CCounted(1));
    EXPECT_EQ(c.GetElementsCount(), 0);
    EXPECT_FALSE(c.GetElementAt(L""));
    EXPECT_TRUE(c.IsEmpty());
    c.SetElementAt(L"a", new CCounted(1));
    c.SetElementAt(L"b", new CCounted(2));
    c.SetElementAt(L"A", new CCounted(3));
    EXPECT_EQ(c.GetElementsCount(), 3);
    c.SetElementAt(L"A", nullptr);
    EXPECT_EQ(c.GetElementsCount(), 2);
    EXPECT_FALSE(c.GetElementAt(L"A"));

    CStringKeyContainer<CCounted> copy;
    copy.SetElementAt(L"keep", new CCounted(9));
    copy.Copy(copy);
    copy.Copy(c);
    EXPECT_EQ(copy.GetElementsCount(), 3);
    ASSERT_TRUE(copy.GetElementAt(L"a"));
    EXPECT_NE(copy.GetElementAt(L"a").get(), c.GetElementAt(L"a").get());
    copy.GetElementAt(L"a")->m_v = 42;
    EXPECT_EQ(c.GetElementAt(L"a")->m_v, 1);

    CMapStringToString valid;
    valid.SetAt(L"b", L"");
    copy.ValidateContainer(valid);
    EXPECT_EQ(copy.GetElementsCount(), 1);
    EXPECT_TRUE(copy.GetElementAt(L"b"));
    copy.ValidateContainer(CMapStringToString());
    EXPECT_EQ(copy.GetElementsCount(), 0);
}

TEST(KeyedContainersTest, SearchArrayKeepsPositionsAndKeys)
{
    CSearchArray<CCounted> a;
    a.SetElement(L"x", new CCounted(1));
    a.SetElement(L"y", new CCounted(2));
    a.SetElement(L"z", new CCounted(3));
    a.SetElement(L"x", new CCounted(10));
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetAt(0)->m_v, 10);
    EXPECT_EQ(a.Find(L"x")->m_v, 10);
    EXPECT_FALSE(a.RemoveElementAt(-1));
    EXPECT_FALSE(a.RemoveElementAt(3));
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_TRUE(a.RemoveElementAt(0));
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetAt(0)->m_v, 2);
    EXPECT_EQ(a.GetAt(1)->m_v, 3);
    EXPECT_FALSE(a.Find(L"x"));
    EXPECT_EQ(a.Find(L"z")->m_v, 3);
}

CListColumnDescPtr Column(const wchar_t* name, int type, int order, int width = 80)
{
    CListColumnDescPtr c(new CListColumnDesc(name));
    c->m_eColumnType = static_cast<REPORTLIST_COLUMN_TYPE>(type);
    c->m_nColumnOrder = order;
    c->m_nColumnWidth = width;
    return c;
}

class CTestHeaderDesc : public CCustomReportHeaderDesc
{
public:
    using CCustomReportHeaderDesc::CCustomReportHeaderDesc;
    using CCustomReportHeaderDesc::ValidateColumns;
};

std::vector<CString> ColumnNames(const CCustomReportHeaderDesc& h)
{
    std::vector<CString> names;
    for (int i = 0; i < h.GetNrColumns(); ++i)
        names.push_back(h.GetColumnDesc(i)->m_strColumnName);
    return names;
}

TEST(ReportHeaderDescTest, ColumnsOrderTitlesFirstThenByOrderStably)
{
    CTestHeaderDesc h;
    EXPECT_FALSE(h.AppendColumn(Column(L"", 0, 0)));
    h.AppendColumn(Column(L"a", 0, 3));
    h.AppendColumn(Column(L"b", 0, -1));
    h.AppendColumn(Column(L"c", 0, 1));
    h.AppendColumn(Column(L"d", 0, 3, 2000));
    h.AppendColumn(Column(L"T1", 1, 5));
    h.AppendColumn(Column(L"T2", 1, 0, 5));
    h.ValidateColumns();
    EXPECT_EQ(ColumnNames(h), (std::vector<CString>{L"T1", L"T2", L"c", L"a", L"d", L"b"}));
    EXPECT_EQ(h.GetColumnDesc(L"T2")->m_eColumnType, REPORTLIST_COLUMN_TITLE2);
    EXPECT_EQ(h.GetColumnDesc(L"T2")->m_nColumnWidth, 10);
    EXPECT_EQ(h.GetColumnDesc(L"d")->m_nColumnWidth, 800);
    EXPECT_EQ(h.GetTitleColumn()->m_strColumnName, L"T1");
}

TEST(ReportHeaderDescTest, ParametersIndexByDisplayNameAndReplaceInPlace)
{
    CCustomReportHeaderDesc h;
    CRTParameterDescPtr desc(new CRTParameterDesc(new CQorValueSimple(0)));
    desc->m_strDisplayName = L"Calls waiting";
    h.AppendParameter(new CListParamDesc(L"W", desc));
    h.AppendParameter(new CListParamDesc(L"X", boost::intrusive_ptr<CQorValue>()));
    h.AppendColumn(Column(L"W", 0, -1));
    EXPECT_EQ(h.GetColumnName(L"Calls waiting"), L"W");
    EXPECT_EQ(h.GetColumnNameDisplay(L"X"), L"X");
    EXPECT_EQ(h.GetColumnNameDisplay(L"nothing"), L"");
    desc->m_strDisplayName = L"Changed later";
    EXPECT_EQ(h.GetParamDesc(L"W")->m_paramDesc.m_strDisplayName, L"Calls waiting");
    h.AppendParameter(new CListParamDesc(L"W", boost::intrusive_ptr<CQorValue>()));
    EXPECT_EQ(h.GetNrParameters(), 2);
    EXPECT_EQ(h.GetParamDesc(0)->m_paramDesc.m_strDisplayName, L"W");
    EXPECT_FALSE(h.GetColumnDescByDisplay(L"Calls waiting"));
    EXPECT_EQ(h.GetParamAverageMode(L"none"), 1);
}

CQorPropertyBagPtr SmallData(bool keyParam)
{
    CQorPropertyBagPtr data(new CQorPropertyBag(1, L"Agent"));
    auto* level = new CQorPropertyBag(-200, L"");
    data->AddSubSection(level, 0);
    if (keyParam)
        level->AddProperty(new CQorProperty(-501, new CQorValueSimple(0), L"Ext"), 0);
    level->AddProperty(new CQorProperty(-500, new CQorValueSimple(0), L"Calls"), level->GetNrProperties());
    level->AddProperty(new CQorProperty(-500, new CQorValueSimple(0), L"Talk"), level->GetNrProperties());
    return data;
}

TEST(ReportHeaderDescTest, DataShapeMakesColumnsAndSavedLayoutRoundTrips)
{
    CCustomReportHeaderDesc h;
    h.UpdateFromData(SmallData(true), nullptr);
    EXPECT_EQ(ColumnNames(h), (std::vector<CString>{L"Agent", L"Ext", L"Calls", L"Talk"}));
    EXPECT_EQ(h.GetColumnDesc(L"Ext")->m_nColumnWidth, 100);
    EXPECT_EQ(h.GetColumnDesc(L"Ext")->m_eColumnType, REPORTLIST_COLUMN_TITLE2);
    h.GetColumnDesc(L"Talk")->m_nColumnWidth = 222;
    h.GetParamDesc(L"Talk")->m_nJustify = 1;
    h.GetParamDesc(L"Calls")->m_bColumnVisible = FALSE;
    h.SetDoubleHeaderHeight(TRUE);

    CQorPropertyBagPtr saved(new CQorPropertyBag(0, L"Header"));
    h.SaveHeaderDesc(saved);
    CCustomReportHeaderDesc loaded;
    ASSERT_TRUE(loaded.LoadHeaderDesc(saved, nullptr));
    EXPECT_EQ(ColumnNames(loaded), ColumnNames(h));
    EXPECT_EQ(loaded.GetColumnDesc(L"Talk")->m_nColumnWidth, 222);
    EXPECT_EQ(loaded.GetParamDesc(L"Talk")->m_nJustify, 1);
    EXPECT_FALSE(loaded.GetParamDesc(L"Calls")->m_bColumnVisible);
    EXPECT_TRUE(loaded.IsDoubleHeaderHeight());

    // The older layout (no sections 100/101) is read from the named
    // sub-sections alone.
    saved->RemoveSubSectionByID(101);
    CCustomReportHeaderDesc old;
    old.LoadHeaderDesc(saved, nullptr);
    EXPECT_EQ(old.GetNrParameters(), 4);
    EXPECT_EQ(old.GetColumnDesc(L"Talk")->m_nColumnWidth, 222);

    // First update after a load keeps to the saved columns; the next adds new.
    CQorPropertyBagPtr data = SmallData(false);
    data->FindSubSection(-200)->AddProperty(new CQorProperty(-500, new CQorValueSimple(0), L"New"), 9);
    loaded.UpdateFromData(data, nullptr);
    EXPECT_EQ(ColumnNames(loaded), (std::vector<CString>{L"Agent", L"Calls", L"Talk"}));
    loaded.UpdateFromData(data, nullptr);
    EXPECT_EQ(ColumnNames(loaded), (std::vector<CString>{L"Agent", L"Calls", L"Talk", L"New"}));
}

TEST(ReportHeaderDescTest, TimelineSlotsBecomeColumns)
{
    CCustomReportHeaderDesc h(TRUE);
    CArray<CRTDataParamInfo> params;
    params.Add(CRTDataParamInfo(L"Queue", CQorValueType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_INT)));
    const CQorTime start(2026, 3, 2, 10, 0, 0);
    h.SetTimelineInterval(CCustomReportTimelineData(start, CQorTime(start.GetTime() + 1800), CTimeSpan(1800)),
                          L"%H:%M");
    h.InitDefaultDesc(params, nullptr);
    EXPECT_EQ(ColumnNames(h), (std::vector<CString>{L"Queue", L"10:00", L"10:30"}));
    h.SetTimelineInterval(CCustomReportTimelineData(start, CQorTime(start.GetTime() + 1800), CTimeSpan(0)), L"%H:%M");
    h.InitDefaultDesc(params, nullptr);
    EXPECT_EQ(ColumnNames(h), (std::vector<CString>{L"Queue", L"10:00"}));
}

TEST(ReportDisplaySectionTest, FormsPerModeFlagsAndColours)
{
    CReportListDisplaySectionPtr timeline(
        boost::dynamic_pointer_cast<CReportListDisplaySection>(
            CReportListDisplaySection::ConstructReportListDisplaySection()));
    ASSERT_TRUE(timeline);
    const CQorPropertyBag* general = timeline->FindSubSection(0);
    ASSERT_NE(general, nullptr);
    std::vector<int> ids;
    for (int i = 0; i < general->GetNrProperties(); ++i)
        ids.push_back(general->GetPropertyByIdx(i)->GetPropertyID());
    EXPECT_EQ(ids, (std::vector<int>{105, 106, 108, 107, 109, 111}));
    timeline->SetAutoOpFlags(0xF, TRUE);
    EXPECT_EQ(timeline->GetAutoOpFlags(), 0u);

    CReportListDisplaySectionPtr normal = timeline->GetSettings(FALSE, nullptr);
    EXPECT_NE(normal->FindSubSection(0)->FindProperty(111), nullptr);
    EXPECT_EQ(normal->FindSubSection(0)->GetNrProperties(), 10);
    normal->SetAutoOpFlags(0x5, FALSE);
    EXPECT_EQ(normal->GetAutoOpFlags(), 0x5u);

    EXPECT_EQ(normal->GetDispProp(REPORTLIST_LINE_TITLE, REPORTLIST_COLUMN_TITLE).m_crBackground, RGB(200, 245, 255));
    EXPECT_EQ(normal->GetDispProp(REPORTLIST_LINE_DATA, REPORTLIST_COLUMN_TITLE).m_crText,
              ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(normal->GetDispProp(REPORTLIST_LINE_DATA, REPORTLIST_COLUMN_VALUE).m_crText,
              ::GetSysColor(COLOR_WINDOWTEXT));
    normal->RemoveSubSectionByID(1);
    EXPECT_EQ(normal->GetDispProp(REPORTLIST_LINE_DATA, REPORTLIST_COLUMN_VALUE).m_crBackground, RGB(255, 255, 255));
    normal->RemoveSubSectionByID(0);
    EXPECT_TRUE(normal->HasGridLines());
}

TEST(ReportDisplaySectionTest, FormatsClampAndDefault)
{
    CQorPropertyBagPtr bag(new CQorPropertyBag(0, L"Formats"));
    CRTMonitorDataFormatDispProp formats(bag);
    EXPECT_TRUE(formats.GetSplitTimeInterval());
    EXPECT_FALSE(CRTMonitorDataFormatDispProp(nullptr).GetSplitTimeInterval());
    formats.SetDateTimeFormat(L"", TRUE);
    const CString def = L"%Y";
    EXPECT_EQ(formats.GetDateTimeFormat(&def), L"%Y");
    EXPECT_EQ(formats.GetDateTimeFormat(nullptr), L"%#c");
    formats.SetDateTimeFormat(L"%d/%m/%Y", FALSE);
    EXPECT_EQ(formats.GetDateTimeFormat(nullptr), L"%d/%m/%Y");
    formats.ValidateDisplayFormat(FALSE);
    auto* spans = dynamic_cast<CQorValueOptionArray*>(bag->FindProperty(109)->GetPropValue());
    ASSERT_NE(spans, nullptr);
    spans->GetSelectedOption() = 15;
    EXPECT_EQ(formats.GetTimeSpanFormat(), L"%W:%M:%S");
    formats.ValidateDisplayFormat(FALSE);
    EXPECT_EQ(formats.GetTimeSpanFormat(), L"%W.%M");
}

TEST(ReportListSettingsTest, SortParametersAndCellColours)
{
    CCustomReportListSortParams a(L"Calls", 0);
    EXPECT_TRUE(a.IsEmpty());
    a.m_nSortMode = 2;
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_NE(a, CCustomReportListSortParams(L"calls", 2));
    CQorPropertyBagPtr bag(new CQorPropertyBag(0, L"Sort"));
    a.SaveSortParameters(bag);
    CCustomReportListSortParams b;
    b.LoadSortParameters(bag);
    EXPECT_EQ(a, b);
    bag->RemovePropertyByID(1);
    b.m_nSortMode = 1;
    b.LoadSortParameters(bag);
    EXPECT_EQ(b.m_nSortMode, 1);

    CCustomReportListSettingsPtr settings(new CCustomReportListSettings(FALSE));
    CRTParameterAlarmsContainerPtr alarms(new CRTParameterAlarmsContainer());
    CRTParameterAlarmSectionPtr rules(new CRTParameterAlarmSection(CQorValueType(), -1));
    rules->AppendAlarm(new CQorValueSimple(10), new CQorValueTextDispProp(RGB(255, 0, 0), RGB(255, 255, 255)),
                       ALARM_OP_GREATER_OR_EQUAL, L"", 0);
    alarms->SetDefaultParameterAlarm(L"Calls", rules);
    settings->SetAlarms(alarms);

    CQorPropertyBagPtr row(new CQorPropertyBag(3, L"Agent 1"));
    CRepListLineInfo line(row, REPORTLIST_LINE_DATA, 1);
    CCustomReportCellInfo cell(L"Calls", REPORTLIST_COLUMN_VALUE);
    cell.m_value = new CQorValueSimple(12);
    EXPECT_EQ(settings->GetDispInfo(line, cell, TRUE).m_crBackground, RGB(255, 0, 0));
    EXPECT_EQ(settings->GetDispInfo(line, cell, FALSE).m_crBackground, RGB(255, 0, 0));
    cell.m_value = new CQorValueSimple(3);
    EXPECT_EQ(settings->GetDispInfo(line, cell, TRUE).m_crBackground, ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(settings->GetDispInfo(line, cell, FALSE).m_crBackground, ::GetSysColor(COLOR_WINDOW));
    // A section's own (empty) rule list hides the default rules.
    cell.m_value = new CQorValueSimple(12);
    alarms->SetParameterAlarm(L"Calls", line.GetSectionDataNbKey(),
                              new CRTParameterAlarmSection(CQorValueType(), -1));
    EXPECT_EQ(settings->GetDispInfo(line, cell, FALSE).m_crBackground, ::GetSysColor(COLOR_WINDOW));
}

}  // namespace
