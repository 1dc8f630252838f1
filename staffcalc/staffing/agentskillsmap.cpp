#include "staffcalc/staffing/agentskillsmap.h"

#include <map>
#include <set>

#include "wfmmodel/core/wfmexternalresources.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmhumanres.h"
#include "wfmmodel/settings/wfmprojectparams.h"
#include "wfmmodel/settings/wfmschedsettings.h"
#include "wfmmodel/settings/wfmschedulersettings.h"

namespace {

boost::intrusive_ptr<CKwfmAgentSkillsRef> LookupRef(const CKwfmAgentSkillsRefMap& map, int key)
{
    boost::intrusive_ptr<CKwfmAgentSkillsRef> ref;
    if (!map.Lookup(key, ref))
        return {};
    return ref;
}

// The service's record, asking the host for its users the first time.
boost::intrusive_ptr<CKwfmAgentSkillsRef> ServiceRef(CKwfmAgentSkillsMap& map, CWfmExternalResources* host,
                                                     int serviceId)
{
    boost::intrusive_ptr<CKwfmAgentSkillsRef> ref = LookupRef(map.GetServiceIndex(), serviceId);
    if (ref)
        return ref;
    ref = new CKwfmAgentSkillsRef(1.0);
    if (host)
        host->WfmGetServiceUsers(serviceId, *ref, 0);
    map.GetServiceIndex().SetAt(serviceId, ref);
    return ref;
}

}  // namespace

CKwfmAgentSkillsMap::~CKwfmAgentSkillsMap()
{
    m_services.RemoveAll();
    RemoveAll();
}

boost::intrusive_ptr<CKwfmAgentSkillsRef> CKwfmAgentSkillsMap::GetAgentSkills(int agentId) const
{
    return LookupRef(*this, agentId);
}

boost::intrusive_ptr<CKwfmAgentSkillsRef> CKwfmAgentSkillsMap::GetServiceSkills(int serviceId) const
{
    return LookupRef(m_services, serviceId);
}

boost::intrusive_ptr<CKwfmAgentSkillsMap> KwfmComputeAgentSkillsMap(const CWorkforceDataContainer& data,
                                                                    const CQorTime& time)
{
    const boost::intrusive_ptr<CWfmServiceGroupParamsList> params = data.GetServiceParameters();
    if (!params)
        return {};
    boost::intrusive_ptr<CKwfmAgentSkillsMap> map(new CKwfmAgentSkillsMap);
    CWfmExternalResources* host = GetCWfmExternalRes().get();

    boost::intrusive_ptr<CWfmSchedulerSettings> scheduler = data.GetSchedulerSettings();
    if (!scheduler)
        scheduler = new CWfmSchedulerSettings(0);
    CWfmProjectParams project;
    data.GetWfmProjectParams(project);
    std::set<int> staffed;
    project.GetStaffServices(staffed);

    std::set<int> planned;
    std::set<int> skilled;
    for (int id : staffed) {
        const boost::intrusive_ptr<CWfmServiceGroupParams> service = params->GetData(id);
        if (!service)
            continue;
        planned.insert(id);
        if (!CWfmServiceGroupParamsList::IsGroupOfServices(id)) {
            skilled.insert(id);
            ServiceRef(*map, host, id);
            continue;
        }
        const std::set<int>& members = service->GetGroupServices();
        if (members.empty())
            continue;
        // A group's level is each agent's average over the member services
        // that list it, rounded half up.
        std::map<int, std::pair<long long, int>> totals;
        for (int member : members) {
            const boost::intrusive_ptr<CKwfmAgentSkillsRef> ref = ServiceRef(*map, host, member);
            for (POSITION pos = ref->GetStartPosition(); pos;) {
                int agent = 0;
                int level = 0;
                ref->GetNextAssoc(pos, agent, level);
                auto& t = totals[agent];
                t.first += level;
                ++t.second;
            }
            skilled.insert(member);
        }
        boost::intrusive_ptr<CKwfmAgentSkillsRef> group(new CKwfmAgentSkillsRef(1.0));
        for (const auto& [agent, t] : totals)
            group->SetAt(agent, static_cast<int>(static_cast<double>(t.first) / t.second + 0.5));
        map->GetServiceIndex().SetAt(id, group);
        skilled.insert(id);
    }

    std::set<int> users;
    if (host)
        host->WfmGetVisibleUserIDs(users);
    for (int agent : users) {
        boost::intrusive_ptr<CKwfmAgentSkillsRef> own(new CKwfmAgentSkillsRef(1.0));
        for (int service : skilled) {
            const boost::intrusive_ptr<CKwfmAgentSkillsRef> ref = map->GetServiceSkills(service);
            int level = 0;
            if (ref && ref->Lookup(agent, level) && level >= 1)
                own->SetAt(service, level);
        }
        if (own->GetCount() > 0) {
            map->SetAt(agent, own);
            continue;
        }
        // No explicit skill: the unskilled-staff factor of the agent's active
        // scheduling settings decides whether it serves every planned service.
        const boost::intrusive_ptr<CWfmHumanResSchedSettings> settings =
            scheduler->GetActiveSchedSettings(CWfmHumanResIdentifier(agent, KWFM_HR_AGENT), time, data, nullptr);
        if (settings)
            own->SetAgentFactor(host && host->WfmIsSupervisor(agent) ? settings->m_unskilledSupervisors
                                                                     : settings->m_unskilledAgents);
        if (own->GetAgentFactor() > 0.0) {
            for (int service : planned)
                own->SetAt(service, 1);
            map->SetAt(agent, own);
        }
    }
    return map;
}
