// The supervisor's queues: priorities under the server's maximum, the
// predictive text of the lists, the locked array's edges, a reloaded queue
// that keeps its object and its last broadcast status, and broadcasts that
// reach only the queues the supervisor sees.
#include <gtest/gtest.h>

#include "supervisor/datacache/datamanager.h"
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

TEST(QueueArray, BroadcastsReachTheQueuesTheSupervisorSeesAndSurviveAReload)
{
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_arrQueues.RemoveAll();
    cache.m_arrVisibleQueues.RemoveAll();
    CQueuePtr seen(new CQueue(41));
    seen->SetPredictiveType(static_cast<ENUM_PREDICTIVE_TYPES_>(11));
    CQueuePtr hidden(new CQueue(42));
    cache.m_arrQueues.AddQueue(seen);
    cache.m_arrQueues.AddQueue(hidden);
    cache.m_arrVisibleQueues.AddQueue(seen);

    CQueueStatusForBroadcast status;
    status.m_ClinQueue = 7;
    status.m_PClients = 3;
    status.m_PLevel = 4;
    status.m_PVolume = 2500;
    const auto stamp = cache.GetQueueStatusStamp();
    EXPECT_FALSE(cache.ApplyQueueBroadcast(42, status, true));
    EXPECT_EQ(hidden->GetStatus(), CQueueStatusForBroadcast());
    EXPECT_FALSE(hidden->IsPredictiveActive());
    EXPECT_EQ(cache.GetQueueStatusStamp(), stamp);
    ASSERT_TRUE(cache.ApplyQueueBroadcast(41, status, true));
    EXPECT_NE(cache.GetQueueStatusStamp(), stamp);
    EXPECT_TRUE(seen->IsPredictiveActive());
    EXPECT_EQ(seen->GetPredictiveDescription(), L"Power:4 Vol:2.50");
    EXPECT_EQ(cache.m_arrQueues.GetTotalCallsInQueue(), 7);
    EXPECT_EQ(cache.m_arrQueues.GetTotalPredictiveClients(), 3);

    // New settings from the server keep the counters; a level set here
    // shows at once.
    CQorSharedQueue settings(41);
    settings.SetName(L"Renamed");
    JSONVALUE json;
    ASSERT_TRUE(_json_conversion_type<CQorSharedQueue>::JsonFromValue(json, settings));
    ASSERT_TRUE(cache.m_arrQueues.LoadQueue(json));
    EXPECT_EQ(seen->GetName(), L"Renamed");
    EXPECT_EQ(seen->GetStatus().m_ClinQueue, 7);
    seen->SetPredictiveActive(1);
    seen->SetPredictiveType(static_cast<ENUM_PREDICTIVE_TYPES_>(11));
    seen->SetPredictiveLevel(6);
    EXPECT_EQ(seen->GetStatus().m_PLevel, 6);
    EXPECT_EQ(seen->GetPredictiveDescription(), L"Power:6 Vol:2.50");
    cache.m_arrQueues.RemoveAll();
    cache.m_arrVisibleQueues.RemoveAll();
}

}  // namespace
