// Per-thread locale and generator, string bridges and case changes.
#include "baselib/sysinfo/stringhelpers.h"

#include <cctype>
#include <cwctype>
#include <stdexcept>

#include "platform/textconv.h"

namespace qor {

const std::locale& Get_NativeEnvironmentLocale()
{
    thread_local const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            // LANG or LC_* name a locale that is not installed.
            return std::locale::classic();
        }
    }();
    return locale;
}

std::mt19937& Get_mt19937_Generator()
{
    thread_local std::mt19937 generator = [] {
        std::random_device device;
        return std::mt19937(device());
    }();
    return generator;
}

std::vector<CString> SplitString(const CString& text, const CString& separator)
{
    std::vector<CString> parts;
    if (text.IsEmpty())
        return parts;
    const std::wstring& s = text.GetStdString();
    const std::wstring& sep = separator.GetStdString();
    if (sep.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = s.find(sep, start);
        if (found == std::wstring::npos) {
            parts.emplace_back(s.substr(start));
            break;
        }
        parts.emplace_back(s.substr(start, found - start));
        start = found + sep.size();
    }
    return parts;
}

std::wstring StringToWString(const CStringA& text, UINT codePage)
{
    return StringToWString(text.GetStdString(), codePage);
}

std::wstring StringToWString(const std::string& text, UINT codePage)
{
    if (text.empty())
        return std::wstring();
    return platform::CodePageToWide(text, codePage);
}

std::string WStringToString(const CString& text, UINT codePage)
{
    return WStringToString(text.GetStdString(), codePage);
}

std::string WStringToString(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return std::string();
    return platform::WideToCodePage(text, codePage);
}

void tolower_ansi(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void toupper_ansi(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string tolower_ansi_copy(const std::string& text)
{
    std::string copy(text);
    tolower_ansi(copy);
    return copy;
}

std::string toupper_ansi_copy(const std::string& text)
{
    std::string copy(text);
    toupper_ansi(copy);
    return copy;
}

void towlower(std::wstring& text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

void towupper(std::wstring& text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

std::wstring towlower_copy(const std::wstring& text)
{
    std::wstring copy(text);
    towlower(copy);
    return copy;
}

std::wstring towupper_copy(const std::wstring& text)
{
    std::wstring copy(text);
    towupper(copy);
    return copy;
}

}  // namespace qor
