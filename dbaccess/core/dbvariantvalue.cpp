#include "dbaccess/core/dbvariantvalue.h"

#include <cwchar>
#include <new>

#include "corevalues/values/qorvaluesimple.h"

CQorValue* GetQorValueFromVariant(const CQorDBVariant& value, QOR_SQLDATA_TYPE kind)
{
    switch (value.m_dwType) {
    case DBVT_BOOL: return new (std::nothrow) CQorValueSimple(value.m_boolVal == 1);
    case DBVT_UCHAR: return new (std::nothrow) CQorValueSimple(static_cast<int>(value.m_chVal));
    case DBVT_SHORT: return new (std::nothrow) CQorValueSimple(static_cast<int>(value.m_iVal));
    case DBVT_LONG: return new (std::nothrow) CQorValueSimple(static_cast<int>(value.m_lVal));
    case DBVT_SINGLE: return new (std::nothrow) CQorValueSimple(static_cast<double>(value.m_fltVal), 0);
    case DBVT_DOUBLE: return new (std::nothrow) CQorValueSimple(value.m_dblVal, 0);
    case DBVT_DATE: {
        CQorTime time;
        if (!CDBVariant2Time(value, time))
            time = CQorTime();
        return new (std::nothrow) CQorValueSimple(time);
    }
    case DBVT_STRING:
    case DBVT_WSTRING:
    case DBVT_ASTRING: {
        CString text;
        CDBVariant2String(value, text);
        if (kind == QOR_SQLDATA_INTEGER)
            return new (std::nothrow) CQorValueSimple(static_cast<int>(wcstol(text.GetString(), nullptr, 10)));
        if (kind == QOR_SQLDATA_REAL)
            return new (std::nothrow) CQorValueSimple(wcstod(text.GetString(), nullptr), 0);
        return new (std::nothrow) CQorValueSimple(text);
    }
    case QOR_DBVT_INT64: return new (std::nothrow) CQorValueSimple(static_cast<std::int64_t>(value.m_i64Val));
    default: return nullptr;
    }
}

CQorValueType GetQorValueTypeRecordset(short sqlType)
{
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return QOR_TYPE_STRING;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return QOR_TYPE_DOUBLE;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return QOR_TYPE_INT;
    case SQL_TIMESTAMP:
        return QOR_TYPE_TIME;
    case SQL_BIT:
        return QOR_TYPE_BOOL;
    default:
        return QOR_TYPE_NULL;
    }
}

CQorValue* GetDefQorValueRecordset(short sqlType)
{
    CQorValueType type = GetQorValueTypeRecordset(sqlType);
    if (type == QOR_TYPE_STRING)
        return new (std::nothrow) CQorValueSimple(CString());
    if (type == QOR_TYPE_DOUBLE)
        return new (std::nothrow) CQorValueSimple(0.0, 0);
    if (type == QOR_TYPE_INT)
        return new (std::nothrow) CQorValueSimple(0);
    if (type == QOR_TYPE_TIME)
        return new (std::nothrow) CQorValueSimple(CQorTime());
    if (type == QOR_TYPE_BOOL)
        return new (std::nothrow) CQorValueSimple(false);
    return nullptr;
}
