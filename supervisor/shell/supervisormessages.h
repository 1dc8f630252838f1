#pragma once
// The program's private window messages (WM_APP based) and the status bar's.
#include "platform/wintypes.h"

inline constexpr UINT WMS_TEXT_TO_DISPLAY = 0x8161;       // wParam number, lParam heap CString*
inline constexpr UINT WMS_DB_OPEN_FAILED = 0x816F;        // the database could not be opened
inline constexpr UINT WMS_RELAYED_BROADCAST = 0x817F;     // a relayed broadcast waits (lParam CSockMessage*)
inline constexpr UINT WMS_CONNECT_TO_SERVER = 0x8181;     // lParam: CGenericDataT<T_ZunServerNIC>* (a reference)
inline constexpr UINT WMS_SERVER_CONNECTION_DOWN = 0x8182;
inline constexpr UINT WMS_UI_COMMAND = 0x8184;            // a command of the window's command processor
inline constexpr UINT WMS_POST_REFRESH = 0x818B;          // wParam: the refresh kind
inline constexpr UINT WMS_REST_NOTIFICATIONS = 0x818C;    // lParam: heap std::string of a long-poll body

inline constexpr UINT WMS_STATUSBAR_RELOAD = 0x0401;      // to the status bar: texts again, every pane refreshed
inline constexpr UINT WMS_STATUSBAR_UPDATE = 0x0402;      // to the status bar: the server state changed
inline constexpr UINT WMS_STATUSBAR_DB = 0x0403;          // to the status bar: refresh the pane in wParam
inline constexpr UINT WMS_JOB_STATUS = 0x815E;            // a background job started or ended

// Status bar panes (indicator ids) and timers of the main frame.
inline constexpr UINT ID_INDICATOR_SERVER = 32839;
inline constexpr UINT ID_INDICATOR_DATABASE = 32838;
inline constexpr UINT ID_INDICATOR_JOB = 32840;

// Application mode bits.
inline constexpr DWORD SUP_MODE_INTERACTIVE = 0x1;
inline constexpr DWORD SUP_MODE_CMDLINE_LOGIN = 0x2;
inline constexpr DWORD SUP_MODE_DB_RECONNECT = 0x4;
inline constexpr DWORD SUP_MODE_WORKFORCE = 0x8;
inline constexpr DWORD SUP_MODE_REPORT = 0x10;
