#pragma once
// Who can serve what at a given moment: per agent, the skill level in each
// service; per service (or group of services), the level of each agent. Built
// once from the workforce data and the host's view of users and services, and
// read-only afterwards.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "baselib/runtime/qortime.h"
#include "wfmmodel/container/wfmdatacontainer.h"

// Key to skill level (service id to level in an agent's record, agent id to
// level in a service's), plus the agent's weight in multi-skill staffing.
class CKwfmAgentSkillsRef : public CMap<int, int, int, int>, public CReferenceCount
{
public:
    explicit CKwfmAgentSkillsRef(double agentFactor = 1.0) : m_agentFactor(agentFactor) {}
    ~CKwfmAgentSkillsRef() override = default;

    double GetAgentFactor() const { return m_agentFactor; }
    void SetAgentFactor(double factor) { m_agentFactor = factor; }

private:
    double m_agentFactor;
};

using CKwfmAgentSkillsRefMap =
    CMap<int, int, boost::intrusive_ptr<CKwfmAgentSkillsRef>, const boost::intrusive_ptr<CKwfmAgentSkillsRef>&>;

// The agent index is the map itself; the service index is a member.
class CKwfmAgentSkillsMap : public CKwfmAgentSkillsRefMap, public CReferenceCount
{
public:
    CKwfmAgentSkillsMap() = default;
    ~CKwfmAgentSkillsMap() override;

    // The agent's record, or null.
    boost::intrusive_ptr<CKwfmAgentSkillsRef> GetAgentSkills(int agentId) const;
    // The service's (or group's) record, or null.
    boost::intrusive_ptr<CKwfmAgentSkillsRef> GetServiceSkills(int serviceId) const;

    CKwfmAgentSkillsRefMap& GetServiceIndex() { return m_services; }
    const CKwfmAgentSkillsRefMap& GetServiceIndex() const { return m_services; }

private:
    CKwfmAgentSkillsRefMap m_services;
};

// Null when the container holds no service parameters.
boost::intrusive_ptr<CKwfmAgentSkillsMap> KwfmComputeAgentSkillsMap(const CWorkforceDataContainer& data,
                                                                    const CQorTime& time);
