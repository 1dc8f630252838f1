#pragma once
// Housekeeping passes (zipping and deleting old log days) on detached threads
// of their own. A pass that sees Stopping() ends at its next file, so the file
// it works on is finished, never cut off; Stop() waits for that.
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/wintypes.h"

class CBackgroundPasses
{
public:
    CBackgroundPasses() = default;
    ~CBackgroundPasses() { Stop(); }
    CBackgroundPasses(const CBackgroundPasses&) = delete;
    CBackgroundPasses& operator=(const CBackgroundPasses&) = delete;

    // Runs the pass on a new thread; false once stopping or when no thread
    // can be made (the pass has not run then).
    bool Start(std::function<void()> pass);
    // No new pass starts; waits for the running ones to end.
    void Stop();
    // Sleeps for the delay; false when stopping.
    bool Sleep(DWORD ms);
    bool Stopping();
    // Whether every pass has ended within the time.
    bool WaitIdle(DWORD ms);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_running = 0;
    bool m_stopping = false;
};

// Lowers the calling thread to background priority; for a pass's own thread,
// which ends with the pass, so nothing needs restoring.
void QorLowerThreadToBackgroundPriority();
