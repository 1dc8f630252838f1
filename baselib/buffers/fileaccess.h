#pragma once
// CFileAccess: the CQorFile of files on local disks and network shares.
// It opens or creates a file, reads and writes at its position, moves the
// position, reports size, status, times and attributes, and remembers the
// path as requested, the path the system reports for it, the name relative
// to its folder and that folder as a storage path (CQorPath). Nothing is
// retried or logged: every outcome is a CQorError.
//
// Local files are native descriptors; the handle is the descriptor number
// as a HANDLE value, the form CFile::m_hFile and CFilePointer's handle
// overloads use. Paths may be native or Windows-form text (converted by
// platform::ToNativePath). Share modes are enforced between openers as the
// platform does (OFD marks), and the access asked for is enforced by this
// object: a file opened for reading refuses writes with ERROR_ACCESS_DENIED.
//
// Network names ("\\server\share\...") are opened over SMB through the
// session's connection to that server (baselib/paths/networkshares.h). Such
// a file has no descriptor: GetOSHandle gives INVALID_HANDLE_VALUE, and
// DetachOSHandle refuses (INVALID_HANDLE_VALUE, the file stays open).
//
// Security attributes: a descriptor made by CSecurityAttributes gives new
// files and folders its permission bits; without one a new file gets the
// process's default (0666 less the umask). Nothing is ever world-writable.
//
// Also here: CSecurityAttributes, the handle holders CScopedFileHandle and
// CScopedHandle, AppendPathToString and the CreateFile values.
#include <memory>

#include "baselib/buffers/qorfile.h"
#include "platform/cstring.h"
#include "platform/paths.h"
#include "platform/wintypes.h"

class CLocalPath;
namespace qornet {
class CSmbFile;
}

// The CreateFile values this interface takes.
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001u;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002u;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004u;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100u;
inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;
inline constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000u;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;

#ifndef QOR_BY_HANDLE_FILE_INFORMATION_DEFINED
#define QOR_BY_HANDLE_FILE_INFORMATION_DEFINED
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
#endif

using PSID = void*;
using PACL = void*;
using PSECURITY_DESCRIPTOR = void*;

// Holds a security descriptor for new files and folders. On this platform
// the descriptor carries permission bits; CFileAccess and
// FilePermissionGrantAll apply them.
class CSecurityAttributes
{
public:
    constexpr CSecurityAttributes() = default;
    CSecurityAttributes(const CSecurityAttributes&) = delete;
    CSecurityAttributes& operator=(const CSecurityAttributes&) = delete;
    ~CSecurityAttributes();

    // Everyone reads, owner and group write (files 0664, folders 0775):
    // Windows' "everyone, full control" without making anything
    // world-writable.
    CQorError InitializeSecurityAttributesForEveryone();
    // The owner alone (files 0600, folders 0700): for files holding secrets.
    CQorError InitializeSecurityAttributesForOwner();
    // Null until initialised.
    SECURITY_ATTRIBUTES* GetSecurityAttributes() const { return m_pSA; }
    void Clear();

    // The permission bits a descriptor gives new files and folders; false
    // for attributes that are null or not made here.
    static bool GetModes(const SECURITY_ATTRIBUTES* attributes, unsigned& fileMode, unsigned& folderMode);

    // Initialised for everyone while baselib loads; a failure leaves it
    // without attributes.
    static CSecurityAttributes g_ForEveryone;

private:
    CQorError Initialize(unsigned fileMode, unsigned folderMode, const char* sid);

    SECURITY_ATTRIBUTES* m_pSA = nullptr;
    PSID m_pEveryoneSID = nullptr;
    PACL m_pACL = nullptr;
    PSECURITY_DESCRIPTOR m_pSD = nullptr;
};

class CFileAccess : public CQorFile
{
public:
    CFileAccess();
    CFileAccess(const CFileAccess&) = delete;
    CFileAccess& operator=(const CFileAccess&) = delete;
    // Takes over the file; the source is left closed and empty.
    CFileAccess(CFileAccess&& other) noexcept;
    // Closes a file still held (errors ignored), then takes over.
    CFileAccess& operator=(CFileAccess&& other) noexcept;
    // CloseFile(0): a modeDeleteOnClose file is deleted.
    ~CFileAccess() override;

    // Closes what is open, maps the CFile flags to CreateFile arguments and
    // runs CreateFileEx:
    //  access modeRead/modeWrite/modeReadWrite, 3 = no access;
    //  share shareDenyWrite/shareDenyRead/shareDenyNone, others exclusive;
    //  modeCreate|modeNoTruncate = OPEN_ALWAYS, modeCreate = CREATE_ALWAYS,
    //  else OPEN_EXISTING; osWriteThrough, osRandomAccess, osSequentialScan,
    //  osTemporary; modeDeleteOnClose deletes the file when it is closed.
    CQorError Open(const CString& path, UINT openFlags, const COpenFileParams& params) override;
    // E_INVALIDARG for a null folder (nothing changes). Opens the folder's
    // text joined with the name; on success the storage path is `folder`
    // and the relative and initial names are `name`.
    virtual CQorError Open(std::shared_ptr<CLocalPath> folder, const CString& name, UINT openFlags,
                           const COpenFileParams& params);
    // Closes (a failing close is the result), deletes the file when asked or
    // opened with modeDeleteOnClose (ignoring failures), empties everything.
    CQorError CloseFile(int deleteFile) override;
    CQorError Flush() override;
    CQorError SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const override;
    CQorError GetFilePointer(LONGLONG& position) const override;
    using CQorFile::GetFileSize;
    CQorError GetFileSize(LONGLONG& size) const override;
    CQorError Read(BYTE* dst, DWORD count, DWORD& read) const override;
    // A write that cannot place every byte fails; fewer bytes written than
    // asked is ERROR_WRITE_FAULT.
    CQorError Write(const void* src, DWORD count, DWORD* written) const override;
    const CString& GetRealFilePath() const override { return m_strRealFilePath; }
    const CString& GetInitialFilePath() const override { return m_strInitialFilePath; }
    const CString& GetFileNameRelative() const override { return m_strFileNameRelative; }
    std::shared_ptr<CQorPath> GetQorPath() const override;
    int IsOpen() const override;
    CQorError GetFileStatus(CFileStatus& status) const override;
    // By name (the real path): the modification and access times that are
    // not 0, and the read-only attribute.
    CQorError SetFileStatus(const CFileStatus& status) const override;
    CQorError GetFileSTATSTG(tagSTATSTG& stat) const override;
    CQorError GetFileAttributesW(DWORD& attributes) const override;
    // Only FILE_ATTRIBUTE_READONLY has a meaning here: it clears the write
    // permission bits (setting it back gives the owner write access).
    CQorError SetFileAttributesW(DWORD attributes) const override;
    CQorError GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const override;
    // The creation time cannot be set here and is ignored; a null or
    // all-zero time is left as it is.
    CQorError SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess,
                           const FILETIME* lastWrite) const override;

    // The Win32 form of the open: creates the folders first for the create
    // dispositions, opens, then works out the real path, the folder as a
    // storage path and the relative name ("<<invalid path>>" as folder when
    // the real path names none).
    CQorError CreateFileEx(const CString& path, DWORD creationDisposition, DWORD desiredAccess,
                           DWORD flagsAndAttributes, DWORD shareMode, SECURITY_ATTRIBUTES* securityAttributes,
                           UINT openFlags);
    // The descriptor (as a HANDLE); the object is left closed without
    // closing or deleting anything. A network file has no descriptor:
    // INVALID_HANDLE_VALUE, and it stays open.
    HANDLE DetachOSHandle();
    HANDLE GetOSHandle() const { return m_hFile; }
    CQorError GetFileBasicInfo(BY_HANDLE_FILE_INFORMATION& information) const;

    // Lets group and others read the file or folder (and the group write),
    // never others write. ERROR_FILE_NOT_FOUND for a missing path.
    static CQorError FilePermissionGrantAll(const wchar_t* path);
    // Deletes a file by name, local or on a share. Refused with
    // ERROR_SHARING_VIOLATION while an opener does not share deleting.
    static CQorError RemoveFile(const CString& path);

private:
    void Reset();
    CQorError NotOpen() const;

    UINT m_nOpenFlags = 0;
    HANDLE m_hFile;
    CString m_strInitialFilePath;
    CString m_strFileNameRelative;
    CString m_strRealFilePath;
    std::shared_ptr<CQorPath> m_pQorPath;
    // What the open asked for (GENERIC_READ / GENERIC_WRITE).
    DWORD m_desiredAccess = 0;
    std::unique_ptr<qornet::CSmbFile> m_remote;
};

// Holds one descriptor-form HANDLE (empty: INVALID_HANDLE_VALUE).
class CScopedFileHandle
{
public:
    explicit CScopedFileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    CScopedFileHandle(const CScopedFileHandle&) = delete;
    CScopedFileHandle& operator=(const CScopedFileHandle&) = delete;
    ~CScopedFileHandle() { Close(); }

    void Close();
    HANDLE Get() const { return m_handle; }
    void Reset(HANDLE handle)
    {
        Close();
        m_handle = handle;
    }
    HANDLE Release()
    {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE m_handle;
};

// Holds one kernel-object HANDLE (empty: null): processes, threads,
// mappings.
class CScopedHandle
{
public:
    explicit CScopedHandle(HANDLE handle = nullptr) : m_handle(handle) {}
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;
    ~CScopedHandle() { Close(); }

    void Close();
    HANDLE Get() const { return m_handle; }
    void Reset(HANDLE handle)
    {
        Close();
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

// Appends `more` to `path` with one separator between them ('\' for
// Windows-form text, '/' otherwise); FALSE, `path` unchanged, when the
// result would not fit 260 characters.
BOOL AppendPathToString(CString& path, const wchar_t* more);
