#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corevalues/tests/property_test_util.h"
#include "corevalues/values/qorlogonusersection.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/winerror.h"

using namespace proptest;

namespace {

constexpr int kAppend = 0x7FFFFFFF;

class QorPropertyBagTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPropertyTypes();
        CFailingValue::Register();
    }
    void TearDown() override { CFailingValue::s_failStore = CFailingValue::s_failLoad = false; }

    static CQorPropertyPtr IntProp(int id, int value, const wchar_t* name = L"p")
    {
        return new CQorProperty(id, new CQorValueSimple(value), name);
    }

    // A bag with two properties and one sub-section holding one property.
    static CQorPropertyBagPtr Sample()
    {
        CQorPropertyBagPtr bag = new CQorPropertyBag(1, L"Root", L"root description", 0x10);
        bag->AddProperty(IntProp(10, 100, L"Ten").get(), kAppend);
        bag->AddProperty(new CQorProperty(11, new CQorValueSimple(L"text"), L"Eleven"), kAppend);
        CQorPropertyBagPtr sub = new CQorPropertyBag(2, L"Sub");
        sub->AddProperty(IntProp(20, -1, L"Twenty").get(), kAppend);
        bag->AddSubSection(sub.get(), kAppend);
        return bag;
    }

    static CQorError LoadInto(CQorPropertyBag& bag, const Bytes& bytes)
    {
        CQorError error;
        valuetest::LoadBytes(bytes, [&](CArchive& ar) {
            int type = 0;
            ar >> type;
            error = bag.SerializeQor(ar);
        });
        return error;
    }
};

// A BYTE array as the array kinds present it: element by element.
class CByteArrayDouble : public CQorValue
{
public:
    explicit CByteArrayDouble(std::vector<BYTE> items) : CQorValue(CQorValueType(0x8001u)), m_items(std::move(items)) {}
    CQorValue* Clone() const override { return new CByteArrayDouble(m_items); }
    int GetNrElements() const override { return static_cast<int>(m_items.size()); }
    boost::intrusive_ptr<CQorValue> GetElementAt(int i) const override
    {
        return new CQorValueSimple(static_cast<unsigned char>(m_items[static_cast<std::size_t>(i)]));
    }

private:
    std::vector<BYTE> m_items;
};

}  // namespace

TEST_F(QorPropertyBagTest, AddingClampsPositionsAndRefusesCycles)
{
    CQorPropertyBag bag(1, L"b");
    EXPECT_EQ(bag.AddProperty(IntProp(1, 1).get(), 0), 0);
    EXPECT_EQ(bag.AddProperty(IntProp(2, 2).get(), kAppend), 1);
    CQorPropertyPtr first = IntProp(3, 3);
    EXPECT_EQ(bag.AddProperty(first.get(), -5), 0);
    CQorPropertyPtr last = IntProp(4, 4);
    EXPECT_EQ(bag.AddProperty(last.get(), 1000), 3);
    EXPECT_EQ(bag.GetPropertyByIdx(0), first.get());
    EXPECT_EQ(first->GetParentSection(), &bag);
    EXPECT_EQ(bag.GetPropertyByIdx(4), nullptr);
    EXPECT_EQ(bag.GetPropertyByIdx(-1), nullptr);

    EXPECT_EQ(bag.AddProperty(nullptr, 0), -1);
    EXPECT_EQ(bag.AddSubSection(nullptr, 0), -1);
    CQorPropertyBagPtr child = new CQorPropertyBag(2, L"c");
    CQorPropertyBagPtr grandChild = new CQorPropertyBag(3, L"g");
    ASSERT_EQ(bag.AddSubSection(child.get(), 0), 0);
    ASSERT_EQ(child->AddSubSection(grandChild.get(), 0), 0);
    EXPECT_EQ(bag.AddSubSection(&bag, 0), -1);
    EXPECT_EQ(grandChild->AddSubSection(&bag, 0), -1);
    EXPECT_EQ(grandChild->AddProperty(child.get(), 0), -1);
    EXPECT_EQ(grandChild->GetNrSubsections(), 0);

    bag.Clear();
    EXPECT_EQ(bag.GetNrProperties(), 0);
    EXPECT_EQ(bag.GetNrSubsections(), 0);
    EXPECT_EQ(first->GetParentSection(), nullptr);
    EXPECT_EQ(child->GetParentSection(), nullptr);
    EXPECT_EQ(bag.GetPropName(), CString(L"b"));
}

TEST_F(QorPropertyBagTest, LookupsTakeTheFirstMatch)
{
    CQorPropertyBag bag(1, L"b");
    CQorPropertyPtr a = IntProp(7, 1, L"User Name");
    CQorPropertyPtr b = IntProp(7, 2, L"Other");
    bag.AddProperty(a.get(), kAppend);
    bag.AddProperty(b.get(), kAppend);
    bag.AddProperty(new CQorProperty(5, new CQorValueSimple(2.5), L"d"), kAppend);
    EXPECT_EQ(bag.FindProperty(7), a.get());
    EXPECT_EQ(bag.GetIntValueDef(7, 0), 1);
    EXPECT_EQ(bag.FindProperty(CString(L"user name")), a.get());
    EXPECT_EQ(bag.FindProperty(CString(L"missing")), nullptr);
    EXPECT_EQ(bag.GetIntValueDef(5, -1), -1);  // a double is no int
    EXPECT_EQ(bag.GetIntValueDef(6, -1), -1);  // no such property
    double d = 0;
    EXPECT_EQ(bag.GetDoubleValue(5, d), 1);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(bag.GetStringValueDef(6, L"none"), CString(L"none"));
    EXPECT_EQ(bag.GetPropertyValue(6), nullptr);

    EXPECT_EQ(bag.RemovePropertyByID(7), 1);
    EXPECT_EQ(bag.FindProperty(7), b.get());
    EXPECT_EQ(a->GetParentSection(), nullptr);
    EXPECT_EQ(bag.RemovePropertyByIdx(9), 0);
    EXPECT_EQ(bag.RemoveProperty(a.get()), 0);

    // Sub-sections and properties never mix.
    CQorPropertyBagPtr sub = new CQorPropertyBag(7, L"sub");
    bag.AddSubSection(sub.get(), kAppend);
    EXPECT_EQ(bag.FindSubSection(7), sub.get());
    EXPECT_EQ(bag.FindProperty(7), b.get());
    EXPECT_EQ(bag.FindSubSection(CString(L"SUB")), sub.get());
    EXPECT_EQ(bag.RemoveSubSectionByID(7), 1);
    EXPECT_EQ(sub->GetParentSection(), nullptr);
}

TEST_F(QorPropertyBagTest, IntArraysAreReadElementByElement)
{
    CQorPropertyBag bag(1, L"b");
    bag.AddProperty(new CQorProperty(1, new CByteArrayDouble({1, 200, 3}), L"bytes"), kAppend);
    bag.AddProperty(IntProp(2, 5).get(), kAppend);
    CArray<int> out;
    ASSERT_EQ(bag.GetIntArrayValue(1, out), 1);
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out[1], 200);
    ASSERT_EQ(bag.GetIntArrayValue(1, out), 1);
    EXPECT_EQ(out.GetSize(), 6);  // appends
    EXPECT_EQ(bag.GetIntArrayValue(2, out), 0);
    EXPECT_EQ(bag.GetIntArrayValue(3, out), 0);

    boost::intrusive_ptr<CSmartBuffer> buffer = new CSmartBuffer();
    EXPECT_EQ(bag.GetBinaryValue(3, buffer), 0);
    EXPECT_TRUE(buffer);
    EXPECT_EQ(bag.GetBinaryValue(2, buffer), 1);
    EXPECT_FALSE(buffer);
}

TEST_F(QorPropertyBagTest, ReorderingAndTheUserInterfaceSection)
{
    CQorPropertyBagPtr bag = new CQorPropertyBag(1, L"b");
    CQorPropertyPtr a = IntProp(1, 1), b = IntProp(2, 2);
    bag->AddProperty(a.get(), kAppend);
    bag->AddProperty(b.get(), kAppend);
    EXPECT_EQ(a->OnReorder(1, 0), 0);  // already first
    EXPECT_EQ(b->OnReorder(0, 0), 0);  // already last
    EXPECT_EQ(b->OnReorder(1, 0), 1);
    EXPECT_EQ(bag->GetPropertyByIdx(0), b.get());

    CQorPropertyBagPtr ui1 = new CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_BAG_UI, 0, L"PropertyBag UI");
    CQorPropertyBagPtr ui2 = new CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_BAG_UI, 0, L"PropertyBag UI");
    CQorPropertyBagPtr plain = new CQorPropertyBag(3, L"plain");
    CQorPropertyBagPtr child = new CQorPropertyBag(4, L"child");
    EXPECT_EQ(bag->SetPropertyBagUI(plain.get()), 0);
    EXPECT_EQ(bag->SetPropertyBagUI(ui1.get()), 1);
    bag->AddSubSection(child.get(), kAppend);
    EXPECT_EQ(child->GetPropertyBagUI(), ui1.get());  // found through the parent
    EXPECT_EQ(bag->SetPropertyBagUI(ui2.get()), 1);
    EXPECT_EQ(ui1->GetParentSection(), nullptr);
    EXPECT_EQ(bag->GetSubsectionByIdx(bag->GetNrSubsections() - 1), ui2.get());
    EXPECT_EQ(bag->RemovePropertyBagUI(), 1);
    EXPECT_EQ(bag->RemovePropertyBagUI(), 0);
    EXPECT_EQ(child->GetPropertyBagUI(), nullptr);

    EXPECT_EQ(bag->CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, QOR_TYPE_INT), 1);
    bag->SetFlags(QOR_PROPERTY_FLAG_NO_ADD_PROPERTIES);
    EXPECT_EQ(bag->CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, QOR_TYPE_INT), 0);
    EXPECT_EQ(bag->CanAddProperty(QORPROPERTY_CLASS_SECTION, 1, QOR_TYPE_NULL), 1);
}

TEST_F(QorPropertyBagTest, CompareOrderedAndUnordered)
{
    CQorPropertyBagPtr a = new CQorPropertyBag(1, L"Same");
    CQorPropertyBagPtr b = new CQorPropertyBag(1, L"Same", L"other description", 0x1);
    a->AddProperty(IntProp(1, 10).get(), kAppend);
    a->AddProperty(IntProp(2, 20).get(), kAppend);
    b->AddProperty(IntProp(2, 20).get(), kAppend);
    b->AddProperty(IntProp(1, 10).get(), kAppend);
    EXPECT_EQ(a->Compare(b, 0), 1);
    EXPECT_EQ(a->Compare(b, 1), 0);
    EXPECT_EQ(a->Compare(CQorPropertyBagPtr(), 0), 0);

    CQorPropertyBagPtr c = new CQorPropertyBag(1, L"same");
    c->AddProperty(IntProp(1, 10).get(), kAppend);
    c->AddProperty(IntProp(2, 20).get(), kAppend);
    EXPECT_EQ(a->Compare(c, 1), 0);  // names compare with case

    CQorPropertyBagPtr d = a->ClonePropertyBag(nullptr);
    EXPECT_EQ(a->Compare(d, 1), 1);
    d->FindProperty(2)->SetPropValue(new CQorValueSimple(21));
    EXPECT_EQ(a->Compare(d, 1), 0);
    EXPECT_EQ(a->GetIntValueDef(2, 0), 20);  // the clone is deep
}

TEST_F(QorPropertyBagTest, CloneKeepsTypesAndFlagsButNotTheTrend)
{
    CQorPropertyBagPtr bag = Sample();
    bag->SetValueTrend(QOR_TREND_UP);
    CQorPropertyBag parent(0, L"parent");
    CQorPropertyBagPtr clone = bag->ClonePropertyBag(&parent);
    EXPECT_EQ(clone->GetParentSection(), &parent);
    EXPECT_EQ(clone->GetFlags(), 0x10u);
    EXPECT_EQ(clone->GetPropDescription(), CString(L"root description"));
    EXPECT_EQ(clone->GetValueTrend(), QOR_TREND_NONE);
    EXPECT_EQ(clone->GetSubsectionByIdx(0)->GetParentSection(), clone.get());
    EXPECT_EQ(clone->GetPropertyByIdx(0)->GetParentSection(), clone.get());
    EXPECT_EQ(clone->Compare(bag, 1), 1);

    // A login section clones into a plain bag that keeps type 3.
    CQorLogonUserSection login(4);
    CQorPropertyBagPtr loginClone = login.ClonePropertyBag(nullptr);
    EXPECT_EQ(loginClone->GetPropType(), QOR_PROPERTY_TYPE_LOGIN_INFO);
    EXPECT_EQ(dynamic_cast<CQorLogonUserSection*>(loginClone.get()), nullptr);

    // A filter clones into a filter; its supported list stays behind.
    CQorPropertyBagFilter filter(5, L"filter");
    filter.SetSupportProperty(0, QOR_TYPE_INT);
    filter.AddProperty(IntProp(1, 1).get(), kAppend);
    CQorPropertyPtr filterClone = filter.CloneProperty(nullptr);
    auto* asFilter = dynamic_cast<CQorPropertyBagFilter*>(filterClone.get());
    ASSERT_NE(asFilter, nullptr);
    EXPECT_EQ(asFilter->GetNrProperties(), 1);
    EXPECT_TRUE(asFilter->GetSupportedList().empty());
}

TEST_F(QorPropertyBagTest, FilterAcceptsOnlyItsPairs)
{
    CQorPropertyBagFilter filter(1, L"f");
    filter.SetSupportProperty(0, QOR_TYPE_INT);
    filter.SetSupportProperty(0, QOR_TYPE_INT);  // already accepted: not added twice
    filter.SetSupportProperty(CQorPropertyBagFilter::CPropType{2, QOR_TYPE_STRINGW});
    EXPECT_EQ(filter.GetSupportedList().size(), 2u);
    EXPECT_EQ(filter.CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, QOR_TYPE_INT), 1);
    EXPECT_EQ(filter.CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, QOR_TYPE_DWORD), 0);
    EXPECT_EQ(filter.CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 2, QOR_TYPE_STRINGW), 1);
    filter.SetFlags(QOR_PROPERTY_FLAG_NO_ADD_PROPERTIES);
    EXPECT_EQ(filter.CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, QOR_TYPE_INT), 0);
}

// The golden forms of a plain bag tree and of a filter, with round trips.
TEST_F(QorPropertyBagTest, GoldenBytesAndRoundTrips)
{
    CQorPropertyBagPtr bag = new CQorPropertyBag(1, L"B");
    bag->AddProperty(IntProp(5, 7, L"a").get(), kAppend);
    bag->AddSubSection(new CQorPropertyBag(2, L"S"), kAppend);
    const char* bagBytes =
        "01000000"                                                           // root type
        " 01 01000000 01000000 00000000 FFFEFF01 4200 FFFEFF00 00000000 FFFFFFFF"  // property part
        " 00"                                                                // bag version
        " 01000000"                                                          // one property
        "   00000000 01 00000000 05000000 01000000 06000100 00 01 07000000 FFFEFF01 6100 FFFEFF00 00000000 FFFFFFFF"
        " 01000000"                                                          // one sub-section
        "   01000000 01 01000000 02000000 00000000 FFFEFF01 5300 FFFEFF00 00000000 FFFFFFFF 00 00000000 00000000";
    Bytes bytes = SaveBytes(*bag);
    EXPECT_EQ(Hex(bytes), Hex(FromHex(bagBytes)));
    CQorPropertyBagPtr back = LoadBag(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Compare(bag, 1), 1);
    EXPECT_EQ(back->GetSubsectionByIdx(0)->GetParentSection(), back.get());
    EXPECT_EQ(Hex(SaveBytes(*back)), Hex(bytes));

    CQorPropertyBagFilter filter(3, L"F");
    filter.AddProperty(IntProp(1, 1, L"x").get(), kAppend);
    filter.SetSupportProperty(0, QOR_TYPE_INT);
    const char* filterBytes =
        "04000000"
        " 01 01000000 03000000 00000000 FFFEFF01 4600 FFFEFF00 00000000 FFFFFFFF"
        " 00 01000000"
        "   00000000 01 00000000 01000000 01000000 06000100 00 01 01000000 FFFEFF01 7800 FFFEFF00 00000000 FFFFFFFF"
        " 00000000"
        " 00"                                                                // filter version
        " 01000000"                                                          // the body again
        "   00000000 01 00000000 01000000 01000000 06000100 00 01 01000000 FFFEFF01 7800 FFFEFF00 00000000 FFFFFFFF"
        " 00000000"
        " 0100 00000000 00000000 06000100";                                  // supported list
    Bytes fbytes = SaveBytes(filter);
    EXPECT_EQ(Hex(fbytes), Hex(FromHex(filterBytes)));
    CQorPropertyBagPtr fback = LoadBag(fbytes);
    auto* asFilter = dynamic_cast<CQorPropertyBagFilter*>(fback.get());
    ASSERT_NE(asFilter, nullptr);
    EXPECT_EQ(asFilter->GetNrProperties(), 1);  // the second body replaced the first
    ASSERT_EQ(asFilter->GetSupportedList().size(), 1u);
    EXPECT_EQ(asFilter->CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, QOR_TYPE_INT), 1);
    EXPECT_EQ(Hex(SaveBytes(*asFilter)), Hex(fbytes));
}

TEST_F(QorPropertyBagTest, LoadingReplacesWhatAConstructorMade)
{
    CQorLogonUserSection stored(1);
    stored.SetUserName(L"agent");
    stored.RemovePropertyByID(CQorLogonUserSection::ID_DOMAIN_NAME);
    Bytes bytes = SaveBytes(stored);

    CQorLogonUserSection fresh(1);
    ASSERT_TRUE(LoadInto(fresh, bytes).IsSuccess());
    EXPECT_EQ(fresh.GetNrProperties(), 3);
    EXPECT_EQ(fresh.GetUserNameW(), CString(L"agent"));
    EXPECT_EQ(fresh.FindProperty(CQorLogonUserSection::ID_DOMAIN_NAME), nullptr);

    // Through the registry the type builds the login class again.
    CQorPropertyBagPtr back = LoadBag(bytes);
    ASSERT_TRUE(back);
    EXPECT_NE(dynamic_cast<CQorLogonUserSection*>(back.get()), nullptr);
}

TEST_F(QorPropertyBagTest, ElementFailuresEndTheBagWithTheFirstError)
{
    // A sub-section record that builds a plain property.
    Bytes wrongKind = FromHex(
        "01000000 01 01000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 00 00000000"
        " 01000000 00000000 01 00000000 02000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF");
    CQorPropertyBag target(0, L"t");
    CQorError error = LoadInto(target, wrongKind);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(error.GetDisplayName(),
              CString(L"serialization error!!! we did expect property bag but something else was serialized"));
    EXPECT_FALSE(LoadBag(wrongKind));

    // A failing value in the first of two properties: storing the bag fails,
    // and a failed load leaves the bag as it was.
    CQorPropertyBagPtr bag = new CQorPropertyBag(1, L"b");
    bag->AddProperty(new CQorProperty(1, new CFailingValue(), L"bad"), kAppend);
    bag->AddProperty(IntProp(2, 2).get(), kAppend);
    CFailingValue::s_failStore = true;
    CQorError stored;
    valuetest::StoreBytes([&](CArchive& ar) { stored = bag->Save(ar); });
    EXPECT_TRUE(stored.IsFailed());
    CFailingValue::s_failStore = false;
    Bytes bytes = SaveBytes(*bag);
    CFailingValue::s_failLoad = true;
    CQorPropertyBag keeps(1, L"keeps");
    keeps.AddProperty(IntProp(9, 9).get(), kAppend);
    error = LoadInto(keeps, bytes);
    EXPECT_EQ(CStringA(error.GetDisplayName()).GetStdString().find("value cannot load itself"), 0u);
    EXPECT_EQ(keeps.GetNrProperties(), 1);
    EXPECT_EQ(keeps.GetIntValueDef(9, 0), 9);
}

// Every truncation and a set of corruptions of a real tree: a clean failure
// each time, never a crash, a throw or a huge allocation.
TEST_F(QorPropertyBagTest, TruncatedAndCorruptedBytesFailCleanly)
{
    CQorPropertyBagPtr bag = Sample();
    CQorPropertyBagFilter* filter = new CQorPropertyBagFilter(3, L"F");
    filter->SetSupportProperty(0, QOR_TYPE_INT);
    bag->AddSubSection(filter, kAppend);
    Bytes bytes = SaveBytes(*bag);
    ASSERT_TRUE(LoadBag(bytes));
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(LoadBag(cut)) << "cut at " << n;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (std::uint8_t v : {std::uint8_t(0x00), std::uint8_t(0x7F), std::uint8_t(0xFF)}) {
            Bytes bad = bytes;
            bad[i] = v;
            LoadBag(bad);  // may load or fail; must not crash
        }
    }

    struct Case {
        const char* what;
        const char* bytes;
    } cases[] = {
        {"negative property count",
         "01000000 01 01000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 00 FFFFFFFF"},
        {"huge property count",
         "01000000 01 01000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 00 FFFFFF7F 00000000"},
        {"huge sub-section count",
         "01000000 01 01000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 00 00000000 FFFFFF7F"},
        {"unknown bag version",
         "01000000 01 01000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 01 00000000 00000000"},
        {"huge supported list",
         "04000000 01 01000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 00 00000000 00000000"
         " 00 00000000 00000000 FFFF FFFFFF7F"},
        {"root that is a plain property", "00000000 01 00000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF"},
        {"section record of class 0",
         "01000000 01 00000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 00 00000000 00000000"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(LoadBag(FromHex(c.bytes))) << c.what;
}

TEST_F(QorPropertyBagTest, NestingIsLimited)
{
    // A chain of sections deeper than the limit, written by hand: each level
    // is a section header followed by no properties and one sub-section.
    const std::string header = "01000000 01 01000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF 00 00000000";
    auto chain = [&](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += header + " 01000000 ";
        text += header + " 00000000";
        return FromHex(text);
    };
    EXPECT_TRUE(LoadBag(chain(20)));
    EXPECT_FALSE(LoadBag(chain(5000)));
}
