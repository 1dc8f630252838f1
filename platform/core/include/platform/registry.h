#pragma once
// A registry kept in files: one file per hive.
//
//   HKEY_CURRENT_USER   <AppData>/qor/registry/HKEY_CURRENT_USER.reg
//   HKEY_LOCAL_MACHINE  <ProgramData>/qor/registry/HKEY_LOCAL_MACHINE.reg
//   HKEY_CLASSES_ROOT   the key Software\Classes of HKEY_LOCAL_MACHINE
//
// QOR_REGISTRY_DIR (an absolute folder) puts both hive files in that folder
// instead. Folders are created owner-only (0700), files 0600.
//
// Behaviour follows Win32: key and value names compare without regard to
// case and keep the case they were created with; subkeys enumerate in
// Windows' sorted order, values in the order they were first set; a missing
// key or value is ERROR_FILE_NOT_FOUND; a short buffer gives ERROR_MORE_DATA
// with the size needed; RegDeleteKey refuses a key that has subkeys
// (ERROR_ACCESS_DENIED); writes through a handle opened without the needed
// access right give ERROR_ACCESS_DENIED; a key deleted under an open handle
// gives ERROR_KEY_DELETED. The functions return the error and leave the
// thread's last error alone, as Windows does. REG_OPTION_VOLATILE keys are
// stored like the others.
//
// Sizes of text data: callers measure wide text with sizeof(wchar_t), which is
// 4 here, as in `(wcslen(s) + 1) * sizeof(WCHAR)`. RegSetValueEx reads
// cbData / sizeof(wchar_t) characters for REG_SZ, REG_EXPAND_SZ and
// REG_MULTI_SZ and stores them as text (REG_SZ up to its first NUL, REG_MULTI_SZ
// up to its empty string). Queries report text sizes in the same unit, always
// counting the terminating NUL (two for REG_MULTI_SZ), so a size read back
// allocates a buffer that fits. REG_DWORD must be 4 bytes and REG_QWORD 8
// (else ERROR_INVALID_PARAMETER); other types are stored as the bytes given.
//
// Persistence: every change rewrites the hive file with
// platform::WriteFileAtomically under a process-wide lock and an flock on the
// hive's folder, after taking in the file's current content, so threads and
// other processes do not lose each other's changes. Each call notices when
// another process replaced the file (device, inode, size, modification time)
// and reloads it. A hive file that cannot be parsed is never overwritten:
// calls on that hive fail with ERROR_REGISTRY_CORRUPT.
//
// File format (UTF-8 text, LF line ends, fields separated by one TAB):
//   QOR-REGISTRY 1
//   K <path> <last write, FILETIME as decimal>       a key; path parts joined by '\'
//   V <name> <type, decimal> <data>                  a value of the last K line
// Text data (types 1, 2, 7) is the text with '\\', TAB, LF, CR, NUL and other
// control characters escaped (\\ \t \n \r \0 \xHH); REG_MULTI_SZ strings are
// each followed by \0. Other data is lower-case hexadecimal. Names and paths
// use the same escapes. The root key of a hive has the empty path.
#include "platform/wintypes.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000u))));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001u))));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002u))));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;
inline constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                    SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);
LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCWSTR valueName);
LONG RegDeleteKey(HKEY key, LPCWSTR subKey);
LONG RegDeleteKeyEx(HKEY key, LPCWSTR subKey, REGSAM access, DWORD reserved);
// A null subKey empties the key itself (its values and subkeys).
LONG RegDeleteTree(HKEY key, LPCWSTR subKey);
// nameSize/classSize in characters: in, the buffer with room for the NUL;
// out, the length without it.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
                  LPDWORD classSize, FILETIME* lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize);
// Maximum name lengths in characters without the NUL; maximum data in bytes.
LONG RegQueryInfoKey(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                     LPDWORD maxValueLen, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime);

// RegGetValue's type filter and options.
inline constexpr DWORD RRF_RT_REG_NONE = 0x00000001;
inline constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
inline constexpr DWORD RRF_RT_REG_EXPAND_SZ = 0x00000004;
inline constexpr DWORD RRF_RT_REG_BINARY = 0x00000008;
inline constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
inline constexpr DWORD RRF_RT_REG_MULTI_SZ = 0x00000020;
inline constexpr DWORD RRF_RT_REG_QWORD = 0x00000040;
inline constexpr DWORD RRF_RT_DWORD = RRF_RT_REG_BINARY | RRF_RT_REG_DWORD;
inline constexpr DWORD RRF_RT_QWORD = RRF_RT_REG_BINARY | RRF_RT_REG_QWORD;
inline constexpr DWORD RRF_RT_ANY = 0x0000FFFF;
inline constexpr DWORD RRF_SUBKEY_WOW6464KEY = 0x00010000;
inline constexpr DWORD RRF_SUBKEY_WOW6432KEY = 0x00020000;
inline constexpr DWORD RRF_NOEXPAND = 0x10000000;
inline constexpr DWORD RRF_ZEROONFAILURE = 0x20000000;

// Reads value `valueName` of `key` or of its subkey `subKey` (null or empty:
// the key itself) in one call. A REG_EXPAND_SZ value comes back expanded as
// REG_SZ unless RRF_NOEXPAND is given. The value's type (after expansion) must
// be one the RRF_RT_* bits of `flags` allow, else ERROR_UNSUPPORTED_TYPE; with
// exactly RRF_RT_DWORD (RRF_RT_QWORD) a REG_BINARY value must be 4 (8) bytes,
// else ERROR_DATA_NOT_ACCEPTED. Sizes and ERROR_MORE_DATA as RegQueryValueEx;
// a null `data` asks for the size only. RRF_ZEROONFAILURE zeroes the caller's
// buffer (its size as given) when the call fails. ERROR_INVALID_PARAMETER for
// flags without a type bit, RRF_RT_REG_EXPAND_SZ without RRF_NOEXPAND (unless
// all types are allowed), both RRF_SUBKEY_* bits, or data without dataSize.
LONG RegGetValue(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type, PVOID data,
                 LPDWORD dataSize);
inline LONG RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type, PVOID data,
                         LPDWORD dataSize)
{
    return RegGetValue(key, subKey, valueName, flags, type, data, dataSize);
}

inline LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                            SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition)
{
    return RegCreateKeyEx(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}
inline LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    return RegOpenKeyEx(key, subKey, options, access, result);
}
inline LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return RegQueryValueEx(key, valueName, reserved, type, data, dataSize);
}
inline LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize)
{
    return RegSetValueEx(key, valueName, reserved, type, data, dataSize);
}
inline LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) { return RegDeleteValue(key, valueName); }
inline LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return RegDeleteKey(key, subKey); }
inline LONG RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM access, DWORD reserved)
{
    return RegDeleteKeyEx(key, subKey, access, reserved);
}
inline LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) { return RegDeleteTree(key, subKey); }
inline LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
                          LPDWORD classSize, FILETIME* lastWriteTime)
{
    return RegEnumKeyEx(key, index, name, nameSize, reserved, keyClass, classSize, lastWriteTime);
}
inline LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD reserved,
                          LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return RegEnumValue(key, index, valueName, valueNameSize, reserved, type, data, dataSize);
}
inline LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                             LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                             LPDWORD maxValueLen, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime)
{
    return RegQueryInfoKey(key, keyClass, classSize, reserved, subKeys, maxSubKeyLen, maxClassLen, values,
                           maxValueNameLen, maxValueLen, securityDescriptorSize, lastWriteTime);
}

namespace platform {

// Forgets the hives held in memory so the next call reads them from disk
// (open handles stay valid). For tests and for code that knows the files
// were replaced.
void RegistryDropCache();

}  // namespace platform
