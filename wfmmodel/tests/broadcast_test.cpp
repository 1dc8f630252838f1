// Broadcast socket messages: consecutive sequence numbers across messages,
// the sequence property right after the message id, payload ids from 1, and
// a unique number per message when threads build them at once.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "corevalues/values/qorproperty.h"
#include "netlink/protocol/packetcacher.h"
#include "wfmmodel/core/wfmbroadcast.h"
#include "wfmmodel/tests/wfmtest_util.h"

namespace {

TEST(WfmBroadcastTest, SequenceAndPayloadIds)
{
    boost::intrusive_ptr<CWSABroadcastMessage> a(new CWSABroadcastMessage(5));
    boost::intrusive_ptr<CWSABroadcastMessage> b(new CWSABroadcastMessage(700));
    EXPECT_GE(a->GetSequenceNumber(), 1u);
    EXPECT_EQ(b->GetSequenceNumber(), a->GetSequenceNumber() + 1);
    EXPECT_EQ(a->GetMsgID(), 5u);
    EXPECT_EQ(a->AddValue(42), 1);
    EXPECT_EQ(a->AddValue(43), 1);
    ASSERT_EQ(a->GetNrProperties(), 4);
    EXPECT_EQ(a->FindPropertyIdx(PROTOCOL_MESSAGE_ID), 0);
    EXPECT_EQ(a->FindPropertyIdx(PROTOCOL_BROADCAST_SEQUENCE_ID), 1);
    EXPECT_EQ(a->FindPropertyIdx(1), 2);
    EXPECT_EQ(a->FindPropertyIdx(2), 3);
}

TEST(WfmBroadcastTest, ThreadsNeverShareANumber)
{
    std::vector<std::vector<UINT>> seen(4);
    std::vector<std::thread> threads;
    for (auto& out : seen) {
        threads.emplace_back([&out] {
            for (int i = 0; i < 200; ++i) {
                boost::intrusive_ptr<CWSABroadcastMessage> m(new CWSABroadcastMessage(1));
                out.push_back(m->GetSequenceNumber());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    std::set<UINT> all;
    for (const auto& out : seen)
        all.insert(out.begin(), out.end());
    EXPECT_EQ(all.size(), 800u);
}

TEST(WfmBroadcastTest, WireBytesCarryTheSequenceRightAfterTheId)
{
    boost::intrusive_ptr<CWSABroadcastMessage> m(new CWSABroadcastMessage(0x0002F301));
    m->AddValue(42);
    CPacketCacher writer;
    writer.WriteBag(m.get());
    const CSmartBuffer& buffer = *writer.GetBuffer();
    const wfmtest::Bytes wire(buffer.GetReadBuffer(0), buffer.GetReadBuffer(0) + buffer.GetUsedSize());
    const UINT seq = m->GetSequenceNumber();
    const wfmtest::Bytes expected = wfmtest::B().i32(0x0002F301).i32(static_cast<std::int32_t>(seq)).i32(42);
    EXPECT_EQ(wire, expected);
}

}  // namespace
