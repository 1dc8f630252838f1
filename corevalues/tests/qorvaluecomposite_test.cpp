// Composite values and arrays of values: element access by index and name,
// sharing versus cloning, support queries and equality, reading and writing
// that report the first failing element, and the log-settings record.
#include <gtest/gtest.h>

#include "corevalues/tests/property_test_util.h"
#include "corevalues/tests/value_kinds_test_util.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluegenericdata.h"
#include "corevalues/values/qorvaluelogsettings.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/winerror.h"

using namespace kindtest;
using boost::intrusive_ptr;
using proptest::CFailingValue;

namespace {

class QorValueCompositeTest : public testing::Test
{
protected:
    void SetUp() override { CFailingValue::Register(); }
    void TearDown() override { CFailingValue::s_failStore = CFailingValue::s_failLoad = false; }
};

TEST_F(QorValueCompositeTest, ElementsByIndexAndName)
{
    CQorValueComposite c;
    EXPECT_EQ(c.IsComposite(), 1);
    EXPECT_EQ(c.IsArray(), 0);
    EXPECT_EQ(c.GetNrElements(), -1);
    EXPECT_EQ(c.AddValue(nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(c.GetValue(0));
    EXPECT_TRUE(c.GetValueName(0).IsEmpty());

    intrusive_ptr<CQorValue> one(new CQorValueSimple(1));
    intrusive_ptr<CQorValue> two(new CQorValueSimple(2));
    EXPECT_EQ(c.AddValue(one.get(), L"N", L"first"), 1);
    EXPECT_EQ(c.AddValue(two.get(), L"N", L"second"), 2);
    EXPECT_EQ(c.GetNrValues(), 3);
    EXPECT_EQ(c.GetValue(CString(L"N")), one);
    EXPECT_FALSE(c.GetValue(CString(L"n")));
    EXPECT_EQ(c.GetValueDesc(2), CString(L"second"));

    intrusive_ptr<CQorValue> three(new CQorValueSimple(3));
    c.SetValue(CString(L"N"), three);
    EXPECT_EQ(c.GetValue(1), three);
    EXPECT_EQ(c.GetValue(2), three);
    c.SetValue(CString(L"missing"), one);
    EXPECT_EQ(c.GetNrValues(), 3);
    c.SetValue(7, one);
    EXPECT_FALSE(c.GetValue(7));

    c.SetValueFlags(1, 0x6);
    EXPECT_EQ(c.IsValueFlagSet(1, 0x2), 1);
    EXPECT_EQ(c.IsValueFlagSet(1, 0x3), 0);
    c.ResetValueFlags(1, 0x2);
    EXPECT_EQ(c.GetValueFlags(1), 0x4u);
    EXPECT_EQ(c.GetValueFlags(9), 0u);
    EXPECT_EQ(c.IsValueFlagSet(9, 0), 0);

    // A composite takes no arithmetic.
    EXPECT_EQ(c.AddValue(CQorValueSimple(1)), 0);
    c.Clear();
    EXPECT_EQ(c.GetNrValues(), 0);
}

TEST_F(QorValueCompositeTest, CopiesShareValuesAndClonesDoNot)
{
    intrusive_ptr<CQorValueComposite> c(new CQorValueComposite());
    intrusive_ptr<CQorValue> value(new CQorValueSimple(1));
    c->AddValue(value.get(), L"a", L"d");
    c->SetValueFlags(0, 5);

    CQorValueComposite copy(*c);
    EXPECT_EQ(copy.GetValue(0), value);
    EXPECT_EQ(copy.GetValueFlags(0), 5u);

    intrusive_ptr<CQorValue> clone(c->Clone());
    auto* cloned = dynamic_cast<CQorValueComposite*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned->GetValue(0), value);
    EXPECT_EQ(cloned->IsEqualValue(*c), 1);
    value->SetValue(CString(L"9"));
    EXPECT_EQ(cloned->GetValue(0)->GetIntValue(), 1);
    EXPECT_EQ(copy.GetValue(0)->GetIntValue(), 9);
    EXPECT_EQ(cloned->IsEqualValue(*c), 0);
}

TEST_F(QorValueCompositeTest, SupportQueriesAndEquality)
{
    CQorValueComposite empty;
    EXPECT_EQ(empty.SupportAddOperators(QOR_TYPE_INT), 1);
    EXPECT_EQ(empty.SupportEqualityOpertors(CQorValueType(7u)), 1);
    EXPECT_EQ(empty.SupportEqualityOpertors(QOR_TYPE_INT), 0);
    EXPECT_EQ(empty.SupportRelationalOperators(CQorValueType(7u)), 0);

    CQorValueComposite numbers;
    numbers.AddValue(new CQorValueSimple(1), L"a", nullptr);
    numbers.AddValue(new CQorValueSimple(2.5), L"b", nullptr);
    EXPECT_EQ(numbers.SupportAddOperators(QOR_TYPE_INT), 1);
    EXPECT_EQ(numbers.SupportIncDecOperators(), 1);
    numbers.AddValue(new CQorValueFolder(L"x"), L"c", nullptr);
    EXPECT_EQ(numbers.SupportAddOperators(QOR_TYPE_INT), 0);
    numbers.AddValue(nullptr, L"d", nullptr);
    EXPECT_EQ(numbers.SupportIncDecOperators(), 0);

    auto make = [](const wchar_t* name, const wchar_t* desc, int v) {
        intrusive_ptr<CQorValueComposite> c(new CQorValueComposite());
        c->AddValue(new CQorValueSimple(v), name, desc);
        c->AddValue(nullptr, L"empty", nullptr);
        return c;
    };
    EXPECT_EQ(make(L"a", L"d", 1)->IsEqualValue(*make(L"a", L"d", 1)), 1);
    EXPECT_EQ(make(L"a", L"d", 1)->IsEqualValue(*make(L"A", L"d", 1)), 0);
    EXPECT_EQ(make(L"a", L"d", 1)->IsEqualValue(*make(L"a", L"D", 1)), 0);
    EXPECT_EQ(make(L"a", L"d", 1)->IsEqualValue(*make(L"a", L"d", 2)), 0);
    intrusive_ptr<CQorValueComposite> flagged = make(L"a", L"d", 1);
    flagged->SetValueFlags(0, 1);
    EXPECT_EQ(make(L"a", L"d", 1)->IsEqualValue(*flagged), 0);
    EXPECT_EQ(empty.IsEqualValue(CQorValueSimple(1)), 0);
}

TEST_F(QorValueCompositeTest, ReadBackKeepsNamesAndDropsFlags)
{
    CQorValueComposite c;
    c.AddValue(new CQorValueSimple(L"text"), L"t", L"a text");
    c.AddValue(new CQorValueFolder(L"/var/x"), L"f", L"");
    c.SetValueFlags(0, 0xFF);
    CQorValueComposite back;
    back.AddValue(new CQorValueSimple(1), L"old", nullptr);
    ASSERT_TRUE(LoadBody(back, StoreBody(c)).IsSuccess());
    ASSERT_EQ(back.GetNrValues(), 2);
    EXPECT_EQ(back.GetValueName(0), CString(L"t"));
    EXPECT_EQ(back.GetValueDesc(0), CString(L"a text"));
    EXPECT_EQ(back.GetValueFlags(0), 0u);
    EXPECT_EQ(back.GetValue(1)->GetFullType().GetId(), 5u);
    EXPECT_EQ(back.GetValue(1)->GetStringValueW(), CString(L"/var/x"));
}

// Writing and reading stop at the first element that fails and report its
// result, not that of the last element.
TEST_F(QorValueCompositeTest, FirstFailingElementIsTheResult)
{
    CFailingValue::s_failStore = true;
    CQorValueComposite c;
    c.AddValue(new CQorValueGenericData(), L"payload", nullptr);
    c.AddValue(new CFailingValue(), L"broken", nullptr);
    c.AddValue(new CQorValueSimple(1), L"fine", nullptr);
    CQorError stored;
    StoreBody(c, &stored);
    EXPECT_EQ(stored, static_cast<LONG>(E_NOTIMPL));

    CFailingValue::s_failStore = false;
    CQorValueComposite readable;
    readable.AddValue(new CQorValueSimple(1), L"one", nullptr);
    readable.AddValue(new CFailingValue(), L"broken", nullptr);
    readable.AddValue(new CQorValueSimple(3), L"three", nullptr);
    const Bytes bytes = StoreBody(readable);
    CFailingValue::s_failLoad = true;
    CQorValueComposite back;
    CQorError read = LoadBody(back, bytes);
    ASSERT_TRUE(read.IsFailed());
    EXPECT_EQ(ErrorText(read).find("value cannot load itself"), 0u);
    EXPECT_EQ(back.GetNrValues(), 1);
}

TEST_F(QorValueCompositeTest, ValuesArraySlots)
{
    CQorValueValuesPtrArray array;
    EXPECT_EQ(array.IsArray(), 1);
    ASSERT_EQ(array.SetNrElements(3), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(array.GetElementAt(i), QOR_VALUE_NULL);
    EXPECT_EQ(array.GetStringValueW(), CString(L"{;;}"));

    CQorValueValuesPtrArray grown;
    CQorValueSimple v(4);
    ASSERT_EQ(grown.SetElementAt(5, v), 1);
    ASSERT_EQ(grown.GetNrElements(), 6);
    EXPECT_EQ(grown.GetElementAt(4), QOR_VALUE_NULL);
    EXPECT_NE(grown.GetElementAt(5).get(), &v);
    v.SetIntValue(8);
    EXPECT_EQ(grown.GetElementAt(5)->GetIntValue(), 4);
    grown.GetElementAt(5)->SetValue(CString(L"6"));
    EXPECT_EQ(grown.GetElementAt(5)->GetIntValue(), 6);
    EXPECT_EQ(grown.SetElementAt(-1, v), 0);
    EXPECT_FALSE(grown.GetElementAt(6));

    // Deep copies; the shared-list constructor shares.
    CQorValueValuesPtrArray copy(grown);
    EXPECT_NE(copy.GetElementAt(5), grown.GetElementAt(5));
    EXPECT_EQ(copy.IsEqualValue(grown), 1);
    CArray<intrusive_ptr<CQorValue>> list;
    list.Add(grown.GetElementAt(5));
    CQorValueValuesPtrArray shared(list);
    EXPECT_EQ(shared.GetElementAt(0), grown.GetElementAt(5));

    // Reading fills the slots; a failing slot ends the read with its result
    // and leaves it and the rest empty.
    CQorValueValuesPtrArray mixed;
    mixed.SetElementAt(0, CQorValueSimple(1));
    mixed.SetElementAt(1, CFailingValue());
    mixed.SetElementAt(2, CQorValueSimple(3));
    const Bytes bytes = StoreBody(mixed);
    CFailingValue::s_failLoad = true;
    CQorValueValuesPtrArray back;
    ASSERT_TRUE(LoadBody(back, bytes).IsFailed());
    ASSERT_EQ(back.GetNrElements(), 3);
    EXPECT_EQ(back.GetElementAt(0)->GetIntValue(), 1);
    EXPECT_FALSE(back.GetElementAt(1));
    EXPECT_FALSE(back.GetElementAt(2));
    // An empty slot is kept by copies and written as the null value.
    CQorValueValuesPtrArray again(back);
    EXPECT_FALSE(again.GetElementAt(2));
    CFailingValue::s_failLoad = false;
    CQorError stored;
    const Bytes partial = StoreBody(back, &stored);
    ASSERT_TRUE(stored.IsSuccess());
    CQorValueValuesPtrArray reread;
    ASSERT_TRUE(LoadBody(reread, partial).IsSuccess());
    EXPECT_EQ(reread.GetElementAt(2)->GetFullType().GetId(), 0u);

    CFailingValue::s_failStore = true;
    StoreBody(mixed, &stored);
    EXPECT_EQ(ErrorText(stored).find("value cannot store itself"), 0u);
}

TEST(QorValueLogSettingsTest, DefaultsSettersAndMissingElements)
{
    CQorValueLogSettings settings;
    EXPECT_EQ(settings.GetFullType().GetId(), 9u);
    EXPECT_EQ(settings.IsComposite(), 1);
    EXPECT_EQ(settings.GetNrValues(), 6);
    EXPECT_EQ(settings.GetLogEnabled(), 0);
    EXPECT_EQ(settings.GetLogAutoArchive(), 1);
    EXPECT_EQ(settings.GetLogDaysToPurge(), 30);
    EXPECT_EQ(settings.GetLogLevels(), 0xFFFFFFFFu);
    EXPECT_EQ(settings.GetLogFolder(), CQorValueLogSettings::GetDefaultLogFolder());
    EXPECT_EQ(settings.GetLogFolder().Right(5), CString(L"/LOGS"));
    EXPECT_EQ(settings.GetValue(CString(L"Log Folder"))->GetFullType().GetId(), 5u);
    EXPECT_FALSE(settings.GetLogName().IsEmpty());

    settings.SetLogFolder(L"/tmp/x");
    EXPECT_EQ(settings.GetLogFolder(), CString(L"/tmp/x"));
    EXPECT_EQ(settings.GetValue(CString(L"Log Folder"))->GetFullType().GetId(), 0x10007u);
    settings.SetLogLevels(5);
    EXPECT_EQ(settings.GetLogLevels(), 5u);
    EXPECT_EQ(settings.GetValue(CString(L"Log Levels"))->GetFullType().GetId(), 0x10005u);
    settings.SetLogDaysToPurge(0);
    EXPECT_EQ(settings.GetLogDaysToPurge(), 0);
    settings.SetLogEnabled(7);
    EXPECT_EQ(settings.GetLogEnabled(), 1);
    settings.SetLogAutoArchive(0);
    EXPECT_EQ(settings.GetLogAutoArchive(), 0);
    settings.SetLogName(L"app");
    EXPECT_EQ(settings.GetLogName(), CString(L"app"));

    intrusive_ptr<CQorValue> clone(settings.Clone());
    auto* cloned = dynamic_cast<CQorValueLogSettings*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetFullType().GetId(), 9u);
    EXPECT_EQ(cloned->GetLogName(), CString(L"app"));
    EXPECT_NE(cloned->GetValue(0), settings.GetValue(0));

    // Elements gone (a stored record without them): the getters' defaults.
    CQorValueLogSettings bare;
    bare.Clear();
    EXPECT_EQ(bare.GetLogDaysToPurge(), 0);
    EXPECT_EQ(bare.GetLogLevels(), 0xFFFFFFFFu);
    EXPECT_EQ(bare.GetLogEnabled(), 0);
    EXPECT_EQ(bare.GetLogFolder(), CQorValueLogSettings::GetDefaultLogFolder());
    bare.SetLogDaysToPurge(3);
    EXPECT_EQ(bare.GetNrValues(), 0);
}

}  // namespace
