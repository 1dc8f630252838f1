// Service agents and skills: groups expand into services, agents listed once
// in case-blind name order, copies share nothing.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmserviceagents.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmServiceAgentsTest, GroupsAgentsAndCopies)
{
    TestContainer data;
    CWfmServiceAgents none;
    none.Construct({3}, data);  // no external resources: nothing
    EXPECT_TRUE(none.GetServices().empty());

    intrusive_ptr<TestResources> res(new TestResources);
    res->users = res->agents = {1, 2, 4};
    res->services[3] = {{1, 5}, {2, 3}};
    res->services[5] = {{2, 1}, {4, 2}};
    GetCWfmExternalRes() = res;
    intrusive_ptr<CWfmServiceGroupParamsList> groups(new CWfmServiceGroupParamsList);
    intrusive_ptr<CWfmServiceGroupParams> g(new CWfmServiceGroupParams);
    g->AddServiceInGroup(3);
    g->AddServiceInGroup(5);
    groups->AddData(-150, g);
    data.SetServiceParameters(groups);

    CWfmServiceAgents a;
    a.Construct({-150}, data);
    ASSERT_EQ(a.GetServices().size(), 2u);
    EXPECT_EQ(a.GetServices().count(-150), 0u);
    EXPECT_EQ(a.GetAgents().GetCount(), 3);  // agent 2 listed once
    a.AddAgents({1});
    EXPECT_EQ(a.GetAgents().GetCount(), 3);

    CWfmServiceAgents b;
    b.CopyFrom(a);
    EXPECT_EQ(b.GetAgents().GetCount(), 3);
    EXPECT_NE(b.GetServices().at(3).get(), a.GetServices().at(3).get());
    int skill = 0;
    EXPECT_TRUE(b.GetServices().at(3)->m_skills.Lookup(1, skill));
    EXPECT_EQ(skill, 5);
    GetCWfmExternalRes().reset();

    CSortedArray<CWfmAgentInfo> names;
    names.AddUnique(CWfmAgentInfo(1, L"anna"));
    names.AddUnique(CWfmAgentInfo(2, L"Bob"));
    names.AddUnique(CWfmAgentInfo(3, L"ANNA"));
    EXPECT_EQ(names.AddUnique(CWfmAgentInfo(3, L"ANNA")), -1);
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_EQ(names[0].GetAgentID(), 1);
    EXPECT_EQ(names[1].GetAgentID(), 3);
    EXPECT_EQ(names[2].GetAgentID(), 2);

    const CWfmServiceInfo x(4, L"Sales"), y(4, L"sales");
    EXPECT_FALSE(x == y);
    EXPECT_FALSE(x > y);
    EXPECT_FALSE(y > x);
}

}  // namespace
