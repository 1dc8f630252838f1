#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/database.h"
#include "testsupport/testdatabases.h"

namespace {

// Opens and runs SQL through the layer, turning its exceptions into test
// failures with the driver's text.
struct Db
{
    CDatabase db;

    ::testing::AssertionResult Open(const CString& connect)
    {
        try {
            db.OpenEx(connect, CDatabase::noOdbcDialog);
            return ::testing::AssertionSuccess();
        } catch (CDBException* e) {
            CStringA text(e->m_strError);
            e->Delete();
            return ::testing::AssertionFailure() << text.GetString();
        }
    }

    ::testing::AssertionResult Exec(const wchar_t* sql)
    {
        try {
            db.ExecuteSQL(sql);
            return ::testing::AssertionSuccess();
        } catch (CDBException* e) {
            CStringA text(e->m_strError);
            e->Delete();
            return ::testing::AssertionFailure() << text.GetString();
        }
    }
};

std::string FetchText(CRecordset& rs, short column)
{
    char buffer[256] = {};
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(rs.m_hstmt, static_cast<SQLUSMALLINT>(column + 1), SQL_C_CHAR, buffer, sizeof(buffer),
                              &indicator);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return "<error>";
    return indicator == SQL_NULL_DATA ? "<null>" : std::string(buffer);
}

// A statement whose one parameter is bound through the database's hook.
class IntParamDatabase : public CDatabase
{
public:
    SQLINTEGER value = 0;
    void BindParameters(HSTMT hstmt) override
    {
        SQLBindParameter(hstmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, nullptr);
    }
};

}  // namespace

TEST(CDatabaseSQLite, ExecutesStatementsAndReadsRowsForwardOnly)
{
    Db d;
    ASSERT_TRUE(d.Open(qortest::SQLiteConnectString("rows.db")));
    EXPECT_EQ(0, d.db.GetConnect().Find(L"ODBC;"));
    ASSERT_TRUE(d.Exec(L"CREATE TABLE t (id INTEGER, name VARCHAR(20))"));
    ASSERT_TRUE(d.Exec(L"INSERT INTO t VALUES (1, 'one')"));
    ASSERT_TRUE(d.Exec(L"INSERT INTO t VALUES (2, NULL)"));
    // An update that touches nothing is not an error.
    EXPECT_TRUE(d.Exec(L"UPDATE t SET name = 'x' WHERE id = 99"));

    CRecordset rs(&d.db);
    ASSERT_TRUE(rs.Open(CRecordset::forwardOnly, L"SELECT id, name FROM t ORDER BY id", CRecordset::readOnly));
    ASSERT_EQ(2, rs.GetODBCFieldCount());
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(1, info);
    EXPECT_EQ(CString(L"name"), info.m_strName);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_EQ("1", FetchText(rs, 0));
    EXPECT_EQ("one", FetchText(rs, 1));
    rs.MoveNext();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ("<null>", FetchText(rs, 1));
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // Past the end the layer throws, as MFC does.
    EXPECT_THROW(
        {
            try {
                rs.MoveNext();
            } catch (CDBException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(CDatabaseSQLite, FailuresThrowWithTheDriverText)
{
    Db d;
    ASSERT_TRUE(d.Open(qortest::SQLiteConnectString("errors.db")));
    try {
        d.db.ExecuteSQL(L"SELEC nonsense");
        FAIL() << "no exception";
    } catch (CDBException* e) {
        EXPECT_NE(SQL_SUCCESS, e->m_nRetCode);
        EXPECT_FALSE(e->m_strError.IsEmpty());
        e->Delete();
    }
    CDatabase bad;
    try {
        bad.OpenEx(L"DRIVER={NoSuchDriver};", CDatabase::noOdbcDialog);
        FAIL() << "no exception";
    } catch (CDBException* e) {
        EXPECT_FALSE(bad.IsOpen());
        e->Delete();
    }
}

TEST(CDatabaseSQLite, ParametersComeFromTheBindingHookAndTransactionsRollBack)
{
    IntParamDatabase db;
    ASSERT_NO_THROW(db.OpenEx(qortest::SQLiteConnectString("tx.db"), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"CREATE TABLE t (id INTEGER)");
    db.value = 7;
    db.ExecuteSQL(L"INSERT INTO t VALUES (?)");
    ASSERT_TRUE(db.BeginTrans());
    db.value = 8;
    db.ExecuteSQL(L"INSERT INTO t VALUES (?)");
    ASSERT_TRUE(db.Rollback());
    ASSERT_TRUE(db.BeginTrans());
    db.value = 9;
    db.ExecuteSQL(L"INSERT INTO t VALUES (?)");
    ASSERT_TRUE(db.CommitTrans());

    CDatabase reader;
    reader.OpenEx(qortest::SQLiteConnectString("tx.db"), CDatabase::noOdbcDialog);
    CRecordset rs(&reader);
    rs.Open(CRecordset::forwardOnly, L"SELECT id FROM t ORDER BY id");
    std::string ids;
    for (; !rs.IsEOF(); rs.MoveNext())
        ids += FetchText(rs, 0) + ",";
    EXPECT_EQ("7,9,", ids);
}

TEST(CDatabaseMariaDB, DefaultTypesAndDatesAsTimestamps)
{
    QOR_REQUIRE_MARIADB(connect);
    Db d;
    ASSERT_TRUE(d.Open(connect));
    ASSERT_TRUE(d.Exec(L"DROP TABLE IF EXISTS types_t"));
    ASSERT_TRUE(d.Exec(L"CREATE TABLE types_t (i INT, b BIGINT, n DECIMAL(10,2), d DATETIME, dt DATE, v VARCHAR(10))"));
    ASSERT_TRUE(d.Exec(L"INSERT INTO types_t VALUES (1, 9000000000, 12.50, '2024-03-01 10:20:30', '2024-03-02', 'x')"));
    CRecordset rs(&d.db);
    rs.Open(CRecordset::forwardOnly, L"SELECT i, b, n, d, dt, v FROM types_t");
    ASSERT_EQ(6, rs.GetODBCFieldCount());
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(0, info);
    EXPECT_EQ(SQL_C_SLONG, CRecordset::GetDefaultFieldType(info.m_nSQLType));
    rs.GetODBCFieldInfo(1, info);
    EXPECT_EQ(SQL_BIGINT, info.m_nSQLType);
    EXPECT_EQ(SQL_C_CHAR, CRecordset::GetDefaultFieldType(info.m_nSQLType));
    rs.GetODBCFieldInfo(2, info);
    EXPECT_EQ(SQL_C_CHAR, CRecordset::GetDefaultFieldType(info.m_nSQLType));
    rs.GetODBCFieldInfo(3, info);
    EXPECT_EQ(SQL_TIMESTAMP, info.m_nSQLType);
    rs.GetODBCFieldInfo(4, info);
    EXPECT_EQ(SQL_DATE, info.m_nSQLType);
    EXPECT_EQ(SQL_C_TIMESTAMP, CRecordset::GetDefaultFieldType(info.m_nSQLType));
    TIMESTAMP_STRUCT ts{};
    SQLLEN indicator = 0;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(rs.m_hstmt, 4, SQL_C_TIMESTAMP, &ts, sizeof(ts), &indicator)));
    EXPECT_EQ(2024, ts.year);
    EXPECT_EQ(3, ts.month);
    EXPECT_EQ(30, ts.second);
    EXPECT_EQ("9000000000", FetchText(rs, 1));
    EXPECT_EQ("12.50", FetchText(rs, 2));
}

TEST(CDatabaseMariaDB, QueryTimeoutEndsALongStatement)
{
    QOR_REQUIRE_MARIADB(connect);
    Db d;
    ASSERT_TRUE(d.Open(connect));
    // Ended with KILL QUERY over a connection of the watchdog's own, never
    // through this connection's handles from the watchdog's thread.
    EXPECT_NE(0u, d.db.GetServerSession());
    d.db.SetQueryTimeout(1);
    for (bool viaRecordset : {true, false}) {
        SCOPED_TRACE(viaRecordset ? "recordset" : "ExecuteSQL");
        try {
            if (viaRecordset) {
                CRecordset rs(&d.db);
                rs.Open(CRecordset::forwardOnly, L"SELECT SLEEP(3)");
            } else {
                d.db.ExecuteSQL(L"SELECT SLEEP(3)");
            }
            ADD_FAILURE() << "the statement was not ended";
        } catch (CDBException* e) {
            EXPECT_EQ(SQL_ERROR, e->m_nRetCode);
            e->Delete();
        }
    }
    // The connection stays usable.
    EXPECT_TRUE(d.Exec(L"SELECT 1"));
}

TEST(CDatabaseMariaDB, UpdateOfNoRowsSucceedsAndTransactionsRollBack)
{
    QOR_REQUIRE_MARIADB(connect);
    Db d;
    ASSERT_TRUE(d.Open(connect));
    ASSERT_TRUE(d.Exec(L"DROP TABLE IF EXISTS tx_t"));
    ASSERT_TRUE(d.Exec(L"CREATE TABLE tx_t (id INT) ENGINE=InnoDB"));
    EXPECT_TRUE(d.Exec(L"UPDATE tx_t SET id = 1 WHERE id = 2"));
    ASSERT_TRUE(d.db.BeginTrans());
    ASSERT_TRUE(d.Exec(L"INSERT INTO tx_t VALUES (1)"));
    ASSERT_TRUE(d.db.Rollback());
    CRecordset rs(&d.db);
    rs.Open(CRecordset::forwardOnly, L"SELECT COUNT(*) FROM tx_t");
    EXPECT_EQ("0", FetchText(rs, 0));
}
