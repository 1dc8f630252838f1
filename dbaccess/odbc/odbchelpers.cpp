#include "dbaccess/odbc/odbchelpers.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/seexception.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/odbc/qordbrecordset.h"

const CString ODBCSTRING(L"ODBC;");
const CString ODBC_USER_KEYWORD(L"UID");
const CString ODBC_PASSWORD_KEYWORD(L"PWD");

namespace {

// Runs a call of the ODBC layer; a database exception becomes a database
// error with the given connection (password removed) and SQL, any other
// exception a text error.
template <typename Call>
CQorError Guarded(const CString& connection, const CString& sql, Call&& call)
{
    try {
        return call();
    } catch (CDBException* e) {
        CQorError error = DB_ERROR(GetConnectionStringWithoutPassword(connection), sql, e);
        e->Delete();
        return error;
    } catch (CException* e) {
        CQorError error(GetExceptionErrorString(*e));
        e->Delete();
        return error;
    } catch (std::exception& e) {
        return CQorError(e);
    }
}

}  // namespace

CQorError SetOracleEnvForUnicode()
{
    if (setenv("ORA_NCHAR_LITERAL_REPLACE", "TRUE", 1) != 0)
        return CQorError(static_cast<LONG>(errno == ENOMEM ? 8 : 87));
    return CQorErrorOKClass();
}

CQorError CDatabaseOpenEx(CDatabase& db, const wchar_t* connect, DWORD options)
{
    CString connection(connect != nullptr ? connect : L"");
    return Guarded(connection, CString(), [&]() -> CQorError {
        if (!db.OpenEx(connect, options))
            return CQorError(L"User pressed 'Cancel'");
        return CQorErrorOKClass();
    });
}

CQorError CDatabaseExecuteSQL(CDatabase& db, const wchar_t* sql)
{
    return Guarded(db.GetConnect(), CString(sql != nullptr ? sql : L""), [&]() -> CQorError {
        db.ExecuteSQL(sql);
        return CQorErrorOKClass();
    });
}

CQorError CDatabaseClose(CDatabase& db)
{
    return Guarded(db.GetConnect(), CString(), [&]() -> CQorError {
        db.Close();
        return CQorErrorOKClass();
    });
}

CString GetDBConnectString(const CDatabase& db)
{
    CString connect = db.GetConnect();
    connect.Trim();
    if (connect.Left(ODBCSTRING.GetLength()) == ODBCSTRING)
        connect = connect.Mid(ODBCSTRING.GetLength());
    return connect;
}

CString GetODBCError(short handleType, void* handle)
{
    CString result;
    if (handle == nullptr)
        return result;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message, 512, &length);
        // Any failure (not only SQL_NO_DATA) ends the list: an invalid
        // handle would otherwise never stop.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        if (length > 511)
            length = 511;
        CString text;
        text.Format(L"State:%s,Native:%d,Msg:'%s'", QorFromSQLWide(state, 5).GetString(), static_cast<int>(native),
                    QorFromSQLWide(message, length).GetString());
        result += text;
    }
    result.Trim();
    return result;
}

int VerifyIsDatabaseUp(void* hdbc, const CString& connect, CString& errorText, CLogWriter* log)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (hdbc == nullptr || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt)))
        return 0;
    int result = 0;
    for (const wchar_t* text : {L"SELECT {fn NOW()}", L"SELECT {fn NOW()} FROM DUAL"}) {
        std::u16string sql = QorToSQLWide(CString(text));
        SQLRETURN rc = SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
        if (rc == SQL_SUCCESS) {
            result = 1;
            break;
        }
        errorText = GetODBCError(SQL_HANDLE_STMT, stmt);
        if (rc == SQL_SUCCESS_WITH_INFO) {
            if (log != nullptr) {
                CString message;
                message.Format(L"SQLExecDirect(%s) on '%s', SQL_SUCCESS_WITH_INFO '%s'!", text,
                               GetConnectionStringWithoutPassword(connect).GetString(), errorText.GetString());
                log->LogDirect(L"TestSQL", CString(), 8, message);
            }
            result = 1;
            break;
        }
        SQLCloseCursor(stmt);
    }
    SQLCancel(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return result;
}

CQorError CRecordsetOpen(CQorDBRecordset& rs, UINT openType, const wchar_t* sql, DWORD options)
{
    return Guarded(CString(), CString(sql != nullptr ? sql : L""), [&]() -> CQorError {
        if (!rs.Open(openType, sql, options))
            return CQorError(L"User pressed 'Cancel'");
        return CQorErrorOKClass();
    });
}

CQorError CRecordsetOpenForwardOnly(CQorDBRecordset& rs, const wchar_t* sql)
{
    return CRecordsetOpen(rs, CRecordset::forwardOnly, sql, CRecordset::executeDirect | CRecordset::readOnly);
}

CQorError CRecordsetMoveNext(CQorDBRecordset& rs)
{
    return Guarded(CString(), rs.GetSQL(), [&]() -> CQorError {
        try {
            rs.MoveNext();
        } catch (...) {
            rs.SetEOF();
            throw;
        }
        return CQorErrorOKClass();
    });
}

CQorError CRecordsetClose(CQorDBRecordset& rs)
{
    return Guarded(CString(), rs.GetSQL(), [&]() -> CQorError {
        rs.Close();
        return CQorErrorOKClass();
    });
}

CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CQorDBVariant& value, short type)
{
    return Guarded(CString(), rs.GetSQL(), [&]() -> CQorError {
        rs.GetFieldValue(index, value, type);
        return CQorErrorOKClass();
    });
}

CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, const wchar_t* name, CQorDBVariant& value, short type)
{
    return Guarded(CString(), rs.GetSQL(), [&]() -> CQorError {
        rs.GetFieldValue(name, value, type);
        return CQorErrorOKClass();
    });
}

namespace {
template <typename T>
CQorError TypedRead(CQorDBRecordset& rs, short index, T& value, int& null, short cType, bool text)
{
    null = 0;
    CQorDBVariant variant;
    CQorError result = CRecordsetGetFieldValue(rs, index, variant, cType);
    if (result.IsFailed())
        return result;
    if (!ConvertDBVariant(variant, value, null))
        return text ? CQorError(L"ConversionFailed") : CQorError(static_cast<LONG>(0x80004001u));
    return CQorErrorOKClass();
}
}  // namespace

CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CString& value, int& null)
{
    return TypedRead(rs, index, value, null, 0, true);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, BYTE& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_UTINYINT, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, WORD& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_USHORT, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, DWORD& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_ULONG, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, char& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_STINYINT, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, short& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_SSHORT, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, LONG& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_SLONG, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, double& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_DOUBLE, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CQorTime& value, int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_TIMESTAMP, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, boost::intrusive_ptr<CSmartBuffer>& value,
                                  int& null)
{
    return TypedRead(rs, index, value, null, SQL_C_BINARY, false);
}
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CString& value)
{
    int null = 0;
    CQorError result = CRecordsetGetFieldValue(rs, index, value, null);
    if (result.IsFailed() && !(result.GetCode() == static_cast<LONG>(0xA0C8020Eu))) {
        value.Empty();
        return CQorErrorOKClass();
    }
    if (result.IsSuccess() && null)
        value.Empty();
    return result;
}
