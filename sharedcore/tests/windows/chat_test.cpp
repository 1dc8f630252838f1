// The chat window: the chat-targets answer filling the lists, sending with
// names and texts escaped so a separator cannot shift the fields, the pause
// between sends, which broadcasts a user sees, and the header lines.
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/ui/controls.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "sharedcore/tests/windows/chathostapp.h"
#include "sharedcore/tests/windows/chatpictures.h"

namespace {

namespace t = platform::ui::testing;

const CString S1(static_cast<wchar_t>(0x00A6)), S2(static_cast<wchar_t>(0x00BA)), S3(static_cast<wchar_t>(0x00AB));

class ChatTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        chat = std::make_unique<CDlgMessages>(nullptr);
        ASSERT_TRUE(chat->Create(IDD_ZUN_MESSAGES, nullptr));
    }
    void TearDown() override
    {
        chat->DestroyWindow();
        CAgentMessages::GetInstance().RemoveAll();
        UiTest::TearDown();
    }
    CString Targets()
    {
        // own supervisor 9 "Boss"; users Ann (agent 7, team), Bob (supervisor 9), a broken entry; domains; queues.
        return L"9" + S2 + L"Boss" + S1 + L"7" + S3 + L"Ann" + S3 + L"0" + S3 + L"Team A" + S2 + L"9" + S3 + L"Bob" + S3 +
               L"1" + S2 + L"8" + S3 + S3 + L"0" + S1 + L"Sales" + S2 + L"North" + S1 + L"3" + S3 + L"Care" + S2 + S3 +
               L"Lost";
    }
    ChatHostApp app;
    std::unique_ptr<CDlgMessages> chat;
};

TEST_F(ChatTest, TheTargetsAnswerFillsTheListsAndNamesTheOwnSupervisor)
{
    chat->OnReceivedChatTargets(Targets());
    auto* agents = static_cast<CComboBox*>(chat->GetDlgItem(IDC_ZUN_CHAT_AGENTS));
    ASSERT_EQ(agents->GetCount(), 1);
    CString text;
    agents->GetLBText(0, text);
    EXPECT_EQ(text, CString(L"Ann [Team A]"));
    EXPECT_EQ(agents->GetItemData(0), 7u);
    EXPECT_EQ(static_cast<CComboBox*>(chat->GetDlgItem(IDC_ZUN_CHAT_SUPERVISORS))->GetCount(), 1);
    EXPECT_EQ(static_cast<CComboBox*>(chat->GetDlgItem(IDC_ZUN_CHAT_DOMAINS))->GetCount(), 2);
    EXPECT_EQ(static_cast<CComboBox*>(chat->GetDlgItem(IDC_ZUN_CHAT_QUEUES))->GetCount(), 1);
    chat->GetDlgItemText(IDC_ZUN_CHAT_OWN_SUPERVISOR, text);
    EXPECT_EQ(text, CString(L"- Boss"));
    EXPECT_EQ(chat->GetOwnSupervisorID(), 9);
    EXPECT_EQ(chat->GetIndividualTarget(), CHAT_TARGET_AGENT);
}

TEST_F(ChatTest, ASentTextKeepsItsFieldsAndTheNextSendWaitsHalfASecond)
{
    chat->ShowWindow(SW_SHOW);
    chat->OnReceivedChatTargets(Targets());
    app.Host().sent.clear();
    CWnd* input = chat->GetDlgItem(IDC_ZUN_CHAT_INPUT);
    input->SetWindowText(L"  price" + S1 + L"99 " + S2 + L"now  ");
    t::Click(chat->GetDlgItem(IDC_ZUN_CHAT_SEND)->m_hWnd);
    ASSERT_EQ(app.Host().sent.size(), 1u);
    EXPECT_EQ(app.Host().sent[0].first, 64);
    const CString body = app.Host().sent[0].second;
    int separators = 0;
    for (int i = 0; i < body.GetLength(); ++i)
        separators += body[i] == S1[0] ? 1 : 0;
    EXPECT_EQ(separators, 4) << "the typed separator is escaped";
    EXPECT_TRUE(body.Left(4) == CString(L"101") + S1) << CStringA(body).GetString();
    EXPECT_EQ(body, CDlgMessages::FormatSendBody(CHAT_TARGET_AGENT, chat->GetSendFlags(), 7, L"Ann [Team A]",
                                                 L"price" + S1 + L"99 " + S2 + L"now"));
    CString shown;
    chat->GetDisplay().GetWindowText(shown);
    EXPECT_NE(shown.Find(L"You wrote to Ann [Team A]"), -1);
    EXPECT_EQ(shown[0], wchar_t(0xFFFC)) << "the message starts with its picture";
    EXPECT_EQ(ChatPictures(chat->GetDisplay()), std::vector<ChatPicture>{ChatPicture::Ordinary});
    // At once again: Send is paused.
    EXPECT_FALSE(chat->GetDlgItem(IDC_ZUN_CHAT_SEND)->IsWindowEnabled());
    ASSERT_TRUE(t::WaitFor([&] { return chat->GetDlgItem(IDC_ZUN_CHAT_SEND)->IsWindowEnabled() != FALSE; }, 3000));
    // An empty text is refused with a message.
    input->SetWindowText(L"   ");
    t::Click(chat->GetDlgItem(IDC_ZUN_CHAT_SEND)->m_hWnd);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Cannot send an empty message");
    EXPECT_EQ(app.Host().sent.size(), 1u);
}

TEST_F(ChatTest, ATextWithSeparatorsArrivesExactlyAsTyped)
{
    chat->ShowWindow(SW_SHOW);
    chat->OnReceivedChatTargets(Targets());
    app.Host().sent.clear();
    const CString typed = L"50% off" + S1 + L"a=b" + S2 + L"c" + S3 + L"d|e %A6 %25";
    chat->GetDlgItem(IDC_ZUN_CHAT_INPUT)->SetWindowText(typed);
    t::Click(chat->GetDlgItem(IDC_ZUN_CHAT_SEND)->m_hWnd);
    ASSERT_EQ(app.Host().sent.size(), 1u);
    // The server relays the sent fields as they came: target, flags, target
    // id, target name, text.
    CStringArray sent;
    ASSERT_EQ(CUtils::SplitString(app.Host().sent[0].second, S1, sent), 5);
    const CString sender = L"Sam" + S1 + L"Lead";
    const CString relayed = sent[0] + S1 + CUtils::ShellEncodeNETMSG(sender) + S1 + sent[3] + S1 + L"-1" + S1 + L" " +
                            S1 + sent[4] + S1 + L"77" + S1 + L"2026-01-05 08:30:00";
    chat->OnReceivedIndividualMessage(relayed);
    CAgentMessageArray& store = CAgentMessages::GetInstance();
    ASSERT_EQ(store.GetSize(), 1);
    EXPECT_EQ(store[0]->GetMessageID(), 77);
    EXPECT_EQ(store[0]->GetMessageW(), typed);
    EXPECT_EQ(store[0]->GetSourceName(), sender);
    EXPECT_EQ(store[0]->GetTargetName(), CString(L"Ann [Team A]"));
    CString shown;
    chat->GetDisplay().GetWindowText(shown);
    EXPECT_NE(shown.Find(typed), -1);
}

TEST_F(ChatTest, BroadcastsReachTheirAudienceOnly)
{
    struct Case {
        CHAT_MESSAGE_TARGET target;
        int flags;
        int supervisor;
        const wchar_t* name;
        std::vector<int> ids;
        int cc;
        bool shown;
    };
    const Case cases[] = {
        {CHAT_TARGET_DOMAIN, 2, 0, L"SALES", {}, -1, true},
        {CHAT_TARGET_DOMAIN, 2, 0, L"North", {}, -1, false},
        {CHAT_TARGET_QUEUE, 2, 0, L"Care", {4, 5}, -1, true},
        {CHAT_TARGET_QUEUE, 2, 0, L"Care", {4}, -1, false},
        {CHAT_TARGET_EVERYBODY, 2, 1, L"", {}, -1, false},  // agents only, the user supervises
        {CHAT_TARGET_EVERYBODY, 2, 1, L"", {}, 5, true},    // ... unless a copy goes to the user
        {CHAT_TARGET_EVERYBODY, 6, 1, L"", {}, -1, true},
        {CHAT_TARGET_AGENT, 0, 0, L"AG05", {5}, -1, true},
    };
    for (const Case& c : cases) {
        app.Host().supervisor = c.supervisor;
        CAgentMessage m;
        m.SetChatTarget(c.target);
        m.SetFlags(c.flags);
        m.SetTargetName(c.name);
        for (int id : c.ids)
            m.GetTargetIDs().Add(id);
        m.SetCCID(c.cc);
        EXPECT_EQ(chat->MustReceiveBroadcastMessage(m), c.shown) << c.target << " flags " << c.flags;
    }
}

TEST_F(ChatTest, HeadersNameTheSenderTheTargetAndTheCopy)
{
    CAgentMessage copied;
    copied.SetChatTarget(CHAT_TARGET_AGENT);
    copied.SetSourceName(L"Carol");
    copied.SetTargetName(L"Dan");
    copied.GetTargetIDs().Add(11);
    copied.SetCCID(5);
    EXPECT_EQ(chat->FormatHeader(copied), CString(L"Carol wrote to Dan, Copy to You"));
    CAgentMessage queue;
    queue.SetChatTarget(CHAT_TARGET_QUEUE);
    queue.SetSourceName(L"Carol");
    queue.SetTargetName(L"Care");
    queue.SetFlags(4);
    EXPECT_EQ(chat->FormatHeader(queue), CString(L"Carol wrote to Queue 'Care' - Only Supervisors"));
}

}  // namespace

namespace {

CString ComboText(CDlgMessages& chat, int id)
{
    auto* list = static_cast<CComboBox*>(chat.GetDlgItem(id));
    CString text;
    if (list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), text);
    return text;
}

TEST_F(ChatTest, ThePageTargetAndChosenEntriesComeBackInTheNextSession)
{
    ::WritePrivateProfileStringW(L"CHAT_SETTINGS", nullptr, nullptr,
                                 CCurrentAppVersion::GetInstance().GetIniFullPath());
    chat->ShowWindow(SW_SHOW);
    chat->OnReceivedChatTargets(Targets());
    chat->ActivateDisplay(CDlgMessages::CHAT_MODE_BROADCAST);
    t::Click(chat->GetDlgItem(IDC_ZUN_CHAT_RADIO_DOMAIN)->m_hWnd);
    chat->GetDlgItem(IDC_ZUN_CHAT_DOMAINS)->SetFocus();
    t::Key(VK_END);  // "Sales", after "North"
    t::ProcessEvents();
    ASSERT_EQ(ComboText(*chat, IDC_ZUN_CHAT_DOMAINS), CString(L"Sales"));
    t::Click(chat->GetDlgItem(IDC_ZUN_CHAT_TO_SUPERVISORS)->m_hWnd);
    const int flags = chat->GetSendFlags();
    EXPECT_EQ(flags & 6, 6);
    chat->DestroyWindow();

    // The next session: the stored choices are taken once the targets are known.
    chat = std::make_unique<CDlgMessages>(nullptr);
    ASSERT_TRUE(chat->Create(IDD_ZUN_MESSAGES, nullptr));
    chat->ShowWindow(SW_SHOW);
    chat->OnReceivedChatTargets(Targets());
    EXPECT_EQ(chat->GetBroadcastTarget(), CHAT_TARGET_DOMAIN);
    EXPECT_EQ(ComboText(*chat, IDC_ZUN_CHAT_DOMAINS), CString(L"Sales"));
    EXPECT_EQ(chat->GetSendFlags(), flags);
    EXPECT_TRUE(chat->GetDlgItem(IDC_ZUN_CHAT_DOMAINS)->IsWindowVisible()) << "the broadcast page is shown";

    // A stored target the user may no longer choose gives way to a valid one.
    chat->DestroyWindow();
    ::WritePrivateProfileStringW(L"CHAT_SETTINGS", L"LAST_TARGET_INDIVIDUAL", L"555",
                                 CCurrentAppVersion::GetInstance().GetIniFullPath());
    ::WritePrivateProfileStringW(L"CHAT_SETTINGS", L"LAST_DISP_MODE", L"0",
                                 CCurrentAppVersion::GetInstance().GetIniFullPath());
    chat = std::make_unique<CDlgMessages>(nullptr);
    ASSERT_TRUE(chat->Create(IDD_ZUN_MESSAGES, nullptr));
    chat->OnReceivedChatTargets(Targets());
    EXPECT_EQ(chat->GetIndividualTarget(), CHAT_TARGET_AGENT);
}

TEST_F(ChatTest, AMessageForTheUserShowsTheHiddenWindow)
{
    ASSERT_FALSE(chat->IsWindowVisible());
    chat->DisplayMessage(L"Carol", L"are you there?");
    EXPECT_TRUE(chat->IsWindowVisible());
    CString shown;
    chat->GetDisplay().GetWindowText(shown);
    EXPECT_NE(shown.Find(L"are you there?"), -1);
}

TEST_F(ChatTest, TheHostOpensTheWindowReadyForATarget)
{
    chat->OnReceivedChatTargets(Targets());
    EXPECT_FALSE(chat->IsWindowVisible());
    chat->SendMessageToSupervisor(9);
    EXPECT_TRUE(chat->IsWindowVisible());
    EXPECT_EQ(chat->GetIndividualTarget(), CHAT_TARGET_SUPERVISOR);
    EXPECT_EQ(ComboText(*chat, IDC_ZUN_CHAT_SUPERVISORS), CString(L"Bob"));
    EXPECT_EQ(CWnd::GetFocus(), chat->GetDlgItem(IDC_ZUN_CHAT_INPUT));

    chat->SendMessageToQueue(77);  // no such queue in the list
    EXPECT_EQ(chat->GetBroadcastTarget(), CHAT_TARGET_QUEUE);
    EXPECT_EQ(ComboText(*chat, IDC_ZUN_CHAT_QUEUES), CString());

    const int flags = chat->GetSendFlags();
    chat->SendMessageToEverybody();
    EXPECT_EQ(chat->GetBroadcastTarget(), CHAT_TARGET_EVERYBODY);
    EXPECT_TRUE(chat->IsDlgButtonChecked(IDC_ZUN_CHAT_RADIO_EVERYBODY));
    EXPECT_FALSE(chat->IsDlgButtonChecked(IDC_ZUN_CHAT_RADIO_QUEUE));
    EXPECT_TRUE(chat->IsDlgButtonChecked(IDC_ZUN_CHAT_TO_AGENTS));
    EXPECT_TRUE(chat->IsDlgButtonChecked(IDC_ZUN_CHAT_TO_SUPERVISORS));
    EXPECT_EQ(chat->GetSendFlags(), flags) << "the stored flags stay";

    // Ctrl+Enter in the input sends; Enter alone is a new line.
    chat->SendMessageToAgent(7);
    app.Host().sent.clear();
    t::TypeText(L"first line");
    t::Key(VK_RETURN);
    EXPECT_TRUE(app.Host().sent.empty());
    t::TypeText(L"second");
    t::Key(VK_RETURN, false, true);
    t::ProcessEvents();
    ASSERT_EQ(app.Host().sent.size(), 1u);
    EXPECT_NE(app.Host().sent[0].second.Find(L"second"), -1);
}

}  // namespace
