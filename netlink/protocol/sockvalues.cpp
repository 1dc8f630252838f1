#include "netlink/protocol/sockvalues.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "corevalues/values/qorpropertybag.h"
#include "platform/archive.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

CStringA WideToAnsi(const CString& text)
{
    return CStringA(platform::WideToCodePage(text.GetView(), CP_ACP));
}

CString AnsiToWide(const CStringA& text)
{
    return CString(platform::CodePageToWide(text.GetView(), CP_ACP));
}

const CDataSockValue* SockStringOf(const CQorValue* value)
{
    if (value == nullptr || value->GetValueType() != static_cast<int>(QOR_TYPEID_SOCK_STRING))
        return nullptr;
    return dynamic_cast<const CDataSockValue*>(value);
}

QORVALUE_SOCK_TYPE SingleKind(bool wide, int sized)
{
    if (wide)
        return sized ? SOCKVAL_STRINGW : SOCKVAL_STRINGW_ZT;
    return sized ? SOCKVAL_STRINGA : SOCKVAL_STRINGA_ZT;
}

QORVALUE_SOCK_TYPE ArrayKind(bool wide, int sized)
{
    if (wide)
        return sized ? SOCKVAL_STRINGW_ARRAY : SOCKVAL_STRINGW_ZT_ARRAY;
    return sized ? SOCKVAL_STRINGA_ARRAY : SOCKVAL_STRINGA_ZT_ARRAY;
}

}  // namespace

// ============================================================ property

CSockDataProperty::CSockDataProperty(int id, CQorValue* value, const wchar_t* name, const wchar_t* description)
    : CQorProperty(QORPROPERTY_CLASS_PROPERTY, QOR_PROPERTY_TYPE_SOCK_DATA, id, value, name, description), m_filled(0)
{
}

CSockDataProperty::~CSockDataProperty() = default;

boost::intrusive_ptr<CQorProperty> CSockDataProperty::ConstructSockProperty()
{
    return boost::intrusive_ptr<CQorProperty>(new CSockDataProperty(0, nullptr, nullptr, nullptr));
}

boost::intrusive_ptr<CQorProperty> CSockDataProperty::CloneProperty(CQorPropertyBag* /*parent*/) const
{
    return {};
}

int CSockDataProperty::GetStringValueW(CStringW& out) const
{
    const CDataSockValue* v = SockStringOf(GetPropValue());
    if (v == nullptr || !v->IsUnicodeString())
        return 0;
    out = v->GetRawStringW();
    return 1;
}

int CSockDataProperty::GetStringValueA(CStringA& out) const
{
    const CDataSockValue* v = SockStringOf(GetPropValue());
    if (v == nullptr || !v->IsANSIString())
        return 0;
    out = v->GetRawStringA();
    return 1;
}

int CSockDataProperty::GetStringValue(CString& out) const
{
    const CDataSockValue* v = SockStringOf(GetPropValue());
    if (v == nullptr || v->IsArrayKind())
        return 0;
    out = v->GetStringValueW();
    return 1;
}

CStringA CSockDataProperty::GetStringValueDefA(const CStringA& defaultValue) const
{
    CStringA text;
    return GetStringValueA(text) ? text : defaultValue;
}

CStringW CSockDataProperty::GetStringValueDefW(const CStringW& defaultValue) const
{
    CStringW text;
    return GetStringValueW(text) ? text : defaultValue;
}

CString CSockDataProperty::GetStringValueDef(const CString& defaultValue) const
{
    CString text;
    return GetStringValue(text) ? text : defaultValue;
}

// ====================================================== socket strings

CDataSockValue::CDataSockValue(QORVALUE_SOCK_TYPE kind)
    : CQorValue(CQorValueType(QOR_TYPEID_SOCK_STRING)),
      m_kind(kind >= SOCKVAL_STRINGW && kind <= SOCKVAL_STRINGA_ZT_ARRAY ? kind : SOCKVAL_STRINGW)
{
}

CDataSockValue::CDataSockValue(const CString& text, int sized) : CDataSockValue(SingleKind(true, sized))
{
    m_textW = text;
}

CDataSockValue::CDataSockValue(const CStringA& text, int sized) : CDataSockValue(SingleKind(false, sized))
{
    m_textA = text;
}

CDataSockValue::CDataSockValue(const wchar_t* text, int sized) : CDataSockValue(SingleKind(true, sized))
{
    if (text != nullptr)
        m_textW = text;
}

CDataSockValue::CDataSockValue(const char* text, int sized) : CDataSockValue(SingleKind(false, sized))
{
    if (text != nullptr)
        m_textA = text;
}

CDataSockValue::CDataSockValue(const CSockStringWArray& items, int sized) : CDataSockValue(ArrayKind(true, sized))
{
    m_itemsW.Copy(items);
}

CDataSockValue::CDataSockValue(const CSockStringAArray& items, int sized) : CDataSockValue(ArrayKind(false, sized))
{
    m_itemsA.Copy(items);
}

CDataSockValue::~CDataSockValue() = default;

boost::intrusive_ptr<CQorValue> CDataSockValue::Construct()
{
    return boost::intrusive_ptr<CQorValue>(new CDataSockValue(SOCKVAL_STRINGW));
}

CQorValue* CDataSockValue::Clone() const
{
    return nullptr;
}

int CDataSockValue::GetValue(CString& out) const
{
    switch (m_kind) {
    case SOCKVAL_STRINGW:
    case SOCKVAL_STRINGW_ZT:
        out = m_textW;
        return 1;
    case SOCKVAL_STRINGA:
    case SOCKVAL_STRINGA_ZT:
        out = AnsiToWide(m_textA);
        return 1;
    default:
        return 0;
    }
}

int CDataSockValue::GetValue(CStringA& out) const
{
    switch (m_kind) {
    case SOCKVAL_STRINGA:
    case SOCKVAL_STRINGA_ZT:
        out = m_textA;
        return 1;
    case SOCKVAL_STRINGW:
    case SOCKVAL_STRINGW_ZT:
        out = WideToAnsi(m_textW);
        return 1;
    default:
        return 0;
    }
}

int CDataSockValue::GetValue(CSockStringWArray& out) const
{
    if (!IsArrayKind())
        return 0;
    out.RemoveAll();
    if (IsWideKind()) {
        out.Copy(m_itemsW);
    } else {
        out.SetSize(0, m_itemsA.GetSize());
        for (INT_PTR i = 0; i < m_itemsA.GetSize(); ++i)
            out.Add(AnsiToWide(m_itemsA[i]));
    }
    return 1;
}

int CDataSockValue::GetValue(CSockStringAArray& out) const
{
    if (!IsArrayKind())
        return 0;
    out.RemoveAll();
    if (!IsWideKind()) {
        out.Copy(m_itemsA);
    } else {
        out.SetSize(0, m_itemsW.GetSize());
        for (INT_PTR i = 0; i < m_itemsW.GetSize(); ++i)
            out.Add(WideToAnsi(m_itemsW[i]));
    }
    return 1;
}

int CDataSockValue::GetValue(CStringArray& out) const
{
    if (!IsArrayKind())
        return 0;
    out.SetSize(0);
    if (IsWideKind()) {
        for (INT_PTR i = 0; i < m_itemsW.GetSize(); ++i)
            out.Add(m_itemsW[i]);
    } else {
        for (INT_PTR i = 0; i < m_itemsA.GetSize(); ++i)
            out.Add(AnsiToWide(m_itemsA[i]));
    }
    return 1;
}

int CDataSockValue::SetValue(const CString& text)
{
    if (IsUnicodeString()) {
        m_textW = text;
        return 1;
    }
    if (IsANSIString())
        return SetValue(WideToAnsi(text));
    return 0;
}

int CDataSockValue::SetValue(const CStringA& text)
{
    if (IsANSIString()) {
        m_textA = text;
        return 1;
    }
    if (IsUnicodeString())
        return SetValue(AnsiToWide(text));
    return 0;
}

int CDataSockValue::SetArray(const CSockStringWArray& items)
{
    if (!IsArrayKind())
        return 0;
    if (IsWideKind()) {
        m_itemsW.Copy(items);
        return 1;
    }
    m_itemsA.SetSize(0, items.GetSize());
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        m_itemsA.Add(WideToAnsi(items[i]));
    return 1;
}

int CDataSockValue::SetArray(const CSockStringAArray& items)
{
    if (!IsArrayKind())
        return 0;
    if (!IsWideKind()) {
        m_itemsA.Copy(items);
        return 1;
    }
    m_itemsW.SetSize(0, items.GetSize());
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        m_itemsW.Add(AnsiToWide(items[i]));
    return 1;
}

const CSockStringWArray* CDataSockValue::GetStringWArray() const
{
    return (m_kind == SOCKVAL_STRINGW_ARRAY || m_kind == SOCKVAL_STRINGW_ZT_ARRAY) ? &m_itemsW : nullptr;
}

const CSockStringAArray* CDataSockValue::GetStringAArray() const
{
    return (m_kind == SOCKVAL_STRINGA_ARRAY || m_kind == SOCKVAL_STRINGA_ZT_ARRAY) ? &m_itemsA : nullptr;
}

CSockStringWArray* CDataSockValue::GetStringWArray()
{
    return (m_kind == SOCKVAL_STRINGW_ARRAY || m_kind == SOCKVAL_STRINGW_ZT_ARRAY) ? &m_itemsW : nullptr;
}

CSockStringAArray* CDataSockValue::GetStringAArray()
{
    return (m_kind == SOCKVAL_STRINGA_ARRAY || m_kind == SOCKVAL_STRINGA_ZT_ARRAY) ? &m_itemsA : nullptr;
}

CString CDataSockValue::GetStringValueW() const
{
    CString text;
    return GetValue(text) ? text : CString();
}

CStringA CDataSockValue::GetStringValueA() const
{
    CStringA text;
    return GetValue(text) ? text : CStringA();
}

CString CDataSockValue::GetStringValue() const
{
    return GetStringValueW();
}

// ======================================================= custom values

CDataSockValueCustom::~CDataSockValueCustom() = default;

CQorValue* CDataSockValueCustom::Clone() const
{
    return nullptr;
}

// ================================================== global memory value

namespace {

// The library's own movable blocks: a size header in front of the bytes.
struct GlobalBlock {
    std::size_t size;
    alignas(std::max_align_t) unsigned char data[1];
};

void* OwnGlobalAlloc(std::size_t bytes)
{
    if (bytes > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    void* memory = std::malloc(offsetof(GlobalBlock, data) + (bytes > 0 ? bytes : 1));
    if (memory == nullptr)
        return nullptr;
    auto* block = static_cast<GlobalBlock*>(memory);
    block->size = bytes;
    return block;
}

void* OwnGlobalLock(void* block)
{
    return block != nullptr ? static_cast<GlobalBlock*>(block)->data : nullptr;
}

int OwnGlobalUnlock(void* /*block*/)
{
    return 1;
}

std::size_t OwnGlobalSize(void* block)
{
    return block != nullptr ? static_cast<GlobalBlock*>(block)->size : 0;
}

void OwnGlobalFree(void* block)
{
    std::free(block);
}

std::mutex g_globalMemoryLock;
QorGlobalMemoryFunctions g_globalMemory{OwnGlobalAlloc, OwnGlobalLock, OwnGlobalUnlock, OwnGlobalSize, OwnGlobalFree};

QorGlobalMemoryFunctions GlobalMemory()
{
    std::lock_guard<std::mutex> lock(g_globalMemoryLock);
    return g_globalMemory;
}

}  // namespace

void QorSetGlobalMemoryFunctions(const QorGlobalMemoryFunctions& functions)
{
    std::lock_guard<std::mutex> lock(g_globalMemoryLock);
    if (functions.alloc && functions.lock && functions.unlock && functions.size && functions.free)
        g_globalMemory = functions;
    else
        g_globalMemory = {OwnGlobalAlloc, OwnGlobalLock, OwnGlobalUnlock, OwnGlobalSize, OwnGlobalFree};
}

const QorGlobalMemoryFunctions& QorGetGlobalMemoryFunctions()
{
    std::lock_guard<std::mutex> lock(g_globalMemoryLock);
    return g_globalMemory;
}

CHGLOBALValue::CHGLOBALValue(void* handle, DWORD sizeLimit, int owns)
    : m_handle(handle), m_sizeLimit(sizeLimit), m_owns(owns)
{
}

CHGLOBALValue::CHGLOBALValue(const CHGLOBALValue& other)
    : CBufferValueBase(other), m_handle(other.m_handle), m_sizeLimit(other.m_sizeLimit), m_owns(0)
{
}

CHGLOBALValue& CHGLOBALValue::operator=(const CHGLOBALValue& other)
{
    if (this == &other)
        return *this;
    CBufferValueBase::operator=(other);
    // Assigning our own block to ourselves through another copy must not
    // free it.
    if (m_handle != other.m_handle)
        ReleaseBuffer();
    m_handle = other.m_handle;
    m_sizeLimit = other.m_sizeLimit;
    m_owns = 0;
    m_view.reset();
    return *this;
}

CHGLOBALValue::~CHGLOBALValue()
{
    ReleaseBuffer();
}

void CHGLOBALValue::ReleaseBuffer()
{
    if (m_handle != nullptr && m_owns)
        GlobalMemory().free(m_handle);
    m_handle = nullptr;
    m_sizeLimit = 0;
    m_owns = 0;
    m_view.reset();
}

DWORD CHGLOBALValue::GetSize() const
{
    if (m_handle == nullptr)
        return 0;
    const std::size_t blockSize = GlobalMemory().size(m_handle);
    DWORD size = blockSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(blockSize);
    if (m_sizeLimit != 0 && m_sizeLimit < size)
        size = m_sizeLimit;
    return size;
}

DWORD CHGLOBALValue::CopyTo(BYTE* destination, DWORD capacity)
{
    const DWORD size = GetSize();
    const DWORD count = size < capacity ? size : capacity;
    if (count == 0 || destination == nullptr || m_handle == nullptr)
        return 0;
    const QorGlobalMemoryFunctions memory = GlobalMemory();
    const void* bytes = memory.lock(m_handle);
    if (bytes == nullptr)
        return 0;
    std::memcpy(destination, bytes, count);
    memory.unlock(m_handle);
    return count;
}

boost::intrusive_ptr<CSmartBuffer> CHGLOBALValue::GetBufferCopy() const
{
    const DWORD size = GetSize();
    if (m_handle == nullptr || size == 0 || size > static_cast<DWORD>(INT_MAX))
        return {};
    const QorGlobalMemoryFunctions memory = GlobalMemory();
    const void* bytes = memory.lock(m_handle);
    if (bytes == nullptr)
        return {};
    boost::intrusive_ptr<CSmartBuffer> buffer(new (std::nothrow) CSmartBuffer(CSmartBuffer::DefaultGranularity));
    if (!buffer || !buffer->Write(static_cast<const unsigned char*>(bytes), static_cast<int>(size)))
        buffer.reset();
    memory.unlock(m_handle);
    return buffer;
}

CSmartBuffer* CHGLOBALValue::GetBuffer() const
{
    m_view = GetBufferCopy();
    return m_view.get();
}

int CHGLOBALValue::Attach(const boost::intrusive_ptr<CSmartBuffer>& buffer)
{
    ReleaseBuffer();
    if (!buffer || buffer->GetUsedSize() <= 0)
        return 0;
    const int size = buffer->GetUsedSize();
    const QorGlobalMemoryFunctions memory = GlobalMemory();
    void* block = memory.alloc(static_cast<std::size_t>(size));
    if (block == nullptr)
        return 0;
    void* bytes = memory.lock(block);
    if (bytes == nullptr) {
        memory.free(block);
        return 0;
    }
    std::memcpy(bytes, buffer->GetReadBuffer(0), static_cast<std::size_t>(size));
    memory.unlock(block);
    m_handle = block;
    m_owns = 1;
    return 1;
}

CQorError CHGLOBALValue::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeGuard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentSerializeVersion();
            return Serialize0(ar);
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0)
            return QorUnknownSerializeVersion(version);
        return Serialize0(ar);
    });
}

CQorError CHGLOBALValue::Serialize0(CArchive& ar)
{
    return QorSerializeGuard([&]() -> CQorError {
        if (ar.IsStoring()) {
            const QorGlobalMemoryFunctions memory = GlobalMemory();
            const void* bytes = m_handle != nullptr ? memory.lock(m_handle) : nullptr;
            const WORD flag = bytes != nullptr ? 1 : 0;
            ar << flag;
            if (bytes != nullptr) {
                const DWORD size = GetSize();
                ar << size;
                if (size > 0)
                    ar.Write(bytes, static_cast<UINT>(size));
                memory.unlock(m_handle);
            }
            return CQorErrorOKClass();
        }
        ReleaseBuffer();
        WORD flag = 0;
        ar >> flag;
        if (flag == 0)
            return CQorErrorOKClass();
        DWORD size = 0;
        ar >> size;
        // The count comes from outside: the bytes must be there before the
        // block is taken.
        ar.CheckAvailable(size, 1);
        if (size > static_cast<DWORD>(INT_MAX))
            return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
        const QorGlobalMemoryFunctions memory = GlobalMemory();
        void* block = memory.alloc(size);
        if (block == nullptr)
            return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
        void* bytes = memory.lock(block);
        if (bytes == nullptr) {
            memory.free(block);
            return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
        }
        m_handle = block;
        m_owns = 1;
        if (size > 0)
            ar.EnsureRead(bytes, static_cast<UINT>(size));
        memory.unlock(block);
        return CQorErrorOKClass();
    });
}

// ============================================================ look-ups

int QorGetSockStringValue(CQorPropertyBag* bag, int id, CString& out)
{
    if (bag == nullptr)
        return 0;
    const CDataSockValue* v = SockStringOf(bag->GetPropertyValue(id));
    if (v == nullptr)
        return 0;
    CString text;
    if (!v->GetValue(text))
        return 0;
    out = text;
    return 1;
}

int QorGetSockStringValueW(CQorPropertyBag* bag, int id, CString& out)
{
    return QorGetSockStringValue(bag, id, out);
}

int QorGetSockStringValueA(CQorPropertyBag* bag, int id, CStringA& out)
{
    if (bag == nullptr)
        return 0;
    const CDataSockValue* v = SockStringOf(bag->GetPropertyValue(id));
    if (v == nullptr)
        return 0;
    CStringA text;
    if (!v->GetValue(text))
        return 0;
    out = text;
    return 1;
}
