// Forecast history periods, workload figures, factors and parameter ids:
// the layered setters, four-decimal comparison, the past periods around a
// day (TZ pinned) and the archive forms built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmforecastvalues.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmForecastValuesTest, HistoryPeriods)
{
    PinnedZone zone("Europe/Berlin");
    const CQorTime may15 = T(2026, 5, 15, 10);  // a Friday
    const CWfmForecastHistoryPeriod year(0, 1);
    EXPECT_EQ(year.GetHistoryPeriodDaily(may15, 0, 0), CWfmTimeInterval(T(2025, 5, 15, 10), T(2025, 6, 15, 10)));
    EXPECT_EQ(year.GetHistoryPeriodDaily(may15, 1, 0), CWfmTimeInterval(T(2025, 5, 15, 10), T(2025, 6, 15, 10)));
    // 15 May 2025 is a Thursday: back to Friday 9 May.
    EXPECT_EQ(year.GetHistoryPeriodDaily(may15, 0, 1), CWfmTimeInterval(T(2025, 5, 9, 10), T(2025, 6, 9, 10)));
    const CQorTime feb10 = T(2026, 2, 10, 10);
    EXPECT_EQ(year.GetHistoryPeriodDaily(feb10, 1, 0), CWfmTimeInterval(T(2025, 2, 10, 10), T(2025, 3, 10, 10)));
    const CWfmForecastHistoryPeriod twoMonths(1, 2);
    EXPECT_EQ(twoMonths.GetHistoryPeriodDaytime(T(2026, 3, 15, 9), 1), CWfmTimeInterval(T(2026, 1, 1), T(2026, 2, 1)));
    const CWfmForecastHistoryPeriod week(2, 1);
    // Across the spring change: the week before Monday 30 March.
    EXPECT_EQ(week.GetHistoryPeriodDaytime(T(2026, 4, 1, 12), 1), CWfmTimeInterval(T(2026, 3, 23), T(2026, 3, 30)));
    EXPECT_EQ(week.GetHistoryPeriodDaily(T(2026, 4, 1, 12), 0, 0).m_start, T(2026, 3, 25, 12));
    const CWfmForecastHistoryPeriod none(0, 0);
    EXPECT_FALSE(none.GetHistoryPeriodDaily(may15, 0, 0).IsValid());

    CWfmForecastHistoryParams list;
    list.m_periods.Add(year);
    list.m_periods.Add(none);
    CArray<CWfmTimeInterval> out;
    out.Add(CWfmTimeInterval());
    list.GetHistoryPeriodsDaily(may15, 0, 0, out);
    EXPECT_EQ(out.GetSize(), 2);  // not emptied; the empty period adds nothing

    const CWfmForecastHistoryPeriod a(0, 1), b(1, 1);
    CWfmForecastHistoryParams ab, ba, aa;
    ab.m_periods.Add(a), ab.m_periods.Add(b);
    ba.m_periods.Add(b), ba.m_periods.Add(a);
    aa.m_periods.Add(a), aa.m_periods.Add(a);
    EXPECT_TRUE(ab == ba);
    EXPECT_TRUE(aa == ab);
    EXPECT_FALSE(ab == aa);
    ExpectGolden(ab, B().u8(0).i32(2).u8(0).i32(0).i32(1).u8(0).i32(1).i32(1), [] { return CWfmForecastHistoryParams(); });
    CWfmForecastHistoryParams huge;
    CQorError err;
    Load(B().u8(0).i32(0x7ffffff0), [&](CArchive& ar) { err = huge.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmForecastValuesTest, WorkloadLayers)
{
    CKwfmWorkload w;
    EXPECT_TRUE(w.IsEmpty());
    EXPECT_TRUE(w == GetKWFM_STAFF_WORKLOAD_DEF());
    w.SetPredictedValue(120);
    EXPECT_FALSE(w.SetUserValue(120, 0));
    EXPECT_EQ(w.m_userForecast, -1);
    EXPECT_TRUE(w.SetUserValue(130, 0));
    EXPECT_EQ(w.GetWorkload(0), 130);
    w.SetActualValue(-5);
    EXPECT_EQ(w.GetWorkload(1), 0);
    EXPECT_EQ(w.GetActualWorkload(), 130);
    ExpectGolden(w, B().u8(1).i32(120).i32(130).i32(-5).i32(-1), [] { return CKwfmWorkload(); });
    CKwfmWorkload v0;
    CQorError err;
    Load(B().u8(0).i32(1).i32(2).i32(3), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(v0.m_userActual, -1);
    EXPECT_EQ(v0.m_actual, 3);
}

TEST(WfmForecastValuesTest, FactorsAndParameterIds)
{
    CKwfmFactor f;
    EXPECT_TRUE(f == GetKWFM_STAFF_FACTOR_DEF());
    f.SetPredictedValue(1.0);
    EXPECT_TRUE(f.SetUserValue(1.5));
    EXPECT_EQ(f.GetFactor(), 1.5);
    EXPECT_TRUE(f.SetUserValue(1.00004));  // equal to the prediction: cleared
    EXPECT_EQ(f.m_user, 0.0);
    EXPECT_FALSE(f.SetUserValue(1.00004));
    f.SetUserValue(2.0);
    EXPECT_TRUE(f.SetPredictedValue(2.00001));
    EXPECT_EQ(f.m_user, 0.0);
    CKwfmFactor g = f;
    g.m_predicted += 0.00001;
    EXPECT_TRUE(f == g);
    ExpectGolden(f, B().u8(0).f64(0.0).f64(2.00001), [] { return CKwfmFactor(); });

    CKwfmDaycastParamID id;
    EXPECT_TRUE(id.IsEmpty());
    id.SetComputedParamID(7);
    id.SetUserParamID(7);
    EXPECT_EQ(id.m_user, -1);
    EXPECT_EQ(id.GetParamID(), 7);
    id.SetUserParamID(3);
    EXPECT_EQ(id.GetParamID(), 3);
    id.SetComputedParamID(3);
    EXPECT_EQ(id.m_user, -1);
    ExpectGolden(id, B().u8(0).i32(-1).i32(3), [] { return CKwfmDaycastParamID(); });
}

}  // namespace
