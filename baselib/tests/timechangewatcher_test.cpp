// The time-zone change handler and the watcher that announces changes.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "baselib/runtime/timechangewatcher.h"
#include "testsupport/recordingsink.h"
#include "baselib/tests/timezone_scope.h"
#include "platform/msgqueue.h"
#include "platform/sync.h"

namespace {

using qortest::RecordingSink;
namespace fs = std::filesystem;

// 2024-07-01 10:00:00 UTC: 10 o'clock in UTC, 12 o'clock in Bratislava.
constexpr std::int64_t kSummerInstant = 1719828000;

TEST(OnWmTimeChange, ReloadsTheZoneAndLogsBeforeAndAfter)
{
    qortest::TimeZoneScope utc("UTC");
    ASSERT_EQ(CQorTime(kSummerInstant).GetHour(), 10);

    // The environment now names another zone; the runtime learns it only
    // when the zone data is reloaded.
    ::setenv("TZ", "Europe/Bratislava", 1);
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    On_WM_TIMECHANGE(sink.get());
    EXPECT_EQ(CQorTime(kSummerInstant).GetHour(), 12);

    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::regex before(R"(Call _tzset from WM_TIMECHANGE, time: \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    const std::regex after(
        R"(Called _tzset from WM_TIMECHANGE, resulting time: \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    EXPECT_TRUE(std::regex_match(platform::ToUtf8(lines[0].GetFormattedMessage()), before));
    EXPECT_TRUE(std::regex_match(platform::ToUtf8(lines[1].GetFormattedMessage()), after));
    for (const auto& line : lines) {
        EXPECT_EQ(line.GetLogLevel(), LOG_LEVEL_WARNING);
        EXPECT_EQ(line.GetLogWriter(), CString(L"WM_TIMECHANGE"));
        EXPECT_EQ(line.GetSourceFunction(), CString(L"On_WM_TIMECHANGE"));
    }
}

TEST(OnWmTimeChange, WithoutALoggerItStillReloads)
{
    qortest::TimeZoneScope bratislava("Europe/Bratislava");
    ASSERT_EQ(CQorTime(kSummerInstant).GetHour(), 12);
    ::setenv("TZ", "UTC", 1);
    On_WM_TIMECHANGE(nullptr);
    EXPECT_EQ(CQorTime(kSummerInstant).GetHour(), 10);
}

// A top-level window of the test thread that answers WM_TIMECHANGE as the
// system's windows do.
struct TimeChangeWindow {
    static int s_received;
    static CLOGGER* s_logger;

    static LRESULT Proc(HWND, UINT message, WPARAM, LPARAM)
    {
        if (message == WM_TIMECHANGE) {
            ++s_received;
            On_WM_TIMECHANGE(s_logger);
        }
        return 0;
    }
};
int TimeChangeWindow::s_received = 0;
CLOGGER* TimeChangeWindow::s_logger = nullptr;

// Pumps the thread's queue until the window has its message, or gives up
// after a generous bound (a missing announcement, not a slow one).
bool PumpUntilReceived(int count)
{
    for (int round = 0; round < 300 && TimeChangeWindow::s_received < count; ++round) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    return TimeChangeWindow::s_received >= count;
}

class TimeChangeWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qor-tzwatch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        std::ofstream(m_folder / "localtime") << "zone A";
        platform::WindowInit init;
        init.className = L"QorTimeChangeTest";
        init.proc = &TimeChangeWindow::Proc;
        m_window = platform::CreateWindowEntry(init);
        ASSERT_NE(m_window, nullptr);
        TimeChangeWindow::s_received = 0;
        m_sink = new RecordingSink;
        TimeChangeWindow::s_logger = m_sink.get();
    }
    void TearDown() override
    {
        ::DestroyWindow(m_window);
        TimeChangeWindow::s_logger = nullptr;
        fs::remove_all(m_folder);
    }

    // Replaces the zone file the way zone tools do: a new file renamed over it.
    void ReplaceZoneFile(const char* content)
    {
        std::ofstream(m_folder / "localtime.new") << content;
        fs::rename(m_folder / "localtime.new", m_folder / "localtime");
    }

    fs::path m_folder;
    HWND m_window = nullptr;
    boost::intrusive_ptr<RecordingSink> m_sink;
};

TEST_F(TimeChangeWatcherTest, ReplacingTheZoneFilePostsToTheTarget)
{
    qortest::TimeZoneScope utc("UTC");
    CTimeChangeWatcher watcher(m_window, (m_folder / "localtime").string());
    ASSERT_TRUE(watcher.Start().IsSuccess());
    EXPECT_TRUE(watcher.IsRunning());
    EXPECT_TRUE(watcher.Start().IsSuccess());  // already running

    // Files of other names in the folder are no announcement.
    std::ofstream(m_folder / "unrelated") << "x";
    ReplaceZoneFile("zone B");
    ASSERT_TRUE(PumpUntilReceived(1));
    EXPECT_EQ(watcher.GetPostCount(), 1u);
    EXPECT_EQ(m_sink->Lines().size(), 2u);

    // Rewriting the file in place is a change too.
    std::ofstream(m_folder / "localtime", std::ios::trunc) << "zone C";
    ASSERT_TRUE(PumpUntilReceived(2));

    watcher.Stop();
    EXPECT_FALSE(watcher.IsRunning());
    watcher.Stop();
}

TEST_F(TimeChangeWatcherTest, TheDefaultTargetIsEveryTopLevelWindow)
{
    qortest::TimeZoneScope utc("UTC");
    CTimeChangeWatcher watcher(HWND_BROADCAST, (m_folder / "localtime").string());
    ASSERT_TRUE(watcher.Start().IsSuccess());
    ReplaceZoneFile("zone B");
    EXPECT_TRUE(PumpUntilReceived(1));
}

TEST_F(TimeChangeWatcherTest, AMissingFolderLeavesTheClockWatch)
{
    CTimeChangeWatcher watcher(m_window, (m_folder / "absent" / "localtime").string());
    EXPECT_TRUE(watcher.Start().IsSuccess());
    EXPECT_TRUE(watcher.IsRunning());
    // Destruction stops the thread.
}

}  // namespace
