// The user-interface value kinds 3000-3003: their stored bytes (golden
// forms), reading them back through the type registry, refusals of unknown
// versions and truncated bytes, and the colour's conversions.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/tests/value_test_util.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/archive.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/propedit/uivaluetypes.h"

namespace {

using valuetest::Bytes;
using valuetest::FromHex;
using valuetest::Hex;
using ValuePtr = boost::intrusive_ptr<CQorValue>;

Bytes Stored(CQorValue& value)
{
    return valuetest::StoreBytes([&](CArchive& ar) { ASSERT_TRUE(value.SerializeQor(ar).IsSuccess()); });
}

// Reads type id + body through the registry, as a bag reader does.
CQorError ReadThroughRegistry(const Bytes& bytes, ValuePtr& out)
{
    CQorError result;
    valuetest::LoadBytes(bytes, [&](CArchive& ar) {
        result = CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(ar, out);
    });
    return result;
}

Bytes WithTypeId(int id, const Bytes& body)
{
    Bytes out = {static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>((id >> 8) & 0xFF), 0, 0};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(UIValueTypes, RegisteredWithTheirNamesWhenTheLibraryLoads)
{
    struct Case {
        int type;
        const wchar_t* name;
    };
    for (const Case& c : {Case{3000, L"Text Display"}, Case{3001, L"Rearrange"}, Case{3002, L"Color Value"},
                          Case{3003, L"Chart Parameter"}}) {
        auto description = CQorValueConstructor::GetInstance().FindValueDescription(CQorValueType(c.type, 0));
        ASSERT_TRUE(description) << c.type;
        EXPECT_EQ(description->GetValueName(), CString(c.name));
        ValuePtr made = CQorValueConstructor::GetInstance().ConstructValue(CQorValueType(c.type, 0));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetValueType(), c.type);
        EXPECT_EQ(made->GetFullType(), CQorValueType(c.type, 0));
    }
}

TEST(UIValueTypes, GoldenBytes)
{
    CQorValueTextDispProp textDefault;
    EXPECT_EQ(Hex(Stored(textDefault)), "00 00 FF FF FF 00 00 00 00 00");
    CQorValueTextDispProp text(0x00112233, 0x00445566);
    EXPECT_EQ(Hex(Stored(text)), "00 00 33 22 11 00 66 55 44 00");

    auto rearrange = CQorValueRearrangeProp::ConstructCQorValueRearrangeProp();
    EXPECT_EQ(Hex(Stored(*rearrange)), "00 00");

    CQorValueColor color(0x00030201);
    EXPECT_EQ(Hex(Stored(color)), "00 00 01 02 03 00");

    CQorValueChartParameter chart;
    // "No Parameter" as a wide archive string, empty caption, 1.0, 0x808000.
    EXPECT_EQ(Hex(Stored(chart)),
              "00 00 FF FE FF 0C 4E 00 6F 00 20 00 50 00 61 00 72 00 61 00 6D 00 65 00 74 00 65 00 72 00 "
              "FF FE FF 00 00 00 00 00 00 00 F0 3F 00 80 80 00");
}

TEST(UIValueTypes, ReadBackThroughTheRegistry)
{
    CChartParameterInfo info(L"Calls waiting", 0x0000FF, 2.5);
    info.m_strCaption = L"Wait \u00e9";
    CQorValueChartParameter chart(info);
    ValuePtr read;
    ASSERT_TRUE(ReadThroughRegistry(WithTypeId(3003, Stored(chart)), read).IsSuccess());
    auto* back = dynamic_cast<CQorValueChartParameter*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChartParamInfo().m_strName, CString(L"Calls waiting"));
    EXPECT_EQ(back->GetChartParamInfo().m_strCaption, CString(L"Wait \u00e9"));
    EXPECT_DOUBLE_EQ(back->GetChartParamInfo().m_dScale, 2.5);
    EXPECT_EQ(back->GetChartParamInfo().m_crColor, 0x0000FFu);

    CQorValueChartParameter defaults;
    ASSERT_TRUE(ReadThroughRegistry(WithTypeId(3003, Stored(defaults)), read).IsSuccess());
    back = dynamic_cast<CQorValueChartParameter*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChartParamInfo().m_strName, CString(L"No Parameter"));
    EXPECT_TRUE(back->GetChartParamInfo().m_strCaption.IsEmpty());
    EXPECT_DOUBLE_EQ(back->GetChartParamInfo().m_dScale, 1.0);
    EXPECT_EQ(back->GetChartParamInfo().m_crColor, 0x808000u);

    // A narrow archive string is accepted for the name too.
    ASSERT_TRUE(ReadThroughRegistry(WithTypeId(3003, FromHex("00 00 02 41 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00")),
                                    read)
                    .IsSuccess());
    EXPECT_EQ(dynamic_cast<CQorValueChartParameter*>(read.get())->GetChartParamInfo().m_strName, CString(L"AB"));

    CQorValueTextDispProp text(0x123456, 0x654321);
    ASSERT_TRUE(ReadThroughRegistry(WithTypeId(3000, Stored(text)), read).IsSuccess());
    auto* textBack = dynamic_cast<CQorValueTextDispProp*>(read.get());
    ASSERT_NE(textBack, nullptr);
    EXPECT_EQ(textBack->GetDispProp().m_crBackground, 0x123456u);
    EXPECT_EQ(textBack->GetDispProp().m_crText, 0x654321u);
}

TEST(UIValueTypes, UnknownVersionsAndTruncatedBytesFailWithoutChange)
{
    struct Case {
        const char* hex;
        const char* expectedEnd;  // null: any failure text
    };
    const Case cases[] = {
        {"00 01 09 09 09 00", "1"},  // kind version 1
        {"07 00 09 09 09 00", "7"},  // base version 7
        {"00", nullptr},             // truncated after the base byte
    };
    for (const Case& c : cases) {
        CQorValueColor color(0x00ABCDEF);
        CQorError result;
        valuetest::LoadBytes(FromHex(c.hex), [&](CArchive& ar) { result = color.SerializeQor(ar); });
        EXPECT_TRUE(result.IsFailed()) << c.hex;
        if (c.expectedEnd) {
            const CString text = result.GetErrorDescriptionPtr() ? result.GetErrorDescriptionPtr()->GetDisplay() : CString();
            EXPECT_GE(text.Find(L"Unknown serialize version"), 0) << CStringA(text).GetString();
            EXPECT_EQ(text.Right(1), CString(c.expectedEnd));
        }
        EXPECT_EQ(color.GetColorValue(), 0x00ABCDEFu) << c.hex;
    }
    // A chart parameter whose caption runs past the end fails, nothing raised.
    CQorValueChartParameter chart;
    CQorError result;
    valuetest::LoadBytes(FromHex("00 00 02 41 42 FF FE FF 40 41 00"),
                         [&](CArchive& ar) { result = chart.SerializeQor(ar); });
    EXPECT_TRUE(result.IsFailed());
}

TEST(UIValueTypes, ColorConversions)
{
    CQorValueColor color(0x00030201);
    EXPECT_EQ(color.GetStringValueW(), CString(L"1:2:3"));
    EXPECT_EQ(color.GetStringValueA(), CStringA("1:2:3"));
    EXPECT_EQ(color.GetStringValue(), CString(L"1:2:3"));
    EXPECT_EQ(color.GetDWORDValue(), 0x030201u);
    EXPECT_EQ(color.GetIntValue(), 0x030201);
    EXPECT_DOUBLE_EQ(color.GetDoubleValue(), static_cast<double>(0x030201));
    CQorValueColor orange(0x000080FF);
    EXPECT_EQ(orange.GetStringValueW(), CString(L"255:128:0"));

    EXPECT_TRUE(color.SupportCastOperator(QOR_TYPE_DWORD));
    EXPECT_TRUE(color.SupportCastOperator(QOR_TYPE_STRINGW));
    EXPECT_TRUE(color.SupportCastOperator(QOR_TYPE_PERCENT));

    ASSERT_TRUE(color.SetValue(CQorValueSimple(255u)));
    EXPECT_EQ(color.GetColorValue(), 0x0000FFu);  // pure red
    CQorValueTextDispProp notANumber;
    EXPECT_FALSE(color.SetValue(notANumber));
    EXPECT_EQ(color.GetColorValue(), 0x0000FFu);
}

TEST(UIValueTypes, TextDisplayShades)
{
    const CTextDispProp prop(0x00406080, 0);
    EXPECT_EQ(prop.GetBkColorLight(), QorShineColor(0x00406080, 1.2, 1.2));
    EXPECT_EQ(prop.GetBkColorDark(), QorShineColor(0x00406080, 1.0, 0.55));
    // Darker means every channel at most as bright.
    const COLORREF dark = prop.GetBkColorDark();
    EXPECT_LE(dark & 0xFF, 0x80u);
    EXPECT_LE((dark >> 8) & 0xFF, 0x60u);
    EXPECT_LE((dark >> 16) & 0xFF, 0x40u);
}

TEST(UIValueTypes, CopiesAndTextsOfTheOtherKinds)
{
    boost::intrusive_ptr<CQorProperty> property(new CQorProperty(5, new CQorValueSimple(1), L"P"));
    CQorValueRearrangeProp rearrange(property);
    ValuePtr clone(rearrange.Clone());
    EXPECT_EQ(dynamic_cast<CQorValueRearrangeProp*>(clone.get())->GetProperty(), property.get());
    EXPECT_TRUE(rearrange.GetStringValue().IsEmpty());

    CQorValueTextDispProp text(1, 2);
    EXPECT_TRUE(text.GetStringValue().IsEmpty());
    EXPECT_EQ(text.GetDWORDValue(), 0u);
    EXPECT_FALSE(text.SetValue(CString(L"3")));
    ValuePtr textClone(text.Clone());
    EXPECT_EQ(dynamic_cast<CQorValueTextDispProp*>(textClone.get())->GetDispProp().m_crText, 2u);

    CQorValueChartParameter chart(CChartParameterInfo(L"X", 5, 3.0));
    EXPECT_TRUE(chart.GetStringValue().IsEmpty());
    CQorValueChartParameter assigned;
    assigned = chart;
    EXPECT_EQ(assigned.GetChartParamInfo().m_strName, CString(L"X"));
    assigned = assigned;
    EXPECT_DOUBLE_EQ(assigned.GetChartParamInfo().m_dScale, 3.0);
}

TEST(UIValueTypes, BagsHoldingThemRoundTrip)
{
    boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(1, L"List"));
    bag->AddProperty(new CQorProperty(1, new CQorValueTextDispProp(0x00FF00, 0x0000FF), L"Cell"), 0x7FFFFFFF);
    bag->AddProperty(new CQorProperty(2, new CQorValueColor(0x112233), L"Line"), 0x7FFFFFFF);
    bag->AddProperty(new CQorProperty(3, new CQorValueChartParameter(), L"Chart"), 0x7FFFFFFF);
    const Bytes bytes = valuetest::StoreBytes([&](CArchive& ar) { ASSERT_TRUE(bag->Save(ar).IsSuccess()); });
    boost::intrusive_ptr<CQorPropertyBag> back;
    valuetest::LoadBytes(bytes, [&](CArchive& ar) { back = LoadQorPropertyBag(ar); });
    ASSERT_TRUE(back);
    EXPECT_TRUE(bag->Compare(back, TRUE));
    EXPECT_EQ(dynamic_cast<CQorValueColor*>(back->GetPropertyValue(2))->GetColorValue(), 0x112233u);
}

}  // namespace
