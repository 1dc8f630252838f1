// The body framing: golden bytes of every carried value, reading back bytes
// that arrive in pieces split anywhere, counts the cached bytes cannot hold,
// and the message reader with its protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/sockprotocol.h"
#include "proto_test_util.h"

using prototest::BodyOf;
using prototest::BytesOf;
using prototest::Bytes;
using prototest::Hex;

namespace {

// A custom value of the tests: one length byte and that many bytes.
class ShortBlob : public CDataSockValueCustom
{
public:
    explicit ShortBlob(std::string text = {}) : m_text(std::move(text)) {}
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
    std::string m_text;
};

// A custom value that claims bytes that are not there.
class Greedy : public CDataSockValueCustom
{
public:
    int CustomSockRead(const boost::intrusive_ptr<CSmartBuffer>& buffer, int& position) override
    {
        position = buffer->GetUsedSize() + 100;
        return 1;
    }
    int CustomSockWrite(const boost::intrusive_ptr<CSmartBuffer>&) override { return 1; }
};

CQorValue* Value(CQorPropertyBag* bag, int id)
{
    return bag->GetPropertyValue(id);
}

// A message of every carried kind, as written and as declared for reading.
CSockMessage* MakeRich(bool filled)
{
    auto* m = new CSockMessage(77);
    if (filled) {
        m->AddValue(-5);
        m->AddValue(static_cast<WORD>(0xBEEF));
        m->AddValue(static_cast<std::int64_t>(-1234567890123LL));
        m->AddValue(2.25);
        m->AddValue(CQorTime(1700000000));
        m->AddValue(static_cast<DWORD>(0xCAFEBABE));
        m->AddValue(CString(L"w\U0001F600"), 1);
        m->AddValue(CStringA("zt"), 0);
        CSockStringWArray items;
        items.Add(CString(L"a"));
        items.Add(CString());
        m->AddValue(items, 0);
        CArray<int> ints;
        ints.Add(1);
        ints.Add(-1);
        m->AddValue(ints);
        boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
        const BYTE raw[] = {9, 8, 7};
        bytes->Write(raw, 3);
        m->AddValue(new CSmartBufferValue(bytes));
        m->AddValue(new ShortBlob("custom"));
        m->AddValue(new CQorValueSimple(true));
    } else {
        m->AddInt(0);
        m->AddValue(new CQorValueSimple(static_cast<unsigned short>(0)));
        m->AddValue(new CQorValueSimple(static_cast<std::int64_t>(0)));
        m->AddDouble(0);
        m->AddTime(0);
        m->AddValue(new CQorValueSimple(0u));
        m->AddStringW(1, 0);
        m->AddStringA(0, 0);
        m->AddStringW(0, 1);
        m->AddInt(1);
        m->AddValue(new CSmartBufferValue());
        m->AddValue(new ShortBlob());
        m->AddBool(0);
    }
    return m;
}

void ExpectRich(CSockMessage* m)
{
    EXPECT_EQ(Value(m, 1)->GetIntValue(), -5);
    EXPECT_EQ(Value(m, 2)->GetWORDValue(), 0xBEEF);
    EXPECT_EQ(Value(m, 3)->GetInt64Value(), -1234567890123LL);
    EXPECT_EQ(Value(m, 4)->GetDoubleValue(), 2.25);
    EXPECT_EQ(Value(m, 5)->GetTimeValue().GetTime(), 1700000000);
    EXPECT_EQ(Value(m, 6)->GetDWORDValue(), 0xCAFEBABEu);
    EXPECT_EQ(Value(m, 7)->GetStringValue(), CString(L"w\U0001F600"));
    EXPECT_EQ(Value(m, 8)->GetStringValueA(), CStringA("zt"));
    CStringArray items;
    ASSERT_TRUE(m->GetStringArrayValue(9, items));
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items[0], CString(L"a"));
    EXPECT_EQ(Value(m, 10)->GetNrElements(), 2);
    EXPECT_EQ(Value(m, 10)->GetElementAt(1)->GetIntValue(), -1);
    EXPECT_EQ(static_cast<CBufferValueBase*>(Value(m, 11))->GetSize(), 3u);
    EXPECT_EQ(static_cast<ShortBlob*>(Value(m, 12))->m_text, "custom");
    EXPECT_TRUE(Value(m, 13)->GetBoolValue());
}

}  // namespace

// ------------------------------------------------------------ golden bytes

TEST(PacketFraming, GoldenBytesOfEveryCarriedValue)
{
    struct Case {
        const char* name;
        CQorValue* value;
        const char* hex;
    } cases[] = {
        {"int", new CQorValueSimple(-2), "feffffff"},
        {"DWORD", new CQorValueSimple(7u), "07000000"},
        {"WORD", new CQorValueSimple(static_cast<unsigned short>(0x1234)), "3412"},
        {"short", new CQorValueSimple(static_cast<short>(-1)), "ffff"},
        {"BYTE", new CQorValueSimple(static_cast<unsigned char>(0xAB)), "ab"},
        {"char", new CQorValueSimple('A'), "41"},
        {"BOOL true", new CQorValueSimple(true), "01000000"},
        {"BOOL false", new CQorValueSimple(false), "00000000"},
        {"time", new CQorValueSimple(CQorTime(0x0102030405LL)), "0504030201000000"},
        {"double", new CQorValueSimple(1.0), "000000000000f03f"},
        {"percent", new CQorValueSimple(0.5, 1), "000000000000e03f"},
        {"int64", new CQorValueSimple(static_cast<std::int64_t>(-2)), "feffffffffffffff"},
        {"uint64", new CQorValueSimple(static_cast<std::uint64_t>(1)), "0100000000000000"},
        {"sized wide AB", new CDataSockValue(CString(L"AB"), 1), "02000000 4100 4200"},
        {"zero-terminated 8-bit AB", new CDataSockValue(CStringA("AB"), 0), "414200"},
        {"empty sized", new CDataSockValue(CString(), 1), "00000000"},
        {"zero-terminated wide", new CDataSockValue(CString(L"A"), 0), "4100 0000"},
        // A character outside the BMP counts two UTF-16 units.
        {"sized wide beyond the BMP", new CDataSockValue(CString(L"A\U0001F600"), 1), "03000000 4100 3dd8 00de"},
        {"zero-terminated wide beyond the BMP", new CDataSockValue(CString(L"\U0001F600"), 0), "3dd8 00de 0000"},
        {"sized 8-bit", new CDataSockValue(CStringA("hi"), 1), "02000000 6869"},
        {"wide array", nullptr, "02000000 01000000 7800 00000000"},
        {"8-bit zero-terminated array", nullptr, "02000000 6100 6200"},
        {"buffer", nullptr, "03000000 010203"},
        {"empty buffer", new CSmartBufferValue(boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer())), "00000000"},
        {"custom", new ShortBlob("xy"), "02 7879"},
    };
    {
        CSockStringWArray wide;
        wide.Add(CString(L"x"));
        wide.Add(CString());
        cases[20].value = new CDataSockValue(wide, 1);
        CSockStringAArray narrow;
        narrow.Add(CStringA("a"));
        narrow.Add(CStringA("b"));
        cases[21].value = new CDataSockValue(narrow, 0);
        boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
        const BYTE raw[] = {1, 2, 3};
        bytes->Write(raw, 3);
        cases[22].value = new CSmartBufferValue(bytes);
    }
    for (const Case& c : cases) {
        boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
        packet->AddValue(c.value);
        EXPECT_EQ(BodyOf(packet.get()), Hex(c.hex)) << c.name;
    }
}

TEST(PacketFraming, GoldenBytesOfArrays)
{
    struct Case {
        const char* name;
        CQorValue* value;
        const char* hex;
    } cases[] = {
        {"int {1, 2}", nullptr, "02000000 01000000 02000000"},
        {"double {1}", nullptr, "01000000 000000000000f03f"},
        {"time {2}", nullptr, "01000000 0200000000000000"},
        {"bool {5}", nullptr, "01000000 05000000"},
        {"WORD {1, 2}", nullptr, "02000000 0100 0200"},
        {"BYTE {}", new CQorValueByteArray(), "00000000"},
    };
    auto* ints = new CQorValueIntArray();
    ints->Add(1);
    ints->Add(2);
    cases[0].value = ints;
    auto* doubles = new CQorValueDoubleArray();
    doubles->Add(1.0);
    cases[1].value = doubles;
    auto* times = new CQorValueTimeArray();
    times->Add(CQorTime(2));
    cases[2].value = times;
    auto* bools = new CQorValueBoolArray();
    bools->Add(5);
    cases[3].value = bools;
    auto* words = new CQorValueWordArray();
    words->Add(1);
    words->Add(2);
    cases[4].value = words;
    for (const Case& c : cases) {
        boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
        packet->AddValue(c.value);
        EXPECT_EQ(BodyOf(packet.get()), Hex(c.hex)) << c.name;
    }
}

TEST(PacketFraming, MessageBodiesStartWithTheLittleEndianId)
{
    boost::intrusive_ptr<CSockMessage> ping(new CSockMessage(193281));
    ping->AddValue(static_cast<DWORD>(7));
    EXPECT_EQ(BodyOf(ping.get()), Hex("01f30200 07000000"));

    boost::intrusive_ptr<CSockMessage> version(new CSockMessage(193280));
    version->AddProperty(new CSockDataProperty(0, new CQorValueSimple(0x12345678), nullptr, nullptr), 0x7FFFFFFF);
    EXPECT_EQ(BodyOf(version.get()), Hex("00f30200 78563412"));
}

TEST(PacketFraming, OnlyValueSlotsTravel)
{
    boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    packet->AddValue(1);
    // A plain property between two socket values, a slot without a value
    // and a sub-section: none of them is written.
    packet->AddProperty(new CQorProperty(QORPROPERTY_CLASS_PROPERTY, 0, 50, new CQorValueSimple(9), L"plain"),
                        0x7FFFFFFF);
    packet->AddProperty(new CSockDataProperty(51, nullptr), 0x7FFFFFFF);
    boost::intrusive_ptr<CSocketPacket> inner(new CSocketPacket());
    inner->AddValue(3);
    packet->AddSubSection(inner.get(), 0);
    packet->AddValue(2);
    // Values that are not carried write nothing either.
    packet->AddValue(new CQorValueSimple(CString(L"simple text")));
    EXPECT_EQ(BodyOf(packet.get()), Hex("01000000 02000000"));
}

// Large buffer values written by reference and joined in afterwards give
// the very bytes of writing everything; only the values from the given size
// on are left out, each noted once.
TEST(PacketFraming, ValuesWrittenByReferenceJoinToTheSameBytes)
{
    constexpr int kMinimum = 65536;
    const std::vector<std::vector<int>> bags = {
        {}, {10}, {70000}, {70000, 5, 200000}, {5, 70000}, {kMinimum - 1, kMinimum}, {0, 100000, 0},
    };
    for (const std::vector<int>& sizes : bags) {
        boost::intrusive_ptr<CSockMessage> message(new CSockMessage(78));
        std::size_t large = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            message->AddValue(static_cast<int>(i));
            boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
            for (int k = 0; k < sizes[i]; ++k) {
                const BYTE b = static_cast<BYTE>(k * 5 + i);
                bytes->Write(&b, 1);
            }
            message->AddValue(new CSmartBufferValue(bytes));
            large += sizes[i] >= kMinimum ? 1 : 0;
        }
        message->AddValue(-1);
        const Bytes whole = BodyOf(message.get());

        CPacketCacher writer;
        std::vector<CPacketReference> references;
        writer.WriteByReference(kMinimum, &references);
        writer.WriteBag(message.get());
        EXPECT_EQ(references.size(), large) << sizes.size();
        std::size_t noted = 0;
        for (const CPacketReference& reference : references)
            noted += static_cast<std::size_t>(reference.length);
        EXPECT_EQ(static_cast<std::size_t>(writer.GetSize()) + noted, whole.size());
        ASSERT_TRUE(CPacketCacher::JoinReferences(*writer.GetBuffer(), references));
        EXPECT_TRUE(BytesOf(*writer.GetBuffer()) == whole) << sizes.size();
    }
}

// A value that cannot be written fails its whole bag: what the writer held
// before stays as it was (large values noted before included), nothing of
// the bag is left (no count without its bytes, no noted value), and the
// next bag follows right behind the earlier one.
TEST(PacketFraming, AValueThatCannotBeWrittenLeavesNothingOfItsBag)
{
    constexpr int kMinimum = 65536;
    auto large = [](int size, int seed) {
        boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
        unsigned char* target = bytes->GetBufferForWrite(0, size);
        for (int k = 0; k < size; ++k)
            target[k] = static_cast<unsigned char>(k * 3 + seed);
        return new CSmartBufferValue(bytes);
    };
    boost::intrusive_ptr<CSockMessage> earlier(new CSockMessage(78));
    earlier->AddValue(11);
    earlier->AddValue(large(kMinimum, 1));
    boost::intrusive_ptr<CSockMessage> later(new CSockMessage(78));
    later->AddValue(22);
    later->AddValue(CString(L"after"), 1);
    Bytes expected = BodyOf(earlier.get());
    const Bytes laterBody = BodyOf(later.get());
    expected.insert(expected.end(), laterBody.begin(), laterBody.end());

    for (const prototest::FailingValueCase& c : prototest::FailingValues()) {
        boost::intrusive_ptr<CSockMessage> bad(new CSockMessage(78));
        bad->AddValue(7);
        bad->AddValue(large(kMinimum + 10, 2));
        bad->AddValue(CString(L"before"), 1);
        bad->AddValue(c.make());
        bad->AddValue(8);

        CPacketCacher writer;
        std::vector<CPacketReference> references;
        writer.WriteByReference(kMinimum, &references);
        ASSERT_EQ(writer.WriteBag(earlier.get()), 1);
        EXPECT_EQ(writer.WriteBag(bad.get()), 0) << c.name;
        EXPECT_EQ(references.size(), 1u) << c.name;
        ASSERT_EQ(writer.WriteBag(later.get()), 1);
        ASSERT_TRUE(CPacketCacher::JoinReferences(*writer.GetBuffer(), references));
        EXPECT_TRUE(BytesOf(*writer.GetBuffer()) == expected) << c.name;
    }
}

// ------------------------------------------------------------- reading

TEST(PacketReading, RichMessageRoundTripsWhateverTheSplit)
{
    boost::intrusive_ptr<CSockMessage> written(MakeRich(true));
    const Bytes body = BodyOf(written.get());
    // Every split of the body into two pieces, then into bytes one by one.
    for (std::size_t cut = 0; cut <= body.size(); ++cut) {
        CPacketCacher reader;
        boost::intrusive_ptr<CSockMessage> read(MakeRich(false));
        reader.AddNewPacket(body.data(), static_cast<int>(cut));
        const int early = reader.ReadBag(read.get(), nullptr, -1);
        EXPECT_EQ(early, cut == body.size() ? 1 : 0) << cut;
        reader.AddNewPacket(body.data() + cut, static_cast<int>(body.size() - cut));
        ASSERT_EQ(reader.ReadBag(read.get(), nullptr, -1), 1) << cut;
        EXPECT_EQ(reader.GetUnreadSize(), 0);
        ExpectRich(read.get());
    }
    CPacketCacher reader;
    boost::intrusive_ptr<CSockMessage> read(MakeRich(false));
    int completions = 0;
    for (std::uint8_t byte : body) {
        reader.AddNewPacket(&byte, 1);
        completions += reader.ReadBag(read.get(), nullptr, -1);
    }
    EXPECT_EQ(completions, 1);
    ExpectRich(read.get());
}

TEST(PacketReading, ValuesCompletedEarlierAreNotReadAgain)
{
    // 12 bytes in three pieces of four (a stream without packet size).
    const Bytes body = Hex("05000000 06000000 07000000");
    boost::intrusive_ptr<CSocketPacket> bag(new CSocketPacket());
    bag->AddInt(0);
    bag->AddInt(0);
    bag->AddInt(0);
    CPacketCacher reader;
    int completions = 0;
    for (int piece = 0; piece < 3; ++piece) {
        reader.AddNewPacket(body.data() + 4 * piece, 4);
        completions += reader.ReadBag(bag.get(), nullptr, -1);
        EXPECT_EQ(static_cast<CSockDataProperty*>(bag->GetPropertyByIdx(piece))->IsFilled(), 1);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Value(bag.get(), 1)->GetIntValue(), 5);
    EXPECT_EQ(Value(bag.get(), 3)->GetIntValue(), 7);
}

TEST(PacketReading, ArrayReadAfterAPartialReadHoldsOnlyTheCompleteItems)
{
    boost::intrusive_ptr<CSocketPacket> bag(new CSocketPacket());
    bag->AddInt(1);
    CPacketCacher reader;
    const Bytes bytes = Hex("03000000 01000000 02000000 03000000");
    reader.AddNewPacket(bytes.data(), 10);
    EXPECT_EQ(reader.ReadBag(bag.get(), nullptr, -1), 0);
    EXPECT_EQ(Value(bag.get(), 1)->GetNrElements(), 0);
    reader.AddNewPacket(bytes.data() + 10, static_cast<int>(bytes.size() - 10));
    ASSERT_EQ(reader.ReadBag(bag.get(), nullptr, -1), 1);
    EXPECT_EQ(Value(bag.get(), 1)->GetNrElements(), 3);
}

TEST(PacketReading, CountsFromTheWireAreCheckedBeforeAnythingIsBuilt)
{
    struct Case {
        const char* name;
        std::function<CQorValue*()> make;
        const char* hex;
        int ok;
    } cases[] = {
        {"negative sized string", [] { return new CDataSockValue(SOCKVAL_STRINGW); }, "ffffffff", 0},
        {"sized string longer than the bytes", [] { return new CDataSockValue(SOCKVAL_STRINGA); }, "ffffff7f 41", 0},
        {"wide count beyond the bytes", [] { return new CDataSockValue(SOCKVAL_STRINGW); }, "00000040 4100", 0},
        {"negative buffer", [] { return new CSmartBufferValue(); }, "feffffff", 0},
        {"buffer longer than the bytes", [] { return new CSmartBufferValue(); }, "ffffff7f 00", 0},
        {"huge array count", [] { return new CQorValueDoubleArray(); }, "ffffff7f 0000000000000000", 0},
        {"huge string-array count", [] { return new CDataSockValue(SOCKVAL_STRINGA_ARRAY); }, "ffffff7f", 0},
        {"negative array count is empty", [] { return new CQorValueIntArray(); }, "ffffffff", 1},
        {"negative string-array count is empty", [] { return new CDataSockValue(SOCKVAL_STRINGW_ARRAY); },
         "00000080", 1},
        {"zero-terminated without terminator", [] { return new CDataSockValue(SOCKVAL_STRINGA_ZT); }, "414243", 0},
        {"wide zero-terminated split unit", [] { return new CDataSockValue(SOCKVAL_STRINGW_ZT); }, "410000", 0},
        {"custom value claiming absent bytes", [] { return new Greedy(); }, "01", 0},
        {"wide simple string is not carried", [] { return new CQorValueSimple(CString(L"x")); }, "01000000", 0},
        {"time span array is not carried", [] { return new CQorValueTimeSpanArray(); }, "00000000", 0},
    };
    for (const Case& c : cases) {
        const Bytes bytes = Hex(c.hex);
        CPacketCacher reader;
        reader.AddNewPacket(bytes.data(), static_cast<int>(bytes.size()));
        boost::intrusive_ptr<CQorValue> value(c.make());
        EXPECT_EQ(reader.ReadValue(value.get()), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(reader.GetReadPosition(), 0) << c.name << ": a failed value is rolled back";
        }
    }
}

TEST(PacketReading, ConsumedBytesAreReleasedInWholeSteps)
{
    boost::intrusive_ptr<CSocketPacket> written(new CSocketPacket());
    for (int i = 0; i < 3000; ++i)
        written->AddValue(i);
    const Bytes body = BodyOf(written.get());
    CPacketCacher reader;
    reader.AddNewPacket(body.data(), static_cast<int>(body.size()));
    for (int i = 0; i < 3000; ++i) {
        boost::intrusive_ptr<CQorValue> value(new CQorValueSimple(0));
        ASSERT_EQ(reader.ReadValue(value.get()), 1);
        ASSERT_EQ(value->GetIntValue(), i);
        if (i == 2000) {
            EXPECT_LT(reader.GetSize(), static_cast<int>(body.size())) << "nothing was released";
            EXPECT_EQ((static_cast<int>(body.size()) - reader.GetSize()) % PACKET_CACHER_GRANULARITY, 0);
        }
    }
    EXPECT_EQ(reader.GetUnreadSize(), 0);
    EXPECT_LT(reader.GetSize(), PACKET_CACHER_GRANULARITY);
}

// ---------------------------------------------------------- message reader

namespace {

CSockMessage* RichFactory(UINT)
{
    return MakeRich(false);
}

// Every message the cached bytes complete, into `out`.
void DrainMessages(CPacketData& data, CSockProtocol* protocol, std::vector<boost::intrusive_ptr<CSockMessage>>& out)
{
    for (;;) {
        boost::intrusive_ptr<CSockMessage> message;
        ASSERT_EQ(data.ReadData(protocol, message), 1);
        if (!message)
            break;
        out.push_back(message);
    }
}

}  // namespace

TEST(PacketData, MessagesComeOutWholeAndOnceAcrossPieces)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    protocol->Declare(77, RichFactory);
    boost::intrusive_ptr<CSockMessage> first(MakeRich(true));
    boost::intrusive_ptr<CSockMessage> ping(protocol->CreatePingMessage(3));
    Bytes stream = BodyOf(first.get());
    const Bytes second = BodyOf(ping.get());
    stream.insert(stream.end(), second.begin(), second.end());

    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        CPacketData data;
        std::vector<boost::intrusive_ptr<CSockMessage>> out;
        auto drain = [&] { DrainMessages(data, protocol.get(), out); };
        data.GetCacher()->AddNewPacket(stream.data(), static_cast<int>(cut));
        drain();
        data.GetCacher()->AddNewPacket(stream.data() + cut, static_cast<int>(stream.size() - cut));
        drain();
        ASSERT_EQ(out.size(), 2u) << cut;
        EXPECT_EQ(out[0]->GetMsgID(), 77u);
        ExpectRich(out[0].get());
        EXPECT_EQ(out[1]->GetMsgID(), PROTOCOL_MSG_PING);
        EXPECT_EQ(out[1]->GetPropertyValue(1)->GetDWORDValue(), 3u);
        EXPECT_FALSE(out[1]->HasAddrFrom());
    }
}

// Received buffers handed over whole: read in place while the cache holds
// nothing unread, appended behind unread bytes otherwise; the messages are
// the same either way.
TEST(PacketData, HandedOverBuffersAreReadInPlaceOrAppended)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    protocol->Declare(77, RichFactory);
    boost::intrusive_ptr<CSockMessage> rich(MakeRich(true));
    const Bytes one = BodyOf(rich.get());
    Bytes stream = one;
    stream.insert(stream.end(), one.begin(), one.end());
    auto piece = [&](std::size_t from, std::size_t to) {
        return boost::intrusive_ptr<CSmartBuffer>(
            new CSmartBuffer(1, const_cast<unsigned char*>(stream.data() + from), static_cast<int>(to - from)));
    };

    for (std::size_t cut = 1; cut < stream.size(); cut += 7) {
        CPacketData data;
        CPacketCacher& cacher = *data.GetCacher();
        std::vector<boost::intrusive_ptr<CSockMessage>> out;
        auto drain = [&] { DrainMessages(data, protocol.get(), out); };
        const boost::intrusive_ptr<CSmartBuffer> first = piece(0, cut);
        boost::intrusive_ptr<CSmartBuffer> previous;
        ASSERT_EQ(cacher.TakeNewPacket(first.get(), previous), 1);
        EXPECT_EQ(cacher.GetBuffer().get(), first.get()) << "an empty cache reads the buffer itself";
        EXPECT_TRUE(previous);
        drain();
        const bool unread = cacher.GetUnreadSize() > 0;
        const boost::intrusive_ptr<CSmartBuffer> second = piece(cut, stream.size());
        ASSERT_EQ(cacher.TakeNewPacket(second.get(), previous), 1);
        if (unread) {
            EXPECT_FALSE(previous) << cut;
            EXPECT_NE(cacher.GetBuffer().get(), second.get()) << cut;
        } else {
            EXPECT_EQ(cacher.GetBuffer().get(), second.get()) << cut;
        }
        drain();
        ASSERT_EQ(out.size(), 2u) << cut;
        ExpectRich(out[0].get());
        ExpectRich(out[1].get());
        EXPECT_EQ(cacher.GetUnreadSize(), 0);
    }

    CPacketData data;
    boost::intrusive_ptr<CSmartBuffer> previous;
    EXPECT_EQ(data.GetCacher()->TakeNewPacket(nullptr, previous), 0);
    EXPECT_FALSE(previous);
}

TEST(PacketData, UnknownIdIsAProtocolErrorWithItsLogLine)
{
    prototest::ManagerLog log;
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(9);
    from.sin_addr.s_addr = htonl(0x7F000001);
    const Bytes bytes = Hex("39300000 01000000");  // id 12345
    {
        CPacketData data;
        data.GetCacher()->AddNewPacket(bytes.data(), static_cast<int>(bytes.size()));
        boost::intrusive_ptr<CSockMessage> message;
        EXPECT_EQ(data.ReadData(protocol.get(), message), 0);
        EXPECT_FALSE(message);
        EXPECT_TRUE(log.Sink().Contains(L"Protocol ERROR unknown msgid:12345"));
    }
    {
        CPacketData data(reinterpret_cast<const sockaddr*>(&from));
        data.GetCacher()->AddNewPacket(bytes.data(), static_cast<int>(bytes.size()));
        boost::intrusive_ptr<CSockMessage> message;
        EXPECT_EQ(data.ReadData(protocol.get(), message), 0);
        EXPECT_TRUE(log.Sink().Contains(L"Protocol ERROR unknown msgid:12345 from '127.0.0.1:9'"));
    }
    CPacketData data;
    boost::intrusive_ptr<CSockMessage> message;
    EXPECT_EQ(data.ReadData(nullptr, message), 0);
    EXPECT_EQ(data.ReadData(protocol.get(), message), 1) << "nothing cached: wait";
}

TEST(PacketData, DatagramSenderIsSetOnTheMessage)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(4000);
    from.sin_addr.s_addr = htonl(0xC0A80105);
    CPacketData data(reinterpret_cast<const sockaddr*>(&from));
    const Bytes pong = Hex("02f30200 05000000");
    data.GetCacher()->AddNewPacket(pong.data(), static_cast<int>(pong.size()));
    boost::intrusive_ptr<CSockMessage> message;
    ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetAddrFrom().GetIP(), CString(L"192.168.1.5"));
    EXPECT_EQ(message->GetAddrFrom().GetPort(), 4000);
}

namespace {

// Reads its messages itself: 1 byte count, then that many ints.
class CustomReadingProtocol : public prototest::TestProtocol
{
public:
    BOOL3 CustomReadBag(CPacketCacher& cacher, CQorPropertyBag& bag, int messageId) override
    {
        ++calls;
        if (messageId != 500)
            return BOOL3(bool3_undefined);
        boost::intrusive_ptr<CQorValue> count(new CQorValueSimple(static_cast<unsigned char>(0)));
        if (!cacher.ReadValue(count.get()))
            return BOOL3(bool3_false);
        bag.AddProperty(new CSockDataProperty(1, count.get()), 0x7FFFFFFF);
        return BOOL3(bool3_true);
    }
    int calls = 0;
};

}  // namespace

TEST(PacketData, ProtocolMayReadAWholeMessageItself)
{
    boost::intrusive_ptr<CustomReadingProtocol> protocol(new CustomReadingProtocol());
    protocol->Declare(500, [](UINT id) { return new CSockMessage(id); });
    CPacketData data;
    const Bytes bytes = Hex("f4010000 2a");
    data.GetCacher()->AddNewPacket(bytes.data(), 4);
    boost::intrusive_ptr<CSockMessage> message;
    ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
    EXPECT_FALSE(message);
    data.GetCacher()->AddNewPacket(bytes.data() + 4, 1);
    ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetPropertyValue(1)->GetBYTEValue(), 0x2A);
    EXPECT_EQ(protocol->calls, 2);
}

// --------------------------------------------------- receiving in place

namespace {

// Message 78: an int, a buffer, an int.
CSockMessage* BlobFactory(UINT)
{
    auto* m = new CSockMessage(78);
    m->AddInt(0);
    m->AddValue(new CSmartBufferValue());
    m->AddInt(0);
    return m;
}

Bytes BlobBody(int payload, int before = 11, int after = -7)
{
    boost::intrusive_ptr<CSockMessage> m(new CSockMessage(78));
    m->AddValue(before);
    boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
    for (int i = 0; i < payload; ++i) {
        const BYTE b = static_cast<BYTE>(i * 13 + 5);
        bytes->Write(&b, 1);
    }
    m->AddValue(new CSmartBufferValue(bytes));
    m->AddValue(after);
    return BodyOf(m.get());
}

// Writes `bytes` into the cache the way a receive does: at the targets the
// cache gives, at most `step` at a time; `read` runs whenever a value's
// buffer is complete, as the socket reads then.
void ReceiveInPlace(CPacketCacher& cacher, const std::uint8_t* bytes, int count, int step, int minimumDirect,
                    std::vector<unsigned char*>* targets = nullptr, const std::function<void()>& read = {},
                    CLentBuffers* lent = nullptr)
{
    int done = 0;
    while (done < count) {
        int granted = 0;
        unsigned char* target =
            cacher.GetReceiveTarget(std::min(step, count - done), 65536, minimumDirect, granted, lent);
        ASSERT_NE(target, nullptr);
        ASSERT_GT(granted, 0);
        std::memcpy(target, bytes + done, static_cast<size_t>(granted));
        cacher.ReceivedInPlace(granted);
        if (targets)
            targets->push_back(target);
        done += granted;
        if (read && cacher.IsDirectComplete())
            read();
    }
}

}  // namespace

// A large buffer value whose bytes are still coming gets its own buffer at
// once and the rest of its bytes are received straight into it: the message
// is the same as when it comes whole, and the value holds the very memory
// the bytes were received into. Other bytes go behind the cached ones.
TEST(PacketData, LargeBufferValuesAreReceivedIntoTheirOwnBuffer)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    protocol->Declare(78, BlobFactory);
    constexpr int kPayload = 300000;
    const Bytes body = BlobBody(kPayload);
    const Bytes next = BlobBody(3, 1, 2);
    Bytes stream = body;
    stream.insert(stream.end(), next.begin(), next.end());
    const int payloadAt = 4 + 4 + 4;  // id, int, count

    struct Case {
        int opening;  // bytes handed over before receiving in place
        int step;
        int minimumDirect;
        bool direct;
    } cases[] = {
        {payloadAt, 65536, 1000, true},        // right behind the count
        {payloadAt + 1, 100000, 1000, true},   // one byte of it cached
        {16384, 1 << 20, 1000, true},          // a whole opening cached
        {payloadAt - 1, 65536, 1000, false},   // the count not whole yet
        {16384, 65536, kPayload + 1, false},   // smaller than the minimum
        {16384, 65536, 0, false},              // asked for none
    };
    for (const Case& c : cases) {
        CPacketData data;
        CPacketCacher& cacher = *data.GetCacher();
        std::vector<boost::intrusive_ptr<CSockMessage>> out;
        auto drain = [&] { DrainMessages(data, protocol.get(), out); };
        ASSERT_EQ(cacher.AddNewPacket(stream.data(), c.opening), 1);
        drain();
        std::vector<unsigned char*> targets;
        ReceiveInPlace(cacher, stream.data() + c.opening, static_cast<int>(stream.size()) - c.opening, c.step,
                       c.minimumDirect, &targets, drain);
        EXPECT_FALSE(cacher.IsDirectPending()) << c.opening;
        drain();
        ASSERT_EQ(out.size(), 2u) << c.opening;
        EXPECT_EQ(Value(out[0].get(), 1)->GetIntValue(), 11);
        auto* blob = static_cast<CBufferValueBase*>(Value(out[0].get(), 2));
        ASSERT_EQ(blob->GetSize(), static_cast<DWORD>(kPayload));
        const Bytes got(blob->GetBuffer()->GetReadBuffer(0), blob->GetBuffer()->GetReadBuffer(0) + kPayload);
        EXPECT_TRUE(got == Bytes(body.begin() + payloadAt, body.begin() + payloadAt + kPayload)) << c.opening;
        EXPECT_EQ(Value(out[0].get(), 3)->GetIntValue(), -7);
        EXPECT_EQ(Value(out[1].get(), 1)->GetIntValue(), 1);
        EXPECT_EQ(Value(out[1].get(), 3)->GetIntValue(), 2);
        const unsigned char* first = blob->GetBuffer()->GetReadBuffer(0);
        const bool intoValue = targets[0] >= first && targets[0] < first + kPayload;
        EXPECT_EQ(intoValue, c.direct) << c.opening;
        EXPECT_EQ(cacher.GetUnreadSize(), 0);
    }
}

// The buffers large values were received into serve later values once
// their messages are let go: a released one is filled again, one a message
// still holds never is (its bytes stay as they were), and values above the
// kept size get buffers that are not kept.
TEST(PacketData, ReleasedValueBuffersServeLaterValues)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    protocol->Declare(78, BlobFactory);
    struct Case {
        int payload;
        bool releaseFirst;
        bool reused;
        std::size_t kept;
    } cases[] = {
        {300000, true, true, 1},
        {300000, false, false, 2},
        {3 * 1024 * 1024, true, false, 0},
    };
    for (const Case& c : cases) {
        CPacketData data;
        CPacketCacher& cacher = *data.GetCacher();
        CLentBuffers lent;
        std::vector<boost::intrusive_ptr<CSockMessage>> out;
        auto drain = [&] { DrainMessages(data, protocol.get(), out); };
        auto receive = [&](const Bytes& body) {
            ASSERT_EQ(cacher.AddNewPacket(body.data(), 16384), 1);
            drain();
            ReceiveInPlace(cacher, body.data() + 16384, static_cast<int>(body.size()) - 16384, 65536, 131072,
                           nullptr, drain, &lent);
            drain();
        };
        const Bytes first = BlobBody(c.payload, 1);
        const Bytes second = BlobBody(c.payload, 2);
        receive(first);
        ASSERT_EQ(out.size(), 1u) << c.payload;
        boost::intrusive_ptr<CSmartBuffer> firstBuffer(
            static_cast<CBufferValueBase*>(Value(out[0].get(), 2))->GetBuffer());
        const CSmartBuffer* firstAddress = firstBuffer.get();
        if (c.releaseFirst) {
            out.clear();
            firstBuffer.reset();
        }
        receive(second);
        ASSERT_EQ(out.size(), c.releaseFirst ? 1u : 2u) << c.payload;
        CSmartBuffer* secondBuffer = static_cast<CBufferValueBase*>(Value(out.back().get(), 2))->GetBuffer();
        // (A buffer let go may come back at the same address from the
        // allocator: only a held one is told apart by its address.)
        if (c.reused) {
            EXPECT_EQ(secondBuffer, firstAddress);
        } else if (!c.releaseFirst) {
            EXPECT_NE(secondBuffer, firstAddress);
        }
        EXPECT_EQ(lent.size(), c.kept) << c.payload;
        const int payloadAt = 4 + 4 + 4;
        auto payloadOf = [&](const Bytes& body) {
            return Bytes(body.begin() + payloadAt, body.begin() + payloadAt + c.payload);
        };
        EXPECT_TRUE(BytesOf(*secondBuffer) == payloadOf(second));
        if (!c.releaseFirst) {
            EXPECT_TRUE(BytesOf(*firstBuffer) == payloadOf(first));
        }
    }
}

// The cached bytes stay in order whatever comes meanwhile: bytes added the
// ordinary way behind a value's buffer that is still filling, a reader that
// reads those bytes otherwise, a value that spans several receives.
TEST(PacketData, BytesStayInOrderAroundAValueReceivedInPlace)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    protocol->Declare(78, BlobFactory);
    constexpr int kPayload = 200000;
    const Bytes body = BlobBody(kPayload);
    const int split = 100000;

    // Half in place, the rest appended: the value's bytes join the cache.
    {
        CPacketData data;
        CPacketCacher& cacher = *data.GetCacher();
        boost::intrusive_ptr<CSockMessage> message;
        cacher.AddNewPacket(body.data(), 20);
        ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
        ReceiveInPlace(cacher, body.data() + 20, split - 20, 30000, 1000);
        ASSERT_TRUE(cacher.IsDirectPending());
        EXPECT_FALSE(cacher.IsDirectComplete());
        ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
        EXPECT_FALSE(message);
        ASSERT_EQ(cacher.AddNewPacket(body.data() + split, static_cast<int>(body.size()) - split), 1);
        EXPECT_FALSE(cacher.IsDirectPending());
        ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
        ASSERT_TRUE(message);
        auto* blob = static_cast<CBufferValueBase*>(Value(message.get(), 2));
        ASSERT_EQ(blob->GetSize(), static_cast<DWORD>(kPayload));
        EXPECT_EQ(*blob->GetBuffer()->GetReadBuffer(kPayload - 1), body[12 + kPayload - 1]);
        EXPECT_EQ(Value(message.get(), 3)->GetIntValue(), -7);
    }
    // A complete value buffer folded back: an ordinary reader finds the bytes.
    {
        CPacketData data;
        CPacketCacher& cacher = *data.GetCacher();
        boost::intrusive_ptr<CSockMessage> message;
        cacher.AddNewPacket(body.data(), 20);
        ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
        ReceiveInPlace(cacher, body.data() + 20, 12 + kPayload - 20, 1 << 20, 1000);
        ASSERT_TRUE(cacher.IsDirectComplete());
        cacher.FoldDirect();
        EXPECT_FALSE(cacher.IsDirectPending());
        EXPECT_EQ(cacher.GetUnreadSize(), 4 + kPayload);
        ASSERT_EQ(cacher.AddNewPacket(body.data() + 12 + kPayload, 4), 1);
        ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
        ASSERT_TRUE(message);
        EXPECT_EQ(static_cast<CBufferValueBase*>(Value(message.get(), 2))->GetSize(), static_cast<DWORD>(kPayload));
        EXPECT_EQ(Value(message.get(), 3)->GetIntValue(), -7);
    }
}

// A count announcing far more than has come takes memory only as the bytes
// come: the value's buffer starts at what is there plus 1 MiB at most and
// then at most doubles.
TEST(PacketData, AnAnnouncedValueIsNotAllocatedBeforeItsBytesCome)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    protocol->Declare(78, BlobFactory);
    CPacketData data;
    CPacketCacher& cacher = *data.GetCacher();
    const Bytes head = Hex("4e000000 0b000000 00000004 41 42");  // 64 MiB announced, 2 bytes there
    cacher.AddNewPacket(head.data(), static_cast<int>(head.size()));
    boost::intrusive_ptr<CSockMessage> message;
    ASSERT_EQ(data.ReadData(protocol.get(), message), 1);
    int granted = 0;
    const int huge = 64 * 1024 * 1024;
    ASSERT_NE(cacher.GetReceiveTarget(huge, 65536, 1000, granted), nullptr);
    ASSERT_TRUE(cacher.IsDirectPending());
    EXPECT_LE(granted, (1 << 20) + 4096);
    EXPECT_GT(granted, 0);
    cacher.ReceivedInPlace(granted);
    int more = 0;
    ASSERT_NE(cacher.GetReceiveTarget(huge, 65536, 1000, more), nullptr);
    EXPECT_LE(more, 2 + granted + 4096);
    cacher.ReceivedInPlace(0);
    // While bytes are being received in place, no second target is given.
    int again = 0;
    ASSERT_NE(cacher.GetReceiveTarget(10, 65536, 1000, again), nullptr);
    EXPECT_EQ(cacher.GetReceiveTarget(10, 65536, 1000, again), nullptr);
    EXPECT_EQ(again, 0);
}

// Bytes of several messages, large values among them, fed in pieces of
// random sizes, now appended, now received in place (sometimes fewer bytes
// than the room given), read at random moments: the messages are always
// the same.
TEST(PacketData, MessagesAreTheSameHoweverTheBytesReachTheCache)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol());
    protocol->Declare(78, BlobFactory);
    const int payloads[] = {0, 5, 200000, 140000, 1, 300000, 131072};
    std::vector<Bytes> bodies;
    Bytes stream;
    for (int i = 0; i < static_cast<int>(std::size(payloads)); ++i) {
        bodies.push_back(BlobBody(payloads[i], i, -i));
        stream.insert(stream.end(), bodies.back().begin(), bodies.back().end());
    }
    int inPlaceValues = 0;
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 60; ++round) {
        CPacketData data;
        CPacketCacher& cacher = *data.GetCacher();
        std::vector<boost::intrusive_ptr<CSockMessage>> out;
        auto read = [&] {
            DrainMessages(data, protocol.get(), out);
            if (cacher.IsDirectComplete()) {
                cacher.FoldDirect();
                DrainMessages(data, protocol.get(), out);
            }
        };
        std::size_t done = 0;
        while (done < stream.size()) {
            const int piece = static_cast<int>(
                std::min<std::size_t>(1 + next(round % 2 ? 70000 : 5000), stream.size() - done));
            if (next(2) == 0) {
                ASSERT_EQ(cacher.AddNewPacket(stream.data() + done, piece), 1);
                done += static_cast<std::size_t>(piece);
            } else {
                int granted = 0;
                unsigned char* target = cacher.GetReceiveTarget(piece, 65536, 131072, granted);
                ASSERT_NE(target, nullptr);
                ASSERT_GT(granted, 0);
                const int n = next(4) == 0 ? 1 + static_cast<int>(next(static_cast<std::uint32_t>(granted))) : granted;
                std::memcpy(target, stream.data() + done, static_cast<std::size_t>(n));
                cacher.ReceivedInPlace(n);
                done += static_cast<std::size_t>(n);
                if (cacher.IsDirectComplete()) {
                    ++inPlaceValues;
                    read();
                }
            }
            if (next(3) == 0)
                read();
        }
        read();
        ASSERT_EQ(out.size(), std::size(payloads)) << round;
        for (int i = 0; i < static_cast<int>(std::size(payloads)); ++i) {
            EXPECT_EQ(Value(out[i].get(), 1)->GetIntValue(), i) << round;
            auto* blob = static_cast<CBufferValueBase*>(Value(out[i].get(), 2));
            ASSERT_EQ(blob->GetSize(), static_cast<DWORD>(payloads[i])) << round << "/" << i;
            const Bytes& body = bodies[static_cast<std::size_t>(i)];
            if (payloads[i] > 0) {
                EXPECT_EQ(std::memcmp(blob->GetBuffer()->GetReadBuffer(0), body.data() + 12,
                                      static_cast<std::size_t>(payloads[i])),
                          0)
                    << round << "/" << i;
            }
            EXPECT_EQ(Value(out[i].get(), 3)->GetIntValue(), -i) << round;
        }
        EXPECT_EQ(cacher.GetUnreadSize(), 0);
        EXPECT_FALSE(cacher.IsDirectPending());
    }
    EXPECT_GT(inPlaceValues, 20) << "values received in place";
}
