#pragma once
// The one reference count of every shared object, reached by
// boost::intrusive_ptr through the two free hooks below. Classes of the base
// runtime and the libraries above it inherit CReferenceCount virtually, so an
// object has exactly one count however many counted bases it has.
#include <atomic>

#include "platform/wintypes.h"

class CReferenceCount
{
public:
    CReferenceCount() noexcept : m_refCount(0) {}
    // The count belongs to the object, never to its value: a copy starts at 0.
    CReferenceCount(const CReferenceCount&) noexcept : m_refCount(0) {}
    // Assignment leaves the count of the assigned-to object alone.
    CReferenceCount& operator=(const CReferenceCount&) noexcept { return *this; }

    // Pure so that only derived classes are ever created; it has a body.
    virtual ~CReferenceCount() = 0;

    virtual void IncRefCount();
    // Deletes the object when the count reaches 0 and then returns 0.
    virtual LONG DecRefCount();
    // A plain read: the value may already be stale when it is returned.
    virtual LONG GetRefCount() const;

protected:
    // For classes that take over the end of life themselves: never deletes.
    LONG InternalDecRefCount() noexcept;

private:
    std::atomic<LONG> m_refCount;
};

static_assert(sizeof(std::atomic<LONG>) == sizeof(LONG), "the count is one LONG");

// Both hooks go through the virtual operations, so an override of
// IncRefCount/DecRefCount sees every reference any intrusive_ptr takes.
void intrusive_ptr_add_ref(const CReferenceCount* p);
void intrusive_ptr_release(const CReferenceCount* p);

// The base of every payload that commands, notifications and queued messages
// carry; receivers get their own type back with dynamic_cast.
class CGenericData : public virtual CReferenceCount
{
public:
    CGenericData() = default;
    CGenericData(const CGenericData& other) = default;
    CGenericData& operator=(const CGenericData& other) = default;
    ~CGenericData() override;
};

// A payload wrapping one value.
template <typename T>
class CGenericDataT : public CGenericData
{
public:
    explicit CGenericDataT(const T& data) : m_data(data) {}
    ~CGenericDataT() override = default;

    T m_data;
};
