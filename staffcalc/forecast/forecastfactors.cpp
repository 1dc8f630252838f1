#include "staffcalc/forecast/forecastfactors.h"

#include <algorithm>

#include "wfmmodel/core/wfmserialize.h"

const CKwfmFactor CKwfmForecastFactorsTrends::m__emptyFactor;

CKwfmForecastFactorsTrends::CKwfmForecastFactorsTrends(const CKwfmForecastFactorsTrends& o)
    : CReferenceCount(), m_trendRate(o.m_trendRate)
{
    m_seasonal.Copy(o.m_seasonal);
    ComputeAverage();
    m_modified = o.m_modified;
}

CKwfmForecastFactorsTrends::~CKwfmForecastFactorsTrends() = default;

const CKwfmFactor& CKwfmForecastFactorsTrends::GetSeasonalFactor(int index) const
{
    if (index < 0 || index >= m_seasonal.GetSize())
        return m__emptyFactor;
    return m_seasonal[index];
}

void CKwfmForecastFactorsTrends::ComputeAverage()
{
    m_average.Clear();
    double sum = 0.0;
    int counted = 0;
    bool user = false;
    for (INT_PTR i = 0; i < m_seasonal.GetSize(); ++i) {
        const double v = m_seasonal[i].GetFactor();
        if (v == 0.0)
            continue;
        user = user || m_seasonal[i].m_user != 0.0;
        sum += v;
        ++counted;
    }
    if (counted == 0)
        return;
    (user ? m_average.m_user : m_average.m_predicted) = sum / counted;
}

void CKwfmForecastFactorsTrends::SetUserTrendRate(double v)
{
    if (m_trendRate.SetUserValue(v))
        m_modified = TRUE;
}

void CKwfmForecastFactorsTrends::SetPredictedTrendRate(double v)
{
    if (m_trendRate.SetPredictedValue(v))
        m_modified = TRUE;
}

void CKwfmForecastFactorsTrends::SetTrendRate(const CKwfmFactor& f)
{
    if (m_trendRate != f) {
        m_trendRate = f;
        m_modified = TRUE;
    }
}

template <class Change>
void CKwfmForecastFactorsTrends::ChangeSeasonal(int index, Change change)
{
    if (index < 0)
        return;
    CKwfmFactor f = GetSeasonalFactor(index);
    if (!change(f))
        return;
    if (index >= m_seasonal.GetSize())
        m_seasonal.SetSize(index + 1);
    m_seasonal[index] = f;
    m_modified = TRUE;
    ComputeAverage();
}

void CKwfmForecastFactorsTrends::SetUserSeasonalFactor(int index, double v)
{
    ChangeSeasonal(index, [v](CKwfmFactor& f) { return f.SetUserValue(v) != FALSE; });
}

void CKwfmForecastFactorsTrends::SetPredictedSeasonalFactor(int index, double v)
{
    ChangeSeasonal(index, [v](CKwfmFactor& f) { return f.SetPredictedValue(v) != FALSE; });
}

void CKwfmForecastFactorsTrends::SetSeasonalFactor(int index, const CKwfmFactor& value)
{
    ChangeSeasonal(index, [&value](CKwfmFactor& f) {
        if (f == value)
            return false;
        f = value;
        return true;
    });
}

void CKwfmForecastFactorsTrends::RemoveAllFactors()
{
    if (m_seasonal.GetSize() == 0 && m_trendRate.IsEmpty())
        return;
    m_seasonal.RemoveAll();
    m_trendRate.Clear();
    m_modified = TRUE;
}

void CKwfmForecastFactorsTrends::RemovePredictedFactors()
{
    for (INT_PTR i = 0; i < m_seasonal.GetSize(); ++i)
        SetPredictedSeasonalFactor(static_cast<int>(i), 0.0);
    SetPredictedTrendRate(0.0);
}

void CKwfmForecastFactorsTrends::RemoveUserFactors()
{
    for (INT_PTR i = 0; i < m_seasonal.GetSize(); ++i)
        SetUserSeasonalFactor(static_cast<int>(i), 0.0);
    SetUserTrendRate(0.0);
}

CQorError CKwfmForecastFactorsTrends::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = wfm::SerializeValueArray(ar, m_seasonal);
        if (err.IsFailed() || (err = m_trendRate.SerializeQor(ar)).IsFailed())
            return err;
        if (ar.IsLoading()) {
            ComputeAverage();
            m_modified = FALSE;
        }
        return CQorErrorOKClass();
    });
}

// --- CKwfmForecastFactors

CKwfmForecastFactors::CKwfmForecastFactors(const CKwfmForecastFactors& o)
    : CReferenceCount(), m_modified(o.m_modified), m_monthly(new CKwfmForecastFactorsTrends(*o.m_monthly))
{
}

CKwfmForecastFactors& CKwfmForecastFactors::operator=(const CKwfmForecastFactors& o)
{
    m_modified = o.m_modified;
    m_monthly = o.m_monthly;
    return *this;
}

CKwfmForecastFactors::~CKwfmForecastFactors() = default;

void CKwfmForecastFactors::ResetModified()
{
    m_modified = FALSE;
    m_monthly->ResetModified();
}

CQorError CKwfmForecastFactors::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version == 2) {
            CQorError err = m_monthly->SerializeQor(ar);
            if (!err.IsFailed() && ar.IsLoading())
                ResetModified();
            return err;
        }
        if (version == 0 || version == 1)
            return ReadOld(ar, version);
        return wfm::UnknownVersion(version);
    });
}

// The trend rate and twelve month factors among records no longer used;
// nothing is applied unless every record was read.
CQorError CKwfmForecastFactors::ReadOld(CArchive& ar, int version)
{
    int n = 0;
    ar >> n;
    if (version == 0) {
        int skipped = 0;
        ar >> skipped;
    }
    if (n < 0)
        n = 0;
    // Each month carries 1 + 1 + 7 + n records of 17 bytes.
    const unsigned long long perMonth = (9ULL + static_cast<unsigned long long>(n)) * 17ULL;
    ar.CheckAvailable(12, static_cast<unsigned>(std::min<unsigned long long>(perMonth, 0xFFFFFFFFULL)));
    CQorError err;
    CKwfmFactor trend;
    if ((err = trend.SerializeQor(ar)).IsFailed())
        return err;
    CKwfmFactor monthsRead[12];
    for (CKwfmFactor& month : monthsRead) {
        if ((err = month.SerializeQor(ar)).IsFailed())
            return err;
        for (int skip = 0; skip < 8 + n; ++skip) {
            CKwfmFactor dropped;
            if ((err = dropped.SerializeQor(ar)).IsFailed())
                return err;
        }
    }
    m_monthly->RemoveAllFactors();
    m_monthly->SetTrendRate(trend);
    for (int i = 0; i < 12; ++i)
        m_monthly->SetSeasonalFactor(i, monthsRead[i]);
    ResetModified();
    return CQorErrorOKClass();
}
