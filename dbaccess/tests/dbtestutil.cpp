#include "dbtestutil.h"

#include <gtest/gtest.h>

#include "platform/thread.h"

namespace qortest {
namespace {
class ManagerEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (CQorDBManager::IsCreated()) {
            CQorDBManager& manager = CQorDBManager::GetInstance();
            if (manager.IsUp())
                manager.StopProcessor(10000);
            CQorDBManager::DestroySingleton();
        }
    }
};

const auto* const g_managerEnvironment = ::testing::AddGlobalTestEnvironment(new ManagerEnvironment);
std::mutex g_startLock;
}  // namespace

void EnsureDBManagerStarted()
{
    std::lock_guard<std::mutex> lock(g_startLock);
    CQorDBManager& manager = CQorDBManager::GetInstance();
    if (!manager.IsUp())
        manager.StartProcessor(10000);
}

NoticeTarget::NoticeTarget() : m_processor(new CCommandProcessor(1, L"NoticeTarget"))
{
    m_processor->StartProcessor(10000);
    SetCommandProcessor(m_processor);
}

NoticeTarget::~NoticeTarget()
{
    Stop();
}

void NoticeTarget::Stop()
{
    if (m_processor) {
        m_processor->StopProcessor(10000);
        SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>());
        m_processor.reset();
    }
}

BOOL NoticeTarget::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_notices.push_back(Notice{command->GetCommandID(), command->GetCommandData(), ::GetCurrentThreadId()});
    m_cv.notify_all();
    return TRUE;
}

std::vector<Notice> NoticeTarget::WaitCount(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_cv.wait_for(lock, limit, [&] { return m_notices.size() >= count; });
    return m_notices;
}

}  // namespace qortest
