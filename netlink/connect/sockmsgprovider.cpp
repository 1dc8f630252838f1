#include "netlink/connect/sockmsgprovider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/packetcacher.h"
#include "platform/paths.h"

namespace {

// A value that writes bytes prepared beforehand: a chunk starts with the
// template's own values exactly as they go on the wire, since socket
// messages cannot be cloned value by value (socket strings and custom values
// refuse to be copied).
class CSockPreparedBytesValue : public CDataSockValueCustom
{
public:
    explicit CSockPreparedBytesValue(boost::intrusive_ptr<CSmartBuffer> bytes) : m_pBytes(std::move(bytes)) {}

    int CustomSockRead(const boost::intrusive_ptr<CSmartBuffer>&, int&) override { return 0; }
    int CustomSockWrite(const boost::intrusive_ptr<CSmartBuffer>& buffer) override
    {
        if (!buffer)
            return 0;
        const int n = m_pBytes ? m_pBytes->GetUsedSize() : 0;
        if (n == 0)
            return 1;
        return buffer->Write(m_pBytes->GetReadBuffer(0), n) ? 1 : 0;
    }

private:
    boost::intrusive_ptr<CSmartBuffer> m_pBytes;
};

void AppendChunkValues(CSocketPacket* packet, int index, boost::intrusive_ptr<CSmartBuffer> bytes)
{
    packet->AddValue(index);
    packet->AddValue(new CSmartBufferValue(bytes));
}

}  // namespace

// ---------------------------------------------------------------------------
// CQorSockMessageProvider

CQorSockMessageProvider::CQorSockMessageProvider(int closeConnOnEnd) : m_bCloseConnOnEnd(closeConnOnEnd) {}

CQorSockMessageProvider::~CQorSockMessageProvider() = default;

int CQorSockMessageProvider::EndSend() { return TRUE; }

// ---------------------------------------------------------------------------
// CQorSockMessageProviderData

CQorSockMessageProviderData::CQorSockMessageProviderData(int connectionID,
                                                         boost::intrusive_ptr<CQorSockMessageProvider> provider)
    : m_nConnectionID(connectionID), m_pProvider(std::move(provider))
{
}

CQorSockMessageProviderData::CQorSockMessageProviderData(const CQorSockMessageProviderData& other)
    : CReferenceCount(), m_nConnectionID(other.m_nConnectionID), m_pProvider(other.m_pProvider)
{
}

CQorSockMessageProviderData::CQorSockMessageProviderData(CQorSockMessageProviderData&& other) noexcept
    : CReferenceCount(), m_nConnectionID(other.m_nConnectionID), m_pProvider(std::move(other.m_pProvider))
{
}

CQorSockMessageProviderData& CQorSockMessageProviderData::operator=(const CQorSockMessageProviderData& other)
{
    m_nConnectionID = other.m_nConnectionID;
    m_pProvider = other.m_pProvider;
    return *this;
}

CQorSockMessageProviderData& CQorSockMessageProviderData::operator=(CQorSockMessageProviderData&& other) noexcept
{
    m_nConnectionID = other.m_nConnectionID;
    m_pProvider = std::move(other.m_pProvider);
    return *this;
}

CQorSockMessageProviderData::~CQorSockMessageProviderData() = default;

// ---------------------------------------------------------------------------
// CQorSockMessageSimple

CQorSockMessageSimple::CQorSockMessageSimple(int closeConnOnEnd, boost::intrusive_ptr<CSockMessage> message)
    : CQorSockMessageProvider(closeConnOnEnd), m_pMessage(std::move(message))
{
}

CQorSockMessageSimple::~CQorSockMessageSimple() = default;

boost::intrusive_ptr<CSocketPacket> CQorSockMessageSimple::GetNextPacket()
{
    boost::intrusive_ptr<CSocketPacket> packet(m_pMessage.get());
    m_pMessage.reset();
    return packet;
}

// ---------------------------------------------------------------------------
// CQorSockMessageProviderFile

CQorSockMessageProviderFile::CQorSockMessageProviderFile(int closeConnOnEnd, const CString& filePath, int deleteAtEnd)
    : CQorSockMessageProvider(closeConnOnEnd), m_strFilePath(filePath), m_bDeleteAtEnd(deleteAtEnd)
{
}

CQorSockMessageProviderFile::~CQorSockMessageProviderFile() { EndSend(); }

void CQorSockMessageProviderFile::SetMessageTemplate(boost::intrusive_ptr<CSocketPacket> message)
{
    m_pTemplate = std::move(message);
    m_pTemplateBytes.reset();
}

int CQorSockMessageProviderFile::OpenFile()
{
    if (m_strFilePath.IsEmpty() || m_hFile >= 0)
        return TRUE;
    const std::optional<std::wstring> native = platform::ToNativePath(m_strFilePath.GetString());
    if (!native)
        return FALSE;
    const std::string bytes = platform::NativePathBytes(*native);
    m_hFile = ::open(bytes.c_str(), O_RDONLY | O_CLOEXEC);
    return m_hFile >= 0 ? TRUE : FALSE;
}

void CQorSockMessageProviderFile::CloseFile()
{
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
}

boost::intrusive_ptr<CSocketPacket> CQorSockMessageProviderFile::GetNextPacket()
{
    if (!m_pTemplate)
        return {};
    if (m_strFilePath.IsEmpty() || !OpenFile() || m_hFile < 0)
        return {};

    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    struct stat info {};
    if (position < 0 || ::fstat(m_hFile, &info) != 0)
        return {};
    const std::int64_t left = static_cast<std::int64_t>(info.st_size) - static_cast<std::int64_t>(position);
    if (left <= 0)
        return {};
    const int length = static_cast<int>(std::min<std::int64_t>(left, SOCK_FILE_CHUNK_SIZE));

    boost::intrusive_ptr<CSmartBuffer> chunk(new CSmartBuffer(4096));
    unsigned char* target = chunk->GetBufferForWrite(0, length);
    if (!target) {
        CloseFile();
        return {};
    }
    int done = 0;
    while (done < length) {
        const ssize_t n = ::read(m_hFile, target + done, static_cast<size_t>(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            CloseFile();
            return {};
        }
        done += static_cast<int>(n);
    }
    const int index = static_cast<int>(static_cast<std::int64_t>(position) / SOCK_FILE_CHUNK_SIZE);

    if (!m_pTemplateBytes) {
        CPacketCacher writer;
        if (!writer.WriteBag(m_pTemplate.get()))
            return {};
        m_pTemplateBytes = writer.GetBuffer();
        if (!m_pTemplateBytes)
            m_pTemplateBytes = new CSmartBuffer(4096);
    }
    boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    packet->AddValue(new CSockPreparedBytesValue(m_pTemplateBytes));
    AppendChunkValues(packet.get(), index, chunk);
    return packet;
}

int CQorSockMessageProviderFile::EndSend()
{
    if (m_hFile >= 0) {
        CloseFile();
        if (m_bDeleteAtEnd && !m_strFilePath.IsEmpty()) {
            if (const std::optional<std::wstring> native = platform::ToNativePath(m_strFilePath.GetString()))
                ::unlink(platform::NativePathBytes(*native).c_str());
            m_strFilePath.Empty();
        }
    }
    return TRUE;
}

void CQorSockMessageProviderFile::UpdateSockMessage(CSocketPacket* packet)
{
    if (!packet)
        return;
    AppendChunkValues(packet, -1, boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer(4096)));
}

int CQorSockMessageProviderFile::ExtractChunkIndex(CSocketPacket* packet)
{
    if (!packet || packet->GetNrProperties() < 2)
        return -1;
    CQorProperty* property = packet->GetPropertyByIdx(packet->GetNrProperties() - 2);
    CQorValue* value = property ? property->GetPropValue() : nullptr;
    auto* simple = dynamic_cast<CQorValueSimple*>(value);
    if (!simple || simple->GetFullType().GetSubType() != QORVALUE_SIMPLE_INT)
        return -1;
    return simple->GetIntValue();
}

boost::intrusive_ptr<CSmartBuffer> CQorSockMessageProviderFile::ExtractChunkBuffer(CSocketPacket* packet)
{
    if (!packet || packet->GetNrProperties() < 2)
        return {};
    CQorProperty* property = packet->GetPropertyByIdx(packet->GetNrProperties() - 1);
    CQorValue* value = property ? property->GetPropValue() : nullptr;
    if (!value || static_cast<unsigned int>(value->GetValueType()) != QOR_TYPEID_SMART_BUFFER)
        return {};
    auto* buffer = dynamic_cast<CSmartBufferValue*>(value);
    return buffer ? buffer->GetSmartBuffer() : boost::intrusive_ptr<CSmartBuffer>();
}
