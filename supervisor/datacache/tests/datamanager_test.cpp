// The data manager's refresh entry point: which kinds change which stamps,
// that only a full refresh tells the listeners (once per refresh, from the
// message loop, including listeners that came after the post), and that a
// refresh asked for on another thread runs on the window thread.
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "baselib/runtime/commandprocessor.h"
#include "supervisor/datacache/cacherest.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "supervisor/datacache/datamanager.h"
#include "sharedcore/entities/agentserializator.h"

namespace {

void PumpMessages()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
}

struct CountingItem : CDataItem {
    int refreshes = 0;
    void OnDataRefresh() override { ++refreshes; }
};

TEST(DataManager, EachKindRaisesItsOwnStamps)
{
    CDataManager& cache = CDataManager::GetInstance();
    struct Case {
        int kind;
        std::vector<int> raised;
    };
    const Case cases[] = {
        {0, {}}, {-2, {}}, {7, {}}, {1, {DATA_STAMP_AGENTS}}, {2, {DATA_STAMP_QUEUES}}, {3, {DATA_STAMP_GROUPS}},
        {-1, {DATA_STAMP_AGENTS, DATA_STAMP_QUEUES, DATA_STAMP_GROUPS, DATA_STAMP_PROJECTS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::uint32_t before[7];
        for (int s = 0; s < 7; ++s)
            before[s] = cache.GetChangeStamp(s);
        cache.PostRefresh(c.kind);
        for (int s = 0; s < 7; ++s) {
            const bool raised = std::find(c.raised.begin(), c.raised.end(), s) != c.raised.end();
            EXPECT_EQ(cache.GetChangeStamp(s) != before[s], raised) << "stamp " << s;
        }
    }
    PumpMessages();
    EXPECT_EQ(cache.GetChangeStamp(99), 0u);
    const std::uint32_t codes = cache.GetChangeStamp(DATA_STAMP_CALLCODES);
    cache.Touch(DATA_STAMP_CALLCODES);
    EXPECT_NE(cache.GetChangeStamp(DATA_STAMP_CALLCODES), codes);
}

TEST(DataManager, OnlyAFullRefreshTellsTheListenersOncePerRefresh)
{
    CDataManager& cache = CDataManager::GetInstance();
    PumpMessages();
    CountingItem early;
    cache.PostRefresh(-1);
    cache.PostRefresh(-1);
    CountingItem late;  // registered after the posts, before they are handled
    cache.PostRefresh(1);
    cache.PostRefresh(0);
    EXPECT_EQ(early.refreshes, 0);  // posted, not sent
    PumpMessages();
    EXPECT_EQ(early.refreshes, 2);
    EXPECT_EQ(late.refreshes, 2);
    {
        CountingItem gone;
        cache.PostRefresh(-1);
    }
    PumpMessages();  // the destroyed listener is not called
    EXPECT_EQ(early.refreshes, 3);
}

TEST(DataManager, ARefreshFromAnotherThreadRunsOnTheWindowThread)
{
    boost::intrusive_ptr<CCommandProcessor> ui(new CCommandProcessor(TRUE, CString(L"cache test UI")));
    ASSERT_FALSE(ui->StartProcessor(10000).IsFailed());
    qorCache::SetUiProcessor(ui);
    CDataManager& cache = CDataManager::GetInstance();
    const std::uint32_t before = cache.GetChangeStamp(DATA_STAMP_QUEUES);
    std::promise<bool> ranOnUi;
    ExecuteOnProcessor(ui.get(), [&] {
        // Blocks the window thread until the worker's request is queued.
        std::thread([&] { cache.PostRefresh(2); }).join();
        ranOnUi.set_value(cache.GetChangeStamp(DATA_STAMP_QUEUES) == before);
    });
    EXPECT_TRUE(ranOnUi.get_future().get()) << "the worker's refresh ran at once";
    std::promise<std::uint32_t> after;
    ExecuteOnProcessor(ui.get(), [&] { after.set_value(cache.GetChangeStamp(DATA_STAMP_QUEUES)); });
    EXPECT_NE(after.get_future().get(), before);
    qorCache::SetUiProcessor(nullptr);
    ui->StopProcessor(10000);
}

TEST(DataManager, ParkedAgentInfosKeepTheNewestPerAgent)
{
    CDataManager& cache = CDataManager::GetInstance();
    cache.TakeParkedAgentInfos();
    for (int status : {1, 2, 3}) {
        boost::intrusive_ptr<CAgentInfoMsg> info(new CAgentInfoMsg());
        info->m_nAgentID = status == 3 ? 8 : 7;
        info->m_nStatus = status;
        cache.ParkAgentInfo(info);
    }
    EXPECT_EQ(cache.GetParkedAgentInfoCount(), 2u);
    auto infos = cache.TakeParkedAgentInfos();
    ASSERT_EQ(infos.size(), 2u);
    for (const auto& info : infos)
        EXPECT_EQ(info->m_nStatus, info->m_nAgentID == 7 ? 2 : 3);
    EXPECT_EQ(cache.GetParkedAgentInfoCount(), 0u);
}

// A collection that arrives with a notification is read whole before the
// cache takes any of it: one entity that does not read leaves every cached
// agent and queue as it was.
TEST(DataManager, ACollectionWithOneUnreadableEntityLeavesTheCacheAsItWas)
{
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    CAgentPtr agent(new CAgent(4711, L"AG4711"));
    agent->SetDetails(L"Day shift");
    cache.GetAgents().AddAgent(agent);
    cache.m_arrQueues.RemoveAll();
    CQueuePtr queue(new CQueue(31));
    queue->SetName(L"Care");
    cache.m_arrQueues.AddQueue(queue);

    auto& allocator = rapidjson::GetJSONAllocator();
    CAgent changedAgent(4711, L"AG4711");
    changedAgent.SetDetails(L"Night shift");
    JSONVALUE agentJson;
    ASSERT_TRUE(CQorAgentSerializator::g_Serializator.JsonFrom(changedAgent, agentJson));
    CQorSharedQueue changedQueue(31);
    changedQueue.SetName(L"Customer care");
    JSONVALUE queueJson;
    ASSERT_TRUE(_json_conversion_type<CQorSharedQueue>::JsonFromValue(queueJson, changedQueue));

    struct Case {
        const char* kind;
        std::function<int(const qorCache::CNotificationUpdate&, const JSONVALUE&)> load;
        const JSONVALUE& good;
        std::function<CString()> cached;
        const wchar_t* before;
    };
    const Case cases[] = {
        {"agents", [&](const auto& u, const JSONVALUE& b) { return cache.LoadAgents(u, b); }, agentJson,
         [&] { return cache.GetAgents().GetItemByID(4711)->GetDetails(); }, L"Day shift"},
        {"queues", [&](const auto& u, const JSONVALUE& b) { return cache.LoadQueues(u, b); }, queueJson,
         [&] { return cache.m_arrQueues.GetItemByID(31)->GetName(); }, L"Care"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const int id : {-1, 31}) {
            JSONVALUE body(rapidjson::kArrayType);
            JSONVALUE good;
            good.CopyFrom(c.good, allocator);
            body.PushBack(good, allocator);
            body.PushBack(JSONVALUE(rapidjson::kStringType), allocator);
            qorCache::CNotificationUpdate update;
            update.m_id = id;
            update.m_url = L"v1/test";
            EXPECT_EQ(c.load(update, body), -2);
            EXPECT_EQ(c.cached(), c.before);
        }
    }
    EXPECT_EQ(cache.GetAgents().GetItemByID(4711), agent);
    EXPECT_EQ(cache.m_arrQueues.GetItemByID(31), queue);
    cache.GetAgents().Clear();
    cache.m_arrQueues.RemoveAll();
}

}  // namespace
