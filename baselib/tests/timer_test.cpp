#include "baselib/runtime/timer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/timerclustermng.h"
#include "command_test_util.h"

using boost::intrusive_ptr;
using qortest::Gate;
using qortest::RecordingTarget;
using qortest::WaitUntil;

namespace {

constexpr DWORD kWait = 30000;

// Sees every tick at the moment the timer posts it, on the timer thread.
// A tick may only be posted while its timer is firing, and never once the
// test has seen the timer's stop return.
class TickTarget : public RecordingTarget
{
public:
    BOOL PostCommand(UINT commandId, CGenericData* data) override
    {
        auto* timer = dynamic_cast<CTimerBase<MMID_TIMER_ELLAPSED>*>(data);
        if (commandId != MMID_TIMER_ELLAPSED || !timer || timer->GetTimerState() != QOR_TIMER_FIRING)
            ++m_badPosts;
        ++m_posts;
        if (m_slowPost)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        const BOOL posted = RecordingTarget::PostCommand(commandId, data);
        // Checked as the post ends: a post still going on when the stop has
        // returned is as wrong as one that starts afterwards.
        if (m_stopped)
            ++m_postsAfterStop;
        return posted;
    }

    std::atomic<int> m_posts{0};
    std::atomic<int> m_badPosts{0};
    std::atomic<int> m_postsAfterStop{0};
    std::atomic<bool> m_stopped{false};
    bool m_slowPost = false;
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTimer::InitTimerQueue();
        m_processor = new CCommandProcessor(TRUE, L"TimerTest");
        ASSERT_TRUE(m_processor->StartProcessor(kWait).IsSuccess());
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_processor->StopProcessor(kWait).IsSuccess());
        for (auto& target : m_targets) {
            EXPECT_EQ(target->m_badPosts, 0);
            EXPECT_EQ(target->m_postsAfterStop, 0);
            target->SetCommandProcessor(nullptr);
        }
    }
    intrusive_ptr<TickTarget> NewTarget(bool slowPost = false)
    {
        intrusive_ptr<TickTarget> target(new TickTarget);
        target->m_slowPost = slowPost;
        target->SetCommandProcessor(m_processor);
        m_targets.push_back(target);
        return target;
    }

    intrusive_ptr<CCommandProcessor> m_processor;
    std::vector<intrusive_ptr<TickTarget>> m_targets;
};

TEST_F(TimerTest, OneShotPostsOneTickCarryingItselfAndStaysRunning)
{
    auto target = NewTarget();
    intrusive_ptr<CTimer> timer;
    ASSERT_TRUE(StartQorTimer(timer, 0, 0, target.get(), 7).IsSuccess());
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->GetUserID(), 7);
    ASSERT_TRUE(WaitUntil([&] { return target->Count() == 1; }));
    auto handled = target->Handled();
    EXPECT_EQ(handled[0].id, MMID_TIMER_ELLAPSED);
    EXPECT_EQ(handled[0].data, timer.get());
    EXPECT_EQ(handled[0].thread, m_processor->GetThreadID()) << "handled on the target's thread";
    EXPECT_EQ(GetQorTimerState(timer), QOR_TIMER_RUNNING);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(target->m_posts, 1);

    CTimer* old = timer.get();
    ASSERT_TRUE(StopQorTimer(timer, false).IsSuccess());
    ASSERT_TRUE(timer);
    EXPECT_NE(timer.get(), old);
    EXPECT_EQ(timer->GetUserID(), 7);
    EXPECT_EQ(GetQorTimerState(timer), QOR_TIMER_STOPPED);
    target->m_stopped = true;
}

TEST_F(TimerTest, PeriodicTimerWithNoDelayKeepsTicking)
{
    auto target = NewTarget();
    intrusive_ptr<CTimer> timer;
    ASSERT_TRUE(StartQorTimer(timer, 0, 1, target.get(), 1).IsSuccess());
    ASSERT_TRUE(WaitUntil([&] { return target->Count() >= 5; }));
    ASSERT_TRUE(StopQorTimer(timer, true).IsSuccess());
    target->m_stopped = true;
    EXPECT_FALSE(timer);
    for (const auto& h : target->Handled())
        EXPECT_EQ(h.id, MMID_TIMER_ELLAPSED);
}

TEST_F(TimerTest, StopAndStateOfEmptyStoppedAndReleasedTimers)
{
    intrusive_ptr<CTimer> empty;
    EXPECT_EQ(GetQorTimerState(empty), QOR_TIMER_STOPPED);
    EXPECT_TRUE(StopQorTimer(empty, false).IsSuccess());
    EXPECT_FALSE(empty) << "nothing is made for an empty pointer";

    auto target = NewTarget();
    struct Case {
        bool release;
        bool emptyAfter;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        intrusive_ptr<CTimer> timer;
        ASSERT_TRUE(StartQorTimer(timer, 60000, 60000, target.get(), 42).IsSuccess());
        EXPECT_EQ(GetQorTimerState(timer), QOR_TIMER_RUNNING);
        EXPECT_TRUE(StopQorTimer(timer, c.release).IsSuccess());
        EXPECT_EQ(!timer, c.emptyAfter);
        EXPECT_EQ(GetQorTimerState(timer), QOR_TIMER_STOPPED);
        if (timer) {
            EXPECT_EQ(timer->GetUserID(), 42);
            EXPECT_TRUE(StopQorTimer(timer, false).IsSuccess()) << "stopping a stopped timer";
        }
    }
}

TEST_F(TimerTest, NullTargetLeavesANewStoppedTimer)
{
    intrusive_ptr<CTimer> timer;
    EXPECT_EQ(StartQorTimer(timer, 0, 0, nullptr, 5), CQorError(static_cast<LONG>(E_INVALIDARG)));
    ASSERT_TRUE(timer);
    EXPECT_EQ(GetQorTimerState(timer), QOR_TIMER_STOPPED);
    EXPECT_EQ(timer->GetUserID(), 5);
}

TEST_F(TimerTest, TickOfARestartedTimerIsStale)
{
    auto target = NewTarget();
    // Hold the processor so the first tick waits in the queue.
    Gate gate;
    std::atomic<bool> entered{false};
    ASSERT_TRUE(ExecuteOnProcessor(m_processor.get(), [&] {
        entered = true;
        gate.Wait();
    }));
    ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));

    intrusive_ptr<CTimer> timer;
    ASSERT_TRUE(StartQorTimer(timer, 0, 0, target.get(), 3).IsSuccess());
    ASSERT_TRUE(WaitUntil([&] { return target->m_posts.load() == 1; }));
    CTimer* first = timer.get();
    ASSERT_TRUE(StartQorTimer(timer, 60000, 0, target.get(), 3).IsSuccess());
    EXPECT_NE(timer.get(), first);

    // The queued tick keeps the first object alive and names it, not the
    // caller's current timer.
    std::atomic<int> stale{0};
    std::atomic<int> current{0};
    target->SetHandler([&](const intrusive_ptr<CQorCommand>& c) {
        if (c->GetCommandData() == timer.get())
            ++current;
        else if (dynamic_cast<CTimer*>(c->GetCommandData()))
            ++stale;
    });
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return target->Count() == 1; }));
    EXPECT_EQ(stale, 1);
    EXPECT_EQ(current, 0);
    ASSERT_TRUE(StopQorTimer(timer, true).IsSuccess());
    target->m_stopped = true;
}

TEST_F(TimerTest, StopRacingATickEitherPostsItWhollyOrNotAtAll)
{
    std::atomic<int> totalPosts{0};
    for (int round = 0; round < 150; ++round) {
        auto target = NewTarget(true);
        intrusive_ptr<CTimer> timer;
        ASSERT_TRUE(StartQorTimer(timer, 0, 1, target.get(), round).IsSuccess());
        if (round % 3)
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 7)));
        ASSERT_TRUE(StopQorTimer(timer, round % 2 == 0).IsSuccess());
        // From here on, any post of this timer is a fault (TearDown checks).
        target->m_stopped = true;
        totalPosts += target->m_posts;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(totalPosts, 0) << "the rounds did race real ticks";
}

TEST_F(TimerTest, ClearingTheQueueStopsEveryTimerAndANewStartStillWorks)
{
    std::vector<intrusive_ptr<TickTarget>> targets;
    std::vector<intrusive_ptr<CTimer>> timers(3);
    for (auto& timer : timers) {
        targets.push_back(NewTarget());
        ASSERT_TRUE(StartQorTimer(timer, 0, 1, targets.back().get(), 0).IsSuccess());
    }
    ASSERT_TRUE(WaitUntil([&] { return targets[2]->Count() > 0; }));
    CTimer::ClearTimerQueue();
    for (std::size_t i = 0; i < timers.size(); ++i) {
        targets[i]->m_stopped = true;
        EXPECT_EQ(GetQorTimerState(timers[i]), QOR_TIMER_STOPPED);
    }

    auto target = NewTarget();
    intrusive_ptr<CTimer> again;
    ASSERT_TRUE(StartQorTimer(again, 0, 0, target.get(), 0).IsSuccess());
    ASSERT_TRUE(WaitUntil([&] { return target->Count() == 1; }));
    ASSERT_TRUE(StopQorTimer(again, true).IsSuccess());
    target->m_stopped = true;
}

// --- clustered timers ---

class ClusterTimer : public CTimerClusterMng
{
public:
    CQorError Start(DWORD due, DWORD period, CCommandTarget* target) { return Init(due, period, target); }
    static bool IsActive(long id)
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        return m_mapActiveTimers.count(id) != 0;
    }
};

using ClusterTimerTest = TimerTest;

TEST_F(ClusterTimerTest, StopAllWithNothingStartedDoesNothing)
{
    CTimerClusterMng::StopAll();
    EXPECT_EQ(CTimerClusterMng::GetClusterSize(), 0u);
}

TEST_F(ClusterTimerTest, StopAllStopsTheGroupOnly)
{
    auto clustered = NewTarget();
    auto plain = NewTarget();
    std::vector<intrusive_ptr<ClusterTimer>> group;
    for (int i = 0; i < 5; ++i) {
        group.emplace_back(new ClusterTimer);
        ASSERT_TRUE(group.back()->Start(0, 1, clustered.get()).IsSuccess());
        EXPECT_TRUE(CTimerClusterMng::IsInCluster(group.back()->GetInternalID()));
    }
    intrusive_ptr<CTimer> other;
    ASSERT_TRUE(StartQorTimer(other, 60000, 60000, plain.get(), 0).IsSuccess());
    EXPECT_EQ(CTimerClusterMng::GetClusterSize(), 5u);

    CTimerClusterMng::StopAll();
    clustered->m_stopped = true;
    EXPECT_EQ(CTimerClusterMng::GetClusterSize(), 0u);
    for (auto& timer : group) {
        EXPECT_EQ(timer->GetTimerState(), QOR_TIMER_STOPPED);
        EXPECT_FALSE(ClusterTimer::IsActive(timer->GetInternalID()));
    }
    EXPECT_EQ(GetQorTimerState(other), QOR_TIMER_RUNNING) << "a plain timer is no member of the group";
    EXPECT_TRUE(ClusterTimer::IsActive(other->GetInternalID()));
    ASSERT_TRUE(StopQorTimer(other, true).IsSuccess());
    plain->m_stopped = true;
}

TEST_F(ClusterTimerTest, OneShotLeavesBothMapsAfterItsTick)
{
    auto target = NewTarget();
    intrusive_ptr<ClusterTimer> timer(new ClusterTimer);
    ASSERT_TRUE(timer->Start(0, 0, target.get()).IsSuccess());
    const long id = timer->GetInternalID();
    ASSERT_TRUE(WaitUntil([&] { return target->Count() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return !CTimerClusterMng::IsInCluster(id) && !ClusterTimer::IsActive(id); }));
    EXPECT_EQ(timer->GetTimerState(), QOR_TIMER_RUNNING);
    CTimerClusterMng::StopAll();
    EXPECT_EQ(timer->GetTimerState(), QOR_TIMER_RUNNING) << "no longer in the group";
    timer.reset();  // its destructor stops it
    target->m_stopped = true;
}

TEST_F(ClusterTimerTest, StopAllNeverDeadlocksAgainstFiringOneShots)
{
    // Slow posts keep one-shot ticks in the firing state while StopAll runs;
    // such a tick needs the timer lock to leave the maps.
    auto target = NewTarget(true);
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread worker([target, done] {
        for (int round = 0; round < 60; ++round) {
            std::vector<intrusive_ptr<ClusterTimer>> timers;
            for (int i = 0; i < 8; ++i) {
                timers.emplace_back(new ClusterTimer);
                timers.back()->Start(0, 0, target.get());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 5)));
            CTimerClusterMng::StopAll();
        }
        done->set_value();
    });
    if (finished.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "StopAll dead-locked against a firing one-shot timer\n");
        std::abort();
    }
    worker.join();
    target->m_stopped = true;
    EXPECT_EQ(CTimerClusterMng::GetClusterSize(), 0u);
}

}  // namespace
