// Agents' schedule preferences and the per-agent settings with a default.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmpreferences.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmPreferencesTest, AgentPreferences)
{
    CWfmAgentSchedPreferences p;
    p.AddShiftTypePref(-1, KWFM_PREFERENCE_LIKE);
    EXPECT_TRUE(p.GetShiftTypePref().empty());
    p.AddShiftTypePref(7, KWFM_PREFERENCE_LIKE);
    p.AddShiftTypePref(7, KWFM_PREFERENCE_DISLIKE);
    EXPECT_EQ(p.GetShiftTypePreference(7), KWFM_PREFERENCE_DISLIKE);
    EXPECT_EQ(p.GetShiftTypePreference(8), KWFM_PREFERENCE_NONE);

    p.AddActivityPref(CWfmActivityPreference(5, 600, 720, 100));
    p.AddActivityPref(CWfmActivityPreference(3, 0, 1439, 101));
    p.AddActivityPref(CWfmActivityPreference(5, 480, 540, 101));
    p.AddActivityPref(CWfmActivityPreference(5, 600, 720, 100));
    ASSERT_EQ(p.GetActivityPref().GetCount(), 3);
    EXPECT_EQ(p.GetActivityPref()[0].m_activity, 3);
    EXPECT_EQ(p.GetActivityPref()[1].m_from, 480);
    EXPECT_EQ(p.GetActivityPreference(5, 610, 700), 100);
    EXPECT_EQ(p.GetActivityPreference(5, 590, 700), -1);

    PinnedZone zone("Europe/Berlin");
    TestContainer data;
    CWfmDayInterval mornings(KWFM_DAY_WEEKDAY, -1);
    mornings.m_start = 360;
    mornings.m_end = 720;
    p.AddDayIntervalPref(CWfmDayIntervalPreference(mornings, KWFM_PREFERENCE_LIKE));
    p.AddDayIntervalPref(CWfmDayIntervalPreference(CWfmDayInterval(KWFM_DAY_EMPTY, -1), KWFM_PREFERENCE_LIKE));
    EXPECT_EQ(p.GetDayIntervalPref().GetCount(), 1);
    EXPECT_EQ(p.GetTimeIntervalPreference(data, CWfmTimeInterval(T(2026, 3, 29, 8), T(2026, 3, 29, 11))), 100);
    CWfmTimeInterval range, overlap;
    EXPECT_EQ(p.GetTimeIntervalPreferenceInterval(data, CWfmTimeInterval(T(2026, 3, 30, 8), T(2026, 3, 30, 8, 0, 30)),
                                                  range, overlap),
              -1);
    EXPECT_EQ(p.GetTimeIntervalPreferenceInterval(data, CWfmTimeInterval(T(2026, 3, 30, 11), T(2026, 3, 30, 14)),
                                                  range, overlap),
              100);
    EXPECT_EQ(range, CWfmTimeInterval(T(2026, 3, 30, 6), T(2026, 3, 30, 12)));

    CWfmAgentSchedPreferences q;
    q.AddActivityPref(CWfmActivityPreference(5, 480, 540, 101));
    q.AddActivityPref(CWfmActivityPreference(3, 0, 1439, 101));
    q.AddActivityPref(CWfmActivityPreference(5, 600, 720, 100));
    q.AddShiftTypePref(7, KWFM_PREFERENCE_DISLIKE);
    q.AddDayIntervalPref(CWfmDayIntervalPreference(mornings, KWFM_PREFERENCE_LIKE));
    EXPECT_TRUE(p == q);
    const Bytes bytes = Store([&](CArchive& ar) { p.SerializeQor(ar); });
    CWfmAgentSchedPreferences back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back == p);
}

TEST(WfmPreferencesTest, SettingsWithTheDefaultEntry)
{
    CWfmPreferenceSettings s(1);
    auto defaults = s.GetSchedPreferences(-1);
    EXPECT_EQ(s.GetActiveSchedPreferences(42), defaults);
    intrusive_ptr<CWfmAgentSchedPreferences> own(new CWfmAgentSchedPreferences);
    s.SetSchedPreferences(42, own);
    EXPECT_EQ(s.GetActiveSchedPreferences(42), own);
    s.SetSchedPreferences(42, nullptr);
    EXPECT_EQ(s.GetActiveSchedPreferences(42), defaults);
    EXPECT_FALSE(s.RemoveSchedPreferences(-1));
    s.RemoveAllSchedPreferences();
    EXPECT_EQ(s.GetAllSchedPreferences().size(), 1u);

    CWfmPreferenceSettings empty(0);
    empty.GetSchedPreferences(-1);
    EXPECT_EQ(empty.GetAllSchedPreferences().size(), 1u);

    CWfmPreferenceSettings withNull(0);
    withNull.SetSchedPreferences(9, nullptr);
    const Bytes bytes = Store([&](CArchive& ar) { withNull.SerializeQor(ar); });
    EXPECT_EQ(bytes, Bytes(B().u8(0).i32(1).i32(9).u8(0).i32(0).i32(0).i32(0).i32(0)));
    CWfmPreferenceSettings back(0);
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back.GetSchedPreferences(9));
}

}  // namespace
