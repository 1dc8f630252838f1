#include "baselib/runtime/referencecount.h"

CReferenceCount::~CReferenceCount() = default;

void CReferenceCount::IncRefCount()
{
    m_refCount.fetch_add(1, std::memory_order_seq_cst);
}

LONG CReferenceCount::DecRefCount()
{
    const LONG now = m_refCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if (now == 0) {
        delete this;
        return 0;
    }
    return now;
}

LONG CReferenceCount::GetRefCount() const
{
    return m_refCount.load(std::memory_order_relaxed);
}

LONG CReferenceCount::InternalDecRefCount() noexcept
{
    return m_refCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
}

void intrusive_ptr_add_ref(const CReferenceCount* p)
{
    const_cast<CReferenceCount*>(p)->IncRefCount();
}

void intrusive_ptr_release(const CReferenceCount* p)
{
    const_cast<CReferenceCount*>(p)->DecRefCount();
}

CGenericData::~CGenericData() = default;
