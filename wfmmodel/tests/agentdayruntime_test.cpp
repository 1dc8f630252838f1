// An agent's day as it runs: interval activities in time order, schedule
// exceptions (owner, descriptions, which apply at a time, both archive
// versions), and the per-day collections of all agents with the store's
// cache operations.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/planning/wfmagentdayruntime.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CQorTime T(int d, int h, int m = 0)
{
    return CQorTime(2026, 3, d, h, m, 0);
}

CWfmTimeInterval I(const CQorTime& a, const CQorTime& b)
{
    return CWfmTimeInterval(a, b);
}

class AgentDayRuntimeTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
};

TEST_F(AgentDayRuntimeTest, ActivitiesKeepTimeOrder)
{
    CWfmAgentDayActivities day;
    day.AddIntervalActivity(I(T(2, 8), T(2, 9)), 1, 300);
    day.AddIntervalActivity(I(T(2, 8), T(2, 9)), 1, 600);  // larger duration first
    day.AddIntervalActivity(I(T(2, 8), T(2, 10)), 2, -1);  // longer interval first
    day.AddIntervalActivity(I(T(2, 7), T(2, 7, 30)), 3, -1);
    day.AddIntervalActivity(I(T(2, 8), T(2, 9)), 1, 300);  // equal: kept out
    const auto& a = day.GetIntervalActivities();
    ASSERT_EQ(a.GetCount(), 4);
    EXPECT_EQ(a[0].m_activity, 3);
    EXPECT_EQ(a[1].m_activity, 2);
    EXPECT_EQ(a[2].m_duration, 600);
    EXPECT_EQ(a[3].m_duration, 300);
    EXPECT_EQ(a[0].GetDuration(), 1800);
    EXPECT_EQ(a[3].GetDuration(), 300);

    const CWfmTimeInterval covered = day.ComputeCoveredInterval();
    EXPECT_EQ(covered.m_start, T(2, 7));
    EXPECT_EQ(covered.m_end, T(2, 10));
    EXPECT_FALSE(CWfmAgentDayActivities().ComputeCoveredInterval().m_start.IsValid());

    // Read back in the stored order.
    CWfmAgentDayActivities back;
    Load(Store([&](CArchive& ar) { day.SerializeQor(ar); }), [&](CArchive& ar) { back.SerializeQor(ar); });
    ASSERT_EQ(back.GetIntervalActivities().GetCount(), 4);
    EXPECT_TRUE(back.GetIntervalActivities()[2] == a[2]);
}

TEST_F(AgentDayRuntimeTest, ExceptionsOwnersDescriptionsAndForms)
{
    CWfmAgRuntimeSchedException interval(I(T(2, 8), T(2, 9)));
    interval.SetChangeSourceID(5);
    interval.SetChangeSourceID(7);
    EXPECT_EQ(interval.GetOwnerID(), 5);
    EXPECT_EQ(interval.GetChangeSourceID(), 7);
    EXPECT_EQ(CStringA(interval.GetDescription(FALSE)), "Time Interval [ 08:00 - 09:00 ]");
    EXPECT_EQ(CStringA(CWfmAgRuntimeSchedException(T(2, 0)).GetDescription(FALSE)), "Full Day");
    const CWfmAgRuntimeSchedException overtime(2, T(2, 0));
    EXPECT_EQ(CStringA(overtime.GetDescription(FALSE)), "Schedule Deviation: Overtime");
    EXPECT_EQ(CStringA(overtime.GetDescription(TRUE)), "02-March-2026, Schedule Deviation: Overtime");

    // Version 1 carries the owner; version 0 leaves it at -1.
    interval.m_comments = L"doctor";
    B v0;
    v0.u8(0).bytes(Store([&](CArchive& ar) { I(T(2, 8), T(2, 9)).SerializeQor(ar); }));
    v0.i32(4).i32(7).time(GetINVALID_TIME()).str(u"doctor").i32(-1).i32(1).i32(0);
    interval.SetExceptionID(4);
    interval.SetChangeTime(GetINVALID_TIME());
    B v1;
    v1.u8(1).bytes(Bytes(v0.get().begin() + 1, v0.get().end())).i32(5);
    ExpectGolden(interval, v1, [] { return CWfmAgRuntimeSchedException(-1); });
    CWfmAgRuntimeSchedException old(-1);
    CQorError err;
    Load(v0, [&](CArchive& ar) { err = old.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(old.GetOwnerID(), -1);
    EXPECT_TRUE(old == interval);
}

TEST_F(AgentDayRuntimeTest, WhichExceptionsApplyAtATime)
{
    CWfmAgRuntimeDaySchedExceptions day;
    intrusive_ptr<CWfmAgRuntimeSchedException> window(new CWfmAgRuntimeSchedException(I(T(2, 8), T(2, 9))));
    intrusive_ptr<CWfmAgRuntimeSchedException> overtime(new CWfmAgRuntimeSchedException(2, T(2, 0)));
    intrusive_ptr<CWfmAgRuntimeSchedException> full(new CWfmAgRuntimeSchedException(T(2, 0)));
    window->SetExceptionID(1);
    overtime->SetExceptionID(2);
    full->SetExceptionID(3);
    day.AddSchedException(window);
    day.AddSchedException(overtime);
    day.AddSchedException(full);
    day.AddSchedException(nullptr);
    const struct {
        CQorTime t;
        int deviation;
        int count;
    } rows[] = {
        {T(2, 8), 2, 3},   // the window at its start, the overtime, the day
        {T(2, 9), 2, 2},   // not at the window's end
        {T(2, 12), 0, 1},  // another deviation: only the day
        {T(3, 8), 2, 0},   // the next day: nothing
    };
    for (const auto& row : rows) {
        CArray<CWfmAgRuntimeDaySchedExceptions::Ptr> out;
        day.GetIntervalExceptions(row.t, row.deviation, out);
        EXPECT_EQ(out.GetSize(), row.count) << row.t.GetDay() << " " << row.t.GetHour();
    }

    // A deep copy in another order compares equal, also with other ids.
    CWfmAgRuntimeDaySchedExceptions copy;
    copy.CopyExceptions(day);
    EXPECT_NE(copy.GetException(1), window);
    copy.RemoveException(1)->SetExceptionID(9);
    copy.AddSchedException(new CWfmAgRuntimeSchedException(*window));
    copy.GetException(1)->SetExceptionID(8);
    EXPECT_TRUE(copy == day);
    EXPECT_FALSE(copy.GetException(1));
    EXPECT_FALSE(copy.RemoveException(1));
}

TEST_F(AgentDayRuntimeTest, DailyCollectionsAndTheStoreCache)
{
    CWfmDailyAgRuntimeCollection cache;
    cache.AddDayData(T(1, 0), new CWfmAgentListDayRuntimeData());
    cache.AddDayData(T(2, 0), new CWfmAgentListDayRuntimeData());
    EXPECT_TRUE(cache.IsDataAvailable(I(T(1, 10), T(3, 9))));
    EXPECT_FALSE(cache.IsDataAvailable(I(T(1, 10), T(3, 11))));
    EXPECT_TRUE(cache.IsDataAvailable(I(GetINVALID_TIME(), T(9, 0))));
    EXPECT_TRUE(cache.IsDataAvailable(I(T(5, 10), T(5, 10))));

    intrusive_ptr<CWfmDailyAgRuntimeCollection> other(new CWfmDailyAgRuntimeCollection());
    intrusive_ptr<CWfmAgentListDayRuntimeData> second(new CWfmAgentListDayRuntimeData());
    other->AddDayData(T(2, 0), second);
    other->AddDayData(T(4, 0), new CWfmAgentListDayRuntimeData());
    EXPECT_FALSE(cache.MergeData(nullptr));
    EXPECT_TRUE(cache.MergeData(other));
    EXPECT_EQ(cache.GetDays().size(), 3u);
    EXPECT_EQ(cache.GetDayData(T(2, 0)), second);

    cache.ClearDaysData(I(T(2, 10), T(3, 9)));
    EXPECT_FALSE(cache.GetDayData(T(2, 0)));
    EXPECT_TRUE(cache.GetDayData(T(4, 0)));
    cache.ClearDaysData(I(T(2, 10), GetINVALID_TIME()));
    EXPECT_TRUE(cache.GetDays().empty());

    // A day's data with empty members reads back with two empty collections;
    // a failed read keeps what it held.
    CWfmAgentListDayRuntimeData empty;
    const Bytes bytes = Store([&](CArchive& ar) { empty.SerializeQor(ar); });
    CWfmAgentListDayRuntimeData back;
    CQorError err;
    Load(bytes, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_TRUE(back.m_activities && back.m_exceptions);
    const auto held = back.m_activities;
    Load(Bytes(bytes.begin(), bytes.end() - 1), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(back.m_activities, held);

    // Exceptions by day and agent, made on demand.
    TestContainer data;
    data.SetAgentScheduleExceptions(new CWfmDailyAgentListExceptions());
    auto exceptions = data.GetAgentScheduleExceptions();
    intrusive_ptr<CWfmAgRuntimeSchedException> e(new CWfmAgRuntimeSchedException(I(T(6, 8), T(6, 9))));
    e->SetExceptionID(3);
    EXPECT_FALSE(exceptions->AddSchedException(-1, e));
    EXPECT_FALSE(exceptions->AddSchedException(4, nullptr));
    EXPECT_FALSE(exceptions->AddSchedException(4, new CWfmAgRuntimeSchedException(I(GetINVALID_TIME(), T(6, 9)))));
    EXPECT_TRUE(exceptions->GetDays().empty());
    EXPECT_FALSE(exceptions->GetAgentScheduleExceptions(4, T(6, 0), FALSE));
    EXPECT_TRUE(exceptions->GetDays().empty());
    EXPECT_TRUE(exceptions->AddSchedException(4, e));
    EXPECT_EQ(exceptions->GetScheduleExeception(4, T(6, 12), 3), e);
    EXPECT_FALSE(exceptions->GetScheduleExeception(5, T(6, 12), 3));
}

TEST_F(AgentDayRuntimeTest, DayAndCollectionFormsByHand)
{
    const auto interval = [](const CQorTime& a, const CQorTime& b) { return B().u8(0).time(a).time(b).get(); };
    const auto activity = [&](const CQorTime& a, const CQorTime& b, int id, int duration) {
        return B().u8(0).bytes(interval(a, b)).i32(id).i32(duration).get();
    };
    ExpectGolden(CWfmAgentIntervalActivity(I(T(2, 8), T(2, 9)), 4, 120), activity(T(2, 8), T(2, 9), 4, 120),
                 [] { return CWfmAgentIntervalActivity(); });

    CWfmAgentDayActivities day;
    day.AddIntervalActivity(I(T(2, 9), T(2, 10)), 2, -1);
    day.AddIntervalActivity(I(T(2, 8), T(2, 9)), 1, -1);
    const Bytes dayBytes =
        B().u8(0).i32(2).bytes(activity(T(2, 8), T(2, 9), 1, -1)).bytes(activity(T(2, 9), T(2, 10), 2, -1));
    ExpectGolden(day, dayBytes, [] { return CWfmAgentDayActivities(); });
    ExpectTruncationsFail(dayBytes, [] { return CWfmAgentDayActivities(); });

    // A reader keeps the stored order; an entry of an unknown version stops it.
    CWfmAgentDayActivities back;
    CQorError err;
    Load(B().u8(0).i32(2).bytes(activity(T(2, 9), T(2, 10), 2, -1)).bytes(activity(T(2, 8), T(2, 9), 1, -1)),
         [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(back.GetIntervalActivities()[0].m_activity, 2);
    Load(B().u8(0).i32(2).bytes(activity(T(2, 8), T(2, 9), 1, -1)).u8(3).bytes(interval(T(2, 9), T(2, 10))),
         [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 3");

    // An agent's exceptions of a day, the day of all agents, and the days.
    intrusive_ptr<CWfmAgRuntimeSchedException> full(new CWfmAgRuntimeSchedException(T(2, 0)));
    full->SetExceptionID(6);
    full->SetChangeSourceID(11);
    full->SetChangeTime(T(1, 17));
    const Bytes fullBytes = B().u8(1)
                                .bytes(interval(T(2, 0), T(2, 0)))
                                .i32(6).i32(11).time(T(1, 17)).str(u"")
                                .i32(-1).i32(3).i32(0).i32(11);
    CWfmAgRuntimeDaySchedExceptions agentDay;
    agentDay.AddSchedException(full);
    const Bytes agentDayBytes = B().u8(0).i32(1).bytes(fullBytes);
    ExpectGolden(agentDay, agentDayBytes, [] { return CWfmAgRuntimeDaySchedExceptions(); });
    ExpectTruncationsFail(agentDayBytes, [] { return CWfmAgRuntimeDaySchedExceptions(); });

    CWfmAgentListDayRuntimeData runtime;
    runtime.m_activities = new CWfmAgentListDayRuntimeData::Activities();
    runtime.m_activities->SetAgentData(30, new CWfmAgentDayActivities(day));
    runtime.m_exceptions = new CWfmAgentListDayRuntimeData::Exceptions();
    runtime.m_exceptions->SetAgentData(30, new CWfmAgRuntimeDaySchedExceptions(agentDay));
    const Bytes runtimeBytes = B()
                                   .u8(0)
                                   .u8(0).i32(1).i32(30).bytes(dayBytes)
                                   .u8(0).i32(1).i32(30).bytes(agentDayBytes);
    ExpectGolden(runtime, runtimeBytes, [] { return CWfmAgentListDayRuntimeData(); });

    // Days go by their local date, YYYYMMDD, in ascending order.
    CWfmDailyAgentListExceptions exceptions;
    ASSERT_TRUE(exceptions.AddSchedException(30, full));
    intrusive_ptr<CWfmAgRuntimeSchedException> earlier(new CWfmAgRuntimeSchedException(*full));
    earlier->SetExceptionData(T(1, 0));
    ASSERT_TRUE(exceptions.AddSchedException(30, earlier));
    const Bytes earlierBytes = B().u8(1)
                                   .bytes(interval(T(1, 0), T(1, 0)))
                                   .i32(6).i32(11).time(T(1, 17)).str(u"")
                                   .i32(-1).i32(3).i32(0).i32(11);
    const Bytes daysBytes = B()
                                .u8(0).i32(2)
                                .i32(20260301).u8(0).i32(1).i32(30).u8(0).i32(1).bytes(earlierBytes)
                                .i32(20260302).u8(0).i32(1).i32(30).bytes(agentDayBytes);
    EXPECT_EQ(Store([&](CArchive& ar) { exceptions.SerializeQor(ar); }), daysBytes);
    CWfmDailyAgentListExceptions read;
    std::size_t consumed = 0;
    Load(daysBytes, [&](CArchive& ar) { err = read.SerializeQor(ar); }, &consumed);
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, daysBytes.size());
    ASSERT_TRUE(read.GetScheduleExeception(30, T(1, 12), 6));
    EXPECT_TRUE(*read.GetScheduleExeception(30, T(1, 12), 6) == *earlier);
    EXPECT_EQ(Store([&](CArchive& ar) { read.SerializeQor(ar); }), daysBytes);
}

}  // namespace
