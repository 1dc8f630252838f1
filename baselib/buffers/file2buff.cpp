#include "baselib/buffers/file2buff.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "baselib/buffers/qorfile.h"
#include "platform/file.h"
#include "platform/lasterror.h"
#include "platform/winerror.h"

namespace {

constexpr UINT kAccessBits = 0x3;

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

}  // namespace

CFile2Buff::CFile2Buff() : m_mappedSize(kWholeFile), m_view(nullptr), m_viewLength(0) {}

CFile2Buff::~CFile2Buff()
{
    Clear(0);
}

void CFile2Buff::Clear(int deleteFile)
{
    if (m_view)
        ::munmap(m_view, m_viewLength);
    m_view = nullptr;
    m_viewLength = 0;
    m_mappedSize = kWholeFile;
    // Closing deletes a file opened with CQorFile::modeDeleteOnClose too.
    m_file.CloseFile(deleteFile);
}

CQorError CFile2Buff::Map(const CString& path, DWORD size, UINT openFlags, bool writable)
{
    if (m_view || m_file.IsOpen())
        Clear(0);
    CQorError opened = m_file.Open(path, openFlags, COpenFileParams(nullptr, 10000, 0));
    if (opened.IsFailed()) {
        Clear(0);
        return opened;
    }
    const int fd = DescriptorOf(m_file.GetOSHandle());
    if (fd < 0) {
        Clear(0);
        return Win32Error(ERROR_NOT_SUPPORTED);
    }

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        CQorError error = ErrnoError(errno);
        Clear(0);
        return error;
    }
    const unsigned long long fileSize = static_cast<unsigned long long>(st.st_size);
    DWORD mapped = size;
    if (size == kWholeFile)
        mapped = fileSize >= 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(fileSize);
    // A size of 0 maps the whole file, as a file mapping without a size does.
    const unsigned long long length = mapped == 0 ? fileSize : mapped;
    if (length == 0) {
        Clear(0);
        return Win32Error(ERROR_FILE_INVALID);
    }
    if (length > fileSize) {
        if (!writable) {
            // A read-only mapping cannot lengthen the file.
            Clear(0);
            return Win32Error(ERROR_NOT_ENOUGH_MEMORY);
        }
        // Reserve the blocks now: a write through the view into a hole that
        // the disk cannot fill would fault instead of failing here.
        const int rc = ::posix_fallocate(fd, static_cast<off_t>(fileSize), static_cast<off_t>(length - fileSize));
        if (rc != 0) {
            if (::ftruncate(fd, static_cast<off_t>(fileSize)) != 0) {
                // The file keeps whatever length the failed reservation left.
            }
            Clear(0);
            return ErrnoError(rc);
        }
    }
    void* view = ::mmap(nullptr, static_cast<std::size_t>(length), writable ? PROT_READ | PROT_WRITE : PROT_READ,
                        MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        CQorError error = ErrnoError(errno);
        Clear(0);
        return error;
    }
    m_view = view;
    m_viewLength = static_cast<std::size_t>(length);
    m_mappedSize = mapped;
    return CQorErrorOKClass();
}

CFile2BuffRead::~CFile2BuffRead() = default;

CQorError CFile2BuffRead::InitFile2Buff(const CString& path, DWORD size, UINT openFlags)
{
    if (m_view)
        Clear(0);
    if (path.IsEmpty() || (openFlags & kAccessBits) != 0)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    return Map(path, size, (openFlags & ~CFile::modeCreate) | CFile::modeNoTruncate, false);
}

CFile2BuffWrite::~CFile2BuffWrite() = default;

CQorError CFile2BuffWrite::InitFile2Buff(const CString& path, DWORD size, UINT openFlags)
{
    if (m_view)
        Clear(0);
    if (path.IsEmpty() || (openFlags & kAccessBits) == 0)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    return Map(path, size, openFlags | CFile::modeCreate | CFile::modeNoTruncate, true);
}

CQorError CFile2BuffWrite::TrimFileToBufferSize()
{
    const int fd = DescriptorOf(m_file.GetOSHandle());
    if (!m_view || fd < 0)
        return CQorError(EC_NotInit);
    if (::ftruncate(fd, static_cast<off_t>(m_viewLength)) != 0)
        return ErrnoError(errno);
    return CQorErrorOKClass();
}
