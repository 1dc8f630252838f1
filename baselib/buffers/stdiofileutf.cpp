#include "baselib/buffers/stdiofileutf.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

// Bytes collected before they are handed to the system in one write.
constexpr std::size_t kWriteBufferSize = 16384;
constexpr std::size_t kReadChunk = 16384;

std::string NativePath(LPCWSTR path)
{
    return platform::WideToUtf8(path);
}

// The full path as the framework keeps it: relative paths are made absolute
// against the current folder; links are not resolved.
std::wstring FullPath(LPCWSTR path)
{
    std::wstring p(path);
    if (!p.empty() && p[0] == L'/')
        return p;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return p;
    std::wstring full = platform::Utf8ToWide(cwd);
    if (full.empty() || full.back() != L'/')
        full += L'/';
    return full + p;
}

int BomFromBytes(const unsigned char* b, ssize_t n)
{
    if (n < 2)
        return -1;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return 65001;
    if (b[0] == 0xFF && b[1] == 0xFE)
        return 1200;
    if (b[0] == 0xFE && b[1] == 0xFF)
        return 1201;
    return 0;
}

int BomOfDescriptor(int fd)
{
    unsigned char b[3];
    ssize_t n;
    do {
        n = ::pread(fd, b, sizeof b, 0);
    } while (n < 0 && errno == EINTR);
    return BomFromBytes(b, n);
}

// Writes the UTF-8 form of c (a valid scalar value) and returns the end.
char* EncodeUtf8(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

void AppendUtf16LE(std::string& out, char32_t c)
{
    auto unit = [&out](char16_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    if (c < 0x10000) {
        unit(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        unit(static_cast<char16_t>(0xD800 + (c >> 10)));
        unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Characters checked and narrowed together on the fast path of UTF-8 writing.
constexpr int kPlainBlock = 8;

// Narrows the block into `out` when it holds only characters that UTF-8
// writing copies as they are (U+0001..U+007F except the line feed); false,
// with nothing written, otherwise.
bool NarrowPlainAsciiBlock(const wchar_t* p, char* out)
{
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4);
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi32(0x80);
    const __m128i lineFeed = _mm_set1_epi32(L'\n');
    // Signed compares: units above 0x7FFFFFFF count as negative and fail.
    const auto plain = [&](__m128i v) {
        return _mm_andnot_si128(_mm_cmpeq_epi32(v, lineFeed),
                                _mm_and_si128(_mm_cmpgt_epi32(v, zero), _mm_cmplt_epi32(v, limit)));
    };
    if (_mm_movemask_epi8(_mm_and_si128(plain(low), plain(high))) != 0xFFFF)
        return false;
    const __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
    return true;
#else
    for (int i = 0; i < kPlainBlock; ++i) {
        const auto c = static_cast<char32_t>(p[i]);
        if (c == 0 || c >= 0x80 || c == U'\n')
            return false;
    }
    for (int i = 0; i < kPlainBlock; ++i)
        out[i] = static_cast<char>(p[i]);
    return true;
#endif
}

char32_t Sanitize(wchar_t ch)
{
    const auto c = static_cast<char32_t>(ch);
    // Lone surrogates and values beyond Unicode cannot be encoded.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0xFFFD;
    return c;
}

}  // namespace

CStdioFileUTF_MSVCRT::CStdioFileUTF_MSVCRT() = default;

CStdioFileUTF_MSVCRT::~CStdioFileUTF_MSVCRT()
{
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

int CStdioFileUTF_MSVCRT::DetectFileBOM(LPCWSTR path)
{
    if (!path)
        return -1;
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    const int bom = BomOfDescriptor(fd);
    ::close(fd);
    return bom;
}

void CStdioFileUTF_MSVCRT::ThrowErrno(int err) const
{
    CFileException::ThrowErrno(err, m_path.GetString());
}

BOOL CStdioFileUTF_MSVCRT::Open(LPCWSTR path, UINT flags, CFileException* error)
{
    auto fail = [&](LONG osError, const std::wstring& name) -> BOOL {
        if (error) {
            error->m_cause = CFileException::OsErrorToException(osError);
            error->m_lOsError = osError;
            error->m_strFileName = name.c_str();
        }
        ::SetLastError(static_cast<DWORD>(osError));
        return FALSE;
    };

    if (!path)
        return FALSE;
    if (IsOpen())
        Abort();

    // The C runtime's mode letter, as the framework builds it.
    const UINT access = flags & 3;
    char letter;
    if (flags & modeCreate)
        letter = (flags & modeNoTruncate) ? 'a' : 'w';
    else if (access == modeWrite)
        letter = 'a';
    else
        letter = 'r';
    const bool plus = (letter == 'r' && access == modeReadWrite) || (letter != 'r' && access != modeWrite);
    const bool reads = letter == 'r' || plus;
    const bool writes = letter != 'r' || plus;

    m_path = path;
    if (std::wcslen(path) >= PATH_MAX) {
        if (error) {
            error->m_cause = CFileException::badPath;
            error->m_lOsError = ERROR_FILENAME_EXCED_RANGE;
            error->m_strFileName = path;
        }
        ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const std::wstring full = FullPath(path);
    m_path = full.c_str();
    const std::string native = platform::WideToUtf8(full);

    // The access of the C runtime's mode and the Win32 share of the
    // framework's share flags; the platform keeps both as OFD marks, so an
    // opener that Windows would refuse is refused here too.
    DWORD shareAccess = 0;
    if (reads)
        shareAccess |= platform::kShareAccessRead;
    if (writes)
        shareAccess |= platform::kShareAccessWrite;
    DWORD share = 0;
    switch (flags & 0x70) {
    case shareDenyWrite:
        share = platform::kShareRead;
        break;
    case shareDenyRead:
        share = platform::kShareWrite;
        break;
    case shareDenyNone:
        share = platform::kShareRead | platform::kShareWrite;
        break;
    default:
        break;
    }
    // Creating with truncation needs the mark of the file being replaced.
    const int replacedBom = letter == 'w' ? DetectFileBOM(full.c_str()) : -1;
    int extra = 0;
    if (flags & osNoFollow)
        extra |= O_NOFOLLOW;
    if (letter == 'a')
        extra |= O_APPEND;
    const platform::OpenDisposition disposition = letter == 'r'   ? platform::OpenDisposition::OpenExisting
                                                  : letter == 'w' ? platform::OpenDisposition::CreateAlways
                                                                  : platform::OpenDisposition::OpenAlways;
    DWORD openError = ERROR_SUCCESS;
    const int fd = platform::OpenShared(native, shareAccess, share, disposition, extra, &openError);
    if (fd < 0)
        return fail(static_cast<LONG>(openError), full);
    const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS && letter != 'r';
    if (created && (flags & osOwnerOnly))
        ::fchmod(fd, 0600);
    const bool canRead = (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY;

    // The encoding from the mark the file has now.
    const int bom = letter == 'w' ? replacedBom : canRead ? BomOfDescriptor(fd) : DetectFileBOM(full.c_str());
    UINT ccs = flags & (modeCcsUnicode | modeCcsUtf8 | modeCcsUtf16LE);
    bool badFormat = false;
    if (letter == 'w') {
        if (ccs == 0 && access != modeRead)
            ccs = bom == 1200 ? modeCcsUtf16LE : modeCcsUtf8;
    } else if (bom == 65001) {
        ccs = modeCcsUtf8;
    } else if (bom == 1200) {
        ccs = modeCcsUtf16LE;
    } else if (bom == 0) {
        badFormat = ccs != 0;
    } else if (bom == -1) {
        if (letter == 'a') {
            // A missing or nearly empty file is created afresh.
            letter = 'w';
            if (ccs == 0 && access != modeRead)
                ccs = modeCcsUtf8;
        }
    } else {
        badFormat = true;
    }
    if (badFormat) {
        ::close(fd);
        return fail(ERROR_BAD_FORMAT, full);
    }

    if (letter == 'w' && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(static_cast<LONG>(platform::Win32FromErrno(err)), full);
    }

    m_encoding = (ccs & modeCcsUtf8) ? Encoding::Utf8 : (ccs & (modeCcsUtf16LE | modeCcsUnicode)) ? Encoding::Utf16LE
                                                                                                 : Encoding::Ansi;
    m_fd = fd;
    m_writeBuffer.clear();
    if (writes)
        m_writeBuffer.reserve(2 * kWriteBufferSize);
    m_readBuffer.clear();
    m_readPos = 0;

    if (letter == 'w' && writes) {
        // A file created in a Unicode mode starts with its mark.
        if (m_encoding == Encoding::Utf8)
            m_writeBuffer.assign("\xEF\xBB\xBF");
        else if (m_encoding == Encoding::Utf16LE)
            m_writeBuffer.assign("\xFF\xFE");
    } else if (!writes || letter == 'r') {
        // Reading starts after the mark.
        const off_t skip = (bom == 65001) ? 3 : (bom == 1200 || bom == 1201) ? 2 : 0;
        if (skip > 0 && m_encoding != Encoding::Ansi)
            ::lseek(fd, skip, SEEK_SET);
    }
    return TRUE;
}

void CStdioFileUTF_MSVCRT::FlushWriteBuffer()
{
    std::size_t done = 0;
    while (done < m_writeBuffer.size()) {
        const ssize_t n = ::write(m_fd, m_writeBuffer.data() + done, m_writeBuffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            // What could not be written is dropped, as a failing stream drops it.
            m_writeBuffer.clear();
            ThrowErrno(err);
        }
        done += static_cast<std::size_t>(n);
    }
    m_writeBuffer.clear();
}

void CStdioFileUTF_MSVCRT::WriteString(LPCWSTR text)
{
    if (!text)
        AfxThrowInvalidArgException();
    WriteString(text, std::wcslen(text));
}

void CStdioFileUTF_MSVCRT::WriteString(const wchar_t* text, std::size_t length)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_path.GetString());
    if (!text)
        AfxThrowInvalidArgException();
    if (m_readPos < m_readBuffer.size()) {
        // Switching from reading to writing: give back what was read ahead.
        ::lseek(m_fd, -static_cast<off_t>(m_readBuffer.size() - m_readPos), SEEK_CUR);
    }
    m_readBuffer.clear();
    m_readPos = 0;

    try {
        const std::size_t used = m_writeBuffer.size();
        switch (m_encoding) {
        case Encoding::Utf8: {
            // Room for the worst case (4 bytes a character, 2 for a line
            // feed), filled in place and cut to what was written.
            m_writeBuffer.resize(used + length * 4);
            char* out = m_writeBuffer.data() + used;
            const wchar_t* const last = text + length;
            for (const wchar_t* p = text; p != last && *p; ++p) {
                // Blocks of plain ASCII (no NUL, no line feed), most of a log
                // line, are narrowed eight characters at a time.
                while (last - p >= kPlainBlock && NarrowPlainAsciiBlock(p, out)) {
                    out += kPlainBlock;
                    p += kPlainBlock;
                }
                if (p == last || !*p)
                    break;
                const auto c = static_cast<char32_t>(*p);
                if (c < 0x80 && c != U'\n') {
                    *out++ = static_cast<char>(c);
                } else if (c == U'\n') {
                    *out++ = '\r';
                    *out++ = '\n';
                } else {
                    out = EncodeUtf8(out, Sanitize(*p));
                }
            }
            m_writeBuffer.resize(static_cast<std::size_t>(out - m_writeBuffer.data()));
            break;
        }
        case Encoding::Utf16LE:
            m_writeBuffer.reserve(used + length * 4);
            for (const wchar_t* p = text; p != text + length && *p; ++p) {
                if (*p == L'\n') {
                    AppendUtf16LE(m_writeBuffer, U'\r');
                    AppendUtf16LE(m_writeBuffer, U'\n');
                } else {
                    AppendUtf16LE(m_writeBuffer, Sanitize(*p));
                }
            }
            break;
        case Encoding::Ansi: {
            const std::string bytes =
                platform::WideToCodePage(std::wstring_view(text, std::wcslen(text) < length ? std::wcslen(text) : length), CP_ACP);
            for (char c : bytes) {
                if (c == '\n')
                    m_writeBuffer.push_back('\r');
                m_writeBuffer.push_back(c);
            }
            break;
        }
        }
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    if (m_writeBuffer.size() >= kWriteBufferSize)
        FlushWriteBuffer();
}

bool CStdioFileUTF_MSVCRT::FillReadBuffer()
{
    if (m_readPos > 0) {
        m_readBuffer.erase(0, m_readPos);
        m_readPos = 0;
    }
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            return false;
        m_readBuffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

BOOL CStdioFileUTF_MSVCRT::ReadString(CString& text)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_path.GetString());
    if (!m_writeBuffer.empty())
        FlushWriteBuffer();

    const std::size_t unit = m_encoding == Encoding::Utf16LE ? 2 : 1;
    // Find the end of the line in whole code units.
    std::size_t lineEnd = std::string::npos;
    std::size_t scan = m_readPos;
    for (;;) {
        for (; scan + unit <= m_readBuffer.size(); scan += unit) {
            if (m_readBuffer[scan] == '\n' && (unit == 1 || m_readBuffer[scan + 1] == '\0')) {
                lineEnd = scan;
                break;
            }
        }
        if (lineEnd != std::string::npos)
            break;
        const std::size_t consumedBefore = m_readPos;
        if (!FillReadBuffer())
            break;
        scan -= consumedBefore;
    }

    std::string bytes;
    if (lineEnd == std::string::npos) {
        if (m_readPos >= m_readBuffer.size())
            return FALSE;
        bytes = m_readBuffer.substr(m_readPos);
        m_readBuffer.clear();
        m_readPos = 0;
    } else {
        bytes = m_readBuffer.substr(m_readPos, lineEnd - m_readPos);
        m_readPos = lineEnd + unit;
    }
    // Text mode: the carriage return of a CR LF pair goes with the line feed.
    if (unit == 1 && !bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    else if (unit == 2 && bytes.size() >= 2 && bytes[bytes.size() - 2] == '\r' && bytes.back() == '\0')
        bytes.resize(bytes.size() - 2);

    switch (m_encoding) {
    case Encoding::Utf8:
        text = platform::Utf8ToWide(bytes);
        break;
    case Encoding::Utf16LE:
        text = platform::Utf16LEToWide(bytes.data(), bytes.size());
        break;
    case Encoding::Ansi:
        text = platform::CodePageToWide(bytes, CP_ACP);
        break;
    }
    return TRUE;
}

ULONGLONG CStdioFileUTF_MSVCRT::Seek(LONGLONG offset, UINT from)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_path.GetString());
    if (!m_writeBuffer.empty())
        FlushWriteBuffer();
    if (from == current && m_readPos < m_readBuffer.size())
        offset -= static_cast<LONGLONG>(m_readBuffer.size() - m_readPos);
    m_readBuffer.clear();
    m_readPos = 0;
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(platform::Win32FromErrno(errno)),
                              m_path.GetString());
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFileUTF_MSVCRT::GetPosition() const
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_path.GetString());
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(platform::Win32FromErrno(errno)),
                              m_path.GetString());
    // With O_APPEND the buffered bytes land at the end, which is where the
    // position of an appending stream is.
    return static_cast<ULONGLONG>(pos) + m_writeBuffer.size() - (m_readBuffer.size() - m_readPos);
}

ULONGLONG CStdioFileUTF_MSVCRT::GetLength() const
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_path.GetString());
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        AfxThrowFileException(CFileException::invalidFile, static_cast<LONG>(platform::Win32FromErrno(errno)),
                              m_path.GetString());
    return static_cast<ULONGLONG>(st.st_size) + m_writeBuffer.size();
}

void CStdioFileUTF_MSVCRT::Flush()
{
    if (IsOpen() && !m_writeBuffer.empty())
        FlushWriteBuffer();
}

void CStdioFileUTF_MSVCRT::Close()
{
    if (!IsOpen())
        return;
    int err = 0;
    try {
        FlushWriteBuffer();
    } catch (CException* e) {
        // The file is closed whatever the last write did; the error is reported.
        ::close(m_fd);
        m_fd = -1;
        throw e;
    }
    if (::close(m_fd) != 0 && errno != EINTR)
        err = errno;
    m_fd = -1;
    m_readBuffer.clear();
    m_readPos = 0;
    if (err)
        ThrowErrno(err);
}

void CStdioFileUTF_MSVCRT::Abort()
{
    if (!IsOpen())
        return;
    ::close(m_fd);
    m_fd = -1;
    m_writeBuffer.clear();
    m_readBuffer.clear();
    m_readPos = 0;
}
