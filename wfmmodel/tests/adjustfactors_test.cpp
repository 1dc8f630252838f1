// Per-day adjustment factors: layered setters, shifting, comparison at four
// decimals and the archive form built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmadjustfactors.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmAdjustFactorsTest, SettersShiftAndCompare)
{
    CWfmAdjustFactorsList l;
    EXPECT_EQ(&l.GetFactor(3), &GetKWFM_STAFF_FACTOR_DEF());
    EXPECT_EQ(l.GetFactor(3).m_predicted, 0.0);
    l.SetComputedFactor(0, 0.00004);
    EXPECT_EQ(l.GetFactor(0).m_predicted, 0.0);
    l.SetUserFactor(1, 1.2);
    EXPECT_EQ(l.GetFactor(1).m_predicted, 0.0);
    EXPECT_EQ(l.GetFactor(1).m_user, 1.2);
    l.SetComputedFactor(1, 1.20001);  // equals the user value: the user value goes
    EXPECT_EQ(l.GetFactor(1).m_predicted, 1.20001);
    EXPECT_EQ(l.GetFactor(1).m_user, 0.0);
    EXPECT_FALSE(l.RemoveUserFactors());
    l.SetUserFactor(1, 2.0);
    EXPECT_TRUE(l.RemoveUserFactors());
    EXPECT_EQ(l.GetFactor(1).m_user, 0.0);
    CWfmAdjustFactorsList empty;
    EXPECT_FALSE(empty.RemoveUserFactors());

    CWfmAdjustFactorsList before = l;
    l.ShiftDays(0);
    EXPECT_TRUE(l == before);
    l.ShiftDays(-2);
    EXPECT_EQ(l.GetFactors().count(-1), 1u);
    EXPECT_EQ(l.GetFactors().count(-2), 1u);
    EXPECT_EQ(l.GetFactors().size(), 2u);

    CWfmAdjustFactorsList a, b;
    a.SetComputedFactor(4, 1.00001);
    b.SetComputedFactor(4, 1.00004);
    EXPECT_TRUE(a == b);
    b.SetComputedFactor(4, 1.0002);
    EXPECT_TRUE(a != b);
}

TEST(WfmAdjustFactorsTest, ArchiveForm)
{
    CWfmAdjustFactorsList l;
    l.SetComputedFactor(-1, 0.5);
    l.SetUserFactor(2, 1.5);
    const Bytes golden = B().u8(0).i32(2).i32(-1).u8(0).f64(0.0).f64(0.5).i32(2).u8(0).f64(1.5).f64(0.0);
    ExpectGolden(l, golden, [] { return CWfmAdjustFactorsList(); });
    ExpectTruncationsFail(golden, [] { return CWfmAdjustFactorsList(); });
    CWfmAdjustFactorsList back = l;
    CQorError err;
    Load(B().u8(0).i32(0), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_TRUE(back.GetFactors().empty());
    Load(B().u8(0).i32(1000).i32(1), [&](CArchive& ar) { err = l.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(l.GetFactors().size(), 2u);  // refused before anything was emptied
}

}  // namespace
