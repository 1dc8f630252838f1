// Schedule-constraint rules and sets: normalisation, validity and every
// archive version of the set.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmconstraints.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmConstraintsTest, RulesNormaliseAndValidate)
{
    CWfmHumanResSchedConstrRule rule;
    EXPECT_FALSE(rule.IsValidValue());
    EXPECT_EQ(rule.GetRuleNameDisp(), CString(L"<Unknown>"));

    CWfmHumanResSchedConstrRuleParam p;
    p.m_length = 0;
    p.Validate();
    EXPECT_EQ(p.m_length, 1);
    p.m_length = 1000;
    p.Validate();
    EXPECT_EQ(p.m_length, 400);
    p.m_type = 107;
    p.m_unit = 2;
    p.Validate();
    EXPECT_EQ(p.m_unit, 0);

    CWfmHumanResSchedConstrRule batch;
    batch.m_param.m_type = 106;
    batch.m_value.m_kind = 1;
    batch.m_value.m_allowEmpty = TRUE;
    batch.Validate();
    EXPECT_EQ(batch.m_value.m_kind, 0);
    EXPECT_EQ(batch.m_value.m_min, 1.0);
    EXPECT_FALSE(batch.m_value.m_allowEmpty);

    CWfmHumanResSchedConstrRuleValue percent;
    percent.m_kind = 1;
    percent.m_offset = -500;
    percent.m_periodLength = 0;
    CWfmHumanResSchedConstrRuleParam total;
    total.m_type = 0;
    percent.Validate(total);
    EXPECT_EQ(percent.m_offset, -400);
    EXPECT_EQ(percent.m_periodLength, 1);
    CWfmHumanResSchedConstrRuleValue absolute;
    absolute.m_offset = -500;
    absolute.Validate(total);
    EXPECT_EQ(absolute.m_offset, -500);

    CWfmHumanResSchedConstrRule range;
    range.m_param.m_type = 2;
    EXPECT_TRUE(range.IsValidValue());
    CWfmHumanResSchedConstrRule working;
    working.m_param.m_type = 0;
    working.m_value.m_max = 0;
    EXPECT_TRUE(working.IsValidValue());
    working.m_value.m_kind = -1;
    EXPECT_FALSE(working.IsValidValue());

    CWfmHumanResSchedConstrRuleParam weeks;
    weeks.m_unit = 1;
    weeks.m_length = 2;
    EXPECT_EQ(weeks.GetIntervalDays(), 14);
    weeks.m_unit = 2;
    EXPECT_EQ(weeks.GetIntervalDays(), -1);
    CWfmHumanResSchedConstrRuleParam a, b;
    a.m_days.Add(CWfmDayIdentifier(100, 1));
    a.m_days.Add(CWfmDayIdentifier(100, 2));
    b.m_days.Add(CWfmDayIdentifier(100, 2));
    b.m_days.Add(CWfmDayIdentifier(100, 1));
    EXPECT_TRUE(a == b);
    CWfmHumanResSchedConstrRuleParam odd;
    odd.m_type = -1;
    EXPECT_FALSE(odd.IsHoursCountParam());
    odd.m_type = 5;
    EXPECT_TRUE(odd.IsHoursCountParam());
    odd.m_type = 108;
    EXPECT_TRUE(odd.IsDaysCountParam());
}

Bytes RuleBytes(int id)
{
    return B()
        .u8(0).i32(id).str(u"Week").i32(1)
        .u8(0).i32(0).i32(1).i32(1).i32(0)
        .u8(0).i32(0).f64(2100).f64(2400).i32(0).i32(1).i32(0).i32(0).i32(0).i32(0).i32(1).i32(0).i32(0);
}

TEST(WfmConstraintsTest, SetsAndEveryVersion)
{
    CWfmHumanResSchedConstraints c;
    c.SetContractWorkTimeOnWorkday(0);
    EXPECT_EQ(c.GetContractWorkTimeOnWorkday(), 60);
    c.SetContractWorkTimeOnWorkday(61);
    EXPECT_EQ(c.GetContractWorkTimeOnWorkday(), 61);
    c.SetContractWorkTimeOnWorkday(1440);
    EXPECT_EQ(c.GetContractWorkTimeOnWorkday(), 1439);
    ExpectGolden(CWfmHumanResSchedConstraints(), B().u8(4).i32(480).i32(0).i32(0),
                 [] { return CWfmHumanResSchedConstraints(); });

    CWfmHumanResSchedConstrRule week(7);
    week.SetRuleName(L"Week");
    week.m_param.m_type = 0;
    week.m_param.m_unit = 1;
    week.m_value.m_min = 2100;
    week.m_value.m_max = 2400;
    CWfmHumanResSchedConstraints withRule;
    withRule.AddConstraintRule(week);
    ExpectGolden(withRule, B().u8(4).i32(480).i32(1).bytes(RuleBytes(7)).i32(0),
                 [] { return CWfmHumanResSchedConstraints(); });

    CWfmHumanResSchedConstraints v3;
    Load(B().u8(3).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8).i32(420).i32(1).u8(0).i32(0).u8(0).i32(100).i32(0),
         [&](CArchive& ar) { EXPECT_FALSE(v3.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(v3.GetContractWorkTimeOnWorkday(), 420);
    EXPECT_EQ(v3.GetConstraintRules().GetSize(), 0);
    for (int version : {0, 2}) {
        CWfmHumanResSchedConstraints old;
        B b;
        b.u8(static_cast<std::uint8_t>(version));
        for (int i = 0; i < (version == 0 ? 16 : 8); ++i)
            b.i32(9);
        std::size_t used = 0;
        Load(b, [&](CArchive& ar) { EXPECT_FALSE(old.SerializeQor(ar).IsFailed()); }, &used);
        EXPECT_EQ(used, b.get().size());
        EXPECT_EQ(old.GetContractWorkTimeOnWorkday(), 480);
    }
    CWfmHumanResSchedConstraints v1;
    CQorError err;
    Load(B().u8(1).i32(0), [&](CArchive& ar) { err = v1.SerializeQor(ar); });
    EXPECT_EQ(err.GetCode(), static_cast<DWORD>(E_NOTIMPL));

    CWfmHumanResSchedConstrRule zero(8);
    zero.m_param.m_length = 0;
    CWfmHumanResSchedConstraints added, set;
    added.AddConstraintRule(zero);
    EXPECT_EQ(added.GetConstraintRules()[0].m_param.m_length, 1);
    CArray<CWfmHumanResSchedConstrRule> rules;
    rules.Add(zero);
    set.SetConstraintRules(rules);
    EXPECT_EQ(set.GetConstraintRules()[0].m_param.m_length, 0);
}

}  // namespace
