#pragma once
// The state machine every socket runs: numbered states made by factories, one
// current state that receives the socket's commands, jumps made at once or
// posted through the socket's own command queue (MMID_JUMPSTATE), carried
// out only while the machine is still in the state that asked for them.
//
// The application services' general state machine has the same shape; the
// socket library keeps its own until that one is available to link against.
#include <atomic>
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"

class CSockStateMachine;

class CSockStateRoot : public virtual CReferenceCount
{
public:
    CSockStateRoot(UINT id, CSockStateMachine* parent, const CString& description);
    ~CSockStateRoot() override;

    virtual CString GetStateDescription() const { return m_description; }
    // TRUE when the state handled the command.
    virtual BOOL ProcessStateCommand(const boost::intrusive_ptr<CQorCommand>& command) = 0;
    // On entry, with the jump's payload.
    virtual CQorError InitState(CGenericData* data);
    virtual void ExitState();

    UINT GetStateID() const { return m_id; }
    CSockStateMachine* GetParentStateMachine() const { return m_parent; }

private:
    CString m_description;
    UINT m_id;
    CSockStateMachine* m_parent;  // not counted: the machine owns the state
};

// The payload of a posted jump.
class CSockJumpStateData : public CGenericData
{
public:
    CSockJumpStateData(UINT fromState, UINT toState, CGenericData* data);
    ~CSockJumpStateData() override;

    UINT m_fromState;
    UINT m_toState;
    boost::intrusive_ptr<CGenericData> m_data;
};

class CSockStateMachine : public CCommandTarget
{
public:
    using StateFactory = CSockStateRoot* (*)(UINT id, CSockStateMachine* machine);
    static constexpr UINT NoState = 0xFFFFFFFFu;

    CSockStateMachine();
    ~CSockStateMachine() override;

    BOOL InitStates(int count);
    void AddState(UINT id, StateFactory factory);

    // Leaves the current state, builds the new one and runs its InitState on
    // the calling thread. 0x80070490 for an unregistered id (no state then).
    virtual CQorError JumpStateSync(UINT id, CGenericData* data);
    // Posts MMID_JUMPSTATE to the machine; 0x80070490 for an unregistered id
    // or a refused post.
    virtual CQorError JumpStateAsync(UINT id, CGenericData* data);
    CQorError JumpState(int sync, UINT id, CGenericData* data)
    {
        return sync ? JumpStateSync(id, data) : JumpStateAsync(id, data);
    }
    virtual CQorError JumpToInitialState(UINT id, CGenericData* data) { return JumpStateSync(id, data); }
    virtual void ExitStateMachine();
    // The current state's handler; FALSE without a state.
    virtual BOOL CallStateFunction(const boost::intrusive_ptr<CQorCommand>& command);

    // The state object belongs to the machine's thread.
    CSockStateRoot* GetCurrentState() const { return m_pCurrent.get(); }
    // May be read from any thread (Init asks it on the caller's).
    UINT GetCurrentStateID() const { return m_currentId.load(); }
    CString GetCurrentStateDescription() const;

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    virtual boost::intrusive_ptr<CSockStateRoot> ConstructStateFromID(UINT id);
    // Handles MMID_JUMPSTATE (always consumed); FALSE for other commands.
    virtual BOOL CheckStateMachineBaseMessage(const boost::intrusive_ptr<CQorCommand>& command);

private:
    void SetCurrent(boost::intrusive_ptr<CSockStateRoot> state);

    boost::intrusive_ptr<CSockStateRoot> m_pCurrent;
    std::atomic<UINT> m_currentId{NoState};
    std::unordered_map<UINT, StateFactory> m_states;
};
