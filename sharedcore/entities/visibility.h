#pragma once
// What part of the centre a user works on: the projects the user is bound
// to directly or through its active groups, the agents and groups of those
// projects, the groups of a project. Each answer is a set of identifiers;
// user -1 stands for no user.
#include <unordered_set>

#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/projects.h"

class CCommonCCData
{
public:
    using IDs = std::unordered_set<int>;

    static IDs GetVisibleAgents_usr(int user, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                                    bool unused = false);
    static IDs GetProjects_usr(int user, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                               bool all);
    static IDs GetProjects_grp(int group, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                               bool all);
    static IDs GetGroupsLocal_prj(int project, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                                  bool all);
    static IDs GetVisibleGroups_prj(int project, const CAgentsGroupsContainer& groups,
                                    const CProjectsArrayBase& projects, bool all);
    static IDs GetAgents_prj(int project, const CAgentsGroupsContainer& groups, const CProjectsArrayBase& projects,
                             bool unused = false);
    static IDs GetAgents_grp(int group, const CAgentsGroupsContainer& groups);
};
