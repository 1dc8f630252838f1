// An agent's shift statistics and the candidate-shift provider: which days
// a candidate adds (period, target window, named target days, days already
// counted, a part past midnight), which day parts carry minutes, and a
// generated schedule found by any time of its day.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "staffcalc/staffing/agentstatistics.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

using Part = CWfmAgentShiftWorktime::CWfmAgentDayWorktime;

CQorTime Day(int day, int hour = 0) { return CQorTime(2026, 3, day, hour, 0, 0); }

// A shift from `day` at `startHour` for `hours`, split at midnight.
CWfmAgentShiftWorktime Worktime(int day, int startHour, int hours)
{
    CWfmAgentShiftWorktime w;
    const int first = std::min(hours, 24 - startHour);
    w.m_startDay.m_day = Day(day);
    w.m_startDay.m_minutes = first * 60;
    w.m_startDay.m_interval =
        CWfmTimeInterval(Day(day, startHour), startHour + first == 24 ? Day(day + 1) : Day(day, startHour + first));
    if (hours > first) {
        w.m_endDay.m_day = Day(day + 1);
        w.m_endDay.m_minutes = (hours - first) * 60;
        w.m_endDay.m_interval = CWfmTimeInterval(Day(day + 1), Day(day + 1, hours - first));
    }
    return w;
}

struct Seen
{
    int days = 0;
    std::vector<CQorTime> parts;
};

void CountDay(ULONG_PTR data) { ++reinterpret_cast<Seen*>(data)->days; }
void CountPart(const Part& part, ULONG_PTR data) { reinterpret_cast<Seen*>(data)->parts.push_back(part.m_day); }

class AgentStatisticsTest : public ::testing::Test
{
protected:
    AgentStatisticsTest()
        : m_generator(new CWfmAgentStatisticsGenerator(m_data, m_info, nullptr)),
          // 2026-03-02 (Monday) to 2026-03-08 (Sunday), given at odd hours.
          m_stats(new CWfmAgentShiftStatistics(CWfmTimeInterval(Day(2, 9), Day(8, 17)), 7, m_generator))
    {
    }

    Seen Scan(const CWfmAgentShiftWorktime& w, const CWfmDayIdentifierArray& targets = {})
    {
        CWfmAgentStatShiftDataProvider provider(w);
        Seen seen;
        provider.ScanAllocatedDays(CountDay, *m_stats, targets, reinterpret_cast<ULONG_PTR>(&seen));
        provider.ScanAllocatedWorktimes(CountPart, *m_stats, targets, reinterpret_cast<ULONG_PTR>(&seen));
        return seen;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
    CStaffingRuntimeInfo m_info;
    intrusive_ptr<CWfmAgentStatisticsGenerator> m_generator;
    intrusive_ptr<CWfmAgentShiftStatistics> m_stats;
};

TEST_F(AgentStatisticsTest, WorktimeEndDayAndMinutesUpToATime)
{
    struct Row
    {
        const char* name;
        CWfmAgentShiftWorktime worktime;
        int validEnd;
        int total;
    };
    CWfmAgentShiftWorktime sameDay = Worktime(3, 8, 8);
    sameDay.m_endDay = sameDay.m_startDay;  // an end part on the start's own day
    CWfmAgentShiftWorktime noMinutes = Worktime(3, 22, 4);
    noMinutes.m_endDay.m_minutes = 0;
    const Row rows[] = {
        {"day shift", Worktime(3, 8, 8), 0, 480},
        {"night shift", Worktime(3, 22, 8), 1, 480},
        {"end part on the start day", sameDay, 0, 960},
        {"end part without minutes", noMinutes, 0, 120},
        {"empty", CWfmAgentShiftWorktime(), 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.worktime.IsValidEndDay(), r.validEnd);
        EXPECT_EQ(r.worktime.GetWorktime(), r.total);
    }
    const CWfmAgentShiftWorktime night = Worktime(3, 22, 8);
    EXPECT_EQ(night.GetWorktime(Day(3, 23)), 120);
    EXPECT_EQ(night.GetWorktime(Day(4)), 480);
    CWfmAgentShiftWorktime emptied = night;
    emptied.SetEmpty();
    EXPECT_FALSE(emptied.m_startDay.m_day.IsValid());
    EXPECT_EQ(emptied.GetWorktime(Day(9)), 0);
}

TEST_F(AgentStatisticsTest, StatisticsHoldWholeDaysAndReleaseTheirGenerator)
{
    EXPECT_EQ(m_stats->GetStatisticsInterval().m_start, Day(2));
    EXPECT_EQ(m_stats->GetStatisticsInterval().m_end, Day(8));
    EXPECT_FALSE(m_stats->GetTargetWindow().IsValid());
    EXPECT_EQ(m_stats->GetAgentID(), 7);

    m_stats->GetWorkedDays().SetAt(Day(3).GetTime(), 0);  // a worked day may hold 0 minutes
    m_stats->GetTimeOffDays().SetAt(Day(5).GetTime(), 480);
    EXPECT_EQ(m_stats->IsAllocatedDay(Day(3, 13)), 1);
    EXPECT_EQ(m_stats->IsAllocatedDay(Day(5)), 1);
    EXPECT_EQ(m_stats->IsAllocatedDay(Day(4)), 0);
    EXPECT_EQ(m_stats->IsAllocatedDay(CQorTime()), 0);

    const LONG before = m_generator->GetRefCount();
    m_stats.reset();
    EXPECT_EQ(m_generator->GetRefCount(), before - 1);
}

TEST_F(AgentStatisticsTest, CandidateShiftCountsAndAllocatedDays)
{
    const CWfmAgentStatShiftDataProvider night(Worktime(3, 22, 8));
    EXPECT_EQ(night.GetShiftsCount(), 1);
    EXPECT_EQ(night.IsAllocatedDay(Day(3)), 1);
    EXPECT_EQ(night.IsAllocatedDay(Day(4)), 1);
    EXPECT_EQ(night.IsAllocatedDay(Day(5)), 0);

    const CWfmAgentStatShiftDataProvider none{CWfmAgentShiftWorktime()};
    EXPECT_EQ(none.GetShiftsCount(), 0);
    // Unused parts hold the invalid time; asking for it must not match them.
    EXPECT_EQ(none.IsAllocatedDay(GetINVALID_TIME()), 0);

    CWfmAgentStatShiftDataProvider copy(none);
    copy = night;
    EXPECT_EQ(copy.GetWorktime().GetWorktime(), 480);
}

TEST_F(AgentStatisticsTest, ScansCountTargetDaysTheStatisticsDoNotHold)
{
    CWfmDayIdentifierArray weekend;
    weekend.Add(CWfmDayIdentifier(KWFM_DAY_WEEKDAY, 6));  // Saturday
    weekend.Add(CWfmDayIdentifier(KWFM_DAY_WEEKDAY, 0));  // Sunday
    struct Row
    {
        const char* name;
        CWfmAgentShiftWorktime worktime;
        bool weekendOnly;
        int days;
        std::vector<CQorTime> parts;
    };
    const Row rows[] = {
        {"day shift inside the period", Worktime(4, 8, 8), false, 1, {Day(4)}},
        {"night shift adds both days", Worktime(5, 22, 8), false, 2, {Day(5), Day(6)}},
        {"worked day is not added again", Worktime(3, 8, 8), false, 0, {Day(3)}},
        {"night into a worked day adds the first", Worktime(2, 22, 8), false, 1, {Day(2), Day(3)}},
        {"part after the period", Worktime(8, 22, 8), false, 1, {Day(8)}},
        {"before the period", Worktime(1, 8, 8), false, 0, {}},
        {"Friday night into Saturday, weekend only", Worktime(6, 22, 8), true, 1, {Day(7)}},
        {"Tuesday, weekend only", Worktime(4, 8, 8), true, 0, {}},
        {"no shift", CWfmAgentShiftWorktime(), false, 0, {}},
    };
    m_stats->GetWorkedDays().SetAt(Day(3).GetTime(), 480);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Seen seen = Scan(r.worktime, r.weekendOnly ? weekend : CWfmDayIdentifierArray());
        EXPECT_EQ(seen.days, r.days);
        EXPECT_EQ(seen.parts, r.parts);
    }
}

TEST_F(AgentStatisticsTest, ScansHonourTheTargetWindowAndNeedACalendarForNamedDays)
{
    m_stats->SetTargetWindow(CWfmTimeInterval(Day(5), Day(5)));
    EXPECT_EQ(Scan(Worktime(4, 22, 8)).parts, std::vector<CQorTime>{Day(5)});
    m_stats->SetTargetWindow(CWfmTimeInterval());

    // Statistics without a generator: every day when no days are named,
    // none when they are.
    CWfmAgentShiftStatistics alone(CWfmTimeInterval(Day(2), Day(8)), 7, nullptr);
    CWfmDayIdentifierArray tuesday;
    tuesday.Add(CWfmDayIdentifier(KWFM_DAY_WEEKDAY, 2));
    CWfmAgentStatShiftDataProvider provider(Worktime(3, 8, 8));
    Seen seen;
    provider.ScanAllocatedDays(CountDay, alone, {}, reinterpret_cast<ULONG_PTR>(&seen));
    provider.ScanAllocatedDays(CountDay, alone, tuesday, reinterpret_cast<ULONG_PTR>(&seen));
    EXPECT_EQ(seen.days, 1);
    // With the calendar, Tuesday 3 March is a Tuesday.
    EXPECT_EQ(Scan(Worktime(3, 8, 8), tuesday).days, 1);
    // A missing callback is no fault.
    provider.ScanAllocatedDays(nullptr, *m_stats, {}, 0);
    provider.ScanAllocatedWorktimes(nullptr, *m_stats, {}, 0);
}

TEST(RuntimeShiftsTest, ShiftsGoToTheDayTheyStartOn)
{
    PinnedZone zone("Europe/Berlin");
    CWfmRuntimeShifts shifts;
    EXPECT_FALSE(shifts.Add(nullptr));
    intrusive_ptr<CStaffingShiftData> night(new CStaffingShiftData(1));
    night->SetShiftInterval(Day(3, 22), Day(4, 6));
    intrusive_ptr<CStaffingShiftData> early(new CStaffingShiftData(2));
    early->SetShiftInterval(Day(3, 6), Day(3, 14));
    EXPECT_TRUE(shifts.Add(night));
    EXPECT_TRUE(shifts.Add(early));

    const auto day = shifts.Lookup(Day(3, 12));
    ASSERT_TRUE(day);
    ASSERT_EQ(day->GetShiftsData().size(), 2u);
    EXPECT_EQ(day->GetShiftsData()[0], night);
    EXPECT_EQ(day->GetShiftsData()[1], early);
    EXPECT_FALSE(shifts.Lookup(Day(4, 1)));
    EXPECT_FALSE(shifts.Lookup(CQorTime()));
    EXPECT_EQ(shifts.GetDays().size(), 1u);
}

}  // namespace
