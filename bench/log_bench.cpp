// Log lines per second into a file: the text log sink written on the caller's
// thread and through its writer thread, each against spdlog on the same lines
// (its basic file sink, and its async logger over that sink). Both sides write
// the same text, "HH:MM:SS<TAB>tick<TAB>level<TAB>writer<TAB>thread<TAB>
// function<TAB>message" with CR LF, and a measurement ends when every line is
// in the file (asynchronous writers are drained). Reported per benchmark:
// ours and spdlog's lines per second and ours / spdlog as "ratio".
#include <benchmark/benchmark.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorlogtextfile.h"
#include "platform/textconv.h"
#include "ratios.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLinesPerRun = 200000;
constexpr wchar_t kWriter[] = L"Bench";
constexpr wchar_t kFunction[] = L"CBenchAgentMonitor::OnAgentStateChanged";
constexpr wchar_t kMessage[] = L"Agent 4711 (Jane Doe) changed state from Talking to Wrap-up on queue Sales, call 0012345678";

class BenchFolder
{
public:
    BenchFolder()
    {
        char pattern[] = "/tmp/qor_log_bench_XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Lines per second of the text log sink; the file is closed (and an
// asynchronous writer drained) inside the measured time.
double RunOurs(bool async, const fs::path& folder)
{
    CQorLogTextFilePtr sink(new CQorLogTextFile(async, 0, FALSE, false));
    sink->LogInit(CString(platform::Utf8ToWide(folder.string()).c_str()), L"Ours", 0, 0, LOG_LEVEL_ALL);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    writer.SetLogWriterName(kWriter);
    const CString function(kFunction);
    const CString message(kMessage);

    const auto start = Clock::now();
    for (int i = 0; i < kLinesPerRun; ++i)
        writer.LogDirect(function, LOG_LEVEL_INFO, message);
    sink->Clear();
    const auto end = Clock::now();
    writer.SetWriterLog(nullptr);
    return kLinesPerRun / std::chrono::duration<double>(end - start).count();
}

std::uint32_t Tick()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The same lines through spdlog: its pattern gives the time and the end of
// line, the call formats the other fields as the sink's writer does.
double RunSpdlog(bool async, const fs::path& folder)
{
    const std::string path = (folder / (async ? "spdlog_async.log" : "spdlog_sync.log")).string();
    const std::string writer = platform::WideToUtf8(kWriter);
    const std::string function = platform::WideToUtf8(kFunction);
    const std::string message = platform::WideToUtf8(kMessage);
    const auto thread = static_cast<unsigned>(::syscall(SYS_gettid));

    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<spdlog::logger> logger;
    if (async) {
        pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        logger = std::make_shared<spdlog::async_logger>("bench_async", sink, pool,
                                                        spdlog::async_overflow_policy::block);
    } else {
        logger = std::make_shared<spdlog::logger>("bench_sync", sink);
    }
    logger->set_formatter(std::make_unique<spdlog::pattern_formatter>("%H:%M:%S\t%v", spdlog::pattern_time_type::local,
                                                                      std::string("\r\n")));

    const auto start = Clock::now();
    for (int i = 0; i < kLinesPerRun; ++i)
        logger->info("{}\t{}\t{}\t{}\t{}\t{}", Tick(), 1, writer, thread, function, message);
    // Drained: the pool's thread ends after the queued lines.
    logger->flush();
    logger.reset();
    pool.reset();
    sink->flush();
    sink.reset();
    const auto end = Clock::now();
    return kLinesPerRun / std::chrono::duration<double>(end - start).count();
}

void Compare(benchmark::State& state, bool async)
{
    qorbench::RatioPair pair(async ? "textlog-async" : "textlog-sync");
    BenchFolder folder;
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double o = RunOurs(async, folder.Path());
        const double t = RunSpdlog(async, folder.Path());
        ours += o;
        theirs += t;
        // Rates: the time of a run is the reciprocal.
        pair.Add(1 / o, 1 / t);
        state.SetIterationTime(kLinesPerRun / o);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_lines_per_s"] = ours / runs;
    state.counters["spdlog_lines_per_s"] = theirs / runs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.SetItemsProcessed(state.iterations() * kLinesPerRun);
}

void BM_TextLogSync_vs_SpdlogFile(benchmark::State& state)
{
    Compare(state, false);
}
BENCHMARK(BM_TextLogSync_vs_SpdlogFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TextLogAsync_vs_SpdlogAsync(benchmark::State& state)
{
    Compare(state, true);
}
BENCHMARK(BM_TextLogAsync_vs_SpdlogAsync)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
