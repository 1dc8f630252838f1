// The schedule merge: a week of 400 agents edited locally becomes change
// lists that travel and, applied to a copy of the server data, give the
// edited week back exactly; received lists and fresh server data keep the
// unsaved local edits; the refusals of a day without its copies.
#include <gtest/gtest.h>

#include <vector>

#include "corevalues/values/qorvaluesimple.h"
#include "platform/winerror.h"
#include "staffcalc/staffing/schedulemerge.h"
#include "wfmmodel/container/wfmdataset.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/tests/testcontainer.h"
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

// The activity of every slot up to the last one set.
std::vector<int> ActivityIDs(const CStaffingAgentsActivities& activities)
{
    std::vector<int> ids;
    for (const auto& slot : activities.GetAllActivities())
        ids.push_back(slot.GetActivityID());
    while (!ids.empty() && ids.back() == -1)
        ids.pop_back();
    return ids;
}

// The same shifts in the same order, each with the same agents doing the
// same (a shift without an agent collection and one with an empty
// collection both have no agents). The plan alone leaves out the ids the
// server gives and compares only the activities of the agents.
::testing::AssertionResult SameDay(const intrusive_ptr<CStaffingShiftDataCollection>& a,
                                   const intrusive_ptr<CStaffingShiftDataCollection>& b, bool planOnly = false)
{
    const auto &x = a->GetShiftsData(), &y = b->GetShiftsData();
    if (x.size() != y.size())
        return ::testing::AssertionFailure() << x.size() << " shifts against " << y.size();
    for (std::size_t i = 0; i < x.size(); ++i) {
        if ((!planOnly && x[i]->GetScheduleShiftID() != y[i]->GetScheduleShiftID()) ||
            x[i]->GetShiftTypeID() != y[i]->GetShiftTypeID() || !(x[i]->GetShiftInterval() == y[i]->GetShiftInterval()))
            return ::testing::AssertionFailure() << "shift " << i << " differs";
        static const CStaffingShiftAgentCollection::Map none;
        const auto& p = x[i]->GetAllocatedAgentsData() ? x[i]->GetAllocatedAgentsData()->GetAllocatedAgents() : none;
        const auto& q = y[i]->GetAllocatedAgentsData() ? y[i]->GetAllocatedAgentsData()->GetAllocatedAgents() : none;
        if (p.size() != q.size())
            return ::testing::AssertionFailure() << "shift " << i << ": " << p.size() << " agents against " << q.size();
        for (const auto& [agent, activities] : p) {
            auto it = q.find(agent);
            if (it == q.end() || (planOnly ? ActivityIDs(*it->second) != ActivityIDs(*activities)
                                           : !(*it->second == *activities)))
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

namespace {

using ValuePtr = CQorWorkforceDBDataSet::ValuePtr;

CQorWorkforceDataSetDesc BackupDescription(int columns = 8)
{
    CQorWorkforceDataSetDesc d;
    for (int c = 0; c < columns; ++c)
        d.AddColumn(CQorWorkforceDataSetColumnDesc(static_cast<UINT>(c), L"c"));
    return d;
}

// One row per allocated activity of a shift (one bare row for a shift or an
// agent with none), shifts numbered in order.
struct BackupWriter
{
    intrusive_ptr<CQorWorkforceDBDataSet> m_set{new CQorWorkforceDBDataSet()};
    int m_key = 0;

    BackupWriter() { m_set->SetDescription(BackupDescription()); }

    void Row(const CStaffingShiftData& shift, int agent, int slot, int activity, int minutes)
    {
        const int line = m_set->GetLinesCount();
        m_set->SetItemValue(line, 0, new CQorValueSimple(shift.GetShiftTimeStart()));
        m_set->SetItemValue(line, 1, new CQorValueSimple(shift.GetShiftTimeEnd()));
        m_set->SetItemValue(line, 2, new CQorValueSimple(shift.GetShiftTypeID()));
        if (agent != -1)
            m_set->SetItemValue(line, 3, new CQorValueSimple(agent));
        if (slot >= 0) {
            // Anywhere inside the slot.
            const CQorTime at = wfm::PlusSeconds(shift.GetShiftTimeStart(), slot * minutes * 60 + 59);
            m_set->SetItemValue(line, 4, new CQorValueSimple(at));
            m_set->SetItemValue(line, 6, new CQorValueSimple(activity));
        }
        m_set->SetItemValue(line, 7, new CQorValueSimple(m_key));
    }

    void Shift(const CStaffingShiftData& shift, int minutes)
    {
        ++m_key;
        const auto agents = shift.GetAllocatedAgentsData();
        if (!agents || agents->GetAgentsCount() == 0) {
            Row(shift, -1, -1, -1, minutes);
            return;
        }
        for (const auto& [agent, activities] : agents->GetAllocatedAgents()) {
            bool any = false;
            const auto& slots = activities->GetAllActivities();
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i].GetActivityID() == -1)
                    continue;
                Row(shift, agent, static_cast<int>(i), slots[i].GetActivityID(), minutes);
                any = true;
            }
            if (!any)
                Row(shift, agent, -1, -1, minutes);
        }
    }
};

// A backup of an edited week restored over the server's week: each day's
// working copy is the backup, the server copy stays, and the change list of
// the next save turns the server's day into the backup.
TEST_F(ScheduleMergeTest, ARestoredBackupReplacesTheWorkingDaysAndSavesAsChanges)
{
    constexpr int kMinutes = 15;
    intrusive_ptr<CStaffingShiftsCollection> shifts(new CStaffingShiftsCollection());
    std::vector<intrusive_ptr<CStaffingShiftDataCollection>> backedUp;
    BackupWriter backup;
    for (int d = 0; d < 3; ++d) {
        auto edited = ServerDay(d)->Clone();
        Edit(*edited, d);
        for (const auto& shift : edited->GetShiftsData())
            backup.Shift(*shift, kMinutes);
        backedUp.push_back(edited);
        intrusive_ptr<CWfmDaySchedule> day(new CWfmDaySchedule());
        day->m_server = ServerDay(d);
        day->m_runtime = day->m_server->Clone();
        shifts->SetDayScheduleData(Day(d), day);
    }
    // Day 5 is not loaded yet: the restore makes its schedule.
    intrusive_ptr<CStaffingShiftData> lone(new CStaffingShiftData(7));
    lone->SetShiftInterval(wfm::PlusSeconds(Day(5), 9 * 3600), wfm::PlusSeconds(Day(5), 12 * 3600));
    backup.Shift(*lone, kMinutes);
    const auto untouched = shifts->GetDayScheduleData(Day(0))->m_server;

    ASSERT_TRUE(m_tool.HandleApplyRestore(backup.m_set, shifts, kMinutes));
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        const auto day = shifts->GetDayScheduleData(Day(d));
        EXPECT_TRUE(day->IsModified());
        EXPECT_TRUE(SameDay(day->m_runtime, backedUp[static_cast<std::size_t>(d)], true));
        for (const auto& shift : day->m_runtime->GetShiftsData())
            EXPECT_EQ(shift->GetScheduleShiftID(), -1);

        CWfmMergeScheduleTool::ChangesPtr changes;
        ASSERT_FALSE(m_tool.ConstructDayScheduleChanges(day, changes).IsFailed());
        ASSERT_TRUE(changes);
        intrusive_ptr<CStaffingShiftsCollection> server(new CStaffingShiftsCollection());
        intrusive_ptr<CWfmDaySchedule> copy(new CWfmDaySchedule());
        copy->m_server = ServerDay(d);
        copy->m_runtime = copy->m_server->Clone();
        server->SetDayScheduleData(Day(d), copy);
        std::set<CQorTime> touched;
        m_tool.ApplyScheduleChanges(server, {{Day(d), changes}}, touched);
        EXPECT_TRUE(SameDay(copy->m_runtime, day->m_runtime, true));
    }
    EXPECT_EQ(shifts->GetDayScheduleData(Day(0))->m_server, untouched);
    ASSERT_TRUE(shifts->GetDayScheduleData(Day(5)));
    EXPECT_EQ(shifts->GetDayScheduleData(Day(5))->m_runtime->GetShiftsData().size(), 1u);
    EXPECT_FALSE(shifts->GetDayScheduleData(Day(4)));
}

TEST_F(ScheduleMergeTest, RestoreRefusesUnreadableBackupsWholeAndKeepsOddRowsSafe)
{
    const auto shiftAt = [](int day, int hour, int type) {
        intrusive_ptr<CStaffingShiftData> s(new CStaffingShiftData(type));
        s->SetShiftInterval(wfm::PlusSeconds(Day(day), hour * 3600), wfm::PlusSeconds(Day(day), (hour + 8) * 3600));
        return s;
    };
    const auto fresh = [] {
        intrusive_ptr<CStaffingShiftsCollection> shifts(new CStaffingShiftsCollection());
        intrusive_ptr<CWfmDaySchedule> day(new CWfmDaySchedule());
        day->m_server = ServerDay(0);
        day->m_runtime = day->m_server->Clone();
        shifts->SetDayScheduleData(Day(0), day);
        return shifts;
    };

    BackupWriter good;
    good.Shift(*shiftAt(0, 8, 1), 15);
    BackupWriter narrow;
    narrow.m_set->SetDescription(BackupDescription(6));
    BackupWriter empty;
    BackupWriter noStart;
    noStart.Shift(*shiftAt(0, 8, 1), 15);
    noStart.Row(*shiftAt(0, 9, 2), 5, 0, 3, 15);
    noStart.m_set->SetItemValue(1, 0, ValuePtr());
    BackupWriter noActivity;
    noActivity.Row(*shiftAt(0, 9, 2), 5, 0, 3, 15);
    noActivity.m_set->SetItemValue(0, 6, ValuePtr());
    struct Row
    {
        const char* name;
        intrusive_ptr<CQorWorkforceDataSet> backup;
        int minutes;
    };
    const Row refused[] = {
        {"no backup", nullptr, 15},
        {"fewer than seven columns", narrow.m_set, 15},
        {"no rows", empty.m_set, 15},
        {"interval length 0", good.m_set, 0},
        {"a row without its shift start", noStart.m_set, 15},
        {"an activity time without its activity", noActivity.m_set, 15},
    };
    for (const Row& r : refused) {
        SCOPED_TRACE(r.name);
        auto shifts = fresh();
        const auto before = shifts->GetDayScheduleData(Day(0))->m_runtime;
        EXPECT_FALSE(m_tool.HandleApplyRestore(r.backup, shifts, r.minutes));
        EXPECT_EQ(shifts->GetDayScheduleData(Day(0))->m_runtime, before);
        EXPECT_FALSE(shifts->GetDayScheduleData(Day(0))->IsModified());
    }
    EXPECT_FALSE(m_tool.HandleApplyRestore(good.m_set, nullptr, 15));

    // Activities before the shift or past its last slot are left out, a row
    // without an agent allocates nobody, and a day whose rows come apart
    // keeps the shifts of both runs.
    BackupWriter odd;
    const auto early = shiftAt(0, 8, 1), later = shiftAt(1, 8, 2), again = shiftAt(0, 14, 3);
    odd.Row(*early, 5, -1, -1, 15);
    odd.m_set->SetItemValue(0, 4, new CQorValueSimple(wfm::PlusSeconds(early->GetShiftTimeStart(), -60)));
    odd.m_set->SetItemValue(0, 6, new CQorValueSimple(4));
    odd.Row(*early, 5, CStaffingAgentsActivities::kMaxSlots, 4, 15);
    odd.Row(*early, 5, 2, 6, 15);
    odd.Row(*early, -1, 3, 8, 15);
    ++odd.m_key;
    odd.Row(*later, -1, 0, 1, 15);
    ++odd.m_key;
    odd.Row(*again, 9, 0, 2, 15);
    auto shifts = fresh();
    ASSERT_TRUE(m_tool.HandleApplyRestore(odd.m_set, shifts, 15));
    const auto day0 = shifts->GetDayScheduleData(Day(0))->m_runtime->GetShiftsData();
    ASSERT_EQ(day0.size(), 2u);
    const auto agents = day0[0]->GetAllocatedAgentsData();
    ASSERT_TRUE(agents);
    EXPECT_EQ(agents->GetAgentsCount(), 1);
    const auto& slots = agents->GetAgentActivities(5)->GetAllActivities();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[2].GetActivityID(), 6);
    EXPECT_EQ(day0[1]->GetShiftTypeID(), 3);
    const auto day1 = shifts->GetDayScheduleData(Day(1))->m_runtime->GetShiftsData();
    ASSERT_EQ(day1.size(), 1u);
    EXPECT_FALSE(day1[0]->GetAllocatedAgentsData());
}

}  // namespace

namespace {

// The staff schedule by day: request keys and their intervals, days looked
// up by any time of them, shifts filed, listed in order (the night before
// included), removed and cleared.
TEST_F(ScheduleMergeTest, TheScheduleByDay)
{
    using C = CStaffingShiftsCollection;
    const auto at = [](int d, int h) { return wfm::PlusSeconds(Day(d), h * 3600); };
    tag_WfmDataParams one = C::GetShiftsDataParams(CWfmTimeInterval(at(1, 10), at(1, 12)));
    EXPECT_EQ(one.m_dataClass, 18);
    EXPECT_EQ(one.m_dayCount, 1u);
    CWfmTimeInterval interval;
    ASSERT_EQ(C::GetDataParamsInterval(one, interval), 1);
    EXPECT_EQ(interval.m_start, Day(1));
    EXPECT_EQ(interval.m_end, Day(1));
    EXPECT_EQ(C::IsTimeInDataParams(one, at(1, 23)), 1);
    EXPECT_EQ(C::IsTimeInDataParams(one, Day(2)), 0);
    EXPECT_EQ(C::GetShiftDay(static_cast<int>(C::GetShiftDayParam(at(4, 9)))), Day(4));
    EXPECT_EQ(C::GetShiftDay(KwfmEncodeDayKey(100, 2026, 2, 3)), GetKWFM_INVALID_TIME());
    EXPECT_EQ(C::GetShiftDayParam(CQorTime()), static_cast<DWORD>(-1));
    const tag_WfmDataParams trade = C::GetAllowedTradeShiftDataParams(30, 4, 2, CWfmTimeInterval(Day(1), at(2, 1)));
    EXPECT_EQ(std::vector<int>({trade.m_dataClass, trade.m_dataID, static_cast<int>(trade.m_dayCount)}),
              std::vector<int>({30, 4, 2}));
    tag_WfmDataParams all(18, -1, static_cast<unsigned long>(-1));
    EXPECT_EQ(C::IsTimeInDataParams(all, at(9, 1)), 1);

    intrusive_ptr<C> shifts(new C());
    EXPECT_EQ(shifts->IsDataAvailable(all), 0);
    intrusive_ptr<CStaffingShiftData> night(new CStaffingShiftData(1));
    night->SetShiftInterval(at(1, 23), at(2, 7));
    EXPECT_EQ(shifts->AddShiftData(night), 0);  // day 1 not loaded
    for (int d : {1, 2, 3}) {
        intrusive_ptr<CWfmDaySchedule> day(new CWfmDaySchedule());
        day->m_runtime = new CStaffingShiftDataCollection();
        shifts->SetDayScheduleData(at(d, 5), day);  // any time of the day
    }
    const tag_WfmDataParams three = C::GetShiftsDataParams(CWfmTimeInterval(Day(1), at(3, 8)));
    EXPECT_EQ(shifts->IsDataAvailable(three), 1);
    EXPECT_EQ(shifts->AddShiftData(night), 1);
    EXPECT_EQ(shifts->IsDayModified(at(1, 12)), 1);
    intrusive_ptr<CStaffingShiftData> late(new CStaffingShiftData(2)), early(new CStaffingShiftData(3));
    late->SetShiftInterval(at(2, 12), at(2, 20));
    early->SetShiftInterval(at(2, 6), at(2, 14));
    early->SetScheduleShiftID(44);
    shifts->AddShiftData(late);
    shifts->AddShiftData(early);
    CArray<C::ShiftPtr> sorted;
    shifts->GetDayShiftDataSorted(at(2, 15), sorted, 1);
    ASSERT_EQ(sorted.GetSize(), 3);
    EXPECT_EQ(sorted[0], night);
    EXPECT_EQ(sorted[1], early);
    EXPECT_EQ(sorted[2], late);
    sorted.RemoveAll();
    shifts->GetDayShiftDataSorted(Day(2), sorted, 0);
    EXPECT_EQ(sorted.GetSize(), 2);
    EXPECT_EQ(shifts->GetShiftData(at(2, 1), 44), early);

    EXPECT_EQ(shifts->RemoveShiftData(early), 1);
    EXPECT_EQ(shifts->RemoveShiftData(early), 0);
    EXPECT_EQ(shifts->RemoveShiftData(CWfmTimeInterval(at(1, 10), at(3, 9))), 1);  // days 1 and 2
    EXPECT_TRUE(shifts->GetDayRuntimeShiftData(Day(1))->GetShiftsData().empty());
    EXPECT_TRUE(shifts->GetDayRuntimeShiftData(Day(2))->GetShiftsData().empty());

    shifts->ClearShiftsData(three, 1);  // stale, kept
    EXPECT_EQ(shifts->GetDays().size(), 3u);
    EXPECT_EQ(shifts->IsDataAvailable(three), 0);
    shifts->ClearShiftsData(Day(1));  // later days go
    EXPECT_EQ(shifts->GetDays().size(), 1u);
    shifts->ClearShiftsData(all, 1);
    EXPECT_TRUE(shifts->GetDays().empty());

    // Made on demand: every day is there.
    intrusive_ptr<C> made(new C(TRUE));
    EXPECT_EQ(made->IsDataAvailable(all), 1);
    EXPECT_EQ(made->AddShiftData(night), 1);
    EXPECT_EQ(made->GetDays().size(), 1u);
}

}  // namespace

namespace {

// A schedule saved for an interval is installed elsewhere as server data;
// the edits of modified days travel as change lists and come back as one
// notice per changed day.
TEST_F(ScheduleMergeTest, IntervalSchedulesAndChangeListsTravel)
{
    using C = CStaffingShiftsCollection;
    intrusive_ptr<C> source(new C());
    intrusive_ptr<CWfmDaySchedule> day0(new CWfmDaySchedule());
    day0->m_server = ServerDay(0);
    day0->m_runtime = day0->m_server->Clone();
    source->SetDayScheduleData(Day(0), day0);

    const Bytes interval = Store([&](CArchive& ar) {
        EXPECT_FALSE(source->SaveIntervalSchedule(ar, CWfmTimeInterval(Day(0), wfm::PlusSeconds(Day(1), 3600))).IsFailed());
    });
    intrusive_ptr<C> target(new C());
    CQorError err;
    Load(interval, [&](CArchive& ar) { err = target->LoadIntervalSchedule(ar); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_EQ(target->GetDays().size(), 2u);  // day 1 was not loaded: sent empty
    EXPECT_TRUE(SameDay(target->GetDayScheduleData(Day(0))->m_server, day0->m_runtime));
    EXPECT_TRUE(target->GetDayScheduleData(Day(1))->m_runtime->GetShiftsData().empty());
    Store([&](CArchive& ar) { err = target->LoadIntervalSchedule(ar); });
    EXPECT_EQ(err.GetCode(), CQorError(static_cast<LONG>(E_INVALIDARG)).GetCode());
    Bytes cut = interval;
    cut.resize(cut.size() / 2);
    intrusive_ptr<C> partial(new C());
    Load(cut, [&](CArchive& ar) { err = partial->LoadIntervalSchedule(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(partial->GetDays().empty());

    // Nothing modified: no bytes at all.
    EXPECT_TRUE(Store([&](CArchive& ar) { EXPECT_FALSE(source->SaveScheduleChanges(ar).IsFailed()); }).empty());
    Edit(*day0->m_runtime, 0);
    source->SetDayModified(Day(0));
    const Bytes changes = Store([&](CArchive& ar) { EXPECT_FALSE(source->SaveScheduleChanges(ar).IsFailed()); });
    ASSERT_FALSE(changes.empty());
    tag_WfmDataChanged notice;
    notice.m_changerID = 5;
    CArray<tag_WfmDataChanged> changed;
    Load(changes, [&](CArchive& ar) { err = target->LoadScheduleChanges(ar, notice, changed); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(SameDay(target->GetDayScheduleData(Day(0))->m_runtime, day0->m_runtime));
    ASSERT_EQ(changed.GetSize(), 1);
    EXPECT_EQ(changed[0].m_changerID, 5);
    EXPECT_EQ(changed[0].m_params.m_dataClass, 18);
    EXPECT_EQ(C::GetShiftDay(static_cast<int>(changed[0].m_params.m_firstDay)), Day(0));

    // A modified day without its server copy fails and writes nothing.
    intrusive_ptr<CWfmDaySchedule> local(new CWfmDaySchedule());
    local->m_runtime = new CStaffingShiftDataCollection();
    local->SetModified(TRUE);
    source->SetDayScheduleData(Day(2), local);
    Bytes written = Store([&](CArchive& ar) { err = source->SaveScheduleChanges(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(source->ValidateShiftTypes(CWfmTimeInterval(Day(0), Day(2)), nullptr, TestContainer(), 0), 0);
}

}  // namespace
