// Socket addresses: parsing of one text and of host and port, lazy
// resolution, formatting, comparison, copies and moves, network and
// broadcast addresses, the ini section form and the stateless helpers.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "netlink/socket/sockaddr.h"
#include "platform/ini.h"
#include "platform/textconv.h"

namespace {

struct ParseCase {
    const wchar_t* text;
    const wchar_t* ip;        // GetIP() before any resolution
    unsigned short port;      // GetPort()
    bool valid;               // IsValid()
    const wchar_t* formatted; // operator CString after resolution
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << platform::WideToUtf8(c.text) << '"'; }

class SockAddrParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(SockAddrParse, ParsesFormatsAndResolves)
{
    const ParseCase& c = GetParam();
    CSockAddr address(c.text);
    EXPECT_FALSE(address.IsResolved());
    EXPECT_EQ(CString(c.ip), address.GetIP());
    EXPECT_EQ(c.port, address.GetPort());
    EXPECT_EQ(c.valid ? TRUE : FALSE, address.IsValid());
    EXPECT_EQ(c.valid ? TRUE : FALSE, address.IsResolved());
    EXPECT_EQ(CString(c.formatted), static_cast<CString>(address));
    if (c.valid)
        EXPECT_EQ(c.port, address.GetPort());
    else {
        const sockaddr zero{};
        const sockaddr got = address.GetAddr();
        EXPECT_EQ(0, std::memcmp(&zero, &got, sizeof(sockaddr)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SockAddrParse,
    ::testing::Values(
        // IPv4 with and without a port
        ParseCase{L"10.1.2.3:5000", L"10.1.2.3", 5000, true, L"10.1.2.3:5000"},
        ParseCase{L"10.1.2.3", L"10.1.2.3", 0, true, L"10.1.2.3"},
        ParseCase{L"127.0.0.1:80", L"127.0.0.1", 80, true, L"127.0.0.1:80"},
        // a colon with nothing or letters behind it: port 0
        ParseCase{L"10.1.2.3:", L"10.1.2.3", 0, true, L"10.1.2.3"},
        ParseCase{L"10.1.2.3:http", L"10.1.2.3", 0, true, L"10.1.2.3"},
        // leading digits only, cut to 16 bits
        ParseCase{L"10.1.2.3:8080x", L"10.1.2.3", 8080, true, L"10.1.2.3:8080"},
        ParseCase{L"10.1.2.3:70000", L"10.1.2.3", 4464, true, L"10.1.2.3:4464"},
        ParseCase{L"10.1.2.3:-1", L"10.1.2.3", 65535, true, L"10.1.2.3:65535"},
        // the short dotted forms inet_addr takes
        ParseCase{L"10.1:21", L"10.1", 21, true, L"10.0.0.1:21"},
        // empty, two colons, IPv6 forms: an empty address
        ParseCase{L"", L"", 0, false, L""},
        ParseCase{L"1.2.3.4:5:6", L"", 0, false, L""},
        ParseCase{L"::1", L"", 0, false, L""},
        ParseCase{L"[::1]:80", L"", 0, false, L""},
        ParseCase{L"fe80::1%lo", L"", 0, false, L""},
        ParseCase{L":80", L"", 80, false, L""},
        // special addresses
        ParseCase{L"255.255.255.255:7", L"255.255.255.255", 7, true, L"255.255.255.255:7"},
        ParseCase{L"0.0.0.0:80", L"0.0.0.0", 80, true, L"0.0.0.0:80"},
        // names that do not resolve, and malformed dotted texts
        ParseCase{L"no-such-host.invalid:80", L"", 80, false, L""},
        ParseCase{L"300.1.2.3:80", L"", 80, false, L""},
        ParseCase{L"1.2.3.4 :80", L"", 80, false, L""}));

TEST(SockAddr, HostAndPortConstructorsAgreeWithTheOneTextForm)
{
    CSockAddr wide(L"192.168.1.77", 4000);
    CSockAddr narrow("192.168.1.77", 4000);
    CSockAddr one(L"192.168.1.77:4000");
    EXPECT_TRUE(wide == narrow);
    EXPECT_TRUE(wide == one);
    EXPECT_EQ(CString(L"192.168.1.77:4000"), static_cast<CString>(wide));
    CSockAddr nullHost(static_cast<const char*>(nullptr), 5);
    EXPECT_EQ(CString(), nullHost.GetIP());
    EXPECT_FALSE(nullHost.IsValid());
}

TEST(SockAddr, SpecialAddressesResolveToBroadcastAndAny)
{
    CSockAddr broadcast(L"255.255.255.255", 7);
    sockaddr_in in{};
    const sockaddr got = broadcast.GetAddr();
    std::memcpy(&in, &got, sizeof(in));
    EXPECT_EQ(AF_INET, in.sin_family);
    EXPECT_EQ(htonl(INADDR_BROADCAST), in.sin_addr.s_addr);
    EXPECT_EQ(htons(7), in.sin_port);

    CSockAddr any(L"0.0.0.0", 80);
    EXPECT_TRUE(any.IsAny());
    EXPECT_TRUE(CSockAddr(L"0.0.0.0:80") == any);
    EXPECT_TRUE(CSockAddr(L"255.255.255.255:7") == broadcast);
}

TEST(SockAddr, LocalHostComparesTheDottedText)
{
    EXPECT_TRUE(CSockAddr(L"127.0.0.1:1").IsLocalHost());
    EXPECT_FALSE(CSockAddr(L"127.0.0.2:1").IsLocalHost());
    // A name counts when it resolves to 127.0.0.1.
    EXPECT_TRUE(CSockAddr(L"localhost:1").IsLocalHost());
}

TEST(SockAddr, NamesAreKeptAsTextUntilResolved)
{
    CSockAddr name(L"localhost", 99);
    EXPECT_EQ(CString(L"localhost"), name.GetHostName());
    EXPECT_FALSE(name.IsResolved());
    EXPECT_EQ(CString(L"127.0.0.1"), name.GetIP());
    EXPECT_TRUE(name.IsResolved());
    EXPECT_EQ(99, name.GetPort());
    // Resolved, the host name comes from a reverse look-up (or the numeric
    // text when there is none): never empty for loopback.
    EXPECT_FALSE(name.GetHostName().IsEmpty());
}

struct EqualityCase {
    const wchar_t* a;
    bool resolveA;
    const wchar_t* b;
    bool resolveB;
    bool equal;
};

void PrintTo(const EqualityCase& c, std::ostream* os)
{
    *os << '"' << platform::WideToUtf8(c.a) << (c.resolveA ? "\" resolved" : "\"") << " vs \""
        << platform::WideToUtf8(c.b) << (c.resolveB ? "\" resolved" : "\"");
}

class SockAddrEquality : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(SockAddrEquality, ComparesByForm)
{
    const EqualityCase& c = GetParam();
    CSockAddr a(c.a);
    CSockAddr b(c.b);
    if (c.resolveA)
        a.IsValid();
    if (c.resolveB)
        b.IsValid();
    EXPECT_EQ(c.equal ? TRUE : FALSE, a == b);
    EXPECT_EQ(c.equal ? FALSE : TRUE, a != b);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SockAddrEquality,
    ::testing::Values(
        // both text: hosts compared as bytes, ports too
        EqualityCase{L"10.0.0.1:80", false, L"10.0.0.1:80", false, true},
        EqualityCase{L"10.0.0.1:80", false, L"10.0.0.1:81", false, false},
        EqualityCase{L"localhost:80", false, L"127.0.0.1:80", false, false},
        EqualityCase{L"", false, L"", false, true},
        EqualityCase{L"", false, L"10.0.0.1", false, false},
        // both resolved: the 16 bytes
        EqualityCase{L"localhost:80", true, L"127.0.0.1:80", true, true},
        EqualityCase{L"10.0.0.1:80", true, L"10.0.0.2:80", true, false},
        // mixed: the formatted texts (resolving the text side)
        EqualityCase{L"127.0.0.1:80", false, L"127.0.0.1:80", true, true},
        EqualityCase{L"127.0.0.1:80", true, L"127.0.0.1:81", false, false}));

TEST(SockAddr, MixedComparisonResolvesTheTextSide)
{
    CSockAddr text(L"127.0.0.1:80");
    CSockAddr resolved(L"127.0.0.1:80");
    ASSERT_TRUE(resolved.IsValid());
    EXPECT_TRUE(text == resolved);
    EXPECT_TRUE(text.IsResolved());
}

TEST(SockAddr, SetPortOnAResolvedAddressGivesTextForm)
{
    CSockAddr address(L"10.9.8.7:1000");
    ASSERT_TRUE(address.IsValid());
    address.SetPort(2000);
    EXPECT_FALSE(address.IsResolved());
    EXPECT_EQ(CString(L"10.9.8.7"), address.GetIP());
    EXPECT_EQ(2000, address.GetPort());
    address.SetIP(L"10.9.8.6");
    EXPECT_EQ(CString(L"10.9.8.6:2000"), static_cast<CString>(address));
    address.SetCStringIP(CString(L"10.9.8.5"));
    EXPECT_EQ(2000, address.GetPort());
}

TEST(SockAddr, SetAddrFromSockaddrAndFromItsOwnStorage)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(4242);
    in.sin_addr.s_addr = htonl(0x0A000001);
    sockaddr raw{};
    std::memcpy(&raw, &in, sizeof(in));
    CSockAddr address;
    address.SetAddr(raw);
    EXPECT_TRUE(address.IsResolved());
    EXPECT_EQ(CString(L"10.0.0.1:4242"), static_cast<CString>(address));
    EXPECT_EQ(CString(L"10.0.0.1:4242"), SOCKADDRToString(&raw));
    address.Clear();
    EXPECT_EQ(CString(), address.GetIP());
    EXPECT_EQ(0, address.GetPort());
}

TEST(SockAddr, CopiesKeepTheFormAndMovesEmptyTheSource)
{
    CSockAddr text(L"10.0.0.1:80");
    CSockAddr textCopy(text);
    EXPECT_FALSE(textCopy.IsResolved());
    EXPECT_TRUE(textCopy == text);

    CSockAddr resolved(L"10.0.0.2:81");
    ASSERT_TRUE(resolved.IsValid());
    CSockAddr resolvedCopy;
    resolvedCopy = resolved;
    EXPECT_TRUE(resolvedCopy.IsResolved());
    EXPECT_TRUE(resolvedCopy == resolved);

    CSockAddr movedText(std::move(text));
    EXPECT_EQ(CString(L"10.0.0.1:80"), static_cast<CString>(movedText));
    EXPECT_EQ(CString(), text.GetIP());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
    EXPECT_EQ(0, text.GetPort());
    EXPECT_FALSE(text.IsResolved());

    CSockAddr movedResolved;
    movedResolved = std::move(resolved);
    EXPECT_EQ(CString(L"10.0.0.2:81"), static_cast<CString>(movedResolved));
    EXPECT_TRUE(resolved.IsResolved());  // NOLINT(bugprone-use-after-move)
    const sockaddr zero{};
    const sockaddr left = resolved.GetAddr();
    EXPECT_EQ(0, std::memcmp(&zero, &left, sizeof(sockaddr)));

    CSockAddr& self = movedText;
    movedText = self;
    EXPECT_EQ(CString(L"10.0.0.1:80"), static_cast<CString>(movedText));
}

TEST(SockAddr, NetworkAndBroadcastAddresses)
{
    CSockAddr address(L"192.168.1.77:5000");
    EXPECT_EQ(CString(L"192.168.1.0"), address.GetNetworkAddress(CString(L"255.255.255.0")));
    EXPECT_EQ(CString(L"192.168.1.255"), address.GetBroadcastAddress(CString(L"255.255.255.0")));
    EXPECT_EQ(CString(L"192.168.0.0"), address.GetNetworkAddress(CString(L"255.255.252.0")));
    EXPECT_EQ(CString(L"192.168.3.255"), address.GetBroadcastAddress(CString(L"255.255.252.0")));
    EXPECT_EQ(CString(), address.GetNetworkAddress(CString(L"not a mask")));

    CSockAddr unresolvable(L"no-such-host.invalid:1");
    EXPECT_EQ(CString(), unresolvable.GetNetworkAddress(CString(L"255.0.0.0")));
    EXPECT_EQ(CString(), unresolvable.GetBroadcastAddress(CString(L"255.0.0.0")));
}

class SockAddrIni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sockaddr_ini_XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_dir = pattern;
        m_file = CString((m_dir + "/net.ini").c_str());
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string m_dir;
    CString m_file;
};

TEST_F(SockAddrIni, WritesAndReadsAddressAndPort)
{
    CSockAddr written(L"10.20.30.40:6000");
    EXPECT_TRUE(QorWriteSockAddr(m_file, CString(L"Server"), written));
    CSockAddr read;
    EXPECT_TRUE(QorReadSockAddr(m_file, CString(L"Server"), read));
    EXPECT_TRUE(read == written);
}

TEST_F(SockAddrIni, AMissingOrZeroPortFailsButTheAddressIsApplied)
{
    ::WritePrivateProfileStringW(L"NoPort", L"Address", L"10.1.1.1", m_file);
    CSockAddr address(L"10.9.9.9:77");
    EXPECT_FALSE(QorReadSockAddr(m_file, CString(L"NoPort"), address));
    EXPECT_EQ(CString(L"10.1.1.1"), address.GetIP());
    EXPECT_EQ(77, address.GetPort());

    ::WritePrivateProfileStringW(L"ZeroPort", L"Address", L"10.2.2.2", m_file);
    ::WritePrivateProfileStringW(L"ZeroPort", L"Port", L"0", m_file);
    EXPECT_FALSE(QorReadSockAddr(m_file, CString(L"ZeroPort"), address));

    // No "Address": the current address stays and the port applies.
    ::WritePrivateProfileStringW(L"OnlyPort", L"Port", L"8080", m_file);
    CSockAddr kept(L"10.3.3.3:1");
    EXPECT_TRUE(QorReadSockAddr(m_file, CString(L"OnlyPort"), kept));
    EXPECT_EQ(CString(L"10.3.3.3:8080"), static_cast<CString>(kept));
}

TEST(SockAddrHelpers, GetIPV4SOCKADDRForms)
{
    sockaddr_in out{};
    ASSERT_EQ(0, GetIPV4SOCKADDR(L"127.0.0.1", L"8080", out));
    EXPECT_EQ(htons(8080), out.sin_port);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), out.sin_addr.s_addr);

    sockaddr_in byPort{};
    ASSERT_EQ(0, GetIPV4SOCKADDR(L"localhost", static_cast<unsigned short>(0), byPort));
    EXPECT_EQ(htonl(INADDR_LOOPBACK), byPort.sin_addr.s_addr);
    EXPECT_EQ(0, byPort.sin_port);

    sockaddr_in oneText{};
    ASSERT_EQ(0, GetIPV4SOCKADDR(L"localhost:8080", oneText));
    EXPECT_EQ(htons(8080), oneText.sin_port);

    sockaddr_in noColon{};
    ASSERT_EQ(0, GetIPV4SOCKADDR(L"10.4.4.4", noColon));
    EXPECT_EQ(0, noColon.sin_port);

    EXPECT_EQ(WSAHOST_NOT_FOUND, GetIPV4SOCKADDR(L"", L"80", out));
    EXPECT_EQ(WSAHOST_NOT_FOUND, GetIPV4SOCKADDR(nullptr, static_cast<unsigned short>(80), out));
    EXPECT_EQ(WSAHOST_NOT_FOUND, GetIPV4SOCKADDR(L":80", out));
    EXPECT_NE(0, GetIPV4SOCKADDR(L"no-such-host.invalid", L"80", out));
}

TEST(SockAddrHelpers, AddressPortStringReportsItsLength)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(80);
    in.sin_addr.s_addr = htonl(0x0A000001);
    std::array<wchar_t, 22> text{};
    unsigned int length = 0;
    ASSERT_EQ(0, GetIPV4AddressPortString(in, text, &length));
    EXPECT_EQ(std::wstring(L"10.0.0.1:80"), std::wstring(text.data()));
    EXPECT_EQ(12u, length);

    in.sin_addr.s_addr = htonl(0xFFFFFFFF);
    in.sin_port = htons(65535);
    ASSERT_EQ(0, GetIPV4AddressPortString(in, text, nullptr));
    EXPECT_EQ(std::wstring(L"255.255.255.255:65535"), std::wstring(text.data()));

    in.sin_family = AF_INET6;
    EXPECT_EQ(WSAEINVAL, GetIPV4AddressPortString(in, text, &length));
}

struct StringToAddressCase {
    const wchar_t* text;
    int error;  // 0: accepted
    std::uint32_t address;
    unsigned short port;
};

void PrintTo(const StringToAddressCase& c, std::ostream* os) { *os << '"' << platform::WideToUtf8(c.text) << '"'; }

class WinsockStringToAddress : public ::testing::TestWithParam<StringToAddressCase>
{
};

TEST_P(WinsockStringToAddress, ParsesIPv4Only)
{
    const StringToAddressCase& c = GetParam();
    std::wstring text = c.text;
    sockaddr out{};
    int length = sizeof(out);
    const int r = ::WSAStringToAddressW(text.data(), AF_INET, nullptr, &out, &length);
    if (c.error) {
        EXPECT_EQ(SOCKET_ERROR, r);
        EXPECT_EQ(c.error, WSAGetLastError());
        return;
    }
    ASSERT_EQ(0, r);
    sockaddr_in in{};
    std::memcpy(&in, &out, sizeof(in));
    EXPECT_EQ(htonl(c.address), in.sin_addr.s_addr);
    EXPECT_EQ(htons(c.port), in.sin_port);
}

INSTANTIATE_TEST_SUITE_P(Texts, WinsockStringToAddress,
                         ::testing::Values(StringToAddressCase{L"1.2.3.4", 0, 0x01020304, 0},
                                           StringToAddressCase{L"1.2.3.4:65535", 0, 0x01020304, 65535},
                                           StringToAddressCase{L"1.2.3.4:65536", WSAEINVAL, 0, 0},
                                           StringToAddressCase{L"1.2.3.4:", WSAEINVAL, 0, 0},
                                           StringToAddressCase{L"1.2.3.4:+1", WSAEINVAL, 0, 0},
                                           StringToAddressCase{L"1.2.3", 0, 0x01020003, 0},
                                           StringToAddressCase{L"::1", WSAEINVAL, 0, 0},
                                           StringToAddressCase{L"[::1]:80", WSAEINVAL, 0, 0},
                                           StringToAddressCase{L"host:80", WSAEINVAL, 0, 0},
                                           StringToAddressCase{L"", WSAEINVAL, 0, 0}));

TEST(WinsockAddressToString, TooSmallABufferTellsTheSizeNeeded)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(8080);
    in.sin_addr.s_addr = htonl(0xC0A80101);
    sockaddr raw{};
    std::memcpy(&raw, &in, sizeof(in));
    wchar_t small[4] = {};
    DWORD length = 4;
    EXPECT_EQ(SOCKET_ERROR, ::WSAAddressToStringW(&raw, sizeof(raw), nullptr, small, &length));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
    EXPECT_EQ(17u, length);  // "192.168.1.1:8080" and the terminator
    std::wstring big(length, L'\0');
    EXPECT_EQ(0, ::WSAAddressToStringW(&raw, sizeof(raw), nullptr, big.data(), &length));
    EXPECT_EQ(std::wstring(L"192.168.1.1:8080"), std::wstring(big.c_str()));
}

}  // namespace
