// The shared database helpers on the centre database: executors, counts,
// next ids (also from two connections at once), file connections, lead
// call-code repairs and the default rows of a database.
#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"

#include <set>
#include <thread>
#include <vector>

#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/zunutils.h"
#include "businesstest.h"
#include "testsupport/centredatabase.h"

namespace {

// The application object whose connection the rights writes open.
class CentreApp : public CQorAppCommon
{
public:
    CentreApp() : CQorAppCommon(L"ShareFunctionsTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};

class ShareFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MariaDB settings switch the process's SQL literals to the standard
        // form; other tests' servers expect the form they found.
        m_dialect = CUtils::GetSqlLiteralDialect();
        m_connect = qortest::CentreDatabaseConnectString();
        if (m_connect.IsEmpty())
            GTEST_SKIP() << "centre database not available: " << qortest::CentreDatabaseFailure();
        ASSERT_TRUE(m_db.OpenEx(m_connect.GetString(), CDatabase::noOdbcDialog));
        CShareFunctions::m_pfnExecuteSQL = &qortest::PlainExecute;
        CShareFunctions::m_pfnExecuteSQLRead = &qortest::PlainRead;
        for (const wchar_t* table : kKept) {
            m_db.ExecuteSQL((CString(L"DROP TABLE IF EXISTS keep_") + table).GetString());
            m_db.ExecuteSQL((CString(L"CREATE TABLE keep_") + table + L" AS SELECT * FROM " + table).GetString());
        }
    }
    void TearDown() override
    {
        CUtils::SetSqlLiteralDialect(m_dialect);
        CShareFunctions::m_pfnExecuteSQL = nullptr;
        CShareFunctions::m_pfnExecuteSQLRead = nullptr;
        if (!m_db.IsOpen())
            return;
        for (const wchar_t* table : kKept) {
            m_db.ExecuteSQL((CString(L"DELETE FROM ") + table).GetString());
            m_db.ExecuteSQL((CString(L"INSERT INTO ") + table + L" SELECT * FROM keep_" + table).GetString());
            m_db.ExecuteSQL((CString(L"DROP TABLE keep_") + table).GetString());
        }
        m_db.Close();
    }
    LONG Count(const wchar_t* table, const wchar_t* where = L"")
    {
        LONG n = -1;
        EXPECT_TRUE(CShareFunctions::GetNoRecordsFromTableForCondition(n, &m_db, table, where));
        return n;
    }

    static constexpr const wchar_t* kKept[] = {L"tblidgenerator", L"tblPhoneNames", L"TBL_PROGRAMS", L"TBL_PROGRAM_CFG",
                                               L"DIAL_RULE", L"DIAL_RULE_ROUND", L"DIAL_ROUND_CFG", L"QUEUES",
                                               L"SupervisorRightsClassDesc", L"SupervisorRightsClasses2",
                                               L"agentrightsclassdesc", L"agentrightsclasses2"};
    CString m_connect;
    SqlLiteralDialect m_dialect = SqlLiteralDialect();
    CDatabase m_db;
};

}  // namespace

TEST(ShareFunctions, FilesAndMissingExecutors)
{
    struct Case {
        const wchar_t* path;
        FILE_DB_TYPE type;
    };
    SetUseNewExcelDriver(0);
    for (const Case& c : {Case{L"/data/LIST.XLS", FILE_DB_EXCEL_OLD}, Case{L"/data/a.CSV", FILE_DB_CSV},
                          Case{L"/d/x.dsn", FILE_DB_FILE_DSN}, Case{L"/d/x.mdb", FILE_DB_ACCESS},
                          Case{L"/d/x.xlsx", FILE_DB_EXCEL_NEW}, Case{L"/d.x/noext", FILE_DB_NONE}})
        EXPECT_EQ(CShareFunctions::GetFileDBType(c.path), c.type) << c.path;
    SetUseNewExcelDriver(1);
    EXPECT_EQ(CShareFunctions::GetFileDBType(L"/data/LIST.XLS"), FILE_DB_EXCEL_NEW);
    SetUseNewExcelDriver(0);
    EXPECT_EQ(CShareFunctions::GetFileDBConnection(FILE_DB_CSV, L"/data/in/leads.csv"),
              CString(L"Driver={Microsoft Text Driver (*.txt; *.csv)};DefaultDir=/data/in;Extensions=asc,csv,tab,txt;"));
    EXPECT_TRUE(CShareFunctions::GetFileDBConnection(FILE_DB_NONE, L"/x").IsEmpty());

    CQorDBRecordset rs(nullptr);
    EXPECT_EQ(CShareFunctions::ExecuteSQL(nullptr, CString(L"SELECT 1"), CString(L"t"), 0), -2);
    EXPECT_EQ(CShareFunctions::ExecuteSQLRead(rs, CString(L"SELECT 1")), -2);
    int id = 5;
    EXPECT_FALSE(CShareFunctions::GetNextId(NEXT_ID_QUEUE, static_cast<CDatabase*>(nullptr), id));
}

TEST_F(ShareFunctionsTest, NextIdsNeverRepeatAcrossConnections)
{
    int id = 0;
    EXPECT_FALSE(CShareFunctions::GetNextId(static_cast<ENUM_DB_NEXT_ID>(21), &m_db, id));
    EXPECT_EQ(id, -1);
    LONG maxQueue = 0;
    ASSERT_TRUE(CShareFunctions::GetSingleLongValue(maxQueue, &m_db, L"SELECT MAX(QueueID) FROM QUEUES"));
    ASSERT_TRUE(CShareFunctions::GetNextId(NEXT_ID_QUEUE, &m_db, id));
    EXPECT_GT(id, maxQueue) << "a new queue id is above every queue id in use";

    // A key the generator lacks is seeded from its table, then handed out.
    m_db.ExecuteSQL(L"DELETE FROM tblidgenerator WHERE KeyID = 14");
    LONG maxGroup = 0;
    ASSERT_TRUE(CShareFunctions::GetSingleLongValue(maxGroup, &m_db, L"SELECT MAX(GROUPID) FROM groups"));
    ASSERT_TRUE(CShareFunctions::GetNextId(NEXT_ID_GROUP, m_connect.GetString(), id));
    EXPECT_EQ(id, maxGroup + 1);

    int fromTable = 0;
    ASSERT_TRUE(CShareFunctions::GetNextIDFomTable(&m_db, fromTable, CString(L"tblResourceLock"), CString(L"LockerID")));
    EXPECT_EQ(fromTable, 1) << "an empty table starts at 1";
    EXPECT_FALSE(CShareFunctions::GetNextIDFomTable(&m_db, fromTable, CString(), CString(L"X")));

    // Two supervisors adding at the same moment never get the same id.
    std::vector<int> a, b;
    auto take = [this](std::vector<int>& out) {
        for (int i = 0; i < 60; ++i) {
            int next = 0;
            if (CShareFunctions::GetNextId(NEXT_ID_DIAL_RULE, m_connect.GetString(), next))
                out.push_back(next);
        }
    };
    std::thread first(take, std::ref(a)), second(take, std::ref(b));
    first.join();
    second.join();
    ASSERT_EQ(a.size() + b.size(), 120u);
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), 120u);
}

TEST_F(ShareFunctionsTest, DefaultRowsOfADatabase)
{
    m_db.ExecuteSQL(L"DELETE FROM tblidgenerator");
    ASSERT_EQ(CShareFunctions::VerifyExistANDCreate_IdGenerator_Default_Settings(&m_db), 1);
    EXPECT_EQ(Count(L"tblidgenerator"), 20);
    LONG next = 0;
    ASSERT_TRUE(CShareFunctions::SelectSingle_INT_Value(next, &m_db, L"NextValue", L"tblidgenerator", L"WHERE KeyID = 13"));
    EXPECT_EQ(next, 101) << "event ids start above the built-in ones";
    ASSERT_EQ(CShareFunctions::VerifyExistANDCreate_IdGenerator_Default_Settings(&m_db), 1);
    EXPECT_EQ(Count(L"tblidgenerator"), 20);

    m_db.ExecuteSQL(L"DELETE FROM tblPhoneNames WHERE PN_ID <> 5");
    m_db.ExecuteSQL(L"DELETE FROM TBL_PROGRAM_CFG WHERE PROGRAM_ID IN (1, 2)");
    m_db.ExecuteSQL(L"DELETE FROM TBL_PROGRAMS WHERE PROGRAM_ID = 2");
    m_db.ExecuteSQL(L"DELETE FROM DIAL_ROUND_CFG WHERE DIAL_ROUND_ID = 111111111");
    m_db.ExecuteSQL(L"DELETE FROM DIAL_RULE WHERE DIAL_RULE_ID = 111111111");
    m_db.ExecuteSQL(L"INSERT INTO DIAL_RULE (DIAL_RULE_ID, DIAL_RULE_NAME) VALUES (111111111, 'Broken')");
    m_db.ExecuteSQL(L"UPDATE QUEUES SET DialRuleID = -1 WHERE QueueID = (SELECT MIN(QueueID) FROM keep_QUEUES)");
    ASSERT_EQ(CShareFunctions::VerifyANDCreateDefaultDialingRulesSettings(&m_db), 1);
    EXPECT_EQ(Count(L"tblPhoneNames", L"WHERE PN_ID IN (1,2,3,4,5,6,7,8,9,9999996,9999997,10000001)"), 12);
    EXPECT_EQ(Count(L"TBL_PROGRAM_CFG", L"WHERE PROGRAM_ID = 2"), 5);
    EXPECT_EQ(Count(L"TBL_PROGRAM_CFG", L"WHERE PROGRAM_ID = 1"), 0) << "an existing program gets no day rows";
    EXPECT_EQ(Count(L"DIAL_ROUND_CFG", L"WHERE DIAL_ROUND_ID = 111111111"), 10);
    EXPECT_EQ(Count(L"DIAL_RULE", L"WHERE DIAL_RULE_NAME = 'Default Rule'"), 1);
    EXPECT_EQ(Count(L"QUEUES", L"WHERE DialRuleID IS NULL OR DialRuleID = -1"), 0);

    // Supervisor classes: only the missing built-in ones are written.
    CentreApp app;
    app.SetServerConnection(DB_TYPE_MARIADB, m_connect, L"root", L"", L"");
    m_db.ExecuteSQL(L"DELETE FROM SupervisorRightsClasses2 WHERE RightsClassID IN (2, 4)");
    m_db.ExecuteSQL(L"DELETE FROM SupervisorRightsClassDesc WHERE RightsClassID IN (2, 4)");
    const LONG class1 = Count(L"SupervisorRightsClasses2", L"WHERE RightsClassID = 1");
    ASSERT_EQ(CShareFunctions::VerifyExistANDCreate_SupervisorRights_Default_Settings(&m_db), 1);
    EXPECT_EQ(Count(L"SupervisorRightsClasses2", L"WHERE RightsClassID = 4 AND PropValue = 1"), 88);
    EXPECT_EQ(Count(L"SupervisorRightsClassDesc", L"WHERE RightsClassID = 2 AND RightClassName = 'Regular Supervisor'"), 1);
    EXPECT_EQ(Count(L"SupervisorRightsClasses2", L"WHERE RightsClassID = 1"), class1) << "other classes stay";
    m_db.ExecuteSQL(L"UPDATE SupervisorRightsClasses2 SET PropValue = 0 WHERE RightsClassID = 4 AND PropId = 7");
    ASSERT_EQ(CShareFunctions::VerifyExistANDCreate_SupervisorRights_Default_Settings(&m_db), 1);
    EXPECT_EQ(Count(L"SupervisorRightsClasses2", L"WHERE RightsClassID = 4 AND PropValue = 1"), 87)
        << "a present class is never rewritten";
    m_db.ExecuteSQL(L"DELETE FROM agentrightsclasses2 WHERE RightsClassID = 0");
    m_db.ExecuteSQL(L"DELETE FROM agentrightsclassdesc WHERE RightsClassID = 0");
    ASSERT_EQ(CShareFunctions::VerifyExistANDCreate_AgentsRights_Default_Settings(&m_db), 1);
    EXPECT_EQ(Count(L"agentrightsclasses2", L"WHERE RightsClassID = 0 AND PropValue = 0"), 4);

    // Lead call codes: deleted or missing codes are repaired.
    EXPECT_TRUE(CShareFunctions::UpdateMissingLeadCallCode(&m_db, 1, -1));
    EXPECT_EQ(Count(L"QUEUES", L"WHERE LeadCallCode = -1"), 0);
}

TEST_F(ShareFunctionsTest, CatalogueListsAndOpeningDataSources)
{
    CStringArray tables;
    ASSERT_TRUE(CShareFunctions::GetAllTables(tables, m_db.m_hdbc));
    bool trunks = false;
    for (INT_PTR i = 0; i < tables.GetSize(); ++i)
        trunks = trunks || tables[i].CompareNoCase(L"Trunks") == 0;
    EXPECT_TRUE(trunks);
    EXPECT_GE(tables.GetSize(), 100);

    CStringArray columns;
    ASSERT_TRUE(CShareFunctions::GetAllColumns(L"trunks", columns, m_db.m_hdbc));
    ASSERT_EQ(columns.GetSize(), 12);
    EXPECT_EQ(columns[0].CompareNoCase(L"ID"), 0);
    EXPECT_FALSE(CShareFunctions::GetAllTables(tables, nullptr));
    EXPECT_EQ(tables.GetSize(), 0);

    CDatabase other;
    CString connect = L"ODBC;" + m_connect;
    ASSERT_TRUE(CShareFunctions::OpenDatabase(connect, other, 0, 1));
    EXPECT_NE(connect.Find(L"DRIVER"), -1) << "the text the database reports";
    EXPECT_TRUE(other.IsOpen());
    CString wrong = L"DRIVER={No Such Driver};PWD=secret";
    EXPECT_FALSE(CShareFunctions::OpenDatabase(wrong, other, 0, 0));
    EXPECT_FALSE(other.IsOpen());
}
