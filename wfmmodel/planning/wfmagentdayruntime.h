#pragma once
// An agent's day as it runs, beside the schedule: the interval activities
// (sorted by time) and the schedule exceptions a supervisor accepted (a time
// interval, a kind of deviation on a day, or a whole day); and the same for
// all agents by day, with the cache operations of the workforce store.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmdaily.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/core/wfmtypes.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CWfmAgentIntervalActivity
{
public:
    CWfmAgentIntervalActivity();
    CWfmAgentIntervalActivity(const CWfmTimeInterval& interval, int activity, int duration)
        : m_interval(interval), m_activity(activity), m_duration(duration)
    {
    }
    CWfmAgentIntervalActivity(const CWfmAgentIntervalActivity&) = default;
    CWfmAgentIntervalActivity& operator=(const CWfmAgentIntervalActivity&) = default;
    virtual ~CWfmAgentIntervalActivity() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int operator==(const CWfmAgentIntervalActivity& o) const;
    // By start; equal starts put the longer interval first, equal intervals
    // the larger duration.
    int operator>(const CWfmAgentIntervalActivity& o) const;
    // The explicit duration when above 0, else the interval's length.
    int GetDuration() const;

    // The interval, the activity, the duration.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    CWfmTimeInterval m_interval;
    int m_activity = -2;
    int m_duration = -1;
};

class CWfmAgentDayActivities : public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // In order; an equal entry keeps it out.
    void AddIntervalActivity(const CWfmTimeInterval& interval, int activity, int duration);
    const CSortedArray<CWfmAgentIntervalActivity>& GetIntervalActivities() const { return m_activities; }
    // Earliest start to latest end; both ends invalid without activities.
    CWfmTimeInterval ComputeCoveredInterval() const;

    // Read in the stored order.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CSortedArray<CWfmAgentIntervalActivity> m_activities;
};

// Exception types: 1 time interval, 2 schedule deviation, 3 full day.
class CWfmAgRuntimeSchedException : public CReferenceCount
{
public:
    // The form readers and copies start from.
    explicit CWfmAgRuntimeSchedException(int id = -1);
    explicit CWfmAgRuntimeSchedException(const CWfmTimeInterval& interval);
    CWfmAgRuntimeSchedException(QOR_WORKFORCE_SCHED_DEVIATION_TYPE deviation, const CQorTime& day);
    explicit CWfmAgRuntimeSchedException(const CQorTime& day);
    CWfmAgRuntimeSchedException(const CWfmAgRuntimeSchedException& o) : CReferenceCount() { *this = o; }
    CWfmAgRuntimeSchedException& operator=(const CWfmAgRuntimeSchedException& o);
    ~CWfmAgRuntimeSchedException() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    // Identifier, owner and change data take no part.
    int operator==(const CWfmAgRuntimeSchedException& o) const;
    int operator!=(const CWfmAgRuntimeSchedException& o) const { return !(*this == o); }

    int GetExceptionID() const { return m_id; }
    void SetExceptionID(int id) { m_id = id; }
    int GetOwnerID() const { return m_owner; }
    void SetOwnerID(int id) { m_owner = id; }
    int GetChangeSourceID() const { return m_changeSource; }
    // The first change source also becomes the owner.
    void SetChangeSourceID(int user);
    CQorTime GetChangeTime() const { return m_changeTime; }
    void SetChangeTime(const CQorTime& t) { m_changeTime = t; }
    const CWfmTimeInterval& GetInterval() const { return m_interval; }
    QOR_WORKFORCE_SCHED_DEVIATION_TYPE GetDeviationType() const { return m_deviation; }
    QOR_WORKFORCE_SCHED_EXCEPTION_TYPE GetExceptionType() const { return m_type; }
    void SetExceptionData(const CWfmTimeInterval& interval);
    void SetExceptionData(QOR_WORKFORCE_SCHED_DEVIATION_TYPE deviation, const CQorTime& day);
    void SetExceptionData(const CQorTime& day);
    // "[date, ]Time Interval [ 08:00 - 09:00 ]", "...Schedule Deviation: Overtime", "...Full Day".
    CString GetDescription(int withDate) const;

    // 0: interval, id, change source and time, comments, deviation, type,
    // delete flag; 1: + owner.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    // Set by the exception editor.
    int m_delete = 0;
    CString m_comments;

private:
    int m_id = -1;
    int m_owner = -1;
    int m_changeSource = -1;
    CQorTime m_changeTime;
    CWfmTimeInterval m_interval;
    QOR_WORKFORCE_SCHED_DEVIATION_TYPE m_deviation = -1;
    QOR_WORKFORCE_SCHED_EXCEPTION_TYPE m_type = 1;
};

class CWfmAgRuntimeDaySchedExceptions : public CReferenceCount
{
public:
    using Ptr = boost::intrusive_ptr<CWfmAgRuntimeSchedException>;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    CArray<Ptr>& GetRuntimeSchedExceptions() { return m_exceptions; }
    const CArray<Ptr>& GetRuntimeSchedExceptions() const { return m_exceptions; }
    void AddSchedException(const Ptr& exception)
    {
        if (exception)
            m_exceptions.Add(exception);
    }
    Ptr GetException(int id) const;
    Ptr RemoveException(int id);
    // Deep; empty entries skipped.
    void CopyExceptions(const CWfmAgRuntimeDaySchedExceptions& o);
    // Regardless of order.
    int operator==(const CWfmAgRuntimeDaySchedExceptions& o) const;
    int operator!=(const CWfmAgRuntimeDaySchedExceptions& o) const { return !(*this == o); }
    // Appends the exceptions that apply at t for the deviation kind.
    void GetIntervalExceptions(const CQorTime& t, QOR_WORKFORCE_SCHED_DEVIATION_TYPE deviation,
                               CArray<Ptr>& out) const;

    virtual CQorError SerializeQor(CArchive& ar);

private:
    CArray<Ptr> m_exceptions;
};

class CWfmAgentListDayRuntimeData : public CReferenceCount
{
public:
    using Activities = CWfmAgentListDayCollection<CWfmAgentDayActivities>;
    using Exceptions = CWfmAgentListDayCollection<CWfmAgRuntimeDaySchedExceptions>;

    CWfmAgentListDayRuntimeData() = default;
    // Shares both collections.
    CWfmAgentListDayRuntimeData(const CWfmAgentListDayRuntimeData& o)
        : CReferenceCount(), m_activities(o.m_activities), m_exceptions(o.m_exceptions)
    {
    }
    CWfmAgentListDayRuntimeData& operator=(const CWfmAgentListDayRuntimeData& o)
    {
        m_activities = o.m_activities;
        m_exceptions = o.m_exceptions;
        return *this;
    }
    ~CWfmAgentListDayRuntimeData() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // A failed read keeps both collections as they were.
    virtual CQorError SerializeQor(CArchive& ar);

    boost::intrusive_ptr<Activities> m_activities;
    boost::intrusive_ptr<Exceptions> m_exceptions;
};

class CWfmDailyAgRuntimeCollection : public CWfmDailyDataCollection<CWfmAgentListDayRuntimeData>,
                                     public CReferenceCount
{
public:
    // Every day of the period held (TRUE for an invalid period).
    BOOL IsDataAvailable(const CWfmTimeInterval& period) const;
    // The days of the period; every day for an invalid period.
    void ClearDaysData(const CWfmTimeInterval& period);
    // The other's days replace or join this one's (shared, not copied).
    BOOL MergeData(const boost::intrusive_ptr<CWfmDailyAgRuntimeCollection>& other);
};

class CWfmDailyAgentListExceptions
    : public CWfmDailyDataCollection<CWfmAgentListDayCollection<CWfmAgRuntimeDaySchedExceptions>>,
      public CReferenceCount
{
public:
    // Into the day of the exception's start, made on demand.
    BOOL AddSchedException(int agent, const boost::intrusive_ptr<CWfmAgRuntimeSchedException>& exception);
    boost::intrusive_ptr<CWfmAgRuntimeDaySchedExceptions> GetAgentScheduleExceptions(int agent, const CQorTime& day,
                                                                                     int create);
    boost::intrusive_ptr<CWfmAgRuntimeSchedException> GetScheduleExeception(int agent, const CQorTime& day,
                                                                            int id);
};
