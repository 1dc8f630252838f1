#pragma once
// The memory-usage monitor: samples the process's own memory counters when
// its owner asks (RefreshMemoryUsage), warns when they jump, fall sharply,
// pass a total limit or keep growing over a window of samples, and hands the
// last two cases to a notification hook.
//
// The counters come from /proc/self/status and /proc/self/stat:
//   working set            VmRSS        peak working set   VmHWM
//   pagefile (commit)      RssAnon + VmSwap: the private memory the process
//                          holds, in RAM or swapped out
//   peak pagefile          the largest pagefile figure read in this process
//   private usage          the same figure as pagefile
//   page faults            minor + major faults
//   paged / non-paged pool quotas: no such thing here, always 0
#include <cstdint>
#include <deque>
#include <mutex>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qortime.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The extended process memory counters: byte counts when read, MB inside a
// CProcessMemoryUsage.
struct PROCESS_MEMORY_COUNTERS_EX {
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize;
    SIZE_T WorkingSetSize;
    SIZE_T QuotaPeakPagedPoolUsage;
    SIZE_T QuotaPagedPoolUsage;
    SIZE_T QuotaPeakNonPagedPoolUsage;
    SIZE_T QuotaNonPagedPoolUsage;
    SIZE_T PagefileUsage;
    SIZE_T PeakPagefileUsage;
    SIZE_T PrivateUsage;
};

// The size the counters record has in the system's stored and logged form.
inline constexpr DWORD PROCESS_MEMORY_COUNTERS_EX_SIZE = 44;

inline constexpr wchar_t MEMORY_INCREASE_TEXT[] = L"MEMORY INCREASE: ";
inline constexpr wchar_t MEMORY_DECREASE_TEXT[] = L"MEMORY DECREASE: ";

// Reads the counters of this process in bytes; false (and a zeroed record)
// when they cannot be read.
bool ReadProcessMemoryCounters(PROCESS_MEMORY_COUNTERS_EX& counters);

// One sample: the counters in MB (bytes shifted right by 20) and its time.
class CProcessMemoryUsage
{
public:
    CProcessMemoryUsage();
    // Converts byte counters; the sample time is now. A pagefile figure of 0
    // takes the private usage instead.
    explicit CProcessMemoryUsage(const PROCESS_MEMORY_COUNTERS_EX& bytes);
    CProcessMemoryUsage(const CProcessMemoryUsage&) = default;
    CProcessMemoryUsage(CProcessMemoryUsage&&) = default;
    CProcessMemoryUsage& operator=(const CProcessMemoryUsage&) = default;
    CProcessMemoryUsage& operator=(CProcessMemoryUsage&&) = default;

    // A sample of this process now (all zeros, time set, when unreadable).
    static CProcessMemoryUsage GetProcessMemoryUsage();

    const PROCESS_MEMORY_COUNTERS_EX& GetPMCInMB() const { return m_pmc; }
    const CQorTime& GetSampleTime() const { return m_time; }

    // "Peak WorkingSet: %zuMB, Peak Pagefile: %zuMB, WorkingSet: %zuMB, PageFile: %zuMB"
    CString FormatMemoryUsage() const;
    // "MEMORY INCREASE: " or "MEMORY DECREASE: ", then each figure of
    // `earlier` before the arrow and of this sample after it.
    CString FormatMemoryDifference(const CProcessMemoryUsage& earlier, bool increase) const;

private:
    PROCESS_MEMORY_COUNTERS_EX m_pmc;
    CQorTime m_time;
};

// The monitor's settings, stored in the ini section "MEMORY_USAGE".
class CMemoryUsageStatusSettings
{
public:
    CMemoryUsageStatusSettings() = default;

    // Reads every key with its default and clamps it (unsigned comparisons,
    // so a negative number ends at the upper bound).
    void LoadFromIni(const CString& iniPath);
    void SaveToIni(const CString& iniPath) const;

    DWORD m_dwSamplesToKeep = 120;                   // "SAMPLES_TO_KEEP", 10..500
    DWORD m_dwSamplesToAnalyse = 10;                 // "SAMPLES_TO_ANALYSE", 5..samples to keep
    DWORD m_dwConstantIncreaseMB = 5;                // "CONSTANT_INCREASE_MB", 1..100
    DWORD m_dwTotalMemoryMB = 600;                   // "TOTAL_MEMORY_MB", 500..1000
    DWORD m_dwMinimumMemoryMB = 500;                 // "MINIMUM_MEMORY_MB", 100..total - 1
    DWORD m_dwUnsentMemoryBeforeDropSocketMB = 200;  // "UNSENT_MEMORY_BEFORE_DROP_SOCKET", 50..300
    DWORD m_dwUnsentMessagesBeforeDropSocket = 100;  // "UNSENT_MESSAGES_BEFORE_DROP_SOCKET", 5..1000
};

class CMemoryUsageStatusBase
{
public:
    CMemoryUsageStatusBase();
    virtual ~CMemoryUsageStatusBase();
    CMemoryUsageStatusBase(const CMemoryUsageStatusBase&) = delete;
    CMemoryUsageStatusBase& operator=(const CMemoryUsageStatusBase&) = delete;

    CMemoryUsageStatusSettings GetSettings() const;
    void SetSettings(const CMemoryUsageStatusSettings& settings);
    // The newest sample, or a fresh one when there is none.
    CProcessMemoryUsage GetLastPMU() const;

    // Takes a sample and analyses it; nonzero when something was reported
    // (a jump up, the total limit passed, growth over the window). Warnings
    // go through `writer` at level 2; the hook is called under the monitor's
    // lock.
    int RefreshMemoryUsage(const CLogWriter& writer);

    // Diagnostics.
    std::size_t GetSampleCount() const;
    DWORD GetAnalysisStart() const;

    // Told the "TOTAL MEMORY INCREASE" and window growth texts, as logged.
    virtual void NotifyMemoryEvent(const CString& text) = 0;

protected:
    // Where samples come from: the process's counters (tests hand in theirs).
    virtual CProcessMemoryUsage TakeSample() const;

private:
    mutable std::recursive_mutex m_cs;
    CMemoryUsageStatusSettings m_settings;
    DWORD m_dwAnalysisStart = 0;
    std::deque<CProcessMemoryUsage> m_samples;
};
