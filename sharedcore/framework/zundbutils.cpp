// CZunUtils: the database side (the application's settings, writes, table
// inspection and the database clock).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <cwctype>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/odbc/odbcsql.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/textconv.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"

namespace {

CAppDBSettings* AppDBSettings()
{
    return dynamic_cast<CAppDBSettings*>(AfxGetApp());
}

CString FromSqlW(const SQLWCHAR* text, SQLLEN length)
{
    if (length == SQL_NULL_DATA || length <= 0)
        return CString();
    return CString(platform::Utf16ToWide(std::u16string_view(reinterpret_cast<const char16_t*>(text),
                                                              static_cast<std::size_t>(length) / 2))
                       .c_str());
}

bool IsOracle(CDatabase& db)
{
    SQLWCHAR name[64] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(db.m_hdbc, SQL_DBMS_NAME, name, sizeof(name), &length)))
        return false;
    return FromSqlW(name, length).Left(6).CompareNoCase(L"Oracle") == 0;
}

// The ODBC type Oracle's own driver reports for a type name of its catalogue.
int OracleSqlType(const CString& name)
{
    static const struct {
        const wchar_t* prefix;
        int type;
    } kTypes[] = {
        {L"NVARCHAR2", SQL_WVARCHAR}, {L"VARCHAR2", SQL_VARCHAR}, {L"VARCHAR", SQL_VARCHAR},
        {L"NCHAR", SQL_WCHAR},        {L"CHAR", SQL_CHAR},        {L"NUMBER", SQL_DECIMAL},
        {L"BINARY_FLOAT", SQL_REAL},  {L"BINARY_DOUBLE", SQL_DOUBLE}, {L"FLOAT", SQL_DOUBLE},
        {L"DATE", SQL_TYPE_TIMESTAMP}, {L"TIMESTAMP", SQL_TYPE_TIMESTAMP}, {L"NCLOB", SQL_WLONGVARCHAR},
        {L"CLOB", SQL_LONGVARCHAR},   {L"LONG RAW", SQL_LONGVARBINARY}, {L"LONG", SQL_LONGVARCHAR},
        {L"BLOB", SQL_LONGVARBINARY}, {L"RAW", SQL_VARBINARY},
    };
    for (const auto& entry : kTypes) {
        const int length = static_cast<int>(std::wcslen(entry.prefix));
        if (name.Left(length).CompareNoCase(entry.prefix) == 0)
            return entry.type;
    }
    return SQL_UNKNOWN_TYPE;
}

// A column whose name (without regard to case) is not yet in the list.
void AddColumnOnce(CArray<CDBColumnDesc>& columns, const CDBColumnDesc& column)
{
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        if (columns[i].m_name.CompareNoCase(column.m_name) == 0)
            return;
    columns.Add(column);
}

// Frees the statement; a failed read is logged and leaves no columns.
BOOL EndColumnsRead(bool ok, SQLHSTMT statement, const wchar_t* function, const CString& table,
                    CArray<CDBColumnDesc>& columns)
{
    if (!ok) {
        GetSharedCoreLog().LogDirect(L"CZunUtils", function, LOG_LEVEL_ERROR,
                                     L"Reading the columns of " + table +
                                         L" failed: " + GetODBCError(SQL_HANDLE_STMT, statement));
        columns.RemoveAll();
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return ok ? TRUE : FALSE;
}

CQorError RunWrite(const boost::intrusive_ptr<CQorDBConnection>& connection,
                   const boost::intrusive_ptr<CQorDBWrite>& write)
{
    if (!write)
        return CQorError(L"The database write could not be made.");
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    connection->Close();
    return result;
}

template <class Statements>
CQorError OpenAndWrite(const Statements& statements)
{
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    CZunUtils::SetDBConnectionPhysicalSettings(*connection);
    CQorError opened = connection->Open(0, nullptr, CZunUtils::GetFullServerConnectionString(), 0);
    if (opened.IsFailed())
        return opened;
    return RunWrite(connection, connection->CreateDBWrite(statements, CString(), 0));
}

// "YYYY-MM-DD HH:MM:SS[.fff]" read as UTC seconds of those clock digits.
bool ParseDBTime(const CString& text, std::int64_t& seconds)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::swscanf(text.GetString(), L"%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    std::tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = s;
    seconds = static_cast<std::int64_t>(timegm(&parts));
    return true;
}

}  // namespace

BOOL CZunUtils::IsAppClosing()
{
    const auto* app = dynamic_cast<CZunAppClosingImpl*>(AfxGetApp());
    return app != nullptr ? app->IsAppClosing() : FALSE;
}

CString CZunUtils::GetFullServerConnectionString()
{
    CAppDBSettings* app = AppDBSettings();
    return app != nullptr ? app->GetFullServerConnectionString() : CString();
}

BOOL CZunUtils::GetServerDBSettings(CZunDBSettings& settings)
{
    CAppDBSettings* app = AppDBSettings();
    if (app == nullptr)
        return FALSE;
    settings = app->GetDBSettings();
    return TRUE;
}

ENUM_DB_TYPES CZunUtils::GetDBType()
{
    CAppDBSettings* app = AppDBSettings();
    return app != nullptr ? app->GetDBType() : DB_TYPE_INVALID;
}

int CZunUtils::GetDBTimeout()
{
    CAppDBSettings* app = AppDBSettings();
    return app != nullptr ? app->GetDBTimeout() : 30;
}

CQorError CZunUtils::DbWrite(const std::vector<std::wstring>& statements)
{
    if (statements.empty())
        return CQorError();
    return OpenAndWrite(statements);
}

CQorError CZunUtils::DbWrite(const boost::intrusive_ptr<CSQLWriteDataArray>& statements)
{
    if (!statements || statements->GetSize() == 0)
        return CQorError();
    return OpenAndWrite(statements);
}

void CZunUtils::SetDBConnectionPhysicalSettings(CQorDBConnection& connection)
{
    CAppDBSettings* app = AppDBSettings();
    if (app == nullptr)
        return;
    const CZunDBSettings settings = app->GetDBSettings();
    connection.SetDefaultWaitForConnectionRelease(settings.GetDBWaitForRelease());
    connection.SetMaxNrPhysicalConnections(settings.GetMaxConnections());
}

BOOL CZunUtils::GetTableColumns(CDatabase& db, const CString& table, CArray<CDBColumnDesc>& columns)
{
    columns.RemoveAll();
    if (!db.IsOpen() || table.IsEmpty())
        return FALSE;
    if (IsOracle(db))
        return GetOracleTableColumns(db, table, columns);
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &statement))) {
        GetSharedCoreLog().LogDirect(L"CZunUtils", L"GetTableColumns", LOG_LEVEL_ERROR,
                                     L"Cannot allocate a statement: " + GetODBCError(SQL_HANDLE_DBC, db.m_hdbc));
        return FALSE;
    }
    std::u16string name = platform::WideToUtf16(std::wstring_view(table.GetString(), table.GetLength()));
    SQLRETURN rc = SQLColumnsW(statement, nullptr, 0, nullptr, 0,
                               reinterpret_cast<SQLWCHAR*>(name.data()), static_cast<SQLSMALLINT>(name.size()),
                               nullptr, 0);
    bool ok = SQL_SUCCEEDED(rc);
    while (ok) {
        rc = SQLFetch(statement);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            ok = false;
            break;
        }
        SQLWCHAR text[512] = {};
        SQLLEN length = 0;
        SQLINTEGER size = 0, nullable = 0;
        SQLSMALLINT type = 0, digits = 0;
        SQLLEN sizeNull = 0, digitsNull = 0, typeNull = 0, nullableNull = 0;
        SQLGetData(statement, 4, SQL_C_WCHAR, text, sizeof(text), &length);
        SQLGetData(statement, 5, SQL_C_SSHORT, &type, 0, &typeNull);
        SQLGetData(statement, 7, SQL_C_SLONG, &size, 0, &sizeNull);
        SQLGetData(statement, 9, SQL_C_SSHORT, &digits, 0, &digitsNull);
        SQLGetData(statement, 11, SQL_C_SLONG, &nullable, 0, &nullableNull);
        CDBColumnDesc column;
        column.m_name = FromSqlW(text, length);
        column.m_dataType = type;
        column.m_size = sizeNull == SQL_NULL_DATA ? 0 : size;
        column.m_decimalDigits = digitsNull == SQL_NULL_DATA ? 0 : digits;
        column.m_nullable = nullable;
        AddColumnOnce(columns, column);
    }
    return EndColumnsRead(ok, statement, L"GetTableColumns", table, columns);
}

BOOL CZunUtils::GetOracleTableColumns(CDatabase& db, const CString& table, CArray<CDBColumnDesc>& columns)
{
    columns.RemoveAll();
    if (!db.IsOpen() || table.IsEmpty())
        return FALSE;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &statement))) {
        GetSharedCoreLog().LogDirect(L"CZunUtils", L"GetOracleTableColumns", LOG_LEVEL_ERROR,
                                     L"Cannot allocate a statement: " + GetODBCError(SQL_HANDLE_DBC, db.m_hdbc));
        return FALSE;
    }
    // Oracle keeps unquoted names in capitals; the name is bound, never part
    // of the text.
    std::u16string sql = platform::WideToUtf16(
        L"SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE "
        L"FROM USER_TAB_COLUMNS WHERE TABLE_NAME = UPPER(?) ORDER BY COLUMN_ID");
    std::u16string name = platform::WideToUtf16(std::wstring_view(table.GetString(), table.GetLength()));
    SQLLEN nameLength = static_cast<SQLLEN>(name.size() * sizeof(char16_t));
    bool ok = SQL_SUCCEEDED(SQLPrepareW(statement, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS)) &&
              SQL_SUCCEEDED(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                             name.size() + 1, 0, name.data(), nameLength, &nameLength)) &&
              SQL_SUCCEEDED(SQLExecute(statement));
    while (ok) {
        const SQLRETURN rc = SQLFetch(statement);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            ok = false;
            break;
        }
        SQLWCHAR text[256] = {}, type[64] = {}, nullable[8] = {};
        SQLLEN textLength = 0, typeLength = 0, nullableLength = 0;
        SQLINTEGER length = 0, precision = 0, scale = 0;
        SQLLEN lengthNull = 0, precisionNull = 0, scaleNull = 0;
        SQLGetData(statement, 1, SQL_C_WCHAR, text, sizeof(text), &textLength);
        SQLGetData(statement, 2, SQL_C_WCHAR, type, sizeof(type), &typeLength);
        SQLGetData(statement, 3, SQL_C_SLONG, &length, 0, &lengthNull);
        SQLGetData(statement, 4, SQL_C_SLONG, &precision, 0, &precisionNull);
        SQLGetData(statement, 5, SQL_C_SLONG, &scale, 0, &scaleNull);
        SQLGetData(statement, 6, SQL_C_WCHAR, nullable, sizeof(nullable), &nullableLength);
        CDBColumnDesc column;
        column.m_name = FromSqlW(text, textLength);
        column.m_dataType = OracleSqlType(FromSqlW(type, typeLength));
        // A number's size is its precision; other types give their length.
        const bool number = column.m_dataType == SQL_DECIMAL;
        column.m_size = number ? (precisionNull == SQL_NULL_DATA ? 0 : precision)
                               : (lengthNull == SQL_NULL_DATA ? 0 : length);
        column.m_decimalDigits = scaleNull == SQL_NULL_DATA ? 0 : scale;
        column.m_nullable = FromSqlW(nullable, nullableLength).CompareNoCase(L"N") == 0 ? SQL_NO_NULLS : SQL_NULLABLE;
        AddColumnOnce(columns, column);
    }
    return EndColumnsRead(ok, statement, L"GetOracleTableColumns", table, columns);
}

int CZunUtils::ExistTable(void* hdbc, const wchar_t* table)
{
    if (hdbc == nullptr || table == nullptr || *table == 0)
        return 0;
    // The name is part of the statement text: only names made of letters,
    // digits, '_', '.' and '$' are looked at.
    for (const wchar_t* p = table; *p != 0; ++p) {
        if (!(std::iswalnum(static_cast<wint_t>(*p)) || *p == L'_' || *p == L'.' || *p == L'$'))
            return 0;
    }
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(hdbc), &statement)))
        return 0;
    CString sql;
    sql.Format(L"SELECT COUNT(*) FROM %s", table);
    std::u16string text = platform::WideToUtf16(std::wstring_view(sql.GetString(), sql.GetLength()));
    const SQLRETURN rc =
        SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return SQL_SUCCEEDED(rc) ? 1 : 0;
}

BOOL CZunUtils::ExistTable(CDatabase& db, const CString& table)
{
    return db.IsOpen() && ExistTable(db.m_hdbc, table.GetString()) ? TRUE : FALSE;
}

int CZunUtils::ComputeGMTOffsetHours(std::int64_t utcSeconds, std::int64_t localSeconds)
{
    const std::int64_t minutes = (localSeconds - utcSeconds) / 60;
    std::int64_t hours = minutes >= 0 ? (minutes + 20) / 60 : -((-minutes + 20) / 60);
    hours %= 24;
    return static_cast<int>(hours);
}

int CZunUtils::GetDBGMTOffset(ENUM_DB_TYPES type, CDatabase& db, int& hours)
{
    const auto started = std::chrono::steady_clock::now();
    std::int64_t utc = 0, local = 0;
    bool answered = false;
    const CString sql = GetSQLForGMTOffset(type);
    CQorError result;
    if (!sql.IsEmpty() && db.IsOpen()) {
        CQorDBRecordset rs(&db);
        result = CRecordsetOpenForwardOnly(rs, sql.GetString());
        if (result.IsSuccess() && !rs.IsEOF()) {
            CString utcText, localText;
            int null1 = 0, null2 = 0;
            CRecordsetGetFieldValue(rs, 0, utcText, null1);
            CRecordsetGetFieldValue(rs, 1, localText, null2);
            answered = !null1 && !null2 && ParseDBTime(utcText, utc) && ParseDBTime(localText, local);
        }
        CRecordsetClose(rs);
    }
    const long long duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (!answered || duration > 600000) {
        CString message;
        message.Format(L"Coudn't get gmtoffset - ret:%d, duration:%d ms - use local", answered ? 1 : 0,
                       static_cast<int>(duration));
        GetSharedCoreLog().LogDirect(L"CZunUtils", L"GetDBGMTOffset", LOG_LEVEL_WARNING, message);
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        utc = static_cast<std::int64_t>(now);
        local = static_cast<std::int64_t>(timegm(&parts));
        answered = false;
    }
    hours = ComputeGMTOffsetHours(utc, local);
    return answered ? TRUE : FALSE;
}
