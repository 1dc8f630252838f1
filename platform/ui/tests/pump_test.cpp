// Code that pumps the message queue itself on the GUI thread (a wait that
// peeks and dispatches, a GetMessage loop) keeps the Qt side running and
// still receives its own messages, posted from other threads, in order.
#include <QTimer>

#include <ctime>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "platform/timeutil.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

class Receiver : public CWnd {
public:
    std::vector<WPARAM> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 1) {
            got.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PumpTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), L"Receiver", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    }
    void TearDown() override
    {
        receiver.DestroyWindow();
        UiTest::TearDown();
    }
    Receiver receiver;
};

// What a wait that keeps the window alive does: peek, translate, dispatch.
void WaitDispatching(DWORD milliseconds)
{
    DWORD start = ::GetTickCount();
    MSG msg;
    do {
        ::Sleep(1);
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    } while (::GetTickCount() - start <= milliseconds);
}

TEST_F(PumpTest, PeekMessageLoopServesQtAndWorkerPostsInOrder)
{
    bool qtTimerFired = false;
    QTimer::singleShot(5, [&] { qtTimerFired = true; });
    HWND target = receiver.m_hWnd;
    std::thread worker([target] {
        for (WPARAM i = 0; i < 20; ++i)
            ::PostMessageW(target, WM_APP + 1, i, 0);
    });
    worker.join();
    WaitDispatching(60);
    EXPECT_TRUE(qtTimerFired) << "the Qt loop ran inside the wait";
    std::vector<WPARAM> expected;
    for (WPARAM i = 0; i < 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(receiver.got, expected);
}

TEST_F(PumpTest, GetMessageReturnsThePostWhileQtRuns)
{
    bool qtTimerFired = false;
    QTimer::singleShot(5, [&] { qtTimerFired = true; });
    HWND target = receiver.m_hWnd;
    std::thread worker([target] {
        ::Sleep(40);
        ::PostMessageW(target, WM_APP + 1, 7, 0);
    });
    MSG msg{};
    BOOL r = ::GetMessageW(&msg, target, WM_APP + 1, WM_APP + 1);
    worker.join();
    EXPECT_EQ(r, TRUE);
    EXPECT_EQ(msg.message, WM_APP + 1);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_TRUE(qtTimerFired) << "Qt events were processed while GetMessage waited";
    EXPECT_TRUE(receiver.got.empty()) << "the caller, not the Qt loop, received the message";
}

TEST_F(PumpTest, MessagesTheCallerLeavesReachTheQtLoopLater)
{
    ::PostMessageW(receiver.m_hWnd, WM_APP + 1, 1, 0);
    ::PostMessageW(receiver.m_hWnd, WM_APP + 2, 0, 0);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_APP + 2, WM_APP + 2, PM_REMOVE));
    EXPECT_TRUE(receiver.got.empty());
    EXPECT_TRUE(t::WaitFor([&] { return !receiver.got.empty(); }, 2000));
    EXPECT_EQ(receiver.got, std::vector<WPARAM>{1});
}

TEST_F(PumpTest, AGetMessageInsideAnotherWaitStillServesQt)
{
    // The outer GetMessage pumps Qt; a Qt timer's handler waits for a
    // message of its own with GetMessage; a second Qt timer must fire while
    // that inner wait runs, and each wait receives its own message.
    HWND target = receiver.m_hWnd;
    bool innerTimerFired = false;
    bool innerGot = false;
    bool firedDuringInner = false;
    QTimer::singleShot(5, [&] {
        QTimer::singleShot(5, [&] { innerTimerFired = true; });
        std::thread late([target] {
            ::Sleep(40);
            ::PostMessageW(target, WM_APP + 2, 2, 0);
        });
        MSG inner{};
        innerGot = ::GetMessageW(&inner, target, WM_APP + 2, WM_APP + 2) == TRUE && inner.wParam == 2;
        firedDuringInner = innerTimerFired;
        late.join();
        ::PostMessageW(target, WM_APP + 1, 1, 0);
    });
    MSG outer{};
    BOOL r = ::GetMessageW(&outer, target, WM_APP + 1, WM_APP + 1);
    EXPECT_EQ(r, TRUE);
    EXPECT_EQ(outer.wParam, 1u);
    EXPECT_TRUE(innerGot);
    EXPECT_TRUE(firedDuringInner) << "Qt events were processed inside the inner wait";
    EXPECT_TRUE(receiver.got.empty());
}

TEST_F(PumpTest, AGetMessageWaitingBesideOtherMessagesDoesNotSpin)
{
    // A message the wait does not take stays queued for the Qt side; the
    // wait itself must sleep, not keep waking the drain.
    HWND target = receiver.m_hWnd;
    ::PostMessageW(target, WM_APP + 1, 7, 0);
    std::thread late([target] {
        ::Sleep(150);
        ::PostMessageW(target, WM_APP + 2, 2, 0);
    });
    timespec before{}, after{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    MSG msg{};
    BOOL r = ::GetMessageW(&msg, target, WM_APP + 2, WM_APP + 2);
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    late.join();
    EXPECT_EQ(r, TRUE);
    double cpuMs = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 75.0) << "the wait used the processor for most of its 150 ms";
    // What it left reaches its window through the Qt side.
    EXPECT_TRUE(t::WaitFor([&] { return !receiver.got.empty(); }, 2000));
    EXPECT_EQ(receiver.got, std::vector<WPARAM>{7});
}

}  // namespace
