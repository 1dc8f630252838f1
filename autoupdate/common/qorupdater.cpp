#include "autoupdate/common/qorupdater.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "baselib/paths/networkshares.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/stringenc.h"
#include "baselib/security/useraccount.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorlogonusersection.h"
#include "netlink/socket/sockaddr.h"
#include "netlink/socket/sockbase.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/uiservice.h"
#include "platform/winerror.h"

namespace qorupdater {

const CString pszAgent = L"agentdesk.exe";
const CString pszClient = L"Client.exe";
const CString pszSupervisor = L"Supervisor.exe";
const CString pszSoftPhoneServer = L"phoneserver.exe";
const CString pszDllRegSvr = L"DllRegisterServer";
const CString pszDllUnregSvr = L"DllUnregisterServer";
const CString pszApplications = L"APPLICATIONS";
const CString pszSockAddr = L"SOCKADDR";
const CString pszUAC = L"UAC";
const CString pszAppLaunchModules = L"APPLAUNCHMODULES";
const CString pszAppFileModules = L"APPFILEMODULES";
const CString pszLaunchModule = L"LAUNCHMODULE";
const CString pszFileModule = L"FILEMODULE";
const CString pszStatus = L"Status";
const CString pszApplication = L"Application";
const CString pszUpdateAtempts = L"Update atempts";
const CString pszUpdated = L"Updated";
const CString pszNotUpdated = L"Nothing to update";
const CString pszFailed = L"Failed";
const CString pszInProgress = L"In progress";
const CString pszDomainTarget = L"Target Domain";
const CString pszUser = L"User";
const CString pszPassword = L"Password";
const CString pszIPAddress = L"IPAddress";
const CString pszPort = L"Port";
const CString pszCommand = L"Command";
const CString pszPath = L"Target path";
const CString pszFile = L"File";
const CString pszEvaluate = L"Evaluate";
const CString pszRegister = L"Register";
const CString pszAccount = L"Account";
const CString pszLaunchTime = L"Launch time";
const CString pszCMD = L"Command line";
const CString pszCondition = L"Condition";
const CString pszTempPath = L"%TEMP%";
const CString pszLocalPath = L"%LOCALPATH%";
const CString pszSystemDirectory = L"%SystemDirectory%";
const CString pszSystemRoot = L"%SystemRoot%";
const CString pszProgramFilesPath = L"%ProgramFiles%";
const CString pszCommonProgramFilesPath = L"%CommonProgramFiles%";
const CString pszWindowsDirectory = L"%WinDir%";
const CString pszUserProfile = L"%UserProfile%";
const CString pszAppData = L"%AppData%";
const CString pszCurrentUserSettingsRoot = L"%CurrentUserSettingsRoot%";
const CString pszLocalAppData = L"%LocalAppData%";
const CString pszCommonAppData = L"%CommonAppData%";
const CString pszAllUsersProfile = L"%ALLUSERSPROFILE%";
const CString pszCommonQorData = L"%CommonAppData%\\Brantis Data";
const CString pszFileCRC = L"CRC";
const CString pszLaunchBefore = L"Before update";
const CString pszLaunchAfter = L"After update";
const CString pszLaunchCondition1 = L"Always";
const CString pszLaunchCondition2 = L"If update needed";
const CString pszLaunchCondition3 = L"If updated";
const CString pszUserDomain = L"By User Domain";
const CString pszComputerDomain = L"By Computer Domain";
const CString pszDef = L"exe";
const CString pszDLL = L"Dll Files (*.dll)|*.dll";
const CString pszExe = L"Exe Files (*.exe)|*.exe";
const CString pszHWND = L"HWND:";
const CString pszAPP = L"APP:";
const CString pszIP = L"IP:";
const CString pszPORT = L"PORT:";
const CString pszLocalDomainExt = L"local";
const CString pszAccountSep1 = L"@";
const CString pszAccountSep2 = L".";
const CString pszSI_VAR_PID = L"%PID%";
const CString pszSI_VAR_UPD_PORT = L"%UPD_PORT%";
const CString pszSI_VAR_UPD_IP = L"%UPD_IP%";
const CString pszSI_VAR_USER_NAME = L"%USER_NAME%";
const CString pszSI_VAR_USER_DOMAIN = L"%USER_DOMAIN%";
const CString pszSI_VAR_COMPUTER_NAME = L"%COMPUTER_NAME%";
const CString pszSI_VAR_COMPUTER_DOMAIN = L"%COMPUTER_DOMAIN%";
const CString pszSI_VAR_WORKGROUP = L"%WORKGROUP%";
const CString UPDATERAPPNAME = L"UPDATERAPPNAME";
const CString UPDATERIP = L"UPDATERIP";
const CString UPDATERPORT = L"UPDATERPORT";
const CString UPDATERDEBUG = L"UPDATERDEBUG";
const CString UPDATERTESTGETEXITCODEPROCESS = L"UPDATERTESTGETEXITCODEPROCESS";
const CString UPDATERFIXBUGRUNPROCESS = L"UPDATERFIXBUGRUNPROCESS";
const CString pszManifestFile = L"QorUpdate.manifest";

const CString& GetPathVariable(int index)
{
    // Longer texts before their prefixes: the Brantis Data folder before
    // %CommonAppData% alone.
    static const CString* const table[kNbPathVariables] = {
        &pszCommonQorData,    &pszLocalPath,     &pszSystemDirectory, &pszSystemRoot,
        &pszProgramFilesPath, &pszCommonProgramFilesPath, &pszWindowsDirectory, &pszAppData,
        &pszLocalAppData,     &pszUserProfile,   &pszTempPath,        &pszCommonAppData,
        &pszAllUsersProfile,  &pszCurrentUserSettingsRoot,
    };
    static const CString empty;
    if (index < 0 || index >= kNbPathVariables)
        return empty;
    return *table[index];
}

}  // namespace qorupdater

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

int LastSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (IsSeparator(path[i]))
            return i;
    }
    return -1;
}

void ExpandPathVariables(CString& text)
{
    for (int i = 0; i < qorupdater::kNbPathVariables; ++i) {
        const CString& variable = qorupdater::GetPathVariable(i);
        if (text.Find(variable) >= 0)
            text.Replace(variable, CUtils::ShellExpandEnvironment(variable));
    }
}

CQorError ErrorWithText(HRESULT code, const CString& text)
{
    return CQorError(static_cast<EC_ERRORS>(code), std::make_shared<CQorErrorDescriptionString>(text));
}

std::mutex& RootsLock()
{
    static std::mutex lock;
    return lock;
}

CStringArray& ConfiguredRoots()
{
    static CStringArray roots;
    return roots;
}

std::wstring StripTrailingSeparators(std::wstring path)
{
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    return path;
}

std::optional<std::wstring> RealPath(const std::wstring& path)
{
    std::unique_ptr<char, void (*)(void*)> resolved(realpath(platform::NativePathBytes(path).c_str(), nullptr),
                                                    std::free);
    if (!resolved)
        return std::nullopt;
    return platform::Utf8ToWide(resolved.get());
}

// The part of native below root, when native is root or lies under it.
std::optional<std::wstring> RelativeUnder(const std::wstring& root, const std::wstring& native)
{
    if (root.empty())
        return std::nullopt;
    if (native == root)
        return std::wstring();
    const std::wstring prefix = root == L"/" ? root : root + L"/";
    if (native.compare(0, prefix.size(), prefix) == 0)
        return native.substr(prefix.size());
    return std::nullopt;
}

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

// ---- paths and files

CString FilePath(const CString& path)
{
    const int pos = LastSeparator(path);
    if (pos < 0)
        return CString();
    if (pos == 0)
        return path.Left(1);
    // "C:\x" keeps its root "C:\".
    if (pos == 2 && path[1] == L':')
        return path.Left(3);
    return path.Left(pos);
}

CString FileNameExtension(const CString& path) { return path.Mid(LastSeparator(path) + 1); }

CString FileName(const CString& path)
{
    CString name = FileNameExtension(path);
    const int dot = name.ReverseFind(L'.');
    if (dot > 0)
        name = name.Left(dot);
    return name;
}

CString FileExtension(const CString& path)
{
    const CString name = FileNameExtension(path);
    const int dot = name.ReverseFind(L'.');
    if (dot < 0)
        return CString();
    return name.Mid(dot + 1);
}

CString GetFilePath(const CString& folder, const CString& file)
{
    CString expandedFolder = folder;
    CString expandedFile = file;
    ExpandPathVariables(expandedFolder);
    ExpandPathVariables(expandedFile);
    if (expandedFolder.IsEmpty())
        return CString();
    if (expandedFolder[expandedFolder.GetLength() - 1] != L'\\' &&
        (expandedFile.IsEmpty() || expandedFile[0] != L'\\'))
        expandedFolder += L'\\';
    return expandedFolder + expandedFile;
}

CString ComputeShortName(const CString& base, const CString& full)
{
    if (base.IsEmpty() || full.Find(base) < 0)
        return CString();
    CString rest = full.Right(full.GetLength() - base.GetLength());
    rest.TrimLeft(L'/');
    rest.TrimLeft(L'\\');
    return rest;
}

void ParseCommandLine(CString& text)
{
    if (!text.IsEmpty())
        ExpandPathVariables(text);
}

CString GetFilter()
{
    CString filter = qorupdater::pszExe + L"|" + qorupdater::pszDLL + L"|";
    const CString allFiles = CUtils::LoadStringFromResource(61442, CString());
    if (!allFiles.IsEmpty())
        filter += allFiles + L"|*.*|";
    filter += L"|";
    return filter;
}

BOOL GetSelectedFiles(CStringArray& files)
{
    files.RemoveAll();
    // The UI service picks one file at a time.
    const std::optional<std::wstring> picked = platform::GetUiService().PickFile(
        platform::FileDialogKind::Open, std::wstring_view(), std::wstring_view(GetFilter().GetString()),
        std::wstring_view());
    if (!picked || picked->empty())
        return FALSE;
    files.Add(CString(picked->c_str()));
    return TRUE;
}

// ---- the folders an update may touch

void QorGetUpdatePathRoots(CStringArray& roots)
{
    roots.RemoveAll();
    {
        std::lock_guard<std::mutex> guard(RootsLock());
        const CStringArray& configured = ConfiguredRoots();
        if (configured.GetSize() > 0) {
            for (INT_PTR i = 0; i < configured.GetSize(); ++i)
                roots.Add(configured[i]);
            return;
        }
    }
    CCurrentAppVersion& version = CCurrentAppVersion::GetInstance();
    roots.Add(version.GetModuleDirectory());
    roots.Add(CUtils::GetTempFolder());
    roots.Add(version.GetCurrentUserSettingsPath());
}

void QorSetUpdatePathRoots(const CStringArray& roots)
{
    std::lock_guard<std::mutex> guard(RootsLock());
    CStringArray& configured = ConfiguredRoots();
    configured.RemoveAll();
    for (INT_PTR i = 0; i < roots.GetSize(); ++i) {
        if (!roots[i].IsEmpty())
            configured.Add(roots[i]);
    }
}

CString QorNativeUpdatePath(const CString& path)
{
    CString expanded = path;
    ParseCommandLine(expanded);
    const std::optional<std::wstring> native = platform::ToNativePath(std::wstring_view(expanded.GetString()));
    return native ? CString(native->c_str()) : CString();
}

CQorError QorResolveUpdatePath(const CString& path, CString& nativePath)
{
    nativePath.Empty();
    if (path.IsEmpty())
        return ErrorWithText(E_INVALIDARG, L"Empty path");
    const CString native = QorNativeUpdatePath(path);
    if (native.IsEmpty() || native[0] != L'/') {
        CString text;
        text.Format(L"Path '%s' is not a local absolute path", path.GetString());
        return ErrorWithText(E_INVALIDARG, text);
    }
    const std::wstring nativeText(native.GetString());

    CStringArray roots;
    QorGetUpdatePathRoots(roots);
    for (INT_PTR i = 0; i < roots.GetSize(); ++i) {
        const CString rootNative = QorNativeUpdatePath(roots[i]);
        if (rootNative.IsEmpty() || rootNative[0] != L'/')
            continue;
        const std::wstring root = StripTrailingSeparators(std::wstring(rootNative.GetString()));
        // The root as configured and as the file system names it (a root
        // under a symbolic link, such as a temporary folder).
        std::optional<std::wstring> relative = RelativeUnder(root, nativeText);
        if (!relative) {
            if (std::optional<std::wstring> real = RealPath(root))
                relative = RelativeUnder(StripTrailingSeparators(*real), nativeText);
        }
        if (!relative)
            continue;
        if (std::optional<std::wstring> resolved = platform::ResolveUnderRoot(root, *relative)) {
            nativePath = resolved->c_str();
            return CQorError();
        }
    }
    CString text;
    text.Format(L"Path '%s' is outside the folders an update may change", path.GetString());
    return ErrorWithText(E_ACCESSDENIED, text);
}

// ---- account texts

CStringA Encrypt(const CString& text)
{
    CStringEnc enc(text, CP_UTF8);
    CStringA out;
    if (!enc.DESEncrypt16To(QorGetLogonEncryptKey(), out, static_cast<UINT>(-1)))
        return CStringA();
    return out;
}

CString Decrypt(const CStringA& text)
{
    CStringEnc enc;
    if (enc.DESDecrypt16From(QorGetLogonEncryptKey(), text))
        return enc.GetText();
    return CString(text);
}

CString QorShortAccountText(const CString& account)
{
    const int first = account.Find(CUserAccount::m_pszSep);
    if (first < 0)
        return account;
    const int second = account.Find(CUserAccount::m_pszSep, first + 1);
    if (second < 0)
        return account;
    return account.Left(second);
}

// ---- network and system

BOOL ConnectW(const wchar_t* user, const wchar_t* domain, const wchar_t* password, wchar_t* remoteName,
              CLogWriter* log)
{
    CString account = CString(user);
    if (domain != nullptr && domain[0] != 0)
        account = CString(domain) + L"\\" + account;
    const DWORD result = qornet::AddConnection(CString(remoteName), account, CString(password));
    if (result == ERROR_SUCCESS)
        return TRUE;
    if (log != nullptr)
        log->LogDirect(L"Connect", L"ConnectW", 4, CQorError(result).GetDisplayName());
    return FALSE;
}

BOOL DisconnectW(wchar_t* remoteName, CLogWriter* log)
{
    const DWORD result = qornet::CancelConnection(CString(remoteName));
    if (result == ERROR_SUCCESS)
        return TRUE;
    if (log != nullptr)
        log->LogDirect(L"Disconnect", L"DisconnectW", 4, CQorError(result).GetDisplayName());
    return FALSE;
}

CString GetDefaultIPAddress(const boost::intrusive_ptr<CSockBase>& socket)
{
    if (socket) {
        CSockAddr local;
        if (socket->GetLocalAddress(local))
            return local.GetIP();
    }
    return L"0.0.0.0";
}

BOOL GetWorkgroup(CString& workgroup)
{
    workgroup.Empty();
    // The Samba configuration names the workgroup or NT domain the machine
    // belongs to; QOR_SMB_CONF points elsewhere (tests, other layouts).
    std::string path = "/etc/samba/smb.conf";
    if (const char* over = std::getenv("QOR_SMB_CONF"); over != nullptr && over[0] == '/')
        path = over;
    std::ifstream in(path);
    if (!in)
        return FALSE;
    std::string line;
    bool inGlobal = false;
    auto trim = [](std::string s) {
        const auto first = s.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            return std::string();
        const auto last = s.find_last_not_of(" \t\r");
        return s.substr(first, last - first + 1);
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            std::string section = line.substr(1, line.find(']') == std::string::npos ? 0 : line.find(']') - 1);
            for (char& c : section)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            inGlobal = trim(section) == "global";
            continue;
        }
        if (!inGlobal)
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, eq));
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == "workgroup") {
            const std::string value = trim(line.substr(eq + 1));
            if (value.empty())
                return FALSE;
            workgroup = CString(platform::Utf8ToWide(value).c_str());
            return TRUE;
        }
    }
    return FALSE;
}

void ComputeDomain(CString& domain)
{
    const int dot = domain.ReverseFind(L'.');
    if (dot < 0)
        return;
    if (domain.Mid(dot + 1).CompareNoCase(qorupdater::pszLocalDomainExt) == 0)
        domain = domain.Left(dot);
}

BOOL GetPID(const CString& exeName, DWORD& pid, CLogWriter* log)
{
    CUIntArray ids;
    if (!CUtils::ListAllProcesses(exeName, ids)) {
        if (log != nullptr) {
            CString text;
            text.Format(L"CreateToolhelp32Snapshot failed: %s",
                        CQorError(static_cast<DWORD>(::GetLastError())).GetDisplayName().GetString());
            log->LogDirect(L"GetPID", 4, text);
        }
        return FALSE;
    }
    if (ids.GetSize() == 0)
        return FALSE;
    pid = ids[0];
    if (log != nullptr) {
        CString text;
        text.Format(L"Find process: %s with id: %d", exeName.GetString(), static_cast<int>(pid));
        log->LogDirect(L"GetPID", 1, text);
    }
    return TRUE;
}

// ---- registration and launch results

int Register(const CString& files, CString& message, int /*doRegister*/)
{
    message.Empty();
    if (files.IsEmpty()) {
        message = L"No DLL name specified.";
        return 1;
    }
    CStringArray list;
    CUtils::SplitString(files, CString(CUserAccount::m_pszSep), list, FALSE);
    const CString first = list.GetSize() > 0 ? list[0] : files;
    message.Format(L"LoadLibrary(%s) failed. %s", first.GetString(),
                   L"Self-registration of modules is not available on this platform");
    return 3;
}

namespace {

// 3011 as it stands, or as the Win32-style code an exit code becomes.
bool IsRestartRequired(const CQorError& error)
{
    return error.GetCode() == static_cast<LONG>(QOR_UPDATE_SUCCESS_RESTART_REQUIRED) ||
           error.GetSCode() == QOR_UPDATE_SUCCESS_RESTART_REQUIRED;
}

}  // namespace

bool ProcessLaunchModuleRequestIsFailed(const CQorError& error)
{
    if (IsRestartRequired(error))
        return false;
    return error.IsFailed();
}

bool ProcessLaunchModuleRequestIsSuccess(const CQorError& error)
{
    if (IsRestartRequired(error))
        return true;
    return error.IsSuccess();
}

int CheckUpdates(const CString&, const CString&, const CString&) { return 0; }

// ---- helper program command lines

bool QorIsValidUpdateAppName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > 260 || name[0] == L'-' || name[0] == L'/')
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        // One argument, read back whole: no blanks or quotes, no folders.
        if (IsControl(c) || IsSeparator(c) || c == L' ' || c == L'"' || c == L'\'')
            return false;
    }
    return name != L"." && name != L"..";
}

bool QorIsValidUpdateHost(const CString& host)
{
    if (host.IsEmpty() || host.GetLength() > 253 || host[0] == L'-' || host[0] == L'.')
        return false;
    for (int i = 0; i < host.GetLength(); ++i) {
        const wchar_t c = host[i];
        const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                        c == L'-' || c == L'.';
        if (!ok)
            return false;
    }
    return true;
}

bool QorIsValidUpdatePort(const CString& port)
{
    if (port.IsEmpty() || port.GetLength() > 5)
        return false;
    long value = 0;
    for (int i = 0; i < port.GetLength(); ++i) {
        if (port[i] < L'0' || port[i] > L'9')
            return false;
        value = value * 10 + (port[i] - L'0');
    }
    return value >= 1 && value <= 65535;
}
