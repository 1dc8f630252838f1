// Lead providers and phone types: the statements their save and delete give
// (names as national literals with quotes doubled), comparison, and whole
// tables read through the installed read executor.
#include <gtest/gtest.h>

#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/entities/simpleentities.h"
#include "testsupport/centredatabase.h"

namespace {

SQL_EXECUTE_RETURN Read(CQorDBRecordset& rs, const CString& sql)
{
    return CRecordsetOpenForwardOnly(rs, sql.GetString()).IsSuccess() ? 1 : 0;
}

class ReadHook
{
public:
    ReadHook() { CShareFunctions::m_pfnExecuteSQLRead = &Read; }
    ~ReadHook() { CShareFunctions::m_pfnExecuteSQLRead = nullptr; }
};

}  // namespace

TEST(SimpleEntities, StatementsComparisonAndNames)
{
    CPhoneType mobile(4, L"Mobile", 1);
    CSupervisorAction save = mobile.DBFormatSave(nullptr);
    EXPECT_EQ(save.m_type, SUPERVISOR_ACTION_UPDATE);
    EXPECT_STREQ(save.m_strTable.GetString(), L"tblPhoneNames");
    EXPECT_STREQ(save.m_strSQL.GetString(), L"UPDATE tblPhoneNames set PN_Name=N'Mobile', PN_ISDELETED=1 where PN_ID=4");

    CLeadProvider provider(7, L"Acme", 0);
    CSupervisorAction remove = provider.DBFormatDelete();
    EXPECT_EQ(remove.m_type, SUPERVISOR_ACTION_DELETE);
    EXPECT_STREQ(remove.m_strSQL.GetString(), L"DELETE FROM tblleadsProviders WHERE LP_ID = 7");
    EXPECT_STREQ(provider.DBFormatSave(nullptr).m_strSQL.GetString(),
                 L"UPDATE tblleadsProviders set LP_Name = N'Acme', LP_ISDELETED=0 where LP_ID=7");

    // A new entry without a database: no id, no statement.
    CLeadProvider fresh;
    EXPECT_EQ(fresh.IsNew(), 1);
    CSupervisorAction none = fresh.DBFormatSave(nullptr);
    EXPECT_EQ(none.m_type, SUPERVISOR_ACTION_INSERT);
    EXPECT_TRUE(none.m_strSQL.IsEmpty());
    EXPECT_EQ(fresh.GetID(), -1);

    CLeadProvider upper(7, L"ACME", 0);
    EXPECT_EQ(provider.Compare(&upper), 1) << "names compare with case";
    EXPECT_EQ(provider.CompareName(L"ACME", 0), 1);
    EXPECT_EQ(provider.CompareName(L"ACME", 1), 0);
    EXPECT_EQ(provider.Compare(&mobile), 1) << "another catalogue's entry is still a simple entity";
    CLeadProvider same(provider);
    EXPECT_EQ(provider.Compare(&same), 0);
    fresh.CopyFrom(&provider);
    EXPECT_EQ(fresh.IsNew(), 0);
    EXPECT_FALSE(fresh.IsDeleted());
    mobile = CPhoneType(9, L"Fax", 1);
    EXPECT_EQ(mobile.GetID(), 9);
    EXPECT_TRUE(mobile.IsDeleted());
}

TEST(SimpleEntities, SavedAndLoadedOnTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const ReadHook hook;
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    const SqlLiteralDialect saved = CUtils::GetSqlLiteralDialect();
    CUtils::SetSqlLiteralDialect(SqlLiteralDialect::Standard);
    db.ExecuteSQL(L"DELETE FROM tblleadsProviders");

    CArray<boost::intrusive_ptr<CLeadProvider>, const boost::intrusive_ptr<CLeadProvider>&> providers;
    providers.Add(new CLeadProvider(1, L"stale", 0));
    EXPECT_EQ(CLeadProvider::DBLoadAll(&db, providers), 1);
    EXPECT_EQ(providers.GetSize(), 0) << "an empty table gives an empty list";

    CLeadProvider oneil;
    oneil.SetName(L"O'Neil");
    CSupervisorAction insert = oneil.DBFormatSave(&db);
    ASSERT_FALSE(insert.m_strSQL.IsEmpty());
    EXPECT_GT(oneil.GetID(), 0);
    CString expected;
    expected.Format(L"INSERT INTO tblleadsProviders (LP_ID,LP_Name,LP_ISDELETED) VALUES (%d,N'O''Neil',0)", oneil.GetID());
    EXPECT_STREQ(insert.m_strSQL.GetString(), expected.GetString());
    db.ExecuteSQL(insert.m_strSQL.GetString());
    CLeadProvider second(oneil.GetID() + 1, L"Lists Ltd", 1);
    CString row;
    row.Format(L"INSERT INTO tblleadsProviders (LP_ID,LP_Name,LP_ISDELETED) VALUES (%d,'Lists Ltd',1)", second.GetID());
    db.ExecuteSQL(row.GetString());
    ASSERT_EQ(CLeadProvider::DBLoadAll(&db, providers), 1);
    ASSERT_EQ(providers.GetSize(), 2);
    EXPECT_EQ(providers[0]->Compare(&oneil), 0);
    EXPECT_STREQ(providers[1]->GetName().GetString(), L"Lists Ltd");
    EXPECT_TRUE(providers[1]->IsDeleted());

    db.ExecuteSQL(oneil.DBFormatDelete().m_strSQL.GetString());
    ASSERT_EQ(CLeadProvider::DBLoadAll(&db, providers), 1);
    EXPECT_EQ(providers.GetSize(), 1);
    db.ExecuteSQL(L"DELETE FROM tblleadsProviders");

    CShareFunctions::m_pfnExecuteSQLRead = nullptr;
    EXPECT_EQ(CLeadProvider::DBLoadAll(&db, providers), 0) << "no read executor";
    CUtils::SetSqlLiteralDialect(saved);
    db.Close();
}
