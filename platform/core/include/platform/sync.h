#pragma once
// Events, semaphores, mutexes, the waits on them, APCs for alertable waits,
// interlocked operations, critical sections, SRW locks and MFC's lock classes.
//
// Waits follow Win32: WaitForMultipleObjects(Ex) takes 1 to 64 handles, the
// lowest signalled index wins, auto-reset events and semaphores are consumed
// by the wait that they satisfy, a wait-all takes all objects at once or none.
// An alertable wait (the Ex variants, SleepEx) runs the APCs queued to its
// thread, oldest first, and then returns WAIT_IO_COMPLETION; a signalled
// object takes precedence over queued APCs. APCs never run anywhere else.
//
// Named objects are shared inside the process (same name, same object,
// ERROR_ALREADY_EXISTS). A named mutex is also visible to other processes of
// the machine in one respect: creating a name that another process holds
// reports ERROR_ALREADY_EXISTS (or ERROR_ACCESS_DENIED when that process
// belongs to another user), which is what single-instance checks rely on.
// "Global\" names are shared by all users, other names per user.
#include <pthread.h>

#include <functional>

#include "platform/handle.h"

inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
inline constexpr DWORD STILL_ACTIVE = 259;

using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using PAPCFUNC = void (*)(ULONG_PTR);

// --- events, semaphores, mutexes ---
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    return CreateEventW(attributes, manualReset, initialState, name);
}
// Only events of this process; FALSE for inherit is the only meaningful value.
HANDLE OpenEventW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
inline HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name)
{
    return OpenEventW(desiredAccess, inheritHandle, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting right now (all of them for a manual-reset
// event, one for an auto-reset event) and leaves the event reset. Like
// Windows' own, it is unreliable by nature: a thread not yet waiting misses it.
BOOL PulseEvent(HANDLE event);

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCWSTR name);
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCWSTR name)
{
    return CreateSemaphoreW(attributes, initialCount, maximumCount, name);
}
// FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// Recursive, owned by a thread; a mutex whose owner ends without releasing it
// is abandoned and its next waiter gets WAIT_ABANDONED_0 + index.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name)
{
    return CreateMutexW(attributes, initialOwner, name);
}
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
inline HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name)
{
    return OpenMutexW(desiredAccess, inheritHandle, name);
}
// FALSE with ERROR_NOT_OWNER when the caller does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

// --- waits ---
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, BOOL alertable);
// Signals one object and waits on another as one call (the wait is alertable
// when asked).
DWORD SignalObjectAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds, BOOL alertable);

// --- APCs and sleeping ---
// Queues `function(data)` to run on the thread the handle names, inside its
// next alertable wait. 0 with ERROR_INVALID_HANDLE for a bad handle, 0 with
// ERROR_GEN_FAILURE when the thread has ended.
DWORD QueueUserAPC(PAPCFUNC function, HANDLE thread, ULONG_PTR data);
// WAIT_IO_COMPLETION when APCs ran (alertable only), else 0 after the time.
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
void Sleep(DWORD milliseconds);

namespace platform {

// QueueUserAPC for a C++ callable, by thread id; false when the thread is not
// a live thread of this process.
bool QueueApc(DWORD threadId, std::function<void()> function);

// Adds a descriptor that the calling thread's alertable waits also poll (the
// socket layer hands its epoll descriptor in here). When it is ready,
// `onReady(revents)` runs on this thread inside the wait; when it returns true
// (it completed something) the wait returns WAIT_IO_COMPLETION like after an
// APC. Returns an id for RemoveAlertableSource, or 0 on a bad descriptor.
int AddAlertableSource(int fd, short events, std::function<bool(short)> onReady);
void RemoveAlertableSource(int id);

}  // namespace platform

// --- interlocked operations: sequentially consistent, on 32- and 64-bit
// values and pointers, returning what Win32 returns ---
inline LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline LONG InterlockedAnd(volatile LONG* target, LONG value) { return __atomic_fetch_and(target, value, __ATOMIC_SEQ_CST); }
inline LONG InterlockedOr(volatile LONG* target, LONG value) { return __atomic_fetch_or(target, value, __ATOMIC_SEQ_CST); }
inline LONG InterlockedXor(volatile LONG* target, LONG value) { return __atomic_fetch_xor(target, value, __ATOMIC_SEQ_CST); }

inline ULONG InterlockedIncrement(volatile ULONG* target) { return __atomic_add_fetch(target, 1u, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedDecrement(volatile ULONG* target) { return __atomic_sub_fetch(target, 1u, __ATOMIC_SEQ_CST); }
inline ULONG InterlockedExchange(volatile ULONG* target, ULONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline ULONG InterlockedExchangeAdd(volatile ULONG* target, ULONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline ULONG InterlockedCompareExchange(volatile ULONG* target, ULONG exchange, ULONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

inline LONGLONG InterlockedIncrement64(volatile LONGLONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedDecrement64(volatile LONGLONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedExchange64(volatile LONGLONG* target, LONGLONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchangeAdd64(volatile LONGLONG* target, LONGLONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedCompareExchange64(volatile LONGLONG* target, LONGLONG exchange, LONGLONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline LONGLONG InterlockedAnd64(volatile LONGLONG* target, LONGLONG value)
{
    return __atomic_fetch_and(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedOr64(volatile LONGLONG* target, LONGLONG value)
{
    return __atomic_fetch_or(target, value, __ATOMIC_SEQ_CST);
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// --- Win32 critical sections (recursive) ---
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
    bool initialized;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// --- slim reader/writer locks (not recursive; writers are not starved) ---
struct SRWLOCK {
    pthread_rwlock_t lock;
};
using PSRWLOCK = SRWLOCK*;
#define SRWLOCK_INIT {PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP}

void InitializeSRWLock(PSRWLOCK lock);
void AcquireSRWLockExclusive(PSRWLOCK lock);
void AcquireSRWLockShared(PSRWLOCK lock);
void ReleaseSRWLockExclusive(PSRWLOCK lock);
void ReleaseSRWLockShared(PSRWLOCK lock);
BOOLEAN TryAcquireSRWLockExclusive(PSRWLOCK lock);
BOOLEAN TryAcquireSRWLockShared(PSRWLOCK lock);

// --- MFC's synchronisation classes ---
class CSyncObject {
public:
    explicit CSyncObject(LPCWSTR name = nullptr);
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    operator HANDLE() const { return m_hObject; }
    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG count, LPLONG previousCount = nullptr);

    HANDLE m_hObject = nullptr;
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCWSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES attributes = nullptr);
    BOOL SetEvent();
    BOOL PulseEvent();
    BOOL ResetEvent();
    BOOL Unlock() override;
};

class CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCWSTR name = nullptr, LPSECURITY_ATTRIBUTES attributes = nullptr);
    BOOL Unlock() override;
};

class CSemaphore : public CSyncObject {
public:
    explicit CSemaphore(LONG initialCount = 1, LONG maxCount = 1, LPCWSTR name = nullptr,
                        LPSECURITY_ATTRIBUTES attributes = nullptr);
    BOOL Unlock() override;
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr) override;
};

// Recursive. It has no handle (m_hObject stays null), as in MFC; Lock with a
// time-out gives up after that many milliseconds.
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;
    operator CRITICAL_SECTION*() { return &m_sect; }
    BOOL Lock();
    BOOL Lock(DWORD timeout) override;
    BOOL Unlock() override;

    CRITICAL_SECTION m_sect;
};

class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
    BOOL IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired = FALSE;
};

// Waits on up to 64 handle-backed objects (not critical sections).
class CMultiLock {
public:
    CMultiLock(CSyncObject* objects[], DWORD count, BOOL initialLock = FALSE);
    ~CMultiLock();
    CMultiLock(const CMultiLock&) = delete;
    CMultiLock& operator=(const CMultiLock&) = delete;
    // Returns what WaitForMultipleObjects returns; the objects the wait
    // acquired count as locked.
    DWORD Lock(DWORD timeout = INFINITE, BOOL waitForAll = TRUE, DWORD wakeMask = 0);
    BOOL Unlock();
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
    BOOL IsLocked(DWORD index);

protected:
    CSyncObject** m_ppObjectArray;
    HANDLE m_hPreallocated[MAXIMUM_WAIT_OBJECTS];
    BOOL m_bPreallocated[MAXIMUM_WAIT_OBJECTS];
    DWORD m_dwCount;
};
