// The system-settings records: one row at a time (load clamps and save
// forms), the groups stored whole, the fail-over group's texts, timing and
// cluster description.
#include <gtest/gtest.h>

#include "baselib/buffers/archivebuff.h"
#include "baselib/sysinfo/separators.h"
#include "sharedcore/settings/systemsettings.h"
#include "sharedcore/settings/zunsystemsettings.h"

namespace {

CSystemSettings LoadRows(std::initializer_list<std::pair<int, const wchar_t*>> rows)
{
    CSystemSettings s;
    for (auto [id, text] : rows)
        s.LoadValueByID(id, CString(), nullptr, CString(text), 10);
    return s;
}

CFailOverServerDesc Server(WORD id, std::initializer_list<std::pair<const wchar_t*, int>> interfaces)
{
    CFailOverServerDesc server;
    server.SetID(id);
    server.SetName(CString(L"CC") + CString(std::to_wstring(id).c_str()));
    server.SetLastUpdateTime(1000);
    for (auto [ip, active] : interfaces) {
        T_NetInterf item;
        item.InitFromIP(CString(ip), 11211, active);
        server.GetMutableNetInterfaces().push_back(item);
    }
    return server;
}

}  // namespace

TEST(SystemSettingsRecords, RowLoadClampsAndConversions)
{
    EXPECT_EQ(CSystemSettings(), CSystemSettings());

    struct Case {
        int id;
        const wchar_t* text;
        DWORD CSystemSettingsServer::*field;
        DWORD expected;
    };
    const Case server[] = {
        {18, L"20000", &CSystemSettingsServer::m_dwMaxFileSizeToCache, 14745600},
        {18, L"-1", &CSystemSettingsServer::m_dwMaxFileSizeToCache, 14745600},
        {18, L"100", &CSystemSettingsServer::m_dwMaxFileSizeToCache, 102400},
        {19, L"7", &CSystemSettingsServer::m_dwMaxCachedSize, 7168},
        {20, L"999", &CSystemSettingsServer::m_dwMaxSizeToTryKeepInCache, 81920},
        {21, L"30", &CSystemSettingsServer::m_dwIntervalToCheckFileModified, 30000},
        {22, L"60", &CSystemSettingsServer::m_dwForceGarbageCheckInterval, 900000},
        {31, L"512", &CSystemSettingsServer::m_dwMinRecConvFreeSpace, 1073741824u},
        {31, L"2048", &CSystemSettingsServer::m_dwMinRecConvFreeSpace, 2147483648u},
    };
    for (const Case& c : server)
        EXPECT_EQ(LoadRows({{c.id, c.text}}).m_ServerSettings.*c.field, c.expected) << c.id << " " << c.text;

    EXPECT_EQ(LoadRows({{37, L"0"}}).m_ServerSettings.m_nPredictiveVolumeMax, 1000);
    EXPECT_EQ(LoadRows({{37, L"5000"}}).m_ServerSettings.m_nPredictiveVolumeMax, 999000);
    EXPECT_EQ(LoadRows({{38, L"1"}, {44, L"0"}}).m_GeneralSettings.m_nDefaultRecFormat, 1);
    EXPECT_EQ(LoadRows({{38, L"0"}, {44, L"0"}}).m_GeneralSettings.m_nDefaultRecFormat, 0);
    EXPECT_EQ(LoadRows({{44, L"9"}}).m_GeneralSettings.m_nDefaultRecFormat, 4);
    EXPECT_EQ(LoadRows({{7, L"70000"}}).m_CallDistributionSettings.m_nMinAgAvailable, 60000);
    for (const wchar_t* bad : {L"3", L"-1"}) {
        CSystemSettings s = LoadRows({{27, L"1"}});
        s.LoadValueByID(27, CString(), nullptr, CString(bad), 10);
        EXPECT_EQ(s.m_DNCSettings.m_EngineType, 1) << bad;
    }
    EXPECT_EQ(LoadRows({{29, L"2"}}).m_DNCSettings.m_FailAction, 0);
    EXPECT_EQ(LoadRows({{36, L""}}).m_FailoverSettings.m_nFailoverTimer, 1000);
    EXPECT_EQ(LoadRows({{36, L"99999"}}).m_FailoverSettings.m_nFailoverTimer, 10000);
    EXPECT_EQ(LoadRows({{54, L""}}).m_FailoverSettings.m_nFailoverTolerance, 20000);
    EXPECT_EQ(LoadRows({{55, L"50"}}).m_FailoverSettings.m_nHeartBeatsBeforeSwitch, 20);
    EXPECT_EQ(LoadRows({{43, L""}}).m_ServerSettings.m_nQueueDistribPriorityMax, 10u);
    EXPECT_EQ(LoadRows({{51, L"65537"}}).m_FailoverSettings.m_wMainServerID, 1);
    const CString cluster = LoadRows({{35, L""}}).m_FailoverSettings.m_strFailoverCluster;
    EXPECT_EQ(cluster.Left(4), CString(L"ZUN_"));
    EXPECT_LE(std::wcstol(cluster.Mid(4).GetString(), nullptr, 10), 65535);

    // An empty number keeps the field; a narrow value is read when the wide
    // one is empty (percent-decoded for a narrow column).
    EXPECT_EQ(LoadRows({{6, L""}}).m_ServerLogSettings.m_nKeepLogs, 360);
    CSystemSettings narrow;
    narrow.LoadValueByID(16, CString(L"a%20b"), nullptr, CString(), 10);
    EXPECT_EQ(narrow.m_TelephonySettings.m_strFAXCallerID, CString(L"a b"));
    narrow.LoadValueByID(16, CString(L"a%20b"), nullptr, CString(), 11);
    EXPECT_EQ(narrow.m_TelephonySettings.m_strFAXCallerID, CString(L"a%20b"));

    CSystemSettings ignored;
    for (int id : {12, 13, 14, 30, 47, 48, 56, 59, 0, -3})
        EXPECT_FALSE(ignored.LoadValueByID(id, CString(), nullptr, CString(L"1"), 10)) << id;
    EXPECT_EQ(ignored, CSystemSettings());

    struct Rec {
        int type, format, wantType, wantFormat;
    };
    for (const Rec& r : {Rec{1, 0, 1, 1}, Rec{7, -3, 1, 1}, Rec{0, 0, 0, 0}, Rec{-1, 9, 0, 4}}) {
        const CRecordingFileType t(static_cast<RECORDING_TYPE>(r.type), static_cast<RECORDING_FORMAT>(r.format));
        EXPECT_EQ(t.GetRecType(), r.wantType);
        EXPECT_EQ(t.GetRecFormat(), r.wantFormat);
    }
}

TEST(SystemSettingsRecords, EveryRowSavesWhatLoadsBack)
{
    CSystemSettings source = LoadRows({{1, L"1"},   {2, L"1"},     {3, L"0"},    {4, L"0"},   {5, L"1"},
                                       {6, L"12"},  {7, L"500"},   {8, L"2"},    {9, L"1"},   {10, L"1"},
                                       {11, L"1"},  {15, L"99"},   {16, L"+44 1"}, {17, L"1"}, {18, L"100"},
                                       {19, L"300"}, {20, L"50"},  {21, L"5"},   {22, L"3"},  {23, L"1"},
                                       {24, L"1"},  {25, L"7"},    {26, L"11"},  {27, L"2"},  {29, L"1"},
                                       {31, L"4096"}, {32, L"1"},  {34, L"1"},   {35, L"Main's"}, {36, L"4000"},
                                       {37, L"30"}, {38, L"1"},    {39, L"1"},   {40, L"1"},  {41, L"1"},
                                       {42, L"2"},  {43, L"50"},   {44, L"2"},   {51, L"3"},  {52, L"0"},
                                       {54, L"90000"}, {55, L"7"}, {57, L"1"},   {58, L"1"}});
    source.m_DNCSettings.m_DBSettings.ParseFromString(CString(L"8;DRIVER={MariaDB};SERVER=dnc;dnc;secret;"));
    source.m_VideoSettings.m_strStorage = L"/rec/a;/rec/b";
    source.m_RTCSettings.m_arrPreferredSpeakers.Add(CString(L"Speaker ¦ 1"));
    source.m_ADSettings.m_nPeriodSeconds = 120;
    source.m_WFMSettings.QueryTimeout = 77;
    // A read workforce group carries the default server query parameters.
    source.m_WFMSettings.Load(source.m_WFMSettings.Save().get());
    source.m_FailoverSettings.m_arrExtraIPs.Add(CFailoverExtraIP{L"edge", L"10.1.1.1", 9000});
    ASSERT_NE(source, CSystemSettings());

    int count = 0;
    const TSystemSettingName* names = GetSystemSettingNames(count);
    ASSERT_EQ(count, 52);
    CSystemSettings back;
    for (int i = 0; i < count; ++i) {
        boost::intrusive_ptr<CSmartBuffer> binary;
        CString text;
        ASSERT_TRUE(source.SaveValueByID(names[i].m_nID, binary, text)) << names[i].m_nID;
        if (names[i].m_nID == 47) {
            EXPECT_TRUE(text.IsEmpty() && !binary);
        }
        back.LoadValueByID(names[i].m_nID, CString(), binary, text, 11);
    }
    EXPECT_EQ(back.m_DNCSettings, source.m_DNCSettings);
    EXPECT_EQ(back.m_WFMSettings, source.m_WFMSettings);
    EXPECT_EQ(back, source);

    boost::intrusive_ptr<CSmartBuffer> binary;
    CString text;
    source.SaveValueByID(28, binary, text);
    EXPECT_EQ(text.Find(L"secret"), -1) << "the do-not-call database settings are stored encrypted";
    EXPECT_FALSE(source.SaveValueByID(12, binary, text));
}

TEST(SystemSettingsGroups, FailoverTextsTimingAndCluster)
{
    CSystemSettingsFailover f;
    EXPECT_TRUE(f.LoadExtraIP(f.SaveExtraIP()));
    EXPECT_EQ(f.m_arrExtraIPs.GetSize(), 0);
    EXPECT_TRUE(f.LoadExtraIP(CString()));
    const CString odd = L"x" + GetSeparator1W() + L"y" + GetSeparator2W() + L"z" + GetSeparator3W();
    f.m_arrExtraIPs.Add(CFailoverExtraIP{odd, L"10.0.0.9", 11211});
    f.m_arrExtraIPs.Add(CFailoverExtraIP{L"b", L"", 1});
    CSystemSettingsFailover back;
    ASSERT_TRUE(back.LoadExtraIP(f.SaveExtraIP()));
    ASSERT_EQ(back.m_arrExtraIPs.GetSize(), 2);
    EXPECT_EQ(back.m_arrExtraIPs[0].m_strDescription, odd);
    EXPECT_EQ(back.m_arrExtraIPs[0].m_wPort, 11211);
    EXPECT_EQ(back, f);
    CString v2 = f.SaveExtraIP();
    v2.SetAt(0, L'2');
    EXPECT_FALSE(back.LoadExtraIP(v2));
    EXPECT_EQ(back.m_arrExtraIPs.GetSize(), 0);

    struct Times {
        int timer, tolerance, beats, wantTimer, wantTolerance;
    };
    const Times times[] = {{3000, 60000, 5, 3000, 60000}, {10000, 30000, 5, 2000, 30000},
                           {9000, 25000, 20, 1000, 40000}, {3000, 20000, 5, 1000, 25000},
                           {3000, 10000, 0, 3000, 10000}};
    for (const Times& t : times) {
        CSystemSettingsFailover v;
        v.m_nFailoverTimer = t.timer;
        v.m_nFailoverTolerance = t.tolerance;
        v.m_nHeartBeatsBeforeSwitch = t.beats;
        v.ValidateTimes();
        EXPECT_EQ(v.m_nFailoverTimer, t.wantTimer) << t.timer << "/" << t.tolerance;
        EXPECT_EQ(v.m_nFailoverTolerance, t.wantTolerance) << t.timer << "/" << t.tolerance;
    }

    CSystemSettingsFailover main;
    main.m_wMainServerID = 7;
    main.m_arrServers.Add(Server(3, {}));
    main.m_arrServers.Add(Server(4, {}));
    CZunSystemSettings::Validate(main);
    EXPECT_EQ(main.m_wMainServerID, 0);
    main.m_arrServers.RemoveAt(1);
    CZunSystemSettings::Validate(main);
    EXPECT_EQ(main.m_wMainServerID, 3);

    // Order does not matter; the cluster name's case does.
    CSystemSettingsFailover a, b;
    a.m_arrServers.Add(Server(1, {{L"10.0.0.1", 1}}));
    a.m_arrServers.Add(Server(2, {{L"10.0.0.2", 1}}));
    b.m_arrServers.Add(Server(2, {{L"10.0.0.2", 1}}));
    b.m_arrServers.Add(Server(1, {{L"10.0.0.1", 1}}));
    EXPECT_EQ(a, b);
    b.m_strFailoverCluster = L"X";
    a.m_strFailoverCluster = L"x";
    EXPECT_NE(a, b);

    CSystemSettingsFailover cluster;
    cluster.m_strFailoverCluster = L"Blue";
    cluster.m_bFailoverEnabled = 1;
    cluster.m_arrServers.Add(Server(1, {{L"10.0.0.1", 1}, {L"10.0.0.2", 0}, {L"10.0.0.3", 1}}));
    cluster.m_arrExtraIPs.Add(CFailoverExtraIP{L"edge", L"192.168.9.9", 12000});
    const T_ZunServer desc = cluster.ConstructClusterDescription();
    EXPECT_EQ(desc.m_desc.m_name, CString(L"Blue"));
    EXPECT_EQ(desc.m_cluster, CString(L"Blue"));
    EXPECT_EQ(desc.m_failoverState, 1);
    ASSERT_EQ(desc.m_desc.m_interfaces.size(), 3u);
    EXPECT_EQ(desc.m_desc.m_interfaces[0].Data.IP, CString(L"10.0.0.3"));
    EXPECT_EQ(desc.m_desc.m_interfaces[1].Data.IP, CString(L"10.0.0.1"));
    EXPECT_EQ(desc.m_desc.m_interfaces[2].Data.Port, 12000);
    EXPECT_EQ(desc.m_desc.m_interfaces[2].Data.TTL, 5);
    EXPECT_EQ(cluster.m_arrServers[0].GetIPString(), CString(L"10.0.0.1:11211;10.0.0.3:11211"));

    CSystemSettingsFailover later(cluster);
    later.m_arrServers[0].SetLastUpdateTime(5000);
    cluster.CopyRealTimeData(later);
    EXPECT_EQ(cluster.m_arrServers[0].GetLastUpdateTime(), 5000);
}

TEST(SystemSettingsGroups, ServerDescriptionEqualityAndSettingsColumn)
{
    CFailOverServerDesc a = Server(5, {{L"10.0.0.1", 1}, {L"10.0.0.2", 0}});
    CFailOverServerDesc b = a;
    b.SetName(a.GetName().MakeLower());
    b.SetUpdateAdr(CString(L"HOST"));
    a.SetUpdateAdr(CString(L"host"));
    EXPECT_EQ(a, b);
    std::swap(b.GetMutableNetInterfaces()[0], b.GetMutableNetInterfaces()[1]);
    EXPECT_EQ(a, b);
    b.GetMutableNetInterfaces()[0].Data.IP = L"10.0.0.2X";
    EXPECT_NE(a, b);

    a.SetState(FAILOVER_STATE_BACKUP);
    a.SetWfmPort(4000);
    a.m_nKeepAliveTimeout = 12345;
    a.m_VoIP.m_registrar.m_bUseRegistrar = 1;
    a.m_VoIP.m_registrar.m_nExpireInterval = 900;
    const boost::intrusive_ptr<CSmartBuffer> column = a.SaveSettings();
    ASSERT_TRUE(column);
    CFailOverServerDesc read = Server(5, {});
    read.SetName(a.GetName());
    ASSERT_TRUE(read.LoadSettings(column.get()));
    EXPECT_EQ(read, a);
    EXPECT_EQ(read.GetWfmParams().m_address.GetPort(), 4000);
    EXPECT_EQ(read.GetDisplayStatusString(), CString(L"Backup"));
    EXPECT_EQ(read.m_VoIP.m_registrar.m_nExpireInterval, 900) << "the server's VoIP settings are stored with it";
}

TEST(SystemSettingsGroups, WholeGroupArchives)
{
    // Directory group: too many accounts, period clamps.
    for (auto [count, period, wantPeriod, ok] :
         {std::tuple<DWORD, DWORD, DWORD, bool>{1001, 3600, 3600, false}, {0, 5, 60, true}, {0, 100000, 28800, true}}) {
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(64));
        {
            CArchiveBuff ar(buffer, CArchive::store);
            ar << static_cast<BYTE>(0) << static_cast<DWORD>(1) << period << count << static_cast<DWORD>(0);
            ar.Close();
        }
        CSystemSettingsAD ad;
        ad.m_arrUserAccounts.Add(CUserAccount());
        EXPECT_EQ(ad.Load(buffer.get()) != FALSE, ok) << count;
        EXPECT_EQ(ad.m_arrUserAccounts.GetSize(), 0);
        if (ok) {
            EXPECT_EQ(ad.m_nPeriodSeconds, wantPeriod);
        }
    }
    CSystemSettingsAD ad;
    ad.SetUsesActiveDirectory(true);
    ad.m_arrStrings.Add(CString(L"x"));
    CSystemSettingsAD adBack;
    ASSERT_TRUE(adBack.Load(ad.Save().get()));
    EXPECT_EQ(adBack, ad);
    EXPECT_TRUE(adBack.Load(nullptr));
    EXPECT_EQ(adBack, ad) << "no buffer leaves the directory group as it is";

    // Video: another version word changes nothing; no buffer resets.
    CSystemSettingsVideo video;
    video.m_strStorage = L"/v";
    video.m_CaptureSettings.m_nCaptureInterval = 250;
    CSystemSettingsVideo videoBack;
    ASSERT_TRUE(videoBack.Load(video.Save().get()));
    EXPECT_EQ(videoBack, video);
    boost::intrusive_ptr<CSmartBuffer> v2(new CSmartBuffer(64));
    {
        CArchiveBuff ar(v2, CArchive::store);
        ar << static_cast<WORD>(2) << CString(L"/other");
        ar.Close();
    }
    EXPECT_FALSE(videoBack.Load(v2.get()));
    EXPECT_EQ(videoBack, video);
    EXPECT_TRUE(videoBack.Load(nullptr));
    EXPECT_EQ(videoBack, CSystemSettingsVideo());

    // RTC: hex text round trip; odd length refused without change.
    CSystemSettingsRTC rtc;
    rtc.m_arrPreferredSpeakers.Add(CString(L"Front"));
    rtc.m_arrPreferredMicrophones.Add(CString(L"Headset"));
    const CString hex = rtc.ToString();
    EXPECT_EQ(hex.SpanIncluding(L"0123456789abcdef"), hex);
    CSystemSettingsRTC rtcBack;
    ASSERT_TRUE(rtcBack.FromString(hex));
    EXPECT_EQ(rtcBack, rtc);
    EXPECT_FALSE(rtcBack.FromString(hex.Left(hex.GetLength() - 1)));
    EXPECT_EQ(rtcBack, rtc);
    EXPECT_TRUE(rtcBack.FromString(CString()));
    EXPECT_EQ(rtcBack, CSystemSettingsRTC());
}
