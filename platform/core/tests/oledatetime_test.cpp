// The OLE date types without the window layer: seconds since 1970 read as
// local time, over a daylight-saving change with the zone pinned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/oledatetime.h"

namespace {

class PinnedZone {
public:
    explicit PinnedZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~PinnedZone()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST(OleDateTimeCoreTest, SecondsSince1970AreLocalTimeAcrossDaylightSaving)
{
    PinnedZone zone("Europe/Berlin");
    // 2026-03-29 00:59:59 UTC is 01:59:59 CET; one second later it is 03:00:00 CEST.
    const std::int64_t before = 1774745999;
    COleDateTime a(before), b(before + 1);
    EXPECT_EQ(a.GetHour(), 1);
    EXPECT_EQ(a.GetMinute(), 59);
    EXPECT_EQ(b.GetHour(), 3);
    EXPECT_EQ(b.GetMinute(), 0);
    EXPECT_EQ(b.GetDay(), 29);
    // The OLE value itself has no zone: the wall clock moved an hour.
    EXPECT_NEAR(static_cast<double>(b - a), (3600.0 + 1.0) / 86400.0, 1e-9);
}

TEST(OleDateTimeCoreTest, SpanArithmeticKeepsTheCalendar)
{
    COleDateTime d(2024, 2, 28, 22, 0, 0);
    d += COleDateTimeSpan(1, 4, 0, 0);
    EXPECT_EQ(d.GetMonth(), 3);
    EXPECT_EQ(d.GetDay(), 1);
    EXPECT_EQ(d.GetHour(), 2);
    EXPECT_EQ(d.GetDayOfWeek(), 6);  // Friday
}

TEST(OleDateTimeParse, FormsFlagsAndRefusals)
{
    struct Case {
        const wchar_t* text;
        DWORD flags;
        bool ok;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    } cases[] = {
        {L"2024-03-05 14:30", 0, true, 2024, 3, 5, 14, 30, 0},
        {L"3/5/2024 2:30 PM", 0, true, 2024, 3, 5, 14, 30, 0},
        {L"5.3.2024 14:30:15", 0, true, 2024, 3, 5, 14, 30, 15},
        {L"Tuesday, March 5, 2024 12:00 am", 0, true, 2024, 3, 5, 0, 0, 0},
        {L"  Mar 5 2024  ", 0, true, 2024, 3, 5, 0, 0, 0},
        {L"3/5/24", 0, true, 2024, 3, 5, 0, 0, 0},     // two-digit year below 30
        {L"3/5/95", 0, true, 1995, 3, 5, 0, 0, 0},     // and from 30 on
        {L"14:30", 0, true, 1899, 12, 30, 14, 30, 0},  // a time alone
        {L"2024-03-05 14:30", VAR_TIMEVALUEONLY, true, 1899, 12, 30, 14, 30, 0},
        {L"2024-03-05 14:30", VAR_DATEVALUEONLY, true, 2024, 3, 5, 0, 0, 0},
        {L"14:30", VAR_DATEVALUEONLY, false},
        {L"2024-02-30", 0, false},  // no such day
        {L"2024-13-01", 0, false},
        {L"2024-03-05 25:00", 0, false},
        {L"13:00 pm", 0, false},
        {L"Funday, March 5, 2024", 0, false},
        {L"March 5", 0, false},
        {L"", 0, false},
        {L"99999999999999999999-1-1", 0, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        COleDateTime t(2020, 1, 1, 0, 0, 0);
        EXPECT_EQ(t.ParseDateTime(c.text, c.flags), c.ok);
        if (!c.ok) {
            EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
            continue;
        }
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(t.GetYear(), c.y);
        EXPECT_EQ(t.GetMonth(), c.mo);
        EXPECT_EQ(t.GetDay(), c.d);
        EXPECT_EQ(t.GetHour(), c.h);
        EXPECT_EQ(t.GetMinute(), c.mi);
        EXPECT_EQ(t.GetSecond(), c.s);
    }
    COleDateTime none;
    EXPECT_FALSE(none.ParseDateTime(nullptr));
}

}  // namespace
