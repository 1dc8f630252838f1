// Least-cost-routing operators: the operator's self-check and IP texts, the
// list's check, and loading and saving the operator tables of the centre.
#include <gtest/gtest.h>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/lcroperators.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/tests/entitiestest.h"
#include "sharedcore/tests/businesstest.h"
#include "testsupport/centredatabase.h"

namespace {

CLcrOperatorBoard Board(WORD server, const wchar_t* id, int lines, const wchar_t* serverName = L"S1")
{
    CLcrOperatorBoard b(server, serverName, id);
    b.SetNbUsedLines(lines);
    return b;
}

CLcrOperator Operator(const wchar_t* name, int id, std::initializer_list<CLcrOperatorBoard> boards)
{
    CLcrOperator op(name);
    op.SetOperatorID(id);
    CLcrOperatorBoardArray array;
    for (const CLcrOperatorBoard& b : boards)
        array.Add(b);
    op.SetBoards(array);
    return op;
}

CStringArray Texts(std::initializer_list<const wchar_t*> texts)
{
    CStringArray a;
    for (const wchar_t* t : texts)
        a.Add(t);
    return a;
}

class CentreApp : public CQorAppCommon
{
public:
    CentreApp() : CQorAppCommon(L"LcrOperatorsTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};


}  // namespace

TEST(LcrOperators, SelfCheckMessagesAndLevels)
{
    CString message;
    CLcrOperator fresh;
    EXPECT_EQ(fresh.GetUserNameW(), CString(L"New Operator"));
    CLcrOperatorPhoneAdjustArray broken;
    broken.Add(CLcrOperatorPhoneAdjust(L"REGEX:(", L"x"));
    fresh.SetDstRules(broken);
    EXPECT_EQ(fresh.IsValid(message), ZUN_LCR_OPERATION_WARNING);
    EXPECT_EQ(message,
              CString(L"No board selected for this operator. You will not be able to make outbound calls using it"));
    fresh.SetDeleted(1);
    EXPECT_EQ(fresh.IsValid(message), ZUN_LCR_OPERATION_OK);

    CLcrOperator noId = Operator(L"A", 1, {Board(1, L"dxxxB1", 4), Board(1, L"", 4)});
    noId.SetDeleted(1);
    EXPECT_EQ(noId.IsValid(message), ZUN_LCR_OPERATION_ERROR);
    EXPECT_EQ(message, CString(L"No identification name for a board. It cannot be used."));

    CLcrOperator warn = Operator(L"A", 1, {Board(1, L"dxxxB1", 0)});
    warn.SetSrcPatterns(Texts({L"0040*", L"0040*"}));
    EXPECT_EQ(warn.IsValid(message), ZUN_LCR_OPERATION_WARNING);
    EXPECT_EQ(message, CString(L"No outboud lines selected for board 'S1: dxxxB1'. It cannot be used for outbound "
                               L"calls.\n\tDuplicate source patterns found '0040*'. Only one will be kept."));
    for (INT_PTR i = 0; i < broken.GetSize(); ++i)
        broken[i].Build();
    warn.SetDstRules(broken);
    EXPECT_EQ(warn.IsValid(message), ZUN_LCR_OPERATION_ERROR);
    EXPECT_EQ(message.Find(L"Duplicate source"), -1) << "only the error's text stays";
    EXPECT_FALSE(message.IsEmpty());
}

TEST(LcrOperators, BoardsNamesAndIPTexts)
{
    struct COpenOperator : CLcrOperator {
        using CLcrOperator::CLcrOperator;
        using CLcrOperator::AddBoardValidate;
        using CLcrOperator::AddSrcPatternValidate;
    };
    COpenOperator op(L"Carrier");
    op.SetBoards(Operator(L"x", 1, {Board(1, L"B1", 2)}).GetBoards());
    EXPECT_EQ(op.AddBoardValidate(Board(1, L"B1", 9)), 0);
    EXPECT_EQ(op.AddBoardValidate(Board(2, L"B1", 1)), 1);
    EXPECT_EQ(op.GetNbOutLines(), 10);
    EXPECT_EQ(op.AddSrcPatternValidate(L"1*"), 1);
    EXPECT_EQ(op.AddSrcPatternValidate(L"1*"), 0);

    op.SetUserName(L"Renamed");
    EXPECT_EQ(op.GetDBName(), CString(L"Renamed"));
    op.SetDeleted(1);
    EXPECT_EQ(op.GetDBName(), CString(L"Carrier"));

    CLcrOperatorVoIPInfo ip;
    ip.m_nTargetPosition = 1;
    ip.m_strPhoneList = L"old";
    ip.m_strSrcPrefix = L"P";
    ip.m_strSrcSuffix = L"S";
    ip.m_strPAIPrefix = L"a";
    ip.m_strPAISuffix = L"b";
    op.SetIPSettings(ip);
    const CString dial = op.BuildIPDestination(L"0040721");
    EXPECT_EQ(op.GetIPSettings().m_strDestination, CString(L"0040721"));
    EXPECT_TRUE(op.GetIPSettings().m_strPhoneList.IsEmpty());
    EXPECT_EQ(dial, CString(L"SIP:0040721~~-~~-~~-~~{}~~0~~{}~~101~~-"));
    CString source, pai;
    op.BuildIPSource(L"123", source, pai);
    EXPECT_EQ(source, CString(L"P123S"));
    EXPECT_EQ(pai, CString(L"ab"));
}

TEST(LcrOperators, ListCheckGathersWarningsAndStopsAtErrors)
{
    CLcrOperatorList list;
    CLcrOperator old = Operator(L"A", 4, {});
    old.SetDeleted(1);
    list.AddOperator(old);
    list.AddOperator(Operator(L"A", -1, {Board(1, L"B1", 3)}));
    int index = 0;
    CString message;
    EXPECT_EQ(list.IsValid(index, message), ZUN_LCR_OPERATION_WARNING);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(message, CString(L"\r\n'A':\r\n\tAn older operator with the same name was found in the database. It "
                               L"will be overwritten with new settings"));

    // The new operator takes the deleted one's id; nothing is marked.
    CLcrOperatorList settled(list);
    CStringArray statements;
    settled.BuildSaveStatements(statements);
    ASSERT_EQ(settled.GetOperatorsCount(), 1);
    EXPECT_EQ(settled.GetOperator(0)->GetOperatorID(), 4);
    EXPECT_EQ(statements[0], CString(L"DELETE FROM lcr_tblOperators"));

    list.AddOperator(Operator(L"A", 9, {Board(1, L"B2", 3)}));
    EXPECT_EQ(list.IsValid(index, message), ZUN_LCR_OPERATION_ERROR);
    EXPECT_EQ(message, CString(L"Duplicate operator name found: 'A'!\r\nPlease specify a unique, not empty name for "
                               L"each operator."));
    EXPECT_EQ(list.SaveInDataBase(message, L"SUP1"), 0);
    EXPECT_EQ(list.GetOperatorsCount(), 3) << "a refused save changes nothing";

    CLcrOperatorList empty;
    empty.AddOperator(Operator(L"", 2, {Board(1, L"B", 1)}));
    EXPECT_EQ(empty.IsValid(index, message), ZUN_LCR_OPERATION_ERROR);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.GetOperatorID(L"a"), -1);
    EXPECT_EQ(list.GetOperatorName(77), CString());
    EXPECT_EQ(list.GetOperator(99), nullptr);
}

TEST(LcrOperators, LoadAndSaveOnTheCentre)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CentreLiteralDialect dialect;
    CentreApp app;
    app.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    for (const wchar_t* table : {L"lcr_tblOperators", L"lcr_tblOpBoards2", L"lcr_tblOpSrcPatterns",
                                 L"lcr_tblOpPhoneAdjust", L"lcr_tblRouteMap"})
        db.ExecuteSQL((CString(L"DELETE FROM ") + table).GetString());
    db.ExecuteSQL(L"DELETE FROM tbl_FailOverServers WHERE ServerID IN (2, 5)");
    db.ExecuteSQL(L"INSERT INTO tbl_FailOverServers (ServerID, Name) VALUES (2, 'SRV2'), (5, 'SRV5')");
    db.ExecuteSQL(L"INSERT INTO lcr_tblOperators (OperatorID, OperatorName, IPProtocol, IPPayload, SrcHideMode, "
                  L"IPTargetPosition) VALUES (3, 'Carrier A', 3, 90, 7, 5), (0, 'Zero', 2, 100, -1, 0), "
                  L"(7, 'Old', 1, 101, 0, 0)");
    db.ExecuteSQL(L"INSERT INTO lcr_tblRouteMap (SrcPattern, DstClassID, OperatorID) VALUES ('0040*', 1, 3), "
                  L"('*', 2, 3)");
    db.ExecuteSQL(L"INSERT INTO lcr_tblOpBoards2 VALUES (3, 2, 'dtiB1', 4, -1), (3, 5, 'dtiB2', 2, 9), "
                  L"(3, 2, 'dtiB1', 6, 1), (3, 9, 'nowhere', 1, 0), (7, 2, 'B7', 1, 0)");
    db.ExecuteSQL(L"INSERT INTO lcr_tblOpSrcPatterns VALUES (3, '2*', 1), (3, '1*', 0), (3, '1*', 2), (8, '9*', 0)");
    db.ExecuteSQL(L"INSERT INTO lcr_tblOpPhoneAdjust VALUES (3, '00*', '+*', 0, 0), (3, '00*', 'x', 1, 0), "
                  L"(3, '0*', '*', 0, 1), (3, '9*', '*', 0, 4), (7, '1*', '*', 0, 0)");

    CString error;
    CLcrOperatorList plain;
    ASSERT_EQ(plain.LoadFromDataBase(db, error, 0, 0), 1) << CStringA(error).GetString();
    ASSERT_EQ(plain.GetOperatorsCount(), 3);
    const CLcrOperator* a = plain.GetOperatorByID(3);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsUsed());
    EXPECT_TRUE(a->GetBoards().IsEmpty());
    EXPECT_EQ(a->GetIPSettings().m_nPayloadType, 101);
    EXPECT_EQ(a->GetIPSettings().m_nProtocol, 1);
    EXPECT_EQ(a->GetHiddenSrcMode(), ZUN_LCR_HIDDEN_SRC_EMPTY);
    EXPECT_EQ(a->GetIPSettings().m_nTargetPosition, 1);
    const CLcrOperator* zero = plain.GetOperatorByID(1);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->GetUserNameW(), CString(L"Zero"));
    EXPECT_EQ(zero->GetIPSettings().m_nPayloadType, 100);
    EXPECT_EQ(zero->GetIPSettings().m_nProtocol, 2);
    EXPECT_FALSE(zero->IsUsed());

    CLcrOperatorList server5;
    ASSERT_EQ(server5.LoadFromDataBase(db, error, 1, 5), 1);
    ASSERT_EQ(server5.GetOperatorByID(3)->GetBoards().GetSize(), 1);
    EXPECT_EQ(server5.GetOperatorByID(3)->GetBoards()[0].GetStrategy(), ZUN_LCR_BOARD_CIRCULAR);

    CLcrOperatorList full;
    ASSERT_EQ(full.LoadFromDataBase(db, error, 1, 0), 1);
    const CLcrOperator* f = full.GetOperatorByID(3);
    ASSERT_EQ(f->GetBoards().GetSize(), 2) << "the board of an unknown server is not read";
    // The query orders by operator only: the rows of one operator come in
    // whatever order the join gives, so the board listed twice is read once
    // with one of its rows (which row wins is tested without the database).
    INT_PTR dtiB1 = -1;
    for (INT_PTR i = 0; i < f->GetBoards().GetSize(); ++i)
        if (f->GetBoards()[i].GetDisplayName() == CString(L"SRV2: dtiB1"))
            dtiB1 = i;
    ASSERT_GE(dtiB1, 0);
    const int lines = f->GetBoards()[dtiB1].GetNbUsedLines();
    EXPECT_TRUE(lines == 4 || lines == 6) << lines;
    CStringArray patterns;
    f->GetSrcPatternsStrings(patterns);
    ASSERT_EQ(patterns.GetSize(), 2);
    EXPECT_EQ(patterns[0], CString(L"1*"));
    ASSERT_EQ(f->GetDstRules().GetSize(), 1);
    EXPECT_EQ(f->GetDstRules()[0].GetReplaceWith(), CString(L"+*"));
    EXPECT_EQ(f->GetSrcRules().GetSize(), 1);

    // Operator 7 deleted with no namesake: its row is marked, its boards and
    // patterns kept, its rules removed. A new operator gets the next free id.
    full.GetOperatorByID(7)->SetDeleted(1);
    full.GetOperatorByID(1)->SetDeleted(1);
    CLcrOperator added = Operator(L"O'Neil", -1, {Board(2, L"dtiB3", 1)});
    added.SetSrcPatterns(Texts({L"1*", L"2*", L"1*"}));
    full.AddOperator(added);
    int index = 0;
    ASSERT_NE(full.IsValid(index, error), ZUN_LCR_OPERATION_ERROR) << CStringA(error).GetString();
    ASSERT_EQ(full.SaveInDataBase(error, L"SUP1"), 1) << CStringA(error).GetString();
    EXPECT_EQ(full.GetOperatorsCount(), 2);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM lcr_tblOperators WHERE OperatorID = 7 AND IsDeleted = 1"), 1);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM lcr_tblOpBoards2 WHERE OperatorID = 7"), 1);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM lcr_tblOpPhoneAdjust WHERE OperatorID = 7"), 0);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT OperatorID FROM lcr_tblOperators WHERE OperatorName = 'O''Neil'"), 8);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM lcr_tblOpSrcPatterns WHERE OperatorID = 8"), 2);
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT PatternOrder FROM lcr_tblOpSrcPatterns WHERE OperatorID = 8 AND SrcPattern = '2*'"), 1);
    // The row stored under id 0 was read as operator 1: the mark names 1, so
    // the old row goes with the rewrite.
    EXPECT_EQ(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM lcr_tblOperators WHERE OperatorID IN (0, 1)"), 0);
    EXPECT_GE(qortest::SingleNumber(db, L"SELECT COUNT(*) FROM SupervisorActions WHERE TableName = 'lcr_tblOperators'"), 1);

    CLcrOperatorList again;
    ASSERT_EQ(again.LoadFromDataBase(db, error, 1, 0), 1);
    EXPECT_EQ(again.GetOperatorByID(8)->GetSrcPatterns().size(), 2u);
    EXPECT_EQ(again.GetOperatorByID(3)->GetDstRules().GetSize(), 1);

    for (const wchar_t* table : {L"lcr_tblOperators", L"lcr_tblOpBoards2", L"lcr_tblOpSrcPatterns",
                                 L"lcr_tblOpPhoneAdjust", L"lcr_tblRouteMap"})
        db.ExecuteSQL((CString(L"DELETE FROM ") + table).GetString());
    db.ExecuteSQL(L"DELETE FROM tbl_FailOverServers WHERE ServerID IN (2, 5)");
}
