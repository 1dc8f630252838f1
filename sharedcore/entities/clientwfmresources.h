#pragma once
// What a client program tells the workforce module about the users, teams,
// services and call codes it may see: the agents and teams the workforce
// server reported as visible to the logged-in user, agents named through the
// shared agent objects, fixed answers for services and call codes. The
// owner asks WfmCheckReloadVisibleUsers about once a second and hands a new
// list to WfmSetVisibleUsers when it answers 1 (the list is a minute old).
#include <set>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "platform/collections.h"
#include "sharedcore/entities/qorsharedagent.h"
#include "sharedcore/framework/zunenums.h"
#include "wfmmodel/core/wfmexternalresources.h"

class CClientWfmResourcesBase : public CWfmExternalResources
{
public:
    struct CWfmClientAgentData
    {
        CWfmClientAgentData() = default;
        CWfmClientAgentData(const CQorSharedAgentPtr& agent, const std::vector<int>& teams)
            : m_spAgent(agent), m_teamIDs(teams)
        {
        }
        CQorSharedAgentPtr m_spAgent;
        std::vector<int> m_teamIDs;
    };
    struct CWfmClientTeamData
    {
        std::set<int> m_userIDs;
        CString m_strName;
    };

    // How old a list of visible users may grow before a reload is due.
    static constexpr std::int64_t kReloadSeconds = 60;

    CClientWfmResourcesBase();
    ~CClientWfmResourcesBase() override;

    void TimeoutProcessing() override {}
    int WfmIsValidUserID(int) const override { return 1; }
    int WfmIsValidTeamID(int) const override { return 1; }
    int WfmIsUserVisible(int userID) const override;
    CString WfmGetAgentName(int userID) override;
    void WfmGetVisibleSupervisorIDs(std::set<int>&) const override {}
    void WfmGetVisibleUserIDs(std::set<int>& ids) const override;
    void WfmGetVisibleAgentIDs(std::set<int>& ids) const override;
    int WfmIsSupervisor(int) const override { return 0; }
    int WfmIsUser(int userID) const override { return WfmIsUserVisible(userID); }
    int WfmIsAgent(int userID) const override { return WfmIsUserVisible(userID); }
    void WfmGetVisibleTeamIDs(std::set<int>& ids) const override { ids = m_visibleTeams; }
    CString WfmGetTeamName(int teamID) override;
    void WfmGetAgentTeams(int userID, std::vector<int>& teams) const override;
    // WfmGetAgentTeamNames: the interface's own (the teams' names joined by ", ").
    void WfmGetTeamUsers(int teamID, std::set<int>& users, int agentsOnly) const override;
    int WfmIsUserInTeam(int userID, int teamID) const override;
    void WfmGetServiceIDs(std::set<int>&) const override {}
    int WfmIsServiceVisible(int) const override { return 1; }
    CString WfmGetServiceName(int serviceID) override;
    void WfmGetAgentStates(CWfmAgentStatesArray& states, int flag) const override;
    void WfmGetServiceUsers(int, CMap<int, int, int, int>&, int) const override {}
    void WfmGetAgentServices(int, CMap<int, int, int, int>&) const override {}
    int WfmGetAgentOnServiceSkill(int, int) const override { return -1; }
    void WfmGetCallCodeIDs(std::set<int>&) const override {}
    CString WfmGetCallCodeName(int callCodeID) override;

    // What the deriving client supplies.
    virtual int WfmGetOwnUserID() = 0;
    virtual CString WfmGetOwnUserName() = 0;
    virtual ZUN_AGENT_DISPLAY_TYPE WfmGetAgentDisplayType() = 0;

protected:
    int WfmCheckReloadVisibleUsers() const override;
    void WfmSetVisibleUsers(const CWfmAgentDetailsArray& users) override;
    void WfmAddAgentDetails(const CWfmAgentDetails& details) override;

    CMap<int, int, CWfmClientAgentData, const CWfmClientAgentData&> m_mapAgents;
    std::set<int> m_visibleUsers;
    CMap<int, int, CWfmClientTeamData, const CWfmClientTeamData&> m_mapTeams;
    std::set<int> m_visibleTeams;
    CQorTime m_lastVisibleUsersTime;
};
