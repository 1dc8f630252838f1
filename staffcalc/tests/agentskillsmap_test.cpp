// The agent skills map built from the workforce data and the host's users,
// and the allocation over it.
#include <gtest/gtest.h>

#include "staffcalc/staffing/agentskillsmap.h"
#include "staffcalc/staffing/qorstaffingmath.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmprojectparams.h"
#include "wfmmodel/settings/wfmschedsettings.h"
#include "wfmmodel/settings/wfmschedulersettings.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using boost::intrusive_ptr;

namespace {

// A container whose project staffs the given inbound services.
class StaffedContainer : public wfmtest::TestContainer
{
public:
    std::set<int> staffed;
    void GetWfmProjectParams(CWfmProjectParams& params) const override { params.SetStaffServices(1, staffed); }
};

class AgentSkillsMapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_res = new wfmtest::TestResources;
        m_res->users = {1, 2, 3, 4, 5, 6};
        m_res->agents = {1, 2, 3, 4, 6};  // 5 is a supervisor
        m_res->invisible = {6};
        m_res->services[1] = {{1, 3}, {2, 2}, {6, 5}};
        m_res->services[2] = {{1, 4}, {3, 1}};
        m_res->services[4] = {{4, 0}};
        GetCWfmExternalRes() = m_res;

        intrusive_ptr<CWfmServiceGroupParamsList> services(new CWfmServiceGroupParamsList);
        for (int id : {1, 2, 4})
            services->AddData(id, new CWfmServiceGroupParams);
        intrusive_ptr<CWfmServiceGroupParams> group(new CWfmServiceGroupParams);
        group->SetGroupServices({1, 2, 7});
        services->AddData(-100, group);
        services->AddData(-101, new CWfmServiceGroupParams);  // a group without members
        m_data.SetServiceParameters(services);
        m_data.staffed = {-101, -100, 1, 2, 4, 9};  // 9 has no parameters
    }
    void TearDown() override { GetCWfmExternalRes().reset(); }

    static std::map<int, int> Entries(const intrusive_ptr<CKwfmAgentSkillsRef>& ref)
    {
        std::map<int, int> out;
        for (POSITION pos = ref->GetStartPosition(); pos;) {
            int key = 0;
            int level = 0;
            ref->GetNextAssoc(pos, key, level);
            out[key] = level;
        }
        return out;
    }

    intrusive_ptr<wfmtest::TestResources> m_res;
    StaffedContainer m_data;
    const CQorTime m_time{2026, 3, 2, 0, 0, 0};
};

TEST_F(AgentSkillsMapTest, IndexesAgentsAndServicesWithGroupAverages)
{
    const intrusive_ptr<CKwfmAgentSkillsMap> map = KwfmComputeAgentSkillsMap(m_data, m_time);
    ASSERT_TRUE(map);
    // Group -100 = services 1, 2 and 7: agent 1 has 3 and 4, giving (3 + 4) / 2 + 0.5 -> 4.
    EXPECT_EQ(Entries(map->GetServiceSkills(-100)), (std::map<int, int>{{1, 4}, {2, 2}, {3, 1}, {6, 5}}));
    EXPECT_EQ(Entries(map->GetAgentSkills(1)), (std::map<int, int>{{-100, 4}, {1, 3}, {2, 4}}));
    EXPECT_EQ(Entries(map->GetAgentSkills(3)), (std::map<int, int>{{-100, 1}, {2, 1}}));
    EXPECT_EQ(map->GetAgentSkills(1)->GetAgentFactor(), 1.0);
    // Member 7 is in the service index (empty), the member-less group is not.
    ASSERT_TRUE(map->GetServiceSkills(7));
    EXPECT_EQ(map->GetServiceSkills(7)->GetCount(), 0);
    EXPECT_FALSE(map->GetServiceSkills(-101));
    EXPECT_FALSE(map->GetServiceSkills(9));
    // A user the host does not show has no record.
    EXPECT_FALSE(map->GetAgentSkills(6));
    // The level-0 agent counts as unskilled: with the default scheduling
    // settings (agents' factor 1.0) it serves every planned service, not the
    // members of groups; the supervisor (factor 0.0) gets no record.
    ASSERT_TRUE(map->GetAgentSkills(4));
    EXPECT_EQ(Entries(map->GetAgentSkills(4)), (std::map<int, int>{{-101, 1}, {-100, 1}, {1, 1}, {2, 1}, {4, 1}}));
    EXPECT_EQ(map->GetAgentSkills(4)->GetAgentFactor(), 1.0);
    EXPECT_FALSE(map->GetAgentSkills(5));
}

TEST_F(AgentSkillsMapTest, UnskilledFactorsComeFromTheActiveSchedulingSettings)
{
    intrusive_ptr<CWfmSchedulerSettings> scheduler(new CWfmSchedulerSettings(1));
    intrusive_ptr<CWfmHumanResSchedSettings> own(new CWfmHumanResSchedSettings);
    own->m_unskilledSupervisors = 0.5;
    scheduler->SetSchedSettings(CWfmHumanResIdentifier(5, KWFM_HR_AGENT), own);
    intrusive_ptr<CWfmHumanResSchedSettings> none(new CWfmHumanResSchedSettings);
    none->m_unskilledAgents = 0.0;
    scheduler->SetSchedSettings(CWfmHumanResIdentifier(4, KWFM_HR_AGENT), none);
    m_data.SetSchedulerSettings(scheduler);

    const intrusive_ptr<CKwfmAgentSkillsMap> map = KwfmComputeAgentSkillsMap(m_data, m_time);
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->GetAgentSkills(5));
    EXPECT_EQ(map->GetAgentSkills(5)->GetAgentFactor(), 0.5);
    EXPECT_EQ(map->GetAgentSkills(5)->GetCount(), 5);
    EXPECT_FALSE(map->GetAgentSkills(4));
    // Explicit skills never depend on the settings.
    EXPECT_EQ(map->GetAgentSkills(1)->GetAgentFactor(), 1.0);
}

TEST_F(AgentSkillsMapTest, NoServiceParametersNoMap)
{
    m_data.SetServiceParameters(nullptr);
    EXPECT_FALSE(KwfmComputeAgentSkillsMap(m_data, m_time));
}

TEST_F(AgentSkillsMapTest, AllocationOverTheMap)
{
    const intrusive_ptr<CKwfmAgentSkillsMap> map = KwfmComputeAgentSkillsMap(m_data, m_time);
    CKwfmServiceStaffReq r;
    r.m_services[1].m_staffReq = 1.0;
    r.m_services[2].m_staffReq = 1.0;
    // Agent 3 serves only service 2 and is seated first; agent 1 then covers 1.
    CQorStaffingMath::AdjustServiceRequirements(r, map, {1, 3});
    EXPECT_DOUBLE_EQ(r.m_services[1].m_staffWorking, 1.0);
    EXPECT_DOUBLE_EQ(r.m_services[2].m_staffWorking, 1.0);
    EXPECT_DOUBLE_EQ(r.m_staffWorking, 2.0);

    // An id without a record: no skill, availability 1.
    const CSrvReqDataGen gen(map, {1, 3, 77});
    EXPECT_EQ(gen.GetAgentCount(), 3);
    EXPECT_EQ(gen.GetAgentIDAt(2), 77);
    EXPECT_EQ(gen.GetAgentServiceSkill(2, 1), -1);
    EXPECT_EQ(gen.GetAgentServiceSkill(0, 4), -1);
    EXPECT_EQ(gen.GetAgentServiceSkill(0, 2), 4);
    EXPECT_EQ(gen.GetAgentAvailability(2), 1.0);
    EXPECT_TRUE(wfmtest::ThrowsInvalidArg([&] { gen.GetAgentIDAt(3); }));

    // Without a map nothing changes.
    CKwfmServiceStaffReq untouched;
    untouched.m_staffWorking = 4.0;
    CQorStaffingMath::AdjustServiceRequirements(untouched, nullptr, {1, 3});
    EXPECT_EQ(untouched.m_staffWorking, 4.0);
}

}  // namespace
