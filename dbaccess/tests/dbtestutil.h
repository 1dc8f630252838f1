#pragma once
// Helpers of the operation tests: the manager's processor started once per
// test process, a command target on a processor of its own that records the
// notifications it receives, and a bounded wait for other threads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "dbaccess/manager/dbmanager.h"

namespace qortest {

// Starts the manager's processor (thread pool and timer) when it is not up.
void EnsureDBManagerStarted();

template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Notice
{
    UINT id;
    boost::intrusive_ptr<CGenericData> data;
    DWORD thread;
};

class NoticeTarget : public CCommandTarget
{
public:
    NoticeTarget();
    ~NoticeTarget() override;
    void Stop();
    // Waits until `count` notices arrived; the notices so far.
    std::vector<Notice> WaitCount(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(60));
    DWORD ProcessorThread() const { return m_processor->GetThreadID(); }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

private:
    boost::intrusive_ptr<CCommandProcessor> m_processor;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<Notice> m_notices;
};

}  // namespace qortest
