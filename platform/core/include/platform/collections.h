#pragma once
// MFC's collection classes: CArray, CList and CMap with their named
// instantiations (CStringArray, CUIntArray, CMapStringToString, ...).
//
// POSITION works as in MFC: a list POSITION names a node and stays valid while
// other nodes are added or removed; a map POSITION names the next association,
// so the current key may be removed while iterating with GetNextAssoc. Maps
// keep MFC's fixed bucket count (17 unless InitHashTable says otherwise) and
// its enumeration order; they never rehash on their own.
//
// Bad indexes and operations on an empty list raise CInvalidArgException, as
// MFC's checked builds do, instead of touching memory they do not own.
//
// Keys are hashed with HashKey(key), found unqualified: integers, enums and
// pointers here, strings in cstring.h; a key type of your own gets a
// `UINT HashKey(const T&)` beside it. Keys compare with CompareElements, which
// uses operator==.
//
// Serialize stores a count (CArchive::WriteCount) and the elements: plain
// data as its bytes, strings in the string form, CObject pointers as objects.
// Elements of other types need a SerializeElements overload; pointers that
// are not CObject pointers cannot be stored (CNotSupportedException).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/archive.h"

// --- hashing and comparing keys

template <class K>
    requires(std::is_integral_v<K> || std::is_enum_v<K>)
inline UINT HashKey(K key)
{
    if constexpr (sizeof(K) > 4) {
        const auto v = static_cast<ULONGLONG>(key);
        return HashKey(static_cast<DWORD>(v & 0xFFFFFFFFu)) ^ HashKey(static_cast<DWORD>(v >> 32));
    } else {
        // MFC's hash of 32-bit keys (the "minimal standard" generator step).
        const LONG k = static_cast<LONG>(key);
        const long long quot = k / 127773;
        const long long rem = k % 127773;
        long long r = 16807 * rem - 2836 * quot;
        if (r < 0)
            r += 2147483647;
        return static_cast<UINT>(r);
    }
}

template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, wchar_t>)
inline UINT HashKey(T* key)
{
    return HashKey(static_cast<ULONGLONG>(reinterpret_cast<std::uintptr_t>(key) >> 4));
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// --- serializing elements

namespace platform::detail {
template <class T>
concept ArchiveStreamable = requires(CArchive& ar, T& t) {
    ar << t;
    ar >> t;
};
}  // namespace platform::detail

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    if constexpr (std::is_pointer_v<TYPE>) {
        if constexpr (platform::detail::ArchiveStreamable<TYPE>) {
            for (INT_PTR i = 0; i < nCount; ++i) {
                if (ar.IsStoring())
                    ar << pElements[i];
                else
                    ar >> pElements[i];
            }
        } else {
            AfxThrowNotSupportedException();
        }
    } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
        // Plain data: its bytes, in pieces a UINT can count.
        constexpr INT_PTR kPiece = static_cast<INT_PTR>(0x40000000 / sizeof(TYPE)) + 1;
        for (INT_PTR done = 0; done < nCount;) {
            INT_PTR n = nCount - done < kPiece ? nCount - done : kPiece;
            UINT bytes = static_cast<UINT>(static_cast<std::size_t>(n) * sizeof(TYPE));
            if (ar.IsStoring())
                ar.Write(pElements + done, bytes);
            else
                ar.EnsureRead(pElements + done, bytes);
            done += n;
        }
    } else if constexpr (platform::detail::ArchiveStreamable<TYPE>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else {
        AfxThrowNotSupportedException();
    }
}

namespace platform::detail {
// The fewest bytes one stored element takes, to check a count read from an
// archive against what is left (0: unknown).
template <class TYPE>
constexpr ULONGLONG MinArchiveBytes()
{
    if constexpr (std::is_pointer_v<TYPE>)
        return 2;  // an object tag
    else if constexpr (std::is_trivially_copyable_v<TYPE>)
        return sizeof(TYPE);
    else if constexpr (std::is_same_v<TYPE, CString> || std::is_same_v<TYPE, CStringA>)
        return 1;
    else
        return 0;
}
// Elements are loaded in batches of this many, so that memory follows the
// bytes actually read.
inline constexpr INT_PTR kLoadBatch = 4096;
}  // namespace platform::detail

// --- CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray& src) : CObject() { Copy(src); }
    CArray(CArray&& src) noexcept : CObject() { Swap(src); }
    CArray& operator=(const CArray& src)
    {
        Copy(src);
        return *this;
    }
    CArray& operator=(CArray&& src) noexcept
    {
        if (this != &src) {
            RemoveAll();
            Swap(src);
        }
        return *this;
    }
    ~CArray() override { RemoveAll(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }

    // New elements are value-initialised (0 for numbers). nGrowBy -1 keeps
    // the current step.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize == 0) {
            RemoveAll();
            return;
        }
        if (nNewSize > m_nMaxSize) {
            INT_PTR step = m_nGrowBy > 0 ? m_nGrowBy : 4;
            // Never less than half again, so that adding one by one stays linear.
            if (step < m_nMaxSize / 2)
                step = m_nMaxSize / 2;
            INT_PTR newMax = m_nMaxSize + step;
            if (newMax < nNewSize || newMax < m_nMaxSize)
                newMax = nNewSize;
            Reallocate(newMax);
        }
        for (INT_PTR i = m_nSize; i < nNewSize; ++i)
            ::new (static_cast<void*>(m_pData + i)) TYPE();
        for (INT_PTR i = nNewSize; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize = nNewSize;
    }
    void FreeExtra()
    {
        if (m_nSize != m_nMaxSize) {
            if (m_nSize == 0)
                RemoveAll();
            else
                Reallocate(m_nSize);
        }
    }
    void RemoveAll()
    {
        for (INT_PTR i = 0; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        ::operator delete(static_cast<void*>(m_pData));
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
    }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[CheckIndex(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        if (nIndex >= m_nSize) {
            if (Aliases(newElement)) {
                TYPE copy(newElement);
                SetSize(nIndex + 1, -1);
                m_pData[nIndex] = std::move(copy);
                return;
            }
            SetSize(nIndex + 1, -1);
        }
        m_pData[nIndex] = newElement;
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        INT_PTR nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    INT_PTR Append(const CArray& src)
    {
        INT_PTR nOldSize = m_nSize;
        if (this == &src) {
            CArray copy(src);
            return Append(copy);
        }
        SetSize(m_nSize + src.m_nSize);
        for (INT_PTR i = 0; i < src.m_nSize; ++i)
            m_pData[nOldSize + i] = src.m_pData[i];
        return nOldSize;
    }
    void Copy(const CArray& src)
    {
        if (this == &src)
            return;
        SetSize(src.m_nSize);
        for (INT_PTR i = 0; i < src.m_nSize; ++i)
            m_pData[i] = src.m_pData[i];
    }

    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement);  // the element may live in this array
        if (nIndex >= m_nSize) {
            SetSize(nIndex + nCount, -1);
        } else {
            INT_PTR nOldSize = m_nSize;
            SetSize(m_nSize + nCount, -1);
            std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
        }
        for (INT_PTR i = 0; i < nCount; ++i)
            m_pData[nIndex + i] = value;
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (pNewArray == nullptr || nStartIndex < 0)
            AfxThrowInvalidArgException();
        if (pNewArray == this) {
            CArray copy(*this);
            InsertAt(nStartIndex, &copy);
            return;
        }
        if (pNewArray->GetSize() > 0) {
            InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
            for (INT_PTR i = 1; i < pNewArray->GetSize(); ++i)
                SetAt(nStartIndex + i, pNewArray->GetAt(i));
        }
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex)
            AfxThrowInvalidArgException();
        if (nCount == 0)
            return;
        std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
        for (INT_PTR i = m_nSize - nCount; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize -= nCount;
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
            SerializeElements<TYPE>(ar, m_pData, m_nSize);
            return;
        }
        DWORD_PTR nCount = ar.ReadCount();
        ar.CheckAvailable(nCount, platform::detail::MinArchiveBytes<TYPE>());
        SetSize(0);
        for (DWORD_PTR done = 0; done < nCount;) {
            INT_PTR n = static_cast<INT_PTR>(nCount - done < static_cast<DWORD_PTR>(platform::detail::kLoadBatch)
                                                 ? nCount - done
                                                 : platform::detail::kLoadBatch);
            INT_PTR at = m_nSize;
            SetSize(at + n);
            SerializeElements<TYPE>(ar, m_pData + at, n);
            done += static_cast<DWORD_PTR>(n);
        }
    }

    // For range-for loops.
    TYPE* begin() { return m_pData; }
    TYPE* end() { return m_pData + m_nSize; }
    const TYPE* begin() const { return m_pData; }
    const TYPE* end() const { return m_pData + m_nSize; }

protected:
    INT_PTR CheckIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            AfxThrowInvalidArgException();
        return nIndex;
    }
    template <class A>
    bool Aliases(const A& value) const
    {
        if constexpr (std::is_reference_v<ARG_TYPE>) {
            auto* p = reinterpret_cast<const char*>(std::addressof(value));
            std::less<const char*> before;
            return m_pData != nullptr && !before(p, reinterpret_cast<const char*>(m_pData)) &&
                   before(p, reinterpret_cast<const char*>(m_pData + m_nSize));
        } else {
            return false;
        }
    }
    void Reallocate(INT_PTR newMax)
    {
        if (static_cast<std::size_t>(newMax) > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(TYPE))
            AfxThrowMemoryException();
        auto* pNew = static_cast<TYPE*>(::operator new(static_cast<std::size_t>(newMax) * sizeof(TYPE), std::nothrow));
        if (pNew == nullptr)
            AfxThrowMemoryException();
        for (INT_PTR i = 0; i < m_nSize; ++i) {
            ::new (static_cast<void*>(pNew + i)) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
        ::operator delete(static_cast<void*>(m_pData));
        m_pData = pNew;
        m_nMaxSize = newMax;
    }
    void Swap(CArray& other) noexcept
    {
        std::swap(m_pData, other.m_pData);
        std::swap(m_nSize, other.m_nSize);
        std::swap(m_nMaxSize, other.m_nMaxSize);
        std::swap(m_nGrowBy, other.m_nGrowBy);
    }

    TYPE* m_pData = nullptr;
    INT_PTR m_nSize = 0;
    INT_PTR m_nMaxSize = 0;
    INT_PTR m_nGrowBy = 0;
};

// --- CList

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(INT_PTR /*nBlockSize*/ = 10) {}
    CList(const CList& src) : CObject() { AddTailAll(src); }
    CList& operator=(const CList& src)
    {
        if (this != &src) {
            RemoveAll();
            AddTailAll(src);
        }
        return *this;
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

    TYPE RemoveHead()
    {
        CNode* pOldNode = NonEmpty(m_pNodeHead);
        TYPE returnValue(std::move(pOldNode->data));
        RemoveNode(pOldNode);
        return returnValue;
    }
    TYPE RemoveTail()
    {
        CNode* pOldNode = NonEmpty(m_pNodeTail);
        TYPE returnValue(std::move(pOldNode->data));
        RemoveNode(pOldNode);
        return returnValue;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    void AddHead(const CList* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        CList copy(*pNewList);
        for (CNode* p = copy.m_pNodeTail; p != nullptr; p = p->pPrev)
            AddHead(p->data);
    }
    void AddTail(const CList* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        if (pNewList == this) {
            CList copy(*this);
            AddTailAll(copy);
        } else {
            AddTailAll(*pNewList);
        }
    }
    void RemoveAll()
    {
        CNode* p = m_pNodeHead;
        while (p != nullptr) {
            CNode* next = p->pNext;
            delete p;
            p = next;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
    const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { FromPosition(pos)->data = newElement; }
    void RemoveAt(POSITION position) { RemoveNode(FromPosition(position)); }

    // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position == nullptr ? nullptr : FromPosition(position);
        CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
        if (pOld == nullptr) {
            pNew->pNext = m_pNodeHead;
            if (m_pNodeHead != nullptr)
                m_pNodeHead->pPrev = pNew;
            else
                m_pNodeTail = pNew;
            m_pNodeHead = pNew;
        } else {
            pNew->pPrev = pOld->pPrev;
            pNew->pNext = pOld;
            if (pOld->pPrev != nullptr)
                pOld->pPrev->pNext = pNew;
            else
                m_pNodeHead = pNew;
            pOld->pPrev = pNew;
        }
        ++m_nCount;
        return ToPosition(pNew);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position == nullptr ? nullptr : FromPosition(position);
        CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
        if (pOld == nullptr) {
            pNew->pPrev = m_pNodeTail;
            if (m_pNodeTail != nullptr)
                m_pNodeTail->pNext = pNew;
            else
                m_pNodeHead = pNew;
            m_pNodeTail = pNew;
        } else {
            pNew->pPrev = pOld;
            pNew->pNext = pOld->pNext;
            if (pOld->pNext != nullptr)
                pOld->pNext->pPrev = pNew;
            else
                m_pNodeTail = pNew;
            pOld->pNext = pNew;
        }
        ++m_nCount;
        return ToPosition(pNew);
    }

    // The first match after startAfter (from the head when null), or null.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* pNode = startAfter == nullptr ? m_pNodeHead : FromPosition(startAfter)->pNext;
        for (; pNode != nullptr; pNode = pNode->pNext)
            if (CompareElements(&pNode->data, &searchValue))
                return ToPosition(pNode);
        return nullptr;
    }
    // The position of the zero-based index, or null when out of range.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* pNode = m_pNodeHead;
        while (nIndex-- > 0)
            pNode = pNode->pNext;
        return ToPosition(pNode);
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
                SerializeElements<TYPE>(ar, &pNode->data, 1);
            return;
        }
        DWORD_PTR nNewCount = ar.ReadCount();
        ar.CheckAvailable(nNewCount, platform::detail::MinArchiveBytes<TYPE>());
        while (nNewCount--) {
            TYPE newData{};
            SerializeElements<TYPE>(ar, &newData, 1);
            AddTail(newData);
        }
    }

protected:
    static POSITION ToPosition(CNode* p) { return reinterpret_cast<POSITION>(p); }
    static CNode* FromPosition(POSITION pos)
    {
        if (pos == nullptr || pos == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(pos);
    }
    static CNode* NonEmpty(CNode* p)
    {
        if (p == nullptr)
            AfxThrowInvalidArgException();
        return p;
    }
    void RemoveNode(CNode* pOldNode)
    {
        if (pOldNode == m_pNodeHead)
            m_pNodeHead = pOldNode->pNext;
        else
            pOldNode->pPrev->pNext = pOldNode->pNext;
        if (pOldNode == m_pNodeTail)
            m_pNodeTail = pOldNode->pPrev;
        else
            pOldNode->pNext->pPrev = pOldNode->pPrev;
        delete pOldNode;
        --m_nCount;
    }
    void AddTailAll(const CList& src)
    {
        for (CNode* p = src.m_pNodeHead; p != nullptr; p = p->pNext)
            AddTail(p->data);
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

// --- CMap

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    class CPair {
    public:
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair {
    public:
        explicit CAssoc(ARG_KEY keyval) : CPair(keyval) {}
        CAssoc* pNext = nullptr;
        UINT nHashValue = 0;
    };

public:
    explicit CMap(INT_PTR /*nBlockSize*/ = 10) {}
    CMap(const CMap& src) : CObject() { CopyFrom(src); }
    CMap& operator=(const CMap& src)
    {
        if (this != &src) {
            RemoveAll();
            CopyFrom(src);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHashBucket = 0;
        UINT nHashValue = 0;
        CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
        if (pAssoc == nullptr)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const
    {
        UINT nHashBucket = 0;
        UINT nHashValue = 0;
        return GetAssocAt(key, nHashBucket, nHashValue);
    }
    CPair* PLookup(ARG_KEY key)
    {
        UINT nHashBucket = 0;
        UINT nHashValue = 0;
        return GetAssocAt(key, nHashBucket, nHashValue);
    }
    // Adds the key with a value-initialised value when it is missing.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHashBucket = 0;
        UINT nHashValue = 0;
        CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
        if (pAssoc == nullptr) {
            if (m_pHashTable == nullptr)
                InitHashTable(m_nHashTableSize);
            pAssoc = new CAssoc(key);
            pAssoc->nHashValue = nHashValue;
            pAssoc->pNext = m_pHashTable[nHashBucket];
            m_pHashTable[nHashBucket] = pAssoc;
            ++m_nCount;
        }
        return pAssoc->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_pHashTable == nullptr)
            return FALSE;
        UINT nHashValue = HashKey(key);
        CAssoc** ppAssocPrev = &m_pHashTable[nHashValue % m_nHashTableSize];
        for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
            if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key)) {
                *ppAssocPrev = pAssoc->pNext;
                delete pAssoc;
                --m_nCount;
                return TRUE;
            }
            ppAssocPrev = &pAssoc->pNext;
        }
        return FALSE;
    }
    // Frees every association and the bucket table; the bucket count stays.
    void RemoveAll()
    {
        if (m_pHashTable != nullptr) {
            for (UINT n = 0; n < m_nHashTableSize; ++n) {
                CAssoc* p = m_pHashTable[n];
                while (p != nullptr) {
                    CAssoc* next = p->pNext;
                    delete p;
                    p = next;
                }
            }
            delete[] m_pHashTable;
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* pAssocRet = reinterpret_cast<CAssoc*>(rNextPosition);
        if (pAssocRet == nullptr || m_pHashTable == nullptr)
            AfxThrowInvalidArgException();
        if (rNextPosition == BEFORE_START_POSITION) {
            pAssocRet = FirstAssoc();
            if (pAssocRet == nullptr)
                AfxThrowInvalidArgException();
        }
        rNextPosition = reinterpret_cast<POSITION>(NextAssoc(pAssocRet));
        rKey = pAssocRet->key;
        rValue = pAssocRet->value;
    }
    const CPair* PGetFirstAssoc() const { return m_nCount == 0 ? nullptr : FirstAssoc(); }
    CPair* PGetFirstAssoc() { return m_nCount == 0 ? nullptr : FirstAssoc(); }
    const CPair* PGetNextAssoc(const CPair* pAssoc) const
    {
        return pAssoc == nullptr ? nullptr : NextAssoc(static_cast<const CAssoc*>(pAssoc));
    }
    CPair* PGetNextAssoc(const CPair* pAssoc)
    {
        return pAssoc == nullptr ? nullptr : NextAssoc(static_cast<const CAssoc*>(pAssoc));
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the bucket count (a prime a little above the expected number of
    // keys is best). Keys already in the map are moved to the new buckets.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        if (nHashSize == 0)
            nHashSize = 1;
        CAssoc** pOld = m_pHashTable;
        const UINT nOldSize = m_nHashTableSize;
        m_pHashTable = nullptr;
        m_nHashTableSize = nHashSize;
        if (bAllocNow || m_nCount != 0)
            m_pHashTable = new CAssoc*[nHashSize]();
        if (pOld != nullptr) {
            for (UINT n = 0; n < nOldSize; ++n) {
                CAssoc* p = pOld[n];
                while (p != nullptr) {
                    CAssoc* next = p->pNext;
                    UINT bucket = p->nHashValue % m_nHashTableSize;
                    p->pNext = m_pHashTable[bucket];
                    m_pHashTable[bucket] = p;
                    p = next;
                }
            }
            delete[] pOld;
        }
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            if (m_nCount == 0 || m_pHashTable == nullptr)
                return;
            for (UINT n = 0; n < m_nHashTableSize; ++n) {
                for (CAssoc* p = m_pHashTable[n]; p != nullptr; p = p->pNext) {
                    SerializeElements<KEY>(ar, const_cast<KEY*>(&p->key), 1);
                    SerializeElements<VALUE>(ar, &p->value, 1);
                }
            }
            return;
        }
        DWORD_PTR nNewCount = ar.ReadCount();
        ar.CheckAvailable(nNewCount,
                          platform::detail::MinArchiveBytes<KEY>() + platform::detail::MinArchiveBytes<VALUE>());
        while (nNewCount--) {
            KEY newKey{};
            VALUE newValue{};
            SerializeElements<KEY>(ar, &newKey, 1);
            SerializeElements<VALUE>(ar, &newValue, 1);
            SetAt(newKey, newValue);
        }
    }

protected:
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const
    {
        nHashValue = HashKey(key);
        nHashBucket = nHashValue % m_nHashTableSize;
        if (m_pHashTable == nullptr)
            return nullptr;
        for (CAssoc* p = m_pHashTable[nHashBucket]; p != nullptr; p = p->pNext)
            if (p->nHashValue == nHashValue && CompareElements(&p->key, &key))
                return p;
        return nullptr;
    }
    CAssoc* FirstAssoc() const
    {
        if (m_pHashTable == nullptr)
            return nullptr;
        for (UINT n = 0; n < m_nHashTableSize; ++n)
            if (m_pHashTable[n] != nullptr)
                return m_pHashTable[n];
        return nullptr;
    }
    CAssoc* NextAssoc(const CAssoc* pAssoc) const
    {
        if (pAssoc->pNext != nullptr)
            return pAssoc->pNext;
        for (UINT n = pAssoc->nHashValue % m_nHashTableSize + 1; n < m_nHashTableSize; ++n)
            if (m_pHashTable[n] != nullptr)
                return m_pHashTable[n];
        return nullptr;
    }
    void CopyFrom(const CMap& src)
    {
        InitHashTable(src.m_nHashTableSize, FALSE);
        for (const CPair* p = src.PGetFirstAssoc(); p != nullptr; p = src.PGetNextAssoc(p))
            (*this)[p->key] = p->value;
    }

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};

// --- the named collections

class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
};

// MFC gives these no archive form; storing one raises CNotSupportedException
// rather than silently writing nothing.
class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
public:
    void Serialize(CArchive& ar) override;
};

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
};

class CStringArray : public CArray<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
};

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CStringList : public CList<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
    DECLARE_SERIAL(CMapWordToOb)
public:
    explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
