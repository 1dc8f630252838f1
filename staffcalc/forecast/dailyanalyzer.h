#pragma once
// The daily history analysis of a staffing project: per service the month
// records of its daily workload and, for the selected services, the days
// that do not behave like ordinary days, recorded in the service's workload
// adjustment: how far holiday effects reach before and after each legal
// holiday, campaigns (runs of at least four days around a day well above
// expectation, matched across years into recurring day rules where they
// fit) and single local peaks. Factors of every holiday and campaign follow,
// and the month records are refreshed without the special days.
#include <cstdint>
#include <map>
#include <unordered_set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/bool3.h"
#include "platform/collections.h"
#include "staffcalc/forecast/daycastanalyzer.h"
#include "wfmmodel/container/wfmworkloadadjust.h"

class CServiceStaffWorkloadData;

// The campaign intervals found in one month of one year.
class CWfmDaycastIntervalCampaigns : public CWfmTimeIntervalArray
{
public:
    explicit CWfmDaycastIntervalCampaigns(const boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>& month)
        : m_pMonthData(month)
    {
    }
    boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData> m_pMonthData;
};

// A candidate recurring campaign: the day pattern of its reference interval
// and how well the matched intervals fit (lower is better).
class CWfmDaycastAnalyzeMatchData
{
public:
    CWfmDaycastAnalyzeMatchData();

    void InitFromInterval(const CWfmTimeInterval& interval);
    // The widened interval fits the pattern; the first fit fixes the type.
    BOOL MatchInterval(const CWfmTimeInterval& interval);
    // Weekday (1 = Sunday), its occurrence from the start and from the end
    // of the month (from 0), and the days of an interval.
    static void ComputeDayPattern(const CWfmTimeInterval& interval, int& weekday, int& fromStart, int& fromEnd,
                                  int& days);
    // `other` valid and this one invalid or worse.
    BOOL IsWorseThan(const CWfmDaycastAnalyzeMatchData& other) const { return m_factor.IsBetterFactor(other.m_factor); }

    CKwfmDaycastFactor m_factor;
    CQorTime m_timeStart;
    int m_nWeekday = -1;
    int m_nWeekFromStart = -1;
    int m_nWeekFromEnd = -1;
    int m_nDays = 0;
    int m_nMatchType = -1;
    BOOL m_bValid = FALSE;
};

class CKwfmDailyHistoryAnalyzer : public CKwfmDailyAnalyzerBase
{
public:
    using ServiceData = CKwfmDaycastAnalyzeServiceData<CKwfmDailyAnalyzeHistoryData>;
    using YearData = CKwfmDaycastAnalyzeParameterData<CKwfmDailyAnalyzeHistoryData>;
    using MonthPtr = boost::intrusive_ptr<CKwfmDailyAnalyzeHistoryData>;

    // Widened interval combinations the campaign matching tries for one
    // calendar month, at most (each match tries 9^years of them): the best
    // match found within the budget is taken, the rest of the month's
    // intervals become one-time campaigns.
    static constexpr long long kMaxCampaignSteps = 1000000;

    CKwfmDailyHistoryAnalyzer(CStaffingProject& project, const CWorkforceDataContainer& data,
                              const CQorTaskProgressPtr& progress);
    CKwfmDailyHistoryAnalyzer(const CKwfmDailyHistoryAnalyzer& o);
    ~CKwfmDailyHistoryAnalyzer() override;

    void SetHistoryData(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data) { m_pHistoryData = data; }
    // Null without a workload collection, or when a selected service's
    // analysis failed or was cancelled.
    boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData> AnalyzeWorkloadHistory(int bUpdateOnly);
    // Month 1..12 of every year of the service, every month below 1.
    void UpdateMonthWorkloadData(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data, int service,
                                 int month);
    // Day user forecast values that differ from the project's are stored.
    void SaveWorkloadHistory(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data);
    // TRUE when any day lost a user value (then every month is refreshed).
    BOOL RemoveUserWorkload(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data, int service);

protected:
    BOOL AnalyzeServiceHistory(const boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData>& data, int bUpdateOnly);
    void FillActualServiceData(int year, const boost::intrusive_ptr<YearData>& yearData,
                               const CWfmTimeInterval& interval);
    BOOL AnalyzeService();

    BOOL AnalyzeServiceHolidays();
    void AnalyzeServiceHoliday(const boost::intrusive_ptr<CLegalHoliday>& holiday);
    void AnalyzeHolidayIntervals(const CArray<CWfmTimeInterval>& intervals, int holiday);
    // FALSE for an invalid day or one at or above expectation, TRUE below
    // it, undetermined without a valid factor.
    BOOL3 AnalyzeHolidayExtraDay(const CQorTime& day);

    BOOL AnalyzeServiceLocalPeaks();
    int AnalyzeGetLocalPeakIndex(const MonthPtr& month, const CArray<int, int>& found);
    void AnalyzeIntervalLocalPeaks(const MonthPtr& month);

    BOOL AnalyzeServiceCampaigns();
    void AnalyzeDetectIntervalCampaigns(const boost::intrusive_ptr<CWfmDaycastIntervalCampaigns>& campaigns,
                                        CArray<CQorTime>& detected);
    int AnalyzeGetCampaignPeakIndex(const MonthPtr& month, const CArray<CQorTime>& detected);
    // Years in ascending order.
    BOOL MergeCampaignIntervals(std::map<int, boost::intrusive_ptr<CWfmDaycastIntervalCampaigns>>& years);
    void MatchCampaignIntervals(const CArray<CWfmTimeInterval>& intervals, CWfmDaycastAnalyzeMatchData& match);
    CKwfmDaycastFactor ComputeMatchCampaignFactor(const CWfmTimeInterval& interval, int before, int after);
    void CreateCampaignData(const CWfmDaycastAnalyzeMatchData& match);
    BOOL IsCampaignDaysWithoutWorkload(const MonthPtr& month, const CWfmDaycastAnalyzeMatchData& match) const;

    void SaveServiceWorkloadHistory(const boost::intrusive_ptr<CServiceStaffWorkloadData>& record);
    void UpdateMonthWorkloadData(int month);
    void UpdateWorkloadData(const CArray<CQorTime>& days);
    void UpdateWorkloadData(const CQorTime& day);
    void UpdateWorkloadData(const MonthPtr& month);
    MonthPtr GetMonthData(const CQorTime& day) const;
    void AddTmpInvalidDay(const CQorTime& day) { m_mapTmpInvalidDays.insert(day.GetTime()); }
    void RemoveTmpInvalidDay(const CQorTime& day) { m_mapTmpInvalidDays.erase(day.GetTime()); }
    BOOL IsDayInvalid(const CQorTime& day) const;

    boost::intrusive_ptr<CKwfmDailyWorkloadDataProvider> CreateStatisticsDataProvider(int service) override;

    // Years of the service data in ascending order.
    void GetYears(CArray<int, int>& years) const;
    // Every month record of the service data: (year, month 1..12, record).
    template <class Visit>
    void ForEachMonth(Visit visit) const;
    BOOL StepIt(const wchar_t* text, int steps);
    BOOL SetStep(int step);

    std::unordered_set<std::int64_t> m_mapTmpInvalidDays;
    boost::intrusive_ptr<CKwfmDailyHistoryAnalyzeData> m_pHistoryData;
    int m_nServiceID = -1;
    boost::intrusive_ptr<ServiceData> m_pServiceData;
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> m_pServiceAdjust;
    long long m_campaignBudget = kMaxCampaignSteps;
};

// The days of a sorted array of days, with `day` inserted in order once.
void KwfmInsertSortedDay(CArray<CQorTime>& days, const CQorTime& day);
