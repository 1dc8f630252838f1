// CUtils: series of files whose names carry a running number
// (folder/prefix_000042.ext): naming, the lowest and next free number, newer
// files and old ones.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/paths.h"
#include "platform/textconv.h"

namespace {

constexpr int kMaxWidth = 64;
constexpr int kMaxDays = 1825;

int ClampWidth(int width)
{
    return width < 0 ? 0 : (width > kMaxWidth ? kMaxWidth : width);
}

// '\' for Windows-form folder text, '/' otherwise.
wchar_t SeparatorFor(const CString& folder)
{
    return (folder.Find(L'\\') >= 0 && folder.Find(L'/') < 0) ? L'\\' : L'/';
}

// _wtoi: leading white space, an optional sign, decimal digits; 0 without
// digits; saturated instead of overflowing.
int LeadingInt(const CString& text)
{
    int i = 0;
    const int n = text.GetLength();
    while (i < n && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r' ||
                     text[i] == L'\v' || text[i] == L'\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    while (i < n && text[i] >= L'0' && text[i] <= L'9') {
        if (value <= INT_MAX)
            value = value * 10 + (text[i] - L'0');
        ++i;
    }
    if (negative)
        value = -value;
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

// The number of a file of the series from its name: the last `width`
// characters of the name without its extension.
int NumberOfName(const CString& name, int width)
{
    const int dot = name.ReverseFind(L'.');
    const CString title = dot >= 0 ? name.Left(dot) : name;
    return LeadingInt(title.Right(width));
}

struct SeriesEntry
{
    CString name;
    std::string nativePath;
};

// The entries of the folder named prefix_*.ext, in the order the file system
// gives them; an unreadable folder gives none.
std::vector<SeriesEntry> ListSeries(const CString& folder, const CString& prefix, const CString& extension)
{
    std::vector<SeriesEntry> entries;
    const std::optional<std::wstring> native = platform::ToNativePath(folder.GetView());
    if (!native || native->empty())
        return entries;
    const std::string folderBytes = platform::NativePathBytes(*native);
    DIR* dir = ::opendir(folderBytes.c_str());
    if (dir == nullptr)
        return entries;
    const CString head = prefix + L"_";
    const CString tail = L"." + extension;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        const CString name(platform::Utf8ToWide(bytes).c_str());
        if (name.GetLength() < head.GetLength() + tail.GetLength())
            continue;
        if (name.Left(head.GetLength()) != head || name.Right(tail.GetLength()) != tail)
            continue;
        std::string path = folderBytes;
        if (path.empty() || path.back() != '/')
            path += '/';
        path += bytes;
        entries.push_back({name, path});
    }
    ::closedir(dir);
    return entries;
}

// The lowest and highest number of the series; false when it is empty.
bool NumberRange(const CString& folder, const CString& prefix, const CString& extension, int width, int& lowest,
                 int& highest)
{
    const std::vector<SeriesEntry> entries = ListSeries(folder, prefix, extension);
    if (entries.empty())
        return false;
    lowest = INT_MAX;
    highest = INT_MIN;
    for (const SeriesEntry& entry : entries) {
        const int number = NumberOfName(entry.name, width);
        if (number < lowest)
            lowest = number;
        if (number > highest)
            highest = number;
    }
    return true;
}

}  // namespace

CString CUtils::ComputeIndexFileFullPath(const CString& folder, const CString& prefix, const CString& extension,
                                         int number, int width)
{
    CString format;
    format.Format(L"%%s%c%%s_%%0%dd.%%s", SeparatorFor(folder), ClampWidth(width));
    CString path;
    path.Format(format.GetString(), folder.GetString(), prefix.GetString(), number, extension.GetString());
    return path;
}

CString CUtils::FindFirstIndexFile(const CString& folder, const CString& prefix, const CString& extension, int width)
{
    int lowest = 0;
    int highest = 0;
    if (!NumberRange(folder, prefix, extension, ClampWidth(width), lowest, highest))
        lowest = 0;
    return ComputeIndexFileFullPath(folder, prefix, extension, lowest, width);
}

CString CUtils::FindNewIndexFile(const CString& folder, const CString& prefix, const CString& extension, int width)
{
    int lowest = 0;
    int highest = -1;
    if (!NumberRange(folder, prefix, extension, ClampWidth(width), lowest, highest))
        highest = -1;
    const int next = highest == INT_MAX ? INT_MAX : highest + 1;
    return ComputeIndexFileFullPath(folder, prefix, extension, next, width);
}

BOOL CUtils::FindNewerIndexFile(const CString& folder, const CString& prefix, const CString& extension,
                                const CString& currentFile, int width)
{
    width = ClampWidth(width);
    long long current = -1;
    const int dot = currentFile.ReverseFind(L'.');
    if (dot > 0) {
        const CString title = currentFile.Left(dot);
        if (width < title.GetLength())
            current = LeadingInt(title.Right(width));
    }
    int lowest = 0;
    int highest = 0;
    if (!NumberRange(folder, prefix, extension, width, lowest, highest))
        return FALSE;
    return highest > current ? TRUE : FALSE;
}

void CUtils::FindFilesOlderThan(CStringArray& out, const CString& folder, const CString& prefix,
                                const CString& extension, int days)
{
    out.RemoveAll();
    if (days < 0)
        days = 0;
    if (days > kMaxDays)
        days = kMaxDays;
    const long long limit = static_cast<long long>(::time(nullptr)) - static_cast<long long>(days) * 86400;
    const wchar_t separator = SeparatorFor(folder);
    for (const SeriesEntry& entry : ListSeries(folder, prefix, extension)) {
        struct stat st{};
        if (::stat(entry.nativePath.c_str(), &st) != 0)
            continue;
        if (static_cast<long long>(st.st_mtime) < limit) {
            CString path(folder);
            if (path.IsEmpty() || (path[path.GetLength() - 1] != L'/' && path[path.GetLength() - 1] != L'\\'))
                path += separator;
            path += entry.name;
            out.Add(path);
        }
    }
}
