// Real-time parameter descriptors: their settings composite, the container's
// save and load, and what a damaged setting turns into.
#include <gtest/gtest.h>

#include <vector>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "uilists/reportlist/listdescs.h"
#include "uilists/reportlist/rtparamdesc.h"

namespace {

struct CRecorder : CRTParameterDescValidate {
    void ValidateParamDesc(const CString& name, const CRTParameterDescPtr&) override { names.push_back(name); }
    std::vector<CString> names;
};

TEST(ParameterDescTest, SettingsRoundTripThroughTheContainer)
{
    CRTParameterDescPtr calls(new CRTParameterDesc(new CQorValueSimple(0)));
    calls->m_strDisplayName = L"Calls waiting";
    calls->m_nAverageMode = RTMON_AVERAGE_NOT_ZERO;
    calls->m_dwSupportedAutoLines = 0x5;
    calls->m_crChartColor = 0x123456;
    calls->SetParameterType(CQorValueType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_DOUBLE));
    CRTParameterDescContainer source;
    source.SetElementAt(L"Calls", calls);
    source.SetElementAt(L"NoDefault", new CRTParameterDesc());

    CQorPropertyBagPtr bag(new CQorPropertyBag(0, L"Parameters"));
    source.SaveSettings(bag.get());
    ASSERT_EQ(bag->GetNrProperties(), 1) << "a descriptor without default value has no settings";

    CRTParameterDescContainer loaded;
    CRecorder recorder;
    loaded.LoadSettings(bag.get(), &recorder);
    ASSERT_EQ(recorder.names, std::vector<CString>{L"Calls"});
    CRTParameterDescPtr back = loaded.GetElementAt(L"Calls");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_strDisplayName, L"Calls waiting");
    EXPECT_EQ(back->m_nAverageMode, RTMON_AVERAGE_NOT_ZERO);
    EXPECT_EQ(back->m_dwSupportedAutoLines, 0x5u);
    EXPECT_EQ(back->m_crChartColor, 0x123456u);
    EXPECT_EQ(back->GetParameterType(1), CQorValueType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_DOUBLE));

    // A descriptor built from the catalogue is a copy.
    CListParamDesc param(L"Calls", back);
    back->m_strDisplayName = L"changed";
    EXPECT_EQ(param.m_paramDesc.m_strDisplayName, L"Calls waiting");
    EXPECT_FALSE(param.MustDisplayLine(REPORTLIST_LINE_MAXIMUM));
    EXPECT_TRUE(param.MustDisplayLine(REPORTLIST_LINE_TOTAL));
    EXPECT_TRUE(param.MustDisplayLine(REPORTLIST_LINE_DATA));
}

TEST(ParameterDescTest, DamagedSettingsAreClampedAndMissingFlagsOff)
{
    CRTParameterDesc desc(new CQorValueSimple(3));
    boost::intrusive_ptr<CQorValue> settings = desc.GetSettings();
    auto* composite = dynamic_cast<CQorValueComposite*>(settings.get());
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->GetNrValues(), 10);
    dynamic_cast<CQorValueOptionArray*>(composite->GetValue(6).get())->GetSelectedOption() = 7;
    composite->SetValue(4, new CQorValueSimple(false));
    composite->SetValue(5, nullptr);
    desc.SetSettings(composite);
    EXPECT_EQ(desc.m_nAverageMode, 2);
    EXPECT_EQ(desc.m_dwSupportedAutoLines & 0xC, 0u);
    EXPECT_EQ(desc.m_dwSupportedAutoLines & 0x3, 0x3u);
    dynamic_cast<CQorValueOptionArray*>(composite->GetValue(6).get())->GetSelectedOption() = -4;
    desc.SetSettings(composite);
    EXPECT_EQ(desc.m_nAverageMode, 0);
    const CQorValueSimple plain(1);
    desc.SetSettings(&plain);  // not a composite: ignored
    EXPECT_EQ(desc.m_nAverageMode, 0);
    EXPECT_FALSE(CRTParameterDesc().GetSettings());
}

}  // namespace
