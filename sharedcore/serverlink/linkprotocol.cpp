#include "sharedcore/serverlink/linkprotocol.h"

#include <cstring>
#include <cwchar>

#include "baselib/buffers/encryptedbuffer.h"
#include "baselib/buffers/packshim.h"
#include "baselib/buffers/smartbuffer.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/socksettings.h"
#include "platform/textconv.h"
#include "sharedcore/serverlink/netmessages.h"

namespace {

boost::intrusive_ptr<CSmartBuffer> BufferOf(const unsigned char* bytes, int length)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer());
    if (length > 0 && !buffer->Write(bytes, length))
        return {};
    return buffer;
}

// Payloads from this size on are sent compressed when that makes them
// smaller; the short messages of the log-on and of most traffic stay as they
// are, so compressing never costs them time.
constexpr int kCompressFrom = 4096;

CSockMessagePtr MakeLinkMessage(int id, int flags, boost::intrusive_ptr<CSmartBuffer> payload)
{
    if (!payload)
        return {};
    if (payload->GetUsedSize() >= kCompressFrom) {
        boost::intrusive_ptr<CSmartBuffer> packed = CompressSmartBuffer(*payload);
        if (packed && packed->GetUsedSize() < payload->GetUsedSize()) {
            payload = std::move(packed);
            flags |= LINK_FLAG_COMPRESSED;
        }
    }
    CSockMessagePtr message(new CSockMessage(static_cast<UINT>(id)));
    message->AddValue(flags);
    message->AddValue(new CSmartBufferValue(payload));
    return message;
}

// The payload buffer of a link message (an empty one for an empty payload,
// which arrives as a value without a buffer), or null when the message does
// not have the link's shape.
const CSmartBuffer* PayloadOf(CSockMessage* message, int& flags)
{
    static const CSmartBuffer empty;
    if (message == nullptr)
        return nullptr;
    CQorValue* first = message->GetPropertyValue(1);
    CQorValue* second = message->GetPropertyValue(2);
    if (first == nullptr || second == nullptr || second->GetValueType() != static_cast<int>(QOR_TYPEID_SMART_BUFFER))
        return nullptr;
    auto* buffer = dynamic_cast<CBufferValueBase*>(second);
    if (buffer == nullptr)
        return nullptr;
    flags = first->GetIntValue();
    return buffer->GetBuffer() != nullptr ? buffer->GetBuffer() : &empty;
}

}  // namespace

CSockMessagePtr QorMakeLinkTextMessage(int id, const CString& text, bool encrypt)
{
    if (encrypt)
        return MakeLinkMessage(id, LINK_FLAG_ENCRYPTED,
                               CreateEncryptedBufferFromString(KEY_SOCK_ENCRYPT, CStringW(text), CP_UTF8));
    const std::string utf16 = platform::WideToUtf16LE(std::wstring_view(text.GetString(), text.GetLength()));
    return MakeLinkMessage(id, 0,
                           BufferOf(reinterpret_cast<const unsigned char*>(utf16.data()), static_cast<int>(utf16.size())));
}

CSockMessagePtr QorMakeLinkBinaryMessage(int id, const unsigned char* bytes, int length)
{
    if (length < 0 || (length > 0 && bytes == nullptr))
        return {};
    return MakeLinkMessage(id, LINK_FLAG_BINARY, BufferOf(bytes, length));
}

std::vector<unsigned char> QorSockMessageBody(CQorPropertyBag* bag)
{
    CPacketCacher writer;
    if (bag == nullptr || !writer.WriteBag(bag))
        return {};
    const CSmartBuffer& buffer = *writer.GetBuffer();
    return std::vector<unsigned char>(buffer.GetReadBuffer(0), buffer.GetReadBuffer(0) + buffer.GetUsedSize());
}

CSockMessagePtr QorMakeRelayMessage(CSockMessage* broadcast)
{
    if (broadcast == nullptr)
        return {};
    std::vector<unsigned char> body = QorSockMessageBody(broadcast);
    if (body.empty())
        return {};
    std::vector<unsigned char> payload(4);
    const std::uint32_t id = broadcast->GetMsgID();
    for (int i = 0; i < 4; ++i)
        payload[static_cast<size_t>(i)] = static_cast<unsigned char>(id >> (8 * i));
    payload.insert(payload.end(), body.begin(), body.end());
    return QorMakeLinkBinaryMessage(NETMSG_FROM_BROADCAST_BINARY, payload.data(), static_cast<int>(payload.size()));
}

CQorError QorReadLinkMessage(CSockMessage* message, CServerLinkPayload& out)
{
    out = CServerLinkPayload();
    int flags = 0;
    const CSmartBuffer* payload = PayloadOf(message, flags);
    if (payload == nullptr)
        return CQorError(L"link message without its flags and payload");
    out.id = static_cast<int>(message->GetMsgID());
    out.flags = flags;
    if ((flags & ~LINK_FLAGS_KNOWN) != 0)
        return CQorError(L"link message with unknown flag bits");
    if ((flags & LINK_FLAG_BINARY) && (flags & LINK_FLAG_ENCRYPTED))
        return CQorError(L"encrypted binary link message");
    if (payload->GetUsedSize() > LINK_MAX_PAYLOAD)
        return CQorError(L"link payload too large");

    boost::intrusive_ptr<CSmartBuffer> unpacked;
    const unsigned char* bytes = payload->GetReadBuffer(0);
    int length = payload->GetUsedSize();
    if (flags & LINK_FLAG_COMPRESSED) {
        unpacked = DecompressSmartBuffer(*payload);
        if (!unpacked || unpacked->GetUsedSize() > LINK_MAX_PAYLOAD)
            return CQorError(L"compressed link payload does not unpack");
        bytes = unpacked->GetReadBuffer(0);
        length = unpacked->GetUsedSize();
    }
    if (flags & LINK_FLAG_BINARY) {
        out.bytes.assign(bytes, bytes + length);
        return CQorErrorOKClass();
    }
    if (flags & LINK_FLAG_ENCRYPTED) {
        if (length % 8 != 0)
            return CQorError(L"encrypted link payload is not whole blocks");
        out.text = CString(CreateStringFromEncryptedBuffer(KEY_SOCK_ENCRYPT, bytes, length, CP_UTF8));
        return CQorErrorOKClass();
    }
    if (length % 2 != 0)
        return CQorError(L"UTF-16 link payload of odd length");
    const std::wstring text = platform::Utf16LEToWide(bytes, static_cast<size_t>(length));
    out.text = CString(text.c_str(), static_cast<int>(text.size()));
    return CQorErrorOKClass();
}

// ------------------------------------------------------------ protocols

CServerLinkProtocol::CServerLinkProtocol(CCommandTarget* target) : CSockProtocol(target)
{
    int count = 0;
    const int* numbers = QorGetLinkMessageNumbers(count);
    for (int i = 0; i < count; ++i)
        RegisterMessage(static_cast<UINT>(numbers[i]));
}

CSockMessage* CServerLinkProtocol::CreateProtocolMessage(UINT id)
{
    if (!QorIsLinkMessage(static_cast<int>(id)))
        return CreateBaseProtocolMessage(static_cast<int>(id));
    auto* message = new CSockMessage(id);
    message->AddInt(0);
    message->AddValue(new CSmartBufferValue());
    return message;
}

CBroadcastProtocol::CBroadcastProtocol(CCommandTarget* target) : CSockProtocol(target)
{
    int count = 0;
    const QorBroadcastInfo* rows = QorGetBroadcasts(count);
    for (int i = 0; i < count; ++i)
        RegisterMessage(static_cast<UINT>(rows[i].id));
}

CSockMessage* CBroadcastProtocol::CreateBroadcastMessage(UINT id)
{
    const QorBroadcastInfo* row = QorFindBroadcast(static_cast<int>(id));
    if (row == nullptr)
        return nullptr;
    auto* message = new CSockMessage(id);
    for (const char* p = row->shape; *p; ++p) {
        switch (*p) {
        case 'i': message->AddInt(0); break;
        case 'I': message->AddInt(1); break;
        case 'T': message->AddTime(0); break;
        case 'B': message->AddValue(new CSmartBufferValue()); break;
        case 'A': message->AddStringA(1, 0); break;
        case 'W': message->AddStringW(1, 0); break;
        case 'S': message->AddStringW(1, 1); break;
        case 'E':
            if (row->encrypted)
                message->AddValue(new CSmartBufferValue());
            else
                message->AddStringA(1, 0);
            break;
        default: break;
        }
    }
    return message;
}

CSockMessage* CBroadcastProtocol::CreateProtocolMessage(UINT id)
{
    if (CSockMessage* message = CreateBroadcastMessage(id))
        return message;
    return CreateBaseProtocolMessage(static_cast<int>(id));
}

CSockMessagePtr CBroadcastProtocol::ReadBroadcastBody(const unsigned char* bytes, int length)
{
    if (bytes == nullptr || length < 4)
        return {};
    const UINT id = static_cast<UINT>(bytes[0]) | static_cast<UINT>(bytes[1]) << 8 | static_cast<UINT>(bytes[2]) << 16 |
                    static_cast<UINT>(bytes[3]) << 24;
    CSockMessagePtr message(CreateBroadcastMessage(id));
    if (!message)
        return {};
    // The id is read already.
    if (auto* slot = dynamic_cast<CSockDataProperty*>(message->FindProperty(PROTOCOL_MESSAGE_ID)))
        slot->SetFilled(1);
    CPacketCacher reader;
    if (!reader.AddNewPacket(bytes + 4, length - 4))
        return {};
    if (!reader.ReadBag(message.get(), nullptr, static_cast<int>(id)) || reader.GetUnreadSize() != 0)
        return {};
    return message;
}

CString QorMaskLinkBodyForLog(int id, const CString& body)
{
    if (id == NETMSG_DBCONNSTR)
        return CString(L"<database settings hidden>");
    CString text = body;
    if (id == NETMSG_SUPER_LOGIN_ACK) {
        // Field 11 (counted from 0) holds the REST credential.
        int start = 0;
        for (int field = 0; field < 11 && start >= 0; ++field) {
            start = text.Find(L'|', start);
            if (start >= 0)
                ++start;
        }
        if (start >= 0) {
            int end = text.Find(L'|', start);
            if (end < 0)
                end = text.GetLength();
            text = text.Left(start) + L"***" + text.Mid(end);
        }
    }
    for (const wchar_t* key : {L"PWD=", L"PASSWORD="}) {
        CString upper = text;
        upper.MakeUpper();
        int at = upper.Find(key);
        while (at >= 0) {
            const int valueStart = at + static_cast<int>(wcslen(key));
            int end = text.Find(L';', valueStart);
            if (end < 0)
                end = text.GetLength();
            text = text.Left(valueStart) + L"***" + text.Mid(end);
            upper = text;
            upper.MakeUpper();
            at = upper.Find(key, valueStart + 3);
        }
    }
    return text;
}
