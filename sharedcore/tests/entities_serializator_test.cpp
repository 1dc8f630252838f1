// The entity serializer templates: JSON both ways, PUT bodies with only what
// changed, write permissions, body structure checks, SQL, and rows read
// back from a real MariaDB.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/entities/qorserializator.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

enum TestKind : int { KIND_A = 0, KIND_B = 7 };

struct TestGroup
{
    int id = -1;
    CString name;
    bool deleted = false;
    TestKind kind = KIND_A;
    int skill = 0;
    CString note;  // database only
    int priority = 5;

    int GetPriority() const { return priority; }
    void SetPriority(int p) { priority = p; }
};

class TestGroupSerializator : public CQorSerializatorObj<TestGroup>
{
public:
    TestGroupSerializator()
    {
        Register(std::make_shared<CQorSerializatorMember<int, TestGroup>>(9, "ID", L"tblTestGroups", L"GroupID",
                                                                         &TestGroup::id));
        Register(std::make_shared<CQorSerializatorMember<CString, TestGroup>>(9, "Name", L"tblTestGroups",
                                                                             L"GroupName", &TestGroup::name));
        Register(std::make_shared<CQorSerializatorMember<bool, TestGroup>>(1, "IsDeleted", L"tblTestGroups",
                                                                          L"IsDeleted", &TestGroup::deleted));
        Register(std::make_shared<CQorSerializatorMember<TestKind, TestGroup>>(0, "Entity/Type", L"", L"",
                                                                              &TestGroup::kind));
        Register(std::make_shared<CQorSerializatorMember<int, TestGroup>>(0, "Entity/Skill", L"tblTestGroups",
                                                                         L"DefSkill", &TestGroup::skill));
        Register(MakeSerializatorSetGet<int, TestGroup>(0, "Priority", L"tblTestGroups", L"Priority",
                                                        &TestGroup::SetPriority, &TestGroup::GetPriority));
        Register(std::make_shared<CQorSerializatorMember<CString, TestGroup>>(0, "", L"tblTestGroups", L"Note",
                                                                             &TestGroup::note));
        Register(std::make_shared<CQorSerializatorNone<TestGroup>>(0, "Reserved"));
        SetTableIndex(std::string("tblTestGroups"), L"GroupID", 1);
    }
    static const TestGroupSerializator g_Serializator;
};
const TestGroupSerializator TestGroupSerializator::g_Serializator;

std::string Text(const JSONVALUE& v)
{
    return Json::ToString<std::string>(v);
}

JSONVALUE Parse(const std::string& text)
{
    JSONVALUE v;
    EXPECT_TRUE(Json::FromString(text, v)) << text;
    return v;
}

TestGroup Sample()
{
    TestGroup g;
    g.id = 12;
    g.name = L"Sales \"EU\" \x00e9quipe";
    g.deleted = false;
    g.kind = KIND_B;
    g.skill = 3;
    g.note = L"only in the table";
    g.priority = 4;
    return g;
}

const TestGroupSerializator& S()
{
    return TestGroupSerializator::g_Serializator;
}

TEST(EntitySerializator, WritesTheWholeEntityNestedByPathInRegistrationOrder)
{
    JSONVALUE out;
    ASSERT_TRUE(JsonFromValueWith<TestGroupSerializator>(out, Sample()));
    EXPECT_EQ(Text(out), "{\"ID\":12,\"Name\":\"Sales \\\"EU\\\" \xc3\xa9quipe\",\"IsDeleted\":false,"
                         "\"Entity\":{\"Type\":7,\"Skill\":3},\"Priority\":4}");
    // Plain ASCII, and text longer than a short buffer, both ways.
    for (const CString& name : {CString(L"Plain \"name\"\n"), CString(L'x', 1000)}) {
        TestGroup g = Sample();
        g.name = name;
        JSONVALUE v;
        ASSERT_TRUE(S().JsonFrom(g, v));
        TestGroup back;
        ASSERT_TRUE(S().JsonTo(&back, v));
        EXPECT_STREQ(back.name.GetString(), name.GetString());
    }
}

TEST(EntitySerializator, ReadsBackWhatItWrote)
{
    JSONVALUE out;
    ASSERT_TRUE(S().JsonFrom(Sample(), out));
    TestGroup read;
    ASSERT_TRUE(JsonToValueWith<TestGroupSerializator>(out, read));
    const TestGroup s = Sample();
    EXPECT_EQ(read.id, s.id);
    EXPECT_STREQ(read.name.GetString(), s.name.GetString());
    EXPECT_EQ(read.kind, s.kind);
    EXPECT_EQ(read.skill, s.skill);
    EXPECT_EQ(read.priority, s.priority);
    EXPECT_TRUE(read.note.IsEmpty());  // not in JSON
}

TEST(EntitySerializator, PutBodyHoldsOnlyWhatChanged)
{
    const TestGroup loaded = Sample();
    TestGroup edited = loaded;
    JSONVALUE none;
    ASSERT_TRUE(S().JsonFromDifferences(edited, &loaded, none));
    EXPECT_TRUE(none.IsNull()) << "an unchanged entity sends nothing";

    edited.name = L"SALES \"EU\" \x00e9quipe";  // letter case only
    edited.skill = 9;
    edited.note = L"changed, but not in JSON";
    JSONVALUE body;
    ASSERT_TRUE(S().JsonFromDifferences(edited, &loaded, body));
    EXPECT_EQ(Text(body), "{\"Name\":\"SALES \\\"EU\\\" \xc3\xa9quipe\",\"Entity\":{\"Skill\":9}}");
}

TEST(EntitySerializator, AcceptedValueKindsAndRefusals)
{
    struct Case
    {
        const char* body;
        bool ok;
        int id;
        const char* name;
        bool deleted;
    };
    const Case cases[] = {
        {"null", true, 12, nullptr, false},
        {"{\"ID\":null}", true, 12, nullptr, false},
        {"{\"ID\":true}", true, 1, nullptr, false},
        {"{\"ID\":-7.9}", true, -7, nullptr, false},
        {"{\"ID\":\"13\"}", false, 12, nullptr, false},
        {"{\"ID\":2147483648}", false, 12, nullptr, false},
        {"{\"ID\":-2147483648}", true, INT_MIN, nullptr, false},
        {"{\"ID\":[1]}", false, 12, nullptr, false},
        {"{\"Name\":false}", true, 12, "false", false},
        {"{\"Name\":42}", true, 12, "42", false},
        {"{\"Name\":2.5}", true, 12, "2.5", false},
        {"{\"Name\":1e300}", true, 12, "1e300", false},
        {"{\"Name\":{\"x\":1}}", false, 12, nullptr, false},
        {"{\"IsDeleted\":2}", true, 12, nullptr, true},
        {"{\"IsDeleted\":\"yes\"}", false, 12, nullptr, false},
        {"5", false, 12, nullptr, false},
    };
    for (const Case& c : cases) {
        TestGroup g = Sample();
        EXPECT_EQ(S().JsonTo(&g, Parse(c.body)), c.ok) << c.body;
        EXPECT_EQ(g.id, c.id) << c.body;
        EXPECT_STREQ(g.name.GetString(), c.name ? CString(c.name).GetString() : Sample().name.GetString()) << c.body;
        EXPECT_EQ(g.deleted, c.deleted) << c.body;
    }
}

TEST(EntitySerializator, AFailingMemberFailsTheReadWhileTheOthersApply)
{
    // A known member beside an unknown scalar (top level and nested), an
    // unknown array, or a nested value of the wrong kind: the call fails,
    // the known member is applied, the failing one stores nothing.
    for (const char* body : {"{\"Name\":\"New\",\"Extra\":1}", "{\"Extra\":{\"A\":1},\"Name\":\"New\"}",
                             "{\"Name\":\"New\",\"Entity\":{\"Skill\":\"x\"}}", "{\"Name\":\"New\",\"List\":[]}"}) {
        TestGroup g = Sample();
        EXPECT_FALSE(S().JsonTo(&g, Parse(body))) << body;
        EXPECT_STREQ(g.name.GetString(), L"New") << body;
        EXPECT_EQ(g.skill, Sample().skill) << body;
    }
    TestGroup g = Sample();
    // Nesting reaches the registered paths.
    EXPECT_TRUE(S().JsonTo(&g, Parse("{\"Entity\":{\"Type\":0,\"Skill\":11},\"Reserved\":\"x\"}")));
    EXPECT_EQ(g.kind, KIND_A);
    EXPECT_EQ(g.skill, 11);
}

TEST(EntitySerializator, PermissionImageAndDeniedWrites)
{
    CSupervisorRights groups;
    groups.SetValue(9, 1);
    CSupervisorRights plain;

    JSONVALUE image;
    ASSERT_TRUE(S().JsonFromPermissions(groups, image));
    EXPECT_EQ(Text(image), "{\"ID\":{\"permissions\":3},\"Name\":{\"permissions\":3},\"IsDeleted\":{\"permissions\":1},"
                           "\"Entity\":{\"Type\":{\"permissions\":3},\"Skill\":{\"permissions\":3}},"
                           "\"Priority\":{\"permissions\":3},\"Reserved\":null}");
    JSONVALUE plainImage;
    ASSERT_TRUE(S().JsonFromPermissions(plain, plainImage));
    EXPECT_EQ(Json::getMember(Json::getMember(plainImage, std::string("ID")), std::string("permissions")).GetInt(), 1);
    EXPECT_EQ(S().GetUserRights(groups), 0);

    std::vector<std::string> denied;
    const JSONVALUE body = Parse("{\"Name\":\"x\",\"ID\":null,\"Priority\":1,\"Entity\":{\"Skill\":2}}");
    ASSERT_TRUE(S().JsonCheckWritePermissions(plain, body, denied));
    EXPECT_EQ(denied, std::vector<std::string>{"Name"});  // ID is null: not reported
    denied.clear();
    ASSERT_TRUE(S().JsonCheckWritePermissions(groups, body, denied));
    EXPECT_TRUE(denied.empty());
}

TEST(EntitySerializator, StructureCheckListsUnknownPathsAndRefusesNulls)
{
    std::vector<std::string> unknown;
    EXPECT_TRUE(S().JsonCheckWriteStructure(Parse("{\"Name\":\"x\",\"Extra\":{\"A\":1,\"B\":{}},\"Z\":[1]}"), unknown));
    EXPECT_EQ(unknown, (std::vector<std::string>{"Extra/A", "Z"}));
    unknown.clear();
    EXPECT_FALSE(S().JsonCheckWriteStructure(Parse("{\"Entity\":{\"Skill\":null}}"), unknown));
    EXPECT_TRUE(S().JsonCheckWriteStructure(Parse("{\"Reserved\":null}"), unknown));
    EXPECT_TRUE(S().JsonCheckWriteStructure(Parse("[1,2]"), unknown));
}

TEST(EntitySerializator, SqlStatements)
{
    const TestGroup g = Sample();
    const auto insert = S().GetSqlInsert(g);
    ASSERT_EQ(insert.size(), 1u);
    EXPECT_EQ(insert[0], L"insert into tbltestgroups (GroupID,GroupName,IsDeleted,DefSkill,Priority,Note) "
                         L"values (12,N'Sales \"EU\" \x00e9quipe',0,3,4,N'only in the table')");
    EXPECT_TRUE(S().GetSqlUpdateFromDifferences(g, g).empty());

    TestGroup changed = g;
    changed.name = L"O'Neil";
    const auto update = S().GetSqlUpdateFromDifferences(changed, g);
    ASSERT_EQ(update.size(), 1u);
    EXPECT_EQ(update[0], L"update tbltestgroups set GroupName=N'O''Neil' where GroupID=12");
    const auto del = S().getDBDelete(g);
    ASSERT_EQ(del.size(), 1u);
    EXPECT_EQ(del[0], L"delete from tbltestgroups where GroupID=12");
}

// A second member under a name already taken replaces the first, in its place.
class RenamingSerializator : public CQorSerializatorObj<TestGroup>
{
public:
    RenamingSerializator()
    {
        Register(std::make_shared<CQorSerializatorMember<int, TestGroup>>(0, "ID", L"", L"", &TestGroup::id));
        Register(std::make_shared<CQorSerializatorMember<int, TestGroup>>(0, "Skill", L"", L"", &TestGroup::skill));
        Register(std::make_shared<CQorSerializatorMember<int, TestGroup>>(0, "ID", L"", L"", &TestGroup::priority));
    }
};

TEST(EntitySerializator, TheLaterOfTwoMembersUnderOneNameHolds)
{
    const RenamingSerializator s;
    JSONVALUE out;
    ASSERT_TRUE(s.JsonFrom(Sample(), out));
    EXPECT_EQ(Text(out), "{\"ID\":4,\"Skill\":3}");
    TestGroup g = Sample();
    ASSERT_TRUE(s.JsonTo(&g, Parse("{\"ID\":99}")));
    EXPECT_EQ(g.priority, 99);
    EXPECT_EQ(g.id, 12);
}

// The constant instance serves several threads at once.
TEST(EntitySerializator, OneInstanceServesManyThreads)
{
    JSONVALUE expected;
    ASSERT_TRUE(S().JsonFrom(Sample(), expected));
    const std::string expectedText = Text(expected);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                JSONVALUE out;
                TestGroup g;
                if (!S().JsonFrom(Sample(), out) || Text(out) != expectedText || !S().JsonTo(&g, out) ||
                    g.skill != Sample().skill || g.name != Sample().name)
                    ++mismatches;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// An entity with a sub-object reached through a setter and a getter, a list
// of texts in JSON only, and a narrow text in the database only.
struct TestSettings
{
    int time = 0;
    CString url;
};

struct TestOuter
{
    int id = -1;
    TestSettings settings;
    std::vector<std::wstring> numbers;
    CStringA pin;

    const TestSettings& GetSettings() const { return settings; }
    void SetSettings(const TestSettings& s) { settings = s; }
    std::vector<std::wstring> GetNumbers() const { return numbers; }
    void SetNumbers(const std::vector<std::wstring>& n) { numbers = n; }
};

class TestSettingsSerializator : public CQorSerializatorObj<TestSettings>
{
public:
    TestSettingsSerializator()
    {
        Register(std::make_shared<CQorSerializatorMember<int, TestSettings>>(0, "AutoAnswer/Time", L"tblTestSettings",
                                                                            L"AATime", &TestSettings::time));
        Register(std::make_shared<CQorSerializatorMember<CString, TestSettings>>(8, "StartURL", L"tblTestSettings",
                                                                                L"StartURL", &TestSettings::url));
        SetTableIndex(std::string("tblTestSettings"), L"OuterID", 2);
    }
};

class TestOuterSerializator : public CQorSerializatorObj<TestOuter>
{
public:
    TestOuterSerializator()
    {
        Register(std::make_shared<CQorSerializatorMember<int, TestOuter>>(0, "ID", L"tblTestOuter", L"OuterID",
                                                                         &TestOuter::id));
        Register(MakeSerializatorSetGetContainer<TestSettings, TestOuter>(
            -1, "ClientApp", &TestOuter::SetSettings, &TestOuter::GetSettings,
            std::make_shared<const TestSettingsSerializator>()));
        Register(MakeSerializatorSetGetNoDB<std::vector<std::wstring>, TestOuter>(0, "PersNumbers",
                                                                                 &TestOuter::SetNumbers,
                                                                                 &TestOuter::GetNumbers));
        Register(std::make_shared<CQorSerializatorMember<CStringA, TestOuter>>(0, "", L"tblTestOuter", L"PinHash",
                                                                              &TestOuter::pin));
        SetTableIndex(std::string("tblTestOuter"), L"OuterID", 1);
    }
};

TestOuter OuterSample()
{
    TestOuter o;
    o.id = 3;
    o.settings.time = 5;
    o.settings.url = L"http://crm/";
    o.numbers = {L"+1 555", L"\x00e9"};
    o.pin = "0123456789ABCDEF";
    return o;
}

TEST(EntitySerializatorKinds, SubObjectsListsAndNarrowText)
{
    const TestOuterSerializator s;
    const TestOuter o = OuterSample();
    JSONVALUE out;
    ASSERT_TRUE(s.JsonFrom(o, out));
    EXPECT_EQ(Text(out), "{\"ID\":3,\"ClientApp\":{\"AutoAnswer\":{\"Time\":5},\"StartURL\":\"http://crm/\"},"
                         "\"PersNumbers\":[\"+1 555\",\"\xc3\xa9\"]}");
    TestOuter back;
    ASSERT_TRUE(s.JsonTo(&back, out));
    EXPECT_EQ(back.settings.time, 5);
    EXPECT_EQ(back.numbers, o.numbers);

    TestOuter edited = o;
    edited.settings.time = 6;
    JSONVALUE diff;
    ASSERT_TRUE(s.JsonFromDifferences(edited, &o, diff));
    EXPECT_EQ(Text(diff), "{\"ClientApp\":{\"AutoAnswer\":{\"Time\":6}}}");
    JSONVALUE same;
    ASSERT_TRUE(s.JsonFromDifferences(o, &o, same));
    EXPECT_TRUE(same.IsNull());

    // A bad value inside the sub-object fails the read and leaves the whole
    // sub-object as it was; the members beside it are still applied.
    TestOuter target = o;
    EXPECT_FALSE(s.JsonTo(&target, Parse("{\"ID\":9,\"ClientApp\":{\"StartURL\":\"x\",\"AutoAnswer\":{\"Time\":\"x\"}}}")));
    EXPECT_EQ(target.id, 9);
    EXPECT_STREQ(target.settings.url.GetString(), L"http://crm/");

    // Lists: texts, numbers and booleans as text; anything else refused.
    ASSERT_TRUE(s.JsonTo(&target, Parse("{\"PersNumbers\":[1,\"a\",true]}")));
    EXPECT_EQ(target.numbers, (std::vector<std::wstring>{L"1", L"a", L"true"}));
    ASSERT_TRUE(s.JsonTo(&target, Parse("{\"PersNumbers\":[]}")));
    EXPECT_TRUE(target.numbers.empty());
    for (const char* body : {"{\"PersNumbers\":[null]}", "{\"PersNumbers\":\"x\"}", "{\"PersNumbers\":[[1]]}"}) {
        TestOuter t = o;
        EXPECT_FALSE(s.JsonTo(&t, Parse(body))) << body;
        EXPECT_EQ(t.numbers, o.numbers) << body;
    }

    // Checks report nested paths under the member's name.
    std::vector<std::string> unknown;
    EXPECT_TRUE(s.JsonCheckWriteStructure(Parse("{\"ClientApp\":{\"Extra\":1,\"AutoAnswer\":{\"More\":2}}}"), unknown));
    EXPECT_EQ(unknown, (std::vector<std::string>{"ClientApp/Extra", "ClientApp/AutoAnswer/More"}));
    EXPECT_FALSE(s.JsonCheckWriteStructure(Parse("{\"ClientApp\":null}"), unknown));
    CSupervisorRights plain;
    std::vector<std::string> denied;
    EXPECT_TRUE(s.JsonCheckWritePermissions(plain, Parse("{\"ClientApp\":{\"StartURL\":\"y\",\"AutoAnswer\":{\"Time\":1}}}"),
                                            denied));
    EXPECT_EQ(denied, std::vector<std::string>{"ClientApp/StartURL"});
    JSONVALUE image;
    ASSERT_TRUE(s.JsonFromPermissions(plain, image));
    EXPECT_EQ(Text(image), "{\"ID\":{\"permissions\":3},\"ClientApp\":{\"AutoAnswer\":{\"Time\":{\"permissions\":3}},"
                           "\"StartURL\":{\"permissions\":1}},\"PersNumbers\":{\"permissions\":3}}");

    // The database form: the sub-object's table and the narrow text, no list.
    const auto insert = s.GetSqlInsert(o);
    ASSERT_EQ(insert.size(), 2u);
    EXPECT_EQ(insert[0], L"insert into tbltestouter (OuterID,PinHash) values (3,N'0123456789ABCDEF')");
    EXPECT_EQ(insert[1], L"insert into tbltestsettings (AATime,StartURL) values (5,N'http://crm/')");
}

// Lists of texts and of records, a nested record as a field, unsigned and
// double fields.
struct TestLists
{
    CStringArray speakers;
    std::vector<TestSettings> profiles;
    TestSettings main;
    unsigned long timeout = 0;
    double rate = 0.5;
};

const TestSettingsSerializator g_settingsSerializator;

class TestListsSerializator : public CQorSerializatorObj<TestLists>
{
public:
    TestListsSerializator()
    {
        Register(std::make_shared<CQorArraySerializatorMember<CString, TestLists, CStringArray>>(
            0, "Speakers", L"", L"", &TestLists::speakers));
        Register(std::make_shared<CQorArraySerializatorMember<TestSettings, TestLists, std::vector<TestSettings>>>(
            0, "Profiles", L"", L"", &TestLists::profiles, &g_settingsSerializator));
        Register(MakeSerializatorMemberContainer<TestSettings, TestLists>(
            0, "Main", L"", L"", &TestLists::main, std::make_shared<const TestSettingsSerializator>()));
        Register(std::make_shared<CQorSerializatorMember<unsigned long, TestLists>>(0, "Timeout", L"tblLists",
                                                                                  L"Timeout", &TestLists::timeout));
        Register(std::make_shared<CQorSerializatorMember<double, TestLists>>(0, "Rate", L"tblLists", L"Rate",
                                                                            &TestLists::rate));
    }
};

TEST(EntitySerializatorKinds, ListsNestedRecordsAndNumbers)
{
    const TestListsSerializator s;
    TestLists l;
    l.speakers.Add(L"Front");
    l.speakers.Add(L"Rear \x00e9");
    l.profiles.resize(2);
    l.profiles[0].time = 1;
    l.profiles[1].url = L"u";
    l.main.time = 9;
    l.timeout = 4000000000ul;
    l.rate = 2.25;
    JSONVALUE out;
    ASSERT_TRUE(s.JsonFrom(l, out));
    EXPECT_EQ(Text(out), "{\"Speakers\":[\"Front\",\"Rear \xc3\xa9\"],"
                         "\"Profiles\":[{\"AutoAnswer\":{\"Time\":1},\"StartURL\":\"\"},"
                         "{\"AutoAnswer\":{\"Time\":0},\"StartURL\":\"u\"}],"
                         "\"Main\":{\"AutoAnswer\":{\"Time\":9},\"StartURL\":\"\"},\"Timeout\":4000000000,\"Rate\":2.25}");
    TestLists back;
    ASSERT_TRUE(s.JsonTo(&back, out));
    ASSERT_EQ(back.speakers.GetSize(), 2);
    EXPECT_STREQ(back.speakers[1].GetString(), L"Rear \x00e9");
    ASSERT_EQ(back.profiles.size(), 2u);
    EXPECT_STREQ(back.profiles[1].url.GetString(), L"u");
    EXPECT_EQ(back.main.time, 9);
    EXPECT_EQ(back.timeout, 4000000000ul);
    EXPECT_EQ(back.rate, 2.25);

    // One element changed, the count the same: the list is still sent.
    TestLists edited = l;
    edited.profiles[1].time = 5;
    JSONVALUE diff;
    ASSERT_TRUE(s.JsonFromDifferences(edited, &l, diff));
    EXPECT_TRUE(Json::getMember(diff, std::string("Profiles")).IsArray());
    EXPECT_FALSE(Json::getMember(diff, std::string("Speakers")).IsArray());
    JSONVALUE none;
    ASSERT_TRUE(s.JsonFromDifferences(l, &l, none));
    EXPECT_TRUE(none.IsNull());

    // A bad element anywhere fails the read and leaves every list as it was.
    for (const char* body : {"{\"Speakers\":[\"a\",null]}", "{\"Speakers\":\"a\"}",
                             "{\"Profiles\":[{\"StartURL\":\"x\"},{\"AutoAnswer\":{\"Time\":[]}}]}",
                             "{\"Profiles\":[null]}", "{\"Main\":{\"Extra\":1}}", "{\"Timeout\":-1}",
                             "{\"Timeout\":4294967296}", "{\"Rate\":\"fast\"}"}) {
        TestLists t = l;
        EXPECT_FALSE(s.JsonTo(&t, Parse(body))) << body;
        EXPECT_EQ(t.speakers.GetSize(), 2) << body;
        EXPECT_STREQ(t.speakers[1].GetString(), L"Rear \x00e9") << body;
        ASSERT_EQ(t.profiles.size(), 2u) << body;
        EXPECT_STREQ(t.profiles[0].url.GetString(), L"") << body;
        EXPECT_EQ(t.main.time, 9) << body;
        EXPECT_EQ(t.timeout, 4000000000ul) << body;
    }
    // Shorter and longer lists, numbers and booleans as texts.
    TestLists t = l;
    ASSERT_TRUE(s.JsonTo(&t, Parse("{\"Speakers\":[1,true,\"x\"],\"Profiles\":[],\"Timeout\":true,\"Rate\":3}")));
    ASSERT_EQ(t.speakers.GetSize(), 3);
    EXPECT_STREQ(t.speakers[0].GetString(), L"1");
    EXPECT_STREQ(t.speakers[1].GetString(), L"true");
    EXPECT_TRUE(t.profiles.empty());
    EXPECT_EQ(t.timeout, 1ul);
    EXPECT_EQ(t.rate, 3.0);

    const auto insert = s.GetSqlInsert(l);
    ASSERT_EQ(insert.size(), 2u);  // the nested record's own table, then the fields'
    EXPECT_EQ(insert[0], L"insert into tbllists (Timeout,Rate) values (4000000000,2.250000)");
}

// A list behind two getters, and a map of texts to texts.
struct TestParams
{
    std::vector<CString> args;
    CMapStringToString query;

    std::vector<CString>& Args() { return args; }
    const std::vector<CString>& GetArgs() const { return args; }
};

class TestParamsSerializator : public CQorSerializatorObj<TestParams>
{
public:
    TestParamsSerializator()
    {
        Register(std::make_shared<CQorArraySerializatorGet<CString, TestParams, std::vector<CString>,
                                                           decltype(&TestParams::Args), decltype(&TestParams::GetArgs)>>(
            0, "Args", &TestParams::Args, &TestParams::GetArgs));
        Register(std::make_shared<CQorStringToStringMapSerializatorMember<TestParams>>("QueryArgs", &TestParams::query));
    }
};

TEST(EntitySerializatorKinds, ListsBehindGettersAndTextMaps)
{
    const TestParamsSerializator s;
    TestParams p;
    p.args = {L"a", L"b"};
    p.query.SetAt(L"site", L"\x00e9");
    JSONVALUE out;
    ASSERT_TRUE(s.JsonFrom(p, out));
    EXPECT_EQ(Text(out), "{\"Args\":[\"a\",\"b\"],\"QueryArgs\":[{\"site\":\"\xc3\xa9\"}]}");

    TestParams edited = p;
    edited.query.SetAt(L"site", L"x");  // same count, new value
    JSONVALUE diff;
    ASSERT_TRUE(s.JsonFromDifferences(edited, &p, diff));
    EXPECT_EQ(Text(diff), "{\"QueryArgs\":[{\"site\":\"x\"}]}");

    TestParams t = p;
    ASSERT_TRUE(s.JsonTo(&t, Parse("{\"Args\":[\"z\"],\"QueryArgs\":[{\"n\":5},{\"e\":null}]}")));
    EXPECT_EQ(t.args, std::vector<CString>{L"z"});
    CString value;
    EXPECT_TRUE(t.query.Lookup(L"site", value));
    EXPECT_STREQ(value.GetString(), L"\x00e9");
    EXPECT_TRUE(t.query.Lookup(L"n", value));
    EXPECT_STREQ(value.GetString(), L"5");
    EXPECT_TRUE(t.query.Lookup(L"e", value));
    EXPECT_TRUE(value.IsEmpty());

    for (const char* body : {"{\"Args\":[\"q\",{}]}", "{\"Args\":{}}", "{\"QueryArgs\":[{\"k\":\"v\"},{\"a\":1,\"b\":2}]}",
                             "{\"QueryArgs\":[{\"k\":[]}]}", "{\"QueryArgs\":{\"k\":\"v\"}}"}) {
        TestParams u = p;
        EXPECT_FALSE(s.JsonTo(&u, Parse(body))) << body;
        EXPECT_EQ(u.args, p.args) << body;
        EXPECT_EQ(u.query.GetCount(), 1) << body;
        EXPECT_FALSE(u.query.Lookup(L"k", value)) << body;
    }
}

TEST(EntitySerializator, InvalidPathLinesNameTheEntityType)
{
    EXPECT_STREQ(qorserial::JsonToMemberSource(typeid(TestGroup)),
                 "CQorSerializatorObj<(anonymous namespace)::TestGroup>::JsonToMember");
}

CQorError RunSql(CQorDBConnection& db, const std::vector<std::wstring>& statements)
{
    boost::intrusive_ptr<CQorDBWrite> write = db.CreateDBWrite(statements, CString(), 0);
    if (!write)
        return CQorError(L"no write");
    CQorError result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    return result;
}

// Reads the rows of a query with the serializer; the first failure stops.
CQorError ReadRows(CQorDBConnection& db, const CString& sql, std::vector<TestGroup>& rows,
                   std::map<short, short>* order = nullptr, const TestGroup& start = TestGroup())
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    if (!read)
        return CQorError(L"no read");
    CQorError e = read->Execute(nullptr, INT_MAX, 0);
    if (e.IsSuccess() && order != nullptr)
        e = S().FillFieldOrder(read.get(), *order);
    while (e.IsSuccess() && !read->IsEndOfData()) {
        TestGroup g = start;
        e = S().DBTo(&g, read.get());
        rows.push_back(g);
        if (e.IsSuccess())
            e = read->MoveNextNoEOF();
    }
    read->Close();
    return e;
}

TEST(EntitySerializatorDatabase, RoundTripOnMariaDB)
{
    QOR_REQUIRE_MARIADB(connect);
    // This server's sessions read backslashes as escapes.
    const qortest::LiteralDialect dialect(SqlLiteralDialect::MySql);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    ASSERT_TRUE(RunSql(*db, {L"DROP TABLE IF EXISTS tbltestgroups",
                          L"CREATE TABLE tbltestgroups (GroupID INT PRIMARY KEY, GroupName NVARCHAR(80), "
                          L"IsDeleted TINYINT, DefSkill INT, Priority DOUBLE, Note NVARCHAR(80), Bad NVARCHAR(10))"})
                    .IsSuccess());

    const TestGroup g = Sample();
    ASSERT_TRUE(RunSql(*db, S().GetSqlInsert(g)).IsSuccess());
    TestGroup changed = g;
    changed.name = L"O'Neil \\ \x00e9";
    changed.deleted = true;
    ASSERT_TRUE(RunSql(*db, S().GetSqlUpdateFromDifferences(changed, g)).IsSuccess());

    std::vector<TestGroup> rows;
    std::map<short, short> order;
    ASSERT_TRUE(ReadRows(*db, L"SELECT Note, GroupID, GroupName, IsDeleted, DefSkill, Priority FROM tbltestgroups",
                         rows, &order)
                    .IsSuccess());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 12);
    EXPECT_STREQ(rows[0].name.GetString(), changed.name.GetString());
    EXPECT_TRUE(rows[0].deleted);
    EXPECT_EQ(rows[0].skill, 3);
    EXPECT_EQ(rows[0].priority, 4);
    EXPECT_STREQ(rows[0].note.GetString(), L"only in the table");
    EXPECT_EQ(order, (std::map<short, short>{{0, 0}, {1, -25}, {2, 0}, {3, -25}, {4, -25}, {5, -25}}));

    // NULLs set nothing; a double is truncated; a flag keeps its low byte.
    ASSERT_TRUE(RunSql(*db, {L"UPDATE tbltestgroups SET GroupName=NULL, Priority=7.9, IsDeleted=0, DefSkill=256"})
                    .IsSuccess());
    rows.clear();
    TestGroup start;
    start.name = L"kept";
    ASSERT_TRUE(ReadRows(*db, L"SELECT * FROM tbltestgroups", rows, nullptr, start).IsSuccess());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].name.GetString(), L"kept");
    EXPECT_EQ(rows[0].priority, 7);
    EXPECT_FALSE(rows[0].deleted);

    // A text that is no number, or a missing column, fails the read; the
    // members read before it keep what they read, the rest stay.
    rows.clear();
    CQorError bad = ReadRows(*db, L"SELECT GroupID, GroupName, IsDeleted, 'abc' AS DefSkill, Priority, Note FROM tbltestgroups",
                             rows, nullptr, start);
    EXPECT_EQ(bad.GetCode(), QOR_SERIALIZATOR_TYPE_MISMATCH);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 12);
    EXPECT_STREQ(rows[0].name.GetString(), L"kept");
    EXPECT_EQ(rows[0].skill, 0);
    EXPECT_EQ(rows[0].priority, 5);
    rows.clear();
    std::map<short, short> partial;
    EXPECT_TRUE(ReadRows(*db, L"SELECT GroupID, GroupName FROM tbltestgroups", rows, &partial).IsFailed());
    EXPECT_TRUE(rows.empty());

    ASSERT_TRUE(RunSql(*db, S().getDBDelete(g)).IsSuccess());
    rows.clear();
    ASSERT_TRUE(ReadRows(*db, L"SELECT * FROM tbltestgroups", rows).IsSuccess());
    EXPECT_TRUE(rows.empty());
    RunSql(*db, {L"DROP TABLE tbltestgroups"});
    db->Close();
}

// A queue over two tables of the centre schema, keyed by the queue's id.
struct TestQueue
{
    int id = -1;
    CString description;
    int serviceLevel = 20;
    bool active = true;
    bool deleted = false;
    int maxTrials = 0;
};

class TestQueueSerializator : public CQorSerializatorObj<TestQueue>
{
public:
    TestQueueSerializator()
    {
        using Q = TestQueue;
        Register(std::make_shared<CQorSerializatorMember<int, Q>>(0, "ID", L"Queues", L"QueueID", &Q::id));
        Register(std::make_shared<CQorSerializatorMember<CString, Q>>(0, "Name", L"Queues", L"QueueDescription",
                                                                     &Q::description));
        Register(std::make_shared<CQorSerializatorMember<int, Q>>(0, "ServiceLevel", L"Queues", L"ServiceLevel",
                                                                 &Q::serviceLevel));
        Register(std::make_shared<CQorSerializatorMember<bool, Q>>(0, "Active", L"Queues", L"QueueActive", &Q::active));
        Register(std::make_shared<CQorSerializatorMember<bool, Q>>(0, "IsDeleted", L"Queues", L"IsDeleted",
                                                                  &Q::deleted));
        Register(std::make_shared<CQorSerializatorMember<int, Q>>(0, "Predictive/MaxTrials", L"QueuesPredictiveProps",
                                                                 L"MaxTrialsFor", &Q::maxTrials));
        Register(std::make_shared<CQorSerializatorMember<int, Q>>(0, "", L"QueuesPredictiveProps", L"QueueID", &Q::id));
        SetTableIndex(std::wstring(L"Queues"), L"QueueID", 1);
        SetTableIndex(std::wstring(L"QueuesPredictiveProps"), L"QueueID", 2);
    }
};

TEST(EntitySerializatorDatabase, TwoTablesOfTheCentreSchema)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const TestQueueSerializator s;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());

    TestQueue q;
    q.id = 9101;
    q.description = L"Sales 'EU' \x00e9";
    q.maxTrials = 3;
    ASSERT_TRUE(RunSql(*db, s.GetSqlInsert(q)).IsSuccess());
    TestQueue changed = q;
    changed.maxTrials = 4;
    changed.active = false;
    const auto update = s.GetSqlUpdateFromDifferences(changed, q);
    ASSERT_EQ(update.size(), 2u);
    ASSERT_TRUE(RunSql(*db, update).IsSuccess());

    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(
        L"SELECT q.QueueID, q.QueueDescription, q.ServiceLevel, q.QueueActive, q.IsDeleted, p.MaxTrialsFor "
        L"FROM Queues q JOIN QueuesPredictiveProps p ON p.QueueID = q.QueueID WHERE q.QueueID = 9101",
        CString(), 0);
    ASSERT_TRUE(read->Execute(nullptr, INT_MAX, 0).IsSuccess());
    ASSERT_FALSE(read->IsEndOfData());
    TestQueue back;
    ASSERT_TRUE(s.DBTo(&back, read.get()).IsSuccess());
    read->Close();
    EXPECT_EQ(back.id, 9101);
    EXPECT_STREQ(back.description.GetString(), q.description.GetString());
    EXPECT_FALSE(back.active);
    EXPECT_EQ(back.maxTrials, 4);

    ASSERT_TRUE(RunSql(*db, s.getDBDelete(q)).IsSuccess());
    boost::intrusive_ptr<CQorDBRead> count =
        db->CreateDBRead(L"SELECT COUNT(*) FROM queuespredictiveprops WHERE QueueID = 9101", CString(), 0);
    ASSERT_TRUE(count->Execute(nullptr, INT_MAX, 0).IsSuccess());
    CString text;
    int null = 0;
    count->GetFieldValue(0, text, null);
    count->Close();
    EXPECT_STREQ(text.GetString(), L"0");
    db->Close();
}

// A binding between two entities, as the binding serializer needs it.
struct TestBinding
{
    T_BindingEntity entity{-1, BIND_ENTITY_GROUP};
    T_BindingEntity other{-1, BIND_ENTITY_AGENT};

    const T_BindingEntity& GetBindEntity() const { return entity; }
    const T_BindingEntity& GetBindedEntity() const { return other; }
    void SetBindEntity(const T_BindingEntity& e) { entity = e; }
    void SetBindedEntity(const T_BindingEntity& e) { other = e; }
    bool setEntity(const T_BindingEntity& e)
    {
        if (e.GetEntityBindType() == entity.GetEntityBindType())
            entity = e;
        else if (e.GetEntityBindType() == other.GetEntityBindType())
            other = e;
        else
            return false;
        return true;
    }
    bool setOtherEntity(EN_BIND_ENTITY_TYPE t, const T_BindingEntity& e)
    {
        if (t == entity.GetEntityBindType())
            other = e;
        else if (t == other.GetEntityBindType())
            entity = e;
        else
            return false;
        return true;
    }
};

TEST(BindingSerializator, FixedSideAndBothSides)
{
    TestBinding b;
    b.entity = T_BindingEntity(5, BIND_ENTITY_GROUP);
    b.other = T_BindingEntity(7, BIND_ENTITY_AGENT);

    JSONVALUE fixedOut;
    ASSERT_TRUE(JsonFromBindingValue(fixedOut, b, T_BindingEntity(5, BIND_ENTITY_GROUP)));
    EXPECT_EQ(Text(fixedOut), "{\"Entity\":{\"Type\":1,\"ID\":7}}");
    JSONVALUE both;
    ASSERT_TRUE(JsonFromBindingValue(both, b, T_BindingEntity()));
    EXPECT_EQ(Text(both), "{\"Entities\":[{\"ID\":5,\"Type\":2},{\"ID\":7,\"Type\":1}]}");

    TestBinding read;
    ASSERT_TRUE(JsonToBindingValue(Parse("{\"Entity\":{\"Type\":1,\"ID\":9}}"), read, T_BindingEntity(4, BIND_ENTITY_GROUP)));
    EXPECT_EQ(read.entity, T_BindingEntity(4, BIND_ENTITY_GROUP));
    EXPECT_EQ(read.other, T_BindingEntity(9, BIND_ENTITY_AGENT));

    TestBinding fresh;
    fresh.entity = T_BindingEntity();
    fresh.other = T_BindingEntity();
    ASSERT_TRUE(JsonToBindingValue(Parse("{\"Entities\":[null,{\"ID\":5,\"Type\":1}]}"), fresh, T_BindingEntity()));
    EXPECT_EQ(fresh.entity, T_BindingEntity());
    EXPECT_EQ(fresh.other, T_BindingEntity(5, BIND_ENTITY_AGENT));

    for (const char* body : {"{\"Entities\":[null,null,null]}", "{}", "{\"Entities\":[null,{\"ID\":5,\"Type\":9}]}",
                             "{\"Entities\":[null,{\"ID\":5}]}"}) {
        TestBinding untouched = b;
        EXPECT_FALSE(JsonToBindingValue(Parse(body), untouched, T_BindingEntity())) << body;
        EXPECT_EQ(untouched.entity, b.entity) << body;
        EXPECT_EQ(untouched.other, b.other) << body;
    }
}

}  // namespace
