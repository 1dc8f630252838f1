#include "netlink/socket/sockstatemachine.h"

#include "baselib/runtime/qormessageids.h"
#include "platform/winerror.h"

namespace {
constexpr DWORD kErrorNotFound = 1168;  // 0x80070490 as a CQorError
}

CSockStateRoot::CSockStateRoot(UINT id, CSockStateMachine* parent, const CString& description)
    : m_description(description), m_id(id), m_parent(parent)
{
}

CSockStateRoot::~CSockStateRoot() = default;

CQorError CSockStateRoot::InitState(CGenericData*) { return CQorErrorOKClass(); }

void CSockStateRoot::ExitState() {}

CSockJumpStateData::CSockJumpStateData(UINT fromState, UINT toState, CGenericData* data)
    : m_fromState(fromState), m_toState(toState), m_data(data)
{
}

CSockJumpStateData::~CSockJumpStateData() = default;

CSockStateMachine::CSockStateMachine() = default;

CSockStateMachine::~CSockStateMachine()
{
    // Not through the virtual slot: a derived machine is already gone.
    if (m_pCurrent) {
        boost::intrusive_ptr<CSockStateRoot> current = std::move(m_pCurrent);
        m_currentId.store(NoState);
        current->ExitState();
    }
}

void CSockStateMachine::SetCurrent(boost::intrusive_ptr<CSockStateRoot> state)
{
    m_currentId.store(state ? state->GetStateID() : NoState);
    m_pCurrent = std::move(state);
}

BOOL CSockStateMachine::InitStates(int count)
{
    if (count > 0)
        m_states.reserve(static_cast<size_t>(count));
    return TRUE;
}

void CSockStateMachine::AddState(UINT id, StateFactory factory) { m_states[id] = factory; }

boost::intrusive_ptr<CSockStateRoot> CSockStateMachine::ConstructStateFromID(UINT id)
{
    auto it = m_states.find(id);
    if (it == m_states.end() || !it->second)
        return {};
    return boost::intrusive_ptr<CSockStateRoot>(it->second(id, this));
}

CQorError CSockStateMachine::JumpStateSync(UINT id, CGenericData* data)
{
    // Keeps the old state alive to the end, also when its handler jumped.
    boost::intrusive_ptr<CSockStateRoot> old = m_pCurrent;
    if (old)
        old->ExitState();
    boost::intrusive_ptr<CSockStateRoot> next = ConstructStateFromID(id);
    if (!next) {
        SetCurrent(nullptr);
        return CQorError(kErrorNotFound);
    }
    SetCurrent(next);
    return next->InitState(data);
}

CQorError CSockStateMachine::JumpStateAsync(UINT id, CGenericData* data)
{
    if (m_states.find(id) == m_states.end())
        return CQorError(kErrorNotFound);
    boost::intrusive_ptr<CGenericData> payload(new CSockJumpStateData(GetCurrentStateID(), id, data));
    if (!PostCommand(MMID_JUMPSTATE, payload.get()))
        return CQorError(kErrorNotFound);
    return CQorErrorOKClass();
}

void CSockStateMachine::ExitStateMachine()
{
    if (!m_pCurrent)
        return;
    boost::intrusive_ptr<CSockStateRoot> current = m_pCurrent;
    SetCurrent(nullptr);
    current->ExitState();
}

BOOL CSockStateMachine::CallStateFunction(const boost::intrusive_ptr<CQorCommand>& command)
{
    boost::intrusive_ptr<CSockStateRoot> current = m_pCurrent;
    return current ? current->ProcessStateCommand(command) : FALSE;
}

CString CSockStateMachine::GetCurrentStateDescription() const
{
    return m_pCurrent ? m_pCurrent->GetStateDescription() : CString();
}

BOOL CSockStateMachine::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (CheckStateMachineBaseMessage(command))
        return TRUE;
    return CallStateFunction(command);
}

BOOL CSockStateMachine::CheckStateMachineBaseMessage(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != MMID_JUMPSTATE)
        return FALSE;
    if (auto* jump = dynamic_cast<CSockJumpStateData*>(command->GetCommandData())) {
        if (jump->m_fromState == GetCurrentStateID())
            JumpStateSync(jump->m_toState, jump->m_data.get());
    }
    return TRUE;
}
