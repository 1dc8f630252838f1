// The server-link message table and the link's wire shape, pinned with
// bytes written out by hand from the message bodies the program and the
// server exchange at log-on, so that a shape error shared by both sides
// still shows.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baselib/buffers/encryptedbuffer.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/socksettings.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "sharedcore/serverlink/netmessages.h"

namespace {

using Bytes = std::vector<unsigned char>;

void PutLE32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// id, flags 0, then the text as a counted UTF-16LE buffer (ASCII texts).
Bytes TextFrameBody(std::uint32_t id, const std::string& ascii)
{
    Bytes out;
    PutLE32(out, id);
    PutLE32(out, 0);
    PutLE32(out, static_cast<std::uint32_t>(ascii.size() * 2));
    for (char c : ascii) {
        out.push_back(static_cast<unsigned char>(c));
        out.push_back(0);
    }
    return out;
}

// Reads a body through the link protocol, as the socket's reader does.
CSockMessagePtr ReadBody(const Bytes& body)
{
    boost::intrusive_ptr<CServerLinkProtocol> protocol(new CServerLinkProtocol(nullptr));
    CPacketData data;
    data.m_pCacher->AddNewPacket(body.data(), static_cast<int>(body.size()));
    CSockMessagePtr message;
    if (!data.ReadData(protocol.get(), message))
        return {};
    return message;
}

TEST(NetMessageTable, NamesNumbersAndPlaceholders)
{
    struct Case {
        int id;
        const wchar_t* name;
    } cases[] = {
        {39, L"NETMSG_SUPER_LOGIN_REQ"},   {40, L"NETMSG_SUPER_LOGIN_ACK"},  {157, L"NETMSG_SUPREQUESTDBCONNSTR"},
        {159, L"NETMSG_DBCONNSTR"},        {235, L"NETMSG_DBCONNSTR_REJECT"}, {237, L"NETMSG_SUP_LOGIN_DATA"},
        {313, L"NETMSG_FROM_BROADCAST_BINARY"}, {329, L"NETMSG_LDAP_PROFILES_REQ"},
        {400, L"NETMSG_DEL_SCRIPT_REQUEST"}, {405, L"NETMSG_WORKFORCE_PARAMS_REQUEST"},
        {0, L"NETMSG_0"},                   {355, L"NETMSG_355"},               {158, L"NETMSG_158"},
        {-3, L"NETMSG_-3"},                 {999, L"NETMSG_999"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetStringForNetMsg(c.id).GetString(), c.name) << c.id;
    EXPECT_EQ(NETMSG_SUPER_INIT_DONE, 301);
    EXPECT_TRUE(QorIsLinkMessage(158));
    EXPECT_FALSE(QorIsLinkMessage(356));
    EXPECT_FALSE(QorIsLinkMessage(399));
    EXPECT_TRUE(QorIsLinkMessage(NETMSG_PING_ACK));
    EXPECT_TRUE(QorIsBinaryNetMsg(313));
    EXPECT_TRUE(QorIsBinaryNetMsg(348));
    EXPECT_FALSE(QorIsBinaryNetMsg(159));
    int count = 0;
    QorGetLinkMessageNumbers(count);
    EXPECT_EQ(count, 356 + 6);
    // The even id of each pair is plain, the odd one encrypted.
    for (int even : {200, 202, 204, 206, 210, 214}) {
        ASSERT_NE(QorFindBroadcast(even), nullptr);
        ASSERT_NE(QorFindBroadcast(even + 1), nullptr);
        EXPECT_EQ(QorFindBroadcast(even)->encrypted, 0);
        EXPECT_EQ(QorFindBroadcast(even + 1)->encrypted, 1);
        EXPECT_STREQ(QorFindBroadcast(even)->shape, QorFindBroadcast(even + 1)->shape);
    }
}

TEST(NetMessageTable, BothProtocolObjectsAgreeOnTheVersion)
{
    boost::intrusive_ptr<CServerLinkProtocol> a(new CServerLinkProtocol(nullptr));
    boost::intrusive_ptr<CServerLinkProtocol> b(new CServerLinkProtocol(nullptr));
    EXPECT_EQ(a->GetVersion(), b->GetVersion());
    EXPECT_NE(a->GetVersion(), 0u);
    boost::intrusive_ptr<CBroadcastProtocol> c(new CBroadcastProtocol(nullptr));
    EXPECT_NE(c->GetVersion(), a->GetVersion());
}

TEST(LinkFrames, LogOnTextMessagesHaveTheirGoldenBytes)
{
    const std::pair<int, std::string> cases[] = {
        {NETMSG_SUPREQUESTDBCONNSTR, "60"},
        {NETMSG_SUPER_INIT_DONE, ""},
        {NETMSG_DBCONNSTR, "DRIVER={MariaDB};SERVER=localhost;DATABASE=cc;UID=sup|0|pw1x|8|0|0|11556|0|1|239.120.120.120|0|0"},
        {NETMSG_SUPER_LOGIN_REQ, "100|60|SUP1|0|1.0.0.0|1|0"},
        {NETMSG_SUPER_LOGIN_ACK, "1|0|0|0|127.0.0.1|0|4294967295|4294967295|1|0|ABCDEF0123456789|0"},
    };
    for (const auto& [id, text] : cases) {
        CSockMessagePtr message = QorMakeLinkTextMessage(id, CString(text.c_str()), false);
        ASSERT_TRUE(message);
        EXPECT_EQ(QorSockMessageBody(message.get()), TextFrameBody(static_cast<std::uint32_t>(id), text)) << id;
        CSockMessagePtr back = ReadBody(TextFrameBody(static_cast<std::uint32_t>(id), text));
        ASSERT_TRUE(back) << id;
        CServerLinkPayload payload;
        ASSERT_TRUE(QorReadLinkMessage(back.get(), payload).IsSuccess());
        EXPECT_EQ(payload.id, id);
        EXPECT_FALSE(payload.IsBinary());
        EXPECT_STREQ(payload.text.GetString(), CString(text.c_str()).GetString());
    }
}

TEST(LinkFrames, BrokenBarSeparatorsTravelAsUtf16)
{
    // 237: fail-over state, extension, VoIP, cluster, joined by U+00A6.
    const CString text = L"1\u00a6100\u00a60\u00a6DEMO";
    CSockMessagePtr message = QorMakeLinkTextMessage(NETMSG_SUP_LOGIN_DATA, text, false);
    Bytes expected;
    PutLE32(expected, 237);
    PutLE32(expected, 0);
    const unsigned char units[] = {'1', 0, 0xa6, 0, '1', 0, '0', 0, '0', 0, 0xa6, 0, '0', 0, 0xa6, 0,
                                   'D', 0, 'E', 0,  'M', 0, 'O', 0};
    PutLE32(expected, sizeof units);
    expected.insert(expected.end(), std::begin(units), std::end(units));
    EXPECT_EQ(QorSockMessageBody(message.get()), expected);
}

TEST(LinkFrames, EncryptedTextIsDesOverUtf8WithATerminator)
{
    const CString text = L"1|2|secretish";
    CSockMessagePtr message = QorMakeLinkTextMessage(NETMSG_SUPER_LOGIN_ACK, text, true);
    const Bytes body = QorSockMessageBody(message.get());
    ASSERT_GE(body.size(), 12u);
    EXPECT_EQ(body[4], LINK_FLAG_ENCRYPTED);
    // "1|2|secretish" + NUL = 14 bytes -> two blocks.
    EXPECT_EQ(body[8], 16);
    boost::intrusive_ptr<CSmartBuffer> cipher =
        CreateEncryptedBufferFromString(KEY_SOCK_ENCRYPT, CStringW(L"1|2|secretish"), CP_UTF8);
    EXPECT_EQ(Bytes(body.begin() + 12, body.end()),
              Bytes(cipher->GetReadBuffer(0), cipher->GetReadBuffer(0) + cipher->GetUsedSize()));
    CSockMessagePtr back = ReadBody(body);
    ASSERT_TRUE(back);
    CServerLinkPayload payload;
    ASSERT_TRUE(QorReadLinkMessage(back.get(), payload).IsSuccess());
    EXPECT_STREQ(payload.text.GetString(), text.GetString());
}

// Long payloads travel compressed (after encryption, when they still shrink),
// and read back to what was sent; a payload that does not shrink, and every
// short one, travels as is.
TEST(LinkFrames, LongPayloadsAreCompressedAndReadBack)
{
    CString longText;
    for (int i = 0; i < 600; ++i)
        longText.AppendFormat(L"%d|Agent %d|Available|", i, i);
    Bytes noise(8192);
    unsigned state = 12345;
    for (auto& b : noise) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 24);
    }
    Bytes repeated(8192, 'x');
    struct Case {
        const char* what;
        CSockMessagePtr message;
        int compressed;  // -1: whichever is smaller
    } cases[] = {
        {"long text", QorMakeLinkTextMessage(NETMSG_SUPER_LOGIN_ACK, longText, false), 1},
        {"long encrypted text", QorMakeLinkTextMessage(NETMSG_SUPER_LOGIN_ACK, longText, true), -1},
        {"repetitive binary", QorMakeLinkBinaryMessage(NETMSG_FROM_BROADCAST_BINARY, repeated.data(), 8192), 1},
        {"incompressible binary", QorMakeLinkBinaryMessage(NETMSG_FROM_BROADCAST_BINARY, noise.data(), 8192), 0},
        {"short text", QorMakeLinkTextMessage(NETMSG_SUPER_LOGIN_ACK, L"1|2|3", false), 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.message) << c.what;
        const Bytes body = QorSockMessageBody(c.message.get());
        ASSERT_GE(body.size(), 12u) << c.what;
        if (c.compressed >= 0) {
            EXPECT_EQ((body[4] & LINK_FLAG_COMPRESSED) != 0, c.compressed != 0) << c.what;
        }
        CSockMessagePtr back = ReadBody(body);
        ASSERT_TRUE(back) << c.what;
        CServerLinkPayload payload;
        ASSERT_TRUE(QorReadLinkMessage(back.get(), payload).IsSuccess()) << c.what;
        if (payload.IsBinary()) {
            EXPECT_EQ(payload.bytes, c.compressed == 1 ? repeated : noise) << c.what;
        } else if (c.what[0] == 's') {
            EXPECT_STREQ(payload.text.GetString(), L"1|2|3");
        } else {
            EXPECT_STREQ(payload.text.GetString(), longText.GetString()) << c.what;
        }
    }
}

TEST(LinkFrames, MalformedPayloadsAreRefused)
{
    struct Case {
        const char* what;
        int flags;
        Bytes payload;
    } cases[] = {
        {"odd UTF-16", 0, {'a', 0, 'b'}},
        {"unknown flag", 0x10, {'a', 0}},
        {"cipher not whole blocks", LINK_FLAG_ENCRYPTED, {1, 2, 3, 4, 5}},
        {"encrypted binary", LINK_FLAG_ENCRYPTED | LINK_FLAG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"compressed garbage", LINK_FLAG_COMPRESSED, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        Bytes body;
        PutLE32(body, 159);
        PutLE32(body, static_cast<std::uint32_t>(c.flags));
        PutLE32(body, static_cast<std::uint32_t>(c.payload.size()));
        body.insert(body.end(), c.payload.begin(), c.payload.end());
        CSockMessagePtr message = ReadBody(body);
        ASSERT_TRUE(message) << c.what;
        CServerLinkPayload payload;
        EXPECT_TRUE(QorReadLinkMessage(message.get(), payload).IsFailed()) << c.what;
    }
    // A buffer count beyond the bytes present never completes a message.
    Bytes body;
    PutLE32(body, 159);
    PutLE32(body, 0);
    PutLE32(body, 0x7FFFFFF0u);
    EXPECT_FALSE(ReadBody(body));
}

TEST(LinkLogs, CredentialsAreMaskedInLoggedBodies)
{
    struct Case {
        int id;
        const wchar_t* body;
        const wchar_t* logged;
    } cases[] = {
        {NETMSG_DBCONNSTR, L"DRIVER={MariaDB};UID=sa|0|pw1x|8", L"<database settings hidden>"},
        {NETMSG_SUPER_LOGIN_ACK, L"1|0|0|0|||0|7|7|1|0|ABCDEF0123456789|0", L"1|0|0|0|||0|7|7|1|0|***|0"},
        {NETMSG_SUPER_LOGIN_ACK, L"1|0|0|0|||0|7|7|1|0|ABCDEF0123456789", L"1|0|0|0|||0|7|7|1|0|***"},
        // Ten fields: no credential to hide.
        {NETMSG_SUPER_LOGIN_ACK, L"1|0|0|0|||0|7|7|1", L"1|0|0|0|||0|7|7|1"},
        {NETMSG_SUPER_LOGIN_ACK, L"1|0", L"1|0"},
        {NETMSG_SEND_MESSAGE, L"DSN=x;Pwd=Secret;UID=y", L"DSN=x;Pwd=***;UID=y"},
        {NETMSG_SEND_MESSAGE, L"a password=hunter2", L"a password=***"},
        {NETMSG_SEND_MESSAGE, L"PWD=1;PWD=2;", L"PWD=***;PWD=***;"},
        {NETMSG_SUPER_LOGIN_REQ, L"100|60|SUP1|0|2.0|1|0", L"100|60|SUP1|0|2.0|1|0"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(QorMaskLinkBodyForLog(c.id, c.body).GetString(), c.logged) << CStringA(c.body).GetString();
}

TEST(LinkFrames, RelayedBroadcastCarriesTheIdThenTheBody)
{
    // Broadcast 214: predictive flag 1, queue 7, a 3-byte record.
    Bytes broadcast;
    PutLE32(broadcast, 214);
    PutLE32(broadcast, 1);
    PutLE32(broadcast, 7);
    PutLE32(broadcast, 3);
    broadcast.insert(broadcast.end(), {0xAA, 0xBB, 0xCC});
    CSockMessagePtr parsed = CBroadcastProtocol::ReadBroadcastBody(broadcast.data(), static_cast<int>(broadcast.size()));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->GetMsgID(), 214u);
    EXPECT_EQ(parsed->GetPropertyValue(2)->GetIntValue(), 7);

    CSockMessagePtr relay = QorMakeRelayMessage(parsed.get());
    Bytes expected;
    PutLE32(expected, 313);
    PutLE32(expected, LINK_FLAG_BINARY);
    PutLE32(expected, static_cast<std::uint32_t>(4 + broadcast.size()));
    PutLE32(expected, 214);
    expected.insert(expected.end(), broadcast.begin(), broadcast.end());
    EXPECT_EQ(QorSockMessageBody(relay.get()), expected);

    // Short, overlong and unknown bodies are refused.
    EXPECT_FALSE(CBroadcastProtocol::ReadBroadcastBody(broadcast.data(), static_cast<int>(broadcast.size()) - 1));
    Bytes longer = broadcast;
    longer.push_back(0);
    EXPECT_FALSE(CBroadcastProtocol::ReadBroadcastBody(longer.data(), static_cast<int>(longer.size())));
    Bytes unknown = broadcast;
    unknown[0] = 99;
    EXPECT_FALSE(CBroadcastProtocol::ReadBroadcastBody(unknown.data(), static_cast<int>(unknown.size())));
}

}  // namespace
