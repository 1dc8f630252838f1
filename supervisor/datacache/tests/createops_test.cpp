// Creating groups, queues and agents on the server double: the server's id
// comes back into the cache, copies take what the source has (a project's
// group only the queues of its project), and deleting or restoring flips the
// stored flag.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "sharedcore/settings/zunsystemsettings.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/datamanager.h"

namespace {

std::set<CString> Column(const CString& connect, const CString& sql)
{
    std::set<CString> values;
    for (const auto& row : cachetest::SeedRows(connect, sql))
        values.insert(row.at(0));
    return values;
}

CString Sql(const wchar_t* format, int id)
{
    CString sql;
    sql.Format(format, id);
    return sql;
}

struct CreateFixture : ::testing::Test {
    // What the cases create goes again, so that the other cases still see
    // the demonstration centre as it is seeded.
    void TearDown() override
    {
        const CString connect = qortest::CentreDatabaseConnectString();
        CDatabase db;
        if (connect.IsEmpty() || !db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog))
            return;
        for (const wchar_t* sql : {
                 L"DELETE FROM GroupsBindings WHERE GROUPID > 6 OR AGENTID > 1060",
                 L"DELETE FROM newAgentBindings WHERE QueueID > 10 OR (EntityType = 2 AND EntityID > 6) OR "
                 L"(EntityType = 1 AND EntityID > 1060)",
                 L"DELETE FROM tblProjectsBindings WHERE (ObjectType = 2 AND ObjectID > 6) OR (ObjectType = 1 AND ObjectID > 1060)",
                 L"DELETE FROM tblEventBindings WHERE (ObjectType = 2 AND ObjectID > 6) OR (ObjectType = 1 AND ObjectID > 1060)",
                 L"DELETE FROM Groups WHERE GROUPID > 6", L"DELETE FROM QueuesPredictiveProps WHERE QueueID > 10",
                 L"DELETE FROM Queues WHERE QueueID > 10", L"DELETE FROM Agents WHERE AgentID > 1060"})
            db.ExecuteSQL(sql);
        db.Close();
        CDataManager& cache = CDataManager::GetInstance();
        cache.GetAgents().Clear();
        cache.m_arrQueues.RemoveAll();
        cache.m_groups.clear();
        CBindingsManager::GetInstance().GetBindingsContainer()->clear();
    }
    void LoadCentre(CDataManager& cache)
    {
        cache.GetAgents().Clear();
        cache.m_arrQueues.RemoveAll();
        ASSERT_TRUE(cache.LoadAgentsFromServer(nullptr));
        ASSERT_TRUE(cache.m_arrProjects.LoadFromServer(nullptr));
        ASSERT_TRUE(cache.m_pauses.LoadFromServer(nullptr));
        ASSERT_TRUE(cache.m_groups.LoadFromServer(nullptr));
        ASSERT_TRUE(cache.m_arrQueues.LoadFromServer(nullptr));
        CBindingsManager::GetInstance().SetGroups(&cache.m_groups);
        ASSERT_TRUE(CBindingsManager::GetInstance().LoadFromServer());
    }
};

TEST_F(CreateFixture, GroupsAreCreatedOnTheServerAndCopiedWithTheirQueuesAndAgents)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    LoadCentre(cache);
    const size_t groups = cachetest::SeedRows(connect_, L"SELECT GROUPID FROM Groups").size();

    // An id the cache holds already: nothing is sent.
    int existing = 1;
    EXPECT_TRUE(cache.AddGroup(existing, L"Care Tier 1", 1, 8, -1));
    EXPECT_EQ(existing, 1);
    EXPECT_EQ(cachetest::SeedRows(connect_, L"SELECT GROUPID FROM Groups").size(), groups);

    // A new group takes the server's id.
    int plain = NO_AGENTS_GROUP_ID;
    ASSERT_TRUE(cache.AddGroup(plain, L"Night Shift", 2, 8, -1));
    ASSERT_GT(plain, 0);
    EXPECT_EQ(Column(connect_, Sql(L"SELECT GROUPNAME FROM Groups WHERE GROUPID = %d", plain)),
              std::set<CString>{L"Night Shift"});
    EXPECT_EQ(cache.GetGroupProjectID(plain), 2);
    // Nothing to copy from: no bindings are sent.
    EXPECT_TRUE(Column(connect_, Sql(L"SELECT QueueID FROM newAgentBindings WHERE EntityType = 2 AND EntityID = %d", plain))
                    .empty());

    // Group 1 of project 1 serves queues 1 and 10; give it a queue of
    // project 2 as well: a copy inside project 1 leaves that one out.
    auto& queueBindings = *CBindingsManager::GetInstance().GetBindingsContainer();
    queueBindings.AddBinding(CQueueBinding(T_BindingEntity(4, BIND_ENTITY_QUEUE), T_BindingEntity(1, BIND_ENTITY_GROUP),
                                           CQueueBindingsProps(5, 0)));
    int copy = NO_AGENTS_GROUP_ID;
    ASSERT_TRUE(cache.AddGroup(copy, L"Care Tier 1 copy", 1, 9, 1));
    ASSERT_GT(copy, plain);
    EXPECT_EQ(Column(connect_, Sql(L"SELECT QueueID FROM newAgentBindings WHERE EntityType = 2 AND EntityID = %d", copy)),
              (std::set<CString>{L"1", L"10"}));
    const std::set<CString> members = Column(connect_, L"SELECT AGENTID FROM GroupsBindings WHERE GROUPID = 1");
    ASSERT_EQ(members.size(), 10u);
    EXPECT_EQ(Column(connect_, Sql(L"SELECT AGENTID FROM GroupsBindings WHERE GROUPID = %d", copy)), members);
    // The run-time bindings hold the copied queues at once.
    std::set<int> cachedQueues;
    queueBindings.ForEntity(BIND_ENTITY_GROUP, copy, [&](const auto& binding) { cachedQueues.insert(binding->GetQID()); });
    EXPECT_EQ(cachedQueues, (std::set<int>{1, 10}));

    // Into a group without a project: only the members go.
    int global = NO_AGENTS_GROUP_ID;
    ASSERT_TRUE(cache.AddGroup(global, L"Everyone of tier 1", -1, 9, 1));
    EXPECT_EQ(Column(connect_, Sql(L"SELECT AGENTID FROM GroupsBindings WHERE GROUPID = %d", global)), members);
    EXPECT_TRUE(Column(connect_, Sql(L"SELECT QueueID FROM newAgentBindings WHERE EntityType = 2 AND EntityID = %d", global))
                    .empty());

    // A copy whose source is unknown: the group stays created, the call
    // says it failed.
    int orphan = NO_AGENTS_GROUP_ID;
    EXPECT_FALSE(cache.AddGroup(orphan, L"Orphan", 1, 9, 987654));
    EXPECT_GT(orphan, 0);
    EXPECT_TRUE(cache.m_groups.exists(orphan));

    // Deleted and restored on the server; the cache waits for the
    // notification.
    ASSERT_TRUE(cache.ToggleGroupDeleted(plain, nullptr));
    EXPECT_EQ(Column(connect_, Sql(L"SELECT IsDeleted FROM Groups WHERE GROUPID = %d", plain)), std::set<CString>{L"1"});
    EXPECT_FALSE(cache.m_groups.find_copy(plain)->_IsDeleted());
}

TEST_F(CreateFixture, QueuesAreCreatedWithTheNewQueueDefaultsOrAsACopyOfTheirSource)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    LoadCentre(cache);
    CZunSystemSettings settings;
    CSystemSettings values = settings.GetALLSystemSettings();
    values.m_ServerSettings.m_nPredictiveVolumeMax = 321;
    settings.SetSystemSettings(values);
    cache.SetSystemSettings(&settings);
    const std::uint32_t stamp = cache.GetChangeStamp(DATA_STAMP_QUEUES);

    CQueuePtr fresh = cache.CreateQueue(L"Winter Campaign", 3, -1);
    ASSERT_TRUE(fresh);
    ASSERT_GT(fresh->GetID(), 10);
    EXPECT_EQ(fresh->GetProjectID(), 3);
    EXPECT_EQ(fresh->GetDialRuleID(), 111111111);
    EXPECT_EQ(fresh->GetQPPMaxPredictiveVolume(), 321);
    EXPECT_EQ(cache.m_arrQueues.GetItemByID(fresh->GetID()), fresh);
    EXPECT_NE(cache.GetChangeStamp(DATA_STAMP_QUEUES), stamp);
    const auto stored = cachetest::SeedRows(
        connect_, Sql(L"SELECT QueueDescription, ProjectID, DialRuleID FROM Queues WHERE QueueID = %d", fresh->GetID()));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (std::vector<CString>{L"Winter Campaign", L"3", L"111111111"}));

    // A copy keeps its source's project whatever project is asked for.
    CQueuePtr copy = cache.CreateQueue(L"Sales Predictive 2", 1, 6);
    ASSERT_TRUE(copy);
    EXPECT_GT(copy->GetID(), fresh->GetID());
    EXPECT_EQ(copy->GetProjectID(), 2);
    EXPECT_EQ(copy->GetPredictiveType(), 11);
    EXPECT_EQ(Column(connect_, Sql(L"SELECT ProjectID FROM Queues WHERE QueueID = %d", copy->GetID())),
              std::set<CString>{L"2"});

    ASSERT_TRUE(cache.ToggleQueueDeleted(copy->GetID(), nullptr));
    EXPECT_TRUE(copy->CQorSharedQueue::IsDeleted());
    EXPECT_EQ(Column(connect_, Sql(L"SELECT IsDeleted FROM Queues WHERE QueueID = %d", copy->GetID())),
              std::set<CString>{L"1"});
    cache.SetSystemSettings(nullptr);
}

TEST_F(CreateFixture, QueueWritesTheServerRefusesLeaveTheCacheAsItWas)
{
    QOR_REQUIRE_CACHE_DOUBLE(server, "--deny-write", "queues.*");
    CDataManager& cache = CDataManager::GetInstance();
    LoadCentre(cache);
    std::vector<CString> shown;
    qorCache::SetMessageBox([&shown](const CString& text) { shown.push_back(text); });
    const size_t queues = cache.m_arrQueues.GetCount();
    EXPECT_FALSE(cache.CreateQueue(L"Refused", 1, -1));
    EXPECT_EQ(cache.m_arrQueues.GetCount(), queues);
    CQueuePtr queue = cache.m_arrQueues.GetItemByID(3);
    ASSERT_TRUE(queue);
    EXPECT_FALSE(cache.ToggleQueueDeleted(3, nullptr));
    EXPECT_FALSE(queue->CQorSharedQueue::IsDeleted());
    CStringArray errors;
    EXPECT_FALSE(cache.SaveQueue(3, 2, 0, &errors));
    ASSERT_EQ(errors.GetSize(), 1);
    EXPECT_EQ(errors[0].Find(L"Forbidden"), 0) << CStringA(errors[0]).GetString();
    qorCache::SetMessageBox({});
}

TEST_F(CreateFixture, AgentsAreCreatedAndCopyTheirSourcesBindings)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    LoadCentre(cache);
    std::vector<int> recordingCopies;
    cache.SetRecordingRulesCopied([&recordingCopies](int id) { recordingCopies.push_back(id); });

    // Any mode but 2 copies nothing.
    CAgentPtr plain(new CAgent(-1, L"AG98"));
    ASSERT_TRUE(cache.CreateAgent(plain, 0, 1001, nullptr));
    ASSERT_GT(plain->GetID(), 1060);
    EXPECT_EQ(cache.GetAgents().GetItemByID(plain->GetID()), plain);
    EXPECT_TRUE(Column(connect_, Sql(L"SELECT GROUPID FROM GroupsBindings WHERE AGENTID = %d", plain->GetID())).empty());
    EXPECT_TRUE(recordingCopies.empty());

    // Agent 1001 is in group 1 (and in whatever copies of it other cases
    // made) and serves queue 1 with skill 8 itself.
    const std::set<CString> groups = Column(connect_, L"SELECT GROUPID FROM GroupsBindings WHERE AGENTID = 1001");
    ASSERT_EQ(groups.count(L"1"), 1u);
    CAgentPtr copy(new CAgent(-1, L"AG99"));
    ASSERT_TRUE(cache.CreateAgent(copy, 2, 1001, nullptr));
    const int id = copy->GetID();
    ASSERT_GT(id, plain->GetID());
    EXPECT_EQ(Column(connect_, Sql(L"SELECT AgentName FROM Agents WHERE AgentID = %d", id)), std::set<CString>{L"AG99"});
    EXPECT_EQ(Column(connect_, Sql(L"SELECT GROUPID FROM GroupsBindings WHERE AGENTID = %d", id)), groups);
    const auto queues =
        cachetest::SeedRows(connect_, Sql(L"SELECT QueueID, Skill FROM newAgentBindings WHERE EntityType = 1 AND EntityID = %d", id));
    ASSERT_EQ(queues.size(), 1u);
    EXPECT_EQ(queues[0], (std::vector<CString>{L"1", L"8"}));
    EXPECT_EQ(recordingCopies, std::vector<int>{id});

    // A failed save creates nothing.
    EXPECT_FALSE(cache.CreateAgent(nullptr, 2, 1001, nullptr));

    ASSERT_TRUE(cache.ToggleAgentDeleted(id, nullptr));
    EXPECT_TRUE(copy->IsDeleted());
    EXPECT_EQ(Column(connect_, Sql(L"SELECT IsDeleted FROM Agents WHERE AgentID = %d", id)), std::set<CString>{L"1"});
    ASSERT_TRUE(cache.ToggleAgentDeleted(id, nullptr));
    EXPECT_EQ(Column(connect_, Sql(L"SELECT IsDeleted FROM Agents WHERE AgentID = %d", id)), std::set<CString>{L"0"});
    cache.SetRecordingRulesCopied({});
}

}  // namespace

namespace {

std::vector<int> GroupIds(const std::vector<CAgentsGroup>& groups)
{
    std::vector<int> ids;
    for (const CAgentsGroup& group : groups)
        ids.push_back(group.GetID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(GroupQueries, GroupsWithoutAProjectLeaveOutInactiveOnesUnlessAskedFor)
{
    CAgentsGroupsContainerSup groups;
    CAgentsGroup deleted(3, L"Deleted", -1);
    deleted.SetIsDeleted(true);
    CAgentsGroup hidden(4, L"Parent inactive", -1);
    hidden.SetParentActive(false);
    for (const CAgentsGroup& group : {CAgentsGroup(1, L"Global", -1), CAgentsGroup(2, L"Sales team", 5), deleted, hidden})
        groups.insert(group);
    std::vector<CAgentsGroup> found;
    groups.GetGroupsWithoutProject(found, false);
    EXPECT_EQ(GroupIds(found), std::vector<int>{1});
    found.clear();
    groups.GetGroupsWithoutProject(found, true);
    EXPECT_EQ(GroupIds(found), (std::vector<int>{1, 3, 4}));
}

}  // namespace
