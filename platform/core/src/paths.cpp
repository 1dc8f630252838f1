#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/env.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace platform {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool HasDrive(std::wstring_view p) { return p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == L':'; }

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && NamesEqualNoCase(text.substr(0, prefix.size()), prefix);
}

// "\\?\" and "//?/" in any mix of separators.
bool HasLongPrefix(std::wstring_view p)
{
    return p.size() >= 4 && IsSeparator(p[0]) && IsSeparator(p[1]) && p[2] == L'?' && IsSeparator(p[3]);
}

bool HasDevicePrefix(std::wstring_view p)
{
    return p.size() >= 4 && IsSeparator(p[0]) && IsSeparator(p[1]) && p[2] == L'.' && IsSeparator(p[3]);
}

std::wstring DriveRoot(wchar_t letter)
{
    wchar_t lower = (letter >= L'A' && letter <= L'Z') ? static_cast<wchar_t>(letter + 32) : letter;
    std::optional<std::wstring> drives = GetProcessEnvironment(L"QOR_DRIVES_DIR");
    if (drives && !drives->empty() && (*drives)[0] == L'/') {
        std::wstring root = *drives;
        while (root.size() > 1 && root.back() == L'/')
            root.pop_back();
        if (root != L"/")
            root += L'/';
        return root + lower;
    }
    if (lower == L'c')
        return L"/";
    return std::wstring(L"/mnt/") + lower;
}

// Separators become '/', runs of them one.
std::wstring NormaliseSeparators(std::wstring_view p)
{
    std::wstring out;
    out.reserve(p.size());
    for (wchar_t c : p) {
        if (IsSeparator(c)) {
            if (out.empty() || out.back() != L'/')
                out += L'/';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::wstring> SplitComponents(std::wstring_view p)
{
    std::vector<std::wstring> parts;
    std::size_t i = 0;
    while (i <= p.size()) {
        std::size_t j = i;
        while (j < p.size() && !IsSeparator(p[j]))
            ++j;
        if (j > i)
            parts.emplace_back(p.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

bool IsUnder(const std::string& path, const std::string& root)
{
    if (path == root)
        return true;
    if (root == "/")
        return !path.empty() && path[0] == '/';
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

std::optional<std::string> RealPath(const std::string& p)
{
    char* r = realpath(p.c_str(), nullptr);
    if (!r)
        return std::nullopt;
    std::string out(r);
    std::free(r);
    return out;
}

std::string JoinNarrow(const std::string& base, const std::string& name)
{
    if (!base.empty() && base.back() == '/')
        return base + name;
    return base + '/' + name;
}

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::mutex g_lockTableMutex;
std::map<std::string, std::unique_ptr<std::mutex>> g_fileLocks;

}  // namespace

std::string NativePathBytes(std::wstring_view path) { return WideToUtf8(path); }

bool IsUncPath(std::wstring_view path)
{
    if (HasLongPrefix(path))
        return StartsWithNoCase(path.substr(4), L"UNC\\") || StartsWithNoCase(path.substr(4), L"UNC/");
    if (HasDevicePrefix(path))
        return false;
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

std::optional<std::wstring> ToNativePath(std::wstring_view windowsPath, bool expandVariables)
{
    std::wstring expanded;
    std::wstring_view p = windowsPath;
    if (expandVariables) {
        expanded = ExpandEnvironment(windowsPath);
        p = expanded;
    }
    if (p.find(L'\0') != std::wstring_view::npos) {
        ::SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    if (IsUncPath(p)) {
        ::SetLastError(ERROR_BAD_NETPATH);
        return std::nullopt;
    }
    if (HasDevicePrefix(p)) {
        ::SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    if (HasLongPrefix(p))
        p.remove_prefix(4);
    if (HasDrive(p)) {
        std::wstring root = DriveRoot(p[0]);
        std::wstring rest = NormaliseSeparators(p.substr(2));
        if (!rest.empty() && rest[0] == L'/')
            rest.erase(0, 1);
        if (rest.empty())
            return root;
        if (root.back() == L'/')
            return root + rest;
        return root + L'/' + rest;
    }
    return NormaliseSeparators(p);
}

std::optional<std::wstring> ResolveUnderRoot(std::wstring_view root, std::wstring_view relative)
{
    if (root.empty() || root[0] != L'/' || root.find(L'\0') != std::wstring_view::npos) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    std::optional<std::string> realRoot = RealPath(NativePathBytes(root));
    struct stat st {};
    if (!realRoot || stat(realRoot->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    if (relative.find(L'\0') != std::wstring_view::npos || (!relative.empty() && IsSeparator(relative[0])) ||
        HasDrive(relative)) {
        ::SetLastError(ERROR_BAD_PATHNAME);
        return std::nullopt;
    }
    std::vector<std::string> parts;
    for (const std::wstring& c : SplitComponents(relative)) {
        if (c == L".")
            continue;
        if (c == L"..") {
            if (parts.empty()) {
                ::SetLastError(ERROR_ACCESS_DENIED);
                return std::nullopt;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(WideToUtf8(c));
    }
    // The longest prefix that exists is resolved by the kernel's rules and
    // must stay under the root; the rest does not exist yet.
    std::size_t existing = parts.size();
    std::optional<std::string> resolved;
    for (;;) {
        std::string candidate = *realRoot;
        for (std::size_t i = 0; i < existing; ++i)
            candidate = JoinNarrow(candidate, parts[i]);
        resolved = RealPath(candidate);
        if (resolved || existing == 0)
            break;
        --existing;
    }
    if (!resolved || !IsUnder(*resolved, *realRoot)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    if (existing < parts.size()) {
        // The first missing name must really be missing: a dangling link
        // there would let a later create follow it out of the root.
        struct stat lst {};
        std::string next = JoinNarrow(*resolved, parts[existing]);
        if (lstat(next.c_str(), &lst) == 0 || errno != ENOENT) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return std::nullopt;
        }
    }
    std::string out = *resolved;
    for (std::size_t i = existing; i < parts.size(); ++i)
        out = JoinNarrow(out, parts[i]);
    return Utf8ToWide(out);
}

bool CreateFolderTree(std::wstring_view path, unsigned int mode)
{
    mode &= 07777u & ~static_cast<unsigned int>(S_IWOTH);
    std::string p = NativePathBytes(path);
    if (p.empty() || p.find('\0') != std::string::npos) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::size_t pos = (p[0] == '/') ? 1 : 0;
    for (;;) {
        std::size_t slash = p.find('/', pos);
        std::string prefix = p.substr(0, slash);
        bool last = slash == std::string::npos || p.find_first_not_of('/', slash) == std::string::npos;
        if (!prefix.empty() && prefix != "/" && prefix.back() != '/') {
            if (mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0) {
                int err = errno;
                struct stat st {};
                if (err != EEXIST || stat(prefix.c_str(), &st) != 0) {
                    platform::SetLastErrorFromErrno(err == EEXIST ? errno : err);
                    return false;
                }
                if (!S_ISDIR(st.st_mode)) {
                    ::SetLastError(ERROR_DIRECTORY);
                    return false;
                }
            }
        }
        if (last)
            return true;
        pos = slash + 1;
    }
}

std::optional<std::string> ReadWholeFile(std::wstring_view path, std::size_t maxBytes)
{
    std::string p = NativePathBytes(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        platform::SetLastErrorFromErrno(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        platform::SetLastErrorFromErrno(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        ::SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        ::SetLastError(ERROR_FILE_INVALID);
        return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            platform::SetLastErrorFromErrno(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            ::SetLastError(ERROR_FILE_INVALID);
            return std::nullopt;
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

namespace {

// Temporary copies that writers killed mid-write left next to `name`: each
// names its writer's process, and one whose process is gone is removed.
void RemoveOrphanedTemporaries(int dirFd, const std::string& name)
{
    const int scanFd = ::dup(dirFd);
    if (scanFd < 0)
        return;
    DIR* folder = ::fdopendir(scanFd);
    if (folder == nullptr) {
        ::close(scanFd);
        return;
    }
    const std::string prefix = "." + name + ".tmp";
    std::vector<std::string> orphans;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view found(entry->d_name);
        if (found.size() <= prefix.size() || found.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string_view rest = found.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash > 9)
            continue;
        pid_t pid = 0;
        bool digits = true;
        for (const char c : rest.substr(0, dash)) {
            digits = digits && c >= '0' && c <= '9';
            pid = pid * 10 + (c - '0');
        }
        if (digits && pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            orphans.emplace_back(found);
    }
    ::closedir(folder);
    for (const std::string& orphan : orphans)
        unlinkat(dirFd, orphan.c_str(), 0);
}

}  // namespace

bool WriteFileAtomically(std::wstring_view path, std::string_view bytes, unsigned int mode)
{
    std::string target = NativePathBytes(path);
    if (target.empty() || target.find('\0') != std::string::npos || target.back() == '/') {
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    struct stat lst {};
    if (lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (std::optional<std::string> real = RealPath(target))
            target = *real;
    }
    std::string folder = FolderOf(target);
    std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);

    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        int err = errno;
        ::SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : platform::Win32FromErrno(err));
        return false;
    }
    mode_t fileMode = static_cast<mode_t>(mode & 07777u);
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, 0) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(dirFd);
            ::SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        fileMode = st.st_mode & 07777;
    }

    static std::atomic<unsigned> counter{0};
    std::string tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tempName = "." + name + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
                   std::to_string(ts.tv_nsec);
        fd = ::openat(dirFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        platform::SetLastErrorFromErrno(errno);
        ::close(dirFd);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && fchmod(fd, fileMode) == 0 && fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && renameat(dirFd, tempName.c_str(), dirFd, name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlinkat(dirFd, tempName.c_str(), 0);
        ::close(dirFd);
        platform::SetLastErrorFromErrno(err);
        return false;
    }
    // The rename is durable only once the folder is on disk too.
    fsync(dirFd);
    RemoveOrphanedTemporaries(dirFd, name);
    ::close(dirFd);
    return true;
}

FileUpdateLock::FileUpdateLock(std::wstring_view path)
{
    std::string target = NativePathBytes(path);
    std::mutex* m = nullptr;
    {
        std::lock_guard lock(g_lockTableMutex);
        auto& slot = g_fileLocks[target];
        if (!slot)
            slot = std::make_unique<std::mutex>();
        m = slot.get();
    }
    m->lock();
    mutex_ = m;
    folderFd_ = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ >= 0) {
        while (flock(folderFd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

FileUpdateLock::~FileUpdateLock()
{
    if (folderFd_ >= 0)
        ::close(folderFd_);  // releases the flock
    static_cast<std::mutex*>(mutex_)->unlock();
}

}  // namespace platform

BOOL CreateDirectory(LPCWSTR path, SECURITY_ATTRIBUTES*)
{
    if (!path || !*path) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::optional<std::wstring> native = platform::ToNativePath(path);
    if (!native)
        return FALSE;
    if (mkdir(platform::NativePathBytes(*native).c_str(), 0700) != 0) {
        int err = errno;
        ::SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : platform::Win32FromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL PathFileExists(LPCWSTR path)
{
    if (!path || !*path)
        return FALSE;
    std::optional<std::wstring> native = platform::ToNativePath(path);
    if (!native)
        return FALSE;
    struct stat st {};
    if (stat(platform::NativePathBytes(*native).c_str(), &st) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributes(LPCWSTR path)
{
    if (!path || !*path) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::optional<std::wstring> native = platform::ToNativePath(path);
    if (!native)
        return INVALID_FILE_ATTRIBUTES;
    std::string p = platform::NativePathBytes(*native);
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) {
        int err = errno;
        if (err == ENOENT) {
            // Windows tells a missing name from a missing folder on the way.
            std::string folder = platform::FolderOf(p);
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            struct stat dst {};
            bool folderThere = stat(folder.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode);
            ::SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        } else {
            platform::SetLastErrorFromErrno(err);
        }
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        return FILE_ATTRIBUTE_READONLY;
    return FILE_ATTRIBUTE_NORMAL;
}
