#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/framework/zunlockengine.h"
#include "testsupport/centredatabase.h"

namespace {

boost::intrusive_ptr<CQorDBConnection> Open(const CString& connect)
{
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    EXPECT_TRUE(connection->Open(0, nullptr, connect, 0).IsSuccess());
    return connection;
}

void Exec(const CString& connect, const wchar_t* sql)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(sql);
    db.Close();
}

void CreateLockTable(const CString& connect)
{
    Exec(connect, L"DROP TABLE IF EXISTS tblResourceLock");
    Exec(connect, L"CREATE TABLE tblResourceLock (ResourceID INT NOT NULL, SubResourceID INT NOT NULL, "
                  L"LockerID INT NOT NULL, LockDate DATETIME NOT NULL, PRIMARY KEY (ResourceID, SubResourceID))");
}

// Makes the holder's lock look as if its holder stopped refreshing it an
// hour ago.
void AgeLocks(const CString& connect, bool sqlite)
{
    Exec(connect, sqlite ? L"UPDATE tblResourceLock SET LockDate=datetime(LockDate, '-3600 seconds')"
                         : L"UPDATE tblResourceLock SET LockDate=LockDate - INTERVAL 3600 SECOND");
}

void LockCycle(const CString& connect, bool sqlite)
{
    CreateLockTable(connect);
    auto db = Open(connect);
    CZunLockEngine& engine = CZunLockEngine::GetInstance();
    const int res = ZUN_LOCK_RESOURCE_LCR_SETTINGS;

    EXPECT_EQ(engine.LockResource(db.get(), res, -1, 60), 0);
    EXPECT_EQ(engine.LockResource(nullptr, res, 5, 60), 0);

    // Lock, relock by the holder, a competitor refused.
    EXPECT_EQ(engine.LockResource(db.get(), res, 5, 60), 1);
    EXPECT_EQ(engine.LockResource(db.get(), res, 5, 60), 1);
    EXPECT_EQ(engine.LockResource(db.get(), res, 9, 60), 0);
    EXPECT_EQ(engine.ReLockResource(db.get(), res, 5), 1);
    EXPECT_EQ(engine.ReLockResource(db.get(), res, 9), 0);
    // Another sub-resource is another lock.
    EXPECT_EQ(engine.LockResource(db.get(), res, 9, 60, 2), 1);

    // The holder dies: after the lapse the competitor takes the lock, and
    // the old holder learns that it lost it.
    AgeLocks(connect, sqlite);
    EXPECT_EQ(engine.LockResource(db.get(), res, 9, 60), 1);
    EXPECT_EQ(engine.ReLockResource(db.get(), res, 5), 0);
    EXPECT_EQ(engine.LockResource(db.get(), res, 5, 7200), 0);

    EXPECT_EQ(engine.UnlockResource(db.get(), res, 9), 1);
    EXPECT_EQ(engine.LockResource(db.get(), res, 5, 60), 1);

    // The handle form: held while it lives, a lost lock reported.
    CAutoZunLockEngine::Handle first, second;
    EXPECT_EQ(CAutoZunLockEngine::AutoLock(first, db.get(), ZUN_LOCK_RESOURCE_SERVER_BOARDS, 1), 1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsLocked());
    EXPECT_EQ(CAutoZunLockEngine::AutoLock(second, db.get(), ZUN_LOCK_RESOURCE_SERVER_BOARDS, 2), 0);
    EXPECT_FALSE(second);
    first.reset();
    EXPECT_EQ(CAutoZunLockEngine::AutoLock(second, db.get(), ZUN_LOCK_RESOURCE_SERVER_BOARDS, 2, 60), 1);
    AgeLocks(connect, sqlite);
    CAutoZunLockEngine::Handle third;
    EXPECT_EQ(CAutoZunLockEngine::AutoLock(third, db.get(), ZUN_LOCK_RESOURCE_SERVER_BOARDS, 3, 60), 1);
    EXPECT_FALSE(second->IsLocked());
    EXPECT_TRUE(third->IsLocked());
    db->Close();
}

TEST(ZunLockEngine, LockRefuseLapseAndLossOnMariaDB)
{
    QOR_REQUIRE_MARIADB(connect);
    LockCycle(connect, false);
}

// A lock taken in one time zone lapses on the same clock for a program in
// another: the dates are UTC.
TEST(ZunLockEngine, LockDatesAreUtc)
{
    QOR_REQUIRE_MARIADB(connect);
    CreateLockTable(connect);
    const char* before = std::getenv("TZ");
    const std::string saved = before != nullptr ? before : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    auto db = Open(connect);
    EXPECT_EQ(CZunLockEngine::GetInstance().LockResource(db.get(), 7, 1, 60), 1);
    if (before != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(
        L"SELECT ABS(TIMESTAMPDIFF(SECOND, LockDate, UTC_TIMESTAMP())) FROM tblResourceLock", CString(), 0);
    ASSERT_TRUE(read && read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    CString seconds;
    int null = 0;
    read->GetFieldValue(0, seconds, null);
    read->Close();
    EXPECT_LE(std::wcstol(seconds.GetString(), nullptr, 10), 5);
    db->Close();
}

TEST(ZunLockEngine, LockRefuseLapseAndLossOnSQLite)
{
    LockCycle(qortest::SQLiteConnectString("locks.db"), true);
}

// Many competitors at once: exactly one wins.
TEST(ZunLockEngine, OneWinnerAmongRacingLockers)
{
    QOR_REQUIRE_MARIADB(connect);
    CreateLockTable(connect);
    std::vector<int> results(8, -9);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            auto db = Open(connect);
            results[i] = CZunLockEngine::GetInstance().LockResource(db.get(), 300, 100 + i, 60);
            db->Close();
        });
    }
    for (auto& t : threads)
        t.join();
    int winners = 0;
    for (int r : results) {
        EXPECT_TRUE(r == 0 || r == 1) << r;
        winners += r == 1;
    }
    EXPECT_EQ(winners, 1);
}

TEST(ZunLockEngine, UnreachableDatabaseIsMinusOne)
{
    qortest::PrivateMariaDB server;
    const CString connect = server.ConnectString();
    if (connect.IsEmpty())
        GTEST_SKIP() << "MariaDB not available";
    CreateLockTable(connect);
    auto db = Open(connect);
    EXPECT_EQ(CZunLockEngine::GetInstance().LockResource(db.get(), 1, 5, 60), 1);
    server.Kill();
    EXPECT_EQ(CZunLockEngine::GetInstance().ReLockResource(db.get(), 1, 5), -1);
    EXPECT_EQ(CZunLockEngine::GetInstance().LockResource(db.get(), 1, 6, 60), -1);
    db->Close();
}

}  // namespace
