#pragma once
// Environment variables with Windows semantics: names are compared without
// regard to case, %NAME% references expand, and the Windows folder variables
// (%APPDATA%, %ProgramData%, %TEMP%, ...) answer from the known folders.
//
// Folder variables. These names are always answered from platform::KnownFolder
// (each overridable by its QOR_*_DIR variable, see knownfolders.h), even when
// the process environment holds a variable of the same name: a Linux
// environment does not carry them, and a stray one must not move the program's
// data. SetEnvironmentVariable still sets them for child processes.
//
//   APPDATA                              -> AppData
//   LOCALAPPDATA                         -> LocalAppData
//   ProgramData, CommonAppData,
//   ALLUSERSPROFILE                      -> ProgramData
//   TEMP, TMP                            -> Temp
//   USERPROFILE                          -> UserProfile
//   windir, SystemRoot                   -> Windows
//   SystemDirectory                      -> System
//   ProgramFiles                         -> ProgramFiles
//   CommonProgramFiles                   -> CommonProgramFiles
//
// Every other name is looked up in the process environment: the exact name
// first, then the first variable whose name matches without regard to case.
// COMSPEC and the like are deliberately not invented: there is no command
// interpreter to hand out, so "%COMSPEC%" stays unexpanded.
#include <optional>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

// Windows rules: "%NAME%" is replaced when NAME is known; an unknown name is
// copied with both percent signs and scanning resumes after the second one; a
// lone '%' is copied as it is. Returns the size the result needs in characters
// including the terminating NUL. When `size` is smaller than that, the result
// is cut to size-1 characters and NUL-terminated (when size > 0) and the
// return value is still the full size needed. Returns 0 with
// ERROR_INVALID_PARAMETER when src is null.
DWORD ExpandEnvironmentStrings(LPCWSTR src, LPWSTR dst, DWORD size);
inline DWORD ExpandEnvironmentStringsW(LPCWSTR src, LPWSTR dst, DWORD size)
{
    return ExpandEnvironmentStrings(src, dst, size);
}

// Returns the length without the NUL when the value fits, else the size needed
// including the NUL; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not
// set (an empty value returns 0 with ERROR_SUCCESS).
DWORD GetEnvironmentVariable(LPCWSTR name, LPWSTR buffer, DWORD size);
inline DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    return GetEnvironmentVariable(name, buffer, size);
}

// A null value removes the variable. A name that already exists in another
// letter case is updated under its existing spelling.
BOOL SetEnvironmentVariable(LPCWSTR name, LPCWSTR value);
inline BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) { return SetEnvironmentVariable(name, value); }

namespace platform {

// The expansion ExpandEnvironmentStrings does, as a string.
std::wstring ExpandEnvironment(std::wstring_view text);

// A variable as Windows code sees it (folder variables mapped, names without
// regard to case); nullopt when it is not set.
std::optional<std::wstring> GetEnvironment(std::wstring_view name);

// The process environment only, exact name, no mapping: for the platform's
// own settings (QOR_*, HOME, XDG_*).
std::optional<std::wstring> GetProcessEnvironment(std::wstring_view name);

// Windows' comparison of names (environment, ini sections and keys, registry
// keys and values): equal after upper-casing each character.
bool NamesEqualNoCase(std::wstring_view a, std::wstring_view b);
// <0, 0, >0 in the order Windows sorts names (upper-cased, then by value).
int CompareNamesNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace platform
