// Time intervals, runs of consecutive days and day identifiers, over
// daylight-saving days with the zone pinned.
#include <gtest/gtest.h>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

class WfmIntervalTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
};

TEST_F(WfmIntervalTest, OrderingOverlapAndDurations)
{
    const CWfmTimeInterval i(T(2026, 5, 4, 12), T(2026, 5, 4, 10));
    EXPECT_EQ(i.m_start, T(2026, 5, 4, 10));
    const CWfmTimeInterval point(T(2026, 5, 4, 10), T(2026, 5, 4, 10));
    EXPECT_FALSE(point.IsTimeInInterval(T(2026, 5, 4, 10)));
    EXPECT_TRUE(point.IsDayInInterval(T(2026, 5, 4, 10)));
    EXPECT_FALSE(point.OverlapTimeIntervals(i));
    EXPECT_FALSE(CWfmTimeInterval(T(2026, 5, 4, 10), T(2026, 5, 4, 11))
                     .OverlapTimeIntervals(CWfmTimeInterval(T(2026, 5, 4, 11), T(2026, 5, 4, 12))));
    EXPECT_TRUE(CWfmTimeInterval(T(2026, 5, 4, 10), T(2026, 5, 4, 11, 1))
                    .OverlapTimeIntervals(CWfmTimeInterval(T(2026, 5, 4, 11), T(2026, 5, 4, 12))));
    EXPECT_EQ(CWfmTimeInterval(T(2026, 5, 4, 10), T(2026, 5, 4, 10, 1, 59)).GetDurationMinutes(), 1);
    // The short day has 23 hours.
    EXPECT_EQ(CWfmTimeInterval(T(2026, 3, 29), T(2026, 3, 30)).GetDurationMinutes(), 23 * 60);
    EXPECT_FALSE(CWfmTimeInterval().IsValid());
}

TEST_F(WfmIntervalTest, HullAndDaysCount)
{
    CWfmTimeInterval a(T(2026, 5, 4), T(2026, 5, 5));
    a.AddTimeInterval(CWfmTimeInterval(T(2026, 5, 7), T(2026, 5, 8)));
    EXPECT_EQ(a, CWfmTimeInterval(T(2026, 5, 4), T(2026, 5, 8)));
    CWfmTimeInterval unsetEnd(T(2026, 6, 1), T(2026, 6, 2));
    unsetEnd.m_end = GetKWFM_INVALID_TIME();
    a.AddTimeInterval(unsetEnd);
    EXPECT_EQ(a, CWfmTimeInterval(T(2026, 5, 4), T(2026, 5, 8)));
    CWfmTimeInterval empty;
    empty.AddTimeInterval(CWfmTimeInterval(T(2026, 5, 4, 9), T(2026, 5, 4, 8)));
    EXPECT_EQ(empty, CWfmTimeInterval(T(2026, 5, 4, 8), T(2026, 5, 4, 9)));

    EXPECT_EQ(CWfmTimeInterval(T(2026, 3, 30), T(2026, 3, 31)).GetDaysCount(), 1);
    EXPECT_EQ(CWfmTimeInterval(T(2026, 3, 30), T(2026, 3, 30)).GetDaysCount(), 0);
    EXPECT_EQ(CWfmTimeInterval(T(2026, 3, 30, 10), T(2026, 3, 30, 10)).GetDaysCount(), 1);
    EXPECT_EQ(CWfmTimeInterval(T(2026, 3, 28), T(2026, 3, 31)).GetDaysCount(), 3);  // over the short day
}

TEST_F(WfmIntervalTest, GoldenForm)
{
    const CWfmTimeInterval i(T(2026, 5, 4, 8), T(2026, 5, 4, 17));
    ExpectGolden(i, B().u8(0).time(T(2026, 5, 4, 8)).time(T(2026, 5, 4, 17)), [] { return CWfmTimeInterval(); });
    ExpectTruncationsFail(B().u8(0).time(T(2026, 5, 4, 8)).time(T(2026, 5, 4, 17)),
                          [] { return CWfmTimeInterval(); });
    // Stored as read, without a validity test.
    CWfmTimeInterval read;
    const Bytes reversed = B().u8(0).time(CQorTime(5)).time(CQorTime(3));
    Load(reversed, [&](CArchive& ar) { read.SerializeQor(ar); });
    EXPECT_EQ(read.m_start.GetTime(), 5);
    EXPECT_EQ(read.m_end.GetTime(), 3);
}

TEST_F(WfmIntervalTest, ConsecutiveDaysEncodeAndDecode)
{
    CWfmConsecutiveDays run(T(2026, 3, 18, 15), T(2026, 3, 16, 9));
    CWfmDayIdentifier id = run.GetDayIdentifier();
    EXPECT_EQ(id.m_kind, KWFM_DAY_CONSECUTIVE);
    EXPECT_LT(id.m_value, 0);
    const std::uint32_t v = static_cast<std::uint32_t>(id.m_value);
    EXPECT_EQ(v & 0x7FF, 2u);
    EXPECT_EQ((v >> 11) & 0xFFF, 2026u);
    EXPECT_EQ((v >> 23) & 0xF, 3u);
    EXPECT_EQ(v >> 27, 16u);
    CWfmConsecutiveDays back(id);
    EXPECT_EQ(back.GetTimeStart(), T(2026, 3, 16));
    EXPECT_EQ(back.GetTimeEnd(), T(2026, 3, 18));
    EXPECT_EQ(CWfmConsecutiveDays(T(2026, 3, 16, 9), 0).GetTimeEnd(), T(2026, 3, 16));
}

TEST_F(WfmIntervalTest, RepetitionsOfARun)
{
    // Monday 2026-03-23 and Tuesday, over the short day of the 29th.
    CWfmConsecutiveDays daily2(T(2026, 3, 23), T(2026, 3, 24));
    daily2.SetRepetition(KWFM_REPEAT_DAILY, 2);
    for (int d = 23; d <= 31; ++d)
        EXPECT_TRUE(daily2.IsTimeInInterval(T(2026, 3, d, 12))) << d;
    EXPECT_FALSE(daily2.IsTimeInInterval(T(2026, 3, 22, 12)));

    CWfmConsecutiveDays daily3(T(2026, 3, 23), T(2026, 3, 24));
    daily3.SetRepetition(KWFM_REPEAT_DAILY, 3);
    EXPECT_TRUE(daily3.IsTimeInInterval(T(2026, 3, 26, 0)));
    EXPECT_TRUE(daily3.IsTimeInInterval(T(2026, 3, 27, 23, 59, 59)));
    EXPECT_FALSE(daily3.IsTimeInInterval(T(2026, 3, 25, 12)));
    EXPECT_FALSE(daily3.IsTimeInInterval(T(2026, 3, 28, 12)));
    EXPECT_TRUE(daily3.IsTimeInInterval(T(2026, 3, 29, 12)));

    CWfmConsecutiveDays weekly(T(2026, 3, 23), 0);
    weekly.SetRepetition(KWFM_REPEAT_WEEKLY, 1);
    EXPECT_TRUE(weekly.IsTimeInInterval(T(2026, 3, 30, 0)));
    EXPECT_TRUE(weekly.IsTimeInInterval(T(2026, 4, 6, 23, 59)));
    EXPECT_FALSE(weekly.IsTimeInInterval(T(2026, 3, 31, 0)));
    EXPECT_FALSE(weekly.IsTimeInInterval(T(2026, 3, 16, 12)));

    CWfmConsecutiveDays monthly(T(2024, 1, 31), 0);
    monthly.SetRepetition(KWFM_REPEAT_MONTHLY, 1);
    CWfmTimeInterval out;
    ASSERT_TRUE(monthly.GetIntervalIntersect(CWfmTimeInterval(T(2024, 2, 29, 0), T(2024, 3, 1)), out));
    EXPECT_EQ(out.m_start, T(2024, 2, 29));
    EXPECT_TRUE(monthly.IsTimeInInterval(T(2024, 2, 29, 0)));

    CWfmConsecutiveDays once(T(2026, 3, 1), T(2026, 3, 3));
    EXPECT_TRUE(once.IsTimeInInterval(T(2026, 3, 3, 23, 59, 59)));
    EXPECT_FALSE(once.IsTimeInInterval(T(2026, 3, 4, 0)));
}

TEST(WfmDayIdentifierTest, MatchingAndOrder)
{
    CWfmDayIdentifier anyWeekday(KWFM_DAY_WEEKDAY, -1);
    EXPECT_FALSE(anyWeekday.IsSameDayID(-1));
    EXPECT_TRUE(anyWeekday.IsSameDayID(3));
    CWfmDayIdentifier dayType(KWFM_DAY_DAYTYPE, 5);
    EXPECT_TRUE(dayType.IsSameDayID(5));
    EXPECT_FALSE(dayType.IsSameDayID(6));
    CWfmDayIdentifier def(KWFM_DAY_DEFAULT, -1);
    EXPECT_TRUE(def.IsSameDayID(-1));
    EXPECT_FALSE(def.IsSameDayID(0));
    EXPECT_FALSE(CWfmDayIdentifier(KWFM_DAY_EMPTY, 7).IsEmpty());
    CWfmDayIdentifier a(KWFM_DAY_CONSECUTIVE, 9), b(KWFM_DAY_CONSECUTIVE, 9);
    b.m_repetitionCount = 2;
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(b > a);
}

TEST(WfmDayIntervalTest, MinuteSettersAndFullDays)
{
    CWfmDayInterval i(KWFM_DAY_WEEKDAY, 1);
    i.SetEnd(600);
    i.SetStart(2000);
    EXPECT_EQ(i.GetStart(), 600);
    EXPECT_EQ(i.GetEnd(), 1439);
    CWfmDayInterval j(KWFM_DAY_WEEKDAY, 1);
    j.SetStart(300);
    j.SetEnd(-5);
    EXPECT_EQ(j.GetStart(), 0);
    EXPECT_EQ(j.GetEnd(), 300);
    CWfmDayInterval full(KWFM_DAY_DEFAULT, -1);
    EXPECT_TRUE(full.IsFullDay());
    full.m_end = 0;
    EXPECT_TRUE(full.IsFullDay());
    full.m_end = 1438;
    EXPECT_FALSE(full.IsFullDay());
}

TEST(WfmDayIdentifierTest, GoldenFormsOfEveryVersion)
{
    CWfmDayIdentifier id(KWFM_DAY_CONSECUTIVE, 12345);
    id.m_repetitionType = KWFM_REPEAT_WEEKLY;
    id.m_repetitionCount = 2;
    const Bytes idBytes = B().u8(1).i32(103).i32(12345).i32(1).i32(2);
    ExpectGolden(id, idBytes, [] { return CWfmDayIdentifier(KWFM_DAY_EMPTY, -1); });
    ExpectTruncationsFail(idBytes, [] { return CWfmDayIdentifier(KWFM_DAY_EMPTY, -1); });

    // Version 0 keeps the repetition members of a fresh object.
    CWfmDayIdentifier old(KWFM_DAY_EMPTY, -1);
    Load(B().u8(0).i32(100).i32(3), [&](CArchive& ar) { old.SerializeQor(ar); });
    EXPECT_EQ(old.m_kind, 100);
    EXPECT_EQ(old.m_value, 3);
    EXPECT_EQ(old.m_repetitionType, -1);
    EXPECT_EQ(old.m_repetitionCount, 1);

    CWfmDayInterval di(id);
    di.m_start = 480;
    di.m_end = 1020;
    ExpectGolden(di, B().u8(0).i32(480).i32(1020).bytes(idBytes), [] { return CWfmDayInterval(KWFM_DAY_EMPTY, -1); });

    // A constraint: version byte 1, the interval's 0, its minutes, the
    // identifier's 1 and four fields, then the kind.
    CWfmDayConstraint c(di, 4);
    const Bytes cBytes = B().u8(1).u8(0).i32(480).i32(1020).bytes(idBytes).i32(4);
    ExpectGolden(c, cBytes, [] { return CWfmDayConstraint(CWfmDayInterval(KWFM_DAY_EMPTY, -1), 0); });

    // Version 0 of a constraint has no minutes: they keep their values.
    CWfmDayConstraint old0(CWfmDayInterval(KWFM_DAY_EMPTY, -1), 0);
    old0.GetDayInterval().m_start = 60;
    CQorError err;
    Load(B().u8(0).u8(0).i32(101).i32(2).i32(7), [&](CArchive& ar) { err = old0.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(old0.GetDayInterval().GetDayID().m_kind, 101);
    EXPECT_EQ(old0.GetDayInterval().GetStart(), 60);
    EXPECT_EQ(old0.GetConstraintType(), 7);

    CWfmDayIntervalPreference pref(di, 2);
    ExpectGolden(pref, B().u8(0).u8(0).i32(480).i32(1020).bytes(idBytes).i32(2),
                 [] { return CWfmDayIntervalPreference(); });

    CWfmDayIdentifier bad(KWFM_DAY_EMPTY, -1);
    Load(B().u8(2).i32(1).i32(1), [&](CArchive& ar) { err = bad.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_GE(err.GetDisplayName().Find(L"Unknown serialize version 2"), 0);
}

}  // namespace
