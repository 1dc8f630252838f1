#include "platform/odbc/database.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/odbc/connectstring.h"
#include "platform/textconv.h"

// ---------------------------------------------------------------- text

std::u16string QorToSQLWide(const CString& text)
{
    return platform::WideToUtf16(std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

CString QorFromSQLWide(const SQLWCHAR* text, SQLLEN units)
{
    if (text == nullptr || units <= 0)
        return CString();
    std::wstring wide =
        platform::Utf16ToWide(std::u16string_view(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(units)));
    return CString(wide.c_str());
}

namespace {
SQLWCHAR* SqlText(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

// Every diagnostic record of a handle: the message, and the state, native
// code and origin in MFC's "State:..,Native:..,Origin:.." form.
void CollectDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, CString& error, CString& stateNativeOrigin)
{
    if (handle == SQL_NULL_HANDLE)
        return;
    for (SQLSMALLINT record = 1; record < 64; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                      SQL_MAX_MESSAGE_LENGTH, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        if (length >= SQL_MAX_MESSAGE_LENGTH)
            length = SQL_MAX_MESSAGE_LENGTH - 1;
        CString text = QorFromSQLWide(message, length);
        CString stateText = QorFromSQLWide(state, 5);
        if (!error.IsEmpty())
            error += L"\n";
        error += text;
        CString part;
        part.Format(L"State:%s,Native:%d,Origin:", stateText.GetString(), static_cast<int>(native));
        // The origin is the bracketed prefix of the message ("[unixODBC][Driver]...").
        int origin = 0;
        while (origin < text.GetLength() && text[origin] == L'[') {
            int end = text.Find(L']', origin);
            if (end < 0)
                break;
            origin = end + 1;
        }
        part += text.Left(origin);
        if (!stateNativeOrigin.IsEmpty())
            stateNativeOrigin += L"\n";
        stateNativeOrigin += part;
    }
}

bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Not every driver enforces SQL_ATTR_QUERY_TIMEOUT (the MariaDB driver lets
// SELECT SLEEP(n) run on), so the limit is also kept here: when the
// statement has not returned in time this watchdog ends it. On a MariaDB or
// MySQL server it does so with KILL QUERY over a connection of its own, so
// nothing touches the statement's handles while another thread is inside the
// driver with them; elsewhere it calls SQLCancel, which ODBC allows from
// another thread.
class CStatementWatchdog
{
public:
    CStatementWatchdog(SQLHSTMT stmt, DWORD seconds, const CDatabase* database)
    {
        if (seconds == 0)
            return;
        const unsigned long long session = database != nullptr ? database->GetServerSession() : 0;
        CString connect = session != 0 ? database->GetConnect().Mid(5) : CString();
        m_thread = std::thread([this, stmt, seconds, session, connect] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.load() &&
                !m_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done.load(); })) {
                m_cancelled = true;
                if (session == 0 || !KillQuery(connect, session))
                    SQLCancel(stmt);
            }
        });
    }
    ~CStatementWatchdog() { Finish(); }
    // True when the statement was cancelled because it ran out of time.
    bool Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_cancelled;
    }

private:
    static bool KillQuery(const CString& connect, unsigned long long session)
    {
        HENV env = CDatabase::GetEnvironment();
        SQLHDBC dbc = SQL_NULL_HDBC;
        if (env == SQL_NULL_HENV || !Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
            return false;
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(5)), 0);
        std::u16string in = QorToSQLWide(connect);
        bool killed = false;
        if (Succeeded(SQLDriverConnectW(dbc, nullptr, SqlText(in), static_cast<SQLSMALLINT>(in.size()), nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            if (Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
                CString text;
                text.Format(L"KILL QUERY %llu", session);
                std::u16string sql = QorToSQLWide(text);
                killed = Succeeded(SQLExecDirectW(stmt, SqlText(sql), static_cast<SQLINTEGER>(sql.size())));
                SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            }
            SQLDisconnect(dbc);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return killed;
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::atomic<bool> m_done{false};
    bool m_cancelled = false;
    std::thread m_thread;
};

SQLRETURN ExecDirect(SQLHSTMT stmt, std::u16string& sql, DWORD timeoutSeconds, bool& timedOut,
                     const CDatabase* database)
{
    CStatementWatchdog watchdog(stmt, timeoutSeconds, database);
    SQLRETURN rc;
    do {
        rc = SQLExecDirectW(stmt, SqlText(sql), static_cast<SQLINTEGER>(sql.size()));
    } while (rc == SQL_STILL_EXECUTING);
    timedOut = watchdog.Finish();
    return rc;
}

// The server's id of the connection on MariaDB and MySQL (what KILL QUERY
// names), else 0.
unsigned long long ServerSessionOf(SQLHDBC dbc)
{
    SQLWCHAR name[64] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name), &length)))
        return 0;
    CString dbms = QorFromSQLWide(name, std::min<int>(length / static_cast<int>(sizeof(SQLWCHAR)), 63));
    dbms.MakeLower();
    if (dbms.Find(L"mariadb") < 0 && dbms.Find(L"mysql") < 0)
        return 0;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return 0;
    unsigned long long session = 0;
    std::u16string sql = QorToSQLWide(CString(L"SELECT CONNECTION_ID()"));
    SQLLEN indicator = 0;
    if (!Succeeded(SQLExecDirectW(stmt, SqlText(sql), static_cast<SQLINTEGER>(sql.size()))) ||
        !Succeeded(SQLFetch(stmt)) ||
        !Succeeded(SQLGetData(stmt, 1, SQL_C_UBIGINT, &session, sizeof(session), &indicator)) ||
        indicator == SQL_NULL_DATA)
        session = 0;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return session;
}
}  // namespace

// ---------------------------------------------------------------- exceptions

CDBException::CDBException(RETCODE retCode, const CString& error, const CString& stateNativeOrigin)
    : m_nRetCode(retCode), m_strError(error), m_strStateNativeOrigin(stateNativeOrigin)
{
}

CDBException::~CDBException() = default;

BOOL CDBException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(m_strError, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowDBException(RETCODE retCode, CDatabase* db, HSTMT hstmt)
{
    CString error;
    CString state;
    if (hstmt != SQL_NULL_HSTMT)
        CollectDiagnostics(SQL_HANDLE_STMT, hstmt, error, state);
    else if (db != nullptr && db->m_hdbc != SQL_NULL_HDBC)
        CollectDiagnostics(SQL_HANDLE_DBC, db->m_hdbc, error, state);
    if (error.IsEmpty()) {
        switch (retCode) {
        case AFX_SQL_ERROR_FIELD_NOT_FOUND:
            error = L"Field not found.";
            break;
        case SQL_INVALID_HANDLE:
            error = L"Invalid handle.";
            break;
        case SQL_NO_DATA:
            error = L"No data found.";
            break;
        default:
            error.Format(L"ODBC call failed (%d).", static_cast<int>(retCode));
            break;
        }
    }
    throw new CDBException(retCode, error, state);
}

// ---------------------------------------------------------------- variant

CDBVariant::CDBVariant() noexcept : m_dwType(DBVT_NULL), m_i64Val(0) {}

CDBVariant::~CDBVariant()
{
    Clear();
}

void CDBVariant::Clear()
{
    switch (m_dwType) {
    case DBVT_DATE:
        delete m_pdate;
        break;
    case DBVT_STRING:
        delete m_pstring;
        break;
    case DBVT_BINARY:
        delete m_pbinary;
        break;
    case DBVT_ASTRING:
        delete m_pstringA;
        break;
    case DBVT_WSTRING:
        delete m_pstringW;
        break;
    default:
        break;
    }
    m_dwType = DBVT_NULL;
    m_i64Val = 0;
}

// ---------------------------------------------------------------- database

HENV CDatabase::GetEnvironment()
{
    static HENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0);
        return h;
    }();
    return env;
}

CDatabase::CDatabase() : m_hdbc(SQL_NULL_HDBC) {}

CDatabase::~CDatabase()
{
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

BOOL CDatabase::OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions)
{
    if (IsOpen())
        Close();
    HENV env = GetEnvironment();
    if (env == SQL_NULL_HENV)
        AfxThrowDBException(SQL_ERROR, nullptr, SQL_NULL_HSTMT);
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!Succeeded(rc))
        AfxThrowDBException(rc, nullptr, SQL_NULL_HSTMT);
    if (m_dwLoginTimeout != 0)
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_dwLoginTimeout)), 0);
    if (dwOptions & openReadOnly)
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    CString connect(lpszConnectString != nullptr ? lpszConnectString : L"");
    connect.Trim();
    if (connect.Left(5).CompareNoCase(L"ODBC;") == 0)
        connect = connect.Mid(5);
    CString refused = QorCheckConnectionStringDriver(connect);
    if (!refused.IsEmpty()) {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw new CDBException(SQL_ERROR, refused, L"State:IM003,Native:0,Origin:");
    }
    std::u16string in = QorToSQLWide(connect);
    std::vector<SQLWCHAR> out(2048, 0);
    SQLSMALLINT outLength = 0;
    // Never a driver dialog: this library has no window to parent it.
    rc = SQLDriverConnectW(dbc, nullptr, SqlText(in), static_cast<SQLSMALLINT>(in.size()), out.data(),
                           static_cast<SQLSMALLINT>(out.size() - 1), &outLength, SQL_DRIVER_NOPROMPT);
    if (!Succeeded(rc)) {
        CString error;
        CString state;
        CollectDiagnostics(SQL_HANDLE_DBC, dbc, error, state);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (error.IsEmpty())
            error = L"Connection failed.";
        throw new CDBException(rc, error, state);
    }
    m_hdbc = dbc;
    m_serverSession = ServerSessionOf(dbc);
    if (outLength > static_cast<SQLSMALLINT>(out.size() - 1))
        outLength = static_cast<SQLSMALLINT>(out.size() - 1);
    m_strConnect = L"ODBC;";
    m_strConnect += outLength > 0 ? QorFromSQLWide(out.data(), outLength) : connect;
    return TRUE;
}

void CDatabase::Close()
{
    if (m_hdbc == SQL_NULL_HDBC)
        return;
    if (m_bTransactionPending) {
        SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
        SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        m_bTransactionPending = FALSE;
    }
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    m_serverSession = 0;
    m_strConnect.Empty();
}

void CDatabase::OnSetOptions(HSTMT hstmt)
{
    if (m_dwQueryTimeout != 0)
        SQLSetStmtAttr(hstmt, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_dwQueryTimeout)), 0);
}

void CDatabase::BindParameters(HSTMT) {}

void CDatabase::ExecuteSQL(LPCTSTR lpszSQL)
{
    if (!IsOpen())
        AfxThrowDBException(SQL_INVALID_HANDLE, this, SQL_NULL_HSTMT);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &stmt);
    if (!Succeeded(rc))
        AfxThrowDBException(rc, this, SQL_NULL_HSTMT);
    OnSetOptions(stmt);
    try {
        BindParameters(stmt);
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw;
    }
    std::u16string sql = QorToSQLWide(CString(lpszSQL != nullptr ? lpszSQL : L""));
    bool timedOut = false;
    rc = ExecDirect(stmt, sql, m_dwQueryTimeout, timedOut, this);
    if (timedOut) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw new CDBException(SQL_ERROR, L"Query timeout expired", L"State:HYT00,Native:0,Origin:");
    }
    if (!Succeeded(rc) && rc != SQL_NO_DATA) {
        CString error;
        CString state;
        CollectDiagnostics(SQL_HANDLE_STMT, stmt, error, state);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (error.IsEmpty())
            error.Format(L"ODBC call failed (%d).", static_cast<int>(rc));
        throw new CDBException(rc, error, state);
    }
    // Drain further results so that a batch runs completely.
    while (Succeeded(SQLMoreResults(stmt))) {
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

BOOL CDatabase::BeginTrans()
{
    if (!IsOpen() || m_bTransactionPending)
        return FALSE;
    SQLRETURN rc = SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (!Succeeded(rc))
        AfxThrowDBException(rc, this, SQL_NULL_HSTMT);
    m_bTransactionPending = TRUE;
    return TRUE;
}

BOOL CDatabase::CommitTrans()
{
    if (!IsOpen() || !m_bTransactionPending)
        return FALSE;
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_COMMIT);
    m_bTransactionPending = FALSE;
    SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!Succeeded(rc))
        AfxThrowDBException(rc, this, SQL_NULL_HSTMT);
    return TRUE;
}

BOOL CDatabase::Rollback()
{
    if (!IsOpen() || !m_bTransactionPending)
        return FALSE;
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
    m_bTransactionPending = FALSE;
    SQLSetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!Succeeded(rc))
        AfxThrowDBException(rc, this, SQL_NULL_HSTMT);
    return TRUE;
}

// ---------------------------------------------------------------- recordset

CRecordset::CRecordset(CDatabase* pDatabase) : m_hstmt(SQL_NULL_HSTMT), m_pDatabase(pDatabase) {}

CRecordset::~CRecordset()
{
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

void CRecordset::DoFieldExchange(CFieldExchange*) {}

void CRecordset::ThrowDBException(RETCODE retCode, HSTMT hstmt)
{
    AfxThrowDBException(retCode, m_pDatabase, hstmt != SQL_NULL_HSTMT ? hstmt : m_hstmt);
}

BOOL CRecordset::Open(UINT, LPCTSTR lpszSQL, DWORD)
{
    if (IsOpen())
        Close();
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen())
        AfxThrowDBException(SQL_INVALID_HANDLE, m_pDatabase, SQL_NULL_HSTMT);
    m_strSQL = lpszSQL != nullptr ? lpszSQL : L"";
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &stmt);
    if (!Succeeded(rc))
        AfxThrowDBException(rc, m_pDatabase, SQL_NULL_HSTMT);
    m_hstmt = stmt;
    try {
        m_pDatabase->OnSetOptions(stmt);
        CFieldExchange fx;
        fx.m_nOperation = CFieldExchange::BindParam;
        fx.m_hstmt = stmt;
        fx.m_prs = this;
        DoFieldExchange(&fx);
        std::u16string sql = QorToSQLWide(m_strSQL);
        bool timedOut = false;
        rc = ExecDirect(stmt, sql, m_pDatabase->GetQueryTimeout(), timedOut, m_pDatabase);
        if (timedOut)
            throw new CDBException(SQL_ERROR, L"Query timeout expired", L"State:HYT00,Native:0,Origin:");
        if (!Succeeded(rc) && rc != SQL_NO_DATA)
            ThrowDBException(rc);
        AllocAndCacheFieldInfo();
        m_bEOF = FALSE;
        Fetch();
        m_bBOF = m_bEOF;
    } catch (...) {
        Close();
        throw;
    }
    return TRUE;
}

void CRecordset::Close()
{
    if (m_hstmt != SQL_NULL_HSTMT) {
        SQLCloseCursor(m_hstmt);
        SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
        m_hstmt = SQL_NULL_HSTMT;
    }
    m_fields.clear();
    m_bEOF = TRUE;
    m_bBOF = TRUE;
}

void CRecordset::AllocAndCacheFieldInfo()
{
    m_fields.clear();
    SQLSMALLINT count = 0;
    SQLRETURN rc = SQLNumResultCols(m_hstmt, &count);
    if (!Succeeded(rc))
        ThrowDBException(rc);
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        CODBCFieldInfo info;
        rc = SQLDescribeColW(m_hstmt, i, name, 255, &nameLength, &info.m_nSQLType, &info.m_nPrecision,
                             &info.m_nScale, &info.m_nNullability);
        if (!Succeeded(rc))
            ThrowDBException(rc);
        if (nameLength > 255)
            nameLength = 255;
        info.m_strName = QorFromSQLWide(name, nameLength);
        m_fields.push_back(info);
    }
}

void CRecordset::Fetch()
{
    if (m_fields.empty()) {
        m_bEOF = TRUE;
        return;
    }
    SQLRETURN rc;
    do {
        rc = SQLFetch(m_hstmt);
    } while (rc == SQL_STILL_EXECUTING);
    if (rc == SQL_NO_DATA) {
        m_bEOF = TRUE;
        return;
    }
    if (!Succeeded(rc))
        ThrowDBException(rc);
}

void CRecordset::MoveNext()
{
    if (!IsOpen() || m_bEOF)
        ThrowDBException(SQL_NO_DATA);
    Fetch();
    m_bBOF = FALSE;
}

void CRecordset::GetODBCFieldInfo(short index, CODBCFieldInfo& info) const
{
    if (index < 0 || index >= GetODBCFieldCount())
        AfxThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, m_pDatabase, SQL_NULL_HSTMT);
    info = m_fields[static_cast<size_t>(index)];
}

short CRecordset::GetDefaultFieldType(short sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return SQL_C_BIT;
    case SQL_TINYINT:
        return SQL_C_UTINYINT;
    case SQL_SMALLINT:
        return SQL_C_SSHORT;
    case SQL_INTEGER:
        return SQL_C_SLONG;
    case SQL_REAL:
        return SQL_C_FLOAT;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return SQL_C_DOUBLE;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return SQL_C_TIMESTAMP;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return SQL_C_WCHAR;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return SQL_C_BINARY;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_BIGINT:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    default:
        return SQL_C_CHAR;
    }
}
