// Workforce groups and dated membership.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmworkforcegroups.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

class WfmGroupsTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
};

TEST_F(WfmGroupsTest, DefaultGroupIdsAndNames)
{
    CWfmWorkforceGroupsList list;
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetGroupName(0), CString(L"<No Workforce Group>"));
    EXPECT_FALSE(list.DeleteGroup(0));
    auto a = list.InsertNewGroup();
    auto b = list.InsertNewGroup();
    EXPECT_EQ(a->GetID(), -2);
    EXPECT_EQ(b->GetID(), -3);
    EXPECT_EQ(a->GetName(), CString(L"<Unknown>"));
    EXPECT_EQ(b->GetName(), CString(L"<Unknown>_1"));
    EXPECT_EQ(list.ComputeUniqueName(L"<Unknown>", a.get()), CString(L"<Unknown>"));
    EXPECT_EQ(list.GetGroupName(99), CString(L"<Unknown>"));
}

TEST_F(WfmGroupsTest, MembershipOverTimeAcrossTheShortDay)
{
    CWfmWorkforceGroupsList list;
    for (int id : {3, 4})
        list.Add(new CWfmWorkforceGroup(id));
    ASSERT_TRUE(list.AddAgentToGroup(7, 3, T(2026, 3, 20, 14, 30)));
    EXPECT_EQ(list.GetAgentGroups(7)->GetDataAt(0)->GetTimeStart(), T(2026, 3, 20));
    EXPECT_EQ(list.GetActiveAgentGroupID(7, T(2026, 3, 19, 23)), -1);
    EXPECT_EQ(list.GetActiveAgentGroupID(7, T(2026, 3, 20)), 3);
    ASSERT_TRUE(list.AddAgentToGroup(7, 4, T(2026, 3, 30, 9)));
    EXPECT_EQ(list.GetActiveAgentGroupID(7, T(2026, 3, 29, 12)), 3);
    EXPECT_EQ(list.GetActiveAgentGroupID(7, T(2026, 3, 30)), 4);
    EXPECT_EQ(list.GetAgentGroups(7)->GetDataAt(1)->GetTimeEnd(), T(2026, 3, 30));
    EXPECT_FALSE(list.AddAgentToGroup(7, 4, T(2026, 3, 30, 18)));
    // Same day as the group-4 record: stored, never in force.
    EXPECT_TRUE(list.AddAgentToGroup(7, 3, T(2026, 3, 30, 10)));
    EXPECT_EQ(list.GetActiveAgentGroupID(7, T(2026, 3, 30, 12)), 4);
    EXPECT_TRUE(list.IsAgentInGroup(7, 3, T(2026, 3, 25)));

    EXPECT_FALSE(list.RemoveAgentFromGroup(7, 3, T(2026, 4, 2)));
    EXPECT_TRUE(list.RemoveAgentFromGroup(7, 4, T(2026, 4, 2)));
    EXPECT_EQ(list.GetActiveAgentGroupID(7, T(2026, 4, 2)), 0);
    EXPECT_TRUE(list.GetNextAgentGroup(list.GetAgentGroups(7)->GetDataAt(1)));

    std::set<int> users;
    list.GetActiveGroupUsers(4, T(2026, 3, 31), users, FALSE);
    EXPECT_TRUE(users.empty());  // no external resources registered
}

TEST_F(WfmGroupsTest, DeletingRecordsAndGroupsStitchesHistories)
{
    CWfmWorkforceGroupsList list;
    for (int id : {1, 2, 3})
        list.Add(new CWfmWorkforceGroup(id));
    list.AddAgentToGroup(5, 1, T(2026, 1, 1));
    list.AddAgentToGroup(5, 2, T(2026, 2, 1));
    list.AddAgentToGroup(5, 3, T(2026, 3, 1));
    auto history = list.GetAgentGroups(5);
    ASSERT_EQ(history->GetDataCount(), 3);
    // The middle record goes: the older neighbour ends where it ended.
    CArray<CWfmGroupAgentDataPtr> doomed;
    doomed.Add(history->GetDataAt(1));
    EXPECT_TRUE(list.DeleteAgentGroupRecords(doomed));
    EXPECT_EQ(history->GetDataAt(1)->GetTimeEnd(), T(2026, 3, 1));
    EXPECT_FALSE(list.GetGroupAgents(2));
    // The newest goes: the next one becomes open-ended.
    doomed.RemoveAll();
    doomed.Add(history->GetDataAt(0));
    list.DeleteAgentGroupRecords(doomed);
    EXPECT_FALSE(history->GetDataAt(0)->GetTimeEnd().IsValid());
    EXPECT_TRUE(list.DeleteGroup(1));
    EXPECT_FALSE(list.GetAgentGroups(5));

    list.Add(new CWfmWorkforceGroup(-2));
    list.AddAgentToGroup(6, -2, T(2026, 1, 1));
    EXPECT_TRUE(list.UpdateGroupID(-2, 15));
    EXPECT_EQ(list.GetAgentGroups(6)->GetDataAt(0)->GetGroupID(), 15);
    EXPECT_TRUE(list.GetGroupAgents(15));
    EXPECT_TRUE(list.HasGroup(15));
}

TEST_F(WfmGroupsTest, CloneCompareAndArchive)
{
    CWfmWorkforceGroupsList list;
    list.Add(new CWfmWorkforceGroup(3));
    list.GetGroup(3)->SetName(L"Night");
    list.AddAgentToGroup(7, 3, T(2026, 3, 1));
    list.AddAgentToGroup(7, 0, T(2026, 3, 15));
    auto clone = list.Clone();
    EXPECT_TRUE(*clone == list);
    clone->AddAgentToGroup(8, 3, T(2026, 3, 2));
    EXPECT_TRUE(*clone != list);

    const CQorTime unset = GetKWFM_INVALID_TIME();
    const Bytes golden = B()
                             .u8(0)
                             .i32(2)
                             .u8(0).i32(0).str(u"<No Workforce Group>")
                             .u8(0).i32(3).str(u"Night")
                             .i32(1)
                             .i32(7)
                             .u8(0).i32(2)
                             .u8(0).time(T(2026, 3, 15)).time(unset).i32(7).i32(0)
                             .u8(0).time(T(2026, 3, 1)).time(T(2026, 3, 15)).i32(7).i32(3);
    EXPECT_EQ(Store([&](CArchive& ar) { list.SerializeQor(ar); }), golden);
    CWfmWorkforceGroupsList back;
    CQorError err;
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_TRUE(back == list);
    EXPECT_EQ(back.GetGroupAgents(3)->GetDataCount(), 1);
    EXPECT_EQ(back.GetActiveAgentGroupID(7, T(2026, 3, 20)), 0);
}

}  // namespace
