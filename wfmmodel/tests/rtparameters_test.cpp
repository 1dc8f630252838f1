// The real-time parameter settings: ranges, numbered parameters, and every
// archive version (3 restarts from 0's body).
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmrtparameters.h"
#include "wfmmodel/settings/wfmworkingprogram.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

Bytes DefaultProgram()
{
    CWfmRTWorkingProgram program;
    return Store([&](CArchive& ar) { program.SerializeQor(ar); });
}

Bytes DefaultAgentRuntime()
{
    CWfmAgentRuntimeParameters p;
    return Store([&](CArchive& ar) { p.SerializeQor(ar); });
}

// Version 0's body with the defaults.
B Version0Body()
{
    return B().i32(30).i32(1).i32(1).i32(0).i32(0).i32(60).i32(3).bytes(DefaultProgram());
}

TEST(WfmRTParametersTest, RangesAndNumberedParameters)
{
    CWfmRTParameters p;
    p.SetAlarmTriggerInterval(5);
    EXPECT_EQ(p.GetAlarmTriggerInterval(), 10);
    p.SetHistoricalFutureIntervalUpdate(100000);
    EXPECT_EQ(p.GetHistoricalFutureIntervalUpdate(), 86400);
    p.SetRTParamsUpdateInterval(0);
    EXPECT_EQ(p.GetRTParamsUpdateInterval(), 1);
    p.SetNBDaysEventsNotify(200);
    EXPECT_EQ(p.GetNBDaysEventsNotify(), 90);
    p.SetAutoPublishSchedulePeriodType(7);
    EXPECT_EQ(p.GetAutoPublishSchedulePeriodType(), 7);

    p.SetParamValue(4, CWfmParamValue{118, 500.0});
    EXPECT_EQ(p.GetRTParamsUpdateInterval(), 1);
    p.SetParamValue(4, CWfmParamValue{103, 59.9});
    EXPECT_EQ(p.GetCallWaitThreshold(), 59);
    p.SetParamValue(4, CWfmParamValue{100, 1e300});
    EXPECT_EQ(p.GetNBDaysSchedChange(), 90);
    p.SetParamValue(1, CWfmParamValue{106, 600.0});
    EXPECT_EQ(p.GetAlarmTriggerInterval(), 10);
    CWfmParamValueArray values;
    p.GetParamValues(4, values);
    ASSERT_EQ(values.GetSize(), 16);
    const int ids[] = {100, 101, 103, 104, 105, 106, 107, 110, 112, 113, 114, 115, 116, 117, 118, 119};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(values[i].m_id, ids[i]);
    p.GetParamValues(3, values);
    EXPECT_EQ(values.GetSize(), 0);

    CWfmRTParameters copy(p);
    EXPECT_TRUE(copy == p);
    copy.SetAutoBackupOnPublish(1);
    EXPECT_TRUE(copy != p);
}

TEST(WfmRTParametersTest, EveryVersionFromHandMadeBytes)
{
    CWfmRTParameters p;
    const Bytes current = B()
                              .u8(10)
                              .bytes(Version0Body())
                              .i32(0)         // working agents (version 3)
                              .i32(30)        // 4
                              .bytes(DefaultAgentRuntime())
                              .i32(0).i32(2).i32(1)  // 6
                              .i32(30).i32(3600)     // 7
                              .i32(1)                // 8
                              .i32(10)               // 9
                              .i32(0);               // 10
    ExpectGolden(p, current, [] { return CWfmRTParameters(); });
    ExpectTruncationsFail(current, [] { return CWfmRTParameters(); });

    struct Row {
        const char* name;
        Bytes bytes;
    } rows[] = {
        {"v0", B().u8(0).bytes(Version0Body())},
        {"v1 carries 300 and 60", B().u8(1).bytes(Version0Body()).i32(300).i32(60)},
        {"v2", B().u8(2).bytes(Version0Body()).i32(300).i32(60).i32(0)},
        {"v3 without the two integers", B().u8(3).bytes(Version0Body()).i32(0)},
        {"v4 event days as read", B().u8(4).bytes(Version0Body()).i32(0).i32(200)},
    };
    for (const Row& r : rows) {
        CWfmRTParameters read;
        CQorError err;
        std::size_t consumed = 0;
        Load(r.bytes, [&](CArchive& ar) { err = read.SerializeQor(ar); }, &consumed);
        EXPECT_FALSE(err.IsFailed()) << r.name;
        EXPECT_EQ(consumed, r.bytes.size()) << r.name;
    }
    CWfmRTParameters v4;
    Load(rows[4].bytes, [&](CArchive& ar) { v4.SerializeQor(ar); });
    EXPECT_EQ(v4.GetNBDaysEventsNotify(), 200);

    // Ranged fields pass through their range on reading.
    CWfmRTParameters clamped;
    Load(B().u8(0).i32(500).i32(1).i32(99).i32(0).i32(0).i32(1).i32(3).bytes(DefaultProgram()).get(),
         [&](CArchive& ar) { clamped.SerializeQor(ar); });
    EXPECT_EQ(clamped.GetNBDaysSchedChange(), 90);
    EXPECT_EQ(clamped.GetCallWaitThreshold(), 60);
    EXPECT_EQ(clamped.GetAlarmTriggerInterval(), 10);

    CWfmRTParameters bad;
    CQorError err;
    Load(B().u8(11).get(), [&](CArchive& ar) { err = bad.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 11");
}

TEST(WfmRTParametersTest, ContainerHandsOutTheDeviationParameters)
{
    TestContainer data;
    EXPECT_FALSE(data.GetScheduleDeviationParams(100));
    boost::intrusive_ptr<CWfmRTParameters> rt(new CWfmRTParameters());
    data.SetRTParameters(rt);
    auto deviation = data.GetScheduleDeviationParams(100);
    ASSERT_TRUE(deviation);
    EXPECT_EQ(deviation.get(), rt->GetAgentRuntimeParams().GetDeviationParams(100).get());
}

}  // namespace
