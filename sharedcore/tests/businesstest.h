#pragma once
// Helpers of the business-object tests.
#include "dbaccess/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"

namespace qortest {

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
