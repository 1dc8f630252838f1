// Human-resource identifiers resolved to users, coverage of one agent,
// allowed lists and names.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class WfmHumanResLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_res = new TestResources;
        m_res->users = {1, 2, 3, 4, 5, 9};
        m_res->agents = {1, 2, 3, 4, 9};
        m_res->invisible = {9};
        m_res->teams[10] = {1, 2, 5};
        m_res->teams[11] = {3};
        m_res->services[20] = {{1, 5}, {3, 2}};
        m_res->services[21] = {{4, 1}, {9, 1}};
        m_res->filters = new CWfmAgentFilterMng;
        m_res->filters->SetFilter(1002, 5, L"Leader", {2, 9});
        GetCWfmExternalRes() = m_res;

        intrusive_ptr<CWfmWorkforceGroupsList> groups(new CWfmWorkforceGroupsList);
        groups->Add(new CWfmWorkforceGroup(7));
        groups->AddAgentToGroup(3, 7, T(2026, 3, 1));
        groups->AddAgentToGroup(4, 7, T(2026, 3, 20));
        groups->AddAgentToGroup(9, 7, T(2026, 3, 1));
        m_data.SetWorkforceGroups(groups);
        intrusive_ptr<CWfmServiceGroupParamsList> services(new CWfmServiceGroupParamsList);
        intrusive_ptr<CWfmServiceGroupParams> sales(new CWfmServiceGroupParams);
        sales->SetServiceGroupName(L"Sales");
        sales->AddServiceInGroup(20);
        sales->AddServiceInGroup(21);
        services->AddData(-150, sales);
        m_data.SetServiceParameters(services);
        intrusive_ptr<CWfmDisplayFavoriteAgentsMng> favourites(new CWfmDisplayFavoriteAgentsMng);
        intrusive_ptr<CWfmDisplayFavoritesListArray> lists(new CWfmDisplayFavoritesListArray);
        intrusive_ptr<CWfmDisplayFavoriteAgentsList> mine(new CWfmDisplayFavoriteAgentsList(40, 1, L"Mine"));
        mine->AddHumanRes(CWfmHumanResIdentifier(11, 101));
        mine->AddHumanRes(CWfmHumanResIdentifier(4, 100));
        mine->AddHumanRes(CWfmHumanResIdentifier(40, 223));  // names itself
        lists->Add(mine);
        favourites->AddData(1, lists);
        m_data.SetDisplayFavoriteAgents(favourites);
    }
    void TearDown() override { GetCWfmExternalRes().reset(); }

    std::set<int> Users(int type, int id, int agentsOnly = 0, int reference = 1)
    {
        std::set<int> out;
        KwfmGetHumanResUsers(CWfmHumanResIdentifier(id, type), out, T(2026, 3, 25), CWfmHumanResIdentifierSortArray(),
                             m_data, agentsOnly, reference);
        return out;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    intrusive_ptr<TestResources> m_res;
    TestContainer m_data;
};

TEST_F(WfmHumanResLookupTest, IdentifiersToUsers)
{
    EXPECT_TRUE(Users(100, 9).empty());
    EXPECT_EQ(Users(100, 5), std::set<int>{5});
    EXPECT_TRUE(Users(100, 5, 1).empty());
    EXPECT_EQ(Users(101, 10), (std::set<int>{1, 2, 5}));
    EXPECT_EQ(Users(102, 7), (std::set<int>{3, 4}));
    EXPECT_TRUE(Users(151, -1, 0, 1).empty());
    EXPECT_EQ(Users(151, -1, 0, 3), (std::set<int>{3, 4}));
    EXPECT_TRUE(Users(202, -1, 1).empty());
    EXPECT_EQ(Users(200, -1, 1), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(Users(204, -150), (std::set<int>{1, 3, 4}));
    EXPECT_EQ(Users(204, 21), (std::set<int>{4}));
    EXPECT_EQ(Users(223, 40), (std::set<int>{3, 4}));
    EXPECT_EQ(Users(1002, 5), (std::set<int>{2, 9}));
    m_res->filters.reset();
    EXPECT_TRUE(Users(1002, 5).empty());
    GetCWfmExternalRes().reset();
    EXPECT_TRUE(Users(101, 10).empty());
}

TEST_F(WfmHumanResLookupTest, CoverageAllowedListsAndNames)
{
    const CQorTime d = T(2026, 3, 25);
    EXPECT_FALSE(KwfmIsAgentInHumanRes(CWfmHumanResIdentifier(-1, 208), 1, d, m_data, 1));
    EXPECT_TRUE(KwfmIsAgentInHumanRes(CWfmHumanResIdentifier(-150, 204), 4, d, m_data, 1));
    EXPECT_FALSE(KwfmIsAgentInHumanRes(CWfmHumanResIdentifier(-150, 204), 2, d, m_data, 1));
    EXPECT_TRUE(KwfmIsAgentInHumanRes(CWfmHumanResIdentifier(40, 223), 3, d, m_data, 1));
    EXPECT_FALSE(KwfmIsAgentInHumanRes(CWfmHumanResIdentifier(7, 102), 4, T(2026, 3, 19), m_data, 1));

    auto list = [](BOOL allowed, std::initializer_list<int> users) {
        intrusive_ptr<CWfmAllowedHumanResList> l(new CWfmAllowedHumanResList);
        l->SetAllowedFlag(allowed);
        for (int u : users)
            l->AddAllowedAgent(CWfmHumanResIdentifier(u, 100));
        return l;
    };
    CArray<intrusive_ptr<CWfmAllowedHumanResList>> denyFirst;
    denyFirst.Add(list(FALSE, {1}));
    denyFirst.Add(list(TRUE, {1, 2}));
    std::set<int> out;
    KwfmGetAllowedHumanResUsers(denyFirst, out, d, m_data, 1, 1);
    EXPECT_EQ(out, std::set<int>{2});
    CArray<intrusive_ptr<CWfmAllowedHumanResList>> allowFirst;
    allowFirst.Add(list(TRUE, {1}));
    allowFirst.Add(list(FALSE, {1}));
    out.clear();
    KwfmGetAllowedHumanResUsers(allowFirst, out, d, m_data, 1, 1);
    EXPECT_EQ(out, std::set<int>{1});
    EXPECT_FALSE(KwfmIsAllowedHumanResUser(denyFirst, 1, d, m_data, 1, 1));
    EXPECT_TRUE(KwfmIsAllowedHumanResUser(denyFirst, 1, d, m_data, 1, 0));

    EXPECT_EQ(KwfmGetAgentName(-1, 1), CString());
    EXPECT_EQ(KwfmGetAgentName(-1, 0), CString(L"<Unknown>"));
    EXPECT_EQ(KwfmGetAgentName(0, 0), CString(L"<WFM System>"));
    EXPECT_EQ(KwfmGetAgentName(12, 0), CString(L"<Agent: 12>"));
    EXPECT_EQ(KwfmGetAgentName(12, 1), CString());
    EXPECT_EQ(KwfmGetAgentName(3, 0), CString(L"Agent 3"));
    EXPECT_EQ(KwfmGetSrvGroupName(-150, m_data), CString(L"Sales"));
    EXPECT_EQ(KwfmGetSrvGroupName(-151, m_data), CString(L"<Service: -151>"));
    EXPECT_EQ(KwfmGetTeamName(10), CString(L"<CC Team: 10>"));
}

}  // namespace

namespace {

TEST(WfmCampaignNameTest, DescriptionThenRange)
{
    wfmtest::PinnedZone zone("Europe/Berlin");
    EXPECT_EQ(CStringA(KwfmGetCampaignOutName(nullptr)), "<Unknown>");
    boost::intrusive_ptr<CWfmCampaignOut> campaign(new CWfmCampaignOut(3));
    campaign->SetDateTimeStart(CQorTime(2026, 3, 2, 8, 0, 0));
    campaign->SetDateTimeEnd(CQorTime(2026, 3, 6, 17, 30, 0));
    EXPECT_EQ(CStringA(KwfmGetCampaignOutName(campaign)), "[02-Mar-2026 08:00 - 06-Mar-2026 17:30]");
    campaign->SetDescription(L"Spring");
    EXPECT_EQ(CStringA(KwfmGetCampaignOutName(campaign)), "Spring - [02-Mar-2026 08:00 - 06-Mar-2026 17:30]");
}

}  // namespace
