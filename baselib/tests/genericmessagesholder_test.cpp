#include "baselib/runtime/genericmessagesholder.h"

#include <atomic>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "baselib/runtime/logwriter.h"
#include "command_test_util.h"
#include "testsupport/recordingsink.h"

using boost::intrusive_ptr;
using qortest::TrackedData;

namespace {

// Each test starts from a fresh holder; categories are shared process-wide.
class GenericMessagesHolderTest : public ::testing::Test
{
protected:
    void SetUp() override { CGenericMessagesHolder::DestroySingleton(); }
    void TearDown() override { CGenericMessagesHolder::DestroySingleton(); }

    static int ValueOf(const intrusive_ptr<CGenericData>& message)
    {
        auto* tracked = dynamic_cast<TrackedData*>(message.get());
        return tracked ? tracked->m_value : -1;
    }
};

TEST_F(GenericMessagesHolderTest, SingletonLifecycle)
{
    EXPECT_FALSE(CGenericMessagesHolder::IsCreated());
    CGenericMessagesHolder& holder = CGenericMessagesHolder::GetInstance();
    EXPECT_TRUE(CGenericMessagesHolder::IsCreated());
    EXPECT_EQ(&CGenericMessagesHolder::GetInstance(), &holder);

    std::atomic<int> deaths{0};
    holder.PushMessage(1, new TrackedData(&deaths));
    CGenericMessagesHolder::DestroySingleton();
    EXPECT_FALSE(CGenericMessagesHolder::IsCreated());
    EXPECT_EQ(deaths, 1) << "parked messages go with the holder";
    EXPECT_FALSE(CGenericMessagesHolder::GetInstance().PopMessage(1)) << "a new holder starts empty";
}

TEST_F(GenericMessagesHolderTest, CategoriesAreIndependentFifoQueues)
{
    CGenericMessagesHolder& holder = CGenericMessagesHolder::GetInstance();
    EXPECT_FALSE(holder.PopMessage(5)) << "never used";
    for (int i = 0; i < 3; ++i) {
        holder.PushMessage(1, new TrackedData(nullptr, 10 + i));
        holder.PushMessage(2, new TrackedData(nullptr, 20 + i));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ValueOf(holder.PopMessage(1)), 10 + i);
    EXPECT_FALSE(holder.PopMessage(1)) << "emptied";
    EXPECT_EQ(ValueOf(holder.PopMessage(2)), 20);

    // An empty pointer is parked like any other entry.
    holder.PushMessage(3, nullptr);
    holder.PushMessage(3, new TrackedData(nullptr, 30));
    EXPECT_FALSE(holder.PopMessage(3));
    EXPECT_EQ(ValueOf(holder.PopMessage(3)), 30);
}

TEST_F(GenericMessagesHolderTest, RemoveTakesBackOneEntryOfThatObject)
{
    CGenericMessagesHolder& holder = CGenericMessagesHolder::GetInstance();
    intrusive_ptr<CGenericData> a(new TrackedData(nullptr, 1));
    intrusive_ptr<CGenericData> b(new TrackedData(nullptr, 2));
    holder.PushMessage(1, a);
    holder.PushMessage(1, b);
    holder.PushMessage(1, a);
    holder.RemoveMessage(1, a);
    holder.RemoveMessage(9, a);  // absent category: nothing happens
    holder.RemoveMessage(1, new TrackedData(nullptr, 3));  // absent object
    EXPECT_EQ(holder.PopMessage(1), b);
    EXPECT_EQ(holder.PopMessage(1), a);
    EXPECT_FALSE(holder.PopMessage(1));
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(GenericMessagesHolderTest, RemoveContainerReleasesItsMessages)
{
    std::atomic<int> deaths{0};
    CGenericMessagesHolder& holder = CGenericMessagesHolder::GetInstance();
    holder.PushMessage(4, new TrackedData(&deaths));
    holder.PushMessage(4, new TrackedData(&deaths));
    holder.PushMessage(5, new TrackedData(&deaths));
    holder.RemoveContainer(4);
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(holder.PopMessage(4));
    EXPECT_TRUE(holder.PopMessage(5));
    holder.RemoveContainer(77);
}

TEST_F(GenericMessagesHolderTest, LogMessageCountsNamesNonEmptyCategories)
{
    intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
    sink->SetLevel(0xFFFFFFFF);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    CGenericMessagesHolder& holder = CGenericMessagesHolder::GetInstance();

    holder.LogMessageCounts(writer);
    holder.PushMessage(6, nullptr);
    (void)holder.PopMessage(6);
    holder.LogMessageCounts(writer);
    EXPECT_TRUE(sink->Lines().empty()) << "nothing when every list is empty";

    holder.PushMessage(1, nullptr);
    holder.PushMessage(2, nullptr);
    holder.PushMessage(2, nullptr);
    holder.LogMessageCounts(writer);
    auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetLogLevel(), 8u);
    EXPECT_EQ(lines[0].GetSourceFunction(), CString(L"CGenericMessagesHolder::LogMessageCounts"));
    const CString& text = lines[0].GetFormattedMessage();
    EXPECT_NE(text.Find(L"DataType 1, count 1; "), -1) << text.GetString();
    EXPECT_NE(text.Find(L"DataType 2, count 2; "), -1) << text.GetString();
    EXPECT_EQ(text.Find(L"DataType 6"), -1);
}

TEST_F(GenericMessagesHolderTest, ConcurrentPushersAndPoppersLoseNothing)
{
    CGenericMessagesHolder& holder = CGenericMessagesHolder::GetInstance();
    constexpr int kPerThread = 2000;
    std::atomic<int> deaths{0};
    std::atomic<int> popped{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i)
                holder.PushMessage(7, new TrackedData(&deaths, i));
        });
        threads.emplace_back([&] {
            while (popped < 3 * kPerThread) {
                if (holder.PopMessage(7))
                    ++popped;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(popped, 3 * kPerThread);
    EXPECT_EQ(deaths, 3 * kPerThread);
}

}  // namespace
