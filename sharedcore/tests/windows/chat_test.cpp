// The chat window: the chat-targets answer filling the lists, sending with
// names and texts escaped so a separator cannot shift the fields, the pause
// between sends, which broadcasts a user sees, and the header lines.
#include "baselib/sysinfo/utils.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "sharedcore/tests/windows/chathostapp.h"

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
