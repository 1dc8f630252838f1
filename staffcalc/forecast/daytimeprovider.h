#pragma once
// The intraday sources of one service's workload: over the stored workload
// record (interval profiles of a weekday over history periods, the history
// records of a month and the interval shares the daytime forecast spreads a
// day by), and over the day values an intraday history record already holds
// (its profile recomputed after the user changed them).
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "staffcalc/forecast/daycastdata.h"
#include "wfmmodel/container/wfmworkingperiods.h"
#include "wfmmodel/planning/wfmforecastvalues.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CServiceStaffWorkloadData;
class CStaffingRuntimeInfo;
class CWfmServiceWorkloadAdjust;
class CWorkforceDataContainer;

// What both intraday providers share: the service's adjustment (from the
// container's list, never added to it), a copy of its forecast inputs and
// the number of statistics intervals of a day.
class CKwfmDaytimeProviderBase : public CReferenceCount
{
public:
    const CWorkforceDataContainer& GetDataContainer() const { return m_data; }
    int GetNumberIntervals() const { return m_intervals; }
    int IsUseSmoothedValues() const { return m_forecast.m_smoothStatistics; }

protected:
    CKwfmDaytimeProviderBase(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info, int service);
    ~CKwfmDaytimeProviderBase() override;

    BOOL IsDayInvalid(const CQorTime& day) const;
    // The rounded bucket means, smoothed when the inputs ask, then averaged.
    void StoreExpected(const CArray<double>& means, CKwfmDaycastStatisticValues& out) const;

    const CWorkforceDataContainer& m_data;
    const CStaffingRuntimeInfo& m_info;
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> m_adjust;
    CWfmServiceForecastParamsIn m_forecast;
    int m_intervals = 0;
};

class CKwfmDaytimeWorkloadDataProvider : public CKwfmDaytimeProviderBase
{
public:
    // `record` must be set.
    CKwfmDaytimeWorkloadDataProvider(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
                                     const boost::intrusive_ptr<CServiceStaffWorkloadData>& record, int service);
    ~CKwfmDaytimeWorkloadDataProvider() override;

    const CKwfmWorkload& GetDayWorkload(const CQorTime& day) const;
    // The empty record for an interval outside the service's working periods.
    const CKwfmWorkload& GetDaytimeWorkload(const CQorTime& day, int interval) const;

    // Appends the days of the record's month that fall on `weekday` (1 =
    // Sunday) with their intervals, and sets the expected profile from the
    // valid ones.
    void ComputeDaytimeWorkloadData(const boost::intrusive_ptr<CKwfmDaytimeAnalyzeHistoryData>& record,
                                    int weekday) const;
    // The profile of a weekday over an interval; null without intervals.
    boost::intrusive_ptr<CKwfmDaycastStatisticValues> ComputeDaytimeStatistics(const CWfmTimeInterval& interval,
                                                                               int weekday) const;
    // The same unrounded; 0 without intervals.
    int ComputeDaytimeStatistics(const CWfmTimeInterval& interval, int weekday, CArray<double>& out) const;
    // The expected profile of the month and, per day of the weekday, its
    // interval values (smoothed when asked) compared with that profile.
    void FillOriginalWorkloadData(const boost::intrusive_ptr<CKwfmDaytimeAnalyzeForecastData>& record,
                                  int weekday) const;
    // Each interval's share of the weekday's workload over the periods;
    // 0 without intervals or when the profile sums to 0.
    int ComputeDaytimeFactors(const CArray<CWfmTimeInterval>& periods, int weekday, CArray<double>& out) const;

protected:
    void GetDayIntervalsWorkload(const CQorTime& day, CArray<int, int>& out) const;
    int FillDaytimeStatistics(const CArray<CWfmTimeInterval>& periods, int weekday,
                              CKwfmDaycastStatisticValues& out) const;
    int FillDaytimeStatistics(const CWfmTimeInterval& interval, int weekday, CKwfmDaycastStatisticValues& out) const;

private:
    // Unrounded bucket means; FALSE without intervals.
    BOOL BucketMeans(const CArray<CWfmTimeInterval>& periods, int weekday, CArray<double>& means) const;

    boost::intrusive_ptr<CServiceStaffWorkloadData> m_record;
    int m_service;
};

class CKwfmDaytimeSrvHistoryDataProvider : public CKwfmDaytimeProviderBase
{
public:
    CKwfmDaytimeSrvHistoryDataProvider(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
                                       int service);
    ~CKwfmDaytimeSrvHistoryDataProvider() override;

    // The expected profile from the day values the record holds.
    void FillRuntimeWorkloadData(const boost::intrusive_ptr<CKwfmDaytimeAnalyzeHistoryData>& record,
                                 int weekday) const;
};

// The days of a month (from its first day, before the next month) that fall
// on `weekday` (1 = Sunday .. 7), in date order.
void KwfmWeekdaysOfMonth(const CQorTime& month, int weekday, CArray<CQorTime>& out);
