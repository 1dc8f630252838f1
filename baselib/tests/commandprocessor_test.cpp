#include "baselib/runtime/commandprocessor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "command_test_util.h"
#include "platform/msgqueue.h"
#include "platform/sync.h"
#include "platform/thread.h"

using boost::intrusive_ptr;
using qortest::Gate;
using qortest::RecordingTarget;
using qortest::TrackedData;
using qortest::WaitUntil;

namespace {

constexpr DWORD kStartWait = 30000;
constexpr LONG kTimeoutCode = static_cast<LONG>(0x800705B4u);
constexpr LONG kAlreadyInitialised = static_cast<LONG>(0x800704DFu);
constexpr LONG kWaitTimeoutCode = static_cast<LONG>(0x80070102u);

// A processor that lets the tests watch its hooks. Events land in one log so
// their relative order can be checked.
class WatchedProcessor : public CCommandProcessor
{
public:
    explicit WatchedProcessor(DWORD waitTimeout = INFINITE, int waitForStart = TRUE,
                              std::atomic<int>* destroyed = nullptr)
        : CCommandProcessor(waitForStart, L"Watched", waitTimeout, FALSE), m_destroyed(destroyed)
    {
    }
    ~WatchedProcessor() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }

    void TimeoutProcessing() override
    {
        ++m_timeouts;
        Note("T");
    }
    void EventProcedure(HANDLE signalled) override
    {
        std::lock_guard lock(m_mutex);
        m_signalled.push_back(signalled);
    }
    BOOL InitInstance() override
    {
        if (m_initGate && !m_initGate->Wait())
            return FALSE;
        m_initRan = true;
        return m_initResult && CCommandProcessor::InitInstance();
    }

    void Note(const std::string& what)
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(what);
    }
    std::vector<std::string> Log()
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    std::vector<HANDLE> Signalled()
    {
        std::lock_guard lock(m_mutex);
        return m_signalled;
    }
    std::vector<UINT> ExecutedIds()
    {
        std::lock_guard lock(m_mutex);
        return m_executedIds;
    }

    std::atomic<int> m_timeouts{0};
    std::atomic<bool> m_initRan{false};
    BOOL m_initResult = TRUE;
    Gate* m_initGate = nullptr;

protected:
    BOOL ExecuteCommandOnThread(const intrusive_ptr<CQorCommand>& command) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_executedIds.push_back(command->GetCommandID());
        }
        return CCommandProcessor::ExecuteCommandOnThread(command);
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_log;
    std::vector<HANDLE> m_signalled;
    std::vector<UINT> m_executedIds;
    std::atomic<int>* m_destroyed;
};

intrusive_ptr<RecordingTarget> TargetOn(CCommandProcessorBase* processor)
{
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    target->SetCommandProcessor(processor);
    return target;
}

// Occupies the processor with a command of a target of its own that waits at
// the gate; returns once that command runs. Unbind the returned target before
// counting references on the processor.
intrusive_ptr<RecordingTarget> BlockProcessor(CCommandProcessorBase* processor, Gate& gate,
                                              std::atomic<bool>* finished = nullptr)
{
    auto entered = std::make_shared<std::atomic<bool>>(false);
    intrusive_ptr<RecordingTarget> blocker = TargetOn(processor);
    blocker->SetHandler([entered, &gate, finished](const intrusive_ptr<CQorCommand>&) {
        *entered = true;
        gate.Wait();
        if (finished)
            *finished = true;
    });
    EXPECT_TRUE(blocker->PostCommand(900, nullptr));
    EXPECT_TRUE(WaitUntil([&] { return entered->load(); }));
    return blocker;
}

// --- targets and commands without threads ---

TEST(CommandTarget, BaseTargetHandlesNothing)
{
    intrusive_ptr<CCommandTarget> target(new CCommandTarget);
    EXPECT_FALSE(target->SendCommand(5, nullptr));
    intrusive_ptr<CQorCommand> command(new CQorCommand(5));
    EXPECT_FALSE(target->SendCommand(command));
}

TEST(CommandTarget, SendCommandRunsOnCallingThreadWithoutProcessor)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    EXPECT_TRUE(target->SendCommand(7, new TrackedData(&deaths, 3)));
    auto handled = target->Handled();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].id, 7u);
    EXPECT_EQ(handled[0].value, 3);
    EXPECT_EQ(handled[0].thread, ::GetCurrentThreadId());
    EXPECT_EQ(deaths, 1) << "the payload goes with the command";
}

TEST(CommandTarget, SendCommandLeavesTheCommandsOwnTargetAlone)
{
    intrusive_ptr<RecordingTarget> handler(new RecordingTarget);
    intrusive_ptr<RecordingTarget> named(new RecordingTarget);
    intrusive_ptr<CQorCommand> command(new CQorCommand(8, nullptr, named.get()));
    EXPECT_TRUE(handler->SendCommand(command));
    EXPECT_EQ(handler->Count(), 1u);
    EXPECT_EQ(command->GetCommandTarget(), named.get());
    EXPECT_EQ(named->Count(), 0u);
}

TEST(CommandTarget, PostWithoutUsableProcessorIsRefusedAndReleasesPayload)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    EXPECT_FALSE(target->PostCommand(1, new TrackedData(&deaths)));
    EXPECT_EQ(deaths, 1);

    // A processor that was never started is not up: nothing is queued and the
    // command keeps having no target.
    intrusive_ptr<CCommandProcessor> idle(new CCommandProcessor(TRUE, L"Idle"));
    target->SetCommandProcessor(idle);
    intrusive_ptr<CQorCommand> command(new CQorCommand(2));
    EXPECT_FALSE(target->PostCommand(command));
    EXPECT_EQ(command->GetCommandTarget(), nullptr);
    EXPECT_EQ(idle->GetCommandsInQueue(), 0);
    target->SetCommandProcessor(nullptr);
}

TEST(CommandTarget, ExecuteWithoutTargetOrWithForeignPayloadFails)
{
    intrusive_ptr<CQorCommand> bare(new CQorCommand(3));
    EXPECT_FALSE(bare->ExecuteCommand());

    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    intrusive_ptr<CQorCommand> retarget(new CQorCommandRetarget(nullptr, target.get()));
    EXPECT_FALSE(retarget->ExecuteCommand());
    EXPECT_EQ(target->Count(), 0u);

    // A payload that is not a command never reaches the handler.
    intrusive_ptr<CQorCommand> wrongPayload(new CQorCommandRetarget(new TrackedData(&deaths), target.get()));
    EXPECT_EQ(wrongPayload->GetCommandID(), MMID_RETARGET_GENERIC);
    EXPECT_FALSE(wrongPayload->ExecuteCommand());
    EXPECT_EQ(target->Count(), 0u);
    wrongPayload.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(CommandTarget, CommandCopySharesPayloadAndTargetWithFreshCount)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    intrusive_ptr<CQorCommand> original(new CQorCommand(11, new TrackedData(&deaths), target.get()));
    intrusive_ptr<CQorCommand> copy(new CQorCommand(*original));
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetCommandData(), original->GetCommandData());
    EXPECT_EQ(copy->GetCommandTarget(), target.get());
    original.reset();
    EXPECT_EQ(deaths, 0) << "the copy still holds the payload";
    copy.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(CommandTarget, CommandNameComesFromTheMessageIdRegistry)
{
    RegisterBaseLibraryMessageNames();
    intrusive_ptr<CQorCommand> timerTick(new CQorCommand(MMID_TIMER_ELLAPSED));
    EXPECT_EQ(timerTick->GetCommandName(), CString(L"MMID_TIMER_ELLAPSED"));
    intrusive_ptr<CQorCommand> unknown(new CQorCommand(1234));
    EXPECT_EQ(unknown->GetCommandName(), CString(L"1234"));
}

// --- processors on real threads ---

class CommandProcessorTest : public ::testing::Test
{
protected:
    void Start(DWORD waitTimeout = INFINITE)
    {
        m_processor = new WatchedProcessor(waitTimeout);
        ASSERT_TRUE(m_processor->StartProcessor(kStartWait).IsSuccess());
        m_target = TargetOn(m_processor.get());
    }
    void TearDown() override
    {
        if (m_processor) {
            EXPECT_TRUE(m_processor->StopProcessor(kStartWait).IsSuccess());
        }
        if (m_target)
            m_target->SetCommandProcessor(nullptr);
    }

    intrusive_ptr<WatchedProcessor> m_processor;
    intrusive_ptr<RecordingTarget> m_target;
};

TEST_F(CommandProcessorTest, CommandsFromSeveralThreadsRunOneAtATimeInAcceptedOrder)
{
    Start();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 400;
    std::mutex acceptLock;
    std::vector<int> accepted;
    std::vector<std::thread> posters;
    std::atomic<int> deaths{0};
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int value = t * 100000 + i;
                // The lock makes acceptance order observable; the queue itself
                // is what decides the execution order.
                std::lock_guard lock(acceptLock);
                ASSERT_TRUE(m_target->PostCommand(42, new TrackedData(&deaths, value)));
                accepted.push_back(value);
            }
        });
    }
    for (auto& poster : posters)
        poster.join();
    ASSERT_TRUE(WaitUntil([&] { return m_target->Count() == accepted.size(); }));

    auto handled = m_target->Handled();
    std::vector<int> executed;
    for (const auto& h : handled) {
        executed.push_back(h.value);
        EXPECT_EQ(h.thread, m_processor->GetThreadID());
    }
    EXPECT_EQ(executed, accepted);
    EXPECT_FALSE(m_target->SawOverlap());
    EXPECT_NE(m_processor->GetThreadID(), ::GetCurrentThreadId());
    EXPECT_TRUE(WaitUntil([&] { return deaths.load() == kThreads * kPerThread; }));
}

TEST_F(CommandProcessorTest, CommandPostedFromItsOwnProcessorRunsRightAfterItInTheSamePass)
{
    Start();
    m_target->SetHandler([&](const intrusive_ptr<CQorCommand>& c) {
        if (c->GetCommandID() == 1) {
            m_processor->Note("A");
            EXPECT_TRUE(m_target->PostCommand(2, nullptr));
            m_processor->Note("A-end");
        } else {
            m_processor->Note("B");
        }
    });
    ASSERT_TRUE(m_target->PostCommand(1, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return m_target->Count() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return m_processor->m_timeouts.load() >= 1; }));
    auto log = m_processor->Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "A");
    EXPECT_EQ(log[1], "A-end");
    EXPECT_EQ(log[2], "B") << "no time-out hook between the two: one draining pass";
}

TEST_F(CommandProcessorTest, StopFromInsideACommandReturnsAtOnceAndEarlierCommandsStillRun)
{
    Start();
    Gate gate;
    std::atomic<int> deaths{0};
    CQorError stopResult(static_cast<LONG>(E_FAIL));
    BOOL postAfterStop = TRUE;
    m_target->SetHandler([&](const intrusive_ptr<CQorCommand>& c) {
        if (c->GetCommandID() == 1) {
            stopResult = m_processor->StopProcessor(kStartWait);
            postAfterStop = m_target->PostCommand(3, new TrackedData(&deaths));
        }
    });
    intrusive_ptr<RecordingTarget> blocker = BlockProcessor(m_processor.get(), gate);
    ASSERT_TRUE(m_target->PostCommand(1, nullptr));
    ASSERT_TRUE(m_target->PostCommand(2, nullptr));  // queued before the stop marker
    gate.Open();

    ASSERT_TRUE(WaitUntil([&] { return !m_processor->IsUp(); }));
    EXPECT_TRUE(m_processor->StopProcessor(kStartWait).IsSuccess());
    EXPECT_TRUE(stopResult.IsSuccess());
    EXPECT_FALSE(postAfterStop);
    EXPECT_EQ(deaths, 1) << "a refused command and its payload are released";
    auto handled = m_target->Handled();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].id, 1u);
    EXPECT_EQ(handled[1].id, 2u);
    blocker->SetCommandProcessor(nullptr);
}

TEST_F(CommandProcessorTest, PostAfterStopIsRefusedAndNothingRuns)
{
    Start();
    ASSERT_TRUE(m_processor->StopProcessor(kStartWait).IsSuccess());
    EXPECT_FALSE(m_processor->IsUp());
    std::atomic<int> deaths{0};
    EXPECT_FALSE(m_target->PostCommand(5, new TrackedData(&deaths)));
    EXPECT_EQ(deaths, 1);
    intrusive_ptr<CQorCommand> direct(new CQorCommand(6, new TrackedData(&deaths), m_target.get()));
    EXPECT_FALSE(m_processor->AddCommandToQueue(direct));
    EXPECT_EQ(m_target->Count(), 0u);
    EXPECT_EQ(m_processor->GetCommandsInQueue(), 0);
    // Stopping again, and starting a processor that has run once, change nothing.
    EXPECT_TRUE(m_processor->StopProcessor(0).IsSuccess());
    EXPECT_TRUE(m_processor->StartProcessor(kStartWait).IsFailed());
    EXPECT_FALSE(m_processor->IsUp());
}

TEST_F(CommandProcessorTest, SixtyFourthWaitEventIsRefusedAndSignalledEventsCallTheHook)
{
    m_processor = new WatchedProcessor();
    std::vector<HANDLE> events;
    for (int i = 0; i < 64; ++i) {
        HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT_NE(event, nullptr);
        events.push_back(event);
    }
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(m_processor->AddWaitEvent(events[i]).IsSuccess()) << i;
    EXPECT_EQ(m_processor->AddWaitEvent(events[63]), CQorError(static_cast<LONG>(E_NOTIMPL)));
    m_processor->RemoveWaitEvent(events[10]);
    EXPECT_TRUE(m_processor->AddWaitEvent(events[63]).IsSuccess()) << "room again after a removal";
    EXPECT_EQ(m_processor->AddWaitEvent(events[10]), CQorError(static_cast<LONG>(E_NOTIMPL)));

    // Handles added before the start are watched; the last slot works.
    ASSERT_TRUE(m_processor->StartProcessor(kStartWait).IsSuccess());
    m_target = TargetOn(m_processor.get());
    ASSERT_TRUE(::SetEvent(events[63]));
    ASSERT_TRUE(WaitUntil([&] { return m_processor->Signalled().size() == 1; }));
    EXPECT_EQ(m_processor->Signalled()[0], events[63]);

    // A handle added while the thread waits is picked up once it wakes.
    m_processor->RemoveWaitEvent(events[0]);
    ASSERT_TRUE(m_processor->AddWaitEvent(events[10]).IsSuccess());
    ASSERT_TRUE(::SetEvent(events[10]));
    ASSERT_TRUE(m_target->PostCommand(1, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return m_processor->Signalled().size() == 2; }));
    EXPECT_EQ(m_processor->Signalled()[1], events[10]);

    ASSERT_TRUE(m_processor->StopProcessor(kStartWait).IsSuccess());
    for (HANDLE event : events)
        ::CloseHandle(event);
}

TEST_F(CommandProcessorTest, StopThatTimesOutReportsItAndNeverKillsTheThread)
{
    Start();
    Gate gate;
    std::atomic<bool> finished{false};
    intrusive_ptr<RecordingTarget> blocker = BlockProcessor(m_processor.get(), gate, &finished);
    EXPECT_EQ(m_processor->StopProcessor(10), CQorError(kTimeoutCode));
    EXPECT_TRUE(m_processor->IsUp()) << "the thread still runs";
    EXPECT_FALSE(m_target->PostCommand(1, nullptr)) << "closing: posts are refused";
    gate.Open();
    EXPECT_TRUE(m_processor->StopProcessor(kStartWait).IsSuccess());
    EXPECT_TRUE(finished) << "the blocked command was allowed to finish";
    EXPECT_FALSE(m_processor->IsUp());
    blocker->SetCommandProcessor(nullptr);
}

TEST(CommandProcessor, StartResultsAndStates)
{
    // InitInstance refusing.
    intrusive_ptr<WatchedProcessor> refusing(new WatchedProcessor());
    refusing->m_initResult = FALSE;
    EXPECT_EQ(refusing->StartProcessor(kStartWait), CQorError(EC_InitFailed));
    EXPECT_FALSE(refusing->IsUp());
    EXPECT_TRUE(refusing->StopProcessor(kStartWait).IsSuccess());

    // Starting twice.
    intrusive_ptr<WatchedProcessor> twice(new WatchedProcessor());
    ASSERT_TRUE(twice->StartProcessor(kStartWait).IsSuccess());
    EXPECT_EQ(twice->StartProcessor(kStartWait), CQorError(kAlreadyInitialised));
    EXPECT_TRUE(twice->StopProcessor(kStartWait).IsSuccess());

    // Without waiting for the start, StartProcessor returns before InitInstance ran.
    Gate initGate;
    intrusive_ptr<WatchedProcessor> noWait(new WatchedProcessor(INFINITE, FALSE));
    noWait->m_initGate = &initGate;
    ASSERT_TRUE(noWait->StartProcessor(kStartWait).IsSuccess());
    EXPECT_FALSE(noWait->m_initRan);
    EXPECT_TRUE(noWait->IsUp());
    initGate.Open();
    ASSERT_TRUE(WaitUntil([&] { return noWait->m_initRan.load(); }));
    EXPECT_TRUE(noWait->StopProcessor(kStartWait).IsSuccess());

    // A start signal that does not come in time.
    Gate lateGate;
    intrusive_ptr<WatchedProcessor> late(new WatchedProcessor());
    late->m_initGate = &lateGate;
    EXPECT_EQ(late->StartProcessor(10), CQorError(EC_InitFailed));
    lateGate.Open();
    EXPECT_TRUE(late->StopProcessor(kStartWait).IsSuccess());
    EXPECT_FALSE(late->IsUp());
}

TEST(CommandProcessor, NamesAndDefaults)
{
    intrusive_ptr<CCommandProcessor> unnamed(new CCommandProcessor(TRUE, L""));
    EXPECT_EQ(unnamed->GetThreadName(), CString(L"CommandProcessor"));
    EXPECT_EQ(unnamed->GetThreadID(), 0xFFFFFFFFu);
    EXPECT_EQ(unnamed->GetThreadHandle(), nullptr);
    EXPECT_FALSE(unnamed->IsUp());
    intrusive_ptr<CCommandProcessor> named(new CCommandProcessor(TRUE, L"DBManager"));
    EXPECT_EQ(named->GetThreadName(), CString(L"DBManager"));
}

TEST(CommandProcessor, CommandsQueuedBeforeTheStartAreReleasedUnexecuted)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<WatchedProcessor> processor(new WatchedProcessor());
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(processor->AddCommandToQueue(new CQorCommand(1, new TrackedData(&deaths), target.get())));
    EXPECT_EQ(processor->GetCommandsInQueue(), 3);
    ASSERT_TRUE(processor->StartProcessor(kStartWait).IsSuccess());
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(processor->GetCommandsInQueue(), 0);
    EXPECT_TRUE(processor->StopProcessor(kStartWait).IsSuccess());
    EXPECT_EQ(target->Count(), 0u);
}

TEST_F(CommandProcessorTest, TimeoutProcessingRunsWhileIdle)
{
    Start(2);
    EXPECT_TRUE(WaitUntil([&] { return m_processor->m_timeouts.load() >= 3; }));
}

TEST_F(CommandProcessorTest, PostedCommandsNameTheirHandlerOrAreWrapped)
{
    Start();
    intrusive_ptr<RecordingTarget> other(new RecordingTarget);

    // No target: the command gets this one and is queued itself.
    intrusive_ptr<CQorCommand> plain(new CQorCommand(21));
    ASSERT_TRUE(m_target->PostCommand(plain));
    EXPECT_EQ(plain->GetCommandTarget(), m_target.get());

    // Another target: a retarget wrapper runs, the command keeps naming `other`.
    intrusive_ptr<CQorCommand> foreign(new CQorCommand(22, nullptr, other.get()));
    ASSERT_TRUE(m_target->PostCommand(foreign));
    ASSERT_TRUE(WaitUntil([&] { return m_target->Count() == 2; }));

    auto handled = m_target->Handled();
    EXPECT_EQ(handled[0].id, 21u);
    EXPECT_EQ(handled[1].id, 22u);
    EXPECT_EQ(handled[1].commandTarget, other.get());
    EXPECT_EQ(other->Count(), 0u);
    EXPECT_EQ(m_processor->ExecutedIds(), (std::vector<UINT>{21u, MMID_RETARGET_GENERIC}));
}

TEST_F(CommandProcessorTest, ExplicitProcessorOverridesTheTargetsOwn)
{
    Start();
    intrusive_ptr<WatchedProcessor> second(new WatchedProcessor());
    ASSERT_TRUE(second->StartProcessor(kStartWait).IsSuccess());
    intrusive_ptr<CQorCommand> command(new CQorCommand(31));
    ASSERT_TRUE(m_target->PostCommand(command, second.get()));
    ASSERT_TRUE(WaitUntil([&] { return m_target->Count() == 1; }));
    EXPECT_EQ(m_target->Handled()[0].thread, second->GetThreadID());
    EXPECT_TRUE(second->StopProcessor(kStartWait).IsSuccess());
}

TEST_F(CommandProcessorTest, IsMyProcessorOnlyOnTheProcessorThread)
{
    Start();
    EXPECT_FALSE(m_target->IsMyProcessor());
    std::atomic<int> mine{-1};
    m_target->SetHandler([&](const intrusive_ptr<CQorCommand>&) { mine = m_target->IsMyProcessor() ? 1 : 0; });
    ASSERT_TRUE(m_target->PostCommand(1, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return mine.load() != -1; }));
    EXPECT_EQ(mine, 1);
}

TEST_F(CommandProcessorTest, CallableCommandRunsOnItsProcessorExactlyOnce)
{
    Start();
    std::atomic<int> runs{0};
    std::atomic<DWORD> ranOn{0};
    EXPECT_TRUE(ExecuteOnProcessor(m_processor.get(), [&] {
        ++runs;
        ranOn = ::GetCurrentThreadId();
    }));
    ASSERT_TRUE(WaitUntil([&] { return runs.load() == 1; }));
    EXPECT_EQ(ranOn, m_processor->GetThreadID());

    // On the processor's own thread it runs before ExecuteCommand returns.
    std::atomic<int> inlineRan{-1};
    m_target->SetHandler([&](const intrusive_ptr<CQorCommand>&) {
        bool ran = false;
        ExecuteOnProcessor(m_processor.get(), [&] { ran = true; });
        inlineRan = ran ? 1 : 0;
    });
    ASSERT_TRUE(m_target->PostCommand(1, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return inlineRan.load() != -1; }));
    EXPECT_EQ(inlineRan, 1);

    // Without a processor it runs on the caller.
    DWORD caller = 0;
    EXPECT_TRUE(ExecuteOnProcessor(nullptr, [&] { caller = ::GetCurrentThreadId(); }));
    EXPECT_EQ(caller, ::GetCurrentThreadId());
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandProcessorTest, CallableCommandOnAStoppedProcessorNeverRuns)
{
    Start();
    ASSERT_TRUE(m_processor->StopProcessor(kStartWait).IsSuccess());
    std::atomic<int> deaths{0};
    intrusive_ptr<TrackedData> captured(new TrackedData(&deaths));
    bool ran = false;
    EXPECT_TRUE(ExecuteOnProcessor(m_processor.get(), [&ran, captured] { ran = true; }));
    captured.reset();
    EXPECT_FALSE(ran);
    EXPECT_EQ(deaths, 1) << "the refused command and its callable are gone";
}

class ProcessUntilTest : public CommandProcessorTest
{
protected:
    // Runs `body` as a command on the processor and waits for its result.
    CQorError OnProcessor(std::function<CQorError()> body)
    {
        std::atomic<bool> done{false};
        CQorError result;
        ExecuteOnProcessor(m_processor.get(), [&] {
            result = body();
            done = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
        return result;
    }
};

TEST_F(ProcessUntilTest, ArgumentAndThreadChecks)
{
    Start(2);
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(m_processor->ProcessUntil(event, 10), CQorError(static_cast<LONG>(E_NOTIMPL))) << "another thread";
    EXPECT_EQ(OnProcessor([&] { return m_processor->ProcessUntil(nullptr, 10); }),
              CQorError(static_cast<LONG>(0xFFFFFFFFu)));
    EXPECT_EQ(OnProcessor([&] { return m_processor->ProcessUntil(event, 20); }), CQorError(kWaitTimeoutCode));
    ::SetEvent(event);
    EXPECT_TRUE(OnProcessor([&] { return m_processor->ProcessUntil(event, kStartWait); }).IsSuccess());
    ::CloseHandle(event);

    intrusive_ptr<CCommandProcessorUI> ui(new CCommandProcessorUI(TRUE, L"UI"));
    EXPECT_EQ(ui->ProcessUntil(nullptr, 0), CQorError(static_cast<LONG>(E_NOTIMPL)));
}

TEST_F(ProcessUntilTest, NestedLoopRunsCommandsPostedMeanwhile)
{
    Start(2);
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<size_t> handledBeforeReturn{0};
    std::atomic<bool> waiting{false};
    std::atomic<bool> done{false};
    CQorError result;
    ExecuteOnProcessor(m_processor.get(), [&] {
        waiting = true;
        result = m_processor->ProcessUntil(event, kStartWait);
        handledBeforeReturn = m_target->Count();
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(m_target->PostCommand(100 + i, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return m_target->Count() == 5; }));
    ::SetEvent(event);
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(handledBeforeReturn, 5u);
    ::CloseHandle(event);
}

TEST_F(ProcessUntilTest, StopMetInTheNestedLoopEndsTheThread)
{
    Start(2);
    HANDLE never = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> waiting{false};
    CQorError nested(static_cast<LONG>(E_FAIL));
    ExecuteOnProcessor(m_processor.get(), [&] {
        waiting = true;
        nested = m_processor->ProcessUntil(never, kStartWait);
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    EXPECT_TRUE(m_processor->StopProcessor(kStartWait).IsSuccess());
    EXPECT_TRUE(nested.IsSuccess());
    EXPECT_FALSE(m_processor->IsUp());
    ::CloseHandle(never);
}

TEST(CommandProcessorLifetime, DroppingTheLastReferenceStopsTheThreadAfterQueuedCommands)
{
    std::atomic<int> destroyed{0};
    Gate gate;
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    HANDLE thread = nullptr;
    {
        intrusive_ptr<WatchedProcessor> processor(new WatchedProcessor(INFINITE, TRUE, &destroyed));
        ASSERT_TRUE(processor->StartProcessor(kStartWait).IsSuccess());
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), processor->GetThreadHandle(), ::GetCurrentProcess(),
                                      &thread, 0, FALSE, DUPLICATE_SAME_ACCESS));
        target->SetCommandProcessor(processor);
        intrusive_ptr<RecordingTarget> blocker = BlockProcessor(processor.get(), gate);
        ASSERT_TRUE(target->PostCommand(2, nullptr));
        target->SetCommandProcessor(nullptr);
        blocker->SetCommandProcessor(nullptr);
    }
    EXPECT_EQ(destroyed, 0) << "the running thread keeps its processor";
    gate.Open();
    EXPECT_EQ(::WaitForSingleObject(thread, kStartWait), WAIT_OBJECT_0);
    EXPECT_TRUE(WaitUntil([&] { return destroyed.load() == 1; }));
    ASSERT_EQ(target->Count(), 1u);
    EXPECT_EQ(target->Handled()[0].id, 2u);
    ::CloseHandle(thread);
}

TEST(CommandProcessorLifetime, UncountedProcessorIsStoppedByItsDestructor)
{
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    {
        CCommandProcessor processor(TRUE, L"OnStack");
        ASSERT_TRUE(processor.StartProcessor(kStartWait).IsSuccess());
        intrusive_ptr<CQorCommand> command(new CQorCommand(5, nullptr, target.get()));
        // Straight to the queue: a target would hold a counted reference.
        ASSERT_TRUE(processor.AddCommandToQueue(command));
    }
    EXPECT_EQ(target->Count(), 1u) << "queued before the stop, so it ran";
}

// --- the message-loop kinds ---

TEST(CommandProcessorUI, RunsCommandsInOrderOnItsOwnLoopAndRefusesAfterStop)
{
    intrusive_ptr<CCommandProcessorUI> processor(new CCommandProcessorUI(TRUE, L"UIThread"));
    ASSERT_TRUE(processor->StartProcessor(kStartWait).IsSuccess());
    EXPECT_TRUE(processor->IsUp());
    EXPECT_EQ(processor->GetCommandsInQueue(), 0);
    intrusive_ptr<RecordingTarget> target = TargetOn(processor.get());

    std::mutex acceptLock;
    std::vector<int> accepted;
    std::atomic<int> deaths{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                std::lock_guard lock(acceptLock);
                ASSERT_TRUE(target->PostCommand(7, new TrackedData(&deaths, t * 1000 + i)));
                accepted.push_back(t * 1000 + i);
            }
        });
    }
    for (auto& poster : posters)
        poster.join();
    ASSERT_TRUE(WaitUntil([&] { return target->Count() == accepted.size(); }));
    std::vector<int> executed;
    for (const auto& h : target->Handled()) {
        executed.push_back(h.value);
        EXPECT_EQ(h.thread, processor->GetThreadID());
    }
    EXPECT_EQ(executed, accepted);
    EXPECT_FALSE(target->SawOverlap());

    EXPECT_TRUE(processor->StopProcessor(kStartWait).IsSuccess());
    EXPECT_FALSE(processor->IsUp());
    const int before = deaths.load();
    EXPECT_FALSE(target->PostCommand(8, new TrackedData(&deaths)));
    EXPECT_EQ(deaths.load(), before + 1);
    EXPECT_TRUE(WaitUntil([&] { return deaths.load() == 601; }));
    target->SetCommandProcessor(nullptr);
}

TEST(CommandProcessorUI, StopFromInsideACommandRunsWhatWasQueuedBefore)
{
    intrusive_ptr<CCommandProcessorUI> processor(new CCommandProcessorUI(TRUE, L"UIThread"));
    ASSERT_TRUE(processor->StartProcessor(kStartWait).IsSuccess());
    intrusive_ptr<RecordingTarget> target = TargetOn(processor.get());
    Gate gate;
    BOOL postAfterStop = TRUE;
    CQorError stopResult(static_cast<LONG>(E_FAIL));
    target->SetHandler([&](const intrusive_ptr<CQorCommand>& c) {
        if (c->GetCommandID() == 1) {
            stopResult = processor->StopProcessor(kStartWait);
            postAfterStop = target->PostCommand(3, nullptr);
        }
    });
    intrusive_ptr<RecordingTarget> blocker = BlockProcessor(processor.get(), gate);
    ASSERT_TRUE(target->PostCommand(1, nullptr));
    ASSERT_TRUE(target->PostCommand(2, nullptr));
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return !processor->IsUp(); }));
    EXPECT_TRUE(processor->StopProcessor(kStartWait).IsSuccess());
    EXPECT_TRUE(stopResult.IsSuccess());
    EXPECT_FALSE(postAfterStop);
    auto handled = target->Handled();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[1].id, 2u);
    target->SetCommandProcessor(nullptr);
    blocker->SetCommandProcessor(nullptr);
}

// A thread with a message-only window that pumps GetMessage/DispatchMessage,
// as the user-interface thread does.
class WindowThread
{
public:
    static constexpr UINT kCommandMessage = 0x0400 + 300;
    static constexpr UINT kQuitMessage = 0x0400 + 301;

    WindowThread()
    {
        m_thread = std::thread([this] {
            HWND window = platform::CreateMessageWindow(&WindowThread::Proc);
            m_threadId = ::GetCurrentThreadId();
            m_window = window;
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessageW(&msg);
        });
        WaitUntil([this] { return m_window.load() != nullptr; });
    }
    ~WindowThread()
    {
        ::PostMessageW(m_window, kQuitMessage, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_window; }
    DWORD ThreadId() const { return m_threadId; }

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM)
    {
        if (message == kCommandMessage)
            return CCommandProcessorHWND::ExecutePostedCommand(wParam);
        if (message == kQuitMessage) {
            ::DestroyWindow(window);
            ::PostQuitMessage(0);
        }
        return 0;
    }

    std::thread m_thread;
    std::atomic<HWND> m_window{nullptr};
    std::atomic<DWORD> m_threadId{0};
};

TEST(CommandProcessorHWND, CommandsRunOnTheWindowThreadUntilStopped)
{
    std::atomic<int> deaths{0};
    intrusive_ptr<RecordingTarget> target(new RecordingTarget);
    HWND gone = nullptr;
    {
        WindowThread window;
        intrusive_ptr<CCommandProcessorHWND> processor(
            new CCommandProcessorHWND(window.Window(), WindowThread::kCommandMessage, L"UIWindow"));
        EXPECT_TRUE(processor->StartProcessor(0).IsSuccess());
        EXPECT_TRUE(processor->IsUp());
        EXPECT_EQ(processor->GetThreadID(), window.ThreadId());
        EXPECT_NE(processor->GetThreadHandle(), nullptr);
        target->SetCommandProcessor(processor);
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(target->PostCommand(9, new TrackedData(&deaths, i)));
        ASSERT_TRUE(WaitUntil([&] { return target->Count() == 50; }));
        auto handled = target->Handled();
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(handled[i].value, i);
            EXPECT_EQ(handled[i].thread, window.ThreadId());
        }
        EXPECT_TRUE(WaitUntil([&] { return deaths.load() == 50; })) << "each message's reference is released";

        EXPECT_TRUE(processor->StopProcessor(0).IsSuccess());
        EXPECT_FALSE(processor->IsUp());
        EXPECT_FALSE(target->PostCommand(10, new TrackedData(&deaths)));
        EXPECT_EQ(deaths, 51);
        gone = window.Window();
    }
    // A window that no longer exists: the post fails and its reference comes back.
    intrusive_ptr<CCommandProcessorHWND> stale(new CCommandProcessorHWND(gone, WindowThread::kCommandMessage, L""));
    intrusive_ptr<CQorCommand> command(new CQorCommand(11, new TrackedData(&deaths), target.get()));
    EXPECT_FALSE(stale->AddCommandToQueue(command));
    EXPECT_EQ(command->GetRefCount(), 1);
    command.reset();
    EXPECT_EQ(deaths, 52);
    target->SetCommandProcessor(nullptr);
}

}  // namespace
