#include "baselib/buffers/smartbuffer.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/textconv.h"

namespace {

int ClampGranularity(long long g)
{
    if (g < CSmartBuffer::MinGranularity)
        return CSmartBuffer::MinGranularity;
    if (g > CSmartBuffer::MaxGranularity)
        return CSmartBuffer::MaxGranularity;
    return static_cast<int>(g);
}

}  // namespace

CSmartBuffer::CSmartBuffer(int granularity) : m_granularity(ClampGranularity(granularity)) {}

CSmartBuffer::CSmartBuffer(unsigned int granularity) : m_granularity(ClampGranularity(granularity)) {}

CSmartBuffer::CSmartBuffer(int copy, unsigned char* data, int size, int granularity)
    : m_granularity(granularity > 0 ? granularity : DefaultGranularity)
{
    if (size < 0)
        size = 0;
    if (copy) {
        if (data && size > 0 && Alloc(size)) {
            std::memcpy(m_data, data, static_cast<std::size_t>(size));
            m_usedSize = size;
        }
    } else {
        m_data = data;
        m_usedSize = m_allocatedSize = data ? size : 0;
    }
}

CSmartBuffer::CSmartBuffer(int copy, unsigned char* data, unsigned int size, unsigned int granularity)
    : CSmartBuffer(copy, data, size > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(size),
                   granularity > static_cast<unsigned>(INT_MAX) ? 0 : static_cast<int>(granularity))
{
}

CSmartBuffer::CSmartBuffer(const CSmartBuffer& other)
    : CReferenceCount(), CGenericData(other), m_granularity(other.m_granularity)
{
    if (other.m_usedSize > 0 && Alloc(other.m_usedSize)) {
        std::memcpy(m_data, other.m_data, static_cast<std::size_t>(other.m_usedSize));
        m_usedSize = other.m_usedSize;
        m_writePointer = other.m_writePointer;
        m_readPointer = other.m_readPointer;
    }
}

CSmartBuffer& CSmartBuffer::operator=(const CSmartBuffer& other)
{
    if (this == &other)
        return *this;
    const int oldGranularity = m_granularity;
    m_granularity = other.m_granularity;
    if (m_external) {
        // The copy gets storage of its own; the foreign memory is left alone,
        // and it stays attached when that storage cannot be had.
        long long rounded = RoundedSize(other.m_usedSize);
        unsigned char* fresh = nullptr;
        if (rounded > 0)
            fresh = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(rounded)));
        if (rounded < 0 || (rounded > 0 && !fresh)) {
            m_granularity = oldGranularity;
            return *this;
        }
        m_data = fresh;
        m_allocatedSize = static_cast<int>(rounded);
        m_external = 0;
    } else if (other.m_usedSize > 0 || m_data) {
        if (!Realloc(other.m_usedSize)) {
            m_granularity = oldGranularity;
            return *this;
        }
    }
    if (other.m_usedSize > 0)
        std::memcpy(m_data, other.m_data, static_cast<std::size_t>(other.m_usedSize));
    m_usedSize = other.m_usedSize;
    m_writePointer = other.m_writePointer;
    m_readPointer = other.m_readPointer;
    return *this;
}

CSmartBuffer::CSmartBuffer(CSmartBuffer&& other) noexcept
    : CReferenceCount(),
      CGenericData(other),
      m_granularity(other.m_granularity),
      m_data(other.m_data),
      m_usedSize(other.m_usedSize),
      m_allocatedSize(other.m_allocatedSize),
      m_writePointer(other.m_writePointer),
      m_readPointer(other.m_readPointer),
      m_external(other.m_external)
{
    other.m_data = nullptr;
    other.m_usedSize = other.m_allocatedSize = other.m_writePointer = other.m_readPointer = other.m_external = 0;
}

CSmartBuffer& CSmartBuffer::operator=(CSmartBuffer&& other) noexcept
{
    if (this == &other)
        return *this;
    Free();
    m_granularity = other.m_granularity;
    m_data = other.m_data;
    m_usedSize = other.m_usedSize;
    m_allocatedSize = other.m_allocatedSize;
    m_writePointer = other.m_writePointer;
    m_readPointer = other.m_readPointer;
    m_external = other.m_external;
    other.m_data = nullptr;
    other.m_usedSize = other.m_allocatedSize = other.m_writePointer = other.m_readPointer = other.m_external = 0;
    return *this;
}

CSmartBuffer::~CSmartBuffer()
{
    Free();
}

// ------------------------------------------------------------ storage

int CSmartBuffer::GetBlockCount(int size) const
{
    if (size <= 0)
        return 0;
    return static_cast<int>((static_cast<long long>(size) + m_granularity - 1) / m_granularity);
}

long long CSmartBuffer::RoundedSize(int size) const
{
    long long rounded = static_cast<long long>(GetBlockCount(size)) * m_granularity;
    return rounded > INT_MAX ? -1 : rounded;
}

void CSmartBuffer::Free()
{
    if (!m_external)
        std::free(m_data);
    m_data = nullptr;
    m_allocatedSize = 0;
}

int CSmartBuffer::Alloc(int size)
{
    if (m_external || size < 0)
        return 0;
    long long rounded = RoundedSize(size);
    if (rounded < 0)
        return 0;
    Free();
    m_usedSize = m_writePointer = m_readPointer = 0;
    if (rounded == 0)
        return 1;
    m_data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(rounded)));
    if (!m_data)
        return 0;
    m_allocatedSize = static_cast<int>(rounded);
    return 1;
}

int CSmartBuffer::Realloc(int size)
{
    if (m_external || size < 0)
        return 0;
    if (!m_data)
        return Alloc(size);
    long long rounded = RoundedSize(size);
    if (rounded < 0)
        return 0;
    if (rounded == m_allocatedSize)
        return 1;
    if (rounded == 0)
        rounded = m_granularity;  // keep valid storage; realloc(p, 0) would free it
    auto* grown = static_cast<unsigned char*>(std::realloc(m_data, static_cast<std::size_t>(rounded)));
    if (!grown)
        return 0;
    m_data = grown;
    m_allocatedSize = static_cast<int>(rounded);
    if (m_usedSize > m_allocatedSize)
        m_usedSize = m_allocatedSize;
    if (m_writePointer > m_usedSize)
        m_writePointer = m_usedSize;
    if (m_readPointer > m_usedSize)
        m_readPointer = m_usedSize;
    return 1;
}

int CSmartBuffer::Extend(long long end)
{
    if (end < 0 || end > INT_MAX)
        return 0;
    if (end <= m_usedSize)
        return 1;
    if (m_external)
        return 0;
    if (end > m_allocatedSize && !Realloc(static_cast<int>(end)))
        return 0;
    m_usedSize = static_cast<int>(end);
    return 1;
}

int CSmartBuffer::ExtendKeeping(long long end, const unsigned char*& src)
{
    const auto at = reinterpret_cast<std::uintptr_t>(src);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_data);
    const bool inside = m_data && at >= begin && at < begin + static_cast<std::uintptr_t>(m_allocatedSize);
    if (!Extend(end))
        return 0;
    if (inside)
        src = m_data + (at - begin);
    return 1;
}

int CSmartBuffer::EnsureMinSize(int size)
{
    if (m_external || size < 0)
        return 0;
    if (size > m_allocatedSize)
        return Realloc(size);
    return 1;
}

int CSmartBuffer::SetUsedSize(int size)
{
    if (m_external || size < 0)
        return 0;
    if (size > m_allocatedSize) {
        if (!Realloc(size))
            return 0;
        m_usedSize = size;
        return 1;
    }
    m_usedSize = size;
    if (m_writePointer > size)
        m_writePointer = size;
    if (m_readPointer > size)
        m_readPointer = size;
    return 1;
}

void CSmartBuffer::Attach(unsigned char* data, int size, int external)
{
    Free();
    if (size < 0)
        size = 0;
    m_data = data;
    m_usedSize = m_allocatedSize = size;
    m_readPointer = 0;
    m_external = external ? 1 : 0;
    m_writePointer = external ? size : 0;
}

unsigned char* CSmartBuffer::Detach()
{
    unsigned char* data = m_data;
    m_data = nullptr;
    m_usedSize = m_allocatedSize = m_writePointer = m_readPointer = m_external = 0;
    return data;
}

unsigned char* CSmartBuffer::GetBuffer(int pos, int len)
{
    if (pos < 0)
        return nullptr;
    if (len >= 0 && !Extend(static_cast<long long>(pos) + len))
        return nullptr;
    if (!m_data)
        return nullptr;
    return m_data + pos;
}

unsigned char* CSmartBuffer::GetBufferUnsafe(int pos, int len)
{
    if (pos < 0)
        return nullptr;
    if (len >= 0) {
        long long end = static_cast<long long>(pos) + len;
        if (end > INT_MAX)
            return nullptr;
        if (end > m_allocatedSize && (m_external || !Realloc(static_cast<int>(end))))
            return nullptr;
    }
    if (!m_data)
        return nullptr;
    return m_data + pos;
}

unsigned char* CSmartBuffer::GetBufferAtWritePointer(int len)
{
    if (len < 0)
        return nullptr;
    long long end = static_cast<long long>(m_writePointer) + len;
    if (!Extend(end) || !m_data)
        return nullptr;
    unsigned char* at = m_data + m_writePointer;
    m_writePointer = static_cast<int>(end);
    return at;
}

unsigned char* CSmartBuffer::GetBufferAtWritePointer(unsigned int len)
{
    if (len > static_cast<unsigned>(INT_MAX))
        return nullptr;
    return GetBufferAtWritePointer(static_cast<int>(len));
}

// ------------------------------------------------------------ pointers

int CSmartBuffer::SetWritePointer(int offset, SMART_BUFFER_OFFSET origin)
{
    long long base;
    switch (origin) {
    case SMART_BUFFER_BEGIN: base = 0; break;
    case SMART_BUFFER_END: base = m_usedSize; break;
    case SMART_BUFFER_CURRENT: base = m_writePointer; break;
    default: return 0;
    }
    long long target = base + offset;
    if (target < 0 || !Extend(target))
        return 0;
    m_writePointer = static_cast<int>(target);
    return 1;
}

int CSmartBuffer::SetReadPointer(int offset, SMART_BUFFER_OFFSET origin)
{
    long long base;
    switch (origin) {
    case SMART_BUFFER_BEGIN: base = 0; break;
    case SMART_BUFFER_END: base = m_usedSize; break;
    case SMART_BUFFER_CURRENT: base = m_readPointer; break;
    default: return 0;
    }
    long long target = base + offset;
    if (target < 0 || !Extend(target))
        return 0;
    m_readPointer = static_cast<int>(target);
    return 1;
}

// ------------------------------------------------------------ writing

int CSmartBuffer::WriteSlow(const unsigned char* src, int len)
{
    if (len < 0)
        return 0;
    if (len == 0)
        return 1;
    long long end = static_cast<long long>(m_writePointer) + len;
    if (!ExtendKeeping(end, src))
        return 0;
    std::memmove(m_data + m_writePointer, src, static_cast<std::size_t>(len));
    m_writePointer = static_cast<int>(end);
    return 1;
}

int CSmartBuffer::Write(const unsigned char* src, unsigned int len)
{
    if (len > static_cast<unsigned>(INT_MAX))
        return 0;
    return Write(src, static_cast<int>(len));
}

int CSmartBuffer::Write(const CStringA& text)
{
    if (!Write(text.GetLength()))
        return 0;
    return Write(reinterpret_cast<const unsigned char*>(text.GetString()), text.GetLength());
}

int CSmartBuffer::Write(const CStringW& text)
{
    std::string units = platform::WideToUtf16LE(text.GetView());
    if (units.size() / 2 > static_cast<std::size_t>(INT_MAX / 2))
        return 0;
    if (!Write(static_cast<int>(units.size() / 2)))
        return 0;
    return Write(reinterpret_cast<const unsigned char*>(units.data()), static_cast<int>(units.size()));
}

int CSmartBuffer::WriteWithoutSize(const CStringA& text, int terminate)
{
    if (!Write(reinterpret_cast<const unsigned char*>(text.GetString()), text.GetLength()))
        return 0;
    if (terminate) {
        const unsigned char zero = 0;
        return Write(&zero, 1);
    }
    return 1;
}

int CSmartBuffer::WriteWithoutSize(const CStringW& text, int terminate)
{
    std::string units = platform::WideToUtf16LE(text.GetView());
    if (terminate)
        units.append(2, '\0');
    if (units.size() > static_cast<std::size_t>(INT_MAX))
        return 0;
    return Write(reinterpret_cast<const unsigned char*>(units.data()), static_cast<int>(units.size()));
}

int CSmartBuffer::Append(const CSmartBuffer& other)
{
    int count = other.m_usedSize;
    if (!SetWritePointer(0, SMART_BUFFER_END))
        return 0;
    if (count == 0)
        return 1;
    // Growing may move our storage; when appending to ourselves the source
    // is that same storage, so grow first and copy from where it is then.
    if (!Extend(static_cast<long long>(m_writePointer) + count))
        return 0;
    std::memmove(m_data + m_writePointer, other.m_data, static_cast<std::size_t>(count));
    m_writePointer += count;
    return 1;
}

int CSmartBuffer::Insert(int pos, const unsigned char* src, int len)
{
    if (pos < 0 || pos > m_usedSize || len <= 0)
        return -1;
    int oldUsed = m_usedSize;
    if (!ExtendKeeping(static_cast<long long>(oldUsed) + len, src))
        return -1;
    // The source may be bytes of this buffer: copy it aside before the tail
    // moves over it.
    const auto at = reinterpret_cast<std::uintptr_t>(src);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_data);
    std::string aside;
    if (at >= begin && at < begin + static_cast<std::uintptr_t>(m_usedSize)) {
        aside.assign(reinterpret_cast<const char*>(src), static_cast<std::size_t>(len));
        src = reinterpret_cast<const unsigned char*>(aside.data());
    }
    std::memmove(m_data + pos + len, m_data + pos, static_cast<std::size_t>(oldUsed - pos));
    std::memcpy(m_data + pos, src, static_cast<std::size_t>(len));
    if (m_writePointer >= pos)
        m_writePointer += len;
    return m_usedSize;
}

int CSmartBuffer::Insert(int pos, unsigned char value)
{
    return Insert(pos, &value, 1);
}

// ------------------------------------------------------------ reading

int CSmartBuffer::Delete(int pos, int count)
{
    if (pos < 0 || pos >= m_usedSize || count < 0)
        return -1;
    int n = count < m_usedSize - pos ? count : m_usedSize - pos;
    std::memmove(m_data + pos, m_data + pos + n, static_cast<std::size_t>(m_usedSize - pos - n));
    if (m_external)
        return n;
    m_usedSize -= n;
    if (m_writePointer > m_usedSize)
        m_writePointer = m_usedSize;
    if (m_readPointer > m_usedSize)
        m_readPointer = m_usedSize;
    return n;
}

void CSmartBuffer::Clear()
{
    if (m_external)
        return;
    m_usedSize = m_writePointer = m_readPointer = 0;
}

bool CSmartBuffer::Compare(const CSmartBuffer& other) const
{
    if (this == &other)
        return true;
    if (m_usedSize != other.m_usedSize)
        return false;
    return m_usedSize == 0 || std::memcmp(m_data, other.m_data, static_cast<std::size_t>(m_usedSize)) == 0;
}

CSmartBuffer::operator CStringW() const
{
    if (!m_data || m_usedSize < 2)
        return CStringW();
    return CStringW(platform::Utf16LEToWide(m_data, static_cast<std::size_t>(m_usedSize / 2 * 2)));
}
