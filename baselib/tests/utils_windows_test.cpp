#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/msgqueue.h"
#include "platform/sync.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "ui_service_double.h"

namespace {

using Clock = std::chrono::steady_clock;
using qortest::UiServiceDouble;
using Actions = std::vector<std::string>;

constexpr UINT kTestMessage = WM_APP + 7;
constexpr UINT kText = 1;
constexpr UINT kUnicodeText = 13;
constexpr UINT kBitmap = 2;

// A window of the calling thread that counts the test messages it gets.
class CountingWindow
{
public:
    CountingWindow() { m_window = platform::CreateMessageWindow(&Proc, reinterpret_cast<LONG_PTR>(&m_count)); }
    ~CountingWindow() { ::DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }
    int Count() const { return m_count.load(); }

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM, LPARAM)
    {
        if (message == kTestMessage)
            ++*reinterpret_cast<std::atomic<int>*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        return 0;
    }
    HWND m_window;
    std::atomic<int> m_count{0};
};

// Top-level windows of the test thread as the UI layer enters them.
class TestWindows
{
public:
    HWND Make(HWND parent = nullptr)
    {
        platform::WindowInit init;
        init.className = L"TestFrame";
        init.parent = parent;
        HWND window = platform::CreateWindowEntry(init);
        m_windows.push_back(window);
        return window;
    }
    ~TestWindows()
    {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            ::DestroyWindow(*it);
    }

private:
    std::vector<HWND> m_windows;
};

std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// ---- windows ----------------------------------------------------------

TEST(UtilsWindows, NothingHappensToAHandleThatIsNoWindow)
{
    UiServiceDouble ui;
    TestWindows windows;
    HWND gone = windows.Make();
    ::DestroyWindow(gone);
    for (BOOL flash : {FALSE, TRUE}) {
        CUtils::BringWindowToTop(gone, flash);
        CUtils::PopupWindow(gone, flash);
        CUtils::BringWindowToTop(nullptr, flash);
    }
    EXPECT_TRUE(ui.windowActions.empty());
}

TEST(UtilsWindows, FlashingShowsFirstOnlyWhenBringingToTop)
{
    UiServiceDouble ui;
    TestWindows windows;
    HWND frame = windows.Make();
    CUtils::BringWindowToTop(frame, TRUE);
    EXPECT_EQ(ui.windowActions, (Actions{"show", "flash 20"}));
    ui.windowActions.clear();
    CUtils::PopupWindow(frame, TRUE);
    EXPECT_EQ(ui.windowActions, (Actions{"flash 20"}));
}

TEST(UtilsWindows, BringWindowToTopRestoresAndRaisesWithoutActivating)
{
    UiServiceDouble ui;
    TestWindows windows;
    HWND frame = windows.Make();
    CUtils::BringWindowToTop(frame, FALSE);
    EXPECT_EQ(ui.windowActions, (Actions{"raise"}));

    ui.windowActions.clear();
    ui.minimized.insert(frame);
    CUtils::BringWindowToTop(frame, FALSE);
    EXPECT_EQ(ui.windowActions, (Actions{"restore", "raise"}));
}

TEST(UtilsWindows, PopupWindowComesForwardByTheRules)
{
    struct Case {
        const char* name;
        bool foregroundIsWindow;
        bool foregroundIsParent;
        bool minimized;
        bool onTop;
        bool foregroundAllowed;
        Actions expected;
    } cases[] = {
        {"already in front", true, false, false, true, true, {"activate"}},
        {"child of the foreground", false, true, false, true, true, {"activate"}},
        {"behind, minimised", false, false, true, false, true, {"foreground", "restore", "activate"}},
        {"behind, not on top, may come forward", false, false, false, false, true,
         {"foreground", "foreground", "activate"}},
        {"behind, refused", false, false, false, false, false,
         {"foreground", "foreground", "minimize", "restore", "activate"}},
        {"in front but not on top, refused", true, false, false, false, false,
         {"foreground", "minimize", "restore", "activate"}},
    };
    for (const Case& c : cases) {
        UiServiceDouble ui;
        TestWindows windows;
        HWND other = windows.Make();
        HWND parent = windows.Make();
        HWND window = windows.Make(c.foregroundIsParent ? parent : nullptr);
        ui.foreground = c.foregroundIsWindow ? window : (c.foregroundIsParent ? parent : other);
        ui.top = c.onTop ? ui.foreground : other;
        if (c.minimized)
            ui.minimized.insert(window);
        ui.foregroundAllowed = c.foregroundAllowed;
        CUtils::PopupWindow(window, FALSE);
        EXPECT_EQ(ui.windowActions, c.expected) << c.name;
    }
}

TEST(UtilsWindows, DefaultServiceChangesNothing)
{
    TestWindows windows;
    HWND frame = windows.Make();
    CUtils::BringWindowToTop(frame, FALSE);
    CUtils::PopupWindow(frame, FALSE);
    CUtils::PopupWindow(frame, TRUE);
    EXPECT_TRUE(::IsWindow(frame));
}

// ---- waits that pump messages -----------------------------------------

TEST(UtilsWindows, WaitForNullHandleFails)
{
    EXPECT_EQ(CUtils::WaitForSingleObject_DispatchMsg(nullptr, 100), WAIT_FAILED);
}

TEST(UtilsWindows, WaitTimesOutAndHandlesMessagesMeanwhile)
{
    CountingWindow window;
    HANDLE never = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(never, nullptr);
    ASSERT_TRUE(::PostMessageW(window.Handle(), kTestMessage, 0, 0));
    const HWND target = window.Handle();
    std::thread poster([target] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::PostMessageW(target, kTestMessage, 0, 0);
    });
    const auto start = Clock::now();
    const DWORD result = CUtils::WaitForSingleObject_DispatchMsg(never, 300);
    const auto elapsed = Clock::now() - start;
    poster.join();
    EXPECT_EQ(result, WAIT_TIMEOUT);
    EXPECT_EQ(result, 258u);
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
    EXPECT_EQ(window.Count(), 2);
    ::CloseHandle(never);
}

TEST(UtilsWindows, WaitReturnsTheObjectsResult)
{
    HANDLE set = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(CUtils::WaitForSingleObject_DispatchMsg(set, 0), WAIT_OBJECT_0);

    HANDLE later = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread setter([later] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::SetEvent(later);
    });
    EXPECT_EQ(CUtils::WaitForSingleObject_DispatchMsg(later, INFINITE), WAIT_OBJECT_0);
    setter.join();
    ::CloseHandle(set);
    ::CloseHandle(later);
}

TEST(UtilsWindows, WaitIsAlertable)
{
    HANDLE never = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static std::atomic<int> ran{0};
    ran = 0;
    ASSERT_TRUE(::QueueUserAPC([](ULONG_PTR) { ++ran; }, ::GetCurrentThread(), 0));
    EXPECT_EQ(CUtils::WaitForSingleObject_DispatchMsg(never, 5000), WAIT_IO_COMPLETION);
    EXPECT_EQ(ran.load(), 1);
    ::CloseHandle(never);
}

TEST(UtilsWindows, SleepPumpsAtLeastOnce)
{
    CountingWindow window;
    ASSERT_TRUE(::PostMessageW(window.Handle(), kTestMessage, 0, 0));
    CUtils::Sleep_DispatchMsg(0);
    EXPECT_EQ(window.Count(), 1);

    ASSERT_TRUE(::PostMessageW(window.Handle(), kTestMessage, 0, 0));
    const auto start = Clock::now();
    CUtils::Sleep_DispatchMsg(40);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
    EXPECT_EQ(window.Count(), 2);
}

TEST(UtilsWindows, QuitMessageStaysForTheThreadsOwnLoop)
{
    CountingWindow window;
    ::PostQuitMessage(7);
    ASSERT_TRUE(::PostMessageW(window.Handle(), kTestMessage, 0, 0));
    CUtils::Sleep_DispatchMsg(5);
    EXPECT_EQ(window.Count(), 1);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

// ---- clipboard ----------------------------------------------------------

TEST(UtilsWindows, TextGoesToTheClipboardAsUnicodeThenAnsi)
{
    ASSERT_EQ(platform::GetAnsiCodePage(), 1252u);
    UiServiceDouble ui;
    ASSERT_TRUE(CUtils::TrySetTextInClipboard(nullptr, L"Gr\u00f6\u00dfe \u20ac \U0001F600"));
    ASSERT_EQ(ui.clipboard->size(), 2u);
    EXPECT_EQ((*ui.clipboard)[0].format, kUnicodeText);
    EXPECT_EQ((*ui.clipboard)[0].bytes,
              Bytes(platform::WideToUtf16LE(L"Gr\u00f6\u00dfe \u20ac \U0001F600") + std::string(2, '\0')));
    EXPECT_EQ((*ui.clipboard)[0].bytes.size(), (8u + 2u + 1u) * 2u);  // the emoji takes two units
    EXPECT_EQ((*ui.clipboard)[1].format, kText);
    EXPECT_EQ((*ui.clipboard)[1].bytes, Bytes(std::string("Gr\xf6\xdf" "e \x80 ?") + std::string(1, '\0')));

    CUIntArray formats;
    formats.Add(99);
    CUtils::GetClipboardFormats(nullptr, formats);
    ASSERT_EQ(formats.GetSize(), 2);
    EXPECT_EQ(formats[0], kUnicodeText);
    EXPECT_EQ(formats[1], kText);

    CString text;
    ASSERT_TRUE(CUtils::TryGetTextFromClipboard(nullptr, text));
    EXPECT_EQ(text, CString(L"Gr\u00f6\u00dfe \u20ac \U0001F600"));

    ASSERT_TRUE(CUtils::TrySetTextInClipboard(nullptr, nullptr));
    EXPECT_EQ((*ui.clipboard)[0].bytes, (std::vector<BYTE>{0, 0}));
    EXPECT_EQ((*ui.clipboard)[1].bytes, (std::vector<BYTE>{0}));
}

TEST(UtilsWindows, TextComesFromTheFirstTextFormat)
{
    using Entries = std::vector<platform::ClipboardEntry>;
    const std::vector<BYTE> unicodeAbc = Bytes(platform::WideToUtf16LE(L"abc\u20ac") + std::string(2, '\0'));
    struct Case {
        const char* name;
        Entries entries;
        std::set<UINT> unreadable;
        BOOL ok;
        const wchar_t* text;
    } cases[] = {
        {"unicode", {{kUnicodeText, unicodeAbc}}, {}, TRUE, L"abc\u20ac"},
        {"ansi in the ANSI code page", {{kText, Bytes("caf\xe9\x80")}}, {}, TRUE, L"caf\u00e9\u20ac"},
        {"ansi first wins", {{kBitmap, {1}}, {kText, Bytes("x\0y")}, {kUnicodeText, unicodeAbc}}, {}, TRUE, L"x"},
        {"unicode cut at its terminator", {{kUnicodeText, Bytes(std::string("a\0\0\0b\0", 6))}}, {}, TRUE, L"a"},
        {"unicode without terminator", {{kUnicodeText, Bytes(std::string("h\0i\0", 4))}}, {}, TRUE, L"hi"},
        {"only a bitmap", {{kBitmap, {1, 2, 3}}}, {}, FALSE, L""},
        {"empty clipboard", {}, {}, FALSE, L""},
        {"text that cannot be read", {{kUnicodeText, unicodeAbc}, {kText, Bytes("x")}}, {kUnicodeText}, FALSE, L""},
    };
    for (const Case& c : cases) {
        UiServiceDouble ui;
        ui.clipboard = c.entries;
        ui.unreadable = c.unreadable;
        CString text(L"left over");
        EXPECT_EQ(CUtils::TryGetTextFromClipboard(nullptr, text), c.ok) << c.name;
        EXPECT_EQ(text, CString(c.text)) << c.name;
    }
}

TEST(UtilsWindows, ClipboardThatCannotBeOpened)
{
    UiServiceDouble ui;
    ui.clipboard.reset();
    EXPECT_FALSE(CUtils::TrySetTextInClipboard(nullptr, L"x"));
    CString text(L"left over");
    EXPECT_FALSE(CUtils::TryGetTextFromClipboard(nullptr, text));
    EXPECT_TRUE(text.IsEmpty());
    CUIntArray formats;
    formats.Add(1);
    CUtils::GetClipboardFormats(nullptr, formats);
    EXPECT_EQ(formats.GetSize(), 0);
}

TEST(UtilsWindows, DefaultServiceHasNoClipboard)
{
    EXPECT_FALSE(CUtils::TrySetTextInClipboard(nullptr, L"x"));
    CString text(L"left over");
    EXPECT_FALSE(CUtils::TryGetTextFromClipboard(nullptr, text));
    EXPECT_TRUE(text.IsEmpty());
    CUIntArray formats;
    CUtils::GetClipboardFormats(nullptr, formats);
    EXPECT_EQ(formats.GetSize(), 0);
}

}  // namespace
