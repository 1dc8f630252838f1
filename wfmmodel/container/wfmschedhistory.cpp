#include "wfmmodel/container/wfmschedhistory.h"

#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

void intrusive_ptr_add_ref(const CWfmAutoScheduleHistory* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmAutoScheduleHistory* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}

CQorError CWfmAutoScheduleWeekHistoryData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return Serialize0(ar);
    });
}

CQorError CWfmAutoScheduleWeekHistoryData::Serialize0(CArchive& ar)
{
    wfm::ArchiveTime(ar, m_weekStart);
    wfm::ArchiveInt(ar, m_value);
    return CQorErrorOKClass();
}

namespace {

// Walks from the last entry: later than the end stays, inside [start, end]
// goes, the first one before the start ends the walk.
template <class Array, class TimeOf>
int RemoveInside(Array& values, const CWfmTimeInterval& interval, TimeOf timeOf)
{
    int removed = 0;
    for (int i = values.GetCount() - 1; i >= 0; --i) {
        const CQorTime& t = timeOf(values.GetAt(i));
        if (t > interval.m_end)
            continue;
        if (t < interval.m_start)
            break;
        values.RemoveAt(i);
        removed = 1;
    }
    return removed;
}

template <class Array, class TimeOf>
int RemoveUpTo(Array& values, const CQorTime& time, TimeOf timeOf)
{
    int removed = 0;
    for (int i = values.GetCount() - 1; i >= 0; --i) {
        if (timeOf(values.GetAt(i)) <= time) {
            values.RemoveAt(i);
            removed = 1;
        }
    }
    return removed;
}

const CQorTime& WeekOf(const CWfmAutoScheduleWeekHistoryData& w) { return w.m_weekStart; }
const CQorTime& DayOf(const CQorTime& t) { return t; }

}  // namespace

int CWfmAutoScheduleHistoryAgent::RemoveAllocationData(const CWfmTimeInterval& interval)
{
    const int weeks = RemoveInside(m_weeks, interval, WeekOf);
    const int days = RemoveInside(m_days, interval, DayOf);
    return weeks || days ? 1 : 0;
}

int CWfmAutoScheduleHistoryAgent::ResetAllocationData(const CQorTime& time)
{
    const int weeks = RemoveUpTo(m_weeks, time, WeekOf);
    const int days = RemoveUpTo(m_days, time, DayOf);
    return weeks || days ? 1 : 0;
}

CQorError CWfmAutoScheduleHistoryAgent::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAutoScheduleHistoryAgent::Serialize0,
                                  &CWfmAutoScheduleHistoryAgent::Serialize1);
}

CQorError CWfmAutoScheduleHistoryAgent::Serialize0(CArchive& ar)
{
    // Stored order kept on reading (no sorting).
    return m_weeks.SerializeSortedArray(ar);
}

CQorError CWfmAutoScheduleHistoryAgent::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    int count = m_days.GetCount();
    err = wfm::ArchiveCount(ar, count, 8);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int i = 0; i < count; ++i) {
            CQorTime t = m_days.GetAt(i);
            wfm::ArchiveTime(ar, t);
        }
        return CQorErrorOKClass();
    }
    m_days.RemoveAll();
    for (int i = 0; i < count; ++i) {
        CQorTime t;
        wfm::ArchiveTime(ar, t);
        m_days.Add(t);  // before the first later time; equal times all kept
    }
    return CQorErrorOKClass();
}

CWfmAutoScheduleHistoryAgent& CWfmAutoScheduleHistory::Agent(int agent)
{
    boost::intrusive_ptr<CWfmAutoScheduleHistoryAgent>& p = m_agents[agent];
    if (!p)
        p = new CWfmAutoScheduleHistoryAgent();
    return *p;
}

void CWfmAutoScheduleHistory::AddWeeklyAllocationData(int agent, int value, const CQorTime& weekStart)
{
    Agent(agent).m_weeks.AddUnique(CWfmAutoScheduleWeekHistoryData(weekStart, value));
    m_modified = 1;
}

void CWfmAutoScheduleHistory::AddWeedayAllocationData(int agent, const CQorTime& day)
{
    Agent(agent).m_days.AddUnique(day);
    m_modified = 1;
}

bool CWfmAutoScheduleHistory::Selected(int agent, const CQorTime& time, const CWfmHumanResIdentifierSortArray& targets,
                                       const CWorkforceDataContainer& data) const
{
    return targets.GetCount() == 0 || KwfmIsAgentInHumanResList(targets, agent, time, data, -1);
}

void CWfmAutoScheduleHistory::RemoveAllocationData(const CWfmTimeInterval& interval,
                                                   const CWfmHumanResIdentifierSortArray& targets,
                                                   const CWorkforceDataContainer& data)
{
    for (auto& [agent, history] : m_agents) {
        if (history && Selected(agent, interval.m_start, targets, data) &&
            history->RemoveAllocationData(interval))
            m_modified = 1;
    }
}

void CWfmAutoScheduleHistory::ResetAllocationData(const CQorTime& time, const CWfmHumanResIdentifierSortArray& targets,
                                                  const CWorkforceDataContainer& data)
{
    for (auto& [agent, history] : m_agents) {
        if (history && Selected(agent, time, targets, data) && history->ResetAllocationData(time))
            m_modified = 1;
    }
}

boost::intrusive_ptr<CWfmAutoScheduleHistoryAgent> CWfmAutoScheduleHistory::GetAgentHistoryData(int agent) const
{
    const auto it = m_agents.find(agent);
    return it == m_agents.end() ? boost::intrusive_ptr<CWfmAutoScheduleHistoryAgent>() : it->second;
}

CQorError CWfmAutoScheduleHistory::SerializeQor(CArchive& ar)
{
    CQorError err = wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedMap<CWfmAutoScheduleHistoryAgent>(ar, m_agents);
    });
    if (!err.IsFailed())
        m_modified = 0;
    return err;
}
