#include <gtest/gtest.h>

#include <climits>

#include "baselib/sysinfo/separators.h"
#include "platform/odbc/database.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/uiservice.h"
#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/qordbstructure.h"
#include "sharedcore/framework/zunruntimeparams.h"
#include "sharedcore/framework/zunutils.h"
#include "testsupport/centredatabase.h"

namespace {

class TestApp : public CQorAppCommon
{
public:
    TestApp() : CQorAppCommon(L"SharedCoreTest") { SetRegistryKey(L"QorSharedCoreTests"); }
    int GetAgentIDFromName(const CString&) override { return 5; }
    int GetQueueIDFromName(const CString& name) override { return name == L"Sales" ? 12 : -1; }
    CString GetQueueNameFromID(int id) override { return id == 12 ? CString(L"Sales") : CString(); }
    int IsSupervisorApp() override { return 1; }
    int SendString(ENUM_NETWORK_MESSAGES message, const CString& text) override
    {
        sent.emplace_back(static_cast<int>(message), text);
        return 1;
    }
    std::vector<std::pair<int, CString>> sent;
};

TEST(AppCommon, ForwardsReachTheApplication)
{
    TestApp app;
    EXPECT_EQ(CZunUtils::GetAgentID(), -1);
    app.SetAgentID(77);
    app.SetAgentName(L"sup1");
    EXPECT_EQ(CZunUtils::GetAgentID(), 77);
    EXPECT_STREQ(CZunUtils::GetAgentName().GetString(), L"sup1");
    EXPECT_EQ(CZunUtils::IsSupervisor(), 1);
    EXPECT_EQ(CZunUtils::GetQueueIDFromName(L"Sales"), 12);
    EXPECT_STREQ(CZunUtils::GetQueueNameFromID(12).GetString(), L"Sales");
    CZunUtils::SetAgentDisplayType(ZUN_AGENT_DISPLAY_FULL_NAME);
    EXPECT_EQ(CZunUtils::GetAgentDisplayType(), ZUN_AGENT_DISPLAY_FULL_NAME);
    EXPECT_FALSE(CZunUtils::IsAppClosing());
    app.SetAppClosing();
    EXPECT_TRUE(CZunUtils::IsAppClosing());
    app.SetAppMode(0x21);
    EXPECT_TRUE(app.IsAppMode0());
    EXPECT_FALSE(app.IsAppMode1());
    EXPECT_TRUE(app.IsAppMode5());
    EXPECT_EQ(app.GetAppWaitTime(), 5000u);
    EXPECT_FALSE(app.PostMainWndMessage(0x8161, 0, 0));
    int asynchronous = 0, autoFlush = 1, keepDays = 0;
    EXPECT_TRUE(app.LoadLogSettings(asynchronous, autoFlush, keepDays));
    EXPECT_EQ(keepDays, 7);
    EXPECT_FALSE(app.GetTextLogFile());
    EXPECT_EQ(app.FailOverGetInitMSG(), -1);
    CString options = L"x";
    app.GetAgentRightOptions(3, options);
    EXPECT_TRUE(options.IsEmpty());
}

TEST(AppCommon, RealTimeInterestsAndBroadcastStatus)
{
    TestApp app;
    EXPECT_EQ(app.AddRealTimeInterests(BRODCAST_MSG_AGENTS), 1);
    EXPECT_EQ(app.AddRealTimeInterests(BRODCAST_MSG_CALLBACKS), 1);
    EXPECT_EQ(app.AddRealTimeInterests(BRODCAST_MSG_AGENTS), 0);
    ASSERT_EQ(app.sent.size(), 2u);
    EXPECT_EQ(app.sent[1].first, 309);
    EXPECT_EQ(app.sent[1].second, L"0" + GetSeparator2W() + L"2");
    app.RemoveRealTimeInterests(BRODCAST_MSG_LINES);
    EXPECT_EQ(app.sent.size(), 2u);
    app.RemoveRealTimeInterests(BRODCAST_MSG_AGENTS);
    ASSERT_EQ(app.sent.size(), 3u);
    EXPECT_STREQ(app.sent[2].second.GetString(), L"2");

    EXPECT_EQ(app.GetBroadcastStatus(), bool3_undefined);
    app.SetBroadcastStatus(bool3_true);
    app.SetBroadcastStatus(bool3_false);
    EXPECT_EQ(app.GetBroadcastStatus(), bool3_true);
    app.SetBroadcastStatus(bool3_undefined);
    app.SetBroadcastStatus(bool3_false);
    EXPECT_EQ(app.GetBroadcastStatus(), bool3_false);
}

TEST(AppCommon, CommandLineServers)
{
    TestApp app;
    CQorGenericCommandLineInfo info;
    info.ParseParam(L"ZUNIP=127.0.0.1:4000;10.1.1.1", TRUE, FALSE);
    info.ParseParam(L"ZUNPORT=5000", TRUE, TRUE);
    ASSERT_TRUE(app.ProcessAppCommandLine(info));
    ASSERT_EQ(app.GetCommandLineServers().size(), 2u);
    EXPECT_EQ(app.GetCommandLineServers()[0].m_port, 4000);
    EXPECT_EQ(app.GetCommandLineServers()[1].m_port, 5000);
    EXPECT_EQ(app.GetServerDescription().m_desc.GetCountActive(), 2);

    // The description survives in the profile.
    ASSERT_TRUE(app.SaveServerConnection());
    app.SetServerDescription(T_ZunServer());
    ASSERT_TRUE(app.LoadServerConnection());
    EXPECT_EQ(app.GetServerDescription().m_desc.m_interfaces.size(), 2u);

    T_ZunServer failover;
    failover.m_cluster = L"C1";
    failover.m_failoverState = FAILOVER_STATE_ACTIVE;
    T_NetInterf extra;
    extra.InitFromIP(L"10.9.9.9", 11211, 1);
    failover.m_desc.AddConfig(extra);
    app.OnReceiveFailoverServers(failover);
    EXPECT_EQ(app.GetServerDescription().m_desc.GetCountActive(), 3);
    EXPECT_STREQ(app.GetServerDescription().m_cluster.GetString(), L"C1");
    app.SetFailOverStatus(FAILOVER_STATUS(L"C1", FAILOVER_STATE_BACKUP));
    EXPECT_TRUE(app.GetFailOverStatus().IsFSEnabled());
}

// DbWrite opens the application's own connection and runs the statements
// in order as one write.
TEST(AppCommon, DbWriteUsesTheApplicationsDatabase)
{
    QOR_REQUIRE_MARIADB(connect);
    TestApp app;
    CString user, password;
    CZunDBSettings::GetODBCKeywordValue(connect, L"UID", user);
    CZunDBSettings::GetODBCKeywordValue(connect, L"PWD", password);
    app.SetServerConnection(DB_TYPE_MARIADB, connect, user, password, L"");
    EXPECT_EQ(CZunUtils::GetDBType(), DB_TYPE_MARIADB);
    CZunDBSettings pool = app.GetDBSettings();
    pool.SetMaxConnections(7);
    pool.SetDBWaitForRelease(250);
    app.SetDBSettings(pool);
    boost::intrusive_ptr<CQorDBConnection> physical(new CQorDBConnection());
    CZunUtils::SetDBConnectionPhysicalSettings(*physical);
    EXPECT_EQ(physical->GetMaxNrPhysicalConnections(), 7);
    EXPECT_EQ(physical->GetDefaultWaitForConnectionRelease(), 250);
    EXPECT_EQ(CZunUtils::GetDBTimeout(), 30);
    EXPECT_STREQ(CZunUtils::GetFormulaForTimeStampADDSeconds(L"t", 5).GetString(), L"TIMESTAMPADD(SECOND, 5, t)");

    ASSERT_TRUE(CZunUtils::DbWrite({L"DROP TABLE IF EXISTS zun_dbwrite",
                                    L"CREATE TABLE zun_dbwrite (ID INT NOT NULL PRIMARY KEY, Name VARCHAR(20))",
                                    L"INSERT INTO zun_dbwrite VALUES (1, 'a')",
                                    L"INSERT INTO zun_dbwrite VALUES (2, 'b')"})
                    .IsSuccess());
    const CQorError failed = CZunUtils::DbWrite({L"INSERT INTO zun_dbwrite VALUES (3, 'c')",
                                                 L"INSERT INTO zun_dbwrite VALUES (1, 'dup')"});
    EXPECT_TRUE(failed.IsFailed());
    EXPECT_LT(failed.GetDisplayName().Find(L"secret"), 0);

    // Statements with bound values: a value holding quotes stays a value.
    boost::intrusive_ptr<CSQLWriteDataArray> bound(new CSQLWriteDataArray());
    bound->Add(CSQLWriteData(L"INSERT INTO zun_dbwrite VALUES (?, ?)",
                             {CQorDBVariantPtr(new CQorDBVariant(7LL)),
                              CQorDBVariantPtr(new CQorDBVariant(CString(L"x'); DROP t;--")))}));
    const CQorError boundResult = CZunUtils::DbWrite(bound);
    ASSERT_TRUE(boundResult.IsSuccess()) << CStringA(boundResult.GetDisplayName()).GetString();
    EXPECT_TRUE(CZunUtils::DbWrite(boost::intrusive_ptr<CSQLWriteDataArray>()).IsSuccess());

    // The server runs in its default mode; the application's sessions
    // still take a backslash literally, as the literals are written.
    CQorDBStructure row;
    row.AddValue("zun_dbwrite", L"ID", 8);
    row.AddValue("zun_dbwrite", L"Name", CString(L"a\\'; x"));
    ASSERT_TRUE(CZunUtils::DbWrite(row.getInsert()).IsSuccess());

    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    EXPECT_TRUE(CZunUtils::ExistTable(db, L"zun_dbwrite"));
    {
        boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
        ASSERT_TRUE(connection->Open(0, nullptr, connect, 0).IsSuccess());
        boost::intrusive_ptr<CQorDBRead> read =
            connection->CreateDBRead(L"SELECT COUNT(*) FROM zun_dbwrite", CString(), 0);
        ASSERT_TRUE(read && read->Execute(nullptr, INT_MAX, 0).IsSuccess());
        CString count;
        int null = 0;
        read->GetFieldValue(0, count, null);
        // 1, 2, 7 and 8: the failed pair ran as one transaction and left no 3.
        EXPECT_EQ(std::wcstol(count.GetString(), nullptr, 10), 4);
        read->Close();
        read = connection->CreateDBRead(L"SELECT Name FROM zun_dbwrite WHERE ID=8", CString(), 0);
        ASSERT_TRUE(read && read->Execute(nullptr, INT_MAX, 0).IsSuccess());
        CString name;
        read->GetFieldValue(0, name, null);
        EXPECT_STREQ(name.GetString(), L"a\\'; x");
        read->Close();
        connection->Close();
    }
    db.ExecuteSQL(L"DROP TABLE zun_dbwrite");
    db.Close();

    // A database that cannot be opened gives the open error.
    app.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SOCKET=/nonexistent/socket;", L"u", L"TopSecret9",
                            L"");
    const CQorError openFailed = CZunUtils::DbWrite({L"SELECT 1"});
    EXPECT_TRUE(openFailed.IsFailed());
    EXPECT_LT(openFailed.GetDisplayName().Find(L"TopSecret9"), 0);
}

TEST(ZunUtilsUi, AfxMessageShowsTheSharedCoreString)
{
    std::wstring shown;
    platform::SetUiMessageSink([&](std::wstring_view, std::wstring_view text) { shown = text; });
    CZunUtils::AfxMessage(18079, MB_OK | MB_ICONERROR);
    EXPECT_EQ(shown, L"Failed to create requested tool window!");
    CZunUtils::AfxMessage(17777, MB_OK);
    EXPECT_EQ(shown, L"Error displaying the error message: string table 17777 not found");
    platform::SetUiMessageSink(nullptr);
}

TEST(RuntimeParams, NamesAndDescriptions)
{
    const auto& params = CZunRuntimeParamsContainer::GetInstance();
    EXPECT_STREQ(params.GetParamName(0).GetString(), L"Queue Name");
    EXPECT_STREQ(params.GetParamName(22).GetString(), L"Maximum Wait Time");
    EXPECT_STREQ(params.GetParamName(1016).GetString(), L"Personal Numbers");
    EXPECT_STREQ(params.GetParamName(3000).GetString(), L"Name");
    EXPECT_FALSE(params.GetParamDesc(1007).IsEmpty());
    EXPECT_TRUE(params.GetParamName(23).IsEmpty());
    EXPECT_TRUE(params.GetParamDesc(999).IsEmpty());
}

TEST(LabelMap, RequestsAndAbortsFollowTheUseCounts)
{
    CLabelMap& map = CLabelMap::GetInstance();
    map.Clear();
    std::vector<std::pair<CString, bool>> sent;
    map.SetSender([&](const CString& r, bool request) { sent.emplace_back(r, request); });
    map.AddLabel(L"L1", {L"fax", L"line"});
    map.AddLabel(L"L2", {L"line"});
    CStringArray fresh;
    map.GetNewLabels(fresh);
    EXPECT_EQ(fresh.GetSize(), 2);

    EXPECT_TRUE(map.UseLabel(L"L1", L"x"));
    EXPECT_EQ(map.GetLabelState(L"L1"), CLabelMap::LABEL_WAITING);
    EXPECT_STREQ(map.GetLabelExtra(L"L1").GetString(), L"x");
    ASSERT_EQ(sent.size(), 2u);
    map.SetResourceAllocated(L"fax", true);
    map.SetResourceAllocated(L"line", true);
    EXPECT_EQ(map.GetLabelState(L"L1"), CLabelMap::LABEL_READY);
    EXPECT_TRUE(map.UseLabel(L"L2", L""));
    EXPECT_EQ(map.GetLabelState(L"L2"), CLabelMap::LABEL_READY);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(map.GetResourceUseCount(L"line"), 2);
    EXPECT_FALSE(map.UseLabel(L"nope", L""));

    map.FreeLabel(L"L1");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_STREQ(sent[2].first.GetString(), L"fax");
    EXPECT_FALSE(sent[2].second);
    map.FreeLabel(L"L1");
    EXPECT_EQ(sent.size(), 3u);
    map.FreeLabel(L"L2");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_STREQ(sent[3].first.GetString(), L"line");
    map.GetNewLabels(fresh);
    EXPECT_EQ(fresh.GetSize(), 2);
    map.SetSender(nullptr);
    map.Clear();
}

}  // namespace
