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
class CLOGGER;
class CWnd;
enum WAV_HEADER_RESULT : int;

// The folder browser's callback and the messages and flags CUtils uses of it.
using BFFCALLBACK = int (*)(HWND browser, UINT message, LPARAM param, LPARAM data);
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;
inline constexpr UINT BFFM_SETSELECTIONW = 0x0400 + 103;  // WM_USER + 103
inline constexpr UINT BFFM_SETSELECTION = BFFM_SETSELECTIONW;
inline constexpr DWORD BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr DWORD BIF_EDITBOX = 0x0010;
inline constexpr DWORD BIF_NEWDIALOGSTYLE = 0x0040;
inline constexpr DWORD BIF_USENEWUI = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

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

// ==== Text conversion, resources, files and folders, text files ==========
#include <string>

// The Win32 MoveFileEx flags CUtils::MoveFileExW understands.
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

// How CUtils writes a national-character SQL literal. MySQL and MariaDB
// (unless NO_BACKSLASH_ESCAPES is set) read a backslash inside a literal as
// an escape, so there it is doubled as well; the standard dialect (SQL
// Server, Oracle, SQLite) doubles apostrophes only.
enum class SqlLiteralDialect : int {
    MySql = 0,
    Standard = 1,
};
// ==== end ================================================================

// The identifier of a logon session, as Windows hands it out (the
// platform's types do not carry it yet).
#ifndef QOR_LUID_DEFINED
#define QOR_LUID_DEFINED
struct LUID {
    DWORD LowPart;
    LONG HighPart;
};
#endif

class CUtils
{
public:
    CUtils() = delete;

    // The system's English message text for a Win32 error number or an
    // HRESULT, trailing white space removed; "" when there is none. For
    // facilities 7 and 8 only the low 16 bits are looked up. Never fails.
    static CString GetOSErrorString(DWORD code);

    // ==== Text conversion, resources, files and folders, text files =====
    // (one block; implementations in utils_textconv.cpp,
    // utils_resources.cpp, utils_filesfolders.cpp, utils_textfiles.cpp)

    // Fills the escape caches of the message encoding. Runs when baselib
    // loads; calling it again does nothing.
    static void Init();

    // ---- Text conversion and escaping -----------------------------------
    // An empty input or a failed conversion gives an empty string. "ANSI"
    // is the configured ANSI code page of the platform.
    static CStringA StringtoUTF8(const CString& text);
    static CStringA UTF16toUTF8(const CString& text);
    static CString UTF8toUTF16(const CStringA& text);
    static CString StringfromUTF8(const CStringA& text);
    static CString StringfromUTF8(const BYTE* bytes, int length);
    // ANSI text to UTF-8.
    static CStringA StringtoUTF8(const CStringA& ansiText);
    static CStringA String2StringA(const CString& text, UINT codePage);
    static CString StringA2String(const CStringA& text, UINT codePage);
    // A copy; the code page is not used.
    static CString String2StringW(const CString& text, UINT codePage);
    static CString StringW2String(const CString& text, UINT codePage);
    // UTF-8, unless that gives the replacement character (the bytes are not
    // UTF-8): then the bytes are read in the ANSI code page.
    static CString TryUTF8toUTF16(const CStringA& bytes);

    // The table name of a Windows code page ("Windows-1252"), or null.
    static const char* CodepageToString(UINT codePage);
    // Case-blind table look-up (first match), then "utf8"/"utf7"; else 0.
    static UINT CodepageFromString(const char* name);

    // SQL literals. Type 11 (Unicode column): N'...' with apostrophes
    // doubled (and backslashes too in the MySQL dialect); any other type:
    // '...' around the percent-encoded text. For the few places that must
    // write a literal: values from outside go to the database as bound
    // parameters, not through these.
    static CString encodeForDBWithFieldType(CString text, DWORD fieldType);
    static CString decodeFromDBWithFieldType(const CString& text, DWORD fieldType);
    static CString encodeForDB_v2(const CString& text);
    static std::wstring encodeForDB_v2(const std::wstring& text);
    // The dialect of the literals above; process-wide, MySQL by default.
    static void SetSqlLiteralDialect(SqlLiteralDialect dialect);
    static SqlLiteralDialect GetSqlLiteralDialect();

    // One field of a server-link text message: '%', '=' and the four field
    // separators become %25, %3d and the percent-encoded UTF-8 of the
    // separator; decoding puts them back (literal, case-sensitive).
    static CString ShellEncodeNETMSG(const CString& text);
    static CStringA ShellEncodeNETMSG(const CStringA& text);
    static CString ShellDecodeNETMSG(const CString& text);
    static CStringA ShellDecodeNETMSG(const CStringA& text);

    // URL segments: UTF-8 bytes, everything but ASCII letters, digits and
    // ! ( ) * - . _ ~ as %xx (lower case). Decoding accepts either case;
    // a malformed escape or %00 leaves the input as it is. Narrow text is
    // ANSI text.
    static CStringA ShellEncodeUrlSegmentA2A(const CStringA& text);
    static CString ShellEncodeUrlSegmentA2W(const CStringA& text);
    static CStringA ShellEncodeUrlSegmentW2A(const CString& text);
    static CString ShellEncodeUrlSegmentW2W(const CString& text);
    static CStringA ShellDecodeUrlSegmentA2A(const CStringA& text);
    static CString ShellDecodeUrlSegmentA2W(const CStringA& text);
    static CStringA ShellDecodeUrlSegmentW2A(const CString& text);
    static CString ShellDecodeUrlSegmentW2W(const CString& text);
    static CString ShellEncodeUrlSegmentT2T(const CString& text) { return ShellEncodeUrlSegmentW2W(text); }
    static CStringA ShellEncodeUrlSegmentT2T(const CStringA& text) { return ShellEncodeUrlSegmentA2A(text); }
    static CString ShellDecodeUrlSegmentT2T(const CString& text) { return ShellDecodeUrlSegmentW2W(text); }
    static CStringA ShellDecodeUrlSegmentT2T(const CStringA& text) { return ShellDecodeUrlSegmentA2A(text); }

    // Escapes the names and values of the query (after the first '?') and
    // nothing else. A value keeps every '=' after the first one of its
    // parameter, and a second '?' belongs to the query.
    static CString EncodeURLOnlyParams(const CString& url);
    // The text as a JSON string literal (JUtils::StringToJavascript).
    static CString StringToJavascript(const CString& text);
    // Every byte the C runtime's current locale does not call printable
    // becomes `replacement`.
    static CStringA ReplaceNonPrint(const CStringA& text, char replacement);

    // ---- Resource strings and messages -----------------------------------

    // The language LoadStringFromResource looks in first; the shared core
    // sets the chosen interface language. It is the process's one interface
    // language, so the window layer's loaders follow the same choice.
    struct UiLanguageSetting {
        operator WORD() const;
        UiLanguageSetting& operator=(WORD language);
    };
    static UiLanguageSetting g_DefaultUILangID;

    // The string-table text `id` in g_DefaultUILangID, else in English
    // (1033), else CString::LoadString, else `defaultText`. A string missing
    // from a language (or empty there) falls back to English, never to "".
    static CString LoadStringFromResource(UINT id, const CString& defaultText = CString());
    static void LoadStringFromResource(UINT id, CString& out, const CString& defaultText);
    // The string-table text `id` (or `defaultFormat`) filled printf-style.
    template <class... Args>
    static CString FormatMessageW(UINT id, const wchar_t* defaultFormat, const Args&... args)
    {
        const CString format = LoadFormatText(id, defaultFormat);
        CString text;
        text.FormatRaw(format.GetString(), platform::VarArg(args)...);
        return text;
    }
    // FormatMessageW shown in a task-modal message box captioned with the
    // program's name (through the platform's UI service); the button chosen.
    template <class... Args>
    static int DisplayMessage(UINT id, UINT type, const wchar_t* defaultFormat, const Args&... args)
    {
        return DisplayMessageText(type, FormatMessageW(id, defaultFormat, args...));
    }
    static CString LoadFormatText(UINT id, const wchar_t* defaultFormat);
    static int DisplayMessageText(UINT type, const CString& text);

    // ---- Files and folders -----------------------------------------------
    // Ages are whole days clamped to 0..1825; old means last written strictly
    // before now minus that many days. Errors are Win32 numbers.

    static BOOL CheckFolderExists(const CString& path, DWORD* error = nullptr, DWORD* attributes = nullptr);
    // FALSE for a path with white space at either end (error untouched).
    static BOOL CheckFileExists(const CString& path, DWORD* error = nullptr);
    // All bits set, with *error, when the size cannot be read.
    static ULONGLONG GetFileSize(const CString& path, DWORD* error = nullptr);
    // The last write time as a FILETIME value; all bits set on failure.
    static ULONGLONG GetFileLastWriteTime(const CString& path, DWORD* error = nullptr);
    // Old files (folders) with their full paths. Not recursive: the list is
    // emptied first; recursive: appended to. Symbolic links to folders are
    // listed as entries, never followed.
    static void GetAllFilesFromFolder(const CString& folder, CStringArray& out, BOOL recursive, int days);
    static void GetAllFoldersFromFolder(const CString& folder, CStringArray& out, BOOL recursive, int days);
    // Deletes the old files, then the empty folders below the folder.
    static void DeleteAllFilesFromFolder(const CString& folder, BOOL recursive, BOOL force, int days);
    // With force, a read-only file is made writable and deleted.
    static BOOL DeleteFileW(CString path, BOOL force = FALSE);
    // The folder and everything in it; a symbolic link inside is removed,
    // never followed.
    static void DeleteFolder(CString folder);
    // Removes empty folders below (and, with deleteSelf, the folder itself);
    // TRUE only when the folder itself was removed.
    static BOOL DeleteEmptyFolders(CString folder, BOOL deleteSelf);
    // The tree of `source` into `target` (merged, files overwritten); with
    // move the source is removed afterwards.
    static void CopyFolder(const CString& source, const CString& target, BOOL move);
    // MOVEFILE_REPLACE_EXISTING, MOVEFILE_COPY_ALLOWED (copy and delete
    // across file systems), MOVEFILE_WRITE_THROUGH.
    static CQorError MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
    // Contents and permission bits; ERROR_FILE_EXISTS with failIfExists.
    static CQorError CopyFileW(const wchar_t* from, const wchar_t* to, BOOL failIfExists);
    // File-system compression: ERROR_NOT_SUPPORTED where the file system
    // has none.
    static CQorError SetFileCompressed(HANDLE file);
    static CQorError SetFileLastWriteTime(const CString& path, const FILETIME& time);

    // ---- Text files and byte-order marks ---------------------------------

    enum ETFU_CODEPAGE : UINT {
        ETFU_UTF16LE = 1200,
        ETFU_UTF8 = 65001,
    };
    // codePage: 65001, 1200, 1201, 12000, 12001 by the mark, 0 without one;
    // FALSE (codePage 0xFFFFFFFF) for a file that cannot be read or holds
    // fewer than two bytes.
    static BOOL TryDetectTextFileBOM(const CString& path, UINT& codePage);
    // The file as ANSI text; FALSE with an English message in `error`.
    static BOOL ReadStdioFile(const CString& path, CString& text, int maxSize, CString& error);
    // The file in the encoding its mark names, else the one detected, else
    // as ReadStdioFile reads it.
    static BOOL ReadTextFile(const CString& path, CString& text, int maxSize, CString& error);
    // Rewrites the text file (or writes outPath) in the target encoding with
    // its mark and CR LF line ends, keeping the old bytes as
    // "<name>.<ext>backup". E_NOTIMPL for UTF-16BE and UTF-32 files.
    static CQorError EnsureTextFileIsUNICODE(const CString& path, ETFU_CODEPAGE target,
                                             const CString& outPath = CString());

    // ==== end of the text conversion ... text files block ===============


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

    // ==== Processes, command lines, time text, numbered files, ini merge,
    //      IPv4 and SIP, matching and random choice =====================
    // (one block; implementations in utils_process.cpp, utils_time.cpp,
    // utils_indexfiles.cpp, utils_profile.cpp, utils_address.cpp and
    // utils_matching.cpp)

    // ---- Processes, privileges and sessions ----------------------------
    // Processes come from /proc. A process is matched by the file name of its
    // executable (no folder), case-blind; when the executable cannot be read
    // (a process of another user) its first command-line argument, else the
    // kernel's name, stands for it. Ended processes not yet reaped (zombies)
    // are not listed.

    // error: success, or the Win32 error when /proc cannot be read.
    static BOOL IsProcessRunning(const CString& imageName, CQorError& error);
    // The list is emptied first; FALSE only when /proc cannot be read.
    static BOOL ListAllProcesses(const CString& imageName, CUIntArray& processIds);
    // Ends the process (SIGKILL, as TerminateProcess ends it) and waits up to
    // timeoutMs for its end. Only the caller's own processes are touched: a
    // target whose real or effective user is not the caller's real user fails
    // with ERROR_ACCESS_DENIED; there is no privilege or ownership change.
    static BOOL KillProcess(DWORD processId, DWORD timeoutMs);
    // Ends every own process of the image, the calling one only with killSelf
    // (then last, by _exit(1)). An image with a folder matches processes
    // whose executable is exactly that file; a bare name matches by name as
    // above. No match: TRUE, error untouched. The first failure stops with
    // "Fail to kill process: '%s' with PID=%d(0x%04X)" in *error.
    static BOOL KillProcess(const CString& image, BOOL killSelf, CString* error, DWORD timeoutMs);
    // The arguments quoted one by one and joined with single blanks. An
    // argument that is not empty and holds no blank, tab, line feed,
    // vertical tab or '"' stays as it is; any other goes in double quotes,
    // where n backslashes before a '"' become 2n+1 and the quote, n at the end
    // 2n, others stay. The flag does not change the result.
    static CString FormatCommandline(const CArray<CString>& arguments, bool unused = false);
    // The inverse of FormatCommandline: arguments separated by blanks and
    // tabs; inside and outside quotes 2n backslashes before '"' give n and the
    // quote opens or closes a quoted part, 2n+1 give n and a literal '"';
    // "" inside a quoted part is a literal '"'. Every argument is read by the
    // same rules (there is no program-name rule). Returns the count; the
    // list is emptied first.
    static int SplitCommandline(const CString& commandLine, CArray<CString>& arguments);
    // Starts the program with posix_spawn (no shell): argv[0] is the program
    // path, then the arguments; the environment is inherited. The program is
    // a path (Windows-form text is converted); a bare name is searched in
    // PATH. The caller reaps the child (waitpid) or leaves that to its own
    // SIGCHLD handling.
    static CQorError StartProcess(const CString& program, const CArray<CString>& arguments, DWORD& processId);
    // The command line split by SplitCommandline; its first item is the
    // program. E_INVALIDARG for an empty command line.
    static CQorError StartProcess(const CString& commandLine, DWORD& processId);
    // The logon session: the kernel's audit session of the process
    // (/proc/self/sessionid, set at login) in LowPart; zero when the process
    // belongs to none.
    static LUID GetCurrentAuthenticationID();
    // The C library's allocator has no switchable low-fragmentation mode:
    // FALSE with ERROR_NOT_SUPPORTED.
    static BOOL EnableLowFragmentationHeap();
    // No shut-down block reasons here: EC_NotInit, as where the functions
    // are missing.
    static CQorError ShutdownBlockReasonCreate(HWND window, const wchar_t* reason);
    static CQorError ShutdownBlockReasonDestroy(HWND window);
    // TRUE for a session reached over the network: SSH (SSH_CONNECTION,
    // SSH_CLIENT or SSH_TTY set), an xrdp session (XRDP_SESSION set) or an X
    // display on another host.
    static BOOL IsRemoteSession();

    // ---- Time text, calendar and small text tests ----------------------
    // Times are shown in local time.

    // The first day of the week, 0 Sunday .. 6 Saturday; 0x7FFFFFFF until
    // GetFirstWeekdayIndex has computed it.
    static int gFirstWeekdayIndex;

    // "%Y-%m-%d %H:%M:%S", date only "%Y-%m-%d"; "" for a time the run time
    // cannot show.
    static CString GetTimeString(const CQorTime& time, BOOL dateOnly = FALSE);
    static CString GetCurrentTimeString();
    // {ts 'YYYY-MM-DD HH:MM:SS'}
    static CString GetDBTimeString(const CQorTime& time);
    static std::wstring GetDBTimeStringW(const CQorTime& time);
    static CString GetCurrentDBTimeString();
    // Apostrophes doubled; in the MySQL literal dialect (GetSqlLiteralDialect)
    // backslashes doubled too. Values from outside go to the database as
    // bound parameters, not through this.
    static CString GetDBSafeString(const CString& text);
    // "y-m-d h:m:s", else "y/m/d h:m:s"; at least year, month and day. Years
    // 0..99 are 2000 + y, below 0 2000, 100..1969 1970, above 3000 3000; the
    // other fields are clamped; a day past the month's end rolls over.
    // FALSE, time untouched, when the text does not fit or the time cannot
    // be represented.
    static BOOL GetTimeFromString(const CString& text, CQorTime& time);
    static BOOL GetTimeFromString(const CStringA& text, CQorTime& time);
    static BOOL GetTimeFromString(const wchar_t* text, CQorTime& time);
    static BOOL GetTimeFromString(const char* text, CQorTime& time);
    // Names of the C run time's current locale (LC_TIME). Months "%B", with
    // withNumber "%B (%m)"; weekdays from Sunday to Saturday.
    static int GetMonthNames(CStringArray& names, BOOL withNumber = FALSE);
    static int GetWeekdayNames(CStringArray& names);
    static int GetShortWeekdayNames(CStringArray& names);
    // The first day of the week of the user's locale (LC_TIME of the
    // environment, else the C run time's), 0 Sunday; computed once.
    static int GetFirstWeekdayIndex();
    // The week around `time`: start is local midnight of the latest day on or
    // before it that is the first weekday (a negative index: the user's), end
    // is 7 calendar days later, one second less unless endExclusive. Both 0
    // when the time cannot be shown in local time.
    static void GetCurrentWeek(const CQorTime& time, CQorTime& weekStart, CQorTime& weekEnd,
                               int firstWeekday = -1, BOOL endExclusive = FALSE);
    // Exactly "0x" and 8 hexadecimal digits (either case); else FALSE and the
    // value untouched.
    static BOOL HexStringToDWORD(const CString& text, DWORD& value);
    // The lowest set bit's number, -1 for 0 / 1 << index for 0..31, else 0.
    static int BitmaskToIndex(DWORD mask);
    static DWORD IndexToBitmask(int index);
    // Not empty and every character a digit (iswdigit).
    static BOOL IsStringNumeric(const CString& text);
    // The comma-separated pieces (untrimmed; a trailing comma adds none),
    // shortest first, equal lengths in list order. The array is emptied first.
    static void ConstructLenOrderedStringArray(CStringArray& out, const CString& list);
    // Removes the longest prefix of the comma-separated list that the text
    // begins with (case-sensitive).
    static void RemovePrefix(CString& text, const CString& prefixes);

    // ---- Numbered index files ------------------------------------------
    // A series: folder/prefix_NNNN.ext with the number zero-padded to the
    // width (clamped to 0..64). The separator is '\' when the folder is
    // Windows-form text (holds '\' and no '/'), else '/'. Files and folders
    // of the series alike count; an unreadable folder is an empty series.
    static CString ComputeIndexFileFullPath(const CString& folder, const CString& prefix, const CString& extension,
                                            int number, int width);
    // The lowest number present / the highest plus one; number 0 for an
    // empty series.
    static CString FindFirstIndexFile(const CString& folder, const CString& prefix, const CString& extension,
                                      int width);
    static CString FindNewIndexFile(const CString& folder, const CString& prefix, const CString& extension,
                                    int width);
    // TRUE when a file of the series has a higher number than currentFile;
    // a current file without a number (no dot past the start, or no more
    // characters before it than the width) counts as -1.
    static BOOL FindNewerIndexFile(const CString& folder, const CString& prefix, const CString& extension,
                                   const CString& currentFile, int width);
    // The series' entries last written strictly before now minus `days`
    // (clamped to 0..1825) days, full paths. The list is emptied first.
    static void FindFilesOlderThan(CStringArray& out, const CString& folder, const CString& prefix,
                                   const CString& extension, int days);

    // ---- Ini merge -----------------------------------------------------
    // Copies every non-empty section of source into target: with
    // replaceSections as a whole, otherwise key by key (target's other keys
    // stay). FALSE when source has no sections.
    static BOOL MergeINI(const CString& source, const CString& target, BOOL replaceSections);

    // ---- IPv4 addresses and SIP identities -----------------------------
    // Exactly four dot-separated decimal numbers 0..255 (each piece trimmed,
    // digits only), the last optionally followed by ':' and a port of digits
    // up to 65535. "1.2.3.4.5", "a.b.c.d" and "1.2.3" are refused.
    static BOOL IPv4AddressStringToDWORD(const CString& text, DWORD& address);
    static BOOL IsIPv4Address(const CString& text);
    // "%d.%d.%d.%d", most significant byte first; always TRUE.
    static BOOL IPv4AddressDWORDToString(DWORD address, CString& text);
    // TRUE for "", for text that does not read as four dot-separated
    // integers, and for 0.0.0.0.
    static BOOL IsNullIPAddress(const CString& text);
    // host[:port]; the port only when it is 1..65535, else 0. Always TRUE.
    static BOOL ParseIPv4Addr(const CString& text, CString& host, WORD& port);
    // HA1 of digest authentication: lower-case hex MD5 of user:realm:password.
    static CStringA SipEncodeHA1(const char* userName, const char* password, const char* realm);
    // user@domain.tld in ASCII (quoted local parts allowed); with addDomain a
    // bare user part is tested with a sample domain.
    static BOOL IsSIPValid(const CString& address, BOOL addDomain = FALSE);

    // ---- Pattern matching, hashing, random choice, tick comparison -----

    // 0 SHA-256, anything else SHA-512.
    enum QORHASHTYPE : int {
        QORHASH_SHA256 = 0,
        QORHASH_SHA512 = 1,
    };
    // The whole text against '*' (any run) and '?' (any one character); all
    // other characters are literal. An empty pattern matches only "".
    static BOOL MatchStringWildcard(const CString& text, CString pattern, BOOL caseSensitive = FALSE);
    // The whole text against an ECMAScript expression (without
    // back-references); FALSE for a pattern that does not compile.
    static BOOL MatchStringRegex(const CString& text, const CString& pattern, BOOL caseSensitive = FALSE);
    // Lower-case hex digest of the bytes (64 or 128 characters); "" when the
    // digest library cannot be loaded.
    static CStringA QorHashString(const CStringA& text, QORHASHTYPE type);
    // Uniform in low..high; low when equal, high when high < low.
    static int GetRandom(int low, int high);
    // An index chosen with probability weight / sum; -1 for an empty list,
    // 0 when every weight is 0.
    static int GetRandomWeightNumber(const CUIntArray& weights);
    static int GetRandomWeightNumber1(const CUIntArray& weights);
    // 0 equal, 1 when a is later than b across the 32-bit wrap, else -1.
    static int CompareTickCount(DWORD a, DWORD b);
    // ==== end of the processes ... random choice block ==================

    // ==== Windows, message-pumping waits, clipboard, shell dialogs =======
    // (implementations in utils_windows.cpp and utils_shell.cpp). Windows,
    // the clipboard and the pickers go through the platform's UI service;
    // without a UI layer its non-interactive answers apply (nothing on
    // screen changes, the clipboard cannot be opened, pickers cancel).

    // Nothing for a handle that is not a window. flashOnly: shown, then its
    // caption and task-bar entry flash 20 times or until it comes to the
    // foreground. Otherwise a minimised window is restored and the window
    // raised to the top, shown, not moved, not activated.
    static void BringWindowToTop(HWND window, BOOL flashOnly);
    // flashOnly: flashes only. Otherwise the window is brought to the
    // foreground (unless it or its parent already is), a minimised window
    // restored, and the window raised to the top and activated.
    static void PopupWindow(HWND window, BOOL flashOnly);
    // Waits for the object in 1-ms steps, dispatching the thread's messages
    // for up to 10 ms between steps. WAIT_FAILED for a null handle,
    // WAIT_TIMEOUT once more than timeoutMs passed (INFINITE never), every
    // other wait result as it comes. A WM_QUIT met on the way ends a pump step
    // and stays queued for the thread's own message loop.
    static DWORD WaitForSingleObject_DispatchMsg(HANDLE object, DWORD timeoutMs);
    // Sleeps 1 ms and dispatches messages as above until more than the time
    // passed; 0 sleeps and pumps once.
    static void Sleep_DispatchMsg(DWORD milliseconds);
    // The clipboard's formats in its order; empty when it cannot be opened.
    static void GetClipboardFormats(HWND owner, CUIntArray& formats);
    // The text as CF_UNICODETEXT (UTF-16LE) and then CF_TEXT (the thread's
    // ANSI code page); null is "". FALSE when the clipboard cannot be written.
    static BOOL TrySetTextInClipboard(HWND owner, const wchar_t* text);
    // The first text format in the clipboard's order: Unicode as it is, ANSI
    // read in the ANSI code page. FALSE, text empty, when there is none or it
    // cannot be read.
    static BOOL TryGetTextFromClipboard(HWND owner, CString& text);

    // The folder picker, opened at `folder` (or where the callback's
    // BFFM_SETSELECTION on BFFM_INITIALIZED puts it; the callback's data is
    // `data`, or the text of `folder` when that is 0). The pick replaces
    // `folder` (an empty pick leaves it). FALSE when cancelled.
    static BOOL BrowseForFolder(CString& folder, const wchar_t* title, DWORD flags, BFFCALLBACK callback = nullptr,
                                LPARAM data = 0, HWND owner = nullptr);
    // The same opened at initialFolder. There is no system image list here:
    // *folderImage (when given) receives -1 after a pick.
    static BOOL BrowseForFolder(CString& folder, CWnd* parent, const wchar_t* initialFolder, const wchar_t* title,
                                UINT flags = 0, int* folderImage = nullptr);
    // On BFFM_INITIALIZED selects the folder whose path text `data` points
    // at; 0 for every message.
    static int QorBrowseFolderProc(HWND browser, UINT message, LPARAM param, LPARAM data);
    // The file picker (open or save), opened in the folder `path` holds on
    // entry with fileName proposed; the filter in MFC's "|" form. A saved
    // name without an extension gets defaultExtension. The full path goes to
    // `path`; FALSE when cancelled.
    static BOOL BrowseForFile(CString& path, BOOL open, const wchar_t* title, DWORD flags, const wchar_t* filter,
                              const wchar_t* defaultExtension, const wchar_t* fileName, CWnd* parent = nullptr);
    // A desktop entry that starts the program target with the arguments
    // (split as SplitCommandline splits them), named by linkPath (".lnk"
    // becomes ".desktop"), with description as its comment. The folder must
    // exist; an existing file is replaced. FALSE for an empty target or link
    // path, a target with '=' (which the entry's command line cannot hold) or
    // a failed write (the last error tells).
    static BOOL CreateShortcut(const CString& target, const CString& arguments, const CString& linkPath,
                               const CString& description);
    // Asks for a file ("SystemInfo.txt" proposed) and writes the inventory of
    // this computer into it as UTF-8 text. FALSE when cancelled or failed;
    // failures are logged at the Error level when a logger is given.
    static BOOL DumpSystemInfoWithUI(boost::intrusive_ptr<CLOGGER> logger);

    // ==== recordings =====================================================
    // Playing time in milliseconds; QOR_NO_DURATION when there is none
    // (unknown extension, unreadable file, a rate that is not positive).
    static ULONGLONG GetAudioFileDuration(const CString& path, int voxSampleRate);
    static ULONGLONG GetWaveDuration(const CString& path);
    static ULONGLONG GetVoxDuration(const CString& path, int sampleRate);
    static BOOL SimpleVox2Wav(const wchar_t* voxPath, const wchar_t* wavPath, DWORD sampleRate, WORD bits,
                              CString& error);
    static BOOL Simple2RAW2StereoWav(const wchar_t* leftPath, const wchar_t* rightPath, const wchar_t* wavPath,
                                     DWORD sampleRate, WORD bits, WORD format, CString& error);
    static WAV_HEADER_RESULT EnsureWavHeader(const wchar_t* path, DWORD sampleRate, WORD bits, WORD channels,
                                             WORD format);
};

inline constexpr ULONGLONG QOR_NO_DURATION = ~0ULL;
