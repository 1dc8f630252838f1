#include "baselib/runtime/sharedstrings.h"

// Built on first use and never destroyed, so they are valid from the first
// call into the library until the very end of the process, also inside other
// libraries' static constructors and destructors.

const CString& GetStringTRUE()
{
    static const CString* text = new CString(L"TRUE");
    return *text;
}

const CString& GetStringFALSE()
{
    static const CString* text = new CString(L"FALSE");
    return *text;
}

const CStringA& GetStringEmptyA()
{
    static const CStringA* text = new CStringA;
    return *text;
}

const CString& GetStringEmptyW()
{
    static const CString* text = new CString;
    return *text;
}
