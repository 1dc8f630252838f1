#include "corevalues/services/logbinfileasync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/corevaluesconstants.h"
#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

void PutLE(BYTE* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

std::uint64_t GetLE(const BYTE* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// The UTF-8 form of the text, at most `limit` bytes: a character that would
// not fit whole is left out with everything after it, so a cut never splits a
// character. Lone surrogates and values beyond U+10FFFF become U+FFFD.
std::size_t EncodeUtf8(CString const& text, BYTE* out, std::size_t limit)
{
    const wchar_t* p = text.GetString();
    const std::size_t n = static_cast<std::size_t>(text.GetLength());
    // Log text is nearly all ASCII: its leading run is copied without the
    // checks below, one byte a character.
    const std::size_t run = n < limit ? n : limit;
    std::size_t i = 0;
    while (i < run && static_cast<std::uint32_t>(p[i]) < 0x80) {
        out[i] = static_cast<BYTE>(p[i]);
        ++i;
    }
    std::size_t used = i;
    for (; i < n; ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(p[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
            const std::uint32_t low = static_cast<std::uint32_t>(p[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            if (used + 1 > limit)
                break;
            out[used++] = static_cast<BYTE>(c);
        } else if (c < 0x800) {
            if (used + 2 > limit)
                break;
            out[used++] = static_cast<BYTE>(0xC0 | (c >> 6));
            out[used++] = static_cast<BYTE>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (used + 3 > limit)
                break;
            out[used++] = static_cast<BYTE>(0xE0 | (c >> 12));
            out[used++] = static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F));
            out[used++] = static_cast<BYTE>(0x80 | (c & 0x3F));
        } else {
            if (used + 4 > limit)
                break;
            out[used++] = static_cast<BYTE>(0xF0 | (c >> 18));
            out[used++] = static_cast<BYTE>(0x80 | ((c >> 12) & 0x3F));
            out[used++] = static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F));
            out[used++] = static_cast<BYTE>(0x80 | (c & 0x3F));
        }
    }
    return used;
}

// Length-prefixed UTF-8 text at `at`; the bytes used.
std::size_t PutText(BYTE* at, CString const& text, std::size_t limit)
{
    const std::size_t length = EncodeUtf8(text, at + 2, limit);
    PutLE(at, length, 2);
    return 2 + length;
}

std::string Native(CString const& path)
{
    return platform::WideToUtf8(std::wstring_view(path.GetString(), static_cast<std::size_t>(path.GetLength())));
}

// Creates the file owner-only when it is missing; an existing file (or
// anything else in the way) is left to the open that follows.
void CreateOwnerOnly(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

bool ReadAt(int fd, BYTE* data, std::size_t size, std::uint64_t position)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Offset of local time from UTC now, east positive, daylight saving included.
std::int32_t LocalOffsetSeconds()
{
    const std::time_t now = ::time(nullptr);
    std::tm local {};
    if (!::localtime_r(&now, &local))
        return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

}  // namespace

// ---------------------------------------------------------------- CLogLineWrite

CLogLineWrite::CLogLineWrite(const CBasicLogLine& line)
{
    BYTE* p = m_buffer;
    std::size_t at = 2;
    PutLE(p + at, static_cast<std::uint64_t>(line.GetTime().GetTime()), 8);
    at += 8;
    PutLE(p + at, line.GetTick(), 4);
    at += 4;
    PutLE(p + at, line.GetThreadID(), 4);
    at += 4;
    at += PutText(p + at, line.GetLogWriter(), kMaxNameBytes);
    at += PutText(p + at, line.GetLogSource(), kMaxNameBytes);
    at += PutText(p + at, line.GetSourceFunction(), kMaxNameBytes);
    PutLE(p + at, line.GetLogLevel(), 4);
    at += 4;
    at += PutText(p + at, line.GetFormattedMessage(), kMaxMessageBytes);
    PutLE(p, at, 2);
    m_size = static_cast<DWORD>(at);
}

// ---------------------------------------------------------------- CLogBinFileAsync

CLogBinFileAsync::CLogBinFileAsync() = default;

CLogBinFileAsync::~CLogBinFileAsync()
{
    CloseLogFile();
}

void CLogBinFileAsync::CloseHandles()
{
    m_open = false;
    if (m_log >= 0)
        ::close(m_log);
    if (m_ndx >= 0)
        ::close(m_ndx);
    m_log = -1;
    m_ndx = -1;
    m_offset = 0;
    m_ndxSize = 0;
    m_logPath.Empty();
    m_ndxPath.Empty();
}

CQorError CLogBinFileAsync::CloseLogFile()
{
    StopWriterThread(1000);
    CSingleLock file(&m_fileLock, TRUE);
    WritePending();
    CloseHandles();
    return CQorErrorOKClass();
}

CString CLogBinFileAsync::IndexPathOf(CString const& dataPath)
{
    const int slash = dataPath.ReverseFind(L'/');
    const int dot = dataPath.ReverseFind(L'.');
    if (dot > slash + 1)
        return dataPath.Left(dot) + LOG_NDX_EXT;
    return dataPath + LOG_NDX_EXT;
}

CQorError CLogBinFileAsync::OpenLogFile(CString const& path, bool async, bool /*compress*/)
{
    CloseLogFile();

    // Missing folders are made owner-only: log lines may carry personal data.
    DWORD error = ERROR_SUCCESS;
    if (!CUtils::EnsureFilePath(path, FALSE, nullptr, &error))
        return CQorError(error != ERROR_SUCCESS ? error : static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    const CString ndxPath = IndexPathOf(path);
    const std::string nativeLog = Native(path);
    const std::string nativeNdx = Native(ndxPath);
    {
        CSingleLock file(&m_fileLock, TRUE);
        const DWORD access = platform::kShareAccessRead | platform::kShareAccessWrite;
        CreateOwnerOnly(nativeLog);
        m_log = platform::OpenShared(nativeLog, access, platform::kShareRead, platform::OpenDisposition::OpenExisting,
                                     O_NOFOLLOW, &error);
        if (m_log < 0) {
            m_log = platform::OpenShared(nativeLog, access, platform::kShareRead,
                                         platform::OpenDisposition::OpenAlways, O_NOFOLLOW, &error);
            if (m_log < 0) {
                CloseHandles();
                return CQorError(error);
            }
        }
        struct stat st {};
        if (::fstat(m_log, &st) != 0) {
            error = platform::Win32FromErrno(errno);
            CloseHandles();
            return CQorError(error);
        }
        const bool existed = st.st_size > 0;

        // A new data file always gets a new, empty index.
        CreateOwnerOnly(nativeNdx);
        m_ndx = platform::OpenShared(nativeNdx, access, platform::kShareRead,
                                     existed ? platform::OpenDisposition::OpenAlways
                                             : platform::OpenDisposition::CreateAlways,
                                     O_NOFOLLOW, &error);
        if (m_ndx < 0) {
            CloseHandles();
            return CQorError(error);
        }

        if (existed) {
            error = ReconcileExisting(static_cast<std::uint64_t>(st.st_size));
            if (error != ERROR_SUCCESS) {
                CloseHandles();
                return CQorError(error);
            }
        } else {
            BYTE header[kHeaderSize];
            PutLE(header, kMagic, 4);
            PutLE(header + 4, kVersion, 2);
            PutLE(header + 6, kCodePage, 2);
            PutLE(header + 8, static_cast<std::uint32_t>(LocalOffsetSeconds()), 4);
            if (WriteAt(m_log, header, kHeaderSize, 0, false) != kHeaderSize) {
                error = platform::Win32FromErrno(errno != 0 ? errno : EIO);
                if (::ftruncate(m_log, 0) != 0) {
                }
                CloseHandles();
                return CQorError(error);
            }
            m_offset = kHeaderSize;
            m_ndxSize = 0;
        }
        m_logPath = path;
        m_ndxPath = ndxPath;
        m_writeError = CQorErrorOKClass();
        m_lostLines = 0;
        m_open = true;
    }
    if (async)
        return StartWriterThread(path);
    return CQorErrorOKClass();
}

DWORD CLogBinFileAsync::ReconcileExisting(std::uint64_t dataSize)
{
    BYTE header[kHeaderSize];
    if (dataSize < kHeaderSize || !ReadAt(m_log, header, kHeaderSize, 0) || GetLE(header, 4) != kMagic)
        return ERROR_BAD_FORMAT;

    struct stat st {};
    if (::fstat(m_ndx, &st) != 0)
        return platform::Win32FromErrno(errno);
    std::uint64_t count = static_cast<std::uint64_t>(st.st_size) / 8;

    // The last entry that names a whole record; entries after it go.
    std::uint64_t end = kHeaderSize;
    while (count > 0) {
        BYTE entry[8];
        BYTE length[2];
        if (!ReadAt(m_ndx, entry, 8, (count - 1) * 8))
            return ERROR_READ_FAULT;
        const std::uint64_t at = GetLE(entry, 8);
        if (at >= kHeaderSize && at + 2 <= dataSize && ReadAt(m_log, length, 2, at)) {
            const std::uint64_t size = GetLE(length, 2);
            if (size >= CLogLineWrite::kFixedBytes && at + size <= dataSize) {
                end = at + size;
                break;
            }
        }
        --count;
    }
    if (static_cast<std::uint64_t>(st.st_size) != count * 8 && ::ftruncate(m_ndx, static_cast<off_t>(count * 8)) != 0)
        return platform::Win32FromErrno(errno);

    // Whole records the index does not know yet (a crash between the two
    // writes) are added; a torn record at the end is cut off.
    while (end + 2 <= dataSize) {
        BYTE length[2];
        if (!ReadAt(m_log, length, 2, end))
            return ERROR_READ_FAULT;
        const std::uint64_t size = GetLE(length, 2);
        if (size < CLogLineWrite::kFixedBytes || end + size > dataSize)
            break;
        BYTE entry[8];
        PutLE(entry, end, 8);
        if (WriteAt(m_ndx, entry, 8, count * 8, true) != 8)
            return platform::Win32FromErrno(errno != 0 ? errno : EIO);
        ++count;
        end += size;
    }
    if (end < dataSize && ::ftruncate(m_log, static_cast<off_t>(end)) != 0)
        return platform::Win32FromErrno(errno);
    m_offset = end;
    m_ndxSize = count * 8;
    return ERROR_SUCCESS;
}

BOOL CLogBinFileAsync::IsLogFileOpen()
{
    return m_open.load() ? TRUE : FALSE;
}

CQorError CLogBinFileAsync::FlushLogFile()
{
    CSingleLock file(&m_fileLock, TRUE);
    WritePending();
    m_lastFlushTick = ::GetTickCount();
    DWORD logError = ERROR_SUCCESS;
    DWORD ndxError = ERROR_SUCCESS;
    if (m_log >= 0 && ::fdatasync(m_log) != 0)
        logError = platform::Win32FromErrno(errno);
    if (m_ndx >= 0 && ::fdatasync(m_ndx) != 0)
        ndxError = platform::Win32FromErrno(errno);
    if (logError != ERROR_SUCCESS)
        return CQorError(logError);
    if (ndxError != ERROR_SUCCESS)
        return CQorError(ndxError);
    // Lines lost since the last GetWriteError are reported here too.
    return m_writeError;
}

std::size_t CLogBinFileAsync::WriteAt(int fd, const BYTE* data, std::size_t size, std::uint64_t position, bool)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CLogBinFileAsync::NoteWriteFailure(DWORD error, DWORD lines)
{
    if (m_writeError.IsSuccess())
        m_writeError = CQorError(error != ERROR_SUCCESS ? error : static_cast<DWORD>(ERROR_WRITE_FAULT));
    m_lostLines += lines;
}

void CLogBinFileAsync::BeginLineBatch()
{
    CSingleLock file(&m_fileLock, TRUE);
    m_batching = true;
}

void CLogBinFileAsync::EndLineBatch()
{
    CSingleLock file(&m_fileLock, TRUE);
    WritePending();
    m_batching = false;
}

void CLogBinFileAsync::WritePending()
{
    if (m_pendingLines == 0)
        return;
    const DWORD lines = m_pendingLines;
    const std::size_t size = m_pendingData.size();
    const std::size_t entries = m_pendingIndex.size();
    m_pendingLines = 0;
    errno = 0;
    bool written = m_log >= 0 && m_ndx >= 0 && WriteAt(m_log, m_pendingData.data(), size, m_offset, false) == size;
    if (!written) {
        // Torn records go, so that the next one starts where the index will
        // say it does.
        const DWORD error = platform::Win32FromErrno(errno != 0 ? errno : EIO);
        if (m_log >= 0 && ::ftruncate(m_log, static_cast<off_t>(m_offset)) != 0) {
        }
        NoteWriteFailure(error, lines);
    } else {
        errno = 0;
        written = WriteAt(m_ndx, m_pendingIndex.data(), entries, m_ndxSize, true) == entries;
        if (!written) {
            // Without their entries the records are taken back too: a reader
            // that trusts the index must see every record of the data file.
            const DWORD error = platform::Win32FromErrno(errno != 0 ? errno : EIO);
            if (::ftruncate(m_ndx, static_cast<off_t>(m_ndxSize)) != 0) {
            }
            if (::ftruncate(m_log, static_cast<off_t>(m_offset)) != 0) {
            }
            NoteWriteFailure(error, lines);
        } else {
            m_offset += size;
            m_ndxSize += entries;
        }
    }
    m_pendingData.clear();
    m_pendingIndex.clear();
}

void CLogBinFileAsync::WriteLogLine(CBasicLogLine const& line, DWORD flags)
{
    const CLogLineWrite record(line);
    CSingleLock file(&m_fileLock, TRUE);
    if (m_log < 0 || m_ndx < 0)
        return;
    const std::size_t size = record.GetLogLineSize();
    BYTE entry[8];
    PutLE(entry, m_offset + m_pendingData.size(), 8);
    m_pendingData.insert(m_pendingData.end(), record.GetLogLineBuffer(), record.GetLogLineBuffer() + size);
    m_pendingIndex.insert(m_pendingIndex.end(), entry, entry + 8);
    ++m_pendingLines;
    // On the logging thread a line is in the files when this returns.
    if (!m_batching || m_pendingData.size() >= kPendingBytes)
        WritePending();
    if (flags)
        FlushIfDue();
}

CString CLogBinFileAsync::GetLogPath()
{
    CSingleLock file(&m_fileLock, TRUE);
    return m_logPath;
}

CString CLogBinFileAsync::GetIndexPath()
{
    CSingleLock file(&m_fileLock, TRUE);
    return m_ndxPath;
}

std::uint64_t CLogBinFileAsync::GetOffset()
{
    CSingleLock file(&m_fileLock, TRUE);
    return m_offset;
}

std::uint64_t CLogBinFileAsync::GetRecordCount()
{
    CSingleLock file(&m_fileLock, TRUE);
    return m_ndxSize / 8;
}

CQorError CLogBinFileAsync::GetWriteError()
{
    CSingleLock file(&m_fileLock, TRUE);
    CQorError error = m_writeError;
    m_writeError = CQorErrorOKClass();
    return error;
}

DWORD CLogBinFileAsync::GetLostLineCount()
{
    CSingleLock file(&m_fileLock, TRUE);
    return m_lostLines;
}
