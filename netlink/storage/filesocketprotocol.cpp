#include "netlink/storage/filesocketprotocol.h"

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/qorfile.h"
#include "baselib/runtime/seexception.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/packetcacher.h"

namespace {

using P = CFileSocketProtocol;

// The order in which the ids are registered.
constexpr UINT kRegistered[] = {
    P::FILEMSG_OPEN,           P::FILEMSG_CLOSE,           P::FILEMSG_READ,
    P::FILEMSG_WRITE,          P::FILEMSG_OPEN_RES,        P::FILEMSG_CLOSE_RES,
    P::FILEMSG_READ_RES,       P::FILEMSG_WRITE_RES,       P::FILEMSG_REMOVE,
    P::FILEMSG_REMOVE_RES,     P::FILEMSG_DISK_FREE_SPACE, P::FILEMSG_DISK_FREE_SPACE_RES,
    P::FILEMSG_PATH_INFO,      P::FILEMSG_PATH_INFO_RES,   P::FILEMSG_READY,
    P::FILEMSG_SET_FILE_TIME,  P::FILEMSG_SET_FILE_TIME_RES, P::FILEMSG_GET_ATTRIBUTES,
    P::FILEMSG_GET_ATTRIBUTES_RES, P::FILEMSG_SET_ATTRIBUTES, P::FILEMSG_SET_ATTRIBUTES_RES,
    P::FILEMSG_IS_ACCESSIBLE,  P::FILEMSG_IS_ACCESSIBLE_RES,
};

bool IsReplyReadHere(int id)
{
    switch (static_cast<UINT>(id)) {
    case P::FILEMSG_OPEN_RES:
    case P::FILEMSG_CLOSE_RES:
    case P::FILEMSG_READ_RES:
    case P::FILEMSG_WRITE_RES:
    case P::FILEMSG_REMOVE_RES:
    case P::FILEMSG_DISK_FREE_SPACE_RES:
    case P::FILEMSG_SET_FILE_TIME_RES:
    case P::FILEMSG_GET_ATTRIBUTES_RES:
    case P::FILEMSG_SET_ATTRIBUTES_RES:
    case P::FILEMSG_IS_ACCESSIBLE_RES:
    case P::FILEMSG_PATH_INFO_RES: return true;
    default: return false;
    }
}

CSockDataProperty* ValueSlot(const CSockMessage* message, int valueId)
{
    if (message == nullptr)
        return nullptr;
    auto* slot = dynamic_cast<CSockDataProperty*>(message->FindProperty(valueId));
    if (slot == nullptr || slot->GetPropValue() == nullptr)
        return nullptr;
    return slot;
}

void AddString(CSockMessage* m) { m->AddStringW(1, 0); }
void AddDWORD(CSockMessage* m) { m->AddValue(static_cast<DWORD>(0)); }
void AddInt(CSockMessage* m) { m->AddValue(static_cast<int>(0)); }
void AddUInt64(CSockMessage* m) { m->AddValue(static_cast<std::uint64_t>(0)); }
void AddEmptyBuffer(CSockMessage* m) { filemsg::AddBuffer(m, nullptr); }

}  // namespace

// ------------------------------------------------------------ the protocol

CFileSocketProtocol::CFileSocketProtocol(CCommandTarget* target, UINT localVersion)
    : CSockProtocol(target), m_nLocalVersion(localVersion)
{
    for (UINT id : kRegistered)
        RegisterMessage(id);
}

CFileSocketProtocol::~CFileSocketProtocol() = default;

UINT CFileSocketProtocol::GetVersion() { return m_nLocalVersion; }

int CFileSocketProtocol::AcceptRemoteVersion(int remoteVersion)
{
    UINT remote = static_cast<UINT>(remoteVersion);
    if ((remote >> 16) == 1)
        remote = 1;
    if (remote < m_nLocalVersion)
        m_nLocalVersion = remote;
    return TRUE;
}

BOOL CFileSocketProtocol::IsSupported(msgIDs id, int version)
{
    if (version == 2)
        return static_cast<UINT>(id) < 119 ? TRUE : FALSE;
    if (version == 3)
        return static_cast<UINT>(id) < 124 ? TRUE : FALSE;
    return FALSE;
}

boost::intrusive_ptr<CSmartBuffer> CFileSocketProtocol::MakeVersionRecord()
{
    boost::intrusive_ptr<CSmartBuffer> record(new CSmartBuffer(4096));
    try {
        CArchiveBuff archive(record, CArchive::store);
        archive << static_cast<WORD>(1);
        archive.Close();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return {};
    }
    return record;
}

BOOL CFileSocketProtocol::ReadVersionRecord(CSmartBuffer* buffer)
{
    if (buffer == nullptr || buffer->GetUsedSize() < 2)
        return FALSE;
    try {
        buffer->SetReadPointer(0, SMART_BUFFER_BEGIN);
        CArchiveBuff archive(buffer, CArchive::load);
        WORD version = 0;
        archive >> version;
        return TRUE;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return FALSE;
    }
}

CSockMessage* CFileSocketProtocol::CreateProtocolMessage(UINT id)
{
    if (id < FILEMSG_OPEN || id == 119 || id > FILEMSG_PATH_INFO_RES)
        return nullptr;
    if (!IsSupported(static_cast<msgIDs>(id), static_cast<int>(m_nLocalVersion)))
        return nullptr;
    CSockMessage* m = filemsg::Make(id);
    switch (id) {
    case FILEMSG_OPEN: AddString(m); AddDWORD(m); break;
    case FILEMSG_OPEN_RES: AddEmptyBuffer(m); AddDWORD(m); AddString(m); break;
    case FILEMSG_CLOSE: break;
    case FILEMSG_CLOSE_RES: AddDWORD(m); AddString(m); break;
    case FILEMSG_READ: AddUInt64(m); AddDWORD(m); break;
    case FILEMSG_READ_RES: AddEmptyBuffer(m); AddDWORD(m); AddString(m); break;
    case FILEMSG_WRITE: AddUInt64(m); AddEmptyBuffer(m); break;
    case FILEMSG_WRITE_RES: AddDWORD(m); AddDWORD(m); AddString(m); break;
    case FILEMSG_REMOVE: AddString(m); break;
    case FILEMSG_REMOVE_RES: AddDWORD(m); AddString(m); break;
    case FILEMSG_DISK_FREE_SPACE: AddString(m); break;
    case FILEMSG_DISK_FREE_SPACE_RES:
        AddUInt64(m); AddUInt64(m); AddUInt64(m); AddDWORD(m); AddString(m);
        break;
    case FILEMSG_READY: AddInt(m); AddEmptyBuffer(m); break;
    case FILEMSG_SET_FILE_TIME: AddEmptyBuffer(m); break;
    case FILEMSG_SET_FILE_TIME_RES: AddEmptyBuffer(m); AddDWORD(m); AddString(m); break;
    case FILEMSG_GET_ATTRIBUTES: break;
    case FILEMSG_GET_ATTRIBUTES_RES:
    case FILEMSG_SET_ATTRIBUTES_RES:
    case FILEMSG_IS_ACCESSIBLE_RES: AddDWORD(m); AddDWORD(m); AddString(m); break;
    case FILEMSG_SET_ATTRIBUTES:
    case FILEMSG_IS_ACCESSIBLE: AddDWORD(m); break;
    case FILEMSG_PATH_INFO: AddString(m); break;
    case FILEMSG_PATH_INFO_RES: AddInt(m); AddInt(m); AddDWORD(m); AddString(m); break;
    default: break;
    }
    return m;
}

BOOL3 CFileSocketProtocol::CustomReadBag(CPacketCacher& cacher, CQorPropertyBag& bag, int messageId)
{
    if (!IsReplyReadHere(messageId))
        return BOOL3(bool3_undefined);
    const int count = bag.GetNrProperties();
    for (int i = 0; i < count; ++i) {
        CQorProperty* property = bag.GetPropertyByIdx(i);
        if (property == nullptr || property->GetPropClass() != QORPROPERTY_CLASS_PROPERTY ||
            property->GetPropType() != QOR_PROPERTY_TYPE_SOCK_DATA || property->GetPropValue() == nullptr)
            continue;
        auto* slot = dynamic_cast<CSockDataProperty*>(property);
        if (slot == nullptr || slot->IsFilled())
            continue;
        if (!cacher.ReadValue(property->GetPropValue())) {
            // A sender that ends its reply before the closing text is
            // accepted with an empty text.
            const bool last = i == count - 1;
            if (last && property->GetPropValue()->GetValueType() == static_cast<int>(QOR_TYPEID_SOCK_STRING))
                return BOOL3(bool3_true);
            return BOOL3(bool3_false);
        }
        slot->SetFilled(1);
    }
    return BOOL3(bool3_true);
}

// ---------------------------------------------------------------- builders

namespace filemsg {

CSockMessage* Make(UINT id) { return new CSockMessage(id); }

bool HasValue(const CSockMessage* message, int valueId)
{
    const CSockDataProperty* slot = ValueSlot(message, valueId);
    return slot != nullptr && slot->IsFilled();
}

DWORD GetDWORD(const CSockMessage* message, int valueId, DWORD def)
{
    const CSockDataProperty* slot = ValueSlot(message, valueId);
    return slot != nullptr && slot->IsFilled() ? slot->GetPropValue()->GetDWORDValue() : def;
}

int GetInt(const CSockMessage* message, int valueId, int def)
{
    const CSockDataProperty* slot = ValueSlot(message, valueId);
    return slot != nullptr && slot->IsFilled() ? slot->GetPropValue()->GetIntValue() : def;
}

std::uint64_t GetUInt64(const CSockMessage* message, int valueId, std::uint64_t def)
{
    const CSockDataProperty* slot = ValueSlot(message, valueId);
    return slot != nullptr && slot->IsFilled() ? slot->GetPropValue()->GetUInt64Value() : def;
}

CString GetString(const CSockMessage* message, int valueId)
{
    const CSockDataProperty* slot = ValueSlot(message, valueId);
    if (slot == nullptr || !slot->IsFilled())
        return CString();
    return slot->GetStringValueDef(CString());
}

boost::intrusive_ptr<CSmartBuffer> GetBuffer(const CSockMessage* message, int valueId)
{
    const CSockDataProperty* slot = ValueSlot(message, valueId);
    if (slot == nullptr || !slot->IsFilled())
        return {};
    auto* holder = dynamic_cast<CBufferValueBase*>(slot->GetPropValue());
    if (holder == nullptr || holder->GetBuffer() == nullptr)
        return {};
    return boost::intrusive_ptr<CSmartBuffer>(holder->GetBuffer());
}

void AddBuffer(CSockMessage* message, const boost::intrusive_ptr<CSmartBuffer>& buffer)
{
    message->AddValue(buffer ? new CSmartBufferValue(buffer) : new CSmartBufferValue());
}

}  // namespace filemsg
