// Command post-to-execute cost: a command posted through a command target to
// a running CCommandProcessor, against a lambda posted with
// boost::asio::io_context::post to an io_context running on its own thread.
// Both sides do the same work per item (bump a counter on the executing
// thread) and the poster waits for it the same way (spinning, then yielding).
//
// - Latency: post one item and wait until it has run, again and again.
// - Burst: post many items back to back and wait until the last has run.
//
// Reported per benchmark: ours and Asio's nanoseconds per item and
// ours / Asio as "ratio" (below 1 means ours is faster).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "ratios.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLatencyItems = 20000;
constexpr int kBurstItems = 200000;

void WaitFor(const std::atomic<std::uint64_t>& counter, std::uint64_t value)
{
    for (int spins = 0; counter.load(std::memory_order_acquire) < value; ++spins) {
        if (spins > 200)
            std::this_thread::yield();
    }
}

class CountingTarget : public CCommandTarget
{
public:
    std::atomic<std::uint64_t> m_executed{0};

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>&) override
    {
        m_executed.fetch_add(1, std::memory_order_release);
        return TRUE;
    }
};

// Nanoseconds per item on our processor.
double RunOurs(bool burst)
{
    boost::intrusive_ptr<CCommandProcessor> processor(new CCommandProcessor(TRUE, L"Bench"));
    if (processor->StartProcessor(10000).IsFailed())
        return 0;
    boost::intrusive_ptr<CountingTarget> target(new CountingTarget);
    target->SetCommandProcessor(processor);
    const int items = burst ? kBurstItems : kLatencyItems;
    const auto start = Clock::now();
    for (int i = 0; i < items; ++i) {
        target->PostCommand(1, nullptr);
        if (!burst)
            WaitFor(target->m_executed, static_cast<std::uint64_t>(i) + 1);
    }
    WaitFor(target->m_executed, static_cast<std::uint64_t>(items));
    const auto end = Clock::now();
    target->SetCommandProcessor(nullptr);
    processor->StopProcessor(10000);
    return std::chrono::duration<double, std::nano>(end - start).count() / items;
}

// Nanoseconds per item on an io_context.
double RunAsio(bool burst)
{
    boost::asio::io_context context(1);
    auto guard = boost::asio::make_work_guard(context);
    std::thread runner([&] { context.run(); });
    std::atomic<std::uint64_t> executed{0};
    const int items = burst ? kBurstItems : kLatencyItems;
    const auto start = Clock::now();
    for (int i = 0; i < items; ++i) {
        context.post([&executed] { executed.fetch_add(1, std::memory_order_release); });
        if (!burst)
            WaitFor(executed, static_cast<std::uint64_t>(i) + 1);
    }
    WaitFor(executed, static_cast<std::uint64_t>(items));
    const auto end = Clock::now();
    guard.reset();
    context.stop();
    runner.join();
    return std::chrono::duration<double, std::nano>(end - start).count() / items;
}

void Compare(benchmark::State& state, bool burst)
{
    qorbench::RatioPair pair(burst ? "command-burst" : "command-post");
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double o = RunOurs(burst);
        const double t = RunAsio(burst);
        ours += o;
        theirs += t;
        pair.Add(o, t);
        state.SetIterationTime(o * (burst ? kBurstItems : kLatencyItems) / 1e9);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ns_per_item"] = ours / runs;
    state.counters["asio_ns_per_item"] = theirs / runs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.SetItemsProcessed(state.iterations() * (burst ? kBurstItems : kLatencyItems));
}

void BM_CommandLatency_vs_AsioPost(benchmark::State& state)
{
    Compare(state, false);
}
BENCHMARK(BM_CommandLatency_vs_AsioPost)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CommandBurst_vs_AsioPost(benchmark::State& state)
{
    Compare(state, true);
}
BENCHMARK(BM_CommandBurst_vs_AsioPost)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
