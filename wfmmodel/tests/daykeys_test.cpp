// Day keys, grid snapping, time texts and day-interval arithmetic over a
// data container with week days and holidays.
#include <gtest/gtest.h>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class WfmDayKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        intrusive_ptr<CWeekDayArray> days(new CWeekDayArray);
        for (int d = 1; d <= 7; ++d)
            days->Add(CWeekDay(d, L"day"));
        days->SetWeekDayTypeId(7, 50);  // Saturdays have day type 50
        m_data.SetWeekDays(days);
        intrusive_ptr<CLegalHolidaysArray> holidays(new CLegalHolidaysArray);
        intrusive_ptr<CLegalHoliday> h(new CLegalHoliday(8));
        h->SetIsEnabled(TRUE);
        h->SetLHType(KWFM_HOLIDAY_FIXED);
        CLegalHolidayPeriod p;
        p.SetStartDate(T(2026, 4, 4));  // a Saturday
        p.SetEndDate(T(2026, 4, 4));
        h->AddPeriod(p);
        holidays->Add(h);
        m_data.SetLegalHolidays(holidays);
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST(WfmDayKeyTest, PackingAndSnapping)
{
    int low = 0, month = 0, day = 0;
    EXPECT_EQ(KwfmDecodeDayKey(KwfmEncodeDayKey(5, 2024, 11, 30), low, month, day), 5);
    EXPECT_EQ(low, 2024);
    EXPECT_EQ(month, 11);
    EXPECT_EQ(day, 30);
    EXPECT_EQ(KwfmDecodeDayKey(KwfmEncodeDayKey(1024, 1, 1, 1), low, month, day), 0);
    const int cases[][2] = {{14, 0}, {15, 30}, {44, 30}, {45, 60}, {-20, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KwfmAdjustIntervalValue(c[0], 30), c[1]) << c[0];
    EXPECT_EQ(KwfmGetDayHourText(90), CString(L"01:30"));
    EXPECT_EQ(KwfmGetDaySecondsText(3725), CString(L"01:02:05"));
    EXPECT_EQ(KwfmGetAdherenceFactor(0, 5), -1.0);
    EXPECT_EQ(KwfmGetAdherenceFactor(4, 3), 0.75);
}

TEST_F(WfmDayKeysTest, SnappingTimesOverTheShortDay)
{
    CQorTime t = T(2026, 3, 29, 10, 7, 59);
    KwfmAdjustIntervalValue(t, 15);
    // Minutes counted from midnight, where an hour is missing on this day:
    // 10:07 is 547 minutes in, snapped to 540, which is 10:00 on the clock.
    EXPECT_EQ(t.GetTime(), T(2026, 3, 29).GetTime() + 540 * 60);
    EXPECT_EQ(t, T(2026, 3, 29, 10));
    CQorTime late = T(2026, 3, 30, 23, 55);
    KwfmAdjustIntervalValue(late, 15);
    EXPECT_EQ(late, T(2026, 3, 31));
    CQorTime ok = T(2026, 3, 30, 10, 8);
    KwfmAdjustIntervalValue(ok, 15);
    EXPECT_EQ(ok, T(2026, 3, 30, 10, 15));
    EXPECT_EQ(KwfmGetShiftTime(T(2026, 3, 28, 22), 8 * 60), T(2026, 3, 29, 6));
}

TEST_F(WfmDayKeysTest, TextsAndReadingDates)
{
    EXPECT_EQ(KwfmGetTimeText(GetKWFM_INVALID_TIME(), L"%H"), CString(L"<Unknown>"));
    EXPECT_EQ(KwfmGetTimeText(T(2026, 3, 29, 3, 4), L"%H:%M"), CString(L"03:04"));
    EXPECT_EQ(KwfmGetDayHourText(T(2026, 3, 29, 3, 4)), CString(L"03:04"));
    CQorTime out = T(2000, 1, 1);
    EXPECT_TRUE(KwfmGetTimeFromString(L"31-04-2021", L"%d-%m-%Y", out));
    EXPECT_EQ(out, T(2021, 5, 1));
    EXPECT_TRUE(KwfmGetTimeFromString(L"5-13-21", L"%d-%m-%Y", out));
    EXPECT_EQ(out, T(2021, 12, 5));
    EXPECT_FALSE(KwfmGetTimeFromString(L"12-2021", L"%d-%m-%Y", out));
    EXPECT_FALSE(KwfmGetTimeFromString(L"1-1-2021", L"%Y-%m-%d", out));
    EXPECT_EQ(out, T(2021, 12, 5));
    EXPECT_EQ(KwfmGetDayStartMinutes(COleDateTime(2026, 3, 29, 13, 45, 0)), 13 * 60 + 45);
    EXPECT_EQ(KwfmGetDayStartMinutes(COleDateTime(2026, 2, 30, 13, 45, 0)), 0);
}

TEST_F(WfmDayKeysTest, DayIdentifiersOfDates)
{
    CWfmDayIdentifier id(KWFM_DAY_EMPTY, -1);
    ASSERT_TRUE(KwfmGetDayIdentifier(m_data, T(2026, 4, 4, 12), id));
    EXPECT_EQ(id.m_kind, KWFM_DAY_LEGAL_HOLIDAY);
    EXPECT_EQ(id.m_value, 8);
    ASSERT_TRUE(KwfmGetDayIdentifier(m_data, T(2026, 4, 11, 12), id));
    EXPECT_EQ(id.m_kind, KWFM_DAY_DAYTYPE);
    EXPECT_EQ(id.m_value, 50);
    ASSERT_TRUE(KwfmGetDayIdentifier(m_data, T(2026, 3, 29, 12), id));
    EXPECT_EQ(id.m_kind, KWFM_DAY_WEEKDAY);
    EXPECT_EQ(id.m_value, 0);
    EXPECT_FALSE(KwfmGetDayIdentifier(m_data, GetKWFM_INVALID_TIME(), id));

    CArray<CWfmDayIdentifier> none;
    EXPECT_TRUE(KwfmCheckDayIdentifier(m_data, GetKWFM_INVALID_TIME(), none));
    CArray<CWfmDayIdentifier> one;
    one.Add(CWfmDayIdentifier(KWFM_DAY_DEFAULT, -1));
    EXPECT_FALSE(KwfmCheckDayIdentifier(m_data, GetKWFM_INVALID_TIME(), one));
    EXPECT_TRUE(KwfmCheckDayIdentifier(m_data, T(2026, 3, 29, 12), one));
    EXPECT_TRUE(KwfmCheckDayIdentifier(m_data, T(2026, 4, 4, 1), CWfmDayIdentifier(KWFM_DAY_LEGAL_HOLIDAY, -1)));
    EXPECT_FALSE(KwfmCheckDayIdentifier(m_data, T(2026, 4, 5, 1), CWfmDayIdentifier(KWFM_DAY_LEGAL_HOLIDAY, -1)));
}

TEST_F(WfmDayKeysTest, TimesInDayIntervals)
{
    EXPECT_TRUE(KwfmIsDaytimeInInterval(1320, 360, 30));
    EXPECT_FALSE(KwfmIsDaytimeInInterval(1320, 360, 400));
    EXPECT_FALSE(KwfmIsDaytimeInInterval(480, 480, 480));

    CWfmDayInterval monday(KWFM_DAY_WEEKDAY, 1);
    monday.m_start = 480;
    monday.m_end = 1020;
    EXPECT_TRUE(KwfmIsTimeInInterval(m_data, T(2026, 3, 30, 8), monday, 0));
    EXPECT_FALSE(KwfmIsTimeInInterval(m_data, T(2026, 3, 30, 17), monday, 0));
    EXPECT_FALSE(KwfmIsTimeInInterval(m_data, T(2026, 3, 30, 8), monday, 1));
    EXPECT_TRUE(KwfmIsTimeInInterval(m_data, T(2026, 3, 30, 17), monday, 1));
    EXPECT_FALSE(KwfmIsTimeInInterval(m_data, T(2026, 3, 30, 9), CWfmDayInterval(KWFM_DAY_DEFAULT, -1), 0));

    EXPECT_TRUE(KwfmDayIntervalInclude(m_data, CWfmTimeInterval(T(2026, 3, 30, 9), T(2026, 3, 30, 12)), monday));
    CWfmDayInterval anyDay(KWFM_DAY_WEEKDAY, -1);
    anyDay.m_start = 480;
    anyDay.m_end = 1020;
    EXPECT_FALSE(KwfmDayIntervalInclude(m_data, CWfmTimeInterval(T(2026, 3, 30, 9), T(2026, 3, 31, 10)), anyDay));
    EXPECT_TRUE(KwfmDayIntervalInclude(m_data, CWfmTimeInterval(T(2026, 3, 30, 9), T(2026, 3, 31, 10)),
                                       CWfmDayInterval(KWFM_DAY_WEEKDAY, -1)));
    EXPECT_TRUE(KwfmDayIntervalInclude(m_data, CWfmTimeInterval(T(2026, 3, 28, 9), T(2026, 3, 30, 10)),
                                       CWfmDayInterval(KWFM_DAY_DEFAULT, -1)));
}

TEST_F(WfmDayKeysTest, IntersectionsAndWindows)
{
    CWfmTimeInterval a(T(2026, 3, 30, 10), T(2026, 3, 30, 11));
    const CWfmTimeInterval b(T(2026, 3, 30, 11), T(2026, 3, 30, 12));
    CWfmTimeInterval out;
    EXPECT_FALSE(KwfmIntersectTimeInterval(a, b, out));
    EXPECT_TRUE(KwfmIntersectTimeInterval(a, b));
    EXPECT_EQ(a, CWfmTimeInterval(T(2026, 3, 30, 11), T(2026, 3, 30, 11)));

    CWfmDayInterval monday(KWFM_DAY_WEEKDAY, 1);
    monday.m_start = 480;
    monday.m_end = 1020;
    CWfmTimeInterval window, part;
    const CWfmTimeInterval overSunday(T(2026, 3, 29, 20), T(2026, 3, 30, 9));
    ASSERT_TRUE(KwfmDayIntervalIntersect(m_data, overSunday, monday, window, part, 1));
    EXPECT_EQ(window, CWfmTimeInterval(T(2026, 3, 30, 8), T(2026, 3, 30, 17)));
    EXPECT_EQ(part, CWfmTimeInterval(T(2026, 3, 30, 8), T(2026, 3, 30, 9)));
    EXPECT_FALSE(KwfmDayIntervalIntersect(m_data, overSunday, monday, 0));
    ASSERT_TRUE(KwfmDayIntervalIntersect(m_data, CWfmTimeInterval(T(2026, 3, 30, 17), T(2026, 3, 30, 18)), monday,
                                         window, part, 1));
    EXPECT_EQ(part, CWfmTimeInterval(T(2026, 3, 30, 17), T(2026, 3, 30, 17)));

    // A run of two days from Monday: the window on its first day.
    CWfmDayInterval run(CWfmConsecutiveDays(T(2026, 3, 30), 1).GetDayIdentifier());
    run.m_start = 480;
    run.m_end = 1020;
    ASSERT_TRUE(KwfmDayIntervalIntersect(m_data, CWfmTimeInterval(T(2026, 3, 30, 6), T(2026, 3, 30, 9)), run, window,
                                         part, 0));
    EXPECT_EQ(part, CWfmTimeInterval(T(2026, 3, 30, 8), T(2026, 3, 30, 9)));
}

TEST_F(WfmDayKeysTest, SpreadingIntervalValues)
{
    CArray<CWfmTimeIntervalValue> values;
    values.Add({CWfmTimeInterval(T(2026, 3, 30, 8), T(2026, 3, 30, 8, 30)), 10});
    values.Add({CWfmTimeInterval(T(2026, 3, 30, 8, 30), T(2026, 3, 30, 9)), 20});
    CWfmTimeInterval target(T(2026, 3, 30, 8, 15), T(2026, 3, 30, 8, 45));
    int pos = 0;
    EXPECT_DOUBLE_EQ(KwfmComputeIntervalValueWorkload(values, target, pos), 15.0);
    EXPECT_EQ(pos, 1);
    CArray<CWfmTimeIntervalValue> levels;
    levels.Add({values[0].m_interval, 4});
    levels.Add({values[1].m_interval, 6});
    pos = 0;
    EXPECT_DOUBLE_EQ(KwfmComputeIntervalValueStaffReq(levels, target, pos), 5.0);
    CWfmTimeInterval apart(T(2026, 3, 30, 12), T(2026, 3, 30, 13));
    pos = 0;
    EXPECT_EQ(KwfmComputeIntervalValueWorkload(values, apart, pos), -1.0);
    EXPECT_EQ(pos, 0);
    pos = -1;
    EXPECT_TRUE(ThrowsInvalidArg([&] { KwfmComputeIntervalValueWorkload(values, apart, pos); }));
}

}  // namespace
