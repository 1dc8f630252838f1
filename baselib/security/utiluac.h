#pragma once
// CUtilUAC: the process-wide elevation state and the current-user marker.
// Linux has no elevation prompt; the flags only say whether the running
// program serves the helper switches and whether it is running one now.
#include "baselib/runtime/qorconstants.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// TRUE for an empty text or exactly pszCurrentUser (qorconstants.h) (case-sensitive).
BOOL IsCurrentUser(const CString& user);

class CUtilUAC
{
public:
    static BOOL IsUsingCommandLine() { return m_bIsUsingCommandLine; }

    // Set once, on the start-up thread, by the helper's command-line handling.
    static BOOL m_bIsUsingCommandLine;
    static BOOL m_bIsCommandLineHelper;

protected:
    static BOOL IsCommandLineHelper() { return m_bIsCommandLineHelper; }
};
