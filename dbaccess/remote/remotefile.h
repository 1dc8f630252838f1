#pragma once
// The reader of one monitored location: opens the oldest queued-SQL file of
// the location, reads unit after unit, skips the units already executed,
// sends the others to their databases, records each unit's result in the
// file, retries while the database is down or slow, tells the writers it is
// alive, and renames the file when it is done. Driven step by step by its
// listener, on the listener's processor thread only.
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/remote/remotestats.h"

// The reader's state of its file.
enum DBREMOTE_FILE_STATE : int {
    DBREMOTE_FILE_NORMAL = 0,
    DBREMOTE_FILE_EOF = 2,
    DBREMOTE_FILE_WAITING = 3,
    DBREMOTE_FILE_NEWER = 4,
    DBREMOTE_FILE_READ_ERROR = 5,
};

// The outcome of the last execution, as the reader records it.
enum DBREMOTE_DB_RESULT : DWORD {
    DBREMOTE_RESULT_NONE = 0,
    DBREMOTE_RESULT_SUCCESS = 1,
    DBREMOTE_RESULT_FAILED = 2,
    DBREMOTE_RESULT_DBDOWN = 3,
    DBREMOTE_RESULT_TIMEOUT = 4,
    DBREMOTE_RESULT_RESEND_DBDOWN = 5,
    DBREMOTE_RESULT_RESEND_TIMEOUT = 6,
    DBREMOTE_RESULT_NOT_WRITTEN = 7,
    // Failed for another reason than the database: resent a limited number
    // of times (the timeout tries), then recorded as failed.
    DBREMOTE_RESULT_OTHER_FAILURE = 8,
    DBREMOTE_RESULT_RESEND_OTHER = 9,
};

// The recorded outcome of an execution that failed with `error`.
DWORD QorClassifyDBRemoteError(const CQorError& error);

// What the listener does after a step.
enum DBREMOTE_STEP : int {
    DBREMOTE_STEP_EXECUTING = 0,
    DBREMOTE_STEP_NEXT_UNIT = 1,
    DBREMOTE_STEP_FILE_DONE = 2,
    DBREMOTE_STEP_WAIT = 3,
    DBREMOTE_STEP_WRITE_ERROR = 4,
    DBREMOTE_STEP_READ_ERROR = 5,
};

class CQorDBRemoteFile : public CLogWriter
{
public:
    CQorDBRemoteFile();
    ~CQorDBRemoteFile() override;
    CQorDBRemoteFile(const CQorDBRemoteFile&) = delete;
    CQorDBRemoteFile& operator=(const CQorDBRemoteFile&) = delete;

    bool OpenFile(const CString& folder, const CString& root);
    void CloseFile();
    int ProcessDBFile(CCommandTarget* target);
    bool SetLastDBResult(DWORD result);
    void SignalServerStatus();

    bool IsFileOpen() const { return m_spDBFile != nullptr; }
    CString GetCurrentFilePath() const;
    CString GetFileDisplay() const;
    // The last read met a complete unit that cannot be read (not a unit
    // still being written): waiting will not help.
    bool IsReadBroken() const { return m_readBroken; }

    int GetDBDownTries() const { return m_nDBDownTries; }
    void SetDBDownTries(int tries) { m_nDBDownTries = tries; }
    int GetTimeoutTries() const { return m_nTimeoutTries; }
    void SetTimeoutTries(int tries) { m_nTimeoutTries = tries; }
    DWORD GetQueryTimeout() const { return m_dwQueryTimeout; }
    void SetQueryTimeout(DWORD seconds) { m_dwQueryTimeout = seconds; }

    // The write sent last and not yet reported back, or null.
    const boost::intrusive_ptr<CQorDBWrite>& GetExecutingWrite() const { return m_executing; }
    void ForgetExecutingWrite() { m_executing.reset(); }

    const CDBLocationStatistics& GetLocationStatistics() const { return m_locationStats; }
    const CDBRemoteRuntimeStatistics& GetRuntimeStatistics() const { return m_runtimeStats; }
    const CDBRemoteFileStatisticsArray& GetHistoryStatistics() const { return m_history; }
    DWORD GetResultToWrite() const { return m_dwResultToWrite; }

protected:
    bool ProcessFileDBResult(CCommandTarget* target, int& result);
    int ExecuteCurrentUnit(CCommandTarget* target);
    bool WriteLastResult();
    CQorError ReadNextUnit();
    CQorError ExecuteQuery(CCommandTarget* target);

private:
    void Log(const wchar_t* function, DWORD level, const CString& text) const;
    void LogError(const wchar_t* function, DWORD level, const CString& text, const CQorError& error) const;
    CString ConnectionDisplay();
    // Queues the unexecuted units that follow `offset` in a file that is
    // given up into a new file of the series, so that they still run.
    void SalvageRemainingUnits(const CString& path, const CString& folder, const CString& root,
                               std::int64_t offset);
    // Moves `path` to `target`, logging the outcome.
    void MoveClosedFile(const CString& path, const CString& target, bool logTarget);

    boost::intrusive_ptr<CQorDBFile> m_spDBFile;
    boost::intrusive_ptr<CQorDBWrite> m_executing;
    CDBRemoteWriteUnit m_unit;
    DWORD m_dwResultToWrite = DBREMOTE_STATUS_SUCCEEDED;
    int m_nDBDownTries = 20;
    int m_nTimeoutTries = 5;
    DWORD m_dwQueryTimeout = 0;
    int m_nDBDownRetries = 0;
    int m_nTimeoutRetries = 0;
    int m_nOtherRetries = 0;
    bool m_readBroken = false;
    // Whether the next unit may have run already (the first after a start,
    // and any unit after an attempt whose end is not known for sure): it is
    // looked up in the database's record of executed units first.
    bool m_verifyBeforeRun = true;
    bool m_alreadyDone = false;
    CDBLocationStatistics m_locationStats;
    CDBRemoteFileStatisticsArray m_history;
    CDBRemoteRuntimeStatistics m_runtimeStats;
};
