#pragma once
// The zip format itself: local headers, raw deflate through zlib, CRC-32,
// stored entries, the traditional PKWARE encryption and the central directory.
// Works on UTF-8 paths and names; results are Win32 error numbers (0: success).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace zipper {

class CZipWriter
{
public:
    enum class AddResult {
        Added,
        // The source file could not be opened or is not a regular file; the
        // archive is untouched and stays open.
        SourceFailed,
        // Reading the source or writing the archive failed part-way; the
        // partial entry has been cut off again, the archive is still open.
        ArchiveFailed,
    };

    CZipWriter() = default;
    // An archive still open is finished.
    ~CZipWriter();

    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    // Creates (or truncates) the archive file, owner-only when new, and takes a
    // write lock on it so that a second writer is refused. An empty password
    // writes plain entries.
    DWORD Create(const std::string& path, const std::string& password);

    // level: -1 zlib's default, 0 stored, 1..9 deflate. entryName is UTF-8 with
    // '/' between folders.
    AddResult AddFile(const std::string& diskPath, const std::string& entryName, int level,
                      std::size_t bufferSize, DWORD& error);

    // Writes the central directory, syncs and closes. Nothing open: success.
    DWORD Close();

private:
    struct Entry {
        std::string name;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint16_t dosTime = 0;
        std::uint16_t dosDate = 0;
        std::uint32_t crc = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t externalAttributes = 0;
        std::uint32_t headerOffset = 0;
    };

    DWORD WriteAll(const void* data, std::size_t length);
    DWORD WriteCentralDirectory();
    DWORD WriteEntryData(int source, Entry& entry, int level, std::size_t bufferSize);
    // Cuts the archive back to offset after a failed entry.
    void Rewind(std::uint64_t offset);

    int m_fd = -1;
    std::string m_password;
    std::uint64_t m_offset = 0;
    std::vector<Entry> m_entries;
};

}  // namespace zipper
