#include <gtest/gtest.h>

#include "corevalues/tests/property_test_util.h"
#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/winerror.h"

using namespace proptest;

namespace {

class QorPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPropertyTypes();
        CFailingValue::Register();
    }
    void TearDown() override { CFailingValue::s_failStore = CFailingValue::s_failLoad = false; }

    static Bytes Store(CQorProperty& p)
    {
        CQorError error;
        Bytes bytes = valuetest::StoreBytes([&](CArchive& ar) {
            ar << p.GetPropType();
            error = p.SerializeQor(ar);
        });
        EXPECT_TRUE(error.IsSuccess());
        return bytes;
    }

    static CQorPropertyPtr Load(const Bytes& bytes, CQorError& error, std::size_t* consumed = nullptr)
    {
        CQorPropertyPtr p;
        std::size_t used =
            valuetest::LoadBytes(bytes, [&](CArchive& ar) { error = ConstructQorPropertyFromArchive(ar, p); });
        if (consumed)
            *consumed = used;
        return p;
    }
};

}  // namespace

// One table of stored properties: what each writes, and that it reads back
// into a property that writes the same bytes again.
TEST_F(QorPropertyTest, GoldenBytesAndRoundTrips)
{
    struct Case {
        const char* what;
        CQorPropertyPtr property;
        const char* bytes;
    };
    CQorPropertyPtr withInt = new CQorProperty(5, new CQorValueSimple(7), L"ab", L"", 0x3);
    CQorPropertyPtr noValue = new CQorProperty(-1, nullptr, L"", L"d");
    noValue->SetValueTrend(QOR_TREND_UP);
    CQorPropertyPtr narrow = new CQorProperty(819171, new CQorValueSimple("xy"), L"Msg", nullptr, 0x80000001u);
    CQorPropertyPtr wide = new CQorProperty(2, new CQorValueSimple(L"\u00e9"), L"N");
    CQorPropertyPtr boolean = new CQorProperty(3, new CQorValueSimple(true), L"B");
    const Case cases[] = {
        {"int value", withInt,
         "00000000 01 00000000 05000000 01000000 06000100 00 01 07000000"
         " FFFEFF02 6100 6200 FFFEFF00 03000000 FFFFFFFF"},
        {"no value", noValue,
         "00000000 01 00000000 FFFFFFFF 00000000 FFFEFF00 FFFEFF01 6400 00000000 01000000"},
        {"narrow text value", narrow,
         "00000000 01 00000000 E37F0C00 01000000 0B000100 00 01 02 7879"
         " FFFEFF03 4D00 7300 6700 FFFEFF00 01000080 FFFFFFFF"},
        {"wide text value", wide,
         "00000000 01 00000000 02000000 01000000 07000100 00 01 FFFEFF01 E900"
         " FFFEFF01 4E00 FFFEFF00 00000000 FFFFFFFF"},
        {"bool value", boolean,
         "00000000 01 00000000 03000000 01000000 09000100 00 01 01 FFFEFF01 4200 FFFEFF00 00000000 FFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = Store(*c.property);
        EXPECT_EQ(Hex(bytes), Hex(FromHex(c.bytes)));

        CQorError error;
        std::size_t consumed = 0;
        CQorPropertyPtr back = Load(bytes, error, &consumed);
        ASSERT_TRUE(error.IsSuccess());
        ASSERT_TRUE(back);
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_EQ(back->GetPropertyID(), c.property->GetPropertyID());
        EXPECT_EQ(back->GetPropName(), c.property->GetPropName());
        EXPECT_EQ(back->GetPropDescription(), c.property->GetPropDescription());
        EXPECT_EQ(back->GetFlags(), c.property->GetFlags());
        EXPECT_EQ(back->GetValueTrend(), c.property->GetValueTrend());
        ASSERT_EQ(back->GetPropValue() == nullptr, c.property->GetPropValue() == nullptr);
        if (back->GetPropValue()) {
            EXPECT_TRUE(back->GetPropValue()->IsEqualValue(*c.property->GetPropValue()));
        }
        EXPECT_EQ(Hex(Store(*back)), Hex(bytes));
    }
}

TEST_F(QorPropertyTest, ReadsVersionZeroAndNarrowNamesRefusesOtherVersions)
{
    // Version 0: no trend; the name stored narrow is widened.
    CQorError error;
    CQorPropertyPtr p = Load(FromHex("00000000 00 00000000 09000000 00000000 02 6162 00 07000000"), error);
    ASSERT_TRUE(error.IsSuccess());
    EXPECT_EQ(p->GetPropertyID(), 9);
    EXPECT_EQ(p->GetPropName(), CString(L"ab"));
    EXPECT_EQ(p->GetFlags(), 7u);
    EXPECT_EQ(p->GetValueTrend(), QOR_TREND_NONE);

    p = Load(FromHex("00000000 02 00000000 09000000 00000000"), error);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(error.GetDisplayName().Find(L"Unknown serialize version 2"), 0) << CStringA(error.GetDisplayName()).GetString();
}

TEST_F(QorPropertyTest, DecoderFailuresAreReportedNeverThrown)
{
    struct Case {
        const char* what;
        const char* bytes;
        LONG code;  // 0: any failure
    } cases[] = {
        {"unregistered property type", "39300000 01 00000000", static_cast<LONG>(E_NOTIMPL)},
        {"unregistered value type", "00000000 01 00000000 01000000 01000000 45230100 00", static_cast<LONG>(E_NOTIMPL)},
        {"value marker neither 0 nor 1", "00000000 01 00000000 01000000 02000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF", 0},
        {"truncated in the id", "00000000 01 00000000 0100", 0},
        {"truncated in the name", "00000000 01 00000000 01000000 00000000 FFFEFF05 6100", 0},
        {"name longer than the data", "00000000 01 00000000 01000000 00000000 FFFEFFFF FFFF FFFFFF7F 6100", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQorError error;
        Load(FromHex(c.bytes), error);
        EXPECT_TRUE(error.IsFailed());
        if (c.code) {
            EXPECT_EQ(error.GetCode(), c.code);
        }
    }

    // An unknown property type leaves the archive just behind the type.
    CQorError error;
    std::size_t consumed = 0;
    CQorPropertyPtr p = Load(FromHex("39300000 01 00000000"), error, &consumed);
    EXPECT_FALSE(p);
    EXPECT_EQ(consumed, 4u);
}

TEST_F(QorPropertyTest, AFailingValueFailsTheProperty)
{
    CQorPropertyPtr p = new CQorProperty(1, new CFailingValue(), L"after");
    CFailingValue::s_failStore = true;
    CQorError error;
    valuetest::StoreBytes([&](CArchive& ar) { error = p->SerializeQor(ar); });
    EXPECT_TRUE(error.IsFailed());

    // Loading: the value reports failure; the property does not go on
    // reading the name out of the value's bytes.
    CFailingValue::s_failStore = false;
    Bytes bytes = Store(*p);
    CFailingValue::s_failLoad = true;
    CQorPropertyPtr back = Load(bytes, error);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(CStringA(error.GetDisplayName()).GetStdString().find("value cannot load itself"), 0u);
}

TEST_F(QorPropertyTest, TypedGettersMatchOnlyTheExactType)
{
    CQorProperty dword(1, new CQorValueSimple(static_cast<unsigned int>(5)), L"d");
    EXPECT_EQ(dword.GetIntValueDef(7), 7);
    DWORD d = 0;
    EXPECT_EQ(dword.GetDWORDValue(d), 1);
    EXPECT_EQ(d, 5u);
    int untouched = 42;
    EXPECT_EQ(dword.GetIntValue(untouched), 0);
    EXPECT_EQ(untouched, 42);

    CQorProperty narrow(2, new CQorValueSimple("caf\xe9"), L"a");
    CString text;
    EXPECT_EQ(narrow.GetStringValue(text), 1);
    EXPECT_EQ(text, CString(L"caf\u00e9"));
    CStringW wide;
    EXPECT_EQ(narrow.GetStringValueW(wide), 0);
    EXPECT_EQ(narrow.GetStringValueDefA(CStringA("x")), CStringA("caf\xe9"));
    EXPECT_EQ(narrow.GetStringValueDefW(L"def"), CStringW(L"def"));

    CQorProperty none(3, nullptr, L"n");
    EXPECT_EQ(none.GetStringValueDef(L"def"), CString(L"def"));
    EXPECT_EQ(none.GetBoolValueDef(true), true);
    EXPECT_FALSE(none.GetBinaryValue());

    CQorProperty i64(4, new CQorValueSimple(static_cast<std::int64_t>(-5)), L"i");
    EXPECT_EQ(i64.GetInt64ValueDef(0), -5);
    EXPECT_EQ(i64.GetUInt64ValueDef(9), 9u);
    CQorProperty span(5, new CQorValueSimple(CTimeSpan(90)), L"s");
    EXPECT_EQ(span.GetTimeSpanValueDef(CTimeSpan(0)).GetTotalSeconds(), 90);
}

TEST_F(QorPropertyTest, FlagsCloneAndParentlessNotifications)
{
    CQorProperty p(1, new CQorValueSimple(3.5), L"p", L"desc");
    p.SetFlags(0x2);
    p.SetFlags(0x1);
    EXPECT_EQ(p.GetFlags(), 0x3u);
    EXPECT_EQ(p.IsFlagSet(0x3), 1);
    EXPECT_EQ(p.IsFlagSet(0x5), 0);
    EXPECT_EQ(p.IsFlagSet(0), 1);
    p.ResetFlags(0x1);
    EXPECT_EQ(p.GetFlags(), 0x2u);
    EXPECT_EQ(p.OnReorder(1, 0), 0);
    EXPECT_EQ(p.OnValueChanged(), 0);

    p.SetValueTrend(QOR_TREND_DOWN);
    CQorPropertyBag parent(9, L"parent");
    CQorPropertyPtr clone = p.CloneProperty(&parent);
    EXPECT_EQ(clone->GetParentSection(), &parent);
    EXPECT_EQ(parent.GetNrProperties(), 0);
    EXPECT_EQ(clone->GetValueTrend(), QOR_TREND_DOWN);
    EXPECT_EQ(clone->GetFlags(), 0x2u);
    EXPECT_EQ(clone->GetPropDescription(), CString(L"desc"));
    ASSERT_NE(clone->GetPropValue(), p.GetPropValue());
    EXPECT_TRUE(clone->GetPropValue()->IsEqualValue(*p.GetPropValue()));
}
