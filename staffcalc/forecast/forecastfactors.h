#pragma once
// The forecast factors of a service: the monthly trend rate and one seasonal
// factor per month, each with a predicted and a user value, and the average
// of the seasonal factors kept with them.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmforecastvalues.h"

class CArchive;

class CKwfmForecastFactorsTrends : public CReferenceCount
{
public:
    CKwfmForecastFactorsTrends() = default;
    CKwfmForecastFactorsTrends(const CKwfmForecastFactorsTrends& o);
    CKwfmForecastFactorsTrends& operator=(const CKwfmForecastFactorsTrends&) = delete;
    ~CKwfmForecastFactorsTrends() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    static const CKwfmFactor m__emptyFactor;

    const CKwfmFactor& GetTrendRate() const { return m_trendRate; }
    // The empty factor outside the array.
    const CKwfmFactor& GetSeasonalFactor(int index) const;
    int GetSeasonalFactorsCount() const { return static_cast<int>(m_seasonal.GetSize()); }
    const CKwfmFactor& GetSeasonalFactorsAverage() const { return m_average; }
    BOOL IsModified() const { return m_modified; }
    void ResetModified() { m_modified = FALSE; }

    // Each setter raises the modified flag when it changes a value; a
    // seasonal factor past the end grows the array only for a change.
    void SetUserTrendRate(double v);
    void SetPredictedTrendRate(double v);
    void SetTrendRate(const CKwfmFactor& f);
    void SetUserSeasonalFactor(int index, double v);
    void SetPredictedSeasonalFactor(int index, double v);
    void SetSeasonalFactor(int index, const CKwfmFactor& f);
    void RemoveAllFactors();
    void RemovePredictedFactors();
    void RemoveUserFactors();

    // Version 0: the seasonal factors (count, records), then the trend rate.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    template <class Change>
    void ChangeSeasonal(int index, Change change);
    void ComputeAverage();

    BOOL m_modified = FALSE;
    CKwfmFactor m_trendRate;
    CArray<CKwfmFactor> m_seasonal;
    CKwfmFactor m_average;
};

class CKwfmForecastFactors : public CReferenceCount
{
public:
    CKwfmForecastFactors() : m_monthly(new CKwfmForecastFactorsTrends()) {}
    // A copy of the monthly factors of its own.
    CKwfmForecastFactors(const CKwfmForecastFactors& o);
    // Shares the source's monthly factors.
    CKwfmForecastFactors& operator=(const CKwfmForecastFactors& o);
    ~CKwfmForecastFactors() override;

    static BYTE GetCurrentQorSerializeVersion() { return 2; }

    boost::intrusive_ptr<CKwfmForecastFactorsTrends> GetMonthlyFactors() const { return m_monthly; }
    BOOL IsModified() const { return m_modified || m_monthly->IsModified(); }
    void ResetModified();

    // Writes version 2 (the monthly factors' record); reads 0, 1 and 2.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CQorError ReadOld(CArchive& ar, int version);

    BOOL m_modified = FALSE;
    boost::intrusive_ptr<CKwfmForecastFactorsTrends> m_monthly;
};
