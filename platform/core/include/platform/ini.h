#pragma once
// Ini files in the Windows format and encodings.
//
// Format: "[section]" lines open a section (the name is what lies between '['
// and the last ']', trimmed); "key=value" lines hold entries (key and value
// trimmed of blanks; a value in matching single or double quotes is returned
// without them); lines whose first non-blank character is ';' are comments. A
// line without '=' is an entry with no value: it is enumerated but reads as
// the default. Section and key names compare without regard to case; the
// first matching section is the section, the first matching key in it is the
// key. Comments, blank lines and unknown lines are kept when the file is
// rewritten, and the order of lines never changes; a new key goes after the
// last entry of its section, a new section at the end of the file.
//
// Encoding: a file read with the UTF-16LE byte-order mark is UTF-16LE, one
// with the UTF-8 mark is UTF-8, anything else is in the ANSI code page
// (platform::GetAnsiCodePage). A file that did not exist (or was empty) is
// written UTF-16LE with the mark and CRLF line ends. An existing file keeps
// its encoding and line ends, except that an ANSI file that is given a
// character its code page cannot hold is rewritten in UTF-16LE, so the text
// is not lost.
//
// Writing: every change rewrites the file through platform::WriteFileAtomically
// (a crash leaves the old or the new file), under platform::FileUpdateLock so
// writers in this process and others do not lose each other's changes. A new
// file is created owner-only (0600); the folder must exist. Names and values
// that would change the file's structure are refused with
// ERROR_INVALID_PARAMETER: any CR or LF, a key holding '=' or starting with
// ';' or '[', an empty section or key name.
//
// File names: Windows-form paths are converted with platform::ToNativePath; a
// bare file name ("win.ini") lives in the Windows known folder, as on Windows.
// A null file name means "win.ini".
#include "platform/wintypes.h"

// Copies the value (or default) into `buffer` and returns its length. A value
// longer than size-1 characters is cut to size-1 and the return is size-1.
// With a null key, the key names of the section; with a null section, the
// section names: each NUL-terminated, the list ended by one more NUL; a list
// that does not fit is cut and ended by two NULs and the return is size-2.
// The default loses trailing blanks; a null default is "". A key list of a
// section that has no keys gives the default.
DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                              LPCWSTR fileName);
inline DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                      LPCWSTR fileName)
{
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, fileName);
}

// The value read as an integer: leading blanks, an optional sign, then "0x"
// (hexadecimal), "0o" (octal), "0b" (binary) or decimal digits, up to the
// first character that does not fit; a negative value comes back as its
// unsigned 32-bit form. A missing or empty value gives the default.
UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
inline UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName)
{
    return GetPrivateProfileInt(section, key, defaultValue, fileName);
}

// A null key deletes the section (every section of that name), a null value
// deletes the key (every entry of that name in the section). All three null
// only flushes (nothing is cached, so it succeeds).
BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
inline BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName)
{
    return WritePrivateProfileString(section, key, value, fileName);
}

// The section's entries as "key=value" strings (values as written, quotes
// kept), in the list form above; comments are left out.
DWORD GetPrivateProfileSection(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);
inline DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    return GetPrivateProfileSection(section, buffer, size, fileName);
}

DWORD GetPrivateProfileSectionNames(LPWSTR buffer, DWORD size, LPCWSTR fileName);
inline DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    return GetPrivateProfileSectionNames(buffer, size, fileName);
}

// Replaces every entry of the section by the "key=value" strings of a
// double-NUL list (comments in the section stay); the section is added when
// missing. A null list deletes the section.
BOOL WritePrivateProfileSection(LPCWSTR section, LPCWSTR entries, LPCWSTR fileName);
inline BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR entries, LPCWSTR fileName)
{
    return WritePrivateProfileSection(section, entries, fileName);
}
