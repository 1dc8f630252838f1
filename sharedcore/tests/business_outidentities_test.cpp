// Outbound caller identities: parsing and text forms, the change records,
// the fall-back lookup for dialling, the dialling lists, and the loads from
// the centre database.
#include <gtest/gtest.h>

#include <vector>

#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/lcroperators.h"
#include "sharedcore/business/outidentities.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/tests/entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

std::vector<CString> Numbers(const CallerIDList& list)
{
    std::vector<CString> out;
    for (const CallerIDToSend& id : list)
        out.push_back(id.GetCallerIDForDB());
    return out;
}

CallerIDList List(const wchar_t* text)
{
    CallerIDList l;
    ParseIdentities(text, l);
    return l;
}

SQL_EXECUTE_RETURN Read(CQorDBRecordset& rs, const CString& sql)
{
    return CRecordsetOpenForwardOnly(rs, sql.GetString()).IsSuccess() ? 1 : 0;
}

}  // namespace

TEST(OutIdentities, TextFormsAndHiddenMarker)
{
    CallerIDList l = List(L" 0123 ; HH0456;;");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_FALSE(l[0].IsHidden());
    EXPECT_TRUE(l[1].IsHidden());
    EXPECT_EQ(l[1].GetCallerID(), CString(L"0456"));
    EXPECT_EQ(CQueueIdentity(1, 2, l).ComposeIdentitiesString(), CString(L"0123;HH0456;"));

    EXPECT_FALSE(CallerIDToSend(CString(L"hh0456")).IsHidden());
    CallerIDToSend twice(CString(L"HHHH1"));
    EXPECT_TRUE(twice.IsHidden());
    EXPECT_EQ(twice.GetCallerID(), CString(L"HH1"));
    EXPECT_EQ(CallerIDToSend(1, CString(L" 7")).GetCallerIDForDB(), CString(L"HH 7"));

    CQueueIdentity a(5, 3, CString(L"1;2;"));
    EXPECT_FALSE(a.IsTheSame(CQueueIdentity(5, 3, CString(L"2;1;"))));
    EXPECT_TRUE(a.IsTheSame(CQueueIdentity(5, 3, CString(L"1;2"))));
    EXPECT_FALSE(a.IsTheSame(CQueueIdentity(5, 4, CString(L"1;2"))));

    CModifiedQueueIdentity change(CQueueIdentity(5, 3, CString(L"1;2;3;")), CQueueIdentity(5, 3, CString(L"3;4;")));
    EXPECT_EQ(Numbers(change.GetOutIdentities()), (std::vector<CString>{L"4"}));
    EXPECT_EQ(Numbers(change.GetRemoved()), (std::vector<CString>{L"1", L"2"}));
    CStringArray sql;
    change.BuildSaveSQLs(sql);
    ASSERT_EQ(sql.GetSize(), 3);
    EXPECT_EQ(sql[0], CString(L"INSERT INTO OutIdentities (QueueID, AgentID, OutIdentity) VALUES (5, 3, '4')"));
    EXPECT_EQ(sql[2], CString(L"DELETE FROM OutIdentities WHERE QueueID = 5 AND AgentID = 3 AND OutIdentity = '2'"));

    CLcrOperator op(L"Carrier");
    CLcrOperatorVoIPInfo ip;
    ip.m_strSrcPrefix = L"sip:";
    ip.m_strSrcSuffix = L"@gw";
    ip.m_strPAIPrefix = L"<";
    ip.m_strPAISuffix = L">";
    ip.m_bPAIAddNumber = 1;
    op.SetIPSettings(ip);
    CallerIDToSend sip(CString(L"0123"));
    sip.BuildIPSource(op);
    EXPECT_EQ(sip.GetCallerID(), CString(L"sip:0123@gw"));
    EXPECT_EQ(sip.GetSIP_PAI(), CString(L"<0123>"));
}

TEST(OutIdentities, DialLookupAndCallerLists)
{
    CQueueIdentitiesArray store;
    store.insert_or_assign(new CQueueIdentity(-1, 7, CString(L"70;")));
    store.insert_or_assign(new CQueueIdentity(-1, -1, CString(L"99;")));
    store.insert_or_assign(nullptr);
    CallerIDList out;
    store.GetDialIdentities(12, 7, out);
    EXPECT_EQ(Numbers(out), (std::vector<CString>{L"70"}));
    store.GetDialIdentities(12, 8, out);
    EXPECT_EQ(Numbers(out), (std::vector<CString>{L"99"}));
    EXPECT_EQ(store.GetIdentities(-1, 7), CString(L"70;"));
    EXPECT_FALSE(store.GetQueueIdentity(L"All Queues", L"Nobody")) << "no application: the name resolves to nothing";
    EXPECT_TRUE(store.GetQueueIdentity(L"All Queues", L"All Agents"));
    CQueueIdentitiesArray copy;
    copy.CopyFrom(store);
    EXPECT_EQ(copy.GetQueueIdentity(-1, 7).get(), store.GetQueueIdentity(-1, 7).get());
    EXPECT_TRUE(store.erase(-1, 7));
    EXPECT_FALSE(store.erase(-1, 7));

    CCallerIDArray ids(List(L"1;2;"));
    ids.SetPrefIDs(List(L"2;"));
    EXPECT_EQ(Numbers(ids.GetIDs()), (std::vector<CString>{L"1"}));
    EXPECT_EQ(Numbers(ids.GetPrefIDs()), (std::vector<CString>{L"2"}));
    ids.SetPrefIDs(List(L"3;"));
    EXPECT_EQ(Numbers(ids.GetIDs()), (std::vector<CString>{L"1", L"2"}));
    EXPECT_EQ(ids.GetCount(), 3u);

    CallerIDList shuffled = List(L"X;");
    ids.Shuffle(shuffled);
    ASSERT_EQ(shuffled.size(), 4u);
    EXPECT_EQ(shuffled[0].GetCallerID(), CString(L"X"));
    EXPECT_EQ(shuffled[1].GetCallerID(), CString(L"3")) << "preferred before general";

    CCallerIDDialOut dial(L"123");
    EXPECT_EQ(dial.GetHiddenStatus(), CString(L"Not Hidden"));
    dial.m_nHidden = 1;
    dial.m_dwFlags = 255;
    EXPECT_EQ(dial.GetHiddenStatus(), CString(L"Hidden, flag 0xff"));
}

TEST(OutIdentities, StoreAndAllowedNumbersLoadFromTheCentre)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CentreLiteralDialect dialect;
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    struct CReader {
        CShareFunctions::ExecuteSQLReadFn saved = CShareFunctions::m_pfnExecuteSQLRead;
        CReader() { CShareFunctions::m_pfnExecuteSQLRead = &Read; }
        ~CReader() { CShareFunctions::m_pfnExecuteSQLRead = saved; }
    } reader;
    for (const wchar_t* sql : {L"DELETE FROM OutIdentities", L"DELETE FROM lcr_ExtraDNIS",
                               L"DELETE FROM lcr_tblOperators", L"DELETE FROM lcr_tblOpSrcPatterns"})
        db.ExecuteSQL(sql);
    db.ExecuteSQL(L"ALTER TABLE OutIdentities MODIFY AgentID INT NULL");
    db.ExecuteSQL(L"INSERT INTO OutIdentities VALUES (5, 3, 'A'), (5, 3, 'HHB'), (5, 4, 'C'), (5, NULL, 'D'), "
                  L"(-2, 1, 'E'), (6, 1, '')");
    CQueueIdentitiesArray store;
    ASSERT_EQ(store.LoadFromDB(db), 1);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.GetIdentities(5, 3), CString(L"A;HHB;"));
    EXPECT_EQ(store.GetIdentities(5, 4), CString(L"C;"));

    // A change saved with its statements reads back.
    CModifiedQueueIdentity change(*store.GetQueueIdentity(5, 3), CQueueIdentity(5, 3, CString(L"HHB;O'K;")));
    CStringArray sql;
    change.BuildSaveSQLs(sql);
    for (INT_PTR i = 0; i < sql.GetSize(); ++i)
        db.ExecuteSQL(sql[i].GetString());
    ASSERT_EQ(store.LoadFromDB(db), 1);
    EXPECT_EQ(store.GetIdentities(5, 3), CString(L"HHB;O'K;"));

    db.ExecuteSQL(L"INSERT INTO lcr_ExtraDNIS VALUES (' 8001 '), ('8002')");
    db.ExecuteSQL(L"INSERT INTO lcr_tblOperators (OperatorID, OperatorName, IsDeleted) VALUES (1, 'Live', 0), "
                  L"(2, 'Gone', 1)");
    db.ExecuteSQL(L"INSERT INTO lcr_tblOpSrcPatterns VALUES (1, '01\?\?', 0), (1, '0\?\?\?\?\?', 1), (1, '01*', 2), "
                  L"(1, '   ', 3), (1, '0777', 4), (2, '09\?\?', 0)");
    ASSERT_EQ(CQueueIdentity::LoadAllowedIdentities(db), 1);
    const auto& allowed = CQueueIdentity::m_setAllowedIdentities;
    EXPECT_EQ(allowed.size(), 2u + 100u + 1u);
    EXPECT_TRUE(allowed.count(CString(L"8001")));
    EXPECT_TRUE(allowed.count(CString(L"0100")));
    EXPECT_TRUE(allowed.count(CString(L"0199")));
    EXPECT_TRUE(allowed.count(CString(L"0777")));
    EXPECT_FALSE(allowed.count(CString(L"0900")));

    db.ExecuteSQL(L"DELETE FROM OutIdentities WHERE AgentID IS NULL");
    db.ExecuteSQL(L"ALTER TABLE OutIdentities MODIFY AgentID INT NOT NULL");
    for (const wchar_t* s : {L"DELETE FROM OutIdentities", L"DELETE FROM lcr_ExtraDNIS", L"DELETE FROM lcr_tblOperators",
                             L"DELETE FROM lcr_tblOpSrcPatterns"})
        db.ExecuteSQL(s);
}
