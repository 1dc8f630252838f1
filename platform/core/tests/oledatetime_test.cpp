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

}  // namespace
