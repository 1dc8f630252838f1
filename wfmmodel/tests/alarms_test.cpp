// Real-time alarms: the value band, sorted human-resource lists, validation,
// the container's operations by id and position, archive forms.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmalarms.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmAlarmsTest, ValueBandListsAndValidation)
{
    CWfmAlarmValue value;
    EXPECT_TRUE(value.UseWFMValues());
    value.SetMinValue(CWfmAlarmParamValue(0.0));
    EXPECT_FALSE(value.UseWFMValues());

    CWfmRTAlarm alarm(3);
    double low = 1, high = 2;
    EXPECT_EQ(alarm.GetValuesInterval(low, high), 0);
    EXPECT_EQ(low, 1);
    alarm.GetAlarmValue()->SetMinValue(CWfmAlarmParamValue(80));
    alarm.GetAlarmValue()->SetMaxValue(CWfmAlarmParamValue(95));
    alarm.GetAlarmValue()->SetThreshold(10, 5);
    EXPECT_EQ(alarm.GetValuesInterval(low, high), 1);
    EXPECT_DOUBLE_EQ(low, 72);
    EXPECT_DOUBLE_EQ(high, 99.75);

    for (auto id : {CWfmHumanResIdentifier(9, 100), CWfmHumanResIdentifier(2, 204), CWfmHumanResIdentifier(1, 100),
                    CWfmHumanResIdentifier(9, 100)})
        alarm.AddHumanRes(id, KWFM_ALARM_TARGETS);
    const auto& targets = alarm.GetHumanResList(KWFM_ALARM_TARGETS);
    ASSERT_EQ(targets.GetCount(), 3);
    EXPECT_EQ(targets[0].m_id, 1);
    EXPECT_EQ(targets[2].m_type, 204);
    alarm.AddHumanRes(CWfmHumanResIdentifier(4, 204), KWFM_ALARM_QUEUES);
    alarm.AddHumanRes(CWfmHumanResIdentifier(5, 100), 7);  // no such list
    alarm.AddHumanRes(CWfmHumanResIdentifier(6, 100), KWFM_ALARM_NOTIFY);

    struct Row {
        int type;
        int queues;
    } rows[] = {{4, 1}, {2, 0}, {500, 0}};
    for (const Row& r : rows) {
        CWfmRTAlarm copy(alarm);
        copy.GetAlarmValue()->SetAlarmType(r.type);
        copy.Validate();
        EXPECT_EQ(copy.GetHumanResList(KWFM_ALARM_QUEUES).GetCount(), r.queues) << r.type;
        EXPECT_EQ(copy.GetHumanResList(KWFM_ALARM_TARGETS).GetCount(), 3) << r.type;
        EXPECT_EQ(copy.GetHumanResList(KWFM_ALARM_NOTIFY).GetCount(), 1) << r.type;
    }
    alarm.SetAlarmValue(nullptr);
    EXPECT_EQ(alarm.GetAlarmType(), -1);
}

TEST(WfmAlarmsTest, ContainerOperationsAndForms)
{
    CWfmAlarmContainer alarms;
    for (int id : {1, 2, 3})
        alarms.AddRTAlarm(new CWfmRTAlarm(id));
    alarms.GetRTAlarm(2)->AddHumanRes(CWfmHumanResIdentifier(1, 100), KWFM_ALARM_NOTIFY);
    EXPECT_EQ(alarms.UpdateRTAlarmParamType(2, 500), 1);
    EXPECT_EQ(alarms.GetRTAlarm(2)->GetHumanResList(KWFM_ALARM_NOTIFY).GetCount(), 0);
    EXPECT_EQ(alarms.UpdateRTAlarmWarningLevel(9, 1), 0);
    EXPECT_EQ(alarms.MoveRTAlarmPositionUp(0), 0);
    EXPECT_EQ(alarms.MoveRTAlarmPositionDown(2), 0);
    EXPECT_EQ(alarms.RemoveRTAlarm(3), 0);
    auto clone = alarms.Clone();
    EXPECT_EQ(alarms.MoveRTAlarmPositionUp(2), 1);
    EXPECT_TRUE(*clone == alarms);
    EXPECT_NE(clone->GetRTAlarm(1).get(), alarms.GetRTAlarm(1).get());
    alarms.SetAlarmIsActive(1, 0);
    EXPECT_TRUE(*clone != alarms);

    CWfmRTAlarm alarm(7);
    alarm.GetAlarmValue()->SetAlarmType(2);
    alarm.GetAlarmValue()->SetMinValue(CWfmAlarmParamValue(80, 3));
    alarm.AddHumanRes(CWfmHumanResIdentifier(5, 100), KWFM_ALARM_TARGETS);
    const Bytes value = B().u8(0).u8(0).f64(80).i32(3).u8(0).f64(-1).i32(0).i32(-1).f64(0).f64(0).i32(2);
    const Bytes golden = B().u8(0).i32(7).i32(1).bytes(value).i32(0).i32(1).u8(0).i32(100).i32(5).i32(0);
    ExpectGolden(alarm, golden, [] { return CWfmRTAlarm(); });
    ExpectTruncationsFail(golden, [] { return CWfmRTAlarm(); });
    CWfmAlarmContainer read;
    CQorError err;
    Load(B().u8(0).i32(1).bytes(golden).get(), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(*read.GetRTAlarm(7) == alarm);
}

}  // namespace
