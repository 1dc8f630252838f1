// The tables the cache reads and changes on the centre database itself:
// saved queries and report columns as stored (NULL numbers read as 0, the
// stored apostrophe sign turned back), and call codes and bindings removed
// from the database only when asked, each removal leaving an audit row;
// the configured recording bindings read afresh at each log-on.
#include <set>

#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "platform/odbc/database.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/callcodecache.h"
#include "supervisor/datacache/querytables.h"
#include "sharedcore/recording/arrbindings.h"

namespace {

struct DatabaseFixture : ::testing::Test {
    void Run(const std::vector<const wchar_t*>& statements)
    {
        for (const wchar_t* sql : statements)
            db.ExecuteSQL(sql);
    }
    size_t Count(const CString& connect, const wchar_t* sql) { return cachetest::SeedRows(connect, sql).size(); }
    void TearDown() override
    {
        qorCache::SetDatabase(nullptr);
        qorCache::SetSupervisorName(CString());
        if (db.IsOpen())
            db.Close();
    }
    CDatabase db;
};

TEST_F(DatabaseFixture, QueriesAndReportColumnsReadAsStored)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    Run({L"DELETE FROM Queries", L"DELETE FROM ReportColumn",
         L"INSERT INTO Queries (ID, SQLQry, FieldsNames, QryName, Type, AgentTypes) VALUES (7, 'SELECT 1', 'One', "
         L"'First', NULL, 3), (9, 'SELECT 2', NULL, 'Second', 2, NULL)",
         L"INSERT INTO ReportColumn (ColumnID, ColumnKey, Name, Length, Description, ColumnType) VALUES (1, 'AGT', "
         L"'Agent\u00bas name', NULL, 'The agent\u00bas \u00baname\u00ba', 4)"});

    CArrayQry queries;
    ASSERT_TRUE(CacheQueries(&db, queries));
    ASSERT_EQ(queries.GetSize(), 2);
    const CQry* first = queries.GetQry(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nType, 0);  // NULL: the member's reset value
    EXPECT_EQ(first->m_nAgentTypes, 3);
    EXPECT_EQ(first->m_strSQL, L"SELECT 1");
    const CQry* second = queries.GetQry(9);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nType, 2);
    EXPECT_EQ(second->m_nAgentTypes, 0);
    EXPECT_TRUE(second->m_strFieldsNames.IsEmpty());
    EXPECT_EQ(queries.GetQry(8), nullptr);
    queries.DeleteAll();
    queries.DeleteAll();
    EXPECT_EQ(queries.GetQry(7), nullptr);

    TReportColumn columns(&db);
    columns.Open(CRecordset::forwardOnly, TReportColumn::GetDefaultSQL(), CRecordset::readOnly);
    ASSERT_FALSE(columns.IsEOF());
    columns.m_nLength = 55;
    columns.ExchangeFields();
    EXPECT_EQ(columns.m_strName, L"Agent's name");
    EXPECT_EQ(columns.m_strDescription, L"The agent's 'name'");
    EXPECT_EQ(columns.m_nLength, 55);  // NULL keeps what the member held
    EXPECT_EQ(columns.m_nColumnType, 4);
    columns.Close();
    Run({L"DELETE FROM Queries", L"DELETE FROM ReportColumn"});

    // Without the table there is nothing to read.
    CDatabase closed;
    EXPECT_FALSE(CacheQueries(&closed, queries));
}

TEST_F(DatabaseFixture, RecordingBindingsAreReadAfreshAtEachLogOn)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    Run({L"DELETE FROM newAutoRecordRuleBindings",
         L"INSERT INTO newAutoRecordRuleBindings (QueueID, RuleID, EntityID, EntityType) VALUES (3, 1, 4, 1), "
         L"(-200, 1, 2, 2)"});
    ASSERT_TRUE(qorCache::CacheRecordingBindings(db, 0));
    CArrBindingsData* read = qorCache::GetRecordingBindings();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetSpecifiArrBind(3, T_BindingEntity(4, BIND_ENTITY_AGENT)));
    EXPECT_TRUE(read->GetSpecifiArrBind(ARR_ALL_QUEUES, T_BindingEntity(2, BIND_ENTITY_GROUP)));

    // The next log-on sees what the table holds then, not what it held.
    Run({L"DELETE FROM newAutoRecordRuleBindings WHERE QueueID = 3"});
    ASSERT_TRUE(qorCache::CacheRecordingBindings(db, 0));
    read = qorCache::GetRecordingBindings();
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->GetSpecifiArrBind(3, T_BindingEntity(4, BIND_ENTITY_AGENT)));
    EXPECT_TRUE(read->GetSpecifiArrBind(ARR_ALL_QUEUES, T_BindingEntity(2, BIND_ENTITY_GROUP)));

    // A table that cannot be read leaves an empty set, never the old one.
    Run({L"RENAME TABLE newAutoRecordRuleBindings TO keep_cache_arr"});
    EXPECT_FALSE(qorCache::CacheRecordingBindings(db, 0));
    Run({L"RENAME TABLE keep_cache_arr TO newAutoRecordRuleBindings"});
    ASSERT_NE(qorCache::GetRecordingBindings(), nullptr);
    EXPECT_EQ(qorCache::GetRecordingBindings()->GetCount(), 0);
    qorCache::SetRecordingBindings(nullptr);
    Run({L"DELETE FROM newAutoRecordRuleBindings",
         L"INSERT INTO newAutoRecordRuleBindings (RuleID, EntityID, EntityType) VALUES (1, 4, 3)"});
}

TEST_F(DatabaseFixture, CallCodesLeaveTheDatabaseTreesAndBindingsOnlyWhenAsked)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    qorCache::SetDatabase(&db);
    qorCache::SetSupervisorName(L"SUP1");
    Run({L"INSERT INTO tblTreeCallCodes (TREEID, NODEID, PARENTNODEID, NODENAME, CALLCODEID) VALUES (900, 1, 0, 'Root', -1), "
         L"(900, 2, 1, 'Sold', 901), (900, 3, 1, 'Lost', 902)",
         L"INSERT INTO CallCodesBindings (CALLCODE, QUEUEID, CALLCODETYPE) VALUES (901, 1, 0), (901, 2, 0), (900, 1, 1), "
         L"(903, 9003, 0)"});
    const size_t audits = Count(connect, L"SELECT ActionType FROM SupervisorActions");

    CQorSharedCallCodesArray codes;
    CTreeCallCodesArray trees;
    CQorSharedTreeCallCodesNodePtr tree(new CQorSharedTreeCallCodesNode(900, 1, 0));
    tree->SetName(L"Outcomes");
    ASSERT_TRUE(tree->AddCallCode(CCallCodeDesc(901, L"Sold")));
    ASSERT_TRUE(tree->AddCallCode(CCallCodeDesc(902, L"Lost")));
    trees.Add(tree);

    // Memory only: the database keeps its rows.
    EXPECT_EQ(trees.DeleteCallCode(902, 0), 1);
    EXPECT_FALSE(tree->HasCallCodeID(902));
    EXPECT_EQ(Count(connect, L"SELECT NODEID FROM tblTreeCallCodes WHERE CallCodeID = 902"), 1u);
    // A code no tree holds fails before any statement.
    EXPECT_EQ(trees.DeleteCallCode(904, 1), 0);
    // Asked: the rows go and the audit trail says so.
    EXPECT_EQ(trees.DeleteCallCode(901, 1), 1);
    EXPECT_EQ(Count(connect, L"SELECT NODEID FROM tblTreeCallCodes WHERE CallCodeID = 901"), 0u);
    const auto audit = cachetest::SeedRows(
        connect, L"SELECT SupervisorName, ActionType, TableName, SQLString FROM SupervisorActions WHERE TableName = "
                 L"'tblTreeCallCodes'");
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0], (std::vector<CString>{L"SUP1", L"2", L"tblTreeCallCodes",
                                              L"DELETE FROM tblTreeCallCodes WHERE CallCodeID=901"}));

    // A copy: added unsaved, or stored at once.
    CQorSharedTreeCallCodesNodePtr loose = trees.CopyTreeCallCodes(tree, 0);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->GetTreeID(), -1);
    EXPECT_EQ(trees.GetCount(), 2);
    EXPECT_FALSE(trees.CopyTreeCallCodes(nullptr, 1));

    CCallCodeBindingsArray bindings(&trees, &codes);
    int existed = -1;
    bindings.AddNewBinding(901, 1, CALLCODE_BINDING_CODE, 1, &existed);
    EXPECT_EQ(existed, 0);
    bindings.AddNewBinding(901, 1, CALLCODE_BINDING_CODE, 1, &existed);
    EXPECT_EQ(existed, 1);
    bindings.AddNewBinding(901, 2, CALLCODE_BINDING_CODE, 1, nullptr);
    bindings.AddNewBinding(900, 1, CALLCODE_BINDING_TREE, 1, nullptr);
    bindings.AddNewBinding(903, 9003, CALLCODE_BINDING_CODE, 1, nullptr);

    EXPECT_EQ(bindings.DeleteQueue(9003, 0), 1);
    EXPECT_FALSE(bindings.GetBinding(903, 9003, CALLCODE_BINDING_CODE));
    EXPECT_EQ(Count(connect, L"SELECT CALLCODE FROM CallCodesBindings WHERE QUEUEID = 9003"), 1u);
    EXPECT_EQ(bindings.DeleteTreeCallCodes(900, 1), 1);
    EXPECT_EQ(Count(connect, L"SELECT CALLCODE FROM CallCodesBindings WHERE CALLCODETYPE = 1 AND CALLCODE = 900"), 0u);
    EXPECT_EQ(Count(connect, L"SELECT CALLCODE FROM CallCodesBindings WHERE CALLCODE = 901"), 2u);
    EXPECT_EQ(bindings.DeleteCallCode(901, 1), 1);
    EXPECT_EQ(Count(connect, L"SELECT CALLCODE FROM CallCodesBindings WHERE CALLCODE = 901"), 0u);
    EXPECT_EQ(bindings.GetCount(), 0);
    EXPECT_EQ(bindings.DeleteQueue(9003, 1), 1);
    EXPECT_EQ(Count(connect, L"SELECT CALLCODE FROM CallCodesBindings WHERE QUEUEID = 9003"), 0u);
    const auto bindingAudits = cachetest::SeedRows(
        connect, L"SELECT SQLString FROM SupervisorActions WHERE TableName = 'CallCodesBindings' ORDER BY SQLString");
    std::set<CString> texts;
    for (const auto& row : bindingAudits)
        texts.insert(row[0]);
    EXPECT_EQ(texts, (std::set<CString>{L"DELETE FROM CallCodesBindings WHERE CALLCODETYPE=0 AND CALLCODE=901",
                                        L"DELETE FROM CallCodesBindings WHERE CALLCODETYPE=1 AND CALLCODE=900",
                                        L"DELETE FROM CallCodesBindings WHERE QueueID=9003"}));
    EXPECT_EQ(Count(connect, L"SELECT ActionType FROM SupervisorActions"), audits + 4);

    // Without the database the removal fails, the memory is changed anyway.
    qorCache::SetDatabase(nullptr);
    bindings.AddNewBinding(905, 1, CALLCODE_BINDING_CODE, 1, nullptr);
    EXPECT_EQ(bindings.DeleteCallCode(905, 1), 0);
    EXPECT_EQ(bindings.GetCount(), 0);

    Run({L"DELETE FROM tblTreeCallCodes WHERE TREEID = 900", L"DELETE FROM SupervisorActions WHERE TableName IN "
                                                             L"('tblTreeCallCodes', 'CallCodesBindings')"});
}

}  // namespace
