// Shift-trade rules: which shifts may be traded, and both archive versions.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmtraderules.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

class WfmTradeRulesTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST_F(WfmTradeRulesTest, WhichShiftsMayBeTraded)
{
    const CWfmTimeInterval sunday(T(2026, 3, 29, 9), T(2026, 3, 29, 17));
    EXPECT_TRUE(CWfmHumanResSchedTradeRules(1).CanTradeShift(3, sunday, m_data));
    EXPECT_FALSE(CWfmHumanResSchedTradeRules(0).CanTradeShift(3, sunday, m_data));

    CWfmHumanResSchedTradeRules r(1);
    CWfmDayInterval office(KWFM_DAY_WEEKDAY, -1);
    office.m_start = 540;
    office.m_end = 1019;
    CArray<CWfmDayIntervalShiftConstraint> days;
    days.Add(CWfmDayIntervalShiftConstraint(-1, office, KWFM_CONSTRAINT_INCLUDED));
    r.SetDayShiftConstraints(days);
    EXPECT_TRUE(r.CanTradeShift(3, sunday, m_data));

    CArray<CWfmDayIntervalShiftConstraint> order;
    order.Add(CWfmDayIntervalShiftConstraint(-1, CWfmDayInterval(KWFM_DAY_WEEKDAY, 0), KWFM_CONSTRAINT_EXCLUDED));
    order.Add(CWfmDayIntervalShiftConstraint(-1, CWfmDayInterval(KWFM_DAY_WEEKDAY, -1), KWFM_CONSTRAINT_INCLUDED));
    r.SetDayShiftConstraints(order);
    EXPECT_FALSE(r.CanTradeShift(3, sunday, m_data));
    CArray<CWfmDayIntervalShiftConstraint> reversed;
    reversed.Add(order[1]);
    reversed.Add(order[0]);
    CWfmHumanResSchedTradeRules s(1);
    s.SetDayShiftConstraints(reversed);
    EXPECT_TRUE(s.CanTradeShift(3, sunday, m_data));
    EXPECT_TRUE(r == s);
    r.AddDayShiftConstraints(order[0]);
    EXPECT_EQ(r.GetDayShiftConstraints().GetSize(), 2);

    CArray<CWfmDayIntervalShiftConstraint> typed;
    typed.Add(CWfmDayIntervalShiftConstraint(7, CWfmDayInterval(KWFM_DAY_WEEKDAY, -1), KWFM_CONSTRAINT_INCLUDED));
    s.SetDayShiftConstraints(typed);
    EXPECT_FALSE(s.CanTradeShift(3, sunday, m_data));
    EXPECT_TRUE(s.CanTradeShift(7, sunday, m_data));

    CWfmHumanResSchedTradeRules lists(0);
    boost::intrusive_ptr<CWfmAllowedHumanResList> unset(new CWfmAllowedHumanResList);
    unset->AddAllowedAgent(CWfmHumanResIdentifier(4, -1));
    lists.AddAllowedAgents(unset);
    EXPECT_FALSE(lists.HasAllowedAgents());
    lists.AddAllowedAgents(new CWfmAllowedHumanResList);
    EXPECT_TRUE(lists.HasAllowedAgents());
}

TEST_F(WfmTradeRulesTest, BothVersions)
{
    CWfmHumanResSchedTradeRules r(1);
    const Bytes golden = B().u8(1).i32(1).i32(1).i32(1).i32(1).i32(1)
                             .i32(1).u8(0).i32(205).i32(-1)
                             .i32(1).u8(0).i32(0).i32(1).u8(0).i32(200).i32(-1)
                             .i32(1).u8(0).u8(0).i32(0).i32(1439).u8(1).i32(100).i32(-1).i32(-1).i32(1).i32(-1).i32(100);
    ExpectGolden(r, golden, [] { return CWfmHumanResSchedTradeRules(0); });

    CWfmHumanResSchedTradeRules v0(0);
    v0.m_skillsMode = 2;
    Load(B().u8(0).i32(1).i32(0).i32(0).i32(0).i32(2).u8(0).i32(100).i32(5).u8(0).i32(100).i32(9).i32(0),
         [&](CArchive& ar) { EXPECT_FALSE(v0.SerializeQor(ar).IsFailed()); });
    ASSERT_EQ(v0.GetAllowedAgents().GetSize(), 1);
    EXPECT_TRUE(v0.GetAllowedAgents()[0]->GetAllowedFlag());
    EXPECT_EQ(v0.GetAllowedAgents()[0]->GetAllowedAgents().GetCount(), 2);
    EXPECT_EQ(v0.m_skillsMode, 2);
    boost::intrusive_ptr<TestResources> resources(new TestResources);
    GetCWfmExternalRes() = resources;
    EXPECT_EQ(v0.GetAgentTradeMode(9, T(2026, 3, 30), m_data, 1), 2);
    EXPECT_EQ(v0.GetAgentTradeMode(8, T(2026, 3, 30), m_data, 1), 0);
    EXPECT_EQ(CWfmHumanResSchedTradeRules(0).GetAgentTradeMode(9, T(2026, 3, 30), m_data, 1), 0);
    GetCWfmExternalRes().reset();

    CWfmHumanResSchedTradeRules withNull(0);
    CWfmHumanResSchedTradeRules::Lists lists;
    const Bytes bytes = Store([&](CArchive& ar) { withNull.SerializeQor(ar); });
    EXPECT_EQ(bytes, Bytes(B().u8(1).i32(1).i32(1).i32(1).i32(1).i32(1).i32(0).i32(0).i32(0)));
}

}  // namespace
