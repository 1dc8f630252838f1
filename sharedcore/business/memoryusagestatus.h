#pragma once
// The process-wide memory watch: the base samples and decides when memory
// has grown too much; every such event goes on to the observers.
#include "baselib/runtime/memoryusagestatus.h"
#include "corevalues/services/observer.h"

// Notification of a memory event; the data is a CGenericDataT<CString>.
inline constexpr UINT NOTIFY_MEMORY_EVENT = 1400018;

class CMemoryUsageStatus : public CMemoryUsageStatusBase, public CObservable
{
public:
    static CMemoryUsageStatus& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    void NotifyMemoryEvent(const CString& text) override;

private:
    CMemoryUsageStatus() = default;
    ~CMemoryUsageStatus() override = default;
};
