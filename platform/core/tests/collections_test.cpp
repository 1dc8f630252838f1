#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/collections.h"
#include "platform/file.h"

namespace {

// True when the call raises CInvalidArgException (which is then freed).
template <class F>
bool RaisesInvalidArg(F f)
{
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

template <class TYPE, class ARG>
std::vector<TYPE> Items(const CList<TYPE, ARG>& list)
{
    std::vector<TYPE> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(list.GetNext(pos));
    return out;
}

}  // namespace

TEST(CArrayTest, GrowInsertRemove)
{
    CArray<int> arr;
    EXPECT_TRUE(arr.IsEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(arr.Add(i * 10), i);
    arr.InsertAt(1, 5);
    arr.InsertAt(7, 99);  // past the end: the gap is zero-filled
    ASSERT_EQ(arr.GetSize(), 8);
    EXPECT_EQ(arr.GetUpperBound(), 7);
    std::vector<int> seen(arr.begin(), arr.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 10, 20, 30, 40, 0, 99}));
    arr.RemoveAt(1, 2);
    EXPECT_EQ(std::vector<int>(arr.begin(), arr.end()), (std::vector<int>{0, 20, 30, 40, 0, 99}));
    arr.InsertAt(0, -1, 3);
    EXPECT_EQ(arr[0], -1);
    EXPECT_EQ(arr[2], -1);
    EXPECT_EQ(arr[3], 0);
    arr.SetSize(2);
    EXPECT_EQ(arr.GetCount(), 2);
    arr.SetSize(4, 16);
    EXPECT_EQ(arr[3], 0);
    arr.RemoveAll();
    EXPECT_EQ(arr.GetSize(), 0);
    EXPECT_EQ(arr.GetData(), nullptr);
}

TEST(CArrayTest, BadIndexesRaiseInvalidArg)
{
    CArray<int> arr;
    arr.Add(1);
    EXPECT_TRUE(RaisesInvalidArg([&] { (void)arr.GetAt(1); }));
    EXPECT_TRUE(RaisesInvalidArg([&] { (void)arr[-1]; }));
    EXPECT_TRUE(RaisesInvalidArg([&] { arr.SetAt(5, 1); }));
    EXPECT_TRUE(RaisesInvalidArg([&] { arr.RemoveAt(0, 2); }));
    EXPECT_TRUE(RaisesInvalidArg([&] { arr.InsertAt(-1, 0); }));
    EXPECT_TRUE(RaisesInvalidArg([&] { arr.SetSize(-1); }));
    EXPECT_EQ(arr.GetSize(), 1);
}

TEST(CArrayTest, AddingAnElementOfTheSameArrayWhileGrowing)
{
    // The new element may live in the storage that growing moves.
    CStringArray arr;
    arr.Add(L"first element, long enough to live outside the string object");
    for (int i = 0; i < 40; ++i)
        arr.Add(arr[0]);
    arr.InsertAt(1, arr[0], 3);
    arr.Append(arr);
    ASSERT_EQ(arr.GetSize(), 88);
    for (const CString& s : arr)
        EXPECT_EQ(s, arr[0]);
}

TEST(CArrayTest, CopyAndNamedArrays)
{
    CUIntArray a;
    a.Add(1);
    a.Add(2);
    CUIntArray b;
    b.Add(7);
    b.Append(a);
    EXPECT_EQ(std::vector<UINT>(b.begin(), b.end()), (std::vector<UINT>{7, 1, 2}));
    b.Copy(a);
    EXPECT_EQ(b.GetSize(), 2);
    CByteArray bytes;
    bytes.SetSize(3);
    EXPECT_EQ(bytes[2], 0);
    CStringArray strings;
    strings.Add(L"x");
    CStringArray copy(strings);
    copy[0] = L"y";
    EXPECT_EQ(strings[0], L"x");
}

TEST(CListTest, PositionsIterateBothWaysAndSurviveOtherRemovals)
{
    CList<int, int> list;
    POSITION p1 = list.AddTail(1);
    POSITION p2 = list.AddTail(2);
    POSITION p3 = list.AddTail(3);
    list.AddHead(0);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2, 3}));

    std::vector<int> backwards;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        backwards.push_back(list.GetPrev(pos));
    EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1, 0}));

    list.RemoveAt(p2);
    EXPECT_EQ(list.GetAt(p1), 1);
    EXPECT_EQ(list.GetAt(p3), 3);
    list.InsertBefore(p3, 25);
    list.InsertAfter(p3, 35);
    list.SetAt(p1, 10);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 10, 25, 3, 35}));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.GetTail(), 35);

    // Removing the element just visited while iterating.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        POSITION current = pos;
        if (list.GetNext(pos) % 2 != 0)
            list.RemoveAt(current);
    }
    EXPECT_EQ(Items(list), (std::vector<int>{0, 10}));
}

TEST(CListTest, FindAndEnds)
{
    CStringList list;
    list.AddTail(L"a");
    list.AddTail(L"b");
    list.AddTail(L"a");
    POSITION first = list.Find(L"a");
    ASSERT_NE(first, nullptr);
    POSITION second = list.Find(L"a", first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.Find(L"a", second), nullptr);
    EXPECT_EQ(list.Find(L"z"), nullptr);
    EXPECT_EQ(list.FindIndex(1), list.Find(L"b"));
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.RemoveHead(), L"a");
    EXPECT_EQ(list.RemoveTail(), L"a");
    EXPECT_EQ(list.RemoveTail(), L"b");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(RaisesInvalidArg([&] { list.RemoveHead(); }));
    EXPECT_TRUE(RaisesInvalidArg([&] { (void)list.GetTail(); }));
}

TEST(CMapTest, InitHashTableLookupRemove)
{
    CMap<int, int, CString, const CString&> map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    map.InitHashTable(11);
    EXPECT_EQ(map.GetHashTableSize(), 11u);
    for (int i = 0; i < 100; ++i)
        map.SetAt(i, CString(std::to_wstring(i)));
    map[7] = L"seven";
    EXPECT_EQ(map.GetCount(), 100);
    CString value;
    EXPECT_TRUE(map.Lookup(7, value));
    EXPECT_EQ(value, L"seven");
    EXPECT_FALSE(map.Lookup(100, value));
    EXPECT_TRUE(map.RemoveKey(7));
    EXPECT_FALSE(map.RemoveKey(7));
    EXPECT_EQ(map.PLookup(7), nullptr);
    ASSERT_NE(map.PLookup(8), nullptr);
    EXPECT_EQ(map.PLookup(8)->value, L"8");

    // Resizing a filled table keeps every entry.
    map.InitHashTable(2053);
    EXPECT_EQ(map.GetCount(), 99);
    EXPECT_TRUE(map.Lookup(99, value));
    EXPECT_EQ(value, L"99");
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetHashTableSize(), 2053u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapTest, IterationVisitsEveryKeyAndAllowsRemovingTheCurrentOne)
{
    CMap<UINT, UINT, int, int> map;
    for (UINT k = 1; k <= 50; ++k)
        map[k] = static_cast<int>(k) * 2;
    std::set<UINT> seen;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        UINT key = 0;
        int value = 0;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, static_cast<int>(key) * 2);
        EXPECT_TRUE(seen.insert(key).second);
        if (key % 2 == 0)
            map.RemoveKey(key);
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(map.GetCount(), 25);

    int visited = 0;
    for (auto* pair = map.PGetFirstAssoc(); pair != nullptr; pair = map.PGetNextAssoc(pair)) {
        EXPECT_EQ(pair->key % 2, 1u);
        ++visited;
    }
    EXPECT_EQ(visited, 25);
}

TEST(CMapTest, NewValuesStartAtZeroAndIntegerHashIsMfcs)
{
    CMap<int, int, int, int> map;
    EXPECT_EQ(map[42], 0);
    EXPECT_EQ(HashKey(1), 16807u);
    EXPECT_EQ(HashKey(0), 0u);
    // Enumeration follows the buckets: keys 0..16 of MFC's hash land in
    // distinct buckets of 17 in this order.
    CMap<int, int, int, int> ordered;
    for (int k = 0; k < 4; ++k)
        ordered[k] = k;
    std::vector<int> order;
    for (POSITION pos = ordered.GetStartPosition(); pos != nullptr;) {
        int k, v;
        ordered.GetNextAssoc(pos, k, v);
        order.push_back(k);
    }
    std::vector<std::pair<UINT, int>> byBucket;
    for (int k = 0; k < 4; ++k)
        byBucket.push_back({HashKey(k) % 17, k});
    std::sort(byBucket.begin(), byBucket.end());
    std::vector<int> expected;
    for (auto& b : byBucket)
        expected.push_back(b.second);
    EXPECT_EQ(order, expected);
}

TEST(CMapTest, StringMapsAndPointerMaps)
{
    CMapStringToString map;
    map.SetAt(L"key", L"value");
    map[L"other"] = L"x";
    CString value;
    EXPECT_TRUE(map.Lookup(L"key", value));
    EXPECT_EQ(value, L"value");
    EXPECT_FALSE(map.Lookup(L"KEY", value));  // keys are case-sensitive
    POSITION pos = map.GetStartPosition();
    std::map<std::wstring, std::wstring> all;
    while (pos != nullptr) {
        CString k, v;
        map.GetNextAssoc(pos, k, v);
        all[k.GetStdString()] = v.GetStdString();
    }
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all[L"other"], L"x");

    int a = 0, b = 0;
    CMapPtrToPtr ptrs;
    ptrs[&a] = &b;
    void* found = nullptr;
    EXPECT_TRUE(ptrs.Lookup(&a, found));
    EXPECT_EQ(found, &b);
    EXPECT_FALSE(ptrs.Lookup(&b, found));
}

TEST(CollectionsArchive, RoundTrips)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CMapStringToString map;
        map[L"a"] = L"1";
        map[L"b"] = L"2";
        map.Serialize(ar);
        CList<int, int> list;
        list.AddTail(3);
        list.AddTail(4);
        list.Serialize(ar);
        CDWordArray dwords;
        dwords.Add(0xDEADBEEF);
        dwords.Serialize(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CMapStringToString map;
    map.Serialize(ar);
    CString v;
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup(L"b", v));
    EXPECT_EQ(v, L"2");
    CList<int, int> list;
    list.Serialize(ar);
    EXPECT_EQ(Items(list), (std::vector<int>{3, 4}));
    CDWordArray dwords;
    dwords.Serialize(ar);
    ASSERT_EQ(dwords.GetSize(), 1);
    EXPECT_EQ(dwords[0], 0xDEADBEEFu);

    // Arrays without an archive form refuse to be stored.
    CArchive out(&file, CArchive::store);
    CUIntArray uints;
    EXPECT_THROW(
        {
            try {
                uints.Serialize(out);
            } catch (CNotSupportedException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    out.Abort();
}
