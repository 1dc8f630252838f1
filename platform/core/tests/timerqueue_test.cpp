#include "platform/timerqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/sync.h"

namespace {

constexpr DWORD kLong = 10000;

// State a timer callback works on; the callback signals `fired` each time.
struct Tick {
    std::atomic<int> count{0};
    std::atomic<DWORD> thread{0};
    HANDLE fired = CreateSemaphoreW(nullptr, 0, 1000000, nullptr);
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, TRUE, nullptr);  // callbacks block while reset
    std::atomic<bool> finished{false};
    HANDLE queue = nullptr;
    std::atomic<HANDLE> timer{nullptr};
    std::atomic<BOOL> deleteResult{-1};
    std::atomic<DWORD> deleteError{0};
    ~Tick()
    {
        CloseHandle(fired);
        CloseHandle(entered);
        CloseHandle(release);
    }
};

void CountTick(PVOID p, BOOLEAN timerFired)
{
    auto* tick = static_cast<Tick*>(p);
    EXPECT_TRUE(timerFired);
    tick->thread = GetCurrentThreadId();
    SetEvent(tick->entered);
    WaitForSingleObject(tick->release, INFINITE);
    ++tick->count;
    tick->finished = true;
    ReleaseSemaphore(tick->fired, 1, nullptr);
}

TEST(TimerQueue, OneShotFiresOnceOnTheTimerThread)
{
    Tick tick;
    HANDLE timer = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, &CountTick, &tick, 5, 0, WT_EXECUTEINTIMERTHREAD));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.fired, kLong));
    EXPECT_NE(GetCurrentThreadId(), tick.thread.load());
    Sleep(30);
    EXPECT_EQ(1, tick.count.load());
    EXPECT_FALSE(ChangeTimerQueueTimer(nullptr, timer, 5, 0));  // already fired
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_TRUE(DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE));
    EXPECT_FALSE(DeleteTimerQueueTimer(nullptr, timer, nullptr));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST(TimerQueue, PeriodicTimersShareTheirQueueThreadUntilDeleted)
{
    HANDLE queue = CreateTimerQueue();
    ASSERT_NE(nullptr, queue);
    Tick a, b;
    HANDLE ta = nullptr, tb = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&ta, queue, &CountTick, &a, 1, 2, WT_EXECUTEINTIMERTHREAD));
    ASSERT_TRUE(CreateTimerQueueTimer(&tb, queue, &CountTick, &b, 1, 3, WT_EXECUTEINTIMERTHREAD));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(a.fired, kLong));
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(b.fired, kLong));
    }
    EXPECT_EQ(a.thread.load(), b.thread.load());
    EXPECT_TRUE(DeleteTimerQueueTimer(queue, ta, INVALID_HANDLE_VALUE));
    int stopped = a.count;
    Sleep(20);
    EXPECT_EQ(stopped, a.count.load());
    SetLastError(0);
    EXPECT_FALSE(DeleteTimerQueueTimer(nullptr, tb, nullptr));  // not the default queue's timer
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_TRUE(DeleteTimerQueueEx(queue, INVALID_HANDLE_VALUE));
    stopped = b.count;
    Sleep(20);
    EXPECT_EQ(stopped, b.count.load());
    EXPECT_FALSE(DeleteTimerQueueTimer(queue, tb, nullptr));  // went with its queue
}

TEST(TimerQueue, DefaultFlagsRunOnWorkerThreads)
{
    Tick tick;
    HANDLE timer = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, &CountTick, &tick, 1, 0, WT_EXECUTEDEFAULT));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.fired, kLong));
    EXPECT_NE(GetCurrentThreadId(), tick.thread.load());
    EXPECT_TRUE(DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE));
}

void DeleteSelf(PVOID p, BOOLEAN)
{
    auto* tick = static_cast<Tick*>(p);
    // Racing the creator's store of the handle: wait for it.
    while (!tick->timer)
        Sleep(1);
    HANDLE completion = tick->count == 0 ? INVALID_HANDLE_VALUE : nullptr;
    SetLastError(0);
    tick->deleteResult = DeleteTimerQueueTimer(tick->queue, tick->timer, completion);
    tick->deleteError = GetLastError();
    ReleaseSemaphore(tick->fired, 1, nullptr);
}

TEST(TimerQueue, TimerDeletesItselfFromItsCallback)
{
    for (ULONG flags : {WT_EXECUTEINTIMERTHREAD, WT_EXECUTEDEFAULT}) {
        for (int waiting = 0; waiting < 2; ++waiting) {
            Tick tick;
            tick.count = waiting ? 0 : 1;  // 0: delete waiting for callbacks, 1: without waiting
            HANDLE timer = nullptr;
            // Periodic on the timer thread; once on the pool, where periodic
            // callbacks could overlap.
            DWORD period = flags == WT_EXECUTEINTIMERTHREAD ? 1 : 0;
            ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, &DeleteSelf, &tick, 1, period, flags));
            tick.timer = timer;
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.fired, kLong)) << "flags " << flags;
            if (waiting) {
                EXPECT_TRUE(tick.deleteResult.load());
            } else {
                // Its own callback is still running, so the delete is pending.
                EXPECT_FALSE(tick.deleteResult.load());
                EXPECT_EQ(ERROR_IO_PENDING, tick.deleteError.load());
            }
            Sleep(20);
            EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(tick.fired, 0)) << "fired after its deletion";
        }
    }
}

TEST(TimerQueue, NonWaitingDeleteReturnsWhileCallbackRuns)
{
    Tick tick;
    ResetEvent(tick.release);
    HANDLE timer = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, &CountTick, &tick, 1, 0, WT_EXECUTEINTIMERTHREAD));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.entered, kLong));
    SetLastError(0);
    EXPECT_FALSE(DeleteTimerQueueTimer(nullptr, timer, nullptr));
    EXPECT_EQ(ERROR_IO_PENDING, GetLastError());
    EXPECT_FALSE(tick.finished);
    SetEvent(tick.release);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.fired, kLong));
    EXPECT_FALSE(DeleteTimerQueueTimer(nullptr, timer, nullptr));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

TEST(TimerQueue, CompletionEventIsSetWhenRunningCallbackEnds)
{
    Tick tick;
    ResetEvent(tick.release);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE timer = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, &CountTick, &tick, 1, 0, WT_EXECUTEDEFAULT));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.entered, kLong));
    EXPECT_FALSE(DeleteTimerQueueTimer(nullptr, timer, done));
    EXPECT_EQ(ERROR_IO_PENDING, GetLastError());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(done, 0));
    SetEvent(tick.release);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, kLong));
    EXPECT_TRUE(tick.finished);

    // With nothing running the event is set at once.
    HANDLE idle = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&idle, nullptr, &CountTick, &tick, 3600000, 0, 0));
    ResetEvent(done);
    EXPECT_TRUE(DeleteTimerQueueTimer(nullptr, idle, done));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 0));
    CloseHandle(done);
}

TEST(TimerQueue, WaitingQueueDeleteWaitsForRunningCallback)
{
    HANDLE queue = CreateTimerQueue();
    Tick tick;
    ResetEvent(tick.release);
    HANDLE timer = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&timer, queue, &CountTick, &tick, 1, 0, WT_EXECUTEINTIMERTHREAD));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.entered, kLong));
    std::thread releaser([&] {
        Sleep(20);
        SetEvent(tick.release);
    });
    EXPECT_TRUE(DeleteTimerQueueEx(queue, INVALID_HANDLE_VALUE));
    EXPECT_TRUE(tick.finished);
    releaser.join();
    EXPECT_FALSE(DeleteTimerQueueEx(queue, nullptr));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(DeleteTimerQueueEx(nullptr, nullptr));  // the default queue stays
}

TEST(TimerQueue, ChangeRearmsPendingTimer)
{
    Tick tick;
    HANDLE timer = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, &CountTick, &tick, 3600000, 0, WT_EXECUTEINTIMERTHREAD));
    EXPECT_TRUE(ChangeTimerQueueTimer(nullptr, timer, 1, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tick.fired, kLong));
    EXPECT_TRUE(DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE));

    HANDLE once = nullptr;
    ASSERT_TRUE(CreateTimerQueueTimer(&once, nullptr, &CountTick, &tick, 3600000, 0, WT_EXECUTEONLYONCE));
    EXPECT_FALSE(ChangeTimerQueueTimer(nullptr, once, 1, 0));
    EXPECT_TRUE(DeleteTimerQueueTimer(nullptr, once, INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CreateTimerQueueTimer(&once, nullptr, nullptr, &tick, 1, 0, 0));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

// --- work items ---

struct Work {
    std::atomic<int> started{0};
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateSemaphoreW(nullptr, 0, 1000, nullptr);
    std::mutex mutex;
    std::set<DWORD> threads;
};

DWORD BlockingItem(LPVOID p)
{
    auto* work = static_cast<Work*>(p);
    {
        std::lock_guard lock(work->mutex);
        work->threads.insert(GetCurrentThreadId());
    }
    ++work->started;
    WaitForSingleObject(work->release, INFINITE);
    ReleaseSemaphore(work->done, 1, nullptr);
    return 0;
}

TEST(WorkPool, LongItemsRunSideBySideOnWorkerThreads)
{
    Work work;
    constexpr int kItems = 8;
    for (int i = 0; i < kItems; ++i)
        ASSERT_TRUE(QueueUserWorkItem(&BlockingItem, &work, WT_EXECUTELONGFUNCTION));
    // All of them block together, so the pool must have grown to eight.
    for (int i = 0; i < 1000 && work.started < kItems; ++i)
        Sleep(10);
    EXPECT_EQ(kItems, work.started.load());
    SetEvent(work.release);
    for (int i = 0; i < kItems; ++i)
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(work.done, kLong));
    EXPECT_EQ(static_cast<std::size_t>(kItems), work.threads.size());
    EXPECT_EQ(0u, work.threads.count(GetCurrentThreadId()));
    EXPECT_FALSE(QueueUserWorkItem(nullptr, nullptr, 0));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    CloseHandle(work.release);
    CloseHandle(work.done);
}

}  // namespace
