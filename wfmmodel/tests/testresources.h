#pragma once
// External resources of a small centre for tests: users, agents (the rest
// supervisors), invisible users, teams, services with skills.
#include <map>
#include <set>
#include <vector>

#include "wfmmodel/core/wfmexternalresources.h"
#include "wfmmodel/planning/wfmagentfilter.h"

namespace wfmtest {

class TestResources : public CWfmExternalResources
{
public:
    std::set<int> users, agents, invisible;
    std::map<int, std::set<int>> teams;                 // team -> users
    std::map<int, std::map<int, int>> services;         // service -> user -> skill
    std::set<int> hiddenServices;
    boost::intrusive_ptr<CWfmAgentFilterMng> filters;

    void TimeoutProcessing() override {}
    int WfmIsValidUserID(int u) const override { return users.count(u) ? 1 : 0; }
    int WfmIsValidTeamID(int t) const override { return teams.count(t) ? 1 : 0; }
    int WfmIsUserVisible(int u) const override { return users.count(u) && !invisible.count(u); }
    CString WfmGetAgentName(int u) override
    {
        CString name;
        if (users.count(u))
            name.Format(L"Agent %d", u);
        return name;
    }
    boost::intrusive_ptr<CWfmAgentFilterMng> WfmGetAgentFilterMng() override { return filters; }
    void WfmGetVisibleSupervisorIDs(std::set<int>& ids) const override
    {
        for (int u : users)
            if (!agents.count(u) && WfmIsUserVisible(u))
                ids.insert(u);
    }
    void WfmGetVisibleUserIDs(std::set<int>& ids) const override
    {
        for (int u : users)
            if (WfmIsUserVisible(u))
                ids.insert(u);
    }
    void WfmGetVisibleAgentIDs(std::set<int>& ids) const override
    {
        for (int u : agents)
            if (WfmIsUserVisible(u))
                ids.insert(u);
    }
    int WfmIsSupervisor(int u) const override { return users.count(u) && !agents.count(u); }
    int WfmIsUser(int u) const override { return users.count(u) ? 1 : 0; }
    int WfmIsAgent(int u) const override { return agents.count(u) ? 1 : 0; }
    void WfmGetVisibleTeamIDs(std::set<int>& ids) const override
    {
        for (const auto& [t, members] : teams)
            ids.insert(t);
    }
    CString WfmGetTeamName(int) override { return {}; }
    void WfmGetAgentTeams(int u, std::vector<int>& out) const override
    {
        for (const auto& [t, members] : teams)
            if (members.count(u))
                out.push_back(t);
    }
    void WfmGetTeamUsers(int t, std::set<int>& out, int agentsOnly) const override
    {
        auto it = teams.find(t);
        if (it == teams.end())
            return;
        for (int u : it->second)
            if (!agentsOnly || agents.count(u))
                out.insert(u);
    }
    int WfmIsUserInTeam(int u, int t) const override
    {
        auto it = teams.find(t);
        return it != teams.end() && it->second.count(u);
    }
    void WfmGetServiceIDs(std::set<int>& ids) const override
    {
        for (const auto& [s, members] : services)
            ids.insert(s);
    }
    int WfmIsServiceVisible(int s) const override { return s == -1 || (services.count(s) && !hiddenServices.count(s)); }
    CString WfmGetServiceName(int) override { return {}; }
    void WfmGetAgentStates(CWfmAgentStatesArray&, int) const override {}
    void WfmGetServiceUsers(int s, CMap<int, int, int, int>& out, int agentsOnly) const override
    {
        auto it = services.find(s);
        if (it == services.end())
            return;
        for (auto [u, skill] : it->second)
            if (!agentsOnly || agents.count(u))
                out.SetAt(u, skill);
    }
    void WfmGetAgentServices(int, CMap<int, int, int, int>&) const override {}
    int WfmGetAgentOnServiceSkill(int u, int s) const override
    {
        auto it = services.find(s);
        if (it == services.end())
            return 0;
        auto v = it->second.find(u);
        return v == it->second.end() ? 0 : v->second;
    }
    void WfmGetCallCodeIDs(std::set<int>&) const override {}
    CString WfmGetCallCodeName(int) override { return {}; }
};

}  // namespace wfmtest
