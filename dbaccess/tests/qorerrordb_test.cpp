#include <gtest/gtest.h>

#include "dbaccess/core/qorerrordb.h"
#include "platform/odbc/database.h"

TEST(QorErrorDB, FromDatabaseExceptionIsFailureWithTrimmedSQL)
{
    CDBException e(SQL_ERROR, L"Syntax error", L"State:42000,Native:1064,Origin:[x]");
    CQorError error = DB_ERROR(L"DSN=x;", L"SELECT 1 ", &e);
    EXPECT_EQ(error, EC_DATABASE);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(CString(L"DBError: RETCODE -1, Error 'Syntax error', NativeState 'State:42000,Native:1064,Origin:[x]', "
                      L"SQL 'SELECT 1', Connection 'DSN=x;'"),
              error.GetErrorDescriptionPtr()->GetDisplay());
}

TEST(QorErrorDB, SuccessCodesOfTheDriverAreSuccess)
{
    EXPECT_TRUE(DB_ERROR(L"c", L"s", SQL_SUCCESS_WITH_INFO, L"info", L"").IsSuccess());
    EXPECT_TRUE(DB_ERROR(L"c", L"s", nullptr).IsSuccess());
}

TEST(QorErrorDB, DatabaseDownFlagIsSharedByEveryCopy)
{
    CQorError before = DB_ERROR(L"DSN=x;", L"SELECT 1", L"connection lost");
    EXPECT_TRUE(before.IsSuccess());
    CQorError error = before;
    QorSetDatabaseDown(error);
    CQorError after = error;
    for (const CQorError* e : {&before, &error, &after}) {
        EXPECT_TRUE(e->IsFailed());
        EXPECT_EQ(1, QorIsDatabaseDown(*e));
        EXPECT_EQ(0, QorIsDatabaseQueryTimeout(*e));
    }
    QorSetDatabaseQueryTimeout(before);
    EXPECT_EQ(1, QorIsDatabaseQueryTimeout(after));
    EXPECT_EQ(CString(L"DBError: SQL 'SELECT 1', Connection 'DSN=x;', Error 'connection lost'"),
              after.GetErrorDescriptionPtr()->GetDisplay());
}

TEST(QorErrorDB, OtherErrorsHaveNoFlagsAndAreLeftAlone)
{
    CQorError win32(5L);
    QorSetDatabaseDown(win32);
    QorSetDatabaseQueryTimeout(win32);
    EXPECT_EQ(0, QorIsDatabaseDown(win32));
    EXPECT_EQ(0, QorIsDatabaseQueryTimeout(win32));
    CQorError text(L"some text");
    QorSetDatabaseDown(text);
    EXPECT_EQ(0, QorIsDatabaseDown(text));
}

TEST(QorErrorDB, EqualityComparesTextsCaseSensitivelyCodesAndFlags)
{
    CQorErrorDB a(L"c", L"select 1", -1, L"e", L"n");
    EXPECT_TRUE(a.IsEqual(CQorErrorDB(L"c", L"select 1", -1, L"e", L"n")));
    EXPECT_FALSE(a.IsEqual(CQorErrorDB(L"c", L"SELECT 1", -1, L"e", L"n")));
    EXPECT_FALSE(a.IsEqual(CQorErrorDB(L"c", L"select 1", -2, L"e", L"n")));
    CQorErrorDB flagged(a);
    flagged.SetDatabaseDown();
    EXPECT_FALSE(a.IsEqual(flagged));
    EXPECT_FALSE(a.IsEqual(CQorErrorDescriptionString(L"e")));
}
