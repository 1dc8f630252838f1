// A chat round trip through the server double: the chat window's requests
// go out on a real link, the double answers the targets with the other
// logged-on user, relays a message with separators in it to that user's
// link and back, and keeps a message for a user with no link in the centre
// database, where that user's chat window finds it as an offline message.
#include <filesystem>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "netlink/socket/wsamanager.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "testsupport/ccserver.h"
#include "sharedcore/tests/entitiestest.h"
#include "sharedcore/tests/serverlinktestclient.h"
#include "testsupport/centredatabase.h"
#include "sharedcore/tests/windows/chatpictures.h"
#include "sharedcore/tests/windows/chathostapp.h"

namespace {

namespace t = platform::ui::testing;
using linktest::Received;
using linktest::TestConnectSocket;
using linktest::TestCreator;

const CString S1(static_cast<wchar_t>(0x00A6)), S2(static_cast<wchar_t>(0x00BA)), S3(static_cast<wchar_t>(0x00AB));

// The chat window of a user whose messages live in the centre database.
class CentreChat : public CDlgMessages
{
public:
    CentreChat(const CString& connect) : CDlgMessages(nullptr), m_connect(connect) {}
    CString GetConnectionString() override { return m_connect; }
    CString m_connect;
};

class ChatRelayTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CWSAManager& manager = CWSAManager::GetInstance();
        if (!manager.IsUp()) {
            ASSERT_TRUE(manager.StartProcessor(60000).IsSuccess());
        }
    }
    void TearDown() override
    {
        for (auto& client : clients) {
            client->StopManager();
            client->CloseAllConnections();
            client->Clear();
        }
        if (chat && chat->GetSafeHwnd())
            chat->DestroyWindow();
        CAgentMessages::GetInstance().RemoveAll();
        UiTest::TearDown();
    }
    // A link logged on as that user; null when it did not get through.
    TestConnectSocket* LogOn(int port, const char* user)
    {
        boost::intrusive_ptr<TestCreator> creator(new TestCreator("2.0.0"));
        creator->m_user = user;
        boost::intrusive_ptr<CMultiSockConnectManager> client(new CMultiSockConnectManager(creator.get(), 0, 0));
        EXPECT_TRUE(client->StartClientsManager());
        EXPECT_GE(client->ConnectToServer(CSockAddr("127.0.0.1", static_cast<unsigned short>(port)), nullptr, FALSE,
                                          TRUE),
                  0);
        clients.push_back(client);
        creators.push_back(creator);
        if (!t::WaitFor([&] { return creator->m_last && creator->m_last->Has(NETMSG_SUP_LOGIN_DATA); }, 20000))
            return nullptr;
        return creator->m_last.get();
    }
    // The body of the first message of that number that arrived after `after` others.
    static bool Await(TestConnectSocket* link, int id, size_t after, CString& body)
    {
        return t::WaitFor(
            [&] {
                const std::vector<Received> all = link->Messages();
                for (size_t i = after; i < all.size(); ++i)
                    if (all[i].id == id) {
                        body = all[i].text;
                        return true;
                    }
                return false;
            },
            20000);
    }

    ChatHostApp app;
    std::unique_ptr<CentreChat> chat;
    std::vector<boost::intrusive_ptr<CMultiSockConnectManager>> clients;
    std::vector<boost::intrusive_ptr<TestCreator>> creators;
};

TEST_F(ChatRelayTest, MessagesGoThroughTheDoubleAndWaitInTheDatabaseForAUserWithNoLink)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", std::string(CStringA(connect).GetString()), "--no-relay"}, failure)) << failure;
    TestConnectSocket* sam = LogOn(server.Port(), "SUP1");
    ASSERT_NE(sam, nullptr) << server.Transcript();
    TestConnectSocket* sue = LogOn(server.Port(), "SUP2");
    ASSERT_NE(sue, nullptr) << server.Transcript();

    // Sam's chat window talks through Sam's link.
    app.Host().agentID = 1;
    app.Host().supervisor = 1;
    app.Host().name = L"SUP1";
    app.Host().forward = [sam](int message, const CString& body) { sam->SendString(message, body); };
    chat = std::make_unique<CentreChat>(connect);
    ASSERT_TRUE(chat->Create(IDD_ZUN_MESSAGES, nullptr));
    size_t seen = sam->Messages().size();
    chat->ShowWindow(SW_SHOW);
    chat->PrepareDisplay();
    CString targets;
    ASSERT_TRUE(Await(sam, NETMSG_CHAT_TARGETS_RESPONSE_STRING, seen, targets)) << server.Transcript();
    chat->OnReceivedChatTargets(targets);
    auto* supervisors = static_cast<CComboBox*>(chat->GetDlgItem(IDC_ZUN_CHAT_SUPERVISORS));
    ASSERT_EQ(supervisors->GetCount(), 1) << CStringA(targets).GetString();
    CString listed;
    supervisors->GetLBText(0, listed);
    EXPECT_EQ(listed.Left(4), CString(L"SUP2"));
    EXPECT_EQ(supervisors->GetItemData(0), 2u);

    // To Sue, typed with every separator in it.
    t::Click(chat->GetDlgItem(IDC_ZUN_CHAT_RADIO_SUPERVISOR)->GetSafeHwnd());
    supervisors->SetCurSel(0);
    const CString typed = L"price" + S1 + L"99" + S2 + L"now" + S3 + L"|ok";
    chat->GetDlgItem(IDC_ZUN_CHAT_INPUT)->SetWindowText(typed);
    size_t sueSeen = sue->Messages().size();
    t::Click(chat->GetDlgItem(IDC_ZUN_CHAT_SEND)->GetSafeHwnd());
    CString relayed;
    ASSERT_TRUE(Await(sue, NETMSG_CHAT_INDIVIDUAL_MESSAGE, sueSeen, relayed)) << server.Transcript();
    CAgentMessageArray received;
    CAgentMessagePtr atSue = received.ReceiveIndividualMessage(relayed);
    ASSERT_TRUE(atSue);
    EXPECT_EQ(atSue->GetMessageW(), typed);
    EXPECT_EQ(atSue->GetSourceName(), CString(L"SUP1"));
    EXPECT_EQ(atSue->GetChatTarget(), CHAT_TARGET_SUPERVISOR);

    // Sue answers; Sam's window shows it.
    seen = sam->Messages().size();
    sue->SendString(NETMSG_SEND_MESSAGE, CDlgMessages::FormatSendBody(CHAT_TARGET_SUPERVISOR, 0, 1, L"SUP1",
                                                                         L"thanks" + S1 + L"Sam"));
    CString answer;
    ASSERT_TRUE(Await(sam, NETMSG_CHAT_INDIVIDUAL_MESSAGE, seen, answer)) << server.Transcript();
    chat->OnReceivedIndividualMessage(answer);
    CString shown;
    chat->GetDisplay().GetWindowText(shown);
    EXPECT_NE(shown.Find(L"thanks" + S1 + L"Sam"), -1);
    EXPECT_NE(shown.Find(L"SUP2 wrote to You"), -1) << CStringA(shown).GetString();
    EXPECT_EQ(shown.Find(L"Copy to"), -1) << "the relay carries no copy";

    // To AG21 (agent 1021), who has no link: kept for later.
    ASSERT_TRUE(t::WaitFor([&] { return chat->GetDlgItem(IDC_ZUN_CHAT_SEND)->IsWindowEnabled() != FALSE; }, 3000));
    const CString later = L"call me" + S1 + L"back";
    sam->SendString(NETMSG_SEND_MESSAGE, CDlgMessages::FormatSendBody(CHAT_TARGET_AGENT, 0, 1021, L"AG21", later));
    ASSERT_TRUE(t::WaitFor([&] { return server.Transcript().find("kept for 1021") != std::string::npos; }, 20000))
        << server.Transcript();

    // AG21's chat window, at its next log-on, finds the message once.
    chat->DestroyWindow();
    CAgentMessages::GetInstance().RemoveAll();
    app.Host().agentID = 1021;
    app.Host().supervisor = 0;
    app.Host().name = L"AG21";
    chat = std::make_unique<CentreChat>(connect);
    ASSERT_TRUE(chat->Create(IDD_ZUN_MESSAGES, nullptr));
    chat->ShowWindow(SW_SHOW);
    chat->SendRequestOfflineMessages(0);
    CAgentMessageArray& store = CAgentMessages::GetInstance();
    ASSERT_EQ(store.GetSize(), 1);
    EXPECT_TRUE(store[0]->IsOffline());
    EXPECT_EQ(store[0]->GetMessageW(), later);
    EXPECT_EQ(store[0]->GetSourceName(), CString(L"SUP1"));
    chat->GetDisplay().GetWindowText(shown);
    EXPECT_NE(shown.Find(L"Offline message"), -1);
    EXPECT_EQ(shown.Find(L"Copy to"), -1);
    EXPECT_EQ(ChatPictures(chat->GetDisplay()), std::vector<ChatPicture>{ChatPicture::Offline});
    store.RemoveAll();
    chat->SendRequestOfflineMessages(0);
    EXPECT_EQ(store.GetSize(), 0) << "delivered once";
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(chat->GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/chat-offline.png"));
}

}  // namespace
