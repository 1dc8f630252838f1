// The server's client connections: the state record, its broadcast 126 and
// the window's sorted list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "netlink/protocol/sockmessage.h"
#include "sharedcore/business/socketstate.h"

namespace {

CSocketStatePtr State(int id, const wchar_t* name, int type = 1, const wchar_t* ext = L"")
{
    CSocketStatePtr s(new CSocketState(SOCKET_EVENT_UPDATE));
    s->m_nConnectionID = id;
    s->m_strName = name;
    s->m_nConnectionType = type;
    s->m_strExtension = ext;
    return s;
}

std::vector<int> Ids(const CSocketStateArraySorted& a)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        ids.push_back(a[i]->m_nConnectionID);
    return ids;
}

}  // namespace

TEST(SocketStates, CompareCopyAndEquality)
{
    struct Case {
        E_SOCK_STATE_ATTR attribute;
        CSocketStatePtr left, right;
        int expected;
    } cases[] = {
        {SOCK_STATE_ATTR_TYPE, State(1, L"b", 1), State(2, L"a", 2), -1},
        {SOCK_STATE_ATTR_TYPE, State(1, L"b", 2), State(2, L"a", 2), 1},  // names decide a tie
        {SOCK_STATE_ATTR_EXTENSION, State(1, L"a", 1, L"200"), State(2, L"b", 1, L"200"), -1},
        {SOCK_STATE_ATTR_EXTENSION, State(1, L"a", 1, L"300"), State(2, L"b", 1, L"200"), 1},
        {SOCK_STATE_ATTR_NAME, State(1, L"B"), State(2, L"a"), -1},  // ordinal, with case
        {SOCK_STATE_ATTR_CONNECTION_ID, State(-3, L"z"), State(2, L"a"), -1},
        {static_cast<E_SOCK_STATE_ATTR>(8), State(1, L"x", 7), State(2, L"x", 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.left->compare(c.attribute, *c.right), c.expected) << c.attribute;

    CSocketState a(SOCKET_EVENT_REMOVE);
    a = *State(4, L"agent", 5, L"201");
    EXPECT_EQ(a.m_event, SOCKET_EVENT_REMOVE);
    EXPECT_EQ(a, *State(4, L"agent", 5, L"201"));
    a.m_strIP = L"10.0.0.1";
    EXPECT_NE(a, *State(4, L"agent", 5, L"201"));
    EXPECT_EQ(CSocketState::GetConnectionTypeText(6), CString(L"Sup_Sec"));
    EXPECT_EQ(CSocketState::GetConnectionTypeText(8), CString(L"N/A"));
    EXPECT_EQ(CSocketState::GetConnectionTypeText(-1), CString(L"N/A"));
}

TEST(SocketStates, MessageRoundTripAndDefaults)
{
    long size = 0;
    std::unique_ptr<CSockMessage> empty(CSocketState::FormatSocketState(nullptr, size));
    EXPECT_EQ(size, 48);
    EXPECT_EQ(empty->GetMsgID(), 126u);
    CSocketState read(SOCKET_EVENT_REMOVE_ALL);
    read.m_nConnectionID = 77;
    ASSERT_EQ(read.LoadFromMessage(empty.get()), 1);
    EXPECT_EQ(read.m_event, SOCKET_EVENT_ADD);
    EXPECT_EQ(read.m_nConnectionID, -1);
    EXPECT_EQ(read, CSocketState());

    CSocketStatePtr full = State(12, L"Ann Smith", 2, L"205");
    full->m_event = SOCKET_EVENT_REMOVE;
    full->m_strIP = L"192.168.1.20";
    full->m_strVersion = L"8.1.4";
    full->m_strRealTime = L"yes";
    full->m_strRTCVersion = L"2.0";
    full->m_strBrowserVersion = L"Firefox 128";
    std::unique_ptr<CSockMessage> message(CSocketState::FormatSocketState(full, size));
    EXPECT_EQ(size, 8 + 12 + 2 * (9 + 3 + 12 + 5 + 3 + 3 + 11) + 28);
    CSocketState back;
    ASSERT_EQ(back.LoadFromMessage(message.get()), 1);
    EXPECT_EQ(back.m_event, SOCKET_EVENT_REMOVE);
    EXPECT_EQ(back, *full);
    EXPECT_EQ(back.LoadFromMessage(nullptr), 0);
}

TEST(SocketStates, SortedListInsertsFindsAndSkipsEqualNeighbours)
{
    CSocketStateArraySorted list;
    EXPECT_EQ(list.AddSorted(SOCK_STATE_ATTR_NAME, nullptr), -1);
    EXPECT_EQ(list.AddSorted(SOCK_STATE_ATTR_NAME, State(1, L"m")), 0);
    // One element: before it 0, equal 1.
    EXPECT_EQ(CSocketStateArraySorted::FindPos(SOCK_STATE_ATTR_NAME, State(2, L"a"), list), 0);
    EXPECT_EQ(CSocketStateArraySorted::FindPos(SOCK_STATE_ATTR_NAME, State(1, L"m"), list), 1);

    for (auto [id, name] : {std::pair{2, L"c"}, {3, L"x"}, {4, L"a"}, {5, L"p"}, {6, L"e"}, {7, L"z"}})
        list.AddSorted(SOCK_STATE_ATTR_NAME, State(id, name));
    EXPECT_EQ(Ids(list), (std::vector<int>{4, 2, 6, 1, 5, 3, 7}));

    // An equal state at its place or at the end is not added again.
    EXPECT_EQ(list.AddSorted(SOCK_STATE_ATTR_NAME, State(6, L"e")), 2);
    EXPECT_EQ(list.AddSorted(SOCK_STATE_ATTR_NAME, State(7, L"z")), 6);
    EXPECT_EQ(list.GetSize(), 7);

    EXPECT_EQ(CSocketStateArraySorted::Find(SOCK_STATE_ATTR_TYPE, State(5, L"?"), list), 4);
    EXPECT_EQ(CSocketStateArraySorted::Find(SOCK_STATE_ATTR_NAME, State(99, L"a"), list), -1);

    CSocketStateArraySorted byType;
    for (auto [id, type] : {std::pair{1, 4}, {2, 1}, {3, 2}, {4, 1}})
        byType.AddSorted(SOCK_STATE_ATTR_TYPE, State(id, id == 2 ? L"b" : L"a", type));
    EXPECT_EQ(Ids(byType), (std::vector<int>{4, 2, 3, 1}));
}
