#pragma once
// CThreadCPUUsage: a diagnostic processor that samples the processor time of
// every thread of the process once a second (its wait time-out), keeps a
// sliding window of percentages per thread and warns about a thread whose
// average over the window is above a threshold. Every five minutes it also
// logs how many threads it tracks and how many handles (open file
// descriptors) the process holds.
//
// Threads are the kernel's tasks of this process (/proc/self/task); their ids
// are the kernel thread ids that top and ps show. A thread's times come from
// its stat file, read through a descriptor of its own task folder, so a
// reused thread id is never mistaken for the thread that ended.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/duration.h"
#include "baselib/runtime/logwriter.h"

// One thread seen by the monitor. Percentages are kept in full: a reading
// over a short interval can exceed 100 (or 255) and is averaged as it is.
class CThreadInfo
{
public:
    explicit CThreadInfo(DWORD threadId);
    // Closes the thread's descriptor.
    ~CThreadInfo();
    CThreadInfo(const CThreadInfo&) = delete;
    CThreadInfo& operator=(const CThreadInfo&) = delete;

    // Opens the thread for reading its times: 0 or the system error.
    DWORD Open();
    // Takes one reading and, from the second one on, adds a percentage to
    // the window (limit: `samples` clamped to 10..255; the window holds at
    // most the limit plus one values). 0 or the system error.
    DWORD Update(BYTE samples, DWORD tickNow);
    // Evaluates the window against `threshold` and logs the warning when the
    // average is above it; true when it logged.
    bool LogCPUUsage(const CLogWriter& writer, BYTE threshold);

    DWORD m_dwThreadID;
    int m_hThread;                    // descriptor of /proc/self/task/<id>, -1 when not open
    FILETIME m_ftCreation;            // UTC, from the last successful reading
    std::uint64_t m_ullLastKernel;    // 100 ns units
    std::uint64_t m_ullLastUser;      // 100 ns units
    CDuration m_clock;                // high resolution, started with the record
    std::uint64_t m_ullLastElapsed;   // microseconds at the last reading; 0 before the first
    DWORD m_dwLastSeen;               // tick count of the last reading (or of the record's making)
    std::deque<DWORD> m_window;       // percentages, oldest first
    DWORD m_dwSamplesTaken;
    DWORD m_dwSamplesAtLastReport;
};

class CThreadCPUUsage : public CCommandProcessor
{
public:
    // Every line goes through `writer`, which the caller keeps alive.
    explicit CThreadCPUUsage(const CLogWriter& writer);
    ~CThreadCPUUsage() override;

    // True when either value changed.
    bool SetParameters(BYTE threshold, BYTE samples);
    BYTE GetThreshold() const { return m_threshold.load(); }
    BYTE GetSamples() const { return m_samples.load(); }

    // One monitoring cycle, at lowered priority: sample every thread (window
    // at least 10), drop records not seen for five minutes, log. Runs on the
    // processor's thread; the thread that runs it is never reported.
    void TimeoutProcessing() override;

    // The records, for diagnostics: read them only on the thread that runs
    // the cycles.
    std::size_t GetTrackedThreadCount() const { return m_threads.size(); }
    std::vector<DWORD> GetTrackedThreadIds() const;

    // The number of open descriptors of the process; false when they cannot
    // be counted (errno-based Win32 error in `error`).
    static bool GetProcessHandleCount(DWORD& count, DWORD& error);

protected:
    // 0 or the system error of the thread enumeration.
    DWORD UpdateCPUUsages(BYTE samples);
    // 0 or a system error.
    DWORD UpdateCPUUsage(DWORD threadId, BYTE samples);
    void RemoveExpired();
    void LogCPUUsage(BYTE threshold);

    // The millisecond tick count the records are aged with.
    virtual DWORD GetTickNow() const;

private:
    const CLogWriter* m_pWriter;
    std::unordered_map<DWORD, std::unique_ptr<CThreadInfo>> m_threads;
    std::atomic<BYTE> m_threshold;
    std::atomic<BYTE> m_samples;
    DWORD m_ownThreadId = 0;            // kernel id of the thread running the cycle
    bool m_countsLogged = false;
    DWORD m_lastCountsTick = 0;
};
