#include "staffcalc/forecast/dailyanalyzer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "staffcalc/forecast/workloadprovider.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/container/wfmforecastdays.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/core/wfmconstants.h"

namespace {

// Thresholds of the detection, as day factors (relative differences from
// the expected workload).
constexpr double kHolidayDepressed = 0.0;
constexpr double kLocalPeakStep = 0.15;
constexpr double kCampaignPeak = 0.15;
constexpr double kCampaignExtend = 0.12;
// A campaign run is kept when its last day lies this many days after its
// first.
constexpr int kCampaignMinSpan = 3;
// Intervals of different years combine when their start days of the month
// differ by no more than this.
constexpr int kCampaignStartSpread = 7;
// Days a holiday's effect is followed before or after it, at most.
constexpr int kMaxHolidayReach = 366;

CQorTime Shifted(const CQorTime& t, int days)
{
    CQorTime moved = t;
    try {
        moved.AddDays(days);
    } catch (...) {
        return GetINVALID_TIME();
    }
    return moved;
}

// Index of a day in its month record (days from the month start).
int DayIndex(const CKwfmDailyAnalyzeHistoryData& month, const CQorTime& day)
{
    return KwfmGetDaysCount(month.m_month, day);
}

// Both arrays of the month hold the index.
bool HasDay(const CKwfmDailyAnalyzeHistoryData& month, int i)
{
    return i >= 0 && i < month.m_dayFactors.GetSize() && i < month.m_dayWorkloads.GetSize();
}

bool Contains(const CArray<CQorTime>& days, const CQorTime& day)
{
    for (INT_PTR i = 0; i < days.GetSize(); ++i)
        if (days[i].GetTime() == day.GetTime())
            return true;
    return false;
}

bool Contains(const CArray<int, int>& values, int v)
{
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        if (values[i] == v)
            return true;
    return false;
}

void InsertSorted(CArray<int, int>& values, int v)
{
    INT_PTR at = 0;
    while (at < values.GetSize() && values[at] < v)
        ++at;
    if (at < values.GetSize() && values[at] == v)
        return;
    values.InsertAt(at, v);
}

CQorTime CampaignStart(int year, int type, int month, int day, int weekday, int offset)
{
    try {
        return CWfmForecastCampaignDays::GetTimeStart(year, type, month, day, weekday, offset);
    } catch (...) {
        return GetINVALID_TIME();
    }
}

// Better than `best` by the merge's rule: no best yet, or a valid factor
// lower than the best's (or the best's is invalid).
bool Improves(const CWfmDaycastAnalyzeMatchData& candidate, const CWfmDaycastAnalyzeMatchData* best)
{
    return !best || best->IsWorseThan(candidate);
}

// Advances an odometer whose digits run from 0 to limit[i] - 1, the last
// digit fastest; false once every combination was visited.
bool Advance(std::vector<int>& digits, const std::vector<int>& limits)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (++digits[i] < limits[i])
            return true;
        digits[i] = 0;
    }
    return false;
}

CWfmTimeInterval Widened(const CWfmTimeInterval& interval, int before, int after)
{
    return CWfmTimeInterval(Shifted(interval.m_start, -before), Shifted(interval.m_end, after));
}

}  // namespace

void KwfmInsertSortedDay(CArray<CQorTime>& days, const CQorTime& day)
{
    INT_PTR at = 0;
    while (at < days.GetSize() && days[at].GetTime() < day.GetTime())
        ++at;
    if (at < days.GetSize() && days[at].GetTime() == day.GetTime())
        return;
    days.InsertAt(at, day);
}

// --- CWfmDaycastAnalyzeMatchData

CWfmDaycastAnalyzeMatchData::CWfmDaycastAnalyzeMatchData() : m_factor(0.0, 0), m_timeStart(GetINVALID_TIME()) {}

void CWfmDaycastAnalyzeMatchData::ComputeDayPattern(const CWfmTimeInterval& interval, int& weekday, int& fromStart,
                                                    int& fromEnd, int& days)
{
    const CQorTime& start = interval.m_start;
    weekday = start.GetDayOfWeek();
    const int dom = start.GetDay();
    const CQorTime first = Shifted(start, 1 - dom);
    const int offset = (weekday - first.GetDayOfWeek() + 7) % 7;
    fromStart = (dom - offset) / 7;
    // The day of the month of the last such weekday.
    CQorTime last = first;
    try {
        last.AddMonths(1);
    } catch (...) {
    }
    last = Shifted(last, -1);
    const int lastDom = last.GetDay() - ((last.GetDayOfWeek() - weekday + 7) % 7);
    fromEnd = (lastDom - dom) / 7;
    days = KwfmGetDaysCount(interval.m_start, Shifted(interval.m_end, 1));
}

void CWfmDaycastAnalyzeMatchData::InitFromInterval(const CWfmTimeInterval& interval)
{
    m_factor = CKwfmDaycastFactor(0.0, 0);
    m_timeStart = interval.m_start;
    ComputeDayPattern(interval, m_nWeekday, m_nWeekFromStart, m_nWeekFromEnd, m_nDays);
    m_nMatchType = -1;
    m_bValid = TRUE;
}

BOOL CWfmDaycastAnalyzeMatchData::MatchInterval(const CWfmTimeInterval& interval)
{
    int weekday = 0, fromStart = 0, fromEnd = 0, days = 0;
    ComputeDayPattern(interval, weekday, fromStart, fromEnd, days);
    if (days != m_nDays)
        return FALSE;
    int type = -1;
    if (interval.m_start.GetDay() == m_timeStart.GetDay())
        type = KWFM_CAMPAIGN_DAYS_DATE;
    else if (weekday != m_nWeekday)
        return FALSE;
    else if (fromStart == m_nWeekFromStart)
        type = KWFM_CAMPAIGN_DAYS_NTH_WEEKDAY;
    else if (fromEnd == m_nWeekFromEnd)
        type = KWFM_CAMPAIGN_DAYS_NTH_LAST_WEEKDAY;
    else
        return FALSE;
    if (m_nMatchType == -1)
        m_nMatchType = type;
    return m_nMatchType == type ? TRUE : FALSE;
}

// --- CKwfmDailyHistoryAnalyzer

CKwfmDailyHistoryAnalyzer::CKwfmDailyHistoryAnalyzer(CStaffingProject& project, const CWorkforceDataContainer& data,
                                                     const CQorTaskProgressPtr& progress)
    : CKwfmDailyAnalyzerBase(project, data, progress)
{
}

CKwfmDailyHistoryAnalyzer::CKwfmDailyHistoryAnalyzer(const CKwfmDailyHistoryAnalyzer& o)
    : CKwfmDailyAnalyzerBase(*o.m_pProject, o.m_data, o.m_progress),
      m_mapTmpInvalidDays(o.m_mapTmpInvalidDays), m_pHistoryData(o.m_pHistoryData), m_nServiceID(o.m_nServiceID),
      m_pServiceData(o.m_pServiceData), m_pServiceAdjust(o.m_pServiceAdjust)
{
    m_setServices = o.m_setServices;
    m_pAdjustParams = o.m_pAdjustParams;
}

CKwfmDailyHistoryAnalyzer::~CKwfmDailyHistoryAnalyzer() = default;

boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData> CKwfmDailyHistoryAnalyzer::AnalyzeWorkloadHistory(int bUpdateOnly)
{
    if (!m_pProject->GetStaffingDataWorkload())
        return nullptr;
    boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData> data(new CKwfmDailyHistoryAnalyzeData());
    CQorTime first = m_info.GetTimeRefMonth();
    try {
        first.AddMonths(-12);
    } catch (...) {
    }
    data->InitializeMonths(first);
    data->SetFullInterval(m_info.GetFullPeriod(0));
    CArray<int, int> ids;
    m_pProject->GetWorkloadServiceIDs(ids);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        m_nServiceID = ids[i];
        if (!IsServiceSelected(m_nServiceID)) {
            AnalyzeServiceHistory(data, TRUE);
            continue;
        }
        TaskPrepareService(L"Analyze Daily Workload", m_nServiceID);
        const BOOL ok = AnalyzeServiceHistory(data, bUpdateOnly);
        TaskFinished();
        if (!ok)
            return nullptr;
    }
    return data;
}

BOOL CKwfmDailyHistoryAnalyzer::AnalyzeServiceHistory(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data,
                                                      int bUpdateOnly)
{
    if (!data || !m_pAdjustParams)
        return FALSE;
    m_pServiceData = data->CreateServiceData(m_nServiceID);
    const auto& years = data->GetParametersList();
    for (INT_PTR i = 0; i < years.GetSize(); ++i)
        FillActualServiceData(years[i].m_id, m_pServiceData->AddParameterData(years[i].m_id), data->GetFullInterval());
    m_pServiceAdjust = m_pAdjustParams->AddServiceParams(m_nServiceID);
    if (!m_pServiceAdjust)
        return TRUE;
    if (bUpdateOnly) {
        UpdateMonthWorkloadData(-1);
        return TRUE;
    }
    return AnalyzeService();
}

void CKwfmDailyHistoryAnalyzer::FillActualServiceData(int year, const boost::intrusive_ptr<YearData>& yearData,
                                                      const CWfmTimeInterval& interval)
{
    if (!yearData)
        return;
    yearData->m_months.RemoveAll();
    boost::intrusive_ptr<CKwfmDailyWorkProjectProvider> provider(
        new CKwfmDailyWorkProjectProvider(m_data, *m_pProject, m_nServiceID, m_pAdjustParams));
    for (int month = 1; month <= 12; ++month) {
        CQorTime start;
        try {
            start.SetDateTime(CQorTime::NormalizeYear(year), month, 1, 0, 0, 0);
        } catch (...) {
            continue;
        }
        if (!interval.IsTimeInInterval(start))
            continue;
        provider->FillOriginalWorkloadData(yearData->AddMonthData(start, provider->GetMonthWorkload(start)));
    }
}

void CKwfmDailyHistoryAnalyzer::UpdateWorkloadData(const MonthPtr& month)
{
    if (!month)
        return;
    boost::intrusive_ptr<CKwfmDailySrvHistoryDataProvider> provider(
        new CKwfmDailySrvHistoryDataProvider(m_data, m_info, m_pServiceData, m_pServiceAdjust));
    provider->SetExtraInvalidDays(&m_mapTmpInvalidDays);
    provider->FillRuntimeWorkloadData(month);
}

CKwfmDailyHistoryAnalyzer::MonthPtr CKwfmDailyHistoryAnalyzer::GetMonthData(const CQorTime& day) const
{
    if (!m_pServiceData || !day.IsValid())
        return nullptr;
    auto year = m_pServiceData->GetParameterData(day.GetYear());
    return year ? year->GetMonthData(day.GetMonth()) : nullptr;
}

void CKwfmDailyHistoryAnalyzer::UpdateWorkloadData(const CQorTime& day)
{
    UpdateWorkloadData(GetMonthData(day));
}

void CKwfmDailyHistoryAnalyzer::UpdateWorkloadData(const CArray<CQorTime>& days)
{
    for (INT_PTR i = 0; i < days.GetSize(); ++i)
        UpdateWorkloadData(days[i]);
}

void CKwfmDailyHistoryAnalyzer::GetYears(CArray<int, int>& years) const
{
    years.RemoveAll();
    if (!m_pServiceData)
        return;
    std::vector<int> sorted;
    for (POSITION pos = m_pServiceData->m_mapParameters.GetStartPosition(); pos;) {
        int year = 0;
        boost::intrusive_ptr<YearData> data;
        m_pServiceData->m_mapParameters.GetNextAssoc(pos, year, data);
        if (data)
            sorted.push_back(year);
    }
    std::sort(sorted.begin(), sorted.end());
    for (int y : sorted)
        years.Add(y);
}

template <class Visit>
void CKwfmDailyHistoryAnalyzer::ForEachMonth(Visit visit) const
{
    CArray<int, int> years;
    GetYears(years);
    for (INT_PTR y = 0; y < years.GetSize(); ++y) {
        auto data = m_pServiceData->GetParameterData(years[y]);
        for (int m = 1; m <= 12; ++m)
            if (auto record = data->GetMonthData(m))
                visit(years[y], m, record);
    }
}

void CKwfmDailyHistoryAnalyzer::UpdateMonthWorkloadData(int month)
{
    ForEachMonth([&](int, int m, const MonthPtr& record) {
        if (month < 1 || m == month)
            UpdateWorkloadData(record);
    });
}

void CKwfmDailyHistoryAnalyzer::UpdateMonthWorkloadData(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data,
                                                        int service, int month)
{
    if (!data || !m_pAdjustParams)
        return;
    m_nServiceID = service;
    m_pServiceData = data->GetServiceData(service);
    if (!m_pServiceData)
        return;
    m_pServiceAdjust = m_pAdjustParams->AddServiceParams(service);
    if (m_pServiceAdjust)
        UpdateMonthWorkloadData(month);
}

BOOL CKwfmDailyHistoryAnalyzer::IsDayInvalid(const CQorTime& day) const
{
    if (m_mapTmpInvalidDays.count(day.GetTime()))
        return TRUE;
    return m_pServiceAdjust ? m_pServiceAdjust->IsDayInvalid(day, m_data) : FALSE;
}

BOOL CKwfmDailyHistoryAnalyzer::StepIt(const wchar_t* text, int steps)
{
    if (!m_progress)
        return TRUE;
    m_progress->OnTaskStepIt(text);
    return m_progress->OnTaskStarted(steps, 0);
}

BOOL CKwfmDailyHistoryAnalyzer::SetStep(int step)
{
    if (m_progress && !m_progress->OnTaskSetStep(step, CString())) {
        m_progress->OnTaskFinished();
        return FALSE;
    }
    return TRUE;
}

BOOL CKwfmDailyHistoryAnalyzer::AnalyzeService()
{
    if (!m_pServiceData || !m_pServiceAdjust)
        return FALSE;
    m_pServiceAdjust->ClearRuntimeData();
    UpdateMonthWorkloadData(-1);
    if (!AnalyzeServiceHolidays() || !AnalyzeServiceCampaigns() || !AnalyzeServiceLocalPeaks())
        return FALSE;
    m_mapTmpInvalidDays.clear();
    if (!CKwfmDailyAnalyzerBase::ComputeServiceAdjustFactors(m_pServiceAdjust))
        return FALSE;
    UpdateMonthWorkloadData(-1);
    return TRUE;
}

// --- holidays

BOOL CKwfmDailyHistoryAnalyzer::AnalyzeServiceHolidays()
{
    auto holidays = m_data.GetLegalHolidays();
    if (!holidays)
        return FALSE;
    const int count = holidays->GetCount();
    if (count == 0)
        return TRUE;
    if (!StepIt(L"\t\tAnalyze holidays...", count))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        auto holiday = holidays->GetAt(i);
        if (!holiday || !holiday->GetLHIsEnabled())
            continue;
        if (!SetStep(i))
            return FALSE;
        AnalyzeServiceHoliday(holiday);
    }
    TaskFinished();
    return TRUE;
}

void CKwfmDailyHistoryAnalyzer::AnalyzeServiceHoliday(const boost::intrusive_ptr<CLegalHoliday>& holiday)
{
    CArray<CWfmTimeInterval> intervals;
    FillHolidayStatIntervals(holiday, intervals, 0, 0);
    AnalyzeHolidayIntervals(intervals, holiday->GetID());
}

void CKwfmDailyHistoryAnalyzer::AnalyzeHolidayIntervals(const CArray<CWfmTimeInterval>& intervals, int id)
{
    if (intervals.IsEmpty())
        return;
    CArray<CQorTime> months;
    for (INT_PTR i = 0; i < intervals.GetSize(); ++i) {
        KwfmInsertSortedDay(months, KwfmMonthStart(intervals[i].m_start));
        KwfmInsertSortedDay(months, KwfmMonthStart(intervals[i].m_end));
    }
    boost::intrusive_ptr<CWfmForecastHoliday> holiday(new CWfmForecastHoliday(id, 0));
    m_pServiceAdjust->AddHolidayData(holiday);
    UpdateWorkloadData(months);

    // One side at a time: the effect reaches k days out while, over every
    // occurrence, no k-th day is known to be at or above expectation and at
    // least one is known to be below it.
    auto extend = [&](bool before) {
        for (int k = 1; k <= kMaxHolidayReach; ++k) {
            CArray<CQorTime> pass;
            for (INT_PTR i = 0; i < intervals.GetSize(); ++i) {
                const CQorTime day = before ? Shifted(intervals[i].m_start, -k) : Shifted(intervals[i].m_end, k);
                const BOOL3 answer = AnalyzeHolidayExtraDay(day);
                if (answer == bool3_false)
                    return;
                if (answer == bool3_true)
                    pass.Add(day);
            }
            if (pass.IsEmpty())
                return;
            if (before)
                holiday->SetDaysBefore(k);
            else
                holiday->m_daysAfter = k;
            UpdateWorkloadData(pass);
        }
    };
    extend(true);
    extend(false);
}

BOOL3 CKwfmDailyHistoryAnalyzer::AnalyzeHolidayExtraDay(const CQorTime& day)
{
    if (!day.IsValid() || IsDayInvalid(day))
        return bool3_false;
    auto month = GetMonthData(day);
    if (!month)
        return bool3_undefined;
    const int i = DayIndex(*month, day);
    if (i < 0 || i >= month->m_dayFactors.GetSize() || !month->m_dayFactors[i].m_valid)
        return bool3_undefined;
    return month->m_dayFactors[i].m_value < kHolidayDepressed ? bool3_true : bool3_false;
}

// --- local peaks

BOOL CKwfmDailyHistoryAnalyzer::AnalyzeServiceLocalPeaks()
{
    if (!m_pServiceData || !m_pServiceAdjust)
        return FALSE;
    CArray<int, int> years;
    GetYears(years);
    if (!StepIt(L"\t\tAnalyze local peaks...", static_cast<int>(12 * years.GetSize())))
        return FALSE;
    m_mapTmpInvalidDays.clear();
    for (INT_PTR y = 0; y < years.GetSize(); ++y) {
        auto data = m_pServiceData->GetParameterData(years[y]);
        for (int m = 1; m <= 12; ++m) {
            if (!SetStep(static_cast<int>(12 * y + m - 1)))
                return FALSE;
            if (auto month = data->GetMonthData(m))
                AnalyzeIntervalLocalPeaks(month);
        }
    }
    TaskFinished();
    return TRUE;
}

void CKwfmDailyHistoryAnalyzer::AnalyzeIntervalLocalPeaks(const MonthPtr& month)
{
    CArray<int, int> found;
    for (;;) {
        const int i = AnalyzeGetLocalPeakIndex(month, found);
        if (i < 0)
            return;
        InsertSorted(found, i);
        const CQorTime day = Shifted(month->m_month, i);
        m_pServiceAdjust->AddLocalPeakData(new CWfmForecastLocalPeak(day, 0));
        UpdateWorkloadData(day);
    }
}

int CKwfmDailyHistoryAnalyzer::AnalyzeGetLocalPeakIndex(const MonthPtr& month, const CArray<int, int>& found)
{
    if (!month || !m_pServiceAdjust)
        return -1;
    const auto& f = month->m_dayFactors;
    const int n = static_cast<int>(std::min(f.GetSize(), month->m_dayWorkloads.GetSize())) - 1;
    double best = 0.0;
    int bestIndex = -1;
    for (int i = 1; i < n;) {
        if (!f[i - 1].m_valid || !f[i].m_valid || !f[i + 1].m_valid || Contains(found, i)) {
            ++i;
            continue;
        }
        const CQorTime day = Shifted(month->m_month, i);
        if (IsDayInvalid(day)) {
            i += 2;
            continue;
        }
        if (IsDayInvalid(Shifted(day, 1))) {
            i += 3;
            continue;
        }
        const double v = f[i].m_value;
        const double d1 = v - f[i - 1].m_value;
        const double d2 = v - f[i + 1].m_value;
        if (std::fabs(d1) >= kLocalPeakStep && std::fabs(d2) >= kLocalPeakStep && d1 * d2 >= 0) {
            const double score = (std::fabs(d1) + std::fabs(d2)) * 0.5;
            if (score > best) {
                best = score;
                bestIndex = i;
            }
        }
        ++i;
    }
    return bestIndex;
}

// --- campaigns

BOOL CKwfmDailyHistoryAnalyzer::AnalyzeServiceCampaigns()
{
    if (!m_pServiceData || !m_pServiceAdjust)
        return FALSE;
    CArray<int, int> years;
    GetYears(years);
    if (years.IsEmpty())
        return TRUE;
    if (!StepIt(L"\t\tAnalyze campaigns...", static_cast<int>(12 * years.GetSize())))
        return FALSE;
    m_mapTmpInvalidDays.clear();
    int step = 0;
    for (int m = 1; m <= 12; ++m) {
        std::map<int, boost::intrusive_ptr<CWfmDaycastIntervalCampaigns>> found;
        CArray<CQorTime> detected;
        CArray<CQorTime> months;
        for (INT_PTR y = 0; y < years.GetSize(); ++y) {
            if (!SetStep(step++))
                return FALSE;
            auto month = m_pServiceData->GetParameterData(years[y])->GetMonthData(m);
            if (!month)
                continue;
            KwfmInsertSortedDay(months, month->m_month);
            boost::intrusive_ptr<CWfmDaycastIntervalCampaigns> campaigns(new CWfmDaycastIntervalCampaigns(month));
            AnalyzeDetectIntervalCampaigns(campaigns, detected);
            found[years[y]] = campaigns;
        }
        m_campaignBudget = kMaxCampaignSteps;
        if (!MergeCampaignIntervals(found)) {
            TaskFinished();
            return FALSE;
        }
        for (INT_PTR i = 0; i < detected.GetSize(); ++i)
            RemoveTmpInvalidDay(detected[i]);
        UpdateWorkloadData(months);
    }
    TaskFinished();
    return TRUE;
}

int CKwfmDailyHistoryAnalyzer::AnalyzeGetCampaignPeakIndex(const MonthPtr& month, const CArray<CQorTime>& detected)
{
    if (!month || !m_pServiceAdjust)
        return -1;
    const auto& f = month->m_dayFactors;
    const int n = static_cast<int>(std::min(f.GetSize(), month->m_dayWorkloads.GetSize())) - 1;
    double best = 0.0;
    int bestIndex = -1;
    for (int i = 1; i < n; ++i) {
        if (!f[i - 1].m_valid || !f[i].m_valid || !f[i + 1].m_valid)
            continue;
        const CQorTime day = Shifted(month->m_month, i);
        if (Contains(detected, day) || IsDayInvalid(day))
            continue;
        if (f[i].m_value >= kCampaignPeak && f[i].m_value > best) {
            best = f[i].m_value;
            bestIndex = i;
        }
    }
    return bestIndex;
}

void CKwfmDailyHistoryAnalyzer::AnalyzeDetectIntervalCampaigns(
    const boost::intrusive_ptr<CWfmDaycastIntervalCampaigns>& campaigns, CArray<CQorTime>& detected)
{
    const MonthPtr month = campaigns ? campaigns->m_pMonthData : nullptr;
    if (!month)
        return;
    // A day qualifies to extend the run when it has no workload or lies
    // well above expectation; its value is its factor.
    auto qualifies = [&](int i, double& value) {
        if (!HasDay(*month, i) || IsDayInvalid(Shifted(month->m_month, i)))
            return false;
        value = month->m_dayFactors[i].m_value;
        return month->m_dayWorkloads[i].GetWorkload(TRUE) <= 0 || value >= kCampaignExtend;
    };
    for (int peak = AnalyzeGetCampaignPeakIndex(month, detected); peak >= 0;
         peak = AnalyzeGetCampaignPeakIndex(month, detected)) {
        const CQorTime seed = Shifted(month->m_month, peak);
        KwfmInsertSortedDay(detected, seed);
        CArray<CQorTime> local;
        local.Add(seed);
        AddTmpInvalidDay(seed);
        UpdateWorkloadData(month);
        CWfmTimeInterval interval(seed, seed);
        int left = peak - 1;
        int right = peak + 1;
        for (;;) {
            double lv = 0.0, rv = 0.0;
            const bool l = qualifies(left, lv);
            const bool r = qualifies(right, rv);
            if (!l && !r)
                break;
            const bool takeLeft = l && (!r || lv > rv);
            const CQorTime day = Shifted(month->m_month, takeLeft ? left : right);
            if (takeLeft) {
                interval.m_start = day;
                --left;
            } else {
                interval.m_end = day;
                ++right;
            }
            KwfmInsertSortedDay(local, day);
            AddTmpInvalidDay(day);
            UpdateWorkloadData(month);
        }
        if (interval.GetDaysCount() >= kCampaignMinSpan) {
            for (INT_PTR i = 0; i < local.GetSize(); ++i)
                KwfmInsertSortedDay(detected, local[i]);
            campaigns->Add(interval);
        } else {
            for (INT_PTR i = 0; i < local.GetSize(); ++i)
                RemoveTmpInvalidDay(local[i]);
            UpdateWorkloadData(month);
        }
    }
}

BOOL CKwfmDailyHistoryAnalyzer::MergeCampaignIntervals(
    std::map<int, boost::intrusive_ptr<CWfmDaycastIntervalCampaigns>>& years)
{
    std::vector<boost::intrusive_ptr<CWfmDaycastIntervalCampaigns>> with;
    std::vector<boost::intrusive_ptr<CWfmDaycastIntervalCampaigns>> without;
    for (auto& [year, campaigns] : years) {
        if (!campaigns)
            continue;
        (campaigns->IsEmpty() ? without : with).push_back(campaigns);
    }
    const size_t n = with.size();
    while (n >= 2 && m_campaignBudget > 0) {
        bool emptyYear = false;
        std::vector<int> limits(n);
        for (size_t i = 0; i < n; ++i) {
            limits[i] = static_cast<int>(with[i]->GetSize());
            emptyYear = emptyYear || limits[i] == 0;
        }
        if (emptyYear)
            break;
        std::vector<int> digits(n, 0);
        std::vector<int> bestDigits;
        CWfmDaycastAnalyzeMatchData best;
        bool hasBest = false;
        do {
            --m_campaignBudget;
            CArray<CWfmTimeInterval> intervals;
            int lowDay = 32, highDay = 0;
            for (size_t i = 0; i < n; ++i) {
                const CWfmTimeInterval& iv = with[i]->GetAt(digits[i]);
                intervals.Add(iv);
                lowDay = std::min(lowDay, iv.m_start.GetDay());
                highDay = std::max(highDay, iv.m_start.GetDay());
            }
            if (highDay - lowDay > kCampaignStartSpread)
                continue;
            if (m_progress && !m_progress->OnTaskCheckRunning())
                return FALSE;
            CWfmDaycastAnalyzeMatchData match;
            MatchCampaignIntervals(intervals, match);
            if (!match.m_bValid)
                continue;
            bool vetoed = false;
            for (size_t i = 0; i < without.size() && !vetoed; ++i)
                vetoed = !IsCampaignDaysWithoutWorkload(without[i]->m_pMonthData, match);
            if (vetoed)
                continue;
            if (Improves(match, hasBest ? &best : nullptr)) {
                best = match;
                bestDigits = digits;
                hasBest = true;
            }
        } while (m_campaignBudget > 0 && Advance(digits, limits));
        if (!hasBest)
            break;
        CreateCampaignData(best);
        for (size_t i = 0; i < n; ++i)
            with[i]->RemoveAt(bestDigits[i]);
    }
    for (auto& campaigns : with) {
        for (INT_PTR i = 0; i < campaigns->GetSize(); ++i) {
            boost::intrusive_ptr<CWfmForecastCampaign> campaign(new CWfmForecastCampaign(0));
            campaign->m_intervals.Add(campaigns->GetAt(i));
            m_pServiceAdjust->AddCampaignData(campaign);
            UpdateWorkloadData(campaigns->GetAt(i).m_start);
        }
    }
    return TRUE;
}

void CKwfmDailyHistoryAnalyzer::MatchCampaignIntervals(const CArray<CWfmTimeInterval>& intervals,
                                                       CWfmDaycastAnalyzeMatchData& match)
{
    const size_t n = static_cast<size_t>(intervals.GetSize());
    if (n < 2)
        return;
    const std::vector<int> limits(n, 3);
    std::vector<int> before(n, 0);
    CWfmDaycastAnalyzeMatchData best;
    bool hasBest = false;
    do {
        std::vector<int> after(n, 0);
        do {
            if (m_campaignBudget-- <= 0)
                break;
            CWfmDaycastAnalyzeMatchData candidate;
            candidate.InitFromInterval(Widened(intervals[0], before[0], after[0]));
            candidate.m_factor = ComputeMatchCampaignFactor(intervals[0], before[0], after[0]);
            for (size_t i = 1; i < n && candidate.m_bValid; ++i) {
                const int b = before[i], a = after[i];
                if (!candidate.MatchInterval(Widened(intervals[static_cast<INT_PTR>(i)], b, a)))
                    candidate.m_bValid = FALSE;
                else
                    candidate.m_factor.AddFactor(ComputeMatchCampaignFactor(intervals[static_cast<INT_PTR>(i)], b, a));
            }
            if (candidate.m_bValid && Improves(candidate, hasBest ? &best : nullptr)) {
                best = candidate;
                hasBest = true;
            }
        } while (Advance(after, limits));
    } while (m_campaignBudget > 0 && Advance(before, limits));
    match = hasBest ? best : CWfmDaycastAnalyzeMatchData();
}

CKwfmDaycastFactor CKwfmDailyHistoryAnalyzer::ComputeMatchCampaignFactor(const CWfmTimeInterval& interval, int before,
                                                                         int after)
{
    auto month = GetMonthData(interval.m_start);
    if (!month)
        return CKwfmDaycastFactor(0.0, 0);
    CArray<CQorTime> extension;
    for (int k = before; k >= 1; --k)
        extension.Add(Shifted(interval.m_start, -k));
    for (int k = after; k >= 1; --k)
        extension.Add(Shifted(interval.m_end, k));
    CArray<CQorTime> marked;
    for (INT_PTR i = 0; i < extension.GetSize(); ++i) {
        if (IsDayInvalid(extension[i]))
            continue;
        AddTmpInvalidDay(extension[i]);
        marked.Add(extension[i]);
    }
    if (marked.IsEmpty())
        return month->m_dayFactors.m_mean;
    UpdateWorkloadData(month);
    const CKwfmDaycastFactor factor = month->m_dayFactors.m_mean;
    for (INT_PTR i = 0; i < marked.GetSize(); ++i)
        RemoveTmpInvalidDay(marked[i]);
    UpdateWorkloadData(month);
    return factor;
}

BOOL CKwfmDailyHistoryAnalyzer::IsCampaignDaysWithoutWorkload(const MonthPtr& month,
                                                              const CWfmDaycastAnalyzeMatchData& match) const
{
    if (!month)
        return TRUE;
    int offset = 0;
    switch (match.m_nMatchType) {
    case KWFM_CAMPAIGN_DAYS_DATE: break;
    case KWFM_CAMPAIGN_DAYS_NTH_WEEKDAY: offset = match.m_nWeekFromStart; break;
    case KWFM_CAMPAIGN_DAYS_NTH_LAST_WEEKDAY: offset = match.m_nWeekFromEnd; break;
    default: return TRUE;
    }
    const CQorTime start = CampaignStart(month->m_month.GetYear(), match.m_nMatchType, month->m_month.GetMonth(),
                                         match.m_timeStart.GetDay(), match.m_nWeekday, offset);
    if (!start.IsValid())
        return TRUE;
    const int first = DayIndex(*month, start);
    for (int k = 0; k < match.m_nDays; ++k) {
        const int i = first + k;
        if (i >= 0 && i < month->m_dayWorkloads.GetSize() && month->m_dayWorkloads[i].GetWorkload(TRUE) > 0)
            return FALSE;
    }
    return TRUE;
}

void CKwfmDailyHistoryAnalyzer::CreateCampaignData(const CWfmDaycastAnalyzeMatchData& match)
{
    boost::intrusive_ptr<CWfmForecastCampaign> campaign(new CWfmForecastCampaign(0));
    CWfmForecastCampaignDays& rule = campaign->m_rule;
    switch (match.m_nMatchType) {
    case KWFM_CAMPAIGN_DAYS_DATE: rule.m_day = match.m_timeStart.GetDay(); break;
    case KWFM_CAMPAIGN_DAYS_NTH_WEEKDAY:
        rule.m_weekday = match.m_nWeekday;
        rule.m_weekOffset = match.m_nWeekFromStart;
        break;
    case KWFM_CAMPAIGN_DAYS_NTH_LAST_WEEKDAY:
        rule.m_weekday = match.m_nWeekday;
        rule.m_weekOffset = match.m_nWeekFromEnd;
        break;
    default: return;
    }
    rule.m_type = match.m_nMatchType;
    rule.m_month = match.m_timeStart.GetMonth();
    rule.m_days = match.m_nDays;
    m_pServiceAdjust->AddCampaignData(campaign);
    UpdateWorkloadData(match.m_timeStart);
}

// --- user corrections

void CKwfmDailyHistoryAnalyzer::SaveWorkloadHistory(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data)
{
    if (!data || !m_pProject->GetStaffingDataWorkload())
        return;
    CArray<int, int> ids;
    m_pProject->GetWorkloadServiceIDs(ids);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        m_nServiceID = ids[i];
        if (auto record = m_pProject->GetServiceDataWorkload(m_nServiceID)) {
            m_pServiceData = data->GetServiceData(m_nServiceID);
            SaveServiceWorkloadHistory(record);
        }
    }
}

void CKwfmDailyHistoryAnalyzer::SaveServiceWorkloadHistory(const boost::intrusive_ptr<CServiceStaffWorkloadData>& record)
{
    if (!record || !m_pServiceData)
        return;
    const CQorTime& refDay = m_info.GetTimeRefDay();
    ForEachMonth([&](int year, int m, const MonthPtr& month) {
        for (INT_PTR i = 0; i < month->m_dayWorkloads.GetSize(); ++i) {
            // The user value of the side the day lies on: history days carry
            // their corrections as user actual values.
            const bool history = Shifted(month->m_month, static_cast<int>(i)).GetTime() < refDay.GetTime();
            const CKwfmWorkload& edited = month->m_dayWorkloads[i];
            const CKwfmWorkload& stored = record->GetWorkloadDay(year, m - 1, static_cast<int>(i));
            const int value = history ? edited.m_userActual : edited.m_userForecast;
            if (value != (history ? stored.m_userActual : stored.m_userForecast))
                m_pProject->SetUserWorkloadDay(m_nServiceID, year, m - 1, static_cast<int>(i), value);
        }
    });
}

BOOL CKwfmDailyHistoryAnalyzer::RemoveUserWorkload(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data,
                                                   int service)
{
    if (!data || !m_pAdjustParams)
        return FALSE;
    m_nServiceID = service;
    m_pServiceData = data->GetServiceData(service);
    if (!m_pServiceData)
        return FALSE;
    m_pServiceAdjust = m_pAdjustParams->GetServiceParams(service);
    const CQorTime& refDay = m_info.GetTimeRefDay();
    BOOL changed = FALSE;
    ForEachMonth([&](int, int, const MonthPtr& month) {
        for (INT_PTR i = 0; i < month->m_dayWorkloads.GetSize(); ++i) {
            const CQorTime day = Shifted(month->m_month, static_cast<int>(i));
            changed |= month->m_dayWorkloads[i].SetUserValue(-1, day.GetTime() < refDay.GetTime() ? 1 : 0);
        }
    });
    if (changed)
        UpdateMonthWorkloadData(-1);
    return changed;
}

boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider> CKwfmDailyHistoryAnalyzer::CreateStatisticsDataProvider(int service)
{
    m_nServiceID = service;
    if (m_pHistoryData) {
        m_pServiceData = m_pHistoryData->GetServiceData(service);
        m_pServiceAdjust = m_pAdjustParams ? m_pAdjustParams->GetServiceParams(service) : nullptr;
    }
    return new CKwfmDailySrvHistoryDataProvider(m_data, m_info, m_pServiceData, m_pServiceAdjust);
}
