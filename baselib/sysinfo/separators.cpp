#include "baselib/sysinfo/separators.h"

// Function-local statics: made on first use, so the order in which the
// library's static objects are made does not matter.
const CString& GetSeparator1W()
{
    static const CString s(L'\u00A6');
    return s;
}

const CString& GetSeparator2W()
{
    static const CString s(L'\u00BA');
    return s;
}

const CString& GetSeparator3W()
{
    static const CString s(L'\u00AB');
    return s;
}

const CString& GetSeparator4W()
{
    static const CString s(L'\u00BB');
    return s;
}

const CStringA& GetSeparator1A()
{
    static const CStringA s('\xA6');
    return s;
}

const CStringA& GetSeparator2A()
{
    static const CStringA s('\xBA');
    return s;
}

const CStringA& GetSeparator3A()
{
    static const CStringA s('\xAB');
    return s;
}

const CStringA& GetSeparator4A()
{
    static const CStringA s('\xBB');
    return s;
}

const CString NETMSG_SEPARATOR_ALL_W[4] = {GetSeparator1W(), GetSeparator2W(), GetSeparator3W(), GetSeparator4W()};
const CStringA NETMSG_SEPARATOR_ALL_A[4] = {GetSeparator1A(), GetSeparator2A(), GetSeparator3A(), GetSeparator4A()};
