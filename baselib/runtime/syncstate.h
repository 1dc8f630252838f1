#pragma once
// Interlocked flags shared between threads: CSyncValue, a 32-bit value, and
// CSyncState, the five-state flag with which a worker running units of work
// on one thread is stopped from another without cutting a unit short.
#include <atomic>

#include "platform/wintypes.h"

class CSyncValue
{
public:
    explicit CSyncValue(LONG initial = 0) noexcept : m_value(initial) {}
    // Copies are plain reads and writes, made while no other thread uses
    // either object.
    CSyncValue(const CSyncValue& other) noexcept : m_value(other.m_value.load(std::memory_order_relaxed)) {}
    CSyncValue(CSyncValue&& other) noexcept : m_value(other.m_value.load(std::memory_order_relaxed)) {}
    CSyncValue& operator=(const CSyncValue& other) noexcept
    {
        m_value.store(other.m_value.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    CSyncValue& operator=(CSyncValue&& other) noexcept { return *this = static_cast<const CSyncValue&>(other); }

    BOOL Is(LONG v) const noexcept;
    // Stores v and returns the value it replaced.
    LONG Set(LONG v) noexcept;
    // Compare-and-exchange: TRUE when the value was `expected` and is now
    // `newValue`; otherwise nothing changes.
    BOOL SetIf(LONG newValue, LONG expected) noexcept;

private:
    std::atomic<LONG> m_value;
};

class CSyncState
{
public:
    enum StateValues : LONG {
        SyncStopped = 0,
        SyncStarting = 1,
        SyncStarted = 2,
        SyncProcessing = 3,
        // A stop was asked for while a unit of work was running; the
        // worker's ProcessOut completes it.
        SyncStopping = 4,
    };

    CSyncState() noexcept : m_state(SyncStopped) {}
    CSyncState(const CSyncState& other) noexcept : m_state(other.m_state.load(std::memory_order_relaxed)) {}
    CSyncState(CSyncState&& other) noexcept : m_state(other.m_state.load(std::memory_order_relaxed)) {}
    CSyncState& operator=(const CSyncState& other) noexcept
    {
        m_state.store(other.m_state.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    CSyncState& operator=(CSyncState&& other) noexcept { return *this = static_cast<const CSyncState&>(other); }

    BOOL Is(StateValues s) const noexcept;
    // Stopped -> Starting; TRUE when the state is then Starting (also when
    // another thread moved it there first).
    BOOL Starting() noexcept;
    // Starting -> Started; TRUE when the state is then Started.
    BOOL Start() noexcept;
    // Started -> Processing; FALSE tells the worker to skip the unit and stop.
    BOOL ProcessIn() noexcept;
    // Stopping -> Stopped, else Processing -> Started; FALSE when neither
    // applied, which tells the worker to stop.
    BOOL ProcessOut() noexcept;
    // TRUE once the worker is stopped; FALSE while a unit of work still runs
    // (the stop then completes in ProcessOut). Callers repeat it.
    BOOL Stop() noexcept;

private:
    bool Exchange(StateValues from, StateValues to) noexcept;

    std::atomic<LONG> m_state;
};
