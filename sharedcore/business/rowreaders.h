#pragma once
// Reading the current row of a recordset into members: a NULL leaves the
// member as it was, a failed read is kept as the row's error.
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"

// True when the column was NULL.
inline bool ReadRowNumber(CQorDBRecordset& rs, short column, LONG& member, CQorError& error)
{
    LONG value = 0;
    int null = 0;
    const CQorError read = CRecordsetGetFieldValue(rs, column, value, null);
    if (read.IsFailed())
        error = read;
    else if (!null)
        member = value;
    return read.IsSuccess() && null;
}

inline bool ReadRowText(CQorDBRecordset& rs, short column, CString& member, CQorError& error)
{
    CString value;
    int null = 0;
    const CQorError read = CRecordsetGetFieldValue(rs, column, value, null);
    if (read.IsFailed())
        error = read;
    else if (!null)
        member = value;
    return read.IsSuccess() && null;
}
