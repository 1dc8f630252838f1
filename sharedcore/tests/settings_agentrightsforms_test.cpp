// The stored forms of agent rights classes: the statements (exact texts),
// the JSON object with its rights and custom tools, and rows of the centre
// database read back into the class container.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "testsupport/ccserver.h"
#include "entitiestest.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/serverlink/restclient.h"
#include "sharedcore/settings/agentrightsserializator.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;

CAgentCustomToolDesc Tool(const wchar_t* name, const wchar_t* data, int type)
{
    CAgentCustomToolDesc t;
    t.m_strName = name;
    t.m_strData = data;
    t.m_nType = type;
    return t;
}

CAgentCustomToolDescArray Tools(const CAgentRights& r)
{
    CAgentCustomToolDescArray tools;
    r.GetCustomTools(tools);
    return tools;
}

boost::intrusive_ptr<CQorDBRead> Query(CQorDBConnection& db, const wchar_t* sql)
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(CString(sql), CString(), 0);
    if (!read || read->Execute(nullptr, 0x7fffffff, 0).IsFailed())
        return nullptr;
    return read;
}

}  // namespace

TEST(AgentRightsForms, InsertUpdateAndDeleteStatements)
{
    const auto& s = CQorAgentRightsSerializator::GetSerializator();
    CAgentRights a(9);
    a.SetName(CString(L"Don't call"));
    a.SetValue(12, 1);

    const std::vector<std::wstring> insert = s.getDBInsert(a, 11, 11);
    ASSERT_EQ(insert.size(), 34u);
    EXPECT_EQ(insert[0], L"insert into agentrightsclassdesc (RightsClassID, RightClassName ) values (9,N'Don''t call')");
    EXPECT_EQ(insert[1], L"{call SaveAgentRightsClasses(9,1,N'Agents Status',0)}");
    EXPECT_EQ(insert[12], L"{call SaveAgentRightsClasses(9,12,N'Record Conversation',1)}");
    EXPECT_EQ(insert[33], L"{call SaveAgentRightsClasses(9,33,N'PasswordPolicy Class',0)}");

    // Tool texts: N-literals for a wide column, URL-encoded otherwise.
    a.AddCustomTool(Tool(L"O'Web", L"http://crm/?a=1 2", 1));
    const std::vector<std::wstring> wide = s.getDBInsert(a, 11, 11);
    ASSERT_EQ(wide.size(), 35u);
    EXPECT_EQ(wide[34], L"INSERT INTO AgentRightCustomTools(RIGHTSCLASSID,CUSTOMTOOLTYPE,CUSTOMTOOLNAME,CUSTOMTOOLDATA) "
                        L"VALUES(9,1,N'O''Web',N'http://crm/?a=1 2')");
    const std::vector<std::wstring> narrow = s.getDBInsert(a, 10, 0);
    EXPECT_EQ(narrow[34], L"INSERT INTO AgentRightCustomTools(RIGHTSCLASSID,CUSTOMTOOLTYPE,CUSTOMTOOLNAME,CUSTOMTOOLDATA) "
                          L"VALUES(9,1,'O%27Web','http%3a%2f%2fcrm%2f%3fa%3d1%202')");

    // Updates.
    CAgentRights b(a);
    EXPECT_TRUE(s.getDBUpdate(b, a, 11, 11).empty());
    b.SetName(CString(L"DON'T CALL"));
    EXPECT_TRUE(s.getDBUpdate(b, a, 11, 11).empty()) << "a change of letter case only";
    b.SetName(CString(L"Callers"));
    b.SetValue(3, 1);
    b.AddCustomTool(Tool(L"Second", L"x", 1));
    a.AddCustomTool(Tool(L"Old", L"y", 0));
    // Same count, other tools: the list is rewritten.
    const std::vector<std::wstring> update = s.getDBUpdate(b, a, 11, 11);
    ASSERT_EQ(update.size(), 5u);
    EXPECT_EQ(update[0], L"UPDATE agentrightsclassdesc set RightClassName=N'Callers' WHERE RightsClassID =9");
    EXPECT_EQ(update[1], L"{call SaveAgentRightsClasses(9,3,N'Chat',1)}");
    EXPECT_EQ(update[2], L"DELETE FROM AgentRightCustomTools WHERE RIGHTSCLASSID=9");
    EXPECT_NE(update[3].find(L"N'O''Web'"), std::wstring::npos);
    EXPECT_NE(update[4].find(L"N'Second'"), std::wstring::npos);

    // Only the order of the tools differs: nothing to write.
    CAgentRights c(9), d(9);
    c.AddCustomTool(Tool(L"A", L"1", 1));
    c.AddCustomTool(Tool(L"B", L"2", 1));
    d.AddCustomTool(Tool(L"B", L"2", 1));
    d.AddCustomTool(Tool(L"A", L"1", 1));
    EXPECT_TRUE(s.getDBUpdate(c, d, 11, 11).empty());

    const std::vector<std::wstring> del = s.getDBDelete(CAgentRights(7));
    ASSERT_EQ(del.size(), 3u);
    EXPECT_EQ(del[0], L"DELETE FROM agentrightsclasses2 WHERE RightsClassID=7");
    EXPECT_EQ(del[1], L"DELETE FROM agentRightsClassDesc WHERE RightsClassID=7");
    EXPECT_EQ(del[2], L"DELETE FROM AgentRightCustomTools WHERE RIGHTSCLASSID=7");

    // The structure: the class's own pairs plus the fixed read columns.
    const CQorDBStructure st = s.GetDBStructure(a);
    const auto rows = st.GetTableStructure("agentrightsclasses2");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].second, L"9");
    EXPECT_EQ(rows[3].second, L"0.000000");
    EXPECT_EQ(st.GetTableStructure("agentrightcustomtools").size(), 3u);
}

TEST(AgentRightsForms, JsonForm)
{
    CAgentRights a = CAgentRights::ConstructDefAgentRights();
    JSONVALUE out;
    ASSERT_TRUE(JsonFromValue(out, a));
    ASSERT_TRUE(out.IsObject());
    EXPECT_EQ(out["ID"].GetInt(), 0);
    EXPECT_STREQ(out["Name"].GetString(), "Default");
    ASSERT_EQ(out["Rights"].MemberCount(), 33u);
    EXPECT_EQ(out["Rights"]["Agents Status"].GetInt(), 1);
    EXPECT_EQ(out["Rights"]["Record Conversation"].GetInt(), 0);
    EXPECT_FALSE(out.HasMember("CustomTools")) << "no tools, no key";

    // A set that lacks a right writes -1 for it.
    CAgentRights holed(4);
    RIGHTS rights = a.GetRightsArr();
    rights.RemoveItemByID(5);
    holed.SetRightsArr(rights);
    JSONVALUE h;
    ASSERT_TRUE(JsonFromValue(h, holed));
    EXPECT_EQ(h["Rights"]["Auto Calls"].GetInt(), -1);

    // Tools: the type by its name, unknown types read back as 0.
    a.AddCustomTool(Tool(L"CRM", L"http://crm", 1));
    a.AddCustomTool(Tool(L"Käse", L"data", 2));
    JSONVALUE t;
    ASSERT_TRUE(JsonFromValue(t, a));
    ASSERT_TRUE(t["CustomTools"].IsArray());
    ASSERT_EQ(t["CustomTools"].Size(), 2u);
    EXPECT_STREQ(t["CustomTools"][0]["ToolType"].GetString(), "Web Page Tool");
    EXPECT_STREQ(t["CustomTools"][1]["ToolType"].GetString(), "Unknown Tool Type");
    EXPECT_STREQ(t["CustomTools"][1]["ToolName"].GetString(), "K\xC3\xA4se");
    CAgentRights back;
    ASSERT_TRUE(JsonToValue(t, back));
    EXPECT_EQ(back.GetID(), 0);
    EXPECT_EQ(back.GetValue(12), 0);
    EXPECT_EQ(back.GetValue(1), 1);
    const CAgentCustomToolDescArray backTools = Tools(back);
    ASSERT_EQ(backTools.GetSize(), 2);
    EXPECT_EQ(backTools[0].m_nType, 1);
    EXPECT_EQ(backTools[1].m_nType, 0);
    EXPECT_EQ(backTools[1].m_strName, CString(L"Käse"));

    // Differences against an identical copy: the tools only, whole.
    const CAgentRights copy(a);
    JSONVALUE diff;
    ASSERT_TRUE(CQorAgentRightsSerializator::GetSerializator().JsonFromDifferences(a, &copy, diff));
    ASSERT_TRUE(diff.IsObject());
    EXPECT_EQ(diff.MemberCount(), 1u);
    EXPECT_TRUE(diff.HasMember("CustomTools"));
    CAgentRights changed(a);
    changed.SetValue(3, 0);
    changed.SetName(CString(L"Other"));
    JSONVALUE diff2;
    ASSERT_TRUE(CQorAgentRightsSerializator::GetSerializator().JsonFromDifferences(changed, &a, diff2));
    EXPECT_FALSE(diff2.HasMember("ID"));
    EXPECT_STREQ(diff2["Name"].GetString(), "Other");
    ASSERT_EQ(diff2["Rights"].MemberCount(), 1u);
    EXPECT_EQ(diff2["Rights"]["Chat"].GetInt(), 0);
}

TEST(AgentRightsForms, JsonReadsAndTheirFailures)
{
    CAgentRights r(2);
    ASSERT_TRUE(JsonToValue(Parse("{\"Rights\":{\"Chat\":true}}"), r));
    EXPECT_EQ(r.GetValue(3), 1);
    ASSERT_TRUE(JsonToValue(Parse("null"), r));
    EXPECT_EQ(r.GetID(), 2);

    // A text value fails and leaves the right as it was, also in a class
    // sharing the right objects.
    CAgentRights sharing(2);
    sharing.SetRightsArr(r.GetRightsArr());
    EXPECT_FALSE(JsonToValue(Parse("{\"Rights\":{\"Phone Book\":0,\"Chat\":\"no\"}}"), sharing));
    EXPECT_EQ(sharing.GetValue(3), 1);
    EXPECT_EQ(r.GetValue(2), 0);

    // An unknown key with a number fails the read; the rest is still applied.
    CAgentRights id(-1);
    EXPECT_FALSE(JsonToValue(Parse("{\"ID\":3,\"Colour\":7}"), id));
    EXPECT_EQ(id.GetID(), 3);
    EXPECT_FALSE(JsonToValue(Parse("{\"Rights\":{\"Flying\":1}}"), id));
    EXPECT_FALSE(JsonToValue(Parse("{\"Extra\":[1]}"), id));

    // Tools: an empty object is a tool with no name; tools read are appended
    // behind those held; anything but an array is refused.
    CAgentRights tools(1);
    tools.AddCustomTool(Tool(L"Held", L"h", 1));
    ASSERT_TRUE(JsonToValue(Parse("{\"CustomTools\":[{},{\"ToolType\":\"web page tool\",\"ToolName\":\"N\","
                                  "\"ToolData\":\"D\",\"Other\":1}]}"),
                            tools));
    const CAgentCustomToolDescArray list = Tools(tools);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].m_strName, CString(L"Held"));
    EXPECT_TRUE(list[1].m_strName.IsEmpty());
    EXPECT_EQ(list[1].m_nType, 0);
    EXPECT_EQ(list[2].m_nType, 1);
    EXPECT_EQ(list[2].m_strData, CString(L"D"));
    EXPECT_FALSE(JsonToValue(Parse("{\"CustomTools\":{\"ToolName\":\"x\"}}"), tools));
    EXPECT_EQ(Tools(tools).GetSize(), 3);

    // Permissions: no supervisor right is -1, so everything reads only.
    const auto& s = CQorAgentRightsSerializator::GetSerializator();
    CSupervisorRights super = CSupervisorRights::ConstructDefPowerSupervisorRights();
    JSONVALUE perms;
    ASSERT_TRUE(s.JsonFromPermissions(super, perms));
    EXPECT_EQ(perms["ID"]["permissions"].GetInt(), 1);
    EXPECT_EQ(perms["Rights"]["Chat"]["permissions"].GetInt(), 1);
    EXPECT_TRUE(perms["CustomTools"].IsNull());
    std::vector<std::string> denied;
    ASSERT_TRUE(s.JsonCheckWritePermissions(
        super, Parse("{\"Name\":\"x\",\"Rights\":{\"Chat\":1},\"CustomTools\":[{}]}"), denied));
    EXPECT_EQ(denied, (std::vector<std::string>{"Name", "Rights/Chat"}));
}

TEST(AgentRightsForms, RowsOfOneRightAndOneTool)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());

    // A row with right 12 moves it to the end; NULL columns change nothing.
    CAgRightsSerializator rights;
    RIGHTS set = CAgentRights::ConstructDefAgentRights().GetRightsArr();
    auto read = Query(*db, L"SELECT 12 AS PropID, 'Record Conversation' AS PropName, 0 AS PropValue UNION ALL "
                           L"SELECT NULL, NULL, NULL");
    ASSERT_TRUE(read);
    ASSERT_TRUE(rights.DBTo(&set, read.get()).IsSuccess());
    ASSERT_EQ(set.GetCount(), 33);
    EXPECT_EQ(set.GetItemByPos(32)->GetID(), 12);
    EXPECT_EQ(set.GetItemByPos(32)->GetValue(), 0);
    read->MoveNextNoEOF();
    ASSERT_TRUE(rights.DBTo(&set, read.get()).IsSuccess());
    EXPECT_EQ(set.GetItemByPos(32)->GetID(), 12);
    read->Close();

    // Two rows naming one tool: the first row's data stays.
    CAgCusToolsSerializator tools;
    CAgentCustomToolDescArray list;
    read = Query(*db, L"SELECT 1 AS CUSTOMTOOLTYPE, 'T' AS CUSTOMTOOLNAME, 'first' AS CUSTOMTOOLDATA UNION ALL "
                      L"SELECT 1, 'T', 'second'");
    ASSERT_TRUE(read);
    while (!read->IsEndOfData()) {
        ASSERT_TRUE(tools.DBTo(&list, read.get()).IsSuccess());
        read->MoveNextNoEOF();
    }
    read->Close();
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].m_strData, CString(L"first"));

    // A missing column is the read's error.
    read = Query(*db, L"SELECT 1 AS Something");
    ASSERT_TRUE(read);
    EXPECT_TRUE(rights.DBTo(&set, read.get()).IsFailed());
    EXPECT_TRUE(tools.DBTo(&list, read.get()).IsFailed());
    read->Close();
    db->Close();
}

TEST(AgentRightsForms, ClassesReadBackFromTheirRows)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    const auto& s = CQorAgentRightsSerializator::GetSerializator();

    // Class 5: rows of rights 1 and 2 carrying the same tool, and a row with
    // NULL right and tool columns; a row without a class is skipped.
    {
        auto read = Query(*db, L"SELECT 5 AS RightsClassID, 'Five' AS RightClassName, 1 AS PropID, "
                               L"'Agents Status' AS PropName, 0 AS PropValue, 1 AS CUSTOMTOOLTYPE, 'CRM' AS "
                               L"CUSTOMTOOLNAME, 'u' AS CUSTOMTOOLDATA UNION ALL "
                               L"SELECT 5, 'Five', 2, 'Phone Book', 7, 1, 'CRM', 'u' UNION ALL "
                               L"SELECT 5, 'Five', NULL, NULL, NULL, NULL, NULL, NULL UNION ALL "
                               L"SELECT NULL, NULL, 3, 'Chat', 1, NULL, NULL, NULL");
        ASSERT_TRUE(read);
        CAgentRightsContainer classes;
        CAgentRights fresh;
        while (!read->IsEndOfData()) {
            ASSERT_TRUE(s.DBTo(&fresh, read.get(), classes).IsSuccess());
            read->MoveNextNoEOF();
        }
        read->Close();
        EXPECT_EQ(classes.size(), 1u);
        const auto five = classes.find_copy(5);
        ASSERT_TRUE(five.has_value());
        EXPECT_EQ(five->GetName(), CString(L"Five"));
        EXPECT_EQ(five->GetValue(1), 0);
        EXPECT_EQ(five->GetValue(2), 7);
        EXPECT_EQ(five->GetCount(), 33);
        EXPECT_EQ(Tools(*five).GetSize(), 1);
    }

    // A class written by its statements reads back equal.
    CAgentRights stored(4712);
    stored.SetName(CString(L"Night's shift"));
    stored.SetValue(12, 1);
    stored.SetValue(32, 0);
    stored.AddCustomTool(Tool(L"CRM 50%", L"http://crm/?q=a+b&x='y'", 1));
    stored.AddCustomTool(Tool(L"Notes", L"", 0));
    ASSERT_TRUE(qortest::RunSql(*db, s.getDBInsert(stored)).IsSuccess());
    CAgentRights edited(stored);
    edited.SetValue(3, 0);
    CAgentCustomToolDescArray one;
    one.Add(Tool(L"Only", L"data", 1));
    edited.SetCustomTools(one);
    ASSERT_TRUE(qortest::RunSql(*db, s.getDBUpdate(edited, stored)).IsSuccess());

    auto read = Query(*db, L"SELECT d.RightsClassID, d.RightClassName, r.PropID, r.PropName, r.PropValue, "
                           L"NULL AS CUSTOMTOOLTYPE, NULL AS CUSTOMTOOLNAME, NULL AS CUSTOMTOOLDATA FROM "
                           L"agentrightsclassdesc d JOIN agentrightsclasses2 r ON r.RightsClassID = d.RightsClassID "
                           L"WHERE d.RightsClassID = 4712 UNION ALL SELECT d.RightsClassID, d.RightClassName, NULL, "
                           L"NULL, NULL, t.CUSTOMTOOLTYPE, t.CUSTOMTOOLNAME, t.CUSTOMTOOLDATA FROM "
                           L"agentrightsclassdesc d JOIN AgentRightCustomTools t ON t.RIGHTSCLASSID = d.RightsClassID "
                           L"WHERE d.RightsClassID = 4712");
    ASSERT_TRUE(read);
    CAgentRightsContainer classes;
    while (!read->IsEndOfData()) {
        ASSERT_TRUE(s.DBTo(nullptr, read.get(), classes).IsSuccess());
        read->MoveNextNoEOF();
    }
    read->Close();
    const auto back = classes.find_copy(4712);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->GetName(), CString(L"Night's shift"));
    int count = 0;
    const TAgentRightDefinition* defs = GetAgentRightDefs(count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(back->GetValue(defs[i].m_nID), edited.GetValue(defs[i].m_nID)) << defs[i].m_nID;
    EXPECT_TRUE(Tools(*back) == one);
    EXPECT_TRUE(s.getDBUpdate(*back, edited).empty());

    ASSERT_TRUE(qortest::RunSql(*db, s.getDBDelete(stored)).IsSuccess());
    read = Query(*db, L"SELECT COUNT(*) AS N FROM AgentRightCustomTools WHERE RIGHTSCLASSID = 4712");
    ASSERT_TRUE(read);
    CString n;
    int isNull = 0;
    ASSERT_TRUE(read->GetFieldValue(0, n, isNull).IsSuccess());
    EXPECT_EQ(n, CString(L"0"));
    read->Close();
    db->Close();
}

TEST(AgentRightsForms, TheDoubleServesTheClassesInThisForm)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", std::string(CStringA(connect).GetString())}, failure)) << failure;
    CString endpoint;
    endpoint.Format(L"127.0.0.1:%d", server.Port());
    const qorRestFullShare::CRestAppData app(endpoint, false, CString(), CString(), "c3VwOnJlc3Q=");
    auto response =
        qorRestFullShare::RestFullRequest(qorRestFullShare::CRestRequestData("GET", CString(L"v1/agentrights"), {}, {}), app)
            .get();
    ASSERT_EQ(response->GetHttpCode(), 200);
    const JSONVALUE& body = response->GetBody();
    ASSERT_TRUE(body.IsArray());
    ASSERT_GE(body.Size(), 3u);
    CAgentRights first;
    ASSERT_TRUE(JsonToValue(body[0], first));
    EXPECT_EQ(first.GetID(), 1);
    EXPECT_EQ(first.GetName(), CString(L"Standard Agent"));
    EXPECT_EQ(first.GetValue(1), 1);
    EXPECT_EQ(first.GetValue(12), 0);
}
