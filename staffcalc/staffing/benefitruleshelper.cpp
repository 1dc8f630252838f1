#include "staffcalc/staffing/benefitruleshelper.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/planning/wfmrankings.h"
#include "wfmmodel/planning/wfmselfschedule.h"
#include "wfmmodel/settings/wfmentitlements.h"

namespace {

// A ranking window's position from a bound: a share of the covered agents
// or a rank; -1 when the bound is neither.
int Position(const CWfmPercentRankPointsValue& bound, std::size_t covered)
{
    if (bound.IsPercent())
        return static_cast<int>(std::trunc(bound.m_percent * static_cast<double>(covered) / 100.0));
    if (bound.IsRank() && bound.m_rank != -1)
        return bound.m_rank;
    return -1;
}

int MinutesOf(const CQorTime& t)
{
    return t.IsValid() ? t.GetHour() * 60 + t.GetMinute() : -1;
}

// The rule of an id, or null.
boost::intrusive_ptr<CWfmBenefitRule> ActiveRule(const CWfmBenefitRulesList& rules, int id)
{
    for (INT_PTR i = 0; i < rules.GetSize(); ++i)
        if (rules[i] && rules[i]->GetID() == id && rules[i]->m_active)
            return rules[i];
    return nullptr;
}

}  // namespace

bool CKwfmBenefitRulesHelper::IsEligible(int agent, const CQorTime& day, const CWfmBenefitRulesAllocation& allocation,
                                         const CKwfmAgentRankingsParams& rankings) const
{
    boost::intrusive_ptr<CKwfmAgentRanking> ranking;
    rankings.GetAgentRankingParams(agent, ranking);
    if (!ranking || ranking->GetID() == -1)
        return false;
    const double points = ranking->GetAgentRealPoints() + ranking->GetAgentBonusPoints();
    const auto& low = allocation.m_range.m_min;
    const auto& high = allocation.m_range.m_max;
    if ((low.IsPoints() && points < low.m_points) || (high.IsPoints() && points > high.m_points))
        return false;
    std::set<int> covered;
    KwfmGetHumanResUsers(allocation.m_humanRes, covered, day, CWfmHumanResIdentifierSortArray(), m_data, 1, agent);
    int position = -1, place = 0;
    const auto& sorted = rankings.GetSortedAgents();
    for (INT_PTR i = 0; i < sorted.GetSize() && position == -1; ++i) {
        if (!covered.count(sorted[i]))
            continue;
        ++place;
        if (sorted[i] == agent)
            position = place;
    }
    const int from = Position(low, covered.size());
    const int to = Position(high, covered.size());
    return !((from != -1 && position < from) || (to != -1 && position > to));
}

boost::intrusive_ptr<CWfmBenefitRulesAllocation> CKwfmBenefitRulesHelper::DecidingAllocation(
    int agent, const CQorTime& day, const CWfmBenefitRulesAllocationList& allocations,
    const CKwfmAgentRankingsParams& rankings) const
{
    for (INT_PTR i = 0; i < allocations.GetSize(); ++i) {
        const auto& a = allocations[i];
        if (a && a->m_active && KwfmIsAgentInHumanResList(a->m_humanRes, agent, day, m_data, agent) &&
            IsEligible(agent, day, *a, rankings))
            return a;
    }
    return nullptr;
}

boost::intrusive_ptr<CWfmBenefitRulesSelectionParams> CKwfmBenefitRulesHelper::ValidateSelectedRules(
    int agent, const CQorTime& day) const
{
    auto allocations = m_data.GetBenefitRules();
    if (!allocations || !allocations->GetBenefitRules() || !m_picks)
        return nullptr;
    boost::intrusive_ptr<CWfmBenefitRulesSelectionParams> checked(new CWfmBenefitRulesSelectionParams(*m_picks));
    auto mine = checked->m_agents.find(agent);
    if (mine == checked->m_agents.end() || !mine->second)
        return checked;
    auto rankings = m_data.GetAgentRankingsParams();
    if (!rankings)
        return nullptr;
    if (rankings->GetSortedAgents().IsEmpty())
        rankings->UpdateRankings(checked);
    if (rankings->GetSortedAgents().IsEmpty())
        return nullptr;
    const auto& rules = *allocations->GetBenefitRules();
    auto deciding = DecidingAllocation(agent, day, *allocations, *rankings);
    std::vector<CQorTime> dropped;
    for (auto& [date, pick] : mine->second->m_days) {
        if (!pick)
            continue;
        if (deciding && !deciding->Find(pick->GetRuleID())) {
            dropped.push_back(date);
            continue;
        }
        auto rule = ActiveRule(rules, pick->GetRuleID());
        if (!rule || !pick->m_shifts || pick->m_shifts->IsFullDay())
            continue;
        auto& chosen = *pick->m_shifts;
        if (rule->m_shifts && !rule->m_shifts->IsFullDay()) {
            // Only what the rule still allows stays.
            for (auto it = chosen.GetShiftTypes().begin(); it != chosen.GetShiftTypes().end();)
                it = rule->m_shifts->HasShiftType(*it) ? std::next(it) : chosen.GetShiftTypes().erase(it);
            auto& windows = chosen.GetIntervalsData();
            const auto& allowed = rule->m_shifts->GetIntervalsData();
            windows.erase(std::remove_if(windows.begin(), windows.end(),
                                         [&](const CWfmBenefitShiftsIntervalsData& w) {
                                             return std::find(allowed.begin(), allowed.end(), w) == allowed.end();
                                         }),
                          windows.end());
        } else {
            chosen.GetIntervalsData().clear();
            chosen.GetShiftTypes().clear();
        }
    }
    for (const auto& date : dropped)
        mine->second->m_days.erase(date);
    return checked;
}

void CKwfmBenefitRulesHelper::GetBenefitRulesForAgent(int agent, CQorTime day, std::vector<int>& rules) const
{
    auto settings = m_data.GetEntitlementsSettings();
    if (!settings)
        return;
    int isDefault = 0;
    auto entitlements = settings->GetActiveEntitlements(agent, day, m_data, isDefault);
    if (!entitlements || entitlements->GetAllowSelfSchedule() == 1)
        return;
    auto allocations = m_data.GetBenefitRules();
    auto rankings = m_data.GetAgentRankingsParams();
    if (!allocations || !allocations->GetBenefitRules() || !rankings)
        return;
    auto checked = ValidateSelectedRules(agent, day);
    if (!checked)
        return;
    if (rankings->GetSortedAgents().IsEmpty())
        rankings->UpdateRankings(checked);
    auto deciding = DecidingAllocation(agent, day, *allocations, *rankings);
    if (!deciding)
        return;
    const auto& offered = deciding->GetSelectedRules();
    for (INT_PTR i = 0; i < offered.GetSize(); ++i) {
        auto rule = allocations->GetBenefitRules()->GetRule(offered[i]);
        if (rule && rule->GetNumberChoices() > 0 && rule->m_active &&
            KwfmIsTimeInInterval(m_data, day, CWfmDayInterval(rule->GetDayID()), 0))
            rules.push_back(offered[i]);
    }
}

void CKwfmBenefitRulesHelper::GetBenefitSelForAgent(int agent, const CStaffingRuntimeInfo& info,
                                                    std::map<int, std::vector<int>>& result) const
{
    result.clear();
    const CQorTime publish = info.GetRuntimeParams().GetPublishTime();
    const int days = info.GetBenefitRulesPickingDays();
    for (int i = 0; i < days; ++i) {
        std::vector<int> rules;
        GetBenefitRulesForAgent(agent, wfm::PlusDays(publish, i + 1), rules);
        result[i] = std::move(rules);
    }
}

int CKwfmBenefitRulesHelper::GetSelectedRulesForAgent(int agent, const CQorTime& day, QOR_WORKFORCE_RULE_DAY_TYPE& type,
                                                      boost::intrusive_ptr<CWfmBenefitRuleShifts>& shifts) const
{
    auto allocations = m_data.GetBenefitRules();
    if (!allocations || !allocations->GetBenefitRules())
        return 0;
    auto checked = ValidateSelectedRules(agent, day);
    if (!checked)
        return 0;
    auto mine = checked->m_agents.find(agent);
    if (mine == checked->m_agents.end() || !mine->second)
        return 0;
    auto pick = mine->second->m_days.find(day);
    if (pick == mine->second->m_days.end() || !pick->second)
        return 0;
    // A pick whose rule is gone counts as no pick.
    auto rule = allocations->GetBenefitRules()->GetRule(pick->second->GetRuleID());
    if (!rule)
        return 0;
    type = rule->GetRuleType();
    const auto& own = pick->second->m_shifts;
    shifts = new CWfmBenefitRuleShifts(own && !own->IsFullDay() ? *own : *rule->m_shifts);
    return 1;
}

int CKwfmBenefitRulesHelper::GetAgentSelfSchedule(int agent, const CQorTime& day, QOR_WORKFORCE_RULE_DAY_TYPE& type,
                                                  boost::intrusive_ptr<CWfmBenefitRuleShifts>& shifts) const
{
    auto settings = m_data.GetEntitlementsSettings();
    if (!settings || !m_data.GetShiftTypes())
        return 0;
    int isDefault = 0;
    auto entitlements = settings->GetActiveEntitlements(agent, day, m_data, isDefault);
    if (!entitlements || entitlements->GetAllowSelfSchedule() != 1)
        return 0;
    auto self = m_data.GetSelfScheduleData();
    if (!self)
        return 0;
    auto agentEntries = self->m_map.find(agent);
    if (agentEntries == self->m_map.end() || !agentEntries->second)
        return 0;
    shifts = new CWfmBenefitRuleShifts();
    type = -1;
    auto entry = agentEntries->second->m_map.find(day.GetTime());
    if (entry == agentEntries->second->m_map.end() || !entry->second)
        return 1;
    switch (entry->second->GetWorkingPreference()) {
    case 1: type = 1; break;
    case 2: {
        type = 0;
        const int shiftType = entry->second->GetShiftType();
        if (m_data.GetShiftType(shiftType)) {
            if (shiftType != -1)
                shifts->AddShiftType(shiftType);
            CWfmBenefitShiftsIntervalsData window;
            window.m_minStart = window.m_maxStart = MinutesOf(entry->second->GetShiftStartTime());
            window.m_end = MinutesOf(entry->second->GetShiftEndTime());
            shifts->GetIntervalsData().push_back(window);
        }
        break;
    }
    default: break;
    }
    return 1;
}
