#include "platform/ini.h"

#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "platform/knownfolders.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace platform {
namespace {

// Settings files are small; anything beyond this is not an ini file we wrote.
constexpr std::size_t kMaxIniBytes = 32u * 1024 * 1024;

enum class Encoding { Utf16Le, Utf8, Ansi };
enum class LineKind { Blank, Comment, Section, Entry, Other };

struct Line {
    std::wstring raw;
    LineKind kind = LineKind::Other;
    std::wstring name;   // section or key name, trimmed
    std::wstring value;  // entry value, trimmed
    bool hasValue = false;
};

struct Document {
    std::vector<Line> lines;
    Encoding encoding = Encoding::Utf16Le;
    std::wstring eol = L"\r\n";
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r' || c == L'\n'; }

std::wstring_view Trim(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

Line ParseLine(std::wstring raw)
{
    Line line;
    std::wstring_view t = Trim(raw);
    if (t.empty()) {
        line.kind = LineKind::Blank;
    } else if (t[0] == L';') {
        line.kind = LineKind::Comment;
    } else if (t[0] == L'[') {
        std::size_t close = t.rfind(L']');
        if (close != std::wstring_view::npos && close > 0) {
            line.kind = LineKind::Section;
            line.name = Trim(t.substr(1, close - 1));
        }
        // A header without ']' is malformed: kept, but neither section nor key.
    } else {
        line.kind = LineKind::Entry;
        std::size_t eq = t.find(L'=');
        if (eq == std::wstring_view::npos) {
            line.name = t;
        } else {
            line.name = Trim(t.substr(0, eq));
            line.value = Trim(t.substr(eq + 1));
            line.hasValue = true;
        }
    }
    line.raw = std::move(raw);
    return line;
}

Line MakeEntry(std::wstring_view name, std::wstring_view value)
{
    std::wstring raw(name);
    raw += L'=';
    raw += value;
    return ParseLine(std::move(raw));
}

Line MakeHeader(std::wstring_view name)
{
    std::wstring raw = L"[";
    raw += name;
    raw += L']';
    return ParseLine(std::move(raw));
}

Document Decode(const std::string& bytes)
{
    Document doc;
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        doc.encoding = Encoding::Utf16Le;
        text = Utf16LEToWide(bytes.data() + 2, bytes.size() - 2);
    } else if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
               static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
        doc.encoding = Encoding::Utf8;
        text = Utf8ToWide(std::string_view(bytes).substr(3));
    } else if (bytes.empty()) {
        doc.encoding = Encoding::Utf16Le;  // an empty file is written as a new one
    } else {
        doc.encoding = Encoding::Ansi;
        text = CodePageToWide(bytes, CP_ACP);
    }
    std::size_t firstBreak = text.find_first_of(L"\r\n");
    if (firstBreak != std::wstring::npos && text[firstBreak] == L'\n')
        doc.eol = L"\n";
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find_first_of(L"\r\n", i);
        if (j == std::wstring::npos) {
            doc.lines.push_back(ParseLine(text.substr(i)));
            break;
        }
        doc.lines.push_back(ParseLine(text.substr(i, j - i)));
        i = j + 1;
        if (text[j] == L'\r' && i < text.size() && text[i] == L'\n')
            ++i;
    }
    return doc;
}

std::string Encode(Document& doc)
{
    std::wstring text;
    for (const Line& l : doc.lines) {
        text += l.raw;
        text += doc.eol;
    }
    if (doc.encoding == Encoding::Ansi) {
        bool lossy = false;
        std::string bytes = WideToCodePage(text, CP_ACP, &lossy);
        if (!lossy)
            return bytes;
        doc.encoding = Encoding::Utf16Le;
    }
    if (doc.encoding == Encoding::Utf8)
        return "\xEF\xBB\xBF" + WideToUtf8(text);
    return "\xFF\xFE" + WideToUtf16LE(text);
}

std::optional<std::wstring> ResolveIniPath(LPCWSTR fileName)
{
    std::wstring_view name = fileName ? std::wstring_view(fileName) : std::wstring_view(L"win.ini");
    if (name.empty()) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    bool bare = name.find_first_of(L"\\/") == std::wstring_view::npos &&
                !(name.size() >= 2 && name[1] == L':');
    if (bare)
        return KnownFolder(KnownFolderId::Windows) + L"/" + std::wstring(name);
    return ToNativePath(name);
}

// A missing or unreadable file reads as empty; the last error says why.
Document Load(const std::wstring& path)
{
    std::optional<std::string> bytes = ReadWholeFile(path, kMaxIniBytes);
    if (!bytes)
        return Document{};
    return Decode(*bytes);
}

std::optional<std::size_t> FindSection(const Document& doc, std::wstring_view name, std::size_t from = 0)
{
    std::wstring_view want = Trim(name);
    for (std::size_t i = from; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == LineKind::Section && NamesEqualNoCase(doc.lines[i].name, want))
            return i;
    return std::nullopt;
}

std::size_t SectionEnd(const Document& doc, std::size_t header)
{
    std::size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

const Line* FindEntry(const Document& doc, std::wstring_view section, std::wstring_view key)
{
    std::wstring_view want = Trim(key);
    if (want.empty())
        return nullptr;
    std::optional<std::size_t> h = FindSection(doc, section);
    if (!h)
        return nullptr;
    std::size_t end = SectionEnd(doc, *h);
    for (std::size_t i = *h + 1; i < end; ++i)
        if (doc.lines[i].kind == LineKind::Entry && NamesEqualNoCase(doc.lines[i].name, want))
            return &doc.lines[i];
    return nullptr;
}

DWORD CopyString(LPWSTR buffer, DWORD size, std::wstring_view text)
{
    if (!buffer || size == 0)
        return 0;
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
    return static_cast<DWORD>(n);
}

// The double-NUL list form with Windows' truncation: cut, two NULs, size-2.
DWORD CopyList(LPWSTR buffer, DWORD size, const std::vector<std::wstring>& items)
{
    if (!buffer || size == 0)
        return 0;
    if (items.empty()) {
        // An empty list is still a list: two NULs where they fit.
        buffer[0] = L'\0';
        if (size >= 2)
            buffer[1] = L'\0';
        return 0;
    }
    std::wstring all;
    for (const auto& s : items) {
        all += s;
        all += L'\0';
    }
    if (all.size() + 1 <= size) {
        std::wmemcpy(buffer, all.data(), all.size());
        buffer[all.size()] = L'\0';
        return static_cast<DWORD>(all.size());
    }
    if (size == 1) {
        buffer[0] = L'\0';
        return 0;
    }
    std::wmemcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = L'\0';
    buffer[size - 1] = L'\0';
    return size - 2;
}

std::wstring_view Unquote(std::wstring_view v)
{
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(std::wstring_view s) { return s.find_first_of(L"\r\n") != std::wstring_view::npos; }

bool ValidSection(LPCWSTR section) { return section && !HasLineBreak(section) && !Trim(section).empty(); }

bool ValidKey(LPCWSTR key)
{
    if (!key || HasLineBreak(key))
        return false;
    std::wstring_view t = Trim(key);
    return !t.empty() && t.find(L'=') == std::wstring_view::npos && t[0] != L';' && t[0] != L'[';
}

// Where a new entry of the section goes: after its last entry, else right
// after the header, so comments that close the section stay behind it.
std::size_t InsertionPoint(const Document& doc, std::size_t header)
{
    std::size_t end = SectionEnd(doc, header);
    std::size_t at = header + 1;
    for (std::size_t i = header + 1; i < end; ++i)
        if (doc.lines[i].kind == LineKind::Entry)
            at = i + 1;
    return at;
}

void DeleteSections(Document& doc, std::wstring_view section, bool& changed)
{
    while (std::optional<std::size_t> h = FindSection(doc, section)) {
        std::size_t end = SectionEnd(doc, *h);
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*h),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(end));
        changed = true;
    }
}

// Loads, edits and saves the file under the update lock. `edit` returns
// false (with the last error set) to refuse, and sets `changed` when the file
// must be rewritten.
template <class Edit>
BOOL Update(LPCWSTR fileName, Edit edit)
{
    std::optional<std::wstring> path = ResolveIniPath(fileName);
    if (!path)
        return FALSE;
    FileUpdateLock lock(*path);
    std::optional<std::string> bytes = ReadWholeFile(*path, kMaxIniBytes);
    Document doc;
    if (bytes) {
        doc = Decode(*bytes);
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return FALSE;  // unreadable or too large: leave it alone
    }
    bool changed = false;
    if (!edit(doc, changed))
        return FALSE;
    if (!changed) {
        ::SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (!WriteFileAtomically(*path, Encode(doc), 0600))
        return FALSE;
    ::SetLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace
}  // namespace platform

using namespace platform;

DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                              LPCWSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    std::wstring_view def = defaultValue ? std::wstring_view(defaultValue) : std::wstring_view();
    while (!def.empty() && def.back() == L' ')
        def.remove_suffix(1);

    std::optional<std::wstring> path = ResolveIniPath(fileName);
    if (!path)
        return CopyString(buffer, size, def);
    Document doc = Load(*path);

    if (!section) {
        std::vector<std::wstring> names;
        for (const Line& l : doc.lines)
            if (l.kind == LineKind::Section)
                names.push_back(l.name);
        return CopyList(buffer, size, names);
    }
    if (!key) {
        std::vector<std::wstring> keys;
        if (std::optional<std::size_t> h = FindSection(doc, section)) {
            std::size_t end = SectionEnd(doc, *h);
            for (std::size_t i = *h + 1; i < end; ++i)
                if (doc.lines[i].kind == LineKind::Entry && !doc.lines[i].name.empty())
                    keys.push_back(doc.lines[i].name);
        }
        if (keys.empty())
            return CopyString(buffer, size, def);
        return CopyList(buffer, size, keys);
    }
    const Line* entry = FindEntry(doc, section, key);
    if (!entry || !entry->hasValue)
        return CopyString(buffer, size, def);
    return CopyString(buffer, size, Unquote(entry->value));
}

UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName)
{
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    std::optional<std::wstring> path = ResolveIniPath(fileName);
    if (!path)
        return static_cast<UINT>(defaultValue);
    Document doc = Load(*path);
    const Line* entry = FindEntry(doc, section, key);
    if (!entry || !entry->hasValue)
        return static_cast<UINT>(defaultValue);
    std::wstring_view v = Unquote(entry->value);
    if (v.empty())
        return static_cast<UINT>(defaultValue);

    std::size_t i = 0;
    while (i < v.size() && v[i] <= L' ')
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == L'+' || v[i] == L'-')) {
        negative = v[i] == L'-';
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < v.size() && v[i] == L'0') {
        wchar_t p = v[i + 1];
        if (p == L'x' || p == L'X') base = 16;
        else if (p == L'o' || p == L'O') base = 8;
        else if (p == L'b' || p == L'B') base = 2;
        if (base != 10)
            i += 2;
    }
    UINT result = 0;
    for (; i < v.size(); ++i) {
        wchar_t c = v[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9') digit = static_cast<unsigned>(c - L'0');
        else if (c >= L'a' && c <= L'f') digit = static_cast<unsigned>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F') digit = static_cast<unsigned>(c - L'A' + 10);
        else break;
        if (digit >= base)
            break;
        result = result * base + digit;
    }
    return negative ? static_cast<UINT>(0u - result) : result;
}

BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName)
{
    if (!section && !key && !value)
        return TRUE;
    if (!ValidSection(section) || (key && !ValidKey(key)) || (value && HasLineBreak(value))) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Update(fileName, [&](Document& doc, bool& changed) {
        if (!key) {
            DeleteSections(doc, section, changed);
            return true;
        }
        std::wstring_view name = Trim(key);
        std::optional<std::size_t> h = FindSection(doc, section);
        if (!value) {
            if (!h)
                return true;
            std::size_t end = SectionEnd(doc, *h);
            for (std::size_t i = end; i-- > *h + 1;) {
                if (doc.lines[i].kind == LineKind::Entry && NamesEqualNoCase(doc.lines[i].name, name)) {
                    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                }
            }
            return true;
        }
        changed = true;
        if (!h) {
            doc.lines.push_back(MakeHeader(Trim(section)));
            doc.lines.push_back(MakeEntry(name, value));
            return true;
        }
        std::size_t end = SectionEnd(doc, *h);
        for (std::size_t i = *h + 1; i < end; ++i) {
            if (doc.lines[i].kind == LineKind::Entry && NamesEqualNoCase(doc.lines[i].name, name)) {
                Line updated = MakeEntry(doc.lines[i].name, value);
                if (updated.raw == doc.lines[i].raw)
                    changed = false;
                doc.lines[i] = std::move(updated);
                return true;
            }
        }
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(doc, *h)), MakeEntry(name, value));
        return true;
    });
}

DWORD GetPrivateProfileSection(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    std::vector<std::wstring> items;
    std::optional<std::wstring> path = section ? ResolveIniPath(fileName) : std::nullopt;
    if (path) {
        Document doc = Load(*path);
        if (std::optional<std::size_t> h = FindSection(doc, section)) {
            std::size_t end = SectionEnd(doc, *h);
            for (std::size_t i = *h + 1; i < end; ++i) {
                const Line& l = doc.lines[i];
                if (l.kind != LineKind::Entry)
                    continue;
                items.push_back(l.hasValue ? l.name + L"=" + l.value : l.name);
            }
        }
    }
    return CopyList(buffer, size, items);
}

DWORD GetPrivateProfileSectionNames(LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileSection(LPCWSTR section, LPCWSTR entries, LPCWSTR fileName)
{
    if (!ValidSection(section)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<Line> newLines;
    if (entries) {
        for (LPCWSTR p = entries; *p; p += std::wcslen(p) + 1) {
            Line l = ParseLine(p);
            if (HasLineBreak(p) || l.kind == LineKind::Section || (l.kind == LineKind::Other)) {
                ::SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            if (l.kind == LineKind::Entry)
                l = l.hasValue ? MakeEntry(l.name, l.value) : ParseLine(l.name);
            if (l.kind != LineKind::Blank)
                newLines.push_back(std::move(l));
        }
    }
    return Update(fileName, [&](Document& doc, bool& changed) {
        if (!entries) {
            DeleteSections(doc, section, changed);
            return true;
        }
        changed = true;
        std::optional<std::size_t> h = FindSection(doc, section);
        if (!h) {
            doc.lines.push_back(MakeHeader(Trim(section)));
            doc.lines.insert(doc.lines.end(), newLines.begin(), newLines.end());
            return true;
        }
        std::size_t end = SectionEnd(doc, *h);
        std::size_t at = end;
        for (std::size_t i = end; i-- > *h + 1;) {
            if (doc.lines[i].kind == LineKind::Entry) {
                doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
                at = i;
            }
        }
        if (at == end)
            at = *h + 1;  // no entries were there: right after the header
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), newLines.begin(), newLines.end());
        return true;
    });
}
