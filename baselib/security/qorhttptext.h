#pragma once
// Small text helpers shared by the HTTP message classes: the white space and
// case rules of header texts, and body text in a Windows code page.
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace qorhttp {

// Space or blank in the C locale (space, tab, LF, VT, FF, CR).
inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Trim(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Text <-> bytes in a Windows code page. ISO-8859-1 (28591) and US-ASCII
// (20127) are done here byte for byte; the others go through the platform's
// conversions (0 is the ANSI code page).
std::wstring BytesToWide(std::string_view bytes, UINT codePage);
std::string WideToBytes(std::wstring_view text, UINT codePage);

// Percent-decoding: "%XY" with two hexadecimal digits becomes that byte;
// everything else (a lone '%', '+') stays as it is.
std::string PercentDecode(std::string_view text);

// Whether a text may go into a header line as a field name (an RFC 9110
// token) or a field value (no CR, LF or NUL).
bool IsHeaderName(std::string_view name);
bool IsHeaderValue(std::string_view value);

// Zeroes a string's storage before it is dropped.
void Wipe(std::wstring& text);

}  // namespace qorhttp
