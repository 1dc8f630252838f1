#include "corevalues/services/statemachine.h"

#include <utility>

#include "baselib/runtime/qormessageids.h"
#include "platform/winerror.h"

// --- CStateBase

CStateBase::CStateBase(UINT id, CStateMachine* parent, const CString& description)
    : m_description(description), m_id(id), m_parent(parent)
{
}

CStateBase::~CStateBase() = default;

CString CStateBase::GetStateDescription() const { return m_description; }

CQorError CStateBase::InitState(CGenericData* /*data*/)
{
    OnInitState();
    return CQorErrorOKClass();
}

void CStateBase::ExitState() {}

// --- STATE_DESCRIPTION, CJumpStateData

STATE_DESCRIPTION::~STATE_DESCRIPTION() = default;

CJumpStateData::CJumpStateData(UINT fromState, UINT toState, CGenericData* data)
    : m_fromState(fromState), m_toState(toState), m_data(data)
{
}

CJumpStateData::~CJumpStateData() = default;

// --- CStateMachine

CStateMachine::CStateMachine() : m_states(10) {}

CStateMachine::~CStateMachine()
{
    // The derived parts are already gone, so this is the base's exit.
    ExitCurrentState();
    RemoveAllStates();
}

void CStateMachine::SetCurrentState(boost::intrusive_ptr<CStateBase> state)
{
    m_currentStateId.store(state ? state->GetStateID() : NoState);
    m_pCurrentState = std::move(state);
}

void CStateMachine::ExitCurrentState()
{
    if (!m_pCurrentState)
        return;
    // Held to the end: ExitState may be what releases the machine's reference.
    boost::intrusive_ptr<CStateBase> current = m_pCurrentState;
    SetCurrentState(nullptr);
    current->ExitState();
}

BOOL CStateMachine::InitStates(int count)
{
    if (count < 1)
        return TRUE;
    UINT size = static_cast<UINT>(static_cast<float>(count) * 1.2f);
    if (size % 2 == 0)
        --size;
    if (size < 1)
        size = 1;
    m_states.InitHashTable(size);
    return TRUE;
}

void CStateMachine::AddState(UINT id, StateFactory factory) { m_states.SetAt(id, StateDescriptionPtr(new STATE_DESCRIPTION(factory))); }

void CStateMachine::RemoveState(UINT id) { m_states.RemoveKey(id); }

void CStateMachine::RemoveAllStates() { m_states.RemoveAll(); }

BOOL CStateMachine::ExistsState(UINT id) const { return m_states.PLookup(id) != nullptr ? TRUE : FALSE; }

boost::intrusive_ptr<CStateBase> CStateMachine::ConstructStateFromID(UINT id)
{
    StateDescriptionPtr description;
    if (!m_states.Lookup(id, description) || !description || !description->m_factory)
        return {};
    return boost::intrusive_ptr<CStateBase>(description->m_factory(id, this));
}

CQorError CStateMachine::JumpStateSync(UINT id, CGenericData* data)
{
    // Keeps the old state alive to the end of the call, also when its own
    // handler asked for this jump.
    boost::intrusive_ptr<CStateBase> old = m_pCurrentState;
    if (old)
        old->ExitState();
    boost::intrusive_ptr<CStateBase> next = ConstructStateFromID(id);
    if (!next) {
        SetCurrentState(nullptr);
        return CQorError(ERROR_NOT_FOUND);
    }
    SetCurrentState(next);
    return next->InitState(data);
}

CQorError CStateMachine::JumpStateAsync(UINT id, CGenericData* data)
{
    if (!ExistsState(id))
        return CQorError(ERROR_NOT_FOUND);
    boost::intrusive_ptr<CGenericData> jump(new CJumpStateData(GetCurrentStateID(), id, data));
    if (!PostCommand(MMID_JUMPSTATE, jump.get()))
        return CQorError(ERROR_NOT_FOUND);
    return CQorErrorOKClass();
}

CQorError CStateMachine::JumpToInitialState(UINT id, CGenericData* data) { return JumpStateSync(id, data); }

BOOL CStateMachine::Execute(UINT /*id*/, CGenericData* /*data*/) { return FALSE; }

void CStateMachine::ExitStateMachine() { ExitCurrentState(); }

BOOL CStateMachine::CallStateFunction(const boost::intrusive_ptr<CQorCommand>& command)
{
    // The state may jump away from itself while it handles the command.
    boost::intrusive_ptr<CStateBase> current = m_pCurrentState;
    return current ? current->ProcessStateCommand(command) : FALSE;
}

CString CStateMachine::GetCurrentStateDescription() const
{
    return m_pCurrentState ? m_pCurrentState->GetStateDescription() : CString();
}

BOOL CStateMachine::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command)
        return FALSE;
    if (CheckStateMachineBaseMessage(command))
        return TRUE;
    return CallStateFunction(command);
}

BOOL CStateMachine::CheckStateMachineBaseMessage(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != MMID_JUMPSTATE)
        return FALSE;
    // A jump asked for in a state the machine has since left is dropped;
    // a payload of any other kind is consumed without effect.
    if (auto* jump = dynamic_cast<CJumpStateData*>(command->GetCommandData())) {
        if (jump->GetFromStateID() == GetCurrentStateID())
            JumpStateSync(jump->GetToStateID(), jump->GetData());
    }
    return TRUE;
}
