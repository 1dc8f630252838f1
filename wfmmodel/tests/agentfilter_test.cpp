// Agent descriptors and the host's filter categories: name order without
// regard to case, filters kept in name order without repeated ids,
// categories replaced by type, and the look-ups the human-resource
// resolution uses.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmagentdetails.h"
#include "wfmmodel/planning/wfmagentfilter.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmAgentFilterTest, InfosSortByNameWithoutRegardToCase)
{
    CSortedArray<CWfmAgentInfo> infos;
    infos.Add(CWfmAgentInfo(1, L"b"));
    infos.Add(CWfmAgentInfo(2, L"A"));
    infos.Add(CWfmAgentInfo(3, L"c"));
    EXPECT_EQ(infos[0].GetAgentID(), 2);
    EXPECT_EQ(infos[2].GetAgentID(), 3);
    const CWfmAgentInfo x(7, L"same"), y(8, L"same");
    EXPECT_FALSE(x == y);
    EXPECT_FALSE(x > y);
    EXPECT_FALSE(y > x);
}

TEST(WfmAgentFilterTest, CategoriesAndFilters)
{
    intrusive_ptr<CWfmAgentFilterCategory> leaders(new CWfmAgentFilterCategory(1002));
    DWORD text = 1, background = 1;
    EXPECT_TRUE(leaders->GetCategoryColors(text, background));
    EXPECT_EQ(text, 0u);
    EXPECT_EQ(background, 0xFFFFFFu);
    EXPECT_EQ(leaders->GetIcon(TRUE), nullptr);
    int icon = 0;
    leaders->SetIcon(&icon, TRUE);
    leaders->SetIcon(nullptr, TRUE);
    EXPECT_EQ(leaders->GetIcon(TRUE), &icon);
    EXPECT_EQ(leaders->GetIcon(FALSE), nullptr);

    intrusive_ptr<CWfmAgentFilter> beta(new CWfmAgentFilter(2, L"Beta"));
    beta->AddAgentID(11);
    beta->AddAgentID(11);
    beta->AddAgentID(12);
    leaders->AddFilter(beta);
    leaders->AddFilter(new CWfmAgentFilter(1, L"alpha"));
    leaders->AddFilter(new CWfmAgentFilter(1, L"aardvark"));  // an id met before the insertion point
    ASSERT_EQ(leaders->GetArrFilters().GetCount(), 2);
    EXPECT_EQ(CStringA(leaders->GetArrFilters().GetAt(0)->GetName()), "alpha");
    EXPECT_EQ(leaders->GetFilter(2), beta);
    EXPECT_EQ(beta->GetAgentsList().size(), 2u);

    CWfmAgentFilterMng mng;
    mng.AddCategory(new CWfmAgentFilterCategory(1002));
    mng.AddCategory(new CWfmAgentFilterCategory(1001));
    mng.AddCategory(nullptr);
    mng.AddCategory(leaders);  // replaces the first 1002 and comes last
    EXPECT_EQ(mng.GetCategory(1002), leaders);
    EXPECT_EQ(mng.GetCategoryTypeByIndex(0), 1001);
    EXPECT_EQ(mng.GetCategoryTypeByIndex(1), 1002);
    EXPECT_EQ(mng.GetCategoryTypeByIndex(-1), -1);
    EXPECT_EQ(mng.GetCategoryTypeByIndex(2), -1);
    int position = 9;
    EXPECT_FALSE(mng.GetCategoryIndex(1003, position));
    EXPECT_EQ(position, -1);
    EXPECT_EQ(mng.GetCategoryIndex(1002, position), leaders);
    EXPECT_EQ(position, 1);

    std::set<int> agents{5};
    mng.GetCategoryFilterAgents(1002, 9, agents);
    EXPECT_EQ(agents, (std::set<int>{5}));
    mng.GetCategoryFilterAgents(1002, 2, agents);
    EXPECT_EQ(agents, (std::set<int>{5, 11, 12}));
    EXPECT_TRUE(mng.IsAgentInFilterCategory(12, 1002, 2));
    EXPECT_FALSE(mng.IsAgentInFilterCategory(12, 1003, 2));
    EXPECT_TRUE(mng.IsValidFilter(1002, 1));
    EXPECT_FALSE(mng.IsValidFilter(1001, 1));

    // The host's shorthand makes the category when missing.
    mng.SetFilter(1003, 4, L"Night", {30});
    EXPECT_TRUE(mng.IsAgentInFilterCategory(30, 1003, 4));
}

TEST(WfmAgentDetailsTest, ArrayKeepsNameOrderAndCarriesTheTeamNames)
{
    CWfmAgentDetailsArray users;
    users.Add(CWfmAgentDetails(2, L"bob", L"", L"b", {7}));
    users.Add(CWfmAgentDetails(1, L"Ann", L"night", L"a", {7, 8}));
    EXPECT_EQ(users.AddUnique(CWfmAgentDetails(1, L"Ann", L"night", L"a", {8, 7})), -1);
    ASSERT_EQ(users.GetCount(), 2);
    EXPECT_EQ(users[0].m_id, 1);
    users.m_teamNames.SetAt(7, L"Sales");

    const Bytes ann = B().u8(1).i32(1).str(u"Ann").str(u"night").str(u"a").i32(-1).i32(2).i32(7).i32(8);
    const Bytes bob = B().u8(1).i32(2).str(u"bob").str(u"").str(u"b").i32(-1).i32(1).i32(7);
    const Bytes golden = B().u8(0).i32(2).bytes(ann).bytes(bob).i32(1).i32(7).str(u"Sales");
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = users.SerializeQor(ar); }), golden);
    ASSERT_FALSE(err.IsFailed());
    ExpectTruncationsFail(golden, [] { return CWfmAgentDetailsArray(); });

    // The writer's order stands; the team names are replaced, not merged.
    CWfmAgentDetailsArray back;
    back.m_teamNames.SetAt(9, L"Old");
    std::size_t consumed = 0;
    Load(B().u8(0).i32(2).bytes(bob).bytes(ann).i32(1).i32(7).str(u"Sales"),
         [&](CArchive& ar) { err = back.SerializeQor(ar); }, &consumed);
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, golden.size());
    EXPECT_EQ(back[0].m_name, CString(L"bob"));
    CString name;
    EXPECT_FALSE(back.m_teamNames.Lookup(9, name));
    ASSERT_TRUE(back.m_teamNames.Lookup(7, name));
    EXPECT_EQ(name, CString(L"Sales"));

    // A user of an unknown form stops the read before the team names.
    CWfmAgentDetailsArray stopped;
    stopped.m_teamNames.SetAt(9, L"Old");
    Load(B().u8(0).i32(2).bytes(ann).u8(2).i32(2).i32(1).i32(7).str(u"Sales"),
         [&](CArchive& ar) { err = stopped.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 2");
    EXPECT_TRUE(stopped.m_teamNames.Lookup(9, name));
}

}  // namespace
