// CUtils: folders made with a writability test, file path parts, CRC-32,
// whole-file reads and temporary files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "platform/file.h"
#include "platform/knownfolders.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD kErrorFileTooLarge = 223;

bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }

BOOL Fail(DWORD code, DWORD* error)
{
    if (error)
        *error = code;
    ::SetLastError(code);
    return FALSE;
}

enum class Kind { Missing, Folder, Other, Error };

Kind KindOf(const std::string& path, int& err)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        err = errno;
        // ENOTDIR: a file on the way, which the walk below reports.
        return (err == ENOENT || err == ENOTDIR) ? Kind::Missing : Kind::Error;
    }
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

// Creates and removes at once a uniquely named file in the folder.
BOOL ProbeWritable(const std::string& folder, DWORD* error)
{
    std::uniform_int_distribution<unsigned> draw(10000, 100000);
    int lastErrno = EEXIST;
    for (int attempt = 0; attempt < 16 && lastErrno == EEXIST; ++attempt) {
        CString name;
        name.Format(L"qor_check_writable%u_%u%s", static_cast<unsigned>(::GetTickCount()),
                    draw(qor::Get_mt19937_Generator()), L".tmp");
        std::string probe = folder;
        if (probe.empty() || probe.back() != '/')
            probe += '/';
        probe += platform::WideToUtf8(name.GetStdString());
        const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::unlink(probe.c_str());
            ::close(fd);
            return TRUE;
        }
        lastErrno = errno;
    }
    return Fail(platform::Win32FromErrno(lastErrno), error);
}

// The folder of a file path: everything before the last separator; the
// root stays a root ("/", "C:\").
CString FolderOfFile(const CString& path)
{
    int last = -1;
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (IsSep(path[i])) {
            last = i;
            break;
        }
    }
    if (last < 0)
        return CString();
    if (last == 0)
        return path.Left(1);
    if (last == 2 && path[1] == L':')
        return path.Left(3);
    return path.Left(last);
}

// Where the folder part of a path ends: after its last separator, else after
// a drive ("C:").
int NameStart(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsSep(path[i]))
            return i + 1;
    if (path.GetLength() >= 2 && path[1] == L':')
        return 2;
    return 0;
}

// The CRC-32/BZIP2 tables for sixteen bytes at a time (most significant bit
// first): t[k][b] is the register after byte b and k zero bytes.
constexpr int kCrcSlices = 16;

struct CrcTables {
    DWORD t[kCrcSlices][256];
    CrcTables()
    {
        for (DWORD i = 0; i < 256; ++i) {
            DWORD c = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
            t[0][i] = c;
        }
        for (int k = 1; k < kCrcSlices; ++k)
            for (DWORD i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    }
};

const CrcTables& Tables()
{
    static const CrcTables tables;
    return tables;
}

DWORD LoadBigEndian(const BYTE* p)
{
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
           p[3];
}

// The four bytes of `word`, the first of them k + 3 bytes from the end of the
// sixteen, through their tables.
DWORD CrcWord(const CrcTables& tb, int k, DWORD word)
{
    return (tb.t[k + 3][word >> 24] ^ tb.t[k + 2][(word >> 16) & 0xFF]) ^
           (tb.t[k + 1][(word >> 8) & 0xFF] ^ tb.t[k][word & 0xFF]);
}

// Runs the register over the bytes (no start value or final complement).
DWORD CrcUpdate(DWORD crc, const BYTE* data, std::size_t length)
{
    const CrcTables& tb = Tables();
    while (length >= kCrcSlices) {
        // The last twelve bytes do not wait for the register.
        const DWORD rest = CrcWord(tb, 8, LoadBigEndian(data + 4)) ^
                           (CrcWord(tb, 4, LoadBigEndian(data + 8)) ^ CrcWord(tb, 0, LoadBigEndian(data + 12)));
        crc = CrcWord(tb, 12, crc ^ LoadBigEndian(data)) ^ rest;
        data += kCrcSlices;
        length -= kCrcSlices;
    }
    while (length-- > 0)
        crc = (crc << 8) ^ tb.t[0][((crc >> 24) ^ *data++) & 0xFF];
    return crc;
}

// Opens a file by its (Windows-form or native) path for reading.
bool OpenForReading(const CString& path, UINT share, CFile& file, DWORD& error)
{
    std::optional<std::wstring> native = platform::ToNativePath(path.GetStdString());
    if (!native) {
        error = ::GetLastError();
        return false;
    }
    CFileException failure;
    if (!file.Open(native->c_str(), CFile::modeRead | share | CFile::osSequentialScan, &failure)) {
        error = failure.m_lOsError > 0 ? static_cast<DWORD>(failure.m_lOsError) : ERROR_OPEN_FAILED;
        return false;
    }
    return true;
}

}  // namespace

BOOL CUtils::EnsureDirectoryPath(const CString& path, BOOL checkWritable, SECURITY_ATTRIBUTES*, DWORD* error)
{
    const CString pretty = PathMakeFolderPretty(path);
    if (pretty.IsEmpty())
        return Fail(ERROR_PATH_NOT_FOUND, error);
    if (platform::IsUncPath(pretty.GetStdString()))
        return Fail(ERROR_BAD_NETPATH, error);
    std::optional<std::wstring> native = platform::ToNativePath(pretty.GetStdString());
    if (!native)
        return Fail(::GetLastError(), error);
    std::string target = platform::NativePathBytes(*native);
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();

    int err = 0;
    const Kind kind = KindOf(target, err);
    if (kind == Kind::Folder)
        return checkWritable ? ProbeWritable(target, error) : TRUE;
    if (kind == Kind::Error)
        return Fail(platform::Win32FromErrno(err), error);

    // Made piece by piece, so that whatever stands in the way is seen.
    std::string current = target[0] == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos < target.size()) {
        const std::size_t next = target.find('/', pos);
        const std::string piece = target.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        pos = next == std::string::npos ? target.size() : next + 1;
        if (piece.empty())
            continue;
        if (!current.empty() && current.back() != '/')
            current += '/';
        current += piece;
        switch (KindOf(current, err)) {
        case Kind::Folder:
            continue;
        case Kind::Other:
            // A file (or a dangling link) where a folder must be: left alone.
            return Fail(ERROR_DIRECTORY, error);
        case Kind::Error:
            return Fail(platform::Win32FromErrno(err), error);
        case Kind::Missing:
            if (::mkdir(current.c_str(), 0700) != 0) {
                err = errno;
                if (err == EEXIST && KindOf(current, err) == Kind::Folder)
                    continue;  // made by someone else meanwhile
                return Fail(err == EEXIST ? ERROR_DIRECTORY : platform::Win32FromErrno(err), error);
            }
            break;
        }
    }
    if (KindOf(target, err) != Kind::Folder)
        return Fail(ERROR_PATH_NOT_FOUND, error);
    return TRUE;
}

BOOL CUtils::EnsureDirectoryPathForEveryone(const CString& path, BOOL checkWritable, DWORD* error)
{
    return EnsureDirectoryPath(path, checkWritable, nullptr, error);
}

BOOL CUtils::EnsureFilePath(const CString& path, BOOL checkWritable, SECURITY_ATTRIBUTES* security, DWORD* error)
{
    return EnsureDirectoryPath(FolderOfFile(path), checkWritable, security, error);
}

BOOL CUtils::EnsureFilePathPathForEveryone(const CString& path, BOOL checkWritable, DWORD* error)
{
    return EnsureDirectoryPathForEveryone(FolderOfFile(path), checkWritable, error);
}

CString CUtils::GetFileDirectory(const CString& path)
{
    return path.Left(NameStart(path));
}

CString CUtils::GetFileName(const CString& path)
{
    return path.Mid(NameStart(path));
}

BOOL CUtils::ComputeCRC(const BYTE* data, DWORD length, DWORD& crc)
{
    crc = ~CrcUpdate(0xFFFFFFFFu, data, data ? length : 0);
    return TRUE;
}

BOOL CUtils::ComputeFileCRC(const CString& path, DWORD& crc)
{
    CFile file;
    DWORD error = 0;
    if (!OpenForReading(path, CFile::shareDenyWrite, file, error)) {
        ::SetLastError(error);
        return FALSE;
    }
    // Read to the end: the size of a file of 4 GB or more does not fit the
    // 32 bits the mapped form used.
    std::vector<BYTE> block(65536);
    DWORD value = 0xFFFFFFFFu;
    try {
        for (;;) {
            const UINT n = file.Read(block.data(), static_cast<UINT>(block.size()));
            if (n == 0)
                break;
            value = CrcUpdate(value, block.data(), n);
        }
    } catch (CException* e) {
        const DWORD code = e->IsKindOf(RUNTIME_CLASS(CFileException))
                               ? static_cast<DWORD>(static_cast<CFileException*>(e)->m_lOsError)
                               : ERROR_READ_FAULT;
        e->Delete();
        ::SetLastError(code);
        return FALSE;
    }
    crc = ~value;
    return TRUE;
}

CQorError CUtils::ReadFile(const CString& path, boost::intrusive_ptr<CSmartBuffer>& buffer, bool allowWriters)
{
    buffer.reset();
    CFile file;
    DWORD error = 0;
    if (!OpenForReading(path, allowWriters ? CFile::shareDenyNone : CFile::shareDenyWrite, file, error))
        return CQorError(error);

    boost::intrusive_ptr<CSmartBuffer> read(new CSmartBuffer(65536));
    std::vector<BYTE> block(65536);
    try {
        // The buffer counts in int: a larger file is refused before it is
        // read, and one that grows meanwhile stops at the same limit.
        const ULONGLONG length = file.GetLength();
        constexpr ULONGLONG kLimit = 0x7FFF0000ull;
        if (length > kLimit)
            return CQorError(kErrorFileTooLarge);
        ULONGLONG total = 0;
        for (;;) {
            const UINT n = file.Read(block.data(), static_cast<UINT>(block.size()));
            if (n == 0)
                break;
            total += n;
            if (total > kLimit)
                return CQorError(kErrorFileTooLarge);
            if (!read->Write(block.data(), static_cast<int>(n)))
                return CQorError(E_OUTOFMEMORY);
        }
    } catch (CException* e) {
        CQorError failure = e->IsKindOf(RUNTIME_CLASS(CFileException))
                                ? CQorError(static_cast<DWORD>(static_cast<CFileException*>(e)->m_lOsError))
                                : CQorError(*e);
        e->Delete();
        return failure;
    }
    buffer = read;
    return CQorErrorOKClass();
}

CString CUtils::GetTempFolder()
{
    const DWORD needed = ::GetTempPathW(0, nullptr);
    std::wstring folder(needed, L'\0');
    const DWORD length = ::GetTempPathW(needed, folder.data());
    if (length == 0 || length >= needed)
        return CString();
    folder.resize(length);
    return CString(std::move(folder));
}

BOOL CUtils::GetTempFileNameW(CString& name, const wchar_t* prefix)
{
    return GetTempFileNameW(nullptr, name, prefix);
}

BOOL CUtils::GetTempFileNameW(const wchar_t* folder, CString& name, const wchar_t* prefix)
{
    name.Empty();
    CString where = folder ? CString(folder) : CString();
    if (where.IsEmpty())
        where = GetTempFolder();
    if (where.IsEmpty())
        return FALSE;
    EnsureDirectoryPath(where, TRUE, nullptr, nullptr);

    // Windows keeps three characters of the prefix; they must not lead the
    // name into another folder.
    CString start = prefix ? CString(prefix).Left(3) : CString();
    for (int i = 0; i < start.GetLength(); ++i) {
        if (IsSep(start[i])) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    std::optional<std::wstring> native = platform::ToNativePath(where.GetStdString());
    if (!native)
        return FALSE;
    std::wstring base = *native;
    if (base.empty() || base.back() != L'/')
        base += L'/';

    std::uniform_int_distribution<unsigned> draw(0, 0xFFFF);
    unsigned number = (static_cast<unsigned>(::GetTickCount()) ^ draw(qor::Get_mt19937_Generator())) & 0xFFFF;
    for (unsigned attempt = 0; attempt < 0xFFFF; ++attempt) {
        if (number == 0)
            number = 1;
        CString file;
        file.Format(L"%s%s%X.tmp", base.c_str(), start.GetString(), number);
        const std::string bytes = platform::NativePathBytes(file.GetStdString());
        const int fd = ::open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            name = file;
            return TRUE;
        }
        if (errno != EEXIST) {
            platform::SetLastErrorFromErrno(errno);
            return FALSE;
        }
        number = (number + 1) & 0xFFFF;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
}
