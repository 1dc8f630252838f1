// Consistency repair on seeded bad data: bindings to agents, groups or
// projects that are not cached go, a project's group loses its own project
// bindings, "every agent" (group -1) stays, and a clean cache is left alone.
#include <gtest/gtest.h>

#include "supervisor/datacache/datamanager.h"

namespace {

TEST(Consistency, BindingsToMissingEntitiesAreRemovedAndTheRestStays)
{
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    cache.m_groups.clear();
    cache.m_arrProjects.clear();
    cache.m_pauses.clear();
    cache.GetAgents().AddAgent(CAgentPtr(new CAgent(1, L"AG01")));
    cache.m_groups.insert(CAgentsGroup(10, L"Free", -1));
    cache.m_groups.insert(CAgentsGroup(11, L"Sales team", 7));
    cache.m_arrProjects.insert(CQorProject(7, L"Sales"));
    ASSERT_TRUE(cache.m_pauses.insertEvent(CEventType(3, L"Lunch", false)));
    auto& projectBindings = *cache.m_arrProjects.GetBindings();
    auto& pauseBindings = *cache.m_pauses.GetBindings();
    projectBindings.AddAgentBinding(1, 7, {}, {});
    projectBindings.AddGroupBinding(10, 7, {});
    pauseBindings.AddGroupBinding(-1, 3, {});
    cache.m_groups.AddBinding(10, 1);
    EXPECT_TRUE(cache.FixDataInconsistency());  // clean

    projectBindings.AddAgentBinding(99, 7, {}, {});   // agent not cached
    cache.m_arrProjects.insert(CQorProject(8, L"Care"));
    projectBindings.AddGroupBinding(11, 7, {});       // a project's group bound to its own project: kept
    projectBindings.AddGroupBinding(11, 8, {});       // ... and to another project: removed
    pauseBindings.AddGroupBinding(55, 3, {});         // group not cached
    cache.m_groups.AddBinding(10, 98);                // member not cached
    EXPECT_FALSE(cache.FixDataInconsistency());

    EXPECT_TRUE(projectBindings.ExistBinding(7, 1));
    EXPECT_FALSE(projectBindings.ExistBinding(7, 99));
    EXPECT_TRUE(projectBindings.FindBinding(T_BindingEntity(7, BIND_ENTITY_PROJECT), T_BindingEntity(11, BIND_ENTITY_GROUP)));
    EXPECT_FALSE(projectBindings.FindBinding(T_BindingEntity(8, BIND_ENTITY_PROJECT), T_BindingEntity(11, BIND_ENTITY_GROUP)));
    EXPECT_TRUE(projectBindings.FindBinding(T_BindingEntity(7, BIND_ENTITY_PROJECT), T_BindingEntity(10, BIND_ENTITY_GROUP)));
    int pauseGroups = 0;
    pauseBindings.ForEntity(BIND_ENTITY_PAUSE, 3, [&](const auto&) { ++pauseGroups; });
    EXPECT_EQ(pauseGroups, 1);  // "every agent" stays, group 55 went
    EXPECT_TRUE(cache.m_groups.ExistBinding(10, 1));
    EXPECT_FALSE(cache.m_groups.ExistBinding(10, 98));
    EXPECT_TRUE(cache.FixDataInconsistency());

    EXPECT_EQ(cache.DescribeEntity(T_BindingEntity(7, BIND_ENTITY_PROJECT)), L"Project'Sales' ID:7");
    EXPECT_EQ(cache.DescribeEntity(T_BindingEntity(4, BIND_ENTITY_QUEUE)), L"Queue ID:4");
    cache.GetAgents().Clear();
    cache.m_groups.clear();
    cache.m_arrProjects.clear();
    cache.m_pauses.clear();
}

}  // namespace
