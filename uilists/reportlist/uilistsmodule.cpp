// Load-time work of the report lists: the string table and the property
// type of the display settings, registered before any saved layout is read.
#include "baselib/runtime/logwriter.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "baselib/runtime/qormessageids.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/extmodule.h"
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
        {QOR_IDS_APPEND_ALARM_RULE, L"Append New Alarm Rule"},
        {QOR_IDS_ALARM_RULES_DESC, L"Define alarm conditions and display settings. Right click to add a new rule"},
        {QOR_IDS_ALARM_RULE, L"Alarm Rule"},
        {QOR_IDS_ALARM_RULE_DESC, L"Describe a full alarm rule: when to apply and which display settings to use"},
        {15065, L"Expand All"},
        {15066, L"Collapse All"},
        {15072, L"Expand To"},
        {15073, L"Level %d"},
        {15091, L"Remove Item (Del)"},
        {15110, L"Parameter Settings ..."},
        // Texts the monitor windows of other libraries load by number.
        {15076, L"Favorites"},
        {15077, L"Collapse Item"},
        {15078, L"Expand Item"},
        {15079, L"Expand All Items"},
        {15080, L"Collapse All Items"},
        {15081, L"Mark Selected Items"},
        {15082, L"Unmark Selected Items"},
        {15083, L"Mark All Items"},
        {15084, L"Unmark All Items"},
        {15085, L"Select All Items"},
        {15086, L"Deselect All Items"},
        {15087, L"Remove Selected Items"},
        {15088, L"Choose Items to Display ..."},
        {15089, L"Select Only Matching Items"},
        {15113, L"Zoom In (or press the '+' key)\r\nPress the '*' key for default zoom (1:1)"},
        {15114, L"Zoom Out (or press the '-' key)\r\nPress the '*' key for default zoom (1:1)"},
        {15115, L"Advanced Zoom Options"},
        {15116, L"Automatic Scroll to the End of Chart"},
        {15117, L"Display ToolTips"},
        {15118, L"Display tooltip with current information about the chart under mouse cursor."},
        {15119, L"Display Chart Points"},
        {15120, L"Highlight chart values - display the points with different graphics"},
        {15121, L"Chart Points Shape"},
        {15122, L"The shape to be drawn in each chart point"},
        {15123, L"Display Chart Values"},
        {15124, L"Display the value on each chart point"},
        {15125, L"Scale Settings"},
        {15126, L"Edit the display settings for chart scale"},
        {15127, L"Horizontal Unit Mark"},
        {15128, L"Edit the size (in source units) of one unit mark from horizontal scale.\r\nThis number is used to "
                L"compute the density of thick marks on the horizontal scale."},
        {15129, L"Vertical Unit Mark"},
        {15130, L"Edit the size (in source units) of one unit mark from vertical scale.\r\nThis number is used to "
                L"compute the density of thick marks on the vertical scale."},
        {15131, L"Circle"},
        {15132, L"Square"},
        {15133, L"X Sign"},
        {15134, L"Cross"},
        {15135, L"Thick Chart Lines"},
        {15136, L"Use thick lines when drawing the charts"},
        {15137, L"Display Settings"},
        {15138, L"Edit general display settings for this progress chart monitor"},
        {15139, L"Chart Text Color"},
        {15140, L"Edit the color to be used when drawing text on charts"},
        {15141, L"Chart Bars Shape"},
        {15142, L"The shape to be drawn for each chart bar"},
        {15143, L"Cylinder"},
        {15144, L"Flat Bar"},
        {15145, L"Cuboid"},
        {57606, L"Change the printer and printing options\nPrint Setup"},
        {57607, L"Print the active document\nPrint"},
        {57609, L"Display full pages\nPrint Preview"},
    });

AFX_EXTENSION_MODULE g_uilistsExtension;

struct ListsRegistrar {
    ListsRegistrar()
    {
        HMODULE module = CQorResourceModules::Register("uilists");
        if (!AfxInitExtensionModule(g_uilistsExtension, module))
            return;
        // The chain keeps the record for the life of the process.
        new CDynLinkLibrary(g_uilistsExtension);
        CQorValueConstructor::GetInstance().RegisterPropertyTypeConstruct(
            QOR_PROPERTY_TYPE_LIST_DISPLAY, &CReportListDisplaySection::ConstructReportListDisplaySection,
            L"List Display Settings");
        CQorValueConstructor::GetInstance().RegisterPropertyTypeConstruct(
            QOR_PROPERTY_TYPE_ALARM_RULES, &CRTParameterAlarmSection::ConstructRTParameterAlarmSection,
            L"Parameter Alarm Rules");
        static const struct {
            UINT id;
            const wchar_t* name;
        } kMessages[] = {{1030001, L"MMID_RTMON_NOTIFY_WAKEUP"},       {1030002, L"MMID_RTMON_REQUEST_GENERATE_DATA"},
                         {1030003, L"MMID_RTMON_NOTIFY_DATA_READY"},   {1030010, L"MMID_RTMON_NOTIFY_UPDATE_DISPLAY"},
                         {1030011, L"MMID_RTMON_NOTIFY_PROD_START"},   {1030012, L"MMID_RTMON_NOTIFY_PROD_END"},
                         {1030013, L"MMID_RTMON_RT_DATA_UPDATE"},      {1030014, L"MMID_RTMON_OPERATION_RESULT"}};
        for (const auto& m : kMessages)
            CQorMessageIDs::GetInstance().RegisterMessageName(m.id, m.name);
    }
    ~ListsRegistrar() { AfxTermExtensionModule(g_uilistsExtension); }
};

const ListsRegistrar g_registrar;

}  // namespace
