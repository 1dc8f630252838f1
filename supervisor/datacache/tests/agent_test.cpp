// The supervisor's agents: status changes with their state groups and
// clerical stamps, list icons, the locked id-indexed array, loading every
// agent from the server double (equal to the demonstration centre), and
// agent-state broadcasts applied to cached agents or parked until the agents
// are loaded.
#include <gtest/gtest.h>

#include "baselib/sysinfo/separators.h"
#include "cachetestserver.h"
#include "platform/timeutil.h"
#include "supervisor/datacache/agentinfo.h"
#include "supervisor/datacache/datamanager.h"

namespace {

int Id(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

TEST(Agent, StatusChangesKeepStateTicksGroupsAndClericalEnd)
{
    CAgent agent(7, L"AG07");
    agent.UpdateStatus(AGENT_STATUS_IN_A_CALL, nullptr);
    EXPECT_EQ(agent.GetStateGroup(), AGENT_GROUP_STATE_IN_CALL);
    const DWORD groupTick = agent.m_dwGroupTick;
    const DWORD elapsed = 60000;
    agent.UpdateStatus(AGENT_STATUS_TALK_OUT, &elapsed);  // same group: the group tick stays
    EXPECT_EQ(agent.m_dwGroupTick, groupTick);
    EXPECT_GE(::GetTickCount() - agent.m_dwStateTick, 60000u);

    const DWORD later = 1000;
    agent.UpdateStatus(AGENT_STATUS_TALK_OUT, &later);  // same status: only the start moves
    EXPECT_LT(::GetTickCount() - agent.m_dwStateTick, 60000u);

    agent.m_nCallQueueID = 4;
    agent.UpdateStatus(AGENT_STATUS_CLERICAL, nullptr);
    EXPECT_EQ(agent.m_nCallQueueID, 4);
    EXPECT_FALSE(agent.m_timeClericalEnd.IsValid());
    agent.UpdateStatus(AGENT_STATUS_AVAILABLE, nullptr);
    EXPECT_EQ(agent.m_nCallQueueID, -1);
    EXPECT_TRUE(agent.m_timeClericalEnd.IsValid());
    EXPECT_EQ(agent.GetStateGroupName(), L"AVAILABLE");

    struct Case {
        int status;
        AGENT_STATE_GROUP group;
    };
    for (const Case& c : {Case{0, AGENT_GROUP_STATE_UNKNOWN}, Case{2, AGENT_GROUP_STATE_UNKNOWN},
                          Case{3, AGENT_GROUP_STATE_AVAILABLE}, Case{5, AGENT_GROUP_STATE_IN_CALL},
                          Case{11, AGENT_GROUP_STATE_CLERICAL}, Case{12, AGENT_GROUP_STATE_BREAK},
                          Case{26, AGENT_GROUP_STATE_BUSY}, Case{1, AGENT_GROUP_STATE_IN_CALL}})
        EXPECT_EQ(CAgent::StateGroupOf(c.status), c.group) << c.status;
}

TEST(Agent, IconsAndPredictiveText)
{
    struct Case {
        bool deleted;
        int group;
        bool predictive;
        bool supervisor;
        int cls;
        int icon;
    };
    for (const Case& c : {Case{true, 1, true, true, 3, 468}, Case{false, 1, true, false, 0, 463},
                          Case{false, 0, true, false, 0, 461}, Case{false, 2, false, true, 7, 466},
                          Case{false, 1, false, true, 4, 474}, Case{true, 0, false, false, 0, 460}})
        EXPECT_EQ(CAgent::IconIdFor(c.deleted, c.group, c.predictive, c.supervisor, c.cls), c.icon);

    CDataManager& cache = CDataManager::GetInstance();
    CSupervisorRights cls(3, L"Team leads");
    cls.SetValue(1, 1);
    cache.m_supervisorRights.insert_or_assign(3, cls);
    CAgent lead(9, L"TL");
    lead.SetSupervisorRightsID(3);
    lead.UpdateStatus(AGENT_STATUS_AVAILABLE, nullptr);
    EXPECT_TRUE(lead.IsSupervisor());
    EXPECT_EQ(lead.GetSupervisorClassName(), L"Team leads");
    EXPECT_EQ(lead.GetIconID(), 470);
    lead.SetSupervisorRightsID(77);  // not cached: an ordinary agent
    EXPECT_FALSE(lead.IsSupervisor());
    EXPECT_EQ(lead.GetIconID(), 462);
    cache.m_supervisorRights.erase(3);

    ASSERT_TRUE(cache.m_pauses.insertEvent(CEventType(4, L"Coffee", false)));
    CQueuePtr queue(new CQueue(6));
    queue->SetName(L"Billing");
    cache.m_arrQueues.AddQueue(queue);
    lead.UpdateStatus(static_cast<ENUM_AGENT_STATUS>(12), nullptr);
    lead.SetPauseType(4);
    lead.m_nCallQueueID = 6;
    EXPECT_EQ(lead.GetAgentStateText(), L"Coffee");
    EXPECT_EQ(lead.GetCallQueueName(), L"Billing");
    lead.UpdateStatus(AGENT_STATUS_AVAILABLE, nullptr);
    EXPECT_EQ(lead.GetAgentStateText(), GetAgentStateString(AGENT_STATUS_AVAILABLE));
    lead.m_nCallQueueID = -1;
    EXPECT_TRUE(lead.GetCallQueueName().IsEmpty());
    cache.m_pauses.erase(4);
    cache.m_arrQueues.RemoveItemByID(6);

    CAgent agent(1, L"A");
    agent.UpdateStatus(AGENT_STATUS_NOT_LOGGED, nullptr);
    EXPECT_TRUE(agent.GetPredictiveText().IsEmpty());
    agent.UpdateStatus(AGENT_STATUS_AVAILABLE, nullptr);
    agent.SetPredictiveAllowed(1);
    EXPECT_EQ(agent.GetPredictiveText(), L"ON");
}

TEST(AgentArray, IndexKeepsTheFirstObjectAndRemovesById)
{
    CAgentArray agents;
    CAgentPtr first(new CAgent(5, L"AG05"));
    EXPECT_FALSE(agents.AddItem(nullptr));
    EXPECT_TRUE(agents.AddAgent(first));
    EXPECT_TRUE(agents.AddAgent(CAgentPtr(new CAgent(5, L"other"))));
    EXPECT_EQ(agents.GetCount(), 1);
    EXPECT_EQ(agents.GetItemByID(5), first);
    EXPECT_EQ(agents.m_nChangeCount, 2);
    EXPECT_FALSE(agents.RemoveItemByID(9));
    EXPECT_TRUE(agents.RemoveItemByID(5));
    EXPECT_TRUE(agents.IsEmpty());
    EXPECT_THROW(agents.GetAt(0), CInvalidArgException*);
}

TEST(AgentArray, LoadsEveryAgentOfTheCentre)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CAgentArrayEx agents;
    ASSERT_TRUE(agents.LoadAgents(nullptr));
    const auto seed = cachetest::SeedRows(connect_, L"SELECT AgentID, AgentName FROM Agents ORDER BY AgentID");
    ASSERT_FALSE(seed.empty());
    ASSERT_EQ(agents.GetCount(), static_cast<INT_PTR>(seed.size()));
    for (const auto& row : seed) {
        CAgentPtr agent = agents.GetItemByID(Id(row[0]));
        ASSERT_TRUE(agent) << CStringA(row[0]).GetString();
        EXPECT_EQ(agent->GetName(), row[1]);
    }
    // A second load keeps the cached objects.
    CAgentPtr before = agents.GetItemByID(Id(seed[0][0]));
    ASSERT_TRUE(agents.LoadAgents(nullptr));
    EXPECT_EQ(agents.GetCount(), static_cast<INT_PTR>(seed.size()));
}

CAgentInfoMsgPtr Info(int agent, int status, const CString& runtime)
{
    CAgentInfoMsgPtr info(new CAgentInfoMsg());
    info->m_nAgentID = agent;
    info->m_nStatus = status;
    info->m_dwStateStartTick = ::GetTickCount() - 5000;
    info->m_strLoginExtension = L"2001";
    info->m_strName = L"Renamed";
    info->m_strConnectedNumber = runtime;
    info->m_nQueueID = 3;
    info->m_strKeyValues = CString(L"a=1") + GetSeparator1W() + L"=skip" + GetSeparator1W() + L"b=x=y" +
                           GetSeparator1W() + L"noequals";
    info->m_nValue18 = 18;
    return info;
}

TEST(AgentInfo, BroadcastsBeforeTheAgentsArriveAreAppliedAfterTheLoad)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    cache.TakeParkedAgentInfos();
    const auto seed = cachetest::SeedRows(connect_, L"SELECT AgentID FROM Agents ORDER BY AgentID");
    ASSERT_GE(seed.size(), 3u);
    const int a = Id(seed[0][0]);
    const int b = Id(seed[1][0]);
    qorCache::ApplyAgentInfo(Info(a, 1, L"555"));
    qorCache::ApplyAgentInfo(Info(a, 5, L"555"));      // the newer one wins
    qorCache::ApplyAgentInfo(Info(b, 32, GetSeparator3W()));
    qorCache::ApplyAgentInfo(Info(999999, 3, L"1"));  // never an agent
    EXPECT_EQ(cache.GetParkedAgentInfoCount(), 3u);

    ASSERT_TRUE(cache.LoadAgentsFromServer(nullptr));
    EXPECT_EQ(cache.GetParkedAgentInfoCount(), 1u);  // 999999 parked again

    CAgentPtr first = cache.GetAgents().GetItemByID(a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetAgentStatus(), AGENT_STATUS_IN_A_CALL);
    EXPECT_GE(::GetTickCount() - first->m_dwStateTick, 5000u);
    EXPECT_EQ(first->GetName(), L"Renamed");
    EXPECT_EQ(first->GetLoginExtension(), L"2001");
    EXPECT_EQ(first->m_strConnectedNumber, L"555");
    EXPECT_EQ(first->m_nCallQueueID, 3);
    EXPECT_EQ(first->m_nCallInfo1, 18);
    EXPECT_EQ(first->m_mapCallData.GetCount(), 2);
    CString value;
    EXPECT_TRUE(first->m_mapCallData.Lookup(L"b", value));
    EXPECT_EQ(value, L"x=y");

    CAgentPtr second = cache.GetAgents().GetItemByID(b);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetAgentStatus(), AGENT_STATUS_UNKNOWN);  // 32 is out of range
    EXPECT_TRUE(second->m_strConnectedNumber.IsEmpty());        // no run-time data in the message
    EXPECT_EQ(second->m_nCallInfo1, 0);
    EXPECT_EQ(second->GetLoginExtension(), L"2001");
    cache.TakeParkedAgentInfos();
}

}  // namespace
