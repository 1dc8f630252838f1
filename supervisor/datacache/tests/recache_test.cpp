// The full re-cache against the server double over the demonstration
// centre: what the cache holds afterwards equals the centre's tables; a
// refused load shows its "Failed loading ..." text and ends the program
// (without the text when the supervisor cancelled); report mode counts the
// personal numbers like every other step.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "cachecompare.h"
#include "cachetestserver.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/recache.h"

namespace {

using qorCache::CRestRecache;

struct RecacheFixture : ::testing::Test {
    void SetUp() override
    {
        qorCache::CRetryingRestLoad::SetBounds(qorCache::CRetryBounds{3, 5000});
        CRestRecache::SetExitFunction([this] { ++exits; });
        qorCache::SetInteractive(true);
        qorCache::SetMessageBox([this](const CString& text) { shown.push_back(text); });
        CDataManager& cache = CDataManager::GetInstance();
        cache.m_arrProjects.clear();
        cache.m_groups.clear();
        cache.m_pauses.clear();
        cache.GetAgents().Clear();
        cache.m_arrQueues.RemoveAll();
    }
    void TearDown() override
    {
        qorCache::CRetryingRestLoad::SetBounds(qorCache::CRetryBounds{});
        CRestRecache::SetExitFunction({});
        qorCache::SetMessageBox({});
    }
    int exits = 0;
    std::vector<CString> shown;
};

TEST_F(RecacheFixture, AFullReCacheHoldsWhatTheCentreHolds)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect_, 0).IsSuccess());
    CDataManager& cache = CDataManager::GetInstance();
    const unsigned int refreshes = cache.GetFullRefreshCount();
    boost::intrusive_ptr<CQorTaskProgress> progress(new CQorTaskProgress());
    ASSERT_TRUE(CRestRecache::Run(CRestRecache::Steps(cache, db.get()), progress));
    db->Close();
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(cache.GetFullRefreshCount(), refreshes + 1);

    cachetest::ExpectCacheEqualsCentre(connect_);

    const auto classes = cachetest::SeedRows(connect_, L"SELECT RightsClassID, RightClassName FROM SupervisorRightsClassDesc");
    ASSERT_TRUE(cache.m_supervisorRights.LoadAll(nullptr));
    EXPECT_EQ(cache.m_supervisorRights.size(), classes.size());
    for (const auto& row : classes)
        EXPECT_EQ(cache.m_supervisorRights.find_copy(cachetest::Id(row[0]))->GetName(), row[1]);
}

TEST_F(RecacheFixture, ARefusedLoadIsReportedAndEndsTheProgram)
{
    QOR_REQUIRE_CACHE_DOUBLE(server, "--fault", "v1/pauses=500");
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect_, 0).IsSuccess());
    CDataManager& cache = CDataManager::GetInstance();
    const unsigned int refreshes = cache.GetFullRefreshCount();
    boost::intrusive_ptr<CQorTaskProgress> progress(new CQorTaskProgress());
    EXPECT_FALSE(CRestRecache::Run(CRestRecache::Steps(cache, db.get()), progress));
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"Failed loading Pauses");
    EXPECT_GT(cache.m_arrProjects.size(), 0u);  // loaded before the refusal
    EXPECT_GT(cache.GetAgents().GetCount(), 0);
    EXPECT_EQ(cache.GetFullRefreshCount(), refreshes);

    // Cancelled: no message, still the end.
    progress->SetCancelTasks(1);
    EXPECT_FALSE(CRestRecache::Run(CRestRecache::Steps(cache, db.get()), progress));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(exits, 2);
    db->Close();
}

TEST_F(RecacheFixture, PersonalNumbersOnlyLogInteractivelyButEndAReportRun)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    boost::intrusive_ptr<CQorTaskProgress> progress(new CQorTaskProgress());
    EXPECT_TRUE(CRestRecache::Run(CRestRecache::Steps(cache, nullptr), progress));
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(CRestRecache::Run(CRestRecache::Steps(cache, nullptr), nullptr));
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
