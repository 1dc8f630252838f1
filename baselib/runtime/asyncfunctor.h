#pragma once
// CAsyncFunctor: the four completion callbacks of one asynchronous operation.
// The user fills the ones it needs before the operation starts; an empty one
// does nothing when called. No lock: filled first, only called afterwards, on
// one thread at a time.
#include <functional>
#include <utility>

class CAsyncFunctor
{
public:
    CAsyncFunctor() = default;
    CAsyncFunctor(const CAsyncFunctor&) = default;
    CAsyncFunctor& operator=(const CAsyncFunctor&) = default;
    // The source is left with four empty callables.
    CAsyncFunctor(CAsyncFunctor&& other) noexcept { *this = std::move(other); }
    CAsyncFunctor& operator=(CAsyncFunctor&& other) noexcept
    {
        if (this != &other) {
            m_fnOnSuccess = std::exchange(other.m_fnOnSuccess, nullptr);
            m_fnOnError = std::exchange(other.m_fnOnError, nullptr);
            m_fnOnAlways = std::exchange(other.m_fnOnAlways, nullptr);
            m_fnOnTimeout = std::exchange(other.m_fnOnTimeout, nullptr);
        }
        return *this;
    }
    ~CAsyncFunctor() = default;

    void OnSuccess() const { Call(m_fnOnSuccess); }
    void OnError() const { Call(m_fnOnError); }
    void OnAlways() const { Call(m_fnOnAlways); }
    void OnTimeout() const { Call(m_fnOnTimeout); }

    std::function<void()> m_fnOnSuccess;
    std::function<void()> m_fnOnError;
    std::function<void()> m_fnOnAlways;
    std::function<void()> m_fnOnTimeout;

private:
    static void Call(const std::function<void()>& fn)
    {
        if (fn)
            fn();
    }
};
