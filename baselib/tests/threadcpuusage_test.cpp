// The thread CPU-usage monitor against the real /proc of this process, and
// its evaluation of a window with injected percentages.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/threadcpuusage.h"
#include "testsupport/recordingsink.h"
#include "platform/sync.h"
#include "platform/textconv.h"

namespace {

using qortest::RecordingSink;

DWORD KernelTid() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

std::vector<std::string> Messages(const RecordingSink& sink, const wchar_t* function)
{
    std::vector<std::string> out;
    for (const auto& line : sink.Lines()) {
        if (line.GetSourceFunction() == CString(function))
            out.push_back(platform::WideToUtf8(line.GetFormattedMessage().GetView()));
    }
    return out;
}

// A thread that keeps one processor busy until it is told to stop.
class BusyThread
{
public:
    BusyThread()
        : m_thread([this] {
              m_tid.store(KernelTid());
              volatile std::uint64_t sink = 0;
              while (!m_stop.load(std::memory_order_relaxed))
                  sink = sink + 1;
          })
    {
        while (m_tid.load() == 0)
            std::this_thread::yield();
    }
    ~BusyThread()
    {
        m_stop.store(true);
        m_thread.join();
    }
    DWORD Tid() const { return m_tid.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<DWORD> m_tid{0};
    std::thread m_thread;
};

class MonitorTest : public ::testing::Test
{
protected:
    MonitorTest() : m_sink(new RecordingSink)
    {
        m_writer.SetLogWriterName(L"Monitor");
        m_writer.SetWriterLog(m_sink.get());
    }

    boost::intrusive_ptr<RecordingSink> m_sink;
    CLogWriter m_writer;
};

// The line of a reported thread, or "" when `tid` was not reported.
std::string ReportFor(const RecordingSink& sink, DWORD tid)
{
    const std::string prefix = "ThreadID " + std::to_string(tid) + ",";
    for (const auto& text : Messages(sink, L"CThreadInfo::LogCPUUsage")) {
        if (text.rfind(prefix, 0) == 0)
            return text;
    }
    return std::string();
}

TEST_F(MonitorTest, ReportsABusyThreadAndPlausibleCounts)
{
    BusyThread busy;
    CThreadCPUUsage monitor(m_writer);
    monitor.SetParameters(5, 10);

    // The cycles run on a thread of their own, as on the processor thread
    // (which they lower in priority). The first reading only sets the base
    // line, so at least 11 cycles pass before the first report.
    int cycles = 0;
    std::string report;
    std::thread runner([&] {
        for (; cycles < 1000 && report.empty(); ++cycles) {
            monitor.TimeoutProcessing();
            report = ReportFor(*m_sink, busy.Tid());
            if (report.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    runner.join();

    ASSERT_FALSE(report.empty()) << "no report after " << cycles << " cycles";
    EXPECT_GE(cycles, 11);
    const std::regex form(
        R"(ThreadID (\d+), handle 0x[0-9a-f]{8}, Created: '(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)', has an average CPU usage of (\d+)% over the last samples!)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(report, match, form)) << report;
    EXPECT_GT(std::stoul(match[3].str()), 5u);
    // The creation time is the busy thread's, seconds ago in local time.
    std::tm created{};
    std::istringstream(match[2].str()) >> std::get_time(&created, "%Y-%m-%d %H:%M:%S");
    created.tm_isdst = -1;
    EXPECT_LT(std::abs(std::difftime(std::time(nullptr), std::mktime(&created))), 3600.0);

    // The counts of the first cycle: main, busy and runner threads at least,
    // and a descriptor per tracked thread besides the standard ones.
    const auto counts = Messages(*m_sink, L"CThreadCPUUsage::LogCPUUsage");
    ASSERT_GE(counts.size(), 2u);
    unsigned threads = 0;
    unsigned handles = 0;
    ASSERT_EQ(std::sscanf(counts[0].c_str(), "We have %u threads", &threads), 1) << counts[0];
    ASSERT_EQ(std::sscanf(counts[1].c_str(), "We have %u handles", &handles), 1) << counts[1];
    EXPECT_GE(threads, 3u);
    EXPECT_GE(handles, threads);
    for (const auto& line : m_sink->Lines()) {
        if (line.GetSourceFunction() == CString(L"CThreadCPUUsage::LogCPUUsage")) {
            EXPECT_EQ(line.GetLogLevel(), LOG_LEVEL_DEBUG);
        }
    }
    EXPECT_TRUE(Messages(*m_sink, L"CThreadCPUUsage::UpdateCPUUsages").empty());
}

TEST_F(MonitorTest, NeverReportsItsOwnThread)
{
    CThreadCPUUsage monitor(m_writer);
    monitor.SetParameters(5, 10);
    DWORD own = 0;
    std::thread runner([&] {
        own = KernelTid();
        for (int cycle = 0; cycle < 30; ++cycle) {
            monitor.TimeoutProcessing();
            // Busy between the cycles: this thread would be reported first.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
    });
    runner.join();
    EXPECT_EQ(ReportFor(*m_sink, own), std::string());
}

// Ages the records with a tick count the test sets.
class SteppedMonitor : public CThreadCPUUsage
{
public:
    using CThreadCPUUsage::CThreadCPUUsage;
    std::atomic<DWORD> tick{0xFFFF0000u};  // wraps during the test

protected:
    DWORD GetTickNow() const override { return tick.load(); }
};

TEST_F(MonitorTest, EndedThreadDropsOutAfterFiveMinutes)
{
    SteppedMonitor monitor(m_writer);
    std::atomic<DWORD> endedTid{0};
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread shortLived([&] {
        endedTid.store(KernelTid());
        ::WaitForSingleObject(release, INFINITE);
    });
    while (endedTid.load() == 0)
        std::this_thread::yield();

    auto tracked = [&monitor](DWORD tid) {
        const auto ids = monitor.GetTrackedThreadIds();
        return std::find(ids.begin(), ids.end(), tid) != ids.end();
    };
    std::thread runner([&] {
        monitor.TimeoutProcessing();
        EXPECT_TRUE(tracked(endedTid.load()));
        EXPECT_TRUE(tracked(KernelTid()));

        ::SetEvent(release);
        shortLived.join();
        monitor.tick += 300000;  // exactly five minutes: still kept
        monitor.TimeoutProcessing();
        EXPECT_TRUE(tracked(endedTid.load()));
        monitor.tick += 1;
        monitor.TimeoutProcessing();
        EXPECT_FALSE(tracked(endedTid.load()));
        EXPECT_TRUE(tracked(KernelTid()));  // seen in every cycle
    });
    runner.join();
    ::CloseHandle(release);
}

TEST_F(MonitorTest, RunsAsAProcessor)
{
    boost::intrusive_ptr<CThreadCPUUsage> monitor(new CThreadCPUUsage(m_writer));
    EXPECT_EQ(monitor->GetThreadName(), CString(L"CThreadCPUUsage"));
    ASSERT_TRUE(monitor->StartProcessor(10000).IsSuccess());
    // A command wakes the thread; the cycle runs after every wake-up.
    ExecuteOnProcessor(monitor.get(), [] {});
    for (int i = 0; i < 1000 && Messages(*m_sink, L"CThreadCPUUsage::LogCPUUsage").size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(monitor->StopProcessor(10000).IsSuccess());
    const auto counts = Messages(*m_sink, L"CThreadCPUUsage::LogCPUUsage");
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[0].rfind("We have ", 0), 0u);
}

TEST(ThreadCPUUsage, SetParametersTellsWhetherAnythingChanged)
{
    CLogWriter writer;
    CThreadCPUUsage monitor(writer);
    EXPECT_EQ(monitor.GetThreshold(), 25);
    EXPECT_EQ(monitor.GetSamples(), 60);
    const struct {
        BYTE threshold;
        BYTE samples;
        bool changed;
    } steps[] = {{25, 60, false}, {30, 60, true}, {30, 60, false}, {30, 20, true}, {95, 5, true}, {95, 5, false}};
    for (const auto& s : steps) {
        EXPECT_EQ(monitor.SetParameters(s.threshold, s.samples), s.changed)
            << int(s.threshold) << "/" << int(s.samples);
        EXPECT_EQ(monitor.GetThreshold(), s.threshold);
        EXPECT_EQ(monitor.GetSamples(), s.samples);
    }
}

TEST(ThreadCPUUsage, HandleCountFollowsOpenDescriptors)
{
    DWORD before = 0;
    DWORD error = 0;
    ASSERT_TRUE(CThreadCPUUsage::GetProcessHandleCount(before, error));
    std::vector<int> fds;
    for (int i = 0; i < 5; ++i)
        fds.push_back(::dup(2));
    DWORD after = 0;
    ASSERT_TRUE(CThreadCPUUsage::GetProcessHandleCount(after, error));
    for (int fd : fds)
        ::close(fd);
    EXPECT_EQ(after, before + 5);
}

// The evaluation of one record with injected windows.
class ThreadInfoTest : public MonitorTest
{
protected:
    static void Fill(CThreadInfo& info, std::size_t count, DWORD percent)
    {
        for (std::size_t i = 0; i < count; ++i) {
            info.m_window.push_back(percent);
            ++info.m_dwSamplesTaken;
        }
    }
    std::vector<std::string> Reports() const { return Messages(*m_sink, L"CThreadInfo::LogCPUUsage"); }
};

TEST_F(ThreadInfoTest, ReportsOnlyAboveTheThresholdWithTenValues)
{
    const struct {
        std::size_t count;
        DWORD percent;
        BYTE threshold;
        bool reported;
    } cases[] = {
        {9, 90, 25, false},   // too few values
        {10, 25, 25, false},  // equal is not above
        {10, 26, 25, true},
        {10, 300, 90, true},  // readings above 255 count in full
        {10, 256, 5, true},
    };
    for (const auto& c : cases) {
        CThreadInfo info(4242);
        Fill(info, c.count, c.percent);
        EXPECT_EQ(info.LogCPUUsage(m_writer, c.threshold), c.reported) << c.count << " x " << c.percent;
    }
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find("has an average CPU usage of 26% over the last samples!"), std::string::npos);
    EXPECT_NE(reports[1].find("average CPU usage of 300%"), std::string::npos);
    EXPECT_NE(reports[2].find("average CPU usage of 256%"), std::string::npos);
    EXPECT_EQ(reports[0].rfind("ThreadID 4242, handle 0xffffffff, Created: '", 0), 0u) << reports[0];
    for (const auto& line : m_sink->Lines())
        EXPECT_EQ(line.GetLogLevel(), LOG_LEVEL_WARNING);
}

TEST_F(ThreadInfoTest, WaitsForHalfAWindowOfNewSamplesBetweenReports)
{
    CThreadInfo info(7);
    Fill(info, 10, 80);
    EXPECT_TRUE(info.LogCPUUsage(m_writer, 25));
    Fill(info, 4, 80);  // the window keeps growing to its limit in Update; here 14 values
    EXPECT_FALSE(info.LogCPUUsage(m_writer, 25));  // 4 new < 14 / 2
    Fill(info, 5, 80);
    EXPECT_TRUE(info.LogCPUUsage(m_writer, 25));  // 9 new >= 19 / 2
    EXPECT_EQ(Reports().size(), 2u);
}

}  // namespace
