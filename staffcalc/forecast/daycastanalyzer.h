#pragma once
// What the forecast analyzers share: the task progress, the container, the
// runtime info and the services selected; and for the daily analyzers the
// statistics of holiday and campaign occurrences and the adjustment
// factors derived from them (per relative day: the mean over the past
// occurrences of actual workload divided by the workload the weekday
// pattern of that month expects).
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qortaskprogress.h"
#include "platform/collections.h"
#include "staffcalc/forecast/daycastdata.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CKwfmDailyWorkloadDataProvider;
class CLegalHoliday;
class CStaffingProject;
class CStaffingRuntimeInfo;
class CWfmAdjustFactorsList;
class CWfmForecastCampaign;
class CWfmForecastHoliday;
class CWfmServiceWorkloadAdjust;
class CWfmWorkloadAdjustParamsList;
class CWorkforceDataContainer;

class CKwfmDaycastStatisticsData : public CReferenceCount
{
public:
    struct Day {
        CKwfmWorkload m_workload;
        int m_expected = 0;
    };
    class Interval : public CReferenceCount
    {
    public:
        explicit Interval(const CWfmTimeInterval& interval) : m_interval(interval), m_days(10) { m_days.InitHashTable(17); }
        CWfmTimeInterval m_interval;
        CMap<int, int, Day, const Day&> m_days;
    };

    // Kept in interval order; an interval ending before it starts is ignored.
    void AddIntervalData(const CWfmTimeInterval& interval);
    // FALSE when any occurrence starts before t.
    BOOL IsFutureCampaign(const CQorTime& t) const;

    CArray<boost::intrusive_ptr<Interval>> m_arrIntervals;
    int m_nMaxDays = 0;
};

class CKwfmDaycastAnalyzerBase : public CReferenceCount
{
public:
    CKwfmDaycastAnalyzerBase(const CStaffingRuntimeInfo& info, const CWorkforceDataContainer& data,
                             const CQorTaskProgressPtr& progress);
    // Over the project's runtime information; the project must outlive the
    // analyzer.
    CKwfmDaycastAnalyzerBase(CStaffingProject& project, const CWorkforceDataContainer& data,
                             const CQorTaskProgressPtr& progress);
    ~CKwfmDaycastAnalyzerBase() override;

    // Empty selects every service.
    void SetServicesList(const std::set<int>& services);

protected:
    BOOL IsServiceSelected(int service) const { return m_setServices.empty() || m_setServices.count(service) > 0; }
    // Announces a service's 100-step task ("\tService: '<name>'...").
    void TaskPrepareService(const wchar_t* task, int service) const;
    void TaskFinished() const
    {
        if (m_progress)
            m_progress->OnTaskFinished();
    }

    CStaffingProject* m_pProject = nullptr;
    const CStaffingRuntimeInfo& m_info;
    const CWorkforceDataContainer& m_data;
    CQorTaskProgressPtr m_progress;
    std::set<int> m_setServices;
};

class CKwfmDailyAnalyzerBase : public CKwfmDaycastAnalyzerBase
{
public:
    using CKwfmDaycastAnalyzerBase::CKwfmDaycastAnalyzerBase;
    ~CKwfmDailyAnalyzerBase() override;

    void SetWorkloadAdjustParams(const boost::intrusive_ptr<CWfmWorkloadAdjustParamsList>& list) { m_pAdjustParams = list; }
    boost::intrusive_ptr<CWfmWorkloadAdjustParamsList> GetWorkloadAdjustParams() const { return m_pAdjustParams; }

    // Null without an adjust list, a service adjustment, the legal holiday
    // or a provider.
    boost::intrusive_ptr<CKwfmDaycastStatisticsData> FillHolidayStatistics(
        int service, const boost::intrusive_ptr<CWfmForecastHoliday>& holiday);
    void ComputeHolidayAdjustFactors(int service, const boost::intrusive_ptr<CWfmForecastHoliday>& holiday);
    boost::intrusive_ptr<CKwfmDaycastStatisticsData> FillCampaignStatistics(
        int service, const boost::intrusive_ptr<CWfmForecastCampaign>& campaign);
    void ComputeCampaignAdjustFactors(int service, const boost::intrusive_ptr<CWfmForecastCampaign>& campaign);
    // Every holiday and campaign of the service; TRUE whenever the service
    // has an adjustment (also when the run was cancelled).
    BOOL ComputeServiceAdjustFactors(int service);

protected:
    virtual boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider> CreateStatisticsDataProvider(int service) = 0;

    BOOL ComputeServiceAdjustFactors(const boost::intrusive_ptr<CWfmServiceWorkloadAdjust>& adjust);
    void FillHolidayStatIntervals(const boost::intrusive_ptr<CLegalHoliday>& holiday, CArray<CWfmTimeInterval>& out,
                                  int before, int after) const;
    void FillCampaignStatIntervals(const boost::intrusive_ptr<CWfmForecastCampaign>& campaign,
                                   CArray<CWfmTimeInterval>& out) const;
    boost::intrusive_ptr<CKwfmDaycastStatisticsData> FillIntervalsStatistics(int service,
                                                                             const CArray<CWfmTimeInterval>& intervals);
    void ComputeIntervalsAdjustFactors(int service, const CArray<CWfmTimeInterval>& intervals,
                                       CWfmAdjustFactorsList& factors);

    boost::intrusive_ptr<CWfmWorkloadAdjustParamsList> m_pAdjustParams;

private:
    boost::intrusive_ptr<CLegalHoliday> LegalHolidayOf(int service, const CWfmForecastHoliday& holiday) const;
};
