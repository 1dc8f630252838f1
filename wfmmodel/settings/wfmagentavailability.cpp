#include "wfmmodel/settings/wfmagentavailability.h"

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmentitlements.h"

boost::intrusive_ptr<CWfmAgentSchedInfo> CWfmAgentSchedStat::GetAgentSchedInfo(int agent) const
{
    auto it = m_agents.find(agent);
    return it == m_agents.end() ? nullptr : it->second;
}

int KwfmIsAgentAvailable(const CWorkforceDataContainer& data, int agent, const CWfmTimeInterval& interval, int strict)
{
    if (auto requests = data.GetTimeOffRequests()) {
        auto request = requests->GetActiveAgRequest(agent, interval);
        if (request && request->GetPeriodType() == 0)
            return FALSE;
    }
    if (auto settings = data.GetEntitlementsSettings()) {
        CWfmHumanResIdentifier hr;
        CWfmDayInterval exception;
        CString text;
        return settings->IsAgentAvailable(agent, data, interval, strict, hr, exception, text);
    }
    return TRUE;
}

boost::intrusive_ptr<CWfmAgentSchedInfo> KwfmGetAgentSchedInfo(const CWorkforceDataContainer& data, int agent,
                                                               const CWfmTimeInterval& interval, int strict,
                                                               const CQorTime&)
{
    boost::intrusive_ptr<CWfmAgentSchedInfo> info(new CWfmAgentSchedInfo());
    if (auto requests = data.GetTimeOffRequests())
        if (auto request = requests->GetActiveAgRequest(agent, interval))
            info->m_activeRequest = *request;
    if (auto settings = data.GetEntitlementsSettings()) {
        info->m_available = settings->IsAgentAvailable(agent, data, interval, strict, info->m_humanRes,
                                                       info->m_exception, info->m_text);
        if (auto preferences = data.GetPreferencesSettings())
            info->m_preferences = preferences->GetActiveSchedPreferences(agent);
    }
    return info;
}

boost::intrusive_ptr<CWfmAgentSchedStat> KwfmGetAgentSchedStatistics(const CWorkforceDataContainer& data,
                                                                     const CWfmAgentInfoSortArray& agents,
                                                                     const CWfmTimeInterval& interval, int strict,
                                                                     const CQorTime& time)
{
    boost::intrusive_ptr<CWfmAgentSchedStat> stat(new CWfmAgentSchedStat());
    for (int i = 0; i < agents.GetCount(); ++i) {
        const int agent = agents[i].GetAgentID();
        stat->SetAgentSchedInfo(agent, KwfmGetAgentSchedInfo(data, agent, interval, strict, time));
    }
    return stat;
}

namespace {

// Adds a descriptor for every user `forEachUser` hands over, named by the
// host; nothing without the host's resources, which are held for the call
// since the host may replace them meanwhile.
template <class ForEachUser>
void FillAgentInfos(CWfmAgentInfoSortArray& out, ForEachUser forEachUser)
{
    const auto resources = CQorWorkforceGlobals::m__spExternalResources;
    if (!resources)
        return;
    forEachUser([&](int user) { out.AddUnique(CWfmAgentInfo(user, KwfmGetAgentName(user, 0))); });
}

}  // namespace

void KwfmFillAgentInfoArray(const std::set<int>& users, CWfmAgentInfoSortArray& out)
{
    FillAgentInfos(out, [&](auto add) {
        for (int user : users)
            add(user);
    });
}

void KwfmFillAgentInfoArray(const CIntMap& users, CWfmAgentInfoSortArray& out)
{
    FillAgentInfos(out, [&](auto add) {
        for (POSITION pos = users.GetStartPosition(); pos;) {
            int user = 0, value = 0;
            users.GetNextAssoc(pos, user, value);
            add(user);
        }
    });
}
