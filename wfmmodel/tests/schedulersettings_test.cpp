// Scheduler settings: the settings that apply to an agent on a date (own,
// dated workforce group, default), removal, validation and the archive.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmschedulersettings.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class WfmSchedulerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        intrusive_ptr<CWfmWorkforceGroupsList> groups(new CWfmWorkforceGroupsList);
        groups->Add(new CWfmWorkforceGroup(7));
        groups->AddAgentToGroup(30, 7, T(2026, 3, 16));
        groups->AddAgentToGroup(30, 0, T(2026, 3, 30));
        m_data.SetWorkforceGroups(groups);
        m_data.SetSchedulerSettings(new CWfmSchedulerSettings(1));
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST_F(WfmSchedulerSettingsTest, AgentThenDatedGroupThenDefault)
{
    auto settings = m_data.GetSchedulerSettings();
    intrusive_ptr<CWfmHumanResSchedSettings> own(new CWfmHumanResSchedSettings), group(new CWfmHumanResSchedSettings);
    own->m_priority = 9;
    group->m_priority = 7;
    settings->SetSchedSettings(CWfmHumanResIdentifier(31, KWFM_HR_AGENT), own);
    settings->SetSchedSettings(CWfmHumanResIdentifier(7, KWFM_HR_WFM_GROUP), group);

    CWfmHumanResIdentifier found;
    EXPECT_EQ(settings->GetActiveSchedSettings(CWfmHumanResIdentifier(31, KWFM_HR_AGENT), T(2026, 3, 20), m_data, &found), own);
    EXPECT_EQ(found, CWfmHumanResIdentifier(31, KWFM_HR_AGENT));
    EXPECT_EQ(settings->GetActiveSchedSettings(CWfmHumanResIdentifier(30, KWFM_HR_AGENT), T(2026, 3, 16), m_data, &found), group);
    EXPECT_EQ(found, CWfmHumanResIdentifier(7, KWFM_HR_WFM_GROUP));
    // At the exact end of the membership (the day the agent moved on): the default.
    auto fallback = settings->GetActiveSchedSettings(CWfmHumanResIdentifier(30, KWFM_HR_AGENT), T(2026, 3, 30), m_data, &found);
    EXPECT_EQ(fallback->m_priority, 5);
    EXPECT_TRUE(found.IsEmpty());
    // A team never takes its agents' settings.
    EXPECT_EQ(settings->GetActiveSchedSettings(CWfmHumanResIdentifier(3, KWFM_HR_TEAM), T(2026, 3, 20), m_data, &found)->m_priority, 5);

    CWfmHumanResIdentifier untouched(1, 1);
    EXPECT_FALSE(settings->GetActiveSchedConstraints(CWfmHumanResIdentifier(99, KWFM_HR_AGENT), T(2026, 3, 20), m_data,
                                                     &untouched, 0));
    EXPECT_EQ(untouched, CWfmHumanResIdentifier(1, 1));
    auto trade = settings->GetActiveSchedTradeRules(CWfmHumanResIdentifier(99, KWFM_HR_AGENT), T(2026, 3, 20), m_data, &found);
    EXPECT_TRUE(trade->HasAllowedAgents());
}

TEST_F(WfmSchedulerSettingsTest, RemovalDefaultsValidationAndArchive)
{
    CWfmSchedulerSettings fresh(0);
    EXPECT_TRUE(fresh.GetSchedConstraints(CWfmHumanResIdentifier()));
    EXPECT_TRUE(fresh.GetAllSchedConstraints().Find(-1));
    EXPECT_EQ(fresh.RemoveSchedSettings(CWfmHumanResIdentifier()), 0);
    fresh.SetRuntimeSettings(CWfmHumanResIdentifier(), nullptr);
    EXPECT_EQ(fresh.GetRuntimeSettings(CWfmHumanResIdentifier())->GetRuntimeAlarms().GetSize(), 2);

    CWfmSchedulerSettings s(0);
    EXPECT_EQ(s.ValidateGroupIDs(nullptr), 1);
    EXPECT_EQ(s.ValidateGroupIDs(nullptr), 0);
    s.SetSchedSettings(CWfmHumanResIdentifier(8, KWFM_HR_AGENT), new CWfmHumanResSchedSettings);
    EXPECT_EQ(s.RemoveSchedSettings(CWfmHumanResIdentifier(9, KWFM_HR_AGENT)), 1);
    EXPECT_EQ(s.RemoveSchedSettings(CWfmHumanResIdentifier(8, KWFM_HR_AGENT)), 1);
    EXPECT_FALSE(s.GetAllSchedSettings().Find(KWFM_HR_AGENT));
    EXPECT_EQ(s.RemoveSchedSettings(CWfmHumanResIdentifier(8, KWFM_HR_AGENT)), 0);

    s.SetSchedSettings(CWfmHumanResIdentifier(44, KWFM_HR_WFM_GROUP), new CWfmHumanResSchedSettings);
    EXPECT_EQ(s.ValidateGroupIDs(m_data.GetWorkforceGroups()), 1);
    ASSERT_TRUE(s.GetAllSchedSettings().Find(KWFM_HR_WFM_GROUP));
    EXPECT_TRUE(s.GetAllSchedSettings().Find(KWFM_HR_WFM_GROUP)->m_map.empty());
    // The empty group map left behind still tells the two apart.
    CWfmSchedulerSettings never(0);
    never.ValidateGroupIDs(nullptr);
    EXPECT_TRUE(never != s);

    const Bytes bytes = Store([&](CArchive& ar) { s.SerializeQor(ar); });
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(bytes[1], 0);
    CWfmSchedulerSettings back(0);
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back == s);
    auto clone = s.Clone();
    EXPECT_TRUE(*clone == s);
    clone->GetSchedSettings(CWfmHumanResIdentifier())->m_priority = 1;
    EXPECT_EQ(s.GetSchedSettings(CWfmHumanResIdentifier())->m_priority, 5);
    EXPECT_TRUE(*clone != s);
}

TEST_F(WfmSchedulerSettingsTest, VersionFiveKeepsTheShiftSettingsAndAFailedEntryStopsTheRead)
{
    CWfmHumanResSchedSettings three;
    three.m_priority = 3;
    const Bytes element = Store([&](CArchive& ar) { three.SerializeQor(ar); });
    const Bytes empty = B().u8(0).i32(0);
    // Trade rules, schedule settings (the default entry), constraints, runtime.
    const Bytes v5 = B().u8(5)
                         .bytes(empty)
                         .u8(0).i32(1).i32(-1).u8(0).i32(1).i32(-1).bytes(element)
                         .bytes(empty)
                         .bytes(empty);
    CWfmSchedulerSettings s(1);
    const CWfmHumanResIdentifier agent(4, KWFM_HR_AGENT);
    intrusive_ptr<CWfmHumanResShiftSettings> shifts(new CWfmHumanResShiftSettings);
    s.SetShiftActSettings(agent, shifts);
    std::size_t used = 0;
    Load(v5, [&](CArchive& ar) { EXPECT_FALSE(s.SerializeQor(ar).IsFailed()); }, &used);
    EXPECT_EQ(used, v5.size());
    EXPECT_EQ(s.GetShiftActSettings(agent), shifts);
    EXPECT_EQ(s.GetSchedSettings(CWfmHumanResIdentifier())->m_priority, 3);
    EXPECT_TRUE(s.GetAllSchedTradeRules().GetTypes().empty());
    EXPECT_TRUE(s.GetAllRuntimeSettings().GetTypes().empty());

    // The first of two agents' trade rules has an unknown form: the read
    // stops there with its error, and the maps after it keep what they held.
    const Bytes bad = B().u8(6).u8(0).i32(1).i32(KWFM_HR_AGENT).u8(0).i32(2).i32(5).u8(99).i32(6).u8(0).get();
    CWfmSchedulerSettings t(1);
    t.SetSchedSettings(agent, new CWfmHumanResSchedSettings);
    CQorError err;
    Load(bad, [&](CArchive& ar) { err = t.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 99");
    intrusive_ptr<CWfmHumanResSchedTradeRules> rules;
    EXPECT_TRUE(t.GetAllSchedTradeRules().Lookup(KWFM_HR_AGENT, 5, rules));
    EXPECT_FALSE(t.GetAllSchedTradeRules().Lookup(KWFM_HR_AGENT, 6, rules));
    EXPECT_TRUE(t.GetSchedSettings(agent));
}

}  // namespace
