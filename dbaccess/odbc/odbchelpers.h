#pragma once
// Plain helpers over the ODBC layer that never let an exception out: each
// returns a CQorError and turns database exceptions into database errors.
// Connection strings reach errors and logs only without their passwords.
#include "baselib/runtime/qorerror.h"
#include "dbaccess/odbc/database.h"
#include "platform/cstring.h"

class CLogWriter;
class CQorDBRecordset;
class CQorDBVariant;

extern const CString ODBCSTRING;             // "ODBC;"
extern const CString ODBC_USER_KEYWORD;      // "UID"
extern const CString ODBC_PASSWORD_KEYWORD;  // "PWD"

CQorError SetOracleEnvForUnicode();
CQorError CDatabaseOpenEx(CDatabase& db, const wchar_t* connect, DWORD options);
CQorError CDatabaseExecuteSQL(CDatabase& db, const wchar_t* sql);
CQorError CDatabaseClose(CDatabase& db);
CString GetDBConnectString(const CDatabase& db);

// Every diagnostic record of the handle as "State:%s,Native:%d,Msg:'%s'",
// one after the other; empty when there is none.
CString GetODBCError(short handleType, void* handle);

// The connection string with every password piece ("PWD..." or
// "Password...", any case) left out; each kept piece ends with ";". A value
// in braces may contain semicolons: it stays inside its piece, so no part of
// a braced password survives.
CString GetConnectionStringWithoutPassword(const CString& connect);

// 1 when the connection answers "SELECT {fn NOW()}" (or the form with
// "FROM DUAL"); otherwise 0 with the driver's text in errorText (untouched
// when no statement could be made).
int VerifyIsDatabaseUp(void* hdbc, const CString& connect, CString& errorText, CLogWriter* log);

// Recordset helpers with the same error handling.
CQorError CRecordsetOpen(CQorDBRecordset& rs, UINT openType, const wchar_t* sql, DWORD options);
// Forward only, executeDirect and readOnly.
CQorError CRecordsetOpenForwardOnly(CQorDBRecordset& rs, const wchar_t* sql);
// On any failure the recordset's end of file is set first.
CQorError CRecordsetMoveNext(CQorDBRecordset& rs);
CQorError CRecordsetClose(CQorDBRecordset& rs);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CQorDBVariant& value, short type);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, const wchar_t* name, CQorDBVariant& value, short type);
