#pragma once
// Whether an agent is available over an interval (an active time-off
// request in days, else the entitlements decide), the schedule information
// of one or many agents (the active request, the entitlements' answer with
// what stood in the way, the active schedule preferences), and agent
// descriptors for sets of user ids.
#include <map>
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/container/wfmtimeoff.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/planning/wfmagentfilter.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmvalues.h"
#include "wfmmodel/settings/wfmhumanres.h"
#include "wfmmodel/settings/wfmpreferences.h"

class CWorkforceDataContainer;

class CWfmAgentSchedInfo : public CReferenceCount
{
public:
    CWfmAgentSchedInfo() : m_activeRequest(-1) {}
    CWfmAgentSchedInfo(const CWfmAgentSchedInfo&) = delete;
    CWfmAgentSchedInfo& operator=(const CWfmAgentSchedInfo&) = delete;
    ~CWfmAgentSchedInfo() override = default;

    CWfmTimeOffRequest m_activeRequest;
    int m_available = TRUE;
    CWfmHumanResIdentifier m_humanRes;
    // The entitlement exception that made the agent unavailable.
    CWfmDayInterval m_exception;
    // Why the entitlements refused (the missed dates or window).
    CString m_text;
    boost::intrusive_ptr<CWfmAgentSchedPreferences> m_preferences;
    CIntMap m_values;
};

class CWfmAgentSchedStat : public CReferenceCount
{
public:
    CWfmAgentSchedStat() = default;
    CWfmAgentSchedStat(const CWfmAgentSchedStat&) = delete;
    CWfmAgentSchedStat& operator=(const CWfmAgentSchedStat&) = delete;
    ~CWfmAgentSchedStat() override = default;

    // Null for an agent without an entry.
    boost::intrusive_ptr<CWfmAgentSchedInfo> GetAgentSchedInfo(int agent) const;
    void SetAgentSchedInfo(int agent, boost::intrusive_ptr<CWfmAgentSchedInfo> info) { m_agents[agent] = std::move(info); }

private:
    std::map<int, boost::intrusive_ptr<CWfmAgentSchedInfo>> m_agents;
};

using CWfmAgentInfoSortArray = CSortedArray<CWfmAgentInfo>;

// FALSE for an active time-off request counted in days; else the
// entitlements' answer (TRUE without entitlement settings).
int KwfmIsAgentAvailable(const CWorkforceDataContainer& data, int agent, const CWfmTimeInterval& interval, int strict);
boost::intrusive_ptr<CWfmAgentSchedInfo> KwfmGetAgentSchedInfo(const CWorkforceDataContainer& data, int agent,
                                                               const CWfmTimeInterval& interval, int strict,
                                                               const CQorTime& time);
// A repeated agent keeps the later answer.
boost::intrusive_ptr<CWfmAgentSchedStat> KwfmGetAgentSchedStatistics(const CWorkforceDataContainer& data,
                                                                     const CWfmAgentInfoSortArray& agents,
                                                                     const CWfmTimeInterval& interval, int strict,
                                                                     const CQorTime& time);
// Adds a descriptor (id and name) per user, ordered by name; nothing without
// the host's external resources.
void KwfmFillAgentInfoArray(const std::set<int>& users, CWfmAgentInfoSortArray& out);
void KwfmFillAgentInfoArray(const CIntMap& users, CWfmAgentInfoSortArray& out);
