#pragma once
// Logging of the protocol layer: every line goes through the Winsock
// manager's log writer (the one writer of the socket library) under the
// given writer name (a socket's address text, or empty). Nothing is logged
// while no manager exists; logging never creates it.
#include "baselib/runtime/basiclogline.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

void QorSockLog(const CString& writerName, const wchar_t* source, DWORD level, const CString& message);
