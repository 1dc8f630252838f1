#pragma once
// Statistics buckets over runs of workloads: by weekday, by block of seven
// days or by interval; each counts only positive values, skips the days the
// service's adjustment marks invalid, and reads a day on its actual side
// before the reference day and its forecast side from it on.
#include <cstdint>
#include <unordered_set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmforecastvalues.h"

class CWorkforceDataContainer;
class CWfmServiceWorkloadAdjust;

class CKwfmDaycastStatistics
{
public:
    void Add(int value);
    int m_total = 0;
    int m_count = 0;
    double m_mean = 0.0;
};

class CKwfmDaycastStatisticsArray : public CArray<CKwfmDaycastStatistics>
{
public:
    // `referenceDay` decides the side a day is read on.
    CKwfmDaycastStatisticsArray(const CWorkforceDataContainer& data, const CQorTime& referenceDay, int buckets);

    // Day i of the run (first day + i days) into its weekday bucket
    // (0 = Sunday); the array is made seven buckets first.
    void AddWeekdayValues(const CArray<CKwfmWorkload>& days, const CQorTime& firstDay,
                          const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);
    void AddDayValue(const CKwfmWorkload& workload, const CQorTime& day,
                     const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);
    // Days 7w .. 7w + 6 of the run into bucket w; the array only grows.
    void AddWeekValues(const CArray<CKwfmWorkload>& days, const CQorTime& firstDay,
                       const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);
    // One share per bucket of its mean (or total), summing to 1; equal
    // shares when the buckets hold nothing.
    void GetShares(CArray<double>& out, int useMeans) const;
    // Days (by their time value) left out besides those the adjustment
    // marks; the set must outlive the array.
    void SetExtraInvalidDays(const std::unordered_set<std::int64_t>* days) { m_extraInvalid = days; }

private:
    void AddTo(int bucket, const CKwfmWorkload& workload, const CQorTime& day,
               const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);
    const CWorkforceDataContainer& m_data;
    CQorTime m_referenceDay;
    const std::unordered_set<std::int64_t>* m_extraInvalid = nullptr;
};

// Smooths an interval profile: each positive element becomes the weighted
// mean of itself (5) and its neighbours inside the array (3 one place away,
// 1 two places away); elements of 0 or below stay 0.
class CKwfmDataSmoothing
{
public:
    CKwfmDataSmoothing() = default;
    CKwfmDataSmoothing(const CKwfmDataSmoothing&) = default;
    CKwfmDataSmoothing& operator=(const CKwfmDataSmoothing&) = default;
    virtual ~CKwfmDataSmoothing() = default;

    // Rounded half up.
    void RunAlgo(const CArray<int, int>& in, CArray<int, int>& out) const;
    void RunAlgo(const CArray<double>& in, CArray<double>& out) const;
};
