#include "dbaccess/ops/dbwrite.h"

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/seexception.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/archive.h"
#include "platform/timeutil.h"

// ---------------------------------------------------------------- statement

CSQLWriteData::CSQLWriteData() = default;
CSQLWriteData::CSQLWriteData(const CString& sql) : m_sql(sql) {}

CSQLWriteData::CSQLWriteData(const CString& sql, CQorDBVariantPtr param) : m_sql(sql)
{
    if (param)
        m_params.push_back(std::move(param));
}

CSQLWriteData::CSQLWriteData(const CString& sql, const std::vector<CQorDBVariantPtr>& params)
    : m_sql(sql), m_params(params)
{
}

CSQLWriteData::CSQLWriteData(const CString& sql, std::vector<CQorDBVariantPtr>&& params)
    : m_sql(sql), m_params(std::move(params))
{
}

CSQLWriteData::CSQLWriteData(const CString& sql, std::initializer_list<CQorDBVariantPtr> params)
    : m_sql(sql), m_params(params)
{
}

CSQLWriteData::CSQLWriteData(const CSQLWriteData& other) = default;
CSQLWriteData::CSQLWriteData(CSQLWriteData&& other) noexcept
    : m_sql(other.m_sql), m_params(std::move(other.m_params))
{
}
CSQLWriteData& CSQLWriteData::operator=(const CSQLWriteData& other) = default;

CSQLWriteData& CSQLWriteData::operator=(CSQLWriteData&& other) noexcept
{
    m_sql = other.m_sql;
    if (this != &other)
        m_params = std::move(other.m_params);
    return *this;
}

CSQLWriteData::~CSQLWriteData() = default;

CQorError CSQLWriteData::SerializeQor(CArchive& ar)
{
    return QorSerializeVersion0(ar, [&] { return Serialize0(ar); });
}

CQorError CSQLWriteData::Serialize0(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << m_sql;
            ar << static_cast<DWORD>(m_params.size());
            for (const CQorDBVariantPtr& param : m_params) {
                // A missing entry is stored as SQL NULL.
                CQorDBVariant nullValue;
                CQorDBVariant& value = param ? *param : nullValue;
                CQorError result = value.SerializeQor(ar);
                if (result.IsFailed())
                    return result;
            }
            return CQorErrorOKClass();
        }
        CString sql;
        ar >> sql;
        m_sql = sql;
        m_params.clear();
        DWORD count = 0;
        ar >> count;
        for (DWORD i = 0; i < count; ++i) {
            CQorDBVariantPtr param;
            CQorError result = CQorDBVariant::ConstructFromArchive(ar, param);
            if (result.IsFailed())
                return result;
            m_params.push_back(param);
        }
        return CQorErrorOKClass();
    } catch (CException* e) {
        CQorError error(GetExceptionErrorString(e));
        e->Delete();
        return error;
    }
}

// ---------------------------------------------------------------- write

CQorDBWrite::CQorDBWrite(int check, CQorDBConnectionData data, const CString& sql, const CString& queue, DWORD timeout)
    : CQorDBOperation(check, std::move(data), queue, timeout), m_statements(new CSQLWriteDataArray())
{
    m_statements->Add(CSQLWriteData(sql));
}

CQorDBWrite::CQorDBWrite(int check, CQorDBConnectionData data, const CStringArray& sql, const CString& queue,
                         DWORD timeout)
    : CQorDBOperation(check, std::move(data), queue, timeout), m_statements(new CSQLWriteDataArray())
{
    for (INT_PTR i = 0; i < sql.GetSize(); ++i)
        m_statements->Add(CSQLWriteData(sql[i]));
}

CQorDBWrite::CQorDBWrite(int check, CQorDBConnectionData data, boost::intrusive_ptr<CSQLWriteDataArray> statements,
                         const CString& queue, DWORD timeout)
    : CQorDBOperation(check, std::move(data), queue, timeout), m_statements(std::move(statements))
{
}

CQorDBWrite::~CQorDBWrite()
{
    Close();
}

int CQorDBWrite::AddInputParam(CQorDBVariantPtr variant)
{
    if (GetDBOperationState() != QOR_DBOPERATION_IDLE || !m_statements || m_statements->GetSize() == 0)
        return 0;
    (*m_statements)[m_statements->GetSize() - 1].AddInputParam(std::move(variant));
    return 1;
}

int CQorDBWrite::AddSQL(const CSQLWriteData& statement)
{
    if (GetDBOperationState() != QOR_DBOPERATION_IDLE)
        return 0;
    if (!m_statements)
        m_statements = new CSQLWriteDataArray();
    m_statements->Add(statement);
    return 1;
}

int CQorDBWrite::AddSQL(const CString& sql, CQorDBVariant* parameter)
{
    return AddSQL(CSQLWriteData(sql, CQorDBVariantPtr(parameter)));
}

int CQorDBWrite::IsTransactionalWrite() const
{
    return m_statements && m_statements->GetSize() >= 2 ? 1 : 0;
}

int CQorDBWrite::IsLastQuery()
{
    int current = m_current.load();
    if (!m_statements || current < 0)
        return 1;
    return current <= m_statements->GetSize() - 2 ? 0 : 1;
}

void CQorDBWrite::SetCurrentBindParams(const std::vector<CQorDBVariantPtr>& params)
{
    m_bind.m_params = params;
}

void CQorDBWrite::SetCurrentBindParams(std::vector<CQorDBVariantPtr>&& params)
{
    m_bind.m_params = std::move(params);
}

CString CQorDBWrite::StatementsText(bool withValues) const
{
    int current = m_current.load();
    if (current >= 0 && current < m_statements->GetSize())
        return (*m_statements)[current].GetSQL();
    CString text;
    for (INT_PTR i = 0; i < m_statements->GetSize() && i < 10; ++i) {
        if (i > 0)
            text += L";";
        const CSQLWriteData& statement = (*m_statements)[i];
        text += withValues ? FormatDisplay(statement.GetSQL(), statement.GetInputParams()) : statement.GetSQL();
    }
    return text;
}

CString CQorDBWrite::GetDisplaySQLString()
{
    return m_statements ? FormatDisplaySQLString(StatementsText(true), {}) : CString();
}

CString CQorDBWrite::GetLogSQLString()
{
    return m_statements ? FormatLogSQLString(StatementsText(false)) : CString();
}

CQorError CQorDBWrite::ExecuteInternal()
{
    const CString function(L"CQorDBWrite::ExecuteInternal");
    CQorError result;
    if (!m_statements) {
        result = CQorError(static_cast<LONG>(E_INVALIDARG));
    } else {
        result = ReserveDatabaseInstance();
    }
    if (m_statements && result.IsSuccess()) {
        CQorDB& db = m_instance->GetDatabase();
        db.SetQueryTimeout(m_queryTimeout);
        m_duration.m_execStart = GetTickCount();
        bool transactional = IsTransactionalWrite() != 0;
        auto failed = [&](const CString& errorText) {
            CString text;
            text.Format(L"HDBC %d, error '%s'", static_cast<int>(reinterpret_cast<intptr_t>(db.m_hdbc)),
                        errorText.GetString());
            QorDBLog(CString(), function, 4, text);
            CQorDBManager& manager = CQorDBManager::GetInstance();
            int current = m_current.load();
            CString shown = current >= 0 && current < m_statements->GetSize()
                                ? FormatDisplay((*m_statements)[current].GetSQL(),
                                                (*m_statements)[current].GetInputParams())
                                : GetDisplaySQLString();
            CString personal;
            personal.Format(L"HDBC %d, SQL '%s'", static_cast<int>(reinterpret_cast<intptr_t>(db.m_hdbc)),
                            shown.GetString());
            manager.LogDirect(CString(), function, LOG_LEVEL_PII | 4, personal);
            m_duration.m_execEnd = QOR_DB_TICK_UNSET;
            if (transactional) {
                try {
                    db.Rollback();
                } catch (CException* e) {
                    e->Delete();
                }
            }
        };
        try {
            if (transactional)
                db.BeginTrans();
            for (INT_PTR i = 0; i < m_statements->GetSize(); ++i) {
                m_current.store(static_cast<int>(i));
                SetCurrentBindParams((*m_statements)[i].GetInputParams());
                db.ExecuteSQL((*m_statements)[i].GetSQL());
                CleanBindParams();
            }
            m_current.store(-1);
            if (transactional)
                db.CommitTrans();
            m_success.store(1);
            m_duration.m_execEnd = GetTickCount();
            if (m_instance->CountWriteAndCheckDue() && !m_instance->IsDatabaseUp()) {
                // The statements are committed: reporting a failure now would
                // make callers apply them twice. The instance is already
                // flagged for closing; the next operation opens a new one.
                CString text;
                text.Format(L"HDBC %d, the database check after the write failed; the write was committed",
                            static_cast<int>(reinterpret_cast<intptr_t>(db.m_hdbc)));
                QorDBLog(CString(), function, 2, text);
            }
        } catch (CDBException* e) {
            result = DB_ERROR(GetConnectionStringWithoutPassword(m_data.m_connection), GetLogSQLString(), e);
            e->Delete();
            failed(result.GetDisplayName());
            if (!m_instance->IsDatabaseUp())
                QorSetDatabaseDown(result);
            else if (static_cast<DWORD>(GetTickCount() - m_duration.m_execStart) >= m_queryTimeout * 1000u)
                QorSetDatabaseQueryTimeout(result);
            m_duration.m_execEnd = GetTickCount();
        } catch (CException* e) {
            result = CQorError(GetExceptionErrorString(e));
            e->Delete();
            failed(result.GetDisplayName());
        }
        CleanBindParams();
    }
    SetExecError(result);
    SetIdleDBInstance();
    QueueOperationTermination();
    UpdateFinishTime();
    return result;
}

void CQorDBWrite::NotifyCompletion()
{
    boost::intrusive_ptr<CCommandTarget> target = TakeTarget();
    if (target)
        target->PostCommand(MMID_DB_WRITENOTIFY, this);
}

CQorError CQorDBWrite::Close()
{
    LONG expected = QOR_DBOPERATION_EXECUTED;
    if (m_state.compare_exchange_strong(expected, QOR_DBOPERATION_CLOSING))
        return CQorDBOperation::Close();
    if (expected == QOR_DBOPERATION_CLOSING || expected == QOR_DBOPERATION_CLOSED)
        return CQorErrorOKClass();
    return CQorError(static_cast<LONG>(EC_InProgress));
}

CString FormatWriteDataDisplay(const CArray<CSQLWriteData, const CSQLWriteData&>& statements)
{
    CString text;
    for (INT_PTR i = 0; i < statements.GetSize() && i < 10; ++i) {
        if (i > 0)
            text += L";";
        text += ::FormatDisplay(statements[i].GetSQL(), statements[i].GetInputParams());
    }
    return text;
}
