#pragma once
// CPathDataWorkPool: checks storage paths (readable, writable, free room) on
// a small pool of threads so that no caller blocks on a slow share or cloud
// container. One path (by display text) is checked once at a time: requests
// that arrive while its check runs join it and receive the same result.
//
// The pool is made on first use and shut down by Destroy (at program exit);
// checks still pending then are dropped and their callbacks never called.
// The synchronous forms never wait for a pool that cannot answer: when the
// pool refuses a request they check on the calling thread instead.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "baselib/runtime/qorthreadpoolworker.h"
#include "sharedcore/recording/recpathdata.h"

class CPathDataWorkPool : public std::enable_shared_from_this<CPathDataWorkPool>
{
public:
    using RecordCallback = std::function<void(const CRecPathData&)>;
    using ListCallback = std::function<void(const CRecPathDataArray&)>;

    struct CPathCheckData {
        std::vector<RecordCallback> callbacks;
        std::shared_ptr<CRecPathData> record;
    };

    // The shared state of one list check: the records still awaited and the
    // checked ones in the order their results came.
    struct CPathArrayNotifyData {
        std::mutex lock;
        ListCallback callback;
        CRecPathDataArray pending;
        CRecPathDataArray results;
    };

    class CPathArrayNotify
    {
    public:
        explicit CPathArrayNotify(std::shared_ptr<CPathArrayNotifyData> data) : m_data(std::move(data)) {}
        void operator()(const CRecPathData& checked) const;

    private:
        std::shared_ptr<CPathArrayNotifyData> m_data;
    };

    // `threads` as the thread pool takes it: 0 two per processor.
    explicit CPathDataWorkPool(int threads = 0);
    ~CPathDataWorkPool();
    CPathDataWorkPool(const CPathDataWorkPool&) = delete;
    CPathDataWorkPool& operator=(const CPathDataWorkPool&) = delete;

    // Asynchronous: the callback runs once on a pool thread, unless the pool
    // shuts down first. A list callback gets every checked record of a
    // non-empty list; an empty list is never answered.
    static void Check(const CRecPathData& record, RecordCallback callback);
    static void Check(const CRecPathDataArray& list, ListCallback callback);
    // Synchronous: the record, or the list (in completion order), holds the
    // checked state on return.
    static void Check(CRecPathData& record);
    static void Check(CRecPathDataArray& list);
    static void Destroy();

    int GetThreadCount() const;

protected:
    static std::shared_ptr<CPathDataWorkPool> GetInstance();
    // FALSE when the request was dropped (the pool stops or refused it).
    BOOL checkPath(const CRecPathData& record, RecordCallback callback);
    BOOL checkPath(const CRecPathDataArray& list, ListCallback callback);
    void responsePath(const CRecPathData& checked);
    void destroy();

private:
    static void RunCheck(const std::weak_ptr<CRecPathData>& record, const std::weak_ptr<CPathDataWorkPool>& pool);

    static std::shared_ptr<CPathDataWorkPool> m_pInstance;
    static std::mutex m_CSInstance;

    std::shared_ptr<CQorThreadPool<CQorThreadPoolWorker>> m_threadPool;
    std::map<std::wstring, CPathCheckData> m_pending;
    std::mutex m_lock;
    bool m_stopping = false;
};
