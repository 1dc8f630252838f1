#include "sharedcore/framework/zunconstants.h"

const CString STRING_ALL_AGENTS(L"All Agents");
const CString GROUP_NAME_ALL_AGENT(L"All Agents");
const CString STRING_ALL_QUEUES(L"All Queues");
const CString NOT_AVAILABLE(L"N/A");
const CString ALL_QUEUES(L"<All Queues>");
const CString NO_QUEUE(L"<No Queue>");
const CString DEFAULT_CALLCODENAME(L"Default CallCode");
const CString GROUP_INDETERMINATE_STRING(L"<INDETERMINATE_STRING>");
const CStringA GROUP_INDETERMINATE_STRING_A("<INDETERMINATE_STRING>");
const CString DISPLAY_INDETERMINATE_STRING(L"<Multiple Values>");
const CString HIDDEN_CALLERID_STRING(L"HH");
const CString INVALID_SEQ_NAME(L"Invalid Queue Stack");
const CString SERVER_IP_MARKER(L"<<SERVERIP>>");
const CString AUTO_IP_MARKER(L"<<IP>>");
const CString CRM_PARAM_NAME(L"CRMParam");
const CString DEFAULT_PHONE_PARAM_NAME(L"Default Phone");
const CString DEFAULT_GMTOffset_PARAM_NAME(L"\u2022 GMT Offset");
const CString DEFAULT_AgentName_PARAM_NAME(L"\u2022 Agent Name");
const CString DEFAULT_MostDialed_PhoneTypeName(L"Most Contacted Phone");
const CString DEFAULT_LastDialed_PhoneTypeName(L"Last Contacted Phone");
const CString DEFAULT_Force_DNIS_PARAM_NAME(L"\u2022 Forced Call Identities");
const CString DEFAULT_Pref_DNIS_PARAM_NAME(L"\u2022 Preferred Call Identities");
const CString SELECT_SHEET(L"Select sheet:");
const CString SELECT_TABLE(L"Select table:");
const CString AutoLogin_CurrentUser(L"<Current User>");
const CString AutoLogin_ADPassword(L"<Automatic Directory Login>");

const CString AutoRecordRule_Invalid(L"Auto record mode invalid");
const CString AutoRecordRule_Audio(L"Audio");
const CString AutoRecordRule_Video(L"Video");
const CString AutoRecordRule_Audio_and_Video(L"Audio and Video");

const CString ScriptError_string_cannot_be_empty(L"cannot be empty string.");
const CString ScriptError_variable_not_declared(L"is not declared.");
const CString ScriptError_failed_constructing_function_params(L"Error constructing script function parameters.");
const CString ScriptError_no_dbConnection_created(L"NO db CONNECTION was created for this script.");
const CString ScriptError_type_should_be_string(L"should be STRING.");
const CString ScriptError_could_not_retrieve_datetime_value(L"could not retrieve datetime value.");
const CString ScriptError_retrieved_datetime_value_is_invalid(L"retrieved datetime value is invalid.");
const CString ScriptError_retrieved_timespan_value_is_invalid(L"retrieved timespan value is invalid.");
const CString ScriptError_is_missing(L"is missing.");
const CString ScriptError_could_not_construct_final_sql(L"Could not construct final SQL to execute.");
const CString ScriptError_could_not_get_LONG_value(L"couldn't get LONG value.");
const CString ScriptError_could_not_get_FLOAT_value(L"couldn't get FLOAT value.");
const CString ScriptError_missing_variable_or_constant(L"missing VAR or CONST");
const CString ScriptError_missing_unparsable(L" missing UNPARSABLE ");
const CString ScriptError_missing_unparsable_string(L"missing UNPARSABLE string");
const CString ScriptError_missing_label_subroutine_call(L"missing label/subroutine call");

const CMap<int, int, int, int> EMPTY_ID_MAP;

const CString DEFAULT_MULTICAST_GROUP[DEFAULT_MULTICAST_GROUP_COUNT] = {
    L"239.120.120.120", L"239.120.120.121", L"239.120.120.122", L"239.120.120.123",
    L"225.120.120.120", L"225.120.120.121", L"225.120.120.122", L"225.120.120.123"};
