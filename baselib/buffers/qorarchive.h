#pragma once
// CQorArchive: adds files to a zip archive through the zip writer of the
// `zipper` library. Archives of type 7z are not available on this platform.
#include <memory>
#include <vector>

#include "baselib/runtime/qorerror.h"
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

    // The compression level 0 (stored) to 9 (highest).
    enum ARC_COMPRESSION : int {
        ARC_COMPRESSION_STORE = 0,
        ARC_COMPRESSION_FASTEST = 1,
        ARC_COMPRESSION_NORMAL = 5,
        ARC_COMPRESSION_MAXIMUM = 9,
    };

    CQorArchive(CString const& archivePath, ARC_TYPE type, CString const& password);
    // Finishes the archive if it was written; a failure to finish is lost here,
    // so callers that delete the added files afterwards call Close first.
    ~CQorArchive();

    CQorArchive(const CQorArchive&) = delete;
    CQorArchive& operator=(const CQorArchive&) = delete;

    // Creates the archive on first use and adds the file. The timeout is that of
    // an outside archiver program; the zip writer works in-process and ignores it.
    CQorError AddFile(CString const& filePath, ARC_COMPRESSION level, DWORD timeout) const;

    // AddFile for each file in order. With stopOnFirstError the first failure
    // ends the call; otherwise the loop goes on and the last failure is returned.
    CQorError AddFiles(std::vector<CString> const& files, ARC_COMPRESSION level, DWORD timeout,
                       bool stopOnFirstError) const;

    // Writes the central directory and closes the archive file; success only
    // when the archive is complete on disk (or nothing was written).
    CQorError Close();

    CString const& GetArchivePath() const { return m_archivePath; }
    ARC_TYPE GetType() const { return m_type; }

private:
    CString m_archivePath;
    ARC_TYPE m_type;
    CString m_password;
    mutable std::unique_ptr<CQorZipArchive> m_zip;
};
