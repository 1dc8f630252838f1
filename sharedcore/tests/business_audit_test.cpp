// The audit trail written from an open database, and the history snapshot
// through the installed executor.
#include <gtest/gtest.h>

#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/tests/businesstest.h"
#include "testsupport/centredatabase.h"

namespace {


}  // namespace

TEST(SupervisorAudit, OpenDatabaseRowsAndSnapshots)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DELETE FROM SupervisorActions WHERE TableName IN ('audit_t1', 'audit_t2')");

    CSupervisorActions& audit = CSupervisorActions::GetInstance();
    audit.AddSupervisorAction(static_cast<CDatabase*>(nullptr), L"SUP1", 1, L"audit_t1", L"x");
    audit.AddSupervisorAction(&db, L"SUP1", 1, L"audit_t1", L"UPDATE t SET a = 1");
    CSupervisorAction action;
    action.m_type = SUPERVISOR_ACTION_DELETE;
    action.m_strTable = L"audit_t2";
    action.m_strSQL = L"DELETE FROM t";
    audit.AddSupervisorAction(&db, L"SUP2", action);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM SupervisorActions WHERE TableName = 'audit_t1' AND ActionType = 1"), 1);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM SupervisorActions WHERE TableName = 'audit_t2' AND ActionType = 2 "
                        L"AND SupervisorName = 'SUP2'"),
              1);

    CdbSnapshot& snapshot = CdbSnapshot::GetInstance();
    EXPECT_EQ(&snapshot, &CdbSnapshot::GetInstance());
    EXPECT_EQ(CdbSnapshot::IsCreated(), 1);
    const CShareFunctions::ExecuteSQLFn saved = CShareFunctions::m_pfnExecuteSQL;
    CShareFunctions::m_pfnExecuteSQL = nullptr;
    EXPECT_FALSE(snapshot.getSnapshot(&db, 3));
    CShareFunctions::m_pfnExecuteSQL = &qortest::PlainExecute;
    EXPECT_TRUE(snapshot.getSnapshot(&db, 3));
    CShareFunctions::m_pfnExecuteSQL = saved;
    CdbSnapshot::DestroySingleton();
    EXPECT_EQ(CdbSnapshot::IsCreated(), 0);
}
