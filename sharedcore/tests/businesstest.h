#pragma once
// Helpers of the business-object tests.
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"

namespace qortest {

// Statement and read executors over a plain connection, as the program
// installs reconnecting ones.
inline int PlainExecute(CDatabase* db, const CString& sql, const CString&, int)
{
    if (db == nullptr || !db->IsOpen())
        return -1;
    try {
        db->ExecuteSQL(sql.GetString());
        return 1;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

inline int PlainRead(CQorDBRecordset& rs, const CString& sql)
{
    return CRecordsetOpenForwardOnly(rs, sql.GetString()).IsSuccess() ? 1 : 0;
}

// The first column of the first row as a number; -1 when there is none.
inline LONG SingleNumber(CDatabase& db, const wchar_t* sql)
{
    CQorDBRecordset rs(&db);
    LONG n = -1;
    int null = 0;
    if (CRecordsetOpenForwardOnly(rs, sql).IsSuccess() && !rs.IsEOF())
        CRecordsetGetFieldValue(rs, 0, n, null);
    CRecordsetClose(rs);
    return n;
}

}  // namespace qortest
