// Custom imports in TBLCustomImports: numbered from the highest id, texts
// stored as typed (values are bound), each write audited, and the list
// changed only when the table was.
#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "platform/odbc/database.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/customimports.h"

namespace {

TEST(CustomImports, AddModifyDeleteKeepTheListAndTheTableInStep)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DELETE FROM TBLCustomImports");
    qorCache::SetDatabase(&db);
    qorCache::SetSupervisorName(L"SUP1");

    CCustomImportArray imports;
    ASSERT_TRUE(imports.Load());
    EXPECT_EQ(imports.GetSize(), 0);
    ASSERT_TRUE(imports.AddNew(L"Leads from O'Brien", L"/opt/import", L"--file '%1'; DROP TABLE Agents", 1));
    ASSERT_TRUE(imports.AddNew(L"Second", L"import2", L"", 0));
    ASSERT_EQ(imports.GetSize(), 2);
    EXPECT_EQ(imports[0]->m_nID, 2);
    EXPECT_EQ(imports[1]->m_nID, 3);

    CCustomImportArray reread;
    ASSERT_TRUE(reread.Load());
    ASSERT_EQ(reread.GetSize(), 2);
    EXPECT_EQ(reread[0]->m_strName, L"Leads from O'Brien");
    EXPECT_EQ(reread[0]->m_strParameters, L"--file '%1'; DROP TABLE Agents");
    EXPECT_EQ(reread[0]->m_nUseExplorer, 1);
    EXPECT_FALSE(cachetest::SeedRows(connect, L"SELECT AgentID FROM Agents").empty());

    ASSERT_TRUE(imports[1]->Modify(L"Renamed", L"import3", L"-q", 1));
    EXPECT_EQ(imports[1]->m_strCommand, L"import3");
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT CI_Name, CI_Command FROM TBLCustomImports WHERE CI_ID = 3")[0],
              (std::vector<CString>{L"Renamed", L"import3"}));

    EXPECT_FALSE(imports.Delete(99));
    EXPECT_TRUE(imports.Delete(2));
    EXPECT_EQ(imports.GetSize(), 1);
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT CI_ID FROM TBLCustomImports").size(), 1u);
    const auto audits = cachetest::SeedRows(
        connect, L"SELECT ActionType, SQLString FROM SupervisorActions WHERE TableName = 'TBLCustomImports' ORDER BY ActionTimestamp");
    ASSERT_EQ(audits.size(), 4u);
    EXPECT_EQ(audits[0][1], L"INSERT INTO TBLCustomImports (CI_ID,CI_Name,CI_Command,CI_Parameters,CI_UseExplorer) VALUES "
                            L"(2,'Leads from O''Brien','/opt/import','--file ''%1''; DROP TABLE Agents',1)");
    EXPECT_EQ(audits[3][0], L"2");

    // Without the database nothing changes in the object or the list.
    qorCache::SetDatabase(nullptr);
    EXPECT_FALSE(imports[0]->Modify(L"Lost", L"x", L"", 0));
    EXPECT_EQ(imports[0]->m_strName, L"Renamed");
    EXPECT_FALSE(imports.AddNew(L"Lost", L"x", L"", 0));
    EXPECT_TRUE(imports.Delete(3));
    EXPECT_EQ(imports.GetSize(), 1);
    qorCache::SetDatabase(&db);

    // A null parameter text reads as empty; a null name stops the load.
    db.ExecuteSQL(L"INSERT INTO TBLCustomImports (CI_ID, CI_Name, CI_Command, CI_Parameters, CI_UseExplorer) VALUES "
                  L"(10, 'No parameters', 'cmd', NULL, 0)");
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetSize(), 2);
    db.ExecuteSQL(L"INSERT INTO TBLCustomImports (CI_ID, CI_Name, CI_Command, CI_Parameters, CI_UseExplorer) VALUES "
                  L"(11, NULL, 'cmd', '', 0)");
    EXPECT_FALSE(reread.Load());
    EXPECT_EQ(reread.GetSize(), 2);

    db.ExecuteSQL(L"DELETE FROM TBLCustomImports");
    db.ExecuteSQL(L"DELETE FROM SupervisorActions WHERE TableName = 'TBLCustomImports'");
    qorCache::SetDatabase(nullptr);
    qorCache::SetSupervisorName(CString());
    db.Close();
}

}  // namespace
