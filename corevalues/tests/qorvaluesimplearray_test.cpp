// Simple arrays: growing and shrinking, element conversion in and out, the
// values new places get, appending, cloning, texts of either width in
// archives, 64-bit elements kept whole, and the bag's int-array getter over
// arrays of every width.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "corevalues/tests/value_kinds_test_util.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"

using namespace kindtest;
using boost::intrusive_ptr;

namespace {

std::wstring Text(const intrusive_ptr<CQorValue>& value)
{
    return value ? value->GetStringValueW().GetStdString() : L"<empty>";
}

TEST(QorValueSimpleArrayTest, SizeChangesAndIndexing)
{
    CQorValueIntArray ints;
    EXPECT_EQ(ints.GetNrElements(), 0);
    EXPECT_EQ(ints.IsArray(), 1);

    // Writing past the end grows the array; the new places get the initial
    // element, the written one the converted value.
    ASSERT_EQ(ints.SetElementAt(4, CQorValueSimple(7)), 1);
    ASSERT_EQ(ints.GetNrElements(), 5);
    EXPECT_EQ(ints[4], 7);
    EXPECT_EQ(ints[0], 32774);
    EXPECT_EQ(ints.SetElementAt(-1, CQorValueSimple(1)), 0);
    EXPECT_FALSE(ints.GetElementAt(5));
    EXPECT_FALSE(ints.GetElementAt(-1));

    EXPECT_EQ(ints.SetNrElements(5), 1);
    EXPECT_EQ(ints.SetNrElements(-5), 1);
    EXPECT_EQ(ints.GetNrElements(), 0);

    CQorValueStringWArray texts;
    ASSERT_EQ(texts.SetElementAt(1, CQorValueSimple(7)), 1);
    EXPECT_EQ(Text(texts.GetElementAt(1)), L"7");
    EXPECT_EQ(Text(texts.GetElementAt(0)), L"32775");
    EXPECT_EQ(texts.GetStringValueW(), CString(L"{32775;7}"));

    texts.Clear();
    EXPECT_EQ(texts.GetNrElements(), 0);
}

// Elements come out as simple values of the array's element kind; the BOOL
// array hands out ints and the percent array doubles.
TEST(QorValueSimpleArrayTest, ElementsConvertInAndOut)
{
    struct Case {
        const char* name;
        intrusive_ptr<CQorValue> array;
        unsigned int elementType;
        std::wstring initial;  // the text of a place SetNrElements added
    };
    const Case cases[] = {
        {"BYTE", CQorValueByteArray::Construct(), 0x10001, L"1"},
        {"char", CQorValueCharArray::Construct(), 0x10002, L"2"},
        {"WORD", CQorValueWordArray::Construct(), 0x10003, L"32771"},
        {"short", CQorValueShortArray::Construct(), 0x10004, L"-32764"},
        {"DWORD", CQorValueDWordArray::Construct(), 0x10005, L"32773"},
        {"int", CQorValueIntArray::Construct(), 0x10006, L"32774"},
        {"StringW", CQorValueStringWArray::Construct(), 0x10007, L"32775"},
        {"BOOL", CQorValueBoolArray::Construct(), 0x10006, L"32777"},
        {"double", CQorValueDoubleArray::Construct(), 0x1000A, L"32778.000000"},
        {"StringA", CQorValueStringAArray::Construct(), 0x1000B, L"32779"},
        {"int64", CQorValueInt64Array::Construct(), 0x1000D, L"32781"},
        {"uint64", CQorValueUInt64Array::Construct(), 0x1000E, L"32782"},
        {"Percent", CQorValuePercentArray::Construct(), 0x1000A, L"32783.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.array->SetNrElements(1), 1);
        intrusive_ptr<CQorValue> element = c.array->GetElementAt(0);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->GetFullType().GetId(), c.elementType);
        EXPECT_EQ(Text(element), c.initial);
    }

    // The time kinds: seconds.
    CQorValueTimeArray times;
    times.SetNrElements(1);
    EXPECT_EQ(times.GetElementAt(0)->GetTimeValue().GetTime(), 32776);
    CQorValueTimeSpanArray spans;
    spans.SetNrElements(1);
    EXPECT_EQ(spans.GetElementAt(0)->GetTimeSpanValue().GetTotalSeconds(), 32780);
    CQorValuePercentArray percents;
    percents.SetNrElements(1);
    EXPECT_EQ(percents.GetElementAt(0)->GetFullType().GetId(), 0x1000Au);
    EXPECT_DOUBLE_EQ(percents.GetElementAt(0)->GetDoubleValue(), 32783.0);

    // A double goes in by the element's own getter.
    CQorValueByteArray bytes;
    ASSERT_EQ(bytes.SetElementAt(0, CQorValueSimple(2.9)), 1);
    EXPECT_EQ(bytes[0], 2);
    CQorValueBoolArray bools;
    ASSERT_EQ(bools.SetElementAt(0, CQorValueSimple(2.9)), 1);
    intrusive_ptr<CQorValue> asInt = bools.GetElementAt(0);
    EXPECT_EQ(asInt->GetFullType().GetId(), 0x10006u);
    EXPECT_EQ(asInt->GetIntValue(), 2);
    percents.SetAt(0, 0.5);
    EXPECT_EQ(Text(percents.GetElementAt(0)), L"0.500000");
}

TEST(QorValueSimpleArrayTest, SixtyFourBitElementsStayWhole)
{
    CQorValueInt64Array big;
    ASSERT_EQ(big.SetElementAt(0, CQorValueSimple(std::int64_t(0x123456789A))), 1);
    ASSERT_EQ(big.SetElementAt(1, CQorValueSimple(std::int64_t(-5))), 1);
    Loaded loaded = LoadValue(StoreValue(big));
    ASSERT_TRUE(loaded.result.IsSuccess());
    ASSERT_EQ(loaded.value->GetFullType().GetId(), 0x800Du);
    EXPECT_EQ(loaded.value->GetElementAt(0)->GetInt64Value(), 0x123456789A);
    EXPECT_EQ(loaded.value->GetElementAt(1)->GetInt64Value(), -5);

    CQorValueUInt64Array unsignedBig;
    unsignedBig.SetElementAt(0, CQorValueSimple(std::uint64_t(0xFFFFFFFF00000001ull)));
    Loaded u = LoadValue(StoreValue(unsignedBig));
    ASSERT_TRUE(u.result.IsSuccess());
    EXPECT_EQ(u.value->GetElementAt(0)->GetUInt64Value(), 0xFFFFFFFF00000001ull);
}

TEST(QorValueSimpleArrayTest, AppendingCloningAndEquality)
{
    CQorValueWordArray words;
    words.Add(1);
    words.Add(2);
    CQorValueWordArray more;
    more.Add(3);
    ASSERT_EQ(words.AddValue(more), 1);
    EXPECT_EQ(words.GetStringValueW(), CString(L"{1;2;3}"));
    // Added to itself: refused, unchanged.
    EXPECT_EQ(words.AddValue(words), 0);
    EXPECT_EQ(words.GetNrElements(), 3);

    // Another element kind is appended element by element, converted.
    CQorValueDWordArray dwords;
    ASSERT_EQ(dwords.AddValue(words), 1);
    EXPECT_EQ(dwords.GetStringValueW(), CString(L"{1;2;3}"));
    // A scalar is appended as one element.
    ASSERT_EQ(dwords.AddValue(CQorValueSimple(9)), 1);
    EXPECT_EQ(dwords.GetNrElements(), 4);

    intrusive_ptr<CQorValue> clone(dwords.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->IsEqualValue(dwords), 1);
    dwords.SetAt(0, 100);
    EXPECT_EQ(clone->GetElementAt(0)->GetIntValue(), 1);
    EXPECT_EQ(clone->IsEqualValue(dwords), 0);
    // Same elements, other kind: not equal.
    EXPECT_EQ(words.IsEqualValue(*clone), 0);
}

// Text elements written by either kind of text array read into the other.
TEST(QorValueSimpleArrayTest, TextElementsOfEitherWidthRead)
{
    CQorValueStringAArray narrow;
    ASSERT_TRUE(LoadBody(narrow, FromHex("00 00 01 00 " + W("ab"))).IsSuccess());
    ASSERT_EQ(narrow.GetNrElements(), 1);
    EXPECT_EQ(narrow[0], CStringA("ab"));

    CQorValueStringWArray wide;
    ASSERT_TRUE(LoadBody(wide, FromHex("00 00 02 00 02 61 62 00")).IsSuccess());
    ASSERT_EQ(wide.GetNrElements(), 2);
    EXPECT_EQ(wide[0], CString(L"ab"));
    EXPECT_EQ(wide[1], CString(L""));
}

TEST(QorValueSimpleArrayTest, ReadingReplacesTheElementsOrReportsTheError)
{
    CQorValueIntArray ints;
    ints.Add(9);
    ints.Add(9);
    ints.Add(9);
    ASSERT_TRUE(LoadBody(ints, FromHex("00 00 01 00 05 00 00 00")).IsSuccess());
    EXPECT_EQ(ints.GetStringValueW(), CString(L"{5}"));

    CQorError version = LoadBody(ints, FromHex("00 01 00 00"));
    EXPECT_STREQ(version.GetDisplayName().GetString(), L"Unknown serialize version 1");
    EXPECT_EQ(ints.GetStringValueW(), CString(L"{5}"));
    EXPECT_TRUE(LoadBody(ints, FromHex("00 00 02 00 05 00 00")).IsFailed());
}

// The bag's int-array getter reads through the elements, so arrays of any
// element width give their numbers and nothing beyond their storage.
TEST(QorValueSimpleArrayTest, BagIntArrayGetterReadsEveryWidth)
{
    CQorPropertyBag bag(1, L"b");
    intrusive_ptr<CQorValueByteArray> bytes(new CQorValueByteArray());
    bytes->Add(1);
    bytes->Add(200);
    bytes->Add(3);
    intrusive_ptr<CQorValueInt64Array> big(new CQorValueInt64Array());
    big->Add(-7);
    big->Add(0x100000002);
    bag.AddProperty(new CQorProperty(1, bytes.get(), L"bytes"), 0x7FFFFFFF);
    bag.AddProperty(new CQorProperty(2, big.get(), L"big"), 0x7FFFFFFF);

    CArray<int> out;
    ASSERT_EQ(bag.GetIntArrayValue(1, out), 1);
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 200);
    EXPECT_EQ(out[2], 3);
    CArray<int> wide;
    ASSERT_EQ(bag.GetIntArrayValue(2, wide), 1);
    ASSERT_EQ(wide.GetSize(), 2);
    EXPECT_EQ(wide[0], -7);
}

}  // namespace
