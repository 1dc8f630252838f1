#include "dbaccess/ops/dbread.h"

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/seexception.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/timeutil.h"

namespace {
int Handle(HDBC hdbc)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(hdbc));
}
}  // namespace

CQorDBRead::CQorDBRead(int check, CQorDBConnectionData data, const CString& sql, const CString& queue, DWORD timeout)
    : CQorDBOperation(check, std::move(data), queue, timeout), m_sql(sql)
{
    m_sql.Trim();
}

CQorDBRead::~CQorDBRead()
{
    Close();
}

CString CQorDBRead::GetDisplaySQLString()
{
    return FormatDisplaySQLString(m_sql, m_bind.m_params);
}

CString CQorDBRead::GetLogSQLString()
{
    return FormatLogSQLString(m_sql);
}

void CQorDBRead::NotifyCompletion()
{
    boost::intrusive_ptr<CCommandTarget> target = TakeTarget();
    if (target)
        target->PostCommand(MMID_DB_READNOTIFY, this);
}

CQorError CQorDBRead::MakeError(CDBException* e, const CString& source, const CString& text)
{
    CQorError error = DB_ERROR(GetConnectionStringWithoutPassword(m_data.m_connection), GetLogSQLString(), e);
    CString line;
    line.Format(text, error.GetDisplayName().GetString());
    QorDBLog(source, source, 4, line);
    if (m_instance && !m_instance->IsDatabaseUp())
        QorSetDatabaseDown(error);
    return error;
}

CQorError CQorDBRead::ExecuteInternal()
{
    const CString source(L"CQorDBRead::ExecuteInternal");
    CQorError result = ReserveDatabaseInstance();
    if (result.IsSuccess()) {
        CQorDB& db = m_instance->GetDatabase();
        db.SetQueryTimeout(m_queryTimeout);
        m_duration.m_execStart = GetTickCount();
        DB_SQL_SPECIAL_TYPE special = GetSpecialSQLType(m_sql);
        if (special == DB_SQL_SPECIAL_NONE || special == DB_SQL_SPECIAL_SHOW_TABLES) {
            m_recordset = std::make_unique<CQorDBRecordset>(&db);
            HSTMT catalogue = SQL_NULL_HSTMT;
            bool ready = true;
            if (special == DB_SQL_SPECIAL_SHOW_TABLES) {
                SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &catalogue);
                if (SQL_SUCCEEDED(rc)) {
                    rc = SQLTablesW(catalogue, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
                    if (!SQL_SUCCEEDED(rc)) {
                        CString text;
                        text.Format(L"SQLTables(%s) failed with error '%s'!",
                                    GetConnectionStringWithoutPassword(m_data.m_connection).GetString(),
                                    GetODBCError(SQL_HANDLE_STMT, catalogue).GetString());
                        QorDBLog(source, source, 8, text);
                        SQLFreeHandle(SQL_HANDLE_STMT, catalogue);
                        catalogue = SQL_NULL_HSTMT;
                    }
                }
                if (catalogue == SQL_NULL_HSTMT) {
                    ready = false;
                    result = CQorError(static_cast<LONG>(EC_NotInit));
                    CString text;
                    text.Format(L"HDBC %d, cannot init the recordset", Handle(db.m_hdbc));
                    QorDBLog(source, source, 4, text);
                    m_duration.m_execEnd = QOR_DB_TICK_UNSET;
                    m_recordset.reset();
                }
            } else {
                m_recordset->SetInputParam(m_bind.m_params);
            }
            if (ready) {
                try {
                    BOOL opened = special == DB_SQL_SPECIAL_SHOW_TABLES
                                      ? m_recordset->AttachHSTMT(catalogue)
                                      : m_recordset->Open(CRecordset::forwardOnly, m_sql,
                                                          CRecordset::executeDirect | CRecordset::readOnly);
                    m_success.store(opened ? 1 : 0);
                    if (opened) {
                        m_duration.m_execEnd = GetTickCount();
                    } else {
                        result = CQorError(static_cast<LONG>(EC_InitFailed));
                        CString text;
                        text.Format(L"HDBC %d, error '%s'", Handle(db.m_hdbc), result.GetDisplayName().GetString());
                        QorDBLog(source, source, 4, text);
                        m_duration.m_execEnd = QOR_DB_TICK_UNSET;
                    }
                } catch (CDBException* e) {
                    result = DB_ERROR(GetConnectionStringWithoutPassword(m_data.m_connection), GetLogSQLString(), e);
                    bool timedOut = e->m_strStateNativeOrigin.Find(L"HYT00") >= 0;
                    e->Delete();
                    CString text;
                    text.Format(L"HDBC %d, error '%s'", Handle(db.m_hdbc), result.GetDisplayName().GetString());
                    QorDBLog(source, source, 4, text);
                    CString personal;
                    personal.Format(L"HDBC %d, SQL '%s'", Handle(db.m_hdbc), GetDisplaySQLString().GetString());
                    QorDBLog(source, source, LOG_LEVEL_PII | 4, personal);
                    m_duration.m_execEnd = QOR_DB_TICK_UNSET;
                    if (!m_instance->IsDatabaseUp())
                        QorSetDatabaseDown(result);
                    else if (timedOut)
                        QorSetDatabaseQueryTimeout(result);
                    m_recordset.reset();
                } catch (CException* e) {
                    result = CQorError(static_cast<LONG>(E_OUTOFMEMORY));
                    CString text;
                    text.Format(L"HDBC %d, error '%s'", Handle(db.m_hdbc), GetExceptionErrorString(e).GetString());
                    e->Delete();
                    QorDBLog(source, source, 4, text);
                    m_duration.m_execEnd = QOR_DB_TICK_UNSET;
                    m_recordset.reset();
                }
            }
        } else if (special == DB_SQL_SPECIAL_VERIFY_CONNECTION) {
            m_success.store(1);
            if (!m_instance->IsDatabaseUp()) {
                result = DB_ERROR(GetConnectionStringWithoutPassword(m_data.m_connection), L"DBCONNECTION_VERIFY_SQL",
                                  L"Database connection is down!");
                QorSetDatabaseDown(result);
                m_success.store(0);
            }
            m_duration.m_execEnd = GetTickCount();
        } else {
            result = CQorError(static_cast<LONG>(E_NOTIMPL));
        }
        m_instance->DropOperation();
    }
    SetExecError(result);
    QueueOperationTermination();
    return result;
}

CQorError CQorDBRead::Close()
{
    LONG expected = QOR_DBOPERATION_EXECUTED;
    if (m_state.compare_exchange_strong(expected, QOR_DBOPERATION_CLOSING)) {
        if (m_recordset) {
            try {
                m_recordset->Close();
            } catch (CDBException* e) {
                CQorError error =
                    DB_ERROR(GetConnectionStringWithoutPassword(m_data.m_connection), GetLogSQLString(), e);
                e->Delete();
                CString text;
                text.Format(L"error '%s'", error.GetDisplayName().GetString());
                QorDBLog(L"CQorDBRead::Close", L"CQorDBRead::Close", 2, text);
            } catch (CException* e) {
                CString text;
                text.Format(L"error '%s'", GetExceptionErrorString(e).GetString());
                e->Delete();
                QorDBLog(L"CQorDBRead::Close", L"CQorDBRead::Close", 4, text);
            }
            m_recordset.reset();
        }
        m_prefetched.clear();
        return CQorDBOperation::Close();
    }
    if (expected == QOR_DBOPERATION_CLOSING || expected == QOR_DBOPERATION_CLOSED)
        return CQorErrorOKClass();
    return CQorError(static_cast<LONG>(EC_InProgress));
}

bool CQorDBRead::Ready()
{
    return GetDBOperationState() == QOR_DBOPERATION_EXECUTED && m_recordset != nullptr;
}

int CQorDBRead::IsEndOfData()
{
    if (!Ready() || !m_recordset->IsOpen())
        return 1;
    return m_recordset->IsEOF() ? 1 : 0;
}

short CQorDBRead::GetFieldCount()
{
    if (!Ready() || !m_recordset->IsOpen())
        return 0;
    return m_recordset->GetODBCFieldCount();
}

CQorError CQorDBRead::MoveNextNoEOF()
{
    m_prefetched.clear();
    m_lastPrefetched = -1;
    if (!Ready())
        return CQorError(static_cast<LONG>(EC_NotInit));
    if (m_recordset->IsEOF())
        return CQorError(static_cast<DWORD>(ERROR_HANDLE_EOF));
    try {
        m_recordset->MoveNext();
        return CQorErrorOKClass();
    } catch (CDBException* e) {
        CQorError error = MakeError(e, L"CQorDBRead::MoveNextNoEOF", L"error '%s'");
        e->Delete();
        m_recordset->SetEOF();
        return error;
    } catch (CException* e) {
        CQorError error(GetExceptionErrorString(e));
        e->Delete();
        CString text;
        text.Format(L"error '%s'", error.GetDisplayName().GetString());
        QorDBLog(L"CQorDBRead::MoveNextNoEOF", L"CQorDBRead::MoveNextNoEOF", 4, text);
        m_recordset->SetEOF();
        return error;
    }
}

CQorError CQorDBRead::GetFieldInfo(short index, CODBCFieldInfo& info, int fix)
{
    if (!Ready())
        return CQorError(static_cast<LONG>(EC_NotInit));
    if (!m_recordset->IsOpen())
        return CQorError(static_cast<DWORD>(5023));
    try {
        m_recordset->GetODBCFieldInfo(index, info);
    } catch (CDBException* e) {
        CQorError error = MakeError(e, L"CQorDBRead::GetFieldInfo", L"error '%s'");
        e->Delete();
        return error;
    }
    if (fix && info.m_nScale <= 0 && GetQorSQLDataType(info.m_nSQLType) == QOR_SQLDATA_REAL)
        info.m_nSQLType = SQL_INTEGER;
    return CQorErrorOKClass();
}

CQorError CQorDBRead::GetFieldIndexByName(const wchar_t* name, short& index)
{
    index = -1;
    if (!m_recordset)
        return CQorError(static_cast<LONG>(EC_NotInit));
    try {
        short found = m_recordset->GetFieldIndexByName(name);
        if (found < 0 || found >= m_recordset->GetODBCFieldCount())
            m_recordset->ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND);
        index = found;
        return CQorErrorOKClass();
    } catch (CDBException* e) {
        CString format;
        format.Format(L"field '%s', error '%%s'", name != nullptr ? name : L"");
        CQorError error = MakeError(e, L"CQorDBRead::GetFieldIndexByName", format);
        e->Delete();
        return error;
    } catch (CException* e) {
        e->Delete();
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    }
}

void CQorDBRead::SetPrefetchInfo(const std::map<short, short>& info)
{
    m_prefetch = true;
    if (&info != &m_prefetchInfo)
        m_prefetchInfo = info;
}

bool CQorDBRead::CheckFetchData(short index, CQorDBVariant& value)
{
    if (!m_prefetch)
        return false;
    auto it = m_prefetched.find(index);
    if (it == m_prefetched.end())
        return false;
    value = it->second;
    return true;
}

CQorError CQorDBRead::FetchData(short index, short type)
{
    if (!m_prefetch || index <= m_lastPrefetched)
        return CQorErrorOKClass();
    CQorError last;
    for (short i = static_cast<short>(m_lastPrefetched + 1); i <= index; ++i) {
        short cType = i == index ? type : 0;
        auto info = m_prefetchInfo.find(i);
        if (info != m_prefetchInfo.end())
            cType = info->second;
        CQorDBVariant value;
        last = _getFieldValue(i, value, cType);
        if (last.IsSuccess())
            m_prefetched.emplace(i, std::move(value));
    }
    m_lastPrefetched = index;
    return last;
}

CQorError CQorDBRead::GetFieldValue(short index, CQorDBVariant& value, short type)
{
    if (m_success.load() == 0 || !Ready())
        return CQorError(static_cast<LONG>(EC_NotInit));
    CQorError fetched = FetchData(index, type);
    if (fetched.IsFailed())
        return fetched;
    if (CheckFetchData(index, value))
        return CQorErrorOKClass();
    return _getFieldValue(index, value, type);
}

CQorError CQorDBRead::_getFieldValue(short index, CQorDBVariant& value, short type)
{
    if (m_success.load() == 0 || !Ready())
        return CQorError(static_cast<LONG>(EC_NotInit));
    if (!m_bigIntFetch && (type == SQL_C_SBIGINT || type == SQL_C_UBIGINT))
        type = 0;
    try {
        m_recordset->GetFieldValue(index, value, type);
        return CQorErrorOKClass();
    } catch (CDBException* e) {
        CString format;
        format.Format(L"field %d, error '%%s'", static_cast<int>(index));
        CQorError error = MakeError(e, L"CQorDBRead::_getFieldValue", format);
        e->Delete();
        return error;
    } catch (CException* e) {
        CString text;
        text.Format(L"field %d, error '%s'", static_cast<int>(index), GetExceptionErrorString(e).GetString());
        e->Delete();
        QorDBLog(L"CQorDBRead::_getFieldValue", L"CQorDBRead::_getFieldValue", 4, text);
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    }
}

CQorError CQorDBRead::GetFieldValue(short index, CString& text, int& null)
{
    return GetConvertedFieldValue(index, text, null, 0);
}

CQorError CQorDBRead::GetFieldValue(short index, CString& text)
{
    int null = 0;
    CQorError result = GetFieldValue(index, text, null);
    if (result.IsSuccess() && null)
        text.Empty();
    return result;
}

CQorError CQorDBRead::GetFieldValue(short index, CStringA& text, int& null)
{
    return GetConvertedFieldValue(index, text, null, 0);
}

CQorError CQorDBRead::GetFieldValue(short index, CQorTime& time, int& null)
{
    return GetConvertedFieldValue(index, time, null, SQL_C_TIMESTAMP);
}


CQorError CQorDBRead::GetFieldValue(short index, boost::intrusive_ptr<CSmartBuffer>& buffer, int& null)
{
    return GetConvertedFieldValue(index, buffer, null, SQL_C_BINARY);
}

