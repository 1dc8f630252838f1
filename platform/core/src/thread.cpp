#include "platform/thread.h"

#include <limits.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/timeutil.h"
#include "waitcore.h"

namespace platform::detail {
namespace {

const HANDLE kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Live threads by id, guarded by the wait lock. Never destroyed.
std::unordered_map<DWORD, ThreadObject*>& Registry()
{
    static auto* registry = new std::unordered_map<DWORD, ThreadObject*>;
    return *registry;
}

DWORD NextThreadId()
{
    // Multiples of 4 like Windows ids; 0 is skipped should the counter wrap.
    static std::atomic<DWORD> next{0x100};
    DWORD id;
    do {
        id = next.fetch_add(4, std::memory_order_relaxed);
    } while (id == 0);
    return id;
}

thread_local ThreadObject* t_current = nullptr;
thread_local CWinThread* t_winThread = nullptr;

void OnThreadExit(void* object);

pthread_key_t ExitKey()
{
    static pthread_key_t key = [] {
        pthread_key_t k;
        pthread_key_create(&k, &OnThreadExit);
        return k;
    }();
    return key;
}

// Binds `self` (whose one reference the thread now holds) to the calling
// thread; its exit runs OnThreadExit after all thread-local objects are gone.
void Bind(ThreadObject* self)
{
    t_current = self;
    pthread_setspecific(ExitKey(), self);
    std::lock_guard lock(WaitMutex());
    self->kernelTid = gettid();
}

void OnThreadExit(void* object)
{
    auto* self = static_cast<ThreadObject*>(object);
    std::deque<std::function<void()>> apcs;
    std::vector<AlertableSource> sources;
    KeepThreadTimes(*self);
    {
        std::lock_guard lock(WaitMutex());
        self->exited = true;
        AbandonMutexesLocked(*self);
        apcs.swap(self->apcs);
        sources.swap(self->alertableSources);
        Registry().erase(self->id);
        self->NotifyWaiters();
        CloseWakeFdLocked(*self);
    }
    // No post or send reaches the thread any more; its windows and waiting
    // messages go.
    ReleaseThreadMessages(*self);
    apcs.clear();
    sources.clear();
    t_current = nullptr;
    self->Release();
}

int BaseNice()
{
    static const int base = [] {
        errno = 0;
        int value = getpriority(PRIO_PROCESS, 0);
        return errno ? 0 : value;
    }();
    return base;
}

int NiceFor(int priority, bool background)
{
    if (background)
        return 19;
    int delta = 0;
    switch (priority) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: delta = 10; break;
    case THREAD_PRIORITY_BELOW_NORMAL: delta = 5; break;
    case THREAD_PRIORITY_ABOVE_NORMAL: delta = -5; break;
    case THREAD_PRIORITY_HIGHEST: delta = -10; break;
    case THREAD_PRIORITY_TIME_CRITICAL: return -20;
    default: break;
    }
    return std::clamp(BaseNice() + delta, -20, 19);
}

// The kernel may refuse (a raise needs a privilege); the recorded priority
// stands either way.
void ApplyNice(pid_t tid, int priority, bool background)
{
    if (tid > 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(priority, background));
}

struct StartBlock {
    ThreadObject* self;
    std::function<DWORD()> body;
};

void* ThreadStart(void* argument)
{
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(argument));
    ThreadObject* self = start->self;
    Bind(self);
    int priority;
    bool background;
    {
        std::unique_lock lock(WaitMutex());
        while (self->suspendCount > 0)
            SleepLocked(lock, *self, Deadline::Never());
        priority = self->priority;
        background = self->background;
    }
    if (priority != THREAD_PRIORITY_NORMAL || background)
        ApplyNice(self->kernelTid, priority, background);
    DWORD code = start->body();
    start.reset();
    std::lock_guard lock(WaitMutex());
    self->exitCode = code;
    return nullptr;
}

}  // namespace

ThreadObject::ThreadObject(DWORD threadId) : id(threadId)
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    createdAt = platform::FileTimeToUInt64(now);
}

ThreadObject::~ThreadObject()
{
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

void ThreadObject::WakeLocked()
{
    if (sleeping && wakeFd_ >= 0) {
        std::uint64_t one = 1;
        ssize_t written = write(wakeFd_, &one, sizeof one);
        (void)written;  // a full counter already means "woken"
    }
}

int ThreadObject::WakeFd()
{
    if (wakeFd_ < 0)
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return wakeFd_;
}

void CloseWakeFdLocked(ThreadObject& self)
{
    if (self.wakeFd_ >= 0) {
        close(self.wakeFd_);
        self.wakeFd_ = -1;
    }
}

ThreadObject& CurrentThread()
{
    if (ThreadObject* self = t_current)
        return *self;
    auto* self = new ThreadObject(NextThreadId());
    {
        std::lock_guard lock(WaitMutex());
        Registry().emplace(self->id, self);
    }
    Bind(self);
    return *self;
}

ThreadObject* FindThreadLocked(DWORD threadId)
{
    auto& registry = Registry();
    auto it = registry.find(threadId);
    if (it == registry.end() || it->second->exited)
        return nullptr;
    return it->second;
}

KernelRef<ThreadObject> FindThread(DWORD threadId)
{
    std::lock_guard lock(WaitMutex());
    return KernelRef<ThreadObject>(FindThreadLocked(threadId));
}

// Starts a thread held before `body` until its suspend count is 0. Returns
// the thread's object with a reference for the caller.
KernelRef<ThreadObject> StartThread(std::function<DWORD()> body, SIZE_T stackSize, bool suspended)
{
    auto* self = new ThreadObject(NextThreadId());  // this reference belongs to the thread
    self->suspendCount = suspended ? 1 : 0;
    KernelRef<ThreadObject> result(self);
    {
        std::lock_guard lock(WaitMutex());
        Registry().emplace(self->id, self);
    }
    auto* start = new StartBlock{self, std::move(body)};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize) {
        long page = sysconf(_SC_PAGESIZE);
        SIZE_T size = std::max<SIZE_T>(stackSize, PTHREAD_STACK_MIN);
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attributes, size);
    }
    pthread_t thread;
    int rc = pthread_create(&thread, &attributes, &ThreadStart, start);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        delete start;
        {
            std::lock_guard lock(WaitMutex());
            Registry().erase(self->id);
            self->exited = true;
        }
        self->Release();
        ::SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : platform::Win32FromErrno(rc));
        return {};
    }
    return result;
}

}  // namespace platform::detail

using platform::KernelRef;
using platform::detail::ThreadObject;
using platform::detail::WaitMutex;

HANDLE GetCurrentThread() { return platform::detail::kCurrentThreadPseudo; }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
DWORD GetCurrentThreadId() { return platform::detail::CurrentThread().id; }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetThreadId(HANDLE thread)
{
    KernelRef<ThreadObject> object = platform::ReferenceHandle<ThreadObject>(thread);
    return object ? object->id : 0;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!startAddress) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    KernelRef<ThreadObject> object = platform::detail::StartThread(
        [startAddress, parameter] { return startAddress(parameter); }, stackSize,
        (creationFlags & CREATE_SUSPENDED) != 0);
    if (!object)
        return nullptr;
    DWORD id = object->id;
    HANDLE handle = platform::RegisterHandle(object.Detach());
    if (handle && threadId)
        *threadId = id;
    return handle;
}

std::uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*startAddress)(void*), void* argument,
                              unsigned initFlag, unsigned* threadId)
{
    if (!startAddress) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        errno = EINVAL;
        return 0;
    }
    KernelRef<ThreadObject> object = platform::detail::StartThread(
        [startAddress, argument] { return static_cast<DWORD>(startAddress(argument)); }, stackSize,
        (initFlag & CREATE_SUSPENDED) != 0);
    if (!object)
        return 0;
    DWORD id = object->id;
    HANDLE handle = platform::RegisterHandle(object.Detach());
    if (handle && threadId)
        *threadId = id;
    return reinterpret_cast<std::uintptr_t>(handle);
}

HANDLE OpenThread(DWORD, BOOL, DWORD threadId)
{
    KernelRef<ThreadObject> object = platform::detail::FindThread(threadId);
    if (!object) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::RegisterHandle(object.Detach());
}

DWORD ResumeThread(HANDLE thread)
{
    KernelRef<ThreadObject> object = platform::ReferenceHandle<ThreadObject>(thread);
    if (!object)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(WaitMutex());
    DWORD previous = object->suspendCount;
    if (previous > 0 && --object->suspendCount == 0)
        object->WakeLocked();
    return previous;
}

DWORD SuspendThread(HANDLE thread)
{
    KernelRef<ThreadObject> object = platform::ReferenceHandle<ThreadObject>(thread);
    if (!object)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(WaitMutex());
    if (object->suspendCount == 0) {
        ::SetLastError(ERROR_NOT_SUPPORTED);
        return static_cast<DWORD>(-1);
    }
    return object->suspendCount++;
}

BOOL TerminateThread(HANDLE, DWORD)
{
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    KernelRef<ThreadObject> object = platform::ReferenceHandle<ThreadObject>(thread);
    if (!object)
        return FALSE;
    if (!exitCode) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(WaitMutex());
    *exitCode = object->exited ? object->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    KernelRef<ThreadObject> object = platform::ReferenceHandle<ThreadObject>(thread);
    if (!object)
        return FALSE;
    bool self = object.get() == &platform::detail::CurrentThread();
    pid_t tid;
    int recorded;
    bool background;
    {
        std::lock_guard lock(WaitMutex());
        switch (priority) {
        case THREAD_MODE_BACKGROUND_BEGIN:
        case THREAD_MODE_BACKGROUND_END:
            if (!self) {
                ::SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            if (object->background == (priority == THREAD_MODE_BACKGROUND_BEGIN)) {
                ::SetLastError(object->background ? ERROR_THREAD_MODE_ALREADY_BACKGROUND
                                                  : ERROR_THREAD_MODE_NOT_BACKGROUND);
                return FALSE;
            }
            object->background = priority == THREAD_MODE_BACKGROUND_BEGIN;
            break;
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_LOWEST:
        case THREAD_PRIORITY_BELOW_NORMAL:
        case THREAD_PRIORITY_NORMAL:
        case THREAD_PRIORITY_ABOVE_NORMAL:
        case THREAD_PRIORITY_HIGHEST:
        case THREAD_PRIORITY_TIME_CRITICAL: object->priority = priority; break;
        default: ::SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
        }
        if (object->exited)
            return TRUE;
        // A thread held before its start applies the priority when it starts.
        tid = object->suspendCount > 0 ? 0 : object->kernelTid;
        recorded = object->priority;
        background = object->background;
    }
    platform::detail::ApplyNice(tid, recorded, background);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    KernelRef<ThreadObject> object = platform::ReferenceHandle<ThreadObject>(thread);
    if (!object)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard lock(WaitMutex());
    return object->priority;
}

// --- CWinThread ---

IMPLEMENT_DYNAMIC(CWinThread, CObject)

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC threadProc, LPVOID param)
    : m_pfnThreadProc(threadProc), m_pThreadParams(param)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
    if (platform::detail::t_winThread == this)
        platform::detail::t_winThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES)
{
    // Always held at first, so that m_hThread and m_nThreadID are set before
    // the thread can look at them.
    KernelRef<ThreadObject> object =
        platform::detail::StartThread([this] { return ThreadMain(this); }, stackSize, true);
    if (!object)
        return FALSE;
    m_nThreadID = object->id;
    m_hThread = platform::RegisterHandle(object.Detach());
    if (!m_hThread)
        return FALSE;  // the thread stays held forever and never touches this object
    if (!(createFlags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

DWORD CWinThread::ThreadMain(CWinThread* thread)
{
    platform::detail::t_winThread = thread;
    DWORD result;
    if (thread->m_pfnThreadProc)
        result = thread->m_pfnThreadProc(thread->m_pThreadParams);
    else if (!thread->InitInstance())
        result = static_cast<DWORD>(thread->ExitInstance());
    else
        result = static_cast<DWORD>(thread->Run());
    platform::detail::t_winThread = nullptr;
    thread->Delete();
    return result;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run()
{
    LONG idleCount = 0;
    bool idle = true;
    for (;;) {
        while (idle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    return msg->hwnd == nullptr && DispatchThreadMessageEx(msg);
}

BOOL CWinThread::PumpMessage()
{
    BOOL got = ::GetMessageW(&m_msgCur, nullptr, 0, 0);
    if (got == 0 || got == -1)
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG) { return FALSE; }

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    constexpr UINT kPaint = 0x000F;
    constexpr UINT kSysTimer = 0x0118;
    return msg->message != kPaint && msg->message != kSysTimer;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG*) { return FALSE; }

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC threadProc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes)
{
    if (!threadProc) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::BeginThreadObject(new CWinThread(threadProc, param), priority, stackSize, createFlags,
                                       attributes);
}

CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes)
{
    CObject* object = threadClass && threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))
                          ? threadClass->CreateObject()
                          : nullptr;
    auto* thread = dynamic_cast<CWinThread*>(object);
    if (!thread) {
        delete object;
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::BeginThreadObject(thread, priority, stackSize, createFlags, attributes);
}

CWinThread* AfxGetThread() { return platform::detail::t_winThread; }

namespace platform {

CWinThread* BeginThreadObject(CWinThread* thread, int priority, UINT stackSize, DWORD createFlags,
                              LPSECURITY_ATTRIBUTES attributes)
{
    if (!thread) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, attributes)) {
        DWORD error = ::GetLastError();
        thread->Delete();
        ::SetLastError(error);
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

void SetCurrentWinThread(CWinThread* thread) { detail::t_winThread = thread; }

}  // namespace platform
