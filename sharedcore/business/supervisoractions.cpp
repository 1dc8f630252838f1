#include "sharedcore/business/supervisoractions.h"

#include <atomic>
#include <cstdlib>

#include "baselib/runtime/qortime.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr wchar_t kSource[] = L"CSupervisorActions";

CQorDBVariantPtr Bind(const CString& text)
{
    return CQorDBVariantPtr(new CQorDBVariant(text));
}

}  // namespace

CSupervisorActions* CSupervisorActions::m_pInstance = nullptr;
CCriticalSection CSupervisorActions::m_csInstance;

CSupervisorActions& CSupervisorActions::GetInstance()
{
    CSupervisorActions* instance = m_pInstance;
    if (instance == nullptr) {
        CSingleLock lock(&m_csInstance, TRUE);
        if (m_pInstance == nullptr) {
            auto* created = new CSupervisorActions();
            created->IncRefCount();
            m_pInstance = created;
            std::atexit(&CSupervisorActions::DestroySingleton);
        }
        instance = m_pInstance;
    }
    return *instance;
}

int CSupervisorActions::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? 1 : 0;
}

void CSupervisorActions::DestroySingleton()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance != nullptr) {
        m_pInstance->DecRefCount();
        m_pInstance = nullptr;
    }
}

CSQLWriteData CSupervisorActions::GetSupervisorActionSQLData(const CString& name, int type, const CString& table,
                                                             const CString& sql)
{
    if (name.IsEmpty() || table.IsEmpty())
        return CSQLWriteData();
    CString text = sql.IsEmpty() ? CString(L"no info") : sql;
    if (text.GetLength() > SQLStringLimit())
        text = text.Left(SQLStringLimit());
    // The time is the client's, as the driver's time literal; the other
    // values are bound.
    return CSQLWriteData(
        L"INSERT INTO SupervisorActions (ActionTimestamp, SupervisorName, ActionType, TableName, SQLString) VALUES (" +
            CUtils::GetDBTimeString(CQorTime::GetCurrentTime()) + L", ?, ?, ?, ?)",
        {Bind(name), CQorDBVariantPtr(new CQorDBVariant(type)), Bind(table), Bind(text)});
}

void CSupervisorActions::AddSupervisorAction(const CString& connect, const CString& name, int type,
                                             const CString& table, const CString& sql)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    const CQorError opened = db->Open(0, nullptr, connect, 8);
    if (opened.IsFailed()) {
        GetSharedCoreLog().LogDirect(kSource, L"AddSupervisorAction", LOG_LEVEL_ERROR,
                                     L"CQorDBConnection::Open FAILED: " + opened.GetDisplayName());
        return;
    }
    AddSupervisorAction(db.get(), name, type, table, sql, nullptr);
    db->Close();
}

void CSupervisorActions::AddSupervisorAction(const CString& connect, const CString& name,
                                             const CSupervisorAction& action)
{
    AddSupervisorAction(connect, name, action.m_type, action.m_strTable, action.m_strSQL);
}

void CSupervisorActions::AddSupervisorAction(CDatabase* db, const CString& name, int type, const CString& table,
                                             const CString& sql)
{
    if (db == nullptr)
        return;
    AddSupervisorAction(GetDBConnectString(*db), name, type, table, sql);
}

void CSupervisorActions::AddSupervisorAction(CDatabase* db, const CString& name, const CSupervisorAction& action)
{
    AddSupervisorAction(db, name, action.m_type, action.m_strTable, action.m_strSQL);
}

int CSupervisorActions::AddSupervisorAction(CQorDBConnection* db, const CString& name, int type,
                                            const CString& table, const CString& sql,
                                            const boost::intrusive_ptr<CCommandTarget>& target)
{
    if (db == nullptr || !db->IsOpen())
        return 0;
    const CSQLWriteData data = GetSupervisorActionSQLData(name, type, table, sql);
    if (data.GetSQL().IsEmpty())
        return 0;
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(data, CString(), 0);
    if (!write)
        return 0;
    const CQorError result = write->Execute(target, 0x7fffffff, 0);
    write->Close();
    if (result.IsFailed()) {
        GetSharedCoreLog().LogDirect(kSource, L"AddSupervisorAction", LOG_LEVEL_ERROR,
                                     L"CQorDBConnection::Write FAILED: " + result.GetDisplayName() + L"\n");
        return 0;
    }
    return 1;
}

int CSupervisorActions::AddSupervisorAction(CQorDBConnection* db, const CString& name, int type,
                                            const CString& table, const CStringArray& statements,
                                            const boost::intrusive_ptr<CCommandTarget>& target)
{
    const int limit = SQLStringLimit();
    CString pending;
    for (INT_PTR i = 0; i < statements.GetSize(); ++i) {
        const CString& statement = statements[i];
        if (statement.IsEmpty())
            continue;
        if (pending.GetLength() + statement.GetLength() + 1 >= limit &&
            AddSupervisorAction(db, name, type, table, pending, target) == 1)
            pending.Empty();
        pending += statement;
        pending += L";";
    }
    return AddSupervisorAction(db, name, type, table, pending, target);
}

// ---- CdbSnapshot

namespace {

std::atomic<CdbSnapshot*> g_snapshot{nullptr};
CCriticalSection g_snapshotLock;

}  // namespace

CdbSnapshot& CdbSnapshot::GetInstance()
{
    if (CdbSnapshot* ready = g_snapshot.load(std::memory_order_acquire))
        return *ready;
    CSingleLock lock(&g_snapshotLock, TRUE);
    if (g_snapshot.load() == nullptr) {
        auto* created = new CdbSnapshot();
        created->IncRefCount();
        g_snapshot.store(created, std::memory_order_release);
        std::atexit(&CdbSnapshot::DestroySingleton);
    }
    return *g_snapshot.load();
}

int CdbSnapshot::IsCreated()
{
    CSingleLock lock(&g_snapshotLock, TRUE);
    return g_snapshot.load() != nullptr ? 1 : 0;
}

void CdbSnapshot::DestroySingleton()
{
    CSingleLock lock(&g_snapshotLock, TRUE);
    if (CdbSnapshot* instance = g_snapshot.exchange(nullptr))
        instance->DecRefCount();
}

bool CdbSnapshot::getSnapshot(CDatabase* db, eHistoryTable table)
{
    CString sql;
    sql.Format(L"{call get_dbSnapshot(%d)}", table);
    return CShareFunctions::ExecuteSQL(db, sql, CString(L"CdbSnapshot::getSnapshot"), 0) == 1;
}
