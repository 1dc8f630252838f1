// The schedule merge: a week of 400 agents edited locally becomes change
// lists that travel and, applied to a copy of the server data, give the
// edited week back exactly; received lists and fresh server data keep the
// unsaved local edits; the refusals of a day without its copies.
#include <gtest/gtest.h>

#include "platform/winerror.h"
#include "staffcalc/staffing/schedulemerge.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

constexpr int kAgents = 400;
constexpr int kShiftsPerDay = 40;

CQorTime Day(int d)
{
    return CQorTime(2026, 3, 2 + d, 0, 0, 0);
}

// A day as the server has it: 40 shifts of ten agents each, every shift and
// allocation stored (ids given), each agent with eight interval activities.
intrusive_ptr<CStaffingShiftDataCollection> ServerDay(int d)
{
    intrusive_ptr<CStaffingShiftDataCollection> day(new CStaffingShiftDataCollection());
    for (int s = 0; s < kShiftsPerDay; ++s) {
        intrusive_ptr<CStaffingShiftData> shift(new CStaffingShiftData(1 + s % 4));
        shift->SetScheduleShiftID(1000 * (d + 1) + s);
        const CQorTime start = wfm::PlusSeconds(Day(d), (6 + s % 8) * 3600);
        shift->SetShiftInterval(start, wfm::PlusSeconds(start, 8 * 3600));
        for (int a = 0; a < kAgents / kShiftsPerDay; ++a) {
            const int agent = 1 + s * 10 + a;
            intrusive_ptr<CStaffingAgentsActivities> activities(new CStaffingAgentsActivities());
            activities->SetScheduleAgentID(100000 * (d + 1) + agent);
            for (int i = 0; i < 8; ++i)
                activities->SetAgentActivity(i == 4 ? 3 : 1, i);
            shift->SetAgentActivities(agent, activities);
        }
        day->AddShiftData(shift);
    }
    return day;
}

// The user's edits of a day: changed, removed and new shifts; agents
// removed, given other activities, and re-allocated.
void Edit(CStaffingShiftDataCollection& day, int d)
{
    const auto shifts = day.GetShiftsData();
    shifts[0]->SetShiftTypeID(9);
    shifts[1]->SetShiftInterval(wfm::PlusSeconds(shifts[1]->GetShiftTimeStart(), 1800),
                                wfm::PlusSeconds(shifts[1]->GetShiftTimeEnd(), 1800));
    day.RemoveShiftData(shifts[2]->GetScheduleShiftID());
    shifts[3]->GetAllocatedAgentsData()->DeallocateAgent(31 + d % 10);
    shifts[4]->GetAllocatedAgentsData()->GetAgentActivities(41)->SetAgentActivity(5, 2);
    // Agent 51 is allocated afresh: the server has not stored it yet.
    intrusive_ptr<CStaffingAgentsActivities> fresh(new CStaffingAgentsActivities());
    fresh->SetAgentActivity(1, 0);
    shifts[5]->SetAgentActivities(51, fresh);
    shifts[6]->RemoveAllocatedAgents();
    for (int n = 0; n < 2; ++n) {
        intrusive_ptr<CStaffingShiftData> extra(new CStaffingShiftData(4));
        extra->SetShiftInterval(wfm::PlusSeconds(Day(d), 22 * 3600), wfm::PlusSeconds(Day(d + 1), 6 * 3600));
        extra->SetAgentActivity(61 + n, 1, 0);
        day.AddShiftData(extra);
    }
}

// The same shifts in the same order, each with the same agents doing the
// same (a shift without an agent collection and one with an empty
// collection both have no agents).
::testing::AssertionResult SameDay(const intrusive_ptr<CStaffingShiftDataCollection>& a,
                                   const intrusive_ptr<CStaffingShiftDataCollection>& b)
{
    const auto &x = a->GetShiftsData(), &y = b->GetShiftsData();
    if (x.size() != y.size())
        return ::testing::AssertionFailure() << x.size() << " shifts against " << y.size();
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i]->GetScheduleShiftID() != y[i]->GetScheduleShiftID() ||
            x[i]->GetShiftTypeID() != y[i]->GetShiftTypeID() || !(x[i]->GetShiftInterval() == y[i]->GetShiftInterval()))
            return ::testing::AssertionFailure() << "shift " << i << " differs";
        static const CStaffingShiftAgentCollection::Map none;
        const auto& p = x[i]->GetAllocatedAgentsData() ? x[i]->GetAllocatedAgentsData()->GetAllocatedAgents() : none;
        const auto& q = y[i]->GetAllocatedAgentsData() ? y[i]->GetAllocatedAgentsData()->GetAllocatedAgents() : none;
        if (p.size() != q.size())
            return ::testing::AssertionFailure() << "shift " << i << ": " << p.size() << " agents against " << q.size();
        for (const auto& [agent, activities] : p) {
            auto it = q.find(agent);
            if (it == q.end() || !(*it->second == *activities))
                return ::testing::AssertionFailure() << "shift " << i << ", agent " << agent << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

class ScheduleMergeTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
    CWfmMergeScheduleTool m_tool;
};

TEST_F(ScheduleMergeTest, AnEditedWeekTravelsAsChangeListsAndComesBackEqual)
{
    for (int d = 0; d < 7; ++d) {
        intrusive_ptr<CWfmDaySchedule> day(new CWfmDaySchedule());
        day->m_server = ServerDay(d);
        day->m_runtime = day->m_server->Clone();
        Edit(*day->m_runtime, d);
        day->SetModified(TRUE);

        CWfmMergeScheduleTool::ChangesPtr changes;
        ASSERT_FALSE(m_tool.ConstructDayScheduleChanges(day, changes).IsFailed());
        ASSERT_TRUE(changes);
        // Two shift changes, a removed shift, a removed and a changed agent,
        // agent 51 replaced (removed, added, and added again as an
        // allocation the server has not stored), ten agents taken off a
        // shift, two new shifts.
        EXPECT_EQ(changes->m__operations.size(), 2u + 1 + 1 + 1 + 3 + 10 + 2) << d;

        // The list travels to the server, which applies it to its own copy.
        const Bytes wire = Store([&](CArchive& ar) { changes->SerializeQor(ar); });
        intrusive_ptr<CWfmScheduleDayChanges> received(new CWfmScheduleDayChanges());
        CQorError err;
        Load(wire, [&](CArchive& ar) { err = received->SerializeQor(ar); });
        ASSERT_FALSE(err.IsFailed());
        intrusive_ptr<CStaffingShiftsCollection> server(new CStaffingShiftsCollection());
        intrusive_ptr<CWfmDaySchedule> copy(new CWfmDaySchedule());
        copy->m_server = day->m_server;
        copy->m_runtime = day->m_server->Clone();
        server->SetDayScheduleData(Day(d), copy);
        std::set<CQorTime> touched;
        m_tool.ApplyScheduleChanges(server, {{Day(d), received}}, touched);
        EXPECT_EQ(touched.size(), 1u);
        EXPECT_TRUE(SameDay(copy->m_runtime, day->m_runtime)) << "day " << d;
        EXPECT_FALSE(SameDay(copy->m_runtime, day->m_server));
    }
}

TEST_F(ScheduleMergeTest, RefusalsAndDaysWithoutChanges)
{
    CWfmMergeScheduleTool::ChangesPtr changes(new CWfmScheduleDayChanges());
    EXPECT_FALSE(m_tool.ConstructDayScheduleChanges(nullptr, changes).IsFailed());
    EXPECT_FALSE(changes);
    intrusive_ptr<CWfmDaySchedule> day(new CWfmDaySchedule());
    EXPECT_EQ(m_tool.ConstructDayScheduleChanges(day, changes).GetCode(), CQorError(ERROR_NOT_FOUND).GetCode());
    day->m_server = ServerDay(0);
    EXPECT_EQ(m_tool.ConstructDayScheduleChanges(day, changes).GetCode(), CQorError(ERROR_INVALID_DATA).GetCode());
    day->m_runtime = day->m_server->Clone();
    EXPECT_FALSE(m_tool.ConstructDayScheduleChanges(day, changes).IsFailed());
    EXPECT_FALSE(changes);  // not modified
    day->SetModified(TRUE);
    ASSERT_FALSE(m_tool.ConstructDayScheduleChanges(day, changes).IsFailed());
    ASSERT_TRUE(changes);
    EXPECT_TRUE(changes->m__operations.empty());  // modified but equal

    // A received list for a day not loaded makes the day.
    intrusive_ptr<CStaffingShiftsCollection> shifts(new CStaffingShiftsCollection());
    intrusive_ptr<CWfmScheduleDayChanges> list(new CWfmScheduleDayChanges());
    list->AddOpAddShift(new CStaffingShiftData(2));
    std::set<CQorTime> touched;
    m_tool.ApplyScheduleChanges(shifts, {{Day(3), list}}, touched);
    ASSERT_TRUE(shifts->GetDayScheduleData(Day(3)));
    EXPECT_EQ(shifts->GetDayScheduleData(Day(3))->m_runtime->GetShiftsData().size(), 1u);
    EXPECT_FALSE(shifts->GetDayScheduleData(Day(3))->IsModified());
}

TEST_F(ScheduleMergeTest, FreshServerDataKeepsTheUnsavedEdits)
{
    intrusive_ptr<CStaffingShiftsCollection> shifts(new CStaffingShiftsCollection());
    intrusive_ptr<CWfmDaySchedule> day(new CWfmDaySchedule());
    day->m_server = ServerDay(0);
    day->m_runtime = day->m_server->Clone();
    Edit(*day->m_runtime, 0);
    shifts->SetDayScheduleData(Day(0), day);
    shifts->SetDayModified(Day(0));

    // The server sends the day again, with one shift of its own added.
    auto fresh = ServerDay(0);
    intrusive_ptr<CStaffingShiftData> theirs(new CStaffingShiftData(3));
    theirs->SetScheduleShiftID(5555);
    fresh->AddShiftData(theirs);
    m_tool.MergeScheduleData(shifts, {{Day(0), fresh}});
    auto merged = shifts->GetDayScheduleData(Day(0));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->m_server, fresh);
    EXPECT_TRUE(merged->IsModified());
    EXPECT_TRUE(merged->m_runtime->GetShiftData(5555));
    EXPECT_EQ(merged->m_runtime->GetShiftData(1000)->GetShiftTypeID(), 9);
    EXPECT_FALSE(merged->m_runtime->GetShiftData(1002));

    // A day without local edits simply takes the server's.
    shifts->GetDayScheduleData(Day(0))->SetModified(FALSE);
    m_tool.MergeScheduleData(shifts, {{Day(0), ServerDay(0)}});
    EXPECT_FALSE(shifts->GetDayScheduleData(Day(0))->IsModified());
    EXPECT_EQ(shifts->GetDayScheduleData(Day(0))->m_runtime->GetShiftData(1000)->GetShiftTypeID(), 1);
}

}  // namespace

namespace {

TEST_F(ScheduleMergeTest, TheSchedulersWorkingCopyAndItsResult)
{
    intrusive_ptr<CStaffingShiftsCollection> user(new CStaffingShiftsCollection());
    for (int d = 0; d < 3; ++d) {
        intrusive_ptr<CWfmDaySchedule> day(new CWfmDaySchedule());
        day->m_server = ServerDay(d);
        day->m_runtime = day->m_server->Clone();
        user->SetDayScheduleData(Day(d), day);
    }
    EXPECT_FALSE(m_tool.PrepareScheduleAlgoData(nullptr, CWfmTimeInterval(Day(0), Day(2)), nullptr));
    EXPECT_FALSE(m_tool.PrepareScheduleAlgoData(user, CWfmTimeInterval(), nullptr));
    EXPECT_FALSE(m_tool.PrepareScheduleAlgoData(user, CWfmTimeInterval(Day(0), Day(3)), nullptr));  // day 3 not loaded
    auto work = m_tool.PrepareScheduleAlgoData(user, CWfmTimeInterval(Day(0), Day(2)), nullptr);
    ASSERT_TRUE(work);
    ASSERT_EQ(work->GetDays().size(), 3u);
    EXPECT_EQ(work->GetDayScheduleData(Day(1))->m_runtime, user->GetDayScheduleData(Day(1))->m_runtime);

    // The scheduler replaced day 1's working copy: it becomes the user's.
    auto generated = work->GetDayScheduleData(Day(1));
    generated->m_runtime = generated->m_runtime->Clone();
    Edit(*generated->m_runtime, 1);
    generated->SetModified(TRUE);
    // Day 2 comes from another load: its changes are replayed instead.
    intrusive_ptr<CWfmDaySchedule> other(new CWfmDaySchedule());
    other->m_server = ServerDay(2);
    other->m_runtime = other->m_server->Clone();
    Edit(*other->m_runtime, 2);
    other->SetModified(TRUE);
    work->SetDayScheduleData(Day(2), other);
    m_tool.MergeScheduleAlgoData(user, work, nullptr);
    EXPECT_EQ(user->GetDayScheduleData(Day(1))->m_runtime, generated->m_runtime);
    EXPECT_TRUE(user->GetDayScheduleData(Day(1))->IsModified());
    EXPECT_TRUE(SameDay(user->GetDayScheduleData(Day(2))->m_runtime, other->m_runtime));
    EXPECT_FALSE(user->GetDayScheduleData(Day(0))->IsModified());
}

}  // namespace
