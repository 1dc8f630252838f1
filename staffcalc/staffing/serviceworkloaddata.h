#pragma once
// The incoming workload of one service over the project: a record per
// month (key year * 100 + month from 0), per day of the month (key day - 1)
// and per daytime interval of the day (key interval index), each holding the
// predicted, actual and the two user values. Every change raises the
// modified flag that tells a save of changes which services to send.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "staffcalc/staffing/staffreqrecords.h"
#include "wfmmodel/planning/wfmforecastvalues.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CArchive;
class CStaffingRuntimeInfo;

// Day `day` (from 0) of month `month` (from 0) of a year at 00:00, the year
// brought into the range of local times; the invalid time when it has no
// local form.
CQorTime KwfmWorkloadDayTime(int year, int month, int day);

class CServiceWorkloadDayData : public CReferenceCount
{
public:
    CServiceWorkloadDayData() = default;
    CServiceWorkloadDayData(const CServiceWorkloadDayData& o) : CReferenceCount(), m_workload(o.m_workload), m_intervals(o.m_intervals) {}
    CServiceWorkloadDayData& operator=(const CServiceWorkloadDayData&) = delete;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // The day's record, then the interval map (count, then key and record).
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    CKwfmWorkload m_workload;
    std::map<int, CKwfmWorkload> m_intervals;
};

class CServiceWorkloadMonthData : public CReferenceCount
{
public:
    using DayPtr = boost::intrusive_ptr<CServiceWorkloadDayData>;

    CServiceWorkloadMonthData() = default;
    // Deep: the copy gets its own days.
    CServiceWorkloadMonthData(const CServiceWorkloadMonthData& o);
    CServiceWorkloadMonthData& operator=(const CServiceWorkloadMonthData&) = delete;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // The month's record, then the day map (count, then key and day).
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    // The day, made when missing.
    CServiceWorkloadDayData& CreateDay(int day);
    const CServiceWorkloadDayData* FindDay(int day) const;

    CKwfmWorkload m_workload;
    std::map<int, DayPtr> m_days;
};

class CServiceStaffWorkloadData : public CGenericData
{
public:
    using MonthPtr = boost::intrusive_ptr<CServiceWorkloadMonthData>;
    using MonthMap = std::map<int, MonthPtr>;

    CServiceStaffWorkloadData() = default;
    // Deep: the copy gets its own months, days and intervals.
    CServiceStaffWorkloadData(const CServiceStaffWorkloadData& o);
    CServiceStaffWorkloadData& operator=(const CServiceStaffWorkloadData&) = delete;
    ~CServiceStaffWorkloadData() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    static int MonthKey(int year, int month) { return year * 100 + month; }

    // Month count, then per month its key and its own form. Reading empties
    // the months first and stops at the first month that fails.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    // Months from 0, days from 0; the empty record where nothing is stored.
    const CKwfmWorkload& GetWorkloadMonth(int year, int month) const;
    const CKwfmWorkload& GetWorkloadDay(int year, int month, int day) const;
    const CKwfmWorkload& GetWorkloadDaytime(int year, int month, int day, int interval) const;

    // Months and days are made on the way; 1 when the value changed.
    int SetPredictedWorkloadMonth(int year, int month, int value);
    int SetActualWorkloadMonth(int year, int month, int value);
    int SetPredictedWorkloadDay(int year, int month, int day, int value);
    int SetActualWorkloadDay(int year, int month, int day, int value);
    // An interval entry is made only when the value is set (not -1).
    int SetPredictedWorkloadDaytime(int year, int month, int day, int interval, int value);
    int SetActualWorkloadDaytime(int year, int month, int day, int interval, int value);
    int SetWorkloadMonth(int year, int month, const CKwfmWorkload& record);
    int SetWorkloadDay(int year, int month, int day, const CKwfmWorkload& record);
    // The all-unset record removes the interval.
    int SetWorkloadDaytime(int year, int month, int day, int interval, const CKwfmWorkload& record);
    MonthPtr CreateData(int year, int month);

    // From the position on (later months, days and intervals included):
    // the user value the selector names (0 forecast, else actual) is cleared.
    void RemoveUserMonthlyWorkload(int year, int month, int actual);
    void RemoveUserDailyWorkload(int year, int month, int day, int actual);
    void RemoveUserDaytimeWorkload(int year, int month, int day, int interval, int actual);
    // From the position on: month and day records emptied, intervals removed.
    void RemoveWorkloadMonthly(int year, int month);
    void RemoveWorkloadDaily(int year, int month, int day);
    void RemoveWorkloadDaytime(int year, int month, int day, int interval);
    // Actual values of the months (days, intervals) whose first day lies in
    // the period, both ends included.
    void RemoveActualMonthlyWorkload(const CWfmTimeInterval& period);
    void RemoveActualDailyWorkload(const CWfmTimeInterval& period);
    void RemoveActualDaytimeWorkload(const CWfmTimeInterval& period);

    // Total and rounded mean (-1 when none) of the positive monthly values
    // from start to end, read on the actual side before the reference.
    void ComputeWorkloadStatMonth(const CQorTime& start, const CQorTime& end, const CQorTime& reference,
                                  CKwfmWorkloadStatistics& stats) const;

    const MonthMap& GetMonths() const { return m_months; }
    BOOL IsModified() const { return m_modified; }
    void ResetModified() { m_modified = FALSE; }

private:
    template <class Visit>
    void ForEachMonthFrom(int key, Visit visit);
    template <class Visit>
    void ForEachDayInPeriod(const CWfmTimeInterval& period, Visit visit);
    CServiceWorkloadDayData& Day(int year, int month, int day);
    int SetDaytimeValue(int year, int month, int day, int interval, int value, BOOL (CKwfmWorkload::*set)(int));
    int Changed(int changed)
    {
        m_modified |= changed ? TRUE : FALSE;
        return changed ? 1 : 0;
    }

    MonthMap m_months;
    BOOL m_modified = FALSE;
};
