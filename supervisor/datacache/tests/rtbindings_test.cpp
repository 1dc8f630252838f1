// Run-time project bindings from the server: agents of the allowed and
// selected projects, directly and through their groups; a fetch that fails
// keeps the previous agent sets instead of emptying them.
#include <gtest/gtest.h>

#include "cachecompare.h"
#include "cachetestserver.h"

namespace {

TEST(RunTimeBindings, AgentsOfProjectsComeThroughTheirGroupsAndAFailedFetchKeepsThem)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    ASSERT_TRUE(cache.LoadAgentsFromServer(nullptr));
    cache.m_arrAllowedProjects.clear();
    cache.m_arrSelectedProjects.clear();
    cache.m_arrAllowedProjects.insert(CQorProject(1, L"Customer Care"));
    cache.m_arrAllowedProjects.insert(CQorProject(2, L"Sales"));
    cache.m_arrSelectedProjects.insert(CQorProject(2, L"Sales"));
    cache.m_mapSelectedProjects = {{1, false}, {2, true}};

    bool failed = true;
    auto all = cache.GenRTBindings(T_BindingEntity(-1, BIND_ENTITY_PROJECT), failed);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(all);
    // Agents of project 2, directly and through its groups, as the centre's tables say.
    const auto expected = cachetest::SeedRows(
        connect_, L"SELECT gb.AGENTID FROM tblProjectsBindings pb JOIN GroupsBindings gb ON gb.GROUPID = pb.ObjectID "
                  L"WHERE pb.ObjectType = 2 AND pb.ProjectID = 2 UNION SELECT ObjectID FROM tblProjectsBindings "
                  L"WHERE ObjectType = 1 AND ProjectID = 2");
    ASSERT_FALSE(expected.empty());
    for (const auto& row : expected)
        EXPECT_TRUE(all->ExistBinding(2, cachetest::Id(row[0]))) << CStringA(row[0]).GetString();

    ASSERT_TRUE(cache.RefreshAgents());
    EXPECT_EQ(cache.m_arrInSelectedProjects.GetCount(), static_cast<INT_PTR>(expected.size()));
    const INT_PTR allowed = cache.m_arrInAllowedProjects.GetCount();
    EXPECT_GT(allowed, cache.m_arrInSelectedProjects.GetCount());

    server.Stop();  // the link is gone: the sets stay as they were
    qorCache::CRetryingRestLoad::SetBounds(qorCache::CRetryBounds{1, 2000});
    EXPECT_FALSE(cache.RefreshAgents());
    EXPECT_EQ(cache.m_arrInAllowedProjects.GetCount(), allowed);
    EXPECT_EQ(cache.m_arrInSelectedProjects.GetCount(), static_cast<INT_PTR>(expected.size()));
    qorCache::CRetryingRestLoad::SetBounds(qorCache::CRetryBounds{});
    cache.GetAgents().Clear();
    cache.m_arrAllowedProjects.clear();
    cache.m_arrSelectedProjects.clear();
    cache.m_mapSelectedProjects.clear();
}

}  // namespace
