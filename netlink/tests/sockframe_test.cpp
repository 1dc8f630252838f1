// The stream framing apart from sockets: the length prefix, the limits of a
// frame, bodies split at every point, and the HTTP probe of a message port.
#include <gtest/gtest.h>

#include <cstdlib>

#include "netlink/protocol/sockframe.h"
#include "netlink/protocol/socksettings.h"
#include "proto_test_util.h"

using prototest::Bytes;
using prototest::BytesOf;
using prototest::Hex;

namespace {

struct Collected {
    std::vector<Bytes> pieces;
    CSockFrameReader::Sink Sink()
    {
        return [this](CSmartBuffer& bytes) { pieces.push_back(BytesOf(bytes)); };
    }
    Bytes Joined() const
    {
        Bytes all;
        for (const Bytes& p : pieces)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
};

int Feed(CSockFrameReader& reader, const Bytes& bytes, Collected& out)
{
    return reader.Feed(bytes.data(), static_cast<int>(bytes.size()), out.Sink());
}

}  // namespace

TEST(SockFrame, PrefixCountsItselfInEitherOrder)
{
    BYTE prefix[4];
    QorEncodeFramePrefix(12, FALSE, prefix);
    EXPECT_EQ(Bytes(prefix, prefix + 4), Hex("0c000000"));
    QorEncodeFramePrefix(12, TRUE, prefix);
    EXPECT_EQ(Bytes(prefix, prefix + 4), Hex("0000000c"));
    EXPECT_EQ(QorDecodeFramePrefix(prefix, TRUE), 8);

    CSmartBuffer body;
    const Bytes ping = Hex("01f30200 07000000");
    body.Write(ping.data(), static_cast<int>(ping.size()));
    EXPECT_EQ(BytesOf(*QorFrameBody(body, FALSE)), Hex("0c000000 01f30200 07000000"));
    EXPECT_EQ(BytesOf(*QorFrameBody(body, TRUE)), Hex("0000000c 01f30200 07000000"));
}

TEST(SockFrame, TotalsOutsideTheLimitsAreRefused)
{
    const DWORD max = 1000;
    struct Case {
        DWORD total;
        int body;
    } cases[] = {
        {0, -1}, {4, -1}, {5, 1}, {999, 995}, {1000, 996}, {1001, -1}, {0x80000004u, -1}, {0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases) {
        BYTE prefix[4];
        QorEncodeFramePrefix(c.total, FALSE, prefix);
        EXPECT_EQ(QorDecodeFramePrefix(prefix, FALSE, max), c.body) << c.total;
    }
    // Even a configured maximum beyond the signed range keeps the bodies
    // positive.
    BYTE prefix[4];
    QorEncodeFramePrefix(0x80000003u, FALSE, prefix);
    EXPECT_EQ(QorDecodeFramePrefix(prefix, FALSE, 0xFFFFFFFFu), 0x7FFFFFFF);
    QorEncodeFramePrefix(0x80000004u, FALSE, prefix);
    EXPECT_EQ(QorDecodeFramePrefix(prefix, FALSE, 0xFFFFFFFFu), -1);
}

TEST(SockFrame, LargestFrameIsASettingWithADefault)
{
    ::unsetenv(SOCK_MAX_FRAME_SIZE_VARIABLE);
    QorSetSockMaxFrameSize(0);
    EXPECT_EQ(QorGetSockMaxFrameSize(), 64u * 1024 * 1024);
    ::setenv(SOCK_MAX_FRAME_SIZE_VARIABLE, "4096", 1);
    QorSetSockMaxFrameSize(0);
    EXPECT_EQ(QorGetSockMaxFrameSize(), 4096u);
    ::setenv(SOCK_MAX_FRAME_SIZE_VARIABLE, "not a number", 1);
    QorSetSockMaxFrameSize(0);
    EXPECT_EQ(QorGetSockMaxFrameSize(), SOCK_MAX_FRAME_SIZE_DEFAULT);
    ::unsetenv(SOCK_MAX_FRAME_SIZE_VARIABLE);
    QorSetSockMaxFrameSize(1);
    EXPECT_EQ(QorGetSockMaxFrameSize(), SOCK_FRAME_SIZE_MIN);
    QorSetSockMaxFrameSize(0);
    EXPECT_EQ(QorGetSockMaxFrameSize(), SOCK_MAX_FRAME_SIZE_DEFAULT);
}

TEST(SockFrame, BodiesComeOutWholeWhereverTheStreamIsSplit)
{
    for (BOOL networkOrder : {FALSE, TRUE}) {
        Bytes stream;
        std::vector<Bytes> bodies = {Hex("01"), Hex("01f30200 07000000"), Bytes(5000, 0x5A), Hex("0203")};
        for (const Bytes& body : bodies) {
            BYTE prefix[4];
            QorEncodeFramePrefix(static_cast<DWORD>(body.size() + 4), networkOrder, prefix);
            stream.insert(stream.end(), prefix, prefix + 4);
            stream.insert(stream.end(), body.begin(), body.end());
        }
        for (std::size_t first = 0; first <= stream.size(); first += 7) {
            for (std::size_t second = first; second <= stream.size(); second += 13) {
                CSockFrameReader::Options options;
                options.networkOrder = networkOrder;
                CSockFrameReader reader(options);
                Collected out;
                ASSERT_EQ(Feed(reader, Bytes(stream.begin(), stream.begin() + first), out), 1);
                ASSERT_EQ(Feed(reader, Bytes(stream.begin() + first, stream.begin() + second), out), 1);
                ASSERT_EQ(Feed(reader, Bytes(stream.begin() + second, stream.end()), out), 1);
                ASSERT_EQ(out.pieces, bodies) << first << "/" << second;
                EXPECT_EQ(reader.GetPendingBodyBytes(), 0);
            }
        }
    }
}

TEST(SockFrame, RefusedFrameStopsTheStream)
{
    struct Case {
        const char* name;
        const char* hex;
        int refusedBody;
    } cases[] = {
        {"empty body", "04000000 01f30200", 0},
        {"negative total", "04000080", static_cast<int>(0x80000000u)},
        {"above the maximum", "e9030000", 997},
    };
    for (const Case& c : cases) {
        CSockFrameReader::Options options;
        options.maxFrameTotal = 1000;
        CSockFrameReader reader(options);
        Collected out;
        // A good frame first, then the bad one.
        EXPECT_EQ(Feed(reader, Hex("05000000 aa"), out), 1);
        EXPECT_EQ(Feed(reader, Hex(c.hex), out), 0) << c.name;
        EXPECT_TRUE(reader.IsFailed());
        EXPECT_EQ(reader.GetRefusedBodyLength(), c.refusedBody) << c.name;
        EXPECT_EQ(Feed(reader, Hex("05000000 bb"), out), 0);
        EXPECT_EQ(out.pieces.size(), 1u);
    }
}

TEST(SockFrame, AnnouncedLengthIsNotAllocatedBeforeTheBytesCome)
{
    CSockFrameReader::Options options;
    CSockFrameReader reader(options);  // 64 MiB by default
    Collected out;
    ASSERT_EQ(Feed(reader, Hex("00000004 41"), out), 1);  // 64 MiB announced
    EXPECT_EQ(reader.GetPendingBodyBytes(), 1);
    EXPECT_TRUE(out.pieces.empty());
}

TEST(SockFrame, HttpVerbsAreRecognisedFromTheirFirstLetters)
{
    struct Case {
        const char* text;
        int can;
        int more;
    } cases[] = {
        {"GE", 1, 1}, {"GET", 1, 0}, {"GET /", 1, 0}, {"get", 1, 0}, {"", 0, -1},
        {"1GET", 0, -1}, {"XYZ", 0, -1}, {"M", 1, 1}, {"M-SEARCH", 1, 0}, {"\x0c", 0, -1},
    };
    for (const Case& c : cases) {
        int more = -1;
        EXPECT_EQ(QorCanBeHttpRequest(c.text, static_cast<unsigned>(std::strlen(c.text)), &more), c.can) << c.text;
        EXPECT_EQ(more, c.more) << c.text;
    }
    EXPECT_EQ(QorGetHttpVerbSizeMax(), 11);

    struct Probe {
        const char* text;
        SOCK_HTTP_PROBE decision;
    } probes[] = {
        {"GET / HTTP/1.1", SOCK_HTTP_PROBE_YES}, {"PO", SOCK_HTTP_PROBE_MORE}, {"POST", SOCK_HTTP_PROBE_YES},
        {"GE T", SOCK_HTTP_PROBE_NO},           {"GETX", SOCK_HTTP_PROBE_YES}, {"\x0c\x00\x00\x00", SOCK_HTTP_PROBE_NO},
        {"UNSUBSCRIBE", SOCK_HTTP_PROBE_YES},   {"UNSUBSCRIBX", SOCK_HTTP_PROBE_NO},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(QorProbeHttpRequest(reinterpret_cast<const BYTE*>(p.text), static_cast<int>(std::strlen(p.text))),
                  p.decision)
            << p.text;
}

TEST(SockFrame, MessagePortTellsHttpFromFramedMessagesWhateverTheSplit)
{
    const Bytes request(reinterpret_cast<const BYTE*>("GET /status HTTP/1.1\r\nHost: x\r\n\r\n"),
                        reinterpret_cast<const BYTE*>("GET /status HTTP/1.1\r\nHost: x\r\n\r\n") + 33);
    // Two short frames: the probe reads past the first into the second.
    const Bytes framed = Hex("08000000 05000000 0c000000 01f30200 07000000");
    for (std::size_t cut = 0; cut <= request.size(); ++cut) {
        CSockFrameReader::Options options;
        options.checkHttp = TRUE;
        CSockFrameReader reader(options);
        Collected out;
        Feed(reader, Bytes(request.begin(), request.begin() + cut), out);
        Feed(reader, Bytes(request.begin() + cut, request.end()), out);
        EXPECT_EQ(reader.GetHttpState(), 1);
        EXPECT_EQ(out.Joined(), request) << cut;
    }
    for (std::size_t cut = 0; cut <= framed.size(); ++cut) {
        CSockFrameReader::Options options;
        options.checkHttp = TRUE;
        CSockFrameReader reader(options);
        Collected out;
        Feed(reader, Bytes(framed.begin(), framed.begin() + cut), out);
        Feed(reader, Bytes(framed.begin() + cut, framed.end()), out);
        EXPECT_EQ(reader.GetHttpState(), 2);
        ASSERT_EQ(out.pieces.size(), 2u) << cut;
        EXPECT_EQ(out.pieces[0], Hex("05000000"));
        EXPECT_EQ(out.pieces[1], Hex("01f30200 07000000"));
    }
    // Without packet size the opening bytes and the rest pass as they come.
    CSockFrameReader::Options options;
    options.checkHttp = TRUE;
    options.packetSize = FALSE;
    CSockFrameReader reader(options);
    Collected out;
    Feed(reader, Hex("01f3"), out);
    Feed(reader, Hex("0200"), out);
    EXPECT_EQ(out.Joined(), Hex("01f30200"));
}
