// An agent's availability and schedule information: a time-off request in
// days outweighs the entitlements, one in hours does not; the information
// carries the request, the entitlements' refusal and the preferences; the
// statistics keep one answer per agent; descriptors come from the host.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmagentavailability.h"
#include "wfmmodel/settings/wfmentitlements.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CQorTime D(int d, int h = 0)
{
    return CQorTime(2026, 3, d, h, 0, 0);
}

class AgentAvailabilityTest : public ::testing::Test
{
protected:
    AgentAvailabilityTest()
    {
        // Agent 7 is off on 10 March (a day in days) and, for two hours, on
        // 11 March; agent 8 may only work until 5 March.
        intrusive_ptr<CWfmAgentsTimeOffRequestsList> requests(new CWfmAgentsTimeOffRequestsList());
        requests->AddNewRequest(Request(1, D(10), 1, 0), 7);
        requests->AddNewRequest(Request(2, D(11, 9), 2, 1), 7);
        m_data.SetTimeOffRequests(requests);
        intrusive_ptr<CWfmEntitlementsSettings> settings(new CWfmEntitlementsSettings());
        settings->SetEntitlements(8, nullptr);
        settings->GetEntitlements(8)->SetDateEnd(D(5));
        m_data.SetEntitlementsSettings(settings);
        m_data.SetPreferencesSettings(new CWfmPreferenceSettings());
    }
    static intrusive_ptr<CWfmTimeOffRequest> Request(int id, const CQorTime& start, int value, int type)
    {
        intrusive_ptr<CWfmTimeOffRequest> r(new CWfmTimeOffRequest(id));
        r->SetStartDate(start);
        r->SetPeriodValue(value);
        r->SetPeriodType(type);
        r->SetStatus(KWFM_TIME_OFF_REQ_APPROVED);
        return r;
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
};

TEST_F(AgentAvailabilityTest, RequestsInDaysThenEntitlements)
{
    const struct {
        int agent;
        CWfmTimeInterval interval;
        int expected;
    } rows[] = {
        {7, CWfmTimeInterval(D(10, 9), D(10, 10)), FALSE},  // a request in days
        {7, CWfmTimeInterval(D(11, 9), D(11, 10)), TRUE},   // a request in hours does not count here
        {7, CWfmTimeInterval(D(12, 9), D(12, 10)), TRUE},
        {8, CWfmTimeInterval(D(12, 9), D(12, 10)), FALSE},  // past the end of the entitlements
        {8, CWfmTimeInterval(D(4, 9), D(4, 10)), TRUE},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KwfmIsAgentAvailable(m_data, row.agent, row.interval, 1), row.expected)
            << row.agent << " on " << row.interval.m_start.GetDay();

    // Without entitlement settings everyone is available.
    m_data.SetEntitlementsSettings(nullptr);
    EXPECT_TRUE(KwfmIsAgentAvailable(m_data, 8, CWfmTimeInterval(D(12, 9), D(12, 10)), 1));
}

TEST_F(AgentAvailabilityTest, ScheduleInformationAndStatistics)
{
    auto info = KwfmGetAgentSchedInfo(m_data, 8, CWfmTimeInterval(D(12, 9), D(12, 10)), 1, D(1));
    EXPECT_FALSE(info->m_available);
    EXPECT_NE(CStringA(info->m_text).Find("05-Mar-2026"), -1);
    EXPECT_TRUE(info->m_preferences);
    EXPECT_EQ(info->m_activeRequest.GetID(), -1);

    info = KwfmGetAgentSchedInfo(m_data, 7, CWfmTimeInterval(D(10, 9), D(10, 10)), 1, D(1));
    EXPECT_EQ(info->m_activeRequest.GetID(), 1);
    EXPECT_TRUE(info->m_available);  // the entitlements alone allow it

    // One answer per agent; a repeated agent keeps the later one.
    CWfmAgentInfoSortArray agents;
    agents.Add(CWfmAgentInfo(7, L"b"));
    agents.Add(CWfmAgentInfo(7, L"a"));
    agents.Add(CWfmAgentInfo(8, L"c"));
    auto stat = KwfmGetAgentSchedStatistics(m_data, agents, CWfmTimeInterval(D(10, 9), D(10, 10)), 1, D(1));
    ASSERT_TRUE(stat->GetAgentSchedInfo(7));
    EXPECT_FALSE(stat->GetAgentSchedInfo(8)->m_available);
    EXPECT_FALSE(stat->GetAgentSchedInfo(9));
}

TEST_F(AgentAvailabilityTest, DescriptorsComeFromTheHost)
{
    CWfmAgentInfoSortArray out;
    CQorWorkforceGlobals::m__spExternalResources = nullptr;
    KwfmFillAgentInfoArray(std::set<int>{1, 2}, out);
    EXPECT_EQ(out.GetCount(), 0);

    intrusive_ptr<TestResources> resources(new TestResources());
    resources->users = {1, 2, 12};
    CQorWorkforceGlobals::m__spExternalResources = resources;
    KwfmFillAgentInfoArray(std::set<int>{12, 2}, out);
    CIntMap more;
    more.SetAt(1, 0);
    more.SetAt(2, 0);
    KwfmFillAgentInfoArray(more, out);
    CQorWorkforceGlobals::m__spExternalResources = nullptr;
    // Ordered by name; agent 2 is held once.
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out[0].GetAgentID(), 1);
    EXPECT_EQ(out[1].GetAgentID(), 12);
    EXPECT_EQ(out[2].GetAgentID(), 2);
}

}  // namespace
