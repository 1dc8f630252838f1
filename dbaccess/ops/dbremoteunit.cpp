#include "dbaccess/ops/dbremoteunit.h"

#include <unistd.h>

#include <cerrno>
#include <sys/stat.h>

#include "baselib/runtime/seexception.h"
#include "corevalues/values/qorvalue.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/lasterror.h"
#include "platform/timeutil.h"

namespace {
const CString kWrite(L"CDBRemoteWriteUnit::WriteToFile");
const CString kRead(L"CDBRemoteWriteUnit::ReadFromFile");

CQorError ErrnoError(int err)
{
    return CQorError(static_cast<DWORD>(platform::Win32FromErrno(err)));
}

// Reads or writes up to `count` bytes, across interruptions and short
// transfers; `done` holds what moved. 0, or the errno that stopped it.
int TransferAll(int fd, BYTE* data, size_t count, size_t& done, bool write)
{
    done = 0;
    while (done < count) {
        ssize_t n = write ? ::write(fd, data + done, count - done) : ::read(fd, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return 0;
}

template <typename Body>
CQorError Guard(Body&& body)
{
    try {
        return body();
    } catch (CException* e) {
        CQorError error(GetExceptionErrorString(e));
        e->Delete();
        return error;
    }
}
}  // namespace

CString QorGetDBRemoteStatusName(DBREMOTE_STATUS status)
{
    switch (status) {
    case DBREMOTE_STATUS_SUCCEEDED: return L"Succeeded";
    case DBREMOTE_STATUS_FAILED: return L"Failed";
    case DBREMOTE_STATUS_EOF: return L"End of File";
    case DBREMOTE_STATUS_MANUAL_SUCCEEDED: return L"Manual Succeeded";
    case DBREMOTE_STATUS_MANUAL_FAILED: return L"Manual Failed";
    case DBREMOTE_STATUS_FAILED_DBDOWN: return L"Failed DBDown";
    default: return L"Unknown";
    }
}

CDBRemoteWriteUnitData::CDBRemoteWriteUnitData(const CDBRemoteWriteUnitData& other)
    : m_flags(other.m_flags), m_connection(other.m_connection), m_connectionDisplay(other.m_connectionDisplay)
{
    m_statements.Copy(other.m_statements);
}

CDBRemoteWriteUnitData& CDBRemoteWriteUnitData::operator=(const CDBRemoteWriteUnitData& other)
{
    m_flags = other.m_flags;
    m_connection = other.m_connection;
    m_connectionDisplay = other.m_connectionDisplay;
    m_statements.Copy(other.m_statements);
    return *this;
}

CString CDBRemoteWriteUnitData::FormatDisplay() const
{
    return FormatWriteDataDisplay(m_statements);
}

CDBRemoteWriteUnit::CDBRemoteWriteUnit(DWORD flags) : m_flags(flags), m_tick(GetTickCount()) {}

CDBRemoteWriteUnit::CDBRemoteWriteUnit(CQorDBWrite* write) : m_tick(GetTickCount())
{
    if (write == nullptr)
        return;
    m_connection = write->GetDBConnectionString();
    m_options = write->GetDBConnectionOptions();
    if (write->GetSQLWriteData())
        m_statements.Copy(*write->GetSQLWriteData());
}

void CDBRemoteWriteUnit::SetConnectionString(const CString& connection)
{
    m_connection = connection;
    m_connectionDisplay.Empty();
}

CString CDBRemoteWriteUnit::GetConnectionStringDisplay()
{
    if (m_connectionDisplay.IsEmpty() && !m_connection.IsEmpty())
        m_connectionDisplay = GetConnectionStringWithoutPassword(m_connection);
    return m_connectionDisplay;
}

void CDBRemoteWriteUnit::SetSQLToExecute(const CSQLWriteDataList& statements)
{
    m_statements.Copy(statements);
}

CString CDBRemoteWriteUnit::FormatDisplay() const
{
    return FormatWriteDataDisplay(m_statements);
}

void CDBRemoteWriteUnit::GetUnitData(CDBRemoteWriteUnitData& data)
{
    data.m_flags = m_flags;
    data.m_connection = m_connection;
    data.m_connectionDisplay = GetConnectionStringDisplay();
    data.m_statements.Copy(m_statements);
}

CQorError CDBRemoteWriteUnit::SerializeQor(CArchive& ar)
{
    return Guard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            return Serialize2(ar);
        }
        BYTE version = 0;
        ar >> version;
        switch (version) {
        case 0: return Serialize0(ar);
        case 1: return Serialize1(ar);
        case 2: return Serialize2(ar);
        default: return QorUnknownSerializeVersion(version);
        }
    });
}

CQorError CDBRemoteWriteUnit::LoadStatementsInline(CArchive& ar, DWORD count)
{
    for (DWORD i = 0; i < count; ++i) {
        CString sql;
        ar >> sql;
        DWORD params = 0;
        ar >> params;
        CSQLWriteData statement(sql);
        for (DWORD p = 0; p < params; ++p) {
            CQorDBVariantPtr value;
            CQorError result = CQorDBVariant::ConstructFromArchive(ar, value);
            if (result.IsFailed())
                return result;
            statement.AddInputParam(value);
        }
        m_statements.Add(statement);
    }
    return CQorErrorOKClass();
}

CQorError CDBRemoteWriteUnit::Serialize0(CArchive& ar)
{
    return Guard([&]() -> CQorError {
        if (ar.IsStoring())
            return CQorError(static_cast<LONG>(E_NOTIMPL));
        CString connection;
        ar >> m_flags >> connection >> m_options;
        SetConnectionString(connection);
        m_statements.RemoveAll();
        return LoadStatementsInline(ar, 1);
    });
}

CQorError CDBRemoteWriteUnit::Serialize1(CArchive& ar)
{
    return Guard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << m_flags << m_connection << m_options << static_cast<DWORD>(m_statements.GetSize());
            for (INT_PTR i = 0; i < m_statements.GetSize(); ++i) {
                const CSQLWriteData& statement = m_statements[i];
                ar << statement.GetSQL() << static_cast<DWORD>(statement.GetInputParams().size());
                for (const CQorDBVariantPtr& param : statement.GetInputParams()) {
                    CQorDBVariant nullValue;
                    CQorError result = (param ? *param : nullValue).SerializeQor(ar);
                    if (result.IsFailed())
                        return result;
                }
            }
            return CQorErrorOKClass();
        }
        CString connection;
        DWORD count = 0;
        ar >> m_flags >> connection >> m_options >> count;
        SetConnectionString(connection);
        m_statements.RemoveAll();
        return LoadStatementsInline(ar, count);
    });
}

CQorError CDBRemoteWriteUnit::Serialize2(CArchive& ar)
{
    return Guard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << m_flags << m_connection << m_options << static_cast<DWORD>(m_statements.GetSize());
            for (INT_PTR i = 0; i < m_statements.GetSize(); ++i) {
                CQorError result = m_statements[i].SerializeQor(ar);
                if (result.IsFailed())
                    return result;
            }
            return CQorErrorOKClass();
        }
        CString connection;
        DWORD count = 0;
        ar >> m_flags >> connection >> m_options >> count;
        SetConnectionString(connection);
        m_statements.RemoveAll();
        for (DWORD i = 0; i < count; ++i) {
            CSQLWriteData statement;
            CQorError result = statement.SerializeQor(ar);
            if (result.IsFailed())
                return result;
            m_statements.Add(statement);
        }
        return CQorErrorOKClass();
    });
}

CQorError CDBRemoteWriteUnit::SaveToBytes(std::vector<BYTE>& out)
{
    return Guard([&]() -> CQorError {
        CMemFile memory(1024);
        CArchive ar(&memory, CArchive::store, 4096);
        CQorError result = SerializeQor(ar);
        if (result.IsFailed()) {
            ar.Abort();
            return result;
        }
        ar.Close();
        DWORD size = static_cast<DWORD>(memory.GetLength());
        out.resize(4 + static_cast<size_t>(size));
        out[0] = static_cast<BYTE>(size);
        out[1] = static_cast<BYTE>(size >> 8);
        out[2] = static_cast<BYTE>(size >> 16);
        out[3] = static_cast<BYTE>(size >> 24);
        memory.SeekToBegin();
        if (size > 0 && memory.Read(out.data() + 4, size) != size)
            return CQorError(static_cast<LONG>(E_FAIL));
        return CQorErrorOKClass();
    });
}

CQorError CDBRemoteWriteUnit::LoadFromBytes(const BYTE* data, size_t size)
{
    return Guard([&]() -> CQorError {
        CMemFile memory(const_cast<BYTE*>(data), static_cast<UINT>(size), 0);
        CArchive ar(&memory, CArchive::load, 4096);
        CQorError result = SerializeQor(ar);
        ar.Abort();
        return result;
    });
}

CQorError CDBRemoteWriteUnit::WriteToFile(CFile& file)
{
    if (!IsEOF() && (m_connection.IsEmpty() || m_statements.GetSize() == 0))
        QorDBLog(CString(), kWrite, 4, L"Empty connection string or empty SQL string!!!!");
    std::vector<BYTE> bytes;
    CQorError result = SaveToBytes(bytes);
    if (result.IsFailed()) {
        CString text;
        text.Format(L"SerializeQor(%s, %s) failed with error '%s'", GetConnectionStringDisplay().GetString(),
                    FormatDisplay().GetString(), result.GetDisplayName().GetString());
        QorDBLog(CString(), kWrite, 4, text);
        return result;
    }
    int fd = file.GetDescriptor();
    const int size = static_cast<int>(bytes.size()) - 4;
    // The size, then the body: a failed write is reported with the size it
    // wrote, a short one (a full disk) as ERROR_HANDLE_DISK_FULL.
    auto writePart = [&](size_t offset, size_t count, const wchar_t* failed, const wchar_t* shortWrite) -> CQorError {
        size_t written = 0;
        int err = fd < 0 ? EBADF : TransferAll(fd, bytes.data() + offset, count, written, true);
        CString text;
        if (err != 0 && err != ENOSPC) {
            CQorError error = ErrnoError(err);
            text.Format(failed, size, error.GetDisplayName().GetString());
            QorDBLog(CString(), kWrite, 4, text);
            return error;
        }
        if (written < count) {
            text.Format(shortWrite, static_cast<int>(count), static_cast<int>(written));
            QorDBLog(CString(), kWrite, 4, text);
            return CQorError(static_cast<DWORD>(39));
        }
        return CQorErrorOKClass();
    };
    result = writePart(0, 4, L"Failed to write unit size (%d): %s", L"Failed to write unit size (%d), written only %d");
    if (result.IsSuccess())
        result = writePart(4, static_cast<size_t>(size), L"Failed to write unit (size: %d): %s",
                           L"Failed to write unit of size (%d), written only %d");
    return result;
}

CQorError CDBRemoteWriteUnit::ReadFromFile(CFile& file)
{
    int fd = file.GetDescriptor();
    off_t start = fd < 0 ? -1 : ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) {
        CQorError error = ErrnoError(fd < 0 ? EBADF : errno);
        CString text;
        text.Format(L"Failed to save file pointer: %s", error.GetDisplayName().GetString());
        QorDBLog(CString(), kRead, 4, text);
        return error;
    }
    auto restore = [&](const CQorError& result, const wchar_t* failureFormat) -> CQorError {
        if (::lseek(fd, start, SEEK_SET) < 0) {
            CQorError error = ErrnoError(errno);
            CString text;
            text.Format(failureFormat, error.GetDisplayName().GetString());
            QorDBLog(CString(), kRead, 4, text);
            return error;
        }
        return result;
    };
    auto readAll = [&](BYTE* data, size_t count, size_t& got) { return TransferAll(fd, data, count, got, false); };
    BYTE header[4] = {};
    size_t got = 0;
    int err = readAll(header, 4, got);
    if (err != 0)
        return restore(ErrnoError(err), L"Failed to restore file pointer: %s");
    if (got == 0) {
        DWORD now = GetTickCount();
        if (now - m_tick >= 60000) {
            CString text;
            text.Format(L"No data in file from %d, Last Run: %s, %s", static_cast<int>(start),
                        GetConnectionStringDisplay().GetString(), FormatDisplay().GetString());
            QorDBLog(CString(), kRead, 8, text);
            m_tick = now;
        }
        return restore(CQorError(static_cast<DWORD>(ERROR_HANDLE_EOF)), L"Failed to restore file pointer: %s");
    }
    if (got < 4) {
        CString text;
        text.Format(L"Read truncated unit size: %d (expected %d)", static_cast<int>(got), 4);
        QorDBLog(CString(), kRead, 2, text);
        return restore(CQorError(static_cast<LONG>(EC_InProgress)), L"Failed to restore file pointer: %s");
    }
    DWORD size = static_cast<DWORD>(header[0]) | (static_cast<DWORD>(header[1]) << 8) |
                 (static_cast<DWORD>(header[2]) << 16) | (static_cast<DWORD>(header[3]) << 24);
    CString startText;
    startText.Format(L"Start reading unit with size: %d from %d", static_cast<int>(size), static_cast<int>(start));
    QorDBLog(CString(), kRead, 1, startText);
    // The size comes from the file: nothing is allocated beyond what the
    // file holds, so a unit still being written is simply not complete yet.
    struct stat st{};
    if (::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) <
                                     static_cast<unsigned long long>(start) + 4ull + size) {
        long long present = static_cast<long long>(st.st_size) - start - 4;
        CString text;
        text.Format(L"Read truncated unit: %d (expected %d): %s", static_cast<int>(present < 0 ? 0 : present),
                    static_cast<int>(size), CQorError(static_cast<LONG>(EC_InProgress)).GetDisplayName().GetString());
        QorDBLog(CString(), kRead, 2, text);
        return restore(CQorError(static_cast<LONG>(EC_InProgress)), L"Failed to save file pointer: %s");
    }
    std::vector<BYTE> body;
    try {
        body.resize(size);
    } catch (const std::bad_alloc&) {
        return restore(CQorError(static_cast<LONG>(E_OUTOFMEMORY)), L"Failed to save file pointer: %s");
    }
    err = readAll(body.data(), size, got);
    if (err != 0 || got < size) {
        CQorError result = err != 0 ? ErrnoError(err) : CQorError(static_cast<LONG>(EC_InProgress));
        CString text;
        text.Format(L"Read truncated unit: %d (expected %d): %s", static_cast<int>(got), static_cast<int>(size),
                    result.GetDisplayName().GetString());
        QorDBLog(CString(), kRead, 2, text);
        return restore(result, L"Failed to save file pointer: %s");
    }
    CQorError result = LoadFromBytes(body.data(), body.size());
    if (result.IsFailed()) {
        CString text;
        text.Format(L"SerializeQor(%s, %s) failed with error '%s'", GetConnectionStringDisplay().GetString(),
                    FormatDisplay().GetString(), result.GetDisplayName().GetString());
        QorDBLog(CString(), kRead, 4, text);
        return restore(result, L"Failed to save file pointer: %s");
    }
    return CQorErrorOKClass();
}
