#pragma once
// The supervisor audit trail: one row of SupervisorActions per configuration
// change or sensitive action (when, who, what kind, which table or command,
// and the SQL or description). Failures are logged, never thrown: the row is
// then simply missing.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/sync.h"

class CDatabase;
class CQorDBConnection;
class CCommandTarget;

enum SUPERVISOR_ACTION_TYPE : int {
    SUPERVISOR_ACTION_INSERT = 0,
    SUPERVISOR_ACTION_UPDATE = 1,
    SUPERVISOR_ACTION_DELETE = 2,
    SUPERVISOR_ACTION_AGENT_COMMAND = 4,
    SUPERVISOR_ACTION_RECORDING_USE = 5,
};

struct CSupervisorAction {
    SUPERVISOR_ACTION_TYPE m_type = SUPERVISOR_ACTION_INSERT;
    CString m_strTable;
    CString m_strSQL;
};

class CSupervisorActions : public CReferenceCount
{
public:
    static CSupervisorActions& GetInstance();
    static int IsCreated();
    static void DestroySingleton();

    // On a connection of its own (opened from the connection string).
    void AddSupervisorAction(const CString& connect, const CString& name, int type, const CString& table,
                             const CString& sql);
    void AddSupervisorAction(const CString& connect, const CString& name, const CSupervisorAction& action);
    // On a connection of its own to the open database's data source; nothing
    // for a null database.
    void AddSupervisorAction(CDatabase* db, const CString& name, int type, const CString& table, const CString& sql);
    void AddSupervisorAction(CDatabase* db, const CString& name, const CSupervisorAction& action);
    // On the caller's open connection; 1 written (or queued with a target), 0 not.
    int AddSupervisorAction(CQorDBConnection* db, const CString& name, int type, const CString& table,
                            const CString& sql, const boost::intrusive_ptr<CCommandTarget>& target);
    // A batch in as few rows as fit the column; the last row's result.
    int AddSupervisorAction(CQorDBConnection* db, const CString& name, int type, const CString& table,
                            const CStringArray& statements, const boost::intrusive_ptr<CCommandTarget>& target);

    // The insert: the client's time, then name, type, table and text bound; an empty
    // statement when the name or the table is empty. The text ("no info"
    // when empty) is cut to the column's SQLStringLimit() characters.
    static CSQLWriteData GetSupervisorActionSQLData(const CString& name, int type, const CString& table,
                                                    const CString& sql);
    // Characters the SQLString column keeps (wide text of unknown length: 4000).
    static int SQLStringLimit() { return 4000; }

private:
    CSupervisorActions() = default;
    ~CSupervisorActions() override = default;
    static CSupervisorActions* m_pInstance;
    static CCriticalSection m_csInstance;
};

// Asks the database for a snapshot of one history table (the procedure
// get_dbSnapshot decides what that means).
class CdbSnapshot : public CReferenceCount
{
public:
    using eHistoryTable = int;

    static CdbSnapshot& GetInstance();
    static int IsCreated();
    static void DestroySingleton();

    // Through the installed statement executor; false without one.
    bool getSnapshot(CDatabase* db, eHistoryTable table);

private:
    CdbSnapshot() = default;
    ~CdbSnapshot() override = default;
};
