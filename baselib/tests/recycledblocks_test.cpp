#include "baselib/runtime/recycledblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Each test uses its own size so the per-thread lists and the depots do not meet.
TEST(RecycledBlocks, AFreedBlockOfTheSizeIsTakenAgainOtherSizesGoToTheHeap)
{
    using Blocks = CRecycledBlocks<48, 2>;
    void* a = Blocks::Take(48);
    void* b = Blocks::Take(48);
    void* c = Blocks::Take(48);
    void* other = Blocks::Take(64);
    std::memset(other, 0x5A, 64);
    Blocks::Give(other, 64);  // a derived class's size: not kept
    EXPECT_EQ(Blocks::KeptOnThisThread(), 0u);
    Blocks::Give(a, 48);
    Blocks::Give(b, 48);
    Blocks::Give(c, 48);  // the full list's older half (b) moves to the depot
    EXPECT_EQ(Blocks::KeptOnThisThread(), 2u);
    Blocks::Give(nullptr, 48);
    EXPECT_EQ(Blocks::KeptOnThisThread(), 2u);

    // Last in, first out (the warmest block), then the depot's batch.
    EXPECT_EQ(Blocks::Take(48), c);
    EXPECT_EQ(Blocks::Take(48), a);
    EXPECT_EQ(Blocks::Take(48), b);
    EXPECT_EQ(Blocks::KeptOnThisThread(), 0u);
    void* fresh = Blocks::Take(48);
    EXPECT_NE(fresh, nullptr);
    for (void* p : {a, b, c, fresh})
        Blocks::Give(p, 48);
}

// A thread that only frees hands its surplus to one that only allocates.
TEST(RecycledBlocks, BlocksFreedOnOneThreadReachAThreadThatAllocates)
{
    using Blocks = CRecycledBlocks<56, 8>;
    std::vector<void*> made;
    std::thread maker([&] {
        for (int i = 0; i < 32; ++i)
            made.push_back(Blocks::Take(56));
    });
    maker.join();
    std::size_t keptByFreer = 0;
    std::thread freer([&] {
        for (void* p : made)
            Blocks::Give(p, 56);
        keptByFreer = Blocks::KeptOnThisThread();
    });
    freer.join();
    EXPECT_LE(keptByFreer, 8u);
    std::thread taker([&] {
        void* first = Blocks::Take(56);
        EXPECT_NE(std::find(made.begin(), made.end(), first), made.end());
        Blocks::Give(first, 56);
    });
    taker.join();
}

// Blocks made on one thread and freed on another, as messages travel: each
// side only ever touches its own list, and a thread that only frees keeps a
// bounded number while its surplus travels back to the producer. Run under ThreadSanitizer and LeakSanitizer as well.
TEST(RecycledBlocks, BlocksMadeOnOneThreadAreFreedOnAnother)
{
    using Blocks = CRecycledBlocks<40, 16>;
    constexpr int kBlocks = 2000;
    std::mutex lock;
    std::condition_variable ready;
    std::deque<void*> queue;
    bool done = false;

    std::size_t keptByConsumer = 0;
    std::thread consumer([&] {
        for (;;) {
            std::unique_lock<std::mutex> hold(lock);
            ready.wait(hold, [&] { return done || !queue.empty(); });
            if (queue.empty())
                break;
            void* block = queue.front();
            queue.pop_front();
            hold.unlock();
            // The producer's bytes are all there.
            auto* bytes = static_cast<unsigned char*>(block);
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(bytes[i], static_cast<unsigned char>(i));
            Blocks::Give(block, 40);
        }
        keptByConsumer = Blocks::KeptOnThisThread();
    });
    std::thread producer([&] {
        for (int n = 0; n < kBlocks; ++n) {
            auto* block = static_cast<unsigned char*>(Blocks::Take(40));
            for (int i = 0; i < 40; ++i)
                block[i] = static_cast<unsigned char>(i);
            std::lock_guard<std::mutex> hold(lock);
            queue.push_back(block);
            ready.notify_one();
        }
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        ready.notify_one();
    });
    producer.join();
    consumer.join();
    EXPECT_LE(keptByConsumer, 16u);
}

// A class taking its blocks from the pool keeps every form of new its callers
// use: plain, nothrow, and deletion through a base.
struct PooledBase {
    virtual ~PooledBase() = default;
};
struct Pooled : PooledBase {
    QOR_RECYCLED_BLOCKS(Pooled)
    long long payload[5] = {};
};

TEST(RecycledBlocks, AClassKeepsThePlainAndNothrowFormsOfNew)
{
    PooledBase* first = new Pooled;
    delete first;
    PooledBase* second = new (std::nothrow) Pooled;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first);  // the freed block, reused
    delete second;
}

}  // namespace
