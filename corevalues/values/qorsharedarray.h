#pragma once
// Shared entities of the system: reference-counted records with a numeric id
// and a display name, kept in id-indexed arrays and handed around by
// intrusive pointer.
//  - CQorSharedObjectT<ID, NoID>: the base (virtual access to id and name,
//    name comparison, a deleted flag);
//  - CQorSharedArray<Ptr, Array, CaseSensitive>: an ordered array of shared
//    objects with a hash index by id. The array owns one reference per item.
//
// Invariant kept by AddItem, UpsertItem, the removals and RemoveAll: the
// index maps each id to one of the items with that id. The inherited array
// operations change the array without telling the index. No lock and no
// notifications: owners that share an array between threads lock around it.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"

template <class TID = int, TID NoID = static_cast<TID>(-1)>
class CQorSharedObjectT : public virtual CReferenceCount
{
public:
    using IdType = TID;
    static constexpr TID kNoID = NoID;

    CQorSharedObjectT() = default;
    CQorSharedObjectT(const CQorSharedObjectT&) : CReferenceCount() {}
    CQorSharedObjectT& operator=(const CQorSharedObjectT&) { return *this; }
    ~CQorSharedObjectT() override = default;

    virtual TID GetID() const { return NoID; }
    virtual void SetID(TID) {}
    virtual CString GetName() const { return CString(); }
    virtual void SetName(const CString&) {}
    // 1 when GetName () equals name (case-sensitive unless caseSensitive is 0).
    virtual int CompareName(const CString& name, int caseSensitive) const
    {
        const CString own = GetName();
        return (caseSensitive ? own.Compare(name.GetString()) : own.CompareNoCase(name.GetString())) == 0 ? 1 : 0;
    }
    virtual bool IsDeleted() const { return false; }
};

template <class TPtr, class TArray = CArray<TPtr, const TPtr&>, int NameCaseSensitive = 1>
class CQorSharedArray : public TArray
{
public:
    using ItemPtr = TPtr;
    using IndexMap = CMap<int, int, TPtr, const TPtr&>;
    using IdMap = CMap<int, int, int, int>;

    // Kept for the callers that ask; no operation of the array reads it.
    static inline int m_bNameCaseSensitive = NameCaseSensitive;

    CQorSharedArray() = default;
    // The items are shared, not copied.
    CQorSharedArray(const CQorSharedArray& other) : TArray()
    {
        for (INT_PTR i = 0; i < other.TArray::GetSize(); ++i)
            AddItem(other.TArray::GetAt(i));
    }
    CQorSharedArray& operator=(const CQorSharedArray& other)
    {
        if (this != &other) {
            RemoveAll();
            for (INT_PTR i = 0; i < other.TArray::GetSize(); ++i)
                AddItem(other.TArray::GetAt(i));
        }
        return *this;
    }
    ~CQorSharedArray() override = default;

    // 0 for null; 1 also when the id is already there (nothing added).
    int AddItem(const TPtr& item)
    {
        if (!item)
            return 0;
        const int id = item->GetID();
        if (m_index.PLookup(id) != nullptr)
            return 1;
        m_index.SetAt(id, item);
        TArray::Add(item);
        return 1;
    }
    // Replaces the first entry with the item's id, or appends.
    int UpsertItem(const TPtr& item)
    {
        if (!item)
            return 0;
        const int id = item->GetID();
        bool replaced = false;
        if (m_index.PLookup(id) != nullptr) {
            for (INT_PTR i = 0; i < TArray::GetSize(); ++i) {
                const TPtr& entry = TArray::GetAt(i);
                if (entry && entry->GetID() == id) {
                    TArray::SetAt(i, item);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            TArray::Add(item);
        m_index.SetAt(id, item);
        return 1;
    }
    // AddItem for each; returns the new count.
    int Append(const TArray& other)
    {
        if (&other == static_cast<const TArray*>(this))
            return GetCount();
        for (INT_PTR i = 0; i < other.GetSize(); ++i)
            AddItem(other.GetAt(i));
        return GetCount();
    }
    int Append(const CQorSharedArray& other) { return Append(static_cast<const TArray&>(other)); }

    TPtr GetItemByID(int id) const
    {
        TPtr item;
        m_index.Lookup(id, item);
        return item;
    }
    TPtr GetItemByPos(int pos) const
    {
        if (pos < 0 || pos >= TArray::GetSize())
            return TPtr();
        return TArray::GetAt(pos);
    }
    // Out of range raises CInvalidArgException.
    const TPtr& GetItemRefByPos(int pos) const { return TArray::GetAt(pos); }
    TPtr GetItemByName(const CString& name, int caseSensitive) const
    {
        for (INT_PTR i = 0; i < TArray::GetSize(); ++i) {
            const TPtr& item = TArray::GetAt(i);
            if (item && item->CompareName(name, caseSensitive))
                return item;
        }
        return TPtr();
    }
    int GetItemIDFromName(const CString& name, int caseSensitive) const
    {
        TPtr item = GetItemByName(name, caseSensitive);
        return item ? item->GetID() : -1;
    }
    CString GetItemNameFromID(int id) const
    {
        TPtr item = GetItemByID(id);
        return item ? item->GetName() : CString();
    }

    void RemoveItemByPos(int pos)
    {
        if (pos < 0 || pos >= TArray::GetSize())
            return;
        const TPtr item = TArray::GetAt(pos);
        if (!item)
            return;
        m_index.RemoveKey(item->GetID());
        TArray::RemoveAt(pos);
    }
    // True only when an array entry was removed; an id the index does not
    // hold leaves the array as it is.
    bool RemoveItemByID(int id)
    {
        if (!m_index.RemoveKey(id))
            return false;
        for (INT_PTR i = 0; i < TArray::GetSize(); ++i) {
            const TPtr& item = TArray::GetAt(i);
            if (item && item->GetID() == id) {
                TArray::RemoveAt(i);
                return true;
            }
        }
        return false;
    }
    void RemoveAll()
    {
        TArray::RemoveAll();
        m_index.RemoveAll();
    }
    bool InitHashTable(unsigned int bins, bool allocNow = true)
    {
        m_index.InitHashTable(bins, allocNow ? TRUE : FALSE);
        return true;
    }

    virtual int GetCount() const { return static_cast<int>(TArray::GetSize()); }
    virtual void GetAllIDs(CArray<int>& ids, bool includeDeleted) const
    {
        ids.RemoveAll();
        for (INT_PTR i = 0; i < TArray::GetSize(); ++i) {
            const TPtr& item = TArray::GetAt(i);
            if (item && (includeDeleted || !item->IsDeleted()))
                ids.Add(item->GetID());
        }
    }
    virtual void GetAllIDs(IdMap& ids, bool includeDeleted) const
    {
        ids.RemoveAll();
        for (INT_PTR i = 0; i < TArray::GetSize(); ++i) {
            const TPtr& item = TArray::GetAt(i);
            if (item && (includeDeleted || !item->IsDeleted()))
                ids.SetAt(item->GetID(), item->GetID());
        }
    }

protected:
    IndexMap m_index;
};
