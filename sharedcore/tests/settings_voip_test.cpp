// The fail-over servers' VoIP registrar settings: comparison of interface
// lists, and the JSON sub-tree read and written through the serializers.
#include <gtest/gtest.h>

#include "baselib/security/jsonhelpers.h"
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
