#include "staffcalc/forecast/dailyforecastalgo.h"

#include <climits>
#include <cmath>

#include "staffcalc/forecast/trendforecast.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmtexts.h"

namespace {

// The days of the month that starts at `monthStart`, in date order.
CArray<CQorTime> MonthDays(const CQorTime& monthStart)
{
    CArray<CQorTime> days;
    const int month = monthStart.GetMonth();
    CQorTime day = monthStart;
    try {
        while (day.GetMonth() == month && days.GetSize() < 31) {
            days.Add(day);
            day.AddDays(1);
        }
    } catch (...) {
    }
    return days;
}

// Workloads are int: a value beyond the range holds at its end; negative
// results mean no value.
int DayValue(double v)
{
    if (!(v == v) || v < 0)
        return -1;
    const double rounded = std::trunc(v + 0.5);
    return rounded >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(rounded);
}

}  // namespace

CKwfmDailyForecastAlgo::CKwfmDailyForecastAlgo(const CQorTaskProgressPtr& progress, const CStaffingRuntimeInfo& info)
    : m_progress(progress), m_info(info)
{
}

CKwfmDailyForecastAlgo::~CKwfmDailyForecastAlgo() = default;

void CKwfmDailyForecastAlgo::SetProvider(const boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider>& provider)
{
    m_provider = provider;
    m_adjust = provider ? provider->GetServiceAdjustParams() : nullptr;
}

void CKwfmDailyForecastAlgo::Warn(const CString& text) const
{
    if (m_progress)
        m_progress->OnTaskWarning(text);
}

int CKwfmDailyForecastAlgo::ComputeMonth(const CQorTime& monthStart)
{
    if (m_progress) {
        CString text;
        text.Format(L"\t\t\tDaily Forecast: %s, %s, %s", monthStart.Format(L"%b-%Y").GetString(),
                    KwfmGetDailyForecastAlgoText(m_params.m_algorithm).GetString(), m_params.m_name.GetString());
        if (!m_progress->OnPrepareTask(CString(), text))
            return 0;
    }
    m_raw.RemoveAll();
    m_values.RemoveAll();
    if (!ComputeRawValues(monthStart))
        return 0;
    CQorTime day = monthStart;
    for (INT_PTR i = 0; i < m_raw.GetSize(); ++i) {
        m_values.Add(ApplyDayAdjustFactor(m_raw[i], day));
        try {
            day.AddDays(1);
        } catch (...) {
            break;
        }
    }
    return 1;
}

int CKwfmDailyForecastAlgo::ApplyDayAdjustFactor(int value, const CQorTime& day) const
{
    if (value <= 0 || !m_adjust || !m_provider)
        return value;
    CKwfmFactor factor;
    if (!m_adjust->GetDayAdjustFactor(day, m_provider->GetDataContainer(), 1, factor) || factor.GetFactor() == 0.0)
        return value;
    return DayValue(factor.GetFactor() * value);
}

int CKwfmDaycastAlgoMonthWDStat::ComputeRawValues(const CQorTime& m)
{
    if (!m_provider)
        return 0;
    CArray<CWfmTimeInterval> periods;
    m_params.m_history.GetHistoryPeriodsDaily(m, 0, 0, periods);
    CArray<double> w;
    if (!m_provider->ComputeWeekdayFactors(periods, w, m) || w.GetSize() != 7)
        return 0;
    const int side = m.GetTime() < m_info.GetTimeRefMonth().GetTime() ? 1 : 0;
    const int total = m_provider->GetMonthWorkload(m).GetWorkload(side);
    const CArray<CQorTime> days = MonthDays(m);
    const INT_PTR d = days.GetSize();
    if (d == 0)
        return 1;
    double a = 0.0;
    for (INT_PTR i = 0; i < d; ++i)
        a += w[days[i].GetDayOfWeek() - 1];
    a /= static_cast<double>(d);
    if (a == 0.0)
        a = 1.0;
    const double mean = static_cast<double>(total) / static_cast<double>(d);
    for (INT_PTR i = 0; i < d; ++i) {
        const double share = w[days[i].GetDayOfWeek() - 1];
        m_raw.Add(total <= 0 || share == 0.0 ? -1 : DayValue(share * mean / a));
    }
    return 1;
}

int CKwfmDaycastAlgoMonthWeekStat::ComputeRawValues(const CQorTime& m)
{
    if (!m_provider)
        return 0;
    CArray<CWfmTimeInterval> periods;
    m_params.m_history.GetHistoryPeriodsDaily(m, 1, 0, periods);
    CArray<double> blocks, w;
    if (!m_provider->ComputeWeekFactors(periods, blocks))
        return 0;
    if (!m_provider->ComputeWeekdayFactors(periods, w, GetINVALID_TIME()) || w.GetSize() != 7)
        return 0;
    double a = 0.0;
    for (INT_PTR i = 0; i < 7; ++i)
        a += w[i];
    a /= 7.0;
    if (a == 0.0)
        a = 1.0;
    const int side = m.GetTime() < m_info.GetTimeRefMonth().GetTime() ? 1 : 0;
    const int total = m_provider->GetMonthWorkload(m).GetWorkload(side);
    const CArray<CQorTime> days = MonthDays(m);
    const INT_PTR d = days.GetSize();
    INT_PTR weeks = (d + 6) / 7;
    if (blocks.GetSize() < weeks)
        weeks = blocks.GetSize();
    for (INT_PTR j = 0; j < weeks; ++j) {
        const INT_PTR n = std::min<INT_PTR>(7, d - 7 * j);
        if (n <= 0)
            break;
        const double blockMean = static_cast<double>(total) * blocks[j] / static_cast<double>(n);
        for (INT_PTR k = 0; k < n; ++k) {
            const double share = w[days[7 * j + k].GetDayOfWeek() - 1];
            m_raw.Add(total <= 0 || share == 0.0 ? -1 : DayValue(share * blockMean / a));
        }
    }
    return 1;
}

int CKwfmDaycastAlgoTrendBase::CheckTrendPeriods(const CQorTime& m, const CArray<CWfmTimeInterval>& periods) const
{
    if (periods.GetSize() == 2)
        return 1;
    CString list;
    for (INT_PTR i = 0; i < periods.GetSize(); ++i) {
        if (!list.IsEmpty())
            list += L", ";
        CString one;
        one.Format(L"[%s - %s]", periods[i].m_start.Format(KWFM_TIME_FORMAT_DAY_SHORT).GetString(),
                   periods[i].m_end.Format(KWFM_TIME_FORMAT_DAY_SHORT).GetString());
        list += one;
    }
    CString text;
    text.Format(L"\t\t\tInvalid trend periods (expected 2): %s, %s - %s", m.Format(L"%B-%Y").GetString(),
                m_params.m_name.GetString(), list.GetString());
    Warn(text);
    return 0;
}

int CKwfmDaycastAlgoMonthDayTrend::ComputeRawValues(const CQorTime& m)
{
    if (!m_provider)
        return 0;
    CArray<CWfmTimeInterval> periods;
    m_params.m_history.GetHistoryPeriodsDaily(m, 1, 1, periods);
    if (!CheckTrendPeriods(m, periods))
        return 0;
    CArray<int, int> a, b;
    m_provider->GetDailyWorkload(periods[0], a);
    m_provider->GetDailyWorkload(periods[1], b);
    return KwfmComputeTrendForecast(a, b, m_raw, -1);
}

int CKwfmDaycastAlgoMonthWDTrend::ComputeRawValues(const CQorTime& m)
{
    if (!m_provider)
        return 0;
    const CArray<CQorTime> days = MonthDays(m);
    if (days.GetSize() == 0)
        return 0;
    m_raw.SetSize(days.GetSize());
    for (INT_PTR i = 0; i < m_raw.GetSize(); ++i)
        m_raw[i] = 0;
    CArray<CWfmTimeInterval> periods;
    m_params.m_history.GetHistoryPeriodsDaily(m, 0, 0, periods);
    if (!CheckTrendPeriods(m, periods))
        return 0;
    const auto reference = m_info.GetReferenceTime().GetTime();
    // The first five days of a weekday counted from a period's first day.
    auto firstFive = [&](const CQorTime& from, int weekday, CArray<int, int>& out) {
        CQorTime day = from;
        for (int step = 0; step < 7 * 5 + 7 && out.GetSize() < 5; ++step) {
            if (day.GetDayOfWeek() == weekday)
                out.Add(m_provider->GetDayWorkload(day).GetWorkload(day.GetTime() < reference ? 1 : 0));
            day.AddDays(1);
        }
    };
    for (int weekday = 1; weekday <= 7; ++weekday) {
        CArray<int, int> a, b, projected;
        firstFive(periods[0].m_start, weekday, a);
        firstFive(periods[1].m_start, weekday, b);
        KwfmComputeTrendForecast(a, b, projected, 6);
        INT_PTR next = 0;
        for (INT_PTR i = 0; i < days.GetSize() && next < projected.GetSize(); ++i) {
            if (days[i].GetDayOfWeek() == weekday)
                m_raw[i] = projected[next++];
        }
    }
    return 1;
}

boost::intrusive_ptr<CKwfmDailyForecastAlgoCreator> CKwfmDailyForecastAlgoCreator::GetInstance()
{
    static const boost::intrusive_ptr<CKwfmDailyForecastAlgoCreator> creator(new CKwfmDailyForecastAlgoCreator());
    return creator;
}

boost::intrusive_ptr<CKwfmDailyForecastAlgo> CKwfmDailyForecastAlgoCreator::CreateAlgo(
    const boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider>& provider, const CWfmDailyForecastParams& params,
    const CStaffingRuntimeInfo& info, const CQorTaskProgressPtr& progress) const
{
    if (!provider)
        return {};
    boost::intrusive_ptr<CKwfmDailyForecastAlgo> algo;
    switch (params.m_algorithm) {
    case KWFM_DAYCAST_WEEKLY_STATISTICS: algo = new CKwfmDaycastAlgoMonthWeekStat(progress, info); break;
    case KWFM_DAYCAST_MONTHLY_TRENDS: algo = new CKwfmDaycastAlgoMonthDayTrend(progress, info); break;
    case KWFM_DAYCAST_WEEKDAYS_TRENDS: algo = new CKwfmDaycastAlgoMonthWDTrend(progress, info); break;
    default: algo = new CKwfmDaycastAlgoMonthWDStat(progress, info); break;
    }
    algo->SetParams(params);
    algo->SetProvider(provider);
    return algo;
}
