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
// keeps at most Keep blocks; beyond that blocks go back to the heap, so a
// thread that only frees does not hoard. A size other than Size (a derived
// class) always goes to the heap. At thread exit the list is emptied, and
// blocks freed after that go to the heap.
#include <cstddef>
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
            if (!cache.closed && cache.count < Keep) {
                if (!cache.drainArmed) {
                    // Touching the drain registers its destructor for this
                    // thread's exit.
                    cache.drainArmed = true;
                    static_cast<void>(&t_drain);
                }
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

    static inline thread_local Cache t_cache{};
    static inline thread_local Drain t_drain;
};
