// Human-resource schedule settings: every version from hand-made bytes.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmschedsettings.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

B Common(double satisfaction)
{
    B b;
    b.i32(5).i32(720).i32(-1).f64(satisfaction).i32(1).f64(1.0).f64(0.0);
    return b;
}

TEST(WfmSchedSettingsTest, VersionsClampingAndEquality)
{
    const Bytes v2 = B().u8(2).bytes(Common(0.5)).u8(0).i32(0).i32(1).i32(0).i32(0);
    ExpectGolden(CWfmHumanResSchedSettings(), v2, [] { return CWfmHumanResSchedSettings(); });
    ExpectTruncationsFail(v2, [] { return CWfmHumanResSchedSettings(); });

    for (auto [stored, read] : {std::pair{1.7, 1.0}, std::pair{-0.2, 0.0}}) {
        CWfmHumanResSchedSettings s;
        Load(B().u8(2).bytes(Common(stored)).u8(0).i32(0).i32(1).i32(0).i32(0),
             [&](CArchive& ar) { EXPECT_FALSE(s.SerializeQor(ar).IsFailed()); });
        EXPECT_EQ(s.m_satisfaction, read);
    }

    CWfmHumanResSchedSettings v1;
    v1.m_keepStart.m_sameBreak = 1;
    std::size_t used = 0;
    const Bytes v1Bytes = B().u8(1).bytes(Common(0.5)).i32(1).i32(0).i32(0).i32(3).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6);
    Load(v1Bytes, [&](CArchive& ar) { EXPECT_FALSE(v1.SerializeQor(ar).IsFailed()); }, &used);
    EXPECT_EQ(used, v1Bytes.size());
    EXPECT_EQ(v1.m_keepStart.m_sameBreak, 1);

    const Bytes v0 = B().u8(0).bytes(Common(0.5)).i32(1).i32(0).i32(0).i32(0).i32(2)
                         .u8(0).i32(1).i32(2).i32(3).u8(0).i32(4).i32(5).i32(6);
    CWfmHumanResSchedSettings s0;
    Load(v0, [&](CArchive& ar) { EXPECT_FALSE(s0.SerializeQor(ar).IsFailed()); }, &used);
    EXPECT_EQ(used, v0.size());
    CQorError err;
    Load(B().u8(0).bytes(Common(0.5)).i32(1).i32(0).i32(0).i32(0).i32(1).u8(1).i32(1).i32(2).i32(3),
         [&](CArchive& ar) { err = s0.SerializeQor(ar); });
    EXPECT_GE(err.GetDisplayName().Find(L"Unknown serialize version 1"), 0);
    Load(B().u8(2).bytes(Common(0.5)).u8(3), [&](CArchive& ar) { err = s0.SerializeQor(ar); });
    EXPECT_GE(err.GetDisplayName().Find(L"Unknown serialize version 3"), 0);

    CWfmHumanResSchedSettings a, b;
    a.m_satisfaction = 0.12344;
    b.m_satisfaction = 0.12336;
    EXPECT_TRUE(a == b);
    b.m_satisfaction = 0.12356;
    EXPECT_TRUE(a != b);
}

}  // namespace
