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

    // Equal totals: the earlier selection first, no selection earliest.
    std::map<int, CQorTime> times{{a, CQorTime(2026, 3, 2, 0, 0, 0)}, {c, CQorTime(2026, 3, 1, 0, 0, 0)}};
    p.UpdateRankings(times);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, c, a}));
    times.erase(c);
    p.UpdateRankings(times);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, c, a}));

    // The same from the agents' benefit rule picks; a null pick has no time.
    boost::intrusive_ptr<CWfmBenefitRulesSelectionParams> picks(new CWfmBenefitRulesSelectionParams());
    picks->m_agents[a] = new CWfmAgentBenefitRulesSelection();
    picks->m_agents[a]->m_selectionTime = CQorTime(2026, 3, 1, 0, 0, 0);
    picks->m_agents[c] = new CWfmAgentBenefitRulesSelection();
    picks->m_agents[c]->m_selectionTime = CQorTime(2026, 3, 2, 0, 0, 0);
    p.UpdateRankings(picks);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, a, c}));
    picks->m_agents[a] = nullptr;
    p.UpdateRankings(picks);
    EXPECT_EQ(Sorted(p), (std::vector<int>{b, a, c}));
    p.UpdateRankings(boost::intrusive_ptr<CWfmBenefitRulesSelectionParams>());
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
