// The supervisor's custom tools in the menu bar: captions compared as the
// user reads them, a tool put at the end of the submenu its location names
// (menus made where missing, new top-level ones before Help, and taken away
// again with their last tool), at most 151 tools on commands, and, in the
// running program, the tools of the demonstration supervisor after log-on:
// a web address opens with the supervisor's id and name put in, anything
// else is refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "businesstest.h"
#include "platform/odbc/database.h"
#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "sharedcore/business/sharefunctions.h"
#include "supervisor/shell/customtoolsmenu.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"
#include "testsupport/ccserver.h"
#include "testsupport/centredatabase.h"

namespace t = platform::ui::testing;

namespace {

TEST(SupervisorCustomTools, CaptionsAreComparedWithoutMarksAndDots)
{
    struct Case {
        const wchar_t* caption;
        const wchar_t* cleaned;
    };
    for (const Case c : {Case{L"Admin &Tools", L"Admin Tools"}, Case{L"&Routes...\tCtrl+R", L"RoutesCtrl+R"},
                         Case{L"&&Both", L"Both"}, Case{L"Wait....", L"Wait."}, Case{L"", L""}}) {
        SCOPED_TRACE(CStringA(c.caption).GetString());
        EXPECT_STREQ(CleanMenuCaption(c.caption).GetString(), c.cleaned);
    }
}

TEST(SupervisorCustomTools, SynonymGroupsJoinCaptionsOfTheSameMenu)
{
    CMenuNameSynonyms synonyms;
    synonyms.Add(L"Help", L"Hilfe");
    synonyms.Add(L"hilfe", L"Aide");  // joins the group through its second caption
    synonyms.Add(L"Server", L"Serveur");
    EXPECT_TRUE(synonyms.AreSynonyms(L"HELP", L"Aide"));
    EXPECT_TRUE(synonyms.AreSynonyms(L"Aide", L"Hilfe"));
    EXPECT_TRUE(synonyms.AreSynonyms(L"Serveur", L"server"));
    EXPECT_FALSE(synonyms.AreSynonyms(L"Help", L"Server"));
    EXPECT_FALSE(synonyms.AreSynonyms(L"Help", L"Unknown"));

    // Two menus of the same shape pair their submenu captions; a menu of
    // another shape adds nothing.
    CMenu english, german, other;
    ASSERT_TRUE(english.CreateMenu() && german.CreateMenu() && other.CreateMenu());
    CMenu file, datei;
    ASSERT_TRUE(file.CreatePopupMenu() && datei.CreatePopupMenu());
    file.AppendMenu(MF_STRING, 1, L"&Open");
    datei.AppendMenu(MF_STRING, 1, L"&Öffnen");
    english.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), L"&File");
    german.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(datei.Detach()), L"&Datei");
    other.AppendMenu(MF_STRING, 2, L"Plain");
    other.AppendMenu(MF_STRING, 3, L"Two");
    CMenuNameSynonyms collected;
    collected.Collect(&english, &german);
    EXPECT_TRUE(collected.AreSynonyms(L"File", L"DATEI"));
    CMenuNameSynonyms none;
    none.Collect(&english, &other);
    EXPECT_TRUE(none.IsEmpty());
}

// A menu bar shaped like the program's: Admin Tools > Server, and Help with
// About.
void BuildBar(CMenu& bar)
{
    ASSERT_TRUE(bar.CreateMenu());
    CMenu file, admin, server, help;
    ASSERT_TRUE(file.CreatePopupMenu() && admin.CreatePopupMenu() && server.CreatePopupMenu() &&
                help.CreatePopupMenu());
    file.AppendMenu(MF_STRING, 57665, L"E&xit");
    server.AppendMenu(MF_STRING, 32832, L"&Extensions...");
    server.AppendMenu(MF_STRING, 32772, L"&Routes...");
    admin.AppendMenu(MF_STRING, 32795, L"&Groups Bindings...");
    admin.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(server.Detach()), L"&Server");
    help.AppendMenu(MF_STRING, ID_APP_ABOUT_ITEM, L"&About...");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), L"&File");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(admin.Detach()), L"Admin &Tools");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help.Detach()), L"&Help");
}

CString Caption(CMenu* menu, int position)
{
    CString text;
    menu->GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
    return text;
}

TCustomTool Tool(int command, const wchar_t* name, const wchar_t* location)
{
    TCustomTool tool;
    tool.m_nID = command;
    tool.m_nCommandID = command;
    tool.m_strName = name;
    tool.m_strLocation = location;
    return tool;
}

TEST(SupervisorCustomTools, AToolGoesToTheMenuItsLocationNames)
{
    CMenu bar;
    BuildBar(bar);
    CCustomToolsMenu tools;
    const int before = CCustomToolsMenu::FindAboutPosition(&bar);
    ASSERT_EQ(before, 2);

    // Existing menus by their caption as read, in any letter case; "\"
    // counts as "/".
    const TCustomTool dashboard = Tool(50000, L"Dashboard", L"admin tools\\SERVER");
    ASSERT_TRUE(tools.InsertToolMenuItem(&bar, CCustomToolsMenu::SplitLocation(dashboard.m_strLocation), dashboard,
                                         before));
    CMenu* server = bar.GetSubMenu(1)->GetSubMenu(1);
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->GetMenuItemCount(), 3);
    EXPECT_EQ(server->GetMenuItemID(2), 50000u);
    EXPECT_EQ(bar.GetMenuItemCount(), 3);

    // A menu that does not exist is made before Help, with the submenus of
    // the path.
    const TCustomTool planner = Tool(50001, L"Planner", L"Planning/Weekly");
    ASSERT_TRUE(tools.InsertToolMenuItem(&bar, CCustomToolsMenu::SplitLocation(planner.m_strLocation), planner,
                                         before));
    ASSERT_EQ(bar.GetMenuItemCount(), 4);
    EXPECT_STREQ(Caption(&bar, 2).GetString(), L"Planning");
    EXPECT_STREQ(Caption(&bar, 3).GetString(), L"&Help");
    EXPECT_EQ(bar.GetSubMenu(2)->GetSubMenu(0)->GetMenuItemID(0), 50001u);

    // A path running into a plain item inserts nothing.
    const TCustomTool blocked = Tool(50002, L"Blocked", L"File/Exit/Deeper");
    EXPECT_FALSE(tools.InsertToolMenuItem(&bar, CCustomToolsMenu::SplitLocation(blocked.m_strLocation), blocked, -1));
    EXPECT_EQ(bar.GetSubMenu(0)->GetMenuItemCount(), 1);

    // Taking the tools out leaves the program's menus and removes the
    // menus made for them.
    tools.RemoveToolMenuItem(&bar, CCustomToolsMenu::SplitLocation(planner.m_strLocation), planner);
    tools.RemoveToolMenuItem(&bar, CCustomToolsMenu::SplitLocation(dashboard.m_strLocation), dashboard);
    EXPECT_EQ(bar.GetMenuItemCount(), 3);
    EXPECT_EQ(server->GetMenuItemCount(), 2);

    // Captions known to name the same menu find it too.
    tools.GetSynonyms().Add(L"Help", L"Hilfe");
    const TCustomTool wiki = Tool(50003, L"Wiki", L"Hilfe");
    ASSERT_TRUE(tools.InsertToolMenuItem(&bar, CCustomToolsMenu::SplitLocation(wiki.m_strLocation), wiki, before));
    EXPECT_EQ(bar.GetMenuItemCount(), 3);
    EXPECT_EQ(bar.GetSubMenu(2)->GetMenuItemID(1), 50003u);
}

TEST(SupervisorCustomTools, CommandTextsGetTheSupervisorsIdAndName)
{
    EXPECT_STREQ(CCustomToolsMenu::ExpandCommand(L"https://x/?id=ZUN_AGENT_ID&who=ZUN_AGENT&again=ZUN_AGENT_ID", 17,
                                                 L"SUP1")
                     .GetString(),
                 L"https://x/?id=17&who=SUP1&again=17");
    struct Case {
        const wchar_t* command;
        bool web;
    };
    for (const Case c : {Case{L"https://wiki.example.com", true}, Case{L"  HTTP://a", true},
                         Case{L"file:///etc/passwd", false}, Case{L"xterm -e sh", false},
                         Case{L"EditCustomTools", false}}) {
        SCOPED_TRACE(CStringA(c.command).GetString());
        EXPECT_EQ(CCustomToolsMenu::IsWebAddress(c.command), c.web);
    }
}

// The tools of the centre database for one agent: direct assignments and
// those of his groups, in sort order, at most 151 on commands.
TEST(SupervisorCustomTools, TheAgentsToolsComeFromTheCentreAndOnly151GetCommands)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    const auto read = CShareFunctions::m_pfnExecuteSQLRead;
    CShareFunctions::m_pfnExecuteSQLRead = &qortest::PlainRead;
    // Agent 1001 is in group 1; tools 9001... are this test's own.
    db.ExecuteSQL(L"DELETE FROM tblCustomToolsAssign WHERE CustomToolsID > 9000");
    db.ExecuteSQL(L"DELETE FROM tblCustomTools WHERE tblCustomToolsID > 9000");
    for (int i = 1; i <= 160; ++i) {
        CString sql;
        sql.Format(L"INSERT INTO tblCustomTools (tblCustomToolsID, CTName, CTLocation, CTCommand) VALUES (%d, 'Tool "
                   L"%d', 'Many', 'https://t.example/%d')",
                   9000 + i, i, i);
        db.ExecuteSQL(sql.GetString());
        // The first through the group, the rest directly.
        sql.Format(L"INSERT INTO tblCustomToolsAssign (CustomToolsID, EntityID, EntityType, SortOrder) VALUES (%d, %d, "
                   L"%d, %d)",
                   9000 + i, i == 1 ? 1 : 1001, i == 1 ? 2 : 1, i);
        db.ExecuteSQL(sql.GetString());
    }
    CMenu bar;
    BuildBar(bar);
    CCustomToolsMenu tools;
    std::vector<UINT> forgotten;
    ASSERT_TRUE(tools.Rebuild(&bar, CString(), &db, 1001));
    ASSERT_EQ(tools.GetTools().GetSize(), 160);
    EXPECT_STREQ(tools.GetTools()[0].m_strName.GetString(), L"Tool 1");
    EXPECT_EQ(tools.GetTools()[150].m_nCommandID, 50150);
    EXPECT_EQ(tools.GetTools()[151].m_nCommandID, -1);
    ASSERT_EQ(bar.GetMenuItemCount(), 4);
    EXPECT_STREQ(Caption(&bar, 2).GetString(), L"Many");
    EXPECT_EQ(bar.GetSubMenu(2)->GetMenuItemCount(), 151);
    EXPECT_NE(tools.FindTool(50150), nullptr);
    EXPECT_EQ(tools.FindTool(50151), nullptr);

    // Read again: the old items go first, so nothing doubles.
    ASSERT_TRUE(tools.Rebuild(&bar, CString(), &db, 1001, [&](UINT id) { forgotten.push_back(id); }));
    EXPECT_EQ(forgotten.size(), 151u);
    EXPECT_EQ(bar.GetSubMenu(2)->GetMenuItemCount(), 151);

    // An agent without tools: the menu made for them goes.
    ASSERT_TRUE(tools.Rebuild(&bar, CString(), &db, 1050));
    EXPECT_EQ(tools.GetTools().GetSize(), 0);
    EXPECT_EQ(bar.GetMenuItemCount(), 3);

    db.ExecuteSQL(L"DELETE FROM tblCustomToolsAssign WHERE CustomToolsID > 9000");
    db.ExecuteSQL(L"DELETE FROM tblCustomTools WHERE tblCustomToolsID > 9000");
    CShareFunctions::m_pfnExecuteSQLRead = read;
}

TEST(SupervisorCustomTools, TheLoggedOnSupervisorsToolsAreInTheMenuAndOpenTheirAddress)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    {
        CDatabase db;
        ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        db.ExecuteSQL(L"DELETE FROM tblCustomToolsAssign WHERE CustomToolsID = 9500");
        db.ExecuteSQL(L"DELETE FROM tblCustomTools WHERE tblCustomToolsID = 9500");
        db.ExecuteSQL(L"INSERT INTO tblCustomTools (tblCustomToolsID, CTName, CTLocation, CTCommand) VALUES (9500, "
                      L"'Local Shell', 'Admin Tools', 'xterm')");
        db.ExecuteSQL(L"INSERT INTO tblCustomToolsAssign (CustomToolsID, EntityID, EntityType, SortOrder) VALUES "
                      L"(9500, 1, 1, 99)");
    }
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", platform::WideToUtf8(connect.GetString())}, failure)) << failure;
    std::vector<std::wstring> boxes;
    t::SetMessageBoxHandler([&](const t::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    });
    std::vector<CString> opened;
    auto opener = CCustomToolsMenu::AddressOpener();
    CCustomToolsMenu::AddressOpener() = [&](const CString& address) {
        opened.push_back(address);
        return true;
    };

    CSuperApp app;
    const std::wstring zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(server.Port());
    const wchar_t* argv[] = {L"Supervisor", L"/USUP1", L"/Psecret", zunip.c_str()};
    app.SetCommandLine(4, argv);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(t::WaitFor([&] { return frame->GetCustomToolsMenu().GetTools().GetSize() >= 3; }, 30000))
        << server.Transcript();

    // The demonstration tools, and this test's, each under the menu its
    // location names.
    const CCustomTools& tools = frame->GetCustomToolsMenu().GetTools();
    const TCustomTool* dashboard = nullptr;
    const TCustomTool* shell = nullptr;
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
        if (tools[i].m_strName.Find(L"Dashboard") >= 0)
            dashboard = &tools[i];
        if (tools[i].m_nID == 9500)
            shell = &tools[i];
    }
    ASSERT_NE(dashboard, nullptr);
    ASSERT_NE(shell, nullptr);
    const UINT dashboardId = static_cast<UINT>(dashboard->m_nCommandID);
    const UINT shellId = static_cast<UINT>(shell->m_nCommandID);

    frame->SendMessage(WM_COMMAND, dashboardId, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].Find(L"SUP1"), -1) << CStringA(opened[0]).GetString();
    EXPECT_EQ(opened[0].Find(L"ZUN_AGENT"), -1) << CStringA(opened[0]).GetString();

    // A command that is no web address is never run.
    frame->SendMessage(WM_COMMAND, shellId, 0);
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"Local Shell"), std::wstring::npos);

    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
    CCustomToolsMenu::AddressOpener() = opener;
    t::SetMessageBoxHandler({});
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DELETE FROM tblCustomToolsAssign WHERE CustomToolsID = 9500");
    db.ExecuteSQL(L"DELETE FROM tblCustomTools WHERE tblCustomToolsID = 9500");
}

}  // namespace
