#pragma once
// CQorSearchArrayPtr<K,T>: a list of shared objects known by an identifier,
// in an order the caller controls, with a hash index from identifier to
// object beside it. No identifier occurs twice; Add of a held identifier
// replaces the old element and moves the new one to the end.
//
// T provides GetID() (K), a default constructor, assignment and
// SerializeQor(CArchive&); it is reference counted (intrusive_ptr).
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "platform/exceptions.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

template <class K, class T>
class CQorSearchArrayPtr
{
public:
    using Ptr = boost::intrusive_ptr<T>;

    // The index parameters are tuning values of the original hash table; the
    // bin count sizes the index up front.
    explicit CQorSearchArrayPtr(unsigned bins = 17, float /*optimalLoad*/ = 0.75f, float /*lowThreshold*/ = 0.25f,
                                float /*highThreshold*/ = 2.25f, unsigned /*blockSize*/ = 10)
    {
        m_index.reserve(bins);
    }
    CQorSearchArrayPtr(const CQorSearchArrayPtr& other) { Copy(other); }
    CQorSearchArrayPtr& operator=(const CQorSearchArrayPtr& other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }
    virtual ~CQorSearchArrayPtr() { RemoveAll(); }

    // The new element's position, or -1 for an empty pointer.
    int Add(Ptr item)
    {
        if (!item)
            return -1;
        const K key = item->GetID();
        RemoveKey(key);
        m_items.push_back(item);
        m_index[key] = item;
        return static_cast<int>(m_items.size()) - 1;
    }

    // Refuses an empty pointer and an identifier already held; a position past
    // the end leaves empty entries before the item.
    BOOL InsertAt(int position, Ptr item)
    {
        if (!item || position < 0)
            return FALSE;
        const K key = item->GetID();
        if (m_index.count(key))
            return FALSE;
        if (static_cast<std::size_t>(position) >= m_items.size()) {
            m_items.resize(static_cast<std::size_t>(position));
            m_items.push_back(item);
        } else {
            m_items.insert(m_items.begin() + position, item);
        }
        m_index[key] = item;
        return TRUE;
    }

    BOOL RemoveAt(int position)
    {
        if (position < 0 || static_cast<std::size_t>(position) >= m_items.size())
            return FALSE;
        if (m_items[static_cast<std::size_t>(position)])
            m_index.erase(m_items[static_cast<std::size_t>(position)]->GetID());
        m_items.erase(m_items.begin() + position);
        return TRUE;
    }

    BOOL RemoveKey(K key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return FALSE;
        Ptr indexed = it->second;
        m_index.erase(it);
        if (!indexed)
            return TRUE;
        const K id = indexed->GetID();
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] && m_items[i]->GetID() == id) {
                m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
                return TRUE;
            }
        }
        return FALSE;
    }

    void RemoveAll()
    {
        m_items.clear();
        m_index.clear();
    }

    // TRUE and `out` set, or FALSE with `out` unchanged.
    BOOL Lookup(K key, Ptr& out) const
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return FALSE;
        out = it->second;
        return TRUE;
    }

    // Access with a bounds test (invalid-argument exception).
    Ptr& GetAt(int position) { return m_items[Checked(position)]; }
    const Ptr& GetAt(int position) const { return m_items[Checked(position)]; }
    Ptr& operator[](int position) { return GetAt(position); }
    const Ptr& operator[](int position) const { return GetAt(position); }

    int GetCount() const { return static_cast<int>(m_items.size()); }
    BOOL IsEmpty() const { return m_items.empty(); }

    void SwitchItems(int a, int b) { std::swap(m_items[Checked(a)], m_items[Checked(b)]); }

    // 1 ascending, 2 descending by identifier; a stable exchange sort that
    // leaves empty entries where they are. The index is not touched.
    void SortByIDs(QOR_SORT_PARAMETERS order)
    {
        if (order != QOR_SORT_ASCENDING && order != QOR_SORT_DESCENDING)
            return;
        for (std::size_t end = m_items.size(); end > 1; --end) {
            bool swapped = false;
            for (std::size_t i = 0; i + 1 < end; ++i) {
                if (!m_items[i] || !m_items[i + 1])
                    continue;
                const int a = static_cast<int>(m_items[i]->GetID()), b = static_cast<int>(m_items[i + 1]->GetID());
                if (order == QOR_SORT_ASCENDING ? a > b : a < b) {
                    std::swap(m_items[i], m_items[i + 1]);
                    swapped = true;
                }
            }
            if (!swapped)
                break;
        }
    }

    // Deep: new elements assigned from the source's; empty entries skipped.
    void Copy(const CQorSearchArrayPtr& source)
    {
        if (this == &source)
            return;
        RemoveAll();
        for (const Ptr& item : source.m_items) {
            if (!item)
                continue;
            Ptr copy(new T());
            *copy = *item;
            m_items.push_back(copy);
            m_index[copy->GetID()] = copy;
        }
    }

    // Rebuilding the index once after a bulk insert is the container's own
    // business here; the calls are kept for their callers.
    void StopHashing() { ++m_hashingStopped; }
    void StartHashing()
    {
        if (m_hashingStopped > 0)
            --m_hashingStopped;
        m_index.rehash(0);
    }

    // int32 count, then each element's SerializeQor form. Reading empties the
    // list and adds each element as Add does (a later identifier replaces an
    // earlier one); the first failing element stops the read, keeping those
    // read before it. Empty entries are not written.
    CQorError SerializeSearchArray(CArchive& ar)
    {
        if (ar.IsStoring()) {
            int count = 0;
            for (const Ptr& item : m_items)
                count += item ? 1 : 0;
            ar << count;
            for (const Ptr& item : m_items) {
                if (!item)
                    continue;
                CQorError err = item->SerializeQor(ar);
                if (err.IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        int count = 0;
        CQorError err = wfm::ArchiveCount(ar, count, 1);
        if (err.IsFailed())
            return err;
        RemoveAll();
        for (int i = 0; i < count; ++i) {
            Ptr item(new T());
            err = item->SerializeQor(ar);
            if (err.IsFailed())
                return err;
            Add(item);
        }
        return CQorErrorOKClass();
    }

private:
    std::size_t Checked(int position) const
    {
        if (position < 0 || static_cast<std::size_t>(position) >= m_items.size())
            AfxThrowInvalidArgException();
        return static_cast<std::size_t>(position);
    }

    std::vector<Ptr> m_items;
    std::unordered_map<K, Ptr> m_index;
    int m_hashingStopped = 0;
};
