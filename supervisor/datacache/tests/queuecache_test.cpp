// The supervisor's queues: priorities under the server's maximum, the
// predictive text of the lists, the locked array's edges, and a reloaded
// queue that keeps its object.
#include <gtest/gtest.h>

#include "supervisor/datacache/queuecache.h"

namespace {

TEST(Queue, PriorityDescriptionAndParentState)
{
    struct Case {
        unsigned int priority, maximum, result;
    };
    for (const Case& c : {Case{0, 10, 1}, Case{7, 3, 3}, Case{5, 0, 0}, Case{4, 9, 4}})
        EXPECT_EQ(CQueue::DistributionPriority(c.priority, c.maximum), c.result) << c.priority << " " << c.maximum;

    CQueue queue(3);
    queue.SetPredictiveType(static_cast<ENUM_PREDICTIVE_TYPES_>(12));
    queue.SetPredictiveVolume(1500);
    EXPECT_TRUE(queue.GetPredictiveDescription().IsEmpty());  // not predictive
    queue.SetPredictiveActive(1);
    EXPECT_EQ(queue.GetPredictiveDescription(), L"Manual-Vol:1.50");
    queue.SetPredictiveType(static_cast<ENUM_PREDICTIVE_TYPES_>(11));
    queue.SetPredictiveLevel(3);
    EXPECT_EQ(queue.GetPredictiveDescription(), L"Power:3 Vol:1.50");

    EXPECT_FALSE(queue.IsDeleted());
    queue.SetParentActive(false);
    EXPECT_TRUE(queue.IsDeleted());
}

TEST(QueueArray, EdgesAndAReloadThatKeepsTheObject)
{
    CQueueArrayEx queues;
    const auto counter = queues.GetChangeCounter();
    queues.AddQueue(nullptr);
    EXPECT_EQ(queues.GetChangeCounter(), counter);
    CQueuePtr first(new CQueue(1));
    first->SetName(L"Care");
    queues.AddQueue(first);
    queues.AddQueue(CQueuePtr(new CQueue(2)));
    const auto before = queues.GetChangeCounter();
    queues.SwapItems(0, queues.GetCount());
    EXPECT_EQ(queues.GetChangeCounter(), before);
    EXPECT_EQ(queues.GetItemByPos(0), first);
    EXPECT_EQ(queues.GetItemIDFromName(L"Care"), 1);
    EXPECT_EQ(queues.GetItemIDFromName(L"care"), -1);

    std::vector<int> updated;
    queues.SetUpdatedHook([&](int id) { updated.push_back(id); });
    CQorSharedQueue changed(1);
    changed.SetName(L"Customer care");
    JSONVALUE json;
    ASSERT_TRUE(_json_conversion_type<CQorSharedQueue>::JsonFromValue(json, changed));
    ASSERT_TRUE(queues.LoadQueue(json));
    EXPECT_EQ(queues.GetItemByID(1), first);  // the same object
    EXPECT_EQ(first->GetName(), L"Customer care");
    EXPECT_EQ(updated, std::vector<int>{1});
    JSONVALUE bad(rapidjson::kStringType);
    EXPECT_FALSE(queues.LoadQueue(bad));
    EXPECT_EQ(queues.RemoveItemByID(9), 0);
    EXPECT_EQ(queues.RemoveItemByID(1), 1);
    EXPECT_EQ(queues.GetCount(), 1);

    CQueueArray visible;
    CQueuePtr other(new CQueue(5));
    other->SetProjectID(2);
    queues.AddQueue(other);
    queues.CopyVisibleTo(visible, [](int project) { return project == 2; });
    EXPECT_EQ(visible.GetCount(), 1);
    EXPECT_EQ(visible.GetItemByID(5), other);
}

}  // namespace
