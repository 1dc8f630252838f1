#pragma once
// The updater's shared vocabulary and small services: the qorupdater text
// constants (element and section names, path and session variables,
// command-line keys), path helpers and the expansion of the updater's path
// variables, the guard that keeps every path a peer names inside the folders
// an update may touch, the encryption of account texts, process and network
// queries, and the results of module self-registration and program launches.
//
// Path variables ("%ProgramFiles%", "%TEMP%", ...) expand to the platform's
// folders (platform/env.h). The updater's own texts keep the Windows
// separator; a path is converted to a native one only where it meets the file
// system (QorResolveUpdatePath, QorNativeUpdatePath).
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CLogWriter;
class CSockBase;

namespace qorupdater {

// program files of the suite
extern const CString pszAgent;
extern const CString pszClient;
extern const CString pszSupervisor;
extern const CString pszSoftPhoneServer;
// COM registration entries
extern const CString pszDllRegSvr;
extern const CString pszDllUnregSvr;
// configuration sections
extern const CString pszApplications;
extern const CString pszSockAddr;
extern const CString pszUAC;
extern const CString pszAppLaunchModules;
extern const CString pszAppFileModules;
extern const CString pszLaunchModule;
extern const CString pszFileModule;
// display texts
extern const CString pszStatus;
extern const CString pszApplication;
extern const CString pszUpdateAtempts;
extern const CString pszUpdated;
extern const CString pszNotUpdated;
extern const CString pszFailed;
extern const CString pszInProgress;
extern const CString pszDomainTarget;
extern const CString pszUser;
extern const CString pszPassword;
extern const CString pszIPAddress;
extern const CString pszPort;
extern const CString pszCommand;
// module element names
extern const CString pszPath;
extern const CString pszFile;
extern const CString pszEvaluate;
extern const CString pszRegister;
extern const CString pszAccount;
extern const CString pszLaunchTime;
extern const CString pszCMD;
extern const CString pszCondition;
// path variables
extern const CString pszTempPath;
extern const CString pszLocalPath;
extern const CString pszSystemDirectory;
extern const CString pszSystemRoot;
extern const CString pszProgramFilesPath;
extern const CString pszCommonProgramFilesPath;
extern const CString pszWindowsDirectory;
extern const CString pszUserProfile;
extern const CString pszAppData;
extern const CString pszCurrentUserSettingsRoot;
extern const CString pszLocalAppData;
extern const CString pszCommonAppData;
extern const CString pszAllUsersProfile;
extern const CString pszCommonQorData;
// module values
extern const CString pszFileCRC;
extern const CString pszLaunchBefore;
extern const CString pszLaunchAfter;
extern const CString pszLaunchCondition1;
extern const CString pszLaunchCondition2;
extern const CString pszLaunchCondition3;
extern const CString pszUserDomain;
extern const CString pszComputerDomain;
// file selection
extern const CString pszDef;
extern const CString pszDLL;
extern const CString pszExe;
// client start-up arguments
extern const CString pszHWND;
extern const CString pszAPP;
extern const CString pszIP;
extern const CString pszPORT;
// domain and account texts
extern const CString pszLocalDomainExt;
extern const CString pszAccountSep1;
extern const CString pszAccountSep2;
// session-information variables
extern const CString pszSI_VAR_PID;
extern const CString pszSI_VAR_UPD_PORT;
extern const CString pszSI_VAR_UPD_IP;
extern const CString pszSI_VAR_USER_NAME;
extern const CString pszSI_VAR_USER_DOMAIN;
extern const CString pszSI_VAR_COMPUTER_NAME;
extern const CString pszSI_VAR_COMPUTER_DOMAIN;
extern const CString pszSI_VAR_WORKGROUP;
// updater command-line keys
extern const CString UPDATERAPPNAME;
extern const CString UPDATERIP;
extern const CString UPDATERPORT;
extern const CString UPDATERDEBUG;
extern const CString UPDATERTESTGETEXITCODEPROCESS;
extern const CString UPDATERFIXBUGRUNPROCESS;

// The signed manifest of an update travels as one more file module of the
// update under this file name (CUpdateManifest).
extern const CString pszManifestFile;

// The path-variable table in expansion order (longer texts before their
// prefixes); kNbPathVariables entries.
inline constexpr int kNbPathVariables = 14;
const CString& GetPathVariable(int index);

}  // namespace qorupdater

// Code a launch reports when it succeeded and wants a restart (Windows'
// ERROR_SUCCESS_RESTART_REQUIRED).
inline constexpr DWORD QOR_UPDATE_SUCCESS_RESTART_REQUIRED = 3011;
// The default port of the update server.
inline constexpr WORD QOR_UPDATE_DEFAULT_PORT = 11212;

// ---- paths and files

// The folder part ("a\b\c.exe" -> "a\b"); either separator.
CString FilePath(const CString& path);
// The name without folder and extension.
CString FileName(const CString& path);
// The name with its extension.
CString FileNameExtension(const CString& path);
// The extension without its dot; empty when there is none.
CString FileExtension(const CString& path);
// Both texts with the path variables expanded, joined by a backslash unless
// one of them has it already; empty when the expanded folder is empty.
CString GetFilePath(const CString& folder, const CString& file);
// full without its leading base (cut by length), leading '/' then '\'
// removed; empty when base is empty or does not occur in full.
CString ComputeShortName(const CString& base, const CString& full);
// Expands the path variables in place.
void ParseCommandLine(CString& text);
// The file-dialog filter for module files.
CString GetFilter();
// Lets the user pick module files through the UI service; FALSE when nothing
// was chosen (always so without an interactive UI service).
BOOL GetSelectedFiles(CStringArray& files);

// ---- the folders an update may touch
//
// A path that a peer names (a target folder, a file to check, delete, run or
// register) is used only after QorResolveUpdatePath accepted it: variables
// expanded, Windows form converted, "." and ".." resolved, symbolic links
// followed, and the result inside one of the update roots. By default the
// roots are the program's install folder (the module directory), the
// updater's temporary folder (CUtils::GetTempFolder) and the user's settings
// folder.

// The roots in use (the defaults unless QorSetUpdatePathRoots set others).
void QorGetUpdatePathRoots(CStringArray& roots);
// Replaces the roots (native or Windows-form folders); an empty array
// restores the defaults. Meant for start-up and tests.
void QorSetUpdatePathRoots(const CStringArray& roots);
// The native path for a peer's path, or a failure (E_ACCESSDENIED with the
// text "Path '%s' is outside the folders an update may change" when it
// leaves the roots; E_INVALIDARG for an empty path or one that cannot be a
// local path). nativePath is emptied on failure.
CQorError QorResolveUpdatePath(const CString& path, CString& nativePath);
// The native form of a path from the updater's own configuration (variables
// expanded, separators converted); no root check. Empty when the text cannot
// be a local path.
CString QorNativeUpdatePath(const CString& path);

// ---- account texts
//
// Domain, user and password joined by U+00F7 (CUserAccount); only the short
// form (domain and user) may be written to a log. Stored account texts are
// encrypted under the login key of the value library (LOGON_ENCRYPT_KEY, a
// setting shared with the login sections).

// The encrypted text form; empty when the encryption fails.
CStringA Encrypt(const CString& text);
// The clear text; a text that is no encrypted form comes back unchanged.
CString Decrypt(const CStringA& text);
// The short form (domain and user) of an account text: the text before its
// second separator, or the whole text when it has fewer than two.
CString QorShortAccountText(const CString& account);

// ---- network and system

// Connects the session to a network share ("\\server\share").
BOOL ConnectW(const wchar_t* user, const wchar_t* domain, const wchar_t* password, wchar_t* remoteName,
              CLogWriter* log);
BOOL DisconnectW(wchar_t* remoteName, CLogWriter* log);
// The socket's local address, "0.0.0.0" when there is none.
CString GetDefaultIPAddress(const boost::intrusive_ptr<CSockBase>& socket);
// The workgroup or NT domain this machine belongs to (from the Samba
// configuration); FALSE when none is configured.
BOOL GetWorkgroup(CString& workgroup);
// Drops a last label "local" (any case) with its dot.
void ComputeDomain(CString& domain);
// The id of the first process whose executable name equals exeName ignoring
// case.
BOOL GetPID(const CString& exeName, DWORD& pid, CLogWriter* log);

// ---- registration and launch results

// Self-registration of COM servers does not exist on this platform: 1 for
// an empty list, otherwise 3 with the first file named in the message.
int Register(const CString& files, CString& message, int doRegister);
bool ProcessLaunchModuleRequestIsFailed(const CQorError& error);
bool ProcessLaunchModuleRequestIsSuccess(const CQorError& error);
// Exported for old callers; does nothing.
int CheckUpdates(const CString& a, const CString& b, const CString& c);

// ---- helper program command lines
//
// A value a peer sends that ends up in a helper program's command line is
// passed as one separate argument, never through a shell; these checks keep
// such values to what the argument can mean.

// An application name (also the helper's "name:address:port"): not empty,
// at most 260 characters, no control characters, blanks, quotes or path
// separators, not starting with '-' or '/'.
bool QorIsValidUpdateAppName(const CString& name);
// An IPv4 address in dotted form or a host name (letters, digits, '-', '.').
bool QorIsValidUpdateHost(const CString& host);
// A port 1..65535 written in decimal.
bool QorIsValidUpdatePort(const CString& port);
