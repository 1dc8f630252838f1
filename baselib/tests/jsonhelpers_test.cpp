#include "baselib/security/jsonhelpers.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

JSONVALUE Parsed(const std::string& text)
{
    JSONVALUE v;
    EXPECT_TRUE(Json::FromString(text, v)) << text;
    return v;
}

TEST(JsonHelpers, IsConvertibleToFollowsTheTypeTable)
{
    struct Case {
        const char* json;
        Json::ValueType type;
        bool expected;
    };
    const Case cases[] = {
        {"true", Json::intValue, true},
        {"3000000000.0", Json::intValue, false},
        {"3000000000.0", Json::uintValue, true},
        {"-1", Json::uintValue, false},
        {"-2147483648", Json::intValue, true},
        {"-2147483649", Json::intValue, false},
        {"4294967295", Json::uintValue, true},
        {"1.5", Json::realValue, true},
        {"false", Json::booleanValue, true},
        {"\"x\"", Json::stringValue, true},
        {"\"x\"", Json::intValue, false},
        {"null", Json::stringValue, false},
        {"null", Json::intValue, false},
        {"null", Json::nullValue, true},
        {"0", Json::nullValue, false},
        {"[]", Json::arrayValue, true},
        {"[]", Json::objectValue, false},
        {"{}", Json::objectValue, true},
        {"{}", Json::stringValue, false},
    };
    for (const Case& c : cases) {
        const JSONVALUE v = Parsed(c.json);
        EXPECT_EQ(Json::isConvertibleTo(v, c.type), c.expected) << c.json << " to " << c.type;
    }
    EXPECT_FALSE(Json::isConvertibleTo(Parsed("1"), static_cast<Json::ValueType>(42)));
}

TEST(JsonHelpers, ModifiableAccessorsTurnValuesIntoContainers)
{
    JSONVALUE fresh;
    JSONVALUE& last = Json::getElement(fresh, 3);
    ASSERT_TRUE(fresh.IsArray());
    EXPECT_EQ(fresh.Size(), 4u);
    for (const auto& e : fresh.GetArray())
        EXPECT_TRUE(e.IsNull());
    EXPECT_EQ(&last, &fresh[3]);

    JSONVALUE text = Parsed("\"abc\"");
    Json::getMember(text, "m").SetInt(7);
    EXPECT_EQ(Json::FastWrite(text), "{\"m\":7}");
    // The same name gives the same member.
    EXPECT_EQ(&Json::getMember(text, "m"), &Json::getMember(text, "m"));
    EXPECT_EQ(text.MemberCount(), 1u);

    // Names are compared by their full length.
    JSONVALUE obj;
    Json::getMember(obj, std::string("a\0b", 3)).SetInt(1);
    Json::getMember(obj, std::string("a")).SetInt(2);
    EXPECT_EQ(obj.MemberCount(), 2u);
}

TEST(JsonHelpers, ReadOnlyAccessorsFallBack)
{
    const JSONVALUE number = Parsed("5");
    EXPECT_TRUE(Json::getMember(number, "x").IsNull());
    EXPECT_TRUE(Json::getElement(number, 0).IsNull());
    const JSONVALUE arr = Parsed("[1,2]");
    EXPECT_EQ(Json::getElement(arr, 1).GetInt(), 2);
    EXPECT_TRUE(Json::getElement(arr, 2).IsNull());

    const JSONVALUE obj = Parsed(R"({"s":"text","n":5,"neg":-1,"frac":1.5,"big":4294967296,"one":1.0})");
    EXPECT_STREQ(Json::GetMemberStringValue(obj, "s", "def"), "text");
    EXPECT_STREQ(Json::GetMemberStringValue(obj, "n", "def"), "def");
    EXPECT_STREQ(Json::GetMemberStringValue(number, "s", "def"), "def");
    EXPECT_EQ(Json::GetMemberUIntValue(obj, "n", 9), 5u);
    EXPECT_EQ(Json::GetMemberUIntValue(obj, "neg", 9), 9u);
    EXPECT_EQ(Json::GetMemberUIntValue(obj, "frac", 9), 9u);
    EXPECT_EQ(Json::GetMemberUIntValue(obj, "big", 9), 9u);
    EXPECT_EQ(Json::GetMemberUIntValue(obj, "one", 9), 9u);
    EXPECT_EQ(Json::GetMemberUIntValue(obj, "missing", 9), 9u);

    const JSONVALUE def = Parsed("\"default\"");
    EXPECT_EQ(&JsonGet(number, "s", def), &def);
    EXPECT_EQ(&JsonGet(obj, "missing", def), &def);
    EXPECT_STREQ(JsonGet(obj, "s", def).GetString(), "text");
}

TEST(JsonHelpers, SetMemberAndPushBackMoveTheirValues)
{
    JSONVALUE target = Parsed("[1]");
    JSONVALUE v(5);
    Json::SetMember(target, "a", v);
    EXPECT_TRUE(v.IsNull());
    Json::SetMember(target, std::string("a"), JSONVALUE(6));
    Json::SetMember(target, "b", JSONVALUE(true));
    EXPECT_EQ(Json::FastWrite(target), "{\"a\":6,\"b\":true}");

    JSONVALUE number(3);
    JSONVALUE null;
    Json::PushBack(number, null);
    EXPECT_TRUE(number.IsInt());
    JSONVALUE element(4);
    Json::PushBack(number, element);
    EXPECT_TRUE(element.IsNull());
    EXPECT_EQ(Json::FastWrite(number), "[4]");
}

TEST(JsonHelpers, MakeAndReserveContainers)
{
    JSONVALUE obj = Parsed(R"({"k":1})");
    EXPECT_FALSE(Json::MakeArray(obj));
    EXPECT_TRUE(obj.IsObject());
    EXPECT_TRUE(Json::MakeObject(obj));
    EXPECT_EQ(obj.MemberCount(), 1u);
    JSONVALUE null;
    EXPECT_TRUE(Json::MakeArray(null));
    EXPECT_TRUE(null.IsArray());

    Json::AssertAndMakeObject(obj);
    EXPECT_EQ(obj.MemberCount(), 1u);
    Json::AssertAndMakeArray(obj);
    EXPECT_TRUE(obj.IsArray());
    EXPECT_EQ(obj.Size(), 0u);

    JSONVALUE full = Parsed("[1,2,3]");
    Json::ReserveArray(full, 10);
    EXPECT_TRUE(full.IsArray());
    EXPECT_EQ(full.Size(), 0u);
    EXPECT_GE(full.Capacity(), 10u);
    Json::ReserveObject(full, 4);
    EXPECT_TRUE(full.IsObject());
    EXPECT_EQ(full.MemberCount(), 0u);
}

TEST(JsonHelpers, WritersReportAnUnfinishedWrite)
{
    JSONVALUE v;
    Json::getMember(v, "a").SetInt(1);
    Json::getMember(v, "nan").SetDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Json::ToString<std::string>(v), "");
    EXPECT_TRUE(Json::ToString<CString>(v).IsEmpty());
    EXPECT_EQ(Json::FastWrite(v), "{\"a\":1,\"nan\":");

    JSONVALUE text;
    Json::getMember(text, "t").SetString("\xC3\xA9", 2, rapidjson::GetJSONAllocator());
    EXPECT_EQ(Json::ToString<CString>(text), CString(L"{\"t\":\"\u00E9\"}"));
    EXPECT_EQ(Json::ToString<std::wstring>(text), L"{\"t\":\"\u00E9\"}");
    EXPECT_EQ(Json::ToString<CStringA>(text), CStringA("{\"t\":\"\xC3\xA9\"}"));
}

TEST(JsonHelpers, FromStringKeepsTypesAndLeavesTargetOnError)
{
    JSONVALUE v(42);
    EXPECT_FALSE(Json::FromString(std::string("{not json"), v));
    EXPECT_FALSE(Json::FromString(std::string("[1] // comment"), v));
    EXPECT_EQ(v.GetInt(), 42);

    const std::string text =
        R"({"n":null,"t":true,"f":false,"i":-5,"u":3000000000,"i64":-9000000000,)"
        R"("u64":18000000000000000000,"d":0.25,"s":"x\u0000y","a":[1,"b"],"o":{"k":{}},"dup":1,"dup":2})";
    ASSERT_TRUE(Json::FromString(text.data(), text.size(), v));
    EXPECT_TRUE(v["n"].IsNull());
    EXPECT_TRUE(v["t"].GetBool());
    EXPECT_FALSE(v["f"].GetBool());
    EXPECT_EQ(v["i"].GetInt(), -5);
    EXPECT_EQ(v["u"].GetUint(), 3000000000u);
    EXPECT_EQ(v["i64"].GetInt64(), -9000000000LL);
    EXPECT_EQ(v["u64"].GetUint64(), 18000000000000000000ULL);
    EXPECT_TRUE(v["d"].IsDouble());
    // The whole string survives the copy, an embedded NUL included.
    EXPECT_EQ(std::string(v["s"].GetString(), v["s"].GetStringLength()), std::string("x\0y", 3));
    EXPECT_EQ(Json::FastWrite(v["a"]), "[1,\"b\"]");
    EXPECT_EQ(Json::FastWrite(v["o"]), "{\"k\":{}}");
    int dups = 0;
    for (const auto& m : v.GetObject())
        dups += std::string(m.name.GetString()) == "dup";
    EXPECT_EQ(dups, 1);
    EXPECT_EQ(v["dup"].GetInt(), 2);
}

TEST(JsonHelpers, ParsersRefuseExcessiveNesting)
{
    const std::string deep = std::string(Json::kMaxParseDepth + 1, '[') + std::string(Json::kMaxParseDepth + 1, ']');
    JSONVALUE v(1);
    EXPECT_FALSE(Json::FromString(deep, v));
    EXPECT_EQ(v.GetInt(), 1);
    const std::string ok = std::string(50, '[') + "\"[[[[\"" + std::string(50, ']');
    EXPECT_TRUE(Json::FromString(ok, v));
}

TEST(JsonHelpers, DocumentParsing)
{
    JSONDOCUMENT doc;
    EXPECT_TRUE(Json::FromString(std::string(R"({"a":[1,2]})"), doc));
    EXPECT_EQ(doc["a"].Size(), 2u);
    EXPECT_FALSE(Json::FromString(std::string("{"), doc));

    JSONSTRINGT unused;
    EXPECT_TRUE(Json::parse(CString(L"{\"name\":\"\u017Dilina \u20AC\"}"), doc, unused));
    EXPECT_STREQ(doc["name"].GetString(), "\xC5\xBDilina \xE2\x82\xAC");
    EXPECT_TRUE(unused.empty());
}

TEST(JsonHelpers, StringToJavascriptEscapesAsScriptsExpect)
{
    struct Case {
        CString in;
        CString out;
    };
    const Case cases[] = {
        {L"tab\there \"q\"", L"\"tab\\there \\\"q\\\"\""},
        {CString(L"\x0001"), L"\"\\u0001\""},
        {CString(L"\x001F\x001b"), L"\"\\u001F\\u001B\""},
        {L"a\\b/c", L"\"a\\\\b/c\""},
        {L"\b\f\n\r", L"\"\\b\\f\\n\\r\""},
        {L"\u00E9\u20AC\U0001F600", L"\"\u00E9\u20AC\U0001F600\""},
        {L"", L"\"\""},
        // An escaped backslash followed by a 'u' is not an escape to touch.
        {L"\\uabcd", L"\"\\\\uabcd\""},
        {CString(L"cut\0here", 8), L"\"cut\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JUtils::StringToJavascript(c.in), c.out) << CStringA(c.in).GetString();
}

}  // namespace
