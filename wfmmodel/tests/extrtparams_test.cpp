// External real-time parameters: the settings record's comparison and bytes,
// descriptions, and values shared between copies.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmextrtparams.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmExtRTParamsTest, SettingsDescriptionsAndValues)
{
    CWorkforceExtRuntimeParams a, b;
    a.m_interval = b.m_interval = 5;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.m_interval = 6;
    EXPECT_EQ(a != b, 1);
    a.m_interval = 300;
    ExpectGolden(a, B().u8(0).u8(0x2C).u8(0x01).u8(0).u8(0), [] { return CWorkforceExtRuntimeParams(); });

    const CQorWfmExtRTParamDescription d(7, 2, L"Queue", L"Calls waiting", CQorValueType(QOR_TYPEID_SIMPLE | 3u), 1);
    EXPECT_TRUE(d.m_displayType == d.m_valueType);
    EXPECT_TRUE(CQorWfmExtRTParamDescription().m_valueType == CQorValueType(KWFM_VALUE_TYPE_DOUBLE));

    const CQorWfmExtRTParamValue plain(7, 3, 2.5);
    EXPECT_TRUE(plain.m_value->GetFullType() == CQorValueType(KWFM_VALUE_TYPE_DOUBLE));
    EXPECT_EQ(plain.m_value->GetDoubleValue(), 2.5);

    CQorWfmExtRTParamValueArray one(4);
    one.Add(CQorWfmExtRTParamValue(7, 3, 10));
    CQorWfmExtRTParamValueArray two(one);
    EXPECT_EQ(two.m_tag, 4);
    EXPECT_EQ(two[0].m_value.get(), one[0].m_value.get());  // shared
    two[0] = CQorWfmExtRTParamValue(8, 3, true);
    EXPECT_EQ(one[0].m_id, 7u);
    CQorWfmExtRTParamValue moved(std::move(one[0]));
    EXPECT_FALSE(one[0].m_value);
    EXPECT_TRUE(moved.m_value);
}

}  // namespace
