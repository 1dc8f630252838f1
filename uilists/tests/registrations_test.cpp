// What the library registers when it loads: saved display and alarm sections
// come back as their own classes, message names and the texts others load
// by number exist.
#include <gtest/gtest.h>

#include "baselib/runtime/qormessageids.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "uilists/reportlist/alarms.h"
#include "uilists/reportlist/displaysection.h"

namespace {

TEST(ListsRegistrationsTest, PropertyTypesMessagesAndTexts)
{
    auto display = CQorValueConstructor::GetInstance().ConstructProperty(QOR_PROPERTY_TYPE_LIST_DISPLAY);
    EXPECT_TRUE(dynamic_cast<CReportListDisplaySection*>(display.get()));
    auto rules = CQorValueConstructor::GetInstance().ConstructProperty(QOR_PROPERTY_TYPE_ALARM_RULES);
    auto* section = dynamic_cast<CRTParameterAlarmSection*>(rules.get());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetPropertyID(), -1);
    EXPECT_EQ(CQorMessageIDs::GetInstance().GetMessageDescription(1030013), L"MMID_RTMON_RT_DATA_UPDATE");
    EXPECT_EQ(CQorMessageIDs::GetInstance().GetMessageDescription(1030005), L"1030005");
    EXPECT_EQ(CUtils::LoadStringFromResource(15143, CString()), L"Cylinder");
    EXPECT_EQ(CUtils::LoadStringFromResource(15054, CString()), L"Total");
}

}  // namespace
