// CRM records: the cache queries, the defaults, and the loaders over the
// centre database (one record per CRM and agent, rows without a CRM or a
// name skipped).
#include <gtest/gtest.h>

#include <set>

#include "platform/odbc/database.h"
#include "sharedcore/entities/crmrecords.h"
#include "testsupport/centredatabase.h"

TEST(CrmRecords, CacheQueriesAndDefaults)
{
    EXPECT_STREQ(GetCacheTreeCallCodesPartSQL(1, 12).GetString(),
                 L"SELECT TREEID, NODEID, PARENTNODEID, CALLCODEID, COALESCE(CallCodeDetails, NODENAME) AS NODENAME , "
                 L"ACTION FROM tblTreeCallCodes LEFT JOIN CallCodes ON callcode=callcodeid AND callcodeid > 0 WHERE "
                 L"TREEID=12 ORDER BY NODEID");
    EXPECT_STREQ(GetCacheTreeCallCodesSQL(1).Right(27).GetString(), L"> 0 ORDER BY TREEID, NODEID");
    EXPECT_STREQ(GetCacheCallCodesSQL(3).GetString(), L"{call CallCodes_load(3)}");
    EXPECT_STREQ(GetCacheCallCodeBindingsSQL(3).GetString(), GetCacheCallCodeBindingsSQL(1).GetString());
    CQorQueueBindCRM binding;
    EXPECT_EQ(binding.GetCRMID(), -1);
    EXPECT_EQ(binding.GetQueueID(), -1);
    EXPECT_EQ(binding.GetCRMBindID(), -1);
    EXPECT_EQ(binding.GetCallMoment(), CRM_ACTION_CALL_DELIVERED);
    CQorSharedCRM crm;
    EXPECT_EQ(crm.GetID(), -1);
    EXPECT_EQ(crm.GetType(), 1);
    CQorSharedCRMArray none;
    EXPECT_STREQ(CacheSharedCRM(nullptr, none, GetCacheCRMSQL(1)).GetDisplayName().GetString(), L"Invalid parameters");
}

TEST(CrmRecords, LoadedFromTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    const wchar_t* cleanup[] = {L"DELETE FROM TBLCRMAGENTS WHERE BINDID >= 9000",
                                L"DELETE FROM TBLCRM WHERE CRMID >= 9000",
                                L"DELETE FROM TBLCRMQUEUES WHERE BINDID >= 9000"};
    for (const wchar_t* sql : cleanup)
        db.ExecuteSQL(sql);
    db.ExecuteSQL(L"INSERT INTO TBLCRM (CRMID, CRMNAME, CRMTYPE, CRMBINDTYPE) VALUES (9001, ' Sales CRM ', 2, 1), "
                  L"(9002, '   ', 2, 1)");
    db.ExecuteSQL(L"INSERT INTO TBLCRMAGENTS (BINDID, CRMID, AGENTID, CRMIP, CRMPORT, CRMCOMMAND) VALUES "
                  L"(9001, 9001, 1021, '10.0.0.5', 8080, 'push'), (9002, 9001, 1022, '10.0.0.5', 8080, 'push'), "
                  L"(9003, 9002, 1023, '', 0, '')");
    db.ExecuteSQL(L"INSERT INTO TBLCRMQUEUES (BINDID, QUEUEID, CRMID, CALLMOMENT) VALUES (9001, 3, 9001, 3), "
                  L"(9002, 3, -1, 1)");

    CQorSharedCRMArray crms;
    ASSERT_TRUE(CacheSharedCRM(&db, crms, GetCacheCRMSQL(1)).IsSuccess());
    std::set<int> agents;
    for (INT_PTR i = 0; i < crms.GetSize(); ++i) {
        EXPECT_NE(crms[i]->GetID(), 9002) << "a name of blanks adds nothing";
        if (crms[i]->GetID() != 9001)
            continue;
        agents.insert(crms[i]->GetAgentID());
        EXPECT_STREQ(crms[i]->GetName().GetString(), L"Sales CRM");
        EXPECT_EQ(crms[i]->GetType(), 2);
        EXPECT_EQ(crms[i]->GetCRMPort(), 8080);
        EXPECT_STREQ(crms[i]->GetCRMCommand().GetString(), L"push");
    }
    EXPECT_EQ(agents, (std::set<int>{1021, 1022})) << "one record per CRM and agent";

    CQorQueueBindCRMArray bindings;
    bindings.Add(new CQorQueueBindCRM());
    ASSERT_TRUE(CacheSharedQueueBindCRM(&db, bindings, GetCacheQueueBindCRMSQL(1)).IsSuccess());
    int mine = 0;
    for (INT_PTR i = 0; i < bindings.GetSize(); ++i) {
        EXPECT_GE(bindings[i]->GetCRMID(), 0) << "rows without a CRM are skipped";
        if (bindings[i]->GetCRMBindID() == 9001) {
            ++mine;
            EXPECT_EQ(bindings[i]->GetCallMoment(), 3);
            EXPECT_EQ(bindings[i]->GetQueueID(), 3);
        }
    }
    EXPECT_EQ(mine, 1);
    EXPECT_TRUE(CacheSharedCRM(&db, crms, L"SELECT nothing FROM nowhere").IsFailed());
    EXPECT_EQ(crms.GetSize(), 0);
    for (const wchar_t* sql : cleanup)
        db.ExecuteSQL(sql);
    db.Close();
}
