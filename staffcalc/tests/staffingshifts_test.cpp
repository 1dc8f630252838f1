// The staffing plan's records: a shift's form with and without agents
// (golden bytes), both versions of an agent's activities, which copies
// share and which own their parts, runs of equal activities, and a day's
// two copies moved whole.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "staffcalc/staffing/staffingshifts.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"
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

// The activity ids of a row, -1 for empty slots.
std::vector<int> Row(const CStaffingAgentsActivities& a)
{
    std::vector<int> ids;
    for (const auto& slot : a.GetAllActivities())
        ids.push_back(slot.GetActivityID());
    return ids;
}

CStaffingAgentsActivities Made(std::initializer_list<int> ids)
{
    CStaffingAgentsActivities a;
    int i = 0;
    for (int id : ids)
        a.SetAgentActivity(id, i++, 100 + id);
    return a;
}

TEST(StaffingShiftsTest, SlotEditsStayInsideTheRowLimit)
{
    CStaffingAgentsActivities a;
    EXPECT_EQ(a.SetAgentActivity(5, 287), 1);
    EXPECT_EQ(a.GetAllActivities().size(), 288u);
    EXPECT_EQ(a.GetActivityID(286), -1);
    EXPECT_EQ(a.SetAgentActivity(5, 288), 0);
    EXPECT_EQ(a.SetAgentActivity(5, -1), 0);
    EXPECT_EQ(a.GetActivityID(288), -1);
    EXPECT_EQ(a.GetAllActivities().size(), 288u);

    struct Case
    {
        const char* name;
        std::function<int(CStaffingAgentsActivities&)> op;
        int result;
        std::vector<int> row;
    };
    const int x = 9;
    const Case cases[] = {
        {"fill only the empty slots", [](auto& r) { return r.FillAgentActivity(x, 0, 9, 1); }, 1,
         {x, x, x, 7, 7, x, x, x, x, x}},
        {"fill every slot from a negative first", [](auto& r) { return r.FillAgentActivity(x, -2, 4, 0); }, 1,
         {x, x, x, x, x}},
        {"fill past the limit", [](auto& r) { return r.FillAgentActivity(x, 0, 288, 0); }, 0, {-1, -1, -1, 7, 7}},
        {"resize around the row", [](auto& r) { return r.ResizeActivities(-1, x, 10, 2, 3); }, 1,
         {x, x, -1, -1, -1, 7, 7, x, x, x}},
        {"resize smaller than the padding", [](auto& r) { return r.ResizeActivities(-1, x, 4, 3, 3); }, 1,
         {x, x, x, x}},
        {"resize to the limit", [](auto& r) { return r.ResizeActivities(-1, x, 288, 0, 0); }, 0,
         {-1, -1, -1, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStaffingAgentsActivities r = Made({-1, -1, -1, 7, 7});
        EXPECT_EQ(c.op(r), c.result);
        EXPECT_EQ(Row(r), c.row);
    }
    // Moved slots keep their source record; padding has none.
    CStaffingAgentsActivities r = Made({4});
    r.ResizeActivities(-1, x, 3, 1, 1);
    EXPECT_EQ(r.GetAllActivities()[1].GetScheduleActivitiesID(), 104);
    EXPECT_EQ(r.GetAllActivities()[0].GetScheduleActivitiesID(), -1);
}

TEST(StaffingShiftsTest, RunsActivityTimesClonesAndAgentMoves)
{
    const CStaffingAgentsActivities runs = Made({1, 1, 2, 2, 2, 1});
    int id = 0, first = 0, last = 0;
    ASSERT_EQ(runs.GetActivityInterval(3, 100, id, first, last), 1);
    EXPECT_EQ(std::vector<int>({id, first, last}), std::vector<int>({2, 2, 4}));

    CActivitiesArray list;
    intrusive_ptr<CActivity> lunch(new CActivity(2, L"lunch", KWFM_ACTIVITY_UNPAID_BREAK));
    lunch->SetBreak(TRUE);
    list.Add(lunch);
    list.Add(new CActivity(1, L"phone", KWFM_ACTIVITY_PHONE));
    EXPECT_EQ(runs.GetActivityTime(-1, 0, &list), 4);  // the last break slot
    EXPECT_EQ(runs.GetActivityTime(-1, 1, &list), 2);
    EXPECT_EQ(runs.GetActivityTime(1, 0, nullptr), 5);
    EXPECT_EQ(runs.GetActivityTime(-1, 0, nullptr), -1);
    EXPECT_EQ(CStaffingAgentsActivities().GetActivityTime(1, 1, nullptr), -1);

    // Clones own their events; without ids the slots lose their records.
    CStaffingAgentsActivities source = Made({1, 2});
    source.SetScheduleAgentID(55);
    source.SetComment(L"swap");
    source.m_events.push_back(new CWfmScheduledEvent());
    source.m_events.push_back(nullptr);
    const auto kept = source.Clone(1);
    EXPECT_EQ(kept->GetScheduleAgentID(), 55);
    EXPECT_EQ(kept->GetComment(), CString(L"swap"));
    EXPECT_NE(kept->m_allocationEvent, source.m_allocationEvent);
    ASSERT_EQ(kept->GetAgentEvents().size(), 1u);
    EXPECT_NE(kept->GetAgentEvents()[0], source.m_events[0]);
    EXPECT_EQ(kept->GetAllActivities()[1].GetScheduleActivitiesID(), 102);
    const auto bare = source.Clone(0);
    EXPECT_EQ(bare->GetScheduleAgentID(), -1);
    EXPECT_EQ(Row(*bare), Row(source));
    EXPECT_EQ(bare->GetAllActivities()[1].GetScheduleActivitiesID(), -1);
    CStaffingAgentsActivities copied;
    copied.CopyAgentData(source);
    EXPECT_TRUE(copied.HasSameActivities(source));
    EXPECT_EQ(copied.GetComment(), CString(L"swap"));
    EXPECT_NE(copied.m_allocationEvent, source.m_allocationEvent);

    CStaffingShiftAgentCollection agents;
    agents.AllocateAgent(7)->SetAgentActivity(3, 0);
    agents.AllocateAgent(9);
    EXPECT_EQ(agents.ReplaceAllocatedAgent(7, 9), 0);  // 9 has data already
    EXPECT_EQ(agents.IsAgentAllocated(7) + agents.IsAgentAllocated(9), 2);
    EXPECT_EQ(agents.ReplaceAllocatedAgent(7, 11), 1);
    EXPECT_FALSE(agents.IsAgentAllocated(7));
    EXPECT_EQ(agents.GetAgentActivity(11, 0), 3);
    EXPECT_EQ(agents.GetAgentActivity(7, 0), -1);
    agents.SetAgentActivities(12, nullptr);
    // Agent -1 reaches every agent with data; a missing one gives 0.
    EXPECT_EQ(agents.FillAgentActivity(-1, 4, 3, 0), 1);
    EXPECT_EQ(agents.GetAgentActivity(9, 2), 4);
    EXPECT_EQ(agents.GetAgentActivity(11, 0), 4);
    EXPECT_EQ(agents.FillAgentActivity(12, 4, 3, 0), 0);
    EXPECT_EQ(agents.SetAgentActivity(13, 4, 0), 0);
    EXPECT_EQ(agents.ResizeActivities(-1, 6, 5, 1, 0), 1);
    EXPECT_EQ(agents.GetAgentActivity(9, 0), 6);
    std::set<int> ids;
    agents.GetAgents(ids);
    EXPECT_EQ(ids, (std::set<int>{9, 11, 12}));
    std::map<int, intrusive_ptr<CWfmEventDataBase>> events;
    agents.GetAgents(events);
    EXPECT_EQ(events.size(), 2u);
    const auto clone = agents.Clone(1);
    EXPECT_EQ(clone->GetAgentsCount(), 2);
    EXPECT_NE(clone->GetAgentActivities(9), agents.GetAgentActivities(9));
}

TEST(StaffingShiftsTest, AgentsTheHostNoLongerKnowsAreDropped)
{
    CStaffingShiftAgentCollection agents;
    for (int id : {1, 2, 3})
        agents.AllocateAgent(id);
    agents.ValidateAllocatedAgents();  // no host: nothing checked
    EXPECT_EQ(agents.GetAgentsCount(), 3);
    intrusive_ptr<TestResources> host(new TestResources());
    host->users = {1, 3};
    GetCWfmExternalRes() = host;
    agents.ValidateAllocatedAgents();
    GetCWfmExternalRes() = nullptr;
    std::set<int> ids;
    agents.GetAgents(ids);
    EXPECT_EQ(ids, (std::set<int>{1, 3}));

    // By display name, as text: "<Agent: 10>" comes before "<Agent: 1>".
    agents.AllocateAgent(10);
    CSortedArray<CWfmAgentInfo> named;
    agents.GetAgents(named);
    ASSERT_EQ(named.GetCount(), 3);
    EXPECT_EQ(named.GetAt(0).GetAgentID(), 10);
    EXPECT_EQ(named.GetAt(1).GetAgentID(), 1);
    EXPECT_EQ(named.GetAt(2).GetAgentID(), 3);
}

TEST(StaffingShiftsTest, ShiftAgentQueriesCopiesAndEquality)
{
    PinnedZone zone("Europe/Berlin");
    const CQorTime start(2026, 3, 2, 8, 0, 0), end(2026, 3, 2, 16, 0, 0);
    CStaffingShiftData shift(5);
    shift.SetShiftInterval(start, end);
    EXPECT_EQ(shift.GetScheduleShiftID(), -1);
    EXPECT_EQ(shift.GetNbAllocatedAgents(), 0);
    EXPECT_EQ(shift.GetAgentActivity(3, 0), -1);
    int first = 0, last = 0;
    EXPECT_EQ(shift.GetActivityInterval(3, 0, 15, first, last), -1);

    intrusive_ptr<CActivitiesArray> list(new CActivitiesArray());
    list->Add(new CActivity(6, L"phone", KWFM_ACTIVITY_PHONE));
    shift.SetAgentActivity(3, 6, 4);
    shift.SetAgentActivity(3, 6, 5);
    EXPECT_EQ(shift.GetActivityTime(3, 6, 1, list, 15), CQorTime(2026, 3, 2, 9, 0, 0));
    EXPECT_EQ(shift.GetActivityTime(3, 6, 0, list, 15), CQorTime(2026, 3, 2, 9, 15, 0));
    EXPECT_EQ(shift.GetActivityTime(3, 7, 1, list, 15), end);  // no such slot
    EXPECT_EQ(shift.GetActivityTime(3, 6, 1, nullptr, 15), end);
    EXPECT_EQ(shift.GetActivityInterval(3, 4, 15, first, last), 6);
    EXPECT_EQ(std::vector<int>({first, last}), std::vector<int>({4, 5}));
    EXPECT_EQ(shift.GetActivityInterval(3, 4, 0, first, last), -1);
    shift.GetAllocatedAgentsData()->GetAgentActivities(3)->SetComment(L"late");
    EXPECT_EQ(shift.GetAllocatedAgentComment(3, 1), CString(L"late"));
    EXPECT_EQ(shift.GetAllocatedAgentComment(4, 1), CString());

    // Copies: the definition always, the id when asked, equal agents kept.
    CStaffingShiftData copy(1);
    copy.SetScheduleShiftID(70);
    copy.CopyShiftData(shift, 0);
    EXPECT_EQ(copy.GetScheduleShiftID(), 70);
    EXPECT_TRUE(copy.IsSameShift(shift));
    const auto agents = copy.GetAllocatedAgentsData();
    ASSERT_TRUE(agents);
    EXPECT_NE(agents, shift.GetAllocatedAgentsData());
    copy.CopyShiftData(shift, 1);
    EXPECT_EQ(copy.GetAllocatedAgentsData(), agents);  // equal: its own collection stays
    EXPECT_TRUE(copy == shift);
    copy.SetAgentActivity(3, 8, 0);
    EXPECT_TRUE(copy != shift);

    // An empty agent collection stays, is written as present and differs
    // from no collection.
    CStaffingShiftData empty(5), bare(5);
    empty.SetShiftInterval(start, end);
    bare.SetShiftInterval(start, end);
    empty.SetAllocatedAgentsData(new CStaffingShiftAgentCollection());
    EXPECT_FALSE(empty.RemoveAllocatedAgents());
    ASSERT_TRUE(empty.GetAllocatedAgentsData());
    B form;
    ShiftPart(form, 5, start, end).u8(0).i32(-1).i32(-1).i32(0).i32(1).u8(0).i32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { empty.SerializeQor(ar); }), form.get());
    EXPECT_TRUE(empty != bare);
    bare.CopyShiftData(empty, 1);
    EXPECT_TRUE(bare == empty);
    CStaffingShiftData none(5);
    empty.CopyShiftData(none, 1);
    EXPECT_FALSE(empty.GetAllocatedAgentsData());
}

TEST(StaffingShiftsTest, DayShiftsAgainstTheirTypesAndEachOther)
{
    PinnedZone zone("Europe/Berlin");
    TestContainer data;
    const auto shiftOf = [](int type, int hour, int hours, int id) {
        intrusive_ptr<CStaffingShiftData> s(new CStaffingShiftData(type));
        s->SetShiftInterval(CQorTime(2026, 3, 2, hour, 0, 0), CQorTime(2026, 3, 2, hour + hours, 0, 0));
        s->SetScheduleShiftID(id);
        return s;
    };
    CStaffingShiftDataCollection day;
    const auto early = shiftOf(1, 6, 8, 10), gone = shiftOf(2, 8, 8, 11), late = shiftOf(1, 14, 2, 12);
    for (const auto& s : {early, gone, late})
        day.AddShiftData(s);
    EXPECT_EQ(day.ValidateShiftTypes(nullptr, data, 0), 0);  // no types: nothing checked
    EXPECT_EQ(day.GetShiftsData().size(), 3u);

    intrusive_ptr<CWfmShiftTypesArray> types(new CWfmShiftTypesArray());
    intrusive_ptr<CWfmShiftType> type(new CWfmShiftType(1));
    type->SetWorkingHours(0, 1440);
    type->SetDuration(240, 480);
    types->Add(type);
    data.SetShiftTypes(types);
    EXPECT_EQ(day.ValidateShiftTypes(nullptr, data, 0), 1);
    ASSERT_EQ(day.GetShiftsData().size(), 2u);
    EXPECT_EQ(day.GetShiftsData()[1], late);
    EXPECT_EQ(early->GetRuntimeInfo().m_durationMax, 480);
    EXPECT_TRUE(early->GetRuntimeInfo().IsValidDuration());
    EXPECT_FALSE(late->GetRuntimeInfo().IsValidDuration());  // two hours

    // Filling every agent's slots of the shift's duration.
    early->AllocateAgent(4);
    late->SetAgentActivity(5, 2, 1);
    EXPECT_EQ(day.FillAgentActivity(0, 9, 1), 0);
    EXPECT_EQ(day.FillAgentActivity(60, 9, 1), 1);
    EXPECT_EQ(early->GetAgentActivities(4)->GetAllActivities().size(), 8u);
    EXPECT_EQ(late->GetAgentActivity(5, 0), 9);
    EXPECT_EQ(late->GetAgentActivity(5, 1), 2);
    EXPECT_EQ(day.IsAgentAllocated(5), 1);
    EXPECT_EQ(day.IsAgentAllocated(6), 0);

    // Equality is order free; the same shift object removes by identity.
    const auto copy = day.Clone();
    CStaffingShiftDataCollection reversed;
    reversed.AddShiftData(copy->GetShiftsData()[1]);
    reversed.AddShiftData(copy->GetShiftsData()[0]);
    EXPECT_TRUE(reversed == day);
    copy->GetShiftsData()[0]->SetAgentActivity(4, 3, 0);
    EXPECT_FALSE(reversed == day);
    EXPECT_TRUE(day.RemoveShiftData(late.get()));
    EXPECT_FALSE(day.RemoveShiftData(late.get()));
    EXPECT_TRUE(day.RemoveAllShifts());
    EXPECT_FALSE(day.RemoveAllShifts());
}

TEST(StaffingShiftsTest, RuntimeFindingsOfAShiftAndItsAgents)
{
    CStaffingShiftRuntimeInfo info;
    EXPECT_EQ(info.IsValidShiftTime(), 1);
    EXPECT_TRUE(info.IsValidAgentData(7) == BOOL3(bool3_true));
    EXPECT_EQ(info.GetAgentActivityPreference(7, 1, 0, 60), -1);

    info.SetInvalidAgAvailability(7, L"away");  // no findings for 7 yet
    EXPECT_EQ(info.IsValidAgAvailability(), 1);
    info.m_validPeriod = FALSE;
    EXPECT_TRUE(info.IsValidAgentData(7) == BOOL3(bool3_undefined));
    info.SetAgentRuntime(7, new CStaffingAgentRuntimeInfo());
    info.SetInvalidOverlappedShifts(7);
    EXPECT_TRUE(info.IsValidAgentData(7) == BOOL3(bool3_false));
    EXPECT_EQ(info.IsValidAgOverlappedShifts(), 0);
    info.SetInvalidAgAvailability(7, L"away");
    EXPECT_EQ(info.GetAgentRuntime(7)->m_availabilityText, CString(L"away"));
    EXPECT_EQ(info.IsValidAgAvailability(), 0);
    info.ResetAgents();
    EXPECT_EQ(info.IsValidAgAvailability(), 1);
    EXPECT_FALSE(info.GetAgentRuntime(7));
    EXPECT_FALSE(info.IsValidPeriod());  // the time checks stay

    CStaffingAgentRuntimeInfo agent;
    agent.SetErrorMessage(L"A", 1, 0);
    agent.SetErrorMessage(L"B", 0, 1);
    EXPECT_EQ(agent.m_errors, CString(L"A, B"));
    EXPECT_EQ(agent.IsAllocationError() + agent.IsAllocationWarning(), 2);
    CArray<intrusive_ptr<CWfmShiftTradeOffer>> offers;
    offers.Add(new CWfmShiftTradeOffer());
    agent.SetActiveTradeOffers(offers);
    EXPECT_EQ(agent.IsActiveTradeOffer(), 1);
    agent.SetActiveTradeOffers(agent.m_tradeOffers);  // its own array: unchanged
    EXPECT_EQ(agent.m_tradeOffers.GetSize(), 1);
    agent.SetActiveTradeOffers({});
    EXPECT_EQ(agent.IsActiveTradeOffer(), 0);
    EXPECT_TRUE(agent.m_tradeOffers.IsEmpty());
    agent.SetActiveTradeReq(new CWfmShiftTradeRequest());
    EXPECT_EQ(agent.IsActiveTradeRequest(), 1);
    agent.SetActiveTradeReq(nullptr);
    EXPECT_EQ(agent.IsActiveTradeRequest(), 0);
    agent.SetDislikePeriod(L"mornings");
    agent.SetDislikeShift();
    EXPECT_EQ(agent.IsDislikePeriod() + agent.IsDislikeShift(), 2);
    EXPECT_TRUE(agent.IsValid());
    EXPECT_EQ(agent.GetActivityPreference(1, 0, 60), -1);
}

TEST(StaffingShiftsTest, AgentsSwitchedAndAllocatedWithTheirEvent)
{
    CStaffingShiftData shift(1);
    shift.SwitchAgents(1, 2, nullptr);  // no agents: nothing happens
    EXPECT_FALSE(shift.GetAllocatedAgentsData());
    intrusive_ptr<CWfmEventDataBase> event(new CWfmEventDataBase(0, 1));
    EXPECT_FALSE(shift.AllocateAgent(-1, event));
    const auto data = shift.AllocateAgent(4, event);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_allocationEvent, event);  // shared, not copied
    intrusive_ptr<CWfmEventDataBase> other(new CWfmEventDataBase(0, 1));
    EXPECT_EQ(shift.AllocateAgent(4, other), data);
    EXPECT_EQ(data->GetAllocationEvent(), other);
    EXPECT_EQ(CStaffingAgentsActivities(L"note").GetComment(), CString(L"note"));
    EXPECT_EQ(CStaffingAgentsActivities(other).GetAllocationEvent(), other);

    shift.SwitchAgents(4, 5, nullptr);
    EXPECT_FALSE(shift.IsAgentAllocated(4));
    ASSERT_TRUE(shift.GetAllocatedAgentsData()->GetAgentActivities(5));
    EXPECT_NE(shift.GetAllocatedAgentsData()->GetAgentActivities(5), data);
    shift.SwitchAgents(5, 6, data);
    EXPECT_EQ(shift.GetAllocatedAgentsData()->GetAgentActivities(6), data);
    EXPECT_EQ(shift.GetNbAllocatedAgents(), 1);

    CStaffingShiftDataPtrArray list;
    intrusive_ptr<CStaffingShiftData> in(new CStaffingShiftData(1)), out(new CStaffingShiftData(1));
    list.push_back(in);
    EXPECT_EQ(list.FindShift(in.get()), 1);
    EXPECT_EQ(list.FindShift(out.get()), 0);
    EXPECT_EQ(list.FindShift(nullptr), 0);
}

}  // namespace
