#include "baselib/buffers/smartbufferaccess.h"

#include <climits>
#include <cstring>
#include <string>

#include "platform/textconv.h"

namespace {

constexpr int kWideCountLimitBit = 0x40000000;

}  // namespace

// ------------------------------------------------------------ access

CSmartBufferAccess::CSmartBufferAccess() : m_buffer(new CSmartBuffer(CSmartBuffer::DefaultGranularity)) {}

CSmartBufferAccess::CSmartBufferAccess(CSmartBuffer* buffer)
    : m_buffer(buffer ? buffer : new CSmartBuffer(CSmartBuffer::DefaultGranularity))
{
}

CSmartBufferAccess::~CSmartBufferAccess() = default;

boost::intrusive_ptr<CSmartBuffer> CSmartBufferAccess::Detach()
{
    boost::intrusive_ptr<CSmartBuffer> buffer;
    buffer.swap(m_buffer);
    m_position = 0;
    return buffer;
}

bool CSmartBufferAccess::Cover(long long end)
{
    if (!m_buffer || end < 0 || end > INT_MAX)
        return false;
    if (end <= m_buffer->GetUsedSize())
        return true;
    const int size = static_cast<int>(end);
    return m_buffer->EnsureMinSize(size) && m_buffer->SetUsedSize(size);
}

int CSmartBufferAccess::Seek(int offset, SMART_BUFFER_OFFSET origin)
{
    if (!m_buffer)
        return -1;
    long long base;
    switch (origin) {
    case SMART_BUFFER_BEGIN: base = 0; break;
    case SMART_BUFFER_END: base = m_buffer->GetUsedSize(); break;
    case SMART_BUFFER_CURRENT: base = m_position; break;
    default: return -1;
    }
    const long long target = base + offset;
    if (!Cover(target))
        return -1;
    const int previous = m_position;
    m_position = static_cast<int>(target);
    return previous;
}

const unsigned char* CSmartBufferAccess::AccessBuffer(unsigned int length)
{
    if (!m_buffer)
        return nullptr;
    if (length == 0)
        return m_buffer->GetAt(m_position);
    const long long end = static_cast<long long>(m_position) + length;
    if (!Cover(end))
        return nullptr;
    const unsigned char* at = m_buffer->GetAt(m_position);
    m_position = static_cast<int>(end);
    return at;
}

// ------------------------------------------------------------ reader

CSmartBufferReader::CSmartBufferReader() = default;

CSmartBufferReader::CSmartBufferReader(CSmartBuffer* buffer) : CSmartBufferAccess(buffer)
{
    m_position = m_buffer->GetReadPointer();
}

CSmartBufferReader::~CSmartBufferReader() = default;

int CSmartBufferReader::CanRead(int length) const
{
    return m_buffer && length >= 0 &&
           static_cast<long long>(m_position) + length <= static_cast<long long>(m_buffer->GetUsedSize());
}

int CSmartBufferReader::Read(unsigned char* dst, int length)
{
    if (!CanRead(length))
        return 0;
    if (length == 0)
        return 1;
    const unsigned char* at = AccessBuffer(static_cast<unsigned int>(length));
    if (!at)
        return 0;
    std::memcpy(dst, at, static_cast<std::size_t>(length));
    return 1;
}

int CSmartBufferReader::Read(CStringA& text)
{
    int length = 0;
    unsigned char bytes[4];
    if (!Read(bytes, 4)) {
        text.Empty();
        return 0;
    }
    std::memcpy(&length, bytes, 4);
    if (length < 0 || !CanRead(length)) {
        text.Empty();
        return 0;
    }
    const unsigned char* at = AccessBuffer(static_cast<unsigned int>(length));
    if (length > 0 && !at) {
        text.Empty();
        return 0;
    }
    text = length > 0 ? CStringA(reinterpret_cast<const char*>(at), length) : CStringA();
    return 1;
}

int CSmartBufferReader::Read(CStringW& text)
{
    int count = 0;
    unsigned char bytes[4];
    if (!Read(bytes, 4)) {
        text.Empty();
        return 0;
    }
    std::memcpy(&count, bytes, 4);
    if (count < 0 || (count & kWideCountLimitBit) || !CanRead(count * 2)) {
        text.Empty();
        return 0;
    }
    const unsigned char* at = AccessBuffer(static_cast<unsigned int>(count * 2));
    if (count > 0 && !at) {
        text.Empty();
        return 0;
    }
    text = count > 0 ? CStringW(platform::Utf16LEToWide(at, static_cast<std::size_t>(count) * 2)) : CStringW();
    return 1;
}

boost::intrusive_ptr<CSmartBuffer> CSmartBufferReader::Detach()
{
    if (m_buffer)
        m_buffer->SetReadPointer(m_position, SMART_BUFFER_BEGIN);
    return CSmartBufferAccess::Detach();
}

// ------------------------------------------------------------ writer

CSmartBufferWriter::CSmartBufferWriter() = default;

CSmartBufferWriter::CSmartBufferWriter(CSmartBuffer* buffer) : CSmartBufferAccess(buffer)
{
    m_position = m_buffer->GetWritePointer();
}

CSmartBufferWriter::~CSmartBufferWriter() = default;

int CSmartBufferWriter::Write(const unsigned char* src, int length)
{
    if (length == 0)
        return 1;
    if (length < 0)
        return 0;
    unsigned char* at = const_cast<unsigned char*>(AccessBuffer(static_cast<unsigned int>(length)));
    if (!at)
        return 0;
    std::memmove(at, src, static_cast<std::size_t>(length));
    return 1;
}

int CSmartBufferWriter::Write(const CStringA& text)
{
    const int length = text.GetLength();
    unsigned char bytes[4];
    std::memcpy(bytes, &length, 4);
    if (!Write(bytes, 4))
        return 0;
    return Write(reinterpret_cast<const unsigned char*>(text.GetString()), length);
}

int CSmartBufferWriter::Write(const CStringW& text)
{
    const std::string units = platform::WideToUtf16LE(text.GetView());
    const std::size_t count = units.size() / 2;
    const int stored = count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
    unsigned char bytes[4];
    std::memcpy(bytes, &stored, 4);
    if (!Write(bytes, 4))
        return 0;
    if (stored & kWideCountLimitBit)
        return 0;
    return Write(reinterpret_cast<const unsigned char*>(units.data()), static_cast<int>(units.size()));
}

boost::intrusive_ptr<CSmartBuffer> CSmartBufferWriter::Detach()
{
    if (m_buffer)
        m_buffer->SetWritePointer(m_position, SMART_BUFFER_BEGIN);
    return CSmartBufferAccess::Detach();
}
