// The run-time side of the fixture keeps to the model's own rules: what the
// monitoring layouts, alarms and state assignments name survives their
// validation, the deviation kinds answer through the container, and the
// queries name only parameters the storage fills in.
#include <gtest/gtest.h>

#include <set>

#include "tools/wfmfixture/fixture/wfmfixtureruntime.h"
#include "wfmmodel/core/wfmqueries.h"
#include "wfmmodel/planning/wfmactivitygroups.h"
#include "wfmmodel/settings/wfmagentruntime.h"
#include "wfmmodel/settings/wfmalarms.h"
#include "wfmmodel/settings/wfmmonitoring.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

class FixtureRuntimeTest : public ::testing::Test
{
protected:
    FixtureRuntimeTest()
    {
        wfmfixture::FillContainer(m_data);
        wfmfixture::FillRuntime(m_data);
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST_F(FixtureRuntimeTest, LayoutsAndAlarmsSurviveTheirValidation)
{
    auto layouts = m_data.GetMonitoringParams();
    ASSERT_TRUE(layouts);
    EXPECT_EQ(layouts->GetMapParams().size(), static_cast<std::size_t>(wfmfixture::kTeams));
    for (int team = 1; team <= wfmfixture::kTeams; ++team) {
        auto list = layouts->GetMonitoringParamsList(wfmfixture::LeadOf(team));
        ASSERT_TRUE(list) << team;
        ASSERT_FALSE(list->GetParamsArray().IsEmpty());
        for (INT_PTR i = 0; i < list->GetParamsArray().GetSize(); ++i) {
            const CWfmMonitoringParam& param = *list->GetParamsArray()[i];
            CWfmMonitoringParam checked(param);
            checked.Validate();
            EXPECT_TRUE(checked == param) << "lead of team " << team << ", parameter " << param.GetParamType();
        }
    }

    auto alarms = m_data.GetAlarms();
    ASSERT_TRUE(alarms);
    int active = 0;
    for (INT_PTR i = 0; i < alarms->GetAlarmArray().GetSize(); ++i) {
        const CWfmRTAlarm& alarm = *alarms->GetAlarmArray()[i];
        CWfmRTAlarm checked(alarm);
        checked.Validate();
        EXPECT_TRUE(checked == alarm) << "alarm " << alarm.GetAlarmID();
        EXPECT_FALSE(alarm.GetHumanResList(KWFM_ALARM_TARGETS).IsEmpty());
        EXPECT_FALSE(alarm.GetHumanResList(KWFM_ALARM_NOTIFY).IsEmpty());
        active += alarm.GetIsActive() ? 1 : 0;
    }
    EXPECT_LT(active, alarms->GetAlarmArray().GetSize());
    double low = 0, high = 0;
    ASSERT_TRUE(alarms->GetRTAlarm(1)->GetValuesInterval(low, high));
    EXPECT_DOUBLE_EQ(low, 76.0);
    EXPECT_DOUBLE_EQ(high, 105.0);
}

TEST_F(FixtureRuntimeTest, StatesGoToActivitiesTheCentreHas)
{
    auto activities = m_data.GetActivities();
    ASSERT_TRUE(activities);
    CSortedArray<int, int> valid;
    for (int i = 0; i < activities->GetCount(); ++i)
        valid.Add((*activities)[i]->GetID());
    auto states = m_data.GetStatesAssign()->Clone();
    EXPECT_FALSE(states->ValidateActivitiesAssign(valid));
    int activity = 0;
    ASSERT_TRUE(states->Lookup(12, activity));
    EXPECT_EQ(m_data.GetActivity(activity)->GetActivityName(), CString(L"Break"));
}

TEST_F(FixtureRuntimeTest, DeviationKindsAnswerThroughTheContainer)
{
    for (int type : {0, 1, 2, 100, 101, 200, 201}) {
        auto deviation = m_data.GetScheduleDeviationParams(type);
        ASSERT_TRUE(deviation) << type;
        EXPECT_EQ(deviation->GetDeviationType(), type);
    }
    EXPECT_FALSE(m_data.GetScheduleDeviationParams(201)->IsAdherenceOk());
    EXPECT_TRUE(m_data.GetScheduleDeviationParams(200)->IsAdherenceOk());
    EXPECT_TRUE(m_data.GetScheduleDeviationParams(2)->IsOvertime());
}

TEST_F(FixtureRuntimeTest, QueriesNameOnlyKnownParameters)
{
    const std::set<CString> known = {KWFM_REQUEST_PARAM_DATETIME_BEGIN, KWFM_REQUEST_PARAM_DATETIME_END,
                                     KWFM_REQUEST_PARAM_SERVICE_ID,     KWFM_REQUEST_PARAM_AGENT_ID,
                                     KWFM_REQUEST_PARAM_TABLE_PREFIX,   KWFM_REQUEST_PARAM_TABLE_SUFIX};
    auto queries = m_data.GetWorkforceQueries();
    ASSERT_TRUE(queries);
    ASSERT_GT(queries->GetCount(), 0);
    for (int id = 1; id <= queries->GetCount(); ++id) {
        auto query = m_data.GetWorkforceQuery(id);
        ASSERT_TRUE(query) << id;
        const CString text = query->GetQueryTemplate();
        EXPECT_EQ(text.Find(L"SELECT "), 0) << id;
        int placeholders = 0;
        for (int open = text.Find(L'#'); open >= 0;) {
            const int close = text.Find(L'#', open + 1);
            ASSERT_GT(close, open) << "query " << id << " leaves a '#' open";
            EXPECT_TRUE(known.count(text.Mid(open + 1, close - open - 1))) << "query " << id;
            ++placeholders;
            open = text.Find(L'#', close + 1);
        }
        EXPECT_GE(placeholders, 5) << id;
    }
}

}  // namespace
