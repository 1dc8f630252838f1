#include "zipper/src/zipwriter.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/winerror.h"

namespace zipper {
namespace {

// Windows' ERROR_FILE_TOO_LARGE: an entry or the archive needs Zip64, which
// this writer does not write; refusing beats writing sizes that wrap.
constexpr DWORD kErrorFileTooLarge = 223;
constexpr std::uint64_t kMax32 = 0xFFFFFFFEu;

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfCentralSignature = 0x06054b50;
constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;

constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kVersionNeeded = 20;
// Made by Unix, so that readers take the file mode from the external attributes.
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 20;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kEncryptionHeaderSize = 12;
// Deflating a file of fewer bytes only makes it longer.
constexpr std::uint64_t kSmallFile = 5;

void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

DWORD LastErrno()
{
    return platform::Win32FromErrno(errno);
}

// The traditional PKWARE stream cipher, keyed by the password bytes.
class CTraditionalCipher
{
public:
    explicit CTraditionalCipher(const std::string& password) : m_table(get_crc_table())
    {
        for (unsigned char c : password)
            Update(c);
    }

    unsigned char Encrypt(unsigned char plain)
    {
        const unsigned char mask = StreamByte();
        Update(plain);
        return static_cast<unsigned char>(plain ^ mask);
    }

    void Encrypt(unsigned char* data, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
            data[i] = Encrypt(data[i]);
    }

private:
    std::uint32_t Crc(std::uint32_t crc, unsigned char b) const
    {
        return static_cast<std::uint32_t>(m_table[(crc ^ b) & 0xFF]) ^ (crc >> 8);
    }

    void Update(unsigned char c)
    {
        m_keys[0] = Crc(m_keys[0], c);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
        m_keys[2] = Crc(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
    }

    unsigned char StreamByte() const
    {
        const std::uint32_t t = (m_keys[2] | 2) & 0xFFFF;
        return static_cast<unsigned char>(((t * (t ^ 1)) >> 8) & 0xFF);
    }

    const z_crc_t* m_table;
    std::uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

void DosDateTime(time_t when, std::uint16_t& dosTime, std::uint16_t& dosDate)
{
    struct tm local {};
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        // The format starts at 1980-01-01.
        dosTime = 0;
        dosDate = (1 << 5) | 1;
        return;
    }
    if (local.tm_year > 207)
        local.tm_year = 207;
    dosTime = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    dosDate = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

bool IsAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

CZipWriter::~CZipWriter()
{
    Close();
}

DWORD CZipWriter::WriteAll(const void* data, std::size_t length)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(m_fd, p, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastErrno();
        }
        p += n;
        length -= static_cast<std::size_t>(n);
        m_offset += static_cast<std::uint64_t>(n);
    }
    return ERROR_SUCCESS;
}

void CZipWriter::Rewind(std::uint64_t offset)
{
    // Best effort: if even this fails the archive is broken, and closing it
    // reports the failure of the next write.
    if (::ftruncate(m_fd, static_cast<off_t>(offset)) == 0 && ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) >= 0)
        m_offset = offset;
}

DWORD CZipWriter::Create(const std::string& path, const std::string& password)
{
    Close();
    if (path.empty())
        return ERROR_PATH_NOT_FOUND;

    // Others may read the archive while it is written, but not write it. The
    // platform checks the share before it empties an existing file, so an
    // archive that another writer holds is left as it is.
    DWORD error = ERROR_SUCCESS;
    const int fd = platform::OpenShared(path, platform::kShareAccessRead | platform::kShareAccessWrite,
                                        platform::kShareRead, platform::OpenDisposition::CreateAlways, O_NOFOLLOW,
                                        &error);
    if (fd < 0)
        return error;
    FdCloser guard{fd};
    if (::GetLastError() != ERROR_ALREADY_EXISTS)
        ::fchmod(fd, 0600);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return LastErrno();
    if (!S_ISREG(st.st_mode))
        return ERROR_ACCESS_DENIED;

    guard.fd = -1;
    m_fd = fd;
    m_password = password;
    m_offset = 0;
    m_entries.clear();
    return ERROR_SUCCESS;
}

CZipWriter::AddResult CZipWriter::AddFile(const std::string& diskPath, const std::string& entryName, int level,
                                          std::size_t bufferSize, DWORD& error)
{
    error = ERROR_SUCCESS;
    if (m_fd < 0) {
        error = ERROR_INVALID_HANDLE;
        return AddResult::SourceFailed;
    }
    if (level < -1 || level > 9 || entryName.empty() || entryName.size() > 0xFFFF) {
        error = ERROR_INVALID_PARAMETER;
        return AddResult::SourceFailed;
    }
    if (m_entries.size() >= 0xFFFF || m_offset > kMax32) {
        error = kErrorFileTooLarge;
        return AddResult::SourceFailed;
    }

    // A FIFO or device would block or never end; only regular files go in.
    const int source = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0) {
        error = LastErrno();
        return AddResult::SourceFailed;
    }
    FdCloser guard{source};
    struct stat st {};
    if (::fstat(source, &st) != 0) {
        error = LastErrno();
        return AddResult::SourceFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = ERROR_ACCESS_DENIED;
        return AddResult::SourceFailed;
    }

    Entry entry;
    entry.name = entryName;
    entry.headerOffset = static_cast<std::uint32_t>(m_offset);
    entry.externalAttributes = (static_cast<std::uint32_t>(S_IFREG | (st.st_mode & 07777)) & 0xFFFF) << 16;
    DosDateTime(st.st_mtime, entry.dosTime, entry.dosDate);
    if (!IsAscii(entryName))
        entry.flags |= kFlagUtf8;
    if (!m_password.empty())
        // The sizes are only known afterwards; with a data descriptor the
        // encryption check byte comes from the time, not from the CRC.
        entry.flags |= kFlagEncrypted | kFlagDataDescriptor;
    if (level == 0 || static_cast<std::uint64_t>(st.st_size) < kSmallFile) {
        entry.method = kMethodStored;
    } else {
        entry.method = kMethodDeflated;
        if (level >= 8)
            entry.flags |= 0x0002;
        else if (level == 2)
            entry.flags |= 0x0004;
        else if (level == 1)
            entry.flags |= 0x0006;
    }

    std::string header;
    header.reserve(kLocalHeaderSize + entryName.size());
    Put32(header, kLocalHeaderSignature);
    Put16(header, kVersionNeeded);
    Put16(header, entry.flags);
    Put16(header, entry.method);
    Put16(header, entry.dosTime);
    Put16(header, entry.dosDate);
    Put32(header, 0);  // CRC, patched or in the descriptor
    Put32(header, 0);  // compressed size
    Put32(header, 0);  // size
    Put16(header, static_cast<std::uint16_t>(entryName.size()));
    Put16(header, 0);
    header += entryName;

    m_entries.reserve(m_entries.size() + 1);
    const std::uint64_t start = m_offset;
    error = WriteAll(header.data(), header.size());
    if (error == ERROR_SUCCESS) {
        try {
            error = WriteEntryData(source, entry, level, bufferSize);
        } catch (const std::bad_alloc&) {
            error = ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    if (error == ERROR_SUCCESS) {
        if (entry.flags & kFlagDataDescriptor) {
            std::string descriptor;
            Put32(descriptor, kDataDescriptorSignature);
            Put32(descriptor, entry.crc);
            Put32(descriptor, entry.compressedSize);
            Put32(descriptor, entry.size);
            error = WriteAll(descriptor.data(), descriptor.size());
        } else {
            std::string sizes;
            Put32(sizes, entry.crc);
            Put32(sizes, entry.compressedSize);
            Put32(sizes, entry.size);
            const ssize_t n = ::pwrite(m_fd, sizes.data(), sizes.size(), static_cast<off_t>(start + 14));
            if (n != static_cast<ssize_t>(sizes.size()))
                error = n < 0 ? LastErrno() : ERROR_WRITE_FAULT;
        }
    }
    if (error == ERROR_SUCCESS && m_offset > kMax32)
        error = kErrorFileTooLarge;
    if (error != ERROR_SUCCESS) {
        Rewind(start);
        return AddResult::ArchiveFailed;
    }
    m_entries.push_back(std::move(entry));
    return AddResult::Added;
}

DWORD CZipWriter::WriteEntryData(int source, Entry& entry, int level, std::size_t bufferSize)
{
    if (bufferSize < 4096)
        bufferSize = 4096;
    std::unique_ptr<unsigned char[]> in(new unsigned char[bufferSize]);
    std::unique_ptr<unsigned char[]> out(new unsigned char[bufferSize]);

    std::unique_ptr<CTraditionalCipher> cipher;
    std::uint64_t compressed = 0;
    if (entry.flags & kFlagEncrypted) {
        cipher = std::make_unique<CTraditionalCipher>(m_password);
        unsigned char head[kEncryptionHeaderSize];
        if (::getrandom(head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
            return LastErrno();
        head[kEncryptionHeaderSize - 1] = static_cast<unsigned char>(entry.dosTime >> 8);
        cipher->Encrypt(head, sizeof head);
        if (DWORD err = WriteAll(head, sizeof head); err != ERROR_SUCCESS)
            return err;
        compressed += sizeof head;
    }

    auto emit = [&](unsigned char* data, std::size_t length) -> DWORD {
        if (cipher)
            cipher->Encrypt(data, length);
        compressed += length;
        if (compressed > kMax32)
            return kErrorFileTooLarge;
        return WriteAll(data, length);
    };

    struct Deflater {
        z_stream zs{};
        bool live = false;
        ~Deflater()
        {
            if (live)
                deflateEnd(&zs);
        }
    } deflater;
    if (entry.method == kMethodDeflated) {
        if (deflateInit2(&deflater.zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return ERROR_NOT_ENOUGH_MEMORY;
        deflater.live = true;
    }

    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t size = 0;
    for (;;) {
        ssize_t n = ::read(source, in.get(), bufferSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastErrno();
        }
        size += static_cast<std::uint64_t>(n);
        if (size > kMax32)
            return kErrorFileTooLarge;
        crc = crc32(crc, in.get(), static_cast<uInt>(n));

        if (entry.method == kMethodStored) {
            if (n == 0)
                break;
            std::memcpy(out.get(), in.get(), static_cast<std::size_t>(n));
            if (DWORD err = emit(out.get(), static_cast<std::size_t>(n)); err != ERROR_SUCCESS)
                return err;
            continue;
        }

        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        deflater.zs.next_in = in.get();
        deflater.zs.avail_in = static_cast<uInt>(n);
        int rc = Z_OK;
        do {
            deflater.zs.next_out = out.get();
            deflater.zs.avail_out = static_cast<uInt>(bufferSize);
            rc = deflate(&deflater.zs, flush);
            if (rc == Z_STREAM_ERROR)
                return ERROR_INVALID_DATA;
            const std::size_t have = bufferSize - deflater.zs.avail_out;
            if (have > 0)
                if (DWORD err = emit(out.get(), have); err != ERROR_SUCCESS)
                    return err;
        } while (deflater.zs.avail_out == 0);
        if (flush == Z_FINISH) {
            if (rc != Z_STREAM_END)
                return ERROR_INVALID_DATA;
            break;
        }
    }

    entry.crc = static_cast<std::uint32_t>(crc);
    entry.size = static_cast<std::uint32_t>(size);
    entry.compressedSize = static_cast<std::uint32_t>(compressed);
    return ERROR_SUCCESS;
}

DWORD CZipWriter::Close()
{
    if (m_fd < 0)
        return ERROR_SUCCESS;

    DWORD error = ERROR_SUCCESS;
    try {
        error = WriteCentralDirectory();
    } catch (const std::bad_alloc&) {
        error = ERROR_NOT_ENOUGH_MEMORY;
    }
    // The caller may delete the sources next: the archive must be on disk.
    if (error == ERROR_SUCCESS && ::fdatasync(m_fd) != 0)
        error = LastErrno();
    if (::close(m_fd) != 0 && error == ERROR_SUCCESS && errno != EINTR)
        error = LastErrno();
    m_fd = -1;
    explicit_bzero(m_password.data(), m_password.size());
    m_password.clear();
    m_entries.clear();
    m_offset = 0;
    return error;
}

DWORD CZipWriter::WriteCentralDirectory()
{
    DWORD error = ERROR_SUCCESS;
    const std::uint64_t centralStart = m_offset;
    std::string central;
    for (const Entry& e : m_entries) {
        Put32(central, kCentralHeaderSignature);
        Put16(central, kVersionMadeBy);
        Put16(central, kVersionNeeded);
        Put16(central, e.flags);
        Put16(central, e.method);
        Put16(central, e.dosTime);
        Put16(central, e.dosDate);
        Put32(central, e.crc);
        Put32(central, e.compressedSize);
        Put32(central, e.size);
        Put16(central, static_cast<std::uint16_t>(e.name.size()));
        Put16(central, 0);  // extra field
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk number
        Put16(central, 0);  // internal attributes
        Put32(central, e.externalAttributes);
        Put32(central, e.headerOffset);
        central += e.name;
    }
    if (centralStart + central.size() > kMax32)
        error = kErrorFileTooLarge;
    if (error == ERROR_SUCCESS) {
        const auto centralSize = static_cast<std::uint32_t>(central.size());
        Put32(central, kEndOfCentralSignature);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, static_cast<std::uint16_t>(m_entries.size()));
        Put16(central, static_cast<std::uint16_t>(m_entries.size()));
        Put32(central, centralSize);
        Put32(central, static_cast<std::uint32_t>(centralStart));
        Put16(central, 0);
        error = WriteAll(central.data(), central.size());
    }
    return error;
}

}  // namespace zipper
