// The task progress dialog driven by a task on a worker thread: the bar
// rises, Cancel stops the worker at its next step, a window destroyed while
// the worker still reports is harmless, and hiding the details shrinks the
// window once.
#include <atomic>
#include <thread>

#include "corevalues/services/qortaskprogress.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/widgets/dlgtaskprogress.h"

namespace {

namespace t = platform::ui::testing;

class TaskProgressTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dialog = new CDlgTaskProgress(nullptr);
        progress = new CQorTaskProgress(0);
        progress->AddObserver(dialog.get());
        ASSERT_TRUE(progress->OnPrepareTask(L"Saving", L"Agents"));
        ASSERT_TRUE(dialog->GetSafeHwnd());
    }
    void TearDown() override
    {
        if (worker.joinable())
            worker.join();
        progress->RemoveAllObservers();
        if (dialog->GetSafeHwnd())
            dialog->DestroyWindow();
        UiTest::TearDown();
    }
    void RunWorker(int steps, bool stopWhenRefused)
    {
        worker = std::thread([this, steps, stopWhenRefused] {
            for (int i = 1; i <= steps; ++i) {
                const BOOL go = progress->OnTaskSetStep(i, L"step");
                if (!go && stopWhenRefused) {
                    stoppedAt = i;
                    break;
                }
                reached = i;
                // The cancel test lets the user act after the third step.
                if (waitForMain && i == 3)
                    while (!released)
                        std::this_thread::yield();
            }
            done = true;
        });
    }

    CDlgTaskProgressPtr dialog;
    CQorTaskProgressPtr progress;
    std::thread worker;
    std::atomic<int> reached{0};
    std::atomic<int> stoppedAt{0};
    std::atomic<bool> done{false};
    std::atomic<bool> waitForMain{false};
    std::atomic<bool> released{false};
};

TEST_F(TaskProgressTest, WorkerStepsRaiseTheBarToTheTop)
{
    EXPECT_EQ(dialog->GetTaskLabel(), L"Saving ...");
    EXPECT_EQ(dialog->GetDetailsText(), L"Agents");
    ASSERT_TRUE(progress->OnTaskStarted(4, 0));
    RunWorker(4, false);
    ASSERT_TRUE(t::WaitFor([&] { return done.load() && dialog->GetProgressBar().GetPos() == 100; }))
        << done.load() << " " << dialog->GetProgressBar().GetPos() << " " << reached.load();
    EXPECT_EQ(dialog->GetDetailsText(), L"step");
    EXPECT_TRUE(progress->OnTaskFinished());
    EXPECT_EQ(dialog->GetProgressBar().GetPos(), 0);
}

TEST_F(TaskProgressTest, CancelStopsTheWorkersNextStep)
{
    ASSERT_TRUE(progress->OnTaskStarted(100, 0));
    waitForMain = true;
    RunWorker(100, true);
    ASSERT_TRUE(t::WaitFor([&] { return reached.load() >= 3; }));
    t::Click(dialog->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    EXPECT_TRUE(dialog->IsCanceled());
    released = true;
    ASSERT_TRUE(t::WaitFor([&] { return done.load(); }));
    EXPECT_EQ(stoppedAt.load(), reached.load() + 1);
    EXPECT_FALSE(dialog->CheckRunning());
    EXPECT_TRUE(dialog->GetSafeHwnd()) << "a cancel never closes the window";
}

TEST_F(TaskProgressTest, DestroyingTheWindowMidRunIsClean)
{
    ASSERT_TRUE(progress->OnTaskStarted(200, 1));
    RunWorker(200, false);
    ASSERT_TRUE(t::WaitFor([&] { return reached.load() >= 5; }));
    dialog->DestroyWindow();
    worker.join();
    t::ProcessEvents();
    EXPECT_EQ(reached.load(), 200);
    EXPECT_FALSE(dialog->GetSafeHwnd());
    // The object outlives its window while someone holds it.
    EXPECT_FALSE(dialog->IsCanceled());
}

TEST_F(TaskProgressTest, HidingDetailsOrCancelShrinksOnceAndEscRespectsIt)
{
    CRect full;
    dialog->GetWindowRect(&full);
    CRect box;
    dialog->GetDlgItem(QOR_IDC_TASK_PROGRESS_DETAILS)->GetWindowRect(&box);
    // Details start hidden: the window was made shorter once already.
    dialog->SetShowDetails(FALSE);
    dialog->SetShowDetails(FALSE);
    CRect after;
    dialog->GetWindowRect(&after);
    EXPECT_EQ(after.Height(), full.Height());
    dialog->SetShowDetails(TRUE);
    dialog->GetWindowRect(&after);
    EXPECT_EQ(after.Height(), full.Height() + box.Height());

    dialog->SetShowCancel(FALSE);
    dialog->SetShowCancel(FALSE);
    CRect button;
    dialog->GetDlgItem(IDCANCEL)->GetWindowRect(&button);
    dialog->GetWindowRect(&after);
    EXPECT_EQ(after.Height(), full.Height() + box.Height() - button.Height());
    dialog->SetFocus();
    t::Key(VK_ESCAPE);
    EXPECT_FALSE(dialog->IsCanceled());
}

TEST_F(TaskProgressTest, StepsScaleAndContinuousModeCycles)
{
    ASSERT_TRUE(progress->OnTaskStarted(4, 0));
    EXPECT_TRUE(dialog->SetProgressStep(1, L"one"));
    EXPECT_EQ(dialog->GetProgressBar().GetPos(), 25);
    EXPECT_TRUE(dialog->SetProgressStep(3, L"three"));
    EXPECT_EQ(dialog->GetProgressBar().GetPos(), 75);
    ASSERT_TRUE(progress->OnTaskStarted(0, 0));
    EXPECT_EQ(dialog->GetStepCount(), 1);

    dialog->SetContinuousProgress(TRUE);
    ASSERT_TRUE(progress->OnTaskStarted(50, 0));
    for (int i = 1; i <= 12; ++i) {
        EXPECT_TRUE(dialog->SetProgressStep(999, L"spin"));
        EXPECT_EQ(dialog->GetProgressBar().GetPos(), i % 11);
    }
}

}  // namespace
