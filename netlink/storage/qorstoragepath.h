#pragma once
// CQorStoragePath (path type 3, socket storage): a folder below the storage
// root of a remote file server, reached over TCP with the remote file
// protocol. Its text form is "qor://host:port/folder"; the folder is kept
// normalised (backslashes, no leading or trailing ones, no doubled ones).
// The path holds no connection: each of its operations opens one for its
// request and closes it when the call ends, waiting at most the path's
// time-out for each step.
//
// CQorStorageFile is the file OpenPathFile hands out: a CQorFile over one
// storage stream, which holds the connection while the file is open.
// CQorStorageFileCached reads through a stream with a local read cache.
//
// Every call that makes a request blocks its thread, so none of them may
// run on the Winsock manager's thread.
#include <memory>

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/qorpath.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CStorageStream;

class CQorStoragePath : public CQorPath
{
public:
    // Open flag: the file keeps a local read cache.
    static constexpr UINT modeReadCache = 0x10000000;
    static constexpr DWORD DEFAULT_TIMEOUT = 10000;

    CQorStoragePath(const CString& host, WORD port, const CString& folder, DWORD timeout = DEFAULT_TIMEOUT);
    CQorStoragePath(const CQorStoragePath& other);
    CQorStoragePath& operator=(const CQorStoragePath& other);
    ~CQorStoragePath() override;

    // The registry's creator of type 3: empty host, port 0, empty folder,
    // time-out 10000.
    static std::shared_ptr<CQorPath> Create();
    // A path from its text form (the characters at 4 and 5 are "//" or
    // "\\\\"; the scheme before them is not compared), or empty when the
    // text is not a socket storage path.
    static std::shared_ptr<CQorPath> FromString(const CString& text);
    // The folder form the path keeps: "/" becomes "\\", no leading or
    // trailing backslash, no two in a row.
    static CString NormalizeFolder(const CString& folder);

    static BYTE GetCurrentQorSerializeVersion() { return 3; }

    CString GetIP() const { return m_strHost; }
    WORD GetPort() const { return m_nPort; }
    CString GetFolder() const { return m_strFolder; }
    DWORD GetTimeout() const { return m_dwTimeout; }

    // Asks the server (version 3) for the folder's state.
    CQorError GetPathInfo(CPathInfo& info) const override;
    // Nonzero when the server's check succeeded and found the storage
    // usable; otherwise 0 with the reason in `error`.
    int IsPathAccesible(int write, CQorError& error) const override;
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override;
    CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                           const COpenFileParams& params) const override;
    CQorError DeletePathFile(const CString& name) const override;
    // "qor://host:port/folder" (slashes), "qor://host:port" without folder.
    CString Display() const override;
    // Same host and folder ignoring case, same port; the time-out is not
    // compared.
    int SamePath(const std::shared_ptr<CQorPath>& other) const override;

    // Stores version 3; loads versions 0 to 3.
    CQorError SerializeQor(CArchive& archive) override;

private:
    CString m_strHost;
    WORD m_nPort;
    CString m_strFolder;
    DWORD m_dwTimeout;
};

class CQorStorageFile : public CQorFile
{
public:
    CQorStorageFile(const CString& host, WORD port);
    ~CQorStorageFile() override;

    using CQorFile::GetFileSize;

    CQorError Open(const CString& name, UINT openFlags, const COpenFileParams& params) override;
    // Always succeeds; removes the file when asked or opened with
    // modeDeleteOnClose.
    CQorError CloseFile(int deleteFile) override;
    CQorError Flush() override;
    CQorError SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const override;
    CQorError GetFilePointer(LONGLONG& position) const override;
    CQorError GetFileSize(LONGLONG& size) const override;
    CQorError Read(BYTE* dst, DWORD count, DWORD& read) const override;
    CQorError Write(const void* src, DWORD count, DWORD* written) const override;
    const CString& GetRealFilePath() const override { return m_strRealPath; }
    const CString& GetInitialFilePath() const override { return m_strRelativeName; }
    const CString& GetFileNameRelative() const override { return m_strRelativeName; }
    std::shared_ptr<CQorPath> GetQorPath() const override { return m_pPath; }
    int IsOpen() const override { return m_pStream != nullptr ? TRUE : FALSE; }
    CQorError GetFileStatus(CFileStatus& status) const override;
    CQorError SetFileStatus(const CFileStatus& status) const override;
    CQorError GetFileSTATSTG(tagSTATSTG& stat) const override;
    CQorError GetFileAttributesW(DWORD& attributes) const override;
    CQorError SetFileAttributesW(DWORD attributes) const override;
    CQorError GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const override;
    CQorError SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess,
                           const FILETIME* lastWrite) const override;

    // The stream of the open file (null while closed), for diagnostics.
    CStorageStream* GetStream() const { return m_pStream; }

protected:
    virtual CStorageStream* ConstructStream();

private:
    CString m_strHost;
    WORD m_nPort;
    DWORD m_dwTimeout = CQorStoragePath::DEFAULT_TIMEOUT;
    CStorageStream* m_pStream = nullptr;
    CString m_strRealPath;
    CString m_strRelativeName;
    std::shared_ptr<CQorPath> m_pPath;
    UINT m_nOpenFlags = 0;
};

class CQorStorageFileCached : public CQorStorageFile
{
public:
    CQorStorageFileCached(const CString& host, WORD port);
    ~CQorStorageFileCached() override;

protected:
    CStorageStream* ConstructStream() override;
};
