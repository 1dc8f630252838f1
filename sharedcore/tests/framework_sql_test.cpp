#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <iterator>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "platform/odbc/odbcsql.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/qordbstructure.h"
#include "sharedcore/framework/zunutils.h"
#include "testsupport/centredatabase.h"

namespace {

TEST(QorDBStructure, InsertUpdateDeleteAndKeys)
{
    CQorDBStructure s;
    s.AddValue("Queues", L"QueueID", 7);
    s.AddValue("QUEUES", L"QueueDescription", CString(L"Sales 'EU'"));
    s.AddValue("queues", L"QueueStartTime", static_cast<std::int64_t>(1234567890123LL));
    s.SetTableIndex(std::wstring(L"QuEuEs"), L"QueueID", 1);
    ASSERT_EQ(s.GetTables().size(), 1u);
    EXPECT_EQ(CQorDBStructure::To_key(std::string("QUEUES")), "queues");

    const auto inserts = s.getInsert();
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0], L"insert into queues (QueueID,QueueDescription,QueueStartTime) values "
                          L"(7,N'Sales ''EU''',1234567890123)");

    const auto ids = s.GetIDs();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].first, "queues");
    EXPECT_EQ(ids[0].second.first, L"QueueID");
    EXPECT_EQ(ids[0].second.second, L"7");

    const auto updates = s.getUpdate(ids);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], L"update queues set QueueID=7,QueueDescription=N'Sales ''EU''',"
                          L"QueueStartTime=1234567890123 where QueueID=7");
    EXPECT_TRUE(s.getUpdate({}).empty());

    const auto deletes = s.getDelete();
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0], L"delete from queues where QueueID=7");

    // A key column without an entry gives an empty value; case matters.
    CQorDBStructure k;
    k.AddValue("t", L"id", 1);
    k.SetTableIndex(std::string("t"), std::vector<std::wstring>{L"ID", L"id"}, 0);
    const auto kids = k.GetIDs();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].second.second, L"");
    EXPECT_EQ(kids[1].second.second, L"1");
}

TEST(QorDBStructure, DifferencesAppendAndSelect)
{
    CQorDBStructure edited, stored;
    edited.AddValue("Agents", L"AgentID", 3);
    edited.AddValue("Agents", L"AgentName", CString(L"ann"));
    edited.AddValue("Groups", L"GroupID", 4);
    stored.AddValue("AGENTS", L"AgentID", 3);
    stored.AddValue("AGENTS", L"AgentName", CString(L"bob"));
    stored.AddValue("Groups", L"GroupID", 4);
    edited -= stored;
    ASSERT_EQ(edited.GetTables().size(), 1u);
    const auto left = edited.GetTableStructure("agents");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].first, L"AgentName");
    EXPECT_TRUE(edited.GetTableStructure("groups").empty());

    CQorDBStructure more;
    more.AddValue("agents", L"Rights", 5);
    more.SetTableIndex(std::string("agents"), L"AgentID", 2);
    more.AddValue("params", L"ParamName", CString(L"x"));
    edited.Append(std::move(more));
    const auto merged = edited.GetTableStructure("agents");
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[1].first, L"Rights");
    EXPECT_EQ(edited.GetTables().at("agents").keys, std::vector<std::wstring>{L"AgentID"});
    EXPECT_EQ(edited.GetTables().size(), 2u);

    CQorDBStructure tasks;
    tasks.AddValue("ScheduledTasksParams", L"ParamName", CString(L"a"));
    tasks.SetTableIndex(std::string("ScheduledTasksParams"), L"ScheduledTaskID", 2);
    tasks.AddValue("ScheduledTasks", L"TaskType", 1);
    tasks.SetTableIndex(std::string("ScheduledTasks"), L"ScheduleID", 1);
    EXPECT_EQ(tasks.select(DB_TYPE_MARIADB),
              L"SELECT scheduledtasks.TaskType,scheduledtasksparams.ParamName FROM scheduledtasks LEFT JOIN "
              L"scheduledtasksparams ON scheduledtasks.ScheduleID=scheduledtasksparams.ScheduledTaskID");
    EXPECT_NE(tasks.select(DB_TYPE_MSSQL).find(L" FULL OUTER JOIN "), std::wstring::npos);
    EXPECT_TRUE(CQorDBStructure().select(DB_TYPE_MARIADB).empty());

    EXPECT_EQ(CheckDBResult(L"test", CQorError(), L"select 1"), 1);
    EXPECT_EQ(CheckDBResult(L"test", CQorError(L"broken"), L"select 1"), 0);
}

TEST(ZunUtilsText, NumbersNamesAndTypes)
{
    EXPECT_TRUE(CZunUtils::IsNumericString(L"-12"));
    EXPECT_TRUE(CZunUtils::IsNumericString(L"0"));
    EXPECT_FALSE(CZunUtils::IsNumericString(L"-"));
    EXPECT_FALSE(CZunUtils::IsNumericString(L"1.5"));
    EXPECT_FALSE(CZunUtils::IsNumericString(L""));
    EXPECT_FALSE(CZunUtils::IsNumericString(nullptr));
    EXPECT_TRUE(CZunUtils::IsNumericDouble(L"-1.5"));
    EXPECT_TRUE(CZunUtils::IsNumericDouble(L".5"));
    EXPECT_FALSE(CZunUtils::IsNumericDouble(L"15"));
    EXPECT_FALSE(CZunUtils::IsNumericDouble(L"1.5.1"));
    EXPECT_FALSE(CZunUtils::IsNumericDouble(L"."));

    EXPECT_TRUE(CZunUtils::IsZunEntityNotAllowableCharacter(L'%'));
    EXPECT_TRUE(CZunUtils::IsZunEntityNotAllowableCharacter(L'\''));
    EXPECT_TRUE(CZunUtils::IsZunEntityNotAllowableCharacter(L'/'));
    EXPECT_TRUE(CZunUtils::IsZunEntityAllowableCharacter(L'a'));
    for (wchar_t c : {L'%', L'\'', L'a', L'*', L'@'})
        EXPECT_NE(!!CZunUtils::IsZunEntityAllowableCharacter(c), !!CZunUtils::IsZunEntityNotAllowableCharacter(c));
    EXPECT_FALSE(CZunUtils::IsAgentNameAllowableCharacter(L'@'));
    EXPECT_FALSE(CZunUtils::IsAgentNameAllowableCharacter(L';'));
    EXPECT_TRUE(CZunUtils::IsAgentNameAllowableCharacter(L'.'));
    EXPECT_STREQ(CZunUtils::GetCleanQueueName(L"  Sa%les' / EU . . ").GetString(), L"Sales  EU");

    EXPECT_EQ(CZunUtils::String2DBType(L"DB_TYPE_ORACLE"), DB_TYPE_ORACLE);
    EXPECT_EQ(CZunUtils::String2DBType(L"db_type_mssql"), DB_TYPE_INVALID);
    EXPECT_STREQ(CZunUtils::ComputeADUserName(L"ann", L"corp.local").GetString(), L"ann@corp.local");
    EXPECT_STREQ(CZunUtils::ComputeADUserName(L"ann", L"").GetString(), L"ann");
    EXPECT_TRUE(CZunUtils::IsADUser(L"ann@corp"));
    EXPECT_FALSE(CZunUtils::IsADUser(L"ann"));
}

TEST(ZunUtilsForwards, AnswerWithoutAnApplication)
{
    EXPECT_EQ(CZunUtils::GetAgentID(), -1);
    EXPECT_TRUE(CZunUtils::GetAgentName().IsEmpty());
    EXPECT_EQ(CZunUtils::IsSupervisor(), 0);
    EXPECT_FALSE(CZunUtils::IsLoggedIn());
    EXPECT_EQ(CZunUtils::GetServerAgentStatus(), SAS_UNKNOWN);
    EXPECT_TRUE(CZunUtils::GetQueueNameFromID(3).IsEmpty());
    EXPECT_EQ(CZunUtils::GetQueueIDFromName(L"x"), -1);
    EXPECT_EQ(CZunUtils::IsQueueBinded(3), 0);
    EXPECT_EQ(CZunUtils::GetAgentDisplayType(), ZUN_AGENT_DISPLAY_AD_NAME);
    EXPECT_EQ(CZunUtils::GetCurrentCallQueue(), -1);
    EXPECT_EQ(CZunUtils::IsDialPadCommandAllowed(), 0);
    DWORD text = 11, back = 22;
    CZunUtils::GetAgentStatusColorsEx(3, text, back);
    EXPECT_EQ(text, 11u);
    EXPECT_EQ(back, 22u);
    EXPECT_TRUE(CZunUtils::GetFullServerConnectionString().IsEmpty());
    EXPECT_EQ(CZunUtils::GetDBType(), DB_TYPE_INVALID);
    EXPECT_EQ(CZunUtils::GetDBTimeout(), 30);
    EXPECT_FALSE(CZunUtils::IsAppClosing());
    EXPECT_TRUE(CZunUtils::DbWrite(std::vector<std::wstring>()).IsSuccess());
}

TEST(ZunUtilsCommandLine, ServerListParsing)
{
    struct Case
    {
        const wchar_t* ip;
        const wchar_t* port;
        BOOL result;
        std::vector<std::pair<const wchar_t*, int>> servers;
    };
    const Case cases[] = {
        {L"", L"", FALSE, {}},
        {L"10.0.0.1", L"", TRUE, {{L"10.0.0.1", 11211}}},
        {L"10.0.0.1", L"9000", TRUE, {{L"10.0.0.1", 9000}}},
        {L"10.0.0.1", L"70000", TRUE, {{L"10.0.0.1", 65535}}},
        {L"10.0.0.1:12,10.0.0.2;10.0.0.3:0", L"5", TRUE, {{L"10.0.0.1", 12}, {L"10.0.0.2", 5}, {L"10.0.0.3", 11211}}},
        {L"host.example,10.0.0.9:99999,1.2.3,10.0.0.4:x", L"", TRUE, {}},
        {L" 10.0.0.5 : 7 ", L"", TRUE, {}},
    };
    for (const auto& c : cases) {
        std::vector<CZunServerAddress> servers = {{L"old", 1}};
        EXPECT_EQ(CZunUtils::ParseServerConnection(c.ip, c.port, servers), c.result) << CStringA(c.ip).GetString();
        if (!c.result) {
            EXPECT_EQ(servers.size(), 1u);
            continue;
        }
        ASSERT_EQ(servers.size(), c.servers.size()) << CStringA(c.ip).GetString();
        for (std::size_t i = 0; i < servers.size(); ++i) {
            EXPECT_STREQ(servers[i].m_ip.GetString(), c.servers[i].first);
            EXPECT_EQ(servers[i].m_port, c.servers[i].second);
        }
    }
}

TEST(ZunUtilsSql, FormulaTextsPerDatabaseType)
{
    EXPECT_STREQ(CZunUtils::GetFormulaForDifferenceInSecs(DB_TYPE_ORACLE, L"a", L"b").GetString(),
                 L"round(to_number(b-a)*86400)");
    EXPECT_STREQ(CZunUtils::GetFormulaForDifferenceInSecs(DB_TYPE_MSSQL, L"a", L"b").GetString(),
                 L"datediff(ss,a,b)");
    EXPECT_STREQ(CZunUtils::GetFormulaForDifferenceInSecs(DB_TYPE_MARIADB, L"a", L"b").GetString(),
                 L"TIMESTAMPDIFF(SECOND,a,b)");
    EXPECT_STREQ(CZunUtils::GetFormulaForUTCDBTime(DB_TYPE_MSSQL).GetString(), L"GETUTCDATE()");
    EXPECT_STREQ(CZunUtils::GetFormulaForUTCDBTime(DB_TYPE_ORACLE).GetString(),
                 L"(sysdate - to_number(substr(tz_offset(sessiontimezone),0,3))/24)");
    EXPECT_STREQ(CZunUtils::GetFormulaForUTCDBTime(DB_TYPE_INVALID).GetString(), L"");
    EXPECT_STREQ(CZunUtils::GetFormulaForTimeStampADDSeconds(DB_TYPE_ORACLE, L"t", L"s").GetString(),
                 L"(t + (1/24/60/60)*(s))");
    EXPECT_STREQ(CZunUtils::GetFormulaForTimeStampADDSeconds(DB_TYPE_MSSQL, L"t", L"s").GetString(),
                 L"{fn TIMESTAMPADD(SQL_TSI_SECOND, s, t)}");
    // Without an application the type is 0: the ODBC escape form.
    EXPECT_STREQ(CZunUtils::GetFormulaForTimeStampADDSeconds(L"t", 172800).GetString(),
                 L"{fn TIMESTAMPADD(SQL_TSI_SECOND, 172800, t)}");

    struct Limit
    {
        ENUM_DB_TYPES type;
        const wchar_t* sql;
        const wchar_t* expected;
    };
    const Limit limits[] = {
        {DB_TYPE_MSSQL, L"\r\n\t SELECT a FROM t", L"SELECT TOP 5 a FROM t"},
        {DB_TYPE_MSSQL, L"select   distinct a FROM t", L"select   distinct TOP 5 a FROM t"},
        {DB_TYPE_MSSQL, L"UPDATE t SET a=1", L""},
        {DB_TYPE_ORACLE, L"select a from t", L"SELECT * FROM (select a from t) WHERE ROWNUM<=5"},
        {DB_TYPE_MARIADB, L" select a from t order by a", L"SELECT * FROM (select a from t order by a) AS limited_rows LIMIT 5"},
        {DB_TYPE_MARIADB, L"delete from t", L""},
        {DB_TYPE_INVALID, L"select a from t", L""},
        {DB_TYPE_MSSQL, L"", L""},
    };
    for (const auto& l : limits)
        EXPECT_STREQ(GetDBSpecificSQLLimit(l.type, l.sql, 5).GetString(), l.expected) << CStringA(l.sql).GetString();

    EXPECT_EQ(CZunUtils::ComputeGMTOffsetHours(0, 3600 * 2 + 60 * 39), 2);
    EXPECT_EQ(CZunUtils::ComputeGMTOffsetHours(0, 3600 * 2 + 60 * 40), 3);
    EXPECT_EQ(CZunUtils::ComputeGMTOffsetHours(3600 * 5 + 60 * 45, 0), -6);
    EXPECT_EQ(CZunUtils::ComputeGMTOffsetHours(0, 3600 * 25), 1);
}

// The MariaDB forms run for real: each formula is evaluated by the server.
TEST(ZunUtilsSql, MariaDBFormsRunOnTheServer)
{
    QOR_REQUIRE_MARIADB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));

    auto scalar = [&](const CString& sql) {
        boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
        EXPECT_TRUE(connection->Open(0, nullptr, connect, 0).IsSuccess());
        boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(sql, CString(), 0);
        CString text;
        if (read && read->Execute(nullptr, INT_MAX, 0).IsSuccess() && !read->IsEndOfData()) {
            int null = 0;
            read->GetFieldValue(0, text, null);
        } else {
            text = L"<failed>";
        }
        if (read)
            read->Close();
        connection->Close();
        return text;
    };
    const CString diff = CZunUtils::GetFormulaForDifferenceInSecs(
        DB_TYPE_MARIADB, L"TIMESTAMP('2024-01-01 00:00:00')", L"TIMESTAMP('2024-01-02 00:00:10')");
    EXPECT_STREQ(scalar(L"SELECT " + diff).GetString(), L"86410");
    const CString add =
        CZunUtils::GetFormulaForTimeStampADDSeconds(DB_TYPE_MARIADB, L"TIMESTAMP('2024-01-01 00:00:00')", L"172800");
    EXPECT_STREQ(scalar(L"SELECT " + add).Left(19).GetString(), L"2024-01-03 00:00:00");
    const CString utcDiff = CZunUtils::GetFormulaForDifferenceInSecs(
        DB_TYPE_MARIADB, CZunUtils::GetFormulaForUTCDBTime(DB_TYPE_MARIADB), L"UTC_TIMESTAMP()");
    const int seconds = static_cast<int>(std::wcstol(scalar(L"SELECT " + utcDiff).GetString(), nullptr, 10));
    EXPECT_LE(std::abs(seconds), 2);
    const CString limited = GetDBSpecificSQLLimit(
        DB_TYPE_MARIADB, L"SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 ORDER BY n DESC", 1);
    EXPECT_STREQ(scalar(limited).GetString(), L"3");

    int hours = 99;
    EXPECT_TRUE(CZunUtils::GetDBGMTOffset(DB_TYPE_MARIADB, db, hours));
    EXPECT_GE(hours, -23);
    EXPECT_LE(hours, 23);
    // A type without a query falls back to the local clock.
    EXPECT_FALSE(CZunUtils::GetDBGMTOffset(DB_TYPE_INVALID, db, hours));
    db.Close();
}

TEST(ZunUtilsDatabase, TablesAndColumnsOnMariaDBAndSQLite)
{
    QOR_REQUIRE_MARIADB(maria);
    const CString connects[] = {maria, qortest::SQLiteConnectString("columns.db")};
    for (const CString& connect : connects) {
        const bool isMaria = &connect == &connects[0];
        CDatabase db;
        ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog)) << CStringA(connect).GetString();
        db.ExecuteSQL(L"DROP TABLE IF EXISTS zun_columns");
        db.ExecuteSQL(L"CREATE TABLE zun_columns (ID INT NOT NULL, Name VARCHAR(40), Amount DECIMAL(10,2))");
        EXPECT_TRUE(CZunUtils::ExistTable(db, L"zun_columns"));
        EXPECT_FALSE(CZunUtils::ExistTable(db, L"zun_missing"));
        EXPECT_EQ(CZunUtils::ExistTable(nullptr, L"zun_columns"), 0);
        EXPECT_EQ(CZunUtils::ExistTable(db.m_hdbc, nullptr), 0);
        EXPECT_EQ(CZunUtils::ExistTable(db.m_hdbc, L"zun_columns; DROP TABLE zun_columns"), 0);
        EXPECT_TRUE(CZunUtils::ExistTable(db, L"zun_columns"));

        CArray<CDBColumnDesc> columns;
        columns.Add(CDBColumnDesc());
        ASSERT_TRUE(CZunUtils::GetTableColumns(db, L"zun_columns", columns));
        ASSERT_EQ(columns.GetSize(), 3);
        EXPECT_STREQ(columns[0].m_name.GetString(), L"ID");
        EXPECT_EQ(columns[0].m_nullable, 0);
        EXPECT_STREQ(columns[1].m_name.GetString(), L"Name");
        EXPECT_EQ(columns[1].m_size, 40);
        // SQLite's driver reports the declared precision only.
        if (isMaria) {
            EXPECT_EQ(columns[2].m_decimalDigits, 2);
        }
        db.ExecuteSQL(L"DROP TABLE zun_columns");
        db.Close();
    }
}

// Oracle's catalogue view, played by a SQLite table of the same shape: the
// name is bound (a quote in it finds nothing), the columns come in column
// order, a name met twice is kept once, and the type names become ODBC types.
TEST(ZunUtilsDatabase, OracleColumnsComeFromItsCatalogueView)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(qortest::SQLiteConnectString("oraclecatalogue.db").GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DROP TABLE IF EXISTS USER_TAB_COLUMNS");
    db.ExecuteSQL(L"CREATE TABLE USER_TAB_COLUMNS (TABLE_NAME TEXT, COLUMN_NAME TEXT, DATA_TYPE TEXT, "
                  L"DATA_LENGTH INTEGER, DATA_PRECISION INTEGER, DATA_SCALE INTEGER, NULLABLE TEXT, COLUMN_ID INTEGER)");
    db.ExecuteSQL(L"INSERT INTO USER_TAB_COLUMNS VALUES "
                  L"('AGENTS','NAME','VARCHAR2',40,NULL,NULL,'Y',2),"
                  L"('AGENTS','ID','NUMBER',22,10,0,'N',1),"
                  L"('AGENTS','RATE','NUMBER',22,8,3,'Y',3),"
                  L"('AGENTS','STARTED','TIMESTAMP(6)',11,NULL,6,'Y',4),"
                  L"('AGENTS','id','NUMBER',22,10,0,'N',5),"
                  L"('QUEUES','QNAME','NVARCHAR2',80,NULL,NULL,'N',1)");

    CArray<CDBColumnDesc> columns;
    ASSERT_TRUE(CZunUtils::GetOracleTableColumns(db, L"agents", columns));
    struct Expected {
        const wchar_t* name;
        int type, size, digits, nullable;
    } expected[] = {
        {L"ID", SQL_DECIMAL, 10, 0, SQL_NO_NULLS},
        {L"NAME", SQL_VARCHAR, 40, 0, SQL_NULLABLE},
        {L"RATE", SQL_DECIMAL, 8, 3, SQL_NULLABLE},
        {L"STARTED", SQL_TYPE_TIMESTAMP, 11, 6, SQL_NULLABLE},
    };
    ASSERT_EQ(columns.GetSize(), static_cast<INT_PTR>(std::size(expected)));
    for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
        EXPECT_STREQ(columns[i].m_name.GetString(), expected[i].name);
        EXPECT_EQ(columns[i].m_dataType, expected[i].type) << i;
        EXPECT_EQ(columns[i].m_size, expected[i].size) << i;
        EXPECT_EQ(columns[i].m_decimalDigits, expected[i].digits) << i;
        EXPECT_EQ(columns[i].m_nullable, expected[i].nullable) << i;
    }
    ASSERT_TRUE(CZunUtils::GetOracleTableColumns(db, L"agents' OR '1'='1", columns));
    EXPECT_EQ(columns.GetSize(), 0);
    db.Close();
}

}  // namespace
