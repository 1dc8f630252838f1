#pragma once
// The host's agent filter manager: categories of agent filters keyed by a
// human-resource type (1001 to 1003), each filter an id, a name and agents.
#include <map>
#include <set>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmtypes.h"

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
