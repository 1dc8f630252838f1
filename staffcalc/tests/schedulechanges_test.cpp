// Schedule change lists: every kind travels and comes back, an unknown kind
// stops the reading, operations apply to a day's working shifts as their
// rules say, and describe themselves for the log.
#include <gtest/gtest.h>

#include "platform/winerror.h"
#include "staffcalc/staffing/schedulechanges.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class ScheduleChangesTest : public ::testing::Test
{
protected:
    ScheduleChangesTest()
    {
        m_shift = new CStaffingShiftData(2);
        m_shift->SetScheduleShiftID(42);
        m_shift->SetShiftInterval(CQorTime(2026, 3, 2, 8, 0, 0), CQorTime(2026, 3, 2, 16, 0, 0));
        m_day = new CStaffingShiftDataCollection();
    }

    PinnedZone m_zone{"Europe/Berlin"};
    intrusive_ptr<CStaffingShiftData> m_shift;
    intrusive_ptr<CStaffingShiftDataCollection> m_day;
};

TEST_F(ScheduleChangesTest, EveryKindTravelsAndComesBack)
{
    const CWfmTimeInterval later(CQorTime(2026, 3, 2, 9, 0, 0), CQorTime(2026, 3, 2, 17, 0, 0));
    intrusive_ptr<CStaffingAgentsActivities> activities(new CStaffingAgentsActivities());
    activities->SetAgentActivity(1, 0);
    m_shift->AllocateAgent(7);
    CWfmScheduleDayChanges list;
    list.AddOpAddShift(m_shift);
    list.AddOpRemoveShift(43);
    list.AddOpChangeShift(42, 3, later);
    list.AddOpAddAgent(42, 8, activities);
    list.AddOpRemoveAgent(42, 7);
    list.AddOpChangeAgent(42, 8, activities);
    const Bytes bytes = Store([&](CArchive& ar) { list.SerializeQor(ar); });

    CWfmScheduleDayChanges read;
    CQorError err;
    std::size_t used = 0;
    Load(bytes, [&](CArchive& ar) { err = read.SerializeQor(ar); }, &used);
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(used, bytes.size());
    ASSERT_EQ(read.m__operations.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(CStringA(read.m__operations[i]->GetDescription()), CStringA(list.m__operations[i]->GetDescription()));
    EXPECT_EQ(Store([&](CArchive& ar) { read.SerializeQor(ar); }), bytes);
    auto* added = static_cast<CWfmSchedChangeOpAddShift*>(read.m__operations[0].get());
    EXPECT_NE(added->m__spShiftData, m_shift);  // a new object filled from the bytes

    // A kind the factory does not know stops the reading.
    B unknown;
    unknown.u8(0).i32(2).i32(101).u8(0).i32(5).i32(150);
    Load(unknown, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_EQ(err.GetCode(), CQorError(ERROR_NOT_FOUND).GetCode());
    EXPECT_EQ(read.m__operations.size(), 1u);
}

TEST_F(ScheduleChangesTest, OperationsApplyByTheirRules)
{
    CWfmSchedChangeOpAddShift add(m_shift);
    EXPECT_TRUE(add.ApplyOperation(m_day));
    EXPECT_TRUE(add.ApplyOperation(m_day));  // appended twice
    EXPECT_EQ(m_day->GetShiftsData().size(), 2u);
    EXPECT_TRUE(CWfmSchedChangeOpRemoveShift(42).ApplyOperation(m_day));
    EXPECT_FALSE(CWfmSchedChangeOpRemoveShift(-1).ApplyOperation(m_day));
    m_day->AddShiftData(m_shift);

    // An invalid interval changes nothing.
    EXPECT_FALSE(CWfmSchedChangeOpChangeShift(42, 3, CWfmTimeInterval()).ApplyOperation(m_day));
    EXPECT_EQ(m_shift->GetShiftTypeID(), 2);
    const CWfmTimeInterval later(CQorTime(2026, 3, 2, 9, 0, 0), CQorTime(2026, 3, 2, 17, 0, 0));
    EXPECT_TRUE(CWfmSchedChangeOpChangeShift(42, 3, later).ApplyOperation(m_day));
    EXPECT_EQ(m_shift->GetShiftTypeID(), 3);

    EXPECT_FALSE(CWfmSchedChangeOpRemoveAgent(42, 8).ApplyOperation(m_day));  // no agents yet
    intrusive_ptr<CStaffingAgentsActivities> first(new CStaffingAgentsActivities()), second(new CStaffingAgentsActivities());
    EXPECT_TRUE(CWfmSchedChangeOpAddAgent(42, 8, first).ApplyOperation(m_day));
    EXPECT_TRUE(CWfmSchedChangeOpChangeAgent(42, 8, second).ApplyOperation(m_day));
    EXPECT_EQ(m_shift->GetAllocatedAgentsData()->GetAgentActivities(8), second);
    EXPECT_FALSE(CWfmSchedChangeOpAddAgent(99, 8, first).ApplyOperation(m_day));
    EXPECT_TRUE(CWfmSchedChangeOpRemoveAgent(42, 8).ApplyOperation(m_day));
    EXPECT_FALSE(CWfmSchedChangeOpRemoveAgent(42, 8).ApplyOperation(m_day));
}

TEST_F(ScheduleChangesTest, Descriptions)
{
    m_shift->AllocateAgent(7);
    m_shift->AllocateAgent(3);
    EXPECT_EQ(CStringA(CWfmSchedChangeOpAddShift(m_shift).GetDescription()),
              "AddShift[OpID=100]: ShiftID=42, ShiftType=2, Start=02-03-2026 08:00:00, End=02-03-2026 16:00:00, "
              "Agents=[3,7]");
    EXPECT_EQ(CStringA(CWfmSchedChangeOpRemoveShift(42).GetDescription()), "DelShift[OpID=101]: ShiftID=42");
    EXPECT_EQ(CStringA(CWfmSchedChangeOpChangeAgent(42, 8, nullptr).GetDescription()),
              "ChangeAgent[OpID=202]: ShiftID=42, AgentID=8");
    EXPECT_EQ(CStringA(CWfmSchedChangeOpRemoveAgent(42, 8).GetDescription()), "DelAgent[OpID=201]: ShiftID=42, AgentID=8");

    CWfmDayShiftDataChanges changes(m_day, m_day, CQorTime(2026, 3, 2, 0, 0, 0));
    EXPECT_TRUE(changes.IsEmpty());
}

}  // namespace
