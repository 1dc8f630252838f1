#pragma once
// Wide text to narrow text in a code page and back, with the rules of the
// Windows conversion calls the system used: the code page as given (0 the
// ANSI code page, 65001 UTF-8), no flags, no default character (a character
// the page lacks becomes '?'). An empty or null input, a length <= 0, or a
// code page that cannot be converted gives an empty string.
//
// Wide lengths count wchar_t elements of the given array; narrow lengths
// count bytes.
#include "platform/cstring.h"
#include "platform/textconv.h"
#include "platform/wintypes.h"

CStringA ConvertToStringA(const wchar_t* text, int length, unsigned int codePage);
CStringA ConvertToStringA(const CStringW& text, unsigned int codePage);
CStringW ConvertToStringW(const char* text, int length, unsigned int codePage);
CStringW ConvertToStringW(const CStringA& text, unsigned int codePage);
