#pragma once
// The Windows shell folders, placed in the user's XDG folders. Each folder is
// overridable by one environment variable (an absolute path; other values are
// ignored), read at every call so tests can point them at temporary folders:
//
//   folder               override                    default
//   AppData              QOR_APPDATA_DIR             $XDG_CONFIG_HOME, else ~/.config
//   LocalAppData         QOR_LOCALAPPDATA_DIR        $XDG_DATA_HOME/qor/LocalAppData
//   ProgramData          QOR_PROGRAMDATA_DIR         $XDG_DATA_HOME/qor/ProgramData
//   Temp                 QOR_TEMP_DIR                $TMPDIR, else /tmp
//   UserProfile          QOR_USERPROFILE_DIR         $HOME, else the passwd entry
//   Documents            QOR_DOCUMENTS_DIR           $XDG_DOCUMENTS_DIR, else ~/Documents
//   Windows              QOR_WINDOWS_DIR             $XDG_DATA_HOME/qor/Windows
//   System               QOR_SYSTEM_DIR              <Windows>/System32
//   ProgramFiles         QOR_PROGRAMFILES_DIR        $XDG_DATA_HOME/qor/ProgramFiles
//   CommonProgramFiles   QOR_COMMONPROGRAMFILES_DIR  <ProgramFiles>/Common Files
//
// $XDG_DATA_HOME defaults to ~/.local/share. The "Windows", "System" and
// "Program Files" folders are per-user folders of our own: code that drops
// files into them (launchers, helper programs) gets a writable place that
// touches nothing of the system. Paths come back without a trailing '/'.
// Nothing is created unless asked for (CSIDL_FLAG_CREATE).
#include <string>

#include "platform/wintypes.h"

inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_MYDOCUMENTS = CSIDL_PERSONAL;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;
inline constexpr int CSIDL_WINDOWS = 0x0024;
inline constexpr int CSIDL_SYSTEM = 0x0025;
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026;
inline constexpr int CSIDL_PROFILE = 0x0028;
inline constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002B;
inline constexpr int CSIDL_FLAG_DONT_VERIFY = 0x4000;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;
inline constexpr int CSIDL_FLAG_MASK = 0xFF00;

inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
inline constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// `path` receives up to MAX_PATH characters. S_OK when the folder exists,
// S_FALSE (path filled in) when it does not, E_INVALIDARG for a CSIDL we do
// not map, HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE) when the folder's
// path does not fit. With CSIDL_FLAG_CREATE a missing folder is created
// owner-only (0700) with its missing parents.
HRESULT SHGetFolderPath(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
inline HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path)
{
    return SHGetFolderPath(owner, csidl, token, flags, path);
}

// The Temp folder with a trailing '/'. Returns its length when it fits in
// `size` characters with the NUL, else the size needed including the NUL.
DWORD GetTempPath(DWORD size, LPWSTR buffer);
inline DWORD GetTempPathW(DWORD size, LPWSTR buffer) { return GetTempPath(size, buffer); }

namespace platform {

enum class KnownFolderId {
    AppData,
    LocalAppData,
    ProgramData,
    Temp,
    UserProfile,
    Documents,
    Windows,
    System,
    ProgramFiles,
    CommonProgramFiles,
};

// The folder's native path, never empty, without a trailing '/' (except "/").
std::wstring KnownFolder(KnownFolderId id);

// The environment variable that overrides the folder ("QOR_APPDATA_DIR", ...).
const wchar_t* KnownFolderOverrideVariable(KnownFolderId id);

}  // namespace platform
