// The JSON and row forms of the system settings and the fail-over group:
// the exact row updates, what each JSON key reads and refuses, the nested
// records that stay whole on a failed read, and the archive rows written on
// the centre database.
#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/ccserver.h"
#include "dbaccess/manager/dbconnection.h"
#include "entitiestest.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/serverlink/restclient.h"
#include "sharedcore/settings/systemsettingsserializator.h"
#include "sharedcore/settings/zunsystemsettings.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;

template <class T>
JSONVALUE ToJson(const T& record)
{
    JSONVALUE out;
    EXPECT_TRUE(_json_conversion_type<T>::JsonFromValue(out, record));
    return out;
}

template <class T>
bool FromJson(const char* text, T& record)
{
    return _json_conversion_type<T>::JsonToValue(Parse(text), record);
}

CFailOverServerDesc Server(WORD id, const wchar_t* name)
{
    CFailOverServerDesc s;
    s.SetID(id);
    s.SetName(name);
    return s;
}

}  // namespace

// ---- fail-over group ----------------------------------------------------------

TEST(FailoverForms, RowUpdatesOfTheChangedSettings)
{
    const CQorFailoverSerializator& s = CQorFailoverSerializator::GetSerializator();
    CSystemSettingsFailover stored;
    CSystemSettingsFailover edited(stored);
    EXPECT_TRUE(s.GetSqlUpdateFromDifferences(edited, stored).empty());
    edited.m_arrServers.Add(Server(1, L"one"));
    edited.m_arrExtraIPs.Add(CFailoverExtraIP());
    EXPECT_TRUE(s.GetSqlUpdateFromDifferences(edited, stored).empty()) << "servers and extra addresses have no rows";

    const struct {
        void (*change)(CSystemSettingsFailover&);
        const wchar_t* statement;
    } cases[] = {
        {[](CSystemSettingsFailover& f) { f.m_wMainServerID = 3; },
         L"update systemsettings2 set ParamValueW=3 where ParamName='Main Server ID'"},
        {[](CSystemSettingsFailover& f) { f.m_strFailoverCluster = L"O'Neil"; },
         L"update systemsettings2 set ParamValueW=N'O''Neil' where ParamName='FailoverCluster'"},
        {[](CSystemSettingsFailover& f) { f.m_nHeartBeatsBeforeSwitch = 7; },
         L"update systemsettings2 set ParamValueW=7 where ParamName='FailoverHeartBeatBeforeSwitch'"},
        {[](CSystemSettingsFailover& f) { f.m_nFailoverTimer = -5; },
         L"update systemsettings2 set ParamValueW=-5 where ParamName='FailoverTimer'"},
        {[](CSystemSettingsFailover& f) { f.m_bFailoverEnabled = 1; },
         L"update systemsettings2 set ParamValueW=1 where ParamName='FailoverEnabled'"},
        {[](CSystemSettingsFailover& f) { f.m_nFailoverTolerance = 20000; },
         L"update systemsettings2 set ParamValueW=20000 where ParamName='FailoverTolerance'"},
    };
    for (const auto& c : cases) {
        CSystemSettingsFailover changed(stored);
        c.change(changed);
        const std::vector<std::wstring> statements = s.GetSqlUpdateFromDifferences(changed, stored);
        ASSERT_EQ(statements.size(), 1u) << CStringA(c.statement).GetString();
        EXPECT_EQ(statements[0], c.statement);
    }
}

TEST(FailoverForms, JsonOfTheGroupAndItsServers)
{
    const JSONVALUE def = ToJson(CSystemSettingsFailover());
    EXPECT_EQ(def["FailoverEnabled"].GetInt(), 0);
    EXPECT_STREQ(def["FailoverCluster"].GetString(), "");
    EXPECT_EQ(def["FailoverTimer"].GetInt(), 3000);
    EXPECT_EQ(def["FailoverTolerance"].GetInt(), 60000);
    EXPECT_EQ(def["FailoverHBSwitch"].GetInt(), 5);
    EXPECT_EQ(def["MainServerID"].GetUint(), 0u);
    ASSERT_TRUE(def["Servers"].IsArray());
    EXPECT_EQ(def["Servers"].Size(), 0u);

    // A full group goes there and back.
    CSystemSettingsFailover group;
    group.m_strFailoverCluster = L"Nord";
    CFailOverServerDesc a = Server(4, L"Alpha");
    a.SetState(FAILOVER_STATE(2));
    a.SetLastUpdateTime(1700000000);
    a.SetUpdatePort(9000);
    a.SetWfmAdr(L"10.0.0.9");
    T_NetInterf nic;
    nic.InitFromIP(CString(L"10.0.0.4"), 11211, 1);
    a.GetMutableNetInterfaces().push_back(nic);
    a.m_VoIP.m_registrar.m_bUseRegistrar = 1;
    group.m_arrServers.Add(a);
    const JSONVALUE full = ToJson(group);
    const JSONVALUE& server = full["Servers"][0];
    EXPECT_EQ(server["LastUpdate"].GetInt64(), 1700000000);
    EXPECT_EQ(server["UpdateServer"]["UpdatePort"].GetUint(), 9000u);
    EXPECT_STREQ(server["WorkforceServer"]["WorkforceAddress"].GetString(), "10.0.0.9");
    EXPECT_STREQ(server["NetInterfaces"][0]["Data"]["IP"].GetString(), "10.0.0.4");
    EXPECT_TRUE(server.HasMember("VoIP"));
    CSystemSettingsFailover back;
    ASSERT_TRUE(_json_conversion_type<CSystemSettingsFailover>::JsonToValue(full, back));
    EXPECT_TRUE(back == group);
}

TEST(FailoverForms, JsonReadsAndRefusals)
{
    CSystemSettingsFailover f;
    ASSERT_TRUE(FromJson("{\"FailoverTimer\":4000}", f));
    EXPECT_EQ(f.m_nFailoverTimer, 4000);
    EXPECT_FALSE(FromJson("{\"FailoverTimer\":4500,\"Colour\":3}", f));
    EXPECT_EQ(f.m_nFailoverTimer, 4500) << "the known keys are still applied";
    f.m_strFailoverCluster = L"keep";
    ASSERT_TRUE(FromJson("{\"FailoverCluster\":null}", f));
    EXPECT_EQ(f.m_strFailoverCluster, CString(L"keep"));
    ASSERT_TRUE(FromJson("{\"MainServerID\":70000}", f));
    EXPECT_EQ(f.m_wMainServerID, 4464);
    EXPECT_FALSE(FromJson("{\"MainServerID\":-1}", f));
    EXPECT_EQ(f.m_wMainServerID, 4464);

    // A server list must be an array.
    f.m_arrServers.Add(Server(1, L"a"));
    for (const char* bad : {"{\"Servers\":3}", "{\"Servers\":\"x\"}", "{\"Servers\":{\"ID\":2}}"}) {
        EXPECT_FALSE(FromJson(bad, f)) << bad;
        ASSERT_EQ(f.m_arrServers.GetSize(), 1) << bad;
    }
    // Elements update the servers in place; new ones start from defaults.
    CSystemSettingsFailover three;
    three.m_arrServers.Add(Server(1, L"a"));
    three.m_arrServers.Add(Server(2, L"b"));
    three.m_arrServers.Add(Server(3, L"c"));
    ASSERT_TRUE(FromJson("{\"Servers\":[{\"Name\":\"A\"},{\"KeepAliveTimeout\":5}]}", three));
    ASSERT_EQ(three.m_arrServers.GetSize(), 2);
    EXPECT_EQ(three.m_arrServers[0].GetID(), 1);
    EXPECT_EQ(three.m_arrServers[0].GetName(), CString(L"A"));
    EXPECT_EQ(three.m_arrServers[1].GetName(), CString(L"b"));
    EXPECT_EQ(three.m_arrServers[1].m_nKeepAliveTimeout, 5);
    CSystemSettingsFailover one;
    one.m_arrServers.Add(Server(1, L"a"));
    ASSERT_TRUE(FromJson("{\"Servers\":[{},{\"ID\":9}]}", one));
    ASSERT_EQ(one.m_arrServers.GetSize(), 2);
    EXPECT_EQ(one.m_arrServers[1].GetUpdatePort(), 11212);
    EXPECT_EQ(one.m_arrServers[1].m_nKeepAliveInterval, 2000);
    // A failing element leaves the whole list as it was.
    EXPECT_FALSE(FromJson("{\"Servers\":[{\"Name\":\"Z\"},{\"LastUpdate\":2147483648}]}", one));
    ASSERT_EQ(one.m_arrServers.GetSize(), 2);
    EXPECT_EQ(one.m_arrServers[0].GetName(), CString(L"a"));

    // A server's interfaces are replaced by the array's.
    CFailOverServerDesc server = Server(5, L"s");
    T_NetInterf old;
    old.Data.IP = L"1.1.1.1";
    server.GetMutableNetInterfaces() = {old, old};
    ASSERT_TRUE(_json_conversion_type<CFailOverServerDesc>::JsonToValue(
        Parse("{\"NetInterfaces\":[{\"Active\":1}],\"Name\":7}"), server));
    ASSERT_EQ(server.GetNetInterfaces().size(), 1u);
    EXPECT_EQ(server.GetNetInterfaces()[0].Active, 1);
    EXPECT_EQ(server.GetNetInterfaces()[0].Data.Type, NET_INTERFACE_MULTICAST);
    EXPECT_EQ(server.GetNetInterfaces()[0].Data.TTL, 5);
    EXPECT_TRUE(server.GetNetInterfaces()[0].Data.IP.IsEmpty());
    EXPECT_EQ(server.GetName(), CString(L"7"));
    EXPECT_FALSE(_json_conversion_type<CFailOverServerDesc>::JsonToValue(Parse("{\"NetInterfaces\":5}"), server));
    EXPECT_EQ(server.GetNetInterfaces().size(), 1u);
    // An endpoint object is applied whole or not at all.
    EXPECT_FALSE(_json_conversion_type<CFailOverServerDesc>::JsonToValue(
        Parse("{\"UpdateServer\":{\"UpdatePort\":1,\"UpdateAddress\":[]}}"), server));
    EXPECT_EQ(server.GetUpdatePort(), 11212);
}

// ---- system settings -------------------------------------------------------------

TEST(SystemSettingsForms, JsonShapeOfTheRecord)
{
    const CSystemSettings def;
    const JSONVALUE all = ToJson(def);
    ASSERT_TRUE(all.IsObject());
    for (const char* key : {"General", "Server", "CallDistribution", "DoNotCall", "Telephony", "ServerLog", "Video",
                            "Workforce", "ActiveDirectory", "RTC", "Cluster"})
        EXPECT_TRUE(all.HasMember(key)) << key;
    EXPECT_EQ(all.MemberCount(), 11u);
    EXPECT_EQ(all["General"].MemberCount(), 8u);
    EXPECT_EQ(all["Server"].MemberCount(), 11u);
    EXPECT_EQ(all["ServerLog"].MemberCount(), 9u);
    EXPECT_EQ(all["Server"]["MaxCachedSize"].GetUint(), 52428800u);
    const JSONVALUE& wfm = all["Workforce"];
    EXPECT_EQ(wfm.MemberCount(), 7u);
    EXPECT_TRUE(wfm["WfmDbSettings"]["DbSettings"].HasMember("ConnectionString"));
    EXPECT_TRUE(wfm["WfmDbSettings"]["DbSettings"].HasMember("DbType"));
    EXPECT_TRUE(wfm["ClientParams"]["QueryArgs"].IsArray());
    EXPECT_TRUE(wfm["ExtRuntimeParams"].HasMember("DataCheckInterval"));

    // Equal records differ in nothing; a changed group writes only itself.
    JSONVALUE none;
    ASSERT_TRUE(CQorSystemSettingsSerializator::g_Serializator.JsonFromDifferences(def, &def, none));
    EXPECT_TRUE(none.IsNull());
    CSystemSettings changed(def);
    changed.m_TelephonySettings.m_bUseAGC = 1;
    JSONVALUE diff;
    ASSERT_TRUE(CQorSystemSettingsSerializator::g_Serializator.JsonFromDifferences(changed, &def, diff));
    ASSERT_EQ(diff.MemberCount(), 1u);
    ASSERT_EQ(diff["Telephony"].MemberCount(), 1u);
    EXPECT_EQ(diff["Telephony"]["UseAGC"].GetInt(), 1);

    // Whole round trip of a record with values everywhere.
    CSystemSettings full;
    full.m_GeneralSettings.m_bUseGMT = 1;
    full.m_ServerSettings.m_dwMaxCachedSize = 4000000000u;
    full.m_TelephonySettings.m_strFAXCallerID = L"+49 (0) Ü";
    full.m_VideoSettings.m_CaptureSettings.m_dSizeRatio = 0.25;
    full.m_RTCSettings.m_arrPreferredSpeakers.Add(L"Speaker A");
    full.m_WFMSettings.QueryParams.m_params.SetAt(L"k", L"v");
    full.m_WFMSettings.ExtStatusCheckInterval = 90;
    CLDAPProfile profile;
    profile.SetProfileName(L"corp");
    profile.SetLDAPPort(636);
    full.m_ADSettings.m_arrLDAPProfiles.Add(profile);
    full.m_FailoverSettings.m_strFailoverCluster = L"C";
    CSystemSettings back;
    ASSERT_TRUE(_json_conversion_type<CSystemSettings>::JsonToValue(ToJson(full), back));
    JSONVALUE still;
    ASSERT_TRUE(CQorSystemSettingsSerializator::g_Serializator.JsonFromDifferences(back, &full, still));
    EXPECT_TRUE(still.IsNull());
    EXPECT_EQ(back.m_ADSettings.m_arrLDAPProfiles[0].GetLDAPPort(), 636);
    EXPECT_EQ(back.m_WFMSettings.ExtStatusCheckInterval, 90);
}

TEST(SystemSettingsForms, AGroupIsReadWholeOrNotAtAll)
{
    CSystemSettings s;
    ASSERT_TRUE(FromJson("{\"General\":{\"UseGMT\":1}}", s));
    EXPECT_EQ(s.m_GeneralSettings.m_bUseGMT, 1);
    const CSystemSettingsGeneral before = s.m_GeneralSettings;

    const char* failing[] = {
        "{\"General\":{\"UseGMT\":0,\"Unknown\":1}}",
        "{\"General\":{\"UseGMT\":\"no\"}}",
        "{\"General\":5}",
        "{\"General\":{\"SaveChatHistory\":[1]}}",
    };
    for (const char* body : failing) {
        EXPECT_FALSE(FromJson(body, s)) << body;
        EXPECT_TRUE(s.m_GeneralSettings == before) << body;
    }
    // Other keys of the same body are still applied.
    EXPECT_FALSE(FromJson("{\"General\":{\"UseGMT\":\"x\"},\"Telephony\":{\"UseAGC\":1}}", s));
    EXPECT_EQ(s.m_TelephonySettings.m_bUseAGC, 1);
    ASSERT_TRUE(FromJson("{\"Telephony\":null}", s));
    EXPECT_EQ(s.m_TelephonySettings.m_bUseAGC, 1);
}

TEST(SystemSettingsForms, ValuesEachMemberTakesOrRefuses)
{
    CSystemSettings s;
    const struct {
        const char* body;
        bool ok;
    } reads[] = {
        {"{\"DoNotCall\":{\"FailAction\":7}}", true},
        {"{\"Server\":{\"MaxCachedSize\":-1}}", false},
        {"{\"Server\":{\"RecordBuffer\":2.9}}", true},
        {"{\"General\":{\"UseGMT\":true}}", true},
        {"{\"Telephony\":{\"FaxCallerID\":123}}", true},
        {"{\"Video\":{\"AgentPort\":8000}}", true},
        {"{\"Video\":{\"AgentPort\":-1}}", false},
        {"{\"Video\":{\"CaptureSettings\":{\"SizeRatio\":2,\"Format\":3}}}", true},
        {"{\"ActiveDirectory\":{\"UsesActiveDirectory\":2}}", true},
        {"{\"ActiveDirectory\":{\"UsesActiveDirectory\":\"yes\"}}", false},
        {"{\"Workforce\":{\"ExtDbSettings\":{\"UseOwnDbSettings\":0}}}", true},
        {"{\"DoNotCall\":{\"DbSettings\":{\"DbType\":6}}}", true},
    };
    for (const auto& r : reads)
        EXPECT_EQ(FromJson(r.body, s), r.ok) << r.body;
    EXPECT_EQ(s.m_DNCSettings.m_FailAction, 7) << "no range check in the JSON form";
    EXPECT_EQ(s.m_ServerSettings.m_dwMaxCachedSize, 52428800u);
    EXPECT_EQ(s.m_ServerSettings.m_nRecordBuffer, 2);
    EXPECT_EQ(s.m_GeneralSettings.m_bUseGMT, 1);
    EXPECT_EQ(s.m_TelephonySettings.m_strFAXCallerID, CString(L"123"));
    EXPECT_EQ(s.m_VideoSettings.m_nAgentPort, 8000u);
    EXPECT_EQ(s.m_VideoSettings.m_CaptureSettings.m_dSizeRatio, 2.0);
    EXPECT_EQ(s.m_VideoSettings.m_CaptureSettings.m_nImageFormat, 3);
    EXPECT_EQ(s.m_ADSettings.bUseDirectoryDomain, 1);
    EXPECT_EQ(ToJson(s.m_ADSettings)["UsesActiveDirectory"].GetInt(), 1);
    EXPECT_EQ(s.m_WFMSettings.ExtDbSettings.UseOwnDbSettings, 0);
    EXPECT_EQ(s.m_WFMSettings.WfmDbSettings.UseOwnDbSettings, 1) << "the other database group is untouched";
    EXPECT_EQ(s.m_DNCSettings.m_DBSettings.GetDBType(), DB_TYPE_ORACLE);

    // A database settings record never gives its user and password.
    CZunDBSettings db;
    db.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SERVER=h;DATABASE=d", L"sa", L"secret", L"");
    const JSONVALUE dbJson = ToJson(db);
    const std::string connection = dbJson["ConnectionString"].GetString();
    EXPECT_EQ(connection.find("secret"), std::string::npos);
    EXPECT_EQ(connection.find("sa"), std::string::npos);

    CSystemSettingsAD ad;
    ASSERT_TRUE(FromJson("{\"UsesActiveDirectory\":0.4}", ad));
    EXPECT_EQ(ad.bUseDirectoryDomain, 0);
    CLDAPProfile p;
    ASSERT_TRUE(FromJson("{\"Port\":70000}", p));
    EXPECT_EQ(p.GetLDAPPort(), 4464);
    EXPECT_FALSE(FromJson("{\"Port\":-1}", p));
    EXPECT_EQ(p.GetLDAPPort(), 4464);

    CUserAccount account;
    account.SetUser(L"u");
    ASSERT_TRUE(FromJson("{\"Domain\":\"corp\"}", account));
    EXPECT_EQ(account.GetDomain(), CString(L"corp"));
    EXPECT_EQ(account.GetUser(), CString(L"u"));
}

TEST(SystemSettingsForms, ListsAndTheQueryArgumentMap)
{
    CWorkforceClientParams params;
    params.m_params.SetAt(L"keep", L"1");
    ASSERT_TRUE(FromJson("{\"QueryArgs\":[{\"a\":\"1\"},{\"b\":2}]}", params));
    CString value;
    ASSERT_TRUE(params.m_params.Lookup(L"a", value));
    EXPECT_EQ(value, CString(L"1"));
    ASSERT_TRUE(params.m_params.Lookup(L"b", value));
    EXPECT_EQ(value, CString(L"2"));
    EXPECT_TRUE(params.m_params.Lookup(L"keep", value));
    for (const char* bad : {"{\"QueryArgs\":[{\"a\":\"1\",\"b\":\"2\"}]}", "{\"QueryArgs\":[\"a\"]}"})
        EXPECT_FALSE(FromJson(bad, params)) << bad;
    const INT_PTR before = params.m_params.GetCount();
    ASSERT_TRUE(FromJson("{\"QueryArgs\":[]}", params));
    EXPECT_EQ(params.m_params.GetCount(), before);
    CWorkforceClientParams two;
    two.m_params.SetAt(L"x", L"1");
    two.m_params.SetAt(L"y", L"2");
    const JSONVALUE map = ToJson(two);
    ASSERT_EQ(map["QueryArgs"].Size(), 2u);
    EXPECT_EQ(map["QueryArgs"][0].MemberCount(), 1u);

    CSystemSettingsRTC rtc;
    rtc.m_arrPreferredMicrophones.Add(L"mic");
    ASSERT_TRUE(FromJson("{\"PreferredSpeakers\":[\"x\",5,true]}", rtc));
    ASSERT_EQ(rtc.m_arrPreferredSpeakers.GetSize(), 3);
    EXPECT_EQ(rtc.m_arrPreferredSpeakers[1], CString(L"5"));
    EXPECT_EQ(rtc.m_arrPreferredSpeakers[2], CString(L"true"));
    EXPECT_FALSE(FromJson("{\"PreferredSpeakers\":[\"y\",null]}", rtc));
    EXPECT_EQ(rtc.m_arrPreferredSpeakers.GetSize(), 3) << "a failed read keeps the list";
    ASSERT_TRUE(FromJson("{\"PreferredSpeakers\":[]}", rtc));
    EXPECT_EQ(rtc.m_arrPreferredSpeakers.GetSize(), 0);
    EXPECT_EQ(rtc.m_arrPreferredMicrophones.GetSize(), 1);

    CSystemSettingsAD ad;
    CLDAPProfile one;
    one.SetProfileName(L"one");
    ad.m_arrLDAPProfiles.Add(one);
    ad.m_arrLDAPProfiles.Add(one);
    ASSERT_TRUE(FromJson("{\"Profiles\":[{\"Name\":\"a\"},{\"Name\":\"b\"},{\"Server\":\"s\",\"AuthType\":2}]}", ad));
    ASSERT_EQ(ad.m_arrLDAPProfiles.GetSize(), 3);
    EXPECT_EQ(ad.m_arrLDAPProfiles[2].GetLDAPServer(), CString(L"s"));
    EXPECT_EQ(ad.m_arrLDAPProfiles[2].GetAuthType(), 2);
    // An edited profile is written even when the count did not change.
    CSystemSettingsAD edited(ad);
    edited.m_arrLDAPProfiles[1].SetLDAPServer(L"new");
    JSONVALUE diff;
    ASSERT_TRUE(CQorSystemSettingsADSerializator::g_Serializator.JsonFromDifferences(edited, &ad, diff));
    ASSERT_TRUE(diff.HasMember("Profiles"));
    EXPECT_EQ(diff["Profiles"].Size(), 3u);
    JSONVALUE same;
    ASSERT_TRUE(CQorSystemSettingsADSerializator::g_Serializator.JsonFromDifferences(ad, &ad, same));
    EXPECT_TRUE(same.IsNull());
}

TEST(SystemSettingsForms, RowUpdatesOfTheRowStoredGroups)
{
    const CQorSystemSettingsSerializator& s = CQorSystemSettingsSerializator::g_Serializator;
    const CSystemSettings older;
    EXPECT_TRUE(s.GetSqlUpdateFromDifferences(older, older).empty());

    CSystemSettings newer(older);
    newer.m_TelephonySettings.m_strFAXCallerID = L"O'Fax";
    newer.m_GeneralSettings.m_bUseGMT = 1;
    newer.m_ServerSettings.m_bMinToTray = 1;
    newer.m_VideoSettings.m_nAgentPort = 1;
    std::vector<std::wstring> statements = s.GetSqlUpdateFromDifferences(newer, older);
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0], L"update systemsettings2 set ParamValueW=1 where ParamName='UseGMT'");
    EXPECT_EQ(statements[1], L"update systemsettings2 set ParamValueW=N'O''Fax' where ParamName='FAXCallerID'");

    // JSON keys and row names differ for these.
    const struct {
        void (*change)(CSystemSettings&);
        const wchar_t* row;
    } cases[] = {
        {[](CSystemSettings& r) { r.m_ServerSettings.m_dwMaxCachedSize = 1; }, L"MaxCacheSize"},
        {[](CSystemSettings& r) { r.m_ServerLogSettings.m_bAsyncLogs = 0; }, L"Async Logs"},
        {[](CSystemSettings& r) { r.m_GeneralSettings.m_nDefaultRecType = RECORDING_TYPE(1); }, L"DefaultRecConvType"},
        {[](CSystemSettings& r) { r.m_ServerSettings.m_nQueueDistribPriorityMax = 99; }, L"SS_QueueDitribPriorityMax"},
        {[](CSystemSettings& r) { r.m_CallDistributionSettings.m_nMinAgAvailable = 9; }, L"MinAgAvailable"},
        {[](CSystemSettings& r) { r.m_DNCSettings.m_EngineType = CSystemSettingsDNC::engine2; }, L"DNCLocation"},
        {[](CSystemSettings& r) { r.m_ServerLogSettings.m_bLogACD_DEBUG_Info = 1; }, L"LogACD_DebugInfo"},
        {[](CSystemSettings& r) { r.m_TelephonySettings.m_bUseDestinationNumberAsCallerIDForAgentCalls = 1; },
         L"UseDestinationNumberAsCallerIDForAgentCalls"},
    };
    for (const auto& c : cases) {
        CSystemSettings changed(older);
        c.change(changed);
        statements = s.GetSqlUpdateFromDifferences(changed, older);
        ASSERT_EQ(statements.size(), 1u) << CStringA(c.row).GetString();
        EXPECT_NE(statements[0].find(std::wstring(L"where ParamName='") + c.row + L"'"), std::wstring::npos)
            << CStringA(statements[0].c_str()).GetString();
    }
    // Rows held in larger units than the record get the row's unit.
    CSystemSettings units(older);
    units.m_ServerSettings.m_dwMaxCachedSize = 2048 * 1024;
    units.m_ServerSettings.m_dwForceGarbageCheckInterval = 120000;
    units.m_ServerSettings.m_nPredictiveVolumeMax = 7000;
    statements = s.GetSqlUpdateFromDifferences(units, older);
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0], L"update systemsettings2 set ParamValueW=2048 where ParamName='MaxCacheSize'");
    EXPECT_EQ(statements[1], L"update systemsettings2 set ParamValueW=2 where ParamName='RunGarbageCollectorInterval'");
    EXPECT_EQ(statements[2], L"update systemsettings2 set ParamValueW=7 where ParamName='PredictiveVolumeMax'");

    // The DNC database settings have no row of their own.
    CSystemSettings dnc(older);
    dnc.m_DNCSettings.m_DBSettings.SetDbType(DB_TYPE_ORACLE);
    EXPECT_TRUE(s.GetSqlUpdateFromDifferences(dnc, older).empty());

    // A structure without the table gives nothing; three pairs three updates.
    CQorDBStructure other;
    other.AddValue("agents", L"Name", CString(L"x"));
    EXPECT_TRUE(SystemSettingsRowUpdates(other).empty());
    other.AddValue("systemsettings2", L"A", 1);
    other.AddSqlValue("systemsettings2", L"B", L"'raw'");
    other.AddValue("systemsettings2", L"C", 3);
    const auto three = SystemSettingsRowUpdates(other);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1], L"update systemsettings2 set ParamValueW='raw' where ParamName='B'");
}

namespace {

class CentreApp : public CQorAppCommon
{
public:
    CentreApp() : CQorAppCommon(L"SettingsFormsTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};

boost::intrusive_ptr<CSmartBuffer> BlobOf(CQorDBConnection& db, const wchar_t* name, CString& wide)
{
    CString sql;
    sql.Format(L"SELECT ParamValueB, ParamValueW FROM systemsettings2 WHERE ParamName = '%s'", name);
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    boost::intrusive_ptr<CSmartBuffer> blob;
    if (read && read->Execute(nullptr, 0x7fffffff, 0).IsSuccess() && !read->IsEndOfData()) {
        int null = 0;
        read->GetFieldValue(0, blob, null);
        if (null)
            blob.reset();
        read->GetFieldValue(1, wide, null);
    }
    if (read)
        read->Close();
    return blob;
}

}  // namespace

TEST(SystemSettingsForms, SaveDifsWritesRowsArchivesAndFailoverRows)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CentreApp app;
    app.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    auto run = [&](const std::vector<std::wstring>& statements) { return qortest::RunSql(*db, statements).IsSuccess(); };
    ASSERT_TRUE(run({L"DROP TABLE IF EXISTS t_ssf_keep", L"CREATE TABLE t_ssf_keep AS SELECT * FROM systemsettings2"}));

    const CQorSystemSettingsSerializator& s = CQorSystemSettingsSerializator::g_Serializator;
    const CSystemSettings older;
    CString wide;
    EXPECT_TRUE(s.SaveDifs(older, older));
    EXPECT_FALSE(BlobOf(*db, L"VideoSettings", wide)) << "equal records write no archive";

    CSystemSettings newer(older);
    newer.m_VideoSettings.m_nAgentPort = 4242;
    newer.m_RTCSettings.m_arrPreferredSpeakers.Add(L"spk");
    newer.m_GeneralSettings.m_bSaveChatHistory = 0;
    newer.m_FailoverSettings.m_nFailoverTimer = 7000;
    EXPECT_TRUE(s.SaveDifs(newer, older));
    const auto video = BlobOf(*db, L"VideoSettings", wide);
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->Compare(*newer.m_VideoSettings.Save()));
    const auto rtc = BlobOf(*db, L"RTCSettings", wide);
    ASSERT_TRUE(rtc);
    CSystemSettingsRTC rtcBack;
    ASSERT_TRUE(rtcBack.Load(rtc.get()));
    EXPECT_TRUE(rtcBack == newer.m_RTCSettings);
    EXPECT_FALSE(BlobOf(*db, L"ADSettings", wide)) << "an unchanged group is not written";
    BlobOf(*db, L"SaveChatHistory", wide);
    EXPECT_EQ(wide, CString(L"0"));
    BlobOf(*db, L"FailoverTimer", wide);
    EXPECT_EQ(wide, CString(L"7000"));

    // What the rows hold reads back through the store unchanged.
    CSystemSettings sized(newer);
    sized.m_ServerSettings.m_dwMaxCachedSize = 4096 * 1024;
    sized.m_ServerSettings.m_nPredictiveVolumeMax = 9000;
    EXPECT_TRUE(s.SaveDifs(sized, newer));
    CZunDBSettingsImpl dbSettings;
    dbSettings.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
    CZunSystemSettings store;
    store.Initialize(&dbSettings);
    ASSERT_TRUE(store.LoadSystemSettings(0).IsSuccess());
    EXPECT_EQ(store.GetServerSettings().m_dwMaxCachedSize, 4096u * 1024u);
    EXPECT_EQ(store.GetServerSettings().m_nPredictiveVolumeMax, 9000);
    EXPECT_EQ(store.GetGeneralSettings().m_bSaveChatHistory, 0);

    // A write that fails makes the result false; the others are still made.
    app.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SERVER=127.0.0.1;PORT=1;DATABASE=none", L"root",
                            L"", L"");
    EXPECT_FALSE(s.SaveDifs(older, newer));

    EXPECT_TRUE(run({L"DELETE FROM systemsettings2", L"INSERT INTO systemsettings2 SELECT * FROM t_ssf_keep",
                     L"DROP TABLE t_ssf_keep"}));
    db->Close();
}

TEST(FailoverForms, TheDoubleServesTheGroupAsTheProgramReadsIt)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", std::string(CStringA(connect).GetString())}, failure)) << failure;
    CString endpoint;
    endpoint.Format(L"127.0.0.1:%d", server.Port());
    const qorRestFullShare::CRestAppData app(endpoint, false, CString(), CString(), "c3VwOnJlc3Q=");
    auto response = qorRestFullShare::RestFullRequest(
                        qorRestFullShare::CRestRequestData("GET", CString(L"v1/failovers"), {}, {}), app)
                        .get();
    ASSERT_EQ(response->GetHttpCode(), 200);
    CSystemSettingsFailover group;
    ASSERT_TRUE(_json_conversion_type<CSystemSettingsFailover>::JsonToValue(response->GetBody(), group));
    EXPECT_EQ(group.m_strFailoverCluster, CString(L"DEMO"));
    EXPECT_EQ(group.m_nFailoverTimer, 1000);
    EXPECT_EQ(group.m_nFailoverTolerance, 20000);
    EXPECT_EQ(group.m_wMainServerID, 1);
    ASSERT_EQ(group.m_arrServers.GetSize(), 1);
    EXPECT_EQ(group.m_arrServers[0].GetName(), CString(L"DEMO-CC1"));
}
