#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <map>
#include <thread>

#include "dbaccess/core/dberrors.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/thread.h"
#include "platform/timeutil.h"
#include "dbtestutil.h"
#include "testsupport/testdatabases.h"

namespace {

boost::intrusive_ptr<CQorDBConnection> OpenConnection(const CString& connect, int verify = 0)
{
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    CQorError result = connection->Open(verify, nullptr, connect, 0);
    EXPECT_TRUE(result.IsSuccess()) << CStringA(result.GetDisplayName()).GetString();
    return connection;
}

::testing::AssertionResult Write(CQorDBConnection& connection, const CString& sql,
                                 std::vector<CQorDBVariantPtr> params = {})
{
    boost::intrusive_ptr<CQorDBWrite> write = connection.CreateDBWrite(sql, params, CString(), 0);
    if (!write)
        return ::testing::AssertionFailure() << "no write";
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    if (result.IsFailed())
        return ::testing::AssertionFailure() << CStringA(result.GetDisplayName()).GetString();
    return ::testing::AssertionSuccess();
}

// The first column of every row as text.
std::vector<CString> Column(CQorDBConnection& connection, const CString& sql)
{
    std::vector<CString> values;
    boost::intrusive_ptr<CQorDBRead> read = connection.CreateDBRead(sql, CString(), 0);
    if (!read)
        return values;
    CQorError result = read->Execute(nullptr, INT_MAX, 0);
    EXPECT_TRUE(result.IsSuccess()) << CStringA(result.GetDisplayName()).GetString();
    while (!read->IsEndOfData()) {
        CString text;
        int null = 0;
        read->GetFieldValue(0, text, null);
        values.push_back(null ? CString(L"<null>") : text);
        read->MoveNextNoEOF();
    }
    read->Close();
    return values;
}

CString UniqueTable(const wchar_t* stem)
{
    static std::atomic<int> counter{0};
    CString name;
    name.Format(L"%s_%d_%d", stem, static_cast<int>(getpid()), ++counter);
    return name;
}

}  // namespace

TEST(DBConnectionSettings, SettersClampAndOpenTwiceIsRefused)
{
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    connection->SetMaxNrPhysicalConnections(0);
    EXPECT_EQ(1, connection->GetMaxNrPhysicalConnections());
    connection->SetDBConnectionQueryTimeout(0);
    EXPECT_EQ(1u, connection->GetDBConnectionQueryTimeout());
    connection->SetDefaultWaitForConnectionRelease(-5);
    EXPECT_EQ(0, connection->GetDefaultWaitForConnectionRelease());
    connection->SetDefaultWaitForConnectionRelease(9000000);
    EXPECT_EQ(7200000, connection->GetDefaultWaitForConnectionRelease());
    EXPECT_FALSE(connection->CreateDBRead(L"SELECT 1", CString(), 0)) << "never opened";

    ASSERT_TRUE(connection->Open(0, nullptr, L"DSN=nothing;UID=u;PWD=secret", 0).IsSuccess());
    EXPECT_EQ(CString(L"DSN=nothing;UID=u;"), connection->GetDisplayName());
    CQorError again = connection->Open(0, nullptr, L"DSN=other", 0);
    EXPECT_TRUE(again == static_cast<LONG>(ERROR_ALREADY_INITIALIZED));
    EXPECT_EQ(CString(L"DSN=nothing;UID=u;PWD=secret"), connection->GetFullConnectString());

    CQorDBManager::GetInstance().SetCheckDBConnectionOnFirstOperation(1);
    boost::intrusive_ptr<CQorDBRead> first = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    boost::intrusive_ptr<CQorDBRead> second = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    CQorDBManager::GetInstance().SetCheckDBConnectionOnFirstOperation(0);
    EXPECT_EQ(1, first->GetCheckConnection());
    EXPECT_EQ(0, second->GetCheckConnection());
    EXPECT_EQ(CString(L"SELECT 1"), first->GetSQLString());
    EXPECT_TRUE(first->Close() == static_cast<LONG>(EC_InProgress));
    connection->Close();
    EXPECT_FALSE(connection->CreateDBWrite(L"X", CString(), 0));
}

TEST(DBManagerSettings, ClampsAndRefusesAsyncWithoutThreadPool)
{
    CQorDBManager& manager = CQorDBManager::GetInstance();
    manager.SetDBIdleTimeout(1000);
    EXPECT_EQ(60000, manager.GetDBIdleTimeout());
    manager.SetDBIdleTimeout(100000000);
    EXPECT_EQ(86400000, manager.GetDBIdleTimeout());
    manager.SetDBFileIdleTimeout(5);
    EXPECT_EQ(60000, manager.GetDBFileIdleTimeout());
    manager.SetDBIdleTimeout(600000);
    manager.SetDBFileIdleTimeout(1800000);
    if (!manager.IsUp()) {
        boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
        connection->Open(0, nullptr, L"DSN=x", 0);
        boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
        EXPECT_TRUE(manager.PostDBExecute(read.get()) == static_cast<LONG>(E_OUTOFMEMORY));
    }
}

TEST(DBStatistics, DurationRulesAndAccumulation)
{
    CQorDBOperationDuration unset;
    EXPECT_EQ(QOR_DB_TICK_UNSET, unset.GetExecDuration());
    EXPECT_EQ(0, unset.WasSlowExecution());
    EXPECT_EQ(0, unset.WasSlowTotal());
    CQorDBOperationDuration d(L"DSN=a;PWD=b", L"SELECT 1", 700);
    EXPECT_EQ(CString(L"DSN=a;"), d.GetDBConnectString());
    d.m_reserveStart = 1000;
    d.m_reserveEnd = 1100;
    d.m_execStart = 2000;
    d.m_execEnd = 2600;
    EXPECT_EQ(1, d.WasSlowExecution());
    d.m_execEnd = 2599;
    EXPECT_EQ(0, d.WasSlowExecution());
    d.m_operationStart = 0;
    d.m_operationEnd = 1400;
    EXPECT_EQ(1, d.WasSlowTotal());

    CQorDBManager& manager = CQorDBManager::GetInstance();
    manager.ResetStatistics();
    CQorDBOperationDuration a;
    a.m_operationStart = 0;
    a.m_operationEnd = 1200000;
    a.m_execStart = 0;
    a.m_execEnd = 50;
    a.m_sql = L"first";
    CQorDBOperationDuration b = a;
    b.m_operationEnd = 1200001;
    b.m_sql = L"second";
    manager.UpdateOperationStatistics(a);
    manager.UpdateOperationStatistics(b);
    boost::intrusive_ptr<CQorDBStatistics> snapshot = manager.GetDBStatistics();
    EXPECT_EQ(1, snapshot->m_operationCount);
    EXPECT_EQ(1200000u, snapshot->m_avgOperation);
    EXPECT_EQ(2, snapshot->m_executionCount);
    EXPECT_EQ(CString(L"first"), snapshot->m_longestExecution.GetOperationSQL()) << "a tie keeps the older";
    EXPECT_EQ(0, snapshot->m_reserveCount);
    EXPECT_EQ(0u, snapshot->m_avgReserve);
    manager.ResetStatistics();
    EXPECT_EQ(0, manager.GetDBStatistics()->m_operationCount);
    EXPECT_EQ(0u, CQorDBInstanceStatistics(L"k", 1, 0, 0).GetAVGConnectionDuration());
}

TEST(DBOpsSQLite, SyncWriteAndReadWithPrefetchAndTables)
{
    boost::intrusive_ptr<CQorDBConnection> connection = OpenConnection(qortest::SQLiteConnectString(CStringA(UniqueTable(L"ops")).GetString()));
    ASSERT_TRUE(Write(*connection, L"CREATE TABLE t (a INTEGER, b VARCHAR(20), c VARCHAR(20), d INTEGER)"));
    ASSERT_TRUE(Write(*connection, L"INSERT INTO t VALUES (?, ?, ?, ?)",
                      {new CQorDBVariant(static_cast<long>(1)), new CQorDBVariant(CString(L"one")),
                       new CQorDBVariant(), new CQorDBVariant(static_cast<long>(4))}));

    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"  SELECT a, b, c, d FROM t \n", CString(), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(CString(L"SELECT a, b, c, d FROM t"), read->GetSQLString());
    read->SetPrefetchInfo({{1, SQL_C_WCHAR}});
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    ASSERT_EQ(4, read->GetFieldCount());
    CString d, b, c;
    int null = 0;
    ASSERT_TRUE(read->GetFieldValue(3, d, null).IsSuccess());
    EXPECT_EQ(CString(L"4"), d);
    ASSERT_TRUE(read->GetFieldValue(1, b, null).IsSuccess()) << "column 1 comes from the prefetch";
    EXPECT_EQ(CString(L"one"), b);
    c = L"kept";
    ASSERT_TRUE(read->GetFieldValue(2, c, null).IsSuccess());
    EXPECT_EQ(1, null);
    EXPECT_EQ(CString(L"kept"), c);
    CQorDBVariant a;
    ASSERT_TRUE(read->GetFieldValue(0, a, 0).IsSuccess());
    short index = 0;
    EXPECT_TRUE(read->GetFieldIndexByName(L"B", index).IsSuccess());
    EXPECT_EQ(1, index);
    EXPECT_TRUE(read->GetFieldIndexByName(L"zz", index).IsFailed());
    EXPECT_EQ(-1, index);
    EXPECT_TRUE(read->MoveNextNoEOF().IsSuccess());
    EXPECT_EQ(1, read->IsEndOfData());
    EXPECT_TRUE(read->MoveNextNoEOF() == static_cast<LONG>(ERROR_HANDLE_EOF));
    EXPECT_TRUE(read->Close().IsSuccess());
    EXPECT_TRUE(read->Close().IsSuccess());
    EXPECT_TRUE(read->Execute(nullptr, INT_MAX, 0) == static_cast<LONG>(ERROR_ALREADY_INITIALIZED));

    std::vector<CString> tables = Column(*connection, GetSpecialSQLString(DB_SQL_SPECIAL_SHOW_TABLES));
    (void)tables;
    boost::intrusive_ptr<CQorDBRead> list = connection->CreateDBRead(L"SHOW TABLES", CString(), 0);
    ASSERT_TRUE(list->Execute(nullptr, INT_MAX, 0).IsSuccess());
    bool found = false;
    short nameColumn = -1;
    ASSERT_TRUE(list->GetFieldIndexByName(L"TABLE_NAME", nameColumn).IsSuccess());
    while (!list->IsEndOfData()) {
        CString name;
        list->GetFieldValue(nameColumn, name);
        found = found || name == L"t";
        list->MoveNextNoEOF();
    }
    list->Close();
    EXPECT_TRUE(found);
}

TEST(DBOpsSQLite, WritesOfSeveralStatementsAreOneTransaction)
{
    boost::intrusive_ptr<CQorDBConnection> connection = OpenConnection(qortest::SQLiteConnectString(CStringA(UniqueTable(L"tx")).GetString()));
    ASSERT_TRUE(Write(*connection, L"CREATE TABLE k (id INTEGER PRIMARY KEY)"));
    CStringArray both;
    both.Add(L"INSERT INTO k VALUES (1)");
    both.Add(L"INSERT INTO k VALUES (1)");
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(both, CString(), 0);
    EXPECT_EQ(1, write->IsTransactionalWrite());
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(0, write->IsSuccessful());
    EXPECT_EQ(CString(L"INSERT INTO k VALUES (1)"), write->GetDisplaySQLString()) << "the failing statement";
    EXPECT_EQ(0, write->AddInputParam(CQorDBVariantPtr(new CQorDBVariant(static_cast<long>(1)))));
    EXPECT_EQ(0, write->AddSQL(CSQLWriteData(L"X")));
    write->Close();
    EXPECT_TRUE(Column(*connection, L"SELECT COUNT(*) FROM k") == std::vector<CString>{L"0"});

    CStringArray twelve;
    for (int i = 0; i < 12; ++i) {
        CString sql;
        sql.Format(L"S%d", i);
        twelve.Add(sql);
    }
    boost::intrusive_ptr<CQorDBWrite> display = connection->CreateDBWrite(twelve, L"Q", 0);
    EXPECT_EQ(CString(L"SQLQueue 'Q' - S0;S1;S2;S3;S4;S5;S6;S7;S8;S9"), display->GetDisplaySQLString());
    EXPECT_TRUE(display->Close() == static_cast<LONG>(EC_InProgress));

    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    EXPECT_EQ(0, read->AddInputParam(CQorDBVariantPtr(new CQorDBVariant())));
    read->Close();
}

TEST(DBOpsSQLite, WaitsSelectTheDefaultAndASecondExecuteIsRefused)
{
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    connection->SetDefaultWaitForConnectionRelease(0);
    ASSERT_TRUE(connection->Open(0, nullptr, qortest::SQLiteConnectString("waits.db"), 0).IsSuccess());
    // One idle physical connection, so that no run has to wait for one.
    boost::intrusive_ptr<CQorDBRead> opener = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(opener->Execute(nullptr, 0, 0).IsSuccess());
    opener->Close();
    // The wait as given up to 7199999 ms; beyond, or negative, the
    // connection's default.
    const struct {
        int wait;
        DWORD used;
    } cases[] = {{7199999, 7199999}, {7200000, 0}, {-1, 0}, {0x7FFFFFFF, 0}, {5, 5}};
    for (const auto& c : cases) {
        boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
        ASSERT_TRUE(read->Execute(nullptr, c.wait, 0).IsSuccess());
        EXPECT_EQ(c.used, read->GetReserveWait()) << c.wait;
        read->Close();
    }

    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    EXPECT_TRUE(read->Close().IsSuccess());
    EXPECT_TRUE(read->Close().IsSuccess()) << "a second close does nothing";
    EXPECT_TRUE(read->Execute(nullptr, INT_MAX, 0) == static_cast<LONG>(ERROR_ALREADY_INITIALIZED));
    EXPECT_TRUE(read->GetExecError() == static_cast<LONG>(ERROR_ALREADY_INITIALIZED));
    EXPECT_EQ(QOR_DBOPERATION_CLOSED, read->GetDBOperationState());
}

TEST(DBOpsSQLite, PoolReservesNewestFirstAndWaitsAfterAFailedOpen)
{
    CString connect = qortest::SQLiteConnectString("pool.db");
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    connection->SetDefaultWaitForConnectionRelease(0);
    ASSERT_TRUE(connection->Open(0, nullptr, connect, 0).IsSuccess());
    boost::intrusive_ptr<CQorDBInstancePool> pool =
        CQorDBManager::GetInstance().GetDBInstancePool(QorMakeDBPoolKey(connect, 0));

    boost::intrusive_ptr<CQorDBRead> first = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(first->Execute(nullptr, 0, 0).IsSuccess());
    // A new physical open within 2000 ms of a failed one is not tried.
    pool->SetLastFailedOpen(GetTickCount() - 1500);
    boost::intrusive_ptr<CQorDBRead> refused = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    EXPECT_TRUE(refused->Execute(nullptr, 0, 0) == static_cast<LONG>(ERROR_NOT_FOUND));
    refused->Close();
    EXPECT_EQ(1, pool->GetInstanceCount());
    pool->SetLastFailedOpen(GetTickCount() - 2000);
    boost::intrusive_ptr<CQorDBRead> second = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(second->Execute(nullptr, 0, 0).IsSuccess());
    ASSERT_EQ(2, pool->GetInstanceCount());

    first->Close();
    second->Close();
    boost::intrusive_ptr<CQorDBRead> third = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(third->Execute(nullptr, 0, 0).IsSuccess());
    EXPECT_EQ(pool->GetInstances().back().get(), third->GetQorDatabaseInstance()) << "the newest idle one";
    third->Close();
}

TEST(DBOpsSQLite, ADateVariantWithoutItsDateIsBoundAsNull)
{
    boost::intrusive_ptr<CQorDBConnection> connection =
        OpenConnection(qortest::SQLiteConnectString(CStringA(UniqueTable(L"nodate")).GetString()));
    ASSERT_TRUE(Write(*connection, L"CREATE TABLE d (v TIMESTAMP)"));
    CQorDBVariantPtr empty(new CQorDBVariant());
    empty->m_dwType = DBVT_DATE;  // as a copy of a variant that lost its date
    ASSERT_TRUE(Write(*connection, L"INSERT INTO d VALUES (?)", {empty}));
    EXPECT_TRUE(Column(*connection, L"SELECT v FROM d") == std::vector<CString>{L"<null>"});
}

TEST(DBOpsMariaDB, EveryBindTypeAndNullRoundTrips)
{
    QOR_REQUIRE_MARIADB(connect);
    boost::intrusive_ptr<CQorDBConnection> connection = OpenConnection(connect);
    CString table = UniqueTable(L"types");
    CString create;
    create.Format(L"CREATE TABLE %s (id INT PRIMARY KEY, u TINYINT UNSIGNED, s SMALLINT, l INT, f FLOAT, "
                  L"d DOUBLE, big BIGINT, ts DATETIME, w VARCHAR(200), a VARCHAR(200), bin LONGBLOB, "
                  L"txt LONGTEXT, n INT) CHARACTER SET utf8mb4",
                  table.GetString());
    ASSERT_TRUE(Write(*connection, create));

    CString longText;
    for (int i = 0; i < 70000; ++i)
        longText += static_cast<wchar_t>(L'a' + i % 26);
    boost::intrusive_ptr<CSmartBuffer> blob(new CSmartBuffer(4096));
    std::vector<BYTE> bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7);
    blob->Write(bytes.data(), static_cast<int>(bytes.size()));
    auto date = new CQorDBVariant();
    date->m_dwType = DBVT_DATE;
    date->m_pdate = new TIMESTAMP_STRUCT{2023, 7, 14, 9, 8, 7, 0};
    CString insert;
    insert.Format(L"INSERT INTO %s VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", table.GetString());
    CSQLWriteData statement(insert);
    statement.AddInputParam(new CQorDBVariant(static_cast<long>(1)));
    statement.AddInputParam(new CQorDBVariant(static_cast<unsigned char>(200)));
    statement.AddInputParam(new CQorDBVariant(static_cast<short>(-12345)));
    statement.AddInputParam(new CQorDBVariant(static_cast<long>(-7)));
    statement.AddInputParam(new CQorDBVariant(1.5f));
    statement.AddInputParam(new CQorDBVariant(2.25));
    statement.AddInputParam(new CQorDBVariant(9000000000123LL));
    statement.AddInputParam(date);
    statement.AddInputParam(new CQorDBVariant(CString(L"Zoë \u4e2d\u6587 O'Brien")));
    statement.AddInputParam(new CQorDBVariant(CStringA("ascii")));
    statement.AddInputParam(new CQorDBVariant(blob));
    statement.AddInputParam(new CQorDBVariant(longText));
    statement.AddInputParam(new CQorDBVariant());
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(statement, CString(), 0);
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    ASSERT_TRUE(result.IsSuccess()) << CStringA(result.GetDisplayName()).GetString();
    write->Close();

    CString select;
    select.Format(L"SELECT u, s, l, f, d, big, ts, w, a, bin, txt, n FROM %s WHERE id = ?", table.GetString());
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(select, CString(), 0);
    read->AddInputParam(static_cast<long>(1));
    result = read->Execute(nullptr, INT_MAX, 0);
    ASSERT_TRUE(result.IsSuccess()) << CStringA(result.GetDisplayName()).GetString();
    ASSERT_FALSE(read->IsEndOfData());
    int null = 0;
    BYTE u = 0;
    EXPECT_TRUE(read->GetFieldValueT(0, u, null, SQL_C_UTINYINT).IsSuccess());
    EXPECT_EQ(200, u);
    short s = 0;
    EXPECT_TRUE(read->GetFieldValueT(1, s, null, SQL_C_SSHORT).IsSuccess());
    EXPECT_EQ(-12345, s);
    LONG l = 0;
    EXPECT_TRUE(read->GetFieldValueT(2, l, null, SQL_C_SLONG).IsSuccess());
    EXPECT_EQ(-7, l);
    double f = 0;
    EXPECT_TRUE(read->GetFieldValueT(3, f, null, SQL_C_DOUBLE).IsSuccess());
    EXPECT_DOUBLE_EQ(1.5, f);
    double d = 0;
    EXPECT_TRUE(read->GetFieldValueT(4, d, null, SQL_C_DOUBLE).IsSuccess());
    EXPECT_DOUBLE_EQ(2.25, d);
    CQorDBVariant big;
    EXPECT_TRUE(read->GetFieldValue(5, big, SQL_C_SBIGINT).IsSuccess());
    EXPECT_EQ(QOR_DBVT_INT64, big.m_dwType) << "the pool probed 64-bit fetches";
    EXPECT_EQ(9000000000123LL, big.m_i64Val);
    CQorDBVariant ts;
    EXPECT_TRUE(read->GetFieldValue(6, ts, 0).IsSuccess());
    ASSERT_EQ(DBVT_DATE, ts.m_dwType);
    EXPECT_EQ(2023, ts.m_pdate->year);
    EXPECT_EQ(7, ts.m_pdate->second);
    CString w;
    EXPECT_TRUE(read->GetFieldValue(7, w, null).IsSuccess());
    EXPECT_EQ(CString(L"Zoë \u4e2d\u6587 O'Brien"), w);
    CStringA a;
    EXPECT_TRUE(read->GetFieldValue(8, a, null).IsSuccess());
    EXPECT_EQ(CStringA("ascii"), a);
    boost::intrusive_ptr<CSmartBuffer> back;
    EXPECT_TRUE(read->GetFieldValue(9, back, null).IsSuccess());
    ASSERT_TRUE(back);
    ASSERT_EQ(static_cast<int>(bytes.size()), back->GetUsedSize());
    EXPECT_EQ(0, memcmp(bytes.data(), back->GetReadBuffer(0), bytes.size()));
    CString txt;
    EXPECT_TRUE(read->GetFieldValue(10, txt, null).IsSuccess());
    EXPECT_EQ(longText.GetLength(), txt.GetLength());
    EXPECT_TRUE(txt == longText);
    CString n = L"kept";
    EXPECT_TRUE(read->GetFieldValue(11, n, null).IsSuccess());
    EXPECT_EQ(1, null);
    read->Close();
}

TEST(DBOpsMariaDB, AsyncReadCompletesOnTheTargetProcessor)
{
    QOR_REQUIRE_MARIADB(connect);
    qortest::EnsureDBManagerStarted();
    boost::intrusive_ptr<CQorDBConnection> connection = OpenConnection(connect);
    boost::intrusive_ptr<qortest::NoticeTarget> target(new qortest::NoticeTarget());
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 41 + 1", CString(), 0);
    ASSERT_TRUE(read->Execute(target, INT_MAX, 0).IsSuccess());
    std::vector<qortest::Notice> notices = target->WaitCount(1);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(MMID_DB_READNOTIFY, notices[0].id);
    EXPECT_EQ(static_cast<CGenericData*>(read.get()), notices[0].data.get());
    EXPECT_EQ(target->ProcessorThread(), notices[0].thread);
    EXPECT_EQ(1, read->IsSuccessful());
    CString value;
    EXPECT_TRUE(read->GetFieldValue(0, value).IsSuccess());
    EXPECT_EQ(CString(L"42"), value);
    read->Close();

    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(L"SET @x = 1", CString(), 0);
    ASSERT_TRUE(write->ExecutePriority(target).IsSuccess());
    notices = target->WaitCount(2);
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(MMID_DB_WRITENOTIFY, notices[1].id);
    EXPECT_EQ(1, write->IsSuccessful()) << CStringA(write->GetExecError().GetDisplayName()).GetString();
    write->Close();
    target->Stop();
}

TEST(DBOpsMariaDB, SqlQueueRunsInExecuteOrderAcrossThreads)
{
    QOR_REQUIRE_MARIADB(connect);
    qortest::EnsureDBManagerStarted();
    boost::intrusive_ptr<CQorDBConnection> connection = OpenConnection(connect);
    CString table = UniqueTable(L"queue");
    CString create;
    create.Format(L"CREATE TABLE %s (seq INT AUTO_INCREMENT PRIMARY KEY, v INT)", table.GetString());
    ASSERT_TRUE(Write(*connection, create));
    boost::intrusive_ptr<qortest::NoticeTarget> target(new qortest::NoticeTarget());
    std::mutex order;
    int next = 0;
    std::vector<boost::intrusive_ptr<CQorDBWrite>> writes;
    std::vector<std::thread> threads;
    const int perThread = 15;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                CString insert;
                insert.Format(L"INSERT INTO %s (v) VALUES (?)", table.GetString());
                boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(insert, L"ordered", 0);
                std::lock_guard<std::mutex> lock(order);
                write->AddInputParam(static_cast<long>(next++));
                // Synchronous ones in between must wait their turn too.
                EXPECT_TRUE(write->Execute(i % 5 == 4 ? nullptr : target, INT_MAX, 0).IsSuccess());
                writes.push_back(write);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(qortest::WaitFor([&] {
        for (auto& write : writes)
            if (write->GetDBOperationState() != QOR_DBOPERATION_EXECUTED)
                return false;
        return true;
    }));
    for (auto& write : writes) {
        EXPECT_EQ(1, write->IsSuccessful());
        write->Close();
    }
    CString select;
    select.Format(L"SELECT v FROM %s ORDER BY seq", table.GetString());
    std::vector<CString> values = Column(*connection, select);
    ASSERT_EQ(static_cast<size_t>(4 * perThread), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        CString expected;
        expected.Format(L"%d", static_cast<int>(i));
        EXPECT_EQ(expected, values[i]) << i;
    }
    EXPECT_EQ(0, CDBQueueManager::GetInstance().GetHolderCount()) << "empty queues are removed";
    target->Stop();
}

TEST(DBOpsMariaDB, PoolLimitRefusesAfterTheWait)
{
    QOR_REQUIRE_MARIADB(connect);
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    connection->SetMaxNrPhysicalConnections(1);
    // A pool key of its own: options differ from the other tests'.
    ASSERT_TRUE(connection->Open(0, nullptr, connect, 0x20).IsSuccess());
    boost::intrusive_ptr<CQorDBRead> holder = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    ASSERT_TRUE(holder->Execute(nullptr, INT_MAX, 0).IsSuccess());
    boost::intrusive_ptr<CQorDBRead> second = connection->CreateDBRead(L"SELECT 2", CString(), 0);
    CQorError refused = second->Execute(nullptr, 100, 0);
    EXPECT_TRUE(refused == static_cast<LONG>(ERROR_NOT_FOUND));
    holder->Close();
    boost::intrusive_ptr<CQorDBRead> third = connection->CreateDBRead(L"SELECT 3", CString(), 0);
    EXPECT_TRUE(third->Execute(nullptr, 100, 0).IsSuccess()) << "the released instance is reused";
    third->Close();
    second->Close();

    // Several threads share the one connection in turn.
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
                if (read->Execute(nullptr, 60000, 0).IsSuccess())
                    ++ok;
                read->Close();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(20, ok.load());
    boost::intrusive_ptr<CQorDBInstancePool> pool =
        CQorDBManager::GetInstance().GetDBInstancePool(QorMakeDBPoolKey(connect, 0x20));
    EXPECT_EQ(1, pool->GetInstanceCount());
}

TEST(DBOpsMariaDB, QueryTimeoutIsEnforcedAndReported)
{
    QOR_REQUIRE_MARIADB(connect);
    boost::intrusive_ptr<CQorDBConnection> connection = OpenConnection(connect);
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT SLEEP(3)", CString(), 1);
    CQorError result = read->Execute(nullptr, INT_MAX, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(1, read->IsQueryTimeoutExpired());
    EXPECT_EQ(0, read->IsDatabaseDown());
    read->Close();
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(L"SELECT SLEEP(3)", CString(), 1);
    result = write->Execute(nullptr, INT_MAX, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(1, write->IsQueryTimeoutExpired());
    write->Close();
}

TEST(DBOpsMariaDB, VerificationSyncAndAsync)
{
    QOR_REQUIRE_MARIADB(connect);
    qortest::EnsureDBManagerStarted();
    boost::intrusive_ptr<CQorDBConnection> good(new CQorDBConnection());
    EXPECT_TRUE(good->Open(1, nullptr, connect, 0).IsSuccess());
    EXPECT_EQ(1, good->IsOpen());

    CString dead = L"DRIVER={MariaDB};SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=root;PWD=topsecret;";
    boost::intrusive_ptr<CQorDBConnection> bad(new CQorDBConnection());
    CQorError error = bad->Open(1, nullptr, dead, 0);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(QOR_DBCONNECTION_DISCONNECTED, bad->GetDBConnectionState());
    EXPECT_EQ(-1, error.GetDisplayName().Find(L"topsecret"));

    boost::intrusive_ptr<qortest::NoticeTarget> target(new qortest::NoticeTarget());
    boost::intrusive_ptr<CQorDBConnection> async(new CQorDBConnection());
    ASSERT_TRUE(async->Open(1, target, connect, 0).IsSuccess());
    std::vector<qortest::Notice> notices = target->WaitCount(1);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(MMID_DB_OPEN, notices[0].id);
    EXPECT_EQ(1, async->IsOpen());
    async->Close();  // lets go of the target, which holds the connection's notice
    target->Stop();
}

TEST(DBOpsMariaDB, DriverByPathIsRefused)
{
    boost::intrusive_ptr<CQorDBConnection> connection = OpenConnection(L"DRIVER=/tmp/evil.so;SERVER=x");
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    CQorError result = read->Execute(nullptr, 0, 0);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_NE(-1, result.GetDisplayName().Find(L"not allowed"));
    read->Close();
    EXPECT_FALSE(QorCheckConnectionStringDriver(L"Driver={/opt/x/lib.so};").IsEmpty());
    EXPECT_TRUE(QorCheckConnectionStringDriver(L"DRIVER={MariaDB};PWD={a/b}").IsEmpty());
    QorSetAllowedODBCDriverPaths({L"/opt/x/lib.so"});
    EXPECT_TRUE(QorCheckConnectionStringDriver(L"Driver={/opt/x/lib.so};").IsEmpty());
    QorSetAllowedODBCDriverPaths({});
}

TEST(DBOpsQueue, AFailedPostDoesNotStallItsQueue)
{
    if (CQorDBManager::GetInstance().IsUp())
        GTEST_SKIP() << "needs the manager's processor down";
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    ASSERT_TRUE(connection->Open(0, nullptr, L"DSN=none", 0).IsSuccess());
    boost::intrusive_ptr<qortest::NoticeTarget> target(new qortest::NoticeTarget());
    boost::intrusive_ptr<CQorDBWrite> first = connection->CreateDBWrite(L"A", L"stuck", 0);
    EXPECT_TRUE(first->Execute(target, INT_MAX, 0) == static_cast<LONG>(E_OUTOFMEMORY));
    EXPECT_EQ(QOR_DBOPERATION_EXECUTED, first->GetDBOperationState());
    EXPECT_TRUE(first->Close().IsSuccess());
    EXPECT_EQ(0, CDBQueueManager::GetInstance().GetHolderCount()) << "the queue moved on";
    boost::intrusive_ptr<CQorDBWrite> second = connection->CreateDBWrite(L"B", L"stuck", 0);
    EXPECT_TRUE(second->Execute(target, INT_MAX, 0).IsFailed()) << "the next one is not left waiting";
    second->Close();
    target->Stop();
}

TEST(DBOpsTask, ATaskRunsOnceAndReportsOnItsProcessor)
{
    qortest::EnsureDBManagerStarted();
    boost::intrusive_ptr<CQorDBConnection> connection =
        OpenConnection(qortest::SQLiteConnectString(CStringA(UniqueTable(L"task")).GetString()));
    boost::intrusive_ptr<CCommandProcessor> processor(new CCommandProcessor(1, L"TaskProcessor"));
    ASSERT_TRUE(processor->StartProcessor(10000).IsSuccess());
    std::atomic<int> success{0}, always{0};
    std::atomic<DWORD> thread{0};
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    {
        CDBExecuteTask task = read->ExecuteAsync(processor.get(), INT_MAX, 0);
        task.OnSuccess([&] {
            thread = ::GetCurrentThreadId();
            ++success;
        });
        task.OnAlways([&] { ++always; });
        // Not started: the destructor starts it.
    }
    ASSERT_TRUE(qortest::WaitFor([&] { return always.load() == 1; }));
    EXPECT_EQ(1, success.load());
    EXPECT_EQ(processor->GetThreadID(), thread.load());
    read->Close();

    boost::intrusive_ptr<CQorDBRead> twice = connection->CreateDBRead(L"SELECT 1", CString(), 0);
    std::atomic<int> runs{0};
    {
        CDBExecuteTask task = twice->ExecuteAsync(processor.get(), INT_MAX, 0);
        task.OnAlways([&] { ++runs; });
        task.Start();
        task.Start();
    }
    ASSERT_TRUE(qortest::WaitFor([&] { return runs.load() >= 1; }));
    EXPECT_EQ(1, runs.load());
    twice->Close();

    // A write's end reaches the callbacks too.
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(L"CREATE TABLE task_w (a INT)", CString(), 0);
    std::atomic<int> written{0};
    write->ExecuteAsync(processor.get(), INT_MAX, 0).OnSuccess([&] { ++written; }).Start();
    ASSERT_TRUE(qortest::WaitFor([&] { return written.load() == 1; }));
    write->Close();
    processor->StopProcessor(10000);
}
