#include "platform/workpool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/lasterror.h"

namespace platform {
namespace {

constexpr unsigned kMaxThreads = 64;
constexpr std::size_t kMaxWaiting = 100000;
constexpr auto kIdleTimeout = std::chrono::seconds(30);

class WorkPool {
public:
    bool Submit(std::function<void()> work)
    {
        std::unique_lock lock(mutex_);
        if (items_.size() >= kMaxWaiting) {
            ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        items_.push_back(std::move(work));
        if (items_.size() > idle_ && threads_ < kMaxThreads) {
            try {
                std::thread(&WorkPool::Worker, this).detach();
                ++threads_;
            } catch (const std::system_error&) {
                if (threads_ == 0) {
                    items_.pop_back();
                    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                    return false;
                }
            }
        }
        ready_.notify_one();
        return true;
    }

private:
    void Worker()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            bool got = ready_.wait_for(lock, kIdleTimeout, [&] { return !items_.empty(); });
            --idle_;
            if (!got) {
                --threads_;
                return;
            }
            std::function<void()> work = std::move(items_.front());
            items_.pop_front();
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> items_;
    std::size_t idle_ = 0;
    unsigned threads_ = 0;
};

// Never destroyed: workers may still run while the process exits.
WorkPool& Pool()
{
    static auto* pool = new WorkPool;
    return *pool;
}

}  // namespace

bool QueueWorkItem(std::function<void()> work)
{
    if (!work) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return Pool().Submit(std::move(work));
}

}  // namespace platform

BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE function, PVOID context, ULONG)
{
    if (!function) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return platform::QueueWorkItem([function, context] { function(context); });
}
