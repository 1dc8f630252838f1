#include "staffcalc/forecast/daycaststats.h"

#include <climits>
#include <cmath>

#include "platform/exceptions.h"
#include "wfmmodel/container/wfmworkloadadjust.h"

void CKwfmDaycastStatistics::Add(int value)
{
    if (value <= 0)
        return;
    // Totals are int; a sum beyond the range holds at its end.
    m_total = m_total > INT_MAX - value ? INT_MAX : m_total + value;
    ++m_count;
    m_mean = static_cast<double>(m_total) / m_count;
}

CKwfmDaycastStatisticsArray::CKwfmDaycastStatisticsArray(const CWorkforceDataContainer& data,
                                                         const CQorTime& referenceDay, int buckets)
    : m_data(data), m_referenceDay(referenceDay)
{
    if (buckets > 0)
        SetSize(buckets);
}

void CKwfmDaycastStatisticsArray::AddTo(int bucket, const CKwfmWorkload& workload, const CQorTime& day,
                                        const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
{
    if (m_extraInvalid && m_extraInvalid->count(day.GetTime()))
        return;
    if (adjust && adjust->IsDayInvalid(day, m_data))
        return;
    const int side = day.GetTime() < m_referenceDay.GetTime() ? 1 : 0;
    ElementAt(bucket).Add(workload.GetWorkload(side));
}

void CKwfmDaycastStatisticsArray::AddDayValue(const CKwfmWorkload& workload, const CQorTime& day,
                                              const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
{
    if (GetSize() != 7)
        SetSize(7);
    const int weekday = day.GetDayOfWeek();
    if (weekday < 1)
        AfxThrowInvalidArgException();
    AddTo(weekday - 1, workload, day, adjust);
}

void CKwfmDaycastStatisticsArray::AddWeekdayValues(const CArray<CKwfmWorkload>& days, const CQorTime& firstDay,
                                                   const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
{
    if (GetSize() != 7)
        SetSize(7);
    CQorTime day = firstDay;
    for (INT_PTR i = 0; i < days.GetSize(); ++i) {
        AddDayValue(days[i], day, adjust);
        day.AddDays(1);
    }
}

void CKwfmDaycastStatisticsArray::AddWeekValues(const CArray<CKwfmWorkload>& days, const CQorTime& firstDay,
                                                const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust)
{
    const INT_PTR blocks = (days.GetSize() + 6) / 7;
    if (GetSize() < blocks)
        SetSize(blocks);
    CQorTime day = firstDay;
    for (INT_PTR i = 0; i < days.GetSize(); ++i) {
        AddTo(static_cast<int>(i / 7), days[i], day, adjust);
        day.AddDays(1);
    }
}

void CKwfmDaycastStatisticsArray::GetShares(CArray<double>& out, int useMeans) const
{
    out.RemoveAll();
    if (GetSize() == 0)
        return;
    double sum = 0.0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const double v = useMeans ? GetAt(i).m_mean : static_cast<double>(GetAt(i).m_total);
        out.Add(v);
        sum += v;
    }
    const bool nothing = std::trunc(sum * 10000.0 + 0.5) == 0.0;
    for (INT_PTR i = 0; i < out.GetSize(); ++i)
        out[i] = nothing ? 1.0 / static_cast<double>(out.GetSize()) : out[i] / sum;
}

namespace {

template <class In, class Out, class Round>
void Smooth(const In& in, Out& out, Round round)
{
    static const double weights[] = {1, 3, 5, 3, 1};
    const INT_PTR n = in.GetSize();
    out.RemoveAll();
    out.SetSize(n);
    for (INT_PTR i = 0; i < n; ++i) {
        out[i] = 0;
        if (!(in[i] > 0))
            continue;
        double sum = 0.0, weight = 0.0;
        for (INT_PTR k = -2; k <= 2; ++k) {
            const INT_PTR j = i + k;
            if (j < 0 || j >= n)
                continue;
            sum += weights[k + 2] * static_cast<double>(in[j]);
            weight += weights[k + 2];
        }
        out[i] = round(sum / weight);
    }
}

}  // namespace

void CKwfmDataSmoothing::RunAlgo(const CArray<int, int>& in, CArray<int, int>& out) const
{
    Smooth(in, out, [](double v) {
        const double r = std::floor(v + 0.5);
        return r >= static_cast<double>(INT_MAX) ? INT_MAX : r <= static_cast<double>(INT_MIN) ? INT_MIN : static_cast<int>(r);
    });
}

void CKwfmDataSmoothing::RunAlgo(const CArray<double>& in, CArray<double>& out) const
{
    Smooth(in, out, [](double v) { return v; });
}
