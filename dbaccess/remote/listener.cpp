#include "dbaccess/remote/listener.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/ops/dboperation.h"
#include "platform/timeutil.h"

namespace {
const CString kWriterSource(L"DBRemote Writer");
constexpr DWORD kStatusPeriod = 5000;
}  // namespace

CDBRemoteConnListener::CDBRemoteConnListener(const CQorValueConnListenSettingsPtr& settings, const CString& name)
    : m_settings(new CQorValueConnListenSettings()), m_name(name)
{
    SetLogWriterName(L"Listener");
    if (settings && settings.get() != m_settings.get()) {
        m_settings->SetFolder(settings->GetFolder());
        m_settings->SetFileRoot(settings->GetFileRoot());
        m_settings->SetErrorTimeout(settings->GetErrorTimeout());
        // The location's own day counts reach its housekeeping as well.
        m_settings->SetOldFilesInterval(settings->GetDWORDElement(QOR_LISTEN_OLD_FILES_DAYS, 7));
        m_settings->SetGoodFilesInterval(settings->GetDWORDElement(QOR_LISTEN_GOOD_FILES_DAYS, 14));
    }
    if (settings) {
        m_reader.SetDBDownTries(settings->GetIntElement(QOR_LISTEN_DBDOWN_TRIES, 20));
        m_reader.SetTimeoutTries(settings->GetIntElement(QOR_LISTEN_TIMEOUT_TRIES, 5));
        m_reader.SetQueryTimeout(settings->GetDWORDElement(QOR_LISTEN_QUERY_TIMEOUT, 15));
    }
}

CDBRemoteConnListener::~CDBRemoteConnListener()
{
    // A write still held here has ended (it held this listener while it
    // ran): its result is recorded before the file closes.
    DeactivateListener();
    m_reader.CloseFile();
}

CString CDBRemoteConnListener::GetDisplayText() const
{
    return CUtils::PathCombineW(m_settings->GetFolder(), m_settings->GetFileRoot());
}

void CDBRemoteConnListener::Log(const wchar_t* function, DWORD level, const CString& text) const
{
    LogDirect(GetDisplayText(), CString(L"CDBRemoteConnListener::") + function, level, text);
}

void CDBRemoteConnListener::LogWriter(const wchar_t* function, DWORD level, const CString& text) const
{
    LogDirect(kWriterSource, CString(L"CDBRemoteConnListener::") + function, level, text);
}

void CDBRemoteConnListener::LogTimerError(const wchar_t* function, const wchar_t* text, const CQorError& error) const
{
    LogQorError(GetDisplayText(), CString(L"CDBRemoteConnListener::") + function, 4, text, error);
}

void CDBRemoteConnListener::StartTimer(boost::intrusive_ptr<CTimer>& timer, DWORD due, const wchar_t* function,
                                       const wchar_t* text)
{
    CQorError started = StartQorTimer(timer, due, 0, this, 0);
    if (started.IsFailed() && text != nullptr)
        LogTimerError(function, text, started);
}

void CDBRemoteConnListener::StopTimer(boost::intrusive_ptr<CTimer>& timer, const wchar_t* function,
                                      const wchar_t* text)
{
    CQorError stopped = StopQorTimer(timer, false);
    if (stopped.IsFailed() && text != nullptr)
        LogTimerError(function, text, stopped);
}

bool CDBRemoteConnListener::Activate()
{
    CString text;
    text.Format(L"Listener: %s", GetDisplayText().GetString());
    LogWriter(L"Activate", 1, text);
    const bool working = m_active && m_reader.IsFileOpen();
    m_active = true;
    m_reader.SetWriterLog(GetWriterLog());
    // A listener already working on a file goes on with it: searching again
    // would close the file, and a unit whose result is on its way or not yet
    // written would then be read and run a second time.
    if (!working && !m_executing)
        ProcessFileSearch();
    StartTimer(m_spTimerStatus, kStatusPeriod, L"Activate", nullptr);
    return true;
}

bool CDBRemoteConnListener::DeactivateListener()
{
    CString text;
    text.Format(L"Listener: %s", GetDisplayText().GetString());
    LogWriter(L"DeactivateListener", 1, text);
    m_active = false;
    // With an execution on its way the file stays open until its result is
    // recorded, so that the unit is not run again later.
    if (m_executing)
        WaitForExecutingWrite();
    if (!m_executing) {
        m_reader.CloseFile();
        m_reader.SetWriterLog(nullptr);
    }
    StopQorTimer(m_spTimerSearch, false);
    StopQorTimer(m_spTimerWaitRead, false);
    StopQorTimer(m_spTimerError, false);
    StopQorTimer(m_spTimerStatus, false);
    return true;
}

void CDBRemoteConnListener::StartMoveOldFiles()
{
    m_housekeeping.StartMoveOldFiles(m_settings->GetFolder(), m_settings->GetFileRoot(),
                                     m_settings->GetDWORDElement(QOR_LISTEN_OLD_FILES_DAYS, 7),
                                     m_settings->GetDWORDElement(QOR_LISTEN_GOOD_FILES_DAYS, 14), GetWriterLog());
}

void CDBRemoteConnListener::ProcessFileSearch()
{
    StopTimer(m_spTimerSearch, L"ProcessFileSearch", L"TIMER SEARCH Stop failed");
    StartMoveOldFiles();
    if (m_reader.OpenFile(m_settings->GetFolder(), m_settings->GetFileRoot())) {
        CString text;
        text.Format(L"Opened new file: '%s', Listener: %s", m_reader.GetCurrentFilePath().GetString(),
                    GetDisplayText().GetString());
        LogWriter(L"ProcessFileSearch", 1, text);
        ProcessCurrentFile();
        return;
    }
    StartTimer(m_spTimerSearch, m_searchPeriod, L"ProcessFileSearch", L"TIMER SEARCH Init failed");
}

void CDBRemoteConnListener::NextFile()
{
    m_reader.CloseFile();
    ProcessFileSearch();
}

int CDBRemoteConnListener::ProcessCurrentFile()
{
    StopTimer(m_spTimerWaitRead, L"ProcessCurrentFile", L"TIMER WAITREAD Stop failed");
    const int result = m_reader.ProcessDBFile(this);
    // A unit that cannot be read at all is given the error time-out like a
    // result that cannot be written; waiting alone would never end.
    const bool errorTimer = result == DBREMOTE_STEP_WRITE_ERROR ||
                            (result == DBREMOTE_STEP_READ_ERROR && m_reader.IsReadBroken());
    if (errorTimer) {
        if (GetQorTimerState(m_spTimerError) == QOR_TIMER_STOPPED) {
            CString text;
            text.Format(L"START ErrorTimer: %d", static_cast<int>(m_settings->GetErrorTimeout()));
            Log(L"ProcessCurrentFile", 2, text);
            StartTimer(m_spTimerError, m_settings->GetErrorTimeout(), L"ProcessCurrentFile", L"TIMER ERROR Init failed");
        }
        StartTimer(m_spTimerWaitRead, m_waitReadPeriod, L"ProcessCurrentFile", L"TIMER WAITREAD Init failed");
        return result;
    }
    StopTimer(m_spTimerError, L"ProcessCurrentFile", L"TIMER ERROR Stop failed");
    switch (result) {
    case DBREMOTE_STEP_EXECUTING:
        m_executing = true;
        break;
    case DBREMOTE_STEP_NEXT_UNIT:
        PostCommand(MMID_REMOTEDBLISTENER_FAKE_TIMER_WAIT_READ, nullptr);
        break;
    case DBREMOTE_STEP_FILE_DONE:
        NextFile();
        break;
    default:
        StartTimer(m_spTimerWaitRead, m_waitReadPeriod, L"ProcessCurrentFile", L"TIMER WAITREAD Init failed");
        break;
    }
    return result;
}

void CDBRemoteConnListener::ProcessReadError()
{
    const int result = ProcessCurrentFile();
    StopTimer(m_spTimerError, L"ProcessReadError", L"TIMER ERROR Stop failed");
    const bool stuck = result == DBREMOTE_STEP_WRITE_ERROR ||
                       (result == DBREMOTE_STEP_READ_ERROR && m_reader.IsReadBroken());
    CString text;
    if (stuck) {
        text.Format(L"!!! UNABLE TO RECOVER FROM FILE ERROR !!!, File: '%s', Listener: %s",
                    m_reader.GetCurrentFilePath().GetString(), GetDisplayText().GetString());
        LogWriter(L"ProcessReadError", 4, text);
        StopTimer(m_spTimerWaitRead, L"ProcessReadError", L"TIMER WAITREAD Stop failed");
        NextFile();
        return;
    }
    text.Format(L"Last chance used for file: '%s'. Listener: %s, Result: %d", m_reader.GetCurrentFilePath().GetString(),
                GetDisplayText().GetString(), result);
    LogWriter(L"ProcessReadError", 2, text);
}

BOOL CDBRemoteConnListener::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    const UINT id = command->GetCommandID();
    switch (id) {
    case MMID_TIMER_ELLAPSED:
        return OnTimer(command->GetCommandData(), id);
    case MMID_DB_WRITENOTIFY:
        return OnWriteNotify(command->GetCommandData());
    case MMID_REMOTEDBLISTENER_FAKE_TIMER_WAIT_READ:
        if (m_active && !m_executing)
            ProcessCurrentFile();
        return 1;
    default: {
        CString text;
        text.Format(L"Unknown message: %d", static_cast<int>(id));
        Log(L"ProcessCommand", 2, text);
        return 0;
    }
    }
}

BOOL CDBRemoteConnListener::OnTimer(CGenericData* data, UINT id)
{
    auto* timer = dynamic_cast<CTimer*>(data);
    CString text;
    if (timer == nullptr || timer == m_spTimerSearch.get() || timer == m_spTimerWaitRead.get() ||
        timer == m_spTimerError.get() || timer == m_spTimerStatus.get()) {
        if (timer == nullptr)
            Log(L"ProcessCommand", 4, L"MMID_TIMER_ELLAPSED but commanddata is NOT CTimer* ?????");
    } else {
        Log(L"ProcessCommand", 4, L"MMID_TIMER_ELLAPSED but commanddata is NOT a recognized timer ?????");
        timer = nullptr;
    }
    if (timer == nullptr) {
        text.Format(L"Unknown message: %d", static_cast<int>(id));
        Log(L"ProcessCommand", 2, text);
        return 0;
    }
    if (timer == m_spTimerSearch.get()) {
        if (++m_searchExpiries % 20 == 0) {
            text.Format(L"m_spTimerSearch count %u", m_searchExpiries);
            Log(L"ProcessCommand", 8, text);
        }
        ProcessFileSearch();
    } else if (timer == m_spTimerWaitRead.get()) {
        if (++m_waitReadExpiries % 100 == 0) {
            text.Format(L"m_spTimerWaitRead count %u", m_waitReadExpiries);
            Log(L"ProcessCommand", 8, text);
        }
        ProcessCurrentFile();
    } else if (timer == m_spTimerError.get()) {
        if (++m_errorExpiries % 20 == 0) {
            text.Format(L"m_spTimerError count %u", m_errorExpiries);
            Log(L"ProcessCommand", 8, text);
        }
        ProcessReadError();
    } else {
        StopQorTimer(m_spTimerStatus, false);
        m_reader.SignalServerStatus();
        text.Format(L"TimerSearch: %d, TimerWaitRead: %d, TimerError: %d",
                    static_cast<int>(GetQorTimerState(m_spTimerSearch)),
                    static_cast<int>(GetQorTimerState(m_spTimerWaitRead)),
                    static_cast<int>(GetQorTimerState(m_spTimerError)));
        Log(L"ProcessCommand", 8, text);
        StartTimer(m_spTimerStatus, kStatusPeriod, L"ProcessCommand", nullptr);
    }
    return 1;
}

DWORD CDBRemoteConnListener::RecordFinishedWrite(CQorDBOperation* operation)
{
    m_executing = false;
    m_reader.ForgetExecutingWrite();
    // A committed write counts as done whatever a later check said, so that
    // it is never run a second time.
    const DWORD result = operation->IsSuccessful() ? DWORD(DBREMOTE_RESULT_SUCCESS)
                                                   : QorClassifyDBRemoteError(operation->GetExecError());
    operation->Close();
    m_reader.SetLastDBResult(result);
    return result;
}

bool CDBRemoteConnListener::WaitForExecutingWrite()
{
    boost::intrusive_ptr<CQorDBWrite> write = m_reader.GetExecutingWrite();
    if (!write)
        return false;
    // The notice would come through this processor, which may stop next:
    // the result is taken from the write itself, so that the unit is
    // recorded before its file is closed and never runs again.
    const DWORD limit = std::min<DWORD>(60000, (m_reader.GetQueryTimeout() + 10) * 1000);
    const DWORD start = GetTickCount();
    while (write->GetDBOperationState() != QOR_DBOPERATION_EXECUTED &&
           write->GetDBOperationState() != QOR_DBOPERATION_CLOSED && GetTickCount() - start < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (write->GetDBOperationState() != QOR_DBOPERATION_EXECUTED &&
        write->GetDBOperationState() != QOR_DBOPERATION_CLOSED) {
        Log(L"DeactivateListener", 4, L"The unit sent last has not ended; its file stays open until it does");
        return false;
    }
    RecordFinishedWrite(write.get());
    return true;
}

BOOL CDBRemoteConnListener::OnWriteNotify(CGenericData* data)
{
    Log(L"ProcessCommand", 8, L"MMID_DB_WRITENOTIFY");
    auto* operation = dynamic_cast<CQorDBOperation*>(data);
    if (operation == nullptr || !m_executing || operation != m_reader.GetExecutingWrite().get()) {
        // Already recorded when the listener stopped, or not ours.
        if (operation != nullptr)
            operation->Close();
        return 1;
    }
    RecordFinishedWrite(operation);
    if (!m_active) {
        // Deactivated while the unit ran: its result is in the file now.
        m_reader.CloseFile();
        m_reader.SetWriterLog(nullptr);
        return 1;
    }
    ProcessCurrentFile();
    return 1;
}
