// Activities placed in shifts: windows in minutes or percent, groups by shift
// type, every version of the activity.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmshiftsettings.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmShiftSettingsTest, WindowsGroupsAndVersions)
{
    CWfmHumanResSchedActivity a(4);
    EXPECT_EQ(a.GetMinStartTime(480), 60);
    EXPECT_EQ(a.GetMaxStartTime(480), 90);
    EXPECT_EQ(a.GetMinGapBefore(480), -1);
    a.m_start.m_min.m_percent = 12.5;
    a.m_start.m_max.m_percent = 20.1;
    EXPECT_EQ(a.GetMinStartTime(480), 60);
    EXPECT_EQ(a.GetMaxStartTime(480), 97);
    a.m_gapAfter.m_min = CWfmNumberPercentValueT<int>(15, 0.0);
    EXPECT_EQ(a.GetMinGapAfter(480), 0);
    CWfmHumanResSchedActivity b = a;
    b.m_start.m_min.m_percent = 12.50001;
    EXPECT_TRUE(a == b);
    b.m_start.m_min.m_percent = 12.501;
    EXPECT_TRUE(a != b);

    CWfmHumanResSchedActivity fresh(9);
    const Bytes pair = B().u8(0).u8(0).i32(-1).f64(-1).u8(0).i32(-1).f64(-1);
    ExpectGolden(fresh, B().u8(2).i32(9).i32(0).i32(30).u8(0).u8(0).i32(60).f64(-1).u8(0).i32(90).f64(-1).bytes(pair).bytes(pair),
                 [] { return CWfmHumanResSchedActivity(); });
    CWfmHumanResSchedActivity v0;
    Load(B().u8(0).i32(9).i32(1).i32(45).u8(0).i32(30).f64(-1).u8(0).i32(120).f64(-1),
         [&](CArchive& ar) { EXPECT_FALSE(v0.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(v0.GetMaxStartTime(480), 120);
    EXPECT_EQ(v0.m_duration, 45);
    EXPECT_EQ(v0.GetMaxGapAfter(480), -1);

    CWfmHumanResShiftSettings settings;
    settings.m_groups.resize(2);
    settings.m_groups[1].AddShiftType(7);
    settings.m_groups[1].AddActivityData(a, -1);
    settings.m_groups[1].AddActivityData(fresh, 0);
    EXPECT_EQ(settings.GetActivitiesData(7).size(), 2u);
    EXPECT_EQ(settings.GetActivitiesData(7)[0].m_activity, 9);
    EXPECT_TRUE(settings.GetActivitiesData(8).empty());
    EXPECT_FALSE(settings.m_groups[1].RemoveActivityData(-1));
    EXPECT_FALSE(settings.m_groups[1].RemoveActivityData(2));
    const Bytes bytes = Store([&](CArchive& ar) { settings.SerializeQor(ar); });
    CWfmHumanResShiftSettings back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back == settings);
}

}  // namespace
