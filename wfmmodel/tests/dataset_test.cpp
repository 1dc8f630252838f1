// Request tables: the stored form of a table (golden bytes, empty cells, a
// table without columns, a repeated column id), reads that stop on bad
// bytes, and rows made and inserted through cell access.
#include <gtest/gtest.h>

#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "wfmmodel/container/wfmdataset.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CQorWorkforceDataSetDesc Description(std::initializer_list<UINT> ids)
{
    CQorWorkforceDataSetDesc d;
    d.SetDataSetName(L"Backup");
    for (UINT id : ids) {
        CString name;
        name.Format(L"C%u", id);
        d.AddColumn(CQorWorkforceDataSetColumnDesc(id, name));
    }
    return d;
}

Bytes ValueBytes(const CQorValue& v)
{
    return Store([&](CArchive& ar) { QorStoreValueToArchive(ar, &v); });
}

CQorError Read(CQorWorkforceDBDataSet& set, const Bytes& bytes)
{
    CQorError err;
    Load(bytes, [&](CArchive& ar) { err = set.SerializeQor(ar); });
    return err;
}

B& DescriptionBytes(B& b, std::initializer_list<UINT> ids)
{
    b.u8(0).str(u"Backup").i32(static_cast<int>(ids.size()));
    for (UINT id : ids) {
        const std::string n = "C" + std::to_string(id);
        b.u8(0).u32(id).str(std::u16string(n.begin(), n.end()));
    }
    return b;
}

TEST(DataSetTest, DefaultsAndDescriptionEdits)
{
    const CQorWorkforceDataSetColumnDesc column;
    EXPECT_EQ(column.GetColumnID(), 0u);
    EXPECT_EQ(column.GetColumnName(), CString(L"<Unknown>"));
    EXPECT_TRUE(CQorWorkforceDataSetColumnDesc(3, L"a") != CQorWorkforceDataSetColumnDesc(3, L"A"));

    CQorWorkforceDataSetDesc d;
    EXPECT_EQ(d.GetDataSetName(), CString(L"<Unknown Data>"));
    EXPECT_EQ(d.GetColumnsCount(), 0);
    d.SetColumnsCount(2);
    EXPECT_EQ(d.GetColumnDesc(1).GetColumnName(), CString(L"<Unknown>"));
    d.SetColumnDesc(1, CQorWorkforceDataSetColumnDesc(9, L"x"));
    EXPECT_EQ(d.GetColumnDesc(1).GetColumnID(), 9u);
    EXPECT_TRUE(ThrowsInvalidArg([&] { d.GetColumnDesc(2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { d.SetColumnDesc(-1, column); }));
    d.SetColumnsCount(-1);
    EXPECT_EQ(d.GetColumnsCount(), 0);
    d = Description({1, 2});
    d.Empty();
    EXPECT_EQ(d.GetDataSetName(), CString(L"<Unknown Data>"));
    EXPECT_EQ(d.GetColumnsCount(), 0);
}

TEST(DataSetTest, CellsMakeRowsAndInsertEmptyOnes)
{
    CQorWorkforceDBDataSet set;
    EXPECT_FALSE(set.SetItemValue(0, 1, new CQorValueSimple(1)));  // no columns
    set.SetDescription(Description({4, 7}));
    EXPECT_FALSE(set.InsertLine(0));
    EXPECT_TRUE(set.SetItemValue(5, 7, new CQorValueSimple(70)));
    EXPECT_EQ(set.GetLinesCount(), 6);
    EXPECT_FALSE(set.GetItemValue(4, 7));
    EXPECT_EQ(set.GetItemValue(5, 7)->GetIntValue(), 70);
    EXPECT_FALSE(set.GetItemValue(5, 3));  // unknown column
    EXPECT_FALSE(set.GetItemValue(6, 7));  // one past the last row
    EXPECT_FALSE(set.SetItemValue(-1, 7, new CQorValueSimple(1)));

    EXPECT_TRUE(set.InsertLine(0));
    EXPECT_EQ(set.GetLinesCount(), 7);
    EXPECT_EQ(set.GetItemValue(6, 7)->GetIntValue(), 70);
    EXPECT_FALSE(set.InsertLine(7));

    // Repeated id: the later position wins, and lies beyond the row's cells.
    set.SetDescription(Description({4, 4}));
    EXPECT_EQ(set.GetLinesCount(), 0);
    EXPECT_FALSE(set.SetItemValue(0, 4, new CQorValueSimple(1)));
    set.SetDescription(Description({4, 9, 4}));
    EXPECT_TRUE(set.SetItemValue(0, 9, new CQorValueSimple(9)));
    EXPECT_FALSE(set.SetItemValue(0, 4, new CQorValueSimple(4)));
}

TEST(DataSetTest, StoredFormWithEmptyCells)
{
    PinnedZone zone("Europe/Berlin");
    const CQorTime start(2026, 3, 2, 8, 0, 0);
    CQorWorkforceDBDataSet set;
    set.SetDescription(Description({0, 3}));
    set.SetItemValue(0, 0, new CQorValueSimple(start));
    set.SetItemValue(1, 3, new CQorValueSimple(12));

    B golden;
    golden.u8(0).u8(0);
    DescriptionBytes(golden, {0, 3}).i32(2);
    golden.i32(1).bytes(ValueBytes(CQorValueSimple(start))).i32(0);
    golden.i32(0).i32(1).bytes(ValueBytes(CQorValueSimple(12)));
    EXPECT_EQ(Store([&](CArchive& ar) { set.SerializeQor(ar); }), golden.get());

    CQorWorkforceDBDataSet read;
    ASSERT_FALSE(Read(read, golden).IsFailed());
    EXPECT_EQ(read.GetLinesCount(), 2);
    EXPECT_EQ(read.GetItemValue(0, 0)->GetTimeValue(), start);
    EXPECT_FALSE(read.GetItemValue(0, 3));
    EXPECT_EQ(read.GetItemValue(1, 3)->GetIntValue(), 12);
    EXPECT_EQ(Store([&](CArchive& ar) { read.SerializeQor(ar); }), golden.get());

    // Any flag but 1 is an empty cell and reads no value.
    B flagged;
    flagged.u8(0).u8(0);
    DescriptionBytes(flagged, {0, 3}).i32(1).i32(2).i32(-1);
    CQorWorkforceDBDataSet odd;
    ASSERT_FALSE(Read(odd, flagged).IsFailed());
    EXPECT_EQ(odd.GetLinesCount(), 1);
    EXPECT_FALSE(odd.GetItemValue(0, 0));

    ExpectTruncationsFail(golden.get(), [] { return CQorWorkforceDBDataSet(); });
}

TEST(DataSetTest, TableWithoutColumnsAndBadStreams)
{
    CQorWorkforceDBDataSet empty;
    B bare;
    bare.u8(0).u8(0).u8(0).str(u"<Unknown Data>").i32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { empty.SerializeQor(ar); }), bare.get());

    CQorWorkforceDBDataSet held;
    held.SetDescription(Description({1}));
    held.SetItemValue(3, 1, new CQorValueSimple(1));
    ASSERT_FALSE(Read(held, bare).IsFailed());
    EXPECT_EQ(held.GetLinesCount(), 0);
    EXPECT_EQ(held.GetDescription().GetColumnsCount(), 0);

    struct Row
    {
        const char* name;
        Bytes bytes;
    };
    B version;
    version.u8(0).u8(1);
    B ownVersion;
    ownVersion.u8(1);
    B hugeRows;
    hugeRows.u8(0).u8(0);
    DescriptionBytes(hugeRows, {1}).i32(0x10000000).i32(0);
    B negativeRows;
    negativeRows.u8(0).u8(0);
    DescriptionBytes(negativeRows, {1}).i32(-1);
    B hugeColumns;
    hugeColumns.u8(0).u8(0).u8(0).str(u"x").i32(0x7FFFFFFF);
    B unknownType;
    unknownType.u8(0).u8(0);
    DescriptionBytes(unknownType, {1}).i32(2).i32(1).u32(0xFFFFFF00u).i32(0).i32(0);
    const Row rows[] = {
        {"data set version 1", version},
        {"base version 1", ownVersion},
        {"row count beyond the bytes", hugeRows},
        {"negative row count", negativeRows},
        {"column count beyond the bytes", hugeColumns},
        {"unknown value type", unknownType},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQorWorkforceDBDataSet set;
        EXPECT_TRUE(Read(set, r.bytes).IsFailed());
        EXPECT_LE(set.GetLinesCount(), 1);
    }
}

}  // namespace
