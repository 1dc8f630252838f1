// Value and text converters: writing every simple kind by the display
// formats, reading typed text back, and refusing text that is not a number.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluesimple.h"
#include "uiparts/propedit/stringdataconvertor.h"

namespace {

using ValuePtr = boost::intrusive_ptr<CQorValue>;

boost::intrusive_ptr<CStringSimpleValueConvertor> Conv(CQorValue* v, NUMVAL_DISPLAY_FORMAT f = NUMVAL_DISPLAY_PLAIN,
                                                       int precision = 4)
{
    boost::intrusive_ptr<CStringSimpleValueConvertor> c(new CStringSimpleValueConvertor(v));
    c->SetNumbersDisplayFormat(f);
    c->SetPrecision(precision);
    return c;
}

CString Show(CQorValue* v, NUMVAL_DISPLAY_FORMAT f = NUMVAL_DISPLAY_PLAIN, int precision = 4)
{
    ValuePtr keep(v);
    return Conv(v, f, precision)->GetStringValue();
}

TEST(StringDataConvertor, DefaultsAndPrecisionKeepTheNumberFormat)
{
    CStringSimpleValueConvertor c;
    EXPECT_EQ(c.GetPrecision(), 4);
    EXPECT_EQ(c.GetNumberFormat(), CString(L"%.4f"));
    EXPECT_EQ(c.GetTimeSpanFormat(), CString(L"%W:%M:%S"));
    EXPECT_EQ(c.GetDateTimeFormat(), CString(L"%#c"));
    EXPECT_EQ(c.GetDataConvertType(), QOR_TYPE_NULL);
    c.SetPrecision(2);
    EXPECT_EQ(c.GetNumberFormat(), CString(L"%.2f"));
    c.SetPrecision(-3);
    EXPECT_EQ(c.GetPrecision(), 0);
    EXPECT_EQ(c.GetNumberFormat(), CString(L"%f"));

    CStringDataConvertorProp prop;
    prop.m_nPrecision = 1;
    prop.m_strTimeSpanFormat = L"%W:%M";
    prop.m_eNumbersDisplayFormat = NUMVAL_DISPLAY_GROUP_DOT;
    c.SetDisplayProp(prop);
    CStringDataConvertorProp back;
    c.GetDisplayProp(back);
    EXPECT_EQ(back.m_nPrecision, 1);
    EXPECT_EQ(back.m_strTimeSpanFormat, CString(L"%W:%M"));
    EXPECT_EQ(back.m_eNumbersDisplayFormat, NUMVAL_DISPLAY_GROUP_DOT);
    EXPECT_EQ(c.GetNumberFormat(), CString(L"%.1f"));
}

TEST(StringDataConvertor, WritesEverySimpleKind)
{
    struct Case {
        CQorValue* value;
        NUMVAL_DISPLAY_FORMAT format;
        int precision;
        const wchar_t* text;
    };
    const Case cases[] = {
        {new CQorValueSimple(1.5), NUMVAL_DISPLAY_PLAIN, 0, L"1.500000"},
        {new CQorValueSimple(1234567.5), NUMVAL_DISPLAY_GROUP_COMMA, 2, L"1,234,567.50"},
        {new CQorValueSimple(1234567.5), NUMVAL_DISPLAY_GROUP_DOT, 2, L"1.234.567,50"},
        {new CQorValueSimple(1234567.5), NUMVAL_DISPLAY_DECIMAL_COMMA, 2, L"1234567,50"},
        {new CQorValueSimple(-1234.25), NUMVAL_DISPLAY_GROUP_COMMA, 2, L"-1,234.25"},
        {new CQorValueSimple(-123.0), NUMVAL_DISPLAY_GROUP_COMMA, 1, L"-123.0"},
        {new CQorValueSimple(static_cast<unsigned short>(65535)), NUMVAL_DISPLAY_GROUP_COMMA, 4, L"65,535"},
        {new CQorValueSimple(static_cast<unsigned char>(255)), NUMVAL_DISPLAY_GROUP_COMMA, 4, L"255"},
        {new CQorValueSimple(-1234), NUMVAL_DISPLAY_GROUP_COMMA, 4, L"-1,234"},
        {new CQorValueSimple(-123), NUMVAL_DISPLAY_GROUP_COMMA, 4, L"-123"},
        {new CQorValueSimple(1234567), NUMVAL_DISPLAY_GROUP_DOT, 4, L"1.234.567"},
        {new CQorValueSimple(1234567), NUMVAL_DISPLAY_PLAIN, 4, L"1234567"},
        {new CQorValueSimple(static_cast<std::int64_t>(-9876543210LL)), NUMVAL_DISPLAY_GROUP_COMMA, 4,
         L"-9,876,543,210"},
        {new CQorValueSimple(static_cast<std::uint64_t>(18446744073709551615ULL)), NUMVAL_DISPLAY_PLAIN, 4,
         L"18446744073709551615"},
        {new CQorValueSimple(4000000000u), NUMVAL_DISPLAY_GROUP_COMMA, 4, L"4,000,000,000"},
        {new CQorValueSimple(12.5, 1), NUMVAL_DISPLAY_PLAIN, 4, L"12.50%"},
        {new CQorValueSimple(1234.5, 1), NUMVAL_DISPLAY_GROUP_DOT, 0, L"1.234,50%"},
        {new CQorValueSimple(true), NUMVAL_DISPLAY_PLAIN, 4, L"True"},
        {new CQorValueSimple(false), NUMVAL_DISPLAY_PLAIN, 4, L"False"},
        {new CQorValueSimple(L"text 1,5"), NUMVAL_DISPLAY_GROUP_DOT, 4, L"text 1,5"},
        {new CQorValueSimple(CTimeSpan(93784)), NUMVAL_DISPLAY_PLAIN, 4, L"26:03:04"},
        {new CQorValueSimple(CTimeSpan(-3723)), NUMVAL_DISPLAY_PLAIN, 4, L"-1:02:03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.value, c.format, c.precision), CString(c.text)) << CStringA(CString(c.text)).GetString();
}

TEST(StringDataConvertor, TimeSpanFormats)
{
    struct Case {
        long long seconds;
        const wchar_t* format;
        const wchar_t* text;
    };
    const Case cases[] = {
        {93784, L"%D days %H:%M:%S", L"1 days 02:03:04"},
        {93784, L"%#H:%#M:%#S", L"2:3:4"},
        {3600, L"%W%%", L"1%"},
        {59, L"%W:%M", L"0:00"},
        // An unknown code is written as it stands; nothing is raised.
        {61, L"%M:%S %Q", L"01:01 %Q"},
        {61, L"%M%", L"01%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStringSimpleValueConvertor::FormatTimeSpan(c.seconds, c.format), CString(c.text));
}

TEST(StringDataConvertor, ReadsTypedTextBack)
{
    struct Case {
        CQorValue* value;
        NUMVAL_DISPLAY_FORMAT format;
        const wchar_t* format2;  // time-span format, or null
        const wchar_t* text;
        double expected;
    };
    const Case cases[] = {
        {new CQorValueSimple(0.0), NUMVAL_DISPLAY_GROUP_DOT, nullptr, L"1.234,5", 1234.5},
        {new CQorValueSimple(0.0), NUMVAL_DISPLAY_GROUP_COMMA, nullptr, L"1,234.5", 1234.5},
        {new CQorValueSimple(0.0), NUMVAL_DISPLAY_DECIMAL_COMMA, nullptr, L"2,25", 2.25},
        {new CQorValueSimple(0.0), NUMVAL_DISPLAY_PLAIN, nullptr, L" -3.5e2 ", -350},
        {new CQorValueSimple(0.0, 1), NUMVAL_DISPLAY_PLAIN, nullptr, L"12.50%", 12.5},
        {new CQorValueSimple(0), NUMVAL_DISPLAY_GROUP_COMMA, nullptr, L"-1,234", -1234},
        {new CQorValueSimple(0u), NUMVAL_DISPLAY_GROUP_DOT, nullptr, L"4.000.000.000", 4000000000.0},
        {new CQorValueSimple(static_cast<unsigned short>(0)), NUMVAL_DISPLAY_PLAIN, nullptr, L"65535", 65535},
        {new CQorValueSimple(CTimeSpan(0)), NUMVAL_DISPLAY_PLAIN, nullptr, L"1:30", 90},
        {new CQorValueSimple(CTimeSpan(0)), NUMVAL_DISPLAY_PLAIN, L"%W:%M", L"1:30", 5400},
        {new CQorValueSimple(CTimeSpan(0)), NUMVAL_DISPLAY_PLAIN, nullptr, L"2 03:00:10", 183610},
        {new CQorValueSimple(CTimeSpan(0)), NUMVAL_DISPLAY_PLAIN, nullptr, L"45", 45},
        {new CQorValueSimple(CTimeSpan(0)), NUMVAL_DISPLAY_PLAIN, nullptr, L"26:03:04", 93784},
        {new CQorValueSimple(CTimeSpan(0)), NUMVAL_DISPLAY_PLAIN, nullptr, L"-1:02:03", -3723},
    };
    for (const Case& c : cases) {
        ValuePtr keep(c.value);
        auto conv = Conv(c.value, c.format);
        if (c.format2)
            conv->SetTimeSpanFormat(c.format2);
        ASSERT_TRUE(conv->SetStringValue(CString(c.text))) << CStringA(CString(c.text)).GetString();
        const double got = c.value->GetFullType().GetSubType() == QORVALUE_SIMPLE_TIME_SPAN
                               ? static_cast<double>(c.value->GetTimeSpanValue().GetTimeSpan())
                               : c.value->GetDoubleValue();
        EXPECT_DOUBLE_EQ(got, c.expected) << CStringA(CString(c.text)).GetString();
    }
}

TEST(StringDataConvertor, TextThatIsNotANumberIsRefusedAndTheValueKept)
{
    struct Case {
        CQorValue* value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {new CQorValueSimple(7), L"abc"},
        {new CQorValueSimple(7), L""},
        {new CQorValueSimple(7), L"12abc"},
        {new CQorValueSimple(7), L"99999999999"},
        {new CQorValueSimple(7u), L"-1"},
        {new CQorValueSimple(static_cast<unsigned char>(7)), L"256"},
        {new CQorValueSimple(static_cast<short>(7)), L"40000"},
        {new CQorValueSimple(7.0), L"nan"},
        {new CQorValueSimple(7.0), L"inf"},
        {new CQorValueSimple(7.0), L"0x10"},
        {new CQorValueSimple(7.0), L"1.2.3"},
        {new CQorValueSimple(static_cast<std::uint64_t>(7)), L"-5"},
        {new CQorValueSimple(CTimeSpan(7)), L"1:xx"},
        {new CQorValueSimple(true), L"yes"},
        {new CQorValueSimple(CQorTime(86400 * 400)), L"not a date"},
        {new CQorValueSimple(CQorTime(86400 * 400)), L"2024-13-01"},
        {new CQorValueSimple(CQorTime(86400 * 400)), L"2024-01-01 25:00"},
    };
    for (const Case& c : cases) {
        ValuePtr keep(c.value);
        ValuePtr before(c.value->Clone());
        auto conv = Conv(c.value);
        EXPECT_FALSE(conv->SetStringValue(CString(c.text))) << CStringA(CString(c.text)).GetString();
        EXPECT_TRUE(c.value->IsEqualValue(*before)) << CStringA(CString(c.text)).GetString();
    }
}

TEST(StringDataConvertor, BooleansByWordOrNumber)
{
    ValuePtr v(new CQorValueSimple(false));
    auto conv = Conv(v.get());
    for (const wchar_t* t : {L"TRUE", L"true", L"1", L" -4 "}) {
        v->SetValue(CQorValueSimple(false));
        ASSERT_TRUE(conv->SetStringValue(CString(t)));
        EXPECT_TRUE(v->GetBoolValue()) << CStringA(CString(t)).GetString();
    }
    for (const wchar_t* t : {L"False", L"fAlSe", L"0"}) {
        ASSERT_TRUE(conv->SetStringValue(CString(t)));
        EXPECT_FALSE(v->GetBoolValue());
    }
}

TEST(StringDataConvertor, DatesReadInTheFormsUsersTypeAndRoundTrip)
{
    ValuePtr v(new CQorValueSimple(CQorTime(0)));
    auto conv = Conv(v.get());
    const CQorTime expected(2024, 3, 5, 14, 30, 15);
    for (const wchar_t* t : {L"2024-03-05 14:30:15", L"3/5/2024 2:30:15 PM", L"5.3.2024 14:30:15",
                             L"Tuesday, March 5, 2024 14:30:15", L"Mar 05, 2024 14:30:15"}) {
        ASSERT_TRUE(conv->SetStringValue(CString(t))) << CStringA(CString(t)).GetString();
        EXPECT_EQ(v->GetTimeValue().GetTime(), expected.GetTime()) << CStringA(CString(t)).GetString();
    }
    // What the converter writes reads back to the same time.
    const CString shown = conv->GetStringValue();
    EXPECT_STREQ(CStringA(shown).GetString(), "Tuesday, March 05, 2024 14:30:15");
    v->SetValue(CQorValueSimple(CQorTime(0)));
    ASSERT_TRUE(conv->SetStringValue(shown));
    EXPECT_EQ(v->GetTimeValue().GetTime(), expected.GetTime());
    // Two-digit years count from 2000; a date alone is midnight.
    ASSERT_TRUE(conv->SetStringValue(CString(L"03/05/24")));
    EXPECT_EQ(v->GetTimeValue().GetTime(), CQorTime(2024, 3, 5, 0, 0, 0).GetTime());
}

TEST(StringDataConvertor, DataConvertTypeChangesOnlyTheDisplay)
{
    ValuePtr v(new CQorValueSimple(3723));
    auto conv = Conv(v.get());
    conv->SetDataConvertType(QOR_TYPE_TIME_SPAN);
    EXPECT_EQ(conv->GetStringValue(), CString(L"1:02:03"));
    // Reading still parses the value's own kind.
    ASSERT_TRUE(conv->SetStringValue(CString(L"60")));
    EXPECT_EQ(v->GetIntValue(), 60);
    EXPECT_FALSE(conv->SetStringValue(CString(L"1:00")));
}

TEST(StringDataConvertor, OtherValuesUseTheirOwnText)
{
    ValuePtr folder(new CQorValueFolder(CString(L"/tmp/x")));
    auto conv = Conv(folder.get());
    EXPECT_EQ(conv->GetStringValue(), CString(L"/tmp/x"));
    // Reading goes through the value's own assignment from text.
    const BOOL own = boost::intrusive_ptr<CQorValue>(folder->Clone())->SetValue(CQorValueSimple(L"/var/y"));
    EXPECT_EQ(conv->SetStringValue(CString(L"/var/y")), own);
}

TEST(StringDataConvertor, ValueHandlingAndBrackets)
{
    CStringSimpleValueConvertor c;
    EXPECT_TRUE(c.Validate());
    EXPECT_EQ(c.GetValueType(), 0);
    EXPECT_EQ(c.GetStringValue(), CString());
    EXPECT_FALSE(c.SetStringValue(CString(L"1")));
    EXPECT_FALSE(c.SetValue(nullptr));

    ValuePtr held(new CQorValueSimple(5));
    ASSERT_TRUE(c.SetValue(held));
    EXPECT_FALSE(c.SetValue(nullptr));
    EXPECT_EQ(c.GetValue(), held);
    EXPECT_EQ(c.GetValueType(), static_cast<int>(QOR_TYPEID_SIMPLE));

    // Converting another value leaves the held one in place.
    ValuePtr other(new CQorValueSimple(9.5));
    c.SetPrecision(1);
    EXPECT_EQ(c.GetStringValue(other), CString(L"9.5"));
    EXPECT_EQ(c.GetValue(), held);
    EXPECT_TRUE(c.SetStringValue(other, CString(L"2.5")));
    EXPECT_DOUBLE_EQ(other->GetDoubleValue(), 2.5);
    EXPECT_EQ(c.GetValue(), held);
    EXPECT_EQ(held->GetIntValue(), 5);

    EXPECT_EQ(CStringDataConvertor::GetStringValue(static_cast<CStringDataConvertor*>(nullptr)), CString());
    EXPECT_FALSE(CStringDataConvertor::SetStringValue(static_cast<CStringDataConvertor*>(nullptr), CString(L"1")));
    EXPECT_TRUE(c.SetStringValue(CStringA("42")));
    EXPECT_EQ(held->GetIntValue(), 42);

    // Copies share the value.
    CStringSimpleValueConvertor copy(c);
    EXPECT_EQ(copy.GetValue(), held);
    EXPECT_EQ(copy.GetPrecision(), 1);
}

TEST(StringDataConvertor, LocaleSeparatorFormat)
{
    ValuePtr v(new CQorValueSimple(2.5));
    auto conv = Conv(v.get(), NUMVAL_DISPLAY_LOCALE, 1);
    conv->SetLocaleDecimalSeparator(L",");
    EXPECT_EQ(conv->GetStringValue(), CString(L"2,5"));
    ASSERT_TRUE(conv->SetStringValue(CString(L"7,25")));
    EXPECT_DOUBLE_EQ(v->GetDoubleValue(), 7.25);
}

}  // namespace
