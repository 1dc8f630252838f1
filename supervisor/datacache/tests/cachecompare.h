#pragma once
// Test support: the data manager's cache compared with the centre database
// it was loaded from.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/datamanager.h"

namespace cachetest {

inline int Id(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

template <class Container>
size_t CountBindings(const Container& bindings)
{
    size_t count = 0;
    for (const auto* outer : {&bindings.OwnerAgents(), &bindings.OwnerGroups()})
        for (const auto& [owner, inner] : *outer)
            count += inner.size();
    return count;
}

// Projects with their bindings, pauses with theirs, groups with their
// members, queues with who serves them at which skill, agents with their
// details and personal numbers, rights classes, mail accounts, tasks, call
// codes, their trees and bindings: as the centre's tables hold them.
inline void ExpectCacheEqualsCentre(const CString& connect)
{
    CDataManager& cache = CDataManager::GetInstance();
    const auto projects = SeedRows(connect, L"SELECT tblProjectID, Name FROM tblProjects");
    ASSERT_FALSE(projects.empty());
    EXPECT_EQ(cache.m_arrProjects.size(), projects.size());
    for (const auto& row : projects)
        EXPECT_EQ(cache.m_arrProjects.GetProjectName(Id(row[0])), std::wstring(row[1].GetString()));
    // Agents and agent groups are what binds to a project (rows of other
    // object types are not bindings of the model).
    EXPECT_EQ(CountBindings(*cache.m_arrProjects.GetBindings()),
              SeedRows(connect, L"SELECT tblProjectBindID FROM tblProjectsBindings WHERE ObjectType IN (1, 2)")
                  .size());

    const auto pauses = SeedRows(connect, L"SELECT EventID, EventName FROM EventTypes");
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(cache.m_pauses.size(), pauses.size());
    for (const auto& row : pauses)
        EXPECT_EQ(cache.m_pauses.GetEventName(Id(row[0])), row[1]);
    EXPECT_EQ(CountBindings(*cache.m_pauses.GetBindings()),
              SeedRows(connect, L"SELECT tblEventBindID FROM tblEventBindings WHERE ObjectType IN (1, 2)")
                  .size());

    const auto groups = SeedRows(connect, L"SELECT GROUPID, GROUPNAME, ProjectID FROM Groups");
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(cache.m_groups.size(), groups.size());
    for (const auto& row : groups) {
        auto group = cache.m_groups.find_copy(Id(row[0]));
        ASSERT_TRUE(group.has_value()) << CStringA(row[0]).GetString();
        EXPECT_EQ(group->GetGroupName(), row[1]);
        EXPECT_EQ(group->GetProjectID(), Id(row[2]));
    }
    for (const auto& row : SeedRows(connect, L"SELECT GROUPID, AGENTID FROM GroupsBindings"))
        EXPECT_TRUE(cache.m_groups.ExistBinding(Id(row[0]), Id(row[1]))) << CStringA(row[0]).GetString();
    size_t bound = 0;
    for (int group : cache.m_groups.GetGroupIDs())
        bound += cache.m_groups.GetGroupAgents(group).size();
    EXPECT_EQ(bound, SeedRows(connect, L"SELECT GROUPID FROM GroupsBindings").size());

    const auto tasks = SeedRows(connect, L"SELECT ScheduleID FROM ScheduledTasks");
    EXPECT_EQ(cache.m_scheduledTasks.size(), tasks.size());
    for (const auto& row : tasks)
        EXPECT_TRUE(cache.m_scheduledTasks.exists(Id(row[0]))) << CStringA(row[0]).GetString();

    const auto agentClasses = SeedRows(connect, L"SELECT RightsClassID, RightClassName FROM agentrightsclassdesc");
    ASSERT_FALSE(agentClasses.empty());
    EXPECT_EQ(cache.m_agentRights.size(), agentClasses.size());
    for (const auto& row : agentClasses) {
        auto rights = cache.m_agentRights.find_copy(Id(row[0]));
        ASSERT_TRUE(rights.has_value()) << CStringA(row[0]).GetString();
        EXPECT_EQ(rights->GetName(), row[1]);
    }

    const auto accounts = SeedRows(connect, L"SELECT ShareID, ShareName, ServerName, Port FROM emailsharedaccounts");
    EXPECT_EQ(cache.m_sharedEmailAccounts.size(), accounts.size());
    for (const auto& row : accounts) {
        auto account = cache.m_sharedEmailAccounts.find_copy(Id(row[0]));
        ASSERT_TRUE(account.has_value()) << CStringA(row[0]).GetString();
        EXPECT_EQ(account->GetName(), row[1]);
        EXPECT_EQ(account->GetServerName(), row[2]);
        EXPECT_EQ(static_cast<int>(account->GetPort()), Id(row[3]));
    }

    const auto codes = SeedRows(connect, L"SELECT CALLCODE, CALLCODEDETAILS FROM CallCodes");
    EXPECT_EQ(cache.m_callCodes.GetCount(), static_cast<int>(codes.size()));
    for (const auto& row : codes) {
        CQorSharedCallCodePtr code = cache.m_callCodes.GetCallCode(Id(row[0]));
        ASSERT_TRUE(code) << CStringA(row[0]).GetString();
        EXPECT_EQ(code->GetName(), row[1]);
    }
    const auto trees = SeedRows(connect, L"SELECT DISTINCT TREEID FROM tblTreeCallCodes");
    EXPECT_EQ(cache.m_treeCallCodes.GetCount(), static_cast<int>(trees.size()));
    for (const auto& row : trees)
        EXPECT_TRUE(cache.m_treeCallCodes.GetTreeCallCodesByID(Id(row[0]))) << CStringA(row[0]).GetString();
    const auto codeBindings = SeedRows(connect, L"SELECT CALLCODE, QUEUEID, CALLCODETYPE FROM CallCodesBindings");
    EXPECT_EQ(cache.m_callCodeBindings.GetCount(), static_cast<int>(codeBindings.size()));
    for (const auto& row : codeBindings)
        EXPECT_TRUE(cache.m_callCodeBindings.GetBinding(Id(row[0]), Id(row[1]),
                                                        static_cast<ENUM_CALLCODE_BINDING_TYPE>(Id(row[2]))))
            << CStringA(row[0]).GetString() << " on " << CStringA(row[1]).GetString();

    // Who serves which queue, and at which skill.
    const auto served = SeedRows(connect, L"SELECT QueueID, EntityID, EntityType, Skill FROM newAgentBindings");
    const auto queueBindings = CBindingsManager::GetInstance().GetBindingsContainer();
    ASSERT_TRUE(queueBindings);
    EXPECT_EQ(CountBindings(*queueBindings), served.size());
    for (const auto& row : served) {
        auto binding = queueBindings->FindBinding(
            T_BindingEntity(Id(row[0]), BIND_ENTITY_QUEUE),
            T_BindingEntity(Id(row[1]), static_cast<EN_BIND_ENTITY_TYPE>(Id(row[2]))));
        ASSERT_TRUE(binding) << CStringA(row[1]).GetString() << " on queue " << CStringA(row[0]).GetString();
        EXPECT_EQ(binding->getProps().GetSkill(), Id(row[3])) << CStringA(row[1]).GetString();
    }

    // Queues with the columns of both their tables (a queue without
    // predictive properties has none to compare there).
    const auto queues = SeedRows(connect, L"SELECT Queues.QueueID, QueueDescription, ProjectID, ServiceLevel, "
                                          L"COALESCE(MaxTrialsFor, -1) FROM Queues LEFT JOIN QueuesPredictiveProps "
                                          L"ON Queues.QueueID = QueuesPredictiveProps.QueueID");
    EXPECT_EQ(cache.m_arrQueues.GetCount(), static_cast<int>(queues.size()));
    for (const auto& row : queues) {
        CQueuePtr queue = cache.m_arrQueues.GetItemByID(Id(row[0]));
        ASSERT_TRUE(queue) << CStringA(row[0]).GetString();
        EXPECT_EQ(queue->GetName(), row[1]);
        EXPECT_EQ(queue->GetProjectID(), Id(row[2]));
        EXPECT_EQ(queue->GetServiceLevelPeriod(), Id(row[3]));
        if (Id(row[4]) != -1) {
            EXPECT_EQ(queue->GetQPPMaxTrialsFor(), Id(row[4])) << queue->GetID();
        }
    }

    const auto agents = SeedRows(connect, L"SELECT AgentID, AgentName, Details FROM Agents");
    EXPECT_EQ(cache.GetAgents().GetCount(), static_cast<INT_PTR>(agents.size()));
    for (const auto& row : agents) {
        CAgentPtr agent = cache.GetAgents().GetItemByID(Id(row[0]));
        ASSERT_TRUE(agent) << CStringA(row[0]).GetString();
        EXPECT_EQ(agent->GetName(), row[1]);
        EXPECT_EQ(agent->GetDetails(), row[2]);
    }
    std::map<int, std::multiset<std::wstring>> numbers;
    for (const auto& row : SeedRows(connect, L"SELECT AgentID, PhoneNumber FROM PersonalNumbers"))
        numbers[Id(row[0])].insert(row[1].GetString());
    cache.GetAgents().ForEach([&](const CAgentPtr& agent) {
        std::multiset<std::wstring> cached;
        for (const CString& n : agent->GetPersonalNumberList())
            cached.insert(n.GetString());
        EXPECT_EQ(cached, numbers[agent->GetID()]) << agent->GetID();
    });

}

}  // namespace cachetest
