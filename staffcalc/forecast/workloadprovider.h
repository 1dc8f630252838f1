#pragma once
// The analysis code's source of one service's daily workload, with the
// service's workload adjustment, and the statistics every analysis needs on
// top of it: weekday profiles of a month, weekday and week shares over
// history periods.
#include <cstdint>
#include <unordered_set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "staffcalc/forecast/daycastdata.h"
#include "wfmmodel/planning/wfmforecastvalues.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CStaffingRuntimeInfo;
class CWorkforceDataContainer;
class CWfmServiceWorkloadAdjust;
class CWfmWorkloadAdjustParamsList;

class CKwfmDailyWorkloadDataProvider : public CReferenceCount
{
public:
    // The service's adjustment from the list (an empty entry is added to a
    // list without one), or a new empty one.
    CKwfmDailyWorkloadDataProvider(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
                                   const boost::intrusive_ptr<CWfmWorkloadAdjustParamsList>& list, int service);
    CKwfmDailyWorkloadDataProvider(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
                                   const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);
    ~CKwfmDailyWorkloadDataProvider() override;

    virtual const CKwfmWorkload& GetMonthWorkload(const CQorTime& month) const = 0;
    virtual const CKwfmWorkload& GetDayWorkload(const CQorTime& day) const = 0;

    const CWorkforceDataContainer& GetDataContainer() const { return m_data; }
    const CStaffingRuntimeInfo& GetRuntimeInfo() const { return m_info; }
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> GetServiceAdjustParams() const { return m_adjust; }

    // Days (by their time value) the month statistics leave out besides
    // those the adjustment marks; the set must outlive the provider.
    void SetExtraInvalidDays(const std::unordered_set<std::int64_t>* days) { m_extraInvalid = days; }

    // The days of [start, end).
    void GetDailyWorkload(const CWfmTimeInterval& interval, CArray<CKwfmWorkload>& out) const;
    // The same, each read on its side of the reference day.
    void GetDailyWorkload(const CWfmTimeInterval& interval, CArray<int, int>& out) const;

    void FillOriginalWorkloadData(const boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>& record) const;
    void FillOriginalWorkloadData(const boost::intrusive_ptr<CKwfmDailyAnalyzeForecastData>& record) const;
    void FillRuntimeWorkloadData(const boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>& record) const;
    // Expected, adjusted (known holidays, campaigns and peaks taken out) and
    // factors of every day of the month.
    void ComputeWeekdayStatistics(const boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>& record) const;
    void ComputeWeekdayStatistics(const boost::intrusive_ptr<CKwfmDailyAnalyzeForecastData>& record) const;
    // The mean of each weekday over the interval, starting at `firstWeekday`.
    void ComputeWeekdayStatistics(const CWfmTimeInterval& interval, CArray<double>& out, int firstWeekday) const;
    // Seven rounded weekday means (Sunday first); total and mean are those
    // of the month the pattern expects.
    boost::intrusive_ptr<CKwfmDaycastStatisticValues> ComputeMonthWeekdaysStatistics(const CQorTime& month) const;
    // Weekday shares over the periods, each period cut at `cut` when it is
    // a valid time. Always 1.
    int ComputeWeekdayFactors(const CArray<CWfmTimeInterval>& periods, CArray<double>& out, const CQorTime& cut) const;
    // Shares of each block of seven days counted from each period's start.
    int ComputeWeekFactors(const CArray<CWfmTimeInterval>& periods, CArray<double>& out) const;

private:
    int Side(const CQorTime& day) const;
    template <class Record, class PerDay>
    void WeekdayPass(Record& record, PerDay perDay) const;

    const CWorkforceDataContainer& m_data;
    const CStaffingRuntimeInfo& m_info;
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> m_adjust;
    const std::unordered_set<std::int64_t>* m_extraInvalid = nullptr;
};

// Over the month records of a daily history analysis: the year is the
// parameter id, the month record holds the days.
class CKwfmDailySrvHistoryDataProvider : public CKwfmDailyWorkloadDataProvider
{
public:
    using ServiceData = CKwfmDaycastAnalyzeServiceData<CKwfmDailyAnalyzeHistoryData>;

    CKwfmDailySrvHistoryDataProvider(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
                                     const boost::intrusive_ptr<ServiceData>& service,
                                     const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);

    static const CKwfmWorkload m_stWorkloadEmpty;

    const CKwfmWorkload& GetMonthWorkload(const CQorTime&) const override { return m_stWorkloadEmpty; }
    const CKwfmWorkload& GetDayWorkload(const CQorTime& day) const override;

private:
    boost::intrusive_ptr<ServiceData> m_service;
};

class CServiceStaffWorkloadData;
class CStaffingProject;

// The days of an interval, start included, end excluded; nothing for an
// invalid or reversed interval.
template <class Visit>
void KwfmForEachDay(const CWfmTimeInterval& interval, Visit visit)
{
    if (!interval.IsValid() || interval.m_end.GetTime() < interval.m_start.GetTime())
        return;
    CQorTime day = interval.m_start;
    while (day.GetTime() < interval.m_end.GetTime()) {
        visit(day);
        try {
            day.AddDays(1);
        } catch (...) {
            return;
        }
    }
}

// Over the service's stored workload record.
class CKwfmDailyWorkProjectProvider : public CKwfmDailyWorkloadDataProvider
{
public:
    // The project's record of the service, or a new empty one.
    CKwfmDailyWorkProjectProvider(const CWorkforceDataContainer& data, const CStaffingProject& project, int service,
                                  const boost::intrusive_ptr<CWfmWorkloadAdjustParamsList>& list);
    // The given record, or a new empty one.
    CKwfmDailyWorkProjectProvider(const CWorkforceDataContainer& data, const CStaffingRuntimeInfo& info,
                                  const boost::intrusive_ptr<CServiceStaffWorkloadData>& record,
                                  const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);
    ~CKwfmDailyWorkProjectProvider() override;

    // Months by local year and month; the empty record where none is stored.
    const CKwfmWorkload& GetMonthWorkload(const CQorTime& month) const override;
    const CKwfmWorkload& GetDayWorkload(const CQorTime& day) const override;

private:
    boost::intrusive_ptr<CServiceStaffWorkloadData> m_record;
};

// Day of a record of the stored workload: the local year, month from 0 and
// day from 0 of a time; FALSE when it has no local form.
BOOL KwfmWorkloadDayParts(const CQorTime& t, int& year, int& month, int& day);
