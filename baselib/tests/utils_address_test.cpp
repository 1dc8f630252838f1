// CUtils IPv4 address texts and SIP identities.
#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"

namespace {

TEST(UtilsIPv4, AddressTextTable)
{
    const struct
    {
        const wchar_t* text;
        BOOL ok;
        DWORD value;
    } cases[] = {
        {L"10.0.0.1", TRUE, 0x0A000001},
        {L"10.0.0.1:5060", TRUE, 0x0A000001},
        {L"192.168.000.001", TRUE, 0xC0A80001},
        {L" 255.255.255.255 ", TRUE, 0xFFFFFFFF},
        {L"1.2.3.4:", TRUE, 0x01020304},
        {L"1.2.3.4:65535", TRUE, 0x01020304},
        {L"0.0.0.0", TRUE, 0},
        {L"1.2.3.4.5", FALSE, 0},
        {L"a.b.c.d", FALSE, 0},
        {L"256.1.1.1", FALSE, 0},
        {L"1.2.3.256", FALSE, 0},
        {L"1.2.3", FALSE, 0},
        {L"1.2.3.4:70000", FALSE, 0},
        {L"1.2.3.4:http", FALSE, 0},
        {L"1..3.4", FALSE, 0},
        {L"-1.2.3.4", FALSE, 0},
        {L"1.2.3.99999999999999999999", FALSE, 0},
        {L"", FALSE, 0},
        {L"host.example.com", FALSE, 0},
    };
    for (const auto& c : cases) {
        DWORD value = 0x12345678;
        EXPECT_EQ(CUtils::IPv4AddressStringToDWORD(c.text, value), c.ok) << CStringA(c.text).GetString();
        EXPECT_EQ(CUtils::IsIPv4Address(c.text), c.ok) << CStringA(c.text).GetString();
        if (c.ok) {
            EXPECT_EQ(value, c.value) << CStringA(c.text).GetString();
        }
    }
}

TEST(UtilsIPv4, ValueToTextRoundTrip)
{
    CString text;
    EXPECT_TRUE(CUtils::IPv4AddressDWORDToString(0xC0A80001, text));
    EXPECT_EQ(text, CString(L"192.168.0.1"));
    for (const DWORD value : {0u, 0x7F000001u, 0xFFFFFFFFu, 0x0A0B0C0Du}) {
        ASSERT_TRUE(CUtils::IPv4AddressDWORDToString(value, text));
        DWORD back = 0;
        ASSERT_TRUE(CUtils::IPv4AddressStringToDWORD(text, back));
        EXPECT_EQ(back, value);
    }
}

TEST(UtilsIPv4, NullAddresses)
{
    EXPECT_TRUE(CUtils::IsNullIPAddress(L""));
    EXPECT_TRUE(CUtils::IsNullIPAddress(L"0.0.0.0"));
    EXPECT_TRUE(CUtils::IsNullIPAddress(L"host.example.com"));
    EXPECT_TRUE(CUtils::IsNullIPAddress(L"1.2.3"));
    EXPECT_FALSE(CUtils::IsNullIPAddress(L"10.0.0.1"));
    EXPECT_FALSE(CUtils::IsNullIPAddress(L"0.0.0.1"));
}

TEST(UtilsIPv4, HostAndPort)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* host;
        WORD port;
    } cases[] = {
        {L"server:5060", L"server", 5060}, {L" server : 80 ", L"server", 80}, {L"server:0", L"server", 0},
        {L"server", L"server", 0},         {L"server:70000", L"server", 0},   {L"server:-5", L"server", 0},
        {L"server:x", L"server", 0},       {L"", L"", 0},                     {L"10.0.0.1:1", L"10.0.0.1", 1},
    };
    for (const auto& c : cases) {
        CString host(L"stale");
        WORD port = 7;
        EXPECT_TRUE(CUtils::ParseIPv4Addr(c.text, host, port));
        EXPECT_EQ(host, CString(c.host)) << CStringA(c.text).GetString();
        EXPECT_EQ(port, c.port) << CStringA(c.text).GetString();
    }
}

TEST(UtilsSip, DigestHA1)
{
    // The example of RFC 2617.
    EXPECT_EQ(CUtils::SipEncodeHA1("Mufasa", "Circle Of Life", "testrealm@host.com"),
              CStringA("939e7578ed9e3c518a452acee763bce9"));
    EXPECT_EQ(CUtils::SipEncodeHA1(nullptr, nullptr, nullptr).GetLength(), 32);
}

TEST(UtilsSip, AddressTable)
{
    const struct
    {
        const wchar_t* address;
        BOOL addDomain;
        BOOL valid;
    } cases[] = {
        {L"alice@example.com", FALSE, TRUE},
        {L"alice.smith@sip.example.com", FALSE, TRUE},
        {L"alice", TRUE, TRUE},
        {L"1001", TRUE, TRUE},
        {L"\"alice\\ smith\"@example.com", FALSE, TRUE},
        {L"\"alice smith\"@example.com", FALSE, FALSE},  // a blank only after a backslash
        {L"\"a\\ b\".x@example.com", FALSE, TRUE},
        {L"alice", FALSE, FALSE},
        {L"alice@localhost", FALSE, FALSE},
        {L"alice.@example.com", FALSE, FALSE},
        {L"alice@example..com", FALSE, FALSE},
        {L"alice@.example.com", FALSE, FALSE},
        {L"@example.com", FALSE, FALSE},
        {L"alice@", FALSE, FALSE},
        {L"al ice@example.com", FALSE, FALSE},
        {L"al<ice@example.com", FALSE, FALSE},
        {L"alice@exa;mple.com", FALSE, FALSE},
        {L"alice@b@example.com", FALSE, FALSE},
        {L"al\"ice@example.com", FALSE, FALSE},
        {L"\"unclosed@example.com", FALSE, FALSE},
        {L"\"q\"x@example.com", FALSE, FALSE},
        {L"j\u00fcrgen@example.com", FALSE, FALSE},
        {L"alice@ex\u00e4mple.com", FALSE, FALSE},
        {L"alice@example.com", TRUE, FALSE},  // a second domain makes two '@'
        {L"", TRUE, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUtils::IsSIPValid(c.address, c.addDomain), c.valid) << CStringA(c.address).GetString();
}

}  // namespace
