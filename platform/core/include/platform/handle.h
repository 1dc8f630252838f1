#pragma once
// Kernel objects and the handles that name them.
//
// A HANDLE is an id in a process-wide handle table, never a pointer: every
// handle holds one reference on a platform::KernelObject, ids are never
// reused, and a value that is not a live handle (closed, stale, or never ours)
// is rejected with ERROR_INVALID_HANDLE instead of being dereferenced.
//
// Other parts of the platform layer add their own objects (files, processes,
// sockets) by deriving from KernelObject and calling RegisterHandle; they get
// their object back with ReferenceHandle<T>.
//
// Waiting: a waitable object keeps its state under the one wait lock
// (WaitStateLock). A wait checks IsSignalled for the objects it waits on,
// Consume()s the one that satisfies it, and otherwise sleeps on the thread's
// wake descriptor (an eventfd) with poll. Whoever changes an object's state
// takes the wait lock, changes it and calls NotifyWaiters(), which wakes every
// thread waiting on the object so it checks again. An object whose readiness
// is a file descriptor (a socket, a pipe) returns it from PollDescriptor; the
// wait then polls that descriptor beside the wake descriptor and checks again
// when it is ready.
#include <atomic>
#include <utility>
#include <vector>

#include "platform/lasterror.h"
#include "platform/winerror.h"

inline constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x00000001;
inline constexpr DWORD DUPLICATE_SAME_ACCESS = 0x00000002;

// Releases the handle's reference. FALSE with ERROR_INVALID_HANDLE for a value
// that is not a live handle. Pseudo handles (GetCurrentThread,
// GetCurrentProcess) are accepted and left alone.
BOOL CloseHandle(HANDLE handle);

// Only the current process (GetCurrentProcess) is known. The new handle is a
// different value naming the same object; a pseudo handle of the current
// thread becomes a real handle to it.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);

namespace platform {

namespace detail {
struct Waiter;
}

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject();

    void AddRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    // Takes a reference unless the object is already being destroyed; for
    // tables that hold objects without a reference and drop them in the
    // destructor.
    bool TryAddRef() const noexcept
    {
        long count = refs_.load(std::memory_order_relaxed);
        while (count > 0)
            if (refs_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
                return true;
        return false;
    }

    // --- The waitable interface; every call below is made with the wait lock
    // held, so implementations must not block or call back into waits. ---

    // Whether WaitForSingleObject and friends accept the object at all.
    virtual bool IsWaitable() const noexcept { return false; }
    // Whether a wait by the thread `threadId` would be satisfied now (a mutex
    // is signalled for its owner too).
    virtual bool IsSignalled(DWORD threadId) const;
    // The wait by `threadId` has been satisfied by this object: an auto-reset
    // event resets, a semaphore counts down, a mutex takes its owner. Returns
    // true when the object was an abandoned mutex (WAIT_ABANDONED).
    virtual bool Consume(DWORD threadId);
    // A descriptor whose readiness may change IsSignalled, with the poll events
    // to watch (POLLIN, POLLOUT); -1 when the object is signalled only through
    // NotifyWaiters.
    virtual int PollDescriptor(short& events) const;

    // With the wait lock held, after the state may have become signalled:
    // every thread waiting on this object wakes and checks again.
    void NotifyWaiters();

private:
    friend struct detail::Waiter;
    mutable std::atomic<long> refs_{1};
    std::vector<detail::Waiter*> waiters_;  // guarded by the wait lock
};

// The lock guarding every waitable object's state, the per-thread APC and
// message queues. Hold it only for short, non-blocking work.
class WaitStateLock {
public:
    WaitStateLock();
    ~WaitStateLock();
    WaitStateLock(const WaitStateLock&) = delete;
    WaitStateLock& operator=(const WaitStateLock&) = delete;
};

// An owning reference to a kernel object (AddRef/Release).
template <class T>
class KernelRef {
public:
    KernelRef() = default;
    // Adopts one reference the caller already holds.
    static KernelRef Adopt(T* object) noexcept
    {
        KernelRef r;
        r.p_ = object;
        return r;
    }
    // Takes a new reference.
    explicit KernelRef(T* object) noexcept : p_(object)
    {
        if (p_)
            p_->AddRef();
    }
    KernelRef(const KernelRef& o) noexcept : KernelRef(o.p_) {}
    KernelRef(KernelRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    KernelRef(KernelRef<U>&& o) noexcept : p_(o.Detach())
    {
    }
    KernelRef& operator=(KernelRef o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~KernelRef()
    {
        if (p_)
            p_->Release();
    }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

// Enters an object into the handle table. The handle takes over one reference
// the caller holds (a new object starts with one). Returns nullptr with
// ERROR_NOT_ENOUGH_MEMORY when the table is full (the reference is released).
HANDLE RegisterHandle(KernelObject* object);

// The object a live handle names, with a new reference; empty with
// ERROR_INVALID_HANDLE when the value is not a live handle. The pseudo handle
// of the current thread names the calling thread.
KernelRef<KernelObject> ReferenceObject(HANDLE handle);

// As ReferenceObject, but only for objects of type T; another type gives an
// empty reference and ERROR_INVALID_HANDLE.
template <class T>
KernelRef<T> ReferenceHandle(HANDLE handle)
{
    KernelRef<KernelObject> any = ReferenceObject(handle);
    if (!any)
        return {};
    if (T* typed = dynamic_cast<T*>(any.get())) {
        any.Detach();
        return KernelRef<T>::Adopt(typed);
    }
    ::SetLastError(ERROR_INVALID_HANDLE);
    return {};
}

// Whether the value is a live handle (pseudo handles count). Does not change
// the last error.
bool IsLiveHandle(HANDLE handle);

}  // namespace platform
