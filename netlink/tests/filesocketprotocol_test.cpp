// The remote file protocol's message registry: version agreement, the
// messages each version knows, and the reading of replies.
#include <gtest/gtest.h>

#include "baselib/buffers/smartbuffer.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/storage/filesocketprotocol.h"
#include "proto_test_util.h"

namespace {

using P = CFileSocketProtocol;

class VersionProbe : public CFileSocketProtocol
{
public:
    using CFileSocketProtocol::AcceptRemoteVersion;
    using CFileSocketProtocol::CFileSocketProtocol;
};

boost::intrusive_ptr<CSockMessage> Made(P& protocol, UINT id)
{
    return boost::intrusive_ptr<CSockMessage>(protocol.CreateProtocolMessage(id));
}

}  // namespace

TEST(FileSocketProtocol, AgreesOnTheLowerVersion)
{
    const struct {
        int remote;
        UINT agreed;
    } cases[] = {{3, 3}, {2, 2}, {7, 3}, {0x10005, 1}, {0x20001, 3}, {-1, 3}};
    for (const auto& c : cases) {
        boost::intrusive_ptr<VersionProbe> protocol(new VersionProbe(nullptr));
        EXPECT_EQ(3u, protocol->GetVersion());
        EXPECT_TRUE(protocol->AcceptRemoteVersion(c.remote));
        EXPECT_EQ(c.agreed, protocol->GetVersion()) << c.remote;
    }
}

TEST(FileSocketProtocol, EachVersionMakesItsOwnMessages)
{
    boost::intrusive_ptr<VersionProbe> v3(new VersionProbe(nullptr));
    boost::intrusive_ptr<VersionProbe> v2(new VersionProbe(nullptr));
    v2->AcceptRemoteVersion(2);
    boost::intrusive_ptr<VersionProbe> v1(new VersionProbe(nullptr));
    v1->AcceptRemoteVersion(0x10005);
    for (UINT id = 95; id <= 130; ++id) {
        const bool known = id >= 100 && id <= 123 && id != 119;
        EXPECT_EQ(known, Made(*v3, id) != nullptr) << id;
        EXPECT_EQ(known && id < 119, Made(*v2, id) != nullptr) << id;
        EXPECT_FALSE(Made(*v1, id)) << id;
        EXPECT_EQ(known ? 1 : 0, v3->IsMessageRegistered(id)) << id;
    }
    EXPECT_TRUE(P::IsSupported(P::FILEMSG_PATH_INFO_RES, 3));
    EXPECT_FALSE(P::IsSupported(P::FILEMSG_IS_ACCESSIBLE, 2));
    EXPECT_TRUE(P::IsSupported(P::FILEMSG_SET_ATTRIBUTES_RES, 2));
    EXPECT_FALSE(P::IsSupported(P::FILEMSG_OPEN, 4));
    // The value counts of a few messages as the readers address them.
    EXPECT_EQ(6, Made(*v3, P::FILEMSG_DISK_FREE_SPACE_RES)->GetNrProperties());
    EXPECT_EQ(3, Made(*v3, P::FILEMSG_READY)->GetNrProperties());
    EXPECT_EQ(1, Made(*v3, P::FILEMSG_CLOSE)->GetNrProperties());
}

TEST(FileSocketProtocol, TheVersionRecordIsTheWord1)
{
    boost::intrusive_ptr<CSmartBuffer> record = P::MakeVersionRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(prototest::Hex("0100"), prototest::BytesOf(*record));
    EXPECT_TRUE(P::ReadVersionRecord(record.get()));
    boost::intrusive_ptr<CSmartBuffer> shortRecord(new CSmartBuffer(16));
    shortRecord->Write(record->GetReadBuffer(0), 1);
    EXPECT_FALSE(P::ReadVersionRecord(shortRecord.get()));
    EXPECT_FALSE(P::ReadVersionRecord(nullptr));
}

TEST(FileSocketProtocol, ARepliesTextMayBeMissingButNotItsEarlierValues)
{
    boost::intrusive_ptr<P> protocol(new P(nullptr));
    // A close reply with its code and without its text.
    boost::intrusive_ptr<CSockMessage> sent(filemsg::Make(P::FILEMSG_CLOSE_RES));
    sent->AddValue(static_cast<DWORD>(5));
    CPacketCacher cacher;
    cacher.WriteBag(sent.get());
    CPacketCacher reader;
    reader.AddNewPacket(cacher.GetBuffer().get());
    boost::intrusive_ptr<CSockMessage> idOnly(protocol->CreateMessageID());
    ASSERT_TRUE(reader.ReadBag(idOnly.get(), nullptr, -1));
    boost::intrusive_ptr<CSockMessage> received(protocol->CreateReadProtocolMessage(P::FILEMSG_CLOSE_RES));
    ASSERT_TRUE(received);
    EXPECT_TRUE(reader.ReadBag(received.get(), protocol.get(), P::FILEMSG_CLOSE_RES));
    EXPECT_EQ(5u, filemsg::GetDWORD(received.get(), 1));
    EXPECT_TRUE(filemsg::GetString(received.get(), 2).IsEmpty());
    EXPECT_FALSE(filemsg::HasValue(received.get(), 2));

    // A write reply cut inside its second value waits for the rest.
    boost::intrusive_ptr<CSockMessage> write(filemsg::Make(P::FILEMSG_WRITE_RES));
    write->AddValue(static_cast<DWORD>(10));
    write->AddValue(static_cast<DWORD>(0));
    write->AddValue(CString(L"ok"), 1);
    const prototest::Bytes body = prototest::BodyOf(write.get());
    CPacketCacher partial;
    partial.AddNewPacket(body.data(), 10);  // id, the count, two bytes of the code
    boost::intrusive_ptr<CSockMessage> head(protocol->CreateMessageID());
    ASSERT_TRUE(partial.ReadBag(head.get(), nullptr, -1));
    boost::intrusive_ptr<CSockMessage> reply(protocol->CreateReadProtocolMessage(P::FILEMSG_WRITE_RES));
    EXPECT_FALSE(partial.ReadBag(reply.get(), protocol.get(), P::FILEMSG_WRITE_RES));
    partial.AddNewPacket(body.data() + 10, static_cast<int>(body.size()) - 10);
    EXPECT_TRUE(partial.ReadBag(reply.get(), protocol.get(), P::FILEMSG_WRITE_RES));
    EXPECT_EQ(10u, filemsg::GetDWORD(reply.get(), 1));
    EXPECT_EQ(CString(L"ok"), filemsg::GetString(reply.get(), 3));
}
