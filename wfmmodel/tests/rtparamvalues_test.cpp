// The runtime parameter store: trends and the changed flag, removals by
// entity, variant and resource, external values, the archive form; named
// entities.
#include <gtest/gtest.h>

#include "corevalues/values/qorvaluesimple.h"
#include "wfmmodel/settings/wfmrtparamdesc.h"
#include "wfmmodel/settings/wfmrtparamvalues.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

intrusive_ptr<CQorValue> Int(int v)
{
    return new CQorValueSimple(v);
}

TEST(WfmRTParamValuesTest, TrendsAndTheChangedFlag)
{
    CWfmRuntimeParameters store;
    EXPECT_EQ(store.ResetUnchanged(), 1);
    EXPECT_EQ(store.ResetUnchanged(), 0);
    const int trended = 2;  // agent adherence keeps a trend
    store.SetParamQorValue(trended, 5, Int(10), -1, -1);
    EXPECT_EQ(store.GetParamValue(trended, 5, -1, -1).m_trend, KWFM_TREND_NONE);
    EXPECT_EQ(store.ResetUnchanged(), 1);
    store.SetParamQorValue(trended, 5, Int(10), -1, -1);
    EXPECT_EQ(store.GetParamValue(trended, 5, -1, -1).m_trend, KWFM_TREND_UNCHANGED);
    EXPECT_EQ(store.ResetUnchanged(), 1);
    store.SetParamQorValue(trended, 5, Int(10), -1, -1);
    EXPECT_EQ(store.ResetUnchanged(), 0);
    store.SetParamQorValue(trended, 5, Int(12), -1, -1);
    EXPECT_EQ(store.GetParamValue(trended, 5, -1, -1).m_trend, KWFM_TREND_UP);
    store.SetParamQorValue(trended, 5, Int(10), -1, -1);
    EXPECT_EQ(store.GetParamValue(trended, 5, -1, -1).m_trend, KWFM_TREND_CHANGED);
    store.SetParamQorValue(1000, 5, Int(1), -1, -1);
    store.SetParamQorValue(1000, 5, Int(2), -1, -1);
    EXPECT_EQ(store.GetParamValue(1000, 5, -1, -1).m_trend, KWFM_TREND_NONE);

    EXPECT_EQ(store.GetParamValueInt(trended, 6, -1, -1), -1);
    EXPECT_DOUBLE_EQ(store.GetParamValueDouble(trended, 6, -1, -1), -1.0);
    EXPECT_EQ(store.GetParamValueInt(trended, 5, -1, -1), 10);
}

TEST(WfmRTParamValuesTest, RemovalsAndExternalValues)
{
    CWfmRuntimeParameters store;
    store.SetParamQorValue(500, 7, Int(1), -1, -1);
    store.SetParamQorValue(500, 7, Int(2), 3, 0);
    store.SetParamQorValue(2, 7, Int(3), -1, -1);
    store.SetParamQorValue(500, 7, nullptr, -1, -1);
    EXPECT_FALSE(store.GetParamValue(500, 7, 3, 0).m_value);

    store.SetParamQorValue(500, 7, Int(1), -1, -1);
    store.SetParamQorValue(500, 7, Int(2), 3, -1);
    store.RemoveValueType(500, 7, -1);
    EXPECT_FALSE(store.GetParamValue(500, 7, 3, -1).m_value);

    store.SetParamQorValue(500, 7, Int(1), -1, -1);
    store.RemoveServiceParams(1, 7);
    EXPECT_FALSE(store.GetParamValue(500, 7, -1, -1).m_value);
    EXPECT_TRUE(store.GetParamValue(2, 7, -1, -1).m_value);

    CQorWfmExtRTParamDescArray external;
    external.Add(CQorWfmExtRTParamDescription(44, 0, L"Ext", L"", QOR_TYPE_INT, 0));
    WfmGetRuntimeParametersDesc().SetExtRuntimeParamDesc(external);
    CQorWfmExtRTParamValueArray values;
    values.Add(CQorWfmExtRTParamValue(44, 9, Int(5)));
    values.Add(CQorWfmExtRTParamValue(45, 9, Int(6)));  // no mapped type: skipped
    store.ReplaceParamValues(100000, values);
    EXPECT_EQ(store.GetParamValueInt(100000, 9, -1, -1), 5);
    store.RemoveAgentExternalParams(9);
    EXPECT_FALSE(store.GetParamValue(100000, 9, -1, -1).m_value);
    WfmGetRuntimeParametersDesc().RemoveExternalParams();
}

TEST(WfmRTParamValuesTest, ArchiveFormAndNamedEntities)
{
    CWfmRuntimeParameters store;
    store.SetParamQorValue(500, 7, Int(42), -1, 0);
    const Bytes written = Store([&](CArchive& ar) { store.SerializeQor(ar); });
    CWfmRuntimeParameters back;
    CQorError err;
    Load(written, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(back.GetParamValueInt(500, 7, -1, 0), 42);
    // version, 1 type, type, 1 entity, entity, 1 second, second, 1 value,
    // variant, type, trend, present, then the value.
    const Bytes head = B().u8(0).i32(1).i32(500).i32(1).i32(7).i32(1).i32(-1).i32(1).i32(0).i32(500).i32(-1).i32(1);
    ASSERT_GT(written.size(), head.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    ExpectTruncationsFail(written, [] { return CWfmRuntimeParameters(); });
    // A form cut short leaves the values held before.
    back.SetParamQorValue(501, 8, Int(5), -1, 0);
    Load(Bytes(written.begin(), written.end() - 1), [&](CArchive& ar) { err = back.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(back.GetParamValueInt(501, 8, -1, 0), 5);

    CWfmRuntimeParamDataArray entities;
    entities.GetEntity(1, L"Alpha");
    entities.GetEntity(3, L"Charlie");
    entities.GetEntity(5, L"Bravo");
    ASSERT_EQ(entities.GetEntities().GetSize(), 3);
    EXPECT_EQ(entities.GetEntities()[1]->GetName(), L"Bravo");
    entities.GetEntity(9, L"alpha");
    EXPECT_EQ(entities.GetEntities()[1]->GetName(), L"alpha");
    EXPECT_EQ(entities.GetEntity(9)->GetName(), L"alpha");
    EXPECT_FALSE(entities.GetEntity(99));
}

}  // namespace
