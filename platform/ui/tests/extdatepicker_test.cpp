// The kit's month calendar: what the user's clicks and drags select and
// report, the buttons and arrows, the layout of the month boxes, the
// overridables derived calendars rely on, and the drawing of day cells.
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/extdatepicker.h"
#include "platform/ui/msgmap.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

std::wstring Text(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid)
        return L"-";
    return std::wstring(dt.Format(L"%Y-%m-%d").GetString());
}

// A parent that records the selection notifications.
class PickerHost : public CWnd {
public:
    struct Note {
        std::wstring begin, end;
        bool final;
        LPARAM cookie;
        bool operator==(const Note&) const = default;
        friend void PrintTo(const Note& n, std::ostream* os)
        {
            *os << std::string(n.begin.begin(), n.begin.end()) << ".." << std::string(n.end.begin(), n.end.end())
                << (n.final ? " final" : " moving") << " cookie " << n.cookie;
        }
    };
    std::vector<Note> notes;
    LRESULT OnSelection(WPARAM wParam, LPARAM lParam)
    {
        const auto* sn = CExtDatePickerWnd::SELECTION_NOTIFICATION::FromWPARAM(wParam);
        EXPECT_EQ(sn->m_lParamCookie, lParam);
        notes.push_back({Text(sn->m_dtBegin), Text(sn->m_dtEnd), sn->m_bFinalSelectionChanging, lParam});
        return 0;
    }
    std::vector<SYSTEMTIME> timeChanges;
    void OnTimeChange(NMHDR* hdr, LRESULT* result)
    {
        timeChanges.push_back(reinterpret_cast<NMDATETIMECHANGE*>(hdr)->st);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PickerHost, CWnd)
    ON_REGISTERED_MESSAGE(CExtDatePickerWnd::g_nMsgSelectionNotification, &PickerHost::OnSelection)
    ON_NOTIFY(DTN_DATETIMECHANGE, 4665, &PickerHost::OnTimeChange)
END_MESSAGE_MAP()

// A calendar as derived ones are written: a fixed today, its own button-up
// handling while days are being selected, and a record of the virtual
// calls the kit makes.
class TestPicker : public CExtDatePickerWnd {
public:
    std::vector<std::wstring> currentDates;
    std::vector<int> trackingAtButtonUp;
    struct Cell {
        bool showOther, other, selected;
    };
    std::vector<std::pair<std::wstring, Cell>> cells;
    bool recordCells = false;

    bool widenToWeek = false;

    COleDateTime OnDatePickerQueryToday() const override { return Day(2025, 3, 20); }
    // As period calendars do: a click selects the whole week (Sunday first).
    void SelectionSet(const COleDateTime& b, const COleDateTime& e, bool bNormalize = false,
                      bool bUpdateNow = false) override
    {
        if (!widenToWeek || b.GetStatus() != COleDateTime::valid) {
            CExtDatePickerWnd::SelectionSet(b, e, bNormalize, bUpdateNow);
            return;
        }
        COleDateTime first = b - COleDateTimeSpan(b.GetDayOfWeek() - 1, 0, 0, 0);
        CExtDatePickerWnd::SelectionSet(first, first + COleDateTimeSpan(6, 0, 0, 0), bNormalize, bUpdateNow);
    }
    void CurrentDateSet(const COleDateTime& dt, bool bUpdateNow = false) override
    {
        CExtDatePickerWnd::CurrentDateSet(dt, bUpdateNow);
        currentDates.push_back(Text(CurrentDateGet()));
    }
    void OnDatePickerDrawDateCell(CDC& dc, bool bShowNonMonthDays, bool bShowTodayHighlight, bool bNonMonthDay,
                                  bool bToday, const CRect& rcCell, const COleDateTime& dt, bool bSelected) override
    {
        if (recordCells)
            cells.push_back({Text(dt), {bShowNonMonthDays, bNonMonthDay, bSelected}});
        CExtDatePickerWnd::OnDatePickerDrawDateCell(dc, bShowNonMonthDays, bShowTodayHighlight, bNonMonthDay, bToday,
                                                    rcCell, dt, bSelected);
    }
    void OnLButtonUp(UINT nFlags, CPoint point)
    {
        trackingAtButtonUp.push_back(m_eMTT);
        CExtDatePickerWnd::OnLButtonUp(nFlags, point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestPicker, CExtDatePickerWnd)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

class DatePickerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Calendar", WS_POPUP | WS_VISIBLE,
                                  CRect(30, 30, 830, 630), nullptr, 0));
        ASSERT_TRUE(picker.Create(&host, CRect(10, 10, 400, 300), 1153, CSize(1, 1), CSize(1, 1),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP, __EDPWS_DEFAULT));
        picker.m_lParamCookie = 1153;
        picker.CurrentDateSet(Day(2025, 3, 1));
        picker.currentDates.clear();
        t::ProcessEvents();
    }
    void TearDown() override
    {
        picker.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    // The middle of a day cell of the first month box (row, column).
    POINT Cell(int row, int column) const { return picker.GetMonthInfo(0)->GetCellRect(row, column).CenterPoint(); }

    PickerHost host;
    TestPicker picker;
};

// March 2025 starts on a Saturday: row 0 holds Feb 23..Mar 1, row 1 Mar 2..8.
TEST_F(DatePickerTest, TheMonthBoxShowsWholeWeeks)
{
    const CExtDatePickerWnd::MONTH_INFO* mi = picker.GetMonthInfo(0);
    ASSERT_NE(mi, nullptr);
    EXPECT_EQ(mi->m_nYear, 2025);
    EXPECT_EQ(mi->m_nMonth, 3);
    EXPECT_EQ(Text(mi->GetCellDate(0, 0)), L"2025-02-23");
    EXPECT_EQ(Text(mi->GetCellDate(0, 6)), L"2025-03-01");
    EXPECT_EQ(Text(mi->GetCellDate(5, 6)), L"2025-04-05");
    COleDateTime hit;
    EXPECT_EQ(picker.HitTest(Cell(2, 3), &hit), CExtDatePickerWnd::__EDPWH_DAYS_AREA);
    EXPECT_EQ(Text(hit), L"2025-03-12");
    EXPECT_EQ(picker.HitTest(mi->m_rcHeader.CenterPoint()), CExtDatePickerWnd::__EDPWH_HEADER_DATE);
    EXPECT_EQ(picker.HitTest(picker.GetButtonRect(true).CenterPoint()), CExtDatePickerWnd::__EDPWH_BTN_TODAY);
    EXPECT_EQ(picker.HitTest(picker.GetButtonRect(false).CenterPoint()), CExtDatePickerWnd::__EDPWH_BTN_NONE);
    COleDateTime begin, end;
    picker.GetDisplayedRange(begin, end);
    EXPECT_EQ(Text(begin) + L" " + Text(end), L"2025-03-01 2025-03-31");
    picker.GetDisplayedRange(begin, end, true);
    EXPECT_EQ(Text(begin) + L" " + Text(end), L"2025-02-23 2025-04-05");
}

TEST_F(DatePickerTest, ClicksAndDragsSelectDaysAndReportThem)
{
    using Note = PickerHost::Note;
    struct Case {
        const char* name;
        DWORD addStyle;
        POINT from, to;  // from == to: a click
        std::wstring begin, end;
        std::vector<Note> notes;
    };
    const POINT mar12{2, 3}, mar14{2, 5}, feb24{0, 1};
    const Case cases[] = {
        {"click", 0, mar12, mar12, L"2025-03-12", L"2025-03-12",
         {{L"2025-03-12", L"2025-03-12", false, 1153}, {L"2025-03-12", L"2025-03-12", true, 1153}}},
        {"drag over a range", __EDPWS_MULTIPLE_SELECTION, mar12, mar14, L"2025-03-12", L"2025-03-14",
         {{L"2025-03-12", L"2025-03-12", false, 1153},
          {L"2025-03-12", L"2025-03-14", false, 1153},
          {L"2025-03-12", L"2025-03-14", true, 1153}}},
        {"drag backwards keeps the anchor first", __EDPWS_MULTIPLE_SELECTION, mar14, mar12, L"2025-03-14",
         L"2025-03-12",
         {{L"2025-03-14", L"2025-03-14", false, 1153},
          {L"2025-03-14", L"2025-03-12", false, 1153},
          {L"2025-03-14", L"2025-03-12", true, 1153}}},
        {"drag without ranges moves the one day", 0, mar12, mar14, L"2025-03-14", L"2025-03-14",
         {{L"2025-03-12", L"2025-03-12", false, 1153},
          {L"2025-03-14", L"2025-03-14", false, 1153},
          {L"2025-03-14", L"2025-03-14", true, 1153}}},
        {"hidden day of another month", 0, feb24, feb24, L"-", L"-", {}},
        {"shown day of another month", __EDPWS_SHOW_NON_MONTH_DAYS, feb24, feb24, L"2025-02-24", L"2025-02-24",
         {{L"2025-02-24", L"2025-02-24", false, 1153}, {L"2025-02-24", L"2025-02-24", true, 1153}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picker.ModifyDatePickerStyle(__EDPWS_MULTIPLE_SELECTION | __EDPWS_SHOW_NON_MONTH_DAYS, c.addStyle);
        picker.SelectionClear();
        host.notes.clear();
        picker.trackingAtButtonUp.clear();
        POINT from = Cell(c.from.x, c.from.y), to = Cell(c.to.x, c.to.y);
        if (c.from.x == c.to.x && c.from.y == c.to.y)
            t::Click(picker.m_hWnd, from);
        else
            t::Drag(picker.m_hWnd, from, to);
        COleDateTime begin, end;
        picker.SelectionGet(begin, end);
        EXPECT_EQ(Text(begin), c.begin);
        EXPECT_EQ(Text(end), c.end);
        // A drag reports the days it passes on the way as unfinished.
        ASSERT_EQ(host.notes.empty(), c.notes.empty());
        if (!c.notes.empty()) {
            EXPECT_EQ(host.notes.front(), c.notes.front());
            EXPECT_EQ(host.notes.back(), c.notes.back());
            ASSERT_GE(host.notes.size(), c.notes.size());
            EXPECT_EQ(host.notes[host.notes.size() - 2], c.notes[c.notes.size() - 2]);
            for (std::size_t i = 0; i + 1 < host.notes.size(); ++i) {
                EXPECT_FALSE(host.notes[i].final);
            }
        }
        // A derived window's button-up handler sees the selecting state.
        if (!c.notes.empty()) {
            EXPECT_EQ(picker.trackingAtButtonUp, std::vector<int>{CExtDatePickerWnd::__EMTT_DAYS_SELECTING});
        }
        EXPECT_EQ(picker.m_eMTT, CExtDatePickerWnd::__EMTT_NOTHING);
    }
}

TEST_F(DatePickerTest, UserSelectionsGoThroughTheVirtualSelectionSet)
{
    picker.ModifyDatePickerStyle(0, __EDPWS_MULTIPLE_SELECTION);
    picker.widenToWeek = true;
    t::Click(picker.m_hWnd, Cell(2, 3));  // Wednesday, March 12
    ASSERT_FALSE(host.notes.empty());
    EXPECT_EQ(host.notes.back(), (PickerHost::Note{L"2025-03-09", L"2025-03-15", true, 1153}));
}

TEST_F(DatePickerTest, RightClickPicksADayAtOnce)
{
    t::RightClick(picker.m_hWnd, Cell(3, 2));  // Tuesday, March 18
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0], (PickerHost::Note{L"2025-03-18", L"2025-03-18", true, 1153}));
    // Outside the days a click is not used.
    EXPECT_FALSE(picker._ProcessMouseClick(picker.GetMonthInfo(0)->m_rcHeader.CenterPoint(), true, VK_RBUTTON, 0));
}

TEST_F(DatePickerTest, ButtonsAndArrows)
{
    struct Case {
        const char* name;
        POINT point;
        std::wstring current, begin;
        bool notified;
    };
    const CExtDatePickerWnd::MONTH_INFO* mi = picker.GetMonthInfo(0);
    POINT back{mi->m_rcHeader.left + 4, mi->m_rcHeader.CenterPoint().y};
    POINT forward{mi->m_rcHeader.right - 4, mi->m_rcHeader.CenterPoint().y};
    const Case cases[] = {
        {"backward", back, L"2025-02-01", L"-", false},
        {"forward", forward, L"2025-03-01", L"-", false},
        {"forward again", forward, L"2025-04-01", L"-", false},
        {"today scrolls back and selects", picker.GetButtonRect(true).CenterPoint(), L"2025-03-01", L"2025-03-20",
         true},
        {"none clears", picker.GetButtonRect(false).CenterPoint(), L"2025-03-01", L"-", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.notes.clear();
        t::Click(picker.m_hWnd, c.point);
        EXPECT_EQ(Text(picker.CurrentDateGet()), c.current);
        COleDateTime begin, end;
        picker.SelectionGet(begin, end);
        EXPECT_EQ(Text(begin), c.begin);
        ASSERT_EQ(host.notes.size(), c.notified ? 1u : 0u);
        if (c.notified) {
            EXPECT_TRUE(host.notes[0].final);
        }
    }
    // Scrolling goes through the virtual CurrentDateSet, which derived
    // calendars use to follow the shown months.
    EXPECT_EQ(picker.currentDates,
              (std::vector<std::wstring>{L"2025-02-01", L"2025-03-01", L"2025-04-01", L"2025-03-01"}));
}

TEST_F(DatePickerTest, DimensionsFollowTheWindowWithinTheirRange)
{
    struct Case {
        CSize min, max;
        CSize windowSize;
        DWORD style;
        LONG columns, rows;
        std::wstring last;
    };
    CSize box = picker.OnDatePickerQueryMonthSize();
    const Case cases[] = {
        {{1, 1}, {4, 3}, {2 * box.cx + 10, 2 * box.cy + 40}, __EDPWS_AUTO_DIMENSION, 2, 2, L"2025-06-30"},
        {{1, 1}, {4, 3}, {9 * box.cx, 9 * box.cy}, __EDPWS_AUTO_DIMENSION, 4, 3, L"2026-02-28"},
        {{2, 2}, {2, 6}, {box.cx, box.cy}, __EDPWS_AUTO_DIMENSION, 2, 2, L"2025-06-30"},
        {{1, 1}, {4, 3}, {9 * box.cx, 9 * box.cy}, 0, 1, 1, L"2025-03-31"},
        {{0, -3}, {0, 0}, {9 * box.cx, 9 * box.cy}, __EDPWS_AUTO_DIMENSION, 1, 1, L"2025-03-31"},  // nonsense: one box
    };
    for (const Case& c : cases) {
        picker.ModifyDatePickerStyle(__EDPWS_AUTO_DIMENSION, c.style);
        picker.DimSet(c.min, c.max);
        picker.SetWindowPos(nullptr, 0, 0, c.windowSize.cx, c.windowSize.cy, SWP_NOMOVE | SWP_NOZORDER);
        CSize current;
        picker.DimGet(nullptr, nullptr, &current);
        EXPECT_EQ(current.cx, c.columns);
        EXPECT_EQ(current.cy, c.rows);
        EXPECT_EQ(picker.MonthCount(), c.columns * c.rows);
        COleDateTime begin, end;
        picker.GetDisplayedRange(begin, end);
        EXPECT_EQ(Text(end), c.last);
    }
    // EnsureVisible scrolls by as few months as it takes.
    picker.ModifyDatePickerStyle(0, __EDPWS_AUTO_DIMENSION);
    picker.DimSet(CSize(1, 1), CSize(2, 1));
    picker.SetWindowPos(nullptr, 0, 0, 2 * box.cx + 10, box.cy + 40, SWP_NOMOVE | SWP_NOZORDER);
    picker.EnsureVisible(Day(2025, 4, 10));
    EXPECT_EQ(Text(picker.CurrentDateGet()), L"2025-03-01");
    picker.EnsureVisible(Day(2025, 7, 10));
    EXPECT_EQ(Text(picker.CurrentDateGet()), L"2025-06-01");
    picker.EnsureVisible(Day(2024, 12, 31));
    EXPECT_EQ(Text(picker.CurrentDateGet()), L"2024-12-01");
}

TEST_F(DatePickerTest, SelectionByCodeIsQuietAndFollowsTheStyle)
{
    picker.SelectionSet(Day(2025, 3, 14), Day(2025, 3, 10));
    COleDateTime begin, end;
    picker.SelectionGet(begin, end);
    EXPECT_EQ(Text(begin) + L" " + Text(end), L"2025-03-14 2025-03-14");  // one day without ranges
    picker.ModifyDatePickerStyle(0, __EDPWS_MULTIPLE_SELECTION);
    picker.SelectionSet(COleDateTime(2025, 3, 14, 13, 30, 0), Day(2025, 3, 10));
    picker.SelectionGet(begin, end);
    EXPECT_EQ(Text(begin) + L" " + Text(end), L"2025-03-14 2025-03-10");
    EXPECT_EQ(begin.GetHour(), 0);  // days only
    picker.SelectionSet(Day(2025, 3, 14), Day(2025, 3, 10), true);
    picker.SelectionGet(begin, end);
    EXPECT_EQ(Text(begin) + L" " + Text(end), L"2025-03-10 2025-03-14");
    EXPECT_TRUE(picker.IsSelectedDate(Day(2025, 3, 12)));
    EXPECT_FALSE(picker.IsSelectedDate(Day(2025, 3, 15)));
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(DatePickerTest, DayCellsAreDrawnThroughTheOverridable)
{
    picker.ModifyDatePickerStyle(0, __EDPWS_MULTIPLE_SELECTION | __EDPWS_SHOW_NON_MONTH_DAYS);
    picker.SelectionSet(Day(2025, 3, 12), Day(2025, 3, 13));
    picker.recordCells = true;
    QImage image = t::Grab(picker.m_hWnd);
    picker.recordCells = false;
    struct Case {
        std::wstring date;
        bool other, selected;
    };
    const Case cases[] = {{L"2025-02-23", true, false}, {L"2025-03-12", false, true}, {L"2025-03-13", false, true},
                          {L"2025-03-14", false, false}, {L"2025-04-05", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date.begin(), c.date.end()));
        auto it = std::find_if(picker.cells.begin(), picker.cells.end(),
                               [&](const auto& cell) { return cell.first == c.date; });
        ASSERT_NE(it, picker.cells.end());
        EXPECT_TRUE(it->second.showOther);
        EXPECT_EQ(it->second.other, c.other);
        EXPECT_EQ(it->second.selected, c.selected);
    }
    // Pixels: a selected cell is filled with the highlight colour, today
    // (March 20, row 3, Thursday) is framed in dark red, others keep the
    // window colour.
    auto pixel = [&](POINT p) { return image.pixelColor(p.x, p.y).rgb() & 0xFFFFFF; };
    auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    CRect selected = picker.GetMonthInfo(0)->GetCellRect(2, 3);
    EXPECT_EQ(pixel({selected.left + 1, selected.top + 1}), rgb(::GetSysColor(COLOR_HIGHLIGHT)));
    CRect today = picker.GetMonthInfo(0)->GetCellRect(3, 4);
    EXPECT_EQ(pixel({today.left, today.top + 5}), rgb(RGB(128, 0, 0)));
    EXPECT_EQ(pixel({today.left + 1, today.top + 1}), rgb(::GetSysColor(COLOR_WINDOW)));
}

TEST_F(DatePickerTest, WindowsOfTheClassGetAPicker)
{
    HWND hwnd = ::CreateWindowExW(0, EXT_DATEPICKER_CLASS_NAME, L"", WS_CHILD | WS_VISIBLE, 400, 10, 300, 250,
                                  host.m_hWnd, reinterpret_cast<HMENU>(1161), nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* made = dynamic_cast<CExtDatePickerWnd*>(CWnd::FromHandlePermanent(hwnd));
    ASSERT_NE(made, nullptr);
    EXPECT_GT(made->MonthCount(), 0);
    ::DestroyWindow(hwnd);
}

// --- the system date-and-time picker
TEST_F(DatePickerTest, TimePickerShowsItsFormat)
{
    CDateTimeCtrl time;
    ASSERT_TRUE(time.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(420, 10, 620, 40), &host, 4665));
    ASSERT_TRUE(time.SetTime(COleDateTime(2025, 3, 12, 14, 5, 9)));
    struct Case {
        const wchar_t* format;  // null: the style's own
        const wchar_t* text;
    };
    const Case cases[] = {
        {nullptr, L"2:05:09 PM"},
        {L"HH':'mm", L"14:05"},
        {L"dd/MM/yyyy hh:mm tt", L"12/03/2025 02:05 PM"},
        {L"'Day' d, MMM yy", L"Day 12, Mar 25"},
    };
    for (const Case& c : cases) {
        time.SetFormat(c.format);
        CString text;
        time.GetWindowText(text);
        EXPECT_EQ(text, c.text);
    }
    // Text set by code is read in the shown format; other text changes nothing.
    time.SetFormat(L"HH':'mm");
    time.SetWindowText(L"09:30");
    COleDateTime value;
    ASSERT_TRUE(time.GetTime(value));
    EXPECT_EQ(value.GetHour(), 9);
    EXPECT_EQ(value.GetMinute(), 30);
    EXPECT_EQ(value.GetDay(), 12);  // the date stays
    time.SetWindowText(L"not a time");
    CString text;
    time.GetWindowText(text);
    EXPECT_EQ(text, L"09:30");
    EXPECT_TRUE(host.timeChanges.empty());  // code's changes are quiet

    // The user's step is reported with the new value.
    t::Click(time.m_hWnd, POINT{5, 10});  // on the hours
    t::Key(VK_UP);
    ASSERT_EQ(host.timeChanges.size(), 1u);
    EXPECT_EQ(host.timeChanges[0].wHour, 10);
    EXPECT_EQ(host.timeChanges[0].wMinute, 30);
    time.GetWindowText(text);
    EXPECT_EQ(text, L"10:30");
    // Typed digits replace the selected section.
    t::DoubleClick(time.m_hWnd, POINT{5, 10});
    t::TypeText(L"07");
    time.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"07:30");
    EXPECT_EQ(host.timeChanges.back().wHour, 7);
    time.DestroyWindow();
}

TEST_F(DatePickerTest, RichContentTextIsDrawnWithTheFlags)
{
    CClientDC dc(&host);
    CRect r(0, 0, 100, 30);
    EXPECT_GT(CExtRichContentLayout::stat_DrawText(dc.GetSafeHdc(), L"12", &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE), 0);
    CRect measured(0, 0, 100, 30);
    CExtRichContentLayout::stat_DrawText(dc.GetSafeHdc(), L"12", 1, &measured, DT_CALCRECT | DT_SINGLELINE);
    CRect both(0, 0, 100, 30);
    CExtRichContentLayout::stat_DrawText(dc.GetSafeHdc(), L"12", &both, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_LT(measured.Width(), both.Width());  // the count holds
    EXPECT_EQ(CExtRichContentLayout::stat_DrawText(nullptr, L"12", &r, DT_SINGLELINE), 0);
}

// A calendar drawn the way the workforce calendars draw theirs: marked days
// as gradients in the paint manager's way, grey while disabled.
class MarkedCalendar : public CExtDatePickerWnd {
public:
    COLORREF mark = RGB(0, 160, 0);
    void OnDatePickerDrawDateCell(CDC& dc, bool bShowNonMonthDays, bool bShowTodayHighlight, bool bNonMonthDay,
                                  bool bToday, const CRect& rcCell, const COleDateTime& dt, bool bSelected) override
    {
        if (bNonMonthDay && !bShowNonMonthDays)
            return;
        if (dt.GetDay() % 2 == 0 && !bSelected)
            CExtPaintManager::stat_PaintGradientRect(dc, rcCell, mark, mark, true, 256);
        CFont* old = dc.SelectObject(OnDatePickerQueryDayCellFont(dt, bNonMonthDay, bSelected));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(PmBridge_GetPM()->GetColor(COLOR_BTNTEXT, this));
        CString day;
        day.Format(L"%d", dt.GetDay());
        CRect r = rcCell;
        r.right -= 2;
        CExtRichContentLayout::stat_DrawText(dc.GetSafeHdc(), day, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        OnDatePickerDrawTodayBorder(dc, bShowNonMonthDays, bShowTodayHighlight, bNonMonthDay, bToday, rcCell, dt,
                                    bSelected);
        dc.SelectObject(old);
    }
    void OnDatePickerEraseClientArea(CDC& dc, const CRect& rcClient) override
    {
        CExtDatePickerWnd::OnDatePickerEraseClientArea(dc, rcClient);
        if (!IsWindowEnabled())
            dc.FillSolidRect(&m_rcDatePickerClient, RGB(200, 200, 200));
    }
};

TEST_F(DatePickerTest, DerivedCalendarsPaintTheirCellsAndBackground)
{
    MarkedCalendar calendar;
    ASSERT_TRUE(calendar.Create(&host, CRect(420, 10, 700, 300), 1170));
    calendar.CurrentDateSet(Day(2025, 3, 1));
    auto pixel = [&](const QImage& image, POINT p) { return image.pixelColor(p.x, p.y); };
    const CExtDatePickerWnd::MONTH_INFO* mi = calendar.GetMonthInfo(0);
    POINT even = mi->GetCellRect(2, 3).TopLeft();  // March 12
    POINT odd = mi->GetCellRect(2, 4).TopLeft();   // March 13
    even.x += 1, even.y += 1, odd.x += 1, odd.y += 1;
    QImage image = t::Grab(calendar.m_hWnd);
    EXPECT_EQ(pixel(image, even), QColor(0, 160, 0));
    EXPECT_EQ(pixel(image, odd), QColor(255, 255, 255));
    calendar.EnableWindow(FALSE);
    image = t::Grab(calendar.m_hWnd);
    EXPECT_EQ(pixel(image, odd), QColor(200, 200, 200));
    EXPECT_EQ(pixel(image, even), QColor(0, 160, 0));
    calendar.DestroyWindow();
}

}  // namespace
