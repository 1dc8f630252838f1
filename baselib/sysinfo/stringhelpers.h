#pragma once
// Bridges between the framework's strings (CString, CStringA) and the
// standard library's, and the per-thread objects that are costly to build: the
// native-environment locale and a seeded Mersenne-twister generator.
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace qor {

// The calling thread's locale of the native environment (LANG, LC_*), built
// on the thread's first call. An environment naming a locale that is not
// installed gives the classic "C" locale instead of an exception.
const std::locale& Get_NativeEnvironmentLocale();

// The calling thread's generator, seeded once from std::random_device.
std::mt19937& Get_mt19937_Generator();

// The text cut at every occurrence of the separator, empty pieces included;
// an empty text gives no pieces, an empty separator the text as one piece.
std::vector<CString> SplitString(const CString& text, const CString& separator);

// Narrow text in a code page (0 the ANSI code page, 65001 UTF-8) to wide
// text and back, over the whole length (embedded NULs included). Ill-formed
// input becomes U+FFFD; a character the page lacks becomes '?'.
std::wstring StringToWString(const CStringA& text, UINT codePage);
std::wstring StringToWString(const std::string& text, UINT codePage);
std::string WStringToString(const CString& text, UINT codePage);
std::string WStringToString(const std::wstring& text, UINT codePage);

// Case changes through the C run time's current locale (tolower/toupper per
// byte, towlower/towupper per character).
void tolower_ansi(std::string& text);
void toupper_ansi(std::string& text);
std::string tolower_ansi_copy(const std::string& text);
std::string toupper_ansi_copy(const std::string& text);
void towlower(std::wstring& text);
void towupper(std::wstring& text);
std::wstring towlower_copy(const std::wstring& text);
std::wstring towupper_copy(const std::wstring& text);

}  // namespace qor
