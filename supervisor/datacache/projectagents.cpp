#include "supervisor/datacache/projectagents.h"

#include "supervisor/datacache/datamanager.h"

CAgentPtr CProjectAgentArrays::CachedAgent(int id) const
{
    return const_cast<CDataManager&>(m_cache).GetAgents().GetItemByID(id);
}

void CProjectAgentArrays::AddOnce(CAgentArray& set, const CAgentPtr& agent)
{
    set.AddItem(agent);  // an agent already held by id is not added again
}

void CProjectAgentArrays::SetProjectBindings(const boost::intrusive_ptr<CProjectBindingsContainer>& bindings)
{
    m_pProjectBindings = bindings;
    m_arrInAllProjects.RemoveAll();
    m_arrInSelectedProjects.RemoveAll();
    if (bindings)
        ForEachAgentBinding(*bindings, [this](const CQorProjectBinding& binding) { AddProjectBinding(binding); });
}

void CProjectAgentArrays::AddProjectBinding(const CQorProjectBinding& binding)
{
    const T_BindingEntity agentSide = binding.getOtherEntity(BIND_ENTITY_PROJECT);
    if (agentSide.GetEntityBindType() != BIND_ENTITY_AGENT)
        return;
    CAgentPtr agent = CachedAgent(agentSide.GetEntityID());
    if (!agent)
        return;
    AddOnce(m_arrInAllProjects, agent);
    if (m_cache.IsProjectSelected(binding.getProjectID()))
        AddOnce(m_arrInSelectedProjects, agent);
}

void CProjectAgentArrays::AddAgentsOfProject(int project, CAgentArray& agents) const
{
    if (!m_pProjectBindings)
        return;
    m_pProjectBindings->ForEntity(BIND_ENTITY_PROJECT, project, [&](const auto& binding) {
        const T_BindingEntity other = binding->getOtherEntity(BIND_ENTITY_PROJECT);
        if (other.GetEntityBindType() != BIND_ENTITY_AGENT)
            return;
        if (CAgentPtr agent = CachedAgent(other.GetEntityID()))
            AddOnce(agents, agent);
    });
}

void CProjectAgentArrays::Clear()
{
    m_pProjectBindings.reset();
    m_pQueueBindings.reset();
    m_arrInSelectedProjects.RemoveAll();
    m_arrInAllProjects.RemoveAll();
    m_arrInSelectedProjectsByGroup.RemoveAll();
}

void CProjectAgentArrays::AddRuntimeProjectBindings(const CProjectBindingsContainer& bindings)
{
    ForEachAgentBinding(bindings, [this](const CQorProjectBinding& binding) {
        const T_BindingEntity other = binding.getOtherEntity(BIND_ENTITY_PROJECT);
        if (other.GetEntityBindType() != BIND_ENTITY_AGENT || !m_cache.IsProjectSelected(binding.getProjectID()))
            return;
        if (CAgentPtr agent = CachedAgent(other.GetEntityID()))
            AddOnce(m_arrInSelectedProjectsByGroup, agent);
    });
}
