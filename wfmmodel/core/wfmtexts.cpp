#include "wfmmodel/core/wfmtexts.h"

#include "wfmmodel/core/wfmconstants.h"

namespace {

struct IdText {
    int id;
    const wchar_t* text;
};

struct IdTwoTexts {
    int id;
    const wchar_t* first;
    const wchar_t* second;
};

template <std::size_t N>
const IdText* Find(const IdText (&table)[N], int id)
{
    for (const IdText& row : table) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

template <std::size_t N>
CString Text(const IdText (&table)[N], int id, const CString& fallback = CString())
{
    const IdText* row = Find(table, id);
    return row ? CString(row->text) : fallback;
}

template <std::size_t N>
CString Text2(const IdTwoTexts (&table)[N], int id, bool first, const CString& fallback)
{
    for (const IdTwoTexts& row : table) {
        if (row.id == id)
            return CString(first ? row.first : row.second);
    }
    return fallback;
}

const IdText kDataClasses[] = {
    {1, L"Workforce general settings"},
    {2, L"Day types"},
    {3, L"Legal holidays"},
    {4, L"Time off types"},
    {5, L"Workforce weekdays"},
    {6, L"Workforce queries"},
    {7, L"Project descriptions"},
    {8, L"Service parameters"},
    {9, L"Deprecated - Full time equivalents"},
    {10, L"Runtime information"},
    {11, L"Workforce activities"},
    {12, L"Activities/status assignment"},
    {13, L"Active Time off requests"},
    {14, L"Shift types"},
    {15, L"Deprecated - Basic shift configuration"},
    {16, L"Workforce agent groups"},
    {17, L"Agents scheduler settings"},
    {18, L"Scheduled staffing configuration"},
    {19, L"Workforce alarms"},
    {20, L"Real-time parameters"},
    {21, L"Outgoing campaign"},
    {22, L"Active shift trade data"},
    {23, L"Active shift trade offers"},
    {24, L"Allowed trading shifts"},
    {25, L"Shift trade requests operations"},
    {26, L"Deprecated - Trading human resources"},
    {27, L"Time-off requests operations"},
    {28, L"Shift operations"},
    {29, L"Allowed shift trading requests"},
    {30, L"Automatic schedule rules"},
    {31, L"Automatic schedule team meetings"},
    {32, L"Agent time sheet data"},
    {33, L"Deprecated - Staff Data: Workload statistics for incoming calls"},
    {34, L"Staff Data: Workload data for incoming calls"},
    {35, L"Staff Data: Monthly forecast factors"},
    {36, L"Staff Data: Staffing requirements for incoming calls"},
    {37, L"Staff Data: Statistics for outgoing campaigns"},
    {38, L"Staff Data: Staffing requirements for outgoing calls"},
    {39, L"Automatic schedule historical data"},
    {40, L"Visible users"},
    {41, L"Events data"},
    {42, L"Event data operations"},
    {43, L"Favorites display agents"},
    {44, L"Daily forecast parameters"},
    {45, L"Forecast adjustment parameters"},
    {46, L"Daytime forecast parameters"},
    {47, L"Agent runtime data"},
    {48, L"Agent runtime validations"},
    {49, L"Agent runtime validation operations"},
    {50, L"Activities Groups"},
    {51, L"Shrinkage on intervals"},
    {52, L"Agent Rankings"},
    {53, L"Benefit Rules"},
    {54, L"Benefit Rules Selection"},
    {55, L"Automatic Time-Off Rules"},
    {56, L"Agents entitlements settings"},
    {57, L"Agents preferences"},
    {58, L"WFM Monitoring Parameters"},
    {59, L"Agents Self Schedule Data"},
    {500, L"Data classes IDs"},
    {501, L"Human resource IDs"},
    {502, L"Default database records"},
    {503, L"Real-time trace"},
    {504, L"Active Runtime schedule"},
    {1000, L"Deprecated - Staffing project"},
};

const IdText kEngineParams[] = {
    {301, L"General: The width in pixels used to display a time interval in shifts designer"},
    {302, L"General: Agents Planning View display format on compact mode - Values in WFM_DescAgentShiftsDisplay Table"},
    {303, L"General: Agents Planning View display format on normal mode, first line - Values in WFM_DescAgentShiftsDisplay Table"},
    {304, L"General: Agents Planning View display format on normal mode, second line - Values in WFM_DescAgentShiftsDisplay Table"},
    {305, L"General: Shifts configuration view format on compact mode - Values in WFM_DescShiftsConfigDisplay Table"},
    {306, L"General: Shifts configuration view format on normal mode, first header line - Values in WFM_DescShiftsConfigDisplay Table"},
    {307, L"General: Shifts configuration view format on normal mode, second header line - Values in WFM_DescShiftsConfigDisplay Table"},
    {500, L"Out Staffing: Factor for number of allocated agents"},
    {501, L"Out Staffing: Factor for number of allocated agents for outgoing calls"},
    {502, L"Out Staffing: Factor for number of lines used for outgoing calls"},
    {503, L"Out Staffing: Factor for number of cases solved by an agent on current interval"},
    {504, L"Out Staffing: Factor for number of lines used by for an agent on current interval"},
    {505, L"Out Staffing: Factor for number of remaining cases to be solve for current campaign"},
    {800, L"Auto Shifts: Minimum length allowed for a shift"},
    {801, L"Auto Shifts: Maximum length allowed for a shift"},
    {802, L"Auto Shifts: Interval factor for right agents allocation"},
    {803, L"Auto Shifts: Interval factor for overstaffed agents allocation"},
    {804, L"Auto Shifts: Interval factor for unwanted agents allocation (agents allocated on interval that has no agent required)"},
    {805, L"Auto Shifts: Interval factor for overstaffing percent"},
    {806, L"Auto Shifts: Shift factor for left/right unwanted report"},
    {807, L"Auto Shifts: Shift factor for maximum overstaff interval"},
    {808, L"Auto Shifts: Shift factor for required number of agents linearity"},
    {1000, L"Auto Schedule: Flag to reset exsting meetings before automatically allocate"},
    {1001, L"Auto Schedule: Agent priority factor"},
    {1002, L"Auto Schedule: Agent skill factor"},
    {1003, L"Auto Schedule: Agent allocate factor"},
    {1004, L"Auto Schedule: Agent preferences factor"},
    {1005, L"Auto Schedule: Overstaffing penalty factor"},
    {1006, L"Auto Schedule: Interval requirements factor"},
    {1008, L"Auto Schedule: Meeting setup factor"},
    {1009, L"Auto Schedule: Split-shift check fraction"},
    {1010, L"Auto Schedule: Rotation factor"},
    {1012, L"Auto Schedule: Rule time cvoverage factor"},
    {1013, L"Auto Schedule: Split-shift factor"},
    {1014, L"Auto Schedule: Rostering factor"},
    {1015, L"Auto Schedule: Schedule time factor"},
    {1016, L"Auto Schedule: Constraints factor"},
    {1017, L"Auto Schedule: Shift length factor"},
    {1018, L"Auto Schedule: Shift closest to day border factor"},
    {1019, L"Auto Schedule: Maximum number of best solution to analyze by auto schedule algorithm"},
    {1020, L"Auto Schedule: Dayly staff requirements factor"},
    {1023, L"Auto Schedule: Maximum number of iterations to run by auto schedule algorithm"},
    {1026, L"Auto Schedule: Auto schedule algorithm seqvential running mode"},
};

const IdText kRealTimeParams[] = {
    {100, L"Real Time: Days interval in which to notify agents about schedule changes (30 days by default)"},
    {101, L"Real Time: Notify agents about activities planning changes (0/1 flag)"},
    {103, L"Real Time: Call wait threshold - (minimum duration for call to be counted as wait)"},
    {104, L"Real Time: Call talk threshold - (minimum duration for call to be counted as talk)"},
    {105, L"Real Time: Call clerical threshold - (minimum duration for call to be counted as clerical)"},
    {106, L"Real Time: Time to wait before triggering again an alarm (seconds)"},
    {107, L"Real Time: Days interval to wait before removing inactive shift trade requests"},
    {110, L"Real Time: Days interval in which to notify agents about upcoming events (30 days by default)"},
    {112, L"Real Time: Enable automatic schedule publishing"},
    {113, L"Real Time: Automatic publishing period"},
    {114, L"Real Time: Automatic publishing type (weeks, days)"},
    {115, L"WFM Monitoring: Time to wait before triggering again a query for real time interval"},
    {116, L"WFM Monitoring: Time to wait before triggering again a query for historical or future interval"},
    {117, L"Real Time: Enable automatic agent deallocation on (retroactive) time off requests"},
    {119, L"Real Time: Enable automatic schedule backup on publish"},
};

const IdText kAgentShiftDisp[] = {
    {0, L"Shift type name"},
    {1, L"Allocated agent comments"},
    {2, L"Shift type name and allocated agent comments"},
    {3, L"Start time-End time (duration)"},
    {4, L"Start time-End time (duration) - Shift type name"},
    {5, L"Start time-End time (duration) - Comments"},
    {6, L"Start time-End time (duration) - Shift type name - Comments"},
    {7, L"Start time"},
    {8, L"Start time - Shift type name"},
    {9, L"Start time - Comments"},
    {10, L"Start time - Shift type name - Comments"},
    {11, L"Start time-End time"},
    {12, L"Start time-End time - Shift type name"},
    {13, L"Start time-End time - Comments"},
    {14, L"Start time-End time - Shift type name - Comments"},
    {15, L"Start time (duration)"},
    {16, L"Start time (duration) - Shift type name"},
    {17, L"Start time (duration) - Comments"},
    {18, L"Start time (duration) - Shift type name - Comments"},
};

const IdText kShiftsConfigDisp[] = {
    {0, L"Shift type name"},
    {1, L"Start time-End time (duration)"},
    {2, L"Start time-End time (duration) - Shift type name"},
    {3, L"Start time"},
    {4, L"Start time - Shift type name"},
    {5, L"Start time-End time"},
    {6, L"Start time-End time - Shift type name"},
    {7, L"Start time (duration)"},
    {8, L"Start time (duration) - Shift type name"},
};

const IdText kServiceTypes[] = {
    {1, L"Incoming Service"},
    {2, L"Outgoing Service"},
    {3, L"Call Blended Service"},
};

const IdText kCampaignTargets[] = {
    {0, L"Number of calls be transferred to agents"},
    {1, L"Percent of calls to be transferred to agents"},
    {2, L"Number of clients be transferred to agents"},
    {3, L"Percent of clients to be transferred to agents"},
    {4, L"Number of RPCs be transferred to agents"},
    {5, L"Percent of RPCs to be transferred to agents"},
};

const IdText kScheduleChanges[] = {
    {0, L"Agent allocated to a shift"},
    {1, L"Agent removed from a shift"},
    {2, L"The shift start/end times was changed"},
    {3, L"Daytime activities changed"},
    {4, L"Agent rostering details changed (comments)"},
    {5, L"New schedule is published"},
    {6, L"Published schedule is changed"},
    {100, L"A time-off request status is changed"},
    {101, L"A new time-off request is added"},
    {130, L"Active agent's workforce group is changed"},
    {131, L"Agent added to a group (or a new agent is created)"},
    {132, L"Agent removed from a group"},
    {150, L"Agent's schedule settings are changed"},
    {151, L"Benefit rules selection availability changed"},
    {180, L"Upcoming event"},
    {200, L"Shift Trade Request Added"},
    {201, L"Shift Trade Offer Added"},
    {202, L"Shift Trade Request Status Changed"},
    {203, L"Shift Trade Offer Status Changed"},
    {204, L"Shift Trade Request Deleted"},
    {205, L"Shift Trade Offer Deleted"},
};

const IdText kOperations[] = {
    {0, L"Gen - Data Updated"},
    {1, L"Gen - Item Added"},
    {2, L"Gen - Item Updated"},
    {3, L"Gen - Item Deleted"},
    {4, L"Gen - Subitem Updated"},
    {5, L"Schedule - Shifts Switch"},
    {6, L"Schedule - Period Switch"},
    {7, L"Schedule - Agent Replaced"},
    {8, L"Schedule - Shift Added"},
    {9, L"Int - Runtime Update"},
    {10, L"Int - Data Recache"},
};

const IdText kRequestStates[] = {
    {0, L"Pending"},
    {1, L"Approved"},
    {2, L"Rejected"},
    {3, L"Canceled"},
    {4, L"Expired"},
    {-1, L"Not Available"},
};

const IdText kPeriodTypes[] = {
    {0, L"Days"},
    {1, L"Weeks"},
    {2, L"Months"},
    {3, L"Years"},
    {4, L"Hours"},
};

const IdText kRepetitions[] = {
    {0, L"Daily"},
    {1, L"Weekly"},
    {2, L"Monthly"},
    {-1, L"None"},
};

const IdText kDaycastAlgorithms[] = {
    {0, L"Weekdays Statistics"},
    {1, L"Weekly Statistics"},
    {2, L"Monthly Trends"},
    {3, L"Weekdays Trends"},
};

const IdText kHRConstrParams[] = {
    {0, L"Total Working Time"},
    {1, L"Total Free Time"},
    {2, L"Scheduled Time Range"},
    {3, L"Free Time Range"},
    {4, L"Batch of Free Time"},
    {100, L"Number of Scheduled Days"},
    {101, L"Number of Free Days"},
    {102, L"Consecutive Scheduled Days Range"},
    {103, L"Consecutive Free Days Range"},
    {104, L"Cyclical Scheduled Days Range"},
    {105, L"Cyclical Free Days Range"},
    {106, L"Batch of Scheduled Days"},
    {107, L"Batch of Free Days"},
};

const IdText kTradeRequestStates[] = {
    {0, L"PENDING"},
    {1, L"WAIT TO VALIDATE"},
    {2, L"VALIDATED"},
    {3, L"CANCELED"},
};

const IdText kTradeOfferStates[] = {
    {0, L"PENDING"},
    {1, L"ACCEPTED"},
    {2, L"REJECTED"},
    {3, L"CANCELED"},
};

const IdText kStaffReqIn[] = {
    {0, L"Expected Workload (# of calls)"},
    {1, L"Avg Handle Time(sec.)"},
    {2, L"Target Performance"},
    {3, L"Base Staffing (# of agents)"},
    {4, L"Required Staffing (# of agents)"},
    {5, L"Percent of Delayed Calls"},
    {6, L"Service Level"},
    {7, L"Average Speed of Answer (sec.)"},
    {8, L"Average Delay of Delayed Calls (sec.)"},
    {9, L"Agents Occupancy"},
};

const IdText kStaffReqOut[] = {
    {0, L"Avg agent handle (sec)"},
    {1, L"Avg line handle (sec)"},
    {2, L"Avg miss calls handle (sec)"},
    {3, L"Target performance (%)"},
    {4, L"Max out lines"},
    {5, L"Base staffing (# of agents)"},
    {6, L"Required staffing (# of agents)"},
    {7, L"Campaign Contact Ratio"},
    {8, L"Campaign Calls Dialed (# of calls)"},
    {9, L"Campaign Calls Handled (# of calls)"},
    {10, L"Campaign Clients handled"},
    {11, L"Campaign RPC handled"},
    {12, L"Campaign Lines used (# of lines)"},
    {13, L"Campaign Base staff req (# of agents)"},
};

const IdText kActivityTypes[] = {
    {0, L"Phone Work"},
    {1, L"Work Time Break (Paid Break)"},
    {2, L"Back Office Work"},
    {3, L"External"},
    {4, L"Break (Unpaid Break)"},
    {5, L"Overtime"},
    {6, L"Meeting"},
};

const IdTwoTexts kHistoryPeriods[] = {
    {0, L"Year Ago", L"Years Ago"},
    {1, L"Month Ago", L"Months Ago"},
    {2, L"Week Ago", L"Weeks Ago"},
};

const IdTwoTexts kHRConstrValueParams[] = {
    {0, L"Days from Total Time (24Hours)", L"Total Time"},
    {1, L"Days from Working Time (uses Norm)", L"Total Working Time"},
    {2, L"Days from Free Time (uses Norm)", L"Total Free Time"},
    {100, L"Total Number of Days", L"Time from Total Days (uses Norm)"},
    {101, L"Number of Scheduled Days", L"Time from Scheduled Days (uses Norm)"},
    {102, L"Number of Free Days", L"Time from Free Days (uses Norm)"},
};

const IdTwoTexts kAlarmPeriods[] = {
    {0, L"Minute", L"Minutes"},
    {1, L"Hour", L"Hours"},
    {2, L"Day", L"Days"},
    {3, L"Week", L"Weeks"},
};

const IdText kTimeOffPeriodTypes[] = {{0, L"Days"}, {1, L"Hours"}, {2, L"Minutes"}};
const IdText kRepetitionCounts[] = {{0, L"Day(s)"}, {1, L"Week(s)"}, {2, L"Month(s)"}};
const IdText kMeetingTypes[] = {{0, L"Team Meeting"}, {1, L"Feedback"}};
const IdText kCoverModes[] = {{1, L"Balanced"}, {2, L"Uniform"}, {3, L"Covered"}};
const IdText kHRConstrPeriods[] = {{0, L"Days"}, {1, L"Weeks"}, {2, L"Months"}};
const IdText kExceptionTypes[] = {{1, L"Time Interval"}, {2, L"Schedule Deviation"}, {3, L"Full Day"}};
const IdText kExceptionStates[] = {{0, L"Active"}, {1, L"Inactive"}};
const IdText kRuleDayTypes[] = {{0, L"Working"}, {1, L"Free"}};
const IdText kCarryOverPolicies[] = {{0, L"Not allowed"}, {1, L"Max days"}, {2, L"All unused days"}};
const IdText kAllocationPolicies[] = {{0, L"Bulk"}, {1, L"Even division"}, {2, L"Full days division"}};
const IdText kWorkingPreferences[] = {{0, L"No preference"}, {1, L"Not working"}, {2, L"Working"}};

struct Deviation {
    int id;
    const wchar_t* name;
    BYTE r, g, b;
};
const Deviation kDeviations[] = {
    {0, L"Absence on Working Time", 240, 50, 50}, {1, L"Absence on Break", 140, 240, 240},
    {2, L"Overtime", 190, 120, 90},               {100, L"Break on Working Time", 255, 128, 40},
    {101, L"Different Working", 255, 201, 20},    {200, L"Work on Break Time", 250, 240, 210},
    {201, L"Different Break", 153, 217, 235},     {-1, L"None", 165, 240, 200},
};

// "%.02f%%" unless the percent is whole at two decimals, then "%d%%" rounded.
CString PercentText(double percent)
{
    CString text;
    if (static_cast<int>(percent * 100) % 100 != 0)
        text.Format(L"%.02f%%", percent);
    else
        text.Format(L"%d%%", static_cast<int>(percent + 0.5));
    return text;
}

}  // namespace

CString KwfmGetDataClassName(QOR_WORKFORCE_DATA_CLASS id) { return Text(kDataClasses, id, GetKWFM_NAME_UNKNOWN()); }

CString KwfmGetEngineSettingsParamDesc(QOR_WORKFORCE_PARAM_TYPE group, int id)
{
    if (group == 0)
        return Text(kEngineParams, id);
    if (group == 4)
        return Text(kRealTimeParams, id);
    return CString();
}

CString KwfmGetAgentShiftDispDesc(QOR_WORKFORCE_AG_SHIFT_DISP v) { return Text(kAgentShiftDisp, v); }
CString KwfmGetShiftsConfigDispDesc(QOR_WORKFORCE_SHIFT_AG_DISP v) { return Text(kShiftsConfigDisp, v); }
CString KwfmGetServiceTypeDesc(QOR_WORKFORCE_SERVICE_TYPE v) { return Text(kServiceTypes, v); }
CString KwfmGetCampaignOutTargetDesc(QOR_WORKFORCE_CAMPAIGN_TARGET_OUT v) { return Text(kCampaignTargets, v); }
CString KwfmGetScheduleChangeTypeDesc(QOR_WFM_SCHEDULE_CHANGE_TYPE v) { return Text(kScheduleChanges, v); }
CString KwfmGetWorkforceOperationDesc(QOR_WORKFORCE_DATA_OPERATION v) { return Text(kOperations, v); }
CString KwfmGetReqStatusName(QOR_WORKFORCE_TIME_OFF_REQ_STATES v) { return Text(kRequestStates, v); }
CString KwfmGetTimeOffPeriodTypeName(QOR_WORKFORCE_TIMEOFF_PERIOD_TYPE v) { return Text(kTimeOffPeriodTypes, v); }

CString KwfmGetTimeOffRequestPeriod(int periodValue, QOR_WORKFORCE_TIMEOFF_PERIOD_TYPE periodType)
{
    CString text;
    text.Format(L"%d", periodValue);
    CString unit;
    unit.Format(L" %s", static_cast<LPCWSTR>(KwfmGetTimeOffPeriodTypeName(periodType)));
    return text + unit;
}

CString KwfmGetPeriodTypeName(QOR_WORKFORCE_PERIOD_TYPE v) { return Text(kPeriodTypes, v); }
CString KwfmGetRepetitionName(QOR_WORKFORCE_REPETITION_TYPE v) { return Text(kRepetitions, v); }
CString KwfmGetRepetitionCountName(QOR_WORKFORCE_REPETITION_TYPE v) { return Text(kRepetitionCounts, v); }

CString KwfmGetSLText(int seconds, double percent)
{
    CString text;
    if (static_cast<int>(percent * 100) % 100 != 0)
        text.Format(L"%.02f%% / %ds", percent, seconds);
    else
        text.Format(L"%d%% / %ds", static_cast<int>(percent + 0.5), seconds);
    return text;
}

CString KwfmGetASAText(int seconds)
{
    CString text;
    text.Format(L"%d sec", seconds);
    return text;
}

CString KwfmGetAnswerRateText(double percent) { return PercentText(percent); }
CString KwfmGetOccupancyText(double percent) { return PercentText(percent); }

CString KwfmGetMaxNumberAgentsText(int number)
{
    if (number <= 0)
        return CString(L"-");
    CString text;
    text.Format(L"%d", number);
    return text;
}

CString KwfmGetMeetingTypeName(KWFM_AUTO_SCHEDULE_MEETING_TYPE v) { return Text(kMeetingTypes, v, GetKWFM_NAME_UNKNOWN()); }
CString KwfmGetCoverIntervalModeName(QOR_WORKFORCE_COVER_INTERVAL_MODE v) { return Text(kCoverModes, v, CString(L"Not Cover")); }
CString KwfmGetDailyForecastAlgoText(QOR_WORKFORCE_DAYCAST_ALGORITHM v) { return Text(kDaycastAlgorithms, v, GetKWFM_NAME_UNKNOWN()); }

CString KwfmGetDaycastHistoryPeriodText(QOR_WORKFORCE_DAYCAST_HISTORY_PERIOD v, int singular)
{
    return Text2(kHistoryPeriods, v, singular != 0, GetKWFM_NAME_UNKNOWN());
}

CString KwfmGetHRConstrPeriodTypeString(QOR_WORKFORCE_HRCONSTR_PERIOD_TYPE v) { return Text(kHRConstrPeriods, v); }
CString KwfmGetHRConstrParameterString(QOR_WORKFORCE_HRCONSTR_PARAM_TYPE v) { return Text(kHRConstrParams, v, GetKWFM_NAME_UNKNOWN()); }

CString KwfmGetHRConstrValueParamString(QOR_WORKFORCE_HRCONSTR_VALPARAM_TYPE v, int inDays)
{
    return Text2(kHRConstrValueParams, v, inDays != 0, GetKWFM_NAME_UNKNOWN());
}

CString KwfmGetShiftTradeReqStatusName(QOR_WORKFORCE_TRADE_REQUEST_STATES v) { return Text(kTradeRequestStates, v); }
CString KwfmGetShiftTradeOfferStatusName(QOR_WORKFORCE_TRADE_OFFER_STATES v) { return Text(kTradeOfferStates, v); }
CString KwfmGetStafReqInParamName(KWFM_STAFF_REQ_IN_PARAM_IDS v) { return Text(kStaffReqIn, v); }
CString KwfmGetStafReqOutParamName(KWFM_STAFF_REQ_OUT_PARAM_IDS v) { return Text(kStaffReqOut, v); }
CString KwfmGetActivityTypeName(QOR_WORKFORCE_ACTIVITY_TYPE v) { return Text(kActivityTypes, v); }

CString KwfmGetAlarmPeriodString(QOR_WORKFORCE_EVENT_ALARM_PERIOD_TYPE v, int count)
{
    return Text2(kAlarmPeriods, v, count == 1, CString());
}

CString KwfmGetDefSchedDeviationName(QOR_WORKFORCE_SCHED_DEVIATION_TYPE v)
{
    for (const Deviation& d : kDeviations) {
        if (d.id == v)
            return CString(d.name);
    }
    return CString();
}

DWORD KwfmGetDefSchedDeviationColor(QOR_WORKFORCE_SCHED_DEVIATION_TYPE v)
{
    for (const Deviation& d : kDeviations) {
        if (d.id == v)
            return RGB(d.r, d.g, d.b);
    }
    return RGB(128, 128, 128);
}

CString KwfmGetAgSchedExceptionTypeName(QOR_WORKFORCE_SCHED_EXCEPTION_TYPE v) { return Text(kExceptionTypes, v, GetKWFM_NAME_UNKNOWN()); }
CString KwfmGetAgSchedExceptionStatusName(QOR_WORKFORCE_SCHED_EXCEPTION_STATUS v) { return Text(kExceptionStates, v, GetKWFM_NAME_UNKNOWN()); }

int KWfmGetHTMLErrorCode(QOR_WORKFORCE_JSON_RESULT v)
{
    switch (v) {
    case 0: return 200;
    case 2: return 202;
    case 101: return 500;
    case 102: return 403;
    case 103: return 400;
    default: return 404;
    }
}

CString KwfmGetRuleDayTypeName(QOR_WORKFORCE_RULE_DAY_TYPE v) { return Text(kRuleDayTypes, v); }
CString KwfmGetCarryOverPolicyNames(QOR_WORKFORCE_CARRY_OVER_POLICY v) { return Text(kCarryOverPolicies, v); }
CString KwfmGetTimeOffAllocationPolicyNames(QOR_WORKFORCE_TIME_OFF_ALLOCATION_POLICY v) { return Text(kAllocationPolicies, v); }
CString KwfmGetWorkingPreferenceName(QOR_WORKFORCE_WORKING_PREFERENCE v) { return Text(kWorkingPreferences, v); }
