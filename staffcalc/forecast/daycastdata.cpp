#include "staffcalc/forecast/daycastdata.h"

#include <algorithm>
#include <cmath>

#include "baselib/sysinfo/utils.h"
#include "platform/exceptions.h"

int CKwfmDaycastFactor::AddFactor(const CKwfmDaycastFactor& other)
{
    if (!other.m_valid)
        return 0;
    m_value = m_valid ? m_value + other.m_value : other.m_value;
    m_valid = 1;
    return 1;
}

CKwfmDaycastFactor KwfmDifferenceFactor(int value, int reference)
{
    if (reference <= 0)
        return CKwfmDaycastFactor(0.0, 0);
    return CKwfmDaycastFactor(value > 0 ? static_cast<double>(value) / reference - 1.0 : 1.0, 1);
}

CKwfmDaycastFactor KwfmRatioFactor(int value, int reference)
{
    if (reference <= 0)
        return CKwfmDaycastFactor(1.0, 0);
    return CKwfmDaycastFactor(value > 0 ? static_cast<double>(value) / reference : 1.0, 1);
}

namespace {

// Total and mean of the positive values `valueAt(i)` gives.
template <class ValueAt>
void PositiveAverage(INT_PTR count, ValueAt valueAt, int& total, double& mean)
{
    long long sum = 0;
    int n = 0;
    for (INT_PTR i = 0; i < count; ++i) {
        const int v = valueAt(i);
        if (v > 0) {
            sum += v;
            ++n;
        }
    }
    // Totals are int; a sum beyond the range holds at its end.
    total = static_cast<int>(std::min<long long>(sum, 0x7FFFFFFF));
    mean = n > 0 ? static_cast<double>(sum) / n : 0.0;
}

}  // namespace

void CKwfmDaycastStatisticFactors::ComputeAverage()
{
    double sum = 0.0;
    int n = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i).m_valid) {
            sum += std::fabs(GetAt(i).m_value);
            ++n;
        }
    }
    m_mean = n > 0 ? CKwfmDaycastFactor(sum / n, 1) : CKwfmDaycastFactor(0.0, 0);
}

void CKwfmDaycastWorkloadValues::ComputeAverage()
{
    PositiveAverage(GetSize(), [this](INT_PTR i) { return GetAt(i).GetWorkload(1); }, m_total, m_mean);
}

void CKwfmDaycastStatisticValues::ComputeAverage()
{
    PositiveAverage(GetSize(), [this](INT_PTR i) { return GetAt(i); }, m_total, m_mean);
}

void CKwfmDailyAnalyzeHistoryData::ComputeAverages()
{
    m_dayWorkloads.ComputeAverage();
    m_expected.ComputeAverage();
    m_adjusted.ComputeAverage();
    m_dayFactors.ComputeAverage();
    m_monthFactor = KwfmDifferenceFactor(m_adjusted.m_total, m_expected.m_total);
}

void CKwfmDailyAnalyzeForecastData::ComputeAverages()
{
    m_dayWorkloads.ComputeAverage();
    m_expected.ComputeAverage();
    m_dayFactors.ComputeAverage();
    m_monthFactor = KwfmDifferenceFactor(m_dayWorkloads.m_total, m_expected.m_total);
}

void CKwfmDailyAnalyzeForecastData::ComputeDifferences(const CKwfmDaycastWorkloadValues& reference)
{
    m_dayFactors.RemoveAll();
    const INT_PTR n = std::min(reference.GetSize(), m_dayWorkloads.GetSize());
    for (INT_PTR i = 0; i < n; ++i)
        m_dayFactors.Add(KwfmDifferenceFactor(m_dayWorkloads[i].GetWorkload(1), reference[i].GetWorkload(1)));
    ComputeAverages();
    m_monthFactor = KwfmDifferenceFactor(m_dayWorkloads.m_total, reference.m_total);
}

CQorTime KwfmMonthStart(const CQorTime& t)
{
    const int month = t.GetMonth();
    if (month == 0)
        return GetINVALID_TIME();
    try {
        return CQorTime(CQorTime::NormalizeYear(t.GetYear()), month, 1, 0, 0, 0);
    } catch (...) {
        return GetINVALID_TIME();
    }
}

boost::intrusive_ptr<CKwfmDayWorkloadValues> CKwfmDaytimeAnalyzeHistoryData::GetDayData(const CQorTime& day) const
{
    if (KwfmMonthStart(day).GetTime() != m_month.GetTime())
        return {};
    for (INT_PTR i = 0; i < m_days.GetSize(); ++i) {
        if (m_days[i] && m_days[i]->m_day.GetTime() == day.GetTime())
            return m_days[i];
    }
    return {};
}

template <class Value>
void CKwfmDaytimeForecastParamData::Differences(INT_PTR count, Value referenceValue, int referenceTotal)
{
    m_factors.RemoveAll();
    const INT_PTR n = std::min(count, m_values.GetSize());
    for (INT_PTR i = 0; i < n; ++i)
        m_factors.Add(KwfmDifferenceFactor(m_values[i], referenceValue(i)));
    m_factors.ComputeAverage();
    m_dayFactor = KwfmDifferenceFactor(m_values.m_total, referenceTotal);
}

void CKwfmDaytimeForecastParamData::ComputeDifferences(const CKwfmDaycastWorkloadValues& reference)
{
    Differences(reference.GetSize(), [&](INT_PTR i) { return reference[i].GetWorkload(1); }, reference.m_total);
}

void CKwfmDaytimeForecastParamData::ComputeDifferences(const CKwfmDaycastStatisticValues& reference)
{
    Differences(reference.GetSize(), [&](INT_PTR i) { return reference[i]; }, reference.m_total);
}

CKwfmDaytimeForecastDayData::CKwfmDaytimeForecastDayData(const CQorTime& day, const CKwfmWorkload& dayWorkload)
    : m_day(day), m_dayWorkload(dayWorkload), m_params(10)
{
    m_params.InitHashTable(17);
}

boost::intrusive_ptr<CKwfmDaytimeForecastParamData> CKwfmDaytimeForecastDayData::GetParamData(int id) const
{
    boost::intrusive_ptr<CKwfmDaytimeForecastParamData> data;
    m_params.Lookup(id, data);
    return data;
}

boost::intrusive_ptr<CKwfmDaytimeForecastParamData> CKwfmDaytimeForecastDayData::AddParamData(int id)
{
    if (auto found = GetParamData(id))
        return found;
    boost::intrusive_ptr<CKwfmDaytimeForecastParamData> data(new CKwfmDaytimeForecastParamData());
    m_params.SetAt(id, data);
    return data;
}

namespace {

// The years of a full interval, or false when it names none.
bool IntervalYears(const CWfmTimeInterval& full, int& first, int& last)
{
    if (!full.IsValid() || full.m_start.GetTime() >= full.m_end.GetTime())
        return false;
    first = std::min(full.m_start.GetYear(), full.m_end.GetYear());
    last = std::max(full.m_start.GetYear(), full.m_end.GetYear());
    return true;
}

template <class List>
void SetsOf(const List& list, CArray<CKwfmAnalyzeParameter>& out)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        if (const auto& set = list.GetAt(i))
            out.Add(CKwfmAnalyzeParameter{set->m_name, set->GetID()});
    }
}

}  // namespace

void CKwfmDailyHistoryAnalyzeData::FillParametersList()
{
    m_arrParameters.RemoveAll();
    int first = 0, last = 0;
    if (!IntervalYears(m_full, first, last))
        return;
    for (int y = first; y <= last; ++y) {
        CString text;
        text.Format(L"%d", y);
        m_arrParameters.Add(CKwfmAnalyzeParameter{text, y});
    }
}

void CKwfmDaytimeHistoryAnalyzeData::FillParametersList()
{
    m_arrParameters.RemoveAll();
    int first = 0, last = 0;
    if (!IntervalYears(m_full, first, last))
        return;
    CStringArray names;
    CUtils::GetWeekdayNames(names);
    for (int i = 0; i < 7; ++i) {
        const int w = ((i + m_firstWeekday) % 7 + 7) % 7;
        if (w >= names.GetSize())
            AfxThrowInvalidArgException();
        for (int y = first; y <= last; ++y) {
            CString text;
            text.Format(L"%d %s", y, names[w].GetString());
            m_arrParameters.Add(CKwfmAnalyzeParameter{text, GetParamID(y, w + 1)});
        }
    }
}

void CKwfmDailyForecastAnalyzeData::FillParametersList()
{
    m_arrParameters.RemoveAll();
    if (m_params)
        SetsOf(*m_params, m_arrParameters);
}

void CKwfmDaytimeForecastAnalyzeData::FillParametersList()
{
    m_arrParameters.RemoveAll();
    if (m_params)
        SetsOf(*m_params, m_arrParameters);
}
