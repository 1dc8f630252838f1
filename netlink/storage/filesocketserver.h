#pragma once
// The file server of the remote file protocol (filesocketprotocol.h):
// CFileSocketServer is a connection manager listening for storage streams;
// each accepted connection is served by a CFileSocket, which opens, reads,
// writes, removes and inspects files below the server's storage root.
//
// Every name and folder a peer sends is resolved under the root
// (platform::ResolveUnderRoot): ".." components, absolute paths, drive
// letters, network names, NUL characters and symbolic links that lead out of
// the root are refused, so a peer cannot reach outside it. A read is
// answered with at most FILE_SOCKET_MAX_READ bytes (fewer than asked, as at
// the end of a file).
//
// Requests of a connection arrive on the manager's data processor; with a
// file processor (CreateFileProcessor) every file operation of every
// connection runs on that one thread in arrival order, and each reply goes
// back through its connection's own processor.
//
// CFileSocketDataManager and CFileSocketBase are meant to be derived from:
// a program may override the handlers and call them first.
#include <atomic>
#include <cstdint>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/qorpath.h"
#include "netlink/connect/multisockmanager.h"
#include "netlink/storage/filesocketprotocol.h"

// The largest data a read reply carries.
inline constexpr DWORD FILE_SOCKET_MAX_READ = 16u * 1024u * 1024u;

class CFileSocketDataManager : public CMultiSockDataManager
{
public:
    CFileSocketDataManager(CSockBase* socket, CMultiSockConnectManager* manager,
                           CCommandProcessorBase* fileProcessor);
    ~CFileSocketDataManager() override;

    CQorError OnMessageReceived(CSockMessage* message) override;
    // Runs the request on the file processor (posted there when called on
    // another thread); FALSE for an id that is not a request.
    virtual BOOL HandleFileCommand(CSockMessage* message);
    // Writes the reply through the connection's own processor.
    virtual void SendFileResponse(CSockMessage* reply);

    CCommandProcessorBase* GetFileProcessor() const { return m_pFileProcessor.get(); }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    // Calls the handler of the request's id; FALSE when there is none.
    virtual BOOL DispatchFileCommand(CSockMessage* message);
    // Writes one message when the connection is up and has nothing before
    // it to send.
    void WritePacket(CSockMessage* message);

    boost::intrusive_ptr<CCommandProcessorBase> m_pFileProcessor;
};

class CFileSocketBase : public CFileSocketDataManager
{
public:
    CFileSocketBase(CSockBase* socket, CMultiSockConnectManager* manager, CCommandProcessorBase* fileProcessor);
    ~CFileSocketBase() override;

    CSockProtocol* CreateDataSockProtocol() override;
    CQorError OnConnectionDown() override;

    // Closes and drops the open file; the server position becomes 0.
    CQorError ClearInternalFile();

    // The handlers; each sends its reply and returns TRUE.
    virtual BOOL OnFileOpen(const CString& name, DWORD flags);
    virtual BOOL OnFileClose();
    virtual BOOL OnFileRead(std::uint64_t position, DWORD& size);
    virtual BOOL OnFileWrite(std::uint64_t position, CSmartBuffer* data);
    virtual BOOL OnFileRemove(const CString& name);
    virtual BOOL OnGetDiskFreeSpaceEx(const CString& folder);
    virtual BOOL OnGetPathInfo(const CString& folder);
    virtual BOOL OnSetFileTime(CSTATSTG& stat);
    virtual BOOL OnSetFileAttributes(DWORD attributes);
    virtual BOOL OnGetFileAttributes();
    virtual BOOL OnIsAccesible(DWORD flag);

    virtual CQorError internalOpenFile(const CString& name, DWORD flags) = 0;
    virtual CQorError internalRemoveFile(const CString& name) = 0;
    virtual CQorError internalGetDiskFreeSpaceEx(const CString& folder, ULARGE_INTEGER& freeToCaller,
                                                 ULARGE_INTEGER& total, ULARGE_INTEGER& totalFree) = 0;
    virtual CQorError internalGetPathInfo(const CString& folder, CPathInfo& info) = 0;
    virtual CQorError internalIsAccesible(DWORD flag, DWORD& result) = 0;

protected:
    BOOL DispatchFileCommand(CSockMessage* message) override;
    // Whether a file is open (and says so).
    bool HasFile() const;
    CString OpenFilePath() const;
    void LogFile(const wchar_t* handler, DWORD level, const CString& text) const;
    // Moves the open file to `position` unless it stands there already.
    CQorError SeekTo(std::uint64_t position);
    // Where a write may end at most: the server's setting (the default when
    // the connection has no file server).
    std::uint64_t MaxWriteEnd() const;

    std::shared_ptr<CQorFile> m_pFile;
    std::uint64_t m_ullServerPos = 0;
};

class CFileSocket : public CFileSocketBase
{
public:
    CFileSocket(CString root, CSockBase* socket, CMultiSockConnectManager* manager,
                CCommandProcessorBase* fileProcessor);
    ~CFileSocket() override;

    CQorError internalOpenFile(const CString& name, DWORD flags) override;
    CQorError internalRemoveFile(const CString& name) override;
    CQorError internalGetDiskFreeSpaceEx(const CString& folder, ULARGE_INTEGER& freeToCaller, ULARGE_INTEGER& total,
                                         ULARGE_INTEGER& totalFree) override;
    CQorError internalGetPathInfo(const CString& folder, CPathInfo& info) override;
    CQorError internalIsAccesible(DWORD flag, DWORD& result) override;

    const CString& GetRoot() const { return m_strRoot; }

    // A name a peer sent, as a native path under the root: refused (with
    // the Win32 error) when it holds a NUL or a ".." component, is absolute,
    // names a drive or a network share, or leads out of the root. One
    // leading separator is the root itself ("\\a.wav" is "a.wav"); an empty
    // name is the root.
    static CQorError ResolveName(const CString& root, const CString& name, CString& path);

private:
    CString m_strRoot;
};

class CFileSocketServer : public CMultiSockConnectManager
{
public:
    explicit CFileSocketServer(const CString& root);
    ~CFileSocketServer() override;

    void SetStoragePath(const CString& root);
    CString GetStoragePath() const;

    // Makes and starts the "File Operations Processor" once; connections
    // accepted afterwards run their file work on it.
    BOOL CreateFileProcessor();
    CCommandProcessorBase* GetFileProcessor() const;

    // Listens on the address (the interface given; port 0 picks a free
    // port); TRUE when the listening socket was made.
    BOOL Start(const CSockAddr& address);
    // The port the listening socket is bound to, 0 while it is not.
    unsigned short GetListeningPort();

    // The offset no write may go past (a peer could otherwise make a huge
    // sparse file); 64 GiB unless set.
    static constexpr std::uint64_t kDefaultMaxWriteEnd = 64ull << 30;
    void SetMaxWriteEnd(std::uint64_t end) { m_ullMaxWriteEnd = end; }
    std::uint64_t GetMaxWriteEnd() const { return m_ullMaxWriteEnd; }

protected:
    CMultiSockDataManager* CreateSockDataManager(CSockBase* socket) override;
    CSockProtocol* CreateServerSockProtocol() override;

private:
    mutable CCriticalSection m_csRoot;
    CString m_strRoot;
    boost::intrusive_ptr<CCommandProcessorBase> m_pFileProcessor;
    std::atomic<std::uint64_t> m_ullMaxWriteEnd{kDefaultMaxWriteEnd};
};
