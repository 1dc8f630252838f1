#include "autoupdate/client/updatefiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "baselib/sysinfo/utils.h"
#include "platform/paths.h"

namespace updatefiles {

std::string Bytes(const CString& path) { return platform::NativePathBytes(std::wstring(path.GetString())); }

CString ErrnoText(int error) { return CString(std::strerror(error)); }

bool Exists(const CString& path)
{
    struct stat st {};
    return ::stat(Bytes(path).c_str(), &st) == 0;
}

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind(L'/');
    return slash <= 0 ? CString(L"/") : path.Left(slash);
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFile(const CString& path)
{
    const int fd = ::open(Bytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

bool CopyToNewFile(const CString& source, const CString& target)
{
    const int in = ::open(Bytes(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    ::fstat(in, &st);
    const int out = ::open(Bytes(target).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    unsigned char buffer[65536];
    bool ok = true;
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !WriteAll(out, buffer, static_cast<std::size_t>(n)))) {
            error = errno;
            ok = false;
            break;
        }
        if (n == 0)
            break;
    }
    if (ok && ::fchmod(out, st.st_mode & 0777) != 0)
        error = errno, ok = false;
    if (ok && ::fsync(out) != 0)
        error = errno, ok = false;
    if (::close(out) != 0 && ok)
        error = errno, ok = false;
    ::close(in);
    errno = error;
    return ok;
}

bool ReplaceByCopy(const CString& source, const CString& target)
{
    const CString fresh = NewQorFile(FolderOf(target), L"new");
    if (fresh.IsEmpty())
        return false;
    if (!CopyToNewFile(source, fresh) || ::rename(Bytes(fresh).c_str(), Bytes(target).c_str()) != 0) {
        const int error = errno;
        ::unlink(Bytes(fresh).c_str());
        errno = error;
        return false;
    }
    return true;
}

bool MoveReplacing(const CString& source, const CString& target)
{
    if (::rename(Bytes(source).c_str(), Bytes(target).c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    if (!ReplaceByCopy(source, target))
        return false;
    return ::unlink(Bytes(source).c_str()) == 0;
}

CString NewQorFile(const CString& folder, const wchar_t* prefix)
{
    CString name;
    if (!CUtils::GetTempFileNameW(folder.IsEmpty() ? nullptr : folder.GetString(), name, prefix))
        return CString();
    const CString renamed = name + L"qorfile";
    if (::rename(Bytes(name).c_str(), Bytes(renamed).c_str()) != 0) {
        ::unlink(Bytes(name).c_str());
        return CString();
    }
    return renamed;
}

}  // namespace updatefiles
