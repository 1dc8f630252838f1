#pragma once
// The host's agent filter manager: categories of agent filters keyed by a
// human-resource type (1001 to 1003), each filter an id, a name and agents.
#include <map>
#include <set>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmtypes.h"

// An agent's identifier and name, ordered by name without regard to case.
class CWfmAgentInfo
{
public:
    CWfmAgentInfo() = default;
    CWfmAgentInfo(int id, const CString& name) : m_name(name), m_id(id) {}
    CWfmAgentInfo(const CWfmAgentInfo&) = default;
    CWfmAgentInfo& operator=(const CWfmAgentInfo&) = default;
    virtual ~CWfmAgentInfo() = default;

    int GetAgentID() const { return m_id; }
    void SetAgentID(int id) { m_id = id; }
    CString GetAgentName() const { return m_name; }
    void SetAgentName(const CString& name) { m_name = name; }
    int operator==(const CWfmAgentInfo& o) const { return this == &o || (m_id == o.m_id && m_name == o.m_name); }
    int operator>(const CWfmAgentInfo& o) const { return m_name.CompareNoCase(o.m_name) > 0; }

private:
    CString m_name;
    int m_id = -1;
};

class CWfmAgentFilterMng : public CReferenceCount
{
public:
    CWfmAgentFilterMng() = default;
    ~CWfmAgentFilterMng() override;

    void SetFilter(QOR_WORKFORCE_HUMAN_RES category, int filter, const CString& name, const std::set<int>& agents);
    // Adds the filter's agents.
    void GetCategoryFilterAgents(QOR_WORKFORCE_HUMAN_RES category, int filter, std::set<int>& agents) const;
    BOOL IsAgentInFilterCategory(int agent, QOR_WORKFORCE_HUMAN_RES category, int filter) const;

private:
    struct Filter {
        CString name;
        std::set<int> agents;
    };
    std::map<int, std::map<int, Filter>> m_categories;
};
