// The system-settings store on the centre database: loading seeded rows and
// the fail-over servers, the exact statements of a save, saving and reading
// back, the audit row, and the fail-over server table.
#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/settings/zunsystemsettings.h"
#include "testsupport/centredatabase.h"

namespace {

CString Scalar(CQorDBConnection& db, const CString& sql)
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    CString value;
    if (read && read->Execute(nullptr, 0x7fffffff, 0).IsSuccess() && !read->IsEndOfData()) {
        int null = 0;
        read->GetFieldValue(0, value, null);
    }
    if (read)
        read->Close();
    return value;
}

bool RunSQL(CQorDBConnection& db, std::vector<std::wstring> statements)
{
    boost::intrusive_ptr<CQorDBWrite> write = db.CreateDBWrite(statements, CString(), 0);
    const bool ok = write && write->Execute(nullptr, 0x7fffffff, 0).IsSuccess();
    if (write)
        write->Close();
    return ok;
}

// Each test gets the settings and fail-over tables as the demonstration
// centre has them, and leaves them so.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MariaDB settings switch the process's SQL literals to the standard
        // form; other tests' servers expect the form they found.
        m_dialect = CUtils::GetSqlLiteralDialect();
        m_connect = qortest::CentreDatabaseConnectString();
        if (m_connect.IsEmpty())
            GTEST_SKIP() << "centre database not available: " << qortest::CentreDatabaseFailure();
        m_db.reset(new CQorDBConnection());
        ASSERT_TRUE(m_db->Open(0, nullptr, m_connect, 0).IsSuccess());
        ASSERT_TRUE(RunSQL(*m_db, {L"DROP TABLE IF EXISTS t_ss_keep", L"DROP TABLE IF EXISTS t_fo_keep",
                                L"CREATE TABLE t_ss_keep AS SELECT * FROM systemsettings2",
                                L"CREATE TABLE t_fo_keep AS SELECT * FROM tbl_FailOverServers"}));
        m_dbSettings.SetServerConnection(DB_TYPE_MARIADB, m_connect, L"root", L"", L"");
        m_store.Initialize(&m_dbSettings);
    }
    void TearDown() override
    {
        CUtils::SetSqlLiteralDialect(m_dialect);
        if (!m_db)
            return;
        RunSQL(*m_db, {L"DELETE FROM systemsettings2", L"INSERT INTO systemsettings2 SELECT * FROM t_ss_keep",
                    L"DELETE FROM tbl_FailOverServers", L"INSERT INTO tbl_FailOverServers SELECT * FROM t_fo_keep",
                    L"DROP TABLE t_ss_keep", L"DROP TABLE t_fo_keep"});
        m_db->Close();
    }

    CString m_connect;
    SqlLiteralDialect m_dialect = SqlLiteralDialect();
    boost::intrusive_ptr<CQorDBConnection> m_db;
    CZunDBSettingsImpl m_dbSettings;
    CZunSystemSettings m_store;
};

}  // namespace

TEST(SettingsStore, NotInitialisedAndTheExactSaveStatements)
{
    CZunSystemSettings store;
    EXPECT_FALSE(store.IsInitialized());
    EXPECT_EQ(store.LoadSystemSettings(0).GetCode(), static_cast<LONG>(0xA0C80205u));
    EXPECT_EQ(store.GetALLSystemSettings(), CSystemSettings());

    CSystemSettings older;
    CSystemSettings newer(older);
    CSQLWriteDataArray none;
    CString description;
    CZunSystemSettings::BuildSaveStatements(newer, &older, none, description);
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_TRUE(description.IsEmpty());

    newer.m_TelephonySettings.m_strFAXCallerID = L"O'Neil";
    newer.m_ServerSettings.m_dwMaxCachedSize = 2048 * 1024;
    newer.m_RTCSettings.m_arrPreferredSpeakers.Add(CString(L"Front"));
    CSQLWriteDataArray changed;
    CZunSystemSettings::BuildSaveStatements(newer, &older, changed, description);
    ASSERT_EQ(changed.GetSize(), 3);
    EXPECT_EQ(changed[0].GetSQL(), CString(L"{call SaveSystemSettings(16, 'FAXCallerID', N'', ?, N'O''Neil')}"));
    EXPECT_EQ(changed[1].GetSQL(), CString(L"{call SaveSystemSettings(19, 'MaxCacheSize', N'', ?, N'2048')}"));
    EXPECT_EQ(changed[2].GetSQL(), CString(L"{call SaveSystemSettings(45, 'RTCSettings', N'', ?, N'')}"));
    ASSERT_EQ(changed[2].GetInputParams().size(), 1u);
    EXPECT_EQ(description, changed[0].GetSQL() + L";" + changed[1].GetSQL() + L";" + changed[2].GetSQL() + L";");

    CSQLWriteDataArray all;
    description.Empty();
    CZunSystemSettings::BuildSaveStatements(newer, nullptr, all, description);
    EXPECT_EQ(all.GetSize(), 52);
    EXPECT_EQ(all[44].GetSQL(), CString(L"{call SaveSystemSettings(47, 'LogScriptActivation', N'', ?, N'')}"));
}

TEST_F(SettingsStoreTest, LoadsSeededRowsAndTheServers)
{
    ASSERT_TRUE(RunSQL(*m_db, {L"DELETE FROM systemsettings2", L"DELETE FROM tbl_FailOverServers",
                            L"INSERT INTO systemsettings2 (ParamID, ParamName, ParamValue, ParamValueB, ParamValueW) "
                            L"VALUES (6, 'KeepLogs', '', NULL, '45'), (16, 'FAXCallerID', 'x%20y', NULL, ''), "
                            L"(18, 'MaxFileSizeToCache', '', NULL, '20000'), (35, 'FailoverCluster', '', NULL, 'Blue'), "
                            L"(99, 'Unknown', '', NULL, '5')"}));
    CFailOverServerDesc server;
    server.SetID(2);
    server.SetName(CString(L"CC2"));
    server.SetServersCount(2);
    T_NetInterf nic;
    nic.InitFromIP(CString(L"10.9.0.2"), 11211, 1);
    server.GetMutableNetInterfaces().push_back(nic);
    ASSERT_TRUE(server.SaveToDB(m_connect));

    ASSERT_TRUE(m_store.LoadSystemSettings(1).IsSuccess());
    const CSystemSettings loaded = m_store.GetALLSystemSettings();
    EXPECT_EQ(loaded.m_ServerLogSettings.m_nKeepLogs, 45);
    EXPECT_EQ(loaded.m_TelephonySettings.m_strFAXCallerID, CString(L"x y"));
    EXPECT_EQ(loaded.m_ServerSettings.m_dwMaxFileSizeToCache, 14745600u);
    EXPECT_EQ(m_store.GetFailoverSettings().m_strFailoverCluster, CString(L"Blue"));
    ASSERT_EQ(loaded.m_FailoverSettings.m_arrServers.GetSize(), 1);
    EXPECT_EQ(loaded.m_FailoverSettings.m_arrServers[0].GetIPString(), CString(L"10.9.0.2:11211"));
    EXPECT_EQ(m_store.WfmGetServerGMTOffset() % 10, 0);

    // An empty table and no servers give the defaults.
    ASSERT_TRUE(RunSQL(*m_db, {L"DELETE FROM systemsettings2", L"DELETE FROM tbl_FailOverServers"}));
    CZunSystemSettings fresh;
    fresh.Initialize(&m_dbSettings);
    ASSERT_TRUE(fresh.LoadSystemSettings(0).IsSuccess());
    EXPECT_EQ(fresh.GetALLSystemSettings(), CSystemSettings());
}

TEST_F(SettingsStoreTest, AFailedServerListKeepsTheHeldRecord)
{
    ASSERT_TRUE(RunSQL(*m_db, {L"UPDATE systemsettings2 SET ParamValueW = '77' WHERE ParamID = 6",
                            L"ALTER TABLE tbl_FailOverServers RENAME TO tbl_fo_away"}));
    const CQorError result = m_store.LoadSystemSettings(0);
    RunSQL(*m_db, {L"ALTER TABLE tbl_fo_away RENAME TO tbl_FailOverServers"});
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(m_store.GetServerLogSettings().m_nKeepLogs, 360) << "the defaults stay held";
}

TEST_F(SettingsStoreTest, SavesChangesAuditsAndReadsBackUnchanged)
{
    ASSERT_TRUE(m_store.LoadSystemSettings(0).IsSuccess());
    const CSystemSettings original = m_store.GetALLSystemSettings();
    CSystemSettings edited(original);
    edited.m_TelephonySettings.m_strFAXCallerID = L"O'Brien \\ 1";
    edited.m_ServerLogSettings.m_nKeepLogs = 99;
    edited.m_VideoSettings.m_strStorage = L"/data/video";
    edited.m_DNCSettings.m_DBSettings.ParseFromString(CString(L"8;DRIVER={MariaDB};SERVER=dnc;dnc;p4ss;"));
    edited.m_FailoverSettings.m_arrExtraIPs.Add(CFailoverExtraIP{L"edge", L"10.1.1.1", 9000});
    const int auditsBefore = std::wcstol(Scalar(*m_db, L"SELECT COUNT(*) FROM SupervisorActions").GetString(), nullptr, 10);

    ASSERT_TRUE(m_store.ApplyEditedSettings(edited, original, {}, 0, CString(L"SUP'1")).IsSuccess());
    EXPECT_EQ(m_store.GetALLSystemSettings(), edited);
    EXPECT_EQ(Scalar(*m_db, L"SELECT ParamValueW FROM systemsettings2 WHERE ParamID = 16"), CString(L"O'Brien \\ 1"));
    EXPECT_EQ(Scalar(*m_db, L"SELECT COUNT(*) FROM systemsettings2 WHERE ParamValueW LIKE '%p4ss%'"), CString(L"0"));
    EXPECT_EQ(std::wcstol(Scalar(*m_db, L"SELECT COUNT(*) FROM SupervisorActions").GetString(), nullptr, 10),
              auditsBefore + 1);
    EXPECT_EQ(Scalar(*m_db, L"SELECT TableName FROM SupervisorActions WHERE SupervisorName = 'SUP''1'"),
              CString(L"SystemSettings"));

    CZunSystemSettings reread;
    reread.Initialize(&m_dbSettings);
    ASSERT_TRUE(reread.LoadSystemSettings(0).IsSuccess());
    EXPECT_EQ(reread.GetALLSystemSettings(), edited);

    // Nothing changed: nothing written, no audit row.
    ASSERT_TRUE(m_store.ApplyEditedSettings(edited, edited, {}, 0, CString(L"SUP'1")).IsSuccess());
    EXPECT_EQ(std::wcstol(Scalar(*m_db, L"SELECT COUNT(*) FROM SupervisorActions").GetString(), nullptr, 10),
              auditsBefore + 1);
}

TEST_F(SettingsStoreTest, FailoverServerRowsDeleteAndActivate)
{
    ASSERT_TRUE(RunSQL(*m_db, {L"DELETE FROM tbl_FailOverServers"}));
    for (WORD id : {3, 4}) {
        CFailOverServerDesc s;
        s.SetID(id);
        s.SetName(CString(L"node"));
        s.SetState(FAILOVER_STATE_BACKUP);
        ASSERT_TRUE(s.SaveToDB(m_connect));
    }
    CArray<CFailOverServerDesc, const CFailOverServerDesc&> servers;
    ASSERT_TRUE(CFailOverServerDesc::LoadAllFromDB(servers, m_connect));
    ASSERT_EQ(servers.GetSize(), 2);
    EXPECT_EQ(servers[1].GetID(), 4);
    EXPECT_EQ(servers[1].GetState(), FAILOVER_STATE_BACKUP);

    CArray<WORD, WORD> remove;
    remove.Add(3);
    CSystemSettings same = m_store.GetALLSystemSettings();
    ASSERT_TRUE(m_store.ApplyEditedSettings(same, same, remove, 4, CString(L"SUP1")).IsSuccess());
    ASSERT_TRUE(CFailOverServerDesc::LoadAllFromDB(servers, m_connect));
    ASSERT_EQ(servers.GetSize(), 1);
    EXPECT_EQ(Scalar(*m_db, L"SELECT CheckID FROM tbl_FailOverServers WHERE ServerID = 4"), CString(L"1"));
    EXPECT_EQ(Scalar(*m_db, L"SELECT COUNT(*) FROM SupervisorActions WHERE TableName = 'tbl_FailOverServers' "
                            L"AND SupervisorName = 'SUP1'"),
              CString(L"2"));

    ASSERT_TRUE(RunSQL(*m_db, {L"UPDATE tbl_FailOverServers SET Settings = x'07'"}));
    EXPECT_FALSE(CFailOverServerDesc::LoadAllFromDB(servers, m_connect));
    EXPECT_EQ(servers.GetSize(), 0);
}

TEST(SettingsStore, VideoStoragePlacesAndPaths)
{
    CZunSystemSettings store;
    CSystemSettings settings;
    settings.m_VideoSettings.m_strStorage = L" /data/video ; ;/mnt/v2;";
    store.SetSystemSettings(settings);
    CStringArray places;
    store.GetVideoStorage(places);
    ASSERT_EQ(places.GetSize(), 2);
    EXPECT_EQ(places[0], CString(L"/data/video"));
    EXPECT_EQ(places[1], CString(L"/mnt/v2"));
    CArray<std::shared_ptr<CQorPath>, const std::shared_ptr<CQorPath>&> paths;
    store.GetVideoStorage(paths);
    ASSERT_EQ(paths.GetSize(), 2);
    EXPECT_NE(paths[0]->Display().Find(L"video"), -1) << CStringA(paths[0]->Display()).GetString();
    EXPECT_NE(paths[1]->Display().Find(L"v2"), -1);
}
