// The daily history analysis over a seeded two-year series: it must find
// the injected holiday effect (with the depressed day before it), the
// recurring campaign (a day rule covering both years), and the single local peak, and
// nothing on ordinary days; updates only refresh, user corrections go back
// into the project and come out again, cancellation stops the run.
#include <gtest/gtest.h>

#include <cstdint>

#include "staffcalc/forecast/dailyanalyzer.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/container/wfmforecastdays.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

constexpr int kService = 3;
constexpr int kChristmas = 11;

// Deterministic noise in [-0.03, 0.03].
class Noise
{
public:
    double Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(m_state >> 33) / static_cast<double>(1ULL << 31) - 0.5) * 0.06;
    }

private:
    std::uint64_t m_state = 20240315;
};

// Weekdays 1000, Saturdays 400, Sundays 200, from March 2022 (actual) to
// June 2024 (predicted from the reference day, 15 March 2024 on). Injected:
// Christmas at 10% with the day before at 60% (the days around at +10%),
// 10 to 16 October at +40% in 2022 and 2023, and 17 May 2023 at +60%.
double Injected(const CQorTime& d)
{
    const int m = d.GetMonth(), day = d.GetDay();
    if (m == 12 && day == 25)
        return 0.1;
    if (m == 12 && day == 24)
        return 0.6;
    if (m == 12 && (day == 23 || day == 26))
        return 1.1;
    if (m == 10 && day >= 10 && day <= 16 && d.GetYear() < 2024)
        return 1.4;
    if (d.GetYear() == 2023 && m == 5 && day == 17)
        return 1.6;
    return 0.0;
}

class DailyAnalyzerTest : public ::testing::Test
{
protected:
    DailyAnalyzerTest() : m_project(m_info)
    {
        m_info.SetReferenceTime(CQorTime(2024, 3, 15, 0, 0, 0));
        intrusive_ptr<CLegalHolidaysArray> holidays(new CLegalHolidaysArray());
        intrusive_ptr<CLegalHoliday> christmas(new CLegalHoliday(kChristmas));
        christmas->SetLHType(1);
        christmas->SetIsEnabled(TRUE);
        christmas->AddPeriod(CLegalHolidayPeriod(
            CWfmTimeInterval(CQorTime(2020, 12, 25, 0, 0, 0), CQorTime(2020, 12, 25, 0, 0, 0))));
        holidays->Add(christmas);
        m_data.SetLegalHolidays(holidays);

        m_record = new CServiceStaffWorkloadData();
        Noise noise;
        const int base[7] = {200, 1000, 1000, 1000, 1000, 1000, 400};
        for (CQorTime d(2022, 3, 1, 0, 0, 0); d.GetTime() < CQorTime(2024, 7, 1, 0, 0, 0).GetTime(); d.AddDays(1)) {
            const double factor = Injected(d);
            const double scale = factor != 0.0 ? factor : 1.0 + noise.Next();
            const int v = static_cast<int>(base[d.GetDayOfWeek() - 1] * scale + 0.5);
            const int y = d.GetYear(), m = d.GetMonth() - 1, day = d.GetDay() - 1;
            m_record->SetPredictedWorkloadDay(y, m, day, v);
            if (d.GetTime() < m_info.GetTimeRefDay().GetTime())
                m_record->SetActualWorkloadDay(y, m, day, v);
        }
        m_workload = new CStaffingDataWorkload();
        m_workload->AddData(kService, m_record);
        m_project.SetStaffingData(m_workload);
        m_adjust = new CWfmWorkloadAdjustParamsList();
    }
    intrusive_ptr<CKwfmDailyHistoryAnalyzer> Analyzer(const CQorTaskProgressPtr& progress = nullptr)
    {
        intrusive_ptr<CKwfmDailyHistoryAnalyzer> a(new CKwfmDailyHistoryAnalyzer(m_project, m_data, progress));
        a->SetWorkloadAdjustParams(m_adjust);
        return a;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
    CStaffingRuntimeInfo m_info;
    CStaffingProject m_project;
    intrusive_ptr<CServiceStaffWorkloadData> m_record;
    intrusive_ptr<CStaffingDataWorkload> m_workload;
    intrusive_ptr<CWfmWorkloadAdjustParamsList> m_adjust;
};

TEST_F(DailyAnalyzerTest, FindsInjectedHolidayCampaignAndPeak)
{
    auto data = Analyzer()->AnalyzeWorkloadHistory(FALSE);
    ASSERT_TRUE(data);
    auto adjust = m_adjust->GetServiceParams(kService);
    ASSERT_TRUE(adjust);

    ASSERT_EQ(adjust->GetHolidaysData().GetSize(), 1);
    const auto& holiday = adjust->GetHolidaysData()[0];
    EXPECT_EQ(holiday->m_legalHoliday, kChristmas);
    EXPECT_EQ(holiday->m_creator, 0);
    EXPECT_EQ(holiday->GetDaysBefore(), 1);
    EXPECT_EQ(holiday->m_daysAfter, 0);

    ASSERT_EQ(adjust->GetCampaignsData().GetSize(), 1);
    const auto& campaign = adjust->GetCampaignsData()[0];
    EXPECT_EQ(campaign->m_creator, 0);
    // A recurring day rule in October (the best fit may be the day of the
    // month or the second Monday, widened by a day or two) whose occurrences
    // cover the injected days of both years.
    EXPECT_NE(campaign->m_rule.m_type, KWFM_CAMPAIGN_DAYS_NONE);
    EXPECT_EQ(campaign->m_rule.m_month, 10);
    EXPECT_GE(campaign->m_rule.m_days, 7);
    EXPECT_LE(campaign->m_rule.m_days, 11);
    for (int year : {2022, 2023})
        for (int day = 10; day <= 16; ++day)
            EXPECT_TRUE(campaign->m_rule.IsTimeInInterval(CQorTime(year, 10, day, 12, 0, 0))) << year << "-10-" << day;
    // Factors were computed for it: its days run well above 1.
    ASSERT_FALSE(campaign->m_factors.GetFactors().empty());
    EXPECT_GT(campaign->m_factors.GetFactor(campaign->m_rule.m_days / 2).GetFactor(), 1.2);

    const auto& peaks = adjust->GetLocalPeaksData();
    ASSERT_EQ(peaks.GetCount(), 1);
    EXPECT_EQ(peaks.GetAt(0)->m_time, CQorTime(2023, 5, 17, 0, 0, 0));

    // The refreshed months expect ordinary values on the special days.
    auto october = data->GetServiceData(kService)->GetParameterData(2022)->GetMonthData(10);
    ASSERT_TRUE(october);
    EXPECT_NEAR(october->m_expected[9], 1000, 40);  // Monday 10 October 2022
}

TEST_F(DailyAnalyzerTest, UpdatesAndUnselectedServicesDetectNothing)
{
    auto analyzer = Analyzer();
    analyzer->SetServicesList({kService + 1});
    auto data = analyzer->AnalyzeWorkloadHistory(FALSE);
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->GetServiceData(kService));
    auto adjust = m_adjust->GetServiceParams(kService);
    ASSERT_TRUE(adjust);
    EXPECT_EQ(adjust->GetHolidaysData().GetSize(), 0);
    EXPECT_EQ(adjust->GetCampaignsData().GetSize(), 0);

    data = Analyzer()->AnalyzeWorkloadHistory(TRUE);
    ASSERT_TRUE(data);
    EXPECT_EQ(adjust->GetLocalPeaksData().GetCount(), 0);

    // No workload collection, no adjust list, a missing holiday list: null.
    m_project.UnloadData();
    EXPECT_FALSE(Analyzer()->AnalyzeWorkloadHistory(FALSE));
    m_project.SetStaffingData(m_workload);
    auto bare = intrusive_ptr<CKwfmDailyHistoryAnalyzer>(new CKwfmDailyHistoryAnalyzer(m_project, m_data, nullptr));
    EXPECT_FALSE(bare->AnalyzeWorkloadHistory(FALSE));
    m_data.SetLegalHolidays(nullptr);
    EXPECT_FALSE(Analyzer()->AnalyzeWorkloadHistory(FALSE));
}

TEST_F(DailyAnalyzerTest, UserCorrectionsGoBackAndComeOut)
{
    auto analyzer = Analyzer();
    auto data = analyzer->AnalyzeWorkloadHistory(TRUE);
    ASSERT_TRUE(data);
    EXPECT_FALSE(analyzer->RemoveUserWorkload(data, kService));

    // A history day (5 January 2024) and a forecast day (20 March 2024).
    auto january = data->GetServiceData(kService)->GetParameterData(2024)->GetMonthData(1);
    auto march = data->GetServiceData(kService)->GetParameterData(2024)->GetMonthData(3);
    ASSERT_TRUE(january && march);
    january->m_dayWorkloads[4].SetUserValue(777, TRUE);
    march->m_dayWorkloads[19].SetUserValue(888, FALSE);
    m_record->ResetModified();
    analyzer->SaveWorkloadHistory(data);
    EXPECT_EQ(m_record->GetWorkloadDay(2024, 0, 4).m_userActual, 777);
    EXPECT_EQ(m_record->GetWorkloadDay(2024, 2, 19).m_userForecast, 888);
    EXPECT_TRUE(m_record->IsModified());

    EXPECT_TRUE(analyzer->RemoveUserWorkload(data, kService));
    EXPECT_EQ(january->m_dayWorkloads[4].m_userActual, -1);
    EXPECT_EQ(march->m_dayWorkloads[19].m_userForecast, -1);
}

TEST_F(DailyAnalyzerTest, CancellationStopsTheRun)
{
    CQorTaskProgressPtr progress(new CQorTaskProgress());
    progress->SetCancelTasks(1);
    EXPECT_FALSE(Analyzer(progress)->AnalyzeWorkloadHistory(FALSE));
}

TEST(CampaignMatchTest, DayPatternsAndMatchTypes)
{
    PinnedZone zone("Europe/Berlin");
    // Tuesday 10 October 2023: the second Tuesday from the start, the
    // fourth from the end (31 October is the last Tuesday).
    int weekday = 0, fromStart = 0, fromEnd = 0, days = 0;
    const CWfmTimeInterval tuesday(CQorTime(2023, 10, 10, 0, 0, 0), CQorTime(2023, 10, 16, 0, 0, 0));
    CWfmDaycastAnalyzeMatchData::ComputeDayPattern(tuesday, weekday, fromStart, fromEnd, days);
    EXPECT_EQ(weekday, 3);
    EXPECT_EQ(fromStart, 1);
    EXPECT_EQ(fromEnd, 3);
    EXPECT_EQ(days, 7);

    const struct {
        CQorTime start;
        int days;
        BOOL match;
        int type;
    } rows[] = {
        {CQorTime(2022, 10, 10, 0, 0, 0), 7, TRUE, KWFM_CAMPAIGN_DAYS_DATE},        // same day of month
        {CQorTime(2022, 10, 11, 0, 0, 0), 7, TRUE, KWFM_CAMPAIGN_DAYS_NTH_WEEKDAY},  // second Tuesday
        {CQorTime(2025, 10, 7, 0, 0, 0), 7, TRUE, KWFM_CAMPAIGN_DAYS_NTH_LAST_WEEKDAY},  // fourth from the end
        {CQorTime(2022, 10, 10, 0, 0, 0), 6, FALSE, -1},  // other length
        {CQorTime(2022, 10, 12, 0, 0, 0), 7, FALSE, -1},  // a Wednesday
    };
    for (const auto& row : rows) {
        CWfmDaycastAnalyzeMatchData match;
        match.InitFromInterval(tuesday);
        CQorTime end = row.start;
        end.AddDays(row.days - 1);
        EXPECT_EQ(match.MatchInterval(CWfmTimeInterval(row.start, end)), row.match) << row.start.GetDay();
        EXPECT_EQ(match.m_nMatchType, row.type);
    }

    // The first fit fixes the type; a later interval must fit the same way.
    CWfmDaycastAnalyzeMatchData match;
    match.InitFromInterval(tuesday);
    ASSERT_TRUE(match.MatchInterval(CWfmTimeInterval(CQorTime(2022, 10, 10, 0, 0, 0), CQorTime(2022, 10, 16, 0, 0, 0))));
    EXPECT_FALSE(
        match.MatchInterval(CWfmTimeInterval(CQorTime(2022, 10, 11, 0, 0, 0), CQorTime(2022, 10, 17, 0, 0, 0))));
}

}  // namespace
