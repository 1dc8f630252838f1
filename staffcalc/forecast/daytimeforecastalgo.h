#pragma once
// The daytime forecast: every day of a month spread over the statistics
// intervals of the day by the shares history gives each interval on the
// same weekday. Shares are kept while consecutive days of one weekday ask
// for the same history periods.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qortaskprogress.h"
#include "platform/collections.h"
#include "staffcalc/forecast/daytimeprovider.h"
#include "wfmmodel/planning/wfmforecastparams.h"

class CStaffingRuntimeInfo;
class CWorkforceDataContainer;

class CKwfmDaytimeAlgoDayData : public CReferenceCount
{
public:
    CKwfmDaytimeAlgoDayData(const CQorTime& day, INT_PTR values) : m_day(day) { m_values.SetSize(values); }

    CQorTime m_day;
    // One per interval; -1 for no value.
    CArray<int, int> m_values;
};

class CKwfmDaytimeForecastAlgo : public CReferenceCount
{
public:
    CKwfmDaytimeForecastAlgo(const CQorTaskProgressPtr& progress, const CWorkforceDataContainer& data,
                             const CStaffingRuntimeInfo& info);
    ~CKwfmDaytimeForecastAlgo() override;

    void SetParams(const CWfmDaytimeForecastParams& params) { m_params = params; }
    void SetProvider(const boost::intrusive_ptr<CKwfmDaytimeWorkloadDataProvider>& provider) { m_provider = provider; }

    // Every day of the month, Sundays first; 0 when cancelled (the days
    // computed before stay).
    int ComputeMonth(const CQorTime& monthStart);
    // Null without a provider or intervals.
    boost::intrusive_ptr<CKwfmDaytimeAlgoDayData> ComputeDay(const CQorTime& day);
    // The values of a computed day; empty for any other.
    const CArray<int, int>& GetDayValues(const CQorTime& day) const;

    const CArray<boost::intrusive_ptr<CKwfmDaytimeAlgoDayData>>& GetDays() const { return m_days; }
    // How often the shares were computed from history (they are reused
    // while the weekday and its periods stay the same).
    int GetSharesComputations() const { return m_sharesComputed; }

private:
    void ComputeShares(const CQorTime& day, int weekday);

    CArray<CWfmTimeInterval> m_cachedPeriods;
    int m_cachedWeekday = 1;
    CArray<double> m_shares;
    const CWorkforceDataContainer& m_data;
    const CStaffingRuntimeInfo& m_info;
    CQorTaskProgressPtr m_progress;
    CWfmDaytimeForecastParams m_params{-1};
    boost::intrusive_ptr<CKwfmDaytimeWorkloadDataProvider> m_provider;
    int m_firstWeekday = 0;
    CArray<int, int> m_empty;
    CArray<boost::intrusive_ptr<CKwfmDaytimeAlgoDayData>> m_days;
    int m_sharesComputed = 0;
};

class CKwfmDaytimeForecastAlgoCreator : public CReferenceCount
{
public:
    static boost::intrusive_ptr<CKwfmDaytimeForecastAlgoCreator> GetInstance();
    // Null for a null provider.
    boost::intrusive_ptr<CKwfmDaytimeForecastAlgo> CreateAlgo(
        const boost::intrusive_ptr<CKwfmDaytimeWorkloadDataProvider>& provider,
        const CWfmDaytimeForecastParams& params, const CStaffingRuntimeInfo& info,
        const CQorTaskProgressPtr& progress) const;
};
