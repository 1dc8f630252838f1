#include "staffcalc/staffing/timeoffdays.h"

#include <algorithm>
#include <cmath>

#include "wfmmodel/container/wfmtimeoff.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/planning/wfmweekdays.h"
#include "wfmmodel/settings/wfmconstraints.h"
#include "wfmmodel/settings/wfmschedulersettings.h"

namespace {

CQorTime MonthStart(const CQorTime& t)
{
    CQorTime m;
    m.SetDateTime(t.GetYear(), t.GetMonth(), 1, 0, 0, 0);
    return m;
}

CQorTime NextMonth(const CQorTime& month)
{
    CQorTime next = month;
    next.AddMonths(1);
    return next;
}

int DaysOfMonth(const CQorTime& t)
{
    return KwfmGetDaysCount(MonthStart(t), NextMonth(MonthStart(t)));
}

int MonthIndex(const CQorTime& t)
{
    return t.GetYear() * 12 + t.GetMonth();
}

double Grant(int month, int annual)
{
    return std::trunc(month * annual / 12.0) - std::trunc((month - 1) * annual / 12.0);
}

}  // namespace

int CWfmTimeOffDaysAlgo::InitializeData(CQorTime date)
{
    m_scheduler = m_data.GetSchedulerSettings();
    auto settings = m_data.GetEntitlementsSettings();
    auto requests = m_data.GetTimeOffRequests();
    if (!m_scheduler || !settings || !requests)
        return FALSE;
    int isDefault = 0;
    m_entitlements = settings->GetActiveEntitlements(m_agent, date, m_data, isDefault);
    if (!m_entitlements)
        return FALSE;
    m_requests = requests->GetAgentRequestsList(m_agent);
    m_start = m_entitlements->GetDateStart();
    m_end = m_entitlements->GetDateEnd();
    m_initialSetup = m_entitlements->GetDateInitialSetup();
    m_initialLeave = m_entitlements->GetInitialLeaveDays();
    m_allocation = m_entitlements->GetTimeOffAllocationPolicy();
    m_carryOverPolicy = m_entitlements->GetCarryOverPolicyType();
    m_carryOver = m_carryOverPolicy != 0;
    m_carryOverMax = m_entitlements->GetCarryOverMaxDays();
    const int validity = m_entitlements->GetCarryOverValabilityCount();
    m_validityMonths = m_entitlements->GetCarryOverValabilityType() == 2 ? validity : validity * 12;
    m_bonus.Copy(m_entitlements->GetTimeOffBonusDays());
    m_types = m_data.GetTimeOffTypes();
    if (!m_types)
        m_types = new CTimeOffTypeArray();
    m_countedDays.RemoveAll();
    const auto& rules = m_entitlements->GetNotWorkingDays();
    for (INT_PTR i = 0; i < rules.GetSize(); ++i)
        if (rules[i].m_working)
            m_countedDays.Add(rules[i]);
    m_suspension.clear();
    m_timeOff.clear();
    m_hourly.clear();
    m_buckets.clear();
    return TRUE;
}

int CWfmTimeOffDaysAlgo::GetAnnualLeaveDays(const CQorTime& date) const
{
    int days = m_entitlements->GetAnnualLeaveDays();
    for (INT_PTR i = m_bonus.GetSize() - 1; i >= 0; --i) {
        const CWfmTimeOffBonusDays& b = m_bonus[i];
        bool applies = true;
        if (m_start.IsValid()) {
            const int whole = KwfmGetDaysCount(m_start, date);
            const int months = MonthIndex(date) - MonthIndex(m_start);
            switch (b.GetPeriodType()) {
            case 0: applies = whole >= b.GetPeriodCount(); break;
            case 1: applies = whole / 7 >= b.GetPeriodCount(); break;
            case 2: applies = months >= b.GetPeriodCount(); break;
            case 3: applies = months >= b.GetPeriodCount() * 12; break;
            default: applies = false; break;
            }
        }
        if (applies)
            days += b.GetDaysCount();
    }
    return days;
}

double CWfmTimeOffDaysAlgo::GetInitialDays(CQorTime& date)
{
    CQorTime start;
    double base = 0.0;
    if (m_initialSetup.IsValid() && m_initialSetup > m_start) {
        start = m_initialSetup;
        base = m_initialLeave;
    } else if (m_start.IsValid()) {
        start = m_start;
    } else {
        CQorTime back = date;
        back.AddMonths(-60);
        start.SetDateTime(back.GetYear(), 1, 1, 0, 0, 0);
    }
    date = start;
    const double annual = GetAnnualLeaveDays(start);
    CQorTime limit = NextMonth(MonthStart(start));
    if (m_end.IsValid() && m_end < limit)
        limit = m_end;
    const double share = static_cast<double>(KwfmGetDaysCount(start, limit)) / DaysOfMonth(start);
    switch (m_allocation) {
    case 1: return base + share * annual / 12.0;
    case 2: return base + share * Grant(start.GetMonth(), static_cast<int>(annual));
    case 0: {
        if (m_end.IsValid() && m_end.GetYear() == start.GetYear())
            return base + KwfmGetDaysCount(start, m_end) / 365.0 * annual;
        CQorTime january;
        january.SetDateTime(start.GetYear(), 1, 1, 0, 0, 0);
        return base + annual - KwfmGetDaysCount(january, start) / 365.0 * annual;
    }
    default: return base;
    }
}

void CWfmTimeOffDaysAlgo::InitializeTimeOffDays(const CQorTime& start, CQorTime& horizon)
{
    if (!m_requests)
        return;
    for (int i = m_requests->GetCount() - 1; i >= 0; --i) {
        const auto& r = m_requests->GetAt(i);
        if (!r || r->GetStatus() != KWFM_TIME_OFF_REQ_APPROVED)
            continue;
        if (r->GetPeriodType() != 0) {
            // Minutes, in days of the agent's contract work time.
            auto constraints = m_scheduler->GetActiveSchedConstraints(CWfmHumanResIdentifier(m_agent, KWFM_HR_AGENT),
                                                                      r->GetStartDate(), m_data, nullptr, 1);
            if (!constraints || constraints->GetContractWorkTimeOnWorkday() <= 0)
                continue;
            m_hourly[MonthStart(r->GetStartDate()).GetTime()] +=
                static_cast<double>(r->GetPeriodValue()) / constraints->GetContractWorkTimeOnWorkday();
            continue;
        }
        const int type = r->GetTimeOffTypeID();
        const bool paid = m_types->GetIsSubtractPTO(type) != 0;
        const bool suspension = m_types->GetIsContractSuspension(type) != 0;
        for (int n = 0; n < r->GetPeriodValue(); ++n) {
            const CQorTime day = wfm::PlusDays(r->GetStartDate(), n);
            if (day < start)
                continue;
            if (day > horizon && paid)
                horizon = day;
            if (suspension)
                m_suspension[MonthStart(day).GetTime()].insert(day.GetTime());
            else if (paid)
                m_timeOff[MonthStart(day).GetTime()].insert(day.GetTime());
        }
    }
}

double CWfmTimeOffDaysAlgo::DaysTaken(const CQorTime& month) const
{
    double used = 0.0;
    auto days = m_timeOff.find(month.GetTime());
    if (days != m_timeOff.end()) {
        for (std::int64_t t : days->second) {
            if (m_countedDays.IsEmpty()) {
                used += 1.0;
                continue;
            }
            CWfmDayIdentifier id;
            if (!KwfmGetDayIdentifier(m_data, CQorTime(t), id)) {
                used += 1.0;
                continue;
            }
            for (INT_PTR i = 0; i < m_countedDays.GetSize(); ++i)
                if (m_countedDays[i].m_day.m_kind == id.m_kind && m_countedDays[i].m_day.m_value == id.m_value)
                    used += 1.0;
        }
    }
    auto hourly = m_hourly.find(month.GetTime());
    return hourly == m_hourly.end() ? used : used + hourly->second;
}

double CWfmTimeOffDaysAlgo::Remaining() const
{
    double days = 0.0;
    for (const auto& b : m_buckets)
        days += b.days;
    return days;
}

double CWfmTimeOffDaysAlgo::ComputeDays(const CQorTime& date)
{
    if (!InitializeData(date))
        return 0.0;
    CQorTime start = date;
    double balance = GetInitialDays(start);
    CQorTime horizon = date;
    InitializeTimeOffDays(start, horizon);

    bool first = true;
    double closing = 0.0, excess = 0.0, result = 0.0;
    for (CQorTime m = MonthStart(start); !(m > horizon); m = NextMonth(m)) {
        if (m_end.IsValid() && m_end < m)
            break;
        const int annual = GetAnnualLeaveDays(m);
        const int month = m.GetMonth();
        if (!first) {
            if (month == 1)
                balance = 0.0;
            switch (m_allocation) {
            case 1: balance += annual / 12.0; break;
            case 2: balance += Grant(month, annual); break;
            case 0:
                if (month == 1) {
                    balance = m_end.IsValid() && m_end.GetYear() == m.GetYear()
                                  ? annual * (KwfmGetDaysCount(m, m_end) / 365.0)
                                  : annual;
                } else {
                    CQorTime previous = m;
                    previous.AddMonths(-1);
                    const int before = GetAnnualLeaveDays(previous);
                    if (before < annual)
                        balance += annual - before;
                }
                break;
            default: break;
            }
            if (month == 1 && m_carryOver) {
                double carry = closing;
                if (m_carryOverPolicy == 1) {
                    excess = std::max(carry - m_carryOverMax, 0.0);
                    carry = std::min(carry, static_cast<double>(m_carryOverMax));
                }
                m_buckets.push_back({m.GetTime(), carry});
            }
        }
        auto suspended = m_suspension.find(m.GetTime());
        if (suspended != m_suspension.end() && !suspended->second.empty())
            balance -= static_cast<double>(suspended->second.size()) / DaysOfMonth(m) * annual / 12.0;
        double used = DaysTaken(m);
        if (m_carryOver) {
            for (std::size_t i = m_buckets.size(); i-- > 0;) {
                Bucket& b = m_buckets[i];
                if (MonthIndex(m) - MonthIndex(CQorTime(b.month)) == m_validityMonths) {
                    m_buckets.erase(m_buckets.begin() + static_cast<std::ptrdiff_t>(i));
                } else if (b.days > used) {
                    b.days -= used;
                    used = 0.0;
                } else {
                    used -= b.days;
                    m_buckets.erase(m_buckets.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
        balance -= used;
        closing = balance;
        first = false;
        if (!(NextMonth(m) < horizon))
            result = balance + Remaining();
    }
    return std::min(balance + Remaining() + excess, result);
}
