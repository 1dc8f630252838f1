#pragma once
// The shared core's string table and its log writer.
#include "baselib/runtime/logwriter.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The module name under which the shared core's strings are registered.
inline constexpr char SHAREDCORE_MODULE_NAME[] = "sharedcore";

// The shared core's string `id` in the interface language, else in English,
// else `def` (also for id 0).
CString LoadSharedCoreString(UINT id, const CString& def = CString());
// Makes sure the string table is registered (it is at load; kept for
// callers that ask for it explicitly).
void InitResourceStringCache();

// The writer every shared-core class logs through; silent until the
// application gives it a sink.
CLogWriter& GetSharedCoreLog();
