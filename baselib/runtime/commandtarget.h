#pragma once
// CCommandTarget: the base of every object that handles commands. A target is
// bound to a command processor, the thread its posted commands run on; its
// ProcessCommand is the handler.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorcommand.h"

class CCommandProcessorBase;

class CCommandTarget : public CGenericData
{
public:
    CCommandTarget();
    // Copies share the processor and nothing else.
    CCommandTarget(const CCommandTarget& other);
    CCommandTarget& operator=(const CCommandTarget& other);
    ~CCommandTarget() override;

    // Wraps id and payload in a command for this target and posts it. A
    // payload handed over with count 0 is released with the command, also
    // when the post fails.
    virtual BOOL PostCommand(UINT commandId, CGenericData* data);
    // Queues the command on `processor`, or on this target's processor when
    // it is null. FALSE (nothing queued, command untouched) without a
    // processor or when the processor is not up. A command without target
    // gets this one; a command naming another target is wrapped so that this
    // target's ProcessCommand receives it.
    BOOL PostCommand(const boost::intrusive_ptr<CQorCommand>& command, CCommandProcessorBase* processor = nullptr);

    // Replaces the processor. The field is not synchronised: set it before
    // other threads post through the target, change it only while none do.
    virtual void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor);
    // No new reference. Every operation here that needs the processor asks
    // this, so an override redirects them all.
    virtual CCommandProcessorBase* GetCommandProcessor() const;

    // Run the handler at once on the calling thread; no processor involved.
    BOOL SendCommand(UINT commandId, CGenericData* data);
    BOOL SendCommand(const boost::intrusive_ptr<CQorCommand>& command);

    // Whether the calling thread is this target's processor thread.
    bool IsMyProcessor() const;

protected:
    friend class CQorCommand;
    friend class CQorCommandRetarget;

    // The handler; TRUE when the command was handled. The base handles none.
    virtual BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command);

private:
    boost::intrusive_ptr<CCommandProcessorBase> m_processor;
};
