#pragma once
// CQorLogTextFile: the sink that writes log lines as tab-separated UTF-8 text
// into one file per log name and local day, "<folder>/<name>_YYYY_MM_DD.log",
// or "<name>_YYYY_MM_DD_<pid>.log" when another process holds the dated file.
// Each open writes a banner; the first line of a new day switches to the new
// day's file; a background pass zips the files of earlier days and deletes
// files older than a number of days. Lines are written on the logging thread
// or handed to a writer thread of the sink's own (CLogTextFileAsync).
#include <atomic>
#include <cstdint>
#include <functional>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logfileasync.h"
#include "baselib/runtime/logger.h"
#include "baselib/runtime/qortime.h"
#include "platform/sync.h"

class CQorLogTextFile : public CLOGGER
{
public:
    // What one archiving pass works on: a copy, so that the pass touches no
    // field of the sink.
    struct ZipJob {
        CString pattern;      // "<folder>/<name>": files are pattern*.log
        CString currentPath;  // the open file, never touched
        int archive = 1;
        int keepDays = 60;
        DWORD delayMs = 0;
        // Seconds to add to the system clock for "now" (the sink's clock).
        std::int64_t clockShift = 0;
    };

    CQorLogTextFile(bool async, int failIfBusy, int forceFlush, bool compress);
    // Logs the close marker and closes the file.
    ~CQorLogTextFile() override;

    CQorError LogInit(CString const& name) override;
    CQorError LogInit(CString const& folder, CString const& name, int archive, int keepDays,
                      DWORD levelMask) override;
    CQorError Flush() override;
    BOOL IsInitLog() override;
    void SetForceFlush(BOOL force) override;
    void MakeSync(DWORD timeoutMs) override;
    CQorError MakeAsync() override;
    BOOL SetArchiveSettings(int archive, int keepDays) override;

    void Clear();
    BOOL IsStopped() const { return m_stopped.load() ? TRUE : FALSE; }
    // Lines are dropped from the stop marker until ResumeLog.
    void StopLog(CString const& reason);
    void ResumeLog(CString const& reason);
    // Queues one archiving pass; a delayed one starts 10 to 20 minutes later.
    void ZipOldLogs(BOOL delayed);
    void SetLogPath(CString const& folder);
    CString GetLogPath();
    // The file open now, or the last one tried.
    CString GetCurrentPath();

    // The sink's clock (the system clock when none is set): the day of the
    // open file, the day change, the banner's "Today is" and the age of files
    // in archiving passes follow it. Set it before logging starts.
    void SetClock(std::function<CQorTime()> clock);

    // Waits until no archiving pass of the process runs or waits to run;
    // FALSE when timeoutMs passed first.
    static BOOL WaitForArchivingIdle(DWORD timeoutMs);

protected:
    CQorError InternalInit(CString const& nameOrPath, bool dayChange);
    void WriteLogStart(bool dayChange);
    // One archiving pass over the job (a ZipJob made with new, freed here).
    // 0xFFFFFFFF for a null job. One pass at a time in the process: a pass
    // that finds another running ends at once.
    static DWORD ZipLogsProc(void* job);
    void LogInternal(CBasicLogLine&& line) override;

    CQorTime GetClockTime() const;

    // The archiving job as ZipOldLogs makes it (under the lock).
    ZipJob MakeZipJob(BOOL delayed);

private:
    CString DatedPath(CQorTime const& time) const;
    CString NumberedPath(CQorTime const& time) const;

    CCriticalSection m_lock;
    int m_archive = 1;
    int m_keepDays = 60;
    CString m_logName;
    int m_currentDay = 0;
    // The first second of the local day after the current one: before it no
    // line needs the calendar to know that the day is the same.
    std::int64_t m_nextDayStart = 0;
    boost::intrusive_ptr<CLogTextFileAsync> m_writer;
    CString m_logFolder;
    CString m_currentPath;
    BOOL m_forceFlush;
    int m_failIfBusy;
    bool m_compress;
    bool m_async;
    std::atomic<BOOL> m_stopped{FALSE};
    std::function<CQorTime()> m_clock;
    // A file that could not be opened at a day change is tried again, at most
    // this often (sink clock seconds), instead of leaving the log closed.
    static constexpr std::int64_t kReopenIntervalSeconds = 10;
    bool m_reopenPending = false;
    std::int64_t m_lastOpenAttempt = 0;
};

using CQorLogTextFilePtr = boost::intrusive_ptr<CQorLogTextFile>;
