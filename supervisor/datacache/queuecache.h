#pragma once
// The supervisor's queues: the shared queue with what the supervisor reads
// of it, and the locked, id-indexed array the data manager keeps twice (all
// queues; the queues of the selected projects).
#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/security/jsonhelpers.h"
#include "corevalues/services/qortaskprogress.h"
#include "sharedcore/entities/queuestatus.h"
#include "sharedcore/entities/queues.h"

class CQueue : public CQorSharedQueue
{
public:
    explicit CQueue(int id = -1) : CQorSharedQueue(id) {}

    bool IsDeleted() const override { return CQorSharedQueue::IsDeleted() || !IsParentActive(); }
    // The queue's priority, at most the server's maximum, at least 1
    // (unless the maximum is below it).
    static unsigned int DistributionPriority(unsigned int priority, unsigned int maximum);
    // The predictive mode as the lists show it; empty when not predictive.
    CString GetPredictiveDescription() const;
    // What a copy of a queue takes over besides its agent and group
    // bindings (its call-code bindings); 1 when every step ran.
    int CopyAllBindSettingsFromQueue(int sourceQueue);

    // The queue's last status from the server's queue broadcast (empty
    // until one came; a reload of the settings keeps it). Its predictive
    // level and volume follow the settings whenever these are set.
    const CQueueStatusForBroadcast& GetStatus() const { return m_status; }
    bool HasStatus() const { return m_bHasStatus; }
    void SetStatus(const CQueueStatusForBroadcast& status)
    {
        m_status = status;
        m_bHasStatus = true;
    }
    void SetPredictiveVolume(int volume) override
    {
        CQorSharedQueue::SetPredictiveVolume(volume);
        m_status.m_PVolume = volume;
    }
    void SetPredictiveLevel(int level) override
    {
        CQorSharedQueue::SetPredictiveLevel(level);
        m_status.m_PLevel = level;
    }

private:
    CQueueStatusForBroadcast m_status;
    bool m_bHasStatus = false;
};
using CQueuePtr = boost::intrusive_ptr<CQueue>;

class CQueueArray
{
public:
    CQueueArray();
    virtual ~CQueueArray();
    CQueueArray(const CQueueArray&) = delete;
    CQueueArray& operator=(const CQueueArray&) = delete;

    CQueuePtr GetItemByID(int id) const;
    CQueuePtr GetItemByName(const CString& name) const;
    int GetItemIDFromName(const CString& name) const;
    CString GetItemNameFromID(int id) const;
    int RemoveItemByID(int id);
    void AddQueue(const CQueuePtr& queue);
    void RemoveAll();
    void SwapItems(int i, int j);
    bool IsEmpty() const;
    int GetCount() const;
    int GetMaxNameLength() const;
    // An id already present keeps the first queue; 0 for null, else 1.
    int AddItem(const CQueuePtr& queue);
    CQueuePtr GetItemByPos(int pos) const;
    void GetAllIDs(std::vector<int>& ids, bool all) const;
    // The queues whose project `selected` says is selected, the same
    // objects, into the destination (emptied first).
    void CopyVisibleTo(CQueueArray& destination, const std::function<bool(int project)>& selected) const;
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        std::lock_guard hold(m_lock);
        for (const CQueuePtr& q : m_items)
            fn(q);
    }

    std::uint32_t GetChangeCounter() const { return m_changes.load(); }
    void Touch() { ++m_changes; }

    // Calls waiting in all the queues, and the predictive clients, as their
    // last broadcasts told.
    int GetTotalCallsInQueue() const;
    int GetTotalPredictiveClients() const;

protected:
    mutable std::recursive_mutex m_lock;
    std::vector<CQueuePtr> m_items;
    std::unordered_map<int, CQueuePtr> m_index;
    std::atomic<std::uint32_t> m_changes{0};
};

class CQueueArrayEx : public CQueueArray
{
public:
    // One queue: a cached queue keeps its object and takes the new settings
    // (the updated hook is told its id), a new one is added.
    bool LoadQueue(const JSONVALUE& value);
    // Every queue (retrying, bounded); false unless the list loaded.
    bool LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    // Told the id of a cached queue that LoadQueue updated (the main window's
    // message 0x818A).
    void SetUpdatedHook(std::function<void(int id)> hook) { m_updated = std::move(hook); }

private:
    std::function<void(int)> m_updated;
};
