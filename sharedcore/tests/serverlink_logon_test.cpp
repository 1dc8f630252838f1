// The log-on sequence over a real socket against the server double
// (tools/ccserver): 157 -> 159, 39 -> 40, 246 -> 237, 301 -> a relayed
// agent-state broadcast; the refusals 235 and 41; a link the server drops;
// malformed frames dropped with the link kept up.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "serverlinktestclient.h"
#include "netlink/connect/multisockmessage.h"
#include "netlink/protocol/socksettings.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/socket/wsamanager.h"
#include "sharedcore/framework/workforceparams.h"
#include "sharedcore/serverlink/agentserverconnect.h"

namespace {

using namespace linktest;

class ServerLinkLogOn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWSAManager& manager = CWSAManager::GetInstance();
        if (!manager.IsUp()) {
            ASSERT_TRUE(manager.StartProcessor(60000).IsSuccess());
        }
    }
    void TearDown() override
    {
        if (m_client) {
            m_client->StopManager();
            m_client->CloseAllConnections();
            m_client->Clear();
        }
    }
    TestConnectSocket* Connect(int port, const std::string& version = "2.0.0")
    {
        m_creator = new TestCreator(version);
        m_client = new CMultiSockConnectManager(m_creator.get(), 0, 0);
        EXPECT_TRUE(m_client->StartClientsManager());
        EXPECT_GE(m_client->ConnectToServer(CSockAddr("127.0.0.1", static_cast<unsigned short>(port)), nullptr, FALSE,
                                            TRUE),
                  0);
        EXPECT_TRUE(WaitUntil([&] { return m_creator->m_last != nullptr; }));
        return m_creator->m_last.get();
    }

    boost::intrusive_ptr<TestCreator> m_creator;
    boost::intrusive_ptr<CMultiSockConnectManager> m_client;
};

TEST_F(ServerLinkLogOn, FullSequenceReachesTheRelayedAgentState)
{
    qortest::CcServer server;
    const std::string passwordFile = server.PrepareFolder() + "/dbpw";
    std::ofstream(passwordFile) << "Db-Secret-7\n";
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", "DRIVER={MariaDB};SERVER=localhost;DATABASE=ccdemo;UID=root",
                              "--db-password-file", passwordFile},
                             failure))
        << failure;
    TestConnectSocket* link = Connect(server.Port());
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return link->Has(NETMSG_FROM_BROADCAST_BINARY); })) << server.Transcript();

    CString remote, local;
    UINT remotePort = 0, localPort = 0;
    ASSERT_TRUE(link->GetRemoteAddress(remote, remotePort));
    EXPECT_STREQ(remote.GetString(), L"127.0.0.1");
    EXPECT_EQ(remotePort, static_cast<UINT>(server.Port()));
    ASSERT_TRUE(link->GetLocalSockAddr(local, localPort));
    EXPECT_NE(localPort, 0u);

    std::vector<int> order;
    for (const Received& r : link->Messages())
        order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<int>{159, 40, 237, 134, 313}));
    // 159: ODBC string, then the password with one extra character.
    EXPECT_STREQ(link->m_dbString.GetString(),
                 L"0|DRIVER={MariaDB};SERVER=localhost;DATABASE=ccdemo;UID=root|0|Db-Secret-7x|8|0|0|11556|0|2|"
                 L"239.120.120.120|0");
    const Received relay = link->Messages().back();
    EXPECT_EQ(relay.relayedID, 200u);
    EXPECT_STREQ(relay.text.GetString(), L"AG01");
    const CString ack = link->Messages()[1].text;
    EXPECT_EQ(ack.Left(35), CString(L"1|0|0|0|||0|4294967295|4294967295|1"));

    // The server's transcript has every message in order and no secret.
    const std::string transcript = server.Transcript();
    size_t at = 0;
    for (const char* step : {"recv 157 NETMSG_SUPREQUESTDBCONNSTR 60", "send 159 NETMSG_DBCONNSTR <database settings hidden>",
                             "recv 39 NETMSG_SUPER_LOGIN_REQ 100|60|SUP1|0|2.0.0|1|0", "send 40 NETMSG_SUPER_LOGIN_ACK",
                             "recv 246", "send 237", "recv 301", "send 313"}) {
        at = transcript.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << transcript;
    }
    EXPECT_EQ(transcript.find("Db-Secret-7"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("|***|"), std::string::npos) << transcript;
}

TEST_F(ServerLinkLogOn, EncryptedLinkAfterTheAckAndMalformedFramesDropped)
{
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--encrypt"}, failure)) << failure;
    TestConnectSocket* link = Connect(server.Port());
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return link->Has(NETMSG_FROM_BROADCAST_BINARY); })) << server.Transcript();
    EXPECT_TRUE(link->GetShouldEncryptSocketMessages());
    // 246 and 301 went encrypted and were read as text by the server.
    const std::string transcript = server.Transcript();
    EXPECT_NE(transcript.find("recv 246 NETMSG_USER_REQUEST_DATA 1"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("recv 301"), std::string::npos) << transcript;

    // A frame with unknown flag bits, then a good one: the first is dropped,
    // the link stays up and the second is answered.
    CSockMessagePtr bad(new CSockMessage(NETMSG_SUPREQUESTDBCONNSTR));
    bad->AddValue(0x40);
    bad->AddValue(new CSmartBufferValue());
    ASSERT_TRUE(link->SendSockMessage(bad));
    ASSERT_TRUE(link->SendString(NETMSG_SUPREQUESTDBCONNSTR, CString(L"60")));
    ASSERT_TRUE(WaitUntil([&] {
        int count = 0;
        for (const Received& r : link->Messages())
            count += r.id == NETMSG_DBCONNSTR ? 1 : 0;
        return count == 2;
    })) << server.Transcript();
    EXPECT_FALSE(link->m_down.load());
    EXPECT_NE(server.Transcript().find("note dropped a malformed frame 157"), std::string::npos) << server.Transcript();
}

TEST_F(ServerLinkLogOn, RequestSendersWriteTheirBodies)
{
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--no-relay"}, failure)) << failure;
    TestConnectSocket* link = Connect(server.Port());
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return link->Has(NETMSG_SUP_LOGIN_DATA); })) << server.Transcript();
    link->SendRequestPhonebook(2);
    link->SendRequestUpdatePhonebook(L"Anna", L"+15550101", 1001, L"Adler");
    link->SendEditScriptRequest(L"welcome.scr");
    link->SendSavedScript(L"welcome.scr", L"PLAY hello");
    link->SendUnlockEditScript(L"welcome.scr");
    link->SendRequestUDPMessages({200, 214});
    link->SendRequestWorkforceParams(1);
    link->SendUDPReport(99.5f, 0.5f);
    link->SendPingAck();
    const char* expected[] = {
        "recv 217 NETMSG_REQUEST_PHONEBOOK 2",
        "recv 219 NETMSG_REQUEST_UPDATE_PHONEBOOK Anna\xc2\xa6+15550101\xc2\xa6" "1001\xc2\xa6" "Adler",
        "recv 209 NETMSG_SEND_EDIT_SCRIPT_REQUEST welcome.scr",
        "recv 212 NETMSG_SEND_SAVED_SCRIPT welcome.scr\xc2\xbaPLAY hello",
        "recv 211 NETMSG_UNLOCK_EDIT_SCRIPT welcome.scr",
        "recv 310 NETMSG_REQUEST_UDP_MSGS 200\xc2\xa6" "214",
        "recv 405 NETMSG_WORKFORCE_PARAMS_REQUEST 1",
        "recv 404 NETMSG_UDP_REPORT 99.50\xc2\xa6" "0.50",
        "recv 402 NETMSG_PING_ACK ",
    };
    ASSERT_TRUE(WaitUntil([&] { return server.Transcript().find("recv 402") != std::string::npos; }))
        << server.Transcript();
    const std::string transcript = server.Transcript();
    size_t at = 0;
    for (const char* line : expected) {
        at = transcript.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << transcript;
    }
    // The workforce request is answered: the client's parameters with the
    // workforce server's address, then the rights.
    ASSERT_TRUE(WaitUntil([&] { return link->Has(NETMSG_WORKFORCE_PARAMS_RESPONSE); }));
    CString answer;
    for (const Received& r : link->Messages())
        if (r.id == NETMSG_WORKFORCE_PARAMS_RESPONSE)
            answer = r.text;
    const int split = answer.Find(NETMSG_SEPARATOR1);
    ASSERT_GT(split, 0) << CStringA(answer).GetString();
    CWorkforceClientParams params;
    CSockAddr address;
    EXPECT_TRUE(params.ParseMessage2(answer.Left(split), CString(NETMSG_SEPARATOR2), address));
    EXPECT_EQ(address.GetPort(), 11214);
    EXPECT_EQ(answer.Mid(split + 1).GetLength(), 33 * 2 - 1);
}

TEST_F(ServerLinkLogOn, RefusalsAndADroppedLink)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int expected;  // the last message the program sees, or -1 for a dropped link
    } cases[] = {
        {"database refused", {"--reject-db"}, NETMSG_DBCONNSTR_REJECT},
        {"version too old", {"--min-version", "3.1"}, NETMSG_SUPER_LOGIN_REJ},
        {"link dropped at 39", {"--drop-after", "39"}, -1},
    };
    for (const Case& c : cases) {
        qortest::CcServer server;
        std::string failure;
        ASSERT_TRUE(server.Start(c.args, failure)) << failure;
        TestConnectSocket* link = Connect(server.Port());
        ASSERT_NE(link, nullptr);
        if (c.expected < 0) {
            EXPECT_TRUE(WaitUntil([&] { return link->m_down.load(); })) << c.what;
            EXPECT_FALSE(link->Has(NETMSG_SUPER_LOGIN_ACK)) << c.what;
        } else {
            ASSERT_TRUE(WaitUntil([&] { return link->Has(c.expected); })) << c.what << server.Transcript();
            EXPECT_FALSE(link->Has(NETMSG_SUPER_LOGIN_ACK)) << c.what;
        }
        TearDown();
        m_client = nullptr;
    }
}

}  // namespace
