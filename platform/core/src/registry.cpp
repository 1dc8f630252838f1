#include "platform/registry.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/env.h"
#include "platform/knownfolders.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace platform {
namespace {

constexpr std::size_t kMaxHiveBytes = 256u * 1024 * 1024;
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;
constexpr const char* kHeader = "QOR-REGISTRY 1";

enum HiveId { kUserHive = 0, kMachineHive = 1 };

struct Value {
    std::wstring name;
    DWORD type = REG_NONE;
    std::wstring text;   // text types: REG_SZ without its NUL, REG_MULTI_SZ each string followed by NUL
    std::string bytes;   // every other type
};

struct Key {
    std::wstring name;
    std::vector<std::unique_ptr<Key>> subkeys;  // in Windows' sorted order
    std::vector<Value> values;                  // in the order first set
    ULONGLONG lastWrite = 0;
};

struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeSec = 0;
    long mtimeNsec = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct Hive {
    std::wstring path;
    bool loaded = false;
    bool corrupt = false;
    FileIdentity identity;
    std::unique_ptr<Key> root = std::make_unique<Key>();
};

struct Handle {
    int hive = kUserHive;
    std::vector<std::wstring> path;
    REGSAM access = 0;
};

struct Target {
    int hive = kUserHive;
    std::vector<std::wstring> path;
    REGSAM access = 0;
    bool predefined = false;
};

std::mutex g_mutex;
Hive g_hives[2];
std::unordered_map<ULONG_PTR, Handle> g_handles;
ULONG_PTR g_nextHandle = 0x1000;

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

ULONGLONG NowFileTime()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 10000000ull + static_cast<ULONGLONG>(ts.tv_nsec) / 100u +
           116444736000000000ull;
}

FILETIME ToFileTime(ULONGLONG t) { return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)}; }

std::wstring HivePath(int hive)
{
    std::wstring folder;
    std::optional<std::wstring> dir = GetProcessEnvironment(L"QOR_REGISTRY_DIR");
    if (dir && !dir->empty() && (*dir)[0] == L'/') {
        folder = *dir;
        while (folder.size() > 1 && folder.back() == L'/')
            folder.pop_back();
    } else {
        folder = KnownFolder(hive == kUserHive ? KnownFolderId::AppData : KnownFolderId::ProgramData) + L"/qor/registry";
    }
    if (folder != L"/")
        folder += L'/';
    return folder + (hive == kUserHive ? L"HKEY_CURRENT_USER.reg" : L"HKEY_LOCAL_MACHINE.reg");
}

std::wstring FolderOf(const std::wstring& path)
{
    std::size_t slash = path.rfind(L'/');
    return slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

FileIdentity Identify(const std::wstring& path)
{
    FileIdentity id;
    struct stat st {};
    if (stat(NativePathBytes(path).c_str(), &st) != 0)
        return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    return id;
}

// ---- text form of the hive file ----------------------------------------

std::string Escape(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\0': out += L"\\0"; break;
        default:
            if (static_cast<unsigned long>(c) < 0x20 || c == 0x7F) {
                const wchar_t* hex = L"0123456789abcdef";
                out += L"\\x";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return WideToUtf8(out);
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

std::optional<std::wstring> Unescape(std::string_view utf8)
{
    std::wstring in = Utf8ToWide(utf8);
    std::wstring out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != L'\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size())
            return std::nullopt;
        switch (in[i]) {
        case L'\\': out += L'\\'; break;
        case L't': out += L'\t'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L'0': out += L'\0'; break;
        case L'x': {
            int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<wchar_t>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

std::string ToHex(std::string_view bytes)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(static_cast<wchar_t>(hex[i]));
        int lo = HexDigit(static_cast<wchar_t>(hex[i + 1]));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

void SerializeKey(const Key& key, const std::wstring& path, std::string& out)
{
    out += "K\t";
    out += Escape(path);
    out += '\t';
    out += std::to_string(key.lastWrite);
    out += '\n';
    for (const Value& v : key.values) {
        out += "V\t";
        out += Escape(v.name);
        out += '\t';
        out += std::to_string(v.type);
        out += '\t';
        out += IsTextType(v.type) ? Escape(v.text) : ToHex(v.bytes);
        out += '\n';
    }
    for (const auto& sub : key.subkeys)
        SerializeKey(*sub, path.empty() ? sub->name : path + L'\\' + sub->name, out);
}

std::string Serialize(const Key& root)
{
    std::string out = kHeader;
    out += '\n';
    SerializeKey(root, L"", out);
    return out;
}

std::vector<std::unique_ptr<Key>>::iterator LowerBound(Key& key, std::wstring_view name)
{
    return std::lower_bound(key.subkeys.begin(), key.subkeys.end(), name,
                            [](const std::unique_ptr<Key>& k, std::wstring_view n) {
                                return CompareNamesNoCase(k->name, n) < 0;
                            });
}

Key* FindChild(Key& key, std::wstring_view name)
{
    auto it = LowerBound(key, name);
    if (it != key.subkeys.end() && CompareNamesNoCase((*it)->name, name) == 0)
        return it->get();
    return nullptr;
}

Key& EnsureChild(Key& key, std::wstring_view name, bool* created)
{
    auto it = LowerBound(key, name);
    if (it != key.subkeys.end() && CompareNamesNoCase((*it)->name, name) == 0)
        return **it;
    auto child = std::make_unique<Key>();
    child->name = name;
    child->lastWrite = NowFileTime();
    Key& ref = *child;
    key.subkeys.insert(it, std::move(child));
    key.lastWrite = ref.lastWrite;
    if (created)
        *created = true;
    return ref;
}

Key* FindPath(Key& root, const std::vector<std::wstring>& path)
{
    Key* k = &root;
    for (const auto& part : path) {
        k = FindChild(*k, part);
        if (!k)
            return nullptr;
    }
    return k;
}

Value* FindValue(Key& key, std::wstring_view name)
{
    for (Value& v : key.values)
        if (NamesEqualNoCase(v.name, name))
            return &v;
    return nullptr;
}

std::vector<std::wstring> SplitPath(std::wstring_view path)
{
    std::vector<std::wstring> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find(L'\\', i);
        if (j == std::wstring_view::npos)
            j = path.size();
        parts.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

bool Parse(const std::string& text, Key& root)
{
    std::size_t pos = 0;
    bool first = true;
    Key* current = nullptr;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (line != kHeader)
                return false;
            first = false;
            continue;
        }
        if (line.empty())
            continue;
        std::vector<std::string_view> fields;
        std::size_t f = 0;
        for (;;) {
            std::size_t tab = line.find('\t', f);
            fields.push_back(line.substr(f, tab == std::string_view::npos ? std::string_view::npos : tab - f));
            if (tab == std::string_view::npos)
                break;
            f = tab + 1;
        }
        if (fields[0] == "K" && fields.size() == 3) {
            std::optional<std::wstring> path = Unescape(fields[1]);
            if (!path)
                return false;
            Key* k = &root;
            if (!path->empty()) {
                for (const auto& part : SplitPath(*path)) {
                    if (part.empty() || part.size() > kMaxKeyNameLength)
                        return false;
                    k = &EnsureChild(*k, part, nullptr);
                }
            }
            ULONGLONG t = 0;
            auto r = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), t);
            if (r.ec != std::errc() || r.ptr != fields[2].data() + fields[2].size())
                return false;
            k->lastWrite = t;
            current = k;
        } else if (fields[0] == "V" && fields.size() == 4 && current) {
            Value v;
            std::optional<std::wstring> name = Unescape(fields[1]);
            if (!name || name->size() > kMaxValueNameLength)
                return false;
            v.name = std::move(*name);
            auto r = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), v.type);
            if (r.ec != std::errc() || r.ptr != fields[2].data() + fields[2].size())
                return false;
            if (IsTextType(v.type)) {
                std::optional<std::wstring> data = Unescape(fields[3]);
                if (!data)
                    return false;
                v.text = std::move(*data);
            } else {
                std::optional<std::string> data = FromHex(fields[3]);
                if (!data)
                    return false;
                v.bytes = std::move(*data);
            }
            if (Value* existing = FindValue(*current, v.name))
                *existing = std::move(v);
            else
                current->values.push_back(std::move(v));
        } else {
            return false;
        }
    }
    return !first;
}

// ---- hives in memory ---------------------------------------------------

// Brings the hive in line with its file. Caller holds g_mutex.
LONG Refresh(int hiveId)
{
    Hive& h = g_hives[hiveId];
    std::wstring path = HivePath(hiveId);
    FileIdentity id = Identify(path);
    if (h.loaded && h.path == path && h.identity == id)
        return h.corrupt ? ERROR_REGISTRY_CORRUPT : ERROR_SUCCESS;
    h.path = path;
    h.identity = id;
    h.corrupt = false;
    h.loaded = true;
    h.root = std::make_unique<Key>();
    if (!id.exists)
        return ERROR_SUCCESS;
    std::optional<std::string> bytes = ReadWholeFile(path, kMaxHiveBytes);
    if (!bytes) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        h.loaded = false;  // try again next time
        return ERROR_REGISTRY_IO_FAILED;
    }
    auto root = std::make_unique<Key>();
    if (!Parse(*bytes, *root)) {
        h.corrupt = true;
        return ERROR_REGISTRY_CORRUPT;
    }
    h.root = std::move(root);
    return ERROR_SUCCESS;
}

LONG Save(int hiveId)
{
    Hive& h = g_hives[hiveId];
    DWORD saved = ::GetLastError();
    LONG rc = ERROR_SUCCESS;
    if (!WriteFileAtomically(h.path, Serialize(*h.root), 0600)) {
        rc = static_cast<LONG>(::GetLastError());
        // Memory must not claim what the file does not hold: reload next time.
        h.loaded = false;
    } else {
        h.identity = Identify(h.path);
    }
    ::SetLastError(saved);
    return rc;
}

LONG ResolveHandle(HKEY key, Target& t)
{
    if (key == HKEY_CURRENT_USER) {
        t = Target{kUserHive, {}, KEY_ALL_ACCESS, true};
    } else if (key == HKEY_LOCAL_MACHINE) {
        t = Target{kMachineHive, {}, KEY_ALL_ACCESS, true};
    } else if (key == HKEY_CLASSES_ROOT) {
        t = Target{kMachineHive, {L"Software", L"Classes"}, KEY_ALL_ACCESS, true};
    } else {
        auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(key));
        if (it == g_handles.end())
            return ERROR_INVALID_HANDLE;
        t = Target{it->second.hive, it->second.path, it->second.access, false};
    }
    return ERROR_SUCCESS;
}

LONG ParseSubKey(LPCWSTR subKey, std::vector<std::wstring>& out)
{
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::wstring_view s(subKey);
    if (s[0] == L'\\')
        return ERROR_BAD_PATHNAME;
    if (s.back() == L'\\')
        s.remove_suffix(1);
    for (auto& part : SplitPath(s)) {
        if (part.empty())
            return ERROR_BAD_PATHNAME;
        if (part.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        out.push_back(std::move(part));
    }
    return ERROR_SUCCESS;
}

HKEY NewHandle(int hive, std::vector<std::wstring> path, REGSAM access)
{
    ULONG_PTR id = g_nextHandle;
    g_nextHandle += 4;
    g_handles[id] = Handle{hive, std::move(path), access};
    return reinterpret_cast<HKEY>(id);
}

// The key a handle stands for, for reading. A predefined key whose path does
// not exist yet reads as an empty key.
LONG KeyForRead(const Target& t, Key*& key)
{
    static Key empty;
    key = FindPath(*g_hives[t.hive].root, t.path);
    if (key)
        return ERROR_SUCCESS;
    if (t.predefined) {
        empty = Key{};
        key = &empty;
        return ERROR_SUCCESS;
    }
    return ERROR_KEY_DELETED;
}

LONG KeyForWrite(const Target& t, Key*& key)
{
    Key* root = g_hives[t.hive].root.get();
    if (t.predefined) {
        key = root;
        for (const auto& part : t.path)
            key = &EnsureChild(*key, part, nullptr);
        return ERROR_SUCCESS;
    }
    key = FindPath(*root, t.path);
    return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Runs a reading operation on the key of a handle.
template <class F>
LONG ReadOp(HKEY handle, REGSAM need, F f)
{
    std::lock_guard lock(g_mutex);
    Target t;
    if (LONG rc = ResolveHandle(handle, t))
        return rc;
    if (need && (t.access & need) != need)
        return ERROR_ACCESS_DENIED;
    if (LONG rc = Refresh(t.hive))
        return rc;
    Key* key = nullptr;
    if (LONG rc = KeyForRead(t, key))
        return rc;
    return f(t, *key);
}

// Runs a changing operation: takes in the file's current content under the
// update lock, applies `f`, and saves when `f` reports a change.
template <class F>
LONG WriteOp(HKEY handle, F f)
{
    std::lock_guard lock(g_mutex);
    Target t;
    if (LONG rc = ResolveHandle(handle, t))
        return rc;
    std::wstring path = HivePath(t.hive);
    DWORD saved = ::GetLastError();
    if (!CreateFolderTree(FolderOf(path), 0700)) {
        LONG rc = static_cast<LONG>(::GetLastError());
        ::SetLastError(saved);
        return rc;
    }
    ::SetLastError(saved);
    FileUpdateLock fileLock(path);
    if (LONG rc = Refresh(t.hive))
        return rc;
    bool changed = false;
    LONG rc = f(t, changed);
    if (rc == ERROR_SUCCESS && changed)
        rc = Save(t.hive);
    return rc;
}

std::wstring ExternalText(const Value& v)
{
    std::wstring ext = v.text;
    ext += L'\0';
    if (v.type == REG_MULTI_SZ && v.text.empty())
        ext += L'\0';
    return ext;
}

// The data as the caller sees it, and its size in bytes.
std::size_t ExternalSize(const Value& v)
{
    if (IsTextType(v.type))
        return ExternalText(v).size() * sizeof(wchar_t);
    return v.bytes.size();
}

void CopyExternal(const Value& v, LPBYTE out)
{
    if (IsTextType(v.type)) {
        std::wstring ext = ExternalText(v);
        std::memcpy(out, ext.data(), ext.size() * sizeof(wchar_t));
    } else if (!v.bytes.empty()) {
        std::memcpy(out, v.bytes.data(), v.bytes.size());
    }
}

LONG DeliverData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (type)
        *type = v.type;
    std::size_t need = ExternalSize(v);
    if (need > 0xFFFFFFFFu)
        return ERROR_NOT_ENOUGH_MEMORY;
    if (!dataSize)
        return ERROR_SUCCESS;
    if (data) {
        if (*dataSize < need) {
            *dataSize = static_cast<DWORD>(need);
            return ERROR_MORE_DATA;
        }
        CopyExternal(v, data);
    }
    *dataSize = static_cast<DWORD>(need);
    return ERROR_SUCCESS;
}

LONG ValueFromCaller(DWORD type, const BYTE* data, DWORD size, Value& v)
{
    if (size > 0 && !data)
        return ERROR_INVALID_PARAMETER;
    v.type = type;
    if (IsTextType(type)) {
        std::size_t count = size / sizeof(wchar_t);
        std::wstring chars(count, L'\0');
        if (count)
            std::memcpy(chars.data(), data, count * sizeof(wchar_t));
        if (type == REG_MULTI_SZ) {
            // The strings up to the empty one that ends the list.
            std::size_t i = 0;
            while (i < chars.size() && chars[i] != L'\0') {
                std::size_t end = chars.find(L'\0', i);
                if (end == std::wstring::npos)
                    end = chars.size();
                v.text.append(chars, i, end - i);
                v.text += L'\0';
                i = end + 1;
            }
        } else {
            v.text = chars.substr(0, chars.find(L'\0'));
        }
        return ERROR_SUCCESS;
    }
    if ((type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) && size != 4)
        return ERROR_INVALID_PARAMETER;
    if (type == REG_QWORD && size != 8)
        return ERROR_INVALID_PARAMETER;
    v.bytes.assign(reinterpret_cast<const char*>(data), size);
    return ERROR_SUCCESS;
}

std::vector<std::wstring> Concat(std::vector<std::wstring> a, const std::vector<std::wstring>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

LONG OpenOrCreate(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::wstring> sub;
    if (LONG rc = ParseSubKey(subKey, sub))
        return rc;
    access &= ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    if (!create) {
        return ReadOp(key, 0, [&](const Target& t, Key& parent) -> LONG {
            Key* k = &parent;
            std::vector<std::wstring> realPath = t.path;
            for (const auto& part : sub) {
                k = FindChild(*k, part);
                if (!k)
                    return ERROR_FILE_NOT_FOUND;
                realPath.push_back(k->name);
            }
            *result = NewHandle(t.hive, std::move(realPath), access);
            return ERROR_SUCCESS;
        });
    }
    return WriteOp(key, [&](const Target& t, bool& changed) -> LONG {
        Key* k = nullptr;
        Key* existing = FindPath(*g_hives[t.hive].root, Concat(t.path, sub));
        if (!existing && !(t.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        if (LONG rc = KeyForWrite(t, k))
            return rc;
        std::vector<std::wstring> realPath = t.path;
        bool created = false;
        for (const auto& part : sub) {
            k = &EnsureChild(*k, part, &created);
            realPath.push_back(k->name);
        }
        // Creating the HKEY_CLASSES_ROOT prefix alone is a change too.
        changed = created || (t.predefined && !t.path.empty() && sub.empty());
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = NewHandle(t.hive, std::move(realPath), access);
        return ERROR_SUCCESS;
    });
}

}  // namespace

void RegistryDropCache()
{
    std::lock_guard lock(g_mutex);
    for (Hive& h : g_hives) {
        h.loaded = false;
        h.corrupt = false;
        h.root = std::make_unique<Key>();
    }
}

}  // namespace platform

using namespace platform;

LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, SECURITY_ATTRIBUTES*, PHKEY result,
                    LPDWORD disposition)
{
    return OpenOrCreate(key, subKey, access, result, disposition, true);
}

LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    return OpenOrCreate(key, subKey, access, result, nullptr, false);
}

LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    std::lock_guard lock(g_mutex);
    return g_handles.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key)
{
    std::lock_guard lock(g_mutex);
    Target t;
    return ResolveHandle(key, t);
}

LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    return ReadOp(key, KEY_QUERY_VALUE, [&](const Target&, Key& k) -> LONG {
        Value* v = FindValue(k, valueName ? valueName : L"");
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        return DeliverData(*v, type, data, dataSize);
    });
}

LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    std::wstring_view name = valueName ? valueName : L"";
    if (name.size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    Value v;
    v.name = name;
    if (LONG rc = ValueFromCaller(type, data, dataSize, v))
        return rc;
    return WriteOp(key, [&](const Target& t, bool& changed) -> LONG {
        if (!(t.access & KEY_SET_VALUE))
            return ERROR_ACCESS_DENIED;
        Key* k = nullptr;
        if (LONG rc = KeyForWrite(t, k))
            return rc;
        if (Value* existing = FindValue(*k, name)) {
            existing->type = v.type;
            existing->text = std::move(v.text);
            existing->bytes = std::move(v.bytes);
        } else {
            k->values.push_back(std::move(v));
        }
        k->lastWrite = NowFileTime();
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY key, LPCWSTR valueName)
{
    std::wstring_view name = valueName ? valueName : L"";
    return WriteOp(key, [&](const Target& t, bool& changed) -> LONG {
        if (!(t.access & KEY_SET_VALUE))
            return ERROR_ACCESS_DENIED;
        Key* k = FindPath(*g_hives[t.hive].root, t.path);
        if (!k)
            return t.predefined ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        auto it = std::find_if(k->values.begin(), k->values.end(),
                               [&](const Value& v) { return NamesEqualNoCase(v.name, name); });
        if (it == k->values.end())
            return ERROR_FILE_NOT_FOUND;
        k->values.erase(it);
        k->lastWrite = NowFileTime();
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKey(HKEY key, LPCWSTR subKey)
{
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::wstring> sub;
    if (LONG rc = ParseSubKey(subKey, sub))
        return rc;
    return WriteOp(key, [&](const Target& t, bool& changed) -> LONG {
        std::vector<std::wstring> full = Concat(t.path, sub);
        if (full.empty() || (t.predefined && sub.empty()))
            return ERROR_ACCESS_DENIED;
        Key* parent = FindPath(*g_hives[t.hive].root, std::vector<std::wstring>(full.begin(), full.end() - 1));
        Key* victim = parent ? FindChild(*parent, full.back()) : nullptr;
        if (!victim)
            return (!t.predefined && sub.empty()) ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
        if (!victim->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        parent->subkeys.erase(LowerBound(*parent, full.back()));
        parent->lastWrite = NowFileTime();
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyEx(HKEY key, LPCWSTR subKey, REGSAM, DWORD) { return RegDeleteKey(key, subKey); }

LONG RegDeleteTree(HKEY key, LPCWSTR subKey)
{
    std::vector<std::wstring> sub;
    if (LONG rc = ParseSubKey(subKey, sub))
        return rc;
    return WriteOp(key, [&](const Target& t, bool& changed) -> LONG {
        Key* base = FindPath(*g_hives[t.hive].root, t.path);
        if (!base)
            return t.predefined ? (sub.empty() ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND) : ERROR_KEY_DELETED;
        if (sub.empty()) {
            if (base->subkeys.empty() && base->values.empty())
                return ERROR_SUCCESS;
            base->subkeys.clear();
            base->values.clear();
            base->lastWrite = NowFileTime();
            changed = true;
            return ERROR_SUCCESS;
        }
        Key* parent = FindPath(*base, std::vector<std::wstring>(sub.begin(), sub.end() - 1));
        if (!parent || !FindChild(*parent, sub.back()))
            return ERROR_FILE_NOT_FOUND;
        parent->subkeys.erase(LowerBound(*parent, sub.back()));
        parent->lastWrite = NowFileTime();
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass, LPDWORD classSize,
                  FILETIME* lastWriteTime)
{
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    return ReadOp(key, KEY_ENUMERATE_SUB_KEYS, [&](const Target&, Key& k) -> LONG {
        if (index >= k.subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        const Key& sub = *k.subkeys[index];
        if (*nameSize <= sub.name.size())
            return ERROR_MORE_DATA;
        std::wmemcpy(name, sub.name.c_str(), sub.name.size() + 1);
        *nameSize = static_cast<DWORD>(sub.name.size());
        if (keyClass && classSize && *classSize > 0)
            keyClass[0] = L'\0';
        if (classSize)
            *classSize = 0;
        if (lastWriteTime)
            *lastWriteTime = ToFileTime(sub.lastWrite);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValue(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize)
{
    if (!valueName || !valueNameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return ReadOp(key, KEY_QUERY_VALUE, [&](const Target&, Key& k) -> LONG {
        if (index >= k.values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& v = k.values[index];
        if (*valueNameSize <= v.name.size())
            return ERROR_MORE_DATA;
        std::wmemcpy(valueName, v.name.c_str(), v.name.size() + 1);
        *valueNameSize = static_cast<DWORD>(v.name.size());
        return DeliverData(v, type, data, dataSize);
    });
}

LONG RegQueryInfoKey(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                     LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                     LPDWORD securityDescriptorSize, FILETIME* lastWriteTime)
{
    return ReadOp(key, KEY_QUERY_VALUE, [&](const Target&, Key& k) -> LONG {
        if (keyClass && classSize && *classSize > 0)
            keyClass[0] = L'\0';
        if (classSize)
            *classSize = 0;
        std::size_t maxSub = 0;
        for (const auto& s : k.subkeys)
            maxSub = std::max(maxSub, s->name.size());
        std::size_t maxName = 0;
        std::size_t maxData = 0;
        for (const Value& v : k.values) {
            maxName = std::max(maxName, v.name.size());
            maxData = std::max(maxData, ExternalSize(v));
        }
        if (subKeys) *subKeys = static_cast<DWORD>(k.subkeys.size());
        if (maxSubKeyLen) *maxSubKeyLen = static_cast<DWORD>(maxSub);
        if (maxClassLen) *maxClassLen = 0;
        if (values) *values = static_cast<DWORD>(k.values.size());
        if (maxValueNameLen) *maxValueNameLen = static_cast<DWORD>(maxName);
        if (maxValueLen) *maxValueLen = static_cast<DWORD>(std::min<std::size_t>(maxData, 0xFFFFFFFFu));
        if (securityDescriptorSize) *securityDescriptorSize = 0;
        if (lastWriteTime) *lastWriteTime = ToFileTime(k.lastWrite);
        return ERROR_SUCCESS;
    });
}

LONG RegGetValue(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type, PVOID data,
                 LPDWORD dataSize)
{
    const DWORD allowed = flags & RRF_RT_ANY;
    if (allowed == 0 || (data && !dataSize) ||
        ((flags & RRF_SUBKEY_WOW6464KEY) && (flags & RRF_SUBKEY_WOW6432KEY)) ||
        ((allowed & RRF_RT_REG_EXPAND_SZ) && !(flags & RRF_NOEXPAND) && allowed != RRF_RT_ANY))
        return ERROR_INVALID_PARAMETER;
    const DWORD givenSize = dataSize ? *dataSize : 0;
    auto finish = [&](LONG rc) {
        if (rc != ERROR_SUCCESS && (flags & RRF_ZEROONFAILURE) && data && givenSize)
            std::memset(data, 0, givenSize);
        return rc;
    };

    HKEY opened = nullptr;
    HKEY target = key;
    if (subKey && *subKey) {
        if (LONG rc = RegOpenKeyEx(key, subKey, 0, KEY_QUERY_VALUE, &opened))
            return finish(rc);
        target = opened;
    }
    Value value;
    LONG rc = ReadOp(target, KEY_QUERY_VALUE, [&](const Target&, Key& k) -> LONG {
        Value* v = FindValue(k, valueName ? valueName : L"");
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        value = *v;
        return ERROR_SUCCESS;
    });
    if (opened)
        RegCloseKey(opened);
    if (rc != ERROR_SUCCESS)
        return finish(rc);

    if (value.type == REG_EXPAND_SZ && !(flags & RRF_NOEXPAND)) {
        value.text = ExpandEnvironment(value.text);
        value.type = REG_SZ;
    }
    DWORD bit = 0;
    switch (value.type) {
    case REG_NONE: bit = RRF_RT_REG_NONE; break;
    case REG_SZ: bit = RRF_RT_REG_SZ; break;
    case REG_EXPAND_SZ: bit = RRF_RT_REG_EXPAND_SZ; break;
    case REG_BINARY: bit = RRF_RT_REG_BINARY; break;
    case REG_DWORD: bit = RRF_RT_REG_DWORD; break;
    case REG_MULTI_SZ: bit = RRF_RT_REG_MULTI_SZ; break;
    case REG_QWORD: bit = RRF_RT_REG_QWORD; break;
    default: break;
    }
    if ((allowed & bit) == 0)
        return finish(ERROR_UNSUPPORTED_TYPE);
    if (value.type == REG_BINARY && ((allowed == RRF_RT_DWORD && value.bytes.size() != 4) ||
                                     (allowed == RRF_RT_QWORD && value.bytes.size() != 8)))
        return finish(ERROR_DATA_NOT_ACCEPTED);
    return finish(DeliverData(value, type, static_cast<LPBYTE>(data), dataSize));
}
