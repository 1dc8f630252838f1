// The shared core's SQL against the centre database of tools/ccdb: table
// names in any case, literals with apostrophes, the lock table of the schema.
#include <gtest/gtest.h>

#include <climits>
#include <cwchar>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/qordbstructure.h"
#include "sharedcore/framework/zunlockengine.h"
#include "sharedcore/framework/zunutils.h"
#include "testsupport/centredatabase.h"

namespace {

CString Scalar(CQorDBConnection& connection, const CString& sql)
{
    boost::intrusive_ptr<CQorDBRead> read = connection.CreateDBRead(sql, CString(), 0);
    CString text = L"<failed>";
    if (read && read->Execute(nullptr, INT_MAX, 0).IsSuccess() && !read->IsEndOfData()) {
        int null = 0;
        read->GetFieldValue(0, text, null);
    }
    if (read)
        read->Close();
    return text;
}

CQorError RunStatements(CQorDBConnection& connection, const std::vector<std::wstring>& statements)
{
    boost::intrusive_ptr<CQorDBWrite> write = connection.CreateDBWrite(statements, CString(), 0);
    if (!write)
        return CQorError(L"no write");
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    return result;
}

class CentreApp : public CQorAppCommon
{
public:
    CentreApp() : CQorAppCommon(L"CentreDatabaseTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};

// Through the application's database settings, as the program runs it.
TEST(CentreDatabase, StructureStatementsRunOnTheSchema)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CentreApp app;
    app.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, CZunUtils::GetFullServerConnectionString(), 0).IsSuccess());

    CQorDBStructure queue;
    queue.AddValue("QUEUES", L"QueueID", 9001);
    queue.AddValue("Queues", L"QueueDescription", CString(L"O'Brien's line"));
    queue.SetTableIndex(std::string("queues"), L"QueueID", 1);
    const CQorError inserted = CZunUtils::DbWrite(queue.getInsert());
    ASSERT_TRUE(inserted.IsSuccess()) << CStringA(inserted.GetDisplayName()).GetString();
    EXPECT_STREQ(Scalar(*db, L"SELECT QueueDescription FROM Queues WHERE QueueID=9001").GetString(),
                 L"O'Brien's line");

    CQorDBStructure changed;
    changed.AddValue("queues", L"QueueID", 9001);
    changed.AddValue("queues", L"QueueDescription", CString(L"back\\slash"));
    changed.SetTableIndex(std::string("queues"), L"QueueID", 1);
    ASSERT_TRUE(CZunUtils::DbWrite(changed.getUpdate(changed.GetIDs())).IsSuccess());
    EXPECT_STREQ(Scalar(*db, L"SELECT QueueDescription FROM QUEUES WHERE QueueID=9001").GetString(), L"back\\slash");
    ASSERT_TRUE(RunStatements(*db, changed.getDelete()).IsSuccess());
    EXPECT_STREQ(Scalar(*db, L"SELECT COUNT(*) FROM queues WHERE QueueID=9001").GetString(), L"0");

    // The demonstration tasks have a start time: the formulas work on it.
    const CString diff = CZunUtils::GetFormulaForDifferenceInSecs(
        DB_TYPE_MARIADB, L"StartTime", CZunUtils::GetFormulaForTimeStampADDSeconds(DB_TYPE_MARIADB, L"StartTime", L"90"));
    const CString limited = GetDBSpecificSQLLimit(
        DB_TYPE_MARIADB, L"SELECT " + diff + L" FROM ScheduledTasks WHERE StartTime IS NOT NULL ORDER BY ScheduleID", 1);
    EXPECT_STREQ(Scalar(*db, limited).GetString(), L"90");
    db->Close();
}

TEST(CentreDatabase, LockEngineOnTheSchemasLockTable)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    CZunLockEngine& engine = CZunLockEngine::GetInstance();
    EXPECT_EQ(engine.LockResource(db.get(), ZUN_LOCK_RESOURCE_LCR_SETTINGS, 11, 60), 1);
    EXPECT_EQ(engine.LockResource(db.get(), ZUN_LOCK_RESOURCE_LCR_SETTINGS, 12, 60), 0);
    EXPECT_EQ(engine.ReLockResource(db.get(), ZUN_LOCK_RESOURCE_LCR_SETTINGS, 11), 1);
    EXPECT_EQ(engine.UnlockResource(db.get(), ZUN_LOCK_RESOURCE_LCR_SETTINGS, 11), 1);
    EXPECT_EQ(engine.LockResource(db.get(), ZUN_LOCK_RESOURCE_LCR_SETTINGS, 12, 60), 1);
    EXPECT_EQ(engine.UnlockResource(db.get(), ZUN_LOCK_RESOURCE_LCR_SETTINGS, 12), 1);

    CDatabase raw;
    ASSERT_TRUE(raw.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    CArray<CDBColumnDesc> columns;
    ASSERT_TRUE(CZunUtils::GetTableColumns(raw, L"tblresourcelock", columns));
    EXPECT_EQ(columns.GetSize(), 4);
    EXPECT_TRUE(CZunUtils::ExistTable(raw, L"TBLRESOURCELOCK"));
    raw.Close();
    db->Close();
}

}  // namespace
