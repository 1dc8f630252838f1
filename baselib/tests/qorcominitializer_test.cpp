#include "baselib/sysinfo/qorcominitializer.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/handle.h"
#include "platform/lasterror.h"
#include "platform/thread.h"
#include "testsupport/recordingsink.h"

namespace {

boost::intrusive_ptr<qortest::RecordingSink> MakeSink()
{
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink());
    sink->SetLevel(0xFFFFFFFF);
    return sink;
}

TEST(QorCOMInitializer, NestedScopesLeaveTheCountAsTheyFoundIt)
{
    auto sink = MakeSink();
    ASSERT_EQ(CQorCOMInitializer::GetThreadInitCount(), 0);
    {
        CQorCOMInitializer outer(COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE, L"outer", sink);
        EXPECT_EQ(outer.GetResult(), S_OK);
        EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 1);
        {
            CQorCOMInitializer inner(COINIT_DISABLE_OLE1DDE, L"inner", sink);
            EXPECT_EQ(inner.GetResult(), S_FALSE);
            EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 1);
        }
        EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 1);
    }
    EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 0);
    EXPECT_TRUE(sink->Lines().empty());
}

TEST(QorCOMInitializer, OtherApartmentKindIsRefusedAndLoggedOnce)
{
    auto sink = MakeSink();
    {
        CQorCOMInitializer sta(0, L"sta", sink);  // CoInitialize: single-threaded
        ASSERT_EQ(sta.GetResult(), S_OK);
        {
            CQorCOMInitializer mta(COINIT_MULTITHREADED | COINIT_SPEED_OVER_MEMORY, L"worker", sink);
            EXPECT_EQ(mta.GetResult(), RPC_E_CHANGED_MODE);
            EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 1);
        }
        EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 1);
        CQorCOMInitializer sameKind(COINIT_APARTMENTTHREADED, L"again", nullptr);
        EXPECT_EQ(sameKind.GetResult(), S_FALSE);
    }
    EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 0);
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetLogLevel(), 4u);
    EXPECT_EQ(lines[0].GetSourceFunction(), CString(L"worker"));
    EXPECT_EQ(lines[0].GetFormattedMessage(), CString(L"Cannot change thread mode after it is set."));
}

TEST(QorCOMInitializer, DestroyedOnAnotherThreadLogsAndLeavesTheCount)
{
    auto sink = MakeSink();
    auto scope = std::make_unique<CQorCOMInitializer>(0, CString(L"moved"), sink);
    const DWORD maker = ::GetCurrentThreadId();
    DWORD other = 0;
    std::thread([&] {
        other = ::GetCurrentThreadId();
        scope.reset();
    }).join();
    EXPECT_EQ(CQorCOMInitializer::GetThreadInitCount(), 1);  // as COM leaves it: never uninitialized
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    CString expected;
    expected.Format(L"CoUninitialize called on other thread id %u, original thread id %u", other, maker);
    EXPECT_EQ(lines[0].GetFormattedMessage(), expected);
    // Put the thread back as the other tests expect it.
    CQorCOMInitializer cleanup(0, L"cleanup", nullptr);
    ASSERT_EQ(cleanup.GetResult(), S_FALSE);
}

// Whether the calling thread is in background mode: entering it again is
// refused then.
bool InBackgroundMode()
{
    if (::SetThreadPriority(::GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN)) {
        ::SetThreadPriority(::GetCurrentThread(), THREAD_MODE_BACKGROUND_END);
        return false;
    }
    return ::GetLastError() == ERROR_THREAD_MODE_ALREADY_BACKGROUND;
}

TEST(SetBackgroundPriority, CallingThreadEntersAndLeavesBackgroundMode)
{
    ASSERT_FALSE(InBackgroundMode());
    {
        CSetBackgroundPriority outer;
        EXPECT_TRUE(InBackgroundMode());
        {
            // Already in background mode: nothing to undo at its end.
            CSetBackgroundPriority inner(::GetCurrentThread());
        }
        EXPECT_TRUE(InBackgroundMode());
    }
    EXPECT_FALSE(InBackgroundMode());
}

DWORD WaitForRelease(LPVOID parameter)
{
    auto* release = static_cast<std::atomic<bool>*>(parameter);
    while (!release->load())
        std::this_thread::yield();
    return 0;
}

TEST(SetBackgroundPriority, AnotherThreadGetsTheLowestPriorityAndItsOwnBack)
{
    std::atomic<bool> release{false};
    HANDLE worker = ::CreateThread(nullptr, 0, &WaitForRelease, &release, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(::SetThreadPriority(worker, THREAD_PRIORITY_BELOW_NORMAL));
    {
        CSetBackgroundPriority scope(worker);
        EXPECT_EQ(::GetThreadPriority(worker), THREAD_PRIORITY_LOWEST);
        EXPECT_FALSE(InBackgroundMode());
    }
    EXPECT_EQ(::GetThreadPriority(worker), THREAD_PRIORITY_BELOW_NORMAL);
    release = true;
    ::WaitForSingleObject(worker, INFINITE);
    ::CloseHandle(worker);
}

}  // namespace
