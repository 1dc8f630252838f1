#include "baselib/runtime/syncstate.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "baselib/runtime/bool3.h"
#include "baselib/runtime/sharedstrings.h"

namespace {

using S = CSyncState;

// Puts a fresh flag into `state` along the only legal path.
CSyncState Make(S::StateValues state)
{
    CSyncState s;
    switch (state) {
    case S::SyncStopped: break;
    case S::SyncStarting: s.Starting(); break;
    case S::SyncStarted: s.Starting(); s.Start(); break;
    case S::SyncProcessing: s.Starting(); s.Start(); s.ProcessIn(); break;
    case S::SyncStopping: s.Starting(); s.Start(); s.ProcessIn(); s.Stop(); break;
    }
    EXPECT_TRUE(s.Is(state));
    return s;
}

enum class Call { Starting, Start, ProcessIn, ProcessOut, Stop };

BOOL Invoke(CSyncState& s, Call c)
{
    switch (c) {
    case Call::Starting: return s.Starting();
    case Call::Start: return s.Start();
    case Call::ProcessIn: return s.ProcessIn();
    case Call::ProcessOut: return s.ProcessOut();
    case Call::Stop: return s.Stop();
    }
    return FALSE;
}

TEST(SyncState, EveryCallFromEveryState)
{
    struct {
        S::StateValues from;
        Call call;
        S::StateValues to;
        BOOL result;
    } const cases[] = {
        {S::SyncStopped, Call::Starting, S::SyncStarting, TRUE},
        {S::SyncStopped, Call::Start, S::SyncStopped, FALSE},
        {S::SyncStopped, Call::ProcessIn, S::SyncStopped, FALSE},
        {S::SyncStopped, Call::ProcessOut, S::SyncStopped, FALSE},
        {S::SyncStopped, Call::Stop, S::SyncStopped, TRUE},
        {S::SyncStarting, Call::Starting, S::SyncStarting, TRUE},
        {S::SyncStarting, Call::Start, S::SyncStarted, TRUE},
        {S::SyncStarting, Call::ProcessIn, S::SyncStarting, FALSE},
        {S::SyncStarting, Call::ProcessOut, S::SyncStarting, FALSE},
        {S::SyncStarting, Call::Stop, S::SyncStopped, TRUE},
        {S::SyncStarted, Call::Starting, S::SyncStarted, FALSE},
        {S::SyncStarted, Call::Start, S::SyncStarted, TRUE},
        {S::SyncStarted, Call::ProcessIn, S::SyncProcessing, TRUE},
        {S::SyncStarted, Call::ProcessOut, S::SyncStarted, FALSE},
        {S::SyncStarted, Call::Stop, S::SyncStopped, TRUE},
        {S::SyncProcessing, Call::Starting, S::SyncProcessing, FALSE},
        {S::SyncProcessing, Call::Start, S::SyncProcessing, FALSE},
        {S::SyncProcessing, Call::ProcessIn, S::SyncProcessing, FALSE},
        {S::SyncProcessing, Call::ProcessOut, S::SyncStarted, TRUE},
        {S::SyncProcessing, Call::Stop, S::SyncStopping, FALSE},
        {S::SyncStopping, Call::Starting, S::SyncStopping, FALSE},
        {S::SyncStopping, Call::Start, S::SyncStopping, FALSE},
        {S::SyncStopping, Call::ProcessIn, S::SyncStopping, FALSE},
        {S::SyncStopping, Call::ProcessOut, S::SyncStopped, TRUE},
        {S::SyncStopping, Call::Stop, S::SyncStopping, FALSE},
    };
    for (const auto& c : cases) {
        CSyncState s = Make(c.from);
        EXPECT_EQ(Invoke(s, c.call), c.result) << c.from << " call " << static_cast<int>(c.call);
        EXPECT_TRUE(s.Is(c.to)) << c.from << " call " << static_cast<int>(c.call);
    }
}

TEST(SyncState, StopDuringAUnitCompletesInProcessOut)
{
    CSyncState s = Make(S::SyncProcessing);
    EXPECT_FALSE(s.Stop());
    EXPECT_FALSE(s.Stop());
    EXPECT_TRUE(s.ProcessOut());
    EXPECT_TRUE(s.Is(S::SyncStopped));
    EXPECT_TRUE(s.Stop());
    EXPECT_FALSE(s.ProcessIn());
}

// A worker on its own thread runs units of work; another thread stops it the
// way the system does (Stop, sleep, again). No unit may start after Stop has
// returned TRUE, and the unit in progress is never cut short.
TEST(SyncState, StopFromAnotherThreadWaitsForTheUnit)
{
    for (int round = 0; round < 20; ++round) {
        CSyncState s;
        ASSERT_TRUE(s.Starting());
        ASSERT_TRUE(s.Start());
        std::atomic<int> started{0}, finished{0};
        std::atomic<bool> stopped{false}, unitAfterStop{false};
        std::thread worker([&] {
            while (s.ProcessIn()) {
                if (stopped)
                    unitAfterStop = true;
                ++started;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++finished;
                if (!s.ProcessOut())
                    break;
            }
        });
        while (started.load() == 0)
            std::this_thread::yield();
        while (!s.Stop())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopped = true;
        const int finishedAtStop = finished.load();
        worker.join();
        EXPECT_FALSE(unitAfterStop.load());
        EXPECT_EQ(started.load(), finished.load());
        EXPECT_EQ(finished.load(), finishedAtStop);
        EXPECT_TRUE(s.Is(S::SyncStopped));
    }
}

TEST(SyncState, CopyTakesTheValue)
{
    CSyncState a = Make(S::SyncStarted);
    CSyncState b;
    b = a;
    EXPECT_TRUE(b.Is(S::SyncStarted));
    CSyncState c(std::move(b));
    EXPECT_TRUE(c.Is(S::SyncStarted));
}

TEST(SyncValue, SetAndSetIf)
{
    CSyncValue v(3);
    EXPECT_TRUE(v.Is(3));
    EXPECT_TRUE(v.SetIf(5, 3));
    EXPECT_TRUE(v.Is(5));
    CSyncValue w(4);
    EXPECT_FALSE(w.SetIf(5, 3));
    EXPECT_TRUE(w.Is(4));
    EXPECT_EQ(w.Set(9), 4);
    EXPECT_TRUE(w.Is(9));
    CSyncValue copy(w);
    EXPECT_TRUE(copy.Is(9));
}

TEST(SyncValue, OnlyOneThreadWinsEachSetIf)
{
    CSyncValue v(0);
    std::atomic<int> wins{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (LONG i = 0; i < 10000; ++i)
                if (v.SetIf(i + 1, i))
                    ++wins;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wins.load(), 10000);
    EXPECT_TRUE(v.Is(10000));
}

TEST(Bool3, DefaultIsUndefined)
{
    BOOL3 b;
    EXPECT_TRUE(b == bool3_undefined);
    EXPECT_TRUE(b != bool3_false);
    EXPECT_TRUE(b != bool3_true);
    EXPECT_EQ(b.value(), bool3_undefined);

    BOOL3 t(bool3_true);
    EXPECT_TRUE(t == BOOL3(bool3_true));
    EXPECT_TRUE(t != b);
    b = t;
    EXPECT_EQ(static_cast<bool3>(b), bool3_true);
    EXPECT_EQ(sizeof(BOOL3), 1u);
    EXPECT_EQ(static_cast<int>(bool3_false), 0);
    EXPECT_EQ(static_cast<int>(bool3_true), 1);
    EXPECT_EQ(static_cast<int>(bool3_undefined), 2);
}

TEST(SharedStrings, Values)
{
    EXPECT_EQ(GetStringTRUE(), L"TRUE");
    EXPECT_EQ(GetStringFALSE(), L"FALSE");
    EXPECT_TRUE(GetStringEmptyW().IsEmpty());
    EXPECT_TRUE(GetStringEmptyA().IsEmpty());
    EXPECT_EQ(&GetStringEmptyW(), &GetStringEmptyW());  // one shared object
    EXPECT_EQ(CString(QOR_STRING_VALUE_TRUE), L"True");
    EXPECT_EQ(CString(QOR_STRING_VALUE_FALSE), L"False");
    EXPECT_EQ(CString(ALL_EXTENSIONS), L"All Files (*.*)|*.*||");
}

}  // namespace
