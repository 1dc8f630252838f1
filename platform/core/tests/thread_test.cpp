#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "platform/msgqueue.h"

namespace {

constexpr DWORD kLong = 10000;

TEST(ThreadBasics, HandleSignalledAtExitWithExitCode)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
            return 42;
        },
        go, 0, &id);
    ASSERT_NE(nullptr, thread);
    EXPECT_NE(0u, id);
    EXPECT_EQ(id, GetThreadId(thread));

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(STILL_ACTIVE, code);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 0));
    HANDLE opened = OpenThread(SYNCHRONIZE, FALSE, id);
    EXPECT_NE(nullptr, opened);

    SetEvent(go);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kLong));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 0));  // stays signalled
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(42u, code);

    // An ended thread's id names nothing any more.
    EXPECT_EQ(nullptr, OpenThread(SYNCHRONIZE, FALSE, id));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_FALSE(PostThreadMessageW(id, WM_APP, 0, 0));
    EXPECT_EQ(ERROR_INVALID_THREAD_ID, GetLastError());
    CloseHandle(opened);
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(ThreadBasics, IdsAreStableDistinctAndNeverZero)
{
    DWORD mine = GetCurrentThreadId();
    EXPECT_NE(0u, mine);
    EXPECT_EQ(mine, GetCurrentThreadId());
    EXPECT_EQ(mine, GetThreadId(GetCurrentThread()));
    std::set<DWORD> ids{mine};
    for (int i = 0; i < 8; ++i) {
        DWORD other = 0;
        std::thread([&] { other = GetCurrentThreadId(); }).join();
        EXPECT_NE(0u, other);
        EXPECT_TRUE(ids.insert(other).second) << "id reused: " << other;
    }
    EXPECT_NE(0u, GetCurrentProcessId());
}

TEST(ThreadBasics, SuspendedStartWaitsForResume)
{
    std::atomic<bool> ran{false};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            static_cast<std::atomic<bool>*>(p)->store(true);
            return 0;
        },
        &ran, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 30));
    EXPECT_FALSE(ran);
    EXPECT_EQ(1u, SuspendThread(thread));  // still held: the count grows
    EXPECT_EQ(2u, ResumeThread(thread));
    EXPECT_EQ(1u, ResumeThread(thread));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kLong));
    EXPECT_TRUE(ran);
    EXPECT_EQ(0u, ResumeThread(thread));
    CloseHandle(thread);
}

TEST(ThreadBasics, NeverKilledNorSuspendedWhileRunning)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), INFINITE); }, go, 0, nullptr);
    EXPECT_FALSE(TerminateThread(thread, 1));
    EXPECT_EQ(ERROR_NOT_SUPPORTED, GetLastError());
    EXPECT_EQ(static_cast<DWORD>(-1), SuspendThread(thread));
    EXPECT_EQ(ERROR_NOT_SUPPORTED, GetLastError());
    SetEvent(go);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kLong));
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(ThreadBasics, PriorityIsRecordedAndModesChecked)
{
    // On a thread of its own: a lowered nice value cannot always be raised
    // again without a privilege.
    std::thread([] {
        HANDLE self = GetCurrentThread();
        EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(self));
        EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_LOWEST));
        EXPECT_EQ(THREAD_PRIORITY_LOWEST, GetThreadPriority(self));
        EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_HIGHEST));  // may only be recorded
        EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(self));
        EXPECT_FALSE(SetThreadPriority(self, 7));
        EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());

        EXPECT_FALSE(SetThreadPriority(self, THREAD_MODE_BACKGROUND_END));
        EXPECT_EQ(ERROR_THREAD_MODE_NOT_BACKGROUND, GetLastError());
        EXPECT_TRUE(SetThreadPriority(self, THREAD_MODE_BACKGROUND_BEGIN));
        EXPECT_FALSE(SetThreadPriority(self, THREAD_MODE_BACKGROUND_BEGIN));
        EXPECT_EQ(ERROR_THREAD_MODE_ALREADY_BACKGROUND, GetLastError());
        EXPECT_TRUE(SetThreadPriority(self, THREAD_MODE_BACKGROUND_END));
    }).join();

    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE other = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), INFINITE); }, go,
        CREATE_SUSPENDED, nullptr);
    EXPECT_FALSE(SetThreadPriority(other, THREAD_MODE_BACKGROUND_BEGIN));  // only for the caller itself
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_TRUE(SetThreadPriority(other, THREAD_PRIORITY_BELOW_NORMAL));
    ResumeThread(other);
    SetEvent(go);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other, kLong));
    EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN,
              GetThreadPriority(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7777))));
    CloseHandle(other);
    CloseHandle(go);
}

// --- CWinThread ---

struct WorkerArgs {
    std::atomic<bool> ran{false};
    CWinThread* seenThread = nullptr;
};

UINT WorkerProc(LPVOID p)
{
    auto* args = static_cast<WorkerArgs*>(p);
    args->seenThread = AfxGetThread();
    args->ran = true;
    return 17;
}

TEST(ThreadWin, WorkerStartsSuspendedAndKeepsObjectWithoutAutoDelete)
{
    WorkerArgs args;
    CWinThread* thread = AfxBeginThread(&WorkerProc, &args, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    EXPECT_NE(nullptr, thread->m_hThread);
    EXPECT_NE(0u, thread->m_nThreadID);
    EXPECT_EQ(thread->m_nThreadID, GetThreadId(thread->m_hThread));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread->m_hThread, 30));
    EXPECT_FALSE(args.ran);

    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(1u, thread->ResumeThread());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(*thread, kLong));
    EXPECT_TRUE(args.ran);
    EXPECT_EQ(thread, args.seenThread);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(17u, code);
    delete thread;
}

// Records its life into a shared block so the test can look after it has
// deleted itself.
struct Journal {
    std::atomic<int> initCalls{0};
    std::atomic<int> runCalls{0};
    std::atomic<int> exitCalls{0};
    std::atomic<bool> destroyed{false};
    std::vector<UINT> threadMessages;
    std::atomic<CWinThread*> current{nullptr};
};

class JournalThread : public CWinThread {
public:
    JournalThread(Journal* journal, BOOL init) : journal_(journal), init_(init) {}
    ~JournalThread() override { journal_->destroyed = true; }
    BOOL InitInstance() override
    {
        ++journal_->initCalls;
        journal_->current = AfxGetThread();
        return init_;
    }
    int Run() override
    {
        ++journal_->runCalls;
        return CWinThread::Run();
    }
    int ExitInstance() override
    {
        ++journal_->exitCalls;
        return init_ ? CWinThread::ExitInstance() : 99;
    }
    BOOL DispatchThreadMessageEx(MSG* msg) override
    {
        journal_->threadMessages.push_back(msg->message);
        return TRUE;
    }

private:
    Journal* journal_;
    BOOL init_;
};

// Starts `thread` held, copies its handle (the object may delete itself),
// lets it run and waits for its end; returns its exit code.
DWORD RunToEnd(CWinThread* started, std::function<void(CWinThread*)> whileRunning = nullptr)
{
    HANDLE handle = nullptr;
    EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), started->m_hThread, GetCurrentProcess(), &handle, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    if (whileRunning)
        whileRunning(started);
    started->ResumeThread();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handle, kLong));
    DWORD code = 0;
    GetExitCodeThread(handle, &code);
    CloseHandle(handle);
    return code;
}

TEST(ThreadWin, InitInstanceFalseEndsWithExitInstanceAndAutoDeletes)
{
    Journal journal;
    CWinThread* thread =
        platform::BeginThreadObject(new JournalThread(&journal, FALSE), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(99u, RunToEnd(thread));
    EXPECT_EQ(1, journal.initCalls.load());
    EXPECT_EQ(0, journal.runCalls.load());
    EXPECT_EQ(1, journal.exitCalls.load());
    EXPECT_TRUE(journal.destroyed);
}

TEST(ThreadWin, RunPumpsThreadMessagesUntilQuit)
{
    Journal journal;
    CWinThread* thread =
        platform::BeginThreadObject(new JournalThread(&journal, TRUE), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    DWORD code = RunToEnd(thread, [](CWinThread* t) {
        // Posts reach a thread that has not started yet, in order.
        EXPECT_TRUE(t->PostThreadMessage(WM_APP + 1, 0, 0));
        EXPECT_TRUE(t->PostThreadMessage(WM_APP + 2, 0, 0));
        EXPECT_TRUE(PostThreadMessageW(t->m_nThreadID, WM_QUIT, 7, 0));
        EXPECT_TRUE(t->PostThreadMessage(WM_APP + 3, 0, 0));  // after the quit: never handled
    });
    EXPECT_EQ(7u, code);
    EXPECT_EQ((std::vector<UINT>{WM_APP + 1, WM_APP + 2}), journal.threadMessages);
    EXPECT_EQ(1, journal.runCalls.load());
    EXPECT_TRUE(journal.destroyed);
}

class DynThread : public CWinThread {
    DECLARE_DYNCREATE(DynThread)

public:
    BOOL InitInstance() override
    {
        made = this;
        return FALSE;
    }
    int ExitInstance() override { return 5; }
    static std::atomic<DynThread*> made;
};
std::atomic<DynThread*> DynThread::made{nullptr};
IMPLEMENT_DYNCREATE(DynThread, CWinThread)

TEST(ThreadWin, BeginFromRuntimeClass)
{
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(DynThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    EXPECT_TRUE(thread->IsKindOf(RUNTIME_CLASS(CWinThread)));
    CWinThread* expected = thread;
    EXPECT_EQ(5u, RunToEnd(thread));
    EXPECT_EQ(expected, DynThread::made.load());

    EXPECT_EQ(nullptr, AfxBeginThread(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

}  // namespace
