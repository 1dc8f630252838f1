#include "supervisor/shell/monitorparams.h"

#include <initializer_list>

#include "sharedcore/framework/zunconstants.h"

namespace monparams {

namespace {

using Names = std::vector<const wchar_t*>;

const Names kParameters = {
    L"Status", L"Auto Calls", L"Skill", L"Extension", L"Supervisor Rights", L"Domain", L"Active State",
    L"Time in Current State", L"Time in Active State", L"Time Available", L"Time in Call", L"Time in Pause",
    L"Time in Clerical", L"Time Busy", L"Connected Number", L"Connected Phone Type", L"Current Call's Queue",
    L"Current IVR Duration", L"Current Wait Duration", L"Current Ring Duration", L"Last Call Time", L"Last Call Type",
    L"Last Call Queue", L"Last Call Code Entered", L"Last Transfer Type", L"Last Ring Agent", L"Last Talk Agents",
    L"Last Talk Client", L"Last Hold", L"Last Hold Int Consult", L"Last Hold Ext Consult", L"Last Clerical",
    L"Last Agent Handle Time", L"Login Duration", L"Pause Duration", L"Number of Pauses", L"Predictive Off",
    L"No Calls Handled", L"No Calls In", L"No Calls Manual", L"No Calls Predictive", L"No Calls CallBack",
    L"No Calls Ext Consult", L"No Calls NightMessages", L"No Transfers to Queue", L"No Calls from Agents",
    L"No Calls to Agents", L"No Abandoned <5 sec.", L"No Abandoned 5-10 sec.", L"No Abandoned 10-20 sec.",
    L"No Abandoned >20 sec.", L"No Int Consult Rcv", L"No Int Transfers Rcv", L"No Incomplete Calls Rcv",
    L"No Agent Calls Rcv", L"No Transfers to Queue Sent", L"No Int Consult Sent", L"No Int Transfers Sent",
    L"No Ext Consult Sent", L"No Ext Transfers Sent", L"No Agent Calls Sent", L"Client Calls",
    L"Client Calls Closed by Agent", L"Client Calls Closed by Client", L"Client Calls Closed in Queue",
    L"Client Calls Closed in IVR", L"Client Calls Not Answered", L"Total IVR", L"Total Wait", L"Total Ring Agent",
    L"Total Ring Client", L"Total Hold", L"Total Hold Int Consult", L"Total Hold Ext Consult", L"Total Clerical",
    L"Total Agent Handle Time", L"Total Talk Client", L"Total Talk In", L"Total Talk Manual", L"Total Talk Predictive",
    L"Total Talk CallBacks", L"Interval IVR Time", L"Interval Wait Time", L"Interval Talk Client",
    L"Interval Talk In", L"Interval Talk Manual", L"Interval Talk Predictive", L"Interval Talk CallBacks",
    L"Interval Clerical", L"Total Talk Int Consult Rcv", L"Total Talk Int Transfers Rcv",
    L"Total Talk Agent Calls Rcv", L"Total Talk Int Consult Sent", L"Total Talk Int Transfers Sent",
    L"Total Talk Ext Consult Sent", L"Total Talk Ext Transfers Sent", L"Total Talk Agent Calls Sent", L"Avg IVR",
    L"Avg Wait", L"Avg Ring Agent", L"Avg Ring Client", L"Avg Hold", L"Avg Hold Int Consult", L"Avg Hold Ext Consult",
    L"Avg Clerical", L"Avg Agent Handle Time", L"Avg Talk Client", L"Avg Talk In", L"Avg Talk Manual",
    L"Avg Talk Predictive", L"Avg Talk CallBacks", L"Action", L"Number of Agents Busy", L"Number of Agents Free",
    L"Number of Agents in Call", L"Number of Agents in Clerical", L"Average Wait Time", L"Average Abandon Time",
    L"Max Wait Time", L"Service Level", L"Clients in IVR", L"Clients Wait Total", L"Clients Wait In",
    L"Clients Wait Predictive", L"Clients Talking to Agents", L"Clients on Hold", L"Clients Ext Transferred",
    L"Leads Dialed", L"Leads to Agents", L"Leads Closed Queue", L"Leads Closed Queue %", L"Leads Closed IVR",
    L"Leads Closed IVR %", L"Predictive Info", L"Leads Pending", L"Leads Available", L"Leads Removed",
    L"Leads Do Not Call", L"Leads In Progress non Pers", L"Leads In Progress Personals", L"Leads Solved",
    L"Leads Max Trials Reached", L"Leads Connected", L"Leads LCR Blocked Clients", L"Leads LCR Blocked Numbers",
    L"Active Time-off Requests No", L"Inactive Time-off Requests No", L"Pending Time-off Requests No",
    L"Approved Time-off Requests No", L"Rejected Time-off Requests No", L"Canceled Time-off Requests No"};

const Names kGroups = {L"_General Parameters", L"_Current Working Parameters", L"_Last Handled Call Details",
                       L"_Dialer Leads - Available", L"_Agent Working Periods", L"_Call Counters - Handled Calls",
                       L"_Call Counters - Auxiliary Sent Calls", L"_Call Times - Handled Calls",
                       L"_Call Times - Auxiliary Sent Calls", L"_Call Times - Handled Calls by Interval",
                       L"_Agent Pause Periods", L"_Call Counters - Queue Calls", L"_Call Counters - Client Calls",
                       L"_Call Counters - Abandoned Calls", L"_Call Times - Queue Calls", L"_Dialer Leads - Status",
                       L"_Dialer Leads - Connected", L"_Dialer Leads - LCR Routes",
                       L"_Call Times - Queue Calls by Interval", L"_WFM - Runtime Parameters",
                       L"_WFM - Runtime Parameters In", L"_WFM - Runtime Parameters Out", L"_WFM - Time-offs",
                       L"_Dialer Leads - Available"};

// The blocks the default lists are made of.
const Names A = {L"Status", L"Auto Calls", L"Extension", L"Supervisor Rights", L"Domain"};
const Names B = {L"Active State", L"Connected Number", L"Connected Phone Type", L"Current Call's Queue",
                 L"Current IVR Duration", L"Current Wait Duration", L"Current Ring Duration"};
const Names C = {L"Time in Current State", L"Time in Active State", L"Time Available", L"Time in Call",
                 L"Time in Pause", L"Time in Clerical", L"Time Busy"};
const Names D = {L"No Calls Handled", L"No Calls In", L"No Calls Manual", L"No Calls Predictive", L"No Calls CallBack"};
const Names E = {L"No Int Consult Rcv", L"No Int Transfers Rcv", L"No Incomplete Calls Rcv", L"No Agent Calls Rcv"};
const Names F = {L"No Transfers to Queue Sent", L"No Int Consult Sent", L"No Ext Consult Sent",
                 L"No Int Transfers Sent", L"No Ext Transfers Sent", L"No Agent Calls Sent"};
const Names G = {L"Total Ring Agent", L"Total Ring Client", L"Total Talk Client", L"Avg Talk Client",
                 L"Total Talk In", L"Total Talk Manual", L"Total Talk Predictive", L"Total Talk CallBacks",
                 L"Total Hold", L"Avg Hold", L"Total Hold Int Consult", L"Total Hold Ext Consult", L"Total Clerical",
                 L"Avg Clerical", L"Total Agent Handle Time", L"Avg Agent Handle Time"};
const Names H = {L"Total Talk Int Consult Rcv", L"Total Talk Int Transfers Rcv", L"Total Talk Agent Calls Rcv",
                 L"Total Talk Int Consult Sent", L"Total Talk Int Transfers Sent", L"Total Talk Ext Consult Sent",
                 L"Total Talk Ext Transfers Sent", L"Total Talk Agent Calls Sent"};
const Names J = {L"Last Call Time", L"Last Call Type", L"Last Call Queue", L"Last Call Code Entered",
                 L"Last Transfer Type", L"Last Ring Agent", L"Last Talk Agents", L"Last Talk Client", L"Last Clerical",
                 L"Last Agent Handle Time", L"Last Hold", L"Last Hold Int Consult", L"Last Hold Ext Consult"};
const Names K = {L"Login Duration", L"Pause Duration", L"Number of Pauses", L"Predictive Off"};
const Names L_ = {L"Interval Talk Client", L"Interval Talk In", L"Interval Talk Manual", L"Interval Talk Predictive",
                  L"Interval Talk CallBacks", L"Interval Clerical"};
const Names M = {L"Active Time-off Requests No", L"Inactive Time-off Requests No", L"Pending Time-off Requests No",
                 L"Approved Time-off Requests No", L"Rejected Time-off Requests No", L"Canceled Time-off Requests No"};
const Names N = {L"Number of Agents Busy", L"Number of Agents Free", L"Number of Agents in Call",
                 L"Number of Agents in Clerical", L"Average Wait Time", L"Average Abandon Time", L"Max Wait Time",
                 L"Service Level"};
const Names P = {L"Clients in IVR", L"Clients Wait Total", L"Clients Wait In", L"Clients Wait Predictive",
                 L"Clients Talking to Agents", L"Clients on Hold", L"Clients Ext Transferred"};
const Names Q = {L"Leads Dialed", L"Leads to Agents", L"Leads Closed Queue", L"Leads Closed Queue %",
                 L"Leads Closed IVR", L"Leads Closed IVR %", L"Leads Pending", L"Predictive Info"};
const Names R = {L"No Calls Handled", L"No Calls In", L"No Calls Manual", L"No Calls Predictive",
                 L"No Calls CallBack", L"No Calls Ext Consult", L"No Calls NightMessages", L"No Calls from Agents",
                 L"No Calls to Agents", L"No Abandoned <5 sec.", L"No Abandoned 5-10 sec.", L"No Abandoned 10-20 sec.",
                 L"No Abandoned >20 sec."};
const Names S = {L"Total Ring Client", L"Total IVR", L"Avg IVR", L"Total Wait", L"Avg Wait", L"Total Talk Client",
                 L"Avg Talk Client", L"Total Talk In", L"Total Talk Manual", L"Total Talk Predictive",
                 L"Total Talk CallBacks", L"Total Hold", L"Avg Hold", L"Total Hold Int Consult",
                 L"Total Hold Ext Consult", L"Total Clerical", L"Avg Clerical"};
const Names T = {L"Client Calls", L"Client Calls Closed by Agent", L"Client Calls Closed by Client",
                 L"Client Calls Closed in Queue", L"Client Calls Closed in IVR", L"Client Calls Not Answered"};
const Names U = {L"Leads Available", L"Leads Removed", L"Leads Do Not Call", L"Leads In Progress non Pers",
                 L"Leads In Progress Personals", L"Leads Solved", L"Leads Max Trials Reached", L"Leads Connected",
                 L"Leads LCR Blocked Clients", L"Leads LCR Blocked Numbers"};
// "Interval Clerical" comes fourth here, last in L_.
const Names V = {L"Interval IVR Time", L"Interval Wait Time", L"Interval Talk Client", L"Interval Clerical",
                 L"Interval Talk In", L"Interval Talk Manual", L"Interval Talk Predictive", L"Interval Talk CallBacks"};

// A list built from blocks and single names; `without` leaves names out.
class ListBuilder
{
public:
    ListBuilder& Add(const Names& block, std::initializer_list<const wchar_t*> without = {})
    {
        for (const wchar_t* name : block) {
            bool skipped = false;
            for (const wchar_t* left : without)
                skipped = skipped || CString(name) == left;
            if (!skipped)
                m_names.emplace_back(name);
        }
        return *this;
    }
    ListBuilder& Add(const wchar_t* name)
    {
        m_names.emplace_back(name);
        return *this;
    }
    std::vector<CString> Take() { return std::move(m_names); }

private:
    std::vector<CString> m_names;
};

}  // namespace

const std::vector<const wchar_t*>& ParameterNames()
{
    return kParameters;
}

bool IsParameterName(const CString& name)
{
    for (const wchar_t* known : kParameters)
        if (name == known)
            return true;
    return false;
}

const std::vector<const wchar_t*>& GroupNames()
{
    return kGroups;
}

CString DataClassName(int dataClass)
{
    switch (dataClass) {
    case CLASS_AGENT_GROUPS:
        return L"Agent Groups";
    case CLASS_AGENT_QUEUES:
        return L"Agent Queues";
    case CLASS_CALL_CODES:
        return L"Call Codes";
    case CLASS_ALL_AGENTS:
        return STRING_ALL_AGENTS;
    case CLASS_ALL_QUEUES:
        return STRING_ALL_QUEUES;
    default:
        return CString();
    }
}

std::vector<CString> DefaultParameters(int dataClass)
{
    ListBuilder list;
    const auto agentCalls = {L"Total Talk Agent Calls Rcv", L"Total Talk Agent Calls Sent"};
    switch (dataClass) {
    case CLASS_AGENT_GROUPS:
        return list.Add(A).Add(B).Add(C).Add(D).Add(E).Add(F).Add(G).Add(H).Add(J).Add(K).Take();
    case CLASS_AGENT_QUEUES:
        return list.Add(A)
            .Add(L"Skill")
            .Add(B)
            .Add(C)
            .Add(D)
            .Add(E, {L"No Agent Calls Rcv"})
            .Add(F, {L"No Agent Calls Sent"})
            .Add(G)
            .Add(H, agentCalls)
            .Add(L"Leads Available")
            .Take();
    case CLASS_CALL_CODES:
        return list.Add(L"Action")
            .Add(D)
            .Add({L"No Int Transfers Rcv", L"No Int Transfers Sent", L"No Ext Transfers Sent", L"Total Ring Client",
                  L"Total Talk Client", L"Avg Talk Client", L"Total Talk In", L"Total Talk Manual",
                  L"Total Talk Predictive", L"Total Talk CallBacks", L"Total Hold", L"Avg Hold",
                  L"Total Hold Int Consult", L"Total Hold Ext Consult", L"Total Clerical", L"Avg Clerical",
                  L"Total Agent Handle Time", L"Avg Agent Handle Time", L"Total Talk Int Transfers Rcv",
                  L"Total Talk Int Transfers Sent", L"Total Talk Ext Transfers Sent"})
            .Take();
    case CLASS_ALL_AGENTS:
        return list.Add(A).Add(B).Add(C).Add(D).Add(E).Add(F).Add(G).Add(H).Add(J).Add(K).Add(M).Take();
    case CLASS_ALL_QUEUES:
        return list.Add(N).Add(P).Add(Q).Add(R).Add(S).Add(T).Add(U).Take();
    case CLASS_AGENT_QUEUES_BY_INTERVAL:
        return list.Add(D)
            .Add(E, {L"No Agent Calls Rcv"})
            .Add(F, {L"No Agent Calls Sent"})
            .Add(G)
            .Add(H, agentCalls)
            .Add(L_)
            .Take();
    case CLASS_ALL_AGENTS_BY_INTERVAL:
        return list.Add(D).Add(E).Add(F).Add(G).Add(H).Add(L_).Add(K).Add(M).Take();
    case CLASS_ALL_QUEUES_BY_INTERVAL:
        return list.Add(R).Add(S).Add(T).Add(V).Take();
    default:
        return {};
    }
}

std::vector<int> WorkforceParameterIds(int dataClass)
{
    switch (dataClass) {
    case CLASS_AGENT_QUEUES:
        return {5, 3, 4};
    case CLASS_ALL_AGENTS:
        return {1000, 0, 1, 1001, 1002, 1009, 2, 5, 3, 4, 6, 7, 1010, 1011};
    case CLASS_ALL_QUEUES:
        return {500, 1005, 501, 1003, 1004, 502, 503, 504, 507, 505, 506, 508, 509,
                600, 601, 1008, 602, 1006, 1007, 603, 604, 605, 608, 606, 607, 609, 610, 611, 612};
    default:
        return {};
    }
}

}  // namespace monparams
