#include "platform/env.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <mutex>

#include "platform/knownfolders.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"

extern char** environ;

namespace platform {
namespace {

// setenv/unsetenv and walks over environ go through this lock; getenv from
// code outside the platform layer is not covered (glibc never frees values).
std::mutex g_envMutex;

locale_t Utf8Locale()
{
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

wchar_t Upcase(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    locale_t loc = Utf8Locale();
    return loc ? static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

struct FolderVariable {
    const wchar_t* name;
    KnownFolderId folder;
};

constexpr FolderVariable kFolderVariables[] = {
    {L"APPDATA", KnownFolderId::AppData},
    {L"LOCALAPPDATA", KnownFolderId::LocalAppData},
    {L"ProgramData", KnownFolderId::ProgramData},
    {L"CommonAppData", KnownFolderId::ProgramData},
    {L"ALLUSERSPROFILE", KnownFolderId::ProgramData},
    {L"TEMP", KnownFolderId::Temp},
    {L"TMP", KnownFolderId::Temp},
    {L"USERPROFILE", KnownFolderId::UserProfile},
    {L"windir", KnownFolderId::Windows},
    {L"SystemRoot", KnownFolderId::Windows},
    {L"SystemDirectory", KnownFolderId::System},
    {L"ProgramFiles", KnownFolderId::ProgramFiles},
    {L"CommonProgramFiles", KnownFolderId::CommonProgramFiles},
};

// The process environment entry matching `name`, exact spelling first, then
// without regard to case. Returns the entry's own name and value. Caller holds
// g_envMutex.
bool FindProcessVariable(std::wstring_view name, bool anyCase, std::string* realName, std::string* value)
{
    std::string narrow = WideToUtf8(name);
    if (const char* v = std::getenv(narrow.c_str())) {
        if (realName) *realName = narrow;
        if (value) *value = v;
        return true;
    }
    if (!anyCase || !environ)
        return false;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq || eq == *e)
            continue;
        std::string entryName(*e, eq - *e);
        if (NamesEqualNoCase(Utf8ToWide(entryName), name)) {
            if (realName) *realName = entryName;
            if (value) *value = eq + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

int CompareNamesNoCase(std::wstring_view a, std::wstring_view b)
{
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        wchar_t x = Upcase(a[i]);
        wchar_t y = Upcase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool NamesEqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && CompareNamesNoCase(a, b) == 0;
}

std::optional<std::wstring> GetProcessEnvironment(std::wstring_view name)
{
    std::lock_guard lock(g_envMutex);
    std::string value;
    if (!FindProcessVariable(name, false, nullptr, &value))
        return std::nullopt;
    return Utf8ToWide(value);
}

std::optional<std::wstring> GetEnvironment(std::wstring_view name)
{
    if (name.empty())
        return std::nullopt;
    for (const auto& fv : kFolderVariables)
        if (NamesEqualNoCase(name, fv.name))
            return KnownFolder(fv.folder);
    std::lock_guard lock(g_envMutex);
    std::string value;
    if (!FindProcessVariable(name, true, nullptr, &value))
        return std::nullopt;
    return Utf8ToWide(value);
}

std::wstring ExpandEnvironment(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t pct = text.find(L'%', i);
        if (pct == std::wstring_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, pct - i));
        std::size_t close = text.find(L'%', pct + 1);
        if (close == std::wstring_view::npos) {
            // An unfinished reference is copied as it is.
            out.append(text.substr(pct));
            break;
        }
        std::wstring_view name = text.substr(pct + 1, close - pct - 1);
        std::optional<std::wstring> value = name.empty() ? std::nullopt : GetEnvironment(name);
        if (value)
            out += *value;
        else
            out.append(text.substr(pct, close - pct + 1));
        i = close + 1;
    }
    return out;
}

}  // namespace platform

DWORD ExpandEnvironmentStrings(LPCWSTR src, LPWSTR dst, DWORD size)
{
    if (!src) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring out = platform::ExpandEnvironment(src);
    if (out.size() + 1 > 0xFFFFFFFFu) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto needed = static_cast<DWORD>(out.size() + 1);
    if (dst && size > 0) {
        std::size_t n = needed <= size ? out.size() : size - 1;
        std::wmemcpy(dst, out.data(), n);
        dst[n] = L'\0';
    }
    return needed;
}

DWORD GetEnvironmentVariable(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    if (!name) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::wstring> value = platform::GetEnvironment(name);
    if (!value) {
        ::SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    ::SetLastError(ERROR_SUCCESS);
    if (!buffer || value->size() + 1 > size)
        return static_cast<DWORD>(value->size() + 1);
    std::wmemcpy(buffer, value->data(), value->size());
    buffer[value->size()] = L'\0';
    return static_cast<DWORD>(value->size());
}

BOOL SetEnvironmentVariable(LPCWSTR name, LPCWSTR value)
{
    if (!name || !*name || std::wcschr(name, L'=')) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(platform::g_envMutex);
    std::string realName;
    if (!platform::FindProcessVariable(name, true, &realName, nullptr))
        realName = platform::WideToUtf8(name);
    int rc = value ? setenv(realName.c_str(), platform::WideToUtf8(value).c_str(), 1) : unsetenv(realName.c_str());
    if (rc != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}
