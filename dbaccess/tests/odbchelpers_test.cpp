#include <gtest/gtest.h>

#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "testsupport/testdatabases.h"

TEST(OdbcHelpers, ErrorsCarryTheConnectionWithoutPassword)
{
    CDatabase db;
    CQorError error = CDatabaseOpenEx(db, L"DRIVER={NoSuchDriver};UID=u;PWD=topsecret;", CDatabase::noOdbcDialog);
    ASSERT_TRUE(error.IsFailed());
    ASSERT_EQ(error, EC_DATABASE);
    CString display = error.GetErrorDescriptionPtr()->GetDisplay();
    EXPECT_EQ(-1, display.Find(L"topsecret")) << CStringA(display).GetString();
    EXPECT_NE(-1, display.Find(L"UID=u;"));
}

TEST(OdbcHelpers, ExecuteCloseAndVerifyOnSQLite)
{
    CDatabase db;
    ASSERT_TRUE(CDatabaseOpenEx(db, qortest::SQLiteConnectString("helpers.db"), CDatabase::noOdbcDialog).IsSuccess());
    EXPECT_EQ(-1, GetDBConnectString(db).Find(L"ODBC;"));
    EXPECT_TRUE(CDatabaseExecuteSQL(db, L"CREATE TABLE t (a INTEGER)").IsSuccess());
    CQorError bad = CDatabaseExecuteSQL(db, L"INSERT INTO missing VALUES (1)");
    ASSERT_TRUE(bad.IsFailed());
    auto* description = dynamic_cast<CQorErrorDB*>(bad.GetErrorDescriptionPtr().get());
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(CString(L"INSERT INTO missing VALUES (1)"), description->GetSQL());
    EXPECT_NE(0, description->GetReturnCode());

    EXPECT_TRUE(CDatabaseClose(db).IsSuccess());
    CString text = L"untouched";
    EXPECT_EQ(0, VerifyIsDatabaseUp(nullptr, CString(), text, nullptr));
    EXPECT_EQ(CString(L"untouched"), text);
}

TEST(OdbcHelpers, ODBCErrorListsTheDiagnostics)
{
    QOR_REQUIRE_MARIADB(connect);
    CDatabase db;
    ASSERT_TRUE(CDatabaseOpenEx(db, connect, CDatabase::noOdbcDialog).IsSuccess());
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &stmt)));
    std::u16string sql = u"SELEC 1";
    EXPECT_EQ(SQL_ERROR, SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS));
    CString text = GetODBCError(SQL_HANDLE_STMT, stmt);
    // ODBC 2 behaviour: a syntax error is state 37000.
    EXPECT_EQ(0, text.Find(L"State:37000,Native:1064,Msg:'")) << CStringA(text).GetString();
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_TRUE(GetODBCError(SQL_HANDLE_STMT, nullptr).IsEmpty());
    CString up;
    EXPECT_EQ(1, VerifyIsDatabaseUp(db.m_hdbc, connect, up, nullptr));
}
