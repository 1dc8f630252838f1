// Paid time off available on a date: the three allocation policies,
// seniority bonuses, approved days charged on counted day types only,
// carry-over capped and expiring, and a later request moving the horizon.
#include <gtest/gtest.h>

#include "staffcalc/staffing/timeoffdays.h"
#include "wfmmodel/container/wfmtimeoff.h"
#include "wfmmodel/planning/wfmweekdays.h"
#include "wfmmodel/settings/wfmschedulersettings.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

constexpr int kAgent = 7;
constexpr int kVacation = 1;

CQorTime D(int y, int m, int d)
{
    return CQorTime(y, m, d, 0, 0, 0);
}

class Algo : public CWfmTimeOffDaysAlgo
{
public:
    using CWfmTimeOffDaysAlgo::CWfmTimeOffDaysAlgo;
    using CWfmTimeOffDaysAlgo::GetAnnualLeaveDays;
    using CWfmTimeOffDaysAlgo::InitializeData;
};

class TimeOffDaysTest : public ::testing::Test
{
protected:
    TimeOffDaysTest()
    {
        m_data.SetSchedulerSettings(new CWfmSchedulerSettings(1));
        intrusive_ptr<CWfmEntitlementsSettings> settings(new CWfmEntitlementsSettings());
        settings->SetEntitlements(kAgent, nullptr);
        m_entitlements = settings->GetEntitlements(kAgent);
        m_entitlements->SetDateStart(D(2024, 1, 1));
        m_data.SetEntitlementsSettings(settings);
        m_requests = new CWfmAgentsTimeOffRequestsList();
        m_data.SetTimeOffRequests(m_requests);
        intrusive_ptr<CTimeOffTypeArray> types(new CTimeOffTypeArray());
        types->Add(CTimeOffType(kVacation, L"Vacation"));
        types->SetIsSubtractPTO(kVacation, 1);
        m_data.SetTimeOffTypes(types);
    }
    void Off(int id, const CQorTime& start, int days)
    {
        intrusive_ptr<CWfmTimeOffRequest> r(new CWfmTimeOffRequest(id));
        r->SetTimeOffTypeID(kVacation);
        r->SetStartDate(start);
        r->SetPeriodValue(days);
        r->SetPeriodType(0);
        r->SetStatus(KWFM_TIME_OFF_REQ_APPROVED);
        m_requests->AddNewRequest(r, kAgent);
    }
    double Days(const CQorTime& date)
    {
        Algo algo(kAgent, m_data);
        return algo.ComputeDays(date);
    }

    PinnedZone m_zone{"Europe/Berlin"};
    TestContainer m_data;
    intrusive_ptr<CWfmAgentEntitlements> m_entitlements;
    intrusive_ptr<CWfmAgentsTimeOffRequestsList> m_requests;
};

TEST_F(TimeOffDaysTest, AllocationPolicies)
{
    m_entitlements->SetAnnualLeaveDays(18);
    m_entitlements->SetTimeOffAllocationPolicy(1);  // even division: 1.5 a month
    EXPECT_DOUBLE_EQ(Days(D(2024, 6, 15)), 9.0);

    m_entitlements->SetAnnualLeaveDays(20);
    m_entitlements->SetTimeOffAllocationPolicy(2);  // full days: 1, 2, 2, 1, 2, 2, ...
    const double expected[] = {1, 3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20};
    for (int month = 1; month <= 12; ++month)
        EXPECT_DOUBLE_EQ(Days(D(2024, month, 15)), expected[month - 1]) << month;

    m_entitlements->SetTimeOffAllocationPolicy(0);  // bulk: all at once
    EXPECT_DOUBLE_EQ(Days(D(2024, 3, 15)), 20.0);

    // Without entitlement settings nothing is available.
    m_data.SetEntitlementsSettings(nullptr);
    EXPECT_DOUBLE_EQ(Days(D(2024, 3, 15)), 0.0);
}

TEST_F(TimeOffDaysTest, SeniorityBonusesAddUp)
{
    m_entitlements->SetDateStart(D(2018, 1, 1));
    Algo algo(kAgent, m_data);
    ASSERT_TRUE(algo.InitializeData(D(2024, 3, 1)));
    EXPECT_EQ(algo.GetAnnualLeaveDays(D(2024, 3, 1)), 20);
    CWfmTimeOffBonusDays year, five;
    year.SetDaysCount(2);
    year.SetPeriodCount(12);
    year.SetPeriodType(2);
    five.SetDaysCount(3);
    five.SetPeriodCount(5);
    five.SetPeriodType(3);
    m_entitlements->AddBonusDay(year);
    m_entitlements->AddBonusDay(five);
    ASSERT_TRUE(algo.InitializeData(D(2024, 3, 1)));
    EXPECT_EQ(algo.GetAnnualLeaveDays(D(2024, 3, 1)), 25);  // six years in
    EXPECT_EQ(algo.GetAnnualLeaveDays(D(2020, 3, 1)), 22);  // two years in
}

TEST_F(TimeOffDaysTest, CountedDayTypesAndTheHorizon)
{
    m_entitlements->SetAnnualLeaveDays(18);
    m_entitlements->SetTimeOffAllocationPolicy(1);
    // Only Monday to Friday are charged.
    for (int weekday = 1; weekday <= 5; ++weekday) {
        CWfmAgentSchedNotWorkingDays rule;
        rule.m_day = CWfmDayIdentifier(KWFM_DAY_WEEKDAY, weekday);
        m_entitlements->AddNotWorkingDay(rule);
    }
    Off(1, D(2024, 3, 4), 3);  // Monday to Wednesday
    Off(2, D(2024, 3, 9), 2);  // Saturday and Sunday
    EXPECT_DOUBLE_EQ(Days(D(2024, 6, 15)), 6.0);

    // A paid day off after the date moves the horizon: July's grant and
    // days are in the answer already.
    Off(3, D(2024, 7, 1), 2);
    EXPECT_DOUBLE_EQ(Days(D(2024, 6, 15)), 6.0 + 1.5 - 2.0);
}

TEST_F(TimeOffDaysTest, CarryOverIsCappedAndExpires)
{
    m_entitlements->SetAnnualLeaveDays(20);
    m_entitlements->SetTimeOffAllocationPolicy(2);
    m_entitlements->SetCarryOverPolicyType(1);  // at most
    m_entitlements->SetCarryOverMaxDays(5);
    m_entitlements->SetCarryOverValabilityCount(3);
    m_entitlements->SetCarryOverValabilityType(2);  // months
    // December closes with 20: 5 carried into January, valid until April.
    EXPECT_DOUBLE_EQ(Days(D(2025, 1, 15)), 1.0 + 5.0);
    EXPECT_DOUBLE_EQ(Days(D(2025, 3, 15)), 5.0 + 5.0);
    EXPECT_DOUBLE_EQ(Days(D(2025, 4, 15)), 6.0);
    // Days taken use the carried days first.
    Off(1, D(2025, 2, 3), 2);
    EXPECT_DOUBLE_EQ(Days(D(2025, 3, 15)), 5.0 + 3.0);
}

}  // namespace
