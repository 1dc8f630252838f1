#pragma once
// String ids of the report-list library (module "uilists"); other libraries
// load some of them by number.
#include "platform/wintypes.h"

inline constexpr UINT QOR_IDS_DISPLAY_SETTINGS = 15025;
inline constexpr UINT QOR_IDS_GENERAL_DISPLAY = 15026;
inline constexpr UINT QOR_IDS_LINES_DISPLAY = 15027;
inline constexpr UINT QOR_IDS_SHOW_GRID = 15028;
inline constexpr UINT QOR_IDS_SHOW_GRID_DESC = 15029;
inline constexpr UINT QOR_IDS_SHOW_TOTALS = 15030;
inline constexpr UINT QOR_IDS_SHOW_TOTALS_DESC = 15031;
inline constexpr UINT QOR_IDS_SHOW_AVERAGE = 15032;
inline constexpr UINT QOR_IDS_SHOW_AVERAGE_DESC = 15033;
inline constexpr UINT QOR_IDS_SHOW_MINIMUM = 15034;
inline constexpr UINT QOR_IDS_SHOW_MINIMUM_DESC = 15035;
inline constexpr UINT QOR_IDS_SHOW_MAXIMUM = 15036;
inline constexpr UINT QOR_IDS_SHOW_MAXIMUM_DESC = 15037;
inline constexpr UINT QOR_IDS_DATA_LINES = 15038;
inline constexpr UINT QOR_IDS_TITLE_LINES = 15040;
inline constexpr UINT QOR_IDS_SEPARATOR_LINE = 15042;
inline constexpr UINT QOR_IDS_SUM_VALUES = 15044;
inline constexpr UINT QOR_IDS_AVERAGE_VALUE = 15046;
inline constexpr UINT QOR_IDS_MINIMUM_VALUE = 15048;
inline constexpr UINT QOR_IDS_MAXIMUM_VALUE = 15050;
inline constexpr UINT QOR_IDS_SELECTED_LINES = 15052;
inline constexpr UINT QOR_IDS_TOTAL = 15054;
inline constexpr UINT QOR_IDS_AVERAGE = 15055;
inline constexpr UINT QOR_IDS_MINIMUM = 15056;
inline constexpr UINT QOR_IDS_MAXIMUM = 15057;
inline constexpr UINT QOR_IDS_FLOAT_PRECISION = 15058;
inline constexpr UINT QOR_IDS_FLOAT_PRECISION_DESC = 15059;
inline constexpr UINT QOR_IDS_DATETIME_FORMAT = 15060;
inline constexpr UINT QOR_IDS_DATETIME_FORMAT_DESC = 15061;
inline constexpr UINT QOR_IDS_NUMBERS_FORMAT = 15070;
inline constexpr UINT QOR_IDS_NUMBERS_FORMAT_DESC = 15071;
inline constexpr UINT QOR_IDS_TIMESPAN_FORMAT = 15074;
inline constexpr UINT QOR_IDS_TIMESPAN_FORMAT_DESC = 15075;
inline constexpr UINT QOR_IDS_SPLIT_TIME = 15146;
inline constexpr UINT QOR_IDS_SPLIT_TIME_DESC = 15147;
inline constexpr UINT QOR_IDS_TITLE_COLUMNS = 15148;
inline constexpr UINT QOR_IDS_TITLE_COLUMNS_DESC = 15149;
inline constexpr UINT QOR_IDS_HDR_FORMAT = 15150;
inline constexpr UINT QOR_IDS_HDR_FORMAT_DESC = 15151;
// Alarm rules in the bag editor.
inline constexpr UINT QOR_IDS_APPEND_ALARM_RULE = 15009;
inline constexpr UINT QOR_IDS_ALARM_RULES_DESC = 15010;
inline constexpr UINT QOR_IDS_ALARM_RULE = 15017;
inline constexpr UINT QOR_IDS_ALARM_RULE_DESC = 15018;

// A text of this library's string table (the id itself when it is missing).
#include "platform/cstring.h"
CString QorListString(UINT id);

// The library's log writer (the program attaches it to its log).
class CLogWriter;
CLogWriter& GetUIListsLog();
