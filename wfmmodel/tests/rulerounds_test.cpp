// Automatic-scheduling rule rounds and their value classes: defaults,
// conversions, agents per day, four-decimal comparison, and every version of
// the archive form built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmrulerounds.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

Bytes NumPct(int n, double p) { return B().u8(0).i32(n).f64(p); }
Bytes MinMaxPct(int lo, int hi, double plo = -1.0, double phi = -1.0)
{
    return B().u8(0).bytes(NumPct(lo, plo)).bytes(NumPct(hi, phi));
}
Bytes Range(int lo, int hi) { return B().u8(0).i32(lo).i32(hi); }
Bytes Nb(int minutes, double fte) { return B().u8(0).i32(minutes).f64(fte); }
Bytes Hours(int totalMin = 0, int agentLo = -1, int agentHi = -1)
{
    return B().u8(0).u8(0).bytes(Nb(totalMin, 0)).bytes(Nb(0, 0)).bytes(Range(agentLo, agentHi));
}

TEST(WfmRuleRoundsTest, WorkingHoursConversionsAndComparison)
{
    CWfmASNbWorkingHours h;
    EXPECT_TRUE(h.IsEmpty());
    h.SetFTEAgents(1.5);
    EXPECT_EQ(h.GetWorktimeValue(480), 720);
    EXPECT_TRUE(h.IsFTEAgentsValue());
    h.SetWorkMinutes(600);
    EXPECT_EQ(h.GetFTEAgents(), 0.0);
    EXPECT_DOUBLE_EQ(h.GetFTEValue(480), 1.25);
    EXPECT_EQ(h.GetFTEValue(0), 0.0);  // guarded division
    CWfmASNbWorkingHours a, b, c;
    a.SetFTEAgents(1.00001);
    b.SetFTEAgents(1.00004);
    EXPECT_TRUE(a == b);
    a.SetFTEAgents(1.0001);
    c.SetFTEAgents(1.0002);
    EXPECT_TRUE(a != c);
    CWfmASNbWorkingHours big1, big2;  // beyond the 32-bit range at four decimals
    big1.SetFTEAgents(300000.00001);
    big2.SetFTEAgents(300000.0001);
    EXPECT_TRUE(big1 != big2);
    CWfmASTotalWorkingHoursData total;
    total.m_max.SetFTEAgents(2);
    EXPECT_EQ(total.GetWorktimeValueMax(450), 900);
    EXPECT_FALSE(total.IsEmpty());
    total.Reset();
    EXPECT_TRUE(total.IsEmpty());
}

TEST(WfmRuleRoundsTest, AgentNumbersAndRotation)
{
    CWfmASMinMaxAgentNumberData n;
    EXPECT_TRUE(n.IsEmpty());
    n.m_useForecast = TRUE;
    EXPECT_FALSE(n.IsEmpty());
    n.m_min.m_number = 3;
    ExpectGolden(n, B().bytes(MinMaxPct(3, -1)).u8(0).i32(1), [] { return CWfmASMinMaxAgentNumberData(); });
    CWfmASMinMaxAgentNumberData bad;
    CQorError err;
    Load(B().bytes(MinMaxPct(3, -1)).u8(1).i32(1), [&](CArchive& ar) { err = bad.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());

    CWfmAutoScheduleRotationData r;
    ExpectGolden(r, B().u8(1).bytes(Range(1, 2)).bytes(Range(1, 2)), [] { return CWfmAutoScheduleRotationData(); });
    CWfmAutoScheduleRotationData v0;
    Load(B().u8(0).i32(3).i32(4).i32(1).i32(2), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(v0.m_gap.m_min, 3);
    EXPECT_EQ(v0.m_gap.m_max, 4);
    EXPECT_EQ(v0.m_working.m_min, 1);
    EXPECT_EQ(v0.m_working.m_max, 2);
    r.ResetRotation();
    EXPECT_EQ(r.m_working.m_min + r.m_working.m_max + r.m_gap.m_min + r.m_gap.m_max, -4);
}

TEST(WfmRuleRoundsTest, RoundDefaultsAndAgentsPerDay)
{
    CWfmAutoScheduleRuleRound r(7);
    EXPECT_EQ(r.GetID(), 7);
    EXPECT_EQ(r.m_active, 1);
    EXPECT_EQ(r.m_name, CString(L"<Unknown>"));
    EXPECT_EQ(r.HasShiftTypes(), 0);
    EXPECT_EQ(r.m_workWeekdays.m_min, 0);
    EXPECT_EQ(r.m_workWeekdays.m_max, 5);
    EXPECT_EQ(r.m_increment, -1);
    EXPECT_EQ(r.m_coverMode, 1);
    EXPECT_EQ(r.GetMinAgentsPerDay(15), -1);
    r.m_agentsPerDay.m_min.m_percent = 10;
    r.m_agentsPerDay.m_max.m_percent = 10;
    EXPECT_EQ(r.GetMinAgentsPerDay(15), 1);
    EXPECT_EQ(r.GetMaxAgentsPerDay(15), 2);
    r.m_agentsPerDay.m_min.m_percent = 0;
    r.m_agentsPerDay.m_max.m_percent = 0;
    EXPECT_EQ(r.GetMinAgentsPerDay(15), 0);
    EXPECT_EQ(r.GetMaxAgentsPerDay(15), 0);
    r.m_shiftTypes = {4};
    EXPECT_EQ(r.IsAllowedShiftType(4), 1);
    EXPECT_EQ(r.IsAllowedShiftType(5), 0);
    CWfmAutoScheduleRuleRound copy(r);
    EXPECT_TRUE(copy == r);
    copy.m_name = L"<unknown>";
    EXPECT_TRUE(copy != r);
}

const std::u16string kUnknown = u"<Unknown>";

TEST(WfmRuleRoundsTest, RoundVersionFiveByHand)
{
    CWfmAutoScheduleRuleRound r(7);
    r.m_shiftTypes = {9, 2};
    r.m_increment = 30;
    r.m_workingHours.m_total.m_min.SetWorkMinutes(120);
    const Bytes golden = B().u8(5).i32(7).str(kUnknown).i32(1).i32(30).i32(1).bytes(MinMaxPct(-1, -1))
                             .bytes(Range(0, 5)).bytes(Hours(120)).i32(2).i32(2).i32(9);
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = r.SerializeQor(ar); }), golden);
    CWfmAutoScheduleRuleRound back;
    std::size_t consumed = 0;
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, golden.size());
    EXPECT_TRUE(back == r);
    ExpectTruncationsFail(golden, [] { return CWfmAutoScheduleRuleRound(); });
    Load(B().u8(6).i32(7), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmRuleRoundsTest, OldRoundVersions)
{
    CQorError err;
    // Version 0 and 1: no working hours; the shift types are added once read.
    const Bytes v0 = B().u8(0).i32(3).str(u"R").i32(0).i32(1).i32(4).i32(15).i32(2).i32(0).i32(1).i32(0).i32(0)
                         .bytes(NumPct(2, -1)).bytes(NumPct(6, -1)).u8(1).bytes(Range(1, 2)).bytes(Range(1, 2))
                         .i32(1).i32(8).i32(0);
    CWfmAutoScheduleRuleRound r0;
    r0.m_shiftTypes = {1};
    r0.m_workingHours.m_agent = {60, 90};
    std::size_t consumed = 0;
    Load(v0, [&](CArchive& ar) { err = r0.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, v0.size());
    EXPECT_EQ(r0.GetID(), 3);
    EXPECT_EQ(r0.m_active, 0);
    EXPECT_EQ(r0.m_workWeekdays.m_max, 4);
    EXPECT_EQ(r0.m_increment, 15);
    EXPECT_EQ(r0.m_coverMode, 2);
    EXPECT_EQ(r0.m_agentsPerDay.m_max.m_number, 6);
    EXPECT_EQ(r0.m_shiftTypes, (std::set<int>{1, 8}));
    EXPECT_EQ(r0.m_workingHours.m_agent.m_min, 60);
    Bytes v1 = v0;
    v1[0] = 1;
    v1.insert(v1.end(), {0, 0, 0, 0});
    CWfmAutoScheduleRuleRound r1;
    Load(v1, [&](CArchive& ar) { err = r1.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, v1.size());

    // Version 2: shift types are the union of the schedule shifts' sets.
    const Bytes shifts12 = B().u8(0).i32(2).i32(1).i32(2).i32(0);
    const Bytes shifts25 = B().u8(1).i32(2).i32(2).i32(5).i32(0).i32(10).i32(20);
    const Bytes keep = B().u8(0).i32(0).i32(1).i32(0).i32(0);
    const Bytes v2 = B().u8(2).i32(4).str(u"S").i32(1).i32(30).i32(3).i32(0).bytes(MinMaxPct(1, 5))
                         .bytes(Range(2, 4)).bytes(Hours(300, 240, 480)).u8(1).bytes(Range(1, 2)).bytes(Range(1, 2))
                         .i32(2).bytes(shifts12).bytes(shifts25).bytes(keep);
    CWfmAutoScheduleRuleRound r2;
    r2.m_shiftTypes = {99};
    Load(v2, [&](CArchive& ar) { err = r2.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, v2.size());
    EXPECT_EQ(r2.m_shiftTypes, (std::set<int>{1, 2, 5}));
    EXPECT_EQ(r2.m_workingHours.m_total.m_min.GetWorkMinutes(), 300);
    EXPECT_EQ(r2.m_workingHours.m_agent.m_max, 480);

    // Version 3: the agent numbers replace what the version 2 part read.
    Bytes v3 = v2;
    v3[0] = 3;
    const Bytes numbers = B().bytes(MinMaxPct(2, 7, 10.0, -1.0)).u8(0).i32(1);
    v3.insert(v3.end(), numbers.begin(), numbers.end());
    CWfmAutoScheduleRuleRound r3;
    Load(v3, [&](CArchive& ar) { err = r3.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, v3.size());
    EXPECT_EQ(r3.m_agentsPerDay.m_min.m_number, 2);
    EXPECT_EQ(r3.m_agentsPerDay.m_min.m_percent, 10.0);
    EXPECT_EQ(r3.m_agentsPerDay.m_max.m_number, 7);

    // Version 4.
    const Bytes v4 = B().u8(4).i32(5).str(u"T").i32(1).i32(60).i32(4).i32(0).bytes(numbers).bytes(Range(1, 3))
                         .bytes(Hours()).u8(1).bytes(Range(1, 2)).bytes(Range(1, 2)).bytes(keep).i32(1).i32(6);
    CWfmAutoScheduleRuleRound r4;
    Load(v4, [&](CArchive& ar) { err = r4.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, v4.size());
    EXPECT_EQ(r4.m_coverMode, 4);
    EXPECT_EQ(r4.m_agentsPerDay.m_max.m_number, 7);
    EXPECT_EQ(r4.m_shiftTypes, (std::set<int>{6}));

    // A count beyond the remaining bytes is refused.
    CWfmAutoScheduleRuleRound huge;
    Load(B().u8(5).i32(1).str(u"H").i32(1).i32(1).i32(1).bytes(MinMaxPct(-1, -1)).bytes(Range(0, 5)).bytes(Hours())
             .i32(0x7ffffff0),
         [&](CArchive& ar) { err = huge.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

}  // namespace
