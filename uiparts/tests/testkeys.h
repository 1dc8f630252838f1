#pragma once
// Names of stored settings (registry keys, profile sections, application
// names) unique to this test process: the suite runs test programs in
// parallel, and again, over one shared registry folder, so a test that starts
// from "nothing stored" must not meet another run's values.
#include <unistd.h>

#include <chrono>

#include "platform/cstring.h"

inline CString QorTestKey(const wchar_t* stem)
{
    static const CString suffix = [] {
        CString s;
        s.Format(L"-%d-%llx", static_cast<int>(::getpid()),
                 static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return s;
    }();
    return CString(stem) + suffix;
}
