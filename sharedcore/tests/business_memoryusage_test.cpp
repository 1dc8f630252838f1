// The process-wide memory watch: one instance, and its events reach the
// observers attached at the time.
#include <gtest/gtest.h>

#include <vector>

#include "baselib/runtime/qorcommand.h"
#include "sharedcore/business/memoryusagestatus.h"

namespace {

class CRecorder : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        ids.push_back(command->GetCommandID());
        auto* text = dynamic_cast<CGenericDataT<CString>*>(command->GetCommandData());
        texts.push_back(text != nullptr ? text->m_data : CString(L"?"));
        return TRUE;
    }
    std::vector<UINT> ids;
    std::vector<CString> texts;
};

}  // namespace

TEST(MemoryUsageStatus, OneInstanceAndEventsToCurrentObservers)
{
    CMemoryUsageStatus::DestroySingleton();
    EXPECT_FALSE(CMemoryUsageStatus::IsCreated());
    CMemoryUsageStatus& first = CMemoryUsageStatus::GetInstance();
    EXPECT_EQ(&first, &CMemoryUsageStatus::GetInstance());
    EXPECT_TRUE(CMemoryUsageStatus::IsCreated());

    first.NotifyMemoryEvent(L"nobody listens");
    boost::intrusive_ptr<CRecorder> recorder(new CRecorder());
    first.AddObserver(recorder.get());
    first.NotifyMemoryEvent(L"TOTAL MEMORY INCREASE: 512MB! test");
    first.RemoveObserver(recorder.get());
    first.NotifyMemoryEvent(L"after removal");
    ASSERT_EQ(recorder->ids.size(), 1u);
    EXPECT_EQ(recorder->ids[0], NOTIFY_MEMORY_EVENT);
    EXPECT_EQ(recorder->texts[0], CString(L"TOTAL MEMORY INCREASE: 512MB! test"));

    CMemoryUsageStatus::DestroySingleton();
    EXPECT_FALSE(CMemoryUsageStatus::IsCreated());
}
