// The fail-over status window driven by posted messages from another thread,
// and the trace window: its line cap, hidden windows queueing lines, cut
// lines, copy of everything, and a logging thread that never waits on it.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/timeutil.h"
#include "platform/ui/shell.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgfailoverstatus.h"
#include "sharedcore/dialogs/zuntracewnd.h"
#include "sharedcore/tests/windows/commandprofilecheck.h"

namespace {

namespace t = platform::ui::testing;

class FailOverStatusTest : public UiTest {};

CString TextOf(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

TEST_F(FailOverStatusTest, TheEngineThreadDrivesTheWindowAndTheOwnerIsDisabledMeanwhile)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
    CDlgFailOverStatus status(&owner);
    ASSERT_TRUE(status.Create(IDD_ZUN_FAILOVER_STATUS, &owner));
    EXPECT_FALSE(status.IsWindowVisible());

    // The modal phase runs inside the start message's handler: the checks
    // run from within it while the engine's thread posts the rest.
    bool checked = false;
    t::OnNextModal([&](CWnd*) {
        EXPECT_TRUE(status.IsModalRunning());
        EXPECT_TRUE(status.IsWindowVisible());
        EXPECT_EQ(TextOf(status, IDC_ZUN_STATUS_TEXT), CString(L"Connecting to 10.0.0.1:11211"));
        EXPECT_FALSE(status.GetDlgItem(IDC_ZUN_CANCEL_FAILOVER)->IsWindowEnabled());
        EXPECT_FALSE(owner.IsWindowEnabled());
        std::thread([&] { status.SetTarget(CString()); }).join();
        EXPECT_TRUE(t::WaitFor([&] { return TextOf(status, IDC_ZUN_STATUS_TEXT) == L"Connecting..."; }));
        std::thread([&] { status.StopModal(); }).join();
        checked = true;
    });
    std::thread([&] { status.StartModal(L"10.0.0.1:11211", 0); }).join();
    ASSERT_TRUE(t::WaitFor([&] { return checked && !status.IsModalRunning(); }));
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(status.IsWindowVisible());

    // An owner that was disabled already stays so; "Cancel" enabled this time.
    owner.EnableWindow(FALSE);
    checked = false;
    t::OnNextModal([&](CWnd*) {
        EXPECT_TRUE(status.GetDlgItem(IDC_ZUN_CANCEL_FAILOVER)->IsWindowEnabled());
        status.StopModal();
        checked = true;
    });
    status.StartModal(L"B", 1);
    ASSERT_TRUE(t::WaitFor([&] { return checked && !status.IsModalRunning(); }));
    EXPECT_FALSE(owner.IsWindowEnabled());
    status.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(FailOverStatusTest, TheBarCyclesEveryTenTicks)
{
    CDlgFailOverStatus status;
    ASSERT_TRUE(status.Create(IDD_ZUN_FAILOVER_STATUS, nullptr));
    auto* bar = static_cast<CProgressCtrl*>(status.GetDlgItem(IDC_ZUN_PROGRESS));
    std::vector<int> positions;
    for (int i = 0; i < 12; ++i) {
        status.SendMessage(WM_TIMER, CDlgFailOverStatus::kTimerID, 0);
        positions.push_back(bar->GetPos());
    }
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
    status.DestroyWindow();
}

class TraceWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        GetZunTraceLines().GetItems();
        trace = new CZunTraceWnd;
        ASSERT_TRUE(trace->Create(nullptr));
    }
    void TearDown() override
    {
        if (trace && ::IsWindow(trace->m_hWnd))
            trace->DestroyWindow();  // the frame deletes itself
        GetZunTraceLines().GetItems();
        UiTest::TearDown();
    }
    static void Log(const CString& message, DWORD level = 4)
    {
        GetZunTraceLines().Add(CBasicLogLine(L"Writer", L"Source", L"Function", level, message));
    }
    CString Text() const
    {
        CString text;
        trace->GetRichEdit().GetWindowText(text);
        return text;
    }
    CZunTraceWnd* trace = nullptr;
};

TEST_F(TraceWindowTest, LinesQueueWhileHiddenAndTheWindowNeverHoldsMoreThanItsCap)
{
    Log(L"first");
    t::ProcessEvents(20);
    EXPECT_FALSE(trace->IsRefreshTimerRunning());
    EXPECT_EQ(trace->GetLineCount(), 0);
    trace->ShowWindow(SW_SHOW);
    EXPECT_TRUE(trace->IsRefreshTimerRunning());
    ASSERT_TRUE(t::WaitFor([&] { return trace->GetLineCount() == 1; }));
    EXPECT_NE(Text().Find(L"-> "), -1);
    EXPECT_NE(Text().Find(L":Writer|first"), -1);

    for (int i = 2; i <= CZunTraceWnd::kMaxLines; ++i) {
        CString line;
        line.Format(L"line %d", i);
        Log(line);
    }
    trace->RefreshNow();
    EXPECT_EQ(trace->GetLineCount(), CZunTraceWnd::kMaxLines);
    // The next line replaces the whole content.
    Log(L"over the cap");
    trace->RefreshNow();
    EXPECT_EQ(trace->GetLineCount(), 1);
    EXPECT_EQ(Text().Find(L"first"), -1);
    EXPECT_NE(Text().Find(L"over the cap"), -1);

    // Closing hides the window and stops the timer; lines wait for it.
    trace->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(trace->m_hWnd));
    EXPECT_FALSE(trace->IsWindowVisible());
    EXPECT_FALSE(trace->IsRefreshTimerRunning());
    Log(L"while hidden");
    t::ProcessEvents(20);
    EXPECT_EQ(Text().Find(L"while hidden"), -1);
    trace->ShowWindow(SW_SHOW);
    ASSERT_TRUE(t::WaitFor([&] { return Text().Find(L"while hidden") != -1; }));
}

TEST_F(TraceWindowTest, TheToolBarStaysPutAndTheWindowJoinsTheCommandProfileUntilItGoes)
{
    const CExtControlBar& bar = trace->GetToolBar();
    const bool answers[] = {bar.OnConstructDockSiteControlBarPopupMenu(nullptr),
                            bar._RowResizingIsEnabled(),
                            bar._RowRecalcingIsEnabled(),
                            bar._DraggingIsEnabled(),
                            bar._CanDockToTabbedContainers(),
                            bar._CanDockLTRB(),
                            bar._FloatStateChangingIsEnabled(),
                            bar._NcMenuButtonIsEnabled(),
                            bar._ClosingIsEnabled(),
                            bar._AutoHidingIsEnabled()};
    for (std::size_t i = 0; i < std::size(answers); ++i)
        EXPECT_FALSE(answers[i]) << "question " << i;
    EXPECT_FALSE(bar.GetBarStyle() & CBRS_GRIPPER);

    const HWND window = trace->m_hWnd;
    EXPECT_TRUE(InSharedCoreCommandProfile(window));
    for (const auto& [command, text] : {std::pair{ID_ZUN_TRACE_COPY_SELECTION, L"Copy selection"},
                                        std::pair{ID_ZUN_TRACE_CLEAR_CONTENT, L"Clear content"}}) {
        const CExtCmdItem* item = g_CmdManager->CmdGetPtr(kZunSharedCoreCommandProfile, command);
        ASSERT_TRUE(item) << command;
        EXPECT_EQ(item->m_sToolbarText, CString(text));
    }
    trace->DestroyWindow();
    trace = nullptr;
    EXPECT_FALSE(InSharedCoreCommandProfile(window));
}

TEST_F(TraceWindowTest, ALoggingThreadNeverWaitsAndTheQueueKeepsOnlyTheNewestLines)
{
    // The window is hidden: nobody drains; the logging thread runs through.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 10 * CZunTraceWnd::kMaxLines; ++i) {
            CString line;
            line.Format(L"burst %d", i);
            Log(line);
        }
        done = true;
    });
    writer.join();
    EXPECT_TRUE(done.load());
    trace->ShowWindow(SW_SHOW);
    trace->RefreshNow();
    EXPECT_EQ(trace->GetLineCount(), CZunTraceWnd::kMaxLines);
    CString last;
    last.Format(L"burst %d", 10 * CZunTraceWnd::kMaxLines - 1);
    EXPECT_NE(Text().Find(last), -1) << CStringA(Text().Right(200)).GetString() << " length " << Text().GetLength();
}

TEST_F(TraceWindowTest, ALongMessageIsCutNotWrappedAndCopyTakesEverything)
{
    CBasicLogLine longLine(L"W", L"S", L"F", 4, CString(L'x', 20000));
    CString text;
    COLORREF color = 0;
    CZunTraceWnd::FormatMessageW(longLine, text, color);
    EXPECT_LE(text.GetLength(), CZunTraceWnd::kFormatBuffer - 1);
    EXPECT_EQ(text.Right(2), CString(L"\r\n"));
    EXPECT_EQ(text.Find(L"\n"), text.GetLength() - 1);
    EXPECT_NE(text.Find(L" -> "), -1);
    EXPECT_NE(text.Find(L":W|xxx"), -1);

    trace->ShowWindow(SW_SHOW);
    Log(L"alpha");
    Log(L"beta");
    trace->RefreshNow();
    trace->GetRichEdit().SetSel(3, 3);
    trace->SendMessage(WM_COMMAND, ID_ZUN_TRACE_COPY_SELECTION);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const CString copied(static_cast<const wchar_t*>(::GlobalLock(data)));
    ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_NE(copied.Find(L"alpha"), -1);
    EXPECT_NE(copied.Find(L"beta"), -1);

    // Clearing asks first.
    messageBoxAnswer = IDYES;
    trace->SendMessage(WM_COMMAND, ID_ZUN_TRACE_CLEAR_CONTENT);
    EXPECT_EQ(trace->GetLineCount(), 0);
    EXPECT_TRUE(Text().IsEmpty());
}

}  // namespace
