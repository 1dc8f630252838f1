// What the supervisor sees: the stored project filter (per supervisor and
// server), the full refresh of allowed and selected projects with their
// groups, agents and queues, and the questions views ask about entities.
#include <gtest/gtest.h>

#include "baselib/sysinfo/appversion.h"
#include "cachecompare.h"
#include "cachetestserver.h"
#include "platform/ini.h"
#include "supervisor/datacache/recache.h"

namespace {

CString StoredFilter(const CString& key)
{
    wchar_t buffer[512] = {};
    ::GetPrivateProfileString(L"FILTER", key.GetString(), L"<none>", buffer, 512,
                              CCurrentAppVersion::GetInstance().GetIniFullPath().GetString());
    return CString(buffer);
}

struct FilterCase {
    const wchar_t* stored;
    std::map<int, bool> loaded;
    const wchar_t* savedBack;
};

TEST(ProjectFilter, IsStoredPerSupervisorAndServerAndReadAsTheRunTimeReadsNumbers)
{
    CDataManager& cache = CDataManager::GetInstance();
    cache.SetSession(1, L"SUP1", L"10.0.0.5", 5001);
    const CString key = cache.GetProjectFilterKey();
    EXPECT_EQ(key, L"SELECTED_PROJECTS_SUP1_10.0.0.5:5001");

    const FilterCase cases[] = {
        {L"3,12", {{3, true}, {12, true}}, L"3,12"},
        {L"12,,3", {{3, true}, {12, true}}, L"3,12"},   // empty pieces are skipped
        {L"7,x", {{0, true}, {7, true}}, L"0,7"},       // not a number: project 0
        {L"", {}, L""},
    };
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    for (const FilterCase& c : cases) {
        ::WritePrivateProfileString(L"FILTER", key.GetString(), c.stored, ini.GetString());
        cache.m_mapSelectedProjects = {{99, true}};
        cache.LoadProjectFilter();
        EXPECT_EQ(cache.m_mapSelectedProjects, c.loaded) << CStringA(c.stored).GetString();
        cache.SaveProjectFilter();
        EXPECT_EQ(StoredFilter(key), c.savedBack) << CStringA(c.stored).GetString();
    }

    // Unchecked projects are not stored; another server keeps its own.
    cache.m_mapSelectedProjects = {{2, true}, {5, false}};
    cache.SaveProjectFilter();
    EXPECT_EQ(StoredFilter(key), L"2");
    cache.SetSession(1, L"SUP1", L"10.0.0.5", 5002);
    cache.m_mapSelectedProjects = {{4, true}};
    cache.SaveProjectFilter();
    cache.SetSession(1, L"SUP1", L"10.0.0.5", 5001);
    cache.LoadProjectFilter();
    EXPECT_EQ(cache.m_mapSelectedProjects, (std::map<int, bool>{{2, true}}));

    // Without a port (or name, or address) nothing is read or written.
    cache.SetSession(1, L"SUP1", L"10.0.0.5", 0);
    EXPECT_TRUE(cache.GetProjectFilterKey().IsEmpty());
    cache.m_mapSelectedProjects = {{8, true}};
    cache.LoadProjectFilter();
    EXPECT_EQ(cache.m_mapSelectedProjects, (std::map<int, bool>{{8, true}}));
    cache.m_mapSelectedProjects.clear();
    cache.SetSession(-1, CString(), CString(), 0);
}

struct VisibleSets : ::testing::Test {
    void TearDown() override
    {
        CDataManager& cache = CDataManager::GetInstance();
        cache.m_mapSelectedProjects.clear();
        cache.SetSession(-1, CString(), CString(), 0);
        cache.m_arrProjects.clear();
        cache.m_groups.clear();
        cache.m_pauses.clear();
        cache.GetAgents().Clear();
        cache.m_arrQueues.RemoveAll();
        cache.PostRefresh(-1);
    }
    static void Recache(const CString& connect)
    {
        CDataManager& cache = CDataManager::GetInstance();
        boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
        ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
        ASSERT_TRUE(qorCache::CRestRecache::Run(qorCache::CRestRecache::Steps(cache, db.get()), nullptr));
        db->Close();
    }
    static std::set<int> Ids(const CProjectsArray& projects)
    {
        std::set<int> ids;
        projects.for_each([&](int id, const CQorProject&) { ids.insert(id); });
        return ids;
    }
    static std::set<int> QueueProjects(const CQueueArray& queues)
    {
        std::set<int> ids;
        queues.ForEach([&](const CQueuePtr& q) { ids.insert(q->GetProjectID()); });
        return ids;
    }
};

TEST_F(VisibleSets, TheFilterNarrowsProjectsGroupsAgentsAndQueuesToTheSupervisorsProjects)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    Recache(connect_);
    CDataManager& cache = CDataManager::GetInstance();
    const int own = cachetest::Id(cachetest::SeedRows(connect_, L"SELECT AgentID FROM Agents WHERE AgentName = 'SUP1'")[0][0]);
    cache.SetSession(own, L"SUP1", L"127.0.0.1", server.Port());

    std::set<int> allowed;
    cache.GetAgentProjectIDs(allowed, own);
    ASSERT_FALSE(allowed.empty()) << "the demonstration supervisor works with projects";

    // Nothing chosen yet: every allowed project is selected and noted.
    cache.m_mapSelectedProjects.clear();
    cache.PostRefresh(-1);
    EXPECT_EQ(Ids(cache.m_arrAllowedProjects), allowed);
    EXPECT_EQ(Ids(cache.m_arrSelectedProjects), allowed);
    for (int id : allowed)
        EXPECT_TRUE(cache.IsProjectSelected(id)) << id;
    EXPECT_GT(cache.m_arrInSelectedProjects.GetCount(), 0);

    // One project chosen: only its queues and groups are visible.
    const int chosen = *allowed.begin();
    cache.m_mapSelectedProjects.clear();
    for (int id : allowed)
        cache.m_mapSelectedProjects[id] = id == chosen;
    cache.m_mapSelectedProjects[4711] = true;  // no longer his: pruned
    cache.PostRefresh(-1);
    EXPECT_EQ(cache.m_mapSelectedProjects.count(4711), 0u);
    EXPECT_EQ(Ids(cache.m_arrAllowedProjects), allowed);
    EXPECT_EQ(Ids(cache.m_arrSelectedProjects), std::set<int>{chosen});
    EXPECT_EQ(QueueProjects(cache.m_arrVisibleQueues), std::set<int>{chosen});
    std::vector<int> chosenQueues;
    cache.GetProjectEntityIDs(chosen, 2, chosenQueues);
    EXPECT_EQ(cache.m_arrVisibleQueues.GetCount(), static_cast<int>(chosenQueues.size()));
    std::set<int> visibleGroups;
    cache.m_visibleGroups.for_each([&](int id, const CAgentsGroup& g) {
        visibleGroups.insert(id);
        EXPECT_FALSE(cache.m_visibleGroups.GetGroupAgents(id).empty() && !cache.m_groups.GetGroupAgents(id).empty())
            << "a visible group keeps its agents";
        (void)g;
    });
    std::vector<int> chosenGroups;
    cache.GetProjectEntityIDs(chosen, 3, chosenGroups);
    for (int id : chosenGroups)
        EXPECT_TRUE(visibleGroups.count(id)) << id;
    std::set<int> chosenAgents;
    cache.GetRefreshedProjectAgentIDs(chosen, chosenAgents);
    cache.m_arrInSelectedProjects.ForEach([&](const CAgentPtr& a) { EXPECT_TRUE(chosenAgents.count(a->GetID())) << a->GetID(); });
    std::set<int> none;
    cache.GetRefreshedProjectAgentIDs(-1, none);
    EXPECT_TRUE(none.empty());

    // A filter naming only projects he lost behaves as an empty one.
    cache.m_mapSelectedProjects = {{4711, true}};
    cache.PostRefresh(-1);
    EXPECT_EQ(Ids(cache.m_arrSelectedProjects), allowed);

    // The server gone: the projects he saw stay.
    server.Stop();
    qorCache::CRetryingRestLoad::SetBounds(qorCache::CRetryBounds{1, 2000});
    cache.PostRefresh(-1);
    EXPECT_EQ(Ids(cache.m_arrAllowedProjects), allowed);
    qorCache::CRetryingRestLoad::SetBounds(qorCache::CRetryBounds{});
}

TEST_F(VisibleSets, EntityQuestionsAnswerFromTheCache)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    Recache(connect_);
    CDataManager& cache = CDataManager::GetInstance();

    // Stand-ins for "all queues", "no queue" and "every agent" are never
    // deleted; unknown entities are.
    EXPECT_FALSE(cache.IsEntityDeleted(T_BindingEntity(-200, BIND_ENTITY_QUEUE)));
    EXPECT_FALSE(cache.IsEntityDeleted(T_BindingEntity(-100, BIND_ENTITY_QUEUE)));
    EXPECT_FALSE(cache.IsEntityDeleted(T_BindingEntity(-1, BIND_ENTITY_GROUP)));
    for (EN_BIND_ENTITY_TYPE type : {BIND_ENTITY_QUEUE, BIND_ENTITY_AGENT, BIND_ENTITY_GROUP, BIND_ENTITY_PROJECT})
        EXPECT_TRUE(cache.IsEntityDeleted(T_BindingEntity(987654, type))) << type;
    EXPECT_FALSE(cache.IsEntityDeleted(T_BindingEntity(1, BIND_ENTITY_PROJECT)));
    EXPECT_FALSE(cache.IsEntityDeleted(T_BindingEntity(1, BIND_ENTITY_GROUP)));

    const auto named = cachetest::SeedRows(connect_, L"SELECT Name FROM tblProjects WHERE tblProjectID = 2");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(cache.GetProjectName(2), named[0][0]);
    EXPECT_TRUE(cache.GetProjectName(987654).IsEmpty());
    EXPECT_FALSE(cache.IsProjectInactive(2));
    EXPECT_TRUE(cache.IsProjectInactive(987654));
    EXPECT_FALSE(cache.ToggleProjectDeleted(987654, nullptr));

    std::vector<int> ids;
    cache.GetProjectEntityIDs(1, 0, ids);
    EXPECT_TRUE(ids.empty());
    cache.GetProjectEntityIDs(1, 3, ids);
    std::vector<int> seeded;
    for (const auto& row : cachetest::SeedRows(connect_, L"SELECT GROUPID FROM Groups WHERE ProjectID = 1 ORDER BY GROUPID"))
        seeded.push_back(cachetest::Id(row[0]));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, seeded);

    // An agent of a group: itself and its group; its projects come through
    // the group.
    const auto membership = cachetest::SeedRows(connect_, L"SELECT g.AGENTID, g.GROUPID, p.ProjectID FROM GroupsBindings g "
                                                          L"JOIN Groups p ON p.GROUPID = g.GROUPID ORDER BY g.AGENTID LIMIT 1");
    ASSERT_EQ(membership.size(), 1u);
    const int agent = cachetest::Id(membership[0][0]);
    const int group = cachetest::Id(membership[0][1]);
    const auto withGroups = cache.GetEntityWithGroups(T_BindingEntity(agent, BIND_ENTITY_AGENT));
    EXPECT_TRUE(withGroups.count(T_BindingEntity(agent, BIND_ENTITY_AGENT)));
    EXPECT_TRUE(withGroups.count(T_BindingEntity(group, BIND_ENTITY_GROUP)));
    std::set<int> groupProjects, agentProjects;
    cache.GetEntityProjectIDs(T_BindingEntity(group, BIND_ENTITY_GROUP), groupProjects);
    cache.GetEntityProjectIDs(T_BindingEntity(agent, BIND_ENTITY_AGENT), agentProjects);
    for (int p : groupProjects)
        EXPECT_TRUE(agentProjects.count(p)) << p;
    std::vector<int> inProject;
    cache.GetEntityGroupsInProject(cache.m_groups, T_BindingEntity(agent, BIND_ENTITY_AGENT),
                                   cachetest::Id(membership[0][2]), inProject);
    EXPECT_EQ(inProject, std::vector<int>{group});

    // The group's bindings to projects, collected as pairs to copy.
    CDataManager::BindingPairs pairs;
    cache.CollectProjectBindings(*cache.m_arrProjects.GetBindings(), T_BindingEntity(group, BIND_ENTITY_GROUP), pairs);
    EXPECT_EQ(pairs.size(), groupProjects.size());
    for (const auto& [owner, entity] : pairs) {
        EXPECT_EQ(owner.GetEntityBindType(), BIND_ENTITY_PROJECT);
        EXPECT_EQ(entity, T_BindingEntity(group, BIND_ENTITY_GROUP));
    }
}

}  // namespace
