// Automatic-scheduling rules and the rules list: flags, deep copies, clone,
// comparison, the create operations and every version of the archive form
// built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmrules.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

Bytes NumPct(int n, double p) { return B().u8(0).i32(n).f64(p); }
Bytes Range(int lo, int hi) { return B().u8(0).i32(lo).i32(hi); }
Bytes Nb() { return B().u8(0).i32(0).f64(0); }
Bytes Round(int id)
{
    return B().u8(5).i32(id).str(u"<Unknown>").i32(1).i32(-1).i32(1).u8(0).bytes(NumPct(-1, -1)).bytes(NumPct(-1, -1))
        .bytes(Range(0, 5)).u8(0).u8(0).bytes(Nb()).bytes(Nb()).bytes(Range(-1, -1)).i32(0);
}
Bytes RuleV0Body(int id, const Bytes& round) { return B().i32(id).i32(1).str(u"R").i32(1).bytes(round).i32(1).u8(0).i32(100).i32(1); }
Bytes WdBase(int key) { return B().u8(1).u8(1).i32(-1).i32(-1).i32(-1).i32(1).i32(0).i32(key).i32(1); }
Bytes WdRotation(int key) { return B().bytes(WdBase(key)).u8(0).u8(1).bytes(Range(1, 2)).bytes(Range(1, 2)); }

intrusive_ptr<CWfmAutoScheduleRule> MakeRule()
{
    intrusive_ptr<CWfmAutoScheduleRule> rule(new CWfmAutoScheduleRule(2));
    rule->m_name = L"R";
    rule->SetRuleFlags(3);
    rule->GetRounds().Add(new CWfmAutoScheduleRuleRound(7));
    rule->m_targets.AddUnique(CWfmHumanResIdentifier(1, 100));
    return rule;
}

TEST(WfmRulesTest, RuleDefaultsAndFlags)
{
    CWfmAutoScheduleRule r;
    EXPECT_EQ(r.GetID(), -1);
    EXPECT_EQ(r.GetRuleFlags(), 0x10000000);
    EXPECT_EQ(r.m_active, 1);
    EXPECT_EQ(r.m_name, CString(L"<Unknown>"));
    EXPECT_EQ(r.GetRounds().GetSize(), 0);
    EXPECT_EQ(r.m_targets.GetCount(), 0);
    EXPECT_EQ(r.IsExtensionRule() + r.IsSecventialRule() + r.IsSplitShiftRule(), 0);
    r.SetRuleFlags(0xFF);
    EXPECT_EQ(r.GetRuleFlags(), 0x10000007);
    r.SetSplitShiftRule(0);
    EXPECT_EQ(r.GetRuleFlags(), 0x10000003);
    EXPECT_EQ(r.IsSecventialRule(), 1);
}

TEST(WfmRulesTest, RuleVersions)
{
    const Bytes body = RuleV0Body(2, Round(7));
    const Bytes v3 = B().u8(3).bytes(body).i32(0x10000003);
    intrusive_ptr<CWfmAutoScheduleRule> rule = MakeRule();
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = rule->SerializeQor(ar); }), v3);
    EXPECT_FALSE(err.IsFailed());

    CWfmAutoScheduleRule v0;
    std::size_t consumed = 0;
    Load(B().u8(0).bytes(body), [&](CArchive& ar) { err = v0.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(v0.GetRuleFlags(), 0x10000000);
    EXPECT_EQ(v0.GetRounds().GetSize(), 1);

    CWfmAutoScheduleRule v1;  // the stored word is taken unchanged, bit 28 or not
    Load(B().u8(1).bytes(body).i32(5), [&](CArchive& ar) { err = v1.SerializeQor(ar); });
    EXPECT_EQ(v1.GetRuleFlags(), 5);

    // Version 2 carries weekday constraints and rotations that are dropped.
    CWfmAutoScheduleRule v2;
    const Bytes v2bytes = B().u8(2).bytes(body).i32(0x10000003).i32(0).i32(1).bytes(WdRotation(5));
    Load(v2bytes, [&](CArchive& ar) { err = v2.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, v2bytes.size());
    EXPECT_TRUE(v2 == *rule);

    CWfmAutoScheduleRule bad;
    Load(B().u8(4), [&](CArchive& ar) { err = bad.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmRulesTest, ListFormByHand)
{
    CWfmAutoScheduleRulesList list;
    list.Add(MakeRule());
    list.CreateWDRotation(5);
    list.CreateTeamConstraints(6).m_teamValue = 9;
    const Bytes rule = B().u8(3).bytes(RuleV0Body(2, Round(7))).i32(0x10000003);
    const Bytes team = B().bytes(WdBase(6)).u8(0).i32(9);
    const Bytes golden = B().u8(3).i32(1).bytes(rule).i32(0).i32(1).bytes(WdRotation(5)).i32(1).bytes(team).i32(0);
    CQorError err;
    EXPECT_EQ(Store([&](CArchive& ar) { err = list.SerializeQor(ar); }), golden);
    CWfmAutoScheduleRulesList back;
    std::size_t consumed = 0;
    Load(golden, [&](CArchive& ar) { err = back.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(consumed, golden.size());
    EXPECT_TRUE(back == list);

    // Version 1 and 2 leave the vectors they do not carry as they were.
    CWfmAutoScheduleRulesList v1;
    v1.CreateShiftRotation(1);
    Load(B().u8(1).i32(1).bytes(rule), [&](CArchive& ar) { err = v1.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(v1.m_shiftRotations.size(), 1u);
    EXPECT_EQ(v1.GetSize(), 1);
    CWfmAutoScheduleRulesList v2;
    v2.CreateTeamConstraints(3);
    Load(B().u8(2).i32(0).i32(0).i32(1).bytes(WdRotation(8)), [&](CArchive& ar) { err = v2.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(v2.m_teamConstraints.size(), 1u);
    ASSERT_EQ(v2.m_wdRotations.size(), 1u);
    EXPECT_EQ(v2.m_wdRotations[0].m_key, 8);

    // Version 0 is not implemented; huge counts are refused before allocating.
    CWfmAutoScheduleRulesList v0;
    Load(B().u8(0), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(static_cast<std::uint32_t>(err.GetCode()), 0x80004001u);
    Load(B().u8(3).i32(0x7ffffff0), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    Load(B().u8(3).i32(0).i32(0x7ffffff0), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

TEST(WfmRulesTest, CompareCloneAndCreate)
{
    CWfmAutoScheduleRulesList a, b;
    intrusive_ptr<CWfmAutoScheduleRule> r1 = MakeRule(), r2 = MakeRule();
    r1->m_targets.AddUnique(CWfmHumanResIdentifier(4, 101));
    CWfmHumanResIdentifierSortArray reversed;
    reversed.AddUnique(CWfmHumanResIdentifier(4, 101));
    reversed.AddUnique(CWfmHumanResIdentifier(1, 100));
    r2->m_targets.Copy(reversed);
    a.Add(r1);
    b.Add(r2);
    EXPECT_TRUE(a == b);
    intrusive_ptr<CWfmAutoScheduleRule> other = MakeRule();
    other->SetID(3);
    a.Add(other);
    b.InsertAt(0, other);
    EXPECT_TRUE(a != b);

    CWfmAutoScheduleWdRotation& first = a.CreateWDRotation(5);
    first.m_active = FALSE;
    EXPECT_EQ(&a.CreateWDRotation(5), &a.m_wdRotations[0]);
    EXPECT_EQ(a.m_wdRotations.size(), 1u);
    a.CreateWDRotation(6);
    EXPECT_EQ(a.m_wdRotations.size(), 2u);
    EXPECT_EQ(a.GetRule(3), other);
    EXPECT_FALSE(a.GetRule(99));

    intrusive_ptr<CWfmAutoScheduleRulesList> clone = a.Clone();
    EXPECT_TRUE(*clone == a);
    clone->GetAt(0)->GetRounds().GetAt(0)->m_increment = 45;
    EXPECT_EQ(a.GetAt(0)->GetRounds().GetAt(0)->m_increment, -1);
    EXPECT_TRUE(*clone != a);
    EXPECT_NE(clone->GetAt(0).get(), a.GetAt(0).get());
}

}  // namespace
