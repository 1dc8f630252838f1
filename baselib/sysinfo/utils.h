#pragma once
// CUtils: the system's collection of static helpers (texts of the operating
// system, time texts, folders, files, paths, string lists, environment
// expansion). Members are added as their users need them.
//
// Paths. Native paths use '/'. Windows-form text (backslashes, drive
// letters) is accepted everywhere and becomes a native path at the file
// system (platform::ToNativePath), so the text helpers treat '\' and '/'
// alike as separators.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CSmartBuffer;

// The unit of the number given to CUtils::FormatFileSize.
enum FileSizeUnits : int {
    FSU_Bytes = 0,
    FSU_MegaBytes = 1,
    FSU_Bits = 2,
    FSU_MegaBits = 3,
};

// The maker's key under which the suite keeps its settings and data.
extern const wchar_t* const REG_KEY_BRANTISDATA_NEW;  // "Brantis Data"
extern const wchar_t* const REG_PATH_BRANTISDATA_NEW; // "Software\Brantis Data"

class CUtils
{
public:
    CUtils() = delete;

    // The system's English message text for a Win32 error number or an
    // HRESULT, trailing white space removed; "" when there is none. For
    // facilities 7 and 8 only the low 16 bits are looked up. Never fails.
    static CString GetOSErrorString(DWORD code);

    // ---- Path names, file times and sizes ------------------------------

    // Both separators become '/', runs of them one (a leading "//" of a
    // network path stays); a "\\?\" or "\\?\UNC\" prefix is dropped, since
    // native paths have no length limit to escape. An empty path stays empty.
    // The folder form ends with exactly one '/'.
    static CString PathMakeFolderPretty(const CString& path);
    // As above; a path that ends with a separator is returned unchanged.
    static CString PathMakeFilePretty(const CString& path);
    // first, one separator, second without its leading separator. The
    // separator is '\' when first is Windows-form text (holds '\' and no
    // '/'), else '/'. An empty first part gives a leading separator.
    static CString PathCombineW(const CString& first, const CString& second);
    // The path of an open file: `handle` is a file handle as CFile keeps it
    // (m_hFile). ERROR_INVALID_HANDLE for null, INVALID_HANDLE_VALUE or a
    // value that is not an open descriptor; ERROR_FILE_NOT_FOUND when the
    // descriptor has no path (a pipe, a socket). Both names give one result.
    static CQorError GetFinalPathNameByHandleVista(HANDLE handle, CString& path);
    static CQorError GetFinalPathNameByHandleXP(HANDLE handle, CString& path);
    // The UTC file time of the instant; ERROR_INVALID_PARAMETER for a time
    // the run time cannot show as local time.
    static CQorError CTime2FILETIME(const CQorTime& time, FILETIME& fileTime);
    // "1023 bytes", "1.50 KB", "1.00 MB", "1.50 Kb", ...
    static CString FormatFileSize(ULONGLONG count, FileSizeUnits units);

    // ---- String lists and character filters ----------------------------

    // Cut at every occurrence of the separator (case-sensitive); n
    // separators give n + 1 items, empty ones included; an empty text gives
    // none. An empty separator cannot cut: the text is the one item. Returns
    // the item count; the list is emptied first.
    static int SplitString(const CString& text, const CString& separator, CStringArray& out, BOOL trim = FALSE);
    static int SplitString(const CStringA& text, const CStringA& separator, CArray<CStringA, const CStringA&>& out,
                           BOOL trim = FALSE);
    static int SplitString(const CString& text, const CString& separator, CArray<CString, const CString&>& out,
                           BOOL trim = FALSE);
    // Each separator in turn splits every item of the previous pass (an
    // empty item of an earlier pass disappears); no separators: the text.
    static int SplitString(const CString& text, const CStringArray& separators, CStringArray& out, BOOL trim = FALSE);
    static int SplitString(const CStringA& text, const CArray<CStringA, const CStringA&>& separators,
                           CArray<CStringA, const CStringA&>& out, BOOL trim = FALSE);
    static int SplitString(const CString& text, const CArray<CString, const CString&>& separators,
                           CArray<CString, const CString&>& out, BOOL trim = FALSE);
    // The items joined by the separator (each trimmed first when asked).
    static CStringA ToString(const CArray<CStringA, const CStringA&>& items, const CStringA& separator,
                             BOOL trim = FALSE);
    static CString ToString(const CArray<CString, const CString&>& items, const CString& separator,
                            BOOL trim = FALSE);
    // The non-empty strings of a zero-separated list of at most `count`
    // characters; an empty string after a string ends the list.
    static void GetStringsFromBuffer(const wchar_t* buffer, int count, CStringArray& out);

    // '"' '%' '\'' '/' '\\'
    static BOOL IsPhoneNotAllowableCharacter(wchar_t ch);
    static void RemoveNotAllowableCharactersFromPhone(CString& phone);
    // U+0000..U+001F and '"' '*' '/' ':' '<' '>' '?' '|'
    static BOOL IsPathNotAllowableCharacter(wchar_t ch);
    // The text without the refused characters; '\' separates folders, and a
    // folder name made only of dots ("." or "..") is dropped with its
    // separator, so the result never climbs out of the folder it is put in.
    static CString EnsurePathSafeString(const CString& text);
    // '\' and everything the path test refuses.
    static BOOL IsFileNameNotAllowableCharacter(wchar_t ch);
    static CString EnsureFileNameSafeString(const CString& text);

    // ---- Folders, file names, CRC and temporary files ------------------

    // Makes the folder and its missing parents, owner-only (0700); the
    // security attributes are accepted for the callers' sake and not used.
    // An existing folder with checkWritable must accept a probe file (made
    // and removed at once). Something other than a folder in the way is
    // never replaced: the call fails with ERROR_DIRECTORY. Network paths fail
    // with ERROR_BAD_NETPATH. On failure *error (when given) and the thread's
    // last error receive the Win32 error; on success *error is left alone.
    static BOOL EnsureDirectoryPath(const CString& path, BOOL checkWritable = FALSE,
                                    SECURITY_ATTRIBUTES* security = nullptr, DWORD* error = nullptr);
    // Kept for its callers: folders are never made for everyone here, so this
    // is EnsureDirectoryPath.
    static BOOL EnsureDirectoryPathForEveryone(const CString& path, BOOL checkWritable = FALSE,
                                               DWORD* error = nullptr);
    // EnsureDirectoryPath of the file's folder (the path without its last
    // component).
    static BOOL EnsureFilePath(const CString& path, BOOL checkWritable = FALSE,
                               SECURITY_ATTRIBUTES* security = nullptr, DWORD* error = nullptr);
    static BOOL EnsureFilePathPathForEveryone(const CString& path, BOOL checkWritable = FALSE,
                                              DWORD* error = nullptr);
    // Drive and folder with the trailing separator / name and extension.
    static CString GetFileDirectory(const CString& path);
    static CString GetFileName(const CString& path);
    // CRC-32/BZIP2 (polynomial 0x04C11DB7, MSB first, start 0xFFFFFFFF,
    // final complement); always TRUE.
    static BOOL ComputeCRC(const BYTE* data, DWORD length, DWORD& crc);
    // The same over the whole file; FALSE, crc unchanged, when it cannot be
    // read.
    static BOOL ComputeFileCRC(const CString& path, DWORD& crc);
    // The whole file into a new buffer (block size 65536); the old buffer is
    // released first. Other writers are refused unless allowWriters.
    static CQorError ReadFile(const CString& path, boost::intrusive_ptr<CSmartBuffer>& buffer, bool allowWriters);
    // The temporary folder with a trailing '/', or "".
    static CString GetTempFolder();
    // Creates a new empty file (0600) named by the first three characters of
    // the prefix, a hexadecimal number and ".tmp" in the folder (the
    // temporary folder when null or empty) and returns its path in `name`.
    static BOOL GetTempFileNameW(CString& name, const wchar_t* prefix);
    static BOOL GetTempFileNameW(const wchar_t* folder, CString& name, const wchar_t* prefix);

    // ---- Registry integrations and environment expansion ---------------

    // "Software\Brantis Data\<program's module name>\<name>".
    static CString GetRegPathForSaveSettings(const wchar_t* name);
    // Makes links of the scheme open the program: a desktop entry
    // "qor-url-<scheme>.desktop" in $XDG_DATA_HOME/applications handling
    // x-scheme-handler/<scheme>, made the default handler in
    // $XDG_CONFIG_HOME/mimeapps.list. E_INVALIDARG for a scheme that is not
    // a URL scheme or a program path that is not absolute.
    static CQorError RegisterURLProtocol(const CString& scheme, const CString& description,
                                         const CString& programPath);
    // Removes both again; failures are ignored.
    static void UnregisterURLProtocol(const CString& scheme);
    // The link of the scheme the program was started with: the argument of
    // the process command line that begins with "<scheme>:" (case-blind), in
    // its own letter case. "" when there is none, when the first mention of
    // the scheme is not at the start of an argument, or when the link holds
    // control characters or is longer than 2048 characters.
    static CString GetURICommandFromCommandLine(const CString& scheme);
    // The same over a command line in the Windows form (each argument in
    // double quotes, as CCurrentAppVersion::GetCurrentAppCommandLine gives).
    static CString GetURICommandFromCommandLine(const CString& scheme, const CString& commandLine);
    // There is no embedded Internet Explorer to configure: success, nothing
    // stored.
    static CQorError RegisterBrowserEmulation(DWORD mode, const CString& programFileName, BOOL currentUser);
    static void UnregisterBrowserEmulation(const CString& programFileName, BOOL currentUser);
    // Replaces each %NAME% (case-blind) by its value: the suite's names
    // (CommonAppData, SystemDirectory, LOCALPATH, AppName, CompanyName,
    // CurrentUserSettings, CurrentUserSettingsRoot, QorAppData, QorLogs,
    // QorCrashDumps), else the environment variable (folder variables such as
    // APPDATA answered by the known folders), else "". Values are not
    // expanded again; a '%' without its pair stays as it is.
    static CString ShellExpandEnvironment(const CString& text);
};
