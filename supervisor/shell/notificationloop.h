#pragma once
// The long poll of the server's notifications: one request at a time to
// "v1/notifications?QueryType=LongPoll" with the last ETag seen; each
// answer with notifications is handed to a callback (on the loop's thread).
// Failed polls wait 100 ms, doubling up to 5 s, so a refusing server is
// never polled in a tight loop; Stop returns within its bound.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CNotificationLoop
{
public:
    using Handler = std::function<void(const std::string& body)>;

    explicit CNotificationLoop(Handler handler);
    ~CNotificationLoop();

    void Start();
    // Asks the loop to end and waits at most `waitMs` for it.
    bool Stop(unsigned int waitMs);
    bool IsRunning() const { return m_running.load(); }
    std::string GetETag();
    // The wait before the next poll after `failures` failed polls in a row.
    static unsigned int BackoffMs(int failures);

private:
    void Run();
    bool WaitFor(unsigned int ms);

    Handler m_handler;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::string m_etag;
};
