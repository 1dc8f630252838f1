// Automatic-scheduling meetings: grid alignment, weekdays and both versions.
#include <gtest/gtest.h>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmmeetings.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmMeetingsTest, AlignmentWeekdaysAndVersions)
{
    CWfmAutoScheduleMeetingData m;
    m.m_duration = 37;
    m.m_dailyStart = 8;
    m.Validate(15);
    EXPECT_EQ(m.m_duration, 30);
    EXPECT_EQ(m.m_dailyStart, 15);
    EXPECT_EQ(m.m_dailyEnd, 1440);
    CWfmAutoScheduleMeetingData shortOne, longOne, swapped;
    shortOne.m_duration = 5;
    shortOne.Validate(30);
    EXPECT_EQ(shortOne.m_duration, 30);
    longOne.m_duration = 2000;
    longOne.Validate(30);
    EXPECT_EQ(longOne.m_duration, 1440);
    swapped.m_dailyStart = 600;
    swapped.m_dailyEnd = 540;
    swapped.Validate(30);
    EXPECT_EQ(swapped.m_dailyStart, 540);
    EXPECT_EQ(swapped.m_dailyEnd, 600);
    CWfmAutoScheduleMeetingData untouched = swapped;
    swapped.Validate(0);
    EXPECT_TRUE(swapped == untouched);

    CWfmAutoScheduleMeetingData w;
    EXPECT_TRUE(w.IsAllowedWeekday(-1));
    w.m_weekdays = {1, 5};
    EXPECT_FALSE(w.IsAllowedWeekday(3));
    EXPECT_FALSE(w.IsAllowedWeekday(-1));
    w.m_weekdays.insert(3);
    EXPECT_TRUE(w.IsAllowedWeekday(3));

    CWfmAutoScheduleMeetingData fresh;
    const CQorTime unset = GetKWFM_INVALID_TIME();
    const Bytes v0Body = B().i32(1).i32(-1).i32(0).i32(-1).i32(30).time(unset).i32(0).i32(1439).i32(-1).i32(0).i32(0);
    ExpectGolden(fresh, B().u8(1).i32(1).bytes(v0Body), [] { return CWfmAutoScheduleMeetingData(); });
    CWfmAutoScheduleMeetingData v0;
    v0.m_repeatEach = 4;
    Load(B().u8(0).bytes(v0Body), [&](CArchive& ar) { EXPECT_FALSE(v0.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(v0.m_repeatEach, 4);

    CWfmAutoScheduleMeetingData a, b;
    a.m_targets.AddUnique(CWfmHumanResIdentifier(1, 100));
    a.m_targets.AddUnique(CWfmHumanResIdentifier(2, 101));
    b.m_targets.AddUnique(CWfmHumanResIdentifier(2, 101));
    b.m_targets.AddUnique(CWfmHumanResIdentifier(1, 100));
    EXPECT_TRUE(a == b);
    CWfmAutoScheduleMeetings list;
    list.Add(a);
    const Bytes bytes = Store([&](CArchive& ar) { list.SerializeQor(ar); });
    CWfmAutoScheduleMeetings back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back == list);
}

}  // namespace
