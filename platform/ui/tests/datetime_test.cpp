// OLE dates and spans, and the Prof-UIS duration and date-time fields: what
// they show, how the user changes them (keys, digits, wheel, spin buttons,
// the calendar), the changing notifications, and their data exchange inside
// a dialog made from a template.
#include <QDir>

#include <string>
#include <vector>

#include "platform/ui/profuis.h"
#include "uitest.h"

namespace {

using platform::ui::DialogTemplate;
namespace t = platform::ui::testing;

// --- COleDateTime and COleDateTimeSpan
TEST(OleDateTimeTest, DatesAndTheirParts)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double date;
        int dayOfWeek;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0, 7},       // day 0, a Saturday
        {1899, 12, 30, 12, 0, 0, 0.5, 7},
        {1900, 1, 1, 0, 0, 0, 2.0, 2},
        {1899, 12, 29, 6, 0, 0, -1.25, 6},     // before day 0 the time still counts forward
        {2024, 2, 29, 18, 0, 0, 45351.75, 5},  // a leap day, Thursday
        {100, 1, 1, 0, 0, 0, -657434.0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(dt.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(static_cast<DATE>(dt), c.date);
        COleDateTime back(c.date);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetMinute(), c.mi);
        EXPECT_EQ(back.GetDayOfWeek(), c.dayOfWeek);
    }
    // Parts are read to the nearest second.
    EXPECT_EQ(COleDateTime(0.5 + 0.4 / 86400).GetSecond(), 0);
    EXPECT_EQ(COleDateTime(0.5 + 0.6 / 86400).GetSecond(), 1);

    COleDateTime bad(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(bad.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(COleDateTime(2024, 13, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2024, 1, 1, 24, 0, 0).GetStatus(), COleDateTime::invalid);

    // Order and arithmetic follow the time line, across day 0 as well.
    COleDateTime before(1899, 12, 29, 18, 0, 0), after(1899, 12, 30, 6, 0, 0);
    EXPECT_LT(before, after);
    COleDateTimeSpan gap = after - before;
    EXPECT_DOUBLE_EQ(gap.m_span, 0.5);
    EXPECT_EQ(before + gap, after);
    EXPECT_EQ((after - COleDateTimeSpan(1, 0, 0, 0)).GetDay(), 29);

    // Values that are not both valid compare by status.
    COleDateTime nothing;
    nothing.SetStatus(COleDateTime::null);
    COleDateTime nothingElse(123.0);
    nothingElse.SetStatus(COleDateTime::null);
    EXPECT_EQ(nothing, nothingElse);
    EXPECT_NE(nothing, before);
    EXPECT_EQ(COleDateTime(2024, 5, 6, 7, 8, 9).Format(L"%Y-%m-%d %H:%M:%S"), L"2024-05-06 07:08:09");
    EXPECT_EQ(COleDateTime(2024, 5, 6, 13, 8, 9).Format(), L"5/6/2024 1:08:09 PM");
}

TEST(OleDateTimeTest, SpansRoundToTheSecond)
{
    COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_DOUBLE_EQ(span.GetTotalSeconds(), 93784.0);
    COleDateTimeSpan negative = -COleDateTimeSpan(0, 1, 30, 0);
    EXPECT_DOUBLE_EQ(negative.GetTotalHours(), -1.0);
    EXPECT_EQ(negative.GetMinutes(), -30);
    EXPECT_DOUBLE_EQ(COleDateTimeSpan(1.5 / 86400).GetTotalSeconds(), 2.0);  // half a second rounds away
    EXPECT_DOUBLE_EQ(COleDateTimeSpan(-1.5 / 86400).GetTotalSeconds(), -2.0);
    EXPECT_EQ(COleDateTimeSpan(3615898.0).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan(3615897.0).GetStatus(), COleDateTimeSpan::valid);
    EXPECT_EQ(span.Format(L"%D:%H:%M:%S"), L"1:02:03:04");
}

// --- the fields
// A parent that records the changing notifications of both classes.
class FieldHost : public CWnd {
public:
    struct Change {
        bool finally;
        double oldValue, newValue;
        LPARAM cookie;
    };
    std::vector<Change> durations, dates;
    LRESULT OnDurationChanging(WPARAM wParam, LPARAM)
    {
        const auto* cn = CExtDurationWnd::CHANGING_NOTIFICATION::FromWPARAM(wParam);
        durations.push_back({cn->m_bChangedFinally, cn->m_dtSpanOld.GetTotalSeconds(),
                             cn->m_dtSpanNew.GetTotalSeconds(), cn->m_lParamCookie});
        return 0;
    }
    LRESULT OnDateChanging(WPARAM wParam, LPARAM)
    {
        const auto* cn = CExtDateTimeWnd::CHANGING_NOTIFICATION::FromWPARAM(wParam);
        dates.push_back({cn->m_bChangedFinally, cn->m_dtDateTimeOld.m_dt, cn->m_dtDateTimeNew.m_dt, cn->m_lParamCookie});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FieldHost, CWnd)
    ON_REGISTERED_MESSAGE(CExtDurationWnd::g_nMsgChangingNotification, &FieldHost::OnDurationChanging)
    ON_REGISTERED_MESSAGE(CExtDateTimeWnd::g_nMsgChangingNotification, &FieldHost::OnDateChanging)
END_MESSAGE_MAP()

class FieldTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Fields", WS_POPUP | WS_VISIBLE, CRect(40, 40, 440, 240),
                                  nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    FieldHost host;
};

TEST_F(FieldTest, DurationsShowTheirVisibleItems)
{
    CExtDurationWnd field;
    ASSERT_TRUE(field.Create(&host, CRect(10, 10, 200, 32), 20));
    field.SetDuration(LONG(3725));
    struct Case {
        std::vector<CExtDurationWnd::eItem_t> hidden;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{}, L"0 d 01:02:05"},
        {{CExtDurationWnd::day}, L"01:02:05"},
        {{CExtDurationWnd::day, CExtDurationWnd::hour}, L"62:05"},          // the top item holds the rest
        {{CExtDurationWnd::second}, L"0 d 01:02"},
        {{CExtDurationWnd::hour, CExtDurationWnd::minute}, L"0 d 3725"},
    };
    for (const Case& c : cases) {
        for (auto item : {CExtDurationWnd::day, CExtDurationWnd::hour, CExtDurationWnd::minute, CExtDurationWnd::second})
            field.SetShowItem(item, true);
        for (auto item : c.hidden)
            field.SetShowItem(item, false);
        EXPECT_EQ(field.GetDisplayText(), c.text);
    }
    EXPECT_DOUBLE_EQ(field.GetDuration().GetTotalSeconds(), 3725.0);
    field.SetStatus(CExtDurationWnd::null);
    EXPECT_EQ(field.GetDisplayText(), L"");
    EXPECT_EQ(field.GetDuration().GetStatus(), COleDateTimeSpan::null);
    field.DestroyWindow();
}

TEST_F(FieldTest, TheUserChangesADurationAndTheParentHearsOfIt)
{
    CExtDurationWnd field;
    ASSERT_TRUE(field.Create(&host, CRect(10, 10, 200, 32), 20));
    field.m_lParamCookie = 1012;
    field.SetShowItem(CExtDurationWnd::day, false);
    field.SetDuration(LONG(3725));  // 01:02:05
    EXPECT_TRUE(host.durations.empty());  // code's changes are quiet

    field.SetFocus();
    EXPECT_EQ(field.SelectedItem(), CExtDurationWnd::hour);  // focus selects the first item
    t::Key(VK_RIGHT);
    EXPECT_EQ(field.SelectedItem(), CExtDurationWnd::minute);
    t::Key(VK_UP);
    EXPECT_EQ(field.GetDisplayText(), L"01:03:05");
    ASSERT_EQ(host.durations.size(), 1u);
    EXPECT_TRUE(host.durations[0].finally);
    EXPECT_EQ(host.durations[0].oldValue, 3725);
    EXPECT_EQ(host.durations[0].newValue, 3785);
    EXPECT_EQ(host.durations[0].cookie, 1012);

    // Steps carry into the next item; the duration stops at zero.
    field.SetDuration(LONG(59 * 60));
    t::Key(VK_UP);
    EXPECT_EQ(field.GetDisplayText(), L"01:00:00");
    field.SetDuration(LONG(30));
    t::Key(VK_DOWN);
    EXPECT_EQ(field.GetDisplayText(), L"00:00:00");

    // Digits: the first one reports an unfinished change, the item is
    // complete after two and the selection moves on.
    host.durations.clear();
    field.SelectItem(CExtDurationWnd::minute);
    t::TypeText(L"4");
    EXPECT_EQ(field.GetDisplayText(), L"00:04:00");
    t::TypeText(L"5");
    EXPECT_EQ(field.GetDisplayText(), L"00:45:00");
    EXPECT_EQ(field.SelectedItem(), CExtDurationWnd::second);
    ASSERT_EQ(host.durations.size(), 2u);
    EXPECT_FALSE(host.durations[0].finally);
    EXPECT_TRUE(host.durations[1].finally);
    EXPECT_EQ(host.durations[1].oldValue, 0);
    EXPECT_EQ(host.durations[1].newValue, 45 * 60);
    // A digit that cannot start a two-digit value completes the item at once.
    t::TypeText(L"7");
    EXPECT_EQ(field.GetDisplayText(), L"00:45:07");

    // The wheel steps the selected item; a maximum holds.
    field.SetMaxDuration(46 * 60);
    field.SelectItem(CExtDurationWnd::minute);
    field.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(field.GetDisplayText(), L"00:46:00");
    field.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(field.GetDisplayText(), L"00:46:00");

    // A read-only field ignores the user.
    field.SetReadOnly();
    host.durations.clear();
    t::Key(VK_DOWN);
    t::TypeText(L"1");
    EXPECT_EQ(field.GetDisplayText(), L"00:46:00");
    EXPECT_TRUE(host.durations.empty());
    field.DestroyWindow();
}

TEST_F(FieldTest, SpinButtonsStepTheSelectedItem)
{
    CExtDurationWnd field;
    ASSERT_TRUE(field.Create(&host, CRect(10, 10, 200, 32), 20));
    field.SetShowItem(CExtDurationWnd::day, false);
    field.SetDuration(LONG(0));
    CRect client;
    field.GetClientRect(&client);
    int x = client.right - ::GetSystemMetrics(SM_CXVSCROLL) / 2 - 1;
    t::Click(field.m_hWnd, POINT{x, 3});
    EXPECT_EQ(field.GetDisplayText(), L"01:00:00");  // focus selected the hours
    t::Click(field.m_hWnd, POINT{x, client.bottom - 3});
    EXPECT_EQ(field.GetDisplayText(), L"00:00:00");
    EXPECT_EQ(host.durations.size(), 2u);
    field.DestroyWindow();
}

TEST_F(FieldTest, DateTimeFieldsShowTheirModeAndClock)
{
    CExtDateTimeWnd field;
    ASSERT_TRUE(field.Create(&host, CRect(10, 40, 260, 62), 21));
    ASSERT_EQ(field.SetDateTime(2024, 2, 29, 13, 5, 0), 0);
    EXPECT_EQ(field.SetDateTime(2023, 2, 29, 13, 5, 0), 1);  // refused, value kept
    struct Case {
        CExtDateTimeWnd::eMode_t mode;
        CExtDateTimeWnd::eTimeFormat_t clock;
        const wchar_t* text;
    };
    const Case cases[] = {
        {CExtDateTimeWnd::all, CExtDateTimeWnd::h24, L"02/29/2024 13:05:00"},
        {CExtDateTimeWnd::all, CExtDateTimeWnd::h12, L"02/29/2024 01:05:00 PM"},
        {CExtDateTimeWnd::date_and_time, CExtDateTimeWnd::automatic, L"02/29/2024 13:05:00"},
        {CExtDateTimeWnd::date, CExtDateTimeWnd::h24, L"02/29/2024"},
        {CExtDateTimeWnd::date_only, CExtDateTimeWnd::h24, L"02/29/2024"},
        {CExtDateTimeWnd::time, CExtDateTimeWnd::h12, L"01:05:00 PM"},
    };
    for (const Case& c : cases) {
        field.SetMode(c.mode);
        field.SetTimeFormat(c.clock);
        EXPECT_EQ(field.GetDisplayText(), c.text);
    }
    field.SetMode(CExtDateTimeWnd::date_only);
    field.SetShowItem(CExtDurationWnd::year, false);
    EXPECT_EQ(field.GetDisplayText(), L"02/29");
    EXPECT_EQ(field.GetYear(), 2024);
    EXPECT_EQ(field.GetDayOfWeek(), 5);

    // Blank: nothing shown, the value's status is null, the date is kept.
    field.SetStatus(CExtDurationWnd::null);
    EXPECT_EQ(field.GetDisplayText(), L"");
    EXPECT_EQ(field.GetDateTime().GetStatus(), COleDateTime::null);
    field.SetDateTime(COleDateTime(2025, 1, 1, 0, 0, 0), false);
    EXPECT_EQ(field.GetStatus(), CExtDurationWnd::null);
    field.SetDateTime(COleDateTime(2025, 1, 1, 0, 0, 0));
    EXPECT_EQ(field.GetStatus(), CExtDurationWnd::valid);
    field.DestroyWindow();
}

TEST_F(FieldTest, TheUserEditsADateItemByItem)
{
    CExtDateTimeWnd field;
    ASSERT_TRUE(field.Create(&host, CRect(10, 40, 260, 62), 21));
    field.m_lParamCookie = 1010;
    field.SetTimeFormat(CExtDateTimeWnd::h24);
    field.SetDateTime(2024, 2, 29, 23, 59, 0);
    field.SetFocus();
    EXPECT_EQ(field.SelectedItem(), CExtDurationWnd::month);

    // Items wrap on their own; the day stays inside its month.
    t::Key(VK_END);
    t::Key(VK_LEFT);
    t::Key(VK_UP);  // minutes 59 -> 00, the hour stays
    EXPECT_EQ(field.GetDisplayText(), L"02/29/2024 23:00:00");
    field.SelectItem(CExtDurationWnd::year);
    t::Key(VK_UP);
    EXPECT_EQ(field.GetDisplayText(), L"02/28/2025 23:00:00");
    ASSERT_EQ(host.dates.size(), 2u);
    EXPECT_TRUE(host.dates[1].finally);
    EXPECT_EQ(host.dates[1].cookie, 1010);
    EXPECT_DOUBLE_EQ(host.dates[1].oldValue, COleDateTime(2024, 2, 29, 23, 0, 0).m_dt);
    EXPECT_DOUBLE_EQ(host.dates[1].newValue, COleDateTime(2025, 2, 28, 23, 0, 0).m_dt);

    // Typing: a month, then the day; a year needs all four digits.
    field.SelectItem(CExtDurationWnd::month);
    t::TypeText(L"11");
    EXPECT_EQ(field.SelectedItem(), CExtDurationWnd::day);
    t::TypeText(L"5");  // 5 can start no two-digit day: done
    EXPECT_EQ(field.SelectedItem(), CExtDurationWnd::year);
    t::TypeText(L"19");
    EXPECT_EQ(field.GetYear(), 2025);  // not yet
    t::TypeText(L"99");
    EXPECT_EQ(field.GetDisplayText(), L"11/05/1999 23:00:00");

    // A blank field becomes valid when the user types into it.
    field.SetStatus(CExtDurationWnd::null);
    field.SelectItem(CExtDurationWnd::hour);
    t::TypeText(L"08");
    EXPECT_EQ(field.GetStatus(), CExtDurationWnd::valid);
    EXPECT_EQ(field.GetHour(), 8);
    field.DestroyWindow();
}

TEST_F(FieldTest, TheCalendarPicksADateAndKeepsTheTime)
{
    CExtDateTimeWnd field;
    ASSERT_TRUE(field.Create(&host, CRect(10, 40, 260, 62), 21));
    field.SetDateTime(2024, 2, 29, 13, 5, 0);
    field.SetFocus();
    EXPECT_FALSE(field.IsDropDownCalendarShown());
    t::Key(VK_F4);
    ASSERT_TRUE(field.IsDropDownCalendarShown());
    ASSERT_TRUE(field.PickDropDownDate(2024, 3, 15));
    EXPECT_FALSE(field.IsDropDownCalendarShown());
    EXPECT_EQ(field.GetDateTime(), COleDateTime(2024, 3, 15, 13, 5, 0));
    ASSERT_EQ(host.dates.size(), 1u);
    EXPECT_TRUE(host.dates[0].finally);

    // Its button opens it too; a time-only field has none.
    CRect client;
    field.GetClientRect(&client);
    t::Click(field.m_hWnd, POINT{client.right - 4, client.Height() / 2});
    EXPECT_TRUE(field.IsDropDownCalendarShown());
    t::Key(VK_ESCAPE);
    t::ProcessEvents();
    EXPECT_FALSE(field.IsDropDownCalendarShown());
    field.SetMode(CExtDateTimeWnd::time);
    EXPECT_FALSE(field.IsDropDownButtonVisible());
    field.DestroyWindow();
}

// --- in a dialog template
constexpr UINT kFieldsDialog = 30201;

void RegisterFieldResources(HINSTANCE module)
{
    DialogTemplate d;
    d.id = kFieldsDialog;
    d.caption = L"Fields";
    d.cx = 180;
    d.cy = 70;
    d.items = {
        {.className = L"ProfUIS-DurationWnd", .id = 1010, .style = WS_TABSTOP, .x = 7, .y = 7, .cx = 135, .cy = 12},
        {.className = L"ProfUIS-DurationWnd", .id = 1012, .style = WS_TABSTOP, .x = 7, .y = 25, .cx = 135, .cy = 12},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 69, .y = 49, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 123, .y = 49, .cx = 50, .cy = 14},
    };
    platform::ui::RegisterDialog(module, d);
}

const platform::ui::ResourceRegistrar g_fieldResources("platformui_tests_fields", &RegisterFieldResources);

class FieldsDialog : public CExtResizableDialog {
public:
    FieldsDialog() : CExtResizableDialog(kFieldsDialog, nullptr) {}
    CExtDateTimeWnd m_time;
    COleDateTime when = COleDateTime(2024, 6, 1, 9, 30, 0);
    COleDateTimeSpan span = COleDateTimeSpan(0, 1, 30, 0);
    void DoDataExchange(CDataExchange* pDX) override
    {
        CExtResizableDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1010, m_time);
        __EXT_MFC_DDX_DateTimeWnd(pDX, 1010, when);
        __EXT_MFC_DDX_DurationWnd(pDX, 1012, span);
    }
    BOOL OnInitDialog() override
    {
        CExtResizableDialog::OnInitDialog();
        m_time.SetTimeFormat(CExtDateTimeWnd::h24);
        return TRUE;
    }
};

TEST_F(FieldTest, TemplateFieldsExchangeTheirValues)
{
    FieldsDialog dlg;
    ASSERT_TRUE(dlg.Create(kFieldsDialog, nullptr));
    dlg.ShowWindow(SW_SHOW);
    CWnd* spanField = CWnd::FromHandlePermanent(dlg.GetDlgItem(1012)->m_hWnd);
    ASSERT_NE(dynamic_cast<CExtDurationWnd*>(spanField), nullptr);
    EXPECT_EQ(dynamic_cast<CExtDateTimeWnd*>(spanField), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(1010)->m_hWnd), &dlg.m_time);
    EXPECT_EQ(dlg.m_time.GetDisplayText(), L"06/01/2024 09:30:00");
    EXPECT_EQ(static_cast<CExtDurationWnd*>(spanField)->GetDisplayText(), L"0 d 01:30:00");

    // Tab reaches the fields; the user changes both; UpdateData reads them.
    dlg.GetDlgItem(IDCANCEL)->SetFocus();
    t::Key(VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), &dlg.m_time);
    t::Key(VK_UP);  // the month
    t::Key(VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), spanField);
    t::Key(VK_RIGHT);
    t::Key(VK_DOWN);  // one hour less
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.when, COleDateTime(2024, 7, 1, 9, 30, 0));
    EXPECT_DOUBLE_EQ(dlg.span.GetTotalSeconds(), 30 * 60.0);

    // For a person to look at: the fields as drawn, the duration focused.
    QDir().mkpath(QStringLiteral(PLATFORMUI_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(dlg.m_hWnd, std::string(PLATFORMUI_TEST_OUTPUT_DIR) + "/prof-uis-fields-dialog.png"));
    dlg.DestroyWindow();
}

}  // namespace
