// The working program and the schedule time grid, over daylight-saving days
// with the zone pinned.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmscheduletimedata.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

class WfmTimeGridTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST_F(WfmTimeGridTest, WorkingProgramWindowExceptionsAndForm)
{
    CWfmRTWorkingProgram p;
    EXPECT_TRUE(KwfmIsWorkingPeriod(m_data, p, T(2026, 3, 30, 12), 1));
    p.SetDailyTimeStart(480);
    EXPECT_FALSE(KwfmIsWorkingPeriod(m_data, p, T(2026, 3, 30, 7, 59), 1));
    EXPECT_TRUE(KwfmIsWorkingPeriod(m_data, p, T(2026, 3, 30, 8), 1));
    CWfmDayInterval monday(KWFM_DAY_WEEKDAY, 1);
    monday.m_start = 720;
    monday.m_end = 780;
    p.AddException(monday);
    EXPECT_FALSE(KwfmIsWorkingPeriod(m_data, p, T(2026, 3, 30, 12, 30), 1));
    EXPECT_TRUE(KwfmIsWorkingPeriod(m_data, p, T(2026, 3, 30, 12, 30), 0));

    p.SetDailyTimeStart(-5);
    p.SetDailyTimeEnd(2000);
    EXPECT_EQ(p.GetDailyTimeStart(), 0);
    EXPECT_EQ(p.GetDailyTimeEnd(), 1439);
    p.SetParamValue(5, CWfmParamValue{100, 479.9});
    EXPECT_EQ(p.GetDailyTimeStart(), 479);
    p.SetParamValue(1, CWfmParamValue{100, 10});
    EXPECT_EQ(p.GetDailyTimeStart(), 479);
    ExpectGolden(p, B().u8(0).i32(479).i32(1439).i32(1).u8(0).i32(720).i32(780).u8(1).i32(100).i32(1).i32(-1).i32(1),
                 [] { return CWfmRTWorkingProgram(); });
    CWfmRTWorkingProgram wide;
    Load(B().u8(0).i32(2000).i32(900).i32(0), [&](CArchive& ar) { wide.SerializeQor(ar); });
    EXPECT_EQ(wide.GetDailyTimeStart(), 2000);
    wide.Validate();
    EXPECT_EQ(wide.GetDailyTimeStart(), 900);

    CWfmRTWorkingAgents agents;
    agents.m_maxAgents = 25;
    agents.Validate(10);
    EXPECT_EQ(agents.m_maxAgents, 10);
    agents.Validate(-1);
    EXPECT_EQ(agents.m_maxAgents, 10);
}

TEST_F(WfmTimeGridTest, MorningPeriodWithSeparators)
{
    CWfmRTWorkingProgram program;
    program.SetDailyTimeStart(540);
    program.SetDailyTimeEnd(660);
    CWfmScheduleTimeData grid(30, program, 1);
    grid.InitTimeInterval(CWfmTimeInterval(T(2026, 3, 30, 8), T(2026, 3, 30, 12)), m_data);
    EXPECT_FALSE(grid.IsBasicConfig());
    ASSERT_EQ(grid.GetDaysCount(), 1);
    const CWfmWorkingIntervals& day = grid.GetWorkingIntervals(0);
    ASSERT_EQ(day.GetCount(), 6);
    EXPECT_FALSE(day.GetIntervalStartTime(0).IsValid());
    EXPECT_EQ(day.GetIntervalStartTime(1), T(2026, 3, 30, 9));
    EXPECT_EQ(day.GetIntervalStartTime(4), T(2026, 3, 30, 10, 30));
    EXPECT_FALSE(day.GetIntervalStartTime(5).IsValid());
    ASSERT_EQ(grid.GetWorkingTimeIntervals().GetSize(), 1);
    EXPECT_EQ(grid.GetWorkingTimeIntervals()[0], CWfmTimeInterval(T(2026, 3, 30, 9), T(2026, 3, 30, 11)));
    EXPECT_TRUE(grid.IsWorkingInterval(T(2026, 3, 30, 9, 30)));
    EXPECT_FALSE(grid.IsWorkingInterval(T(2026, 3, 30, 9, 40)));
    EXPECT_EQ(grid.MinutesToIntervalIdx(70, 1, 0), 2);
    EXPECT_EQ(grid.MinutesToIntervalIdx(70, 1, 1), 2);
    EXPECT_EQ(grid.MinutesToIntervalIdx(60, 1, 1), 1);
    EXPECT_EQ(grid.TimeToDuration(T(2026, 3, 30, 10, 30), 0), 120);
    EXPECT_EQ(grid.MinutesToTime(60, 0), T(2026, 3, 30, 9, 30));
    EXPECT_EQ(grid.MinutesToTime(60, 1), T(2026, 3, 30, 9, 30));
    EXPECT_FALSE(grid.MinutesToTime(0, 1).IsValid());
    EXPECT_EQ(grid.MinutesToIntervalIdx(5000, 1, 0), 6 + 10);
    // Landing on the trailing separator searches back to the last slot.
    EXPECT_EQ(grid.AddDuration(T(2026, 3, 30, 10, 30), 30, 0), T(2026, 3, 30, 10, 30));
    EXPECT_EQ(grid.GetNbConfigDays(), 1);

    // Slot numbers ignore the cut: from the period start and from midnight.
    EXPECT_EQ(grid.GetIntervalIdx(T(2026, 3, 30, 10, 30)), 5);
    EXPECT_EQ(grid.GetDaytimeIntervalIdx(T(2026, 3, 30, 10, 30)), 21);
    EXPECT_EQ(day.GetFirstWorkingIntervalTime(), T(2026, 3, 30, 9));
    EXPECT_EQ(day.GetLastWorkingIntervalTime(), T(2026, 3, 30, 10, 30));
    // A daily window cuts the runs; the output is added to, not replaced.
    CArray<CWfmTimeInterval> cut;
    cut.Add(CWfmTimeInterval());
    grid.GetWorkingTimeIntervals(cut, 570, 600);
    ASSERT_EQ(cut.GetSize(), 2);
    EXPECT_EQ(cut[1], CWfmTimeInterval(T(2026, 3, 30, 9, 30), T(2026, 3, 30, 10)));
    grid.GetWorkingTimeIntervals(cut, 720, 780);  // lunch: nothing works then
    EXPECT_EQ(cut.GetSize(), 2);
}

TEST_F(WfmTimeGridTest, DaylightSavingDaysHaveAnHourOfSlotsLessOrMore)
{
    CWfmScheduleTimeData grid(60);
    grid.InitTimeInterval(CWfmTimeInterval(T(2026, 3, 28), T(2026, 3, 31)), m_data);
    ASSERT_EQ(grid.GetDaysCount(), 3);
    EXPECT_EQ(grid.GetWorkingIntervals(0).GetCount(), 24);
    EXPECT_EQ(grid.GetWorkingIntervals(1).GetCount(), 23);
    EXPECT_EQ(grid.GetWorkingIntervals(2).GetCount(), 24);
    EXPECT_EQ(grid.GetWorkingIntervals(2).GetIntervalStartIdx(), 47);
    EXPECT_EQ(grid.GeTotalIntervalsCount(), 71);
    // 01:00 is followed by 03:00 on the short day.
    EXPECT_EQ(grid.GetWorkingIntervals(1).GetIntervalStartTime(2), T(2026, 3, 29, 3));
    // Slots of a day count elapsed time: 03:00 on the short day is slot 2.
    EXPECT_EQ(grid.GetDaytimeIntervalIdx(T(2026, 3, 29, 3)), 2);
    // All slots work: one run over the three days, one run per day.
    ASSERT_EQ(grid.GetWorkingTimeIntervals().GetSize(), 1);
    EXPECT_EQ(grid.GetWorkingTimeIntervals(T(2026, 3, 29)).GetSize(), 1);
    EXPECT_EQ(grid.GetWorkingTimeIntervals(T(2026, 3, 29))[0],
              CWfmTimeInterval(T(2026, 3, 29), T(2026, 3, 30)));
    EXPECT_EQ(grid.TimeToDayIndex(T(2026, 3, 30, 5)), 2);
    EXPECT_EQ(grid.GetTimeDayStart(1), T(2026, 3, 29));
    EXPECT_EQ(grid.TimeToDuration(T(2026, 3, 30), 0), 47 * 60);
    EXPECT_EQ(grid.MinutesToTime(47 * 60, 0), T(2026, 3, 30));

    CWfmScheduleTimeData autumn(30);
    autumn.InitTimeInterval(CWfmTimeInterval(T(2026, 10, 25), T(2026, 10, 26)), m_data);
    EXPECT_EQ(autumn.GetWorkingIntervals(0).GetCount(), 50);

    // Night windows cut from the runs.
    CArray<CWfmTimeInterval> nights;
    grid.GetWorkingTimeIntervals(nights, 1320, 360);
    ASSERT_GE(nights.GetSize(), 3);
    EXPECT_EQ(nights[0], CWfmTimeInterval(T(2026, 3, 28), T(2026, 3, 28, 6)));
    EXPECT_EQ(nights[1], CWfmTimeInterval(T(2026, 3, 28, 22), T(2026, 3, 29, 6)));
}

TEST_F(WfmTimeGridTest, ADayWithoutWorkingSlotsIsOneSeparatorThatEndsTheRuns)
{
    // Monday 16 to Friday 20 March, hourly slots, Wednesdays closed.
    CWfmRTWorkingProgram program;
    program.AddException(CWfmDayInterval(KWFM_DAY_WEEKDAY, 3));
    CWfmScheduleTimeData grid(60, program, 1);
    grid.InitTimeInterval(CWfmTimeInterval(T(2026, 3, 16), T(2026, 3, 20)), m_data);
    ASSERT_EQ(grid.GetDaysCount(), 4);
    const CWfmWorkingIntervals& wednesday = grid.GetWorkingIntervals(2);
    ASSERT_EQ(wednesday.GetCount(), 1);
    EXPECT_FALSE(wednesday.GetIntervalStartTime(0).IsValid());
    EXPECT_FALSE(wednesday.GetFirstWorkingIntervalTime().IsValid());
    EXPECT_EQ(wednesday.GetIntervalStartIdx(), 48);
    EXPECT_EQ(grid.GetWorkingIntervals(3).GetIntervalStartIdx(), 49);
    EXPECT_EQ(grid.GeTotalIntervalsCount(), 73);
    EXPECT_EQ(grid.DayIdxToDuration(3), 49 * 60);
    EXPECT_EQ(grid.DayIdxToDuration(4), -1);

    // Monday and Tuesday make one run over midnight but a run each by day.
    ASSERT_EQ(grid.GetWorkingTimeIntervals().GetSize(), 2);
    EXPECT_EQ(grid.GetWorkingTimeIntervals()[0], CWfmTimeInterval(T(2026, 3, 16), T(2026, 3, 18)));
    EXPECT_EQ(grid.GetWorkingTimeIntervals()[1], CWfmTimeInterval(T(2026, 3, 19), T(2026, 3, 20)));
    ASSERT_EQ(grid.GetWorkingTimeIntervals(T(2026, 3, 17)).GetSize(), 1);
    EXPECT_EQ(grid.GetWorkingTimeIntervals(T(2026, 3, 17))[0], CWfmTimeInterval(T(2026, 3, 17), T(2026, 3, 18)));
    EXPECT_EQ(grid.GetWorkingTimeIntervals(T(2026, 3, 18)).GetSize(), 0);
    EXPECT_EQ(grid.GetWorkingTimeIntervals(T(2026, 3, 17, 1)).GetSize(), 0);  // not a day start

    CWfmTimeInterval run;
    EXPECT_EQ(grid.GetWorkingInterval(T(2026, 3, 17, 12), run), 1);
    EXPECT_EQ(run, CWfmTimeInterval(T(2026, 3, 16), T(2026, 3, 18)));
    CWfmTimeInterval kept(T(2026, 1, 1), T(2026, 1, 2));
    EXPECT_EQ(grid.GetWorkingInterval(T(2026, 3, 18, 12), kept), 0);
    EXPECT_EQ(kept, CWfmTimeInterval(T(2026, 1, 1), T(2026, 1, 2)));

    // A step onto the closed day goes back to the last open slot before it;
    // a step back from Thursday onto it goes forward to Thursday's first.
    EXPECT_EQ(grid.AddDuration(T(2026, 3, 17, 23), 60, 0), T(2026, 3, 17, 23));
    EXPECT_EQ(grid.AddDuration(T(2026, 3, 19), -60, 0), T(2026, 3, 19));
    EXPECT_EQ(grid.MinutesToTime(48 * 60, 1), T(2026, 3, 18));  // the end of Tuesday's last slot

    // A grid with no open slot at all has nothing to step to.
    CWfmScheduleTimeData closed(60, program, 1);
    closed.InitTimeInterval(CWfmTimeInterval(T(2026, 3, 18), T(2026, 3, 19)), m_data);
    EXPECT_EQ(closed.GeTotalIntervalsCount(), 1);
    EXPECT_FALSE(closed.AddDuration(T(2026, 3, 18, 10), 30, 0).IsValid());
    EXPECT_EQ(closed.GetWorkingTimeIntervals().GetSize(), 0);
}

TEST_F(WfmTimeGridTest, BasicConfigurationAndEmptyLengths)
{
    CWfmScheduleTimeData basic(30);
    CWfmTimeInterval open;  // both ends unset; only the start is set
    open.m_start = T(2026, 3, 28);
    basic.InitTimeInterval(open, m_data);
    EXPECT_TRUE(basic.IsBasicConfig());
    EXPECT_EQ(basic.GetTimeStart(), T(2000, 1, 1));
    EXPECT_EQ(basic.GeTotalIntervalsCount(), 0);
    EXPECT_EQ(basic.TimeToDayIndex(T(2026, 3, 28)), -1);
    EXPECT_EQ(basic.MinutesToDayIndex(10, 1), -1);
    EXPECT_EQ(basic.GetTimeDayStart(3), T(2000, 1, 4));
    EXPECT_EQ(basic.GetIntervalIdx(T(2000, 1, 1, 1)), 2);

    CWfmScheduleTimeData none(0);
    const CWfmTimeInterval period(T(2026, 3, 28), T(2026, 3, 29));
    none.InitTimeInterval(period, m_data);
    EXPECT_EQ(none.GetTimeInterval(), period);
    EXPECT_EQ(none.GetDaysCount(), 0);

    CWfmScheduleTimeData week(60);
    week.InitTimeInterval(CWfmTimeInterval(T(2026, 3, 23), T(2026, 3, 29)), m_data);
    EXPECT_EQ(week.GetDaysCount(), 6);
    EXPECT_EQ(week.GetNbConfigDays(), 7);
}

}  // namespace
