#include "sharedcore/business/memoryusagestatus.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<CMemoryUsageStatus*> g_instance{nullptr};
std::recursive_mutex g_lock;

}  // namespace

CMemoryUsageStatus& CMemoryUsageStatus::GetInstance()
{
    if (CMemoryUsageStatus* ready = g_instance.load(std::memory_order_acquire))
        return *ready;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (g_instance.load(std::memory_order_relaxed) == nullptr) {
        CMemoryUsageStatus* created = new CMemoryUsageStatus();
        created->IncRefCount();
        g_instance.store(created, std::memory_order_release);
        static const bool registered = [] {
            std::atexit(&CMemoryUsageStatus::DestroySingleton);
            return true;
        }();
        (void)registered;
    }
    return *g_instance.load(std::memory_order_relaxed);
}

BOOL CMemoryUsageStatus::IsCreated()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return g_instance.load() != nullptr ? TRUE : FALSE;
}

void CMemoryUsageStatus::DestroySingleton()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (CMemoryUsageStatus* instance = g_instance.exchange(nullptr))
        instance->DecRefCount();
}

void CMemoryUsageStatus::NotifyMemoryEvent(const CString& text)
{
    boost::intrusive_ptr<CGenericData> data(new CGenericDataT<CString>(text));
    NotifyObservers(NOTIFY_MEMORY_EVENT, data.get());
}
