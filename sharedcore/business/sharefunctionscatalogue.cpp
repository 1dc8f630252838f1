// The ODBC catalogue and data-source opening of CShareFunctions.
#include <iterator>
#include <string>

#include "baselib/runtime/seexception.h"
#include "platform/odbc/database.h"
#include "platform/odbc/odbcsql.h"
#include "platform/textconv.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ui/listctrl.h"

namespace {

// One column of the current row as text (numbers in decimal); empty for
// NULL.
CString ColumnText(SQLHSTMT statement, SQLUSMALLINT column)
{
    SQLWCHAR text[512] = {};
    SQLLEN length = 0;
    SQLGetData(statement, column, SQL_C_WCHAR, text, sizeof(text), &length);
    if (length <= 0)
        return CString();
    const std::size_t units = static_cast<std::size_t>(length) / sizeof(SQLWCHAR);
    return platform::Utf16ToWide(std::u16string_view(reinterpret_cast<const char16_t*>(text), units < 511 ? units : 511))
        .c_str();
}

// Fetches every row of an executed catalogue statement and appends the text
// of one column, and with a list every column of the row as a list row;
// frees the statement.
BOOL CollectColumn(SQLHSTMT statement, SQLRETURN executed, SQLUSMALLINT column, CStringArray& out,
                   CListCtrl* list = nullptr, int listColumns = 0)
{
    if (!SQL_SUCCEEDED(executed)) {
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return FALSE;
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (list != nullptr) {
            const int row = list->InsertItem(list->GetItemCount(), ColumnText(statement, 1).GetString());
            for (int c = 1; c < listColumns; ++c)
                list->SetItemText(row, c, ColumnText(statement, static_cast<SQLUSMALLINT>(c + 1)).GetString());
            out.Add(list->GetItemText(row, column - 1));
        } else {
            out.Add(ColumnText(statement, column));
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return TRUE;
}

// The columns of the catalogue's column list, with their widths.
const struct {
    const wchar_t* title;
    int width;
} kColumnListColumns[] = {
    {L"Catalog", 100},     {L"Schema", 50},       {L"Table", 100},      {L"ColumnName", 100},
    {L"DataTp", 40},       {L"TypeName", 100},    {L"ColSize", 40},     {L"BufLen", 30},
    {L"DecDigits", 40},    {L"NumPrecRadix", 40}, {L"Nullable", 40},    {L"Remarks", 150},
    {L"ColDefault", 50},   {L"SQLDataType", 50},  {L"DatetimeSubtypeCode", 50}, {L"CharOctetLength", 50},
    {L"OrdinalPosition", 50}, {L"Isnull", 40},
};

bool AllocateStatement(void* hdbc, SQLHSTMT& statement, const wchar_t* function)
{
    statement = SQL_NULL_HSTMT;
    if (hdbc != nullptr && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(hdbc), &statement)))
        return true;
    GetSharedCoreLog().LogDirect(CString(function), 4, CString(L"Cannot allocate hstmt"));
    CZunUtils::AfxMessage(18087);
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

BOOL CShareFunctions::GetAllColumns(const wchar_t* table, CStringArray& columns, void* hdbc, CListCtrl* list)
{
    columns.RemoveAll();
    SQLHSTMT statement;
    if (!AllocateStatement(hdbc, statement, L"CShareFunctions::GetAllColumns"))
        return FALSE;
    const int listColumns = static_cast<int>(std::size(kColumnListColumns));
    if (list != nullptr) {
        list->SetRedraw(FALSE);
        list->DeleteAllItems();
        while (list->DeleteColumn(0)) {
        }
        for (int c = 0; c < listColumns; ++c)
            list->InsertColumn(c, kColumnListColumns[c].title, LVCFMT_LEFT, kColumnListColumns[c].width);
    }
    std::u16string name = platform::WideToUtf16(std::wstring_view(table != nullptr ? table : L""));
    const SQLRETURN rc = SQLColumnsW(statement, nullptr, 0, nullptr, 0, reinterpret_cast<SQLWCHAR*>(name.data()),
                                     static_cast<SQLSMALLINT>(name.size()), nullptr, 0);
    const BOOL ok = CollectColumn(statement, rc, 4, columns, list, listColumns);
    if (list != nullptr)
        list->SetRedraw(TRUE);
    return ok;
}

BOOL CShareFunctions::OpenFileDatabase(const wchar_t* path, CDatabase& db, int allowDialog, int readOnly)
{
    const CString file(path != nullptr ? path : L"");
    if (file.IsEmpty() || !CUtils::CheckFileExists(file)) {
        CZunUtils::AfxMessage(18081);
        return FALSE;
    }
    db.Close();
    const FILE_DB_TYPE type = GetFileDBType(file.GetString());
    const CString connect = GetFileDBConnection(type, file.GetString());
    if (connect.IsEmpty()) {
        CZunUtils::AfxMessage(18081);
        return FALSE;
    }
    DWORD options = allowDialog ? (type == FILE_DB_CSV ? DWORD(CDatabase::forceOdbcDialog) : 0)
                                : DWORD(CDatabase::noOdbcDialog);
    if (readOnly)
        options |= CDatabase::openReadOnly;
    CString failure;
    try {
        if (db.OpenEx(connect.GetString(), options))
            return TRUE;
        failure = L"not opened";
    } catch (CException* e) {
        failure = GetExceptionErrorString(e);
        e->Delete();
    }
    // The connection text is shown with its values hidden: a file DSN or a
    // template may carry a password.
    CString text;
    text.Format(LoadSharedCoreString(18080, CString(L"Failed to open database '%s'\n\terror '%s' !")).GetString(),
                MaskConnect(connect).GetString(), failure.GetString());
    ::AfxMessageBox(text.GetString(), MB_ICONERROR);
    return FALSE;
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
