#include "baselib/runtime/recycledblocks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Each test uses its own size so the per-thread lists do not meet.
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
    Blocks::Give(c, 48);  // beyond the two kept: back to the heap
    EXPECT_EQ(Blocks::KeptOnThisThread(), 2u);
    Blocks::Give(nullptr, 48);
    EXPECT_EQ(Blocks::KeptOnThisThread(), 2u);

    void* first = Blocks::Take(48);
    void* second = Blocks::Take(48);
    EXPECT_EQ(first, b);  // last in, first out: the warmest block
    EXPECT_EQ(second, a);
    EXPECT_EQ(Blocks::KeptOnThisThread(), 0u);
    void* fresh = Blocks::Take(48);
    EXPECT_NE(fresh, nullptr);
    for (void* p : {first, second, fresh})
        Blocks::Give(p, 48);
}

// Blocks made on one thread and freed on another, as messages travel: each
// side only ever touches its own list, and a thread that only frees keeps a
// bounded number. Run under ThreadSanitizer and LeakSanitizer as well.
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
    EXPECT_EQ(keptByConsumer, 16u);
}

}  // namespace
