#include "supervisor/datacache/cachedb.h"

#include <mutex>
#include <string>

#include <sql.h>
#include <sqlext.h>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/recording/arrbindings.h"

namespace qorCache {

namespace {

std::mutex g_lock;
CDatabase* g_database = nullptr;
CString g_supervisor;
std::function<void(int, const CString&)> g_sender;
CArrBindingsData* g_recordingBindings = nullptr;
// What the program read itself at log-on (see CacheRecordingBindings).
boost::intrusive_ptr<CArrBindingsData> g_ownedRecordingBindings;

}  // namespace

void SetDatabase(CDatabase* db)
{
    std::lock_guard hold(g_lock);
    g_database = db;
}

CDatabase* GetDatabase()
{
    std::lock_guard hold(g_lock);
    return g_database;
}

void SetSupervisorName(const CString& name)
{
    std::lock_guard hold(g_lock);
    g_supervisor = name;
}

CString GetSupervisorName()
{
    std::lock_guard hold(g_lock);
    return g_supervisor;
}

CBoundStatement& CBoundStatement::Int(int value)
{
    m_params.push_back(CQorDBVariantPtr(new CQorDBVariant(value)));
    CString text;
    text.Format(L"%d", value);
    m_rendered.push_back(text);
    return *this;
}

CBoundStatement& CBoundStatement::Text(const CString& value)
{
    m_params.push_back(CQorDBVariantPtr(new CQorDBVariant(value)));
    CString quoted(value);
    quoted.Replace(L"'", L"''");
    m_rendered.push_back(L"'" + quoted + L"'");
    return *this;
}

CString CBoundStatement::GetAuditText() const
{
    CString text;
    size_t next = 0;
    for (int i = 0; i < m_sql.GetLength(); ++i) {
        if (m_sql[i] == L'?' && next < m_rendered.size())
            text += m_rendered[next++];
        else
            text += m_sql[i];
    }
    return text;
}

bool ExecuteBound(CDatabase* db, const CBoundStatement& statement, const wchar_t* source)
{
    if (db == nullptr || !CShareFunctions::ActivellyCheckZunDatabase(db, CString(source)))
        return false;
    SQLHSTMT handle = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, &handle)))
        return false;
    db->OnSetOptions(handle);
    CDBBindParams bind;
    bind.m_params = statement.GetParams();
    bind.BindInputParameters(handle, nullptr);
    std::u16string text = QorToSQLWide(statement.GetSQL());
    const SQLRETURN rc = SQLExecDirectW(handle, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
    const bool ran = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    if (!ran)
        CZunLogger::GetInstance().LogDirect(CString(source), 4,
                                            L"Statement failed: " + GetODBCError(SQL_HANDLE_STMT, handle) + L", SQL: " +
                                                statement.GetAuditText());
    SQLFreeHandle(SQL_HANDLE_STMT, handle);
    return ran;
}

bool ExecuteAudited(CDatabase* db, const CBoundStatement& statement, const wchar_t* source, int actionType,
                    const wchar_t* table)
{
    if (!ExecuteBound(db, statement, source))
        return false;
    CSupervisorActions::GetInstance().AddSupervisorAction(GetDBConnectString(*db), GetSupervisorName(), actionType,
                                                          CString(table), statement.GetAuditText());
    return true;
}

bool ReadBound(CDatabase* db, const CBoundStatement& statement, const wchar_t* source,
               const std::function<void(CQorDBRecordset& row)>& row)
{
    if (db == nullptr || !CShareFunctions::ActivellyCheckZunDatabase(db, CString(source)))
        return false;
    CQorDBRecordset rs(db);
    try {
        rs.SetInputParam(statement.GetParams());
        rs.Open(CRecordset::forwardOnly, statement.GetSQL(), CRecordset::readOnly);
        while (!rs.IsEOF()) {
            row(rs);
            rs.MoveNext();
        }
    } catch (CDBException* e) {
        CZunLogger::GetInstance().LogDirect(CString(source), 4,
                                            L"Read failed: " + e->m_strError + L", SQL: " + statement.GetAuditText());
        e->Delete();
        if (rs.IsOpen())
            rs.Close();
        return false;
    }
    rs.Close();
    return true;
}

bool NextIdFromTable(CDatabase* db, const wchar_t* table, const wchar_t* column, int& id, const wchar_t* source)
{
    int highest = 0;
    const CBoundStatement sql(L"SELECT MAX(" + CString(column) + L") FROM " + CString(table));
    if (!ReadBound(db, sql, source, [&](CQorDBRecordset& rs) {
            CQorDBVariant value;
            rs.GetFieldValue(static_cast<short>(0), value);
            highest = static_cast<int>(CDBVariant2longDef(value, 0));
        }))
        return false;
    id = highest + 1;
    return true;
}

void SetRecordingBindings(CArrBindingsData* bindings)
{
    std::lock_guard hold(g_lock);
    g_recordingBindings = bindings;
}

bool CacheRecordingBindings(CDatabase& db, int dbType)
{
    boost::intrusive_ptr<CArrBindingsData> loaded(new CArrBindingsData());
    const bool read = loaded->CacheArrBindingsData(db, dbType);
    if (!read)
        loaded->ClearArrBindingsData();
    std::lock_guard hold(g_lock);
    g_recordingBindings = loaded.get();
    // Releases the set read at the previous log-on.
    g_ownedRecordingBindings = std::move(loaded);
    return read;
}

CArrBindingsData* GetRecordingBindings()
{
    std::lock_guard hold(g_lock);
    return g_recordingBindings;
}

bool CopyRecordingBindings(const T_BindingEntity& from, const T_BindingEntity& to, const CAgentsGroupsContainer* groups)
{
    CArrBindingsData* bindings = GetRecordingBindings();
    if (bindings == nullptr)
        return false;
    CSimpleArrBindingArray list;
    bindings->GetArrBindings(list, from, true, true, groups);
    bindings->SetArrBindings(list, to);
    return true;
}

void SetServerMessageSender(std::function<void(int message, const CString& body)> send)
{
    std::lock_guard hold(g_lock);
    g_sender = std::move(send);
}

bool SendServerMessage(int message, const CString& body)
{
    std::function<void(int, const CString&)> send;
    {
        std::lock_guard hold(g_lock);
        send = g_sender;
    }
    if (!send)
        return false;
    send(message, body);
    return true;
}

}  // namespace qorCache
