#pragma once
// CQorZipArchive: a small writer that creates a zip archive, adds files one at
// a time, each with its own compression level, and closes it. Results are TRUE
// or FALSE; on FALSE the thread's last error (GetLastError) says why. Nothing is
// logged and no exception leaves the library.
#include <string>
#include <vector>

namespace zipper {
class CZipWriter;
}

// Separates an archive folder from the disk path in a path given to AddFile:
// "2024-05÷/var/rec/call1.wav" reads /var/rec/call1.wav and stores it as
// 2024-05/call1.wav.
inline constexpr wchar_t ZIP_FOLDER_SEPARATOR[] = L"\u00F7";

class CQorZipArchive
{
public:
    CQorZipArchive();
    // Finishes an archive still open, then frees the writer.
    virtual ~CQorZipArchive();

    CQorZipArchive(const CQorZipArchive&) = delete;
    CQorZipArchive& operator=(const CQorZipArchive&) = delete;

    // Creates the archive anew at path (an existing file is truncated) and keeps
    // it open for adding; other processes may read it but not write it while it
    // is open. A non-empty password encrypts every entry added afterwards with
    // the traditional PKWARE zip encryption. An archive still open is finished
    // first.
    int CreateArchive(const wchar_t* path, const wchar_t* password) noexcept;

    // Adds one file. level: -1 zlib's default, 0 stored, 1 to 9 deflate levels.
    // A file that cannot be opened gives FALSE and leaves the archive open; a
    // failure while writing the entry removes the partial entry, finishes the
    // archive with the entries before it and closes it.
    int AddFile(const wchar_t* path, int level) noexcept;

    // AddFile for each path in order, stopping at the first failure; TRUE when
    // all were added (or the list is empty).
    int AddFiles(const std::vector<std::wstring>& paths, int level) noexcept;

    // Writes the central directory and closes the archive. TRUE when the
    // archive was finished completely and is on disk, or when none was open;
    // FALSE when finishing it failed (the file is then not a valid archive).
    int CloseArchive() noexcept;

    // TRUE while an archive is open for adding.
    int IsArchiveOpen() const noexcept;

private:
    zipper::CZipWriter* m_pKit;
};
