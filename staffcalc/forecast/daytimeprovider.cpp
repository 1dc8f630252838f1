#include "staffcalc/forecast/daytimeprovider.h"

#include <cmath>
#include <vector>

#include "staffcalc/forecast/daycaststats.h"
#include "staffcalc/forecast/workloadprovider.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/container/wfmworkloadadjust.h"

namespace {

int Rounded(double v)
{
    return static_cast<int>(std::trunc(v + 0.5));
}

bool Before(const CQorTime& a, const CQorTime& b)
{
    return a.GetTime() < b.GetTime();
}

// `t` moved by whole minutes of the day.
CQorTime PlusMinutes(const CQorTime& t, int minutes)
{
    CQorTime moved = t;
    moved.AddSeconds(minutes * 60);
    return moved;
}

// Every day of [start, end) on `weekday` (1 = Sunday).
template <class Visit>
void ForEachWeekday(const CWfmTimeInterval& interval, int weekday, Visit visit)
{
    KwfmForEachDay(interval, [&](const CQorTime& day) {
        if (day.GetDayOfWeek() == weekday)
            visit(day);
    });
}

CWfmTimeInterval MonthOf(const CQorTime& month)
{
    CQorTime next = month;
    try {
        next.AddMonths(1);
    } catch (...) {
        return CWfmTimeInterval(month, month);
    }
    return CWfmTimeInterval(month, next);
}

void Means(const std::vector<CKwfmDaycastStatistics>& buckets, CArray<double>& means)
{
    means.SetSize(static_cast<INT_PTR>(buckets.size()));
    for (size_t i = 0; i < buckets.size(); ++i)
        means[static_cast<INT_PTR>(i)] = buckets[i].m_mean;
}

}  // namespace

void KwfmWeekdaysOfMonth(const CQorTime& month, int weekday, CArray<CQorTime>& out)
{
    out.RemoveAll();
    ForEachWeekday(MonthOf(month), weekday, [&](const CQorTime& day) { out.Add(day); });
}

CKwfmDaytimeProviderBase::CKwfmDaytimeProviderBase(const CWorkforceDataContainer& data,
                                                   const CStaffingRuntimeInfo& info, int service)
    : m_data(data), m_info(info), m_intervals(info.GetStatIntervalsCountIn())
{
    if (auto list = data.GetWorkloadAdjustParams())
        m_adjust = list->GetServiceParams(service);
    if (!m_adjust)
        m_adjust = new CWfmServiceWorkloadAdjust(-1);
    boost::intrusive_ptr<CWfmServiceGroupParams> params;
    if (auto services = data.GetServiceParameters())
        params = services->GetData(service);
    // A service without parameters works the whole day.
    if (params)
        m_forecast = params->GetForecastParamsIn();
    else
        m_forecast.InitDefault();
}

CKwfmDaytimeProviderBase::~CKwfmDaytimeProviderBase() = default;

BOOL CKwfmDaytimeProviderBase::IsDayInvalid(const CQorTime& day) const
{
    return m_adjust->IsDayInvalid(day, m_data);
}

void CKwfmDaytimeProviderBase::StoreExpected(const CArray<double>& means, CKwfmDaycastStatisticValues& out) const
{
    CArray<int, int> rounded;
    rounded.SetSize(means.GetSize());
    for (INT_PTR i = 0; i < means.GetSize(); ++i)
        rounded[i] = Rounded(means[i]);
    if (IsUseSmoothedValues())
        CKwfmDataSmoothing().RunAlgo(rounded, out);
    else
        out.Copy(rounded);
    out.ComputeAverage();
}

CKwfmDaytimeWorkloadDataProvider::CKwfmDaytimeWorkloadDataProvider(
    const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
    const boost::intrusive_ptr<CServiceStaffWorkloadData>& record, int service)
    : CKwfmDaytimeProviderBase(data, info, service), m_record(record ? record : new CServiceStaffWorkloadData()),
      m_service(service)
{
}

CKwfmDaytimeWorkloadDataProvider::~CKwfmDaytimeWorkloadDataProvider() = default;

const CKwfmWorkload& CKwfmDaytimeWorkloadDataProvider::GetDayWorkload(const CQorTime& t) const
{
    int year = 0, month = 0, day = 0;
    if (!KwfmWorkloadDayParts(t, year, month, day))
        return GetKWFM_STAFF_WORKLOAD_DEF();
    return m_record->GetWorkloadDay(year, month, day);
}

const CKwfmWorkload& CKwfmDaytimeWorkloadDataProvider::GetDaytimeWorkload(const CQorTime& t, int interval) const
{
    const int minute = interval * m_info.GetDaytimeIntervalLengthIn();
    if (!m_forecast.m_periods.IsWorkingPeriod(t, minute))
        return GetKWFM_STAFF_WORKLOAD_DEF();
    int year = 0, month = 0, day = 0;
    if (!KwfmWorkloadDayParts(t, year, month, day))
        return GetKWFM_STAFF_WORKLOAD_DEF();
    return m_record->GetWorkloadDaytime(year, month, day, interval);
}

void CKwfmDaytimeWorkloadDataProvider::GetDayIntervalsWorkload(const CQorTime& day, CArray<int, int>& out) const
{
    out.RemoveAll();
    const int length = m_info.GetDaytimeIntervalLengthIn();
    for (int i = 0; i < m_intervals; ++i) {
        const int side = Before(PlusMinutes(day, i * length), m_info.GetReferenceTime()) ? 1 : 0;
        out.Add(GetDaytimeWorkload(day, i).GetWorkload(side));
    }
}

BOOL CKwfmDaytimeWorkloadDataProvider::BucketMeans(const CArray<CWfmTimeInterval>& periods, int weekday,
                                                   CArray<double>& means) const
{
    means.RemoveAll();
    if (m_intervals <= 0)
        return FALSE;
    std::vector<CKwfmDaycastStatistics> buckets(static_cast<size_t>(m_intervals));
    for (INT_PTR p = 0; p < periods.GetSize(); ++p) {
        ForEachWeekday(periods[p], weekday, [&](const CQorTime& day) {
            if (IsDayInvalid(day))
                return;
            // The whole day is read on the side its start lies on.
            const int side = Before(day, m_info.GetReferenceTime()) ? 1 : 0;
            for (int i = 0; i < m_intervals; ++i)
                buckets[static_cast<size_t>(i)].Add(GetDaytimeWorkload(day, i).GetWorkload(side));
        });
    }
    Means(buckets, means);
    return TRUE;
}

int CKwfmDaytimeWorkloadDataProvider::FillDaytimeStatistics(const CArray<CWfmTimeInterval>& periods, int weekday,
                                                            CKwfmDaycastStatisticValues& out) const
{
    CArray<double> means;
    if (!BucketMeans(periods, weekday, means)) {
        out.RemoveAll();
        return 0;
    }
    StoreExpected(means, out);
    return 1;
}

int CKwfmDaytimeWorkloadDataProvider::FillDaytimeStatistics(const CWfmTimeInterval& interval, int weekday,
                                                            CKwfmDaycastStatisticValues& out) const
{
    CArray<CWfmTimeInterval> periods;
    periods.Add(interval);
    return FillDaytimeStatistics(periods, weekday, out);
}

boost::intrusive_ptr<CKwfmDaycastStatisticValues> CKwfmDaytimeWorkloadDataProvider::ComputeDaytimeStatistics(
    const CWfmTimeInterval& interval, int weekday) const
{
    boost::intrusive_ptr<CKwfmDaycastStatisticValues> values(new CKwfmDaycastStatisticValues());
    return FillDaytimeStatistics(interval, weekday, *values) ? values : nullptr;
}

int CKwfmDaytimeWorkloadDataProvider::ComputeDaytimeStatistics(const CWfmTimeInterval& interval, int weekday,
                                                               CArray<double>& out) const
{
    CArray<CWfmTimeInterval> periods;
    periods.Add(interval);
    CArray<double> means;
    if (!BucketMeans(periods, weekday, means)) {
        out.RemoveAll();
        return 0;
    }
    if (IsUseSmoothedValues())
        CKwfmDataSmoothing().RunAlgo(means, out);
    else
        out.Copy(means);
    return 1;
}

int CKwfmDaytimeWorkloadDataProvider::ComputeDaytimeFactors(const CArray<CWfmTimeInterval>& periods, int weekday,
                                                            CArray<double>& out) const
{
    CKwfmDaycastStatisticValues values;
    if (!FillDaytimeStatistics(periods, weekday, values))
        return 0;
    out.SetSize(values.GetSize());
    double sum = 0.0;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        out[i] = values[i];
        if (values[i] > 0)
            sum += values[i];
    }
    if (sum == 0.0)
        return 0;
    for (INT_PTR i = 0; i < out.GetSize(); ++i)
        out[i] /= sum;
    return 1;
}

void CKwfmDaytimeWorkloadDataProvider::ComputeDaytimeWorkloadData(
    const boost::intrusive_ptr<CKwfmDaytimeAnalyzeHistoryData>& record, int weekday) const
{
    if (!record)
        return;
    std::vector<CKwfmDaycastStatistics> buckets(static_cast<size_t>(m_intervals > 0 ? m_intervals : 0));
    ForEachWeekday(MonthOf(record->m_month), weekday, [&](const CQorTime& day) {
        const bool valid = !IsDayInvalid(day);
        const int side = Before(day, m_info.GetTimeRefDay()) ? 1 : 0;
        boost::intrusive_ptr<CKwfmDayWorkloadValues> values(new CKwfmDayWorkloadValues(day, GetDayWorkload(day)));
        record->m_days.Add(values);
        for (int i = 0; i < m_intervals; ++i) {
            const CKwfmWorkload& x = GetDaytimeWorkload(day, i);
            values->Add(x);
            if (valid)
                buckets[static_cast<size_t>(i)].Add(x.GetWorkload(side));
        }
        values->ComputeAverage();
    });
    CArray<double> means;
    Means(buckets, means);
    StoreExpected(means, record->m_expected);
}

void CKwfmDaytimeWorkloadDataProvider::FillOriginalWorkloadData(
    const boost::intrusive_ptr<CKwfmDaytimeAnalyzeForecastData>& record, int weekday) const
{
    if (!record)
        return;
    FillDaytimeStatistics(MonthOf(record->m_month), weekday, record->m_expected);
    ForEachWeekday(MonthOf(record->m_month), weekday, [&](const CQorTime& day) {
        boost::intrusive_ptr<CKwfmDaytimeForecastDayData> dayData(
            new CKwfmDaytimeForecastDayData(day, GetDayWorkload(day)));
        record->m_days.Add(dayData);
        auto param = dayData->AddParamData(-1);
        GetDayIntervalsWorkload(day, param->m_values);
        if (IsUseSmoothedValues()) {
            CArray<int, int> smoothed;
            CKwfmDataSmoothing().RunAlgo(param->m_values, smoothed);
            param->m_values.Copy(smoothed);
        }
        param->m_values.ComputeAverage();
        param->ComputeDifferences(record->m_expected);
    });
}

CKwfmDaytimeSrvHistoryDataProvider::CKwfmDaytimeSrvHistoryDataProvider(const CWorkforceDataContainer& data,
                                                                       const CStaffingRuntimeInfo& info, int service)
    : CKwfmDaytimeProviderBase(data, info, service)
{
}

CKwfmDaytimeSrvHistoryDataProvider::~CKwfmDaytimeSrvHistoryDataProvider() = default;

void CKwfmDaytimeSrvHistoryDataProvider::FillRuntimeWorkloadData(
    const boost::intrusive_ptr<CKwfmDaytimeAnalyzeHistoryData>& record, int weekday) const
{
    if (!record)
        return;
    std::vector<CKwfmDaycastStatistics> buckets(static_cast<size_t>(m_intervals > 0 ? m_intervals : 0));
    const int length = m_info.GetDaytimeIntervalLengthIn();
    ForEachWeekday(MonthOf(record->m_month), weekday, [&](const CQorTime& day) {
        if (IsDayInvalid(day))
            return;
        auto values = record->GetDayData(day);
        if (!values)
            return;
        for (int i = 0; i < m_intervals; ++i) {
            const CKwfmWorkload& x = i < values->GetSize() ? values->GetAt(i) : GetKWFM_STAFF_WORKLOAD_DEF();
            const int side = Before(PlusMinutes(day, i * length), m_info.GetReferenceTime()) ? 1 : 0;
            buckets[static_cast<size_t>(i)].Add(x.GetWorkload(side));
        }
    });
    CArray<double> means;
    Means(buckets, means);
    StoreExpected(means, record->m_expected);
}
