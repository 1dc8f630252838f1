#include "baselib/runtime/syncstate.h"

BOOL CSyncValue::Is(LONG v) const noexcept
{
    return m_value.load(std::memory_order_seq_cst) == v ? TRUE : FALSE;
}

LONG CSyncValue::Set(LONG v) noexcept
{
    return m_value.exchange(v, std::memory_order_seq_cst);
}

BOOL CSyncValue::SetIf(LONG newValue, LONG expected) noexcept
{
    return m_value.compare_exchange_strong(expected, newValue, std::memory_order_seq_cst) ? TRUE : FALSE;
}

bool CSyncState::Exchange(StateValues from, StateValues to) noexcept
{
    LONG expected = from;
    return m_state.compare_exchange_strong(expected, to, std::memory_order_seq_cst);
}

BOOL CSyncState::Is(StateValues s) const noexcept
{
    return m_state.load(std::memory_order_seq_cst) == s ? TRUE : FALSE;
}

BOOL CSyncState::Starting() noexcept
{
    Exchange(SyncStopped, SyncStarting);
    return Is(SyncStarting);
}

BOOL CSyncState::Start() noexcept
{
    Exchange(SyncStarting, SyncStarted);
    return Is(SyncStarted);
}

BOOL CSyncState::ProcessIn() noexcept
{
    return Exchange(SyncStarted, SyncProcessing) ? TRUE : FALSE;
}

BOOL CSyncState::ProcessOut() noexcept
{
    if (Exchange(SyncStopping, SyncStopped))
        return TRUE;
    return Exchange(SyncProcessing, SyncStarted) ? TRUE : FALSE;
}

BOOL CSyncState::Stop() noexcept
{
    if (Exchange(SyncProcessing, SyncStopping))
        return FALSE;
    if (Exchange(SyncStarting, SyncStopped) || Exchange(SyncStarted, SyncStopped))
        return TRUE;
    return Is(SyncStopped);
}
