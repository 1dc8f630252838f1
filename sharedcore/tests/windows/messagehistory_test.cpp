// The chat history window: a host's answer filed into the group tabs' trees,
// a node's messages shown like the chat window shows them (no copy part when
// the copy went to the target), the source/target switch refiling the same
// messages, the find wrapping to the start, and From never after To.
#include <filesystem>

#include "baselib/sysinfo/separators.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgmessagehistory.h"
#include "sharedcore/dialogs/dlgmessages.h"
#include "sharedcore/tests/windows/chathostapp.h"
#include "sharedcore/tests/windows/chatpictures.h"

namespace {

namespace t = platform::ui::testing;

// A host without database access: it records the period asked for.
class HostHistory : public CDlgMessageHistory
{
public:
    using CDlgMessageHistory::CDlgMessageHistory;
    void ReceiveHistory(const CString& from, const CString& to) override
    {
        ++asked;
        m_from = from;
        m_to = to;
    }
    int asked = 0;
    CString m_from, m_to;
};

CString Messages()
{
    CAgentMessageArray messages;
    const CQorTime when(2026, 12, 1, 9, 30, 0);
    messages.Add(new CAgentMessage(1, CHAT_TARGET_AGENT, 0, 1021, L"AG21", 1, L"SUP1", 1021, L"AG21",
                                   L"check queue 4", when, L" "));
    messages.Add(new CAgentMessage(2, CHAT_TARGET_QUEUE, 6, 4, L"Care", 1, L"SUP1", -1, L" ", L"busy hour", when, L" "));
    messages.Add(new CAgentMessage(3, CHAT_TARGET_AGENT, 0, 1021, L"AG21", 2, L"SUP2", -1, L" ", L"queue again",
                                   CQorTime(2026, 12, 2, 9, 0, 0), L" "));
    return messages.FormatMessageW();
}

class MessageHistoryTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CAgentMessage::m_nMessageType = 0;
        // The window belongs to itself once created.
        history = new HostHistory(1, CString(), CDlgMessageHistory::SGetID(), nullptr);
        ASSERT_TRUE(history->Create(CDlgMessageHistory::SGetID(), nullptr));
        history->ShowWindow(SW_SHOW);
        ASSERT_TRUE(t::WaitFor([&] { return history->asked > 0; }, 3000)) << "the default period loads at once";
    }
    void TearDown() override
    {
        if (history->GetSafeHwnd())
            history->DestroyWindow();
        CAgentMessage::m_nMessageType = 0;
        UiTest::TearDown();
    }
    std::vector<CString> TopItems()
    {
        std::vector<CString> items;
        for (HTREEITEM i = history->GetTree().GetRootItem(); i; i = history->GetTree().GetNextSiblingItem(i))
            items.push_back(history->GetTree().GetItemText(i));
        return items;
    }
    CString Shown()
    {
        CString text;
        history->GetDisplay().GetWindowText(text);
        return text;
    }
    HostHistory* history = nullptr;
};

TEST_F(MessageHistoryTest, TheHostsAnswerIsFiledAndShownByGroup)
{
    EXPECT_FALSE(history->m_from.IsEmpty());
    EXPECT_FALSE(history->m_to.IsEmpty());
    EXPECT_LT(history->m_from, history->m_to) << "30 days back to now";
    history->OnReceiveHistory(Messages());
    history->GetTabs().SelectionSet(0, true, true);  // Queues, filed by the sender
    ASSERT_EQ(TopItems().size(), 1u);
    EXPECT_STREQ(TopItems()[0].GetString(), L"SUP1");
    EXPECT_NE(Shown().Find(L"busy hour"), -1);
    EXPECT_NE(Shown().Find(L"Queue 'Care'"), -1);
    // Each message is led by the ordinary icon as a picture in the text.
    const std::vector<ChatPicture> pictures = ChatPictures(history->GetDisplay());
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(static_cast<int>(pictures.size()), CountPictureMarks(Shown()));
    for (const ChatPicture picture : pictures)
        EXPECT_EQ(picture, ChatPicture::Ordinary);

    // Tree and display lie side by side in the splitter pane, the nodes
    // with the icon of their kind.
    CTreeCtrl& tree = history->GetTree();
    EXPECT_EQ(tree.GetParent(), history->GetDisplay().GetParent()) << "both in the pane's container";
    EXPECT_NE(tree.GetParent(), static_cast<CWnd*>(history));
    int image = -1, selected = -1;
    ASSERT_TRUE(tree.GetItemImage(tree.GetRootItem(), image, selected));
    const auto* node = reinterpret_cast<const CAgentMessageHistoryNode*>(tree.GetItemData(tree.GetRootItem()));
    EXPECT_EQ(image, static_cast<int>(node->GetType()) - 1);
    ASSERT_NE(tree.GetImageList(TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 11);
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(history->GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/message-history.png"));

    // Filed by target instead: the same messages, no new request.
    const int asked = history->asked;
    t::Click(history->GetDlgItem(IDC_ZUN_HISTORY_BY_TARGET)->GetSafeHwnd());
    EXPECT_EQ(CAgentMessage::m_nMessageType, 1);
    EXPECT_EQ(history->asked, asked);
    ASSERT_EQ(TopItems().size(), 1u);
    EXPECT_STREQ(TopItems()[0].GetString(), L"Care");

    history->GetTabs().SelectionSet(2, true, true);  // Agents
    ASSERT_FALSE(TopItems().empty());
    const CString shown = Shown();
    EXPECT_NE(shown.Find(L"SUP1 wrote to AG21"), -1) << CStringA(shown).GetString();
    EXPECT_EQ(shown.Find(L"Copy to"), -1) << "the copy went to the target itself";
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(history->GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/message-history.png"));
}

TEST_F(MessageHistoryTest, FindWrapsToTheStart)
{
    history->OnReceiveHistory(Messages());
    history->GetTabs().SelectionSet(2, true, true);
    const CString shown = Shown();
    const int first = shown.Find(L"queue");
    ASSERT_NE(first, -1);
    history->SetDlgItemText(IDC_ZUN_HISTORY_FIND_TEXT, L"queue");
    long start = 0, end = 0;
    std::vector<long> hits;
    for (int i = 0; i < 4; ++i) {
        t::Click(history->GetDlgItem(IDC_ZUN_HISTORY_FIND)->GetSafeHwnd());
        history->GetDisplay().GetSel(start, end);
        hits.push_back(start);
    }
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_LT(hits[0], hits[1]);
    EXPECT_EQ(hits[2], hits[0]) << "after the last hit the search starts again";
    EXPECT_EQ(end - start, 5);
}

class ChatHistoryButton : public UiTest
{
};

TEST_F(ChatHistoryButton, OpensTheHistoryOnceAndThenTogglesIt)
{
    ChatHostApp app;
    CDlgMessages chat(nullptr);
    ASSERT_TRUE(chat.Create(IDD_ZUN_MESSAGES, nullptr));
    chat.ShowWindow(SW_SHOW);
    EXPECT_EQ(chat.GetHistoryWindow(), nullptr);
    t::Click(chat.GetDlgItem(IDC_ZUN_CHAT_HISTORY)->GetSafeHwnd());
    CDlgMessageHistory* history = chat.GetHistoryWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->IsWindowVisible());
    t::Click(chat.GetDlgItem(IDC_ZUN_CHAT_HISTORY)->GetSafeHwnd());
    EXPECT_EQ(chat.GetHistoryWindow(), history) << "the same window";
    EXPECT_FALSE(history->IsWindowVisible());
    chat.DestroyWindow();
    EXPECT_EQ(chat.GetHistoryWindow(), nullptr) << "gone with the chat window";
    CAgentMessages::GetInstance().RemoveAll();
}

}  // namespace
