#pragma once
// What an agent may pick of the benefit rules on a day (through the first
// allocation that covers the agent and ranks it in its window), which of
// the agent's picks still stand against the current allocations, rankings
// and rules, and what a pick or a self-schedule entry asks of a day.
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/planning/wfmbenefitrules.h"

class CStaffingRuntimeInfo;

class CKwfmBenefitRulesHelper : public CReferenceCount
{
public:
    CKwfmBenefitRulesHelper(const CWorkforceDataContainer& data,
                            boost::intrusive_ptr<CWfmBenefitRulesSelectionParams> picks)
        : m_data(data), m_picks(std::move(picks))
    {
    }
    CKwfmBenefitRulesHelper(const CKwfmBenefitRulesHelper& o) : CReferenceCount(), m_data(o.m_data), m_picks(o.m_picks) {}
    ~CKwfmBenefitRulesHelper() override = default;

    // Appends the rules the agent may pick on the day (none for an agent
    // that schedules itself).
    void GetBenefitRulesForAgent(int agent, CQorTime day, std::vector<int>& rules) const;
    // Per day after the publish time (0, 1, ...) of the picking period.
    void GetBenefitSelForAgent(int agent, const CStaffingRuntimeInfo& info,
                               std::map<int, std::vector<int>>& result) const;
    // 1 with the picked rule's day type and the shifts asked (the pick's own
    // choice, else the rule's).
    int GetSelectedRulesForAgent(int agent, const CQorTime& day, QOR_WORKFORCE_RULE_DAY_TYPE& type,
                                 boost::intrusive_ptr<CWfmBenefitRuleShifts>& shifts) const;
    // 1 for an agent that schedules itself, with what its entry asks of the
    // day (type -1 without an entry or a preference).
    int GetAgentSelfSchedule(int agent, const CQorTime& day, QOR_WORKFORCE_RULE_DAY_TYPE& type,
                             boost::intrusive_ptr<CWfmBenefitRuleShifts>& shifts) const;

protected:
    // A checked copy of the picks; null when there is nothing to check with.
    boost::intrusive_ptr<CWfmBenefitRulesSelectionParams> ValidateSelectedRules(int agent, const CQorTime& day) const;

private:
    // The allocation that decides for the agent on the day, or null.
    boost::intrusive_ptr<CWfmBenefitRulesAllocation> DecidingAllocation(
        int agent, const CQorTime& day, const CWfmBenefitRulesAllocationList& allocations,
        const CKwfmAgentRankingsParams& rankings) const;
    bool IsEligible(int agent, const CQorTime& day, const CWfmBenefitRulesAllocation& allocation,
                    const CKwfmAgentRankingsParams& rankings) const;

    const CWorkforceDataContainer& m_data;
    boost::intrusive_ptr<CWfmBenefitRulesSelectionParams> m_picks;
};
