// The client's answers to the workforce module: visible users and teams from
// the workforce server's list, agent names through the shared agents, the
// own user, the fixed answers and when a reload is due.
#include <gtest/gtest.h>

#include "sharedcore/entities/clientwfmresources.h"
#include "wfmmodel/planning/wfmactivitygroups.h"
#include "wfmmodel/planning/wfmagentdetails.h"

namespace {

class Resources : public CClientWfmResourcesBase
{
public:
    int WfmGetOwnUserID() override { return 77; }
    CString WfmGetOwnUserName() override { return L"Me Myself"; }
    ZUN_AGENT_DISPLAY_TYPE WfmGetAgentDisplayType() override { return m_displayType; }

    using CClientWfmResourcesBase::WfmCheckReloadVisibleUsers;
    using CClientWfmResourcesBase::WfmSetVisibleUsers;
    void AgeList(std::int64_t seconds) { m_lastVisibleUsersTime = m_lastVisibleUsersTime.GetTime() - seconds; }

    ZUN_AGENT_DISPLAY_TYPE m_displayType = static_cast<ZUN_AGENT_DISPLAY_TYPE>(0);
};

// Agent 5 in teams 4 and 9 (the list names team 4 only), agent 6 in team 4.
void FillList(CWfmAgentDetailsArray& list)
{
    list.m_teamNames.SetAt(4, L"Sales");
    list.Add(CWfmAgentDetails(5, L"ann@corp", L"Ann Lee", L"ann", {4, 9}));
    list.Add(CWfmAgentDetails(6, L"bob", L"Bob Roe", L"", {4}));
}

TEST(ClientWfmResources, VisibleUsersAndTeamsFollowTheLastList)
{
    boost::intrusive_ptr<Resources> res(new Resources);
    CWfmAgentDetailsArray list;
    FillList(list);
    res->WfmSetVisibleUsers(list);

    for (int id : {5, 6}) {
        EXPECT_EQ(res->WfmIsUserVisible(id), 1);
        EXPECT_EQ(res->WfmIsUser(id), 1);
        EXPECT_EQ(res->WfmIsAgent(id), 1);
    }
    EXPECT_EQ(res->WfmIsUserVisible(7), 0);
    EXPECT_EQ(res->WfmIsAgent(77), 0);

    std::vector<int> teams;
    res->WfmGetAgentTeams(5, teams);
    EXPECT_EQ(teams, (std::vector<int>{4, 9}));
    EXPECT_EQ(res->WfmIsUserInTeam(5, 4), 1);
    EXPECT_EQ(res->WfmIsUserInTeam(5, 9), 1);
    EXPECT_EQ(res->WfmIsUserInTeam(6, 9), 0);
    std::set<int> users{99};
    res->WfmGetTeamUsers(4, users, 0);
    EXPECT_EQ(users, (std::set<int>{5, 6}));
    users = {99};
    res->WfmGetTeamUsers(9, users, 0);  // no entry: unchanged
    EXPECT_EQ(users, (std::set<int>{99}));
    EXPECT_EQ(res->WfmGetTeamName(9), L"");
    EXPECT_EQ(res->WfmGetAgentTeamNames(5), L"Sales, ");
    EXPECT_EQ(res->WfmGetAgentTeamNames(6), L"Sales");
    EXPECT_EQ(res->WfmGetAgentTeamNames(8), L"");

    std::set<int> ids{1};
    res->WfmGetVisibleUserIDs(ids);  // adds
    EXPECT_EQ(ids, (std::set<int>{1, 5, 6}));
    std::set<int> teamIds{1};
    res->WfmGetVisibleTeamIDs(teamIds);  // replaces
    EXPECT_EQ(teamIds, (std::set<int>{4}));

    // A second list replaces the users and the teams' members.
    CWfmAgentDetailsArray second;
    second.m_teamNames.SetAt(4, L"Sales");
    second.Add(CWfmAgentDetails(6, L"bob", L"Bob Roe", L"", {4}));
    res->WfmSetVisibleUsers(second);
    EXPECT_EQ(res->WfmIsUserVisible(5), 0);
    users.clear();
    res->WfmGetTeamUsers(4, users, 0);
    EXPECT_EQ(users, (std::set<int>{6}));
}

TEST(ClientWfmResources, AgentNamesComeFromTheListOrTheOwnUser)
{
    boost::intrusive_ptr<Resources> res(new Resources);
    CWfmAgentDetailsArray list;
    FillList(list);
    res->WfmSetVisibleUsers(list);

    // The login name is kept whole (not split at the at-sign).
    CQorSharedAgent expected(5);
    expected.GetSettings().Name = L"ann@corp";
    expected.GetSettings().Details = L"Ann Lee";
    expected.GetSettings().ADUser = L"ann";
    for (int type = 0; type < 4; ++type) {
        res->m_displayType = static_cast<ZUN_AGENT_DISPLAY_TYPE>(type);
        EXPECT_EQ(res->WfmGetAgentName(5), expected.GetDisplayName(res->m_displayType)) << type;
    }
    EXPECT_FALSE(res->WfmGetAgentName(5).IsEmpty());
    EXPECT_EQ(res->WfmGetAgentName(77), L"Me Myself");
    EXPECT_EQ(res->WfmGetAgentName(78), L"");
}

TEST(ClientWfmResources, FixedAnswersForServicesAndCallCodes)
{
    boost::intrusive_ptr<Resources> res(new Resources);
    EXPECT_EQ(res->WfmGetServiceName(3), L"<Unknown>");
    EXPECT_EQ(res->WfmGetCallCodeName(3), L"<Unknown>");
    EXPECT_EQ(res->WfmGetAgentOnServiceSkill(1, 2), -1);
    EXPECT_EQ(res->WfmIsValidUserID(-5), 1);
    EXPECT_EQ(res->WfmIsServiceVisible(-5), 1);
    EXPECT_EQ(res->WfmIsSupervisor(5), 0);
    std::set<int> ids{3};
    res->WfmGetServiceIDs(ids);
    res->WfmGetCallCodeIDs(ids);
    res->WfmGetVisibleSupervisorIDs(ids);
    EXPECT_EQ(ids, (std::set<int>{3}));

    CWfmAgentStatesArray states;
    res->WfmGetAgentStates(states, 0);
    ASSERT_GT(states.GetCount(), 0);
    for (INT_PTR i = 0; i < states.GetCount(); ++i) {
        EXPECT_FALSE(states.GetAt(i)->GetName().IsEmpty());
        EXPECT_LE(states.GetAt(i)->GetID(), 35);
    }
}

TEST(ClientWfmResources, AReloadIsDueAtFirstAndOnceTheListIsAMinuteOld)
{
    boost::intrusive_ptr<Resources> res(new Resources);
    EXPECT_EQ(res->WfmCheckReloadVisibleUsers(), 1);
    CWfmAgentDetailsArray list;
    res->WfmSetVisibleUsers(list);
    EXPECT_EQ(res->WfmCheckReloadVisibleUsers(), 0);
    res->AgeList(59);
    EXPECT_EQ(res->WfmCheckReloadVisibleUsers(), 0);
    res->AgeList(1);
    EXPECT_EQ(res->WfmCheckReloadVisibleUsers(), 1);
    // A clock that went back counts as fresh.
    res->AgeList(-3600);
    EXPECT_EQ(res->WfmCheckReloadVisibleUsers(), 0);
}

}  // namespace
