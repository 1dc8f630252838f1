// The staffing plan's records: a shift's form with and without agents
// (golden bytes), both versions of an agent's activities, which copies
// share and which own their parts, runs of equal activities, and a day's
// two copies moved whole.
#include <gtest/gtest.h>

#include "staffcalc/staffing/staffingshifts.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

B& ShiftPart(B& b, int type, const CQorTime& start, const CQorTime& end)
{
    return b.u8(0).i32(type).time(start).time(end);
}

TEST(StaffingShiftsTest, ShiftFormsWithAndWithoutAgents)
{
    PinnedZone zone("Europe/Berlin");
    const CQorTime start(2026, 3, 2, 22, 0, 0), end(2026, 3, 3, 6, 0, 0);
    CStaffingShiftData shift(4);
    shift.SetShiftInterval(start, end);
    shift.SetScheduleShiftID(77);
    B without;
    ShiftPart(without, 4, start, end).u8(0).i32(77).i32(-1).i32(0).i32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { shift.SerializeQor(ar); }), without.get());

    shift.SetAgentActivity(12, 1, 0);
    shift.SetAgentActivity(12, 2, 2);
    const Bytes event = Store([&](CArchive& ar) {
        shift.GetAllocatedAgentsData()->GetAgentActivities(12)->m_allocationEvent->SerializeQor(ar);
    });
    B with;
    ShiftPart(with, 4, start, end).u8(0).i32(77).i32(-1).i32(0).i32(1);
    with.u8(0).i32(1).i32(12).u8(1).i32(-1).str(u"").i32(3).i32(-1).i32(1).i32(-1).i32(-1).i32(-1).i32(2);
    with.bytes(event).i32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { shift.SerializeQor(ar); }), with.get());

    CStaffingShiftData read;
    read.AllocateAgent(5);
    CQorError err;
    Load(with, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(read.GetScheduleShiftID(), 77);
    ASSERT_TRUE(read.GetAllocatedAgentsData());
    EXPECT_FALSE(read.GetAllocatedAgentsData()->GetAgentActivities(5));
    EXPECT_TRUE(*read.GetAgentActivities(12) == *shift.GetAgentActivities(12));
    // A flag of 0 leaves the shift without agents.
    Load(without, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_FALSE(read.GetAllocatedAgentsData());
    ExpectTruncationsFail(with, [] { return CStaffingShiftData(); });
}

TEST(StaffingShiftsTest, ActivitiesVersionsRunsAndSharing)
{
    CStaffingAgentsActivities a;
    a.SetScheduleAgentID(9);
    a.m_allocationEvent->SetDescription(L"swap");
    for (int i : {0, 1, 2})
        a.SetAgentActivity(1, i);
    a.SetAgentActivity(2, 3);
    int id = 0, from = 0, to = 0;
    ASSERT_EQ(a.GetActivityInterval(1, 10, id, from, to), 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(a.GetActivityInterval(4, 10, id, from, to), 0);
    EXPECT_EQ(a.GetActivityInterval(-1, 10, id, from, to), 0);

    // Version 0 carries the id, the comment and the activities.
    B v0;
    v0.u8(0).i32(9).str(u"swap").i32(4).i32(-1).i32(1).i32(-1).i32(1).i32(-1).i32(1).i32(-1).i32(2);
    CStaffingAgentsActivities read;
    CQorError err;
    Load(v0, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(read == a);
    Load(B().u8(2), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_NE(CStringA(err.GetDisplayName()).Find("Unknown serialize version 2"), -1);

    // A copied agent collection shares the activities objects; a copied
    // shift owns its own.
    CStaffingShiftData shift(1);
    shift.SetAgentActivity(3, 1, 0);
    CStaffingShiftAgentCollection shared(*shift.GetAllocatedAgentsData());
    EXPECT_EQ(shared.GetAgentActivities(3), shift.GetAllocatedAgentsData()->GetAgentActivities(3));
    CStaffingShiftData copy(shift);
    EXPECT_NE(copy.GetAllocatedAgentsData()->GetAgentActivities(3), shift.GetAllocatedAgentsData()->GetAgentActivities(3));
    EXPECT_FALSE(shift.SetAgentActivities(-1, nullptr));
    EXPECT_TRUE(shift.RemoveAllocatedAgents());
    EXPECT_FALSE(shift.RemoveAllocatedAgents());
    EXPECT_TRUE(shift.GetAgentActivities(3)->GetAllActivities().empty());
}

TEST(StaffingShiftsTest, DayShiftsAndTheDaysTwoCopies)
{
    intrusive_ptr<CStaffingShiftDataCollection> day(new CStaffingShiftDataCollection());
    EXPECT_FALSE(day->AddShiftData(nullptr));
    for (int id : {5, 6, 5}) {
        intrusive_ptr<CStaffingShiftData> s(new CStaffingShiftData(1));
        s->SetScheduleShiftID(id);
        day->AddShiftData(s);
    }
    auto clone = day->Clone();
    EXPECT_NE(clone->GetShiftData(6), day->GetShiftData(6));
    EXPECT_TRUE(day->RemoveShiftData(5));
    EXPECT_EQ(day->GetShiftsData().size(), 1u);
    EXPECT_FALSE(day->RemoveShiftData(5));
    EXPECT_EQ(clone->GetShiftsData().size(), 3u);

    CStaffingShiftDataPtrArray list;
    list.push_back(clone->GetShiftData(6));
    const Bytes listBytes = Store([&](CArchive& ar) { list.SerializeQor(ar); });
    const Bytes dayBytes = Store([&](CArchive& ar) {
        CStaffingShiftDataCollection one;
        one.AddShiftData(clone->GetShiftData(6));
        one.SerializeQor(ar);
    });
    EXPECT_EQ(listBytes, dayBytes);

    CWfmDaySchedule schedule;
    schedule.m_server = day;
    schedule.m_runtime = clone;
    schedule.SetModified(1);
    CWfmDaySchedule moved(std::move(schedule));
    EXPECT_FALSE(schedule.m_server);
    EXPECT_FALSE(schedule.m_runtime);
    EXPECT_EQ(moved.m_runtime, clone);
    EXPECT_EQ(moved.IsModified(), 1);
}

}  // namespace
