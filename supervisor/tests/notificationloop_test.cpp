// The long poll of the server's notifications against the server double:
// a change reaches the handler once with the ETag moving on, a failing
// server is polled with waits that grow, and a stop ends the loop in time
// while the server holds a poll.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "netlink/socket/wsamanager.h"
#include "supervisor/rest/restrequests.h"
#include "supervisor/shell/notificationloop.h"

namespace {

class NotificationLoopTest : public ::testing::Test
{
protected:
    void Use(const qortest::CcServer& server)
    {
        CString endpoint;
        endpoint.Format(L"127.0.0.1:%d", server.Port());
        SetRestConnectionSource([endpoint] {
            return qorRestFullShare::CRestAppData(endpoint, false, CString(), CString(), "c3VwOnJlc3Q=");
        });
    }
    void TearDown() override { SetRestConnectionSource({}); }

    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST(NotificationLoopBackoff, WaitsGrowFrom100MsAndStopAt5s)
{
    const unsigned int expected[] = {0, 100, 200, 400, 800, 1600, 3200, 5000, 5000};
    for (int failures = 0; failures < 9; ++failures)
        EXPECT_EQ(CNotificationLoop::BackoffMs(failures), expected[failures]) << failures;
    EXPECT_EQ(CNotificationLoop::BackoffMs(1000), 5000u);
}

TEST_F(NotificationLoopTest, AChangeReachesTheHandlerOnceAndTheETagMovesOn)
{
    QOR_REQUIRE_CCSERVER(server, "--inject-notifications", "--poll-seconds", "30");
    Use(server);
    std::mutex lock;
    std::vector<std::string> bodies;
    CNotificationLoop loop([&](const std::string& body) {
        std::lock_guard<std::mutex> guard(lock);
        bodies.push_back(body);
    });
    loop.Start();
    const std::string note = R"({"Type":"Update","Data":{"ID":7,"URL":"v1/queues/7","Type":"Queue"}})";
    std::shared_ptr<CQorRestResponse> posted = RestPost(L"v1/notifications", note).get();
    ASSERT_EQ(posted->GetHttpCode(), 201);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!bodies.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(bodies.size(), 1u) << server.Transcript();
        EXPECT_NE(bodies[0].find("v1/queues/7"), std::string::npos) << bodies[0];
    }
    EXPECT_NE(loop.GetETag().find('1'), std::string::npos) << loop.GetETag();
    // The poll is held by the server now; the stop does not wait for it.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop.Stop(3000));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    EXPECT_FALSE(loop.IsRunning());
}

TEST_F(NotificationLoopTest, AFailingServerIsNotPolledInATightLoop)
{
    QOR_REQUIRE_CCSERVER(server, "--fault", "v1/notifications=503");
    Use(server);
    CNotificationLoop loop([](const std::string&) {});
    loop.Start();
    // 100 + 200 + 400 + 800 ms of waits: at most five polls in 1.6 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_TRUE(loop.Stop(3000));
    const size_t polls = Count(server.Transcript(), "rest GET v1/notifications");
    EXPECT_GE(polls, 3u) << server.Transcript();
    EXPECT_LE(polls, 6u) << server.Transcript();
}

TEST(RestRequests, WithoutAConnectionNoRequestIsMade)
{
    SetRestConnectionSource({});
    EXPECT_FALSE(HasRestConnectionSource());
    std::shared_ptr<CQorRestResponse> response = RestGet(L"v1/agents").get();
    EXPECT_TRUE(response->isLocalError());
}

}  // namespace
