#include <gtest/gtest.h>

#include <string>

#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "testsupport/testdatabases.h"

namespace {
// Runs one statement with bound parameters through a recordset (the
// statement need not return rows).
void RunWithParams(CDatabase& db, const wchar_t* sql, std::vector<CQorDBVariantPtr> params)
{
    CQorDBRecordset rs(&db);
    rs.SetInputParam(std::move(params));
    rs.Open(CRecordset::forwardOnly, sql, CRecordset::executeDirect | CRecordset::readOnly);
    rs.Close();
}
}  // namespace

TEST(QorDBRecordsetMariaDB, EveryBindTypeNullsAndLongValuesRoundTrip)
{
    QOR_REQUIRE_MARIADB(connect);
    CDatabase db;
    ASSERT_TRUE(CDatabaseOpenEx(db, connect, CDatabase::noOdbcDialog).IsSuccess());
    ASSERT_TRUE(CDatabaseExecuteSQL(db, L"DROP TABLE IF EXISTS bind_t").IsSuccess());
    ASSERT_TRUE(CDatabaseExecuteSQL(db, L"CREATE TABLE bind_t (k INT, l INT, u TINYINT UNSIGNED, s SMALLINT, "
                                        L"f FLOAT, d DOUBLE, b BIGINT, t DATETIME, w LONGTEXT CHARACTER SET utf8mb4, "
                                        L"a VARCHAR(20), bin LONGBLOB, n VARCHAR(5))")
                    .IsSuccess());

    std::wstring longText;
    for (int i = 0; i < 30000; ++i)
        longText += (i % 1000 == 0) ? L"\U0001F600" : L"ä";
    boost::intrusive_ptr<CSmartBuffer> blob(new CSmartBuffer(4096));
    std::vector<unsigned char> blobBytes(200000);
    for (size_t i = 0; i < blobBytes.size(); ++i)
        blobBytes[i] = static_cast<unsigned char>(i * 7);
    blob->Write(blobBytes.data(), static_cast<int>(blobBytes.size()));
    CQorTime when(2024, 3, 1, 10, 20, 30);

    try {
        RunWithParams(db, L"INSERT INTO bind_t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {new CQorDBVariant(1), new CQorDBVariant(-7L), new CQorDBVariant(static_cast<unsigned char>(200)),
             new CQorDBVariant(static_cast<short>(-300)), new CQorDBVariant(1.5f), new CQorDBVariant(2.25),
             new CQorDBVariant(9000000000LL), new CQorDBVariant(when), new CQorDBVariant(longText),
             new CQorDBVariant(CStringA("narrow")), new CQorDBVariant(blob), new CQorDBVariant()});
    } catch (CDBException* e) {
        ADD_FAILURE() << CStringA(e->m_strError).GetString();
        e->Delete();
        return;
    }

    CQorDBRecordset rs(&db);
    rs.SetInputParam({new CQorDBVariant(1)});
    ASSERT_TRUE(CRecordsetOpenForwardOnly(rs, L"SELECT * FROM bind_t WHERE k = ?").IsSuccess());
    ASSERT_FALSE(rs.IsEOF());
    CQorDBVariant v;
    auto get = [&](const wchar_t* name) -> CQorDBVariant& {
        rs.GetFieldValue(name, v);
        return v;
    };
    try {
        EXPECT_EQ(-7, CDBVariant2intDef(get(L"L"), 0));
        EXPECT_EQ(200, CDBVariant2intDef(get(L"u"), 0));
        EXPECT_EQ(-300, CDBVariant2intDef(get(L"s"), 0));
        EXPECT_DOUBLE_EQ(1.5, CDBVariant2doubleDef(get(L"f"), 0));
        EXPECT_DOUBLE_EQ(2.25, CDBVariant2doubleDef(get(L"d"), 0));
        get(L"b");
        EXPECT_EQ(static_cast<DWORD>(DBVT_ASTRING), v.m_dwType);  // BIGINT as text
        EXPECT_EQ(CString(L"9000000000"), CDBVariant2StringDef(v, L""));
        get(L"t");
        ASSERT_EQ(static_cast<DWORD>(DBVT_DATE), v.m_dwType);
        EXPECT_EQ(CString(L"2024-03-01 10:20:30"), CDBVariant2StringDef(v, L""));
        CString text = CDBVariant2StringDef(get(L"w"), L"");
        EXPECT_TRUE(text == CString(longText.c_str())) << "length " << text.GetLength();
        EXPECT_EQ(CString(L"narrow"), CDBVariant2StringDef(get(L"a"), L""));
        get(L"bin");
        ASSERT_EQ(static_cast<DWORD>(DBVT_BINARY), v.m_dwType);
        auto buffer = v.GetBinaryValue();
        ASSERT_EQ(static_cast<int>(blobBytes.size()), buffer->GetUsedSize());
        EXPECT_EQ(0, memcmp(blobBytes.data(), buffer->GetReadBuffer(0), blobBytes.size()));
        EXPECT_EQ(static_cast<DWORD>(DBVT_NULL), get(L"n").m_dwType);
        EXPECT_THROW(
            {
                try {
                    rs.GetFieldIndexByName(L"missing");
                } catch (CDBException* e) {
                    EXPECT_EQ(AFX_SQL_ERROR_FIELD_NOT_FOUND, e->m_nRetCode);
                    e->Delete();
                    throw 1;
                }
            },
            int);
    } catch (CDBException* e) {
        ADD_FAILURE() << CStringA(e->m_strError).GetString();
        e->Delete();
    }
}

TEST(QorDBRecordsetMariaDB, OutsideTextIsBoundNotInlined)
{
    QOR_REQUIRE_MARIADB(connect);
    CDatabase db;
    ASSERT_TRUE(CDatabaseOpenEx(db, connect, CDatabase::noOdbcDialog).IsSuccess());
    ASSERT_TRUE(CDatabaseExecuteSQL(db, L"DROP TABLE IF EXISTS inj_t").IsSuccess());
    ASSERT_TRUE(CDatabaseExecuteSQL(db, L"CREATE TABLE inj_t (name VARCHAR(100))").IsSuccess());
    CString hostile = L"x'); DROP TABLE inj_t; --";
    RunWithParams(db, L"INSERT INTO inj_t VALUES (?)", {new CQorDBVariant(hostile)});
    CQorDBRecordset rs(&db);
    ASSERT_TRUE(CRecordsetOpenForwardOnly(rs, L"SELECT name FROM inj_t").IsSuccess());
    ASSERT_FALSE(rs.IsEOF());
    CQorDBVariant v;
    rs.GetFieldValue(static_cast<short>(0), v);
    EXPECT_EQ(hostile, CDBVariant2StringDef(v, L""));
}
