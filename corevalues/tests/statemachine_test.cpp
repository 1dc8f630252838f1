// State machines: synchronous jumps (exit, construct, init, failures), jumps
// asked for from inside a state, posted jumps carried out on the machine's
// processor thread (and dropped when the machine has moved on), and the
// sizing of the state table.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qormessageids.h"
#include "corevalues/services/statemachine.h"
#include "platform/thread.h"

using boost::intrusive_ptr;

namespace {

constexpr UINT kCmdHandle = 50;     // the state logs and handles it
constexpr UINT kCmdJumpSync = 51;   // the state jumps synchronously to the id in the data
constexpr UINT kCmdProbe = 52;      // the state fulfils the machine's probe
constexpr UINT kCmdTwoJumps = 53;   // the state asks for two posted jumps, to 2 and then 3
constexpr UINT kUnregistered = 77;
constexpr UINT kNullFactory = 78;
constexpr LONG kNotFound = static_cast<LONG>(0x80070490u);

using IdData = CGenericDataT<UINT>;
using TagData = CGenericDataT<std::string>;

// Outlives machine and states, so destructors may still write to it.
struct Recorder {
    std::vector<std::string> events;
    std::map<UINT, CQorError> initResult;  // what InitState returns per state id
    std::map<UINT, UINT> jumpOnInit;       // a nested synchronous jump from InitState
    DWORD initThread = 0;
    std::promise<UINT>* probe = nullptr;
    std::vector<CQorError> posted;
};

class TestMachine : public CStateMachine
{
public:
    explicit TestMachine(std::shared_ptr<Recorder> recorder) : rec(std::move(recorder)) {}
    using CStateMachine::ExistsState;
    using CStateMachine::GetCurrentStateID;
    using CStateMachine::GetStateTableHashSize;
    BOOL Process(UINT id, CGenericData* data) { return SendCommand(id, data); }

    std::shared_ptr<Recorder> rec;
};

class TestState : public CStateBase
{
public:
    TestState(UINT id, CStateMachine* parent)
        : CStateBase(id, parent, CString(L"State ") + CString(std::to_wstring(id).c_str())),
          m_rec(static_cast<TestMachine*>(parent)->rec)
    {
        Log("create");
    }
    ~TestState() override { Log("destroy"); }

    CQorError InitState(CGenericData* data) override
    {
        CQorError result = CStateBase::InitState(data);
        std::string tag;
        if (auto* t = dynamic_cast<TagData*>(data))
            tag = ":" + t->m_data;
        Log("init" + tag);
        m_rec->initThread = ::GetCurrentThreadId();
        auto jump = m_rec->jumpOnInit.find(GetStateID());
        if (jump != m_rec->jumpOnInit.end())
            GetParentStateMachine()->JumpStateSync(jump->second, nullptr);
        auto it = m_rec->initResult.find(GetStateID());
        return it == m_rec->initResult.end() ? result : it->second;
    }
    void ExitState() override { Log("exit"); }

    BOOL ProcessStateCommand(const intrusive_ptr<CQorCommand>& command) override
    {
        switch (command->GetCommandID()) {
        case kCmdHandle:
            Log("cmd");
            return TRUE;
        case kCmdJumpSync:
            GetParentStateMachine()->JumpStateSync(static_cast<IdData*>(command->GetCommandData())->m_data, nullptr);
            Log("after-jump");  // still alive: the machine holds us to the end
            return TRUE;
        case kCmdProbe:
            m_rec->probe->set_value(GetStateID());
            return TRUE;
        case kCmdTwoJumps:
            m_rec->posted.push_back(GetParentStateMachine()->JumpStateAsync(2, nullptr));
            m_rec->posted.push_back(GetParentStateMachine()->JumpStateAsync(3, nullptr));
            return TRUE;
        default:
            return FALSE;
        }
    }

    static CStateBase* Create(UINT id, CStateMachine* machine) { return new TestState(id, machine); }

protected:
    void OnInitState() override { Log("oninit"); }

private:
    void Log(const std::string& what) { m_rec->events.push_back(what + " " + std::to_string(GetStateID())); }

    std::shared_ptr<Recorder> m_rec;
};

CStateBase* NullFactory(UINT, CStateMachine*) { return nullptr; }

class StateMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rec = std::make_shared<Recorder>();
        machine = new TestMachine(rec);
        for (UINT id = 1; id <= 4; ++id)
            machine->AddState(id, &TestState::Create);
        machine->AddState(kNullFactory, &NullFactory);
    }
    void TearDown() override
    {
        if (processor) {
            processor->StopProcessor(30000);
            machine->SetCommandProcessor(nullptr);
        }
    }

    // Enters `id` and forgets the events so far.
    void Enter(UINT id)
    {
        ASSERT_TRUE(machine->JumpStateSync(id, nullptr).IsSuccess());
        rec->events.clear();
    }

    void StartProcessor()
    {
        processor = new CCommandProcessor(TRUE, L"StateMachineTest");
        ASSERT_TRUE(processor->StartProcessor(30000).IsSuccess());
        machine->SetCommandProcessor(processor);
    }

    // Runs a probe command through the queue: everything posted before it
    // has been processed when it returns. The id of the state that answered.
    UINT Probe()
    {
        std::promise<UINT> promise;
        std::future<UINT> answer = promise.get_future();
        rec->probe = &promise;
        EXPECT_TRUE(machine->PostCommand(kCmdProbe, nullptr));
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        rec->probe = nullptr;
        return answer.get();
    }

    std::shared_ptr<Recorder> rec;
    intrusive_ptr<TestMachine> machine;
    intrusive_ptr<CCommandProcessor> processor;
};

using Events = std::vector<std::string>;

struct SyncJumpCase {
    const char* name;
    UINT start;  // 0: no current state
    UINT target;
    LONG result;
    UINT afterId;
    Events events;
};

TEST_F(StateMachineTest, SyncJumpTable)
{
    const SyncJumpCase cases[] = {
        {"from no state", 0, 2, 0, 2, {"create 2", "oninit 2", "init 2"}},
        {"to another state", 1, 2, 0, 2, {"exit 1", "create 2", "oninit 2", "init 2", "destroy 1"}},
        {"to the current id makes a fresh object",
         1,
         1,
         0,
         1,
         {"exit 1", "create 1", "oninit 1", "init 1", "destroy 1"}},
        {"to an unregistered id", 1, kUnregistered, kNotFound, CStateMachine::NoState, {"exit 1", "destroy 1"}},
        {"factory gives nothing", 1, kNullFactory, kNotFound, CStateMachine::NoState, {"exit 1", "destroy 1"}},
        {"unregistered from no state", 0, kUnregistered, kNotFound, CStateMachine::NoState, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.start)
            Enter(c.start);
        CQorError result = machine->JumpStateSync(c.target, nullptr);
        EXPECT_EQ(result.GetCode(), c.result);
        EXPECT_EQ(machine->GetCurrentStateID(), c.afterId);
        EXPECT_EQ(rec->events, c.events);
        if (c.afterId == CStateMachine::NoState) {
            EXPECT_EQ(machine->GetCurrentState(), nullptr);
            EXPECT_EQ(machine->GetCurrentStateDescription(), CString());
        } else {
            EXPECT_EQ(machine->GetCurrentStateDescription(), CString(L"State ") + CString(std::to_wstring(c.afterId).c_str()));
        }
    }
}

TEST_F(StateMachineTest, InitStateFailureIsReturnedAndStateStays)
{
    rec->initResult[2] = CQorError(L"cannot enter");
    machine->JumpState(TRUE, 1, nullptr);
    CQorError result = machine->JumpToInitialState(2, nullptr);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(result.GetDisplayName(), CString(L"cannot enter"));
    EXPECT_EQ(machine->GetCurrentStateID(), 2u);
}

TEST_F(StateMachineTest, InitStateReceivesTheJumpData)
{
    intrusive_ptr<TagData> tag(new TagData("hello"));
    machine->JumpStateSync(3, tag.get());
    EXPECT_EQ(rec->events, (Events{"create 3", "oninit 3", "init:hello 3"}));
}

TEST_F(StateMachineTest, NestedJumpFromInitStateReturnsTheFirstResult)
{
    rec->jumpOnInit[2] = 3;
    rec->initResult[3] = CQorError(static_cast<LONG>(0x80004005u));
    CQorError result = machine->JumpStateSync(2, nullptr);
    EXPECT_TRUE(result.IsSuccess());  // state 2's result, not state 3's
    EXPECT_EQ(machine->GetCurrentStateID(), 3u);
    EXPECT_EQ(rec->events,
              (Events{"create 2", "oninit 2", "init 2", "exit 2", "create 3", "oninit 3", "init 3", "destroy 2"}));
}

TEST_F(StateMachineTest, StateThatJumpsAwayStaysAliveUntilItsHandlerReturns)
{
    Enter(1);
    intrusive_ptr<IdData> target(new IdData(2));
    EXPECT_TRUE(machine->Process(kCmdJumpSync, target.get()));
    EXPECT_EQ(rec->events, (Events{"exit 1", "create 2", "oninit 2", "init 2", "after-jump 1", "destroy 1"}));
    EXPECT_EQ(machine->GetCurrentStateID(), 2u);
}

TEST_F(StateMachineTest, CommandsGoToTheCurrentState)
{
    EXPECT_FALSE(machine->Process(kCmdHandle, nullptr));  // no state
    Enter(4);
    EXPECT_TRUE(machine->Process(kCmdHandle, nullptr));
    EXPECT_FALSE(machine->Process(999, nullptr));  // the state does not handle it
    EXPECT_EQ(rec->events, (Events{"cmd 4"}));
}

TEST_F(StateMachineTest, JumpCommandIsAlwaysConsumed)
{
    Enter(1);
    // Asked for in state 2, which the machine is not in: dropped, yet consumed.
    intrusive_ptr<CJumpStateData> stale(new CJumpStateData(2, 3, nullptr));
    EXPECT_TRUE(machine->Process(MMID_JUMPSTATE, stale.get()));
    EXPECT_EQ(machine->GetCurrentStateID(), 1u);
    // A payload of another kind, or none, is consumed without effect.
    intrusive_ptr<IdData> foreign(new IdData(3));
    EXPECT_TRUE(machine->Process(MMID_JUMPSTATE, foreign.get()));
    EXPECT_TRUE(machine->Process(MMID_JUMPSTATE, nullptr));
    EXPECT_EQ(machine->GetCurrentStateID(), 1u);
    EXPECT_TRUE(rec->events.empty());
    // Asked for in the current state: carried out.
    intrusive_ptr<CJumpStateData> due(new CJumpStateData(1, 3, nullptr));
    EXPECT_TRUE(machine->Process(MMID_JUMPSTATE, due.get()));
    EXPECT_EQ(machine->GetCurrentStateID(), 3u);
}

TEST_F(StateMachineTest, AsyncJumpRefusals)
{
    Enter(1);
    // Unregistered: refused before anything is posted, state unchanged.
    EXPECT_EQ(machine->JumpStateAsync(kUnregistered, nullptr).GetCode(), kNotFound);
    // Registered, but no processor to carry it out.
    EXPECT_EQ(machine->JumpState(FALSE, 2, nullptr).GetCode(), kNotFound);
    EXPECT_EQ(machine->GetCurrentStateID(), 1u);
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(StateMachineTest, AsyncJumpRunsOnTheProcessorThread)
{
    StartProcessor();
    Enter(1);
    intrusive_ptr<TagData> tag(new TagData("posted"));
    // Asked for from another thread than the processor's and the test's.
    CQorError posted;
    std::thread requester([&] { posted = machine->JumpStateAsync(2, tag.get()); });
    requester.join();
    EXPECT_TRUE(posted.IsSuccess());
    EXPECT_EQ(Probe(), 2u);
    EXPECT_EQ(rec->initThread, processor->GetThreadID());
    EXPECT_EQ(rec->events, (Events{"exit 1", "create 2", "oninit 2", "init:posted 2", "destroy 1"}));
}

TEST_F(StateMachineTest, SecondAsyncJumpFromTheSameStateIsDropped)
{
    StartProcessor();
    Enter(1);
    // Both asked for by state 1 on the processor thread, so neither can run
    // before the other is queued.
    EXPECT_TRUE(machine->PostCommand(kCmdTwoJumps, nullptr));
    Probe();  // may run before or after the jumps are queued; the next one runs after them
    EXPECT_EQ(Probe(), 2u);
    ASSERT_EQ(rec->posted.size(), 2u);
    EXPECT_TRUE(rec->posted[0].IsSuccess());
    EXPECT_TRUE(rec->posted[1].IsSuccess());
    EXPECT_EQ(rec->events, (Events{"exit 1", "create 2", "oninit 2", "init 2", "destroy 1"}));
}

TEST_F(StateMachineTest, ExitStateMachine)
{
    machine->ExitStateMachine();  // no state: nothing happens
    EXPECT_TRUE(rec->events.empty());
    Enter(2);
    machine->ExitStateMachine();
    EXPECT_EQ(machine->GetCurrentStateID(), CStateMachine::NoState);
    EXPECT_EQ(rec->events, (Events{"exit 2", "destroy 2"}));
    rec->events.clear();
    machine->ExitStateMachine();
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(StateMachineTest, DestroyingTheMachineExitsItsState)
{
    Enter(3);
    machine.reset();
    EXPECT_EQ(rec->events, (Events{"exit 3", "destroy 3"}));
}

TEST_F(StateMachineTest, RemovingRegistrationsLeavesTheCurrentState)
{
    Enter(2);
    machine->RemoveState(2);
    machine->RemoveState(kUnregistered);  // no error
    EXPECT_FALSE(machine->ExistsState(2));
    EXPECT_TRUE(machine->ExistsState(1));
    EXPECT_EQ(machine->GetCurrentStateID(), 2u);
    machine->RemoveAllStates();
    EXPECT_FALSE(machine->ExistsState(1));
    EXPECT_EQ(machine->GetCurrentStateID(), 2u);
    EXPECT_EQ(machine->JumpStateSync(1, nullptr).GetCode(), kNotFound);
    // Registering again replaces nothing that is gone and works as before.
    machine->AddState(1, &NullFactory);
    machine->AddState(1, &TestState::Create);
    EXPECT_TRUE(machine->JumpStateSync(1, nullptr).IsSuccess());
}

TEST(StateMachineTableTest, InitStatesSizesTheHashTable)
{
    const struct {
        int count;
        UINT buckets;
    } cases[] = {{10, 11}, {5, 5}, {20, 23}, {1, 1}, {2, 1}, {100, 119}, {0, 17}, {-3, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        intrusive_ptr<TestMachine> machine(new TestMachine(std::make_shared<Recorder>()));
        EXPECT_EQ(machine->GetStateTableHashSize(), 17u);
        EXPECT_TRUE(machine->InitStates(c.count));
        EXPECT_EQ(machine->GetStateTableHashSize(), c.buckets);
        machine->AddState(3, &TestState::Create);
        EXPECT_TRUE(machine->JumpStateSync(3, nullptr).IsSuccess());
    }
}

TEST(StateMachineTableTest, ExecuteHookDoesNothing)
{
    intrusive_ptr<TestMachine> machine(new TestMachine(std::make_shared<Recorder>()));
    EXPECT_FALSE(machine->Execute(1, nullptr));
}

}  // namespace
