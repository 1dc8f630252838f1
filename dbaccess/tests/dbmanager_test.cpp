#include <gtest/gtest.h>

#include <climits>
#include <mutex>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logger.h"
#include "testsupport/recordingsink.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/timeutil.h"
#include "testsupport/testdatabases.h"

namespace {

// Installs a recording sink on the manager for one test.
struct SinkScope
{
    boost::intrusive_ptr<qortest::RecordingSink> sink{new qortest::RecordingSink()};
    SinkScope() { CQorDBManager::GetInstance().SetWriterLog(sink.get()); }
    ~SinkScope() { CQorDBManager::GetInstance().SetWriterLog(nullptr); }
};

void SendDuration(const CQorDBOperationDuration& duration)
{
    boost::intrusive_ptr<CGenericData> data(new CGenericDataT<CQorDBOperationDuration>(duration));
    CQorDBManager::GetInstance().SendCommand(MMID_DBOPERATION_STATISTICS, data.get());
}
}  // namespace

TEST(DBManager, SlowQueryLines)
{
    SinkScope scope;
    CQorDBOperationDuration slow(L"DSN=a;PWD=hidden", L"SELECT slow", 700);
    slow.m_reserveStart = 0;
    slow.m_reserveEnd = 100;
    slow.m_execStart = 100;
    slow.m_execEnd = 700;
    slow.m_operationStart = 0;
    slow.m_operationEnd = 1400;
    SendDuration(slow);
    EXPECT_EQ(1, scope.sink->Count(L"SLOW QUERY EXEC (DBReserve 100 ms, Exec 600 ms): 'SELECT slow'", L"SLOW QUERY EXEC"));
    EXPECT_EQ(1, scope.sink->Count(L"SLOW QUERY TOTAL (Total 1400 ms", L"SLOW QUERY TOTAL"));
    SendDuration(CQorDBOperationDuration());
    EXPECT_EQ(2, scope.sink->Count(L"SLOW QUERY")) << "an unmeasured duration writes nothing";
    EXPECT_EQ(0, scope.sink->Count(L"hidden"));
    CQorDBManager::GetInstance().ResetStatistics();
}

TEST(DBManager, IdleConnectionsAreClosedAndEmptyPoolsDropped)
{
    SinkScope scope;
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    CString connect = qortest::SQLiteConnectString("idle.db");
    ASSERT_TRUE(connection->Open(0, nullptr, connect, 0x40).IsSuccess());
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    CQorDBManager& manager = CQorDBManager::GetInstance();
    boost::intrusive_ptr<CQorDBInstancePool> pool = manager.GetDBInstancePool(QorMakeDBPoolKey(connect, 0x40));
    ASSERT_EQ(1, pool->GetInstanceCount());
    manager.CheckIdleDatabases();
    EXPECT_EQ(1, pool->GetInstanceCount()) << "held by the read";
    read->Close();
    pool->GetInstances()[0]->SetIdleSince(GetTickCount() - static_cast<DWORD>(manager.GetDBIdleTimeout()));
    manager.CheckIdleDatabases();
    EXPECT_EQ(0, pool->GetInstanceCount());
    int removed = 0;
    for (const CBasicLogLine& line : scope.sink->Lines())
        if (line.GetFormattedMessage().Find(L"because empty!") >= 0 && line.GetFormattedMessage().Find(L"idle.db") >= 0)
            ++removed;
    EXPECT_EQ(1, removed);
    EXPECT_NE(pool, manager.GetDBInstancePool(QorMakeDBPoolKey(connect, 0x40))) << "a new pool replaces the dropped one";
}

TEST(DBManager, PasswordsAndParameterValuesStayOutOfOrdinaryLogLines)
{
    QOR_REQUIRE_MARIADB(connect);
    SinkScope scope;
    scope.sink->SetLevel(0xFFFFFFFF);  // personal data included
    boost::intrusive_ptr<CQorDBConnection> bad(new CQorDBConnection());
    bad->SetDefaultWaitForConnectionRelease(0);
    bad->Open(0, nullptr, L"DRIVER={MariaDB};SERVER=127.0.0.1;PORT=1;UID=u;PWD={top;secret}", 0);
    boost::intrusive_ptr<CQorDBRead> read = bad->CreateDBRead(L"SELECT 1", CString(), 0);
    EXPECT_TRUE(read->Execute(nullptr, 0, 0).IsFailed());
    read->Close();

    boost::intrusive_ptr<CQorDBConnection> good(new CQorDBConnection());
    ASSERT_TRUE(good->Open(0, nullptr, connect, 0).IsSuccess());
    boost::intrusive_ptr<CQorDBWrite> write = good->CreateDBWrite(
        L"INSERT INTO no_such_table VALUES (?)", {new CQorDBVariant(CString(L"personal-value"))}, CString(), 0);
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(-1, result.GetDisplayName().Find(L"personal-value"));
    write->Close();

    int personal = 0;
    for (const CBasicLogLine& line : scope.sink->Lines()) {
        EXPECT_EQ(-1, line.GetFormattedMessage().Find(L"secret")) << CStringA(line.GetFormattedMessage()).GetString();
        if (line.GetFormattedMessage().Find(L"personal-value") >= 0) {
            EXPECT_NE(0u, line.GetLogLevel() & 0x10000u);
            ++personal;
        }
    }
    EXPECT_EQ(1, personal);
}

TEST(DBManager, FilePoolsIdleForTheTimeoutAreDropped)
{
    CQorDBManager& manager = CQorDBManager::GetInstance();
    CString folder((qortest::TempFolder() + "/idlepools").c_str());
    boost::intrusive_ptr<CQorDBFilePool> old = manager.GetDBFile(folder, L"old");
    boost::intrusive_ptr<CQorDBFilePool> recent = manager.GetDBFile(folder, L"recent");
    EXPECT_EQ(old, manager.GetDBFile(folder, L"old")) << "one pool per folder and name";
    DWORD now = GetTickCount();
    old->SetLastWrite(now - static_cast<DWORD>(manager.GetDBFileIdleTimeout()));
    recent->SetLastWrite(now);
    manager.CheckIdleDBFiles();
    EXPECT_NE(old, manager.GetDBFile(folder, L"old")) << "dropped: the next use makes a new pool";
    EXPECT_EQ(recent, manager.GetDBFile(folder, L"recent"));
}

TEST(DBManager, CommandsThatAreNotItsOwnAreLeftAlone)
{
    SinkScope scope;
    CQorDBManager& manager = CQorDBManager::GetInstance();
    boost::intrusive_ptr<CCommandTarget> elsewhere(new CCommandTarget());
    boost::intrusive_ptr<CTimer> timer;
    ASSERT_TRUE(StartQorTimer(timer, 3600000, 0, elsewhere.get(), 0).IsSuccess());
    EXPECT_TRUE(manager.SendCommand(MMID_TIMER_ELLAPSED, timer.get())) << "another timer: handled, nothing done";
    StopQorTimer(timer, true);

    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    ASSERT_TRUE(connection->Open(0, nullptr, qortest::SQLiteConnectString("notify.db"), 0).IsSuccess());
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    EXPECT_TRUE(manager.SendCommand(MMID_DB_READNOTIFY, read.get()));
    EXPECT_EQ(QOR_DBOPERATION_EXECUTED, read->GetDBOperationState()) << "not a verification read: not closed";
    EXPECT_EQ(1, connection->IsOpen());

    EXPECT_FALSE(manager.SendCommand(MMID_DB_CLOSE, read.get()));
    EXPECT_EQ(1, scope.sink->Count(L"MMID_DB_CLOSE with nullptr CGenericDataString*"));
    read->Close();
}
