#pragma once
// CSyncArray: an MFC array behind a recursive critical section. Every member
// holds the lock for its own duration; LockArray/UnlockArray hold it across
// several calls. An index outside 0..count-1 raises the invalid-argument
// exception, as the array itself does.
#include "platform/collections.h"
#include "platform/sync.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CSyncArray
{
public:
    CSyncArray() = default;
    virtual ~CSyncArray() = default;
    CSyncArray(const CSyncArray&) = delete;
    CSyncArray& operator=(const CSyncArray&) = delete;

    virtual BOOL IsEmpty()
    {
        CSingleLock lock(&m_cs, TRUE);
        return m_array.IsEmpty();
    }
    virtual INT_PTR GetCount()
    {
        CSingleLock lock(&m_cs, TRUE);
        return m_array.GetCount();
    }
    virtual INT_PTR GetSize()
    {
        CSingleLock lock(&m_cs, TRUE);
        return m_array.GetSize();
    }
    virtual INT_PTR Add(ARG_TYPE element)
    {
        CSingleLock lock(&m_cs, TRUE);
        return m_array.Add(element);
    }
    virtual void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        CSingleLock lock(&m_cs, TRUE);
        Check(index);
        m_array.RemoveAt(index, count);
    }
    virtual void RemoveAll()
    {
        CSingleLock lock(&m_cs, TRUE);
        m_array.RemoveAll();
    }
    virtual TYPE& GetAt(INT_PTR index)
    {
        CSingleLock lock(&m_cs, TRUE);
        Check(index);
        return m_array.GetAt(index);
    }
    virtual const TYPE& GetAt(INT_PTR index) const
    {
        CSingleLock lock(&m_cs, TRUE);
        Check(index);
        return m_array.GetAt(index);
    }
    virtual void SetAt(INT_PTR index, ARG_TYPE element)
    {
        CSingleLock lock(&m_cs, TRUE);
        Check(index);
        m_array.SetAt(index, element);
    }
    // At or beyond the end the array grows to index + count (default
    // elements between).
    virtual void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        CSingleLock lock(&m_cs, TRUE);
        if (index < 0)
            AfxThrowInvalidArgException();
        m_array.InsertAt(index, element, count);
    }
    virtual void LockArray() { m_cs.Lock(); }
    virtual void UnlockArray() { m_cs.Unlock(); }
    virtual TYPE& operator[](INT_PTR index) { return GetAt(index); }
    virtual const TYPE& operator[](INT_PTR index) const { return GetAt(index); }

    // Replaces the content with the other's elements.
    void Copy(CSyncArray& other)
    {
        if (&other == this)
            return;
        CSingleLock mine(&m_cs, TRUE);
        CSingleLock theirs(&other.m_cs, TRUE);
        m_array.Copy(other.m_array);
    }
    // Adds the other's elements at the end; the former count.
    INT_PTR Append(CSyncArray& other)
    {
        if (&other == this)
            AfxThrowInvalidArgException();
        CSingleLock mine(&m_cs, TRUE);
        CSingleLock theirs(&other.m_cs, TRUE);
        return m_array.Append(other.m_array);
    }

protected:
    void Check(INT_PTR index) const
    {
        if (index < 0 || index >= m_array.GetSize())
            AfxThrowInvalidArgException();
    }

    mutable CCriticalSection m_cs;
    CArray<TYPE, ARG_TYPE> m_array;
};
