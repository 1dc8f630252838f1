#pragma once
// CZunThreadsTimer: a process-wide registry of named threads that logs, on
// request, the kernel and user time of the process and of every registered
// thread, dropping threads whose handle no longer works.
#include <mutex>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CZunThreadTimesTracker : public virtual CReferenceCount
{
public:
    // The handle stays the caller's: the tracker never closes it. Made on the
    // tracked thread itself (as processors and the interface thread do), the
    // tracker can read that thread's times.
    CZunThreadTimesTracker(HANDLE thread, DWORD threadId, const wchar_t* name);
    CZunThreadTimesTracker(const CZunThreadTimesTracker& other);
    CZunThreadTimesTracker& operator=(const CZunThreadTimesTracker& other);
    ~CZunThreadTimesTracker() override;

    DWORD GetThreadID() const { return m_dwThreadID; }
    CString const& GetName() const { return m_strName; }
    // "Thread '<name>' (ThreadID <id>, handle 0x<handle>) has times: Kernel
    // <s>.<ms> s, User <s>.<ms> s, " or, when the times cannot be read, zeros
    // and the error text.
    CString GetThreadTimes() const;

private:
    HANDLE m_hThread;
    DWORD m_dwThreadID;
    CString m_strName;
    int m_kernelTid;  // 0 when the tracker was not made on its thread
};

class CZunThreadsTimer : public virtual CReferenceCount
{
public:
    static boost::intrusive_ptr<CZunThreadsTimer> GetInstance();

    // The registry takes a reference.
    void AddThreadTracker(CZunThreadTimesTracker* tracker);
    // Logs the process times, then one line per registered thread, all with
    // the function "CZunThreadsTimer::LogThreadTimes"; always 1.
    int LogThreadTimes(const CLogWriter& writer, DWORD level);

    // How many threads are registered (diagnostics).
    std::size_t GetTrackerCount() const;

    ~CZunThreadsTimer() override;

protected:
    CZunThreadsTimer();
    CString GetProcessTimes() const;

private:
    std::vector<boost::intrusive_ptr<CZunThreadTimesTracker>> m_trackers;

    static boost::intrusive_ptr<CZunThreadsTimer> m_pThis;
    static std::mutex m_CSThis;
};

// The texts of the report.
extern const wchar_t* const THREAD_TIMES_ERROR_TEXT;   // "Error getting ThreadTimes, ..."
extern const wchar_t* const PROCESS_TIMES_ERROR_TEXT;  // "Error getting ProcessTimes, ..."
