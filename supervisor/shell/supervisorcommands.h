#pragma once
// Command ids of the Supervisor's main window: menu items, tool bar buttons
// and accelerators, and the resource ids that carry them.
#include "platform/ui/frame.h"

namespace supcmd {

// Resources.
inline constexpr UINT IDR_MAINFRAME = 128;          // main menu, built-in tool bar, accelerators
inline constexpr UINT IDR_SERVER_TOOLBAR = 324;     // server tool bar
inline constexpr UINT IDR_PROJECTS_TOOLBAR = 546;   // selected-projects tool bar
inline constexpr UINT IDR_LIST_BUTTONS = 182;       // button images the list tool bars of other windows use
inline constexpr UINT IDR_LCR_MENU = 7006;          // least-cost-routing menu

// Bars (their ids are also the commands that show and hide them; the
// built-in tool bar and the status bar are the framework's ID_VIEW_TOOLBAR
// and ID_VIEW_STATUS_BAR).
inline constexpr UINT ID_VIEW_SERVER_TOOLBAR = 32944;
inline constexpr UINT ID_VIEW_PROJECTS_TOOLBAR = 33095;
inline constexpr UINT ID_CUSTOMIZE_TOOLBARS = 32812;
inline constexpr UINT ID_PROJECT_FILTER = 33096;
inline constexpr UINT ID_SOFTPHONE_BAR = 32829;

// File.
inline constexpr UINT ID_CONNECT_AGAIN = 32805;
inline constexpr UINT ID_SAVE_SHORTCUT = 32982;
// (Exit and About are the framework's ID_APP_EXIT and ID_APP_ABOUT.)

// View.
inline constexpr UINT ID_LIST_LOG = 32785;
inline constexpr UINT ID_AGENTS_STATUS = 32790;
inline constexpr UINT ID_QUEUES_STATUS = 32796;
inline constexpr UINT ID_MESSAGES = 32798;
inline constexpr UINT ID_SHOW_ONLY_LOGGED = 32800;
inline constexpr UINT ID_SELECT_DOMAINS = 32873;
inline constexpr UINT ID_IGNORED_MESSAGES = 32876;

// Reports, recording.
inline constexpr UINT ID_REPORT_GENERATOR = 32797;
inline constexpr UINT ID_TREE_CALLCODE_REPORTS = 32855;
inline constexpr UINT ID_PREDICTIVE_REPORTS = 32775;
inline constexpr UINT ID_CUSTOM_REPORTS = 32878;
inline constexpr UINT ID_QUERY_TOOL = 32942;
inline constexpr UINT ID_PERSONAL_MESSAGES = 32879;
inline constexpr UINT ID_AUTO_RECORD_RULES = 32880;
inline constexpr UINT ID_RECORDED_CONVERSATIONS = 32884;
inline constexpr UINT ID_NIGHT_MESSAGES = 32793;

// Server control (server tool bar).
inline constexpr UINT ID_ENABLE_PREDICTIVE = 32945;
inline constexpr UINT ID_COURTESY_DOWN = 32946;
inline constexpr UINT ID_BRUTAL_STOP = 32947;
inline constexpr UINT ID_VIEW_LINES = 32943;
inline constexpr UINT ID_VIEW_EXTENSIONS = 32948;
inline constexpr UINT ID_VIEW_CONNECTIONS = 32950;
inline constexpr UINT ID_VIEW_RECORDED_PATHS = 32958;
inline constexpr UINT ID_STATIONS_DETAILS = 32979;

// Application settings.
inline constexpr UINT ID_GENERAL_SETTINGS = 32882;
inline constexpr UINT ID_NETWORK_SETTINGS = 32881;
inline constexpr UINT ID_CHANGE_PASSWORD = 33089;
inline constexpr UINT ID_THEME_NATIVE = 29750;
inline constexpr UINT ID_THEME_LUNA_BLUE = 29758;
inline constexpr UINT ID_THEME_OBSIDIAN = 29759;
inline constexpr UINT ID_THEME_SILVER = 29760;
inline constexpr UINT ID_LANGUAGE_FIRST = 32984;
inline constexpr UINT ID_LANGUAGE_LAST = 33085;

// Bindings (Admin Tools, Agents).
inline constexpr UINT ID_GROUPS_BINDINGS = 32795;
inline constexpr UINT ID_QUEUES_BINDINGS = 32898;
inline constexpr UINT ID_PAUSES_BINDINGS = 33102;

// Server resources (Admin Tools).
inline constexpr UINT ID_ROUTES = 32772;
inline constexpr UINT ID_GLOBAL_PHONEBOOK = 32912;

// Database.
inline constexpr UINT ID_DATABASE_CONFIGURATION = 32803;

// Accelerators.
inline constexpr UINT ID_ESCAPE = 32807;

// List tool bar images.
inline constexpr UINT ID_LIST_ADD = 32842;
inline constexpr UINT ID_LIST_DELETE_SELECTED = 32843;
inline constexpr UINT ID_LIST_DELETE_ALL = 32844;
inline constexpr UINT ID_LIST_EDIT_SELECTED = 32845;
inline constexpr UINT ID_LIST_DELETE_EXPIRED = 32846;

}  // namespace supcmd
