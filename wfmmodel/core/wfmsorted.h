#pragma once
// Arrays kept in the order of their elements' operator>: a new element goes
// before the first greater one (after equal ones). Archive readers keep the
// stored order without sorting again.
#include <boost/intrusive_ptr.hpp>

#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"

template <class T, class ARG_T = const T&>
class CSortedArray
{
public:
    CSortedArray() = default;
    CSortedArray(const CSortedArray&) = default;
    CSortedArray& operator=(const CSortedArray&) = default;
    virtual ~CSortedArray() = default;

    int Add(ARG_T x)
    {
        int i = 0;
        for (; i < GetCount(); ++i) {
            if (m_data[i] > x)
                break;
        }
        m_data.InsertAt(i, x);
        return i;
    }
    // -1 and nothing inserted when an equal element comes before the first
    // greater one.
    int AddUnique(ARG_T x)
    {
        int i = 0;
        for (; i < GetCount(); ++i) {
            if (m_data[i] == x)
                return -1;
            if (m_data[i] > x)
                break;
        }
        m_data.InsertAt(i, x);
        return i;
    }
    int Find(ARG_T x) const
    {
        for (int i = 0; i < GetCount(); ++i) {
            if (m_data[i] == x)
                return i;
            if (m_data[i] > x)
                return -1;
        }
        return -1;
    }
    const T& GetAt(int i) const { return m_data[Checked(i)]; }
    const T& ElementAt(int i) const { return m_data[Checked(i)]; }
    const T& operator[](int i) const { return m_data[Checked(i)]; }
    int GetCount() const { return static_cast<int>(m_data.GetSize()); }
    BOOL IsEmpty() const { return m_data.IsEmpty(); }
    void RemoveAt(int i) { m_data.RemoveAt(Checked(i)); }
    void RemoveAll() { m_data.RemoveAll(); }
    void Copy(const CSortedArray& other)
    {
        if (this != &other)
            m_data.Copy(other.m_data);
    }
    operator CArray<T, ARG_T>&() { return m_data; }
    operator const CArray<T, ARG_T>&() const { return m_data; }

    // int32 count, then each element's SerializeQor form in array order.
    CQorError SerializeSortedArray(CArchive& ar) { return wfm::SerializeValueArray(ar, m_data); }

protected:
    void InsertAt(int i, ARG_T x) { m_data.InsertAt(i, x); }
    void SetAt(int i, ARG_T x) { m_data[Checked(i)] = x; }

    int Checked(int i) const
    {
        if (i < 0 || i >= GetCount())
            AfxThrowInvalidArgException();
        return i;
    }

    CArray<T, ARG_T> m_data;
};

template <class T>
class CSortedPtrArray
{
public:
    using Ptr = boost::intrusive_ptr<T>;

    virtual ~CSortedPtrArray() = default;

    // -1 for an empty pointer or an equal object met first; otherwise the
    // position before the first greater object.
    int Add(Ptr p)
    {
        if (!p)
            return -1;
        int i = 0;
        for (; i < GetCount(); ++i) {
            if (*m_data[i] == *p)
                return -1;
            if (*m_data[i] > *p)
                break;
        }
        m_data.InsertAt(i, p);
        return i;
    }
    const Ptr& GetAt(int i) const
    {
        if (i < 0 || i >= GetCount())
            AfxThrowInvalidArgException();
        return m_data[i];
    }
    int GetCount() const { return static_cast<int>(m_data.GetSize()); }
    void RemoveAt(int i)
    {
        if (i < 0 || i >= GetCount())
            AfxThrowInvalidArgException();
        m_data.RemoveAt(i);
    }
    void RemoveAll() { m_data.RemoveAll(); }
    CArray<Ptr>& GetArray() { return m_data; }
    const CArray<Ptr>& GetArray() const { return m_data; }

protected:
    CArray<Ptr> m_data;
};
