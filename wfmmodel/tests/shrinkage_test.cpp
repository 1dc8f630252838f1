// Shrinkage per interval, and a read that fails leaving the object as it was.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmshrinkage.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmShrinkageTest, IntervalLookupFallsBackToTheDefaultKey)
{
    CKwfmShrinkageParams p;
    EXPECT_EQ(p.GetShrinkageForInterval(5), -1.0);
    p.SetShrinkageActualValue(12, -1);
    EXPECT_EQ(p.GetShrinkageForInterval(5), 12.0);
    p.SetShrinkageActualValue(8, 3);
    EXPECT_EQ(p.GetShrinkageUserValue(3), -1.0);
    EXPECT_EQ(p.GetShrinkageSmoothedValue(3), -1.0);
    EXPECT_EQ(p.GetShrinkageForInterval(3), 8.0);
    p.SetShrinkageUserValue(8, 3);
    EXPECT_EQ(p.GetShrinkageUserValue(3), -1.0);
    p.SetShrinkageUserValue(8.5, 3);
    EXPECT_EQ(p.GetShrinkageForInterval(3), 8.5);
    p.SetShrinkageSmoothedValue(9, 4);
    EXPECT_EQ(p.GetShrinkageForInterval(4), 12.0);
    EXPECT_EQ(p.GetShrinkageSmoothedValue(4), 9.0);

    CKwfmShrinkageParams q;
    q.SetShrinkageSmoothedValue(9, 4);
    q.SetShrinkageActualValue(8, 3);
    q.SetShrinkageUserValue(8.5, 3);
    q.SetShrinkageActualValue(12, -1);
    EXPECT_TRUE(p == q);
    q.SetShrinkageSmoothedValue(9.5, 4);
    EXPECT_TRUE(p != q);
    EXPECT_TRUE(*p.Clone() == p);
}

TEST(WfmShrinkageTest, GoldenFormAndFailedReadsLeaveTheObject)
{
    CKwfmShrinkageParams p;
    p.SetShrinkageActualValue(12, -1);
    const Bytes golden = B().u8(0).i32(1).i32(-1).u8(0).f64(12).f64(-1).f64(-1);
    ExpectGolden(p, golden, [] { return CKwfmShrinkageParams(); });

    CKwfmShrinkageParams held;
    held.SetShrinkageActualValue(7, 2);
    const CKwfmShrinkageParams before(held);
    CQorError err;
    // The second value has a version the reader does not know.
    Load(B().u8(0).i32(2).i32(1).u8(0).f64(1).f64(2).f64(3).i32(5).u8(3).f64(1),
         [&](CArchive& ar) { err = held.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(held == before);
    // Cut short inside the second value.
    Load(B().u8(0).i32(2).i32(1).u8(0).f64(1).f64(2).f64(3).i32(5).u8(0).f64(1),
         [&](CArchive& ar) { err = held.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(held == before);
    // A count beyond the bytes.
    Load(B().u8(0).i32(1 << 30), [&](CArchive& ar) { err = held.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(held == before);
}

}  // namespace
