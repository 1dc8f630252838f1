// Forecast holidays, campaigns and local peaks: the yearly day rules, the
// explicit intervals, holiday windows over the turn of the year (TZ pinned),
// factors that keep their calendar days, and the archive forms by hand.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmforecastdays.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class WfmForecastDaysTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;

    void Holiday(int id, int type, const CQorTime& a, const CQorTime& b, int enabled = TRUE)
    {
        if (!m_data.GetLegalHolidays())
            m_data.SetLegalHolidays(new CLegalHolidaysArray);
        CLegalHolidayPeriod p;
        p.SetStartDate(a);
        p.SetEndDate(b);
        intrusive_ptr<CLegalHoliday> h(new CLegalHoliday(id));
        h->SetLHType(type);
        h->SetIsEnabled(enabled);
        h->AddPeriod(p);
        m_data.GetLegalHolidays()->Add(h);
    }
};

TEST_F(WfmForecastDaysTest, DayRules)
{
    using R = CWfmForecastCampaignDays;
    EXPECT_EQ(R::GetTimeStart(2026, 100, 2, 30, 1, 0), T(2026, 3, 2));  // rolls over into March
    // June 2026 begins on a Monday (weekday 2).
    EXPECT_EQ(R::GetTimeStart(2026, 102, 6, 1, 2, 0), T(2026, 6, 1));
    EXPECT_EQ(R::GetTimeStart(2026, 102, 6, 1, 2, 1), T(2026, 6, 8));
    // Last Friday (6) of November 2026 is the 27th; offset 1 the 20th.
    EXPECT_EQ(R::GetTimeStart(2026, 103, 11, 1, 6, 0), T(2026, 11, 27));
    EXPECT_EQ(R::GetTimeStart(2026, 103, 11, 1, 6, 1), T(2026, 11, 20));
    EXPECT_FALSE(R::GetTimeStart(2026, 101, 11, 1, 6, 0).IsValid());

    R every;
    every.m_type = 101;
    every.m_month = 3;
    every.m_weekday = 2;
    CWfmTimeInterval out;
    EXPECT_TRUE(every.IsTimeInInterval(T(2026, 3, 30, 15), &out));
    EXPECT_EQ(out, CWfmTimeInterval(T(2026, 3, 30, 15), T(2026, 3, 30, 15)));
    EXPECT_FALSE(every.IsTimeInInterval(T(2026, 3, 31, 15)));

    R black;
    black.m_type = 103;
    black.m_month = 11;
    black.m_weekday = 6;
    black.m_weekOffset = 0;
    black.m_days = 2;
    EXPECT_TRUE(black.IsTimeInInterval(T(2026, 11, 28, 23), &out));
    EXPECT_EQ(out, CWfmTimeInterval(T(2026, 11, 27), T(2026, 11, 29)));
    EXPECT_FALSE(black.IsTimeInInterval(T(2026, 11, 29)));
    black.m_days = 0;
    EXPECT_FALSE(black.IsTimeInInterval(T(2026, 11, 27)));
    ExpectGolden(black, B().u8(0).i32(103).i32(11).i32(1).i32(6).i32(0).i32(0), [] { return R(); });
}

TEST_F(WfmForecastDaysTest, CampaignIntervals)
{
    CWfmForecastCampaign c(4);
    c.m_intervals.Add(CWfmTimeInterval(T(2026, 5, 1), T(2026, 5, 3)));
    c.m_intervals.Add(CWfmTimeInterval(T(2026, 6, 1), T(2026, 6, 5)));
    CWfmTimeInterval out;
    EXPECT_TRUE(c.CheckCampaignDay(T(2026, 5, 3), &out));  // the end is covered
    EXPECT_EQ(out.m_start, T(2026, 5, 1));
    EXPECT_FALSE(c.CheckCampaignDay(T(2026, 5, 3, 0, 0, 1)));
    CWfmForecastCampaign copy(c);
    EXPECT_TRUE(copy == c);
    CWfmForecastCampaign swapped(4);
    swapped.m_intervals.Add(c.m_intervals[1]);
    swapped.m_intervals.Add(c.m_intervals[0]);
    EXPECT_TRUE(swapped == c);
    EXPECT_TRUE(c.ValidateTimeIntervals(T(2026, 5, 3)));
    EXPECT_EQ(c.m_intervals.GetSize(), 1);
    EXPECT_FALSE(c.ValidateTimeIntervals(T(2026, 5, 3)));

    c.SetCampaignName(L"X");
    c.m_factors.SetComputedFactor(0, 1.5);
    const Bytes golden = B().u8(0).i32(1).u8(0).time(T(2026, 6, 1)).time(T(2026, 6, 5))
                             .u8(0).i32(-1).i32(1).i32(1).i32(1).i32(1).i32(1)
                             .u8(0).i32(1).i32(0).u8(0).f64(0.0).f64(1.5)
                             .str(u"X").i32(4).i32(1);
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = c.SerializeQor(ar); }), golden);
    CWfmForecastCampaign back;
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_TRUE(back == c);
    ExpectTruncationsFail(golden, [] { return CWfmForecastCampaign(); });
}

TEST_F(WfmForecastDaysTest, HolidayWindows)
{
    Holiday(1, KWFM_HOLIDAY_YEARLY, T(2020, 12, 30), T(2021, 1, 2));
    Holiday(2, KWFM_HOLIDAY_FIXED, T(2026, 4, 3), T(2026, 4, 6));
    Holiday(3, KWFM_HOLIDAY_FIXED, T(2026, 4, 3), T(2026, 4, 6), FALSE);
    CWfmForecastHoliday newYear(1, 0);
    newYear.SetDaysBefore(1);
    CWfmTimeInterval out;
    EXPECT_TRUE(newYear.CheckHolidayDay(T(2027, 1, 1, 9), m_data, &out));
    EXPECT_EQ(out, CWfmTimeInterval(T(2026, 12, 29), T(2027, 1, 3)));
    EXPECT_TRUE(newYear.CheckHolidayDay(T(2026, 12, 31, 9), m_data, &out));
    EXPECT_EQ(out, CWfmTimeInterval(T(2026, 12, 29), T(2027, 1, 3)));
    EXPECT_FALSE(newYear.CheckHolidayDay(T(2026, 6, 15), m_data));

    CWfmForecastHoliday easter(2, 0);
    EXPECT_TRUE(easter.CheckHolidayDay(T(2026, 4, 6, 12), m_data));
    EXPECT_FALSE(easter.CheckHolidayDay(T(2026, 4, 7), m_data));
    EXPECT_FALSE(CWfmForecastHoliday(3, 0).CheckHolidayDay(T(2026, 4, 4), m_data));
    EXPECT_FALSE(CWfmForecastHoliday(9, 0).CheckHolidayDay(T(2026, 4, 4), m_data));

    CWfmForecastHoliday h(2, 0);
    h.SetDaysBefore(2);
    h.m_factors.SetComputedFactor(0, 1.1);
    h.SetDaysBefore(-1);
    EXPECT_EQ(h.GetDaysBefore(), 2);
    h.SetDaysBefore(3);
    EXPECT_EQ(h.m_factors.GetFactor(1).m_predicted, 1.1);
    const Bytes golden = B().u8(0).u8(0).i32(1).i32(1).u8(0).f64(0.0).f64(1.1).i32(2).i32(0).i32(3).i32(0).i32(1);
    ExpectGolden(h, golden, [] { return CWfmForecastHoliday(); });

    CWfmForecastLocalPeak peak(T(2026, 3, 30), 0), later(T(2026, 3, 31), 0);
    EXPECT_TRUE(later > peak);
    EXPECT_FALSE(peak > later);
    ExpectGolden(peak, B().u8(0).time(T(2026, 3, 30)).i32(0).i32(1), [] { return CWfmForecastLocalPeak(); });
}

}  // namespace
