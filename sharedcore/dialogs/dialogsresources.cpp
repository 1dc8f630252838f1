// The shared windows' dialog templates and texts, registered when the
// library loads.
#include <cmath>
#include <cstdlib>

#include "baselib/sysinfo/resourcehelper.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/resources.h"
#include "platform/ui/treectrl.h"
#include "platform/ui/extdatepicker.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
constexpr DWORD kResizable = kPopup | WS_THICKFRAME;
constexpr DWORD kReportList = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP;

DialogTemplate FindServer()
{
    DialogTemplate d;
    d.id = IDD_ZUN_FIND_SERVER;
    d.caption = L"Server discovery";
    d.style = kPopup;
    d.cx = 186;
    d.cy = 46;
    d.items = {
        {.className = L"Static", .text = L"Looking for server...", .id = IDC_ZUN_STATUS_TEXT, .x = 7, .y = 7, .cx = 172, .cy = 10},
        {.className = L"msctls_progress32", .id = IDC_ZUN_PROGRESS, .style = PBS_SMOOTH, .x = 7, .y = 22, .cx = 172, .cy = 12},
    };
    return d;
}

DialogTemplate SelectServer()
{
    DialogTemplate d;
    d.id = IDD_ZUN_SELECT_SERVER;
    d.caption = L"Select server";
    d.style = kResizable;
    d.cx = 260;
    d.cy = 160;
    d.items = {
        {.className = L"Static", .text = L"Available servers:", .x = 7, .y = 7, .cx = 120, .cy = 10},
        {.className = L"SysListView32", .id = IDC_ZUN_SERVER_LIST, .style = kReportList, .x = 7, .y = 19, .cx = 246, .cy = 114},
        {.className = L"Button", .text = L"Select", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 147, .y = 139, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 203, .y = 139, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate NetworkSettings()
{
    DialogTemplate d;
    d.id = IDD_ZUN_NETWORK_SETTINGS;
    d.caption = L"Network Settings";
    d.style = kResizable;
    d.cx = 240;
    d.cy = 150;
    d.items = {
        {.className = L"SysListView32", .id = IDC_ZUN_NETWORK_LIST, .style = kReportList, .x = 7, .y = 7, .cx = 226, .cy = 116},
        {.className = L"Button", .text = L"Display servers ...", .id = IDC_ZUN_DISPLAY_SERVERS, .style = WS_TABSTOP, .x = 7, .y = 129, .cx = 70, .cy = 14},
        {.className = L"Button", .text = L"Save", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 127, .y = 129, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 183, .y = 129, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate FailOverStatus()
{
    DialogTemplate d;
    d.id = IDD_ZUN_FAILOVER_STATUS;
    d.caption = L"Fail-over";
    d.style = kPopup;
    d.cx = 200;
    d.cy = 62;
    d.items = {
        {.className = L"Static", .text = L"Connecting to ", .id = IDC_ZUN_STATUS_TEXT, .x = 7, .y = 7, .cx = 186, .cy = 10},
        {.className = L"msctls_progress32", .id = IDC_ZUN_PROGRESS, .style = PBS_SMOOTH, .x = 7, .y = 21, .cx = 186, .cy = 12},
        {.className = L"Button", .text = L"Cancel", .id = IDC_ZUN_CANCEL_FAILOVER, .style = WS_TABSTOP, .x = 143, .y = 41, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate Extensions(UINT id, bool child)
{
    DialogTemplate d;
    d.id = id;
    d.caption = child ? L"" : L"Extensions";
    d.style = child ? (WS_CHILD | DS_CONTROL | DS_SETFONT) : kResizable;
    d.cx = child ? 247 : 248;
    d.cy = 228;
    d.items = {
        {.className = L"SysListView32", .id = IDC_ZUN_EXTENSION_LIST,
         .style = LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 0, .y = 0, .cx = d.cx, .cy = 228},
    };
    return d;
}

DialogTemplate ViewLines()
{
    DialogTemplate d;
    d.id = IDD_ZUN_VIEW_LINES;
    d.caption = L"Lines props.";
    d.style = kResizable;
    d.cx = 393;
    d.cy = 364;
    d.items = {
        {.className = L"Static", .text = L"DNIS:", .x = 4, .y = 8, .cx = 24, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LINES_DNIS, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 30, .y = 6, .cx = 102, .cy = 12},
        {.className = L"Button", .text = L">", .id = IDC_ZUN_LINES_LAST_DNIS, .style = WS_TABSTOP, .x = 132, .y = 6, .cx = 18, .cy = 12},
        {.className = L"Static", .text = L"ANI:", .x = 178, .y = 8, .cx = 24, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LINES_ANI, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 204, .y = 6, .cx = 96, .cy = 12},
        {.className = L"Button", .text = L">", .id = IDC_ZUN_LINES_LAST_ANI, .style = WS_TABSTOP, .x = 300, .y = 6, .cx = 18, .cy = 12},
        {.className = L"Button", .text = L"Dial", .id = IDC_ZUN_LINES_DIAL, .style = WS_TABSTOP, .x = 336, .y = 6, .cx = 48, .cy = 12},
        {.className = L"Static", .text = L"Script:", .x = 4, .y = 26, .cx = 24, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_LINES_SCRIPT, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 30, .y = 24, .cx = 102, .cy = 80},
        {.className = L"Button", .text = L"View script...", .id = IDC_ZUN_LINES_VIEW_SCRIPT, .style = WS_TABSTOP, .x = 138, .y = 24, .cx = 60, .cy = 12},
        {.className = L"SysListView32", .id = IDC_ZUN_LINES_LIST,
         .style = LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 1, .y = 44, .cx = 389, .cy = 306},
    };
    return d;
}

DialogTemplate Timmings()
{
    DialogTemplate d;
    d.id = IDD_ZUN_TIMMINGS;
    d.caption = L"Timmings";
    d.style = kResizable;
    d.cx = 396;
    d.cy = 239;
    static const wchar_t* const kDays[7] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};
    static const int kDayIDs[7] = {1313, 1312, 1311, 1314, 1315, 1316, 1317};
    static const wchar_t* const kHours[24] = {L"0",  L"1",  L"2",  L"3",  L"4",  L"5",  L"6",  L"7",
                                              L"8",  L"9",  L"10", L"11", L"12", L"13", L"14", L"15",
                                              L"16", L"17", L"18", L"19", L"20", L"21", L"22", L"23"};
    d.items.push_back({.className = L"Button", .text = L"All", .id = IDC_ZUN_TIMMINGS_ALL, .style = WS_TABSTOP, .x = 7, .y = 30, .cx = 56, .cy = 12});
    for (int day = 0; day < 7; ++day)
        d.items.push_back({.className = L"Button", .text = kDays[day], .id = kDayIDs[day], .style = WS_TABSTOP,
                           .x = 7, .y = static_cast<short>(45 + day * 17), .cx = 56, .cy = 15});
    for (int hour = 0; hour < 24; ++hour)
        d.items.push_back({.className = L"Button", .text = kHours[hour], .id = IDC_ZUN_TIMMINGS_HOUR0 + hour, .style = WS_TABSTOP,
                           .x = static_cast<short>(66 + hour * 12), .y = 30, .cx = 12, .cy = 12});
    d.items.push_back({.className = L"Button", .id = IDC_ZUN_TIMMINGS_ZONE, .style = BS_OWNERDRAW, .x = 66, .y = 45, .cx = 310, .cy = 125});
    d.items.push_back({.className = L"Button", .id = IDC_ZUN_TIMMINGS_ALLOW_SAMPLE, .style = BS_OWNERDRAW, .x = 66, .y = 178, .cx = 60, .cy = 14});
    d.items.push_back({.className = L"Button", .text = L"Set", .id = IDC_ZUN_TIMMINGS_SET_ALLOW, .style = WS_TABSTOP, .x = 130, .y = 178, .cx = 30, .cy = 14});
    d.items.push_back({.className = L"Button", .id = IDC_ZUN_TIMMINGS_DENY_SAMPLE, .style = BS_OWNERDRAW, .x = 180, .y = 178, .cx = 60, .cy = 14});
    d.items.push_back({.className = L"Button", .text = L"Set", .id = IDC_ZUN_TIMMINGS_SET_DENY, .style = WS_TABSTOP, .x = 244, .y = 178, .cx = 30, .cy = 14});
    d.items.push_back({.className = L"Button", .text = L"Set timmings", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 270, .y = 218, .cx = 60, .cy = 14});
    d.items.push_back({.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 336, .y = 218, .cx = 50, .cy = 14});
    return d;
}

DialogTemplate AgentStatus(UINT id, bool child)
{
    DialogTemplate d;
    d.id = id;
    d.caption = child ? L"" : L"Agent Status";
    d.style = child ? (WS_CHILD | DS_CONTROL | DS_SETFONT) : kResizable;
    d.cx = child ? 458 : 459;
    d.cy = child ? 241 : 242;
    d.items = {
        {.className = L"Edit", .id = IDC_ZUN_AGENT_FILTER, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 0, .y = 0, .cx = d.cx, .cy = 12},
        {.className = L"SysListView32", .id = IDC_ZUN_AGENT_LIST,
         .style = LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
         .x = 0, .y = 13, .cx = d.cx, .cy = static_cast<short>(d.cy - 13)},
    };
    return d;
}

DialogTemplate AfterCall()
{
    DialogTemplate d;
    d.id = IDD_ZUN_AFTER_CALL;
    d.caption = L"Return to IVR";
    d.style = kResizable;
    d.cx = 124;
    d.cy = 143;
    d.items = {
        {.className = L"SysListView32", .id = IDC_ZUN_AFTER_CALL_LABELS, .style = kReportList, .x = 7, .y = 7, .cx = 110, .cy = 84},
        {.className = L"Static", .text = L"Extra Parameter:", .x = 7, .y = 95, .cx = 110, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_AFTER_CALL_EXTRA, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 7, .y = 105, .cx = 110, .cy = 12},
        {.className = L"Button", .text = L"Send2Script", .id = IDC_ZUN_AFTER_CALL_SEND, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 7, .y = 122, .cx = 54, .cy = 14},
        {.className = L"Button", .text = L"Abort", .id = IDC_ZUN_AFTER_CALL_ABORT, .style = WS_TABSTOP, .x = 63, .y = 122, .cx = 54, .cy = 14, .hidden = true},
    };
    return d;
}

// A settings page: rows of check boxes, numbers, texts and lists, one under the other.
struct PageRow {
    char kind;  // 'c' check box, 'n' number, 't' text, 'l' list
    int id;
    const wchar_t* text;
};

DialogTemplate SettingsPage(UINT id, std::initializer_list<PageRow> rows)
{
    DialogTemplate d;
    d.id = id;
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 300;
    short y = 4;
    for (const PageRow& row : rows) {
        if (row.kind == 'c') {
            d.items.push_back({.className = L"Button", .text = row.text, .id = row.id, .style = BS_AUTOCHECKBOX | WS_TABSTOP,
                               .x = 6, .y = y, .cx = 280, .cy = 10});
        } else {
            d.items.push_back({.className = L"Static", .text = row.text, .x = 6, .y = static_cast<short>(y + 2), .cx = 170, .cy = 8});
            if (row.kind == 'l')
                d.items.push_back({.className = L"ComboBox", .id = row.id, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                                   .x = 180, .y = y, .cx = 110, .cy = 80});
            else
                d.items.push_back({.className = L"Edit", .id = row.id,
                                   .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (row.kind == 'n' ? ES_NUMBER : 0),
                                   .x = 180, .y = y, .cx = 110, .cy = 12});
        }
        y = static_cast<short>(y + 15);
    }
    d.cy = static_cast<short>(y + 4);
    return d;
}

void RegisterSettingsPages(HINSTANCE module)
{
    DialogTemplate states;
    states.id = IDD_ZUN_SS_AGENT_STATE;
    states.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    states.cx = 300;
    states.cy = 200;
    states.items = {{.className = L"SysListView32", .id = IDC_ZUN_AGENT_STATE_LIST,
                     .style = LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                     .x = 0, .y = 0, .cx = 300, .cy = 200, .hidden = true}};
    platform::ui::RegisterDialog(module, states);
    platform::ui::RegisterDialog(module, SettingsPage(IDD_ZUN_SS_GENERAL, {
        {'c', 1144, L"Use Active Directory or LDAP"}, {'c', 1145, L"Use GMT offset"}, {'c', 1166, L"Save Chat History"},
        {'c', 1165, L"Write Calls From ViewLines"}, {'c', 1167, L"Write Calls To Virtual Ext"},
        {'n', 1168, L"QueueID for ExtensionCalls and calls from ViewLines:"}, {'l', 1403, L"Default recording type:"},
        {'l', 1406, L"Default recording format:"}, {'l', 1402, L"Allow  UDP network detection: (Experimental)"}}));
    platform::ui::RegisterDialog(module, SettingsPage(IDD_ZUN_SS_SERVER, {
        {'c', 1151, L"Auto Start Engine When Server Launched"}, {'c', 1152, L"Allow Multiple Instances"},
        {'c', 1153, L"Minimize To Tray"}, {'t', 1157, L"Recording buffer (KB, 0 = disable):"},
        {'t', 1160, L"Total play cache size (KB, 0 = disable):"}, {'t', 1161, L"Max file size to cache (KB):"},
        {'t', 1162, L"Max file size to try to keep (KB):"}, {'t', 1163, L"Check if file modified after (seconds):"},
        {'t', 1164, L"Run CacheCompactor after (minutes):"}, {'t', 1268, L"Minimum recorded conv free space (MB):"},
        {'t', 1269, L"Maximum Predictive Volume (calls):"}, {'t', 1270, L"Maximum Calls Distributions Priority:"}}));
    platform::ui::RegisterDialog(module, SettingsPage(IDD_ZUN_SS_CALL_DISTRIBUTION, {
        {'t', 1149, L"Minimum Agent Available Time (milliseconds):"}, {'l', 1150, L"Action on Agent No Answer:"}}));
    platform::ui::RegisterDialog(module, SettingsPage(IDD_ZUN_SS_TELEPHONY, {
        {'t', 1158, L"Caller IDs for Faxes:"}, {'c', 1159, L"Automatic Gain Control"},
        {'c', 1472, L"Use Called Number as CallerID for agent calls"}}));
    DialogTemplate dnc;
    dnc.id = IDD_ZUN_SS_DNC;
    dnc.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    dnc.cx = 300;
    dnc.cy = 110;
    dnc.items = {
        {.className = L"Static", .text = L"PhoneNumber Minimum Size (digits):", .x = 6, .y = 6, .cx = 150, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_DNC_MIN_SIZE, .style = WS_BORDER | WS_TABSTOP | ES_NUMBER, .x = 160, .y = 4, .cx = 40, .cy = 12},
        {.className = L"Static", .text = L"Locate Engine:", .x = 6, .y = 22, .cx = 150, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_DNC_ENGINE, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 160, .y = 20, .cx = 130, .cy = 60},
        {.className = L"Static", .text = L"When DNC Engine is not available:", .x = 6, .y = 38, .cx = 150, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_DNC_FAIL_ACTION, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 160, .y = 36, .cx = 130, .cy = 60},
        {.className = L"Button", .text = L"Database Connection String", .style = BS_GROUPBOX, .x = 4, .y = 54, .cx = 292, .cy = 40},
        {.className = L"Edit", .id = IDC_ZUN_DNC_CONNECTION, .style = WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, .x = 10, .y = 68, .cx = 220, .cy = 12},
        {.className = L"Button", .text = L"Change...", .id = IDC_ZUN_DNC_CHANGE, .style = WS_TABSTOP, .x = 236, .y = 67, .cx = 54, .cy = 14},
    };
    platform::ui::RegisterDialog(module, dnc);
    DialogTemplate failover;
    failover.id = IDD_ZUN_SS_FAILOVER;
    failover.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    failover.cx = 320;
    failover.cy = 230;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    failover.items = {
        {.className = L"Button", .text = L"Enable Automatic Failover", .id = IDC_ZUN_FO_ENABLED, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 6, .y = 4, .cx = 200, .cy = 10},
        {.className = L"Static", .text = L"Cluster Name:", .x = 6, .y = 20, .cx = 80, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_FO_CLUSTER, .style = edit, .x = 90, .y = 18, .cx = 120, .cy = 12},
        {.className = L"Static", .text = L"Heartbeat Interval:", .x = 6, .y = 35, .cx = 80, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_FO_HEARTBEAT, .style = edit, .x = 90, .y = 33, .cx = 120, .cy = 12},
        {.className = L"Static", .text = L"sec (recommended: 3 sec)", .id = IDC_ZUN_FO_HEARTBEAT_UNIT, .x = 214, .y = 35, .cx = 100, .cy = 8},
        {.className = L"Static", .text = L"Inactivity Tolerance:", .x = 6, .y = 50, .cx = 80, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_FO_TOLERANCE, .style = edit, .x = 90, .y = 48, .cx = 120, .cy = 12},
        {.className = L"Static", .text = L"sec (recommended 60 sec)", .id = IDC_ZUN_FO_TOLERANCE_UNIT, .x = 214, .y = 50, .cx = 100, .cy = 8},
        {.className = L"Static", .text = L"Available Servers:", .x = 6, .y = 66, .cx = 100, .cy = 8},
        {.className = L"SysListView32", .id = IDC_ZUN_FO_SERVERS, .style = LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 6, .y = 76, .cx = 308, .cy = 70},
        {.className = L"Static", .text = L"Additional IPs:", .id = IDC_ZUN_FO_EXTRA_LABEL, .x = 6, .y = 152, .cx = 100, .cy = 8},
        {.className = L"SysListView32", .id = IDC_ZUN_FO_EXTRA_IPS, .style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 6, .y = 162, .cx = 308, .cy = 62},
    };
    platform::ui::RegisterDialog(module, failover);
    DialogTemplate ldap;
    ldap.id = IDD_ZUN_SS_LDAP_PROFILES;
    ldap.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    ldap.cx = 320;
    ldap.cy = 236;
    ldap.items = {
        {.className = L"Button", .id = IDC_ZUN_LDAP_TAB_PLACE, .style = BS_GROUPBOX, .x = 6, .y = 4, .cx = 250, .cy = 14, .hidden = true},
        {.className = L"Button", .id = IDC_ZUN_LDAP_NEW, .style = BS_ICON | WS_TABSTOP, .x = 276, .y = 4, .cx = 18, .cy = 14},
        {.className = L"Button", .id = IDC_ZUN_LDAP_DELETE, .style = BS_ICON | WS_TABSTOP, .x = 296, .y = 4, .cx = 18, .cy = 14},
        {.className = L"Static", .text = L"Profile Name:", .x = 6, .y = 26, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LDAP_NAME, .style = edit, .x = 80, .y = 24, .cx = 150, .cy = 12},
        {.className = L"Button", .text = L"Use SSL", .id = IDC_ZUN_LDAP_SSL, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 240, .y = 25, .cx = 70, .cy = 10},
        {.className = L"Static", .text = L"LDAP Server:", .x = 6, .y = 42, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LDAP_SERVER, .style = edit, .x = 80, .y = 40, .cx = 150, .cy = 12},
        {.className = L"Static", .text = L"LDAP Port:", .x = 240, .y = 42, .cx = 36, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LDAP_PORT, .style = edit | ES_NUMBER, .x = 278, .y = 40, .cx = 36, .cy = 12},
        {.className = L"Static", .text = L"Principal:", .x = 6, .y = 58, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LDAP_PRINCIPAL, .style = edit, .x = 80, .y = 56, .cx = 234, .cy = 12},
        {.className = L"Static", .text = L"Use __UID__ as a placeholder for the actual UserID (ex. CN=__UID__,CN=Users,DC=MyDomain,DC=com )", .x = 80, .y = 70, .cx = 234, .cy = 16},
        {.className = L"Static", .text = L"Authentication Type:", .x = 6, .y = 92, .cx = 70, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_LDAP_AUTH, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 80, .y = 90, .cx = 234, .cy = 60},
        {.className = L"Button", .text = L"Test Connection", .id = IDC_ZUN_LDAP_TEST_GROUP, .style = BS_GROUPBOX, .x = 4, .y = 110, .cx = 312, .cy = 120},
        {.className = L"Static", .text = L"User:", .x = 10, .y = 126, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LDAP_TEST_USER, .style = edit, .x = 54, .y = 124, .cx = 100, .cy = 12},
        {.className = L"Static", .text = L"Password:", .x = 160, .y = 126, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LDAP_TEST_PASSWORD, .style = edit | ES_PASSWORD, .x = 202, .y = 124, .cx = 108, .cy = 12},
        {.className = L"Button", .text = L"Test Bind", .id = IDC_ZUN_LDAP_TEST_BIND, .style = WS_TABSTOP, .x = 10, .y = 142, .cx = 60, .cy = 14},
        {.className = L"Edit", .id = IDC_ZUN_LDAP_TEST_RESULT, .style = WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL, .x = 10, .y = 160, .cx = 300, .cy = 64},
    };
    platform::ui::RegisterDialog(module, ldap);
    DialogTemplate wfm;
    wfm.id = IDD_ZUN_SS_WORKFORCE;
    wfm.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    wfm.cx = 320;
    wfm.cy = 190;
    wfm.items = {
        {.className = L"Button", .text = L"Workforce Database", .style = BS_GROUPBOX, .x = 4, .y = 2, .cx = 312, .cy = 44},
        {.className = L"Button", .text = L"Use Zun Server Database for WFM", .id = IDC_ZUN_WFM_USE_OWN_DB, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 10, .y = 13, .cx = 250, .cy = 10},
        {.className = L"Edit", .id = IDC_ZUN_WFM_DB_CONNECTION, .style = WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, .x = 10, .y = 27, .cx = 240, .cy = 12},
        {.className = L"Button", .text = L"Change...", .id = IDC_ZUN_WFM_CHANGE_DB, .style = WS_TABSTOP, .x = 256, .y = 26, .cx = 54, .cy = 14},
        {.className = L"Button", .text = L"External Real-Time Status Database", .style = BS_GROUPBOX, .x = 4, .y = 50, .cx = 312, .cy = 62},
        {.className = L"Button", .text = L"Use Zun Server Database for External Real-Time Status", .id = IDC_ZUN_WFM_USE_OWN_EXT_DB, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 10, .y = 61, .cx = 250, .cy = 10},
        {.className = L"Edit", .id = IDC_ZUN_WFM_EXT_DB_CONNECTION, .style = WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, .x = 10, .y = 75, .cx = 240, .cy = 12},
        {.className = L"Button", .text = L"Change...", .id = IDC_ZUN_WFM_CHANGE_EXT_DB, .style = WS_TABSTOP, .x = 256, .y = 74, .cx = 54, .cy = 14},
        {.className = L"Static", .text = L"External Status Check Interval: ", .x = 10, .y = 94, .cx = 120, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_WFM_STATUS_INTERVAL, .style = edit | ES_NUMBER, .x = 132, .y = 92, .cx = 40, .cy = 12},
        {.className = L"Static", .text = L"Second(s)", .x = 176, .y = 94, .cx = 50, .cy = 8},
        {.className = L"Button", .text = L"Query Parameters...", .id = IDC_ZUN_WFM_QUERY_PARAMS, .style = WS_TABSTOP, .x = 4, .y = 118, .cx = 90, .cy = 14},
        {.className = L"Static", .text = L"Query Timeout (seconds):", .x = 104, .y = 121, .cx = 100, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_WFM_QUERY_TIMEOUT, .style = edit | ES_NUMBER, .x = 206, .y = 119, .cx = 40, .cy = 12},
        {.className = L"Button", .text = L"Use Server GMT Offset on Supervisors", .id = IDC_ZUN_WFM_USE_SERVER_GMT, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 4, .y = 138, .cx = 250, .cy = 10},
        {.className = L"SysListView32", .id = IDC_ZUN_WFM_QUERY_LIST, .style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 4, .y = 152, .cx = 200, .cy = 30, .hidden = true},
    };
    platform::ui::RegisterDialog(module, wfm);
    DialogTemplate rtc;
    rtc.id = IDD_ZUN_SS_RTC;
    rtc.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    rtc.cx = 300;
    rtc.cy = 200;
    const DWORD devices = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    rtc.items = {
        {.className = L"Static", .text = L"Prefered Speakers:", .x = 6, .y = 4, .cx = 150, .cy = 8},
        {.className = L"SysListView32", .id = IDC_ZUN_RTC_SPEAKERS, .style = devices, .x = 6, .y = 14, .cx = 288, .cy = 80},
        {.className = L"Static", .text = L"Prefered Microphones:", .id = IDC_ZUN_RTC_MICROPHONES_LABEL, .x = 6, .y = 100, .cx = 150, .cy = 8},
        {.className = L"SysListView32", .id = IDC_ZUN_RTC_MICROPHONES, .style = devices, .x = 6, .y = 110, .cx = 288, .cy = 84},
    };
    platform::ui::RegisterDialog(module, rtc);
    platform::ui::RegisterDialog(module, SettingsPage(IDD_ZUN_SS_SERVER_LOG, {
        {'c', 1146, L"Archive log files"}, {'t', 1148, L"Keep logs for (days, 0 = forever):"}, {'c', 1147, L"Disable logs"},
        {'c', 1429, L"Async logs"}, {'c', 1278, L"Write Predictive Stats (huge file!)"},
        {'c', 1280, L"Write Broadcast over TCP messages"}, {'c', 1281, L"Write when TCP messages are actually sent"},
        {'c', 1282, L"Write ACD debug info (big file)"}, {'c', 1279, L"Write Queue Call Counters transitions (big file)"}}));
}

DialogTemplate AgentLogin()
{
    DialogTemplate d;
    d.id = IDD_ZUN_AGENT_LOGIN;
    d.caption = L"BrantisData Call Center Logon";
    d.style = kPopup;
    d.cx = 200;
    d.cy = 118;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    d.items = {
        {.className = L"Static", .text = L"&Agent Name:", .x = 7, .y = 9, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LOGIN_NAME, .style = edit, .x = 70, .y = 7, .cx = 123, .cy = 12},
        {.className = L"Static", .text = L"&Password:", .x = 7, .y = 25, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LOGIN_PASSWORD, .style = edit | ES_PASSWORD, .x = 70, .y = 23, .cx = 123, .cy = 12},
        {.className = L"Static", .text = L"&Extension:", .x = 7, .y = 41, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LOGIN_EXTENSION, .style = edit, .x = 70, .y = 39, .cx = 123, .cy = 12},
        {.className = L"Static", .text = L"&Log On Pause:", .x = 7, .y = 57, .cx = 60, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_LOGIN_PAUSE, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 70, .y = 55, .cx = 123, .cy = 80},
        {.className = L"Static", .text = L"&Domain:", .id = IDC_ZUN_LOGIN_DOMAIN_LABEL, .x = 7, .y = 73, .cx = 60, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_LOGIN_DOMAIN, .style = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, .x = 70, .y = 71, .cx = 123, .cy = 80},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 87, .y = 97, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 143, .y = 97, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate PasswordDialog(UINT id, const wchar_t* caption, bool withCurrent)
{
    DialogTemplate d;
    d.id = id;
    d.caption = caption;
    d.style = withCurrent ? kPopup : kResizable;
    d.cx = 220;
    const DWORD secret = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD;
    short y = 7;
    auto row = [&](const wchar_t* label, int edit, int state) {
        d.items.push_back({.className = L"Static", .text = label, .x = 7, .y = static_cast<short>(y + 2), .cx = 66, .cy = 8});
        d.items.push_back({.className = L"Edit", .id = edit, .style = secret, .x = 76, .y = y, .cx = 80, .cy = 12});
        d.items.push_back({.className = L"Static", .id = state, .x = 160, .y = static_cast<short>(y + 2), .cx = 56, .cy = 8});
        y = static_cast<short>(y + 16);
    };
    if (withCurrent)
        row(L"Current Password:", IDC_ZUN_PWD_CURRENT, IDC_ZUN_PWD_CURRENT_STATE);
    row(withCurrent ? L"New Password:" : L"Password:", IDC_ZUN_PWD_NEW, IDC_ZUN_PWD_NEW_STATE);
    d.items.push_back({.className = L"Static", .text = L"Difficulty:", .x = 7, .y = static_cast<short>(y + 1), .cx = 66, .cy = 8});
    d.items.push_back({.className = L"Static", .id = IDC_ZUN_PWD_STRENGTH, .x = 76, .y = y, .cx = 80, .cy = 8});
    y = static_cast<short>(y + 14);
    row(L"Confirm Password:", IDC_ZUN_PWD_CONFIRM, IDC_ZUN_PWD_CONFIRM_STATE);
    d.items.push_back({.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 106, .y = static_cast<short>(y + 4), .cx = 50, .cy = 14});
    d.items.push_back({.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 162, .y = static_cast<short>(y + 4), .cx = 50, .cy = 14});
    d.cy = static_cast<short>(y + 24);
    return d;
}

DialogTemplate Messages()
{
    DialogTemplate d;
    d.id = IDD_ZUN_MESSAGES;
    d.caption = L"Messages";
    d.style = kResizable;
    d.cx = 300;
    d.cy = 260;
    const DWORD list = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
    const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
    d.items = {
        {.className = L"SysTabControl32", .id = IDC_ZUN_CHAT_TABS, .style = WS_TABSTOP, .x = 4, .y = 4, .cx = 292, .cy = 70},
        {.className = L"Button", .text = L"Agent", .id = IDC_ZUN_CHAT_RADIO_AGENT, .style = radio, .x = 10, .y = 22, .cx = 70, .cy = 10},
        {.className = L"ComboBox", .id = IDC_ZUN_CHAT_AGENTS, .style = list, .x = 84, .y = 20, .cx = 150, .cy = 80},
        {.className = L"Button", .text = L"Supervisor", .id = IDC_ZUN_CHAT_RADIO_SUPERVISOR, .style = radio, .x = 10, .y = 38, .cx = 70, .cy = 10},
        {.className = L"ComboBox", .id = IDC_ZUN_CHAT_SUPERVISORS, .style = list, .x = 84, .y = 36, .cx = 150, .cy = 80},
        {.className = L"Button", .text = L"Own Supervisor", .id = IDC_ZUN_CHAT_RADIO_OWN_SUPERVISOR, .style = radio, .x = 10, .y = 54, .cx = 70, .cy = 10},
        {.className = L"Button", .text = L"Queue", .id = IDC_ZUN_CHAT_RADIO_QUEUE, .style = radio, .x = 10, .y = 22, .cx = 70, .cy = 10},
        {.className = L"ComboBox", .id = IDC_ZUN_CHAT_QUEUES, .style = list, .x = 84, .y = 20, .cx = 150, .cy = 80},
        {.className = L"Button", .text = L"Domain", .id = IDC_ZUN_CHAT_RADIO_DOMAIN, .style = radio, .x = 10, .y = 38, .cx = 70, .cy = 10},
        {.className = L"ComboBox", .id = IDC_ZUN_CHAT_DOMAINS, .style = list, .x = 84, .y = 36, .cx = 150, .cy = 80},
        {.className = L"Button", .text = L"Everybody", .id = IDC_ZUN_CHAT_RADIO_EVERYBODY, .style = radio, .x = 10, .y = 54, .cx = 70, .cy = 10},
        {.className = L"Button", .text = L"Agents", .id = IDC_ZUN_CHAT_TO_AGENTS, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 240, .y = 22, .cx = 52, .cy = 10},
        {.className = L"Button", .text = L"Supervisors", .id = IDC_ZUN_CHAT_TO_SUPERVISORS, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 240, .y = 38, .cx = 52, .cy = 10},
        {.className = L"Edit", .id = IDC_ZUN_CHAT_INPUT, .style = WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, .x = 4, .y = 78, .cx = 240, .cy = 30},
        {.className = L"Button", .text = L"Send", .id = IDC_ZUN_CHAT_SEND, .style = WS_TABSTOP, .x = 248, .y = 78, .cx = 48, .cy = 14},
        {.className = L"Button", .text = L"Clear", .id = IDC_ZUN_CHAT_CLEAR_INPUT, .style = WS_TABSTOP, .x = 248, .y = 94, .cx = 48, .cy = 14},
        {.className = L"Button", .text = L"Send a Copy to O&wn Supervisor", .id = IDC_ZUN_CHAT_COPY, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 4, .y = 112, .cx = 140, .cy = 10},
        {.className = L"Static", .id = IDC_ZUN_CHAT_OWN_SUPERVISOR, .x = 148, .y = 112, .cx = 148, .cy = 10},
        {.className = L"RichEdit20W", .id = IDC_ZUN_CHAT_DISPLAY, .style = WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, .x = 4, .y = 126, .cx = 292, .cy = 112},
        {.className = L"Button", .text = L"Clear messages", .id = IDC_ZUN_CHAT_CLEAR_MESSAGES, .style = WS_TABSTOP, .x = 4, .y = 242, .cx = 60, .cy = 14},
        {.className = L"Button", .text = L"Recent messages", .id = IDC_ZUN_CHAT_RECENT, .style = WS_TABSTOP, .x = 68, .y = 242, .cx = 64, .cy = 14},
        {.className = L"Button", .text = L"History...", .id = IDC_ZUN_CHAT_HISTORY, .style = WS_TABSTOP, .x = 136, .y = 242, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate DbProps()
{
    DialogTemplate d;
    d.id = IDD_ZUN_DB_PROPS;
    d.caption = L"Database Properties";
    d.style = kResizable;
    d.cx = 260;
    d.cy = 100;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    d.items = {
        {.className = L"Button", .text = L"DB Driver Settings", .style = BS_GROUPBOX, .x = 4, .y = 2, .cx = 252, .cy = 72},
        {.className = L"Static", .text = L"Database Type:", .x = 10, .y = 14, .cx = 50, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_DB_TYPE, .style = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, .x = 64, .y = 12, .cx = 100, .cy = 60},
        {.className = L"Static", .text = L"Driver:", .x = 10, .y = 30, .cx = 50, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_DB_DRIVER, .style = edit, .x = 64, .y = 28, .cx = 186, .cy = 12},
        {.className = L"Static", .text = L"UID:", .x = 10, .y = 46, .cx = 50, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_DB_UID, .style = edit, .x = 64, .y = 44, .cx = 100, .cy = 12},
        {.className = L"Static", .text = L"Password:", .x = 10, .y = 60, .cx = 50, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_DB_PASSWORD, .style = edit | ES_PASSWORD, .x = 64, .y = 58, .cx = 100, .cy = 12},
        {.className = L"Button", .text = L"Set", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 150, .y = 80, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 204, .y = 80, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate CompletionsList()
{
    DialogTemplate d;
    d.id = IDD_ZUN_AC_LIST;
    d.style = WS_POPUP | WS_THICKFRAME | DS_SETFONT;
    d.cx = 120;
    d.cy = 80;
    d.items = {{.className = L"ListBox", .id = IDC_ZUN_AC_LIST, .style = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_TABSTOP,
                .x = 0, .y = 0, .cx = 120, .cy = 80}};
    return d;
}

DialogTemplate MessageHistory()
{
    DialogTemplate d;
    d.id = IDD_ZUN_MESSAGE_HISTORY;
    d.caption = L"Message History";
    d.style = kResizable;
    d.cx = 400;
    d.cy = 260;
    const DWORD picker = DTS_SHOWNONE | WS_TABSTOP;
    const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
    d.items = {
        {.className = L"Static", .text = L"From:", .x = 4, .y = 6, .cx = 22, .cy = 8},
        {.className = L"SysDateTimePick32", .id = IDC_ZUN_HISTORY_FROM, .style = picker, .x = 28, .y = 4, .cx = 90, .cy = 12},
        {.className = L"Static", .text = L"To:", .x = 124, .y = 6, .cx = 14, .cy = 8},
        {.className = L"SysDateTimePick32", .id = IDC_ZUN_HISTORY_TO, .style = picker, .x = 140, .y = 4, .cx = 90, .cy = 12},
        {.className = L"Button", .text = L"Display", .id = IDC_ZUN_HISTORY_DISPLAY, .style = WS_TABSTOP, .x = 236, .y = 3, .cx = 44, .cy = 14},
        {.className = L"Edit", .id = IDC_ZUN_HISTORY_FIND_TEXT, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 290, .y = 4, .cx = 70, .cy = 12},
        {.className = L"Button", .text = L"Find", .id = IDC_ZUN_HISTORY_FIND, .style = WS_TABSTOP, .x = 364, .y = 3, .cx = 32, .cy = 14},
        {.className = L"Button", .text = L"Message Source", .id = IDC_ZUN_HISTORY_BY_SOURCE, .style = radio | WS_GROUP, .x = 28, .y = 20, .cx = 70, .cy = 10},
        {.className = L"Button", .text = L"Message Target", .id = IDC_ZUN_HISTORY_BY_TARGET, .style = radio, .x = 104, .y = 20, .cx = 70, .cy = 10},
        {.className = L"Button", .id = IDC_ZUN_HISTORY_TABS_PLACE, .style = BS_GROUPBOX, .x = 4, .y = 34, .cx = 62, .cy = 222, .hidden = true},
        {.className = L"Button", .id = IDC_ZUN_HISTORY_PANE_PLACE, .style = BS_GROUPBOX, .x = 68, .y = 34, .cx = 328, .cy = 222, .hidden = true},
    };
    return d;
}

DialogTemplate MessageHistoryPane()
{
    DialogTemplate d;
    d.id = IDD_ZUN_MESSAGE_HISTORY_PANE;
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 344;
    d.cy = 222;
    d.items = {
        {.className = L"SysTreeView32", .id = IDC_ZUN_HISTORY_TREE, .style = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 0, .y = 0, .cx = 100, .cy = 222},
        {.className = L"RichEdit20W", .id = IDC_ZUN_CHAT_DISPLAY, .style = WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, .x = 104, .y = 0, .cx = 240, .cy = 222},
    };
    return d;
}

// The history's icons (16 x 16): the window's own (a speech bubble), and
// one per kind of tree node: the four groups as folders, a queue as a row of
// calls, a domain as a globe, a person, everybody as three heads, and the
// year, month and day as calendar leaves.
struct HistoryImages {
    DWORD window[16 * 16];
    DWORD offline[16 * 16];  // the bubble in grey with a red dot
    DWORD nodes[11][16 * 16];
    HistoryImages()
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool bubble = (x >= 1 && x <= 14 && y >= 2 && y <= 10) || (x >= 3 && x <= 5 && y >= 11 && y <= 13 && x - 3 <= 13 - y);
                const int dx = x - 12, dy = y - 11;
                window[y * 16 + x] = bubble ? 0xFF3070C0 : 0;
                offline[y * 16 + x] = dx * dx + dy * dy <= 9 ? 0xFFD02020 : bubble ? 0xFF808890 : 0;
            }
        const DWORD colours[11] = {0xFFE0B040, 0xFFE0B040, 0xFFE0B040, 0xFFE0B040, 0xFF2080C0, 0xFF20A0A0,
                                   0xFF506070, 0xFF806040, 0xFFC04040, 0xFFD07030, 0xFFE09040};
        for (int k = 0; k < 11; ++k)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const int dx = 2 * x - 15, dy = 2 * y - 15;
                    bool in = false;
                    if (k < 4)  // a folder with a tab
                        in = (x >= 1 && x <= 14 && y >= 4 && y <= 13) || (x >= 1 && x <= 6 && y >= 2 && y <= 4);
                    else if (k == 4)  // calls waiting in a row
                        in = (y >= 6 && y <= 9) && (x % 4 != 3);
                    else if (k == 5)  // a globe
                        in = dx * dx + dy * dy <= 196;
                    else if (k == 6)  // a head and shoulders
                        in = (dx * dx + (2 * y - 9) * (2 * y - 9) <= 25) || (y >= 9 && y <= 14 && x >= 3 && x <= 12);
                    else if (k == 7)  // three heads
                        in = ((x % 5) >= 1 && (x % 5) <= 3 && y >= 5 && y <= 11);
                    else  // a calendar leaf, darker at the top
                        in = x >= 2 && x <= 13 && y >= 2 && y <= 13;
                    const bool top = k >= 8 && y <= 4;
                    nodes[k][y * 16 + x] = !in ? 0 : top ? 0xFF803020 : colours[k];
                }
    }
};

const HistoryImages& HistoryPictures()
{
    static const HistoryImages images;
    return images;
}

DialogTemplate Connections(UINT id, bool child)
{
    DialogTemplate d;
    d.id = id;
    d.caption = child ? L"" : L"Connections";
    d.style = child ? (WS_CHILD | DS_CONTROL | DS_SETFONT) : kResizable;
    d.cx = child ? 309 : 317;
    d.cy = child ? 115 : 167;
    const short width = static_cast<short>(d.cx - 8);
    d.items = {
        {.className = L"Static", .text = L"Total clients", .x = 4, .y = 6, .cx = 44, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_SOCKETS_TOTAL, .style = WS_BORDER | ES_READONLY, .x = 50, .y = 4, .cx = 30, .cy = 12},
        {.className = L"Edit", .id = IDC_ZUN_SOCKETS_SECOND, .style = WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, .x = 84, .y = 4, .cx = static_cast<short>(width - 140), .cy = 12},
        {.className = L"Button", .text = L"Kill socket", .id = IDC_ZUN_SOCKETS_KILL, .style = WS_TABSTOP | WS_DISABLED, .x = static_cast<short>(width - 50), .y = 3, .cx = 54, .cy = 14},
        {.className = L"SysListView32", .id = IDC_ZUN_SOCKETS_LIST, .style = kReportList | LVS_OWNERDATA | LVS_OWNERDRAWFIXED, .x = 4, .y = 20, .cx = width, .cy = static_cast<short>(d.cy - 24)},
    };
    return d;
}

DialogTemplate Stations()
{
    DialogTemplate d;
    d.id = IDD_ZUN_STATIONS;
    d.caption = L"Stations";
    d.style = kResizable;
    d.cx = 279;
    d.cy = 163;
    d.items = {
        {.className = L"Static", .text = L"Filter:", .id = IDC_ZUN_STATIONS_FILTER_LABEL, .x = 160, .y = 6, .cx = 24, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_STATIONS_FILTER, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 186, .y = 4, .cx = 88, .cy = 12},
        {.className = L"SysListView32", .id = IDC_ZUN_STATIONS_LIST, .style = kReportList, .x = 4, .y = 20, .cx = 271, .cy = 139},
    };
    return d;
}

DialogTemplate StationInfo()
{
    DialogTemplate d;
    d.id = IDD_ZUN_STATION_INFO;
    d.style = kResizable;
    d.cx = 377;
    d.cy = 231;
    d.items = {{.className = L"Edit", .id = IDC_ZUN_STATION_TEXT,
                .style = WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                .x = 4, .y = 4, .cx = 369, .cy = 223}};
    return d;
}

DialogTemplate CRMTest()
{
    DialogTemplate d;
    d.id = IDD_ZUN_CRM_TEST;
    d.caption = L"CRM Integration Testing";
    d.style = kResizable;
    d.cx = 260;
    d.cy = 150;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    d.items = {
        {.className = L"Button", .text = L"Client Web", .style = BS_GROUPBOX, .x = 4, .y = 2, .cx = 252, .cy = 30},
        {.className = L"Static", .text = L"URL:", .x = 10, .y = 16, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CRM_URL, .style = edit, .x = 52, .y = 14, .cx = 140, .cy = 12},
        {.className = L"Button", .text = L"Navigate", .id = IDC_ZUN_CRM_NAVIGATE, .style = WS_TABSTOP, .x = 198, .y = 13, .cx = 52, .cy = 14},
        {.className = L"Button", .text = L"CRM Socket", .style = BS_GROUPBOX, .x = 4, .y = 36, .cx = 252, .cy = 48},
        {.className = L"Static", .text = L"IP", .x = 10, .y = 50, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CRM_IP, .style = edit, .x = 52, .y = 48, .cx = 80, .cy = 12},
        {.className = L"Static", .text = L"PORT", .x = 138, .y = 50, .cx = 20, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CRM_PORT, .style = edit, .x = 160, .y = 48, .cx = 32, .cy = 12},
        {.className = L"Static", .text = L"COMMAND", .x = 10, .y = 66, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CRM_COMMAND, .style = edit, .x = 52, .y = 64, .cx = 140, .cy = 12},
        {.className = L"Button", .text = L"Send", .id = IDC_ZUN_CRM_SEND, .style = WS_TABSTOP, .x = 198, .y = 63, .cx = 52, .cy = 14},
        {.className = L"Button", .text = L"Launch Executable", .style = BS_GROUPBOX, .x = 4, .y = 88, .cx = 252, .cy = 30},
        {.className = L"Static", .text = L"COMMAND", .x = 10, .y = 102, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CRM_PROGRAM, .style = edit, .x = 52, .y = 100, .cx = 140, .cy = 12},
        {.className = L"Button", .text = L"Launch", .id = IDC_ZUN_CRM_LAUNCH, .style = WS_TABSTOP, .x = 198, .y = 99, .cx = 52, .cy = 14},
        {.className = L"Button", .text = L"Close", .id = IDCANCEL, .style = WS_TABSTOP, .x = 204, .y = 130, .cx = 52, .cy = 14},
    };
    return d;
}

DialogTemplate VoIPSupervisorLogon()
{
    DialogTemplate d;
    d.id = IDD_ZUN_VOIP_SUPERVISOR_LOGON;
    d.caption = L"Supervisor Login";
    d.style = kPopup;
    d.cx = 220;
    d.cy = 112;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    d.items = {
        {.className = L"Static",
         .text = L"To chage VoIP module settings, you must have Supervisor rights. You can temporary log on as Supervisor:",
         .x = 7, .y = 7, .cx = 206, .cy = 20},
        {.className = L"Static", .text = L"&Supervisor Name:", .x = 7, .y = 35, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LOGIN_NAME, .style = edit, .x = 80, .y = 33, .cx = 133, .cy = 12},
        {.className = L"Static", .text = L"&Password:", .x = 7, .y = 52, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_LOGIN_PASSWORD, .style = edit | ES_PASSWORD, .x = 80, .y = 50, .cx = 133, .cy = 12},
        {.className = L"Static", .text = L"&Domain:", .id = IDC_ZUN_LOGIN_DOMAIN_LABEL, .x = 7, .y = 69, .cx = 70, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_LOGIN_DOMAIN, .style = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
         .x = 80, .y = 67, .cx = 133, .cy = 80},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 107, .y = 91, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 163, .y = 91, .cx = 50, .cy = 14},
    };
    return d;
}

// The call-back list's icons (16 x 16): a clock face coloured by how near
// the call is (green far, yellow soon, orange due, red late, dark red
// overdue), paler for call-backs marked done, and a padlock for one an agent
// holds.
struct CallBackImages {
    DWORD icons[11][16 * 16];
    CallBackImages()
    {
        const DWORD faces[5] = {0xFF20A040, 0xFFC8C020, 0xFFF09020, 0xFFE03020, 0xFF901010};
        for (int k = 0; k < 11; ++k)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    DWORD& p = icons[k][y * 16 + x];
                    if (k == 10) {
                        const bool body = x >= 3 && x <= 12 && y >= 7 && y <= 14;
                        const bool shackle = y >= 2 && y < 7 && (x == 5 || x == 10 || (y == 2 && x >= 5 && x <= 10));
                        p = body ? 0xFFB08020 : shackle ? 0xFF606060 : 0;
                        continue;
                    }
                    const int dx = 2 * x - 15, dy = 2 * y - 15;
                    const int r2 = dx * dx + dy * dy;
                    const bool hands = (x == 7 || x == 8) ? (y >= 3 && y <= 8) : (y == 7 || y == 8) && x >= 7 && x <= 11;
                    DWORD face = faces[k % 5];
                    if (k >= 5)  // done: the colour washed out toward grey
                        face = 0xFF000000 | ((((face >> 16 & 0xFF) + 0xC0) / 2) << 16) | ((((face >> 8 & 0xFF) + 0xC0) / 2) << 8) |
                               (((face & 0xFF) + 0xC0) / 2);
                    p = r2 > 225 ? 0 : r2 > 169 ? 0xFF303030 : hands ? 0xFF202020 : face;
                }
    }
};

const CallBackImages& CallBackPictures()
{
    static const CallBackImages images;
    return images;
}

DialogTemplate CallBackEditor()
{
    DialogTemplate d;
    d.id = IDD_ZUN_CALLBACK;
    d.caption = L"Manage CallBacks";
    d.style = kResizable;
    d.cx = 260;
    d.cy = 190;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    d.items = {
        {.className = L"Static", .text = L"Created At:", .x = 7, .y = 9, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CB_CREATED_AT, .style = edit | ES_READONLY, .x = 70, .y = 7, .cx = 110, .cy = 12},
        {.className = L"Static", .text = L"Created By:", .x = 7, .y = 25, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CB_CREATED_BY, .style = edit | ES_READONLY, .x = 70, .y = 23, .cx = 110, .cy = 12},
        {.className = L"Static", .text = L"Client No:", .x = 7, .y = 41, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CB_CLIENT, .style = edit | ES_NUMBER, .x = 70, .y = 39, .cx = 110, .cy = 12},
        {.className = L"Button", .text = L"Call", .id = IDC_ZUN_CB_CALL, .style = WS_TABSTOP, .x = 186, .y = 38, .cx = 50, .cy = 14},
        {.className = L"Static", .text = L"Description:", .x = 7, .y = 57, .cx = 60, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CB_DESCRIPTION, .style = WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL,
         .x = 70, .y = 55, .cx = 183, .cy = 40},
        {.className = L"Static", .text = L"Queue:", .x = 7, .y = 102, .cx = 60, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_CB_QUEUE, .style = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, .x = 70, .y = 100, .cx = 110, .cy = 100},
        {.className = L"Button", .text = L"Show all Queues", .id = IDC_ZUN_CB_ALL_QUEUES, .style = check, .x = 186, .y = 101, .cx = 70, .cy = 10},
        {.className = L"Static", .text = L"To Call On:", .x = 7, .y = 119, .cx = 60, .cy = 8},
        {.className = L"ProfUIS-DurationWnd", .id = IDC_ZUN_CB_DATE, .style = WS_TABSTOP, .x = 70, .y = 117, .cx = 110, .cy = 14},
        {.className = L"Button", .text = L"Personal Callback", .id = IDC_ZUN_CB_PERSONAL, .style = check, .x = 70, .y = 136, .cx = 90, .cy = 10},
        {.className = L"Button", .text = L"Is For Last LeadID", .id = IDC_ZUN_CB_FOR_LAST_LEAD, .style = check | WS_DISABLED, .x = 163, .y = 136, .cx = 90, .cy = 10},
        {.className = L"Button", .text = L"Add", .id = IDC_ZUN_CB_UPDATE, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 7, .y = 169, .cx = 55, .cy = 14},
        {.className = L"Button", .text = L"Remove", .id = IDC_ZUN_CB_REMOVE, .style = WS_TABSTOP, .x = 68, .y = 169, .cx = 55, .cy = 14},
        {.className = L"Button", .text = L"Clear", .id = IDC_ZUN_CB_CLEAR, .style = WS_TABSTOP, .x = 129, .y = 169, .cx = 55, .cy = 14},
        {.className = L"Button", .text = L"Close", .id = IDCANCEL, .style = WS_TABSTOP, .x = 198, .y = 169, .cx = 55, .cy = 14},
    };
    return d;
}

DialogTemplate CallBacksPage()
{
    DialogTemplate d;
    d.id = IDD_ZUN_CALLBACKS_PAGE;
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 306;
    d.cy = 147;
    d.items = {
        {.className = L"Static", .text = L"Call Back Types:", .x = 2, .y = 4, .cx = 56, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_CBP_TYPES, .style = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, .x = 60, .y = 2, .cx = 90, .cy = 60},
        {.className = L"Static", .text = L"String Filter:", .x = 156, .y = 4, .cx = 46, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_CBP_FILTER, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 204, .y = 2, .cx = 100, .cy = 12},
        {.className = L"SysListView32", .id = IDC_ZUN_CBP_LIST, .style = kReportList | LVS_OWNERDATA, .x = 0, .y = 17, .cx = 306, .cy = 130},
    };
    return d;
}

DialogTemplate Phonebook()
{
    DialogTemplate d;
    d.id = IDD_ZUN_PHONEBOOK;
    d.caption = L"Phonebook";
    d.style = kResizable;
    d.cx = 330;
    d.cy = 260;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    d.items = {
        {.className = L"Static", .text = L"Search:", .id = IDC_ZUN_PB_SEARCH_LABEL, .x = 7, .y = 9, .cx = 30, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_PB_FILTER, .style = edit, .x = 40, .y = 7, .cx = 110, .cy = 12},
        {.className = L"Static", .text = L"Select phonebook:", .id = IDC_ZUN_PB_SELECTOR_LABEL, .x = 160, .y = 9, .cx = 62, .cy = 8,
         .hidden = true},
        {.className = L"ComboBox", .id = IDC_ZUN_PB_SELECTOR, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 224, .y = 7,
         .cx = 99, .cy = 60, .hidden = true},
        {.className = L"SysListView32", .id = IDC_ZUN_PB_LIST, .style = LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
         .x = 7, .y = 24, .cx = 316, .cy = 150},
        {.className = L"Static", .text = L"Global phonebook is locked. You cannot modify it right now.", .id = IDC_ZUN_PB_LOCKED,
         .x = 7, .y = 178, .cx = 316, .cy = 8, .hidden = true},
        {.className = L"Button", .text = L"Import Phonebook", .id = IDC_ZUN_PB_IMPORT_GROUP, .style = BS_GROUPBOX, .x = 7, .y = 190, .cx = 316, .cy = 44},
        {.className = L"Static", .text = L"Excel File:", .id = IDC_ZUN_PB_FILE_LABEL, .x = 13, .y = 204, .cx = 44, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_PB_EXCEL_FILE, .style = edit, .x = 60, .y = 202, .cx = 200, .cy = 12},
        {.className = L"Button", .text = L"...", .id = IDC_ZUN_PB_BROWSE, .style = WS_TABSTOP, .x = 264, .y = 201, .cx = 18, .cy = 14},
        {.className = L"Static", .text = L"Excel Sheet:", .id = IDC_ZUN_PB_SHEET_LABEL, .x = 13, .y = 220, .cx = 44, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_PB_SHEET, .style = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, .x = 60, .y = 218, .cx = 200, .cy = 60},
        {.className = L"Button", .text = L"Import", .id = IDC_ZUN_PB_IMPORT, .style = WS_TABSTOP, .x = 268, .y = 217, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Close", .id = IDCANCEL, .style = WS_TABSTOP, .x = 273, .y = 239, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate RecordedPaths()
{
    DialogTemplate d;
    d.id = IDD_ZUN_RECORDED_PATHS;
    d.caption = L"Recorded conv paths";
    d.style = kResizable;
    d.cx = 400;
    d.cy = 170;
    d.items = {
        {.className = L"SysListView32", .id = IDC_ZUN_RECPATH_LIST, .style = LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
         .x = 7, .y = 7, .cx = 322, .cy = 156},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 336, .y = 7, .cx = 57, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 336, .y = 25, .cx = 57, .cy = 14},
        {.className = L"Button", .text = L"Refresh", .id = IDC_ZUN_RECPATH_REFRESH, .style = WS_TABSTOP, .x = 336, .y = 49, .cx = 57, .cy = 14},
        {.className = L"Button", .text = L"Temp folders...", .id = IDC_ZUN_RECPATH_TEMP, .style = WS_TABSTOP, .x = 336, .y = 67, .cx = 57, .cy = 14,
         .hidden = true},
        {.className = L"Button", .text = L"Default", .id = IDC_ZUN_RECPATH_DEFAULT, .style = WS_TABSTOP, .x = 336, .y = 85, .cx = 57, .cy = 14,
         .hidden = true},
    };
    return d;
}

DialogTemplate VideoPage()
{
    DialogTemplate d;
    d.id = IDD_ZUN_SS_VIDEO;
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.cx = 320;
    d.cy = 200;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD number = edit | ES_NUMBER;
    d.items = {
        {.className = L"Button", .text = L"Storage", .style = BS_GROUPBOX, .x = 4, .y = 2, .cx = 312, .cy = 30},
        {.className = L"Static", .text = L"Storage Location(s):", .x = 10, .y = 16, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_VIDEO_STORAGE, .style = edit | ES_READONLY, .x = 84, .y = 14, .cx = 200, .cy = 12},
        {.className = L"Button", .text = L"...", .id = IDC_ZUN_VIDEO_BROWSE, .style = WS_TABSTOP, .x = 288, .y = 13, .cx = 22, .cy = 14},
        {.className = L"Button", .text = L"Capture", .style = BS_GROUPBOX, .x = 4, .y = 36, .cx = 312, .cy = 62},
        {.className = L"Static", .text = L"Storage Format:", .x = 10, .y = 50, .cx = 70, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_VIDEO_FORMAT, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 84, .y = 48, .cx = 170, .cy = 60},
        {.className = L"Button", .text = L"Codec ...", .id = IDC_ZUN_VIDEO_CODEC, .style = WS_TABSTOP, .x = 260, .y = 47, .cx = 50, .cy = 14},
        {.className = L"Static", .text = L"Capture Size:", .x = 10, .y = 66, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_VIDEO_SIZE, .style = number, .x = 84, .y = 64, .cx = 36, .cy = 12},
        {.className = L"Static", .text = L"% (100% - for Screen Size)", .x = 124, .y = 66, .cx = 120, .cy = 8},
        {.className = L"Static", .text = L"Capture Interval:", .x = 10, .y = 82, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_VIDEO_INTERVAL, .style = number, .x = 84, .y = 80, .cx = 36, .cy = 12},
        {.className = L"Static", .text = L"ms", .x = 124, .y = 82, .cx = 20, .cy = 8},
        {.className = L"Button", .text = L"Network", .style = BS_GROUPBOX, .x = 4, .y = 102, .cx = 312, .cy = 28},
        {.className = L"Static", .text = L"Video Port:", .x = 10, .y = 115, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_VIDEO_PORT, .style = number, .x = 84, .y = 113, .cx = 50, .cy = 12},
        {.className = L"Button", .text = L"Recording", .style = BS_GROUPBOX, .x = 4, .y = 134, .cx = 312, .cy = 60},
        {.className = L"Static", .text = L"Max Record Time:", .x = 10, .y = 148, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_VIDEO_MAX_TIME, .style = number, .x = 84, .y = 146, .cx = 50, .cy = 12},
        {.className = L"Static", .text = L"Second(s) 0 = unlimited", .x = 138, .y = 148, .cx = 100, .cy = 8},
        {.className = L"Button", .text = L"Record Clerical", .id = IDC_ZUN_VIDEO_RECORD_CLERICAL, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 10, .y = 162, .cx = 100, .cy = 10},
        {.className = L"Static", .text = L"Maximum Clerical Record Time:", .x = 10, .y = 178, .cx = 110, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_VIDEO_MAX_CLERICAL, .style = number, .x = 122, .y = 176, .cx = 50, .cy = 12},
        {.className = L"Static", .text = L"Second(s) 0=unlimited", .x = 176, .y = 178, .cx = 100, .cy = 8},
    };
    return d;
}

DialogTemplate AgentSettings()
{
    DialogTemplate d;
    d.id = IDD_ZUN_AGENT_SETTINGS;
    d.caption = L"Agent settings";
    d.style = kResizable;
    d.cx = 300;
    d.cy = 262;
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    const DWORD number = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER;
    d.items = {
        {.className = L"Button", .text = L"Interface Settings", .style = BS_GROUPBOX, .x = 4, .y = 2, .cx = 292, .cy = 104},
        {.className = L"Button", .text = L"Show tree callcodes", .id = IDC_ZUN_AS_SHOW_TREE, .style = check, .x = 10, .y = 14, .cx = 130, .cy = 10},
        {.className = L"Button", .text = L"Show full tree callcodes", .id = IDC_ZUN_AS_SHOW_FULL_TREE, .style = check, .x = 150, .y = 14, .cx = 140, .cy = 10},
        {.className = L"Button", .text = L"Show only valid callbacks", .id = IDC_ZUN_AS_VALID_CB, .style = check, .x = 10, .y = 28, .cx = 130, .cy = 10},
        {.className = L"Button", .text = L"Time warning - auto popup", .id = IDC_ZUN_AS_TIME_WARNING, .style = check, .x = 150, .y = 28, .cx = 140, .cy = 10},
        {.className = L"Button", .text = L"Add last number to clipboard", .id = IDC_ZUN_AS_CLIPBOARD, .style = check, .x = 10, .y = 42, .cx = 130, .cy = 10},
        {.className = L"Button", .text = L"Always show popup pause", .id = IDC_ZUN_AS_POPUP_PAUSE, .style = check, .x = 150, .y = 42, .cx = 140, .cy = 10},
        {.className = L"Static", .text = L"Clerical reminder", .id = IDC_ZUN_AS_CLERICAL_LABEL, .x = 10, .y = 60, .cx = 70, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_AS_CLERICAL, .style = number, .x = 84, .y = 58, .cx = 40, .cy = 12},
        {.className = L"Static", .text = L"s", .x = 128, .y = 60, .cx = 10, .cy = 8},
        {.className = L"Button", .text = L"Close agent voice channel after each call", .id = IDC_ZUN_AS_CLOSE_VOICE, .style = check, .x = 10, .y = 78, .cx = 200, .cy = 10},
        {.className = L"Button", .text = L"Ringing Settings", .style = BS_GROUPBOX, .x = 4, .y = 110, .cx = 292, .cy = 48},
        {.className = L"Static", .text = L"File name:", .id = IDC_ZUN_AS_RING_LABEL, .x = 10, .y = 124, .cx = 40, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_AS_RING_FILE, .style = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, .x = 54, .y = 122, .cx = 236, .cy = 100},
        {.className = L"Button", .text = L"Test", .id = IDC_ZUN_AS_TEST, .style = WS_TABSTOP, .x = 184, .y = 139, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Stop", .id = IDC_ZUN_AS_STOP, .style = WS_TABSTOP, .x = 240, .y = 139, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"QorSoftphone AutoAnswer Settings", .id = IDC_ZUN_AS_AA_GROUP, .style = BS_GROUPBOX, .x = 4, .y = 162, .cx = 292, .cy = 74},
        {.className = L"Static", .text = L"Ring time before SoftPhone AutoAnswer", .id = IDC_ZUN_AS_RING_TIME_LABEL, .x = 10, .y = 176, .cx = 130, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_AS_RING_TIME, .style = number, .x = 144, .y = 174, .cx = 40, .cy = 12},
        {.className = L"Static", .text = L"milliseconds (max 60000)", .x = 188, .y = 176, .cx = 100, .cy = 8},
        {.className = L"Button", .text = L"Inbound Calls", .id = IDC_ZUN_AS_AA_INBOUND, .style = check, .x = 10, .y = 192, .cx = 130, .cy = 10},
        {.className = L"Button", .text = L"Predictive Calls", .id = IDC_ZUN_AS_AA_PREDICTIVE, .style = check, .x = 150, .y = 192, .cx = 140, .cy = 10},
        {.className = L"Button", .text = L"Manual Calls", .id = IDC_ZUN_AS_AA_MANUAL, .style = check, .x = 10, .y = 206, .cx = 130, .cy = 10},
        {.className = L"Button", .text = L"Calls for other operations (listen messages, etc.)", .id = IDC_ZUN_AS_AA_INTERFACE, .style = check,
         .x = 10, .y = 220, .cx = 280, .cy = 10},
        {.className = L"Button", .text = L"Reload settings", .id = IDC_ZUN_AS_RELOAD, .style = WS_TABSTOP, .x = 4, .y = 242, .cx = 70, .cy = 14},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = WS_TABSTOP, .x = 190, .y = 242, .cx = 50, .cy = 14, .hidden = true},
        {.className = L"Button", .text = L"Close", .id = IDCANCEL, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 246, .y = 242, .cx = 50, .cy = 14},
    };
    return d;
}

// The LDAP page's buttons (16 x 16): a green plus for "New", a red cross
// for "Delete".
struct ProfileButtonImages {
    DWORD add[16 * 16];
    DWORD remove[16 * 16];
    ProfileButtonImages()
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool plus = (x >= 7 && x <= 8 && y >= 2 && y <= 13) || (y >= 7 && y <= 8 && x >= 2 && x <= 13);
                const bool cross = x >= 3 && x <= 12 && y >= 3 && y <= 12 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1);
                add[y * 16 + x] = plus ? 0xFF20A040 : 0;
                remove[y * 16 + x] = cross ? 0xFFD02020 : 0;
            }
    }
};

const ProfileButtonImages& ProfileButtonPictures()
{
    static const ProfileButtonImages images;
    return images;
}

// The settings icon (32 x 32): a toothed wheel with a hole.
struct SettingsImage {
    DWORD pixels[32 * 32];
    SettingsImage()
    {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double dx = x - 15.5, dy = y - 15.5;
                const double r = std::sqrt(dx * dx + dy * dy);
                const double angle = std::atan2(dy, dx);
                // Eight teeth around a wheel.
                const bool tooth = r < 15.0 && std::cos(angle * 8.0) > 0.3;
                const bool wheel = r < 11.5 || tooth;
                pixels[y * 32 + x] = !wheel || r < 4.5 ? 0 : r > 10.5 && !tooth ? 0xFF405060 : 0xFF7890A8;
            }
    }
};

const SettingsImage& SettingsPicture()
{
    static const SettingsImage image;
    return image;
}

// The extension icons (32 x 32), one per state the view tells apart: a desk
// phone (or a screen for a soft phone), its handset lifted when off hook,
// sound waves in a call, a head when an agent is logged on, a yellow dot
// for automatic answering, all greyed with a red cross once expired.
struct ExtensionImages {
    DWORD icons[28][32 * 32];
    ExtensionImages()
    {
        struct State {
            bool rtc, agent, offHook, inCall, autoAnswer;
        };
        const State states[14] = {
            {false, false, false, false, false}, {false, false, true, false, false}, {true, false, false, false, false},
            {true, false, true, false, false},   {true, false, true, false, true},   {false, true, false, false, false},
            {false, true, true, false, false},   {false, true, true, true, false},   {true, true, false, false, false},
            {true, true, true, false, false},    {true, true, true, true, false},    {true, true, false, false, true},
            {true, true, true, false, true},     {true, true, true, true, true},
        };
        for (int k = 0; k < 28; ++k) {
            const State& st = states[k % 14];
            const bool expired = k >= 14;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    DWORD p = 0;
                    // The body: a desk phone's base or a screen on a foot.
                    const bool base = st.rtc ? ((x >= 4 && x <= 27 && y >= 12 && y <= 26) || (x >= 13 && x <= 18 && y >= 27 && y <= 30))
                                             : (x >= 5 && x <= 26 && y >= 18 && y <= 29);
                    if (base)
                        p = st.rtc && x >= 6 && x <= 25 && y >= 14 && y <= 24 ? 0xFF90B0D0 : 0xFF505860;
                    // The handset: on the base, or lifted above it.
                    const int top = st.offHook ? 3 : 13;
                    // A soft phone shows only a lifted handset (a headset in use).
                    if ((!st.rtc || st.offHook) && x >= 3 && x <= 28 && y >= top && y <= top + 3)
                        p = 0xFF303030;
                    if (st.inCall && ((x == 29 || x == 30) && y >= 4 && y <= 10))
                        p = 0xFF20A040;
                    if (st.agent) {
                        const int dx = x - 25, dy = y - 6;
                        if (dx * dx + dy * dy <= 9 || (x >= 21 && x <= 29 && y >= 10 && y <= 13))
                            p = 0xFF2060C0;
                    }
                    if (st.autoAnswer && (x - 7) * (x - 7) + (y - 6) * (y - 6) <= 9)
                        p = 0xFFE0C020;
                    if (expired && p != 0) {
                        const DWORD grey = (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 + 0x60) / 2 + 0x40;
                        p = 0xFF000000 | grey << 16 | grey << 8 | grey;
                    }
                    if (expired && std::abs(x - y) <= 1 && x >= 4 && x <= 27)
                        p = 0xFFD02020;
                    if (expired && std::abs(x + y - 31) <= 1 && x >= 4 && x <= 27)
                        p = 0xFFD02020;
                    icons[k][y * 32 + x] = p;
                }
        }
    }
};

const ExtensionImages& ExtensionPictures()
{
    static const ExtensionImages images;
    return images;
}

// The flag pictures of the trunk list (20 x 12): a tick in a box for a set
// flag, an empty box for a clear one; the view-script button's page (32 x 32).
struct TrunkImages {
    DWORD set[20 * 12];
    DWORD clear[20 * 12];
    DWORD script[32 * 32];
    TrunkImages()
    {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool frame = x >= 4 && x <= 15 && (y == 0 || y == 11 || x == 4 || x == 15);
                const bool inside = x > 4 && x < 15 && y > 0 && y < 11;
                // The tick: down from (6,5) to (9,8), then up to (13,3).
                const bool tick = (x >= 6 && x <= 9 && (y == x - 1 || y == x)) || (x >= 9 && x <= 13 && (y == 17 - x || y == 18 - x));
                set[y * 20 + x] = frame ? 0xFF404040 : (inside && tick) ? 0xFF008000 : 0xFFFFFFFF;
                clear[y * 20 + x] = frame ? 0xFFA0A0A0 : 0xFFFFFFFF;
            }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool page = x >= 6 && x <= 25 && y >= 2 && y <= 29;
                const bool edge = page && (x == 6 || x == 25 || y == 2 || y == 29);
                const bool line = page && !edge && x >= 9 && x <= 22 && y >= 7 && y <= 25 && y % 4 == 3;
                script[y * 32 + x] = edge ? 0xFF303030 : line ? 0xFF2050B0 : page ? 0xFFFFFFFF : 0;
            }
    }
};

const TrunkImages& TrunkPictures()
{
    static const TrunkImages images;
    return images;
}

DialogTemplate Trunks()
{
    DialogTemplate d;
    d.id = IDD_ZUN_TRUNKS;
    d.caption = L"DNIS and Lines";
    d.style = kResizable;
    d.cx = 525;
    d.cy = 342;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    d.items = {
        {.className = L"Button", .text = L"Enabled/Active", .id = IDC_ZUN_TRUNK_ENABLED, .style = check, .x = 7, .y = 7, .cx = 80, .cy = 10},
        {.className = L"Static", .text = L"DNIS Pattern:", .x = 7, .y = 25, .cx = 86, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_TRUNK_DNIS, .style = edit, .x = 96, .y = 23, .cx = 150, .cy = 12},
        {.className = L"Button", .text = L"Personal Calls", .id = IDC_ZUN_TRUNK_PERSONAL, .style = check, .x = 252, .y = 24, .cx = 70, .cy = 10},
        {.className = L"Static", .text = L"ANI Pattern:", .x = 7, .y = 41, .cx = 86, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_TRUNK_ANI, .style = edit, .x = 96, .y = 39, .cx = 150, .cy = 12},
        {.className = L"Button", .text = L"Extension Calls", .id = IDC_ZUN_TRUNK_EXTENSION, .style = check, .x = 252, .y = 40, .cx = 70, .cy = 10},
        {.className = L"Static", .text = L"Max Simultaneous Calls:", .x = 7, .y = 57, .cx = 86, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_TRUNK_MAX_CALLS, .style = edit | ES_NUMBER, .x = 96, .y = 55, .cx = 50, .cy = 12},
        {.className = L"Static", .text = L"Action before script:", .x = 7, .y = 73, .cx = 86, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_TRUNK_ACTION, .style = list, .x = 96, .y = 71, .cx = 150, .cy = 80},
        {.className = L"Static", .text = L"Queue/Campaign:", .x = 7, .y = 89, .cx = 86, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_TRUNK_QUEUE, .style = list | CBS_SORT, .x = 96, .y = 87, .cx = 150, .cy = 120},
        {.className = L"Static", .text = L"Telephony Script:", .x = 7, .y = 105, .cx = 86, .cy = 8},
        {.className = L"ComboBox", .id = IDC_ZUN_TRUNK_SCRIPT, .style = list | CBS_SORT, .x = 96, .y = 103, .cx = 150, .cy = 120},
        {.className = L"Button", .id = IDC_ZUN_TRUNK_VIEW_SCRIPT, .style = BS_ICON | WS_TABSTOP, .x = 252, .y = 98, .cx = 24, .cy = 22},
        {.className = L"Button", .text = L"All time available", .id = IDC_ZUN_TRUNK_ALL_TIME, .style = check, .x = 340, .y = 24, .cx = 90, .cy = 10},
        {.className = L"Button", .text = L"Restriction times", .id = IDC_ZUN_TRUNK_TIME, .style = WS_TABSTOP | WS_DISABLED, .x = 340, .y = 38, .cx = 90, .cy = 14},
        {.className = L"Static", .text = L"Rule's Priority:", .x = 340, .y = 59, .cx = 56, .cy = 8},
        {.className = L"Edit", .id = IDC_ZUN_TRUNK_ORDER, .style = edit | ES_NUMBER | ES_READONLY, .x = 398, .y = 57, .cx = 26, .cy = 12},
        {.className = L"msctls_updown32", .id = IDC_ZUN_TRUNK_SPIN_ORDER, .style = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, .x = 424, .y = 57, .cx = 10, .cy = 12},
        {.className = L"Button", .text = L"Digital line", .id = IDC_ZUN_TRUNK_DIGITAL, .style = check, .x = 340, .y = 74, .cx = 90, .cy = 10},
        {.className = L"Button", .text = L"Add", .id = IDC_ZUN_TRUNK_ADD, .style = WS_TABSTOP | WS_DISABLED, .x = 460, .y = 7, .cx = 58, .cy = 14},
        {.className = L"Button", .text = L"Modify", .id = IDC_ZUN_TRUNK_MODIFY, .style = WS_TABSTOP | WS_DISABLED, .x = 460, .y = 25, .cx = 58, .cy = 14},
        {.className = L"Button", .text = L"Delete", .id = IDC_ZUN_TRUNK_DELETE, .style = WS_TABSTOP, .x = 460, .y = 43, .cx = 58, .cy = 14},
        {.className = L"Static", .text = L"Rules:", .x = 7, .y = 124, .cx = 60, .cy = 8},
        {.className = L"SysListView32", .id = IDC_ZUN_TRUNK_LIST,
         .style = LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
         .x = 7, .y = 134, .cx = 511, .cy = 201},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_dialogs("sharedcore-dialogs", [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, Trunks());
    for (int k = 0; k < ZUN_EXTENSION_ICON_COUNT; ++k)
        platform::ui::RegisterBitmap(module, {IDI_ZUN_EXTENSION_ICONS[k], 32, 32, ExtensionPictures().icons[k]});
    platform::ui::RegisterBitmap(module, {IDI_ZUN_SYSTEM_SETTINGS, 32, 32, SettingsPicture().pixels});
    platform::ui::RegisterBitmap(module, {IDI_ZUN_LDAP_NEW, 16, 16, ProfileButtonPictures().add});
    platform::ui::RegisterBitmap(module, {IDI_ZUN_LDAP_DELETE, 16, 16, ProfileButtonPictures().remove});
    platform::ui::RegisterDialog(module, AgentSettings());
    platform::ui::RegisterDialog(module, VideoPage());
    platform::ui::RegisterDialog(module, RecordedPaths());
    platform::ui::RegisterDialog(module, Phonebook());
    platform::ui::RegisterDialog(module, CallBackEditor());
    platform::ui::RegisterDialog(module, CallBacksPage());
    for (UINT k = 0; k < 11; ++k)
        platform::ui::RegisterBitmap(module, {IDI_ZUN_CALLBACK_FIRST + k, 16, 16, CallBackPictures().icons[k]});
    platform::ui::RegisterDialog(module, VoIPSupervisorLogon());
    platform::ui::RegisterBitmap(module, {IDB_ZUN_TRUNK_FLAG_SET, 20, 12, TrunkPictures().set});
    platform::ui::RegisterBitmap(module, {IDB_ZUN_TRUNK_FLAG_CLEAR, 20, 12, TrunkPictures().clear});
    platform::ui::RegisterBitmap(module, {IDI_ZUN_TRUNK_VIEW_SCRIPT, 32, 32, TrunkPictures().script});
    platform::ui::RegisterDialog(module, CRMTest());
    platform::ui::RegisterDialog(module, Stations());
    platform::ui::RegisterDialog(module, StationInfo());
    platform::ui::RegisterDialog(module, Connections(IDD_ZUN_SOCKETS_CHILD, true));
    platform::ui::RegisterDialog(module, Connections(IDD_ZUN_SOCKETS_POPUP, false));
    platform::ui::RegisterDialog(module, MessageHistory());
    platform::ui::RegisterDialog(module, MessageHistoryPane());
    platform::ui::RegisterBitmap(module, {IDI_ZUN_HISTORY, 16, 16, HistoryPictures().window});
    platform::ui::RegisterBitmap(module, {IDI_ZUN_CHAT_MESSAGE, 16, 16, HistoryPictures().window});
    platform::ui::RegisterBitmap(module, {IDI_ZUN_CHAT_OFFLINE, 16, 16, HistoryPictures().offline});
    for (UINT k = 0; k < 11; ++k)
        platform::ui::RegisterBitmap(module, {IDI_ZUN_HISTORY_NODE_FIRST + k, 16, 16, HistoryPictures().nodes[k]});
    platform::ui::RegisterDialog(module, CompletionsList());
    platform::ui::RegisterDialog(module, FindServer());
    platform::ui::RegisterDialog(module, SelectServer());
    platform::ui::RegisterDialog(module, NetworkSettings());
    platform::ui::RegisterDialog(module, FailOverStatus());
    platform::ui::RegisterDialog(module, Extensions(IDD_ZUN_EXTENSIONS_CHILD, true));
    platform::ui::RegisterDialog(module, Extensions(IDD_ZUN_EXTENSIONS_POPUP, false));
    platform::ui::RegisterDialog(module, ViewLines());
    platform::ui::RegisterDialog(module, Timmings());
    platform::ui::RegisterDialog(module, AgentStatus(IDD_ZUN_AGENT_STATUS, true));
    platform::ui::RegisterDialog(module, AgentStatus(IDD_ZUN_AGENT_STATUS_EX, false));
    platform::ui::RegisterDialog(module, AfterCall());
    RegisterSettingsPages(module);
    platform::ui::RegisterDialog(module, AgentLogin());
    platform::ui::RegisterDialog(module, Messages());
    platform::ui::RegisterDialog(module, DbProps());
    platform::ui::RegisterDialog(module, PasswordDialog(IDD_ZUN_CHANGE_PASSWORD, L"Change Password", true));
    platform::ui::RegisterDialog(module, PasswordDialog(IDD_ZUN_ENTER_PASSWORD, L"Enter Password", false));
});

const CQorStringTableRegistrar g_strings(
    SHAREDCORE_MODULE_NAME, 1033,
    {
        {IDS_ZUN_NO_LOCAL_INTERFACE, L"Cannot find any local network interface!"},
        {IDS_ZUN_NO_SERVER_DETECTED, L"No server detected!"},
        {IDS_ZUN_CONNECTING, L"Connecting..."},
        {IDS_ZUN_CONNECTING_TO, L"Connecting to "},
        {IDS_ZUN_TIMMINGS_ALLOW, L"Allow"},
        {IDS_ZUN_TIMMINGS_DENY, L"Deny"},
        {IDS_ZUN_DEFAULT_DEPARTMENT, L"DEFAULT"},
        {IDS_ZUN_CALL_AGENT, L"Call %s"},
        {IDS_ZUN_SEND_MESSAGE_TO, L"Send message to %s"},
        {IDS_ZUN_LABEL_COLUMN, L"Label"},
        {IDS_ZUN_PWD_TOO_SIMPLE, L"Too simple!"},
        {IDS_ZUN_PWD_NO_MATCH, L"No match!"},
        {IDS_ZUN_PWD_REUSED, L"Reused too soon!"},
        {IDS_ZUN_PWD_EXPIRED, L"Change Password - password has expired!"},
        {IDS_ZUN_PWD_FIRST_LOGIN, L"Change Password - first login!"},
        {IDS_ZUN_PWD_TOO_SHORT, L"Too short!"},
        {IDS_ZUN_CHAT_EMPTY, L"Cannot send an empty message"},
        {IDS_ZUN_CHAT_WROTE_TO, L"%s wrote to %s"},
        {IDS_ZUN_CHAT_COPY_TO, L"Copy to %s"},
        {IDS_ZUN_CHAT_YOU, L"You"},
        {IDS_ZUN_CHAT_DOMAIN, L"Domain"},
        {IDS_ZUN_CHAT_QUEUE, L"Queue"},
        {IDS_ZUN_CHAT_EVERYBODY, L"Everybody"},
        {IDS_ZUN_CHAT_ONLY_AGENTS, L"Only Agents"},
        {IDS_ZUN_CHAT_ONLY_SUPERVISORS, L"Only Supervisors"},
        {IDS_ZUN_SYSTEM_SETTINGS, L"System Settings"},
        {IDS_ZUN_LDAP_PROFILES, L"LDAP Profiles"},
        {IDS_ZUN_LDAP_PROFILE, L"LDAP Profile"},
        {IDS_ZUN_WFM_QUERY_PARAMS_CAPTION, L"Workforce Queries Parameters"},
        {IDS_ZUN_WFM_PARAM_NAME, L"Parameter Name"},
        {IDS_ZUN_WFM_PARAM_VALUE, L"Parameter Value"},
        {IDS_ZUN_RTC_NAME, L"Name"},
        {IDS_ZUN_RTC_COUNT, L"Count"},
        {IDS_ZUN_CALLER_COPY, L"Copy selection"},
        {IDS_ZUN_CALLER_DNC, L"Do not call again"},
        {IDS_ZUN_CALLER_PERSONAL, L"Add to personal phonebook"},
        {IDS_ZUN_CALLER_GLOBAL, L"Add to global phonebook"},
        {IDS_ZUN_VOIP_LOGON_FAILED, L"Login as Supervisor failed!\nPlease provide a valid user name and password."},
        {IDS_ZUN_VOIP_LOGON_TOO_MANY, L"Maximum number of trials reached! Please contact your administrator"},
        {IDS_ZUN_VOIP_LOGON_EMPTY, L"Please fill in the Supervisor name and the password!"},
        {18135, L"Personal"},
        {18136, L"On Queue"},
        {18137, L"All Call Backs"},
        {IDS_ZUN_CB_ADD_CAPTION, L"Add CallBack"},
        {IDS_ZUN_CB_UPDATE, L"Update"},
        {IDS_ZUN_CB_MODIFY_CAPTION, L"Modify CallBack"},
        {IDS_ZUN_CB_NO_CLIENT, L"Please enter client number"},
        {IDS_ZUN_CB_NO_QUEUE, L"Please select a queue!"},
        {IDS_ZUN_CB_NOT_BOUND, L"You are not bound to this queue\nYou won't see the callback\n Are you sure to continue ?"},
        {IDS_ZUN_CB_REACTIVATE, L"You set a different date for calling this CallBack\n Do you want to activate this CallBack?"},
        {IDS_ZUN_CB_CONFIRM_DELETE, L"Are you sure you want to delete this callback ?"},
        {IDS_ZUN_CB_CANCEL_ADD, L"      Are you sure you want\nto cancel adding this Callback?"},
        {IDS_ZUN_CB_LOSE_CHANGES, L"         Are you sure you want\nto close this CallBack and lose changes?"},
        {IDS_ZUN_CB_CONFIRM_CLEAR, L"Are you sure you want to clear data for this CallBack?"},
        {IDS_ZUN_CB_RELOAD, L"Are you sure you want to reload CallBack data?"},
        {IDS_ZUN_CB_ADD, L"Add"},
        {18162, L"Owner"},
        {18293, L"Queue Name"},
        {18397, L"To Call On"},
        {18398, L"Remaining"},
        {18399, L"Client NO"},
        {18400, L"Description"},
        {IDS_ZUN_PB_SERVER_DOWN, L"Server connection down! You cannot update phonebook."},
        {IDS_ZUN_PB_NAME_EXISTS, L"Name already exists!"},
        {IDS_ZUN_PB_CANNOT_DELETE, L"You can't delete this contact!"},
        {IDS_ZUN_PB_CONFIRM_DELETE, L"Are you sure you want to delete these contacts?"},
        {IDS_ZUN_PB_COL_NAME, L"Name"},
        {IDS_ZUN_PB_COL_PHONE, L"Phone"},
        {IDS_ZUN_PB_COL_OWNER, L"Contact owner"},
        {IDS_ZUN_PB_ALL, L"All phonebooks"},
        {IDS_ZUN_PB_GLOBAL, L"Global phonebook"},
        {IDS_ZUN_PB_PERSONAL, L"Personal phonebook"},
        {IDS_ZUN_PB_DIAL, L"Dial "},
        {IDS_ZUN_PB_DELETE_SELECTED, L"Delete selected contacts!"},
        {IDS_ZUN_RECPATH_NO_PATH_ASK, L"There is no accesible path! Do you want to save these settings?"},
        {IDS_ZUN_RECPATH_TEMP_CAPTION, L"Edit Local Temporary Folders"},
        {IDS_ZUN_RECPATH_VIDEO_CAPTION, L"Edit Video Storage"},
        {IDS_ZUN_RECPATH_NO_PATH, L"There is no accesible path!"},
        {IDS_ZUN_AS_CANCEL, L"Cancel"},
        {IDS_ZUN_CONFIRM_DELETE_SELECTED, L"Are you sure you want to delete selected item(s)?"},
        {IDS_ZUN_TRUNK_NONE, L"NONE"},
        {IDS_ZUN_TRUNK_SCRIPT_NOT_FOUND, L"Script not found %s "},
        {IDS_ZUN_TRUNK_QUEUE_NOT_FOUND, L"Queue not found (for QueueID = %d)"},
        {IDS_ZUN_TRUNK_YES, L"Yes"},
        {IDS_ZUN_TRUNK_COL_DNIS, L"DNIS"},
        {IDS_ZUN_TRUNK_COL_PATTERN, L"Pattern"},
        {IDS_ZUN_TRUNK_COL_SCRIPT, L"Script"},
        {IDS_ZUN_TRUNK_COL_MAX, L"MaxSimultaneous"},
        {IDS_ZUN_TRUNK_COL_RESTR, L"Restr."},
        {IDS_ZUN_TRUNK_COL_ORDER, L"Order"},
        {IDS_ZUN_TRUNK_INSERT_FAILED, L"Failed to insert into database! Please see the log file for details!"},
        {IDS_ZUN_TRUNK_UPDATE_FAILED, L"Couldn't update the database! Please see the log file!"},
        {IDS_ZUN_TRUNK_DELETE_FAILED, L"Couldn't delete from database! Please see the log file for details!"},
        {IDS_ZUN_TRUNK_SCRIPT_ERROR, L"Error script : %s"},
        {IDS_ZUN_TRUNK_QUEUE_ERROR, L"Error queueID=%d"},
        {IDS_ZUN_TRUNK_ACCEPT, L"Accept Call"},
        {IDS_ZUN_TRUNK_ACCEPT_VOICE, L"Accept Call And Try To Open Voice"},
        {IDS_ZUN_TRUNK_ANSWER, L"Answer Call (Default)"},
        {IDS_ZUN_TRUNK_NOTHING, L"Do Nothing"},
        {IDS_ZUN_TRUNK_COL_ENABLED, L"Enabled"},
        {IDS_ZUN_TRUNK_COL_DIGITAL, L"Digital"},
        {IDS_ZUN_FO_CONFIRM_REMOVE, L"Are you sure you want to remove server(s) from cluster?\nAll related settings will be lost!"},
        {IDS_ZUN_FO_CONFIRM_SWITCH, L"Changing these values can cause server activation/switch.\nAll active calls may be lost!\nAre you sure you want to continue?"},
    });

}  // namespace
