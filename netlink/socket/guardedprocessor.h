#pragma once
// The command processor of a target that one thread drops (a stop, a close)
// while other threads post through the target. The pointer is read and
// replaced under a lock of its own, taken for nothing else, and a post holds
// the processor it read until the command is queued: a post racing the drop
// is either queued before it or refused.
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"

class CGuardedProcessor
{
public:
    boost::intrusive_ptr<CCommandProcessorBase> Get() const
    {
        std::lock_guard lock(m_lock);
        return m_processor;
    }

    void Set(boost::intrusive_ptr<CCommandProcessorBase> processor)
    {
        {
            std::lock_guard lock(m_lock);
            m_processor.swap(processor);
        }
        // The one replaced is let go outside the lock.
    }

    // Posts a command for `target` (id and payload as in
    // CCommandTarget::PostCommand) on the held processor; FALSE, with the
    // payload released, when there is none.
    BOOL Post(CCommandTarget& target, UINT commandId, CGenericData* data) const
    {
        const boost::intrusive_ptr<CCommandProcessorBase> processor = Get();
        const boost::intrusive_ptr<CQorCommand> command(new CQorCommand(commandId, data, &target));
        if (!processor)
            return FALSE;
        return target.PostCommand(command, processor.get());
    }

private:
    mutable std::mutex m_lock;
    boost::intrusive_ptr<CCommandProcessorBase> m_processor;
};
