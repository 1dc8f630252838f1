#pragma once
// The workforce library's background command thread "WFMBackThread": besides
// its queued commands it calls every registered real-time processor after
// each wake-up, at the latest a second after the previous pass.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "platform/collections.h"
#include "platform/sync.h"

// Work done on the background thread once per pass.
class CWfmRealTimeProcessor : public virtual CReferenceCount
{
public:
    ~CWfmRealTimeProcessor() override;
    virtual void ProcessTimeout() = 0;
};

class CWfmBackThreadProcessor : public CCommandProcessor
{
public:
    CWfmBackThreadProcessor();
    ~CWfmBackThreadProcessor() override;

    // At most once per object; an empty pointer does nothing.
    void AddRealTimeProcessor(boost::intrusive_ptr<CWfmRealTimeProcessor> processor);
    // Removes the first entry that is the same object; also from inside a pass.
    void RemoveRealTimeProcessor(boost::intrusive_ptr<CWfmRealTimeProcessor> processor);
    int GetRealTimeProcessorCount();

protected:
    // Runs each processor in list order. The pass walks a copy of the list
    // taken under the lock, so a processor may add or remove itself (or
    // another) while it runs without the walk stepping past the end.
    void TimeoutProcessing() override;

private:
    CCriticalSection m_lock;
    CArray<boost::intrusive_ptr<CWfmRealTimeProcessor>> m_processors;
};
