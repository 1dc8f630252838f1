// The forecast analysis records and statistics buckets: factor rules,
// averages, month and day look-ups, parameter lists, weekday and week
// buckets with the reference day's side and invalid days, shares.
#include <gtest/gtest.h>

#include "staffcalc/forecast/daycastdata.h"
#include "staffcalc/forecast/daycaststats.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using boost::intrusive_ptr;

namespace {

// Daylight-saving cases need a zone that has them.
class DaycastTest : public ::testing::Test
{
protected:
    wfmtest::PinnedZone m_zone{"Europe/Berlin"};
};

CKwfmWorkload Actual(int v)
{
    CKwfmWorkload w;
    w.m_actual = v;
    return w;
}

CKwfmWorkload Predicted(int v)
{
    CKwfmWorkload w;
    w.m_predicted = v;
    return w;
}

TEST_F(DaycastTest, FactorRules)
{
    struct Row {
        CKwfmDaycastFactor got;
        double value;
        int valid;
    } rows[] = {
        {KwfmDifferenceFactor(0, 50), 1.0, 1},   {KwfmDifferenceFactor(60, 50), 0.2, 1},
        {KwfmDifferenceFactor(60, 0), 0.0, 0},   {KwfmRatioFactor(60, 50), 1.2, 1},
        {KwfmRatioFactor(60, 0), 1.0, 0},        {KwfmRatioFactor(-1, 50), 1.0, 1},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(r.got.m_value, r.value, 1e-12);
        EXPECT_EQ(r.got.m_valid, r.valid);
    }
    CKwfmDaycastFactor invalid, a(0.3, 1), b(0.2, 1);
    EXPECT_TRUE(invalid.IsBetterFactor(a));
    EXPECT_TRUE(a.IsBetterFactor(b));
    EXPECT_FALSE(b.IsBetterFactor(CKwfmDaycastFactor(0.2, 1)));
    EXPECT_FALSE(a.IsBetterFactor(invalid));
    EXPECT_EQ(invalid.AddFactor(CKwfmDaycastFactor(5.0, 0)), 0);
    EXPECT_EQ(invalid.m_valid, 0);
    EXPECT_EQ(invalid.AddFactor(a), 1);
    EXPECT_EQ(invalid.AddFactor(b), 1);
    EXPECT_NEAR(invalid.m_value, 0.5, 1e-12);

    CKwfmDaycastStatisticFactors factors;
    factors.Add(CKwfmDaycastFactor(-0.2, 1));
    factors.Add(CKwfmDaycastFactor(0.4, 1));
    factors.Add(CKwfmDaycastFactor(9.0, 0));
    factors.ComputeAverage();
    EXPECT_NEAR(factors.m_mean.m_value, 0.3, 1e-12);
}

TEST_F(DaycastTest, MonthRecordsAveragesAndLookups)
{
    const CQorTime march(2023, 3, 1, 0, 0, 0);
    CKwfmDailyAnalyzeHistoryData month(march, Actual(300));
    for (int v : {100, 0, 200})
        month.m_adjusted.Add(v);
    month.ComputeAverages();
    EXPECT_EQ(month.m_adjusted.m_total, 300);
    EXPECT_DOUBLE_EQ(month.m_adjusted.m_mean, 150.0);
    EXPECT_FALSE(month.m_monthFactor.m_valid);  // no expected total

    CKwfmDailyAnalyzeForecastData forecast(march, Actual(300));
    CKwfmDaycastWorkloadValues reference;
    for (int v : {100, 100})
        reference.Add(Actual(v));
    reference.ComputeAverage();
    for (int v : {110, 0, 50})
        forecast.m_dayWorkloads.Add(Actual(v));
    forecast.ComputeDifferences(reference);
    ASSERT_EQ(forecast.m_dayFactors.GetSize(), 2);
    EXPECT_NEAR(forecast.m_dayFactors[0].m_value, 0.1, 1e-12);
    EXPECT_NEAR(forecast.m_dayFactors[1].m_value, 1.0, 1e-12);  // a zero day counts +1.0
    EXPECT_NEAR(forecast.m_monthFactor.m_value, 160.0 / 200.0 - 1.0, 1e-12);

    CKwfmDaytimeAnalyzeHistoryData daytime(march);
    const CQorTime day(2023, 3, 7, 0, 0, 0);
    daytime.m_days.Add(new CKwfmDayWorkloadValues(day, Actual(5)));
    EXPECT_TRUE(daytime.GetDayData(day));
    EXPECT_FALSE(daytime.GetDayData(CQorTime(2023, 3, 8, 0, 0, 0)));
    EXPECT_FALSE(CKwfmDaytimeAnalyzeHistoryData(CQorTime(2023, 4, 1, 0, 0, 0)).GetDayData(day));

    CKwfmDaycastAnalyzeServiceData<CKwfmDailyAnalyzeHistoryData> service;
    auto param = service.AddParameterData(2023);
    EXPECT_EQ(service.AddParameterData(2023), param);
    auto stored = param->AddMonthData(march, Actual(300));
    EXPECT_EQ(param->AddMonthData(march, Actual(999)), stored);
    EXPECT_EQ(stored->m_monthWorkload.m_actual, 300);
    EXPECT_EQ(param->GetMonthData(3), stored);

    CKwfmDaytimeForecastDayData dayData(day, Actual(5));
    auto own = dayData.AddParamData(-1);
    EXPECT_EQ(dayData.AddParamData(-1), own);
    for (int v : {10, 0, 30})
        own->m_values.Add(v);
    own->m_values.ComputeAverage();
    CKwfmDaycastStatisticValues expected;
    for (int v : {20, 10, 20})
        expected.Add(v);
    expected.ComputeAverage();
    own->ComputeDifferences(expected);
    EXPECT_NEAR(own->m_factors[0].m_value, -0.5, 1e-12);
    EXPECT_NEAR(own->m_dayFactor.m_value, 40.0 / 50.0 - 1.0, 1e-12);
}

TEST_F(DaycastTest, ParameterListsAndMonths)
{
    CKwfmDailyHistoryAnalyzeData daily;
    daily.SetFullInterval(CWfmTimeInterval(CQorTime(2021, 11, 1, 0, 0, 0), CQorTime(2023, 2, 1, 0, 0, 0)));
    const auto& years = daily.GetParametersList();
    ASSERT_EQ(years.GetSize(), 3);
    EXPECT_EQ(years[0].m_id, 2021);
    EXPECT_EQ(years[2].m_text, L"2023");
    CKwfmDailyHistoryAnalyzeData none;
    none.SetFullInterval(CWfmTimeInterval(CQorTime(2021, 11, 1, 0, 0, 0), CQorTime(2021, 11, 1, 0, 0, 0)));
    EXPECT_EQ(none.GetParametersList().GetSize(), 0);

    CKwfmDaytimeHistoryAnalyzeData daytime;
    daytime.SetFullInterval(CWfmTimeInterval(CQorTime(2022, 1, 1, 0, 0, 0), CQorTime(2023, 1, 1, 0, 0, 0)));
    daytime.SetFirstWeekday(1);
    const auto& pairs = daytime.GetParametersList();
    ASSERT_EQ(pairs.GetSize(), 14);
    EXPECT_EQ(pairs[0].m_id, 2022 * 1000 + 2);
    EXPECT_EQ(pairs[1].m_id, 2023 * 1000 + 2);
    EXPECT_EQ(pairs[13].m_id, 2023 * 1000 + 1);
    EXPECT_EQ(daytime.GetParamYear(pairs[5].m_id), 2022 + 1);
    EXPECT_EQ(daytime.GetParamWeekday(pairs[5].m_id), 4);

    CKwfmDailyForecastAnalyzeData forecast;
    EXPECT_EQ(forecast.GetParametersList().GetSize(), 0);
    intrusive_ptr<CWfmDailyForecastParamsList> sets(new CWfmDailyForecastParamsList());
    sets->InitDefault();
    CKwfmDailyForecastAnalyzeData withSets;
    withSets.SetForecastParams(sets);
    ASSERT_EQ(withSets.GetParametersList().GetSize(), 2);
    EXPECT_EQ(withSets.GetParametersList()[1].m_text, L"Last 2 Months Statistics");

    daily.InitializeMonths(CQorTime(2022, 11, 15, 12, 0, 0));
    EXPECT_EQ(daily.GetMonthTime(11), CQorTime(2022, 11, 1, 0, 0, 0));
    EXPECT_EQ(daily.GetMonthTime(10), CQorTime(2023, 10, 1, 0, 0, 0));
    EXPECT_FALSE(CKwfmDailyHistoryAnalyzeData().GetMonthTime(1).IsValid());
}

TEST_F(DaycastTest, BucketsSidesInvalidDaysAndShares)
{
    wfmtest::TestContainer data;
    const CQorTime monday(2023, 3, 6, 0, 0, 0);
    CKwfmDaycastStatisticsArray weekdays(data, CQorTime(2024, 1, 1, 0, 0, 0), 0);
    CArray<CKwfmWorkload> days;
    for (int i = 0; i < 14; ++i)
        days.Add(Actual(i % 7 == 0 ? 10 : -1));
    weekdays.AddWeekdayValues(days, monday, nullptr);
    ASSERT_EQ(weekdays.GetSize(), 7);
    EXPECT_EQ(weekdays[1].m_total, 20);
    EXPECT_EQ(weekdays[1].m_count, 2);
    EXPECT_DOUBLE_EQ(weekdays[1].m_mean, 10.0);
    EXPECT_EQ(weekdays[2].m_count, 0);

    // The reference day itself is read on the forecast side.
    CKwfmWorkload both = Actual(7);
    both.m_predicted = 3;
    CKwfmDaycastStatisticsArray sides(data, monday, 7);
    sides.AddDayValue(both, CQorTime(2023, 3, 5, 0, 0, 0), nullptr);
    sides.AddDayValue(both, monday, nullptr);
    EXPECT_EQ(sides[0].m_total, 7);
    EXPECT_EQ(sides[1].m_total, 3);

    intrusive_ptr<CWfmServiceWorkloadAdjust> adjust(new CWfmServiceWorkloadAdjust(1));
    adjust->AddLocalPeakData(new CWfmForecastLocalPeak(monday, 1));
    CKwfmDaycastStatisticsArray skipped(data, monday, 7);
    skipped.AddDayValue(Predicted(50), monday, adjust);
    EXPECT_EQ(skipped[1].m_count, 0);

    CKwfmDaycastStatisticsArray weeks(data, monday, 0);
    CArray<CKwfmWorkload> month;
    for (int i = 0; i < 30; ++i)
        month.Add(Predicted(1));
    weeks.AddWeekValues(month, monday, nullptr);
    ASSERT_EQ(weeks.GetSize(), 5);
    EXPECT_EQ(weeks[4].m_count, 2);

    CArray<double> shares;
    CKwfmDaycastStatisticsArray means(data, monday, 7);
    means[0].Add(2);
    means[1].Add(2);
    means[2].Add(4);
    means.GetShares(shares, 1);
    EXPECT_DOUBLE_EQ(shares[0], 0.25);
    EXPECT_DOUBLE_EQ(shares[2], 0.5);
    EXPECT_DOUBLE_EQ(shares[6], 0.0);
    CKwfmDaycastStatisticsArray(data, monday, 7).GetShares(shares, 1);
    EXPECT_DOUBLE_EQ(shares[3], 1.0 / 7);
}

TEST_F(DaycastTest, SmoothingWeightsInsideTheArray)
{
    CArray<int, int> in, out;
    for (int v : {0, 10, 20, 10, -1})
        in.Add(v);
    CKwfmDataSmoothing().RunAlgo(in, out);
    ASSERT_EQ(out.GetSize(), 5);
    EXPECT_EQ(out[0], 0);
    // (3*0 + 5*10 + 3*20 + 1*10) / 12 = 10, (1*0 + 3*10 + 5*20 + 3*10 + 1*-1) / 13 = 12.23
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(out[2], 12);
    EXPECT_EQ(out[4], 0);
    CArray<double> din, dout;
    din.Add(4.0);
    CKwfmDataSmoothing().RunAlgo(din, dout);
    EXPECT_DOUBLE_EQ(dout[0], 4.0);
}

}  // namespace
