// Shift data: days of shifts over midnight, durations, order and overlap at
// their edges, validation against the shift type, the 26-byte form.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmshiftdata.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

CWfmShiftData Shift(const CQorTime& a, const CQorTime& b, int type = 1)
{
    return CWfmShiftData(type, CWfmTimeInterval(a, b));
}

TEST(WfmShiftDataTest, DaysDurationsOrderAndOverlap)
{
    PinnedZone zone("Europe/Berlin");
    const auto night = Shift(T(2026, 3, 2, 22), T(2026, 3, 3, 6));
    EXPECT_EQ(night.GetDayStart(), T(2026, 3, 2));
    EXPECT_EQ(night.GetDayEnd(), T(2026, 3, 3));
    EXPECT_EQ(night.GetShiftDuration(), 480);
    const auto toMidnight = Shift(T(2026, 3, 2, 8), T(2026, 3, 3, 0));
    EXPECT_EQ(toMidnight.GetDayEnd(), toMidnight.GetDayStart());

    CWfmShiftData shortOne(1);
    shortOne.SetShiftInterval(CWfmTimeInterval(T(2026, 3, 2, 8), T(2026, 3, 2, 8, 0, 59)));
    EXPECT_EQ(shortOne.GetShiftDuration(), 0);
    CWfmTimeInterval reversed;
    reversed.m_start = T(2026, 3, 2, 8, 1, 1);
    reversed.m_end = T(2026, 3, 2, 8);
    shortOne.SetShiftInterval(reversed);
    EXPECT_EQ(shortOne.GetShiftDuration(), -1);
    shortOne.SetShiftInterval(T(2026, 3, 2, 9), T(2026, 3, 2, 8));
    EXPECT_EQ(shortOne.GetShiftTimeStart(), T(2026, 3, 2, 8));

    const auto morning = Shift(T(2026, 3, 2, 8), T(2026, 3, 2, 12));
    EXPECT_TRUE(morning.IsTimeInShift(T(2026, 3, 2, 8)));
    EXPECT_FALSE(morning.IsTimeInShift(T(2026, 3, 2, 12)));
    EXPECT_FALSE(morning.OverlapShift(Shift(T(2026, 3, 2, 12), T(2026, 3, 2, 16))));
    EXPECT_TRUE(morning.OverlapShift(Shift(T(2026, 3, 2, 11, 59), T(2026, 3, 2, 13))));
    EXPECT_TRUE(Shift(T(2026, 3, 2, 8), T(2026, 3, 2, 10)).IsAfter(morning));
    EXPECT_TRUE(Shift(T(2026, 3, 2, 9), T(2026, 3, 2, 10)).IsAfter(morning));
    EXPECT_FALSE(morning.IsAfter(morning));

    const CWfmScheduleShift a(morning, 1), b(morning, 2);
    EXPECT_TRUE(a == b);
}

TEST(WfmShiftDataTest, ValidationAndForm)
{
    TestContainer data;
    auto shift = Shift(T(2026, 3, 2, 8), T(2026, 3, 2, 12), 7);
    EXPECT_TRUE(shift.ValidateShiftData(nullptr, data, 0) == bool3_false);
    boost::intrusive_ptr<CWfmShiftTypesArray> types(new CWfmShiftTypesArray());
    data.SetShiftTypes(types);
    EXPECT_TRUE(shift.ValidateShiftData(nullptr, data, 0) == bool3_undefined);
    EXPECT_EQ(shift.GetShiftTimeStart(), T(2026, 3, 2, 8));

    const CWfmScheduleShift scheduled(shift, 42);
    const Bytes golden = B().u8(0).i32(7).time(T(2026, 3, 2, 8)).time(T(2026, 3, 2, 12)).u8(0).i32(42);
    EXPECT_EQ(golden.size(), 26u);
    ExpectGolden(scheduled, golden, [] { return CWfmScheduleShift(); });
    ExpectTruncationsFail(golden, [] { return CWfmScheduleShift(); });
    CWfmScheduleShift bad;
    CQorError err;
    Load(B().u8(0).i32(7).time(T(2026, 3, 2, 8)).time(T(2026, 3, 2, 12)).u8(1).get(),
         [&](CArchive& ar) { err = bad.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 1");
}

}  // namespace
