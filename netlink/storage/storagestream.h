#pragma once
// CStorageStream: the client end of the remote file protocol
// (filesocketprotocol.h). A stream over one TCP connection to a file server,
// with the requests that are not stream operations beside it: open, close,
// remove, free space, path information, file times, attributes and the
// accessibility check. Every request is one message; the calling thread
// waits (alertably, up to its time-out) for the one reply of the matching
// id, which CWaitSockMessage receives on the Winsock manager's thread.
//
// A request that times out closes the connection: its reply may still come,
// and it must never be taken as the reply of a later request. Requests
// therefore never run on the Winsock manager's thread, and a stream carries
// one request at a time (it has no lock: one thread uses it at a time).
//
// CStorageStreamCached keeps every block it read in a local temporary file
// and serves a repeated read of the same block from there; a write through
// it drops the cached blocks it overlaps.
#include <cstdint>
#include <map>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/fileaccess.h"
#include "baselib/buffers/qorfile.h"
#include "baselib/paths/qorpath.h"
#include "baselib/runtime/commandtarget.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/storage/filesocketprotocol.h"
#include "netlink/storage/qorstream.h"

class CStreamClient;

// Receives the replies of one stream on the Winsock manager's thread and
// wakes the waiting caller. Only a reply the caller is waiting for is kept.
class CWaitSockMessage : public CCommandTarget
{
public:
    CWaitSockMessage();
    ~CWaitSockMessage() override;

    // Resets the event, forgets any reply and waits for `expected`.
    void Arm(UINT expected);
    // Stops waiting: whatever arrives later is dropped.
    void Disarm();
    // The accepted reply (taken out), or empty.
    boost::intrusive_ptr<CSockMessage> TakeReply();
    HANDLE GetEvent() const { return m_hEvent; }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

private:
    std::mutex m_lock;
    UINT m_nExpected = 0;
    bool m_bArmed = false;
    boost::intrusive_ptr<CSockMessage> m_pReply;
    HANDLE m_hEvent = nullptr;
};

class CStorageStream : public IStream
{
public:
    CStorageStream();
    CStorageStream(const CStorageStream&) = delete;
    CStorageStream& operator=(const CStorageStream&) = delete;

    // --- IUnknown
    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // --- ISequentialStream / IStream
    // One request each; the result is the server's code (0, an HRESULT, or
    // a plain Win32 number such as 1006 when no file is open).
    HRESULT Read(void* data, ULONG count, ULONG* read) override;
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    // Local only: origin 0 sets, 1 adds, 2 from the size; S_OK.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    // The status as the server reported it (no request).
    HRESULT Stat(STATSTG* stat, DWORD flag) override;
    HRESULT Clone(IStream** stream) override;

    // --- file operations
    // Connects, waits for the server's ready message and opens the file.
    CQorError AttachToFile(const CString& host, WORD port, const wchar_t* name, UINT flags, DWORD timeout);
    // Closes the file on the server; the connection stays.
    CQorError CloseFile();
    // The one-shot requests connect first (a stream without a connection).
    CQorError RemoveFile(const CString& host, WORD port, const CString& name, DWORD timeout);
    CQorError GetPathInfo(const CString& host, WORD port, const CString& folder, CPathInfo& info, CString& text,
                          DWORD timeout);
    CQorError GetDiskFreeSpaceExW(const CString& host, WORD port, const CString& folder, ULARGE_INTEGER& freeToCaller,
                                  ULARGE_INTEGER& total, ULARGE_INTEGER& totalFree, DWORD timeout);
    // `result` is 1 when the server's storage can be used (written, with a
    // non-zero flag); the call fails when the check could not be made or
    // found the storage unusable.
    CQorError IsAccesible(const CString& host, WORD port, const CString& folder, DWORD flag, DWORD& result,
                          DWORD timeout);
    CQorError SetFileTime(const FILETIME* creation, const FILETIME* access, const FILETIME* write, DWORD timeout);
    // From the status the server reported (no request).
    CQorError GetFileTime(FILETIME* creation, FILETIME* access, FILETIME* write);
    CQorError SetFileAttributesW(DWORD attributes, DWORD timeout);
    CQorError GetFileAttributesW(DWORD& attributes, DWORD timeout);

    // The limit of the waits of later stream requests (read, write, close).
    void SetTimeout(DWORD timeout) { m_dwTimeout = timeout; }
    DWORD GetTimeout() const { return m_dwTimeout; }
    int GetServerVersion() const { return m_nServerVersion; }
    ULONGLONG GetPosition() const { return m_ullPosition; }
    BOOL IsConnected() const;

    // The result of a reply's code and text: success for 0; the code as a
    // CQorError; a text error instead when that is not a Win32 error and the
    // text is not empty.
    static CQorError ReplyResult(DWORD code, const CString& text);

protected:
    // Released through Release only.
    ~CStorageStream() override;

    CQorError OpenSock(const CSockAddr& address, DWORD timeout);
    void CloseSock();
    CQorError SendCommand(const boost::intrusive_ptr<CSockMessage>& request, CFileSocketProtocol::msgIDs expected,
                          boost::intrusive_ptr<CSockMessage>& reply, DWORD timeout);
    CQorError attachToFile(const wchar_t* name, UINT flags, DWORD timeout);
    CQorError isAccesibleV1(const CString& host, WORD port, const CString& folder, DWORD flag, DWORD& result,
                            DWORD timeout);
    CStreamClient* GetSock() const { return m_pSocket.get(); }

    // A plain read request at the current position (the cached stream's
    // miss path).
    HRESULT ReadFromServer(void* data, ULONG count, ULONG* read);

    volatile LONG m_lRef = 0;
    DWORD m_dwTimeout = INFINITE;
    boost::intrusive_ptr<CStreamClient> m_pSocket;
    boost::intrusive_ptr<CFileSocketProtocol> m_pProtocol;
    CSTATSTG m_stat;
    CString m_strFileName;
    ULONGLONG m_ullPosition = 0;
    boost::intrusive_ptr<CWaitSockMessage> m_pWaiter;
    int m_nServerVersion = 0;
};

class CStorageStreamCached : public CStorageStream
{
public:
    struct TCacheNdx {
        ULONGLONG position = 0;
        DWORD length = 0;
        ULONGLONG offset = 0;
    };

    // Opens the cache file; without one every read goes to the server.
    CStorageStreamCached();

    HRESULT Read(void* data, ULONG count, ULONG* read) override;
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;

    BOOL IsCacheOpen() const;
    // Blocks held (for tests and diagnostics).
    int GetCachedBlockCount() const { return static_cast<int>(m_index.size()); }

protected:
    ~CStorageStreamCached() override;

    BOOL OpenCache();
    BOOL CloseCache();
    BOOL ReadFromCache(ULONGLONG position, DWORD length, void* data);
    BOOL WriteToCache(ULONGLONG position, DWORD length, void* data);
    // Drops the blocks that overlap [position, position + length).
    void InvalidateCache(ULONGLONG position, ULONGLONG length);

private:
    CFileAccess m_cacheFile;
    std::map<ULONGLONG, TCacheNdx> m_index;
};

// Holds one reference to a stream (AddRef on taking, Release on letting go).
class CStorageStreamRef
{
public:
    CStorageStreamRef() = default;
    explicit CStorageStreamRef(CStorageStream* stream) : m_p(stream)
    {
        if (m_p)
            m_p->AddRef();
    }
    ~CStorageStreamRef() { Reset(); }
    CStorageStreamRef(const CStorageStreamRef&) = delete;
    CStorageStreamRef& operator=(const CStorageStreamRef&) = delete;

    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    CStorageStream* operator->() const { return m_p; }
    CStorageStream* get() const { return m_p; }

private:
    CStorageStream* m_p = nullptr;
};
