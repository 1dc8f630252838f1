#pragma once
// The file-system boundary for Windows-form paths, folder creation with
// owner-only modes, and the atomic file replace that settings files use.
#include <optional>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// The Win32 shapes below take Windows-form or native path text and convert it
// with platform::ToNativePath (no variable expansion, as Windows does none).

// Creates one folder, owner-only (0700); the security attributes are ignored.
// ERROR_ALREADY_EXISTS when the path exists, ERROR_PATH_NOT_FOUND when its
// parent does not, ERROR_BAD_NETPATH for a UNC path.
BOOL CreateDirectory(LPCWSTR path, SECURITY_ATTRIBUTES* security);
inline BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES* security) { return CreateDirectory(path, security); }

// TRUE when the file or folder exists (symbolic links followed).
BOOL PathFileExists(LPCWSTR path);
inline BOOL PathFileExistsW(LPCWSTR path) { return PathFileExists(path); }

// FILE_ATTRIBUTE_DIRECTORY for a folder; FILE_ATTRIBUTE_READONLY for a file
// its owner may not write; FILE_ATTRIBUTE_NORMAL for a file with neither.
// INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND (the folder exists but the
// name does not) or ERROR_PATH_NOT_FOUND (a folder on the way is missing).
DWORD GetFileAttributes(LPCWSTR path);
inline DWORD GetFileAttributesW(LPCWSTR path) { return GetFileAttributes(path); }

namespace platform {

// The one conversion of Windows-form path text to a native path.
//  - '\' and '/' are both separators; runs of them become one '/'.
//  - A drive letter ("C:\x", "c:/x", "C:x", "C:") maps under the drive root:
//    when QOR_DRIVES_DIR holds an absolute folder, drive X maps to
//    "$QOR_DRIVES_DIR/x" (letter in lower case) for every drive; otherwise
//    C: maps to "/" and any other drive X: to "/mnt/x".
//  - "\\?\" long-path prefixes are dropped; "\\?\UNC\..." is a UNC path.
//  - A path that starts with one separator is absolute and stays so ("\x" is
//    "/x"); native absolute paths therefore pass through unchanged.
//  - UNC paths ("\\server\share\...", "//server/share") are not files here:
//    the result is nullopt with ERROR_BAD_NETPATH so the caller routes them to
//    the network-share layer (IsUncPath tells them apart beforehand).
//  - Device paths ("\\.\...") and text holding a NUL give nullopt with
//    ERROR_INVALID_NAME.
//  - With expandVariables, %NAME% references are expanded first
//    (platform::ExpandEnvironment, folder variables mapped).
//  ".." and "." are left as they are: resolving them against a root is
//  ResolveUnderRoot's job.
std::optional<std::wstring> ToNativePath(std::wstring_view windowsPath, bool expandVariables = false);

// True for "\\server\share..." in either separator and "\\?\UNC\...".
bool IsUncPath(std::wstring_view path);

// A path received from outside, made absolute under `root` (an existing
// folder). Both separators are accepted in `relative`; "." is dropped and
// ".." goes up one level but never above the root. Refused (nullopt):
//  - an absolute path, a drive letter or a UNC path (ERROR_BAD_PATHNAME);
//  - ".." that would leave the root, a symbolic link anywhere on the way that
//    leads out of the root, or a dangling link at the first missing component
//    (ERROR_ACCESS_DENIED);
//  - a root that does not exist (ERROR_PATH_NOT_FOUND).
// The result is the real path of the longest existing prefix followed by the
// missing components. The check is made now: a folder the peer can also
// modify needs the caller to open with O_NOFOLLOW or under its own lock.
std::optional<std::wstring> ResolveUnderRoot(std::wstring_view root, std::wstring_view relative);

// Creates every missing folder of a native path with `mode` (never
// world-writable: the o+w bit is always dropped; the umask still applies).
// TRUE when the folder exists afterwards; an existing non-folder on the way
// fails with ERROR_DIRECTORY. Existing folders keep their modes.
bool CreateFolderTree(std::wstring_view path, unsigned int mode = 0700);

// Replaces the file at a native path so that a crash leaves either the old or
// the new content, never a part: the bytes go to a temporary file in the same
// folder, which is flushed (fsync), renamed over the file, and the folder is
// flushed. An existing file keeps its permission bits; a new one gets `mode`
// exactly. A symbolic link at the path is kept and its target replaced. The
// folder must exist. Sets the last error on failure.
bool WriteFileAtomically(std::wstring_view path, std::string_view bytes, unsigned int mode = 0600);

// Reads a whole file of at most `maxBytes` bytes. nullopt with the last error
// set when it cannot be read (ERROR_FILE_NOT_FOUND, ...) or is larger
// (ERROR_FILE_INVALID).
std::optional<std::string> ReadWholeFile(std::wstring_view path, std::size_t maxBytes);

// Serialises read-modify-write updates of one file: threads of this process
// through a mutex kept per path, other processes through flock(2) on the
// file's folder (which must exist). Hold it from reading the file to
// WriteFileAtomically.
class FileUpdateLock {
public:
    explicit FileUpdateLock(std::wstring_view path);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

private:
    void* mutex_ = nullptr;
    int folderFd_ = -1;
};

// Native path text for system calls (UTF-8 bytes).
std::string NativePathBytes(std::wstring_view path);

}  // namespace platform
