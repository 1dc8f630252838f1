#pragma once
// The English display texts of the workforce enumerations, fixed literals
// that every workforce tool, log line and notification shows. An unlisted
// value gives the fallback each function names.
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "wfmmodel/core/wfmtypes.h"

class CWfmTimeOffRequest;

CString KwfmGetDataClassName(QOR_WORKFORCE_DATA_CLASS id);                       // "<Unknown>"
CString KwfmGetEngineSettingsParamDesc(QOR_WORKFORCE_PARAM_TYPE group, int id);  // groups 0 and 4
CString KwfmGetAgentShiftDispDesc(QOR_WORKFORCE_AG_SHIFT_DISP v);
CString KwfmGetShiftsConfigDispDesc(QOR_WORKFORCE_SHIFT_AG_DISP v);
CString KwfmGetServiceTypeDesc(QOR_WORKFORCE_SERVICE_TYPE v);
CString KwfmGetCampaignOutTargetDesc(QOR_WORKFORCE_CAMPAIGN_TARGET_OUT v);
CString KwfmGetScheduleChangeTypeDesc(QOR_WFM_SCHEDULE_CHANGE_TYPE v);
CString KwfmGetWorkforceOperationDesc(QOR_WORKFORCE_DATA_OPERATION v);
CString KwfmGetReqStatusName(QOR_WORKFORCE_TIME_OFF_REQ_STATES v);
CString KwfmGetTimeOffPeriodTypeName(QOR_WORKFORCE_TIMEOFF_PERIOD_TYPE v);
// "%d %s": the period value and its unit's name.
CString KwfmGetTimeOffRequestPeriod(int periodValue, QOR_WORKFORCE_TIMEOFF_PERIOD_TYPE periodType);
CString KwfmGetPeriodTypeName(QOR_WORKFORCE_PERIOD_TYPE v);
CString KwfmGetRepetitionName(QOR_WORKFORCE_REPETITION_TYPE v);
CString KwfmGetRepetitionCountName(QOR_WORKFORCE_REPETITION_TYPE v);
CString KwfmGetSLText(int seconds, double percent);
CString KwfmGetASAText(int seconds);
CString KwfmGetAnswerRateText(double percent);
CString KwfmGetOccupancyText(double percent);
CString KwfmGetMaxNumberAgentsText(int number);
CString KwfmGetMeetingTypeName(KWFM_AUTO_SCHEDULE_MEETING_TYPE v);        // "<Unknown>"
CString KwfmGetCoverIntervalModeName(QOR_WORKFORCE_COVER_INTERVAL_MODE v);  // "Not Cover"
CString KwfmGetDailyForecastAlgoText(QOR_WORKFORCE_DAYCAST_ALGORITHM v);    // "<Unknown>"
CString KwfmGetDaycastHistoryPeriodText(QOR_WORKFORCE_DAYCAST_HISTORY_PERIOD v, int singular);
CString KwfmGetHRConstrPeriodTypeString(QOR_WORKFORCE_HRCONSTR_PERIOD_TYPE v);
CString KwfmGetHRConstrParameterString(QOR_WORKFORCE_HRCONSTR_PARAM_TYPE v);  // "<Unknown>"
CString KwfmGetHRConstrValueParamString(QOR_WORKFORCE_HRCONSTR_VALPARAM_TYPE v, int inDays);
CString KwfmGetShiftTradeReqStatusName(QOR_WORKFORCE_TRADE_REQUEST_STATES v);
CString KwfmGetShiftTradeOfferStatusName(QOR_WORKFORCE_TRADE_OFFER_STATES v);
CString KwfmGetStafReqInParamName(KWFM_STAFF_REQ_IN_PARAM_IDS v);
CString KwfmGetStafReqOutParamName(KWFM_STAFF_REQ_OUT_PARAM_IDS v);
CString KwfmGetActivityTypeName(QOR_WORKFORCE_ACTIVITY_TYPE v);
CString KwfmGetAlarmPeriodString(QOR_WORKFORCE_EVENT_ALARM_PERIOD_TYPE v, int count);
CString KwfmGetDefSchedDeviationName(QOR_WORKFORCE_SCHED_DEVIATION_TYPE v);
// A Windows colour (red in the lowest byte); grey for an unlisted deviation.
DWORD KwfmGetDefSchedDeviationColor(QOR_WORKFORCE_SCHED_DEVIATION_TYPE v);
CString KwfmGetAgSchedExceptionTypeName(QOR_WORKFORCE_SCHED_EXCEPTION_TYPE v);      // "<Unknown>"
CString KwfmGetAgSchedExceptionStatusName(QOR_WORKFORCE_SCHED_EXCEPTION_STATUS v);  // "<Unknown>"
// The HTTP status of a JSON request's result; 404 for an unlisted one.
int KWfmGetHTMLErrorCode(QOR_WORKFORCE_JSON_RESULT v);
CString KwfmGetRuleDayTypeName(QOR_WORKFORCE_RULE_DAY_TYPE v);
CString KwfmGetCarryOverPolicyNames(QOR_WORKFORCE_CARRY_OVER_POLICY v);
CString KwfmGetTimeOffAllocationPolicyNames(QOR_WORKFORCE_TIME_OFF_ALLOCATION_POLICY v);
CString KwfmGetWorkingPreferenceName(QOR_WORKFORCE_WORKING_PREFERENCE v);
