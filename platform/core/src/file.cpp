#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/fileshare.h"
#include "platform/lasterror.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

HANDLE HandleFromFd(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }

std::string NativeBytes(LPCTSTR path) { return path != nullptr ? platform::WideToUtf8(path) : std::string(); }

// The absolute form of a path, as MFC keeps it in m_strFileName ("." and ".."
// resolved in the text only, links left alone).
std::string FullPath(const std::string& path)
{
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code ec;
        std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec)
            p = cwd / p;
    }
    std::string full = p.lexically_normal().string();
    if (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

// The Win32 number of the error, with the few cases where Windows names a
// file operation's failure differently from the generic mapping.
DWORD FileError(int err)
{
    switch (err) {
    case EINVAL: return ERROR_NEGATIVE_SEEK;
    case EFBIG: return ERROR_DISK_FULL;
    default: return platform::Win32FromErrno(err);
    }
}

// Byte-range locks stay below the share marks of fileshare.cpp.
constexpr ULONGLONG kLockLimit = 0x7FFFFFFFFFFFFF00ull;

}  // namespace

// --- CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    CFileException e;
    if (!CFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CFile::Abort();
}

int CFile::GetDescriptor() const { return static_cast<int>(reinterpret_cast<std::intptr_t>(m_hFile)); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != hFileNull)
        CFile::Abort();
    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    m_strFileName.Empty();
    m_nOpenFlags = nOpenFlags;

    auto fail = [&](DWORD err) {
        ::SetLastError(err);
        if (pError != nullptr) {
            pError->m_lOsError = static_cast<LONG>(err);
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(err));
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };

    std::string path = NativeBytes(lpszFileName);
    if (path.empty())
        return fail(ERROR_PATH_NOT_FOUND);
    if (path.find('\0') != std::string::npos)
        return fail(ERROR_INVALID_NAME);
    const std::string full = FullPath(path);
    m_strFileName = platform::FromUtf8(full);

    DWORD access = 0;
    switch (nOpenFlags & 3) {
    case modeRead: access = platform::kShareAccessRead; break;
    case modeWrite: access = platform::kShareAccessWrite; break;
    case modeReadWrite: access = platform::kShareAccessRead | platform::kShareAccessWrite; break;
    default: m_strFileName.Empty(); return fail(ERROR_INVALID_PARAMETER);
    }
    DWORD share = 0;
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = platform::kShareRead; break;
    case shareDenyRead: share = platform::kShareWrite; break;
    case shareDenyNone: share = platform::kShareRead | platform::kShareWrite; break;
    default: m_strFileName.Empty(); return fail(ERROR_INVALID_PARAMETER);
    }
    platform::OpenDisposition disposition = platform::OpenDisposition::OpenExisting;
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? platform::OpenDisposition::OpenAlways
                                                    : platform::OpenDisposition::CreateAlways;
    int extra = 0;
    if (nOpenFlags & osWriteThrough)
        extra |= O_DSYNC;

    DWORD err = ERROR_SUCCESS;
    int fd = platform::OpenShared(full, access, share, disposition, extra, &err);
    if (fd == -1) {
        m_strFileName.Empty();
        return fail(err);
    }
    if (nOpenFlags & osRandomAccess)
        posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    else if (nOpenFlags & osSequentialScan)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_hFile = HandleFromFd(fd);
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT, CAtlTransactionManager*, CFileException* pError)
{
    ::SetLastError(ERROR_NOT_SUPPORTED);
    if (pError != nullptr) {
        pError->m_lOsError = static_cast<LONG>(ERROR_NOT_SUPPORTED);
        pError->m_cause = CFileException::genericException;
        pError->m_strFileName = lpszFileName;
    }
    return FALSE;
}

void CFile::ThrowErrno(int err) const
{
    DWORD code = FileError(err);
    ::SetLastError(code);
    CFileException::ThrowOsError(static_cast<LONG>(code), m_strFileName);
}

void CFile::CheckOpen() const
{
    if (m_hFile == hFileNull) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(ERROR_INVALID_HANDLE),
                              m_strFileName);
    }
}

ULONGLONG CFile::GetPosition() const
{
    CheckOpen();
    off_t pos = lseek(GetDescriptor(), 0, SEEK_CUR);
    if (pos == -1)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

CString CFile::GetFileName() const
{
    const std::wstring& path = m_strFileName.GetStdString();
    std::wstring::size_type slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? m_strFileName : CString(path.substr(slash + 1));
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

CFile* CFile::Duplicate() const
{
    CheckOpen();
    int fd = fcntl(GetDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd == -1)
        ThrowErrno(errno);
    auto* file = new CFile(HandleFromFd(fd));
    file->m_bCloseOnDelete = TRUE;
    file->m_strFileName = m_strFileName;
    file->m_nOpenFlags = m_nOpenFlags;
    return file;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    CheckOpen();
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (whence == -1) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(ERROR_INVALID_PARAMETER), m_strFileName);
    }
    off_t pos = lseek(GetDescriptor(), static_cast<off_t>(lOff), whence);
    if (pos == -1)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    CheckOpen();
    if ((m_nOpenFlags & 3) == modeRead) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        CFileException::ThrowOsError(static_cast<LONG>(ERROR_ACCESS_DENIED), m_strFileName);
    }
    if (dwNewLen > static_cast<ULONGLONG>(LLONG_MAX))
        ThrowErrno(EFBIG);
    int rc;
    do {
        rc = ftruncate(GetDescriptor(), static_cast<off_t>(dwNewLen));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        ThrowErrno(errno);
}

ULONGLONG CFile::GetLength() const
{
    CheckOpen();
    struct stat st;
    if (fstat(GetDescriptor(), &st) != 0)
        ThrowErrno(errno);
    if (S_ISREG(st.st_mode))
        return static_cast<ULONGLONG>(st.st_size);
    // Devices: the distance to the end, as seeking there reports it.
    off_t cur = lseek(GetDescriptor(), 0, SEEK_CUR);
    off_t endPos = cur == -1 ? -1 : lseek(GetDescriptor(), 0, SEEK_END);
    if (endPos == -1)
        ThrowErrno(errno);
    lseek(GetDescriptor(), cur, SEEK_SET);
    return static_cast<ULONGLONG>(endPos);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    CheckOpen();
    if (nCount == 0)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    if ((m_nOpenFlags & 3) == modeWrite) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        CFileException::ThrowOsError(static_cast<LONG>(ERROR_ACCESS_DENIED), m_strFileName);
    }
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = read(GetDescriptor(), p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
        // A pipe or terminal hands over what it has, as ReadFile does.
        if (done < nCount) {
            struct stat st;
            if (fstat(GetDescriptor(), &st) == 0 && !S_ISREG(st.st_mode))
                break;
        }
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    CheckOpen();
    if (nCount == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    if ((m_nOpenFlags & 3) == modeRead) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        CFileException::ThrowOsError(static_cast<LONG>(ERROR_ACCESS_DENIED), m_strFileName);
    }
    auto* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = write(GetDescriptor(), p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
        }
        done += static_cast<UINT>(n);
    }
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    CheckOpen();
    if (dwCount == 0 || dwPos >= kLockLimit)
        return;
    if (dwCount > kLockLimit - dwPos)
        dwCount = kLockLimit - dwPos;
    struct flock fl = {};
    fl.l_type = (m_nOpenFlags & 3) == modeRead ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(dwPos);
    fl.l_len = static_cast<off_t>(dwCount);
    if (fcntl(GetDescriptor(), F_OFD_SETLK, &fl) != 0) {
        ::SetLastError(ERROR_LOCK_VIOLATION);
        CFileException::ThrowOsError(static_cast<LONG>(ERROR_LOCK_VIOLATION), m_strFileName);
    }
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    CheckOpen();
    if (dwCount == 0 || dwPos >= kLockLimit)
        return;
    if (dwCount > kLockLimit - dwPos)
        dwCount = kLockLimit - dwPos;
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(dwPos);
    fl.l_len = static_cast<off_t>(dwCount);
    if (fcntl(GetDescriptor(), F_OFD_SETLK, &fl) != 0)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull) {
        close(GetDescriptor());
        m_hFile = hFileNull;
    }
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (fdatasync(GetDescriptor()) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    int err = 0;
    if (m_hFile != hFileNull) {
        if (close(GetDescriptor()) != 0 && errno != EINTR)
            err = errno;
    }
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (err != 0) {
        DWORD code = platform::Win32FromErrno(err);
        ::SetLastError(code);
        CFileException::ThrowOsError(static_cast<LONG>(code), name);
    }
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    std::string from = NativeBytes(lpszOldName);
    std::string to = NativeBytes(lpszNewName);
    auto throwCode = [&](DWORD code) {
        ::SetLastError(code);
        CFileException::ThrowOsError(static_cast<LONG>(code), lpszOldName);
    };
    if (from.empty() || to.empty())
        throwCode(ERROR_PATH_NOT_FOUND);
    if (platform::CheckShareForDelete(from) != ERROR_SUCCESS)
        throwCode(ERROR_SHARING_VIOLATION);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without RENAME_NOREPLACE: link and unlink keep the
        // "never replace" rule for files.
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return;
        }
        err = errno;
        if (err == EPERM || err == EXDEV) {
            struct stat st;
            if (lstat(to.c_str(), &st) == 0)
                throwCode(ERROR_ALREADY_EXISTS);
            if (rename(from.c_str(), to.c_str()) == 0)
                return;
            err = errno;
        }
    }
    if (err == EEXIST || err == ENOTEMPTY)
        throwCode(ERROR_ALREADY_EXISTS);
    throwCode(platform::Win32FromErrno(err));
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    std::string path = NativeBytes(lpszFileName);
    auto throwCode = [&](DWORD code) {
        ::SetLastError(code);
        CFileException::ThrowOsError(static_cast<LONG>(code), lpszFileName);
    };
    if (path.empty())
        throwCode(ERROR_PATH_NOT_FOUND);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throwCode(ERROR_ACCESS_DENIED);
    if (platform::CheckShareForDelete(path) != ERROR_SUCCESS)
        throwCode(ERROR_SHARING_VIOLATION);
    if (unlink(path.c_str()) != 0) {
        int err = errno;
        throwCode(err == ENOENT && !std::filesystem::exists(std::filesystem::path(path).parent_path())
                      ? ERROR_PATH_NOT_FOUND
                      : platform::Win32FromErrno(err));
    }
}

// --- CMemFile

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != nullptr)
        CMemFile::Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (lpBuffer == nullptr && nBufferSize != 0)
        AfxThrowInvalidArgException();
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return lpBuffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes)
{
    return static_cast<BYTE*>(std::memcpy(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    SIZE_T steps = (dwNewLen - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    if (steps > (SIZE_MAX - m_nBufferSize) / m_nGrowBytes)
        AfxThrowMemoryException();
    SIZE_T newSize = m_nBufferSize + steps * m_nGrowBytes;
    BYTE* lpNew = m_lpBuffer == nullptr ? Alloc(newSize) : Realloc(m_lpBuffer, newSize);
    if (lpNew == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = newSize;
}

ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > SIZE_MAX)
        AfxThrowMemoryException();
    SIZE_T newLen = static_cast<SIZE_T>(dwNewLen);
    if (newLen > m_nBufferSize)
        GrowFile(newLen);
    if (newLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, newLen - m_nFileSize);
    if (newLen < m_nPosition)
        m_nPosition = newLen;
    m_nFileSize = newLen;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    switch (nFrom) {
    case begin: base = 0; break;
    case current: base = static_cast<LONGLONG>(m_nPosition); break;
    case end: base = static_cast<LONGLONG>(m_nFileSize); break;
    default: AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    }
    LONGLONG newPos = 0;
    if (__builtin_add_overflow(base, lOff, &newPos) || newPos < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = static_cast<SIZE_T>(newPos);
    return static_cast<ULONGLONG>(newPos);
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > nCount)
        n = nCount;
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    if (m_nPosition > SIZE_MAX - nCount)
        AfxThrowMemoryException();
    SIZE_T endPos = m_nPosition + nCount;
    if (endPos > m_nBufferSize)
        GrowFile(endPos);
    // A write after a seek past the end leaves zeros in the gap.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = endPos;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

void CMemFile::Abort() { Close(); }

void CMemFile::Close()
{
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
