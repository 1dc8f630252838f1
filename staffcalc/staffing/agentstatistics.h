#pragma once
// An agent's shift statistics over a target period and the providers that
// let a question count a candidate shift as if it were allocated, without
// changing the statistics themselves.
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "staffcalc/staffing/schedulemerge.h"
#include "staffcalc/staffing/staffingshifts.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CStaffingRuntimeInfo;
class CWorkforceDataContainer;

// Builds the statistics of agents from a staffing schedule. Only what the
// statistics read of it lives here: the data container that decides which
// days are target days.
class CWfmAgentStatisticsGenerator : public CReferenceCount
{
public:
    // The container and the runtime information must outlive the generator.
    CWfmAgentStatisticsGenerator(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
                                 boost::intrusive_ptr<CStaffingShiftsCollection> shifts);
    ~CWfmAgentStatisticsGenerator() override;
    CWfmAgentStatisticsGenerator(const CWfmAgentStatisticsGenerator&) = delete;
    CWfmAgentStatisticsGenerator& operator=(const CWfmAgentStatisticsGenerator&) = delete;

    const CWorkforceDataContainer& GetDataContainer() const { return m_data; }
    const CStaffingRuntimeInfo& GetRuntimeInfo() const { return m_info; }
    const boost::intrusive_ptr<CStaffingShiftsCollection>& GetShiftsCollection() const { return m_shifts; }

private:
    const CWorkforceDataContainer& m_data;
    const CStaffingRuntimeInfo& m_info;
    boost::intrusive_ptr<CStaffingShiftsCollection> m_shifts;
};

// One agent's statistics over a period: the days it works (minutes per day),
// the time-off days that count as working days and the allocated intervals.
class CWfmAgentShiftStatistics : public CReferenceCount
{
public:
    // Day (local midnight, seconds) -> minutes.
    using CDayMap = CMap<std::int64_t, std::int64_t, int, int>;

    // The period runs from the date of the interval's start to the date of
    // its end.
    CWfmAgentShiftStatistics(const CWfmTimeInterval& interval, int agent,
                             boost::intrusive_ptr<CWfmAgentStatisticsGenerator> generator);
    ~CWfmAgentShiftStatistics() override;
    CWfmAgentShiftStatistics(const CWfmAgentShiftStatistics&) = delete;
    CWfmAgentShiftStatistics& operator=(const CWfmAgentShiftStatistics&) = delete;

    // 1 when the day (any time of it) is worked or a counted time-off day.
    int IsAllocatedDay(const CQorTime& day) const;
    int IsAlreadyAllocated() const { return m_alreadyAllocated; }
    void SetAlreadyAllocated(int value) { m_alreadyAllocated = value; }

    int GetAgentID() const { return m_agent; }
    const CWfmTimeInterval& GetStatisticsInterval() const { return m_interval; }
    // Empty (not valid) unless a question narrows the target days.
    const CWfmTimeInterval& GetTargetWindow() const { return m_targetWindow; }
    void SetTargetWindow(const CWfmTimeInterval& window) { m_targetWindow = window; }
    const boost::intrusive_ptr<CWfmAgentStatisticsGenerator>& GetGenerator() const { return m_generator; }

    int GetTotalWorktime() const { return m_totalWorktime; }
    void SetTotalWorktime(int minutes) { m_totalWorktime = minutes; }
    int GetShiftCount() const { return m_shiftCount; }
    void SetShiftCount(int count) { m_shiftCount = count; }

    CDayMap& GetWorkedDays() { return m_workedDays; }
    const CDayMap& GetWorkedDays() const { return m_workedDays; }
    CDayMap& GetTimeOffDays() { return m_timeOffDays; }
    const CDayMap& GetTimeOffDays() const { return m_timeOffDays; }
    CArray<CWfmTimeInterval>& GetAllocatedIntervals() { return m_allocated; }
    const CArray<CWfmTimeInterval>& GetAllocatedIntervals() const { return m_allocated; }

    // The key of the day that holds the time.
    static std::int64_t DayKey(const CQorTime& t) { return t.GetDate().GetTime(); }

private:
    int m_totalWorktime = 0;
    int m_shiftCount = 0;
    int m_alreadyAllocated = 0;
    CWfmTimeInterval m_interval;
    CWfmTimeInterval m_targetWindow;
    int m_agent;
    CDayMap m_workedDays;
    CDayMap m_timeOffDays;
    CArray<CWfmTimeInterval> m_allocated;
    boost::intrusive_ptr<CWfmAgentStatisticsGenerator> m_generator;
};

using CWfmDayIdentifierArray = CArray<CWfmDayIdentifier>;

// What a question adds to an agent's statistics: extra days and day parts
// it counts as allocated.
class CWfmAgentStatDataProvider : public CReferenceCount
{
public:
    // Called once per day that counts.
    using DayCallback = void (*)(ULONG_PTR userData);
    // Called once per day part that counts.
    using WorktimeCallback = void (*)(const CWfmAgentShiftWorktime::CWfmAgentDayWorktime& part, ULONG_PTR userData);

    CWfmAgentStatDataProvider() = default;
    CWfmAgentStatDataProvider(const CWfmAgentStatDataProvider&) : CReferenceCount() {}
    CWfmAgentStatDataProvider& operator=(const CWfmAgentStatDataProvider&) { return *this; }
    ~CWfmAgentStatDataProvider() override = default;

    virtual int GetShiftsCount() const = 0;
    virtual int IsAllocatedDay(const CQorTime& day) const = 0;
    // Days the statistics do not hold yet that are target days.
    virtual void ScanAllocatedDays(DayCallback callback, const CWfmAgentShiftStatistics& statistics,
                                   const CWfmDayIdentifierArray& targetDays, ULONG_PTR userData) const = 0;
    // Day parts with minutes that fall on target days.
    virtual void ScanAllocatedWorktimes(WorktimeCallback callback, const CWfmAgentShiftStatistics& statistics,
                                        const CWfmDayIdentifierArray& targetDays, ULONG_PTR userData) const = 0;

protected:
    // The day is in the statistics' period, in its target window when that
    // is set, and a target day of the list (an empty list takes every day).
    static int AgStat_IsTargetDay(const CQorTime& day, const CWfmAgentShiftStatistics& statistics,
                                  const CWfmDayIdentifierArray& targetDays);
    static int AgStat_IsAllocatedDay(const CQorTime& day, const CWfmAgentShiftStatistics& statistics);
};

// Counts one candidate shift's worktime.
class CWfmAgentStatShiftDataProvider : public CWfmAgentStatDataProvider
{
public:
    explicit CWfmAgentStatShiftDataProvider(const CWfmAgentShiftWorktime& worktime) : m_worktime(worktime) {}
    CWfmAgentStatShiftDataProvider(const CWfmAgentStatShiftDataProvider& o)
        : CWfmAgentStatDataProvider(o), m_worktime(o.m_worktime)
    {
    }
    CWfmAgentStatShiftDataProvider& operator=(const CWfmAgentStatShiftDataProvider& o)
    {
        m_worktime = o.m_worktime;
        return *this;
    }
    ~CWfmAgentStatShiftDataProvider() override = default;

    const CWfmAgentShiftWorktime& GetWorktime() const { return m_worktime; }

    int GetShiftsCount() const override;
    int IsAllocatedDay(const CQorTime& day) const override;
    void ScanAllocatedDays(DayCallback callback, const CWfmAgentShiftStatistics& statistics,
                           const CWfmDayIdentifierArray& targetDays, ULONG_PTR userData) const override;
    void ScanAllocatedWorktimes(WorktimeCallback callback, const CWfmAgentShiftStatistics& statistics,
                                const CWfmDayIdentifierArray& targetDays, ULONG_PTR userData) const override;

private:
    CWfmAgentShiftWorktime m_worktime;
};
