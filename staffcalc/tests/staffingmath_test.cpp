// Erlang C staffing: exact values, the search for the smallest count, the
// occupancy ceiling, shrinkage, details records and understaffed intervals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "staffcalc/staffing/qorstaffingmath.h"

namespace {

using M = CQorStaffingMath;

void ExpectRelative(double expected, double actual, double tolerance, const char* what)
{
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": expected " << expected << ", got " << actual;
}

// The Erlang C wait probability as the textbook product of Poisson terms:
// finite only below roughly 710 Erlangs.
double ProductFormWait(double load, int agents)
{
    auto poisson = [load](int n) {
        double p = 1.0;
        for (int k = n; k >= 1; --k)
            p *= load / k;
        return p;
    };
    double sum = 0.0;
    for (int i = 0; i < agents; ++i)
        sum += poisson(i);
    const double e = poisson(agents);
    return e / (e + (1.0 - load / agents) * sum);
}

CWfmPerformanceValueIn ServiceLevelTarget(unsigned percent, unsigned seconds, unsigned occupancy = 95)
{
    CWfmPerformanceValueIn t;
    t.SetSL(percent, seconds);
    t.SetOccupancy(occupancy);
    return t;
}

// The smallest count meeting the goal, by evaluating every count from 1, then
// the occupancy ceiling: what the search must find.
int SmallestMeeting(int calls, int interval, double aht, const CWfmPerformanceValueIn& target, double goal,
                    double threshold)
{
    const double rate = static_cast<double>(calls) / interval;
    int n = 1;
    for (;; ++n) {
        if (target.IsASA() ? M::ComputeASA(rate, aht, n) <= goal
                           : M::ComputeServiceLevel(rate, aht, n, threshold) >= goal)
            break;
    }
    M::AdjustStaffByRequiredOccupancy(rate, aht, target, n);
    return n;
}

TEST(StaffingMathTest, TextbookInterval)
{
    // 100 calls in 30 minutes, 180 s each, 80% answered within 20 s.
    const double rate = 100.0 / 1800.0;
    EXPECT_EQ(M::ComputeBaseStaffingIn(100, 1800, 180.0, CWfmPerformanceValueIn(), 0.0, 0), 14);
    EXPECT_NEAR(M::ComputeWaitProbability(rate * 180.0, 14), 0.1741, 0.00005);
    EXPECT_NEAR(M::ComputeServiceLevel(rate, 180.0, 14, 20.0), 0.888, 0.0005);
    EXPECT_NEAR(M::ComputeASA(rate, 180.0, 14), 7.84, 0.005);
    // 13 agents miss the target: the search really had to step.
    EXPECT_LT(M::ComputeServiceLevel(rate, 180.0, 13, 20.0), 0.8);

    CKwfmStaffReqDetailsIn d;
    d.m_avgHandleTime = 180.0;
    d.m_callsOffered = 100;
    d.m_serviceLevelTime = 20;
    M::ComputeServiceLevelDetails(d, 1800, 14);
    EXPECT_EQ(d.m_waitProbability, 17);
    EXPECT_EQ(d.m_serviceLevel, 89);
    EXPECT_EQ(d.m_avgSpeedOfAnswer, 8);
    // The calls that wait wait AHT / (N - A) = 45 s (the rounded ASA over the
    // wait probability would say 46).
    EXPECT_EQ(d.m_avgDelayedWait, 45);
    EXPECT_EQ(d.m_occupancy, 71);
    EXPECT_EQ(d.m_targetServiceLevel, 80);
}

// Exact values from erlang_reference.py (60-digit decimal arithmetic); loads
// are binary fractions and AHT is 256 s, so the inputs are exact.
struct ExactRow
{
    double load;
    int agents;
    int threshold;
    double wait;
    double serviceLevel;
    double asa;
};
const ExactRow kExact[] = {
    {0.25, 1, 20, 2.50000000000000000e-01, 7.64227544603918507e-01, 8.53333333333333286e+01},
    {0.25, 1, 60, 2.50000000000000000e-01, 7.90299637228254359e-01, 8.53333333333333286e+01},
    {0.25, 2, 20, 2.77777777777777762e-02, 9.75771791604207017e-01, 4.06349206349206327e+00},
    {0.25, 2, 60, 2.77777777777777762e-02, 9.81568151030957958e-01, 4.06349206349206327e+00},
    {1.5, 2, 20, 6.42857142857142905e-01, 3.81770327539369458e-01, 3.29142857142857167e+02},
    {1.5, 2, 60, 6.42857142857142905e-01, 4.28231021129742817e-01, 3.29142857142857167e+02},
    {1.5, 3, 20, 2.36842105263157882e-01, 7.89348270942536789e-01, 4.04210526315789451e+01},
    {1.5, 3, 60, 2.36842105263157882e-01, 8.33360766602351366e-01, 4.04210526315789451e+01},
    {1.5, 6, 20, 4.70547228999651426e-03, 9.96689286753689063e-01, 2.67689090275357255e-01},
    {1.5, 6, 60, 4.70547228999651426e-03, 9.98361078098647048e-01, 2.67689090275357255e-01},
    {10, 11, 20, 6.82118204689332375e-01, 3.69143787919902655e-01, 1.74622260400469088e+02},
    {10, 11, 60, 6.82118204689332375e-01, 4.60400086794428398e-01, 1.74622260400469088e+02},
    {10, 14, 20, 1.74131933595049831e-01, 8.72602355883162706e-01, 1.11444437500831892e+01},
    {10, 14, 60, 1.74131933595049831e-01, 9.31808955020067775e-01, 1.11444437500831892e+01},
    {10, 20, 20, 3.73112604412672048e-03, 9.98291766020023785e-01, 9.55168267296440526e-02},
    {10, 20, 60, 3.73112604412672048e-03, 9.99641934705878588e-01, 9.55168267296440526e-02},
    {37.75, 38, 20, 9.51987968184552336e-01, 6.64251459182301912e-02, 9.74835679420981592e+02},
    {37.75, 38, 60, 9.51987968184552336e-01, 1.02189836934405656e-01, 9.74835679420981592e+02},
    {37.75, 44, 20, 2.38371600169202780e-01, 8.53716056529608913e-01, 9.76370074293054557e+00},
    {37.75, 44, 60, 2.38371600169202780e-01, 9.44908962105455386e-01, 9.76370074293054557e+00},
    {37.75, 57, 20, 2.25566209907222858e-03, 9.99498655959687454e-01, 2.99973764863631434e-02},
    {37.75, 57, 60, 2.25566209907222858e-03, 9.99975233793752194e-01, 2.99973764863631434e-02},
    {100.5, 101, 20, 9.40456414292647591e-01, 9.55719051552225973e-02, 4.81513684117835567e+02},
    {100.5, 101, 60, 9.40456414292647591e-01, 1.63540749843414462e-01, 4.81513684117835567e+02},
    {100.5, 111, 20, 2.18690650110580254e-01, 9.03711809908269825e-01, 5.33188632650557537e+00},
    {100.5, 111, 60, 2.18690650110580254e-01, 9.81333682908599569e-01, 5.33188632650557537e+00},
    {100.5, 131, 20, 2.19829895472941966e-03, 9.99797117572196248e-01, 1.84512961446141460e-02},
    {100.5, 131, 60, 2.19829895472941966e-03, 9.99998271936119010e-01, 1.84512961446141460e-02},
    {250.25, 251, 20, 9.42803572773058596e-01, 1.10851546764391171e-01, 3.21810286173204020e+02},
    {250.25, 251, 60, 9.42803572773058596e-01, 2.09174995067966912e-01, 3.21810286173204020e+02},
    {250.25, 267, 20, 2.09603887871473660e-01, 9.43365080272845824e-01, 3.20349822657297034e+00},
    {250.25, 267, 60, 2.09603887871473660e-01, 9.95865202929224536e-01, 3.20349822657297034e+00},
    {250.25, 298, 20, 1.97443828530511874e-03, 9.99952649826947426e-01, 1.05854701788085943e-02},
    {250.25, 298, 60, 1.97443828530511874e-03, 9.99999972768122469e-01, 1.05854701788085943e-02},
    {709.5, 710, 20, 9.76903662565459241e-01, 6.05209290368801181e-02, 5.00174675233515131e+02},
    {709.5, 710, 60, 9.76903662565459241e-01, 1.31123896178295896e-01, 5.00174675233515131e+02},
    {709.5, 737, 20, 2.15981414970316338e-01, 9.74802246034846998e-01, 2.01059062663276311e+00},
    {709.5, 737, 60, 2.15981414970316338e-01, 9.99657032688402225e-01, 2.01059062663276311e+00},
    {709.5, 790, 20, 1.70419319427754317e-03, 9.99996836166017089e-01, 5.41954605882051001e-03},
    {709.5, 790, 60, 1.70419319427754317e-03, 9.99999999989095611e-01, 5.41954605882051001e-03},
    {711.25, 712, 20, 9.65544683593226427e-01, 8.94046366183697400e-02, 3.29572585333154620e+02},
    {711.25, 712, 60, 9.65544683593226427e-01, 1.90099718312680299e-01, 3.29572585333154620e+02},
    {711.25, 738, 20, 2.27372508781910537e-01, 9.71872551054573486e-01, 2.17597615881005968e+00},
    {711.25, 738, 60, 2.27372508781910537e-01, 9.99569557517215324e-01, 2.17597615881005968e+00},
    {711.25, 792, 20, 1.67341640362495556e-03, 9.99996953392073729e-01, 5.30519627650759967e-03},
    {711.25, 792, 60, 1.67341640362495556e-03, 9.99999999989901855e-01, 5.30519627650759967e-03},
    {1500.5, 1501, 20, 9.84026678302516222e-01, 5.36707917474649118e-02, 5.03821659290888306e+02},
    {1500.5, 1501, 60, 9.84026678302516222e-01, 1.24788554835812165e-01, 5.03821659290888306e+02},
    {1500.5, 1540, 20, 2.19236977724815180e-01, 9.89983680279279854e-01, 1.42087762778614390e+00},
    {1500.5, 1540, 60, 2.19236977724815180e-01, 9.99979092749476051e-01, 1.42087762778614390e+00},
    {1500.5, 1617, 20, 1.67367537777295648e-03, 9.99999813399476967e-01, 3.67777593742383592e-03},
    {1500.5, 1617, 60, 1.67367537777295648e-03, 9.99999999999997669e-01, 3.67777593742383592e-03},
    {2000.25, 2001, 20, 9.79265500431920954e-01, 7.64646739139740184e-02, 3.34255957480762390e+02},
    {2000.25, 2001, 60, 9.79265500431920954e-01, 1.78590677238284534e-01, 3.34255957480762390e+02},
    {2000.25, 2045, 20, 2.26253995214874076e-01, 9.93140980573122389e-01, 1.29432453128508973e+00},
    {2000.25, 2045, 60, 2.26253995214874076e-01, 9.99993696328321025e-01, 1.29432453128508973e+00},
    {2000.25, 2135, 20, 1.61305208742441647e-03, 9.99999956780365351e-01, 3.06449969855770391e-03},
    {2000.25, 2135, 60, 1.61305208742441647e-03, 1.00000000000000000e+00, 3.06449969855770391e-03},
};

TEST(StaffingMathTest, AgreesWithExactArithmetic)
{
    constexpr double kAht = 256.0;
    for (const ExactRow& r : kExact) {
        SCOPED_TRACE(testing::Message() << "A=" << r.load << " N=" << r.agents << " T=" << r.threshold);
        const double rate = r.load / kAht;
        ExpectRelative(r.wait, M::ComputeWaitProbability(r.load, r.agents), 1e-12, "wait probability");
        ExpectRelative(r.serviceLevel, M::ComputeServiceLevel(rate, kAht, r.agents, r.threshold), 1e-12,
                       "service level");
        ExpectRelative(r.asa, M::ComputeASA(rate, kAht, r.agents), 1e-12, "ASA");
        ExpectRelative(kAht / (r.agents - r.load), M::ComputeDelayedWait(rate, kAht, r.agents), 1e-15,
                       "delayed wait");
    }
}

TEST(StaffingMathTest, AgreesWithTheProductFormWhereItIsFinite)
{
    for (double load : {0.5, 3.0, 42.25, 180.0, 400.5, 650.0, 705.0}) {
        for (int extra : {1, 2, 5, 17, 60}) {
            const int n = static_cast<int>(std::ceil(load)) + extra;
            const double product = ProductFormWait(load, n);
            ASSERT_TRUE(std::isfinite(product)) << load << " " << n;
            ExpectRelative(product, M::ComputeWaitProbability(load, n), 1e-11, "wait probability");
        }
    }
    // Beyond the product form's range the recursion still answers.
    for (double load : {720.0, 1800.0, 2500.0}) {
        const int n = static_cast<int>(load + 2.0 * std::sqrt(load));
        EXPECT_FALSE(std::isfinite(ProductFormWait(load, n)) && ProductFormWait(load, n) > 0.0) << load;
        const double c = M::ComputeWaitProbability(load, n);
        EXPECT_GT(c, 0.0);
        EXPECT_LT(c, 1.0);
    }
}

struct UnderstaffedRow
{
    double load;
    int agents;
};

TEST(StaffingMathTest, UnderstaffedIntervalsAreWorstCaseNotNegative)
{
    const UnderstaffedRow rows[] = {{10.0, 10}, {10.0, 9}, {10.5, 10}, {2500.0, 1200}, {0.5, 0}, {750.0, 750}};
    constexpr double kAht = 180.0;
    for (const UnderstaffedRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "A=" << r.load << " N=" << r.agents);
        const double rate = r.load / kAht;
        EXPECT_EQ(M::ComputeWaitProbability(r.load, r.agents), 1.0);
        EXPECT_EQ(M::ComputeServiceLevel(rate, kAht, r.agents, 20.0), 0.0);
        EXPECT_EQ(M::ComputeDelayedWait(rate, kAht, r.agents), M::kUnboundedWait);
        if (r.agents > 0)
            EXPECT_EQ(M::ComputeASA(rate, kAht, r.agents), M::kUnboundedWait);
        else
            EXPECT_EQ(M::ComputeASA(rate, kAht, r.agents), 0.0);  // no agents: the neutral answer

        CKwfmStaffReqDetailsIn d;
        d.m_avgHandleTime = kAht;
        d.m_callsOffered = static_cast<int>(std::lround(r.load * 10));
        d.m_serviceLevelTime = 20;
        M::ComputeServiceLevelDetails(d, static_cast<int>(kAht * 10), r.agents);
        if (r.agents < 1)
            continue;
        EXPECT_EQ(d.m_waitProbability, 100);
        EXPECT_EQ(d.m_serviceLevel, 0);
        EXPECT_EQ(d.m_occupancy, 100);
        EXPECT_EQ(d.m_avgSpeedOfAnswer, KWFM_WAIT_UNBOUNDED_SECONDS);
        EXPECT_EQ(d.m_avgDelayedWait, KWFM_WAIT_UNBOUNDED_SECONDS);
    }
}

struct SearchRow
{
    int calls;
    int interval;
    double aht;
    unsigned percent;  // 0: ASA mode with `seconds` as the ASA
    unsigned seconds;
    unsigned occupancy;
};

TEST(StaffingMathTest, SearchFindsTheSmallestCountMeetingTheTarget)
{
    const SearchRow rows[] = {
        {100, 1800, 180.0, 80, 20, 95},      // the textbook interval
        {3, 1800, 180.0, 99, 1, 100},        // 0.3 Erlangs, strict: starts at 1, needs 3
        {1, 900, 30.0, 95, 5, 100},          // a tiny load
        {400, 900, 300.0, 50, 60, 100},      // a loose target: the walk goes down
        {2000, 900, 240.0, 90, 15, 100},     // 533 Erlangs
        {3000, 900, 240.0, 80, 20, 100},     // 800 Erlangs: beyond the product form
        {5000, 900, 420.0, 95, 10, 100},     // 2333 Erlangs
        {9000, 1800, 300.0, 80, 30, 100},    // 1500 Erlangs, lenient
        {100, 1800, 180.0, 0, 15, 100},      // ASA 15 s
        {2000, 900, 240.0, 0, 3, 100},       // ASA 3 s at 533 Erlangs
        {6000, 1800, 300.0, 0, 10, 100},     // ASA 10 s at 1000 Erlangs
        {100, 1800, 180.0, 80, 20, 50},      // occupancy lifts 14 to 20
    };
    for (const SearchRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.calls << " calls, " << r.aht << " s, " << r.percent << "/" << r.seconds);
        CWfmPerformanceValueIn target = ServiceLevelTarget(r.percent, r.seconds, r.occupancy);
        double goal = r.percent / 100.0;
        if (r.percent == 0) {
            target.SetASA(r.seconds);
            goal = r.seconds;
        }
        const int expected = SmallestMeeting(r.calls, r.interval, r.aht, target, goal, r.seconds);
        EXPECT_EQ(M::ComputeBaseStaffingIn(r.calls, r.interval, r.aht, target, 0.0, 0), expected);
    }
    EXPECT_EQ(M::ComputeBaseStaffingIn(3, 1800, 180.0, ServiceLevelTarget(99, 1, 100), 0.0, 0), 3);
    EXPECT_EQ(M::ComputeBaseStaffingIn(100, 1800, 180.0, ServiceLevelTarget(80, 20, 50), 0.0, 0), 20);
}

TEST(StaffingMathTest, AnswerRateTargets)
{
    CWfmPerformanceValueIn target;
    target.SetAnswerRate(90);
    target.SetOccupancy(100);
    const int calls = 1200;
    const int interval = 1800;
    const double aht = 240.0;
    const int plain = M::ComputeBaseStaffingIn(calls, interval, aht, target, 1.0, 30);
    EXPECT_EQ(plain, SmallestMeeting(calls, interval, aht, target, 0.9, 30.0));
    // A factor of 0 or below counts as 1.
    EXPECT_EQ(M::ComputeBaseStaffingIn(calls, interval, aht, target, 0.0, 30), plain);
    EXPECT_EQ(M::ComputeBaseStaffingIn(calls, interval, aht, target, -2.0, 30), plain);
    // A factor raises the goal.
    EXPECT_EQ(M::ComputeBaseStaffingIn(calls, interval, aht, target, 1.05, 30),
              SmallestMeeting(calls, interval, aht, target, 0.945, 30.0));
    // Goals of 1 or more can never be met: they are asked at the ceiling.
    target.SetAnswerRate(100);
    const int clamped = M::ComputeBaseStaffingIn(calls, interval, aht, target, 1.5, 30);
    EXPECT_EQ(clamped, SmallestMeeting(calls, interval, aht, target, M::kMaxAnswerRateTarget, 30.0));
    EXPECT_LT(clamped, 2 * plain);
}

TEST(StaffingMathTest, StartAboveThreeThousandStillGetsTheOccupancyCeiling)
{
    // 3000 Erlangs: the start ceil(3000 + 0.8·sqrt(3000)) = 3044 is kept, but
    // 95% occupancy needs 300000 / N < 95.5, that is 3142 agents.
    EXPECT_EQ(M::ComputeBaseStaffingIn(12000, 1800, 450.0, ServiceLevelTarget(80, 20, 95), 0.0, 0), 3142);
    EXPECT_EQ(M::ComputeBaseStaffingIn(12000, 1800, 450.0, ServiceLevelTarget(80, 20, 100), 0.0, 0), 3044);
}

TEST(StaffingMathTest, NoRequirementForUnusableInput)
{
    const CWfmPerformanceValueIn t;
    EXPECT_EQ(M::ComputeBaseStaffingIn(0, 1800, 180.0, t, 0.0, 0), -1);
    EXPECT_EQ(M::ComputeBaseStaffingIn(-5, 1800, 180.0, t, 0.0, 0), -1);
    EXPECT_EQ(M::ComputeBaseStaffingIn(100, 0, 180.0, t, 0.0, 0), -1);
    EXPECT_EQ(M::ComputeBaseStaffingIn(100, 1800, 0.0, t, 0.0, 0), -1);
    EXPECT_EQ(M::ComputeBaseStaffingIn(100, 1800, -3.0, t, 0.0, 0), -1);
    EXPECT_EQ(M::ComputeBaseStaffingIn(100, 1800, std::numeric_limits<double>::quiet_NaN(), t, 0.0, 0), -1);
    EXPECT_EQ(M::ComputeBaseStaffingIn(2000000000, 1, 1.0e6, t, 0.0, 0), -1);
}

TEST(StaffingMathTest, OccupancyCeiling)
{
    const double rate = 10.0 / 180.0;  // 10 Erlangs at 180 s
    for (auto [occupancy, start, expected] : {std::tuple{100u, 11, 11}, {95u, 10, 11}, {50u, 14, 20}, {1u, 1, 667}}) {
        CWfmPerformanceValueIn t;
        t.SetOccupancy(occupancy);
        int n = start;
        M::AdjustStaffByRequiredOccupancy(rate, 180.0, t, n);
        EXPECT_EQ(n, expected) << occupancy;
    }
    // The skip ahead lands exactly where stepping one by one would.
    for (double load : {0.37, 3.0, 47.5, 999.99, 123456.7}) {
        for (unsigned occupancy : {1u, 7u, 50u, 85u, 95u, 100u}) {
            CWfmPerformanceValueIn t;
            t.SetOccupancy(occupancy);
            int stepped = 1;
            while (std::trunc(100.0 * load / stepped + 0.5) > occupancy)
                ++stepped;
            int n = 1;
            M::AdjustStaffByRequiredOccupancy(load / 60.0, 60.0, t, n);
            EXPECT_EQ(n, stepped) << load << " " << occupancy;
        }
    }
}

TEST(StaffingMathTest, ShrinkageAndSafetyStaffing)
{
    EXPECT_EQ(M::GetStaffingBase(10.0, 0.25), 8);
    EXPECT_EQ(M::GetStaffingBase(7.5, 1.0), 8);
    EXPECT_EQ(M::GetStaffingBase(7.4, 1.5), 7);
    EXPECT_DOUBLE_EQ(M::GetStaffRequirements(8, 0.2), 10.0);
    EXPECT_DOUBLE_EQ(M::GetStaffRequirements(8, 1.0), 8.0);
    EXPECT_EQ(M::ComputeSafetyStaffing(100.0 / 1800.0, 180.0, 0.8), 13);
    EXPECT_EQ(M::ComputeSafetyStaffing(0.0, 180.0, 0.8), 0);
}

TEST(StaffingMathTest, DetailsLeftAloneOutsideTheirRange)
{
    for (auto [calls, interval, agents] : {std::tuple{100, 1800, 3000}, {100, 1800, 0}, {0, 1800, 14}, {100, 0, 14}}) {
        CKwfmStaffReqDetailsIn d;
        d.m_avgHandleTime = 180.0;
        d.m_callsOffered = calls;
        d.m_serviceLevelTime = 20;
        M::ComputeServiceLevelDetails(d, interval, agents);
        EXPECT_EQ(d.m_waitProbability, -1);
        EXPECT_EQ(d.m_serviceLevel, -1);
        EXPECT_EQ(d.m_avgSpeedOfAnswer, -1);
        EXPECT_EQ(d.m_avgDelayedWait, -1);
        EXPECT_EQ(d.m_occupancy, -1);
    }
}

}  // namespace
