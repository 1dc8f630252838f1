// The runtime parameter registry: the built-in set, look-up fallbacks,
// external parameters and their message form.
#include <gtest/gtest.h>

#include <vector>

#include "wfmmodel/settings/wfmrtparamdesc.h"
#include "wfmmodel/settings/wfmrtparamvalues.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmRTParamDescTest, BuiltInSetAndFallbacks)
{
    CWfmRuntimeParametersDesc desc;
    const std::vector<int> order = {1000, 1001, 1002, 0,   1,    2,    3,   4,   5,    6,   7,   1009,
                                    1010, 1011, 8,    500, 1005, 1004, 501, 1003, 502, 503, 504, 505,
                                    506,  507,  508,  509, 600,  601,  1008, 1007, 602, 1006, 603, 604,
                                    605,  606,  607,  608, 609,  610,  611, 612,  700, 701, 900, 901};
    const auto& types = desc.GetRuntimeParamIDs();
    EXPECT_EQ(std::vector<int>(types.GetData(), types.GetData() + types.GetSize()), order);
    EXPECT_EQ(desc.GetParamClass(9999), -1);
    EXPECT_EQ(desc.GetParamFlags(9999), 0u);
    EXPECT_EQ(desc.GetParamRequestID(9999), -1);
    EXPECT_EQ(desc.GetParamType(9999), QOR_TYPE_NULL);
    EXPECT_EQ(desc.ParamHasInterval(2, 1), 1);
    EXPECT_EQ(desc.ParamHasInterval(0, 1), 0);
    EXPECT_EQ(desc.IsServiceParam(1, 500), 1);
    EXPECT_EQ(desc.IsServiceParam(0, 500), 0);
    EXPECT_EQ(desc.IsStaffingParam(900), 1);
    EXPECT_EQ(desc.GetParamDispType(1003), QOR_TYPE_INT);
    EXPECT_EQ(desc.GetDependableSRCParamType(), -1);
    EXPECT_TRUE(desc.ParamHasTrend(2));
    const auto& hr = desc.GetHRSettingsRuntimeParamIDs();
    ASSERT_EQ(hr.GetSize(), 4);
    EXPECT_TRUE(hr[0] == CWfmRuntimeParameterID(0, -1));
    EXPECT_TRUE(hr[2] == CWfmRuntimeParameterID(2, 1));
    CString text = L"kept";
    EXPECT_EQ(desc.GetRuntimeParamName(501, text), 0);
    EXPECT_EQ(text, L"kept");
}

TEST(WfmRTParamDescTest, ExternalParametersAndTheirForm)
{
    CWfmRuntimeParametersDesc desc;
    CQorWfmExtRTParamDescArray external;
    external.Add(CQorWfmExtRTParamDescription(7, 0, L"Seven", L"d7", QOR_TYPE_INT, 1));
    external.Add(CQorWfmExtRTParamDescription(9, 2, L"Nine", L"d9", QOR_TYPE_PERCENT, 3));
    desc.SetExtRuntimeParamDesc(external);
    EXPECT_EQ(desc.GetRuntimeParamIDs().GetSize(), 50);
    EXPECT_EQ(desc.GetExternalParam(9), 100001);
    CString text;
    EXPECT_EQ(desc.GetRuntimeParamName(100001, text), 1);
    EXPECT_EQ(text, L"Nine");

    const Bytes written = Store([&](CArchive& ar) { desc.SerializeExternal(ar); });
    CWfmRuntimeParametersDesc receiver;
    CQorError err;
    Load(written, [&](CArchive& ar) { err = receiver.SerializeExternal(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(receiver.GetExternalParam(7), 100000);
    EXPECT_EQ(receiver.GetParamClass(100001), 2);

    external.RemoveAt(1);
    desc.SetExtRuntimeParamDesc(external);
    EXPECT_EQ(desc.GetRuntimeParamIDs().GetSize(), 49);
    EXPECT_EQ(desc.GetExternalParam(9), -1);

    // Nothing external: nothing written; an empty body does not read.
    CWfmRuntimeParametersDesc plain;
    EXPECT_TRUE(Store([&](CArchive& ar) { plain.SerializeExternal(ar); }).empty());
    Load(Bytes(), [&](CArchive& ar) { err = plain.SerializeExternal(ar); });
    EXPECT_TRUE(err.IsFailed());

    // A descriptor of version 0 reads with request id -1; a built-in type in
    // a message does not replace its descriptor.
    const Bytes v0 = B().u8(0).u32(5).i32(0).str(u"X").str(u"").u32(1).u32(QOR_TYPE_INT).u32(QOR_TYPE_INT).i32(1).i32(-1);
    Load(B().u8(0).i32(2).i32(100004).bytes(v0).i32(507).bytes(v0).get(), [&](CArchive& ar) { err = plain.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(plain.GetParamRequestID(100004), -1);
    EXPECT_EQ(plain.GetParamClass(507), 2);
    EXPECT_EQ(plain.GetParamRequestID(507), 501);
    // A descriptor that fails stops the read; the external ones held stay.
    Load(B().u8(0).i32(2).i32(100005).bytes(v0).i32(100006).u8(2).get(),
         [&](CArchive& ar) { err = plain.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    text.Empty();
    plain.GetRuntimeParamName(100004, text);
    EXPECT_EQ(text, L"X");
    text.Empty();
    plain.GetRuntimeParamName(100005, text);
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace

namespace {

// A value set answers the shared default for a kind it does not hold; a copy
// of a value keeps the value object alive; an unknown registry form is named.
TEST(WfmRTParamDescTest, DefaultValuesSharingAndUnknownForms)
{
    CWfmRuntimeParamValueSet set;
    const CWfmRuntimeParamValue& none = set.GetValue(3);
    EXPECT_EQ(&none, &CWfmRuntimeParamValue::m__defValue);
    EXPECT_FALSE(none.m_value);
    EXPECT_EQ(none.m_trend, -1);
    EXPECT_EQ(none.m_type, -1);

    boost::intrusive_ptr<CQorValue> value(new CQorValue());
    CWfmRuntimeParamValue copy;
    {
        CWfmRuntimeParamValue source(7, value, 1);
        copy = source;
    }
    value.reset();
    ASSERT_TRUE(copy.m_value);
    EXPECT_EQ(copy.m_value->GetRefCount(), 1);

    CWfmRuntimeParametersDesc desc;
    CQorError err;
    Load(B().u8(1), [&](CArchive& ar) { err = desc.SerializeQor(ar); });
    EXPECT_NE(CStringA(err.GetDisplayName()).Find("Unknown serialize version 1"), -1);
}

}  // namespace
