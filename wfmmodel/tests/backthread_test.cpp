// The background thread: started and stopped within its limits, processors
// called on it, and a processor that removes itself during a pass.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmrtparamvalues.h"

#include "wfmmodel/settings/wfmrtparamdesc.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "testsupport/recordingsink.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmbackthread.h"

namespace {

class Counter : public CWfmRealTimeProcessor
{
public:
    void ProcessTimeout() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_calls;
            m_thread = std::this_thread::get_id();
            if (m_removeSelf && CQorWorkforceGlobals::m__spBackThread)
                CQorWorkforceGlobals::m__spBackThread->RemoveRealTimeProcessor(this);
        }
        m_cv.notify_all();
    }
    bool WaitCalls(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_calls >= n; });
    }
    int Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    bool m_removeSelf = false;
    std::thread::id m_thread;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_calls = 0;
};

class BackThreadTest : public ::testing::Test
{
protected:
    void TearDown() override { CQorWorkforceGlobals::StopProcessing(); }
};

TEST_F(BackThreadTest, StartsProcessorsOnItsThreadAndStopsCleanly)
{
    ASSERT_FALSE(CQorWorkforceGlobals::StartProcessing().IsFailed());
    ASSERT_TRUE(CQorWorkforceGlobals::m__spBackThread);
    EXPECT_EQ(CQorWorkforceGlobals::m__spBackThread->GetThreadName(), CString(L"WFMBackThread"));

    boost::intrusive_ptr<Counter> counter(new Counter);
    CQorWorkforceGlobals::m__spBackThread->AddRealTimeProcessor(counter);
    CQorWorkforceGlobals::m__spBackThread->AddRealTimeProcessor(counter);  // once only
    CQorWorkforceGlobals::m__spBackThread->AddRealTimeProcessor(nullptr);
    EXPECT_EQ(CQorWorkforceGlobals::m__spBackThread->GetRealTimeProcessorCount(), 1);
    ASSERT_TRUE(counter->WaitCalls(2));
    EXPECT_NE(counter->m_thread, std::this_thread::get_id());

    // A stop leaves no run-time parameter values behind.
    CQorWorkforceGlobals::GetRuntimeParameters().SetParamQorValue(1, 7, new CQorValue(), 0, 0);
    EXPECT_TRUE(CQorWorkforceGlobals::GetRuntimeParameters().GetParamValue(1, 7, 0, 0).m_value);
    EXPECT_EQ(&CQorWorkforceGlobals::GetRuntimeParametersDesc(), &WfmGetRuntimeParametersDesc());
    const auto before = std::chrono::steady_clock::now();
    CQorWorkforceGlobals::StopProcessing();
    EXPECT_FALSE(CQorWorkforceGlobals::GetRuntimeParameters().GetParamValue(1, 7, 0, 0).m_value);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20000));
    EXPECT_FALSE(CQorWorkforceGlobals::m__spBackThread);
    // Nothing runs once stopped.
    const int calls = counter->Calls();
    CQorWorkforceGlobals::StopProcessing();
    EXPECT_EQ(counter->Calls(), calls);
}

TEST_F(BackThreadTest, ProcessorRemovingItselfDuringAPassLeavesTheOthersRunning)
{
    ASSERT_FALSE(CQorWorkforceGlobals::StartProcessing().IsFailed());
    auto& back = CQorWorkforceGlobals::m__spBackThread;
    boost::intrusive_ptr<Counter> first(new Counter), leaver(new Counter), last(new Counter);
    leaver->m_removeSelf = true;
    back->AddRealTimeProcessor(first);
    back->AddRealTimeProcessor(leaver);
    back->AddRealTimeProcessor(last);

    ASSERT_TRUE(last->WaitCalls(3));
    EXPECT_EQ(leaver->Calls(), 1);
    EXPECT_EQ(back->GetRealTimeProcessorCount(), 2);
    EXPECT_GE(first->Calls(), 3);
}

TEST_F(BackThreadTest, StartingTwiceLeavesOneThread)
{
    ASSERT_FALSE(CQorWorkforceGlobals::StartProcessing().IsFailed());
    boost::intrusive_ptr<CWfmBackThreadProcessor> firstProcessor = CQorWorkforceGlobals::m__spBackThread;
    ASSERT_FALSE(CQorWorkforceGlobals::StartProcessing().IsFailed());
    EXPECT_NE(firstProcessor, CQorWorkforceGlobals::m__spBackThread);
    EXPECT_FALSE(firstProcessor->IsUp());
    EXPECT_TRUE(CQorWorkforceGlobals::m__spBackThread->IsUp());
}

TEST_F(BackThreadTest, AStartIsLoggedOnceWithTheThreadsNameAndId)
{
    boost::intrusive_ptr<qortest::RecordingSink> log(new qortest::RecordingSink);
    CQorWorkforceGlobals::m__spWorkforceLog = log;
    const CQorError err = CQorWorkforceGlobals::StartProcessing();
    CQorWorkforceGlobals::m__spWorkforceLog.reset();
    ASSERT_FALSE(err.IsFailed());
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    CString expected;
    expected.Format(L"CommandProcessor Started: Name 'WFMBackThread', ThreadID: %u",
                    static_cast<unsigned>(CQorWorkforceGlobals::m__spBackThread->GetThreadID()));
    EXPECT_EQ(lines[0].GetFormattedMessage(), expected);
    EXPECT_EQ(lines[0].GetLogLevel(), 8u);
    EXPECT_EQ(lines[0].GetSourceFunction(), CString(L"CQorWorkforceGlobals::StartProcessing"));
}

TEST(WfmGlobalsTest, ExternalResourcesSlotIsTheGlobal)
{
    EXPECT_EQ(&GetCWfmExternalRes(), &CQorWorkforceGlobals::m__spExternalResources);
}

}  // namespace
