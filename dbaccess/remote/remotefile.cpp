#include "dbaccess/remote/remotefile.h"

#include "dbaccess/remote/executedunits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/remote/remoteexecute.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"

namespace {

std::string Native(const CString& path)
{
    return platform::WideToUtf8(std::wstring_view(path.GetString(), static_cast<size_t>(path.GetLength())));
}

// A resend is pending or the last result is not in the file yet.
bool IsRetryResult(DWORD result)
{
    return result >= DBREMOTE_RESULT_DBDOWN;
}

// Reads exactly `count` bytes at `offset`; false when fewer are there.
bool ReadAt(int fd, std::int64_t offset, BYTE* data, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd, data + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

DWORD QorClassifyDBRemoteError(const CQorError& error)
{
    // A unit that can never run (nothing to execute) and one the database
    // refused are failed at once. A database that cannot be reached, a pool
    // that refuses a connection for now (too soon after a failed connect, or
    // none free) and a database layer that is not running are waited for
    // like a database that is down. Anything else gets a limited number of
    // tries, so that it cannot hold up the units behind it for ever.
    if (error == static_cast<LONG>(E_INVALIDARG))
        return DBREMOTE_RESULT_FAILED;
    if (QorIsDatabaseDown(error) || error == static_cast<DWORD>(ERROR_NOT_FOUND) ||
        error == static_cast<LONG>(EC_NotInit))
        return DBREMOTE_RESULT_DBDOWN;
    if (QorIsDatabaseQueryTimeout(error))
        return DBREMOTE_RESULT_TIMEOUT;
    if (error == static_cast<LONG>(EC_DATABASE))
        return DBREMOTE_RESULT_FAILED;
    return DBREMOTE_RESULT_OTHER_FAILURE;
}

CQorDBRemoteFile::CQorDBRemoteFile() : m_unit(DWORD(0))
{
    SetLogWriterName(L"RemoteFile");
}

CQorDBRemoteFile::~CQorDBRemoteFile()
{
    CloseFile();
}

CString CQorDBRemoteFile::GetCurrentFilePath() const
{
    return m_spDBFile ? m_spDBFile->GetCurrentFilePath() : CString();
}

CString CQorDBRemoteFile::GetFileDisplay() const
{
    return L"DBFile(" + GetCurrentFilePath() + L") - ";
}

void CQorDBRemoteFile::Log(const wchar_t* function, DWORD level, const CString& text) const
{
    LogDirect(GetFileDisplay(), CString(L"CQorDBRemoteFile::") + function, level, text);
}

void CQorDBRemoteFile::LogError(const wchar_t* function, DWORD level, const CString& text,
                                const CQorError& error) const
{
    LogQorError(GetFileDisplay(), CString(L"CQorDBRemoteFile::") + function, level, text, error);
}

CString CQorDBRemoteFile::ConnectionDisplay()
{
    return m_unit.GetConnectionStringDisplay();
}

bool CQorDBRemoteFile::OpenFile(const CString& folder, const CString& root)
{
    CloseFile();
    ++m_locationStats.m_nOpenAttempts;
    boost::intrusive_ptr<CQorDBFile> file(new CQorDBFile(0, folder, root));
    if (file->OpenDBFile(L"CQorDBRemoteFile::OpenFile", CString()).IsFailed())
        return false;
    m_spDBFile = file;
    ++m_locationStats.m_nFilesOpened;
    m_runtimeStats.Reset(m_spDBFile->GetCurrentFilePath());
    m_readBroken = false;
    return true;
}

int CQorDBRemoteFile::ProcessDBFile(CCommandTarget* target)
{
    CDBRemoteRuntimeStatistics& rt = m_runtimeStats;
    if (rt.m_nNbAttemptRead % 50 == 0) {
        CString text;
        text.Format(L"m_nNbAttemptRead=%d, m_nNbUnitsReadOK=%d, m_nNbQueryRun=%d", rt.m_nNbAttemptRead,
                    rt.m_nNbUnitsReadOK, rt.m_nNbQueryRun);
        Log(L"ProcessDBFile", 8, text);
    }
    int result = DBREMOTE_STEP_WAIT;
    if (ProcessFileDBResult(target, result))
        return result;
    ++rt.m_nNbAttemptRead;
    CQorError read = ReadNextUnit();
    if (read.IsSuccess()) {
        m_readBroken = false;
        ++rt.m_nNbUnitsReadOK;
        rt.m_nFileState = DBREMOTE_FILE_NORMAL;
        CString text;
        text.Format(L"Units Read: %d", rt.m_nNbUnitsReadOK);
        Log(L"ProcessDBFile", 1, text);
        DWORD flags = m_unit.GetExecutionFlags();
        if (flags == DBREMOTE_STATUS_EOF) {
            Log(L"ProcessDBFile", 1, L"Reached EOF");
            rt.m_nFileState = DBREMOTE_FILE_EOF;
            return DBREMOTE_STEP_FILE_DONE;
        }
        if (flags == DBREMOTE_STATUS_UNKNOWN)
            return ExecuteCurrentUnit(target);
        // Executed before (a restart in the middle of the file): never again.
        ++rt.m_nNbSkipped;
        ++rt.m_nNbQueryRun;
        if (flags == DBREMOTE_STATUS_FAILED || flags == DBREMOTE_STATUS_MANUAL_FAILED)
            ++rt.m_nNbQueryErrors;
        else if (flags == DBREMOTE_STATUS_FAILED_DBDOWN)
            ++rt.m_nNbDBDown;
        else
            ++rt.m_nNbQueryOK;
        return DBREMOTE_STEP_NEXT_UNIT;
    }
    rt.m_nFileState = DBREMOTE_FILE_READ_ERROR;
    const bool incomplete = read == static_cast<LONG>(EC_InProgress);
    const bool endOfData = read == static_cast<LONG>(ERROR_HANDLE_EOF);
    if (incomplete || endOfData) {
        m_readBroken = false;
        if (endOfData)
            rt.m_nFileState = DBREMOTE_FILE_WAITING;
        if (m_spDBFile && m_spDBFile->HasNewerFile()) {
            Log(L"ProcessDBFile", 2, L"Found a newer file - Report possible crash");
            ++rt.m_nNbReadFail;
            rt.m_nFileState = DBREMOTE_FILE_NEWER;
            return DBREMOTE_STEP_FILE_DONE;
        }
        if (rt.m_nFileState == DBREMOTE_FILE_READ_ERROR)
            ++rt.m_nNbReadFail;
        return rt.m_nFileState;
    }
    m_readBroken = true;
    ++rt.m_nNbReadFail;
    CString text;
    text.Format(L"Result: %d, ReadNextUnit Error: %s", rt.m_nFileState, read.GetDisplayName().GetString());
    Log(L"ProcessDBFile", 8, text);
    return DBREMOTE_STEP_READ_ERROR;
}

bool CQorDBRemoteFile::ProcessFileDBResult(CCommandTarget* target, int& result)
{
    CDBRemoteRuntimeStatistics& rt = m_runtimeStats;
    switch (rt.m_dwLastDBResult) {
    case DBREMOTE_RESULT_DBDOWN:
    case DBREMOTE_RESULT_TIMEOUT:
    case DBREMOTE_RESULT_OTHER_FAILURE: {
        // Announce the resend now; it happens at the next step, after a wait.
        static const struct { DWORD from, to; const wchar_t* text; } kResends[] = {
            {DBREMOTE_RESULT_DBDOWN, DBREMOTE_RESULT_RESEND_DBDOWN, L"DATABASE IS DOWN, force a resend!"},
            {DBREMOTE_RESULT_TIMEOUT, DBREMOTE_RESULT_RESEND_TIMEOUT, L"QUERY TIMEOUT, force a resend!"},
            {DBREMOTE_RESULT_OTHER_FAILURE, DBREMOTE_RESULT_RESEND_OTHER, L"EXECUTION FAILED, force a resend!"},
        };
        for (const auto& resend : kResends) {
            if (resend.from == rt.m_dwLastDBResult) {
                Log(L"ProcessFileDBResult", 2, resend.text);
                rt.m_dwLastDBResult = resend.to;
                break;
            }
        }
        result = DBREMOTE_STEP_WAIT;
        return true;
    }
    case DBREMOTE_RESULT_RESEND_DBDOWN:
    case DBREMOTE_RESULT_RESEND_TIMEOUT:
    case DBREMOTE_RESULT_RESEND_OTHER:
        Log(L"ProcessFileDBResult", 2, L"DATABASE SLOW. Try to resend after timeout!");
        rt.m_nFileState = DBREMOTE_FILE_NORMAL;
        result = ExecuteCurrentUnit(target);
        return true;
    case DBREMOTE_RESULT_NOT_WRITTEN: {
        if (WriteLastResult()) {
            Log(L"ProcessFileDBResult", 2, L"WriteLastResult succeeded, try to continue with current file");
        } else if (!m_spDBFile || !m_spDBFile->HasNewerFile()) {
            CString text;
            text.Format(L"Result: %d", DBREMOTE_STEP_WAIT);
            Log(L"ProcessFileDBResult", 8, text);
            rt.m_nFileState = DBREMOTE_FILE_WAITING;
            result = DBREMOTE_STEP_WAIT;
            return true;
        } else {
            Log(L"ProcessFileDBResult", 8,
                L"Found a newer file to open, but last result was not writen. Try to write it.");
            if (!WriteLastResult()) {
                rt.m_nFileState = DBREMOTE_FILE_NEWER;
                result = DBREMOTE_STEP_WRITE_ERROR;
                return true;
            }
            Log(L"ProcessFileDBResult", 2, L"The result write ok, continue.");
        }
        rt.m_nFileState = DBREMOTE_FILE_NORMAL;
        rt.m_dwLastDBResult =
            m_dwResultToWrite == DBREMOTE_STATUS_SUCCEEDED ? DBREMOTE_RESULT_SUCCESS : DBREMOTE_RESULT_FAILED;
        result = DBREMOTE_STEP_NEXT_UNIT;
        return true;
    }
    default:
        return false;
    }
}

int CQorDBRemoteFile::ExecuteCurrentUnit(CCommandTarget* target)
{
    // A connection string whose driver is refused can never run.
    const CString refused = QorCheckConnectionStringDriver(m_unit.GetConnectionString());
    if (!refused.IsEmpty())
        Log(L"ExecuteCurrentUnit", 4, refused);
    CQorError started = refused.IsEmpty() ? ExecuteQuery(target) : CQorError(static_cast<LONG>(E_INVALIDARG));
    if (started.IsSuccess() && m_alreadyDone) {
        CString text;
        text.Format(L"Already executed, not sent again: Connection: '%s', SQL: '%s'", ConnectionDisplay().GetString(),
                    m_unit.FormatDisplay().GetString());
        Log(L"ExecuteCurrentUnit", 2, text);
        const bool next = SetLastDBResult(DBREMOTE_RESULT_SUCCESS);
        // The run before got further than its flags show: the units after
        // this one may have run too.
        m_verifyBeforeRun = true;
        return next ? DBREMOTE_STEP_NEXT_UNIT : DBREMOTE_STEP_WAIT;
    }
    if (started.IsSuccess())
        return DBREMOTE_STEP_EXECUTING;
    CString text;
    text.Format(L"SQL FAILED: Connection: '%s', Options:%d, SQL: '%s'", ConnectionDisplay().GetString(),
                static_cast<int>(m_unit.GetConnectionOptions()), m_unit.FormatDisplay().GetString());
    LogError(L"ExecuteCurrentUnit", 4, text, started);
    return SetLastDBResult(QorClassifyDBRemoteError(started)) ? DBREMOTE_STEP_NEXT_UNIT : DBREMOTE_STEP_WAIT;
}

CQorError CQorDBRemoteFile::ExecuteQuery(CCommandTarget* target)
{
    Log(L"ExecuteQuery", 8, CString());
    ++m_runtimeStats.m_nNbQueryRun;
    m_executing.reset();
    const CString key = m_spDBFile ? CDBExecutedUnits::UnitKey(*m_spDBFile) : CString();
    CQorError result = CQorDBRemoteFileExecute::ExecuteUnit(m_unit, boost::intrusive_ptr<CCommandTarget>(target),
                                                            m_dwQueryTimeout, nullptr, this, &m_executing, key,
                                                            m_verifyBeforeRun, &m_alreadyDone);
    if (result.IsFailed())
        LogError(L"ExecuteQuery", 4, L"ExecuteUnit failed", result);
    return result;
}

bool CQorDBRemoteFile::SetLastDBResult(DWORD result)
{
    CDBRemoteRuntimeStatistics& rt = m_runtimeStats;
    CString text;
    text.Format(L"Result: %d", static_cast<int>(result));
    Log(L"SetLastDBResult", 8, text);
    rt.m_dwLastDBResult = result;
    // Only a unit that surely ran or surely failed leaves no doubt for the
    // next one.
    m_verifyBeforeRun = result != DBREMOTE_RESULT_SUCCESS && result != DBREMOTE_RESULT_FAILED;
    auto retryLine = [&](const wchar_t* format, int retries, int tries) {
        text.Format(format, retries, tries, ConnectionDisplay().GetString(),
                    static_cast<int>(m_unit.GetConnectionOptions()), m_unit.FormatDisplay().GetString());
        Log(L"SetLastDBResult", 4, text);
        return tries <= 0 || retries < tries;
    };
    bool triesUsedUp = false;
    if (result == DBREMOTE_RESULT_DBDOWN) {
        ++m_locationStats.m_nDBDown;
        ++rt.m_nNbDBDown;
        ++m_nDBDownRetries;
        if (retryLine(L"DATABASE IS DOWN (%d from %d): Connection:'%s', Options:%d, SQL:'%s'", m_nDBDownRetries,
                      m_nDBDownTries))
            return true;
        triesUsedUp = true;
    } else if (result == DBREMOTE_RESULT_TIMEOUT) {
        ++m_nTimeoutRetries;
        if (retryLine(L"QUERY TIMEOUT (%d from %d): Connection:'%s', Options:%d, SQL:'%s'", m_nTimeoutRetries,
                      m_nTimeoutTries))
            return true;
    } else if (result == DBREMOTE_RESULT_OTHER_FAILURE) {
        ++m_nOtherRetries;
        if (retryLine(L"EXECUTION FAILED (%d from %d): Connection:'%s', Options:%d, SQL:'%s'", m_nOtherRetries,
                      m_nTimeoutTries))
            return true;
    }
    m_nDBDownRetries = 0;
    m_nTimeoutRetries = 0;
    m_nOtherRetries = 0;
    if (triesUsedUp) {
        m_dwResultToWrite = DBREMOTE_STATUS_FAILED_DBDOWN;
        rt.m_dwLastDBResult = DBREMOTE_RESULT_FAILED;
    } else if (result != DBREMOTE_RESULT_SUCCESS) {
        rt.m_dwLastDBResult = DBREMOTE_RESULT_FAILED;
        ++rt.m_nNbQueryErrors;
        m_dwResultToWrite = DBREMOTE_STATUS_FAILED;
    } else {
        ++rt.m_nNbQueryOK;
        m_dwResultToWrite = DBREMOTE_STATUS_SUCCEEDED;
    }
    return WriteLastResult();
}

bool CQorDBRemoteFile::WriteLastResult()
{
    CString text;
    text.Format(L"m_dwLastDBResult=%d", static_cast<int>(m_dwResultToWrite));
    Log(L"WriteLastResult", 8, text);
    if (!m_spDBFile) {
        Log(L"WriteLastResult", 2, L"(m_spDBFile == NULL)");
        return true;
    }
    CQorError written = m_spDBFile->SetUnitFlags(m_dwResultToWrite);
    if (written.IsFailed()) {
        LogError(L"WriteLastResult", 4, L"SetUnitFlags failed", written);
        ++m_runtimeStats.m_nNbWriteFailed;
        m_runtimeStats.m_dwLastDBResult = DBREMOTE_RESULT_NOT_WRITTEN;
        return false;
    }
    return true;
}

void CQorDBRemoteFile::SignalServerStatus()
{
    if (!m_spDBFile) {
        Log(L"SignalServerStatus", 2, L"Signalization not made: m_spDBFile == NULL");
        return;
    }
    const CDBRemoteRuntimeStatistics& rt = m_runtimeStats;
    if (IsRetryResult(rt.m_dwLastDBResult) || rt.m_nFileState == DBREMOTE_FILE_NEWER ||
        rt.m_nFileState == DBREMOTE_FILE_READ_ERROR) {
        CString text;
        text.Format(L"Signalization not made: FileResult: %d, DBResult: %d", rt.m_nFileState,
                    static_cast<int>(rt.m_dwLastDBResult));
        Log(L"SignalServerStatus", 2, text);
        return;
    }
    CQorError written = m_spDBFile->WriteControlIndex();
    if (written.IsFailed())
        LogError(L"SignalServerStatus", 2, L"WriteControlIndex failed", written);
}

CQorError CQorDBRemoteFile::ReadNextUnit()
{
    if (m_spDBFile)
        return m_spDBFile->ReadRemoteUnit(m_unit);
    Log(L"ReadNextUnit", 2, L"No file was opened! Force EOF");
    m_unit.SetExecutionFlags(DBREMOTE_STATUS_EOF);
    return CQorError();
}

void CQorDBRemoteFile::MoveClosedFile(const CString& path, const CString& target, bool logTarget)
{
    CQorError moved = CUtils::MoveFileExW(path.GetString(), target.GetString(), 0);
    CString text;
    if (logTarget) {
        text.Format(L"Rename %s -> %s", path.GetString(), target.GetString());
        if (moved.IsSuccess())
            Log(L"CloseFile", 8, text);
        else
            LogError(L"CloseFile", 4, text, moved);
    } else if (moved.IsSuccess()) {
        Log(L"CloseFile", 8, L"Rename succeeded");
    } else {
        LogError(L"CloseFile", 4, L"Rename failed", moved);
    }
}

void CQorDBRemoteFile::CloseFile()
{
    if (!m_spDBFile)
        return;
    CDBRemoteRuntimeStatistics& rt = m_runtimeStats;
    CString text;
    text.Format(L"Closing file. Last Started: %s, Try read: %d, Skipped: %d, Read OK: %d, Read fail: %d, Query run: "
                L"%d, QueryErrors: %d, DBDown: %d, WriteFailed: %d, DBDown: %d",
                CUtils::GetDBTimeString(rt.m_started).GetString(), rt.m_nNbAttemptRead, rt.m_nNbSkipped,
                rt.m_nNbUnitsReadOK, rt.m_nNbReadFail, rt.m_nNbQueryRun, rt.m_nNbQueryErrors, rt.m_nNbDBDown,
                rt.m_nNbWriteFailed, m_locationStats.m_nDBDown);
    Log(L"CloseFile", 1, text);
    const CString path = m_spDBFile->GetCurrentFilePath();
    const CString folder = m_spDBFile->GetFolder();
    const CString root = m_spDBFile->GetFileRoot();
    const std::int64_t lastEnd = m_spDBFile->GetLastUnitEnd();
    m_spDBFile->CloseDBFile(L"CQorDBRemoteFile::CloseFile");
    m_spDBFile.reset();

    int closeResult = DBREMOTE_CLOSE_NONE;
    CString newPath;
    const int state = rt.m_nFileState;
    // A file whose last unit is only incomplete (still being written, no
    // newer file) keeps its name: its writer may still append to it.
    const bool givenUp = state == DBREMOTE_FILE_NEWER || (state == DBREMOTE_FILE_READ_ERROR && m_readBroken);
    if (state == DBREMOTE_FILE_EOF && (rt.m_nNbQueryErrors > 0 || rt.m_nNbDBDown > 0)) {
        newPath = CUtils::FindNewIndexFile(folder, root, L"qordberrors", 7);
        text.Format(L"Close file: Found %d errors, %d DBDown, rename source file: '%s'", rt.m_nNbQueryErrors,
                    rt.m_nNbDBDown, newPath.GetString());
        Log(L"CloseFile", 8, text);
        MoveClosedFile(path, newPath, false);
        closeResult = DBREMOTE_CLOSE_ERRORS;
    } else if (state == DBREMOTE_FILE_EOF) {
        Log(L"CloseFile", 8, L"No errors found, rename source file");
        const int dot = path.ReverseFind(L'.');
        CString suffix;
        suffix.Format(L".%010u.%s", static_cast<unsigned>(GetTickCount()), QORDBFILE_EXTENSION_OK.GetString());
        newPath = (dot >= 0 ? path.Left(dot) : path) + suffix;
        MoveClosedFile(path, newPath, true);
        closeResult = DBREMOTE_CLOSE_OK;
    } else if (givenUp) {
        SalvageRemainingUnits(path, folder, root, lastEnd);
        newPath = CUtils::FindNewIndexFile(folder, root, L"qordbcrash", 7);
        ++m_locationStats.m_nPossibleCrashes;
        text.Format(L"Close file: Possible crash, rename source file: '%s'", newPath.GetString());
        Log(L"CloseFile", 4, text);
        MoveClosedFile(path, newPath, false);
        closeResult = DBREMOTE_CLOSE_CRASH;
    }
    ++m_locationStats.m_nFilesClosed;
    m_nDBDownRetries = 0;
    m_nTimeoutRetries = 0;
    m_nOtherRetries = 0;
    m_readBroken = false;
    QorCloseRuntimeStatistics(rt, m_history, closeResult, newPath);
}

void CQorDBRemoteFile::SalvageRemainingUnits(const CString& path, const CString& folder, const CString& root,
                                             std::int64_t offset)
{
    int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st{};
    const std::int64_t size = ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
    boost::intrusive_ptr<CQorDBFile> writer;
    int moved = 0;
    int lost = 0;
    CString text;
    while (offset + 4 <= size) {
        BYTE header[4];
        if (!ReadAt(fd, offset, header, 4))
            break;
        const std::int64_t length = static_cast<std::int64_t>(header[0]) | (static_cast<std::int64_t>(header[1]) << 8) |
                                    (static_cast<std::int64_t>(header[2]) << 16) |
                                    (static_cast<std::int64_t>(header[3]) << 24);
        if (offset + 4 + length > size)
            break;  // the rest was never written completely
        std::vector<BYTE> body(static_cast<size_t>(length));
        if (length > 0 && !ReadAt(fd, offset + 4, body.data(), body.size()))
            break;
        offset += 4 + length;
        CDBRemoteWriteUnit unit(DWORD(0));
        if (unit.LoadFromBytes(body.data(), body.size()).IsFailed()) {
            ++lost;
            continue;
        }
        if (unit.IsEOF())
            break;
        if (unit.IsExecuted())
            continue;
        if (!writer)
            writer = new CQorDBFile(1, folder, root);
        CQorError written = writer->WriteRemoteUnit(unit);
        if (written.IsFailed()) {
            text.Format(L"Cannot queue the remaining units of '%s' again; they stay in the file", path.GetString());
            LogError(L"SalvageRemainingUnits", 4, text, written);
            break;
        }
        ++moved;
    }
    ::close(fd);
    if (writer)
        writer->CloseDBFile(L"CQorDBRemoteFile::SalvageRemainingUnits");
    if (moved > 0 || lost > 0) {
        text.Format(L"Queued %d remaining units of '%s' again; %d unreadable units left behind", moved,
                    path.GetString(), lost);
        Log(L"SalvageRemainingUnits", lost > 0 ? 4 : 2, text);
    }
}
