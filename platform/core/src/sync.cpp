#include "platform/sync.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "waitcore.h"

namespace platform::detail {
namespace {

// --- named objects: one namespace per process for all types ---

std::unordered_map<std::wstring, KernelObject*>& Names()
{
    static auto* names = new std::unordered_map<std::wstring, KernelObject*>;
    return *names;
}

class NamedObject : public KernelObject {
public:
    ~NamedObject() override
    {
        if (name_.empty())
            return;
        std::lock_guard lock(WaitMutex());
        auto it = Names().find(name_);
        if (it != Names().end() && it->second == this)
            Names().erase(it);
    }
    bool IsWaitable() const noexcept override { return true; }
    std::wstring name_;
};

class EventObject final : public NamedObject {
public:
    EventObject(bool manual, bool state) : manual_(manual), state_(state) {}
    bool IsSignalled(DWORD) const override { return state_; }
    bool Consume(DWORD) override
    {
        if (!manual_)
            state_ = false;
        return false;
    }
    void Set()
    {
        state_ = true;
        NotifyWaiters();
    }
    void Reset() { state_ = false; }
    void Pulse()
    {
        // Releases the threads waiting now: all of them, or one for an
        // auto-reset event. Wait-all waits are not released by a pulse.
        for (Waiter* waiter : Waiter::List(*this)) {
            if (waiter->waitAll || waiter->pulsed)
                continue;
            waiter->pulsed = this;
            waiter->thread->WakeLocked();
            if (!manual_)
                break;
        }
        state_ = false;
    }

private:
    bool manual_;
    bool state_;
};

class SemaphoreObject final : public NamedObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
    bool IsSignalled(DWORD) const override { return count_ > 0; }
    bool Consume(DWORD) override
    {
        --count_;
        return false;
    }
    bool Post(LONG count, LONG* previous)
    {
        if (count <= 0 || count > maximum_ - count_)
            return false;
        if (previous)
            *previous = count_;
        count_ += count;
        NotifyWaiters();
        return true;
    }

private:
    LONG count_;
    LONG maximum_;
};

class MutexObject final : public NamedObject {
public:
    ~MutexObject() override
    {
        if (processLockFd_ >= 0)
            close(processLockFd_);
        std::lock_guard lock(WaitMutex());
        DropOwnerLocked();
    }
    bool IsSignalled(DWORD threadId) const override { return owner_ == 0 || owner_ == threadId; }
    bool Consume(DWORD threadId) override
    {
        if (owner_ == threadId) {
            ++recursion_;
            return false;
        }
        owner_ = threadId;
        recursion_ = 1;
        if (ThreadObject* thread = FindThreadLocked(threadId))
            thread->ownedMutexes.push_back(this);
        return std::exchange(abandoned_, false);
    }
    bool Unlock(DWORD threadId)
    {
        if (owner_ != threadId || recursion_ == 0)
            return false;
        if (--recursion_ == 0) {
            DropOwnerLocked();
            NotifyWaiters();
        }
        return true;
    }
    void Abandon()
    {
        owner_ = 0;
        recursion_ = 0;
        abandoned_ = true;
        NotifyWaiters();
    }
    int processLockFd_ = -1;

private:
    void DropOwnerLocked()
    {
        if (owner_ == 0)
            return;
        if (ThreadObject* thread = FindThreadLocked(owner_)) {
            auto& owned = thread->ownedMutexes;
            owned.erase(std::remove(owned.begin(), owned.end(), this), owned.end());
        }
        owner_ = 0;
        recursion_ = 0;
    }

    DWORD owner_ = 0;
    LONG recursion_ = 0;
    bool abandoned_ = false;
};

// --- named mutexes seen by other processes ---
//
// Each named mutex holds a shared OFD lock on a file named after it. Taking
// an exclusive lock first tells whether another process holds the name; the
// lock is then turned into a shared one (atomically, for OFD locks) and kept
// until the mutex goes. "Global\" names live in one folder for all users
// (files anyone may lock), other names in a folder of the user's own.

bool EnsurePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

bool EnsureSharedFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 01777) == 0)
        chmod(path.c_str(), 01777);  // past the umask
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

std::string FileNameFor(std::wstring_view name)
{
    std::string utf8 = platform::WideToUtf8(name);
    static const char digits[] = "0123456789abcdef";
    std::string file;
    if (utf8.size() <= 100) {
        for (unsigned char c : utf8) {
            file += digits[c >> 4];
            file += digits[c & 15];
        }
        return file;
    }
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : utf8)
        hash = (hash ^ c) * 1099511628211ull;
    for (int shift = 60; shift >= 0; shift -= 4)
        file += digits[(hash >> shift) & 15];
    return "h" + file + "-" + std::to_string(utf8.size());
}

// Returns the descriptor holding the name (-1 when none could be made, which
// leaves the name visible in this process only); `error` becomes
// ERROR_ALREADY_EXISTS or ERROR_ACCESS_DENIED when another process has it.
int ClaimProcessName(const std::wstring& name, DWORD& error)
{
    error = ERROR_SUCCESS;
    std::wstring_view local = name;
    bool global = false;
    if (local.starts_with(L"Global\\")) {
        global = true;
        local.remove_prefix(7);
    } else if (local.starts_with(L"Local\\")) {
        local.remove_prefix(6);
    }
    std::string folder;
    if (global) {
        folder = "/tmp/.qor-objects";
        if (!EnsureSharedFolder(folder))
            return -1;
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime && *runtime == '/')
            folder = std::string(runtime) + "/qor-objects";
        else
            folder = "/tmp/.qor-objects-" + std::to_string(getuid());
        if (!EnsurePrivateFolder(folder))
            return -1;
    }
    std::string path = folder + "/" + FileNameFor(local);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, global ? 0666 : 0600);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            error = ERROR_ACCESS_DENIED;
        return -1;
    }
    if (global) {
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_uid == getuid())
            fchmod(fd, 0666);
    }
    struct flock lock {};
    lock.l_whence = SEEK_SET;
    lock.l_type = F_WRLCK;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0)
        error = ERROR_ALREADY_EXISTS;
    lock.l_type = F_RDLCK;
    // Another process may hold the exclusive lock for the moment of its own
    // check; it turns it into a shared one right after.
    for (int attempt = 0; fcntl(fd, F_OFD_SETLK, &lock) != 0; ++attempt) {
        if (attempt == 200) {
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fd;
}

// Finds a named object of type T (new reference), or null. When the name
// belongs to an object of another type, `wrongType` is set and that object is
// handed to `other`, so that its reference is dropped after the wait lock
// (an object's last release takes the lock). Wait lock held.
template <class T>
KernelRef<T> FindNamedLocked(const std::wstring& name, bool& wrongType, KernelRef<KernelObject>& other)
{
    wrongType = false;
    auto it = Names().find(name);
    if (it == Names().end() || !it->second->TryAddRef())
        return {};
    auto* typed = dynamic_cast<T*>(it->second);
    if (!typed) {
        wrongType = true;
        other = KernelRef<KernelObject>::Adopt(it->second);
        return {};
    }
    return KernelRef<T>::Adopt(typed);
}

// Creates or opens the object of a name; `make` builds a new one. References
// are declared before the locks, so that no object is destroyed under them.
template <class T, class Make>
HANDLE CreateNamed(LPCWSTR name, Make make)
{
    if (!name || !*name) {
        T* object = make();
        HANDLE handle = RegisterHandle(object);
        if (handle)
            ::SetLastError(ERROR_SUCCESS);
        return handle;
    }
    std::wstring key(name);
    KernelRef<T> existing;
    KernelRef<KernelObject> other;
    bool wrongType = false;
    {
        std::lock_guard lock(WaitMutex());
        existing = FindNamedLocked<T>(key, wrongType, other);
    }
    if (wrongType) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (existing) {
        HANDLE handle = RegisterHandle(existing.Detach());
        if (handle)
            ::SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    DWORD processError = ERROR_SUCCESS;
    int processFd = -1;
    if constexpr (std::is_same_v<T, MutexObject>) {
        processFd = ClaimProcessName(key, processError);
        if (processError == ERROR_ACCESS_DENIED) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    KernelRef<T> object = KernelRef<T>::Adopt(make());
    if constexpr (std::is_same_v<T, MutexObject>)
        object->processLockFd_ = processFd;
    {
        std::lock_guard lock(WaitMutex());
        // Another thread may have made the name meanwhile; its object wins.
        existing = FindNamedLocked<T>(key, wrongType, other);
        if (!existing && !wrongType) {
            object->name_ = key;
            Names()[key] = object.get();
        }
    }
    if (wrongType) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (existing) {
        std::swap(existing, object);
        processError = ERROR_ALREADY_EXISTS;
    }
    HANDLE handle = RegisterHandle(object.Detach());
    if (handle)
        ::SetLastError(processError);
    return handle;
}

template <class T>
HANDLE OpenNamed(LPCWSTR name)
{
    if (!name || !*name) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    KernelRef<T> existing;
    KernelRef<KernelObject> other;
    bool wrongType = false;
    {
        std::lock_guard lock(WaitMutex());
        existing = FindNamedLocked<T>(name, wrongType, other);
    }
    if (wrongType) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!existing) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return RegisterHandle(existing.Detach());
}

void FillPollResults(std::vector<pollfd>& target, const std::vector<pollfd>& polled)
{
    for (std::size_t i = 0; i < target.size(); ++i)
        target[i].revents = polled[i + 1].revents;
}

thread_local int t_nextSourceId = 1;

}  // namespace

void AbandonMutexesLocked(ThreadObject& self)
{
    std::vector<KernelObject*> owned;
    owned.swap(self.ownedMutexes);
    for (KernelObject* object : owned)
        static_cast<MutexObject*>(object)->Abandon();
}

bool SleepLocked(std::unique_lock<std::mutex>& lock, ThreadObject& self, const Deadline& deadline,
                 std::vector<pollfd>* extra)
{
    if (deadline.Expired())
        return false;
    int wakeFd = self.WakeFd();
    std::vector<pollfd> fds;
    fds.reserve(1 + (extra ? extra->size() : 0));
    fds.push_back({wakeFd, POLLIN, 0});
    if (extra)
        for (const pollfd& p : *extra)
            fds.push_back({p.fd, p.events, 0});

    timespec timeout{};
    timespec* timeoutPtr = nullptr;
    auto remaining = deadline.At() - Deadline::Clock::now();
    if (wakeFd < 0) {
        // Without a wake descriptor (descriptors exhausted) look again in
        // short steps.
        remaining = std::min<Deadline::Clock::duration>(remaining, std::chrono::milliseconds(5));
    }
    if (!deadline.Infinite() || wakeFd < 0) {
        if (remaining < Deadline::Clock::duration::zero())
            remaining = Deadline::Clock::duration::zero();
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
        timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
        timeout.tv_nsec = static_cast<long>(ns % 1000000000);
        timeoutPtr = &timeout;
    }

    self.sleeping = true;
    lock.unlock();
    int rc = ppoll(fds.data(), fds.size(), timeoutPtr, nullptr);
    lock.lock();
    self.sleeping = false;
    if (wakeFd >= 0 && fds[0].revents) {
        std::uint64_t count;
        ssize_t got = read(wakeFd, &count, sizeof count);
        (void)got;
    }
    if (extra) {
        if (rc > 0)
            FillPollResults(*extra, fds);
        else
            for (pollfd& p : *extra)
                p.revents = 0;
    }
    return !deadline.Expired();
}

bool RunApcs(ThreadObject& self)
{
    bool ran = false;
    for (;;) {
        std::function<void()> apc;
        {
            std::lock_guard lock(WaitMutex());
            if (self.apcs.empty())
                break;
            apc = std::move(self.apcs.front());
            self.apcs.pop_front();
        }
        apc();
        ran = true;
    }
    return ran;
}

DWORD WaitFor(const std::vector<KernelRef<KernelObject>>& objects, bool waitAll, DWORD milliseconds, bool alertable,
              DWORD queueMask, DWORD queueFlags)
{
    ThreadObject& self = CurrentThread();
    const DWORD id = self.id;
    const DWORD count = static_cast<DWORD>(objects.size());
    const Deadline deadline(milliseconds);
    Waiter waiter{&self, &objects, waitAll, nullptr};
    std::vector<pollfd> extra;
    std::vector<int> readySources;
    bool attached = false;

    std::unique_lock lock(WaitMutex());
    auto detach = [&] {
        if (attached)
            for (const auto& object : objects)
                Waiter::Detach(*object, &waiter);
        attached = false;
    };
    for (;;) {
        if (waiter.pulsed) {
            detach();
            auto it = std::find_if(objects.begin(), objects.end(),
                                   [&](const auto& o) { return o.get() == waiter.pulsed; });
            return WAIT_OBJECT_0 + static_cast<DWORD>(it - objects.begin());
        }
        bool queueInput =
            queueMask && QueueHasInputLocked(self, queueMask, (queueFlags & MWMO_INPUTAVAILABLE) != 0);
        if (!waitAll) {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignalled(id)) {
                    detach();
                    bool abandoned = objects[i]->Consume(id);
                    return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
                }
            }
            if (queueInput) {
                detach();
                return WAIT_OBJECT_0 + count;
            }
        } else if (count > 0) {
            bool all = std::all_of(objects.begin(), objects.end(), [&](const auto& o) { return o->IsSignalled(id); });
            if (all && (!queueMask || queueInput)) {
                detach();
                DWORD firstAbandoned = count;
                for (DWORD i = 0; i < count; ++i)
                    if (objects[i]->Consume(id) && firstAbandoned == count)
                        firstAbandoned = i;
                return firstAbandoned < count ? WAIT_ABANDONED_0 + firstAbandoned : WAIT_OBJECT_0;
            }
        }
        if (alertable && !self.apcs.empty()) {
            detach();
            lock.unlock();
            RunApcs(self);
            return WAIT_IO_COMPLETION;
        }
        if (deadline.Expired()) {
            detach();
            return WAIT_TIMEOUT;
        }
        if (!attached) {
            for (const auto& object : objects)
                Waiter::Attach(*object, &waiter);
            attached = true;
        }

        extra.clear();
        for (const auto& object : objects) {
            short events = 0;
            int fd = object->PollDescriptor(events);
            if (fd >= 0)
                extra.push_back({fd, events, 0});
        }
        const std::size_t firstSource = extra.size();
        if (alertable)
            for (const AlertableSource& source : self.alertableSources)
                extra.push_back({source.fd, source.events, 0});
        Deadline sleepUntil = deadline;
        if (queueMask & QS_TIMER) {
            auto due = NextTimerDueLocked(self);
            if (due != Deadline::Clock::time_point::max())
                sleepUntil = deadline.Earlier(due);
        }
        if (queueMask)
            self.inMessageWait = true;
        SleepLocked(lock, self, sleepUntil, &extra);
        self.inMessageWait = false;

        if (!alertable)
            continue;
        readySources.clear();
        for (std::size_t i = firstSource; i < extra.size(); ++i)
            if (extra[i].revents && i - firstSource < self.alertableSources.size())
                readySources.push_back(static_cast<int>(i - firstSource));
        if (readySources.empty())
            continue;
        // Completions of ready sources run on this thread like APCs.
        std::vector<std::pair<std::function<bool(short)>, short>> calls;
        for (int index : readySources)
            calls.emplace_back(self.alertableSources[index].onReady, extra[firstSource + index].revents);
        lock.unlock();
        bool completed = false;
        for (auto& [call, revents] : calls)
            completed = call(revents) || completed;
        completed = RunApcs(self) || completed;
        lock.lock();
        if (completed) {
            detach();
            return WAIT_IO_COMPLETION;
        }
    }
}

}  // namespace platform::detail

using platform::KernelObject;
using platform::KernelRef;
using platform::detail::EventObject;
using platform::detail::MutexObject;
using platform::detail::SemaphoreObject;
using platform::detail::WaitMutex;

// --- events, semaphores, mutexes ---

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    return platform::detail::CreateNamed<EventObject>(
        name, [&] { return new EventObject(manualReset != FALSE, initialState != FALSE); });
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) { return platform::detail::OpenNamed<EventObject>(name); }

BOOL SetEvent(HANDLE event)
{
    KernelRef<EventObject> object = platform::ReferenceHandle<EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard lock(WaitMutex());
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    KernelRef<EventObject> object = platform::ReferenceHandle<EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard lock(WaitMutex());
    object->Reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE event)
{
    KernelRef<EventObject> object = platform::ReferenceHandle<EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard lock(WaitMutex());
    object->Pulse();
    return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::detail::CreateNamed<SemaphoreObject>(
        name, [&] { return new SemaphoreObject(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    KernelRef<SemaphoreObject> object = platform::ReferenceHandle<SemaphoreObject>(semaphore);
    if (!object)
        return FALSE;
    if (releaseCount <= 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(WaitMutex());
    if (!object->Post(releaseCount, previousCount)) {
        ::SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name)
{
    HANDLE handle = platform::detail::CreateNamed<MutexObject>(name, [] { return new MutexObject; });
    // Windows takes ownership only of a mutex the call created.
    if (handle && initialOwner && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        KernelRef<MutexObject> object = platform::ReferenceHandle<MutexObject>(handle);
        DWORD self = ::GetCurrentThreadId();
        std::lock_guard lock(WaitMutex());
        if (object->IsSignalled(self))
            object->Consume(self);
    }
    return handle;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) { return platform::detail::OpenNamed<MutexObject>(name); }

BOOL ReleaseMutex(HANDLE mutex)
{
    KernelRef<MutexObject> object = platform::ReferenceHandle<MutexObject>(mutex);
    if (!object)
        return FALSE;
    DWORD self = ::GetCurrentThreadId();
    std::lock_guard lock(WaitMutex());
    if (!object->Unlock(self)) {
        ::SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

// --- waits ---

namespace {

// Resolves wait handles; false (last error set) for a bad count, handle or
// duplicate in a wait-all.
bool ResolveWaitHandles(DWORD count, const HANDLE* handles, bool waitAll, DWORD maximum,
                        std::vector<KernelRef<KernelObject>>& objects)
{
    if (count > maximum || (count > 0 && !handles)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        KernelRef<KernelObject> object = platform::ReferenceObject(handles[i]);
        if (!object || !object->IsWaitable()) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        if (waitAll && std::any_of(objects.begin(), objects.end(),
                                   [&](const auto& o) { return o.get() == object.get(); })) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        objects.push_back(std::move(object));
    }
    return true;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) { return WaitForSingleObjectEx(handle, milliseconds, FALSE); }

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable)
{
    return WaitForMultipleObjectsEx(1, &handle, FALSE, milliseconds, alertable);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    return WaitForMultipleObjectsEx(count, handles, waitAll, milliseconds, FALSE);
}

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, BOOL alertable)
{
    if (count == 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<KernelRef<KernelObject>> objects;
    if (!ResolveWaitHandles(count, handles, waitAll != FALSE, MAXIMUM_WAIT_OBJECTS, objects))
        return WAIT_FAILED;
    return platform::detail::WaitFor(objects, waitAll != FALSE, milliseconds, alertable != FALSE, 0, 0);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask)
{
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags)
{
    std::vector<KernelRef<KernelObject>> objects;
    bool waitAll = (flags & MWMO_WAITALL) != 0;
    if (!ResolveWaitHandles(count, handles, waitAll, MAXIMUM_WAIT_OBJECTS - 1, objects))
        return WAIT_FAILED;
    // The queue is always watched for something, as on Windows.
    DWORD mask = wakeMask & QS_ALLINPUT;
    if (!mask)
        mask = QS_SENDMESSAGE;
    return platform::detail::WaitFor(objects, waitAll && count > 0, milliseconds, (flags & MWMO_ALERTABLE) != 0,
                                     mask, flags);
}

DWORD SignalObjectAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds, BOOL alertable)
{
    KernelRef<KernelObject> object = platform::ReferenceObject(toSignal);
    if (!object)
        return WAIT_FAILED;
    BOOL signalled;
    if (dynamic_cast<EventObject*>(object.get()))
        signalled = SetEvent(toSignal);
    else if (dynamic_cast<SemaphoreObject*>(object.get()))
        signalled = ReleaseSemaphore(toSignal, 1, nullptr);
    else if (dynamic_cast<MutexObject*>(object.get()))
        signalled = ReleaseMutex(toSignal);
    else {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (!signalled)
        return WAIT_FAILED;
    return WaitForSingleObjectEx(toWaitOn, milliseconds, alertable);
}

// --- APCs and sleeping ---

DWORD QueueUserAPC(PAPCFUNC function, HANDLE thread, ULONG_PTR data)
{
    KernelRef<platform::detail::ThreadObject> object =
        platform::ReferenceHandle<platform::detail::ThreadObject>(thread);
    if (!object)
        return 0;
    if (!function) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(WaitMutex());
    if (object->exited) {
        ::SetLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    object->apcs.emplace_back([function, data] { function(data); });
    object->WakeLocked();
    return 1;
}

DWORD SleepEx(DWORD milliseconds, BOOL alertable)
{
    if (!alertable) {
        Sleep(milliseconds);
        return 0;
    }
    DWORD result = platform::detail::WaitFor({}, false, milliseconds, true, 0, 0);
    return result == WAIT_IO_COMPLETION ? WAIT_IO_COMPLETION : 0;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

namespace platform {

bool QueueApc(DWORD threadId, std::function<void()> function)
{
    if (!function) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::lock_guard lock(WaitMutex());
    detail::ThreadObject* thread = detail::FindThreadLocked(threadId);
    if (!thread) {
        ::SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    thread->apcs.push_back(std::move(function));
    thread->WakeLocked();
    return true;
}

int AddAlertableSource(int fd, short events, std::function<bool(short)> onReady)
{
    if (fd < 0 || !onReady) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    detail::ThreadObject& self = detail::CurrentThread();
    int id = detail::t_nextSourceId++;
    std::lock_guard lock(WaitMutex());
    self.alertableSources.push_back({id, fd, events, std::move(onReady)});
    return id;
}

void RemoveAlertableSource(int id)
{
    detail::ThreadObject& self = detail::CurrentThread();
    std::function<bool(short)> removed;
    std::lock_guard lock(WaitMutex());
    auto& sources = self.alertableSources;
    auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.id == id; });
    if (it != sources.end()) {
        removed = std::move(it->onReady);
        sources.erase(it);
    }
}

}  // namespace platform

// --- critical sections ---

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    section->initialized = true;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    InitializeCriticalSection(section);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (section->initialized) {
        pthread_mutex_destroy(&section->mutex);
        section->initialized = false;
    }
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return pthread_mutex_trylock(&section->mutex) == 0; }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }

// --- SRW locks ---

void InitializeSRWLock(PSRWLOCK lock) { *lock = SRWLOCK SRWLOCK_INIT; }
void AcquireSRWLockExclusive(PSRWLOCK lock) { pthread_rwlock_wrlock(&lock->lock); }
void AcquireSRWLockShared(PSRWLOCK lock) { pthread_rwlock_rdlock(&lock->lock); }
void ReleaseSRWLockExclusive(PSRWLOCK lock) { pthread_rwlock_unlock(&lock->lock); }
void ReleaseSRWLockShared(PSRWLOCK lock) { pthread_rwlock_unlock(&lock->lock); }
BOOLEAN TryAcquireSRWLockExclusive(PSRWLOCK lock) { return pthread_rwlock_trywrlock(&lock->lock) == 0; }
BOOLEAN TryAcquireSRWLockShared(PSRWLOCK lock) { return pthread_rwlock_tryrdlock(&lock->lock) == 0; }

// --- MFC classes ---

CSyncObject::CSyncObject(LPCWSTR) {}

CSyncObject::~CSyncObject()
{
    if (m_hObject)
        ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout)
{
    DWORD result = ::WaitForSingleObject(m_hObject, timeout);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCWSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name)
{
    m_hObject = ::CreateEventW(attributes, manualReset, initiallyOwn, name);
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
BOOL CEvent::Unlock() { return TRUE; }

CMutex::CMutex(BOOL initiallyOwn, LPCWSTR name, LPSECURITY_ATTRIBUTES attributes) : CSyncObject(name)
{
    m_hObject = ::CreateMutexW(attributes, initiallyOwn, name);
}

BOOL CMutex::Unlock() { return ::ReleaseMutex(m_hObject); }

CSemaphore::CSemaphore(LONG initialCount, LONG maxCount, LPCWSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name)
{
    m_hObject = ::CreateSemaphoreW(attributes, initialCount, maxCount, name);
}

BOOL CSemaphore::Unlock() { return Unlock(1, nullptr); }
BOOL CSemaphore::Unlock(LONG count, LPLONG previousCount) { return ::ReleaseSemaphore(m_hObject, count, previousCount); }

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) { ::InitializeCriticalSection(&m_sect); }
CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock()
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD timeout)
{
    if (timeout == INFINITE)
        return Lock();
    if (::TryEnterCriticalSection(&m_sect))
        return TRUE;
    if (timeout == 0)
        return FALSE;
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += timeout / 1000;
    until.tv_nsec += static_cast<long>(timeout % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    return pthread_mutex_clocklock(&m_sect.mutex, CLOCK_MONOTONIC, &until) == 0;
}

BOOL CCriticalSection::Unlock()
{
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock)
    : m_pObject(object), m_hObject(object ? object->m_hObject : nullptr)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (!m_pObject)
        return FALSE;
    if (m_bAcquired)
        return TRUE;
    m_bAcquired = m_pObject->Lock(timeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG count, LPLONG previousCount)
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(count, previousCount);
    return !m_bAcquired;
}

CMultiLock::CMultiLock(CSyncObject* objects[], DWORD count, BOOL initialLock)
    : m_ppObjectArray(objects), m_dwCount(std::min(count, MAXIMUM_WAIT_OBJECTS))
{
    for (DWORD i = 0; i < m_dwCount; ++i) {
        m_hPreallocated[i] = objects[i] ? objects[i]->m_hObject : nullptr;
        m_bPreallocated[i] = FALSE;
    }
    if (initialLock)
        Lock();
}

CMultiLock::~CMultiLock() { Unlock(); }

DWORD CMultiLock::Lock(DWORD timeout, BOOL waitForAll, DWORD wakeMask)
{
    DWORD result = wakeMask ? ::MsgWaitForMultipleObjects(m_dwCount, m_hPreallocated, waitForAll, timeout, wakeMask)
                            : ::WaitForMultipleObjects(m_dwCount, m_hPreallocated, waitForAll, timeout);
    DWORD index = m_dwCount;
    if (result < WAIT_OBJECT_0 + m_dwCount)
        index = result - WAIT_OBJECT_0;
    else if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + m_dwCount)
        index = result - WAIT_ABANDONED_0;
    if (index < m_dwCount) {
        if (waitForAll)
            std::fill(m_bPreallocated, m_bPreallocated + m_dwCount, TRUE);
        else
            m_bPreallocated[index] = TRUE;
    }
    return result;
}

BOOL CMultiLock::Unlock()
{
    for (DWORD i = 0; i < m_dwCount; ++i)
        if (m_bPreallocated[i])
            m_bPreallocated[i] = !m_ppObjectArray[i]->Unlock();
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG count, LPLONG previousCount)
{
    BOOL result = TRUE;
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_bPreallocated[i]) {
            BOOL released = m_ppObjectArray[i]->Unlock(count, previousCount);
            result = result && released;
            m_bPreallocated[i] = !released;
        }
    }
    return result;
}

BOOL CMultiLock::IsLocked(DWORD index) { return index < m_dwCount && m_bPreallocated[index]; }
