#pragma once
// Schedule adherence of one agent over a day or an interval: the scheduled
// shifts and their activity slots laid out as pieces, the recorded
// activities laid over them, each piece classified by the kind of deviation,
// the supervisors' schedule exceptions applied, and attendance and
// adherence figures computed.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "staffcalc/staffing/staffingshifts.h"
#include "wfmmodel/container/wfmtimeoff.h"
#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/planning/wfmagentdayruntime.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmrtparameters.h"

class CWorkforceDataContainer;

namespace wfm {
inline const CWfmTimeInterval& SpanOf(const CWfmTimeInterval& t)
{
    return t;
}
inline const CWfmTimeInterval& SpanOf(const CWfmAgentIntervalActivity& a)
{
    return a.m_interval;
}
}  // namespace wfm

// A sorted list of pieces without overlaps and the interval that covers every
// piece added.
template <class T>
class CWfmRuntimeIntervalDataArray
{
public:
    CArray<T>& GetData() { return m_data; }
    const CArray<T>& GetData() const { return m_data; }
    const CWfmTimeInterval& GetCoverInterval() const { return m_cover; }
    void Clear()
    {
        m_data.RemoveAll();
        m_cover.SetEmpty();
    }
    // FALSE for an empty interval; else widens the cover (the caller inserts).
    BOOL AddTimeInterval(const CWfmTimeInterval& interval)
    {
        if (interval.m_start == interval.m_end)
            return FALSE;
        m_cover.AddTimeInterval(interval);
        return TRUE;
    }
    // The piece holding the time; -1 outside the cover or in a gap.
    int GetIntervalIndex(const CQorTime& t) const
    {
        if (!m_cover.IsTimeInInterval(t))
            return -1;
        for (INT_PTR i = 0; i < m_data.GetSize(); ++i) {
            const CWfmTimeInterval& piece = wfm::SpanOf(m_data[i]);
            if (piece.m_end > t)
                return piece.m_start > t ? -1 : static_cast<int>(i);
        }
        return -1;
    }

protected:
    CArray<T> m_data;
    CWfmTimeInterval m_cover;
};

// Scheduled pieces: activity -1 is generic shift time.
class CWfmAgentScheduleActivities : public CWfmRuntimeIntervalDataArray<CWfmAgentIntervalActivity>
{
};

// A classified piece. Types: -1 none, 0 absence on working time, 1 absence
// on break, 2 overtime, 100 break on working time, 101 different working,
// 200 work on break time, 201 different break.
class CWfmAgentIntervalDeviation : public CWfmTimeInterval
{
public:
    CWfmAgentIntervalDeviation() = default;
    // Scheduled: the activity is the scheduled one (type 1 for a break, else
    // 0). Recorded: the activity and its duration are the actual ones, type 2.
    CWfmAgentIntervalDeviation(const CWfmAgentIntervalActivity& activity, int scheduled,
                               const boost::intrusive_ptr<CActivitiesArray>& activities);
    CWfmAgentIntervalDeviation(const CWfmAgentIntervalDeviation&) = default;
    CWfmAgentIntervalDeviation(CWfmAgentIntervalDeviation&&) = default;
    CWfmAgentIntervalDeviation& operator=(const CWfmAgentIntervalDeviation&) = default;
    CWfmAgentIntervalDeviation& operator=(CWfmAgentIntervalDeviation&&) = default;
    ~CWfmAgentIntervalDeviation() override = default;

    // All fields; an exception held by the other is copied into a new object.
    void CopyFrom(const CWfmAgentIntervalDeviation& o);
    // Takes the actual id and duration when the id names an activity or this
    // piece has none yet.
    void SetActualActivity(const CWfmAgentIntervalActivity& activity);
    // 1 when the other follows without a gap with equal type and ids (this
    // piece then reaches the other's end).
    int MergeIntervals(const CWfmAgentIntervalDeviation& o);
    // The actual duration when above 0, else the length in seconds.
    int GetDuration() const;
    // Holds an exception in state 0.
    BOOL IsUserValidated() const;

    int m_scheduledActivity = -2;
    int m_actualActivity = -2;
    int m_actualDuration = -1;
    int m_deviationType = -1;
    boost::intrusive_ptr<CWfmAgRuntimeSchedException> m_exception;
};

class CWfmAgentScheduleDeviation : public CWfmRuntimeIntervalDataArray<CWfmAgentIntervalDeviation>
{
public:
    // From the end: a piece following its predecessor with equal type and
    // ids joins it; otherwise a piece not longer than the threshold (seconds)
    // goes. The first piece stays.
    void ValidateTimeIntervals(int thresholdSeconds);
};

class CKwfmAgentAdherenceData
{
public:
    using ShiftPtr = boost::intrusive_ptr<CStaffingShiftData>;

    // An interval length <= 0 becomes 30 minutes.
    CKwfmAgentAdherenceData(int agent, int intervalMinutes);
    ~CKwfmAgentAdherenceData();
    CKwfmAgentAdherenceData(const CKwfmAgentAdherenceData&) = delete;
    CKwfmAgentAdherenceData& operator=(const CKwfmAgentAdherenceData&) = delete;

    int GetAgentID() const { return m_agent; }
    int GetIntervalLength() const { return m_intervalLength; }
    void AddScheduleShift(const ShiftPtr& shift)
    {
        if (shift)
            m_shifts.Add(shift);
    }
    const CArray<ShiftPtr>& GetScheduleShifts() const { return m_shifts; }
    // The first shift holding the time.
    ShiftPtr GetScheduleShift(const CQorTime& t) const;
    // Adds every shift's interval; 1 when there is a shift.
    int GetSchedulePeriod(CWfmTimeInterval& period) const;
    boost::intrusive_ptr<CWfmAgentDayActivities> GetActualActivities() const { return m_actual; }
    void SetActualActivities(boost::intrusive_ptr<CWfmAgentDayActivities> a);
    CWfmTimeInterval GetWorkingInterval() const { return m_actual->ComputeCoveredInterval(); }
    boost::intrusive_ptr<CWfmTimeOffRequestsList> GetPartialTimeOffList() const;
    void SetPartialTimeOffList(boost::intrusive_ptr<CWfmTimeOffRequestsList> list);
    boost::intrusive_ptr<CWfmAgRuntimeDaySchedExceptions> GetAgRuntimeDaySchedExceptions() const
    {
        return m_exceptions;
    }
    void SetAgRuntimeDaySchedExceptions(boost::intrusive_ptr<CWfmAgRuntimeDaySchedExceptions> e);

    CWfmAgentScheduleActivities m_scheduled;
    CWfmAgentScheduleDeviation m_deviations;
    int m_overtimeSeconds = 0;
    int m_coveredSeconds = 0;
    int m_scheduledSeconds = 0;
    int m_attendanceSeconds = 0;
    int m_adherenceSeconds = 0;
    double m_attendancePercent = 100.0;
    double m_adherencePercent = 100.0;

private:
    int m_agent;
    int m_intervalLength;
    CArray<ShiftPtr> m_shifts;
    boost::intrusive_ptr<CWfmAgentDayActivities> m_actual;
    boost::intrusive_ptr<CWfmAgRuntimeDaySchedExceptions> m_exceptions;
    boost::intrusive_ptr<CWfmTimeOffRequestsList> m_timeOff;
};

class CKwfmAgentAdherenceAnalyzer
{
public:
    // The container's activities and real-time parameters (defaults when it
    // holds none).
    explicit CKwfmAgentAdherenceAnalyzer(const CWorkforceDataContainer& data);
    CKwfmAgentAdherenceAnalyzer(const CKwfmAgentAdherenceAnalyzer& o);
    CKwfmAgentAdherenceAnalyzer& operator=(const CKwfmAgentAdherenceAnalyzer& o);
    virtual ~CKwfmAgentAdherenceAnalyzer();

    // The calendar day of the time.
    void RunAnalyze(const CQorTime& day, CKwfmAgentAdherenceData& data);
    void RunAnalyze(const CWfmTimeInterval& interval, CKwfmAgentAdherenceData& data);

    const CWfmTimeInterval& GetAnalyzeInterval() const { return m_interval; }

    static BOOL MatchIsSameSchedActivity(const CWfmAgentIntervalActivity& piece, int id)
    {
        return piece.m_activity == id;
    }
    static int MatchGetSchedOverlapResult(const CWfmAgentIntervalActivity& piece, int id)
    {
        return piece.m_activity < 0 ? id : piece.m_activity;
    }
    int MatchComputeDeviation(const CWfmAgentIntervalDeviation& piece) const;

protected:
    void Run_InitializeSchedule(CKwfmAgentAdherenceData& data);
    void Run_InitializeScheduledShift(CKwfmAgentAdherenceData& data, const CStaffingShiftData& shift);
    void Run_AddScheduledActivity(CKwfmAgentAdherenceData& data, const CWfmTimeInterval& interval, int activity);
    void Run_InitializeDeviations(CKwfmAgentAdherenceData& data);
    void Run_AnalyzeActualActivities(CKwfmAgentAdherenceData& data);
    void Run_AddActualActivity(CKwfmAgentAdherenceData& data, const CWfmAgentIntervalActivity& activity);
    void Run_AnalyzeScheduleExceptions(CKwfmAgentAdherenceData& data);
    void Run_AddExceptionInterval(CKwfmAgentAdherenceData& data,
                                  const boost::intrusive_ptr<CWfmAgRuntimeSchedException>& exception);
    void Run_ComputeStatistics(CKwfmAgentAdherenceData& data);

private:
    // The part of the interval inside the analysis interval (start >= end
    // when nothing is left).
    CWfmTimeInterval Clip(const CWfmTimeInterval& interval) const;

    boost::intrusive_ptr<CActivitiesArray> m_activities;
    CWfmTimeInterval m_interval;
    boost::intrusive_ptr<CWfmRTParameters> m_parameters;
};
