#include "baselib/runtime/timer.h"

#include <new>
#include <utility>
#include <vector>

#include "platform/timerqueue.h"

namespace {

constexpr DWORD kErrorAlreadyInitialized = 1247;  // 0x800704DF as a CQorError

}  // namespace

template <UINT CommandId>
HANDLE CTimerBase<CommandId>::ghTimerQueue = nullptr;

template <UINT CommandId>
CCriticalSection& CTimerBase<CommandId>::m_CSActiveTimers = *new CCriticalSection;

template <UINT CommandId>
typename CTimerBase<CommandId>::ActiveTimerMap& CTimerBase<CommandId>::m_mapActiveTimers =
    *new typename CTimerBase<CommandId>::ActiveTimerMap(17);

template <UINT CommandId>
std::atomic<long> CTimerBase<CommandId>::NEXT_TIMER_VALIDATION_ID{1};

template <UINT CommandId>
CTimerBase<CommandId>::CTimerBase(int userId)
    : m_userId(userId), m_internalId(NEXT_TIMER_VALIDATION_ID.fetch_add(1) + 1)
{
}

template <UINT CommandId>
CTimerBase<CommandId>::~CTimerBase()
{
    Stop();
    m_target.reset();
}

template <UINT CommandId>
void CTimerBase<CommandId>::InitTimerQueue()
{
    CSingleLock lock(&m_CSActiveTimers, TRUE);
    m_mapActiveTimers.reserve(7003);
}

template <UINT CommandId>
void CTimerBase<CommandId>::ClearTimerQueue()
{
    // Stopped outside the lock: a one-shot tick in progress needs the lock to
    // finish, and Stop waits for it.
    std::vector<boost::intrusive_ptr<CTimerBase>> timers;
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        timers.reserve(m_mapActiveTimers.size());
        for (auto& entry : m_mapActiveTimers)
            timers.push_back(entry.second);
    }
    for (auto& timer : timers)
        timer->Stop();
    ActiveTimerMap left;
    HANDLE queue = nullptr;
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        left.swap(m_mapActiveTimers);
        queue = std::exchange(ghTimerQueue, nullptr);
    }
    if (queue)
        ::DeleteTimerQueueEx(queue, nullptr);
    // `left` and `timers` let go here, outside the lock.
}

template <UINT CommandId>
boost::intrusive_ptr<CTimerBase<CommandId>> CTimerBase<CommandId>::GetActiveTimer(long internalId)
{
    CSingleLock lock(&m_CSActiveTimers, TRUE);
    auto it = m_mapActiveTimers.find(internalId);
    return it == m_mapActiveTimers.end() ? nullptr : it->second;
}

template <UINT CommandId>
void CTimerBase<CommandId>::AddActiveTimer()
{
    CSingleLock lock(&m_CSActiveTimers, TRUE);
    if (!ghTimerQueue)
        ghTimerQueue = ::CreateTimerQueue();
    m_mapActiveTimers[GetInternalID()] = this;
}

template <UINT CommandId>
void CTimerBase<CommandId>::RemoveActiveTimer()
{
    boost::intrusive_ptr<CTimerBase> dropped;
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        auto it = m_mapActiveTimers.find(GetInternalID());
        if (it != m_mapActiveTimers.end() && it->second.get() == this) {
            dropped = std::move(it->second);
            m_mapActiveTimers.erase(it);
        }
    }
    // The map's reference goes outside the lock and the map walk.
}

template <UINT CommandId>
CQorError CTimerBase<CommandId>::Init(DWORD dueTime, DWORD period, CCommandTarget* target)
{
    if (!target)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    LONG expected = QOR_TIMER_STOPPED;
    if (!m_state.compare_exchange_strong(expected, QOR_TIMER_STARTING))
        return CQorError(kErrorAlreadyInitialized);
    m_internalId.store(NEXT_TIMER_VALIDATION_ID.fetch_add(1) + 1);
    AddActiveTimer();
    m_target = target;
    m_period.store(period);
    SetTimerState(QOR_TIMER_RUNNING);

    HANDLE queue;
    {
        CSingleLock lock(&m_CSActiveTimers, TRUE);
        queue = ghTimerQueue;
    }
    HANDLE timer = nullptr;
    void* parameter = reinterpret_cast<void*>(static_cast<intptr_t>(GetInternalID()));
    if (!queue || !::CreateTimerQueueTimer(&timer, queue, &CTimerBase::TimerFunc, parameter, dueTime, period,
                                           WT_EXECUTEINTIMERTHREAD)) {
        CQorError error(static_cast<DWORD>(::GetLastError()));
        if (error.IsSuccess())
            error = CQorError(static_cast<LONG>(E_FAIL));
        RemoveActiveTimer();
        m_hQueueTimer = nullptr;
        m_target.reset();
        SetTimerState(QOR_TIMER_STOPPED);
        return error;
    }
    m_hQueueTimer = timer;
    return CQorErrorOKClass();
}

template <UINT CommandId>
void CTimerBase<CommandId>::TimerFunc(void* parameter, BOOLEAN)
{
    boost::intrusive_ptr<CTimerBase> timer = GetActiveTimer(static_cast<long>(reinterpret_cast<intptr_t>(parameter)));
    if (!timer)
        return;
    LONG expected = QOR_TIMER_RUNNING;
    if (!timer->m_state.compare_exchange_strong(expected, QOR_TIMER_FIRING))
        return;
    // A running or firing timer holds its target until Stop has seen the
    // tick finish.
    timer->m_target->PostCommand(CommandId, timer.get());
    if (timer->m_period.load() == 0)
        timer->RemoveActiveTimer();
    timer->SetTimerState(QOR_TIMER_RUNNING);
}

template <UINT CommandId>
CQorError CTimerBase<CommandId>::Stop()
{
    LONG previous = QOR_TIMER_RUNNING;
    while (!m_state.compare_exchange_strong(previous, QOR_TIMER_STOPPING)) {
        if (previous == QOR_TIMER_STOPPED || previous == QOR_TIMER_STOPPING)
            return CQorErrorOKClass();
        if (previous != QOR_TIMER_FIRING)
            return CQorError(EC_NotInit);
        // A tick is being posted: let it finish.
        ::Sleep(1);
        previous = QOR_TIMER_RUNNING;
    }
    RemoveActiveTimer();
    boost::intrusive_ptr<CCommandTarget> target = std::move(m_target);
    m_period.store(0);
    CQorError result = CQorErrorOKClass();
    if (HANDLE timer = std::exchange(m_hQueueTimer, nullptr)) {
        HANDLE queue;
        {
            CSingleLock lock(&m_CSActiveTimers, TRUE);
            queue = ghTimerQueue;
        }
        if (!queue || !::DeleteTimerQueueTimer(queue, timer, nullptr)) {
            const DWORD error = queue ? ::GetLastError() : ERROR_INVALID_HANDLE;
            // A callback still running is no failure: it finds no map entry.
            if (error != ERROR_IO_PENDING)
                result = CQorError(error);
        }
    }
    SetTimerState(QOR_TIMER_STOPPED);
    target.reset();
    return result;
}

template class CTimerBase<MMID_TIMER_ELLAPSED>;

CTimer::CTimer(int userId) : CTimerBase<MMID_TIMER_ELLAPSED>(userId) {}

CTimer::~CTimer() = default;

CQorError StartQorTimer(boost::intrusive_ptr<CTimer>& timer, DWORD dueTime, DWORD period, CCommandTarget* target,
                        int userId)
{
    if (timer)
        timer->Stop();
    timer.reset(new (std::nothrow) CTimer(userId));
    if (!timer)
        return CQorError(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    return timer->Init(dueTime, period, target);
}

CQorError StopQorTimer(boost::intrusive_ptr<CTimer>& timer, bool release)
{
    if (!timer)
        return CQorErrorOKClass();
    CQorError result = timer->Stop();
    if (release) {
        timer.reset();
    } else {
        const int userId = timer->GetUserID();
        timer.reset(new (std::nothrow) CTimer(userId));
    }
    return result;
}

QOR_TIMER_STATE GetQorTimerState(boost::intrusive_ptr<CTimer>& timer)
{
    return timer ? timer->GetTimerState() : QOR_TIMER_STOPPED;
}
