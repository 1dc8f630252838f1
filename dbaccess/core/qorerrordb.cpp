#include "dbaccess/core/qorerrordb.h"

#include <memory>

#include "platform/odbc/database.h"

namespace {
CString Trimmed(const CString& text)
{
    CString copy(text);
    copy.Trim();
    return copy;
}

CQorErrorDB* DescriptionOf(const CQorError& error)
{
    try {
        return dynamic_cast<CQorErrorDB*>(error.GetErrorDescriptionPtr().get());
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

CQorErrorDB::CQorErrorDB(const CString& connection, const CString& sql, short returnCode, const CString& error,
                         const CString& nativeState)
    : m_connection(connection), m_sql(Trimmed(sql)), m_error(Trimmed(error)), m_nativeState(Trimmed(nativeState)),
      m_returnCode(returnCode)
{
}

CQorErrorDB::CQorErrorDB(const CString& connection, const CString& sql, const CString& error)
    : m_connection(connection), m_sql(Trimmed(sql)), m_error(Trimmed(error))
{
}

CQorErrorDB::CQorErrorDB(const CQorErrorDB& other)
    : CQorErrorDescription(other), m_connection(other.m_connection), m_sql(other.m_sql), m_error(other.m_error),
      m_nativeState(other.m_nativeState), m_returnCode(other.m_returnCode), m_flags(other.m_flags.load())
{
}

CQorErrorDB& CQorErrorDB::operator=(const CQorErrorDB& other)
{
    if (this != &other) {
        m_connection = other.m_connection;
        m_sql = other.m_sql;
        m_error = other.m_error;
        m_nativeState = other.m_nativeState;
        m_returnCode = other.m_returnCode;
        m_flags.store(other.m_flags.load());
    }
    return *this;
}
CQorErrorDB::~CQorErrorDB() = default;

CString CQorErrorDB::GetDisplay() const
{
    CString text;
    if (m_returnCode != 0)
        text.Format(L"DBError: RETCODE %d, Error '%s', NativeState '%s', SQL '%s', Connection '%s'",
                    static_cast<int>(m_returnCode), m_error.GetString(), m_nativeState.GetString(),
                    m_sql.GetString(), m_connection.GetString());
    else
        text.Format(L"DBError: SQL '%s', Connection '%s', Error '%s'", m_sql.GetString(),
                    m_connection.GetString(), m_error.GetString());
    return text;
}

bool CQorErrorDB::IsSuccess() const
{
    if (m_flags.load() != 0)
        return false;
    return m_returnCode == 0 || m_returnCode == 1;
}

bool CQorErrorDB::IsEqual(CQorErrorDescription const& other) const
{
    const auto* db = dynamic_cast<const CQorErrorDB*>(&other);
    if (db == nullptr)
        return false;
    return m_connection == db->m_connection && m_sql == db->m_sql && m_error == db->m_error &&
           m_nativeState == db->m_nativeState && m_returnCode == db->m_returnCode && m_flags.load() == db->m_flags.load();
}

CQorError DB_ERROR(const CString& connection, const CString& sql, CDBException* e)
{
    if (e == nullptr)
        return DB_ERROR(connection, sql, CString());
    return DB_ERROR(connection, sql, static_cast<short>(e->m_nRetCode), e->m_strError, e->m_strStateNativeOrigin);
}

CQorError DB_ERROR(const CString& connection, const CString& sql, short returnCode, const CString& error,
                   const CString& nativeState)
{
    return CQorError(EC_DATABASE, std::make_shared<CQorErrorDB>(connection, sql, returnCode, error, nativeState));
}

CQorError DB_ERROR(const CString& connection, const CString& sql, const CString& error)
{
    return CQorError(EC_DATABASE, std::make_shared<CQorErrorDB>(connection, sql, error));
}

int QorIsDatabaseDown(const CQorError& error)
{
    const CQorErrorDB* db = DescriptionOf(error);
    return db != nullptr && db->IsDatabaseDown() ? 1 : 0;
}

int QorIsDatabaseQueryTimeout(const CQorError& error)
{
    const CQorErrorDB* db = DescriptionOf(error);
    return db != nullptr && db->IsQueryTimeoutExpired() ? 1 : 0;
}

void QorSetDatabaseDown(CQorError& error)
{
    if (CQorErrorDB* db = DescriptionOf(error))
        db->SetDatabaseDown();
}

void QorSetDatabaseQueryTimeout(CQorError& error)
{
    if (CQorErrorDB* db = DescriptionOf(error))
        db->SetQueryTimeoutExpired();
}
