// Load-time work of the report lists: the string table and the property
// type of the display settings, registered before any saved layout is read.
#include "baselib/runtime/logwriter.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "uilists/reportlist/alarms.h"
#include "uilists/reportlist/displaysection.h"
#include "uilists/uilistsres.h"

CString QorListString(UINT id)
{
    CString fallback;
    fallback.Format(L"#%u", id);
    return CUtils::LoadStringFromResource(id, fallback);
}

CLogWriter& GetUIListsLog()
{
    static CLogWriter writer;
    return writer;
}

namespace {

const CQorStringTableRegistrar g_strings(
    "uilists", QOR_LANG_ENGLISH_US,
    {
        {QOR_IDS_DISPLAY_SETTINGS, L"Display Settings"},
        {QOR_IDS_GENERAL_DISPLAY, L"General Display Settings"},
        {QOR_IDS_LINES_DISPLAY, L"Lines Display Settings"},
        {QOR_IDS_SHOW_GRID, L"Show Grid Lines"},
        {QOR_IDS_SHOW_GRID_DESC, L"Display grid lines on the list"},
        {QOR_IDS_SHOW_TOTALS, L"Show Totals"},
        {QOR_IDS_SHOW_TOTALS_DESC, L"Display an auto-completed line with sum of values on each column"},
        {QOR_IDS_SHOW_AVERAGE, L"Show Average Value"},
        {QOR_IDS_SHOW_AVERAGE_DESC, L"Display an auto-completed line with average value on each column"},
        {QOR_IDS_SHOW_MINIMUM, L"Show Minimum Value"},
        {QOR_IDS_SHOW_MINIMUM_DESC, L"Display an auto-completed line with minimum value on each column"},
        {QOR_IDS_SHOW_MAXIMUM, L"Show Maximum Value"},
        {QOR_IDS_SHOW_MAXIMUM_DESC, L"Display an auto-completed line with maximum value on each column"},
        {QOR_IDS_DATA_LINES, L"Data Lines"},
        {QOR_IDS_DATA_LINES + 1, L"Display parameters for regular data lines"},
        {QOR_IDS_TITLE_LINES, L"Title Lines"},
        {QOR_IDS_TITLE_LINES + 1, L"Display parameters for section's title lines"},
        {QOR_IDS_SEPARATOR_LINE, L"Separator Line"},
        {QOR_IDS_SEPARATOR_LINE + 1, L"Display parameters for empty lines dividing sections"},
        {QOR_IDS_SUM_VALUES, L"Sum of Values"},
        {QOR_IDS_SUM_VALUES + 1, L"Display parameters for lines auto-completed with sum of values"},
        {QOR_IDS_AVERAGE_VALUE, L"Average Value"},
        {QOR_IDS_AVERAGE_VALUE + 1, L"Display parameters for lines auto-completed with average values"},
        {QOR_IDS_MINIMUM_VALUE, L"Minimum Value"},
        {QOR_IDS_MINIMUM_VALUE + 1, L"Display parameters for lines auto-completed with minimum values"},
        {QOR_IDS_MAXIMUM_VALUE, L"Maximum Value"},
        {QOR_IDS_MAXIMUM_VALUE + 1, L"Display parameters for lines auto-completed with maximum values"},
        {QOR_IDS_SELECTED_LINES, L"Selected Lines"},
        {QOR_IDS_SELECTED_LINES + 1, L"Display parameters for selected lines"},
        {QOR_IDS_TOTAL, L"Total"},
        {QOR_IDS_AVERAGE, L"Average"},
        {QOR_IDS_MINIMUM, L"Minimum"},
        {QOR_IDS_MAXIMUM, L"Maximum"},
        {QOR_IDS_FLOAT_PRECISION, L"Float Precision"},
        {QOR_IDS_FLOAT_PRECISION_DESC,
         L"Number of digits to be displayed after the floating point for real-value numbers"},
        {QOR_IDS_DATETIME_FORMAT, L"Date and Time Format"},
        {QOR_IDS_DATETIME_FORMAT_DESC, L"Format to be used when displaying date and time values"},
        {QOR_IDS_NUMBERS_FORMAT, L"Numbers Display Format"},
        {QOR_IDS_NUMBERS_FORMAT_DESC, L"Format to be used when displaying numeric values"},
        {QOR_IDS_TIMESPAN_FORMAT, L"Time Intervals Format"},
        {QOR_IDS_TIMESPAN_FORMAT_DESC, L"%W hours in total, %D days, %H hours, %M minutes, %S seconds"},
        {QOR_IDS_SPLIT_TIME, L"Split Time Intervals"},
        {QOR_IDS_SPLIT_TIME_DESC,
         L"Use 2 columns to display time intervals (one for interval start and the other for interval end)"},
        {QOR_IDS_TITLE_COLUMNS, L"Title Columns"},
        {QOR_IDS_TITLE_COLUMNS_DESC, L"Display properties for title columns"},
        {QOR_IDS_HDR_FORMAT, L"Header Display Format"},
        {QOR_IDS_HDR_FORMAT_DESC, L"Format to be used to display header text"},
        {15000, L"Expand"},
        {15001, L"Collapse"},
        {15002, L"Select Parameters ..."},
        {15003, L"Display Settings"},
        {15004, L"Parameter Alarms"},
        {15005, L"Delete Parameter Alarms"},
        {15006, L"Section Alarms"},
        {15007, L"Delete Section Alarm"},
        {15065, L"Expand All"},
        {15066, L"Collapse All"},
        {15072, L"Expand To"},
        {15073, L"Level %d"},
        {15091, L"Remove Item (Del)"},
        {15110, L"Parameter Settings ..."},
    });

struct ListsRegistrar {
    ListsRegistrar()
    {
        CQorValueConstructor::GetInstance().RegisterPropertyTypeConstruct(
            QOR_PROPERTY_TYPE_LIST_DISPLAY, &CReportListDisplaySection::ConstructReportListDisplaySection,
            L"List Display Settings");
        CQorValueConstructor::GetInstance().RegisterPropertyTypeConstruct(
            QOR_PROPERTY_TYPE_ALARM_RULES, &CRTParameterAlarmSection::ConstructRTParameterAlarmSection,
            L"Parameter Alarm Rules");
    }
};

const ListsRegistrar g_registrar;

}  // namespace
