#include "staffcalc/forecast/trendforecast.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Workloads are int: a projection beyond the range holds at its end.
int Saturated(double v)
{
    if (!(v == v))
        return -1;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

boost::intrusive_ptr<CKwfmForecastFactorsTrends> CKwfmTrendForecast::GetTrends()
{
    if (!m_trends)
        m_trends = new CKwfmForecastFactorsTrends();
    return m_trends;
}

double CKwfmTrendForecast::TrendRate(const CArray<int, int>& a, const CArray<int, int>& b)
{
    const INT_PTR n = std::min(a.GetSize(), b.GetSize());
    double baseSum = 0.0;
    int baseCount = 0;
    for (INT_PTR j = 0; j < n; ++j) {
        if (a[j] > 0 && b[j] > 0) {
            baseSum += a[j];
            ++baseCount;
        }
    }
    if (baseCount == 0)
        return 0.0;
    const double floor = baseSum / baseCount / 10.0;
    double sum = 0.0;
    int count = 0;
    for (INT_PTR j = 0; j < n; ++j) {
        if (a[j] > 0 && b[j] > 0 && a[j] >= floor) {
            sum += (static_cast<double>(b[j]) - a[j]) / a[j];
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

int CKwfmTrendForecast::Compute(const CArray<int, int>& a, const CArray<int, int>& b, CArray<int, int>& out)
{
    auto trends = GetTrends();
    trends->RemovePredictedFactors();
    const int n = static_cast<int>(std::min(a.GetSize(), b.GetSize()));
    trends->SetPredictedTrendRate(TrendRate(a, b));
    const double rate = trends->GetTrendRate().GetFactor();

    // Level: the later period's values (else the earlier's), grown back from
    // the last day with the truncated step.
    CArray<int, int> level;
    double x = 0.0;
    if (n > 0) {
        const double g1 = std::trunc(rate / n * 1000.0) / 1000.0 + 1.0;
        level.SetSize(n);
        double c = 1.0, sum = 0.0;
        int set = 0;
        for (int i = n - 1; i >= 0; --i, c *= g1) {
            level[i] = -1;
            const int v = b[i] > 0 ? b[i] : a[i] > 0 ? a[i] : 0;
            if (v <= 0)
                continue;
            level[i] = Saturated(std::ceil(v * c));
            sum += level[i];
            ++set;
        }
        x = set > 0 ? sum / set : 0.0;
    }
    for (int i = 0; i < n; ++i) {
        const int at = (i + m_startOffset) % n;
        trends->SetPredictedSeasonalFactor(at, x != 0.0 ? (level[i] == -1 ? 1.0 : level[i] / x) : 0.0);
    }

    out.RemoveAll();
    if (n <= 0)
        return 1;
    const int entries = m_count <= 0 ? n : m_count;
    out.SetSize(entries);
    const double g2 = std::trunc(rate / n * 1000.0 + 0.5) / 1000.0 + 1.0;
    double c = g2;
    for (int i = 0; i < entries; ++i, c *= g2) {
        const double f = trends->GetSeasonalFactor((i + m_startOffset) % n).GetFactor();
        if (x == 0.0 || f == 0.0) {
            out[i] = -1;
            continue;
        }
        const int v = Saturated(std::trunc(f * (std::trunc(x) * c) + 0.5));
        out[i] = v < 0 ? -1 : v;
    }
    return 1;
}

int KwfmComputeTrendForecast(const CArray<int, int>& a, const CArray<int, int>& b, CArray<int, int>& out, int count)
{
    CKwfmTrendForecast forecast(count, 0);
    return forecast.Compute(a, b, out);
}
