// Project parameters: every archive version from hand-made bytes, ranges,
// numbered values and the planning periods derived from them.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmprojectparams.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

// The body of a version at the defaults, with the first fields given.
Bytes ProjectBody(int version, int length = 30, int planning = 12)
{
    B b;
    b.i32(length).i32(30).i32(-1).i32(planning).i32(1).i32(0).i32(0);
    if (version >= 1)
        b.i32(1).i32(31).i32(1);
    if (version >= 2)
        b.i32(-1);
    if (version >= 3)
        b.i32(4);
    if (version >= 4)
        b.i32(0).i32(0).i32(2).i32(1);
    if (version >= 5)
        b.i32(0);
    if (version >= 6)
        b.i32(480);
    if (version >= 7)
        b.i32(12);
    if (version >= 8)
        b.i32(0).i32(0);
    if (version >= 9)
        b.i32(3);
    if (version >= 10)
        b.i32(0);
    if (version >= 11)
        b.i32(600);
    if (version >= 12)
        b.i32(0).i32(0).i32(0);
    if (version >= 13)
        b.i32(0);
    if (version >= 14)
        b.i32(7).i32(0);
    if (version >= 15)
        b.u8(0).i32(0).i32(1439).i32(0).i32(0).i32(12);
    if (version >= 16)
        b.i32(0);
    return b;
}

TEST(WfmProjectParamsTest, EveryVersionFromHandMadeBytes)
{
    CWfmProjectParams fresh;
    ExpectGolden(fresh, B().u8(16).bytes(ProjectBody(16)), [] { return CWfmProjectParams(); });
    for (int v = 0; v <= 15; ++v) {
        CWfmProjectParams p;
        CQorError err;
        std::size_t used = 0;
        const Bytes bytes = B().u8(static_cast<std::uint8_t>(v)).bytes(ProjectBody(v));
        Load(bytes, [&](CArchive& ar) { err = p.SerializeQor(ar); }, &used);
        EXPECT_FALSE(err.IsFailed()) << v;
        EXPECT_EQ(used, bytes.size()) << v;
        EXPECT_TRUE(p.CompareParams(fresh)) << v;
    }
    CWfmProjectParams ranged;
    Load(B().u8(0).bytes(ProjectBody(0, 3, 0)), [&](CArchive& ar) { ranged.SerializeQor(ar); });
    EXPECT_EQ(ranged.GetDaytimeIntervalLength(), 5);
    EXPECT_EQ(ranged.GetPlanningPeriodMonth(), 1);
    Load(B().u8(0).bytes(ProjectBody(0, 900, 30)), [&](CArchive& ar) { ranged.SerializeQor(ar); });
    EXPECT_EQ(ranged.GetDaytimeIntervalLength(), 720);
    EXPECT_EQ(ranged.GetPlanningPeriodMonth(), 24);
    CQorError err;
    Load(B().u8(17), [&](CArchive& ar) { err = ranged.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmProjectParamsTest, RangesCountsAndNumberedValues)
{
    CWfmProjectParams p;
    p.SetDaytimeIntervalLengthIn(-1);
    EXPECT_EQ(p.GetDaytimeIntervalLengthIn(), 30);
    EXPECT_EQ(p.GetStatIntervalsCountIn(), p.GetStatIntervalsCount());
    p.SetDaytimeIntervalLength(45);
    EXPECT_EQ(p.GetStatIntervalsCount(), 32);
    p.SetDaytimeIntervalLength(7);
    EXPECT_EQ(p.GetStatIntervalsCount(), 206);
    p.SetFirstWeekday(9);
    EXPECT_EQ(p.GetFirstWeekday(), 6);

    CWfmProjectParams q;
    q.SetParamValue(1, CWfmParamValue{1, 29.9});
    EXPECT_EQ(q.GetDaytimeIntervalLength(), 29);
    q.SetParamValue(1, CWfmParamValue{13, 5});
    q.SetParamValue(2, CWfmParamValue{42, 0});
    CWfmParamValueArray values;
    q.GetParamValues(1, values);
    EXPECT_EQ(values.GetSize(), 26);
    EXPECT_EQ(values[5].m_id, 10);
    EXPECT_EQ(values[5].m_value, -1.0);
    CWfmProjectParams r;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        r.SetParamValue(1, values[i]);
    EXPECT_TRUE(r.CompareParams(q));
    q.GetParamValues(2, values);
    ASSERT_EQ(values.GetSize(), 1);
    EXPECT_EQ(values[0].m_id, 42);
}

class VisibleOdd : public CWfmExternalResources
{
public:
    void TimeoutProcessing() override {}
    int WfmIsValidUserID(int) const override { return 1; }
    int WfmIsValidTeamID(int) const override { return 1; }
    int WfmIsUserVisible(int) const override { return 1; }
    CString WfmGetAgentName(int) override { return {}; }
    void WfmGetVisibleSupervisorIDs(std::set<int>&) const override {}
    void WfmGetVisibleUserIDs(std::set<int>&) const override {}
    void WfmGetVisibleAgentIDs(std::set<int>&) const override {}
    int WfmIsSupervisor(int) const override { return 0; }
    int WfmIsUser(int) const override { return 1; }
    int WfmIsAgent(int) const override { return 1; }
    void WfmGetVisibleTeamIDs(std::set<int>&) const override {}
    CString WfmGetTeamName(int) override { return {}; }
    void WfmGetAgentTeams(int, std::vector<int>&) const override {}
    void WfmGetTeamUsers(int, std::set<int>&, int) const override {}
    int WfmIsUserInTeam(int, int) const override { return 0; }
    void WfmGetServiceIDs(std::set<int>&) const override {}
    int WfmIsServiceVisible(int id) const override { return id % 2 != 0; }
    CString WfmGetServiceName(int) override { return {}; }
    void WfmGetAgentStates(CWfmAgentStatesArray&, int) const override {}
    void WfmGetServiceUsers(int, CMap<int, int, int, int>&, int) const override {}
    void WfmGetAgentServices(int, CMap<int, int, int, int>&) const override {}
    int WfmGetAgentOnServiceSkill(int, int) const override { return 0; }
    void WfmGetCallCodeIDs(std::set<int>&) const override {}
    CString WfmGetCallCodeName(int) override { return {}; }
};

TEST(WfmProjectParamsTest, ValidateServicesAndLimits)
{
    CWfmProjectParams p;
    p.Validate(10);
    EXPECT_EQ(p.GetStaffServices(1), std::set<int>{-1});
    p.SetStaffServices(1, {-100, 4, 5});
    p.SetStaffServices(0, {6});
    p.AddWorkingAgents(25, CWfmDayInterval(KWFM_DAY_DEFAULT, -1));
    p.AddWorkingAgents(-1, CWfmDayInterval(KWFM_DAY_DEFAULT, -1));
    p.SetShiftTradePeriodMin(40);
    p.SetShiftTradePeriodMax(3);
    GetCWfmExternalRes() = new VisibleOdd;
    p.Validate(10);
    GetCWfmExternalRes().reset();
    EXPECT_EQ(p.GetStaffServices(1), (std::set<int>{-100, 5}));
    EXPECT_EQ(p.GetStaffServices(0), std::set<int>{-1});
    EXPECT_EQ(p.GetWorkingAgents()[0].m_maxAgents, 10);
    EXPECT_EQ(p.GetWorkingAgents()[1].m_maxAgents, -1);
    EXPECT_EQ(p.GetShiftTradePeriodMin(), 3);

    PinnedZone zone("Europe/Berlin");
    TestContainer data;
    const CWfmTimeInterval day(T(2026, 3, 30, 8), T(2026, 3, 30, 9));
    EXPECT_EQ(p.GetMaxWorkingAgents(data, day, -1), 10);
    EXPECT_EQ(CWfmProjectParams().GetMaxWorkingAgents(data, day, -1), -1);
}

TEST(WfmProjectParamsTest, WeeksMarginsAndWidening)
{
    PinnedZone zone("Europe/Berlin");
    CWfmProjectParams p;  // weeks start on Monday
    const CWfmTimeInterval week = p.GetCurrentWeek(T(2026, 3, 29, 10), 0);
    EXPECT_EQ(week.m_start, T(2026, 3, 23));
    EXPECT_EQ(week.m_end, T(2026, 3, 29, 23, 59, 59));
    EXPECT_EQ(p.GetCurrentWeek(T(2026, 3, 29, 10), 1).m_end, T(2026, 3, 30));

    p.SetHRConstraintsPeriodMin(2);
    p.SetHRConstraintsPeriodMax(3);
    const CWfmTimeInterval march(T(2026, 3, 1, 9), T(2026, 3, 7, 17));
    const CWfmTimeInterval widened = p.AdjustScheduleInterval(march, 3);
    EXPECT_EQ(widened.m_start, T(2026, 2, 27, 9));
    EXPECT_EQ(widened.m_end, T(2026, 3, 10, 17));
    EXPECT_EQ(CWfmProjectParams().AdjustScheduleInterval(march, 3), march);

    CWfmProjectParams m;
    m.SetPrevWeekDisplayInterval(50);
    EXPECT_EQ(m.AdjustScheduleInterval(march, 1).m_start, T(2026, 3, 1, 8));
    m.SetPrevWeekDisplayInterval(10);
    EXPECT_EQ(m.AdjustScheduleInterval(march, 1).m_start, T(2026, 3, 1, 9));

    const CWfmTimeInterval months = p.GetMonthsInterval(CWfmTimeInterval(T(2026, 2, 10), T(2026, 3, 29, 12)));
    EXPECT_EQ(months.m_start, T(2026, 2, 1));
    EXPECT_EQ(months.m_end, T(2026, 3, 31, 23, 59, 59));
}

TEST(WfmProjectParamsTest, RuntimeParamsPublishDate)
{
    PinnedZone zone("Europe/Berlin");
    CWfmStaffingRuntimeParams r;
    r.SetPublishTime(T(2026, 3, 29, 15));
    r.SetIsBenefitRulesSelectionEnabled(1);
    CWfmParamValueArray values;
    r.GetParamValues(6, values);
    ASSERT_EQ(values.GetSize(), 2);
    CWfmStaffingRuntimeParams back;
    back.SetParamValue(6, values[0]);
    back.SetParamValue(6, values[1]);
    EXPECT_EQ(back.GetPublishTime(), T(2026, 3, 29));
    EXPECT_EQ(back.GetIsBenefitRulesSelectionEnabled(), 1);
    ExpectGolden(r, B().u8(1).time(T(2026, 3, 29, 15)).i32(1), [] { return CWfmStaffingRuntimeParams(); });
}

}  // namespace
