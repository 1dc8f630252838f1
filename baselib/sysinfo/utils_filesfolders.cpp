// CUtils: whole files and folder trees: tests, listings by age, deletion,
// copying and moving.
//
// Symbolic links are never followed by the walks: a link inside a tree is an
// entry of its own (listed as a file, deleted or copied as a link), so a walk
// never leaves the tree it was given.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

constexpr ULONGLONG kAllBits = ~0ULL;
constexpr int kMaxDays = 1825;

CQorError Win32(DWORD code)
{
    return CQorError(static_cast<LONG>(code));
}

CQorError FromErrno(int err)
{
    return Win32(platform::Win32FromErrno(err));
}

// The native path of path text, or nullopt with *error set.
std::optional<std::string> Native(const CString& path, DWORD* error = nullptr)
{
    const std::optional<std::wstring> native = platform::ToNativePath(path.GetView());
    if (!native || native->empty()) {
        if (error)
            *error = native ? ERROR_PATH_NOT_FOUND : ::GetLastError();
        return std::nullopt;
    }
    return platform::NativePathBytes(*native);
}

std::optional<std::string> Native(const wchar_t* path, DWORD* error = nullptr)
{
    return Native(CString(path ? path : L""), error);
}

ULONGLONG FileTimeOf(const struct timespec& ts)
{
    const long long ticks = static_cast<long long>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100;
    return static_cast<ULONGLONG>(ticks + static_cast<long long>(platform::kFileTimeUnixEpoch));
}

struct Entry {
    std::string name;
    bool folder = false;  // a real folder, not a link to one
    time_t mtime = 0;
};

// The entries of a folder, "." and ".." left out; empty when it cannot be
// read.
std::vector<Entry> ListFolder(const std::string& folder)
{
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return entries;
    const int fd = ::dirfd(dir);
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Entry entry;
        entry.name = name;
        entry.folder = S_ISDIR(st.st_mode);
        entry.mtime = st.st_mtim.tv_sec;
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

CString Wide(const std::string& native)
{
    return CString(platform::Utf8ToWide(native));
}

// Old means last written before now minus the days, both in whole seconds,
// so a file written in the current second is never old.
time_t OldLimit(int days)
{
    days = std::clamp(days, 0, kMaxDays);
    return std::time(nullptr) - static_cast<time_t>(days) * 86400;
}

void ListOld(const CString& folder, CStringArray* files, CStringArray* folders, BOOL recursive, time_t limit)
{
    const std::optional<std::string> native = Native(folder);
    if (!native)
        return;
    for (const Entry& e : ListFolder(*native)) {
        const CString full = CUtils::PathCombineW(folder, Wide(e.name));
        if (!e.folder) {
            if (files && e.mtime < limit)
                files->Add(full);
            continue;
        }
        if (folders && e.mtime < limit)
            folders->Add(full);
        if (recursive)
            ListOld(full, files, folders, recursive, limit);
    }
}

bool IsLink(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Removes the tree below `folder` and the folder, links as links. Folders
// without write permission for their owner are opened up first, as the
// forced file deletion does for read-only files.
void RemoveTree(const std::string& folder)
{
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        ::chmod(folder.c_str(), (st.st_mode & 07777) | S_IRWXU);
    for (const Entry& e : ListFolder(folder)) {
        const std::string path = Join(folder, e.name);
        if (e.folder)
            RemoveTree(path);
        else
            ::unlink(path.c_str());
    }
    ::rmdir(folder.c_str());
}

bool FolderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SyncPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Copies one file's bytes, permission bits and last write time. Refuses to
// copy a file onto itself (which would empty it).
DWORD CopyOneFile(const std::string& from, const std::string& to, bool failIfExists)
{
    struct stat linkInfo {};
    if (::lstat(from.c_str(), &linkInfo) != 0)
        return platform::Win32FromErrno(errno);
    if (S_ISLNK(linkInfo.st_mode)) {
        // A link inside a tree stays a link, so a copy never reads outside it.
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0)
            return platform::Win32FromErrno(errno);
        target.resize(static_cast<std::size_t>(n));
        struct stat existing {};
        if (::lstat(to.c_str(), &existing) == 0) {
            if (failIfExists)
                return ERROR_FILE_EXISTS;
            if (S_ISDIR(existing.st_mode))
                return ERROR_ACCESS_DENIED;
            ::unlink(to.c_str());
        }
        return ::symlink(target.c_str(), to.c_str()) == 0 ? ERROR_SUCCESS : platform::Win32FromErrno(errno);
    }

    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return platform::Win32FromErrno(errno);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return ERROR_ACCESS_DENIED;
    }
    if (platform::CheckShareForDelete(to) == ERROR_SHARING_VIOLATION) {
        // Windows refuses to overwrite a file another opener keeps.
        struct stat target {};
        if (::stat(to.c_str(), &target) == 0) {
            ::close(in);
            return ERROR_SHARING_VIOLATION;
        }
    }
    const mode_t mode = st.st_mode & 0777 & ~static_cast<mode_t>(S_IWOTH);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : 0), mode);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err == EEXIST ? ERROR_FILE_EXISTS : platform::Win32FromErrno(err);
    }
    struct stat outInfo {};
    if (::fstat(out, &outInfo) != 0 || (outInfo.st_dev == st.st_dev && outInfo.st_ino == st.st_ino) ||
        !S_ISREG(outInfo.st_mode)) {
        ::close(in);
        ::close(out);
        return S_ISREG(outInfo.st_mode) ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED;
    }
    DWORD result = ERROR_SUCCESS;
    if (::ftruncate(out, 0) != 0)
        result = platform::Win32FromErrno(errno);
    char buffer[65536];
    while (result == ERROR_SUCCESS) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = platform::Win32FromErrno(errno);
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                result = platform::Win32FromErrno(errno);
                break;
            }
            done += w;
        }
    }
    if (result == ERROR_SUCCESS) {
        ::fchmod(out, mode);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    ::close(in);
    if (::close(out) != 0 && result == ERROR_SUCCESS)
        result = platform::Win32FromErrno(errno);
    return result;
}

DWORD MoveOne(const std::string& from, const std::string& to, DWORD flags)
{
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0)
        return platform::Win32FromErrno(errno);
    if (platform::CheckShareForDelete(from) == ERROR_SHARING_VIOLATION)
        return ERROR_SHARING_VIOLATION;
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    struct stat target {};
    const bool targetExists = ::lstat(to.c_str(), &target) == 0;
    if (targetExists) {
        if (!replace)
            return ERROR_ALREADY_EXISTS;
        // Windows replaces files only, never a folder.
        if (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode))
            return ERROR_ACCESS_DENIED;
        if (platform::CheckShareForDelete(to) == ERROR_SHARING_VIOLATION)
            return ERROR_SHARING_VIOLATION;
    }
    int rc = replace ? ::rename(from.c_str(), to.c_str())
                     : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EEXIST)
        return ERROR_ALREADY_EXISTS;
    if (rc != 0 && errno == EXDEV) {
        if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(source.st_mode))
            return ERROR_NOT_SAME_DEVICE;
        const DWORD copied = CopyOneFile(from, to, !replace);
        if (copied != ERROR_SUCCESS)
            return copied;
        if (::unlink(from.c_str()) != 0)
            return platform::Win32FromErrno(errno);
        rc = 0;
    }
    if (rc != 0)
        return platform::Win32FromErrno(errno);
    if (flags & MOVEFILE_WRITE_THROUGH) {
        if (!S_ISLNK(source.st_mode))
            SyncPath(to);
        SyncPath(ParentOf(to));
    }
    return ERROR_SUCCESS;
}

}  // namespace

BOOL CUtils::CheckFolderExists(const CString& path, DWORD* error, DWORD* attributes)
{
    // Examined without the folder form's trailing separator, so that a
    // missing folder reads ERROR_FILE_NOT_FOUND and a file is a file.
    CString pretty = PathMakeFolderPretty(path);
    while (pretty.GetLength() > 1 && (pretty.Right(1) == L"/" || pretty.Right(1) == L"\\"))
        pretty.Truncate(pretty.GetLength() - 1);
    const DWORD attr = ::GetFileAttributesW(pretty);
    if (attr == INVALID_FILE_ATTRIBUTES) {
        if (error)
            *error = ::GetLastError();
        return FALSE;
    }
    if (attributes)
        *attributes = attr;
    return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL CUtils::CheckFileExists(const CString& path, DWORD* error)
{
    CString trimmed(path);
    trimmed.Trim();
    if (path.IsEmpty() || trimmed.GetLength() != path.GetLength())
        return FALSE;
    const DWORD attr = ::GetFileAttributesW(path);
    if (attr == INVALID_FILE_ATTRIBUTES) {
        if (error)
            *error = ::GetLastError();
        return FALSE;
    }
    return (attr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

ULONGLONG CUtils::GetFileSize(const CString& path, DWORD* error)
{
    DWORD e = ERROR_SUCCESS;
    const std::optional<std::string> native = Native(path, &e);
    struct stat st {};
    if (native && ::stat(native->c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    if (native)
        e = platform::Win32FromErrno(errno);
    if (error)
        *error = e;
    return kAllBits;
}

ULONGLONG CUtils::GetFileLastWriteTime(const CString& path, DWORD* error)
{
    DWORD e = ERROR_SUCCESS;
    const std::optional<std::string> native = Native(path, &e);
    struct stat st {};
    if (native && ::stat(native->c_str(), &st) == 0)
        return FileTimeOf(st.st_mtim);
    if (native)
        e = platform::Win32FromErrno(errno);
    if (error)
        *error = e;
    return kAllBits;
}

void CUtils::GetAllFilesFromFolder(const CString& folder, CStringArray& out, BOOL recursive, int days)
{
    if (!recursive)
        out.RemoveAll();
    ListOld(folder, &out, nullptr, recursive, OldLimit(days));
}

void CUtils::GetAllFoldersFromFolder(const CString& folder, CStringArray& out, BOOL recursive, int days)
{
    if (!recursive)
        out.RemoveAll();
    ListOld(folder, nullptr, &out, recursive, OldLimit(days));
}

void CUtils::DeleteAllFilesFromFolder(const CString& folder, BOOL recursive, BOOL force, int days)
{
    CStringArray files;
    GetAllFilesFromFolder(folder, files, recursive, days);
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        DeleteFileW(files[i], force);
    DeleteEmptyFolders(folder, FALSE);
}

BOOL CUtils::DeleteFileW(CString path, BOOL force)
{
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::string> native = Native(PathMakeFilePretty(path), &error);
    if (!native) {
        ::SetLastError(error);
        return FALSE;
    }
    struct stat st {};
    if (::lstat(native->c_str(), &st) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (platform::CheckShareForDelete(*native) == ERROR_SHARING_VIOLATION) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // A read-only file is refused as Windows refuses it; with force its
    // read-only state is cleared first.
    const bool readOnly = !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
    if (readOnly) {
        if (!force) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        ::chmod(native->c_str(), (st.st_mode & 07777) | S_IWUSR);
    }
    if (::unlink(native->c_str()) != 0) {
        const int err = errno;
        if (force && err == ENOENT)
            return TRUE;
        platform::SetLastErrorFromErrno(err);
        return FALSE;
    }
    return TRUE;
}

void CUtils::DeleteFolder(CString folder)
{
    const std::optional<std::string> native = Native(folder);
    if (!native)
        return;
    std::string path = *native;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (IsLink(path)) {
        // A link to a folder is removed itself; what it points to is not ours.
        ::unlink(path.c_str());
        return;
    }
    if (!FolderExists(path))
        return;
    RemoveTree(path);
}

BOOL CUtils::DeleteEmptyFolders(CString folder, BOOL deleteSelf)
{
    const std::optional<std::string> native = Native(folder);
    if (!native)
        return FALSE;
    bool removed = true;
    while (removed) {
        removed = false;
        for (const Entry& e : ListFolder(*native)) {
            if (!e.folder)
                continue;
            const std::string sub = Join(*native, e.name);
            if (::rmdir(sub.c_str()) == 0 || DeleteEmptyFolders(Wide(sub), TRUE))
                removed = true;
        }
    }
    if (!deleteSelf)
        return FALSE;
    std::string self = *native;
    while (self.size() > 1 && self.back() == '/')
        self.pop_back();
    if (IsLink(self))
        return FALSE;
    return ::rmdir(self.c_str()) == 0;
}

void CUtils::CopyFolder(const CString& source, const CString& target, BOOL move)
{
    const std::optional<std::string> from = Native(source);
    const std::optional<std::string> to = Native(target);
    if (!from || !to || IsLink(*from) || !FolderExists(*from))
        return;
    std::string src = *from;
    while (src.size() > 1 && src.back() == '/')
        src.pop_back();
    std::string dst = *to;
    while (dst.size() > 1 && dst.back() == '/')
        dst.pop_back();
    if (src == dst)
        return;
    if (move && MoveOne(src, dst, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) ==
                    ERROR_SUCCESS)
        return;

    // File by file into the target tree, merging with what is there.
    CStringArray files;
    CStringArray folders;
    ListOld(Wide(src), &files, &folders, TRUE, std::time(nullptr) + 86400);
    for (INT_PTR i = 0; i < folders.GetSize(); ++i) {
        const std::string sub = platform::NativePathBytes(folders[i].GetView());
        platform::CreateFolderTree(platform::Utf8ToWide(dst + sub.substr(src.size())));
    }
    platform::CreateFolderTree(platform::Utf8ToWide(dst));
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const std::string file = platform::NativePathBytes(files[i].GetView());
        const std::string destination = dst + file.substr(src.size());
        EnsureFilePath(Wide(destination));
        if (move)
            MoveOne(file, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
        else
            CopyOneFile(file, destination, false);
    }
    if (move)
        DeleteFolder(Wide(src));
}

CQorError CUtils::MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags)
{
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::string> source = Native(from, &error);
    if (!source)
        return Win32(error);
    const std::optional<std::string> target = Native(to, &error);
    if (!target)
        return Win32(error);
    const DWORD result = MoveOne(*source, *target, flags);
    return result == ERROR_SUCCESS ? CQorError(CQorErrorOKClass()) : Win32(result);
}

CQorError CUtils::CopyFileW(const wchar_t* from, const wchar_t* to, BOOL failIfExists)
{
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::string> source = Native(from, &error);
    if (!source)
        return Win32(error);
    const std::optional<std::string> target = Native(to, &error);
    if (!target)
        return Win32(error);
    const DWORD result = CopyOneFile(*source, *target, failIfExists != FALSE);
    return result == ERROR_SUCCESS ? CQorError(CQorErrorOKClass()) : Win32(result);
}

CQorError CUtils::SetFileCompressed(HANDLE file)
{
    const auto value = reinterpret_cast<std::intptr_t>(file);
    if (file == nullptr || file == INVALID_HANDLE_VALUE || value < 0 || value >= 0x10000)
        return Win32(ERROR_INVALID_HANDLE);
    const int fd = static_cast<int>(value);
    int attributes = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &attributes) != 0)
        return errno == EBADF ? Win32(ERROR_INVALID_HANDLE)
                              : (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL
                                     ? Win32(ERROR_NOT_SUPPORTED)
                                     : FromErrno(errno));
    attributes |= FS_COMPR_FL;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &attributes) != 0)
        return (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL) ? Win32(ERROR_NOT_SUPPORTED)
                                                                            : FromErrno(errno);
    return CQorErrorOKClass();
}

CQorError CUtils::SetFileLastWriteTime(const CString& path, const FILETIME& time)
{
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::string> native = Native(PathMakeFilePretty(path), &error);
    if (!native)
        return Win32(error);
    const long long ticks =
        static_cast<long long>(platform::FileTimeToUInt64(time)) - static_cast<long long>(platform::kFileTimeUnixEpoch);
    long long seconds = ticks / 10000000LL;
    long long rest = ticks % 10000000LL;
    if (rest < 0) {
        rest += 10000000LL;
        --seconds;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(rest * 100);
    // Only an existing file, as opening it for writing would require.
    const int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return FromErrno(errno == ELOOP ? EACCES : errno);
    const int rc = ::futimens(fd, times);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        return FromErrno(err);
    return CQorErrorOKClass();
}
