#include "corevalues/values/smartbuffervalue.h"

#include <climits>
#include <cstring>
#include <new>

#include "platform/archive.h"
#include "platform/winerror.h"

CBufferValueBase::~CBufferValueBase() = default;

CSmartBufferValue::CSmartBufferValue() = default;

CSmartBufferValue::CSmartBufferValue(const boost::intrusive_ptr<CSmartBuffer>& buffer) : m_buffer(buffer) {}

CSmartBufferValue::CSmartBufferValue(const CSmartBufferValue& other) : CBufferValueBase(other), CQorBinaryValueHolder()
{
    *this = other;
}

CSmartBufferValue& CSmartBufferValue::operator=(const CSmartBufferValue& other)
{
    if (this == &other)
        return *this;
    CBufferValueBase::operator=(other);
    if (!other.m_buffer) {
        // Nothing to copy from; the copy mirrors the source and holds none
        // (a shared buffer of this value is left untouched).
        m_buffer.reset();
        return *this;
    }
    if (!m_buffer)
        m_buffer = new CSmartBuffer(CSmartBuffer::DefaultGranularity);
    *m_buffer = *other.m_buffer;
    return *this;
}

CSmartBufferValue::~CSmartBufferValue() = default;

boost::intrusive_ptr<CQorValue> CSmartBufferValue::ConstructCQorSmartBufferValue()
{
    return boost::intrusive_ptr<CQorValue>(new CSmartBufferValue());
}

CQorValue* CSmartBufferValue::Clone() const
{
    return QorCloneOrNull([this] { return new CSmartBufferValue(*this); });
}

int CSmartBufferValue::Attach(const boost::intrusive_ptr<CSmartBuffer>& buffer)
{
    m_buffer = buffer;
    return 1;
}

DWORD CSmartBufferValue::GetSize() const
{
    if (!m_buffer || m_buffer->GetUsedSize() < 0)
        return 0;
    return static_cast<DWORD>(m_buffer->GetUsedSize());
}

DWORD CSmartBufferValue::CopyTo(BYTE* target, DWORD capacity)
{
    if (target == nullptr || !m_buffer)
        return 0;
    const DWORD size = GetSize();
    const DWORD count = size < capacity ? size : capacity;
    if (count == 0)
        return 0;
    std::memcpy(target, m_buffer->GetReadBuffer(0), count);
    return count;
}

CQorError CSmartBufferValue::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CSmartBufferValue::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!m_buffer)
            return CQorError(EC_NotInit);
        const DWORD n = GetSize();
        ar << n;
        if (n > 0)
            ar.Write(m_buffer->GetReadBuffer(0), static_cast<UINT>(n));
        return CQorErrorOKClass();
    }
    DWORD n = 0;
    ar >> n;
    // The length comes from outside: the bytes must be there before any
    // memory is taken for them.
    ar.CheckAvailable(n, 1);
    if (n > static_cast<DWORD>(INT_MAX))
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(CSmartBuffer::DefaultGranularity));
    const int size = static_cast<int>(n);
    if (!buffer->EnsureMinSize(size))
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    if (size > 0) {
        BYTE* target = buffer->GetBufferForWrite(0, size);
        if (target == nullptr)
            return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
        ar.EnsureRead(target, static_cast<UINT>(size));
    }
    buffer->SetWritePointer(size, SMART_BUFFER_BEGIN);
    // A new buffer: whoever shared the old one keeps its bytes.
    m_buffer = std::move(buffer);
    return CQorErrorOKClass();
}
