#include "baselib/sysinfo/utils.h"

#include "platform/lasterror.h"
#include "platform/winerror.h"

CString CUtils::GetOSErrorString(DWORD code)
{
    const DWORD facility = (code & 0x1FFF0000u) >> 16;
    const DWORD lookup = (facility == 7 || facility == 8) ? (code & 0xFFFFu) : code;

    CString text;
    // The platform table holds the Win32 texts and those of the generic COM
    // results (facility 0).
    if (facility == 0 || facility == 7 || facility == 8)
        text = CString(platform::Win32ErrorText(lookup));
    text.TrimRight();
    return text;
}
