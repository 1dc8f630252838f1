#include "staffcalc/staffing/adherenceanalyzer.h"

#include <algorithm>
#include <limits>

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/core/wfmdaykeys.h"

using boost::intrusive_ptr;

namespace {

CQorTime PlusMinutes(const CQorTime& t, long long minutes)
{
    return CQorTime(t.GetTime() + minutes * 60);
}

int Saturate(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------

CWfmAgentIntervalDeviation::CWfmAgentIntervalDeviation(const CWfmAgentIntervalActivity& activity, int scheduled,
                                                       const intrusive_ptr<CActivitiesArray>& activities)
    : CWfmTimeInterval(activity.m_interval)
{
    if (scheduled) {
        m_scheduledActivity = activity.m_activity;
        m_deviationType = (activities && activities->IsBreak(activity.m_activity)) ? 1 : 0;
    } else {
        m_actualActivity = activity.m_activity;
        m_actualDuration = activity.m_duration;
        m_deviationType = 2;
    }
}

void CWfmAgentIntervalDeviation::CopyFrom(const CWfmAgentIntervalDeviation& o)
{
    if (this == &o)
        return;
    static_cast<CWfmTimeInterval&>(*this) = o;
    m_scheduledActivity = o.m_scheduledActivity;
    m_actualActivity = o.m_actualActivity;
    m_actualDuration = o.m_actualDuration;
    m_deviationType = o.m_deviationType;
    m_exception.reset();
    if (o.m_exception)
        m_exception = new CWfmAgRuntimeSchedException(*o.m_exception);
}

void CWfmAgentIntervalDeviation::SetActualActivity(const CWfmAgentIntervalActivity& activity)
{
    if (activity.m_activity >= 0 || m_actualActivity < 0) {
        m_actualActivity = activity.m_activity;
        m_actualDuration = activity.m_duration;
    }
}

int CWfmAgentIntervalDeviation::MergeIntervals(const CWfmAgentIntervalDeviation& o)
{
    if (m_end != o.m_start || m_deviationType != o.m_deviationType || m_scheduledActivity != o.m_scheduledActivity ||
        m_actualActivity != o.m_actualActivity)
        return 0;
    m_end = o.m_end;
    return 1;
}

int CWfmAgentIntervalDeviation::GetDuration() const
{
    return m_actualDuration > 0 ? m_actualDuration : GetDurationSeconds();
}

BOOL CWfmAgentIntervalDeviation::IsUserValidated() const
{
    return m_exception && m_exception->m_delete == 0;
}

void CWfmAgentScheduleDeviation::ValidateTimeIntervals(int thresholdSeconds)
{
    for (INT_PTR i = m_data.GetSize() - 2; i >= 0; --i) {
        if (!m_data[i].MergeIntervals(m_data[i + 1]) && m_data[i + 1].GetDurationSeconds() > thresholdSeconds)
            continue;
        m_data.RemoveAt(i + 1);
    }
}

// ---------------------------------------------------------------------------

CKwfmAgentAdherenceData::CKwfmAgentAdherenceData(int agent, int intervalMinutes)
    : m_agent(agent), m_intervalLength(intervalMinutes > 0 ? intervalMinutes : 30),
      m_actual(new CWfmAgentDayActivities), m_exceptions(new CWfmAgRuntimeDaySchedExceptions)
{
}

CKwfmAgentAdherenceData::~CKwfmAgentAdherenceData() = default;

CKwfmAgentAdherenceData::ShiftPtr CKwfmAgentAdherenceData::GetScheduleShift(const CQorTime& t) const
{
    for (INT_PTR i = 0; i < m_shifts.GetSize(); ++i)
        if (m_shifts[i]->IsTimeInShift(t))
            return m_shifts[i];
    return {};
}

int CKwfmAgentAdherenceData::GetSchedulePeriod(CWfmTimeInterval& period) const
{
    for (INT_PTR i = 0; i < m_shifts.GetSize(); ++i)
        period.AddTimeInterval(m_shifts[i]->GetShiftInterval());
    return m_shifts.GetSize() > 0 ? 1 : 0;
}

void CKwfmAgentAdherenceData::SetActualActivities(intrusive_ptr<CWfmAgentDayActivities> a)
{
    m_actual = a ? std::move(a) : intrusive_ptr<CWfmAgentDayActivities>(new CWfmAgentDayActivities);
}

intrusive_ptr<CWfmTimeOffRequestsList> CKwfmAgentAdherenceData::GetPartialTimeOffList() const
{
    return m_timeOff;
}

void CKwfmAgentAdherenceData::SetPartialTimeOffList(intrusive_ptr<CWfmTimeOffRequestsList> list)
{
    m_timeOff = std::move(list);
}

void CKwfmAgentAdherenceData::SetAgRuntimeDaySchedExceptions(intrusive_ptr<CWfmAgRuntimeDaySchedExceptions> e)
{
    m_exceptions =
        e ? std::move(e) : intrusive_ptr<CWfmAgRuntimeDaySchedExceptions>(new CWfmAgRuntimeDaySchedExceptions);
}

// ---------------------------------------------------------------------------

CKwfmAgentAdherenceAnalyzer::CKwfmAgentAdherenceAnalyzer(const CWorkforceDataContainer& data)
    : m_activities(data.GetActivities()), m_parameters(data.GetRTParameters())
{
    if (!m_activities)
        m_activities = new CActivitiesArray;
    if (!m_parameters)
        m_parameters = new CWfmRTParameters;
}

CKwfmAgentAdherenceAnalyzer::CKwfmAgentAdherenceAnalyzer(const CKwfmAgentAdherenceAnalyzer& o) = default;
CKwfmAgentAdherenceAnalyzer& CKwfmAgentAdherenceAnalyzer::operator=(const CKwfmAgentAdherenceAnalyzer& o) = default;
CKwfmAgentAdherenceAnalyzer::~CKwfmAgentAdherenceAnalyzer() = default;

void CKwfmAgentAdherenceAnalyzer::RunAnalyze(const CQorTime& day, CKwfmAgentAdherenceData& data)
{
    CQorTime start = day.GetDate();
    CQorTime end = start;
    end.AddDays(1);
    RunAnalyze(CWfmTimeInterval(start, end), data);
}

void CKwfmAgentAdherenceAnalyzer::RunAnalyze(const CWfmTimeInterval& interval, CKwfmAgentAdherenceData& data)
{
    m_interval = interval;
    KwfmAdjustIntervalValue(m_interval.m_start, data.GetIntervalLength());
    KwfmAdjustIntervalValue(m_interval.m_end, data.GetIntervalLength());
    Run_InitializeSchedule(data);
    Run_AnalyzeActualActivities(data);
    Run_AnalyzeScheduleExceptions(data);
    Run_ComputeStatistics(data);
}

CWfmTimeInterval CKwfmAgentAdherenceAnalyzer::Clip(const CWfmTimeInterval& interval) const
{
    CWfmTimeInterval clipped;
    clipped.m_start = std::max(interval.m_start, m_interval.m_start);
    clipped.m_end = std::min(interval.m_end, m_interval.m_end);
    return clipped;
}

void CKwfmAgentAdherenceAnalyzer::Run_InitializeSchedule(CKwfmAgentAdherenceData& data)
{
    data.m_scheduled.Clear();
    data.m_scheduledSeconds = 0;
    const auto& shifts = data.GetScheduleShifts();
    for (INT_PTR i = 0; i < shifts.GetSize(); ++i)
        Run_InitializeScheduledShift(data, *shifts[i]);
    Run_InitializeDeviations(data);
}

void CKwfmAgentAdherenceAnalyzer::Run_InitializeScheduledShift(CKwfmAgentAdherenceData& data,
                                                               const CStaffingShiftData& shift)
{
    const CWfmTimeInterval clipped = Clip(shift.GetShiftInterval());
    if (clipped.m_start >= clipped.m_end)
        return;
    Run_AddScheduledActivity(data, clipped, -1);
    data.m_scheduledSeconds = Saturate(static_cast<long long>(data.m_scheduledSeconds) + clipped.GetDurationSeconds());

    const intrusive_ptr<CStaffingAgentsActivities> slots = shift.GetAgentActivities(data.GetAgentID());
    if (!slots)
        return;
    const int length = data.GetIntervalLength();
    const int count = shift.GetShiftDuration() / length;
    const CQorTime& start = shift.GetShiftTimeStart();
    int id = -1, runStart = 0, runEnd = 0;
    for (int first = 0; slots->GetActivityInterval(first, count, id, runStart, runEnd); first = runEnd + 1) {
        const CWfmTimeInterval run(PlusMinutes(start, static_cast<long long>(runStart) * length),
                                   PlusMinutes(start, static_cast<long long>(runEnd + 1) * length));
        Run_AddScheduledActivity(data, run, id);
    }
}

void CKwfmAgentAdherenceAnalyzer::Run_AddScheduledActivity(CKwfmAgentAdherenceData& data,
                                                           const CWfmTimeInterval& interval, int activity)
{
    const CWfmTimeInterval x = Clip(interval);
    if (x.m_start >= x.m_end || !data.m_scheduled.AddTimeInterval(x))
        return;
    CArray<CWfmAgentIntervalActivity>& list = data.m_scheduled.GetData();
    CQorTime s = x.m_start;
    const CQorTime& e = x.m_end;
    INT_PTR i = 0;
    while (s < e && i < list.GetSize()) {
        CWfmAgentIntervalActivity p = list[i];
        if (p.m_interval.m_end <= s) {
            ++i;
            continue;
        }
        // A piece wholly after the rest: the rest goes in before it.
        if (p.m_interval.m_start >= e)
            break;
        if (p.m_interval.m_start > s) {
            if (p.m_activity == activity) {
                list[i].m_interval.m_start = s;
                p = list[i];
            } else {
                list.InsertAt(i, CWfmAgentIntervalActivity(CWfmTimeInterval(s, p.m_interval.m_start), activity, -1));
                ++i;
                s = p.m_interval.m_start;
            }
        }
        const CQorTime overlapEnd = std::min(e, p.m_interval.m_end);
        if (p.m_activity < 0 && p.m_activity != activity) {
            list.RemoveAt(i);
            if (p.m_interval.m_start < s)
                list.InsertAt(i++,
                              CWfmAgentIntervalActivity(CWfmTimeInterval(p.m_interval.m_start, s), p.m_activity, -1));
            list.InsertAt(i++, CWfmAgentIntervalActivity(CWfmTimeInterval(s, overlapEnd), activity, -1));
            if (overlapEnd < p.m_interval.m_end)
                list.InsertAt(
                    i++, CWfmAgentIntervalActivity(CWfmTimeInterval(overlapEnd, p.m_interval.m_end), p.m_activity, -1));
        } else {
            ++i;
        }
        s = overlapEnd;
    }
    if (s < e)
        list.InsertAt(i, CWfmAgentIntervalActivity(CWfmTimeInterval(s, e), activity, -1));
}

void CKwfmAgentAdherenceAnalyzer::Run_InitializeDeviations(CKwfmAgentAdherenceData& data)
{
    data.m_deviations.Clear();
    const auto& scheduled = data.m_scheduled.GetData();
    for (INT_PTR i = 0; i < scheduled.GetSize(); ++i) {
        if (!data.m_deviations.AddTimeInterval(scheduled[i].m_interval))
            continue;
        data.m_deviations.GetData().Add(CWfmAgentIntervalDeviation(scheduled[i], 1, m_activities));
    }
}

void CKwfmAgentAdherenceAnalyzer::Run_AnalyzeActualActivities(CKwfmAgentAdherenceData& data)
{
    const int threshold = m_parameters->GetAgentRuntimeParams().GetActivityThreshold();
    const auto& actual = data.GetActualActivities()->GetIntervalActivities();
    for (int i = 0; i < actual.GetCount(); ++i)
        if (actual[i].GetDuration() >= threshold)
            Run_AddActualActivity(data, actual[i]);
    auto& pieces = data.m_deviations.GetData();
    for (INT_PTR i = pieces.GetSize() - 1; i >= 0; --i)
        pieces[i].m_deviationType = MatchComputeDeviation(pieces[i]);
    data.m_deviations.ValidateTimeIntervals(m_parameters->GetAgentRuntimeParams().GetAdherenceThreshold());
}

void CKwfmAgentAdherenceAnalyzer::Run_AddActualActivity(CKwfmAgentAdherenceData& data,
                                                        const CWfmAgentIntervalActivity& activity)
{
    if (activity.m_interval.m_start >= activity.m_interval.m_end ||
        !data.m_deviations.AddTimeInterval(activity.m_interval))
        return;
    auto& pieces = data.m_deviations.GetData();
    CQorTime s = activity.m_interval.m_start;
    const CQorTime& e = activity.m_interval.m_end;
    auto unscheduled = [&](const CQorTime& from, const CQorTime& to) {
        return CWfmAgentIntervalDeviation(
            CWfmAgentIntervalActivity(CWfmTimeInterval(from, to), activity.m_activity, activity.m_duration), 0,
            m_activities);
    };
    INT_PTR i = 0;
    while (s < e && i < pieces.GetSize()) {
        const CWfmAgentIntervalDeviation p = pieces[i];
        if (p.m_end <= s) {
            ++i;
            continue;
        }
        if (p.m_start >= e)
            break;
        if (p.m_start > s) {
            pieces.InsertAt(i++, unscheduled(s, p.m_start));
            s = p.m_start;
            continue;
        }
        if (p.m_start < s) {
            pieces[i].m_end = s;
            CWfmAgentIntervalDeviation later = p;
            later.m_start = s;
            pieces.InsertAt(++i, later);
            continue;
        }
        if (p.m_end > e) {
            CWfmAgentIntervalDeviation later = p;
            later.m_start = e;
            pieces[i].m_end = e;
            pieces[i].SetActualActivity(activity);
            pieces.InsertAt(i + 1, later);
            s = e;
            break;
        }
        pieces[i++].SetActualActivity(activity);
        s = p.m_end;
    }
    if (s < e)
        pieces.InsertAt(i, unscheduled(s, e));
}

int CKwfmAgentAdherenceAnalyzer::MatchComputeDeviation(const CWfmAgentIntervalDeviation& piece) const
{
    const int scheduled = piece.m_scheduledActivity;
    const int actual = piece.m_actualActivity;
    if (scheduled == -2)
        return 2;
    const intrusive_ptr<CActivity> activity = scheduled == -1 ? nullptr : m_activities->GetActivity(scheduled);
    if (!activity || activity->IsOvertimeActivity())
        return actual != -2 ? -1 : 0;
    if (activity->IsExternalActivity())
        return -1;
    if (actual == -2)
        return activity->IsBreak() ? 1 : 0;
    if (activity->IsActivityMatch(actual))
        return -1;
    if (activity->IsBreak())
        return (actual != -1 && m_activities->IsBreak(actual)) ? 201 : 200;
    if (actual == -1)
        return activity->IsWorkingActivity() ? -1 : 101;
    return m_activities->IsBreak(actual) ? 100 : 101;
}

void CKwfmAgentAdherenceAnalyzer::Run_AnalyzeScheduleExceptions(CKwfmAgentAdherenceData& data)
{
    const auto& exceptions = data.GetAgRuntimeDaySchedExceptions()->GetRuntimeSchedExceptions();
    for (INT_PTR i = 0; i < exceptions.GetSize(); ++i)
        if (exceptions[i] && exceptions[i]->m_delete != 1)
            Run_AddExceptionInterval(data, exceptions[i]);
}

void CKwfmAgentAdherenceAnalyzer::Run_AddExceptionInterval(CKwfmAgentAdherenceData& data,
                                                           const intrusive_ptr<CWfmAgRuntimeSchedException>& exception)
{
    CWfmAgentRuntimeParameters& params = m_parameters->GetAgentRuntimeParams();
    auto allowed = [&](int type) {
        const intrusive_ptr<CWfmAgentDeviationParams> p = params.GetDeviationParams(type);
        return p && p->AllowValidate();
    };
    auto& pieces = data.m_deviations.GetData();
    switch (exception->GetExceptionType()) {
    case 1: {
        const CWfmTimeInterval& span = exception->GetInterval();
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            for (const CQorTime& cut : {span.m_start, span.m_end}) {
                if (pieces[i].m_start < cut && cut < pieces[i].m_end) {
                    CWfmAgentIntervalDeviation later = pieces[i];
                    later.m_start = cut;
                    pieces[i].m_end = cut;
                    pieces.InsertAt(i + 1, later);
                }
            }
            if (span.m_start <= pieces[i].m_start && pieces[i].m_end <= span.m_end)
                pieces[i].m_exception = exception;
        }
        break;
    }
    case 2:
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i)
            if (pieces[i].m_deviationType == exception->GetDeviationType() && allowed(pieces[i].m_deviationType))
                pieces[i].m_exception = exception;
        break;
    case 3:
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i)
            if (allowed(pieces[i].m_deviationType))
                pieces[i].m_exception = exception;
        break;
    default: break;
    }
}

void CKwfmAgentAdherenceAnalyzer::Run_ComputeStatistics(CKwfmAgentAdherenceData& data)
{
    CWfmAgentRuntimeParameters& params = m_parameters->GetAgentRuntimeParams();
    long long overtime = 0, covered = 0, attendanceShort = 0, adherenceShort = 0;
    const auto& pieces = data.m_deviations.GetData();
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        const long long d = pieces[i].GetDurationSeconds();
        covered += d;
        const intrusive_ptr<CWfmAgentDeviationParams> p = params.GetDeviationParams(pieces[i].m_deviationType);
        if (!p)
            continue;
        if (p->IsOvertime()) {
            overtime += d;
        } else if (!pieces[i].m_exception && pieces[i].m_deviationType != -1) {
            if (!p->IsAttendanceOk())
                attendanceShort += d;
            if (!p->IsAdherenceOk())
                adherenceShort += d;
        }
    }
    data.m_overtimeSeconds = Saturate(overtime);
    data.m_coveredSeconds = Saturate(covered);
    data.m_attendanceSeconds = Saturate(data.m_scheduledSeconds - attendanceShort);
    data.m_adherenceSeconds = Saturate(data.m_scheduledSeconds - adherenceShort);
    data.m_attendancePercent = 100.0;
    data.m_adherencePercent = 100.0;
    if (data.m_scheduledSeconds > 0) {
        data.m_attendancePercent = 100.0 * data.m_attendanceSeconds / data.m_scheduledSeconds;
        data.m_adherencePercent = 100.0 * data.m_adherenceSeconds / data.m_scheduledSeconds;
    }
}
