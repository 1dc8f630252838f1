// The text log sink in temporary folders with the sink's clock set by the
// test: file names and the day change, a second process on the same log,
// markers, concurrent writers on both writing paths, cut lines, the banner,
// and the archiving pass over back-dated files (zips read by unzip and by
// Python's zipfile).
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "baselib/buffers/stdiofileutf.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorlogtextfile.h"
#include "baselib/sysinfo/appversion.h"
#include "testsupport/files.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/winerror.h"

namespace {

using qortest::CrLfLines;
using qortest::ReadAll;
using qortest::ReadZipWithPython;
using qortest::RunProgram;
using qortest::TempFolder;
using qortest::WriteAll;
namespace fs = std::filesystem;

constexpr std::size_t kBannerLines = 14;

class TestSink : public CQorLogTextFile
{
public:
    using CQorLogTextFile::CQorLogTextFile;
    using CQorLogTextFile::ZipLogsProc;
};

// The sink's clock, moved by the tests.
struct TestClock {
    std::atomic<std::int64_t> now{0};
    void Set(int y, int mo, int d, int h, int mi, int s) { now = CQorTime(y, mo, d, h, mi, s).GetTime(); }
    void Advance(int seconds) { now += seconds; }
    std::function<CQorTime()> Function()
    {
        return [this] { return CQorTime(now.load()); };
    }
};

struct LogLine {
    std::string time, tick, level, writer, thread, function, message;
};

// Splits a file's lines into their seven fields; a line that does not have
// exactly seven fails the test.
std::vector<LogLine> ParseLog(const fs::path& path)
{
    std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << path << " starts without the UTF-8 mark";
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    EXPECT_TRUE(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) << path;
    std::vector<LogLine> lines;
    for (const std::string& text : CrLfLines(bytes)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = text.find('\t', start);
            fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        EXPECT_EQ(fields.size(), 7u) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << "bare line feed in: " << text;
        fields.resize(7);
        lines.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
    }
    return lines;
}

fs::path DatedFile(const TempFolder& dir, const char* name, int y, int m, int d)
{
    char file[128];
    std::snprintf(file, sizeof file, "%s_%04d_%02d_%02d.log", name, y, m, d);
    return dir.Path() / file;
}

// A child process that runs `setup` (its result is the child's verdict, sent
// back at once) and then keeps what it opened until the object is destroyed.
class ChildProcess
{
public:
    explicit ChildProcess(const std::function<bool()>& setup)
    {
        // A pass running now would hold locks that the child inherits.
        CQorLogTextFile::WaitForArchivingIdle(60000);
        int toParent[2];
        int toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const char verdict = setup() ? 'y' : 'n';
            (void)!::write(toParent[1], &verdict, 1);
            char release;
            (void)!::read(toChild[0], &release, 1);
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_release = toChild[1];
        char verdict = 'n';
        if (::read(toParent[0], &verdict, 1) == 1)
            m_ok = verdict == 'y';
        ::close(toParent[0]);
    }
    ~ChildProcess()
    {
        if (m_pid <= 0)
            return;
        const char release = 'x';
        (void)!::write(m_release, &release, 1);
        ::close(m_release);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    bool Ready() const { return m_pid > 0 && m_ok; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_ok = false;
};

void SetModified(const fs::path& path, const CQorTime& time)
{
    const timeval times[2] = {{static_cast<time_t>(time.GetTime()), 0}, {static_cast<time_t>(time.GetTime()), 0}};
    ::lutimes(path.c_str(), times);
}

CQorLogTextFilePtr NewSink(TestClock& clock, bool async = false, int failIfBusy = 0)
{
    CQorLogTextFilePtr sink(new TestSink(async, failIfBusy, FALSE, false));
    sink->SetClock(clock.Function());
    return sink;
}

TEST(QorLogTextFile, DayChangeOpensTheNewDaysFileAfterABannerAtMidnight)
{
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 3, 10, 23, 59, 50);
    CQorLogTextFilePtr sink = NewSink(clock);
    ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"App.txt", 0, 0, LOG_LEVEL_ALL).IsSuccess());
    EXPECT_TRUE(sink->IsInitLog());
    EXPECT_EQ(sink->GetCurrentPath().GetStdString(), platform::Utf8ToWide(DatedFile(dir, "App", 2024, 3, 10).string()));
    sink->LogDirect(L"W", L"CTest::Before", LOG_LEVEL_INFO, L"before midnight");

    clock.Set(2024, 3, 11, 0, 0, 5);
    sink->LogDirect(L"W", L"CTest::After", LOG_LEVEL_INFO, L"after midnight");
    // A clock set back does not switch files.
    clock.Set(2024, 3, 10, 12, 0, 0);
    sink->LogDirect(L"W", L"CTest::After", LOG_LEVEL_INFO, L"clock set back");
    sink->Clear();

    const auto first = ParseLog(DatedFile(dir, "App", 2024, 3, 10));
    ASSERT_EQ(first.size(), kBannerLines + 1);
    EXPECT_EQ(first[0].message.rfind("$$$ LOG STARTED $$$ PID:", 0), 0u) << first[0].message;
    ASSERT_FALSE(CCurrentAppVersion::GetInstance().GetFileVersion().IsEmpty());
    const std::string version = "ver. " + platform::WideToUtf8(CCurrentAppVersion::GetInstance().GetFileVersion().GetString()) + ", ";
    EXPECT_NE(first[0].message.find(version), std::string::npos) << "the banner names the version: " << first[0].message;
    EXPECT_EQ(first[0].level, "8");
    EXPECT_EQ(first[0].writer, "App");
    EXPECT_EQ(first[0].function, "CQorLogTextFile::WriteLogStart");
    EXPECT_EQ(first[1].message.rfind("Today is: 2024-03-10 23:59:50, user is ", 0), 0u) << first[1].message;
    EXPECT_EQ(first[5].message, "sep1: \xC2\xA6, sep2: \xC2\xBA, sep3: \xC2\xAB, sep4: \xC2\xBB");
    EXPECT_EQ(first[6].message.rfind("%ProgramData% -> '", 0), 0u);
    EXPECT_EQ(first[13].message.rfind("%TMP% -> '", 0), 0u);
    EXPECT_EQ(first[kBannerLines].message, "before midnight");
    EXPECT_EQ(first[kBannerLines].function, "CTest::Before");

    const auto second = ParseLog(DatedFile(dir, "App", 2024, 3, 11));
    ASSERT_EQ(second.size(), kBannerLines + 2);
    for (std::size_t i = 0; i < kBannerLines; ++i)
        EXPECT_EQ(second[i].time, "00:00:00") << second[i].message;
    EXPECT_EQ(second[kBannerLines].message, "after midnight");
    EXPECT_EQ(second[kBannerLines + 1].message, "clock set back");
}

TEST(QorLogTextFile, WindowsFormPathChoosesFolderAndNameAndCreatesFoldersOwnerOnly)
{
    TempFolder dir;
    const char* old = std::getenv("QOR_DRIVES_DIR");
    const std::string saved = old ? old : "";
    // No pass of an earlier test may read the environment while it changes.
    ASSERT_TRUE(CQorLogTextFile::WaitForArchivingIdle(60000));
    ::setenv("QOR_DRIVES_DIR", dir.Path().c_str(), 1);
    TestClock clock;
    clock.Set(2024, 4, 2, 10, 0, 0);
    CQorLogTextFilePtr sink = NewSink(clock);
    sink->SetLogPath(CString(dir.Wide("ignored").c_str()));
    const CQorError result = sink->LogInit(L"C:\\Logs\\Trace.txt");
    CQorLogTextFile::WaitForArchivingIdle(60000);
    if (old)
        ::setenv("QOR_DRIVES_DIR", saved.c_str(), 1);
    else
        ::unsetenv("QOR_DRIVES_DIR");
    ASSERT_TRUE(result.IsSuccess()) << platform::WideToUtf8(result.GetDisplayName().GetString());
    const fs::path expected = dir.Path() / "c" / "Logs" / "Trace_2024_04_02.log";
    EXPECT_EQ(sink->GetCurrentPath().GetStdString(), platform::Utf8ToWide(expected.string()));
    sink->Clear();
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_FALSE(fs::exists(dir.Path() / "ignored"));
    for (const fs::path& folder : {dir.Path() / "c", dir.Path() / "c" / "Logs"})
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(QorLogTextFile, NewDaysFileThatCannotBeOpenedIsTriedAgain)
{
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 5, 1, 23, 0, 0);
    CQorLogTextFilePtr sink = NewSink(clock);
    ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"Day", 0, 0, LOG_LEVEL_ALL).IsSuccess());

    // Both names of the next day are taken by folders, so neither opens.
    const fs::path dated = DatedFile(dir, "Day", 2024, 5, 2);
    char numbered[64];
    std::snprintf(numbered, sizeof numbered, "Day_2024_05_02_%u.log", static_cast<unsigned>(::getpid()));
    fs::create_directory(dated);
    fs::create_directory(dir.Path() / numbered);

    clock.Set(2024, 5, 2, 0, 0, 1);
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"lost while the day cannot open");
    EXPECT_FALSE(sink->IsInitLog());
    fs::remove(dated);
    fs::remove(dir.Path() / numbered);
    clock.Advance(2);
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"lost before the next attempt");
    EXPECT_FALSE(sink->IsInitLog());
    clock.Advance(10);
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"kept");
    EXPECT_TRUE(sink->IsInitLog());
    sink->Clear();

    const auto lines = ParseLog(dated);
    ASSERT_EQ(lines.size(), kBannerLines + 1);
    EXPECT_EQ(lines[kBannerLines].message, "kept");
}

TEST(QorLogTextFile, SecondProcessOnTheSameLogGetsTheNumberedFile)
{
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 7, 4, 9, 0, 0);
    const CString folder(dir.Wide().c_str());
    const fs::path dated = DatedFile(dir, "Shared", 2024, 7, 4);

    // The other process logs under the same name and holds the dated file.
    ChildProcess other([&] {
        CQorLogTextFilePtr sink = NewSink(clock);
        if (sink->LogInit(folder, L"Shared", 0, 0, LOG_LEVEL_ALL).IsFailed())
            return false;
        sink->LogDirect(L"Child", L"F", LOG_LEVEL_INFO, L"from the other process");
        sink->Flush();
        sink.detach();  // kept open until the child ends
        return true;
    });
    ASSERT_TRUE(other.Ready());

    CQorLogTextFilePtr busy = NewSink(clock, false, 1);
    const CQorError refused = busy->LogInit(folder, L"Shared", 0, 0, LOG_LEVEL_ALL);
    EXPECT_EQ(refused, CQorError(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(busy->IsInitLog());

    CQorLogTextFilePtr sink = NewSink(clock);
    ASSERT_TRUE(sink->LogInit(folder, L"Shared", 0, 0, LOG_LEVEL_ALL).IsSuccess());
    char numbered[64];
    std::snprintf(numbered, sizeof numbered, "Shared_2024_07_04_%u.log", static_cast<unsigned>(::getpid()));
    EXPECT_EQ(sink->GetCurrentPath().GetStdString(), platform::Utf8ToWide((dir.Path() / numbered).string()));
    sink->LogDirect(L"Parent", L"F", LOG_LEVEL_INFO, L"from this process");
    sink->Clear();

    const auto mine = ParseLog(dir.Path() / numbered);
    ASSERT_EQ(mine.size(), kBannerLines + 1);
    EXPECT_EQ(mine.back().message, "from this process");
    const auto theirs = ParseLog(dated);
    ASSERT_EQ(theirs.size(), kBannerLines + 1);
    EXPECT_EQ(theirs.back().message, "from the other process");
}

TEST(QorLogTextFile, StopResumeAndCloseMarkers)
{
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 2, 2, 12, 0, 0);
    {
        CQorLogTextFilePtr sink = NewSink(clock);
        ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"Marks", 0, 0, LOG_LEVEL_ALL).IsSuccess());
        sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"a");
        sink->StopLog(L"maintenance");
        EXPECT_TRUE(sink->IsStopped());
        sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"dropped");
        sink->ResumeLog(L"done");
        sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"b");
    }
    const auto lines = ParseLog(DatedFile(dir, "Marks", 2024, 2, 2));
    ASSERT_EQ(lines.size(), kBannerLines + 5);
    const auto tail = std::vector<LogLine>(lines.begin() + kBannerLines, lines.end());
    EXPECT_EQ(tail[0].message, "a");
    EXPECT_EQ(tail[1].message, "$$$ LOG STOPPED $$$ because maintenance");
    EXPECT_EQ(tail[1].function, "CQorLogTextFile::StopLog");
    EXPECT_EQ(tail[1].writer, "");
    EXPECT_EQ(tail[2].message, "$$$ LOG RESUMED $$$ because done");
    EXPECT_EQ(tail[2].function, "CQorLogTextFile::ResumeLog");
    EXPECT_EQ(tail[3].message, "b");
    EXPECT_EQ(tail[4].message, "@@@ LOG STOPPED @@@");
    EXPECT_EQ(tail[4].writer, "Marks");
    EXPECT_EQ(tail[4].function, "CQorLogTextFile::~CQorLogTextFile");

    // Without level 8 in the mask the markers go, the banner stays.
    {
        CQorLogTextFilePtr sink = NewSink(clock);
        ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"Quiet", 0, 0, LOG_LEVEL_INFO).IsSuccess());
        sink->StopLog(L"maintenance");
        sink->ResumeLog(L"done");
        sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"only line");
    }
    const auto quiet = ParseLog(DatedFile(dir, "Quiet", 2024, 2, 2));
    ASSERT_EQ(quiet.size(), kBannerLines + 1);
    EXPECT_EQ(quiet.back().message, "only line");
}

class QorLogTextFileWriters : public ::testing::TestWithParam<bool>
{
};

// Every line of every thread arrives whole and exactly once, in each thread's
// order, on the caller's thread and through the writer thread alike; closing
// an asynchronous log writes what is still queued.
TEST_P(QorLogTextFileWriters, ConcurrentThreadsLoseAndMixNothing)
{
    const bool async = GetParam();
    constexpr int kThreads = 8;
    constexpr int kLines = 3000;
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 8, 8, 8, 0, 0);
    {
        CQorLogTextFilePtr sink = NewSink(clock, async);
        ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"Many", 0, 0, LOG_LEVEL_ALL).IsSuccess());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&sink, t] {
                CLogWriter writer;
                writer.SetWriterLog(sink.get());
                CString name;
                name.Format(L"W%d", t);
                writer.SetLogWriterName(name);
                const CString padding(L'p', 200 + 37 * t);
                for (int i = 0; i < kLines; ++i) {
                    CString message;
                    message.Format(L"t=%d i=%d %s", t, i, padding.GetString());
                    writer.LogDirect(L"CTest::Run", LOG_LEVEL_INFO, message);
                    if (t == 0 && i == kLines / 2)
                        writer.GetWriterLog()->Flush();
                }
            });
        }
        for (auto& th : threads)
            th.join();
    }
    const auto lines = ParseLog(DatedFile(dir, "Many", 2024, 8, 8));
    ASSERT_EQ(lines.size(), kBannerLines + kThreads * kLines + 1);
    std::map<int, int> next;
    for (std::size_t i = kBannerLines; i + 1 < lines.size(); ++i) {
        int t = -1;
        int n = -1;
        ASSERT_EQ(std::sscanf(lines[i].message.c_str(), "t=%d i=%d ", &t, &n), 2) << lines[i].message;
        EXPECT_EQ(lines[i].writer, "W" + std::to_string(t));
        EXPECT_EQ(lines[i].message.size(), lines[i].message.find(' ', lines[i].message.find(' ') + 1) + 1 + 200 + 37 * t);
        EXPECT_EQ(n, next[t]) << "thread " << t << " out of order";
        next[t] = n + 1;
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kLines);
    EXPECT_EQ(lines.back().message, "@@@ LOG STOPPED @@@");
}

INSTANTIATE_TEST_SUITE_P(WritingPaths, QorLogTextFileWriters, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "WriterThread" : "CallersThread"); });

TEST(QorLogTextFile, SwitchingBetweenWriterThreadAndCallerKeepsEveryLine)
{
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 8, 9, 8, 0, 0);
    CQorLogTextFilePtr sink = NewSink(clock, true);
    ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"Switch", 0, 0, LOG_LEVEL_ALL).IsSuccess());
    int n = 0;
    auto burst = [&] {
        for (int i = 0; i < 2000; ++i) {
            CString message;
            message.Format(L"%d", n++);
            sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, message);
        }
    };
    burst();
    sink->MakeSync(1000);
    burst();
    ASSERT_TRUE(sink->MakeAsync().IsSuccess());
    burst();
    sink->Clear();
    const auto lines = ParseLog(DatedFile(dir, "Switch", 2024, 8, 9));
    ASSERT_EQ(lines.size(), kBannerLines + 6000u);
    for (int i = 0; i < 6000; ++i)
        ASSERT_EQ(lines[kBannerLines + i].message, std::to_string(i));
}

// A process that dies right after its calls returned loses none of the
// lines it logged with the force-flush setting (as the program logs).
TEST(QorLogTextFile, ForceFlushedLinesSurviveAProcessThatDiesAfterLoggingThem)
{
    TempFolder dir;
    const CString folder(dir.Wide().c_str());
    {
        ChildProcess child([&] {
            TestClock clock;
            clock.Set(2024, 8, 9, 8, 0, 0);
            // Never destroyed: the child ends with _exit, as a killed one would.
            CQorLogTextFilePtr& sink = *new CQorLogTextFilePtr(new TestSink(false, 0, 1, false));
            sink->SetClock(clock.Function());
            if (sink->LogInit(folder, L"Kill", 0, 0, LOG_LEVEL_ALL).IsFailed())
                return false;
            for (int i = 0; i < 50; ++i) {
                CString message;
                message.Format(L"%d", i);
                sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, message);
            }
            return true;
        });
        ASSERT_TRUE(child.Ready());
    }
    const auto lines = ParseLog(DatedFile(dir, "Kill", 2024, 8, 9));
    ASSERT_EQ(lines.size(), kBannerLines + 50u);
    EXPECT_EQ(lines.back().message, "49");
}

// On a really full disk (a small tmpfs, where one can be mounted) lines are
// lost whole, never torn, and once there is room again a line says how many.
TEST(QorLogTextFile, LinesLostOnAFullDiskAreCountedAndNoneIsTorn)
{
    TempFolder dir;
    const fs::path mountPoint = dir.Path() / "small";
    fs::create_directories(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.string()};
    TestClock clock;
    clock.Set(2024, 8, 9, 8, 0, 0);
    CQorLogTextFilePtr sink(new TestSink(false, 0, 1, false));
    sink->SetClock(clock.Function());
    ASSERT_TRUE(sink->LogInit(CString(mountPoint.wstring().c_str()), L"Full", 0, 0, LOG_LEVEL_ALL).IsSuccess());
    const fs::path filler = mountPoint / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(1024, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())))
            out.flush();
    }
    const std::string pad(300, 'x');
    for (int i = 0; i < 100; ++i) {
        CString message;
        message.Format(L"%d %S", i, pad.c_str());
        sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, message);
    }
    fs::remove(filler);
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, CString(L"after"));
    sink->Clear();

    const auto lines = ParseLog(mountPoint / "Full_2024_08_09.log");
    int kept = 0;
    int reported = 0;
    for (const LogLine& line : lines) {
        if (line.message.find(" log lines were lost") != std::string::npos)
            reported += std::stoi(line.message);
        else if (line.message.find(pad) != std::string::npos)
            ++kept;
    }
    EXPECT_LT(kept, 100) << "the disk never filled";
    EXPECT_EQ(reported, 100 - kept);
    EXPECT_EQ(lines.back().message, "after");
}

TEST(QorLogTextFile, LongLinesAreCutTo8190Characters)
{
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 1, 5, 10, 0, 0);
    CQorLogTextFilePtr sink = NewSink(clock);
    ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"Long", 0, 0, LOG_LEVEL_ALL).IsSuccess());
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, CString(L'x', 10000));
    sink->Flush();
    const auto cut = ParseLog(DatedFile(dir, "Long", 2024, 1, 5));
    ASSERT_EQ(cut.size(), kBannerLines + 1);
    const std::size_t prefix = cut.back().time.size() + cut.back().tick.size() + cut.back().level.size() +
                               cut.back().writer.size() + cut.back().thread.size() + cut.back().function.size() + 6;
    EXPECT_EQ(prefix + cut.back().message.size(), 8190u);
    EXPECT_EQ(cut.back().message, std::string(8190 - prefix, 'x'));

    // One that fits exactly, its line feed making 8191, is kept whole.
    CString exact(L'y', static_cast<int>(8190 - prefix - 1));
    exact += L'Z';
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, exact);
    sink->Clear();
    const auto whole = ParseLog(DatedFile(dir, "Long", 2024, 1, 5));
    ASSERT_EQ(whole.size(), kBannerLines + 2);
    EXPECT_EQ(whole.back().message, platform::WideToUtf8(exact.GetString()));
}

TEST(QorLogTextFile, BannerShowsTheProgramButNoSwitchValues)
{
    TempFolder dir;
    TestClock clock;
    clock.Set(2024, 1, 6, 10, 0, 0);
    CQorLogTextFilePtr sink = NewSink(clock);
    ASSERT_TRUE(sink->LogInit(CString(dir.Wide().c_str()), L"Banner", 0, 0, LOG_LEVEL_ALL).IsSuccess());
    sink->Clear();
    const auto lines = ParseLog(DatedFile(dir, "Banner", 2024, 1, 6));
    ASSERT_GE(lines.size(), 1u);
    const std::string& start = lines[0].message;
    EXPECT_NE(start.find(" APP: " + fs::read_symlink("/proc/self/exe").string()), std::string::npos) << start;
    const std::string cmdline = ReadAll("/proc/self/cmdline");
    std::size_t pos = cmdline.find('\0');
    while (pos != std::string::npos && pos + 1 < cmdline.size()) {
        const std::size_t end = cmdline.find('\0', pos + 1);
        const std::string arg = cmdline.substr(pos + 1, end - pos - 1);
        if (arg.size() > 3) {
            EXPECT_EQ(start.find(arg.substr(2)), std::string::npos) << "switch text in the banner: " << arg;
        }
        pos = end;
    }
}

TEST(QorLogTextFile, ArchivingZipsAndDeletesOnlyFreeFilesOfEarlierDays)
{
    TempFolder dir;
    const CQorTime now(2024, 6, 15, 0, 2, 0);
    struct FileCase {
        const char* name;
        CQorTime written;
        const char* outcome;  // "zipped", "deleted", "kept"
    };
    const FileCase files[] = {
        {"App_2024_06_12.log", CQorTime(2024, 6, 12, 10, 0, 0), "zipped"},
        {"App_2024_04_17.log", CQorTime(2024, 4, 17, 10, 0, 0), "zipped"},   // 58 whole days
        {"App_2024_04_01.log", CQorTime(2024, 4, 1, 10, 0, 0), "deleted"},   // 75 days
        {"App_2024_06_14.log", CQorTime(2024, 6, 14, 23, 57, 0), "kept"},    // 5 minutes old
        {"App_2024_06_13.log", CQorTime(2024, 6, 13, 10, 0, 0), "kept"},     // held by a live process
        {"App_2024_06_15.log", CQorTime(2024, 5, 1, 10, 0, 0), "kept"},      // the open file
        {"App_2024_03_01.log.zip", CQorTime(2024, 3, 1, 10, 0, 0), "deleted"},
        {"App_2024_06_01.log.zip", CQorTime(2024, 6, 1, 10, 0, 0), "kept"},
        {"Other_2024_06_12.log", CQorTime(2024, 6, 12, 10, 0, 0), "kept"},   // another log's name
    };
    for (const FileCase& f : files) {
        WriteAll(dir.Path() / f.name, std::string("content of ") + f.name + "\r\n");
        SetModified(dir.Path() / f.name, f.written);
    }
    // A link is not a log file of ours, whatever it points to.
    WriteAll(dir.Path() / "elsewhere", "not a log");
    SetModified(dir.Path() / "elsewhere", CQorTime(2024, 1, 1, 10, 0, 0));
    fs::create_symlink(dir.Path() / "elsewhere", dir.Path() / "App_link.log");

    ChildProcess holder([&] {
        auto* file = new CStdioFileUTF_MSVCRT;  // kept open until the child ends
        return file->Open(dir.Wide("App_2024_06_13.log").c_str(),
                          CStdioFileUTF_MSVCRT::modeReadWrite | CStdioFileUTF_MSVCRT::modeCreate |
                              CStdioFileUTF_MSVCRT::modeNoTruncate | CStdioFileUTF_MSVCRT::shareDenyWrite) != FALSE;
    });
    ASSERT_TRUE(holder.Ready());
    SetModified(dir.Path() / "App_2024_06_13.log", CQorTime(2024, 6, 13, 10, 0, 0));

    ASSERT_TRUE(CQorLogTextFile::WaitForArchivingIdle(60000));
    auto* job = new CQorLogTextFile::ZipJob;
    job->pattern = CString(dir.Wide("App").c_str());
    job->currentPath = CString(dir.Wide("App_2024_06_15.log").c_str());
    job->archive = 1;
    job->keepDays = 60;
    job->clockShift = now.GetTime() - CQorTime::GetCurrentTime().GetTime();
    EXPECT_EQ(TestSink::ZipLogsProc(job), 0u);
    EXPECT_EQ(TestSink::ZipLogsProc(nullptr), 0xFFFFFFFFu);

    for (const FileCase& f : files) {
        const fs::path path = dir.Path() / f.name;
        const std::string outcome = f.outcome;
        EXPECT_EQ(fs::exists(path), outcome == "kept") << f.name;
        const fs::path zip = dir.Path() / (std::string(f.name) + ".zip");
        EXPECT_EQ(fs::exists(zip), outcome == "zipped") << f.name;
        if (outcome != "zipped")
            continue;
        const auto unzip = RunProgram({"unzip", "-t", zip.string()});
        EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
        const auto python = ReadZipWithPython(zip);
        EXPECT_EQ(python.exitCode, 0) << python.output;
        EXPECT_EQ(python.output, std::string(f.name) + "\tcontent of " + f.name + "\r\n");
    }
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "App_link.log"));
    EXPECT_TRUE(fs::exists(dir.Path() / "elsewhere"));
}

TEST(QorLogTextFile, ArchiveSettingsReportAChange)
{
    CQorLogTextFilePtr sink(new TestSink(false, 0, FALSE, false));
    EXPECT_FALSE(sink->SetArchiveSettings(1, 60));
    EXPECT_TRUE(sink->SetArchiveSettings(0, 60));
    EXPECT_TRUE(sink->SetArchiveSettings(0, 30));
    EXPECT_FALSE(sink->SetArchiveSettings(0, 30));
}

}  // namespace
