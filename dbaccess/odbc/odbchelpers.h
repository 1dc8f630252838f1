#pragma once
// Plain helpers over the ODBC layer that never let an exception out: each
// returns a CQorError and turns database exceptions into database errors.
// Connection strings reach errors and logs only without their passwords.
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qortime.h"
#include "platform/cstring.h"
#include "platform/odbc/connectstring.h"
#include "platform/odbc/database.h"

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

// Typed reads: the column fetched with the target's C type and converted;
// E_NOTIMPL when it does not convert ("ConversionFailed" for text).
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CString& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, BYTE& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, WORD& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, DWORD& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, char& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, short& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, LONG& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, double& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CQorTime& value, int& null);
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, boost::intrusive_ptr<CSmartBuffer>& value,
                                  int& null);
// NULL or an unconvertible value empties the text and is not an error.
CQorError CRecordsetGetFieldValue(CQorDBRecordset& rs, short index, CString& value);
