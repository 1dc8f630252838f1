// The data path of CSockBase: Read and Write become requests that the
// socket's manager thread carries out; each written bag becomes the bytes of
// one send operation; received bytes are cached and turned into messages for
// the protocol or into the bags of waiting read requests.
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluesimple.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/sockframe.h"
#include "netlink/protocol/sockcacher.h"
#include "netlink/protocol/socksettings.h"
#include "netlink/protocol/sockhttphooks.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/socket/sockbase.h"
#include "platform/sync.h"
#include "platform/winerror.h"

namespace {

std::atomic<QorSockHttpReader> g_httpReader{nullptr};
std::atomic<QorSockHttpResponseValueFactory> g_httpResponseValue{nullptr};

// The largest datagram body that reliably arrives whole.
constexpr int kSafeDatagramBody = 1440;

// A read-out receive buffer up to this size is kept for the next message;
// a larger one goes back to the system. Sent messages' buffers are kept up
// to this size together, at most this many, and only from the smallest
// size on: below it memory comes cheaper than the keeping.
constexpr int kMaxSpareReceiveBuffer = 4 * 1048576;
constexpr std::size_t kMaxSpareSendBuffers = 8;
constexpr int kMinSpareSendBuffer = 65536;

// A buffer value of at least this size whose bytes are still coming is
// received straight into the buffer it will own.
constexpr int kMinInPlaceValue = 131072;

// Buffer values from this size on are handed to the socket from their own
// memory when it takes the whole frame at the call.
constexpr int kMinReferencedValue = 65536;

// The bytes of a bag as they go on the wire, in `into` when given; with
// `references`, the large buffer values' bytes are only noted there. Null
// when a value cannot be written: nothing of such a bag may go out.
boost::intrusive_ptr<CSmartBuffer> SerializeBag(CQorPropertyBag* bag,
                                                boost::intrusive_ptr<CSmartBuffer> into = nullptr,
                                                std::vector<CPacketReference>* references = nullptr)
{
    CPacketCacher writer(std::move(into));
    if (references != nullptr)
        writer.WriteByReference(kMinReferencedValue, references);
    if (!writer.WriteBag(bag))
        return nullptr;
    return writer.GetBuffer();
}

CString UnwritableBagText(CQorPropertyBag* bag)
{
    CString text;
    text.Format(L"MessageID %d has a value that cannot be written; nothing of it is sent",
                QorGetProtocolMessageID(bag, -1));
    return text;
}

}  // namespace

void QorSetSockHttpHandlers(QorSockHttpReader reader, QorSockHttpResponseValueFactory responseValue)
{
    g_httpReader.store(reader);
    g_httpResponseValue.store(responseValue);
}

QorSockHttpReader QorGetSockHttpReader()
{
    return g_httpReader.load();
}

QorSockHttpResponseValueFactory QorGetSockHttpResponseValueFactory()
{
    return g_httpResponseValue.load();
}

// ===================================================== caller's side

namespace {

// Waits for a synchronous request; TRUE when its event was signalled.
BOOL WaitForRequest(CSockRWData& request, DWORD timeout, const wchar_t* source,
                    const std::function<void(const wchar_t*, DWORD, const CString&)>& log)
{
    const DWORD result = ::WaitForSingleObject(request.GetEvent(), timeout);
    if (result == WAIT_OBJECT_0)
        return TRUE;
    CString text;
    if (result == WAIT_TIMEOUT) {
        text.Format(L"Wait Timeout: %d", static_cast<int>(timeout));
    } else if (result == WAIT_FAILED) {
        text.Format(L"Wait FAILED returned WAIT_FAILED. lastError: %s",
                    CUtils::GetOSErrorString(::GetLastError()).GetString());
    } else {
        text.Format(L"WaitToComplete returned %d. lastError: %s", static_cast<int>(result),
                    CUtils::GetOSErrorString(::GetLastError()).GetString());
    }
    log(source, LOG_LEVEL_ERROR, text);
    return FALSE;
}

}  // namespace

BOOL CSockBase::Read(CQorPropertyBag* bag, CSockAddr* from, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout)
{
    if (sync == SOCK_SYNC && IsManagerThread()) {
        Log(L"CSockBase::Read", LOG_LEVEL_ERROR, CString(L"Trying to read syncronous from WSAManager thread!"));
        return FALSE;
    }
    if (bag == nullptr || (sync == SOCK_ASYNC && target == nullptr))
        return FALSE;
    // The caller keeps its own reference while it waits, so the event stays
    // valid however soon the manager thread is done with the request.
    const boost::intrusive_ptr<CSockReadData> request(new CSockReadData(sync, from));
    request->m_pTarget = target;
    request->m_pBag = bag;
    if (!PostCommand(WM_SOCK_RECV, request.get()))
        return FALSE;
    if (sync == SOCK_ASYNC)
        return TRUE;
    if (!WaitForRequest(*request, timeout, L"CSockBase::Read",
                        [this](const wchar_t* source, DWORD level, const CString& text) { Log(source, level, text); }))
        return FALSE;
    return IsConnected();
}

BOOL CSockBase::Write(CQorPropertyBag* bag, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout)
{
    if (sync == SOCK_SYNC && IsManagerThread()) {
        Log(L"CSockBase::Write", LOG_LEVEL_ERROR, CString(L"Trying to write syncronous from WSAManager thread!"));
        return FALSE;
    }
    if (bag == nullptr)
        return FALSE;
    const boost::intrusive_ptr<CSockWriteData> request(new CSockWriteData(sync, nullptr));
    request->m_pTarget = target;
    request->m_pBag = bag;
    // Encoded here, while the bag is the caller's: what goes out is the bag
    // as it was at this call, and the socket's thread, which carries every
    // socket's traffic, does no encoding.
    std::vector<CPacketReference> references;
    boost::intrusive_ptr<CSmartBuffer> bytes = SerializeBag(bag, TakeSpareSendBuffer(), &references);
    if (!bytes) {
        Log(L"CSockBase::Write", LOG_LEVEL_ERROR, UnwritableBagText(bag));
        return FALSE;
    }
    {
        // While no write is on its way through the socket's thread, the
        // frame goes to the socket from here, behind the frames earlier
        // writers left, large values straight from their own memory: a
        // writer does its own copying into the socket, as with a blocking
        // send, and the socket's thread is free for the receiving. What the
        // socket does not take waits for the next writer, or for room.
        std::lock_guard gate(m_pSendGate->m_lock);
        if (m_pSendGate->m_nOutstanding.load(std::memory_order_acquire) == 0 && SendsAtTheCall()) {
            // A failing socket takes nothing: the frames wait, and the
            // socket's thread, waiting for room, meets the failure.
            SendQueuedFrames();
            int sent = 0;
            if (m_aQueuedFrames.empty()) {
                sent = SendFrameNow(*bytes, references);
                if (sent == FrameSize(*bytes, references)) {
                    KeepSpareSendBuffer(std::move(bytes));
                    request->Complete(1, nullptr, this);
                    return sync == SOCK_ASYNC ? TRUE : IsConnected();
                }
            }
            // What waits is a copy of the bag as it is now.
            if (!CPacketCacher::JoinReferences(*bytes, references)) {
                // A frame cut short must not be taken for the start of
                // another.
                if (sent > 0)
                    ::shutdown(m_hSocket, SD_BOTH);
                return FALSE;
            }
            QueueFrame(std::move(bytes), sent, request);
        } else {
            if (!CPacketCacher::JoinReferences(*bytes, references))
                return FALSE;
            request->m_pBytes = std::move(bytes);
            request->Count(m_pSendGate);
            // Posted under the gate: no writer hands bytes to the socket
            // before these.
            if (!PostCommand(WM_SOCK_SEND, request.get()))
                return FALSE;
        }
    }
    if (sync == SOCK_ASYNC)
        return TRUE;
    if (!WaitForRequest(*request, timeout, L"CSockBase::Write",
                        [this](const wchar_t* source, DWORD level, const CString& text) { Log(source, level, text); }))
        return FALSE;
    return IsConnected();
}

BOOL CSockBase::Write(CSockMessage* message, CCommandTarget* target, T_SOCKSYNC sync, DWORD timeout)
{
    // A message handed over with no reference taken is released on every
    // path.
    const boost::intrusive_ptr<CSockMessage> hold(message);
    if (!IsConnected()) {
        Log(L"CSockBase::Write", LOG_LEVEL_ERROR, CString(L"Is NOT connected"));
        return FALSE;
    }
    const boost::intrusive_ptr<CSockProtocol> protocol = GetProtocolPtr();
    if (!protocol || message == nullptr)
        return FALSE;
    const int id = QorGetProtocolMessageID(message, -1);
    if (!protocol->IsMessageRegistered(static_cast<UINT>(id))) {
        CString text;
        text.Format(L"Trying to send unregistered protocol message. id=%d", static_cast<int>(message->GetMsgID()));
        Log(L"CSockBase::Write", LOG_LEVEL_ERROR, text);
        return FALSE;
    }
    const boost::intrusive_ptr<CCommandTarget> protocolTarget = protocol->GetCommandTargetPtr();
    return Write(static_cast<CQorPropertyBag*>(message), target != nullptr ? target : protocolTarget.get(), sync,
                 timeout);
}

BOOL CSockBase::Write(std::shared_ptr<CQorHttpResponse> response, CCommandTarget* target, T_SOCKSYNC sync,
                      DWORD timeout)
{
    if (!IsConnected()) {
        Log(L"CSockBase::Write", LOG_LEVEL_ERROR, CString(L"Is NOT connected"));
        return FALSE;
    }
    if (!response)
        return FALSE;
    const QorSockHttpResponseValueFactory factory = QorGetSockHttpResponseValueFactory();
    CQorValue* value = factory != nullptr ? factory(response) : nullptr;
    if (value == nullptr)
        return FALSE;
    const boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    packet->AddValue(value);
    return Write(static_cast<CQorPropertyBag*>(packet.get()), target, sync, timeout);
}

// ======================================================= manager thread

BOOL CSockBase::AddNewRead(CSockReadData* request)
{
    if (request == nullptr)
        return FALSE;
    m_aRequestedReads.Add(boost::intrusive_ptr<CSockRWData>(request));
    TryToReadFromCache();
    return TRUE;
}

BOOL CSockBase::AddNewWrite(CSockWriteData* request)
{
    if (request == nullptr)
        return FALSE;
    const boost::intrusive_ptr<CSockRWData> hold(request);
    m_aRequestedWrites.Add(hold);
    int length = 0;
    CQorError error;
    if (request->m_pBytes) {
        length = request->m_pBytes->GetUsedSize();
        error = InternalSend(request->m_pBytes.get());
    } else {
        error = WriteBag(request->m_pBag.get(), length);
    }
    const int messageId = QorGetProtocolMessageID(request->m_pBag.get(), -1);
    if (m_nType == SOCK_TYPE_DATAGRAM && length > kSafeDatagramBody) {
        CString text;
        text.Format(L"MessageID %d has length %d, might not arrive!", messageId, length);
        Log(L"CSockBase::AddNewWrite", LOG_LEVEL_WARNING, text);
    }
    if (error.IsSuccess())
        return TRUE;

    CString text;
    text.Format(L"Failed to write bag MessageID %d", messageId);
    Log(L"CSockBase::AddNewWrite", LOG_LEVEL_ERROR, text);
    // When queuing the bytes already took the connection down, the loss has
    // been handled (this request failed with the others): it is not
    // reported a second time.
    const bool alreadyDown = !IsConnected();
    for (INT_PTR i = m_aRequestedWrites.GetSize() - 1; i >= 0; --i) {
        if (m_aRequestedWrites[i].get() == request) {
            m_aRequestedWrites.RemoveAt(i);
            break;
        }
    }
    if (alreadyDown)
        return FALSE;
    request->Complete(0, nullptr, this);
    RequestDisconnect(FALSE, error.IsWin32() ? static_cast<int>(error.GetSCode()) : WSAENETDOWN);
    return FALSE;
}

BOOL CSockBase::SendsAtTheCall() const
{
    return m_bPacketSize && (m_nType == SOCK_TYPE_STREAM_CLIENT || m_nType == SOCK_TYPE_STREAM_SERVER_CLIENT) &&
           m_nMaxDatagramSize <= 0 && m_nHttpState == SOCK_HTTP_NO && IsConnected() && m_hSocket != INVALID_SOCKET;
}

long long CSockBase::FrameSize(const CSmartBuffer& bytes, const std::vector<CPacketReference>& references)
{
    long long size = 4 + static_cast<long long>(bytes.GetUsedSize());
    for (const CPacketReference& reference : references)
        size += reference.length;
    return size;
}

int CSockBase::SendFrameNow(const CSmartBuffer& bytes, const std::vector<CPacketReference>& references)
{
    const long long body = FrameSize(bytes, references) - 4;
    if (body > INT_MAX - 4)
        return 0;
    BYTE prefix[4];
    QorEncodeFramePrefix(static_cast<DWORD>(body) + 4, m_bNetworkOrder, prefix);
    // The prefix, then the written bytes with the noted values' bytes at
    // their places.
    std::vector<WSABUF> buffers;
    buffers.reserve(2 + 2 * references.size());
    buffers.push_back({4, reinterpret_cast<char*>(prefix)});
    int from = 0;
    auto addWritten = [&](int to) {
        if (to > from)
            buffers.push_back({static_cast<ULONG>(to - from), reinterpret_cast<char*>(bytes.GetAt(from))});
        from = to;
    };
    for (const CPacketReference& reference : references) {
        addWritten(reference.offset);
        buffers.push_back({static_cast<ULONG>(reference.length),
                           reinterpret_cast<char*>(const_cast<unsigned char*>(reference.bytes))});
    }
    addWritten(bytes.GetUsedSize());
    DWORD sent = 0;
    // A failed socket takes nothing: the socket's thread meets the failure
    // with the queued frame and ends the connection as always.
    if (::WSASendNow(m_hSocket, buffers.data(), static_cast<DWORD>(buffers.size()), &sent) != 0)
        return 0;
    AddSockStatistics(static_cast<long>(sent));
    return static_cast<int>(sent);
}

CQorError CSockBase::WriteBag(CQorPropertyBag* bag, int& length)
{
    length = 0;
    if (bag == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    const boost::intrusive_ptr<CSmartBuffer> bytes = SerializeBag(bag);
    if (!bytes) {
        Log(L"CSockBase::WriteBag", LOG_LEVEL_ERROR, UnwritableBagText(bag));
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    }
    length = bytes->GetUsedSize();
    return InternalSend(bytes.get());
}

void CSockBase::AccountReceiveMemory()
{
    CPacketData* data = m_pCacher && m_nType != SOCK_TYPE_DATAGRAM ? m_pCacher->GetPacketData() : nullptr;
    const long long held = data != nullptr && data->m_pCacher ? data->m_pCacher->GetHeldBytes() : 0;
    const long long delta = held - m_llReceiveHeld;
    if (delta == 0)
        return;
    if (QorAdjustSockReceiveMemory(delta, held > SOCK_LARGE_RECEIVE)) {
        m_llReceiveHeld = held;
        return;
    }
    m_pCacher->SetBroken();
    CString text;
    text.Format(L"socket %d holds %lld bytes of a frame beyond the receive budget, closing", SocketNumber(m_hSocket),
                held);
    Log(L"CSockBase::AccountReceiveMemory", LOG_LEVEL_ERROR, text);
    RequestDisconnect(FALSE, WSAENOBUFS);
}

void CSockBase::ReleaseReceiveMemory()
{
    QorAdjustSockReceiveMemory(-m_llReceiveHeld, false);
    m_llReceiveHeld = 0;
}

void CSockBase::CacheReceived(CSmartBuffer* buffer, sockaddr* from)
{
    if (buffer == nullptr)
        return;
    struct Accounted {
        CSockBase& socket;
        ~Accounted() { socket.AccountReceiveMemory(); }
    } accounted{*this};
    if (!m_pCacher)
        m_pCacher = new CSockCacher();
    if (m_pCacher->IsBroken())
        return;
    // Only a datagram names its sender; a stream's bytes come from its peer.
    CPacketData& data = m_pCacher->EnsurePacketData(m_nType == SOCK_TYPE_DATAGRAM ? from : nullptr);
    // The receive is done with its buffer: the cacher reads it in place when
    // it holds nothing unread, and its old buffer, when read out and not
    // too large, becomes the next message's body.
    boost::intrusive_ptr<CSmartBuffer> previous;
    data.m_pCacher->TakeNewPacket(buffer, previous);
    if (previous && m_bPacketSize && m_nMaxDatagramSize <= 0 && previous->GetRefCount() == 1 &&
        previous->GetTotalAllocatedSize() <= kMaxSpareReceiveBuffer)
        m_pSpareReceiveBuffer = std::move(previous);
    TryToReadFromCache();
}

BOOL CSockBase::CachesBodiesAsTheyCome() const
{
    return m_bPacketSize && m_nType != SOCK_TYPE_DATAGRAM && m_nMaxDatagramSize <= 0 &&
           m_nHttpState == SOCK_HTTP_NO;
}

unsigned char* CSockBase::GetCacheReceiveTarget(int want, int allowance, int& granted)
{
    granted = 0;
    if (!m_pCacher || m_pCacher->IsBroken())
        return nullptr;
    CPacketData& data = m_pCacher->EnsurePacketData(nullptr);
    return data.m_pCacher->GetReceiveTarget(want, allowance, kMinInPlaceValue, granted, &m_aLentValueBuffers);
}

void CSockBase::CacheReceivedInPlace(int count, BOOL frameEnd)
{
    CPacketData* data = m_pCacher ? m_pCacher->GetPacketData() : nullptr;
    if (data == nullptr)
        return;
    struct Accounted {
        CSockBase& socket;
        ~Accounted() { socket.AccountReceiveMemory(); }
    } accounted{*this};
    const boost::intrusive_ptr<CPacketCacher> cacher = data->m_pCacher;
    cacher->ReceivedInPlace(count);
    if (count <= 0 || (!frameEnd && !cacher->IsDirectComplete()))
        return;
    TryToReadFromCache();
    // A value's buffer that no reader took (no read request waiting, or a
    // reader that reads those bytes otherwise): its bytes join the cached
    // ones, where every reader finds them.
    if (cacher->IsDirectComplete() && m_pCacher && m_pCacher->GetPacketData() == data && !m_pCacher->IsBroken()) {
        cacher->FoldDirect();
        TryToReadFromCache();
    }
}

void CSockBase::KeepSpareSendBuffer(boost::intrusive_ptr<CSmartBuffer> buffer)
{
    if (!buffer || buffer->GetRefCount() != 1 || buffer->IsExternal() ||
        buffer->GetTotalAllocatedSize() < kMinSpareSendBuffer)
        return;
    const int size = buffer->GetTotalAllocatedSize();
    CSingleLock lock(&m_csShared, TRUE);
    // A closed socket holds no memory for messages it will not send.
    if (m_hSocket == INVALID_SOCKET || m_aSpareSendBuffers.size() >= kMaxSpareSendBuffers ||
        m_llSpareSendBytes + size > kMaxSpareReceiveBuffer)
        return;
    m_llSpareSendBytes += size;
    m_aSpareSendBuffers.push_back(std::move(buffer));
    m_nSpareSendBuffers.store(static_cast<int>(m_aSpareSendBuffers.size()), std::memory_order_relaxed);
}

boost::intrusive_ptr<CSmartBuffer> CSockBase::TakeSpareSendBuffer()
{
    // Small messages never leave any: no lock for them.
    if (m_nSpareSendBuffers.load(std::memory_order_relaxed) == 0)
        return {};
    CSingleLock lock(&m_csShared, TRUE);
    if (m_aSpareSendBuffers.empty())
        return {};
    boost::intrusive_ptr<CSmartBuffer> spare = std::move(m_aSpareSendBuffers.back());
    m_aSpareSendBuffers.pop_back();
    m_llSpareSendBytes -= spare->GetTotalAllocatedSize();
    m_nSpareSendBuffers.store(static_cast<int>(m_aSpareSendBuffers.size()), std::memory_order_relaxed);
    return spare;
}

void CSockBase::DropSpareSendBuffers()
{
    std::vector<boost::intrusive_ptr<CSmartBuffer>> gone;
    CSingleLock lock(&m_csShared, TRUE);
    gone.swap(m_aSpareSendBuffers);
    m_llSpareSendBytes = 0;
    m_nSpareSendBuffers.store(0, std::memory_order_relaxed);
}

boost::intrusive_ptr<CSmartBuffer> CSockBase::TakeSpareReceiveBuffer()
{
    boost::intrusive_ptr<CSmartBuffer> spare = std::move(m_pSpareReceiveBuffer);
    if (spare)
        spare->Clear();
    return spare;
}

void CSockBase::TryToReadFromCache()
{
    if (!m_pCacher || m_pCacher->IsBroken())
        return;
    CPacketData* data = m_pCacher->GetPacketData();

    if (IsHttpRequest()) {
        if (data == nullptr)
            return;
        const QorSockHttpReader reader = QorGetSockHttpReader();
        // The request under way is handed on once it is whole.
        const std::shared_ptr<CQorHttpRequest> before = data->m_pHttpRequest;
        if (reader == nullptr || !reader(*this, *data)) {
            m_pCacher->SetBroken();
            RequestDisconnect(FALSE, WSAENETDOWN);
            return;
        }
        if (!data->m_pHttpRequest || (before && data->m_pHttpRequest != before))
            NoteMessageProgress();
        return;
    }

    const boost::intrusive_ptr<CSockProtocol> protocol = GetProtocolPtr();
    if (protocol) {
        if (data == nullptr)
            return;
        bool protocolError = false;
        for (;;) {
            boost::intrusive_ptr<CSockMessage> message;
            if (!data->ReadData(protocol.get(), message)) {
                protocolError = true;
                break;
            }
            if (!message)
                break;
            NoteMessageProgress();
            protocol->SetMessageComplete(message.get());
            // Every ping gets its pong and every pong restarts the keep-alive
            // (a peer's ping is never left unanswered, however many arrive in
            // one receive).
            if (CSockProtocol::IsInternalMessage(static_cast<UINT>(QorGetProtocolMessageID(message.get(), -1))))
                HandleInternalMsg(message.get());
            // The protocol may have been taken away meanwhile (ShutDown).
            if (!m_pCacher || m_pCacher->GetPacketData() != data)
                return;
        }
        if (protocolError) {
            // The bytes after an id that cannot be read have no framing any
            // more: nothing further is read from this connection.
            m_pCacher->SetBroken();
            CString text;
            text.Format(L"Protocol ERROR socket:%d", SocketNumber(m_hSocket));
            Log(L"CSockBase::TryToReadFromCache", LOG_LEVEL_ERROR, text);
            if (!protocol->NotifyProtocolVersionCheck(FALSE, protocol->GetVersion(), PROTOCOL_REMOTE_VERSION_UNKNOWN))
                RequestDisconnect(FALSE, WSAVERNOTSUPPORTED);
        }
        return;
    }

    // Without a protocol the cached bytes fill the bags of the read requests
    // in turn.
    const INT_PTR pending = m_aRequestedReads.GetSize();
    for (INT_PTR i = 0; i < pending && m_aRequestedReads.GetSize() > 0; ++i) {
        const boost::intrusive_ptr<CSockRWData> request = m_aRequestedReads[0];
        data = m_pCacher->GetPacketData();
        if (!request->m_pBag || data == nullptr || data->m_pCacher->GetUnreadSize() == 0)
            break;
        if (!data->m_pCacher->ReadBag(request->m_pBag.get(), nullptr, -1))
            break;
        sockaddr sender{};
        if (data->GetSender() != nullptr)
            sender = *data->GetSender();
        m_aRequestedReads.RemoveAt(0);
        request->Complete(1, &sender, this);
    }
}

BOOL CSockBase::HandleInternalMsg(CSockMessage* message)
{
    const boost::intrusive_ptr<CSockProtocol> protocol = GetProtocolPtr();
    if (!protocol || message == nullptr)
        return FALSE;
    const UINT id = static_cast<UINT>(QorGetProtocolMessageID(message, -1));
    if (id == PROTOCOL_MSG_PING) {
        DWORD counter = 0;
        if (const CQorValue* value = message->GetPropertyValue(PROTOCOL_PING_VALUE_ID))
            counter = value->GetDWORDValue();
        CSockMessage* pong = protocol->CreatePongMessage(counter);
        if (pong == nullptr)
            return FALSE;
        return Write(pong, nullptr, SOCK_ASYNC, INFINITE);
    }
    if (id == PROTOCOL_MSG_PONG) {
        StopKeepAliveTimeout();
        StartKeepAliveTimer();
        return TRUE;
    }
    return TRUE;
}
