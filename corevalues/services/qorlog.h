#pragma once
// CQorLog: the binary application log of a program. A log sink that writes
// every accepted line into one pair of files per local day in a log folder,
// "<folder>/<name> #YYYY_MM_DD.qorlog" with its ".qorndx" index (the format
// is CLogBinFileAsync's), or "<name> #YYYY_MM_DD_<pid>.qorlog" when another
// writer holds the day's files. The first line of a later day switches to
// that day's pair; every opening writes a block of start lines about the
// process (never its arguments, which may carry passwords).
//
// Old days: after LogInit, and 20 to 30 minutes after a day change, one pass
// on a background thread zips each data file of this log that was last
// written on an earlier date (with its index) into "<data file>.zip" and
// deletes both, and deletes files and zips older than daysToDelete days. A
// pass touches only files named exactly like this log's day files, never the
// open one, and never a file that a writer (of any process) still holds: each
// file is held by the pass itself before it is zipped or deleted.
#include <atomic>
#include <cstdint>
#include <functional>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logger.h"
#include "baselib/runtime/qortime.h"
#include "corevalues/services/logbinfileasync.h"
#include "platform/sync.h"

class CQorValueLogSettings;

class CQorLog : public CLOGGER
{
public:
    struct CSettings {
        CSettings();
        BOOL enable;
        BOOL async;
        CString folder;
        CString name;
        BOOL archive;
        int daysToDelete;
        DWORD levels;

        bool operator==(const CSettings& other) const;
        bool operator!=(const CSettings& other) const { return !(*this == other); }
        // FALSE for null; enable becomes 1, async stays as it was.
        BOOL Load(CQorValueLogSettings* value);
        // FALSE for null; enable and async are not saved.
        BOOL Save(CQorValueLogSettings* value) const;
    };

    // What one old-days pass works on: copies, so that the pass never touches
    // the log object.
    struct OldDaysJob {
        CString logPath;  // the open data file, never archived
        CString folder;
        CString name;
        int autoArchive = 0;
        int daysToDelete = 0;
        DWORD delayMs = 0;
        // Seconds to add to the system clock for "now" (the log's clock).
        std::int64_t clockShift = 0;
    };

    CQorLog(int async, int noPidFallback, int forceFlush, bool compress);
    // Writes the stop line and closes the files (stopping the writer thread).
    ~CQorLog() override;

    // Not supported: E_NOTIMPL.
    CQorError LogInit(CString const& path) override;
    // Opens today's files and starts an old-days pass.
    CQorError LogInit(CString const& folder, CString const& name, int autoArchive, int daysToDelete,
                      DWORD levels) override;
    CQorError LogInit(const CSettings& settings);
    // E_INVALIDARG when the value is null.
    CQorError LogInit(CQorValueLogSettings* value);
    // E_NOTIMPL (nothing changed) when folder or name differ from the open
    // ones, ignoring case: the caller then builds a new log.
    CQorError UpdateSettings(const CSettings& settings);
    CQorError UpdateSettings(CQorValueLogSettings* value);

    // Both files to disk; a write that failed since the last GetWriteError
    // is reported here too.
    CQorError Flush() override;
    BOOL IsInitLog() override;
    void SetForceFlush(BOOL force) override;
    void MakeSync(DWORD timeoutMs) override;
    CQorError MakeAsync() override;
    BOOL SetArchiveSettings(int autoArchive, int daysToDelete) override;

    // The open pair ("" before the first open).
    CString GetLogPath();
    CString GetIndexPath();
    // The first line write that failed since the last call (success when none).
    CQorError GetWriteError();
    // The file writer (for the log's readers and tests).
    CLogBinFileAsync* GetBinFile() const { return m_binFile.get(); }

    // The log's clock (the system clock when none is set): the day of the
    // open files, the day change, the "Today is" line and the age of files in
    // old-days passes follow it. Set it before logging starts.
    void SetClock(std::function<CQorTime()> clock);

    // Queues one old-days pass (nothing when neither archiving nor deleting
    // is asked for); a delayed one waits the day-change delay first.
    void StartOldDaysWork(bool delayed);
    // The delay of the pass after a day change, drawn from [minMs, maxMs];
    // 20 to 30 minutes unless changed. Process-wide.
    static void SetDayChangeDelay(DWORD minMs, DWORD maxMs);
    // One old-days pass; a pass that finds another running in the process
    // ends at once. Frees the job (made with new); 0xFFFFFFFF for null.
    static DWORD OldDaysWorkProc(void* job);
    // Waits until no old-days pass of the process runs or waits to run;
    // FALSE when timeoutMs passed first.
    static BOOL WaitForOldDaysIdle(DWORD timeoutMs);

    // The day-file names for a local date number (year*10000+month*100+day).
    static CString DayFilePath(CString const& folder, CString const& name, int date, CString const& ext);
    static CString PidFilePath(CString const& folder, CString const& name, int date, CString const& ext);

protected:
    void LogInternal(CBasicLogLine&& line) override;

private:
    CQorError OpenDayFiles(bool dayChange, CString const& folder, CString const& name, int autoArchive,
                           int daysToDelete, DWORD levels);
    void WriteLogStart(bool dayChange);
    CQorTime Now() const;
    OldDaysJob MakeJob(bool delayed);

    boost::intrusive_ptr<CLogBinFileAsync> m_binFile;
    int m_async;
    bool m_compress;
    int m_noPidFallback;
    int m_forceFlush;
    CString m_folder;
    CString m_name;
    CString m_logPath;
    CString m_ndxPath;
    int m_day = 0;
    // The first second of the local day after m_day, so that a line of the
    // same day needs no calendar.
    std::int64_t m_nextDayStart = 0;
    // Reopening after a failed open is tried at most this often (clock seconds).
    static constexpr std::int64_t kReopenIntervalSeconds = 10;
    std::int64_t m_lastOpenAttempt = 0;
    bool m_initialised = false;
    CCriticalSection m_lock;
    int m_autoArchive = 0;
    int m_daysToDelete = 0;
    std::function<CQorTime()> m_clock;
};

using CQorLogPtr = boost::intrusive_ptr<CQorLog>;
