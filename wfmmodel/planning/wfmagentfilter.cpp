#include "wfmmodel/planning/wfmagentfilter.h"

CWfmAgentFilterMng::~CWfmAgentFilterMng() = default;

boost::intrusive_ptr<CWfmAgentFilter> CWfmAgentFilterCategory::GetFilter(int id) const
{
    for (int i = 0; i < m_filters.GetCount(); ++i)
        if (m_filters.GetAt(i) && m_filters.GetAt(i)->GetID() == id)
            return m_filters.GetAt(i);
    return nullptr;
}

void CWfmAgentFilterMng::AddCategory(const CategoryPtr& category)
{
    if (category)
        m_categories.Add(category);
}

CWfmAgentFilterMng::CategoryPtr CWfmAgentFilterMng::GetCategory(QOR_WORKFORCE_HUMAN_RES type) const
{
    CategoryPtr category;
    m_categories.Lookup(type, category);
    return category;
}

CWfmAgentFilterMng::CategoryPtr CWfmAgentFilterMng::GetCategoryIndex(QOR_WORKFORCE_HUMAN_RES type,
                                                                    int& position) const
{
    for (int i = 0; i < m_categories.GetCount(); ++i) {
        if (m_categories[i] && m_categories[i]->GetID() == type) {
            position = i;
            return m_categories[i];
        }
    }
    position = -1;
    return nullptr;
}

QOR_WORKFORCE_HUMAN_RES CWfmAgentFilterMng::GetCategoryTypeByIndex(int position) const
{
    if (position < 0 || position >= m_categories.GetCount() || !m_categories[position])
        return -1;
    return m_categories[position]->GetID();
}

CWfmAgentFilterMng::FilterPtr CWfmAgentFilterMng::GetCategoryFilter(QOR_WORKFORCE_HUMAN_RES type, int filter) const
{
    auto category = GetCategory(type);
    return category ? category->GetFilter(filter) : nullptr;
}

void CWfmAgentFilterMng::GetCategoryFilterAgents(QOR_WORKFORCE_HUMAN_RES type, int filter, std::set<int>& agents) const
{
    if (auto f = GetCategoryFilter(type, filter))
        agents.insert(f->GetAgentsList().begin(), f->GetAgentsList().end());
}

BOOL CWfmAgentFilterMng::IsAgentInFilterCategory(int agent, QOR_WORKFORCE_HUMAN_RES type, int filter) const
{
    auto f = GetCategoryFilter(type, filter);
    return f && f->IsAgentInList(agent) ? TRUE : FALSE;
}

void CWfmAgentFilterMng::SetFilter(QOR_WORKFORCE_HUMAN_RES type, int filter, const CString& name,
                                   const std::set<int>& agents)
{
    auto category = GetCategory(type);
    if (!category) {
        category = new CWfmAgentFilterCategory(type);
        AddCategory(category);
    }
    boost::intrusive_ptr<CWfmAgentFilter> f(new CWfmAgentFilter(filter, name));
    for (int agent : agents)
        f->AddAgentID(agent);
    category->AddFilter(f);
}

void intrusive_ptr_add_ref(const CWfmAgentFilterMng* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmAgentFilterMng* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}
