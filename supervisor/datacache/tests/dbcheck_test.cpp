// The database checks: how rows become messages (groups, distinct lists,
// the short forms and the "too many" text), the edit kinds, and the
// undefined-program check over seeded bad data in the centre database.
#include <gtest/gtest.h>

#include "cachetestserver.h"
#include "platform/odbc/database.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/dbcheck.h"

namespace {

using Rows = CDBCheck::Rows;

TEST(DBCheck, UndefinedProgramRowsBecomeOneMessagePerGroup)
{
    const Rows byProgram = {{L"P1", L"R1", L"Q1"}, {L"P1", L"R1", L"Q2"}, {L"P2", L"R2", L"Q3"}};
    auto texts = CDBCheck::DescribeUndefinedPrograms(byProgram, CDBCheck::Edit_Type_Program);
    EXPECT_EQ(texts.messages, 2);
    EXPECT_EQ(texts.forSupervisor,
              L"\nQueues:'Q1','Q2' may not Dial because they contain Dial Rules:'R1' with Undefined Program:'P1'"
              L"\nQueues:'Q3' may not Dial because they contain Dial Rules:'R2' with Undefined Program:'P2'");

    Rows byRule = {{L"R0", L"P0", L"Q0"}, {L"R1", L"P", L"Q"}};
    texts = CDBCheck::DescribeUndefinedPrograms(byRule, CDBCheck::Edit_Type_DialRule);
    EXPECT_NE(texts.forSupervisor.Find(L"Queues:'Q' may not dial because associated Dial Rule:'R1' contains Undefined "
                                       L"Programs:'P' "),
              -1);

    Rows many;
    for (int q = 0; q < 6; ++q)
        many.push_back({L"R", L"P", CString(L"Q") + CString(std::to_wstring(q).c_str())});
    texts = CDBCheck::DescribeUndefinedPrograms(many, CDBCheck::Edit_Type_DialRule);
    EXPECT_EQ(texts.forSupervisor, L"\nMany Queues may not dial because associated Dial Rule:'R' contains Undefined "
                                   L"Programs:'P' ");
    ASSERT_EQ(texts.logged.size(), 1u);
    EXPECT_NE(texts.logged[0].Find(L"'Q5'"), -1);  // the log keeps the whole list

    Rows byQueue;
    for (int r = 0; r < 8; ++r)
        byQueue.push_back({L"Q", CString(L"R") + CString(std::to_wstring(r).c_str()), L"P"});
    texts = CDBCheck::DescribeUndefinedPrograms(byQueue, CDBCheck::Edit_Type_From_Queue_Props);
    EXPECT_NE(texts.forSupervisor.Find(L"'R7'"), -1);  // never a short form
}

TEST(DBCheck, LeadNumberRowsFillThreeListsPerQueue)
{
    const Rows rows = {
        {L" Sales ", L"Rule A", L"4", L"", L""},     // no name, not in rule
        {L"Sales", L"Rule A", L"5", L"Mobile", L""}, // named, not in rule
        {L"Sales", L"Rule B", L"6", L"", L"3"},      // no name, in rule
        {L"Sales", L"Rule A", L"7", L"Home", L"3"},  // fine
        {L"Care", L"Rule C", L"8", L"Work", L""},
    };
    auto texts = CDBCheck::DescribeLeadNumbers(rows);
    EXPECT_EQ(texts.messages, 4);
    EXPECT_NE(texts.forSupervisor.Find(L"On Queue: Sales Phone numbers with PhoneTypeID: '4' will not be dialed because "
                                       L"they are not part of associated DialRule: 'Rule A' and they had been deleted"),
              -1);
    EXPECT_NE(texts.forSupervisor.Find(L"On Queue: Sales Phone numbers: 'Mobile' will not be dialed"), -1);
    EXPECT_NE(texts.forSupervisor.Find(L"On Queue: Sales Phone numbers with PhoneTypeID: '6' will not be dialed because "
                                       L"they had been deleted"),
              -1);
    EXPECT_NE(texts.forSupervisor.Find(L"On Queue: Care Phone numbers: 'Work' will not be dialed because they are not "
                                       L"part of associated DialRule: 'Rule C'"),
              -1);

    Rows tooMany;
    for (int q = 0; q < 10; ++q)
        tooMany.push_back({CString(L"Q") + CString(std::to_wstring(q).c_str()), L"R", L"1", L"", L""});
    texts = CDBCheck::DescribeLeadNumbers(tooMany);
    EXPECT_EQ(texts.forSupervisor, L"There are Too Many Phone Numbers associated with Predictive Queues that will not be "
                                   L"Dialed. \nPlease see the log file for details ... ");
    EXPECT_TRUE(CDBCheck::DescribeLeadNumbers({}).forSupervisor.IsEmpty());
}

TEST(DBCheck, QueryTextsCarryTheirValues)
{
    const CString one = CDBCheck::BuildLeadsNumbersQuery(7);
    EXPECT_NE(one.Find(L"inner join DIAL_RULE_ROUND ON  QUEUES.QueueID = 7 AND  queues.DialRuleID"), -1);
    EXPECT_EQ(CDBCheck::BuildLeadsNumbersQuery(-1).Find(L"QUEUES.QueueID ="), -1);
    const CString queue = CDBCheck::BuildQueueLeadsNumbersQuery(L"O'Brien", 3, 9, std::nullopt);
    EXPECT_NE(queue.Find(L"'O''Brien', DIAL_RULE.DIAL_RULE_NAME"), -1);
    EXPECT_NE(queue.Find(L"lc.Client_Trials < queuespredictiveprops.MaxTrialsFor"), -1);
    EXPECT_NE(CDBCheck::BuildQueueLeadsNumbersQuery(L"Q", 3, 9, 4).Find(L"lc.Client_Trials < 4 )"), -1);
}

TEST(DBCheck, UndefinedProgramsInTheCentreAreShown)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    const wchar_t* const seed[] = {
        L"INSERT INTO TBL_PROGRAMS (PROGRAM_ID, PROGRAM_NAME) VALUES (9001, 'Undefined night')",
        L"INSERT INTO DIAL_RULE (DIAL_RULE_ID, DIAL_RULE_NAME) VALUES (9001, 'Broken rule')",
        L"INSERT INTO DIAL_RULE_ROUND (RULE_ROUND_ID, RULE_ID) VALUES (9001, 9001)",
        L"INSERT INTO DIAL_ROUND_CFG (ROUND_CFG_ID, DIAL_ROUND_ID, PHONE_TYPE, PROGRAM_ID) VALUES (9001, 9001, 1, 9001)",
        L"INSERT INTO QUEUES (QueueID, QueueDescription, DialRuleID) VALUES (9001, 'Dunning', 9001)",
    };
    for (const wchar_t* sql : seed)
        db.ExecuteSQL(sql);
    std::vector<CString> shown;
    qorCache::SetInteractive(true);
    qorCache::SetMessageBox([&](const CString& text) { shown.push_back(text); });
    EXPECT_EQ(CDBCheck::Test_Program_DialRule_Queue_Relation_AfterEdit(&db, CDBCheck::Edit_Type_From_Queue_Props), 1);
    EXPECT_EQ(CDBCheck::Test_Program_DialRule_Queue_Relation_AfterEdit(&db, 3), 0);
    qorCache::SetMessageBox({});
    for (const wchar_t* sql : {L"DELETE FROM QUEUES WHERE QueueID = 9001", L"DELETE FROM DIAL_ROUND_CFG WHERE ROUND_CFG_ID = 9001",
                               L"DELETE FROM DIAL_RULE_ROUND WHERE RULE_ROUND_ID = 9001",
                               L"DELETE FROM DIAL_RULE WHERE DIAL_RULE_ID = 9001", L"DELETE FROM TBL_PROGRAMS WHERE PROGRAM_ID = 9001"})
        db.ExecuteSQL(sql);
    db.Close();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Find(L"\nQueue:'Dunning' may not Dial because it contains Dial Rules:'Broken rule' with Undefined "
                            L"Programs:'Undefined night'"),
              -1)
        << CStringA(shown[0]).GetString();
    EXPECT_NE(shown[0].Find(L"Please see the log file for further details"), -1);
}

}  // namespace
