// Shift types and their catalogue: defaults and setters, grid rounding, the
// window over midnight, constraint order, fitting a proposed shift, new ids,
// and the archive form built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/settings/wfmscheduletimedata.h"
#include "wfmmodel/settings/wfmworkingprogram.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class WfmShiftTypesTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

CWfmDayConstraint Monday(int start, int end, int kind)
{
    CWfmDayInterval day(KWFM_DAY_WEEKDAY, 1);
    day.m_start = start;
    day.m_end = end;
    return CWfmDayConstraint(day, kind);
}

TEST_F(WfmShiftTypesTest, DefaultsSettersAndGrid)
{
    CWfmShiftType t(4);
    EXPECT_EQ(t.GetName(), CString(L"<Unknown>"));
    EXPECT_EQ(t.GetWorkingHourStart(), 0);
    EXPECT_EQ(t.GetWorkingHourEnd(), 1440);
    EXPECT_EQ(t.GetDurationMin(), 180);
    EXPECT_EQ(t.GetDurationMax(), 480);
    EXPECT_EQ(t.GetDisplayColorBg(), 12510895u);
    EXPECT_EQ(t.GetDisplayColorText(), 4227327u);
    EXPECT_TRUE(t.GetConstraints().empty());
    t.SetWorkingHours(-30, 2000);
    EXPECT_EQ(t.GetWorkingHourStart(), 0);
    EXPECT_EQ(t.GetWorkingHourEnd(), 1440);
    t.SetDurationMin(30);
    EXPECT_EQ(t.GetDurationMin(), 60);
    t.SetDuration(600, 90);
    EXPECT_EQ(t.GetDurationMin(), 90);
    EXPECT_EQ(t.GetDurationMax(), 600);
    t.SetDuration(2000, 10);
    EXPECT_EQ(t.GetDurationMin(), 60);
    EXPECT_EQ(t.GetDurationMax(), 1440);

    t.SetDuration(180, 480);
    t.SetWorkingHours(473, 1027);
    EXPECT_EQ(t.SetDaytimeInterval(15), 1);
    EXPECT_EQ(t.GetWorkingHourStart(), 480);
    EXPECT_EQ(t.GetWorkingHourEnd(), 1020);
    EXPECT_EQ(t.SetDaytimeInterval(15), 0);
    t.SetWorkingHoursEnd(1028);
    t.SetDaytimeInterval(15);
    EXPECT_EQ(t.GetWorkingHourEnd(), 1035);
    EXPECT_EQ(t.SetDaytimeInterval(0), 0);

    int count = 0;
    EXPECT_EQ(t.ValidateShiftAgents(count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(t.ValidateShiftAgents(count), 0);
    count = 3;
    EXPECT_EQ(t.ValidateShiftAgents(count), 0);
    t.AddConstraint(Monday(0, 1439, 100));
    t.AddConstraint(Monday(0, 1439, 100));
    EXPECT_EQ(t.GetConstraints().size(), 1u);
}

TEST_F(WfmShiftTypesTest, WindowOverMidnightAndIntervals)
{
    CWfmShiftType t(1);
    t.SetWorkingHours(1320, 360);
    EXPECT_TRUE(t.IsValidShiftTime(T(2026, 3, 31, 23), m_data, 0));
    EXPECT_TRUE(t.IsValidShiftTime(T(2026, 3, 31, 5, 59), m_data, 0));
    EXPECT_FALSE(t.IsValidShiftTime(T(2026, 3, 31, 6), m_data, 0));
    EXPECT_TRUE(t.IsValidShiftTime(T(2026, 3, 31, 6), m_data, 1));
    EXPECT_FALSE(t.IsValidShiftTime(T(2026, 3, 31, 12), m_data, 1));
    EXPECT_FALSE(t.IsValidShiftInterval(CWfmTimeInterval(T(2026, 3, 31, 21), T(2026, 4, 1, 2))));
    EXPECT_TRUE(t.IsValidShiftInterval(CWfmTimeInterval(T(2026, 3, 31, 22), T(2026, 4, 1, 6))));
    CWfmShiftType whole(2);
    EXPECT_TRUE(whole.IsValidShiftInterval(CWfmTimeInterval(T(2026, 3, 31, 8), T(2026, 4, 1))));
    EXPECT_TRUE(whole.IsValidShiftDuration(180));
    EXPECT_FALSE(whole.IsValidShiftDuration(481));
}

TEST_F(WfmShiftTypesTest, ConstraintOrderDecides)
{
    CWfmShiftType t(1);
    t.AddConstraint(Monday(0, 1439, 100));
    t.AddConstraint(Monday(720, 780, KWFM_CONSTRAINT_EXCLUDE));
    CWfmDayInterval refusing;
    const CWfmTimeInterval morning(T(2026, 3, 30, 8), T(2026, 3, 30, 11));
    const CWfmTimeInterval noon(T(2026, 3, 30, 11), T(2026, 3, 30, 14));
    EXPECT_EQ(t.CheckConstraints(morning, m_data, refusing), 1);
    EXPECT_EQ(t.CheckConstraints(noon, m_data, refusing), 1);
    CWfmShiftType r(2);
    r.AddConstraint(Monday(720, 780, KWFM_CONSTRAINT_EXCLUDE));
    r.AddConstraint(Monday(0, 1439, 100));
    EXPECT_EQ(r.CheckConstraints(noon, m_data, refusing), 0);
    EXPECT_EQ(refusing.GetStart(), 720);
    EXPECT_EQ(refusing.GetEnd(), 780);
    EXPECT_EQ(r.CheckConstraints(T(2026, 3, 30, 12, 30), m_data, 0), 0);
    EXPECT_EQ(r.CheckConstraints(T(2026, 3, 30, 10), m_data, 0), 1);
    EXPECT_TRUE(t == t);
    CWfmShiftType reordered(1);
    reordered.AddConstraint(Monday(720, 780, KWFM_CONSTRAINT_EXCLUDE));
    reordered.AddConstraint(Monday(0, 1439, 100));
    EXPECT_TRUE(reordered == t);

    CWfmShiftType whole(3);
    whole.AddConstraint(Monday(0, 1439, KWFM_CONSTRAINT_EXCLUDE));
    EXPECT_EQ(whole.IsEntireDayException(T(2026, 3, 30), m_data), 1);
    EXPECT_EQ(whole.IsEntireDayException(T(2026, 3, 31), m_data), 0);
    EXPECT_EQ(r.IsEntireDayException(T(2026, 3, 30), m_data), 0);
}

TEST_F(WfmShiftTypesTest, FittingIntoTheWorkingRun)
{
    CWfmRTWorkingProgram program;
    program.SetDailyTimeStart(540);
    program.SetDailyTimeEnd(1020);
    intrusive_ptr<CWfmScheduleTimeData> grid(new CWfmScheduleTimeData(15, program, 1));
    grid->InitTimeInterval(CWfmTimeInterval(T(2026, 3, 30), T(2026, 3, 31)), m_data);
    ASSERT_EQ(grid->GetWorkingTimeIntervals().GetSize(), 1);
    CWfmShiftType t(1);
    CWfmTimeInterval early(T(2026, 3, 30, 7), T(2026, 3, 30, 10));
    EXPECT_EQ(t.ValidateShiftInterval(early, grid, 1), 1);
    EXPECT_EQ(early, CWfmTimeInterval(T(2026, 3, 30, 9), T(2026, 3, 30, 12)));
    CWfmTimeInterval inside(T(2026, 3, 30, 10), T(2026, 3, 30, 12));
    EXPECT_EQ(t.ValidateShiftInterval(inside, grid, 0), 0);
    CWfmTimeInterval longer(T(2026, 3, 30, 8), T(2026, 3, 30, 18));
    EXPECT_EQ(t.ValidateShiftInterval(longer, grid, 1), 1);
    EXPECT_EQ(longer, CWfmTimeInterval(T(2026, 3, 30, 9), T(2026, 3, 30, 17)));
    CWfmTimeInterval reversed;
    reversed.m_start = T(2026, 3, 30, 12);
    reversed.m_end = T(2026, 3, 30, 10);
    EXPECT_EQ(t.ValidateShiftInterval(reversed, grid, 1), 1);
    EXPECT_EQ(reversed.m_start, T(2026, 3, 30, 10));
    EXPECT_EQ(t.ValidateShiftInterval(reversed, nullptr, 1), 0);
}

TEST_F(WfmShiftTypesTest, CatalogueIdsAndForm)
{
    CWfmShiftTypesArray list;
    list.Add(new CWfmShiftType(5));
    list.Add(new CWfmShiftType(3));
    EXPECT_EQ(list.GetNextInsertID(), -2);
    CWfmShiftTypesArray neg;
    neg.Add(new CWfmShiftType(-2));
    neg.Add(new CWfmShiftType(4));
    EXPECT_EQ(neg.GetNextInsertID(), -3);
    CWfmShiftTypesArray seven;
    seven.Add(new CWfmShiftType(-7));
    EXPECT_EQ(seven.GetNextInsertID(), -8);

    intrusive_ptr<CWfmShiftType> fresh(new CWfmShiftType(-1));
    list.Add(fresh);
    EXPECT_EQ(fresh->GetID(), -2);
    EXPECT_EQ(list.InsertAt(0, new CWfmShiftType(5)), 0);
    EXPECT_EQ(list.GetCount(), 3);
    list.UpdateShiftID(-2, 17);
    EXPECT_EQ(list.GetAt(2)->GetID(), 17);
    EXPECT_FALSE(list.GetShiftType(-2));
    list.UpdateShiftID(5, 17);  // taken: the entry leaves the catalogue
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.GetAt(5));
    EXPECT_FALSE(list.GetAt(-1));

    CWfmShiftTypesArray one;
    intrusive_ptr<CWfmShiftType> t(new CWfmShiftType(9));
    t->SetName(L"E");
    t->AddConstraint(Monday(60, 120, KWFM_CONSTRAINT_EXCLUDE));
    one.Add(t);
    const Bytes constraint = B().u8(1).u8(0).i32(60).i32(120).u8(1).i32(KWFM_DAY_WEEKDAY).i32(1).i32(-1).i32(1)
                                 .i32(KWFM_CONSTRAINT_EXCLUDE);
    const Bytes golden = B().u8(0).i32(1).u8(0).i32(9).str(u"E").i32(0).i32(1440).i32(180).i32(480).i32(-1).i32(-1)
                             .i32(12510895).i32(4227327).i32(1).bytes(constraint);
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = one.SerializeQor(ar); }), golden);
    CWfmShiftTypesArray back;
    std::size_t consumed = 0;
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(consumed, golden.size());
    EXPECT_TRUE(back == one);
    auto clone = one.Clone();
    EXPECT_TRUE(*clone == one);
    clone->GetAt(0)->SetName(L"F");
    EXPECT_TRUE(*clone != one);
    ExpectTruncationsFail(golden, [] { return CWfmShiftType(); });

    intrusive_ptr<CWfmShiftTypesArray> held(new CWfmShiftTypesArray);
    held->Add(t);
    m_data.SetShiftTypes(held);
    EXPECT_EQ(m_data.GetShiftType(9), t);
    EXPECT_FALSE(m_data.GetShiftType(1));
    m_data.SetShiftTypes(nullptr);
}

}  // namespace
