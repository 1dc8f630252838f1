// Weekday constraints, team constraints and rotations: construction from a
// day and a target, sorted target insertion, order-free comparison, and the
// base-then-own archive forms built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmweekdayrules.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

Bytes Day(int kind, int value) { return B().u8(1).i32(kind).i32(value).i32(-1).i32(1); }
Bytes Hr(int type, int id) { return B().u8(0).i32(type).i32(id); }
Bytes Base(int key, int active, int kind, int value, const Bytes& targets)
{
    return B().u8(1).bytes(Day(kind, value)).bytes(targets).i32(key).i32(active);
}
Bytes NumPct(int n, double p) { return B().u8(0).i32(n).f64(p); }
Bytes Range(int lo, int hi) { return B().u8(0).i32(lo).i32(hi); }
Bytes NoHours()
{
    return B().u8(0).u8(0).bytes(B().u8(0).i32(0).f64(0)).bytes(B().u8(0).i32(0).f64(0)).bytes(Range(-1, -1));
}

TEST(WfmWeekdayRulesTest, ConstructionAndSortedTargets)
{
    const CWfmDayIdentifier monday(KWFM_DAY_WEEKDAY, 1);
    CWfmAutoScheduleWdRotation r(monday, CWfmHumanResIdentifier(7, 100));
    EXPECT_EQ(r.m_key, -1);
    EXPECT_EQ(r.m_active, 1);
    EXPECT_TRUE(r.m_day == monday);
    ASSERT_EQ(r.m_targets.GetCount(), 1);
    EXPECT_EQ(r.m_targets[0].m_id, 7);

    CWfmHumanResIdentifierSortArray list;
    EXPECT_EQ(list.AddUnique(CWfmHumanResIdentifier(7, 100)), 0);
    EXPECT_EQ(list.AddUnique(CWfmHumanResIdentifier(3, 100)), 0);
    EXPECT_EQ(list.AddUnique(CWfmHumanResIdentifier(1, 102)), 2);
    EXPECT_EQ(list.AddUnique(CWfmHumanResIdentifier(3, 100)), -1);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].m_id, 3);
    EXPECT_EQ(list[1].m_id, 7);
    EXPECT_EQ(list[2].m_type, 102);

    CWfmAutoScheduleWdRotation a(5), b(5);
    a.m_targets.AddUnique(CWfmHumanResIdentifier(1, 100));
    a.m_targets.AddUnique(CWfmHumanResIdentifier(2, 101));
    b.m_targets.AddUnique(CWfmHumanResIdentifier(2, 101));
    b.m_targets.AddUnique(CWfmHumanResIdentifier(1, 100));
    EXPECT_TRUE(a == b);
    b.m_rotation.ResetRotation();
    EXPECT_TRUE(a != b);

    CWfmAutoScheduleShiftRotation s(2);
    for (int id : {-1, 0, 1, 99})
        EXPECT_FALSE(s.IsRotationShift(id));
    s.m_shiftTypes = {4};
    EXPECT_TRUE(s.IsRotationShift(4));
    CWfmAutoScheduleTeamConstraints t(3);
    EXPECT_EQ(t.m_teamValue, 0);  // defined by this implementation
}

TEST(WfmWeekdayRulesTest, WeekdayConstraintVersions)
{
    CWfmAutoScheduleWdConstraints c(4);
    c.m_day = CWfmDayIdentifier(KWFM_DAY_WEEKDAY, 2);
    c.m_targets.AddUnique(CWfmHumanResIdentifier(9, 101));
    c.m_agentsPerDay.m_min.m_number = 2;
    c.m_agentsPerDay.m_useForecast = TRUE;
    c.m_maxSimultaneous.m_number = 6;
    const Bytes base = Base(4, 1, KWFM_DAY_WEEKDAY, 2, B().i32(1).bytes(Hr(101, 9)));
    const Bytes agents = B().u8(0).bytes(NumPct(2, -1)).bytes(NumPct(-1, -1));
    const Bytes v2 = B().bytes(base).u8(2).bytes(agents).u8(0).i32(1).bytes(NumPct(6, -1)).bytes(NoHours());
    ExpectGolden(c, v2, [] { return CWfmAutoScheduleWdConstraints(); });
    ExpectTruncationsFail(v2, [] { return CWfmAutoScheduleWdConstraints(); });

    // Version 1: working hours before the maximum simultaneous agents.
    const Bytes v1 = B().bytes(base).u8(1).bytes(agents).bytes(NoHours()).bytes(NumPct(6, -1));
    EXPECT_NE(v1, v2);
    CWfmAutoScheduleWdConstraints back;
    CQorError err;
    std::size_t consumed = 0;
    Load(v1, [&](CArchive& ar) { err = back.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, v1.size());
    c.m_agentsPerDay.m_useForecast = FALSE;  // versions 0 and 1 do not carry it
    EXPECT_TRUE(back == c);

    // Version 0: use forecast 0, maximum simultaneous kept.
    CWfmAutoScheduleWdConstraints v0;
    v0.m_agentsPerDay.m_useForecast = TRUE;
    v0.m_maxSimultaneous.m_number = 11;
    Load(B().bytes(base).u8(0).bytes(agents).bytes(NoHours()), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(v0.m_agentsPerDay.m_useForecast, 0);
    EXPECT_EQ(v0.m_maxSimultaneous.m_number, 11);

    // Base version 0 keeps key and active; an unknown own version fails.
    CWfmAutoScheduleWdConstraints old(8);
    old.m_active = FALSE;
    Load(B().u8(0).bytes(Day(KWFM_DAY_WEEKDAY, 3)).i32(0).u8(2).bytes(agents).u8(0).i32(0).bytes(NumPct(-1, -1))
             .bytes(NoHours()),
         [&](CArchive& ar) { err = old.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(old.m_key, 8);
    EXPECT_EQ(old.m_active, 0);
    Load(B().bytes(base).u8(3), [&](CArchive& ar) { err = old.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmWeekdayRulesTest, TeamAndRotationForms)
{
    const Bytes base = Base(5, 0, KWFM_DAY_EMPTY, -1, B().i32(0));
    CWfmAutoScheduleTeamConstraints t(5);
    t.m_active = FALSE;
    t.m_teamValue = 42;
    ExpectGolden(t, B().bytes(base).u8(0).i32(42), [] { return CWfmAutoScheduleTeamConstraints(); });
    CWfmAutoScheduleWdRotation r(5);
    r.m_active = FALSE;
    r.m_rotation.m_gap = {2, 3};
    ExpectGolden(r, B().bytes(base).u8(0).u8(1).bytes(Range(1, 2)).bytes(Range(2, 3)),
                 [] { return CWfmAutoScheduleWdRotation(); });
    CWfmAutoScheduleShiftRotation s(5);
    s.m_active = FALSE;
    s.m_shiftTypes = {8, 3};
    const Bytes sg = B().bytes(base).u8(0).u8(1).bytes(Range(1, 2)).bytes(Range(1, 2)).i32(2).i32(3).i32(8);
    ExpectGolden(s, sg, [] { return CWfmAutoScheduleShiftRotation(); });
    ExpectTruncationsFail(sg, [] { return CWfmAutoScheduleShiftRotation(); });
    // A failing base stops before the own version byte.
    CWfmAutoScheduleShiftRotation bad;
    CQorError err;
    std::size_t consumed = 0;
    Load(B().u8(2).bytes(sg), [&](CArchive& ar) { err = bad.SerializeQor(ar); }, &consumed);
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(consumed, 1u);
}

}  // namespace
