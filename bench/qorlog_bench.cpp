// Binary daily-log lines per second: the daily log written on the caller's
// thread and through its writer thread, each against spdlog on the same lines
// (its basic file sink, and its async logger over that sink). Every line
// carries the same fields on both sides (time, tick, level, writer, thread,
// function, message); ours stores them as a binary record with its index
// entry, spdlog as a text line. A measurement ends when every line is in the
// file (asynchronous writers are drained). Reported per benchmark: ours and
// spdlog's lines per second and ours / spdlog as "ratio".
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
#include "corevalues/services/qorlog.h"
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
        char pattern[] = "/tmp/qor_binlog_bench_XXXXXX";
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

// Lines per second of the daily binary log; the files are closed (and the
// writer thread drained) inside the measured time. Each run gets a folder of
// its own so that every run starts a new day file.
double RunOurs(bool async, const fs::path& folder, int run)
{
    const fs::path runFolder = folder / ("ours_" + std::to_string(run));
    CQorLogPtr log(new CQorLog(async ? 1 : 0, 0, 0, false));
    log->LogInit(CString(platform::Utf8ToWide(runFolder.string())), CString(L"Ours"), 0, 0, LOG_LEVEL_ALL);
    CLogWriter writer;
    writer.SetWriterLog(log.get());
    writer.SetLogWriterName(kWriter);
    const CString function(kFunction);
    const CString message(kMessage);

    const auto start = Clock::now();
    for (int i = 0; i < kLinesPerRun; ++i)
        writer.LogDirect(function, LOG_LEVEL_INFO, message);
    log->GetBinFile()->Close();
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
        logger = std::make_shared<spdlog::async_logger>("binlog_bench_async", sink, pool,
                                                        spdlog::async_overflow_policy::block);
    } else {
        logger = std::make_shared<spdlog::logger>("binlog_bench_sync", sink);
    }
    logger->set_formatter(std::make_unique<spdlog::pattern_formatter>("%H:%M:%S\t%v", spdlog::pattern_time_type::local,
                                                                      std::string("\r\n")));

    const auto start = Clock::now();
    for (int i = 0; i < kLinesPerRun; ++i)
        logger->info("{}\t{}\t{}\t{}\t{}\t{}", Tick(), 1, writer, thread, function, message);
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
    qorbench::RatioPair pair(async ? "binlog-async" : "binlog-sync");
    BenchFolder folder;
    double ours = 0;
    double theirs = 0;
    int run = 0;
    for (auto _ : state) {
        const double o = RunOurs(async, folder.Path(), run++);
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

void BM_BinaryLogSync_vs_SpdlogFile(benchmark::State& state)
{
    Compare(state, false);
}
BENCHMARK(BM_BinaryLogSync_vs_SpdlogFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BinaryLogAsync_vs_SpdlogAsync(benchmark::State& state)
{
    Compare(state, true);
}
BENCHMARK(BM_BinaryLogAsync_vs_SpdlogAsync)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
