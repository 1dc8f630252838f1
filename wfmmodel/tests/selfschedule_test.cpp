// Self-scheduling wishes: shared copies against deep assignment, equality
// of the maps, empty elements, repeated keys, forms.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmselfschedule.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmSelfScheduleTest, CopiesShareAssignmentsCopy)
{
    EXPECT_TRUE(CWfmAgentSelfSchedule() == CWfmAgentSelfSchedule());
    CWfmDailyAgentSelfSchedule days;
    intrusive_ptr<CWfmAgentSelfSchedule> wish(new CWfmAgentSelfSchedule());
    wish->SetWorkingPreference(KWFM_WORKING_WORKING);
    days.m_map[T(2026, 3, 2).GetTime()] = wish;
    CWfmDailyAgentSelfSchedule shared(days);
    shared.m_map.begin()->second->SetShiftType(4);
    EXPECT_EQ(wish->GetShiftType(), 4);
    CWfmDailyAgentSelfSchedule copied;
    copied = days;
    copied.m_map.begin()->second->SetShiftType(5);
    EXPECT_EQ(wish->GetShiftType(), 4);
    EXPECT_TRUE(copied != days);
    copied.m_map.begin()->second->SetShiftType(4);
    EXPECT_TRUE(copied == days);

    days.m_map[T(2026, 3, 3).GetTime()] = nullptr;
    CWfmDailyAgentSelfSchedule withoutEmpty;
    withoutEmpty = days;
    EXPECT_EQ(withoutEmpty.m_map.size(), 1u);
    EXPECT_TRUE(withoutEmpty != days);
}

TEST(WfmSelfScheduleTest, FormsEmptyElementsAndRepeatedKeys)
{
    CWfmAgentSelfSchedule wish;
    wish.SetWorkingPreference(KWFM_WORKING_NOT_WORKING);
    const Bytes wishBytes = B().u8(0).i32(1).i32(-1).time(GetINVALID_TIME()).time(GetINVALID_TIME());
    ExpectGolden(wish, wishBytes, [] { return CWfmAgentSelfSchedule(); });

    CWfmSelfScheduleData data;
    intrusive_ptr<CWfmDailyAgentSelfSchedule> days(new CWfmDailyAgentSelfSchedule());
    days->m_map[T(2026, 3, 2).GetTime()] = nullptr;
    data.m_map[7] = days;
    const Bytes written = Store([&](CArchive& ar) { data.SerializeQor(ar); });
    const Bytes defaultWish = B().u8(0).i32(0).i32(-1).time(GetINVALID_TIME()).time(GetINVALID_TIME());
    EXPECT_EQ(written, B().u8(0).i32(1).i32(7).u8(0).i32(1).time(T(2026, 3, 2)).bytes(defaultWish).get());
    CWfmSelfScheduleData back;
    CQorError err;
    Load(written, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_TRUE(back.m_map[7]->m_map.begin()->second);

    const Bytes emptyDays = B().u8(0).i32(0);
    const Bytes oneDay = B().u8(0).i32(1).time(T(2026, 3, 2)).bytes(wishBytes);
    Load(B().u8(0).i32(2).i32(7).bytes(emptyDays).i32(7).bytes(oneDay).get(), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_EQ(back.m_map.size(), 1u);
    EXPECT_EQ(back.m_map[7]->m_map.size(), 1u);
    ExpectTruncationsFail(written, [] { return CWfmSelfScheduleData(); });
}

}  // namespace
