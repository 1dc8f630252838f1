#pragma once
// Commands on a thread pool.
//
// CQorThreadPoolWorker is the worker of a pool whose requests are commands:
// each request is executed on one of the pool's threads and then loses the
// one reference that travelled with it. CQorThreadPool<Worker> is the pool:
// a fixed number of platform threads, each with its own worker object,
// taking requests first in, first out from one shared queue with alertable
// waits (so APCs queued to a pool thread run there too).
//
// Commands on a pool run concurrently, in no order relative to each other;
// they must not rely on the one-at-a-time order of command processors.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qorerror.h"
#include "platform/sync.h"
#include "platform/thread.h"

struct OVERLAPPED;

class CQorThreadPoolWorker
{
public:
    // What the pool carries per request. Whoever queues a command gives it
    // one extra reference first and takes it back only when queuing fails.
    using RequestType = CQorCommand*;

    CQorThreadPoolWorker() = default;
    CQorThreadPoolWorker(const CQorThreadPoolWorker&) {}
    CQorThreadPoolWorker& operator=(const CQorThreadPoolWorker&) { return *this; }
    virtual ~CQorThreadPoolWorker();

    // Once per pool thread before it takes requests; TRUE.
    virtual BOOL Initialize(void* workerParam);
    // Executes the command, ignores its result and releases the request's
    // reference (which deletes the command when nobody else holds it).
    virtual void Execute(CQorCommand* request, void* workerParam, OVERLAPPED* overlapped);
    // Once per pool thread when it ends; nothing to do.
    virtual void Terminate(void* workerParam);
};

template <class Worker>
class CQorThreadPool
{
public:
    using RequestType = typename Worker::RequestType;

    CQorThreadPool() = default;
    CQorThreadPool(const CQorThreadPool&) = delete;
    CQorThreadPool& operator=(const CQorThreadPool&) = delete;
    // Shuts the pool down (waiting up to the default time).
    ~CQorThreadPool() { Shutdown(); }

    // Starts the threads: `threads` > 0 is the count, a negative number that
    // many per processor, 0 two per processor. Every thread makes its worker
    // and calls Initialize before Initialize here returns; when one of them
    // refuses, the pool is shut down again and E_FAIL returned.
    CQorError Initialize(void* workerParam = nullptr, int threads = 0)
    {
        if (m_state)
            return CQorError(static_cast<DWORD>(1247));  // already initialised
        int count = threads;
        if (count <= 0) {
            const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
            count = (count == 0 ? 2 : -count) * processors;
        }
        auto state = std::make_shared<State>();
        state->workerParam = workerParam;
        state->semaphore = ::CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr);
        if (!state->semaphore)
            return CQorError(static_cast<DWORD>(::GetLastError()));
        m_state = state;
        for (int i = 0; i < count; ++i) {
            auto* parameter = new std::shared_ptr<State>(state);
            HANDLE thread = ::CreateThread(nullptr, 0, &CQorThreadPool::ThreadRoutine, parameter, 0, nullptr);
            if (!thread) {
                CQorError error(static_cast<DWORD>(::GetLastError()));
                delete parameter;
                Shutdown();
                return error.IsFailed() ? error : CQorError(static_cast<LONG>(E_FAIL));
            }
            m_threads.push_back(thread);
        }
        bool refused = false;
        {
            std::unique_lock lock(state->lock);
            state->initialised.wait(lock, [&] { return state->initDone == count; });
            refused = state->initFailed;
        }
        if (refused) {
            Shutdown();
            return CQorError(static_cast<LONG>(E_FAIL));
        }
        return CQorErrorOKClass();
    }

    // FALSE when the pool does not run (not initialised, shutting down).
    BOOL QueueRequest(RequestType request)
    {
        std::shared_ptr<State> state = m_state;
        if (!state)
            return FALSE;
        {
            std::lock_guard lock(state->lock);
            if (state->closing)
                return FALSE;
            state->queue.push_back(Item{false, request});
        }
        ::ReleaseSemaphore(state->semaphore, 1, nullptr);
        return TRUE;
    }

    // Requests queued before still run; later ones are refused. Returns
    // 0x800705B4 when the threads did not all end within `maxWait`: they are
    // not killed and finish on their own, with the queue they share.
    CQorError Shutdown(DWORD maxWait = 10000)
    {
        std::shared_ptr<State> state = std::move(m_state);
        std::vector<HANDLE> threads = std::move(m_threads);
        m_threads.clear();
        if (!state)
            return CQorErrorOKClass();
        {
            std::lock_guard lock(state->lock);
            state->closing = true;
            for (std::size_t i = 0; i < threads.size(); ++i)
                state->queue.push_back(Item{true, RequestType()});
        }
        ::ReleaseSemaphore(state->semaphore, static_cast<LONG>(threads.size()), nullptr);
        CQorError result = CQorErrorOKClass();
        for (std::size_t first = 0; first < threads.size(); first += MAXIMUM_WAIT_OBJECTS) {
            const DWORD n = static_cast<DWORD>(std::min<std::size_t>(MAXIMUM_WAIT_OBJECTS, threads.size() - first));
            const DWORD r = ::WaitForMultipleObjects(n, threads.data() + first, TRUE, maxWait);
            if (r == WAIT_TIMEOUT)
                result = CQorError(static_cast<DWORD>(ERROR_TIMEOUT));
            else if (r == WAIT_FAILED && result.IsSuccess())
                result = CQorError(static_cast<DWORD>(::GetLastError()));
        }
        for (HANDLE thread : threads)
            ::CloseHandle(thread);
        return result;
    }

    int GetSize() const { return static_cast<int>(m_threads.size()); }

private:
    struct Item {
        bool stop;
        RequestType request;
    };

    // Shared by the pool and its threads, so that threads a shutdown did not
    // wait for can finish after the pool object is gone.
    struct State {
        ~State()
        {
            if (semaphore)
                ::CloseHandle(semaphore);
        }
        std::mutex lock;
        std::condition_variable initialised;
        int initDone = 0;
        bool initFailed = false;
        bool closing = false;
        std::deque<Item> queue;
        HANDLE semaphore = nullptr;
        void* workerParam = nullptr;
    };

    static DWORD ThreadRoutine(LPVOID parameter)
    {
        std::shared_ptr<State> state = std::move(*static_cast<std::shared_ptr<State>*>(parameter));
        delete static_cast<std::shared_ptr<State>*>(parameter);
        Worker worker;
        const BOOL ok = worker.Initialize(state->workerParam);
        {
            std::lock_guard lock(state->lock);
            ++state->initDone;
            if (!ok)
                state->initFailed = true;
        }
        state->initialised.notify_all();
        // A worker that refused still serves its stop request, so that the
        // shutdown can count on every thread taking one.
        for (;;) {
            const DWORD r = ::WaitForSingleObjectEx(state->semaphore, INFINITE, TRUE);
            if (r == WAIT_IO_COMPLETION)
                continue;
            if (r != WAIT_OBJECT_0)
                break;
            Item item;
            {
                std::lock_guard lock(state->lock);
                if (state->queue.empty())
                    continue;
                item = state->queue.front();
                state->queue.pop_front();
            }
            if (item.stop)
                break;
            if (ok)
                worker.Execute(item.request, state->workerParam, nullptr);
        }
        if (ok)
            worker.Terminate(state->workerParam);
        return 0;
    }

    std::shared_ptr<State> m_state;
    std::vector<HANDLE> m_threads;
};

// Queues a command on a command pool with the reference that travels with
// it; FALSE (the reference taken back) when the pool refuses.
inline BOOL QueueQorCommand(CQorThreadPool<CQorThreadPoolWorker>& pool, const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command)
        return FALSE;
    CQorCommand* request = command.get();
    intrusive_ptr_add_ref(request);
    if (!pool.QueueRequest(request)) {
        intrusive_ptr_release(request);
        return FALSE;
    }
    return TRUE;
}
