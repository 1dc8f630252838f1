#include "staffcalc/forecast/workloadprovider.h"

#include <cmath>

#include "staffcalc/forecast/daycaststats.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/container/wfmworkloadadjust.h"

namespace {

CQorTime NextMonth(const CQorTime& month)
{
    CQorTime next = month;
    try {
        next.AddMonths(1);
    } catch (...) {
        return month;
    }
    return next;
}

int Rounded(double v)
{
    return static_cast<int>(std::trunc(v + 0.5));
}

}  // namespace

CKwfmDailyWorkloadDataProvider::CKwfmDailyWorkloadDataProvider(
    const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
    const boost::intrusive_ptr<CWfmWorkloadAdjustParamsList>& list, int service)
    : m_data(data), m_info(info)
{
    if (list)
        m_adjust = list->AddServiceParams(service);
    if (!m_adjust)
        m_adjust = new CWfmServiceWorkloadAdjust(-1);
}

CKwfmDailyWorkloadDataProvider::CKwfmDailyWorkloadDataProvider(
    const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
    const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
    : m_data(data), m_info(info), m_adjust(adjust ? adjust : new CWfmServiceWorkloadAdjust(-1))
{
}

CKwfmDailyWorkloadDataProvider::~CKwfmDailyWorkloadDataProvider() = default;

int CKwfmDailyWorkloadDataProvider::Side(const CQorTime& day) const
{
    return day.GetTime() < m_info.GetTimeRefDay().GetTime() ? 1 : 0;
}

void CKwfmDailyWorkloadDataProvider::GetDailyWorkload(const CWfmTimeInterval& interval,
                                                      CArray<CKwfmWorkload>& out) const
{
    out.RemoveAll();
    KwfmForEachDay(interval, [&](const CQorTime& day) { out.Add(GetDayWorkload(day)); });
}

void CKwfmDailyWorkloadDataProvider::GetDailyWorkload(const CWfmTimeInterval& interval, CArray<int, int>& out) const
{
    out.RemoveAll();
    KwfmForEachDay(interval, [&](const CQorTime& day) { out.Add(GetDayWorkload(day).GetWorkload(Side(day))); });
}

void CKwfmDailyWorkloadDataProvider::FillOriginalWorkloadData(
    const boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>& record) const
{
    if (!record)
        return;
    GetDailyWorkload(CWfmTimeInterval(record->m_month, NextMonth(record->m_month)), record->m_dayWorkloads);
    FillRuntimeWorkloadData(record);
}

void CKwfmDailyWorkloadDataProvider::FillOriginalWorkloadData(
    const boost::intrusive_ptr<CKwfmDailyAnalyzeForecastData>& record) const
{
    if (!record)
        return;
    GetDailyWorkload(CWfmTimeInterval(record->m_month, NextMonth(record->m_month)), record->m_dayWorkloads);
    ComputeWeekdayStatistics(record);
}

void CKwfmDailyWorkloadDataProvider::FillRuntimeWorkloadData(
    const boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>& record) const
{
    ComputeWeekdayStatistics(record);
}

// The weekday pass both month records share: each day's expected value is
// its weekday's rounded mean over the month; `perDay` takes the day, its
// index, its expected value and its workload on its side.
template <class Record, class PerDay>
void CKwfmDailyWorkloadDataProvider::WeekdayPass(Record& record, PerDay perDay) const
{
    CKwfmDaycastStatisticsArray buckets(m_data, m_info.GetTimeRefDay(), 7);
    buckets.SetExtraInvalidDays(m_extraInvalid);
    buckets.AddWeekdayValues(record.m_dayWorkloads, record.m_month, m_adjust);
    record.m_expected.RemoveAll();
    record.m_dayFactors.RemoveAll();
    const INT_PTR n = record.m_dayWorkloads.GetSize();
    if (n == 0)
        return;
    CQorTime day = record.m_month;
    for (INT_PTR i = 0; i < n; ++i, day.AddDays(1)) {
        const int expected = Rounded(buckets[day.GetDayOfWeek() - 1].m_mean);
        record.m_expected.Add(expected);
        perDay(day, expected, record.m_dayWorkloads[i].GetWorkload(Side(day)));
    }
    record.ComputeAverages();
}

void CKwfmDailyWorkloadDataProvider::ComputeWeekdayStatistics(
    const boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>& record) const
{
    if (!record)
        return;
    record->m_adjusted.RemoveAll();
    WeekdayPass(*record, [&](const CQorTime& day, int expected, int v) {
        CKwfmFactor factor;
        if (m_adjust->GetDayLocalPeak(day, 1))
            v = expected;
        else if (m_adjust->GetDayAdjustFactor(day, m_data, 1, factor) && factor.GetFactor() != 0.0)
            v = Rounded(v / factor.GetFactor());
        record->m_adjusted.Add(v);
        record->m_dayFactors.Add(KwfmDifferenceFactor(v, expected));
    });
}

void CKwfmDailyWorkloadDataProvider::ComputeWeekdayStatistics(
    const boost::intrusive_ptr<CKwfmDailyAnalyzeForecastData>& record) const
{
    if (!record)
        return;
    WeekdayPass(*record, [&](const CQorTime&, int expected, int v) {
        record->m_dayFactors.Add(KwfmDifferenceFactor(v, expected));
    });
}

void CKwfmDailyWorkloadDataProvider::ComputeWeekdayStatistics(const CWfmTimeInterval& interval, CArray<double>& out,
                                                              int firstWeekday) const
{
    out.RemoveAll();
    if (!interval.IsValid() || interval.m_end.GetTime() < interval.m_start.GetTime())
        return;
    CKwfmDaycastStatisticsArray buckets(m_data, m_info.GetTimeRefDay(), 7);
    KwfmForEachDay(interval, [&](const CQorTime& day) { buckets.AddDayValue(GetDayWorkload(day), day, m_adjust); });
    for (int i = 0; i < 7; ++i)
        out.Add(buckets[((firstWeekday + i) % 7 + 7) % 7].m_mean);
}

boost::intrusive_ptr<CKwfmDaycastStatisticValues> CKwfmDailyWorkloadDataProvider::ComputeMonthWeekdaysStatistics(
    const CQorTime& month) const
{
    boost::intrusive_ptr<CKwfmDaycastStatisticValues> result(new CKwfmDaycastStatisticValues());
    const CQorTime start = KwfmMonthStart(month);
    const CWfmTimeInterval interval(start, NextMonth(start));
    if (!start.IsValid() || interval.m_end.GetTime() <= start.GetTime())
        return result;
    CKwfmDaycastStatisticsArray buckets(m_data, m_info.GetTimeRefDay(), 7);
    KwfmForEachDay(interval, [&](const CQorTime& day) { buckets.AddDayValue(GetDayWorkload(day), day, m_adjust); });
    for (int w = 0; w < 7; ++w)
        result->Add(Rounded(buckets[w].m_mean));
    long long total = 0;
    int days = 0;
    KwfmForEachDay(interval, [&](const CQorTime& day) {
        const int v = (*result)[day.GetDayOfWeek() - 1];
        if (v > 0) {
            total += v;
            ++days;
        }
    });
    result->m_total = static_cast<int>(std::min<long long>(total, 0x7FFFFFFF));
    result->m_mean = days > 0 ? static_cast<double>(total) / days : 0.0;
    return result;
}

int CKwfmDailyWorkloadDataProvider::ComputeWeekdayFactors(const CArray<CWfmTimeInterval>& periods,
                                                          CArray<double>& out, const CQorTime& cut) const
{
    CKwfmDaycastStatisticsArray buckets(m_data, m_info.GetTimeRefDay(), 7);
    for (INT_PTR p = 0; p < periods.GetSize(); ++p) {
        CWfmTimeInterval period = periods[p];
        if (cut.IsValid()) {
            if (period.m_start.GetTime() > cut.GetTime())
                period.m_start = cut;
            if (period.m_end.GetTime() > cut.GetTime())
                period.m_end = cut;
        }
        CArray<CKwfmWorkload> days;
        GetDailyWorkload(period, days);
        buckets.AddWeekdayValues(days, period.m_start, m_adjust);
    }
    buckets.GetShares(out, 1);
    return 1;
}

int CKwfmDailyWorkloadDataProvider::ComputeWeekFactors(const CArray<CWfmTimeInterval>& periods,
                                                       CArray<double>& out) const
{
    CKwfmDaycastStatisticsArray buckets(m_data, m_info.GetTimeRefDay(), 0);
    for (INT_PTR p = 0; p < periods.GetSize(); ++p) {
        CArray<CKwfmWorkload> days;
        GetDailyWorkload(periods[p], days);
        buckets.AddWeekValues(days, periods[p].m_start, m_adjust);
    }
    buckets.GetShares(out, 0);
    return 1;
}

// --- CKwfmDailySrvHistoryDataProvider

const CKwfmWorkload CKwfmDailySrvHistoryDataProvider::m_stWorkloadEmpty;

CKwfmDailySrvHistoryDataProvider::CKwfmDailySrvHistoryDataProvider(
    const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
    const boost::intrusive_ptr<ServiceData>& service, const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
    : CKwfmDailyWorkloadDataProvider(data, info, adjust), m_service(service ? service : new ServiceData())
{
}

const CKwfmWorkload& CKwfmDailySrvHistoryDataProvider::GetDayWorkload(const CQorTime& day) const
{
    auto param = m_service->GetParameterData(day.GetYear());
    if (!param)
        return m_stWorkloadEmpty;
    auto month = param->GetMonthData(day.GetMonth());
    const int index = day.GetDay() - 1;
    if (!month || index < 0 || index >= month->m_dayWorkloads.GetSize())
        return m_stWorkloadEmpty;
    return month->m_dayWorkloads[index];
}

BOOL KwfmWorkloadDayParts(const CQorTime& t, int& year, int& month, int& day)
{
    year = t.GetYear();
    month = t.GetMonth() - 1;
    day = t.GetDay() - 1;
    return year != 0 && month >= 0 ? TRUE : FALSE;
}

CKwfmDailyWorkProjectProvider::CKwfmDailyWorkProjectProvider(
    const CWorkforceDataContainer& data, const CStaffingProject& project, int service,
    const boost::intrusive_ptr<CWfmWorkloadAdjustParamsList>& list)
    : CKwfmDailyWorkloadDataProvider(data, project.GetRuntimeInfo(), list, service),
      m_record(project.GetServiceDataWorkload(service))
{
    if (!m_record)
        m_record = new CServiceStaffWorkloadData();
}

CKwfmDailyWorkProjectProvider::CKwfmDailyWorkProjectProvider(
    const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
    const boost::intrusive_ptr<CServiceStaffWorkloadData>& record,
    const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
    : CKwfmDailyWorkloadDataProvider(data, info, adjust), m_record(record ? record : new CServiceStaffWorkloadData())
{
}

CKwfmDailyWorkProjectProvider::~CKwfmDailyWorkProjectProvider() = default;

const CKwfmWorkload& CKwfmDailyWorkProjectProvider::GetMonthWorkload(const CQorTime& month) const
{
    int year = 0, m = 0, day = 0;
    if (!KwfmWorkloadDayParts(month, year, m, day))
        return GetKWFM_STAFF_WORKLOAD_DEF();
    return m_record->GetWorkloadMonth(year, m);
}

const CKwfmWorkload& CKwfmDailyWorkProjectProvider::GetDayWorkload(const CQorTime& t) const
{
    int year = 0, month = 0, day = 0;
    if (!KwfmWorkloadDayParts(t, year, month, day))
        return GetKWFM_STAFF_WORKLOAD_DEF();
    return m_record->GetWorkloadDay(year, month, day);
}
