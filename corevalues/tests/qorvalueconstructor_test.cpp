// The type registry: what the library registers at load, replacing and
// removing registrations, further sources, and reading values by stored id.
// Every test leaves the process-wide registry as it found it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "value_test_util.h"

using valuetest::Bytes;
using valuetest::FromHex;
using valuetest::LoadBytes;

namespace {

CQorValueConstructor& Registry()
{
    return CQorValueConstructor::GetInstance();
}

boost::intrusive_ptr<CQorValue> MakeTextTrue()
{
    return new CQorValueSimple(L"replacement");
}

TEST(QorValueConstructorTest, LibraryRegistersItsSimpleKindsAtLoad)
{
    struct Case {
        unsigned int id;
        const wchar_t* name;
        unsigned int builtType;
    };
    const Case cases[] = {
        {0, L"Null Value", 0},
        {0x10000, L"Simple Value", 0x10000},
        {0x10001, L"BYTE", 0x10001},
        {0x10002, L"char", 0x10002},
        {0x10003, L"WORD", 0x10003},
        {0x10004, L"short", 0x10004},
        {0x10005, L"DWORD", 0x10005},
        {0x10006, L"int", 0x10006},
        {0x10007, L"LPCWSTR", 0x10007},
        {0x10008, L"CTime", 0x10008},
        {0x10009, L"bool", 0x10009},
        {0x1000A, L"double", 0x1000A},
        {0x1000B, L"LPCSTR", 0x1000B},
        {0x1000C, L"CTimeSpan", 0x1000C},
        {0x1000D, L"int64", 0x1000D},
        {0x1000E, L"uint64", 0x1000E},
        {0x1000F, L"Percent", 0x1000A},  // built by the double factory
    };
    EXPECT_EQ(CQorValueConstructor::IsCreated(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        boost::intrusive_ptr<QORVALUE_DESCRIPTION> description = Registry().FindValueDescription(CQorValueType(c.id));
        ASSERT_TRUE(description);
        EXPECT_STREQ(description->GetValueName().GetString(), c.name);
        EXPECT_EQ(description->GetValueType(), CQorValueType(c.id));
        boost::intrusive_ptr<CQorValue> value = Registry().ConstructValue(CQorValueType(c.id));
        ASSERT_TRUE(value);
        EXPECT_EQ(static_cast<unsigned int>(value->GetFullType()), c.builtType);
        EXPECT_EQ(value->GetRefCount(), 1);
    }
    // The property kinds of the library, after the values.
    const struct {
        int type;
        const wchar_t* name;
    } properties[] = {{0, L"Simple Property"}, {1, L"Simple Section"}, {3, L"Login Info"}, {4, L"Filter Section"}};
    for (const auto& p : properties) {
        boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> description = Registry().FindPropertyDescription(p.type);
        ASSERT_TRUE(description);
        EXPECT_STREQ(description->GetPropertyName().GetString(), p.name);
        boost::intrusive_ptr<CQorProperty> property = Registry().ConstructProperty(p.type);
        ASSERT_TRUE(property);
        EXPECT_EQ(property->GetPropType(), p.type);
    }
    // Ids without a class.
    EXPECT_FALSE(Registry().ConstructValue(CQorValueType(10u)));
    EXPECT_FALSE(Registry().ConstructValue(CQorValueType(0x8035u)));
}

TEST(QorValueConstructorTest, LastRegistrationWinsAndRemovalDoesNotRestore)
{
    boost::intrusive_ptr<QORVALUE_DESCRIPTION> original = Registry().FindValueDescription(QOR_TYPE_BOOL);
    ASSERT_TRUE(original);

    Registry().RegisterValueTypeConstruct(QOR_TYPE_BOOL, &MakeTextTrue, L"bool again");
    boost::intrusive_ptr<CQorValue> built = Registry().ConstructValue(QOR_TYPE_BOOL);
    ASSERT_TRUE(built);
    EXPECT_STREQ(built->GetStringValueW().GetString(), L"replacement");
    EXPECT_STREQ(Registry().FindValueDescription(QOR_TYPE_BOOL)->GetValueName().GetString(), L"bool again");

    Registry().UnRegisterValueTypeConstruct(QOR_TYPE_BOOL);
    EXPECT_FALSE(Registry().ConstructValue(QOR_TYPE_BOOL));
    EXPECT_FALSE(Registry().FindValueDescription(QOR_TYPE_BOOL));

    Registry().RegisterValueTypeConstruct(QOR_TYPE_BOOL, original->GetFactory(), original->GetValueName());
    EXPECT_EQ(Registry().ConstructValue(QOR_TYPE_BOOL)->GetFullType(), QOR_TYPE_BOOL);
}

// A source that knows one user-defined id and counts its lookups.
class UserSource : public CQorPropValConstructor
{
public:
    boost::intrusive_ptr<QORVALUE_DESCRIPTION> FindValueDescription(const CQorValueType& type) override
    {
        ++lookups;
        if (type != CQorValueType(0x1000001u))
            return {};
        return new QORVALUE_DESCRIPTION(type, L"User Thing", &MakeUser);
    }
    void GetValueDescriptions(QorValueDescriptionArray& list) override
    {
        list.Add(FindValueDescription(CQorValueType(0x1000001u)));
    }
    static boost::intrusive_ptr<CQorValue> MakeUser() { return new CQorValue(CQorValueType(0x1000001u)); }

    int lookups = 0;
};

TEST(QorValueConstructorTest, FurtherSourcesAreAskedInOrder)
{
    boost::intrusive_ptr<UserSource> source(new UserSource());
    Registry().RegisterConstructor(source.get());
    Registry().RegisterConstructor(source.get());  // listed once
    Registry().RegisterConstructor(nullptr);

    boost::intrusive_ptr<CQorValue> user = Registry().ConstructValue(CQorValueType(0x1000001u));
    ASSERT_TRUE(user);
    EXPECT_EQ(static_cast<unsigned int>(user->GetFullType()), 0x1000001u);
    EXPECT_STREQ(user->GetFullType().GetTypeName().GetString(), L"UserType");

    // The default source answers first for its own ids.
    const int before = source->lookups;
    EXPECT_TRUE(Registry().ConstructValue(QOR_TYPE_INT));
    EXPECT_EQ(source->lookups, before);

    QorValueDescriptionArray list;
    list.Add(new QORVALUE_DESCRIPTION(CQorValueType(0x7777u), L"stale", nullptr));
    Registry().GetValueDescriptions(list);
    int users = 0;
    bool stale = false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i]->GetValueType() == CQorValueType(0x1000001u))
            ++users;
        if (list[i]->GetValueName() == L"stale")
            stale = true;
    }
    EXPECT_EQ(users, 1);  // one source entry, one description
    EXPECT_FALSE(stale);
    EXPECT_GE(list.GetSize(), 18);

    EXPECT_EQ(Registry().UnregisterConstructor(source.get()), 1);
    EXPECT_EQ(Registry().UnregisterConstructor(source.get()), 0);
    EXPECT_FALSE(Registry().ConstructValue(CQorValueType(0x1000001u)));
    EXPECT_EQ(source->GetRefCount(), 1);  // the registry released its reference
}

TEST(QorValueConstructorTest, ReadsValuesByTheirStoredId)
{
    boost::intrusive_ptr<CQorValue> value;
    CQorError result;
    std::size_t consumed = LoadBytes(FromHex("06 00 01 00 00 01 2A 00 00 00"), [&](CArchive& ar) {
        result = Registry().ConstructQorValueFromArchive(ar, value);
    });
    ASSERT_TRUE(result.IsSuccess());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetFullType(), QOR_TYPE_INT);
    EXPECT_EQ(value->GetIntValue(), 42);
    EXPECT_EQ(consumed, 10u);

    // An unknown id: E_NOTIMPL, an empty value, the archive just behind the id.
    consumed = LoadBytes(FromHex("45 23 01 00 00 01 02 03"), [&](CArchive& ar) {
        result = Registry().ConstructQorValueFromArchive(ar, value);
    });
    EXPECT_EQ(result.GetCode(), static_cast<LONG>(0x80004001));
    EXPECT_FALSE(value);
    EXPECT_EQ(consumed, 4u);

    // Too short for an id; a body that fails.
    LoadBytes(FromHex("06 00"), [&](CArchive& ar) { result = Registry().ConstructQorValueFromArchive(ar, value); });
    EXPECT_TRUE(result.IsFailed());
    LoadBytes(FromHex("06 00 01 00 00 07"), [&](CArchive& ar) {
        result = Registry().ConstructQorValueFromArchive(ar, value);
    });
    EXPECT_STREQ(result.GetDisplayName().GetString(), L"Unknown serialize version 7");
}

TEST(QorValueConstructorTest, StoringANullPointerIsRefused)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(QorStoreValueToArchive(ar, nullptr).GetCode(), static_cast<LONG>(0x80004003));
    ar.Close();
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(QorValueConstructorTest, PropertyLookupsAnswerEmptyForUnknownTypes)
{
    EXPECT_FALSE(Registry().ConstructProperty(987654));
    EXPECT_FALSE(Registry().FindPropertyDescription(987654));
}

TEST(QorValueConstructorDeathTest, DestroyedRegistryStartsEmpty)
{
    // In a child process: the registry of this process stays intact.
    EXPECT_EXIT(
        {
            CQorValueConstructor::DestroySingleton();
            const bool gone = CQorValueConstructor::IsCreated() == 0;
            const bool empty = !CQorValueConstructor::GetInstance().ConstructValue(QOR_TYPE_INT);
            std::_Exit(gone && empty && CQorValueConstructor::IsCreated() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
