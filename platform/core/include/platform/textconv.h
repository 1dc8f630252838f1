#pragma once
// The one place where wide text (wchar_t, UTF-32 here) becomes bytes and back.
// Files, sockets, archives and hashes get UTF-16LE where the original wrote
// wide text, UTF-8 where it wrote UTF-8, and the ANSI code page for narrow text.
#include <string>
#include <string_view>

#include "platform/wintypes.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF16LE = 1200;
inline constexpr UINT CP_UTF8 = 65001;

namespace platform {

// The configured "ANSI code page" (default Windows-1252). Any code page iconv
// knows as "CP<n>" can be set; SetAnsiCodePage returns false for others.
UINT GetAnsiCodePage();
bool SetAnsiCodePage(UINT codePage);

// Ill-formed input becomes U+FFFD, as Windows does.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view bytes);

// UTF-16 little-endian bytes (no BOM). Characters outside the BMP become
// surrogate pairs; lone surrogates in the input become U+FFFD on the way in.
std::string WideToUtf16LE(std::wstring_view text);
std::wstring Utf16LEToWide(const void* bytes, std::size_t byteCount);
std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);
// Length in UTF-16 code units, the unit of every length the original stored.
std::size_t Utf16Length(std::wstring_view text);

// Narrow text in a code page (CP_ACP/CP_THREAD_ACP/CP_OEMCP mean the configured
// ANSI page, CP_UTF8 and CP_UTF16LE are understood too). A character the page
// cannot hold becomes '?', and *usedDefault is set, like WideCharToMultiByte.
std::string WideToCodePage(std::wstring_view text, UINT codePage, bool* usedDefault = nullptr);
std::wstring CodePageToWide(std::string_view bytes, UINT codePage);

}  // namespace platform
