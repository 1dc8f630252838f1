#pragma once
// Commands: every piece of asynchronous work is a command id, an optional
// payload and the target whose ProcessCommand handles it. A command is itself
// a payload, so one command can carry another (the retarget wrapper does).
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/recycledblocks.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CCommandTarget;

class CQorCommand : public CGenericData
{
public:
    // The payload and the target each gain a reference: a payload made with
    // `new` and handed over with count 0 belongs to the command from now on.
    CQorCommand(UINT commandId, CGenericData* data = nullptr, CCommandTarget* target = nullptr);
    // Shares payload and target; the copy starts with its own count of 0.
    CQorCommand(const CQorCommand& other);
    CQorCommand& operator=(const CQorCommand&) = delete;
    ~CQorCommand() override;

    // Commands are made per message, often on one thread and freed on
    // another: freed ones are reused.
    QOR_RECYCLED_BLOCKS(CQorCommand)

    UINT GetCommandID() const { return m_commandId; }
    // Neither returns a new reference.
    CGenericData* GetCommandData() const { return m_data.get(); }
    CCommandTarget* GetCommandTarget() const { return m_target.get(); }

    // The name the message-id registry knows for the id (the id in decimal
    // when none is registered).
    CString GetCommandName() const;

    // Hands the command to its target's ProcessCommand; FALSE without a target.
    virtual BOOL ExecuteCommand();

private:
    friend class CCommandTarget;
    // A command without target posted through a target is given that target;
    // a command is posted by one thread at a time, so no lock.
    void SetCommandTarget(CCommandTarget* target);

    UINT m_commandId;
    boost::intrusive_ptr<CGenericData> m_data;
    boost::intrusive_ptr<CCommandTarget> m_target;
};

// Delivers the command it carries (its payload) to its own target's
// ProcessCommand, while the carried command keeps naming its original target.
class CQorCommandRetarget : public CQorCommand
{
public:
    // `carried` is meant to be a command; anything else is refused when the
    // wrapper runs.
    CQorCommandRetarget(CGenericData* carried, CCommandTarget* target);
    ~CQorCommandRetarget() override;

    // FALSE when the payload is missing or not a command.
    BOOL ExecuteCommand() override;
};
