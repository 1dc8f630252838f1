// The report list window fed with real-time data bags: refreshes, sorting by
// header clicks, expansion by mouse and keys, check marks and line removal
// reported to the parent.
#include <QDir>
#include <QImage>

#include <filesystem>
#include <functional>
#include <vector>

#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/menu.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/reportlist/reportlistctrl.h"
#include "uilists/tests/reportdatagen.h"

namespace {

namespace t = platform::ui::testing;

class Host : public CWnd {
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if (nm->hdr.code == LVN_ITEMCHANGED && nm->hdr.idFrom == 5 && ((nm->uNewState ^ nm->uOldState) & 0xF000))
                checks.push_back({nm->iItem, nm->uOldState, nm->uNewState});
        }
        if (message == WMU_REPORTLIST_REMOVE_LINE)
            removed.push_back(reinterpret_cast<CQorPropertyBag*>(wParam));
        if (message == WMU_REPORTLIST_EDIT_ALARMS && onEditAlarms)
            return onEditAlarms();
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Check {
        int item;
        UINT oldState, newState;
    };
    std::vector<Check> checks;
    std::vector<CQorPropertyBag*> removed;
    std::function<LRESULT()> onEditAlarms;
};

class ReportListCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED |
                                    LVS_SHOWSELALWAYS,
                                CRect(0, 0, 620, 400), &host, 5));
        list.InitializeControl(L"Agents", REPORTLIST_DF_REMOVE_LINES);
        CReportListDisplaySectionPtr display = list.GetListSettings()->GetDisplaySettings();
        display->SetAutoOpFlags(REPORTLIST_AUTO_TOTAL, FALSE);
        list.GetListSettings()->SetDisplaySettings(display.get());
        shape.m_sections = {3};
        shape.m_rows = 4;
        shape.m_params = 3;
        gen = std::make_unique<CReportDataGen>(shape);
        data = gen->Make();
        list.CacheData(data);
        list.DisplayCachedData(0, 1);
    }
    void TearDown() override
    {
        list.DestroyWindow();
        UiTest::TearDown();
    }
    CPoint ItemPoint(int item, int x = 300)
    {
        CRect r;
        list.GetItemRect(item, &r, LVIR_BOUNDS);
        return CPoint(x, r.CenterPoint().y);
    }
    CPoint HeaderPoint(const wchar_t* display)
    {
        const int column = list.GetColumnByOriginalName(display);
        CRect r;
        list.GetHeaderCtrl()->GetItemRect(column, &r);
        return r.CenterPoint();
    }
    int Column(const wchar_t* name) { return list.GetColumnByOriginalName(name); }

    Host host;
    CCustomReportListCtrl list;
    CReportDataShape shape;
    std::unique_ptr<CReportDataGen> gen;
    CQorPropertyBagPtr data;
};

TEST_F(ReportListCtrlTest, ACellTooltipShowsTheTextOfTheCellUnderTheMouse)
{
    const int p1 = Column(L"P1");
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(0, p1, LVIR_BOUNDS, cell));
    EXPECT_EQ(t::ToolTipAt(list.GetSafeHwnd(), cell.CenterPoint()), std::wstring(list.GetCellText(0, p1).GetString()));
    CRect second;
    list.GetHeaderCtrl()->GetItemRect(Column(L"P0"), &second);
    const CPoint total = ItemPoint(1, second.CenterPoint().x);
    EXPECT_EQ(t::ToolTipAt(list.GetSafeHwnd(), total), std::wstring(list.GetCellText(1, Column(L"P0")).GetString()));

    list.SetToolTipInfo(100, 1, L"Agents");
    EXPECT_EQ(list.GetToolTipDelay(), 500u) << "never quicker than half a second";
    EXPECT_EQ(t::ToolTipAt(list.GetSafeHwnd(), total),
              L"Agents\n" + std::wstring(list.GetCellText(1, Column(L"P0")).GetString()));

    // Below the last line there is no cell and no tooltip.
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(t::ToolTipAt(list.GetSafeHwnd(), CPoint(40, client.bottom - 3)), L"");

    CCustomReportListCtrl quiet;
    ASSERT_TRUE(quiet.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED,
                             CRect(0, 0, 200, 100), &host, 6));
    quiet.InitializeControl(L"Quiet", REPORTLIST_DF_NO_TOOLTIPS);
    EXPECT_EQ(quiet.GetCellToolTip(), nullptr);
    quiet.DestroyWindow();
}

TEST_F(ReportListCtrlTest, RefreshShowsNewValuesAndKeepsExpansion)
{
    // 3 sections (title, total, separator) and the list's total and separator.
    EXPECT_EQ(list.GetItemCount(), 11);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 4);
    EXPECT_EQ(list.GetCellText(0, 0), L"Section 0.0");
    t::DoubleClick(list.GetSafeHwnd(), ItemPoint(0));
    EXPECT_EQ(list.GetItemCount(), 15);
    const int p1 = Column(L"P1");
    const CString before = list.GetCellText(1, p1);

    // Values changed in place on the same bags: cells follow, lines stay.
    CQorProperty* p = list.GetLineData(1)->FindProperty(CString(L"P1"));
    p->SetPropValue(new CQorValueSimple(p->GetIntValueDef(0) + 1000));
    list.DisplayCachedData(0, 0);
    EXPECT_NE(list.GetCellText(1, p1), before);
    EXPECT_EQ(list.GetItemCount(), 15);

    // A new bag keeps the same section open.
    list.CacheData(CReportDataGen(shape).Make());
    list.DisplayCachedData(0, 1);
    EXPECT_EQ(list.GetItemCount(), 15);
    EXPECT_EQ(list.GetDisplayData()->GetLineType(1), REPORTLIST_LINE_DATA);
    // Nothing cached and replace set: the list empties.
    list.DisplayCachedData(0, 1);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ReportListCtrlTest, HeaderClicksSortAscendingThenDescending)
{
    list.ExpandAll();
    ASSERT_EQ(list.GetItemCount(), 3 * (1 + 4 + 2) + 2);
    const int p0 = Column(L"P0");
    auto sorted = [&](bool ascending) {
        for (int i = 2; i <= 4; ++i) {
            const int a = list.GetDisplayData()->GetCellInfo(i - 1, p0).m_value->GetIntValue();
            const int b = list.GetDisplayData()->GetCellInfo(i, p0).m_value->GetIntValue();
            if (ascending ? a > b : a < b)
                return false;
        }
        return true;
    };
    t::Click(list.GetHeaderCtrl()->GetSafeHwnd(), HeaderPoint(L"P0"));
    EXPECT_EQ(list.GetSortParams().m_nSortMode, 1);
    EXPECT_TRUE(sorted(true));
    t::Click(list.GetHeaderCtrl()->GetSafeHwnd(), HeaderPoint(L"P0"));
    EXPECT_EQ(list.GetSortParams().m_nSortMode, 2);
    EXPECT_TRUE(sorted(false));
    t::Click(list.GetHeaderCtrl()->GetSafeHwnd(), HeaderPoint(L"P2"));
    EXPECT_EQ(list.GetSortParams(), CCustomReportListSortParams(L"P2", 1));
}

TEST_F(ReportListCtrlTest, KeysExpandCollapseAndWalkTheTree)
{
    list.SetFocus();
    t::Click(list.GetSafeHwnd(), ItemPoint(3));
    ASSERT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    t::Key(VK_RIGHT);
    EXPECT_EQ(list.GetItemCount(), 15);
    t::Key(VK_DOWN);
    ASSERT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
    t::Key(VK_LEFT);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    t::Key(VK_RIGHT);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), list.GetDisplayData()->GetLastChildLineIdx(3));
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(list.GetDisplayData()->GetLastChildLineIdx(3), 0, LVIS_SELECTED);
    t::Key(VK_LEFT);
    EXPECT_EQ(list.GetItemCount(), 11);

    t::Key(VK_DELETE);
    ASSERT_EQ(host.removed.size(), 1u);
    EXPECT_EQ(host.removed[0], list.GetLineData(3));
}

TEST_F(ReportListCtrlTest, SpaceMarksEverySelectedLineAndTellsTheParent)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    list.ExpandAll();
    list.SetFocus();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    t::Key(VK_SPACE);
    EXPECT_TRUE(list.IsLineChecked(1));
    EXPECT_TRUE(list.IsLineChecked(2));
    EXPECT_TRUE(list.GetLineData(2)->IsFlagSet(REPORTLIST_FLAG_CHECKED));
    ASSERT_EQ(host.checks.size(), 1u);
    EXPECT_EQ(host.checks[0].oldState, 0u);
    EXPECT_EQ(host.checks[0].newState, 0xF000u);
    t::Key(VK_SPACE);
    EXPECT_FALSE(list.IsLineChecked(1));
    EXPECT_FALSE(list.IsLineChecked(2));
}

TEST_F(ReportListCtrlTest, AlarmColoursReachTheScreen)
{
    CRTParameterAlarmsContainerPtr alarms(new CRTParameterAlarmsContainer());
    CRTParameterAlarmSectionPtr rules(new CRTParameterAlarmSection(CQorValueType(), -1));
    rules->AppendAlarm(new CQorValueSimple(0), new CQorValueTextDispProp(RGB(255, 0, 0), RGB(255, 255, 255)),
                       ALARM_OP_GREATER_OR_EQUAL, L"", 0);
    alarms->SetDefaultParameterAlarm(L"P1", rules);
    list.SetAlarms(alarms);
    list.ExpandAll();
    list.Invalidate();
    const QImage image = t::Grab(list.GetSafeHwnd());
    CRect header, row;
    list.GetHeaderCtrl()->GetItemRect(Column(L"P1"), &header);
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    int red = 0;
    for (int x = header.left + 2; x < header.right - 2; ++x) {
        const QColor c = image.pixelColor(x, row.CenterPoint().y);
        red += (c.red() == 255 && c.green() == 0 && c.blue() == 0) ? 1 : 0;
    }
    EXPECT_GT(red, 10);
}

}  // namespace

namespace {

TEST_F(ReportListCtrlTest, SettingsSaveAndLoadThroughAFile)
{
    list.ExpandItem(0);
    list.SortListData(CCustomReportListSortParams(L"P2", 2));
    list.GetHeaderCtrl();
    CRTParameterAlarmsContainerPtr alarms(new CRTParameterAlarmsContainer());
    CRTParameterAlarmSectionPtr rules(new CRTParameterAlarmSection(CQorValueType(), -1));
    rules->AppendAlarm(new CQorValueSimple(500), nullptr, ALARM_OP_GREATER, L"", 0);
    alarms->SetDefaultParameterAlarm(L"P1", rules);
    list.SetAlarms(alarms);

    CQorPropertyBagPtr window(new CQorPropertyBag(0, L"Monitor"));
    list.SaveListSettings(window.get(), 7);
    list.SaveListSettings(window.get(), 7);
    ASSERT_EQ(window->GetNrSubsections(), 1);

    char pattern[] = "/tmp/qor-listsettings-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const CString path = CString((folder + "/settings.bag").c_str());
    ASSERT_TRUE(SaveQorPropertyBag(window, path, nullptr).IsSuccess());
    CQorPropertyBagPtr read = LoadQorPropertyBag(path, nullptr);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(read);

    CCustomReportListCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED,
                             CRect(0, 0, 620, 400), &host, 6));
    other.InitializeControl(L"Other", 0);
    EXPECT_EQ(other.LoadListSettings(read.get(), 7), 1);
    EXPECT_EQ(other.GetSortParams(), CCustomReportListSortParams(L"P2", 2));
    EXPECT_EQ(other.GetListSettings()->GetAutoOpFlags(), REPORTLIST_AUTO_TOTAL);
    ASSERT_TRUE(other.GetAlarms());
    const CQorValueSimple big(900);
    EXPECT_TRUE(other.GetAlarms()->GetDispProp(&big, L"P1", 1.0));
    other.CacheData(CReportDataGen(shape).Make());
    other.DisplayCachedData(0, 1);
    EXPECT_EQ(other.GetItemCount(), list.GetItemCount()) << "the same section is open";
    EXPECT_EQ(other.GetHeaderCtrl()->GetItemCount(), 4);

    // Without alarms nothing is saved for them and loading answers 0.
    list.SetAlarms(nullptr);
    CQorPropertyBagPtr plain(new CQorPropertyBag(0, L"Monitor"));
    list.SaveListSettings(plain.get(), 7);
    EXPECT_EQ(plain->GetSubsectionByIdx(0)->FindSubSection(52), nullptr);
    EXPECT_EQ(other.LoadListSettings(plain.get(), 7), 0);
    other.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ReportListCtrlTest, LineMenuExpandsLevelsAndRemovesLines)
{
    list.InitializeControl(L"Agents", REPORTLIST_DF_LINE_MENU | REPORTLIST_DF_REMOVE_LINES | REPORTLIST_DF_HEADER_MENU |
                                          REPORTLIST_DF_HEADER_COLUMNS_MENU);
    CMenu menu;
    list.BuildLineMenu(menu, 0, 0);
    std::vector<UINT> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        ids.push_back(menu.GetMenuItemID(i));
    // Expand, Expand All, Collapse All, Expand To (a pop-up), separator, Remove Item.
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids[0], 15000u);
    EXPECT_EQ(ids[1], 15065u);
    EXPECT_EQ(ids[5], 15091u);

    t::ChooseInNextPopupMenu(15065);
    t::RightClick(list.GetSafeHwnd(), ItemPoint(0));
    EXPECT_EQ(list.GetItemCount(), 3 * (1 + 4 + 2) + 2);
    t::ChooseInNextPopupMenu(1);  // Expand To > Level 1: every section closed
    t::RightClick(list.GetSafeHwnd(), ItemPoint(0));
    EXPECT_EQ(list.GetItemCount(), 11);
    t::ChooseInNextPopupMenu(15091);
    t::RightClick(list.GetSafeHwnd(), ItemPoint(3));
    ASSERT_EQ(host.removed.size(), 1u);
    EXPECT_EQ(host.removed[0], list.GetLineData(3));
}

TEST_F(ReportListCtrlTest, HeaderMenuHidesAColumn)
{
    list.InitializeControl(L"Agents", REPORTLIST_DF_HEADER_MENU | REPORTLIST_DF_HEADER_COLUMNS_MENU);
    ASSERT_EQ(list.GetHeaderCtrl()->GetItemCount(), 4);
    CMenu menu;
    list.BuildHeaderMenu(menu, L"P1");
    // Double-Height Header, then P0..P2 with their visibility.
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    const UINT p1 = menu.GetMenuItemID(2);
    list.RunHeaderCommand(static_cast<int>(p1), L"P1");
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
    EXPECT_EQ(list.GetColumnByOriginalName(L"P1"), -1);
    list.RunHeaderCommand(37500, L"");
    EXPECT_TRUE(list.IsDoubleHeaderHeight());
}

TEST_F(ReportListCtrlTest, TheHeaderMenuComesFromTheLibrarysMenuTrimmedByTheFlags)
{
    list.InitializeControl(L"Agents", REPORTLIST_DF_HEADER_MENU | REPORTLIST_DF_HEADER_COLUMNS_MENU |
                                          REPORTLIST_DF_PARAMETER_SETTINGS | REPORTLIST_DF_ALARMS |
                                          REPORTLIST_DF_DISPLAY_SETTINGS | REPORTLIST_DF_SELECT_PARAMETERS);
    struct Case {
        const wchar_t* column;
        bool settingsGreyed;
    };
    for (const Case c : {Case{L"P1", false}, Case{L"Agent", true}, Case{L"", true}}) {
        CMenu menu;
        list.BuildHeaderMenu(menu, c.column);
        std::vector<UINT> ids;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            ids.push_back(menu.GetMenuItemID(i));
        // Without an alarms container the alarms entry stays, greyed.
        const std::vector<UINT> expected{37500, 37504, 37503, 0, 37502, 37501, 0, 2, 3, 4};
        EXPECT_EQ(ids, expected) << c.column;
        EXPECT_EQ((menu.GetMenuState(37504, MF_BYCOMMAND) & MF_GRAYED) != 0, c.settingsGreyed) << c.column;
        EXPECT_TRUE(menu.GetMenuState(37503, MF_BYCOMMAND) & MF_GRAYED);
        wchar_t text[64] = {};
        ::GetMenuStringW(menu.GetSafeHmenu(), 37500, text, 64, MF_BYCOMMAND);
        EXPECT_STREQ(text, L"Double-Height Header");
    }
}

}  // namespace

namespace {

TEST_F(ReportListCtrlTest, RisingValuesShowTheirTrendArrow)
{
    list.ExpandItem(0);
    const int p0 = Column(L"P0");
    auto greenIn = [&](int line) {
        const QImage image = t::Grab(list.GetSafeHwnd());
        CRect header, row;
        list.GetHeaderCtrl()->GetItemRect(p0, &header);
        list.GetItemRect(line, &row, LVIR_BOUNDS);
        int green = 0;
        for (int x = header.left; x < header.right; ++x)
            for (int y = row.top; y < row.bottom; ++y) {
                const QColor c = image.pixelColor(x, y);
                green += (c.green() > 120 && c.red() < 100 && c.blue() < 100) ? 1 : 0;
            }
        return green;
    };
    list.GetLineData(1)->FindProperty(CString(L"P0"))->SetValueTrend(QOR_TREND_NONE);
    list.DisplayCachedData(0, 0);
    EXPECT_EQ(greenIn(1), 0);
    list.GetLineData(1)->FindProperty(CString(L"P0"))->SetValueTrend(QOR_TREND_UP);
    list.DisplayCachedData(0, 0);
    EXPECT_GT(greenIn(1), 5);
}

}  // namespace

namespace {

TEST_F(ReportListCtrlTest, TitleColumnsCannotBeDragged)
{
    auto begin = [&](int item) {
        NMHEADERW nm{};
        nm.hdr.hwndFrom = list.GetHeaderCtrl()->GetSafeHwnd();
        nm.hdr.idFrom = 0;
        nm.hdr.code = HDN_BEGINDRAG;
        nm.iItem = item;
        return list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    };
    EXPECT_NE(begin(Column(L"Agent")), 0) << "the title column stays";
    EXPECT_EQ(begin(Column(L"P2")), 0);
}

}  // namespace

namespace {

const QColor kGrid(214, 211, 206);

// How many pixels of a row, across a column, have the colour.
int CountInCell(const QImage& image, const CRect& column, const CRect& row, const QColor& colour)
{
    int n = 0;
    for (int x = column.left + 2; x < column.right - 2; ++x)
        for (int y = row.top + 1; y < row.bottom - 1; ++y)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

TEST_F(ReportListCtrlTest, TheParameterWhoseAlarmIsEditedIsHatchedOnItsSectionsLines)
{
    list.ExpandAll();
    CRect p1, p2;
    list.GetHeaderCtrl()->GetItemRect(Column(L"P1"), &p1);
    list.GetHeaderCtrl()->GetItemRect(Column(L"P2"), &p2);
    // Lines 1 (a row of section 0) and 7 (a row of section 1).
    ASSERT_EQ(list.GetDisplayData()->GetLineType(1), REPORTLIST_LINE_DATA);
    int secondSection = -1;
    for (int i = 2; i < list.GetItemCount() && secondSection < 0; ++i)
        if (list.GetDisplayData()->GetLineType(i) == REPORTLIST_LINE_TITLE)
            secondSection = i + 1;
    ASSERT_GT(secondSection, 0);
    CRect first, second;
    list.GetItemRect(1, &first, LVIR_BOUNDS);
    list.GetItemRect(secondSection, &second, LVIR_BOUNDS);

    struct Seen {
        int p1First, p1Second, p2First;
    };
    std::vector<Seen> seen;
    host.onEditAlarms = [&] {
        const QImage image = t::Grab(list.GetSafeHwnd());
        if (seen.empty()) {
            QDir().mkpath(QStringLiteral(UILISTS_TEST_OUTPUT_DIR));
            image.save(QStringLiteral(UILISTS_TEST_OUTPUT_DIR) + "/report-list-alarm-edit.png");
        }
        seen.push_back({CountInCell(image, p1, first, kGrid), CountInCell(image, p1, second, kGrid),
                        CountInCell(image, p2, first, kGrid)});
        return LRESULT(1);
    };
    const CRepListLineInfo& line = list.GetDisplayData()->GetLineInfo(1);
    EXPECT_EQ(list.EditAlarmSettings(L"P1", line, 1), 1);
    EXPECT_EQ(list.EditAlarmSettings(L"P1", line, 0), 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0].p1First, 10) << "every section";
    EXPECT_GT(seen[0].p1Second, 10);
    EXPECT_EQ(seen[0].p2First, 0) << "only the edited parameter";
    EXPECT_GT(seen[1].p1First, 10) << "the line's own section";
    EXPECT_EQ(seen[1].p1Second, 0) << "not another section";
    // Cleared once the parent is done.
    EXPECT_TRUE(list.GetDrawing().GetHighlightName().IsEmpty());
    EXPECT_EQ(CountInCell(t::Grab(list.GetSafeHwnd()), p1, first, kGrid), 0);
}

TEST_F(ReportListCtrlTest, GridLinesAndTheAutomaticLinesSeparator)
{
    CRect p1;
    list.GetHeaderCtrl()->GetItemRect(Column(L"P1"), &p1);
    // Line 1 is the first section's total, line 0 its title.
    ASSERT_TRUE(IsReportAutoComputedLine(list.GetDisplayData()->GetLineType(1)));
    CRect title, total;
    list.GetItemRect(0, &title, LVIR_BOUNDS);
    list.GetItemRect(1, &total, LVIR_BOUNDS);
    CReportListDisplaySectionPtr display = list.GetListSettings()->GetDisplaySettings();
    display->SetHasGridLines(FALSE);
    list.SetDisplaySettings(display.get());
    QImage image = t::Grab(list.GetSafeHwnd());
    EXPECT_EQ(image.pixelColor(p1.CenterPoint().x, total.top), kGrid) << "an automatic line keeps its top line";
    EXPECT_NE(image.pixelColor(p1.left, title.CenterPoint().y), kGrid) << "no grid lines";

    display->SetHasGridLines(TRUE);
    list.SetDisplaySettings(display.get());
    image = t::Grab(list.GetSafeHwnd());
    EXPECT_EQ(image.pixelColor(p1.left, title.CenterPoint().y), kGrid);
    EXPECT_EQ(image.pixelColor(p1.CenterPoint().x, title.top), kGrid);
    CRect last;
    list.GetItemRect(list.GetItemCount() - 1, &last, LVIR_BOUNDS);
    EXPECT_EQ(image.pixelColor(p1.CenterPoint().x, last.bottom), kGrid) << "below the last line";

    // Drawn off the screen first, the lines look the same.
    list.GetDrawing().SetOffScreen(TRUE);
    list.Invalidate();
    const QImage offScreen = t::Grab(list.GetSafeHwnd());
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != offScreen.pixelColor(x, y)) {
                if (differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY;
    offScreen.save(QStringLiteral(UILISTS_TEST_OUTPUT_DIR) + "/report-list-offscreen.png");
    QDir().mkpath(QStringLiteral(UILISTS_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(list.GetSafeHwnd(), std::string(UILISTS_TEST_OUTPUT_DIR) + "/report-list-grid.png"));
}

TEST_F(ReportListCtrlTest, ValuesAreWrittenByTheirParametersType)
{
    // The parameters hold whole numbers: their totals (kept as real numbers)
    // read as whole numbers too.
    const int p1 = Column(L"P1");
    ASSERT_TRUE(IsReportAutoComputedLine(list.GetDisplayData()->GetLineType(1)));
    const CString total = list.GetCellText(1, p1);
    EXPECT_FALSE(total.IsEmpty());
    EXPECT_EQ(total.Find(L'.'), -1) << total.GetString();
    EXPECT_EQ(total.Find(L','), -1) << total.GetString();
}

TEST_F(ReportListCtrlTest, TitleBoxesShowWhetherTheSectionOpens)
{
    CRect title;
    list.GetItemRect(0, &title, LVIR_BOUNDS);
    CRect column;
    list.GetHeaderCtrl()->GetItemRect(0, &column);
    auto signPixels = [&] {
        const QImage image = t::Grab(list.GetSafeHwnd());
        int n = 0;
        for (int x = column.left; x < column.left + 40; ++x)
            for (int y = title.top; y < title.bottom; ++y)
                n += image.pixelColor(x, y) == QColor(96, 96, 96) ? 1 : 0;
        return n;
    };
    const int plus = signPixels();
    // A click on the box opens the section, where the box is drawn.
    const CRect box = list.GetDrawing().GetExpandBoxRect(list.GetDisplayData()->GetLineInfo(0), title);
    const int before = list.GetItemCount();
    t::Click(list.GetSafeHwnd(), box.CenterPoint());
    EXPECT_GT(list.GetItemCount(), before);
    const int minus = signPixels();
    EXPECT_GT(plus, minus) << "a collapsed section shows a plus, an open one a minus";
    EXPECT_GT(minus, 0);
    // A click beside the box only selects.
    const int open = list.GetItemCount();
    t::Click(list.GetSafeHwnd(), CPoint(box.right + 30, box.CenterPoint().y));
    EXPECT_EQ(list.GetItemCount(), open);
}

}  // namespace

namespace {

// The cells are written in the system's message font, normal and bold,
// whatever font the list itself was given.
TEST(ReportDrawTest, CellsUseTheMessageFont)
{
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    CCustomReportDrawGeneralData general;
    LOGFONT normal{}, bold{};
    ASSERT_TRUE(general.m_normalFont.GetLogFont(&normal));
    ASSERT_TRUE(general.m_boldFont.GetLogFont(&bold));
    EXPECT_EQ(std::wstring(normal.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));
    EXPECT_EQ(normal.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_EQ(normal.lfWeight, FW_NORMAL);
    EXPECT_EQ(bold.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);

    // A size Windows does not know is refused and leaves the caller's bytes.
    NONCLIENTMETRICS odd{};
    odd.cbSize = 12;
    EXPECT_FALSE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, odd.cbSize, &odd, 0));
    EXPECT_EQ(odd.iBorderWidth, 0);
}

}  // namespace
