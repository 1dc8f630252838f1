// Bytes from a peer through the receive side of the socket library: the
// stream framing with the HTTP probe of a message port, then the packet
// reader turning bodies into messages, everything cut into pieces of random
// sizes. Nothing may crash, read past the bytes held, or take memory the
// bytes do not back; a message that was read must write bytes that read back
// to the same bytes.
//
// Input: byte 0 chooses the framing (bit 0 length prefix, bit 1 network
// order, bit 2 HTTP probe) and bit 3 feeds the bytes straight to a packet
// reader instead; byte 1 seeds the piece sizes; the rest is the stream.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/sockframe.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"

namespace {

// One length byte, then that many bytes.
class ShortBlob : public CDataSockValueCustom
{
public:
    int CustomSockRead(const boost::intrusive_ptr<CSmartBuffer>& buffer, int& position) override
    {
        if (buffer->GetUsedSize() - position < 1)
            return 0;
        const int n = *buffer->GetReadBuffer(position);
        if (buffer->GetUsedSize() - position - 1 < n)
            return 0;
        m_text.assign(reinterpret_cast<const char*>(buffer->GetReadBuffer(position + 1)), n);
        position += 1 + n;
        return 1;
    }
    int CustomSockWrite(const boost::intrusive_ptr<CSmartBuffer>& buffer) override
    {
        const BYTE n = static_cast<BYTE>(m_text.size());
        return buffer->Write(&n, 1) && buffer->Write(reinterpret_cast<const BYTE*>(m_text.data()), n);
    }

private:
    std::string m_text;
};

// Declares the values of every carried kind.
void DeclareAll(CSocketPacket& m)
{
    m.AddInt(0);
    m.AddStringW(1, 0);
    m.AddStringA(0, 0);
    m.AddStringW(1, 1);
    m.AddStringA(0, 1);
    m.AddStringW(0, 0);
    m.AddStringA(1, 1);
    m.AddStringW(0, 1);
    m.AddInt(1);
    m.AddDouble(1);
    m.AddTime(1);
    m.AddBool(1);
    m.AddBool(0);
    m.AddTime(0);
    m.AddDouble(0);
    m.AddValue(new CQorValueSimple(static_cast<std::int64_t>(0)));
    m.AddValue(new CQorValueSimple(static_cast<unsigned short>(0)));
    m.AddValue(new CQorValueSimple(static_cast<unsigned char>(0)));
    m.AddValue(new CQorValueByteArray());
    m.AddValue(new CQorValueWordArray());
    m.AddValue(new CSmartBufferValue());
    m.AddValue(new ShortBlob());
}

class FuzzProtocol : public CSockProtocol
{
public:
    FuzzProtocol() : CSockProtocol(nullptr)
    {
        RegisterMessage(100);
        RegisterMessage(101);
    }
    CSockMessage* CreateProtocolMessage(UINT id) override
    {
        auto* m = new CSockMessage(id);
        if (id == 100)
            DeclareAll(*m);
        else if (id == 101)
            m->AddValue(new CQorValueSimple(0u));
        else {
            delete m;
            return nullptr;
        }
        return m;
    }
};

struct Pieces {
    std::uint32_t state;
    // The next piece size, 1 .. 64 mostly, now and then larger.
    std::size_t Next()
    {
        state = state * 1103515245u + 12345u;
        const std::uint32_t r = (state >> 16) & 0x7FFF;
        return (r % 16 == 0) ? 1 + r % 4096 : 1 + r % 64;
    }
};

std::vector<BYTE> Body(CQorPropertyBag* bag)
{
    CPacketCacher writer;
    writer.WriteBag(bag);
    const CSmartBuffer& b = *writer.GetBuffer();
    return std::vector<BYTE>(b.GetReadBuffer(0), b.GetReadBuffer(0) + b.GetUsedSize());
}

// A message read once writes bytes that read back to themselves.
void CheckRoundTrip(FuzzProtocol& protocol, CSockMessage* message)
{
    const std::vector<BYTE> first = Body(message);
    CPacketData data;
    data.GetCacher()->AddNewPacket(first.data(), static_cast<int>(first.size()));
    boost::intrusive_ptr<CSockMessage> again;
    if (!data.ReadData(&protocol, again) || !again)
        std::abort();
    if (Body(again.get()) != first)
        std::abort();
}

void CheckCacher(const CPacketCacher& cacher)
{
    if (cacher.GetReadPosition() < 0 || cacher.GetReadPosition() > cacher.GetSize())
        std::abort();
}

void ThroughFraming(const std::uint8_t* data, std::size_t size, BYTE mode, Pieces pieces)
{
    boost::intrusive_ptr<FuzzProtocol> protocol(new FuzzProtocol());
    CSockFrameReader::Options options;
    options.packetSize = (mode & 1) != 0;
    options.networkOrder = (mode & 2) != 0;
    options.checkHttp = (mode & 4) != 0;
    options.maxFrameTotal = 1 << 20;
    CSockFrameReader reader(options);
    CPacketData packets;
    bool broken = false;
    std::size_t httpBytes = 0;
    const CSockFrameReader::Sink sink = [&](CSmartBuffer& bytes) {
        if (reader.GetHttpState() == 1) {
            httpBytes += static_cast<std::size_t>(bytes.GetUsedSize());
            return;
        }
        if (broken)
            return;
        packets.GetCacher()->AddNewPacket(&bytes);
        for (;;) {
            boost::intrusive_ptr<CSockMessage> message;
            if (!packets.ReadData(protocol.get(), message)) {
                broken = true;
                return;
            }
            CheckCacher(*packets.GetCacher());
            if (!message)
                return;
            CheckRoundTrip(*protocol, message.get());
        }
    };
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = std::min(pieces.Next(), size - at);
        if (!reader.Feed(data + at, static_cast<int>(n), sink))
            break;
        at += n;
    }
    // A connection taken for HTTP was opened by a verb, and passed on every
    // byte it got.
    if (reader.GetHttpState() == 1) {
        if (QorProbeHttpRequest(data, static_cast<int>(std::min<std::size_t>(size, 11))) == SOCK_HTTP_PROBE_NO)
            std::abort();
        if (httpBytes != size)
            std::abort();
    }
    if (reader.GetPendingBodyBytes() > static_cast<int>(size))
        std::abort();
}

void ThroughPacketReader(const std::uint8_t* data, std::size_t size, Pieces pieces)
{
    boost::intrusive_ptr<CSocketPacket> bag(new CSocketPacket());
    DeclareAll(*bag);
    CPacketCacher reader;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = std::min(pieces.Next(), size - at);
        reader.AddNewPacket(data + at, static_cast<int>(n));
        at += n;
        const int done = reader.ReadBag(bag.get(), nullptr, -1);
        CheckCacher(reader);
        if (done) {
            const std::vector<BYTE> first = Body(bag.get());
            boost::intrusive_ptr<CSocketPacket> again(new CSocketPacket());
            DeclareAll(*again);
            CPacketCacher check;
            check.AddNewPacket(first.data(), static_cast<int>(first.size()));
            if (!check.ReadBag(again.get(), nullptr, -1) || check.GetUnreadSize() != 0)
                std::abort();
            bag = new CSocketPacket();
            DeclareAll(*bag);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const BYTE mode = data[0];
    Pieces pieces{static_cast<std::uint32_t>(data[1]) * 2654435761u + static_cast<std::uint32_t>(size)};
    if (mode & 8)
        ThroughPacketReader(data + 2, size - 2, pieces);
    else
        ThroughFraming(data + 2, size - 2, mode, pieces);
    return 0;
}
