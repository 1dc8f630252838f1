// The benefit rules an agent may pick: the first allocation that covers and
// ranks the agent decides (a percentage window over the covered agents),
// agents that schedule themselves get none and answer through their
// self-schedule instead, and picks are checked against what is offered.
#include <gtest/gtest.h>

#include "staffcalc/staffing/benefitruleshelper.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/planning/wfmrankings.h"
#include "wfmmodel/planning/wfmselfschedule.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CQorTime D(int d, int h = 0)
{
    return CQorTime(2026, 4, d, h, 0, 0);
}

// Agents 1 to 10 in workforce group 1, ranked 1 to 10 by points; agent 10
// schedules itself. Allocation 1 offers rule 1 from 20 % of the group on;
// allocation 2, later and unbounded, offers rules 1 and 2.
class BenefitRulesHelperTest : public ::testing::Test
{
protected:
    BenefitRulesHelperTest()
    {
        intrusive_ptr<TestResources> resources(new TestResources());
        for (int a = 1; a <= 10; ++a) {
            resources->users.insert(a);
            resources->agents.insert(a);
        }
        CQorWorkforceGlobals::m__spExternalResources = resources;

        intrusive_ptr<CWfmWorkforceGroupsList> groups(new CWfmWorkforceGroupsList());
        groups->Add(new CWfmWorkforceGroup(1));
        intrusive_ptr<CKwfmAgentRankingsParams> rankings(new CKwfmAgentRankingsParams());
        for (int a = 1; a <= 10; ++a) {
            groups->AddAgentToGroup(a, 1, CQorTime(2026, 1, 1, 0, 0, 0));
            rankings->SetAgentRealPoints(a, (11 - a) * 10);
        }
        rankings->UpdateRankings();
        m_data.SetWorkforceGroups(groups);
        m_data.SetAgentRankingsParams(rankings);

        intrusive_ptr<CWfmEntitlementsSettings> entitlements(new CWfmEntitlementsSettings());
        entitlements->SetEntitlements(10, nullptr);
        entitlements->GetEntitlements(10)->SetAllowSelfSchedule(1);
        m_data.SetEntitlementsSettings(entitlements);

        intrusive_ptr<CWfmBenefitRulesAllocationList> allocations(new CWfmBenefitRulesAllocationList());
        for (int id = 1; id <= 2; ++id) {
            intrusive_ptr<CWfmBenefitRule> rule(new CWfmBenefitRule(id));
            rule->SetRuleType(id == 1 ? 1 : 0);
            rule->m_shifts->AddShiftType(1);
            allocations->GetBenefitRules()->Add(rule);
            intrusive_ptr<CWfmBenefitRulesAllocation> a(new CWfmBenefitRulesAllocation(id));
            a->m_humanRes.AddUnique(CWfmHumanResIdentifier(1, KWFM_HR_WFM_GROUP));
            if (id == 1)
                a->m_range.m_min.SetPercent(20.0);
            a->AddSelectedRule(1);
            if (id == 2)
                a->AddSelectedRule(2);
            allocations->Add(a);
        }
        m_data.SetBenefitRules(allocations);

        intrusive_ptr<CWfmShiftTypesArray> shiftTypes(new CWfmShiftTypesArray());
        shiftTypes->Add(new CWfmShiftType(1));
        m_data.SetShiftTypes(shiftTypes);

        m_picks = new CWfmBenefitRulesSelectionParams();
        intrusive_ptr<CWfmAgentBenefitRulesSelection> picks(new CWfmAgentBenefitRulesSelection());
        intrusive_ptr<CWfmDayBenefitRuleSelection> offered(new CWfmDayBenefitRuleSelection());
        offered->SetRuleID(1);
        offered->m_shifts->AddShiftType(1);
        offered->m_shifts->AddShiftType(9);
        picks->m_days[D(7)] = offered;
        intrusive_ptr<CWfmDayBenefitRuleSelection> withdrawn(new CWfmDayBenefitRuleSelection());
        withdrawn->SetRuleID(2);
        picks->m_days[D(8)] = withdrawn;
        m_picks->m_agents[3] = picks;
    }
    ~BenefitRulesHelperTest() override { CQorWorkforceGlobals::m__spExternalResources = nullptr; }

    std::vector<int> Rules(int agent, const CQorTime& day)
    {
        std::vector<int> rules;
        CKwfmBenefitRulesHelper(m_data, m_picks).GetBenefitRulesForAgent(agent, day, rules);
        return rules;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
    intrusive_ptr<CWfmBenefitRulesSelectionParams> m_picks;
};

TEST_F(BenefitRulesHelperTest, TheFirstAllocationThatRanksTheAgentDecides)
{
    // 20 % of ten agents: from position 2; the top agent falls through to
    // allocation 2.
    EXPECT_EQ(Rules(1, D(7)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Rules(2, D(7)), std::vector<int>{1});  // allocation 2's rule 2 adds nothing
    EXPECT_EQ(Rules(9, D(7)), std::vector<int>{1});
    EXPECT_TRUE(Rules(10, D(7)).empty());  // schedules itself

    // The picking days after the publish time.
    CStaffingRuntimeInfo info;
    info.SetPublishTime(D(1));
    info.SetBenefitRulesPickingPeriod(3);
    std::map<int, std::vector<int>> byDay{{5, {}}};
    CKwfmBenefitRulesHelper helper(m_data, m_picks);
    helper.GetBenefitSelForAgent(2, info, byDay);
    ASSERT_EQ(byDay.size(), 3u);  // the earlier content is dropped
    EXPECT_EQ(byDay[2], std::vector<int>{1});
    info.SetBenefitRulesPickingPeriodType(1);  // weeks
    helper.GetBenefitSelForAgent(10, info, byDay);
    EXPECT_EQ(byDay.size(), 21u);
    EXPECT_TRUE(byDay[20].empty());
}

TEST_F(BenefitRulesHelperTest, PicksAreCheckedAgainstWhatIsOffered)
{
    CKwfmBenefitRulesHelper helper(m_data, m_picks);
    QOR_WORKFORCE_RULE_DAY_TYPE type = -1;
    intrusive_ptr<CWfmBenefitRuleShifts> shifts;
    // Rule 1 stands, without the shift type it does not allow.
    ASSERT_EQ(helper.GetSelectedRulesForAgent(3, D(7), type, shifts), 1);
    EXPECT_EQ(type, 1);
    ASSERT_TRUE(shifts);
    EXPECT_EQ(shifts->GetShiftTypes(), (std::set<int>{1}));
    // Rule 2 is not offered by the deciding allocation: the pick is gone.
    EXPECT_EQ(helper.GetSelectedRulesForAgent(3, D(8), type, shifts), 0);
    EXPECT_EQ(helper.GetSelectedRulesForAgent(3, D(9), type, shifts), 0);
    // The helper's own picks are not touched.
    EXPECT_EQ(m_picks->m_agents[3]->m_days.size(), 2u);
    EXPECT_TRUE(m_picks->m_agents[3]->m_days[D(7)]->m_shifts->HasShiftType(9));
}

TEST_F(BenefitRulesHelperTest, SelfSchedulingAgentsAnswerThroughTheirEntries)
{
    intrusive_ptr<CWfmSelfScheduleData> self(new CWfmSelfScheduleData());
    intrusive_ptr<CWfmDailyAgentSelfSchedule> days(new CWfmDailyAgentSelfSchedule());
    intrusive_ptr<CWfmAgentSelfSchedule> working(new CWfmAgentSelfSchedule());
    working->SetWorkingPreference(2);
    working->SetShiftType(1);
    working->SetShiftStartTime(D(7, 8));
    working->SetShiftEndTime(D(7, 16));
    days->m_map[D(7).GetTime()] = working;
    self->m_map[10] = days;
    m_data.SetSelfScheduleData(self);

    CKwfmBenefitRulesHelper helper(m_data, m_picks);
    QOR_WORKFORCE_RULE_DAY_TYPE type = 5;
    intrusive_ptr<CWfmBenefitRuleShifts> shifts;
    EXPECT_EQ(helper.GetAgentSelfSchedule(2, D(7), type, shifts), 0);  // does not schedule itself
    ASSERT_EQ(helper.GetAgentSelfSchedule(10, D(7), type, shifts), 1);
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(shifts->HasShiftType(1));
    ASSERT_EQ(shifts->GetIntervalsData().size(), 1u);
    EXPECT_EQ(shifts->GetIntervalsData()[0].m_minStart, 480);
    EXPECT_EQ(shifts->GetIntervalsData()[0].m_end, 960);
    ASSERT_EQ(helper.GetAgentSelfSchedule(10, D(8), type, shifts), 1);  // no entry that day
    EXPECT_EQ(type, -1);
    EXPECT_EQ(shifts->IsFullDay(), 1);
}

}  // namespace
