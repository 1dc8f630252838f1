#include "netlink/protocol/sockmessage.h"

#include <cstring>
#include <new>

#include "baselib/buffers/encryptedbuffer.h"
#include "baselib/security/qorcipher.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/socksettings.h"
#include "netlink/socket/sockaddr.h"
#include "platform/textconv.h"

// ============================================================ packet

CSocketPacket::CSocketPacket() : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_SECTION, -1, nullptr) {}

CSocketPacket::~CSocketPacket() = default;

boost::intrusive_ptr<CQorProperty> CSocketPacket::CloneProperty(CQorPropertyBag* /*parent*/) const
{
    return {};
}

int CSocketPacket::GetNextValueID() const
{
    return GetNrProperties() + 1;
}

int CSocketPacket::AppendValue(CQorValue* value)
{
    // The property holds the value from here on, also when the bag refuses
    // the property.
    boost::intrusive_ptr<CQorProperty> property(new CSockDataProperty(GetNextValueID(), value, nullptr, nullptr));
    AddProperty(property.get(), 0x7FFFFFFF);
    return 1;
}

int CSocketPacket::AddValue(int value)
{
    return AppendValue(new CQorValueSimple(value));
}

int CSocketPacket::AddValue(WORD value)
{
    return AppendValue(new CQorValueSimple(static_cast<unsigned short>(value)));
}

int CSocketPacket::AddValue(std::int64_t value)
{
    return AppendValue(new CQorValueSimple(value));
}

int CSocketPacket::AddValue(std::uint64_t value)
{
    return AppendValue(new CQorValueSimple(value));
}

int CSocketPacket::AddValue(double value)
{
    return AppendValue(new CQorValueSimple(value, 0));
}

int CSocketPacket::AddValue(float value)
{
    return AppendValue(new CQorValueSimple(static_cast<double>(value), 0));
}

int CSocketPacket::AddValue(const CQorTime& value)
{
    return AppendValue(new CQorValueSimple(value));
}

int CSocketPacket::AddValue(DWORD value)
{
    return AppendValue(new CQorValueSimple(static_cast<unsigned int>(value)));
}

int CSocketPacket::AddValue(const wchar_t* text, int sized)
{
    return AppendValue(new CDataSockValue(text, sized));
}

int CSocketPacket::AddValue(const CString& text, int sized)
{
    return AppendValue(new CDataSockValue(text, sized));
}

int CSocketPacket::AddValue(const char* text, int sized)
{
    return AppendValue(new CDataSockValue(text, sized));
}

int CSocketPacket::AddValue(const CStringA& text, int sized)
{
    return AppendValue(new CDataSockValue(text, sized));
}

int CSocketPacket::AddValue(const CSockStringWArray& items, int sized)
{
    return AppendValue(new CDataSockValue(items, sized));
}

int CSocketPacket::AddValue(const CSockStringAArray& items, int sized)
{
    return AppendValue(new CDataSockValue(items, sized));
}

int CSocketPacket::AddValue(const CArray<int>& items)
{
    auto* array = new CQorValueIntArray();
    array->Copy(items);
    return AppendValue(array);
}

int CSocketPacket::AddValue(CQorValue* value)
{
    if (value == nullptr)
        return 0;
    return AppendValue(value);
}

void CSocketPacket::AddBool(int isArray)
{
    if (isArray)
        AppendValue(new CQorValueBoolArray());
    else
        AppendValue(new CQorValueSimple(false));
}

void CSocketPacket::AddInt(int isArray)
{
    if (isArray)
        AppendValue(new CQorValueIntArray());
    else
        AppendValue(new CQorValueSimple(0));
}

void CSocketPacket::AddDouble(int isArray)
{
    if (isArray)
        AppendValue(new CQorValueDoubleArray());
    else
        AppendValue(new CQorValueSimple(0.0, 0));
}

void CSocketPacket::AddTime(int isArray)
{
    if (isArray)
        AppendValue(new CQorValueTimeArray());
    else
        AppendValue(new CQorValueSimple(CQorTime(0)));
}

void CSocketPacket::AddStringW(int sized, int isArray)
{
    QORVALUE_SOCK_TYPE kind = sized ? SOCKVAL_STRINGW : SOCKVAL_STRINGW_ZT;
    if (isArray)
        kind = sized ? SOCKVAL_STRINGW_ARRAY : SOCKVAL_STRINGW_ZT_ARRAY;
    AppendValue(new CDataSockValue(kind));
}

void CSocketPacket::AddStringA(int sized, int isArray)
{
    QORVALUE_SOCK_TYPE kind = sized ? SOCKVAL_STRINGA : SOCKVAL_STRINGA_ZT;
    if (isArray)
        kind = sized ? SOCKVAL_STRINGA_ARRAY : SOCKVAL_STRINGA_ZT_ARRAY;
    AppendValue(new CDataSockValue(kind));
}

int CSocketPacket::AddEncryptedString(const CString& text, int encrypt, LONG* wireSize)
{
    if (encrypt) {
        boost::intrusive_ptr<CSmartBuffer> cipher = CreateEncryptedBufferFromString(KEY_SOCK_ENCRYPT, text, CP_UTF8);
        if (wireSize != nullptr && cipher)
            *wireSize = cipher->GetUsedSize() + 4;
        return AddValue(new CSmartBufferValue(cipher));
    }
    const CStringA utf8 = CUtils::StringtoUTF8(text);
    if (wireSize != nullptr)
        *wireSize = utf8.GetLength() + 4;
    return AddValue(utf8, 1);
}

CString CSocketPacket::GetEncryptedString(int id) const
{
    CQorValue* value = GetPropertyValue(id);
    if (value == nullptr)
        return CString();
    if (value->GetValueType() == static_cast<int>(QOR_TYPEID_SMART_BUFFER)) {
        auto* buffer = dynamic_cast<CBufferValueBase*>(value);
        const CSmartBuffer* bytes = buffer != nullptr ? buffer->GetBuffer() : nullptr;
        if (bytes == nullptr)
            return CString();
        return CreateStringFromEncryptedBuffer(KEY_SOCK_ENCRYPT, bytes->GetReadBuffer(0), bytes->GetUsedSize(),
                                               CP_UTF8);
    }
    return CUtils::StringfromUTF8(value->GetStringValueA());
}

int CSocketPacket::GetStringArrayValue(int id, CStringArray& out) const
{
    const CQorProperty* property = FindProperty(id);
    if (property == nullptr || property->GetPropType() != QOR_PROPERTY_TYPE_SOCK_DATA)
        return 0;
    const CQorValue* value = property->GetPropValue();
    if (value == nullptr || value->GetValueType() != static_cast<int>(QOR_TYPEID_SOCK_STRING))
        return 0;
    const auto* strings = dynamic_cast<const CDataSockValue*>(value);
    if (strings == nullptr || !strings->IsArrayKind())
        return 0;
    return strings->GetValue(out);
}

// ============================================================ message

CSockMessage::CSockMessage(UINT id) : m_version(0)
{
    boost::intrusive_ptr<CQorProperty> idProperty(
        new CSockDataProperty(PROTOCOL_MESSAGE_ID, new CQorValueSimple(static_cast<int>(id)), nullptr, nullptr));
    AddProperty(idProperty.get(), 0x7FFFFFFF);
}

CSockMessage::~CSockMessage() = default;

int CSockMessage::GetNextValueID() const
{
    // The id property already counts, so the first value again gets 1.
    return GetNrProperties();
}

UINT CSockMessage::GetMsgID() const
{
    const CQorProperty* property = FindProperty(PROTOCOL_MESSAGE_ID);
    if (property == nullptr || property->GetPropValue() == nullptr)
        return 0xFFFFFFFFu;
    return static_cast<UINT>(property->GetPropValue()->GetIntValue());
}

void CSockMessage::Clear()
{
    boost::intrusive_ptr<CQorProperty> idProperty(FindProperty(PROTOCOL_MESSAGE_ID));
    CQorPropertyBag::Clear();
    if (idProperty)
        AddProperty(idProperty.get(), 0x7FFFFFFF);
}

CStringA CSockMessage::ComputeVersion(CQorPropertyBag* bag)
{
    CStringA text;
    if (bag == nullptr)
        return text;
    for (int i = 0; i < bag->GetNrProperties(); ++i) {
        CQorValue* value = bag->GetPropertyByIdx(i)->GetPropValue();
        CStringA digit;
        digit.Format("%d", value != nullptr ? value->GetVersion4Sock() : 1);
        text += digit;
    }
    for (int i = 0; i < bag->GetNrSubsections(); ++i)
        text += ComputeVersion(bag->GetSubsectionByIdx(i));
    return text;
}

UINT CSockMessage::ComputeVersion()
{
    const CStringA text = ComputeVersion(this);
    QOR_KEY_ENC<8> digest;
    QorComputeMD5Code8(reinterpret_cast<const unsigned char*>(text.GetString()), text.GetLength(), digest);
    return static_cast<UINT>(digest.key[0]) | (static_cast<UINT>(digest.key[1]) << 8) |
           (static_cast<UINT>(digest.key[2]) << 16) | (static_cast<UINT>(digest.key[3]) << 24);
}

UINT CSockMessage::GetVersion4Sock()
{
    if (m_version == 0)
        m_version = ComputeVersion();
    return m_version;
}

void CSockMessage::SetAddrFrom(const sockaddr& address)
{
    auto from = std::make_shared<CSockAddr>();
    from->SetAddr(address);
    m_addrFrom = std::move(from);
}

CSockAddr CSockMessage::GetAddrFrom() const
{
    return m_addrFrom ? CSockAddr(*m_addrFrom) : CSockAddr();
}

// ============================================================ look-ups

int QorGetProtocolMessageID(const CQorPropertyBag* bag, int def)
{
    if (bag == nullptr)
        return def;
    const CQorProperty* property = bag->FindProperty(PROTOCOL_MESSAGE_ID);
    if (property == nullptr || property->GetPropValue() == nullptr)
        return def;
    return property->GetPropValue()->GetIntValue();
}
