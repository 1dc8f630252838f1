// The runtime info's periods and form, the daily workload provider's series
// and statistics, and the four daily forecast algorithms over a provider of
// in-memory history.
#include <gtest/gtest.h>

#include "staffcalc/forecast/dailyforecastalgo.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/tests/testcontainer.h"
#include "staffcalc/tests/memoryprovider.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;
using stafftest::MemoryProvider;

namespace {

class DailyForecastTest : public ::testing::Test
{
protected:
    DailyForecastTest()
    {
        m_info.SetReferenceTime(CQorTime(2026, 3, 15, 10, 30, 0));
        m_provider = new MemoryProvider(m_data, m_info, intrusive_ptr<CWfmServiceWorkloadAdjust>());
    }
    std::vector<int> Forecast(int algorithm, const CQorTime& month, int historyPeriods = 2)
    {
        CWfmDailyForecastParams params(7);
        params.InitDefault();
        params.m_algorithm = algorithm;
        if (historyPeriods == 1)
            params.m_history.m_periods.RemoveAt(0);
        if (algorithm == KWFM_DAYCAST_MONTHLY_TRENDS || algorithm == KWFM_DAYCAST_WEEKDAYS_TRENDS) {
            params.m_history.m_periods.RemoveAll();
            params.m_history.m_periods.Add(CWfmForecastHistoryPeriod(0, 1));
            if (historyPeriods == 2)
                params.m_history.m_periods.Add(CWfmForecastHistoryPeriod(0, 2));
        }
        auto algo = CKwfmDailyForecastAlgoCreator::GetInstance()->CreateAlgo(m_provider, params, m_info, nullptr);
        m_computed = algo->ComputeMonth(month);
        const auto& v = algo->GetDayValues();
        return std::vector<int>(v.GetData(), v.GetData() + v.GetSize());
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
    CStaffingRuntimeInfo m_info;
    intrusive_ptr<MemoryProvider> m_provider;
    int m_computed = 0;
};

TEST_F(DailyForecastTest, RuntimeInfoPeriodsAndForm)
{
    EXPECT_EQ(m_info.GetReferenceTime(), CQorTime(2026, 3, 15, 0, 0, 0));
    EXPECT_EQ(m_info.GetTimeRefMonth(), CQorTime(2026, 3, 1, 0, 0, 0));
    EXPECT_EQ(m_info.GetHistoryPeriod().m_start, CQorTime(2024, 3, 1, 0, 0, 0));
    EXPECT_EQ(m_info.GetHistoryPeriod().m_end, CQorTime(2026, 3, 15, 0, 0, 0));

    m_info.SetMaxWorkingAgentsCount(40);
    const Bytes written = Store([&](CArchive& ar) { m_info.SerializeQor(ar); });
    CStaffingRuntimeInfo back;
    CQorError err;
    Load(written, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(back.GetReferenceTime(), m_info.GetReferenceTime());
    EXPECT_EQ(back.GetMaxWorkingAgentsCount(), 40);

    // Version 0 of the own part leaves the working agents as they were.
    CWfmProjectParams params;
    Bytes v0 = Store([&](CArchive& ar) { params.SerializeQor(ar); });
    const Bytes tail = B().u8(0).time(CQorTime(2025, 1, 1, 0, 0, 0));
    v0.insert(v0.end(), tail.begin(), tail.end());
    CStaffingRuntimeInfo old;
    old.SetMaxWorkingAgentsCount(7);
    Load(v0, [&](CArchive& ar) { err = old.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(old.GetMaxWorkingAgentsCount(), 7);
    EXPECT_EQ(old.GetTimeRefMonth(), CQorTime(2025, 1, 1, 0, 0, 0));

    struct Row {
        int number;
        double percent;
        int total;
        BOOL down;
        int expected;
    } rows[] = {{0, 12.5, 10, TRUE, 1}, {0, 12.5, 10, FALSE, 2}, {4, -1, 10, TRUE, 4},
                {0, 0, 99, FALSE, 0},   {0, 50, -10, FALSE, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(KwfmResolveValue(CWfmNumberPercentValueT<int>(r.number, r.percent), r.total, r.down), r.expected);
}

TEST_F(DailyForecastTest, ProviderSeriesSidesAndCuts)
{
    const CQorTime march(2026, 3, 1, 0, 0, 0), april(2026, 4, 1, 0, 0, 0);
    CArray<CKwfmWorkload> days;
    m_provider->GetDailyWorkload(CWfmTimeInterval(march, march), days);
    EXPECT_EQ(days.GetSize(), 0);
    m_provider->GetDailyWorkload(CWfmTimeInterval(march, april), days);
    EXPECT_EQ(days.GetSize(), 31);

    const int weekdays[7] = {0, 10, 10, 10, 10, 10, 0};
    m_provider->Fill(CQorTime(2026, 1, 1, 0, 0, 0), april, weekdays);
    CArray<CWfmTimeInterval> periods;
    periods.Add(CWfmTimeInterval(CQorTime(2026, 2, 1, 0, 0, 0), april));
    CArray<double> shares;
    m_provider->ComputeWeekdayFactors(periods, shares, march);
    EXPECT_DOUBLE_EQ(shares[0], 0.0);
    EXPECT_DOUBLE_EQ(shares[1], 0.2);
    // A cut before the period leaves nothing: equal shares.
    m_provider->ComputeWeekdayFactors(periods, shares, CQorTime(2026, 1, 1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(shares[0], 1.0 / 7);

    // A peak day's adjusted value is its expected one.
    intrusive_ptr<CWfmServiceWorkloadAdjust> adjust(new CWfmServiceWorkloadAdjust(1));
    adjust->AddLocalPeakData(new CWfmForecastLocalPeak(CQorTime(2026, 2, 3, 0, 0, 0), 1));
    m_provider->SetDay(CQorTime(2026, 2, 3, 0, 0, 0), 90);
    MemoryProvider peaks(m_data, m_info, adjust);
    for (CQorTime d(2026, 2, 1, 0, 0, 0); d.GetTime() < march.GetTime(); d.AddDays(1))
        peaks.SetDay(d, m_provider->GetDayWorkload(d).m_actual);
    intrusive_ptr<CKwfmDailyAnalyzeHistoryData> february(
        new CKwfmDailyAnalyzeHistoryData(CQorTime(2026, 2, 1, 0, 0, 0), CKwfmWorkload()));
    peaks.FillOriginalWorkloadData(february);
    ASSERT_EQ(february->m_adjusted.GetSize(), 28);
    EXPECT_EQ(february->m_adjusted[2], 10);
    EXPECT_NEAR(february->m_dayFactors[2].m_value, 0.0, 1e-12);
    EXPECT_EQ(february->m_expected[0], 0);  // Sundays
}

TEST_F(DailyForecastTest, StatisticsAlgorithms)
{
    const CQorTime april(2026, 4, 1, 0, 0, 0);
    const int flat[7] = {50, 50, 50, 50, 50, 50, 50};
    m_provider->Fill(CQorTime(2024, 1, 1, 0, 0, 0), CQorTime(2026, 3, 15, 0, 0, 0), flat);
    m_provider->SetMonth(april, 3000);
    EXPECT_EQ(Forecast(KWFM_DAYCAST_WEEKDAYS_STATISTICS, april), std::vector<int>(30, 100));
    EXPECT_EQ(m_computed, 1);
    m_provider->SetMonth(april, 0);
    EXPECT_EQ(Forecast(KWFM_DAYCAST_WEEKDAYS_STATISTICS, april), std::vector<int>(30, -1));
    m_provider->SetMonth(april, 3000);
    const auto weekly = Forecast(KWFM_DAYCAST_WEEKLY_STATISTICS, april);
    ASSERT_EQ(weekly.size(), 30u);
    int sum = 0;
    for (int v : weekly)
        sum += v;
    EXPECT_NEAR(sum, 3000, 30);

    // A weekday without history gets no value.
    const int noSundays[7] = {0, 60, 60, 60, 60, 60, 60};
    m_provider->Fill(CQorTime(2024, 1, 1, 0, 0, 0), CQorTime(2026, 3, 15, 0, 0, 0), noSundays);
    const auto values = Forecast(KWFM_DAYCAST_WEEKDAYS_STATISTICS, april);
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(values[4], -1);  // 5 April 2026 is a Sunday
    EXPECT_GT(values[5], 0);
}

TEST_F(DailyForecastTest, TrendAlgorithmsAndTheirPeriodCheck)
{
    const CQorTime april(2026, 4, 1, 0, 0, 0);
    const int flat[7] = {40, 40, 40, 40, 40, 40, 40};
    m_provider->Fill(CQorTime(2024, 1, 1, 0, 0, 0), CQorTime(2026, 3, 15, 0, 0, 0), flat);
    const auto monthly = Forecast(KWFM_DAYCAST_MONTHLY_TRENDS, april);
    ASSERT_EQ(monthly.size(), 30u);
    EXPECT_EQ(monthly.front(), 40);
    EXPECT_EQ(monthly.back(), 40);
    const auto weekdays = Forecast(KWFM_DAYCAST_WEEKDAYS_TRENDS, april);
    ASSERT_EQ(weekdays.size(), 30u);
    EXPECT_EQ(weekdays[10], 40);

    EXPECT_TRUE(Forecast(KWFM_DAYCAST_MONTHLY_TRENDS, april, 1).empty());
    EXPECT_EQ(m_computed, 0);
    EXPECT_FALSE(CKwfmDailyForecastAlgoCreator::GetInstance()->CreateAlgo(nullptr, CWfmDailyForecastParams(),
                                                                          m_info, nullptr));
}

}  // namespace
