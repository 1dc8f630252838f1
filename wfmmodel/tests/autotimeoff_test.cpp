// Automatic time-off rules: defaults, one-sided type comparison, order and
// the archive with empty slots.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmautotimeoff.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmAutoTimeOffTest, RulesSettingsAndLists)
{
    CWfmAutomaticTimeOffSettings s;
    EXPECT_EQ(s.GetMaxSimultaneousAgentsFree().m_number, -1);
    const Bytes defaults = B().u8(0).i32(1).i32(1).i32(0).i32(7).i32(0).i32(1).i32(1).u8(0).i32(-1).f64(-1).i32(0);
    ExpectGolden(s, defaults, [] { return CWfmAutomaticTimeOffSettings(); });

    CWfmAutomaticTimeOffSettings a, b, c;
    CArray<int, int> t35, t53, t33;
    t35.Add(3);
    t35.Add(5);
    t53.Add(5);
    t53.Add(3);
    t33.Add(3);
    t33.Add(3);
    a.SetSelectedTimeOffTypes(t35);
    b.SetSelectedTimeOffTypes(t53);
    c.SetSelectedTimeOffTypes(t33);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(c == a);
    EXPECT_FALSE(a == c);

    CWfmAutomaticTimeOffExceptions e;
    e.AddException(CWfmDayInterval(KWFM_DAY_WEEKDAY, 0));
    e.AddException(CWfmDayInterval(KWFM_DAY_WEEKDAY, 0));
    CArray<CWfmDayInterval> out;
    e.GetExceptions(out);
    EXPECT_EQ(out.GetSize(), 1);

    intrusive_ptr<CWfmAutomaticTimeOffRules> r1(new CWfmAutomaticTimeOffRules), r2(new CWfmAutomaticTimeOffRules);
    r2->m_enabled = 0;
    r1->m_settings.Add(new CWfmAutomaticTimeOffSettings(a));
    r1->m_settings.Add(nullptr);
    CWfmAutomaticTimeOffRulesList list, reversed;
    list.Add(r1);
    list.Add(nullptr);
    list.Add(r2);
    reversed.Add(r2);
    reversed.Add(r1);
    EXPECT_EQ(list.Clone()->GetSize(), 2);
    EXPECT_TRUE(*list.Clone() != reversed);

    const Bytes bytes = Store([&](CArchive& ar) { list.SerializeQor(ar); });
    ASSERT_TRUE(list[1]);
    ASSERT_TRUE(r1->m_settings[1]);
    CWfmAutomaticTimeOffRulesList back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back == list);
}

}  // namespace
