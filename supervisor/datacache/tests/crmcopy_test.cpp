// Copying a queue's or an agent's bind settings: call-code bindings sent to
// the server (the cache takes what it accepted), CRM rows in the database
// under fresh bind ids (values bound, texts kept as they are), an audit row
// per copied row and one request to the server to re-read its CRM settings.
#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "platform/odbc/database.h"
#include "sharedcore/serverlink/netmessages.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/datamanager.h"

namespace {

struct CrmCopyFixture : ::testing::Test {
    void SetUp() override
    {
        qorCache::SetServerMessageSender([this](int message, const CString& body) {
            EXPECT_TRUE(body.IsEmpty());
            sent.push_back(message);
        });
        qorCache::SetSupervisorName(L"SUP1");
    }
    void TearDown() override
    {
        qorCache::SetServerMessageSender({});
        qorCache::SetDatabase(nullptr);
        qorCache::SetSupervisorName(CString());
        if (db.IsOpen()) {
            for (const wchar_t* sql : {L"DELETE FROM TBLCRMQUEUES WHERE BINDID > 2", L"DELETE FROM TBLCRMAGENTS WHERE AGENTID >= 9200",
                                       L"DELETE FROM CallCodesBindings WHERE QUEUEID = 9101",
                                       L"DELETE FROM SupervisorActions WHERE TableName IN ('TBLCRMQUEUES', 'TBLCRMAGENTS')"})
                db.ExecuteSQL(sql);
            db.Close();
        }
        CDataManager::GetInstance().m_arrQueues.RemoveItemByID(9101);
        CDataManager::GetInstance().m_callCodeBindings.RemoveAll();
    }
    CDatabase db;
    std::vector<int> sent;
};

TEST_F(CrmCopyFixture, AQueueTakesItsSourcesCallCodesAndCrmRowsUnderFreshBindIds)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    const CString& connect = connect_;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    CDataManager& cache = CDataManager::GetInstance();

    // Neither a target without an id nor one the cache lacks changes
    // anything.
    CQueue unsaved;
    EXPECT_EQ(unsaved.CopyAllBindSettingsFromQueue(9100), 0);
    CQueuePtr target(new CQueue(9101));
    EXPECT_EQ(target->CopyAllBindSettingsFromQueue(9100), 0);
    EXPECT_TRUE(sent.empty());
    cache.m_arrQueues.AddQueue(target);

    db.ExecuteSQL(L"INSERT INTO TBLCRMQUEUES (BINDID, QUEUEID, CRMID, CALLMOMENT) VALUES (3, 2, 1, 0), (4, 9100, 1, 1), "
                  L"(9, 9100, 1, -1), (7, 9100, 2, 4)");
    cache.m_callCodeBindings.RemoveAll();
    cache.m_callCodeBindings.AddNewBinding(31, 9100, CALLCODE_BINDING_CODE, 1, nullptr);
    cache.m_callCodeBindings.AddNewBinding(32, 9100, CALLCODE_BINDING_TREE, 1, nullptr);
    cache.m_callCodeBindings.AddNewBinding(31, 9101, CALLCODE_BINDING_CODE, 1, nullptr);

    // Without a database the rows cannot be numbered: none is written.
    EXPECT_EQ(target->CopyAllBindSettingsFromQueue(9100), 0);
    EXPECT_TRUE(sent.empty());
    // The call codes' part is done: the server holds the tree the target
    // lacked, the code it had already is not sent again.
    EXPECT_EQ(cache.m_callCodeBindings.GetCount(), 4);
    EXPECT_TRUE(cache.m_callCodeBindings.GetBinding(32, 9101, CALLCODE_BINDING_TREE));
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT CALLCODE, CALLCODETYPE FROM CallCodesBindings WHERE QUEUEID = 9101"),
              (std::vector<std::vector<CString>>{{L"32", L"1"}}));

    qorCache::SetDatabase(&db);
    EXPECT_EQ(target->CopyAllBindSettingsFromQueue(9100), 1);
    EXPECT_EQ(cache.m_callCodeBindings.GetCount(), 4);
    EXPECT_TRUE(cache.m_callCodeBindings.GetBinding(32, 9101, CALLCODE_BINDING_TREE));
    const auto copied =
        cachetest::SeedRows(connect, L"SELECT BINDID, CRMID, CALLMOMENT FROM TBLCRMQUEUES WHERE QUEUEID = 9101 ORDER BY BINDID");
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], (std::vector<CString>{L"10", L"1", L"1"}));
    EXPECT_EQ(copied[1], (std::vector<CString>{L"11", L"2", L"4"}));
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT SQLString FROM SupervisorActions WHERE TableName = 'TBLCRMQUEUES' "
                                           L"ORDER BY SQLString")
                  .front()
                  .front(),
              L"INSERT INTO TBLCRMQUEUES(BINDID,QUEUEID,CRMID,CALLMOMENT) VALUES(10,9101,1,1)");
    EXPECT_EQ(sent, std::vector<int>{NETMSG_CRM_RECACHE});

    // A source without CRM rows: nothing written, the server still told.
    sent.clear();
    EXPECT_EQ(target->CopyAllBindSettingsFromQueue(9999), 1);
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT BINDID FROM TBLCRMQUEUES WHERE QUEUEID = 9101").size(), 2u);
    EXPECT_EQ(sent, std::vector<int>{NETMSG_CRM_RECACHE});
}

TEST_F(CrmCopyFixture, AnAgentTakesItsSourcesCrmRowsWithTheirTextsAsTheyStand)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    qorCache::SetDatabase(&db);
    db.ExecuteSQL(L"INSERT INTO TBLCRMAGENTS (BINDID, CRMID, AGENTID, CRMIP, CRMPORT, CRMCOMMAND) VALUES "
                  L"(9300, 1, 9200, '10.0.0.5', 8080, 'open?id=1&who=O''Hara'), (9301, 2, 9200, 'crm.invalid', 443, '')");

    CAgent target(9201, L"AG9201");
    EXPECT_TRUE(target.CopyAllBindSettingsFromAgent(9200));
    const auto copied = cachetest::SeedRows(
        connect, L"SELECT BINDID, CRMID, CRMIP, CRMPORT, CRMCOMMAND FROM TBLCRMAGENTS WHERE AGENTID = 9201 ORDER BY BINDID");
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], (std::vector<CString>{L"9302", L"1", L"10.0.0.5", L"8080", L"open?id=1&who=O'Hara"}));
    EXPECT_EQ(copied[1], (std::vector<CString>{L"9303", L"2", L"crm.invalid", L"443", L""}));
    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT SQLString FROM SupervisorActions WHERE TableName = 'TBLCRMAGENTS'").size(),
              2u);
    EXPECT_EQ(sent, std::vector<int>{NETMSG_CRM_RECACHE});

    sent.clear();
    CAgent lonely(9202, L"AG9202");
    EXPECT_TRUE(lonely.CopyAllBindSettingsFromAgent(9999));
    EXPECT_TRUE(cachetest::SeedRows(connect, L"SELECT BINDID FROM TBLCRMAGENTS WHERE AGENTID = 9202").empty());
    EXPECT_EQ(sent, std::vector<int>{NETMSG_CRM_RECACHE});
}

}  // namespace
