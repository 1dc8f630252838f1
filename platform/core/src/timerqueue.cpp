#include "platform/timerqueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/lasterror.h"
#include "platform/sync.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct QueueState;

class TimerObject final : public KernelObject {
public:
    std::shared_ptr<QueueState> queue;
    WAITORTIMERCALLBACK callback = nullptr;
    PVOID parameter = nullptr;
    ULONG flags = 0;
    HANDLE handle = nullptr;

    // Guarded by the queue's mutex.
    Clock::time_point due;
    DWORD period = 0;
    bool armed = false;
    bool fired = false;    // a one-shot timer that has run
    bool deleted = false;
    int running = 0;               // callbacks in progress
    HANDLE completion = nullptr;  // event to set when the last callback after deletion ends
};

struct QueueState {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<KernelRef<TimerObject>> timers;
    bool stopping = false;
    bool started = false;
    bool detachOnStart = false;
    std::thread thread;
    std::thread::id threadId;
    int running = 0;               // callbacks in progress of all its timers
    HANDLE completion = nullptr;  // event to set when the deleted queue's last callback ends
};

class TimerQueueObject final : public KernelObject {
public:
    std::shared_ptr<QueueState> state = std::make_shared<QueueState>();
};

thread_local TimerObject* t_runningTimer = nullptr;

// Never destroyed: its thread runs until the process ends.
const std::shared_ptr<QueueState>& DefaultQueue()
{
    static auto* queue = [] {
        auto* state = new std::shared_ptr<QueueState>(std::make_shared<QueueState>());
        (*state)->detachOnStart = true;
        return state;
    }();
    return *queue;
}

void SignalAndClose(HANDLE event)
{
    if (event) {
        ::SetEvent(event);
        ::CloseHandle(event);
    }
}

void Invoke(TimerObject& timer)
{
    TimerObject* outer = std::exchange(t_runningTimer, &timer);
    timer.callback(timer.parameter, TRUE);
    t_runningTimer = outer;
}

// After a callback: count it out and signal completions that became due.
void Finish(QueueState& queue, TimerObject& timer, std::unique_lock<std::mutex>& lock)
{
    --timer.running;
    --queue.running;
    HANDLE timerDone = nullptr;
    HANDLE queueDone = nullptr;
    if (timer.deleted && timer.running == 0)
        timerDone = std::exchange(timer.completion, nullptr);
    if (queue.stopping && queue.running == 0)
        queueDone = std::exchange(queue.completion, nullptr);
    queue.changed.notify_all();
    if (timerDone || queueDone) {
        lock.unlock();
        SignalAndClose(timerDone);
        SignalAndClose(queueDone);
        lock.lock();
    }
}

void RunQueue(std::shared_ptr<QueueState> queue)
{
    std::unique_lock lock(queue->mutex);
    while (!queue->stopping) {
        TimerObject* next = nullptr;
        for (const auto& timer : queue->timers)
            if (timer->armed && (!next || timer->due < next->due))
                next = timer.get();
        if (!next) {
            queue->changed.wait(lock);
            continue;
        }
        auto now = Clock::now();
        if (next->due > now) {
            // A copy: the timer may be deleted while the thread sleeps.
            const Clock::time_point due = next->due;
            queue->changed.wait_until(lock, due);
            continue;
        }
        KernelRef<TimerObject> timer(next);
        if (timer->period && !(timer->flags & WT_EXECUTEONLYONCE)) {
            timer->due += std::chrono::milliseconds(timer->period);
            if (timer->due <= now)  // fell behind: skip the missed periods
                timer->due = now + std::chrono::milliseconds(timer->period);
        } else {
            timer->armed = false;
            timer->fired = true;
        }
        ++timer->running;
        ++queue->running;
        lock.unlock();
        bool ranHere = true;
        if (!(timer->flags & WT_EXECUTEINTIMERTHREAD)) {
            ranHere = !QueueWorkItem([queue, timer] {
                Invoke(*timer);
                std::unique_lock poolLock(queue->mutex);
                Finish(*queue, *timer, poolLock);
            });
        }
        if (ranHere)
            Invoke(*timer);  // on the timer thread, or when the pool refused
        lock.lock();
        if (ranHere)
            Finish(*queue, *timer, lock);
    }
}

// Starts the queue's thread on its first timer (queue mutex held).
bool EnsureThreadLocked(const std::shared_ptr<QueueState>& queue)
{
    if (queue->started)
        return true;
    try {
        queue->thread = std::thread(RunQueue, queue);
    } catch (const std::system_error&) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    queue->threadId = queue->thread.get_id();
    if (queue->detachOnStart)
        queue->thread.detach();
    queue->started = true;
    return true;
}

// The queue a handle names (NULL = the default queue); null with
// ERROR_INVALID_HANDLE.
std::shared_ptr<QueueState> ResolveQueue(HANDLE timerQueue)
{
    if (!timerQueue)
        return DefaultQueue();
    KernelRef<TimerQueueObject> object = ReferenceHandle<TimerQueueObject>(timerQueue);
    if (!object)
        return nullptr;
    return object->state;
}

// Copies an event handle so the event outlives the caller's handle; true for
// null and INVALID_HANDLE_VALUE, which need no copy.
bool KeepEvent(HANDLE completion, HANDLE& kept)
{
    kept = nullptr;
    if (!completion || completion == INVALID_HANDLE_VALUE)
        return true;
    return ::DuplicateHandle(::GetCurrentProcess(), completion, ::GetCurrentProcess(), &kept, 0, FALSE,
                             DUPLICATE_SAME_ACCESS) != FALSE;
}

}  // namespace
}  // namespace platform

using platform::KernelRef;
using platform::QueueState;
using platform::TimerObject;
using platform::TimerQueueObject;

HANDLE CreateTimerQueue() { return platform::RegisterHandle(new TimerQueueObject); }

BOOL DeleteTimerQueue(HANDLE timerQueue) { return DeleteTimerQueueEx(timerQueue, nullptr); }

BOOL DeleteTimerQueueEx(HANDLE timerQueue, HANDLE completionEvent)
{
    if (!timerQueue) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    KernelRef<TimerQueueObject> object = platform::ReferenceHandle<TimerQueueObject>(timerQueue);
    if (!object)
        return FALSE;
    HANDLE kept;
    if (!platform::KeepEvent(completionEvent, kept))
        return FALSE;
    std::shared_ptr<QueueState> queue = object->state;
    std::vector<KernelRef<TimerObject>> removed;
    std::thread thread;
    BOOL result = TRUE;
    bool onQueueThread = false;
    {
        std::unique_lock lock(queue->mutex);
        if (queue->stopping) {
            lock.unlock();
            platform::SignalAndClose(kept);
            ::SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        queue->stopping = true;
        for (auto& timer : queue->timers) {
            timer->deleted = true;
            timer->armed = false;
        }
        removed.swap(queue->timers);
        queue->changed.notify_all();
        onQueueThread = queue->started && queue->threadId == std::this_thread::get_id();
        int self = platform::t_runningTimer && platform::t_runningTimer->queue == queue ? 1 : 0;
        if (completionEvent == INVALID_HANDLE_VALUE) {
            queue->changed.wait(lock, [&] { return queue->running <= self; });
        } else if (queue->running > 0) {
            queue->completion = std::exchange(kept, nullptr);
            result = FALSE;
        }
        thread = std::move(queue->thread);
    }
    if (thread.joinable()) {
        if (onQueueThread || completionEvent != INVALID_HANDLE_VALUE)
            thread.detach();
        else
            thread.join();
    }
    for (auto& timer : removed)
        ::CloseHandle(timer->handle);
    ::CloseHandle(timerQueue);
    platform::SignalAndClose(kept);
    if (!result)
        ::SetLastError(ERROR_IO_PENDING);
    return result;
}

BOOL CreateTimerQueueTimer(PHANDLE newTimer, HANDLE timerQueue, WAITORTIMERCALLBACK callback, PVOID parameter,
                           DWORD dueTime, DWORD period, ULONG flags)
{
    if (!newTimer || !callback) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<QueueState> queue = platform::ResolveQueue(timerQueue);
    if (!queue)
        return FALSE;
    auto* timer = new TimerObject;
    timer->queue = queue;
    timer->callback = callback;
    timer->parameter = parameter;
    timer->flags = flags;
    KernelRef<TimerObject> ref(timer);
    HANDLE handle = platform::RegisterHandle(timer);
    if (!handle)
        return FALSE;
    timer->handle = handle;
    {
        std::lock_guard lock(queue->mutex);
        if (queue->stopping || !platform::EnsureThreadLocked(queue)) {
            if (queue->stopping)
                ::SetLastError(ERROR_INVALID_HANDLE);
            timer->deleted = true;
        } else {
            timer->due = platform::Clock::now() + std::chrono::milliseconds(dueTime);
            timer->period = period;
            timer->armed = true;
            queue->timers.push_back(ref);
            queue->changed.notify_all();
        }
    }
    if (timer->deleted) {
        DWORD error = ::GetLastError();
        ::CloseHandle(handle);
        ::SetLastError(error);
        return FALSE;
    }
    *newTimer = handle;
    return TRUE;
}

BOOL ChangeTimerQueueTimer(HANDLE timerQueue, HANDLE timer, ULONG dueTime, ULONG period)
{
    KernelRef<TimerObject> object = platform::ReferenceHandle<TimerObject>(timer);
    if (!object)
        return FALSE;
    std::shared_ptr<QueueState> queue = platform::ResolveQueue(timerQueue);
    if (!queue)
        return FALSE;
    if (object->queue != queue) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(queue->mutex);
    if (object->deleted) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if ((object->flags & WT_EXECUTEONLYONCE) || object->fired) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    object->due = platform::Clock::now() + std::chrono::milliseconds(dueTime);
    object->period = period;
    object->armed = true;
    queue->changed.notify_all();
    return TRUE;
}

BOOL DeleteTimerQueueTimer(HANDLE timerQueue, HANDLE timer, HANDLE completionEvent)
{
    KernelRef<TimerObject> object = platform::ReferenceHandle<TimerObject>(timer);
    if (!object)
        return FALSE;
    std::shared_ptr<QueueState> queue = platform::ResolveQueue(timerQueue);
    if (!queue)
        return FALSE;
    if (object->queue != queue) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE kept;
    if (!platform::KeepEvent(completionEvent, kept))
        return FALSE;
    BOOL result = TRUE;
    {
        std::unique_lock lock(queue->mutex);
        if (object->deleted) {
            lock.unlock();
            platform::SignalAndClose(kept);
            ::SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object->deleted = true;
        object->armed = false;
        auto& timers = queue->timers;
        auto it = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.get() == object.get(); });
        if (it != timers.end())
            timers.erase(it);
        queue->changed.notify_all();
        // A callback deleting its own timer does not wait for itself.
        int self = platform::t_runningTimer == object.get() ? 1 : 0;
        if (completionEvent == INVALID_HANDLE_VALUE) {
            queue->changed.wait(lock, [&] { return object->running <= self; });
        } else if (object->running > 0) {
            object->completion = std::exchange(kept, nullptr);
            result = FALSE;
        }
    }
    platform::SignalAndClose(kept);
    ::CloseHandle(timer);
    if (!result)
        ::SetLastError(ERROR_IO_PENDING);
    return result;
}
