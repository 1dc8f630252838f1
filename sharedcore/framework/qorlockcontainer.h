#pragma once
// Cached entities kept by id in a hash map behind one recursive mutex. The
// window thread, the REST task threads and the command processor all read
// and write these containers, so every operation locks for its own length;
// find() hands out a handle that keeps the container locked while the caller
// reads or changes the stored element in place.
//
// Copying or moving one container into another locks both together
// (std::scoped_lock's deadlock avoidance), so A = B on one thread and B = A on
// another cannot wait on each other; erase_missing does the same.
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

class CQorLockPolicyRecursiveMutex
{
public:
    CQorLockPolicyRecursiveMutex() = default;
    CQorLockPolicyRecursiveMutex(const CQorLockPolicyRecursiveMutex&) = delete;
    CQorLockPolicyRecursiveMutex& operator=(const CQorLockPolicyRecursiveMutex&) = delete;

    virtual void Lock() { m_mutex.lock(); }
    virtual void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    std::recursive_mutex& Mutex() { return m_mutex; }

protected:
    ~CQorLockPolicyRecursiveMutex() = default;

private:
    std::recursive_mutex m_mutex;
};

// The policy as a member of a container: the destructor is reachable there.
class CQorLockPolicyRecursiveMutexHeld final : public CQorLockPolicyRecursiveMutex
{
};

template <class Policy>
class CQorLockerT
{
public:
    explicit CQorLockerT(Policy* policy) : m_pPolicy(policy) { m_pPolicy->Lock(); }
    ~CQorLockerT() { m_pPolicy->Unlock(); }
    CQorLockerT(const CQorLockerT&) = delete;
    CQorLockerT& operator=(const CQorLockerT&) = delete;

private:
    Policy* m_pPolicy;
};
using CQorLocker = CQorLockerT<CQorLockPolicyRecursiveMutex>;

template <class T>
class CLockDataBase
{
public:
    CLockDataBase() = default;
    explicit CLockDataBase(T* data) : m_pData(data) {}
    virtual ~CLockDataBase() = default;
    virtual void Release() { m_pData = nullptr; }

    T* get() const { return m_pData; }
    T* operator->() const { return m_pData; }
    T& operator*() const { return *m_pData; }
    explicit operator bool() const { return m_pData != nullptr; }

protected:
    T* m_pData = nullptr;
};

// A handle on one stored element that holds its container's lock until
// Release or the end of its scope; an empty handle holds nothing.
template <class T, class Policy = CQorLockPolicyRecursiveMutex>
class CLockDataAuto : public CLockDataBase<T>
{
public:
    CLockDataAuto() = default;
    CLockDataAuto(T* data, Policy* policy) : CLockDataBase<T>(data), m_pPolicy(policy)
    {
        if (m_pPolicy != nullptr)
            m_pPolicy->Lock();
    }
    CLockDataAuto(CLockDataAuto&& other) noexcept : CLockDataBase<T>(other.m_pData), m_pPolicy(other.m_pPolicy)
    {
        other.m_pData = nullptr;
        other.m_pPolicy = nullptr;
    }
    CLockDataAuto& operator=(CLockDataAuto&& other) noexcept
    {
        if (this != &other) {
            Release();
            this->m_pData = std::exchange(other.m_pData, nullptr);
            m_pPolicy = std::exchange(other.m_pPolicy, nullptr);
        }
        return *this;
    }
    CLockDataAuto(const CLockDataAuto&) = delete;
    CLockDataAuto& operator=(const CLockDataAuto&) = delete;
    ~CLockDataAuto() override { Release(); }

    void Release() override
    {
        this->m_pData = nullptr;
        if (m_pPolicy != nullptr) {
            Policy* policy = std::exchange(m_pPolicy, nullptr);
            policy->Unlock();
        }
    }

private:
    Policy* m_pPolicy = nullptr;
};

template <class Key, class T, template <class...> class Map = std::unordered_map,
          class Policy = CQorLockPolicyRecursiveMutexHeld>
class CQorLockContainer
{
public:
    using key_type = Key;
    using element_type = T;
    using map_type = Map<Key, T>;
    using Handle = CLockDataAuto<T, CQorLockPolicyRecursiveMutex>;

    CQorLockContainer() = default;
    CQorLockContainer(const CQorLockContainer& other)
    {
        std::lock_guard source(other.m_policy.Mutex());
        m_map = other.m_map;
    }
    CQorLockContainer(CQorLockContainer&& other)
    {
        std::lock_guard source(other.m_policy.Mutex());
        m_map = std::move(other.m_map);
        other.m_map.clear();
    }
    CQorLockContainer& operator=(const CQorLockContainer& other)
    {
        if (this == &other)
            return *this;
        std::scoped_lock both(other.m_policy.Mutex(), m_policy.Mutex());
        m_map = other.m_map;
        return *this;
    }
    CQorLockContainer& operator=(CQorLockContainer&& other)
    {
        if (this == &other)
            return *this;
        std::scoped_lock both(other.m_policy.Mutex(), m_policy.Mutex());
        m_map = std::move(other.m_map);
        other.m_map.clear();
        return *this;
    }
    virtual ~CQorLockContainer() { CQorLockContainer::clear(); }

    // The stored element itself, with the container locked until the handle
    // ends; an empty handle (no lock) when the id is absent.
    Handle find(const Key& id)
    {
        std::lock_guard hold(m_policy.Mutex());
        auto it = m_map.find(id);
        if (it == m_map.end())
            return Handle();
        return Handle(&it->second, &m_policy);
    }
    std::optional<T> find_copy(const Key& id) const
    {
        std::lock_guard hold(m_policy.Mutex());
        auto it = m_map.find(id);
        if (it == m_map.end())
            return std::nullopt;
        return it->second;
    }
    virtual bool exists(const Key& id) const
    {
        std::lock_guard hold(m_policy.Mutex());
        return m_map.find(id) != m_map.end();
    }
    virtual unsigned int size() const
    {
        std::lock_guard hold(m_policy.Mutex());
        return static_cast<unsigned int>(m_map.size());
    }
    int empty() const
    {
        std::lock_guard hold(m_policy.Mutex());
        return m_map.empty() ? 1 : 0;
    }
    int erase(const Key& id)
    {
        std::lock_guard hold(m_policy.Mutex());
        return m_map.erase(id) > 0 ? 1 : 0;
    }
    virtual void clear()
    {
        std::lock_guard hold(m_policy.Mutex());
        m_map.clear();
    }
    void insert_or_assign(const Key& id, const T& element)
    {
        std::lock_guard hold(m_policy.Mutex());
        auto it = m_map.find(id);
        if (it != m_map.end())
            it->second = element;
        else
            m_map.emplace(id, element);
    }
    // The element of another container's handle; that container stays locked
    // by the handle while this one is locked.
    template <class OtherPolicy>
    void insert_or_assign(const Key& id, const CLockDataAuto<T, OtherPolicy>& source)
    {
        if (source.get() != nullptr)
            insert_or_assign(id, *source.get());
    }
    // Erases every element whose id the other container lacks; sets erased
    // when at least one went (never clears it).
    void erase_missing(const CQorLockContainer& other, bool& erased)
    {
        if (this == &other)
            return;
        std::scoped_lock both(m_policy.Mutex(), other.m_policy.Mutex());
        for (auto it = m_map.begin(); it != m_map.end();) {
            if (!other.exists(it->first)) {
                it = m_map.erase(it);
                erased = true;
            } else {
                ++it;
            }
        }
    }
    std::unique_ptr<CQorLocker> CreateLock() { return std::make_unique<CQorLocker>(&m_policy); }

    // Walks the elements under the lock; fn(id, element).
    template <class Fn>
    void for_each(Fn&& fn)
    {
        std::lock_guard hold(m_policy.Mutex());
        for (auto& [id, element] : m_map)
            fn(id, element);
    }
    template <class Fn>
    void for_each(Fn&& fn) const
    {
        std::lock_guard hold(m_policy.Mutex());
        for (const auto& [id, element] : m_map)
            fn(id, element);
    }

protected:
    void Lock() { m_policy.Lock(); }
    void Unlock() { m_policy.Unlock(); }
    // For derived containers that work on the map under Lock()/CreateLock().
    map_type& Items() { return m_map; }
    const map_type& Items() const { return m_map; }

private:
    mutable Policy m_policy;
    map_type m_map;
};
