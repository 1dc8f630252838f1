#include <gtest/gtest.h>

#include "dbaccess/remote/remoteexecute.h"
#include "dbaccess/remote/remotestats.h"
#include "dbremote_testutil.h"
#include "dbtestutil.h"

using namespace dbremotetest;

namespace {

struct DBRemoteExecuteFile : ::testing::Test
{
    CString folder = NewFolder("exec");
    CString connect;
    CString table = UniqueName(L"t");

    void SetUp() override
    {
        qortest::EnsureDBManagerStarted();
        connect = qortest::SQLiteConnectString(Narrow(UniqueName(L"exec")) + ".db");
        ASSERT_TRUE(Exec(connect, L"CREATE TABLE " + table + L" (v INTEGER, c VARCHAR(20))").IsSuccess());
    }

    CString Insert(int v) const
    {
        CString sql;
        sql.Format(L"INSERT INTO %s (v) VALUES (%d)", table.GetString(), v);
        return sql;
    }

    // A file of `count` units, unit i inserting i.
    CString TenUnitFile(int count = 10)
    {
        std::vector<CDBRemoteWriteUnit> units;
        for (int i = 0; i < count; ++i)
            units.push_back(MakeUnit(connect, {Insert(i)}));
        return WriteSeriesFile(folder, L"Q", units);
    }

    std::vector<CString> Values() const { return Column(connect, L"SELECT v FROM " + table + L" ORDER BY v"); }
};

}  // namespace

TEST(DBRemoteExecute, DelayTimeIsHeldToItsRange)
{
    const struct { DWORD given, kept; } cases[] = {{0, 1}, {60001, 60000}, {500, 500}, {60000, 60000}};
    boost::intrusive_ptr<CQorDBRemoteFileExecute> executor(new CQorDBRemoteFileExecute());
    for (const auto& c : cases) {
        executor->SetDelayTime(c.given);
        EXPECT_EQ(c.kept, executor->GetDelayTime());
    }
}

TEST_F(DBRemoteExecuteFile, EmptyUnitIsRefusedAndSyncUnitRuns)
{
    CDBRemoteWriteUnit empty = MakeUnit(CString(), {Insert(1)});
    EXPECT_TRUE(CQorDBRemoteFileExecute::ExecuteUnit(empty, nullptr, 0, nullptr, nullptr) ==
                static_cast<LONG>(E_INVALIDARG));
    CDBRemoteWriteUnit noSql = MakeUnit(connect, {});
    EXPECT_TRUE(CQorDBRemoteFileExecute::ExecuteUnit(noSql, nullptr, 0, nullptr, nullptr) ==
                static_cast<LONG>(E_INVALIDARG));
    CDBRemoteWriteUnit unit = MakeUnit(connect, {Insert(5), Insert(6)});
    EXPECT_TRUE(CQorDBRemoteFileExecute::ExecuteUnit(unit, nullptr, 3, nullptr, nullptr).IsSuccess());
    EXPECT_EQ((std::vector<CString>{L"5", L"6"}), Values());
}

TEST_F(DBRemoteExecuteFile, ChosenUnitsRunInOrderAndAreMarkedInTheFile)
{
    CString path = TenUnitFile();
    boost::intrusive_ptr<CQorDBRemoteFileExecute> executor(new CQorDBRemoteFileExecute());
    CArray<int> wanted;
    wanted.Add(7);
    wanted.Add(2);
    ASSERT_TRUE(executor->ExecuteFileUnits(path, wanted, 5).IsSuccess());
    ASSERT_EQ(2, wanted.GetSize());
    EXPECT_EQ(2, wanted[0]);
    EXPECT_EQ(7, wanted[1]);
    EXPECT_EQ((std::vector<CString>{L"2", L"7"}), Values());
    std::vector<DWORD> flags = UnitFlags(path);
    ASSERT_EQ(11u, flags.size());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ((i == 2 || i == 7) ? DWORD(DBREMOTE_STATUS_MANUAL_SUCCEEDED) : DWORD(0), flags[i]) << i;
    EXPECT_EQ(DWORD(DBREMOTE_STATUS_EOF), flags[10]);

    CQorError last;
    executor->GetLastExecuteResult(last);
    EXPECT_TRUE(last.IsSuccess());
    CDBRemoteWriteUnitData data;
    executor->GetLastUnitRunData(data);
    EXPECT_EQ(Insert(7), data.FormatDisplay());
}

TEST_F(DBRemoteExecuteFile, IndexesBeyondTheFileRunNothingAndAFailedUnitIsMarked)
{
    CString path = TenUnitFile(3);
    boost::intrusive_ptr<CQorDBRemoteFileExecute> executor(new CQorDBRemoteFileExecute());
    CArray<int> beyond;
    beyond.Add(40);
    EXPECT_TRUE(executor->ExecuteFileUnits(path, beyond, 0).IsSuccess());
    EXPECT_TRUE(Values().empty());

    CArray<int> none;
    EXPECT_TRUE(executor->ExecuteFileUnits(path, none, 0) == static_cast<LONG>(E_INVALIDARG));
    EXPECT_TRUE(executor->ExecuteFileUnits(CString(), beyond, 0) == static_cast<LONG>(E_INVALIDARG));

    // A statement the database refuses marks its unit and the run goes on.
    CStringPairArray sqlPairs;
    sqlPairs.Add(CStringPair(table, L"missing_table"));
    executor->SetReplaceSQLQuery(sqlPairs);
    CArray<int> first;
    first.Add(0);
    first.Add(1);
    EXPECT_TRUE(executor->ExecuteFileUnits(path, first, 0).IsSuccess());
    std::vector<DWORD> flags = UnitFlags(path);
    ASSERT_GE(flags.size(), 2u);
    EXPECT_EQ(DWORD(DBREMOTE_STATUS_MANUAL_FAILED), flags[0]);
    EXPECT_EQ(DWORD(DBREMOTE_STATUS_MANUAL_FAILED), flags[1]);
    CQorError last;
    executor->GetLastExecuteResult(last);
    EXPECT_TRUE(last.IsFailed());
}

TEST_F(DBRemoteExecuteFile, ReplacementsApplyAndEmptyPairsAreIgnored)
{
    CString other = UniqueName(L"other");
    ASSERT_TRUE(Exec(connect, L"CREATE TABLE " + other + L" (v INTEGER, c VARCHAR(20))").IsSuccess());
    CString path = TenUnitFile(2);
    boost::intrusive_ptr<CQorDBRemoteFileExecute> executor(new CQorDBRemoteFileExecute());
    CStringPairArray sqlPairs;
    sqlPairs.Add(CStringPair(table, other));
    sqlPairs.Add(CStringPair(L"VALUES", CString()));  // ignored
    sqlPairs.Add(CStringPair(CString(), L"x"));       // ignored
    executor->SetReplaceSQLQuery(sqlPairs);
    CStringPairArray connectionPairs;
    connectionPairs.Add(CStringPair(L"NoSuchKey=1", L"Other=2"));
    executor->SetReplaceConnString(connectionPairs);
    CArray<int> wanted;
    wanted.Add(1);
    ASSERT_TRUE(executor->ExecuteFileUnits(path, wanted, 0).IsSuccess());
    EXPECT_TRUE(Values().empty());
    EXPECT_EQ((std::vector<CString>{L"1"}), Column(connect, L"SELECT v FROM " + other));
}

TEST(DBRemoteStats, HistoryKeepsTheLastHundredClosedFiles)
{
    CDBRemoteRuntimeStatistics runtime;
    CDBRemoteFileStatisticsArray history;
    for (int i = 0; i < 150; ++i) {
        CString path;
        path.Format(L"/q/Q_%07d.qordbfile", i);
        runtime.Reset(path);
        runtime.m_nNbUnitsReadOK = 3;
        runtime.m_nNbSkipped = 2;
        runtime.m_nNbQueryErrors = i % 2;
        QorCloseRuntimeStatistics(runtime, history, i % 2 ? DBREMOTE_CLOSE_ERRORS : DBREMOTE_CLOSE_OK, L"/q/new");
    }
    ASSERT_EQ(100, history.GetSize());
    EXPECT_EQ(CString(L"/q/Q_0000050.qordbfile"), history[0].m_strFilePath);
    EXPECT_EQ(CString(L"/q/Q_0000149.qordbfile"), history[99].m_strFilePath);
    EXPECT_EQ(5, history[99].m_nUnitsRead);
    // The new path is kept only for files moved aside with errors or as a crash.
    EXPECT_EQ(CString(L"/q/new"), history[99].m_strNewPath);
    EXPECT_TRUE(history[98].m_strNewPath.IsEmpty());
    // After a close the record keeps its counters with a zero start.
    EXPECT_EQ(0, runtime.m_started.GetTime());
    EXPECT_EQ(3, runtime.m_nNbUnitsReadOK);
    EXPECT_EQ(0, runtime.m_nFileState);
}
