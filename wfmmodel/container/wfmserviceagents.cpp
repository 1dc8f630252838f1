#include "wfmmodel/container/wfmserviceagents.h"

#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/planning/wfmglobals.h"

CWfmServiceAgentSkill::CWfmServiceAgentSkill(const CWfmServiceAgentSkill& o) : CReferenceCount()
{
    POSITION pos = o.m_skills.GetStartPosition();
    while (pos) {
        int agent = 0, skill = 0;
        o.m_skills.GetNextAssoc(pos, agent, skill);
        m_skills.SetAt(agent, skill);
    }
}

void CWfmServiceAgents::Construct(const std::set<int>& ids, const CWorkforceDataContainer& data)
{
    if (!GetCWfmExternalRes())
        return;
    std::set<int> services;
    KwfmGetServicesList(ids, services, data);
    for (int service : services)
        AddService(service);
}

void CWfmServiceAgents::AddService(int service)
{
    const auto resources = GetCWfmExternalRes();
    if (!resources)
        return;
    boost::intrusive_ptr<CWfmServiceAgentSkill> skills(new CWfmServiceAgentSkill);
    resources->WfmGetServiceUsers(service, skills->m_skills, 0);
    m_services[service] = skills;
    POSITION pos = skills->m_skills.GetStartPosition();
    while (pos) {
        int agent = 0, skill = 0;
        skills->m_skills.GetNextAssoc(pos, agent, skill);
        AddAgent(agent);
    }
}

void CWfmServiceAgents::AddAgents(const std::set<int>& agents)
{
    for (int agent : agents)
        AddAgent(agent);
}

void CWfmServiceAgents::AddAgent(int agent)
{
    // Walks to the first greater name; an identical element met first stops it.
    m_agents.AddUnique(CWfmAgentInfo(agent, KwfmGetAgentName(agent, 0)));
}

void CWfmServiceAgents::CopyFrom(const CWfmServiceAgents& other)
{
    if (this == &other)
        return;
    m_services.clear();
    for (const auto& [service, skills] : other.m_services) {
        if (skills)
            m_services[service] = new CWfmServiceAgentSkill(*skills);
    }
    m_agents.Copy(other.m_agents);
}
