// Activity groups, the state-to-activity assignment and the host's agent
// states: validation after deletes, temporary ids, inversion, archive forms.
#include <gtest/gtest.h>

#include <vector>

#include "wfmmodel/planning/wfmactivitygroups.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CSortedArray<int, int> Valid(std::initializer_list<int> ids)
{
    CSortedArray<int, int> valid;
    for (int id : ids)
        valid.Add(id);
    return valid;
}

std::vector<int> Activities(const CWfmActivitiesGroup& group)
{
    std::vector<int> out;
    for (INT_PTR i = 0; i < group.GetActivities().GetSize(); ++i)
        out.push_back(group.GetActivities()[i]);
    return out;
}

intrusive_ptr<CWfmActivitiesGroup> Group(int id, const wchar_t* name, std::initializer_list<int> activities)
{
    intrusive_ptr<CWfmActivitiesGroup> group(new CWfmActivitiesGroup(id));
    group->SetName(name);
    for (int a : activities)
        group->AddActivity(a);
    return group;
}

TEST(WfmActivitiesGroupTest, ValidationAgainstRemainingAndTemporaryIds)
{
    CWfmActivitiesGroup group(1);
    EXPECT_EQ(group.GetName(), L"<Unknown>");
    for (int a : {3, 5, 9, 3})
        group.AddActivity(a);
    EXPECT_EQ(Activities(group), (std::vector<int>{3, 5, 9}));
    EXPECT_FALSE(group.ValidateActivitiesList(Valid({1, 3, 9})));
    EXPECT_EQ(Activities(group), (std::vector<int>{3, 9}));
    EXPECT_TRUE(group.ValidateActivitiesList(Valid({1, 3, 9})));
    EXPECT_FALSE(group.ValidateActivitiesList(Valid({})));
    EXPECT_TRUE(Activities(group).empty());

    CArray<int, int> ids;
    for (int a : {-100, -101, -102, -99, 4})
        ids.Add(a);
    group.SetActivities(ids);
    CIntMap realIds;
    realIds.SetAt(-100, 17);
    realIds.SetAt(-101, -1);
    group.ValidateActivitiesIDs(realIds);
    EXPECT_EQ(Activities(group), (std::vector<int>{17, -99, 4}));
    EXPECT_TRUE(group.RemoveActivity(-99));
    EXPECT_FALSE(group.RemoveActivity(-99));
}

TEST(WfmActivitiesGroupTest, GoldenFormsOfGroupAndList)
{
    auto group = Group(2, L"Phone", {4, 6});
    const Bytes groupBytes = B().u8(0).i32(2).str(u"Phone").i32(2).i32(4).i32(6);
    ExpectGolden(*group, groupBytes, [] { return CWfmActivitiesGroup(); });
    ExpectTruncationsFail(groupBytes, [] { return CWfmActivitiesGroup(); });

    // Two groups with id 2: the later one wins and is placed last.
    const Bytes listBytes = B()
                                .u8(0)
                                .i32(3)
                                .bytes(groupBytes)
                                .bytes(B().u8(0).i32(5).str(u"Back").i32(0))
                                .bytes(B().u8(0).i32(2).str(u"Later").i32(1).i32(8));
    CWfmActivitiesGroupsList list;
    CQorError err;
    Load(listBytes, [&](CArchive& ar) { err = list.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0]->GetID(), 5);
    EXPECT_EQ(list[1]->GetName(), L"Later");
    // An unknown group version stops the list's read with that error.
    CWfmActivitiesGroupsList bad;
    Load(B().u8(0).i32(1).u8(1).get(), [&](CArchive& ar) { err = bad.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmActivitiesGroupsListTest, LookupsNamesNextIdAndDeepCopies)
{
    CWfmActivitiesGroupsList list;
    EXPECT_EQ(list.GetNextGroupID(), 0);
    list.Add(Group(-5, L"Neg", {}));
    EXPECT_EQ(list.GetNextGroupID(), 0);
    list.Add(Group(4, L"A", {1, 2}));
    list.Add(Group(7, L"B", {2}));
    EXPECT_EQ(list.GetNextGroupID(), 8);
    EXPECT_EQ(list.GetActivityGroupsString(2), L"A, B");
    EXPECT_EQ(list.GetActivityGroupsString(1), L"A");
    EXPECT_EQ(list.GetActivityGroupsString(9), L"");
    int position = -1;
    EXPECT_EQ(list.GetGroup(7, position)->GetName(), L"B");
    EXPECT_EQ(position, 2);
    position = 42;
    EXPECT_FALSE(list.GetGroup(99, position));
    EXPECT_EQ(position, 42);

    auto clone = list.Clone();
    EXPECT_TRUE(*clone == list);
    EXPECT_NE(clone->GetGroup(4).get(), list.GetGroup(4).get());
    clone->GetGroup(4)->AddActivity(3);
    EXPECT_TRUE(*clone != list);
    list.RemoveGroup(4);
    list.RemoveGroup(4);
    EXPECT_EQ(list.GetCount(), 2);
    CIntMap realIds;
    realIds.SetAt(-100, 11);
    list.GetGroup(7)->AddActivity(-100);
    list.ValidateActivitiesIDs(realIds);
    EXPECT_TRUE(list.GetGroup(7)->IsActivityInGroup(11));
}

TEST(WfmStatesAssignListTest, ValidationTemporaryIdsInversionAndGoldenForm)
{
    CWfmStatesAssignList assign;
    assign.SetAt(1, 10);
    assign.SetAt(2, 11);
    assign.SetAt(3, 10);

    CIntMap inverse;
    assign.GetActivityAssign(inverse);
    int state = 0;
    ASSERT_TRUE(inverse.Lookup(10, state));
    EXPECT_EQ(state, 1);
    ASSERT_TRUE(inverse.Lookup(11, state));
    EXPECT_EQ(state, 2);
    CIntMap held;
    held.SetAt(10, 0);
    assign.GetActivityAssign(held);
    held.Lookup(10, state);
    EXPECT_EQ(state, 0);

    auto copy = assign.Clone();
    EXPECT_TRUE(assign.ValidateActivitiesAssign(Valid({10})));
    EXPECT_FALSE(assign.ValidateActivitiesAssign(Valid({10})));
    EXPECT_EQ(assign.GetCount(), 2);
    EXPECT_TRUE(*copy != assign);

    assign.SetAt(4, -100);
    assign.SetAt(5, -101);
    CIntMap realIds;
    realIds.SetAt(-100, 12);
    assign.ValidateActivitiesIDs(realIds);
    int activity = 0;
    ASSERT_TRUE(assign.Lookup(4, activity));
    EXPECT_EQ(activity, 12);
    EXPECT_FALSE(assign.Lookup(5, activity));

    CWfmStatesAssignList one;
    one.SetAt(7, 3);
    const Bytes golden = B().u8(0).i32(1).i32(7).i32(3);
    ExpectGolden(one, golden, [] { return CWfmStatesAssignList(); });
    ExpectTruncationsFail(golden, [] { return CWfmStatesAssignList(); });
    // A count larger than the bytes that follow is refused before allocating.
    CWfmStatesAssignList huge;
    CQorError err;
    Load(B().u8(0).i32(0x7FFFFFFF).i32(1).i32(2).get(), [&](CArchive& ar) { err = huge.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmAgentStatesArrayTest, LookupsByIdAndCaseSensitiveName)
{
    CWfmAgentStatesArray states;
    states.Add(CQorSharedStatePtr(new CQorSharedState(3, 0x000000, 0x00FF00, L"Available")));
    states.Add(CQorSharedStatePtr(new CQorSharedState(12, 0xFFFFFF, 0x0000FF, L"Pause")));
    EXPECT_EQ(states.GetStateIdByName(L"Pause"), 12);
    EXPECT_EQ(states.GetStateIdByName(L"pause"), -1);
    EXPECT_EQ(states.GetStateNameByID(3), L"Available");
    EXPECT_EQ(states.GetStateNameByID(4), L"");
    EXPECT_TRUE(states.IsValidStateID(12));
    EXPECT_FALSE(states.IsValidStateID(13));
    DWORD text = 1, back = 2;
    EXPECT_FALSE(states.GetStateColors(99, text, back));
    EXPECT_EQ(text, 1u);
    EXPECT_EQ(back, 2u);
    EXPECT_TRUE(states.GetStateColors(12, text, back));
    EXPECT_EQ(back, 0x0000FFu);
    auto clone = states.Clone();
    ASSERT_EQ(clone->GetCount(), 2);
    EXPECT_NE(clone->GetState(3).get(), states.GetState(3).get());
    EXPECT_TRUE(*clone->GetState(3) == *states.GetState(3));
}

}  // namespace
