#include "dbaccess/ops/dbfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/core/dberrors.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/file.h"
#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"

const CString QORDBFILE_EXTENSION(L"qordbfile");
const CString QORDBFILE_EXTENSION_OK(L"qordbfile_OK");
const CString QORDBCONTROLFILE_EXTENSION(L"qordbcontrolfile");

namespace {
std::string Native(const CString& path)
{
    return platform::WideToUtf8(std::wstring_view(path.GetString(), static_cast<size_t>(path.GetLength())));
}

CQorError ErrnoError(int err)
{
    return CQorError(static_cast<DWORD>(platform::Win32FromErrno(err)));
}

// Queued files carry SQL that will be executed later: a folder that others
// may write to, or a file that is not ours, could have been planted.
CQorError CheckPrivate(const CString& folder, const CString& path)
{
    struct stat st{};
    if (::stat(Native(folder).c_str(), &st) == 0 &&
        (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0))
        return CQorError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
    if (!path.IsEmpty() && ::stat(Native(path).c_str(), &st) == 0 && st.st_uid != ::geteuid())
        return CQorError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
    return CQorErrorOKClass();
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty() || folder.Right(1) == L"/")
        return folder + name;
    return folder + L"/" + name;
}

// Opens a file with an access mode, the share rule of Windows and an
// optional exclusive create; -1 with errno set on failure.
int OpenFile(const CString& path, int flags, DWORD access, DWORD share)
{
    int fd = ::open(Native(path).c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    DWORD rc = platform::ApplyShareMode(fd, access, share);
    if (rc != ERROR_SUCCESS) {
        ::close(fd);
        errno = rc == ERROR_SHARING_VIOLATION ? EBUSY : EACCES;
        return -1;
    }
    return fd;
}
}  // namespace

// ---------------------------------------------------------------- file

CQorDBFile::CQorDBFile(int writer, const CString& folder, const CString& name)
    : m_writer(writer), m_folder(folder), m_name(name), m_lastControlCheck(GetTickCount())
{
}

CQorDBFile::~CQorDBFile()
{
    CloseDBFile(L"CQorDBFile::~CQorDBFile");
}

void CQorDBFile::Log(const wchar_t* function, DWORD level, const CString& text) const
{
    QorDBLog(CString(), CString(L"CQorDBFile::") + function, level, text);
}

CString CQorDBFile::GetDBControlFileFullPath(const CString& folder, const CString& name)
{
    return JoinPath(folder, name + L"_CONTROL." + QORDBCONTROLFILE_EXTENSION);
}

CString CQorDBFile::FindNewDBFile(const CString& folder, const CString& name)
{
    return CUtils::FindNewIndexFile(folder, name, QORDBFILE_EXTENSION, 7);
}

CString CQorDBFile::FindFirstDBFile(const CString& folder, const CString& name)
{
    return CUtils::FindFirstIndexFile(folder, name, QORDBFILE_EXTENSION, 7);
}

CString CQorDBFile::GetCurrentFilePath() const
{
    if (m_fd >= 0)
        return m_path;
    if (m_writer)
        return CUtils::ComputeIndexFileFullPath(m_folder, m_name, QORDBFILE_EXTENSION, 0, 7);
    return m_readPath;
}

int CQorDBFile::HasNewerFile() const
{
    return CUtils::FindNewerIndexFile(m_folder, m_name, QORDBFILE_EXTENSION, GetCurrentFilePath(), 7) ? 1 : 0;
}

CQorError CQorDBFile::OpenDBFile(const CString& source, const CString& path)
{
    return m_writer ? OpenForWrite(source) : OpenForRead(source, path);
}

CQorError CQorDBFile::OpenForWrite(const CString& source)
{
    if (!m_writer)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    if (m_fd >= 0)
        return CQorErrorOKClass();
    DWORD lastError = 0;
    if (!CUtils::EnsureDirectoryPath(m_folder, FALSE, nullptr, &lastError)) {
        CQorError error(lastError != 0 ? lastError : static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        CString text;
        text.Format(L"Cannot create folder '%s', error '%s' - from %s", m_folder.GetString(),
                    error.GetDisplayName().GetString(), source.GetString());
        Log(L"OpenForWrite", 4, text);
        return error;
    }
    CQorError error = CheckPrivate(m_folder, CString());
    CString path;
    if (error.IsSuccess()) {
        // A new data file is always made exclusively: an existing file of
        // the series (another writer's) is never truncated.
        for (int attempt = 0; attempt < 16; ++attempt) {
            path = FindNewDBFile(m_folder, m_name);
            m_fd = OpenFile(path, O_RDWR | O_CREAT | O_EXCL, platform::kShareAccessWrite,
                            platform::kShareRead | platform::kShareWrite);
            if (m_fd >= 0 || errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            error = ErrnoError(errno);
    }
    if (m_fd < 0) {
        CString text;
        text.Format(L"Cannot open DBFile '%s', error '%s' - from %s", path.GetString(),
                    error.GetDisplayName().GetString(), source.GetString());
        Log(L"OpenForWrite", 2, text);
        return error;
    }
    m_path = path;
    CString text;
    text.Format(L"Opened DBFile '%s' - from %s", m_path.GetString(), source.GetString());
    Log(L"OpenForWrite", 8, text);
    m_unitsWritten = 0;
    return CQorErrorOKClass();
}

CQorError CQorDBFile::WriteEOFUnit(const CString& source)
{
    if (!m_writer)
        return CQorErrorOKClass();
    if (m_fd < 0)
        return CQorError(static_cast<LONG>(EC_NotInit));
    CDBRemoteWriteUnit unit(DBREMOTE_STATUS_EOF);
    CFile view(reinterpret_cast<HANDLE>(static_cast<intptr_t>(m_fd)));
    CQorError result = unit.WriteToFile(view);
    CString text;
    if (result.IsSuccess()) {
        text.Format(L"WriteToFile(%s) EOF success - from %s", m_path.GetString(), source.GetString());
        Log(L"WriteEOFUnit", 8, text);
    } else {
        text.Format(L"WriteToFile(%s) EOF failed with error '%s', reopen file! - from %s", m_path.GetString(),
                    result.GetDisplayName().GetString(), source.GetString());
        Log(L"WriteEOFUnit", 4, text);
    }
    return result;
}

CQorError CQorDBFile::CloseDataFile(const CString& source, DWORD level)
{
    if (m_fd < 0)
        return CQorErrorOKClass();
    CString text;
    text.Format(L"Close file: '%s' - from %s", m_path.GetString(), source.GetString());
    Log(L"CloseDBFile", 8, text);
    CQorError result;
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        result = ErrnoError(errno);
    if (::close(m_fd) != 0 && result.IsSuccess())
        result = ErrnoError(errno);
    m_fd = -1;
    if (result.IsFailed()) {
        text.Format(L"Cannot close DBFile '%s', error '%s' - from %s", m_path.GetString(),
                    result.GetDisplayName().GetString(), source.GetString());
        Log(L"CloseDBFile", level, text);
    }
    return result;
}

CQorError CQorDBFile::CloseDBFile(const CString& source)
{
    WriteEOFUnit(L"CQorDBFile::CloseDBFile");
    CQorError result = CloseDataFile(source, 2);
    m_lastUnitStart = 0;
    m_fpLastReadUnitEndIndex = 0;
    m_readPath.Empty();
    return result;
}

namespace {
// A full disk or quota: a fresh file would fail the same way and only leave
// an empty file behind.
bool IsOutOfSpace(const CQorError& error)
{
    return error == static_cast<LONG>(ERROR_HANDLE_DISK_FULL) || error == static_cast<LONG>(ERROR_DISK_FULL) ||
           error == static_cast<LONG>(ERROR_NOT_ENOUGH_QUOTA);
}
}  // namespace

CQorError CQorDBFile::WriteRemoteUnit(CDBRemoteWriteUnit& unit)
{
    if (!m_writer)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    const CString source(L"CQorDBFile::WriteRemoteUnit");
    CQorError result;
    if (m_fd < 0) {
        result = OpenForWrite(source);
        if (result.IsFailed())
            return result;
    }
    if (m_unitsWritten >= m_maxUnits) {
        CString text;
        text.Format(L"Reached Max Units (%d from %d), Close file: %s", static_cast<int>(m_unitsWritten),
                    static_cast<int>(m_maxUnits), m_path.GetString());
        Log(L"WriteRemoteUnit", 8, text);
        WriteEOFUnit(source);
        CloseDBFile(source);
        result = OpenForWrite(source);
        if (result.IsFailed())
            return result;
    }
    auto attempt = [&]() -> CQorError {
        off_t start = ::lseek(m_fd, 0, SEEK_END);
        CFile view(reinterpret_cast<HANDLE>(static_cast<intptr_t>(m_fd)));
        CQorError written = unit.WriteToFile(view);
        // A unit written in part (a full disk) is cut off again, so that the
        // reader never meets a unit that can never complete.
        if (written.IsFailed() && start >= 0 && ::ftruncate(m_fd, start) == 0)
            ::lseek(m_fd, start, SEEK_SET);
        return written;
    };
    result = attempt();
    if (result.IsFailed() && IsOutOfSpace(result)) {
        // The file stays open, cut back to its last whole unit; the next
        // write tries it again once there is room.
        CString text;
        text.Format(L"WriteToFile(%s) failed with error '%s', the file is kept for the next unit", m_path.GetString(),
                    result.GetDisplayName().GetString());
        Log(L"WriteRemoteUnit", 4, text);
        return result;
    }
    if (result.IsFailed()) {
        CString text;
        text.Format(L"WriteToFile(%s) failed with error '%s', reopen file!", m_path.GetString(),
                    result.GetDisplayName().GetString());
        Log(L"WriteRemoteUnit", 4, text);
        CloseDBFile(source);
        CQorError opened = OpenForWrite(source);
        if (opened.IsFailed())
            return opened;
        result = attempt();
        if (result.IsFailed()) {
            text.Format(L"WriteToFile(%s) failed 2nd time with error '%s', close file!", m_path.GetString(),
                        result.GetDisplayName().GetString());
            Log(L"WriteRemoteUnit", 4, text);
            CloseDBFile(source);
            return result;
        }
    }
    ++m_unitsWritten;
    CString text;
    text.Format(L"WriteToFile(%s) - Units written: %d", m_path.GetString(), static_cast<int>(m_unitsWritten));
    Log(L"WriteRemoteUnit", 1, text);
    return CQorErrorOKClass();
}

CQorError CQorDBFile::VerifyControlIndex()
{
    if (!m_writer)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    DWORD now = GetTickCount();
    if (now - m_lastControlCheck < 10000)
        return CQorErrorOKClass();
    m_lastControlCheck = now;
    CString path = GetDBControlFileFullPath(m_folder, m_name);
    int fd = OpenFile(path, O_RDONLY, platform::kShareAccessRead, platform::kShareRead | platform::kShareWrite);
    if (fd < 0) {
        CQorError error = ErrnoError(errno);
        CString text;
        text.Format(L"Cannot open DBControlFile '%s', error: %s", path.GetString(), error.GetDisplayName().GetString());
        Log(L"VerifyControlIndex", 4, text);
        return error;
    }
    BYTE bytes[4] = {};
    ssize_t got = ::read(fd, bytes, 4);
    int err = got < 0 ? errno : 0;
    ::close(fd);
    if (got < 0) {
        CQorError error = ErrnoError(err);
        CString text;
        text.Format(L"Failed to read DBControlFile '%s', error: %s", path.GetString(),
                    error.GetDisplayName().GetString());
        Log(L"VerifyControlIndex", 4, text);
        return error;
    }
    DWORD value = m_controlIndex;
    if (got < 4) {
        CString text;
        text.Format(L"Read FAILED:'%s', expected: %d, Read: %d", path.GetString(), 4, static_cast<int>(got));
        Log(L"VerifyControlIndex", 4, text);
    } else {
        value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    }
    if (value == m_controlIndex) {
        CString text;
        text.Format(L"'%s' - the reader did not update the control index in a while!!", path.GetString());
        Log(L"VerifyControlIndex", 4, text);
        return CQorError(static_cast<DWORD>(ERROR_TIMEOUT));
    }
    m_controlIndex = value;
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- reader side

CQorError CQorDBFile::OpenForRead(const CString& source, const CString& path)
{
    if (m_writer)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    if (m_fd >= 0)
        return CQorErrorOKClass();
    m_readPath = path.IsEmpty() ? FindFirstDBFile(m_folder, m_name) : path;
    CQorError result = DoOpenForRead(source);
    if (result.IsSuccess()) {
        m_lastUnitStart = 0;
        m_fpLastReadUnitEndIndex = 0;
    }
    return result;
}

CQorError CQorDBFile::DoOpenForRead(const CString& source)
{
    CQorError error = CheckPrivate(m_folder, m_readPath);
    if (error.IsSuccess()) {
        m_fd = OpenFile(m_readPath, O_RDWR, platform::kShareAccessRead | platform::kShareAccessWrite,
                        platform::kShareWrite);
        if (m_fd < 0)
            error = ErrnoError(errno);
    }
    CString text;
    if (m_fd >= 0) {
        m_path = m_readPath;
        text.Format(L"Opened DBFile '%s' - from %s", m_readPath.GetString(), source.GetString());
        Log(L"DoOpenForRead", 8, text);
        return CQorErrorOKClass();
    }
    if (error == static_cast<LONG>(ERROR_FILE_NOT_FOUND)) {
        ++m_openFailures;
        if (m_openFailures % 10 == 0) {
            text.Format(L"Cannot open DBFile '%s', error '%s' - from %s, tried %u times", m_readPath.GetString(),
                        error.GetDisplayName().GetString(), source.GetString(), m_openFailures);
            Log(L"DoOpenForRead", 4, text);
        }
    } else {
        text.Format(L"Cannot open DBFile '%s', error '%s' - from %s", m_readPath.GetString(),
                    error.GetDisplayName().GetString(), source.GetString());
        Log(L"DoOpenForRead", 4, text);
    }
    return error;
}

CQorError CQorDBFile::DoCloseForRead(const CString& source)
{
    if (m_fd < 0) {
        CString text;
        text.Format(L"Close file: '%s' - from %s", m_readPath.GetString(), source.GetString());
        Log(L"DoCloseForRead", 8, text);
        return CQorErrorOKClass();
    }
    return CloseDataFile(source, 2);
}

CQorError CQorDBFile::ReadRemoteUnit(CDBRemoteWriteUnit& unit)
{
    if (m_writer)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    if (m_fd < 0) {
        CQorError opened = DoOpenForRead(L"CQorDBFile::ReadRemoteUnit");
        if (opened.IsFailed())
            return opened;
    }
    if (::lseek(m_fd, static_cast<off_t>(m_fpLastReadUnitEndIndex), SEEK_SET) < 0) {
        CQorError error = ErrnoError(errno);
        CString text;
        text.Format(L"m_fpLastReadUnitEndIndex.SetToFile(%s) failed with error '%s'!", m_readPath.GetString(),
                    error.GetDisplayName().GetString());
        Log(L"ReadRemoteUnit", 4, text);
        DoCloseForRead(L"CQorDBFile::ReadRemoteUnit");
        return error;
    }
    m_lastUnitStart = m_fpLastReadUnitEndIndex;
    CFile view(reinterpret_cast<HANDLE>(static_cast<intptr_t>(m_fd)));
    CQorError result = unit.ReadFromFile(view);
    if (result.IsFailed()) {
        if (!(result == static_cast<LONG>(ERROR_HANDLE_EOF))) {
            CString text;
            text.Format(L"ReadFromFile(%s) failed with error '%s'!", m_readPath.GetString(),
                        result.GetDisplayName().GetString());
            Log(L"ReadRemoteUnit", 4, text);
        }
        return result;
    }
    off_t end = ::lseek(m_fd, 0, SEEK_CUR);
    if (end < 0) {
        CQorError error = ErrnoError(errno);
        CString text;
        text.Format(L"m_fpLastReadUnitEndIndex.GetCurrentPosition(%s) failed with error '%s'!",
                    m_readPath.GetString(), error.GetDisplayName().GetString());
        Log(L"ReadRemoteUnit", 4, text);
        DoCloseForRead(L"CQorDBFile::ReadRemoteUnit");
        return error;
    }
    m_fpLastReadUnitEndIndex = end;
    return CQorErrorOKClass();
}

CQorError CQorDBFile::SetUnitFlags(DWORD flags)
{
    if (m_writer)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    if (m_lastUnitStart >= m_fpLastReadUnitEndIndex)
        return CQorError(static_cast<DWORD>(5023));
    if (m_fd < 0) {
        CQorError opened = DoOpenForRead(L"CQorDBFile::SetUnitFlags");
        if (opened.IsFailed())
            return opened;
    }
    BYTE bytes[4] = {static_cast<BYTE>(flags), static_cast<BYTE>(flags >> 8), static_cast<BYTE>(flags >> 16),
                     static_cast<BYTE>(flags >> 24)};
    off_t position = static_cast<off_t>(m_lastUnitStart + CDBRemoteWriteUnit::GetFlagsIndexFromBeginningOfWriteBuffer());
    ssize_t written = ::pwrite(m_fd, bytes, 4, position);
    if (written != 4) {
        CQorError error = written < 0 ? ErrnoError(errno) : CQorError(static_cast<DWORD>(39));
        CString text;
        text.Format(L"WriteFlags(%s) failed with error '%s'!", m_readPath.GetString(),
                    error.GetDisplayName().GetString());
        Log(L"SetUnitFlags", 4, text);
        DoCloseForRead(L"CQorDBFile::SetUnitFlags");
        return error;
    }
    ::fdatasync(m_fd);
    return CQorErrorOKClass();
}

CQorError CQorDBFile::WriteControlIndex()
{
    if (m_writer)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    CString path = GetDBControlFileFullPath(m_folder, m_name);
    int fd = OpenFile(path, O_RDWR | O_CREAT, platform::kShareAccessWrite, platform::kShareRead | platform::kShareWrite);
    if (fd < 0) {
        CQorError error = ErrnoError(errno);
        CString text;
        text.Format(L"Cannot open DBControlFile '%s', error: %s", path.GetString(), error.GetDisplayName().GetString());
        Log(L"WriteControlIndex", 4, text);
        return error;
    }
    ++m_controlIndex;
    BYTE bytes[4] = {static_cast<BYTE>(m_controlIndex), static_cast<BYTE>(m_controlIndex >> 8),
                     static_cast<BYTE>(m_controlIndex >> 16), static_cast<BYTE>(m_controlIndex >> 24)};
    ssize_t written = ::pwrite(fd, bytes, 4, 0);
    int err = written < 0 ? errno : 0;
    ::close(fd);
    if (written != 4) {
        CQorError error = err != 0 ? ErrnoError(err) : CQorError(static_cast<DWORD>(39));
        CString text;
        text.Format(L"Failed to write DBControlFile '%s', error: %s", path.GetString(),
                    error.GetDisplayName().GetString());
        Log(L"WriteControlIndex", 4, text);
        return error;
    }
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- pool

CQorDBFilePool::CQorDBFilePool(const CString& key, const CString& folder, const CString& name)
    : m_key(key), m_file(new CQorDBFile(1, folder, name))
{
}

CQorDBFilePool::~CQorDBFilePool() = default;

void CQorDBFilePool::CloseFile(const CString& source)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_file->CloseDBFile(source);
}

// ---------------------------------------------------------------- connection

CQorDBConnectionFile::CQorDBConnectionFile() = default;
CQorDBConnectionFile::~CQorDBConnectionFile() = default;

CQorError CQorDBConnectionFile::Open(int, boost::intrusive_ptr<CCommandTarget>, const CString, DWORD)
{
    return CQorError(static_cast<LONG>(E_NOTIMPL));
}

CQorError CQorDBConnectionFile::Open(boost::intrusive_ptr<CCommandTarget> target, const CString& folder,
                                     const CString& name, const CString& connection, DWORD options, int)
{
    LONG expected = QOR_DBCONNECTION_DISCONNECTED;
    if (!m_state.compare_exchange_strong(expected, QOR_DBCONNECTION_CONNECTING)) {
        CQorError error(static_cast<DWORD>(ERROR_ALREADY_INITIALIZED));
        SetOpenError(error);
        return error;
    }
    CUtils::EnsureDirectoryPath(folder);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_data = std::make_unique<CQorDBConnectionData>(MakeDBConnectionData(connection, options));
        m_folder = folder;
        m_name = name;
        m_target = target;
    }
    SetOpenError(CQorErrorOKClass());
    if (target)
        NotifyOpen(CQorErrorOKClass());
    m_state.store(QOR_DBCONNECTION_CONNECTED);
    return CQorErrorOKClass();
}

CQorError CQorDBConnectionFile::Close()
{
    m_state.store(QOR_DBCONNECTION_DISCONNECTED);
    return CQorErrorOKClass();
}

boost::intrusive_ptr<CQorDBRead> CQorDBConnectionFile::CreateDBRead(const CString, const CString, DWORD)
{
    return nullptr;
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnectionFile::MakeWrite(boost::intrusive_ptr<CSQLWriteDataArray> statements)
{
    CQorDBConnectionData data;
    int check = 0;
    if (!TakeOperationData(data, check))
        return nullptr;
    return boost::intrusive_ptr<CQorDBWrite>(new CQorDBWriteFile(this, data, std::move(statements)));
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnectionFile::CreateDBWrite(const CString sql,
                                                                      const std::vector<CQorDBVariantPtr>& params,
                                                                      const CString, DWORD)
{
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    statements->Add(CSQLWriteData(sql, params));
    return MakeWrite(statements);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnectionFile::CreateDBWrite(boost::intrusive_ptr<CSQLWriteDataArray> statements,
                                                                      const CString, DWORD)
{
    return MakeWrite(std::move(statements));
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnectionFile::CreateDBWrite(const CStringArray& texts, const CString, DWORD)
{
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        statements->Add(CSQLWriteData(texts[i]));
    return MakeWrite(statements);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnectionFile::CreateDBWrite(const CString sql, const CString, DWORD)
{
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    statements->Add(CSQLWriteData(sql));
    return MakeWrite(statements);
}

CString CQorDBConnectionFile::GetDisplayName()
{
    CString text;
    text.Format(L"CQorDBConnectionFile(%s), DBFile (%s)", CQorDBConnection::GetDisplayName().GetString(),
                GetCurrentFilePath().GetString());
    return text;
}

CString CQorDBConnectionFile::GetCurrentFilePath()
{
    if (!IsOpen())
        return CString();
    boost::intrusive_ptr<CQorDBFilePool> pool = CQorDBManager::GetInstance().GetDBFile(m_folder, m_name);
    if (!pool)
        return CString();
    std::lock_guard<std::recursive_mutex> lock(pool->GetLock());
    return pool->GetFile().GetCurrentFilePath();
}

CQorError CQorDBConnectionFile::WriteRemoteUnit(CDBRemoteWriteUnit& unit)
{
    if (m_state.load() != QOR_DBCONNECTION_CONNECTED)
        return CQorError(static_cast<LONG>(EC_NotInit));
    boost::intrusive_ptr<CQorDBFilePool> pool = CQorDBManager::GetInstance().GetDBFile(m_folder, m_name);
    if (!pool)
        return CQorError(static_cast<DWORD>(ERROR_NOT_FOUND));
    std::lock_guard<std::recursive_mutex> lock(pool->GetLock());
    pool->SetLastWrite(GetTickCount());
    return pool->GetFile().WriteRemoteUnit(unit);
}

CQorError CQorDBConnectionFile::VerifyControlFile()
{
    if (m_state.load() != QOR_DBCONNECTION_CONNECTED)
        return CQorError(static_cast<LONG>(EC_NotInit));
    boost::intrusive_ptr<CQorDBFilePool> pool = CQorDBManager::GetInstance().GetDBFile(m_folder, m_name);
    if (!pool)
        return CQorError(static_cast<DWORD>(ERROR_NOT_FOUND));
    std::lock_guard<std::recursive_mutex> lock(pool->GetLock());
    return pool->GetFile().VerifyControlIndex();
}

// ---------------------------------------------------------------- write

CQorDBWriteFile::CQorDBWriteFile(CQorDBConnectionFile* connection, CQorDBConnectionData data,
                                 boost::intrusive_ptr<CSQLWriteDataArray> statements)
    : CQorDBWrite(0, std::move(data), std::move(statements), CString(), 0), m_connection(connection)
{
}

CQorDBWriteFile::~CQorDBWriteFile()
{
    Close();
}

CQorError CQorDBWriteFile::Execute(boost::intrusive_ptr<CCommandTarget> target, int wait, int priority)
{
    CQorError refused;
    if (!BeginExecute(target, wait, priority, refused))
        return refused;
    if (target) {
        if (!CQorDBManager::GetInstance().PostCommand(MMID_DB_EXECUTE, this)) {
            // The manager's thread is not running: nothing would ever run
            // the write, so the caller hears it now.
            TakeTarget();
            CQorError error(static_cast<LONG>(EC_NotInit));
            SetExecError(error);
            SetDBOperationState(QOR_DBOPERATION_EXECUTED);
            return error;
        }
        return CQorErrorOKClass();
    }
    CQorError result = ExecuteInternal();
    SetExecError(result);
    SetDBOperationState(QOR_DBOPERATION_EXECUTED);
    return result;
}

void CQorDBWriteFile::ReportFileProblem()
{
    boost::intrusive_ptr<CCommandTarget> target;
    {
        std::lock_guard<std::mutex> lock(m_targetLock);
        target = m_target;
    }
    if (target)
        target->PostCommand(MMID_DBFILE_PROBLEM, this);
}

CQorError CQorDBWriteFile::ExecuteInternal()
{
    m_duration.m_reserveEnd = m_duration.m_reserveStart;
    m_duration.m_execStart = GetTickCount();
    CDBRemoteWriteUnit unit(this);
    CQorError result = m_connection->WriteRemoteUnit(unit);
    if (result.IsFailed()) {
        m_success.store(0);
        m_duration.m_execEnd = QOR_DB_TICK_UNSET;
        CString text;
        text.Format(L"DatabaseFile '%s' cannot be written!", m_connection->GetCurrentFilePath().GetString());
        result = DB_ERROR(GetConnectionStringWithoutPassword(m_data.m_connection), GetLogSQLString(), text);
        QorSetDatabaseDown(result);
        ReportFileProblem();
        SetExecError(result);
        return result;
    }
    m_duration.m_execEnd = GetTickCount();
    m_success.store(1);
    result = m_connection->VerifyControlFile();
    if (result.IsFailed()) {
        ReportFileProblem();
    }
    SetExecError(result);
    return result;
}

CQorError CQorDBWriteFile::Close()
{
    LONG expected = QOR_DBOPERATION_EXECUTED;
    if (m_state.compare_exchange_strong(expected, QOR_DBOPERATION_CLOSING)) {
        m_state.store(QOR_DBOPERATION_CLOSED);
        return CQorErrorOKClass();
    }
    if (expected == QOR_DBOPERATION_CLOSING || expected == QOR_DBOPERATION_CLOSED)
        return CQorErrorOKClass();
    return CQorError(static_cast<LONG>(EC_InProgress));
}
