#include "platform/handle.h"

#include <algorithm>
#include <shared_mutex>
#include <unordered_map>

#include "platform/thread.h"
#include "waitcore.h"

namespace platform {
namespace {

// Handle values start well above the small integers and pseudo handles and
// step by 4 like Windows handles; 2^62 of them never run out, so a value is
// never reused.
constexpr std::uintptr_t kFirstHandle = 0x10000;
constexpr std::uintptr_t kHandleStep = 4;

struct HandleTable {
    std::shared_mutex mutex;
    std::unordered_map<std::uintptr_t, KernelObject*> objects;
    std::uintptr_t next = kFirstHandle;
};

// Never destroyed: detached threads may still close handles at process exit.
HandleTable& Table()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

}  // namespace

KernelObject::~KernelObject() = default;

bool KernelObject::IsSignalled(DWORD) const { return false; }
bool KernelObject::Consume(DWORD) { return false; }
int KernelObject::PollDescriptor(short& events) const
{
    events = 0;
    return -1;
}

void KernelObject::NotifyWaiters() { detail::Waiter::WakeAll(*this); }

WaitStateLock::WaitStateLock() { detail::WaitMutex().lock(); }
WaitStateLock::~WaitStateLock() { detail::WaitMutex().unlock(); }

HANDLE RegisterHandle(KernelObject* object)
{
    if (!object) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HandleTable& table = Table();
    try {
        std::unique_lock lock(table.mutex);
        std::uintptr_t value = table.next;
        table.objects.emplace(value, object);
        table.next += kHandleStep;
        return reinterpret_cast<HANDLE>(value);
    } catch (const std::bad_alloc&) {
        object->Release();
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

KernelRef<KernelObject> ReferenceObject(HANDLE handle)
{
    if (handle == kCurrentThread)
        return KernelRef<KernelObject>(&detail::CurrentThread());
    HandleTable& table = Table();
    {
        std::shared_lock lock(table.mutex);
        auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it != table.objects.end())
            return KernelRef<KernelObject>(it->second);
    }
    ::SetLastError(ERROR_INVALID_HANDLE);
    return {};
}

bool IsLiveHandle(HANDLE handle)
{
    if (handle == kCurrentThread || handle == kCurrentProcess)
        return true;
    HandleTable& table = Table();
    std::shared_lock lock(table.mutex);
    return table.objects.count(reinterpret_cast<std::uintptr_t>(handle)) != 0;
}

namespace detail {

std::mutex& WaitMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

void Waiter::Detach(KernelObject& object, Waiter* waiter)
{
    auto& list = object.waiters_;
    auto it = std::find(list.begin(), list.end(), waiter);
    if (it != list.end())
        list.erase(it);
}

void Waiter::WakeAll(KernelObject& object)
{
    for (Waiter* waiter : object.waiters_)
        waiter->thread->WakeLocked();
}

}  // namespace detail
}  // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    if (handle == platform::kCurrentThread || handle == platform::kCurrentProcess)
        return TRUE;
    platform::KernelObject* object = nullptr;
    {
        platform::HandleTable& table = platform::Table();
        std::unique_lock lock(table.mutex);
        auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it != table.objects.end()) {
            object = it->second;
            table.objects.erase(it);
        }
    }
    if (!object) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Release();
    return TRUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD options)
{
    if (sourceProcess != platform::kCurrentProcess || targetProcess != platform::kCurrentProcess || !target) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::KernelRef<platform::KernelObject> object = platform::ReferenceObject(source);
    if (!object)
        return FALSE;
    HANDLE duplicate = platform::RegisterHandle(object.Detach());
    if (!duplicate)
        return FALSE;
    if (options & DUPLICATE_CLOSE_SOURCE)
        CloseHandle(source);
    *target = duplicate;
    return TRUE;
}
