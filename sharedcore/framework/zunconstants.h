#pragma once
// The suite's shared constant texts and values. They are ordinary globals of
// this library, complete once it has loaded, so the libraries and programs
// above it may use them from their own static initialisers.
#include "platform/collections.h"
#include "platform/cstring.h"

extern const CString STRING_ALL_AGENTS;     // agent id -1
extern const CString GROUP_NAME_ALL_AGENT;  // group id -1
extern const CString STRING_ALL_QUEUES;     // queue id -1
extern const CString NOT_AVAILABLE;
extern const CString ALL_QUEUES;  // queue id -200
extern const CString NO_QUEUE;    // queue id -100
extern const CString DEFAULT_CALLCODENAME;
// Marks a text that differs among several entities edited together.
extern const CString GROUP_INDETERMINATE_STRING;
extern const CStringA GROUP_INDETERMINATE_STRING_A;
// What the user sees in place of that marker.
extern const CString DISPLAY_INDETERMINATE_STRING;
extern const CString HIDDEN_CALLERID_STRING;
extern const CString INVALID_SEQ_NAME;
extern const CString SERVER_IP_MARKER;
extern const CString AUTO_IP_MARKER;
extern const CString CRM_PARAM_NAME;
extern const CString DEFAULT_PHONE_PARAM_NAME;
extern const CString DEFAULT_GMTOffset_PARAM_NAME;
extern const CString DEFAULT_AgentName_PARAM_NAME;
extern const CString DEFAULT_MostDialed_PhoneTypeName;
extern const CString DEFAULT_LastDialed_PhoneTypeName;
extern const CString DEFAULT_Force_DNIS_PARAM_NAME;
extern const CString DEFAULT_Pref_DNIS_PARAM_NAME;
extern const CString SELECT_SHEET;
extern const CString SELECT_TABLE;
// Log-in markers: the login name is the current user; the password is an
// automatic directory log-in.
extern const CString AutoLogin_CurrentUser;
extern const CString AutoLogin_ADPassword;

extern const CString AutoRecordRule_Invalid;
extern const CString AutoRecordRule_Audio;
extern const CString AutoRecordRule_Video;
extern const CString AutoRecordRule_Audio_and_Video;

extern const CString ScriptError_string_cannot_be_empty;
extern const CString ScriptError_variable_not_declared;
extern const CString ScriptError_failed_constructing_function_params;
extern const CString ScriptError_no_dbConnection_created;
extern const CString ScriptError_type_should_be_string;
extern const CString ScriptError_could_not_retrieve_datetime_value;
extern const CString ScriptError_retrieved_datetime_value_is_invalid;
extern const CString ScriptError_retrieved_timespan_value_is_invalid;
extern const CString ScriptError_is_missing;
extern const CString ScriptError_could_not_construct_final_sql;
extern const CString ScriptError_could_not_get_LONG_value;
extern const CString ScriptError_could_not_get_FLOAT_value;
extern const CString ScriptError_missing_variable_or_constant;
extern const CString ScriptError_missing_unparsable;
extern const CString ScriptError_missing_unparsable_string;
extern const CString ScriptError_missing_label_subroutine_call;

extern const CMap<int, int, int, int> EMPTY_ID_MAP;

inline constexpr int Server_ScriptLockerID = -100;
inline constexpr int Invalid_ScriptLockerID = -1;
// Agent group id that means "no group".
inline constexpr int AGENT_GROUP_NONE = -100000;

// The multicast groups a server may announce itself on; element 0 is the
// default where one group is needed.
inline constexpr int DEFAULT_MULTICAST_GROUP_COUNT = 8;
extern const CString DEFAULT_MULTICAST_GROUP[DEFAULT_MULTICAST_GROUP_COUNT];

// The command ids plug-in modules may register, outside the program's own.
inline constexpr UINT MIN_APPMANAGER_COMMAND_ID = 0xE000;
inline constexpr UINT MAX_APPMANAGER_COMMAND_ID = 0xE7FF;

// Default server-link port and the discovery port.
inline constexpr int ZUN_DEFAULT_SERVER_PORT = 11211;
inline constexpr int ZUN_DEFAULT_BROADCAST_PORT = 11556;
