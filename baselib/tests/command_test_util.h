#pragma once
// Small helpers for the command, processor and timer tests: a payload that
// counts its destruction, a target that records what it handled, a gate that
// holds a command until the test opens it, and a bounded wait for conditions
// that other threads make true (the bound only keeps a fault from hanging the
// run; nothing is timed).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "platform/thread.h"

namespace qortest {

inline constexpr auto kHangGuard = std::chrono::seconds(30);

template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = kHangGuard)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct TrackedData : CGenericData {
    explicit TrackedData(std::atomic<int>* deaths, int value = 0) : m_deaths(deaths), m_value(value) {}
    ~TrackedData() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    std::atomic<int>* m_deaths;
    int m_value;
};

// Opens once; every waiter passes from then on.
class Gate
{
public:
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    bool Wait(std::chrono::milliseconds limit = kHangGuard)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, limit, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

struct HandledCommand {
    UINT id;
    CGenericData* data;
    CCommandTarget* commandTarget;  // what the command names
    DWORD thread;
    int value;  // TrackedData's value, or -1
};

class RecordingTarget : public CCommandTarget
{
public:
    using Handler = std::function<void(const boost::intrusive_ptr<CQorCommand>&)>;

    std::vector<HandledCommand> Handled() const
    {
        std::lock_guard lock(m_mutex);
        return m_handled;
    }
    std::size_t Count() const
    {
        std::lock_guard lock(m_mutex);
        return m_handled.size();
    }
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // Two handlers at once would mean two commands ran concurrently.
    bool SawOverlap() const { return m_overlap.load(); }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (m_inside.exchange(true))
            m_overlap = true;
        auto* tracked = dynamic_cast<TrackedData*>(command->GetCommandData());
        {
            std::lock_guard lock(m_mutex);
            m_handled.push_back(HandledCommand{command->GetCommandID(), command->GetCommandData(),
                                               command->GetCommandTarget(), ::GetCurrentThreadId(),
                                               tracked ? tracked->m_value : -1});
        }
        if (m_handler)
            m_handler(command);
        m_inside = false;
        return TRUE;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<HandledCommand> m_handled;
    Handler m_handler;
    std::atomic<bool> m_inside{false};
    std::atomic<bool> m_overlap{false};
};

}  // namespace qortest
