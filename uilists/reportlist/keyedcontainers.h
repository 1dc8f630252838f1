#pragma once
// Reference-counted objects held under a text key: a plain map, a locked
// container (shared between threads) and an ordered array with a key index.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/sync.h"

template <class T>
class CMapStringToSmartPtr
{
public:
    using TPtr = boost::intrusive_ptr<T>;

    CMapStringToSmartPtr() = default;
    CMapStringToSmartPtr(const CMapStringToSmartPtr&) = delete;
    CMapStringToSmartPtr& operator=(const CMapStringToSmartPtr&) = delete;
    virtual ~CMapStringToSmartPtr() { RemoveAll(); }

    void SetAt(const wchar_t* key, const TPtr& value) { m_map.SetAt(key, value); }
    int Lookup(const wchar_t* key, TPtr& value) const
    {
        TPtr found;
        if (!m_map.Lookup(key, found))
            return FALSE;
        value = found;
        return TRUE;
    }
    int RemoveKey(const wchar_t* key) { return m_map.RemoveKey(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.RemoveAll(); }
    int GetCount() const { return static_cast<int>(m_map.GetCount()); }
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& pos, CString& key, TPtr& value) const { m_map.GetNextAssoc(pos, key, value); }

private:
    CMap<CString, const wchar_t*, TPtr, const TPtr&> m_map;
};

template <class T>
class CStringKeyContainer : public virtual CReferenceCount
{
public:
    using TPtr = boost::intrusive_ptr<T>;

    CStringKeyContainer() = default;
    CStringKeyContainer(const CStringKeyContainer&) = delete;
    CStringKeyContainer& operator=(const CStringKeyContainer&) = delete;
    ~CStringKeyContainer() override { Empty(); }

    void SetElementAt(const CString& key, TPtr element)
    {
        if (key.IsEmpty())
            return;
        CSingleLock lock(&m_cs, TRUE);
        if (!element)
            m_map.RemoveKey(key);
        else
            m_map.SetAt(key, element);
    }
    TPtr GetElementAt(const CString& key) const
    {
        TPtr element;
        if (key.IsEmpty())
            return element;
        CSingleLock lock(&m_cs, TRUE);
        m_map.Lookup(key, element);
        return element;
    }
    void Empty()
    {
        CSingleLock lock(&m_cs, TRUE);
        m_map.RemoveAll();
    }
    int GetElementsCount() const
    {
        CSingleLock lock(&m_cs, TRUE);
        return m_map.GetCount();
    }
    virtual int IsDataEmpty(TPtr element) const { return element ? FALSE : TRUE; }
    int IsEmpty() const
    {
        CSingleLock lock(&m_cs, TRUE);
        POSITION pos = m_map.GetStartPosition();
        while (pos != nullptr) {
            CString key;
            TPtr element;
            m_map.GetNextAssoc(pos, key, element);
            if (!IsDataEmpty(element))
                return FALSE;
        }
        return TRUE;
    }
    void ValidateContainer(const CMapStringToString& valid)
    {
        CSingleLock lock(&m_cs, TRUE);
        CStringArray dropped;
        POSITION pos = m_map.GetStartPosition();
        while (pos != nullptr) {
            CString key;
            TPtr element;
            m_map.GetNextAssoc(pos, key, element);
            CString ignored;
            if (IsDataEmpty(element) || !valid.Lookup(key, ignored))
                dropped.Add(key);
        }
        for (INT_PTR i = 0; i < dropped.GetSize(); ++i)
            m_map.RemoveKey(dropped[i]);
    }
    void Copy(const CStringKeyContainer& source)
    {
        if (&source == this)
            return;
        CSingleLock lock(&m_cs, TRUE);
        CSingleLock sourceLock(&source.m_cs, TRUE);
        POSITION pos = source.m_map.GetStartPosition();
        while (pos != nullptr) {
            CString key;
            TPtr element;
            source.m_map.GetNextAssoc(pos, key, element);
            if (element)
                m_map.SetAt(key, TPtr(new T(*element)));
        }
    }

protected:
    // Derived containers walk the map under the lock.
    CMapStringToSmartPtr<T> m_map;
    mutable CCriticalSection m_cs;
};

template <class T>
class CSearchArray
{
public:
    using TPtr = boost::intrusive_ptr<T>;

    CSearchArray() = default;
    CSearchArray(const CSearchArray&) = delete;
    CSearchArray& operator=(const CSearchArray&) = delete;
    virtual ~CSearchArray() { RemoveAll(); }

    virtual int SetElement(const wchar_t* key, const TPtr& element)
    {
        TPtr old;
        if (m_mapElements.Lookup(key, old) && old) {
            for (INT_PTR i = 0; i < m_arrElements.GetSize(); ++i) {
                if (m_arrElements[i].get() == old.get()) {
                    m_arrElements[i] = element;
                    break;
                }
            }
        } else {
            m_arrElements.Add(element);
        }
        m_mapElements.SetAt(key, element);
        return TRUE;
    }
    int RemoveElementAt(int index)
    {
        if (index < 0 || index >= m_arrElements.GetSize())
            return FALSE;
        TPtr element = m_arrElements[index];
        if (element) {
            POSITION pos = m_mapElements.GetStartPosition();
            while (pos != nullptr) {
                CString key;
                TPtr value;
                m_mapElements.GetNextAssoc(pos, key, value);
                if (value.get() == element.get()) {
                    m_mapElements.RemoveKey(key);
                    break;
                }
            }
        }
        m_arrElements.RemoveAt(index);
        return TRUE;
    }
    void RemoveAll()
    {
        m_mapElements.RemoveAll();
        m_arrElements.SetSize(0);
    }
    int GetSize() const { return static_cast<int>(m_arrElements.GetSize()); }
    TPtr GetAt(int index) const
    {
        return (index >= 0 && index < m_arrElements.GetSize()) ? m_arrElements[index] : TPtr();
    }
    TPtr Find(const CString& key) const
    {
        TPtr element;
        if (!key.IsEmpty())
            m_mapElements.Lookup(key, element);
        return element;
    }

    CArray<TPtr, const TPtr&> m_arrElements;
    CMapStringToSmartPtr<T> m_mapElements;
};
