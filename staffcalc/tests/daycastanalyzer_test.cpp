// The daily analyzer base: occurrence intervals of holidays and campaigns,
// their stretching onto relative days, and the adjustment factors drawn
// from past occurrences.
#include <gtest/gtest.h>

#include "staffcalc/forecast/daycastanalyzer.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/tests/memoryprovider.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;
using stafftest::MemoryProvider;

namespace {

class TestAnalyzer : public CKwfmDailyAnalyzerBase
{
public:
    TestAnalyzer(const CStaffingRuntimeInfo& info, const CWorkforceDataContainer& data,
                 intrusive_ptr<MemoryProvider> provider)
        : CKwfmDailyAnalyzerBase(info, data, nullptr), m_provider(std::move(provider))
    {
    }
    using CKwfmDailyAnalyzerBase::FillCampaignStatIntervals;
    using CKwfmDailyAnalyzerBase::FillHolidayStatIntervals;
    using CKwfmDailyAnalyzerBase::FillIntervalsStatistics;
    using CKwfmDailyAnalyzerBase::IsServiceSelected;

protected:
    intrusive_ptr<CKwfmDailyWorkloadDataProvider> CreateStatisticsDataProvider(int) override { return m_provider; }

private:
    intrusive_ptr<MemoryProvider> m_provider;
};

class DaycastAnalyzerTest : public ::testing::Test
{
protected:
    DaycastAnalyzerTest()
    {
        m_info.SetReferenceTime(CQorTime(2026, 3, 15, 0, 0, 0));
        m_provider = new MemoryProvider(m_data, m_info, intrusive_ptr<CWfmServiceWorkloadAdjust>());
        const int flat[7] = {100, 100, 100, 100, 100, 100, 100};
        m_provider->Fill(CQorTime(2024, 1, 1, 0, 0, 0), CQorTime(2026, 3, 15, 0, 0, 0), flat);
        m_analyzer = new TestAnalyzer(m_info, m_data, m_provider);
        m_analyzer->SetWorkloadAdjustParams(new CWfmWorkloadAdjustParamsList());
    }
    intrusive_ptr<CLegalHoliday> Yearly(int id, const CQorTime& from, const CQorTime& to)
    {
        intrusive_ptr<CLegalHoliday> h(new CLegalHoliday(id));
        h->SetLHType(1);
        h->AddPeriod(CLegalHolidayPeriod(CWfmTimeInterval(from, to)));
        return h;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
    CStaffingRuntimeInfo m_info;
    intrusive_ptr<MemoryProvider> m_provider;
    intrusive_ptr<TestAnalyzer> m_analyzer;
};

TEST_F(DaycastAnalyzerTest, SelectionAndOccurrenceIntervals)
{
    EXPECT_TRUE(m_analyzer->IsServiceSelected(42));
    m_analyzer->SetServicesList({3});
    EXPECT_FALSE(m_analyzer->IsServiceSelected(42));

    // A yearly holiday over New Year starts on 31 December of the year before.
    CArray<CWfmTimeInterval> out;
    m_analyzer->FillHolidayStatIntervals(Yearly(1, CQorTime(2020, 12, 31, 0, 0, 0), CQorTime(2021, 1, 1, 0, 0, 0)),
                                         out, 0, 0);
    ASSERT_EQ(out.GetSize(), 3);  // history years 2024, 2025, 2026
    EXPECT_EQ(out[0].m_start, CQorTime(2023, 12, 31, 0, 0, 0));
    EXPECT_EQ(out[0].m_end, CQorTime(2024, 1, 1, 0, 0, 0));

    // A dated holiday outside the history is left out.
    intrusive_ptr<CLegalHoliday> once(new CLegalHoliday(2));
    once->SetLHType(0);
    once->AddPeriod(CLegalHolidayPeriod(CWfmTimeInterval(CQorTime(2010, 5, 1, 0, 0, 0), CQorTime(2010, 5, 1, 0, 0, 0))));
    m_analyzer->FillHolidayStatIntervals(once, out, 1, 1);
    EXPECT_EQ(out.GetSize(), 0);

    intrusive_ptr<CWfmForecastCampaign> campaign(new CWfmForecastCampaign(1));
    campaign->m_rule.m_type = KWFM_CAMPAIGN_DAYS_EVERY_WEEKDAY;
    campaign->m_rule.m_month = 2;
    campaign->m_rule.m_weekday = 2;  // Mondays of February
    m_analyzer->FillCampaignStatIntervals(campaign, out);
    // Four Mondays in February of every year of the full period.
    const CWfmTimeInterval full = m_info.GetFullPeriod(0);
    EXPECT_EQ(out.GetSize(), 4 * (full.m_end.GetYear() - full.m_start.GetYear() + 1));
    EXPECT_EQ(out[0].m_start, CQorTime(2024, 2, 5, 0, 0, 0));
}

TEST_F(DaycastAnalyzerTest, OccurrencesStretchOntoRelativeDays)
{
    CArray<CWfmTimeInterval> intervals;
    intervals.Add(CWfmTimeInterval(CQorTime(2025, 6, 2, 0, 0, 0), CQorTime(2025, 6, 4, 0, 0, 0)));  // 3 days
    intervals.Add(CWfmTimeInterval(CQorTime(2025, 7, 7, 0, 0, 0), CQorTime(2025, 7, 11, 0, 0, 0)));  // 5 days
    m_provider->SetDay(CQorTime(2025, 6, 3, 0, 0, 0), 300);
    auto stats = m_analyzer->FillIntervalsStatistics(1, intervals);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->m_nMaxDays, 5);
    // Relative day 2 of the 3-day occurrence is its day (int)(3 * 2/5 + 0.5) = 1.
    CKwfmDaycastStatisticsData::Day day;
    ASSERT_TRUE(stats->m_arrIntervals[0]->m_days.Lookup(2, day));
    EXPECT_EQ(day.m_workload.m_actual, 300);
    EXPECT_GT(day.m_expected, 100);
    EXPECT_FALSE(stats->IsFutureCampaign(m_info.GetTimeRefDay()));
}

TEST_F(DaycastAnalyzerTest, HolidayAndCampaignFactorsFromTheirPastOccurrences)
{
    // Christmas at 40 calls where the weekday pattern expects about 100.
    for (int y : {2024, 2025})
        m_provider->SetDay(CQorTime(y, 12, 25, 0, 0, 0), 40);
    intrusive_ptr<CLegalHolidaysArray> holidays(new CLegalHolidaysArray());
    holidays->Add(Yearly(9, CQorTime(2020, 12, 25, 0, 0, 0), CQorTime(2020, 12, 25, 0, 0, 0)));
    m_data.SetLegalHolidays(holidays);
    intrusive_ptr<CWfmForecastHoliday> christmas(new CWfmForecastHoliday(9, 1));
    christmas->m_factors.SetUserFactor(0, 0.3);
    m_analyzer->ComputeHolidayAdjustFactors(1, christmas);
    const double f0 = christmas->m_factors.GetFactor(0).m_predicted;
    EXPECT_GT(f0, 0.38);
    EXPECT_LT(f0, 0.5);
    EXPECT_DOUBLE_EQ(christmas->m_factors.GetFactor(0).m_user, 0.3);

    // A campaign week of doubled calls in the past.
    intrusive_ptr<CWfmForecastCampaign> campaign(new CWfmForecastCampaign(1));
    for (CQorTime d(2025, 9, 8, 0, 0, 0); d.GetTime() <= CQorTime(2025, 9, 12, 0, 0, 0).GetTime(); d.AddDays(1))
        m_provider->SetDay(d, 200);
    campaign->m_intervals.Add(CWfmTimeInterval(CQorTime(2025, 9, 8, 0, 0, 0), CQorTime(2025, 9, 12, 0, 0, 0)));
    m_analyzer->ComputeCampaignAdjustFactors(1, campaign);
    EXPECT_GT(campaign->m_factors.GetFactor(2).m_predicted, 1.5);

    // Without the adjust list nothing is computed.
    TestAnalyzer bare(m_info, m_data, m_provider);
    EXPECT_FALSE(bare.FillCampaignStatistics(1, campaign));
    EXPECT_FALSE(bare.ComputeServiceAdjustFactors(1));
    EXPECT_TRUE(m_analyzer->ComputeServiceAdjustFactors(1));
}

}  // namespace
