#pragma once
// The daily forecast algorithms: from a service's monthly workload and its
// history, the predicted workload of every day of a month. Weekday and
// weekly statistics spread the month by history shares; the two trend
// algorithms project aligned history periods forward. Known holiday,
// campaign and peak effects are put back through the service's workload
// adjustment.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qortaskprogress.h"
#include "platform/collections.h"
#include "staffcalc/forecast/workloadprovider.h"
#include "wfmmodel/planning/wfmforecastparams.h"

class CStaffingRuntimeInfo;

// QOR_WORKFORCE_DAYCAST_ALGORITHM
enum : int {
    KWFM_DAYCAST_WEEKDAYS_STATISTICS = 0,
    KWFM_DAYCAST_WEEKLY_STATISTICS = 1,
    KWFM_DAYCAST_MONTHLY_TRENDS = 2,
    KWFM_DAYCAST_WEEKDAYS_TRENDS = 3,
};

class CKwfmDailyForecastAlgo : public CReferenceCount
{
public:
    CKwfmDailyForecastAlgo(const CQorTaskProgressPtr& progress, const CStaffingRuntimeInfo& info);
    ~CKwfmDailyForecastAlgo() override;

    void SetParams(const CWfmDailyForecastParams& params) { m_params = params; }
    void SetProvider(const boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider>& provider);

    // 1 with the day values filled (index i = day i + 1 of the month); 0
    // when cancelled or when the algorithm cannot compute.
    int ComputeMonth(const CQorTime& monthStart);
    const CArray<int, int>& GetDayValues() const { return m_values; }
    // A positive value scaled by the day's adjustment factor.
    int ApplyDayAdjustFactor(int value, const CQorTime& day) const;

protected:
    virtual int ComputeRawValues(const CQorTime& monthStart) = 0;
    void Warn(const CString& text) const;

    CQorTaskProgressPtr m_progress;
    const CStaffingRuntimeInfo& m_info;
    CWfmDailyForecastParams m_params;
    boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider> m_provider;
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> m_adjust;
    CArray<int, int> m_raw;
    CArray<int, int> m_values;
};

class CKwfmDaycastAlgoMonthWDStat : public CKwfmDailyForecastAlgo
{
public:
    using CKwfmDailyForecastAlgo::CKwfmDailyForecastAlgo;

protected:
    int ComputeRawValues(const CQorTime& monthStart) override;
};

class CKwfmDaycastAlgoMonthWeekStat : public CKwfmDailyForecastAlgo
{
public:
    using CKwfmDailyForecastAlgo::CKwfmDailyForecastAlgo;

protected:
    int ComputeRawValues(const CQorTime& monthStart) override;
};

class CKwfmDaycastAlgoTrendBase : public CKwfmDailyForecastAlgo
{
public:
    using CKwfmDailyForecastAlgo::CKwfmDailyForecastAlgo;
    // 1 for exactly two periods; otherwise a warning and 0.
    int CheckTrendPeriods(const CQorTime& monthStart, const CArray<CWfmTimeInterval>& periods) const;
};

class CKwfmDaycastAlgoMonthDayTrend : public CKwfmDaycastAlgoTrendBase
{
public:
    using CKwfmDaycastAlgoTrendBase::CKwfmDaycastAlgoTrendBase;

protected:
    int ComputeRawValues(const CQorTime& monthStart) override;
};

class CKwfmDaycastAlgoMonthWDTrend : public CKwfmDaycastAlgoTrendBase
{
public:
    using CKwfmDaycastAlgoTrendBase::CKwfmDaycastAlgoTrendBase;

protected:
    int ComputeRawValues(const CQorTime& monthStart) override;
};

class CKwfmDailyForecastAlgoCreator : public CReferenceCount
{
public:
    static boost::intrusive_ptr<CKwfmDailyForecastAlgoCreator> GetInstance();
    // Null for a null provider; the class follows the set's algorithm type
    // (weekday statistics for any unknown one).
    boost::intrusive_ptr<CKwfmDailyForecastAlgo> CreateAlgo(
        const boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider>& provider, const CWfmDailyForecastParams& params,
        const CStaffingRuntimeInfo& info, const CQorTaskProgressPtr& progress) const;
};
