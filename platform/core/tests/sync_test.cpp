#include "platform/sync.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "platform/timerqueue.h"

extern char** environ;

namespace {

constexpr DWORD kLong = 10000;  // upper bound for waits that must succeed

struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
    operator HANDLE() const { return h; }
};

HANDLE Event(bool manual, bool signalled) { return CreateEventW(nullptr, manual, signalled, nullptr); }

// --- waits over tables of events ---

struct EventSpec {
    bool manual;
    bool signalled;
};

struct WaitCase {
    const char* name;
    std::vector<EventSpec> events;
    bool waitAll;
    DWORD expected;
    std::vector<bool> signalledAfter;
};

class WaitTable : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTable, ResultAndConsumption)
{
    const WaitCase& c = GetParam();
    std::vector<HANDLE> handles;
    for (const EventSpec& e : c.events)
        handles.push_back(Event(e.manual, e.signalled));
    EXPECT_EQ(c.expected, WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), c.waitAll, 0));
    for (std::size_t i = 0; i < handles.size(); ++i) {
        bool signalled = WaitForSingleObject(handles[i], 0) == WAIT_OBJECT_0;
        EXPECT_EQ(c.signalledAfter[i], signalled) << "event " << i;
        CloseHandle(handles[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sync, WaitTable,
    ::testing::Values(
        WaitCase{"AutoResetIsConsumed", {{false, true}}, false, WAIT_OBJECT_0, {false}},
        WaitCase{"ManualResetStays", {{true, true}}, false, WAIT_OBJECT_0, {true}},
        WaitCase{"NothingSignalledTimesOut", {{false, false}, {true, false}}, false, WAIT_TIMEOUT, {false, false}},
        WaitCase{"LowestSignalledIndexWins",
                 {{false, false}, {false, true}, {false, true}, {true, true}},
                 false,
                 WAIT_OBJECT_0 + 1,
                 {false, false, true, true}},
        WaitCase{"WaitAllTakesNothingUntilAll",
                 {{false, true}, {false, false}, {true, true}},
                 true,
                 WAIT_TIMEOUT,
                 {true, false, true}},
        WaitCase{"WaitAllTakesAll", {{false, true}, {true, true}, {false, true}}, true, WAIT_OBJECT_0,
                 {false, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncWait, LastOfSixtyFourHandlesIsReported)
{
    std::vector<HANDLE> handles;
    for (int i = 0; i < 64; ++i)
        handles.push_back(Event(true, i == 63));
    EXPECT_EQ(WAIT_OBJECT_0 + 63, WaitForMultipleObjects(64, handles.data(), FALSE, 0));
    for (HANDLE h : handles)
        CloseHandle(h);
}

TEST(SyncWait, BadArgumentsFail)
{
    Handle event(Event(true, true));
    Handle queue(CreateTimerQueue());
    HANDLE closed = Event(true, true);
    CloseHandle(closed);
    struct Case {
        const char* name;
        HANDLE handle;
    } invalid[] = {
        {"null", nullptr},
        {"never ours", reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x12345678))},
        {"closed", closed},
        {"not waitable", queue},
        {"current process", GetCurrentProcess()},
    };
    for (const Case& c : invalid) {
        SetLastError(0);
        EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(c.handle, 0)) << c.name;
        EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError()) << c.name;
    }

    std::vector<HANDLE> many(65, event.h);
    SetLastError(0);
    EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(65, many.data(), FALSE, 0));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    SetLastError(0);
    EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(0, many.data(), FALSE, 0));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    // The same object twice cannot be taken "all at once".
    SetLastError(0);
    EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, many.data(), TRUE, 0));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, many.data(), FALSE, 0));

    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

// The extension points other parts of the platform layer use: an object
// signalled through the wait lock, and one whose readiness is a descriptor.
class FlagObject : public platform::KernelObject {
public:
    bool IsWaitable() const noexcept override { return true; }
    bool IsSignalled(DWORD) const override { return flag; }
    void Raise()
    {
        platform::WaitStateLock lock;
        flag = true;
        NotifyWaiters();
    }
    bool flag = false;
};

class PipeObject : public platform::KernelObject {
public:
    explicit PipeObject(int fd) : fd_(fd) {}
    bool IsWaitable() const noexcept override { return true; }
    bool IsSignalled(DWORD) const override
    {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }
    int PollDescriptor(short& events) const override
    {
        events = POLLIN;
        return fd_;
    }

private:
    int fd_;
};

TEST(SyncWait, ObjectsOfOtherKindsJoinTheSameWait)
{
    auto* flag = new FlagObject;
    Handle flagHandle(platform::RegisterHandle(flag));
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    Handle pipeHandle(platform::RegisterHandle(new PipeObject(fds[0])));
    Handle event(Event(true, false));
    HANDLE all[] = {event, flagHandle, pipeHandle};

    std::thread writer([&] { EXPECT_EQ(1, write(fds[1], "x", 1)); });
    EXPECT_EQ(WAIT_OBJECT_0 + 2, WaitForMultipleObjects(3, all, FALSE, kLong));
    writer.join();
    std::thread raiser([&] { platform::ReferenceHandle<FlagObject>(flagHandle)->Raise(); });
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, all, FALSE, kLong));
    raiser.join();

    // Handles are typed: an event call on another kind of object fails.
    SetLastError(0);
    EXPECT_FALSE(SetEvent(flagHandle));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(platform::ReferenceHandle<PipeObject>(flagHandle));
    close(fds[0]);
    close(fds[1]);
}

TEST(SyncWait, DuplicatedHandleOutlivesTheOriginal)
{
    HANDLE original = Event(true, true);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    EXPECT_NE(original, copy);
    EXPECT_FALSE(platform::IsLiveHandle(original));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(copy, 0));
    EXPECT_TRUE(CloseHandle(copy));
    EXPECT_FALSE(CloseHandle(copy));
}

TEST(SyncWait, SetEventWakesWaiterOnAnotherThread)
{
    Handle event(Event(false, false));
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] { result = WaitForSingleObject(event, kLong); });
    SetEvent(event);
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, result.load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
}

TEST(SyncWait, WaitAllCompletesWhenLastObjectArrives)
{
    Handle a(Event(false, true)), b(Event(false, false));
    HANDLE both[] = {a, b};
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] { result = WaitForMultipleObjects(2, both, TRUE, kLong); });
    SetEvent(b);
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, result.load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(a, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(b, 0));
}

TEST(SyncWait, PulseReleasesWaitingThreadAndLeavesEventReset)
{
    Handle event(Event(true, false));
    std::atomic<bool> released{false};
    std::thread waiter([&] { released = WaitForSingleObject(event, kLong) == WAIT_OBJECT_0; });
    // The waiter may not wait yet; pulse until it has been released.
    for (int i = 0; i < 500 && !released; ++i) {
        PulseEvent(event);
        Sleep(10);
    }
    waiter.join();
    EXPECT_TRUE(released);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
}

TEST(SyncSemaphore, CountsAndRefusesPastMaximum)
{
    Handle semaphore(CreateSemaphoreW(nullptr, 0, 4, nullptr));
    ASSERT_NE(nullptr, semaphore.h);
    std::vector<std::thread> waiters;
    std::atomic<int> woken{0};
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(semaphore, kLong) == WAIT_OBJECT_0)
                ++woken;
        });
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 4, &previous));
    EXPECT_EQ(0, previous);
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(4, woken.load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(semaphore, 0));

    EXPECT_TRUE(ReleaseSemaphore(semaphore, 3, &previous));
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(ERROR_TOO_MANY_POSTS, GetLastError());
    EXPECT_EQ(nullptr, CreateSemaphoreW(nullptr, 5, 4, nullptr));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

TEST(SyncMutex, RecursiveOwnershipAndAbandonment)
{
    Handle mutex(CreateMutexW(nullptr, TRUE, nullptr));
    ASSERT_NE(nullptr, mutex.h);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));  // owner again
    std::atomic<DWORD> other{0};
    std::thread([&] {
        other = WaitForSingleObject(mutex, 0);
        SetLastError(0);
        if (ReleaseMutex(mutex) || GetLastError() != ERROR_NOT_OWNER)
            other = 0xBAD;
    }).join();
    EXPECT_EQ(WAIT_TIMEOUT, other.load());
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(ERROR_NOT_OWNER, GetLastError());

    // A thread that ends holding the mutex leaves it abandoned.
    std::thread([&] { EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0)); }).join();
    EXPECT_EQ(WAIT_ABANDONED_0, WaitForSingleObject(mutex, kLong));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));
}

TEST(SyncNamed, SameNameSameObjectPerType)
{
    Handle first(CreateEventW(nullptr, TRUE, FALSE, L"h3-test-event"));
    ASSERT_NE(nullptr, first.h);
    EXPECT_EQ(ERROR_SUCCESS, GetLastError());
    Handle second(CreateEventW(nullptr, TRUE, FALSE, L"h3-test-event"));
    ASSERT_NE(nullptr, second.h);
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_NE(first.h, second.h);
    SetEvent(first);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second, 0));
    Handle opened(OpenEventW(SYNCHRONIZE, FALSE, L"h3-test-event"));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 0));

    EXPECT_EQ(nullptr, CreateMutexW(nullptr, FALSE, L"h3-test-event"));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_EQ(nullptr, OpenEventW(SYNCHRONIZE, FALSE, L"h3-no-such-event"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST(SyncNamed, NameIsFreeAgainWhenLastHandleCloses)
{
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, L"h3-transient");
    CloseHandle(event);
    Handle again(CreateEventW(nullptr, FALSE, FALSE, L"h3-transient"));
    EXPECT_EQ(ERROR_SUCCESS, GetLastError());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(again, 0));
}

// Holds a named mutex in a child process (started by the test below).
TEST(SyncChildHelper, HoldNamedMutex)
{
    const char* name = std::getenv("H3_HOLD_MUTEX");
    if (!name)
        GTEST_SKIP() << "only runs as the child of SyncNamed.MutexNameSeenByOtherProcess";
    std::wstring wide(name, name + std::strlen(name));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
    ASSERT_NE(nullptr, mutex);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
    CloseHandle(mutex);
}

TEST(SyncNamed, MutexNameSeenByOtherProcess)
{
    auto folder = std::filesystem::temp_directory_path() / ("h3-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::string oldRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("H3_HOLD_MUTEX", "h3-single-instance", 1);

    int toChild[2], fromChild[2];
    ASSERT_EQ(0, pipe(toChild));
    ASSERT_EQ(0, pipe(fromChild));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=SyncChildHelper.HoldNamedMutex";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = -1;
    int rc = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("H3_HOLD_MUTEX");
    close(toChild[0]);
    close(fromChild[1]);
    ASSERT_EQ(0, rc);

    std::string output;
    char buffer[256];
    pollfd p{fromChild[0], POLLIN, 0};
    while (output.find("ready\n") == std::string::npos && poll(&p, 1, 20000) > 0) {
        ssize_t n = read(fromChild[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_NE(std::string::npos, output.find("ready\n")) << output;

    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"h3-single-instance");
    EXPECT_NE(nullptr, mutex);
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    CloseHandle(mutex);

    close(toChild[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(fromChild[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    mutex = CreateMutexW(nullptr, FALSE, L"h3-single-instance");
    EXPECT_NE(nullptr, mutex);
    EXPECT_EQ(ERROR_SUCCESS, GetLastError());
    CloseHandle(mutex);

    if (oldRuntime.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    std::filesystem::remove_all(folder);
}

// --- APCs ---

std::vector<int>* g_apcLog = nullptr;
void LogApc(ULONG_PTR value) { g_apcLog->push_back(static_cast<int>(value)); }

TEST(SyncApc, RunOnlyInAlertableWaitsInOrder)
{
    std::vector<int> log;
    g_apcLog = &log;
    Handle event(Event(true, false));
    for (int i = 1; i <= 3; ++i)
        ASSERT_NE(0u, QueueUserAPC(&LogApc, GetCurrentThread(), static_cast<ULONG_PTR>(i)));

    EXPECT_EQ(0u, SleepEx(0, FALSE));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObjectEx(event, 0, FALSE));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 1));
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(WAIT_IO_COMPLETION, SleepEx(0, TRUE));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), log);
    EXPECT_EQ(0u, SleepEx(0, TRUE));  // nothing left

    // A signalled object wins over queued APCs; they wait for the next
    // alertable wait.
    SetEvent(event);
    QueueUserAPC(&LogApc, GetCurrentThread(), 4);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObjectEx(event, 0, TRUE));
    EXPECT_EQ(3u, log.size());
    ResetEvent(event);
    HANDLE one[] = {event};
    EXPECT_EQ(WAIT_IO_COMPLETION, WaitForMultipleObjectsEx(1, one, FALSE, kLong, TRUE));
    EXPECT_EQ(4, log.back());
    g_apcLog = nullptr;
}

TEST(SyncApc, QueuedFromAnotherThreadEndsBlockedAlertableWait)
{
    struct Shared {
        std::atomic<DWORD> waitResult{0};
        std::atomic<DWORD> waiterId{0};
        HANDLE ready = Event(true, false);
    } shared;
    std::atomic<DWORD> ranOn{0};
    auto& waitResult = shared.waitResult;
    auto& waiterId = shared.waiterId;
    HANDLE ready = shared.ready;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* args = static_cast<Shared*>(p);
            args->waiterId = GetCurrentThreadId();
            SetEvent(args->ready);
            args->waitResult = SleepEx(INFINITE, TRUE);
            return 0;
        },
        &shared, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, kLong));
    ASSERT_TRUE(platform::QueueApc(waiterId, [&] { ranOn = GetCurrentThreadId(); }));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kLong));
    EXPECT_EQ(WAIT_IO_COMPLETION, waitResult.load());
    EXPECT_EQ(waiterId.load(), ranOn.load());

    // The thread has ended: no more APCs.
    SetLastError(0);
    EXPECT_EQ(0u, QueueUserAPC(&LogApc, thread, 0));
    EXPECT_EQ(ERROR_GEN_FAILURE, GetLastError());
    EXPECT_EQ(0u, QueueUserAPC(&LogApc, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x4444)), 0));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    CloseHandle(thread);
    CloseHandle(ready);
}

TEST(SyncApc, AlertableSourceRunsInsideAlertableWaitOnly)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    int calls = 0;
    int id = platform::AddAlertableSource(fds[0], POLLIN, [&](short revents) {
        char c;
        if ((revents & POLLIN) && read(fds[0], &c, 1) == 1)
            ++calls;
        return true;
    });
    ASSERT_NE(0, id);
    Handle event(Event(true, false));
    ASSERT_EQ(1, write(fds[1], "x", 1));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObjectEx(event, 20, FALSE));
    EXPECT_EQ(0, calls);

    std::thread writer([&] { EXPECT_EQ(1, write(fds[1], "y", 1)); });
    EXPECT_EQ(WAIT_IO_COMPLETION, WaitForSingleObjectEx(event, kLong, TRUE));
    writer.join();
    EXPECT_GE(calls, 1);
    platform::RemoveAlertableSource(id);
    close(fds[0]);
    close(fds[1]);
}

// --- interlocked, critical sections, SRW locks, MFC locks ---

TEST(SyncInterlocked, ReturnValuesAndAtomicity)
{
    volatile LONG value = 5;
    EXPECT_EQ(6, InterlockedIncrement(&value));
    EXPECT_EQ(5, InterlockedDecrement(&value));
    EXPECT_EQ(5, InterlockedExchange(&value, 9));
    EXPECT_EQ(9, InterlockedExchangeAdd(&value, 3));
    EXPECT_EQ(12, InterlockedCompareExchange(&value, 1, 11));  // no match: unchanged
    EXPECT_EQ(12, value);
    EXPECT_EQ(12, InterlockedCompareExchange(&value, 1, 12));
    EXPECT_EQ(1, value);

    volatile LONGLONG big = 0x100000000LL;
    EXPECT_EQ(0x100000001LL, InterlockedIncrement64(&big));
    EXPECT_EQ(0x100000001LL, InterlockedCompareExchange64(&big, 7, 0x100000001LL));
    EXPECT_EQ(7, InterlockedExchangeAdd64(&big, 1));

    int a = 0, b = 0;
    PVOID volatile slot = &a;
    EXPECT_EQ(&a, InterlockedExchangePointer(&slot, &b));
    EXPECT_EQ(&b, InterlockedCompareExchangePointer(&slot, &a, &a));
    EXPECT_EQ(&b, slot);

    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                InterlockedIncrement(&counter);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(80000, counter);
}

TEST(SyncLocks, CriticalSectionIsRecursiveAndExclusive)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    std::atomic<int> other{-1};
    std::thread([&] { other = TryEnterCriticalSection(&section); }).join();
    EXPECT_EQ(FALSE, other.load());
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread([&] {
        other = TryEnterCriticalSection(&section);
        if (other)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_EQ(TRUE, other.load());
    DeleteCriticalSection(&section);
}

TEST(SyncLocks, MfcSingleLockReleasesOnScopeExit)
{
    CCriticalSection section;
    std::atomic<BOOL> gotIt{TRUE};
    {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(section.Lock(0));  // recursive
        section.Unlock();
        std::thread([&] { gotIt = section.Lock(20); }).join();
        EXPECT_FALSE(gotIt.load());
    }
    std::thread([&] {
        gotIt = section.Lock(kLong);
        if (gotIt)
            section.Unlock();
    }).join();
    EXPECT_TRUE(gotIt.load());

    CEvent event(FALSE, TRUE);
    CSingleLock eventLock(&event);
    EXPECT_FALSE(eventLock.Lock(0));
    event.SetEvent();
    EXPECT_TRUE(eventLock.Lock(0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));  // usable as a handle
}

TEST(SyncLocks, MultiLockTakesLowestSignalled)
{
    CEvent first, second, third;
    second.SetEvent();
    third.SetEvent();
    CSyncObject* objects[] = {&first, &second, &third};
    CMultiLock lock(objects, 3);
    EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(0, FALSE));
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    EXPECT_EQ(WAIT_TIMEOUT, lock.Lock(0, TRUE));
}

TEST(SyncLocks, SrwLockSharesReadersExcludesWriters)
{
    SRWLOCK lock = SRWLOCK_INIT;
    AcquireSRWLockShared(&lock);
    std::atomic<int> shared{-1}, exclusive{-1};
    std::thread([&] {
        shared = TryAcquireSRWLockShared(&lock);
        if (shared)
            ReleaseSRWLockShared(&lock);
        exclusive = TryAcquireSRWLockExclusive(&lock);
    }).join();
    EXPECT_EQ(1, shared.load());
    EXPECT_EQ(0, exclusive.load());
    ReleaseSRWLockShared(&lock);
    EXPECT_TRUE(TryAcquireSRWLockExclusive(&lock));
    ReleaseSRWLockExclusive(&lock);
}

}  // namespace
