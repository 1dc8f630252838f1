#include "platform/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lasterror.h"
#include "platform/textconv.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

constexpr UINT kReadChunk = 64 * 1024;

constexpr unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUtf16LEBom[] = {0xFF, 0xFE};

}  // namespace

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() = default;

void CStdioFile::ResetText()
{
    m_readBuf.clear();
    m_nReadPos = 0;
    m_encoding = Encoding::Ansi;
    m_bTextMode = TRUE;
    m_nBomSize = 0;
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    ResetText();
    if (!CFile::Open(lpszFileName, nOpenFlags, pError))
        return FALSE;
    const int fd = GetDescriptor();

    // The C runtime's mode letters: 'a' (every write at the end) for create
    // without truncation and for write access without create.
    const bool append = (nOpenFlags & modeCreate) ? (nOpenFlags & modeNoTruncate) != 0
                                                  : (nOpenFlags & 3) == modeWrite;
    if (append) {
        int fl = fcntl(fd, F_GETFL);
        if (fl != -1)
            fcntl(fd, F_SETFL, fl | O_APPEND);
    }

    m_bTextMode = (nOpenFlags & typeBinary) == 0;
    bool flagged = true;
    if (nOpenFlags & modeCcsUtf8)
        m_encoding = Encoding::Utf8;
    else if (nOpenFlags & (typeUnicode | modeCcsUnicode | modeCcsUtf16LE))
        m_encoding = Encoding::Utf16LE;
    else if (!m_bTextMode)
        m_encoding = Encoding::Utf16LE, flagged = false;  // raw wide characters
    else
        m_encoding = Encoding::Ansi, flagged = false;

    // Binary mode without an encoding passes the bytes through untouched.
    if (!m_bTextMode && !flagged)
        return TRUE;

    unsigned char head[3] = {};
    ssize_t got;
    do {
        got = pread(fd, head, sizeof(head), 0);
    } while (got < 0 && errno == EINTR);
    if (got >= 3 && head[0] == kUtf8Bom[0] && head[1] == kUtf8Bom[1] && head[2] == kUtf8Bom[2]) {
        m_encoding = Encoding::Utf8;
        m_nBomSize = 3;
    } else if (got >= 2 && head[0] == kUtf16LEBom[0] && head[1] == kUtf16LEBom[1]) {
        m_encoding = Encoding::Utf16LE;
        m_nBomSize = 2;
    } else if (flagged && m_encoding != Encoding::Ansi && (nOpenFlags & 3) != modeRead) {
        // A new or empty file starts with the mark of its encoding.
        try {
            if (CFile::GetLength() == 0) {
                if (m_encoding == Encoding::Utf8)
                    CFile::Write(kUtf8Bom, sizeof(kUtf8Bom));
                else
                    CFile::Write(kUtf16LEBom, sizeof(kUtf16LEBom));
                m_nBomSize = m_encoding == Encoding::Utf8 ? 3 : 2;
            }
        } catch (CFileException* e) {
            if (pError != nullptr) {
                pError->m_cause = e->m_cause;
                pError->m_lOsError = e->m_lOsError;
                pError->m_strFileName = e->m_strFileName;
            }
            e->Delete();
            CFile::Abort();
            return FALSE;
        }
    }
    return TRUE;
}

void CStdioFile::DropReadAhead()
{
    SIZE_T unread = Buffered();
    m_readBuf.clear();
    m_nReadPos = 0;
    if (unread != 0 && m_hFile != hFileNull) {
        if (lseek(GetDescriptor(), -static_cast<off_t>(unread), SEEK_CUR) == -1)
            ThrowErrno(errno);
    }
}

int CStdioFile::NextByte()
{
    if (m_nReadPos < m_readBuf.size())
        return m_readBuf[m_nReadPos++];
    m_readBuf.resize(kReadChunk);
    m_nReadPos = 0;
    UINT n = 0;
    try {
        n = CFile::Read(m_readBuf.data(), kReadChunk);
    } catch (...) {
        m_readBuf.clear();
        throw;
    }
    m_readBuf.resize(n);
    if (n == 0)
        return -1;
    return m_readBuf[m_nReadPos++];
}

void CStdioFile::SkipBomAtStart()
{
    if (m_nBomSize == 0 || GetPosition() != 0)
        return;
    for (UINT i = 0; i < m_nBomSize; ++i)
        if (NextByte() < 0)
            break;
}

bool CStdioFile::ReadRawLine(std::string& bytes)
{
    bytes.clear();
    for (;;) {
        int b = NextByte();
        if (b < 0)
            return !bytes.empty();
        bytes.push_back(static_cast<char>(b));
        if (b == '\n')
            return true;
    }
}

bool CStdioFile::ReadRawLine(std::u16string& units)
{
    units.clear();
    for (;;) {
        int lo = NextByte();
        if (lo < 0)
            return !units.empty();
        int hi = NextByte();
        if (hi < 0)
            return !units.empty();  // a lone last byte is not a character
        char16_t u = static_cast<char16_t>(lo | (hi << 8));
        units.push_back(u);
        if (u == u'\n')
            return true;
    }
}

namespace {

// Text mode reads CR LF as LF.
template <class S>
void FoldLineEnd(S& line)
{
    if (line.size() >= 2 && line.back() == '\n' && line[line.size() - 2] == '\r')
        line.erase(line.size() - 2, 1);
}

}  // namespace

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0)
        AfxThrowInvalidArgException();
    CheckOpen();
    SkipBomAtStart();
    const ULONGLONG lineStart = GetPosition();
    std::wstring text;
    if (m_encoding == Encoding::Utf16LE) {
        std::u16string units;
        if (!ReadRawLine(units))
            return nullptr;
        if (m_bTextMode)
            FoldLineEnd(units);
        text = platform::Utf16ToWide(units);
    } else {
        std::string bytes;
        if (!ReadRawLine(bytes))
            return nullptr;
        if (m_bTextMode)
            FoldLineEnd(bytes);
        text = m_encoding == Encoding::Utf8 ? platform::Utf8ToWide(bytes)
                                            : platform::CodePageToWide(bytes, CP_ACP);
    }
    if (text.size() > nMax - 1) {
        // Give back what does not fit; the next read starts there.
        text.resize(nMax - 1);
        std::string used = m_encoding == Encoding::Utf16LE ? platform::WideToUtf16LE(text)
                           : m_encoding == Encoding::Utf8  ? platform::WideToUtf8(text)
                                                           : platform::WideToCodePage(text, CP_ACP);
        Seek(static_cast<LONGLONG>(lineStart + used.size()), begin);
    }
    text.copy(lpsz, text.size());
    lpsz[text.size()] = L'\0';
    return lpsz;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    CheckOpen();
    SkipBomAtStart();
    if (m_encoding == Encoding::Utf16LE) {
        std::u16string units;
        if (!ReadRawLine(units))
            return FALSE;
        if (m_bTextMode)
            FoldLineEnd(units);
        if (!units.empty() && units.back() == u'\n')
            units.pop_back();
        rString = platform::Utf16ToWide(units);
    } else {
        std::string bytes;
        if (!ReadRawLine(bytes))
            return FALSE;
        if (m_bTextMode)
            FoldLineEnd(bytes);
        if (!bytes.empty() && bytes.back() == '\n')
            bytes.pop_back();
        rString = m_encoding == Encoding::Utf8 ? platform::Utf8ToWide(bytes)
                                               : platform::CodePageToWide(bytes, CP_ACP);
    }
    return TRUE;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    CheckOpen();
    std::wstring text;
    if (m_bTextMode) {
        for (const wchar_t* p = lpsz; *p != L'\0'; ++p) {
            if (*p == L'\n')
                text += L'\r';
            text += *p;
        }
    } else {
        text = lpsz;
    }
    std::string bytes = m_encoding == Encoding::Utf16LE ? platform::WideToUtf16LE(text)
                        : m_encoding == Encoding::Utf8  ? platform::WideToUtf8(text)
                                                        : platform::WideToCodePage(text, CP_ACP);
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    CheckOpen();
    if (nCount == 0)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    auto* p = static_cast<unsigned char*>(lpBuf);
    UINT done = 0;
    SIZE_T buffered = Buffered();
    if (buffered != 0) {
        UINT take = buffered < nCount ? static_cast<UINT>(buffered) : nCount;
        std::copy(m_readBuf.begin() + static_cast<std::ptrdiff_t>(m_nReadPos),
                  m_readBuf.begin() + static_cast<std::ptrdiff_t>(m_nReadPos + take), p);
        m_nReadPos += take;
        done = take;
    }
    if (done < nCount)
        done += CFile::Read(p + done, nCount - done);
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    DropReadAhead();
    CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    CheckOpen();
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - Buffered(); }

ULONGLONG CStdioFile::GetLength() const { return CFile::GetLength(); }

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    CheckOpen();
    DropReadAhead();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    if (m_hFile != hFileNull)
        DropReadAhead();
}

void CStdioFile::Close()
{
    m_readBuf.clear();
    m_nReadPos = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_readBuf.clear();
    m_nReadPos = 0;
    CFile::Abort();
}

CFile* CStdioFile::Duplicate() const { AfxThrowNotSupportedException(); }
