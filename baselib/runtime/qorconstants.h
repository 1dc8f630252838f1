#pragma once
// Process-wide constants of the base library: the words, separators, names
// and file extensions every library uses alike, the name tables of the
// directory service and the scripting host, a few values read from the
// system once, and the pass phrase setting of protected ini values.
//
// Texts are compile-time constants, so they exist before any code of the
// process runs; the values read from the system are read on first use and
// kept for the life of the process.
//
// Constants of the same group that live with their users: the shared texts
// and BOOL3 (sharedstrings.h, bool3.h), REG_KEY_BRANTISDATA_NEW and
// REG_PATH_BRANTISDATA_NEW (sysinfo/utils.h), the server-message separators
// NETMSG_SEPARATOR_ALL_A/W (sysinfo/separators.h), ACTIVE_DIRECTORY_SEPARATOR
// (sysinfo/appversion.h), the distinguished times (qortime.h), the memory
// monitor's texts (memoryusagestatus.h) and the thread-times texts
// (zunthreadstimer.h).
#include "platform/cstring.h"
#include "platform/wintypes.h"

// --- Words every library uses.

// The default name of a command processor.
inline constexpr wchar_t GENERIC_COMMAND_PROCESSOR_NAME[] = L"CommandProcessor";
inline constexpr char STRING_SPACE_A[] = " ";
inline constexpr wchar_t STRING_SPACE_W[] = L" ";
// The telephony-board wrapper's marker for an empty text.
inline constexpr wchar_t PLACEHOLDER_STRING_EMPTY[] = L"STRING_EMPTY";
// The account name that stands for the user running the program.
inline constexpr wchar_t pszCurrentUser[] = L"Current User";

// --- Directory service.
inline constexpr wchar_t AD_cn[] = L"cn";
inline constexpr wchar_t AD_name[] = L"name";
inline constexpr wchar_t AD_distinguishedName[] = L"distinguishedName";
inline constexpr wchar_t AD_displayName[] = L"displayName";
inline constexpr wchar_t AD_sAMAccountName[] = L"sAMAccountName";
inline constexpr wchar_t AD_userPrincipalName[] = L"userPrincipalName";
inline constexpr wchar_t AD_ADsPath[] = L"ADsPath";
inline constexpr wchar_t AD_Domain[] = L"Domain";
// Ends each name=value pair in the text form of directory data.
inline constexpr wchar_t AD_VALUE_PAIR_END[] = L"\u00BA";

// The description of a directory attribute type, 0 ("ADSTYPE_INVALID: ...")
// to 28 ("ADSTYPE_DN_WITH_STRING: ..."); an empty text for any other number.
const wchar_t* GetADsTypeText(int type) noexcept;

// --- Scripting host: the names of a script status (0 "LUA_OK" to 7
// "LUA_ERRFILE") and of a value type (-1 "LUA_TNONE" to 9 "LUA_NUMTAGS");
// an empty text for any other number.
const wchar_t* GetLuaStatusName(int status) noexcept;
const wchar_t* GetLuaTypeName(int type) noexcept;

// --- Inter-process names.
inline constexpr wchar_t WM_SERVICE_STATUS_CHANGE_MSG_NAME[] = L"WM_SERVICE_STATUS_CHANGE_MSG";
inline constexpr wchar_t WM_INSTALLER_MESSAGE_NAME[] = L"WM_INSTALLER_MESSAGE";
// The window messages registered under the two names above.
UINT GetServiceStatusChangeMessage();
UINT GetInstallerMessage();
// Shared-memory blocks of the channel to the elevated tool process.
inline constexpr wchar_t QOR_SH_COMMAND[] = L"QOR_SH_COMMAND";
inline constexpr wchar_t QOR_SH_RESPONSE[] = L"QOR_SH_RESPONSE";
inline constexpr wchar_t QOR_SH_TOOL_PID[] = L"QOR_SH_TOOL_PID";
inline constexpr wchar_t QOR_SH_TOOL_BUFFER[] = L"QOR_SH_TOOL_BUFFER";

// --- Devices, recordings and files.
inline constexpr wchar_t VAL_DEFAULT_DEVICE[] = L"Default Device";
inline constexpr wchar_t VAL_UNSUPPORTED_DEVICE[] = L"Unsupported Device";
inline constexpr wchar_t VAL_SOFT_PHONE_PROCESS[] = L"phoneserverCOM4.exe";
inline constexpr wchar_t FILE_EXTENSION_VOX[] = L".vox";
inline constexpr wchar_t FILE_EXTENSION_WAV[] = L".wav";
inline constexpr wchar_t FILE_EXTENSION_MP3[] = L".mp3";
inline constexpr wchar_t FILE_EXTENSION_AVI[] = L".avi";
inline constexpr wchar_t FILE_EXTENSION_TMP[] = L".tmp";

// --- Names of the code-page information records: the system's, the
// application's and the thread's.
inline constexpr wchar_t SYSCPINFO_NAME[] = L"SYSCPINFO";
inline constexpr wchar_t APPCPINFO_NAME[] = L"APPCPINFO";
inline constexpr wchar_t THREADCPINFO_NAME[] = L"THREADCPINFO";

// --- Values read from the system once.
// Processors online.
DWORD GetQorNumberOfProcessors();
// The granularity at which address space is handed out (the page size).
DWORD GetQorAllocationGranularity();
// Whether threads can enter the background processing mode (always here).
bool IsQorBackgroundModeAvailable();

// --- The pass phrase of protected ini values.
//
// WritePrivateProfileBin and GetPrivateProfileBin derive the key that
// protects byte-array values stored in ini files from this pass phrase (MD5,
// 16 bytes). It is a setting; the first of these that is set and not empty
// wins:
//   1. the environment variable QOR_PROFILE_BIN_PASSPHRASE;
//   2. the key "ProfileBinPassPhrase" of section "Security" in the file
//      "baselib.ini" of the maker's settings folder, <AppData>/Brantis Data
//      ($XDG_CONFIG_HOME/Brantis Data/baselib.ini, or under QOR_APPDATA_DIR);
//   3. the built-in value, the one the system always used, so that values
//      written by earlier installations stay readable.
// Values can be read back only with the pass phrase that wrote them. The
// phrase is read at every call (it is short and rarely needed) and never
// logged; the text is taken in the ANSI code page.
inline constexpr char PROFILE_BIN_PASSPHRASE_VARIABLE[] = "QOR_PROFILE_BIN_PASSPHRASE";
inline constexpr wchar_t PROFILE_BIN_PASSPHRASE_INI_FILE[] = L"baselib.ini";
inline constexpr wchar_t PROFILE_BIN_PASSPHRASE_SECTION[] = L"Security";
inline constexpr wchar_t PROFILE_BIN_PASSPHRASE_KEY[] = L"ProfileBinPassPhrase";

CStringA GetProfileBinPassPhrase();
// The path of the settings file named above.
CString GetProfileBinPassPhraseIniPath();
