#pragma once
// Resource and command ids of the common UI library, one header for all its
// folders. Where two names stand for one number, both are declared here.
// Append new ids to their block; never renumber one that is in use.
#include <string>

#include "platform/cstring.h"
#include "platform/ui/resources.h"
#include "platform/wintypes.h"

// --- commands
// System-menu item of the icon dialogs that keeps the window above others.
inline constexpr UINT ID_QOR_TOPMOST = 35006;

// --- list-with-tool-bar container templates: a tool bar on top, the list
// filling the rest
inline constexpr UINT RES_T_IDC_LIST_TOOLBAR_DLG_TOOLBAR = 10000;
inline constexpr UINT RES_T_IDC_LIST_TOOLBAR_DLG_LIST = 10001;
inline constexpr UINT RES_T_IDD_LIST_TOOLBAR_CONTAINER_POPUP = 10015;
inline constexpr UINT RES_T_IDD_LIST_TOOLBAR_CONTAINER_OD_CHILD = 10019;
inline constexpr UINT RES_T_IDD_LIST_TOOLBAR_CONTAINER_ODRAW_POPUP = 10020;
inline constexpr UINT RES_T_IDD_LIST_TOOLBAR_CONTAINER_OD_POPUP = RES_T_IDD_LIST_TOOLBAR_CONTAINER_ODRAW_POPUP;
inline constexpr UINT RES_T_IDD_LIST_TOOLBAR_CONTAINER_ODRAW_CHILD = 10021;
inline constexpr UINT RES_T_IDS_DLGBUTTON_CLOSE = 10028;

// --- texts of the report lists
inline constexpr UINT RES_T_IDS_DOUBLE_HEADER_HEIGHT = 10021;
inline constexpr UINT RES_T_IDS_SELECT_COLUMNS = 10022;
inline constexpr UINT RES_T_IDS_SAVE_DATA_FAILED = 10045;

// --- property editing
// Name of the entry that moves a group of sections up or down.
inline constexpr UINT QOR_IDS_MOVE_UP_DOWN = 10000;

// A text of the library's string table in the user-interface language, or
// the fallback when there is none.
inline CString QorUipartsText(UINT id, const wchar_t* fallback)
{
    std::wstring text;
    return platform::ui::FindString(id, text) ? CString(text.c_str()) : CString(fallback);
}
