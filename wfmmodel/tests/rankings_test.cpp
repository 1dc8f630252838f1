// Agent rankings: totals with unset points, ties broken by the selection
// time, rank numbers, agents added on demand, the archive form.
#include <gtest/gtest.h>

#include <vector>

#include "wfmmodel/planning/wfmbenefitrules.h"
#include "wfmmodel/planning/wfmrankings.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

std::vector<int> Sorted(const CKwfmAgentRankingsParams& p)
{
    const auto& s = p.GetSortedAgents();
    return std::vector<int>(s.GetData(), s.GetData() + s.GetSize());
}

TEST(WfmRankingsTest, OrderTiesAndRanks)
{
    CKwfmAgentRankingsParams p;
    p.UpdateRankings();
    EXPECT_TRUE(Sorted(p).empty());

    const int a = 1, b = 2, c = 3;
    p.SetAgentRealPoints(a, 10);
    p.SetAgentBonusPoints(a, 5, 9);
    p.SetAgentBonusPoints(b, 20, 9);  // real points unset: counted as 0
    p.SetAgentRealPoints(c, 15);
    boost::intrusive_ptr<CKwfmAgentRanking> rb;
    p.GetAgentRankingParams(b, rb);
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->GetAgentRank(), -1);
    p.UpdateRankings();
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, a, c}));
    EXPECT_EQ(rb->GetAgentRank(), 1);

    // Equal totals: the earlier selection first; an agent without a pick,
    // or whose pick is null, counts as earliest; no selections at all keep
    // the order the last update left.
    boost::intrusive_ptr<CWfmBenefitRulesSelectionParams> picks(new CWfmBenefitRulesSelectionParams());
    auto pick = [&](int agent, int day) {
        picks->m_agents[agent] = new CWfmAgentBenefitRulesSelection();
        picks->m_agents[agent]->m_selectionTime = CQorTime(2026, 3, day, 0, 0, 0);
    };
    pick(a, 2);
    pick(c, 1);
    p.UpdateRankings(picks);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, c, a}));
    picks->m_agents.erase(c);
    p.UpdateRankings(picks);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, c, a}));
    pick(a, 1);
    pick(c, 2);
    p.UpdateRankings(picks);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, a, c}));
    picks->m_agents[a] = nullptr;
    p.UpdateRankings(picks);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, a, c}));
    p.UpdateRankings(nullptr);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, a, c}));

    p.RemoveAt(-1);
    p.RemoveAt(p.GetCount());
    EXPECT_EQ(p.GetCount(), 3);
    p.RemoveAt(0);
    EXPECT_EQ(Sorted(p).size(), 3u);  // until the next update

    auto clone = p.Clone();
    EXPECT_TRUE(*clone == p);
    EXPECT_TRUE(clone->GetSortedAgents().IsEmpty());
    boost::intrusive_ptr<CKwfmAgentRanking> untouched;
    p.GetAgentRankingParams(99, untouched);
    EXPECT_FALSE(untouched);
}

TEST(WfmRankingsTest, ArchiveForm)
{
    CKwfmAgentRankingsParams p;
    p.SetAgentRealPoints(7, 12.5);
    p.SetAgentBonusPoints(7, 2.0, 4);
    p.UpdateRankings();
    const Bytes ranking = B().u8(0).i32(7).i32(1).f64(12.5).f64(2.0).i32(4);
    const Bytes golden = B().u8(0).i32(1).bytes(ranking);
    EXPECT_EQ(Store([&](CArchive& ar) { p.SerializeQor(ar); }), golden);
    CKwfmAgentRankingsParams back;
    CQorError err;
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(back == p);
    EXPECT_TRUE(back.GetSortedAgents().IsEmpty());
    ExpectTruncationsFail(ranking, [] { return CKwfmAgentRanking(); });
    ExpectTruncationsFail(golden, [] { return CKwfmAgentRankingsParams(); });
    Load(B().u8(1).get(), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 1");
}

}  // namespace
