#pragma once
// The intraday analysis of a project's workload history: per service, per
// year and weekday, per month, the expected interval profile of the weekday
// and the interval workloads of each of its days. It detects nothing; it
// fills, refreshes, writes the user's interval corrections back into the
// project and removes them.
#include <boost/intrusive_ptr.hpp>

#include "staffcalc/forecast/daycastanalyzer.h"

class CServiceStaffWorkloadData;

class CKwfmDaytimeHistoryAnalyzer : public CKwfmDaycastAnalyzerBase
{
public:
    using ServiceData = CKwfmDaycastAnalyzeServiceData<CKwfmDaytimeAnalyzeHistoryData>;

    CKwfmDaytimeHistoryAnalyzer(CStaffingProject& project, const CWorkforceDataContainer& data,
                                const CQorTaskProgressPtr& progress);
    ~CKwfmDaytimeHistoryAnalyzer() override;

    // Every service of the project's workload collection (the selection is
    // not consulted); null without a collection or when a service has no
    // workload record.
    boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData> AnalyzeWorkloadHistory();
    // The profile of the month record holding the day, from its day values.
    void UpdateDayWorkloadData(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data, int service,
                               const CQorTime& day);
    // Interval user forecast values that differ from the project's are
    // stored into the project.
    void SaveWorkloadHistory(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data);
    // Every interval of the service loses its user actual value; every month
    // record is refreshed. TRUE when any interval changed.
    BOOL RemoveUserWorkload(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data, int service);

protected:
    BOOL AnalyzeServiceHistory(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data, int service);
    void SaveServiceWorkloadHistory(const boost::intrusive_ptr<CServiceStaffWorkloadData>& record,
                                    const boost::intrusive_ptr<ServiceData>& service, int id);
};
