#include "dbaccess/odbc/qordbrecordset.h"

#include <cstring>

#include "baselib/runtime/logwriter.h"
#include "dbaccess/odbc/odbchelpers.h"

void CDBBindParams::BindInputParameters(HSTMT hstmt, CLogWriter* log)
{
    m_lengths.assign(m_params.size(), 0);
    m_wide.clear();
    static SQLLEN nullData = SQL_NULL_DATA;
    static SQLLEN nts = SQL_NTS;
    size_t lengthIndex = 0;
    for (size_t i = 0; i < m_params.size(); ++i) {
        CQorDBVariant* v = m_params[i].get();
        SQLUSMALLINT n = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN rc = SQL_SUCCESS;
        DWORD type = v != nullptr ? v->m_dwType : DBVT_NULL;
        // A date variant without its date is bound as NULL, not as a null
        // pointer the driver would read.
        if (type == DBVT_DATE && v->m_pdate == nullptr)
            type = DBVT_NULL;
        switch (type) {
        case DBVT_NULL:
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &nullData);
            break;
        case DBVT_BOOL:
        case DBVT_LONG:
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &v->m_lVal, 0, nullptr);
            break;
        case DBVT_UCHAR:
            // Unsigned: a byte above 127 must not arrive negative.
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_UTINYINT, SQL_TINYINT, 0, 0, &v->m_chVal, 0,
                                  nullptr);
            break;
        case DBVT_SHORT:
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_SSHORT, SQL_SMALLINT, 0, 0, &v->m_iVal, 0, nullptr);
            break;
        case DBVT_SINGLE:
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 0, 0, &v->m_fltVal, 0, nullptr);
            break;
        case DBVT_DOUBLE:
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &v->m_dblVal, 0, nullptr);
            break;
        case QOR_DBVT_INT64:
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &v->m_i64Val, 0, nullptr);
            break;
        case DBVT_DATE:
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_TIMESTAMP, SQL_TIMESTAMP, 16, 0, v->m_pdate, 16,
                                  nullptr);
            break;
        case DBVT_STRING:
        case DBVT_WSTRING: {
            // ODBC takes UTF-16: the converted text is kept beside the variant
            // for as long as the statement may read it.
            std::u16string text = v->m_pstring != nullptr ? QorToSQLWide(*v->m_pstring) : std::u16string();
            m_wide.push_back(std::move(text));
            std::u16string& kept = m_wide.back();
            m_lengths[lengthIndex] = static_cast<SQLLEN>(kept.size() * 2);
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                  kept.empty() ? 1 : kept.size(), 0, kept.data(), 0, &m_lengths[lengthIndex]);
            ++lengthIndex;
            break;
        }
        case DBVT_ASTRING: {
            const char* text = v->m_pstringA != nullptr ? v->m_pstringA->GetString() : "";
            SQLULEN size = v->m_pstringA != nullptr ? static_cast<SQLULEN>(v->m_pstringA->GetLength()) : 0;
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, size == 0 ? 1 : size, 0,
                                  const_cast<char*>(text), 0, &nts);
            break;
        }
        case DBVT_BINARY: {
            boost::intrusive_ptr<CSmartBuffer> buffer = v->GetBinaryValue();
            int used = buffer ? buffer->GetUsedSize() : 0;
            m_lengths[lengthIndex] = used;
            rc = SQLBindParameter(hstmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                  static_cast<SQLULEN>(used), 0,
                                  buffer ? const_cast<unsigned char*>(buffer->GetReadBuffer(0)) : nullptr, 0,
                                  &m_lengths[lengthIndex]);
            ++lengthIndex;
            break;
        }
        default:
            continue;
        }
        if (rc != SQL_SUCCESS && log != nullptr) {
            CString text;
            text.Format(L"Param %d type %d: error: '%s'", static_cast<int>(i), static_cast<int>(type),
                        GetODBCError(SQL_HANDLE_STMT, hstmt).GetString());
            log->LogDirect(CString(), L"CDBBindParams::BindInputParameters", 4, text);
        }
    }
}

// ---------------------------------------------------------------- recordset

CQorDBRecordset::CQorDBRecordset(CDatabase* pDatabase) : CRecordset(pDatabase) {}

CQorDBRecordset::~CQorDBRecordset() = default;

void CQorDBRecordset::SetInputParam(const std::vector<CQorDBVariantPtr>& params)
{
    m_bind.m_params = params;
    m_nParams = static_cast<UINT>(params.size());
}

void CQorDBRecordset::SetInputParam(std::vector<CQorDBVariantPtr>&& params)
{
    m_bind.m_params = std::move(params);
    m_nParams = static_cast<UINT>(m_bind.m_params.size());
}

void CQorDBRecordset::DoFieldExchange(CFieldExchange* pFX)
{
    if (pFX == nullptr || pFX->m_nOperation != CFieldExchange::BindParam)
        return;
    m_bind.BindInputParameters(pFX->m_hstmt, nullptr);
    pFX->m_nParams += static_cast<UINT>(m_bind.m_params.size());
}

int CQorDBRecordset::IsBinarySQLType(short sqlType)
{
    return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY ? 1 : 0;
}

int CQorDBRecordset::GetTextLenFix(short sqlType, SQLULEN precision)
{
    int p = precision > 0x10000 ? 0x10000 : static_cast<int>(precision);
    switch (sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE: return p + 3;
    case SQL_INTEGER:
    case SQL_SMALLINT: return p + 2;
    case SQL_LONGVARCHAR:
    case SQL_LONGVARBINARY:
    case SQL_WLONGVARCHAR: return 1;
    default: return p + 1;
    }
}

short CQorDBRecordset::GetFieldIndexByName(const wchar_t* name)
{
    for (short i = 0; i < GetODBCFieldCount(); ++i)
        if (m_fields[static_cast<size_t>(i)].m_strName.CompareNoCase(name) == 0)
            return i;
    ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, SQL_NULL_HSTMT);
    return -1;
}

void CQorDBRecordset::GetFieldValue(const wchar_t* name, CQorDBVariant& value, short type)
{
    if (GetODBCFieldCount() == 0) {
        value.Clear();
        return;
    }
    GetFieldValue(GetFieldIndexByName(name), value, type);
}

namespace {
// Reads a column piece by piece into bytes; false for SQL NULL.
bool GetAllData(CQorDBRecordset& rs, SQLUSMALLINT column, SQLSMALLINT cType, std::vector<unsigned char>& out,
                size_t firstChunk, size_t terminator)
{
    out.clear();
    size_t chunk = firstChunk < 256 ? 256 : firstChunk;
    for (;;) {
        size_t old = out.size();
        out.resize(old + chunk + terminator);
        SQLLEN indicator = 0;
        SQLRETURN rc;
        do {
            rc = SQLGetData(rs.m_hstmt, column, cType, out.data() + old, static_cast<SQLLEN>(chunk + terminator),
                            &indicator);
        } while (rc == SQL_STILL_EXECUTING);
        if (rc == SQL_NO_DATA && old > 0) {
            out.resize(old);
            return true;
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            rs.ThrowDBException(rc, SQL_NULL_HSTMT);
        if (indicator == SQL_NULL_DATA) {
            out.clear();
            return false;
        }
        if (rc == SQL_SUCCESS) {
            size_t got = indicator >= 0 && static_cast<size_t>(indicator) <= chunk ? static_cast<size_t>(indicator)
                                                                                    : chunk;
            out.resize(old + got);
            return true;
        }
        // Truncated: keep what came and ask for the rest, in steps no larger
        // than the driver announced (or doubling when it does not know).
        out.resize(old + chunk);
        if (indicator > 0 && static_cast<size_t>(indicator) > chunk)
            chunk = static_cast<size_t>(indicator) - chunk;
        else
            chunk *= 2;
        if (chunk > (64u << 20))
            chunk = 64u << 20;
    }
}
}  // namespace

void CQorDBRecordset::GetFieldValue(short index, CQorDBVariant& value, short type)
{
    value.Clear();
    if (GetODBCFieldCount() == 0)
        return;
    if (index < 0 || index >= GetODBCFieldCount())
        ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, SQL_NULL_HSTMT);
    const CODBCFieldInfo& info = m_fields[static_cast<size_t>(index)];
    short cType = type != 0 ? type : GetDefaultFieldType(info.m_nSQLType);
    SQLUSMALLINT column = static_cast<SQLUSMALLINT>(index + 1);
    auto fixed = [&](void* target, SQLLEN size) -> bool {
        SQLLEN indicator = 0;
        SQLRETURN rc;
        do {
            rc = SQLGetData(m_hstmt, column, cType, target, size, &indicator);
        } while (rc == SQL_STILL_EXECUTING);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            ThrowDBException(rc, SQL_NULL_HSTMT);
        return indicator != SQL_NULL_DATA;
    };
    switch (cType) {
    case SQL_C_BIT: {
        unsigned char bit = 0;
        if (fixed(&bit, 1)) {
            value.m_dwType = DBVT_BOOL;
            value.m_boolVal = bit;
        }
        return;
    }
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
    case SQL_C_TINYINT: {
        unsigned char v = 0;
        if (fixed(&v, 1)) { value.m_dwType = DBVT_UCHAR; value.m_chVal = v; }
        return;
    }
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
    case SQL_C_SHORT: {
        short v = 0;
        if (fixed(&v, 2)) { value.m_dwType = DBVT_SHORT; value.m_iVal = v; }
        return;
    }
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_LONG: {
        int32_t v = 0;
        if (fixed(&v, 4)) { value.m_dwType = DBVT_LONG; value.m_lVal = v; }
        return;
    }
    case SQL_C_FLOAT: {
        float v = 0;
        if (fixed(&v, 4)) { value.m_dwType = DBVT_SINGLE; value.m_fltVal = v; }
        return;
    }
    case SQL_C_DOUBLE: {
        double v = 0;
        if (fixed(&v, 8)) { value.m_dwType = DBVT_DOUBLE; value.m_dblVal = v; }
        return;
    }
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT: {
        long long v = 0;
        if (fixed(&v, 8)) { value.m_dwType = QOR_DBVT_INT64; value.m_i64Val = v; }
        return;
    }
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
        TIMESTAMP_STRUCT ts{};
        if (fixed(&ts, sizeof(ts))) { value.m_pdate = new TIMESTAMP_STRUCT(ts); value.m_dwType = DBVT_DATE; }
        return;
    }
    case SQL_C_CHAR: {
        std::vector<unsigned char> bytes;
        if (GetAllData(*this, column, SQL_C_CHAR, bytes, static_cast<size_t>(GetTextLenFix(info.m_nSQLType, info.m_nPrecision)), 1)) {
            value.m_pstringA = new CStringA(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
            value.m_dwType = DBVT_ASTRING;
        }
        return;
    }
    case SQL_C_WCHAR: {
        std::vector<unsigned char> bytes;
        if (GetAllData(*this, column, SQL_C_WCHAR, bytes,
                       static_cast<size_t>(GetTextLenFix(info.m_nSQLType, info.m_nPrecision)) * 2, 2)) {
            value.m_pstringW = new CString(QorFromSQLWide(reinterpret_cast<const SQLWCHAR*>(bytes.data()),
                                                          static_cast<SQLLEN>(bytes.size() / 2)));
            value.m_dwType = DBVT_WSTRING;
        }
        return;
    }
    case SQL_C_BINARY: {
        std::vector<unsigned char> bytes;
        size_t first = IsBinarySQLType(info.m_nSQLType) ? 256 : static_cast<size_t>(info.m_nPrecision);
        if (GetAllData(*this, column, SQL_C_BINARY, bytes, first, 0)) {
            boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
            if (!bytes.empty() && buffer->Write(bytes.data(), static_cast<int>(bytes.size())) < 0)
                throw new CMemoryException();
            value.SetBinaryValue(buffer);
        }
        return;
    }
    default:
        return;
    }
}

int CQorDBRecordset::AttachHSTMT(void* hstmt)
{
    if (IsOpen())
        Close();
    m_strSQL.Empty();
    m_hstmt = static_cast<HSTMT>(hstmt);
    try {
        AllocAndCacheFieldInfo();
        m_bEOF = FALSE;
        Fetch();
    } catch (...) {
        Close();
        throw;
    }
    m_bBOF = m_bEOF;
    return 1;
}
