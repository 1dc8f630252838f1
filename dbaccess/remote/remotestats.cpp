#include "dbaccess/remote/remotestats.h"

CDBLocationStatistics::CDBLocationStatistics() : m_started(CQorTime::GetCurrentTime()) {}

CDBRemoteRuntimeStatistics::CDBRemoteRuntimeStatistics()
{
    Reset(CString());
}

void CDBRemoteRuntimeStatistics::Reset(const CString& path)
{
    m_started = CQorTime::GetCurrentTime();
    m_strFilePath = path;
    m_nFileState = 0;
    m_dwLastDBResult = 0;
    m_nNbAttemptRead = 0;
    m_nNbUnitsReadOK = 0;
    m_nNbReadFail = 0;
    m_nNbWriteFailed = 0;
    m_nNbSkipped = 0;
    m_nNbQueryRun = 0;
    m_nNbQueryOK = 0;
    m_nNbQueryErrors = 0;
    m_nNbDBDown = 0;
}

void QorCloseRuntimeStatistics(CDBRemoteRuntimeStatistics& runtime, CDBRemoteFileStatisticsArray& history,
                               int closeResult, const CString& newPath)
{
    CDBRemoteFileStatistics entry;
    entry.m_strFilePath = runtime.m_strFilePath;
    if (closeResult == DBREMOTE_CLOSE_ERRORS || closeResult == DBREMOTE_CLOSE_CRASH)
        entry.m_strNewPath = newPath;
    entry.m_started = runtime.m_started;
    entry.m_closed = CQorTime::GetCurrentTime();
    entry.m_nCloseResult = closeResult;
    entry.m_nUnitsRead = runtime.m_nNbUnitsReadOK + runtime.m_nNbSkipped;
    entry.m_nQueriesRun = runtime.m_nNbQueryRun;
    entry.m_nQueryErrors = runtime.m_nNbQueryErrors;
    entry.m_nDBDown = runtime.m_nNbDBDown;
    history.Add(entry);
    while (history.GetSize() > DBREMOTE_HISTORY_MAX)
        history.RemoveAt(0);
    runtime.m_nFileState = 0;
    runtime.m_dwLastDBResult = 0;
    runtime.m_started = CQorTime();
}
