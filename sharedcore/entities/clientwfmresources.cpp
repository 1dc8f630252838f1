#include "sharedcore/entities/clientwfmresources.h"

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmactivitygroups.h"
#include "wfmmodel/planning/wfmagentdetails.h"

namespace {

// The agent states a client offers the workforce module: every state up to
// the e-mail work of later servers that has a text.
constexpr int kLastClientAgentState = 35;

}  // namespace

CClientWfmResourcesBase::CClientWfmResourcesBase() : m_mapAgents(10), m_mapTeams(10), m_lastVisibleUsersTime(GetKWFM_INVALID_TIME())
{
    m_mapAgents.InitHashTable(17);
    m_mapTeams.InitHashTable(17);
}

CClientWfmResourcesBase::~CClientWfmResourcesBase() = default;

int CClientWfmResourcesBase::WfmIsUserVisible(int userID) const
{
    return m_visibleUsers.count(userID) ? 1 : 0;
}

void CClientWfmResourcesBase::WfmGetVisibleUserIDs(std::set<int>& ids) const
{
    ids.insert(m_visibleUsers.begin(), m_visibleUsers.end());
}

void CClientWfmResourcesBase::WfmGetVisibleAgentIDs(std::set<int>& ids) const
{
    WfmGetVisibleUserIDs(ids);
}

CString CClientWfmResourcesBase::WfmGetAgentName(int userID)
{
    if (const auto* entry = m_mapAgents.PLookup(userID); entry && entry->value.m_spAgent)
        return entry->value.m_spAgent->GetDisplayName(WfmGetAgentDisplayType());
    if (userID == WfmGetOwnUserID())
        return WfmGetOwnUserName();
    return CString();
}

CString CClientWfmResourcesBase::WfmGetTeamName(int teamID)
{
    const auto* entry = m_mapTeams.PLookup(teamID);
    return entry ? entry->value.m_strName : CString();
}

void CClientWfmResourcesBase::WfmGetAgentTeams(int userID, std::vector<int>& teams) const
{
    if (const auto* entry = m_mapAgents.PLookup(userID))
        teams = entry->value.m_teamIDs;
}

void CClientWfmResourcesBase::WfmGetTeamUsers(int teamID, std::set<int>& users, int /*agentsOnly*/) const
{
    if (const auto* entry = m_mapTeams.PLookup(teamID))
        users = entry->value.m_userIDs;
}

int CClientWfmResourcesBase::WfmIsUserInTeam(int userID, int teamID) const
{
    std::vector<int> teams;
    WfmGetAgentTeams(userID, teams);
    for (int team : teams) {
        if (team == teamID)
            return 1;
    }
    return 0;
}

CString CClientWfmResourcesBase::WfmGetServiceName(int)
{
    return GetKWFM_NAME_UNKNOWN();
}

CString CClientWfmResourcesBase::WfmGetCallCodeName(int)
{
    return GetKWFM_NAME_UNKNOWN();
}

void CClientWfmResourcesBase::WfmGetAgentStates(CWfmAgentStatesArray& states, int /*flag*/) const
{
    states.RemoveAll();
    for (int s = 0; s <= kLastClientAgentState; ++s) {
        const CString name = GetAgentStateStringDef(s);
        if (name.IsEmpty())
            continue;
        DWORD text = 0, back = 0;
        GetAgentStateColorsDef(s, text, back);
        states.Add(CQorSharedStatePtr(new CQorSharedState(s, text, back, name)));
    }
}

int CClientWfmResourcesBase::WfmCheckReloadVisibleUsers() const
{
    if (m_lastVisibleUsersTime.IsInvalid())
        return 1;
    const std::int64_t age = CQorTime::GetCurrentTime().GetTime() - m_lastVisibleUsersTime.GetTime();
    return age >= kReloadSeconds ? 1 : 0;
}

void CClientWfmResourcesBase::WfmSetVisibleUsers(const CWfmAgentDetailsArray& users)
{
    m_visibleUsers.clear();
    m_mapTeams.RemoveAll();
    for (POSITION pos = users.m_teamNames.GetStartPosition(); pos != nullptr;) {
        int id = 0;
        CString name;
        users.m_teamNames.GetNextAssoc(pos, id, name);
        CWfmClientTeamData team;
        team.m_strName = name;
        m_mapTeams.SetAt(id, team);
        m_visibleTeams.insert(id);
    }
    for (INT_PTR i = 0; i < users.GetCount(); ++i) {
        const CWfmAgentDetails& details = users.GetAt(i);
        WfmAddAgentDetails(details);
        m_visibleUsers.insert(details.m_id);
        for (int team : details.m_teams) {
            if (auto* entry = m_mapTeams.PLookup(team))
                entry->value.m_userIDs.insert(details.m_id);
        }
    }
    m_lastVisibleUsersTime = CQorTime::GetCurrentTime();
}

void CClientWfmResourcesBase::WfmAddAgentDetails(const CWfmAgentDetails& details)
{
    CQorSharedAgentPtr agent(new CQorSharedAgent(details.m_id));
    AGENT_SETTINGS& settings = agent->GetSettings();
    // The login name as the workforce server has it: not split at the at-sign.
    settings.Name = details.m_name;
    settings.Details = details.m_details;
    settings.ADUser = details.m_userName;
    m_mapAgents.SetAt(details.m_id, CWfmClientAgentData(agent, details.m_teams));
}
