// Benefit rules, their allocations and the agents' picks: golden bytes of
// every form (both versions of the agent selection), start windows across
// midnight, window insertion positions, the id handed to new entries, which
// copies share a shift object and which do not, comparisons that ignore
// order, and the reading rules (a bad day pick dropped, nulls written as
// defaults).
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/planning/wfmbenefitrules.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

constexpr double kPointsUnset = -2147483647.0;

B& Range(B& b, int rank, double percent, double points)
{
    return b.u8(0).i32(rank).f64(percent).f64(points);
}

// Shift types {3, 8}, one window 1320-120.
B& Shifts(B& b)
{
    return b.u8(0).i32(2).i32(3).i32(8).i32(1).u8(0).i32(1320).i32(120);
}

intrusive_ptr<CWfmBenefitRule> Rule(int id)
{
    intrusive_ptr<CWfmBenefitRule> r(new CWfmBenefitRule(id));
    r->SetRuleName(L"Early");
    r->SetRuleType(1);
    r->SetNumberChoices(2);
    r->SetDayID(CWfmDayIdentifier(KWFM_DAY_WEEKDAY, 6));
    r->m_shifts->AddShiftType(8);
    r->m_shifts->AddShiftType(3);
    CWfmBenefitShiftsIntervalsData w;
    w.m_minStart = 1320;
    w.m_maxStart = 120;
    w.m_end = 300;
    r->m_shifts->AddIntervalsData(w, 0);
    return r;
}

Bytes RuleBytes(int id)
{
    B b;
    b.u8(0).i32(id).i32(1).str(u"Early").i32(1).i32(2).u8(1).i32(100).i32(6).i32(-1).i32(1);
    return Shifts(b);
}

TEST(BenefitRulesTest, GoldenFormsOfRulesAndAllocations)
{
    ExpectGolden(*Rule(4), RuleBytes(4), [] { return CWfmBenefitRule(); });
    ExpectTruncationsFail(RuleBytes(4), [] { return CWfmBenefitRule(); });

    // The list holds a null slot: it is written as a new rule with id -1.
    CWfmBenefitRulesList rules;
    rules.Add(Rule(4));
    rules.Add(nullptr);
    const Bytes written = Store([&](CArchive& ar) { rules.SerializeQor(ar); });
    const Bytes fresh = Store([&](CArchive& ar) { CWfmBenefitRule(-1).SerializeQor(ar); });
    EXPECT_EQ(written, B().u8(0).i32(2).bytes(RuleBytes(4)).bytes(fresh).get());
    ASSERT_TRUE(rules[1]);

    intrusive_ptr<CWfmBenefitRulesAllocationList> list(new CWfmBenefitRulesAllocationList());
    list->GetBenefitRules()->Add(Rule(4));
    intrusive_ptr<CWfmBenefitRulesAllocation> a(new CWfmBenefitRulesAllocation(11));
    a->m_humanRes.AddUnique(CWfmHumanResIdentifier(7, KWFM_HR_WFM_GROUP));
    a->m_range.m_min.SetRank(1);
    a->m_range.m_max.SetPercent(50.0);
    a->AddSelectedRule(4);
    list->Add(a);
    B golden;
    golden.u8(0).u8(0).i32(1).bytes(RuleBytes(4)).i32(1).u8(0).i32(1).i32(11).u8(0);
    Range(golden, 1, -1.0, kPointsUnset);
    Range(golden, -1, 50.0, kPointsUnset);
    golden.i32(1).bytes(Store([](CArchive& ar) { CWfmHumanResIdentifier(7, KWFM_HR_WFM_GROUP).SerializeQor(ar); }));
    golden.i32(1).i32(4);
    EXPECT_EQ(Store([&](CArchive& ar) { list->SerializeQor(ar); }), golden.get());
    CWfmBenefitRulesAllocationList read;
    CQorError err;
    Load(golden, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(read == *list);

    // A clone equals its source and shares nothing with it.
    auto clone = list->Clone();
    EXPECT_TRUE(*clone == *list);
    EXPECT_NE(clone->GetAt(0), list->GetAt(0));
    EXPECT_NE(clone->GetBenefitRules()->GetAt(0), list->GetBenefitRules()->GetAt(0));
    EXPECT_NE(clone->GetBenefitRules()->GetAt(0)->m_shifts, list->GetBenefitRules()->GetAt(0)->m_shifts);

    // Order does not matter for the addressed resources and the rule ids.
    CWfmBenefitRulesAllocation x(1), y(1);
    x.AddSelectedRule(1);
    x.AddSelectedRule(2);
    y.AddSelectedRule(2);
    y.AddSelectedRule(1);
    EXPECT_TRUE(x == y);
    EXPECT_EQ(y.Find(2), 1);
    EXPECT_EQ(y.Find(3), 0);
    EXPECT_FALSE(CWfmBenefitRulesAllocation(5).m_range.m_min.IsRank());
}

TEST(BenefitRulesTest, WindowsPositionsIdsAndSharing)
{
    CWfmBenefitShiftsIntervalsData night;
    night.m_minStart = 1320;
    night.m_maxStart = 120;
    EXPECT_TRUE(night.IsValidStartTime(1400));
    EXPECT_TRUE(night.IsValidStartTime(60));
    EXPECT_FALSE(night.IsValidStartTime(600));
    CWfmBenefitShiftsIntervalsData any;
    any.m_minStart = -1;
    EXPECT_TRUE(any.IsValidStartTime(777));

    CWfmBenefitRuleShifts shifts;
    EXPECT_TRUE(shifts.IsValidShiftInterval(5, 6));
    EXPECT_EQ(shifts.IsFullDay(), 1);
    for (int start : {100, 200, 300}) {
        CWfmBenefitShiftsIntervalsData w;
        w.m_minStart = w.m_maxStart = start;
        shifts.AddIntervalsData(w, 0);  // position 0 appends
    }
    CWfmBenefitShiftsIntervalsData inserted;
    inserted.m_minStart = inserted.m_maxStart = 150;
    shifts.AddIntervalsData(inserted, 1);
    ASSERT_EQ(shifts.GetIntervalsData().size(), 4u);
    EXPECT_EQ(shifts.GetIntervalsData()[1].m_minStart, 150);
    EXPECT_EQ(shifts.GetIntervalsData()[3].m_minStart, 300);
    EXPECT_EQ(shifts.RemoveIntervalsData(-1), 0);
    EXPECT_EQ(shifts.RemoveIntervalsData(4), 0);
    EXPECT_EQ(shifts.RemoveIntervalsData(0), 1);
    // Windows differing only in their end compare equal; the end is not stored.
    CWfmBenefitShiftsIntervalsData ended = inserted;
    ended.m_end = 500;
    EXPECT_TRUE(ended == inserted);
    CWfmBenefitShiftsIntervalsData back;
    back.m_end = 9;
    Load(Store([&](CArchive& ar) { ended.SerializeQor(ar); }), [&](CArchive& ar) { back.SerializeQor(ar); });
    EXPECT_EQ(back.m_end, 9);
    EXPECT_TRUE(back == ended);

    CWfmBenefitRulesList list;
    EXPECT_EQ(list.GetNextInsertID(), -2);
    list.Add(Rule(4));
    list.Add(Rule(9));
    EXPECT_EQ(list.GetNextInsertID(), -2);
    list.Add(Rule(-5));
    EXPECT_EQ(list.GetNextInsertID(), -6);
    EXPECT_EQ(list.GetRule(9), list[1]);
    EXPECT_FALSE(list.GetRule(1));

    const CWfmBenefitRule fresh(7);
    EXPECT_EQ(CStringA(fresh.GetRuleName()), "<Unknown>");
    EXPECT_EQ(fresh.GetNumberChoices(), 1);
    EXPECT_EQ(fresh.m_shifts->IsFullDay(), 1);

    // Assignment copies the shift content; the copy constructor shares it.
    auto source = Rule(4);
    CWfmBenefitRule assigned(1);
    assigned = *source;
    CWfmBenefitRule shared(*source);
    source->m_shifts->AddShiftType(99);
    EXPECT_FALSE(assigned.m_shifts->HasShiftType(99));
    EXPECT_TRUE(shared.m_shifts->HasShiftType(99));
}

TEST(BenefitRulesTest, SelectionsInBothVersionsAndTheirReadingRules)
{
    PinnedZone zone("Europe/Berlin");
    const CQorTime day(2026, 4, 6, 0, 0, 0), stamp(2026, 3, 1, 10, 0, 0);
    intrusive_ptr<CWfmAgentBenefitRulesSelection> s(new CWfmAgentBenefitRulesSelection());
    s->m_selectionTime = stamp;
    intrusive_ptr<CWfmDayBenefitRuleSelection> pick(new CWfmDayBenefitRuleSelection());
    pick->SetRuleID(4);
    pick->m_shifts->AddShiftType(3);
    s->m_days[day] = pick;
    s->m_available[0] = {4};
    s->m_available[1] = {};
    s->m_available[2] = {4, 5};

    B pickBytes;
    pickBytes.u8(0).i32(4).u8(0).i32(1).i32(3).i32(0);
    B v1;
    v1.u8(1).time(stamp).i32(1).time(day).bytes(pickBytes.get()).i32(3).i32(1).i32(4).i32(0).i32(2).i32(4).i32(5);
    ExpectGolden(*s, v1, [] { return CWfmAgentBenefitRulesSelection(); });
    CWfmAgentBenefitRulesSelection read;
    CQorError err;
    Load(v1, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_EQ(read.m_available.size(), 3u);
    EXPECT_EQ(read.m_available[2], (std::vector<int>{4, 5}));

    // Version 0 leaves the available rules alone.
    B v0;
    v0.u8(0).time(stamp).i32(2).time(day).bytes(pickBytes.get()).time(stamp).bytes(pickBytes.get());
    CWfmAgentBenefitRulesSelection old;
    old.m_available[0] = {7};
    Load(v0, [&](CArchive& ar) { err = old.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(old.m_available.size(), 1u);
    ASSERT_EQ(old.m_days.size(), 2u);
    EXPECT_EQ(old.m_days[stamp]->GetRuleID(), 4);

    // A pick of an unknown form stops the read; the picks held stay.
    for (const Bytes& bad : {B().u8(0).time(day).i32(2).time(day).u8(9).time(stamp).bytes(pickBytes.get()).get(),
                             B().u8(0).time(day).i32(2).time(day).bytes(pickBytes.get()).time(stamp).u8(0).i32(4).u8(7).get()}) {
        CWfmAgentBenefitRulesSelection held(*s);
        Load(bad, [&](CArchive& ar) { err = held.SerializeQor(ar); });
        EXPECT_TRUE(err.IsFailed());
        EXPECT_TRUE(held == *s);
    }

    // Two selections differing only in their available rules are equal.
    CWfmAgentBenefitRulesSelection other(*s);
    other.m_available.clear();
    EXPECT_TRUE(other == *s);
    EXPECT_NE(other.m_days[day], pick);  // the copy is deep

    // A day pick assigned from another owns its shift object; a copy shares it.
    CWfmDayBenefitRuleSelection assigned;
    assigned = *pick;
    CWfmDayBenefitRuleSelection shared(*pick);
    EXPECT_TRUE(assigned == *pick);
    EXPECT_NE(assigned.m_shifts, pick->m_shifts);
    EXPECT_EQ(shared.m_shifts, pick->m_shifts);

    // A null selection is written as a default one.
    CWfmBenefitRulesSelectionParams params;
    params.m_agents[12] = nullptr;
    const Bytes defaults = Store([](CArchive& ar) { CWfmAgentBenefitRulesSelection().SerializeQor(ar); });
    EXPECT_EQ(Store([&](CArchive& ar) { params.SerializeQor(ar); }), B().u8(0).i32(1).i32(12).bytes(defaults).get());
    params.m_agents[12] = s;
    CWfmBenefitRulesSelectionParams copy(params);
    EXPECT_TRUE(copy == params);
    EXPECT_NE(copy.m_agents[12], s);

    // The container holds the allocations and both selection sets.
    TestContainer data;
    data.SetBenefitRulesSelection(new CWfmBenefitRulesSelectionParams(params));
    data.SetBenefitRulesSelectionForAgents(new CWfmBenefitRulesSelectionParams());
    data.SetBenefitRules(new CWfmBenefitRulesAllocationList());
    EXPECT_TRUE(*data.GetBenefitRulesSelection() == params);
    EXPECT_TRUE(data.GetBenefitRules()->GetBenefitRules());
}

}  // namespace
