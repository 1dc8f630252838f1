#include "wfmmodel/planning/wfmrankings.h"

#include "wfmmodel/planning/wfmbenefitrules.h"

#include "wfmmodel/core/wfmserialize.h"

CKwfmAgentRanking& CKwfmAgentRanking::operator=(const CKwfmAgentRanking& o)
{
    if (this != &o) {
        m_agent = o.m_agent;
        m_real = o.m_real;
        m_bonus = o.m_bonus;
        m_supervisor = o.m_supervisor;
        m_rank = o.m_rank;
    }
    return *this;
}

CKwfmAgentRanking::~CKwfmAgentRanking() = default;

int CKwfmAgentRanking::operator==(const CKwfmAgentRanking& o) const
{
    return this == &o || (m_agent == o.m_agent && m_rank == o.m_rank && m_real == o.m_real && m_bonus == o.m_bonus &&
                          m_supervisor == o.m_supervisor);
}

CQorError CKwfmAgentRanking::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmAgentRanking::Serialize0);
}

CQorError CKwfmAgentRanking::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_agent);
    wfm::ArchiveInt(ar, m_rank);
    wfm::ArchiveDouble(ar, m_real);
    wfm::ArchiveDouble(ar, m_bonus);
    wfm::ArchiveInt(ar, m_supervisor);
    return CQorErrorOKClass();
}

CKwfmAgentRankingsParams& CKwfmAgentRankingsParams::operator=(const CKwfmAgentRankingsParams& o)
{
    if (this != &o)
        m_rankings.Copy(o.m_rankings);
    return *this;
}

CKwfmAgentRankingsParams::~CKwfmAgentRankingsParams() = default;

boost::intrusive_ptr<CKwfmAgentRankingsParams> CKwfmAgentRankingsParams::Clone() const
{
    boost::intrusive_ptr<CKwfmAgentRankingsParams> copy(new CKwfmAgentRankingsParams());
    *copy = *this;
    return copy;
}

void CKwfmAgentRankingsParams::GetAgentRankingParams(int agent, boost::intrusive_ptr<CKwfmAgentRanking>& out) const
{
    boost::intrusive_ptr<CKwfmAgentRanking> found;
    if (m_rankings.Lookup(agent, found) && found)
        out = found;
}

CKwfmAgentRanking& CKwfmAgentRankingsParams::RankingOf(int agent)
{
    boost::intrusive_ptr<CKwfmAgentRanking> found;
    if (!m_rankings.Lookup(agent, found) || !found) {
        found = new CKwfmAgentRanking();
        found->SetAgentID(agent);
        m_rankings.Add(found);
    }
    return *found;
}

void CKwfmAgentRankingsParams::SetAgentRealPoints(int agent, double points)
{
    RankingOf(agent).SetAgentRealPoints(points);
}

void CKwfmAgentRankingsParams::SetAgentBonusPoints(int agent, double points, int supervisor)
{
    CKwfmAgentRanking& ranking = RankingOf(agent);
    ranking.SetAgentBonusPoints(points);
    ranking.SetSupervisorID(supervisor);
}

void CKwfmAgentRankingsParams::SetAgentRank(int agent, int rank)
{
    RankingOf(agent).SetAgentRank(rank);
}

void CKwfmAgentRankingsParams::UpdateRankings(const boost::intrusive_ptr<CWfmBenefitRulesSelectionParams>& selections)
{
    const int n = m_rankings.GetCount();
    auto timeOf = [&](int agent) {
        if (selections) {
            auto it = selections->m_agents.find(agent);
            if (it != selections->m_agents.end() && it->second)
                return it->second->m_selectionTime.GetTime();
        }
        return GetINVALID_TIME().GetTime();
    };
    for (int last = n - 1; last > 0; --last) {
        bool swapped = false;
        for (int i = 0; i < last; ++i) {
            const auto& a = m_rankings.GetAt(i);
            const auto& b = m_rankings.GetAt(i + 1);
            const double ta = a->GetTotalPoints(), tb = b->GetTotalPoints();
            if (tb > ta || (tb == ta && timeOf(a->GetID()) > timeOf(b->GetID()))) {
                m_rankings.SwitchItems(i, i + 1);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    m_sorted.RemoveAll();
    for (int i = 0; i < n; ++i) {
        m_rankings.GetAt(i)->SetAgentRank(i + 1);
        m_sorted.Add(m_rankings.GetAt(i)->GetID());
    }
}

int CKwfmAgentRankingsParams::operator==(const CKwfmAgentRankingsParams& o) const
{
    if (this == &o)
        return 1;
    if (GetCount() != o.GetCount())
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        bool found = false;
        for (int j = 0; j < o.GetCount() && !found; ++j)
            found = *GetAt(i) == *o.GetAt(j);
        if (!found)
            return 0;
    }
    return 1;
}

CQorError CKwfmAgentRankingsParams::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        return version == 0 ? m_rankings.SerializeSearchArray(ar) : wfm::UnknownVersion(version);
    });
}

