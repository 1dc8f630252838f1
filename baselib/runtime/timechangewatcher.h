#pragma once
// The system tells windows about a change of the clock or of the time zone
// with WM_TIMECHANGE; here a watcher thread stands for that announcement. It
// notices a wall clock that is set (a realtime timer cancelled on set) and a
// replaced zone file (/etc/localtime, watched through its folder), and posts
// WM_TIMECHANGE to its target, by default every top-level window. The window
// procedures answer it with On_WM_TIMECHANGE (declared in qortime.h).
#include <atomic>
#include <string>
#include <thread>

#include "baselib/runtime/logger.h"
#include "baselib/runtime/qortime.h"
#include "platform/msgqueue.h"

class CTimeChangeWatcher
{
public:
    // `zoneFile` is the file whose replacement or change means a new zone.
    explicit CTimeChangeWatcher(HWND target = HWND_BROADCAST, std::string zoneFile = "/etc/localtime");
    // Stops the watcher.
    ~CTimeChangeWatcher();

    CTimeChangeWatcher(const CTimeChangeWatcher&) = delete;
    CTimeChangeWatcher& operator=(const CTimeChangeWatcher&) = delete;

    // Starts the watcher thread; success when it already runs. Fails with the
    // system's error when neither source can be watched.
    CQorError Start();
    // Ends the thread and waits for it.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // How many WM_TIMECHANGE posts were made (diagnostics).
    DWORD GetPostCount() const { return m_posts.load(); }

private:
    void Run(int inotifyFd, int timerFd, int stopFd);
    void Post();

    HWND m_target;
    std::string m_zoneFile;
    std::thread m_thread;
    int m_stopFd = -1;
    std::atomic<DWORD> m_posts{0};
};
