#pragma once
// Pieces of freedesktop.org desktop entries (the launchers that URL handlers
// and shortcuts are made of), as UTF-8 text.
#include <string>

#include "platform/cstring.h"

namespace qor {

// A string value: backslashes escaped, line breaks and tabs as blanks, so a
// value can never start a line (a key) of its own.
std::string DesktopEntryValue(const CString& text);

// One argument of an Exec line: in double quotes with '"', '`', '$' and '\'
// escaped and '%' doubled (field codes use it), then escaped once more as
// the string value the whole line is. Line breaks and tabs become blanks.
std::string DesktopExecArgument(const CString& argument);

}  // namespace qor
