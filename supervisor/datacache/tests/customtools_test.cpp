// Custom tools and their assignment on the centre database: new tools take
// ids from the id generator and keep them, a read that meets a tool twice
// keeps it once, and assignments come back per entity in sort order and are
// written again numbered 1, 2, 3 ... in list order.
#include <gtest/gtest.h>

#include "cachecompare.h"
#include "cachetestserver.h"
#include "platform/odbc/database.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/customtools.h"

namespace {

TCustomTool Tool(int id, const wchar_t* name, const wchar_t* location, const wchar_t* command)
{
    TCustomTool tool;
    tool.m_nID = id;
    tool.m_strName = name;
    tool.m_strLocation = location;
    tool.m_strCommand = command;
    return tool;
}

TEST(CustomTools, ToolsAndAssignmentsRoundTripThroughTheCentre)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    cachetest::PlainExecutors executors;
    qorCache::SetSupervisorName(L"SUP1");
    db.ExecuteSQL(L"DELETE FROM tblCustomToolsAssign");
    db.ExecuteSQL(L"DELETE FROM tblCustomTools");

    CCustomTools tools;
    EXPECT_TRUE(tools.AddTool(Tool(-1, L"CRM of O'Neil", L"Tools/CRM", L"https://crm.invalid/?agent=%AGENTID%&q='x'")));
    EXPECT_TRUE(tools.AddTool(Tool(-2, L"Assign", L"Tools", L"AssignCustomTools")));
    EXPECT_FALSE(tools.AddTool(Tool(-2, L"Again", L"", L"")));
    tools[1].m_nID = -1;
    ASSERT_TRUE(tools.Save(&db));
    const int first = tools[0].m_nID;
    const int second = tools[1].m_nID;
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);

    CCustomTools read;
    ASSERT_TRUE(read.LoadAll(&db));
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(read[0].m_strName, L"CRM of O'Neil");
    EXPECT_EQ(read[0].m_strCommand, L"https://crm.invalid/?agent=%AGENTID%&q='x'");
    EXPECT_EQ(read[0].m_nCommandID, -1);
    // A joined statement meets the first tool twice: it is kept once.
    CString twice;
    twice.Format(L"SELECT t.tblCustomToolsID, t.CTName, t.CTLocation, t.CTCommand FROM tblCustomTools t JOIN "
                 L"tblCustomTools u ORDER BY t.tblCustomToolsID");
    ASSERT_TRUE(read.Load(&db, twice));
    EXPECT_EQ(read.GetSize(), 2);

    // An existing tool is updated under its own id.
    tools[1].m_strLocation = L"Admin";
    ASSERT_TRUE(tools.Save(&db));
    ASSERT_TRUE(read.LoadAll(&db));
    EXPECT_EQ(read[1].m_strLocation, L"Admin");
    EXPECT_EQ(read[1].m_nID, second);

    // Agent 5 with two tools, group 5 with one, a row of another type.
    CAssignedCustomTools assigned;
    CCustomToolsArray agentTools, groupTools;
    agentTools.Add(tools[1]);
    agentTools.Add(tools[0]);
    groupTools.Add(tools[0]);
    assigned.SetTools(T_BindingEntity(5, BIND_ENTITY_AGENT), agentTools);
    assigned.SetTools(T_BindingEntity(5, BIND_ENTITY_GROUP), groupTools);
    ASSERT_TRUE(assigned.Save(&db));
    const auto order = cachetest::SeedRows(
        connect, L"SELECT CustomToolsID, SortOrder FROM tblCustomToolsAssign WHERE EntityType = 1 ORDER BY SortOrder");
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(cachetest::Id(order[0][0]), second);
    EXPECT_EQ(order[1][1], L"2");
    CString other;
    other.Format(L"INSERT INTO tblCustomToolsAssign (CustomToolsID, EntityID, EntityType, SortOrder) VALUES (%d, 5, 3, 1)", first);
    db.ExecuteSQL(other);

    CAssignedCustomTools loaded;
    ASSERT_TRUE(loaded.Load(&db));
    EXPECT_EQ(loaded.size(), 2u);
    CCustomToolsArray found;
    found.Add(Tool(77, L"Own", L"", L""));
    ASSERT_TRUE(loaded.GetTools(T_BindingEntity(5, BIND_ENTITY_AGENT).GetUniqueKey(), found));
    ASSERT_EQ(found.GetSize(), 3);
    EXPECT_EQ(found[0].m_nID, 77);
    EXPECT_EQ(found[1].m_nID, second);
    EXPECT_EQ(found[2].m_nID, first);
    CCustomToolsArray none;
    EXPECT_FALSE(loaded.GetTools(T_BindingEntity(9, BIND_ENTITY_AGENT).GetUniqueKey(), none));
    EXPECT_TRUE(found.RemoveTool(77));
    EXPECT_FALSE(found.RemoveTool(77));

    EXPECT_EQ(cachetest::SeedRows(connect, L"SELECT SQLString FROM SupervisorActions WHERE TableName = 'tblCustomToolsAssign'").size(),
              4u);  // the emptying and three rows
    db.ExecuteSQL(L"DELETE FROM tblCustomToolsAssign");
    db.ExecuteSQL(L"DELETE FROM tblCustomTools");
    db.ExecuteSQL(L"DELETE FROM SupervisorActions WHERE TableName IN ('tblCustomTools', 'tblCustomToolsAssign')");
    qorCache::SetSupervisorName(CString());
    db.Close();
}

}  // namespace
