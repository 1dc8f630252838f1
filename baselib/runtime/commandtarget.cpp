#include "baselib/runtime/commandtarget.h"

#include "baselib/runtime/commandprocessor.h"

CCommandTarget::CCommandTarget() = default;

CCommandTarget::CCommandTarget(const CCommandTarget& other)
    : CReferenceCount(other), CGenericData(other), m_processor(other.m_processor)
{
}

CCommandTarget& CCommandTarget::operator=(const CCommandTarget& other)
{
    m_processor = other.m_processor;
    return *this;
}

CCommandTarget::~CCommandTarget() = default;

BOOL CCommandTarget::PostCommand(UINT commandId, CGenericData* data)
{
    boost::intrusive_ptr<CQorCommand> command(new CQorCommand(commandId, data, this));
    return PostCommand(command, nullptr);
}

BOOL CCommandTarget::PostCommand(const boost::intrusive_ptr<CQorCommand>& command, CCommandProcessorBase* processor)
{
    if (!command)
        return FALSE;
    if (!processor)
        processor = GetCommandProcessor();
    if (!processor || !processor->IsUp())
        return FALSE;
    if (!command->GetCommandTarget())
        command->SetCommandTarget(this);
    if (command->GetCommandTarget() == this)
        return processor->AddCommandToQueue(command);
    boost::intrusive_ptr<CQorCommand> wrapper(new CQorCommandRetarget(static_cast<CGenericData*>(command.get()), this));
    return processor->AddCommandToQueue(std::move(wrapper));
}

void CCommandTarget::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    m_processor = processor;
}

CCommandProcessorBase* CCommandTarget::GetCommandProcessor() const { return m_processor.get(); }

BOOL CCommandTarget::SendCommand(UINT commandId, CGenericData* data)
{
    boost::intrusive_ptr<CQorCommand> command(new CQorCommand(commandId, data, this));
    return ProcessCommand(command);
}

BOOL CCommandTarget::SendCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    return ProcessCommand(command);
}

bool CCommandTarget::IsMyProcessor() const
{
    CCommandProcessorBase* processor = GetCommandProcessor();
    return processor && processor->IsProcessorThread();
}

BOOL CCommandTarget::ProcessCommand(const boost::intrusive_ptr<CQorCommand>&) { return FALSE; }
