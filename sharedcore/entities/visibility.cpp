#include "sharedcore/entities/visibility.h"

namespace {

using IDs = CCommonCCData::IDs;

// The agents bound to a project directly, and those of its active groups.
void AddProjectAgents(int project, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects, IDs& out)
{
    const auto& bindings = projects.GetBindings();
    if (!bindings)
        return;
    bindings->ForEntity(BIND_ENTITY_PROJECT, project, [&](const auto& b) {
        const T_BindingEntity other = b->getOtherEntity(BIND_ENTITY_PROJECT);
        if (other.GetEntityBindType() == BIND_ENTITY_AGENT)
            out.insert(other.GetEntityID());
        else if (other.GetEntityBindType() == BIND_ENTITY_GROUP && groups.ExistGroup(other.GetEntityID(), false))
            for (int agent : groups.GetGroupAgents(other.GetEntityID()))
                out.insert(agent);
    });
}

// The project sides of an entity's project bindings.
void AddProjectsOf(const T_BindingEntity& e, const CProjectsArrayBase& projects, IDs& out)
{
    const auto& bindings = projects.GetBindings();
    if (!bindings)
        return;
    bindings->ForEntity(e.GetEntityBindType(), e.GetEntityID(),
                        [&](const auto& b) { out.insert(b->getEntity(BIND_ENTITY_PROJECT).GetEntityID()); });
}

void KeepHeld(IDs& ids, const CProjectsArrayBase& projects)
{
    for (auto it = ids.begin(); it != ids.end();)
        it = projects.exists(*it) ? std::next(it) : ids.erase(it);
}

}  // namespace

IDs CCommonCCData::GetVisibleAgents_usr(int user, const CAgentsGroupsContainer& groups,
                                        const CProjectsArrayBase& projects, bool)
{
    IDs agents;
    if (user == -1)
        return agents;
    agents.insert(user);
    for (int project : GetProjects_usr(user, groups, projects, false))
        AddProjectAgents(project, groups, projects, agents);
    return agents;
}

IDs CCommonCCData::GetProjects_usr(int user, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                                   bool all)
{
    IDs result;
    if (user == -1) {
        projects.for_each([&](int id, const CQorProject& p) {
            if (all || !p.IsDeleted())
                result.insert(id);
        });
        return result;
    }
    std::vector<T_BindingEntity> entities{T_BindingEntity(user, BIND_ENTITY_AGENT)};
    std::vector<int> memberships;
    groups.GetWorkforceGroupsIDs(user, memberships);
    for (int group : memberships)
        if (groups.ExistGroup(group, false))
            entities.emplace_back(group, BIND_ENTITY_GROUP);
    for (const T_BindingEntity& e : entities)
        AddProjectsOf(e, projects, result);
    if (!all)
        KeepHeld(result, projects);
    return result;
}

IDs CCommonCCData::GetProjects_grp(int group, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                                   bool all)
{
    IDs result;
    const std::optional<CAgentsGroup> g = groups.find_copy(group);
    if (!g)
        return result;
    if (g->GetProjectID() != -1)
        result.insert(g->GetProjectID());
    else
        AddProjectsOf(T_BindingEntity(group, BIND_ENTITY_GROUP), projects, result);
    if (!all)
        KeepHeld(result, projects);
    return result;
}

IDs CCommonCCData::GetGroupsLocal_prj(int project, const CAgentsGroupsContainer& groups, const CProjectsArrayBase&,
                                      bool all)
{
    IDs result;
    groups.for_each([&](int id, const CAgentsGroup& g) {
        if (g.GetProjectID() == project && (all || g.IsActive()))
            result.insert(id);
    });
    return result;
}

IDs CCommonCCData::GetVisibleGroups_prj(int project, const CAgentsGroupsContainer& groups,
                                        const CProjectsArrayBase& projects, bool all)
{
    IDs result = GetGroupsLocal_prj(project, groups, projects, all);
    const auto& bindings = projects.GetBindings();
    if (!bindings)
        return result;
    for (const auto& [group, binding] : [&] {
             auto it = bindings->OwnerGroups().find(project);
             return it != bindings->OwnerGroups().end() ? it->second : CProjectBindingsContainer::Inner();
         }())
        if (groups.ExistGroup(group, all))
            result.insert(group);
    return result;
}

IDs CCommonCCData::GetAgents_prj(int project, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                                 bool)
{
    IDs agents;
    AddProjectAgents(project, groups, projects, agents);
    return agents;
}

IDs CCommonCCData::GetAgents_grp(int group, const CAgentsGroupsContainer& groups)
{
    IDs agents;
    if (groups.exists(group))
        for (int agent : groups.GetGroupAgents(group))
            agents.insert(agent);
    return agents;
}
