#include "corevalues/services/filelock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

std::string Native(const CString& path)
{
    return platform::WideToUtf8(std::wstring_view(path.GetString(), static_cast<std::size_t>(path.GetLength())));
}

// Whether the open file is still the one the path names (a releaser may have
// removed the name between our open and our lock).
bool SameFile(int fd, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Removes the file while `fd` holds it, and only when the name still leads to it.
void RemoveHeld(int fd, const std::string& path)
{
    if (SameFile(fd, path))
        ::unlink(path.c_str());
}

}  // namespace

CFileLocker::CFileLocker(const CString& path, DWORD timeoutMs, SHARE_TYPE shareType, BOOL lockNow)
    : m_shareType(shareType), m_timeoutMs(timeoutMs)
{
    if (path.IsEmpty())
        return;
    m_lockPath = path + GetFileExt();
    if (lockNow)
        LockFile();
}

CFileLocker::CFileLocker(const CFileLocker& other)
    : m_shareType(other.m_shareType), m_lockPath(other.m_lockPath), m_timeoutMs(other.m_timeoutMs)
{
}

CFileLocker& CFileLocker::operator=(const CFileLocker& other)
{
    if (this != &other) {
        if (m_fd >= 0)
            UnLockFile();
        m_shareType = other.m_shareType;
        m_lockPath = other.m_lockPath;
        m_timeoutMs = other.m_timeoutMs;
    }
    return *this;
}

CFileLocker::~CFileLocker()
{
    UnLockFile();
}

CString CFileLocker::GetFileExt()
{
    return CString(L".lock");
}

BOOL CFileLocker::LockFile()
{
    const DWORD start = ::GetTickCount();
    DWORD share = 0;
    switch (m_shareType) {
    case SHARE_EXCLUSIVE: share = 0; break;
    case SHARE_READ: share = platform::kShareRead; break;
    default: ::SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    if (m_lockPath.IsEmpty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (m_fd >= 0)
        return TRUE;  // already held by this object
    const std::string path = Native(m_lockPath);
    // Every locker opens for writing too: the platform's delete-on-close
    // asked for delete access, which made any two lockers exclude each other.
    const DWORD access = platform::kShareAccessRead | platform::kShareAccessWrite;
    for (;;) {
        // The lock file may name a claim on a user's data: owner-only.
        const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (created >= 0)
            ::close(created);
        DWORD error = ERROR_SUCCESS;
        const int fd = platform::OpenShared(path, access, share, platform::OpenDisposition::OpenAlways,
                                            O_NOFOLLOW | O_NONBLOCK, &error);
        if (fd >= 0) {
            if (SameFile(fd, path)) {
                m_fd = fd;
                return TRUE;
            }
            // Its holder removed the name meanwhile: a fresh file will do.
            ::close(fd);
            error = ERROR_SHARING_VIOLATION;
        }
        if (error != ERROR_SHARING_VIOLATION || ::GetTickCount() - start >= m_timeoutMs) {
            ::SetLastError(error);
            return FALSE;
        }
        ::Sleep(10);
    }
}

BOOL CFileLocker::UnLockFile()
{
    if (m_fd >= 0) {
        RemoveHeld(m_fd, Native(m_lockPath));
        ::close(m_fd);
        m_fd = -1;
        return TRUE;
    }
    if (m_lockPath.IsEmpty())
        return TRUE;
    // Not ours: removed only when no one holds it, and held while removed.
    const std::string path = Native(m_lockPath);
    const int fd = platform::OpenShared(path, platform::kShareAccessRead | platform::kShareAccessWrite, 0,
                                        platform::OpenDisposition::OpenExisting, O_NOFOLLOW | O_NONBLOCK, nullptr);
    if (fd >= 0) {
        RemoveHeld(fd, path);
        ::close(fd);
    }
    return TRUE;
}
