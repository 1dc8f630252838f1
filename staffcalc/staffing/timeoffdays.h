#pragma once
// How many days of paid time off an agent has on a date: the entitlement is
// replayed month by month from its start (or its initial set-up) with the
// allocation policy, seniority bonuses, contract suspensions, approved
// time off and carry-over that expires.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "platform/collections.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/settings/wfmentitlements.h"

class CWfmTimeOffDaysAlgo
{
public:
    CWfmTimeOffDaysAlgo(int agent, const CWorkforceDataContainer& data) : m_data(data), m_agent(agent) {}
    CWfmTimeOffDaysAlgo(const CWfmTimeOffDaysAlgo&) = delete;
    CWfmTimeOffDaysAlgo& operator=(const CWfmTimeOffDaysAlgo&) = delete;
    virtual ~CWfmTimeOffDaysAlgo() = default;

    // 0 without scheduler settings, entitlements or a request list.
    double ComputeDays(const CQorTime& date);

protected:
    int InitializeData(CQorTime date);
    // The balance the replay starts with; `date` becomes the replay's start.
    double GetInitialDays(CQorTime& date);
    // Approved requests from `start` on; a paid day off beyond the horizon
    // moves it there.
    void InitializeTimeOffDays(const CQorTime& start, CQorTime& horizon);
    // The annual days with the seniority bonuses reached at the date.
    int GetAnnualLeaveDays(const CQorTime& date) const;

private:
    struct Bucket
    {
        std::int64_t month;
        double days;
    };
    using DaysByMonth = std::map<std::int64_t, std::set<std::int64_t>>;

    // The days charged in the month of `month`: the listed day types only
    // when the entitlements list any, plus the hourly time off.
    double DaysTaken(const CQorTime& month) const;
    double Remaining() const;

    boost::intrusive_ptr<CWfmAgentEntitlements> m_entitlements;
    boost::intrusive_ptr<CWfmTimeOffRequestsList> m_requests;
    const CWorkforceDataContainer& m_data;
    boost::intrusive_ptr<CWfmSchedulerSettings> m_scheduler;
    CQorTime m_start;
    CQorTime m_end;
    CQorTime m_initialSetup;
    int m_allocation = 0;
    int m_carryOverPolicy = 0;
    bool m_carryOver = false;
    double m_initialLeave = 0.0;
    int m_validityMonths = 0;
    int m_carryOverMax = 0;
    CArray<CWfmTimeOffBonusDays> m_bonus;
    DaysByMonth m_suspension;
    DaysByMonth m_timeOff;
    std::map<std::int64_t, double> m_hourly;
    std::vector<Bucket> m_buckets;
    CArray<CWfmAgentSchedNotWorkingDays> m_countedDays;
    int m_agent;
    boost::intrusive_ptr<CTimeOffTypeArray> m_types;
};
