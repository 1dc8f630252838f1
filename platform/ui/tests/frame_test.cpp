// Frames, documents and views from a template; the command route; CCmdUI
// updates when a menu opens and at idle time; tool, status and docking bars;
// the application's thread messages.
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <thread>

#include "uitest.h"
#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "../src/framework.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT IDR_TESTFRAME = 21000;
constexpr UINT ID_CMD_VIEW = 21001;
constexpr UINT ID_CMD_DOC = 21002;
constexpr UINT ID_CMD_FRAME = 21003;
constexpr UINT ID_CMD_APP = 21004;
constexpr UINT ID_CMD_VIEW_AND_FRAME = 21005;
constexpr UINT ID_CMD_DOC_AND_APP = 21006;
constexpr UINT ID_CMD_NOBODY = 21007;
constexpr UINT ID_CMD_TOGGLE = 21008;
constexpr UINT ID_CMD_DISABLED = 21009;
constexpr UINT ID_INDICATOR_STATE = 21010;
constexpr UINT kThreadMessage = WM_APP + 77;

// Who handled what, in order.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
bool g_toggle = false;
bool g_disabledEnabled = false;

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        Log().push_back("doc:new");
        return TRUE;
    }
    void OnDoc() { Log().push_back("doc"); }
    void OnDocAndApp() { Log().push_back("doc"); }
    void OnToggle() { g_toggle = !g_toggle; }
    void OnUpdateToggle(CCmdUI* ui) { ui->SetCheck(g_toggle ? 1 : 0); }
    void OnDisabledCmd() { Log().push_back("disabled-ran"); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(g_disabledEnabled); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_CMD_DOC, &TestDoc::OnDoc)
    ON_COMMAND(ID_CMD_DOC_AND_APP, &TestDoc::OnDocAndApp)
    ON_COMMAND(ID_CMD_TOGGLE, &TestDoc::OnToggle)
    ON_UPDATE_COMMAND_UI(ID_CMD_TOGGLE, &TestDoc::OnUpdateToggle)
    ON_COMMAND(ID_CMD_DISABLED, &TestDoc::OnDisabledCmd)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, &TestDoc::OnUpdateDisabled)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnInitialUpdate() override
    {
        Log().push_back("view:initial");
        CView::OnInitialUpdate();
    }
    void OnView() { Log().push_back("view"); }
    void OnViewAndFrame() { Log().push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(ID_CMD_VIEW, &TestView::OnView)
    ON_COMMAND(ID_CMD_VIEW_AND_FRAME, &TestView::OnViewAndFrame)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    CStatusBar m_status;
    CToolBar m_tools;
    CDockingBar m_dock;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_STATE};
        static const UINT buttons[] = {ID_CMD_TOGGLE, ID_SEPARATOR, ID_CMD_DISABLED, ID_CMD_NOBODY};
        if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 2))
            return -1;
        if (!m_tools.Create(this) || !m_tools.SetButtons(buttons, 4))
            return -1;
        if (!m_dock.Create(L"Panel", this, 0xE880, WS_CHILD | WS_VISIBLE | CBRS_LEFT))
            return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_dock, AFX_IDW_DOCKBAR_LEFT);
        return 0;
    }
    void OnFrame() { Log().push_back("frame"); }
    void OnViewAndFrame() { Log().push_back("frame"); }
    void OnUpdateState(CCmdUI* ui) { ui->SetText(g_toggle ? L"ON" : L"OFF"); }
    // The state pane, when owner-drawn, is painted here in red.
    std::vector<std::wstring> drawnTexts;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
    {
        if (dis->hwndItem == m_status.m_hWnd && dis->itemID == 1) {
            drawnTexts.emplace_back(reinterpret_cast<const wchar_t*>(dis->itemData));
            CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
            return;
        }
        CFrameWnd::OnDrawItem(nIDCtl, dis);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_FRAME, &TestFrame::OnFrame)
    ON_COMMAND(ID_CMD_VIEW_AND_FRAME, &TestFrame::OnViewAndFrame)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_STATE, &TestFrame::OnUpdateState)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(L"Frame Test") {}
    void OnApp() { Log().push_back("app"); }
    void OnDocAndApp() { Log().push_back("app"); }
    void OnThreadMsg(WPARAM w, LPARAM l) { threadMessages.emplace_back(w, l); }
    BOOL OnIdle(LONG count) override
    {
        ++idleCalls;
        return CWinApp::OnIdle(count);
    }
    std::vector<std::pair<WPARAM, LPARAM>> threadMessages;
    int idleCalls = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_CMD_APP, &TestApp::OnApp)
    ON_COMMAND(ID_CMD_DOC_AND_APP, &TestApp::OnDocAndApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_THREAD_MESSAGE(kThreadMessage, &TestApp::OnThreadMsg)
END_MESSAGE_MAP()

void RegisterFrameResources(HINSTANCE module)
{
    platform::ui::RegisterStrings(module, platform::ui::kLangEnglish,
                                  {{IDR_TESTFRAME, L"Frame Test\nReport\nReport"},
                                   {ID_INDICATOR_STATE, L"STATE"},
                                   {ID_CMD_TOGGLE, L"Toggles\nToggle"},
                                   {ID_CMD_DISABLED, L"Sometimes\nSometimes"},
                                   {ID_CMD_NOBODY, L"Nobody\nNobody"}});
    platform::ui::RegisterAccelerators(
        {IDR_TESTFRAME,
         {ACCEL{FVIRTKEY | FCONTROL, 'T', ID_CMD_TOGGLE}, ACCEL{FVIRTKEY | FCONTROL, 'D', ID_CMD_DISABLED}}});
    using platform::ui::MenuItemTemplate;
    platform::ui::RegisterMenu(
        module, platform::ui::MenuTemplate{IDR_TESTFRAME,
                                           {MenuItemTemplate{L"&Edit",
                                                             0,
                                                             MF_POPUP,
                                                             {MenuItemTemplate{L"&Toggle", ID_CMD_TOGGLE},
                                                              MenuItemTemplate{L"&Sometimes", ID_CMD_DISABLED},
                                                              MenuItemTemplate{L"", 0, MF_SEPARATOR},
                                                              MenuItemTemplate{L"&Nobody", ID_CMD_NOBODY}}}}});
}
const platform::ui::ResourceRegistrar g_frameResources("platformui_tests_frames", &RegisterFrameResources);

class FrameTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Log().clear();
        g_toggle = false;
        g_disabledEnabled = false;
        app = std::make_unique<TestApp>();
        app->AddDocTemplate(new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                                   RUNTIME_CLASS(TestView)));
        ASSERT_TRUE(app->ProcessShellCommand(0, CString()));
        frame = dynamic_cast<TestFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        hwnd = frame->m_hWnd;
        t::WaitFor([this] { return ::IsWindowVisible(hwnd) != FALSE; });
    }
    void TearDown() override
    {
        // Not the main window any more: its end must not end the test program's loop.
        app->m_pMainWnd = nullptr;
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
        app.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<TestApp> app;
    TestFrame* frame = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(FrameTest, TemplateMakesDocumentFrameAndView)
{
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(TestView)));
    CDocument* doc = frame->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(TestDoc)));
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->GetParentFrame(), frame);
    EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(Log(), (std::vector<std::string>{"doc:new", "view:initial"}));
    // The title: the document's name before the frame's.
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ(title.GetString(), L"Report - Frame Test");
    // The view fills the middle of the frame: Qt's layout put it there and
    // the window table followed.
    CRect viewRect;
    view->GetWindowRect(&viewRect);
    EXPECT_GT(viewRect.Width(), 100);
    EXPECT_GT(viewRect.Height(), 100);
    // A second File New reuses the frame and the one document.
    Log().clear();
    ::SendMessageW(hwnd, WM_COMMAND, ID_FILE_NEW, 0);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_EQ(Log(), (std::vector<std::string>{"doc:new", "view:initial"}));
}

TEST_F(FrameTest, CommandsRouteViewDocumentFrameApplication)
{
    struct Case {
        UINT id;
        BOOL handled;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {ID_CMD_VIEW, TRUE, {"view"}},
        {ID_CMD_DOC, TRUE, {"doc"}},
        {ID_CMD_FRAME, TRUE, {"frame"}},
        {ID_CMD_APP, TRUE, {"app"}},
        {ID_CMD_VIEW_AND_FRAME, TRUE, {"view"}},  // the view comes before the frame
        {ID_CMD_DOC_AND_APP, TRUE, {"doc"}},      // the document before the application
        {ID_CMD_NOBODY, FALSE, {}},
    };
    for (const Case& c : cases) {
        Log().clear();
        BOOL handled = frame->OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(handled, c.handled) << c.id;
        EXPECT_EQ(Log(), c.log) << c.id;
        // The same through a posted menu command.
        Log().clear();
        ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        t::ProcessEvents();
        EXPECT_EQ(Log(), c.log) << c.id;
    }
    // A command its update handler disables is not carried out.
    Log().clear();
    ::SendMessageW(hwnd, WM_COMMAND, ID_CMD_DISABLED, 0);
    EXPECT_TRUE(Log().empty());
    g_disabledEnabled = true;
    ::SendMessageW(hwnd, WM_COMMAND, ID_CMD_DISABLED, 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"disabled-ran"});
}

TEST_F(FrameTest, MenuItemsFollowUpdateHandlersWhenTheMenuOpens)
{
    QMenuBar* bar = platform::ui::detail::FrameMenuBar(hwnd);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QAction* edit = bar->actions().front();
    QMenu* popup = edit->menu();
    ASSERT_NE(popup, nullptr);

    auto open = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit).center());
        return t::WaitFor([&] { return popup->isVisible(); }, 2000);
    };
    auto item = [&](const QString& text) -> QAction* {
        for (QAction* a : popup->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    g_toggle = true;
    ASSERT_TRUE(open());
    ASSERT_NE(item("&Toggle"), nullptr);
    EXPECT_TRUE(item("&Toggle")->isChecked());
    EXPECT_TRUE(item("&Toggle")->isEnabled());
    EXPECT_FALSE(item("&Sometimes")->isEnabled());  // its handler says so
    EXPECT_FALSE(item("&Nobody")->isEnabled());     // no handler anywhere
    // Choosing Toggle runs the document's handler.
    QAction* toggle = item("&Toggle");
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(toggle).center());
    ASSERT_TRUE(t::WaitFor([] { return !g_toggle; }, 2000));

    g_disabledEnabled = true;
    ASSERT_TRUE(open());
    EXPECT_FALSE(item("&Toggle")->isChecked());
    EXPECT_TRUE(item("&Sometimes")->isEnabled());
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(FrameTest, IdleUpdatesToolBarAndStatusBar)
{
    QToolBar* tools = platform::ui::detail::ToolBarWidget(frame->m_tools.m_hWnd);
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->actions().size(), 4);
    QAction* toggle = tools->actions()[0];
    QAction* sometimes = tools->actions()[2];
    QAction* nobody = tools->actions()[3];
    EXPECT_EQ(toggle->toolTip(), QString("Toggle"));

    // The application's own loop: idle rounds update the bars; WM_QUIT ends it.
    auto runUntil = [this](std::function<bool()> done) {
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done() || clock.elapsed() > 3000)
                ::PostQuitMessage(7);
        });
        poll.start(10);
        int code = app->Run();
        t::ProcessEvents();
        return code == 7 && done();
    };
    app->idleCalls = 0;
    g_toggle = true;
    ASSERT_TRUE(runUntil([&] { return toggle->isChecked(); }));
    EXPECT_GT(app->idleCalls, 0);
    EXPECT_FALSE(sometimes->isEnabled());
    EXPECT_FALSE(nobody->isEnabled());
    EXPECT_STREQ(frame->m_status.GetPaneText(1).GetString(), L"ON");

    g_disabledEnabled = true;
    g_toggle = false;
    ASSERT_TRUE(runUntil([&] { return sometimes->isEnabled() && !toggle->isChecked(); }));
    EXPECT_STREQ(frame->m_status.GetPaneText(1).GetString(), L"OFF");

    // A click on a tool button carries out its command.
    QWidget* button = tools->widgetForAction(toggle);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(g_toggle);
}

TEST_F(FrameTest, StatusBarPanesAndDockBar)
{
    CStatusBar& status = frame->m_status;
    EXPECT_EQ(status.GetCount(), 2);
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_STATE), 1);
    EXPECT_EQ(status.GetItemID(1), ID_INDICATOR_STATE);
    EXPECT_STREQ(status.GetPaneText(1).GetString(), L"STATE");  // the indicator's string
    EXPECT_TRUE(status.SetPaneText(0, L"Ready"));
    EXPECT_STREQ(status.GetPaneText(0).GetString(), L"Ready");
    EXPECT_FALSE(status.SetPaneText(5, L"x"));
    frame->SetMessageText(L"Working");
    EXPECT_STREQ(status.GetPaneText(0).GetString(), L"Working");
    QStatusBar* qbar = platform::ui::detail::StatusBarWidget(status.m_hWnd);
    ASSERT_NE(qbar, nullptr);
    EXPECT_EQ(platform::ui::detail::FrameWidget(hwnd)->statusBar(), qbar);
    t::ProcessEvents(50);
    CRect frameClient, statusRect, dockRect, viewRect;
    frame->GetClientRect(&frameClient);
    status.GetWindowRect(&statusRect);
    frame->m_dock.GetWindowRect(&dockRect);
    frame->GetActiveView()->GetWindowRect(&viewRect);
    frame->ScreenToClient(&statusRect);
    frame->ScreenToClient(&dockRect);
    frame->ScreenToClient(&viewRect);
    // Status bar at the bottom, the dock bar left of the view.
    EXPECT_EQ(statusRect.bottom, frameClient.bottom);
    EXPECT_LE(dockRect.right, viewRect.left);
    EXPECT_TRUE(frame->m_dock.IsVisible());
    frame->ShowControlBar(&frame->m_dock, FALSE, FALSE);
    EXPECT_FALSE(frame->m_dock.IsVisible());

    // An owner-drawn pane is painted by the frame through WM_DRAWITEM.
    status.SetPaneInfo(1, ID_INDICATOR_STATE, SBPS_OWNERDRAW, 80);
    status.SetPaneText(1, L"Busy");
    t::ProcessEvents(20);
    QImage image = t::Grab(status.m_hWnd);
    CRect pane;
    status.GetItemRect(1, &pane);
    ASSERT_FALSE(image.isNull());
    ASSERT_FALSE(frame->drawnTexts.empty());
    EXPECT_EQ(frame->drawnTexts.back(), L"Busy");
    QPoint middle(pane.CenterPoint().x, pane.CenterPoint().y);
    middle *= image.devicePixelRatio();
    EXPECT_EQ(QColor(image.pixel(middle)), QColor(255, 0, 0));
}

TEST_F(FrameTest, AcceleratorKeysCarryOutEnabledCommands)
{
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    view->SetFocus();
    ASSERT_EQ(::GetFocus(), view->m_hWnd);
    t::Key('T', false, true);
    EXPECT_TRUE(g_toggle);
    t::Key('T');  // without Ctrl: not the accelerator
    EXPECT_TRUE(g_toggle);
    Log().clear();
    t::Key('D', false, true);  // its update handler disables it
    EXPECT_TRUE(Log().empty());
    g_disabledEnabled = true;
    t::Key('D', false, true);
    EXPECT_EQ(Log(), std::vector<std::string>{"disabled-ran"});
}

TEST_F(FrameTest, ThreadMessagesReachTheApplicationMap)
{
    DWORD self = ::GetCurrentThreadId();
    std::thread worker([self] { ::PostThreadMessageW(self, kThreadMessage, 5, 6); });
    worker.join();
    ASSERT_TRUE(t::WaitFor([this] { return !app->threadMessages.empty(); }, 2000));
    EXPECT_EQ(app->threadMessages.front(), (std::pair<WPARAM, LPARAM>(5, 6)));
}

TEST_F(FrameTest, ClosingTheFrameClosesTheDocumentAndAsksFirst)
{
    CDocument* doc = frame->GetActiveDocument();
    doc->SetModifiedFlag(TRUE);
    messageBoxAnswer = IDCANCEL;
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(hwnd));
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].text.find(L"Save changes to Report?"), std::wstring::npos);
    messageBoxAnswer = IDNO;
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    POSITION pos = app->GetFirstDocTemplatePosition();
    CDocTemplate* tmpl = app->GetNextDocTemplate(pos);
    EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);
    // Closing the main window asked the loop to end; the test's loop goes on.
    MSG quit;
    ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// The program's main: InitInstance makes the main frame from the template,
// Run serves it until it closes, ExitInstance gives the exit code.
class LifecycleApp : public CWinApp {
public:
    LifecycleApp() : CWinApp(L"Lifecycle") {}
    BOOL allow = TRUE;
    std::vector<std::string> steps;
    BOOL InitInstance() override
    {
        steps.push_back("init");
        if (!allow)
            return FALSE;
        AddDocTemplate(new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                              RUNTIME_CLASS(TestView)));
        if (!ProcessShellCommand(0, CString()))
            return FALSE;
        m_pMainWnd->PostMessage(WM_CLOSE);  // as a user closing it at once
        return TRUE;
    }
    int Run() override
    {
        steps.push_back("run");
        return CWinApp::Run();
    }
    int ExitInstance() override
    {
        steps.push_back("exit");
        return CWinApp::ExitInstance() + 40;
    }
};

class LifecycleTest : public UiTest {};

TEST_F(LifecycleTest, MainRunsInitRunAndExit)
{
    char name[] = "supervisor";
    char* argv[] = {name, nullptr};
    {
        LifecycleApp app;
        EXPECT_EQ(AfxWinMain(1, argv), 40);
        EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "run", "exit"}));
        EXPECT_EQ(app.m_pMainWnd, nullptr);
    }
    {
        LifecycleApp app;
        app.allow = FALSE;
        EXPECT_EQ(AfxWinMain(1, argv), 40);
        EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "exit"}));
    }
}

// An application that shows some boxes its own way.
class BoxApp : public CWinApp {
public:
    BoxApp() : CWinApp(L"Boxes") {}
    int DoMessageBox(LPCWSTR prompt, UINT type, UINT helpId) override
    {
        asked.emplace_back(prompt);
        return helpId == 77 ? IDNO : CWinApp::DoMessageBox(prompt, type, helpId);
    }
    std::vector<std::wstring> asked;
};

TEST_F(LifecycleTest, MessageBoxesGoThroughTheApplicationObject)
{
    messageBoxAnswer = IDYES;
    {
        BoxApp app;
        EXPECT_EQ(AfxMessageBox(L"Save?", MB_YESNO), IDYES);
        EXPECT_EQ(AfxMessageBox(L"Sure?", MB_YESNO, 77), IDNO);  // the override answers itself
        EXPECT_EQ(app.asked, (std::vector<std::wstring>{L"Save?", L"Sure?"}));
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].text, L"Save?");
        EXPECT_EQ(messageBoxes[0].caption, L"Boxes");
        EXPECT_EQ(messageBoxes[0].type, static_cast<UINT>(MB_YESNO));
    }
    // Without an application object the box goes to the UI service directly.
    EXPECT_EQ(AfxMessageBox(L"Alone", MB_OK), IDYES);
    ASSERT_EQ(messageBoxes.size(), 2u);
    EXPECT_EQ(messageBoxes[1].text, L"Alone");
}

// A window that keeps what OnCreate received.
class ContextWnd : public CWnd {
public:
    void* params = nullptr;
    int OnCreate(LPCREATESTRUCT cs)
    {
        params = cs->lpCreateParams;
        return CWnd::OnCreate(cs);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ContextWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(LifecycleTest, CreateHandsTheCreationContextToOnCreate)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CCreateContext context;
    ContextWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1, &context));
    EXPECT_EQ(child.params, &context);
    ContextWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), &parent, 2));
    EXPECT_EQ(plain.params, nullptr);
    parent.DestroyWindow();
}

}  // namespace

TEST_F(FrameTest, AToolBarDockedBelowTheTopRowStartsARowOfItsOwn)
{
    static const UINT buttons[] = {ID_CMD_TOGGLE, ID_CMD_DISABLED};
    CToolBar second;
    ASSERT_TRUE(second.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
    ASSERT_TRUE(second.SetButtons(buttons, 2));
    frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    t::ProcessEvents(20);
    CRect first, beside;
    frame->m_tools.GetWindowRect(&first);
    second.GetWindowRect(&beside);
    EXPECT_EQ(beside.top, first.top) << "without a place it joins the row";

    CRect below(first.left, first.bottom + 2, first.left + 80, first.bottom + 26);
    frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &below);
    frame->RecalcLayout();
    t::ProcessEvents(20);
    CRect moved;
    frame->m_tools.GetWindowRect(&first);
    second.GetWindowRect(&moved);
    EXPECT_GE(moved.top, first.bottom);
    EXPECT_TRUE(second.IsWindowVisible());
    second.DestroyWindow();
}
