#pragma once
// CQorArchive: adds files to a zip or 7z archive. Each file is first handed
// to the 7-Zip command-line program (C7ZA_Archive); for zip archives the zip
// writer of the `zipper` library takes over when 7-Zip cannot do the work,
// and from then on receives every later file of this archive.
//
// C7ZA_Archive runs 7-Zip as a separate process started with an argument
// vector (never a shell), without a controlling terminal, below normal
// priority. A password reaches 7-Zip through its prompt on standard input,
// never on the command line, so error texts and the process list never show
// it. A run that outlives its time-out is ended (SIGTERM, then SIGKILL).
//
// The program: C7ZA_Archive::SetDefaultProgramPath when set; otherwise
// "7za/7za" in the folder of the running program's module when it is there;
// otherwise 7za, 7z or 7zz found on the PATH (Debian's p7zip-full or 7zip).
//
// What is kept safe beyond the plain procedure:
//  - 7-Zip's fatal error (exit code 2) deletes the archive before the second
//    run only when this run created it: an archive that held files before
//    is never deleted;
//  - the zip fallback never recreates an archive that 7-Zip has written for
//    this object, nor one that existed before the object first wrote to it:
//    the 7-Zip error is returned instead.
#include <memory>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorZipArchive;

class CQorArchive
{
public:
    enum ARC_TYPE : int {
        ARC_TYPE_ZIP = 0,
        ARC_TYPE_7Z = 1,
    };

    // The compression level 0 (stored) to 9 (highest): 7-Zip's -mx number and
    // the zip writer's level.
    enum ARC_COMPRESSION : int {
        ARC_COMPRESSION_STORE = 0,
        ARC_COMPRESSION_FASTEST = 1,
        ARC_COMPRESSION_NORMAL = 5,
        ARC_COMPRESSION_MAXIMUM = 9,
    };

    CQorArchive(CString const& archivePath, ARC_TYPE type, CString const& password);
    // Finishes the archive if the zip writer wrote it; a failure to finish is
    // lost here, so callers that delete the added files afterwards call Close
    // first. An archive only 7-Zip wrote is complete after each run.
    ~CQorArchive();

    CQorArchive(const CQorArchive&) = delete;
    CQorArchive& operator=(const CQorArchive&) = delete;

    // Adds one file. timeout: milliseconds one 7-Zip run may take (INFINITE
    // allowed); a run that times out gives 0x800705B4 and no fallback.
    CQorError AddFile(CString const& filePath, ARC_COMPRESSION level, DWORD timeout) const;

    // AddFile for each file in order. With stopOnFirstError the first failure
    // ends the call; otherwise the loop goes on and the last failure is returned.
    CQorError AddFiles(std::vector<CString> const& files, ARC_COMPRESSION level, DWORD timeout,
                       bool stopOnFirstError) const;
    CQorError AddFiles(CStringArray const& files, ARC_COMPRESSION level, DWORD timeout, bool stopOnFirstError) const;

    // Writes the zip writer's central directory and closes the archive file;
    // success only when the archive is complete on disk (or the zip writer
    // never wrote it).
    CQorError Close();

    CString const& GetArchivePath() const { return m_archivePath; }
    ARC_TYPE GetType() const { return m_type; }

private:
    CQorError AddWithZipWriter(CString const& filePath, ARC_COMPRESSION level) const;

    CString m_archivePath;
    ARC_TYPE m_type;
    CString m_password;
    mutable std::unique_ptr<CQorZipArchive> m_zip;
    // 7-Zip has written the archive for this object.
    mutable bool m_sevenZipWrote = false;
    // Whether the archive held bytes before this object first wrote to it
    // (known from the first AddFile on).
    mutable bool m_checkedPreexisting = false;
    mutable bool m_preexisting = false;
};

class C7ZA_Archive
{
public:
    // 7-Zip's exit code while the process had not ended.
    static constexpr DWORD kStillActive = 259;

    // An empty programPath is the default program (see above).
    C7ZA_Archive(CString const& archivePath, CQorArchive::ARC_TYPE type, CString const& password,
                 CString const& programPath);
    C7ZA_Archive(const C7ZA_Archive&) = default;
    C7ZA_Archive& operator=(const C7ZA_Archive&) = default;
    ~C7ZA_Archive();

    // One 7-Zip run adding the file ("a <archive> [-p] <file> <options>").
    // A time-out gives 0x800705B4. Exit code 2 runs 7-Zip once more, after
    // deleting the archive only when this run created it.
    CQorError AddFile(CString const& filePath, CQorArchive::ARC_COMPRESSION level, DWORD timeout);

    // "-t7z -mx=%d" for 7z, "-tzip -mcu=on -mx=%d" otherwise.
    CString GetArchiveTypeOptions(int level) const;
    // "7z" or "zip".
    CString GetArchiveTypeString() const;
    // The text of a 7-Zip exit code; empty for 0.
    static CString GetReturnErrorString(DWORD exitCode);

    // Runs the program with the arguments (no shell); the password, when
    // there is one, is written to its standard input. exitCode is 259 when
    // the run timed out (the process is ended), 0xFFFFFFFF when it did not
    // start.
    CQorError Run(std::vector<CString> const& arguments, DWORD timeout, DWORD& exitCode);

    CString const& GetProgramPath() const { return m_programPath; }

    // The program to use when none is given; empty restores the search.
    static void SetDefaultProgramPath(CString const& path);
    static CString GetDefaultProgramPath();

private:
    CString m_archivePath;
    CQorArchive::ARC_TYPE m_type;
    CString m_password;
    CString m_programPath;
};
