// Time-sheet records, days and the collection: keys, versions, merging, and
// reads that fail leaving the target as it was.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmtimesheet.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

Bytes IntPair(int user, int imported) { return B().u8(0).i32(user).i32(imported); }

// A version-1 record with only the login duration set.
Bytes RecordBytes(int loginImported)
{
    return B()
        .u8(1)
        .bytes(IntPair(-1, loginImported))
        .i32(0)
        .u8(0).i32(-1).i32(-1).i32(-1).str(u"")
        .u8(0).i32(-1).i32(-1).str(u"")
        .bytes(IntPair(-1, -1))
        .bytes(IntPair(-1, -1))
        .u8(0).f64(-1).f64(-1)
        .u8(0).f64(-1).f64(-1)
        .bytes(IntPair(-1, -1));
}

TEST(WfmTimeSheetTest, RecordAmountsAndValues)
{
    CWfmTimeSheetDataObj r;
    r.AddTimeOffValue(0, 3);
    r.AddTimeOffValue(-2, 3);
    EXPECT_EQ(r.GetTimeOffValue(3), -1);
    EXPECT_EQ(r.AlterTimeOffValue(3, 5, 1), 0);
    r.AddTimeOffValue(4, 3);
    r.AddTimeOffValue(4, 3);
    EXPECT_EQ(r.GetTimeOffValue(3), 8);
    r.RemoveTimeOffValues();
    r.SetTimeOffValue(2, 7);
    EXPECT_EQ(r.AlterTimeOffValue(3, 5, 1), 1);
    EXPECT_EQ(r.GetTimeOffValue(3), 5);
    EXPECT_EQ(r.AlterTimeOffValue(7, 5, 0), 1);
    EXPECT_EQ(r.GetTimeOffValue(7), -3);
    r.SetTimeOffValue(-1, 9);
    EXPECT_EQ(r.GetTotalTimeOffHours(), 2);

    r.GetLoginDurationValue() = CWfmTimeSheetValue<int>(480, 470);
    r.GetAttendanceValue() = CWfmTimeSheetValue<double>(95.5, 97.0);
    r.GetScheduleInfoValue().m_scheduledTime = 480;
    CWfmTimeSheetDataObj copy(r);
    EXPECT_TRUE(copy == r);
    copy.RemoveUserValues();
    EXPECT_EQ(copy.GetLoginDurationValue().m_imported, 480);
    EXPECT_EQ(copy.GetLoginDurationValue().m_user, -1);
    EXPECT_TRUE(copy != r);
    r.RemoveImportedValues();
    EXPECT_EQ(r.GetAttendanceValue().m_user, 97.0);
    EXPECT_EQ(r.GetAttendanceValue().m_imported, -1.0);
    EXPECT_FALSE(r.GetScheduleInfoValue().IsValid());
    EXPECT_EQ(r.GetTimeOffValue(3), 5);
}

TEST(WfmTimeSheetTest, RecordFormsOfBothVersions)
{
    CWfmTimeSheetValue<int> pair(5, -1);
    ExpectGolden(pair, B().u8(0).i32(-1).i32(5), [] { return CWfmTimeSheetValue<int>(); });

    CWfmTimeSheetDataObj r;
    r.GetLoginDurationValue().m_imported = 420;
    ExpectGolden(r, RecordBytes(420), [] { return CWfmTimeSheetDataObj(); });
    ExpectTruncationsFail(RecordBytes(420), [] { return CWfmTimeSheetDataObj(); });

    CWfmTimeSheetDataObj old;
    old.GetOvertimeValue().m_user = 15;
    CQorError err;
    Load(B().u8(0).bytes(IntPair(30, 40)).i32(1).i32(2).i32(60), [&](CArchive& ar) { err = old.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(old.GetLoginDurationValue().m_user, 30);
    EXPECT_EQ(old.GetTimeOffValue(2), 60);
    EXPECT_EQ(old.GetOvertimeValue().m_user, 15);
}

TEST(WfmTimeSheetTest, DateKeysAndRanges)
{
    PinnedZone zone("Europe/Berlin");
    const int key = CWfmTimeSheetDataCollection::GetTimeSheetDataKey(T(2000, 3, 5, 17, 30));
    EXPECT_EQ(key, 0x1C800000 + (4 << 17) + (2 << 13) + 2000);
    EXPECT_EQ(CWfmTimeSheetDataCollection::GetTimeSheetDataTime(key), T(2000, 3, 5));
    EXPECT_FALSE(CWfmTimeSheetDataCollection::GetTimeSheetDataTime(-1).IsValid());
    EXPECT_FALSE(CWfmTimeSheetDataCollection::GetTimeSheetDataTime(0).IsValid());

    CWfmTimeSheetDataCollection c;
    const tag_WfmDataParams three =
        CWfmTimeSheetDataCollection::GetTimeSheetDataParams(CWfmTimeInterval(T(2026, 3, 28), T(2026, 3, 31)));
    EXPECT_EQ(three.m_dayCount, 3u);
    c.SetDayData(T(2026, 3, 28), new CWfmDayTimeSheetData);
    c.SetDayData(T(2026, 3, 30), new CWfmDayTimeSheetData);
    EXPECT_EQ(c.IsDataAvailable(three), 0);
    c.SetDayData(T(2026, 3, 29, 12), nullptr);  // a key without a day counts
    EXPECT_EQ(c.IsDataAvailable(three), 1);
    CWfmTimeSheetDataCollection complete(1);
    EXPECT_EQ(complete.IsDataAvailable(three), 1);

    EXPECT_FALSE(c.GetAgentDayValueOb(T(2026, 4, 1), 5, 0));
    EXPECT_FALSE(c.GetDayData(T(2026, 4, 1)));
    c.SetLoginDurationValue(T(2026, 4, 1, 9), 5, CWfmTimeSheetValue<int>(480, -1));
    std::set<int> agents;
    EXPECT_EQ(c.GetDayAgents(T(2026, 4, 1), agents), 1);
    EXPECT_EQ(agents, std::set<int>{5});
}

TEST(WfmTimeSheetTest, SavingChangedDaysAndRanges)
{
    PinnedZone zone("Europe/Berlin");
    CWfmTimeSheetDataCollection c;
    EXPECT_TRUE(Store([&](CArchive& ar) { EXPECT_FALSE(c.SaveChangedData(ar).IsFailed()); }).empty());
    c.SetLoginDurationValue(T(2026, 3, 29), 7, CWfmTimeSheetValue<int>(420, -1));
    c.GetDayData(T(2026, 3, 29))->SetIsChanged(1);
    const int key = CWfmTimeSheetDataCollection::GetTimeSheetDataKey(T(2026, 3, 29));
    const Bytes changed = Store([&](CArchive& ar) { c.SaveChangedData(ar); });
    EXPECT_EQ(changed, Bytes(B().i32(1).i32(key).u8(0).i32(1).i32(7).bytes(RecordBytes(420))));
    EXPECT_EQ(c.GetDayData(T(2026, 3, 29))->IsChanged(), 0);

    CWfmTimeSheetDataCollection empty;
    const auto params =
        CWfmTimeSheetDataCollection::GetTimeSheetDataParams(CWfmTimeInterval(T(2026, 3, 28), T(2026, 3, 30)));
    const Bytes range = Store([&](CArchive& ar) { empty.SaveData(ar, params); });
    const int k28 = CWfmTimeSheetDataCollection::GetTimeSheetDataKey(T(2026, 3, 28));
    EXPECT_EQ(range, Bytes(B().i32(2).i32(k28).u8(0).i32(0).i32(key).u8(0).i32(0)));
    EXPECT_EQ(empty.GetCount(), 0);

    CQorError err;
    Load(range, [&](CArchive& ar) { err = empty.SaveData(ar, params); });
    EXPECT_EQ(err.GetCode(), static_cast<DWORD>(E_INVALIDARG));
}

TEST(WfmTimeSheetTest, MergingAndFailedReadsChangeNothing)
{
    PinnedZone zone("Europe/Berlin");
    CWfmTimeSheetDataCollection c;
    c.SetLoginDurationValue(T(2026, 3, 29), 7, CWfmTimeSheetValue<int>(1, -1));
    const int k29 = CWfmTimeSheetDataCollection::GetTimeSheetDataKey(T(2026, 3, 29));
    const int k30 = CWfmTimeSheetDataCollection::GetTimeSheetDataKey(T(2026, 3, 30));
    const Bytes two = B().i32(2).i32(k29).u8(0).i32(1).i32(7).bytes(RecordBytes(420)).i32(k30).u8(0).i32(0);
    CArray<tag_WfmDataChanged> changes;
    tag_WfmDataChanged change(12, 0);
    CQorError err;
    Load(two, [&](CArchive& ar) { err = c.LoadData(ar, change, changes); });
    EXPECT_FALSE(err.IsFailed());
    ASSERT_EQ(changes.GetSize(), 2);
    EXPECT_EQ(changes[0].m_operation, 1);
    EXPECT_EQ(changes[0].m_changerID, 12);
    EXPECT_EQ(changes[0].m_params.m_dayCount, 0u);
    EXPECT_EQ(c.GetAgentDayValueOb(T(2026, 3, 29), 7, 0)->GetLoginDurationValue().m_imported, 420);

    // The second day's record is cut short: nothing is merged.
    const Bytes before = Store([&](CArchive& ar) { c.SaveData(ar, CWfmTimeSheetDataCollection::GetTimeSheetDataParams(CWfmTimeInterval(T(2026, 3, 29), T(2026, 3, 31)))); });
    const Bytes bad = B().i32(2).i32(k29).u8(0).i32(1).i32(7).bytes(RecordBytes(5)).i32(k30).u8(0).i32(1).i32(8).u8(1);
    changes.RemoveAll();
    Load(bad, [&](CArchive& ar) { err = c.LoadData(ar, change, changes); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(changes.GetSize(), 0);
    EXPECT_EQ(c.GetAgentDayValueOb(T(2026, 3, 29), 7, 0)->GetLoginDurationValue().m_imported, 420);
    const Bytes after = Store([&](CArchive& ar) { c.SaveData(ar, CWfmTimeSheetDataCollection::GetTimeSheetDataParams(CWfmTimeInterval(T(2026, 3, 29), T(2026, 3, 31)))); });
    EXPECT_EQ(before, after);

    // A day whose record fails keeps its records.
    CWfmDayTimeSheetData day;
    day.SetAt(3, new CWfmTimeSheetDataObj);
    Load(B().u8(0).i32(2).i32(4).bytes(RecordBytes(1)).i32(5).u8(7), [&](CArchive& ar) { err = day.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(day.GetCount(), 1);
    EXPECT_TRUE(day.PLookup(3) != nullptr);
    // Counts beyond the bytes.
    Load(B().i32(0x40000000), [&](CArchive& ar) { err = c.LoadData(ar, change, changes); });
    EXPECT_TRUE(err.IsFailed());
}

}  // namespace
