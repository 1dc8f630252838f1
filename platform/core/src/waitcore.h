#pragma once
// Internals shared by the wait, thread and message-queue stand-ins: the wait
// lock, the per-thread state and the blocking primitive every wait uses.
#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/msgqueue.h"
#include "platform/thread.h"

namespace platform::detail {

// The one lock behind WaitStateLock; never destroyed, so threads still
// running at process exit keep a valid lock.
std::mutex& WaitMutex();

class ThreadObject;

// One thread blocked in a wait, entered in the waiter list of every object it
// waits on (under the wait lock).
struct Waiter {
    ThreadObject* thread;
    const std::vector<KernelRef<KernelObject>>* objects = nullptr;
    bool waitAll = false;
    // Set by PulseEvent: the wait is satisfied by this object.
    KernelObject* pulsed = nullptr;
    static const std::vector<Waiter*>& List(KernelObject& object) { return object.waiters_; }
    static void Attach(KernelObject& object, Waiter* waiter) { object.waiters_.push_back(waiter); }
    static void Detach(KernelObject& object, Waiter* waiter);
    static void WakeAll(KernelObject& object);
};

// A point in CLOCK_MONOTONIC time a wait gives up at.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;
    explicit Deadline(DWORD milliseconds)
        : infinite_(milliseconds == INFINITE),
          at_(infinite_ ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(milliseconds))
    {
    }
    explicit Deadline(Clock::time_point at) : infinite_(false), at_(at) {}
    static Deadline Never() { return Deadline(INFINITE); }
    bool Infinite() const { return infinite_; }
    Clock::time_point At() const { return at_; }
    bool Expired() const { return !infinite_ && Clock::now() >= at_; }
    Deadline Earlier(Clock::time_point other) const
    {
        if (infinite_ || other < at_)
            return Deadline(other);
        return *this;
    }

private:
    bool infinite_;
    Clock::time_point at_;
};

// A message sent from one thread to a window of another; shared by both.
struct SentMessage {
    MSG msg{};
    KernelRef<ThreadObject> sender;
    LRESULT result = 0;
    bool done = false;       // the receiver has answered (or failed)
    bool failed = false;     // the receiver went away before answering
    bool abandoned = false;  // the sender stopped waiting (time-out)
};

struct WindowTimer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    std::chrono::steady_clock::time_point due;
};

// A descriptor polled during alertable waits of one thread (sockets on epoll).
struct AlertableSource {
    int id;
    int fd;
    short events;
    std::function<bool(short)> onReady;
};

class ThreadObject final : public KernelObject {
public:
    explicit ThreadObject(DWORD threadId);
    ~ThreadObject() override;

    bool IsWaitable() const noexcept override { return true; }
    bool IsSignalled(DWORD) const override { return exited; }

    // With the wait lock held: wakes the thread if it sleeps in a wait.
    void WakeLocked();
    // The thread's own wake descriptor, made on first use (-1 when no
    // descriptor could be made; waits then poll in short steps).
    int WakeFd();

    const DWORD id;
    pid_t kernelTid = 0;  // set by the thread itself when it starts

    // --- guarded by the wait lock ---
    bool exited = false;
    DWORD exitCode = 259;  // STILL_ACTIVE
    bool sleeping = false;
    DWORD suspendCount = 0;
    std::deque<std::function<void()>> apcs;
    std::vector<AlertableSource> alertableSources;
    std::vector<KernelObject*> ownedMutexes;  // each removes itself when released or destroyed

    // Message queue.
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sentIn;
    std::vector<WindowTimer> timers;
    DWORD changedBits = 0;  // QS_* kinds that arrived since the queue was last looked at
    bool quitPending = false;
    int quitCode = 0;
    bool inMessageWait = false;
    std::chrono::steady_clock::time_point lastQueueCheck = std::chrono::steady_clock::now();
    void (*wakeHook)(void*) = nullptr;
    void* wakeHookContext = nullptr;

    // Priority as recorded by SetThreadPriority.
    int priority = 0;
    bool background = false;

    // Taken when the object is made, for a thread the kernel has not started
    // yet; and the times the thread had when it ended (FILETIME units), kept
    // for GetThreadTimes once its /proc entry is gone.
    ULONGLONG createdAt = 0;
    bool timesKept = false;
    ULONGLONG keptCreation = 0;
    ULONGLONG keptExit = 0;
    ULONGLONG keptKernel = 0;
    ULONGLONG keptUser = 0;

private:
    friend void CloseWakeFdLocked(ThreadObject&);
    int wakeFd_ = -1;
};

void CloseWakeFdLocked(ThreadObject& self);

// Thread exit, on the exiting thread without the wait lock: records its times
// for GetThreadTimes (threadtimes.cpp).
void KeepThreadTimes(ThreadObject& self);

// The calling thread's object, made (and entered in the thread table) on
// first use. Never null while the thread runs.
ThreadObject& CurrentThread();
// A live thread by id, or empty. Takes the wait lock itself.
KernelRef<ThreadObject> FindThread(DWORD threadId);
// As FindThread, with the wait lock already held.
ThreadObject* FindThreadLocked(DWORD threadId);

// Releases `lock`, sleeps until the thread is woken, one of `extra` is ready
// or the deadline passes, and takes the lock again. Returns false when the
// deadline passed.
bool SleepLocked(std::unique_lock<std::mutex>& lock, ThreadObject& self, const Deadline& deadline,
                 std::vector<pollfd>* extra = nullptr);

// Runs the thread's queued APCs and ready alertable sources, oldest first,
// until none is left; the wait lock must not be held. Returns whether anything
// ran.
bool RunApcs(ThreadObject& self);

// The general wait behind every Wait*/MsgWait*/SleepEx call. `objects` may be
// empty. `queueMask` non-zero makes input in the thread's message queue a
// reason to return (WAIT_OBJECT_0 + objects.size()).
DWORD WaitFor(const std::vector<KernelRef<KernelObject>>& objects, bool waitAll, DWORD milliseconds,
              bool alertable, DWORD queueMask, DWORD queueFlags);

// --- message queue, called by the wait with the lock held ---
bool QueueHasInputLocked(ThreadObject& self, DWORD mask, bool inputAvailable);
// The earliest due window timer of the thread, or time_point::max().
std::chrono::steady_clock::time_point NextTimerDueLocked(const ThreadObject& self);

// Thread exit: the thread's windows, timers, posted and pending sent messages
// go away. Called on the exiting thread after it is marked as exited, without
// the wait lock.
void ReleaseThreadMessages(ThreadObject& self);
// Thread exit: owned mutexes become abandoned (wait lock held).
void AbandonMutexesLocked(ThreadObject& self);

}  // namespace platform::detail
