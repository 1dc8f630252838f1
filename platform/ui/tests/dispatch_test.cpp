// Message dispatch: the order of creation and destruction messages, message
// maps most derived first, reflection to controls, registered messages,
// posted messages from other threads, timers and self-deleting windows.
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "uitest.h"

namespace {

std::vector<std::string>* g_log = nullptr;

void Log(const std::string& entry)
{
    if (g_log)
        g_log->push_back(entry);
}

class LoggingWnd : public CWnd {
public:
    std::string name;

    int OnCreate(LPCREATESTRUCT cs)
    {
        Log(name + ":create");
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT type, int cx, int cy)
    {
        Log(name + ":size " + std::to_string(cx) + "x" + std::to_string(cy));
        CWnd::OnSize(type, cx, cy);
    }
    void OnDestroy()
    {
        Log(name + ":destroy");
        CWnd::OnDestroy();
    }
    void OnNcDestroy()
    {
        Log(name + ":ncdestroy");
        CWnd::OnNcDestroy();
    }
    void PostNcDestroy() override { Log(name + ":postncdestroy"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoggingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

// Handles WM_SIZE itself and lets the base class see it afterwards.
class DerivedWnd : public LoggingWnd {
public:
    void OnSize(UINT type, int cx, int cy)
    {
        Log(name + ":derived size");
        LoggingWnd::OnSize(type, cx, cy);
    }
    LRESULT OnPing(WPARAM w, LPARAM)
    {
        Log(name + ":ping " + std::to_string(w));
        return static_cast<LRESULT>(w * 2);
    }
    LRESULT OnRegistered(WPARAM w, LPARAM)
    {
        Log(name + ":registered " + std::to_string(w));
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};

const UINT g_registered = ::RegisterWindowMessageW(L"PlatformUiTestRegisteredMessage");

BEGIN_MESSAGE_MAP(DerivedWnd, LoggingWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP + 5, &DerivedWnd::OnPing)
    ON_REGISTERED_MESSAGE(g_registered, &DerivedWnd::OnRegistered)
END_MESSAGE_MAP()

class LogScope {
public:
    LogScope() { g_log = &entries; }
    ~LogScope() { g_log = nullptr; }
    std::vector<std::string> entries;
};

using DispatchTest = UiTest;

TEST_F(DispatchTest, CreationAndDestructionFollowWin32Order)
{
    LogScope log;
    LoggingWnd parent;
    parent.name = "parent";
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210),
                                nullptr, 0));
    LoggingWnd child;
    child.name = "child";
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 40), &parent, 1000));
    HWND parentHwnd = parent.m_hWnd;
    HWND childHwnd = child.m_hWnd;
    parent.DestroyWindow();

    std::vector<std::string> expected = {"parent:create", "parent:size 292x169", "child:create",
                                         "child:size 50x40", "parent:destroy", "child:destroy",
                                         "child:ncdestroy", "child:postncdestroy", "parent:ncdestroy",
                                         "parent:postncdestroy"};
    EXPECT_EQ(log.entries, expected);
    EXPECT_FALSE(::IsWindow(parentHwnd));
    EXPECT_FALSE(::IsWindow(childHwnd));
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    // A stale handle misses safely.
    EXPECT_EQ(CWnd::FromHandlePermanent(childHwnd), nullptr);
    EXPECT_FALSE(::IsWindowVisible(childHwnd));
}

TEST_F(DispatchTest, MostDerivedHandlerFirstThenBase)
{
    LogScope log;
    DerivedWnd w;
    w.name = "w";
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    log.entries.clear();
    w.MoveWindow(0, 0, 120, 90);
    std::vector<std::string> expected = {"w:derived size", "w:size 120x90"};
    EXPECT_EQ(log.entries, expected);

    EXPECT_EQ(w.SendMessage(WM_APP + 5, 21), 42);
    EXPECT_EQ(w.SendMessage(g_registered, 3), 7);
    EXPECT_EQ(log.entries.back(), "w:registered 3");
    // Unhandled messages reach DefWindowProc.
    EXPECT_EQ(w.SendMessage(WM_APP + 6), 0);
    w.DestroyWindow();
}

// A button whose object handles its own click first (reflection).
class ReflectingButton : public CButton {
public:
    BOOL passOn = FALSE;
    int clicks = 0;
    BOOL OnReflectedClick()
    {
        ++clicks;
        Log("button:reflected");
        return !passOn;  // FALSE lets the parent see the notification too
    }
    HBRUSH CtlColor(CDC* dc, UINT)
    {
        dc->SetTextColor(RGB(255, 0, 0));
        Log("button:ctlcolor");
        return ::GetSysColorBrush(COLOR_WINDOW);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &ReflectingButton::OnReflectedClick)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class NotifyParent : public CWnd {
public:
    void OnClicked() { Log("parent:clicked"); }
    void OnNotifyCode(NMHDR* hdr, LRESULT* result)
    {
        Log("parent:notify " + std::to_string(hdr->code));
        *result = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifyParent, CWnd)
    ON_BN_CLICKED(200, &NotifyParent::OnClicked)
    ON_NOTIFY(NM_CLICK, 200, &NotifyParent::OnNotifyCode)
END_MESSAGE_MAP()

class NotifyChild : public CWnd {
public:
    BOOL passOn = FALSE;
    BOOL OnReflectedNotify(NMHDR*, LRESULT* result)
    {
        Log("child:reflected notify");
        *result = 9;
        return !passOn;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifyChild, CWnd)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &NotifyChild::OnReflectedNotify)
END_MESSAGE_MAP()

TEST_F(DispatchTest, CommandsAndNotificationsAreReflectedToTheControlFirst)
{
    struct Case {
        BOOL passOn;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {FALSE, {"button:reflected"}},
        {TRUE, {"button:reflected", "parent:clicked"}},
    };
    for (const Case& c : cases) {
        LogScope log;
        NotifyParent parent;
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                                    nullptr, 0));
        ReflectingButton button;
        button.passOn = c.passOn;
        ASSERT_TRUE(button.Create(L"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 80, 40), &parent, 200));
        platform::ui::testing::Click(button.m_hWnd);
        EXPECT_EQ(log.entries, c.expected) << "passOn " << c.passOn;
        EXPECT_EQ(button.clicks, 1);
        parent.DestroyWindow();
    }

    const Case notifyCases[] = {
        {FALSE, {"child:reflected notify"}},
        {TRUE, {"child:reflected notify", "parent:notify " + std::to_string(NM_CLICK)}},
    };
    for (const Case& c : notifyCases) {
        LogScope log;
        NotifyParent parent;
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        NotifyChild child;
        child.passOn = c.passOn;
        ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), &parent, 200));
        NMHDR hdr{child.m_hWnd, 200, NM_CLICK};
        LRESULT r = parent.SendMessage(WM_NOTIFY, 200, reinterpret_cast<LPARAM>(&hdr));
        EXPECT_EQ(log.entries, c.expected);
        EXPECT_EQ(r, c.passOn ? 5 : 9);
        parent.DestroyWindow();
    }
}

TEST_F(DispatchTest, ColourMessagesReachTheControlThroughOnChildNotify)
{
    LogScope log;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    ReflectingButton button;
    ASSERT_TRUE(button.Create(L"Box", WS_CHILD | BS_AUTOCHECKBOX, CRect(10, 10, 80, 40), &parent, 201));
    CClientDC dc(&button);
    auto brush = reinterpret_cast<HBRUSH>(
        parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(button.m_hWnd)));
    EXPECT_EQ(brush, ::GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(log.entries, std::vector<std::string>{"button:ctlcolor"});
    parent.DestroyWindow();
}

// A map naming handlers its class inherits: a message handler, a command and
// its update handler of the base class, and an overload picked by signature.
class InheritingWnd : public DerivedWnd {
public:
    void OnApply() { Log(name + ":apply"); }
    void OnUpdateApply(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnOverloaded() { Log(name + ":overloaded"); }
    void OnOverloaded(UINT id) { Log(name + ":overloaded " + std::to_string(id)); }
};

class HandlersFromBases : public InheritingWnd {
public:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HandlersFromBases, InheritingWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP + 7, &DerivedWnd::OnPing)
    ON_COMMAND(300, &InheritingWnd::OnApply)
    ON_UPDATE_COMMAND_UI(304, &InheritingWnd::OnUpdateApply)
    ON_COMMAND(301, &InheritingWnd::OnOverloaded)
    ON_COMMAND_RANGE(302, 303, &InheritingWnd::OnOverloaded)
END_MESSAGE_MAP()

// Handlers convert to an entry's signature only from the class itself or its
// bases, and only with exactly that signature.
template <class Sig, auto Fn>
concept EntryTakes = requires { platform::ui::mm::Handler<Sig>(Fn); };
static_assert(EntryTakes<void (HandlersFromBases::*)(), &InheritingWnd::OnApply>);
static_assert(EntryTakes<LRESULT (HandlersFromBases::*)(WPARAM, LPARAM), &DerivedWnd::OnPing>);
static_assert(!EntryTakes<void (HandlersFromBases::*)(UINT), &InheritingWnd::OnApply>);
static_assert(!EntryTakes<void (HandlersFromBases::*)(CCmdUI*), &InheritingWnd::OnApply>);
static_assert(!EntryTakes<void (HandlersFromBases::*)(), &NotifyParent::OnClicked>);
static_assert(!EntryTakes<void (DerivedWnd::*)(), &InheritingWnd::OnApply>);

TEST_F(DispatchTest, MapEntriesMayNameHandlersOfBaseClasses)
{
    LogScope log;
    HandlersFromBases w;
    w.name = "w";
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    log.entries.clear();
    w.MoveWindow(0, 0, 120, 90);
    // Its own entry calls the inherited OnSize, which passes on as before.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"w:derived size", "w:size 120x90"}));
    EXPECT_EQ(w.SendMessage(WM_APP + 7, 4), 8);

    log.entries.clear();
    w.SendMessage(WM_COMMAND, 300);
    w.SendMessage(WM_COMMAND, 301);
    w.SendMessage(WM_COMMAND, 303);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"w:apply", "w:overloaded", "w:overloaded 303"}));

    struct Probe : CCmdUI {
        BOOL enabled = TRUE;
        void Enable(BOOL on) override { enabled = on; }
    } probe;
    probe.m_nID = 304;
    EXPECT_TRUE(probe.DoUpdate(&w, FALSE));
    EXPECT_FALSE(probe.enabled);
    w.DestroyWindow();
}

class PostTarget : public CWnd {
public:
    std::vector<WPARAM> received;
    std::vector<DWORD> threads;
    LRESULT OnItem(WPARAM w, LPARAM)
    {
        received.push_back(w);
        threads.push_back(::GetCurrentThreadId());
        return 0;
    }
    LRESULT OnAsk(WPARAM w, LPARAM) { return static_cast<LRESULT>(w + 1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PostTarget, CWnd)
    ON_MESSAGE(WM_APP + 1, &PostTarget::OnItem)
    ON_MESSAGE(WM_APP + 2, &PostTarget::OnAsk)
END_MESSAGE_MAP()

TEST_F(DispatchTest, PostsFromAWorkerThreadAreHandledInOrderOnTheGuiThread)
{
    PostTarget target;
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND hwnd = target.m_hWnd;
    constexpr int kCount = 500;
    std::atomic<LRESULT> answer{0};
    std::thread worker([hwnd, &answer] {
        for (int i = 0; i < kCount; ++i)
            ::PostMessageW(hwnd, WM_APP + 1, static_cast<WPARAM>(i), 0);
        // A cross-thread send waits for the GUI thread, which answers it in
        // order with the posts before it.
        answer = ::SendMessageW(hwnd, WM_APP + 2, 41, 0);
    });
    EXPECT_TRUE(platform::ui::testing::WaitFor([&] { return answer.load() != 0; }));
    worker.join();
    ASSERT_EQ(target.received.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(target.received[static_cast<std::size_t>(i)], static_cast<WPARAM>(i));
    EXPECT_EQ(answer.load(), 42);
    for (DWORD t : target.threads)
        EXPECT_EQ(t, ::GetCurrentThreadId());
    target.DestroyWindow();
}

class TimerWnd : public CWnd {
public:
    std::vector<UINT_PTR> ticks;
    void OnTimer(UINT_PTR id)
    {
        ticks.push_back(id);
        if (ticks.size() == 3)
            KillTimer(id);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(DispatchTest, WindowTimersFireFromTheEventLoop)
{
    TimerWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(w.SetTimer(77, 10), 77u);
    EXPECT_TRUE(platform::ui::testing::WaitFor([&] { return w.ticks.size() >= 3; }));
    platform::ui::testing::ProcessEvents(50);
    EXPECT_EQ(w.ticks, (std::vector<UINT_PTR>{77, 77, 77}));
    w.DestroyWindow();
}

class SelfDeleting : public CWnd {
public:
    explicit SelfDeleting(bool* deleted) : m_deleted(deleted) {}
    ~SelfDeleting() override { *m_deleted = true; }
    void PostNcDestroy() override { delete this; }
    void OnClose()
    {
        Log("close");
        CWnd::OnClose();
    }
    DECLARE_MESSAGE_MAP()

private:
    bool* m_deleted;
};

BEGIN_MESSAGE_MAP(SelfDeleting, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST_F(DispatchTest, SelfDeletingWindowsGoWithTheirWindow)
{
    struct Case {
        const char* how;
        void (*close)(HWND);
    };
    const Case cases[] = {
        {"DestroyWindow", [](HWND h) { ::DestroyWindow(h); }},
        {"WM_CLOSE", [](HWND h) { ::SendMessageW(h, WM_CLOSE, 0, 0); }},
        {"posted WM_CLOSE", [](HWND h) {
             ::PostMessageW(h, WM_CLOSE, 0, 0);
             platform::ui::testing::WaitFor([h] { return !::IsWindow(h); });
         }},
    };
    for (const Case& c : cases) {
        LogScope log;
        bool deleted = false;
        auto* w = new SelfDeleting(&deleted);
        ASSERT_TRUE(w->CreateEx(0, AfxRegisterWndClass(0), L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 100, 100), nullptr, 0));
        HWND h = w->m_hWnd;
        c.close(h);
        EXPECT_TRUE(deleted) << c.how;
        EXPECT_FALSE(::IsWindow(h)) << c.how;
        EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    }
}

TEST_F(DispatchTest, StaleHandlesMissSafely)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), L"x", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND h = w.m_hWnd;
    w.DestroyWindow();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(::SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"y")), 0);
    EXPECT_FALSE(::PostMessageW(h, WM_NULL, 0, 0));
    EXPECT_FALSE(::ShowWindow(h, SW_SHOW));
    RECT r;
    EXPECT_FALSE(::GetWindowRect(h, &r));
    // A new window never gets the old handle.
    CWnd again;
    ASSERT_TRUE(again.CreateEx(0, AfxRegisterWndClass(0), L"x", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_NE(again.m_hWnd, h);
    again.DestroyWindow();
}

TEST_F(DispatchTest, NullObjectsAnswerNullHandles)
{
    CWnd* none = nullptr;
    EXPECT_EQ(none->GetSafeHwnd(), nullptr);
}

// Records the button messages a window gets.
class ClickLogWnd : public CWnd {
public:
    std::vector<UINT> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
            seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(DispatchTest, ASecondQuickClickIsADoubleClickOnlyForClassesAskingForIt)
{
    struct Case {
        UINT classStyle;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {CS_DBLCLKS, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
    };
    for (const Case& c : cases) {
        ClickLogWnd w;
        ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(c.classStyle), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 60),
                               nullptr, 0));
        platform::ui::testing::DoubleClick(w.m_hWnd, POINT{10, 10});
        EXPECT_EQ(w.seen, c.expected) << "class style " << c.classStyle;
        w.DestroyWindow();
    }
}

// Records where each button-down happened, as the message says it.
class MessagePosWnd : public CWnd {
public:
    std::vector<CPoint> at;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN) {
            const DWORD pos = ::GetMessagePos();
            at.emplace_back(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(DispatchTest, AClickTellsItsOwnPointThroughGetMessagePos)
{
    // Clicks made without moving the cursor: each message still carries the
    // point it happened at, in screen coordinates.
    MessagePosWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(40, 30, 200, 150), nullptr, 0));
    std::vector<CPoint> expected;
    for (CPoint p : {CPoint(10, 12), CPoint(100, 80)}) {
        platform::ui::testing::Click(w.m_hWnd, p);
        w.ClientToScreen(&p);
        expected.push_back(p);
    }
    EXPECT_EQ(w.at, expected);
    w.DestroyWindow();
}

// Makes a child window while it is being subclassed, before its own widget exists.
class EarlyParentWnd : public CWnd {
public:
    ClickLogWnd child;
    void PreSubclassWindow() override
    {
        CWnd::PreSubclassWindow();
        child.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 50), this, 5);
    }
};

TEST_F(DispatchTest, ChildrenMadeWhileSubclassingLiveInsideTheirParent)
{
    auto visibleTopLevels = [] {
        auto all = QApplication::topLevelWidgets();
        return std::count_if(all.begin(), all.end(), [](QWidget* w) { return w->isVisible(); });
    };
    const auto before = visibleTopLevels();
    EarlyParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 90), nullptr, 0));
    EXPECT_EQ(visibleTopLevels(), before + 1);  // the parent only; the child is inside it
    ASSERT_TRUE(::IsWindow(parent.child.m_hWnd));
    EXPECT_EQ(::GetParent(parent.child.m_hWnd), parent.m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(parent.child.m_hWnd));
    platform::ui::testing::Click(parent.child.m_hWnd, POINT{5, 5});
    EXPECT_EQ(parent.child.seen, std::vector<UINT>{WM_LBUTTONDOWN});
    parent.DestroyWindow();
}

}  // namespace

namespace {

// Takes every key-down in its PreTranslateMessage and translates and
// dispatches it itself, as in-place editors do so that a dialog around them
// never sees Enter or Escape.
class SelfTranslatingWnd : public CWnd {
public:
    std::vector<std::string> heard;
    bool translate = true;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
            if (translate)
                ::TranslateMessage(msg);
            ::DispatchMessageW(msg);
            return TRUE;
        }
        return CWnd::PreTranslateMessage(msg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            heard.push_back("down " + std::to_string(wParam));
        else if (message == WM_CHAR)
            heard.push_back("char " + std::to_string(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST_F(DispatchTest, AKeyTranslatedInPreTranslateMessageStillBringsItsCharacters)
{
    SelfTranslatingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"keys", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr,
                             0));
    wnd.SetFocus();
    platform::ui::testing::Key('A');
    platform::ui::testing::Key(VK_ESCAPE);
    EXPECT_EQ(wnd.heard, (std::vector<std::string>{"down 65", "char 97", "down 27", "char 27"}));

    // Without TranslateMessage the key-down comes alone, as on Windows.
    wnd.heard.clear();
    wnd.translate = false;
    platform::ui::testing::Key('B');
    EXPECT_EQ(wnd.heard, (std::vector<std::string>{"down 66"}));
    wnd.DestroyWindow();
}
