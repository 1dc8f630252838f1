// The thread-times registry on real platform threads.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "baselib/runtime/zunthreadstimer.h"
#include "testsupport/recordingsink.h"
#include "platform/handle.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

using qortest::RecordingSink;

struct WorkerContext {
    HANDLE handle = nullptr;
    HANDLE started = nullptr;
    HANDLE stop = nullptr;
    const wchar_t* name = L"";
};

DWORD WorkerMain(LPVOID param)
{
    auto* ctx = static_cast<WorkerContext*>(param);
    // The handle is published before the thread is resumed.
    CZunThreadsTimer::GetInstance()->AddThreadTracker(
        new CZunThreadTimesTracker(ctx->handle, ::GetCurrentThreadId(), ctx->name));
    volatile unsigned sink = 0;
    for (unsigned i = 0; i < 2000000; ++i)
        sink = sink + i;
    ::SetEvent(ctx->started);
    ::WaitForSingleObject(ctx->stop, INFINITE);
    return 0;
}

std::vector<std::string> LinesAbout(const std::vector<CBasicLogLine>& lines, const std::string& name)
{
    std::vector<std::string> out;
    for (const auto& line : lines) {
        const std::string text = platform::ToUtf8(line.GetFormattedMessage());
        if (text.find("Thread '" + name + "'") != std::string::npos)
            out.push_back(text);
    }
    return out;
}

TEST(ZunThreadsTimer, ReportsLiveThreadsAndDropsClosedOnes)
{
    WorkerContext ctx;
    ctx.name = L"TimesWorker";
    ctx.started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ctx.stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD threadId = 0;
    ctx.handle = ::CreateThread(nullptr, 0, &WorkerMain, &ctx, CREATE_SUSPENDED, &threadId);
    ASSERT_NE(ctx.handle, nullptr);
    ::ResumeThread(ctx.handle);
    ASSERT_EQ(::WaitForSingleObject(ctx.started, 30000), WAIT_OBJECT_0);

    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    writer.SetLogWriterName(L"Times");

    EXPECT_EQ(CZunThreadsTimer::GetInstance()->LogThreadTimes(writer, LOG_LEVEL_DEBUG), 1);
    auto lines = sink->Lines();
    ASSERT_GE(lines.size(), 2u);
    const std::string process = platform::ToUtf8(lines[0].GetFormattedMessage());
    EXPECT_TRUE(std::regex_match(process, std::regex(R"(Process has times: Kernel \d+\.\d{3} s, User \d+\.\d{3} s, )")))
        << process;
    for (const auto& line : lines) {
        EXPECT_EQ(line.GetSourceFunction(), CString(L"CZunThreadsTimer::LogThreadTimes"));
        EXPECT_EQ(line.GetLogLevel(), LOG_LEVEL_DEBUG);
        EXPECT_EQ(line.GetLogWriter(), CString(L"Times"));
    }
    auto mine = LinesAbout(lines, "TimesWorker");
    ASSERT_EQ(mine.size(), 1u);
    const std::regex live(R"(Thread 'TimesWorker' \(ThreadID (\d+), handle 0x[0-9a-f]{8}\) has times: Kernel \d+\.\d{3} s, User \d+\.\d{3} s, )");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(mine[0], m, live)) << mine[0];
    EXPECT_EQ(std::stoul(m[1].str()), threadId);

    // The thread ends and its owner closes the handle: one error line, then gone.
    ::SetEvent(ctx.stop);
    ASSERT_EQ(::WaitForSingleObject(ctx.handle, 30000), WAIT_OBJECT_0);
    ::CloseHandle(ctx.handle);

    boost::intrusive_ptr<RecordingSink> second(new RecordingSink);
    writer.SetWriterLog(second.get());
    CZunThreadsTimer::GetInstance()->LogThreadTimes(writer, LOG_LEVEL_INFO);
    mine = LinesAbout(second->Lines(), "TimesWorker");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_NE(mine[0].find("Kernel 0.000 s, User 0.000 s, Error getting ThreadTimes, probably handle not valid anymore!"),
              std::string::npos)
        << mine[0];

    boost::intrusive_ptr<RecordingSink> third(new RecordingSink);
    writer.SetWriterLog(third.get());
    CZunThreadsTimer::GetInstance()->LogThreadTimes(writer, LOG_LEVEL_INFO);
    EXPECT_TRUE(LinesAbout(third->Lines(), "TimesWorker").empty());
    EXPECT_FALSE(third->Lines().empty());  // the process line is always there

    ::CloseHandle(ctx.started);
    ::CloseHandle(ctx.stop);
}

TEST(ZunThreadsTimer, AnEndedThreadWithAnOpenHandleIsReportedOnceAndDropped)
{
    WorkerContext ctx;
    ctx.name = L"EndedWorker";
    ctx.started = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ctx.stop = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ctx.handle = ::CreateThread(nullptr, 0, &WorkerMain, &ctx, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(ctx.handle, nullptr);
    ::ResumeThread(ctx.handle);
    ASSERT_EQ(::WaitForSingleObject(ctx.handle, 30000), WAIT_OBJECT_0);

    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    CZunThreadsTimer::GetInstance()->LogThreadTimes(writer, LOG_LEVEL_INFO);
    auto mine = LinesAbout(sink->Lines(), "EndedWorker");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_NE(mine[0].find("Error getting ThreadTimes"), std::string::npos);
    boost::intrusive_ptr<RecordingSink> again(new RecordingSink);
    writer.SetWriterLog(again.get());
    CZunThreadsTimer::GetInstance()->LogThreadTimes(writer, LOG_LEVEL_INFO);
    EXPECT_TRUE(LinesAbout(again->Lines(), "EndedWorker").empty());

    ::CloseHandle(ctx.handle);
    ::CloseHandle(ctx.started);
    ::CloseHandle(ctx.stop);
}

TEST(ZunThreadsTimer, WithoutASinkNothingIsWritten)
{
    CLogWriter silent;
    EXPECT_EQ(CZunThreadsTimer::GetInstance()->LogThreadTimes(silent, LOG_LEVEL_INFO), 1);
    EXPECT_EQ(CZunThreadsTimer::GetInstance(), CZunThreadsTimer::GetInstance());
}

}  // namespace
