#pragma once
// Agent rankings: each agent's earned and bonus points and rank, and the
// agents in rank order (total points descending, an earlier benefit-rule
// selection first among equal totals).

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmsearcharray.h"

class CWfmBenefitRulesSelectionParams;
class CArchive;

class CKwfmAgentRanking : public CReferenceCount
{
public:
    // Real points of an agent that has earned none (counted as 0).
    static constexpr double kNoPoints = -2147483648.0;

    CKwfmAgentRanking() = default;
    CKwfmAgentRanking(const CKwfmAgentRanking& o) : CReferenceCount() { *this = o; }
    CKwfmAgentRanking& operator=(const CKwfmAgentRanking& o);
    ~CKwfmAgentRanking() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetID() const { return m_agent; }
    void SetAgentID(int id) { m_agent = id; }
    double GetAgentRealPoints() const { return m_real; }
    void SetAgentRealPoints(double v) { m_real = v; }
    double GetAgentBonusPoints() const { return m_bonus; }
    void SetAgentBonusPoints(double v) { m_bonus = v; }
    int GetSupervisorID() const { return m_supervisor; }
    void SetSupervisorID(int id) { m_supervisor = id; }
    int GetAgentRank() const { return m_rank; }
    void SetAgentRank(int rank) { m_rank = rank; }
    double GetTotalPoints() const { return (m_real > kNoPoints ? m_real : 0.0) + m_bonus; }

    int operator==(const CKwfmAgentRanking& o) const;
    int operator!=(const CKwfmAgentRanking& o) const { return !(*this == o); }

    // Version 0: agent, rank, real points, bonus points, supervisor.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    int m_agent = -1;
    double m_real = kNoPoints;
    double m_bonus = 0.0;
    int m_supervisor = -1;
    int m_rank = -1;
};

class CKwfmAgentRankingsParams : public CReferenceCount
{
public:
    CKwfmAgentRankingsParams() = default;
    CKwfmAgentRankingsParams(const CKwfmAgentRankingsParams&) = delete;
    // Copies of the rankings; the sorted agents stay as they were.
    CKwfmAgentRankingsParams& operator=(const CKwfmAgentRankingsParams& o);
    ~CKwfmAgentRankingsParams() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<CKwfmAgentRankingsParams> Clone() const;
    int GetCount() const { return m_rankings.GetCount(); }
    boost::intrusive_ptr<CKwfmAgentRanking> GetAt(int position) const { return m_rankings.GetAt(position); }
    void RemoveAt(int position) { m_rankings.RemoveAt(position); }
    // `out` is left alone for an agent without a ranking.
    void GetAgentRankingParams(int agent, boost::intrusive_ptr<CKwfmAgentRanking>& out) const;
    void SetAgentRealPoints(int agent, double points);
    void SetAgentBonusPoints(int agent, double points, int supervisor);
    void SetAgentRank(int agent, int rank);
    void SetSortedAgents(const CArray<int, int>& agents) { m_sorted.Copy(agents); }
    const CArray<int, int>& GetSortedAgents() const { return m_sorted; }
    // Orders by total points, then by the time of each agent's benefit-rule
    // selection (none, or no selections at all, counts as earliest); ranks
    // from 1.
    void UpdateRankings(const boost::intrusive_ptr<CWfmBenefitRulesSelectionParams>& selections = nullptr);

    // The same rankings in any order; the sorted agents take no part.
    int operator==(const CKwfmAgentRankingsParams& o) const;
    int operator!=(const CKwfmAgentRankingsParams& o) const { return !(*this == o); }
    // Version 0: the rankings in order (the sorted agents are not stored).
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CKwfmAgentRanking& RankingOf(int agent);

    CQorSearchArrayPtr<int, CKwfmAgentRanking> m_rankings;
    CArray<int, int> m_sorted;
};
