// Broadcast socket messages: consecutive sequence numbers across messages,
// the sequence property right after the message id, payload ids from 1, and
// a unique number per message when threads build them at once.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "corevalues/values/qorproperty.h"
#include "wfmmodel/core/wfmbroadcast.h"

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

}  // namespace
