#include "baselib/runtime/backgroundpasses.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

bool CBackgroundPasses::Start(std::function<void()> pass)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_stopping)
        return false;
    try {
        std::thread([this, pass = std::move(pass)] {
            pass();
            std::lock_guard<std::mutex> done(m_lock);
            --m_running;
            m_changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    ++m_running;
    return true;
}

void CBackgroundPasses::Stop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_stopping = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_running == 0; });
}

bool CBackgroundPasses::Sleep(DWORD ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

bool CBackgroundPasses::Stopping()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stopping;
}

bool CBackgroundPasses::WaitIdle(DWORD ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_running == 0; });
}

void QorLowerThreadToBackgroundPriority()
{
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}
