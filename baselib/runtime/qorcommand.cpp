#include "baselib/runtime/qorcommand.h"

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qormessageids.h"

CQorCommand::CQorCommand(UINT commandId, CGenericData* data, CCommandTarget* target)
    : m_commandId(commandId), m_data(data), m_target(target)
{
}

CQorCommand::CQorCommand(const CQorCommand& other)
    : CReferenceCount(other),
      CGenericData(other),
      m_commandId(other.m_commandId),
      m_data(other.m_data),
      m_target(other.m_target)
{
}

CQorCommand::~CQorCommand() = default;

CString CQorCommand::GetCommandName() const
{
    return CQorMessageIDs::GetInstance().GetMessageDescription(m_commandId);
}

BOOL CQorCommand::ExecuteCommand()
{
    if (!m_target)
        return FALSE;
    // Our own reference for the call: the handler may drop every other owner.
    boost::intrusive_ptr<CCommandTarget> target = m_target;
    boost::intrusive_ptr<CQorCommand> self(this);
    return target->ProcessCommand(self);
}

void CQorCommand::SetCommandTarget(CCommandTarget* target) { m_target = target; }

CQorCommandRetarget::CQorCommandRetarget(CGenericData* carried, CCommandTarget* target)
    : CQorCommand(MMID_RETARGET_GENERIC, carried, target)
{
}

CQorCommandRetarget::~CQorCommandRetarget() = default;

BOOL CQorCommandRetarget::ExecuteCommand()
{
    boost::intrusive_ptr<CQorCommand> carried(dynamic_cast<CQorCommand*>(GetCommandData()));
    boost::intrusive_ptr<CCommandTarget> target(GetCommandTarget());
    if (!carried || !target)
        return FALSE;
    return target->ProcessCommand(carried);
}
