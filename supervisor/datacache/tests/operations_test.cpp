// The cache's operations that change the centre: bindings added and
// removed on the server (grouped by owner, deleted ends dropped), and the
// project bindings a queue migration needs so that its agents and groups
// keep the queue.
#include <gtest/gtest.h>

#include "cachecompare.h"
#include "cachetestserver.h"
#include "supervisor/bindings/bindingsmanager.h"

namespace {

T_BindingEntity Agent(int id) { return T_BindingEntity(id, BIND_ENTITY_AGENT); }
T_BindingEntity Group(int id) { return T_BindingEntity(id, BIND_ENTITY_GROUP); }
T_BindingEntity Project(int id) { return T_BindingEntity(id, BIND_ENTITY_PROJECT); }

size_t Rows(const CString& connect, int project, int object, int type)
{
    CString sql;
    sql.Format(L"SELECT tblProjectBindID FROM tblProjectsBindings WHERE ProjectID = %d AND ObjectID = %d AND ObjectType = %d",
               project, object, type);
    return cachetest::SeedRows(connect, sql).size();
}

TEST(Operations, BindingsAreSentPerOwnerAndRemovedOneByOne)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    ASSERT_TRUE(cache.LoadAgentsFromServer(nullptr));
    ASSERT_TRUE(cache.m_arrProjects.LoadFromServer(nullptr));
    ASSERT_TRUE(cache.m_groups.LoadFromServer(nullptr));

    EXPECT_TRUE(cache.AddBinding({}, nullptr));
    const CDataManager::BindingPairs requests = {
        {Project(3), Agent(1001)},
        {Project(2), Agent(1001)},
        {Project(2), Agent(987654)},                   // unknown: dropped
        {T_BindingEntity(1, BIND_ENTITY_QUEUE), Agent(1001)},  // a queue owns nothing here
        {Group(5), Agent(1002)},
    };
    EXPECT_TRUE(cache.AddBinding(requests, nullptr));
    EXPECT_EQ(Rows(connect_, 3, 1001, 1), 1u);
    EXPECT_EQ(Rows(connect_, 2, 1001, 1), 1u);
    EXPECT_EQ(Rows(connect_, 2, 987654, 1), 0u);
    EXPECT_EQ(cachetest::SeedRows(connect_, L"SELECT AGENTID FROM GroupsBindings WHERE GROUPID = 5 AND AGENTID = 1002").size(),
              1u);

    // The cache hears of them from the server, then one goes again.
    ASSERT_TRUE(cache.m_arrProjects.LoadFromServer(nullptr));
    ASSERT_TRUE(cache.m_arrProjects.GetBindings()->FindBinding(Project(3), Agent(1001)));
    EXPECT_TRUE(cache.RemoveBinding(Project(3), Agent(1001), nullptr));
    EXPECT_EQ(Rows(connect_, 3, 1001, 1), 0u);
    EXPECT_EQ(Rows(connect_, 2, 1001, 1), 1u);
    // Nothing cached between the two: nothing to send, done.
    EXPECT_TRUE(cache.RemoveBinding(Project(1), Agent(1060), nullptr));
    EXPECT_FALSE(cache.RemoveBinding(T_BindingEntity(1, BIND_ENTITY_QUEUE), Agent(1001), nullptr));
}

TEST(Operations, ACopyTakesTheSourcesProjectPauseAndGroupBindings)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    ASSERT_TRUE(cache.LoadAgentsFromServer(nullptr));
    ASSERT_TRUE(cache.m_arrProjects.LoadFromServer(nullptr));
    ASSERT_TRUE(cache.m_pauses.LoadFromServer(nullptr));
    ASSERT_TRUE(cache.m_groups.LoadFromServer(nullptr));

    // The first supervisor works with every project; the second only with
    // the first one: after the copy he has all three, each once.
    CDataManager::BindingPairs pairs;
    cache.CollectProjectBindings(*cache.m_arrProjects.GetBindings(), Agent(1), pairs);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_TRUE(cache.CopyEntityBindings(Agent(1), Agent(2), nullptr));
    for (int project : {1, 2, 3})
        EXPECT_EQ(Rows(connect_, project, 2, 1), 1u) << project;
    // An agent of a group takes the group as well.
    EXPECT_TRUE(cache.CopyEntityBindings(Agent(1001), Agent(2), nullptr));
    EXPECT_EQ(cachetest::SeedRows(connect_, L"SELECT AGENTID FROM GroupsBindings WHERE AGENTID = 2").size(), 1u);

    EXPECT_FALSE(cache.CopyAgentQueueBindings(1001, 987654, nullptr));
    EXPECT_FALSE(cache.CopyQueueBindings(1, 987654, nullptr));
    EXPECT_FALSE(cache.ToggleAgentDeleted(987654, nullptr));
    EXPECT_FALSE(cache.ToggleQueueDeleted(987654, nullptr));
    EXPECT_FALSE(cache.ToggleGroupDeleted(987654, nullptr));
    EXPECT_EQ(cache.GetGroupProjectID(987654), -1);
    CStringArray errors;
    EXPECT_TRUE(cache.SaveQueue(987654, 3, 0, &errors));
    EXPECT_EQ(errors.GetSize(), 0);
}

TEST(Operations, AQueueSaveSendsOnlyAChangedProject)
{
    // No server is reachable here: whatever is sent fails into the list.
    qorCache::SetRestGet({});
    qorCache::SetRestSend({});
    qorCache::SetRestConnection({});
    CDataManager& cache = CDataManager::GetInstance();
    CQueuePtr queue(new CQueue(4711));
    queue->SetProjectID(3);
    cache.m_arrQueues.AddQueue(queue);
    CStringArray errors;
    EXPECT_TRUE(cache.SaveQueue(4711, 3, 0, &errors));
    EXPECT_TRUE(cache.SaveQueue(4711, -1, 0, &errors));
    EXPECT_EQ(errors.GetSize(), 0);
    EXPECT_FALSE(cache.SaveQueue(4711, 2, 0, &errors));
    EXPECT_EQ(errors.GetSize(), 1);
    EXPECT_EQ(queue->GetProjectID(), 3);  // the cache waits for the server's word
    cache.m_arrQueues.RemoveItemByID(4711);
}

struct MigrationCase {
    const char* name;
    int oldProject;
    std::vector<T_BindingEntity> expected;  // members bound to project 2
};

TEST(Operations, AQueueMigrationBindsWhatServesTheQueueToTheNewProject)
{
    // Queue 7 is served by agents 1 (already in project 2 through group
    // 20), 2 (not), the global group 30 (not bound to 2) and project group
    // 40 of project 1 with agents 3 and 1.
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_arrProjects.clear();
    cache.m_groups.clear();
    cache.m_groups.insert(CAgentsGroup(20, L"In two", 2));
    cache.m_groups.insert(CAgentsGroup(30, L"Global", -1));
    cache.m_groups.insert(CAgentsGroup(40, L"Of one", 1));
    cache.m_groups.AddBinding(20, 1);
    cache.m_groups.AddBinding(40, 3);
    cache.m_groups.AddBinding(40, 1);
    cache.m_arrProjects.GetBindings()->AddGroupBinding(20, 2, CProjectsBindingsProps());
    auto& queues = *CBindingsManager::GetInstance().GetBindingsContainer();
    queues.clear();
    for (const T_BindingEntity& member : {Agent(1), Agent(2), Group(30), Group(40)})
        queues.AddBinding(CQueueBinding(T_BindingEntity(7, BIND_ENTITY_QUEUE), member, CQueueBindingsProps(5, 0)));

    const MigrationCase cases[] = {
        {"within one project", 2, {}},
        {"from project 1", 1, {Agent(2), Group(30), Agent(3)}},
    };
    for (const MigrationCase& c : cases) {
        CProjectBindingsOperations operations;
        operations.AddInserted(CQorProjectBinding(Project(9), Agent(9), CProjectsBindingsProps()));  // emptied first
        ASSERT_TRUE(cache.PrepareQueueMigration(c.oldProject, {7}, 2, operations)) << c.name;
        std::set<T_BindingEntity> members;
        for (const auto& binding : operations.m_arrInserted) {
            EXPECT_EQ(binding.getEntity(BIND_ENTITY_PROJECT), Project(2)) << c.name;
            members.insert(binding.getOtherEntity(BIND_ENTITY_PROJECT));
        }
        EXPECT_EQ(members, std::set<T_BindingEntity>(c.expected.begin(), c.expected.end())) << c.name;
        EXPECT_TRUE(operations.m_arrDeleted.empty());
    }

    std::vector<int> groups;
    cache.GetQueueGroupsWithProject(queues, T_BindingEntity(7, BIND_ENTITY_QUEUE), groups);
    EXPECT_EQ(groups, std::vector<int>{40});
    queues.clear();
    cache.m_groups.clear();
    cache.m_arrProjects.clear();
}

}  // namespace
