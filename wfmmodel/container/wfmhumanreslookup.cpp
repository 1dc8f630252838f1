#include "wfmmodel/container/wfmhumanreslookup.h"

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmagentfilter.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmprojectparams.h"

namespace {

using Resources = boost::intrusive_ptr<CWfmExternalResources>;

// Favourites lists may name each other; each list is followed once per call.
struct Walk {
    std::set<int> favourites;
};

void UsersOf(const CWfmHumanResIdentifier& id, std::set<int>& result, const CQorTime& date,
             const CWfmHumanResIdentifierSortArray& serviceGroups, const CWorkforceDataContainer& data, int agentsOnly,
             int referenceUser, Walk& walk);

void UsersOfList(const CWfmHumanResIdentifierSortArray& ids, std::set<int>& result, const CQorTime& date,
                 const CWfmHumanResIdentifierSortArray& serviceGroups, const CWorkforceDataContainer& data,
                 int agentsOnly, int referenceUser, Walk& walk)
{
    for (int i = 0; i < ids.GetCount(); ++i)
        UsersOf(ids[i], result, date, serviceGroups, data, agentsOnly, referenceUser, walk);
}

// The type whose service groups stand for a type of the pairs.
int GroupType(int type)
{
    switch (type) {
    case 207: return 206;
    case 214: return 212;
    case 215: return 213;
    case 219: return 216;
    case 220: return 217;
    case 221: return 218;
    default: return type;
    }
}

void UsersOf(const CWfmHumanResIdentifier& id, std::set<int>& result, const CQorTime& date,
             const CWfmHumanResIdentifierSortArray& serviceGroups, const CWorkforceDataContainer& data, int agentsOnly,
             int referenceUser, Walk& walk)
{
    const Resources resources = GetCWfmExternalRes();
    if (!resources)
        return;
    std::set<int> candidates, groups;
    switch (id.m_type) {
    case 100:
    case 209:
        if ((!agentsOnly || resources->WfmIsAgent(id.m_id)) && resources->WfmIsUserVisible(id.m_id))
            result.insert(id.m_id);
        return;
    case 101: resources->WfmGetTeamUsers(id.m_id, result, agentsOnly); return;
    case 150: {
        std::vector<int> teams;
        resources->WfmGetAgentTeams(referenceUser, teams);
        for (int team : teams)
            resources->WfmGetTeamUsers(team, result, agentsOnly);
        return;
    }
    case 200:
        if (agentsOnly)
            resources->WfmGetVisibleAgentIDs(result);
        else
            resources->WfmGetVisibleUserIDs(result);
        return;
    case 201: resources->WfmGetVisibleAgentIDs(result); return;
    case 202:
        if (!agentsOnly)
            resources->WfmGetVisibleSupervisorIDs(result);
        return;
    case 102:
        if (auto list = data.GetWorkforceGroups())
            list->GetActiveGroupUsers(id.m_id, date, candidates, agentsOnly);
        break;
    case 151:
        if (auto list = data.GetWorkforceGroups()) {
            const int g = list->GetActiveAgentGroupID(referenceUser, date);
            if (g < 0)
                return;
            list->GetActiveGroupUsers(g, date, candidates, agentsOnly);
        }
        break;
    case 204:
    case 210:
    case 211:
    case 222: groups.insert(id.m_id); break;
    case 205:
    case 206:
    case 207:
    case 212:
    case 213:
    case 214:
    case 215:
    case 216:
    case 217:
    case 218:
    case 219:
    case 220:
    case 221: KwfmGetHumanResSrvGroups(CWfmHumanResIdentifier(-1, GroupType(id.m_type)), groups, data); break;
    case 208: KwfmGetHumanResSrvGroups(serviceGroups, groups, data); break;
    case 223:
        if (walk.favourites.insert(id.m_id).second) {
            if (auto favourites = data.GetDisplayFavoriteAgents()) {
                if (auto list = favourites->GetListById(id.m_id))
                    UsersOfList(list->GetHumanResList(), result, date, serviceGroups, data, agentsOnly, referenceUser, walk);
            }
        }
        return;
    case 1001:
    case 1002:
    case 1003:
        if (auto filters = resources->WfmGetAgentFilterMng())
            filters->GetCategoryFilterAgents(id.m_type, id.m_id, result);
        return;
    default: return;
    }
    for (int user : candidates) {
        if (resources->WfmIsUserVisible(user))
            result.insert(user);
    }
    std::set<int> services;
    KwfmGetServicesList(groups, services, data);
    for (int service : services) {
        if (!resources->WfmIsServiceVisible(service))
            continue;
        CMap<int, int, int, int> users;
        resources->WfmGetServiceUsers(service, users, agentsOnly);
        POSITION pos = users.GetStartPosition();
        while (pos) {
            int user = 0, skill = 0;
            users.GetNextAssoc(pos, user, skill);
            if (resources->WfmIsUserVisible(user))
                result.insert(user);
        }
    }
}

int Covers(const CWfmHumanResIdentifier& id, int agent, const CQorTime& date, const CWorkforceDataContainer& data,
           int referenceUser, Walk& walk);

int CoversList(const CWfmHumanResIdentifierSortArray& ids, int agent, const CQorTime& date,
               const CWorkforceDataContainer& data, int referenceUser, Walk& walk)
{
    for (int i = 0; i < ids.GetCount(); ++i) {
        if (Covers(ids[i], agent, date, data, referenceUser, walk))
            return TRUE;
    }
    return FALSE;
}

int Covers(const CWfmHumanResIdentifier& id, int agent, const CQorTime& date, const CWorkforceDataContainer& data,
           int referenceUser, Walk& walk)
{
    const Resources resources = GetCWfmExternalRes();
    if (!resources)
        return FALSE;
    switch (id.m_type) {
    case 100:
    case 209: return agent == id.m_id;
    case 101: return resources->WfmIsUserInTeam(agent, id.m_id) ? TRUE : FALSE;
    case 102: {
        auto list = data.GetWorkforceGroups();
        return list && list->IsAgentInGroup(agent, id.m_id, date);
    }
    case 150: {
        std::vector<int> teams;
        resources->WfmGetAgentTeams(referenceUser, teams);
        for (int team : teams) {
            if (resources->WfmIsUserInTeam(agent, team))
                return TRUE;
        }
        return FALSE;
    }
    case 151: {
        auto list = data.GetWorkforceGroups();
        if (!list)
            return FALSE;
        const int g = list->GetActiveAgentGroupID(referenceUser, date);
        return g >= 0 && list->IsAgentInGroup(agent, g, date);
    }
    case 200: return resources->WfmIsUser(agent) ? TRUE : FALSE;
    case 201: return resources->WfmIsAgent(agent) ? TRUE : FALSE;
    case 202: return resources->WfmIsSupervisor(agent) ? TRUE : FALSE;
    case 223: {
        if (!walk.favourites.insert(id.m_id).second)
            return FALSE;
        auto favourites = data.GetDisplayFavoriteAgents();
        auto list = favourites ? favourites->GetListById(id.m_id) : nullptr;
        return list && CoversList(list->GetHumanResList(), agent, date, data, referenceUser, walk);
    }
    case 1001:
    case 1002:
    case 1003: {
        auto filters = resources->WfmGetAgentFilterMng();
        return filters && filters->IsAgentInFilterCategory(agent, id.m_type, id.m_id);
    }
    case 208: return FALSE;
    default:
        if (id.m_type < 204 || id.m_type > 222)
            return FALSE;
        break;
    }
    std::set<int> groups, services;
    KwfmGetHumanResSrvGroups(id, groups, data);
    KwfmGetServicesList(groups, services, data);
    for (int service : services) {
        if (resources->WfmGetAgentOnServiceSkill(agent, service) > 0)
            return TRUE;
    }
    return FALSE;
}

}  // namespace

void KwfmGetHumanResUsers(const CWfmHumanResIdentifier& id, std::set<int>& result, const CQorTime& date,
                          const CWfmHumanResIdentifierSortArray& serviceGroups, const CWorkforceDataContainer& data,
                          int agentsOnly, int referenceUser)
{
    Walk walk;
    UsersOf(id, result, date, serviceGroups, data, agentsOnly, referenceUser, walk);
}

void KwfmGetHumanResUsers(const CWfmHumanResIdentifierSortArray& ids, std::set<int>& result, const CQorTime& date,
                          const CWfmHumanResIdentifierSortArray& serviceGroups, const CWorkforceDataContainer& data,
                          int agentsOnly, int referenceUser)
{
    Walk walk;
    UsersOfList(ids, result, date, serviceGroups, data, agentsOnly, referenceUser, walk);
}

void KwfmGetHumanResSrvGroups(const CWfmHumanResIdentifier& id, std::set<int>& result, const CWorkforceDataContainer& data)
{
    switch (id.m_type) {
    case 204:
    case 210:
    case 211:
    case 222: result.insert(id.m_id); return;
    case 205:
        if (const Resources resources = GetCWfmExternalRes())
            resources->WfmGetServiceIDs(result);
        return;
    case 206:
    case 207:
        if (auto list = data.GetServiceParameters())
            list->GetServiceGroupIDs(result);
        return;
    case 212:
    case 214:
    case 213:
    case 215:
        if (auto list = data.GetServiceParameters())
            list->GetServiceGroupIDs(id.m_type == 212 || id.m_type == 214 ? 1 : 0, result);
        return;
    case 216:
    case 219:
    case 217:
    case 220:
    case 218:
    case 221: {
        CWfmProjectParams params;
        data.GetWfmProjectParams(params);
        if (id.m_type == 216 || id.m_type == 219)
            params.GetStaffServices(result);
        else
            params.GetStaffServices(id.m_type == 217 || id.m_type == 220 ? 1 : 0, result);
        return;
    }
    default: return;
    }
}

void KwfmGetHumanResSrvGroups(const CWfmHumanResIdentifierSortArray& ids, std::set<int>& result,
                              const CWorkforceDataContainer& data)
{
    for (int i = 0; i < ids.GetCount(); ++i) {
        std::set<int> one;
        KwfmGetHumanResSrvGroups(ids[i], one, data);
        result.insert(one.begin(), one.end());
    }
}

void KwfmGetServicesList(const std::set<int>& serviceGroups, std::set<int>& services, const CWorkforceDataContainer& data)
{
    auto list = data.GetServiceParameters();
    for (int id : serviceGroups) {
        if (id > -100) {
            services.insert(id);
            continue;
        }
        if (!list)
            continue;
        if (auto group = list->GetData(id))
            services.insert(group->GetGroupServices().begin(), group->GetGroupServices().end());
    }
}

int KwfmIsAgentInHumanRes(const CWfmHumanResIdentifier& id, int agent, const CQorTime& date,
                          const CWorkforceDataContainer& data, int referenceUser)
{
    Walk walk;
    return Covers(id, agent, date, data, referenceUser, walk);
}

int KwfmIsAgentInHumanResList(const CWfmHumanResIdentifierSortArray& ids, int agent, const CQorTime& date,
                              const CWorkforceDataContainer& data, int referenceUser)
{
    Walk walk;
    return CoversList(ids, agent, date, data, referenceUser, walk);
}

void KwfmGetAllowedHumanResUsers(const CArray<boost::intrusive_ptr<CWfmAllowedHumanResList>>& lists,
                                 std::set<int>& result, const CQorTime& date, const CWorkforceDataContainer& data,
                                 int referenceUser, int useFlags)
{
    std::set<int> denied;
    const CWfmHumanResIdentifierSortArray none;
    for (INT_PTR i = 0; i < lists.GetSize(); ++i) {
        if (!lists[i])
            continue;
        std::set<int> users;
        KwfmGetHumanResUsers(lists[i]->GetAllowedAgents(), users, date, none, data, 0, referenceUser);
        if (useFlags && !lists[i]->GetAllowedFlag()) {
            denied.insert(users.begin(), users.end());
            continue;
        }
        for (int user : users) {
            if (!denied.count(user))
                result.insert(user);
        }
    }
}

int KwfmIsAllowedHumanResUser(const CArray<boost::intrusive_ptr<CWfmAllowedHumanResList>>& lists, int agent,
                              const CQorTime& date, const CWorkforceDataContainer& data, int referenceUser, int useFlags)
{
    for (INT_PTR i = 0; i < lists.GetSize(); ++i) {
        if (lists[i] && KwfmIsAgentInHumanResList(lists[i]->GetAllowedAgents(), agent, date, data, referenceUser))
            return useFlags ? lists[i]->GetAllowedFlag() : TRUE;
    }
    return FALSE;
}

CString KwfmGetAgentName(int user, int noPlaceholder)
{
    if (user == -1)
        return noPlaceholder ? CString() : GetKWFM_NAME_UNKNOWN();
    if (user == 0)
        return KWFM_SYSTEM_NAME;
    CString name;
    if (const Resources resources = GetCWfmExternalRes())
        name = resources->WfmGetAgentName(user);
    if (name.IsEmpty() && !noPlaceholder)
        name.Format(L"<Agent: %d>", user);
    return name;
}

CString KwfmGetSrvGroupName(int id, const CWorkforceDataContainer& data)
{
    CString name;
    if (id <= -100) {
        if (auto list = data.GetServiceParameters()) {
            if (auto group = list->GetData(id))
                name = group->GetServiceGroupName();
        }
    } else if (const Resources resources = GetCWfmExternalRes()) {
        name = resources->WfmGetServiceName(id);
    }
    if (name.IsEmpty())
        name.Format(L"<Service: %d>", id);
    return name;
}

CString KwfmGetTeamName(int team)
{
    CString name;
    if (const Resources resources = GetCWfmExternalRes())
        name = resources->WfmGetTeamName(team);
    if (name.IsEmpty())
        name.Format(L"<CC Team: %d>", team);
    return name;
}

CString KwfmGetCallCodeName(int code)
{
    CString name;
    if (const Resources resources = GetCWfmExternalRes())
        name = resources->WfmGetCallCodeName(code);
    if (name.IsEmpty())
        name.Format(L"<CallCode: %d>", code);
    return name;
}

CString KwfmGetCampaignOutName(boost::intrusive_ptr<CWfmCampaignOut> campaign)
{
    if (!campaign)
        return GetKWFM_NAME_UNKNOWN();
    CString name = campaign->GetDescription();
    if (!name.IsEmpty())
        name += L" - ";
    CString range;
    range.Format(L"[%s - %s]", campaign->GetDateTimeStart().Format(KWFM_TIME_FORMAT_ALL_HM_SHORT).GetString(),
                 campaign->GetDateTimeEnd().Format(KWFM_TIME_FORMAT_ALL_HM_SHORT).GetString());
    return name + range;
}
