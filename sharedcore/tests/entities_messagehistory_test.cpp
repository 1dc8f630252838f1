// Message history: the tree that groups messages by category, name, year,
// month and day, and the queries of the centre database's message tables
// (history by agent and role, messages waiting for an agent).
#include <gtest/gtest.h>

#include "baselib/sysinfo/separators.h"
#include "sharedcore/entities/agentmessages.h"
#include "sharedcore/framework/zunconstants.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

CAgentMessagePtr Msg(int id, CHAT_MESSAGE_TARGET target, int flags, const CString& source, const CString& targetName,
                     const CQorTime& sent = CQorTime(2026, 1, 5, 8, 30, 0))
{
    return new CAgentMessage(id, target, flags, 1021, targetName, 1, source, -1, L" ", L"text", sent, L" ");
}

std::vector<CString> ChildNames(const CAgentMessageHistoryNode& node)
{
    std::vector<CString> names;
    for (int i = 0; i < node.GetChildCount(); ++i)
        names.push_back(node.GetChildAt(i)->GetName());
    return names;
}

CAgentMessageHistoryNodePtr Child(const CAgentMessageHistoryNode& node, const CString& name)
{
    CAgentMessageHistoryNodePtr child;
    node.Lookup(name, child);
    return child;
}

std::vector<int> Ids(const CAgentMessageArray& list)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        ids.push_back(list[i]->GetMessageID());
    return ids;
}

class MessageTypeScope
{
public:
    explicit MessageTypeScope(int type) : m_saved(CAgentMessage::m_nMessageType) { CAgentMessage::m_nMessageType = type; }
    ~MessageTypeScope() { CAgentMessage::m_nMessageType = m_saved; }

private:
    int m_saved;
};

}  // namespace

TEST(MessageHistoryTree, GroupsByCategoryNameYearMonthDay)
{
    const MessageTypeScope bySource(0);
    CAgentMessageHistoryNodePtr root(new CAgentMessageHistoryNode(eNodeRoot, L"All messages"));
    root->CreateStructure();
    EXPECT_EQ(ChildNames(*root), (std::vector<CString>{L"Agents", L"Domains", L"Groups", L"Queues"}));

    root->Add(Msg(3, CHAT_TARGET_AGENT, 0, L"Smith (104)", L"AG21"));
    root->Add(Msg(1, CHAT_TARGET_AGENT, 0, L"adams", L"AG21", CQorTime(2025, 12, 31, 23, 0, 0)));
    root->Add(Msg(2, CHAT_TARGET_QUEUE, 2, L"SUP1", L"Sales"));
    root->Add(Msg(4, CHAT_TARGET_EVERYBODY, 4, L"SUP1", L"all"));  // flagged for supervisors only
    root->Add(Msg(5, CHAT_TARGET_EVERYBODY, 6, L"SUP1", L"all"));
    EXPECT_EQ(root->Add(Msg(3, CHAT_TARGET_AGENT, 0, L"Smith", L"AG21")), 2) << "a duplicate changes nothing";
    EXPECT_EQ(Ids(*root), (std::vector<int>{1, 2, 3, 5}));

    CAgentMessageHistoryNodePtr agents = Child(*root, L"Agents");
    ASSERT_TRUE(agents);
    EXPECT_EQ(ChildNames(*agents), (std::vector<CString>{L"adams", L"Smith ", L"SUP1"}))
        << "case-insensitive order; the bracket and what follows it cut off";
    EXPECT_EQ(Ids(*agents), (std::vector<int>{1, 2, 3, 5}));
    CAgentMessageHistoryNodePtr smith = Child(*agents, L"Smith ");
    ASSERT_TRUE(smith);
    EXPECT_EQ(smith->GetType(), eNodePerson);
    CAgentMessageHistoryNodePtr year = Child(*smith, L"2026");
    ASSERT_TRUE(year);
    CAgentMessageHistoryNodePtr month = Child(*year, L"January");
    ASSERT_TRUE(month);
    CAgentMessageHistoryNodePtr day = Child(*month, L"Monday 5");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->GetType(), eNodeDay);
    EXPECT_FALSE(day->HasChilds());
    EXPECT_EQ(Ids(*day), std::vector<int>{3});

    EXPECT_EQ(Ids(*Child(*root, L"Queues")), std::vector<int>{2});
    ASSERT_TRUE(Child(*Child(*root, L"Queues"), L"SUP1"));
    CAgentMessageHistoryNodePtr groups = Child(*root, L"Groups");
    EXPECT_EQ(ChildNames(*groups), std::vector<CString>{STRING_ALL_AGENTS});
    EXPECT_TRUE(Child(*root, L"Domains")->GetChildCount() == 0);

    EXPECT_ANY_THROW(root->GetChildAt(-1));
    EXPECT_ANY_THROW(root->GetChildAt(root->GetChildCount()));

    // Grouping by target: a new root built from the old one.
    const MessageTypeScope byTarget(1);
    CAgentMessageHistoryNodePtr regrouped(new CAgentMessageHistoryNode(eNodeRoot, L"All messages"));
    regrouped->CreateStructure();
    regrouped->Copy(*root);
    EXPECT_EQ(Ids(*regrouped), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(ChildNames(*Child(*regrouped, L"Agents")), (std::vector<CString>{L"AG21", L"all", L"Sales"}));
    EXPECT_EQ(ChildNames(*Child(*regrouped, L"Queues")), std::vector<CString>{L"Sales"});
    root->RemoveAll();
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(root->GetSize(), 0);
}

TEST(MessageHistoryDatabase, HistoryByAgentAndOfflineMessages)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    const std::wstring s1(GetSeparator1W().GetString()), s2(GetSeparator2W().GetString());
    const std::vector<std::wstring> cleanup = {L"DELETE FROM tblmessagesoffline WHERE MessageID BETWEEN 9800 AND 9899",
                                               L"DELETE FROM tblmessages WHERE MessageID BETWEEN 9800 AND 9899"};
    ASSERT_TRUE(qortest::RunSql(*db, cleanup).IsSuccess());
    // Agent 1021 (AG21): group 3, bound to queue 4 directly and to queues 4
    // and 5 through its group.
    const std::wstring insert =
        L"INSERT INTO tblmessages (MessageID, Target, TargetID, TargetName, Flags, SenderID, SenderName, CCID, CCName, "
        L"MsgText, SendDate) VALUES ";
    ASSERT_TRUE(qortest::RunSql(
                    *db, {insert + L"(9801, 101, '1021', 'AG21', 0, 1, 'SUP1', -1, '', 'to you" + s2 + L"with" + s1 +
                                       L"separators', '2026-01-05 08:00:00')",
                          insert + L"(9802, 101, '1022', 'AG22', 0, 1, 'SUP1', -1, '', 'not yours', '2026-01-05 08:01:00')",
                          insert + L"(9803, 120, '5', 'Q5', 2, 1, 'SUP1', -1, '', 'queue of your group', '2026-01-05 08:02:00')",
                          insert + L"(9804, 122, '-1', 'all', 4, 1, 'SUP1', -1, '', 'supervisors only', '2026-01-05 08:03:00')",
                          insert + L"(9805, 122, '-1', 'all', 6, 1, 'SUP1', -1, '', 'everybody', '2026-01-05 08:04:00')",
                          insert + L"(9806, 101, '1', 'SUP1', 0, 1021, 'AG21', -1, '', 'from you', '2026-01-05 08:05:00')",
                          insert + L"(9807, 121, '-1', '3', 2, 1, 'SUP1', -1, '', 'your domain', '2026-01-05 08:06:00')",
                          insert + L"(9808, 101, '1021', 'AG21', 0, 1, 'SUP1', -1, '', 'old', '2020-01-05 08:00:00')",
                          L"INSERT INTO tblmessagesoffline (MessageID, AgentID) VALUES (9801, 1021), (9801, 1022), "
                          L"(9806, 1021)"})
                    .IsSuccess());

    CAgentMessageArray history;
    ASSERT_TRUE(history.ReceiveHistory(1021, connect, nullptr, nullptr));
    std::vector<int> mine;
    for (int id : Ids(history))
        if (id >= 9800 && id < 9900)
            mine.push_back(id);
    EXPECT_EQ(mine, (std::vector<int>{9801, 9803, 9805, 9806, 9807, 9808}));
    const CQorTime from(2025, 1, 1, 0, 0, 0), to(2026, 1, 5, 8, 3, 0);
    CAgentMessageArray window;
    ASSERT_TRUE(window.ReceiveHistory(1021, connect, &from, &to));
    mine.clear();
    for (int id : Ids(window))
        if (id >= 9800 && id < 9900)
            mine.push_back(id);
    EXPECT_EQ(mine, (std::vector<int>{9801, 9803}));
    ASSERT_GE(window.GetSize(), 1);
    EXPECT_STREQ(window[0]->GetMessageW().GetString(),
                 (L"to you" + s2 + L"with" + s1 + L"separators").c_str());

    CString text;
    ASSERT_TRUE(CacheHistoryMessages(1021, connect, text, &from, &to));
    CAgentMessageArray parsed;
    parsed.ParseMessage(text);
    EXPECT_EQ(Ids(parsed), Ids(window)) << "a separator inside a stored text does not split the list";

    // Offline: both of 1021's messages; 9806 has nobody else waiting and goes.
    ASSERT_TRUE(CacheOfflineMessages(1021, connect, 0, text));
    CAgentMessageArray offline;
    offline.ParseMessage(text);
    EXPECT_EQ(Ids(offline), (std::vector<int>{9801, 9806}));
    EXPECT_STREQ(offline[0]->GetMessageW().GetString(), (L"to you" + s2 + L"with" + s1 + L"separators").c_str());
    CAgentMessageArray after;
    ASSERT_TRUE(after.ReceiveHistory(1, connect, nullptr, nullptr));
    mine.clear();
    for (int id : Ids(after))
        if (id == 9801 || id == 9806)
            mine.push_back(id);
    EXPECT_EQ(mine, std::vector<int>{9801}) << "9801 still waits for 1022";
    ASSERT_TRUE(CacheOfflineMessages(1021, connect, 0, text));
    EXPECT_TRUE(text.IsEmpty()) << "nothing waits any more";
    EXPECT_FALSE(CacheOfflineMessages(1021, L"DRIVER={No such driver}", 0, text));

    ASSERT_TRUE(qortest::RunSql(*db, cleanup).IsSuccess());
    db->Close();
}
