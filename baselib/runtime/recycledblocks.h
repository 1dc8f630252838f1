#pragma once
// CRecycledBlocks: freed blocks of one size kept per thread for the next
// allocation of that size. Classes created and destroyed per message
// (properties, values) give their operator new/delete to it, which saves the
// allocator's work, the largest cost of reading a message.
//
// Every block comes from ::operator new and is kept or returned with
// ::operator delete, so a block may be freed on a thread other than the one
// that made it (a message read on one thread and released on another): it
// joins the freeing thread's list, which no other thread touches. A list
// keeps at most Keep blocks; when it is full, half of it moves as one batch
// to a depot shared by all threads (one lock per batch), from which a thread
// whose list is empty takes a batch. So blocks made on a thread that only
// makes (a poster) and freed on one that only frees (a processor) travel
// back. The depot holds a bounded number of batches; beyond that blocks go
// back to the heap. A size other than Size (a derived class) always goes to
// the heap. At thread exit the list is emptied, and blocks freed after that
// go to the heap.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

template <std::size_t Size, std::size_t Keep = 256>
class CRecycledBlocks
{
    static_assert(Size >= sizeof(void*), "a kept block holds the link to the next");

public:
    static void* Take(std::size_t size)
    {
        if (size == Size) {
            Cache& cache = t_cache;
            if (cache.head == nullptr && !cache.closed)
                FetchBatch(cache);
            if (Node* node = cache.head) {
                cache.head = node->next;
                --cache.count;
                return node;
            }
        }
        return ::operator new(size);
    }

    static void Give(void* block, std::size_t size) noexcept
    {
        if (block == nullptr)
            return;
        if (size == Size) {
            Cache& cache = t_cache;
            if (!cache.closed && cache.count == Keep)
                StoreBatch(cache);
            if (!cache.closed && cache.count < Keep) {
                ArmDrain(cache);
                Node* node = ::new (block) Node{cache.head};
                cache.head = node;
                ++cache.count;
                return;
            }
        }
        ::operator delete(block);
    }

    // The blocks the calling thread keeps now.
    static std::size_t KeptOnThisThread() noexcept { return t_cache.count; }

private:
    struct Node {
        Node* next;
    };
    // Trivially destructible, so it stays usable until the thread is gone,
    // also from destructors that run after the drain.
    struct Cache {
        Node* head;
        std::size_t count;
        bool closed;
        bool drainArmed;
    };
    struct Drain {
        ~Drain()
        {
            Cache& cache = t_cache;
            cache.closed = true;
            while (Node* node = cache.head) {
                cache.head = node->next;
                ::operator delete(node);
            }
            cache.count = 0;
        }
    };

    static constexpr std::size_t kBatch = Keep / 2 > 0 ? Keep / 2 : 1;
    static constexpr std::size_t kDepotBatches = 16;
    struct Depot {
        std::mutex lock;
        Node* batches[kDepotBatches] = {};
        // Changed under the lock; read without it to skip an empty depot.
        std::atomic<std::size_t> size{0};
    };
    // Never destroyed: threads may free blocks during the program's exit.
    static Depot& TheDepot()
    {
        static Depot* const depot = new Depot;
        return *depot;
    }

    // Moves the first kBatch blocks of the full list to the depot, or to the
    // heap when the depot is full.
    static void StoreBatch(Cache& cache) noexcept
    {
        Node* batch = cache.head;
        Node* last = batch;
        for (std::size_t i = 1; i < kBatch; ++i)
            last = last->next;
        cache.head = last->next;
        cache.count -= kBatch;
        last->next = nullptr;
        {
            Depot& depot = TheDepot();
            std::lock_guard<std::mutex> hold(depot.lock);
            const std::size_t size = depot.size.load(std::memory_order_relaxed);
            if (size < kDepotBatches) {
                depot.batches[size] = batch;
                depot.size.store(size + 1, std::memory_order_relaxed);
                return;
            }
        }
        while (batch) {
            Node* next = batch->next;
            ::operator delete(batch);
            batch = next;
        }
    }

    static void FetchBatch(Cache& cache) noexcept
    {
        Depot& depot = TheDepot();
        if (depot.size.load(std::memory_order_relaxed) == 0)
            return;
        std::lock_guard<std::mutex> hold(depot.lock);
        const std::size_t size = depot.size.load(std::memory_order_relaxed);
        if (size == 0)
            return;
        cache.head = depot.batches[size - 1];
        depot.size.store(size - 1, std::memory_order_relaxed);
        cache.count = kBatch;
        ArmDrain(cache);
    }

    static void ArmDrain(Cache& cache) noexcept
    {
        if (!cache.drainArmed) {
            // Touching the drain registers its destructor for this thread's
            // exit.
            cache.drainArmed = true;
            static_cast<void>(&t_drain);
        }
    }

    static inline thread_local Cache t_cache{};
    static inline thread_local Drain t_drain;
};

// The class-scope allocation functions of a class whose objects come from
// CRecycledBlocks. The nothrow forms are declared too, since class-scope ones
// hide the global forms.
#define QOR_RECYCLED_BLOCKS(Class)                                                              \
    static void* operator new(std::size_t size) { return CRecycledBlocks<sizeof(Class)>::Take(size); } \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept                \
    {                                                                                           \
        try {                                                                                   \
            return CRecycledBlocks<sizeof(Class)>::Take(size);                                  \
        } catch (...) {                                                                         \
            return nullptr;                                                                     \
        }                                                                                       \
    }                                                                                           \
    static void operator delete(void* block, std::size_t size) noexcept                        \
    {                                                                                           \
        CRecycledBlocks<sizeof(Class)>::Give(block, size);                                      \
    }                                                                                           \
    static void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
