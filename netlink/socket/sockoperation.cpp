#include "netlink/socket/sockoperation.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "netlink/protocol/sockframe.h"
#include "netlink/socket/wsamanager.h"

namespace {

constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

// A framed body grows with what arrives: each call asks for at most as much
// as has already come (at least this much, or the room the buffer already
// has), so a peer that announces a large frame makes us take no more than
// about twice what it sent.
constexpr int kFirstBodyChunk = 65536;

// From this body length on, a frame's opening bytes are read on their own
// and handed to the cache at once: when they start a large buffer value,
// the rest of that value is received straight into the buffer the value
// will own, and every other byte of the frame behind the cached bytes, so
// nothing is copied after the receive.
constexpr int kInPlaceMinimumBody = 262144;
constexpr int kInPlaceOpening = 16384;

void Log(CSockBase* socket, const wchar_t* source, DWORD level, const CString& message)
{
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->LogAs(socket->GetAddress(), CString(source), level, message);
}

CString ErrorText(int error) { return WSAErrorText(error); }

}  // namespace

// ---------------------------------------------------------------------------
// CSocketOperation

CSocketOperation::CSocketOperation(int kind, CSockBase* socket) : m_nKind(kind), m_pSocket(socket)
{
    m_Overlapped.pOperation = this;
}

CSocketOperation::~CSocketOperation() = default;

int CSocketOperation::GetBytesLeft() { return m_pBody ? m_pBody->GetUsedSize() - m_nTransferred : 0; }

CQorError CSocketOperation::Activate()
{
    m_bActive = TRUE;
    return CQorErrorOKClass();
}

void CSocketOperation::PrepareCall()
{
    // One reference for the call, given back by the completion routine.
    IncRefCount();
    std::memset(&m_Overlapped.overlapped, 0, sizeof(m_Overlapped.overlapped));
    m_Overlapped.pOperation = this;
}

void CSocketOperation::CallFailed(int error)
{
    m_nLastError = error;
    m_bActive = FALSE;
    DecRefCount();
}

void CSocketOperation::CompletionRoutine(DWORD error, DWORD transferred, LPWSAOVERLAPPED overlapped, DWORD)
{
    auto* block = reinterpret_cast<Sock_OVERLAPPED*>(overlapped);
    CSocketOperation* operation = block->pOperation;
    boost::intrusive_ptr<CSocketOperation> hold(operation);
    operation->m_bActive = FALSE;
    operation->TransferNext(error, transferred);
    // The reference the call took.
    operation->DecRefCount();
}

// ---------------------------------------------------------------------------
// CRecvOperation

CRecvOperation::CRecvOperation(CSockBase* socket, CSmartBuffer* header) : CSocketOperation(KindRecv, socket)
{
    // A framed body may reuse the memory of a message already read out.
    if (socket->UsesPacketSize() && socket->GetMaxDatagramSize() <= 0 && socket->GetHttpState() == SOCK_HTTP_NO)
        m_pBody = socket->TakeSpareReceiveBuffer();
    if (!m_pBody)
        m_pBody = new CSmartBuffer(SOCK_BUFFER_GRANULARITY);
    if (socket->GetMaxDatagramSize() > 0)
        m_pBody->SetUsedSize(socket->GetMaxDatagramSize());
    else if (!socket->UsesPacketSize())
        m_pBody->SetUsedSize(m_pBody->GetGranularity());
    const bool checkHttp = socket->GetHttpState() == SOCK_HTTP_CHECK;
    if (socket->UsesPacketSize() || checkHttp) {
        if (header) {
            m_pHeader = header;
        } else {
            m_pHeader = new CSmartBuffer(SOCK_BUFFER_GRANULARITY);
            if (unsigned char* start = m_pHeader->GetBufferUnsafe(0, 4))
                std::memset(start, 0, 4);
        }
        m_pHeader->EnsureMinSize(checkHttp ? std::max(4, QorGetHttpVerbSizeMax()) : 4);
    }
}

CRecvOperation::~CRecvOperation() = default;

int CRecvOperation::GetBytesLeft()
{
    if (m_nBodyLength >= 0 && m_pSocket->GetHttpState() != SOCK_HTTP_YES)
        return m_nBodyLength - m_nTransferred;
    if (!m_pBody)
        return 0;
    if (m_pSocket->GetHttpState() == SOCK_HTTP_YES)
        return m_pBody->GetTotalAllocatedSize() - m_nTransferred;
    return m_pBody->GetUsedSize() - m_nTransferred;
}

bool CRecvOperation::HandsOverAsItComes() const
{
    return m_nBodyLength >= kInPlaceMinimumBody && m_pSocket->CachesBodiesAsTheyCome();
}

BOOL CRecvOperation::ParsePrefix()
{
    CSockBase* socket = m_pSocket.get();
    const int held = m_pHeader->GetUsedSize();
    const int bodyLength = QorDecodeFramePrefix(m_pHeader->GetReadBuffer(0), socket->UsesNetworkOrder());
    if (bodyLength <= 0) {
        // The announced length as a signed 32-bit body length, for the log.
        DWORD total = 0;
        std::memcpy(&total, m_pHeader->GetReadBuffer(0), 4);
        if (socket->UsesNetworkOrder())
            total = ntohl(total);
        CString message;
        message.Format(L"RequestDisconnect - sock %d, !Init(%d)", SocketNumber(socket->GetSocket()),
                       static_cast<int>(total - 4));
        Log(socket, L"CRecvOperation::TransferNext", kError, message);
        return FALSE;
    }
    m_nBodyLength = bodyLength;
    m_bFirst = FALSE;
    // The bytes behind the prefix begin the body; any beyond the body begin
    // the next message.
    const int extra = held - 4;
    const int intoBody = std::min(extra, bodyLength);
    m_pBody->SetUsedSize(0);
    if (intoBody > 0) {
        unsigned char* target = m_pBody->GetBuffer(0, intoBody);
        if (!target)
            return FALSE;
        std::memcpy(target, m_pHeader->GetReadBuffer(4), static_cast<size_t>(intoBody));
    }
    if (extra > intoBody) {
        m_pLeftover = new CSmartBuffer(SOCK_BUFFER_GRANULARITY);
        m_pLeftover->Write(m_pHeader->GetReadBuffer(4 + intoBody), extra - intoBody);
    }
    m_pHeader->SetUsedSize(4);
    m_nTransferred = std::max(intoBody, 0);
    return TRUE;
}

CQorError CRecvOperation::Activate()
{
    CSocketOperation::Activate();
    CSockBase* socket = m_pSocket.get();
    const int httpState = socket->GetHttpState();
    DWORD count = 1;
    m_bIntoHeader = FALSE;
    m_bIntoCache = FALSE;

    if (httpState == SOCK_HTTP_CHECK && m_pHeader) {
        const int held = m_pHeader->GetUsedSize();
        const int want = std::max(QorGetHttpVerbSizeMax() - held, 1);
        m_Buffers[0].buf = reinterpret_cast<char*>(m_pHeader->GetBufferUnsafe(held, want));
        m_Buffers[0].len = static_cast<ULONG>(want);
        m_bIntoHeader = TRUE;
    } else if (httpState == SOCK_HTTP_YES) {
        // Room for at least one more step of the granularity.
        m_pBody->EnsureMinSize(std::max(m_pBody->GetGranularity(), m_nTransferred + m_pBody->GetGranularity()));
        const int want = std::min(GetBytesLeft(), SOCK_RECV_MAX_CHUNK);
        m_Buffers[0].buf = reinterpret_cast<char*>(m_pBody->GetBufferUnsafe(m_nTransferred, want));
        m_Buffers[0].len = static_cast<ULONG>(want);
    } else if (socket->UsesPacketSize() && m_pHeader && m_pHeader->GetUsedSize() < 4) {
        const int held = m_pHeader->GetUsedSize();
        m_Buffers[0].buf = reinterpret_cast<char*>(m_pHeader->GetBufferUnsafe(held, 4 - held));
        m_Buffers[0].len = static_cast<ULONG>(4 - held);
        m_bIntoHeader = TRUE;
    } else {
        if (socket->UsesPacketSize() && m_nBodyLength < 0) {
            // A header carried over from the message before already holds
            // the whole prefix.
            if (!ParsePrefix()) {
                m_bActive = FALSE;
                m_nLastError = WSAENETDOWN;
                return CQorError(static_cast<LONG>(WSAENETDOWN));
            }
            if (m_nTransferred >= m_nBodyLength) {
                m_bActive = FALSE;
                NotifyAndTriggerNext(&m_Sender, FALSE);
                return CQorErrorOKClass();
            }
        }
        const int left = std::min(GetBytesLeft(), SOCK_RECV_MAX_CHUNK);
        if (m_bHandedOver && m_nTransferred == m_nBodyBase) {
            int granted = 0;
            unsigned char* target =
                socket->GetCacheReceiveTarget(left, std::max(kFirstBodyChunk, m_nTransferred), granted);
            if (target != nullptr && granted > 0) {
                m_Buffers[0].buf = reinterpret_cast<char*>(target);
                m_Buffers[0].len = static_cast<ULONG>(granted);
                m_bIntoCache = TRUE;
            }
        }
        if (!m_bIntoCache) {
            // Collected here, from where the cache left off, and handed over
            // whole at the end.
            if (!m_pBody)
                m_pBody = new CSmartBuffer(SOCK_BUFFER_GRANULARITY);
            const int offset = m_nTransferred - m_nBodyBase;
            int want = left;
            if (m_nBodyLength >= 0) {
                // Memory the buffer already holds may be filled at once.
                const int held = m_pBody->GetTotalAllocatedSize() - offset;
                want = std::min(want, std::max({kFirstBodyChunk, m_nTransferred, held}));
                if (!m_bHandedOver && HandsOverAsItComes())
                    want = std::min(want, std::max(kInPlaceOpening - offset, 1));
            }
            m_Buffers[0].buf = reinterpret_cast<char*>(m_pBody->GetBufferUnsafe(offset, want));
            m_Buffers[0].len = static_cast<ULONG>(want);
        }
    }
    if (!m_Buffers[0].buf && m_Buffers[0].len) {
        m_bActive = FALSE;
        m_nLastError = WSAENOBUFS;
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    }
    if (m_bIntoHeader && socket->GetMaxDatagramSize() > 0) {
        // One datagram fills both.
        m_Buffers[1].buf = reinterpret_cast<char*>(m_pBody->GetBufferUnsafe(0, m_pBody->GetUsedSize()));
        m_Buffers[1].len = static_cast<ULONG>(m_pBody->GetUsedSize());
        count = 2;
    }

    PrepareCall();
    DWORD received = 0;
    m_dwFlags = 0;
    m_nSenderLength = sizeof(sockaddr);
    if (socket->Recv(m_Buffers, count, &received, &m_dwFlags, &m_Overlapped, &CompletionRoutine) != 0) {
        const int error = WSAGetLastError();
        if (error != WSA_IO_PENDING) {
            CString message;
            message.Format(L"WSARecv - sock %d, failed with error %s", SocketNumber(socket->GetSocket()),
                           ErrorText(error).GetString());
            Log(socket, L"CRecvOperation::Activate", kError, message);
            if (m_bIntoCache)
                socket->CacheReceivedInPlace(0, FALSE);
            CallFailed(error);
            return CQorError(static_cast<LONG>(error));
        }
    }
    return CQorErrorOKClass();
}

void CRecvOperation::Continue()
{
    CQorError activated = Activate();
    if (activated.IsFailed())
        m_pSocket->RequestDisconnect(FALSE, m_nLastError);
}

void CRecvOperation::TransferNext(DWORD error, DWORD bytes)
{
    CSockBase* socket = m_pSocket.get();
    if (socket->GetSocket() == INVALID_SOCKET)
        return;
    m_nLastError = static_cast<int>(error);
    if (m_bIntoCache && bytes == 0)
        socket->CacheReceivedInPlace(0, FALSE);
    if (bytes == 0) {
        CString message;
        message.Format(L"WSARecv - sock %d,  0 bytes transferred, error %d", SocketNumber(socket->GetSocket()),
                       static_cast<int>(error));
        if (error == 0 || error == WSA_OPERATION_ABORTED) {
            Log(socket, L"CRecvOperation::TransferNext", kDebug, message);
            socket->RequestDisconnect(FALSE, 0);
        } else {
            Log(socket, L"CRecvOperation::TransferNext", kError, message);
            socket->RequestDisconnect(FALSE, static_cast<int>(error));
        }
        return;
    }
    socket->AddSockStatistics(static_cast<long>(bytes));
    const int count = static_cast<int>(bytes);

    if (m_bFirst && socket->GetHttpState() == SOCK_HTTP_CHECK) {
        m_bFirst = FALSE;
        if (!m_pHeader || !m_bIntoHeader) {
            socket->SetHttpRequest(FALSE);
        } else {
            const int held = m_pHeader->GetUsedSize() + count;
            switch (QorProbeHttpRequest(m_pHeader->GetReadBuffer(0), held)) {
            case SOCK_HTTP_PROBE_MORE:
                m_pHeader->SetUsedSize(held);
                m_pHeader->SetWritePointer(held, SMART_BUFFER_BEGIN);
                NotifyAndTriggerNext(&m_Sender, TRUE);
                return;
            case SOCK_HTTP_PROBE_YES:
                socket->SetHttpRequest(TRUE);
                m_pHeader->SetUsedSize(held);
                // The request starts with the probed bytes.
                m_pBody->SetUsedSize(0);
                m_pBody->SetWritePointer(0, SMART_BUFFER_BEGIN);
                m_pBody->Write(m_pHeader->GetReadBuffer(0), held);
                m_nTransferred = m_pBody->GetUsedSize();
                Continue();
                return;
            case SOCK_HTTP_PROBE_NO: socket->SetHttpRequest(FALSE); break;
            }
        }
    }

    if (socket->GetHttpState() == SOCK_HTTP_YES) {
        m_pBody->SetUsedSize(m_nTransferred + count);
        m_nTransferred += count;
        NotifyAndTriggerNext(&m_Sender, FALSE);
        return;
    }

    int bodyBytes = count;
    if (!socket->UsesPacketSize()) {
        if (m_bIntoHeader) {
            // The opening bytes were probed in the header buffer.
            const int held = m_pHeader->GetUsedSize() + count;
            m_pBody->SetUsedSize(held);
            std::memcpy(m_pBody->GetBuffer(0, held), m_pHeader->GetReadBuffer(0), static_cast<size_t>(held));
            m_pHeader->SetUsedSize(0);
        } else if (socket->GetMaxDatagramSize() <= 0) {
            m_pBody->SetUsedSize(count);
        } else {
            m_pBody->SetUsedSize(count);
        }
        m_bFirst = FALSE;
        NotifyAndTriggerNext(&m_Sender, FALSE);
        return;
    }

    if (m_bIntoHeader) {
        m_pHeader->SetUsedSize(m_pHeader->GetUsedSize() + count);
        if (m_pHeader->GetUsedSize() < 4) {
            Continue();
            return;
        }
        if (!ParsePrefix()) {
            socket->RequestDisconnect(FALSE, WSAENETDOWN);
            return;
        }
        bodyBytes = 0;  // ParsePrefix counted the body bytes it moved
    }
    m_nTransferred += bodyBytes;
    const bool complete = m_nTransferred >= m_nBodyLength;
    if (m_bIntoCache) {
        m_nBodyBase = m_nTransferred;
        socket->CacheReceivedInPlace(bodyBytes, complete ? TRUE : FALSE);
        // Reading the messages may have closed the socket.
        if (socket->GetSocket() == INVALID_SOCKET)
            return;
    } else {
        m_pBody->SetUsedSize(m_nTransferred - m_nBodyBase);
        if (!complete && !m_bHandedOver && m_nTransferred >= kInPlaceOpening && HandsOverAsItComes()) {
            m_bHandedOver = TRUE;
            const boost::intrusive_ptr<CSmartBuffer> opening = std::move(m_pBody);
            m_nBodyBase = m_nTransferred;
            socket->CacheReceived(opening.get(), &m_Sender);
            if (socket->GetSocket() == INVALID_SOCKET)
                return;
        }
    }
    if (!complete) {
        Continue();
        return;
    }
    NotifyAndTriggerNext(&m_Sender, FALSE);
}

void CRecvOperation::NotifyAndTriggerNext(sockaddr* sender, BOOL keepHeader)
{
    CSockBase* socket = m_pSocket.get();
    // A body handed over as it came may have nothing left here.
    if (!keepHeader && m_pBody && !(m_bHandedOver && m_pBody->GetUsedSize() == 0))
        socket->CacheReceived(m_pBody.get(), sender);
    // Handing over may have closed the socket.
    if (socket->GetSocket() == INVALID_SOCKET)
        return;
    if (m_nLastError != 0) {
        CString message;
        message.Format(L"WSARecv - sock %d, failed with error %s", SocketNumber(socket->GetSocket()),
                       ErrorText(m_nLastError).GetString());
        Log(socket, L"CRecvOperation::NotifyAndTriggerNext", kError, message);
        m_nLastError = 0;
        socket->RequestDisconnect(FALSE, WSAENETDOWN);
        return;
    }
    CSmartBuffer* next = keepHeader ? m_pHeader.get() : m_pLeftover.get();
    CQorError activated = socket->ActivateNewRead(next);
    if (activated.IsFailed()) {
        if (activated.IsWin32())
            m_nLastError = static_cast<int>(activated.GetSCode());
        socket->RequestDisconnect(FALSE, m_nLastError);
    }
}

// ---------------------------------------------------------------------------
// CSendOperation

CSendOperation::CSendOperation(CSockBase* socket) : CSocketOperation(KindSend, socket) {}

CSendOperation::~CSendOperation() = default;

CQorError CSendOperation::Activate()
{
    CSocketOperation::Activate();
    CSockBase* socket = m_pSocket.get();
    const int bodySize = m_pBody ? m_pBody->GetUsedSize() : 0;
    const int rest = std::max(bodySize - m_nTransferred, 0);
    char* body = rest > 0 ? reinterpret_cast<char*>(m_pBody->GetAt(m_nTransferred)) : nullptr;
    DWORD count;
    DWORD handed;
    m_bPrefixInCall = m_bFirst && socket->UsesPacketSize() && socket->GetHttpState() != SOCK_HTTP_YES;
    if (m_bPrefixInCall) {
        BYTE prefix[4];
        QorEncodeFramePrefix(static_cast<DWORD>(m_nTotal), socket->UsesNetworkOrder(), prefix);
        std::memcpy(&m_dwPrefix, prefix, 4);
        m_Buffers[0].buf = reinterpret_cast<char*>(&m_dwPrefix);
        m_Buffers[0].len = 4;
        m_Buffers[1].buf = body;
        m_Buffers[1].len = static_cast<ULONG>(rest);
        count = 2;
        handed = 4 + static_cast<DWORD>(rest);
    } else {
        m_Buffers[0].buf = body;
        m_Buffers[0].len = static_cast<ULONG>(rest);
        count = 1;
        handed = static_cast<DWORD>(rest);
    }
    PrepareCall();
    DWORD sent = 0;
    if (socket->Send(m_Buffers, count, &sent, 0, &m_Overlapped, &CompletionRoutine) != 0) {
        const int error = WSAGetLastError();
        if (error != WSA_IO_PENDING) {
            CString message;
            message.Format(L"WSASend - sock %d, failed with error %s", SocketNumber(socket->GetSocket()),
                           ErrorText(error).GetString());
            Log(socket, L"CSendOperation::Activate", kError, message);
            CallFailed(error);
            return CQorError(static_cast<LONG>(error));
        }
    }
    socket->IncrementDataSentDriver(handed);
    return CQorErrorOKClass();
}

void CSendOperation::TransferNext(DWORD error, DWORD bytes)
{
    CSockBase* socket = m_pSocket.get();
    if (socket->GetSocket() == INVALID_SOCKET)
        return;
    if (error != 0) {
        CString message;
        message.Format(L"WSASend - sock %d, failed with error %s", SocketNumber(socket->GetSocket()),
                       ErrorText(static_cast<int>(error)).GetString());
        Log(socket, L"CSendOperation::TransferNext", kError, message);
        socket->RequestDisconnect(FALSE, static_cast<int>(error));
        return;
    }
    if (bytes == 0) {
        CString message;
        message.Format(L"WSASend - sock %d, 0 bytes transferred", SocketNumber(socket->GetSocket()));
        Log(socket, L"CSendOperation::TransferNext", kError, message);
        socket->RequestDisconnect(FALSE, WSAENETDOWN);
        return;
    }
    if (!socket->DecrementDataSentDriver(bytes))
        return;
    socket->AddSockStatistics(static_cast<long>(bytes));
    int bodyBytes = static_cast<int>(bytes);
    if (m_bFirst) {
        m_bFirst = FALSE;
        if (m_bPrefixInCall) {
            if (bytes < 4) {
                CString message;
                message.Format(L"WSASend - sock %d, < 1 int transferred", SocketNumber(socket->GetSocket()));
                Log(socket, L"CSendOperation::TransferNext", kError, message);
                socket->RequestDisconnect(FALSE, WSAENETDOWN);
                return;
            }
            bodyBytes -= 4;
        }
    }
    m_nTransferred += bodyBytes;
    if (m_nTransferred >= (m_pBody ? m_pBody->GetUsedSize() : 0)) {
        socket->RemoveSendOperationTriggerNext(this);
        return;
    }
    CQorError activated = Activate();
    if (activated.IsFailed())
        socket->RequestDisconnect(FALSE, m_nLastError);
}

// ---------------------------------------------------------------------------
// CSendRoomOperation

CSendRoomOperation::CSendRoomOperation(CSockBase* socket) : CSocketOperation(KindSend, socket) {}

CSendRoomOperation::~CSendRoomOperation() = default;

CQorError CSendRoomOperation::Activate()
{
    CSocketOperation::Activate();
    m_Buffers[0].buf = nullptr;
    m_Buffers[0].len = 0;
    PrepareCall();
    DWORD sent = 0;
    // Straight to the handle, as the writers' bytes go.
    if (::WSASend(m_pSocket->GetSocket(), m_Buffers, 1, &sent, 0, &m_Overlapped.overlapped, &CompletionRoutine) != 0) {
        const int error = WSAGetLastError();
        if (error != WSA_IO_PENDING) {
            CallFailed(error);
            return CQorError(static_cast<LONG>(error));
        }
    }
    return CQorErrorOKClass();
}

void CSendRoomOperation::TransferNext(DWORD error, DWORD) { m_pSocket->OnQueueRoom(error); }

// ---------------------------------------------------------------------------
// CSockBase: the frame queue

void CSockBase::QueueFrame(boost::intrusive_ptr<CSmartBuffer> body, int done,
                           boost::intrusive_ptr<CSockWriteData> request)
{
    CSockQueuedFrame frame;
    frame.total = (body ? body->GetUsedSize() : 0) + 4;
    QorEncodeFramePrefix(static_cast<DWORD>(frame.total), m_bNetworkOrder, frame.prefix);
    frame.body = std::move(body);
    frame.done = std::clamp(done, 0, frame.total);
    frame.request = std::move(request);
    m_llQueuedBytes += frame.total - frame.done;
    m_aQueuedFrames.push_back(std::move(frame));
    WatchQueuedFrames();
}

int CSockBase::SendQueuedFrames()
{
    while (!m_aQueuedFrames.empty()) {
        // A connection on its way down sends nothing more; its loss or its
        // close deals with the frames.
        if (!IsConnected() || m_hSocket == INVALID_SOCKET)
            return 0;
        CSockQueuedFrame& frame = m_aQueuedFrames.front();
        WSABUF buffers[2];
        DWORD count = 0;
        if (frame.done < 4)
            buffers[count++] = {static_cast<ULONG>(4 - frame.done), reinterpret_cast<char*>(frame.prefix + frame.done)};
        const int from = std::max(frame.done - 4, 0);
        const int size = frame.total - 4;
        if (size > from)
            buffers[count++] = {static_cast<ULONG>(size - from), reinterpret_cast<char*>(frame.body->GetAt(from))};
        DWORD sent = 0;
        if (::WSASendNow(m_hSocket, buffers, count, &sent) != 0) {
            const int error = WSAGetLastError();
            return error == WSAEWOULDBLOCK ? 0 : error;
        }
        AddSockStatistics(static_cast<long>(sent));
        frame.done += static_cast<int>(sent);
        m_llQueuedBytes -= sent;
        if (frame.done < frame.total)
            return 0;
        CSockQueuedFrame out = std::move(frame);
        m_aQueuedFrames.pop_front();
        // Its memory serves the next message written.
        KeepSpareSendBuffer(std::move(out.body));
        if (out.request)
            out.request->Complete(1, nullptr, this);
    }
    return 0;
}

void CSockBase::WatchQueuedFrames()
{
    if (m_bQueueWatched || m_aQueuedFrames.empty())
        return;
    boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated();
    if (!manager)
        return;
    m_bQueueWatched = true;
    boost::intrusive_ptr<CSockBase> self(this);
    if (!ExecuteOnProcessor(manager.get(), [self] { self->WaitForQueueRoom(); }))
        m_bQueueWatched = false;
}

void CSockBase::WaitForQueueRoom()
{
    CQorError started;
    {
        std::lock_guard gate(m_pSendGate->m_lock);
        if (m_aQueuedFrames.empty() || !IsConnected() || m_hSocket == INVALID_SOCKET) {
            m_bQueueWatched = false;
            return;
        }
        boost::intrusive_ptr<CSendRoomOperation> wait(new (std::nothrow) CSendRoomOperation(this));
        started = wait ? wait->Activate() : CQorError(static_cast<LONG>(E_OUTOFMEMORY));
        if (started.IsSuccess())
            return;
        m_bQueueWatched = false;
    }
    // Frames nobody would finish: the connection ends.
    RequestDisconnect(FALSE, started.IsWin32() ? static_cast<int>(started.GetSCode()) : WSAENOBUFS);
}

void CSockBase::OnQueueRoom(DWORD error)
{
    int failure = static_cast<int>(error);
    {
        std::lock_guard gate(m_pSendGate->m_lock);
        m_bQueueWatched = false;
        if (m_hSocket == INVALID_SOCKET)
            return;
        if (failure == 0)
            failure = SendQueuedFrames();
        if (failure == 0) {
            // What the socket did not take waits for room again.
            WatchQueuedFrames();
            return;
        }
    }
    if (!IsConnected())
        return;
    CString message;
    message.Format(L"WSASend - sock %d, failed with error %s", SocketNumber(m_hSocket),
                   ErrorText(failure).GetString());
    Log(L"CSockBase::OnQueueRoom", kError, message);
    RequestDisconnect(FALSE, failure);
}

void CSockBase::DropQueuedFrames()
{
    std::deque<CSockQueuedFrame> frames;
    {
        std::lock_guard gate(m_pSendGate->m_lock);
        frames.swap(m_aQueuedFrames);
        m_llQueuedBytes = 0;
    }
    for (CSockQueuedFrame& frame : frames)
        if (frame.request)
            m_aRequestedWrites.Add(boost::intrusive_ptr<CSockRWData>(frame.request));
}

// ---------------------------------------------------------------------------
// CSockBase: the calls, the receive start and the send queue

void intrusive_ptr_add_ref(const CSendOperation* p) { intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p)); }

void intrusive_ptr_release(const CSendOperation* p) { intrusive_ptr_release(static_cast<const CReferenceCount*>(p)); }

int CSockBase::Recv(WSABUF* buffers, DWORD count, DWORD* received, DWORD* flags, Sock_OVERLAPPED* overlapped,
                    LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    return ::WSARecv(m_hSocket, buffers, count, received, flags, &overlapped->overlapped, routine);
}

int CSockBase::Send(WSABUF* buffers, DWORD count, DWORD* sent, DWORD flags, Sock_OVERLAPPED* overlapped,
                    LPWSAOVERLAPPED_COMPLETION_ROUTINE routine)
{
    return ::WSASend(m_hSocket, buffers, count, sent, flags, &overlapped->overlapped, routine);
}

CQorError CSockBase::ActivateNewRead(CSmartBuffer* header)
{
    boost::intrusive_ptr<CRecvOperation> operation(new (std::nothrow) CRecvOperation(this, header));
    if (!operation)
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    return operation->Activate();
}

CQorError CSockBase::InternalSend(CSmartBuffer* buffer)
{
    if (!buffer)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    if (m_nMaxDatagramSize > 0 && buffer->GetUsedSize() > m_nMaxDatagramSize)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    boost::intrusive_ptr<CSendOperation> operation(new (std::nothrow) CSendOperation(this));
    if (!operation)
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    operation->SetBody(buffer);
    operation->SetRequestCount(1);
    operation->SetTotal(buffer->GetUsedSize() + 4);
    {
        std::lock_guard gate(m_pSendGate->m_lock);
        operation->Count(m_pSendGate);
    }
    m_aSendOperations.Add(operation);
    m_dwPendingSendBytes += static_cast<DWORD>(buffer->GetUsedSize());
    return ActivateFirstSendOperation();
}

CQorError CSockBase::ActivateFirstSendOperation()
{
    if (m_aSendOperations.IsEmpty())
        return CQorErrorOKClass();
    boost::intrusive_ptr<CSendOperation> first = m_aSendOperations[0];
    if (first->IsActive())
        return CQorErrorOKClass();
    CQorError activated = first->Activate();
    if (activated.IsFailed()) {
        const DWORD size = first->GetBody() ? static_cast<DWORD>(first->GetBody()->GetUsedSize()) : 0;
        m_aSendOperations.RemoveAt(0);
        m_dwPendingSendBytes = m_dwPendingSendBytes > size ? m_dwPendingSendBytes - size : 0;
        RequestDisconnect(FALSE, first->GetLastError());
    }
    return activated;
}

void CSockBase::RemoveSendOperationTriggerNext(CSendOperation* operation)
{
    boost::intrusive_ptr<CSendOperation> hold(operation);
    INT_PTR n = std::max(operation->GetRequestCount(), 1);
    n = std::min(n, m_aRequestedWrites.GetCount());
    for (INT_PTR i = 0; i < n; ++i) {
        boost::intrusive_ptr<CSockRWData> request = m_aRequestedWrites[0];
        m_aRequestedWrites.RemoveAt(0);
        // The bytes are out: the request no longer needs them.
        if (auto* write = dynamic_cast<CSockWriteData*>(request.get()))
            write->m_pBytes.reset();
        request->Complete(1, nullptr, this);
    }
    if (m_aSendOperations.IsEmpty())
        return;
    boost::intrusive_ptr<CSendOperation> first = m_aSendOperations[0];
    m_aSendOperations.RemoveAt(0);
    const DWORD size = first->GetBody() ? static_cast<DWORD>(first->GetBody()->GetUsedSize()) : 0;
    if (first.get() == operation) {
        // Its memory serves the next message written.
        boost::intrusive_ptr<CSmartBuffer> sent = first->GetBody();
        first->SetBody(nullptr);
        KeepSpareSendBuffer(std::move(sent));
    }
    m_dwPendingSendBytes =
        m_aSendOperations.IsEmpty() ? 0 : (m_dwPendingSendBytes > size ? m_dwPendingSendBytes - size : 0);
    ActivateFirstSendOperation();
}

void CSockBase::IncrementDataSentDriver(DWORD bytes) { m_dwBytesInDriver += bytes; }

bool CSockBase::DecrementDataSentDriver(DWORD bytes)
{
    if (m_dwBytesInDriver < bytes) {
        CString message;
        message.Format(L"Sent %u bytes, but we internally know of only %u", bytes, m_dwBytesInDriver);
        Log(L"CSockBase::DecrementDataSentDriver", kError, message);
        RequestDisconnect(FALSE, WSAENOBUFS);
        return false;
    }
    m_dwBytesInDriver -= bytes;
    return true;
}

void CSockBase::ProcessMemoryIncrease(UINT maxOperations, UINT maxMegabytes)
{
    INT_PTR operations = m_aSendOperations.GetCount();
    DWORD pending = m_dwPendingSendBytes;
    {
        // Frames the writers left count as the queued sends do.
        std::lock_guard gate(m_pSendGate->m_lock);
        operations += static_cast<INT_PTR>(m_aQueuedFrames.size());
        pending += static_cast<DWORD>(std::min<long long>(m_llQueuedBytes, 0xFFFFFFFFLL - pending));
    }
    const DWORD driver = m_dwBytesInDriver;
    const bool over = static_cast<UINT>(operations) > maxOperations || (pending >> 20) + (driver >> 20) > maxMegabytes;
    if (over || operations || pending || driver) {
        CString message;
        message.Format(L"m_aSendOperations.GetCount()=%d, TotalSize = %uKB, BytesInDriver=%uKB",
                       static_cast<int>(operations), pending >> 10, driver >> 10);
        Log(L"CSockBase::ProcessMemoryIncrease", over ? kError : kDebug, message);
    }
    if (over)
        RequestDisconnect(FALSE, WSAENOBUFS);
}
