// Log lines, level table, the level filter of sinks and the log writer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "baselib/runtime/logwriter.h"
#include "testsupport/recordingsink.h"
#include "platform/thread.h"
#include "platform/timeutil.h"

namespace {

using qortest::RecordingSink;

DWORD CurrentTid()
{
    return ::GetCurrentThreadId();
}

TEST(LogLevelFilter, EveryBitOfTheLevelMustBeInTheMask)
{
    struct Case {
        DWORD mask;
        DWORD level;
        bool accepted;
    };
    const Case cases[] = {
        {0x0, 0x0, true},
        {0xF, 0x0, true},
        {0xF, LOG_LEVEL_INFO, true},
        {0xF, LOG_LEVEL_DEBUG, true},
        {0xF, LOG_LEVEL_DIALOGIC_EVENT, false},
        {0xF, LOG_LEVEL_INFO | LOG_LEVEL_PII, false},
        {0xF | LOG_LEVEL_PII, LOG_LEVEL_ERROR | LOG_LEVEL_PII, true},
        {0x0, LOG_LEVEL_INFO, false},
        {LOG_LEVEL_WARNING, LOG_LEVEL_WARNING | LOG_LEVEL_ERROR, false},
        {LOG_LEVEL_ALL, 0x12345678, true},
    };
    for (const Case& c : cases) {
        boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
        sink->SetLevel(c.mask);
        EXPECT_EQ(sink->IsLevelEnabled(c.level), c.accepted) << std::hex << c.mask << " " << c.level;
        sink->LogDirect(L"W", L"F", c.level, L"text");
        sink->LogDirect(L"W", L"S", L"F", c.level, L"text");
        sink->LogDirect(CBasicLogLine(L"W", L"S", L"F", c.level, L"text"));
        EXPECT_EQ(sink->Lines().size(), c.accepted ? 3u : 0u) << std::hex << c.mask << " " << c.level;
    }
}

TEST(LogLevelFilter, NewSinkTakesEverythingUntilNarrowed)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    EXPECT_EQ(sink->GetLevel(), 0xFFFFFFFFu);
    for (DWORD bit = 1; bit != 0; bit <<= 1)
        sink->LogDirect(L"W", L"F", bit, L"x");
    EXPECT_EQ(sink->Lines().size(), 32u);
    sink->SetLevel(LOG_LEVEL_ERROR);
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"x");
    EXPECT_EQ(sink->Lines().size(), 32u);
}

TEST(LogLevelFilter, CopyTakesTheMaskNotTheCount)
{
    boost::intrusive_ptr<RecordingSink> a(new RecordingSink);
    a->SetLevel(0x5);
    boost::intrusive_ptr<RecordingSink> b(new RecordingSink(*a));
    EXPECT_EQ(b->GetLevel(), 0x5u);
    EXPECT_EQ(b->GetRefCount(), 1);
    boost::intrusive_ptr<RecordingSink> c(new RecordingSink);
    *c = *a;
    EXPECT_EQ(c->GetLevel(), 0x5u);
    EXPECT_EQ(c->GetRefCount(), 1);
}

// A sink whose GetLevel is its own decides the filter through it.
class OverridingSink : public RecordingSink
{
public:
    DWORD GetLevel() const override { return LOG_LEVEL_WARNING; }
};

TEST(LogLevelFilter, FilterReadsTheMaskThroughGetLevel)
{
    boost::intrusive_ptr<OverridingSink> sink(new OverridingSink);
    sink->LogDirect(L"W", L"F", LOG_LEVEL_INFO, L"x");
    sink->LogDirect(L"W", L"F", LOG_LEVEL_WARNING, L"y");
    ASSERT_EQ(sink->Lines().size(), 1u);
    EXPECT_EQ(sink->Lines()[0].GetFormattedMessage(), CString(L"y"));
}

TEST(LogLine, FieldsAndTheLoggingThread)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    DWORD workerTid = 0;
    std::thread worker([&] {
        workerTid = CurrentTid();
        sink->LogDirect(L"Writer", L"Source", L"CClass::Method", LOG_LEVEL_ERROR | LOG_LEVEL_PII, L"message");
    });
    worker.join();
    const DWORD tickBefore = ::GetTickCount();
    sink->LogDirect(L"Writer2", L"CClass::Other", LOG_LEVEL_INFO, L"second");
    const DWORD tickAfter = ::GetTickCount();

    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GetThreadID(), workerTid);
    EXPECT_EQ(lines[0].GetLogWriter(), CString(L"Writer"));
    EXPECT_EQ(lines[0].GetLogSource(), CString(L"Source"));
    EXPECT_EQ(lines[0].GetSourceFunction(), CString(L"CClass::Method"));
    EXPECT_EQ(lines[0].GetLogLevel(), LOG_LEVEL_ERROR | LOG_LEVEL_PII);
    EXPECT_EQ(lines[0].GetFormattedMessage(), CString(L"message"));
    EXPECT_EQ(lines[1].GetThreadID(), CurrentTid());
    EXPECT_NE(lines[1].GetThreadID(), workerTid);
    EXPECT_TRUE(lines[1].GetLogSource().IsEmpty());
    // The tick is the system's, taken during the call (differences wrap).
    EXPECT_LE(lines[1].GetTick() - tickBefore, tickAfter - tickBefore);
    EXPECT_TRUE(lines[1].GetTime().IsValid());
    const std::int64_t now = CQorTime::GetCurrentTime().GetTime();
    EXPECT_LE(lines[1].GetTime().GetTime(), now);
    EXPECT_GE(lines[1].GetTime().GetTime(), now - 60);
}

TEST(LogLine, FixedTimeIsMidnightOfTheMillennium)
{
    const CBasicLogLine line(true, L"W", L"S", L"F", 1, L"banner");
    const CQorTime& t = line.GetTime();
    EXPECT_EQ(t.GetYear(), 2000);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetDay(), 1);
    EXPECT_EQ(t.GetHour(), 0);
    EXPECT_EQ(t.GetMinute(), 0);
    EXPECT_EQ(t.GetSecond(), 0);
    EXPECT_EQ(line.GetThreadID(), CurrentTid());

    const CBasicLogLine current(false, L"W", L"S", L"F", 1, L"x");
    EXPECT_GT(current.GetTime(), t);

    // Copies and moves keep every field.
    CBasicLogLine copy = line;
    CBasicLogLine moved = std::move(copy);
    EXPECT_EQ(moved.GetTime(), line.GetTime());
    EXPECT_EQ(moved.GetTick(), line.GetTick());
    EXPECT_EQ(moved.GetFormattedMessage(), CString(L"banner"));
}

TEST(LogLevelTable, EntriesNamesAndColours)
{
    struct Entry {
        DWORD level;
        const wchar_t* name;
        DWORD color;
    };
    const Entry expected[] = {
        {0x1, L"Info", 0x000000},
        {0x2, L"Warning", 0x0080FF},
        {0x4, L"Error", 0x0000FF},
        {0x8, L"Debug", 0x008000},
        {0x10, L"Dialogic Event", 0xFF0000},
        {0x20, L"Dialogic Function", 0x800000},
        {0x40, L"Dialogic Error", 0x8000FF},
        {0x80, L"Dialogic Warning", 0xFF0080},
        {0x1000, L"Zun Distribution", 0x009632},
        {0x2000, L"Zun LCR", 0x0A64C8},
        {0x4000, L"OBJECT_COUNTS", 0x8000C8},
        {0x8000, L"Function call", 0x800000},
        {0x10000, L"Potential Personal Identifiable Info", 0x000000},
    };
    const std::vector<CLogLevelInfo> all = GetAllLogLevels();
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].GetLevel(), expected[i].level);
        EXPECT_EQ(all[i].GetLevelName(), CString(expected[i].name));
        EXPECT_EQ(all[i].GetColor(), expected[i].color) << i;
        EXPECT_EQ(&GetQorLogLevelInfo(expected[i].level), &GetQorLogLevelInfo(expected[i].level));
        EXPECT_EQ(GetQorLogLevelColor(expected[i].level), expected[i].color);
    }
}

TEST(LogLevelTable, LookupClearsThePersonalDataBitFirst)
{
    struct Case {
        DWORD level;
        DWORD foundLevel;
        const wchar_t* name;
    };
    const Case cases[] = {
        {0x10004, 0x4, L"Error"},
        {0x10000, 0x10000, L"Potential Personal Identifiable Info"},
        {0x10100, 0x10000, L"Potential Personal Identifiable Info"},
        {0x18000, 0x8000, L"Function call"},
        {0x100, 1, L""},
        {0x3, 1, L""},
        {0x0, 1, L""},
        {0x20000, 1, L""},
    };
    for (const Case& c : cases) {
        const CLogLevelInfo& info = GetQorLogLevelInfo(c.level);
        EXPECT_EQ(info.GetLevel(), c.foundLevel) << std::hex << c.level;
        EXPECT_EQ(info.GetLevelName(), CString(c.name)) << std::hex << c.level;
    }
    EXPECT_EQ(GetQorLogLevelInfo(0x100).GetColor(), 0u);
    EXPECT_EQ(GetQorLogLevelColor(2), 0x0080FFu);
    const CLogLevelInfo defaults;
    EXPECT_EQ(defaults.GetLevel(), 1u);
    EXPECT_EQ(defaults.GetColor(), 0u);
    EXPECT_TRUE(defaults.GetLevelName().IsEmpty());
}

TEST(LogWriter, WithoutASinkEverythingIsSilent)
{
    CLogWriter writer(TRUE);
    writer.LogDirect(L"F", LOG_LEVEL_INFO, L"x");
    writer.LogDirect(L"S", L"F", LOG_LEVEL_INFO, L"x");
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"x", CQorError(5L));
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"x", DWORD{5});
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"x", LONG{5});
    EXPECT_EQ(writer.GetWriterLog(), nullptr);
}

TEST(LogWriter, ForwardsWithItsNameAndAnEmptySourceForTheShortForm)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    writer.SetLogWriterName(L"DBManager");
    writer.LogDirect(L"CDBManager::Open", LOG_LEVEL_INFO, L"opened");
    writer.LogDirect(L"src", L"CDBManager::Close", LOG_LEVEL_DEBUG, L"closed");
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GetLogWriter(), CString(L"DBManager"));
    EXPECT_TRUE(lines[0].GetLogSource().IsEmpty());
    EXPECT_EQ(lines[0].GetSourceFunction(), CString(L"CDBManager::Open"));
    EXPECT_EQ(lines[1].GetLogSource(), CString(L"src"));
    EXPECT_EQ(lines[1].GetLogLevel(), LOG_LEVEL_DEBUG);
    EXPECT_EQ(sink->Flushes(), 0);
}

TEST(LogWriter, LogQorErrorFoldsWin32Codes)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", DWORD{5});
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", LONG{5});
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", 5L);
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", DWORD{0x80004005u});
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", E_FAIL);
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", 0x80004005L);
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", LONG{0});
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", LONG{-2});
    writer.LogQorError(L"S", L"F", LOG_LEVEL_ERROR, L"open", CQorError(CString(L"described")));

    const LONG expectedCodes[] = {static_cast<LONG>(0x80070005u), static_cast<LONG>(0x80070005u),
                                  static_cast<LONG>(0x80070005u), static_cast<LONG>(0x80004005u),
                                  static_cast<LONG>(0x80004005u), static_cast<LONG>(0x80004005u),
                                  0, -2};
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), std::size(expectedCodes) + 1);
    for (std::size_t i = 0; i < std::size(expectedCodes); ++i) {
        CString expected;
        expected.Format(L" open QorError: (%s)", CQorError(expectedCodes[i]).GetDisplayName().GetString());
        EXPECT_EQ(lines[i].GetFormattedMessage(), expected) << i;
        EXPECT_EQ(lines[i].GetLogSource(), CString(L"S"));
        EXPECT_EQ(lines[i].GetLogLevel(), LOG_LEVEL_ERROR);
    }
    CString described;
    described.Format(L" open QorError: (%s)", CQorError(CString(L"described")).GetDisplayName().GetString());
    EXPECT_EQ(lines.back().GetFormattedMessage(), described);
}

TEST(LogWriter, AutoFlushFlushesEvenWhenTheSinkRejects)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    sink->SetLevel(LOG_LEVEL_ERROR);
    CLogWriter writer(TRUE);
    writer.SetWriterLog(sink.get());
    writer.LogDirect(L"F", LOG_LEVEL_INFO, L"rejected");
    writer.LogDirect(L"F", LOG_LEVEL_ERROR, L"taken");
    EXPECT_EQ(sink->Lines().size(), 1u);
    EXPECT_EQ(sink->Flushes(), 2);
    writer.SetAutoFlush(FALSE);
    writer.LogDirect(L"F", LOG_LEVEL_ERROR, L"taken");
    EXPECT_EQ(sink->Flushes(), 2);
}

TEST(LogWriter, CopiesShareTheSinkAndItsReferences)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    auto first = std::make_unique<CLogWriter>(TRUE);
    first->SetWriterLog(sink.get());
    first->SetLogWriterName(L"Shared");
    EXPECT_EQ(sink->GetRefCount(), 2);
    CLogWriter second(*first);
    EXPECT_EQ(sink->GetRefCount(), 3);
    CLogWriter third;
    third = second;
    EXPECT_EQ(sink->GetRefCount(), 4);
    first.reset();
    EXPECT_EQ(sink->GetRefCount(), 3);
    second.LogDirect(L"F", LOG_LEVEL_INFO, L"a");
    third.LogDirect(L"F", LOG_LEVEL_INFO, L"b");
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GetLogWriter(), CString(L"Shared"));
    EXPECT_EQ(lines[1].GetLogWriter(), CString(L"Shared"));
    EXPECT_EQ(sink->Flushes(), 2);

    boost::intrusive_ptr<RecordingSink> other(new RecordingSink);
    third.SetWriterLog(other.get());
    EXPECT_EQ(sink->GetRefCount(), 2);
    EXPECT_EQ(other->GetRefCount(), 2);
    third.SetWriterLog(nullptr);
    EXPECT_EQ(other->GetRefCount(), 1);
    third.SetWriterLog(sink.get());
    third.SetWriterLog(sink.get());
    EXPECT_EQ(sink->GetRefCount(), 3);
}

TEST(LogWriter, ManyThreadsThroughOneWriter)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&writer] {
            for (int i = 0; i < kLines; ++i)
                writer.LogDirect(L"F", LOG_LEVEL_INFO, L"line");
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(sink->Lines().size(), static_cast<std::size_t>(kThreads * kLines));
}

// Holds a line inside the sink until told to go on, and says when it dies.
class HoldingSink : public RecordingSink
{
public:
    HoldingSink(std::atomic<bool>& destroyed, std::atomic<bool>& entered, std::atomic<bool>& go,
                std::atomic<bool>& aliveAtEnd)
        : m_destroyed(destroyed), m_entered(entered), m_go(go), m_aliveAtEnd(aliveAtEnd)
    {
    }
    ~HoldingSink() override { m_destroyed = true; }

protected:
    void LogInternal(CBasicLogLine&& line) override
    {
        m_entered = true;
        while (!m_go)
            std::this_thread::yield();
        m_aliveAtEnd = !m_destroyed;
        RecordingSink::LogInternal(std::move(line));
    }

private:
    std::atomic<bool>& m_destroyed;
    std::atomic<bool>& m_entered;
    std::atomic<bool>& m_go;
    std::atomic<bool>& m_aliveAtEnd;
};

TEST(LogWriter, ASinkReplacedWhileAnotherThreadLogsLivesUntilItsLineIsDone)
{
    std::atomic<bool> destroyed{false}, entered{false}, go{false}, aliveAtEnd{false};
    CLogWriter writer;
    writer.SetWriterLog(new HoldingSink(destroyed, entered, go, aliveAtEnd));  // the writer's reference only
    std::thread logging([&writer] { writer.LogDirect(L"F", LOG_LEVEL_INFO, L"closing"); });
    while (!entered)
        std::this_thread::yield();
    writer.SetWriterLog(nullptr);  // as a manager dropping its log during shut-down
    go = true;
    logging.join();
    EXPECT_TRUE(aliveAtEnd);
    EXPECT_TRUE(destroyed);  // and released once the line was written
}

}  // namespace
