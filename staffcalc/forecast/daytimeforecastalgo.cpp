#include "staffcalc/forecast/daytimeforecastalgo.h"

#include <algorithm>
#include <cmath>

#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"


CKwfmDaytimeForecastAlgo::CKwfmDaytimeForecastAlgo(const CQorTaskProgressPtr& progress,
                                                   const CWorkforceDataContainer& data,
                                                   const CStaffingRuntimeInfo& info)
    : m_data(data), m_info(info), m_progress(progress)
{
    CWfmProjectParams params;
    data.GetWfmProjectParams(params);
    m_firstWeekday = params.GetFirstWeekday();
}

CKwfmDaytimeForecastAlgo::~CKwfmDaytimeForecastAlgo() = default;

int CKwfmDaytimeForecastAlgo::ComputeMonth(const CQorTime& monthStart)
{
    if (m_progress) {
        CString text;
        text.Format(L"\t\t\tDaytime Forecast: %s, %s", monthStart.Format(KWFM_TIME_FORMAT_YM).GetString(),
                    m_params.m_name.GetString());
        if (!m_progress->OnPrepareTask(CString(), text))
            return 0;
    }
    m_days.RemoveAll();
    for (int weekday = 1; weekday <= 7; ++weekday) {
        CArray<CQorTime> days;
        KwfmWeekdaysOfMonth(monthStart, weekday, days);
        for (INT_PTR i = 0; i < days.GetSize(); ++i)
            if (auto day = ComputeDay(days[i]))
                m_days.Add(day);
    }
    return 1;
}

void CKwfmDaytimeForecastAlgo::ComputeShares(const CQorTime& day, int weekday)
{
    ++m_sharesComputed;
    if (m_provider->ComputeDaytimeFactors(m_cachedPeriods, weekday, m_shares))
        return;
    CString periods;
    for (INT_PTR i = 0; i < m_cachedPeriods.GetSize(); ++i) {
        if (!periods.IsEmpty())
            periods += L", ";
        CString one;
        one.Format(L"[%s - %s]", m_cachedPeriods[i].m_start.Format(KWFM_TIME_FORMAT_DAY_SHORT).GetString(),
                   m_cachedPeriods[i].m_end.Format(KWFM_TIME_FORMAT_DAY_SHORT).GetString());
        periods += one;
    }
    CString text;
    text.Format(L"\t\t\tNo statistics: %s, %s - %s", day.Format(KWFM_TIME_FORMAT_DAY_NAME_SHORT).GetString(),
                m_params.m_name.GetString(), periods.GetString());
    if (m_progress)
        m_progress->OnTaskWarning(text);
}

boost::intrusive_ptr<CKwfmDaytimeAlgoDayData> CKwfmDaytimeForecastAlgo::ComputeDay(const CQorTime& day)
{
    if (!m_provider || m_provider->GetNumberIntervals() <= 0)
        return nullptr;
    const int n = m_provider->GetNumberIntervals();
    const int weekday = day.GetDayOfWeek();
    CArray<CWfmTimeInterval> periods;
    m_params.m_history.GetHistoryPeriodsDaytime(day, m_firstWeekday, periods);
    if (weekday != m_cachedWeekday || !wfm::SameSizeAllFound(periods, m_cachedPeriods)) {
        m_cachedWeekday = weekday;
        m_cachedPeriods.Copy(periods);
        ComputeShares(day, weekday);
    }
    const INT_PTR count = std::min<INT_PTR>(m_shares.GetSize(), n);
    boost::intrusive_ptr<CKwfmDaytimeAlgoDayData> data(new CKwfmDaytimeAlgoDayData(day, count));
    const int side = day.GetTime() < m_info.GetTimeRefDay().GetTime() ? 1 : 0;
    const double total = m_provider->GetDayWorkload(day).GetWorkload(side);
    for (INT_PTR i = 0; i < count; ++i) {
        const double v = std::trunc(total * m_shares[i] + 0.5);
        // Held inside int: a share is at most 1, so only the sign can go wrong.
        data->m_values[i] = v < 0 ? -1 : static_cast<int>(std::min(v, 2147483647.0));
    }
    return data;
}

const CArray<int, int>& CKwfmDaytimeForecastAlgo::GetDayValues(const CQorTime& day) const
{
    for (INT_PTR i = 0; i < m_days.GetSize(); ++i)
        if (m_days[i]->m_day.GetTime() == day.GetTime())
            return m_days[i]->m_values;
    return m_empty;
}

boost::intrusive_ptr<CKwfmDaytimeForecastAlgoCreator> CKwfmDaytimeForecastAlgoCreator::GetInstance()
{
    static const boost::intrusive_ptr<CKwfmDaytimeForecastAlgoCreator> creator(new CKwfmDaytimeForecastAlgoCreator());
    return creator;
}

boost::intrusive_ptr<CKwfmDaytimeForecastAlgo> CKwfmDaytimeForecastAlgoCreator::CreateAlgo(
    const boost::intrusive_ptr<CKwfmDaytimeWorkloadDataProvider>& provider, const CWfmDaytimeForecastParams& params,
    const CStaffingRuntimeInfo& info, const CQorTaskProgressPtr& progress) const
{
    if (!provider)
        return nullptr;
    boost::intrusive_ptr<CKwfmDaytimeForecastAlgo> algo(
        new CKwfmDaytimeForecastAlgo(progress, provider->GetDataContainer(), info));
    algo->SetParams(params);
    algo->SetProvider(provider);
    return algo;
}
