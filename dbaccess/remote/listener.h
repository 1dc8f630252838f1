#pragma once
// One monitored location: finds the oldest queued-SQL file of its folder and
// file root, lets its reader work through it step by step, reacts to the
// steps with one-shot timers and to the database's completion notices,
// signals progress every 5 seconds and starts the folder's housekeeping.
// Everything runs as commands on the processor the manager gives it.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/timer.h"
#include "dbaccess/remote/housekeeping.h"
#include "dbaccess/remote/listensettings.h"
#include "dbaccess/remote/remotefile.h"

class CQorDBOperation;

class CDBRemoteConnListener : public CLogWriter, public CCommandTarget
{
public:
    CDBRemoteConnListener(const CQorValueConnListenSettingsPtr& settings, const CString& name);
    ~CDBRemoteConnListener() override;

    bool Activate();
    bool DeactivateListener();
    void ProcessFileSearch();
    int ProcessCurrentFile();
    void ProcessReadError();

    CQorValueConnListenSettings& GetSettings() { return *m_settings; }
    const CQorValueConnListenSettings& GetSettings() const { return *m_settings; }
    const CString& GetLocationName() const { return m_name; }
    void SetLocationName(const CString& name) { m_name = name; }
    void SetSearchPeriod(DWORD milliseconds) { m_searchPeriod = milliseconds; }
    void SetWaitReadPeriod(DWORD milliseconds) { m_waitReadPeriod = milliseconds; }
    DWORD GetSearchPeriod() const { return m_searchPeriod; }
    DWORD GetWaitReadPeriod() const { return m_waitReadPeriod; }
    CString GetDisplayText() const;
    bool IsActive() const { return m_active; }
    // An execution was sent and its completion notice has not come yet.
    bool IsExecuting() const { return m_executing; }

    const CQorDBRemoteFile& GetReader() const { return m_reader; }
    CQorDBRemoteFile& GetReader() { return m_reader; }
    CDBRemoteHousekeeping& GetHousekeeping() { return m_housekeeping; }
    const CDBLocationStatistics& GetLocationStatistics() const { return m_reader.GetLocationStatistics(); }
    const CDBRemoteRuntimeStatistics& GetRTStatistics() const { return m_reader.GetRuntimeStatistics(); }
    const CDBRemoteFileStatisticsArray& GetHistoryStatistics() const { return m_reader.GetHistoryStatistics(); }

    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

protected:
    void StartMoveOldFiles();

private:
    void Log(const wchar_t* function, DWORD level, const CString& text) const;
    void LogWriter(const wchar_t* function, DWORD level, const CString& text) const;
    void LogTimerError(const wchar_t* function, const wchar_t* text, const CQorError& error) const;
    void StartTimer(boost::intrusive_ptr<CTimer>& timer, DWORD due, const wchar_t* function, const wchar_t* text);
    void StopTimer(boost::intrusive_ptr<CTimer>& timer, const wchar_t* function, const wchar_t* text);
    BOOL OnTimer(CGenericData* data, UINT id);
    BOOL OnWriteNotify(CGenericData* data);
    DWORD RecordFinishedWrite(CQorDBOperation* operation);
    // Waits (bounded) for the unit sent last and records its result; false
    // when there is none or it did not end in time.
    bool WaitForExecutingWrite();
    // The file is finished or given up: close it and look for the next one.
    void NextFile();

    boost::intrusive_ptr<CTimer> m_spTimerSearch;
    boost::intrusive_ptr<CTimer> m_spTimerWaitRead;
    boost::intrusive_ptr<CTimer> m_spTimerError;
    boost::intrusive_ptr<CTimer> m_spTimerStatus;
    DWORD m_searchPeriod = 2000;
    DWORD m_waitReadPeriod = 500;
    CQorValueConnListenSettingsPtr m_settings;
    CString m_name;
    CQorDBRemoteFile m_reader;
    CDBRemoteHousekeeping m_housekeeping;
    DWORD m_searchExpiries = 0;
    DWORD m_errorExpiries = 0;
    DWORD m_waitReadExpiries = 0;
    bool m_active = false;
    bool m_executing = false;
};

using CDBRemoteConnListenerPtr = boost::intrusive_ptr<CDBRemoteConnListener>;
