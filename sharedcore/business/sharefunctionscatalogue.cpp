// The ODBC catalogue and data-source opening of CShareFunctions.
#include <string>

#include "baselib/runtime/seexception.h"
#include "dbaccess/odbc/database.h"
#include "dbaccess/odbc/odbcsql.h"
#include "platform/textconv.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

// Fetches every row of an executed catalogue statement and appends the text
// of one column; frees the statement.
BOOL CollectColumn(SQLHSTMT statement, SQLRETURN executed, SQLUSMALLINT column, CStringArray& out)
{
    if (!SQL_SUCCEEDED(executed)) {
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return FALSE;
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement);
        if (!SQL_SUCCEEDED(rc))
            break;
        SQLWCHAR text[512] = {};
        SQLLEN length = 0;
        SQLGetData(statement, column, SQL_C_WCHAR, text, sizeof(text), &length);
        CString value;
        if (length > 0) {
            const std::size_t units = static_cast<std::size_t>(length) / sizeof(SQLWCHAR);
            value = platform::Utf16ToWide(std::u16string_view(reinterpret_cast<const char16_t*>(text),
                                                              units < 511 ? units : 511))
                        .c_str();
        }
        out.Add(value);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return TRUE;
}

bool AllocateStatement(void* hdbc, SQLHSTMT& statement, const wchar_t* function)
{
    statement = SQL_NULL_HSTMT;
    if (hdbc != nullptr && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(hdbc), &statement)))
        return true;
    GetSharedCoreLog().LogDirect(CString(function), 4, CString(L"Cannot allocate hstmt"));
    return false;
}

// The connection text with every value after '=' hidden.
CString MaskConnect(const CString& connect)
{
    CString masked;
    int start = 0;
    while (start < connect.GetLength()) {
        int end = connect.Find(L';', start);
        if (end < 0)
            end = connect.GetLength();
        const CString part = connect.Mid(start, end - start);
        const int eq = part.Find(L'=');
        masked += (eq < 0 ? part : part.Left(eq + 1) + L"***") + (end < connect.GetLength() ? L";" : L"");
        start = end + 1;
    }
    return masked;
}

}  // namespace

BOOL CShareFunctions::GetAllTables(CStringArray& tables, void* hdbc)
{
    tables.RemoveAll();
    SQLHSTMT statement;
    if (!AllocateStatement(hdbc, statement, L"CShareFunctions::GetAllTables"))
        return FALSE;
    const SQLRETURN rc = SQLTablesW(statement, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    return CollectColumn(statement, rc, 3, tables);
}

BOOL CShareFunctions::GetAllColumns(const wchar_t* table, CStringArray& columns, void* hdbc)
{
    columns.RemoveAll();
    SQLHSTMT statement;
    if (!AllocateStatement(hdbc, statement, L"CShareFunctions::GetAllColumns"))
        return FALSE;
    std::u16string name = platform::WideToUtf16(std::wstring_view(table != nullptr ? table : L""));
    const SQLRETURN rc = SQLColumnsW(statement, nullptr, 0, nullptr, 0, reinterpret_cast<SQLWCHAR*>(name.data()),
                                     static_cast<SQLSMALLINT>(name.size()), nullptr, 0);
    return CollectColumn(statement, rc, 4, columns);
}

BOOL CShareFunctions::OpenDatabase(CString& connect, CDatabase& db, int allowDialog, int readOnly)
{
    db.Close();
    connect.Replace(L"ODBC;", L"");
    DWORD options = CDatabase::openReadOnly;
    if (!connect.IsEmpty()) {
        options = allowDialog ? DWORD(CDatabase::forceOdbcDialog) : DWORD(CDatabase::noOdbcDialog);
        if (readOnly)
            options |= CDatabase::openReadOnly;
    }
    try {
        if (db.OpenEx(connect.GetString(), options)) {
            connect = db.GetConnect();
            return TRUE;
        }
    } catch (CException* e) {
        CString text;
        text.Format(L"Failed to open database '%s'\n\terror '%s' !", MaskConnect(connect).GetString(),
                    GetExceptionErrorString(e).GetString());
        GetSharedCoreLog().LogDirect(CString(L"CShareFunctions::OpenDatabase"), 4, text);
        e->Delete();
    }
    return FALSE;
}
