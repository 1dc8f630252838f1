#pragma once
// Which agents can work a set of services, with their skills per service,
// and one name-sorted list of all of them for display.
#include <map>
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/planning/wfmagentfilter.h"

class CWorkforceDataContainer;

class CWfmServiceAgentSkill : public CReferenceCount
{
public:
    CWfmServiceAgentSkill() = default;
    CWfmServiceAgentSkill(const CWfmServiceAgentSkill& o);

    CMap<int, int, int, int> m_skills;  // agent id -> skill value
};

class CWfmServiceAgents : public CReferenceCount
{
public:
    CWfmServiceAgents() = default;
    CWfmServiceAgents(const CWfmServiceAgents&) = delete;

    // Expands group ids into their services and adds each service, in
    // ascending order; nothing without registered external resources.
    void Construct(const std::set<int>& ids, const CWorkforceDataContainer& data);
    void AddAgents(const std::set<int>& agents);
    void CopyFrom(const CWfmServiceAgents& other);

    const std::map<int, boost::intrusive_ptr<CWfmServiceAgentSkill>>& GetServices() const { return m_services; }
    const CSortedArray<CWfmAgentInfo>& GetAgents() const { return m_agents; }

protected:
    void AddService(int service);

private:
    void AddAgent(int agent);

    std::map<int, boost::intrusive_ptr<CWfmServiceAgentSkill>> m_services;
    CSortedArray<CWfmAgentInfo> m_agents;
};

class CWfmServiceInfo
{
public:
    CWfmServiceInfo() = default;
    CWfmServiceInfo(int id, const CString& name) : m_name(name), m_id(id) {}
    CWfmServiceInfo(const CWfmServiceInfo&) = default;
    CWfmServiceInfo& operator=(const CWfmServiceInfo&) = default;
    virtual ~CWfmServiceInfo() = default;

    int operator==(const CWfmServiceInfo& o) const { return this == &o || (m_id == o.m_id && m_name == o.m_name); }
    int operator>(const CWfmServiceInfo& o) const { return m_name.CompareNoCase(o.m_name) > 0; }

    CString m_name;
    int m_id = -1;
};
