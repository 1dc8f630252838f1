#include "corevalues/services/zunlogger.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/winerror.h"
#include "qorlog_test_util.h"

using namespace qorlogtest;

namespace {

// A sink that keeps what it receives and answers with set results.
class CRecordingSink : public CLOGGER
{
public:
    CQorError LogInit(CString const&) override { return CQorErrorOKClass(); }
    CQorError LogInit(CString const&, CString const&, int, int, DWORD) override { return CQorErrorOKClass(); }
    CQorError Flush() override
    {
        ++flushes;
        return flushResult;
    }
    BOOL IsInitLog() override { return TRUE; }
    void SetForceFlush(BOOL force) override { forced = force; }
    void MakeSync(DWORD) override { ++syncs; }
    CQorError MakeAsync() override { return asyncResult; }
    BOOL SetArchiveSettings(int, int) override { return archiveChanged; }

    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_messages;
    }

    CQorError flushResult = CQorErrorOKClass();
    CQorError asyncResult = CQorErrorOKClass();
    BOOL archiveChanged = FALSE;
    int flushes = 0;
    int syncs = 0;
    BOOL forced = FALSE;

protected:
    void LogInternal(CBasicLogLine&& line) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(Narrow(line.GetFormattedMessage()));
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_messages;
};

using SinkPtr = boost::intrusive_ptr<CRecordingSink>;

class ZunLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override { CZunLogger::DestroySingleton(); }
    void TearDown() override
    {
        CZunLogger& logger = CZunLogger::GetInstance();
        logger.GetWriterLog()->SetLevel(LOG_LEVEL_ALL);
        CZunLogger::DestroySingleton();
    }
};

TEST_F(ZunLoggerTest, LinesFanOutThroughBothMasks)
{
    CZunLogger& logger = CZunLogger::GetInstance();
    logger.LogDirect(CString(L"F"), LOG_LEVEL_INFO, CString(L"before any sink"));

    SinkPtr all(new CRecordingSink);
    SinkPtr errorsOnly(new CRecordingSink);
    errorsOnly->SetLevel(LOG_LEVEL_ERROR);
    logger.AddSink(all.get());
    logger.AddSink(errorsOnly.get());
    logger.AddSink(nullptr);
    EXPECT_EQ(2u, CZunLog::GetSingleton()->GetSinkCount());

    logger.LogDirect(CString(L"S"), CString(L"F"), LOG_LEVEL_INFO, CString(L"info"));
    logger.LogDirect(CString(L"S"), CString(L"F"), LOG_LEVEL_ERROR, CString(L"error"));
    logger.GetWriterLog()->SetLevel(LOG_LEVEL_INFO);
    logger.LogDirect(CString(L"S"), CString(L"F"), LOG_LEVEL_ERROR, CString(L"masked by the facade"));

    EXPECT_EQ((std::vector<std::string>{"info", "error"}), all->Messages());
    EXPECT_EQ(std::vector<std::string>{"error"}, errorsOnly->Messages());

    // A CZunLogable writes through the same sinks under its own name.
    CZunLogable named;
    named.SetLogWriterName(CString(L"Named"));
    named.LogDirect(CString(L"F"), LOG_LEVEL_INFO, CString(L"from logable"));
    EXPECT_EQ("from logable", all->Messages().back());
    EXPECT_EQ(logger.GetWriterLog(), named.GetWriterLog());

    // The sinks go with the logger; a fresh logger starts without them.
    CZunLogger::DestroySingleton();
    EXPECT_FALSE(CZunLogger::IsCreated());
    EXPECT_EQ(0u, CZunLog::GetSingleton()->GetSinkCount());
    CZunLogger::GetInstance().LogDirect(CString(L"F"), LOG_LEVEL_INFO, CString(L"after"));
    EXPECT_EQ(3u, all->Messages().size());
}

TEST_F(ZunLoggerTest, FlushMakeAsyncAndArchiveSettingsCombineTheSinksResults)
{
    CZunLog* fanOut = CZunLog::GetSingleton();
    CZunLogger& logger = CZunLogger::GetInstance();
    EXPECT_TRUE(fanOut->Flush().IsSuccess());
    EXPECT_FALSE(fanOut->SetArchiveSettings(1, 2));
    EXPECT_TRUE(fanOut->LogInit(CString(L"x")).IsSuccess());
    EXPECT_EQ(E_NOTIMPL, fanOut->LogInit(CString(), CString(), 0, 0, 0).GetCode());
    EXPECT_TRUE(fanOut->IsInitLog());

    SinkPtr first(new CRecordingSink);
    SinkPtr second(new CRecordingSink);
    SinkPtr fine(new CRecordingSink);
    first->flushResult = CQorError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
    second->flushResult = CQorError(static_cast<DWORD>(ERROR_DISK_FULL));
    second->asyncResult = CQorError(E_OUTOFMEMORY);
    logger.AddSink(first.get());
    logger.AddSink(second.get());
    logger.AddSink(fine.get());

    EXPECT_EQ(CQorError(static_cast<DWORD>(ERROR_DISK_FULL)).GetCode(), fanOut->Flush().GetCode());
    EXPECT_EQ(E_OUTOFMEMORY, fanOut->MakeAsync().GetCode());
    EXPECT_FALSE(fanOut->SetArchiveSettings(1, 2));
    second->archiveChanged = TRUE;
    EXPECT_TRUE(fanOut->SetArchiveSettings(1, 2));
    fanOut->SetForceFlush(TRUE);
    fanOut->MakeSync(10);
    logger.Flush();
    for (const SinkPtr& sink : {first, second, fine}) {
        EXPECT_TRUE(sink->forced);
        EXPECT_EQ(1, sink->syncs);
        EXPECT_EQ(2, sink->flushes);
    }
}

TEST_F(ZunLoggerTest, GetInstanceFromManyThreadsMakesOneLogger)
{
    std::vector<std::thread> threads;
    std::mutex lock;
    std::set<CZunLogger*> seen;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            CZunLogger* instance = &CZunLogger::GetInstance();
            std::lock_guard<std::mutex> guard(lock);
            seen.insert(instance);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(1u, seen.size());
    EXPECT_TRUE(CZunLogger::IsCreated());
}

TEST_F(ZunLoggerTest, TheBinaryLogReceivesLinesLoggedWhileSinksChange)
{
    TempDir dir;
    CQorLogPtr binLog(new CQorLog(1, 0, 0, false));
    ASSERT_TRUE(binLog->LogInit(dir.W(), CString(L"Facade"), 0, 0, 0xFFFFFFFF).IsSuccess());
    const std::string path = Narrow(binLog->GetLogPath());
    CZunLogger& logger = CZunLogger::GetInstance();
    logger.SetBinLog(binLog);
    EXPECT_EQ(binLog, CZunLog::GetSingleton()->GetBinLog());

    std::vector<SinkPtr> sinks;
    std::thread adder([&] {
        for (int i = 0; i < 20; ++i) {
            SinkPtr sink(new CRecordingSink);
            logger.AddSink(sink.get());
            sinks.push_back(sink);
        }
    });
    for (int i = 0; i < 500; ++i) {
        CString text;
        text.Format(L"line %d", i);
        logger.LogDirect(CString(L"F"), LOG_LEVEL_INFO, text);
    }
    adder.join();
    logger.LogDirect(CString(L"F"), LOG_LEVEL_INFO, CString(L"final"));
    // Each sink got the lines logged after it was added, in order.
    for (const SinkPtr& sink : sinks) {
        const std::vector<std::string> got = sink->Messages();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ("final", got.back());
        for (std::size_t i = 0; i + 1 < got.size(); ++i)
            EXPECT_EQ("line " + std::to_string(500 - (got.size() - 1) + i), got[i]);
    }

    logger.SetBinLog(nullptr);
    logger.LogDirect(CString(L"F"), LOG_LEVEL_INFO, CString(L"not in the file"));
    binLog.reset();  // the last reference: stop line, files closed
    const ParsedLog parsed = ParseLog(ReadBytes(path));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(7u + 501u + 1u, parsed.records.size());
    EXPECT_EQ("line 0", parsed.records[7].message);
    EXPECT_EQ("line 499", parsed.records[506].message);
}

TEST(QorCLRLogWriterTest, WritesOnlyAfterASuccessfulLogInit)
{
    TempDir dir;
    CQorCLRLogWriter writer;
    writer.LogDirect(CString(L"F"), LOG_LEVEL_INFO, CString(L"nowhere"));
    writer.SetLogWriterName(CString(L"ignored"));
    EXPECT_EQ(CString(), writer.GetLogWriterName());

    WriteBytes(dir.File("blocker"), {'x'});
    EXPECT_FALSE(writer.LogInit(dir.W("blocker/sub"), CString(L"Clr"), 0, 0));
    ASSERT_TRUE(writer.LogInit(dir.W(), CString(L"Clr"), 0, 0));
    writer.SetLogWriterName(CString(L"Outside"));
    EXPECT_EQ(CString(L"Outside"), writer.GetLogWriterName());
    writer.LogDirect(CString(L"Src"), CString(L"Fn"), LOG_LEVEL_WARNING, CString(L"hello"));
    // A second LogInit re-binds the writer; the first log is released.
    ASSERT_TRUE(writer.LogInit(dir.W("second"), CString(L"Clr"), 0, 0));
    writer.LogDirect(CString(L"Fn"), LOG_LEVEL_INFO, CString(L"second"));
    ASSERT_TRUE(CQorLog::WaitForOldDaysIdle(60000));

    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".qorlog") == 0) {
            const ParsedLog parsed = ParseLog(ReadBytes(entry.path().string()));
            ASSERT_TRUE(parsed.ok) << parsed.error;
            ASSERT_GE(parsed.records.size(), 8u);
            EXPECT_EQ("Outside", parsed.records[7].writer);
            EXPECT_EQ("Src", parsed.records[7].source);
            EXPECT_EQ("hello", parsed.records[7].message);
            found.push_back(name);
        }
    }
    EXPECT_EQ(1u, found.size());
}

std::vector<std::string> g_debugTexts;
void CaptureDebug(const CString& text)
{
    g_debugTexts.push_back(Narrow(text));
}

TEST(DebugLoggerTest, FormatsTheTextForTheDebugger)
{
    g_debugTexts.clear();
    CDebugLogger::SetOutput(&CaptureDebug);
    CDebugLogger::LogDirect(CString(L"App"), CString(L"Method"), CString(L"text"));
    CDebugLogger::LogDirect(CString(L"plain"));
    CDebugLogger::SetOutput(nullptr);
    EXPECT_EQ((std::vector<std::string>{"App: 'App', Method: 'Method' - text\n", "plain"}), g_debugTexts);
}

TEST(DllListerTest, ListsTheProgramAndItsLibrariesOnce)
{
    class CCollect : public CLOGGER
    {
    public:
        CQorError LogInit(CString const&) override { return CQorErrorOKClass(); }
        CQorError LogInit(CString const&, CString const&, int, int, DWORD) override { return CQorErrorOKClass(); }
        CQorError Flush() override { return CQorErrorOKClass(); }
        BOOL IsInitLog() override { return TRUE; }
        void SetForceFlush(BOOL) override {}
        void MakeSync(DWORD) override {}
        CQorError MakeAsync() override { return CQorErrorOKClass(); }
        BOOL SetArchiveSettings(int, int) override { return FALSE; }
        std::vector<CBasicLogLine> lines;

    protected:
        void LogInternal(CBasicLogLine&& line) override { lines.push_back(line); }
    };
    boost::intrusive_ptr<CCollect> sink(new CCollect);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    CDllLister().LogDllList(&writer);
    CDllLister().LogDllList(nullptr);

    std::set<std::string> messages;
    bool sawLibrary = false;
    for (const CBasicLogLine& line : sink->lines) {
        EXPECT_EQ(CString(L"CDllLister"), line.GetLogSource());
        EXPECT_EQ(CString(L"CDllLister::LogDllList"), line.GetSourceFunction());
        EXPECT_EQ(LOG_LEVEL_INFO, line.GetLogLevel());
        const std::string message = Narrow(line.GetFormattedMessage());
        EXPECT_TRUE(messages.insert(message).second) << message;
        if (message.find("libcorevalues.so") != std::string::npos)
            sawLibrary = true;
    }
    EXPECT_TRUE(sawLibrary);
}

}  // namespace
