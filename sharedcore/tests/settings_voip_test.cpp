// The fail-over servers' VoIP registrar settings: comparison of interface
// lists, and the JSON sub-tree read and written through the serializers.
#include <gtest/gtest.h>

#include "baselib/security/jsonhelpers.h"
#include "baselib/sysinfo/separators.h"
#include "sharedcore/settings/voipsettings.h"

namespace {

JSONVALUE Parse(const char* text)
{
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::CrtAllocator> doc(&rapidjson::GetJSONAllocator());
    doc.Parse(text);
    JSONVALUE v;
    v.CopyFrom(doc, rapidjson::GetJSONAllocator());
    return v;
}

CRegistrarServerSettings::InterfaceData Iface(const wchar_t* ip, unsigned short port, int selected)
{
    CRegistrarServerSettings::InterfaceData i;
    i.SetAddress(CSockAddr(ip, port));
    i.m_bSelected = selected;
    return i;
}

}  // namespace

TEST(VoipSettings, ComparisonFindsInterfacesByAddressText)
{
    CRegistrarServerSettings a, b;
    a.m_interfaces = {Iface(L"10.0.0.1", 5060, 1), Iface(L"10.0.0.2", 5060, 0)};
    b.m_interfaces = {Iface(L"10.0.0.2", 5060, 0), Iface(L"10.0.0.1", 5060, 1)};
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.AreInterfaceEnabled());

    // Only the first interface with the text is compared.
    CRegistrarServerSettings c, d;
    c.m_interfaces = {Iface(L"10.0.0.1", 5070, 0), Iface(L"10.0.0.9", 1, 0)};
    d.m_interfaces = {Iface(L"10.0.0.1", 5060, 0), Iface(L"10.0.0.1", 5070, 0)};
    EXPECT_NE(c, d);

    CRegistrarServerSettings copy = a;
    copy.m_interfaces[0].m_address->SetPort(1);
    EXPECT_EQ(a.m_interfaces[0].GetAddress().GetPort(), 5060) << "copies own their addresses";
    copy = a;
    copy.m_interfaces[0].SetRedirectAddress(CSockAddr(L"10.1.1.1", 1));
    EXPECT_NE(copy, a);
    copy.m_strFurther2 = L"x";
    a.m_interfaces[0].SetRedirectAddress(CSockAddr(L"10.1.1.1", 1));
    EXPECT_NE(copy, a);
    EXPECT_EQ(CRegistrarServerSettings::LogLevelToString(LOG_LEVELS(4)), CString(L"Unknown"));
    EXPECT_EQ(CRegistrarServerSettings::LogLevelToString(LOG_LEVELS_MEDIA), CString(L"(7)Media protocol actions"));
}

TEST(VoipSettings, JsonSubTreeReadAndWritten)
{
    CSystemSettingsVoIP voip;
    JSONVALUE out;
    ASSERT_TRUE(_json_conversion_type<CSystemSettingsVoIP>::JsonFromValue(out, voip));
    const JSONVALUE& reg = out["Registrar"];
    EXPECT_EQ(reg["LogLevel"].GetInt(), 5);
    EXPECT_EQ(reg["ExpireInterval"].GetInt(), 600);
    EXPECT_EQ(reg["UseRegistrar"].GetInt(), 0);
    EXPECT_TRUE(reg["Interfaces"].IsArray());
    EXPECT_EQ(reg["Interfaces"].Size(), 0u);

    voip.m_registrar.m_interfaces = {Iface(L"10.0.0.1", 5060, 1), Iface(L"10.0.0.2", 5060, 0),
                                     Iface(L"10.0.0.3", 5060, 0)};
    ASSERT_TRUE(_json_conversion_type<CSystemSettingsVoIP>::JsonToValue(
        Parse(R"({"Registrar":{"LogLevel":true,"ExpireInterval":30.7,"Interfaces":[{"IsSelected":0},
                 {"Address":{"Address":"192.168.0.5","Port":70000},"RedirectAddress":{"Address":"1.2.3.4","Port":null}}]}})"),
        voip));
    const CRegistrarServerSettings& r = voip.m_registrar;
    EXPECT_EQ(r.m_logLevel, 1);
    EXPECT_EQ(r.m_nExpireInterval, 30);
    ASSERT_EQ(r.m_interfaces.size(), 2u);
    EXPECT_EQ(r.m_interfaces[0].GetAddress().GetIP(), CString(L"10.0.0.1")) << "keys absent keep the entry";
    EXPECT_EQ(r.m_interfaces[0].m_bSelected, 0);
    EXPECT_EQ(r.m_interfaces[1].GetAddress().GetIP(), CString(L"192.168.0.5"));
    EXPECT_EQ(r.m_interfaces[1].GetAddress().GetPort(), 70000 & 0xFFFF);
    ASSERT_TRUE(r.m_interfaces[1].HasRedirectAddress());
    EXPECT_EQ(r.m_interfaces[1].GetRedirectAddress().GetIP(), CString(L"1.2.3.4"));

    // Refused values leave the settings as they were.
    const CSystemSettingsVoIP before = voip;
    EXPECT_FALSE(_json_conversion_type<CSystemSettingsVoIP>::JsonToValue(
        Parse(R"({"Registrar":{"LogLevel":"high"}})"), voip));
    EXPECT_EQ(voip, before);
    EXPECT_FALSE(_json_conversion_type<CSystemSettingsVoIP>::JsonToValue(
        Parse(R"({"Registrar":{"Interfaces":{"IsSelected":1}}})"), voip));
    EXPECT_TRUE(_json_conversion_type<CSystemSettingsVoIP>::JsonToValue(
        Parse(R"({"Registrar":{"Interfaces":null}})"), voip));
    EXPECT_EQ(voip.m_registrar.m_interfaces.size(), 2u);
    EXPECT_TRUE(_json_conversion_type<CSystemSettingsVoIP>::JsonToValue(Parse(R"({"Registrar":{"Interfaces":[]}})"),
                                                                       voip));
    EXPECT_TRUE(voip.m_registrar.m_interfaces.empty());

    // Written and read back: equal.
    CSystemSettingsVoIP full;
    full.m_registrar.m_interfaces = {Iface(L"10.0.0.7", 5061, 1)};
    full.m_registrar.m_bUseRegistrar = 1;
    JSONVALUE text;
    ASSERT_TRUE(_json_conversion_type<CSystemSettingsVoIP>::JsonFromValue(text, full));
    EXPECT_STREQ(text["Registrar"]["Interfaces"][0]["RedirectAddress"]["Address"].GetString(), "");
    CSystemSettingsVoIP back;
    ASSERT_TRUE(_json_conversion_type<CSystemSettingsVoIP>::JsonToValue(text, back));
    EXPECT_EQ(back.m_registrar.m_interfaces[0].GetAddress().GetPort(), 5061);
    EXPECT_EQ(back.m_registrar.m_bUseRegistrar, 1);
}

TEST(VoipSettings, TextFormClampsAndRoundTrips)
{
    const CString s1 = GetSeparator1W();
    CSystemSettingsVoIP v;
    v.m_registrar.m_nExpireInterval = 99;
    EXPECT_TRUE(v.LoadFromString(L"2" + s1 + s1 + s1 + s1 + s1 + s1 + s1 + s1));
    EXPECT_TRUE(v.m_registrar.m_interfaces.empty());
    EXPECT_EQ(v.m_registrar.m_logLevel, 0);
    EXPECT_EQ(v.m_registrar.m_nExpireInterval, 600);

    struct Case {
        CString text;
        BOOL ok;
        int level;
        int expire;
    } cases[] = {
        {L"1" + s1 + s1 + L"3" + s1 + L"100" + s1 + s1 + s1 + s1 + s1, FALSE, 5, 600},
        {L"3" + s1 + s1 + L"12" + s1 + L"60" + s1 + s1 + s1 + s1 + s1, TRUE, 5, 600},
        {L"2" + s1 + s1 + L"7" + s1 + L"61" + s1 + s1 + s1 + s1 + s1, TRUE, 7, 61},
        {L"2" + s1 + s1 + L"3", FALSE, 3, 600},
    };
    for (const Case& c : cases) {
        CSystemSettingsVoIP r;
        EXPECT_EQ(r.LoadFromString(c.text), c.ok) << CStringA(c.text).GetString();
        EXPECT_EQ(r.m_registrar.m_logLevel, c.level) << CStringA(c.text).GetString();
        EXPECT_EQ(r.m_registrar.m_nExpireInterval, c.expire) << CStringA(c.text).GetString();
    }

    CSystemSettingsVoIP full;
    full.m_registrar.m_interfaces = {Iface(L"10.0.0.1", 5060, 1), Iface(L"10.0.0.2", 5062, 0)};
    full.m_registrar.m_interfaces[1].SetRedirectAddress(CSockAddr(L"10.9.9.9", 7000));
    full.m_registrar.m_nExpireInterval = 900;
    full.m_registrar.m_strFurther1 = L"one";
    full.m_registrar.m_strFurther3 = L"three";
    CSystemSettingsVoIP back;
    ASSERT_TRUE(back.LoadFromString(full.SaveToString()));
    EXPECT_EQ(back, full);
    EXPECT_FALSE(back.m_registrar.m_interfaces[0].HasRedirectAddress());

    // Interface pieces with two or four fields are skipped.
    const CString s2 = GetSeparator2W(), s3 = GetSeparator3W();
    CSystemSettingsVoIP pieces;
    pieces.LoadFromString(L"2" + s1 + L"1.1.1.1:1" + s3 + L"1" + s2 + L"2.2.2.2:2" + s3 + s3 + L"1" + s3 + L"x" + s2 +
                          L"3.3.3.3:3" + s3 + s3 + L"0" + s1 + L"5" + s1 + L"600" + s1 + s1 + s1 + s1 + s1);
    ASSERT_EQ(pieces.m_registrar.m_interfaces.size(), 1u);
    EXPECT_EQ(pieces.m_registrar.m_interfaces[0].GetAddress().GetPort(), 3);
}
