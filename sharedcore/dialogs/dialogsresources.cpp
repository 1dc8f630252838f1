// The shared windows' dialog templates and texts, registered when the
// library loads.
#include "baselib/sysinfo/resourcehelper.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/resources.h"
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
         .style = LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, .x = 1, .y = 44, .cx = 389, .cy = 306},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_dialogs("sharedcore-dialogs", [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, FindServer());
    platform::ui::RegisterDialog(module, SelectServer());
    platform::ui::RegisterDialog(module, NetworkSettings());
    platform::ui::RegisterDialog(module, FailOverStatus());
    platform::ui::RegisterDialog(module, Extensions(IDD_ZUN_EXTENSIONS_CHILD, true));
    platform::ui::RegisterDialog(module, Extensions(IDD_ZUN_EXTENSIONS_POPUP, false));
    platform::ui::RegisterDialog(module, ViewLines());
});

const CQorStringTableRegistrar g_strings(
    SHAREDCORE_MODULE_NAME, 1033,
    {
        {IDS_ZUN_NO_LOCAL_INTERFACE, L"Cannot find any local network interface!"},
        {IDS_ZUN_NO_SERVER_DETECTED, L"No server detected!"},
        {IDS_ZUN_CONNECTING, L"Connecting..."},
        {IDS_ZUN_CONNECTING_TO, L"Connecting to "},
    });

}  // namespace
