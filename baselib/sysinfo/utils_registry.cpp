// CUtils: the settings registry path, URL-scheme registration as a desktop
// entry, links read from the command line, and the expansion of the suite's
// %NAME% variables.
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/desktopentry.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "platform/env.h"
#include "platform/knownfolders.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

const wchar_t* const REG_KEY_BRANTISDATA_NEW = L"Brantis Data";
const wchar_t* const REG_PATH_BRANTISDATA_NEW = L"Software\\Brantis Data";

namespace {

constexpr int kMaxLinkLength = 2048;
constexpr std::size_t kMaxMimeAppsBytes = 1024 * 1024;

// RFC 3986: a letter, then letters, digits, '+', '-' and '.'.
bool IsUrlScheme(const CString& scheme)
{
    if (scheme.IsEmpty() || scheme.GetLength() > 64)
        return false;
    for (int i = 0; i < scheme.GetLength(); ++i) {
        const wchar_t c = scheme[i];
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        const bool other = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

bool HasControlCharacters(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto c = static_cast<std::uint32_t>(text[i]);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            return true;
    }
    return false;
}

std::wstring XdgFolder(const wchar_t* variable, const wchar_t* fallbackUnderHome)
{
    std::optional<std::wstring> value = platform::GetProcessEnvironment(variable);
    if (value && !value->empty() && (*value)[0] == L'/')
        return *value;
    return platform::KnownFolder(platform::KnownFolderId::UserProfile) + L"/" + fallbackUnderHome;
}

std::wstring DesktopFileName(const CString& scheme)
{
    return L"qor-url-" + qor::towlower_copy(scheme.GetStdString()) + L".desktop";
}

std::wstring DesktopFilePath(const CString& scheme)
{
    return XdgFolder(L"XDG_DATA_HOME", L".local/share") + L"/applications/" + DesktopFileName(scheme);
}

std::wstring MimeAppsPath()
{
    return XdgFolder(L"XDG_CONFIG_HOME", L".config") + L"/mimeapps.list";
}

// Sets (or with an empty value removes) one key of [Default Applications]
// in mimeapps.list, keeping every other line as it is.
bool UpdateMimeApps(const std::string& key, const std::string& value)
{
    const std::wstring path = MimeAppsPath();
    const std::wstring folder = path.substr(0, path.rfind(L'/'));
    if (!platform::CreateFolderTree(folder, 0700))
        return false;
    platform::FileUpdateLock lock(path);
    std::string content;
    if (std::optional<std::string> bytes = platform::ReadWholeFile(path, kMaxMimeAppsBytes))
        content = *bytes;
    else if (::GetLastError() != ERROR_FILE_NOT_FOUND && ::GetLastError() != ERROR_PATH_NOT_FOUND)
        return false;

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }

    const std::string section = "[Default Applications]";
    std::size_t sectionLine = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == section)
            sectionLine = i;
    if (sectionLine == lines.size()) {
        if (value.empty())
            return true;
        lines.push_back(section);
    }
    std::size_t insertAt = sectionLine + 1;
    bool done = false;
    for (std::size_t i = sectionLine + 1; i < lines.size() && !(lines[i].size() > 0 && lines[i][0] == '['); ++i) {
        if (!lines[i].empty())
            insertAt = i + 1;
        const std::size_t eq = lines[i].find('=');
        if (eq == std::string::npos || lines[i].substr(0, eq) != key)
            continue;
        if (value.empty()) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            lines[i] = key + "=" + value;
        }
        done = true;
        break;
    }
    if (!done && !value.empty())
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);

    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return platform::WriteFileAtomically(path, out, 0600);
}

// The suite's own variable names, resolved case-blind; nullopt for others.
std::optional<CString> SuiteVariable(const CString& name)
{
    auto is = [&name](const wchar_t* known) { return name.CompareNoCase(known) == 0; };
    if (is(L"CommonAppData")) {
        std::optional<std::wstring> value = platform::GetEnvironment(L"ProgramData");
        return CString(value ? *value : std::wstring());
    }
    if (is(L"SystemDirectory")) {
        std::optional<std::wstring> value = platform::GetEnvironment(L"SystemDirectory");
        return CString(value ? *value : std::wstring());
    }
    if (is(L"CompanyName"))
        return CString(REG_KEY_BRANTISDATA_NEW);

    const bool needsIdentity = is(L"LOCALPATH") || is(L"AppName") || is(L"CurrentUserSettings") ||
                               is(L"CurrentUserSettingsRoot") || is(L"QorAppData") || is(L"QorLogs") ||
                               is(L"QorCrashDumps");
    if (!needsIdentity)
        return std::nullopt;
    const CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
    if (is(L"LOCALPATH"))
        return app.GetModuleDirectory();
    if (is(L"AppName"))
        return app.GetModuleName();
    if (is(L"CurrentUserSettings"))
        return app.GetCurrentUserSettingsPath();
    if (is(L"CurrentUserSettingsRoot"))
        return app.GetCurrentUserSettingsRoot();
    const CString appData = CUtils::PathCombineW(app.GetCurrentUserSettingsRoot(), REG_KEY_BRANTISDATA_NEW);
    if (is(L"QorAppData"))
        return appData;
    const CString programData = CUtils::PathCombineW(appData, app.GetModuleName());
    if (is(L"QorLogs"))
        return CUtils::PathCombineW(programData, L"Logs");
    return CUtils::PathCombineW(programData, L"CrashDumps");
}

CString ResolveVariable(const CString& name)
{
    if (std::optional<CString> value = SuiteVariable(name))
        return *value;
    if (name.IsEmpty())
        return CString();
    std::optional<std::wstring> value = platform::GetEnvironment(name.GetStdString());
    return value ? CString(*value) : CString();
}

}  // namespace

CString CUtils::GetRegPathForSaveSettings(const wchar_t* name)
{
    CString path;
    path.Format(L"%s\\%s\\%s", REG_PATH_BRANTISDATA_NEW, CCurrentAppVersion::GetInstance().GetModuleName().GetString(),
                name ? name : L"");
    return path;
}

CQorError CUtils::RegisterURLProtocol(const CString& scheme, const CString& description, const CString& programPath)
{
    if (!IsUrlScheme(scheme) || programPath.IsEmpty() || programPath[0] != L'/' || HasControlCharacters(programPath))
        return CQorError(E_INVALIDARG);

    const std::wstring file = DesktopFilePath(scheme);
    const std::wstring folder = file.substr(0, file.rfind(L'/'));
    if (!platform::CreateFolderTree(folder, 0700))
        return CQorError(::GetLastError());

    const std::string lowerScheme = platform::WideToUtf8(qor::towlower_copy(scheme.GetStdString()));
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" + qor::DesktopEntryValue(L"URL: " + description) + "\n"
                        "Exec=" + qor::DesktopExecArgument(programPath) + " %u\n"
                        "NoDisplay=true\n"
                        "Terminal=false\n"
                        "MimeType=x-scheme-handler/" + lowerScheme + ";\n";
    if (!platform::WriteFileAtomically(file, entry, 0600))
        return CQorError(::GetLastError());
    if (!UpdateMimeApps("x-scheme-handler/" + lowerScheme, platform::WideToUtf8(DesktopFileName(scheme))))
        return CQorError(::GetLastError());
    return CQorErrorOKClass();
}

void CUtils::UnregisterURLProtocol(const CString& scheme)
{
    if (!IsUrlScheme(scheme))
        return;
    const std::string lowerScheme = platform::WideToUtf8(qor::towlower_copy(scheme.GetStdString()));
    ::unlink(platform::NativePathBytes(DesktopFilePath(scheme)).c_str());
    UpdateMimeApps("x-scheme-handler/" + lowerScheme, std::string());
}

CString CUtils::GetURICommandFromCommandLine(const CString& scheme)
{
    return GetURICommandFromCommandLine(scheme, CCurrentAppVersion::GetInstance().GetCurrentAppCommandLine());
}

CString CUtils::GetURICommandFromCommandLine(const CString& scheme, const CString& commandLine)
{
    if (scheme.IsEmpty())
        return CString();
    CString lowerLine(commandLine);
    lowerLine.MakeLower();
    CString wanted(scheme + L":");
    wanted.MakeLower();
    const int found = lowerLine.Find(wanted.GetString());
    if (found <= 0 || commandLine[found - 1] != L'"')
        return CString();
    // The link is its argument: up to the quote that closes it.
    const int close = commandLine.Find(L'"', found);
    const CString link = close < 0 ? commandLine.Mid(found) : commandLine.Mid(found, close - found);
    if (link.GetLength() > kMaxLinkLength || HasControlCharacters(link))
        return CString();
    return link;
}

CQorError CUtils::RegisterBrowserEmulation(DWORD, const CString&, BOOL)
{
    return CQorErrorOKClass();
}

void CUtils::UnregisterBrowserEmulation(const CString&, BOOL) {}

CString CUtils::ShellExpandEnvironment(const CString& text)
{
    CStringArray pieces;
    const int count = SplitString(text, CString(L"%"), pieces, FALSE);
    if (count < 3)
        return text;
    // Even pieces are text, odd pieces names between two '%'; a last odd
    // piece has no closing '%' and stays text.
    CString result;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            result += pieces[i];
        } else if (i + 1 < count) {
            result += ResolveVariable(pieces[i]);
        } else {
            result += L'%';
            result += pieces[i];
        }
    }
    return result;
}
