// Chat messages: the list kept in message-id order without duplicates, the
// string forms (a separator inside a text cannot shift the fields), the
// server's individual-message text, and the chat broadcast both ways.
#include <gtest/gtest.h>

#include "baselib/sysinfo/separators.h"
#include "sharedcore/entities/agentmessages.h"
#include "sharedcore/serverlink/broadcastrecords.h"

namespace {

CAgentMessagePtr Message(int id, const CString& text = L"hi")
{
    return CAgentMessagePtr(new CAgentMessage(id, CHAT_TARGET_AGENT, 0, 1001, L"AG01", 1, L"SUP1", -1, L" ", text,
                                              CQorTime(2026, 1, 5, 8, 30, 0), L"RGB=30 150 30"));
}

std::vector<int> Ids(const CAgentMessageArray& list)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        ids.push_back(list[i]->GetMessageID());
    return ids;
}

}  // namespace

TEST(AgentMessages, OrderedWithoutDuplicates)
{
    CAgentMessageArray list;
    EXPECT_EQ(list.Add(nullptr), -1);
    for (int id : {5, 2, 9, 5, -1, 7, -1, 2})
        list.Add(Message(id));
    EXPECT_EQ(Ids(list), (std::vector<int>{-1, -1, 2, 5, 7, 9}));
    EXPECT_EQ(list.Add(Message(7)), 4) << "a held id answers its position";
    EXPECT_EQ(list.Add(Message(9)), 6) << "the last one answers the count";
    EXPECT_FALSE(*Message(-1) == *Message(-1));
    EXPECT_EQ(Message(3)->Compare(*Message(4)), -1);
}

TEST(AgentMessages, StringFormsKeepTheirFields)
{
    const CString tricky = L"a" + GetSeparator1W() + L"b" + GetSeparator2W() + L"c %41 = \x00e9";
    CAgentMessagePtr m = Message(12, tricky);
    m->SetSourceName(L"Sam" + GetSeparator2W() + L"Supervisor");
    CAgentMessage back;
    ASSERT_EQ(back.ParseMessage(m->FormatMessageW()), 1);
    EXPECT_EQ(back.GetMessageID(), 12);
    EXPECT_STREQ(back.GetMessageW().GetString(), tricky.GetString());
    EXPECT_STREQ(back.GetSourceName().GetString(), m->GetSourceName().GetString());
    EXPECT_EQ(back.GetSendDate().GetTime(), m->GetSendDate().GetTime());
    EXPECT_EQ(back.GetChatTarget(), CHAT_TARGET_AGENT);
    EXPECT_EQ(back.ParseMessage(L"1" + GetSeparator2W() + L"2"), 0);

    CAgentMessageArray list;
    list.Add(m);
    list.Add(Message(3));
    CAgentMessageArray copy;
    copy.ParseMessage(list.FormatMessageW() + GetSeparator1W() + L"not a message");
    EXPECT_EQ(Ids(copy), (std::vector<int>{3, 12}));
    EXPECT_STREQ(copy[1]->GetMessageW().GetString(), tricky.GetString());
    EXPECT_EQ(copy.ReceiveOfflineMessage(Message(20)->FormatMessageW())->IsOffline(), 1);
}

TEST(AgentMessages, IndividualTextAndBroadcast)
{
    CAgentMessageArray list;
    const CString s1 = GetSeparator1W();
    CAgentMessagePtr m = list.ReceiveIndividualMessage(L"101" + s1 + L"SUP1" + s1 + L"AG01" + s1 + L"-1" + s1 + L" " + s1 +
                                                       L"Call me" + s1 + L"44" + s1 + L"2026-01-05 08:30:00");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetMessageID(), 44);
    EXPECT_STREQ(m->GetMessageW().GetString(), L"Call me");
    EXPECT_FALSE(list.ReceiveIndividualMessage(L"101" + s1 + L"SUP1"));
    EXPECT_FALSE(list.ReceiveIndividualMessage(L"101" + s1 + L"" + s1 + L"AG01" + s1 + L"-1" + s1 + L" " + s1 + L"x" + s1 +
                                               L"45" + s1 + L"2026-01-05 08:30:00"))
        << "no sender: dropped";

    CAgentMessagePtr sent = Message(51, L"Team meeting \x00e9");
    sent->SetChatTarget(CHAT_TARGET_QUEUE);
    CArray<int> targets;
    targets.Add(1001);
    targets.Add(1002);
    sent->SetTargetIDs(targets);
    for (int encrypted : {0, 1}) {
        CSockMessagePtr packet = CBroadcastChat::FormatChatMsg(encrypted, *sent);
        ASSERT_TRUE(packet);
        CAgentMessagePtr got = list.ReceiveBroadcastMessage(packet.get());
        ASSERT_TRUE(got) << encrypted;
        EXPECT_EQ(got->GetChatTarget(), CHAT_TARGET_QUEUE);
        EXPECT_STREQ(got->GetMessageW().GetString(), sent->GetMessageW().GetString());
        EXPECT_EQ(got->GetTargetIDs().GetSize(), 2);
        EXPECT_STREQ(got->GetColor().GetString(), L"RGB=30 150 30");
    }
    EXPECT_EQ(Ids(list), (std::vector<int>{44, 51})) << "the second copy of 51 is not added";
    EXPECT_FALSE(list.ReceiveBroadcastMessage(nullptr));

    CAgentMessages::GetInstance().Add(Message(1));
    EXPECT_EQ(CAgentMessages::IsCreated(), 1);
    CAgentMessages::DestroySingleton();
    EXPECT_EQ(CAgentMessages::IsCreated(), 0);
}
