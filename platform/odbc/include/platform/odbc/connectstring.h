#pragma once
// ODBC connection strings: the pieces, the form that may reach errors and
// logs, and the check CDatabase::OpenEx makes before a driver is loaded.
#include <vector>

#include "platform/cstring.h"

// Splits at semicolons outside braces ("}}" inside braces is an escaped
// brace); pieces trimmed, empty ones kept; none for an empty text.
std::vector<CString> QorSplitConnectionString(const CString& connect);

// The connection string with every password piece ("PWD..." or
// "Password...", any case) left out; each kept piece ends with ";". A value
// in braces may contain semicolons: it stays inside its piece, so no part of
// a braced password survives.
CString GetConnectionStringWithoutPassword(const CString& connect);

// Connection strings arrive from the server and from queued files, so one
// that names its driver by file path ("DRIVER=/..." or a braced path) could
// make the process load any library: such a string is refused unless the
// path is one of the allowed driver paths. The allowed paths come from
// QorSetAllowedODBCDriverPaths and from the environment variable
// QOR_ODBC_ALLOWED_DRIVERS (paths separated by ':'). Empty when allowed,
// else the reason.
CString QorCheckConnectionStringDriver(const CString& connect);
void QorSetAllowedODBCDriverPaths(const std::vector<CString>& paths);
