#include "supervisor/shell/reportcatalogue.h"

#include <mutex>

#include "baselib/sysinfo/utils.h"

namespace reports {

namespace {

struct Named {
    UINT stringId;
    const wchar_t* builtIn;  // before translation
};

// Kind 2 reads "Queue Performance" until translated to "Queues
// Performance".
constexpr Named kKinds[REPORT_KIND_COUNT] = {
    {5203, L"Queue CallCodes"},    {6649, L"Agent CallCodes"},        {6650, L"Queue Performance"},
    {5236, L"Agent Performance"},  {6652, L"Call Events"},            {6653, L"Agent Log/Pause Events"},
    {5204, L"Agent Overview"},
};
// The English of the translated kind names, used when an entry is missing.
constexpr const wchar_t* kKindsEnglish[REPORT_KIND_COUNT] = {
    L"Queue CallCodes", L"Agent CallCodes", L"Queues Performance", L"Agent Performance",
    L"Call Events",     L"Agent Log/Pause Events", L"Agent Overview"};

constexpr Named kPeriods[PERIOD_COUNT] = {
    {5594, L"New..."},         {5238, L"Today"},          {5239, L"Today+Yesterday"}, {5240, L"Yesterday"},
    {5241, L"This Week"},      {5242, L"Month To Date"},  {5243, L"Quarter To Date"}, {5244, L"Last Sunday"},
    {5245, L"Last Monday"},    {5246, L"Last Tuesday"},   {5247, L"Last Wednesday"},  {5248, L"Last Thursday"},
    {5249, L"Last Friday"},    {5250, L"Last Saturday"},  {5251, L"Last Week"},       {5252, L"Last Month"},
    {5253, L"Last Quarter"},
};
constexpr const wchar_t* kPeriodsEnglish[PERIOD_COUNT] = {
    L"New...",      L"Today",        L"Today+Yesterday", L"Yesterday",      L"This Week",     L"This Month",
    L"This Quarter", L"Last Sunday", L"Last Monday",     L"Last Tuesday",   L"Last Wednesday", L"Last Thursday",
    L"Last Friday", L"Last Saturday", L"Last Week",      L"Last Month",     L"Last Quarter"};

struct Names {
    std::mutex lock;
    CString kinds[REPORT_KIND_COUNT];
    CString periods[PERIOD_COUNT];
    Names()
    {
        for (int i = 0; i < REPORT_KIND_COUNT; ++i)
            kinds[i] = kKinds[i].builtIn;
        for (int i = 0; i < PERIOD_COUNT; ++i)
            periods[i] = kPeriods[i].builtIn;
    }
};

Names& State()
{
    static Names names;
    return names;
}

constexpr ReportColumnDefault kColumns[REPORT_COLUMN_COUNT] = {
    {L"", L"", L""},
    {L"CCNAME", L"Callcode name", L"CallCode name"},
    {L"CCID", L"Callcode ID", L"CallCode ID from internal database (callcodes table)"},
    {L"CCAPPARITIONS", L"Callcode frequency", L"How many calls have been coded with this callcode"},
    {L"AVGTALK", L"Avg talk duration", L"Average agent talk time for the calls coded with this callcode"},
    {L"AVGCLERICAL", L"Avg clerical duration", L"Average clerical duration for agents per callcode"},
    {L"QUEUENAME", L"Queue name", L"Queue description"},
    {L"NOCALLS", L"Total calls", L"Total number of calls"},
    {L"NOCALLSANSWERED", L"Talked to Agents",
     L"Total number of answered calls transfered to agent. (Does not includes not answered agent initiated "
     L"calls-manual&callback calls)"},
    {L"NOCALLSABANDONED", L"Closed in queue", L"Number of calls closed by client while waiting for an available agent"},
    {L"MAXQUEUETIME", L"Max waiting time", L"Maximum time in queue for clients (waiting for an available agent)"},
    {L"AVGQUEUETIME", L"Avg waiting time", L"Average time in queue for clients (waiting for an available agent)"},
    {L"ANS10", L"Answered<10 s", L"Number of calls transfered to agent after waiting less than 10s"},
    {L"ANS30", L"Answered<30 s", L"Number of calls transfered to agent after waiting between 20s and 30s"},
    {L"ANS60", L"Answered<60 s", L"Number of calls transfered to agent after waiting between 30s and 60s"},
    {L"ANS90", L"Answered<90 s", L"Number of calls transfered to agent after waiting between 60s and 90s"},
    {L"ANS90PLUS", L"Answered<120 s", L"Number of calls transfered to agent after waiting between 90s and 120s"},
    {L"ABD10", L"Closed in queue<10s", L"Number of calls closed in queue after waiting less than 10s"},
    {L"ABD30", L"Closed in queue<30s", L"Number of calls closed in queue after waiting between 20s and 30s"},
    {L"ABD60", L"Closed in queue<60s", L"Number of calls closed in queue after waiting between 30s and 60s"},
    {L"ABD90", L"Closed in queue<90s", L"Number of calls closed in queue after waiting between 60s and 90s"},
    {L"ABD90PLUS", L"Closed in queue>=90s", L"Number of calls closed in queue after waiting more than 90s"},
    {L"ANS2MIN", L"Answered>=2 min",
     L"Number of calls transfered to agent after waiting more than 2 minutes (120s)"},
    {L"EXTERNAL", L"External", L"Number of external calls"},
    {L"TRANSFERS", L"Transfers", L"Number of transfered calls"},
    {L"QPERF_REJECTEDATTEMPTS10s", L"Agent Attempts<10s",
     L"Number of unsuccessful agent transfer tries because the agent did not answer the phone in less than 10s"},
    {L"QPERF_REJECTEDATTEMPTS10sPLUS", L"Agent Attempts>=10s",
     L"Number of unsuccessful agent transfer tries because the agent did not answer the phone in more than 10s"},
    {L"AGNAME", L"Agent Name", L"Agent name"},
    {L"LOGIN", L"Logged time", L"Total login time "},
    {L"NRLOGIN", L"No logins", L"Number of agent login sessions"},
    {L"NRPAUSE", L"No pauses", L"Number of pauses per agent"},
    {L"TALKDURATIONIN", L"ACD Talk duration", L"Total agent talk time for incoming calls"},
    {L"CLERICALDURATION", L"Clerical duration", L"Total time spent by agent in clerical"},
    {L"NONACDEXTERNALNO", L"Outbound calls connected", L"Number of outbound connected calls"},
    {L"NONACDEXTERNALDURATION", L"Outbound talk duration", L"Total duration of outbound connected calls"},
    {L"AVGOUTGOING", L"Avg Out talk duration", L"Average outgoing talk duration"},
    {L"TOTALWAITTIME", L"Total waiting time", L"Agent's Total waiting time (in status available)"},
    {L"AVGWAITTIME", L"Avg waiting time", L"Agent's Average waiting time between calls (in status available)"},
    {L"PAUSE", L"Pauses.", L"Pauses."},
    {L"AGENTCALLEVENTS", L"Call events", L"Call events"},
    {L"AGENTLOGPAUSEEVENTS", L"Agent log/pause events", L"Agent log/pause events"},
    {L"AGENTOVERVIEW", L"Agent overview", L"Agent overview"},
    {L"ANS20", L"Answered<20s", L"Number of calls transfered to agent after waiting between 10s and 20s"},
    {L"ABD20", L"Closed in queue<20s", L"Number of calls closed in queue after waiting between 10s and 20s"},
    {L"HOLDTIME", L"Hold Time", L"Total Hold Time for the selected period"},
    {L"MAXIVRTIME", L"Max IVR time", L"Maximum time spent by clients in IVR"},
    {L"AVGIVRTIME", L"Avg IVR time", L"Average time spent by clients in IVR"},
    {L"ABDINIVR", L"Closed in IVR", L"Number of calls closed by clients in IVR"},
    {L"CALLSNOTCONNECTED", L"Calls Not answered", L"Number of calls that were not connected (audio)"},
    {L"ACDCALLSTOAGENTS", L"ACD Calls to Agents", L"Number of ACD calls connected to agents"},
    {L"AGPERF_NOCALLS_AG2AG", L"Number of Ag2Ag calls", L"Number of calls between agents (No client is on hold)"},
    {L"AGPERF_DURATIONCALSS_AG2AG", L"Time in Ag2Ag calls", L"Total talk time between agents (No client is on hold)"},
    {L"AGPERF_NONACDEXTERNALNO_NOTCONNECTED", L"Not Answered manual calls",
     L"Number of not answered manual calls placed by the agent"},
    {L"AGPERF_DROPPED10s", L"Agent Attempts<10s",
     L"Number of unsuccessful agent transfer tries because the agent did not answer the phone in less than 10s"},
    {L"AGPERF_DROPPED10sPLUS", L"Agent Attempts>=10s",
     L"Number of unsuccessful agent transfer tries because the agent did not answer the phone in more than 10s"},
    {L"QPERF_DROPPED", L"Dropped", L"Number of calls closed in queue while agent phone was ringing."},
    {L"QPERF_AVGCLERICAL", L"Avg clerical duration", L"Average clerical duration for agents"},
    {L"QPERF_AVGTALK", L"Avg talk duration", L"Average talk time for agents"},
    {L"AGPERF_avgIncomingDuration", L"Avg incoming duration", L"Average incoming talk tine"},
    {L"AGPERF_sum_agRingTimeRecv", L"Total agent ring time", L"Total agent ring time"},
};

const std::vector<CallEventsColumn> kCallEvents = {
    {L"Call Type", 0, 1},     {L"ANI", 0, 1},          {L"DNIS", 0, 1},           {L"IncomingCallTime", 4, 0},
    {L"Queue name", 1, 1},    {L"IVR Time", 3, 0},     {L"Wait Time", 3, 0},      {L"Ring Time", 3, 0},
    {L"Agent Name", 1, 1},    {L"Client talk time", 3, 0}, {L"HoldTime", 3, 0},   {L"ClericalTime", 3, 0},
    {L"Callcode", 1, 1},      {L"Agenttalktime", 3, 0}, {L"TransferType", 0, 1},  {L"CallTraceID", 0, 0},
};

constexpr const wchar_t* kSql[] = {
    L"select CallCode,CallStartDate,ClientTalkTime,ClericalTime,QueueID,CallType from QueueCallTrace where "
    L"#SQLTIMEPERIOD# #SQLDAYSOFWEEK# #SQLONLYSELECTEDTIMEPERIOD# #SQLCALLTYPES# #SQLQUEUE# #SQLCALLCODE# order by "
    L"QueueID asc",
    L"select CallCode,CallStartDate,ClientTalkTime,ClericalTime,AgentID,CallType from AgentCallTrace where "
    L"TransferType IN (1,2,7) and #SQLTIMEPERIOD# #SQLDAYSOFWEEK# #SQLONLYSELECTEDTIMEPERIOD# #SQLCALLTYPES# "
    L"#SQLAGENT# #SQLCALLCODE# order by AgentID asc",
    L"select AgentID,SentToAgent,RecvFromAgent,CallType,case when (TransferType=-2 OR TransferType=-1) then "
    L"AgTalkTimeRecv else ClientTalkTime end as TalkTime,ClericalTime,CallCode,ClientHoldTime,StartDate,case when "
    L"ExitPoint=2 then 2 when TransferType = 6 then 4 when TransferType in (1,2,7) then 0 else -1 end as "
    L"ClosedType,TransferType,agRingTimeRecv,clientRingTime from AgentCallTrace where #SQLTIMEPERIOD# "
    L"#SQLDAYSOFWEEK# #SQLONLYSELECTEDTIMEPERIOD# #SQLCALLTYPES# #SQLAGENT# ",
    L"SELECT IncomingCallTime,CallTypeName,ANI,DNIS,QueueDescription,RingDuration/1000,#IVRTIME# as "
    L"IVRTime,#QUEUETIME# as QueueTime,#TALKTIME# as TalkTime,#CLERICALTIME# as ClericalTime,#HANDLETIME# as "
    L"HandleTime,CallCodeDetails,Channel FROM CallTrace,Agents,CallTypes,CallCodes,Queues WHERE #VALIDCT# AND "
    L"(CallTrace.AgentID=Agents.AgentID) AND (CallTypes.CallType=CallTrace.CallType) and "
    L"(CallCodes.CallCode=CallTrace.CallCode) and (Queues.QueueID=CallTrace.QueueID) and (#TARGET2WHERE#) and "
    L"(#TIMEWHERE#) order by IncomingCallTime",
    L"SELECT LogInDate,CASE WHEN LogOutDate IS NOT NULL THEN LogOutDate ELSE #NEWTIME# END,EventName,#LOGDURATION# "
    L"from ClockIN,Agents,EventTypes WHERE ClockIN.AgentID=Agents.AgentID AND (EventTypes.EventID=ClockIN.EventType) "
    L"and #TARGET2WHERE# and #TIMEWHERECLOCK#  union all SELECT LogInDate,CASE WHEN LogOutDate IS NOT NULL THEN "
    L"LogOutDate ELSE #NEWTIME# END, 'Dial Out Pause' as EventName,#LOGDURATION# from ClockIN,Agents WHERE "
    L"ClockIN.AgentID=Agents.AgentID AND (ClockIN.EventType=52) and #TARGET2WHERE# and #TIMEWHERECLOCK# order by "
    L"LogInDate",
};

}  // namespace

const CString& ReportKindName(int kind)
{
    static const CString empty;
    return kind >= 0 && kind < REPORT_KIND_COUNT ? State().kinds[kind] : empty;
}

const CString& PeriodName(int period)
{
    static const CString empty;
    return period >= 0 && period < PERIOD_COUNT ? State().periods[period] : empty;
}

void TranslateReportNames()
{
    Names& names = State();
    std::lock_guard<std::mutex> hold(names.lock);
    for (int i = 0; i < REPORT_KIND_COUNT; ++i)
        names.kinds[i] = CUtils::LoadStringFromResource(kKinds[i].stringId, CString(kKindsEnglish[i]));
    for (int i = 0; i < PERIOD_COUNT; ++i)
        names.periods[i] = CUtils::LoadStringFromResource(kPeriods[i].stringId, CString(kPeriodsEnglish[i]));
}

ReportColumnDefault ReportColumn(int id)
{
    return id > 0 && id < REPORT_COLUMN_COUNT ? kColumns[id] : kColumns[0];
}

const std::vector<CallEventsColumn>& CallEventsColumns()
{
    return kCallEvents;
}

const wchar_t* SqlTemplateText(SqlTemplate which)
{
    const int index = static_cast<int>(which);
    return index >= 0 && index < static_cast<int>(sizeof(kSql) / sizeof(kSql[0])) ? kSql[index] : L"";
}

}  // namespace reports
