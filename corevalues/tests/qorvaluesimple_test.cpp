// Simple values: golden byte forms with round trips and damaged input, the
// conversions of the getters, texts, arithmetic (including the cases the
// hardware would trap on), comparisons, bitwise operators and shifts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "value_test_util.h"

using valuetest::Bytes;
using valuetest::FromHex;
using valuetest::Hex;
using valuetest::LoadBytes;
using valuetest::StoreBytes;

namespace {

// Runs the value's SerializeQor storing and returns the bytes.
Bytes Store(CQorValue& v)
{
    return StoreBytes([&](CArchive& ar) { ASSERT_TRUE(v.SerializeQor(ar).IsSuccess()); });
}

CQorError Load(CQorValue& v, const Bytes& bytes, std::size_t* consumed = nullptr)
{
    CQorError result;
    const std::size_t used = LoadBytes(bytes, [&](CArchive& ar) { result = v.SerializeQor(ar); });
    if (consumed != nullptr)
        *consumed = used;
    return result;
}

// Builds a fresh value of the same sub-type.
boost::intrusive_ptr<CQorValueSimple> Fresh(const CQorValueSimple& like)
{
    return new CQorValueSimple(static_cast<QORVALUE_SIMPLE_TYPE>(like.GetValueSimpleType()));
}

struct GoldenCase {
    const char* name;
    boost::intrusive_ptr<CQorValueSimple> value;
    const char* hex;  // base part 00, version 01, payload
};

std::vector<GoldenCase> GoldenCases()
{
    return {
        {"null simple", new CQorValueSimple(), "00 01"},
        {"BYTE", new CQorValueSimple(static_cast<unsigned char>(0xAB)), "00 01 AB"},
        {"char", new CQorValueSimple(static_cast<char>(-1)), "00 01 FF"},
        {"WORD", new CQorValueSimple(static_cast<unsigned short>(0x1234)), "00 01 34 12"},
        {"short", new CQorValueSimple(static_cast<short>(-2)), "00 01 FE FF"},
        {"DWORD", new CQorValueSimple(0xDEADBEEFu), "00 01 EF BE AD DE"},
        {"int", new CQorValueSimple(1), "00 01 01 00 00 00"},
        {"wide text", new CQorValueSimple(L"ab"), "00 01 FF FE FF 02 61 00 62 00"},
        {"time", new CQorValueSimple(CQorTime(3600)), "00 01 10 0E 00 00 00 00 00 00"},
        {"bool", new CQorValueSimple(true), "00 01 01"},
        {"double", new CQorValueSimple(1.5, 0), "00 01 00 00 00 00 00 00 F8 3F"},
        {"narrow text", new CQorValueSimple("ab"), "00 01 02 61 62"},
        {"span", new CQorValueSimple(CTimeSpan(-90061)), "00 01 33 A0 FE FF FF FF FF FF"},
        {"int64", new CQorValueSimple(std::int64_t(-2)), "00 01 FE FF FF FF FF FF FF FF"},
        {"uint64", new CQorValueSimple(std::uint64_t(0x0102030405060708ull)), "00 01 08 07 06 05 04 03 02 01"},
        {"percent", new CQorValueSimple(12.5, 1), "00 01 00 00 00 00 00 00 29 40"},
        {"empty wide text", new CQorValueSimple(L""), "00 01 FF FE FF 00"},
        {"character beyond the BMP", new CQorValueSimple(L"\U0001F600"), "00 01 FF FE FF 02 3D D8 00 DE"},
    };
}

TEST(QorValueSimpleSerializeTest, GoldenFormsAndRoundTrips)
{
    for (GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Store(*c.value);
        EXPECT_EQ(Hex(bytes), Hex(FromHex(c.hex)));

        boost::intrusive_ptr<CQorValueSimple> back = Fresh(*c.value);
        std::size_t consumed = 0;
        EXPECT_TRUE(Load(*back, bytes, &consumed).IsSuccess());
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_TRUE(*back == *c.value);
    }
}

TEST(QorValueSimpleSerializeTest, EveryTruncationFailsCleanly)
{
    for (GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Store(*c.value);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(n);
            boost::intrusive_ptr<CQorValueSimple> back = Fresh(*c.value);
            const CQorError result = Load(*back, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
            EXPECT_TRUE(result.IsFailed());
            EXPECT_FALSE(result.GetDisplayName().IsEmpty());
        }
    }
}

TEST(QorValueSimpleSerializeTest, RegistryBuildsEveryKindFromItsStoredId)
{
    for (GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = StoreBytes([&](CArchive& ar) { ASSERT_TRUE(QorStoreValueToArchive(ar, c.value.get()).IsSuccess()); });
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(Hex(Bytes(bytes.begin() + 4, bytes.end())), Hex(FromHex(c.hex)));

        boost::intrusive_ptr<CQorValue> back;
        CQorError result;
        LoadBytes(bytes, [&](CArchive& ar) {
            result = CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(ar, back);
        });
        ASSERT_TRUE(result.IsSuccess());
        ASSERT_TRUE(back);
        if (c.value->GetFullType() == QOR_TYPE_PERCENT) {
            // The percent id is registered with the double factory: the
            // number survives, the kind becomes a double.
            EXPECT_EQ(back->GetFullType(), QOR_TYPE_DOUBLE);
            EXPECT_EQ(back->GetDoubleValue(), 12.5);
            continue;
        }
        const auto* simple = dynamic_cast<const CQorValueSimple*>(back.get());
        ASSERT_NE(simple, nullptr);
        EXPECT_TRUE(*simple == *c.value);
    }
}

TEST(QorValueSimpleSerializeTest, LongTextsUseTheLongerLengthForms)
{
    CQorValueSimple wide(CString(L'x', 300));
    const Bytes bytes = Store(wide);
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + 8)), "00 01 FF FE FF FF 2C 01");
    EXPECT_EQ(bytes.size(), 8u + 600u);
    CQorValueSimple back(QORVALUE_SIMPLE_STRINGW);
    EXPECT_TRUE(Load(back, bytes).IsSuccess());
    EXPECT_EQ(back.GetStringValueW().GetLength(), 300);
}

TEST(QorValueSimpleSerializeTest, TextsReadEitherWidth)
{
    CQorValueSimple narrow(QORVALUE_SIMPLE_STRINGA);
    EXPECT_TRUE(Load(narrow, FromHex("00 01 FF FE FF 02 61 00 62 00")).IsSuccess());
    EXPECT_STREQ(narrow.GetStringValueA().GetString(), "ab");
    EXPECT_EQ(narrow.GetFullType(), QOR_TYPE_STRINGA);

    CQorValueSimple wide(QORVALUE_SIMPLE_STRINGW);
    EXPECT_TRUE(Load(wide, FromHex("00 01 02 61 62")).IsSuccess());
    EXPECT_STREQ(wide.GetStringValueW().GetString(), L"ab");
}

TEST(QorValueSimpleSerializeTest, VersionZeroCarriesTheSubType)
{
    CQorValueSimple v(5);
    EXPECT_TRUE(Load(v, FromHex("00 00 0B 00 00 00 02 61 62")).IsSuccess());
    EXPECT_EQ(v.GetFullType(), QOR_TYPE_STRINGA);
    EXPECT_STREQ(v.GetStringValueA().GetString(), "ab");

    // A text value read as version 0 of an int drops its text.
    CQorValueSimple t(L"old");
    EXPECT_TRUE(Load(t, FromHex("00 00 06 00 00 00 2A 00 00 00")).IsSuccess());
    EXPECT_EQ(t.GetFullType(), QOR_TYPE_INT);
    EXPECT_EQ(t.GetIntValue(), 42);

    CQorValueSimple bad;
    const CQorError result = Load(bad, FromHex("00 00 20 00 00 00"));
    EXPECT_EQ(result.GetCode(), static_cast<LONG>(0x80004001));
}

TEST(QorValueSimpleSerializeTest, DamagedInputGivesErrors)
{
    struct Case {
        const char* name;
        QORVALUE_SIMPLE_TYPE type;
        const char* hex;
        const wchar_t* text;  // expected error text, or null for any
    };
    const Case cases[] = {
        {"unknown version", QORVALUE_SIMPLE_INT, "00 02 01 00 00 00", L"Unknown serialize version 2"},
        {"unknown base version", QORVALUE_SIMPLE_INT, "05 01 01 00 00 00", L"Unknown serialize version 5"},
        {"text longer than the data", QORVALUE_SIMPLE_STRINGW, "00 01 FF FE FF FF 00 10 61 00", nullptr},
        {"64-bit text length", QORVALUE_SIMPLE_STRINGW, "00 01 FF FE FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
         nullptr},
        {"narrow 32-bit length", QORVALUE_SIMPLE_STRINGA, "00 01 FF FF FF 00 00 00 10 41 42", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQorValueSimple v(c.type);
        const CQorError result = Load(v, FromHex(c.hex));
        EXPECT_TRUE(result.IsFailed());
        if (c.text != nullptr) {
            EXPECT_STREQ(result.GetDisplayName().GetString(), c.text);
        }
    }
}

// --- getters

TEST(QorValueSimpleGetterTest, IntegersConvertByWidthAndSign)
{
    const CQorValueSimple c(static_cast<char>(-1));
    EXPECT_EQ(c.GetWORDValue(), 65535);
    EXPECT_EQ(c.GetDWORDValue(), 4294967295u);
    EXPECT_EQ(c.GetIntValue(), -1);
    EXPECT_EQ(c.GetInt64Value(), -1);
    EXPECT_EQ(c.GetDoubleValue(), -1.0);
    EXPECT_STREQ(c.GetStringValueW().GetString(), L"-1");

    const CQorValueSimple b(static_cast<unsigned char>(255));
    EXPECT_EQ(b.GetCharValue(), -1);
    EXPECT_EQ(b.GetIntValue(), 255);
    EXPECT_STREQ(b.GetStringValueW().GetString(), L"255");

    const CQorValueSimple u(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(u.GetDoubleValue(), 18446744073709551616.0);
    EXPECT_STREQ(u.GetStringValueW().GetString(), L"18446744073709551615");
    EXPECT_EQ(CQorValueSimple(std::int64_t(-5)).GetUInt64Value(), static_cast<std::uint64_t>(-5));
    EXPECT_TRUE(CQorValueSimple(static_cast<short>(0)).GetTimeSpanValue() == CTimeSpan(0));
}

TEST(QorValueSimpleGetterTest, DoublesTruncateAndSaturate)
{
    struct Case {
        double value;
        int asInt;
        std::int64_t asInt64;
        DWORD asDword;
        std::uint64_t asUInt64;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t i64min = std::numeric_limits<std::int64_t>::min();
    const Case cases[] = {
        {2.9, 2, 2, 2, 2},
        {-2.9, -2, -2, 0xFFFFFFFEu, static_cast<std::uint64_t>(-2)},
        {4294967296.0 + 7, std::numeric_limits<int>::max(), 4294967303LL, 7, 4294967303ull},
        {1e300, std::numeric_limits<int>::max(), i64max, 0xFFFFFFFFu, std::numeric_limits<std::uint64_t>::max()},
        {-1e300, std::numeric_limits<int>::min(), i64min, 0, static_cast<std::uint64_t>(i64min)},
        {9223372036854775808.0, std::numeric_limits<int>::max(), i64max, 0xFFFFFFFFu, 9223372036854775808ull},
        {nan, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const CQorValueSimple v(c.value, 0);
        EXPECT_EQ(v.GetIntValue(), c.asInt);
        EXPECT_EQ(v.GetInt64Value(), c.asInt64);
        EXPECT_EQ(v.GetDWORDValue(), c.asDword);
        EXPECT_EQ(v.GetUInt64Value(), c.asUInt64);
        EXPECT_EQ(v.GetTimeSpanValue().GetTotalSeconds(), c.asInt64);
    }
    EXPECT_TRUE(CQorValueSimple(nan, 0).GetBoolValue());
    EXPECT_FALSE(CQorValueSimple(0.0, 0).GetBoolValue());
}

TEST(QorValueSimpleGetterTest, TextsParseLikeTheRuntime)
{
    struct Case {
        const wchar_t* text;
        int asInt;
        std::int64_t asInt64;
        DWORD asDword;
        bool asBool;
        double asDouble;
    };
    const Case cases[] = {
        {L"abc", 0, 0, 0, false, 0.0},
        {L"12x", 12, 12, 12, true, 12.0},
        {L"  -7", -7, -7, 4294967289u, true, -7.0},
        {L"TRUE", 0, 0, 0, true, 0.0},
        {L"true", 0, 0, 0, true, 0.0},
        {L"False", 0, 0, 0, false, 0.0},
        {L"0", 0, 0, 0, false, 0.0},
        {L"99999999999", std::numeric_limits<int>::max(), 99999999999LL, 0xFFFFFFFFu, true, 99999999999.0},
        {L"-99999999999999999999", std::numeric_limits<int>::min(), std::numeric_limits<std::int64_t>::min(),
         0xFFFFFFFFu, true, -1e20},
        {L"2.75e1", 2, 2, 2, true, 27.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.text).GetString());
        for (bool wide : {true, false}) {
            const CQorValueSimple v = wide ? CQorValueSimple(c.text) : CQorValueSimple(CStringA(c.text));
            EXPECT_EQ(v.GetIntValue(), c.asInt);
            EXPECT_EQ(v.GetInt64Value(), c.asInt64);
            EXPECT_EQ(v.GetDWORDValue(), c.asDword);
            EXPECT_EQ(v.GetBoolValue(), c.asBool);
            EXPECT_DOUBLE_EQ(v.GetDoubleValue(), c.asDouble);
        }
    }
}

TEST(QorValueSimpleGetterTest, TextsToTimes)
{
    // Not a date: the leading number counts as seconds since 1970.
    EXPECT_EQ(CQorValueSimple(L"3600abc").GetTimeValue().GetTime(), 3600);
    const CQorTime expected(2024, 3, 5, 10, 20, 30);
    EXPECT_EQ(CQorValueSimple(L"2024-03-05 10:20:30").GetTimeValue(), expected);
    EXPECT_EQ(CQorValueSimple("2024/03/05").GetTimeValue(), CQorTime(2024, 3, 5, 0, 0, 0));
    // Two-digit years and out-of-range fields are normalised and clamped.
    EXPECT_EQ(CQorValueSimple(L"24-13-40 25:61:61").GetTimeValue(), CQorTime(2024, 12, 31, 23, 59, 59));
    EXPECT_EQ(CQorValueSimple(L"90").GetTimeSpanValue().GetTotalSeconds(), 90);
}

TEST(QorValueSimpleGetterTest, TimesAndSpans)
{
    const CQorValueSimple t(CQorTime(0x100000005LL));
    EXPECT_EQ(t.GetBYTEValue(), 0);
    EXPECT_EQ(t.GetWORDValue(), 0);
    EXPECT_EQ(t.GetDWORDValue(), 0u);
    EXPECT_EQ(t.GetIntValue(), 5);
    EXPECT_EQ(t.GetInt64Value(), 0x100000005LL);
    EXPECT_TRUE(t.GetBoolValue());

    const CQorValueSimple s(CTimeSpan(0x10203));
    EXPECT_EQ(s.GetBYTEValue(), 0x03);
    EXPECT_EQ(s.GetWORDValue(), 0x0203);
    EXPECT_EQ(s.GetTimeValue().GetTime(), 0x10203);
    EXPECT_EQ(CQorValueSimple(3.5, 0).GetTimeValue().GetTime(), 3);
}

TEST(QorValueSimpleGetterTest, TextForms)
{
    struct Case {
        boost::intrusive_ptr<CQorValueSimple> value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {new CQorValueSimple(1.5, 1), L"1.50%"},
        {new CQorValueSimple(1.5, 0), L"1.500000"},
        {new CQorValueSimple(12.5, 1), L"12.50%"},
        {new CQorValueSimple(CTimeSpan(90061)), L"1 01:01:01"},
        {new CQorValueSimple(CTimeSpan(-90061)), L"-1 -1:-1:-1"},
        {new CQorValueSimple(true), L"True"},
        {new CQorValueSimple(false), L"False"},
        {new CQorValueSimple(static_cast<short>(-300)), L"-300"},
        {new CQorValueSimple(std::int64_t(-9000000000LL)), L"-9000000000"},
        {new CQorValueSimple(0xFFFFFFFFu), L"4294967295"},
        {new CQorValueSimple(), L""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.value->GetStringValueW().GetString(), c.text);
    EXPECT_FALSE(CQorValueSimple(CQorTime(0)).GetStringValueW().IsEmpty());
    // A time the runtime cannot break down has no text; nothing is raised.
    EXPECT_TRUE(CQorValueSimple(CQorTime(-5)).GetStringValueW().IsEmpty());
}

// --- setters

TEST(QorValueSimpleSetterTest, SetValueParsesIntoTheOwnSubType)
{
    struct Case {
        QORVALUE_SIMPLE_TYPE type;
        const wchar_t* text;
        const wchar_t* result;
    };
    const Case cases[] = {
        {QORVALUE_SIMPLE_BYTE, L"257", L"1"},
        {QORVALUE_SIMPLE_CHAR, L"200", L"-56"},
        {QORVALUE_SIMPLE_WORD, L"-1", L"65535"},
        {QORVALUE_SIMPLE_DWORD, L"-1", L"4294967295"},
        {QORVALUE_SIMPLE_INT, L"False", L"0"},
        {QORVALUE_SIMPLE_BOOL, L"False", L"False"},
        {QORVALUE_SIMPLE_BOOL, L"tRuE", L"True"},
        {QORVALUE_SIMPLE_BOOL, L"2", L"True"},
        {QORVALUE_SIMPLE_DOUBLE, L"False", L"0.000000"},
        {QORVALUE_SIMPLE_PERCENT, L"33.333", L"33.33%"},
        {QORVALUE_SIMPLE_INT64, L"-9000000000", L"-9000000000"},
        {QORVALUE_SIMPLE_UINT64, L"-1", L"18446744073709551615"},
        {QORVALUE_SIMPLE_TIME_SPAN, L"90061", L"1 01:01:01"},
        {QORVALUE_SIMPLE_STRINGA, L"abc", L"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << CStringA(c.text).GetString());
        CQorValueSimple v(c.type);
        EXPECT_EQ(v.SetValue(CString(c.text)), 1);
        EXPECT_EQ(v.GetValueSimpleType(), c.type);
        EXPECT_STREQ(v.GetStringValueW().GetString(), c.result);
    }
    CQorValueSimple none;
    EXPECT_EQ(none.SetValue(CString(L"5")), 0);
    CQorValueSimple t(QORVALUE_SIMPLE_TIME);
    EXPECT_EQ(t.SetValue(CString(L"7200")), 1);
    EXPECT_EQ(t.GetTimeValue().GetTime(), 7200);
}

TEST(QorValueSimpleSetterTest, SetValueFromAnotherValueKeepsTheSubType)
{
    CQorValueSimple i(0);
    EXPECT_EQ(i.SetValue(CQorValueSimple(L"12")), 1);
    EXPECT_EQ(i.GetFullType(), QOR_TYPE_INT);
    EXPECT_EQ(i.GetIntValue(), 12);

    CQorValueSimple t(QORVALUE_SIMPLE_TIME);
    EXPECT_EQ(t.SetValue(CQorValueSimple(std::int64_t(3600))), 1);
    EXPECT_EQ(t.GetTimeValue().GetTime(), 3600);

    CQorValueSimple w(L"");
    EXPECT_EQ(w.SetValue(CQorValueSimple(2.5, 0)), 1);
    EXPECT_STREQ(w.GetStringValueW().GetString(), L"2.500000");

    CQorValueSimple none;
    EXPECT_EQ(none.SetValue(CQorValueSimple(1)), 0);
}

TEST(QorValueSimpleSetterTest, SetValueConvertTakesTheOtherType)
{
    CQorValueSimple v(5);
    EXPECT_EQ(v.SetValueConvert(CQorValueSimple(L"x")), 1);
    EXPECT_EQ(v.GetFullType(), QOR_TYPE_STRINGW);
    EXPECT_STREQ(v.GetStringValueW().GetString(), L"x");
    EXPECT_EQ(v.SetValueConvert(CQorValue()), 0);
    EXPECT_EQ(v.GetFullType(), QOR_TYPE_STRINGW);
}

TEST(QorValueSimpleSetterTest, ClearKeepsTheSubTypeAndCopiesAreDeep)
{
    CQorValueSimple w(L"abc");
    boost::intrusive_ptr<CQorValue> copy(w.Clone());
    w.Clear();
    EXPECT_EQ(w.GetFullType(), QOR_TYPE_STRINGW);
    EXPECT_TRUE(w.GetStringValueW().IsEmpty());
    EXPECT_STREQ(copy->GetStringValueW().GetString(), L"abc");

    // A cleared text reads as empty but is never strictly equal.
    CQorValueSimple other(L"");
    other.Clear();
    EXPECT_EQ(w.IsEqualValue(CQorValueSimple(L"")), 1);
    EXPECT_EQ(w.IsLessThanValue(CQorValueSimple(L"a")), 1);
    EXPECT_FALSE(w == other);
    EXPECT_EQ(w.AddValue(CQorValueSimple(L"x")), 1);
    EXPECT_STREQ(w.GetStringValueW().GetString(), L"x");

    CQorValueSimple t(CQorTime(10));
    t.Clear();
    EXPECT_EQ(t.IncrementValue(), 0);
    EXPECT_EQ(t.GetTimeValue().GetTime(), 0);

    EXPECT_STREQ(CQorValueSimple(static_cast<const wchar_t*>(nullptr)).GetStringValueW().GetString(), L"");
    EXPECT_STREQ(CQorValueSimple(static_cast<const char*>(nullptr)).GetStringValueA().GetString(), "");
}

// --- arithmetic

TEST(QorValueSimpleArithmeticTest, AddAndSubtract)
{
    CQorValueSimple b(static_cast<unsigned char>(250));
    EXPECT_EQ(b.AddValue(CQorValueSimple(10)), 1);
    EXPECT_EQ(b.GetIntValue(), 4);

    CQorValueSimple f(false);
    EXPECT_EQ(f.AddValue(CQorValueSimple(true)), 1);
    EXPECT_TRUE(f.GetBoolValue());
    EXPECT_EQ(f.AddValue(CQorValueSimple(true)), 1);
    EXPECT_TRUE(f.GetBoolValue());
    EXPECT_EQ(f.SubstractValue(CQorValueSimple(true)), 1);
    EXPECT_FALSE(f.GetBoolValue());

    CQorValueSimple a(L"a");
    EXPECT_EQ(a.AddValue(CQorValueSimple(5)), 1);
    EXPECT_STREQ(a.GetStringValueW().GetString(), L"a5");
    EXPECT_EQ(a.AddValue(CQorValueSimple(1.0, 0)), 1);
    EXPECT_STREQ(a.GetStringValueW().GetString(), L"a51.000000");
    EXPECT_EQ(a.SubstractValue(CQorValueSimple(L"a")), 0);

    CQorValueSimple s(CTimeSpan(10));
    EXPECT_EQ(s.AddValue(CQorValueSimple(5)), 1);
    EXPECT_EQ(s.SubstractValue(CQorValueSimple(CTimeSpan(20))), 1);
    EXPECT_EQ(s.GetTimeSpanValue().GetTotalSeconds(), -5);

    CQorValueSimple none;
    EXPECT_EQ(none.AddValue(CQorValueSimple(1)), 0);
}

TEST(QorValueSimpleArithmeticTest, TimeArithmetic)
{
    const CQorTime noon(2024, 3, 5, 12, 0, 0);
    CQorValueSimple t(noon);
    EXPECT_EQ(t.AddValue(CQorValueSimple(CTimeSpan(90061))), 1);
    EXPECT_EQ(t.GetTimeValue(), CQorTime(2024, 3, 6, 13, 1, 1));
    EXPECT_EQ(t.SubstractValue(CQorValueSimple(CTimeSpan(90061))), 1);
    EXPECT_EQ(t.GetTimeValue(), noon);

    // Two times: the value becomes a double holding the difference.
    CQorValueSimple earlier(noon);
    EXPECT_EQ(earlier.SubstractValue(CQorValueSimple(CQorTime(noon.GetTime() + 90))), 1);
    EXPECT_EQ(earlier.GetFullType(), QOR_TYPE_DOUBLE);
    EXPECT_EQ(earlier.GetDoubleValue(), -90.0);

    CQorValueSimple tick(noon);
    EXPECT_EQ(tick.IncrementValue(), 1);
    EXPECT_EQ(tick.GetTimeValue().GetTime(), noon.GetTime() + 1);
    EXPECT_EQ(tick.DecrementValue(), 1);
    EXPECT_EQ(tick.GetTimeValue(), noon);

    // A time the runtime cannot convert is left as it was.
    CQorValueSimple outside(CQorTime(-100));
    EXPECT_EQ(outside.AddValue(CQorValueSimple(CTimeSpan(86400 * 3))), 0);
    EXPECT_EQ(outside.GetTimeValue().GetTime(), -100);
}

TEST(QorValueSimpleArithmeticTest, DivisionAndRemainderHaveDefinedResults)
{
    struct Case {
        const char* name;
        boost::intrusive_ptr<CQorValueSimple> value;
        boost::intrusive_ptr<CQorValueSimple> divisor;
        int divideResult;
        const wchar_t* quotient;
        int moduloResult;
        const wchar_t* remainder;
    };
    const int intMin = std::numeric_limits<int>::min();
    const std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
    const Case cases[] = {
        {"int by 0", new CQorValueSimple(7), new CQorValueSimple(0), 0, L"7", 0, L"7"},
        {"char -7 by 2", new CQorValueSimple(static_cast<char>(-7)), new CQorValueSimple(2), 1, L"-3", 1, L"-1"},
        {"int -7 by 2", new CQorValueSimple(-7), new CQorValueSimple(2), 1, L"-3", 1, L"-1"},
        {"int min by -1", new CQorValueSimple(intMin), new CQorValueSimple(-1), 1, L"-2147483648", 1, L"0"},
        {"int64 min by -1", new CQorValueSimple(int64Min), new CQorValueSimple(-1), 1, L"-9223372036854775808", 1,
         L"0"},
        {"char min by -1", new CQorValueSimple(static_cast<char>(-128)), new CQorValueSimple(-1), 1, L"-128", 1,
         L"0"},
        {"short min by -1", new CQorValueSimple(static_cast<short>(-32768)), new CQorValueSimple(-1), 1, L"-32768", 1,
         L"0"},
        {"DWORD unsigned", new CQorValueSimple(0xFFFFFFFEu), new CQorValueSimple(2), 1, L"2147483647", 1, L"0"},
        {"DWORD by int -1", new CQorValueSimple(0xFFFFFFFFu), new CQorValueSimple(-1), 1, L"1", 1, L"0"},
        {"uint64 by 3", new CQorValueSimple(std::uint64_t(10)), new CQorValueSimple(3), 1, L"3", 1, L"1"},
        {"double by tiny", new CQorValueSimple(1.0, 0), new CQorValueSimple(0.000001, 0), 0, L"1.000000", 0,
         L"1.000000"},
        {"double", new CQorValueSimple(7.9, 0), new CQorValueSimple(2.2, 0), 1, L"3.590909", 1, L"1.000000"},
        {"double by -1", new CQorValueSimple(-2147483648.0, 0), new CQorValueSimple(-1.0, 0), 1, L"2147483648.000000",
         1, L"0.000000"},
        {"text", new CQorValueSimple(L"7"), new CQorValueSimple(2), 0, L"7", 0, L"7"},
        {"bool", new CQorValueSimple(true), new CQorValueSimple(true), 0, L"True", 0, L"True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boost::intrusive_ptr<CQorValueSimple> q(new CQorValueSimple(*c.value));
        EXPECT_EQ(q->DivideValue(*c.divisor), c.divideResult);
        EXPECT_STREQ(q->GetStringValueW().GetString(), c.quotient);
        boost::intrusive_ptr<CQorValueSimple> r(new CQorValueSimple(*c.value));
        EXPECT_EQ(r->ModuloValue(*c.divisor), c.moduloResult);
        EXPECT_STREQ(r->GetStringValueW().GetString(), c.remainder);
    }
}

TEST(QorValueSimpleArithmeticTest, MultiplyIncrementAndSign)
{
    CQorValueSimple w(static_cast<unsigned short>(300));
    EXPECT_EQ(w.MultiplyValue(CQorValueSimple(300)), 1);
    EXPECT_EQ(w.GetWORDValue(), static_cast<WORD>(90000 & 0xFFFF));

    // Multiplying is refused for kinds it cannot apply to, like every other
    // operator; the value stays.
    CQorValueSimple text(L"ab");
    EXPECT_EQ(text.MultiplyValue(CQorValueSimple(2)), 0);
    EXPECT_STREQ(text.GetStringValueW().GetString(), L"ab");

    CQorValueSimple big(std::numeric_limits<int>::max());
    EXPECT_EQ(big.IncrementValue(), 1);
    EXPECT_EQ(big.GetIntValue(), std::numeric_limits<int>::min());
    EXPECT_EQ(big.MinusValue(), 1);
    EXPECT_EQ(big.GetIntValue(), std::numeric_limits<int>::min());

    CQorValueSimple b(static_cast<unsigned char>(1));
    EXPECT_EQ(b.MinusValue(), 1);
    EXPECT_EQ(b.GetBYTEValue(), 255);
    CQorValueSimple d(5u);
    EXPECT_EQ(d.MinusValue(), 0);
    EXPECT_EQ(d.GetDWORDValue(), 5u);
    CQorValueSimple span(CTimeSpan(30));
    EXPECT_EQ(span.MinusValue(), 1);
    EXPECT_EQ(span.GetTimeSpanValue().GetTotalSeconds(), -30);
    EXPECT_EQ(span.IncrementValue(), 1);
    EXPECT_EQ(span.GetTimeSpanValue().GetTotalSeconds(), -29);
    CQorValueSimple flag(true);
    EXPECT_EQ(flag.IncrementValue(), 0);
    EXPECT_EQ(CQorValueSimple(1).PlusValue(), 1);
    EXPECT_EQ(CQorValueSimple(L"1").PlusValue(), 0);
    CQorValueSimple half(0.5, 0);
    EXPECT_EQ(half.DecrementValue(), 1);
    EXPECT_EQ(half.GetDoubleValue(), -0.5);
}

// --- comparison

TEST(QorValueSimpleCompareTest, DoublesCompareWithTolerance)
{
    const CQorValueSimple one(1.0, 0);
    const CQorValueSimple near(1.0000005, 0);
    EXPECT_EQ(one.IsEqualValue(near), 1);
    EXPECT_FALSE(one == near);
    EXPECT_EQ(one.IsLessThanValue(near), 1);
    EXPECT_EQ(one.IsLessThanOrEqualValue(near), 1);

    const CQorValueSimple sum(0.1 + 0.2, 0);
    EXPECT_FALSE(sum == CQorValueSimple(0.3, 0));
    EXPECT_EQ(sum.IsEqualValue(CQorValueSimple(0.3, 0)), 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CQorValueSimple n(nan, 0);
    EXPECT_EQ(n.IsEqualValue(n), 0);
    EXPECT_EQ(n.IsLessThanValue(one), 0);
    EXPECT_EQ(one.IsLessThanOrEqualValue(n), 0);
    EXPECT_FALSE(n == n);
}

TEST(QorValueSimpleCompareTest, IntegersUseTheirOwnWidthAndSign)
{
    EXPECT_EQ(CQorValueSimple(0xFFFFFFFFu).IsEqualValue(CQorValueSimple(-1)), 1);
    EXPECT_EQ(CQorValueSimple(-1).IsLessThanValue(CQorValueSimple(0)), 1);
    // Unsigned: the other side's -1 reads as the largest DWORD.
    EXPECT_EQ(CQorValueSimple(5u).IsLessThanValue(CQorValueSimple(-1)), 1);
    EXPECT_EQ(CQorValueSimple(static_cast<unsigned char>(1)).IsEqualValue(CQorValueSimple(257)), 1);
    EXPECT_EQ(CQorValueSimple(false).IsLessThanValue(CQorValueSimple(true)), 1);
    EXPECT_EQ(CQorValueSimple(5).IsGreaterThanValue(CQorValueSimple(4)), 1);
    EXPECT_EQ(CQorValueSimple(5).IsGreaterThanOrEqualValue(CQorValueSimple(5)), 1);
    // Strict equality needs the same type.
    EXPECT_FALSE(CQorValueSimple(5) == CQorValueSimple(5u));
    EXPECT_TRUE(CQorValueSimple(5) == CQorValueSimple(5));
    EXPECT_TRUE(CQorValueSimple() == CQorValueSimple());
    EXPECT_EQ(CQorValueSimple().IsEqualValue(CQorValueSimple()), 0);
}

TEST(QorValueSimpleCompareTest, TextsCompareOrdinally)
{
    // UTF-16 order: a character beyond the BMP (a surrogate pair) sorts
    // below U+FFFD.
    EXPECT_EQ(CQorValueSimple(L"\U0001F600").IsLessThanValue(CQorValueSimple(L"\uFFFD")), 1);
    EXPECT_EQ(CQorValueSimple(L"\uFFFD").IsLessThanValue(CQorValueSimple(L"\U0001F600")), 0);
    EXPECT_EQ(CQorValueSimple(L"B").IsLessThanValue(CQorValueSimple(L"a")), 1);
    EXPECT_EQ(CQorValueSimple(L"ab").IsLessThanValue(CQorValueSimple(L"abc")), 1);
    EXPECT_EQ(CQorValueSimple(L"abc").IsEqualValue(CQorValueSimple("abc")), 1);
    EXPECT_EQ(CQorValueSimple(L"Abc").IsEqualValue(CQorValueSimple(L"abc")), 0);
    // Bytes are unsigned.
    EXPECT_EQ(CQorValueSimple("a").IsLessThanValue(CQorValueSimple("\xE9")), 1);
    EXPECT_EQ(CQorValueSimple(L"12").IsEqualValue(CQorValueSimple(12)), 1);
}

TEST(QorValueSimpleCompareTest, TextsOrderStrictlyAndWithEquality)
{
    struct Case {
        const char* left;
        const char* right;
        int less;
        int lessOrEqual;
    };
    const Case cases[] = {
        {"abc", "abd", 1, 1},
        {"abc", "abc", 0, 1},
        {"abd", "abc", 0, 0},
        {"", "a", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " ? " + c.right);
        const CQorValueSimple narrow(c.left);
        const CQorValueSimple wide(CString(CStringA(c.left)));
        const CQorValueSimple right(c.right);
        EXPECT_EQ(narrow.IsLessThanValue(right), c.less);
        EXPECT_EQ(narrow.IsLessThanOrEqualValue(right), c.lessOrEqual);
        EXPECT_EQ(wide.IsLessThanValue(right), c.less);
        EXPECT_EQ(wide.IsLessThanOrEqualValue(right), c.lessOrEqual);
    }
}

TEST(QorValueSimpleCompareTest, TimesAndSpans)
{
    EXPECT_EQ(CQorValueSimple(CQorTime(100)).IsLessThanValue(CQorValueSimple(CQorTime(200))), 1);
    EXPECT_EQ(CQorValueSimple(CQorTime(100)).IsEqualValue(CQorValueSimple(std::int64_t(100))), 1);
    EXPECT_EQ(CQorValueSimple(CTimeSpan(-1)).IsLessThanOrEqualValue(CQorValueSimple(CTimeSpan(-1))), 1);
    CQorValueSimple missing(CQorTime(5));
    missing.Clear();
    EXPECT_EQ(missing.IsEqualValue(CQorValueSimple(CQorTime(0))), 1);
    EXPECT_FALSE(missing == CQorValueSimple(CQorTime(0)));
}

// --- bitwise and shifts

TEST(QorValueSimpleBitTest, BitwiseOperatorsWorkAtTheOwnWidth)
{
    CQorValueSimple d(0xF0u);
    EXPECT_EQ(d.BitwiseORValue(CQorValueSimple(0x0F)), 1);
    EXPECT_EQ(d.GetDWORDValue(), 0xFFu);
    EXPECT_EQ(d.BitwiseANDValue(CQorValueSimple(0x3C)), 1);
    EXPECT_EQ(d.GetDWORDValue(), 0x3Cu);
    EXPECT_EQ(d.BitwiseXORValue(CQorValueSimple(0xFF)), 1);
    EXPECT_EQ(d.GetDWORDValue(), 0xC3u);
    CQorValueSimple w(static_cast<unsigned short>(0));
    EXPECT_EQ(w.BitwiseNOTValue(), 1);
    EXPECT_EQ(w.GetWORDValue(), 0xFFFF);
    EXPECT_EQ(w.GetDWORDValue(), 0xFFFFu);
    CQorValueSimple flag(true);
    EXPECT_EQ(flag.BitwiseORValue(CQorValueSimple(false)), 0);
    CQorValueSimple real(1.0, 0);
    EXPECT_EQ(real.BitwiseNOTValue(), 0);
}

TEST(QorValueSimpleBitTest, Shifts)
{
    struct Case {
        const char* name;
        boost::intrusive_ptr<CQorValueSimple> value;
        int count;
        bool left;
        int result;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"BYTE << 8", new CQorValueSimple(static_cast<unsigned char>(1)), 8, true, 1, L"0"},
        {"BYTE << 33", new CQorValueSimple(static_cast<unsigned char>(1)), 33, true, 1, L"2"},
        {"int << 32", new CQorValueSimple(1), 32, true, 1, L"1"},
        {"int << -1", new CQorValueSimple(1), -1, true, 1, L"-2147483648"},
        {"int64 << 64", new CQorValueSimple(std::int64_t(1)), 64, true, 1, L"0"},
        {"int64 << 256+1", new CQorValueSimple(std::int64_t(1)), 257, true, 1, L"2"},
        {"char >> 1", new CQorValueSimple(static_cast<char>(-128)), 1, false, 1, L"-64"},
        {"BYTE >> 1", new CQorValueSimple(static_cast<unsigned char>(0x80)), 1, false, 1, L"64"},
        {"DWORD >> 31", new CQorValueSimple(0x80000000u), 31, false, 1, L"1"},
        {"int64 >> 70", new CQorValueSimple(std::int64_t(-8)), 70, false, 1, L"-1"},
        {"uint64 >> 64", new CQorValueSimple(std::uint64_t(~0ull)), 64, false, 1, L"0"},
        {"text >> 0", new CQorValueSimple(L"x"), 0, false, 1, L"x"},
        {"text << 1", new CQorValueSimple(L"x"), 1, true, 0, L"x"},
        {"double << 1", new CQorValueSimple(1.0, 0), 1, true, 0, L"1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQorValueSimple count(c.count);
        const int result = c.left ? c.value->LeftShiftValue(count) : c.value->RightShiftValue(count);
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(c.value->GetStringValueW().GetString(), c.text);
    }
}

TEST(QorValueSimpleFactoryTest, FactoriesBuildZeroValuesOfTheirSubType)
{
    struct Case {
        boost::intrusive_ptr<CQorValue> (*factory)();
        CQorValueType type;
        const wchar_t* text;
    };
    const Case cases[] = {
        {&CQorValueSimple::ConstructBYTE, QOR_TYPE_BYTE, L"0"},
        {&CQorValueSimple::ConstructChar, QOR_TYPE_CHAR, L"0"},
        {&CQorValueSimple::ConstructWORD, QOR_TYPE_WORD, L"0"},
        {&CQorValueSimple::ConstructShort, QOR_TYPE_SHORT, L"0"},
        {&CQorValueSimple::ConstructDWORD, QOR_TYPE_DWORD, L"0"},
        {&CQorValueSimple::ConstructInt, QOR_TYPE_INT, L"0"},
        {&CQorValueSimple::ConstructStringW, QOR_TYPE_STRINGW, L""},
        {&CQorValueSimple::ConstructBool, QOR_TYPE_BOOL, L"False"},
        {&CQorValueSimple::ConstructDouble, QOR_TYPE_DOUBLE, L"0.000000"},
        {&CQorValueSimple::ConstructStringA, QOR_TYPE_STRINGA, L""},
        {&CQorValueSimple::ConstructTimeSpan, QOR_TYPE_TIME_SPAN, L"0 00:00:00"},
        {&CQorValueSimple::ConstructInt64, QOR_TYPE_INT64, L"0"},
        {&CQorValueSimple::ConstructUInt64, QOR_TYPE_UINT64, L"0"},
        {&CQorValueSimple::ConstructCQorValueSimple, CQorValueType(QOR_TYPEID_SIMPLE), L""},
    };
    for (const Case& c : cases) {
        boost::intrusive_ptr<CQorValue> v = c.factory();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->GetFullType(), c.type);
        EXPECT_STREQ(v->GetStringValueW().GetString(), c.text);
        EXPECT_EQ(v->GetRefCount(), 1);
    }
    EXPECT_EQ(CQorValueSimple::ConstructTime()->GetTimeValue().GetTime(), 0);
}

}  // namespace
