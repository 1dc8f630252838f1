// Agent descriptors and the host's filter categories: name order without
// regard to case, filters kept in name order without repeated ids,
// categories replaced by type, and the look-ups the human-resource
// resolution uses.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmagentfilter.h"
#include "wfmmodel/tests/wfmtest_util.h"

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

}  // namespace
