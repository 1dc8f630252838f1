// Rank/percent/points values, bonus days, run-time parameter ids and
// human-resource identifiers, with their byte forms.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmvalues.h"
#include "wfmmodel/settings/wfmhumanres.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmValuesTest, RankPercentPointsKinds)
{
    CWfmPercentRankPointsValue v;
    EXPECT_FALSE(v.IsRank() || v.IsPercent() || v.IsPoints());
    v.SetPercent(12.5);
    EXPECT_TRUE(v.IsPercent());
    EXPECT_FALSE(v.IsRank());
    v.SetPercent(0);
    EXPECT_FALSE(v.IsRank() || v.IsPercent() || v.IsPoints());
    v.SetRank(0);
    EXPECT_FALSE(v.IsRank() || v.IsPercent() || v.IsPoints());
    v.SetRank(1);
    EXPECT_TRUE(v.IsRank());
    v.SetPoints(-2147483647.0);
    EXPECT_FALSE(v.IsRank() || v.IsPercent() || v.IsPoints());
    v.SetPoints(0);
    EXPECT_TRUE(v.IsPoints());
    EXPECT_TRUE(CWfmPercentRankPointsValue(-1, 10.00001, 0) == CWfmPercentRankPointsValue(-1, 10.00004, 0));
    EXPECT_FALSE(CWfmPercentRankPointsValue(-1, 10.0, 0) == CWfmPercentRankPointsValue(-1, 10.001, 0));

    ExpectGolden(CWfmPercentRankPointsValue(3, 12.5, -2147483647.0),
                 B().u8(0).i32(3).f64(12.5).f64(-2147483647.0), [] { return CWfmPercentRankPointsValue(); });
}

TEST(WfmValuesTest, BonusDaysAndParameterIds)
{
    CWfmTimeOffBonusDays d;
    CWfmTimeOffBonusDays e;
    e.SetDaysCount(1);
    e.SetPeriodCount(1);
    e.SetPeriodType(3);
    EXPECT_TRUE(d == e);
    d.SetDaysCount(2);
    ExpectGolden(d, B().u8(0).i32(2).i32(1).i32(3), [] { return CWfmTimeOffBonusDays(); });
    ExpectGolden(CWfmRuntimeParameterID(7, 2), B().u8(0).i32(7).i32(2), [] { return CWfmRuntimeParameterID(); });
    EXPECT_TRUE(CWfmRuntimeParameterID(7, 2) != CWfmRuntimeParameterID(7, 3));
}

TEST(WfmHumanResTest, IdentifiersOrderAndForms)
{
    CWfmHumanResIdentifier empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(CWfmHumanResIdentifier(5, -1).IsEmpty());
    EXPECT_FALSE(empty > CWfmHumanResIdentifier());
    EXPECT_TRUE(CWfmHumanResIdentifier(1, 101) > CWfmHumanResIdentifier(9, 100));
    ExpectGolden(CWfmHumanResIdentifier(42, 100), B().u8(0).i32(100).i32(42), [] { return CWfmHumanResIdentifier(); });

    CWfmHumanResIdentifierName named(3, 102, L"Night");
    ExpectGolden(named, B().u8(0).i32(102).i32(3).u8(0).str(u"Night"), [] { return CWfmHumanResIdentifierName(); });
    ExpectTruncationsFail(B().u8(0).i32(102).i32(3).u8(0).str(u"Night"), [] { return CWfmHumanResIdentifierName(); });

    CWfmHumanResIdentifierSortArray list;
    list.AddUnique(CWfmHumanResIdentifier(5, 100));
    list.AddUnique(CWfmHumanResIdentifier(2, 101));
    list.AddUnique(CWfmHumanResIdentifier(1, 100));
    list.AddUnique(CWfmHumanResIdentifier(5, 100));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].m_id, 1);
    EXPECT_EQ(list[2].m_type, 101);

    CWfmAllowedHumanResList allowed;
    EXPECT_TRUE(allowed.IsEmpty());
    allowed.AddAllowedAgent(CWfmHumanResIdentifier(7, -1));
    EXPECT_TRUE(allowed.IsEmpty());
    allowed.AddAllowedAgent(CWfmHumanResIdentifier(4, 100));
    allowed.SetAllowedFlag(TRUE);
    EXPECT_FALSE(allowed.IsEmpty());
    const Bytes golden = B().u8(0).i32(1).i32(2).u8(0).i32(-1).i32(7).u8(0).i32(100).i32(4);
    ExpectGolden(allowed, golden, [] { return CWfmAllowedHumanResList(); });
    CWfmAllowedHumanResList other;
    other.SetAllowedFlag(TRUE);
    other.AddAllowedAgent(CWfmHumanResIdentifier(4, 100));
    EXPECT_TRUE(other != allowed);
    other.AddAllowedAgent(CWfmHumanResIdentifier(7, -1));
    EXPECT_TRUE(other == allowed);
}

TEST(WfmHumanResTest, DisplayOrderOfNamedIdentifiers)
{
    using N = CWfmHumanResIdentifierName;
    const N fav(1, 223, L"z"), group(1, 102, L"a"), team(1, 101, L"a"), queue(5, 204, L"b"),
        queueGroup(-120, 222, L"z"), agent(1, 100, L"a");
    EXPECT_FALSE(fav > group);
    EXPECT_TRUE(group > fav);
    EXPECT_FALSE(group > team);
    EXPECT_FALSE(team > group);
    EXPECT_TRUE(queue > group);
    EXPECT_TRUE(agent > queue);
    EXPECT_TRUE(queue > queueGroup);  // groups of queues come first
    EXPECT_FALSE(queueGroup > queue);
    EXPECT_TRUE(N(1, 100, L"Bob") > N(2, 100, L"alice"));
    EXPECT_FALSE(N(1, 204, L"b") > N(-1, 204, L"a"));
}

}  // namespace
