#pragma once
// The command ids of the socket library's sockets and protocols (the block
// from 1020001; the connection managers' ids start at 1020021).
#include "platform/wintypes.h"

inline constexpr UINT WM_SOCK_SEND = 1020001;
inline constexpr UINT WM_SOCK_ACTIVATE = 1020002;
inline constexpr UINT WM_SOCK_CONNECTIONDOWN = 1020003;
inline constexpr UINT WM_SOCK_ACCEPT = 1020005;
inline constexpr UINT WM_SOCK_CONNECTED = 1020006;
inline constexpr UINT WM_SOCK_INIT = 1020007;
inline constexpr UINT WM_SOCK_RECEIVECOMPLETE = 1020008;
inline constexpr UINT WM_SOCK_RECEIVECOMPLETE_MESSAGE = 1020009;
inline constexpr UINT WM_SOCK_PROTOCOL_CHECK = 1020010;
inline constexpr UINT WM_SOCK_RECV = 1020011;
inline constexpr UINT WM_SOCK_NEW_PROTOCOL = 1020012;
inline constexpr UINT WM_SOCK_ADD_WRITE_MESSAGES = 1020013;
inline constexpr UINT WM_SOCK_START_KEEPALIVE = 1020014;
inline constexpr UINT WM_SOCK_FILE_OPERATION = 1020015;
inline constexpr UINT WM_SOCK_FILE_OPERATION_RES = 1020016;
inline constexpr UINT WM_SOCK_CONNECTIONDOWN_INTERNAL = 1020017;
