// The retrying GET of the cache's loads against the server double: the
// delays, a clean answer, an unreadable first answer, and the bounded
// failures (504 again and again, replies slower than the bound, a link that
// is gone) that must end as failed, never as loaded; a refusal ends at once.
#include <chrono>

#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "corevalues/services/qortaskprogress.h"

namespace {

using qorCache::CRetryBounds;
using qorCache::CRetryingRestLoad;
using qorCache::RetryOutcome;

class RetryingLoad : public ::testing::Test
{
protected:
    void SetUp() override { CRetryingRestLoad::SetBounds(CRetryBounds{4, 3000}); }
    void TearDown() override { CRetryingRestLoad::SetBounds(CRetryBounds{}); }
};

TEST(RetryingLoadDelays, GrowFiveTimesUpToFiveSeconds)
{
    unsigned int delay = 1;
    std::vector<unsigned int> seen;
    for (int i = 0; i < 7; ++i)
        seen.push_back(delay = CRetryingRestLoad::NextDelay(delay));
    EXPECT_EQ(seen, (std::vector<unsigned int>{5, 25, 125, 625, 3125, 5000, 5000}));
}

TEST_F(RetryingLoad, ReadsACleanAnswerAndRetriesAnUnreadableOne)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    int calls = 0;
    size_t queues = 0;
    CRetryingRestLoad load(L"v1/queues", [&](const CQorRestResponse::JsonDocument& body) {
        ++calls;
        queues = body.IsArray() ? body.Size() : 0;
        return calls > 1;  // the first answer "does not read"
    }, nullptr);
    EXPECT_EQ(load.Run(), RetryOutcome::Loaded);
    EXPECT_EQ(load.GetAttempts(), 2);
    EXPECT_EQ(queues, 10u);
}

TEST_F(RetryingLoad, NetworkErrorsSlowRepliesAndALostLinkFailWithinTheBound)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool stopServer;
    };
    const Case cases[] = {
        {"504 every time", {"--fault", "v1/queues=504"}, false},
        {"599 every time", {"--fault", "v1/queues=599"}, false},
        {"slower than the bound", {"--slow-ms", "5000"}, false},
        {"link gone", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qortest::CcServer server;
        std::string failure;
        ASSERT_TRUE(cachetest::StartDouble(server, connect, c.args, failure)) << failure;
        if (c.stopServer)
            server.Stop();
        bool handled = false;
        CRetryingRestLoad load(L"v1/queues", [&](const auto&) { return handled = true; }, nullptr);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(load.Run(), RetryOutcome::Failed);
        EXPECT_FALSE(handled);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

TEST_F(RetryingLoad, ARefusalEndsAtOnceAndCancellationStops)
{
    QOR_REQUIRE_CACHE_DOUBLE(server, "--fault", "v1/pauses=500");
    CRetryingRestLoad refused(L"v1/pauses", [](const auto&) { return true; }, nullptr);
    EXPECT_EQ(refused.Run(), RetryOutcome::Refused);
    EXPECT_EQ(refused.GetAttempts(), 1);
    EXPECT_EQ(refused.GetLastStatus(), 500);

    CRetryingRestLoad missing(L"v1/nothing", [](const auto&) { return true; }, nullptr);
    EXPECT_EQ(missing.Run(), RetryOutcome::Refused);
    EXPECT_EQ(missing.GetLastStatus(), 404);

    boost::intrusive_ptr<CQorTaskProgress> progress(new CQorTaskProgress());
    progress->SetCancelTasks(1);
    CRetryingRestLoad cancelled(L"v1/queues", [](const auto&) { return true; }, progress);
    EXPECT_EQ(cancelled.Run(), RetryOutcome::Cancelled);
}

}  // namespace
