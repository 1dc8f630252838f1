// The busy and progress control: stepping rules, the blocks each mode
// highlights, and the animation's worker started once, stopped and joined
// when the mode changes or the window goes.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/drawing/busyprogressctrl.h"

namespace {

namespace t = platform::ui::testing;

std::vector<int> Positions(CRwBusyProgressCtrl& c, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(c.GetCurPos());
        c.StepIt();
    }
    return out;
}

TEST(BusyProgressCtrl, StepsBounceAndWrap)
{
    CRwBusyProgressCtrl bounce(4, 0);
    EXPECT_EQ(Positions(bounce, 9), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));

    CRwBusyProgressCtrl forward(4, 0);
    forward.SetBusyType(CRwBusyProgressCtrl::BUSY_WRAP_FORWARD);
    EXPECT_EQ(Positions(forward, 7), (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));

    CRwBusyProgressCtrl backward(4, 0);
    backward.SetBusyType(CRwBusyProgressCtrl::BUSY_WRAP_BACKWARD);
    backward.Reset();
    EXPECT_EQ(Positions(backward, 7), (std::vector<int>{4, 3, 2, 1, 0, 3, 2}));
}

TEST(BusyProgressCtrl, ProgressHighlightsFromTheLeft)
{
    CRwBusyProgressCtrl c(10, 0);
    c.SetMode(CRwBusyProgressCtrl::MODE_PROGRESS);
    c.SetRange(0, 100);
    c.SetCurPos(35);
    // Geometry of a 200-pixel row with padding 0: 20-pixel blocks.
    c.SetInterBlockPadding(0);
    std::vector<int> looks;
    int partial = 0;
    for (int i = 0; i < 10; ++i)
        looks.push_back(c.BlockLook(i, i == 3 ? &partial : nullptr));
    EXPECT_EQ(looks, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));  // no width yet: no partial
    // Start() does nothing in progress mode.
    c.Start();
    EXPECT_FALSE(c.IsRunning());
    // An empty range draws nothing highlighted and never divides by zero.
    c.SetRange(5, 5);
    EXPECT_EQ(c.BlockLook(0, nullptr), 0);
}

class BusyProgressTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 220, 40),
                                  nullptr, 0));
        control = std::make_unique<CRwBusyProgressCtrl>(10, 0);
        ASSERT_TRUE(control->Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &host, 1031));
    }
    void TearDown() override
    {
        control.reset();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd host;
    std::unique_ptr<CRwBusyProgressCtrl> control;
};

TEST_F(BusyProgressTest, TheAnimationRunsOnItsOwnAndEndsWithItsWindow)
{
    control->SetSpeed(5);
    control->Start();
    control->Start();  // a second start replaces the worker, never adds one
    EXPECT_TRUE(control->IsRunning());
    EXPECT_TRUE(t::WaitFor([&] { return control->GetCurPos() >= 3; }));
    t::SavePng(host.GetSafeHwnd(), ::testing::TempDir() + "busy-progress.png");

    // Changing the mode stops it.
    control->SetMode(CRwBusyProgressCtrl::MODE_PROGRESS);
    EXPECT_FALSE(control->IsRunning());
    const int stopped = control->GetCurPos();
    t::ProcessEvents(30);
    EXPECT_EQ(control->GetCurPos(), stopped);

    // Driven by messages, and stopped when the window goes.
    control->SendMessage(CRwBusyProgressCtrl::BPM_SETMODE, CRwBusyProgressCtrl::MODE_BUSY, 0);
    control->SendMessage(CRwBusyProgressCtrl::BPM_STARTBUSY, 0, 0);
    EXPECT_TRUE(control->IsRunning());
    control->DestroyWindow();
    EXPECT_FALSE(control->IsRunning());
}

TEST_F(BusyProgressTest, ProgressPartialBlockAtTheEdge)
{
    control->SetInterBlockPadding(0);
    control->SendMessage(CRwBusyProgressCtrl::BPM_SETMODE, CRwBusyProgressCtrl::MODE_PROGRESS, 0);
    control->SendMessage(CRwBusyProgressCtrl::BPM_SETRANGE, 0, 100);
    control->SendMessage(CRwBusyProgressCtrl::BPM_SETCURPOS, 35, 0);
    int partial = 0;
    EXPECT_EQ(control->BlockLook(2, nullptr), 1);
    EXPECT_EQ(control->BlockLook(3, &partial), 2);
    EXPECT_EQ(partial, 10);  // half of a 20-pixel block
    EXPECT_EQ(control->BlockLook(4, nullptr), 0);
    t::SavePng(host.GetSafeHwnd(), ::testing::TempDir() + "busy-progress-35.png");
}

}  // namespace

#include "platform/ui/app.h"
#include "uiparts/drawing/dlgbusy.h"

namespace {

class BusyApp : public CWinApp {
public:
    BusyApp() : CWinApp(L"uiparts busy") { SetRegistryKey(L"QorTests"); }
};

class DlgBusyTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        platform::ui::SetProfileRoot(QorTestKey(L"Software\\QorTests\\uiparts-busy"));
    }
    BusyApp app;
};

TEST_F(DlgBusyTest, RefusesToCloseWhileAnimatingAndTakesTextsFromOtherThreads)
{
    auto* dialog = new CDlgBusy();
    ASSERT_TRUE(dialog->Create(static_cast<CWnd*>(nullptr)));
    dialog->ShowWindow(SW_SHOW);
    ASSERT_NE(dialog->GetBusyCtrl(), nullptr);
    EXPECT_TRUE(dialog->GetBusyCtrl()->IsRunning());

    // Texts posted from another thread; the dialog owns them.
    std::thread feeder([h = dialog->GetSafeHwnd()] {
        ::PostMessage(h, CDlgBusy::kMsgUpdateInfo, 0, reinterpret_cast<LPARAM>(new CString(L"Downloading")));
        ::PostMessage(h, CDlgBusy::kMsgUpdateDetails, 1, reinterpret_cast<LPARAM>(new CString(L"first")));
        ::PostMessage(h, CDlgBusy::kMsgUpdateDetails, 1, reinterpret_cast<LPARAM>(new CString(L"second")));
    });
    feeder.join();
    EXPECT_TRUE(t::WaitFor([&] { return dialog->GetDetails() == CString(L"first\r\nsecond"); }));
    CString info;
    dialog->GetDlgItem(CDlgBusy::kInfoId)->GetWindowText(info);
    EXPECT_EQ(info, CString(L"Downloading"));
    EXPECT_EQ(dialog->SendMessage(CDlgBusy::kMsgUpdateInfo, 0, 0), 0);

    // Escape and the close box do nothing while the animation runs.
    dialog->SetFocus();
    t::Key(VK_ESCAPE);
    dialog->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(dialog->IsWindowVisible());
    t::SavePng(dialog->GetSafeHwnd(), ::testing::TempDir() + "busy-dialog.png");

    dialog->GetBusyCtrl()->End();
    dialog->DestroyWindow();
    EXPECT_FALSE(dialog->GetBusyCtrl()->IsRunning());
    delete dialog;
}

}  // namespace
