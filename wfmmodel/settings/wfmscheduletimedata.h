#pragma once
// CWfmScheduleTimeData: a schedule period laid out as a grid of equal slots,
// day by day, keeping only the slots the working program calls working. It
// converts between times, minutes from the period start, day indexes, slot
// indexes and positions on the compressed grid of working slots, and gives
// the runs of consecutive working slots. Slots step in plain seconds, so a
// daylight-saving day has an hour of slots less or more.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmworkingprogram.h"

class CWorkforceDataContainer;
class CWfmScheduleTimeData;
void intrusive_ptr_add_ref(const CWfmScheduleTimeData* p);
void intrusive_ptr_release(const CWfmScheduleTimeData* p);

// One day of the grid: working slot start times in time order, with unset
// times as separators where non-working time was cut out.
class CWfmWorkingIntervals
{
public:
    explicit CWfmWorkingIntervals(int firstIndex = -1) : m_first(firstIndex) {}
    CWfmWorkingIntervals(const CWfmWorkingIntervals& o) : m_first(o.m_first) { m_entries.Copy(o.m_entries); }
    CWfmWorkingIntervals& operator=(const CWfmWorkingIntervals& o)
    {
        m_first = o.m_first;
        m_entries.Copy(o.m_entries);
        return *this;
    }

    CQorTime GetIntervalStartTime(int index) const;
    CQorTime GetFirstWorkingIntervalTime() const;
    CQorTime GetLastWorkingIntervalTime() const;
    int GetIntervalStartIdx() const { return m_first; }
    int GetCount() const { return static_cast<int>(m_entries.GetSize()); }
    int MinutesToIntervalIdx(int minutes, int elapsed, int fromEnd) const;

    CArray<CQorTime> m_entries;

private:
    int m_first;
};

class CWfmScheduleTimeData : public CReferenceCount
{
public:
    explicit CWfmScheduleTimeData(int length = 30, const CWfmRTWorkingProgram& program = CWfmRTWorkingProgram(),
                                  int exceptions = 1);
    ~CWfmScheduleTimeData() override;

    void InitTimeInterval(const CWfmTimeInterval& period, const CWorkforceDataContainer& data);
    // 2000-01-01 00:00:00 local.
    static const CQorTime& GetBasicRefTime();
    int IsBasicConfig() const { return m_basic; }
    CQorTime GetTimeStart() const { return m_interval.m_start; }
    CQorTime GetTimeEnd() const { return m_interval.m_end; }
    const CWfmTimeInterval& GetTimeInterval() const { return m_interval; }
    int GetDaytimeIntervalLength() const { return m_length; }
    int GetIntervalIdx(const CQorTime& t) const;
    int GetDaytimeIntervalIdx(const CQorTime& t) const;
    int GetNbConfigDays() const;
    int GeTotalIntervalsCount() const;
    CQorTime GetTimeDayStart(int day) const;
    int GetDaysCount() const { return static_cast<int>(m_days.GetSize()); }
    const CWfmWorkingIntervals& GetWorkingIntervals(int day) const;
    const CWfmWorkingIntervals& GetWorkingIntervals(const CQorTime& t) const;
    const CArray<CWfmTimeInterval>& GetWorkingTimeIntervals(const CQorTime& dayStart) const;
    const CArray<CWfmTimeInterval>& GetWorkingTimeIntervals() const { return m_runs; }
    void GetWorkingTimeIntervals(CArray<CWfmTimeInterval>& out, int fromMinute, int toMinute) const;
    int GetWorkingInterval(const CQorTime& t, CWfmTimeInterval& out) const;
    int IsWorkingInterval(const CQorTime& t) const { return m_working.count(t.GetTime()) ? 1 : 0; }
    int MinutesToDayIndex(int minutes, int elapsed) const;
    int TimeToDayIndex(const CQorTime& t) const;
    int MinutesToIntervalIdx(int minutes, int elapsed, int fromEnd) const;
    int TimeToDuration(const CQorTime& t, int fromEnd) const;
    int DayIdxToDuration(int day) const;
    CQorTime MinutesToTime(int position, int isEnd) const;
    CQorTime AddDuration(const CQorTime& t, int minutes, int isEnd) const;

protected:
    void InitializeWorkingTimeIntervals();

private:
    int m_length;
    CArray<CWfmWorkingIntervals> m_days;
    CArray<CWfmTimeInterval> m_runs;
    std::map<std::int64_t, int> m_working;
    std::map<std::int64_t, boost::intrusive_ptr<CWfmTimeIntervalArray>> m_dayRuns;
    CWfmWorkingIntervals m_emptyDay;
    CArray<CWfmTimeInterval> m_emptyRuns;
    CWfmRTWorkingProgram m_program;
    int m_exceptions;
    CWfmTimeInterval m_interval;
    int m_basic = 1;
};
