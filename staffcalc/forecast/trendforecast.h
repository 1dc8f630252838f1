#pragma once
// The trend projection two daily forecast algorithms share: a growth rate
// from two aligned history periods, a level and seasonal shape from the
// later one, projected forward one growth step per value.
#include <boost/intrusive_ptr.hpp>

#include "platform/collections.h"
#include "staffcalc/forecast/forecastfactors.h"

class CKwfmTrendForecast
{
public:
    // count <= 0 projects as many values as the periods hold.
    explicit CKwfmTrendForecast(int count = 0, int startOffset = 0) : m_count(count), m_startOffset(startOffset) {}

    // The trend holder; made on first use.
    boost::intrusive_ptr<CKwfmForecastFactorsTrends> GetTrends();
    // Fills the holder from the periods `a` (earlier) and `b` (later) and
    // projects into `out` (-1: no value). Always 1.
    int Compute(const CArray<int, int>& a, const CArray<int, int>& b, CArray<int, int>& out);

    // The trend rate: the mean relative change of the days both periods
    // hold. Days whose earlier value is under a tenth of the mean earlier
    // value are left out, so a near-empty day cannot dominate the rate.
    static double TrendRate(const CArray<int, int>& a, const CArray<int, int>& b);

private:
    boost::intrusive_ptr<CKwfmForecastFactorsTrends> m_trends;
    int m_count;
    int m_startOffset;
};

// The projection with a new holder, start offset 0 and the given count.
int KwfmComputeTrendForecast(const CArray<int, int>& a, const CArray<int, int>& b, CArray<int, int>& out, int count);
