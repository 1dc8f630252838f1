// Preference expiry, runtime settings, and the per-resource settings maps
// with the look-up agent -> dated workforce group -> default.
#include <gtest/gtest.h>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/settings/wfmhrsettings.h"
#include "wfmmodel/settings/wfmhrsettingsmaps.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class WfmHRSettingsTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};
};

TEST_F(WfmHRSettingsTest, PreferenceExpiryPeriods)
{
    CWfmHumanResPrefExpireData e;
    e.SetExpireDate(T(2026, 3, 5, 13, 20), TRUE);
    EXPECT_EQ(e.GetExpireDate(TRUE), T(2026, 3, 5, 23, 59, 59));
    e.SetExpireDate(T(2026, 3, 5, 13, 20), FALSE);
    EXPECT_EQ(e.GetExpireDate(FALSE), T(2026, 3, 5));

    CWfmHumanResPrefExpireData weekly;
    weekly.m_repetition = 1;
    weekly.m_repetitionCount = 2;
    weekly.SetExpireDate(T(2026, 6, 1), FALSE);
    EXPECT_EQ(weekly.GetPeriodEnd(T(2026, 6, 3, 12)), T(2026, 6, 7, 23, 59, 59));
    EXPECT_EQ(weekly.GetPeriodEnd(T(2026, 6, 10)), T(2026, 6, 14, 23, 59, 59));
    EXPECT_EQ(weekly.GetPeriodEnd(T(2026, 6, 20)), T(2026, 6, 14, 23, 59, 59));
    EXPECT_FALSE(weekly.GetPeriodEnd(T(2026, 6, 1)).IsValid());

    CWfmHumanResPrefExpireData monthly;
    monthly.m_repetition = 2;
    monthly.m_repetitionCount = 2;
    monthly.SetExpireDate(T(2026, 1, 31), FALSE);
    EXPECT_EQ(monthly.GetPeriodEnd(T(2026, 2, 10)), T(2026, 2, 27, 23, 59, 59));
    EXPECT_EQ(monthly.GetPeriodEnd(T(2026, 3, 10)), T(2026, 3, 27, 23, 59, 59));

    CWfmHumanResPrefExpireData once;
    once.m_active = TRUE;
    once.SetExpireDate(T(2026, 3, 4), TRUE);
    EXPECT_TRUE(once.CanProcessExpireSettings(T(2026, 3, 5, 9)));
    once.m_lastUsed = T(2026, 3, 5, 8);
    EXPECT_FALSE(once.CanProcessExpireSettings(T(2026, 3, 5, 9)));
    once.m_active = FALSE;
    once.m_lastUsed = GetKWFM_INVALID_TIME();
    EXPECT_FALSE(once.CanProcessExpireSettings(T(2026, 3, 5, 9)));

    once.AddHumanRes(CWfmHumanResIdentifier(4, 100));
    ExpectGolden(once, B().u8(0).i32(-1).i32(0).i32(-1).i32(-1).i32(-1).time(GetKWFM_INVALID_TIME())
                           .time(T(2026, 3, 4, 23, 59, 59)).time(GetKWFM_INVALID_TIME()).i32(1).u8(0).i32(100).i32(4),
                 [] { return CWfmHumanResPrefExpireData(); });
}

TEST_F(WfmHRSettingsTest, RuntimeSettingsDefaultsRangesAndForm)
{
    CWfmHumanResRuntimeSettings none(0), full(1);
    EXPECT_EQ(none.GetNotifyNextActivity(), 300);
    EXPECT_EQ(none.GetRuntimeAlarms().GetSize(), 0);
    ASSERT_EQ(full.GetVisibleAgents().GetSize(), 2);
    EXPECT_EQ(full.GetVisibleAgents()[1]->GetAllowedAgents()[0].m_type, 151);
    ASSERT_EQ(full.GetRuntimeAlarms().GetSize(), 2);
    EXPECT_EQ(full.GetRuntimeAlarms()[1]->m_parameter.m_type, 2);
    none.SetNotifyNextActivity(-5);
    EXPECT_EQ(none.GetNotifyNextActivity(), 0);
    none.SetNotifyNextActivity(4000);
    EXPECT_EQ(none.GetNotifyNextActivity(), 3600);
    none.SetNotifyNextActivityRepeat(1801);
    EXPECT_EQ(none.GetNotifyNextActivityRepeat(), 1800);

    CWfmHumanResRuntimeSettings copy(full);
    copy.GetRuntimeAlarms()[0]->m_max = 80.0001;
    EXPECT_TRUE(copy != full);
    EXPECT_EQ(full.GetRuntimeAlarms()[0]->m_max, 80.0);

    CWfmHumanResRuntimeSettings read;
    Load(B().u8(0).i32(7200).i32(60).i32(0).i32(0), [&](CArchive& ar) { EXPECT_FALSE(read.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(read.GetNotifyNextActivity(), 3600);

    CWfmHumanResRuntimeSettings withNull;
    CWfmHumanResRuntimeSettings::Alarms alarms;
    const Bytes bytes = B().u8(0).i32(300).i32(60).i32(1).u8(0).i32(-1).f64(0).f64(0).u8(0).i32(-1).i32(-1).i32(0);
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(withNull.SerializeQor(ar).IsFailed()); });
    EXPECT_EQ(Store([&](CArchive& ar) { withNull.SerializeQor(ar); }), bytes);
}

TEST_F(WfmHRSettingsTest, MapsAndTheApplyingSettingsLookup)
{
    CWfmHumanResIDMap<CWfmHumanResRuntimeSettings> map;
    EXPECT_EQ(Store([&](CArchive& ar) { map.SerializeQor(ar); }), Bytes(B().u8(0).i32(0)));

    TestContainer data;
    intrusive_ptr<CWfmWorkforceGroupsList> groups(new CWfmWorkforceGroupsList);
    groups->Add(new CWfmWorkforceGroup(12));
    groups->AddAgentToGroup(7, 12, T(2026, 3, 16));
    data.SetWorkforceGroups(groups);

    intrusive_ptr<CWfmHumanResRuntimeSettings> own(new CWfmHumanResRuntimeSettings(0)), group(new CWfmHumanResRuntimeSettings(0));
    own->SetNotifyNextActivity(10);
    group->SetNotifyNextActivity(20);
    map.Set(KWFM_HR_WFM_GROUP, 12, group);
    map.Set(KWFM_HR_AGENT, 8, own);

    CWfmHumanResIdentifier found;
    EXPECT_EQ(map.GetActive(CWfmHumanResIdentifier(8, KWFM_HR_AGENT), T(2026, 3, 20), data, &found), own);
    EXPECT_EQ(found, CWfmHumanResIdentifier(8, KWFM_HR_AGENT));
    EXPECT_EQ(map.GetActive(CWfmHumanResIdentifier(7, KWFM_HR_AGENT), T(2026, 3, 20), data, &found), group);
    EXPECT_EQ(found, CWfmHumanResIdentifier(12, KWFM_HR_WFM_GROUP));
    // Before the agent joined the group: the defaults, made on demand.
    auto fallback = map.GetActive(CWfmHumanResIdentifier(7, KWFM_HR_AGENT), T(2026, 3, 15), data, &found);
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(found.IsEmpty());
    EXPECT_EQ(fallback->GetNotifyNextActivity(), 300);
    CWfmHumanResIdentifier untouched(1, 1);
    EXPECT_FALSE(map.GetActive(CWfmHumanResIdentifier(9, KWFM_HR_AGENT), T(2026, 3, 20), data, &untouched, false));
    EXPECT_EQ(untouched, CWfmHumanResIdentifier(1, 1));

    // A null value is written as a default element and read back as one.
    map.Set(KWFM_HR_AGENT, 9, nullptr);
    const Bytes bytes = Store([&](CArchive& ar) { map.SerializeQor(ar); });
    CWfmHumanResIDMap<CWfmHumanResRuntimeSettings> back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    intrusive_ptr<CWfmHumanResRuntimeSettings> nine;
    ASSERT_TRUE(back.Lookup(KWFM_HR_AGENT, 9, nine));
    ASSERT_TRUE(nine);
    CWfmHumanResIDMap<CWfmHumanResRuntimeSettings> copy;
    copy.CopyFrom(back);
    EXPECT_TRUE(copy.Equals(back));
    EXPECT_EQ(copy.ValidateGroupIDs(*groups), 0);
    copy.Set(KWFM_HR_WFM_GROUP, 44, own);
    EXPECT_EQ(copy.ValidateGroupIDs(*groups), 1);
    EXPECT_EQ(copy.ValidateExternalResIDs(), 0);
}

}  // namespace
