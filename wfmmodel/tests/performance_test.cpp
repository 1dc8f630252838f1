// Performance targets: modes, ranges, versions and deep copies.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmperformance.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmPerformanceTest, InboundModesAndRanges)
{
    CWfmPerformanceValueIn v;
    EXPECT_FALSE(v.IsASA() || v.IsAnswerRate());
    EXPECT_EQ(v.GetSLValue(), 80u);
    EXPECT_EQ(v.GetSLInterval(), 20u);
    v.SetSL(0, 0);
    EXPECT_EQ(v.GetSLValue(), 1u);
    EXPECT_EQ(v.GetSLInterval(), 1u);
    v.SetSL(150, 5000);
    EXPECT_EQ(v.GetSLValue(), 100u);
    EXPECT_EQ(v.GetSLInterval(), 3600u);
    v.SetASA(30);
    EXPECT_TRUE(v.IsASA());
    EXPECT_EQ(v.GetASA(), 30u);
    EXPECT_EQ(v.GetOccupancy(), 95u);
    v.SetAnswerRate(90);
    EXPECT_TRUE(v.IsAnswerRate());
    EXPECT_EQ(v.GetSLValue(), 30u);
    v.SetSL(80, 20);
    EXPECT_FALSE(v.IsASA() || v.IsAnswerRate());
    v.SetOccupancy(static_cast<unsigned>(-5));
    EXPECT_EQ(v.GetOccupancy(), 100u);
}

TEST(WfmPerformanceTest, FormsOfBothVersions)
{
    CWfmPerformanceValueIn in;
    in.SetASA(45);
    ExpectGolden(in, B().u8(1).i32(45).i32(-1).i32(95).i32(95), [] { return CWfmPerformanceValueIn(); });
    CWfmPerformanceValueIn old;
    old.SetOccupancy(50);
    Load(B().u8(0).i32(70).i32(15), [&](CArchive& ar) { EXPECT_FALSE(old.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(old.GetSLValue(), 70u);
    EXPECT_EQ(old.GetOccupancy(), 50u);
    CWfmPerformanceValueOut out;
    out.SetMaxNumberAgents(12);
    ExpectGolden(out, B().u8(1).i32(80).i32(12), [] { return CWfmPerformanceValueOut(); });
    CWfmPerformanceValueOut outOld;
    Load(B().u8(0).i32(60), [&](CArchive& ar) { outOld.SerializeQor(ar); });
    EXPECT_EQ(outOld.GetOccupancy(), 60u);
    EXPECT_EQ(outOld.GetMaxNumberAgents(), -1);
}

TEST(WfmPerformanceTest, TargetsCopyCompareAndStore)
{
    CWfmServicePerformanceIn target;
    intrusive_ptr<CWfmServicePerformanceIn::Exception> a(new CWfmServicePerformanceIn::Exception);
    a->m_value.SetASA(20);
    a->m_intervals.Add(CWfmDayInterval(KWFM_DAY_WEEKDAY, 1));
    intrusive_ptr<CWfmServicePerformanceIn::Exception> b(new CWfmServicePerformanceIn::Exception);
    b->m_intervals.Add(CWfmDayInterval(KWFM_DAY_WEEKDAY, 6));
    target.m_exceptions.Add(a);
    target.m_exceptions.Add(b);
    CWfmServicePerformanceIn reversed;
    reversed.m_exceptions.Add(b);
    reversed.m_exceptions.Add(a);
    EXPECT_TRUE(target.Equals(reversed));
    CWfmServicePerformanceIn copy(target);
    EXPECT_NE(copy.m_exceptions[0].get(), a.get());
    EXPECT_TRUE(copy.Equals(target));
    copy.m_exceptions[0]->m_value.SetASA(21);
    EXPECT_FALSE(copy.Equals(target));

    CWfmServicePerformanceOut withNull;
    withNull.m_exceptions.Add(nullptr);
    const Bytes bytes = Store([&](CArchive& ar) { withNull.SerializeQor(ar); });
    EXPECT_EQ(bytes, Bytes(B().u8(0).u8(1).i32(80).i32(-1).i32(1).u8(0).i32(0).u8(1).i32(80).i32(-1)));
    ASSERT_TRUE(withNull.m_exceptions[0]);
    CWfmServicePerformanceOut back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back.Equals(withNull));
}

}  // namespace
