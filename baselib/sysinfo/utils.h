#pragma once
// CUtils: the system's collection of static helpers (texts of the operating
// system, time texts, folders, files). Members are added as their users need
// them.
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CUtils
{
public:
    CUtils() = delete;

    // The system's English message text for a Win32 error number or an
    // HRESULT, trailing white space removed; "" when there is none. For
    // facilities 7 and 8 only the low 16 bits are looked up. Never fails.
    static CString GetOSErrorString(DWORD code);
};
