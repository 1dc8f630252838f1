// CUtils: text files of any common encoding, their byte-order marks, and the
// conversion of settings files to UTF-16 or UTF-8 with a backup.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <uchardet.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "baselib/buffers/stdiofileutf.h"
#include "baselib/sysinfo/qorcominitializer.h"
#include "baselib/sysinfo/utils.h"
#include "platform/exceptions.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

struct Bom {
    unsigned char bytes[4];
    std::size_t length;
    UINT codePage;
};

// Longest marks first, so that UTF-32LE is not taken for UTF-16LE.
constexpr Bom kBomsByLength[] = {
    {{0xFF, 0xFE, 0x00, 0x00}, 4, 12000},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, 12001},
    {{0xEF, 0xBB, 0xBF, 0x00}, 3, 65001},
    {{0xFF, 0xFE, 0x00, 0x00}, 2, 1200},
    {{0xFE, 0xFF, 0x00, 0x00}, 2, 1201},
};

// The mark at the start of the bytes: its code page and length, or 0.
UINT MatchBom(const unsigned char* data, std::size_t size, std::size_t* markLength)
{
    for (const Bom& b : kBomsByLength) {
        if (size >= b.length && std::memcmp(data, b.bytes, b.length) == 0) {
            if (markLength)
                *markLength = b.length;
            return b.codePage;
        }
    }
    if (markLength)
        *markLength = 0;
    return 0;
}

std::optional<std::string> NativeOf(const CString& path)
{
    const std::optional<std::wstring> native = platform::ToNativePath(path.GetView());
    if (!native || native->empty())
        return std::nullopt;
    return platform::NativePathBytes(*native);
}

enum class ReadOutcome { Ok, CannotOpen, TooBig, Empty };

// The whole file, checked against maxSize before anything is allocated.
ReadOutcome ReadAllBytes(const CString& path, int maxSize, std::string& bytes, long long& size)
{
    size = 0;
    const std::optional<std::string> native = NativeOf(path);
    if (!native)
        return ReadOutcome::CannotOpen;
    const int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadOutcome::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadOutcome::CannotOpen;
    }
    size = st.st_size;
    if (size > maxSize) {
        ::close(fd);
        return ReadOutcome::TooBig;
    }
    if (size == 0) {
        ::close(fd);
        return ReadOutcome::Empty;
    }
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return ReadOutcome::Ok;
}

CString CannotOpenText(const CString& path)
{
    CString text;
    text.Format(L"Cannot open TTS content file:%s", path.GetString());
    return text;
}

CString TooBigText(long long size)
{
    CString text;
    text.Format(L"File too big. size=%d", static_cast<int>(static_cast<unsigned long long>(size) & 0xFFFFFFFFu));
    return text;
}

// iconv's name of a Windows code page.
std::string IconvName(UINT codePage)
{
    switch (codePage) {
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 12000: return "UTF-32LE";
    case 12001: return "UTF-32BE";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65001: return "UTF-8";
    default: break;
    }
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    if (codePage == 28603)
        return "ISO-8859-13";
    if (codePage == 28605)
        return "ISO-8859-15";
    return "CP" + std::to_string(codePage);
}

// Strict conversion: an invalid or cut sequence fails.
bool DecodeStrict(const char* data, std::size_t size, UINT codePage, std::wstring& out)
{
    iconv_t cd = ::iconv_open("UTF-32LE", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string converted(size * 4 + 16, '\0');
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    char* outPtr = converted.data();
    std::size_t outLeft = converted.size();
    const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    const std::size_t produced = converted.size() - outLeft;
    out.clear();
    out.reserve(produced / 4);
    for (std::size_t i = 0; i + 3 < produced; i += 4) {
        const auto* u = reinterpret_cast<const unsigned char*>(converted.data() + i);
        out.push_back(static_cast<wchar_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<unsigned>(u[3]) << 24)));
    }
    return true;
}

// The most likely code page of unmarked bytes, 0 when unknown.
UINT DetectCodePage(const std::string& bytes)
{
    uchardet_t detector = uchardet_new();
    if (detector == nullptr)
        return 0;
    UINT codePage = 0;
    if (uchardet_handle_data(detector, bytes.data(), bytes.size()) == 0) {
        uchardet_data_end(detector);
        const char* name = uchardet_get_charset(detector);
        if (name && *name) {
            if (std::strcmp(name, "ASCII") == 0)
                codePage = 20127;
            else
                codePage = CUtils::CodepageFromString(name);
        }
    }
    uchardet_delete(detector);
    return codePage;
}

CQorError TakeException(CException* e)
{
    CQorError error(*e);
    e->Delete();
    return error;
}

CQorError Win32AsHResult(DWORD code)
{
    return CQorError(static_cast<LONG>(HRESULT_FROM_WIN32(code)));
}

}  // namespace

BOOL CUtils::TryDetectTextFileBOM(const CString& path, UINT& codePage)
{
    codePage = 0xFFFFFFFFu;
    const std::optional<std::string> native = NativeOf(path);
    if (!native)
        return FALSE;
    const int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    unsigned char head[4] = {};
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < 2)
        return FALSE;
    codePage = MatchBom(head, got, nullptr);
    return TRUE;
}

BOOL CUtils::ReadStdioFile(const CString& path, CString& text, int maxSize, CString& error)
{
    std::string bytes;
    long long size = 0;
    switch (ReadAllBytes(path, maxSize, bytes, size)) {
    case ReadOutcome::CannotOpen:
        error = CannotOpenText(path);
        return FALSE;
    case ReadOutcome::TooBig:
        error = TooBigText(size);
        return FALSE;
    case ReadOutcome::Empty:
        text.Empty();
        return TRUE;
    case ReadOutcome::Ok:
        break;
    }
    if (bytes.empty()) {
        error = L"Cannot read from file";
        return FALSE;
    }
    // Text mode: CR LF becomes LF; the bytes are ANSI text.
    std::string lines;
    lines.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        lines += bytes[i];
    }
    std::wstring wide = platform::CodePageToWide(lines, CP_ACP);
    const std::size_t nul = wide.find(L'\0');
    if (nul != std::wstring::npos)
        wide.resize(nul);
    text = CString(std::move(wide));
    return TRUE;
}

BOOL CUtils::ReadTextFile(const CString& path, CString& text, int maxSize, CString& error)
{
    CQorCOMInitializer com(COINIT_MULTITHREADED, L"CUtils::ReadTextFile", nullptr);

    std::string bytes;
    long long size = 0;
    switch (ReadAllBytes(path, maxSize, bytes, size)) {
    case ReadOutcome::CannotOpen:
        error = CannotOpenText(path);
        return FALSE;
    case ReadOutcome::TooBig:
        error = TooBigText(size);
        return FALSE;
    case ReadOutcome::Empty:
        text.Empty();
        return TRUE;
    case ReadOutcome::Ok:
        break;
    }

    std::size_t skip = 0;
    UINT codePage = MatchBom(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &skip);
    if (codePage == 0)
        codePage = DetectCodePage(bytes);
    if (codePage == 0)
        return ReadStdioFile(path, text, maxSize, error);

    std::wstring wide;
    if (!DecodeStrict(bytes.data() + skip, bytes.size() - skip, codePage, wide))
        return ReadStdioFile(path, text, maxSize, error);
    text = CString(std::move(wide));
    return TRUE;
}

CQorError CUtils::EnsureTextFileIsUNICODE(const CString& path, ETFU_CODEPAGE target, const CString& outPath)
{
    if (target != ETFU_UTF16LE && target != ETFU_UTF8)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    const CString out = outPath.IsEmpty() ? path : outPath;
    const UINT encodingFlag =
        target == ETFU_UTF16LE ? CStdioFileUTF_MSVCRT::modeCcsUtf16LE : CStdioFileUTF_MSVCRT::modeCcsUtf8;

    UINT mark = 0;
    if (!TryDetectTextFileBOM(path, mark)) {
        const std::optional<std::string> native = NativeOf(path);
        struct stat st {};
        const bool exists = native && ::stat(native->c_str(), &st) == 0;
        if (exists && !S_ISREG(st.st_mode))
            return Win32AsHResult(ERROR_ACCESS_DENIED);
        if (exists && ::access(native->c_str(), R_OK) != 0)
            return Win32AsHResult(platform::Win32FromErrno(errno));
        if (!exists) {
            // A missing file: an empty one in the target encoding, with its mark.
            DWORD folderError = ERROR_SUCCESS;
            if (!EnsureFilePath(out, FALSE, nullptr, &folderError))
                return Win32AsHResult(folderError);
            CStdioFileUTF_MSVCRT file;
            CFileException fileError;
            if (!file.Open(out, CStdioFileUTF_MSVCRT::modeCreate | CStdioFileUTF_MSVCRT::modeReadWrite | encodingFlag,
                           &fileError))
                return CQorError(static_cast<CException&>(fileError));
            try {
                file.Close();
            } catch (CException* e) {
                return TakeException(e);
            }
            return CQorErrorOKClass();
        }
        // A file of fewer than two bytes has no mark: it is converted with
        // its backup like any other, never replaced by an empty one.
        mark = 0;
    }

    if (mark == static_cast<UINT>(target)) {
        if (out.Compare(path) != 0)
            return CopyFileW(path, out, FALSE);
        return CQorErrorOKClass();
    }
    if (mark == 1201 || mark == 12000 || mark == 12001)
        return CQorError(static_cast<LONG>(E_NOTIMPL));

    // "settings.ini" keeps its old bytes as "settings.inibackup".
    const CString backup = path + L"backup";
    CQorError copied = CopyFileW(path, backup, FALSE);
    if (copied.IsFailed())
        return copied;

    CStdioFileUTF_MSVCRT source;
    CFileException sourceError;
    if (!source.Open(backup, CStdioFileUTF_MSVCRT::modeRead | CStdioFileUTF_MSVCRT::shareDenyWrite, &sourceError))
        return CQorError(static_cast<CException&>(sourceError));
    CStdioFileUTF_MSVCRT converted;
    CFileException targetError;
    if (!converted.Open(out, CStdioFileUTF_MSVCRT::modeCreate | CStdioFileUTF_MSVCRT::modeReadWrite | encodingFlag,
                        &targetError))
        return CQorError(static_cast<CException&>(targetError));
    try {
        CString line;
        while (source.ReadString(line)) {
            line += L"\n";
            converted.WriteString(line);
        }
        converted.Close();
        source.Close();
    } catch (CException* e) {
        return TakeException(e);
    }
    return CQorErrorOKClass();
}
