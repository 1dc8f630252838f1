#include "wfmmodel/planning/wfmagentdayruntime.h"

#include <algorithm>

#include "wfmmodel/core/wfmconstants.h"
#include "platform/exceptions.h"
#include "wfmmodel/core/wfmtexts.h"

namespace {

CQorTime Invalid()
{
    return GetINVALID_TIME();
}

// The local time in a wide strftime pattern; a time without a local form is
// refused as the framework refuses it.
CString Formatted(const CQorTime& t, const CString& pattern)
{
    std::tm parts;
    if (!t.GetLocalTm(parts))
        AfxThrowInvalidArgException();
    return t.Format(pattern);
}

bool SameDate(const CQorTime& a, const CQorTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// The points of a period a calendar day apart from its start, while before
// its end; each stands for its day.
template <class Visit>
void ForEachDayOf(const CWfmTimeInterval& period, Visit visit)
{
    for (CQorTime t = period.m_start; t < period.m_end; t = wfm::PlusDays(t, 1)) {
        visit(t);
        if (wfm::PlusDays(t, 1) <= t)
            return;
    }
}

}  // namespace

// --- CWfmAgentIntervalActivity

CWfmAgentIntervalActivity::CWfmAgentIntervalActivity() : m_interval(Invalid(), Invalid()) {}

int CWfmAgentIntervalActivity::operator==(const CWfmAgentIntervalActivity& o) const
{
    return this == &o ||
           (m_interval == o.m_interval && m_activity == o.m_activity && m_duration == o.m_duration);
}

int CWfmAgentIntervalActivity::operator>(const CWfmAgentIntervalActivity& o) const
{
    if (this == &o)
        return FALSE;
    if (m_interval == o.m_interval)
        return m_duration < o.m_duration;
    if (m_interval.m_start != o.m_interval.m_start)
        return m_interval.m_start > o.m_interval.m_start;
    return m_interval.m_end < o.m_interval.m_end;
}

int CWfmAgentIntervalActivity::GetDuration() const
{
    if (m_duration > 0)
        return m_duration;
    return static_cast<int>(m_interval.m_end.GetTime() - m_interval.m_start.GetTime());
}

CQorError CWfmAgentIntervalActivity::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentIntervalActivity::Serialize0);
}

CQorError CWfmAgentIntervalActivity::Serialize0(CArchive& ar)
{
    CQorError err = m_interval.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_activity);
    wfm::ArchiveInt(ar, m_duration);
    return CQorErrorOKClass();
}

// --- CWfmAgentDayActivities

void CWfmAgentDayActivities::AddIntervalActivity(const CWfmTimeInterval& interval, int activity, int duration)
{
    m_activities.AddUnique(CWfmAgentIntervalActivity(interval, activity, duration));
}

CWfmTimeInterval CWfmAgentDayActivities::ComputeCoveredInterval() const
{
    if (m_activities.GetCount() == 0)
        return CWfmTimeInterval(Invalid(), Invalid());
    CWfmTimeInterval covered = m_activities[0].m_interval;
    for (int i = 1; i < m_activities.GetCount(); ++i) {
        covered.m_start = std::min(covered.m_start, m_activities[i].m_interval.m_start);
        covered.m_end = std::max(covered.m_end, m_activities[i].m_interval.m_end);
    }
    return covered;
}

CQorError CWfmAgentDayActivities::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return m_activities.SerializeSortedArray(ar);
    });
}

// --- CWfmAgRuntimeSchedException

CWfmAgRuntimeSchedException::CWfmAgRuntimeSchedException(int id)
    : m_delete(-1), m_id(id), m_changeTime(Invalid()), m_interval(Invalid(), Invalid())
{
}

CWfmAgRuntimeSchedException::CWfmAgRuntimeSchedException(const CWfmTimeInterval& interval)
    : m_changeTime(Invalid()), m_interval(interval)
{
}

CWfmAgRuntimeSchedException::CWfmAgRuntimeSchedException(QOR_WORKFORCE_SCHED_DEVIATION_TYPE deviation,
                                                         const CQorTime& day)
    : m_changeTime(Invalid()), m_interval(day, day), m_deviation(deviation), m_type(2)
{
}

CWfmAgRuntimeSchedException::CWfmAgRuntimeSchedException(const CQorTime& day)
    : m_changeTime(Invalid()), m_interval(day, day), m_type(3)
{
}

CWfmAgRuntimeSchedException& CWfmAgRuntimeSchedException::operator=(const CWfmAgRuntimeSchedException& o)
{
    if (this == &o)
        return *this;
    m_delete = o.m_delete;
    m_comments = o.m_comments;
    m_id = o.m_id;
    m_owner = o.m_owner;
    m_changeSource = o.m_changeSource;
    m_changeTime = o.m_changeTime;
    m_interval = o.m_interval;
    m_deviation = o.m_deviation;
    m_type = o.m_type;
    return *this;
}

int CWfmAgRuntimeSchedException::operator==(const CWfmAgRuntimeSchedException& o) const
{
    return this == &o || (m_interval == o.m_interval && m_deviation == o.m_deviation && m_type == o.m_type &&
                          m_delete == o.m_delete && m_comments == o.m_comments);
}

void CWfmAgRuntimeSchedException::SetChangeSourceID(int user)
{
    m_changeSource = user;
    if (m_owner == -1)
        m_owner = user;
}

void CWfmAgRuntimeSchedException::SetExceptionData(const CWfmTimeInterval& interval)
{
    m_interval = interval;
    m_deviation = -1;
    m_type = 1;
}

void CWfmAgRuntimeSchedException::SetExceptionData(QOR_WORKFORCE_SCHED_DEVIATION_TYPE deviation, const CQorTime& day)
{
    m_interval = CWfmTimeInterval(day, day);
    m_deviation = deviation;
    m_type = 2;
}

void CWfmAgRuntimeSchedException::SetExceptionData(const CQorTime& day)
{
    m_interval = CWfmTimeInterval(day, day);
    m_deviation = -1;
    m_type = 3;
}

CString CWfmAgRuntimeSchedException::GetDescription(int withDate) const
{
    CString text;
    if (withDate)
        text.Format(L"%s, ", Formatted(m_interval.m_start, KWFM_TIME_FORMAT_DAY).GetString());
    CString part;
    switch (m_type) {
    case 1:
        part.Format(L"%s [ %s - %s ]", KwfmGetAgSchedExceptionTypeName(m_type).GetString(),
                    Formatted(m_interval.m_start, L"%H:%M").GetString(),
                    Formatted(m_interval.m_end, L"%H:%M").GetString());
        break;
    case 2:
        part.Format(L"%s: %s", KwfmGetAgSchedExceptionTypeName(m_type).GetString(),
                    KwfmGetDefSchedDeviationName(m_deviation).GetString());
        break;
    case 3: part = KwfmGetAgSchedExceptionTypeName(m_type); break;
    default: break;
    }
    return text + part;
}

CQorError CWfmAgRuntimeSchedException::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgRuntimeSchedException::Serialize0,
                                  &CWfmAgRuntimeSchedException::Serialize1);
}

CQorError CWfmAgRuntimeSchedException::Serialize0(CArchive& ar)
{
    CQorError err = m_interval.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_changeSource);
    wfm::ArchiveTime(ar, m_changeTime);
    wfm::ArchiveString(ar, m_comments);
    wfm::ArchiveInt(ar, m_deviation);
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveInt(ar, m_delete);
    return CQorErrorOKClass();
}

CQorError CWfmAgRuntimeSchedException::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_owner);
    return CQorErrorOKClass();
}

// --- CWfmAgRuntimeDaySchedExceptions

CWfmAgRuntimeDaySchedExceptions::Ptr CWfmAgRuntimeDaySchedExceptions::GetException(int id) const
{
    for (INT_PTR i = 0; i < m_exceptions.GetSize(); ++i)
        if (m_exceptions[i] && m_exceptions[i]->GetExceptionID() == id)
            return m_exceptions[i];
    return nullptr;
}

CWfmAgRuntimeDaySchedExceptions::Ptr CWfmAgRuntimeDaySchedExceptions::RemoveException(int id)
{
    for (INT_PTR i = 0; i < m_exceptions.GetSize(); ++i) {
        if (m_exceptions[i] && m_exceptions[i]->GetExceptionID() == id) {
            Ptr removed = m_exceptions[i];
            m_exceptions.RemoveAt(i);
            return removed;
        }
    }
    return nullptr;
}

void CWfmAgRuntimeDaySchedExceptions::CopyExceptions(const CWfmAgRuntimeDaySchedExceptions& o)
{
    if (this == &o)
        return;
    m_exceptions.RemoveAll();
    for (INT_PTR i = 0; i < o.m_exceptions.GetSize(); ++i)
        if (o.m_exceptions[i])
            m_exceptions.Add(new CWfmAgRuntimeSchedException(*o.m_exceptions[i]));
}

int CWfmAgRuntimeDaySchedExceptions::operator==(const CWfmAgRuntimeDaySchedExceptions& o) const
{
    return this == &o || wfm::SameSharedAllFound(m_exceptions, o.m_exceptions);
}

void CWfmAgRuntimeDaySchedExceptions::GetIntervalExceptions(const CQorTime& t,
                                                            QOR_WORKFORCE_SCHED_DEVIATION_TYPE deviation,
                                                            CArray<Ptr>& out) const
{
    for (INT_PTR i = 0; i < m_exceptions.GetSize(); ++i) {
        const Ptr& e = m_exceptions[i];
        if (!e)
            continue;
        switch (e->GetExceptionType()) {
        case 2:
        case 3:
            if (!SameDate(e->GetInterval().m_start, t) ||
                (e->GetExceptionType() == 2 && e->GetDeviationType() != deviation))
                continue;
            break;
        case 1:
            if (!e->GetInterval().IsTimeInInterval(t))
                continue;
            break;
        default: break;
        }
        out.Add(e);
    }
}

CQorError CWfmAgRuntimeDaySchedExceptions::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedArray<CWfmAgRuntimeSchedException>(ar, m_exceptions);
    });
}

// --- CWfmAgentListDayRuntimeData

CQorError CWfmAgentListDayRuntimeData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        if (ar.IsStoring()) {
            Activities noActivities;
            Exceptions noExceptions;
            CQorError err = (m_activities ? *m_activities : noActivities).SerializeQor(ar);
            if (err.IsFailed())
                return err;
            return (m_exceptions ? *m_exceptions : noExceptions).SerializeQor(ar);
        }
        boost::intrusive_ptr<Activities> activities(new Activities());
        boost::intrusive_ptr<Exceptions> exceptions(new Exceptions());
        CQorError err = activities->SerializeQor(ar);
        if (err.IsFailed() || (err = exceptions->SerializeQor(ar)).IsFailed())
            return err;
        m_activities = activities;
        m_exceptions = exceptions;
        return CQorErrorOKClass();
    });
}

// --- CWfmDailyAgRuntimeCollection

BOOL CWfmDailyAgRuntimeCollection::IsDataAvailable(const CWfmTimeInterval& period) const
{
    if (!period.m_start.IsValid() || !period.m_end.IsValid())
        return TRUE;
    BOOL available = TRUE;
    ForEachDayOf(period, [&](const CQorTime& day) {
        if (available && !GetDayData(day))
            available = FALSE;
    });
    return available;
}

void CWfmDailyAgRuntimeCollection::ClearDaysData(const CWfmTimeInterval& period)
{
    if (!period.m_start.IsValid() || !period.m_end.IsValid()) {
        Clear();
        return;
    }
    ForEachDayOf(period, [&](const CQorTime& day) { RemoveDayData(day); });
}

BOOL CWfmDailyAgRuntimeCollection::MergeData(const boost::intrusive_ptr<CWfmDailyAgRuntimeCollection>& other)
{
    if (!other)
        return FALSE;
    for (const auto& [key, day] : other->GetDays())
        m_days[key] = day;
    return TRUE;
}

// --- CWfmDailyAgentListExceptions

boost::intrusive_ptr<CWfmAgRuntimeDaySchedExceptions> CWfmDailyAgentListExceptions::GetAgentScheduleExceptions(
    int agent, const CQorTime& day, int create)
{
    auto agents = GetDayData(day);
    if (!agents) {
        if (!create)
            return nullptr;
        agents = new CWfmAgentListDayCollection<CWfmAgRuntimeDaySchedExceptions>();
        AddDayData(day, agents);
    }
    auto exceptions = agents->GetAgentData(agent);
    if (!exceptions && create) {
        exceptions = new CWfmAgRuntimeDaySchedExceptions();
        agents->SetAgentData(agent, exceptions);
    }
    return exceptions;
}

BOOL CWfmDailyAgentListExceptions::AddSchedException(int agent,
                                                     const boost::intrusive_ptr<CWfmAgRuntimeSchedException>& exception)
{
    if (agent < 0 || !exception || !exception->GetInterval().m_start.IsValid())
        return FALSE;
    GetAgentScheduleExceptions(agent, exception->GetInterval().m_start, TRUE)->AddSchedException(exception);
    return TRUE;
}

boost::intrusive_ptr<CWfmAgRuntimeSchedException> CWfmDailyAgentListExceptions::GetScheduleExeception(
    int agent, const CQorTime& day, int id)
{
    auto exceptions = GetAgentScheduleExceptions(agent, day, FALSE);
    return exceptions ? exceptions->GetException(id) : nullptr;
}
