#include "platform/fileshare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lasterror.h"

namespace platform {
namespace {

// The marks live at the top of the offset range, where no real file has data
// and byte-range locks of the applications (LockRange) are kept away.
constexpr off_t kMarkBase = 0x7FFFFFFFFFFFFF00;
constexpr off_t kDoesRead = kMarkBase + 0;
constexpr off_t kDoesWrite = kMarkBase + 1;
constexpr off_t kDeniesRead = kMarkBase + 2;
constexpr off_t kDeniesWrite = kMarkBase + 3;
constexpr off_t kDeniesDelete = kMarkBase + 4;
constexpr off_t kMarkCount = 5;

int SetLock(int fd, short type, off_t start, off_t len)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Whether another open file description holds a mark at `offset`.
bool OthersHold(int fd, off_t offset)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

bool ParentExists(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

DWORD OpenError(int err, const std::string& path)
{
    if (err == ENOENT && !ParentExists(path))
        return ERROR_PATH_NOT_FOUND;
    if (err == ENOTDIR)
        return ERROR_PATH_NOT_FOUND;
    return Win32FromErrno(err);
}

}  // namespace

DWORD ApplyShareMode(int fd, DWORD access, DWORD share)
{
    const bool wantRead = (access & kShareAccessRead) != 0;
    const bool wantWrite = (access & kShareAccessWrite) != 0;
    const bool denyRead = (share & kShareRead) == 0;
    const bool denyWrite = (share & kShareWrite) == 0;
    const bool denyDelete = (share & kShareDelete) == 0;

    // Mark first, check second: of two opens racing each other at least one
    // sees the other, so two conflicting opens never both succeed.
    const off_t marks[] = {kDoesRead, kDoesWrite, kDeniesRead, kDeniesWrite, kDeniesDelete};
    const bool wanted[] = {wantRead, wantWrite, denyRead, denyWrite, denyDelete};
    int fl = fcntl(fd, F_GETFL);
    if (fl == -1)
        return Win32FromErrno(errno);
    const bool canMark = (fl & O_ACCMODE) != O_WRONLY;
    if (canMark) {
        for (int i = 0; i < kMarkCount; ++i) {
            if (!wanted[i])
                continue;
            if (int err = SetLock(fd, F_RDLCK, marks[i], 1)) {
                SetLock(fd, F_UNLCK, kMarkBase, kMarkCount);
                return Win32FromErrno(err);
            }
        }
    }

    bool conflict = (wantRead && OthersHold(fd, kDeniesRead)) || (wantWrite && OthersHold(fd, kDeniesWrite)) ||
                    (denyRead && OthersHold(fd, kDoesRead)) || (denyWrite && OthersHold(fd, kDoesWrite));
    if (conflict) {
        if (canMark)
            SetLock(fd, F_UNLCK, kMarkBase, kMarkCount);
        return ERROR_SHARING_VIOLATION;
    }
    return ERROR_SUCCESS;
}

DWORD CheckShareForDelete(const std::string& nativePath)
{
    int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd == -1)
        return ERROR_SUCCESS;
    DWORD result = OthersHold(fd, kDeniesDelete) ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
    close(fd);
    return result;
}

int OpenShared(const std::string& nativePath, DWORD access, DWORD share, OpenDisposition disposition,
               int extraFlags, DWORD* pError)
{
    auto fail = [&](DWORD err) {
        if (pError != nullptr)
            *pError = err;
        ::SetLastError(err);
        return -1;
    };
    if (nativePath.empty())
        return fail(ERROR_PATH_NOT_FOUND);

    const bool wantWrite = (access & kShareAccessWrite) != 0;
    const bool truncate =
        disposition == OpenDisposition::CreateAlways || disposition == OpenDisposition::TruncateExisting;
    const int base = O_CLOEXEC | O_NOCTTY | extraFlags;

    // Read-write where possible, so the descriptor can carry the share marks
    // and be emptied after the share check; write-only as the fallback.
    auto openWith = [&](int createFlags) {
        int fd = -1;
        if (wantWrite || truncate) {
            do {
                fd = open(nativePath.c_str(), base | O_RDWR | createFlags, 0666);
            } while (fd == -1 && errno == EINTR);
            if (fd == -1 && errno == EACCES && wantWrite && !(access & kShareAccessRead)) {
                do {
                    fd = open(nativePath.c_str(), base | O_WRONLY | createFlags, 0666);
                } while (fd == -1 && errno == EINTR);
            }
        } else {
            do {
                fd = open(nativePath.c_str(), base | O_RDONLY | createFlags, 0666);
            } while (fd == -1 && errno == EINTR);
        }
        return fd;
    };

    int fd = -1;
    bool existed = true;
    switch (disposition) {
    case OpenDisposition::OpenExisting:
    case OpenDisposition::TruncateExisting:
        fd = openWith(0);
        break;
    case OpenDisposition::CreateNew:
        fd = openWith(O_CREAT | O_EXCL);
        existed = false;
        if (fd == -1 && errno == EEXIST)
            return fail(ERROR_FILE_EXISTS);
        break;
    case OpenDisposition::OpenAlways:
    case OpenDisposition::CreateAlways:
        // Tell "opened" from "created" as Windows does (ERROR_ALREADY_EXISTS).
        for (int attempt = 0; attempt < 8 && fd == -1; ++attempt) {
            fd = openWith(0);
            if (fd != -1 || errno != ENOENT)
                break;
            fd = openWith(O_CREAT | O_EXCL);
            if (fd != -1) {
                existed = false;
                break;
            }
            if (errno != EEXIST)
                break;
        }
        break;
    }
    if (fd == -1)
        return fail(OpenError(errno, nativePath));

    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return fail(Win32FromErrno(err));
    }
    if (S_ISDIR(st.st_mode)) {
        close(fd);
        return fail(ERROR_ACCESS_DENIED);
    }

    DWORD shareResult = ApplyShareMode(fd, access, share);
    if (shareResult != ERROR_SUCCESS) {
        close(fd);
        return fail(shareResult);
    }
    if (truncate && existed && st.st_size != 0) {
        int rc;
        do {
            rc = ftruncate(fd, 0);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            int err = errno;
            close(fd);
            return fail(Win32FromErrno(err));
        }
    }
    if (pError != nullptr)
        *pError = ERROR_SUCCESS;
    bool reportExisting =
        existed && (disposition == OpenDisposition::OpenAlways || disposition == OpenDisposition::CreateAlways);
    ::SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return fd;
}

}  // namespace platform
