// Engine settings and the scheduler's algorithm parameters: every version
// read from hand-made bytes, and the numbered-value list.
#include <gtest/gtest.h>

#include "testsupport/recordingsink.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmenginesettings.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

Bytes CampaignOut() { return B().u8(0).f64(1.0).f64(1.0).f64(1.0).f64(1.25).f64(1.25).f64(1.0); }
Bytes ShiftsConfig() { return B().u8(0).i32(60).i32(720).f64(3).f64(-1).f64(-0.5).f64(-10).f64(-0.5).f64(-1).f64(-1); }

// The version-0 body of the automatic scheduling parameters at their defaults.
B AutoSchedule0()
{
    B b;
    b.i32(1).f64(2.0).f64(5.0).f64(3.0).f64(0.0);
    for (double f : {2.0, 1.0, 3.0, 3.0, 2.0, 1.0, 2.0, 1.0, 3.0, 5.0, 5.0, 2.0, 1.0})
        b.f64(f);
    return b;
}

TEST(WfmAlgoParamsTest, AutoScheduleVersionsAndParameterIds)
{
    CWfmAlgoParamsAutoSchedule p;
    const Bytes golden = B().u8(3).bytes(AutoSchedule0()).i32(1000).f64(3.0).i32(100000).i32(0);
    EXPECT_EQ(golden.size(), 1u + 160u);
    ExpectGolden(p, golden, [] { return CWfmAlgoParamsAutoSchedule(); });

    CWfmAlgoParamsAutoSchedule v0;
    v0.m_maxIterations = 7;  // a field version 0 lacks keeps its value
    B zero = AutoSchedule0();
    Load(B().u8(0).bytes(zero), [&](CArchive& ar) { EXPECT_FALSE(v0.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(v0.m_maxBestSolutions, 1000);
    EXPECT_EQ(v0.m_maxIterations, 7);
    CWfmAlgoParamsAutoSchedule v1;
    Load(B().u8(1).bytes(zero).i32(2500).f64(4.5), [&](CArchive& ar) { EXPECT_FALSE(v1.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(v1.m_maxBestSolutions, 2500);
    EXPECT_EQ(v1.m_dailyStaffRequirements, 4.5);
    EXPECT_EQ(v1.m_maxIterations, 100000);
    CWfmAlgoParamsAutoSchedule v2;
    Load(B().u8(2).bytes(zero).i32(1).f64(1).i32(55), [&](CArchive& ar) { EXPECT_FALSE(v2.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(v2.m_maxIterations, 55);
    EXPECT_EQ(v2.m_runMode, 0);
    CQorError err;
    Load(B().u8(4), [&](CArchive& ar) { err = v2.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());

    for (int id : {1007, 1011, 1021, 1022, 1024, 1025})
        EXPECT_EQ(p.LoadParamValue(CWfmParamValue{id, 1.0}), 0) << id;
    EXPECT_EQ(p.LoadParamValue(CWfmParamValue{1019, 2500.9}), 1);
    CWfmParamValueArray values;
    values.Add(CWfmParamValue{1, 1});
    p.SaveParamValues(values);
    ASSERT_EQ(values.GetSize(), 22);
    EXPECT_EQ(values[2].m_id, 1019);
    EXPECT_EQ(values[2].m_value, 2500.0);
    EXPECT_EQ(CWfmAlgoParamsAutoSchedule::GetRunModeName(3), CString(L"<Unknown>"));

    CWfmAlgoParamsAutoSchedule a, b;
    a.m_agentSkill = 1.23449;
    b.m_agentSkill = 1.23451;
    EXPECT_TRUE(a == b);
    a.m_agentSkill = 1.00004;
    b.m_agentSkill = 1.00006;
    EXPECT_FALSE(a == b);
}

TEST(WfmAlgoParamsTest, ShiftsConfigAndCampaignOutForms)
{
    ExpectGolden(CWfmAlgoParamsShiftsConfig(), ShiftsConfig(), [] { return CWfmAlgoParamsShiftsConfig(); });
    ExpectGolden(CWfmAlgoParamsCampaignOut(), CampaignOut(), [] { return CWfmAlgoParamsCampaignOut(); });
    CWfmAlgoParamsShiftsConfig s;
    EXPECT_EQ(s.LoadParamValue(CWfmParamValue{801, 999.9}), 1);
    EXPECT_EQ(s.m_maxLength, 999);
    EXPECT_EQ(s.LoadParamValue(CWfmParamValue{800, -0.7}), 1);
    EXPECT_EQ(s.m_minLength, 0);
}

// The engine settings' body of each version at the defaults.
Bytes EngineBody(int version)
{
    const CQorTime unset = GetINVALID_TIME();
    B b;
    b.bytes(CampaignOut());
    for (int i = 0; i < 4 + 7 + 2; ++i)
        b.time(unset);
    b.i32(0);
    for (int i = 0; i < 7; ++i)
        b.i32(-1);
    if (version >= 1)
        b.bytes(ShiftsConfig());
    if (version >= 2)
        b.time(unset).time(unset);
    if (version >= 3)
        b.i32(0);
    if (version >= 4)
        b.u8(3).bytes(AutoSchedule0()).i32(1000).f64(3.0).i32(100000).i32(0);
    if (version >= 5)
        b.u8(0).time(unset).time(unset);
    if (version >= 6)
        b.u8(0).time(unset).time(unset);
    return b;
}

TEST(WfmEngineSettingsTest, EveryVersionFromHandMadeBytes)
{
    ExpectGolden(CWfmEngineSettings(), B().u8(6).bytes(EngineBody(6)), [] { return CWfmEngineSettings(); });
    for (int version = 0; version <= 5; ++version) {
        CWfmEngineSettings s;
        CQorError err;
        std::size_t used = 0;
        const Bytes bytes = B().u8(static_cast<std::uint8_t>(version)).bytes(EngineBody(version));
        Load(bytes, [&](CArchive& ar) { err = s.SerializeQor(ar); }, &used);
        EXPECT_FALSE(err.IsFailed()) << version;
        EXPECT_EQ(used, bytes.size()) << version;
        EXPECT_TRUE(s == CWfmEngineSettings()) << version;
    }
    // Reserved fields are dropped on reading.
    Bytes withReserved = B().u8(0).bytes(EngineBody(0));
    withReserved[1 + 49 + 4 * 8] = 0x55;
    CWfmEngineSettings s;
    Load(withReserved, [&](CArchive& ar) { EXPECT_FALSE(s.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(s == CWfmEngineSettings());
    ExpectTruncationsFail(B().u8(6).bytes(EngineBody(6)), [] { return CWfmEngineSettings(); });
}

TEST(WfmEngineSettingsTest, NumberedValues)
{
    CWfmEngineSettings s;
    CWfmParamValueArray values;
    s.GetParamValues(0, values);
    ASSERT_EQ(values.GetSize(), 55);
    EXPECT_EQ(values[0].m_value, static_cast<double>(GetINVALID_TIME().GetTime()));
    EXPECT_EQ(values[8].m_id, 301);
    EXPECT_EQ(values[8].m_value, -1.0);
    CWfmEngineSettings copy;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        copy.SetParamValue(0, values[i]);
    EXPECT_TRUE(copy == s);
    s.SetParamValue(0, CWfmParamValue{100, 1700000000.9});
    CQorTime start, end;
    s.GetStatTimeCallTimes(1, start, end);
    EXPECT_EQ(start.GetTime(), 1700000000);
    s.SetParamValue(0, CWfmParamValue{500, 1.00001});
    copy.SetParamValue(0, CWfmParamValue{500, 1.00004});
    copy.SetParamValue(0, CWfmParamValue{100, 1700000000});
    EXPECT_TRUE(copy == s);
    copy.SetParamValue(0, CWfmParamValue{1025, 5});
    EXPECT_TRUE(copy != s);
    s.GetParamValues(4, values);
    EXPECT_EQ(values.GetSize(), 0);
}

TEST(WfmEngineSettingsTest, ContainerDefaultsWithAWarning)
{
    TestContainer data;
    boost::intrusive_ptr<qortest::RecordingSink> log(new qortest::RecordingSink);
    CQorWorkforceGlobals::m__spWorkforceLog = log;
    data.EnsureDefaults();
    data.EnsureDefaults();
    CQorWorkforceGlobals::m__spWorkforceLog.reset();
    ASSERT_TRUE(data.GetWfmEngineSettings());
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].GetFormattedMessage(), CString(L"m_spWfmSettings NOT LOADED"));
    EXPECT_EQ(log->Lines()[0].GetLogLevel(), 2u);
}

}  // namespace
