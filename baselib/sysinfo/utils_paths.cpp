// CUtils: path texts, the path of an open file, file times and size texts.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/env.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }

bool StartsWithNoCase(const std::wstring& text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && platform::NamesEqualNoCase(std::wstring_view(text).substr(0, prefix.size()), prefix);
}

// Separators to '/', the long-path prefixes dropped, runs of separators
// collapsed; a network path keeps its leading "//".
std::wstring NormalisePath(const std::wstring& path)
{
    if (path.empty())
        return path;
    std::wstring s = path;
    for (wchar_t& c : s)
        if (c == L'\\')
            c = L'/';

    bool network = false;
    if (StartsWithNoCase(s, L"//?/UNC/")) {
        s.erase(0, 8);
        network = true;
    } else if (StartsWithNoCase(s, L"//?/")) {
        s.erase(0, 4);
    } else if (StartsWithNoCase(s, L"//")) {
        s.erase(0, 2);
        network = true;
    }

    std::wstring out;
    out.reserve(s.size() + 2);
    if (network)
        out = L"//";
    for (wchar_t c : s) {
        if (c == L'/' && !out.empty() && out.back() == L'/')
            continue;
        out += c;
    }
    return out;
}

CQorError Win32Error(DWORD code) { return CQorError(HRESULT_FROM_WIN32(code)); }

CQorError FinalPathOfHandle(HANDLE handle, CString& path)
{
    const auto value = reinterpret_cast<std::intptr_t>(handle);
    // File handles are descriptors (see CFile::m_hFile); kernel-table handles
    // start at 0x10000 and are never files here.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || value < 0 || value >= 0x10000)
        return Win32Error(ERROR_INVALID_HANDLE);
    const std::string link = "/proc/self/fd/" + std::to_string(value);
    std::vector<char> buffer(PATH_MAX + 1);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return Win32Error(errno == ENOENT ? ERROR_INVALID_HANDLE : platform::Win32FromErrno(errno));
        if (static_cast<std::size_t>(n) < buffer.size()) {
            const std::string target(buffer.data(), static_cast<std::size_t>(n));
            // Pipes, sockets and anonymous objects have no path.
            if (target.empty() || target[0] != '/')
                return Win32Error(ERROR_FILE_NOT_FOUND);
            path = CString(platform::Utf8ToWide(target));
            return CQorErrorOKClass();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

CString CUtils::PathMakeFolderPretty(const CString& path)
{
    std::wstring p = NormalisePath(path.GetStdString());
    // The last character decides: a path that already ends with its
    // separator keeps exactly one.
    if (!p.empty() && p.back() != L'/')
        p += L'/';
    return CString(std::move(p));
}

CString CUtils::PathMakeFilePretty(const CString& path)
{
    const std::wstring& p = path.GetStdString();
    if (p.empty() || IsSep(p.back()))
        return path;
    return CString(NormalisePath(p));
}

CString CUtils::PathCombineW(const CString& first, const CString& second)
{
    const std::wstring& a = first.GetStdString();
    const std::wstring& b = second.GetStdString();
    const bool windowsForm = a.find(L'\\') != std::wstring::npos && a.find(L'/') == std::wstring::npos;
    std::wstring out = a;
    if (out.empty() || !IsSep(out.back()))
        out += windowsForm ? L'\\' : L'/';
    if (!b.empty() && IsSep(b.front()))
        out.append(b, 1, std::wstring::npos);
    else
        out += b;
    return CString(std::move(out));
}

CQorError CUtils::GetFinalPathNameByHandleVista(HANDLE handle, CString& path)
{
    return FinalPathOfHandle(handle, path);
}

CQorError CUtils::GetFinalPathNameByHandleXP(HANDLE handle, CString& path)
{
    return FinalPathOfHandle(handle, path);
}

CQorError CUtils::CTime2FILETIME(const CQorTime& time, FILETIME& fileTime)
{
    SYSTEMTIME local{};
    if (!time.GetAsSystemTime(local))
        return Win32Error(ERROR_INVALID_PARAMETER);
    // The local fields name exactly this instant, so its UTC file time is the
    // instant itself, whatever daylight saving was in force.
    fileTime = platform::FileTimeFromTimeT(static_cast<std::time_t>(time.GetTime()));
    return CQorErrorOKClass();
}

CString CUtils::FormatFileSize(ULONGLONG count, FileSizeUnits units)
{
    if (units == FSU_MegaBytes || units == FSU_MegaBits)
        count = count > (~0ULL >> 20) ? ~0ULL : (count << 20);
    const bool bits = units == FSU_Bits || units == FSU_MegaBits;
    const wchar_t* longName = bits ? L"bits" : L"bytes";
    const wchar_t* shortName = bits ? L"b" : L"B";

    CString text;
    if (count < 1024ULL)
        text.Format(L"%I64d %s", static_cast<LONGLONG>(count), longName);
    else if (count < (1ULL << 20))
        text.Format(L"%.2f K%s", static_cast<double>(count) / 1024.0, shortName);
    else if (count < (1ULL << 30))
        text.Format(L"%.2f M%s", static_cast<double>(count >> 10) / 1024.0, shortName);
    else if (count < (1ULL << 40))
        text.Format(L"%.2f G%s", static_cast<double>(count >> 20) / 1024.0, shortName);
    else
        text.Format(L"%.2f T%s", static_cast<double>(count >> 30) / 1024.0, shortName);
    return text;
}
