// The memory-usage monitor: the counters of this process, and the analysis
// with injected samples.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/memoryusagestatus.h"
#include "testsupport/files.h"
#include "testsupport/recordingsink.h"
#include "platform/ini.h"
#include "platform/textconv.h"

namespace {

using qortest::RecordingSink;

TEST(ProcessMemoryUsage, ReadsThisProcessAndSeesItGrow)
{
    const CProcessMemoryUsage before = CProcessMemoryUsage::GetProcessMemoryUsage();
    const PROCESS_MEMORY_COUNTERS_EX& b = before.GetPMCInMB();
    EXPECT_EQ(b.cb, 44u);
    EXPECT_GT(b.PageFaultCount, 0u);
    EXPECT_GE(b.PeakWorkingSetSize, b.WorkingSetSize);
    EXPECT_GE(b.PeakPagefileUsage, b.PagefileUsage);
    EXPECT_EQ(b.PrivateUsage, b.PagefileUsage);
    EXPECT_TRUE(before.GetSampleTime().GetTime() > 0);

    // 96 MB touched page by page is resident and private.
    constexpr std::size_t kSize = 96u << 20;
    std::unique_ptr<char[]> block(new char[kSize]);
    for (std::size_t i = 0; i < kSize; i += 4096)
        block[i] = static_cast<char>(i);
    const CProcessMemoryUsage after = CProcessMemoryUsage::GetProcessMemoryUsage();
    const PROCESS_MEMORY_COUNTERS_EX& a = after.GetPMCInMB();
    EXPECT_GE(a.WorkingSetSize, b.WorkingSetSize + 48);
    EXPECT_GE(a.PagefileUsage, b.PagefileUsage + 48);
    EXPECT_GE(a.PeakPagefileUsage, a.PagefileUsage);
    EXPECT_GE(a.PeakWorkingSetSize, a.WorkingSetSize);
    EXPECT_NE(block[4096], 1);  // keep the block
}

// Byte counters from MB figures.
PROCESS_MEMORY_COUNTERS_EX Counters(SIZE_T peakWs, SIZE_T ws, SIZE_T pagefile, SIZE_T peakPagefile = 0)
{
    PROCESS_MEMORY_COUNTERS_EX c{};
    c.cb = 44;
    c.PeakWorkingSetSize = peakWs << 20;
    c.WorkingSetSize = ws << 20;
    c.PagefileUsage = pagefile << 20;
    c.PeakPagefileUsage = (peakPagefile != 0 ? peakPagefile : pagefile) << 20;
    c.PrivateUsage = pagefile << 20;
    return c;
}

TEST(ProcessMemoryUsage, ConvertsToMegabytesAndFormats)
{
    PROCESS_MEMORY_COUNTERS_EX bytes = Counters(0, 0, 0);
    bytes.PeakWorkingSetSize = (300u << 20) + (1u << 20) - 1;  // truncated, not rounded
    bytes.WorkingSetSize = 200u << 20;
    bytes.PagefileUsage = 0;  // falls back to the private usage
    bytes.PrivateUsage = 150u << 20;
    bytes.PeakPagefileUsage = 5000ull << 20;  // more than 4 GB in bytes
    const CProcessMemoryUsage later(bytes);
    EXPECT_EQ(later.GetPMCInMB().PeakWorkingSetSize, 300u);
    EXPECT_EQ(later.GetPMCInMB().PagefileUsage, 150u);
    EXPECT_EQ(later.GetPMCInMB().PeakPagefileUsage, 5000u);
    EXPECT_EQ(later.FormatMemoryUsage(),
              CString(L"Peak WorkingSet: 300MB, Peak Pagefile: 5000MB, WorkingSet: 200MB, PageFile: 150MB"));

    const CProcessMemoryUsage earlier(Counters(290, 180, 140, 4000));
    EXPECT_EQ(later.FormatMemoryDifference(earlier, true),
              CString(L"MEMORY INCREASE: PeakWorkingSet: 290MB -> 300MB, PeakPagefile: 4000MB -> 5000MB, "
                      L"WorkingSet: 180MB -> 200MB, PageFile: 140MB -> 150MB"));
    EXPECT_EQ(later.FormatMemoryDifference(earlier, false).Left(17), CString(L"MEMORY DECREASE: "));
}

// A monitor fed with samples the test gives, recording what it is told.
class InjectedMonitor : public CMemoryUsageStatusBase
{
public:
    void NotifyMemoryEvent(const CString& text) override { notified.push_back(text); }

    mutable std::deque<PROCESS_MEMORY_COUNTERS_EX> next;
    std::vector<CString> notified;

protected:
    CProcessMemoryUsage TakeSample() const override
    {
        if (next.empty())
            return CProcessMemoryUsage(PROCESS_MEMORY_COUNTERS_EX{});
        const PROCESS_MEMORY_COUNTERS_EX c = next.front();
        next.pop_front();
        return CProcessMemoryUsage(c);
    }
};

class MemoryMonitorTest : public ::testing::Test
{
protected:
    MemoryMonitorTest() : m_sink(new RecordingSink) { m_writer.SetWriterLog(m_sink.get()); }

    // Feeds the samples in order and returns each call's result.
    std::vector<int> Feed(const std::vector<PROCESS_MEMORY_COUNTERS_EX>& samples)
    {
        std::vector<int> results;
        for (const auto& s : samples) {
            m_monitor.next.push_back(s);
            results.push_back(m_monitor.RefreshMemoryUsage(m_writer));
        }
        return results;
    }
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> out;
        for (const auto& line : m_sink->Lines()) {
            EXPECT_EQ(line.GetLogLevel(), LOG_LEVEL_WARNING);
            EXPECT_EQ(line.GetSourceFunction(), CString(L"CMemoryUsageStatusBase::RefreshMemoryUsage"));
            out.push_back(platform::WideToUtf8(line.GetFormattedMessage().GetView()));
        }
        return out;
    }
    static bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

    boost::intrusive_ptr<RecordingSink> m_sink;
    CLogWriter m_writer;
    InjectedMonitor m_monitor;
};

TEST_F(MemoryMonitorTest, FirstSampleOnlySetsTheBaseLine)
{
    EXPECT_EQ(Feed({Counters(900, 900, 900)}), std::vector<int>{0});
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(m_monitor.GetLastPMU().GetPMCInMB().PagefileUsage, 900u);
}

TEST_F(MemoryMonitorTest, JumpsAndFalls)
{
    struct Case {
        const char* name;
        PROCESS_MEMORY_COUNTERS_EX prev;
        PROCESS_MEMORY_COUNTERS_EX last;
        int result;
        const char* line;  // the one expected line's prefix, or null
    };
    const Case cases[] = {
        {"peak working set +6 above the minimum", Counters(300, 250, 510), Counters(306, 250, 510), 1,
         "MEMORY INCREASE: "},
        {"peak working set +6 at the minimum", Counters(300, 250, 500), Counters(306, 250, 500), 0, nullptr},
        {"peak working set +5", Counters(300, 250, 510), Counters(305, 250, 510), 0, nullptr},
        {"peak pagefile +6", Counters(300, 250, 510, 520), Counters(300, 250, 510, 526), 1, "MEMORY INCREASE: "},
        {"both peaks jump: one line", Counters(300, 250, 510, 520), Counters(310, 250, 510, 530), 1,
         "MEMORY INCREASE: "},
        {"working set -11", Counters(300, 250, 400), Counters(300, 239, 400), 0, "MEMORY DECREASE: "},
        {"working set -10", Counters(300, 250, 400), Counters(300, 240, 400), 0, nullptr},
        {"pagefile -11", Counters(300, 250, 400), Counters(300, 250, 389), 0, "MEMORY DECREASE: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sink = new RecordingSink;
        m_writer.SetWriterLog(m_sink.get());
        InjectedMonitor monitor;
        monitor.next = {c.prev, c.last};
        EXPECT_EQ(monitor.RefreshMemoryUsage(m_writer), 0);
        EXPECT_EQ(monitor.RefreshMemoryUsage(m_writer), c.result);
        const auto lines = Warnings();
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(StartsWith(lines[0], c.line)) << lines[0];
        }
        EXPECT_TRUE(monitor.notified.empty());
    }
}

TEST_F(MemoryMonitorTest, TotalLimitIsReportedOncePerLevel)
{
    // Peak figures stay put so that only the total limit speaks.
    const auto results = Feed({Counters(100, 100, 590, 2000), Counters(100, 100, 600, 2000),
                               Counters(100, 100, 601, 2000), Counters(100, 100, 749, 2000),
                               Counters(100, 100, 750, 2000), Counters(100, 100, 937, 2000)});
    EXPECT_EQ(results, (std::vector<int>{0, 1, 0, 0, 1, 1}));
    ASSERT_EQ(m_monitor.notified.size(), 3u);
    EXPECT_EQ(m_monitor.notified[0],
              CString(L"TOTAL MEMORY INCREASE: 600MB! Peak WorkingSet: 100MB, Peak Pagefile: 2000MB, "
                      L"WorkingSet: 100MB, PageFile: 600MB"));
    EXPECT_EQ(m_monitor.GetSettings().m_dwTotalMemoryMB, 1171u);  // 600, 750, 937, 1171
    const auto lines = Warnings();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_TRUE(StartsWith(line, "TOTAL MEMORY INCREASE: ")) << line;
}

TEST_F(MemoryMonitorTest, GrowthOverTheWindow)
{
    for (const SIZE_T total : {SIZE_T{50}, SIZE_T{49}}) {
        SCOPED_TRACE(total);
        m_sink = new RecordingSink;
        m_writer.SetWriterLog(m_sink.get());
        InjectedMonitor monitor;
        // Ten steps of 5 MB or less from 510: no single step is a jump.
        std::vector<PROCESS_MEMORY_COUNTERS_EX> samples;
        for (SIZE_T i = 0; i < 10; ++i)
            samples.push_back(Counters(100, 100, 510 + 5 * i));
        samples.push_back(Counters(100, 100, 510 + total));
        int last = -1;
        for (const auto& s : samples) {
            monitor.next.push_back(s);
            last = monitor.RefreshMemoryUsage(m_writer);
        }
        const auto lines = Warnings();
        if (total == 50) {
            EXPECT_EQ(last, 1);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "MEMORY INCREASE: 50MB over last 10 samples, avg increase 5! Peak WorkingSet: "
                                "100MB, Peak Pagefile: 560MB, WorkingSet: 100MB, PageFile: 560MB");
            ASSERT_EQ(monitor.notified.size(), 1u);
            EXPECT_EQ(platform::WideToUtf8(monitor.notified[0].GetView()), lines[0]);
            EXPECT_EQ(monitor.GetAnalysisStart(), 10u);
        } else {
            EXPECT_EQ(last, 0);
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(monitor.GetAnalysisStart(), 0u);
        }
    }
}

TEST_F(MemoryMonitorTest, OldSamplesDropAndTheAnalysisStartFollows)
{
    CMemoryUsageStatusSettings settings;
    settings.m_dwSamplesToKeep = 10;
    settings.m_dwSamplesToAnalyse = 5;
    m_monitor.SetSettings(settings);
    // 510..535 in steps of 5: the sixth sample closes a window of 5.
    std::vector<PROCESS_MEMORY_COUNTERS_EX> samples;
    for (SIZE_T i = 0; i < 6; ++i)
        samples.push_back(Counters(100, 100, 510 + 5 * i));
    EXPECT_EQ(Feed(samples).back(), 1);
    ASSERT_EQ(m_monitor.GetAnalysisStart(), 5u);

    // Flat samples: the held samples grow to keep + 1, then the oldest go.
    const std::vector<PROCESS_MEMORY_COUNTERS_EX> flat(8, Counters(100, 100, 535));
    Feed(flat);
    EXPECT_EQ(m_monitor.GetSampleCount(), 11u);
    // 14 samples taken, 3 dropped: the start moved down with them.
    EXPECT_EQ(m_monitor.GetAnalysisStart(), 2u);
    Feed(std::vector<PROCESS_MEMORY_COUNTERS_EX>(5, Counters(100, 100, 535)));
    EXPECT_EQ(m_monitor.GetSampleCount(), 11u);
    EXPECT_EQ(m_monitor.GetAnalysisStart(), 0u);
}

TEST(MemoryUsageSettings, LoadClampsAndSaveWritesEveryKey)
{
    qortest::TempFolder folder;
    const CString ini(folder.Wide("memory.ini").c_str());
    struct Case {
        const wchar_t* key;
        const wchar_t* value;
        DWORD CMemoryUsageStatusSettings::*field;
        DWORD expected;
    };
    const Case cases[] = {
        {L"SAMPLES_TO_KEEP", L"5", &CMemoryUsageStatusSettings::m_dwSamplesToKeep, 10},
        {L"SAMPLES_TO_KEEP", L"-1", &CMemoryUsageStatusSettings::m_dwSamplesToKeep, 500},
        {L"SAMPLES_TO_ANALYSE", L"300", &CMemoryUsageStatusSettings::m_dwSamplesToAnalyse, 120},
        {L"SAMPLES_TO_ANALYSE", L"1", &CMemoryUsageStatusSettings::m_dwSamplesToAnalyse, 5},
        {L"CONSTANT_INCREASE_MB", L"0", &CMemoryUsageStatusSettings::m_dwConstantIncreaseMB, 1},
        {L"CONSTANT_INCREASE_MB", L"101", &CMemoryUsageStatusSettings::m_dwConstantIncreaseMB, 100},
        {L"TOTAL_MEMORY_MB", L"100", &CMemoryUsageStatusSettings::m_dwTotalMemoryMB, 500},
        {L"TOTAL_MEMORY_MB", L"-5", &CMemoryUsageStatusSettings::m_dwTotalMemoryMB, 1000},
        {L"MINIMUM_MEMORY_MB", L"50", &CMemoryUsageStatusSettings::m_dwMinimumMemoryMB, 100},
        {L"UNSENT_MESSAGES_BEFORE_DROP_SOCKET", L"2000", &CMemoryUsageStatusSettings::m_dwUnsentMessagesBeforeDropSocket, 1000},
        {L"UNSENT_MEMORY_BEFORE_DROP_SOCKET", L"10", &CMemoryUsageStatusSettings::m_dwUnsentMemoryBeforeDropSocketMB, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(std::wstring(c.key) + L"=" + c.value));
        std::filesystem::remove(folder.Path() / "memory.ini");
        ASSERT_TRUE(::WritePrivateProfileStringW(L"MEMORY_USAGE", c.key, c.value, ini.GetString()));
        CMemoryUsageStatusSettings settings;
        settings.LoadFromIni(ini);
        EXPECT_EQ(settings.*(c.field), c.expected);
    }

    // The minimum follows the total that was loaded with it.
    std::filesystem::remove(folder.Path() / "memory.ini");
    ::WritePrivateProfileStringW(L"MEMORY_USAGE", L"MINIMUM_MEMORY_MB", L"900", ini.GetString());
    ::WritePrivateProfileStringW(L"MEMORY_USAGE", L"TOTAL_MEMORY_MB", L"800", ini.GetString());
    CMemoryUsageStatusSettings loaded;
    loaded.LoadFromIni(ini);
    EXPECT_EQ(loaded.m_dwMinimumMemoryMB, 799u);

    // Saved values read back as they were, in decimal.
    CMemoryUsageStatusSettings saved;
    saved.m_dwSamplesToKeep = 200;
    saved.m_dwSamplesToAnalyse = 20;
    saved.m_dwConstantIncreaseMB = 7;
    saved.m_dwTotalMemoryMB = 900;
    saved.m_dwMinimumMemoryMB = 600;
    saved.m_dwUnsentMessagesBeforeDropSocket = 300;
    saved.m_dwUnsentMemoryBeforeDropSocketMB = 250;
    const CString other(folder.Wide("saved.ini").c_str());
    saved.SaveToIni(other);
    wchar_t buffer[32] = {};
    ::GetPrivateProfileStringW(L"MEMORY_USAGE", L"UNSENT_MEMORY_BEFORE_DROP_SOCKET", L"", buffer, 32,
                               other.GetString());
    EXPECT_STREQ(buffer, L"250");
    CMemoryUsageStatusSettings back;
    back.LoadFromIni(other);
    for (auto field : {&CMemoryUsageStatusSettings::m_dwSamplesToKeep, &CMemoryUsageStatusSettings::m_dwSamplesToAnalyse,
                       &CMemoryUsageStatusSettings::m_dwConstantIncreaseMB, &CMemoryUsageStatusSettings::m_dwTotalMemoryMB,
                       &CMemoryUsageStatusSettings::m_dwMinimumMemoryMB,
                       &CMemoryUsageStatusSettings::m_dwUnsentMessagesBeforeDropSocket,
                       &CMemoryUsageStatusSettings::m_dwUnsentMemoryBeforeDropSocketMB})
        EXPECT_EQ(back.*field, saved.*field);
}

}  // namespace
