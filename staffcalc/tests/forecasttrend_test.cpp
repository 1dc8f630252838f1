// The forecast factors records (current and old forms, the seasonal
// average) and the trend projection, with the rows that used to explode.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "staffcalc/forecast/forecastfactors.h"
#include "staffcalc/forecast/trendforecast.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

Bytes Factor(double user, double predicted)
{
    return B().u8(0).f64(user).f64(predicted);
}

// An old record (version 0 or 1) with n extra records per month and the
// given month factors (predicted values).
Bytes OldRecord(int version, int n, const std::vector<double>& months, double trend)
{
    B b;
    b.u8(static_cast<std::uint8_t>(version)).i32(n);
    if (version == 0)
        b.i32(1234);
    b.bytes(Factor(0, trend));
    for (int m = 0; m < 12; ++m) {
        b.bytes(Factor(0, m < static_cast<int>(months.size()) ? months[m] : 0.0));
        for (int skip = 0; skip < 8 + n; ++skip)
            b.bytes(Factor(9, 9));
    }
    return b;
}

CArray<int, int> Ints(std::initializer_list<int> values)
{
    CArray<int, int> out;
    for (int v : values)
        out.Add(v);
    return out;
}

std::vector<int> Vec(const CArray<int, int>& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetSize());
}

TEST(ForecastFactorsTest, SeasonalAverageModifiedFlagsAndCurrentForm)
{
    CKwfmForecastFactors factors;
    auto monthly = factors.GetMonthlyFactors();
    monthly->SetUserSeasonalFactor(0, 1.2);
    monthly->SetPredictedSeasonalFactor(1, 0.8);
    EXPECT_DOUBLE_EQ(monthly->GetSeasonalFactorsAverage().m_user, 1.0);
    EXPECT_TRUE(factors.IsModified());
    EXPECT_TRUE(monthly->GetSeasonalFactor(-1).IsEmpty());
    EXPECT_TRUE(monthly->GetSeasonalFactor(2).IsEmpty());
    monthly->SetPredictedTrendRate(0.05);

    const Bytes golden =
        B().u8(2).u8(0).i32(2).bytes(Factor(1.2, 0)).bytes(Factor(0, 0.8)).bytes(Factor(0, 0.05));
    ExpectGolden(factors, golden, [] { return CKwfmForecastFactors(); });
    CKwfmForecastFactors read;
    Load(golden, [&](CArchive& ar) { read.SerializeQor(ar); });
    EXPECT_FALSE(read.IsModified());
    EXPECT_DOUBLE_EQ(read.GetMonthlyFactors()->GetSeasonalFactorsAverage().m_user, 1.0);
    ExpectTruncationsFail(golden, [] { return CKwfmForecastFactors(); });

    // A copy has monthly factors of its own; an assignment shares them.
    CKwfmForecastFactors copy(factors), shared;
    shared = factors;
    EXPECT_NE(copy.GetMonthlyFactors(), factors.GetMonthlyFactors());
    EXPECT_EQ(shared.GetMonthlyFactors(), factors.GetMonthlyFactors());
}

TEST(ForecastFactorsTest, OldFormsApplyOnlyWhenWhole)
{
    CKwfmForecastFactors v1;
    CQorError err;
    Load(OldRecord(1, 2, {0, 0, 0, 1.1}, 0.02), [&](CArchive& ar) { err = v1.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(v1.GetMonthlyFactors()->GetSeasonalFactorsCount(), 4);
    EXPECT_DOUBLE_EQ(v1.GetMonthlyFactors()->GetTrendRate().m_predicted, 0.02);
    EXPECT_FALSE(v1.IsModified());

    CKwfmForecastFactors v0;
    Load(OldRecord(0, 2, {0, 0, 0, 1.1}, 0.02), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(Store([&](CArchive& ar) { v0.SerializeQor(ar); }), Store([&](CArchive& ar) { v1.SerializeQor(ar); }));

    CKwfmForecastFactors empty;
    Load(OldRecord(1, 0, {}, 0.5), [&](CArchive& ar) { err = empty.SerializeQor(ar); });
    EXPECT_EQ(empty.GetMonthlyFactors()->GetSeasonalFactorsCount(), 0);

    // Cut short, or with an extra-record count larger than the bytes: a
    // failure, and nothing applied.
    CKwfmForecastFactors kept;
    kept.GetMonthlyFactors()->SetPredictedSeasonalFactor(0, 0.7);
    Bytes cut = OldRecord(1, 0, {1.5}, 0.1);
    cut.resize(cut.size() - 1);
    Load(cut, [&](CArchive& ar) { err = kept.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_DOUBLE_EQ(kept.GetMonthlyFactors()->GetSeasonalFactor(0).m_predicted, 0.7);
    Load(B().u8(1).i32(0x7FFFFFFF).bytes(Factor(0, 0)).get(), [&](CArchive& ar) { err = kept.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    Load(B().u8(3).get(), [&](CArchive& ar) { err = kept.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 3");
}

TEST(TrendForecastTest, ProjectionTable)
{
    struct Row {
        const char* name;
        std::vector<int> a, b;
        int count;
        std::vector<int> expected;
    } rows[] = {
        {"flat", {10, 10, 10}, {10, 10, 10}, -1, {10, 10, 10}},
        {"nothing to go on", {0, -1, 0}, {-1, 0, 0}, -1, {-1, -1, -1}},
        {"empty periods", {}, {}, 5, {}},
        {"longer projection repeats the shape", {10, 20}, {10, 20}, 4, {10, 20, 10, 20}},
    };
    for (const Row& r : rows) {
        CArray<int, int> a, b, out;
        for (int v : r.a)
            a.Add(v);
        for (int v : r.b)
            b.Add(v);
        EXPECT_EQ(KwfmComputeTrendForecast(a, b, out, r.count), 1) << r.name;
        EXPECT_EQ(Vec(out), r.expected) << r.name;
    }
}

TEST(TrendForecastTest, NearEmptyBaseDaysAndOverflowAreContained)
{
    // One Sunday going from 2 to 150 calls: the plain mean of day ratios
    // would be about +1066%; the rate leaves that day out.
    const auto a = Ints({100, 100, 100, 100, 100, 100, 2});
    const auto b = Ints({110, 110, 110, 110, 110, 110, 150});
    EXPECT_NEAR(CKwfmTrendForecast::TrendRate(a, b), 0.10, 1e-12);
    CArray<int, int> out;
    KwfmComputeTrendForecast(a, b, out, 7);
    for (INT_PTR i = 0; i < 6; ++i)
        EXPECT_LT(out[i], 130) << i;

    // Ordinary data keeps the plain mean.
    EXPECT_NEAR(CKwfmTrendForecast::TrendRate(Ints({100, 200}), Ints({110, 180})), (0.1 - 0.1) / 2, 1e-12);

    // A one-call base against a huge later value: the projection saturates
    // instead of overflowing.
    KwfmComputeTrendForecast(Ints({1}), Ints({2000000000}), out, 3);
    ASSERT_EQ(out.GetSize(), 3);
    for (INT_PTR i = 0; i < 3; ++i)
        EXPECT_EQ(out[i], INT_MAX) << i;
}

}  // namespace
