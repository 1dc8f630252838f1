// The lock container: handles that keep the container locked, copy-out
// lookups, merges, and copies between containers that lock both sides
// together so that opposite assignments on two threads never deadlock.
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "sharedcore/framework/qorlockcontainer.h"

namespace {

struct Item {
    int id = 0;
    std::string name;
    bool operator==(const Item&) const = default;
};

using Container = CQorLockContainer<int, Item>;

Container Make(std::initializer_list<int> ids)
{
    Container c;
    for (int id : ids)
        c.insert_or_assign(id, Item{id, "n" + std::to_string(id)});
    return c;
}

// Whether another thread can take the container's lock right now.
bool LockableFromOtherThread(Container& c)
{
    return std::async(std::launch::async, [&] { return c.CreateLock() != nullptr; })
               .wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
}

TEST(LockContainer, FindHandsOutTheStoredElementUnderLock)
{
    Container c = Make({1, 2});
    {
        auto missing = c.find(9);
        EXPECT_FALSE(missing);
        EXPECT_TRUE(LockableFromOtherThread(c));  // an empty handle holds nothing
    }
    std::promise<unsigned int> sizeSeen;
    std::future<unsigned int> otherSize;
    {
        auto handle = c.find(2);
        ASSERT_TRUE(handle);
        handle->name = "changed in place";
        EXPECT_EQ(c.size(), 2u);  // the holder's own thread does not wait
        otherSize = std::async(std::launch::async, [&] { return c.size(); });
        EXPECT_EQ(otherSize.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        handle.Release();
        handle.Release();  // a second release unlocks nothing more
    }
    EXPECT_EQ(otherSize.get(), 2u);
    EXPECT_EQ(c.find_copy(2)->name, "changed in place");
    EXPECT_FALSE(c.find_copy(3).has_value());
    EXPECT_TRUE(LockableFromOtherThread(c));
}

TEST(LockContainer, InsertEraseAndMissing)
{
    Container c = Make({1, 2, 3});
    c.insert_or_assign(2, Item{2, "new"});
    EXPECT_EQ(c.size(), 3u);
    EXPECT_EQ(c.find_copy(2)->name, "new");
    EXPECT_EQ(c.erase(3), 1);
    EXPECT_EQ(c.erase(3), 0);
    EXPECT_FALSE(c.exists(3));

    Container other = Make({7});
    {
        auto source = other.find(7);
        c.insert_or_assign(7, source);
    }
    EXPECT_EQ(c.find_copy(7)->name, "n7");

    struct Case {
        std::initializer_list<int> keep;
        std::initializer_list<int> left;
        bool erased;
    };
    for (const Case& k : {Case{{1, 2, 7}, {1, 2, 7}, false}, Case{{2}, {2}, true}, Case{{}, {}, true}}) {
        Container target = c;
        Container keep = Make(k.keep);
        bool erased = false;
        target.erase_missing(keep, erased);
        EXPECT_EQ(erased, k.erased);
        EXPECT_EQ(target.size(), k.left.size());
        for (int id : k.left)
            EXPECT_TRUE(target.exists(id)) << id;
    }
    bool flag = true;
    Container all = Make({1});
    all.erase_missing(Make({1, 5}), flag);
    EXPECT_TRUE(flag);  // never cleared
}

TEST(LockContainer, CopiesAndMovesLeaveTheRightContents)
{
    Container a = Make({1, 2});
    Container b = Make({5});
    a = a;  // self-assignment: nothing changes
    EXPECT_EQ(a.size(), 2u);
    b = a;
    EXPECT_EQ(b.size(), 2u);
    EXPECT_TRUE(b.exists(1));
    Container moved(std::move(b));
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(b.size(), 0u);
    b = std::move(moved);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(moved.empty(), 1);
}

TEST(LockContainer, OppositeAssignmentsOnTwoThreadsNeverDeadlock)
{
    Container a = Make({1, 2, 3});
    Container b = Make({4, 5});
    std::atomic<bool> go{false};
    auto run = [&](Container& to, Container& from) {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) {
            to = from;
            bool erased = false;
            to.erase_missing(from, erased);
        }
    };
    auto one = std::async(std::launch::async, run, std::ref(a), std::ref(b));
    auto two = std::async(std::launch::async, run, std::ref(b), std::ref(a));
    go = true;
    ASSERT_EQ(one.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "A=B and B=A deadlocked";
    ASSERT_EQ(two.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "A=B and B=A deadlocked";
    EXPECT_EQ(a.size(), b.size());
}

}  // namespace
