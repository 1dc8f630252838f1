#include "staffcalc/staffing/agentstatistics.h"

#include "wfmmodel/core/wfmdaykeys.h"

CWfmAgentStatisticsGenerator::CWfmAgentStatisticsGenerator(const CWorkforceDataContainer& data,
                                                           const CStaffingRuntimeInfo& info,
                                                           boost::intrusive_ptr<CStaffingShiftsCollection> shifts)
    : m_data(data), m_info(info), m_shifts(std::move(shifts))
{
}

CWfmAgentStatisticsGenerator::~CWfmAgentStatisticsGenerator() = default;

CWfmAgentShiftStatistics::CWfmAgentShiftStatistics(const CWfmTimeInterval& interval, int agent,
                                                   boost::intrusive_ptr<CWfmAgentStatisticsGenerator> generator)
    : m_interval(interval.m_start.GetDate(), interval.m_end.GetDate()),
      m_agent(agent),
      m_generator(std::move(generator))
{
    m_workedDays.InitHashTable(17, FALSE);
    m_timeOffDays.InitHashTable(17, FALSE);
}

CWfmAgentShiftStatistics::~CWfmAgentShiftStatistics()
{
    m_generator.reset();
    m_allocated.RemoveAll();
    m_timeOffDays.RemoveAll();
    m_workedDays.RemoveAll();
}

int CWfmAgentShiftStatistics::IsAllocatedDay(const CQorTime& day) const
{
    if (!day.IsValid())
        return 0;
    int minutes = 0;
    const std::int64_t key = DayKey(day);
    return m_workedDays.Lookup(key, minutes) || m_timeOffDays.Lookup(key, minutes) ? 1 : 0;
}

int CWfmAgentStatDataProvider::AgStat_IsTargetDay(const CQorTime& day, const CWfmAgentShiftStatistics& statistics,
                                                  const CWfmDayIdentifierArray& targetDays)
{
    if (!day.IsValid() || !statistics.GetStatisticsInterval().IsDayInInterval(day))
        return 0;
    const CWfmTimeInterval& window = statistics.GetTargetWindow();
    if (window.IsValid() && !window.IsDayInInterval(day))
        return 0;
    if (targetDays.IsEmpty())
        return 1;
    // Named days need the calendar; statistics without a generator have none.
    const auto& generator = statistics.GetGenerator();
    return generator && KwfmCheckDayIdentifier(generator->GetDataContainer(), day, targetDays) ? 1 : 0;
}

int CWfmAgentStatDataProvider::AgStat_IsAllocatedDay(const CQorTime& day, const CWfmAgentShiftStatistics& statistics)
{
    return statistics.IsAllocatedDay(day);
}

int CWfmAgentStatShiftDataProvider::GetShiftsCount() const
{
    return m_worktime.m_startDay.m_day.IsValid() ? 1 : 0;
}

int CWfmAgentStatShiftDataProvider::IsAllocatedDay(const CQorTime& day) const
{
    // An unused part's day is the invalid time, which no real day equals.
    if (!day.IsValid())
        return 0;
    return day == m_worktime.m_startDay.m_day || day == m_worktime.m_endDay.m_day ? 1 : 0;
}

void CWfmAgentStatShiftDataProvider::ScanAllocatedDays(DayCallback callback,
                                                       const CWfmAgentShiftStatistics& statistics,
                                                       const CWfmDayIdentifierArray& targetDays,
                                                       ULONG_PTR userData) const
{
    if (!callback)
        return;
    const auto counts = [&](const CQorTime& day) {
        return AgStat_IsTargetDay(day, statistics, targetDays) && !AgStat_IsAllocatedDay(day, statistics);
    };
    const auto& start = m_worktime.m_startDay;
    if (start.m_day.IsValid() && counts(start.m_day))
        callback(userData);
    if (m_worktime.IsValidEndDay() && counts(m_worktime.m_endDay.m_day))
        callback(userData);
}

void CWfmAgentStatShiftDataProvider::ScanAllocatedWorktimes(WorktimeCallback callback,
                                                            const CWfmAgentShiftStatistics& statistics,
                                                            const CWfmDayIdentifierArray& targetDays,
                                                            ULONG_PTR userData) const
{
    if (!callback)
        return;
    const auto& start = m_worktime.m_startDay;
    if (start.m_day.IsValid() && start.m_minutes > 0 && AgStat_IsTargetDay(start.m_day, statistics, targetDays))
        callback(start, userData);
    if (m_worktime.IsValidEndDay() && AgStat_IsTargetDay(m_worktime.m_endDay.m_day, statistics, targetDays))
        callback(m_worktime.m_endDay, userData);
}
