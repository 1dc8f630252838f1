#include "netlink/protocol/packetcacher.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "baselib/runtime/seexception.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/socklog.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/protocol/sockvalues.h"
#include "netlink/socket/sockaddr.h"
#include "platform/exceptions.h"
#include "platform/textconv.h"

namespace {

// Wire item <-> element of each carried array and simple value: little-endian
// copies of the element, a time as its 64-bit seconds.
template <class T>
T FromWire(const unsigned char* p)
{
    T element;
    std::memcpy(&element, p, sizeof(T));
    return element;
}

template <>
CQorTime FromWire<CQorTime>(const unsigned char* p)
{
    return CQorTime(FromWire<std::int64_t>(p));
}

template <class T>
void ToWire(const T& element, unsigned char* p)
{
    std::memcpy(p, &element, sizeof(T));
}

template <>
void ToWire<CQorTime>(const CQorTime& element, unsigned char* p)
{
    ToWire<std::int64_t>(element.GetTime(), p);
}

template <class T>
constexpr int kWireWidth = static_cast<int>(sizeof(T));
template <>
constexpr int kWireWidth<CQorTime> = 8;

// One simple value kind on the wire: its width, how a received item sets the
// value and how the value's item is written.
struct SimpleWire {
    unsigned int subtype;
    int width;
    void (*set)(CQorValueSimple& value, const unsigned char* item);
    void (*get)(CQorValue& value, unsigned char* item);
};

const SimpleWire kSimpleWire[] = {
    {QORVALUE_SIMPLE_BYTE, 1, [](CQorValueSimple& v, const unsigned char* p) { v.SetBYTEValue(FromWire<BYTE>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<BYTE>(v.GetBYTEValue(), p); }},
    {QORVALUE_SIMPLE_CHAR, 1, [](CQorValueSimple& v, const unsigned char* p) { v.SetCharValue(FromWire<char>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<char>(v.GetCharValue(), p); }},
    {QORVALUE_SIMPLE_WORD, 2, [](CQorValueSimple& v, const unsigned char* p) { v.SetWORDValue(FromWire<WORD>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<WORD>(v.GetWORDValue(), p); }},
    {QORVALUE_SIMPLE_SHORT, 2, [](CQorValueSimple& v, const unsigned char* p) { v.SetShortValue(FromWire<short>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<short>(v.GetShortValue(), p); }},
    {QORVALUE_SIMPLE_DWORD, 4, [](CQorValueSimple& v, const unsigned char* p) { v.SetDWORDValue(FromWire<DWORD>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<DWORD>(v.GetDWORDValue(), p); }},
    {QORVALUE_SIMPLE_INT, 4, [](CQorValueSimple& v, const unsigned char* p) { v.SetIntValue(FromWire<int>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<int>(v.GetIntValue(), p); }},
    {QORVALUE_SIMPLE_BOOL, 4, [](CQorValueSimple& v, const unsigned char* p) { v.SetBoolValue(FromWire<int>(p) != 0); },
     [](CQorValue& v, unsigned char* p) { ToWire<int>(v.GetBoolValue() ? 1 : 0, p); }},
    {QORVALUE_SIMPLE_TIME, 8,
     [](CQorValueSimple& v, const unsigned char* p) { v.SetTimeValue(FromWire<std::int64_t>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<std::int64_t>(v.GetTimeValue().GetTime(), p); }},
    {QORVALUE_SIMPLE_DOUBLE, 8, [](CQorValueSimple& v, const unsigned char* p) { v.SetDoubleValue(FromWire<double>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<double>(v.GetDoubleValue(), p); }},
    {QORVALUE_SIMPLE_PERCENT, 8,
     [](CQorValueSimple& v, const unsigned char* p) { v.SetPercentValue(FromWire<double>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<double>(v.GetDoubleValue(), p); }},
    {QORVALUE_SIMPLE_INT64, 8,
     [](CQorValueSimple& v, const unsigned char* p) { v.SetInt64Value(FromWire<std::int64_t>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<std::int64_t>(v.GetInt64Value(), p); }},
    {QORVALUE_SIMPLE_UINT64, 8,
     [](CQorValueSimple& v, const unsigned char* p) { v.SetUInt64Value(FromWire<std::uint64_t>(p)); },
     [](CQorValue& v, unsigned char* p) { ToWire<std::uint64_t>(v.GetUInt64Value(), p); }},
};

const SimpleWire* FindSimpleWire(unsigned int subtype)
{
    for (const SimpleWire& wire : kSimpleWire)
        if (wire.subtype == subtype)
            return &wire;
    return nullptr;
}

template <class Array>
bool FillArray(CQorValue* value, const unsigned char* bytes, int count)
{
    auto* array = dynamic_cast<Array*>(value);
    if (array == nullptr)
        return false;
    using Element = typename Array::ElementType;
    // Filled aside: a failure leaves the value as it was.
    typename Array::BaseArray items;
    items.SetSize(count);
    for (int i = 0; i < count; ++i)
        items[i] = FromWire<Element>(bytes + static_cast<std::size_t>(i) * kWireWidth<Element>);
    array->BaseArray::Copy(items);
    return true;
}

template <class Array>
bool DumpArray(CQorValue* value, CSmartBuffer& buffer)
{
    auto* array = dynamic_cast<Array*>(value);
    if (array == nullptr)
        return false;
    using Element = typename Array::ElementType;
    const INT_PTR count = array->GetSize();
    const long long bytes = static_cast<long long>(count) * kWireWidth<Element>;
    if (count > INT_MAX || bytes > INT_MAX - 4)
        return false;
    const int n = static_cast<int>(count);
    if (!buffer.Write(reinterpret_cast<const unsigned char*>(&n), 4))
        return false;
    if (n == 0)
        return true;
    unsigned char* target = buffer.GetBufferAtWritePointer(static_cast<int>(bytes));
    if (target == nullptr)
        return false;
    for (int i = 0; i < n; ++i)
        ToWire<Element>(array->GetAt(i), target + static_cast<std::size_t>(i) * kWireWidth<Element>);
    return true;
}

// One carried simple array kind: the width of its items and how it is read
// and written.
struct ArrayWire {
    unsigned int type;
    int width;
    bool (*fill)(CQorValue* value, const unsigned char* bytes, int count);
    bool (*dump)(CQorValue* value, CSmartBuffer& buffer);
};

template <class Array>
constexpr ArrayWire MakeArrayWire(unsigned int type)
{
    return {type, kWireWidth<typename Array::ElementType>, &FillArray<Array>, &DumpArray<Array>};
}

const ArrayWire kArrayWire[] = {
    MakeArrayWire<CQorValueByteArray>(QOR_TYPEID_ARRAY_BYTE),
    MakeArrayWire<CQorValueCharArray>(QOR_TYPEID_ARRAY_CHAR),
    MakeArrayWire<CQorValueWordArray>(QOR_TYPEID_ARRAY_WORD),
    MakeArrayWire<CQorValueShortArray>(QOR_TYPEID_ARRAY_SHORT),
    MakeArrayWire<CQorValueDWordArray>(QOR_TYPEID_ARRAY_DWORD),
    MakeArrayWire<CQorValueIntArray>(QOR_TYPEID_ARRAY_INT),
    MakeArrayWire<CQorValueTimeArray>(QOR_TYPEID_ARRAY_TIME),
    MakeArrayWire<CQorValueBoolArray>(QOR_TYPEID_ARRAY_BOOL),
    MakeArrayWire<CQorValueDoubleArray>(QOR_TYPEID_ARRAY_DOUBLE),
};

const ArrayWire* FindArrayWire(unsigned int type)
{
    for (const ArrayWire& wire : kArrayWire)
        if (wire.type == type)
            return &wire;
    return nullptr;
}

// A value's own buffer, filled in place as its bytes arrive, grows by at
// most what it already holds or this much, whichever is more.
constexpr int kDirectGrowthStep = 1048576;

// A socket keeps at most this many buffers of values received in place,
// each for a value of at most this size, and this much memory in them
// together.
constexpr std::size_t kMaxLentBuffers = 8;
constexpr int kMaxLentValue = 2 * 1048576;
constexpr long long kMaxLentBytes = 8 * 1048576;

// An empty buffer for a value of `count` bytes received in place: one of
// `lent` that nobody else holds, else a new one, kept in `lent` when there
// is room.
boost::intrusive_ptr<CSmartBuffer> TakeValueBuffer(CLentBuffers* lent, int count)
{
    if (lent == nullptr || count > kMaxLentValue)
        return new CSmartBuffer(CSmartBuffer::DefaultGranularity);
    for (auto it = lent->begin(); it != lent->end();) {
        if ((*it)->GetRefCount() != 1) {
            ++it;
            continue;
        }
        // Only the list holds it: whatever its last reader did with it is
        // done before it is filled again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((*it)->IsExternal() || (*it)->GetTotalAllocatedSize() > kMaxLentValue + CSmartBuffer::DefaultGranularity) {
            it = lent->erase(it);
            continue;
        }
        (*it)->Clear();
        return *it;
    }
    boost::intrusive_ptr<CSmartBuffer> fresh(new CSmartBuffer(CSmartBuffer::DefaultGranularity));
    long long held = count;
    for (const boost::intrusive_ptr<CSmartBuffer>& buffer : *lent)
        held += buffer->GetTotalAllocatedSize();
    if (lent->size() < kMaxLentBuffers && held <= kMaxLentBytes)
        lent->push_back(fresh);
    return fresh;
}

CString ExceptionText(CException* e)
{
    wchar_t text[1025] = {};
    if (e != nullptr)
        e->GetErrorMessage(text, 1024);
    return CString(text);
}

}  // namespace

// ======================================================= the cacher

CPacketCacher::CPacketCacher() : m_pBuffer(new CSmartBuffer(PACKET_CACHER_GRANULARITY)) {}

CPacketCacher::CPacketCacher(boost::intrusive_ptr<CSmartBuffer> buffer) : m_pBuffer(std::move(buffer))
{
    if (!m_pBuffer || m_pBuffer->IsExternal())
        m_pBuffer = new CSmartBuffer(PACKET_CACHER_GRANULARITY);
    m_pBuffer->Clear();
}

CPacketCacher::CPacketCacher(const CPacketCacher& other)
    : CReferenceCount(),
      m_pBuffer(other.m_pBuffer),
      m_nReadPos(other.m_nReadPos),
      m_nSavedPos(other.m_nSavedPos),
      m_bReading(other.m_bReading),
      m_pDirect(other.m_pDirect),
      m_nDirectCount(other.m_nDirectCount),
      m_bTargetDirect(other.m_bTargetDirect),
      m_nStalledAt(other.m_nStalledAt),
      m_nStalledCount(other.m_nStalledCount)
{
}

CPacketCacher& CPacketCacher::operator=(const CPacketCacher& other)
{
    if (this != &other) {
        m_pBuffer = other.m_pBuffer;
        m_nReadPos = other.m_nReadPos;
        m_nSavedPos = other.m_nSavedPos;
        m_bReading = other.m_bReading;
        m_pDirect = other.m_pDirect;
        m_nDirectCount = other.m_nDirectCount;
        m_bTargetDirect = other.m_bTargetDirect;
        m_nStalledAt = other.m_nStalledAt;
        m_nStalledCount = other.m_nStalledCount;
    }
    return *this;
}

CPacketCacher::~CPacketCacher() = default;

int CPacketCacher::GetSize() const
{
    return m_pBuffer ? m_pBuffer->GetUsedSize() : 0;
}

int CPacketCacher::GetUnreadSize() const
{
    const int size = GetSize();
    return size > m_nReadPos ? size - m_nReadPos : 0;
}

int CPacketCacher::Consume(int count)
{
    if (m_bReading || count < 0 || GetUnreadSize() < count)
        return 0;
    m_nReadPos += count;
    m_nSavedPos = m_nReadPos;
    CheckDealloc();
    return 1;
}

int CPacketCacher::AddNewPacket(CSmartBuffer* bytes)
{
    if (bytes == nullptr)
        return 0;
    // New bytes come after those of a value being filled in place.
    FoldDirect();
    EnsureWriteBuffer();
    return m_pBuffer->Append(*bytes);
}

int CPacketCacher::TakeNewPacket(CSmartBuffer* bytes, boost::intrusive_ptr<CSmartBuffer>& previous)
{
    previous.reset();
    if (bytes == nullptr)
        return 0;
    if (m_bReading || GetUnreadSize() > 0 || m_pDirect || bytes->IsExternal() || bytes == m_pBuffer.get())
        return AddNewPacket(bytes);
    previous = std::move(m_pBuffer);
    m_pBuffer = bytes;
    m_pBuffer->SetReadPointer(0, SMART_BUFFER_BEGIN);
    m_pBuffer->SetWritePointer(0, SMART_BUFFER_END);
    m_nReadPos = 0;
    m_nSavedPos = 0;
    m_nStalledAt = -1;
    return 1;
}

unsigned char* CPacketCacher::GetReceiveTarget(int want, int allowance, int minimumDirect, int& granted,
                                               CLentBuffers* lent)
{
    granted = 0;
    if (want <= 0 || m_bReading || m_bReceivingInPlace)
        return nullptr;
    if (!m_pDirect && minimumDirect > 0)
        StartDirect(minimumDirect, lent);
    // Bytes that follow a value's complete buffer belong behind it.
    if (IsDirectComplete())
        FoldDirect();
    if (m_pDirect) {
        const int used = m_pDirect->GetUsedSize();
        const int reach = static_cast<int>(std::min<long long>(
            m_nDirectCount, static_cast<long long>(used) + std::max(used, kDirectGrowthStep)));
        if (!m_pDirect->EnsureMinSize(reach))
            return nullptr;
        const int room = std::min(m_nDirectCount, m_pDirect->GetTotalAllocatedSize()) - used;
        granted = std::min(want, room);
        m_bTargetDirect = true;
        m_bReceivingInPlace = true;
        return m_pDirect->GetBufferUnsafe(used, granted);
    }
    EnsureWriteBuffer();
    if (m_pBuffer->IsExternal())
        return nullptr;
    const int size = GetSize();
    granted = std::min(want, std::max(std::max(allowance, 0), m_pBuffer->GetTotalAllocatedSize() - size));
    m_bTargetDirect = false;
    unsigned char* target = m_pBuffer->GetBufferUnsafe(size, granted);
    if (target == nullptr)
        granted = 0;
    m_bReceivingInPlace = target != nullptr;
    return target;
}

void CPacketCacher::ReceivedInPlace(int count)
{
    if (!m_bReceivingInPlace)
        return;
    m_bReceivingInPlace = false;
    if (count <= 0)
        return;
    if (m_bTargetDirect) {
        if (m_pDirect)
            m_pDirect->SetUsedSize(m_pDirect->GetUsedSize() + count);
    } else if (m_pBuffer) {
        m_pBuffer->SetUsedSize(GetSize() + count);
    }
}

void CPacketCacher::StartDirect(int minimum, CLentBuffers* lent)
{
    // Only right where the reader stopped at that value, with nothing read
    // since, and only while its bytes are still missing.
    if (m_nStalledAt < 0 || m_nStalledAt != m_nReadPos || m_nStalledCount < minimum || !m_pBuffer ||
        m_pBuffer->IsExternal())
        return;
    const int payloadAt = m_nStalledAt + 4;
    const int held = GetSize() - payloadAt;
    if (held < 0 || held >= m_nStalledCount)
        return;
    int count = 0;
    std::memcpy(&count, m_pBuffer->GetReadBuffer(m_nStalledAt), 4);
    if (count != m_nStalledCount)
        return;
    boost::intrusive_ptr<CSmartBuffer> direct = TakeValueBuffer(lent, count);
    const int reach = static_cast<int>(
        std::min<long long>(count, static_cast<long long>(held) + std::max(held, kDirectGrowthStep)));
    if (!direct->EnsureMinSize(reach))
        return;
    if (held > 0) {
        std::memcpy(direct->GetBufferUnsafe(0, held), m_pBuffer->GetReadBuffer(payloadAt), static_cast<size_t>(held));
        direct->SetUsedSize(held);
    }
    m_pBuffer->SetUsedSize(payloadAt);
    m_pDirect = std::move(direct);
    m_nDirectCount = count;
    m_nStalledAt = -1;
}

void CPacketCacher::FoldDirect()
{
    if (!m_pDirect)
        return;
    const boost::intrusive_ptr<CSmartBuffer> direct = std::move(m_pDirect);
    m_nDirectCount = 0;
    EnsureWriteBuffer();
    m_pBuffer->Append(*direct);
}

int CPacketCacher::AddNewPacket(const BYTE* bytes, int length)
{
    if (length < 0 || (bytes == nullptr && length > 0))
        return 0;
    FoldDirect();
    EnsureWriteBuffer();
    if (!m_pBuffer->SetWritePointer(0, SMART_BUFFER_END))
        return 0;
    return m_pBuffer->Write(bytes, length);
}

// ------------------------------------------------------------- writing

void CPacketCacher::EnsureWriteBuffer()
{
    if (!m_pBuffer)
        m_pBuffer = new CSmartBuffer(CSmartBuffer::DefaultGranularity);
}

int CPacketCacher::WriteBytes(const void* bytes, int length)
{
    EnsureWriteBuffer();
    return m_pBuffer->Write(static_cast<const unsigned char*>(bytes), length);
}

int CPacketCacher::WriteInt32(int value)
{
    return WriteBytes(&value, 4);
}

int CPacketCacher::WriteBag(CQorPropertyBag* bag)
{
    if (bag == nullptr)
        return 1;
    EnsureWriteBuffer();
    const int usedBefore = m_pBuffer->GetUsedSize();
    const int writtenBefore = m_pBuffer->GetWritePointer();
    const std::size_t referencesBefore = m_pReferences != nullptr ? m_pReferences->size() : 0;
    const long long referencedBefore = m_llReferenced;
    for (int i = 0; i < bag->GetNrProperties(); ++i) {
        CQorProperty* property = bag->GetPropertyByIdx(i);
        if (property == nullptr || property->GetPropClass() != QORPROPERTY_CLASS_PROPERTY ||
            property->GetPropType() != QOR_PROPERTY_TYPE_SOCK_DATA || property->GetPropValue() == nullptr)
            continue;
        // Kinds the wire does not carry write nothing and are passed over.
        // A carried value left out, or a count without its bytes, would
        // shift every later value for the reader: none of the bag stays
        // written then.
        if (WriteValue(property->GetPropValue()) != 0)
            continue;
        m_pBuffer->SetUsedSize(usedBefore);
        m_pBuffer->SetWritePointer(writtenBefore, SMART_BUFFER_BEGIN);
        if (m_pReferences != nullptr)
            m_pReferences->resize(referencesBefore);
        m_llReferenced = referencedBefore;
        return 0;
    }
    return 1;
}

void CPacketCacher::WriteByReference(int minimum, std::vector<CPacketReference>* references)
{
    m_nReferenceMinimum = std::max(minimum, 1);
    m_pReferences = references;
    m_llReferenced = 0;
}

bool CPacketCacher::JoinReferences(CSmartBuffer& bytes, const std::vector<CPacketReference>& references)
{
    if (references.empty())
        return true;
    const int head = bytes.GetUsedSize();
    long long total = head;
    for (const CPacketReference& reference : references)
        total += reference.length;
    if (total > INT_MAX || !bytes.EnsureMinSize(static_cast<int>(total)) || !bytes.SetUsedSize(static_cast<int>(total)))
        return false;
    unsigned char* data = bytes.GetAt(0);
    // From the last piece to the first, each written bytes' piece moves up
    // behind the noted bytes before it, and those fill the gap below it.
    long long shift = total - head;
    for (std::size_t j = references.size(); j-- > 0;) {
        const CPacketReference& reference = references[j];
        const int end = j + 1 < references.size() ? references[j + 1].offset : head;
        std::memmove(data + reference.offset + shift, data + reference.offset,
                     static_cast<std::size_t>(end - reference.offset));
        shift -= reference.length;
        std::memcpy(data + reference.offset + shift, reference.bytes, static_cast<std::size_t>(reference.length));
    }
    bytes.SetWritePointer(static_cast<int>(total), SMART_BUFFER_BEGIN);
    return true;
}

int CPacketCacher::WriteValue(CQorValue* value)
{
    if (value == nullptr)
        return 0;
    EnsureWriteBuffer();
    const unsigned int type = static_cast<unsigned int>(value->GetValueType());
    if (type == QOR_TYPEID_SIMPLE)
        return WriteSimpleValue(value);
    if (type == QOR_TYPEID_SMART_BUFFER)
        return WriteBufferValue(value);
    if (type == QOR_TYPEID_SOCK_STRING)
        return WriteSockStringValue(value);
    if (type == QOR_TYPEID_SOCK_CUSTOM)
        return WriteSockCustomValue(value);
    if (type >= QOR_TYPEID_ARRAY_BYTE && type <= QOR_TYPEID_ARRAY_UINT64)
        return WriteSimpleArrayValue(value);
    return -1;
}

int CPacketCacher::WriteSimpleValue(CQorValue* value)
{
    const SimpleWire* wire = FindSimpleWire(value->GetFullType().GetSubType());
    if (wire == nullptr)
        return -1;
    unsigned char item[8];
    wire->get(*value, item);
    return WriteBytes(item, wire->width);
}

int CPacketCacher::WriteBufferValue(CQorValue* value)
{
    auto* buffer = dynamic_cast<CBufferValueBase*>(value);
    if (buffer == nullptr)
        return 0;
    const DWORD size = buffer->GetSize();
    if (size > static_cast<DWORD>(INT_MAX - 4))
        return 0;
    const int n = static_cast<int>(size);
    if (!WriteInt32(n))
        return 0;
    if (n == 0)
        return 1;
    if (m_pReferences != nullptr && n >= m_nReferenceMinimum && dynamic_cast<CSmartBufferValue*>(value) != nullptr &&
        buffer->GetBuffer() != nullptr && buffer->GetBuffer()->GetUsedSize() >= n &&
        static_cast<long long>(GetSize()) + m_llReferenced + n <= INT_MAX - 4) {
        m_pReferences->push_back({m_pBuffer->GetWritePointer(), buffer->GetBuffer()->GetReadBuffer(0), n});
        m_llReferenced += n;
        return 1;
    }
    unsigned char* target = m_pBuffer->GetBufferAtWritePointer(n);
    if (target == nullptr)
        return 0;
    const DWORD copied = buffer->CopyTo(target, size);
    if (copied < size)
        std::memset(target + copied, 0, size - copied);
    return copied == size ? 1 : 0;
}

int CPacketCacher::WriteSizedString(const CStringA& text)
{
    return WriteInt32(text.GetLength()) && WriteBytes(text.GetString(), text.GetLength());
}

int CPacketCacher::WriteSizedString(const CString& text)
{
    const std::string units = platform::WideToUtf16LE(text.GetView());
    const int count = static_cast<int>(units.size() / 2);
    return WriteInt32(count) && WriteBytes(units.data(), static_cast<int>(units.size()));
}

int CPacketCacher::WriteNullTerminatedString(const CStringA& text)
{
    return WriteBytes(text.GetString(), text.GetLength() + 1);
}

int CPacketCacher::WriteNullTerminatedString(const CString& text)
{
    std::string units = platform::WideToUtf16LE(text.GetView());
    units.push_back('\0');
    units.push_back('\0');
    return WriteBytes(units.data(), static_cast<int>(units.size()));
}

int CPacketCacher::WriteSockStringValue(CQorValue* value)
{
    auto* strings = dynamic_cast<CDataSockValue*>(value);
    if (strings == nullptr)
        return 0;
    switch (strings->GetSockValueType()) {
    case SOCKVAL_STRINGW:
        return WriteSizedString(strings->GetRawStringW());
    case SOCKVAL_STRINGA:
        return WriteSizedString(strings->GetRawStringA());
    case SOCKVAL_STRINGW_ZT:
        return WriteNullTerminatedString(strings->GetRawStringW());
    case SOCKVAL_STRINGA_ZT:
        return WriteNullTerminatedString(strings->GetRawStringA());
    case SOCKVAL_STRINGW_ARRAY:
    case SOCKVAL_STRINGW_ZT_ARRAY: {
        const CSockStringWArray* items = strings->GetStringWArray();
        const bool sized = strings->GetSockValueType() == SOCKVAL_STRINGW_ARRAY;
        if (items->GetSize() > INT_MAX || !WriteInt32(static_cast<int>(items->GetSize())))
            return 0;
        for (INT_PTR i = 0; i < items->GetSize(); ++i)
            if (!(sized ? WriteSizedString(items->GetAt(i)) : WriteNullTerminatedString(items->GetAt(i))))
                return 0;
        return 1;
    }
    case SOCKVAL_STRINGA_ARRAY:
    case SOCKVAL_STRINGA_ZT_ARRAY: {
        const CSockStringAArray* items = strings->GetStringAArray();
        const bool sized = strings->GetSockValueType() == SOCKVAL_STRINGA_ARRAY;
        if (items->GetSize() > INT_MAX || !WriteInt32(static_cast<int>(items->GetSize())))
            return 0;
        for (INT_PTR i = 0; i < items->GetSize(); ++i)
            if (!(sized ? WriteSizedString(items->GetAt(i)) : WriteNullTerminatedString(items->GetAt(i))))
                return 0;
        return 1;
    }
    }
    return 0;
}

int CPacketCacher::WriteSockCustomValue(CQorValue* value)
{
    auto* custom = dynamic_cast<CDataSockValueCustom*>(value);
    if (custom == nullptr)
        return 0;
    // The value appends at the write pointer, which must stand at the end.
    m_pBuffer->SetWritePointer(0, SMART_BUFFER_END);
    return custom->CustomSockWrite(m_pBuffer) ? 1 : 0;
}

int CPacketCacher::WriteSimpleArrayValue(CQorValue* value)
{
    const ArrayWire* wire = FindArrayWire(static_cast<unsigned int>(value->GetValueType()));
    if (wire == nullptr)
        return -1;
    return wire->dump(value, *m_pBuffer) ? 1 : 0;
}

// ------------------------------------------------------------- reading

void CPacketCacher::StartRead()
{
    m_nSavedPos = m_nReadPos;
    m_bReading = 1;
}

void CPacketCacher::CommitRead()
{
    m_bReading = 0;
    m_nStalledAt = -1;
    CheckDealloc();
    m_nSavedPos = m_nReadPos;
}

void CPacketCacher::RollBackRead()
{
    if (m_bReading)
        m_nReadPos = m_nSavedPos;
    m_bReading = 0;
}

void CPacketCacher::CheckDealloc()
{
    if (m_bReading || m_bReceivingInPlace || !m_pBuffer)
        return;
    const int step = m_pBuffer->GetGranularity();
    if (step <= 0 || m_nReadPos < step)
        return;
    // Whole steps only, and only once the consumed part is at least half of
    // what is held, so a large body read value by value is moved a bounded
    // number of times.
    if (m_nReadPos < m_pBuffer->GetUsedSize() - m_nReadPos)
        return;
    const int release = (m_nReadPos / step) * step;
    if (m_pBuffer->Delete(0, release) < 0)
        return;
    m_nReadPos -= release;
    m_nStalledAt = m_nStalledAt >= release ? m_nStalledAt - release : -1;
    m_nSavedPos = m_nSavedPos > release ? m_nSavedPos - release : 0;
}

int CPacketCacher::ReadBytes(void* target, int length)
{
    if (length < 0 || GetUnreadSize() < length)
        return 0;
    if (length > 0)
        std::memcpy(target, m_pBuffer->GetReadBuffer(m_nReadPos), static_cast<std::size_t>(length));
    m_nReadPos += length;
    CheckDealloc();
    return 1;
}

int CPacketCacher::ReadInt32(int& value)
{
    return ReadBytes(&value, 4);
}

int CPacketCacher::ReadValue(CQorValue* value)
{
    if (value == nullptr)
        return 0;
    CSEExceptionSupport translate;
    StartRead();
    int ok = 0;
    CString failure;
    try {
        ok = ReadValueUnguarded(value);
    } catch (CException* e) {
        failure = ExceptionText(e);
        e->Delete();
    } catch (const std::bad_alloc&) {
        failure = L"out of memory";
    } catch (const std::exception& e) {
        failure = CString(platform::Utf8ToWide(e.what()));
    }
    if (!failure.IsEmpty()) {
        if (failure.GetLength() > 1024)
            failure = failure.Left(1024);
        CString text;
        text.Format(L"Exception! '%s'", failure.GetString());
        QorSockLog(CString(), L"CPacketCacher::ReadValue", LOG_LEVEL_ERROR, text);
        ok = 0;
    }
    if (ok)
        CommitRead();
    else
        RollBackRead();
    return ok;
}

int CPacketCacher::ReadValueUnguarded(CQorValue* value)
{
    const unsigned int type = static_cast<unsigned int>(value->GetValueType());
    if (type == QOR_TYPEID_SIMPLE)
        return ReadSimpleValue(value);
    if (type == QOR_TYPEID_SMART_BUFFER)
        return ReadBufferValue(value);
    if (type == QOR_TYPEID_SOCK_STRING)
        return ReadSockStringValue(value);
    if (type == QOR_TYPEID_SOCK_CUSTOM)
        return ReadSockCustomValue(value);
    if (type >= QOR_TYPEID_ARRAY_BYTE && type <= QOR_TYPEID_ARRAY_UINT64)
        return ReadSimpleArrayValue(value);
    return 0;
}

int CPacketCacher::ReadSimpleValue(CQorValue* value)
{
    auto* simple = dynamic_cast<CQorValueSimple*>(value);
    if (simple == nullptr)
        return 0;
    const SimpleWire* wire = FindSimpleWire(simple->GetValueSimpleType());
    if (wire == nullptr)
        return 0;
    unsigned char item[8];
    if (!ReadBytes(item, wire->width))
        return 0;
    wire->set(*simple, item);
    return 1;
}

int CPacketCacher::ReadBufferValue(CQorValue* value)
{
    auto* holder = dynamic_cast<CBufferValueBase*>(value);
    if (holder == nullptr)
        return 0;
    int count = 0;
    if (!ReadInt32(count))
        return 0;
    if (count == 0)
        return 1;
    if (count < 0)
        return 0;
    if (m_pDirect && m_nReadPos == GetSize() && count == m_nDirectCount) {
        // The bytes were received straight into the value's own buffer.
        if (m_pDirect->GetUsedSize() < count)
            return 0;
        boost::intrusive_ptr<CSmartBuffer> filled = std::move(m_pDirect);
        filled->SetWritePointer(0, SMART_BUFFER_END);
        filled->SetReadPointer(0, SMART_BUFFER_BEGIN);
        if (!holder->Attach(filled)) {
            m_pDirect = std::move(filled);
            return 0;
        }
        m_nDirectCount = 0;
        return 1;
    }
    if (GetUnreadSize() < count) {
        m_nStalledAt = m_nReadPos - 4;
        m_nStalledCount = count;
        return 0;
    }
    boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer(CSmartBuffer::DefaultGranularity));
    if (!bytes->Write(m_pBuffer->GetReadBuffer(m_nReadPos), count))
        return 0;
    bytes->SetReadPointer(0, SMART_BUFFER_BEGIN);
    if (!holder->Attach(bytes))
        return 0;
    m_nReadPos += count;
    CheckDealloc();
    return 1;
}

int CPacketCacher::ReadSizedString(CStringA& text)
{
    int count = 0;
    if (!ReadInt32(count) || count < 0 || GetUnreadSize() < count)
        return 0;
    text = CStringA(reinterpret_cast<const char*>(m_pBuffer->GetReadBuffer(m_nReadPos)), count);
    m_nReadPos += count;
    CheckDealloc();
    return 1;
}

int CPacketCacher::ReadSizedString(CString& text)
{
    int count = 0;
    if (!ReadInt32(count) || count < 0 || GetUnreadSize() / 2 < count)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(count) * 2;
    text = CString(platform::Utf16LEToWide(m_pBuffer->GetReadBuffer(m_nReadPos), bytes));
    m_nReadPos += static_cast<int>(bytes);
    CheckDealloc();
    return 1;
}

int CPacketCacher::ReadNullTerminatedString(CStringA& text)
{
    const int available = GetUnreadSize();
    const unsigned char* start = m_pBuffer->GetReadBuffer(m_nReadPos);
    const void* zero = available > 0 ? std::memchr(start, 0, static_cast<std::size_t>(available)) : nullptr;
    if (zero == nullptr)
        return 0;
    const int length = static_cast<int>(static_cast<const unsigned char*>(zero) - start);
    text = CStringA(reinterpret_cast<const char*>(start), length);
    m_nReadPos += length + 1;
    CheckDealloc();
    return 1;
}

int CPacketCacher::ReadNullTerminatedString(CString& text)
{
    const int units = GetUnreadSize() / 2;
    const unsigned char* start = m_pBuffer->GetReadBuffer(m_nReadPos);
    for (int i = 0; i < units; ++i) {
        if (start[2 * i] == 0 && start[2 * i + 1] == 0) {
            text = CString(platform::Utf16LEToWide(start, static_cast<std::size_t>(i) * 2));
            m_nReadPos += (i + 1) * 2;
            CheckDealloc();
            return 1;
        }
    }
    return 0;
}

int CPacketCacher::ReadSockStringValue(CQorValue* value)
{
    auto* strings = dynamic_cast<CDataSockValue*>(value);
    if (strings == nullptr)
        return 0;
    const QORVALUE_SOCK_TYPE kind = strings->GetSockValueType();
    switch (kind) {
    case SOCKVAL_STRINGW:
    case SOCKVAL_STRINGW_ZT: {
        CString text;
        if (!(kind == SOCKVAL_STRINGW ? ReadSizedString(text) : ReadNullTerminatedString(text)))
            return 0;
        return strings->SetValue(text);
    }
    case SOCKVAL_STRINGA:
    case SOCKVAL_STRINGA_ZT: {
        CStringA text;
        if (!(kind == SOCKVAL_STRINGA ? ReadSizedString(text) : ReadNullTerminatedString(text)))
            return 0;
        return strings->SetValue(text);
    }
    default:
        break;
    }
    int count = 0;
    if (!ReadInt32(count))
        return 0;
    if (count <= 0) {
        if (strings->IsWideKind())
            strings->SetArray(CSockStringWArray());
        else
            strings->SetArray(CSockStringAArray());
        return 1;
    }
    const bool sized = strings->IsSizedKind();
    // Every item takes at least its count or its terminator: a count the
    // cached bytes cannot hold fails before anything is built for it.
    const long long minimum = sized ? 4 : (strings->IsWideKind() ? 2 : 1);
    if (static_cast<long long>(count) * minimum > GetUnreadSize())
        return 0;
    if (strings->IsWideKind()) {
        CSockStringWArray items;
        items.SetSize(0, count);
        for (int i = 0; i < count; ++i) {
            CString item;
            if (!(sized ? ReadSizedString(item) : ReadNullTerminatedString(item)))
                return 0;
            items.Add(item);
        }
        return strings->SetArray(items);
    }
    CSockStringAArray items;
    items.SetSize(0, count);
    for (int i = 0; i < count; ++i) {
        CStringA item;
        if (!(sized ? ReadSizedString(item) : ReadNullTerminatedString(item)))
            return 0;
        items.Add(item);
    }
    return strings->SetArray(items);
}

int CPacketCacher::ReadSockCustomValue(CQorValue* value)
{
    auto* custom = dynamic_cast<CDataSockValueCustom*>(value);
    if (custom == nullptr)
        return 0;
    int position = m_nReadPos;
    if (!custom->CustomSockRead(m_pBuffer, position))
        return 0;
    // A value may not claim bytes that are not there, nor step back.
    if (position < m_nReadPos || position > GetSize())
        return 0;
    m_nReadPos = position;
    CheckDealloc();
    return 1;
}

int CPacketCacher::ReadSimpleArrayValue(CQorValue* value)
{
    const ArrayWire* wire = FindArrayWire(static_cast<unsigned int>(value->GetValueType()));
    if (wire == nullptr)
        return 0;
    int count = 0;
    if (!ReadInt32(count))
        return 0;
    if (count < 0)
        count = 0;
    if (static_cast<long long>(count) * wire->width > GetUnreadSize())
        return 0;
    if (!wire->fill(value, m_pBuffer->GetReadBuffer(m_nReadPos), count))
        return 0;
    m_nReadPos += count * wire->width;
    CheckDealloc();
    return 1;
}

int CPacketCacher::ReadBag(CQorPropertyBag* bag, CSockProtocol* protocol, int messageId)
{
    if (bag == nullptr)
        return 0;
    if (protocol != nullptr) {
        const BOOL3 custom = protocol->CustomReadBag(*this, *bag, messageId);
        if (custom == bool3_false)
            return 0;
        if (custom == bool3_true)
            return 1;
    }
    for (int i = 0; i < bag->GetNrProperties(); ++i) {
        CQorProperty* property = bag->GetPropertyByIdx(i);
        if (property == nullptr || property->GetPropClass() != QORPROPERTY_CLASS_PROPERTY ||
            property->GetPropType() != QOR_PROPERTY_TYPE_SOCK_DATA || property->GetPropValue() == nullptr)
            continue;
        auto* slot = dynamic_cast<CSockDataProperty*>(property);
        if (slot != nullptr && slot->IsFilled())
            continue;
        if (!ReadValue(property->GetPropValue()))
            return 0;
        if (slot != nullptr)
            slot->SetFilled(1);
    }
    return 1;
}

// ====================================================== packet data

CPacketData::CPacketData() : m_pCacher(new CPacketCacher()) {}

CPacketData::CPacketData(const sockaddr* sender) : CPacketData()
{
    if (sender != nullptr)
        m_pSender = std::make_unique<sockaddr>(*sender);
}

CPacketData::~CPacketData() = default;

int CPacketData::ReadData(CSockProtocol* protocol, boost::intrusive_ptr<CSockMessage>& message)
{
    if (protocol == nullptr)
        return 0;
    if (!m_pCacher)
        return 1;
    if (!m_pMessage) {
        boost::intrusive_ptr<CSockMessage> idOnly(protocol->CreateMessageID());
        UINT id = 0xFFFFFFFFu;
        if (idOnly) {
            if (!m_pCacher->ReadBag(idOnly.get(), nullptr, -1))
                return 1;
            id = idOnly->GetMsgID();
        }
        m_pMessage = protocol->CreateReadProtocolMessage(static_cast<int>(id));
        if (!m_pMessage) {
            CString text;
            if (m_pSender)
                text.Format(L"Protocol ERROR unknown msgid:%d from '%s'", static_cast<int>(id),
                            SOCKADDRToString(m_pSender.get()).GetString());
            else
                text.Format(L"Protocol ERROR unknown msgid:%d", static_cast<int>(id));
            QorSockLog(CString(), L"CPacketData::ReadData", LOG_LEVEL_ERROR, text);
            return 0;
        }
    }
    const int id = QorGetProtocolMessageID(m_pMessage.get(), -1);
    if (m_pCacher->ReadBag(m_pMessage.get(), protocol, id)) {
        if (m_pSender)
            m_pMessage->SetAddrFrom(*m_pSender);
        message = std::move(m_pMessage);
        m_pMessage.reset();
    }
    return 1;
}
