// The intraday side of the forecast: interval profiles and shares of a
// weekday over stored history, the daytime forecast spreading a day by them
// (with its shares kept across days of one weekday), and the intraday
// history analysis with its user corrections written back and removed.
#include <gtest/gtest.h>

#include "staffcalc/forecast/daycaststats.h"
#include "staffcalc/forecast/daytimeanalyzer.h"
#include "staffcalc/forecast/daytimeforecastalgo.h"
#include "staffcalc/forecast/daytimeprovider.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

constexpr int kService = 5;
constexpr int kMonday = 2;

// Three eight-hour intervals a day. February 2024 holds actual interval
// workloads on Mondays (100, 200, 100) and Tuesdays (0, 0, 0); March has a
// predicted day total of 480 on Mondays and nothing on Tuesdays. The
// reference is 1 March.
class DaytimeTest : public ::testing::Test
{
protected:
    DaytimeTest()
    {
        m_info.SetDaytimeIntervalLengthIn(480);
        m_info.SetReferenceTime(CQorTime(2024, 3, 1, 0, 0, 0));
        intrusive_ptr<CWfmServiceGroupParamsList> services(new CWfmServiceGroupParamsList());
        m_params = services->CreateServiceParameters(1, kService);
        m_params->GetForecastParamsIn().m_smoothStatistics = 0;
        m_data.SetServiceParameters(services);

        m_record = new CServiceStaffWorkloadData();
        for (int day = 0; day < 29; ++day) {
            const CQorTime t = KwfmWorkloadDayTime(2024, 1, day);
            if (t.GetDayOfWeek() == kMonday) {
                const int values[3] = {100, 200, 100};
                for (int i = 0; i < 3; ++i)
                    m_record->SetActualWorkloadDaytime(2024, 1, day, i, values[i]);
                m_record->SetActualWorkloadDay(2024, 1, day, 400);
            } else if (t.GetDayOfWeek() == kMonday + 1) {
                for (int i = 0; i < 3; ++i)
                    m_record->SetActualWorkloadDaytime(2024, 1, day, i, 0);
            }
        }
        for (int day = 0; day < 31; ++day)
            if (KwfmWorkloadDayTime(2024, 2, day).GetDayOfWeek() == kMonday)
                m_record->SetPredictedWorkloadDay(2024, 2, day, 480);
    }
    intrusive_ptr<CKwfmDaytimeWorkloadDataProvider> Provider()
    {
        return new CKwfmDaytimeWorkloadDataProvider(m_data, m_info, m_record, kService);
    }
    static CArray<CWfmTimeInterval>& February()
    {
        static CArray<CWfmTimeInterval> periods;
        periods.RemoveAll();
        periods.Add(CWfmTimeInterval(CQorTime(2024, 2, 1, 0, 0, 0), CQorTime(2024, 3, 1, 0, 0, 0)));
        return periods;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
    CStaffingRuntimeInfo m_info;
    intrusive_ptr<CWfmServiceGroupParams> m_params;
    intrusive_ptr<CServiceStaffWorkloadData> m_record;
};

TEST_F(DaytimeTest, SharesOfAWeekdayFollowWorkingPeriodsAndSmoothing)
{
    CArray<double> shares;
    ASSERT_EQ(Provider()->GetNumberIntervals(), 3);
    ASSERT_EQ(Provider()->ComputeDaytimeFactors(February(), kMonday, shares), 1);
    ASSERT_EQ(shares.GetSize(), 3);
    EXPECT_DOUBLE_EQ(shares[0], 0.25);
    EXPECT_DOUBLE_EQ(shares[1], 0.5);
    EXPECT_DOUBLE_EQ(shares[2], 0.25);

    // A weekday without any positive interval has no shares.
    EXPECT_EQ(Provider()->ComputeDaytimeFactors(February(), kMonday + 1, shares), 0);

    // The last interval outside the working periods reads as empty.
    m_params->GetForecastParamsIn().m_periods.GetDefault().RemoveAll();
    m_params->GetForecastParamsIn().m_periods.GetDefault().Add(CWfmServiceWorkingPeriods::CWfmWorkingInterval(0, 959));
    EXPECT_TRUE(Provider()->GetDaytimeWorkload(CQorTime(2024, 2, 5, 0, 0, 0), 2).IsEmpty());
    ASSERT_EQ(Provider()->ComputeDaytimeFactors(February(), kMonday, shares), 1);
    EXPECT_NEAR(shares[0], 1.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(shares[2], 0.0);

    // The profile is the plain rounded means without smoothing, the
    // smoothed ones with it.
    m_params->GetForecastParamsIn().m_periods.InitDefault();
    auto plain = Provider()->ComputeDaytimeStatistics(February()[0], kMonday);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->GetSize(), 3);
    EXPECT_EQ((*plain)[1], 200);
    EXPECT_EQ(plain->m_total, 400);
    m_params->GetForecastParamsIn().m_smoothStatistics = 1;
    auto smoothed = Provider()->ComputeDaytimeStatistics(February()[0], kMonday);
    CArray<int, int> expected;
    CKwfmDataSmoothing().RunAlgo(*plain, expected);
    ASSERT_EQ(smoothed->GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*smoothed)[i], expected[i]);
    EXPECT_NE((*smoothed)[1], 200);
}

TEST_F(DaytimeTest, ForecastSpreadsEachDayByItsWeekdayShares)
{
    CWfmDaytimeForecastParams params(7);
    params.m_name = L"Last month";
    params.m_history.m_periods.Add(CWfmForecastHistoryPeriod(1, 1));
    EXPECT_FALSE(CKwfmDaytimeForecastAlgoCreator::GetInstance()->CreateAlgo(nullptr, params, m_info, nullptr));
    auto algo = CKwfmDaytimeForecastAlgoCreator::GetInstance()->CreateAlgo(Provider(), params, m_info, nullptr);
    ASSERT_TRUE(algo);

    ASSERT_EQ(algo->ComputeMonth(CQorTime(2024, 3, 1, 0, 0, 0)), 1);
    EXPECT_EQ(algo->GetDays().GetSize(), 31);
    // Sundays come first.
    EXPECT_EQ(algo->GetDays()[0]->m_day.GetDayOfWeek(), 1);
    // One statistics run per weekday: the Mondays share theirs.
    EXPECT_EQ(algo->GetSharesComputations(), 7);

    const auto& monday = algo->GetDayValues(CQorTime(2024, 3, 4, 0, 0, 0));
    ASSERT_EQ(monday.GetSize(), 3);
    EXPECT_EQ(monday[0], 120);
    EXPECT_EQ(monday[1], 240);
    EXPECT_EQ(monday[2], 120);
    // A day without a total (-1) gives 0 in every interval it has shares for.
    const auto& sunday = algo->GetDayValues(CQorTime(2024, 3, 3, 0, 0, 0));
    for (INT_PTR i = 0; i < sunday.GetSize(); ++i)
        EXPECT_EQ(sunday[i], 0);
    EXPECT_EQ(algo->GetDayValues(CQorTime(2024, 4, 1, 0, 0, 0)).GetSize(), 0);
}

TEST_F(DaytimeTest, HistoryAnalysisWritesBackAndRemovesUserValues)
{
    CStaffingProject project(m_info);
    intrusive_ptr<CStaffingDataWorkload> workload(new CStaffingDataWorkload());
    project.SetStaffingData(workload);
    CKwfmDaytimeHistoryAnalyzer analyzer(project, m_data, nullptr);
    // Without a workload collection there is nothing to analyse.
    project.UnloadData();
    EXPECT_FALSE(analyzer.AnalyzeWorkloadHistory());
    project.SetStaffingData(workload);
    workload->AddData(kService, m_record);

    auto data = analyzer.AnalyzeWorkloadHistory();
    ASSERT_TRUE(data);
    auto service = data->GetServiceData(kService);
    ASSERT_TRUE(service);
    auto february = service->GetParameterData(data->GetParamID(2024, kMonday))->GetMonthData(2);
    ASSERT_TRUE(february);
    ASSERT_EQ(february->m_days.GetSize(), 4);  // 5, 12, 19 and 26 February
    ASSERT_EQ(february->m_expected.GetSize(), 3);
    EXPECT_EQ(february->m_expected[0], 100);

    // A month whose first day lies before the analysed period has no record.
    const CQorTime first = data->GetFullInterval().m_start;
    CQorTime before = first;
    before.AddMonths(-1);
    auto early = service->GetParameterData(data->GetParamID(before.GetYear(), kMonday));
    EXPECT_TRUE(!early || !early->GetMonthData(before.GetMonth()));

    EXPECT_FALSE(analyzer.RemoveUserWorkload(data, kService));

    // A corrected history interval changes the profile and is written back
    // as the day's user actual value.
    const CQorTime fifth(2024, 2, 5, 0, 0, 0);
    auto day = february->GetDayData(fifth);
    ASSERT_TRUE(day);
    day->ElementAt(0).SetUserValue(40, TRUE);
    analyzer.UpdateDayWorkloadData(data, kService, fifth);
    EXPECT_EQ(february->m_expected[0], 85);
    analyzer.SaveWorkloadHistory(data);
    EXPECT_EQ(m_record->GetWorkloadDaytime(2024, 1, 4, 0).m_userActual, 40);
    EXPECT_TRUE(m_record->IsModified());

    EXPECT_TRUE(analyzer.RemoveUserWorkload(data, kService));
    EXPECT_EQ(february->m_expected[0], 100);
    analyzer.UpdateDayWorkloadData(data, kService, GetINVALID_TIME());  // ignored
}

}  // namespace
