// The agents of projects: each set holds the cached agent object once,
// the project filter decides what is selected, and agents the cache does
// not hold are left out.
#include <set>

#include <gtest/gtest.h>

#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/projectagents.h"

namespace {

std::set<int> Ids(const CAgentArray& agents)
{
    std::set<int> ids;
    for (INT_PTR i = 0; i < agents.GetCount(); ++i)
        ids.insert(agents.GetAt(i)->GetID());
    return ids;
}

TEST(ProjectAgents, SetsFollowTheBindingsAndTheProjectFilter)
{
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    for (int id : {11, 12, 13, 14})
        cache.GetAgents().AddItem(CAgentPtr(new CAgent(id, L"AG")));
    const auto filter = cache.m_mapSelectedProjects;
    cache.m_mapSelectedProjects = {{1, true}, {2, true}, {3, false}};

    // 11 in two selected projects, 12 only in project 3 (not selected), 13
    // in project 1, 99 not cached, group 5 in project 1.
    boost::intrusive_ptr<CProjectBindingsContainer> bindings(new CProjectBindingsContainer());
    for (auto [agent, project] : {std::pair{11, 1}, {11, 2}, {12, 3}, {13, 1}, {99, 1}})
        bindings->AddAgentBinding(agent, project, CProjectsBindingsProps(), nullptr);
    bindings->AddGroupBinding(5, 1, CProjectsBindingsProps());

    CProjectAgentArrays sets(cache);
    CAgentArray caller;
    sets.AddAgentsOfProject(1, caller);  // no bindings yet
    EXPECT_EQ(caller.GetCount(), 0);

    sets.SetProjectBindings(bindings);
    EXPECT_EQ(Ids(sets.m_arrInAllProjects), (std::set<int>{11, 12, 13}));
    EXPECT_EQ(Ids(sets.m_arrInSelectedProjects), (std::set<int>{11, 13}));
    EXPECT_EQ(sets.m_arrInSelectedProjects.GetItemByID(11), cache.GetAgents().GetItemByID(11));

    caller.AddItem(cache.GetAgents().GetItemByID(13));
    sets.AddAgentsOfProject(1, caller);
    EXPECT_EQ(Ids(caller), (std::set<int>{11, 13}));
    EXPECT_EQ(caller.GetCount(), 2);

    // Agents through their groups, from a derived container.
    CProjectBindingsContainer derived;
    derived.AddAgentBinding(14, 2, CProjectsBindingsProps(), nullptr);
    derived.AddAgentBinding(12, 3, CProjectsBindingsProps(), nullptr);
    derived.AddAgentBinding(14, 1, CProjectsBindingsProps(), nullptr);
    sets.AddRuntimeProjectBindings(derived);
    EXPECT_EQ(Ids(sets.m_arrInSelectedProjectsByGroup), (std::set<int>{14}));
    EXPECT_EQ(sets.m_arrInSelectedProjectsByGroup.GetCount(), 1);

    // A new container replaces the first two sets only.
    sets.SetProjectBindings(nullptr);
    EXPECT_EQ(sets.m_arrInAllProjects.GetCount(), 0);
    EXPECT_EQ(sets.m_arrInSelectedProjectsByGroup.GetCount(), 1);
    sets.SetProjectBindings(bindings);
    sets.Clear();
    EXPECT_FALSE(sets.m_pProjectBindings);
    EXPECT_EQ(sets.m_arrInSelectedProjectsByGroup.GetCount(), 0);
    CAgentArray after;
    sets.AddAgentsOfProject(1, after);
    EXPECT_EQ(after.GetCount(), 0);

    cache.m_mapSelectedProjects = filter;
    cache.GetAgents().Clear();
}

}  // namespace
