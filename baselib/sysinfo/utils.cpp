#include "baselib/sysinfo/utils.h"

#include "platform/lasterror.h"
#include "platform/winerror.h"

namespace {

struct HResultText {
    DWORD code;
    const wchar_t* text;
};

// The texts Windows' system message table gives for the generic COM
// HRESULTs the system meets; the Win32 numbers come from the platform table.
constexpr HResultText kHResultTexts[] = {
    {0x8000FFFFu, L"Catastrophic failure"},
    {0x80004001u, L"Not implemented"},
    {0x80004002u, L"No such interface supported"},
    {0x80004003u, L"Invalid pointer"},
    {0x80004004u, L"Operation aborted"},
    {0x80004005u, L"Unspecified error"},
};

}  // namespace

CString CUtils::GetOSErrorString(DWORD code)
{
    const DWORD facility = (code & 0x1FFF0000u) >> 16;
    const DWORD lookup = (facility == 7 || facility == 8) ? (code & 0xFFFFu) : code;

    CString text;
    if (facility == 0 || facility == 7 || facility == 8)
        text = CString(platform::Win32ErrorText(lookup));
    if (text.IsEmpty()) {
        for (const HResultText& e : kHResultTexts) {
            if (e.code == code) {
                text = e.text;
                break;
            }
        }
    }
    text.TrimRight();
    return text;
}
