#pragma once
// Timers that deliver their ticks as commands: each tick posts
// MMID_TIMER_ELLAPSED to the timer's target with the timer object itself as
// the command's data, so the tick is handled on the target's processor thread
// and never on the timer thread. All timers share one process-wide timer
// queue; the callback is given an internal id, never a pointer, so a callback
// that comes after a stop finds nothing and does nothing.
//
// Callers own a timer through intrusive_ptr<CTimer> and drive it with
// StartQorTimer, StopQorTimer and GetQorTimerState. A CTimer object is started
// at most once by them, so a tick still queued from an earlier start carries
// an object the caller no longer holds and is recognised as stale.
#include <atomic>
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qormessageids.h"
#include "platform/sync.h"

enum QOR_TIMER_STATE : LONG {
    QOR_TIMER_STOPPED = 0,
    QOR_TIMER_STARTING = 1,  // Init has claimed the timer and is registering it
    QOR_TIMER_RUNNING = 2,
    QOR_TIMER_FIRING = 3,  // a tick is being posted right now
    QOR_TIMER_STOPPING = 4,
};

template <UINT CommandId>
class CTimerBase : public CGenericData
{
public:
    using ActiveTimerMap = std::unordered_map<long, boost::intrusive_ptr<CTimerBase>>;

    // Stops the timer (result ignored) and releases the target.
    ~CTimerBase() override;
    CTimerBase(const CTimerBase&) = delete;
    CTimerBase& operator=(const CTimerBase&) = delete;

    QOR_TIMER_STATE GetTimerState() const { return static_cast<QOR_TIMER_STATE>(m_state.load()); }
    int GetUserID() const { return m_userId; }
    long GetInternalID() const { return m_internalId.load(); }

    // At library load: sizes the active-timer map.
    static void InitTimerQueue();
    // At library unload: stops every started timer, empties the map and
    // deletes the timer queue. No tick is posted afterwards.
    static void ClearTimerQueue();

protected:
    explicit CTimerBase(int userId);

    // Starts the timer: E_INVALIDARG without a target, 0x800704DF when it is
    // not stopped, the system error when the queue timer cannot be made.
    CQorError Init(DWORD dueTime, DWORD period, CCommandTarget* target);
    // Success when stopped or stopping; EC_NotInit while it is starting; waits
    // for a tick that is being posted to finish first.
    CQorError Stop();
    void SetTimerState(QOR_TIMER_STATE state) { m_state.exchange(state); }

    // The started timer with that id (a new reference), or empty.
    static boost::intrusive_ptr<CTimerBase> GetActiveTimer(long internalId);
    // The timer-queue callback; `parameter` carries the internal id.
    static void TimerFunc(void* parameter, BOOLEAN fired);

    virtual void AddActiveTimer();
    virtual void RemoveActiveTimer();

    static HANDLE ghTimerQueue;
    // Re-entrant; guards the map and the creation of the queue. Both live
    // until the process ends, so a late callback never meets a dead lock.
    static CCriticalSection& m_CSActiveTimers;
    static ActiveTimerMap& m_mapActiveTimers;
    static std::atomic<long> NEXT_TIMER_VALIDATION_ID;

private:
    const int m_userId;
    std::atomic<LONG> m_state{QOR_TIMER_STOPPED};
    boost::intrusive_ptr<CCommandTarget> m_target;
    std::atomic<long> m_internalId;
    std::atomic<DWORD> m_period{0};
    HANDLE m_hQueueTimer = nullptr;
};

extern template class CTimerBase<MMID_TIMER_ELLAPSED>;

class CTimer : public CTimerBase<MMID_TIMER_ELLAPSED>
{
public:
    ~CTimer() override;

protected:
    // Timers are made by StartQorTimer and StopQorTimer (and derived classes).
    explicit CTimer(int userId);

    friend CQorError StartQorTimer(boost::intrusive_ptr<CTimer>& timer, DWORD dueTime, DWORD period,
                                   CCommandTarget* target, int userId);
    friend CQorError StopQorTimer(boost::intrusive_ptr<CTimer>& timer, bool release);
};

// Stops the timer `timer` holds (if any), always puts a new CTimer with
// `userId` in its place and starts it. 0x80070008 (the pointer left empty)
// when no object can be made; otherwise the start's result, the new timer
// being left stopped when the start failed.
CQorError StartQorTimer(boost::intrusive_ptr<CTimer>& timer, DWORD dueTime, DWORD period, CCommandTarget* target,
                        int userId);
// Stops the timer; then empties the pointer (release) or replaces it by a new
// stopped timer with the same user id. Success for an empty pointer.
CQorError StopQorTimer(boost::intrusive_ptr<CTimer>& timer, bool release);
// QOR_TIMER_STOPPED for an empty pointer.
QOR_TIMER_STATE GetQorTimerState(boost::intrusive_ptr<CTimer>& timer);
