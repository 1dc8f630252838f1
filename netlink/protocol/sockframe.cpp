#include "netlink/protocol/sockframe.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "baselib/security/qorhttpmessage.h"
#include "netlink/protocol/socksettings.h"

namespace {

DWORD ReadPrefix(const BYTE prefix[4], BOOL networkOrder)
{
    if (networkOrder)
        return (static_cast<DWORD>(prefix[0]) << 24) | (static_cast<DWORD>(prefix[1]) << 16) |
               (static_cast<DWORD>(prefix[2]) << 8) | static_cast<DWORD>(prefix[3]);
    return static_cast<DWORD>(prefix[0]) | (static_cast<DWORD>(prefix[1]) << 8) |
           (static_cast<DWORD>(prefix[2]) << 16) | (static_cast<DWORD>(prefix[3]) << 24);
}

}  // namespace

// The verb table is the HTTP message model's.
int QorCanBeHttpRequest(const char* text, unsigned length, int* moreNeeded)
{
    return CQorHttpMessage::CanBeHttpRequest(text, length, moreNeeded);
}

int QorGetHttpVerbSizeMax()
{
    return CQorHttpMessage::GetHttpVerbSizeMax();
}

SOCK_HTTP_PROBE QorProbeHttpRequest(const BYTE* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return SOCK_HTTP_PROBE_NO;
    int n = std::min(length, QorGetHttpVerbSizeMax());
    const bool blankSeen = std::find(bytes, bytes + n, static_cast<BYTE>(' ')) != bytes + n;
    n = static_cast<int>(std::find(bytes, bytes + n, static_cast<BYTE>(' ')) - bytes);
    int more = 0;
    if (!QorCanBeHttpRequest(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(n), &more))
        return SOCK_HTTP_PROBE_NO;
    if (!more)
        return SOCK_HTTP_PROBE_YES;
    // The word ended before the verb did: it is not that verb, and no other
    // verb can still match. The longest verb's worth of letters without an
    // end cannot be one either.
    if (blankSeen || n >= QorGetHttpVerbSizeMax())
        return SOCK_HTTP_PROBE_NO;
    return SOCK_HTTP_PROBE_MORE;
}

void QorEncodeFramePrefix(DWORD total, BOOL networkOrder, BYTE prefix[4])
{
    if (networkOrder) {
        prefix[0] = static_cast<BYTE>(total >> 24);
        prefix[1] = static_cast<BYTE>(total >> 16);
        prefix[2] = static_cast<BYTE>(total >> 8);
        prefix[3] = static_cast<BYTE>(total);
    } else {
        prefix[0] = static_cast<BYTE>(total);
        prefix[1] = static_cast<BYTE>(total >> 8);
        prefix[2] = static_cast<BYTE>(total >> 16);
        prefix[3] = static_cast<BYTE>(total >> 24);
    }
}

int QorDecodeFramePrefix(const BYTE prefix[4], BOOL networkOrder, DWORD maxTotal)
{
    if (maxTotal == 0)
        maxTotal = QorGetSockMaxFrameSize();
    if (maxTotal > SOCK_FRAME_SIZE_LIMIT)
        maxTotal = SOCK_FRAME_SIZE_LIMIT;
    const DWORD total = ReadPrefix(prefix, networkOrder);
    if (total < SOCK_FRAME_SIZE_MIN || total > maxTotal)
        return -1;
    return static_cast<int>(total - 4);
}

boost::intrusive_ptr<CSmartBuffer> QorFrameBody(const CSmartBuffer& body, BOOL networkOrder)
{
    const int size = body.GetUsedSize();
    boost::intrusive_ptr<CSmartBuffer> framed(new CSmartBuffer(CSmartBuffer::DefaultGranularity));
    if (size < 0 || size > INT32_MAX - 4 || !framed->EnsureMinSize(size + 4))
        return {};
    BYTE prefix[4];
    QorEncodeFramePrefix(static_cast<DWORD>(size) + 4, networkOrder, prefix);
    framed->Write(prefix, 4);
    if (size > 0)
        framed->Write(body.GetReadBuffer(0), size);
    return framed;
}

// ================================================================ reader

CSockFrameReader::CSockFrameReader(const Options& options)
    : m_options(options),
      m_dwMaxTotal(options.maxFrameTotal != 0 ? options.maxFrameTotal : QorGetSockMaxFrameSize()),
      m_nHttpState(options.checkHttp ? 0 : 2)
{
    if (m_dwMaxTotal > SOCK_FRAME_SIZE_LIMIT)
        m_dwMaxTotal = SOCK_FRAME_SIZE_LIMIT;
}

int CSockFrameReader::GetPendingBodyBytes() const
{
    return m_pBody ? m_pBody->GetUsedSize() : 0;
}

int CSockFrameReader::Feed(const BYTE* bytes, int length, const Sink& sink)
{
    if (m_bFailed)
        return 0;
    if (bytes == nullptr || length <= 0)
        return 1;

    if (m_nHttpState == 0) {
        // Gather the opening bytes until they decide.
        const int room = QorGetHttpVerbSizeMax() - m_nProbe;
        const int take = std::min(room, length);
        std::memcpy(m_probe + m_nProbe, bytes, static_cast<std::size_t>(take));
        m_nProbe += take;
        const SOCK_HTTP_PROBE decision = QorProbeHttpRequest(m_probe, m_nProbe);
        if (decision == SOCK_HTTP_PROBE_MORE && take == length)
            return 1;
        m_nHttpState = decision == SOCK_HTTP_PROBE_YES ? 1 : 2;
        // The opening bytes go the way of the decision, then the rest.
        const int probed = m_nProbe;
        m_nProbe = 0;
        BYTE opening[16];
        std::memcpy(opening, m_probe, static_cast<std::size_t>(probed));
        if (!Feed(opening, probed, sink))
            return 0;
        return Feed(bytes + take, length - take, sink);
    }

    if (m_nHttpState == 1 || !m_options.packetSize) {
        CSmartBuffer piece(CSmartBuffer::DefaultGranularity);
        if (!piece.Write(bytes, length))
            return 0;
        sink(piece);
        return 1;
    }
    return FeedFramed(bytes, length, sink);
}

int CSockFrameReader::FeedFramed(const BYTE* bytes, int length, const Sink& sink)
{
    while (length > 0) {
        if (m_nBodyLength < 0) {
            const int take = std::min(4 - m_nPrefix, length);
            std::memcpy(m_prefix + m_nPrefix, bytes, static_cast<std::size_t>(take));
            m_nPrefix += take;
            bytes += take;
            length -= take;
            if (m_nPrefix < 4)
                return 1;
            m_nPrefix = 0;
            const int body = QorDecodeFramePrefix(m_prefix, m_options.networkOrder, m_dwMaxTotal);
            if (body < 0) {
                m_nRefusedBody = static_cast<int>(ReadPrefix(m_prefix, m_options.networkOrder) - 4u);
                m_bFailed = TRUE;
                m_pBody.reset();
                return 0;
            }
            m_nBodyLength = body;
            m_pBody = new CSmartBuffer(CSmartBuffer::DefaultGranularity);
        }
        const int have = m_pBody->GetUsedSize();
        const int take = std::min(m_nBodyLength - have, length);
        // Grow geometrically with what has arrived, never beyond the body.
        const long long wanted = std::max<long long>(have + take, std::min<long long>(2LL * have, m_nBodyLength));
        if (m_pBody->GetTotalAllocatedSize() < have + take && !m_pBody->EnsureMinSize(static_cast<int>(wanted)))
            return 0;
        if (!m_pBody->Write(bytes, take))
            return 0;
        bytes += take;
        length -= take;
        if (m_pBody->GetUsedSize() == m_nBodyLength) {
            const boost::intrusive_ptr<CSmartBuffer> body = std::move(m_pBody);
            m_pBody.reset();
            m_nBodyLength = -1;
            sink(*body);
        }
    }
    return 1;
}
