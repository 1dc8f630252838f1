#include "corevalues/services/qorlog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluelogsettings.h"
#include "platform/winerror.h"
#include "qorlog_test_util.h"

using namespace qorlogtest;

namespace {

constexpr DWORD kPassWaitMs = 120000;

// Checks a zip with Python's zipfile and unpacks it into `into`; the names it
// holds, one per line, or "" when it is not a sound zip.
std::vector<std::string> VerifyAndUnzip(const std::string& zip, const std::string& into)
{
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "if z.testzip() is not None: sys.exit(2)\n"
        "z.extractall(sys.argv[2])\n"
        "open(sys.argv[2] + '/.names', 'w').write('\\n'.join(sorted(z.namelist())))\n";
    if (Run({"python3", "-c", script, zip, into}) != 0)
        return {};
    std::ifstream in(into + "/.names");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line))
        names.push_back(line);
    return names;
}

// A day's pair with one line, closed, last written at `when`.
void MakeDayFiles(const TempDir& dir, const std::string& dataName, std::int64_t when, bool withIndex = true)
{
    {
        CLogBinFileAsyncPtr file(new CLogBinFileAsync);
        ASSERT_TRUE(file->Open(dir.W(dataName), false, false).IsSuccess());
        CBasicLogLine line(CString(L"W"), CString(), CString(L"F"), 1, CString(platform::Utf8ToWide(dataName)));
        file->WriteLine(line, 0);
    }
    const std::string data = dir.File(dataName);
    const std::string index = Narrow(CLogBinFileAsync::IndexPathOf(dir.W(dataName)));
    if (!withIndex)
        std::filesystem::remove(index);
    SetMTime(data, when);
    if (withIndex)
        SetMTime(index, when);
}

std::string IndexName(const std::string& dataName)
{
    return dataName.substr(0, dataName.size() - 7) + ".qorndx";
}

// The arguments the test program was started with.
std::vector<std::string> ProgramArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

class QorLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CQorLog::WaitForOldDaysIdle(kPassWaitMs));
        CQorLog::SetDayChangeDelay(0, 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(CQorLog::WaitForOldDaysIdle(kPassWaitMs));
        CQorLog::SetDayChangeDelay(1200000, 1800000);
    }

    CQorLogPtr MakeLog(int async, int noPidFallback = 0)
    {
        CQorLogPtr log(new CQorLog(async, noPidFallback, 0, false));
        log->SetClock([this] { return CQorTime(now.load()); });
        return log;
    }

    TempDir dir;
    std::atomic<std::int64_t> now{LocalTime(2024, 3, 7, 23, 59, 50)};
};

class QorLogModeTest : public QorLogTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(QorLogModeTest, TheFirstLineOfANewDayOpensTheNewDaysPairAfterStartLines)
{
    const CQorTime initTime(now.load());
    CQorLogPtr log = MakeLog(GetParam());
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 0, 0, 0xFFFFFFFF).IsSuccess());
    EXPECT_TRUE(log->IsInitLog());
    EXPECT_EQ(dir.W("App #2024_03_07.qorlog"), log->GetLogPath());
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_INFO, CString(L"before midnight"));
    now = LocalTime(2024, 3, 8, 0, 0, 5);
    log->LogDirect(CString(L"W"), CString(L"S"), CString(L"F"), LOG_LEVEL_WARNING, CString(L"after midnight"));
    EXPECT_EQ(dir.W("App #2024_03_08.qorlog"), log->GetLogPath());
    log.reset();

    const ParsedLog first = ParseLog(ReadBytes(dir.File("App #2024_03_07.qorlog")));
    const ParsedLog second = ParseLog(ReadBytes(dir.File("App #2024_03_08.qorlog")));
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(Offsets(first), ParseIndex(ReadBytes(dir.File("App #2024_03_07.qorndx"))));
    EXPECT_EQ(Offsets(second), ParseIndex(ReadBytes(dir.File("App #2024_03_08.qorndx"))));

    // Seven start lines, the line of the day; the new day's start lines carry
    // the fixed time, then the line, then the stop line.
    ASSERT_EQ(8u, first.records.size());
    ASSERT_EQ(9u, second.records.size());
    const std::int64_t fixed = LocalTime(2000, 1, 1, 0, 0, 0);
    for (int i = 0; i < 7; ++i) {
        for (const ParsedLog* log : {&first, &second}) {
            const Record& r = log->records[static_cast<std::size_t>(i)];
            EXPECT_EQ("Log Module", r.writer);
            EXPECT_EQ("", r.source);
            EXPECT_EQ("CQorLog::WriteLogStart", r.function);
            EXPECT_EQ(1u, r.level);
        }
        EXPECT_NE(fixed, first.records[static_cast<std::size_t>(i)].time);
        EXPECT_EQ(fixed, second.records[static_cast<std::size_t>(i)].time);
    }
    EXPECT_EQ("\n$$$$$$ LOG START $$$$$$\n", first.records[0].message);
    EXPECT_EQ(0u, first.records[1].message.rfind("$$$ LOG STARTED $$$ PID:", 0));
    EXPECT_EQ("Today is: " + Narrow(CUtils::GetTimeString(initTime, FALSE)),
              first.records[2].message.substr(0, first.records[2].message.find(", user is")));
    EXPECT_EQ(0u, first.records[6].message.rfind("sep1: ", 0));
    EXPECT_EQ("before midnight", first.records[7].message);
    EXPECT_EQ("after midnight", second.records[7].message);
    EXPECT_EQ("S", second.records[7].source);
    EXPECT_EQ(2u, second.records[7].level);
    EXPECT_EQ("\n$$$$$$ LOG STOP $$$$$$\n", second.records[8].message);
    EXPECT_EQ("Log Module", second.records[8].source);
    EXPECT_EQ("CQorLog::~CQorLog", second.records[8].function);

    // The program's arguments never reach the log.
    for (const std::string& arg : ProgramArguments()) {
        if (arg.size() < 3)
            continue;
        for (const ParsedLog* log : {&first, &second})
            for (const Record& r : log->records)
                EXPECT_EQ(std::string::npos, r.message.find(arg)) << arg;
    }
}

TEST_P(QorLogModeTest, ADayChangeZipsThePreviousDayEndToEnd)
{
    now = CQorTime::GetCurrentTime().GetTime();
    CQorLogPtr log = MakeLog(GetParam());
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 1, 0, 0xFFFFFFFF).IsSuccess());
    ASSERT_TRUE(CQorLog::WaitForOldDaysIdle(kPassWaitMs));
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_INFO, CString(L"day one"));
    const std::string first = Narrow(log->GetLogPath());

    // A day and a half later (by the log's clock) the first line switches
    // files and starts a pass, which finds yesterday's pair closed and old.
    now = now.load() + 36 * 3600;
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_INFO, CString(L"day two"));
    const std::string second = Narrow(log->GetLogPath());
    ASSERT_NE(first, second);
    ASSERT_TRUE(CQorLog::WaitForOldDaysIdle(kPassWaitMs));

    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(first.substr(0, first.size() - 7) + ".qorndx"));
    ASSERT_TRUE(Exists(first + ".zip"));
    TempDir out;
    const std::string name = first.substr(first.find_last_of('/') + 1);
    const std::string indexName = IndexName(name);
    EXPECT_EQ((std::vector<std::string>{name, indexName}), VerifyAndUnzip(first + ".zip", out.Path()));
    const ParsedLog parsed = ParseLog(ReadBytes(out.File(name)));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(8u, parsed.records.size());
    EXPECT_EQ("day one", parsed.records[7].message);
    EXPECT_EQ(Offsets(parsed), ParseIndex(ReadBytes(out.File(indexName))));
    // Today's pair is untouched and still written.
    log.reset();
    const ParsedLog today = ParseLog(ReadBytes(second));
    ASSERT_TRUE(today.ok) << today.error;
    ASSERT_EQ(9u, today.records.size());
    EXPECT_EQ("day two", today.records[7].message);
}

INSTANTIATE_TEST_SUITE_P(SyncAndAsync, QorLogModeTest, ::testing::Values(0, 1));

TEST_F(QorLogTest, LinesAreFilteredByTheMaskAndDroppedBeforeLogInit)
{
    CQorLogPtr log = MakeLog(0);
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_INFO, CString(L"nowhere"));
    EXPECT_FALSE(log->IsInitLog());
    EXPECT_TRUE(log->LogInit(CString(L"ignored")).GetCode() == E_NOTIMPL);
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 0, 0, LOG_LEVEL_ERROR | LOG_LEVEL_INFO).IsSuccess());
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_DEBUG, CString(L"masked"));
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_ERROR, CString(L"kept"));
    log.reset();
    const ParsedLog parsed = ParseLog(ReadBytes(dir.File("App #2024_03_07.qorlog")));
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(9u, parsed.records.size());
    EXPECT_EQ("kept", parsed.records[7].message);
}

TEST_F(QorLogTest, ASecondWriterOfTheDayFallsBackToPerProcessFilesUnlessRefused)
{
    CQorLogPtr first = MakeLog(0);
    ASSERT_TRUE(first->LogInit(dir.W(), CString(L"App"), 0, 0, 0xFFFFFFFF).IsSuccess());
    CQorLogPtr second = MakeLog(0);
    ASSERT_TRUE(second->LogInit(dir.W(), CString(L"App"), 0, 0, 0xFFFFFFFF).IsSuccess());
    CString expected;
    expected.Format(L"%s/App #2024_03_07_%d.qorlog", dir.W().GetString(), static_cast<int>(::getpid()));
    EXPECT_EQ(expected, second->GetLogPath());
    EXPECT_TRUE(Exists(Narrow(expected)));

    CQorLogPtr third = MakeLog(0, 1);
    const CQorError refused = third->LogInit(dir.W(), CString(L"App"), 0, 0, 0xFFFFFFFF);
    EXPECT_TRUE(refused.IsFailed());
    EXPECT_FALSE(third->IsInitLog());
}

TEST_F(QorLogTest, LogInitTwiceOnOneDayKeepsTheFilesAndWritesTheStartLinesAgain)
{
    CQorLogPtr log = MakeLog(0);
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 0, 0, 0xFFFFFFFF).IsSuccess());
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 0, 5, LOG_LEVEL_ERROR).IsSuccess());
    EXPECT_EQ(LOG_LEVEL_ERROR, log->GetLevel());
    EXPECT_FALSE(log->SetArchiveSettings(0, 5));
    EXPECT_TRUE(log->SetArchiveSettings(1, 5));
    log->MakeSync(1000);
    EXPECT_TRUE(log->Flush().IsSuccess());
    const ParsedLog parsed = ParseLog(ReadBytes(dir.File("App #2024_03_07.qorlog")));
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(14u, parsed.records.size());
}

TEST_F(QorLogTest, SettingsLoadSaveAndUpdate)
{
    CQorLog::CSettings a;
    EXPECT_EQ(1, a.enable);
    EXPECT_EQ(1, a.async);
    EXPECT_EQ(1, a.archive);
    EXPECT_EQ(0, a.daysToDelete);
    EXPECT_EQ(0xFFFFFFFFu, a.levels);
    CQorLog::CSettings b = a;
    EXPECT_TRUE(a == b);
    b.name = L"app";
    a.name = L"App";
    EXPECT_TRUE(a != b);

    boost::intrusive_ptr<CQorValueLogSettings> value(new CQorValueLogSettings);
    CQorLog::CSettings saved;
    saved.folder = dir.W();
    saved.name = L"App";
    saved.archive = 0;
    saved.daysToDelete = 9;
    saved.levels = 0x7;
    EXPECT_TRUE(saved.Save(value.get()));
    CQorLog::CSettings loaded;
    loaded.async = 0;
    loaded.enable = 0;
    EXPECT_TRUE(loaded.Load(value.get()));
    EXPECT_EQ(1, loaded.enable);
    EXPECT_EQ(0, loaded.async);
    loaded.async = 1;
    EXPECT_TRUE(saved == loaded);
    EXPECT_FALSE(loaded.Load(nullptr));
    EXPECT_FALSE(saved.Save(nullptr));

    CQorLogPtr log = MakeLog(0);
    EXPECT_EQ(E_INVALIDARG, log->LogInit(static_cast<CQorValueLogSettings*>(nullptr)).GetCode());
    ASSERT_TRUE(log->LogInit(value.get()).IsSuccess());
    EXPECT_EQ(0x7u, log->GetLevel());

    CQorLog::CSettings update = saved;
    update.folder = CString(dir.W()).MakeUpper();
    update.levels = 0x3;
    // The folder in other letter case is the same folder to the log.
    EXPECT_TRUE(log->UpdateSettings(update).IsSuccess());
    EXPECT_EQ(0x3u, log->GetLevel());
    update.name = L"Other";
    EXPECT_EQ(E_NOTIMPL, log->UpdateSettings(update).GetCode());
    EXPECT_EQ(E_INVALIDARG,
              log->UpdateSettings(static_cast<CQorValueLogSettings*>(nullptr)).GetCode());
}

TEST_F(QorLogTest, OldDaysAreZippedByWholeDateAndOnlyForThisLogsNames)
{
    now = LocalTime(2024, 3, 15, 0, 10, 0);
    const std::int64_t t = now.load();
    MakeDayFiles(dir, "App #2024_03_14.qorlog", t - 15 * 60);               // 15 minutes old
    MakeDayFiles(dir, "App #2024_03_13.qorlog", LocalTime(2024, 3, 13, 12, 0, 0));
    MakeDayFiles(dir, "App #2024_02_15.qorlog", LocalTime(2024, 2, 15, 0, 5, 0));  // same day of month
    MakeDayFiles(dir, "AppX #2024_03_13.qorlog", LocalTime(2024, 3, 13, 12, 0, 0));
    MakeDayFiles(dir, "App #2024_03_13_4242.qorlog", LocalTime(2024, 3, 13, 13, 0, 0), false);
    MakeDayFiles(dir, "App #2024_03_12.qorlog", LocalTime(2024, 3, 12, 12, 0, 0));
    MakeDayFiles(dir, "App #notadate.qorlog", LocalTime(2024, 3, 1, 12, 0, 0));
    // A pair some writer still has open.
    CLogBinFileAsyncPtr holder(new CLogBinFileAsync);
    ASSERT_TRUE(holder->Open(dir.W("App #2024_03_12.qorlog"), false, false).IsSuccess());
    SetMTime(dir.File("App #2024_03_12.qorlog"), LocalTime(2024, 3, 12, 12, 0, 0));
    const std::vector<std::uint8_t> original13 = ReadBytes(dir.File("App #2024_03_13.qorlog"));
    const std::vector<std::uint8_t> originalIndex13 = ReadBytes(dir.File("App #2024_03_13.qorndx"));

    CQorLogPtr log = MakeLog(0);
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 1, 0, 0xFFFFFFFF).IsSuccess());
    ASSERT_TRUE(CQorLog::WaitForOldDaysIdle(kPassWaitMs));

    for (const char* zipped : {"App #2024_03_13.qorlog", "App #2024_02_15.qorlog", "App #2024_03_13_4242.qorlog"}) {
        SCOPED_TRACE(zipped);
        const std::string data = dir.File(zipped);
        EXPECT_FALSE(Exists(data));
        EXPECT_FALSE(Exists(dir.File(IndexName(zipped))));
        ASSERT_TRUE(Exists(data + ".zip"));
        EXPECT_EQ(0u, Mode(data + ".zip") & 0077u);
    }
    for (const char* kept : {"App #2024_03_14.qorlog", "AppX #2024_03_13.qorlog", "App #2024_03_12.qorlog",
                             "App #notadate.qorlog", "App #2024_03_15.qorlog"}) {
        SCOPED_TRACE(kept);
        EXPECT_TRUE(Exists(dir.File(kept)));
        EXPECT_TRUE(Exists(dir.File(IndexName(kept))));
        EXPECT_FALSE(Exists(dir.File(kept) + ".zip"));
    }

    // An independent reader finds the day's two files, byte for byte.
    TempDir out;
    EXPECT_EQ((std::vector<std::string>{"App #2024_03_13.qorlog", "App #2024_03_13.qorndx"}),
              VerifyAndUnzip(dir.File("App #2024_03_13.qorlog.zip"), out.Path()));
    EXPECT_EQ(original13, ReadBytes(out.File("App #2024_03_13.qorlog")));
    EXPECT_EQ(originalIndex13, ReadBytes(out.File("App #2024_03_13.qorndx")));
    TempDir out2;
    EXPECT_EQ(std::vector<std::string>{"App #2024_03_13_4242.qorlog"},
              VerifyAndUnzip(dir.File("App #2024_03_13_4242.qorlog.zip"), out2.Path()));
}

TEST_F(QorLogTest, OldDaysDeletesWhatIsOldEnoughButNothingHeldOrForeign)
{
    now = LocalTime(2024, 3, 15, 0, 10, 0);
    const std::int64_t t = now.load();
    MakeDayFiles(dir, "App #2024_03_12.qorlog", t - 3 * 86400);
    MakeDayFiles(dir, "App #2024_03_13.qorlog", t - 2 * 86400);
    MakeDayFiles(dir, "AppX #2024_03_01.qorlog", t - 14 * 86400);
    MakeDayFiles(dir, "App #2024_03_01.qorlog", t - 14 * 86400);
    for (const char* zip : {"App #2024_03_11.qorlog.zip", "App #2024_03_13.qorlog.zip", "AppX #2024_03_01.qorlog.zip"})
        WriteBytes(dir.File(zip), {'P', 'K'});
    SetMTime(dir.File("App #2024_03_11.qorlog.zip"), t - 4 * 86400);
    SetMTime(dir.File("App #2024_03_13.qorlog.zip"), t - 2 * 86400);
    SetMTime(dir.File("AppX #2024_03_01.qorlog.zip"), t - 14 * 86400);
    CLogBinFileAsyncPtr holder(new CLogBinFileAsync);
    ASSERT_TRUE(holder->Open(dir.W("App #2024_03_01.qorlog"), false, false).IsSuccess());

    CQorLogPtr log = MakeLog(0);
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 0, 3, 0xFFFFFFFF).IsSuccess());
    ASSERT_TRUE(CQorLog::WaitForOldDaysIdle(kPassWaitMs));

    EXPECT_FALSE(Exists(dir.File("App #2024_03_12.qorlog")));
    EXPECT_FALSE(Exists(dir.File("App #2024_03_12.qorndx")));
    EXPECT_FALSE(Exists(dir.File("App #2024_03_12.qorlog.zip")));
    EXPECT_FALSE(Exists(dir.File("App #2024_03_11.qorlog.zip")));
    for (const char* kept : {"App #2024_03_13.qorlog", "App #2024_03_13.qorndx", "AppX #2024_03_01.qorlog",
                             "App #2024_03_01.qorlog", "App #2024_03_01.qorndx", "App #2024_03_13.qorlog.zip",
                             "AppX #2024_03_01.qorlog.zip"})
        EXPECT_TRUE(Exists(dir.File(kept))) << kept;
}

TEST_F(QorLogTest, NeitherArchivingNorDeletingQueuesNoPass)
{
    now = LocalTime(2024, 3, 15, 12, 0, 0);
    MakeDayFiles(dir, "App #2024_03_01.qorlog", LocalTime(2024, 3, 1, 12, 0, 0));
    CQorLogPtr log = MakeLog(0);
    ASSERT_TRUE(log->LogInit(dir.W(), CString(L"App"), 0, 0, 0xFFFFFFFF).IsSuccess());
    ASSERT_TRUE(CQorLog::WaitForOldDaysIdle(kPassWaitMs));
    EXPECT_TRUE(Exists(dir.File("App #2024_03_01.qorlog")));
    EXPECT_FALSE(Exists(dir.File("App #2024_03_01.qorlog.zip")));
}

TEST_F(QorLogTest, AFolderThatCannotBeMadeFailsLogInitAndLaterLinesTryAgain)
{
    now = LocalTime(2024, 3, 7, 12, 0, 0);
    WriteBytes(dir.File("blocker"), {'x'});
    CQorLogPtr log = MakeLog(0);
    EXPECT_TRUE(log->LogInit(dir.W("blocker/logs"), CString(L"App"), 0, 0, 0xFFFFFFFF).IsFailed());
    EXPECT_FALSE(log->IsInitLog());
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_INFO, CString(L"dropped"));
    std::filesystem::remove(dir.File("blocker"));
    now = now.load() + 60;
    log->LogDirect(CString(L"W"), CString(L"F"), LOG_LEVEL_INFO, CString(L"kept"));
    EXPECT_TRUE(log->IsInitLog());
    log.reset();
    const ParsedLog parsed = ParseLog(ReadBytes(dir.File("blocker/logs/App #2024_03_07.qorlog")));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(9u, parsed.records.size());
    EXPECT_EQ("kept", parsed.records[7].message);
}

}  // namespace
