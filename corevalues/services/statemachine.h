#pragma once
// State machines: an object that behaves differently in numbered states.
// Each state id is registered with a factory; the machine keeps one current
// state object, hands it every command it receives, and moves between states
// either at once (JumpStateSync) or through its own command queue
// (JumpStateAsync posts MMID_JUMPSTATE), so that a jump asked for on any
// thread is carried out on the machine's processor thread. A posted jump is
// carried out only while the machine is still in the state that asked for it.
//
// Every socket connection is such a machine. The machine has no lock: state
// changes and state commands belong to the processor thread; only the
// current state id may be read from elsewhere.
#include <atomic>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CStateMachine;

class CStateBase : public virtual CReferenceCount
{
public:
    CStateBase(UINT id, CStateMachine* parent, const CString& description);
    ~CStateBase() override;

    virtual CString GetStateDescription() const;
    // TRUE when the state handled the command.
    virtual BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command) = 0;
    // On entry, with the jump's payload. The base calls OnInitState and
    // succeeds; overrides call it first, then act on `data` (and may jump).
    virtual CQorError InitState(CGenericData* data);
    // On leaving the state; the base does nothing.
    virtual void ExitState();

    UINT GetStateID() const { return m_id; }
    CStateMachine* GetParentStateMachine() const { return m_parent; }

protected:
    virtual void OnInitState() = 0;

private:
    CString m_description;
    UINT m_id;
    CStateMachine* m_parent;  // not counted: the machine owns the state
};

// Makes the state object of one id; may return null.
using STATE_FACTORY = CStateBase* (*)(UINT id, CStateMachine* machine);

// The registration of one state id.
class STATE_DESCRIPTION : public CReferenceCount
{
public:
    explicit STATE_DESCRIPTION(STATE_FACTORY factory) : m_factory(factory) {}
    ~STATE_DESCRIPTION() override;

    STATE_FACTORY m_factory;
};

// The payload of a posted jump.
class CJumpStateData : public CGenericData
{
public:
    CJumpStateData(UINT fromState, UINT toState, CGenericData* data);
    ~CJumpStateData() override;

    UINT GetFromStateID() const { return m_fromState; }
    UINT GetToStateID() const { return m_toState; }
    CGenericData* GetData() const { return m_data.get(); }

private:
    UINT m_fromState;  // the current state when the jump was asked for
    UINT m_toState;
    boost::intrusive_ptr<CGenericData> m_data;
};

class CStateMachine : public CCommandTarget
{
public:
    using StateFactory = STATE_FACTORY;
    static constexpr UINT NoState = 0xFFFFFFFFu;

    CStateMachine();
    ~CStateMachine() override;
    CStateMachine(const CStateMachine&) = delete;
    CStateMachine& operator=(const CStateMachine&) = delete;

    // Leaves the current state, builds the new one from its factory and runs
    // its InitState on the calling thread, returning that result. 0x80070490
    // (ERROR_NOT_FOUND) when the id is not registered or the factory gave
    // nothing; the machine is then left without a state.
    virtual CQorError JumpStateSync(UINT id, CGenericData* data);
    // Posts MMID_JUMPSTATE to the machine itself. 0x80070490 with nothing
    // posted for an unregistered id or when the processor refuses the post.
    virtual CQorError JumpStateAsync(UINT id, CGenericData* data);
    // The current state's handler; FALSE without a state.
    virtual BOOL CallStateFunction(const boost::intrusive_ptr<CQorCommand>& command);
    // Sizes the state table for about `count` states; call it before the
    // first AddState. Always TRUE (a count below 1 keeps the default).
    virtual BOOL InitStates(int count);
    // A hook for derived machines; the base does nothing.
    virtual BOOL Execute(UINT id, CGenericData* data);
    virtual CQorError JumpToInitialState(UINT id, CGenericData* data);
    // Runs the current state's ExitState and leaves the machine without one.
    virtual void ExitStateMachine();

    CQorError JumpState(int sync, UINT id, CGenericData* data)
    {
        return sync ? JumpStateSync(id, data) : JumpStateAsync(id, data);
    }

    // Registers or replaces the factory of `id`.
    void AddState(UINT id, StateFactory factory);
    // Neither touches the current state.
    void RemoveState(UINT id);
    void RemoveAllStates();

    // Belongs to the processor thread; no reference taken.
    CStateBase* GetCurrentState() const { return m_pCurrentState.get(); }
    CString GetCurrentStateDescription() const;

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    // Null when `id` is not registered or its factory returned null.
    virtual boost::intrusive_ptr<CStateBase> ConstructStateFromID(UINT id);
    // Consumes MMID_JUMPSTATE (TRUE, whether or not the jump is still due);
    // FALSE for every other command.
    virtual BOOL CheckStateMachineBaseMessage(const boost::intrusive_ptr<CQorCommand>& command);

    BOOL ExistsState(UINT id) const;
    // NoState without a state. Safe to read from any thread.
    UINT GetCurrentStateID() const { return m_currentStateId.load(); }
    UINT GetStateTableHashSize() const { return m_states.GetHashTableSize(); }

private:
    using StateDescriptionPtr = boost::intrusive_ptr<STATE_DESCRIPTION>;

    void SetCurrentState(boost::intrusive_ptr<CStateBase> state);
    void ExitCurrentState();

    boost::intrusive_ptr<CStateBase> m_pCurrentState;
    std::atomic<UINT> m_currentStateId{NoState};
    CMap<UINT, UINT, StateDescriptionPtr, const StateDescriptionPtr&> m_states;
};
