// Task progress: what each report sends (scaled totals and steps, suppressed
// repeats), the cancel flag, observers that say stop, the once-a-second
// check-running limit on an injected clock, and the destroy notice.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "baselib/runtime/qormessageids.h"
#include "corevalues/services/qortaskprogress.h"

using boost::intrusive_ptr;

namespace {

struct Notice {
    UINT id;
    bool payload;
    int step;
    std::wstring name;
    std::wstring desc;
    int autoStep;

    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Notice& n)
{
    return os << "{" << n.id << (n.payload ? " step " + std::to_string(n.step) : std::string(" no payload")) << "}";
}

class Recorder : public CObserver
{
public:
    using CObserver::ProcessNotification;
    BOOL ProcessNotification(const intrusive_ptr<CQorCommand>& command) override
    {
        Notice n{command->GetCommandID(), false, -1, L"", L"", 0};
        if (auto* data = dynamic_cast<CQorTaskProgressData*>(command->GetCommandData())) {
            n.payload = true;
            n.step = data->GetTaskStepData();
            n.name = data->GetTaskName().GetStdString();
            n.desc = data->GetCurrentDesc().GetStdString();
            n.autoStep = data->GetTaskAutoStep();
        }
        notices.push_back(n);
        return answer;
    }

    std::vector<Notice> notices;
    BOOL answer = TRUE;
};

class ClockedProgress : public CQorTaskProgress
{
public:
    explicit ClockedProgress(int sendDestroy = 0) : CQorTaskProgress(sendDestroy) {}
    DWORD now = 5000;

protected:
    DWORD GetCheckTickCount() const override { return now; }
};

Notice Step(int step, const wchar_t* desc = L"") { return {MMID_TASK_PROGRESS_SETSTEP, true, step, L"", desc, 0}; }

class TaskProgressTest : public ::testing::Test
{
protected:
    void SetUp() override { progress->AddObserver(observer.get()); }

    intrusive_ptr<Recorder> observer{new Recorder};
    intrusive_ptr<ClockedProgress> progress{new ClockedProgress};
};

TEST_F(TaskProgressTest, ScaledTotalsAndSteps)
{
    const struct {
        int total;
        int reportedTotal;
        double scale;
        std::vector<int> steps;     // raw steps reported in order
        std::vector<int> notified;  // the scaled steps that went out
    } cases[] = {
        {1000, 100, 10.0, {0, 9, 15, 19, 20, 999}, {0, 1, 2, 99}},
        {100, 100, 1.0, {50, 50, 51}, {50, 51}},
        {101, 100, 1.01, {1, 2, 101}, {0, 1, 100}},
        {50, 50, 1.0, {0, 0, 49}, {0, 49}},
        {0, 0, 1.0, {0}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        observer->notices.clear();
        EXPECT_TRUE(progress->OnTaskStarted(c.total, 0));
        EXPECT_DOUBLE_EQ(progress->GetScale(), c.scale);
        std::vector<Notice> expected{{MMID_TASK_PROGRESS_START, true, c.reportedTotal, L"", L"", 0}};
        for (int s : c.steps)
            EXPECT_TRUE(progress->OnTaskSetStep(s, L"working"));
        for (int s : c.notified)
            expected.push_back(Step(s, L"working"));
        EXPECT_EQ(observer->notices, expected);
    }
}

TEST_F(TaskProgressTest, EachReportSendsItsNotice)
{
    EXPECT_TRUE(progress->OnPrepareTask(L"Import", L"Reading leads"));
    EXPECT_TRUE(progress->OnTaskStarted(1000, 1));
    EXPECT_TRUE(progress->OnTaskStepIt(L"a"));
    EXPECT_TRUE(progress->OnTaskStepIt(L"b"));
    EXPECT_TRUE(progress->OnTaskSetStep(150, L"c"));
    EXPECT_TRUE(progress->OnTaskStepIt(L"d"));  // continues from the reported step
    EXPECT_TRUE(progress->OnTaskWarning(L"row 7 skipped"));
    EXPECT_TRUE(progress->OnTaskFinished());
    const std::vector<Notice> expected{
        {MMID_TASK_PROGRESS_PREPARE, true, -1, L"Import", L"Reading leads", 0},
        {MMID_TASK_PROGRESS_START, true, 100, L"", L"", 1},
        Step(0, L"a"),
        Step(1, L"b"),
        Step(15, L"c"),
        Step(16, L"d"),
        {MMID_TASK_PROGRESS_WARNING, true, -1, L"", L"row 7 skipped", 0},
        {MMID_TASK_PROGRESS_END, false, -1, L"", L"", 0},
    };
    EXPECT_EQ(observer->notices, expected);
}

TEST_F(TaskProgressTest, CancelledReports)
{
    progress->OnTaskStarted(10, 0);
    progress->SetCancelTasks(1);
    EXPECT_TRUE(progress->IsCancelled());
    observer->notices.clear();
    const struct {
        const char* name;
        std::function<BOOL()> report;
        BOOL result;
        bool notifies;
    } cases[] = {
        {"prepare", [&] { return progress->OnPrepareTask(L"n", L"d"); }, FALSE, false},
        {"start", [&] { return progress->OnTaskStarted(10, 0); }, FALSE, false},
        {"set step", [&] { return progress->OnTaskSetStep(5, L"d"); }, FALSE, false},
        {"step it", [&] { return progress->OnTaskStepIt(L"d"); }, FALSE, false},
        {"check running", [&] { return progress->OnTaskCheckRunning(); }, FALSE, false},
        {"static check running", [&] { return BOOL(CQorTaskProgress::OnTaskCheckRunning(progress)); }, FALSE, false},
        {"warning", [&] { return progress->OnTaskWarning(L"w"); }, TRUE, true},
        {"finished", [&] { return progress->OnTaskFinished(); }, TRUE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = observer->notices.size();
        EXPECT_EQ(c.report(), c.result);
        EXPECT_EQ(observer->notices.size() - before, c.notifies ? 1u : 0u);
    }
    // Clearing the flag lets reports through again.
    progress->SetCancelTasks(0);
    EXPECT_TRUE(progress->OnTaskStepIt(L"again"));
}

TEST_F(TaskProgressTest, CancelFromAnotherThread)
{
    progress->OnTaskStarted(1000000, 0);
    std::thread canceller([&] { progress->SetCancelTasks(5); });
    canceller.join();
    EXPECT_FALSE(progress->OnTaskSetStep(500000, L""));
}

TEST_F(TaskProgressTest, ObserverThatSaysStop)
{
    intrusive_ptr<Recorder> second(new Recorder);
    progress->AddObserver(second.get());
    progress->OnTaskStarted(10, 0);
    observer->answer = FALSE;
    EXPECT_FALSE(progress->OnTaskSetStep(3, L""));
    EXPECT_EQ(second->notices.size(), 2u);  // still told
    EXPECT_TRUE(progress->OnTaskSetStep(3, L""));  // unchanged step: nobody asked
    EXPECT_FALSE(progress->OnTaskStepIt(L""));
    EXPECT_FALSE(progress->OnTaskCheckRunning());
    // Not a cancel: once the observer agrees again, so does the progress.
    observer->answer = TRUE;
    EXPECT_TRUE(progress->OnTaskStepIt(L""));
}

TEST_F(TaskProgressTest, CheckRunningAtMostOnceASecond)
{
    const struct {
        DWORD now;
        bool notifies;
    } calls[] = {
        {5000, true},        // the first always goes out
        {5500, false},       // 500 ms later
        {5999, false},
        {6000, true},        // a second after the last one that went out
        {6999, false},
        {0xFFFFFF00, true},  // far later, near the wrap of the tick count
        {0x00000100, false}, // 512 ms later across the wrap
        {0x00000300, true},  // 1024 ms after
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.now);
        progress->now = c.now;
        const size_t before = observer->notices.size();
        EXPECT_TRUE(progress->OnTaskCheckRunning());
        ASSERT_EQ(observer->notices.size() - before, c.notifies ? 1u : 0u);
        if (c.notifies) {
            EXPECT_EQ(observer->notices.back(), (Notice{MMID_TASK_PROGRESS_SETSTEP, false, -1, L"", L"", 0}));
        }
    }
    EXPECT_TRUE(CQorTaskProgress::OnTaskCheckRunning(nullptr));
}

TEST_F(TaskProgressTest, FirstCheckRunningNotifiesWhateverTheClock)
{
    progress->now = 0;
    EXPECT_TRUE(progress->OnTaskCheckRunning());
    EXPECT_EQ(observer->notices.size(), 1u);
}

TEST(TaskProgressLifeTest, DestroyNoticeOnlyWhenAskedFor)
{
    for (int sendDestroy : {0, 1}) {
        SCOPED_TRACE(sendDestroy);
        intrusive_ptr<Recorder> observer(new Recorder);
        {
            intrusive_ptr<CQorTaskProgress> progress(new CQorTaskProgress(sendDestroy));
            progress->AddObserver(observer.get());
        }
        if (sendDestroy) {
            ASSERT_EQ(observer->notices.size(), 1u);
            EXPECT_EQ(observer->notices[0], (Notice{MMID_TASK_PROGRESS_DESTROY, false, -1, L"", L"", 0}));
        } else {
            EXPECT_TRUE(observer->notices.empty());
        }
        EXPECT_EQ(observer->GetRefCount(), 1);  // released by the progress
    }
}

TEST(TaskProgressDataTest, PropertiesAndDefaults)
{
    intrusive_ptr<CQorTaskProgressData> named(new CQorTaskProgressData(CString(L"Task"), CString(L"Desc")));
    EXPECT_EQ(named->GetTaskName(), CString(L"Task"));
    EXPECT_EQ(named->GetCurrentDesc(), CString(L"Desc"));
    EXPECT_EQ(named->GetTaskStepData(), -1);
    EXPECT_EQ(named->GetTaskAutoStep(), 0);
    EXPECT_EQ(named->GetPropertyID(), -1);
    EXPECT_EQ(named->GetPropType(), 1);
    EXPECT_EQ(named->GetPropClass(), QORPROPERTY_CLASS_SECTION);
    EXPECT_EQ(named->GetNrProperties(), 2);
    EXPECT_EQ(named->GetPropertyByIdx(0)->GetPropertyID(), 0);
    EXPECT_EQ(named->GetPropertyByIdx(1)->GetPropertyID(), 2);

    intrusive_ptr<CQorTaskProgressData> step(new CQorTaskProgressData(42, CString(L"d")));
    step->SetTaskAutoStep(1);
    EXPECT_EQ(step->GetTaskStepData(), 42);
    EXPECT_EQ(step->GetTaskAutoStep(), 1);
    EXPECT_EQ(step->GetTaskName(), CString());
    EXPECT_EQ(step->GetPropertyByIdx(2)->GetPropertyID(), 3);

    intrusive_ptr<CQorTaskProgressData> text(new CQorTaskProgressData(CString(L"only")));
    EXPECT_EQ(text->GetNrProperties(), 1);
    EXPECT_EQ(text->GetCurrentDesc(), CString(L"only"));
    EXPECT_EQ(text->GetTaskStepData(), -1);
}

}  // namespace
