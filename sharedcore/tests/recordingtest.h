#pragma once
// Helpers of the recording-storage tests: a storage path whose check waits
// until the test opens its gate (to hold a check while others arrive), and
// a wait for a condition without fixed sleeps.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "baselib/paths/qorpath.h"
#include "baselib/runtime/logger.h"
#include "netlink/tests/socket_test_util.h"
#include "baselib/runtime/qorerror.h"
#include "platform/archive.h"

namespace qortest {

// Polls `condition` until it holds or `limitMs` passes; true when it held.
inline bool WaitFor(const std::function<bool()>& condition, int limitMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// With RECORDING_TEST_LOG set, a sink that writes log lines to stderr (for
// looking into a failure; nothing is asserted on them), else null.
inline CLOGGER* StderrLogIfAsked() { return std::getenv("RECORDING_TEST_LOG") ? new socktest::StderrLog : nullptr; }

// A path (type Azure, so that it never meets a local folder) that reports
// the state the test sets and whose checks block while its gate is shut.
class GatedPath : public CQorPath
{
public:
    explicit GatedPath(const CString& name, bool open = true) : CQorPath(PT_AZURE), m_name(name), m_open(open) {}

    void Open()
    {
        {
            std::lock_guard guard(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void SetState(int readable, int writable, DWORD freeMB)
    {
        std::lock_guard guard(m_lock);
        m_info.m_readable = readable;
        m_info.m_writable = writable;
        m_info.m_availableMB = freeMB;
    }
    int Started() const
    {
        std::lock_guard guard(m_lock);
        return m_started;
    }
    int Finished() const
    {
        std::lock_guard guard(m_lock);
        return m_finished;
    }

    CQorError GetPathInfo(CPathInfo& info) const override
    {
        std::unique_lock guard(m_lock);
        ++m_started;
        m_changed.wait(guard, [this] { return m_open; });
        info = m_info;
        ++m_finished;
        return CQorErrorOKClass();
    }
    int IsPathAccesible(int, CQorError&) const override { return TRUE; }
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override
    {
        megabytes = m_info.m_availableMB;
        return CQorErrorOKClass();
    }
    CQorError OpenPathFile(std::shared_ptr<CQorFile>&, const CString&, UINT, const COpenFileParams&) const override
    {
        return CQorError(static_cast<DWORD>(5));
    }
    CQorError DeletePathFile(const CString&) const override { return CQorError(static_cast<DWORD>(2)); }
    CString Display() const override { return m_name; }
    int SamePath(const std::shared_ptr<CQorPath>& other) const override
    {
        const auto* gated = dynamic_cast<const GatedPath*>(other.get());
        return gated && gated->m_name == m_name;
    }

protected:
    CQorError SerializeQor(CArchive&) override { return CQorErrorOKClass(); }

private:
    CString m_name;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_open;
    CPathInfo m_info;
    mutable int m_started = 0;
    mutable int m_finished = 0;
};

}  // namespace qortest
