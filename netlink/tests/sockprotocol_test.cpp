// The socket protocol: registered ids, the version number, the library's own
// messages, the version check and the delivery to the command target.
#include <gtest/gtest.h>

#include "corevalues/values/qorvaluesimple.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/socket/sockmessageids.h"
#include "proto_test_util.h"

using prototest::BodyOf;
using prototest::Hex;
using prototest::RecordingTarget;
using prototest::TestProtocol;

namespace {

CSockMessage* TwoInts(UINT id)
{
    auto* message = new CSockMessage(id);
    message->AddInt(0);
    message->AddInt(0);
    return message;
}

class SockProtocolDelivery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        target = new RecordingTarget();
        ASSERT_TRUE(target->Start());
        protocol = new TestProtocol(target.get());
    }
    void TearDown() override { target->Stop(); }

    boost::intrusive_ptr<RecordingTarget> target;
    boost::intrusive_ptr<TestProtocol> protocol;
};

}  // namespace

TEST(SockProtocol, RegisteredIdsStayAscendingWithoutDuplicates)
{
    boost::intrusive_ptr<TestProtocol> protocol(new TestProtocol());
    EXPECT_EQ(protocol->RegisterMessage(193300), 0);
    EXPECT_EQ(protocol->GetRegisteredMessages().GetSize(), 0);
    EXPECT_EQ(protocol->IsMessageRegistered(193300), 1);
    for (UINT id : {5u, 3u, 5u, 7u})
        EXPECT_EQ(protocol->RegisterMessage(id), 1);
    const CUIntArray& ids = protocol->GetRegisteredMessages();
    ASSERT_EQ(ids.GetSize(), 3);
    EXPECT_EQ(ids[0], 3u);
    EXPECT_EQ(ids[1], 5u);
    EXPECT_EQ(ids[2], 7u);
    EXPECT_EQ(protocol->IsMessageRegistered(4), 0);
    EXPECT_EQ(protocol->IsMessageRegistered(7), 1);
    EXPECT_EQ(protocol->IsMessageRegistered(8), 0);
    // Ids compare unsigned.
    EXPECT_EQ(protocol->RegisterMessage(0x80000000u), 1);
    EXPECT_EQ(protocol->GetRegisteredMessages()[3], 0x80000000u);
}

TEST(SockProtocol, VersionComesFromTheShapesOfItsMessages)
{
    boost::intrusive_ptr<TestProtocol> empty(new TestProtocol());
    EXPECT_EQ(empty->GetVersion(), 1u);

    boost::intrusive_ptr<TestProtocol> one(new TestProtocol());
    one->Declare(100, TwoInts);
    // Message version: the digest of "111" = 0xA1518D69; 100 + it =
    // 0xA1518DCD.
    EXPECT_EQ(one->GetVersion(), 0x8DCD0001u);

    boost::intrusive_ptr<TestProtocol> own(new TestProtocol());
    own->Declare(100, TwoInts);
    own->SetOwnVersion(0x12345);
    EXPECT_EQ(own->GetVersion(), 0x8DCD2345u);

    // An id whose class the factory does not know counts as version 1.
    boost::intrusive_ptr<TestProtocol> unknown(new TestProtocol());
    unknown->RegisterMessage(10);
    EXPECT_EQ(unknown->GetVersion(), (11u << 16) | 1u);
}

TEST(SockProtocol, LibraryMessagesHaveTheirBodies)
{
    boost::intrusive_ptr<TestProtocol> protocol(new TestProtocol());
    protocol->Declare(100, TwoInts);
    boost::intrusive_ptr<CSockMessage> version(protocol->GetVersionMessage());
    EXPECT_EQ(BodyOf(version.get()), Hex("00f30200 0100cd8d"));
    boost::intrusive_ptr<CSockMessage> ping(protocol->CreatePingMessage(7));
    EXPECT_EQ(BodyOf(ping.get()), Hex("01f30200 07000000"));
    boost::intrusive_ptr<CSockMessage> pong(protocol->CreatePongMessage(0x01020304));
    EXPECT_EQ(BodyOf(pong.get()), Hex("02f30200 04030201"));
    boost::intrusive_ptr<CSockMessage> idOnly(protocol->CreateMessageID());
    EXPECT_EQ(BodyOf(idOnly.get()), Hex("00000000"));
}

TEST(SockProtocol, ReadMessagesHaveTheirIdMarkedRead)
{
    prototest::ManagerLog log;
    boost::intrusive_ptr<TestProtocol> protocol(new TestProtocol());
    protocol->Declare(100, TwoInts);
    protocol->Declare(101, [](UINT) {
        auto* message = new CSockMessage(101);
        message->RemovePropertyByID(PROTOCOL_MESSAGE_ID);
        return message;
    });
    protocol->Declare(102, [](UINT) {
        auto* message = new CSockMessage(102);
        message->RemovePropertyByID(PROTOCOL_MESSAGE_ID);
        message->AddProperty(new CQorProperty(PROTOCOL_MESSAGE_ID, new CQorValueSimple(102), L"id"), 0);
        return message;
    });

    for (int id : {100, 193280, 193281, 193282}) {
        boost::intrusive_ptr<CSockMessage> message(protocol->CreateReadProtocolMessage(id));
        ASSERT_TRUE(message) << id;
        auto* idSlot = dynamic_cast<CSockDataProperty*>(message->FindProperty(PROTOCOL_MESSAGE_ID));
        ASSERT_NE(idSlot, nullptr);
        EXPECT_EQ(idSlot->IsFilled(), 1);
    }
    EXPECT_FALSE(protocol->CreateReadProtocolMessage(5));
    EXPECT_FALSE(protocol->CreateReadProtocolMessage(193290));
    EXPECT_FALSE(protocol->CreateReadProtocolMessage(101));
    EXPECT_TRUE(log.Sink().Contains(L"Message 101 does not have PROTOCOL_MESSAGE_ID"));
    EXPECT_FALSE(protocol->CreateReadProtocolMessage(102));
    EXPECT_TRUE(log.Sink().Contains(L"Message 102 does not have PROTOCOL_MESSAGE_ID as SockData"));
}

TEST_F(SockProtocolDelivery, VersionMessagesBecomeVersionChecks)
{
    protocol->Declare(100, TwoInts);
    const UINT local = protocol->GetVersion();
    struct Case {
        int remote;
        bool hasValue;
        int accepted;
    } cases[] = {{static_cast<int>(local), true, 1}, {12345, true, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        boost::intrusive_ptr<CSockMessage> version(new CSockMessage(PROTOCOL_MSG_VERSION));
        if (c.hasValue)
            version->AddProperty(new CSockDataProperty(0, new CQorValueSimple(c.remote)), 0x7FFFFFFF);
        protocol->SetMessageComplete(version.get());
    }
    ASSERT_TRUE(target->WaitFor(WM_SOCK_PROTOCOL_CHECK, 3));
    const auto checks = target->CommandsWithId(WM_SOCK_PROTOCOL_CHECK);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* data = dynamic_cast<CProtocolCheckData*>(checks[i].data.get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->m_data.accepted, cases[i].accepted) << i;
        EXPECT_EQ(data->m_data.remoteVersion, static_cast<UINT>(cases[i].remote));
        EXPECT_EQ(data->m_data.localVersion, local);
    }
}

TEST_F(SockProtocolDelivery, PingsAndPongsNeverReachTheTarget)
{
    boost::intrusive_ptr<CSockMessage> ping(protocol->CreatePingMessage(1));
    boost::intrusive_ptr<CSockMessage> pong(protocol->CreatePongMessage(1));
    boost::intrusive_ptr<CSockMessage> internal(new CSockMessage(193290));
    boost::intrusive_ptr<CSockMessage> ordinary(new CSockMessage(100));
    protocol->SetMessageComplete(ping.get());
    protocol->SetMessageComplete(pong.get());
    protocol->SetMessageComplete(internal.get());
    protocol->SetMessageComplete(ordinary.get());
    ASSERT_TRUE(target->WaitFor(WM_SOCK_RECEIVECOMPLETE_MESSAGE, 2));
    const auto delivered = target->CommandsWithId(WM_SOCK_RECEIVECOMPLETE_MESSAGE);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].data.get(), internal.get());
    EXPECT_EQ(delivered[1].data.get(), ordinary.get());
    EXPECT_EQ(target->Commands().size(), 2u);
}

TEST_F(SockProtocolDelivery, WithoutATargetNothingIsDelivered)
{
    protocol->SetCommandTarget(nullptr);
    EXPECT_EQ(protocol->NotifyProtocolVersionCheck(1, 1, 1), 0);
    boost::intrusive_ptr<CSockMessage> ordinary(new CSockMessage(100));
    protocol->SetMessageComplete(ordinary.get());
    protocol->SetCommandTarget(target.get());
    EXPECT_EQ(protocol->NotifyProtocolVersionCheck(0, 2, PROTOCOL_REMOTE_VERSION_UNKNOWN), 1);
    ASSERT_TRUE(target->WaitFor(WM_SOCK_PROTOCOL_CHECK));
    EXPECT_EQ(target->Commands().size(), 1u);
}
