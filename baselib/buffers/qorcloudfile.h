#pragma once
// Cloud files: the file interface CQorFile for one blob in the container of
// a cloud storage path (CQorAzFile for Azure, CQorAwsFile for AWS). Every
// byte and metadata value goes through a toolbox blob.
//
// Blob metadata kept by the files (texts):
//   "CreationTime_UTC", "LastAccessTime_UTC", "LastWriteTime_UTC"
//       "%Y-%m-%d %H:%M:%S", UTC;
//   "Attributes"     Windows file attributes, decimal;
//   "EncryptionCRC"  CRC-32/BZIP2 of the writer's encryption settings
//       (UTF-16LE), decimal; a reader with another value is refused
//       (0x80071772), so a blob is never read with the wrong key.
//
// A file is used by one thread at a time; failures are CQorError values.
#include <memory>

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/cloudengine.h"
#include "baselib/paths/cloudpath.h"

// The text that stands for "no encryption" in the encryption checksum; the
// same for every writer and reader.
inline constexpr const wchar_t* QOR_CLOUD_UNENCRYPTED_MARKER = L"[[NO-ENCRYPTION]]";

// The code of a metadata value that is empty or missing.
inline constexpr LONG QOR_E_METADATA_MISSING = static_cast<LONG>(0x8000000Fu);
// TYPE_E_TYPEMISMATCH: a time text that does not parse or is no date.
inline constexpr LONG QOR_E_TIME_TEXT = static_cast<LONG>(0x80028CA0u);
// ERROR_FILE_ENCRYPTED as an HRESULT.
inline constexpr LONG QOR_E_FILE_ENCRYPTED = static_cast<LONG>(0x80071772u);

namespace qorcloud_detail {
template <class Kind>
class CCloudFileOps;

// The provider a file stores through: its path, operation record and blob.
struct AzFileKind {
    using Path = CAzurePath;
    using Operation = CQorAzOperation;
    using Blob = IQorAzCloudBlob;
};
struct AwsFileKind {
    using Path = CAwsPath;
    using Operation = CQorStorageOperation;
    using Blob = IQorAwsCloudBlob;
};
}  // namespace qorcloud_detail

// One blob of a cloud path's container as a file; the providers differ only
// in their records and in what the encryption checksum covers.
template <class Kind>
class CQorCloudFile : public CQorFile
{
public:
    using Path = typename Kind::Path;
    using Operation = typename Kind::Operation;

    CQorCloudFile(std::shared_ptr<Path> path, const Operation& operation, IQorStorageSinkEvents* sink);
    ~CQorCloudFile() override;

    // Mode 0 reads (download), modes 1 and 2 write (upload), mode 3 is
    // E_INVALIDARG. Leading separators of the name are dropped. A write
    // stamps the metadata; a read refuses a blob of another encryption.
    CQorError Open(const CString& name, UINT openFlags, const COpenFileParams& params) override;
    // Stores a written blob; deletes the blob when asked or when opened
    // with modeDeleteOnClose.
    CQorError CloseFile(int deleteFile) override;
    CQorError Flush() override;
    CQorError SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const override;
    CQorError GetFilePointer(LONGLONG& position) const override;
    using CQorFile::GetFileSize;
    CQorError GetFileSize(LONGLONG& size) const override;
    CQorError Read(BYTE* dst, DWORD count, DWORD& read) const override;
    CQorError Write(const void* src, DWORD count, DWORD* written) const override;
    const CString& GetRealFilePath() const override { return m_realFilePath; }
    const CString& GetInitialFilePath() const override { return m_operation->GetSourceName(); }
    const CString& GetFileNameRelative() const override { return m_operation->GetSourceName(); }
    std::shared_ptr<CQorPath> GetQorPath() const override { return m_path; }
    int IsOpen() const override;
    CQorError GetFileStatus(CFileStatus& status) const override;
    CQorError SetFileStatus(const CFileStatus& status) const override;
    CQorError GetFileSTATSTG(tagSTATSTG& stat) const override;
    CQorError GetFileAttributesW(DWORD& attributes) const override;
    CQorError SetFileAttributesW(DWORD attributes) const override;
    CQorError GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const override;
    CQorError SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess,
                           const FILETIME* lastWrite) const override;

    // The checksum this file writes and expects (0xFFFFFFFF without a path).
    DWORD GetEncryptionCRC() const { return m_encryptionCRC; }

private:
    friend class qorcloud_detail::CCloudFileOps<Kind>;

    std::unique_ptr<Operation> m_operation;
    IQorStorageSinkEvents* m_sink;
    std::shared_ptr<Path> m_path;
    CString m_realFilePath;
    std::unique_ptr<typename Kind::Blob> m_blob;
    DWORD m_encryptionCRC = 0xFFFFFFFFu;
    UINT m_openFlags = 0;
};

extern template class CQorCloudFile<qorcloud_detail::AzFileKind>;
extern template class CQorCloudFile<qorcloud_detail::AwsFileKind>;
using CQorAzFile = CQorCloudFile<qorcloud_detail::AzFileKind>;
using CQorAwsFile = CQorCloudFile<qorcloud_detail::AwsFileKind>;
