#include "platform/msgqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "platform/sync.h"
#include "platform/thread.h"

namespace {

constexpr DWORD kLong = 10000;

// Empties the calling thread's queue so tests do not see each other's
// leftovers.
void Drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A thread that owns windows and pumps its queue until WM_QUIT; work is
// handed to it as thread messages carrying std::function pointers.
class PumpThread {
public:
    static constexpr UINT kRun = WM_APP + 100;

    PumpThread()
    {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, ready] {
            id_ = GetCurrentThreadId();
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            SetEvent(ready);
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (!msg.hwnd && msg.message == kRun) {
                    auto* work = reinterpret_cast<std::function<void()>*>(msg.wParam);
                    (*work)();
                    delete work;
                    continue;
                }
                DispatchMessageW(&msg);
            }
        });
        WaitForSingleObject(ready, kLong);
        CloseHandle(ready);
    }
    ~PumpThread() { Stop(); }

    // Runs `work` on the thread and waits for it.
    void Call(std::function<void()> work)
    {
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        auto* wrapped = new std::function<void()>([&work, done] {
            work();
            SetEvent(done);
        });
        EXPECT_TRUE(PostThreadMessageW(id_, kRun, reinterpret_cast<WPARAM>(wrapped), 0));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, kLong));
        CloseHandle(done);
    }

    void Stop()
    {
        if (thread_.joinable()) {
            PostThreadMessageW(id_, WM_QUIT, 0, 0);
            thread_.join();
        }
    }
    DWORD Id() const { return id_; }

private:
    std::thread thread_;
    std::atomic<DWORD> id_{0};
};

// --- queues ---

TEST(MsgQueue, PostsFromSeveralThreadsKeepEachSendersOrder)
{
    Drain();
    DWORD receiver = GetCurrentThreadId();
    constexpr int kSenders = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([=] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(PostThreadMessageW(receiver, WM_APP, static_cast<WPARAM>(s), i));
        });
    std::map<WPARAM, LPARAM> last;
    MSG msg;
    for (int n = 0; n < kSenders * kEach; ++n) {
        ASSERT_EQ(1, GetMessageW(&msg, nullptr, 0, 0));
        ASSERT_EQ(WM_APP, msg.message);
        auto it = last.find(msg.wParam);
        if (it != last.end()) {
            EXPECT_EQ(it->second + 1, msg.lParam) << "sender " << msg.wParam;
        }
        last[msg.wParam] = msg.lParam;
    }
    for (auto& t : senders)
        t.join();
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(MsgQueue, FullQueueRefusesPosts)
{
    Drain();
    DWORD self = GetCurrentThreadId();
    int accepted = 0;
    while (accepted < 20000 && PostThreadMessageW(self, WM_USER, 0, 0))
        ++accepted;
    EXPECT_EQ(10000, accepted);
    EXPECT_EQ(ERROR_NOT_ENOUGH_QUOTA, GetLastError());
    Drain();
    EXPECT_TRUE(PostThreadMessageW(self, WM_USER, 0, 0));
    Drain();
}

TEST(MsgQueue, QuitEndsGetMessageAfterEarlierPosts)
{
    Drain();
    MSG msg;
    PostQuitMessage(5);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 1, 0, 0);
    EXPECT_EQ(1, GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_APP + 1, msg.message);
    EXPECT_EQ(0, GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_EQ(5u, msg.wParam);

    // A posted WM_QUIT keeps its place among the posts.
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 3, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 2, 0, 0);
    EXPECT_EQ(0, GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_EQ(1, GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_APP + 2, msg.message);
}

TEST(MsgQueue, PeekHonoursRemoveFlagAndFilters)
{
    Drain();
    HWND window = platform::CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    DWORD self = GetCurrentThreadId();
    PostThreadMessageW(self, WM_APP + 1, 0, 0);
    PostMessageW(window, WM_APP + 2, 0, 0);
    PostThreadMessageW(self, WM_USER + 5, 0, 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(WM_APP + 1, msg.message);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(WM_USER + 5, msg.message);
    EXPECT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_APP + 2, msg.message);
    EXPECT_EQ(window, msg.hwnd);
    PostMessageW(window, WM_APP + 3, 0, 0);
    EXPECT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));  // thread messages only
    EXPECT_EQ(WM_APP + 1, msg.message);
    EXPECT_FALSE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_APP + 3, msg.message);
    DestroyWindow(window);
    EXPECT_EQ(-1, GetMessageW(&msg, window, 0, 0));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

// Two programs must agree on a registered message's number (copy-data
// discovery between programs depends on it), so the number comes from the
// name, not from what the process happened to register before.
TEST(MsgQueue, RegisterWindowMessageIdComesFromTheName)
{
    RegisterWindowMessageW(L"some-earlier-message");
    EXPECT_EQ(RegisterWindowMessageW(L"qor_stable_name_probe"), 0xFFA0u);
}

TEST(MsgQueue, RegisterWindowMessageSameNameSameId)
{
    UINT a = RegisterWindowMessageW(L"WM_SERVICE_STATUS_CHANGE_MSG");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, RegisterWindowMessageW(L"WM_SERVICE_STATUS_CHANGE_MSG"));
    EXPECT_EQ(a, RegisterWindowMessageW(L"wm_service_status_change_msg"));
    std::atomic<UINT> fromThread{0};
    std::thread([&] { fromThread = RegisterWindowMessageW(L"WM_Service_Status_Change_Msg"); }).join();
    EXPECT_EQ(a, fromThread.load());
    EXPECT_EQ(RegisterWindowMessageW(L"\u00c4rger"), RegisterWindowMessageW(L"\u00e4RGER"));
    EXPECT_NE(a, RegisterWindowMessageW(L"h3-another-message"));
    EXPECT_EQ(0u, RegisterWindowMessageW(L""));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

TEST(MsgQueue, MsgWaitCountsOnlyNewInputUnlessAsked)
{
    Drain();
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT));
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue has been looked at
    EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT));
    EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE));
    EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjectsEx(1, &event, 0, QS_TIMER, MWMO_INPUTAVAILABLE));
    SetEvent(event);
    EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT));
    Drain();

    // A post from another thread ends a blocked wait.
    ResetEvent(event);
    DWORD self = GetCurrentThreadId();
    std::thread poster([=] { PostThreadMessageW(self, WM_APP, 0, 0); });
    EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(1, &event, FALSE, kLong, QS_POSTMESSAGE));
    poster.join();
    Drain();
    CloseHandle(event);
}

TEST(MsgQueue, WakeCallbackRunsForPostsToItsThread)
{
    std::atomic<int> wakes{0};
    PumpThread pump;
    pump.Call([&] {
        platform::SetMessageWakeCallback([](void* c) { ++*static_cast<std::atomic<int>*>(c); }, &wakes);
    });
    int before = wakes.load();
    EXPECT_TRUE(PostThreadMessageW(pump.Id(), WM_NULL, 0, 0));
    EXPECT_GT(wakes.load(), before);  // called on the posting thread, before the post returns
    pump.Call([] { platform::SetMessageWakeCallback(nullptr, nullptr); });
    before = wakes.load();
    PostThreadMessageW(pump.Id(), WM_NULL, 0, 0);
    EXPECT_EQ(before, wakes.load());
}

// --- windows ---

struct ProcLog {
    std::vector<UINT> messages;
    std::vector<DWORD> threads;
};
ProcLog* g_log = nullptr;

LRESULT LoggingProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (g_log) {
        g_log->messages.push_back(message);
        g_log->threads.push_back(GetCurrentThreadId());
    }
    return message == WM_APP ? static_cast<LRESULT>(wParam * 2) : 0;
}

LRESULT OtherProc(HWND, UINT, WPARAM, LPARAM) { return 1234; }

TEST(MsgWindow, TableFieldsDispatchAndDestroy)
{
    Drain();
    ProcLog log;
    g_log = &log;
    HWND window = platform::CreateMessageWindow(&LoggingProc, 77);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(platform::IsMessageOnlyWindow(window));
    DWORD pid = 0;
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(window, &pid));
    EXPECT_EQ(GetCurrentProcessId(), pid);
    EXPECT_EQ(77, GetWindowLongPtrW(window, GWLP_USERDATA));
    EXPECT_EQ(77, SetWindowLongPtrW(window, GWLP_USERDATA, 88));
    EXPECT_EQ(88, GetWindowLongPtrW(window, GWLP_USERDATA));
    wchar_t name[16];
    EXPECT_EQ(7, GetClassNameW(window, name, 16));
    EXPECT_STREQ(L"Message", name);

    // Same thread: SendMessage calls the procedure directly.
    EXPECT_EQ(42, SendMessageW(window, WM_APP, 21, 0));
    ASSERT_TRUE(PostMessageW(window, WM_APP, 1, 0));
    MSG msg;
    ASSERT_EQ(1, GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(window, msg.hwnd);
    EXPECT_EQ(2, DispatchMessageW(&msg));

    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherProc)));
    EXPECT_EQ(&LoggingProc, previous);
    EXPECT_EQ(1234, SendMessageW(window, WM_APP, 1, 0));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingProc));

    log.messages.clear();
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ((std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}), log.messages);
    g_log = nullptr;

    // A stale handle misses safely, and its id is not handed out again.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessageW(window, WM_APP, 0, 0));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    SetLastError(0);
    EXPECT_EQ(0, SendMessageW(window, WM_APP, 1, 0));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    EXPECT_EQ(0, GetWindowLongPtrW(window, GWLP_USERDATA));
    EXPECT_FALSE(DestroyWindow(window));
    HWND next = platform::CreateMessageWindow(&LoggingProc);
    EXPECT_NE(window, next);
    DestroyWindow(next);
}

TEST(MsgWindow, ChildrenAndOwnedWindowsGoWithTheirWindow)
{
    ProcLog log;
    g_log = &log;
    platform::WindowInit init;
    init.className = L"Frame";
    init.proc = &LoggingProc;
    HWND frame = platform::CreateWindowEntry(init);
    init.parent = frame;
    init.controlId = 1001;
    HWND child = platform::CreateWindowEntry(init);
    init.parent = child;
    HWND grandchild = platform::CreateWindowEntry(init);
    init.parent = nullptr;
    init.owner = frame;
    HWND popup = platform::CreateWindowEntry(init);
    EXPECT_EQ(1001, GetWindowLongPtrW(child, GWLP_ID));
    EXPECT_EQ(frame, platform::GetWindowParent(child));

    std::vector<HWND> seen;
    auto collect = [](HWND hwnd, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(hwnd);
        return TRUE;
    };
    EnumChildWindows(frame, collect, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ((std::vector<HWND>{child, grandchild}), seen);
    seen.clear();
    EnumThreadWindows(GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ((std::vector<HWND>{frame, popup}), seen);

    std::atomic<DWORD> otherError{0};
    std::thread([&] {
        if (!DestroyWindow(frame))
            otherError = GetLastError();
    }).join();
    EXPECT_EQ(ERROR_ACCESS_DENIED, otherError.load());

    EXPECT_TRUE(DestroyWindow(frame));
    for (HWND hwnd : {frame, child, grandchild, popup})
        EXPECT_FALSE(IsWindow(hwnd));
    // Owned window first, then the frame's WM_DESTROY, then its children.
    EXPECT_EQ((std::vector<UINT>{WM_DESTROY, WM_NCDESTROY, WM_DESTROY, WM_DESTROY, WM_DESTROY, WM_NCDESTROY,
                                 WM_NCDESTROY, WM_NCDESTROY}),
              log.messages);
    g_log = nullptr;
}

TEST(MsgWindow, WindowsOfEndedThreadVanish)
{
    HWND window = nullptr;
    std::thread([&] { window = platform::CreateMessageWindow(&OtherProc); }).join();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessageW(window, WM_APP, 0, 0));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

TEST(MsgWindow, BroadcastReachesTopLevelWindowsOnly)
{
    Drain();
    platform::WindowInit init;
    init.proc = &OtherProc;
    HWND top = platform::CreateWindowEntry(init);
    init.parent = top;
    HWND child = platform::CreateWindowEntry(init);
    HWND messageOnly = platform::CreateMessageWindow(&OtherProc);
    UINT message = RegisterWindowMessageW(L"h3-broadcast");
    EXPECT_TRUE(PostMessageW(HWND_BROADCAST, message, 1, 2));
    std::vector<HWND> reached;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, message, message, PM_REMOVE))
        reached.push_back(msg.hwnd);
    EXPECT_EQ((std::vector<HWND>{top}), reached);
    for (HWND hwnd : {child, top, messageOnly})
        DestroyWindow(hwnd);
}

// --- sending across threads ---

LRESULT ThreadIdProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_APP ? static_cast<LRESULT>(GetCurrentThreadId()) : 0;
}

TEST(MsgSend, CrossThreadSendRunsOnOwnerAndReturnsResult)
{
    PumpThread pump;
    HWND window = nullptr;
    pump.Call([&] { window = platform::CreateMessageWindow(&ThreadIdProc); });
    EXPECT_EQ(static_cast<LRESULT>(pump.Id()), SendMessageW(window, WM_APP, 0, 0));
    DWORD_PTR result = 0;
    EXPECT_NE(0, SendMessageTimeoutW(window, WM_APP, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 5000, &result));
    EXPECT_EQ(pump.Id(), result);
    pump.Call([&] { DestroyWindow(window); });
}

// Each thread sends to the other's window at the same time; each answer
// needs the other thread to serve a message while it is itself blocked in
// SendMessage.
struct PingPong {
    HWND windows[2] = {};
    HANDLE start = nullptr;
    std::atomic<LRESULT> results[2] = {0, 0};
};
PingPong* g_pingPong = nullptr;

LRESULT PingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_APP)  // answer by asking the sender's window back
        return 1 + SendMessageW(g_pingPong->windows[wParam], WM_APP + 1, 0, 0);
    if (message == WM_APP + 1)
        return hwnd == g_pingPong->windows[0] ? 10 : 20;
    return 0;
}

TEST(MsgSend, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    PingPong state;
    g_pingPong = &state;
    state.start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Start {
        int index;
        HANDLE created;
    } starts[2];
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        starts[i] = {i, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        threads[i] = CreateThread(
            nullptr, 0,
            [](LPVOID p) -> DWORD {
                auto* start = static_cast<Start*>(p);
                PingPong& s = *g_pingPong;
                s.windows[start->index] = platform::CreateMessageWindow(&PingProc);
                SetEvent(start->created);
                WaitForSingleObject(s.start, INFINITE);
                // Ask the other window; it asks ours back before answering.
                s.results[start->index] = SendMessageW(s.windows[1 - start->index], WM_APP, start->index, 0);
                return 0;
            },
            &starts[i], 0, nullptr);
        ASSERT_NE(nullptr, threads[i]);
    }
    HANDLE created[] = {starts[0].created, starts[1].created};
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, created, TRUE, kLong));
    SetEvent(state.start);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, threads, TRUE, kLong));
    EXPECT_EQ(11, state.results[0].load());
    EXPECT_EQ(21, state.results[1].load());
    for (int i = 0; i < 2; ++i) {
        CloseHandle(threads[i]);
        CloseHandle(starts[i].created);
    }
    CloseHandle(state.start);
    g_pingPong = nullptr;
}

std::atomic<int> g_slowCalls{0};
LRESULT CountingProc(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_APP)
        ++g_slowCalls;
    return 5;
}

TEST(MsgSend, TimeoutGivesUpAndTheMessageIsNotDeliveredLater)
{
    PumpThread pump;
    HWND window = nullptr;
    pump.Call([&] { window = platform::CreateMessageWindow(&CountingProc); });
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE busy = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* block = new std::function<void()>([=] {
        SetEvent(busy);
        WaitForSingleObject(release, INFINITE);  // not looking at its queue
    });
    PostThreadMessageW(pump.Id(), PumpThread::kRun, reinterpret_cast<WPARAM>(block), 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(busy, kLong));

    g_slowCalls = 0;
    DWORD_PTR result = 99;
    SetLastError(0);
    EXPECT_EQ(0, SendMessageTimeoutW(window, WM_APP, 0, 0, SMTO_NORMAL, 30, &result));
    EXPECT_EQ(ERROR_TIMEOUT, GetLastError());
    SetEvent(release);
    // Once the owner pumps again, the abandoned message is dropped.
    DWORD_PTR after = 0;
    EXPECT_NE(0, SendMessageTimeoutW(window, WM_APP + 1, 0, 0, SMTO_BLOCK, kLong, &after));
    EXPECT_EQ(5u, after);
    EXPECT_EQ(0, g_slowCalls.load());
    pump.Call([&] { DestroyWindow(window); });
    CloseHandle(release);
    CloseHandle(busy);
}

TEST(MsgSend, SendFailsWhenOwnerEndsBeforeAnswering)
{
    HWND window = nullptr;
    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        window = platform::CreateMessageWindow(&CountingProc);
        SetEvent(created);
        // Returns as soon as a message is sent to it, and ends unanswered.
        MsgWaitForMultipleObjectsEx(0, nullptr, kLong, QS_SENDMESSAGE, 0);
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(created, kLong));
    g_slowCalls = 0;
    SetLastError(0);
    EXPECT_EQ(0, SendMessageW(window, WM_APP, 0, 0));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    owner.join();
    EXPECT_EQ(0, g_slowCalls.load());
    CloseHandle(created);
}

// --- window timers ---

std::atomic<int> g_timerProcCalls{0};
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++g_timerProcCalls; }

TEST(MsgTimer, TimersArriveAsWmTimerAndStopWhenKilled)
{
    Drain();
    HWND window = platform::CreateMessageWindow(&CountingProc);
    EXPECT_EQ(7u, SetTimer(window, 7, 10, nullptr));
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, &CountingTimerProc);
    EXPECT_NE(0u, threadTimer);
    EXPECT_NE(INFINITE, platform::GetQueueTimerTimeout());

    bool windowTimer = false, procTimer = false;
    MSG msg;
    g_timerProcCalls = 0;
    while (!(windowTimer && procTimer)) {
        ASSERT_EQ(1, GetMessageW(&msg, nullptr, 0, 0));
        ASSERT_EQ(WM_TIMER, msg.message);
        if (msg.hwnd == window && msg.wParam == 7)
            windowTimer = true;
        if (!msg.hwnd && msg.wParam == threadTimer) {
            DispatchMessageW(&msg);
            procTimer = g_timerProcCalls > 0;
        }
    }
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    EXPECT_FALSE(KillTimer(nullptr, threadTimer));
    Sleep(20);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(INFINITE, platform::GetQueueTimerTimeout());

    // A posted WM_TIMER with a procedure that was never registered does not
    // call it; it goes to the window procedure.
    g_slowCalls = 0;
    g_timerProcCalls = 0;
    MSG forged{window, WM_TIMER, 3, reinterpret_cast<LPARAM>(&CountingTimerProc), 0, {}};
    EXPECT_EQ(5, DispatchMessageW(&forged));
    EXPECT_EQ(0, g_timerProcCalls.load());
    DestroyWindow(window);
}

}  // namespace
