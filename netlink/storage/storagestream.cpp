#include "netlink/storage/storagestream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/socket/sockmessageids.h"
#include "netlink/socket/wsamanager.h"
#include "netlink/connect/streamsocket.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/timeutil.h"

namespace {

using P = CFileSocketProtocol;

constexpr DWORD kErrorFileNotFound = 2;
constexpr DWORD kErrorNotSupported = 50;          // 0x80070032
constexpr DWORD kErrorOperationAborted = 995;     // 0x800703E3
constexpr DWORD kErrorAlreadyInitialized = 1247;  // 0x800704DF
constexpr DWORD kErrorTimeout = 1460;             // 0x800705B4
// A close must end; should it not, the caller is not held forever.
constexpr DWORD kCloseWaitLimit = 60000;
// The probe file of the accessibility check for servers before version 3.
constexpr UINT kProbeOpenWrite = 0x1022;  // create, read and write, others may not write
constexpr UINT kProbeOpenRead = 0x40;     // read, others may do anything
constexpr int kProbeRemoveAttempts = 20;
constexpr DWORD kProbeRemoveTimeout = 5000;

CQorError NotSupported() { return CQorError(kErrorNotSupported); }

HRESULT NotSupportedHr() { return CQorError(kErrorNotSupported).GetCode(); }

// An alertable wait that keeps waiting across the APCs it runs.
DWORD WaitAlertable(HANDLE event, DWORD timeout)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD remaining = timeout;
        if (timeout != INFINITE) {
            const DWORD elapsed = ::GetTickCount() - start;
            remaining = elapsed >= timeout ? 0 : timeout - elapsed;
        }
        const DWORD result = ::WaitForSingleObjectEx(event, remaining, TRUE);
        if (result != WAIT_IO_COMPLETION)
            return result;
    }
}

void LogWarning(const wchar_t* source, const CString& text)
{
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->LogAs(CString(L"CStorageStream"), CString(source), LOG_LEVEL_WARNING, text);
}

}  // namespace

// ============================================================ the waiter

CWaitSockMessage::CWaitSockMessage()
{
    m_hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(&CWSAManager::GetInstance()));
}

CWaitSockMessage::~CWaitSockMessage()
{
    if (m_hEvent) {
        ::SetEvent(m_hEvent);
        ::CloseHandle(m_hEvent);
    }
}

void CWaitSockMessage::Arm(UINT expected)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pReply.reset();
    m_nExpected = expected;
    m_bArmed = true;
    ::ResetEvent(m_hEvent);
}

void CWaitSockMessage::Disarm()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bArmed = false;
    m_pReply.reset();
}

boost::intrusive_ptr<CSockMessage> CWaitSockMessage::TakeReply()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bArmed = false;
    return std::move(m_pReply);
}

BOOL CWaitSockMessage::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    switch (command->GetCommandID()) {
    case WM_SOCK_RECEIVECOMPLETE_MESSAGE: {
        auto* message = dynamic_cast<CSockMessage*>(command->GetCommandData());
        const int id = message != nullptr ? QorGetProtocolMessageID(message, -1) : -1;
        std::lock_guard<std::mutex> lock(m_lock);
        // Nobody waits: a reply without its request is dropped.
        if (!m_bArmed)
            return TRUE;
        m_bArmed = false;
        if (message != nullptr && static_cast<UINT>(id) == m_nExpected)
            m_pReply = message;
        else
            m_pReply.reset();
        ::SetEvent(m_hEvent);
        return TRUE;
    }
    case WM_SOCK_CONNECTIONDOWN: {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bArmed = false;
        m_pReply.reset();
        ::SetEvent(m_hEvent);
        return TRUE;
    }
    case WM_SOCK_PROTOCOL_CHECK: return FALSE;
    default: {
        CString text;
        text.Format(L"sock msg ID:%d was not handled - (Debug purposes)\n", static_cast<int>(command->GetCommandID()));
        LogWarning(L"CWaitSockMessage::ProcessCommand", text);
        return FALSE;
    }
    }
}

// ============================================================ the stream

CStorageStream::CStorageStream() : m_pWaiter(new CWaitSockMessage()) {}

CStorageStream::~CStorageStream()
{
    CloseSock();
    m_pWaiter.reset();
}

HRESULT CStorageStream::QueryInterface(const IID& riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream) || IsEqualIID(riid, IID_ISequentialStream)) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CStorageStream::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_lRef)); }

ULONG CStorageStream::Release()
{
    const LONG count = InterlockedDecrement(&m_lRef);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

BOOL CStorageStream::IsConnected() const { return m_pSocket && m_pSocket->IsConnected() ? TRUE : FALSE; }

CQorError CStorageStream::ReplyResult(DWORD code, const CString& text)
{
    if (code == 0)
        return CQorErrorOKClass();
    CQorError error(code);
    if (!error.IsWin32() && !text.IsEmpty())
        return CQorError(text);
    return error;
}

// ------------------------------------------------------------ connection

CQorError CStorageStream::OpenSock(const CSockAddr& address, DWORD timeout)
{
    if (m_pSocket)
        return CQorError(kErrorAlreadyInitialized);
    m_dwTimeout = timeout;
    m_nServerVersion = 0;
    m_pSocket = new CStreamClient(FALSE, TRUE);
    m_pProtocol = new CFileSocketProtocol(m_pWaiter.get());
    m_pSocket->SetProtocol(m_pProtocol);
    m_pWaiter->Arm(P::FILEMSG_READY);

    CQorError error = m_pSocket->Init(address, nullptr, SOCK_SYNC, timeout);
    if (error.IsFailed()) {
        m_pWaiter->Disarm();
        CloseSock();
        return error;
    }
    if (WaitAlertable(m_pWaiter->GetEvent(), timeout) != WAIT_OBJECT_0) {
        // A ready message that comes later must not pass for a reply.
        m_pWaiter->Disarm();
        CloseSock();
        return CQorError(kErrorTimeout);
    }
    const boost::intrusive_ptr<CSockMessage> ready = m_pWaiter->TakeReply();
    if (!ready) {
        CloseSock();
        return CQorError(kErrorOperationAborted);
    }
    m_nServerVersion = filemsg::GetInt(ready.get(), 1, 0);
    if (!CFileSocketProtocol::ReadVersionRecord(filemsg::GetBuffer(ready.get(), 2).get()))
        return CQorError(static_cast<LONG>(E_UNEXPECTED));
    return CQorErrorOKClass();
}

void CStorageStream::CloseSock()
{
    if (m_pProtocol) {
        // Nothing of the old connection reaches the waiter any more.
        m_pProtocol->SetCommandTarget(nullptr);
        m_pProtocol.reset();
    }
    if (m_pSocket) {
        m_pSocket->Close(SOCK_SYNC, kCloseWaitLimit);
        m_pSocket.reset();
    }
}

CQorError CStorageStream::SendCommand(const boost::intrusive_ptr<CSockMessage>& request,
                                      CFileSocketProtocol::msgIDs expected, boost::intrusive_ptr<CSockMessage>& reply,
                                      DWORD timeout)
{
    reply.reset();
    if (!m_pSocket)
        return CQorError(EC_NotInit);
    m_pWaiter->Arm(expected);
    if (!m_pSocket->Write(request.get(), m_pWaiter.get(), SOCK_ASYNC, INFINITE)) {
        m_pWaiter->Disarm();
        CloseSock();
        return CQorError(static_cast<DWORD>(WSAENETDOWN));
    }
    if (WaitAlertable(m_pWaiter->GetEvent(), timeout) != WAIT_OBJECT_0) {
        // Requests carry no number: the late reply could only be told from
        // the next one's by closing the connection.
        m_pWaiter->Disarm();
        CloseSock();
        return CQorError(kErrorTimeout);
    }
    reply = m_pWaiter->TakeReply();
    if (!reply) {
        CloseSock();
        return CQorError(kErrorOperationAborted);
    }
    return CQorErrorOKClass();
}

// ------------------------------------------------------------ open, close

CQorError CStorageStream::AttachToFile(const CString& host, WORD port, const wchar_t* name, UINT flags,
                                       DWORD timeout)
{
    m_strFileName = name != nullptr ? name : L"";
    const CStringA narrowHost(host);
    CQorError error = OpenSock(CSockAddr(narrowHost.GetString(), port), timeout);
    if (error.IsFailed())
        return error;
    return attachToFile(name, flags, timeout);
}

CQorError CStorageStream::attachToFile(const wchar_t* name, UINT flags, DWORD timeout)
{
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_OPEN));
    request->AddValue(CString(name != nullptr ? name : L""), 1);
    request->AddValue(static_cast<DWORD>(flags));
    boost::intrusive_ptr<CSockMessage> reply;
    CQorError error = SendCommand(request, P::FILEMSG_OPEN_RES, reply, timeout);
    if (error.IsFailed()) {
        CloseSock();
        return error;
    }
    CSTATSTG stat;
    const boost::intrusive_ptr<CSmartBuffer> block = filemsg::GetBuffer(reply.get(), 1);
    if (!block || !stat.LoadFromBuff(block)) {
        CloseSock();
        return CQorError(static_cast<LONG>(E_UNEXPECTED));
    }
    error = ReplyResult(filemsg::GetDWORD(reply.get(), 2), filemsg::GetString(reply.get(), 3));
    if (error.IsFailed()) {
        CloseSock();
        return error;
    }
    m_stat = stat;
    m_ullPosition = 0;
    return CQorErrorOKClass();
}

CQorError CStorageStream::CloseFile()
{
    if (m_nServerVersion <= 1)
        return NotSupported();
    if (!m_pSocket)
        return CQorErrorOKClass();
    boost::intrusive_ptr<CSockMessage> reply;
    CQorError error = SendCommand(boost::intrusive_ptr<CSockMessage>(filemsg::Make(P::FILEMSG_CLOSE)),
                                  P::FILEMSG_CLOSE_RES, reply, m_dwTimeout);
    if (error.IsFailed())
        return error;
    m_ullPosition = 0;
    return ReplyResult(filemsg::GetDWORD(reply.get(), 1), filemsg::GetString(reply.get(), 2));
}

// ------------------------------------------------------------ read, write

HRESULT CStorageStream::Read(void* data, ULONG count, ULONG* read) { return ReadFromServer(data, count, read); }

HRESULT CStorageStream::ReadFromServer(void* data, ULONG count, ULONG* read)
{
    if (read != nullptr)
        *read = 0;
    if (m_nServerVersion <= 1)
        return NotSupportedHr();
    if (data == nullptr && count != 0)
        return E_INVALIDARG;
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_READ));
    request->AddValue(static_cast<std::uint64_t>(m_ullPosition));
    request->AddValue(static_cast<DWORD>(count));
    boost::intrusive_ptr<CSockMessage> reply;
    const CQorError error = SendCommand(request, P::FILEMSG_READ_RES, reply, m_dwTimeout);
    if (error.IsFailed())
        return error.GetCode();
    const boost::intrusive_ptr<CSmartBuffer> bytes = filemsg::GetBuffer(reply.get(), 1);
    ULONG copied = 0;
    if (bytes && bytes->GetUsedSize() > 0)
        copied = std::min<ULONG>(count, static_cast<ULONG>(bytes->GetUsedSize()));
    if (copied > 0)
        std::memcpy(data, bytes->GetReadBuffer(0), copied);
    m_ullPosition += copied;
    if (read != nullptr)
        *read = copied;
    return static_cast<HRESULT>(filemsg::GetDWORD(reply.get(), 2));
}

HRESULT CStorageStream::Write(const void* data, ULONG count, ULONG* written)
{
    if (written != nullptr)
        *written = 0;
    if (m_nServerVersion <= 1)
        return NotSupportedHr();
    if (data == nullptr && count != 0)
        return E_INVALIDARG;
    if (count > static_cast<ULONG>(INT_MAX))
        return E_INVALIDARG;
    // The caller's bytes travel without a copy of our own: every way out of
    // the exchange either had its reply (the bytes were sent) or closed the
    // connection and waited for that, so nothing reads them afterwards.
    boost::intrusive_ptr<CSmartBuffer> wrapped(new CSmartBuffer(4096));
    wrapped->Attach(static_cast<unsigned char*>(const_cast<void*>(data)), static_cast<int>(count), 1);
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_WRITE));
    request->AddValue(static_cast<std::uint64_t>(m_ullPosition));
    filemsg::AddBuffer(request.get(), wrapped);
    boost::intrusive_ptr<CSockMessage> reply;
    const CQorError error = SendCommand(request, P::FILEMSG_WRITE_RES, reply, m_dwTimeout);
    wrapped->Detach();
    if (error.IsFailed())
        return error.GetCode();
    const DWORD done = std::min<DWORD>(filemsg::GetDWORD(reply.get(), 1), count);
    m_ullPosition += done;
    if (m_ullPosition > m_stat.cbSize.QuadPart)
        m_stat.cbSize.QuadPart = m_ullPosition;
    if (written != nullptr)
        *written = done;
    return static_cast<HRESULT>(filemsg::GetDWORD(reply.get(), 2));
}

HRESULT CStorageStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    const ULONGLONG delta = static_cast<ULONGLONG>(move.QuadPart);
    switch (origin) {
    case STREAM_SEEK_SET: m_ullPosition = delta; break;
    case STREAM_SEEK_CUR: m_ullPosition += delta; break;
    case STREAM_SEEK_END: m_ullPosition = m_stat.cbSize.QuadPart + delta; break;
    default: break;
    }
    if (newPosition != nullptr)
        newPosition->QuadPart = m_ullPosition;
    return S_OK;
}

HRESULT CStorageStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }

HRESULT CStorageStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }

HRESULT CStorageStream::Commit(DWORD) { return S_OK; }

HRESULT CStorageStream::Revert() { return E_NOTIMPL; }

HRESULT CStorageStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT CStorageStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT CStorageStream::Stat(STATSTG* stat, DWORD flag)
{
    if (stat == nullptr)
        return E_INVALIDARG;
    std::memset(stat, 0, sizeof(*stat));
    m_stat.CopyTo(stat, flag);
    return S_OK;
}

HRESULT CStorageStream::Clone(IStream**) { return E_NOTIMPL; }

// ------------------------------------------------------ one-shot requests

CQorError CStorageStream::RemoveFile(const CString& host, WORD port, const CString& name, DWORD timeout)
{
    const CStringA narrowHost(host);
    CQorError error = OpenSock(CSockAddr(narrowHost.GetString(), port), timeout);
    if (error.IsFailed())
        return error;
    if (m_nServerVersion <= 1)
        return NotSupported();
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_REMOVE));
    request->AddValue(name, 1);
    boost::intrusive_ptr<CSockMessage> reply;
    error = SendCommand(request, P::FILEMSG_REMOVE_RES, reply, timeout);
    if (error.IsFailed())
        return error;
    return ReplyResult(filemsg::GetDWORD(reply.get(), 1), filemsg::GetString(reply.get(), 2));
}

CQorError CStorageStream::GetDiskFreeSpaceExW(const CString& host, WORD port, const CString& folder,
                                              ULARGE_INTEGER& freeToCaller, ULARGE_INTEGER& total,
                                              ULARGE_INTEGER& totalFree, DWORD timeout)
{
    const CStringA narrowHost(host);
    CQorError error = OpenSock(CSockAddr(narrowHost.GetString(), port), timeout);
    if (error.IsFailed())
        return error;
    if (m_nServerVersion <= 1)
        return NotSupported();
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_DISK_FREE_SPACE));
    request->AddValue(folder, 1);
    boost::intrusive_ptr<CSockMessage> reply;
    error = SendCommand(request, P::FILEMSG_DISK_FREE_SPACE_RES, reply, timeout);
    if (error.IsFailed())
        return error;
    freeToCaller.QuadPart = filemsg::GetUInt64(reply.get(), 1);
    total.QuadPart = filemsg::GetUInt64(reply.get(), 2);
    totalFree.QuadPart = filemsg::GetUInt64(reply.get(), 3);
    return ReplyResult(filemsg::GetDWORD(reply.get(), 4), filemsg::GetString(reply.get(), 5));
}

CQorError CStorageStream::GetPathInfo(const CString& host, WORD port, const CString& folder, CPathInfo& info,
                                      CString& text, DWORD timeout)
{
    const CStringA narrowHost(host);
    CQorError error = OpenSock(CSockAddr(narrowHost.GetString(), port), timeout);
    if (error.IsFailed())
        return error;
    if (m_nServerVersion <= 2)
        return NotSupported();
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_PATH_INFO));
    request->AddValue(folder, 1);
    boost::intrusive_ptr<CSockMessage> reply;
    error = SendCommand(request, P::FILEMSG_PATH_INFO_RES, reply, timeout);
    if (error.IsFailed())
        return error;
    info.m_writable = filemsg::GetInt(reply.get(), 1);
    info.m_readable = filemsg::GetInt(reply.get(), 2);
    info.m_availableMB = filemsg::GetDWORD(reply.get(), 3);
    text = filemsg::GetString(reply.get(), 4);
    if (!text.IsEmpty())
        return CQorError(text);
    return CQorErrorOKClass();
}

CQorError CStorageStream::IsAccesible(const CString& host, WORD port, const CString& folder, DWORD flag,
                                      DWORD& result, DWORD timeout)
{
    result = 0;
    const CStringA narrowHost(host);
    CQorError error = OpenSock(CSockAddr(narrowHost.GetString(), port), timeout);
    if (error.IsFailed())
        return error;
    if (m_nServerVersion <= 2)
        return isAccesibleV1(host, port, folder, flag, result, timeout);
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_IS_ACCESSIBLE));
    request->AddValue(static_cast<DWORD>(flag));
    boost::intrusive_ptr<CSockMessage> reply;
    error = SendCommand(request, P::FILEMSG_IS_ACCESSIBLE_RES, reply, timeout);
    if (error.IsFailed())
        return error;
    result = filemsg::GetDWORD(reply.get(), 1);
    return ReplyResult(filemsg::GetDWORD(reply.get(), 2), filemsg::GetString(reply.get(), 3));
}

CQorError CStorageStream::isAccesibleV1(const CString& host, WORD port, const CString& folder, DWORD flag,
                                        DWORD& result, DWORD timeout)
{
    result = 0;
    if (!m_pSocket)
        return CQorError(EC_NotInit);
    CString probe;
    probe.Format(L"IsAccesibleStorage_%u_%d.tmp", static_cast<unsigned>(::GetTickCount()), CUtils::GetRandom(0, 99999));
    // The probe lies in the folder being checked, and is removed from there.
    const CString probePath = CUtils::PathCombineW(folder, probe);
    CQorError error = attachToFile(probePath.GetString(), flag != 0 ? kProbeOpenWrite : kProbeOpenRead, timeout);
    if (error.IsFailed()) {
        // Reading needs no probe: a folder the server can look into answers
        // that the probe does not exist.
        if (flag == 0 && error == static_cast<long>(kErrorFileNotFound)) {
            result = 1;
            return CQorErrorOKClass();
        }
        return error;
    }
    // The server lets go of the probe before it is removed.
    CloseFile();
    CloseSock();
    CQorError removed;
    for (int attempt = 0; attempt < kProbeRemoveAttempts; ++attempt) {
        CStorageStreamRef remover(new (std::nothrow) CStorageStream());
        if (!remover.get())
            return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
        removed = remover->RemoveFile(host, port, probePath, kProbeRemoveTimeout);
        if (removed.IsSuccess())
            break;
        ::Sleep(100);
    }
    if (removed.IsFailed())
        return removed;
    result = 1;
    return CQorErrorOKClass();
}

// ------------------------------------------------------ times, attributes

CQorError CStorageStream::GetFileTime(FILETIME* creation, FILETIME* access, FILETIME* write)
{
    if (m_nServerVersion <= 1)
        return NotSupported();
    if (creation != nullptr)
        *creation = m_stat.ctime;
    if (access != nullptr)
        *access = m_stat.atime;
    if (write != nullptr)
        *write = m_stat.mtime;
    return CQorErrorOKClass();
}

CQorError CStorageStream::SetFileTime(const FILETIME* creation, const FILETIME* access, const FILETIME* write,
                                      DWORD timeout)
{
    if (m_nServerVersion <= 1)
        return NotSupported();
    CSTATSTG stat;
    stat.Copy(m_stat, STATFLAG_NONAME);
    if (creation != nullptr)
        stat.ctime = *creation;
    if (access != nullptr)
        stat.atime = *access;
    if (write != nullptr)
        stat.mtime = *write;
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_SET_FILE_TIME));
    filemsg::AddBuffer(request.get(), stat.SaveToBuff());
    boost::intrusive_ptr<CSockMessage> reply;
    CQorError error = SendCommand(request, P::FILEMSG_SET_FILE_TIME_RES, reply, timeout);
    if (error.IsFailed())
        return error;
    CSTATSTG answered;
    const boost::intrusive_ptr<CSmartBuffer> block = filemsg::GetBuffer(reply.get(), 1);
    if (!block || !answered.LoadFromBuff(block)) {
        CloseSock();
        return CQorError(static_cast<LONG>(E_UNEXPECTED));
    }
    m_stat = answered;
    return ReplyResult(filemsg::GetDWORD(reply.get(), 2), filemsg::GetString(reply.get(), 3));
}

CQorError CStorageStream::SetFileAttributesW(DWORD attributes, DWORD timeout)
{
    if (m_nServerVersion <= 1)
        return NotSupported();
    boost::intrusive_ptr<CSockMessage> request(filemsg::Make(P::FILEMSG_SET_ATTRIBUTES));
    request->AddValue(static_cast<DWORD>(attributes));
    boost::intrusive_ptr<CSockMessage> reply;
    CQorError error = SendCommand(request, P::FILEMSG_SET_ATTRIBUTES_RES, reply, timeout);
    if (error.IsFailed())
        return error;
    if (!filemsg::HasValue(reply.get(), 1)) {
        CloseSock();
        return CQorError(static_cast<LONG>(E_UNEXPECTED));
    }
    error = ReplyResult(filemsg::GetDWORD(reply.get(), 2), filemsg::GetString(reply.get(), 3));
    if (error.IsFailed())
        CloseSock();
    return error;
}

CQorError CStorageStream::GetFileAttributesW(DWORD& attributes, DWORD timeout)
{
    if (m_nServerVersion <= 1)
        return NotSupported();
    boost::intrusive_ptr<CSockMessage> reply;
    CQorError error = SendCommand(boost::intrusive_ptr<CSockMessage>(filemsg::Make(P::FILEMSG_GET_ATTRIBUTES)),
                                  P::FILEMSG_GET_ATTRIBUTES_RES, reply, timeout);
    if (error.IsFailed())
        return error;
    if (!filemsg::HasValue(reply.get(), 1)) {
        CloseSock();
        return CQorError(static_cast<LONG>(E_FAIL));
    }
    attributes = filemsg::GetDWORD(reply.get(), 1);
    return ReplyResult(filemsg::GetDWORD(reply.get(), 2), filemsg::GetString(reply.get(), 3));
}

// ============================================================ the cache

CStorageStreamCached::CStorageStreamCached() { OpenCache(); }

CStorageStreamCached::~CStorageStreamCached() { CloseCache(); }

BOOL CStorageStreamCached::IsCacheOpen() const { return m_cacheFile.IsOpen() ? TRUE : FALSE; }

BOOL CStorageStreamCached::OpenCache()
{
    CString name;
    if (!CUtils::GetTempFileNameW(name, L"CacheStream"))
        return FALSE;
    // The temporary file was made owner-only; opening it with create keeps
    // that and empties it.
    if (m_cacheFile.Open(name, CFile::modeCreate | CFile::modeReadWrite, COpenFileParams()).IsFailed()) {
        CUtils::DeleteFileW(name);
        return FALSE;
    }
    return TRUE;
}

BOOL CStorageStreamCached::CloseCache()
{
    m_index.clear();
    if (!m_cacheFile.IsOpen())
        return TRUE;
    return m_cacheFile.CloseFile(1).IsSuccess() ? TRUE : FALSE;
}

BOOL CStorageStreamCached::ReadFromCache(ULONGLONG position, DWORD length, void* data)
{
    const auto entry = m_index.find(position);
    if (!m_cacheFile.IsOpen() || entry == m_index.end() || entry->second.length != length)
        return FALSE;
    if (m_cacheFile.SetFilePointer(static_cast<LONGLONG>(entry->second.offset), CQorFile::FileBegin, nullptr)
            .IsFailed())
        return FALSE;
    DWORD read = 0;
    if (m_cacheFile.Read(static_cast<BYTE*>(data), length, read).IsFailed() || read != length)
        return FALSE;
    return TRUE;
}

BOOL CStorageStreamCached::WriteToCache(ULONGLONG position, DWORD length, void* data)
{
    if (!m_cacheFile.IsOpen())
        return FALSE;
    LONGLONG end = 0;
    if (m_cacheFile.SeekToEnd(&end).IsFailed())
        return FALSE;
    DWORD written = 0;
    if (length > 0 && (m_cacheFile.Write(data, length, &written).IsFailed() || written != length)) {
        m_index.erase(position);
        return FALSE;
    }
    m_index[position] = TCacheNdx{position, length, static_cast<ULONGLONG>(end)};
    return TRUE;
}

void CStorageStreamCached::InvalidateCache(ULONGLONG position, ULONGLONG length)
{
    const ULONGLONG end = position + length;
    for (auto it = m_index.begin(); it != m_index.end();) {
        const ULONGLONG blockEnd = it->second.position + it->second.length;
        const bool overlaps = it->second.position < end && position < blockEnd;
        it = overlaps ? m_index.erase(it) : std::next(it);
    }
}

HRESULT CStorageStreamCached::Read(void* data, ULONG count, ULONG* read)
{
    if (data != nullptr && ReadFromCache(m_ullPosition, count, data)) {
        if (read != nullptr)
            *read = count;
        m_ullPosition += count;
        return S_OK;
    }
    const ULONGLONG position = m_ullPosition;
    ULONG got = 0;
    const HRESULT result = ReadFromServer(data, count, &got);
    if (read != nullptr)
        *read = got;
    if (result >= 0)
        WriteToCache(position, got, data);
    return result;
}

HRESULT CStorageStreamCached::Write(const void* data, ULONG count, ULONG* written)
{
    const ULONGLONG position = m_ullPosition;
    // Whatever the outcome, the server's bytes there may have changed.
    InvalidateCache(position, count);
    return CStorageStream::Write(data, count, written);
}
