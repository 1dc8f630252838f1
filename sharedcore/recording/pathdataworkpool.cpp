#include "sharedcore/recording/pathdataworkpool.h"

#include <condition_variable>

#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/commandprocessor.h"

std::shared_ptr<CPathDataWorkPool> CPathDataWorkPool::m_pInstance;
std::mutex CPathDataWorkPool::m_CSInstance;

namespace {

// Waits for one answer of the pool without polling.
struct SyncAnswer {
    std::mutex lock;
    std::condition_variable done;
    bool answered = false;

    void Set()
    {
        {
            std::lock_guard guard(lock);
            answered = true;
        }
        done.notify_all();
    }
    void Wait()
    {
        std::unique_lock guard(lock);
        done.wait(guard, [this] { return answered; });
    }
};

}  // namespace

void CPathDataWorkPool::CPathArrayNotify::operator()(const CRecPathData& checked) const
{
    std::lock_guard guard(m_data->lock);
    for (INT_PTR i = 0; i < m_data->pending.GetSize(); ++i) {
        if (CQorPathUtil::SamePath(m_data->pending[i].GetPath(), checked.GetPath())) {
            m_data->pending.RemoveAt(i);
            m_data->results.CRecPathDataList::Add(checked);
            if (m_data->pending.GetSize() == 0 && m_data->callback)
                m_data->callback(m_data->results);
            return;
        }
    }
}

CPathDataWorkPool::CPathDataWorkPool(int threads)
    : m_threadPool(std::make_shared<CQorThreadPool<CQorThreadPoolWorker>>())
{
    // A pool that cannot start has no threads; requests are then checked on
    // the requester's thread (see checkPath).
    m_threadPool->Initialize(nullptr, threads);
}

CPathDataWorkPool::~CPathDataWorkPool() { destroy(); }

int CPathDataWorkPool::GetThreadCount() const { return m_threadPool ? m_threadPool->GetSize() : 0; }

std::shared_ptr<CPathDataWorkPool> CPathDataWorkPool::GetInstance()
{
    std::lock_guard guard(m_CSInstance);
    if (!m_pInstance)
        m_pInstance = std::make_shared<CPathDataWorkPool>();
    return m_pInstance;
}

void CPathDataWorkPool::Check(const CRecPathData& record, RecordCallback callback)
{
    GetInstance()->checkPath(record, std::move(callback));
}

void CPathDataWorkPool::Check(const CRecPathDataArray& list, ListCallback callback)
{
    GetInstance()->checkPath(list, std::move(callback));
}

void CPathDataWorkPool::Check(CRecPathData& record)
{
    auto answer = std::make_shared<SyncAnswer>();
    auto result = std::make_shared<CRecPathData>();
    const BOOL queued = GetInstance()->checkPath(record, [answer, result](const CRecPathData& checked) {
        *result = checked;
        answer->Set();
    });
    if (!queued) {
        record.RefreshPathData();
        return;
    }
    answer->Wait();
    record = *result;
}

void CPathDataWorkPool::Check(CRecPathDataArray& list)
{
    if (list.GetSize() == 0)
        return;
    auto answer = std::make_shared<SyncAnswer>();
    auto result = std::make_shared<CRecPathDataArray>();
    auto data = std::make_shared<CPathArrayNotifyData>();
    data->callback = [answer, result](const CRecPathDataArray& checked) {
        *result = checked;
        answer->Set();
    };
    data->pending = list;
    std::shared_ptr<CPathDataWorkPool> pool = GetInstance();
    const CPathArrayNotify notify(data);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (!pool->checkPath(list[i], notify)) {
            // The pool is going away: answer this record here.
            CRecPathData copy = list[i];
            copy.RefreshPathData();
            notify(copy);
        }
    }
    answer->Wait();
    list = *result;
}

void CPathDataWorkPool::Destroy()
{
    std::shared_ptr<CPathDataWorkPool> instance;
    {
        std::lock_guard guard(m_CSInstance);
        instance = std::move(m_pInstance);
        m_pInstance.reset();
    }
    if (instance)
        instance->destroy();
}

BOOL CPathDataWorkPool::checkPath(const CRecPathData& record, RecordCallback callback)
{
    std::weak_ptr<CRecPathData> item;
    {
        std::lock_guard guard(m_lock);
        if (m_stopping)
            return FALSE;
        const std::wstring key(record.GetDisplay().GetString());
        auto found = m_pending.find(key);
        if (found != m_pending.end()) {
            found->second.callbacks.push_back(std::move(callback));
            return TRUE;
        }
        CPathCheckData& entry = m_pending[key];
        entry.callbacks.push_back(std::move(callback));
        entry.record = std::make_shared<CRecPathData>(record);
        item = entry.record;
    }
    std::weak_ptr<CPathDataWorkPool> self = weak_from_this();
    std::shared_ptr<CQorThreadPool<CQorThreadPoolWorker>> threads;
    {
        std::lock_guard guard(m_lock);
        threads = m_threadPool;
    }
    boost::intrusive_ptr<CQorCommand> command(
        new CQorCommandT<std::function<void()>>(nullptr, [item, self] { RunCheck(item, self); }));
    if (!threads || !QueueQorCommand(*threads, command)) {
        // Nothing will run it: check here so that the entry is answered and
        // later requests for the path do not join a check that never ends.
        RunCheck(item, self);
    }
    return TRUE;
}

BOOL CPathDataWorkPool::checkPath(const CRecPathDataArray& list, ListCallback callback)
{
    auto data = std::make_shared<CPathArrayNotifyData>();
    data->callback = std::move(callback);
    data->pending = list;
    BOOL all = TRUE;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (!checkPath(list[i], CPathArrayNotify(data)))
            all = FALSE;
    return all;
}

void CPathDataWorkPool::RunCheck(const std::weak_ptr<CRecPathData>& record,
                                 const std::weak_ptr<CPathDataWorkPool>& pool)
{
    if (pool.expired())
        return;
    CRecPathData copy;
    {
        std::shared_ptr<CRecPathData> strong = record.lock();
        if (!strong)
            return;
        copy = *strong;
    }
    copy.RefreshPathData();
    if (std::shared_ptr<CPathDataWorkPool> owner = pool.lock())
        owner->responsePath(copy);
}

void CPathDataWorkPool::responsePath(const CRecPathData& checked)
{
    std::vector<RecordCallback> callbacks;
    {
        std::lock_guard guard(m_lock);
        auto found = m_pending.find(std::wstring(checked.GetDisplay().GetString()));
        if (found == m_pending.end())
            return;
        callbacks = std::move(found->second.callbacks);
        m_pending.erase(found);
    }
    for (const RecordCallback& callback : callbacks)
        if (callback)
            callback(checked);
}

void CPathDataWorkPool::destroy()
{
    std::shared_ptr<CQorThreadPool<CQorThreadPoolWorker>> threads;
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        m_pending.clear();
        threads = std::move(m_threadPool);
        m_threadPool.reset();
    }
    if (threads)
        threads->Shutdown(2000);
}
