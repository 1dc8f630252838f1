#pragma once
// What the reader of one monitored location counts: since the location
// started, for the queued-SQL file open now, and for each file closed (the
// last 100). Written only on the location's processor thread; readers on
// other threads take copies through the listeners manager.
#include "baselib/runtime/qortime.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDBLocationStatistics
{
public:
    CDBLocationStatistics();

    CQorTime m_started;
    int m_nFilesClosed = 0;
    int m_nOpenAttempts = 0;
    int m_nFilesOpened = 0;
    int m_nPossibleCrashes = 0;
    int m_nDBDown = 0;
};

class CDBRemoteRuntimeStatistics
{
public:
    CDBRemoteRuntimeStatistics();
    // Started now, on `path`, every counter 0.
    void Reset(const CString& path);

    CQorTime m_started;
    CString m_strFilePath;
    int m_nFileState = 0;
    DWORD m_dwLastDBResult = 0;
    int m_nNbAttemptRead = 0;
    int m_nNbUnitsReadOK = 0;
    int m_nNbReadFail = 0;
    int m_nNbWriteFailed = 0;
    int m_nNbSkipped = 0;
    int m_nNbQueryRun = 0;
    int m_nNbQueryOK = 0;
    int m_nNbQueryErrors = 0;
    int m_nNbDBDown = 0;
};

// Which rename the close of a file attempted.
enum DBREMOTE_CLOSE_RESULT : int {
    DBREMOTE_CLOSE_NONE = 0,
    DBREMOTE_CLOSE_OK = 1,
    DBREMOTE_CLOSE_ERRORS = 2,
    DBREMOTE_CLOSE_CRASH = 3,
};

class CDBRemoteFileStatistics
{
public:
    CDBRemoteFileStatistics() = default;
    CDBRemoteFileStatistics(const CDBRemoteFileStatistics&) = default;
    CDBRemoteFileStatistics& operator=(const CDBRemoteFileStatistics&) = default;
    virtual ~CDBRemoteFileStatistics() = default;

    CString m_strFilePath;
    CString m_strNewPath;
    CQorTime m_started;
    CQorTime m_closed;
    int m_nCloseResult = DBREMOTE_CLOSE_NONE;
    int m_nUnitsRead = 0;
    int m_nQueriesRun = 0;
    int m_nQueryErrors = 0;
    int m_nDBDown = 0;
};

using CDBRemoteFileStatisticsArray = CArray<CDBRemoteFileStatistics, const CDBRemoteFileStatistics&>;

inline constexpr int DBREMOTE_HISTORY_MAX = 100;

// Turns the runtime record of a file being closed into a history entry
// (dropping the oldest beyond 100) and clears the record's file state, last
// result and start time; its counters stay until the next open.
void QorCloseRuntimeStatistics(CDBRemoteRuntimeStatistics& runtime, CDBRemoteFileStatisticsArray& history,
                               int closeResult, const CString& newPath);
