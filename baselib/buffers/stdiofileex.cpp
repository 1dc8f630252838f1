#include "baselib/buffers/stdiofileex.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr UINT kCcsFlags = 0x1000000 | 0x2000000 | 0x4000000;

UINT PageOf(UINT codePage)
{
    return codePage == static_cast<UINT>(-1) ? CP_ACP : codePage;
}

}  // namespace

CStdioFileEx::CStdioFileEx() = default;

CStdioFileEx::~CStdioFileEx() = default;

void CStdioFileEx::SetCodePage(UINT codePage)
{
    if (m_hFile == hFileNull)
        m_codePage = codePage;
}

void CStdioFileEx::SetWriteBOM(bool write)
{
    if (m_hFile == hFileNull)
        m_bWriteBOM = write;
}

UINT CStdioFileEx::ProcessFlags(UINT& flags)
{
    m_bIsUnicodeText = (flags & modeWriteUnicode) != 0;
    flags = (flags & ~typeText) | typeBinary;
    m_nFlags = flags;
    return flags;
}

BOOL CStdioFileEx::Open(LPCTSTR path, UINT flags, CFileException* error)
{
    UINT processed = flags;
    ProcessFlags(processed);
    m_bAtStart = true;
    m_bLastLineCompleted = true;
    CFileException local;
    // The bytes pass through untouched: the encodings are this class's work.
    if (!CStdioFile::Open(path, processed & ~(kCcsFlags | typeUnicode), &local)) {
        if (error != nullptr) {
            error->m_cause = local.m_cause;
            error->m_lOsError = local.m_lOsError;
            error->m_strFileName = local.m_strFileName;
        }
        return FALSE;
    }
    if ((m_nFlags & (modeWrite | modeCreate)) == 0) {
        unsigned char head[2] = {};
        const UINT got = CStdioFile::Read(head, 2);
        m_bIsUnicodeText = got == 2 && head[0] == 0xFF && head[1] == 0xFE;
        Seek(0, begin);
    }
    return TRUE;
}

BOOL CStdioFileEx::Open(LPCTSTR path, UINT, CAtlTransactionManager*, CFileException* error)
{
    ::SetLastError(ERROR_NOT_SUPPORTED);
    if (error != nullptr) {
        error->m_lOsError = static_cast<LONG>(ERROR_NOT_SUPPORTED);
        error->m_cause = CFileException::genericException;
        error->m_strFileName = path;
    }
    return FALSE;
}

void CStdioFileEx::SkipMarkAtStart()
{
    if (!m_bAtStart || CStdioFile::GetPosition() != 0)
        return;
    if (m_bIsUnicodeText) {
        unsigned char mark[2];
        CStdioFile::Read(mark, 2);
        return;
    }
    if (m_codePage == CP_UTF8) {
        // Only a real mark is stepped over: a file without one keeps its
        // first bytes.
        unsigned char mark[3] = {};
        const UINT got = CStdioFile::Read(mark, 3);
        if (!(got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF))
            CStdioFile::Seek(0, begin);
    }
}

BOOL CStdioFileEx::ReadString(CString& text)
{
    CheckOpen();
    m_bLastLineCompleted = false;
    SkipMarkAtStart();
    if (m_bIsUnicodeText) {
        std::u16string units;
        if (!ReadRawLine(units)) {
            text.Empty();
            return FALSE;
        }
        if (!units.empty() && units.back() == u'\n') {
            units.pop_back();
            m_bLastLineCompleted = true;
        }
        if (!units.empty() && units.back() == u'\r')
            units.pop_back();
        text = CString(platform::Utf16ToWide(units));
    } else {
        std::string bytes;
        if (!ReadRawLine(bytes)) {
            text.Empty();
            return FALSE;
        }
        if (!bytes.empty() && bytes.back() == '\n') {
            bytes.pop_back();
            m_bLastLineCompleted = true;
        }
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        // Text ends at a NUL byte, as the terminated conversion reads it.
        const std::size_t nul = bytes.find('\0');
        if (nul != std::string::npos)
            bytes.resize(nul);
        text = CString(platform::CodePageToWide(bytes, PageOf(m_codePage)));
    }
    m_bAtStart = false;
    return TRUE;
}

LPTSTR CStdioFileEx::ReadString(LPTSTR buffer, UINT maxCount)
{
    return CStdioFile::ReadString(buffer, maxCount);
}

void CStdioFileEx::WriteString(LPCTSTR text)
{
    if (text == nullptr)
        AfxThrowInvalidArgException();
    CheckOpen();
    const bool unicode = (m_nFlags & modeWriteUnicode) != 0;
    std::string bytes;
    if (m_bWriteBOM && GetPosition() == 0) {
        if (unicode)
            bytes = "\xFF\xFE";
        else if (m_codePage == CP_UTF8)
            bytes = "\xEF\xBB\xBF";
    }
    std::wstring line(text);
    if (unicode) {
        const bool endsWithLineFeed = !line.empty() && line.back() == L'\n';
        if (endsWithLineFeed)
            line.pop_back();
        bytes += platform::WideToUtf16LE(line);
        if (endsWithLineFeed)
            bytes.append("\r\0\n\0", 4);
    } else {
        std::string converted = platform::WideToCodePage(line, PageOf(m_codePage));
        if (!converted.empty() && converted.back() == '\n') {
            converted.pop_back();
            converted += "\r\n";
        }
        bytes += converted;
    }
    if (!bytes.empty())
        CStdioFile::Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

ULONGLONG CStdioFileEx::Seek(LONGLONG offset, UINT from)
{
    m_bAtStart = true;
    return CStdioFile::Seek(offset, from);
}

ULONGLONG CStdioFileEx::GetPosition() const
{
    return CStdioFile::GetPosition();
}

ULONGLONG CStdioFileEx::GetLength() const
{
    return CStdioFile::GetLength();
}

// ------------------------------------------------------------ conversions

int CStdioFileEx::GetUnicodeStringFromMultiByteString(const char* text, wchar_t* out, UINT outCount, UINT codePage)
{
    if (text == nullptr || out == nullptr)
        return 0;
    std::fill(out, out + outCount, L'\0');
    const std::wstring wide = platform::CodePageToWide(std::string_view(text), PageOf(codePage));
    if (wide.size() + 1 > outCount)
        return 0;
    std::copy(wide.begin(), wide.end(), out);
    return static_cast<int>(wide.size());
}

int CStdioFileEx::GetRequiredUnicodeLengthFromMultiByteString(const char* text, UINT codePage)
{
    if (text == nullptr)
        return 0;
    return static_cast<int>(platform::CodePageToWide(std::string_view(text), PageOf(codePage)).size() + 1);
}

int CStdioFileEx::GetNewUnicodeStringFromMultiByteString(const char* text, CTemplateSmartPtrArray<wchar_t>& buffer,
                                                         int currentSize, UINT codePage)
{
    const int required = GetRequiredUnicodeLengthFromMultiByteString(text, codePage);
    if (currentSize < required) {
        buffer.Reset(new wchar_t[static_cast<std::size_t>(required)], true);
        currentSize = required;
    }
    return GetUnicodeStringFromMultiByteString(text, buffer.Get(), static_cast<UINT>(std::max(currentSize, 0)),
                                               codePage);
}

int CStdioFileEx::GetMultiByteStringFromUnicodeString(const wchar_t* text, char* out, int outSize, UINT codePage)
{
    if (outSize <= 0 || text == nullptr || out == nullptr)
        return 0;
    std::memset(out, 0, static_cast<std::size_t>(outSize));
    const std::string bytes = platform::WideToCodePage(std::wstring_view(text), PageOf(codePage));
    if (bytes.size() + 1 > static_cast<std::size_t>(outSize))
        return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

int CStdioFileEx::GetRequiredMultiByteLengthForUnicodeString(const wchar_t* text, UINT codePage)
{
    if (text == nullptr)
        return 0;
    return static_cast<int>(platform::WideToCodePage(std::wstring_view(text), PageOf(codePage)).size() + 1);
}

int CStdioFileEx::GetNewMultiByteStringFromUnicodeString(const wchar_t* text, CTemplateSmartPtrArray<char>& buffer,
                                                         int currentSize, UINT codePage)
{
    const int required = GetRequiredMultiByteLengthForUnicodeString(text, codePage);
    if (currentSize < required) {
        buffer.Reset(new char[static_cast<std::size_t>(required)], true);
        currentSize = required;
    }
    return GetMultiByteStringFromUnicodeString(text, buffer.Get(), currentSize, codePage);
}

BOOL IsUTF8(LPCWSTR path)
{
    if (path == nullptr)
        return FALSE;
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::osRandomAccess))
        return FALSE;
    unsigned char head[3] = {};
    UINT got = 0;
    try {
        got = file.Read(head, 3);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
}
