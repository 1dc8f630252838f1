// Least-cost routing: destination classes (merge, order, check), the routes
// map (load, check, save, prepare) and the servers' boards, on the centre.
#include <gtest/gtest.h>

#include <vector>

#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/lcrroutes.h"
#include "sharedcore/business/serverboards.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/tests/entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

CLcrPatternClassesList Classes(std::initializer_list<std::pair<int, const wchar_t*>> items)
{
    CLcrPatternClassesList list;
    for (auto [id, name] : items)
        list.AddClass(CLcrPatternClass(id, name));
    return list;
}

std::vector<CString> Names(const CLcrPatternClassesList& list)
{
    std::vector<CString> names;
    for (int i = 0; i < list.GetClassesCount(); ++i)
        names.push_back(list.GetClass(i).m_name);
    return names;
}

CLcrRoute Route(const wchar_t* source, int classId, std::initializer_list<std::pair<int, int>> ops)
{
    CLcrRoute r(source, classId, 0, -1);
    for (auto [id, balance] : ops) {
        CLcrRoute::T_Operator e;
        e.m_nOperatorID = id;
        e.m_nBalanceFactor = balance;
        r.m_operators.Add(e);
    }
    return r;
}

CLcrOperator Op(const wchar_t* name, int id, int lines)
{
    CLcrOperator op(name);
    op.SetOperatorID(id);
    if (lines >= 0) {
        CLcrOperatorBoardArray boards;
        CLcrOperatorBoard b(1, L"S", L"B");
        b.SetNbUsedLines(lines);
        boards.Add(b);
        op.SetBoards(boards);
    }
    return op;
}

class CentreApp : public CQorAppCommon
{
public:
    CentreApp() : CQorAppCommon(L"LcrRoutesTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};

// A map whose parts the test sets directly.
class CTestMap : public CLcrRoutesMap
{
public:
    using CLcrRoutesMap::m_routes;
    using CLcrRoutesMap::m_blocked;
};

}  // namespace

TEST(LcrClasses, MergeCasesTable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const wchar_t*>> edited;
        ZUN_LCR_OPERATION_RESULT result;
        const wchar_t* message;
    } cases[] = {
        {"new class, one removed", {{1, L"Mobile"}, {-1, L"Intl"}}, ZUN_LCR_OPERATION_OK, L""},
        {"rename onto a live name", {{1, L"Mobile"}, {2, L"Mobile"}}, ZUN_LCR_OPERATION_ERROR,
         L"Duplicate pattern name found: 'Mobile'!\r\nPlease specify a unique, not empty name for each pattern class."},
        {"rename onto a removed name", {{2, L"Mobile"}}, ZUN_LCR_OPERATION_ERROR,
         L"The name 'Mobile' is used by another pattern class that was deleted.\r\nYou cannot use it to another valid "
         L"class.\r\nIf you wish to re-use this name you must create a NEW patterns class with this name: 'Mobile'"},
        {"re-create a removed name", {{1, L"Mobile"}, {-1, L"Fixed"}}, ZUN_LCR_OPERATION_WARNING,
         L"'Fixed': \t\r\n\tAn older pattern class with the same name was found in the database. It will be "
         L"overwritten with new settings"},
        {"empty name", {{1, L""}}, ZUN_LCR_OPERATION_ERROR,
         L"Empty pattern class name found!\r\nPlease specify a unique, not empty name for each pattern class."},
    };
    for (const Case& c : cases) {
        CLcrPatternClassesList stored = Classes({{1, L"Mobile"}, {2, L"Fixed"}});
        CLcrPatternClassesList edited;
        for (auto [id, name] : c.edited) {
            CLcrPatternClass k(id, name);
            k.m_patterns.emplace_back(CString(L"07*"));
            if (id < 0)
                k.m_id = 50 + static_cast<int>(edited.GetClassesCount());
            edited.AddClass(k);
        }
        CString message;
        EXPECT_EQ(stored.MergePatterns(edited, message), c.result) << c.what;
        EXPECT_EQ(message, CString(c.message)) << c.what;
        if (c.result == ZUN_LCR_OPERATION_ERROR) {
            EXPECT_EQ(Names(stored), (std::vector<CString>{L"Mobile", L"Fixed"})) << c.what;
        }
    }

    CLcrPatternClassesList stored = Classes({{1, L"Mobile"}, {2, L"Fixed"}});
    CString message;
    stored.MergePatterns(Classes({{1, L"Mobile"}, {60, L"Intl"}}), message);
    EXPECT_TRUE(stored.GetClassByID(2)->m_deleted);
    ASSERT_EQ(stored.GetClassID(L"Intl"), 3);
    EXPECT_EQ(stored.GetNextClassID(), 4);

    CLcrPatternClassesList again = Classes({{1, L"Mobile"}, {2, L"Fixed"}});
    again.MergePatterns(Classes({{1, L"Mobile"}, {60, L"Fixed"}}), message);
    EXPECT_EQ(again.GetClassID(L"Fixed"), 2);
    EXPECT_FALSE(again.GetClassByID(2)->m_deleted);
}

TEST(LcrClasses, ChecksOrderAndIds)
{
    CString message;
    CLcrPatternClass bad(1, L"Mobile-RO");
    EXPECT_EQ(bad.IsValid(message), 0);
    EXPECT_EQ(message, CString(L"The class name is invalid: 'Mobile-RO'"));
    CLcrPatternClass pattern(1, L"Mobile");
    pattern.m_patterns.emplace_back(CString(L"(0040)7*"));
    EXPECT_EQ(pattern.IsValid(message), 1);
    pattern.m_patterns.emplace_back(CString(L"07?a"));
    EXPECT_EQ(pattern.IsValid(message), 0);
    EXPECT_EQ(message, CString(L"The pattern '07?a' is invalid"));

    CLcrPatternClassesList list = Classes({{3, L"b"}, {-1, L"A"}, {9, L"a"}});
    EXPECT_EQ(list.GetClassByID(4)->m_name, CString(L"A"));
    EXPECT_EQ(list.AddClass(CLcrPatternClass(9, L"dup")), 0);
    EXPECT_EQ(list.AddNewClass(), 10);
    list.OrderByNames();
    EXPECT_EQ(Names(list), (std::vector<CString>{L"A", L"New Class", L"a", L"b"}));
    EXPECT_THROW(list.GetClass(4), CInvalidArgException*);
}

TEST(LcrRoutes, OperatorTextsChecksAndPreparation)
{
    CLcrOperatorList ops;
    ops.AddOperator(Op(L"Carrier A", 1, 4));
    ops.AddOperator(Op(L"Carrier B", 2, 2));
    CLcrRoute two = Route(L"0040*", 5, {{1, 60}, {2, 40}});
    EXPECT_EQ(two.GetDisplayOperatorsName(ops), CString(L"Carrier A(60%);Carrier B(40%)"));
    EXPECT_EQ(Route(L"*", 5, {{1, 60}}).GetDisplayOperatorsName(ops), CString(L"Carrier A"));

    CLcrRoute parsed;
    parsed.ParseDisplayOperatorsName(ops, L"Carrier A(60%);Carrier X(40%)");
    ASSERT_EQ(parsed.m_operators.GetSize(), 1);
    EXPECT_EQ(parsed.m_operators[0].m_nBalanceFactor, 60);
    CStringArray names;
    CArray<int> balances;
    CLcrRoute::ParseDisplayOperatorsName(L"Carrier A", names, balances);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(balances[0], 100);

    CTestMap map;
    map.GetOperators() = ops;
    map.SetPatterns(Classes({{5, L"Mobile"}, {6, L"Fixed"}}));
    map.m_routes.Add(two);
    map.m_routes.Add(Route(L"0040*", 5, {{2, 50}, {1, 50}}));
    CString message;
    EXPECT_EQ(map.IsValid(message), 0);
    EXPECT_EQ(message, CString(L"Duplicate route found for: Source Pattern: '0040*', Destination Pattern Class: "
                               L"'Mobile'"));
    map.m_routes[1] = Route(L"0040*", 5, {{1, 100}});
    EXPECT_EQ(map.IsValid(message), 1);
    map.m_routes.Add(Route(L"", 5, {{1, 100}}));
    EXPECT_EQ(map.IsValid(message), 0);
    EXPECT_EQ(message, CString(L"At least one route is not valid:\r\nEmpty source pattern found. Plese use '*' to "
                               L"accept any source identifier"));
    map.m_routes[2] = Route(L"1*", 5, {{9, 100}});
    map.IsValid(message);
    EXPECT_NE(message.Find(L"Operator not found"), -1);

    // Preparation drops entries that cannot carry a call.
    map.GetOperators().AddOperator(Op(L"No lines", 3, -1));
    map.m_routes[2] = Route(L"1*", 5, {{3, 100}});
    map.m_routes.Add(Route(L"2*", 77, {{1, 100}}));
    map.m_blocked.Add(CLcrBlockedRoute(L"9*", 6));
    map.m_blocked.Add(CLcrBlockedRoute(L"9*", 77));
    map.PrepareRoutesMap();
    ASSERT_EQ(map.GetRoutes().GetSize(), 2);
    EXPECT_EQ(map.GetRoutes()[0].m_operators[1].m_pOperator->GetUserNameW(), CString(L"Carrier B"));
    EXPECT_EQ(map.GetRoutes()[1].m_pClass->m_name, CString(L"Mobile"));
    ASSERT_EQ(map.GetBlockedRoutes().GetSize(), 1);
    EXPECT_EQ(map.GetBlockedRoutes()[0].m_pClass->m_name, CString(L"Fixed"));
    EXPECT_EQ(map.IsClassUsedInRoutes(6), 1);
    EXPECT_EQ(map.IsClassUsedInRoutes(77), 0);
}

TEST(LcrRoutes, MapAndBoardsThroughTheCentre)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CentreLiteralDialect dialect;
    CentreApp app;
    app.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    auto clear = [&] {
        for (const wchar_t* table :
             {L"lcr_tblOperators", L"lcr_tblOpBoards2", L"lcr_tblOpSrcPatterns", L"lcr_tblOpPhoneAdjust",
              L"lcr_tblRouteMap", L"lcr_tblRouteDstClasses", L"lcr_tblRouteDstPatterns", L"lcr_tblServerBoards2"})
            db.ExecuteSQL((CString(L"DELETE FROM ") + table).GetString());
        db.ExecuteSQL(L"DELETE FROM tbl_FailOverServers WHERE ServerID IN (2, 5)");
    };
    clear();
    db.ExecuteSQL(L"INSERT INTO tbl_FailOverServers (ServerID, Name) VALUES (2, 'SRV2'), (5, 'SRV5')");
    db.ExecuteSQL(L"INSERT INTO lcr_tblOperators (OperatorID, OperatorName) VALUES (1, 'Carrier A'), (2, 'Carrier B')");
    db.ExecuteSQL(L"INSERT INTO lcr_tblRouteDstClasses VALUES (5, 'Mobile', 0), (6, 'Fixed', 0), (7, 'Old', 1), "
                  L"(8, '', 0)");
    db.ExecuteSQL(L"INSERT INTO lcr_tblRouteDstPatterns VALUES (5, '07*'), (5, '(0040)7*'), (5, '06*'), (8, '1*')");
    db.ExecuteSQL(L"INSERT INTO lcr_tblRouteMap VALUES ('0040*', 5, 1, 60, 0, 0), ('0040*', 5, 2, 40, 0, 0), "
                  L"('*', 6, 1, 100, 1, 1), ('9*', 6, -100, 0, 0, 0)");
    db.ExecuteSQL(L"INSERT INTO lcr_tblServerBoards2 VALUES (2, 1, 'dtiB1', 'First', 24), (2, 1, 'dtiB2', '', 30), "
                  L"(5, 2, 'dxxxB1', '', 4), (2, 3, 'dtiB1', 'Again', 1), (9, 1, 'orphan', '', 1)");

    CString error;
    CLcrRoutesMap map;
    ASSERT_EQ(map.LoadFromDataBase(db, error, 1, 0), 1) << CStringA(error).GetString();
    ASSERT_EQ(map.GetRoutes().GetSize(), 2);
    const CLcrRoute& r0 = map.GetRoutes()[0];
    ASSERT_EQ(r0.m_operators.GetSize(), 2);
    EXPECT_EQ(r0.m_operators[0].m_nBalanceFactor, 60);
    EXPECT_EQ(r0.m_operators[1].m_nOperatorID, 2);
    EXPECT_EQ(map.GetRoutes()[1].m_final, 1);
    EXPECT_EQ(map.GetRoutes()[1].m_order, 1);
    ASSERT_EQ(map.GetBlockedRoutes().GetSize(), 1);
    EXPECT_TRUE(map.GetOperators().GetOperatorByID(1)->IsUsed());
    const CLcrPatternClassesList& classes = map.GetDstPatterns();
    EXPECT_EQ(classes.GetClassesCount(), 3) << "the row without a name adds nothing";
    ASSERT_EQ(classes.GetClassByID(5)->m_patterns.size(), 3u);
    EXPECT_TRUE(classes.GetClassByID(7)->m_deleted);
    EXPECT_EQ(classes.GetNextClassID(), 8);

    // Saved with a repeated blocked route: the positions follow the lists.
    CLcrBlockedRouteArray blocked;
    blocked.Add(CLcrBlockedRoute(L"9*", 6));
    blocked.Add(CLcrBlockedRoute(L"9*", 6));
    blocked.Add(CLcrBlockedRoute(L"8*", 5));
    map.SetBlockedRoutes(blocked);
    map.AddRoute(Route(L"1*", 6, {{2, 100}}));
    ASSERT_EQ(map.SaveInDataBase(error, L"SUP1"), 1) << CStringA(error).GetString();
    CLcrRoutesMap back;
    ASSERT_EQ(back.LoadFromDataBase(db, error, 0, 0), 1);
    ASSERT_EQ(back.GetRoutes().GetSize(), 3);
    EXPECT_EQ(back.GetRoutes()[2].m_order, 2);
    ASSERT_EQ(back.GetBlockedRoutes().GetSize(), 2);
    EXPECT_EQ(back.GetBlockedRoutes()[1].m_source.GetOriginalPattern(), CString(L"8*"));
    EXPECT_EQ(back.GetDstPatterns().GetClassByID(5)->m_patterns.size(), 3u);

    // An invalid map writes nothing.
    map.AddRoute(Route(L"1*", 99, {{2, 100}}));
    EXPECT_EQ(map.SaveInDataBase(error, L"SUP1"), 0);
    CLcrRoutesMap unchanged;
    unchanged.LoadFromDataBase(db, error, 0, 0);
    EXPECT_EQ(unchanged.GetRoutes().GetSize(), 3);

    // Server boards.
    CServerBoardsArray servers;
    ASSERT_EQ(LoadLCRServerBoards(db, servers, error), 1);
    ASSERT_EQ(servers.GetSize(), 2);
    EXPECT_EQ(servers[0].GetServerName(), CString(L"SRV2"));
    ASSERT_EQ(servers[0].GetCount(), 2);
    EXPECT_NE(servers[0].GetBoard(0).m_strBoardIdentifier, servers[0].GetBoard(1).m_strBoardIdentifier)
        << "a board listed twice loads once";
    EXPECT_EQ(servers[0].GetDisplayName(0), L"SRV2: " + servers[0].GetBoard(0).m_strBoardIdentifier);
    EXPECT_EQ(servers[0].GetDisplayName(9), CString());
    EXPECT_EQ(servers[1].GetCount(), 1);
    EXPECT_EQ(CDialogicBoard().m_nBoardType, 31);

    CServerBoards two = servers[0];
    CDialogicBoard third;
    third.m_strBoardIdentifier = L"dti'B3";
    two.AddBoard(third);
    CStringArray statements;
    two.BuildSaveStatements(statements);
    EXPECT_EQ(statements.GetSize(), 4);
    ASSERT_EQ(two.SaveInDataBase(error, L"SUP1"), 1) << CStringA(error).GetString();
    ASSERT_EQ(CServerBoards(5, L"SRV5").SaveInDataBase(error, L"SUP1"), 1);
    ASSERT_EQ(LoadLCRServerBoards(db, servers, error), 1);
    ASSERT_EQ(servers.GetSize(), 1);
    ASSERT_EQ(servers[0].GetCount(), 3);
    bool quoted = false;
    for (int i = 0; i < 3; ++i)
        quoted = quoted || servers[0].GetBoard(i).m_strBoardIdentifier == L"dti'B3";
    EXPECT_TRUE(quoted);
    clear();
}
