#pragma once
// Clustered timers: CTimer objects that also belong to a process-wide group,
// so that the whole group can be stopped by one call. Each value of N is a
// group of its own; N is only the group's tag (ticks are the ordinary
// MMID_TIMER_ELLAPSED commands). Derived classes start a clustered timer
// through the protected Init of the timer base.
#include <unordered_map>
#include <utility>
#include <vector>

#include "baselib/runtime/timer.h"

template <UINT N>
class CTimerT : public CTimer
{
public:
    using ClusterMap = std::unordered_map<long, boost::intrusive_ptr<CTimerT>>;

    CTimerT() : CTimer(0) {}
    ~CTimerT() override = default;

    // Stops every timer of the group. The walk works on a copy taken under
    // the lock and stops the timers outside it: a one-shot tick in progress
    // needs the lock to leave the maps, and Stop waits for that tick.
    static void StopAll()
    {
        std::vector<std::pair<long, boost::intrusive_ptr<CTimerT>>> timers;
        {
            CSingleLock lock(&m_CSActiveTimers, TRUE);
            timers.assign(m_mapTimers.begin(), m_mapTimers.end());
        }
        for (auto& [id, timer] : timers) {
            timer->Stop();
            boost::intrusive_ptr<CTimerBase> active;
            boost::intrusive_ptr<CTimerT> clustered;
            CSingleLock lock(&m_CSActiveTimers, TRUE);
            // Only entries that still name this very timer: one started again
            // since the walk began belongs to its new start.
            auto a = m_mapActiveTimers.find(id);
            if (a != m_mapActiveTimers.end() && a->second.get() == timer.get()) {
                active = std::move(a->second);
                m_mapActiveTimers.erase(a);
            }
            auto c = m_mapTimers.find(id);
            if (c != m_mapTimers.end() && c->second.get() == timer.get()) {
                clustered = std::move(c->second);
                m_mapTimers.erase(c);
            }
            lock.Unlock();
        }
        // The references taken for the walk go here, outside the lock.
    }

    // Whether a started timer of the group has that internal id (diagnostics).
    static bool IsInCluster(long internalId)
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        return m_mapTimers.count(internalId) != 0;
    }
    static std::size_t GetClusterSize()
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        return m_mapTimers.size();
    }

protected:
    void AddActiveTimer() override
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        CTimer::AddActiveTimer();
        m_mapTimers[GetInternalID()] = this;
    }

    void RemoveActiveTimer() override
    {
        boost::intrusive_ptr<CTimerT> dropped;
        {
            CSingleLock lock(&m_CSActiveTimers, TRUE);
            CTimer::RemoveActiveTimer();
            auto it = m_mapTimers.find(GetInternalID());
            if (it != m_mapTimers.end() && it->second.get() == this) {
                dropped = std::move(it->second);
                m_mapTimers.erase(it);
            }
        }
    }

private:
    // Every started timer of the group; lives until the process ends.
    static ClusterMap& m_mapTimers;
};

template <UINT N>
typename CTimerT<N>::ClusterMap& CTimerT<N>::m_mapTimers = *new typename CTimerT<N>::ClusterMap(17);

inline constexpr UINT QOR_TIMER_CLUSTER_MNG = 37427894;

extern template class CTimerT<QOR_TIMER_CLUSTER_MNG>;

// The group the base library exports.
class CTimerClusterMng : public CTimerT<QOR_TIMER_CLUSTER_MNG>
{
public:
    CTimerClusterMng();
    ~CTimerClusterMng() override;
};
