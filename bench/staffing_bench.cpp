// Base staffing of a month: 96 intervals x 50 queues x 31 days at three load
// scales (up to about 2,000 agents an interval), ours beside a plain
// reference in the same run. The reference runs the same search but computes
// every count's wait probability afresh with the Erlang B recursion (O(N) per
// count); ours walks from count to count in O(1). Results must be identical.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ratios.h"
#include "staffcalc/staffing/qorstaffingmath.h"

namespace {

constexpr int kIntervals = 96;
constexpr int kQueues = 50;
constexpr int kDays = 31;
constexpr int kIntervalSeconds = 900;

struct Interval
{
    int calls;
    double aht;
    int queue;
};

// A day profile with morning and afternoon peaks, per-queue and per-day
// factors and a little deterministic noise; peakAgents sets the scale.
std::vector<Interval> MakeMonth(double peakAgents)
{
    std::vector<Interval> month;
    month.reserve(static_cast<std::size_t>(kIntervals) * kQueues * kDays);
    std::uint32_t seed = 12345;
    for (int d = 0; d < kDays; ++d) {
        const double day = (d % 7 == 0 || d % 7 == 6) ? 0.55 : 1.0;
        for (int q = 0; q < kQueues; ++q) {
            const double queue = 0.4 + 0.6 * ((q * 37) % 50) / 49.0;
            const double aht = 150.0 + (q % 7) * 25.0;
            for (int i = 0; i < kIntervals; ++i) {
                const double h = i / 4.0;
                const double shape = 0.05 + std::exp(-std::pow((h - 10.5) / 2.2, 2)) +
                                     0.8 * std::exp(-std::pow((h - 15.0) / 2.5, 2));
                seed = seed * 1664525u + 1013904223u;
                const double noise = 0.9 + 0.2 * (seed >> 8) / 16777216.0;
                const double load = peakAgents * 0.8 * day * queue * shape * noise;
                month.push_back({static_cast<int>(load * kIntervalSeconds / aht), aht, q});
            }
        }
    }
    return month;
}

CWfmPerformanceValueIn TargetOf(int queue)
{
    CWfmPerformanceValueIn t;
    switch (queue % 3) {
    case 0: t.SetSL(80, 20); break;
    case 1: t.SetSL(90, 15); break;
    default: t.SetASA(20); break;
    }
    return t;
}

// The reference: every count evaluated from scratch.
double PlainWait(double load, int n)
{
    if (n <= 0 || !(n > load))
        return 1.0;
    double b = 1.0;
    for (int k = 1; k <= n; ++k)
        b = load * b / (k + load * b);
    return std::min(1.0, n * b / (n - load * (1.0 - b)));
}

bool PlainMeets(double load, double aht, int n, const CWfmPerformanceValueIn& t)
{
    if (n <= 0 || !(n > load))
        return false;
    const double c = PlainWait(load, n);
    if (t.IsASA())
        return c * aht / (n - load) <= t.GetASA();
    const double sl = std::clamp(1.0 - c * std::exp(-(n - load) * t.GetSLInterval() / aht), 0.0, 1.0);
    return sl >= t.GetSLValue() / 100.0;
}

int PlainBaseStaffing(const Interval& iv, const CWfmPerformanceValueIn& t)
{
    if (iv.calls <= 0)
        return -1;
    const double rate = static_cast<double>(iv.calls) / kIntervalSeconds;
    const double load = rate * iv.aht;
    const double k = t.IsASA() ? 1.0 : t.GetSLValue() / 100.0;
    int n = std::max(1, static_cast<int>(std::ceil(load + k * std::sqrt(load))));
    if (PlainMeets(load, iv.aht, n, t)) {
        while (n > 1 && PlainMeets(load, iv.aht, n - 1, t))
            --n;
    } else {
        while (!PlainMeets(load, iv.aht, n, t))
            ++n;
    }
    while (std::trunc(100.0 * load / n + 0.5) > t.GetOccupancy())
        ++n;
    return n;
}

template <class F>
double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StaffingMonthPairs(benchmark::State& state)
{
    const double peak = static_cast<double>(state.range(0));
    const std::vector<Interval> month = MakeMonth(peak);
    std::vector<CWfmPerformanceValueIn> targets;
    for (int q = 0; q < kQueues; ++q)
        targets.push_back(TargetOf(q));
    std::vector<int> ours(month.size()), plain(month.size());
    qorbench::RatioPair pair("staffing-month-" + std::to_string(state.range(0)) + "-agents");
    long agents = 0;
    for (auto _ : state) {
        const double oursTime = Seconds([&] {
            for (std::size_t i = 0; i < month.size(); ++i)
                ours[i] = CQorStaffingMath::ComputeBaseStaffingIn(month[i].calls, kIntervalSeconds, month[i].aht,
                                                                  targets[static_cast<std::size_t>(month[i].queue)],
                                                                  0.0, 0);
        });
        const double plainTime = Seconds([&] {
            for (std::size_t i = 0; i < month.size(); ++i)
                plain[i] = PlainBaseStaffing(month[i], targets[static_cast<std::size_t>(month[i].queue)]);
        });
        if (ours != plain) {
            state.SkipWithError("our staffing differs from the reference");
            return;
        }
        pair.Add(oursTime, plainTime);
        agents = 0;
        for (int n : ours)
            agents = std::max<long>(agents, n);
    }
    state.counters["ratio"] = pair.Median();
    state.counters["max_agents"] = static_cast<double>(agents);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * month.size()));
}
BENCHMARK(BM_StaffingMonthPairs)->Arg(20)->Arg(200)->Arg(2000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
