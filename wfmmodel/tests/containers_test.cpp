// The container templates and their archive forms, pinned with bytes built by
// hand from the format tables.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/core/wfmcollections.h"
#include "wfmmodel/core/wfmdaily.h"
#include "wfmmodel/core/wfmranges.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

intrusive_ptr<CActivity> Act(int id, const wchar_t* name = L"A", int type = KWFM_ACTIVITY_PHONE)
{
    return intrusive_ptr<CActivity>(new CActivity(id, name, type));
}

// An activity in its version-0 form.
B ActBytes(int id, const std::u16string& name, int type = 0, DWORD bk = 0xFFFFFF, DWORD txt = 0, int brk = 0,
           int ot = 0, int working = 1)
{
    B b;
    b.u8(0).i32(id).str(name).i32(type).i32(static_cast<int>(bk)).i32(static_cast<int>(txt)).i32(brk).i32(ot).i32(working);
    return b;
}

std::vector<int> Ids(const CActivitiesArray& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(list[i] ? list[i]->GetID() : -999);
    return ids;
}

TEST(WfmActivityTest, GoldenFormAndMatchRules)
{
    CActivity a(7, L"Lunch", KWFM_ACTIVITY_UNPAID_BREAK);
    a.SetBkgColour(RGB(10, 20, 30));
    a.SetTxtColour(RGB(1, 2, 3));
    a.SetBreak(TRUE);
    a.SetWorkingActivity(FALSE);
    ExpectGolden(a, ActBytes(7, u"Lunch", 4, 0x1E140A, 0x030201, 1, 0, 0), [] { return CActivity(); });
    ExpectTruncationsFail(ActBytes(7, u"Lunch", 4), [] { return CActivity(); });

    EXPECT_FALSE(KwfmIsActivityOk(-2, Act(3, L"OT", KWFM_ACTIVITY_OVERTIME)));
    EXPECT_TRUE(KwfmIsActivityOk(5, Act(3, L"OT", KWFM_ACTIVITY_OVERTIME)));
    EXPECT_TRUE(KwfmIsActivityOk(7, Act(3, L"Meet", KWFM_ACTIVITY_MEETING)));
    EXPECT_TRUE(KwfmIsActivityOk(7, nullptr));
    EXPECT_FALSE(KwfmIsActivityOk(7, Act(3)));
    EXPECT_TRUE(KwfmIsActivityOk(3, Act(3)));
}

TEST(WfmSearchArrayTest, AddInsertRemoveAndLookup)
{
    CActivitiesArray list;
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(list.Add(Act(5, L"A")), 0);
    EXPECT_EQ(list.Add(Act(7, L"B")), 1);
    EXPECT_EQ(list.Add(Act(5, L"C")), 1);
    EXPECT_EQ(Ids(list), (std::vector<int>{7, 5}));
    EXPECT_EQ(list.GetActivity(5)->GetActivityName(), CString(L"C"));

    EXPECT_FALSE(list.InsertAt(0, Act(7)));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.RemoveAt(-1));
    EXPECT_FALSE(list.RemoveAt(list.GetCount()));
    EXPECT_FALSE(list.RemoveKey(42));
    intrusive_ptr<CActivity> out = Act(99);
    EXPECT_FALSE(list.Lookup(42, out));
    EXPECT_EQ(out->GetID(), 99);
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(2); }));

    CActivitiesArray sparse;
    sparse.Add(Act(1));
    EXPECT_TRUE(sparse.InsertAt(3, Act(2)));
    EXPECT_EQ(Ids(sparse), (std::vector<int>{1, -999, -999, 2}));
    CActivitiesArray copy;
    copy.Copy(sparse);
    EXPECT_EQ(Ids(copy), (std::vector<int>{1, 2}));
    EXPECT_NE(copy.GetAt(0).get(), sparse.GetAt(0).get());
    EXPECT_TRUE(*copy.GetAt(0) == *sparse.GetAt(0));
}

TEST(WfmSearchArrayTest, SortByIdsIsStableAndLeavesTheIndex)
{
    CActivitiesArray list;
    for (int id : {3, 1, 2})
        list.Add(Act(id));
    list.SortByIDs(0);
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 1, 2}));
    list.SortByIDs(QOR_SORT_ASCENDING);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    list.SortByIDs(QOR_SORT_DESCENDING);
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.GetActivity(2)->GetID(), 2);
}

TEST(WfmSearchArrayTest, ArchiveFormRepeatedIdsAndFailures)
{
    const Bytes golden = B().u8(0).i32(2).bytes(ActBytes(4, u"X")).bytes(ActBytes(9, u"Y"));
    CActivitiesArray list;
    list.Add(Act(4, L"X"));
    list.Add(Act(9, L"Y"));
    ExpectGolden(list, golden, [] { return CActivitiesArray(); });

    // Ids 4, 9, 4: the later 4 survives, at the end.
    const Bytes repeated = B().u8(0).i32(3).bytes(ActBytes(4, u"X")).bytes(ActBytes(9, u"Y")).bytes(ActBytes(4, u"Z"));
    CActivitiesArray read;
    CQorError err;
    Load(repeated, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(Ids(read), (std::vector<int>{9, 4}));
    EXPECT_EQ(read.GetActivity(4)->GetActivityName(), CString(L"Z"));

    // The third element has a version the reader does not know.
    const Bytes bad = B().u8(0).i32(3).bytes(ActBytes(1, u"a")).bytes(ActBytes(2, u"b")).u8(9).i32(3);
    Load(bad, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(err.GetDisplayName().Find(L"Unknown serialize version 9") >= 0, true);
    EXPECT_EQ(Ids(read), (std::vector<int>{1, 2}));

    // A count far beyond the bytes is refused before anything is made.
    Load(B().u8(0).i32(0x7FFFFFFF).bytes(ActBytes(1, u"a")), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    Load(B().u8(0).i32(-1), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    Load(B().u8(1).i32(0), [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

class TestCollection : public CQorWorkforceDataCollectionBase<CActivity, int, TestCollection>
{
};

TEST(WfmCollectionTest, EntriesKeysAndClone)
{
    intrusive_ptr<TestCollection> c(new TestCollection);
    c->AddData(5, Act(1, L"A"));
    c->AddData(5, Act(2, L"B"));
    EXPECT_EQ(c->GetItemCount(), 1);
    EXPECT_EQ(c->GetData(5)->GetID(), 2);
    c->AddData(3, nullptr);
    EXPECT_EQ(c->GetItemCount(), 2);
    EXPECT_FALSE(c->GetData(3));
    int key = 77;
    EXPECT_FALSE(c->GetDataByIdx(-1, &key));
    EXPECT_FALSE(c->GetDataByIdx(c->GetItemCount(), &key));
    EXPECT_EQ(key, 77);
    EXPECT_EQ(c->GetDataByIdx(0, &key)->GetID(), 2);
    EXPECT_EQ(key, 5);

    CArray<intrusive_ptr<CActivity>> data;
    CArray<int, int> keys;
    data.Add(Act(100));
    data.Add(Act(101));
    c->GetAllData(data, &keys);
    ASSERT_EQ(data.GetSize(), 3);
    EXPECT_EQ(data[0]->GetID(), 100);
    EXPECT_EQ(keys.GetSize(), 1);

    intrusive_ptr<TestCollection> ordered(new TestCollection);
    ordered->AddData(7, Act(70));
    ordered->AddData(2, Act(20));
    intrusive_ptr<TestCollection> clone = ordered->Clone();
    int k0 = 0, k1 = 0;
    clone->GetDataByIdx(0, &k0);
    clone->GetDataByIdx(1, &k1);
    EXPECT_EQ(k0, 7);
    EXPECT_EQ(k1, 2);
    EXPECT_NE(clone->GetData(7).get(), ordered->GetData(7).get());
    EXPECT_TRUE(ordered->RemoveData(7));
    EXPECT_FALSE(ordered->RemoveData(7));
}

TEST(WfmCollectionTest, ArchiveFormWithPresentFlags)
{
    intrusive_ptr<TestCollection> c(new TestCollection);
    c->AddData(11, Act(1, L"a"));
    c->AddData(3, nullptr);
    const Bytes golden = B().u8(0).i32(2).i32(1).i32(11).bytes(ActBytes(1, u"a")).i32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { c->SerializeQor(ar); }), golden);

    // The entry without data is lost on reading.
    TestCollection read;
    CQorError err;
    Load(golden, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(read.GetItemCount(), 1);
    EXPECT_EQ(Store([&](CArchive& ar) { read.SerializeQor(ar); }),
              Bytes(B().u8(0).i32(1).i32(1).i32(11).bytes(ActBytes(1, u"a"))));
    EXPECT_FALSE(read.GetData(3));

    const Bytes bad = B().u8(0).i32(2).i32(1).i32(1).bytes(ActBytes(1, u"a")).i32(1).i32(2).u8(4);
    Load(bad, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(read.GetItemCount(), 1);
}

class TestMap : public CQorWorkforceDataMap<int, CActivity, TestMap>
{
};

TEST(WfmDataMapTest, EqualityCloneAndEmptyValues)
{
    TestMap a, b;
    a.SetData(1, Act(1, L"x"));
    a.SetData(2, Act(2, L"y"));
    b.SetData(2, Act(2, L"y"));
    b.SetData(1, Act(1, L"x"));
    EXPECT_TRUE(a == b);
    b.SetData(2, Act(2, L"z"));
    EXPECT_TRUE(a != b);
    b.SetData(2, nullptr);
    EXPECT_TRUE(a != b);
    a.SetData(2, nullptr);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Clone()->GetCount(), 1);

    // An empty value is written as a default object and read back as one.
    TestMap e;
    e.SetData(4, nullptr);
    const Bytes golden = B().u8(0).i32(1).i32(4).bytes(ActBytes(-1, u""));
    EXPECT_EQ(Store([&](CArchive& ar) { e.SerializeQor(ar); }), golden);
    TestMap read;
    Load(golden, [&](CArchive& ar) { read.SerializeQor(ar); });
    ASSERT_TRUE(read.GetData(4));
    EXPECT_EQ(read.GetData(4)->GetID(), -1);
}

class TestDaily : public CWfmDailyDataCollection<CActivity>
{
};

TEST(WfmDailyTest, DaysAreLocalDatesAcrossDaylightSaving)
{
    PinnedZone zone("Europe/Berlin");
    TestDaily daily;
    daily.AddDayData(T(2026, 3, 29, 0, 30), Act(1));
    daily.AddDayData(T(2026, 3, 29, 17, 30), Act(2));
    EXPECT_EQ(daily.GetDays().size(), 1u);
    EXPECT_EQ(daily.GetDayData(T(2026, 3, 29, 23, 59))->GetID(), 2);
    daily.RemoveDayData(T(2026, 3, 30));
    EXPECT_EQ(daily.GetDays().size(), 1u);

    TestDaily two;
    two.AddDayData(T(2026, 1, 31, 8), Act(31));
    two.AddDayData(T(2026, 2, 1, 8), nullptr);
    const Bytes bytes = Store([&](CArchive& ar) { two.SerializeQor(ar); });
    TestDaily read;
    CQorError err;
    Load(bytes, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    ASSERT_TRUE(read.GetDayData(T(2026, 2, 1)));
    EXPECT_EQ(read.GetDayData(T(2026, 2, 1))->GetID(), -1);
    EXPECT_EQ(read.GetDayData(T(2026, 1, 31))->GetID(), 31);

    // One day alone: count, the key YYYYMMDD, the object.
    TestDaily one;
    one.AddDayData(T(2026, 1, 31, 8), Act(31, L"d"));
    EXPECT_EQ(Store([&](CArchive& ar) { one.SerializeQor(ar); }),
              Bytes(B().u8(0).i32(1).i32(20260131).bytes(ActBytes(31, u"d"))));
}

TEST(WfmContainerFormsTest, IntegerShapes)
{
    std::set<int> set{9, 2, 5};
    EXPECT_EQ(Store([&](CArchive& ar) { wfm::SerializeIntSet(ar, set); }), Bytes(B().i32(3).i32(2).i32(5).i32(9)));
    std::vector<int> empty;
    EXPECT_EQ(Store([&](CArchive& ar) { wfm::SerializeIntArray(ar, empty); }), Bytes(B().i32(0)));
    CMap<int, int, int, int> map;
    Load(B().i32(2).i32(1).i32(10).i32(1).i32(20), [&](CArchive& ar) { wfm::SerializeIntMap(ar, map); });
    int v = 0;
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.Lookup(1, v));
    EXPECT_EQ(v, 20);
    std::vector<int> huge;
    CQorError err;
    Load(B().i32(1000000).i32(1), [&](CArchive& ar) {
        try {
            err = wfm::SerializeIntArray(ar, huge);
        } catch (CException* e) {
            e->Delete();
            err = CQorError(CString(L"thrown"));
        }
    });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_TRUE(huge.empty());
}

TEST(WfmContainerFormsTest, SharedArrayFillsEmptySlots)
{
    CArray<intrusive_ptr<CActivity>> arr;
    arr.Add(Act(3, L"c"));
    arr.Add(nullptr);
    const Bytes bytes = Store([&](CArchive& ar) { wfm::SerializeSharedArray<CActivity>(ar, arr); });
    EXPECT_EQ(bytes, Bytes(B().i32(2).bytes(ActBytes(3, u"c")).bytes(ActBytes(-1, u""))));
    ASSERT_TRUE(arr[1]);
}

TEST(WfmContainerFormsTest, ValueArrayStopsAtTheFailingElement)
{
    CArray<CActivity> arr;
    CQorError err;
    Load(B().i32(4).bytes(ActBytes(1, u"a")).bytes(ActBytes(2, u"b")).u8(7),
         [&](CArchive& ar) { err = wfm::SerializeValueArray(ar, arr); });
    EXPECT_TRUE(err.IsFailed());
    ASSERT_EQ(arr.GetSize(), 4);
    EXPECT_EQ(arr[1].GetID(), 2);
    EXPECT_EQ(arr[3].GetID(), -1);
}

TEST(WfmContainerFormsTest, SharedMapStopsAtAFailingObjectAndKeepsWhatItHeld)
{
    std::map<int, intrusive_ptr<CActivity>> map{{9, Act(9, L"held")}};
    // The second object's unknown version would leave its body to be read as
    // keys and objects; the read ends there instead.
    const Bytes bad = B().i32(3).i32(1).bytes(ActBytes(1, u"a")).i32(2).u8(7).i32(5).i32(3).bytes(ActBytes(3, u"c"));
    CQorError err;
    Load(bad, [&](CArchive& ar) { err = wfm::SerializeSharedMap<CActivity>(ar, map); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 7");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[9]->GetActivityName(), CString(L"held"));

    // A whole form replaces the map; a repeated key keeps the later object.
    const Bytes good = B().i32(2).i32(1).bytes(ActBytes(1, u"a")).i32(1).bytes(ActBytes(1, u"b"));
    Load(good, [&](CArchive& ar) { err = wfm::SerializeSharedMap<CActivity>(ar, map); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[1]->GetActivityName(), CString(L"b"));
}

TEST(WfmSortedArrayTest, OrderRules)
{
    CSortedArray<int> s;
    s.Add(3);
    s.Add(1);
    s.Add(5);
    EXPECT_EQ(s.Find(4), -1);
    EXPECT_EQ(s.Find(5), 2);
    EXPECT_EQ(s.AddUnique(3), -1);
    EXPECT_EQ(s.Add(3), 2);
    EXPECT_EQ(s.GetCount(), 4);
    EXPECT_TRUE(ThrowsInvalidArg([&] { s.GetAt(4); }));
}

TEST(WfmRangesTest, EmptinessEqualityAndGoldenForm)
{
    EXPECT_TRUE((CWfmValueMinMaxPercentT<int>(-1, -1).IsEmpty()));
    EXPECT_FALSE((CWfmValueMinMaxPercentT<int>(2, -1).IsEmpty()));
    CWfmValueMinMaxPercentT<int> zero;
    zero.m_min.m_percent = 0.0;
    EXPECT_FALSE(zero.IsEmpty());
    EXPECT_TRUE((CWfmNumberPercentValueT<int>(1, 12.34561) == CWfmNumberPercentValueT<int>(1, 12.34564)));
    EXPECT_FALSE((CWfmNumberPercentValueT<int>(1, 12.3456) == CWfmNumberPercentValueT<int>(1, 12.3457)));
    EXPECT_TRUE((CWfmNumberPercentValueT<int>(1, -1.0) == CWfmNumberPercentValueT<int>(1, -1.00001)));
    // Beyond the 32-bit range of the scaled value the comparison still holds.
    EXPECT_TRUE((CWfmNumberPercentValueT<int>(1, 500000.00001) == CWfmNumberPercentValueT<int>(1, 500000.00002)));
    EXPECT_FALSE((CWfmNumberPercentValueT<int>(1, 500000.0) == CWfmNumberPercentValueT<int>(1, 500001.0)));
    EXPECT_FALSE((CWfmNumberPercentValueT<int>(1, 3e9) == CWfmNumberPercentValueT<int>(1, 4e9)));

    const Bytes golden = B().u8(0).u8(0).i32(3).f64(-1.0).u8(0).i32(8).f64(-1.0);
    ExpectGolden(CWfmValueMinMaxPercentT<int>(3, 8), golden, [] { return CWfmValueMinMaxPercentT<int>(); });
    ExpectTruncationsFail(golden, [] { return CWfmValueMinMaxPercentT<int>(); });
    ExpectGolden(CWfmValueMinMaxRange<int>(1, 2), Bytes(B().u8(0).i32(1).i32(2)),
                 [] { return CWfmValueMinMaxRange<int>(); });
}

}  // namespace
