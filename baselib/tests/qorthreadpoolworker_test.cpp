#include "baselib/runtime/qorthreadpoolworker.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "baselib/runtime/asyncfunctor.h"
#include "command_test_util.h"

using boost::intrusive_ptr;
using qortest::Gate;
using qortest::RecordingTarget;
using qortest::TrackedData;
using qortest::WaitUntil;

namespace {

constexpr LONG kTimeoutCode = static_cast<LONG>(0x800705B4u);

TEST(AsyncFunctor, EmptyCallablesDoNothingAndMovesEmptyTheSource)
{
    CAsyncFunctor empty;
    empty.OnSuccess();
    empty.OnError();
    empty.OnAlways();
    empty.OnTimeout();

    std::string calls;
    CAsyncFunctor filled;
    filled.m_fnOnSuccess = [&] { calls += "s"; };
    filled.m_fnOnError = [&] { calls += "e"; };
    filled.m_fnOnAlways = [&] { calls += "a"; };
    filled.m_fnOnTimeout = [&] { calls += "t"; };

    CAsyncFunctor copy(filled);
    copy.OnSuccess();
    filled.OnError();
    EXPECT_EQ(calls, "se") << "a copy keeps the source working";

    CAsyncFunctor moved(std::move(filled));
    filled.OnSuccess();
    filled.OnError();
    filled.OnAlways();
    filled.OnTimeout();
    EXPECT_EQ(calls, "se") << "the moved-from functor does nothing";
    moved.OnAlways();
    moved.OnTimeout();
    EXPECT_EQ(calls, "seat");

    CAsyncFunctor assigned;
    assigned = std::move(moved);
    moved.OnSuccess();
    assigned.OnSuccess();
    EXPECT_EQ(calls, "seats");
}

TEST(QorThreadPoolWorker, ExecuteRunsTheCommandAndReleasesItsReference)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    CQorThreadPoolWorker worker;
    EXPECT_TRUE(worker.Initialize(nullptr));

    auto* command = new CQorCommand(12, new TrackedData(&deaths), target.get());
    intrusive_ptr_add_ref(command);  // the reference that travels with a request
    worker.Execute(command, nullptr, nullptr);
    EXPECT_EQ(target->Count(), 1u);
    EXPECT_EQ(deaths, 1) << "no other owner: the command and its payload are gone";

    // With another owner the command survives.
    intrusive_ptr<CQorCommand> held(new CQorCommand(13, nullptr, target.get()));
    intrusive_ptr_add_ref(held.get());
    worker.Execute(held.get(), nullptr, nullptr);
    EXPECT_EQ(held->GetRefCount(), 1);
    worker.Terminate(nullptr);
    worker.Execute(nullptr, nullptr, nullptr);
    EXPECT_EQ(target->Count(), 2u);
}

TEST(QorThreadPool, CommandsRunConcurrentlyOnPoolThreadsAndAreReleased)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    CQorThreadPool<CQorThreadPoolWorker> pool;
    ASSERT_TRUE(pool.Initialize(nullptr, 3).IsSuccess());
    EXPECT_EQ(pool.GetSize(), 3);
    EXPECT_TRUE(pool.Initialize(nullptr, 3).IsFailed()) << "already running";

    constexpr int kCommands = 300;
    for (int i = 0; i < kCommands; ++i) {
        intrusive_ptr<CQorCommand> command(new CQorCommand(1, new TrackedData(&deaths, i), target.get()));
        ASSERT_TRUE(QueueQorCommand(pool, command));
    }
    ASSERT_TRUE(WaitUntil([&] { return deaths.load() == kCommands; }));
    std::set<DWORD> threads;
    for (const auto& h : target->Handled())
        threads.insert(h.thread);
    EXPECT_EQ(target->Count(), static_cast<std::size_t>(kCommands));
    EXPECT_LE(threads.size(), 3u);
    EXPECT_EQ(threads.count(::GetCurrentThreadId()), 0u);
    EXPECT_TRUE(pool.Shutdown().IsSuccess());
}

TEST(QorThreadPool, ShutdownRunsWhatWasQueuedAndRefusesLaterRequests)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    CQorThreadPool<CQorThreadPoolWorker> pool;
    ASSERT_TRUE(pool.Initialize(nullptr, 2).IsSuccess());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(QueueQorCommand(pool, new CQorCommand(1, new TrackedData(&deaths), target.get())));
    EXPECT_TRUE(pool.Shutdown(30000).IsSuccess());
    EXPECT_EQ(target->Count(), 100u);
    EXPECT_EQ(deaths, 100);

    intrusive_ptr<CQorCommand> late(new CQorCommand(2, nullptr, target.get()));
    EXPECT_FALSE(QueueQorCommand(pool, late));
    EXPECT_EQ(late->GetRefCount(), 1) << "the travelling reference is taken back";
    EXPECT_TRUE(pool.Shutdown().IsSuccess()) << "shutting down twice";
}

TEST(QorThreadPool, ShutdownThatTimesOutLeavesTheThreadToFinish)
{
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    Gate gate;
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    target->SetHandler([&](const intrusive_ptr<CQorCommand>&) {
        entered = true;
        gate.Wait();
        finished = true;
    });
    {
        CQorThreadPool<CQorThreadPoolWorker> pool;
        ASSERT_TRUE(pool.Initialize(nullptr, 1).IsSuccess());
        ASSERT_TRUE(QueueQorCommand(pool, new CQorCommand(1, nullptr, target.get())));
        ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
        EXPECT_EQ(pool.Shutdown(10), CQorError(kTimeoutCode));
    }
    gate.Open();
    EXPECT_TRUE(WaitUntil([&] { return finished.load(); }));
}

struct RefusingWorker : CQorThreadPoolWorker {
    BOOL Initialize(void*) override { return FALSE; }
};

TEST(QorThreadPool, WorkerRefusingToStartFailsTheInitialisation)
{
    CQorThreadPool<RefusingWorker> pool;
    EXPECT_EQ(pool.Initialize(nullptr, 2), CQorError(static_cast<LONG>(E_FAIL)));
    EXPECT_FALSE(pool.QueueRequest(nullptr));
}

}  // namespace
