// Option pairs, option arrays and ID-and-name values: texts, selection,
// element access, equality (edits of descriptions and numbers count), the
// old stored forms, and the number and text views of an ID and name.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "corevalues/tests/value_kinds_test_util.h"
#include "corevalues/values/qorvalueidname.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"

using namespace kindtest;
using boost::intrusive_ptr;

namespace {

CQorValueOptionArray Options(std::initializer_list<COptionPair> pairs, int selected)
{
    CQorValueOptionArray options;
    for (const COptionPair& p : pairs)
        options.GetOptionArray().Add(p);
    options.GetSelectedOption() = selected;
    return options;
}

TEST(QorValueOptionArrayTest, PairsAndTheirTexts)
{
    CQorValueOptionPair pair;
    EXPECT_EQ(pair.GetStringValueW(), CString(L":2147483647"));
    pair.SetOptionPair(COptionPair(L"Low", 1));
    EXPECT_EQ(pair.GetStringValueW(), CString(L"Low:1"));
    EXPECT_EQ(pair.SetValue(CString(L"x")), 0);
    EXPECT_EQ(COptionPair(L"b", 1) > COptionPair(L"A", 2), 1);
    EXPECT_EQ(COptionPair(L"a", 1) > COptionPair(L"A", 2), 0);

    const CString names[] = {L"Red", L"Green", L"Blue"};
    CStringArray texts;
    for (const CString& n : names)
        texts.Add(n);
    CQorValueOptionArray colours(texts);
    EXPECT_EQ(colours.GetStringValueW(), CString(L"{Red:0;Green:1;Blue:2}"));
    EXPECT_EQ(colours.GetSelectedOption(), -1);
    EXPECT_EQ(colours.GetSelectOptionValue(), 0);
    EXPECT_TRUE(colours.GetSelectOptionDesc().IsEmpty());
    EXPECT_EQ(CQorValueOptionArray().GetStringValueW(), CString(L"{}"));
}

TEST(QorValueOptionArrayTest, Selection)
{
    CQorValueOptionArray options = Options({{L"Low", 1}, {L"High", 2}, {L"Other", 2}}, -1);
    EXPECT_EQ(options.SelectOptionByDesc(L"ig", 0), 1);
    EXPECT_EQ(options.GetSelectOptionDesc(), CString(L"High"));
    EXPECT_EQ(options.SelectOptionByDesc(L"high", 1), 0);
    EXPECT_EQ(options.GetSelectedOption(), 1);
    EXPECT_EQ(options.SelectOptionByValue(2), 1);
    EXPECT_EQ(options.GetSelectedOption(), 1);
    EXPECT_EQ(options.SelectOptionByValue(9), 0);
    EXPECT_EQ(options.GetSelectOptionValue(), 2);
    options.Clear();
    EXPECT_EQ(options.GetSelectedOption(), 2147483647);
    EXPECT_EQ(options.GetSelectOptionValue(), 0);
    EXPECT_EQ(options.GetNrElements(), 0);
}

TEST(QorValueOptionArrayTest, ElementsAreOptionPairs)
{
    CQorValueOptionArray options = Options({{L"A", 1}, {L"B", 2}}, 1);
    ASSERT_EQ(options.SetElementAt(5, CQorValueOptionPair(COptionPair(L"F", 6))), 1);
    ASSERT_EQ(options.GetNrElements(), 6);
    EXPECT_EQ(options.GetElementAt(3)->GetStringValueW(), CString(L":2147483647"));
    EXPECT_EQ(options.GetElementAt(5)->GetStringValueW(), CString(L"F:6"));
    EXPECT_EQ(options.GetSelectedOption(), 1);
    EXPECT_EQ(options.SetElementAt(0, CQorValueSimple(3)), 0);
    EXPECT_EQ(options.SetElementAt(-1, CQorValueOptionPair()), 0);
    EXPECT_EQ(options.GetElementAt(0)->GetStringValueW(), CString(L"A:1"));
    EXPECT_FALSE(options.GetElementAt(6));
    EXPECT_EQ(options.SetNrElements(-1), 0);
    EXPECT_EQ(options.GetNrElements(), 6);

    // Adding takes option pairs only.
    EXPECT_EQ(options.AddValue(CQorValueOptionPair(COptionPair(L"G", 7))), 1);
    EXPECT_EQ(options.GetNrElements(), 7);
    EXPECT_EQ(options.AddValue(CQorValueSimple(1)), 0);

    CQorValueOptionArray target;
    EXPECT_EQ(target.SetValue(options), 1);
    EXPECT_EQ(target.IsEqualValue(options), 1);
    EXPECT_EQ(target.SetValue(CQorValueSimple(1)), 0);
    intrusive_ptr<CQorValue> clone(options.Clone());
    EXPECT_EQ(clone->IsEqualValue(options), 1);
}

// Only differences are saved: an edited description or number must make the
// arrays differ.
TEST(QorValueOptionArrayTest, EqualityLooksAtDescriptionsNumbersAndSelection)
{
    const CQorValueOptionArray base = Options({{L"A", 1}, {L"B", 2}}, 1);
    EXPECT_EQ(base.IsEqualValue(Options({{L"A", 1}, {L"B", 2}}, 1)), 1);
    EXPECT_EQ(base.IsEqualValue(Options({{L"C", 7}, {L"D", 9}}, 1)), 0);
    EXPECT_EQ(base.IsEqualValue(Options({{L"A", 1}, {L"b", 2}}, 1)), 0);
    EXPECT_EQ(base.IsEqualValue(Options({{L"A", 1}, {L"B", 3}}, 1)), 0);
    EXPECT_EQ(base.IsEqualValue(Options({{L"A", 1}, {L"B", 2}}, 0)), 0);
    EXPECT_EQ(base.IsEqualValue(Options({{L"A", 1}}, 1)), 0);
    EXPECT_EQ(base.IsEqualValue(CQorValueOptionPair()), 0);

    const CQorValueOptionPair low(COptionPair(L"Low", 1));
    EXPECT_EQ(low.IsEqualValue(CQorValueOptionPair(COptionPair(L"Low", 1))), 1);
    EXPECT_EQ(low.IsEqualValue(CQorValueOptionPair(COptionPair(L"low", 1))), 0);
    EXPECT_EQ(low.IsEqualValue(CQorValueOptionPair(COptionPair(L"Low", 2))), 0);
}

TEST(QorValueOptionArrayTest, OldStoredFormsRead)
{
    // Version 0 of the array: count, then (description, value), selection.
    CQorValueOptionArray options;
    ASSERT_TRUE(LoadBody(options, FromHex("00 00 01 00 00 00 " + W("ab") + "05 00 00 00 00 00 00 00")).IsSuccess());
    ASSERT_EQ(options.GetNrElements(), 1);
    EXPECT_EQ(options.GetElementAt(0)->GetStringValueW(), CString(L"ab:5"));
    EXPECT_EQ(options.GetSelectedOption(), 0);

    // Version 0 of the pair: value, description.
    CQorValueOptionPair pair;
    ASSERT_TRUE(LoadBody(pair, FromHex("00 00 05 00 00 00 " + W("ab"))).IsSuccess());
    EXPECT_EQ(pair.GetStringValueW(), CString(L"ab:5"));
    CQorError unknown = LoadBody(pair, FromHex("00 02 00 05 00 00 00 00"));
    EXPECT_STREQ(unknown.GetDisplayName().GetString(), L"Unknown serialize version 2");
}

TEST(QorValueIDNameTest, NumberAndTextViews)
{
    CQorValueIDName sales(7, L"Sales");
    EXPECT_EQ(sales.GetStringValueW(), CString(L"Sales"));
    EXPECT_EQ(sales.GetIntValue(), 7);
    EXPECT_TRUE(sales.GetBoolValue());
    EXPECT_DOUBLE_EQ(sales.GetDoubleValue(), 7.0);
    EXPECT_EQ(sales.GetTimeValue().GetTime(), 7);
    EXPECT_EQ(sales.GetTimeSpanValue().GetTotalSeconds(), 7);

    CQorValueIDName unset;
    EXPECT_EQ(unset.GetDWORDValue(), 4294967295u);
    EXPECT_EQ(unset.GetInt64Value(), -1);
    EXPECT_EQ(unset.GetUInt64Value(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(unset.GetBYTEValue(), 0xFF);
    EXPECT_EQ(unset.GetShortValue(), -1);
    EXPECT_FALSE(CQorValueIDName(0).GetBoolValue());
    EXPECT_EQ(CQorValueIDName(0x12345, L"").GetWORDValue(), 0x2345);

    EXPECT_EQ(sales.IsEqualValue(CQorValueIDName(7, L"Sales")), 1);
    EXPECT_EQ(sales.IsEqualValue(CQorValueIDName(7, L"sales")), 0);
    EXPECT_EQ(sales.IsEqualValue(CQorValueIDName(8, L"Sales")), 0);
    EXPECT_EQ(sales.IsEqualValue(CQorValueSimple(7)), 0);
    EXPECT_EQ(sales.IsLessThanValue(CQorValueIDName(8, L"Z")), 0);
    EXPECT_EQ(sales.IsGreaterThanValue(CQorValueIDName(1, L"A")), 0);
    EXPECT_EQ(sales.IsGreaterThanOrEqualValue(sales), 0);

    EXPECT_EQ(sales.SupportCastOperator(QOR_TYPE_INT), 1);
    EXPECT_EQ(sales.SupportCastOperator(CQorValueType(0xBu)), 0);
    EXPECT_EQ(sales.SupportEqualityOpertors(CQorValueType(0xBu)), 1);
    EXPECT_EQ(sales.SupportRelationalOperators(QOR_TYPE_STRINGW), 1);
    EXPECT_EQ(sales.SupportEqualityOpertors(CQorValueType(5u)), 0);
    EXPECT_EQ(sales.SetValue(CString(L"x")), 0);

    std::unique_ptr<CQorValueIDName> clone(sales.Clone());
    EXPECT_EQ(clone->IsEqualValue(sales), 1);
}

}  // namespace
