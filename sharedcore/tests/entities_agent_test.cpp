// The agent model: the definition record (compare, merge, PIN, personal
// numbers, its 30-field text), the shared agent object, the initial agent
// list's archive form, and the agent serializer's JSON and SQL, with a
// round trip through the centre database.
#include <gtest/gtest.h>

#include <climits>

#include "baselib/sysinfo/separators.h"
#include "testsupport/recordingsink.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/file.h"
#include "sharedcore/entities/agentserializator.h"
#include "sharedcore/framework/zunconstants.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;
using qortest::Text;

const CQorAgentSerializator& S()
{
    return CQorAgentSerializator::g_Serializator;
}

AGENT_SETTINGS SampleSettings()
{
    AGENT_SETTINGS s;
    s.ID = 7;
    s.SetName(L"anna@corp");
    s.Domain = L"corp";
    s.SupervisorID = 1;
    s.Skill = 3;
    s.AgentRightsID = 2;
    s.SupervisorRightsID = 4;
    s.Details = L"Anna Adler";
    s.PBX.SIP_Realm = L"sip.corp";
    s.PBX.PBX_Extension = L"2001";
    s.SetPinClearText(L"1234", s.PBX);
    s.AppSettings.ShowTreeCC = 1;
    s.AppSettings.RingFileID = 9;
    s.AppSettings.WebServerURL = L"http://x/?a=1&b=%20\x00a6\x00ba";
    s.AppSettings.AAManual = 1;
    s.AddPersonalNumber(L"555-1");
    s.AddPersonalNumber(L"555-2");
    return s;
}

boost::intrusive_ptr<CQorSharedAgent> SampleAgent()
{
    boost::intrusive_ptr<CQorSharedAgent> a(new CQorSharedAgent(7));
    a->SetAgentSettings(SampleSettings());
    return a;
}

}  // namespace

TEST(AgentSettings, DefaultsNameAndComparison)
{
    const AGENT_SETTINGS d;
    EXPECT_EQ(d.ID, -1);
    EXPECT_EQ(d.AgentState, AGENT_SETTINGS::STATE_ACTIVE);
    EXPECT_EQ(d.SupervisorID, -1);
    EXPECT_EQ(d.Skill, 5);
    EXPECT_EQ(d.AppSettings.AutoCloseVoiceChannel, 1);
    EXPECT_EQ(d.AppSettings.ClericalReminder, 20);
    EXPECT_EQ(d.AppSettings.RingFileID, -1);
    EXPECT_TRUE(d.PasswordInstance.IsDefault());
    EXPECT_EQ(d, AGENT_SETTINGS());

    struct Case { const wchar_t* login; const wchar_t* user; const wchar_t* domain; };
    for (const Case& c : {Case{L"anna@corp", L"anna", L"corp"}, Case{L"anna", L"", L""}, Case{L"a@b@c", L"", L""},
                          Case{L"@corp", L"", L"corp"}}) {
        AGENT_SETTINGS s;
        s.SetName(c.login);
        EXPECT_STREQ(s.ADUser.GetString(), c.user) << c.login;
        EXPECT_STREQ(s.ADDomain.GetString(), c.domain) << c.login;
    }

    AGENT_SETTINGS a = SampleSettings(), b = SampleSettings();
    b.ID = 99;
    b.ADUser = L"other";
    EXPECT_EQ(a.Compare(b), 0);
    b.PersonalNumbers[0] = L"555-1 ";
    EXPECT_EQ(a.Compare(b), AG_SETTINGS_AGENT);
    b = a;
    b.AppSettings.RingFileID = 3;
    EXPECT_EQ(a.Compare(b), AG_SETTINGS_RINGFILE);
    b.AppSettings.AAManual = 0;
    EXPECT_EQ(a.Compare(b), AG_SETTINGS_RINGFILE | AG_SETTINGS_APP);
    b = a;
    b.AppSettings.WebServerURL.MakeUpper();
    EXPECT_EQ(a.Compare(b), 0) << "the start page compares without case";
}

TEST(AgentSettings, MergeCopySkipsMarkersButReplacesNumbers)
{
    AGENT_SETTINGS target = SampleSettings();
    AGENT_SETTINGS from;
    from.Skill = -1;
    from.SupervisorID = -3;
    from.AgentRightsID = -3;
    from.SupervisorRightsID = 6;
    from.Details = GROUP_INDETERMINATE_STRING;
    from.Name = GROUP_INDETERMINATE_STRING;
    from.SetPinHashOnlyForEditor(GROUP_INDETERMINATE_STRING_A);
    from.AppSettings.ClericalReminder = -1;
    from.AppSettings.ShowTreeCC = 2;
    from.AppSettings.RingFileID = -3;
    from.AppSettings.TimeWarning = 1;
    from.PersonalNumbers = {L"777"};
    const CStringA pin = target.GetPinHash();
    target.CopyFrom(from, 1);
    EXPECT_EQ(target.Skill, 3);
    EXPECT_EQ(target.SupervisorID, 1);
    EXPECT_EQ(target.AgentRightsID, 2);
    EXPECT_EQ(target.SupervisorRightsID, 6);
    EXPECT_STREQ(target.Details.GetString(), L"Anna Adler");
    EXPECT_STREQ(target.Name.GetString(), L"anna@corp");
    EXPECT_EQ(target.GetPinHash(), pin);
    EXPECT_EQ(target.AppSettings.ClericalReminder, 20);
    EXPECT_EQ(target.AppSettings.ShowTreeCC, 1);
    EXPECT_EQ(target.AppSettings.RingFileID, 9);
    EXPECT_EQ(target.AppSettings.TimeWarning, 1);
    ASSERT_EQ(target.PersonalNumbers.size(), 1u);
    EXPECT_STREQ(target.PersonalNumbers[0].GetString(), L"777");
    EXPECT_EQ(target.ID, 7) << "the identifier is never copied";
}

TEST(AgentSettings, PinHashAndPersonalNumbers)
{
    AGENT_SETTINGS s;
    EXPECT_EQ(AGENT_SETTINGS::HashPassword(L"secret"), CStringA("5ebe2294ecd0e0f0"));
    EXPECT_STREQ(AGENT_SETTINGS::HashPasswordW(L"").GetString(), L"d41d8cd98f00b204");
    s.SetPinHash("aaaaaaaaaaaaaaaa", s.PBX);
    EXPECT_FALSE(s.PasswordInstance.SetByAdmin);
    s.SetPinHash("aaaaaaaaaaaaaaaa", s.PBX);
    EXPECT_FALSE(s.PasswordInstance.SetByAdmin);
    s.SetPinHash("bbbbbbbbbbbbbbbb", s.PBX);
    EXPECT_TRUE(s.PasswordInstance.SetByAdmin);

    // The SIP digest follows the name set at that moment.
    AGENT_SETTINGS sip;
    sip.SetName(L"u");
    T_PBX_Extension_Data pbx;
    pbx.SIP_Realm = L"r";
    sip.SetPinClearText(L"p", pbx);
    EXPECT_STREQ(sip.PBX.SIP_HA1.GetString(), L"44add22b6f3179b751eafd68ee370f7d");  // md5("u:r:p")
    EXPECT_EQ(sip.GetPinHash(), AGENT_SETTINGS::HashPassword(L"p"));

    EXPECT_EQ(s.AddPersonalNumber(L""), -1);
    EXPECT_EQ(s.AddPersonalNumber(L"a1"), 0);
    EXPECT_EQ(s.AddPersonalNumber(L"a1"), -1);
    EXPECT_EQ(s.AddPersonalNumber(L"A1"), -1);
    EXPECT_EQ(s.HasNumber(L"A1"), 1);
    EXPECT_EQ(s.HasNumber(L""), 0);
    s.SetPersonalNumbers(CString(L";;x;y;;x;z"));
    EXPECT_STREQ(s.GetPersonalNumbers().GetString(), L"x;y;z;");
    s.RemovePersonalNumber(L"Y");
    EXPECT_STREQ(s.GetPersonalNumbers().GetString(), L"x;z;");
}

TEST(AgentSettings, TextFormRoundTripAndRefusals)
{
    AGENT_SETTINGS s = SampleSettings();
    s.AgentState = AGENT_SETTINGS::STATE_DELETED;
    const CString text = s.FormatMessageW(7);
    CStringArray fields;
    CString body = text.Mid(text.Find(GetSeparator2W()) + 1);
    EXPECT_EQ(CUtils::SplitString(body, GetSeparator1W(), fields), 30);
    EXPECT_STREQ(fields[0].GetString(), L"anna@corp");
    EXPECT_STREQ(fields[26].GetString(), L"-1");
    EXPECT_STREQ(fields[28].GetString(), L"1");

    AGENT_SETTINGS back;
    int id = 0;
    ASSERT_EQ(back.ParseMessage(text, id), 1);
    EXPECT_EQ(id, 7);
    EXPECT_STREQ(back.AppSettings.WebServerURL.GetString(), s.AppSettings.WebServerURL.GetString());
    EXPECT_EQ(back.GetPinHash(), s.GetPinHash());
    EXPECT_STREQ(back.PBX.SIP_HA1.GetString(), s.PBX.SIP_HA1.GetString());
    EXPECT_EQ(back.AgentState, AGENT_SETTINGS::STATE_DELETED);
    EXPECT_EQ(back.AppSettings.RingFileID, 9);
    EXPECT_STREQ(back.Details.GetString(), L"Anna Adler");
    back.PersonalNumbers = s.PersonalNumbers;
    back.PBX.PBX_Extension = s.PBX.PBX_Extension;
    EXPECT_EQ(back.Compare(s), 0);

    // 25 fields: read, piece 1 is the PIN; ring file, details and state stay.
    CString short25;
    for (int i = 0; i < 25; ++i)
        short25 += (i == 0 ? CString() : GetSeparator1W()) + (i == 1 ? CString(L" abcdabcdabcdabcd ") : CString(L"3"));
    AGENT_SETTINGS r;
    ASSERT_EQ(r.ParseMessage(short25), 1);
    EXPECT_EQ(r.GetPinHash(), CStringA("abcdabcdabcdabcd"));
    EXPECT_EQ(r.AppSettings.RingFileID, -1);
    EXPECT_EQ(r.AgentState, AGENT_SETTINGS::STATE_ACTIVE);

    // Fewer than 24 fields, or no identifier part: refused, nothing changed.
    CString short23 = short25.Left(short25.Find(GetSeparator1W() + L"3" + GetSeparator1W() + L"3"));
    AGENT_SETTINGS untouched;
    EXPECT_EQ(untouched.ParseMessage(L"x" + GetSeparator1W() + L"y"), 0);
    EXPECT_EQ(untouched.ParseMessage(short23), 0);
    EXPECT_EQ(untouched.ParseMessage(L"no identifier", id), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(untouched, AGENT_SETTINGS());
}

TEST(AgentSettings, AppSettingsSqlAndText)
{
    AGENT_APP_SETTINGS a;
    a.WebServerURL = L"it's";
    EXPECT_EQ(a.GetSQLWrite(&a, 1, 7), CString());
    AGENT_APP_SETTINGS b = a;
    b.WebServerURL = L"IT'S";
    b.AAManual = 1;
    EXPECT_STREQ(b.GetSQLWrite(&a, 1, 7).GetString(),
                 L"UPDATE AgentAppSettings SET WebServerURL=N'IT''S',AAManual=1 WHERE AgentID = 7");
    const CString insert = a.GetSQLWrite(nullptr, 0, 7);
    const CString values = L"VALUES (7,0,0,0,0,0,0,-1,20,1,20,N'it''s',0,0,0,0,0)";
    EXPECT_EQ(insert.Right(values.GetLength()), values) << insert.GetString();
    EXPECT_EQ(a.ShouldAutoAnswer(CALL_CATEGORY_NONE), 0);

    AGENT_APP_SETTINGS c = b;
    c.AAInbound = 1;
    int id = 0;
    AGENT_APP_SETTINGS back;
    ASSERT_EQ(back.ParseMessage(c.FormatMessageW(12), id), 1);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(back, c);
}

TEST(SharedAgent, DisplayNamesIdentityAndInitialList)
{
    CQorSharedAgent a(3);
    a.SetName(L"anna@corp");
    EXPECT_STREQ(a.GetDisplayName(ZUN_AGENT_DISPLAY_LOGIN_NAME).GetString(), L"anna");
    EXPECT_STREQ(a.GetDisplayName(ZUN_AGENT_DISPLAY_AD_NAME).GetString(), L"anna@corp");
    EXPECT_STREQ(a.GetDisplayName(ZUN_AGENT_DISPLAY_USER_AND_FULL_NAME).GetString(), L"anna@corp");
    a.SetDetails(L"Anna Adler");
    EXPECT_STREQ(a.GetDisplayName(ZUN_AGENT_DISPLAY_FULL_NAME).GetString(), L"Anna Adler");
    EXPECT_STREQ(a.GetDisplayName(ZUN_AGENT_DISPLAY_USER_AND_FULL_NAME).GetString(), L"anna@corp [Anna Adler]");
    EXPECT_EQ(a.CompareName(L"anna@corp [Anna Adler]", 1), 1);
    EXPECT_EQ(a.CompareName(L"ANNA@CORP", 1), 0);
    EXPECT_EQ(a.CompareName(L"ANNA@CORP", 0), 1);

    AGENT_SETTINGS s = SampleSettings();
    a.SetAgentSettings(s);
    EXPECT_EQ(a.GetID(), 3);
    CQorSharedAgent fresh;
    fresh.SetAgentSettings(s);
    EXPECT_EQ(fresh.GetID(), 7);
    s.SetName(L"other");
    a.CopySettingsFrom(s, 1);
    EXPECT_STREQ(a.GetName().GetString(), L"anna@corp");
    a.SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(2));
    EXPECT_EQ(a.IsLogged(), 0);
    a.SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(3));
    EXPECT_EQ(a.IsLogged(), 1);

    EXPECT_TRUE(CInitialAgentInfo().IsDeleted());
    CInitialAgentInfoArray list;
    a.SetPauseType(5);
    list.add(CInitialAgentInfo(a));
    list.add(CInitialAgentInfo(fresh));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(list.SerializeQor(ar).IsSuccess());
    }
    file.SeekToBegin();
    CInitialAgentInfoArray back;
    for (int i = 0; i < 5; ++i)
        back.add(CInitialAgentInfo());
    {
        CArchive ar(&file, CArchive::load);
        ASSERT_TRUE(back.SerializeQor(ar).IsSuccess());
    }
    ASSERT_EQ(back.getAgents().size(), 2u);
    EXPECT_EQ(back.getAgents()[0].GetAgentID(), 3);
    EXPECT_EQ(back.getAgents()[0].GetPauseType(), 5);
    EXPECT_EQ(back.getAgents()[0].GetAgentStatus(), 3);
    EXPECT_FALSE(back.getAgents()[1].IsDeleted());

    // A count the bytes cannot back is refused before anything is made.
    CMemFile forged;
    {
        CArchive ar(&forged, CArchive::store);
        ar << BYTE(0) << int(100000000);
    }
    forged.SeekToBegin();
    CArchive ar(&forged, CArchive::load);
    EXPECT_TRUE(back.SerializeQor(ar).IsFailed());
}

TEST(PasswordInstance, JsonAndArchiveForms)
{
    CPasswordInstance p;
    p.CurrentPasswordHash = "0123456789abcdef";
    p.SetByAdmin = true;
    p.PasswordHashHistory = {"1111111111111111", "2222222222222222"};
    CPasswordInstance back;
    ASSERT_TRUE(back.FromJsonString(p.ToJsonString()));
    EXPECT_EQ(back, p);
    EXPECT_FALSE(back.FromJsonString(L"{not json"));
    EXPECT_EQ(back, p);
    EXPECT_TRUE(back.FromJsonString(L""));
    EXPECT_TRUE(back.IsDefault());

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(p.SerializeQor(ar).IsSuccess());
    }
    file.SeekToBegin();
    CPasswordInstance loaded;
    {
        CArchive ar(&file, CArchive::load);
        ASSERT_TRUE(loaded.SerializeQor(ar).IsSuccess());
    }
    EXPECT_EQ(loaded, p);
}

TEST(AgentSerializator, JsonBodyAndPassword)
{
    auto a = SampleAgent();
    JSONVALUE out;
    ASSERT_TRUE(S().JsonFrom(*a, out));
    const std::string pin(a->GetPinHash().GetString());
    EXPECT_EQ(Text(out),
              "{\"Password\":\"" + pin +
                  "\",\"ID\":7,\"Domain\":\"corp\",\"State\":1,\"DefaultSkill\":3,\"SupervisorID\":1,\"RightID\":2,"
                  "\"SupervisorRightID\":4,\"Details\":\"Anna Adler\",\"Login\":\"anna@corp\",\"PersNumbers\":[\"555-1\","
                  "\"555-2\"],\"ClientApp\":{\"ShowTreeCC\":1,\"ShowFullTreeCC\":0,\"ShowValidCB\":0,\"TimeWarning\":0,"
                  "\"AddNrInClipboard\":0,\"ShowPopupPause\":0,\"ClericalReminder\":20,\"TimeForDialOut\":20,"
                  "\"ResetVoiceChannel\":1,\"StartURL\":\"http://x/?a=1&b=%20\xC2\xA6\xC2\xBA\",\"AutoAnswer\":{\"Time\":0,"
                  "\"Inbound\":0,\"Predictive\":0,\"Manual\":1,\"Other\":0},\"RingFileID\":9}}");

    // No hash, or the marker: no "Password".
    CQorSharedAgent empty;
    JSONVALUE noPin;
    S().JsonFrom(empty, noPin);
    EXPECT_FALSE(noPin.HasMember("Password"));
    CQorSharedAgent marked = *a;
    marked.GetSettings().SetPinHashOnlyForEditor(GROUP_INDETERMINATE_STRING_A);
    JSONVALUE markedOut;
    S().JsonFrom(marked, markedOut);
    EXPECT_FALSE(markedOut.HasMember("Password"));

    // Differences: only what changed; a base holding the marker sends no PIN.
    CQorSharedAgent edited = *a;
    edited.SetDetails(L"Anna B.");
    edited.GetAAS().AAInbound = 1;
    edited.SetPinHash("ffffffffffffffff", edited.GetPBXSettings());
    JSONVALUE diff;
    ASSERT_TRUE(S().JsonFromDifferences(edited, a.get(), diff));
    EXPECT_EQ(Text(diff),
              "{\"Password\":\"ffffffffffffffff\",\"Details\":\"Anna B.\",\"ClientApp\":{\"AutoAnswer\":{\"Inbound\":1}}}");
    JSONVALUE none;
    ASSERT_TRUE(JsonFromDifferences(none, *a, *a));
    EXPECT_TRUE(none.IsNull());
    JSONVALUE markedDiff;
    S().JsonFromDifferences(edited, &marked, markedDiff);
    EXPECT_FALSE(markedDiff.HasMember("Password"));

    // Reading back.
    CQorSharedAgent back;
    ASSERT_TRUE(S().JsonTo(&back, out));
    EXPECT_EQ(back.GetSettings().Compare(a->GetSettings()) & AG_SETTINGS_APP, 0);
    EXPECT_EQ(back.GetPinHash(), a->GetPinHash());
    EXPECT_EQ(back.GetPersonalNumberList(), a->GetPersonalNumberList());
    EXPECT_STREQ(back.GetADUser().GetString(), L"anna");
}

TEST(AgentSerializator, JsonToMembersAndRefusals)
{
    struct Case
    {
        const char* body;
        bool ok;
    };
    // Password: any string is stored unhashed; a number is ignored.
    auto a = SampleAgent();
    ASSERT_TRUE(S().JsonTo(a.get(), Parse("{\"Password\":\"x\"}")));
    EXPECT_EQ(a->GetPinHash(), CStringA("x"));
    ASSERT_TRUE(S().JsonTo(a.get(), Parse("{\"Password\":5}")));
    EXPECT_EQ(a->GetPinHash(), CStringA("x"));

    ASSERT_TRUE(S().JsonTo(a.get(), Parse("{\"PersNumbers\":[\"1\",2,true]}")));
    EXPECT_EQ(a->GetPersonalNumberList(), (std::vector<CString>{L"1", L"2", L"true"}));
    for (const char* bad : {"{\"PersNumbers\":\"1\"}", "{\"PersNumbers\":[\"9\",null]}"}) {
        EXPECT_FALSE(S().JsonTo(a.get(), Parse(bad))) << bad;
        EXPECT_EQ(a->GetPersonalNumberList().size(), 3u) << bad;
    }
    ASSERT_TRUE(S().JsonTo(a.get(), Parse("{\"PersNumbers\":[]}")));
    EXPECT_TRUE(a->GetPersonalNumberList().empty());

    // Sub-objects: a nested path changes only itself; a marker keeps the old
    // value; an unknown member leaves all settings as they were.
    const AGENT_APP_SETTINGS before = a->GetAAS();
    ASSERT_TRUE(S().JsonTo(a.get(), Parse("{\"ClientApp\":{\"AutoAnswer\":{\"Time\":7}}}")));
    EXPECT_EQ(a->GetAAS().RingTimeBeforeAutoAnswer, 7);
    EXPECT_EQ(a->GetAAS().ShowTreeCC, before.ShowTreeCC);
    ASSERT_TRUE(S().JsonTo(a.get(), Parse("{\"ClientApp\":{\"ClericalReminder\":-1}}")));
    EXPECT_EQ(a->GetAAS().ClericalReminder, 20);
    EXPECT_FALSE(S().JsonTo(a.get(), Parse("{\"ClientApp\":{\"ShowTreeCC\":0,\"X\":1}}")));
    EXPECT_EQ(a->GetAAS().ShowTreeCC, 1);

    // The PBX data is not JSON: a top-level SIP_Realm is unknown.
    EXPECT_FALSE(S().JsonTo(a.get(), Parse("{\"SIP_Realm\":\"x\",\"Details\":\"D\"}")));
    EXPECT_STREQ(a->GetDetails().GetString(), L"D");
    std::vector<std::string> unknown;
    EXPECT_TRUE(S().JsonCheckWriteStructure(Parse("{\"SIP_Realm\":\"x\"}"), unknown));
    EXPECT_EQ(unknown, std::vector<std::string>{"SIP_Realm"});

    // "State" 0 is the deleted state.
    ASSERT_TRUE(S().JsonTo(a.get(), Parse("{\"State\":0}")));
    EXPECT_TRUE(a->IsDeleted());
}

TEST(AgentSerializator, PermissionsByRight)
{
    CSupervisorRights manager;
    manager.SetValue(8, 1);
    CSupervisorRights plain;
    std::vector<std::string> denied;
    const JSONVALUE body = Parse("{\"Login\":\"x\",\"Password\":\"y\",\"ClientApp\":{\"ShowTreeCC\":1},\"ID\":1}");
    S().JsonCheckWritePermissions(manager, body, denied);
    EXPECT_EQ(denied, std::vector<std::string>{"Login"});
    denied.clear();
    S().JsonCheckWritePermissions(plain, body, denied);
    EXPECT_EQ(denied, (std::vector<std::string>{"ID", "Login", "ClientApp/ShowTreeCC"}));

    JSONVALUE image;
    S().JsonFromPermissions(manager, image);
    EXPECT_EQ(Text(Json::getMember(image, std::string("Login"))), "{\"permissions\":1}");
    EXPECT_EQ(Text(Json::getMember(image, std::string("ID"))), "{\"permissions\":3}");
    EXPECT_TRUE(Json::getMember(image, std::string("Password")).IsNull());
    EXPECT_EQ(Text(Json::getMember(Json::getMember(Json::getMember(image, std::string("ClientApp")),
                                                   std::string("AutoAnswer")),
                                   std::string("Time"))),
              "{\"permissions\":3}");
}

TEST(AgentSerializator, Sql)
{
    auto a = SampleAgent();
    const CQorDBStructure s = S().GetDBStructure(*a);
    const auto app = s.GetTableStructure("agentappsettings");
    ASSERT_EQ(app.size(), 17u);
    const std::vector<std::wstring> del = S().getDBDelete(*a);
    EXPECT_EQ(del.back(), L"delete from personalnumbers where AgentID=7");
    const std::vector<std::wstring> ins = S().getDBInsert(*a);
    EXPECT_EQ(ins.back(), L"insert into personalnumbers (AgentID,PhoneNumber) values (7,N'555-2')");
    EXPECT_EQ(S().GetSqlInsert(*a).size(), 2u);

    CQorSharedAgent base = *a, edited = *a;
    base.SetPersonalNumberList({L"1", L"2"});
    edited.SetPersonalNumberList({L"2", L"3'x"});
    EXPECT_EQ(S().GetSqlUpdateFromDifferencesPN(edited, base),
              (std::vector<std::wstring>{
                  L"delete from personalnumbers where AgentID=7 and PhoneNumber in (N'1',N'3''x')",
                  L"insert into personalnumbers (AgentID,PhoneNumber) values (7,N'3''x')"}));
    edited.SetPersonalNumberList({L"2", L"1"});
    EXPECT_TRUE(S().GetSqlUpdateFromDifferencesPN(edited, base).empty());
}

namespace {

CQorError ReadAgent(CQorDBConnection& db, const CString& sql, CQorSharedAgent& agent)
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    CQorError e = read->Execute(nullptr, INT_MAX, 0);
    if (e.IsSuccess() && read->IsEndOfData())
        e = CQorError(L"no row");
    if (e.IsSuccess())
        e = S().DBTo(&agent, read.get());
    read->Close();
    return e;
}

}  // namespace

TEST(AgentSerializatorDatabase, RoundTripOnTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    CQorSharedAgent a = *SampleAgent();
    a.SetID(9701);
    qortest::RunSql(*db, S().getDBDelete(a));
    ASSERT_TRUE(qortest::RunSql(*db, S().getDBInsert(a)).IsSuccess());

    CQorSharedAgent edited = a;
    edited.SetDetails(L"O'Neil \\ \x00e9");
    edited.GetAAS().AAInbound = 1;
    edited.SetIsDeleted(1);
    edited.SetPersonalNumberList({L"555-2", L"555-3"});
    ASSERT_TRUE(qortest::RunSql(*db, S().GetSqlUpdateFromDifferences(edited, a)).IsSuccess());
    ASSERT_TRUE(qortest::RunSql(*db, S().GetSqlUpdateFromDifferencesPN(edited, a)).IsSuccess());

    CQorSharedAgent back;
    ASSERT_TRUE(ReadAgent(*db,
                          L"SELECT * FROM Agents JOIN AgentAppSettings ON Agents.AgentID = AgentAppSettings.AgentID "
                          L"WHERE Agents.AgentID = 9701",
                          back)
                    .IsSuccess());
    EXPECT_STREQ(back.GetDetails().GetString(), edited.GetDetails().GetString());
    EXPECT_EQ(back.GetPinHash(), edited.GetPinHash());
    EXPECT_EQ(back.GetAAS(), edited.GetAAS());
    EXPECT_EQ(back.GetSettings().Compare(edited.GetSettings()), 0);
    EXPECT_TRUE(back.IsDeleted());
    EXPECT_STREQ(back.GetPBXSettings().SIP_HA1.GetString(), a.GetPBXSettings().SIP_HA1.GetString());
    std::vector<CString> numbers = back.GetPersonalNumberList();
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, edited.GetPersonalNumberList());

    // A PIN typed into the table by hand is hashed when read; a hash is not.
    ASSERT_TRUE(qortest::RunSql(*db, {L"UPDATE Agents SET AgentPin='4321' WHERE AgentID=9701"}).IsSuccess());
    CQorSharedAgent typed;
    ASSERT_TRUE(ReadAgent(*db, L"SELECT * FROM Agents JOIN AgentAppSettings USING (AgentID) WHERE AgentID = 9701", typed)
                    .IsSuccess());
    EXPECT_EQ(typed.GetPinHash(), AGENT_SETTINGS::HashPassword(L"4321"));

    // A demonstration agent reads as the demonstration data says.
    CQorSharedAgent demo;
    ASSERT_TRUE(ReadAgent(*db, L"SELECT * FROM Agents LEFT JOIN AgentAppSettings USING (AgentID) WHERE AgentID = 1", demo)
                    .IsSuccess());
    EXPECT_STREQ(demo.GetName().GetString(), L"SUP1");
    EXPECT_EQ(demo.GetPinHash(), AGENT_SETTINGS::HashPassword(L"secret"));

    ASSERT_TRUE(qortest::RunSql(*db, S().getDBDelete(edited)).IsSuccess());
    db->Close();
}

TEST(AgentSettingsDatabase, RingFilesAsHexWithinTheBound)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    qortest::RunSql(*db, {L"DELETE FROM RingFiles WHERE RingFileID = 9701"});
    ASSERT_TRUE(qortest::RunSql(*db, {L"INSERT INTO RingFiles (RingFileID, RingFileData, Type, RingFileDescription) "
                                      L"VALUES (9701, X'0102AB', 3, 'Chime')"})
                    .IsSuccess());
    CString hex = L"untouched", description;
    RING_FILE_TYPE type = RING_FILE_TYPE_NONE;
    ASSERT_EQ(GetRingFileBuffer(connect, 9701, hex, type, description), 1);
    EXPECT_EQ(hex.CompareNoCase(L"0102ab"), 0) << hex.GetString();
    EXPECT_EQ(type, 3);
    EXPECT_STREQ(description.GetString(), L"Chime");

    // Above the bound: refused, the text untouched; a negative id reads nothing.
    hex = L"untouched";
    EXPECT_EQ(GetRingFileBuffer(connect, 9701, hex, type, description, 2), 0);
    EXPECT_STREQ(hex.GetString(), L"untouched");
    EXPECT_EQ(GetRingFileBuffer(connect, -1, hex, type, description), 0);
    EXPECT_EQ(GetRingFileBuffer(connect, 9799, hex, type, description), 0);
    qortest::RunSql(*db, {L"DELETE FROM RingFiles WHERE RingFileID = 9701"});
    db->Close();
}

TEST(AgentSettingsDatabase, ApplicationSettingsLoadAndSave)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    qortest::RunSql(*db, {L"DELETE FROM AgentAppSettings WHERE AgentID = 9703"});
    AGENT_APP_SETTINGS missing;
    CString error;
    EXPECT_EQ(missing.LoadFromDB(db.get(), 9703, &error), 0);
    EXPECT_STREQ(error.GetString(), L"No AgentAppSettings data");
    EXPECT_EQ(AGENT_APP_SETTINGS::IsInDB(db.get(), 9703), 0);

    AGENT_APP_SETTINGS a;
    a.WebServerURL = L"http://crm/?q='x' \\ \x00e9";
    a.AAManual = 1;
    a.ClericalReminder = 7;
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink());
    CQorDBManager::GetInstance().SetWriterLog(sink.get());
    ASSERT_EQ(a.SaveToDB(db.get(), 9703, L"SUP1"), 1);  // the INSERT
    CQorDBManager::GetInstance().SetWriterLog(nullptr);
    EXPECT_EQ(sink->Count(L"INSERT INTO AgentAppSettings (AgentID, ShowTreeCC"), 1) << "the statement is logged";
    EXPECT_EQ(AGENT_APP_SETTINGS::IsInDB(db.get(), 9703), 1);
    a.TimeWarning = 1;
    ASSERT_EQ(a.SaveToDB(db.get(), 9703, L"SUP1"), 1);  // the full UPDATE
    AGENT_APP_SETTINGS back;
    ASSERT_EQ(back.LoadFromDB(db.get(), 9703, &error), 1);
    EXPECT_EQ(back, a);
    AGENT_COMMON_APP_SETTINGS common;
    ASSERT_EQ(common.LoadFromDB(db.get(), 9703, nullptr), 1);
    EXPECT_EQ(common.AAManual, 1);
    qortest::RunSql(*db, {L"DELETE FROM AgentAppSettings WHERE AgentID = 9703"});
    db->Close();
}
