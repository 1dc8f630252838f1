// Real-time notice records: validity of a schedule notice, the activity
// notice's construction time, status activity, change-list copies and the
// deep-copying map.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmrtnotify.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmRTNotifyTest, RecordsAndDeepCopies)
{
    PinnedZone zone("Europe/Berlin");
    tag_WfmRTNotifyAgSchedule s;
    EXPECT_FALSE(s.IsScheduleValid());
    EXPECT_EQ(s.m_name, CString(L"<Unknown>"));
    s.m_shiftType = 3;
    s.m_start = T(2026, 3, 30, 8);
    s.m_end = T(2026, 3, 30, 16);
    EXPECT_TRUE(s.IsScheduleValid());
    s.m_start = T(1999, 1, 1, 12);
    EXPECT_FALSE(s.IsScheduleValid());
    s.m_activities.Add(4);
    tag_WfmRTNotifyAgSchedule copy(s);
    EXPECT_EQ(copy.m_activities.GetSize(), 1);
    copy = copy;
    EXPECT_EQ(copy.m_activities.GetSize(), 1);

    const CQorTime before = CQorTime::GetCurrentTime();
    tag_WfmRTNotifyAgActivity a;
    EXPECT_GE(a.m_time, before);
    EXPECT_EQ(a.m_activity1, -2);

    EXPECT_FALSE(tag_WfmRTAgentStatus().IsActive());
    EXPECT_FALSE(tag_WfmRTAgentStatus(5, -1, -1, T(2026, 3, 30)).IsActive());
    EXPECT_TRUE(tag_WfmRTAgentStatus(5, -1, 0, T(2026, 3, 30)).IsActive());
    EXPECT_TRUE(tag_WfmRTAgentStatus(5, 3, -1, T(2026, 3, 30)).IsActive());

    tag_WfmRTNotifyScheduleChange three(7), five;
    for (int i = 0; i < 3; ++i)
        three.Add(tag_WfmRTScheduleChangeData(i));
    for (int i = 0; i < 5; ++i)
        five.Add(tag_WfmRTScheduleChangeData(100 + i));
    five = three;
    ASSERT_EQ(five.GetSize(), 3);
    EXPECT_EQ(five[2].m_type, 2);
    EXPECT_EQ(five.m_agent, 7);

    CMapRTNotifyScheduleChange source;
    boost::intrusive_ptr<CWfmRTNotifyScheduleChange> n(new CWfmRTNotifyScheduleChange);
    n->Add(tag_WfmRTScheduleChangeData(180));
    n->m_acks.Add(CWfmRTNotifyScheduleChangeAck{1, 2, 3, 4});
    source[1] = n;
    source[2] = nullptr;
    CMapRTNotifyScheduleChangeEx deep(source);
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_NE(deep[1].get(), n.get());
    n->GetAt(0).m_dataId = 99;
    n->m_acks[0].m_value1 = 9;
    EXPECT_EQ(deep[1]->GetAt(0).m_dataId, -1);
    EXPECT_EQ(deep[1]->m_acks[0].m_value1, 1);
}

}  // namespace
