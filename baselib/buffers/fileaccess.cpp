#include "baselib/buffers/fileaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "baselib/paths/localpath.h"
#include "baselib/paths/networkshares.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/utils.h"
#include "platform/file.h"
#include "platform/fileshare.h"
#include "platform/handle.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

// The descriptor a CSecurityAttributes makes: permission bits for new files
// and folders, recognised by its tag.
constexpr DWORD kDescriptorTag = 0x31445351u;  // "QSD1"
struct QorSecurityDescriptor {
    DWORD tag;
    DWORD fileMode;
    DWORD folderMode;
};
// The access list: one entry (the trustee's permissions as mode bits).
struct QorAccessList {
    DWORD entries;
    DWORD permissions;
};

CQorError Win32Error(DWORD code)
{
    ::SetLastError(code);
    return CQorError(static_cast<LONG>(code));
}

CQorError ErrnoError(int err)
{
    return CQorError(static_cast<LONG>(platform::SetLastErrorFromErrno(err)));
}

int DescriptorOf(HANDLE handle)
{
    const auto value = reinterpret_cast<std::intptr_t>(handle);
    return value < 0 || value > INT_MAX ? -1 : static_cast<int>(value);
}

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

FILETIME FileTimeOf(long long seconds, long long nanoseconds)
{
    const long long ticks = seconds * 10000000LL + nanoseconds / 100;
    const unsigned long long value = static_cast<unsigned long long>(ticks) + platform::kFileTimeUnixEpoch;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return ft;
}

unsigned long long ValueOf(const FILETIME& t)
{
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

bool IsZero(const FILETIME* t)
{
    return t == nullptr || ValueOf(*t) == 0;
}

struct timespec TimespecOf(const FILETIME* t)
{
    struct timespec ts {};
    if (IsZero(t)) {
        ts.tv_nsec = UTIME_OMIT;
        return ts;
    }
    const long long ticks = static_cast<long long>(ValueOf(*t) - platform::kFileTimeUnixEpoch);
    long long seconds = ticks / 10000000LL;
    long long rest = ticks % 10000000LL;
    if (rest < 0) {
        rest += 10000000LL;
        seconds -= 1;
    }
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>(rest * 100);
    return ts;
}

// A FILETIME as the framework's CTime (whole seconds); 0 for a zero time or
// one that does not convert.
CTime CTimeOf(const FILETIME& t)
{
    const unsigned long long value = ValueOf(t);
    if (value == 0 || value >= (1ull << 63))
        return CTime();
    const long long ticks = static_cast<long long>(value) - static_cast<long long>(platform::kFileTimeUnixEpoch);
    long long seconds = ticks / 10000000LL;
    if (ticks % 10000000LL < 0)
        seconds -= 1;
    return CTime(static_cast<std::int64_t>(seconds));
}

bool IsSep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The path without its last element, as the shell cuts it: the root stays.
CString FolderOf(const CString& path)
{
    const std::wstring& text = path.GetStdString();
    const std::size_t slash = text.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return CString();
    if (slash == 0)
        return CString(text.substr(0, 1));
    if (slash == 2 && text[1] == L':')
        return CString(text.substr(0, 3));
    return CString(text.substr(0, slash));
}

std::optional<std::string> NativeOf(const CString& path)
{
    const std::optional<std::wstring> native = platform::ToNativePath(path.GetView());
    if (!native)
        return std::nullopt;
    return platform::NativePathBytes(*native);
}

// The last element of a path (for the hidden attribute).
bool IsHiddenName(const CString& path)
{
    const std::wstring& text = path.GetStdString();
    const std::size_t slash = text.find_last_of(L"\\/");
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    return start < text.size() && text[start] == L'.';
}

DWORD AttributesOf(mode_t mode, const CString& path)
{
    DWORD attributes = S_ISDIR(mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (IsHiddenName(path))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

// Applies the read-only attribute to a local file by name.
CQorError ApplyReadOnly(const std::string& native, bool readOnly)
{
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
        return ErrnoError(errno);
    mode_t mode = st.st_mode & 07777;
    const mode_t wanted = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(native.c_str(), wanted) != 0)
        return ErrnoError(errno);
    return CQorErrorOKClass();
}

}  // namespace

// ------------------------------------------------------------ CSecurityAttributes

// Constant-initialised, so the library's load-time set-up may fill it before
// this file's own static objects exist.
constinit CSecurityAttributes CSecurityAttributes::g_ForEveryone;

CSecurityAttributes::~CSecurityAttributes()
{
    Clear();
}

void CSecurityAttributes::Clear()
{
    std::free(m_pEveryoneSID);
    std::free(m_pACL);
    std::free(m_pSD);
    std::free(m_pSA);
    m_pEveryoneSID = nullptr;
    m_pACL = nullptr;
    m_pSD = nullptr;
    m_pSA = nullptr;
}

CQorError CSecurityAttributes::InitializeSecurityAttributesForEveryone()
{
    return Initialize(0664, 0775, "S-1-1-0");
}

CQorError CSecurityAttributes::InitializeSecurityAttributesForOwner()
{
    return Initialize(0600, 0700, "S-1-3-4");
}

CQorError CSecurityAttributes::Initialize(unsigned fileMode, unsigned folderMode, const char* sid)
{
    Clear();
    m_pEveryoneSID = ::strdup(sid);
    if (m_pEveryoneSID == nullptr)
        return CQorError(E_OUTOFMEMORY);
    auto* acl = static_cast<QorAccessList*>(std::calloc(1, sizeof(QorAccessList)));
    if (acl == nullptr)
        return CQorError(E_OUTOFMEMORY);
    acl->entries = 1;
    acl->permissions = folderMode;
    m_pACL = acl;
    auto* sd = static_cast<QorSecurityDescriptor*>(std::calloc(1, sizeof(QorSecurityDescriptor)));
    if (sd == nullptr)
        return CQorError(E_OUTOFMEMORY);
    sd->tag = kDescriptorTag;
    sd->fileMode = fileMode;
    sd->folderMode = folderMode;
    m_pSD = sd;
    auto* sa = static_cast<SECURITY_ATTRIBUTES*>(std::calloc(1, sizeof(SECURITY_ATTRIBUTES)));
    if (sa == nullptr)
        return CQorError(E_OUTOFMEMORY);
    sa->nLength = sizeof(SECURITY_ATTRIBUTES);
    sa->lpSecurityDescriptor = sd;
    sa->bInheritHandle = TRUE;
    m_pSA = sa;
    return CQorErrorOKClass();
}

bool CSecurityAttributes::GetModes(const SECURITY_ATTRIBUTES* attributes, unsigned& fileMode, unsigned& folderMode)
{
    if (attributes == nullptr || attributes->lpSecurityDescriptor == nullptr)
        return false;
    const auto* sd = static_cast<const QorSecurityDescriptor*>(attributes->lpSecurityDescriptor);
    if (sd->tag != kDescriptorTag)
        return false;
    // Never world-writable, whatever a descriptor says.
    fileMode = sd->fileMode & 07775;
    folderMode = sd->folderMode & 07775;
    return true;
}

// ------------------------------------------------------------ CFileAccess

CFileAccess::CFileAccess() : m_hFile(INVALID_HANDLE_VALUE) {}

CFileAccess::CFileAccess(CFileAccess&& other) noexcept
    : CQorFile(std::move(other)),
      m_nOpenFlags(other.m_nOpenFlags),
      m_hFile(other.m_hFile),
      m_strInitialFilePath(other.m_strInitialFilePath),
      m_strFileNameRelative(other.m_strFileNameRelative),
      m_strRealFilePath(other.m_strRealFilePath),
      m_pQorPath(std::move(other.m_pQorPath)),
      m_desiredAccess(other.m_desiredAccess),
      m_remote(std::move(other.m_remote))
{
    other.Reset();
}

CFileAccess& CFileAccess::operator=(CFileAccess&& other) noexcept
{
    if (this == &other)
        return *this;
    if (m_remote)
        m_remote->Close();
    else if (m_hFile != INVALID_HANDLE_VALUE)
        ::close(DescriptorOf(m_hFile));
    m_remote.reset();
    m_nOpenFlags = other.m_nOpenFlags;
    m_hFile = other.m_hFile;
    m_strInitialFilePath = other.m_strInitialFilePath;
    m_strFileNameRelative = other.m_strFileNameRelative;
    m_strRealFilePath = other.m_strRealFilePath;
    m_pQorPath = std::move(other.m_pQorPath);
    m_desiredAccess = other.m_desiredAccess;
    m_remote = std::move(other.m_remote);
    other.Reset();
    return *this;
}

CFileAccess::~CFileAccess()
{
    CloseFile(0);
}

void CFileAccess::Reset()
{
    m_nOpenFlags = 0;
    m_hFile = INVALID_HANDLE_VALUE;
    m_strInitialFilePath.Empty();
    m_strFileNameRelative.Empty();
    m_strRealFilePath.Empty();
    m_pQorPath.reset();
    m_desiredAccess = 0;
    m_remote.reset();
}

CQorError CFileAccess::NotOpen() const
{
    return CQorError(EC_NotInit);
}

int CFileAccess::IsOpen() const
{
    return m_hFile != INVALID_HANDLE_VALUE || m_remote != nullptr;
}

std::shared_ptr<CQorPath> CFileAccess::GetQorPath() const
{
    return m_pQorPath;
}

CQorError CFileAccess::Open(const CString& path, UINT openFlags, const COpenFileParams& params)
{
    CloseFile(0);
    DWORD access = 0;
    switch (openFlags & 0x3) {
    case CFile::modeRead: access = GENERIC_READ; break;
    case CFile::modeWrite: access = GENERIC_WRITE; break;
    case CFile::modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: access = 0; break;
    }
    DWORD share = 0;
    switch (openFlags & 0x70) {
    case CFile::shareDenyWrite: share = FILE_SHARE_READ; break;
    case CFile::shareDenyRead: share = FILE_SHARE_WRITE; break;
    case CFile::shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;
    }
    DWORD disposition = OPEN_EXISTING;
    if (openFlags & CFile::modeCreate)
        disposition = (openFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (openFlags & CFile::osNoBuffer)
        flags |= FILE_FLAG_NO_BUFFERING;
    if (openFlags & CFile::osWriteThrough)
        flags |= FILE_FLAG_WRITE_THROUGH;
    if (openFlags & CFile::osRandomAccess)
        flags |= FILE_FLAG_RANDOM_ACCESS;
    if (openFlags & CFile::osSequentialScan)
        flags |= FILE_FLAG_SEQUENTIAL_SCAN;
    if (openFlags & osTemporary)
        flags |= FILE_ATTRIBUTE_TEMPORARY;
    flags |= params.FlagsAndAttributes();
    return CreateFileEx(path, disposition, access, flags, share, params.SecurityAttributes(), openFlags);
}

CQorError CFileAccess::Open(std::shared_ptr<CLocalPath> folder, const CString& name, UINT openFlags,
                            const COpenFileParams& params)
{
    if (!folder)
        return CQorError(E_INVALIDARG);
    // A name relative to a folder stays inside it.
    if (!IsContainedRelativeName(name))
        return Win32Error(ERROR_INVALID_NAME);
    const CString full = CUtils::PathCombineW(folder->GetPath(), name);
    CQorError result = Open(full, openFlags, params);
    if (result.IsSuccess()) {
        m_pQorPath = std::move(folder);
        m_strFileNameRelative = name;
        m_strInitialFilePath = name;
    }
    return result;
}

CQorError CFileAccess::CreateFileEx(const CString& path, DWORD creationDisposition, DWORD desiredAccess,
                                    DWORD flagsAndAttributes, DWORD shareMode, SECURITY_ATTRIBUTES* securityAttributes,
                                    UINT openFlags)
{
    CloseFile(0);
    const bool network = qornet::IsNetworkName(path);
    unsigned fileMode = 0;
    unsigned folderMode = 0;
    const bool ownModes = CSecurityAttributes::GetModes(securityAttributes, fileMode, folderMode);
    const bool creates = creationDisposition == CREATE_NEW || creationDisposition == CREATE_ALWAYS ||
                         creationDisposition == OPEN_ALWAYS;
    if (creates) {
        // A failure here is reported by the open that follows.
        const CString folder = FolderOf(path);
        if (!folder.IsEmpty()) {
            if (network) {
                qornet::CreateFolderTree(folder);
            } else if (ownModes) {
                if (const std::optional<std::wstring> native = platform::ToNativePath(folder.GetView()))
                    platform::CreateFolderTree(*native, folderMode);
            } else {
                CUtils::EnsureDirectoryPath(folder, FALSE, securityAttributes, nullptr);
            }
        }
    }

    CString real;
    int fd = -1;
    std::unique_ptr<qornet::CSmbFile> remote;
    if (network) {
        const DWORD rc = qornet::OpenFile(path, desiredAccess, shareMode, creationDisposition, remote, nullptr);
        if (rc != ERROR_SUCCESS)
            return Win32Error(rc);
        // The server's name for the file is the name it was opened by.
        real = path;
    } else {
        const std::optional<std::string> native = NativeOf(path);
        if (!native)
            return Win32Error(::GetLastError() != ERROR_SUCCESS ? ::GetLastError() : ERROR_INVALID_NAME);
        DWORD access = 0;
        if (desiredAccess & GENERIC_READ)
            access |= platform::kShareAccessRead;
        if (desiredAccess & GENERIC_WRITE)
            access |= platform::kShareAccessWrite;
        platform::OpenDisposition disposition;
        switch (creationDisposition) {
        case CREATE_NEW: disposition = platform::OpenDisposition::CreateNew; break;
        case CREATE_ALWAYS: disposition = platform::OpenDisposition::CreateAlways; break;
        case OPEN_EXISTING: disposition = platform::OpenDisposition::OpenExisting; break;
        case OPEN_ALWAYS: disposition = platform::OpenDisposition::OpenAlways; break;
        case TRUNCATE_EXISTING: disposition = platform::OpenDisposition::TruncateExisting; break;
        default: return Win32Error(ERROR_INVALID_PARAMETER);
        }
        int extra = 0;
        if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH)
            extra |= O_DSYNC;
        DWORD error = ERROR_SUCCESS;
        fd = platform::OpenShared(*native, access, shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE),
                                  disposition, extra, &error);
        if (fd < 0)
            return Win32Error(error);
        const bool created = creates && ::GetLastError() != ERROR_ALREADY_EXISTS;
        if (created && ownModes)
            ::fchmod(fd, static_cast<mode_t>(fileMode));
        if (flagsAndAttributes & FILE_FLAG_RANDOM_ACCESS)
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
        else if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN)
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        if (CUtils::GetFinalPathNameByHandleVista(HandleOf(fd), real).IsFailed())
            real = path;
    }

    // The folder of the real path as a storage path.
    std::shared_ptr<CQorPath> storage;
    const std::wstring& text = real.GetStdString();
    const std::size_t i = text.find_last_of(L"\\/");
    if (i != std::wstring::npos && i > 0) {
        std::shared_ptr<CQorPath> folder;
        if (CQorPathUtil::FromString(CString(text.substr(0, i + 1)), folder).IsSuccess())
            storage = std::dynamic_pointer_cast<CLocalPath>(folder);
        if (storage) {
            m_strFileNameRelative = CString(text.substr(i + 1));
            m_strRealFilePath = real;
        }
    }
    if (!storage) {
        storage = std::make_shared<CLocalPath>(CString(L"<<invalid path>>"));
        m_strFileNameRelative = real;
        m_strRealFilePath = real;
    }
    m_pQorPath = std::move(storage);
    if (network)
        m_remote = std::move(remote);
    else
        m_hFile = HandleOf(fd);
    m_strInitialFilePath = path;
    m_nOpenFlags = openFlags;
    m_desiredAccess = desiredAccess;
    return CQorErrorOKClass();
}

CQorError CFileAccess::CloseFile(int deleteFile)
{
    CQorError result = CQorErrorOKClass();
    if (m_remote) {
        const DWORD rc = m_remote->Close();
        if (rc != ERROR_SUCCESS)
            result = Win32Error(rc);
        m_remote.reset();
    } else if (m_hFile != INVALID_HANDLE_VALUE) {
        if (::close(DescriptorOf(m_hFile)) != 0 && errno != EINTR)
            result = ErrnoError(errno);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    if ((m_nOpenFlags & modeDeleteOnClose) != 0 || deleteFile != 0) {
        const CString& real = GetRealFilePath();
        if (!real.IsEmpty())
            RemoveFile(real);
    }
    Reset();
    return result;
}

HANDLE CFileAccess::DetachOSHandle()
{
    if (m_remote) {
        ::SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = m_hFile;
    Reset();
    return handle;
}

CQorError CFileAccess::Flush()
{
    if (!IsOpen())
        return NotOpen();
    if (m_remote)
        return CQorErrorOKClass();
    if (::fsync(DescriptorOf(m_hFile)) != 0 && errno != EINVAL)
        return ErrnoError(errno);
    return CQorErrorOKClass();
}

CQorError CFileAccess::SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const
{
    if (!IsOpen())
        return NotOpen();
    if (moveMethod > 2)
        return Win32Error(ERROR_INVALID_PARAMETER);
    LONGLONG position = 0;
    if (m_remote) {
        const DWORD rc = m_remote->Seek(distance, static_cast<int>(moveMethod), position);
        if (rc != ERROR_SUCCESS)
            return Win32Error(rc);
    } else {
        const int whence = moveMethod == 0 ? SEEK_SET : moveMethod == 1 ? SEEK_CUR : SEEK_END;
        const off_t result = ::lseek(DescriptorOf(m_hFile), static_cast<off_t>(distance), whence);
        if (result < 0)
            return errno == EINVAL ? Win32Error(ERROR_NEGATIVE_SEEK) : ErrnoError(errno);
        position = static_cast<LONGLONG>(result);
    }
    if (newPosition != nullptr)
        *newPosition = position;
    return CQorErrorOKClass();
}

CQorError CFileAccess::GetFilePointer(LONGLONG& position) const
{
    return SetFilePointer(0, FileCurrent, &position);
}

CQorError CFileAccess::GetFileSize(LONGLONG& size) const
{
    if (!IsOpen())
        return NotOpen();
    if (m_remote) {
        qornet::CSmbStat st;
        const DWORD rc = m_remote->Stat(st);
        if (rc != ERROR_SUCCESS)
            return Win32Error(rc);
        size = static_cast<LONGLONG>(st.size);
        return CQorErrorOKClass();
    }
    struct stat st {};
    if (::fstat(DescriptorOf(m_hFile), &st) != 0)
        return ErrnoError(errno);
    size = static_cast<LONGLONG>(st.st_size);
    return CQorErrorOKClass();
}

CQorError CFileAccess::Read(BYTE* dst, DWORD count, DWORD& read) const
{
    read = 0;
    if (!IsOpen())
        return NotOpen();
    if ((m_desiredAccess & GENERIC_READ) == 0)
        return Win32Error(ERROR_ACCESS_DENIED);
    if (count == 0)
        return CQorErrorOKClass();
    if (dst == nullptr)
        return Win32Error(ERROR_INVALID_PARAMETER);
    if (m_remote) {
        const DWORD rc = m_remote->Read(dst, count, read);
        return rc == ERROR_SUCCESS ? CQorError(CQorErrorOKClass()) : Win32Error(rc);
    }
    const int fd = DescriptorOf(m_hFile);
    while (read < count) {
        const ssize_t n = ::read(fd, dst + read, count - read);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoError(errno);
        }
        if (n == 0)
            break;
        read += static_cast<DWORD>(n);
    }
    return CQorErrorOKClass();
}

CQorError CFileAccess::Write(const void* src, DWORD count, DWORD* written) const
{
    DWORD done = 0;
    if (written != nullptr)
        *written = 0;
    if (!IsOpen())
        return NotOpen();
    if (count == 0)
        return CQorErrorOKClass();
    if ((m_desiredAccess & GENERIC_WRITE) == 0)
        return Win32Error(ERROR_ACCESS_DENIED);
    if (src == nullptr)
        return Win32Error(ERROR_INVALID_PARAMETER);
    CQorError result = CQorErrorOKClass();
    if (m_remote) {
        const DWORD rc = m_remote->Write(src, count, done);
        if (rc != ERROR_SUCCESS)
            result = Win32Error(rc);
    } else {
        const int fd = DescriptorOf(m_hFile);
        const auto* bytes = static_cast<const BYTE*>(src);
        while (done < count) {
            const ssize_t n = ::write(fd, bytes + done, count - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                result = ErrnoError(errno == ENOSPC ? ENOSPC : errno);
                break;
            }
            if (n == 0)
                break;
            done += static_cast<DWORD>(n);
        }
    }
    if (written != nullptr)
        *written = done;
    if (result.IsFailed())
        return result;
    if (done < count)
        return Win32Error(ERROR_WRITE_FAULT);
    return CQorErrorOKClass();
}

CQorError CFileAccess::GetFileBasicInfo(BY_HANDLE_FILE_INFORMATION& information) const
{
    if (!IsOpen())
        return NotOpen();
    std::memset(&information, 0, sizeof information);
    if (m_remote) {
        qornet::CSmbStat st;
        const DWORD rc = m_remote->Stat(st);
        if (rc != ERROR_SUCCESS)
            return Win32Error(rc);
        information.dwFileAttributes = st.attributes;
        if (IsHiddenName(m_strRealFilePath))
            information.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
        information.ftCreationTime = st.creation;
        information.ftLastAccessTime = st.lastAccess;
        information.ftLastWriteTime = st.lastWrite;
        information.nFileSizeHigh = static_cast<DWORD>(st.size >> 32);
        information.nFileSizeLow = static_cast<DWORD>(st.size & 0xFFFFFFFFu);
        information.nNumberOfLinks = 1;
        return CQorErrorOKClass();
    }
    const int fd = DescriptorOf(m_hFile);
    struct statx stx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return ErrnoError(errno);
    information.dwFileAttributes = AttributesOf(stx.stx_mode, m_strRealFilePath);
    if (stx.stx_mask & STATX_BTIME)
        information.ftCreationTime = FileTimeOf(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
    else
        information.ftCreationTime = FileTimeOf(stx.stx_ctime.tv_sec, stx.stx_ctime.tv_nsec);
    information.ftLastAccessTime = FileTimeOf(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    information.ftLastWriteTime = FileTimeOf(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    information.dwVolumeSerialNumber = static_cast<DWORD>((static_cast<unsigned long long>(stx.stx_dev_major) << 20) |
                                                          stx.stx_dev_minor);
    information.nFileSizeHigh = static_cast<DWORD>(stx.stx_size >> 32);
    information.nFileSizeLow = static_cast<DWORD>(stx.stx_size & 0xFFFFFFFFu);
    information.nNumberOfLinks = stx.stx_nlink;
    information.nFileIndexHigh = static_cast<DWORD>(stx.stx_ino >> 32);
    information.nFileIndexLow = static_cast<DWORD>(stx.stx_ino & 0xFFFFFFFFu);
    return CQorErrorOKClass();
}

CQorError CFileAccess::GetFileAttributesW(DWORD& attributes) const
{
    BY_HANDLE_FILE_INFORMATION info;
    CQorError result = GetFileBasicInfo(info);
    if (result.IsFailed())
        return result;
    attributes = info.dwFileAttributes;
    return CQorErrorOKClass();
}

CQorError CFileAccess::GetFileSTATSTG(tagSTATSTG& stat) const
{
    BY_HANDLE_FILE_INFORMATION info;
    CQorError result = GetFileBasicInfo(info);
    if (result.IsFailed())
        return result;
    stat.cbSize.u.HighPart = info.nFileSizeHigh;
    stat.cbSize.u.LowPart = info.nFileSizeLow;
    stat.mtime = info.ftLastWriteTime;
    stat.ctime = info.ftCreationTime;
    stat.atime = info.ftLastAccessTime;
    return CQorErrorOKClass();
}

CQorError CFileAccess::GetFileStatus(CFileStatus& status) const
{
    BY_HANDLE_FILE_INFORMATION info;
    CQorError result = GetFileBasicInfo(info);
    if (result.IsFailed())
        return result;
    status.m_mtime = CTimeOf(info.ftLastWriteTime);
    status.m_ctime = CTimeOf(info.ftCreationTime);
    status.m_atime = CTimeOf(info.ftLastAccessTime);
    if (status.m_ctime.GetTime() == 0)
        status.m_ctime = status.m_mtime;
    if (status.m_atime.GetTime() == 0)
        status.m_atime = status.m_mtime;
    status.m_size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.m_attribute = static_cast<BYTE>(info.dwFileAttributes & 0xFF);
    const std::wstring& name = m_strRealFilePath.GetStdString();
    const std::size_t n = name.size() < static_cast<std::size_t>(MAX_PATH - 1) ? name.size() : MAX_PATH - 1;
    name.copy(status.m_szFullName, n);
    status.m_szFullName[n] = L'\0';
    return CQorErrorOKClass();
}

CQorError CFileAccess::SetFileStatus(const CFileStatus& status) const
{
    const CString& real = GetRealFilePath();
    const bool readOnly = (status.m_attribute & CFile::readOnly) != 0;
    if (qornet::IsNetworkName(real)) {
        FILETIME access = {};
        FILETIME write = {};
        if (status.m_atime.GetTime() != 0)
            access = platform::FileTimeFromTimeT(static_cast<std::time_t>(status.m_atime.GetTime()));
        if (status.m_mtime.GetTime() != 0)
            write = platform::FileTimeFromTimeT(static_cast<std::time_t>(status.m_mtime.GetTime()));
        DWORD rc = qornet::SetTimes(real, &access, &write);
        if (rc == ERROR_SUCCESS)
            rc = qornet::SetReadOnly(real, readOnly);
        return rc == ERROR_SUCCESS ? CQorError(CQorErrorOKClass()) : Win32Error(rc);
    }
    try {
        CFile::SetStatus(real.GetString(), status);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        if (dynamic_cast<CInvalidArgException*>(e) != nullptr)
            return CQorError(E_INVALIDARG);
        if (auto* file = dynamic_cast<CFileException*>(e))
            return CQorError(static_cast<LONG>(file->m_lOsError));
        return CQorError(GetExceptionErrorString(*e));
    }
    const std::optional<std::string> native = NativeOf(real);
    if (!native)
        return Win32Error(ERROR_INVALID_NAME);
    return ApplyReadOnly(*native, readOnly);
}

CQorError CFileAccess::SetFileAttributesW(DWORD attributes) const
{
    CFileStatus status;
    status.m_attribute = static_cast<BYTE>(attributes & 0xFF);
    return SetFileStatus(status);
}

CQorError CFileAccess::GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const
{
    BY_HANDLE_FILE_INFORMATION info;
    CQorError result = GetFileBasicInfo(info);
    if (result.IsFailed())
        return result;
    if (creation != nullptr)
        *creation = info.ftCreationTime;
    if (lastAccess != nullptr)
        *lastAccess = info.ftLastAccessTime;
    if (lastWrite != nullptr)
        *lastWrite = info.ftLastWriteTime;
    return CQorErrorOKClass();
}

CQorError CFileAccess::SetFileTimes(const FILETIME* /*creation*/, const FILETIME* lastAccess,
                                    const FILETIME* lastWrite) const
{
    if (!IsOpen())
        return NotOpen();
    if (m_remote) {
        const DWORD rc = qornet::SetTimes(m_strRealFilePath, lastAccess, lastWrite);
        return rc == ERROR_SUCCESS ? CQorError(CQorErrorOKClass()) : Win32Error(rc);
    }
    const struct timespec times[2] = {TimespecOf(lastAccess), TimespecOf(lastWrite)};
    if (::futimens(DescriptorOf(m_hFile), times) != 0)
        return ErrnoError(errno);
    return CQorErrorOKClass();
}

CQorError CFileAccess::FilePermissionGrantAll(const wchar_t* path)
{
    if (path == nullptr)
        return CQorError(E_INVALIDARG);
    const CString text(path);
    if (qornet::IsNetworkName(text))
        return Win32Error(ERROR_NOT_SUPPORTED);
    const std::optional<std::string> native = NativeOf(text);
    if (!native)
        return Win32Error(::GetLastError() != ERROR_SUCCESS ? ::GetLastError() : ERROR_INVALID_NAME);
    struct stat st {};
    if (::stat(native->c_str(), &st) != 0)
        return ErrnoError(errno);
    mode_t mode = (st.st_mode & 07777) | S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH;
    if (S_ISDIR(st.st_mode))
        mode |= S_IXUSR | S_IXGRP | S_IXOTH;
    mode &= ~static_cast<mode_t>(S_IWOTH);
    if (::chmod(native->c_str(), mode) != 0)
        return ErrnoError(errno);
    return CQorErrorOKClass();
}

CQorError CFileAccess::RemoveFile(const CString& path)
{
    if (qornet::IsNetworkName(path)) {
        const DWORD rc = qornet::DeleteFile(path);
        return rc == ERROR_SUCCESS ? CQorError(CQorErrorOKClass()) : Win32Error(rc);
    }
    const std::optional<std::string> native = NativeOf(path);
    if (!native)
        return Win32Error(::GetLastError() != ERROR_SUCCESS ? ::GetLastError() : ERROR_INVALID_NAME);
    const DWORD share = platform::CheckShareForDelete(*native);
    if (share != ERROR_SUCCESS)
        return Win32Error(share);
    struct stat st {};
    if (::lstat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Win32Error(ERROR_ACCESS_DENIED);
    if (::unlink(native->c_str()) != 0)
        return ErrnoError(errno);
    return CQorErrorOKClass();
}

// ------------------------------------------------------------ handle holders

void CScopedFileHandle::Close()
{
    if (m_handle != INVALID_HANDLE_VALUE) {
        const int fd = DescriptorOf(m_handle);
        if (fd >= 0)
            ::close(fd);
        m_handle = INVALID_HANDLE_VALUE;
    }
}

void CScopedHandle::Close()
{
    if (m_handle != nullptr) {
        ::CloseHandle(m_handle);
        m_handle = nullptr;
    }
}

BOOL AppendPathToString(CString& path, const wchar_t* more)
{
    if (more == nullptr)
        return FALSE;
    std::wstring tail(more);
    std::size_t skip = 0;
    while (skip < tail.size() && IsSep(tail[skip]))
        ++skip;
    tail.erase(0, skip);
    CString result;
    if (path.IsEmpty())
        result = CString(tail);
    else if (tail.empty())
        result = path;
    else
        result = CUtils::PathCombineW(path, CString(tail));
    if (result.GetLength() >= MAX_PATH)
        return FALSE;
    path = result;
    return TRUE;
}
