#pragma once
// Shared workforce objects held under a key that is not their own
// identifier: the keyed collection (ordered entries with a hash index) and
// the data map (unordered).
#include <type_traits>
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmserialize.h"

template <class T>
class CQorWorkforceDataConstruct : public CGenericData
{
protected:
    // Records that need more to be made override this.
    virtual boost::intrusive_ptr<T> ConstructNewData() const
    {
        if constexpr (std::is_default_constructible_v<T>)
            return boost::intrusive_ptr<T>(new T());
        else
            return {};
    }
};

// C is the concrete collection, so that Clone returns it.
template <class T, class K, class C>
class CQorWorkforceDataCollectionBase : public CQorWorkforceDataConstruct<T>
{
public:
    class DATA_TYPEEx : public CReferenceCount
    {
    public:
        DATA_TYPEEx() = default;
        DATA_TYPEEx(boost::intrusive_ptr<T> data, K key) : m_data(std::move(data)), m_key(key) {}
        K GetID() const { return m_key; }

        boost::intrusive_ptr<T> m_data;
        K m_key{};
    };

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetItemCount() const { return m_entries.GetCount(); }

    // An entry with the same key is replaced; the new one goes to the end. An
    // empty data pointer is accepted.
    virtual void AddData(K key, boost::intrusive_ptr<T> data)
    {
        m_entries.Add(boost::intrusive_ptr<DATA_TYPEEx>(new DATA_TYPEEx(std::move(data), key)));
    }

    BOOL RemoveData(K key)
    {
        BOOL removed = FALSE;
        for (int i = m_entries.GetCount() - 1; i >= 0; --i) {
            if (m_entries[i] && m_entries[i]->GetID() == key) {
                m_entries.RemoveAt(i);
                removed = TRUE;
            }
        }
        return removed;
    }

    boost::intrusive_ptr<T> GetData(K key) const
    {
        boost::intrusive_ptr<DATA_TYPEEx> entry;
        if (!m_entries.Lookup(key, entry) || !entry)
            return {};
        return entry->m_data;
    }

    // The entry's data and key for 0 <= position < count; otherwise an empty
    // pointer and `key` untouched.
    virtual boost::intrusive_ptr<T> GetDataByIdx(int position, K* key = nullptr) const
    {
        if (position < 0 || position >= m_entries.GetCount())
            return {};
        const auto& entry = m_entries[position];
        if (!entry)
            return {};
        if (key)
            *key = entry->GetID();
        return entry->m_data;
    }

    // Appends every entry whose data is not empty (the arrays are not emptied).
    void GetAllData(CArray<boost::intrusive_ptr<T>>& data, CArray<int, int>* keys = nullptr) const
    {
        for (int i = 0; i < m_entries.GetCount(); ++i) {
            const auto& entry = m_entries[i];
            if (!entry || !entry->m_data)
                continue;
            data.Add(entry->m_data);
            if (keys)
                keys->Add(static_cast<int>(entry->GetID()));
        }
    }

    void Clear() { m_entries.RemoveAll(); }

    // New objects (T's copy constructor) with the same keys in the same order;
    // entries without data are left out.
    boost::intrusive_ptr<C> Clone() const
    {
        boost::intrusive_ptr<C> clone(new C());
        for (int i = 0; i < m_entries.GetCount(); ++i) {
            const auto& entry = m_entries[i];
            if (entry && entry->m_data)
                clone->AddData(entry->GetID(), boost::intrusive_ptr<T>(new T(*entry->m_data)));
        }
        return clone;
    }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            return Serialize0(ar);
        });
    }

protected:
    // count, then per entry a present flag, and for a present entry the key
    // and the object. An entry without data is written as the flag 0 alone.
    CQorError Serialize0(CArchive& ar)
    {
        if (ar.IsStoring()) {
            int count = m_entries.GetCount();
            ar << count;
            for (int i = 0; i < count; ++i) {
                const auto& entry = m_entries[i];
                const int present = entry && entry->m_data ? 1 : 0;
                ar << present;
                if (!present)
                    continue;
                ar << static_cast<int>(entry->GetID());
                CQorError err = entry->m_data->SerializeQor(ar);
                if (err.IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        m_entries.RemoveAll();
        int count = 0;
        CQorError err = wfm::ArchiveCount(ar, count, 4);
        if (err.IsFailed())
            return err;
        for (int i = 0; i < count; ++i) {
            int present = 0;
            ar >> present;
            if (!present)
                continue;
            boost::intrusive_ptr<T> data = this->ConstructNewData();
            int key = 0;
            ar >> key;
            err = data->SerializeQor(ar);
            if (err.IsFailed())
                return err;
            AddData(static_cast<K>(key), data);
        }
        return CQorErrorOKClass();
    }

    CQorSearchArrayPtr<K, DATA_TYPEEx> m_entries;
};

// An unordered map from key to shared object (values may be empty).
template <class K, class T, class C>
class CQorWorkforceDataMap : public CReferenceCount
{
public:
    using Map = std::unordered_map<K, boost::intrusive_ptr<T>>;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void SetData(K key, boost::intrusive_ptr<T> data) { m_map[key] = std::move(data); }
    boost::intrusive_ptr<T> GetData(K key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? boost::intrusive_ptr<T>() : it->second;
    }
    void RemoveData(K key) { m_map.erase(key); }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    const Map& GetMap() const { return m_map; }

    // Same keys; values the same object, both empty, or equal by T's ==.
    BOOL operator==(const C& other) const
    {
        if (static_cast<const void*>(this) == static_cast<const void*>(&other))
            return TRUE;
        if (m_map.size() != other.GetMap().size())
            return FALSE;
        for (const auto& [key, value] : m_map) {
            auto it = other.GetMap().find(key);
            if (it == other.GetMap().end())
                return FALSE;
            if (value == it->second)
                continue;
            if (!value || !it->second || !(*value == *it->second))
                return FALSE;
        }
        return TRUE;
    }
    BOOL operator!=(const C& other) const { return !(*this == other); }

    boost::intrusive_ptr<C> Clone() const
    {
        boost::intrusive_ptr<C> clone(new C());
        for (const auto& [key, value] : m_map) {
            if (value)
                clone->SetData(key, boost::intrusive_ptr<T>(new T(*value)));
        }
        return clone;
    }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            return wfm::SerializeSharedMap<T>(ar, m_map);
        });
    }

protected:
    Map m_map;
};
