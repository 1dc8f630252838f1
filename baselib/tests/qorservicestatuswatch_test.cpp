// The service status watch: subscriptions on the watcher's own thread,
// polling of the manager double, and the registered message posted to the
// subscribing window with a counted description.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "baselib/runtime/qorconstants.h"
#include "baselib/security/qorservicestatuswatch.h"
#include "baselib/tests/service_test_bus.h"
#include "platform/msgqueue.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Received {
    HWND window = nullptr;
    CString name;
    DWORD state = 0;
};

std::vector<Received> g_received;

LRESULT Receiver(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message == GetServiceStatusChangeMessage()) {
        auto* description = reinterpret_cast<CQorScmServiceDescription*>(lParam);
        g_received.push_back(Received{window, description->GetServiceName(), description->GetCurrentState()});
        description->DecRefCount();
    }
    return 0;
}

// Dispatches this thread's messages until `done` holds or the time is up.
template <class Done>
bool PumpUntil(Done done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace

TEST(ServiceStatusWatch, PollingPostsStateChangesToTheWatchingWindow)
{
    qortest::ServiceBusScope scope;
    scope.bus->AddUnit("watched.service", "active");
    scope.bus->AddUnit("Watched.service", "active");
    g_received.clear();
    HWND first = platform::CreateMessageWindow(&Receiver);
    HWND second = platform::CreateMessageWindow(&Receiver);
    ASSERT_NE(first, nullptr);

    CQorNotifyServiceStatusChange& watcher = CQorNotifyServiceStatusChange::GetInstance();
    EXPECT_TRUE(CQorNotifyServiceStatusChange::IsCreated());
    watcher.SetPollInterval(50);
    ASSERT_TRUE(watcher.InitInstance());

    watcher.NotifyServiceStatusChange2(L"watched", first);
    ASSERT_TRUE(PumpUntil([&] { return watcher.GetWatchCount() == 1; }, 3000));
    // Subscribing posts nothing; an unchanged state posts nothing either.
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(g_received.empty());

    scope.bus->StopUnit("watched.service");
    ASSERT_TRUE(PumpUntil([] { return !g_received.empty(); }, 3000));
    EXPECT_EQ(g_received[0].window, first);
    EXPECT_EQ(g_received[0].name, CString(L"watched"));
    EXPECT_EQ(g_received[0].state, SERVICE_STOPPED);

    // The same window again changes nothing; another window takes the watch.
    watcher.NotifyServiceStatusChange2(L"watched", first);
    watcher.NotifyServiceStatusChange2(L"watched", second);
    watcher.NotifyServiceStatusChange2(L"Watched", first);  // another name: case counts
    watcher.NotifyServiceStatusChange2(L"not-installed", first);
    ASSERT_TRUE(PumpUntil([&] { return watcher.GetWatchCount() == 2; }, 3000));
    PumpUntil([] { return false; }, 200);
    g_received.clear();
    scope.bus->StartUnit("watched.service");
    ASSERT_TRUE(PumpUntil([] { return !g_received.empty(); }, 3000));
    EXPECT_EQ(g_received[0].window, second);
    EXPECT_EQ(g_received[0].state, SERVICE_RUNNING);

    // A null window ends a watch; one for a name not watched changes nothing.
    watcher.NotifyServiceStatusChange2(L"nothing", nullptr);
    watcher.NotifyServiceStatusChange2(L"watched", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return watcher.GetWatchCount() == 1; }, 3000));
    g_received.clear();
    scope.bus->StopUnit("watched.service");
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(g_received.empty());

    watcher.ExitIstance();
    EXPECT_EQ(watcher.GetWatchCount(), 0u);
    // Without a running processor requests are dropped.
    watcher.NotifyServiceStatusChange2(L"Watched", first);
    EXPECT_EQ(watcher.GetWatchCount(), 0u);
    CQorNotifyServiceStatusChange::DestroySingleton();
    EXPECT_FALSE(CQorNotifyServiceStatusChange::IsCreated());
    ::DestroyWindow(first);
    ::DestroyWindow(second);
}
