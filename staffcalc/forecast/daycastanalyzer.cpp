#include "staffcalc/forecast/daycastanalyzer.h"

#include <algorithm>
#include <map>
#include <memory>

#include "staffcalc/forecast/daycaststats.h"
#include "staffcalc/forecast/workloadprovider.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/core/wfmdaykeys.h"

namespace {

// `t` moved by whole calendar days; unchanged when the calendar cannot.
CQorTime PlusDays(const CQorTime& t, int days)
{
    CQorTime moved = t;
    try {
        moved.AddDays(days);
    } catch (...) {
        return t;
    }
    return moved;
}

bool MakeDate(int year, int month, int day, CQorTime& out)
{
    try {
        out = CQorTime(std::clamp(year, 1970, 3000), month, day, 0, 0, 0);
        return true;
    } catch (...) {
        return false;
    }
}

// One month's day workloads and weekday means, shared by every occurrence
// touching that month.
struct MonthStatistics {
    CQorTime start;
    CArray<CKwfmWorkload> workloads;
    std::unique_ptr<CKwfmDaycastStatisticsArray> buckets;
};

int MonthKey(const CQorTime& t)
{
    return t.GetYear() * 100 + t.GetMonth();
}

}  // namespace

// --- CKwfmDaycastStatisticsData

void CKwfmDaycastStatisticsData::AddIntervalData(const CWfmTimeInterval& interval)
{
    if (interval.m_end.GetTime() < interval.m_start.GetTime())
        return;
    INT_PTR at = 0;
    while (at < m_arrIntervals.GetSize() && !(m_arrIntervals[at]->m_interval > interval))
        ++at;
    m_arrIntervals.InsertAt(at, boost::intrusive_ptr<Interval>(new Interval(interval)));
}

BOOL CKwfmDaycastStatisticsData::IsFutureCampaign(const CQorTime& t) const
{
    for (INT_PTR i = 0; i < m_arrIntervals.GetSize(); ++i) {
        if (m_arrIntervals[i]->m_interval.m_start.GetTime() < t.GetTime())
            return FALSE;
    }
    return TRUE;
}

// --- CKwfmDaycastAnalyzerBase

CKwfmDaycastAnalyzerBase::CKwfmDaycastAnalyzerBase(const CStaffingRuntimeInfo& info, const CWorkforceDataContainer& data,
                                                   const CQorTaskProgressPtr& progress)
    : m_info(info), m_data(data), m_progress(progress)
{
}

CKwfmDaycastAnalyzerBase::CKwfmDaycastAnalyzerBase(CStaffingProject& project, const CWorkforceDataContainer& data,
                                                   const CQorTaskProgressPtr& progress)
    : m_pProject(&project), m_info(project.GetRuntimeInfo()), m_data(data), m_progress(progress)
{
}

CKwfmDaycastAnalyzerBase::~CKwfmDaycastAnalyzerBase() = default;

void CKwfmDaycastAnalyzerBase::TaskPrepareService(const wchar_t* task, int service) const
{
    if (!m_progress)
        return;
    CString name;
    if (auto services = m_data.GetServiceParameters())
        if (auto params = services->GetData(service))
            name = params->GetServiceGroupName();
    CString line;
    line.Format(L"\tService: '%s'...", name.GetString());
    m_progress->OnPrepareTask(task, line);
    m_progress->OnTaskStarted(100, 0);
}

void CKwfmDaycastAnalyzerBase::SetServicesList(const std::set<int>& services)
{
    if (&services != &m_setServices)
        m_setServices = services;
}

// --- CKwfmDailyAnalyzerBase

CKwfmDailyAnalyzerBase::~CKwfmDailyAnalyzerBase() = default;

void CKwfmDailyAnalyzerBase::FillHolidayStatIntervals(const boost::intrusive_ptr<CLegalHoliday>& holiday,
                                                      CArray<CWfmTimeInterval>& out, int before, int after) const
{
    out.RemoveAll();
    if (!holiday)
        return;
    const CWfmTimeInterval history = m_info.GetHistoryPeriod();
    const CLegalHolidayPeriodArray& periods = holiday->GetPeriods();
    for (INT_PTR p = 0; p < periods.GetSize(); ++p) {
        const CQorTime& from = periods[p].GetLHStartDate();
        const CQorTime& to = periods[p].GetLHEndDate();
        if (holiday->GetLHType() == 1) {
            // Every year of the history, also where it lies outside it.
            for (int y = history.m_start.GetYear(); y <= history.m_end.GetYear(); ++y) {
                CQorTime start, end;
                if (!MakeDate(y, from.GetMonth(), from.GetDay(), start) || !MakeDate(y, to.GetMonth(), to.GetDay(), end))
                    continue;
                start = PlusDays(start, -before);
                end = PlusDays(end, after);
                if (end.GetTime() < start.GetTime()) {
                    try {
                        start.AddMonths(-12);
                    } catch (...) {
                        continue;
                    }
                }
                out.Add(CWfmTimeInterval(start, end));
            }
            continue;
        }
        CQorTime endDay;
        if (!MakeDate(to.GetYear(), to.GetMonth(), to.GetDay(), endDay))
            continue;
        CWfmTimeInterval occurrence(from, endDay), common;
        if (KwfmIntersectTimeInterval(occurrence, history, common))
            out.Add(CWfmTimeInterval(PlusDays(from, -before), PlusDays(endDay, after)));
    }
}

void CKwfmDailyAnalyzerBase::FillCampaignStatIntervals(const boost::intrusive_ptr<CWfmForecastCampaign>& campaign,
                                                       CArray<CWfmTimeInterval>& out) const
{
    out.RemoveAll();
    if (!campaign)
        return;
    const CWfmTimeInterval full = m_info.GetFullPeriod(0);
    const CWfmForecastCampaignDays& rule = campaign->m_rule;
    if (!rule.IsValid()) {
        for (INT_PTR i = 0; i < campaign->m_intervals.GetSize(); ++i) {
            CWfmTimeInterval common;
            if (KwfmIntersectTimeInterval(campaign->m_intervals[i], full, common))
                out.Add(campaign->m_intervals[i]);
        }
        return;
    }
    for (int y = full.m_start.GetYear(); y <= full.m_end.GetYear(); ++y) {
        if (rule.m_type == KWFM_CAMPAIGN_DAYS_EVERY_WEEKDAY) {
            const int month = std::clamp(rule.m_month, 1, 12);
            CQorTime day;
            for (int d = 1; d <= 31 && MakeDate(y, month, d, day) && day.GetMonth() == month; ++d) {
                if (day.GetDayOfWeek() == rule.m_weekday)
                    out.Add(CWfmTimeInterval(day, day));
            }
            continue;
        }
        const CQorTime start =
            CWfmForecastCampaignDays::GetTimeStart(y, rule.m_type, rule.m_month, rule.m_day, rule.m_weekday, rule.m_weekOffset);
        if (!start.IsValid())
            break;
        out.Add(CWfmTimeInterval(start, PlusDays(start, std::max(rule.m_days - 1, 1))));
    }
}

boost::intrusive_ptr<CKwfmDaycastStatisticsData> CKwfmDailyAnalyzerBase::FillIntervalsStatistics(
    int service, const CArray<CWfmTimeInterval>& intervals)
{
    boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider> provider = CreateStatisticsDataProvider(service);
    if (!provider)
        return {};
    boost::intrusive_ptr<CKwfmDaycastStatisticsData> stats(new CKwfmDaycastStatisticsData());
    std::map<int, MonthStatistics> months;
    auto ensureMonth = [&](const CQorTime& t) {
        const int key = MonthKey(t);
        if (months.count(key))
            return;
        MonthStatistics& m = months[key];
        m.start = KwfmMonthStart(t);
        CQorTime next = m.start;
        try {
            next.AddMonths(1);
        } catch (...) {
        }
        provider->GetDailyWorkload(CWfmTimeInterval(m.start, next), m.workloads);
        m.buckets = std::make_unique<CKwfmDaycastStatisticsArray>(m_data, m_info.GetTimeRefDay(), 7);
        m.buckets->AddWeekdayValues(m.workloads, m.start, provider->GetServiceAdjustParams());
    };
    for (INT_PTR i = 0; i < intervals.GetSize(); ++i) {
        stats->m_nMaxDays = std::max(stats->m_nMaxDays, intervals[i].GetDaysCount() + 1);
        stats->AddIntervalData(intervals[i]);
        ensureMonth(intervals[i].m_start);
        ensureMonth(intervals[i].m_end);
    }
    for (int r = 0; r < stats->m_nMaxDays; ++r) {
        const double ratio = static_cast<double>(r) / stats->m_nMaxDays;
        for (INT_PTR i = 0; i < stats->m_arrIntervals.GetSize(); ++i) {
            auto& occurrence = *stats->m_arrIntervals[i];
            const int length = occurrence.m_interval.GetDaysCount() + 1;
            const CQorTime day = PlusDays(occurrence.m_interval.m_start, static_cast<int>(length * ratio + 0.5));
            auto found = months.find(MonthKey(day));
            if (found == months.end())
                continue;
            const MonthStatistics& m = found->second;
            const int index = day.GetDay() - 1;
            if (index < 0 || index >= m.workloads.GetSize() || m.workloads[index].GetWorkload(TRUE) < 1)
                continue;
            const CKwfmDaycastStatistics& bucket = (*m.buckets)[day.GetDayOfWeek() - 1];
            if (bucket.m_count < 1)
                continue;
            occurrence.m_days.SetAt(r, CKwfmDaycastStatisticsData::Day{m.workloads[index],
                                                                       static_cast<int>(bucket.m_mean + 0.5)});
        }
    }
    return stats;
}

void CKwfmDailyAnalyzerBase::ComputeIntervalsAdjustFactors(int service, const CArray<CWfmTimeInterval>& intervals,
                                                           CWfmAdjustFactorsList& factors)
{
    auto stats = FillIntervalsStatistics(service, intervals);
    if (!stats)
        return;
    const CQorTime reference = m_info.GetTimeRefDay();
    const BOOL future = stats->IsFutureCampaign(reference);
    CWfmAdjustFactorsList::Map computed;
    for (int r = 0; r < stats->m_nMaxDays; ++r) {
        double sum = 0.0;
        int count = 0;
        for (INT_PTR i = 0; i < stats->m_arrIntervals.GetSize(); ++i) {
            const auto& occurrence = *stats->m_arrIntervals[i];
            if (!future && PlusDays(occurrence.m_interval.m_start, r).GetTime() >= reference.GetTime())
                continue;
            CKwfmDaycastStatisticsData::Day day;
            if (!occurrence.m_days.Lookup(r, day))
                continue;
            const int actual = day.m_workload.GetActualWorkload();
            if (actual > 0 && day.m_expected > 0) {
                sum += KwfmRatioFactor(actual, day.m_expected).m_value;
                ++count;
            }
        }
        CKwfmFactor factor;
        factor.m_predicted = count > 0 ? sum / count : 1.0;
        factor.m_user = factors.GetFactor(r).m_user;
        computed[r] = factor;
    }
    factors.SetFactors(computed);
}

boost::intrusive_ptr<CLegalHoliday> CKwfmDailyAnalyzerBase::LegalHolidayOf(int service,
                                                                           const CWfmForecastHoliday& holiday) const
{
    if (!m_pAdjustParams || !m_pAdjustParams->AddServiceParams(service))
        return {};
    auto holidays = m_data.GetLegalHolidays();
    return holidays ? holidays->GetLegalHoliday(holiday.m_legalHoliday) : nullptr;
}

boost::intrusive_ptr<CKwfmDaycastStatisticsData> CKwfmDailyAnalyzerBase::FillHolidayStatistics(
    int service, const boost::intrusive_ptr<CWfmForecastHoliday>& holiday)
{
    if (!holiday)
        return {};
    auto legal = LegalHolidayOf(service, *holiday);
    if (!legal)
        return {};
    CArray<CWfmTimeInterval> intervals;
    FillHolidayStatIntervals(legal, intervals, holiday->GetDaysBefore(), holiday->m_daysAfter);
    return FillIntervalsStatistics(service, intervals);
}

void CKwfmDailyAnalyzerBase::ComputeHolidayAdjustFactors(int service,
                                                         const boost::intrusive_ptr<CWfmForecastHoliday>& holiday)
{
    if (!holiday)
        return;
    auto legal = LegalHolidayOf(service, *holiday);
    if (!legal)
        return;
    CArray<CWfmTimeInterval> intervals;
    FillHolidayStatIntervals(legal, intervals, holiday->GetDaysBefore(), holiday->m_daysAfter);
    ComputeIntervalsAdjustFactors(service, intervals, holiday->m_factors);
}

boost::intrusive_ptr<CKwfmDaycastStatisticsData> CKwfmDailyAnalyzerBase::FillCampaignStatistics(
    int service, const boost::intrusive_ptr<CWfmForecastCampaign>& campaign)
{
    if (!campaign || !m_pAdjustParams || !m_pAdjustParams->AddServiceParams(service))
        return {};
    CArray<CWfmTimeInterval> intervals;
    FillCampaignStatIntervals(campaign, intervals);
    return FillIntervalsStatistics(service, intervals);
}

void CKwfmDailyAnalyzerBase::ComputeCampaignAdjustFactors(int service,
                                                          const boost::intrusive_ptr<CWfmForecastCampaign>& campaign)
{
    if (!campaign || !m_pAdjustParams || !m_pAdjustParams->AddServiceParams(service))
        return;
    CArray<CWfmTimeInterval> intervals;
    FillCampaignStatIntervals(campaign, intervals);
    ComputeIntervalsAdjustFactors(service, intervals, campaign->m_factors);
}

BOOL CKwfmDailyAnalyzerBase::ComputeServiceAdjustFactors(const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
{
    if (!adjust)
        return FALSE;
    const auto& holidays = adjust->GetHolidaysData();
    const auto& campaigns = adjust->GetCampaignsData();
    const int h = static_cast<int>(holidays.GetSize()), c = static_cast<int>(campaigns.GetSize());
    if (m_progress) {
        m_progress->OnTaskStepIt(L"\t\tCompute forecast adjustment factors...");
        if (!m_progress->OnTaskStarted(h + c, 0))
            return FALSE;
    }
    auto step = [&](int index) {
        if (m_progress && !m_progress->OnTaskSetStep(index, CString())) {
            m_progress->OnTaskFinished();
            return false;
        }
        return true;
    };
    for (int i = 0; i < h; ++i) {
        if (!step(i))
            return FALSE;
        ComputeHolidayAdjustFactors(adjust->GetID(), holidays[i]);
    }
    for (int j = 0; j < c; ++j) {
        if (!step(h + j))
            return FALSE;
        ComputeCampaignAdjustFactors(adjust->GetID(), campaigns[j]);
    }
    if (m_progress)
        m_progress->OnTaskFinished();
    return TRUE;
}

BOOL CKwfmDailyAnalyzerBase::ComputeServiceAdjustFactors(int service)
{
    if (!m_pAdjustParams)
        return FALSE;
    auto adjust = m_pAdjustParams->AddServiceParams(service);
    if (!adjust)
        return FALSE;
    ComputeServiceAdjustFactors(adjust);
    return TRUE;
}
