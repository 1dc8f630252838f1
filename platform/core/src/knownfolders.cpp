#include "platform/knownfolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>
#include <optional>
#include <vector>

#include "platform/env.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace platform {
namespace {

std::wstring StripTrailingSlashes(std::wstring path)
{
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    return path;
}

// An environment value that names a folder: only absolute paths count, as
// the XDG rules say for their variables.
std::optional<std::wstring> AbsoluteFromEnv(const wchar_t* name)
{
    std::optional<std::wstring> v = GetProcessEnvironment(name);
    if (!v || v->empty() || (*v)[0] != L'/')
        return std::nullopt;
    return StripTrailingSlashes(*v);
}

std::wstring Home()
{
    if (auto home = AbsoluteFromEnv(L"HOME"))
        return *home;
    long bufSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(bufSize > 0 ? static_cast<std::size_t>(bufSize) : 16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return StripTrailingSlashes(Utf8ToWide(result->pw_dir));
    return L"/";
}

std::wstring Join(const std::wstring& base, const wchar_t* rest)
{
    if (base == L"/")
        return base + rest;
    return base + L'/' + rest;
}

std::wstring XdgConfigHome()
{
    if (auto v = AbsoluteFromEnv(L"XDG_CONFIG_HOME"))
        return *v;
    return Join(Home(), L".config");
}

std::wstring XdgDataHome()
{
    if (auto v = AbsoluteFromEnv(L"XDG_DATA_HOME"))
        return *v;
    return Join(Home(), L".local/share");
}

std::wstring DefaultFolder(KnownFolderId id)
{
    switch (id) {
    case KnownFolderId::AppData: return XdgConfigHome();
    case KnownFolderId::LocalAppData: return Join(XdgDataHome(), L"qor/LocalAppData");
    case KnownFolderId::ProgramData: return Join(XdgDataHome(), L"qor/ProgramData");
    case KnownFolderId::Temp:
        if (auto v = AbsoluteFromEnv(L"TMPDIR"))
            return *v;
        return L"/tmp";
    case KnownFolderId::UserProfile: return Home();
    case KnownFolderId::Documents:
        if (auto v = AbsoluteFromEnv(L"XDG_DOCUMENTS_DIR"))
            return *v;
        return Join(Home(), L"Documents");
    case KnownFolderId::Windows: return Join(XdgDataHome(), L"qor/Windows");
    case KnownFolderId::System: return Join(KnownFolder(KnownFolderId::Windows), L"System32");
    case KnownFolderId::ProgramFiles: return Join(XdgDataHome(), L"qor/ProgramFiles");
    case KnownFolderId::CommonProgramFiles: return Join(KnownFolder(KnownFolderId::ProgramFiles), L"Common Files");
    }
    return L"/tmp";
}

std::optional<KnownFolderId> FromCsidl(int csidl)
{
    switch (csidl) {
    case CSIDL_PERSONAL: return KnownFolderId::Documents;
    case CSIDL_APPDATA: return KnownFolderId::AppData;
    case CSIDL_LOCAL_APPDATA: return KnownFolderId::LocalAppData;
    case CSIDL_COMMON_APPDATA: return KnownFolderId::ProgramData;
    case CSIDL_WINDOWS: return KnownFolderId::Windows;
    case CSIDL_SYSTEM: return KnownFolderId::System;
    case CSIDL_PROGRAM_FILES: return KnownFolderId::ProgramFiles;
    case CSIDL_PROFILE: return KnownFolderId::UserProfile;
    case CSIDL_PROGRAM_FILES_COMMON: return KnownFolderId::CommonProgramFiles;
    default: return std::nullopt;
    }
}

}  // namespace

const wchar_t* KnownFolderOverrideVariable(KnownFolderId id)
{
    switch (id) {
    case KnownFolderId::AppData: return L"QOR_APPDATA_DIR";
    case KnownFolderId::LocalAppData: return L"QOR_LOCALAPPDATA_DIR";
    case KnownFolderId::ProgramData: return L"QOR_PROGRAMDATA_DIR";
    case KnownFolderId::Temp: return L"QOR_TEMP_DIR";
    case KnownFolderId::UserProfile: return L"QOR_USERPROFILE_DIR";
    case KnownFolderId::Documents: return L"QOR_DOCUMENTS_DIR";
    case KnownFolderId::Windows: return L"QOR_WINDOWS_DIR";
    case KnownFolderId::System: return L"QOR_SYSTEM_DIR";
    case KnownFolderId::ProgramFiles: return L"QOR_PROGRAMFILES_DIR";
    case KnownFolderId::CommonProgramFiles: return L"QOR_COMMONPROGRAMFILES_DIR";
    }
    return L"";
}

std::wstring KnownFolder(KnownFolderId id)
{
    if (auto v = AbsoluteFromEnv(KnownFolderOverrideVariable(id)))
        return *v;
    return DefaultFolder(id);
}

}  // namespace platform

HRESULT SHGetFolderPath(HWND, int csidl, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    std::optional<platform::KnownFolderId> id = platform::FromCsidl(csidl & ~CSIDL_FLAG_MASK);
    if (!id) {
        path[0] = L'\0';
        return E_INVALIDARG;
    }
    std::wstring folder = platform::KnownFolder(*id);
    if (folder.size() >= static_cast<std::size_t>(MAX_PATH)) {
        path[0] = L'\0';
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    if (csidl & CSIDL_FLAG_CREATE) {
        if (!platform::CreateFolderTree(folder, 0700)) {
            path[0] = L'\0';
            return HRESULT_FROM_WIN32(::GetLastError());
        }
    }
    std::wmemcpy(path, folder.c_str(), folder.size() + 1);
    struct stat st {};
    if (stat(platform::NativePathBytes(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return S_FALSE;
    return S_OK;
}

DWORD GetTempPath(DWORD size, LPWSTR buffer)
{
    std::wstring folder = platform::KnownFolder(platform::KnownFolderId::Temp);
    if (folder.back() != L'/')
        folder += L'/';
    if (!buffer || folder.size() + 1 > size)
        return static_cast<DWORD>(folder.size() + 1);
    std::wmemcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}
