#pragma once
// Readable failure messages for the platform's text and rectangle types.
#include <ostream>

#include "platform/cstring.h"
#include "platform/textconv.h"
#include "platform/ui/types.h"

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << CStringA(s).GetString() << '"'; }

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
