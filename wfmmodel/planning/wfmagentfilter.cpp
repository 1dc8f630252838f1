#include "wfmmodel/planning/wfmagentfilter.h"

CWfmAgentFilterMng::~CWfmAgentFilterMng() = default;

void CWfmAgentFilterMng::SetFilter(QOR_WORKFORCE_HUMAN_RES category, int filter, const CString& name,
                                   const std::set<int>& agents)
{
    m_categories[category][filter] = Filter{name, agents};
}

void CWfmAgentFilterMng::GetCategoryFilterAgents(QOR_WORKFORCE_HUMAN_RES category, int filter, std::set<int>& agents) const
{
    auto c = m_categories.find(category);
    if (c == m_categories.end())
        return;
    auto f = c->second.find(filter);
    if (f != c->second.end())
        agents.insert(f->second.agents.begin(), f->second.agents.end());
}

BOOL CWfmAgentFilterMng::IsAgentInFilterCategory(int agent, QOR_WORKFORCE_HUMAN_RES category, int filter) const
{
    std::set<int> agents;
    GetCategoryFilterAgents(category, filter, agents);
    return agents.count(agent) ? TRUE : FALSE;
}

void intrusive_ptr_add_ref(const CWfmAgentFilterMng* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmAgentFilterMng* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}
